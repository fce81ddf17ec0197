#pragma once

#include <cstdint>
#include <cstring>

#if defined (__SSE2__)
 #include <immintrin.h>
#elif defined (__ARM_NEON) && defined (__aarch64__)
 #include <arm_neon.h>
#endif

#if ! (defined (__GNUC__) || defined (__clang__))
 #error "The lanes use the GCC and Clang vector extensions"
#endif

/** Float vectors of any width on the compilers' vector extensions, the one logarithm of the chain
    and the analyser, the exponential behind every gain factor, and the cookbook designs of a bell
    and the shelves for a gain.

    Every operation works lane by lane with exactly the IEEE operation a scalar float expression
    uses, and the build keeps the compilers from fusing multiplications and additions, so a
    computation gives the same bits at every width (1, 4, 8 or 16 lanes) and on every processor.

    The same code is compiled once per instruction set (KernelSse2.cpp, KernelAvx2.cpp, ...). So
    that copies built for different instruction sets never meet, everything here lives in a
    namespace named after the instruction set the file is compiled for, and nothing here may use
    a function of the standard library that the compiler could emit out of line (templates,
    inline functions): the test LaneKernels.KeepToTheirInstructionSets looks for such symbols in
    the built objects. */
#if defined (__AVX512F__)
 #define VORNA_LANES_INSTRUCTION_SET avx512
#elif defined (__AVX2__)
 #define VORNA_LANES_INSTRUCTION_SET avx2
#else
 #define VORNA_LANES_INSTRUCTION_SET baseline
#endif

