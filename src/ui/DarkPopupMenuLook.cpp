/*
 * Paints the dark look's popup menus. The background fills a gradient panel inset one pixel and
 * strokes two outlines, inside their rectangles or centred on their edges as chosen at
 * construction. Each item is either a centred separator line or a row, lit when highlighted, whose
 * text and arrow the derived look draws through drawPopupMenuItemContent.
 */
#include "ui/DarkPopupMenuLook.h"

void DarkPopupMenuLook::drawPanelOutline (juce::Graphics& g, juce::Rectangle<float> box) const
{
    // drawRect keeps the one-pixel stroke within the box, while a rounded rectangle with no corner
    // strokes centred on its edges, half a pixel to each side.
    if (outline == Outline::inside)
        g.drawRect (box, 1.0f);
    else
        g.drawRoundedRectangle (box, 0.0f, 1.0f);
}

void DarkPopupMenuLook::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // jmax keeps the inset sizes from going negative in a tiny window: a width of 1 gives a panel
    // 0 wide, and the inner outline needs more than 6 pixels.
    const auto panel = juce::Rectangle<int> (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2)).toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff101112), 0.0f,
                                                       juce::Colour (0xff0f1011), (float) height));
    g.fillRect (panel);
    g.setColour (juce::Colour (0xff384452));
    drawPanelOutline (g, panel);
    g.setColour (juce::Colour (0xb44e4f51));
    drawPanelOutline (g, juce::Rectangle<int> (3, 3, juce::jmax (0, width - 6), juce::jmax (0, height - 6)).toFloat());
}

void DarkPopupMenuLook::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                           bool isSeparator, bool, bool isHighlighted, bool isTicked,
                                           bool hasSubMenu, const juce::String& text, const juce::String&,
                                           const juce::Drawable*, const juce::Colour*)
{
    if (isSeparator)
    {
        // The line stops 8 pixels short of each end, so an area 16 pixels wide or narrower (left
        // equals right at 16) draws no separator.
        const auto left = area.getX() + 8;
        const auto right = area.getRight() - 8;

        if (right > left)
        {
            g.setColour (juce::Colour (0xff2a333d));
            g.drawHorizontalLine (area.getY() + area.getHeight() / 2, (float) left, (float) right);
        }

        return;
    }

    // The lit row is the area less 4 pixels at each side and 1 at top and bottom; the content also
    // gets the full area.
    const auto row = area.reduced (4, 1);
    auto textColour = juce::Colour (0xf0e6eef2);

    if (isHighlighted)
    {
        g.setColour (juce::Colour (0x28ffffff));
        g.fillRect (row);
        textColour = juce::Colours::white;
    }

    drawPopupMenuItemContent (g, area, row, text, isTicked, hasSubMenu, textColour);
}

juce::Path DarkPopupMenuLook::subMenuArrow (float left, float tip, float centreY)
{
    juce::Path chevron;
    chevron.startNewSubPath (left, centreY - 4.0f);
    chevron.lineTo (tip, centreY);
    chevron.lineTo (left, centreY + 4.0f);
    return chevron;
}
