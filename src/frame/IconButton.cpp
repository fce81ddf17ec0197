/*
 * Paints a juce::Button in one of two modes, chosen on every paint: a non-empty label gives a
 * rounded dark panel with bold text centred in its middle 80 %, and an empty one gives icon mode.
 * Icon mode draws an optional hover circle, then either the owned drawable fitted into a centred
 * box, or, with no drawable, a gear or an undo/redo arrow tile built from paths. The setters only
 * store state and repaint, so the label wins over any icon and a drawable wins over iconKind. Most
 * colours pass through withEnabledAlpha, whose factor (0.35 when disabled) fades the whole button.
 */
#include "frame/IconButton.h"

#include <cmath>

#include "ui/Drawing.h"
#include "ui/PixelRounding.h"

namespace
{
    const juce::Colour textPanelColour (0xff181e24);
    const juce::Colour textPanelOutlineColour (0xff384452);
    const juce::Colour foregroundColour (0xffdce6f0);
    const juce::Colour hoverCircleOutlineColour (0xff8296af);
    const juce::Colour tileInnerOutlineColour (0xff445260);

    constexpr float disabledFactor = 0.35f;
    constexpr float textPanelCorner = 5.0f;

    /** A point of the arrow box in fractions of its side (v downwards), mirrored for Redo. */
    struct ArrowBox
    {
        float x0, y0, side;
        bool mirrored;

        juce::Point<float> operator() (float u, float v) const noexcept
        {
            return { x0 + (mirrored ? 1.0f - u : u) * side, y0 + v * side };
        }
    };

    // The shaft: two cubic segments curving up and left from the lower right, ending at (0.37,
    // 0.34), just right of the head's tip.
    juce::Path arrowBody (const ArrowBox& box)
    {
        juce::Path body;
        body.startNewSubPath (box (0.86f, 0.76f));
        body.cubicTo (box (0.88f, 0.54f), box (0.77f, 0.34f), box (0.55f, 0.30f));
        body.cubicTo (box (0.48f, 0.29f), box (0.42f, 0.30f), box (0.37f, 0.34f));
        return body;
    }

    // An open chevron pointing left with its tip at (0.15, 0.35); it is stroked, not filled, with
    // the same stroke as the body.
    juce::Path arrowHead (const ArrowBox& box)
    {
        juce::Path head;
        head.startNewSubPath (box (0.36f, 0.15f));
        head.lineTo (box (0.15f, 0.35f));
        head.lineTo (box (0.36f, 0.55f));
        return head;
    }
}

IconButton::IconButton (const juce::String& buttonName)
    : juce::Button (buttonName)
{
}

IconButton::~IconButton() = default;

// Comparing first keeps a repeated poll with an unchanged name from repainting.
void IconButton::setLabelText (const juce::String& newText)
{
    // The menu bar sets the preset name on every poll: only a new text is worth a repaint.
    if (labelText == newText)
        return;

    labelText = newText;
    repaint();
}

void IconButton::setIconKind (int kind)
{
    iconKind = kind;
    repaint();
}

void IconButton::setIconDrawable (std::unique_ptr<juce::Drawable> drawable)
{
    iconDrawable = std::move (drawable);
    repaint();
}

void IconButton::setCustomIconSize (float width, float height)
{
    customIconWidth = width;
    customIconHeight = height;
    useCustomIconSize = true;
    repaint();
}

// The product is rounded and capped at 255, e.g. alpha 1 on a disabled button gives roundToInt
// (89.25) = 89.
juce::Colour IconButton::withEnabledAlpha (juce::Colour colour, float alpha, float enabledFactor) noexcept
{
    return colour.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (255.0f * alpha * enabledFactor)));
}

IconButton::TextModeColours IconButton::textModeColours (bool highlighted, bool down, float enabledFactor) noexcept
{
    auto panel = textPanelColour;

    // Pressed is tested first, so a pressed and hovered panel gets the stronger 0.18 brightening.
    if (down)
        panel = panel.brighter (0.18f);
    else if (highlighted)
        panel = panel.brighter (0.12f);

    return { withEnabledAlpha (panel, 1.0f, enabledFactor),
             withEnabledAlpha (textPanelOutlineColour, 1.0f, enabledFactor),
             withEnabledAlpha (foregroundColour, 1.0f, enabledFactor) };
}

