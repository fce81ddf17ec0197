#include "engine/Log10Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/VectorLanes.h"

#if defined (__x86_64__) && defined (__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ == 36
 #define VORNA_LOG10_REPLICA 1
 #include <gnu/libc-version.h>
 #include <immintrin.h>
#else
 #define VORNA_LOG10_REPLICA 0
#endif

#if defined (__clang__)
 #pragma clang diagnostic ignored "-Wpsabi" // see VectorLanes.h
#endif

namespace log10Lanes
{
namespace
{
    std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    float floatOf (std::uint32_t bits) noexcept
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    void computeWithLibrary (const float* input, float* output, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            output[i] = input[i] > 0.0f ? std::log10 (input[i]) : -INFINITY;
    }

#if VORNA_LOG10_REPLICA
    #define VORNA_REPLICA_INLINE inline __attribute__ ((always_inline))
    #define VORNA_AVX2 __attribute__ ((target ("avx2,fma")))
    #define VORNA_AVX512 __attribute__ ((target ("avx512f")))

    // GNU libc 2.36, sysdeps/ieee754/flt-32/e_log10f.c.
    constexpr float two25 = 0x1p25f;
    constexpr float ivln10 = 0x1.bcb7b2p-2f;
    constexpr float log10_2hi = 0x1.3441p-2f;
    constexpr float log10_2lo = 0x1.a84fb6p-21f;

    // GNU libc 2.36, sysdeps/ieee754/flt-32/e_logf.c and e_logf_data.c (LOGF_TABLE_BITS = 4).
    constexpr std::int32_t logfOffset = 0x3f330000;
    alignas (64) constexpr double logfInvc[16] = {
        0x1.661ec79f8f3bep+0, 0x1.571ed4aaf883dp+0, 0x1.49539f0f010bp+0, 0x1.3c995b0b80385p+0,
        0x1.30d190c8864a5p+0, 0x1.25e227b0b8eap+0, 0x1.1bb4a4a1a343fp+0, 0x1.12358f08ae5bap+0,
        0x1.0953f419900a7p+0, 0x1p+0, 0x1.e608cfd9a47acp-1, 0x1.ca4b31f026aap-1,
        0x1.b2036576afce6p-1, 0x1.9c2d163a1aa2dp-1, 0x1.886e6037841edp-1, 0x1.767dcf5534862p-1
    };
    alignas (64) constexpr double logfLogc[16] = {
        -0x1.57bf7808caadep-2, -0x1.2bef0a7c06ddbp-2, -0x1.01eae7f513a67p-2, -0x1.b31d8a68224e9p-3,
        -0x1.6574f0ac07758p-3, -0x1.1aa2bc79c81p-3, -0x1.a4e76ce8c0e5ep-4, -0x1.1973c5a611cccp-4,
        -0x1.252f438e10c1ep-5, 0x0p+0, 0x1.aa5aa5df25984p-5, 0x1.c5e53aa362eb4p-4,
        0x1.526e57720db08p-3, 0x1.bc2860d22477p-3, 0x1.1058bc8a07ee1p-2, 0x1.4043057b6ee09p-2
    };
    constexpr double logfLn2 = 0x1.62e42fefa39efp-1;
    constexpr double logfA0 = -0x1.00ea348b88334p-2, logfA1 = 0x1.5575b0be00b6ap-2, logfA2 = -0x1.ffffef20a4123p-2;

    // The replica below never passes a vector by value to a function compiled for another
    // instruction set, or takes one back from it: Clang refuses that (it changes the calling
    // convention), GCC cannot inline it. The generic parts take their vectors by reference.

    /** log10f's and logf's integer and float steps on a vector of floats: x = 2^(k + i) m
        (e_log10f.c; subnormals and zeros scaled by 2^25 first), m in [1, 2), or in [0.5, 1) when
        k is negative (i = 1); then logf's reduction of m (e_logf.c): m = 2^kk z, z in table
        interval `index`. */
    template <typename F, typename I>
    struct Reduced
    {
        F y; // k + i
        F z;
        I kk, index;

