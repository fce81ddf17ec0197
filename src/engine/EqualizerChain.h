#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"
#include "engine/BandSlot.h"
#include "engine/OutputAnalyser.h"
#include "engine/SlotLanes.h"

/** Where the chain reads the host parameters it follows ("mix", "output", "power"); a null
    pointer reads as 0. */
struct ChainParameterSources
{
    const std::atomic<float>* mix = nullptr;
    const std::atomic<float>* output = nullptr;
    const std::atomic<float>* power = nullptr;
};

/** The filter chain: ten band slots in series, then dry/wet mix, output gain and the power
    crossfade. Band settings arrive through the live atomics, dynamic gains leave through them.

    Per block, the live settings become the targets of the slots' ramps (30 ms; 20 ms for the
    activation fade), and type and mode are read. The block is worked in chunks of 8 samples (the
    last may be shorter). At the start of each chunk every slot, active or not, takes the ramps'
    current values: its equalizer biquad is the band design at that frequency and Q, with the gain
    plus, for a Dynamic band, the dynamic gain offset; its detector is a band-pass at the same
    frequency and Q; attack and release become one-pole coefficients. Then, per sample and per
    slot, on the slot's input x (left and right; a mono input feeds both):
        detector z = biquad (x) per channel, level = (|zL| + |zR|) * 0.5
        envelope  = c * envelope + (1 - c) * level, c = attack while envelope < level, else release
        target    = for a Dynamic band, range * min (1, (envelopeDb - threshold) / 18) above the
                    threshold (envelopeDb = 20 log10 envelope, at least -72), else 0
        offset    = c * offset + (1 - c) * target, c = attack while target < offset, else release
        output    = x + (biquad (x) - x) * fade, the fade advancing one step of its ramp
    where each biquad is juce::dsp::IIR::Filter's transposed direct form II on the design
    normalised by a0. After the ten slots, per sample, with mix, output gain and power taken per
    chunk from their ramps: out = ((((wet - dry) * mix + dry) * gain) - dry) * power + dry, and the
    mean of both channels goes to the analyser.

    That arithmetic is kept exactly, sample for sample. The work is organised around it: designs
    are redone only for inputs that changed (BandDesigner), the slots run as the lanes of vectors,
    each a chunk behind the one before (SlotLanes: 16 lanes with AVX-512F, 8 with AVX, else 4),
    designs that follow the dynamic gain alone are redone on those vectors too, the logarithm runs
    on them where a replica of the library's is proven (Log10Lanes), else only where its result
    can matter (DynamicLevels), the analyser's FFT follows the framework's arithmetic for just the
    bins it reads (AnalyserTransform), and the dynamic gains are published once per block. */
class EqualizerChain
{
public:
    static constexpr int numSlots = BandLimits::numSlots;
    static constexpr int chunkSize = SlotLanes<4>::chunkSize;

    /** Where the dynamic bands' logarithm comes from: the fastest engine proven exact here, or
        the library alone (the path of systems without a replica). Both give the same results. */
    using Log10Choice = log10Lanes::Choice;

    /** The lanes are the widest this processor runs, up to maximumLaneWidth (4, 8 or 16); all
        widths give the same results. The first chain built runs the logarithm's start-up check. */
    EqualizerChain (LiveBandState& live, ChainParameterSources parameters, OutputAnalyser& analyser,
                    int maximumLaneWidth = 16, Log10Choice log10Choice = Log10Choice::fastestExact) noexcept;

    /** Sets the ramp lengths for the sample rate and sizes the dry buffer. Does not snap. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Snaps filters, envelopes, dynamic gains and every ramp to the current settings. */
    void reset() noexcept;

    /** Processes the buffer in place. The dry buffer grows (and allocates) only for a block longer
        than any it has held since prepare. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    /** The number of slots that run side by side: 4, 8 or 16. */
    int getLaneWidth() const noexcept { return laneWidth; }

    /** The logarithm engine of the dynamic bands. */
    log10Lanes::Engine getLog10Engine() const noexcept { return log10Engine; }

private:
    template <int width>
    using LaneGroups = std::array<SlotLanes<width>, (size_t) ((numSlots + width - 1) / width)>;

    static constexpr int outputSegmentSize = 256;
    static_assert (outputSegmentSize % chunkSize == 0, "segments must keep the chunk grid");

    template <int width>
    LaneGroups<width>& laneGroups() noexcept;

    template <int width>
    void processSlots (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept;

    template <int width>
    void publishDynamicGains() noexcept;

    float readParameter (const std::atomic<float>* source) const noexcept;
    float mixTarget() const noexcept;
    float outputGainTarget() const noexcept;
    float powerTarget() const noexcept;
    void processOutputStage (juce::AudioBuffer<float>& buffer, int start, int length,
                             int numInputChannels, int numOutputChannels) noexcept;
    LiveBandState& live;
    ChainParameterSources parameters;
    OutputAnalyser& analyser;

    double sampleRate = 44100.0;
    juce::AudioBuffer<float> dryBuffer;
    std::array<BandSlot, numSlots> slots;
    int laneWidth = 4;
    log10Lanes::Engine log10Engine = log10Lanes::Engine::library;
    LaneGroups<4> narrowLanes;
    LaneGroups<8> mediumLanes;
    LaneGroups<16> wideLanes;
    juce::LinearSmoothedValue<float> mixSmoothed, outputGainSmoothed, powerSmoothed;
};