namespace lanes
{
inline namespace VORNA_LANES_INSTRUCTION_SET
{

    template <int width>
    struct Vector
    {
        // (GCC ignores the attribute on an alias declaration of a dependent size; a typedef works.)
        typedef float Float __attribute__ ((vector_size (4 * width)));
        typedef std::int32_t Int __attribute__ ((vector_size (4 * width)));
    };

    template <typename F>
    constexpr int sizeOf = (int) (sizeof (F) / sizeof (float));

    template <typename F>
    using MaskOf = decltype (F {} < F {});

    template <typename F>
    inline F load (const float* source) noexcept
    {
        F v;
        std::memcpy (&v, source, sizeof (v));
        return v;
    }

    template <typename F>
    inline void store (float* target, F v) noexcept
    {
        std::memcpy (target, &v, sizeof (v));
    }

    template <typename F>
    inline F splat (float value) noexcept
    {
        return F {} + value;
    }

    /** mask ? a : b, lane by lane. */
    template <typename F>
    inline F select (MaskOf<F> mask, F a, F b) noexcept
    {
        return mask ? a : b;
    }

    /** The lanes of `a` where the mask is set, +0 elsewhere. */
    template <typename F>
    inline F keep (MaskOf<F> mask, F a) noexcept
    {
        return mask ? a : F {};
    }

    /** a < b ? b : a, lane by lane (a NaN in `a` stays). */
    template <typename F>
    inline F atLeast (F a, F b) noexcept
    {
        return select (a < b, b, a);
    }

    /** a > b ? b : a, lane by lane (a NaN in `a` stays). */
    template <typename F>
    inline F atMost (F a, F b) noexcept
    {
        return select (a > b, b, a);
    }

    /** |a|: the sign bit cleared. */
    template <typename F>
    inline F abs (F a) noexcept
    {
        using M = MaskOf<F>;
        return (F) ((M) a & 0x7fffffff);
    }

    /** The square root, lane by lane (correctly rounded, as every IEEE square root is). */
    template <typename F>
    inline F sqrt (F a) noexcept
    {
       #if defined (__AVX512F__)
        if constexpr (sizeOf<F> == 16)
            return (F) _mm512_sqrt_ps ((__m512) a);
       #endif
       #if defined (__AVX__)
        if constexpr (sizeOf<F> == 8)
            return (F) _mm256_sqrt_ps ((__m256) a);
       #endif
       #if defined (__SSE2__)
        if constexpr (sizeOf<F> == 4)
            return (F) _mm_sqrt_ps ((__m128) a);
       #elif defined (__ARM_NEON) && defined (__aarch64__)
        if constexpr (sizeOf<F> == 4)
            return (F) vsqrtq_f32 ((float32x4_t) a);
       #endif

        F result {};

        for (int i = 0; i < sizeOf<F>; ++i)
            result[i] = __builtin_sqrtf (a[i]);

        return result;
    }

    /** All bits set in lane i when bit i of `bits` is set. */
    template <typename F>
    inline MaskOf<F> maskFromBits (int bits) noexcept
    {
        using M = MaskOf<F>;
        M laneBit {};

        for (int i = 0; i < sizeOf<F>; ++i)
            laneBit[i] = 1 << i;

        return ((M {} + bits) & laneBit) != 0;
    }

    /** True when no lane of the mask is set. */
    template <typename M>
    inline bool none (M mask) noexcept
    {
        auto any = 0;

        for (int i = 0; i < (int) (sizeof (M) / sizeof (std::int32_t)); ++i)
            any |= mask[i];

        return any == 0;
    }

    /** Biquad coefficients b0, b1, b2, a0, a1, a2, one set per lane. */
    template <typename F>
    struct Design
    {
        F c[6];
    };

    /** Biquad coefficients b0, b1, b2, a1, a2 divided by a0, one set per lane. */
    template <typename F>
    struct Normalised
    {
        F c[5];
    };

    enum class GainShapeKind { bell, lowShelf, highShelf };

    /** What a bell or shelf design depends on apart from its gain: sin and cos of the centre
        frequency in radians per sample, Q, and a bell's alpha = sin / (2 Q). */
    template <typename F>
    struct GainShapeLanes
    {
        F sinOmega, cosOmega, q, alpha;
    };

    /** The peaking and shelving designs of the audio EQ cookbook (R. Bristow-Johnson) for the gain
        factors A = sqrt (10^(dB / 20)) and rootA = sqrt (A) (which only the shelves use); the
        shelves' slope comes from Q as a bell's bandwidth does. The framework's coefficient makers
        design the same filters. */
    template <typename F>
    inline Design<F> gainDesign (GainShapeKind kind, F A, F rootA, const GainShapeLanes<F>& shape) noexcept
    {
        const auto one = splat<F> (1.0f), two = splat<F> (2.0f);
        const auto sinOmega = shape.sinOmega, cosOmega = shape.cosOmega, q = shape.q;

        if (kind == GainShapeKind::bell)
        {
            const auto alpha = shape.alpha;
            const auto c2 = -two * cosOmega;
            return { { one + alpha * A, c2, one - alpha * A, one + alpha / A, c2, one - alpha / A } };
        }

        const auto aMinus1 = A - one, aPlus1 = A + one;
        const auto beta = sinOmega * rootA / q; // 2 sqrt (A) alpha
        const auto aMinus1Cos = aMinus1 * cosOmega, aPlus1Cos = aPlus1 * cosOmega;

        if (kind == GainShapeKind::lowShelf)
            return { { A * (aPlus1 - aMinus1Cos + beta), A * two * (aMinus1 - aPlus1Cos), A * (aPlus1 - aMinus1Cos - beta),
                       aPlus1 + aMinus1Cos + beta, -two * (aMinus1 + aPlus1Cos), aPlus1 + aMinus1Cos - beta } };

        return { { A * (aPlus1 + aMinus1Cos + beta), -two * A * (aMinus1 + aPlus1Cos), A * (aPlus1 + aMinus1Cos - beta),
                   aPlus1 - aMinus1Cos + beta, two * (aMinus1 - aPlus1Cos), aPlus1 - aMinus1Cos - beta } };
    }

    /** Every coefficient times 1 / a0; a zero a0 gives zero coefficients. */
    template <typename F>
    inline Normalised<F> normalise (const Design<F>& design) noexcept
    {
        const auto zero = splat<F> (0.0f);
        const auto a0 = design.c[3];
        const auto inverse = select (a0 != zero, splat<F> (1.0f) / a0, zero);
        return { { design.c[0] * inverse, design.c[1] * inverse, design.c[2] * inverse,
                   design.c[4] * inverse, design.c[5] * inverse } };
    }

    /** 10^x for x from -37.5 to 38.5 (where the result is a normal float); 0 below, +infinity
        above, NaN for NaN. Within 1.7 ulp of the exact value (Exp10Test checks a dense sample, and
        every float of the range with VORNA_EXHAUSTIVE_CHECKS=1).

        How: 10^x = 2^k 10^r with k the integer nearest to x log2 (10) and r = x - k log10 (2),
        |r| <= 0.151, taken with log10 (2) split into a part whose products with any k are exact and
        a small rest; 10^r = 1 + r Q (r), Q a polynomial of degree 5 fitted (Chebyshev) to the
        function over the range of r (4e-9 at most); 2^k goes into the exponent. */
    template <typename F>
    inline F exp10 (F x) noexcept
    {
        using I = MaskOf<F>;

        constexpr float log2Of10 = 3.321928024f;
        constexpr float log10TwoHigh = 0x1.344p-2f;    // 13 bits: times any k here, exact
        constexpr float log10TwoLow = 0x1.3509f8p-18f; // log10 (2) - log10TwoHigh
        constexpr float roundingShift = 0x1.8p23f;     // adding and subtracting it rounds to an integer

        // Q (r) = (10^r - 1) / r = q0 + q1 r + ... + q5 r^5
        constexpr float q0 = 2.302585125f, q1 = 2.650949001f, q2 = 2.034658670f;
        constexpr float q3 = 1.171249390f, q4 = 0.541716576f, q5 = 0.207667261f;

        const auto lowest = splat<F> (-37.5f), highest = splat<F> (38.5f);
        const auto isNumber = x == x;
        const auto clamped = keep (isNumber, atMost (atLeast (x, lowest), highest));
        const auto k = (clamped * splat<F> (log2Of10) + splat<F> (roundingShift)) - splat<F> (roundingShift);
        const auto r = (clamped - k * splat<F> (log10TwoHigh)) - k * splat<F> (log10TwoLow);

        // Q in pairs of terms (fewer steps that wait on each other than one term after the other)
        const auto r2 = r * r;
        const auto q = (splat<F> (q0) + splat<F> (q1) * r) + (splat<F> (q2) + splat<F> (q3) * r) * r2
                     + (splat<F> (q4) + splat<F> (q5) * r) * (r2 * r2);
        const auto tenToR = splat<F> (1.0f) + r * q;
        const auto result = (F) ((I) tenToR + __builtin_convertvector (k, I) * (1 << 23));

        return select (isNumber, select (x < lowest, splat<F> (0.0f), select (x > highest, splat<F> (__builtin_inff()), result)), x);
    }

    /** The linear factor of a gain in dB, 10^(dB / 20), or 0 at -100 dB and below (silence). */
    template <typename F>
    inline F gainFactor (F gainDb) noexcept
    {
        return keep (gainDb > splat<F> (-100.0f), exp10 (gainDb * splat<F> (0.05f)));
    }

    /** log10 (x) for x above zero, -infinity for zero, negative numbers and NaN (so that a level in
        dB limited from below needs no test of its own), +infinity for +infinity.

        Within 1.1 ulp of the exact value for every positive float, subnormals included (Log10Test
        checks a dense sample of every binade, and all of them with VORNA_EXHAUSTIVE_CHECKS=1).
        With denormals flushed to zero a subnormal counts as zero.

        How: x = 2^e m with m in [sqrt (1/2), sqrt (2)), so log10 x = e log10 (2) + log10 (1 + u)
        with u = m - 1, exact. log10 (1 + u) = u / ln (10) + u^2 R (u), R a polynomial of degree 8
        fitted (Chebyshev) to the function over the range of u (4e-9 of the result at most).
        The two large terms, e log10 (2) and u / ln (10), are each split into a product that is
        exact in floats (the constants and u cut to a few significant bits) and a small rest; the
        two exact products are added with their rounding error kept, then all the small parts
        are added to the rounding error and that to the sum: one rounding of the sum dominates. */
    template <typename F>
    inline F log10 (F x) noexcept
    {
        using M = MaskOf<F>;
        using I = M;
        static_assert (sizeof (M) == sizeof (F), "one 32-bit integer per lane");

        constexpr float smallestNormal = 0x1p-126f;
        constexpr float log10TwoHigh = 0x1.344p-2f;          // 13 bits: times any exponent, exact
        constexpr float log10TwoLow = 0x1.3509f8p-18f;       // log10 (2) - log10TwoHigh
        constexpr float inverseLn10High = 0x1.bcap-2f;       // 12 bits: times uHigh, exact
        constexpr float inverseLn10Low = 0x1.7b1526p-14f;    // 1 / ln (10) - inverseLn10High
        constexpr std::int32_t sqrtHalfBits = 0x3f3504f3;    // sqrt (1/2), rounded

        // R (u) = (log10 (1 + u) - u / ln (10)) / u^2 = r0 + r1 u + ... + r8 u^8
        constexpr float r0 = -0.217147231f, r1 = 0.144764811f, r2 = -0.108577013f, r3 = 0.086864255f, r4 = -0.072208606f;
        constexpr float r5 = 0.061690904f, r6 = -0.057012249f, r7 = 0.055253867f, r8 = -0.033326201f;

        // Subnormals are scaled into the normal range first.
        const auto subnormal = x < splat<F> (smallestNormal);
        const auto scaled = select (subnormal, x * splat<F> (0x1p23f), x);
        const auto scaleExponent = keep (subnormal, splat<F> (-23.0f));

        // (Casts between vectors of the same size keep the bits.)
        const auto bits = (I) scaled;
        const auto exponent = (bits - sqrtHalfBits) >> 23;
        const auto m = (F) (bits - exponent * (1 << 23));

        const auto u = m - splat<F> (1.0f);
        const auto uHigh = (F) ((I) u & (std::int32_t) 0xfffff000);
        const auto uLow = u - uHigh;
        const auto e = __builtin_convertvector (exponent, F) + scaleExponent;

        constexpr float rest[] = { r7, r6, r5, r4, r3, r2, r1, r0 };
        auto r = splat<F> (r8);

        for (int i = 0; i < 8; ++i)
            r = r * u + splat<F> (rest[i]);
        const auto u2 = u * u;

        const auto small = e * splat<F> (log10TwoLow)
                         + (uLow * splat<F> (inverseLn10High) + u * splat<F> (inverseLn10Low))
                         + u2 * r;

        // |exponentPart| >= |mantissaPart| unless the exponent is 0: the sum's rounding error is
        // then exactly mantissaPart - (sum - exponentPart).
        const auto exponentPart = e * splat<F> (log10TwoHigh);
        const auto mantissaPart = uHigh * splat<F> (inverseLn10High);
        const auto sum = exponentPart + mantissaPart;
        const auto sumError = mantissaPart - (sum - exponentPart);
        const auto result = sum + (sumError + small);

        const auto infinity = splat<F> (__builtin_inff());
        return select (scaled > splat<F> (0.0f), select (scaled == infinity, infinity, result), -infinity);
    }
}
}
