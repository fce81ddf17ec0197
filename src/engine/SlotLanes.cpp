#include "engine/SlotLanes.h"

#include <algorithm>
#include <cstring>

#include "engine/VectorLanes.h"

#if defined (__clang__)
 #pragma clang diagnostic ignored "-Wpsabi" // see VectorLanes.h
#endif

#define VORNA_LANES_INLINE inline __attribute__ ((always_inline))

namespace
{
    bool isPositiveZero (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits == 0;
    }

    /** One transposed direct form II biquad step per lane, in juce::dsp::IIR::Filter's order. */
    template <typename F>
    struct Biquad
    {
        F c0, c1, c2, c3, c4;

        template <size_t numLanes>
        VORNA_LANES_INLINE static Biquad from (const float (&c)[5][numLanes]) noexcept
        {
            return { lanes::load<F> (c[0]), lanes::load<F> (c[1]), lanes::load<F> (c[2]),
                     lanes::load<F> (c[3]), lanes::load<F> (c[4]) };
        }

        /** Returns the output; with `masked`, lanes outside `active` keep their state. */
        template <bool masked>
        VORNA_LANES_INLINE F step (F x, F& s0, F& s1, lanes::MaskOf<F> active) const noexcept
        {
            const auto output = c0 * x + s0;
            const auto next0 = c1 * x - c3 * output + s1;
            const auto next1 = c2 * x - c4 * output;

            if constexpr (masked)
            {
                s0 = lanes::select (active, next0, s0);
                s1 = lanes::select (active, next1, s1);
            }
            else
            {
                s0 = next0;
                s1 = next1;
            }

            return output;
        }
    };
}

template <int width>
int SlotLanes<width>::chunkLength (const Block& block, int chunk) const noexcept
{
    return chunk == block.numChunks - 1 ? block.lastChunkLength : chunkSize;
}

template <int width>
void SlotLanes<width>::setSlots (BandSlot* firstSlot, int numSlotsInLanes) noexcept
{
    numLanes = numSlotsInLanes;
    allLaneBits = (1 << numLanes) - 1;

    for (int lane = 0; lane < width; ++lane)
        slots[lane] = lane < numLanes ? firstSlot + lane : nullptr;

    settingsUnwritten = true;
}

template <int width>
void SlotLanes<width>::clearState() noexcept
{
    state = {};
}

template <int width>
void SlotLanes<width>::writeSettings (int lane, const ChunkSettings& chunk, int parts) noexcept
{
    auto& s = settings;

    if ((parts & ChunkSettings::eqPart) != 0)
        for (size_t i = 0; i < 5; ++i)
            s.eq[i][lane] = chunk.eq[i];

    if ((parts & ChunkSettings::detectorPart) != 0)
        for (size_t i = 0; i < 5; ++i)
            s.detector[i][lane] = chunk.detector[i];

    if ((parts & ChunkSettings::attackPart) != 0)
    {
        s.attack[lane] = chunk.attack;
        s.attackRest[lane] = 1.0f - chunk.attack;
    }

    if ((parts & ChunkSettings::releasePart) != 0)
    {
        s.release[lane] = chunk.release;
        s.releaseRest[lane] = 1.0f - chunk.release;
    }

    if ((parts & ChunkSettings::levelsPart) != 0)
    {
        s.threshold[lane] = chunk.threshold;
        s.range[lane] = chunk.range;
        s.belowBound[lane] = chunk.bounds.below;
        s.aboveBound[lane] = chunk.bounds.above;
        s.floorTarget[lane] = chunk.floorTarget;
    }
}

template <int width>
void SlotLanes<width>::beginBlock (double sampleRate) noexcept
{
    perChunkBits = 0;
    dynamicBits = 0;
    withFadeRamps = false;

    // A static band whose dynamic gain is +0 keeps it at +0: its update only adds +0 products.
    withDynamics = false;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        auto& slot = *slots[lane];

        if (slot.isDynamic())
            dynamicBits |= 1 << lane;

        withDynamics = withDynamics || slot.isDynamic() || ! isPositiveZero (state.dynamicGain[lane]);
        withFadeRamps = withFadeRamps || slot.activeFade.isSmoothing();
        settings.fadeTarget[lane] = slot.activeFade.getTargetValue();

        if (slot.changesWithinBlock())
        {
            perChunkBits |= 1 << lane;

            if (settingsUnwritten)
                writeSettings (lane, slot.chunkSettings(), ChunkSettings::allParts);
        }
        else
        {
            const auto changed = slot.beginChunk (chunkSize, state.dynamicGain[lane], sampleRate);
            writeSettings (lane, slot.chunkSettings(), settingsUnwritten ? ChunkSettings::allParts : changed);
        }
    }

    settingsUnwritten = false;
}

