#pragma once

#include <array>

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
