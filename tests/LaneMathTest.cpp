// lanes::log10, the logarithm of the chain and the analyser, and lanes::exp10, behind every gain
// factor, against the exact values (the double-precision functions, whose errors are far below a
// float's ulp).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/FloatBits.h"
#include "engine/LaneMath.h"

namespace
{
    using Lanes = lanes::Vector<4>::Float;
    using One = lanes::Vector<1>::Float;
    // For the four-lane vector this is 4, the number of inputs worstOver evaluates per call.
    constexpr int numLanes = lanes::sizeOf<Lanes>;
    // The bounds are compared with ulpsOff, so they count units in the last place of the exact
    // value as a float.
    constexpr double greatestLog10Error = 1.1; // in ulps of the result
    constexpr double greatestExp10Error = 1.7;

    // The exhaustive runs happen only when the variable is exactly "1"; any other value, "true"
    // included, skips them.
    bool exhaustiveChecksAsked()
    {
        const auto* flag = std::getenv ("VORNA_EXHAUSTIVE_CHECKS");
        return flag != nullptr && std::string (flag) == "1";
    }

    /** |result - exact| in units of the last place of the exact value as a float. */
    double ulpsOff (float result, double exact)
    {
        // At an exact zero there is no ulp to divide by, so only an exact zero result passes and
        // any other result counts as an infinite error.
        if (exact == 0.0)
            return result == 0.0f ? 0.0 : std::numeric_limits<double>::infinity();

        int exponent = 0;
        std::frexp (exact, &exponent);
        // frexp gives exact = m * 2^e with 0.5 <= m < 1, and a float's 24-bit mantissa puts its
        // ulp at 2^(e - 24). For exact = 1.0, e is 1 and the ulp is 2^-23.
        return std::abs ((double) result - exact) / std::ldexp (1.0, exponent - 24);
    }

    // The greatest error found so far and the input that gave it.
    struct Worst
    {
        double ulps = 0.0;
        float at = 0.0f;
    };

    enum class Function { log10, exp10 };

    Lanes evaluate (Function function, Lanes x)
    {
        return function == Function::log10 ? lanes::log10 (x) : lanes::exp10 (x);
    }

    double exact (Function function, float x)
    {
        return function == Function::log10 ? std::log10 ((double) x) : std::pow (10.0, (double) x);
    }

    /** The greatest error over the floats whose bits run from first to last, every stride-th one. */
    Worst worstOver (Function function, std::uint32_t first, std::uint32_t last, std::uint32_t stride)
    {
        Worst worst;
        float in[numLanes], out[numLanes];

        // The counter is 64 bits wide, so stepping past 0xffffffff cannot wrap, which would keep
        // the loop from ending. Each pass covers numLanes inputs, each stride apart.
        for (std::uint64_t bits = first; bits <= last; bits += (std::uint64_t) stride * numLanes)
        {
            // Lanes that would pass last are clamped to it, so the final, partial group repeats
            // last instead of leaving the range; a repeated input cannot raise the maximum.
            for (int i = 0; i < numLanes; ++i)
                in[i] = floatOf ((std::uint32_t) std::min<std::uint64_t> (bits + (std::uint64_t) i * stride, last));

            lanes::store (out, evaluate (function, lanes::load<Lanes> (in)));

            for (int i = 0; i < numLanes; ++i)
            {
                const auto error = ulpsOff (out[i], exact (function, in[i]));

                // The strict comparison keeps the first input that reaches the greatest error.
                if (error > worst.ulps)
                    worst = { error, in[i] };
            }
        }

        return worst;
    }

    /** worstOver, the range shared out between threads. */
    Worst worstOverInThreads (Function function, std::uint32_t first, std::uint32_t last)
    {
        // hardware_concurrency may return 0, so the count is kept between 1 and 8.
        const auto numThreads = std::max (1u, std::min (8u, std::thread::hardware_concurrency()));
        std::vector<Worst> worst (numThreads);
        std::vector<std::thread> threads;
        // Adding 1 makes numThreads shares cover the whole range. For first 1, last 10 and 4
        // threads, share is 3, giving 1-3, 4-6, 7-9 and 10 (clamped by the min below).
        const auto share = (last - first) / numThreads + 1;

        for (unsigned t = 0; t < numThreads; ++t)
            threads.emplace_back ([&worst, function, first, last, t, share]
            {
                const auto from = first + t * share;
                // With many threads and a short range, a thread's start can fall past last; it
                // then reports no error.
                worst[t] = from > last ? Worst {} : worstOver (function, from, std::min (last, from + share - 1), 1);
            });

        for (auto& thread : threads)
            thread.join();

        return *std::max_element (worst.begin(), worst.end(), [] (const Worst& a, const Worst& b) { return a.ulps < b.ulps; });
    }

