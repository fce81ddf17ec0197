/*
 * Runs up to `width` band slots side by side as vector lanes over a stereo block, as a pipeline.
 * The block is cut into chunks of chunkSize samples, and at chunk step `step` lane j works on
 * chunk step - j. Each lane writes its output one column up in the other of two alternating row
 * buffers, so it becomes the next lane's input at the next step. process drives processChunkStep,
 * which for each step: sets per-sample active bits and per-lane settings, feeds lane 0, runs the
 * filters, envelopes and fades, hands back the last lane's finished chunk, and follows the dynamic
 * gains. beginBlock must run before each block's process, after setSlots has bound the slots.
 */
#include "engine/SlotLanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/VectorLanes.h"

#if defined (__clang__)
 #pragma clang diagnostic ignored "-Wpsabi" // see VectorLanes.h
#endif

// Forcing inlining puts all vector code inside the entry points below, so it is compiled with
// their target instruction set.
#define VORNA_LANES_INLINE inline __attribute__ ((always_inline))

namespace
{
    // memcpy reads the float's bits without breaking aliasing rules; the bit patterns let callers
    // compare floats exactly, so that -0 and +0 count as different.
    std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // True only for +0.0f: -0.0f, denormals and NaN all count as non-zero here.
    bool isPositiveZero (float value) noexcept
    {
        return bitsOf (value) == 0;
    }

    /** One transposed direct form II biquad step per lane, in juce::dsp::IIR::Filter's order. */
    template <typename F>
    struct Biquad
    {
        // The five normalised coefficients, each holding one value per lane, in the order b0, b1,
        // b2, a1, a2 that designForGains writes.
        F c0, c1, c2, c3, c4;

        template <size_t numLanes>
        VORNA_LANES_INLINE static Biquad from (const float (&c)[5][numLanes]) noexcept
        {
            // Each row c[i] holds coefficient i for every lane, so one load gives that coefficient
            // across all lanes.
            return { lanes::load<F> (c[0]), lanes::load<F> (c[1]), lanes::load<F> (c[2]),
                     lanes::load<F> (c[3]), lanes::load<F> (c[4]) };
        }

