#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

/** A component's painting kept as a picture between paints, so that a change of one moving layer
    costs only the pixels it changes. The painting is made of three layers: a background, a moving
    layer over it, and a still layer over both. Besides the whole picture it keeps the background
    and the still layer as images of their own: when only the moving layer changes, the picture is
    drawn again only within the areas where it changed, from the kept background, the moving layer
    drawn there, and the kept still layer laid over them, so that no shape of the other two layers
    is drawn again.

    The picture is held in device pixels at a whole-number scale. Laying the still layer over the
    others as an image gives the pixels that drawing its shapes over them gives, within a level or
    two of rounding. */
class LayeredPicture
{
public:
    /** Draws one layer into a context of the component's coordinates. */
    using DrawLayer = std::function<void (juce::Graphics&)>;

    /** Draws the moving layer into a context of the component's coordinates; only what lies within
        the area (component coordinates) needs to be drawn. */
    using DrawMovingLayer = std::function<void (juce::Graphics&, juce::Rectangle<int> area)>;

    /** Draws the whole picture anew for a component of this size at this scale. */
    void redraw (int width, int height, int scale,
                 const DrawLayer& drawBackground, const DrawMovingLayer& drawMoving, const DrawLayer& drawStill);

    /** Draws the picture again within these areas (component coordinates), where the moving layer
        changed: the kept background, the moving layer anew, the kept still layer over them. */
    void redrawWithin (const juce::RectangleList<int>& areas, const DrawMovingLayer& drawMoving);

    /** Draws the picture into a context whose device pixels are the picture's. */
    void drawTo (juce::Graphics&) const;

    /** The scale of the device pixels it holds (0 while it holds none). */
    int getScale() const noexcept { return scale; }

    /** Lets go of the images. */
    void clear();

private:
    juce::Image shown, background, still;
    int scale = 0;
};
