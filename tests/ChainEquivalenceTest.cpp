// The optimised EqualizerChain and OutputAnalyser against the plain first versions kept in
// ReferenceChain.h: long runs of random band settings, host parameters, blocks, resets, sample
// rates and channel layouts must give the reference's output within what a listener or a null
// test could tell (per run, the difference at least 100 dB below the reference's RMS and no sample
// off by more than -80 dB of its peak), its published dynamic gains within 1e-3 dB and its
// spectrum within 0.002 dB (the two FFTs round differently). Every lane width this processor runs
// must give the bits of the portable path (width 1, slot after slot).
//
// The reference takes its levels in dB with the project's logarithm, as the chain does. With the
// library's, the random runs cannot hold these bounds, whatever the chain does: where the float
// design of a band is badly conditioned (a band far below the sample rate with a high Q and a
// large gain, such as a low shelf at 240 Hz with Q 10 and +19 dB at 96 kHz), a gain that differs
// in its last bit now and then (because one logarithm in 14 rounds the other way) moves the
// reference's own output by as much as -64 dB. For set-ups a user plays, the chain stays within
// the bounds of the reference with the library's logarithm too (TenDynamicBells).

#include <gtest/gtest.h>

#include <cfloat>
#include <iostream>
#include <limits>
#include <random>

#include "ReferenceChain.h"
#include "TestSupport.h"
#include "engine/FloatBits.h"

namespace
{
    constexpr double minimumDifferenceBelowRmsDb = 100.0;
    constexpr double minimumWorstSampleBelowPeakDb = 80.0;
    constexpr float dynamicGainToleranceDb = 1.0e-3f;
    constexpr float spectrumToleranceDb = 0.002f;

    /** Equal bits; two NaNs count as equal whatever their payloads, which no arithmetic promises. */
    bool sameValue (float a, float b)
    {
        return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
    }

    /** How far a run of the optimised chain lies from the reference. */
    struct Deviation
    {
        double referenceSquares = 0.0, differenceSquares = 0.0;
        double referencePeak = 0.0, worstSample = 0.0;
        float worstDynamicGainDb = 0.0f, worstSpectrumDb = 0.0f;

        void addSample (float reference, float value)
        {
            const auto difference = (double) value - (double) reference;
            referenceSquares += (double) reference * reference;
            differenceSquares += difference * difference;
            referencePeak = std::max (referencePeak, (double) std::abs (reference));
            worstSample = std::max (worstSample, std::abs (difference));
        }

        static double belowDb (double level, double difference)
        {
            return difference == 0.0 ? std::numeric_limits<double>::infinity() : 20.0 * std::log10 (level / difference);
        }

        double differenceBelowRmsDb() const { return belowDb (std::sqrt (referenceSquares), std::sqrt (differenceSquares)); }
        double worstSampleBelowPeakDb() const { return belowDb (referencePeak, worstSample); }
    };

    /** The reference chain and one optimised chain for each lane width this processor runs, the
        portable one (width 1) first, each with its own live state and analyser, fed the same. */
    struct Chains
    {
        struct Optimised
        {
            Optimised (ChainParameterSources parameterSources, int width) : chain (live, parameterSources, analyser, width) {}

            LiveBandState live;
            OutputAnalyser analyser;
            EqualizerChain chain;
        };

        explicit Chains (reference::Log10 referenceLogarithm = reference::projectLog10)
            : referenceAnalyser (referenceLogarithm), referenceChain (referenceLive, sources, referenceAnalyser, referenceLogarithm)
        {
            for (auto width : { 1, 4, 8, 16 })
                if (canRunLaneWidth (width))
                    optimised.push_back (std::make_unique<Optimised> (sources, width));
        }

        std::atomic<float> mix { 100.0f }, output { 0.0f }, power { 1.0f };
        ChainParameterSources sources { &mix, &output, &power };

