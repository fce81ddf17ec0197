#pragma once

#include <array>
#include <cstdint>

#include <juce_dsp/juce_dsp.h>

#include "engine/BandModel.h"

/** Biquad coefficients as the framework's array makers return them: b0, b1, b2, a0, a1, a2.
    Assigning one to a filter's existing coefficient object normalises it and allocates nothing. */
using BiquadArray = std::array<float, 6>;

/** The highest frequency a band or detector is designed at, for a given sample rate. Band
    frequencies are limited to 20..20000 Hz; at sample rates below 40 kHz part of that range lies at
    or above half the sample rate, where the designs are unstable, so the design frequency stays a
    little below it there. At 44.1 kHz and above this is never below 20000 Hz. */
float maximumDesignFrequency (double sampleRate) noexcept;

/** The linear factor of a gain in dB, 10^(dB / 20), or 0 at -100 dB and below, as
    juce::Decibels::decibelsToGain defines it, computed with the project's own exponential
    (lanes::exp10), which the chain also runs on vectors for the dynamic bands. */
float gainFactorOf (float gainDb) noexcept;

/** The band design rule, without allocating: clamps frequency to 20..20000 Hz (and below half the
    sample rate) and q to 0.2..12, converts the gain from dB (gainFactorOf), and designs the band's
    biquad with the framework's makers. */
BiquadArray makeBandCoefficientArray (BandType type, float frequency, float q, float gainDb,
                                      double sampleRate) noexcept;

/** The detector design rule: the same clamps, then a band-pass at the band's frequency and Q. */
BiquadArray makeDetectorCoefficientArray (float frequency, float q, double sampleRate) noexcept;

/** The band design rule as a coefficient object (allocates; for drawing, not for the audio thread). */
juce::dsp::IIR::Coefficients<float>::Ptr makeBandCoefficients (BandType type, float frequency, float q,
                                                               float gainDb, double sampleRate);

/** The detector design rule as a coefficient object (allocates). */
juce::dsp::IIR::Coefficients<float>::Ptr makeDetectorCoefficients (float frequency, float q, double sampleRate);

/** One-pole smoothing coefficient for an attack or release time in ms. */
float ballisticsCoefficient (float timeMs, double sampleRate) noexcept;

/** Biquad coefficients as a filter holds them once an array has been assigned to its coefficient
    object: b0, b1, b2, a1, a2, each multiplied by 1 / a0. */
using NormalisedBiquad = std::array<float, 5>;

/** The normalisation that assigning a BiquadArray to a juce::dsp::IIR::Coefficients object does,
    operation for operation. */
NormalisedBiquad normalise (const BiquadArray& design) noexcept;

/** What a bell or shelf design depends on apart from its gain (see lanes::gainDesign): the
    limited Q, sin and cos of the limited centre frequency in radians per sample, and a bell's
    alpha. */
struct GainShape
{
    BandType type = BandType::Bell; // Bell, LowShelf or HighShelf
    float q = 1.0f;
    float sinOmega = 0.0f, cosOmega = 1.0f;
    float alpha = 0.0f;             // sinOmega / (2 q), what a bell takes
};

/** The shape of a bell or shelf design (the type must be one of them): the same limits on
    frequency and Q as the band design rule. */
GainShape makeGainShape (BandType type, float frequency, float q, double sampleRate) noexcept;

/** The gain factors a bell or shelf design takes: A = sqrt (gainFactorOf (gainDb)) and
    rootA = sqrt (A). */
struct GainFactors
{
    float A = 1.0f, rootA = 1.0f;
};

GainFactors gainFactorsFor (float gainDb) noexcept;

/** The band design of a bell or shelf for a gain, from its shape (lanes::gainDesign), normalised. */
NormalisedBiquad designForGain (const GainShape& shape, float gainDb) noexcept;

/** Keeps one slot's last band and detector designs, so that the chain designs anew only what its
    inputs changed. A design is the framework's (normalise (makeBandCoefficientArray (...)) and
    normalise (makeDetectorCoefficientArray (...))), except while the gain of a bell or shelf
    moves and nothing else does: then only the gain-dependent part is redone (lanes::gainDesign
    on the kept GainShape), which gives the same filter within a few float roundings. Once the
    gain stands still again, the next update designs with the framework's maker. */
class BandDesigner
{
public:
    /** Updates the band design; returns true when its coefficients were designed anew. With
        gainMoving, a new gain alone is designed from the kept shape. */
    bool updateBand (BandType type, float frequency, float q, float gainDb, double sampleRate,
                     bool gainMoving) noexcept;

    /** Updates the detector design; returns true when its coefficients were designed anew. */
    bool updateDetector (float frequency, float q, double sampleRate) noexcept;

    const NormalisedBiquad& band() const noexcept     { return bandCoefficients; }
    const NormalisedBiquad& detector() const noexcept { return detectorCoefficients; }

    /** The shape of the band design, when it is a bell or a shelf. */
    const GainShape& gainShape() const noexcept { return shape; }

    /** True when the band design in use (or last handed over, see forgetGain) has these inputs
        apart from the gain. */
    bool holdsShape (BandType type, float frequency, float q, double sampleRate) const noexcept
    {
        return bandShapeKey.holds (effectiveType (static_cast<int> (type)), frequency, q, sampleRate);
    }

    /** Forgets the gain of the band design, so that the next update designs it afresh: for when
        the design in use was redone elsewhere for other gains (ChainLanes). */
    void forgetGain() noexcept { bandGainValid = false; }

    /** Forgets the designs, so that the next updates design afresh. */
    void clear() noexcept;

private:
    /** What a band design depends on apart from its gain; floats compared by their bits. */
    struct ShapeKey
    {
        BandType type = BandType::Bell;
        std::uint32_t frequencyBits = 0, qBits = 0;
        double sampleRate = 0.0;
        bool valid = false;

        /** True when the key holds these inputs. (Compared field by field against the
            arguments: a key built on the stack and compared as a whole stalls on its stores.) */
        bool holds (BandType type, float frequency, float q, double sampleRate) const noexcept;

        void set (BandType type, float frequency, float q, double sampleRate) noexcept;
    };

    ShapeKey bandShapeKey, detectorKey;
    GainShape shape;
    std::uint32_t bandGainBits = 0;
    bool bandGainValid = false;
    bool bandIsTheMakers = false; // the band design in use came from the framework's maker
    NormalisedBiquad bandCoefficients {}, detectorCoefficients {};
};
