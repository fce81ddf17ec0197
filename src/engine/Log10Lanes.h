#pragma once

/** The float logarithm the chain and the analyser are defined with (std::log10 on floats), many
    values at a time.

    Here std::log10 on a float is GNU libc's log10f. On x86-64 with GNU libc 2.36, where the
    library runs the FMA variant of logf (processors with FMA and AVX2), log10f's own arithmetic is
    followed on vectors, operation for operation, so that every result equals the library's bit
    for bit: Log10LanesTest checks a dense sample of every binade against the library, and every
    one of the 2^32 floats when asked to (VORNA_EXHAUSTIVE_CHECKS=1). Those engines are used only
    where they are proven: this build for x86-64 and GNU libc 2.36, the same library version at
    run time, a processor on which the library picks that variant, and a start-up check of a few
    thousand values. Everywhere else (other libraries and versions, other processors, macOS,
    arm64) the library itself computes each value. */
namespace log10Lanes
{
    enum class Engine
    {
        library, // std::log10, one value at a time
        avx2,    // the replica, eight values at a time, with AVX2 and FMA
        avx512   // the replica, sixteen values at a time, with AVX-512F
    };

    /** What a user of the replicas may use: the fastest engine proven exact here, or the library
        alone (the path of systems without a replica, for tests on systems with one). */
    enum class Choice
    {
        fastestExact,
        libraryOnly
    };

    /** The number of values every call works on at once: counts are multiples of it. */
    inline constexpr int batchSize = 16;

    /** The engine for code that works on vectors of `width` floats (4, 8 or 16): a replica where
        it is proven here (avx512 for width 16 only), else the library. The first call runs the
        start-up check, so it belongs to a constructor, not to the audio thread. */
    Engine engineFor (int width) noexcept;

    /** engineFor (width) for fastestExact, the library for libraryOnly. */
    Engine engineFor (int width, Choice choice) noexcept;

    /** True when this build has the engine and this processor runs it; says nothing about
        whether its results are the library's here (see isProvenHere). The library always runs. */
    bool canRun (Engine engine) noexcept;

    /** True when the engine gives the library's results here: the library engine always; a
        replica under the conditions above. */
    bool isProvenHere (Engine engine) noexcept;

    /** output[i] = std::log10 (input[i]) where input[i] is above zero, else -infinity (zeros,
        negative numbers, NaN), for i < count, a multiple of batchSize; so a level in dB that is
        limited from below needs no test of its own. The engine must run on this processor
        (canRun). Allocates nothing. */
    void compute (Engine engine, const float* input, float* output, int count) noexcept;
}
