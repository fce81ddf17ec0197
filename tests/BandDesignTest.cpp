/*
 * Tests the band design functions. It covers the ballistics coefficient, and the coefficient
 * arrays that must equal the framework's IIR makers bit for bit. It also checks the clamping of
 * frequency, Q and type, pole stability up to Nyquist, and finite audio at extreme settings.
 * normalise must match what a Coefficients object keeps. BandDesigner must redesign only when an
 * input changes, give the maker's exact design for a new shape or a still gain, and stay within a
 * few ulps while only the gain moves. makeGainShape and designForGain, as used for dynamic gains,
 * must also track the makers.
 */
#include <gtest/gtest.h>

#include <limits>

#include "TestSupport.h"
#include "engine/FloatBits.h"

using namespace test;
using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

namespace
{
    // The six named types; stored values 6 and 7 fall back to Bell in the designs.
    const Type allTypes[] = { Type::Bell, Type::LowShelf, Type::HighShelf, Type::HighPass, Type::LowPass, Type::Notch };

    /** A biquad b0 b1 b2 a0 a1 a2 is stable when both poles of the normalised denominator lie
        inside the unit circle (the stability triangle). */
    bool isStable (const BiquadArray& c)
    {
        // A NaN or infinity anywhere makes the filter unusable, so the pole test is skipped for
        // it.
        for (auto value : c)
            if (! std::isfinite (value))
                return false;

        const auto a1 = c[4] / c[3];
        const auto a2 = c[5] / c[3];
        // For a double pole at 0.9 (a1 = -1.8, a2 = 0.81): 0.81 < 1 and 1.8 < 1.81, so it passes.
        return std::abs (a2) < 1.0f && std::abs (a1) < 1.0f + a2;
    }
}

TEST (BandDesign, BallisticsCoefficientCountsTimeInSamples)
{
    // A time in ms is turned into samples, and the coefficient is exp(-1 / samples). 15 ms at 48
    // kHz is 720 samples; 0.05 ms is raised to 0.1 ms, which is 4.41 samples at 44.1 kHz. 1 ms at
    // 800 Hz is 0.8 samples, raised to 1, giving e^-1. 140 ms at 44.1 kHz is 6174 samples.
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
            // Gains are given in dB and turned into linear gain for the makers that take one. The
            // pass, notch and detector makers ignore gain.
            const auto g = juce::Decibels::decibelsToGain (-7.5f);
            EXPECT_EQ (makeBandCoefficientArray (Type::Bell, f, 2.0f, -7.5f, rate), Maker::makePeakFilter (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::LowShelf, f, 2.0f, -7.5f, rate), Maker::makeLowShelf (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::HighShelf, f, 2.0f, -7.5f, rate), Maker::makeHighShelf (rate, f, 2.0f, g));
            EXPECT_EQ (makeBandCoefficientArray (Type::HighPass, f, 2.0f, -7.5f, rate), Maker::makeHighPass (rate, f, 2.0f));
            EXPECT_EQ (makeBandCoefficientArray (Type::LowPass, f, 2.0f, -7.5f, rate), Maker::makeLowPass (rate, f, 2.0f));
            EXPECT_EQ (makeBandCoefficientArray (Type::Notch, f, 2.0f, -7.5f, rate), Maker::makeNotch (rate, f, 2.0f));
            // The detector is the band-pass maker at the band's frequency and Q.
            EXPECT_EQ (makeDetectorCoefficientArray (f, 2.0f, rate), Maker::makeBandPass (rate, f, 2.0f));
        }
    }
}

TEST (BandDesign, ClampsFrequencyQAndType)
{
    const auto rate = 48000.0;
    // Frequency is clamped to 20 to 20000 Hz and Q to 0.2 to 12. Type 7 designs as Bell. The
    // detector takes the same frequency and Q limits.
    EXPECT_EQ (makeBandCoefficientArray (Type::Bell, 10.0f, 0.1f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 20.0f, 0.2f, 3.0f, rate));
    EXPECT_EQ (makeBandCoefficientArray (Type::Bell, 30000.0f, 20.0f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 20000.0f, 12.0f, 3.0f, rate));
    EXPECT_EQ (makeBandCoefficientArray (static_cast<Type> (7), 500.0f, 1.0f, 3.0f, rate),
               makeBandCoefficientArray (Type::Bell, 500.0f, 1.0f, 3.0f, rate));
    EXPECT_EQ (makeDetectorCoefficientArray (5.0f, 40.0f, rate), makeDetectorCoefficientArray (20.0f, 12.0f, rate));

    const auto object = makeBandCoefficients (Type::LowShelf, 250.0f, 0.7f, 4.0f, rate);
    const auto array = makeBandCoefficientArray (Type::LowShelf, 250.0f, 0.7f, 4.0f, rate);
    // The coefficient object keeps five values, each divided by a0; index 4 is a2/a0, which is
    // array element 5 over element 3.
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
                // The detector is checked once per rate, frequency and Q. Every type is then
                // checked at cut, flat and boost gains.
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
            // One dynamic band at 20 kHz plus two added bands at the extremes. At 8000 and 22050
            // Hz, 20 kHz lies above Nyquist, so the clamping must keep the audio finite and below
            // 100.
            processor->setBandParametersDirect (0, makeBand (type, 20000.0f, 18.0f, 12.0f, Mode::Dynamic));
            processor->addBandDirect (makeBand (type, 15000.0f, -18.0f, 0.2f), true);
            processor->addBandDirect (makeBand (type, 20.0f, 18.0f, 1.0f), true);
            auto audio = makeNoise (2, 20000, 0.5f, 7);
            processInBlocks (*processor, audio, 512);
            ASSERT_TRUE (allFinite (audio));
            EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 100.0f);
        }
}

