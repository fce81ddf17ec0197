#pragma once

#include <cstdint>
#include <cstring>

#if ! (defined (__GNUC__) || defined (__clang__))
 #error "The chain's lanes use the GCC and Clang vector extensions"
#endif

// Wide vectors only ever live inside functions compiled for their width (see SlotLanes.cpp), so
// the warning about passing them to functions compiled without it does not apply.
#if defined (__clang__)
 #pragma clang diagnostic push
 #pragma clang diagnostic ignored "-Wpsabi"
#elif defined (__GNUC__)
 #pragma GCC diagnostic push
 #pragma GCC diagnostic ignored "-Wpsabi"
#endif

/** Float vectors of any width, on the compilers' vector extensions: each operation works lane by
    lane with exactly the IEEE operation a scalar float expression uses (nothing is fused or
    reordered, as long as floating-point contraction is off, which the build makes sure of). The
    compiler picks the instructions: SSE for 4 lanes on x86-64, AVX and AVX-512 inside functions
    compiled for them, NEON on arm64. */
namespace lanes
{
    template <int width>
    struct Vector
    {
        static constexpr int size = width;
        // (GCC ignores the attribute on an alias declaration of a dependent size; a typedef works.)
        typedef float Float __attribute__ ((vector_size (4 * width)));
        typedef std::int32_t Mask __attribute__ ((vector_size (4 * width)));
    };

    template <typename F>
    constexpr int sizeOf = (int) (sizeof (F) / sizeof (float));

    template <typename F>
    using MaskOf = decltype (F {} < F {});

    template <typename F>
    inline F load (const float* source) noexcept
    {
        F v {};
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
        F v {};

        for (int i = 0; i < sizeOf<F>; ++i)
            v[i] = value;

        return v;
    }

    /** mask ? a : b, lane by lane. */
    template <typename F>
    inline F select (MaskOf<F> mask, F a, F b) noexcept
    {
        using M = MaskOf<F>;
        return (F) (((M) a & mask) | ((M) b & ~mask));
    }

    /** std::abs, lane by lane: the sign bit cleared. */
    template <typename F>
    inline F abs (F a) noexcept
    {
        using M = MaskOf<F>;
        return (F) ((M) a & 0x7fffffff);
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

    /** Transposes four rows of four lanes: lane j of row i becomes lane i of row j. */
    template <typename F>
    inline void transpose (F& a, F& b, F& c, F& d) noexcept
    {
        static_assert (sizeOf<F> == 4, "four by four");
       #if defined (__clang__)
        const F t0 = __builtin_shufflevector (a, b, 0, 4, 1, 5), t1 = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        const F t2 = __builtin_shufflevector (c, d, 0, 4, 1, 5), t3 = __builtin_shufflevector (c, d, 2, 6, 3, 7);
        a = __builtin_shufflevector (t0, t2, 0, 1, 4, 5);
        b = __builtin_shufflevector (t0, t2, 2, 3, 6, 7);
        c = __builtin_shufflevector (t1, t3, 0, 1, 4, 5);
        d = __builtin_shufflevector (t1, t3, 2, 3, 6, 7);
       #else
        using M = MaskOf<F>;
        const F t0 = __builtin_shuffle (a, b, M { 0, 4, 1, 5 }), t1 = __builtin_shuffle (a, b, M { 2, 6, 3, 7 });
        const F t2 = __builtin_shuffle (c, d, M { 0, 4, 1, 5 }), t3 = __builtin_shuffle (c, d, M { 2, 6, 3, 7 });
        a = __builtin_shuffle (t0, t2, M { 0, 1, 4, 5 });
        b = __builtin_shuffle (t0, t2, M { 2, 3, 6, 7 });
        c = __builtin_shuffle (t1, t3, M { 0, 1, 4, 5 });
        d = __builtin_shuffle (t1, t3, M { 2, 3, 6, 7 });
       #endif
    }

    /** All bits set in lane i when bit i of `bits` is set. GCC 12 takes some forms apart lane by
        lane, so each width gets one it compiles to vector code: AVX without AVX2 has no 256-bit
        integer comparison or shift (a float comparison then), and with AVX-512F the result of a
        comparison, once combined with other masks, is rebuilt lane by lane (shifts then). */
    template <typename F>
    inline MaskOf<F> maskFromBits (int bits) noexcept
    {
        using M = MaskOf<F>;
        M laneIndex {}, laneBit {};

        for (int i = 0; i < sizeOf<F>; ++i)
        {
            laneIndex[i] = i;
            laneBit[i] = 1 << i;
        }

        if constexpr (sizeOf<F> == 16)
            return -(((M {} + bits) >> laneIndex) & 1);
        else
            return __builtin_convertvector ((M {} + bits) & laneBit, F) != F {};
    }
}

#if defined (__clang__)
 #pragma clang diagnostic pop
#elif defined (__GNUC__)
 #pragma GCC diagnostic pop
#endif
