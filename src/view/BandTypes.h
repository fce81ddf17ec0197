#pragma once

#include <array>
#include <initializer_list>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/BandModel.h"

/** The band types as the view shows them: the title of each (the type buttons' tooltips, the
    graph menu's items, the inspector's caption) and the icon its type button draws. */
namespace BandTypes
{
    /** A point of an icon: u runs right from the icon box's left edge, v up from its bottom edge,
        both 0 to 1. */
    struct IconPoint
    {
        float u, v;
    };

    /** One step of an icon's stroke: a line to its last point (where the first step starts the
        stroke), or a cubic curve through its first two points to the last. */
    struct IconStep
    {
        std::array<IconPoint, 3> points;
        bool isCurve;
    };

    struct Entry
    {
        BandType type;
        const char* title;
        std::initializer_list<IconStep> icon;

        /** The icon's stroke, the filter's shape, in an icon box. */
        juce::Path iconShape (juce::Rectangle<float> box) const;
    };

    /** Every type, in BandType's order. */
    const std::array<Entry, numBandTypes>& all() noexcept;

    /** The entry of a type; a value outside the six is shown as a Bell, as the chain plays it. */
    const Entry& of (BandType) noexcept;

    /** The type a type button stands for, limited to the six: none or a value below them is a
        Bell, one above them a Notch. */
    BandType buttonType (const juce::Component& button);

    /** Makes a button stand for a type. */
    void setButtonType (juce::Component& button, BandType);
}
