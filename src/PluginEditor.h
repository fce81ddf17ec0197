#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "view/VornaEqualizerGUI.h"

class VornaEqualizerAudioProcessor;

/** The editor window: the main view. */
class VornaEqualizerAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor&);
    ~VornaEqualizerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    VornaEqualizerGUI mainView;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerAudioProcessorEditor)
};