        LiveBandState referenceLive;
        reference::OutputAnalyser referenceAnalyser;
        reference::EqualizerChain referenceChain;
        std::vector<std::unique_ptr<Optimised>> optimised;
        Deviation deviation;

        void prepare (double rate, int maxBlock, bool thenReset)
        {
            referenceChain.prepare (rate, maxBlock);
            referenceAnalyser.prepare (rate);

            for (auto& o : optimised)
            {
                o->chain.prepare (rate, maxBlock);
                o->analyser.prepare (rate);
            }

            if (thenReset)
                reset();
        }

        void reset()
        {
            referenceChain.reset();

            for (auto& o : optimised)
                o->chain.reset();
        }

        void publish (int slot, const BandParameters& band)
        {
            referenceLive.publish (slot, band);

            for (auto& o : optimised)
                o->live.publish (slot, band);
        }

        /** Runs the block through every chain and compares; the block ends up as the reference's. */
        void process (juce::AudioBuffer<float>& block, int inputs, int outputs, int blockIndex)
        {
            const auto input = block;
            referenceChain.process (block, inputs, outputs);

            juce::AudioBuffer<float> portable;

            for (auto& o : optimised)
            {
                auto audio = input;
                o->chain.process (audio, inputs, outputs);

                if (o == optimised.front())
                {
                    compareWithReference (block, audio, *o, blockIndex);
                    portable = audio;
                }
                else
                {
                    compareBits (portable, audio, *o, *optimised.front(), blockIndex);
                }
            }
        }

        void compareWithReference (const juce::AudioBuffer<float>& expected, const juce::AudioBuffer<float>& audio,
                                   const Optimised& o, int blockIndex)
        {
            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            {
                for (int i = 0; i < audio.getNumSamples(); ++i)
                {
                    const auto reference = expected.getSample (channel, i), value = audio.getSample (channel, i);

                    if (std::isfinite (reference))
                        deviation.addSample (reference, value);
                    else
                        ASSERT_FALSE (std::isfinite (value)) << "block " << blockIndex << ", channel " << channel << ", sample " << i;
                }
            }

            for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
            {
                const auto reference = referenceLive.dynamicGainDb[(size_t) slot].load();
                const auto value = o.live.dynamicGainDb[(size_t) slot].load();
                const auto difference = std::abs (value - reference);
                ASSERT_TRUE (difference <= dynamicGainToleranceDb || (std::isnan (value) && std::isnan (reference)))
                    << "dynamic gain of slot " << slot << " after block " << blockIndex << ": " << value << " vs " << reference;
                deviation.worstDynamicGainDb = std::max (deviation.worstDynamicGainDb, difference);
            }

            for (int point = 0; point < OutputAnalyser::numPoints; ++point)
            {
                const auto reference = referenceAnalyser.spectrumDb[(size_t) point].load();
                const auto value = o.analyser.spectrumDb[(size_t) point].load();
                const auto difference = std::abs (value - reference);
                ASSERT_LE (difference, spectrumToleranceDb)
                    << "spectrum point " << point << " after block " << blockIndex << ": " << value << " vs " << reference;
                deviation.worstSpectrumDb = std::max (deviation.worstSpectrumDb, difference);
            }
        }

        static void compareBits (const juce::AudioBuffer<float>& portable, const juce::AudioBuffer<float>& audio,
                                 const Optimised& o, const Optimised& portableChain, int blockIndex)
        {
            const auto width = o.chain.getLaneWidth();

            for (int channel = 0; channel < audio.getNumChannels(); ++channel)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_TRUE (sameValue (audio.getSample (channel, i), portable.getSample (channel, i)))
                        << width << " lanes, block " << blockIndex << ", channel " << channel << ", sample " << i;

            for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
                ASSERT_TRUE (sameValue (o.live.dynamicGainDb[(size_t) slot].load(), portableChain.live.dynamicGainDb[(size_t) slot].load()))
                    << width << " lanes, dynamic gain of slot " << slot << " after block " << blockIndex << ": " << o.live.dynamicGainDb[(size_t) slot].load() << " vs " << portableChain.live.dynamicGainDb[(size_t) slot].load() << " active " << o.live.liveActive[(size_t) slot].load() << " mode " << o.live.liveMode[(size_t) slot].load() << " type " << o.live.liveType[(size_t) slot].load() << " block " << audio.getNumSamples();

            for (int point = 0; point < OutputAnalyser::numPoints; ++point)
                ASSERT_TRUE (sameValue (o.analyser.spectrumDb[(size_t) point].load(), portableChain.analyser.spectrumDb[(size_t) point].load()))
                    << width << " lanes, spectrum point " << point << " after block " << blockIndex;
        }

