// The chain after input from a broken source: samples that are not a number, infinite, or finite
// but far beyond any audio level (EqualizerChain::inputLimit), then clean blocks again.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include "TestSupport.h"
#include "engine/FactoryPresets.h"

using namespace test;

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    /** Every point of the spectrum lies within the analyser's floor and ceiling. */
    ::testing::AssertionResult spectrumInRange (const Processor& processor)
    {
        for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        {
            const auto level = processor.getSpectrumDb (point);

            if (! (level >= OutputAnalyser::floorDb && level <= OutputAnalyser::ceilingDb))
                return ::testing::AssertionFailure() << "spectrum point " << point << " at " << level << " dB";
        }

        return ::testing::AssertionSuccess();
    }

    struct InjectionCase
    {
        std::string name;
        float value;      // one sample of it in one block
        bool audio;       // within the input limit: processed as any other sample
        int channels;     // mono or stereo, in and out
        int blockSize;
        bool powerOn;
    };

    std::ostream& operator<< (std::ostream& stream, const InjectionCase& c) { return stream << c.name; }

    /** Gain in series, all of it around 200 Hz: a low-pass (which keeps the largest floats
        finite), a dynamic shelf, four +18 dB bells, a dynamic bell whose range lifts it to +24 dB
        over the noise, +6 dB of output gain. */
    std::unique_ptr<Processor> makeProcessorWithGainInSeries (const InjectionCase& c)
    {
        auto processor = makePreparedProcessor (c.channels, 48000.0, c.blockSize);

        auto dynamicBell = makeBand (Type::Bell, 200.0f, 6.0f, 2.0f, Mode::Dynamic);
        dynamicBell.threshold = -60.0f;
        dynamicBell.range = 18.0f;
        dynamicBell.attack = 5.0f;
        dynamicBell.release = 20.0f;

        // A dynamic shelf that the noise leaves below its threshold, so that an envelope that held
        // on to a huge level would cut the output for seconds.
        auto dynamicShelf = makeBand (Type::LowShelf, 200.0f, 0.0f, 0.7f, Mode::Dynamic);
        dynamicShelf.threshold = -20.0f;
        dynamicShelf.range = -12.0f;

        processor->setBandParametersDirect (0, makeBand (Type::LowPass, 200.0f, 0.0f, 2.0f));
        processor->setBandParametersDirect (1, dynamicShelf);

        for (int slot = 2; slot < 6; ++slot)
            processor->setBandParametersDirect (slot, makeBand (Type::Bell, 200.0f, 18.0f, 2.0f));

        processor->setBandParametersDirect (6, dynamicBell);
        setParameter (*processor, ParameterIds::output, 6.0f);
        setParameter (*processor, ParameterIds::power, c.powerOn ? 1.0f : 0.0f);
        processor->resetDSP();
        return processor;
    }

    /** Runs `input` through the processor in blocks of the given sizes, calling `check` after each
        with the block's index, its input and its output. */
    template <typename Check>
    void play (Processor& processor, const juce::AudioBuffer<float>& input, const std::vector<int>& blockSizes, Check&& check)
    {
        juce::MidiBuffer midi;

        for (int block = 0, start = 0; block < (int) blockSizes.size(); start += blockSizes[(size_t) block++])
        {
            juce::AudioBuffer<float> audio (input.getNumChannels(), blockSizes[(size_t) block]);

            for (int channel = 0; channel < input.getNumChannels(); ++channel)
                audio.copyFrom (channel, 0, input, channel, start, audio.getNumSamples());

            const auto in = audio;
            processor.processBlock (audio, midi);
            check (block, in, audio);
        }
    }
}

//==============================================================================
class InjectedSample : public ::testing::TestWithParam<InjectionCase> {};

