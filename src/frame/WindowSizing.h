#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/AppInfo.h"

/** The editor window's size rules: its default size on a display, its limits, the clamp of a saved
    size and when a size is worth keeping. Pure functions of the display's usable area and the
    product record, so that any screen can be tried without one.

    Two roundings appear and are not interchangeable: roundHalfAway (halves away from zero, in
    ui/PixelRounding.h) and juce::roundToInt (halves to the even neighbour). */
namespace WindowSizing
{
    struct Size
    {
        int width = 0, height = 0;

        bool operator== (const Size& other) const noexcept { return width == other.width && height == other.height; }
        bool operator!= (const Size& other) const noexcept { return ! operator== (other); }
    };

    struct Limits
    {
        int minWidth = 1, minHeight = 1, maxWidth = 1, maxHeight = 1;
    };

    /** The record's aspect ratio in double precision, 0.1 at least (and 0.1 for NaN). */
    double aspectRatio (const AppData&) noexcept;

    /** The width range on a display of this usable width, and the heights that go with it. */
    Limits limitsFor (int userAreaWidth, const AppData&) noexcept;

    /** The default window size on a display of this usable area at a display-size factor
        (0.5 to 1.5): the record's share of the screen height at its aspect ratio, scaled, and
        shrunk to fit the screen when the scaled size does not. */
    Size defaultSizeFor (juce::Rectangle<int> userArea, const AppData&, double scaleFactor) noexcept;

    /** The largest size at the aspect ratio that fits inside an area (a host's window), within
        the limits: where the area has another shape, a strip of it is left over. */
    Size fitInside (Size area, const Limits&, double aspectRatio) noexcept;

    /** A saved size clamped side by side into the limits (the aspect ratio is not re-applied). */
    Size clampSavedSize (float savedWidth, float savedHeight, const Limits&) noexcept;

    /** The menu bar's height for an editor of this height. */
    int menuBarHeightFor (int editorHeight, const AppData&) noexcept;

    /** A size narrower than the minimum width or lower than the height that goes with it is not
        kept as the window's saved size. */
    bool isTooSmallToKeep (int width, int height, const AppData&) noexcept;

    /** The usable area of the display a window with these screen bounds is on: the display it
        overlaps most; the primary display for a window not yet on screen (empty bounds) or when no
        display matches; the bounding box of all usable areas when there is no primary display;
        empty without any display. */
    juce::Rectangle<int> userAreaFor (const juce::Displays&, juce::Rectangle<int> screenBounds);
}
