#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"
#include "engine/OutputAnalyser.h"

/** The audio-thread state of one band slot. */
struct BandRuntime
{
    std::array<juce::dsp::IIR::Filter<float>, 2> eqFilters;       // left, right
    std::array<juce::dsp::IIR::Filter<float>, 2> detectorFilters; // left, right
    juce::LinearSmoothedValue<float> activeFade;                  // 0 = slot input, 1 = filtered; 20 ms
    juce::LinearSmoothedValue<float> frequency, gainDb, q;        // 30 ms
    juce::LinearSmoothedValue<float> thresholdDb, rangeDb, attackMs, releaseMs; // 30 ms
    float envelope = 0.0f;     // detector envelope, linear
    float dynamicGain = 0.0f;  // dynamic gain offset, dB
};

/** Where the chain reads the host parameters it follows ("mix", "output", "power"); a null
    pointer reads as 0. */
struct ChainParameterSources
{
    const std::atomic<float>* mix = nullptr;
    const std::atomic<float>* output = nullptr;
    const std::atomic<float>* power = nullptr;
};

/** The filter chain: ten band slots in series, each an equalizer biquad per channel whose
    coefficients are designed afresh every 8 samples from ramped settings plus, for a Dynamic band,
    a gain offset driven by a band-pass level detector; then dry/wet mix, output gain and the power
    crossfade. Band settings arrive through the live atomics, dynamic gains leave through them. */
class EqualizerChain
{
public:
    static constexpr int numSlots = BandLimits::numSlots;
    static constexpr int chunkSize = 8;

    EqualizerChain (LiveBandState& live, ChainParameterSources parameters, OutputAnalyser& analyser) noexcept;

    /** Sets the ramp lengths for the sample rate and sizes the dry buffer. Does not snap. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Snaps filters, envelopes, dynamic gains and every ramp to the current settings. */
    void reset() noexcept;

    /** Processes the buffer in place. The dry buffer grows (and allocates) only for a block longer
        than any it has held since prepare. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

private:
    float readParameter (const std::atomic<float>* source) const noexcept;
    float mixTarget() const noexcept;
    float outputGainTarget() const noexcept;
    float powerTarget() const noexcept;
    void setBandTargets (int slot, BandRuntime& rt) noexcept;
    void processSlotChunk (int slot, juce::AudioBuffer<float>& buffer, int start, int length,
                           int numInputChannels, int numOutputChannels) noexcept;
    void processOutputChunk (juce::AudioBuffer<float>& buffer, int start, int length,
                             int numInputChannels, int numOutputChannels) noexcept;

    LiveBandState& live;
    ChainParameterSources parameters;
    OutputAnalyser& analyser;

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    std::array<BandRuntime, numSlots> bandRuntime;
    juce::LinearSmoothedValue<float> mixSmoothed, outputGainSmoothed, powerSmoothed;
};