namespace
{
    void expectSameBits (const NormalisedBiquad& a, const NormalisedBiquad& b, const std::string& what)
    {
        // Compares bit patterns, so -0 against +0, or different NaNs, count as different.
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ (bitsOf (a[i]), bitsOf (b[i])) << what << ", coefficient " << i << ": " << a[i] << " vs " << b[i];
    }
}

TEST (BandDesign, NormaliseDoesWhatTheCoefficientObjectDoes)
{
    const BiquadArray designs[] = { makeBandCoefficientArray (Type::Bell, 1000.0f, 2.0f, 6.0f, 48000.0),
                                    makeBandCoefficientArray (Type::LowShelf, 80.0f, 0.7f, -9.0f, 44100.0),
                                    makeDetectorCoefficientArray (12000.0f, 5.0f, 96000.0),
                                    { { 1.0f, 2.0f, 3.0f, 0.0f, 4.0f, 5.0f } } }; // a0 = 0 gives zeros

    for (const auto& design : designs)
    {
        juce::dsp::IIR::Coefficients<float> object;
        // Assigning an array to a Coefficients object normalises it, and this provides the
        // reference for normalise.
        object = design;
        ASSERT_EQ (object.coefficients.size(), 5);
        NormalisedBiquad held;
        std::copy (object.coefficients.begin(), object.coefficients.end(), held.begin());
        expectSameBits (normalise (design), held, "normalised");
    }
}

namespace
{
    /** How many units in the last place of the larger of the two the values lie apart. */
    float ulpsApart (float a, float b)
    {
        const auto larger = std::max (std::abs (a), std::abs (b));
        // Divides the difference by one ulp at the larger magnitude: 1.0 and 1.0 + 2⁻²³ lie 1 ulp
        // apart. Two zeros count as 0.
        return larger == 0.0f ? 0.0f : std::abs (a - b) / (std::nextafter (larger, INFINITY) - larger);
    }

    /** Within this many ulps, coefficient for coefficient, the cookbook design of a gain is the
        framework's maker's (rounding differences of the intermediate values). */
    constexpr float gainDesignUlps = 4.0f;

    void expectCloseTo (const NormalisedBiquad& a, const NormalisedBiquad& b, const std::string& what)
    {
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_LE (ulpsApart (a[i], b[i]), gainDesignUlps) << what << ", coefficient " << i << ": " << a[i] << " vs " << b[i];
    }
}