    // Bit pattern 1 is the smallest positive subnormal and 0x7f7fffff the largest finite float;
    // the sign bit alone is -0.0.
    constexpr std::uint32_t smallestSubnormalBits = 1, largestFiniteBits = 0x7f7fffff;
    constexpr std::uint32_t negative = 0x80000000;
}

TEST (Log10, IsWithinItsErrorBoundOnADenseSampleOfEveryBinade)
{
    // Every 509th float (a prime, so every position within a binade's mantissas comes up), the
    // ends of each binade, and the mantissas around sqrt (2) and 1 where the reduction switches.
    const auto sample = worstOver (Function::log10, smallestSubnormalBits, largestFiniteBits, 509);
    EXPECT_LE (sample.ulps, greatestLog10Error) << "at " << sample.at;

    // Exponent field 0 holds the subnormals; 255, the infinities and NaNs, is left out.
    for (std::uint32_t exponent = 0; exponent < 255; ++exponent)
    {
        for (std::uint32_t mantissa : { 0u, 1u, 0x3504f0u, 0x7ffffeu, 0x7fffffu })
        {
            const auto bits = (exponent << 23) | mantissa;

            // +0.0 is skipped: log10 gives minus infinity there, which
            // GivesMinusInfinityWhereNotAboveZero checks.
            if (bits == 0)
                continue;

            // Each window spans 9 floats, clamped so the top binade never steps into infinity.
            const auto around = worstOver (Function::log10, bits, std::min (bits + 8, largestFiniteBits), 1);
            // ASSERT ends the test at the first failing window, not once for each of the hundreds
            // that follow.
            ASSERT_LE (around.ulps, greatestLog10Error) << "at " << around.at;
        }
    }
}

TEST (Log10, IsWithinItsErrorBoundForEveryPositiveFloat)
{
    if (! exhaustiveChecksAsked())
        GTEST_SKIP() << "set VORNA_EXHAUSTIVE_CHECKS=1 to run (about 15 s on 4 cores)";

    const auto worst = worstOverInThreads (Function::log10, smallestSubnormalBits, largestFiniteBits);
    EXPECT_LE (worst.ulps, greatestLog10Error) << "at " << worst.at;
}

TEST (Log10, GivesMinusInfinityWhereNotAboveZero)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    // Zero, negatives and NaN all expect minus infinity, while plus infinity is kept; 1 and 1000
    // must come out exact.
    const float in[] = { 0.0f, -0.0f, -1.0f, -infinity, std::numeric_limits<float>::quiet_NaN(), infinity, 1.0f, 1000.0f };
    const float expected[] = { -infinity, -infinity, -infinity, -infinity, -infinity, infinity, 0.0f, 3.0f };

    for (size_t i = 0; i < std::size (in); ++i)
    {
        float out[numLanes];
        // splat fills every lane, but only lane 0 is checked.
        lanes::store (out, lanes::log10 (lanes::splat<Lanes> (in[i])));
        EXPECT_EQ (out[0], expected[i]) << in[i];
    }
}

TEST (LaneMath, GivesTheSameBitsInEveryLane)
{
    // One lane or four: the same operations on each value.
    float in[numLanes] = { 3.0e-7f, 0.7071067f, 1.4142135f, 12.3456f };
    float out[numLanes];

    for (auto function : { Function::log10, Function::exp10 })
    {
        lanes::store (out, evaluate (function, lanes::load<Lanes> (in)));

        for (int i = 0; i < numLanes; ++i)
        {
            // Bits are compared rather than values, so even a sign-of-zero difference between one
            // lane and four fails.
            const auto alone = function == Function::log10 ? lanes::log10 (One { in[i] })[0] : lanes::exp10 (One { in[i] })[0];
            EXPECT_EQ (bitsOf (alone), bitsOf (out[i])) << in[i];
        }
    }
}