        VORNA_REPLICA_INLINE explicit Reduced (const F& x) noexcept
        {
            const auto originalBits = (I) x;
            const auto tiny = originalBits < 0x00800000;
            const auto bits = (tiny & (I) (x * two25)) | (~tiny & originalBits);
            const auto k = (tiny & -25) + (bits >> 23) - 127;
            const auto i = (k >> 31) & 1;
            const auto m = (bits & 0x007fffff) | ((0x7f - i) << 23);
            y = __builtin_convertvector (k + i, F);

            const auto offset = m - logfOffset;
            index = (offset >> 19) & 15;
            kk = offset >> 23;
            z = (F) (m - (offset & -0x800000));
        }

        /** log10f's last steps, turning logf (m) into log10f (x). */
        VORNA_REPLICA_INLINE void finish (F& logm) const noexcept
        {
            logm = (y * log10_2lo + ivln10 * logm) + y * log10_2hi;
        }
    };

    typedef double Doubles4 __attribute__ ((vector_size (32)));

    /** logf's work in double precision, as the library's FMA variant (__logf_fma) compiles it:
        for m = 2^k z, z in table interval `index`, whose centre is c,
            r = fma (z, 1/c, -1), y0 = fma (k, ln 2, log c), y = fma (r, A1, A2), r2 = r r,
            y = fma (r2, A0, y), logf (m) = (float) fma (r2, y, r + y0).
        Here four lanes at a time with AVX2 and FMA. (D {} + c is c in every lane.) */
    struct Avx2Engine
    {
        using F = lanes::Vector<8>::Float;
        using I = lanes::Vector<8>::Mask;
        using D = Doubles4;

        VORNA_AVX2 VORNA_REPLICA_INLINE static D fma (D a, D b, D c) noexcept
        {
            return (D) _mm256_fmadd_pd ((__m256d) a, (__m256d) b, (__m256d) c);
        }

        VORNA_AVX2 VORNA_REPLICA_INLINE static D lookUp (const double* table, lanes::Vector<4>::Mask index) noexcept
        {
            const auto allLanes = _mm256_castsi256_pd (_mm256_set1_epi64x (-1));
            return (D) _mm256_mask_i32gather_pd (_mm256_setzero_pd(), table, (__m128i) index, allLanes, 8);
        }

        VORNA_AVX2 VORNA_REPLICA_INLINE static lanes::Vector<4>::Float logf (lanes::Vector<4>::Float z, lanes::Vector<4>::Mask k,
                                                                             lanes::Vector<4>::Mask index) noexcept
        {
            const auto r = fma (__builtin_convertvector (z, D), lookUp (logfInvc, index), D {} - 1.0);
            const auto y0 = fma (__builtin_convertvector (k, D), D {} + logfLn2, lookUp (logfLogc, index));
            const auto r2 = r * r;
            auto y = fma (r, D {} + logfA1, D {} + logfA2);
            y = fma (r2, D {} + logfA0, y);
            y = fma (r2, y, r + y0);
            return __builtin_convertvector (y, lanes::Vector<4>::Float);
        }

        /** log10f of eight floats where they are above zero, else -infinity. */
        VORNA_AVX2 VORNA_REPLICA_INLINE static void log10 (const float* input, float* output) noexcept
        {
            F x;
            std::memcpy (&x, input, sizeof (x));
            const Reduced<F, I> r (x);

            const auto low = logf (__builtin_shufflevector (r.z, r.z, 0, 1, 2, 3), __builtin_shufflevector (r.kk, r.kk, 0, 1, 2, 3),
                                   __builtin_shufflevector (r.index, r.index, 0, 1, 2, 3));
            const auto high = logf (__builtin_shufflevector (r.z, r.z, 4, 5, 6, 7), __builtin_shufflevector (r.kk, r.kk, 4, 5, 6, 7),
                                    __builtin_shufflevector (r.index, r.index, 4, 5, 6, 7));
            F result = __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
            r.finish (result);

            const auto infinity = _mm256_set1_ps (INFINITY);
            const auto finite = _mm256_blendv_ps ((__m256) result, infinity, _mm256_cmp_ps ((__m256) x, infinity, _CMP_EQ_OQ));
            _mm256_storeu_ps (output, _mm256_blendv_ps (_mm256_set1_ps (-INFINITY), finite,
                                                        _mm256_cmp_ps ((__m256) x, _mm256_setzero_ps(), _CMP_GT_OQ)));
        }
    };

