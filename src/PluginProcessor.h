#pragma once

#include <array>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BandDesign.h"
#include "engine/BandModel.h"
#include "engine/EqualizerChain.h"
#include "engine/OutputAnalyser.h"

/** The plug-in's audio processor: the four host parameters, the ten band slots and their hand-off
    to the audio thread, the filter chain, the output analyser, and the current preset information. */
class VornaEqualizerAudioProcessor : public juce::AudioProcessor,
                                     private juce::AudioProcessorValueTreeState::Listener
{
public:
    using BandType = ::BandType;
    using BandMode = ::BandMode;
    using BandParameters = ::BandParameters;
    using BandRuntime = ::BandRuntime;

    struct BandSnapshot
    {
        BandParameters parameters;
        float dynamicGainDb = 0.0f;
    };

    static constexpr int numBandSlots = BandLimits::numSlots;

    VornaEqualizerAudioProcessor();
    ~VornaEqualizerAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Snaps all audio state to the current settings. Takes no lock: call it before playback or
        under the callback lock. */
    void resetDSP() noexcept;

    //==============================================================================
    /** Stores a band into the lowest inactive slot (active whatever the record says) and returns
        the slot, or -1 when all ten are in use. */
    int addBandDirect (const BandParameters& parameters, bool markModified);

    /** Stores a band into a slot, with the record's own active flag; false for an index outside 0..9. */
    bool setBandParametersDirect (int index, const BandParameters& parameters);

    /** A copy of one slot's record with its current dynamic gain offset; defaults outside 0..9. */
    BandSnapshot getBandSnapshot (int index) const;

    /** Lock-free: the index names an active slot. */
    bool isBandActive (int index) const noexcept;

    //==============================================================================
    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified);
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetDisplayName() const;
    bool isCurrentPresetUser() const;
    bool isCurrentPresetModified() const noexcept { return currentPresetModified.load(); }

    //==============================================================================
    /** The sample rate of the last prepareToPlay (44100 before the first). */
    double getCurrentSampleRate() const noexcept { return currentSampleRate; }

    /** The published output spectrum, -84..6 dB at OutputAnalyser::pointFrequency (i). */
    float getSpectrumDb (int point) const noexcept { return analyser.spectrumDb[(size_t) point].load(); }

    juce::AudioProcessorValueTreeState apvts;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static const std::array<const char*, 4> parameterIds;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void storeBand (int index, const BandParameters& parameters);
    void resetAllBands();
    void markModifiedUnlessRestoring() noexcept;

    double currentSampleRate = 44100.0;
    OutputAnalyser analyser;

    std::array<BandParameters, numBandSlots> bandTable {};
    LiveBandState live;
    EqualizerChain chain;

    juce::CriticalSection bandLock;
    juce::CriticalSection presetInfoLock;

    juce::String currentPresetName { "Presets" };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> isRestoringState { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerAudioProcessor)
};
