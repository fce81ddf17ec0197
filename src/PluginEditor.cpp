#include "PluginEditor.h"

#include "PluginProcessor.h"

VornaEqualizerAudioProcessorEditor::VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor& p)
    : AudioProcessorEditor (&p),
      mainView (p)
{
    addAndMakeVisible (mainView);
    setSize (960, 600);
}

VornaEqualizerAudioProcessorEditor::~VornaEqualizerAudioProcessorEditor() = default;

void VornaEqualizerAudioProcessorEditor::paint (juce::Graphics&) {}

void VornaEqualizerAudioProcessorEditor::resized()
{
    mainView.setBounds (getLocalBounds());
}