TEST_P (InjectedSample, LeavesTheFollowingCleanBlocksFinite)
{
    // One sample of the value in one block of noise, then clean noise again: from the next block
    // on the output and the dynamic gains are finite, the spectrum stays within its floor and
    // ceiling throughout and comes back to what the same noise without that sample gives (once
    // a frame holds that sample the spectrum may stand at its ceiling, and it falls by 12 % of the
    // gap per frame: about 60 frames bring it back within 0.1 dB). With power off the output is
    // the input itself, even in that block.
    const auto& c = GetParam();
    const auto numBlocks = 40 * 4096 / c.blockSize, badBlock = 4096 / c.blockSize, badSample = c.blockSize / 2;
    const auto noise = makeNoise (c.channels, numBlocks * c.blockSize, 0.01f, 19);
    auto input = noise;
    input.setSample (0, badBlock * c.blockSize + badSample, c.value);

    auto processor = makeProcessorWithGainInSeries (c);
    auto clean = makeProcessorWithGainInSeries (c);
    const std::vector<int> blocks ((size_t) numBlocks, c.blockSize);
    play (*clean, noise, blocks, [] (int, const auto&, const auto&) {});

    std::vector<juce::AudioBuffer<float>> outputs;

    play (*processor, input, blocks, [&] (int block, const juce::AudioBuffer<float>& in, const juce::AudioBuffer<float>& out)
    {
        outputs.push_back (out);

        if (block > badBlock || c.audio)
        {
            ASSERT_TRUE (allFinite (out)) << "block " << block;
        }

        if (! c.powerOn)
        {
            for (int channel = 0; channel < c.channels; ++channel)
                ASSERT_EQ (std::memcmp (out.getReadPointer (channel), in.getReadPointer (channel), sizeof (float) * (size_t) c.blockSize), 0)
                    << "block " << block << ", channel " << channel;
        }

        for (auto slot : { 1, 6 })
            ASSERT_TRUE (std::isfinite (processor->getBandSnapshot (slot).dynamicGainDb)) << "block " << block;

        ASSERT_TRUE (spectrumInRange (*processor)) << "after block " << block;
    });

    if (HasFatalFailure())
        return;

    // (Points far below the loudest can differ by more: the dynamic bands' gains, once apart,
    // meet again only to within a few roundings, which the stacked gain makes audible there.)
    auto loudest = OutputAnalyser::floorDb;

    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        loudest = std::max (loudest, clean->getSpectrumDb (point));

    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
    {
        if (clean->getSpectrumDb (point) < loudest - 40.0f)
            continue;

        EXPECT_NEAR (processor->getSpectrumDb (point), clean->getSpectrumDb (point), 0.1f) << "point " << point;
    }

    if (! c.audio)
        return;

    // Audio, however loud, restarts nothing: the block's end after it changes nothing in what
    // follows, bit for bit (the blocks keep the chunk grid).
    auto merged = makeProcessorWithGainInSeries (c);
    auto mergedBlocks = blocks;
    mergedBlocks[(size_t) badBlock] *= 2;
    mergedBlocks.pop_back();

    play (*merged, input, mergedBlocks, [&] (int block, const auto&, const juce::AudioBuffer<float>& out)
    {
        const auto first = block <= badBlock ? block : block + 1;

        for (int channel = 0; channel < c.channels; ++channel)
        {
            for (int i = 0; i < out.getNumSamples(); ++i)
            {
                const auto& expected = outputs[(size_t) (first + i / c.blockSize)];
                ASSERT_EQ (out.getSample (channel, i), expected.getSample (channel, i % c.blockSize))
                    << "block " << block << ", channel " << channel << ", sample " << i;
            }
        }
    });
}

INSTANTIATE_TEST_SUITE_P (
    ValuesAndBlocks, InjectedSample,
    ::testing::ValuesIn ([]
    {
        struct Value
        {
            const char* name;
            float value;
            bool audio;
        };

        const Value values[] = { { "NaN", notANumber, false }, { "PlusInfinity", infinity, false }, { "MinusInfinity", -infinity, false },
                                 { "Plus1e30", 1.0e30f, false }, { "Minus1e30", -1.0e30f, false },
                                 { "PlusFltMax", FLT_MAX, false }, { "MinusFltMax", -FLT_MAX, false },
                                 { "BeyondTheLimit", std::nextafter (EqualizerChain::inputLimit, infinity), false },
                                 { "Plus40dB", 100.0f, true }, { "Minus40dB", -100.0f, true },
                                 { "AtTheLimit", -EqualizerChain::inputLimit, true } };
        std::vector<InjectionCase> cases;

        for (const auto& v : values)
            for (auto channels : { 1, 2 })
                for (auto blockSize : { 8, 1024 })
                    for (auto powerOn : { true, false })
                        cases.push_back ({ std::string (v.name) + (channels == 1 ? "Mono" : "Stereo") + "Blocks" + std::to_string (blockSize)
                                               + (powerOn ? "PowerOn" : "PowerOff"),
                                           v.value, v.audio, channels, blockSize, powerOn });

        return cases;
    }()),
    [] (const ::testing::TestParamInfo<InjectionCase>& testCase) { return testCase.param.name; });

