/*
 * Sizes the graph's plot rectangle from margins proportional to the view width and converts
 * between its coordinates and frequency, gain and spectrum level. Each mapping clamps its input to
 * the axis, and every `! (v >= minimum)` test also sends NaN to the axis's low end.
 */
#include "view/PlotArea.h"

#include <cmath>

PlotArea PlotArea::forGraph (float graphWidth, float graphHeight, float viewWidth) noexcept
{
    // With viewWidth 1000 and an 800 x 400 graph, margin is 40 and top margin 74, so left 40,
    // width 720, top 74, height 286.
    const auto margin = 0.04f * viewWidth;
    const auto topMargin = 0.074f * viewWidth;

    PlotArea area;
    area.left = margin;
    area.width = juce::jmax (0.0f, graphWidth - 2.0f * margin);
    // The top is held at or above the bottom margin's line and both sizes floor at zero, so a
    // graph shorter than its two margins gets an empty area.
    area.top = juce::jmin (topMargin, graphHeight - margin);
    area.height = juce::jmax (0.0f, graphHeight - margin - topMargin);
    return area;
}

namespace
{
    constexpr auto lowestFrequency = PlotArea::frequencyAxis.minimum, highestFrequency = PlotArea::frequencyAxis.maximum;
    constexpr auto lowestGain = PlotArea::gainAxis.minimum, highestGain = PlotArea::gainAxis.maximum;
    constexpr auto floorLevel = PlotArea::spectrumAxis.minimum, ceilingLevel = PlotArea::spectrumAxis.maximum;
}

float PlotArea::frequencyToX (float frequency) const noexcept
{
    if (! (frequency >= lowestFrequency))
        return left;

    // The scale is logarithmic: the geometric mean of the two limits lands halfway, at left + 300
    // on a width of 600.
    return left + width * std::log (juce::jmin (frequency, highestFrequency) / lowestFrequency)
                          / std::log (highestFrequency / lowestFrequency);
}

float PlotArea::xToFrequency (float x) const noexcept
{
    // A collapsed axis maps every position to its first end.
    const auto t = width > 0.0f ? (x - left) / width : 0.0f;

    if (! (t >= 0.0f))
        return lowestFrequency;

    // This inverts frequencyToX: a t of 0.5 gives back the geometric mean of the limits.
    return lowestFrequency * std::pow (highestFrequency / lowestFrequency, juce::jmin (t, 1.0f));
}

float PlotArea::gainToY (float gainDb) const noexcept
{
    if (! (gainDb >= lowestGain))
        return bottom();

    return top + height * (highestGain - juce::jmin (gainDb, highestGain)) / (highestGain - lowestGain);
}

float PlotArea::yToGain (float y) const noexcept
{
    const auto t = height > 0.0f ? (y - top) / height : 0.0f;

    if (! (t >= 0.0f))
        return highestGain;

    return highestGain - (highestGain - lowestGain) * juce::jmin (t, 1.0f);
}

float PlotArea::spectrumDbToY (float levelDb) const noexcept
{
    if (! (levelDb >= floorLevel))
        return bottom();

    return top + height * (ceilingLevel - juce::jmin (levelDb, ceilingLevel)) / (ceilingLevel - floorLevel);
}

juce::String frequencyGridLabel (float frequency)
{
    if (frequency < 1000.0f)
        return juce::String (juce::roundToInt (frequency));

    const auto kilohertz = (double) frequency / 1000.0;

    if (frequency < 10000.0f)
        return juce::String (kilohertz, 1) + "k";

    return juce::String (juce::roundToInt (kilohertz)) + "k";
}

juce::Point<float> nodePosition (const PlotArea& plot, const BandParameters& band) noexcept
{
    // Pass filters are pinned to the 0 dB line whatever gain they store.
    const auto gain = isPassFilter (band.type) ? 0.0f : band.gain;
    return { plot.frequencyToX (band.frequency), plot.gainToY (gain) };
}