IconButton::ArrowTileColours IconButton::arrowTileColours (bool highlighted, bool down, float enabledFactor) noexcept
{
    return { withEnabledAlpha (juce::Colours::white, (down ? 60.0f : 40.0f) / 255.0f, enabledFactor),
             withEnabledAlpha (tileInnerOutlineColour, highlighted ? 0.78f : 0.54f, enabledFactor),
             withEnabledAlpha (juce::Colours::white, 0.065f, enabledFactor),
             withEnabledAlpha (juce::Colours::black, 0.3f, enabledFactor),
             withEnabledAlpha (foregroundColour, 1.0f, enabledFactor) };
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // A single factor fades the colours taken from withEnabledAlpha; the hover circle instead
    // depends on isEnabled in paintIconMode.
    const auto enabledFactor = isEnabled() ? 1.0f : disabledFactor;

    if (labelText.isNotEmpty())
        paintTextMode (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, enabledFactor);
    else
        paintIconMode (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown, enabledFactor);
}

void IconButton::paintTextMode (juce::Graphics& g, bool highlighted, bool down, float enabledFactor) const
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The half-pixel inset puts the 1-pixel outline on pixel centres; jmax keeps a 0 or 1 pixel
    // button from giving a negative size.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (0.0f, (float) width - 1.0f),
                                      juce::jmax (0.0f, (float) height - 1.0f));

    const auto colours = textModeColours (highlighted, down, enabledFactor);

    g.setColour (colours.panel);
    g.fillRoundedRectangle (box, textPanelCorner);
    g.setColour (colours.outline);
    g.drawRoundedRectangle (box, textPanelCorner, 1.0f);

    // The font is half the box height but never below 11, e.g. 11.5 for a 24-pixel button.
    const juce::Font font (juce::jmax (11.0f, 0.5f * box.getHeight()), juce::Font::bold);
    const auto spanLeft = 0.5f + 0.1f * box.getWidth();
    const auto spanWidth = juce::jmax (0.0f, 0.8f * box.getWidth());
    const auto textWidth = font.getStringWidthFloat (labelText);
    // Width 192, height 24: box width 191, spanLeft 19.6, spanWidth 152.8; a text 80 wide starts
    // at 19.6 + 36.4 = 56. A text wider than the span starts further left.
    const auto textLeft = roundHalfAway (spanLeft + (spanWidth - textWidth) / 2.0f);

    g.setFont (font);
    g.setColour (colours.label);
    // Left-justified from the computed edge so the centring above holds; one line only, with the
    // right edge 6 pixels in.
    g.drawFittedText (labelText, textLeft, 0, width - textLeft - 6, height, juce::Justification::centredLeft, 1);
}

// A custom size is clipped to the available space on each axis; without one the square default is
// returned unclipped.
juce::Point<float> IconButton::iconSizeWithin (juce::Point<float> available, float defaultSide) const noexcept
{
    if (useCustomIconSize)
        return { juce::jmin (available.x, customIconWidth), juce::jmin (available.y, customIconHeight) };

    return { defaultSide, defaultSide };
}

void IconButton::paintIconMode (juce::Graphics& g, bool highlighted, bool down, float enabledFactor) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    // The icon area is inset 3 % on each side, leaving 94 % of each dimension.
    const juce::Rectangle<float> area (0.03f * width, 0.03f * height, 0.94f * width, 0.94f * height);
    const auto shortSide = juce::jmin (area.getWidth(), area.getHeight());

    // Shown only for an enabled button with drawHighlight set; the circle sits a further 8 %
    // inside the area.
    if ((highlighted || down) && isEnabled() && drawHighlight)
    {
        const auto circle = area.reduced (0.08f * area.getWidth(), 0.08f * area.getHeight());
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (down ? 60 : 40)));
        g.fillEllipse (circle);
        g.setColour (hoverCircleOutlineColour.withAlpha ((juce::uint8) (down ? 120 : 82)));
        g.drawEllipse (circle, juce::jmax (1.0f, 0.03f * height));
    }

    if (iconDrawable != nullptr)
    {
        const auto size = iconSizeWithin ({ area.getWidth(), area.getHeight() }, 0.62f * shortSide);
        const auto destination = juce::Rectangle<float> (size.x, size.y).withCentre (area.getCentre());
        const auto bounds = iconDrawable->getDrawableBounds();

        // An empty bounds rectangle would give a zero divisor for the scale, so the drawable is
        // drawn untransformed instead.
        if (bounds.isEmpty())
        {
            iconDrawable->draw (g, 1.0f);
            return;
        }

        // The smaller ratio keeps the drawable's aspect, e.g. 24 x 24 bounds into a 16 x 16 box
        // scale by 0.667.
        const auto scale = juce::jmin (destination.getWidth() / bounds.getWidth(),
                                       destination.getHeight() / bounds.getHeight());
        // Moves the drawable's centre to the origin, scales it there, then moves it to the box
        // centre, so scaling never shifts it off centre.
        const auto transform = juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                                   .scaled (scale)
                                   .translated (destination.getCentreX(), destination.getCentreY());
        iconDrawable->draw (g, 1.0f, transform);
        return;
    }

    switch (iconKind)
    {
        case Gear: paintGear (g, area, enabledFactor); break;
        case Undo: paintArrowTile (g, area, false, highlighted, down, enabledFactor); break;
        case Redo: paintArrowTile (g, area, true, highlighted, down, enabledFactor); break;
        // None and any unknown kind draw nothing beyond the hover circle.
        default: break;
    }
}

