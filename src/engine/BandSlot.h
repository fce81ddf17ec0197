#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/BandDesign.h"
#include "engine/BandModel.h"

/** The dynamic gain target of a band for a detector envelope, as the chain defines it. */
inline float dynamicTarget (float envelope, float threshold, float range) noexcept
{
    const auto envelopeDb = envelope > 0.0f ? std::max (20.0f * std::log10 (envelope), -72.0f) : -72.0f;
    const auto over = envelopeDb - threshold;
    return over > 0.0f ? range * std::min (1.0f, over / 18.0f) : 0.0f;
}

/** Envelope levels past which a dynamic band's target is known without taking the logarithm: an
    envelope above 0 and at or below `below` is at most at the threshold (target 0); one at or above
    `above` is at least 18 dB over it (target = range). Both keep 4 mdB of margin, far more than the
    logarithm's and the dB conversion's rounding, and are NaN, which no envelope passes, for
    thresholds where they could not hold. */
struct DynamicLevels
{
    float below = std::numeric_limits<float>::quiet_NaN();
    float above = std::numeric_limits<float>::quiet_NaN();

    static DynamicLevels forThreshold (float threshold) noexcept;
};

/** What a slot's current chunk uses: the normalised equalizer and detector coefficients, the
    ballistics and the dynamic levels. */
struct ChunkSettings
{
    /** The parts of a ChunkSettings that beginChunk reports as changed. */
    enum Part
    {
        eqPart = 1,
        detectorPart = 2,
        attackPart = 4,
        releasePart = 8,
        levelsPart = 16,  // threshold, range and bounds
        allParts = 31
    };

    NormalisedBiquad eq {}, detector {};
    float attack = 0.0f, release = 0.0f;
    float threshold = 0.0f, range = 0.0f;
    DynamicLevels bounds;
};

/** One band slot as the audio thread follows it: the ramps towards the live settings, the
    designs, and the settings of its current chunk. */
class BandSlot
{
public:
    /** Sets the ramp lengths (20 ms for the activation fade, 30 ms for the rest). Does not snap. */
    void prepare (double sampleRate) noexcept;

    /** Snaps every ramp to the live settings of the slot. */
    void snapTo (const LiveBandState& live, int slot) noexcept;

    /** Takes the live settings of the slot as the ramp targets, and its type and mode, for a block. */
    void beginBlock (const LiveBandState& live, int slot) noexcept;

    /** True when, within this block, the settings can differ from one chunk to the next: while a
        ramp moves, or for a dynamic band whose design follows its gain. Otherwise the first
        chunk's settings hold for the whole block. */
    bool changesWithinBlock() const noexcept { return rampsMoving || (dynamic && designFollowsGain); }

    bool isDynamic() const noexcept { return dynamic; }

    /** True when, within this block, nothing but the dynamic gain changes the band design: a
        dynamic bell or shelf whose ramps stand still. */
    bool designFollowsDynamicGainAlone() const noexcept { return dynamic && designFollowsGain && ! rampsMoving; }

    /** What the band design depends on besides the dynamic gain. */
    struct GainOnlyDesign
    {
        GainShape shape;
        float gainDb = 0.0f; // the band's own gain, to which the dynamic gain is added
    };

    /** For a slot whose design follows its dynamic gain alone, once its first chunk of the block
        has begun: its design's inputs, so that the design can be redone for new dynamic gains
        elsewhere (SlotLanes). The slot forgets its design's gain, so that its next update in a
        later block designs afresh. */
    GainOnlyDesign handOverGainOnlyDesign() noexcept;

    /** The settings of a chunk of `length` samples that starts now, given the band's dynamic gain
        at its start: reads the ramps and advances them past the chunk. Returns the ChunkSettings
        parts that changed. */
    int beginChunk (int length, float dynamicGain, double sampleRate) noexcept;

    const ChunkSettings& chunkSettings() const noexcept { return settings; }

    /** 0 = the slot's input, 1 = its filtered signal. */
    juce::LinearSmoothedValue<float> activeFade;

private:
    int updateAll (float dynamicGain, double sampleRate) noexcept;
    int updateBand (float dynamicGain, double sampleRate) noexcept;

    /** A value computed from one float and the sample rate, kept until either changes. */
    struct Cached
    {
        std::uint32_t keyBits = 0;
        double sampleRate = 0.0;
        bool valid = false;

        /** True (and remembers the new key) when the key differs from the last one. */
        bool changes (float key, double rate) noexcept;
    };

    juce::LinearSmoothedValue<float> frequency, gainDb, q;
    juce::LinearSmoothedValue<float> thresholdDb, rangeDb, attackMs, releaseMs;

    BandType type = BandType::Bell;
    bool dynamic = false;
    bool designFollowsGain = true;
    bool rampsMoving = false;
    bool checkAllSettings = true;

    BandDesigner designer;
    Cached attackKey, releaseKey, thresholdKey, rangeKey;
    ChunkSettings settings;
};

/** The processor's name for one slot's audio-thread state. */
using BandRuntime = BandSlot;