//==============================================================================
namespace
{
    struct MostGainCase
    {
        std::string name;
        Type type;
        float frequency, q;
        double sampleRate;
    };

    std::ostream& operator<< (std::ostream& stream, const MostGainCase& c) { return stream << c.name; }
}

class InputAtTheLimit : public ::testing::TestWithParam<MostGainCase> {};

TEST_P (InputAtTheLimit, StaysBelowTwoToThe120ThroughTheMostGain)
{
    // Ten slots of the same band at +18 dB with +18 dB of dynamic range that the input keeps
    // reaching, +18 dB of output gain, fed impulses and full-swing noise at the input limit: the
    // most the chain amplifies what it takes as audio. The output stays below 2^120, the bound the
    // limit was chosen for (2^8 below the largest float).
    const auto& c = GetParam();
    auto processor = makePreparedProcessor (2, c.sampleRate, 512);

    for (int slot = 0; slot < Processor::numBandSlots; ++slot)
    {
        auto band = makeBand (c.type, c.frequency, 18.0f, c.q, Mode::Dynamic);
        band.threshold = -60.0f;
        band.range = 18.0f;
        band.attack = 1.0f;
        band.release = 5.0f;
        processor->setBandParametersDirect (slot, band);
    }

    setParameter (*processor, ParameterIds::output, 18.0f);
    processor->resetDSP();

    std::mt19937 random (5);
    juce::MidiBuffer midi;
    constexpr auto limit = EqualizerChain::inputLimit;

    for (int block = 0; block < 100; ++block)
    {
        juce::AudioBuffer<float> audio (2, 512);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (channel, i, block % 3 == 0 ? (i == 0 ? limit : 0.0f) : (random() % 2 == 0 ? limit : -limit));

        processor->processBlock (audio, midi);
        ASSERT_TRUE (allFinite (audio)) << "block " << block;

        for (int channel = 0; channel < 2; ++channel)
            ASSERT_LT (audio.getMagnitude (channel, 0, audio.getNumSamples()), 0x1p120f) << "block " << block;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Bands, InputAtTheLimit,
    ::testing::ValuesIn ([]
    {
        std::vector<MostGainCase> cases;
        const std::pair<const char*, Type> types[] = { { "Bell", Type::Bell }, { "LowShelf", Type::LowShelf }, { "HighShelf", Type::HighShelf } };

        for (auto [typeName, type] : types)
            for (auto frequency : { 20.0f, 5000.0f, 20000.0f })
                for (auto q : { 0.2f, 12.0f })
                    for (auto rate : { 44100.0, 192000.0 })
                        cases.push_back ({ std::string (typeName) + "At" + std::to_string ((int) frequency) + "HzQ" + (q < 1.0f ? "0p2" : "12")
                                               + "Rate" + std::to_string ((int) rate),
                                           type, frequency, q, rate });

        return cases;
    }()),
    [] (const ::testing::TestParamInfo<MostGainCase>& testCase) { return testCase.param.name; });

//==============================================================================
/** A session of short blocks at 96 kHz with edits between them: band edits (type and mode
    switches among them), power, mix and output changes, factory presets. One block in twenty
    carries one to three samples from a broken source; the others are clean (every sample finite
    and below 2.0). Every clean block comes out finite, and the spectrum stays within its floor
    and ceiling. The environment variable VORNA_BROKEN_INPUT_BLOCKS sets the number of blocks
    (20000 by default; 200000 makes a soak of about a second per seed in a release build). */
class BrokenInputSession : public ::testing::TestWithParam<unsigned> {};

TEST_P (BrokenInputSession, CleanBlocksComeOutFinite)
{
    constexpr double rate = 96000.0;
    constexpr int maximumBlock = 16;
    const auto* blocksSet = std::getenv ("VORNA_BROKEN_INPUT_BLOCKS");
    const auto numBlocks = blocksSet != nullptr && *blocksSet != 0 ? std::atoi (blocksSet) : 20000;

    std::mt19937 random (GetParam());
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const auto between = [&] (float lo, float hi) { return lo + (hi - lo) * unit (random); };

    auto processor = makePreparedProcessor (2, rate, maximumBlock);
    const auto& presets = getFactoryPresets();
    const float broken[] = { notANumber, infinity, -infinity, 1.0e30f, -1.0e30f, FLT_MAX };
    const auto randomBand = [&]
    {
        auto band = makeBand (static_cast<Type> (random() % 6), std::exp (between (std::log (20.0f), std::log (20000.0f))),
                              between (-18.0f, 18.0f), std::exp (between (std::log (0.2f), std::log (12.0f))),
                              random() % 2 == 0 ? Mode::Static : Mode::Dynamic);
        band.active = unit (random) < 0.85f;
        band.threshold = between (-60.0f, 0.0f);
        band.range = between (-18.0f, 18.0f);
        band.attack = between (1.0f, 250.0f);
        band.release = between (5.0f, 900.0f);
        return band;
    };

    for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        processor->setBandParametersDirect (slot, randomBand());

    juce::AudioBuffer<float> block (2, maximumBlock);
    juce::MidiBuffer midi;
    int cleanBlocks = 0, nonFiniteCleanBlocks = 0, firstNonFinite = -1;

    for (int blockIndex = 0; blockIndex < numBlocks; ++blockIndex)
    {
        const auto event = unit (random);

        if (event < 0.05f)
            processor->setBandParametersDirect ((int) (random() % Processor::numBandSlots), randomBand());
        else if (event < 0.07f)
        {
            // a type or mode switch alone
            const auto slot = (int) (random() % Processor::numBandSlots);
            auto band = processor->getBandSnapshot (slot).parameters;
            band.type = static_cast<Type> (random() % 6);
            band.mode = band.mode == Mode::Static ? Mode::Dynamic : Mode::Static;
            processor->setBandParametersDirect (slot, band);
        }
        else if (event < 0.08f)
            setParameter (*processor, ParameterIds::power, random() % 4 == 0 ? 0.0f : 1.0f);
        else if (event < 0.09f)
            setParameter (*processor, ParameterIds::mix, between (0.0f, 100.0f));
        else if (event < 0.10f)
            setParameter (*processor, ParameterIds::output, between (-18.0f, 18.0f));
        else if (event < 0.102f)
            processor->applyFactoryPreset (presets[random() % presets.size()].name);

        const auto length = 1 + (int) (random() % maximumBlock);
        block.setSize (2, length, false, false, true);
        const auto level = std::pow (10.0f, between (-4.0f, std::log10 (1.99f)));

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < length; ++i)
                block.setSample (channel, i, level * between (-1.0f, 1.0f));

        const auto clean = random() % 20 != 0;

        if (! clean)
        {
            for (auto count = 1 + random() % 3; count > 0; --count)
                block.setSample ((int) (random() % 2), (int) (random() % (unsigned) length), broken[random() % std::size (broken)]);
        }

        processor->processBlock (block, midi);

        if (clean)
        {
            ++cleanBlocks;

            if (! allFinite (block))
            {
                ++nonFiniteCleanBlocks;
                firstNonFinite = firstNonFinite < 0 ? blockIndex : firstNonFinite;
            }
        }

        ASSERT_TRUE (spectrumInRange (*processor)) << "after block " << blockIndex;
    }

    EXPECT_EQ (nonFiniteCleanBlocks, 0) << "of " << cleanBlocks << " clean blocks; the first is block " << firstNonFinite;
}

INSTANTIATE_TEST_SUITE_P (Seeds, BrokenInputSession, ::testing::Values (1u, 4u));