        /** Returns the output; with `masked`, lanes outside `active` keep their state. */
        template <bool masked>
        VORNA_LANES_INLINE F step (F x, F& s0, F& s1, lanes::MaskOf<F> active) const noexcept
        {
            // y = b0·x + s0, s0' = b1·x − a1·y + s1, s1' = b2·x − a2·y. With `masked`, an inactive
            // lane still computes an output but keeps its state. That output only feeds lane j + 1
            // at the next step, which works on the same chunk that does not exist and is therefore
            // inactive too.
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

// Only the last chunk may be short. With 32-sample chunks, 100 samples give 4 chunks, and the last
// one is 100 − 3·32 = 4 samples long.
template <int width>
int SlotLanes<width>::chunkLength (const Block& block, int chunk) const noexcept
{
    return chunk == block.numChunks - 1 ? block.lastChunkLength : chunkSize;
}

template <int width>
void SlotLanes<width>::setSlots (BandSlot* firstSlot, int numSlotsInLanes) noexcept
{
    // Precondition: numSlotsInLanes is at most `width`, and the slots lie one after another from
    // firstSlot. allLaneBits gets one bit per used lane; for example, 3 lanes give 0b111.
    numLanes = numSlotsInLanes;
    allLaneBits = (1 << numLanes) - 1;

    for (int lane = 0; lane < width; ++lane)
        slots[lane] = lane < numLanes ? firstSlot + lane : nullptr;

    // The next beginBlock writes every part of every lane's settings, because the new slots'
    // values are not in the settings rows yet.
    settingsUnwritten = true;
}

template <int width>
void SlotLanes<width>::clearState() noexcept
{
    // Zeroes the filter and detector states, the envelopes and the dynamic gains of all lanes.
    state = {};
}

template <int width>
void SlotLanes<width>::writeSettings (int lane, const ChunkSettings& chunk, int parts) noexcept
{
    // Only the parts flagged in `parts` are copied into this lane's column. The complements 1 −
    // coefficient are stored so that the kernels blend without a subtraction; for example, attack
    // 0.9 gives attackRest 0.1.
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
    }
}

template <int width>
void SlotLanes<width>::beginBlock (double sampleRate) noexcept
{
    perChunkBits = 0;
    dynamicBits = 0;
    gainOnlyBits = 0;
    withFadeRamps = false;

    // A static band whose dynamic gain is +0 keeps it at +0: its update only adds +0 products.
    withDynamics = false;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        auto& slot = *slots[lane];

        if (slot.isDynamic())
            dynamicBits |= 1 << lane;

        if (slot.designFollowsDynamicGainAlone())
            gainOnlyBits |= 1 << lane;

        withDynamics = withDynamics || slot.isDynamic() || ! isPositiveZero (state.dynamicGain[lane]);
        withFadeRamps = withFadeRamps || slot.activeFade.isSmoothing();
        // fadeTarget is the fade value the kernel uses when no lane's fade is ramping.
        settings.fadeTarget[lane] = slot.activeFade.getTargetValue();

        // Slots that change within the block get their settings chunk by chunk in startChunks.
        // Here they are only written in full when the settings are stale.
        if (slot.changesWithinBlock())
        {
            perChunkBits |= 1 << lane;

            if (settingsUnwritten)
                writeSettings (lane, slot.chunkSettings(), ChunkSettings::allParts);
        }
        else
        {
            // A slot that is steady over the block begins one chunk for the whole block; only the
            // parts beginChunk reports as changed are rewritten, unless everything is stale.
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

    // Fast path: every lane is active on every sample, and no settings or fade values need writing
    // this step.
    if (allWhole && perChunkBits == 0 && ! withFadeRamps)
    {
        std::fill (activeBitsAt, activeBitsAt + chunkSize, allLaneBits);
        return;
    }

    std::fill (activeBitsAt, activeBitsAt + chunkSize, 0);
    auto lanesToRedesign = 0;

    for (int lane = 0; lane < numLanes; ++lane)
    {
        const auto chunk = step - lane;

        if (chunk < 0 || chunk >= block.numChunks)
            continue;

        // A lane's bits are set for its chunk's first `length` samples. The active bits of a
        // sample therefore shrink as the sample index grows, which runSteps and followTargets rely
        // on when they stop at the first sample with no active lane.
        const auto length = chunkLength (block, chunk);

        for (int s = 0; s < length; ++s)
            activeBitsAt[s] |= 1 << lane;

        auto& slot = *slots[lane];
        const auto gainOnly = ((gainOnlyBits >> lane) & 1) != 0;

        // A design that follows the dynamic gain alone is redone here from the second chunk on.
        if (gainOnly && chunk > 0)
        {
            lanesToRedesign |= 1 << lane;
        }
        else if (((perChunkBits >> lane) & 1) != 0)
        {
            writeSettings (lane, slot.chunkSettings(), slot.beginChunk (length, state.dynamicGain[lane], block.sampleRate));

            if (gainOnly)
                takeGainOnlyDesign (lane);
        }

        // Only when some fade ramps does each active lane advance its fade once per sample of its
        // chunk into fadeRows; otherwise fadeTarget is used.
        if (withFadeRamps)
            for (int s = 0; s < length; ++s)
                fadeRows[s][lane] = slot.activeFade.getNextValue();
    }

    if (lanesToRedesign != 0)
        redesignForDynamicGains (lanesToRedesign);
}

template <int width>
void SlotLanes<width>::takeGainOnlyDesign (int lane) noexcept
{
    // designedGain is the gain the slot has just designed for, so redesignForDynamicGains skips
    // this lane until its dynamic gain changes. The type bits keep at most one of bell, low shelf
    // and high shelf set for the lane.
    const auto design = slots[lane]->handOverGainOnlyDesign();
    auto& d = gainOnlyDesigns;
    d.gainDb[lane] = design.gainDb;
    d.designedGain[lane] = design.gainDb + state.dynamicGain[lane]; // as BandSlot::updateBand
    d.alpha[lane] = design.shape.alpha;
    d.c2[lane] = design.shape.c2;
    d.sinOmega[lane] = design.shape.sinOmega;
    d.cosOmega[lane] = design.shape.cosOmega;
    d.q[lane] = design.shape.q;

    const auto bit = 1 << lane;
    const auto typeBits = [&] (int bits, BandType type) { return design.shape.type == type ? bits | bit : bits & ~bit; };
    d.bellBits = typeBits (d.bellBits, BandType::Bell);
    d.lowShelfBits = typeBits (d.lowShelfBits, BandType::LowShelf);
    d.highShelfBits = typeBits (d.highShelfBits, BandType::HighShelf);
}

// What BandSlot::updateBand and BandDesigner::updateBand do for these lanes: a new design where
// the gain's bits changed, from decibelsToGain's gain factor, A and sqrt (A) here, and the rest on
// all lanes at once.
template <int width>
void SlotLanes<width>::redesignForDynamicGains (int lanesToRedesign) noexcept
{
    auto& d = gainOnlyDesigns;
    auto changedLanes = 0;

    // Visits the set bits lowest first: ctz gives the lane, and remaining &= remaining − 1 clears
    // that bit.
    for (auto remaining = lanesToRedesign; remaining != 0; remaining &= remaining - 1)
    {
        const auto lane = __builtin_ctz ((unsigned) remaining);
        const auto gain = d.gainDb[lane] + state.dynamicGain[lane];

        // The exact bit comparison redesigns on any change, however small, and skips a gain that
        // is identical.
        if (bitsOf (gain) == bitsOf (d.designedGain[lane]))
            continue;

        d.designedGain[lane] = gain;
        // A = sqrt(decibelsToGain(gain)); for example, +6 dB gives about 1.995, so A ≈ 1.413 and
        // rootA ≈ 1.189.
        d.A[lane] = juce::jmax (0.0f, std::sqrt (juce::Decibels::decibelsToGain (gain)));
        d.rootA[lane] = std::sqrt (d.A[lane]);
        changedLanes |= 1 << lane;
    }

    if (changedLanes != 0)
        designForGains (changedLanes);
}

template <int width>
void SlotLanes<width>::takeInput (const Block& block, int step) noexcept
{
    // From step numChunks on only the pipeline drains: there is no new chunk for lane 0.
    if (step >= block.numChunks)
        return;

    // Column 0 of the row at step & 1 is lane 0's input for this step.
    auto& leftRow = leftRows[step & 1];
    auto& rightRow = rightRows[step & 1];
    const auto start = step * chunkSize;
    const auto length = chunkLength (block, step);

    for (int s = 0; s < length; ++s)
        leftRow[s][0] = block.left[start + s];

    // With sameAsLeft the kernel reuses the left input for the right, so the right row is not
    // filled.
    if (block.routing != RightRouting::sameAsLeft)
        for (int s = 0; s < length; ++s)
            rightRow[s][0] = block.rightInput[start + s];
}

template <int width>
void SlotLanes<width>::giveOutput (const Block& block, int step) noexcept
{
    // The last lane finishes chunk step − (numLanes − 1), and its output lies at column numLanes
    // of the row written this step. Writing into `left` in place is fine because that chunk's
    // input was copied out numLanes − 1 steps earlier.
    const auto chunk = step - (numLanes - 1);

    if (chunk < 0 || chunk >= block.numChunks)
        return;

    const auto& leftRow = leftRows[(step + 1) & 1];
    const auto& rightRow = rightRows[(step + 1) & 1];
    const auto start = chunk * chunkSize;
    const auto length = chunkLength (block, chunk);

    for (int s = 0; s < length; ++s)
        block.left[start + s] = leftRow[s][numLanes];

    // With inputOnly every lane passes the right input on unfiltered, so the right output is not
    // written.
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
        // Settings and states are loaded into vectors once per chunk step, updated sample by
        // sample, and stored back after the loop.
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
            // The detector and the equalizer filter both channels. The envelope rises toward the
            // mean of the two detector magnitudes with the attack coefficient and falls with the
            // release coefficient. For example, attack 0.9, envelope 0 and level 1 give 0.1.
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

            // Output = x + (y − x)·f: f = 0 passes the input through dry, f = 1 gives the filtered
            // signal, and values in between crossfade.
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

            // The active bits only shrink along the chunk, so no later sample has an active lane
            // either.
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

        // The states carry over to the lanes' next chunks at the next chunk step.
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

    /** The gain-only designs of the changed lanes, normalised as juce::dsp::IIR::Coefficients
        does (a zero a0 gives zero coefficients), into their equalizer settings. */
    template <typename Lanes>
    VORNA_LANES_INLINE static void designForGains (Lanes& l, int changedLanes) noexcept
    {
        const auto& d = l.gainOnlyDesigns;
        const auto A = lanes::load<F> (d.A);
        // The bell design is computed for all lanes. Shelf designs are only computed when a
        // changed lane is a shelf; the selection then takes bell where the bell bit is set, else
        // low shelf where its bit is set, else high shelf.
        auto design = GainDesign<F>::bell (A, lanes::load<F> (d.alpha), lanes::load<F> (d.c2));

        if (((d.lowShelfBits | d.highShelfBits) & changedLanes) != 0)
        {
            const auto rootA = lanes::load<F> (d.rootA), sinOmega = lanes::load<F> (d.sinOmega);
            const auto cosOmega = lanes::load<F> (d.cosOmega), q = lanes::load<F> (d.q);
            const auto low = GainDesign<F>::lowShelf (A, rootA, sinOmega, cosOmega, q);
            const auto high = GainDesign<F>::highShelf (A, rootA, sinOmega, cosOmega, q);
            const auto bell = lanes::maskFromBits<F> (d.bellBits), lowShelf = lanes::maskFromBits<F> (d.lowShelfBits);
            const auto pick = [&] (F bellValue, F lowValue, F highValue)
            {
                return lanes::select (bell, bellValue, lanes::select (lowShelf, lowValue, highValue));
            };

            design = { pick (design.b0, low.b0, high.b0), pick (design.b1, low.b1, high.b1), pick (design.b2, low.b2, high.b2),
                       pick (design.a0, low.a0, high.a0), pick (design.a1, low.a1, high.a1), pick (design.a2, low.a2, high.a2) };
        }

        const auto zero = lanes::splat<F> (0.0f);
        // A zero a0 gives a zero inverse, so that lane's coefficients all become 0 instead of
        // infinities.
        const auto a0Inverse = lanes::select (design.a0 != zero, lanes::splat<F> (1.0f) / design.a0, zero);
        const auto changed = lanes::maskFromBits<F> (changedLanes);
        auto& eq = l.settings.eq;
        const F normalised[5] = { design.b0 * a0Inverse, design.b1 * a0Inverse, design.b2 * a0Inverse,
                                  design.a1 * a0Inverse, design.a2 * a0Inverse };

        // Only changed lanes take the new coefficients; the others keep the ones already in the
        // settings.
        for (size_t i = 0; i < 5; ++i)
            lanes::store (eq[i], lanes::select (changed, normalised[i], lanes::load<F> (eq[i])));
    }

    /** dynamicTarget (BandSlot.h) lane by lane, from the envelopes' logarithms (-infinity for an
        envelope that is not above zero, which gives the -72 dB floor). Static bands aim at 0. */
    template <typename Lanes>
    VORNA_LANES_INLINE static F dynamicTargets (const Lanes& l, int row, M dynamic) noexcept
    {
        const auto& s = l.settings;
        // Example: envelope at −11 dB with threshold −20 dB gives over = 9 and share = 0.5. A
        // range of −6 dB then aims at −3 dB; at 18 dB or more over, the target is the full range.
        const auto db = lanes::splat<F> (20.0f) * lanes::load<F> (l.logRows[row]);
        const auto floor = lanes::splat<F> (-72.0f);
        const auto envelopeDb = lanes::select (db < floor, floor, db);
        const auto over = envelopeDb - lanes::load<F> (s.threshold);
        const auto share = over / lanes::splat<F> (18.0f);
        const auto one = lanes::splat<F> (1.0f);
        const auto zero = lanes::splat<F> (0.0f);
        const auto target = lanes::select (over > zero, lanes::load<F> (s.range) * lanes::select (share < one, share, one), zero);
        // ANDing with the dynamic mask gives all-zero bits, that is +0, for static lanes.
        return (F) ((M) target & dynamic);
    }

    /** Each lane's dynamic gain over the chunk step's targets. */
    template <typename Lanes>
    VORNA_LANES_INLINE static void followTargets (Lanes& l) noexcept
    {
        const auto& s = l.settings;
        const auto attack = lanes::load<F> (s.attack), release = lanes::load<F> (s.release);
        const auto attackRest = lanes::load<F> (s.attackRest), releaseRest = lanes::load<F> (s.releaseRest);
        const auto dynamic = lanes::maskFromBits<F> (l.dynamicBits);
        // A target below the gain uses the attack coefficient, one above it the release
        // coefficient: next = coefficient·gain + (1 − coefficient)·target, once per active sample.
        // Lanes inactive at a sample keep their gain.
        auto gain = lanes::load<F> (l.state.dynamicGain);

        for (int i = 0; i < Lanes::chunkSize && l.activeBitsAt[i] != 0; ++i)
        {
            const auto target = dynamicTargets (l, i, dynamic);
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

// The dynamic gains over the chunk step just run, from its envelopes: the logarithms first, then
// the targets and gains of all lanes together.
template <int width>
void SlotLanes<width>::updateDynamicGains() noexcept
{
    // The order matters: takeEnvelopeLogarithms fills logRows, which followTargets reads.
    takeEnvelopeLogarithms();
    followTargets();
}

// The logarithms of the envelopes (-infinity where not above zero): with a replica of the
// library's logarithm, every envelope's, the rows packed numLanes apart so that no batch is spent
// on lanes without a slot (their logarithms are left undefined: no dynamic band reads them). With
// the library itself, only those of dynamic bands that the levels leave undecided: an envelope at
// or below the lower level stands in as -infinity (its target becomes 0, as at the floor) and one
// at or above the upper level as +infinity (its target becomes the range).
template <int width>
void SlotLanes<width>::takeEnvelopeLogarithms() noexcept
{
    if (log10Engine != log10Lanes::Engine::library)
    {
        constexpr auto batch = log10Lanes::batchSize;
        static_assert (chunkSize * width % batch == 0, "whole batches");

        // Each row's copy runs past its slots; the next row's overwrites the excess.
        for (size_t i = 0; i < (size_t) chunkSize; ++i)
            std::memcpy (packedEnvelopes + i * (size_t) numLanes, envelopeRows[i], sizeof (envelopeRows[i]));

        // The count is rounded up to whole batches; for example, 96 values with a batch of 8 stay
        // 96, and 97 become 104.
        log10Lanes::compute (log10Engine, packedEnvelopes, packedLogs, (chunkSize * numLanes + batch - 1) / batch * batch);

        for (size_t i = 0; i < (size_t) chunkSize; ++i)
            std::memcpy (logRows[i], packedLogs + i * (size_t) numLanes, sizeof (logRows[i]));

        return;
    }

    const auto& s = settings;
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    for (int lane = 0; lane < numLanes; ++lane)
    {
        // Only dynamic lanes, and only their active samples, get a logarithm on this path.
        if (((dynamicBits >> lane) & 1) == 0)
            continue;

        for (int i = 0; i < chunkSize && ((activeBitsAt[i] >> lane) & 1) != 0; ++i)
        {
            const auto envelope = envelopeRows[i][lane];
            // A zero, negative or NaN envelope fails envelope > 0 and gives −infinity, as at or
            // below the lower level. At or above the upper level gives +infinity, and the
            // logarithm is taken only between the two levels.
            logRows[i][lane] = ! (envelope > 0.0f) || envelope <= s.belowBound[lane] ? -infinity
                             : envelope >= s.aboveBound[lane] ? infinity
                             : std::log10 (envelope);
        }
    }
}

template <int width>
void SlotLanes<width>::processChunkStep (const Block& block, int step) noexcept
{
    // startChunks sets the active bits and settings that the kernel and the lane-0 input of this
    // step depend on. The dynamic gains follow after the run, from its envelopes, and feed the
    // next step's designs.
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
    }                                                                       \
                                                                            \
    template <>                                                             \
    target void SlotLanes<width>::designForGains (int changedLanes) noexcept \
    {                                                                       \
        Kernel::designForGains (*this, changedLanes);                       \
    }

// Width 4 has no target attribute, so it runs on the baseline instruction set.
VORNA_SLOT_LANES_ENTRY_POINTS (4, )

#if defined (__x86_64__) || defined (_M_X64)
VORNA_SLOT_LANES_ENTRY_POINTS (8, __attribute__ ((target ("avx"))))
VORNA_SLOT_LANES_ENTRY_POINTS (16, __attribute__ ((target ("avx512f"))))

template <> bool SlotLanes<4>::isSupported() noexcept { return true; }

// Checks at run time, after initialising the compiler's CPU feature data, whether the AVX entry
// points may be called.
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
// Off x86-64 the wider widths are compiled without a target but reported unsupported, so a caller
// that chooses by isSupported only uses width 4.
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

    // numSamples = 100 with 32-sample chunks gives numChunks = 4 and a last chunk length of 4.
    const auto numChunks = (numSamples + chunkSize - 1) / chunkSize;
    const Block block { left, rightInput, rightOutput, routing, numSamples, numChunks,
                        numSamples - (numChunks - 1) * chunkSize, sampleRate };

    // numLanes − 1 extra steps drain the pipeline so the last chunk passes through every lane; for
    // example, 4 chunks and 3 lanes take 6 steps.
    for (int step = 0; step < numChunks + numLanes - 1; ++step)
        processChunkStep (block, step);
}

// The template is defined in this file, so these explicit instantiations are what other files link
// against.
template class SlotLanes<4>;
template class SlotLanes<8>;
template class SlotLanes<16>;
