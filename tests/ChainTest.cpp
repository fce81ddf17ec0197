/*
 * Tests of the equalizer processor's chain: each test builds a processor with makeEmptyProcessor
 * or makeProcessorWithBand, runs noise, sines or constant buffers through processInBlocks, and
 * compares the output samples or slot 0's published dynamicGainDb. The comparison is against the
 * input, an expected formula, or a second processor fed the same input. Processors keep their
 * filter, ramp and detector state across calls, so several tests change parameters between runs
 * and check how the change lands in the next samples.
 */
#include <gtest/gtest.h>


#include "TestSupport.h"

using namespace test;

namespace
{
    constexpr double rate = 48000.0;
    constexpr int rampSamples = 1440; // 30 ms at 48 kHz
    constexpr int fadeSamples = 960;  // 20 ms at 48 kHz

    /** A processor with every slot switched off, so that the chain passes the input unchanged. */
    std::unique_ptr<Processor> makeEmptyProcessor (int numChannels)
    {
        auto processor = std::make_unique<Processor>();
        // Starts from slot 0's current parameters so that only the active flag changes; only slot
        // 0 is touched here.
        auto off = processor->getBandSnapshot (0).parameters;
        off.active = false;
        processor->setBandParametersDirect (0, off);

        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        Processor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        // The layout is set before prepareToPlay, so preparation sees the mono or stereo channel
        // count.
        processor->setBusesLayout (layout);
        processor->prepareToPlay (rate, 512);
        return processor;
    }

    std::unique_ptr<Processor> makeProcessorWithBand (const Band& band, int numChannels = 2)
    {
        auto processor = makeEmptyProcessor (numChannels);
        processor->setBandParametersDirect (0, band);
        // Resetting after the band is set lets tests that compare from sample 0 run without a fade
        // from slot 0's off state.
        processor->resetDSP();
        return processor;
    }

    float dynamicGainAfter (Processor& processor, const juce::AudioBuffer<float>& input)
    {
        // Works on a copy, so the caller's input stays untouched and can be reused; the
        // processor's state still carries over to the next call.
        auto audio = input;
        processInBlocks (processor, audio, 256);
        return processor.getBandSnapshot (0).dynamicGainDb;
    }
}

TEST (Chain, PowerOffGivesTheInputExactlyAfterItsRamp)
{
    auto processor = makeProcessorWithBand (makeBand (Type::Bell, 1000.0f, 12.0f, 2.0f, Mode::Dynamic));
    processor->addBandDirect (makeBand (Type::HighPass, 300.0f, 0.0f, 0.7f), true);
    setParameter (*processor, ParameterIds::mix, 40.0f);
    setParameter (*processor, ParameterIds::output, 9.0f);
    // Power is switched off last, after mix and output were moved away from neutral; past the ramp
    // the output must still equal the input bit for bit, so power off bypasses both.
    setParameter (*processor, ParameterIds::power, 0.0f);

    const auto input = makeNoise (2, 4 * rampSamples, 0.5f, 11);
    auto audio = input;
    // Blocks of 100 do not divide 1440, so the ramp's end falls inside a block.
    processInBlocks (*processor, audio, 100);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = rampSamples; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << " sample " << i;

    // Ten samples into the crossfade the output is still mostly the processed signal.
    EXPECT_NE (audio.getSample (0, 10), input.getSample (0, 10)) << "the crossfade starts from the processed signal";
}

TEST (Chain, MixZeroGivesTheInputTimesTheOutputGain)
{
    auto processor = makeProcessorWithBand (makeBand (Type::LowShelf, 200.0f, 9.0f, 0.7f));
    setParameter (*processor, ParameterIds::mix, 0.0f);
    setParameter (*processor, ParameterIds::output, -6.0f);

    const auto input = makeNoise (2, 3 * rampSamples, 0.5f, 12);
    auto audio = input;
    processInBlocks (*processor, audio, 333);
    // -6 dB is a gain of about 0.501.
    const auto gain = juce::Decibels::decibelsToGain (-6.0f);

    // a chunk that starts before the ramp's end still uses the ramp's value
    for (int channel = 0; channel < 2; ++channel)
        for (int i = rampSamples + 8; i < audio.getNumSamples(); ++i)
            ASSERT_NEAR (audio.getSample (channel, i), input.getSample (channel, i) * gain, 1.0e-6f);
}

