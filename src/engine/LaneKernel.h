#pragma once

#include "engine/LaneData.h"
#include "engine/LaneMath.h"

/** The vector work of one chunk step of a lane group: every lane does, sample for sample, the
    chain's arithmetic (EqualizerChain's class comment) on its own slot. Compiled once per
    instruction set (the LaneKernel*.cpp files), under the rules of LaneMath.h. */
namespace lanes
{
inline namespace VORNA_LANES_INSTRUCTION_SET
{

    /** One transposed direct form II biquad per lane, as juce::dsp::IIR::Filter runs it. */
    template <typename F>
    struct Biquad
    {
        F b0, b1, b2, a1, a2;

        template <std::size_t n>
        static Biquad from (const float (&c)[5][n]) noexcept
        {
            return { load<F> (c[0]), load<F> (c[1]), load<F> (c[2]), load<F> (c[3]), load<F> (c[4]) };
        }

        /** Returns the output; with `masked`, lanes outside `active` keep their state. */
        template <bool masked>
        F step (F x, F& s0, F& s1, MaskOf<F> active) const noexcept
        {
            const auto output = b0 * x + s0;
            const auto next0 = b1 * x - a1 * output + s1;
            const auto next1 = b2 * x - a2 * output;
            s0 = masked ? select (active, next0, s0) : next0;
            s1 = masked ? select (active, next1, s1) : next1;
            return output;
        }
    };

    template <int width>
    struct LaneKernel
    {
        using Data = LaneData<width>;
        using F = typename Vector<width>::Float;
        using M = MaskOf<F>;
        static constexpr int rows = Data::chunkSize;

        static void step (Data& d) noexcept
        {
            if (d.redesignBits != 0)
                designForDynamicGains (d);

            runSamples (d);
        }

        /** What BandSlot::updateBand does for the lanes in redesignBits: a new band design where
            the band's gain plus its dynamic gain changed, from the gain factors A = sqrt (10^(dB / 20))
            and sqrt (A) (the cookbook formulas, as gainDesign), normalised. */
        static void designForDynamicGains (Data& d) noexcept
        {
            auto& g = d.gainDesigns;
            const auto gainDb = load<F> (g.ownGainDb) + load<F> (d.state.dynamicGain);
            const auto designedGainDb = load<F> (g.designedGainDb);
            const auto changed = maskFromBits<F> (d.redesignBits) & ((M) gainDb != (M) designedGainDb);

            if (none (changed))
                return;

            store (g.designedGainDb, select (changed, gainDb, designedGainDb));
            const auto A = sqrt (gainFactor (gainDb));
            const GainShapeLanes<F> shape { load<F> (g.sinOmega), load<F> (g.cosOmega), load<F> (g.q), load<F> (g.alpha) };
            auto design = gainDesign (GainShapeKind::bell, A, A, shape);

            if (((~g.bellBits) & d.redesignBits) != 0)
            {
                const auto rootA = sqrt (A);
                const auto low = gainDesign (GainShapeKind::lowShelf, A, rootA, shape);
                const auto high = gainDesign (GainShapeKind::highShelf, A, rootA, shape);
                const auto bell = maskFromBits<F> (g.bellBits), lowShelf = maskFromBits<F> (g.lowShelfBits);

                for (int i = 0; i < 6; ++i)
                    design.c[i] = select (bell, design.c[i], select (lowShelf, low.c[i], high.c[i]));
            }

            const auto normalised = normalise (design);
            auto& eq = d.settings.eq;

            for (int i = 0; i < 5; ++i)
                store (eq[i], select (changed, normalised.c[i], load<F> (eq[i])));
        }

        /** The filters, detectors, envelopes, dynamic gains and fades of all lanes over the chunk
            step, sample by sample. */
        static void runSamples (Data& d) noexcept
        {
            const auto& s = d.settings;
            auto& st = d.state;
            const auto eq = Biquad<F>::from (s.eq), detector = Biquad<F>::from (s.detector);
            const auto attack = load<F> (s.attack), release = load<F> (s.release);
            const auto attackRest = load<F> (s.attackRest), releaseRest = load<F> (s.releaseRest);
            const auto threshold = load<F> (s.threshold), range = load<F> (s.range);
            const auto fadeTarget = load<F> (s.fadeTarget);
            const auto dynamic = maskFromBits<F> (d.dynamicBits);
            const auto half = splat<F> (0.5f), one = splat<F> (1.0f), zero = splat<F> (0.0f);
            const auto floorDb = splat<F> (-72.0f), twenty = splat<F> (20.0f), eighteen = splat<F> (18.0f);

            auto eqLeft0 = load<F> (st.eqLeft[0]), eqLeft1 = load<F> (st.eqLeft[1]);
            auto eqRight0 = load<F> (st.eqRight[0]), eqRight1 = load<F> (st.eqRight[1]);
            auto detectorLeft0 = load<F> (st.detectorLeft[0]), detectorLeft1 = load<F> (st.detectorLeft[1]);
            auto detectorRight0 = load<F> (st.detectorRight[0]), detectorRight1 = load<F> (st.detectorRight[1]);
            auto envelope = load<F> (st.envelope), gain = load<F> (st.dynamicGain);

            const auto& leftIn = d.leftRows[d.inputRows];
            const auto& rightIn = d.rightRows[d.inputRows];
            auto& leftOut = d.leftRows[1 - d.inputRows];
            auto& rightOut = d.rightRows[1 - d.inputRows];

            const auto routing = d.routing;
            const auto withDynamics = d.withDynamics, withFadeRamps = d.withFadeRamps;
            const auto allLaneBits = d.allLaneBits, sinkBits = d.sinkBits, passBits = d.passBits;
            const auto sinkSource = (std::size_t) d.sinkSource;
            const auto numLanes = (std::size_t) d.numLanes;
            const auto sinks = maskFromBits<F> (sinkBits), passing = maskFromBits<F> (passBits);
            int activeBitsAt[(std::size_t) rows];

            for (int i = 0; i < rows; ++i)
                activeBitsAt[i] = d.activeBitsAt[i];

            for (int i = 0; i < rows && activeBitsAt[i] != 0; ++i)
            {
                // Lane j's input is lane j - 1's output; the sinks all take the last working lane's.
                auto xLeft = load<F> (leftIn[i]);
                auto xRight = routing == RightRouting::sameAsLeft ? xLeft : load<F> (rightIn[i]);

                if (sinkBits != 0)
                {
                    xLeft = select (sinks, splat<F> (leftIn[i][sinkSource]), xLeft);
                    xRight = routing == RightRouting::sameAsLeft ? xLeft : select (sinks, splat<F> (rightIn[i][sinkSource]), xRight);
                }

                // Lanes that do not work at this sample (in a group's first and last steps of a
                // block) keep their state.
                const auto allActive = activeBitsAt[i] == allLaneBits;
                const auto active = allActive ? M {} : maskFromBits<F> (activeBitsAt[i]);
                const auto keepInactive = [allActive, active] (F next, F old) noexcept { return allActive ? next : select (active, next, old); };
                F zLeft, zRight, yLeft, yRight;

                if (allActive)
                {
                    zLeft = detector.template step<false> (xLeft, detectorLeft0, detectorLeft1, active);
                    zRight = detector.template step<false> (xRight, detectorRight0, detectorRight1, active);
                    yLeft = eq.template step<false> (xLeft, eqLeft0, eqLeft1, active);
                    yRight = eq.template step<false> (xRight, eqRight0, eqRight1, active);
                }
                else
                {
                    zLeft = detector.template step<true> (xLeft, detectorLeft0, detectorLeft1, active);
                    zRight = detector.template step<true> (xRight, detectorRight0, detectorRight1, active);
                    yLeft = eq.template step<true> (xLeft, eqLeft0, eqLeft1, active);
                    yRight = eq.template step<true> (xRight, eqRight0, eqRight1, active);
                }

                // The envelope follows the level with the attack coefficient while below it.
                const auto level = (abs (zLeft) + abs (zRight)) * half;
                // (Both candidates are worked out before the comparison picks one: the next sample
                // then waits on fewer steps.)
                const auto attacked = attack * envelope + attackRest * level;
                const auto released = release * envelope + releaseRest * level;
                envelope = keepInactive (select (envelope < level, attacked, released), envelope);

                // A dynamic band's target: range * min (1, (envelopeDb - threshold) / 18) above the
                // threshold, envelopeDb = 20 log10 (envelope) at least -72 (the logarithm of an
                // envelope that is not above zero is -infinity); a static band's is 0. The gain
                // follows it with the attack coefficient while the target is below it.
                if (withDynamics)
                    store (d.envelopes + (std::size_t) i * numLanes, envelope);

                // Outputs go one lane up: lane j's output is lane j + 1's input at the next step.
                // A lane that is off passes its input on as it is.
                const auto fade = withFadeRamps ? load<F> (d.fadeRows[i]) : fadeTarget;
                auto outLeft = xLeft + (yLeft - xLeft) * fade;

                // With the inputOnly routing every lane passes its right input on, unfiltered.
                auto outRight = routing == RightRouting::inputOnly ? xRight : xRight + (yRight - xRight) * fade;

                if (passBits != 0)
                {
                    outLeft = select (passing, xLeft, outLeft);
                    outRight = select (passing, xRight, outRight);
                }

                store (leftOut[i] + 1, outLeft);
                store (rightOut[i] + 1, outRight);
            }

            store (st.eqLeft[0], eqLeft0);
            store (st.eqLeft[1], eqLeft1);
            store (st.eqRight[0], eqRight0);
            store (st.eqRight[1], eqRight1);
            store (st.detectorLeft[0], detectorLeft0);
            store (st.detectorLeft[1], detectorLeft1);
            store (st.detectorRight[0], detectorRight0);
            store (st.detectorRight[1], detectorRight1);
            store (st.envelope, envelope);

            if (! withDynamics)
                return;

            // Each sample's envelopes were stored numLanes after the last's, each store running past
            // its lanes into the next one's (which overwrites the excess): the logarithms are taken
            // of just the lanes that hold a slot.
            for (std::size_t i = 0; i < (std::size_t) rows * numLanes; i += (std::size_t) width)
                store (d.envelopes + i, log10 (load<F> (d.envelopes + i)));

            for (int i = 0; i < rows && activeBitsAt[i] != 0; ++i)
            {
                const auto allActive = activeBitsAt[i] == allLaneBits;
                const auto active = allActive ? M {} : maskFromBits<F> (activeBitsAt[i]);
                const auto over = atLeast (twenty * load<F> (d.envelopes + (std::size_t) i * numLanes), floorDb) - threshold;
                const auto target = keep (dynamic, select (over > zero, range * atMost (over / eighteen, one), zero));
                const auto attacked = attack * gain + attackRest * target;
                const auto released = release * gain + releaseRest * target;
                const auto next = select (target < gain, attacked, released);
                gain = allActive ? next : select (active, next, gain);
            }

            store (st.dynamicGain, gain);
        }
    };
}
}
