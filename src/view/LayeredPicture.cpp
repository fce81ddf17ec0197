#include "view/LayeredPicture.h"

#include <cstring>

namespace
{
    /** A context of the component's coordinates on an image of its device pixels. */
    void useComponentCoordinates (juce::Graphics& g, int scale)
    {
        g.addTransform (juce::AffineTransform::scale ((float) scale));
    }

    /** An image of transparent pixels of a size, reused when it has that size already. */
    void makeClear (juce::Image& image, int width, int height)
    {
        if (image.getWidth() != width || image.getHeight() != height)
            image = juce::Image (juce::Image::ARGB, width, height, true);
        else
            image.clear (image.getBounds());
    }

    /** Lays an image over a context's pixels within an area of the context's coordinates, the
        image's pixels mapped through a transform. A fill keeps a clip of many areas as the list of
        areas it is, where drawing the image would first turn it into a shape of the image's size. */
    void layImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& transform, juce::Rectangle<int> area)
    {
        g.setFillType (juce::FillType (image, transform));
        g.fillRect (area);
    }

    /** Lays an image's pixels over another's of the same size and format within an area, as
        drawing it there does; its transparent pixels, most of a layer of thin shapes, are passed
        over. */
    void layOver (const juce::Image& source, juce::Image& destination, juce::Rectangle<int> area)
    {
        jassert (source.getFormat() == juce::Image::ARGB && destination.getFormat() == juce::Image::ARGB);

        const juce::Image::BitmapData from (source, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image::BitmapData to (destination, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::readWrite);

        for (int y = 0; y < area.getHeight(); ++y)
        {
            const auto* sourcePixel = reinterpret_cast<const juce::PixelARGB*> (from.getLinePointer (y));
            auto* destinationPixel = reinterpret_cast<juce::PixelARGB*> (to.getLinePointer (y));

            for (int x = 0; x < area.getWidth(); ++x, ++sourcePixel, ++destinationPixel)
                if (sourcePixel->getNativeARGB() != 0)
                    destinationPixel->blend (*sourcePixel);
        }
    }

    /** Copies an area's pixels from one image to another of the same size and format. */
    void copyArea (const juce::Image& source, juce::Image& destination, juce::Rectangle<int> area)
    {
        const juce::Image::BitmapData from (source, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        juce::Image::BitmapData to (destination, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (area.getWidth() * from.pixelStride));
    }
}

void LayeredPicture::redraw (int width, int height, int newScale,
                             const DrawLayer& drawBackground, const DrawMovingLayer& drawMoving, const DrawLayer& drawStill)
{
    scale = newScale;
    const auto deviceWidth = scale * width, deviceHeight = scale * height;

    for (auto* image : { &background, &still })
    {
        makeClear (*image, deviceWidth, deviceHeight);
        juce::Graphics g (*image);
        useComponentCoordinates (g, scale);
        (image == &background ? drawBackground : drawStill) (g);
    }

    if (shown.getWidth() != deviceWidth || shown.getHeight() != deviceHeight)
        shown = juce::Image (juce::Image::ARGB, deviceWidth, deviceHeight, false);

    copyArea (background, shown, shown.getBounds());
    juce::Graphics g (shown);

    {
        const juce::Graphics::ScopedSaveState state (g);
        useComponentCoordinates (g, scale);
        drawMoving (g, { width, height });
    }

    layOver (still, shown, shown.getBounds());
}

void LayeredPicture::redrawWithin (const juce::RectangleList<int>& areas, const DrawMovingLayer& drawMoving)
{
    if (scale == 0)
        return;

    juce::Graphics g (shown);

    // Each area is drawn on its own: a clip of one rectangle keeps the moving layer's shapes to
    // the area they are built for, where a clip of many would cost more than the shapes.
    for (const auto& area : areas)
    {
        const auto device = (area * scale).getIntersection (shown.getBounds());

        if (device.isEmpty())
            continue;

        copyArea (background, shown, device);

        {
            const juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (device);
            useComponentCoordinates (g, scale);
            drawMoving (g, area);
        }

        layOver (still, shown, device);
    }
}

void LayeredPicture::drawTo (juce::Graphics& g) const
{
    if (scale > 0)
        layImage (g, shown, juce::AffineTransform::scale (1.0f / (float) scale),
                  { shown.getWidth() / scale, shown.getHeight() / scale });
}

void LayeredPicture::clear()
{
    shown = {};
    background = {};
    still = {};
    scale = 0;
}