template <int width>
void SlotLanes<width>::startChunks (const Block& block, int step) noexcept
{
    // Lane j works on chunk step - j. Between the first steps and the last chunks every lane
    // works on a whole chunk.
    const auto allWhole = step >= numLanes - 1 && step < block.numChunks - 1 + (block.lastChunkLength == chunkSize ? 1 : 0);

    if (allWhole && perChunkBits == 0 && ! withFadeRamps)
    {
        std::fill (activeBitsAt, activeBitsAt + chunkSize, allLaneBits);
        return;
    }

    std::fill (activeBitsAt, activeBitsAt + chunkSize, 0);

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto chunk = step - lane;

        if (chunk < 0 || chunk >= block.numChunks)
            continue;

        const auto length = chunkLength (block, chunk);

        for (int s = 0; s < length; ++s)
            activeBitsAt[s] |= 1 << lane;

        auto& slot = *slots[lane];

        if (((perChunkBits >> lane) & 1) != 0)
            writeSettings (lane, slot.chunkSettings(), slot.beginChunk (length, state.dynamicGain[lane], block.sampleRate));

        if (withFadeRamps)
            for (int s = 0; s < length; ++s)
                fadeRows[s][lane] = slot.activeFade.getNextValue();
    }
}

template <int width>
void SlotLanes<width>::takeInput (const Block& block, int step) noexcept
{
    if (step >= block.numChunks)
        return;

    auto& leftRow = leftRows[step & 1];
    auto& rightRow = rightRows[step & 1];
    const auto start = step * chunkSize;
    const auto length = chunkLength (block, step);

    for (int s = 0; s < length; ++s)
        leftRow[s][0] = block.left[start + s];

    if (block.routing != RightRouting::sameAsLeft)
        for (int s = 0; s < length; ++s)
            rightRow[s][0] = block.rightInput[start + s];
}

template <int width>
void SlotLanes<width>::giveOutput (const Block& block, int step) noexcept
{
    const auto chunk = step - (numLanes - 1);

    if (chunk < 0 || chunk >= block.numChunks)
        return;

    const auto& leftRow = leftRows[(step + 1) & 1];
    const auto& rightRow = rightRows[(step + 1) & 1];
    const auto start = chunk * chunkSize;
    const auto length = chunkLength (block, chunk);

    for (int s = 0; s < length; ++s)
        block.left[start + s] = leftRow[s][numLanes];

    if (block.rightOutput != nullptr && block.routing != RightRouting::inputOnly)
        for (int s = 0; s < length; ++s)
            block.rightOutput[start + s] = rightRow[s][numLanes];
}

template <int width>
struct SlotLanes<width>::Kernel
{
    using F = typename lanes::Vector<width>::Float;
    using M = lanes::MaskOf<F>;

    /** The filters, detectors, envelopes and fades of all lanes over one chunk step. */
    struct Run
    {
        Biquad<F> eq, detector;
        F attack, release, attackRest, releaseRest, fadeTarget;
        F eqLeft0, eqLeft1, eqRight0, eqRight1, detectorLeft0, detectorLeft1, detectorRight0, detectorRight1;
        F envelope;
        RightRouting routing;
        bool withFadeRamps;

