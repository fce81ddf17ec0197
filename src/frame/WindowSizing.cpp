#include "frame/WindowSizing.h"

#include "ui/PixelRounding.h"

namespace WindowSizing
{
    double aspectRatio (const AppData& data) noexcept
    {
        const auto ratio = (double) data.aspectRatio;
        return ratio >= 0.1 ? ratio : 0.1; // NaN fails the comparison too
    }

    Limits limitsFor (int userAreaWidth, const AppData& data) noexcept
    {
        const auto ratio = aspectRatio (data);

        Limits limits;
        limits.maxWidth = juce::jmax (1, juce::jmin (userAreaWidth, roundHalfAway (data.maxWindowWidth)));
        limits.minWidth = juce::jmax (1, juce::jmin (limits.maxWidth, roundHalfAway (data.minWindowWidth)));
        limits.minHeight = juce::jmax (1, roundHalfAway (limits.minWidth / ratio));
        limits.maxHeight = juce::jmax (limits.minHeight, roundHalfAway (limits.maxWidth / ratio));
        return limits;
    }

    Size defaultSizeFor (juce::Rectangle<int> userArea, const AppData& data, double scaleFactor) noexcept
    {
        const auto ratio = aspectRatio (data);
        const auto areaWidth = userArea.getWidth();
        const auto areaHeight = userArea.getHeight();
        const auto maxWidth = juce::jmax (1, juce::jmin (areaWidth, roundHalfAway (data.maxWindowWidth)));
        const auto minWidth = juce::jmax (1, juce::jmin (maxWidth, roundHalfAway (data.minWindowWidth)));

        // The share of the screen height is taken in single precision.
        const auto preferredWidth = juce::roundToInt ((float) ratio * ((float) areaHeight * data.defaultHeightFraction));
        const auto width = preferredWidth < minWidth ? minWidth : juce::jmin (maxWidth, preferredWidth);
        const auto height = juce::jmax (1, roundHalfAway (width / ratio));

        const Size scaled { juce::jmax (1, roundHalfAway (scaleFactor * width)),
                            juce::jmax (1, roundHalfAway (scaleFactor * height)) };

        // A scaled size that fits is kept as it is, even outside the width range.
        if (scaled.width <= areaWidth && scaled.height <= areaHeight)
            return scaled;

        const auto shrink = juce::jmin (1.0, juce::jmin ((double) areaHeight / scaled.height,
                                                         (double) areaWidth / scaled.width));
        auto shrunkWidth = juce::jmax (1, roundHalfAway (shrink * scaled.width));
        shrunkWidth = shrunkWidth < minWidth ? minWidth : juce::jmin (maxWidth, shrunkWidth);
        const auto shrunkHeight = juce::jmax (1, roundHalfAway (shrunkWidth / ratio));

        if (shrunkHeight <= areaHeight)
            return { shrunkWidth, shrunkHeight };

        // Limited by the screen height.
        return { juce::jmax (1, juce::jmin (maxWidth, roundHalfAway (ratio * areaHeight))), areaHeight };
    }

    Size fitInside (Size area, const Limits& limits, double ratio) noexcept
    {
        // As wide as the area unless that makes it too high (an area of the editor's shape, within
        // the rounding of its height, is kept as it is).
        auto width = area.width;

        if (juce::roundToInt (width / ratio) > area.height)
            width = juce::roundToInt (area.height * ratio);

        width = juce::jlimit (limits.minWidth, limits.maxWidth, width);
        auto height = juce::jlimit (limits.minHeight, limits.maxHeight, juce::roundToInt (width / ratio));
        return { width, height };
    }

    Size clampSavedSize (float savedWidth, float savedHeight, const Limits& limits) noexcept
    {
        auto width = juce::roundToInt (savedWidth);
        auto height = juce::roundToInt (savedHeight);
        width = width < limits.minWidth ? limits.minWidth : (width > limits.maxWidth ? limits.maxWidth : width);
        height = height < limits.minHeight ? limits.minHeight : (height > limits.maxHeight ? limits.maxHeight : height);
        return { width, height };
    }

    int menuBarHeightFor (int editorHeight, const AppData& data) noexcept
    {
        // Single precision, as the bar's own layout.
        return roundHalfAway ((float) editorHeight * data.menuBarHeightFraction);
    }

    bool isTooSmallToKeep (int width, int height, const AppData& data) noexcept
    {
        const auto minWidth = juce::roundToInt (data.minWindowWidth);
        return width < minWidth || height < juce::jmax (1, roundHalfAway (minWidth / aspectRatio (data)));
    }

    juce::Rectangle<int> userAreaFor (const juce::Displays& displays, juce::Rectangle<int> screenBounds)
    {
        // A window not yet on screen has empty bounds, which every display "overlaps" equally; the
        // framework would then pick the last display of the list, often a secondary monitor.
        const auto* display = screenBounds.isEmpty() ? nullptr : displays.getDisplayForRect (screenBounds);

        if (display == nullptr)
            display = displays.getPrimaryDisplay();

        if (display != nullptr)
            return display->userArea;

        juce::Rectangle<int> all;

        for (const auto& each : displays.displays)
            if (! each.userArea.isEmpty())
                all = all.isEmpty() ? each.userArea : all.getUnion (each.userArea);

        return all;
    }
}
