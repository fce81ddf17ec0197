/*
 * Holds the table of band types, each with a title and icon steps given in a unit box, and the
 * lookups on it. A compile-time check keeps every entry at the index of its type's value, so the
 * lookups index the table directly. Type buttons carry their type as an int in their component
 * properties, which setButtonType writes and buttonType reads back.
 */
#include "view/BandTypes.h"

namespace
{
    using BandTypes::IconPoint, BandTypes::IconStep;

    // The property key shared by setButtonType and buttonType.
    constexpr auto buttonTypeProperty = "bandTypeId";

    // A line repeats its end point in all three slots; for a line step iconShape reads only the
    // last.
    constexpr IconStep line (float u, float v) noexcept
    {
        return { { IconPoint { u, v }, IconPoint { u, v }, IconPoint { u, v } }, false };
    }

    constexpr IconStep curve (IconPoint control1, IconPoint control2, IconPoint end) noexcept
    {
        return { { control1, control2, end }, true };
    }

    constexpr std::array<BandTypes::Entry, numBandTypes> entries { {
        { BandType::Bell, "Bell", { line (0.1f, 0.4f), line (0.22f, 0.4f), curve ({ 0.34f, 0.5f }, { 0.39f, 0.8f }, { 0.5f, 0.8f }),
                                    curve ({ 0.61f, 0.8f }, { 0.66f, 0.5f }, { 0.78f, 0.4f }), line (0.9f, 0.4f) } },
        { BandType::LowShelf, "Low Shelf", { line (0.1f, 0.65f), line (0.42f, 0.65f), line (0.58f, 0.35f), line (0.9f, 0.35f) } },
        { BandType::HighShelf, "High Shelf", { line (0.1f, 0.35f), line (0.42f, 0.35f), line (0.58f, 0.65f), line (0.9f, 0.65f) } },
        { BandType::HighPass, "High-pass", { line (0.1f, 0.36f), line (0.3f, 0.64f), line (0.9f, 0.64f) } },
        { BandType::LowPass, "Low-pass", { line (0.1f, 0.64f), line (0.7f, 0.64f), line (0.9f, 0.36f) } },
        { BandType::Notch, "Notch", { line (0.1f, 0.6f), line (0.37f, 0.6f), curve ({ 0.42f, 0.5f }, { 0.44f, 0.18f }, { 0.5f, 0.18f }),
                                      curve ({ 0.56f, 0.18f }, { 0.58f, 0.5f }, { 0.63f, 0.6f }), line (0.9f, 0.6f) } },
    } };

    // Evaluated at compile time, so reordering the entries without reordering BandType stops the
    // build at the static_assert below.
    constexpr bool isInBandTypeOrder() noexcept
    {
        for (size_t i = 0; i < entries.size(); ++i)
            if (static_cast<size_t> (entries[i].type) != i)
                return false;

        return true;
    }

    static_assert (isInBandTypeOrder(), "each type at its own value");
}

namespace BandTypes
{
    juce::Path Entry::iconShape (juce::Rectangle<float> box) const
    {
        const auto at = [box] (IconPoint point)
        {
            // v is flipped: for a box at y 10 with height 20, v 0.4 lands at 30 - 8 = 22.
            return juce::Point<float> { box.getX() + point.u * box.getWidth(), box.getBottom() - point.v * box.getHeight() };
        };

        juce::Path path;

        for (const auto& step : icon)
        {
            const auto end = at (step.points.back());

            // The first step only moves to its end point, even when it is marked as a curve.
            if (&step == icon.begin())
                path.startNewSubPath (end);
            else if (step.isCurve)
                path.cubicTo (at (step.points[0]), at (step.points[1]), end);
            else
                path.lineTo (end);
        }

        return path;
    }

    const std::array<Entry, numBandTypes>& all() noexcept
    {
        return entries;
    }

    const Entry& of (BandType type) noexcept
    {
        // effectiveType's value can index the table directly because the static_assert keeps each
        // entry at its type's value.
        return entries[static_cast<size_t> (effectiveType (static_cast<int> (type)))];
    }

    BandType buttonType (const juce::Component& button)
    {
        // A button without the property reads as 0, the first entry; jlimit clamps a stored 9 to
        // the last index, 5.
        const auto value = (int) button.getProperties()[buttonTypeProperty];
        return entries[(size_t) juce::jlimit (0, numBandTypes - 1, value)].type;
    }

    void setButtonType (juce::Component& button, BandType type)
    {
        button.getProperties().set (buttonTypeProperty, static_cast<int> (type));
    }
}