        template <bool masked>
        VORNA_LANES_INLINE void step (const float* leftIn, const float* rightIn, float* leftOut, float* rightOut,
                                      float* envelopeOut, const float* fade, M active) noexcept
        {
            const auto xLeft = lanes::load<F> (leftIn);
            const auto xRight = routing == RightRouting::sameAsLeft ? xLeft : lanes::load<F> (rightIn);

            const auto zLeft = detector.template step<masked> (xLeft, detectorLeft0, detectorLeft1, active);
            const auto zRight = detector.template step<masked> (xRight, detectorRight0, detectorRight1, active);
            const auto yLeft = eq.template step<masked> (xLeft, eqLeft0, eqLeft1, active);
            const auto yRight = eq.template step<masked> (xRight, eqRight0, eqRight1, active);

            const auto level = (lanes::abs (zLeft) + lanes::abs (zRight)) * lanes::splat<F> (0.5f);
            const auto rising = envelope < level;
            const auto next = lanes::select (rising, attack, release) * envelope
                            + lanes::select (rising, attackRest, releaseRest) * level;
            envelope = masked ? lanes::select (active, next, envelope) : next;
            lanes::store (envelopeOut, envelope);

            const auto f = withFadeRamps ? lanes::load<F> (fade) : fadeTarget;
            lanes::store (leftOut, xLeft + (yLeft - xLeft) * f);

            // With the inputOnly routing every lane passes its right input on, unfiltered.
            lanes::store (rightOut, routing == RightRouting::inputOnly ? xRight : xRight + (yRight - xRight) * f);
        }
    };

    template <typename Lanes>
    VORNA_LANES_INLINE static void runSteps (Lanes& l, int step, RightRouting routing) noexcept
    {
        auto& s = l.settings;
        auto& st = l.state;

        Run run { Biquad<F>::from (s.eq), Biquad<F>::from (s.detector),
                  lanes::load<F> (s.attack), lanes::load<F> (s.release),
                  lanes::load<F> (s.attackRest), lanes::load<F> (s.releaseRest), lanes::load<F> (s.fadeTarget),
                  lanes::load<F> (st.eqLeft[0]), lanes::load<F> (st.eqLeft[1]),
                  lanes::load<F> (st.eqRight[0]), lanes::load<F> (st.eqRight[1]),
                  lanes::load<F> (st.detectorLeft[0]), lanes::load<F> (st.detectorLeft[1]),
                  lanes::load<F> (st.detectorRight[0]), lanes::load<F> (st.detectorRight[1]),
                  lanes::load<F> (st.envelope), routing, l.withFadeRamps };

        auto& leftIn = l.leftRows[step & 1];
        auto& leftOut = l.leftRows[(step + 1) & 1];
        auto& rightIn = l.rightRows[step & 1];
        auto& rightOut = l.rightRows[(step + 1) & 1];

        for (int i = 0; i < Lanes::chunkSize; ++i)
        {
            const auto active = l.activeBitsAt[i];

            if (active == 0)
                break;

            // Outputs go one lane up: lane j's output is lane j + 1's input next chunk step.
            if ((active & l.allLaneBits) == l.allLaneBits)
                run.template step<false> (leftIn[i], rightIn[i], leftOut[i] + 1, rightOut[i] + 1,
                                          l.envelopeRows[i], l.fadeRows[i], M {});
            else
                run.template step<true> (leftIn[i], rightIn[i], leftOut[i] + 1, rightOut[i] + 1,
                                         l.envelopeRows[i], l.fadeRows[i], lanes::maskFromBits<F> (active));
        }

        lanes::store (st.eqLeft[0], run.eqLeft0);
        lanes::store (st.eqLeft[1], run.eqLeft1);
        lanes::store (st.eqRight[0], run.eqRight0);
        lanes::store (st.eqRight[1], run.eqRight1);
        lanes::store (st.detectorLeft[0], run.detectorLeft0);
        lanes::store (st.detectorLeft[1], run.detectorLeft1);
        lanes::store (st.detectorRight[0], run.detectorRight0);
        lanes::store (st.detectorRight[1], run.detectorRight1);
        lanes::store (st.envelope, run.envelope);
    }

