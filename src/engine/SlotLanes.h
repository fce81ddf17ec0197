#pragma once

#include "engine/BandSlot.h"
#include "engine/Log10Lanes.h"

/** How the right channel reaches each slot of the chain. */
enum class RightRouting
{
    sameAsLeft,   // mono input: every slot's right input is its left input
    throughSlots, // stereo input and output: each slot's right output is the next slot's right input
    inputOnly     // stereo input, mono output: every slot filters the unprocessed right input
};

/** Up to `width` consecutive band slots of the chain, run as the lanes of one vector. Lane j
    holds slot first + j and runs one chunk (8 samples) behind lane j - 1: while lane j - 1 works
    on chunk c, lane j works on chunk c - 1, which lane j - 1 finished just before. So the slots
    stay in series, every lane starts its chunks at the same moment (the designs, the dynamic gains
    and the fades of all lanes are worked out together, between the vector steps), and the
    filters, detectors and envelopes of all lanes advance together. Every lane does, sample for
    sample, the chain's own arithmetic (EqualizerChain's class comment), so the results are those
    of running the slots one after the other.

    Widths 8 and 16 run only where the processor has AVX or AVX-512F (isSupported). */
template <int width>
class SlotLanes
{
public:
    static constexpr int chunkSize = 8;

    /** True when this processor can run this width. */
    static bool isSupported() noexcept;

    /** Gives the lanes their slots (lanes from numSlotsInLanes on stay empty). */
    void setSlots (BandSlot* firstSlot, int numSlotsInLanes) noexcept;

    /** The logarithm the dynamic targets are taken with (the library's until set). */
    void setLog10Engine (log10Lanes::Engine engine) noexcept { log10Engine = engine; }

    /** Clears filter states, envelopes and dynamic gains. */
    void clearState() noexcept;

    /** Once per block, after the slots' beginBlock. */
    void beginBlock (double sampleRate) noexcept;

    /** Runs the slots over a block of the chain's signal, in place: `left` and, unless the
        routing is inputOnly, `rightOutput` (null for a mono output) receive the last slot's
        output; `rightInput` is read by the first slot unless the routing is sameAsLeft. */
    void process (float* left, const float* rightInput, float* rightOutput, RightRouting routing,
                  int numSamples, double sampleRate) noexcept;

    /** The dynamic gain of a lane's slot, in dB. */
    float dynamicGain (int lane) const noexcept { return state.dynamicGain[lane]; }

private:
    struct Kernel; // the vector work, in SlotLanes.cpp

    static constexpr size_t numVectorLanes = (size_t) width;
    static constexpr size_t rowSize = numVectorLanes + 1; // a row: lane 0's input, then each lane's output

    struct Block
    {
        float* left;
        const float* rightInput;
        float* rightOutput;
        RightRouting routing;
        int numSamples, numChunks, lastChunkLength;
        double sampleRate;
    };

    void processChunkStep (const Block& block, int step) noexcept;
    void startChunks (const Block& block, int step) noexcept;
    void takeInput (const Block& block, int step) noexcept;
    void runSteps (const Block& block, int step) noexcept;
    void giveOutput (const Block& block, int step) noexcept;
    void redesignForDynamicGains (int lanesToRedesign) noexcept;
    void takeGainOnlyDesign (int lane) noexcept;
    void designForGains (int changedLanes) noexcept;
    void updateDynamicGains() noexcept;
    void takeEnvelopeLogarithms() noexcept;
    void followTargets() noexcept;
    void writeSettings (int lane, const ChunkSettings& settings, int parts) noexcept;
    int chunkLength (const Block& block, int chunk) const noexcept;

    BandSlot* slots[numVectorLanes] {};
    int numLanes = 0;
    int allLaneBits = 0;
    int perChunkBits = 0;    // lanes whose settings change from chunk to chunk in this block
    int dynamicBits = 0;     // lanes of dynamic bands in this block
    int gainOnlyBits = 0;    // lanes whose designs follow their dynamic gains alone in this block
    bool withDynamics = false;
    bool withFadeRamps = false;
    bool settingsUnwritten = true;
    log10Lanes::Engine log10Engine = log10Lanes::Engine::library;

    /** What each lane's current chunk uses. */
    struct Settings
    {
        alignas (64) float eq[5][numVectorLanes] {};
        alignas (64) float detector[5][numVectorLanes] {};
        alignas (64) float attack[numVectorLanes] {};
        alignas (64) float release[numVectorLanes] {};
        alignas (64) float attackRest[numVectorLanes] {};   // 1 - attack
        alignas (64) float releaseRest[numVectorLanes] {};  // 1 - release
        alignas (64) float threshold[numVectorLanes] {};
        alignas (64) float range[numVectorLanes] {};
        alignas (64) float belowBound[numVectorLanes] {};
        alignas (64) float aboveBound[numVectorLanes] {};
        alignas (64) float fadeTarget[numVectorLanes] {};
    } settings;

    /** The design inputs of the lanes whose designs follow their dynamic gains alone (from
        their first chunk of the block on), and the last gain each was designed for, with its A
        and sqrt (A) (see GainDesign). */
    struct GainOnlyDesigns
    {
        alignas (64) float gainDb[numVectorLanes] {};
        alignas (64) float designedGain[numVectorLanes] {};
        alignas (64) float A[numVectorLanes] {};
        alignas (64) float rootA[numVectorLanes] {};
        alignas (64) float alpha[numVectorLanes] {};
        alignas (64) float c2[numVectorLanes] {};
        alignas (64) float sinOmega[numVectorLanes] {};
        alignas (64) float cosOmega[numVectorLanes] {};
        alignas (64) float q[numVectorLanes] {};
        int bellBits = 0, lowShelfBits = 0, highShelfBits = 0;
    } gainOnlyDesigns;

    struct State
    {
        alignas (64) float eqLeft[2][numVectorLanes] {};
        alignas (64) float eqRight[2][numVectorLanes] {};
        alignas (64) float detectorLeft[2][numVectorLanes] {};
        alignas (64) float detectorRight[2][numVectorLanes] {};
        alignas (64) float envelope[numVectorLanes] {};
        alignas (64) float dynamicGain[numVectorLanes] {};
    } state;

    // The chunk step's rows, sample by sample: inputs (lane j's input is lane j - 1's output of
    // the step before), outputs, envelopes, their logarithms, fades, and which lanes work at each
    // sample.
    alignas (64) float leftRows[2][(size_t) chunkSize][rowSize] {};
    alignas (64) float rightRows[2][(size_t) chunkSize][rowSize] {};
    alignas (64) float envelopeRows[(size_t) chunkSize][numVectorLanes] {};
    alignas (64) float fadeRows[(size_t) chunkSize][numVectorLanes] {};
    alignas (64) float logRows[(size_t) chunkSize][numVectorLanes] {};
    alignas (64) float packedEnvelopes[(size_t) chunkSize * numVectorLanes] {}; // rows numLanes apart
    alignas (64) float packedLogs[(size_t) chunkSize * numVectorLanes] {};
    int activeBitsAt[(size_t) chunkSize] {};
};
