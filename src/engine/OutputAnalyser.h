#pragma once

#include <array>
#include <atomic>

#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"

/** Turns the processor's final output into a smoothed 320-point spectrum in dB on a logarithmic
    axis across the bands' frequency limits, 20 Hz to 20 kHz. Fed one mono sample per output
    sample on the audio thread; once 4096 samples are gathered it computes a Hann-windowed
    4096-point FFT every 2048 samples and publishes the result as atomics that the view reads
    without a lock.

    The transform is the framework's complex FFT (on Linux the build gives it FFTW, whose transform
    of real input allocates a buffer each time it runs), of half the length: the frame's even
    samples as the real parts, its odd ones as the imaginary parts. The spectrum of the real frame
    follows from that one's, bin by bin, and is taken of just the bins the points read. The
    points' logarithms come from lanes::log10, the chain's own. */
class OutputAnalyser
{
public:
    static constexpr int fftOrder = 12;
    static constexpr int fftSize = 1 << fftOrder;
    static constexpr int hopSize = fftSize / 2;
    static constexpr int numPoints = 320;
    static constexpr float floorDb = -84.0f;
    static constexpr float ceilingDb = 6.0f;

    /** The frequencies the points span, evenly on a logarithmic axis, the first and the last at
        its ends: those of the bands. */
    static constexpr BandLimits::Range frequencyRange = BandLimits::frequency;

    OutputAnalyser();

    /** Clears the ring, the work buffer, the counters and the spectrum, and takes the sample rate
        that maps the spectrum's points to FFT bins. Not for the audio thread. */
    void prepare (double sampleRate) noexcept;

    /** Clears everything but the sample rate. */
    void clear() noexcept;

    /** One mono output sample. Audio thread only; allocates nothing. */
    void push (float sample) noexcept { push (&sample, 1); }

    /** Mono output samples, the same as pushing them one by one: a frame is computed right after
        the sample that completes it. Audio thread only; allocates nothing. */
    void push (const float* samples, int numSamples) noexcept;

    /** The frequency in Hz that point i of the spectrum stands for. */
    static float pointFrequency (int point) noexcept;

    /** The fractional FFT bin that point i reads at a sample rate, 0..2047. */
    static float pointBinPosition (int point, double sampleRate) noexcept;

    /** The published spectrum in dB, -84 to +6 whatever the samples (NaNs and infinities too);
        entry i belongs to pointFrequency (i). */
    std::array<std::atomic<float>, numPoints> spectrumDb;

private:
    /** Where point i of the spectrum reads the FFT: between bins lo and hi, frac of the way. */
    struct PointBins
    {
        int lo = 0, hi = 1;
        float frac = 0.0f;
    };

    void mapPointsToBins() noexcept;
    void writeToRing (const float* samples, int numSamples) noexcept;
    void computeFrame() noexcept;
    void publish() noexcept;

    static constexpr int halfSize = fftSize / 2;

    juce::dsp::FFT analyserFft { fftOrder - 1 };
    juce::dsp::WindowingFunction<float> analyserWindow { (size_t) fftSize,
                                                         juce::dsp::WindowingFunction<float>::hann };
    std::array<float, fftSize> analyserFifo {};
    std::array<juce::dsp::Complex<float>, halfSize> packed {}, halfSpectrum {};
    std::array<juce::dsp::Complex<float>, halfSize> twiddles {}; // e^(-2 pi i k / fftSize)
    std::array<float, hopSize> magnitudes {};
    std::array<PointBins, numPoints> pointBins {};
    std::array<int, 2 * numPoints> neededBins {};
    int numNeededBins = 0;
    std::array<float, numPoints> pointLevels {};
    int analyserFifoIndex = 0;
    int analyserFifoFill = 0;
    int analyserHopCount = 0;
    double sampleRate = 44100.0;
};
