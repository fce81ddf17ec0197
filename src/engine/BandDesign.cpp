#include "engine/BandDesign.h"

#include <cmath>
#include <cstring>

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

    std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    bool usesGain (BandType type) noexcept
    {
        return type == BandType::Bell || type == BandType::LowShelf || type == BandType::HighShelf;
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

NormalisedBiquad normalise (const BiquadArray& design) noexcept
{
    // As juce::dsp::IIR::Coefficients::assignImpl: a zero a0 gives zero coefficients.
    const auto a0 = design[3];
    const auto a0Inv = a0 != 0.0f ? 1.0f / design[3] : 0.0f;
    return { design[0] * a0Inv, design[1] * a0Inv, design[2] * a0Inv, design[4] * a0Inv, design[5] * a0Inv };
}

//==============================================================================
bool BandDesigner::ShapeKey::holds (BandType otherType, float frequency, float q, double otherRate) const noexcept
{
    return valid && type == otherType && frequencyBits == bitsOf (frequency) && qBits == bitsOf (q) && sampleRate == otherRate;
}

void BandDesigner::ShapeKey::set (BandType newType, float frequency, float q, double newRate) noexcept
{
    type = newType;
    frequencyBits = bitsOf (frequency);
    qBits = bitsOf (q);
    sampleRate = newRate;
    valid = true;
}

void BandDesigner::clear() noexcept
{
    bandShapeKey.valid = false;
    detectorKey.valid = false;
}

bool BandDesigner::updateDetector (float frequency, float q, double sampleRate) noexcept
{
    if (detectorKey.holds (BandType::Bell, frequency, q, sampleRate))
        return false;

    detectorKey.set (BandType::Bell, frequency, q, sampleRate);
    detectorCoefficients = normalise (makeDetectorCoefficientArray (frequency, q, sampleRate));
    return true;
}

bool BandDesigner::updateBand (BandType type, float frequency, float q, float gainDb, double sampleRate) noexcept
{
    const auto effective = effectiveType (static_cast<int> (type));
    const auto gainBits = bitsOf (gainDb);

    if (bandShapeKey.holds (effective, frequency, q, sampleRate))
    {
        if (! usesGain (effective) || (bandGainValid && gainBits == bandGainBits))
            return false;
    }
    else
    {
        bandShapeKey.set (effective, frequency, q, sampleRate);

        if (! usesGain (effective))
        {
            bandCoefficients = normalise (makeBandCoefficientArray (effective, frequency, q, gainDb, sampleRate));
            return true;
        }

        designShape (effective, frequency, q, sampleRate);
    }

    bandGainBits = gainBits;
    bandGainValid = true;
    bandCoefficients = normalise (designForGain (juce::Decibels::decibelsToGain (gainDb)));
    return true;
}

// The two functions below split juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter,
// makeLowShelf and makeHighShelf (JUCE 7) into the part that depends on frequency, Q and sample
// rate and the part that depends on the gain (GainDesign). Each expression is the framework's own,
// in the same order and types, so the results are bit for bit the makers' (BandDesignTest checks
// this).
void BandDesigner::designShape (BandType type, float frequency, float q, double sampleRate) noexcept
{
    using juce::MathConstants;

    const auto f = clampedFrequency (frequency, sampleRate);
    shape.type = type;
    shape.q = clampedQ (q);

    const auto omega = (2 * MathConstants<float>::pi * juce::jmax (f, 2.0f)) / static_cast<float> (sampleRate);
    shape.sinOmega = std::sin (omega);
    shape.cosOmega = std::cos (omega);

    if (type == BandType::Bell)
    {
        shape.alpha = shape.sinOmega / (shape.q * 2);
        shape.c2 = -2 * shape.cosOmega;
    }
}

BiquadArray BandDesigner::designForGain (float gainFactor) const noexcept
{
    const auto A = juce::jmax (0.0f, std::sqrt (gainFactor));

    const auto design = shape.type == BandType::Bell ? GainDesign<float>::bell (A, shape.alpha, shape.c2)
                      : shape.type == BandType::LowShelf ? GainDesign<float>::lowShelf (A, std::sqrt (A), shape.sinOmega, shape.cosOmega, shape.q)
                      : GainDesign<float>::highShelf (A, std::sqrt (A), shape.sinOmega, shape.cosOmega, shape.q);

    return { { design.b0, design.b1, design.b2, design.a0, design.a1, design.a2 } };
}
