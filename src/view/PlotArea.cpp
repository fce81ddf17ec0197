#include "view/PlotArea.h"

#include <cmath>

PlotArea PlotArea::forGraph (float graphWidth, float graphHeight, float viewWidth) noexcept
{
    const auto margin = 0.04f * viewWidth;
    const auto topMargin = 0.074f * viewWidth;

    PlotArea area;
    area.left = margin;
    area.width = juce::jmax (0.0f, graphWidth - 2.0f * margin);
    area.top = juce::jmin (topMargin, graphHeight - margin);
    area.height = juce::jmax (0.0f, graphHeight - margin - topMargin);
    return area;
}

float PlotArea::frequencyToX (float frequency) const noexcept
{
    if (! (frequency >= 20.0f))
        return left;

    return left + width * std::log (juce::jmin (frequency, 20000.0f) / 20.0f) / std::log (1000.0f);
}

float PlotArea::xToFrequency (float x) const noexcept
{
    // A collapsed axis maps every position to its first end.
    const auto t = width > 0.0f ? (x - left) / width : 0.0f;

    if (! (t >= 0.0f))
        return 20.0f;

    return 20.0f * std::pow (1000.0f, juce::jmin (t, 1.0f));
}

float PlotArea::gainToY (float gainDb) const noexcept
{
    if (! (gainDb >= -18.0f))
        return bottom();

    return top + height * (18.0f - juce::jmin (gainDb, 18.0f)) / 36.0f;
}

float PlotArea::yToGain (float y) const noexcept
{
    const auto t = height > 0.0f ? (y - top) / height : 0.0f;

    if (! (t >= 0.0f))
        return 18.0f;

    return 18.0f - 36.0f * juce::jmin (t, 1.0f);
}

float PlotArea::spectrumDbToY (float levelDb) const noexcept
{
    if (! (levelDb >= -84.0f))
        return bottom();

    return top + height * (6.0f - juce::jmin (levelDb, 6.0f)) / 90.0f;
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
    const auto gain = isPassFilter (band.type) ? 0.0f : band.gain;
    return { plot.frequencyToX (band.frequency), plot.gainToY (gain) };
}
