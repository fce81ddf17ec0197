#pragma once

#include <juce_graphics/juce_graphics.h>

#include "engine/BandModel.h"
#include "engine/OutputAnalyser.h"

/** The graph's plot area and the mappings between its coordinates and frequency, gain and spectrum
    level. Frequencies run logarithmically from 20 Hz to 20 kHz across the width, gains from +18 dB
    at the top to -18 dB at the bottom, spectrum levels from +6 dB to -84 dB (the axes below). */
struct PlotArea
{
    /** The axes: the band limits of frequency and gain, and the analyser's range of levels. */
    static constexpr BandLimits::Range frequencyAxis = BandLimits::frequency;
    static constexpr BandLimits::Range gainAxis = BandLimits::gain;
    static constexpr BandLimits::Range spectrumAxis { OutputAnalyser::floorDb, OutputAnalyser::ceilingDb };

    float left = 0.0f, top = 0.0f, width = 0.0f, height = 0.0f;

    /** The plot area of a graph of the given size inside a main view of the given width. */
    static PlotArea forGraph (float graphWidth, float graphHeight, float viewWidth) noexcept;

    static PlotArea fromRectangle (juce::Rectangle<float> area) noexcept
    {
        return { area.getX(), area.getY(), area.getWidth(), area.getHeight() };
    }

    float right() const noexcept  { return left + width; }
    float bottom() const noexcept { return top + height; }
    juce::Rectangle<float> toRectangle() const noexcept { return { left, top, width, height }; }

    float frequencyToX (float frequency) const noexcept;
    float xToFrequency (float x) const noexcept;
    float gainToY (float gainDb) const noexcept;
    float yToGain (float y) const noexcept;
    float spectrumDbToY (float levelDb) const noexcept;
};

/** The label of a frequency grid line: whole hertz below 1 kHz, else kilohertz with one decimal
    below 10 kHz ("1.2k" for 1250 Hz, the tie going to the even digit) and none above ("10k"). */
juce::String frequencyGridLabel (float frequency);

/** Where a band's node sits: at its frequency and gain, on the 0 dB line for the pass filters,
    which have no gain. */
juce::Point<float> nodePosition (const PlotArea&, const BandParameters&) noexcept;