TEST (Chain, ActiveFlatBandsAreTransparent)
{
    // Nine combinations of type and frequency, all with 0 dB gain, each in a fresh processor.
    for (auto type : { Type::Bell, Type::LowShelf, Type::HighShelf })
        for (auto frequency : { 40.0f, 1000.0f, 16000.0f })
        {
            SCOPED_TRACE (juce::String (static_cast<int> (type)) + " at " + juce::String (frequency));
            auto processor = makeProcessorWithBand (makeBand (type, frequency, 0.0f, 3.0f));
            const auto input = makeNoise (2, 8192, 0.5f, 13);
            auto audio = input;
            // The 2e-6 tolerance allows for float rounding in filters that should cancel to unity.
            processInBlocks (*processor, audio, 512);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_NEAR (audio.getSample (channel, i), input.getSample (channel, i), 2.0e-6f);
        }
}

TEST (Chain, RampsAdvanceByChunkWithinEachBlock)
{
    // With every slot off the output is the input times the output gain, which follows its ramp
    // in steps: constant over each chunk of up to 8 samples, and chunks start anew in every block.
    auto processor = makeEmptyProcessor (2);
    setParameter (*processor, ParameterIds::output, 6.0f);
    const auto target = juce::Decibels::decibelsToGain (6.0f);

    // A constant input of 1.0 makes each output sample equal the output gain applied to it.
    juce::AudioBuffer<float> audio (2, 2 * rampSamples);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (audio.getWritePointer (channel), 1.0f, audio.getNumSamples());

    constexpr int blockSize = 13;
    processInBlocks (*processor, audio, blockSize);

    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const auto inBlock = i % blockSize;
        // Example with blocks of 13: sample 1439 is 9 into the block starting at 1430, so its
        // chunk starts at 1438, still inside the 1440-sample ramp, giving 1 + (target - 1) * 1438
        // / 1440.
        const auto chunkStart = i - inBlock + (inBlock >= 8 ? 8 : 0);
        const auto expected = chunkStart >= rampSamples ? target
                                                        : 1.0f + (target - 1.0f) * (float) chunkStart / (float) rampSamples;
        ASSERT_NEAR (audio.getSample (0, i), expected, 1.0e-5f) << "sample " << i;
        // Both channels get the same gain at the same sample.
        ASSERT_EQ (audio.getSample (1, i), audio.getSample (0, i));
    }

    // Sample 1445 sits 2 into the block starting at 1443, whose chunk starts past the ramp, so the
    // gain there is exactly the target.
    EXPECT_EQ (audio.getSample (0, rampSamples + 5), target);
}

TEST (Chain, SwitchingABandOnFadesItsRunningFilterIn)
{
    // The filters of an inactive slot keep running, so switching it on crossfades from the input
    // to exactly what an always-active band produces, over 20 ms.
    auto band = makeBand (Type::Bell, 700.0f, 12.0f, 1.5f);
    auto always = makeProcessorWithBand (band);
    band.active = false;
    // This processor is reset with the band already inactive, so its filters run from the start
    // while passing the input.
    auto later = makeProcessorWithBand (band);

    const auto input = makeNoise (2, 4096, 0.5f, 14);
    auto a = input, b = input;
    // These buffers refer to a's and b's channel data without copying, so processing them writes
    // straight into a and b.
    juce::AudioBuffer<float> a1 (a.getArrayOfWritePointers(), 2, 0, 1024), b1 (b.getArrayOfWritePointers(), 2, 0, 1024);
    juce::AudioBuffer<float> a2 (a.getArrayOfWritePointers(), 2, 1024, 3072), b2 (b.getArrayOfWritePointers(), 2, 1024, 3072);
    processInBlocks (*always, a1, 1024);
    processInBlocks (*later, b1, 1024);

    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (b.getSample (0, i), input.getSample (0, i)) << "an inactive slot passes its input unchanged";

    band.active = true;
    // The band is switched on between the two runs, at sample 1024 of the whole signal.
    later->setBandParametersDirect (0, band);
    processInBlocks (*always, a2, 256);
    processInBlocks (*later, b2, 256);

    for (int s = 0; s < 3072; ++s)
    {
        const auto i = 1024 + s;
        const auto x = input.getSample (0, i), y = a.getSample (0, i), z = b.getSample (0, i);

        if (s >= fadeSamples)
            ASSERT_EQ (z, y) << "sample " << s;
        else
            ASSERT_NEAR (z, x + (y - x) * (float) (s + 1) / (float) fadeSamples, 1.0e-5f) << "sample " << s;
    }
}

