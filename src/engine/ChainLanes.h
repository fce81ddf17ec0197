#pragma once

#include "engine/BandSlot.h"
#include "engine/LaneData.h"

/** Up to `width` consecutive band slots of the chain, run as the lanes of one vector. Lane j
    holds slot first + j and runs one chunk (8 samples) behind lane j - 1: while lane j - 1 works
    on chunk c, lane j works on chunk c - 1, which lane j - 1 finished just before. So the slots
    stay in series, and every lane starts its chunks at the same moment: the designs, the dynamic
    gains and the fades of all lanes are worked out together between the vector steps
    (runLaneStep, LaneKernel.h), while the filters, detectors and envelopes of all lanes advance
    together within them.

    A slot that is off for the whole block passes its input on unchanged; those after the last
    slot that changes the signal (the "sinks") only need that slot's output, so they all run one
    chunk behind it, and a block takes as many chunk steps as it has chunks plus the number of
    slots up to the last that works (most sessions: the first few), not plus all of them.

    This class does the scalar part: it follows each slot's ramps into the lanes' settings,
    feeds the block in and takes it out. With width 1 it is the plain chain, slot after slot. */
template <int width>
class ChainLanes
{
public:
    static constexpr int chunkSize = LaneData<width>::chunkSize;

    /** Gives the lanes their slots (lanes from numSlotsInLanes on stay empty). */
    void setSlots (BandSlot* firstSlot, int numSlotsInLanes) noexcept;

    /** Clears filter states, envelopes and dynamic gains. */
    void clearState() noexcept;

    /** Once per block, after the slots' beginBlock. */
    void beginBlock (double sampleRate) noexcept;

    /** Runs the slots over a block of the chain's signal, in place: `left` and, unless the
        routing is inputOnly, `rightOutput` (null for a mono output) receive the last slot's
        output; `rightInput` is read by the first slot unless the routing is sameAsLeft. */
    void process (float* left, const float* rightInput, float* rightOutput, RightRouting routing,
                  int numSamples, double sampleRate) noexcept;

    /** Clears the filters, detector, envelope and dynamic gain of every lane where one of them is no
        longer a finite number. Returns the lanes cleared, as bits. Once per block, after a block
        whose input the chain takes as audio (EqualizerChain::inputLimit); after any other block
        the chain clears every lane (clearState). Either way the lanes then hold only what input
        within that limit leaves, and the next block's output is finite when its input is within
        it. */
    int restartNonFiniteLanes() noexcept;

    /** The dynamic gain of a lane's slot, in dB. */
    float dynamicGain (int lane) const noexcept { return data.state.dynamicGain[lane]; }

private:
    struct Block
    {
        float* left;
        const float* rightInput;
        float* rightOutput;
        int numSamples, numChunks, lastChunkLength;
        double sampleRate;
    };

    void processChunkStep (const Block& block, int step) noexcept;
    void startChunks (const Block& block, int step) noexcept;
    void takeInput (const Block& block, int step) noexcept;
    void giveOutput (const Block& block, int step) noexcept;
    void writeSettings (int lane, const ChunkSettings& settings, int parts) noexcept;
    void takeGainShape (int lane, bool designed) noexcept;
    int chunkLength (const Block& block, int chunk) const noexcept;
    int stageOf (int lane) const noexcept { return lane <= lastWorkingLane ? lane : lastWorkingLane + 1; }

    static constexpr auto lanes = LaneData<width>::lanes;

    LaneData<width> data;
    BandSlot* slots[lanes] {};
    int perChunkBits = 0;  // lanes whose settings change from chunk to chunk in this block
    int gainOnlyBits = 0;  // lanes whose designs follow their dynamic gains alone in this block
    bool settingsUnwritten = true;
    int lastWorkingLane = -1; // the last lane that changes the signal in this block, or -1
    int lastStage = 0;        // the chunk steps the last lanes run behind the first
};