TEST (BandDesign, DesignerFollowsTheMakersWhileTheGainMoves)
{
    // Runs of designs that change only the gain (a dynamic band or a gain ramp), broken by changes
    // of type (any stored value, 0 to 7), frequency, Q or sample rate: a new shape is the maker's
    // design bit for bit, a new gain alone is close to it, and a gain that stands still gets the
    // maker's design again.
    std::mt19937 random (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const double rates[] = { 8000.0, 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    BandDesigner designer;

    for (int run = 0; run < 400; ++run)
    {
        // Draws type values from 0 to 7, including the two that fall back to Bell.
        const auto type = static_cast<Type> (random() % 8);
        // Frequency is log-uniform from 5 to 30000 Hz and Q from 0.1 to 20, both reaching past the
        // clamps.
        const auto frequency = 5.0f * std::pow (6000.0f, unit (random));
        const auto q = 0.1f * std::pow (200.0f, unit (random));
        const auto rate = rates[random() % 6];

        for (int chunk = 0; chunk < 20; ++chunk)
        {
            const auto gainDb = -40.0f + 70.0f * unit (random);
            const auto what = "type " + std::to_string (static_cast<int> (type)) + ", " + std::to_string (frequency) + " Hz, q "
                            + std::to_string (q) + ", " + std::to_string (gainDb) + " dB, " + std::to_string (rate) + " Hz";
            const auto makers = normalise (makeBandCoefficientArray (type, frequency, q, gainDb, rate));

            // The last argument says the gain is moving. The first chunk of a run is a new shape,
            // so it must be exact; later chunks change only the gain and may be approximate.
            designer.updateBand (type, frequency, q, gainDb, rate, true);
            designer.updateDetector (frequency, q, rate);

            if (chunk == 0)
                expectSameBits (designer.band(), makers, what);
            else
                expectCloseTo (designer.band(), makers, what);

            expectSameBits (designer.detector(), normalise (makeDetectorCoefficientArray (frequency, q, rate)), what);
        }

        const auto gainDb = -12.5f;
        designer.updateBand (type, frequency, q, gainDb, rate, true);
        // The same gain again, with the moving flag cleared, must replace the approximation with
        // the maker's exact design.
        designer.updateBand (type, frequency, q, gainDb, rate, false);
        expectSameBits (designer.band(), normalise (makeBandCoefficientArray (type, frequency, q, gainDb, rate)), "standing still");
    }
}

TEST (BandDesign, DesignerDesignsAgainOnlyWhenAnInputChanges)
{
    BandDesigner designer;
    // updateBand returns whether it designed again. The second identical call, and a moving call
    // with no change, design nothing.
    EXPECT_TRUE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.0f, 48000.0, false));
    EXPECT_FALSE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.0f, 48000.0, false));
    EXPECT_FALSE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.0f, 48000.0, true));
    EXPECT_TRUE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.5f, 48000.0, true)) << "gain";
    EXPECT_FALSE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.5f, 48000.0, true));
    // Even with an unchanged gain, clearing the moving flag after a moving design forces a
    // redesign to the maker's exact coefficients.
    EXPECT_TRUE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.5f, 48000.0, false)) << "the maker's design once the gain stands still";
    EXPECT_FALSE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 3.5f, 48000.0, false));
    EXPECT_TRUE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, -0.0f, 48000.0, false));
    EXPECT_TRUE (designer.updateBand (Type::Bell, 1000.0f, 1.0f, 0.0f, 48000.0, false)) << "+0 and -0 are different inputs";
    EXPECT_TRUE (designer.updateBand (Type::HighPass, 1000.0f, 1.0f, 0.0f, 48000.0, false)) << "type";
    // Changing only the gain of a high-pass leaves its design unchanged, so nothing is redone.
    EXPECT_FALSE (designer.updateBand (Type::HighPass, 1000.0f, 1.0f, 9.0f, 48000.0, true)) << "a pass filter has no gain";
    EXPECT_TRUE (designer.updateBand (Type::HighPass, 1000.0f, 1.0f, 9.0f, 44100.0, false)) << "sample rate";
    EXPECT_TRUE (designer.updateDetector (1000.0f, 1.0f, 48000.0));
    EXPECT_FALSE (designer.updateDetector (1000.0f, 1.0f, 48000.0));
    EXPECT_TRUE (designer.updateDetector (1000.0f, 1.5f, 48000.0)) << "q";
}

TEST (BandDesign, DesignerForgetsItsGainWhenTold)
{
    // After the design was redone elsewhere for other gains, the same gain must design afresh.
    BandDesigner designer;
    EXPECT_TRUE (designer.updateBand (Type::LowShelf, 200.0f, 0.8f, 3.0f, 48000.0, true));
    designer.forgetGain();
    // After forgetGain, the gain it had already designed counts as new; the following identical
    // call does not.
    EXPECT_TRUE (designer.updateBand (Type::LowShelf, 200.0f, 0.8f, 3.0f, 48000.0, true));
    EXPECT_FALSE (designer.updateBand (Type::LowShelf, 200.0f, 0.8f, 3.0f, 48000.0, true));
}

TEST (BandDesign, GainDesignIsTheMakersFilter)
{
    // What the chain's lanes redo for each new dynamic gain, on the designer's shape. Also past the
    // limits the stored bands keep (the chain designs whatever ramps and dynamic gains give).
    struct Case
    {
        Type type;
        float frequency, q;
        double rate;
    };

    const Case cases[] = { { Type::Bell, 1000.0f, 2.0f, 48000.0 },       { Type::Bell, 20.0f, 0.2f, 44100.0 },
                           { Type::Bell, 20.0f, 12.0f, 192000.0 },       { Type::Bell, 20000.0f, 12.0f, 44100.0 },
                           { Type::LowShelf, 80.0f, 0.7f, 96000.0 },     { Type::LowShelf, 18000.0f, 12.0f, 22050.0 },
                           { Type::HighShelf, 9000.0f, 1.3f, 48000.0 },  { Type::HighShelf, 30.0f, 0.5f, 8000.0 } };

    for (const auto& c : cases)
    {
        // The shape keeps the type; designForGain then builds the coefficients for any gain from
        // it.
        const auto shape = makeGainShape (c.type, c.frequency, c.q, c.rate);
        ASSERT_EQ (shape.type, c.type);

        // The gains include -0 and +0, and values past the ±18 dB store limits, which ramps and
        // dynamic gains can reach.
        for (auto gainDb : { -54.0f, -36.0f, -6.5f, -0.0f, 0.0f, 0.001f, 12.0f, 36.0f, 54.0f })
        {
            const auto what = "type " + std::to_string (static_cast<int> (c.type)) + ", " + std::to_string (c.frequency) + " Hz, "
                            + std::to_string (gainDb) + " dB";
            expectCloseTo (designForGain (shape, gainDb), normalise (makeBandCoefficientArray (c.type, c.frequency, c.q, gainDb, c.rate)), what);
        }
    }
}