    /** The same eight lanes at a time with AVX-512F, the table lookup a two-register permutation.
        (The conversions are the zero-masking intrinsics with every lane kept: GCC 12 splits the
        generic conversions into 128-bit steps here, and warns about the undefined pass-through
        values inside the plain intrinsics.) */
    struct Avx512Engine
    {
        using F = lanes::Vector<16>::Float;
        using I = lanes::Vector<16>::Mask;
        static constexpr __mmask8 all = 0xff;

        VORNA_AVX512 VORNA_REPLICA_INLINE static __m512d lookUp (const double* table, __m512i index) noexcept
        {
            return _mm512_permutex2var_pd (_mm512_load_pd (table), index, _mm512_load_pd (table + 8));
        }

        VORNA_AVX512 VORNA_REPLICA_INLINE static __m256 logf (__m256 z, __m256i k, __m256i index) noexcept
        {
            const auto wideIndex = _mm512_maskz_cvtepi32_epi64 (all, index);
            const auto r = _mm512_fmadd_pd (_mm512_maskz_cvtps_pd (all, z), lookUp (logfInvc, wideIndex), _mm512_set1_pd (-1.0));
            const auto y0 = _mm512_fmadd_pd (_mm512_maskz_cvtepi32_pd (all, k), _mm512_set1_pd (logfLn2), lookUp (logfLogc, wideIndex));
            const auto r2 = _mm512_mul_pd (r, r);
            auto y = _mm512_fmadd_pd (r, _mm512_set1_pd (logfA1), _mm512_set1_pd (logfA2));
            y = _mm512_fmadd_pd (r2, _mm512_set1_pd (logfA0), y);
            y = _mm512_fmadd_pd (r2, y, _mm512_add_pd (r, y0));
            return _mm512_maskz_cvtpd_ps (all, y);
        }

        /** log10f of sixteen floats where they are above zero, else -infinity. */
        VORNA_AVX512 VORNA_REPLICA_INLINE static void log10 (const float* input, float* output) noexcept
        {
            F x;
            std::memcpy (&x, input, sizeof (x));
            const Reduced<F, I> r (x);

            const auto low = logf ((__m256) __builtin_shufflevector (r.z, r.z, 0, 1, 2, 3, 4, 5, 6, 7),
                                   (__m256i) __builtin_shufflevector (r.kk, r.kk, 0, 1, 2, 3, 4, 5, 6, 7),
                                   (__m256i) __builtin_shufflevector (r.index, r.index, 0, 1, 2, 3, 4, 5, 6, 7));
            const auto high = logf ((__m256) __builtin_shufflevector (r.z, r.z, 8, 9, 10, 11, 12, 13, 14, 15),
                                    (__m256i) __builtin_shufflevector (r.kk, r.kk, 8, 9, 10, 11, 12, 13, 14, 15),
                                    (__m256i) __builtin_shufflevector (r.index, r.index, 8, 9, 10, 11, 12, 13, 14, 15));

            auto result = __builtin_shufflevector ((lanes::Vector<8>::Float) low, (lanes::Vector<8>::Float) high,
                                                   0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            r.finish (result);

            const auto infinity = _mm512_set1_ps (INFINITY);
            const auto finite = _mm512_mask_blend_ps (_mm512_cmp_ps_mask ((__m512) x, infinity, _CMP_EQ_OQ), (__m512) result, infinity);
            _mm512_storeu_ps (output, _mm512_mask_blend_ps (_mm512_cmp_ps_mask ((__m512) x, _mm512_setzero_ps(), _CMP_GT_OQ),
                                                            _mm512_set1_ps (-INFINITY), finite));
        }
    };

    VORNA_AVX2 void computeAvx2 (const float* input, float* output, int count) noexcept
    {
        for (int i = 0; i < count; i += 8)
            Avx2Engine::log10 (input + i, output + i);
    }

