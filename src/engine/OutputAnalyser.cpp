#include "engine/OutputAnalyser.h"

#include <cmath>

OutputAnalyser::OutputAnalyser()
{
    clear();
}

void OutputAnalyser::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    clear();
}

void OutputAnalyser::clear() noexcept
{
    analyserFifo.fill (0.0f);
    fftData.fill (0.0f);
    analyserFifoIndex = 0;
    analyserFifoFill = 0;
    analyserHopCount = 0;

    for (auto& value : spectrumDb)
        value.store (floorDb);
}

float OutputAnalyser::pointFrequency (int point) noexcept
{
    const auto t = std::min (1.0f, static_cast<float> (point) / static_cast<float> (numPoints - 1));
    return 20.0f * std::pow (1000.0f, t);
}

float OutputAnalyser::pointBinPosition (int point, double rate) noexcept
{
    const auto nyquist = static_cast<float> (std::max (0.5 * std::max (rate, 1.0), 1.0));
    const auto pos = pointFrequency (point) / nyquist * static_cast<float> (hopSize);
    return pos < 0.0f ? 0.0f : std::min (pos, static_cast<float> (hopSize - 1));
}

void OutputAnalyser::computeFrame() noexcept
{
    fftData.fill (0.0f);

    for (int m = 0; m < fftSize; ++m)
        fftData[(size_t) m] = analyserFifo[(size_t) ((analyserFifoIndex + m) % fftSize)];

    analyserWindow.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    analyserFft.performFrequencyOnlyForwardTransform (fftData.data(), false);

    constexpr int lastBin = hopSize - 1;

    for (int i = 0; i < numPoints; ++i)
    {
        const auto pos = pointBinPosition (i, sampleRate);
        const auto k = std::max (0, static_cast<int> (std::floor (pos)));
        const auto lo = std::min (k, lastBin);
        const auto hi = std::min (k, lastBin - 1) + 1;
        const auto frac = pos - static_cast<float> (lo);

        const auto xLo = fftData[(size_t) lo];
        const auto xHi = fftData[(size_t) hi];
        const auto magnitude = (xLo + (xHi - xLo) * frac) * (1.0f / static_cast<float> (fftSize));

        auto db = magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), floorDb) : floorDb;
        db = std::min (db, ceilingDb);

        auto& published = spectrumDb[(size_t) i];
        const auto old = published.load();
        published.store (db > old ? old + (db - old) * 0.34f : old + (db - old) * 0.12f);
    }
}
