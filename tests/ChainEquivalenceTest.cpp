// The optimised EqualizerChain and OutputAnalyser against the plain first versions kept in
// ReferenceChain.h: long runs of random band settings, host parameters, blocks, resets, sample
// rates and channel layouts must give the same output samples, the same published dynamic gains
// and the same spectrum, compared by their bits.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

#include "ReferenceChain.h"
#include "TestSupport.h"

namespace
{
    std::uint32_t bitsOf (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    /** Equal bits; two NaNs count as equal whatever their payloads, which no arithmetic promises. */
    bool sameValue (float a, float b)
    {
        return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
    }

    using Log10Choice = EqualizerChain::Log10Choice;

    /** Both chains, each with its own live state and analyser, fed the same settings; the
        optimised one with lanes of the given width (4, 8 or 16), and its chain and analyser with
        the given choice of library functions. */
    struct ChainPair
    {
        ChainPair (int laneWidth, Log10Choice log10Choice)
            : analyser (log10Choice), chain (live, sources, analyser, laneWidth, log10Choice) {}

        std::atomic<float> mix { 100.0f }, output { 0.0f }, power { 1.0f };
        ChainParameterSources sources { &mix, &output, &power };

        LiveBandState live, referenceLive;
        OutputAnalyser analyser;
        reference::OutputAnalyser referenceAnalyser;
        EqualizerChain chain;
        reference::EqualizerChain referenceChain { referenceLive, sources, referenceAnalyser };

        void prepare (double rate, int maxBlock, bool thenReset)
        {
            chain.prepare (rate, maxBlock);
            referenceChain.prepare (rate, maxBlock);
            analyser.prepare (rate);
            referenceAnalyser.prepare (rate);

            if (thenReset)
                reset();
        }

        void reset()
        {
            chain.reset();
            referenceChain.reset();
        }

        void publish (int slot, const BandParameters& band)
        {
            live.publish (slot, band);
            referenceLive.publish (slot, band);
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
        an impulse or a constant, at levels from -80 to +6 dBFS. */
    void fillBlock (juce::AudioBuffer<float>& block, std::mt19937& random, double rate, bool withNonFinite)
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

        if (withNonFinite && block.getNumSamples() > 0 && random() % 8 == 0)
            block.setSample (0, (int) (random() % (unsigned) block.getNumSamples()),
                             random() % 2 == 0 ? std::numeric_limits<float>::infinity() : 1.0e36f);
    }

    const int blockSizes[] = { 0, 1, 2, 3, 7, 8, 9, 13, 31, 64, 100, 255, 256, 257, 511, 512, 513, 777, 1500 };

    struct EquivalenceCase
    {
        const char* name;
        double sampleRate;
        int inputs, outputs;
        double seconds;
        unsigned seed;
        bool withNonFinite = false;
    };

    std::ostream& operator<< (std::ostream& stream, const EquivalenceCase& c) { return stream << c.name; }

    const int laneWidths[] = { 4, 8, 16 };

    bool isSupported (int laneWidth)
    {
        return laneWidth == 4 || (laneWidth == 8 && SlotLanes<8>::isSupported()) || (laneWidth == 16 && SlotLanes<16>::isSupported());
    }

    /** The logarithm (and the analyser's magnitudes): the fastest exact one (a replica of the
        library's where it is proven), and the library's alone, the path of other systems. */
    const Log10Choice log10Choices[] = { Log10Choice::fastestExact, Log10Choice::libraryOnly };

    std::string nameOf (Log10Choice choice)
    {
        return choice == Log10Choice::fastestExact ? "FastestLog" : "LibraryLog";
    }
}

namespace log10Lanes
{
    static std::ostream& operator<< (std::ostream& stream, Choice choice) { return stream << nameOf (choice); }
}

namespace
{

    std::unique_ptr<ChainPair> makePair (int laneWidth, Log10Choice log10Choice)
    {
        auto pair = std::make_unique<ChainPair> (laneWidth, log10Choice);
        EXPECT_EQ (pair->chain.getLaneWidth(), laneWidth);
        EXPECT_EQ (pair->chain.getLog10Engine(), log10Choice == Log10Choice::fastestExact ? log10Lanes::engineFor (laneWidth)
                                                                                           : log10Lanes::Engine::library);
        return pair;
    }
}

class ChainEquivalence : public ::testing::TestWithParam<std::tuple<EquivalenceCase, int, Log10Choice>> {};

TEST_P (ChainEquivalence, GivesTheReferenceBitsOverLongRandomRuns)
{
    const auto& c = std::get<0> (GetParam());
    const auto laneWidth = std::get<1> (GetParam());

    if (! isSupported (laneWidth))
        GTEST_SKIP() << "this processor has no " << laneWidth << "-lane vectors";

    std::mt19937 random (c.seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    auto pair = makePair (laneWidth, std::get<2> (GetParam()));
    constexpr int preparedBlock = 512;
    auto rate = c.sampleRate;
    pair->prepare (rate, preparedBlock, true);

    for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
        pair->publish (slot, randomBand (random));

    pair->reset();

    const auto numChannels = std::max (c.inputs, c.outputs);
    auto remaining = (int) (c.seconds * rate);
    int blockIndex = 0;

    while (remaining > 0)
    {
        // Between blocks: band edits, automation, now and then a reset or a new sample rate.
        const auto event = unit (random);

        if (event < 0.35f)
            pair->publish ((int) (random() % EqualizerChain::numSlots), randomBand (random));
        else if (event < 0.50f)
            pair->mix = 100.0f * unit (random);
        else if (event < 0.60f)
            pair->output = unit (random) < 0.1f ? -100.0f : -30.0f + 42.0f * unit (random);
        else if (event < 0.65f)
            pair->power = unit (random) < 0.5f ? 0.0f : 1.0f;
        else if (event < 0.67f)
            pair->reset();
        else if (event < 0.68f)
        {
            const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, c.sampleRate };
            rate = rates[random() % 6];
            pair->prepare (rate, preparedBlock, random() % 2 == 0);
        }

        const auto blockSize = std::min (blockSizes[random() % std::size (blockSizes)], std::max (remaining, 1));
        juce::AudioBuffer<float> block (numChannels, blockSize);
        fillBlock (block, random, rate, c.withNonFinite);
        auto referenceBlock = block;

        pair->chain.process (block, c.inputs, c.outputs);
        pair->referenceChain.process (referenceBlock, c.inputs, c.outputs);
        remaining -= blockSize;

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (sameValue (block.getSample (channel, i), referenceBlock.getSample (channel, i)))
                    << "block " << blockIndex << " (" << blockSize << " samples), channel " << channel << ", sample " << i
                    << ": " << block.getSample (channel, i) << " vs " << referenceBlock.getSample (channel, i);

        for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
            ASSERT_TRUE (sameValue (pair->live.dynamicGainDb[(size_t) slot].load(),
                                    pair->referenceLive.dynamicGainDb[(size_t) slot].load()))
                << "dynamic gain of slot " << slot << " after block " << blockIndex;

        for (int point = 0; point < OutputAnalyser::numPoints; ++point)
            ASSERT_TRUE (sameValue (pair->analyser.spectrumDb[(size_t) point].load(),
                                    pair->referenceAnalyser.spectrumDb[(size_t) point].load()))
                << "spectrum point " << point << " after block " << blockIndex;

        ++blockIndex;
    }
}

INSTANTIATE_TEST_SUITE_P (
    RatesAndLayouts, ChainEquivalence,
    ::testing::Combine (::testing::Values (EquivalenceCase { "Stereo8k", 8000.0, 2, 2, 6.0, 1 },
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
                       EquivalenceCase { "NonFiniteInput48k", 48000.0, 2, 2, 1.0, 16, true }),
                        ::testing::ValuesIn (laneWidths), ::testing::ValuesIn (log10Choices)),
    [] (const ::testing::TestParamInfo<std::tuple<EquivalenceCase, int, Log10Choice>>& caseInfo)
    {
        return std::string (std::get<0> (caseInfo.param).name) + "Lanes" + std::to_string (std::get<1> (caseInfo.param))
             + nameOf (std::get<2> (caseInfo.param));
    });

class TenDynamicBells : public ::testing::TestWithParam<std::tuple<int, Log10Choice>> {};

TEST_P (TenDynamicBells, GiveTheReferenceBits)
{
    // The set-up that stresses the dynamic path: white noise puts five envelopes between their
    // threshold and 18 dB above it, the others below.
    const auto laneWidth = std::get<0> (GetParam());

    if (! isSupported (laneWidth))
        GTEST_SKIP() << "this processor has no " << laneWidth << "-lane vectors";

    auto pair = makePair (laneWidth, std::get<1> (GetParam()));
    pair->prepare (48000.0, 512, false);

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
        pair->publish (slot, band);
    }

    pair->reset();
    auto input = test::makeNoise (2, 3 * 48000, 0.25f, 99);
    auto referenceInput = input;

    for (int start = 0; start < input.getNumSamples(); start += 512)
    {
        const auto length = std::min (512, input.getNumSamples() - start);
        juce::AudioBuffer<float> block (input.getArrayOfWritePointers(), 2, start, length);
        juce::AudioBuffer<float> referenceBlock (referenceInput.getArrayOfWritePointers(), 2, start, length);
        pair->chain.process (block, 2, 2);
        pair->referenceChain.process (referenceBlock, 2, 2);
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (bitsOf (input.getSample (channel, i)), bitsOf (referenceInput.getSample (channel, i))) << channel << ", " << i;

    for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
        EXPECT_EQ (bitsOf (pair->live.dynamicGainDb[(size_t) slot].load()), bitsOf (pair->referenceLive.dynamicGainDb[(size_t) slot].load())) << slot;

    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        EXPECT_EQ (bitsOf (pair->analyser.spectrumDb[(size_t) point].load()), bitsOf (pair->referenceAnalyser.spectrumDb[(size_t) point].load())) << point;
}

INSTANTIATE_TEST_SUITE_P (LaneWidths, TenDynamicBells, ::testing::Combine (::testing::ValuesIn (laneWidths), ::testing::ValuesIn (log10Choices)),
                          [] (const ::testing::TestParamInfo<std::tuple<int, Log10Choice>>& caseInfo)
                          {
                              return "Lanes" + std::to_string (std::get<0> (caseInfo.param)) + nameOf (std::get<1> (caseInfo.param));
                          });

class AnalyserEquivalence : public ::testing::TestWithParam<Log10Choice> {};

TEST_P (AnalyserEquivalence, BlocksOfSamplesGiveTheSpectrumOfSampleBySamplePushes)
{
    std::mt19937 random (21);
    std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

    for (auto rate : { 8000.0, 44100.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        OutputAnalyser analyser (GetParam());
        reference::OutputAnalyser referenceAnalyser;
        analyser.prepare (rate);
        referenceAnalyser.prepare (rate);
        std::vector<float> samples;

        for (int block = 0; block < 400; ++block)
        {
            // sizes across the 2048-sample hop and the 4096-sample ring, levels from tiny to huge
            samples.resize ((size_t) (random() % 3000));
            const auto level = std::pow (10.0f, (float) (random() % 80) - 40.0f);

            for (auto& sample : samples)
                sample = level * unit (random);

            if (block % 50 == 7 && ! samples.empty())
                samples.front() = std::numeric_limits<float>::quiet_NaN();

            analyser.push (samples.data(), (int) samples.size());

            for (auto sample : samples)
                referenceAnalyser.push (sample);

            for (int point = 0; point < OutputAnalyser::numPoints; ++point)
                ASSERT_TRUE (sameValue (analyser.spectrumDb[(size_t) point].load(), referenceAnalyser.spectrumDb[(size_t) point].load()))
                    << "block " << block << ", point " << point;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (LibraryFunctions, AnalyserEquivalence, ::testing::ValuesIn (log10Choices),
                          [] (const ::testing::TestParamInfo<Log10Choice>& choice) { return nameOf (choice.param); });