        void expectWithinTolerance (const std::string& name) const
        {
            const auto& d = deviation;
            std::cout << "[ figures  ] " << name << ": difference " << d.differenceBelowRmsDb() << " dB below the RMS, worst sample "
                      << d.worstSampleBelowPeakDb() << " dB below the peak, dynamic gains within " << d.worstDynamicGainDb
                      << " dB, spectrum within " << d.worstSpectrumDb << " dB" << std::endl;

            if (d.referenceSquares > 0.0)
            {
                EXPECT_GE (d.differenceBelowRmsDb(), minimumDifferenceBelowRmsDb);
                EXPECT_GE (d.worstSampleBelowPeakDb(), minimumWorstSampleBelowPeakDb);
            }
            else
            {
                EXPECT_EQ (d.differenceSquares, 0.0) << "silence in, silence out";
            }
        }
    };

    /** Random band settings, reaching past the stored limits: any type from 0 to 7, modes other
        than 0 and 1, frequencies above half the lower sample rates. */
    BandParameters randomBand (std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto logUniform = [&] (float lo, float hi) { return lo * std::pow (hi / lo, unit (random)); };
        const int modes[] = { 0, 1, 1, 1, 2, -1 };

        BandParameters band;
        band.active = unit (random) < 0.7f;
        band.frequency = logUniform (5.0f, 30000.0f);
        band.gain = -24.0f + 48.0f * unit (random);
        band.q = logUniform (0.1f, 20.0f);
        band.type = static_cast<BandType> (random() % 8);
        band.mode = static_cast<BandMode> (modes[random() % 6]);
        band.threshold = -90.0f + 100.0f * unit (random);
        band.range = -24.0f + 48.0f * unit (random);
        band.attack = logUniform (0.01f, 1000.0f);
        band.release = logUniform (0.01f, 2000.0f);
        return band;
    }

    /** A block of one of several kinds of signal: noise, a sine, silence (with negative zeros),
        an impulse or a constant, at levels from -80 to +6 dBFS; now and then with a sample from a
        broken source (not a number, infinite, or beyond the chain's input limit) or a loud one
        within that limit. */
    void fillBlock (juce::AudioBuffer<float>& block, std::mt19937& random, double rate, bool withBrokenInput)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto level = juce::Decibels::decibelsToGain (-80.0f + 86.0f * unit (random));
        const auto kind = random() % 6;
        const auto frequency = 20.0 * std::pow (1000.0, (double) unit (random));

