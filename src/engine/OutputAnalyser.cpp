#include "engine/OutputAnalyser.h"

#include <cmath>

OutputAnalyser::OutputAnalyser()
{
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
    // The oldest sample first.
    const auto oldest = analyserFifo.begin() + analyserFifoIndex;
    std::copy (oldest, analyserFifo.end(), fftData.begin());
    std::copy (analyserFifo.begin(), oldest, fftData.begin() + (fftSize - analyserFifoIndex));

    analyserWindow.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);

    const float* binMagnitudes = magnitudes.data();

    if (AnalyserTransform::isUsable && AnalyserTransform::canTransform (fftData.data()))
    {
        transform.transform (fftData.data(), neededBins.data(), numNeededBins, magnitudes.data());
    }
    else
    {
        analyserFft.performFrequencyOnlyForwardTransform (fftData.data(), false);
        binMagnitudes = fftData.data();
    }

    for (int i = 0; i < numPoints; ++i)
    {
        const auto& point = pointBins[(size_t) i];
        const auto xLo = binMagnitudes[point.lo];
        const auto xHi = binMagnitudes[point.hi];
        const auto magnitude = (xLo + (xHi - xLo) * point.frac) * (1.0f / static_cast<float> (fftSize));

        auto db = magnitude > 0.0f ? std::max (20.0f * std::log10 (magnitude), floorDb) : floorDb;
        db = std::min (db, ceilingDb);

        auto& published = spectrumDb[(size_t) i];
        const auto old = published.load();
        published.store (db > old ? old + (db - old) * 0.34f : old + (db - old) * 0.12f);
    }
}
