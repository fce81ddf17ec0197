/*
 * Checks that processBlock makes no heap allocation on the calling thread, by wrapping each call
 * in an AllocationCounter. A processor with all band slots busy runs mono and stereo across many
 * block sizes, including 0 and 1, with parameter and band edits made between blocks. A second test
 * shows that the counter does catch the one allowed growth: only a block longer than the prepared
 * size allocates, and only once, because the grown buffer then serves every shorter or equal
 * block.
 */
#include <gtest/gtest.h>

#include "AllocationCounter.h"
#include "TestSupport.h"

using namespace test;

namespace
{
    // The size passed to prepare; only blocks longer than this may allocate.
    constexpr int preparedBlockSize = 512;

    /** Ten active bands, half of them dynamic, so every path of the chain runs. */
    std::unique_ptr<Processor> makeBusyProcessor (int numChannels)
    {
        auto processor = makePreparedProcessor (numChannels, 48000.0, preparedBlockSize);
        const Type types[] = { Type::Bell, Type::LowShelf, Type::HighShelf, Type::HighPass, Type::LowPass, Type::Notch };

        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            // Frequencies grow as 50·(slot+1)², from 50 Hz in slot 0 to 5000 Hz in slot 9. Even
            // slots are dynamic, and the types cycle through all six.
            auto band = makeBand (types[slot % 6], 50.0f * (float) (slot + 1) * (float) (slot + 1), 6.0f, 1.5f,
                                  slot % 2 == 0 ? Mode::Dynamic : Mode::Static);
            band.threshold = -50.0f;
            processor->setBandParametersDirect (slot, band);
        }

        return processor;
    }

    // The MidiBuffer is built before the counter, so only processBlock's own allocations are
    // counted. The counter stops counting when it leaves scope, after count has been read.
    std::size_t allocationsDuringBlock (Processor& processor, juce::AudioBuffer<float>& audio)
    {
        juce::MidiBuffer midi;
        const AllocationCounter counter;
        processor.processBlock (audio, midi);
        return counter.count();
    }
}

class AudioThreadAllocation : public ::testing::TestWithParam<int> {};

TEST_P (AudioThreadAllocation, ProcessBlockAllocatesNothing)
{
    const auto numChannels = GetParam();
    auto processor = makeBusyProcessor (numChannels);

    // Every size here is at most the prepared 512, including an empty block and a single sample,
    // so none of them may allocate.
    for (int blockSize : { 1, 7, 64, 0, 511, preparedBlockSize, 32 })
    {
        SCOPED_TRACE (blockSize);

        for (int round = 0; round < 20; ++round)
        {
            // automation and band edits between blocks, as a host and the editor make them
            setParameter (*processor, ParameterIds::output, (float) (round % 7) - 3.0f);
            setParameter (*processor, ParameterIds::mix, 50.0f + (float) round);
            // Power goes off on every fifth round (round % 5 == 4), which exercises the bypass
            // path as well.
            setParameter (*processor, ParameterIds::power, round % 5 == 4 ? 0.0f : 1.0f);
            // Each round edits band round % 10: its frequency rises 10 % per visit, it turns
            // inactive on rounds divisible by 3, and its mode alternates.
            auto band = processor->getBandSnapshot (round % 10).parameters;
            band.frequency *= 1.1f;
            band.active = round % 3 != 0;
            band.mode = round % 2 == 0 ? Mode::Dynamic : Mode::Static;
            processor->setBandParametersDirect (round % 10, band);

            auto audio = makeNoise (numChannels, blockSize, 0.5f, (unsigned) round);
            ASSERT_EQ (allocationsDuringBlock (*processor, audio), 0u) << "round " << round;
            ASSERT_TRUE (allFinite (audio));
        }
    }
}

TEST_P (AudioThreadAllocation, OnlyALongerBlockThanPreparedGrowsTheDryBuffer)
{
    const auto numChannels = GetParam();
    auto processor = makeBusyProcessor (numChannels);

    // 1536 samples, three times the prepared size.
    auto longBlock = makeNoise (numChannels, 3 * preparedBlockSize, 0.5f, 1);
    EXPECT_GT (allocationsDuringBlock (*processor, longBlock), 0u) << "the counter sees the growth";
    EXPECT_TRUE (allFinite (longBlock));

    // After the growth, the same long size, the prepared size and a size in between all fit the
    // grown buffer.
    for (int blockSize : { 3 * preparedBlockSize, preparedBlockSize, 2 * preparedBlockSize })
    {
        auto audio = makeNoise (numChannels, blockSize, 0.5f, 2);
        EXPECT_EQ (allocationsDuringBlock (*processor, audio), 0u) << blockSize;
    }
}

// Mono and Stereo name the two instances.
INSTANTIATE_TEST_SUITE_P (Channels, AudioThreadAllocation, ::testing::Values (1, 2),
                          [] (const ::testing::TestParamInfo<int>& channels) { return channels.param == 1 ? std::string ("Mono") : std::string ("Stereo"); });