        for (int channel = 0; channel < block.getNumChannels(); ++channel)
        {
            auto* samples = block.getWritePointer (channel);

            for (int i = 0; i < block.getNumSamples(); ++i)
            {
                switch (kind)
                {
                    case 0:
                    case 1:  samples[i] = level * (2.0f * unit (random) - 1.0f); break;
                    case 2:  samples[i] = level * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / rate + channel); break;
                    case 3:  samples[i] = (i % 2 == 0) ? 0.0f : -0.0f; break;
                    case 4:  samples[i] = i == 0 ? level : 0.0f; break;
                    default: samples[i] = channel == 0 ? level : -level; break;
                }
            }
        }

        constexpr auto infinity = std::numeric_limits<float>::infinity();
        const float injected[] = { std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 1.0e30f, -FLT_MAX,
                                   std::nextafter (EqualizerChain::inputLimit, infinity), -EqualizerChain::inputLimit, 100.0f };

        if (withBrokenInput && block.getNumSamples() > 0 && random() % 8 == 0)
            block.setSample ((int) (random() % (unsigned) block.getNumChannels()), (int) (random() % (unsigned) block.getNumSamples()),
                             injected[random() % std::size (injected)]);
    }

    const int blockSizes[] = { 0, 1, 2, 3, 7, 8, 9, 13, 31, 64, 100, 255, 256, 257, 511, 512, 513, 777, 1500 };

    struct EquivalenceCase
    {
        const char* name;
        double sampleRate;
        int inputs, outputs;
        double seconds;
        unsigned seed;
        bool withBrokenInput = false;
    };

    std::ostream& operator<< (std::ostream& stream, const EquivalenceCase& c) { return stream << c.name; }
}

class ChainEquivalence : public ::testing::TestWithParam<EquivalenceCase> {};

TEST_P (ChainEquivalence, FollowsTheReferenceOverLongRandomRuns)
{
    const auto& c = GetParam();
    std::mt19937 random (c.seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    Chains chains;
    constexpr int preparedBlock = 512;
    auto rate = c.sampleRate;
    chains.prepare (rate, preparedBlock, true);

    for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
        chains.publish (slot, randomBand (random));

    chains.reset();

    const auto numChannels = std::max (c.inputs, c.outputs);
    auto remaining = (int) (c.seconds * rate);

    for (int blockIndex = 0; remaining > 0; ++blockIndex)
    {
        // Between blocks: band edits, automation, now and then a reset or a new sample rate.
        const auto event = unit (random);

        if (event < 0.35f)
            chains.publish ((int) (random() % EqualizerChain::numSlots), randomBand (random));
        else if (event < 0.50f)
            chains.mix = 100.0f * unit (random);
        else if (event < 0.60f)
            chains.output = unit (random) < 0.1f ? -100.0f : -30.0f + 42.0f * unit (random);
        else if (event < 0.65f)
            chains.power = unit (random) < 0.5f ? 0.0f : 1.0f;
        else if (event < 0.67f)
            chains.reset();
        else if (event < 0.68f)
        {
            const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, c.sampleRate };
            rate = rates[random() % 6];
            chains.prepare (rate, preparedBlock, random() % 2 == 0);
        }

        const auto blockSize = std::min (blockSizes[random() % std::size (blockSizes)], std::max (remaining, 1));
        juce::AudioBuffer<float> block (numChannels, blockSize);
        fillBlock (block, random, rate, c.withBrokenInput);
        chains.process (block, c.inputs, c.outputs, blockIndex);
        remaining -= blockSize;

        if (HasFatalFailure())
            return;
    }

    chains.expectWithinTolerance (c.name);
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndLayouts, ChainEquivalence,
    ::testing::Values (EquivalenceCase { "Stereo8k", 8000.0, 2, 2, 6.0, 1 },
                       EquivalenceCase { "Stereo11025", 11025.0, 2, 2, 4.0, 2 },
                       EquivalenceCase { "Stereo16k", 16000.0, 2, 2, 3.0, 3 },
                       EquivalenceCase { "Stereo22050", 22050.0, 2, 2, 2.0, 4 },
                       EquivalenceCase { "Stereo32k", 32000.0, 2, 2, 1.5, 5 },
                       EquivalenceCase { "Stereo44100", 44100.0, 2, 2, 1.5, 6 },
                       EquivalenceCase { "Stereo48k", 48000.0, 2, 2, 1.5, 7 },
                       EquivalenceCase { "Stereo88200", 88200.0, 2, 2, 0.8, 8 },
                       EquivalenceCase { "Stereo96k", 96000.0, 2, 2, 0.8, 9 },
                       EquivalenceCase { "Stereo192k", 192000.0, 2, 2, 0.4, 10 },
                       EquivalenceCase { "Mono44100", 44100.0, 1, 1, 1.5, 11 },
                       EquivalenceCase { "Mono96k", 96000.0, 1, 1, 0.8, 12 },
                       EquivalenceCase { "MonoInStereoOut48k", 48000.0, 1, 2, 1.0, 13 },
                       EquivalenceCase { "StereoInMonoOut48k", 48000.0, 2, 1, 1.0, 14 },
                       EquivalenceCase { "NoInputs48k", 48000.0, 0, 2, 0.1, 15 },
                       EquivalenceCase { "BrokenInput48k", 48000.0, 2, 2, 1.0, 16, true }),
    [] (const ::testing::TestParamInfo<EquivalenceCase>& caseInfo) { return std::string (caseInfo.param.name); });

