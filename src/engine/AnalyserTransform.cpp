#include "engine/AnalyserTransform.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__GLIBC__)
 #include <gnu/libc-version.h>
#endif

#include "engine/VectorLanes.h"

#if defined (__clang__)
 #pragma clang diagnostic ignored "-Wpsabi" // see VectorLanes.h
#endif

namespace
{
    constexpr int fftSize = AnalyserTransform::size;
    constexpr int quarter = fftSize / 4;

    /** The engine's forward twiddle table, built by the engine's own steps (FFTConfig's
        constructor), so that each value, signed zeros included, is the engine's. */
    std::vector<std::complex<float>> makeEngineTwiddles()
    {
        std::vector<std::complex<float>> table ((size_t) fftSize);
        const auto inverseFactor = -2.0 * juce::MathConstants<double>::pi / (double) fftSize;

        for (int i = 0; i < fftSize / 4; ++i)
        {
            const auto phase = i * inverseFactor;
            table[(size_t) i] = { (float) std::cos (phase), (float) std::sin (phase) };
        }

        for (int i = fftSize / 4; i < fftSize / 2; ++i)
        {
            const auto other = table[(size_t) (i - fftSize / 4)];
            table[(size_t) i] = { other.imag(), -other.real() };
        }

        table[(size_t) fftSize / 2].real (-1.0f);
        table[(size_t) fftSize / 2].imag (0.0f);

        for (int i = fftSize / 2; i < fftSize; ++i)
        {
            const auto index = fftSize / 2 - (i - fftSize / 2);
            table[(size_t) i] = std::conj (table[(size_t) index]);
        }

        return table;
    }

    /** Follows the engine's recursion (four sub-transforms of every other fourth input, then a
        radix-4 butterfly) down to its leaves and notes which input each leaf copies. */
    void collectLeaves (std::vector<int>& order, int inputOffset, int outputOffset, int inputStride, int length)
    {
        for (int j = 0; j < 4; ++j)
        {
            if (length == 1)
                order[(size_t) (outputOffset + j)] = inputOffset + j * inputStride;
            else
                collectLeaves (order, inputOffset + j * inputStride, outputOffset + j * length, inputStride * 4, length / 4);
        }
    }

    /** GNU libc's hypotf (since 2.35) for finite values, which std::abs of a std::complex<float>
        calls: both products are exact in double precision, the sum and the square root are
        rounded once each, and then to float. */
    float hypotOfFinite (float x, float y) noexcept
    {
        return (float) std::sqrt ((double) x * (double) x + (double) y * (double) y);
    }

    /** True when std::abs of a std::complex<float> is hypotOfFinite for finite values: GNU libc
        2.36 on x86-64, in this build and at run time, and a check of a few thousand values, from
        tiny to huge, against the library. */
    bool libraryHypotIsTheDoubleFormula() noexcept
    {
       #if defined (__x86_64__) && defined (__GLIBC__) && __GLIBC__ == 2 && __GLIBC_MINOR__ == 36
        if (std::strcmp (gnu_get_libc_version(), "2.36") != 0)
            return false;

        std::uint32_t state = 12345;
        const auto next = [&state]
        {
            state = state * 1664525u + 1013904223u;
            return state;
        };

        const auto randomValue = [&next]
        {
            return std::ldexp ((float) (next() >> 8) - 8388608.0f, (int) (next() % 210) - 150);
        };

        for (int i = 0; i < 4096; ++i)
        {
            const auto x = randomValue();
            const auto y = i % 16 == 0 ? 0.0f : randomValue();
            const auto expected = std::abs (std::complex<float> (x, y));
            const auto actual = hypotOfFinite (x, y);

            if (std::memcmp (&expected, &actual, sizeof (float)) != 0)
                return false;
        }

        return true;
       #else
        return false;
       #endif
    }

    #define VORNA_TRANSFORM_INLINE inline __attribute__ ((always_inline))

    using FloatLanes = lanes::Vector<4>::Float;
    constexpr int numLanes = lanes::sizeOf<FloatLanes>;

    template <typename F>
    struct Complex
    {
        F re, im;
    };

    using ComplexLanes = Complex<FloatLanes>;

    /** std::complex<float> multiplication as the compiler expands it for finite values. */
    template <typename F>
    VORNA_TRANSFORM_INLINE Complex<F> operator* (Complex<F> a, Complex<F> b) noexcept
    {
        return { a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re };
    }

    template <typename F>
    VORNA_TRANSFORM_INLINE Complex<F> operator+ (Complex<F> a, Complex<F> b) noexcept { return { a.re + b.re, a.im + b.im }; }