void IconButton::paintGear (juce::Graphics& g, juce::Rectangle<float> area, float enabledFactor) const
{
    const auto shortSide = juce::jmin (area.getWidth(), area.getHeight());
    const auto size = iconSizeWithin ({ area.getWidth(), area.getHeight() }, 0.64f * shortSide);
    const auto side = juce::jmin (size.x, size.y);
    const auto centre = area.getCentre();
    // With side 16 the ring radius is 6.72 and the hub 3.09; each tooth runs from 5.11 to 7.53,
    // crossing the 1.6-wide ring.
    const auto ringRadius = 0.42f * side;
    const auto hubRadius = 0.46f * ringRadius;

    g.setColour (withEnabledAlpha (foregroundColour, 1.0f, enabledFactor));
    g.drawEllipse (juce::Rectangle<float> (2.0f * ringRadius, 2.0f * ringRadius).withCentre (centre), 1.6f);
    g.fillEllipse (juce::Rectangle<float> (2.0f * hubRadius, 2.0f * hubRadius).withCentre (centre));

    // Eight teeth at 45 degree steps, the first pointing right.
    for (int tooth = 0; tooth < 8; ++tooth)
    {
        const auto angle = juce::degreesToRadians (45.0f * (float) tooth);
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine ({ centre + direction * (0.76f * ringRadius), centre + direction * (1.12f * ringRadius) }, 1.5f);
    }
}

void IconButton::paintArrowTile (juce::Graphics& g, juce::Rectangle<float> area, bool mirrored,
                                 bool highlighted, bool down, float enabledFactor) const
{
    const auto shortSide = juce::jmin (area.getWidth(), area.getHeight());
    // A square of the short side, inset 7 % per edge, so the tile side is 0.86 of the short side.
    const auto tile = juce::Rectangle<float> (shortSide, shortSide).withCentre (area.getCentre()).reduced (0.07f * shortSide);
    const auto side = tile.getWidth();
    const auto corner = 0.18f * side;
    const auto lineWidth = 0.025f * side;
    const auto colours = arrowTileColours (highlighted, down, enabledFactor);

    if (highlighted)
    {
        g.setColour (colours.tileWhite);
        g.fillRoundedRectangle (tile, corner);
    }

    g.setColour (colours.tileWhite);
    g.drawRoundedRectangle (tile, corner, lineWidth);
    g.setColour (colours.innerOutline);
    // The second outline sits half a line width inside the first, so the two strokes overlap in a
    // double edge.
    g.drawRoundedRectangle (tile.reduced (lineWidth / 2.0f), corner, lineWidth);

    g.setColour (colours.sheen);
    g.fillRoundedRectangle ({ tile.getX() + 0.13f * side, tile.getY() + 0.045f * side, 0.74f * side, 0.018f * side },
                            0.009f * side);

    // A custom size (the menu bar sets one) replaces the default 57 % of the tile; the arrow box
    // is the square of its smaller side.
    const auto size = iconSizeWithin ({ side, side }, 0.57f * side);
    const auto boxSide = juce::jmin (size.x, size.y);
    const auto box = juce::Rectangle<float> (boxSide, boxSide).withCentre (tile.getCentre());
    const ArrowBox arrow { box.getX(), box.getY(), boxSide, mirrored };
    const auto body = arrowBody (arrow);
    const auto head = arrowHead (arrow);
    const auto stroke = Drawing::curvedStroke (0.095f * boxSide);
    // The shadow copy is drawn first, 2.5 % of the box lower, so the arrow proper covers all of it
    // but its lower edge.
    const auto shadowOffset = juce::AffineTransform::translation (0.0f, 0.025f * boxSide);

    g.setColour (colours.shadow);
    g.strokePath (body, stroke, shadowOffset);
    g.strokePath (head, stroke, shadowOffset);

    g.setColour (colours.arrow);
    g.strokePath (body, stroke);
    g.strokePath (head, stroke);
}
