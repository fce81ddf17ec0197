#pragma once

#include <juce_graphics/juce_graphics.h>

/** Painting steps that the editor's views and looks share. */
namespace Drawing
{
    /** A stroke with curved joints and rounded ends: the editor's curves, icons and arrows. */
    inline juce::PathStrokeType curvedStroke (float thickness)
    {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    }

    inline void strokeCurved (juce::Graphics& g, const juce::Path& path, float thickness)
    {
        g.strokePath (path, curvedStroke (thickness));
    }

    /** Fills a rounded rectangle with a vertical gradient, `top` at its top edge to `bottom` at its
        bottom edge. */
    inline void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top,
                                      juce::Colour bottom, float corner)
    {
        g.setGradientFill (juce::ColourGradient::vertical (top, bottom, area));
        g.fillRoundedRectangle (area, corner);
    }
}
