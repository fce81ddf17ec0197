/*
 * Turns one band's settings into normalised biquad coefficients. It limits frequency and Q,
 * converts the gain from dB, designs with the framework's IIR array makers, and divides by a0 the
 * way a coefficient object does. BandDesigner keeps the inputs of its last band and detector
 * designs, comparing floats by their bits, and designs again only when they change. While a bell's
 * or shelf's gain moves on an unchanged shape, it redoes only the gain-dependent part from the
 * kept GainShape. bandIsTheMakers then makes sure that, once the gain stands still, one more call
 * designs it with the framework's maker.
 */
#include "engine/BandDesign.h"

#include <cmath>

#include "engine/FloatBits.h"
#include "engine/LaneMath.h"

namespace
{
    using Maker = juce::dsp::IIR::ArrayCoefficients<float>;

    float clampedFrequency (float frequency, double sampleRate) noexcept
    {
        // The band limit applies first, then the sample-rate cap: at 32 kHz the cap is 15680 Hz,
        // so a 20000 Hz band is designed at 15680 Hz.
        return std::min (BandLimits::frequency.limit (frequency), maximumDesignFrequency (sampleRate));
    }

    float clampedQ (float q) noexcept
    {
        return BandLimits::q.limit (q);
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
    const auto g = gainFactorOf (gainDb);

    // effectiveType sends any stored value outside 1..5 (for example 9) to Bell. The pass filters
    // and the notch ignore g.
    switch (effectiveType (static_cast<int> (type)))
    {
        case BandType::LowShelf:  return Maker::makeLowShelf (sampleRate, f, qc, g);
        case BandType::HighShelf: return Maker::makeHighShelf (sampleRate, f, qc, g);
        case BandType::HighPass:  return Maker::makeHighPass (sampleRate, f, qc);
        case BandType::LowPass:   return Maker::makeLowPass (sampleRate, f, qc);
        case BandType::Notch:     return Maker::makeNotch (sampleRate, f, qc);
        // Bell leaves the switch and takes the peak filter below, which is also the return for any
        // path the switch does not cover.
        case BandType::Bell:      break;
    }

    return Maker::makePeakFilter (sampleRate, f, qc, g);
}

BiquadArray makeDetectorCoefficientArray (float frequency, float q, double sampleRate) noexcept
{
    // The band-pass takes the same clamped frequency and Q as the band design, and no gain.
    return Maker::makeBandPass (sampleRate, clampedFrequency (frequency, sampleRate), clampedQ (q));
}

juce::dsp::IIR::Coefficients<float>::Ptr makeBandCoefficients (BandType type, float frequency, float q,
                                                               float gainDb, double sampleRate)
{
    // Allocates a new coefficient object from the array, so this belongs outside the audio thread.
    return new juce::dsp::IIR::Coefficients<float> (makeBandCoefficientArray (type, frequency, q, gainDb, sampleRate));
}

juce::dsp::IIR::Coefficients<float>::Ptr makeDetectorCoefficients (float frequency, float q, double sampleRate)
{
    return new juce::dsp::IIR::Coefficients<float> (makeDetectorCoefficientArray (frequency, q, sampleRate));
}

float ballisticsCoefficient (float timeMs, double sampleRate) noexcept
{
    // The time is floored at 0.1 ms, then converted to samples: 15 ms at 48 kHz gives 720 samples.
    const auto samples = static_cast<float> (sampleRate) * std::max (timeMs, 0.1f) * 0.001f;
    // With 720 samples this gives exp(-1/720) ≈ 0.99861. At one sample or fewer it uses exp(-1),
    // the value for exactly one sample.
    return samples > 1.0f ? std::exp (-1.0f / samples) : 0.36787945f;
}

NormalisedBiquad normalise (const BiquadArray& design) noexcept
{
    // As juce::dsp::IIR::Coefficients::assignImpl: a zero a0 gives zero coefficients.
    const auto a0 = design[3];
    const auto a0Inv = a0 != 0.0f ? 1.0f / design[3] : 0.0f;
    // a0 (index 3) is dropped, leaving b0, b1, b2, a1, a2. With a0 = 2 and b0 = 1, the first entry
    // is 0.5.
    return { design[0] * a0Inv, design[1] * a0Inv, design[2] * a0Inv, design[4] * a0Inv, design[5] * a0Inv };
}

//==============================================================================
bool BandDesigner::ShapeKey::holds (BandType otherType, float frequency, float q, double otherRate) const noexcept
{
    // An invalid key never holds anything. Bit comparison treats -0.0 and 0.0 as different, and a
    // NaN as equal to the same NaN bits.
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
    // The detector does not depend on a type, so a fixed one keys it.
    if (detectorKey.holds (BandType::Bell, frequency, q, sampleRate))
        return false;

    detectorKey.set (BandType::Bell, frequency, q, sampleRate);
    detectorCoefficients = normalise (makeDetectorCoefficientArray (frequency, q, sampleRate));
    return true;
}

bool BandDesigner::updateBand (BandType type, float frequency, float q, float gainDb, double sampleRate,
                               bool gainMoving) noexcept
{
    // Keying on the effective type makes a stored type outside 1..5 match a Bell key.
    const auto effective = effectiveType (static_cast<int> (type));
    const auto gainBits = bitsOf (gainDb);
    const auto sameShape = bandShapeKey.holds (effective, frequency, q, sampleRate);

    // Nothing is redesigned when the shape is unchanged and either the type has no gain, or the
    // gain bits match and the design came from the maker or the gain is still moving. The same
    // gain after a gain-only design, now standing still, falls through to a maker redesign.
    if (sameShape && (! usesGain (effective) || (bandGainValid && gainBits == bandGainBits && (bandIsTheMakers || gainMoving))))
        return false;

    // The gain is recorded before either path, so both leave it as the current key.
    bandGainBits = gainBits;
    bandGainValid = true;

    // The shape is unchanged while the gain moves, so only the gain part is redone. Clearing
    // bandIsTheMakers makes the first standing call at the same gain design again with the maker.
    if (sameShape && gainMoving)
    {
        bandCoefficients = designForGain (shape, gainDb);
        bandIsTheMakers = false;
        return true;
    }

    // The shape changed, or the gain now stands still, so the full maker design is used.
    bandShapeKey.set (effective, frequency, q, sampleRate);

    // Only gain types keep a shape; for pass filters and the notch the previous shape stays as it
    // was.
    if (usesGain (effective))
        shape = makeGainShape (effective, frequency, q, sampleRate);

    bandCoefficients = normalise (makeBandCoefficientArray (effective, frequency, q, gainDb, sampleRate));
    bandIsTheMakers = true;
    return true;
}

//==============================================================================
GainShape makeGainShape (BandType type, float frequency, float q, double sampleRate) noexcept
{
    // omega = 2πf / sampleRate: 1000 Hz at 48 kHz gives about 0.1309 rad.
    const auto omega = juce::MathConstants<float>::twoPi * clampedFrequency (frequency, sampleRate) / static_cast<float> (sampleRate);
    const auto limitedQ = clampedQ (q);
    const auto sinOmega = std::sin (omega);
    // With q = 1, alpha = sin(0.1309) / 2 ≈ 0.0653.
    return { type, limitedQ, sinOmega, std::cos (omega), sinOmega / (limitedQ * 2.0f) };
}

float gainFactorOf (float gainDb) noexcept
{
    // A one-lane vector, so the scalar result comes from the same arithmetic as the vector path.
    return lanes::gainFactor (lanes::Vector<1>::Float { gainDb })[0];
}

GainFactors gainFactorsFor (float gainDb) noexcept
{
    // At 6 dB the factor is about 1.995, so A ≈ 1.413 and rootA ≈ 1.189.
    const auto A = std::sqrt (gainFactorOf (gainDb));
    return { A, std::sqrt (A) };
}

NormalisedBiquad designForGain (const GainShape& shape, float gainDb) noexcept
{
    using F = lanes::Vector<1>::Float;
    const auto factors = gainFactorsFor (gainDb);
    // Any type other than the two shelves is designed as a bell.
    const auto kind = shape.type == BandType::LowShelf ? lanes::GainShapeKind::lowShelf
                    : shape.type == BandType::HighShelf ? lanes::GainShapeKind::highShelf
                    : lanes::GainShapeKind::bell;
    const lanes::GainShapeLanes<F> lanes { F { shape.sinOmega }, F { shape.cosOmega }, F { shape.q }, F { shape.alpha } };
    const auto design = lanes::normalise (lanes::gainDesign (kind, F { factors.A }, F { factors.rootA }, lanes));
    // Each coefficient is taken from lane 0 of its vector.
    return { design.c[0][0], design.c[1][0], design.c[2][0], design.c[3][0], design.c[4][0] };
}
