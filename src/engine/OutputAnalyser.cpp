#include "engine/OutputAnalyser.h"

#include <cmath>

#include "engine/LaneMath.h"

OutputAnalyser::OutputAnalyser()
{
    for (size_t k = 0; k < (size_t) halfSize; ++k)
    {
        const auto angle = -juce::MathConstants<double>::twoPi * (double) k / (double) fftSize;
        twiddles[k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }

    mapPointsToBins();
    clear();
}

void OutputAnalyser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    mapPointsToBins();
    clear();
}

void OutputAnalyser::mapPointsToBins() noexcept
{
    constexpr int lastBin = hopSize - 1;
    std::array<bool, hopSize> needed {};

    for (int i = 0; i < numPoints; ++i)
    {
        const auto pos = pointBinPosition (i, sampleRate);
        const auto k = std::max (0, static_cast<int> (std::floor (pos)));
        auto& point = pointBins[(size_t) i];
        point.lo = std::min (k, lastBin);
        point.hi = std::min (k, lastBin - 1) + 1;
        point.frac = pos - static_cast<float> (point.lo);
        needed[(size_t) point.lo] = needed[(size_t) point.hi] = true;
    }

    numNeededBins = 0;

    for (int bin = 0; bin < hopSize; ++bin)
        if (needed[(size_t) bin])
            neededBins[(size_t) numNeededBins++] = bin;
}

void OutputAnalyser::push (const float* samples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        // Samples still filling the ring touch no hop count; after them a frame comes with the
        // sample that finds the hop count at hopSize - 1.
        const auto filling = std::max (0, fftSize - 1 - analyserFifoFill);
        const auto untilFrame = filling + (hopSize - 1 - analyserHopCount) + 1;
        const auto count = std::min (numSamples, untilFrame);

        writeToRing (samples, count);
        samples += count;
        numSamples -= count;

        const auto hopping = count - std::min (count, filling);
        analyserFifoFill = std::min (analyserFifoFill + count, fftSize);

        if (count < untilFrame)
        {
            analyserHopCount += hopping;
            continue;
        }

        analyserHopCount = 0;
        computeFrame();
    }
}

void OutputAnalyser::writeToRing (const float* samples, int numSamples) noexcept
{
    while (numSamples > 0)
    {
        const auto count = std::min (numSamples, fftSize - analyserFifoIndex);
        std::copy (samples, samples + count, analyserFifo.begin() + analyserFifoIndex);
        analyserFifoIndex = (analyserFifoIndex + count) % fftSize;
        samples += count;
        numSamples -= count;
    }
}

void OutputAnalyser::clear() noexcept
{
    analyserFifo.fill (0.0f);
    packed.fill ({});
    halfSpectrum.fill ({});
    analyserFifoIndex = 0;
    analyserFifoFill = 0;
    analyserHopCount = 0;

    for (auto& value : spectrumDb)
        value.store (floorDb);
}

float OutputAnalyser::pointFrequency (int point) noexcept
{
    const auto t = std::min (1.0f, static_cast<float> (point) / static_cast<float> (numPoints - 1));
    return frequencyRange.minimum * std::pow (frequencyRange.maximum / frequencyRange.minimum, t);
}

float OutputAnalyser::pointBinPosition (int point, double rate) noexcept
{
    const auto nyquist = static_cast<float> (std::max (0.5 * std::max (rate, 1.0), 1.0));
    const auto pos = pointFrequency (point) / nyquist * static_cast<float> (hopSize);
    return pos < 0.0f ? 0.0f : std::min (pos, static_cast<float> (hopSize - 1));
}

void OutputAnalyser::computeFrame() noexcept
{
    // The oldest sample first, windowed, two to a complex number (whose parts lie in memory as an
    // array of two floats).
    auto* frame = reinterpret_cast<float*> (packed.data());
    const auto oldest = analyserFifo.begin() + analyserFifoIndex;
    std::copy (oldest, analyserFifo.end(), frame);
    std::copy (analyserFifo.begin(), oldest, frame + (fftSize - analyserFifoIndex));
    analyserWindow.multiplyWithWindowingTable (frame, (size_t) fftSize);

    analyserFft.perform (packed.data(), halfSpectrum.data(), false);

    // With Z the packed frame's spectrum, the even samples' is E[k] = (Z[k] + conj Z[-k]) / 2 and
    // the odd ones' O[k] = (Z[k] - conj Z[-k]) / 2i; the frame's is X[k] = E[k] + e^(-2 pi i k / 4096) O[k].
    for (int i = 0; i < numNeededBins; ++i)
    {
        const auto k = (size_t) neededBins[(size_t) i];
        const auto z = halfSpectrum[k], mirrored = halfSpectrum[(size_t) (halfSize - (int) k) % (size_t) halfSize];
        const auto evenRe = 0.5f * (z.real() + mirrored.real()), evenIm = 0.5f * (z.imag() - mirrored.imag());
        const auto oddRe = 0.5f * (z.imag() + mirrored.imag()), oddIm = 0.5f * (mirrored.real() - z.real());
        const auto w = twiddles[k];
        const auto re = evenRe + (w.real() * oddRe - w.imag() * oddIm);
        const auto im = evenIm + (w.real() * oddIm + w.imag() * oddRe);
        magnitudes[k] = std::hypot (re, im);
    }

    publish();
}

// Each point's level between its two bins, in dB from -84 to +6 (the logarithm of a level that is
// not above zero, or not a number, is -infinity, which gives the floor), then smoothed into the
// published value.
void OutputAnalyser::publish() noexcept
{
    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        const auto& point = pointBins[i];
        const auto xLo = magnitudes[(size_t) point.lo];
        const auto xHi = magnitudes[(size_t) point.hi];
        pointLevels[i] = (xLo + (xHi - xLo) * point.frac) * (1.0f / static_cast<float> (fftSize));
    }

    using Lanes = lanes::Vector<4>::Float;
    static_assert (numPoints % lanes::sizeOf<Lanes> == 0, "whole vectors");

    for (size_t i = 0; i < (size_t) numPoints; i += (size_t) lanes::sizeOf<Lanes>)
    {
        const auto db = lanes::splat<Lanes> (20.0f) * lanes::log10 (lanes::load<Lanes> (pointLevels.data() + i));
        lanes::store (pointLevels.data() + i, lanes::atMost (lanes::atLeast (db, lanes::splat<Lanes> (floorDb)),
                                                             lanes::splat<Lanes> (ceilingDb)));
    }

    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        const auto db = pointLevels[i];

        // Only this thread writes the points, and each is read on its own: no ordering needed.
        auto& published = spectrumDb[i];
        const auto old = published.load (std::memory_order_relaxed);
        published.store (db > old ? old + (db - old) * 0.34f : old + (db - old) * 0.12f, std::memory_order_relaxed);
    }
}
