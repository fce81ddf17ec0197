#pragma once

#include <cstdint>

#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/BandDesign.h"
#include "engine/BandModel.h"

/** What a slot's current chunk uses: the normalised equalizer and detector coefficients, the
    ballistics, the threshold and the range. */
struct ChunkSettings
{
    /** The parts of a ChunkSettings that beginChunk reports as changed. */
    enum Part
    {
        eqPart = 1,
        detectorPart = 2,
        attackPart = 4,
        releasePart = 8,
        levelsPart = 16,  // threshold and range
        allParts = 31
    };

    NormalisedBiquad eq {}, detector {};
    float attack = 0.0f, release = 0.0f;
    float threshold = 0.0f, range = 0.0f;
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
        elsewhere (ChainLanes). The slot forgets its design's gain, so that its next update in a
        later block designs afresh. */
    GainOnlyDesign handOverGainOnlyDesign() noexcept;

    /** The settings of a chunk of `length` samples that starts now, given the band's dynamic gain
        at its start: reads the ramps and advances them past the chunk. Returns the ChunkSettings
        parts that changed. The band design of a slot whose design follows its dynamic gain alone
        is left to the caller while its shape stays (handOverGainOnlyDesign). */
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