TEST (Chain, TypeSwitchesAtOnceWhileFrequencyGlidesFromTheNextChunk)
{
    const auto band = makeBand (Type::Bell, 1000.0f, 9.0f, 1.0f);
    const auto input = makeNoise (2, 2048, 0.5f, 15);

    struct Change
    {
        const char* what;
        Band to;
        // How many samples after the change must still equal the unchanged processor's output.
        int identicalSamples;
    };

    auto notch = band;
    notch.type = Type::Notch;
    auto higher = band;
    higher.frequency = 4000.0f;

    // A type change takes effect on the first sample, while a frequency change waits for the next
    // 8-sample chunk.
    for (const auto& change : { Change { "type", notch, 0 }, Change { "frequency", higher, 8 } })
    {
        SCOPED_TRACE (change.what);
        auto unchanged = makeProcessorWithBand (band);
        auto changed = makeProcessorWithBand (band);
        auto a = input, b = input;
        juce::AudioBuffer<float> a1 (a.getArrayOfWritePointers(), 2, 0, 1024), b1 (b.getArrayOfWritePointers(), 2, 0, 1024);
        juce::AudioBuffer<float> a2 (a.getArrayOfWritePointers(), 2, 1024, 1024), b2 (b.getArrayOfWritePointers(), 2, 1024, 1024);
        processInBlocks (*unchanged, a1, 512);
        processInBlocks (*changed, b1, 512);
        changed->setBandParametersDirect (0, change.to);
        processInBlocks (*unchanged, a2, 512);
        processInBlocks (*changed, b2, 512);

        for (int s = 0; s < change.identicalSamples; ++s)
            ASSERT_EQ (a.getSample (0, 1024 + s), b.getSample (0, 1024 + s)) << s;

        // The first sample after the identical run must differ clearly from the unchanged
        // processor's output.
        EXPECT_GT (std::abs (a.getSample (0, 1024 + change.identicalSamples) - b.getSample (0, 1024 + change.identicalSamples)), 1.0e-4f);
    }
}

struct TargetCase
{
    float envelopeDb;    // the level the detector envelope settles at
    // The gain the detector should settle at, in dB.
    float expectedGainDb;
};

class DynamicTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P (DynamicTarget, FollowsThresholdAndRange)
{
    // A sine at the band's centre passes the band-pass detector unchanged; with equal attack and
    // release the envelope settles at the mean of the rectified sine, 2A/pi.
    auto band = makeBand (Type::Bell, 1000.0f, 0.0f, 1.0f, Mode::Dynamic);
    band.threshold = -60.0f;
    band.range = -18.0f;
    band.attack = band.release = 100.0f;
    auto processor = makeProcessorWithBand (band);

    // Scaling by pi/2 makes the mean rectified level 2A/pi equal the wanted envelope: -20 dB is
    // 0.1, so the amplitude is about 0.157.
    const auto amplitude = juce::Decibels::decibelsToGain (GetParam().envelopeDb) * juce::MathConstants<float>::pi / 2.0f;
    // Two seconds give the 100 ms attack and release time to settle.
    const auto input = makeSine (2, 2 * (int) rate, amplitude, 1000.0, rate);
    EXPECT_NEAR (dynamicGainAfter (*processor, input), GetParam().expectedGainDb, 0.2f);
}

// With threshold -60 and range -18, the cases show one dB of gain change per dB above threshold:
// -51 gives -9 and -57 gives -3. The change is clamped at -18 for -42 and -20, and is 0 at or
// below threshold.
INSTANTIATE_TEST_SUITE_P (Levels, DynamicTarget,
                          ::testing::Values (TargetCase { -20.0f, -18.0f }, TargetCase { -42.0f, -18.0f },
                                             TargetCase { -51.0f, -9.0f }, TargetCase { -57.0f, -3.0f },
                                             TargetCase { -65.0f, 0.0f }, TargetCase { -120.0f, 0.0f }));

struct DirectionCase
{
    float attack, release, range;
    bool fast; // whether the gain moves with the 1 ms coefficient
};

class DynamicDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P (DynamicDirection, AttackFollowsTheTargetsDirection)
{
    // The attack coefficient serves a target below the current gain, the release one a target above.
    const auto& c = GetParam();
    auto band = makeBand (Type::Bell, 1000.0f, 0.0f, 1.0f, Mode::Dynamic);
    band.threshold = -60.0f;
    band.range = c.range;
    band.attack = c.attack;
    band.release = c.release;
    auto processor = makeProcessorWithBand (band);

    // A 0.5 sine has a mean rectified level of about 0.318, near -10 dB and far above the -60 dB
    // threshold, so the target is the full range within 0.1 s.
    const auto gain = dynamicGainAfter (*processor, makeSine (2, (int) (0.1 * rate), 0.5f, 1000.0, rate));
    // share is the fraction of the range reached: a negative range puts the target below 0 dB, so
    // the attack time applies, and a positive range makes the release time apply.
    const auto share = gain / c.range;

    if (c.fast)
        EXPECT_GT (share, 0.9f) << gain;
    else
        EXPECT_LT (share, 0.5f) << gain;
}

INSTANTIATE_TEST_SUITE_P (Cases, DynamicDirection,
                          ::testing::Values (DirectionCase { 1.0f, 900.0f, -18.0f, true },
                                             DirectionCase { 1.0f, 900.0f, 18.0f, false },
                                             DirectionCase { 250.0f, 5.0f, 18.0f, true },
                                             DirectionCase { 250.0f, 5.0f, -18.0f, false }));

