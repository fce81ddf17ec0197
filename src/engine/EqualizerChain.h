#pragma once

#include <array>
#include <atomic>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"
#include "engine/BandSlot.h"
#include "engine/OutputAnalyser.h"
#include "engine/ChainLanes.h"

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
        output    = x + (biquad (x) - x) * fade, the fade advancing one step of its ramp (a slot
                    off for the whole block gives x itself)
    where each biquad is juce::dsp::IIR::Filter's transposed direct form II on the design
    normalised by a0. After the ten slots, per sample, with mix, output gain and power taken per
    chunk from their ramps: out = ((((wet - dry) * mix + dry) * gain) - dry) * power + dry (with
    power off, the dry input itself), and the mean of both channels goes to the analyser.

    That arithmetic is kept sample for sample, in the same operations, with one logarithm of our
    own (lanes::log10, within 1.1 ulp) and the cookbook designs while a gain moves
    (BandDesigner). The work is organised around it: designs are redone only for inputs that
    changed (BandDesigner), the slots run as the lanes of vectors, each a chunk behind the one
    before (ChainLanes: 16 lanes with AVX-512F, 8 with AVX2, else 4; width 1 is the plain chain,
    slot after slot), designs that follow the dynamic gain alone are redone on those vectors too,
    and the dynamic gains are published once per block. Every lane width gives the same bits.

    Input from a broken source: after a block with an input sample that is not a number, is
    infinite or lies beyond +-inputLimit, every slot restarts from silence (filters, detector,
    envelope, dynamic gain); after any other block, every slot whose memory is no longer finite
    does. So every block whose input samples all lie within +-inputLimit comes out finite,
    whatever came before, and those samples are processed as audio, however loud. (A broken
    block's own output is whatever its arithmetic gives; with power off it is its input.) */
class EqualizerChain
{
public:
    static constexpr int numSlots = BandLimits::numSlots;
    static constexpr int chunkSize = LaneData<1>::chunkSize;

    /** The largest input sample the chain takes as audio: 2^16, +96 dBFS, 56 dB above a +40 dB
        peak. After a block with a sample beyond it every slot restarts, so the slots only ever
        hold what input within it leaves, and a block of such input comes out finite as long as
        2^16 times the most the chain can amplify stays below the largest float, 2^128. A slot at
        +36 dB (+18 dB of gain, +18 dB of dynamic range) multiplies a peak by less than 2^7 as a
        bell and 2^10 as a shelf at the highest Q (the sum of its impulse response's magnitudes),
        ten in series by less than 2^100, and the output stage (output gain, mix, dry signal) by
        less than 2^4: 2^120, which leaves a factor of 2^8 for the filters' states, which run to a
        few times their outputs, and for designs that change within a block. (A bound on the
        slots' memory instead could not serve both ends: ten such slots take a +40 dB peak to
        2^66, and from memory at 2^66 the slots after it can reach 2^170.) */
    static constexpr float inputLimit = 65536.0f;

    /** The widest lanes that pay off on a processor that runs them (ChainBench measures them). */
    static constexpr int fastestLaneWidth = 16;

    /** The lanes are the widest this processor runs, up to maximumLaneWidth (1, 4, 8 or 16); all
        widths give the same results. */
    EqualizerChain (LiveBandState& live, ChainParameterSources parameters, OutputAnalyser& analyser,
                    int maximumLaneWidth = fastestLaneWidth) noexcept;

    /** Sets the ramp lengths for the sample rate and sizes the dry buffer. Does not snap. */
    void prepare (double sampleRate, int maximumBlockSize);

    /** Snaps filters, envelopes, dynamic gains and every ramp to the current settings. */
    void reset() noexcept;

    /** Processes the buffer in place. The dry buffer grows (and allocates) only for a block longer
        than any it has held since prepare. */
    void process (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels) noexcept;

    double getSampleRate() const noexcept { return sampleRate; }

    /** The number of slots that run side by side: 1, 4, 8 or 16. */
    int getLaneWidth() const noexcept { return laneWidth; }

private:
    template <int width>
    using LaneGroups = std::array<ChainLanes<width>, (size_t) ((numSlots + width - 1) / width)>;

    static constexpr int outputSegmentSize = 256;
    static_assert (outputSegmentSize % chunkSize == 0, "segments must keep the chunk grid");

    template <int width>
    LaneGroups<width>& laneGroups() noexcept;

    template <typename Function>
    void forEachLaneWidth (Function&& function)
    {
        function (singleLanes);
        function (narrowLanes);
       #if defined (__x86_64__) || defined (_M_X64)
        function (mediumLanes);
        function (wideLanes);
       #endif
    }

    template <int width>
    void processSlots (juce::AudioBuffer<float>& buffer, int numInputChannels, int numOutputChannels,
                       bool inputWithinLimit) noexcept;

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
    int laneWidth = 1;
    LaneGroups<1> singleLanes;
    LaneGroups<4> narrowLanes;
   #if defined (__x86_64__) || defined (_M_X64)
    LaneGroups<8> mediumLanes;
    LaneGroups<16> wideLanes;
   #endif
    juce::LinearSmoothedValue<float> mixSmoothed, outputGainSmoothed, powerSmoothed;
};
