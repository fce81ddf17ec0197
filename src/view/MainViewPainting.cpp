#include "view/VornaEqualizerGUI.h"

void VornaEqualizerGUI::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF060A0F));
}

void VornaEqualizerGUI::drawPanelChrome (juce::Graphics&, juce::Rectangle<float>, bool) const {}

juce::String VornaEqualizerGUI::getSelectedBandTypeTitle() const { return "Type"; }

void VornaEqualizerGUI::drawInspectorZone (juce::Graphics&, juce::Rectangle<float>, juce::Colour, const juce::String&) const {}

void VornaEqualizerGUI::drawSegmentedChrome (juce::Graphics&, juce::Rectangle<float>, juce::Colour) const {}

void VornaEqualizerGUI::drawCaption (juce::Graphics&, juce::Rectangle<float>, const juce::String&) const {}