namespace
{
    // Negative floats' bits grow with magnitude, so bits from the sign bit (-0.0) up to those of
    // -37.5 run over [-37.5, -0.0].
    const auto exp10Lowest = bitsOf (-37.5f), exp10Highest = bitsOf (38.5f);
}

TEST (Exp10, IsWithinItsErrorBoundOnADenseSample)
{
    // Every 509th float from -37.5 to 38.5 (both signs, down to the smallest), and the floats
    // around the points where the rounding to the nearest power of two switches.
    for (auto [first, last] : { std::pair { 0u, exp10Highest }, std::pair { negative, exp10Lowest } })
    {
        const auto sample = worstOver (Function::exp10, first, last, 509);
        EXPECT_LE (sample.ulps, greatestExp10Error) << "at " << sample.at;
    }

    for (int k = -124; k <= 127; ++k)
    {
        // Each k gives one midpoint, for k = 0 (0.0 + 0.5) * 0.30103 = 0.150515; the checked
        // window is the 64 floats on each side of it.
        const auto middle = bitsOf (((float) k + 0.5f) * 0.30103f);
        const auto around = worstOver (Function::exp10, middle - 64, middle + 64, 1);
        ASSERT_LE (around.ulps, greatestExp10Error) << "at " << around.at;
    }
}

TEST (Exp10, IsWithinItsErrorBoundForEveryFloatOfItsRange)
{
    if (! exhaustiveChecksAsked())
        GTEST_SKIP() << "set VORNA_EXHAUSTIVE_CHECKS=1 to run (about 10 s on 4 cores)";

    for (auto [first, last] : { std::pair { 0u, exp10Highest }, std::pair { negative, exp10Lowest } })
    {
        const auto worst = worstOverInThreads (Function::exp10, first, last);
        EXPECT_LE (worst.ulps, greatestExp10Error) << "at " << worst.at;
    }
}

TEST (Exp10, GivesZeroBelowAndInfinityAboveItsRange)
{
    constexpr auto infinity = std::numeric_limits<float>::infinity();

    // Just past the range ends, -37.6 gives exactly 0 and 38.6 gives infinity; either sign of zero
    // gives exactly 1.
    for (auto [x, expected] : { std::pair { -37.6f, 0.0f }, std::pair { -1000.0f, 0.0f }, std::pair { -infinity, 0.0f },
                                std::pair { 38.6f, infinity }, std::pair { infinity, infinity }, std::pair { 0.0f, 1.0f },
                                std::pair { -0.0f, 1.0f }, std::pair { 2.0f, 100.0f } })
        EXPECT_EQ (lanes::exp10 (One { x })[0], expected) << x;

    // NaN is checked on its own because EXPECT_EQ would fail on NaN against NaN.
    EXPECT_TRUE (std::isnan (lanes::exp10 (One { std::numeric_limits<float>::quiet_NaN() })[0]));
}

TEST (Exp10, GainFactorIsZeroAtMinus100DbAndBelow)
{
    // As juce::Decibels::decibelsToGain: 10^(dB / 20) above -100 dB, else 0.
    for (auto [db, expected] : { std::pair { -100.0f, 0.0f }, std::pair { -120.0f, 0.0f }, std::pair { 0.0f, 1.0f },
                                 std::pair { 20.0f, 10.0f }, std::pair { -40.0f, 0.01f } })
        EXPECT_FLOAT_EQ (lanes::gainFactor (One { db })[0], expected) << db;

    // -99.9 dB is just above the cutoff: -99.9 / 20 = -4.995, and 10^-4.995 is about 1.0116e-5.
    EXPECT_NEAR (lanes::gainFactor (One { -99.9f })[0], 1.0116e-5f, 1.0e-9f);
    // A NaN level gives a factor of 0, while exp10 keeps NaN.
    EXPECT_EQ (lanes::gainFactor (One { std::numeric_limits<float>::quiet_NaN() })[0], 0.0f);
}
