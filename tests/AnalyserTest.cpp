/*
 * Tests OutputAnalyser, which is fed one sample at a time and publishes one atomic dB level per
 * display point. The tests cover when its first frame and each later frame land, and what a
 * full-scale sine at a bin centre reads. They also check the per-frame rise and fall of the
 * displayed levels, how points map to transform bins, that hostile input stays between floor and
 * ceiling, and that the processor feeds the analyser the mean of its output channels. The helpers
 * build sines and read a single point's level.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <numeric>

#include "TestSupport.h"

using namespace test;

namespace
{
    // As a count, so the sample that completes the first frame sits at index 6142, which is
    // firstFrameSample - 1.
    constexpr int firstFrameSample = 6143; // 4096 to fill the ring, then 2047 more

    void pushAll (OutputAnalyser& analyser, const std::vector<float>& samples)
    {
        for (auto sample : samples)
            analyser.push (sample);
    }

    // Starts at phase zero and computes each value in double before casting to float, so a sample
    // depends only on its index and not on earlier rounding.
    std::vector<float> sine (int numSamples, double frequency, double sampleRate, float amplitude = 1.0f)
    {
        std::vector<float> samples ((size_t) numSamples);

        for (int i = 0; i < numSamples; ++i)
            samples[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

        return samples;
    }

    // spectrumDb holds atomics, so the test reads a published level just as a display would.
    float spectrum (const OutputAnalyser& analyser, int point) { return analyser.spectrumDb[(size_t) point].load(); }
}

// Before the completing sample, every point must still hold the -84 dB floor. After it, the 1 kHz
// point must have risen. The smoothed level is still climbing, so the frame 2048 samples later
// must rise again, and not one sample earlier.
TEST (Analyser, FirstFrameComesWithThe6143rdSampleThenEvery2048)
{
    OutputAnalyser analyser;
    analyser.prepare (48000.0);
    const auto samples = sine (firstFrameSample + 2 * 2048, 1000.0, 48000.0);
    const auto point = 181; // about 1005 Hz: on the sine

    for (int i = 0; i < firstFrameSample - 1; ++i)
        analyser.push (samples[(size_t) i]);

    for (int p = 0; p < OutputAnalyser::numPoints; ++p)
        ASSERT_EQ (spectrum (analyser, p), -84.0f);

    analyser.push (samples[firstFrameSample - 1]);
    const auto afterFirst = spectrum (analyser, point);
    EXPECT_GT (afterFirst, -84.0f);

    for (int i = firstFrameSample; i < firstFrameSample + 2047; ++i)
        analyser.push (samples[(size_t) i]);

    EXPECT_EQ (spectrum (analyser, point), afterFirst) << "no frame before the next 2048 samples";
    analyser.push (samples[firstFrameSample + 2047]);
    EXPECT_GT (spectrum (analyser, point), afterFirst);
}

// Bin position is frequency × 4096 / rate, so at 40960 Hz each bin is 10 Hz wide. A full-scale
// sine there reads half amplitude, 20·log10(0.5) ≈ -6.02 dB, once 80 extra frames have let the
// smoothing settle.
TEST (Analyser, FullScaleSineAtABinCentreReadsMinusSixDb)
{
    // At 40960 Hz point 319 (20 kHz) reads bin 2000 exactly and point 0 (20 Hz) bin 2.
    constexpr double rate = 40960.0;
    EXPECT_FLOAT_EQ (OutputAnalyser::pointBinPosition (319, rate), 2000.0f);
    EXPECT_FLOAT_EQ (OutputAnalyser::pointBinPosition (0, rate), 2.0f);

    for (auto [frequency, point] : { std::pair { 20000.0, 319 }, std::pair { 20.0, 0 } })
    {
        OutputAnalyser analyser;
        analyser.prepare (rate);
        pushAll (analyser, sine (firstFrameSample + 2048 * 80, frequency, rate));
        EXPECT_NEAR (spectrum (analyser, point), 20.0f * std::log10 (0.5f), 0.05f) << frequency;
    }
}

// The first frame lifts the level 34 % of the way from -84 toward the target: with a target of
// -6.02 the gap is 77.98, giving about -57.49. After 120 more frames it must sit within 0.01 of
// the target.
TEST (Analyser, RisesAndFallsByItsSmoothingLaw)
{
    constexpr double rate = 40960.0;
    OutputAnalyser analyser;
    analyser.prepare (rate);
    const auto tone = sine (firstFrameSample, 20000.0, rate);
    pushAll (analyser, tone);
    const auto target = 20.0f * std::log10 (0.5f);
    EXPECT_NEAR (spectrum (analyser, 319), -84.0f + (target + 84.0f) * 0.34f, 0.05f) << "34 % of a rising gap";

    pushAll (analyser, sine (2048 * 120, 20000.0, rate));
    auto level = spectrum (analyser, 319);
    ASSERT_NEAR (level, target, 0.01f);

    // Once the ring holds only silence, every frame closes 12 % of the gap to -84.
    pushAll (analyser, std::vector<float> (4096, 0.0f));
    // The 4096 zeros fill the whole ring, so every following frame transforms pure silence and
    // only the fall law moves the level.
    level = spectrum (analyser, 319);

    for (int frame = 0; frame < 20; ++frame)
    {
        pushAll (analyser, std::vector<float> (2048, 0.0f));
        // From -6.02 the first silent frame should give -6.02 + (-77.98 × 0.12) ≈ -15.38.
        const auto expected = level + (-84.0f - level) * 0.12f;
        EXPECT_NEAR (spectrum (analyser, 319), expected, 1.0e-4f) << "frame " << frame;
        level = spectrum (analyser, 319);
    }
}

// At 44100 Hz point 0 (20 Hz) maps to 20 × 4096 / 44100 ≈ 1.8576 and point 319 (20 kHz) to 1857.6.
// Points are spaced from 20 Hz to 20 kHz.
TEST (Analyser, MapsPointsToBins)
{
    EXPECT_NEAR (OutputAnalyser::pointBinPosition (0, 44100.0), 1.8576f, 1.0e-4f);
    EXPECT_NEAR (OutputAnalyser::pointBinPosition (319, 44100.0), 1857.6f, 0.01f);
    EXPECT_FLOAT_EQ (OutputAnalyser::pointFrequency (0), 20.0f);
    EXPECT_FLOAT_EQ (OutputAnalyser::pointFrequency (319), 20000.0f);

    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
    {
        // At 32000 Hz the Nyquist is 16 kHz, so every point above it must clamp to bin 2047.
        const auto aboveNyquist = OutputAnalyser::pointFrequency (point) > 16000.0f;
        EXPECT_TRUE (! aboveNyquist || OutputAnalyser::pointBinPosition (point, 32000.0) == 2047.0f) << point;
    }

    EXPECT_EQ (OutputAnalyser::pointBinPosition (319, 1.0), 2047.0f) << "a rate below 2 Hz counts as a 1 Hz Nyquist";
}

namespace
{
    // One hostile input: name labels the test instance, and sample builds each value from its
    // index and a noise value.
    struct RangeCase
    {
        const char* name;
        float (*sample) (int index, float noise); // noise: uniform in -1..1
    };

    // Lets gtest print a failing parameter by its name instead of its bytes.
    std::ostream& operator<< (std::ostream& stream, const RangeCase& c) { return stream << c.name; }
}

class AnalyserRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P (AnalyserRange, StaysWithinFloorAndCeilingWhateverItIsFed)
{
    // Every frame of the input, then every frame of quiet noise after it: the transform's sums
    // overflow, NaNs and infinities meet, and each point still reads between -84 and +6 dB.
    OutputAnalyser analyser;
    analyser.prepare (48000.0);
    // One channel holding 20 frames' worth of noise, so each frame's input is reproducible.
    const auto noise = makeNoise (1, 2048 * 20, 1.0f, 3);

    for (int frame = 0; frame < 20; ++frame)
    {
        std::vector<float> samples (2048);

        for (int i = 0; i < 2048; ++i)
        {
            const auto index = frame * 2048 + i;
            const auto n = noise.getSample (0, index);
            // Frames 0 to 9 carry the case's input. Frames 10 to 19 carry noise scaled to 0.01, so
            // the analyser must also recover once NaNs or infinities have passed out of the ring.
            samples[(size_t) i] = frame < 10 ? GetParam().sample (index, n) : 0.01f * n;
        }

        // Uses the block overload of push, where the other tests push one sample at a time.
        analyser.push (samples.data(), (int) samples.size());

        for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        {
            const auto level = spectrum (analyser, point);
            ASSERT_TRUE (level >= OutputAnalyser::floorDb && level <= OutputAnalyser::ceilingDb)
                << "frame " << frame << ", point " << point << ": " << level;
        }
    }
}

// Each instance takes its test name from the case name.
INSTANTIATE_TEST_SUITE_P (
    Inputs, AnalyserRange,
    ::testing::Values (RangeCase { "NoiseAt40dB", [] (int, float n) { return 100.0f * n; } },
                       RangeCase { "NoiseAt1e30", [] (int, float n) { return 1.0e30f * n; } },
                       RangeCase { "NoiseAtTheLargestFloats", [] (int, float n) { return std::numeric_limits<float>::max() * n; } },
                       RangeCase { "NaN", [] (int, float) { return std::numeric_limits<float>::quiet_NaN(); } },
                       RangeCase { "NaNsInNoise", [] (int i, float n) { return i % 1000 == 7 ? std::numeric_limits<float>::quiet_NaN() : n; } },
                       RangeCase { "PlusInfinity", [] (int, float) { return std::numeric_limits<float>::infinity(); } },
                       RangeCase { "AlternatingInfinities", [] (int i, float) { return i % 2 == 0 ? std::numeric_limits<float>::infinity()
                                                                                                  : -std::numeric_limits<float>::infinity(); } },
                       RangeCase { "MinusInfinityInSilence", [] (int i, float) { return i == 5000 ? -std::numeric_limits<float>::infinity() : 0.0f; } }),
    [] (const ::testing::TestParamInfo<RangeCase>& c) { return std::string (c.param.name); });

TEST (Analyser, AnalysesTheMeanOfTheProcessorsOutput)
{
    // With power off the output is the input: opposite channels cancel in the mean.
    for (auto [sign, expectSignal] : { std::pair { -1.0f, false }, std::pair { 1.0f, true } })
    {
        auto processor = makePreparedProcessor (2, 48000.0, 512);
        // With power off, the mean of opposite channels is exactly zero, so every point must stay
        // at exactly -84. resetDSP follows the parameter change.
        setParameter (*processor, ParameterIds::power, 0.0f);
        processor->resetDSP();
        auto audio = makeSine (2, 48000, 0.5f, 1000.0, 48000.0);
        // Negating channel 1 makes the two channels cancel when sign is -1 and match when sign is
        // +1.
        juce::FloatVectorOperations::multiply (audio.getWritePointer (1), sign, audio.getNumSamples());
        processInBlocks (*processor, audio, 512);

        auto loudest = -84.0f;
        for (int point = 0; point < OutputAnalyser::numPoints; ++point)
            loudest = std::max (loudest, processor->getSpectrumDb (point));

        if (expectSignal)
            EXPECT_GT (loudest, -20.0f);
        else
            EXPECT_EQ (loudest, -84.0f);

        // Preparing again must reset the levels a running analysis left behind.
        processor->prepareToPlay (48000.0, 512);
        EXPECT_EQ (processor->getSpectrumDb (150), -84.0f) << "prepareToPlay clears the spectrum";
    }

    // With one channel, the mean is that channel, so the sine must show.
    auto mono = makePreparedProcessor (1, 48000.0, 512);
    auto audio = makeSine (1, 48000, 0.5f, 1000.0, 48000.0);
    processInBlocks (*mono, audio, 512);
    auto loudest = -84.0f;
    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        loudest = std::max (loudest, mono->getSpectrumDb (point));
    EXPECT_GT (loudest, -20.0f);
}
