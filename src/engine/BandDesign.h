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

/** The band design rule, without allocating: clamps frequency to 20..20000 Hz (and below half the
    sample rate) and q to 0.2..12, converts the gain from dB, and designs the band's biquad. */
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

/** What a bell or shelf design depends on apart from its gain: the gain-independent intermediate
    values of the framework's makers. */
struct GainShape
{
    BandType type = BandType::Bell; // Bell, LowShelf or HighShelf
    float q = 1.0f;                 // limited
    float sinOmega = 0.0f, cosOmega = 0.0f;
    float alpha = 0.0f, c2 = 0.0f;  // bells only
};

/** The gain-dependent part of juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter,
    makeLowShelf and makeHighShelf (JUCE 7): b0, b1, b2, a0, a1, a2 for A = jmax (0, sqrt (gain
    factor)) and rootA = sqrt (A). Each expression is the framework's own, in its order, on floats
    or, lane by lane, on vectors of floats (the compilers' vector extensions). */
template <typename T>
struct GainDesign
{
    T b0, b1, b2, a0, a1, a2;

    static GainDesign bell (T A, T alpha, T c2) noexcept
    {
        const auto alphaTimesA = alpha * A;
        const auto alphaOverA = alpha / A;
        return { 1.0f + alphaTimesA, c2, 1.0f - alphaTimesA, 1.0f + alphaOverA, c2, 1.0f - alphaOverA };
    }

    static GainDesign lowShelf (T A, T rootA, T sinOmega, T cosOmega, T q) noexcept
    {
        const auto aminus1 = A - 1.0f;
        const auto aplus1 = A + 1.0f;
        const auto beta = sinOmega * rootA / q;
        const auto aminus1TimesCoso = aminus1 * cosOmega;

        return { A * (aplus1 - aminus1TimesCoso + beta),
                 A * 2.0f * (aminus1 - aplus1 * cosOmega),
                 A * (aplus1 - aminus1TimesCoso - beta),
                 aplus1 + aminus1TimesCoso + beta,
                 -2.0f * (aminus1 + aplus1 * cosOmega),
                 aplus1 + aminus1TimesCoso - beta };
    }

    static GainDesign highShelf (T A, T rootA, T sinOmega, T cosOmega, T q) noexcept
    {
        const auto aminus1 = A - 1.0f;
        const auto aplus1 = A + 1.0f;
        const auto beta = sinOmega * rootA / q;
        const auto aminus1TimesCoso = aminus1 * cosOmega;

        return { A * (aplus1 + aminus1TimesCoso + beta),
                 A * -2.0f * (aminus1 + aplus1 * cosOmega),
                 A * (aplus1 + aminus1TimesCoso - beta),
                 aplus1 - aminus1TimesCoso + beta,
                 2.0f * (aminus1 - aplus1 * cosOmega),
                 aplus1 - aminus1TimesCoso - beta };
    }
};

/** Keeps one slot's last band and detector designs, so that the chain designs anew only what its
    inputs changed. While type, frequency, Q and sample rate stay, a new gain recomputes only the
    gain-dependent part of the bell and shelf makers; every result equals, bit for bit,
    normalise (makeBandCoefficientArray (...)) and normalise (makeDetectorCoefficientArray (...)). */
class BandDesigner
{
public:
    /** Updates the band design; returns true when its coefficients were designed anew. */
    bool updateBand (BandType type, float frequency, float q, float gainDb, double sampleRate) noexcept;

    /** Updates the detector design; returns true when its coefficients were designed anew. */
    bool updateDetector (float frequency, float q, double sampleRate) noexcept;

    const NormalisedBiquad& band() const noexcept     { return bandCoefficients; }
    const NormalisedBiquad& detector() const noexcept { return detectorCoefficients; }

    /** The shape of the band design, when it is a bell or a shelf. */
    const GainShape& gainShape() const noexcept { return shape; }

    /** Forgets the gain of the band design, so that the next update designs it afresh: for when
        the design in use was redone elsewhere for other gains (SlotLanes). */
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

    void designShape (BandType type, float frequency, float q, double sampleRate) noexcept;
    BiquadArray designForGain (float gainFactor) const noexcept;

    ShapeKey bandShapeKey, detectorKey;
    GainShape shape;
    std::uint32_t bandGainBits = 0;
    bool bandGainValid = false;
    NormalisedBiquad bandCoefficients {}, detectorCoefficients {};
};
