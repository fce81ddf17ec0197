#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace test;
using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

namespace
{
    const Type allTypes[] = { Type::Bell, Type::LowShelf, Type::HighShelf, Type::HighPass, Type::LowPass, Type::Notch };

    /** A biquad b0 b1 b2 a0 a1 a2 is stable when both poles of the normalised denominator lie
        inside the unit circle (the stability triangle). */
    bool isStable (const BiquadArray& c)
    {
        for (auto value : c)
            if (! std::isfinite (value))
                return false;

        const auto a1 = c[4] / c[3];
        const auto a2 = c[5] / c[3];
        return std::abs (a2) < 1.0f && std::abs (a1) < 1.0f + a2;
    }
}

TEST (BandDesign, BallisticsCoefficientCountsTimeInSamples)
{
    EXPECT_FLOAT_EQ (ballisticsCoefficient (15.0f, 48000.0), std::exp (-1.0f / 720.0f));
    EXPECT_FLOAT_EQ (ballisticsCoefficient (0.05f, 44100.0), std::exp (-1.0f / 4.41f)) << "0.05 ms counts as 0.1 ms";
    EXPECT_FLOAT_EQ (ballisticsCoefficient (1.0f, 800.0), 0.36787945f) << "T at or below 1 sample";
    EXPECT_FLOAT_EQ (ballisticsCoefficient (140.0f, 44100.0), std::exp (-1.0f / 6174.0f));
}

TEST (BandDesign, UsesTheFrameworkMakersAtCommonRates)
{
    for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (auto f : { 20.0f, 1000.0f, 20000.0f })
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, f " + juce::String (f));
            const auto g = juce::Decibels::decibelsToGain (-7.5f);
            EXPECT_EQ (makeBandCoefficientArray (Type::Bell, f, 2.0f, -7.5f, rate), Maker::makePeakFilter (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::LowShelf, f, 2.0f, -7.5f, rate), Maker::makeLowShelf (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::HighShelf, f, 2.0f, -7.5f, rate), Maker::makeHighShelf (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::HighPass, f, 2.0f, -7.5f, rate), Maker::makeHighPass (rate, f, 2.0f));
            EXPECT_EQ (makeBandCoefficientArray (Type::LowPass, f, 2.0f, -7.5f, rate), Maker::makeLowPass (rate, f, 2.0f));
            EXPECT_EQ (makeBandCoefficientArray (Type::Notch, f, 2.0f, -7.5f, rate), Maker::makeNotch (rate, f, 2.0f));
            EXPECT_EQ (makeDetectorCoefficientArray (f, 2.0f, rate), Maker::makeBandPass (rate, f, 2.0f));
        }
    }
}

TEST (BandDesign, ClampsFrequencyQAndType)
{
    const auto rate = 48000.0;
    EXPECT_EQ (makeBandCoefficientArray (Type::Bell, 10.0f, 0.1f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 20.0f, 0.2f, 3.0f, rate));
    EXPECT_EQ (makeBandCoefficientArray (Type::Bell, 30000.0f, 20.0f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 20000.0f, 12.0f, 3.0f, rate));
    EXPECT_EQ (makeBandCoefficientArray (static_cast<Type> (7), 500.0f, 1.0f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 500.0f, 1.0f, 3.0f, rate));
    EXPECT_EQ (makeDetectorCoefficientArray (5.0f, 40.0f, rate), makeDetectorCoefficientArray (20.0f, 12.0f, rate));

    const auto object = makeBandCoefficients (Type::LowShelf, 250.0f, 0.7f, 4.0f, rate);
    const auto array = makeBandCoefficientArray (Type::LowShelf, 250.0f, 0.7f, 4.0f, rate);
    ASSERT_EQ (object->coefficients.size(), 5);
    EXPECT_FLOAT_EQ (object->coefficients[0], array[0] / array[3]);
    EXPECT_FLOAT_EQ (object->coefficients[4], array[5] / array[3]);
}

TEST (BandDesign, StaysStableUpToHalfTheSampleRate)
{
    // (At 20 Hz and 192 kHz the framework's single-precision shelf puts a pole within rounding of
    // the unit circle; that region is covered by the audio test below, not by the pole test.)
    for (auto rate : { 8000.0, 11025.0, 16000.0, 22050.0, 24000.0, 32000.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (auto f : { 100.0f, 1000.0f, 3999.0f, 11025.0f, 15999.0f, 16000.0f, 19000.0f, 20000.0f })
            for (auto q : { 0.2f, 1.0f, 12.0f })
            {
                SCOPED_TRACE (juce::String (rate) + " Hz, f " + juce::String (f) + ", q " + juce::String (q));
                ASSERT_TRUE (isStable (makeDetectorCoefficientArray (f, q, rate)));

                for (auto type : allTypes)
                    for (auto gain : { -18.0f, 0.0f, 18.0f })
                        ASSERT_TRUE (isStable (makeBandCoefficientArray (type, f, q, gain, rate)))
                            << "type " << static_cast<int> (type) << ", gain " << gain;
            }
}

TEST (BandDesign, ExtremeBandsPlayFiniteAudioAtEveryRate)
{
    for (auto rate : { 8000.0, 22050.0, 32000.0, 192000.0 })
        for (auto type : allTypes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, type " + juce::String (static_cast<int> (type)));
            auto processor = makePreparedProcessor (2, rate, 512);
            processor->setBandParametersDirect (0, makeBand (type, 20000.0f, 18.0f, 12.0f, Mode::Dynamic));
            processor->addBandDirect (makeBand (type, 15000.0f, -18.0f, 0.2f), true);
            processor->addBandDirect (makeBand (type, 20.0f, 18.0f, 1.0f), true);
            auto audio = makeNoise (2, 20000, 0.5f, 7);
            processInBlocks (*processor, audio, 512);
            ASSERT_TRUE (allFinite (audio));
            EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 100.0f);
        }
}