    template <typename F>
    VORNA_TRANSFORM_INLINE Complex<F> operator- (Complex<F> a, Complex<F> b) noexcept { return { a.re - b.re, a.im - b.im }; }

    /** The engine's forward radix-4 butterfly (FFTConfig::butterfly4), on several butterflies at once. */
    template <typename F>
    VORNA_TRANSFORM_INLINE void butterfly (Complex<F>& d0, Complex<F>& d1, Complex<F>& d2, Complex<F>& d3,
                                           Complex<F> w1, Complex<F> w2, Complex<F> w3) noexcept
    {
        const auto s0 = d1 * w1;
        const auto s1 = d2 * w2;
        const auto s2 = d3 * w3;
        const auto s3 = s0 + s2;
        const auto s4 = s0 - s2;
        const auto s5 = d0 - s1;
        const auto sum = d0 + s1;

        d2 = sum - s3;
        d0 = sum + s3;
        d1 = { s5.re + s4.im, s5.im - s4.re };
        d3 = { s5.re - s4.im, s5.im + s4.re };
    }

    template <typename F>
    VORNA_TRANSFORM_INLINE Complex<F> loadComplex (const float* re, const float* im) noexcept
    {
        return { lanes::load<F> (re), lanes::load<F> (im) };
    }

    template <typename F>
    VORNA_TRANSFORM_INLINE void storeComplex (Complex<F> value, float* re, float* im) noexcept
    {
        lanes::store (re, value.re);
        lanes::store (im, value.im);
    }

    /** A level with `length` butterflies per group of 4 * length outputs: butterfly i of a group
        combines outputs i, i + length, i + 2 length and i + 3 length; neighbouring i together. */
    template <typename F>
    VORNA_TRANSFORM_INLINE void runStage (float* re, float* im, int length, const std::vector<float> (&twiddleRe)[3],
                                          const std::vector<float> (&twiddleIm)[3]) noexcept
    {
        for (int group = 0; group < fftSize; group += 4 * length)
        {
            for (int i = 0; i < length; i += lanes::sizeOf<F>)
            {
                float* r[4];
                float* m[4];

                for (int q = 0; q < 4; ++q)
                {
                    r[q] = re + group + q * length + i;
                    m[q] = im + group + q * length + i;
                }

                auto d0 = loadComplex<F> (r[0], m[0]);
                auto d1 = loadComplex<F> (r[1], m[1]);
                auto d2 = loadComplex<F> (r[2], m[2]);
                auto d3 = loadComplex<F> (r[3], m[3]);

                butterfly (d0, d1, d2, d3,
                           loadComplex<F> (twiddleRe[0].data() + i, twiddleIm[0].data() + i),
                           loadComplex<F> (twiddleRe[1].data() + i, twiddleIm[1].data() + i),
                           loadComplex<F> (twiddleRe[2].data() + i, twiddleIm[2].data() + i));

                storeComplex (d0, r[0], m[0]);
                storeComplex (d1, r[1], m[1]);
                storeComplex (d2, r[2], m[2]);
                storeComplex (d3, r[3], m[3]);
            }
        }
    }

    void runStage4 (float* re, float* im, int length, const std::vector<float> (&twiddleRe)[3], const std::vector<float> (&twiddleIm)[3]) noexcept
    {
        runStage<FloatLanes> (re, im, length, twiddleRe, twiddleIm);
    }

   #if defined (__x86_64__) || defined (_M_X64)
    // The same butterflies sixteen at a time where the processor has AVX-512F.
    __attribute__ ((target ("avx512f")))
    void runStage16 (float* re, float* im, int length, const std::vector<float> (&twiddleRe)[3], const std::vector<float> (&twiddleIm)[3]) noexcept
    {
        runStage<lanes::Vector<16>::Float> (re, im, length, twiddleRe, twiddleIm);
    }

    bool hasSixteenLanes() noexcept
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f");
    }
   #else
    void runStage16 (float* re, float* im, int length, const std::vector<float> (&twiddleRe)[3], const std::vector<float> (&twiddleIm)[3]) noexcept
    {
        runStage4 (re, im, length, twiddleRe, twiddleIm);
    }

    bool hasSixteenLanes() noexcept { return false; }
   #endif
}