    VORNA_AVX512 void computeAvx512 (const float* input, float* output, int count) noexcept
    {
        for (int i = 0; i < count; i += 16)
            Avx512Engine::log10 (input + i, output + i);
    }

    bool hasAvx2AndFma() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }

    bool hasAvx512() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f");
    }

    /** GNU libc 2.36 at run time, on a processor for which it picks the FMA variant of logf
        (sysdeps/x86_64/fpu/multiarch/ifunc-fma.h: FMA and AVX2 usable). */
    bool libraryRunsTheReplicatedVariant() noexcept
    {
        return std::strcmp (gnu_get_libc_version(), "2.36") == 0 && hasAvx2AndFma();
    }
#else
    bool hasAvx2AndFma() noexcept { return false; }
    bool hasAvx512() noexcept { return false; }
    bool libraryRunsTheReplicatedVariant() noexcept { return false; }
    void computeAvx2 (const float* input, float* output, int count) noexcept   { computeWithLibrary (input, output, count); }
    void computeAvx512 (const float* input, float* output, int count) noexcept { computeWithLibrary (input, output, count); }
#endif

    /** 4096 values: 16 in each binade below infinity, subnormals included, one in each table
        interval of logf, and zeros, infinity, a NaN, a negative number, one and its neighbours. */
    bool matchesLibraryAtStartUp (Engine engine) noexcept
    {
        constexpr int binades = 255, pointsPerBinade = 16, count = binades * pointsPerBinade + batchSize;
        static_assert (count % batchSize == 0, "whole batches");
        float input[count], output[count];

        for (std::uint32_t b = 0; b < (std::uint32_t) binades; ++b)
            for (std::uint32_t p = 0; p < (std::uint32_t) pointsPerBinade; ++p)
                input[b * pointsPerBinade + p] = floatOf ((b << 23) | (p << 19) | ((b * 7919u + p * 104729u) & 0x7ffffu));

        const float extras[batchSize] = { 0.0f, -0.0f, INFINITY, NAN, -2.0f, 1.0f, std::nextafter (1.0f, 2.0f), std::nextafter (1.0f, 0.0f),
                                          0.5f, 2.0f, 10.0f, 0.1f, 1.0e-45f, 1.17549435e-38f, 3.40282347e38f, 0.7f };
        std::copy (std::begin (extras), std::end (extras), input + binades * pointsPerBinade);

        compute (engine, input, output, count);

        for (int i = 0; i < count; ++i)
            if (bitsOf (output[i]) != bitsOf (input[i] > 0.0f ? std::log10 (input[i]) : -INFINITY))
                return false;

        return true;
    }

    bool checkOnce (Engine engine) noexcept
    {
        return canRun (engine) && libraryRunsTheReplicatedVariant() && matchesLibraryAtStartUp (engine);
    }
}

bool canRun (Engine engine) noexcept
{
    switch (engine)
    {
        case Engine::library: return true;
        case Engine::avx2:    return hasAvx2AndFma();
        case Engine::avx512:  return hasAvx512();
    }

    return false;
}

bool isProvenHere (Engine engine) noexcept
{
    static const bool avx2Proven = checkOnce (Engine::avx2);
    static const bool avx512Proven = checkOnce (Engine::avx512);

    switch (engine)
    {
        case Engine::library: return true;
        case Engine::avx2:    return avx2Proven;
        case Engine::avx512:  return avx512Proven;
    }

    return false;
}

Engine engineFor (int width) noexcept
{
    if (width >= 16 && isProvenHere (Engine::avx512))
        return Engine::avx512;

    return isProvenHere (Engine::avx2) ? Engine::avx2 : Engine::library;
}

Engine engineFor (int width, Choice choice) noexcept
{
    return choice == Choice::fastestExact ? engineFor (width) : Engine::library;
}

void compute (Engine engine, const float* input, float* output, int count) noexcept
{
    switch (engine)
    {
        case Engine::avx2:    computeAvx2 (input, output, count); return;
        case Engine::avx512:  computeAvx512 (input, output, count); return;
        case Engine::library: break;
    }

    computeWithLibrary (input, output, count);
}
}
