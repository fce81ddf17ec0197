#pragma once

#include <cstddef>

/** How the right channel reaches each slot of the chain. */
enum class RightRouting
{
    sameAsLeft,   // mono input: every slot's right input is its left input
    throughSlots, // stereo input and output: each slot's right output is the next slot's right input
    inputOnly     // stereo input, mono output: every slot filters the unprocessed right input
};

/** Everything the vector kernel of a group of `width` band slots works on, as plain arrays with
    one entry per lane (lane j holds slot j of the group). ChainLanes fills in the settings and
    the chunk step's inputs; runLaneStep does one chunk step.

    This header is also compiled for wider instruction sets (the LaneKernel*.cpp files): it
    holds plain data only, nothing the compiler could emit as code. */
template <int width>
struct LaneData
{
    static constexpr int chunkSize = 8;
    static constexpr std::size_t lanes = (std::size_t) width;
    static constexpr std::size_t rowSize = lanes + 1; // a row: the group's input, then each lane's output
    static constexpr std::size_t rows = (std::size_t) chunkSize;

    /** What each lane's current chunk uses. */
    struct Settings
    {
        alignas (64) float eq[5][lanes] {};       // b0, b1, b2, a1, a2, normalised
        alignas (64) float detector[5][lanes] {};
        alignas (64) float attack[lanes] {};
        alignas (64) float release[lanes] {};
        alignas (64) float attackRest[lanes] {};  // 1 - attack
        alignas (64) float releaseRest[lanes] {}; // 1 - release
        alignas (64) float threshold[lanes] {};
        alignas (64) float range[lanes] {};
        alignas (64) float fadeTarget[lanes] {};
    } settings;

    /** For lanes whose band design follows the dynamic gain: what the design depends on besides
        the gain (see GainShape), the band's own gain, to which the dynamic gain is added, and the
        total gain the design in use is for. */
    struct GainDesigns
    {
        alignas (64) float sinOmega[lanes] {};
        alignas (64) float cosOmega[lanes] {};
        alignas (64) float q[lanes] {};
        alignas (64) float alpha[lanes] {};
        alignas (64) float ownGainDb[lanes] {};
        alignas (64) float designedGainDb[lanes] {};
        int bellBits = 0, lowShelfBits = 0; // the other lanes are high shelves
    } gainDesigns;

    /** What carries over from one chunk step to the next. */
    struct State
    {
        alignas (64) float eqLeft[2][lanes] {};
        alignas (64) float eqRight[2][lanes] {};
        alignas (64) float detectorLeft[2][lanes] {};
        alignas (64) float detectorRight[2][lanes] {};
        alignas (64) float envelope[lanes] {};
        alignas (64) float dynamicGain[lanes] {};
    } state;

    /** The chunk step: rows of samples in (lane j's input is lane j - 1's output of the step
        before) and out, one buffer each, swapped every step. */
    alignas (64) float leftRows[2][rows][rowSize] {};
    alignas (64) float rightRows[2][rows][rowSize] {};
    alignas (64) float fadeRows[rows][lanes] {};
    alignas (64) float envelopes[(rows + 1) * lanes] {}; // each sample's, numLanes apart (see LaneKernel)
    int activeBitsAt[rows] {};                    // the lanes that work at each sample of the step
    int inputRows = 0;                            // which buffer holds this step's inputs

    int numLanes = 0;         // lanes holding a slot
    int allLaneBits = 0;
    int passBits = 0;         // lanes that pass their input on unchanged for the whole block (off, not fading)
    int sinkBits = 0;         // lanes after the last that changes the signal: they all take its output
    int sinkSource = 0;       // the row the sinks read: 1 + the last lane that changes the signal, or 0
    int redesignBits = 0;     // lanes whose band design follows their dynamic gain in this step
    int dynamicBits = 0;      // lanes of dynamic bands
    bool withDynamics = false;
    bool withFadeRamps = false;
    RightRouting routing = RightRouting::throughSlots;
};

/** One chunk step of a lane group (LaneKernel.h), for each width the chain runs, each compiled
    for the instruction set its width needs. */
void runLaneStep (LaneData<1>& data) noexcept;
void runLaneStep (LaneData<4>& data) noexcept;
#if defined (__x86_64__) || defined (_M_X64)
void runLaneStep (LaneData<8>& data) noexcept;   // AVX2
void runLaneStep (LaneData<16>& data) noexcept;  // AVX-512F
#endif

/** True when this processor runs the lane width: 1 and 4 everywhere, 8 with AVX2, 16 with
    AVX-512F. */
bool canRunLaneWidth (int width) noexcept;
