#pragma once

#include <complex>
#include <vector>

#include <juce_dsp/juce_dsp.h>

/** The magnitudes of the Hann-windowed 4096-point forward FFT of a real frame, as
    juce::dsp::FFT::performFrequencyOnlyForwardTransform computes them with the framework's portable
    engine (JUCE 7's FFTFallback: recursive radix-4 decimation in time in single precision, each
    magnitude std::abs of a std::complex<float>), bit for bit: every butterfly does the engine's
    own operations in the engine's order. It only does them several butterflies at a time (sixteen
    where the processor has AVX-512F), takes the frame straight from the analyser's ring, windowing
    each sample as it reorders them for the first butterflies, and takes the magnitudes of the bins
    asked for, not of all 4096.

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

    /** Builds the twiddle and reordering tables for the given window of `size` values (allocates).
        With exactMagnitudes, each magnitude is taken as GNU libc 2.36's hypotf takes it for finite
        values, (float) sqrt ((double) re * re + (double) im * im), where that is the library's
        (see usesTheLibrarysHypotFormula); otherwise by std::abs itself. */
    AnalyserTransform (const float* window, bool exactMagnitudes);

    /** True when std::abs of a std::complex<float> is, for finite values, the double-precision
        formula above: x86-64 with GNU libc 2.36, in this build and at run time, and a start-up
        check of a few thousand values. */
    static bool usesTheLibrarysHypotFormula() noexcept;

    /** Windows and transforms the frame held in a ring of `size` samples whose oldest sample is at
        index `oldest`: sets magnitudes[bin] to |X[bin]| for each of the bins (each below size / 2).
        Does nothing and returns false when some windowed sample is not finite or not below 1e30
        in size: then an intermediate value could overflow, where the engine's complex multiply
        leaves the plain path that this class follows, and the frame belongs to the framework's
        FFT. Allocates nothing. */
    bool transform (const float* ring, int oldest, const int* bins, int numBins, float* magnitudes) noexcept;

private:
    struct StageTwiddles
    {
        int length = 0;                      // butterflies per group, 4 to 1024
        std::vector<float> re[3], im[3];     // twiddles 1..3 of butterfly i, by i
    };

    bool takeLeaves (const float* ring, int oldest) noexcept;
    void firstStage() noexcept;
    void laterStage (const StageTwiddles& twiddles) noexcept;
    void takeMagnitudes (const int* bins, int numBins, float* magnitudes) const noexcept;

    std::vector<int> leafInput;              // the frame index each leaf copies, one row per butterfly input
    std::vector<float> leafWindow;           // the window at that index
    std::complex<float> firstTwiddle;        // the engine's twiddle 0
    std::vector<StageTwiddles> stages;       // from 4 to 1024 butterflies per group
    std::vector<float> re, im;               // the work, in output order
    std::vector<float> leaves;               // the windowed input, reordered
    bool sixteenLanes = false;               // AVX-512F: the later stages sixteen butterflies at a time
    bool exactMagnitudes = false;
};