    /** Each lane's dynamic gain over the chunk step's targets. */
    template <typename Lanes>
    VORNA_LANES_INLINE static void followTargets (Lanes& l) noexcept
    {
        const auto& s = l.settings;
        const auto attack = lanes::load<F> (s.attack), release = lanes::load<F> (s.release);
        const auto attackRest = lanes::load<F> (s.attackRest), releaseRest = lanes::load<F> (s.releaseRest);
        auto gain = lanes::load<F> (l.state.dynamicGain);

        for (int i = 0; i < Lanes::chunkSize && l.activeBitsAt[i] != 0; ++i)
        {
            const auto target = lanes::load<F> (l.targetRows[i]);
            const auto falling = target < gain;
            const auto next = lanes::select (falling, attack, release) * gain
                            + lanes::select (falling, attackRest, releaseRest) * target;

            if ((l.activeBitsAt[i] & l.allLaneBits) == l.allLaneBits)
                gain = next;
            else
                gain = lanes::select (lanes::maskFromBits<F> (l.activeBitsAt[i]), next, gain);
        }

        lanes::store (l.state.dynamicGain, gain);
    }
};

// The dynamic gains over the chunk step just run, from its envelopes: first each dynamic band's
// targets, in plain code since some need the logarithm, then the gains of all lanes together.
template <int width>
void SlotLanes<width>::updateDynamicGains() noexcept
{
    const auto& s = settings;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        if (((dynamicBits >> lane) & 1) == 0)
        {
            for (int i = 0; i < chunkSize; ++i)
                targetRows[i][lane] = 0.0f;

            continue;
        }

        for (int i = 0; i < chunkSize && ((activeBitsAt[i] >> lane) & 1) != 0; ++i)
        {
            const auto envelope = envelopeRows[i][lane];
            auto& target = targetRows[i][lane];

            if (! (envelope > 0.0f))
                target = s.floorTarget[lane];
            else if (envelope <= s.belowBound[lane])
                target = 0.0f;
            else if (envelope >= s.aboveBound[lane])
                target = s.range[lane];
            else
                target = dynamicTarget (envelope, s.threshold[lane], s.range[lane]);
        }
    }

    followTargets();
}

template <int width>
void SlotLanes<width>::processChunkStep (const Block& block, int step) noexcept
{
    startChunks (block, step);
    takeInput (block, step);
    runSteps (block, step);
    giveOutput (block, step);

    if (withDynamics)
        updateDynamicGains();
}

// The entry points of each width: everything they call on vectors is inlined into them, so it
// is compiled for their instruction set.
#define VORNA_SLOT_LANES_ENTRY_POINTS(width, target)                         \
    template <>                                                             \
    target void SlotLanes<width>::runSteps (const Block& block, int step) noexcept \
    {                                                                       \
        Kernel::runSteps (*this, step, block.routing);                      \
    }                                                                       \
                                                                            \
    template <>                                                             \
    target void SlotLanes<width>::followTargets() noexcept                  \
    {                                                                       \
        Kernel::followTargets (*this);                                      \
    }

VORNA_SLOT_LANES_ENTRY_POINTS (4, )

#if defined (__x86_64__) || defined (_M_X64)
VORNA_SLOT_LANES_ENTRY_POINTS (8, __attribute__ ((target ("avx"))))
VORNA_SLOT_LANES_ENTRY_POINTS (16, __attribute__ ((target ("avx512f"))))

template <> bool SlotLanes<4>::isSupported() noexcept { return true; }

template <> bool SlotLanes<8>::isSupported() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx");
}

template <> bool SlotLanes<16>::isSupported() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx512f");
}
#else
VORNA_SLOT_LANES_ENTRY_POINTS (8, )
VORNA_SLOT_LANES_ENTRY_POINTS (16, )

template <> bool SlotLanes<4>::isSupported() noexcept  { return true; }
template <> bool SlotLanes<8>::isSupported() noexcept  { return false; }
template <> bool SlotLanes<16>::isSupported() noexcept { return false; }
#endif

template <int width>
void SlotLanes<width>::process (float* left, const float* rightInput, float* rightOutput, RightRouting routing,
                                int numSamples, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    const auto numChunks = (numSamples + chunkSize - 1) / chunkSize;
    const Block block { left, rightInput, rightOutput, routing, numSamples, numChunks,
                        numSamples - (numChunks - 1) * chunkSize, sampleRate };

    for (int step = 0; step < numChunks + numLanes - 1; ++step)
        processChunkStep (block, step);
}

template class SlotLanes<4>;
template class SlotLanes<8>;
template class SlotLanes<16>;
