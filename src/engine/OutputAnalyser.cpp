#include "engine/OutputAnalyser.h"

#include <cmath>

namespace
{
    std::vector<float> hannWindow()
    {
        // As juce::dsp::WindowingFunction<float> (size, hann) fills its table.
        std::vector<float> table ((size_t) OutputAnalyser::fftSize);
        juce::dsp::WindowingFunction<float>::fillWindowingTables (table.data(), table.size(), juce::dsp::WindowingFunction<float>::hann);
        return table;
    }
}

OutputAnalyser::OutputAnalyser (log10Lanes::Choice choice)
    : log10Engine (log10Lanes::engineFor (16, choice)),
      transform (hannWindow().data(), choice == log10Lanes::Choice::fastestExact)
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
    if (AnalyserTransform::isUsable
        && transform.transform (analyserFifo.data(), analyserFifoIndex, neededBins.data(), numNeededBins, magnitudes.data()))
    {
        publish (magnitudes.data());
        return;
    }

    // The oldest sample first.
    const auto oldest = analyserFifo.begin() + analyserFifoIndex;
    std::copy (oldest, analyserFifo.end(), fftData.begin());
    std::copy (analyserFifo.begin(), oldest, fftData.begin() + (fftSize - analyserFifoIndex));

    analyserWindow.multiplyWithWindowingTable (fftData.data(), (size_t) fftSize);
    analyserFft.performFrequencyOnlyForwardTransform (fftData.data(), false);
    publish (fftData.data());
}

// Each point's level between its two bins, in dB from -84 to +6 (the logarithm of a level that is
// not above zero is -infinity, which gives the floor), then smoothed into the published value.
void OutputAnalyser::publish (const float* binMagnitudes) noexcept
{
    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        const auto& point = pointBins[i];
        const auto xLo = binMagnitudes[point.lo];
        const auto xHi = binMagnitudes[point.hi];
        pointLevels[i] = (xLo + (xHi - xLo) * point.frac) * (1.0f / static_cast<float> (fftSize));
    }

    static_assert (numPoints % log10Lanes::batchSize == 0, "whole batches");
    log10Lanes::compute (log10Engine, pointLevels.data(), pointLogs.data(), numPoints);

    for (size_t i = 0; i < (size_t) numPoints; ++i)
    {
        const auto db = std::min (std::max (20.0f * pointLogs[i], floorDb), ceilingDb);

        // Only this thread writes the points, and each is read on its own: no ordering needed.
        auto& published = spectrumDb[i];
        const auto old = published.load (std::memory_order_relaxed);
        published.store (db > old ? old + (db - old) * 0.34f : old + (db - old) * 0.12f, std::memory_order_relaxed);
    }
}
