// The vectorised log10 against the C library's, compared by their bits: which engine is used
// where, a dense sample of every binade on every engine this processor runs, and (opt-in, with
// VORNA_EXHAUSTIVE_CHECKS=1) every float.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined (__GLIBC__)
 #include <gnu/libc-version.h>
#endif

#include "engine/Log10Lanes.h"

namespace
{
    using log10Lanes::Engine;

    std::uint32_t bitsOf (float value)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    float floatOf (std::uint32_t bits)
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    constexpr std::uint32_t infinityBits = 0x7f800000;

    /** What log10Lanes::compute promises: the library's log10 above zero, else -infinity. */
    float expectedLog10 (float x)
    {
        return x > 0.0f ? std::log10 (x) : -INFINITY;
    }

    std::string hex (std::uint32_t bits)
    {
        char text[16];
        std::snprintf (text, sizeof (text), "0x%08x", bits);
        return text;
    }

    const char* nameOf (Engine engine)
    {
        return engine == Engine::avx2 ? "avx2" : engine == Engine::avx512 ? "avx512" : "library";
    }

    /** The first input whose result differs from std::log10, if any. */
    struct Mismatch
    {
        bool found = false;
        std::uint32_t inputBits = 0, resultBits = 0, libraryBits = 0;
    };

    /** The inputs with bit patterns first, first + stride, ... up to last (inclusive). */
    struct Inputs
    {
        std::uint32_t first, last, stride;

        std::uint64_t size() const { return (std::uint64_t) (last - first) / stride + 1; }
        float at (std::uint64_t i) const { return floatOf (first + (std::uint32_t) (i * stride)); }
    };

    /** Runs the engine over every input of every range, on every core, in batches of 4096, and
        compares each result with the library's. */
    Mismatch compareWithLibrary (Engine engine, const std::vector<Inputs>& ranges)
    {
        constexpr std::uint64_t batch = 4096;
        std::vector<std::uint64_t> firstBatchOf;
        std::uint64_t numBatches = 0;

        for (const auto& range : ranges)
        {
            firstBatchOf.push_back (numBatches);
            numBatches += (range.size() + batch - 1) / batch;
        }

        std::atomic<std::uint64_t> nextBatch { 0 };
        std::vector<Mismatch> mismatches (std::max (1u, std::thread::hardware_concurrency()));
        std::vector<std::thread> workers;

        for (auto& mismatch : mismatches)
        {
            workers.emplace_back ([&, result = &mismatch]
            {
                std::vector<float> input (batch), output (batch);

                for (auto b = nextBatch++; b < numBatches && ! result->found; b = nextBatch++)
                {
                    const auto r = (size_t) (std::upper_bound (firstBatchOf.begin(), firstBatchOf.end(), b) - firstBatchOf.begin() - 1);
                    const auto& range = ranges[r];
                    const auto start = (b - firstBatchOf[r]) * batch;
                    const auto count = std::min (batch, range.size() - start);

                    // A short last batch repeats its last input.
                    for (std::uint64_t i = 0; i < batch; ++i)
                        input[i] = range.at (start + std::min (i, count - 1));

                    log10Lanes::compute (engine, input.data(), output.data(), (int) batch);

                    for (std::uint64_t i = 0; i < count; ++i)
                    {
                        const auto expected = expectedLog10 (input[i]);

                        if (bitsOf (output[i]) != bitsOf (expected))
                        {
                            *result = { true, bitsOf (input[i]), bitsOf (output[i]), bitsOf (expected) };
                            break;
                        }
                    }
                }
            });
        }

        for (auto& worker : workers)
            worker.join();

        for (const auto& mismatch : mismatches)
            if (mismatch.found)
                return mismatch;

        return {};
    }

    ::testing::AssertionResult agrees (Engine engine, const std::vector<Inputs>& ranges)
    {
        const auto mismatch = compareWithLibrary (engine, ranges);

        if (! mismatch.found)
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << nameOf (engine) << ": log10 of " << hex (mismatch.inputBits)
                                             << " gives " << hex (mismatch.resultBits) << ", the library " << hex (mismatch.libraryBits);
    }

    /** Every binade at a stride of 61 bit patterns (odd, so the sample runs through every residue
        of the low mantissa bits), NaNs and negative numbers likewise, then every value within 4096
        patterns of each power of two and of each boundary of logf's table intervals: about 100
        million values. */
    std::vector<Inputs> denseSample()
    {
        std::vector<Inputs> ranges { { 0, infinityBits, 61 }, { infinityBits + 1, 0xffffffffu, 61 } };

        for (std::uint32_t binade = 0; binade < 255; ++binade)
        {
            // logf's intervals start at 0x3f330000 + n 2^19 in its reduced argument's bits, whose
            // mantissa is the input's.
            for (std::uint32_t interval = 0; interval <= 16; ++interval)
            {
                const auto mantissa = interval == 16 ? 0u : (0x330000u + (interval << 19)) & 0x7fffffu;
                const auto centre = (binade << 23) + mantissa;
                ranges.push_back ({ centre >= 4096 ? centre - 4096 : 0, std::min (centre + 4096, infinityBits), 1 });
            }
        }

        return ranges;
    }