TEST (Chain, StaticBandStopsUsingItsOffsetWhileItDecays)
{
    auto band = makeBand (Type::Bell, 1000.0f, 0.0f, 1.0f, Mode::Dynamic);
    band.threshold = -60.0f;
    band.range = -18.0f;
    band.release = 50.0f;
    auto processor = makeProcessorWithBand (band);
    const auto loud = makeSine (2, (int) rate, 0.5f, 1000.0, rate);
    // One second of the loud sine drives the gain close to the -18 dB range first.
    ASSERT_LT (dynamicGainAfter (*processor, loud), -17.0f);

    // Switching to static mode does not jump the offset back; it decays with the release.
    band.mode = Mode::Static;
    processor->setBandParametersDirect (0, band);
    // 256 samples are about 5.3 ms, far shorter than the 50 ms release, so the offset is still
    // below -10 dB.
    const auto afterOneBlock = dynamicGainAfter (*processor, makeSine (2, 256, 0.5f, 1000.0, rate));
    EXPECT_LT (afterOneBlock, -10.0f) << "the offset glides back";
    // A further second of input brings the offset back to 0 dB within 1e-3, although the sine is
    // still loud.
    EXPECT_NEAR (dynamicGainAfter (*processor, loud), 0.0f, 1.0e-3f);
}

TEST (Chain, DynamicNotchPublishesAnOffsetItsDesignIgnores)
{
    auto band = makeBand (Type::Notch, 1000.0f, 0.0f, 2.0f, Mode::Dynamic);
    band.threshold = -60.0f;
    auto dynamicNotch = makeProcessorWithBand (band);
    band.mode = Mode::Static;
    auto staticNotch = makeProcessorWithBand (band);

    const auto input = makeNoise (2, 24000, 0.5f, 16);
    auto a = input, b = input;
    processInBlocks (*dynamicNotch, a, 512);
    processInBlocks (*staticNotch, b, 512);

    EXPECT_LT (dynamicNotch->getBandSnapshot (0).dynamicGainDb, -1.0f);
    // A static notch publishes exactly 0 dB.
    EXPECT_EQ (staticNotch->getBandSnapshot (0).dynamicGainDb, 0.0f);

    // The outputs match sample for sample, so the notch's filter does not use the offset the
    // dynamic band publishes.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i));
}

TEST (Chain, MonoMatchesStereoWithEqualChannels)
{
    auto band = makeBand (Type::HighShelf, 3000.0f, 6.0f, 0.8f, Mode::Dynamic);
    band.threshold = -40.0f;
    auto stereo = makeProcessorWithBand (band, 2);
    auto mono = makeProcessorWithBand (band, 1);
    stereo->addBandDirect (makeBand (Type::LowPass, 9000.0f, 0.0f, 0.7f), true);
    mono->addBandDirect (makeBand (Type::LowPass, 9000.0f, 0.0f, 0.7f), true);

    // One noise channel is copied into both stereo channels, so mono and stereo see the same
    // signal.
    const auto noise = makeNoise (1, 10000, 0.5f, 17);
    juce::AudioBuffer<float> both (2, noise.getNumSamples());
    both.copyFrom (0, 0, noise, 0, 0, noise.getNumSamples());
    both.copyFrom (1, 0, noise, 0, 0, noise.getNumSamples());
    auto single = noise;

    processInBlocks (*stereo, both, 300);
    processInBlocks (*mono, single, 300);

    for (int i = 0; i < noise.getNumSamples(); ++i)
    {
        ASSERT_EQ (single.getSample (0, i), both.getSample (0, i)) << i;
        ASSERT_EQ (both.getSample (1, i), both.getSample (0, i)) << i;
    }

    // The detector yields the same offset for one channel as for two identical ones.
    EXPECT_EQ (mono->getBandSnapshot (0).dynamicGainDb, stereo->getBandSnapshot (0).dynamicGainDb);
}

TEST (Chain, WithoutInputChannelsTheOutputIsCleared)
{
    LiveBandState live;
    OutputAnalyser analyser;
    // The chain is built directly, outside any processor, from its own band state and analyser.
    EqualizerChain chain (live, {}, analyser);
    chain.prepare (rate, 64);
    chain.reset();

    auto audio = makeNoise (2, 64, 0.5f, 18);
    // Going by the test's name, the 0 passed here is the number of input channels.
    chain.process (audio, 0, 2);
    // getMagnitude over all 64 samples covers every channel, so the whole buffer must be silent.
    EXPECT_EQ (audio.getMagnitude (0, 64), 0.0f);
}
