#pragma once

#include <vector>

#include <juce_dsp/juce_dsp.h>

/** The magnitudes of the 4096-point forward FFT of a real frame, as
    juce::dsp::FFT::performFrequencyOnlyForwardTransform computes them with the framework's portable
    engine (JUCE 7's FFTFallback: recursive radix-4 decimation in time in single precision, each
    magnitude std::abs of a std::complex<float>), bit for bit: every butterfly does the engine's
    own operations in the engine's order. It only does them several butterflies at a time (sixteen
    where the processor has AVX-512F), and takes the magnitudes of the bins asked for, not of all
    4096.

    The framework uses that engine on Linux and Windows unless FFTW, MKL or IPP is configured;
    isUsable says whether it is the engine of this build. */
class AnalyserTransform
{
public:
    static constexpr int order = 12;
    static constexpr int size = 1 << order;

    /** True when the framework's FFT of this build is the portable engine that this class follows. */
    static constexpr bool isUsable =
       #if (JUCE_MAC || JUCE_IOS) || JUCE_DSP_USE_INTEL_MKL || JUCE_DSP_USE_SHARED_FFTW || JUCE_DSP_USE_STATIC_FFTW \
            || defined (_IPP_SEQUENTIAL_STATIC) || defined (_IPP_SEQUENTIAL_DYNAMIC) || defined (_IPP_PARALLEL_STATIC) || defined (_IPP_PARALLEL_DYNAMIC)
        false;
       #else
        true;
       #endif

    /** Builds the twiddle and reordering tables (allocates). */
    AnalyserTransform();

    /** True when every sample is finite and below 1e30 in size, so that no intermediate value can
        overflow: only then does the engine's complex multiply take its plain path, which this class
        follows. Other frames belong to the framework's FFT. */
    static bool canTransform (const float* frame) noexcept;

    /** Sets magnitudes[bin] to |X[bin]| for each of the bins (each below size / 2) of the real
        frame of `size` samples. Allocates nothing. */
    void transform (const float* frame, const int* bins, int numBins, float* magnitudes) noexcept;

private:
    struct StageTwiddles
    {
        int length = 0;                      // butterflies per group, 4 to 1024
        std::vector<float> re[3], im[3];     // twiddles 1..3 of butterfly i, by i
    };

    void firstStage (const float* frame) noexcept;
    void laterStage (const StageTwiddles& twiddles) noexcept;

    std::vector<int> inputOrder;             // input index of each leaf of the recursion
    std::complex<float> firstTwiddle;        // the engine's twiddle 0
    std::vector<StageTwiddles> stages;       // from 4 to 1024 butterflies per group
    std::vector<float> re, im;               // the work, in output order
    std::vector<float> leaves;               // the reordered input, one row per butterfly input
    bool sixteenLanes = false;               // AVX-512F: the later stages sixteen butterflies at a time
};
