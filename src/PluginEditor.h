#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VornaEqualizerAudioProcessor;

/** The editor window. */
class VornaEqualizerAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor&);
    ~VornaEqualizerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerAudioProcessorEditor)
};
