#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"
#include "engine/EqualizerChain.h" // ChainParameterSources

/** The filter chain and output analyser exactly as they were written first: every chunk designs
    every slot anew through the framework's makers, every sample goes through
    juce::dsp::IIR::Filter::processSample, a logarithm and the analyser's full FFT.
    ChainEquivalenceTest compares the optimised EqualizerChain and OutputAnalyser with them.
    Kept plain on purpose: do not optimise. */
namespace reference
{
/** The float logarithm levels are taken in dB with. */
using Log10 = float (*) (float);

/** The project's own (lanes::log10), the one the optimised chain and analyser use. */
float projectLog10 (float x);

/** The library's (std::log10). */
float libraryLog10 (float x);

/** Turns the processor's final output into a smoothed 320-point spectrum in dB on a logarithmic
    axis from 20 Hz to 20 kHz. Fed one mono sample per output sample on the audio thread; once 4096
    samples are gathered it computes a Hann-windowed 4096-point FFT every 2048 samples and publishes
    the result as atomics that the view reads without a lock. */
class OutputAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hopSize = fftSize / 2;
    static constexpr int numPoints = 320;
    static constexpr float floorDb = -84.0f;
    static constexpr float ceilingDb = 6.0f;

    explicit OutputAnalyser (Log10 logarithm = projectLog10);

    /** Clears the ring, the work buffer, the counters and the spectrum, and takes the sample rate
        that maps the spectrum's points to FFT bins. Not for the audio thread. */
    void prepare (double sampleRate) noexcept;

    /** Clears everything but the sample rate. */
    void clear() noexcept;

    /** One mono output sample. Audio thread only; allocates nothing. */
    void push (float sample) noexcept
    {
        analyserFifo[(size_t) analyserFifoIndex] = sample;
        analyserFifoIndex = (analyserFifoIndex + 1) % fftSize;

        const auto previousFill = analyserFifoFill;
        analyserFifoFill = std::min (previousFill + 1, fftSize);

        if (previousFill < fftSize - 1)
            return;

        if (analyserHopCount++ < hopSize - 1)
            return;

        analyserHopCount = 0;
        computeFrame();
    }

    /** The frequency in Hz that point i of the spectrum stands for. */
    static float pointFrequency (int point) noexcept;

    /** The fractional FFT bin that point i reads at a sample rate, 0..2047. */
    static float pointBinPosition (int point, double sampleRate) noexcept;

    /** The published spectrum in dB, -84 to +6; entry i belongs to pointFrequency (i). */
    std::array<std::atomic<float>, numPoints> spectrumDb;

private:
    void computeFrame() noexcept;

    Log10 log10;
    juce::dsp::FFT analyserFft { fftOrder };
    juce::dsp::WindowingFunction<float> analyserWindow { (size_t) fftSize,
                                                         juce::dsp::WindowingFunction<float>::hann };
    std::array<float, fftSize> analyserFifo {};
    std::array<float, 2 * fftSize> fftData {};
    int analyserFifoIndex = 0;
    int analyserFifoFill = 0;
    int analyserHopCount = 0;
    double sampleRate = 44100.0;
};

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
    bool sawNonFinite = false; // a filter output or the envelope was not finite in this block
    bool passesInput = false;  // off for the whole block: the slot's output is its input, whatever its filters hold
};

/** The filter chain: ten band slots in series, each an equalizer biquad per channel whose
    coefficients are designed afresh every 8 samples from ramped settings plus, for a Dynamic band,
    a gain offset driven by a band-pass level detector; then dry/wet mix, output gain and the power
    crossfade. Band settings arrive through the live atomics, dynamic gains leave through them.
    A band whose filters or envelope went non-finite in a block restarts from silence after it, and
    every band does after a block with an input sample beyond the optimised chain's inputLimit (or
    not finite); with power off the output is the dry input. */
class EqualizerChain
{
public:
    static constexpr int numSlots = BandLimits::numSlots;
    static constexpr int chunkSize = 8;

    EqualizerChain (LiveBandState& live, ChainParameterSources parameters, OutputAnalyser& analyser,
                    Log10 logarithm = projectLog10) noexcept;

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
    Log10 log10;

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    std::array<BandRuntime, numSlots> bandRuntime;
    juce::LinearSmoothedValue<float> mixSmoothed, outputGainSmoothed, powerSmoothed;
};
} // namespace reference
