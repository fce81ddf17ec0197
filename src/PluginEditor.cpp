#include "PluginEditor.h"

#include "PluginProcessor.h"

VornaEqualizerAudioProcessorEditor::VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor& p)
    : AudioProcessorEditor (&p)
{
    setSize (960, 600);
}

VornaEqualizerAudioProcessorEditor::~VornaEqualizerAudioProcessorEditor() = default;

void VornaEqualizerAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff15171c));
}

void VornaEqualizerAudioProcessorEditor::resized() {}
