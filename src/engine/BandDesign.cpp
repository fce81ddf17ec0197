#include "engine/BandDesign.h"

#include <cmath>

namespace
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

    float clampedFrequency (float frequency, double sampleRate) noexcept
    {
        const auto f = frequency < 20.0f ? 20.0f : std::min (frequency, 20000.0f);
        return std::min (f, maximumDesignFrequency (sampleRate));
    }

    float clampedQ (float q) noexcept
    {
        return q < 0.2f ? 0.2f : std::min (q, 12.0f);
    }
}

float maximumDesignFrequency (double sampleRate) noexcept
{
    // 21609 Hz at 44.1 kHz: above the 20 kHz band limit, so nothing changes there and above.
    return static_cast<float> (sampleRate * 0.49);
}

BiquadArray makeBandCoefficientArray (BandType type, float frequency, float q, float gainDb,
                                      double sampleRate) noexcept
{
    const auto f = clampedFrequency (frequency, sampleRate);
    const auto qc = clampedQ (q);
    const auto g = juce::Decibels::decibelsToGain (gainDb);

    switch (effectiveType (static_cast<int> (type)))
    {
        case BandType::LowShelf:  return Maker::makeLowShelf (sampleRate, f, qc, g);
        case BandType::HighShelf: return Maker::makeHighShelf (sampleRate, f, qc, g);
        case BandType::HighPass:  return Maker::makeHighPass (sampleRate, f, qc);
        case BandType::LowPass:   return Maker::makeLowPass (sampleRate, f, qc);
        case BandType::Notch:     return Maker::makeNotch (sampleRate, f, qc);
        case BandType::Bell:      break;
    }

    return Maker::makePeakFilter (sampleRate, f, qc, g);
}

BiquadArray makeDetectorCoefficientArray (float frequency, float q, double sampleRate) noexcept
{
    return Maker::makeBandPass (sampleRate, clampedFrequency (frequency, sampleRate), clampedQ (q));
}

juce::dsp::IIR::Coefficients<float>::Ptr makeBandCoefficients (BandType type, float frequency, float q,
                                                               float gainDb, double sampleRate)
{
    return new juce::dsp::IIR::Coefficients<float> (makeBandCoefficientArray (type, frequency, q, gainDb, sampleRate));
}

juce::dsp::IIR::Coefficients<float>::Ptr makeDetectorCoefficients (float frequency, float q, double sampleRate)
{
    return new juce::dsp::IIR::Coefficients<float> (makeDetectorCoefficientArray (frequency, q, sampleRate));
}

float ballisticsCoefficient (float timeMs, double sampleRate) noexcept
{
    const auto samples = static_cast<float> (sampleRate) * std::max (timeMs, 0.1f) * 0.001f;
    return samples > 1.0f ? std::exp (-1.0f / samples) : 0.36787945f;
}