class TenDynamicBells : public ::testing::TestWithParam<reference::Log10> {};

TEST_P (TenDynamicBells, FollowTheReference)
{
    // The set-up that stresses the dynamic path: white noise puts five envelopes between their
    // threshold and 18 dB above it, the others below.
    Chains chains (GetParam());
    chains.prepare (48000.0, 512, false);

    for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
    {
        BandParameters band;
        band.active = true;
        band.mode = BandMode::Dynamic;
        band.frequency = 40.0f * std::pow (2.0f, (float) slot);
        band.gain = slot % 2 == 0 ? 4.0f : -4.0f;
        band.q = 1.2f;
        band.threshold = -30.0f;
        band.range = -6.0f;
        chains.publish (slot, band);
    }

    chains.reset();
    const auto input = test::makeNoise (2, 3 * 48000, 0.25f, 99);

    for (int start = 0, blockIndex = 0; start < input.getNumSamples(); start += 512, ++blockIndex)
    {
        juce::AudioBuffer<float> block (2, std::min (512, input.getNumSamples() - start));

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, input, channel, start, block.getNumSamples());

        chains.process (block, 2, 2, blockIndex);
        ASSERT_FALSE (HasFatalFailure());
    }

    chains.expectWithinTolerance (GetParam() == reference::projectLog10 ? "ten dynamic bells" : "ten dynamic bells, library's logarithm");
}

INSTANTIATE_TEST_SUITE_P (Logarithms, TenDynamicBells, ::testing::Values (reference::projectLog10, reference::libraryLog10),
                          [] (const ::testing::TestParamInfo<reference::Log10>& logarithm)
                          {
                              return logarithm.param == reference::projectLog10 ? "ProjectLogarithm" : "LibraryLogarithm";
                          });

TEST (ChainEquivalence, AnalyserFollowsTheReferenceWhateverTheBlocks)
{
    std::mt19937 random (21);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

    for (auto rate : { 8000.0, 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        OutputAnalyser analyser;
        reference::OutputAnalyser referenceAnalyser;
        analyser.prepare (rate);
        referenceAnalyser.prepare (rate);
        std::vector<float> samples;

        for (int block = 0; block < 400; ++block)
        {
            // sizes across the 2048-sample hop and the 4096-sample ring, levels from tiny to huge
            // (up to 1e29: beyond that the transforms overflow, each in its own way)
            samples.resize ((size_t) (random() % 3000));
            const auto level = std::pow (10.0f, (float) (random() % 70) - 40.0f);

            for (auto& sample : samples)
                sample = level * unit (random);

            analyser.push (samples.data(), (int) samples.size());

            for (auto sample : samples)
                referenceAnalyser.push (sample);

            for (int point = 0; point < OutputAnalyser::numPoints; ++point)
                ASSERT_NEAR (analyser.spectrumDb[(size_t) point].load(), referenceAnalyser.spectrumDb[(size_t) point].load(), spectrumToleranceDb)
                    << "block " << block << ", point " << point;
        }
    }
}
