/*
 * Renders the gradient once into a column image one pixel wide, reaching down to the area's
 * bottom. It then fills the area with one solid rectangle per run of rows that share a colour in
 * that column.
 */
#include "view/GradientRows.h"

namespace GradientRows
{
    bool fillsExactly (juce::Graphics& g)
    {
        // A whole-pixel origin keeps the gradient's rows as they are; a scale would not.
        return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f;
    }

    void fill (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area)
    {
        jassert (gradient.isOpaque() && gradient.point1.x == gradient.point2.x);

        // The column image starts at row 0, so an area lying wholly above it has no rows to fill.
        if (area.isEmpty() || area.getBottom() <= 0)
            return;

        const auto endRow = area.getBottom();
        // Rows are rendered at the same y they have in the context, so each one takes the colour
        // the gradient gives it there.
        juce::Image column (juce::Image::ARGB, 1, endRow, true);
        {
            juce::Graphics columnGraphics (column);
            columnGraphics.setGradientFill (gradient);
            columnGraphics.fillRect (0, 0, 1, endRow);
        }

        // Rows above 0 are skipped; rows 4 to 9 of one colour become a single fillRect 6 high.
        for (int y = juce::jmax (0, area.getY()); y < endRow;)
        {
            const auto colour = column.getPixelAt (0, y);
            auto end = y + 1;

            while (end < endRow && column.getPixelAt (0, end) == colour)
                ++end;

            g.setColour (colour);
            g.fillRect (area.getX(), y, area.getWidth(), end - y);
            y = end;
        }
    }
}