AnalyserTransform::AnalyserTransform (const float* window, bool exact)
    : leafInput ((size_t) size), leafWindow ((size_t) size), re ((size_t) size), im ((size_t) size),
      leaves ((size_t) size), exactMagnitudes (exact && usesTheLibrarysHypotFormula())
{
    // Leaf k of group g goes to row k, column g, so that the first butterflies take four groups
    // at once from four rows.
    std::vector<int> inputOrder ((size_t) size);
    collectLeaves (inputOrder, 0, 0, 1, quarter);

    for (int g = 0; g < quarter; ++g)
    {
        for (int k = 0; k < 4; ++k)
        {
            const auto input = inputOrder[(size_t) (4 * g + k)];
            leafInput[(size_t) (k * quarter + g)] = input;
            leafWindow[(size_t) (k * quarter + g)] = window[input];
        }
    }

    sixteenLanes = hasSixteenLanes();

    const auto twiddles = makeEngineTwiddles();
    firstTwiddle = twiddles[0];

    // Butterfly i of a stage with `length` butterflies per group uses twiddles i, 2i and 3i times
    // the stage's stride, size / 4 / length.
    for (int length = 4; length <= quarter; length *= 4)
    {
        StageTwiddles stage;
        stage.length = length;
        const auto stride = quarter / length;

        for (int k = 0; k < 3; ++k)
        {
            stage.re[k].resize ((size_t) length);
            stage.im[k].resize ((size_t) length);

            for (int i = 0; i < length; ++i)
            {
                const auto w = twiddles[(size_t) ((k + 1) * i * stride)];
                stage.re[k][(size_t) i] = w.real();
                stage.im[k][(size_t) i] = w.imag();
            }
        }

        stages.push_back (std::move (stage));
    }
}

bool AnalyserTransform::usesTheLibrarysHypotFormula() noexcept
{
    static const bool holds = libraryHypotIsTheDoubleFormula();
    return holds;
}

bool AnalyserTransform::transform (const float* ring, int oldest, const int* bins, int numBins, float* magnitudes) noexcept
{
    if (! takeLeaves (ring, oldest))
        return false;

    firstStage();

    for (const auto& stage : stages)
        laterStage (stage);

    takeMagnitudes (bins, numBins, magnitudes);
    return true;
}

// The frame in the engine's leaf order, each sample multiplied by its window value as
// juce::dsp::WindowingFunction does; then the test that every windowed sample is finite and below
// 1e30 in size (false for NaN).
bool AnalyserTransform::takeLeaves (const float* ring, int oldest) noexcept
{
    for (size_t j = 0; j < (size_t) size; ++j)
        leaves[j] = ring[(oldest + leafInput[j]) & (size - 1)] * leafWindow[j];

    const auto limit = lanes::splat<FloatLanes> (1.0e30f);
    auto within = lanes::abs (lanes::load<FloatLanes> (leaves.data())) < limit;

    for (int i = numLanes; i < size; i += numLanes)
        within &= lanes::abs (lanes::load<FloatLanes> (leaves.data() + i)) < limit;

    for (int lane = 0; lane < numLanes; ++lane)
        if (within[lane] == 0)
            return false;

    return true;
}

void AnalyserTransform::takeMagnitudes (const int* bins, int numBins, float* magnitudes) const noexcept
{
    for (int i = 0; i < numBins; ++i)
    {
        const auto bin = (size_t) bins[i];
        magnitudes[bin] = exactMagnitudes ? hypotOfFinite (re[bin], im[bin]) : std::abs (std::complex<float> (re[bin], im[bin]));
    }
}

// The deepest level: groups of four consecutive leaves, each a windowed input sample with a zero
// imaginary part, with twiddle 0. Four groups go through the butterfly at once, one per lane (the
// leaves are kept in four rows, leaf k of group g at leaves[k * quarter + g]) and the results are
// transposed back into output order.
void AnalyserTransform::firstStage() noexcept
{
    const auto zero = lanes::splat<FloatLanes> (0.0f);
    const ComplexLanes w { lanes::splat<FloatLanes> (firstTwiddle.real()), lanes::splat<FloatLanes> (firstTwiddle.imag()) };

    for (int g = 0; g < quarter; g += numLanes)
    {
        ComplexLanes d[4];

        for (int k = 0; k < 4; ++k)
            d[k] = { lanes::load<FloatLanes> (leaves.data() + k * quarter + g), zero };

        butterfly (d[0], d[1], d[2], d[3], w, w, w);

        lanes::transpose (d[0].re, d[1].re, d[2].re, d[3].re);
        lanes::transpose (d[0].im, d[1].im, d[2].im, d[3].im);

        for (int k = 0; k < 4; ++k)
            storeComplex (d[k], re.data() + 4 * g + 4 * k, im.data() + 4 * g + 4 * k);
    }
}

void AnalyserTransform::laterStage (const StageTwiddles& twiddles) noexcept
{
    if (sixteenLanes && twiddles.length >= 16)
        runStage16 (re.data(), im.data(), twiddles.length, twiddles.re, twiddles.im);
    else
        runStage4 (re.data(), im.data(), twiddles.length, twiddles.re, twiddles.im);
}