    /** GNU libc 2.36 on x86-64, in this build and at run time, running the FMA variant of logf. */
    bool libraryRunsTheReplicatedLogf()
    {
       #if defined (__x86_64__) && defined (__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ == 36
        __builtin_cpu_init();
        return std::strcmp (gnu_get_libc_version(), "2.36") == 0 && __builtin_cpu_supports ("fma") && __builtin_cpu_supports ("avx2");
       #else
        return false;
       #endif
    }

    /** The replicas to check here: those that should be exact on this system, whether or not the
        start-up check agreed. */
    std::vector<Engine> replicasToCheck()
    {
        std::vector<Engine> engines;

        for (auto engine : { Engine::avx2, Engine::avx512 })
            if (libraryRunsTheReplicatedLogf() && log10Lanes::canRun (engine))
                engines.push_back (engine);

        return engines;
    }
}

TEST (Log10Lanes, UsesAReplicaOnlyWhereItIsProven)
{
    EXPECT_TRUE (log10Lanes::isProvenHere (Engine::library));

    const auto libraryRunsFmaLogf = libraryRunsTheReplicatedLogf();

    // The start-up check itself passes wherever the library runs the replicated variant.
    EXPECT_EQ (log10Lanes::isProvenHere (Engine::avx2), libraryRunsFmaLogf);
    EXPECT_EQ (log10Lanes::isProvenHere (Engine::avx512), libraryRunsFmaLogf && log10Lanes::canRun (Engine::avx512));

    const auto wide = log10Lanes::isProvenHere (Engine::avx512) ? Engine::avx512 : log10Lanes::isProvenHere (Engine::avx2) ? Engine::avx2 : Engine::library;
    EXPECT_EQ (log10Lanes::engineFor (16), wide);

    for (auto width : { 4, 8 })
        EXPECT_EQ (log10Lanes::engineFor (width), libraryRunsFmaLogf ? Engine::avx2 : Engine::library) << width;
}

TEST (Log10Lanes, EveryEngineGivesTheLibrarysLog10AboveZeroAndMinusInfinityElsewhere)
{
    const float inputs[log10Lanes::batchSize] = { 1.0f, 10.0f, 0.5f, 2.0f, 1.0e-45f, 3.0e38f, INFINITY, 0.1f,
                                                  0.0f, -0.0f, -1.0f, -INFINITY, NAN, -NAN, -1.0e-45f, 0.3f };
    const float exactly[] = { 0.0f, 1.0f, -0.30103f, 0.30103f };
    std::vector<Engine> engines { Engine::library };

    for (auto engine : replicasToCheck())
        engines.push_back (engine);

    for (auto engine : engines)
    {
        float output[log10Lanes::batchSize];
        log10Lanes::compute (engine, inputs, output, log10Lanes::batchSize);

        for (int i = 0; i < log10Lanes::batchSize; ++i)
        {
            const auto expected = expectedLog10 (inputs[i]);
            EXPECT_EQ (bitsOf (output[i]), bitsOf (expected)) << nameOf (engine) << ", log10 of " << inputs[i];
        }

        for (size_t i = 0; i < std::size (exactly); ++i)
            EXPECT_NEAR (output[i], exactly[i], 1.0e-5f) << nameOf (engine) << ", log10 of " << inputs[i];

        EXPECT_EQ (output[6], INFINITY) << nameOf (engine);
    }
}

TEST (Log10Lanes, ReplicasMatchTheLibraryOnADenseSampleOfEveryBinade)
{
    const auto sample = denseSample();

    for (auto engine : replicasToCheck())
        EXPECT_TRUE (agrees (engine, sample));
}

// Opt-in: all 2^32 bit patterns on every engine.
TEST (Log10Lanes, ReplicasMatchTheLibraryForEveryFloat)
{
    const auto* optIn = std::getenv ("VORNA_EXHAUSTIVE_CHECKS");

    if (optIn == nullptr || std::strcmp (optIn, "1") != 0)
        GTEST_SKIP() << "set VORNA_EXHAUSTIVE_CHECKS=1 to run";

    for (auto engine : replicasToCheck())
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE (agrees (engine, { { 0, 0xffffffffu, 1 } }));
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        std::printf ("%s: every float checked in %.1f s\n", nameOf (engine), seconds.count());
    }
}
