// The main view (VornaEqualizerGUI): what it paints itself below its children: the panels,
// the inspector's cards, captions and empty state, kept in a picture between changes.

#include "view/VornaEqualizerGUI.h"

#include <cmath>

#include "ui/Drawing.h"
#include "view/GradientRows.h"

namespace
{
    /** The colours of the view's own painting that follow "power". */
    struct PanelColours
    {
        juce::Colour graphPanelTop, inspectorPanelTop, panelBottom, panelOutline;
        juce::Colour zoneBottom, zoneOutline, text, backingOutline;
        juce::uint8 zoneTopAlpha, backingAlpha;
        juce::Colour zoneTopOff, backingOff;
    };

    constexpr juce::uint8 graphGlowAlpha = 0x29;

    PanelColours panelColoursFor (bool powerOn)
    {
        if (powerOn)
            return { juce::Colour (0x10FFFFFF), juce::Colour (0x0AFFFFFF), juce::Colour (0x46000000), juce::Colour (0x16FFFFFF),
                     juce::Colour (0x12000000), juce::Colour (0x14FFFFFF), juce::Colour (0xFFEEF5F8), juce::Colour (0x12FFFFFF),
                     0x17, 0x0F, {}, {} };

        return { juce::Colour (0x06FFFFFF), juce::Colour (0x04FFFFFF), juce::Colour (0x58000000), juce::Colour (0x0AFFFFFF),
                 juce::Colour (0x22000000), juce::Colour (0x09FFFFFF), juce::Colour (0xFF767A7E), juce::Colour (0x08FFFFFF),
                 0, 0, juce::Colour (0x0E32363A), juce::Colour (0x07363A3E) };
    }

    bool hasArea (juce::Rectangle<float> area) noexcept
    {
        return area.getWidth() > 0.0f && area.getHeight() > 0.0f;
    }
}

void VornaEqualizerGUI::paint (juce::Graphics& g)
{
    if (! usesPaintShortcuts)
    {
        drawBackdrop (g);
        drawInspectorContent (g);
        return;
    }

    const juce::Graphics::ScopedSaveState state (g);

    // A repaint within the graph (its moving spectrum) leaves the view nothing to draw; excluding
    // the graph from a clip of many areas would cost more than the repaint itself.
    if (excludeGraphInterior (g))
        return;

    if (! drawFromPicture (g))
    {
        drawBackdrop (g);
        drawInspectorContent (g);
    }
}

bool VornaEqualizerGUI::PaintInputs::hasSameBackdrop (const PaintInputs& other) const noexcept
{
    return scale == other.scale && positionInWindow == other.positionInWindow && width == other.width
        && height == other.height && powerOn == other.powerOn && graphPanel == other.graphPanel
        && inspectorPanel == other.inspectorPanel;
}

bool VornaEqualizerGUI::PaintInputs::operator== (const PaintInputs& other) const noexcept
{
    return hasSameBackdrop (other) && layoutMode == other.layoutMode && typeTitle == other.typeTitle
        && revealAmount == other.revealAmount && inspectorAreas == other.inspectorAreas;
}

VornaEqualizerGUI::PaintInputs VornaEqualizerGUI::getPaintInputs (float scale) const
{
    const auto* window = getTopLevelComponent();

    return { scale, window->getLocalPoint (this, juce::Point<int>()), getWidth(), getHeight(), isPowerOn(),
             graphPanelBounds, inspectorPanelBounds,
             getInspectorLayoutMode(), getSelectedBandTypeTitle(), dynamicRevealAmount,
             { emptyStateBounds, typeZoneBounds, modeZoneBounds, staticModeButtonBounds, dynamicModeButtonBounds,
               primaryZoneBounds, dynamicZoneBounds, frequencyCaptionBounds, gainCaptionBounds, qCaptionBounds,
               thresholdCaptionBounds, rangeCaptionBounds, attackCaptionBounds, releaseCaptionBounds } };
}

bool VornaEqualizerGUI::drawFromPicture (juce::Graphics& g)
{
    // At a whole-number scale every pixel of the view is a whole block of device pixels, so the
    // picture lands on the device grid just as the drawing would. Elsewhere it could land between
    // device pixels, and is not used.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (scale < 1.0f || scale != std::floor (scale) || getWidth() <= 0 || getHeight() <= 0)
        return false;

    const auto inputs = getPaintInputs (scale);

    // The picture spans the window from its top left corner to the view's far corner.
    if (inputs.positionInWindow.x < 0 || inputs.positionInWindow.y < 0)
        return false;

    if (! (inputs == pictureInputs))
        redrawPicture (inputs);

    const auto origin = -inputs.positionInWindow.toFloat();
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / scale).translated (origin));
    return true;
}

void VornaEqualizerGUI::redrawPicture (const PaintInputs& inputs)
{
    // The renderer rounds positions after moving them to the window's pixels, so an edge can cover
    // a pixel a shade differently at another place in the window. The picture is drawn at the
    // view's place in its window, as painting the whole window draws it; the space above and left
    // of the view is not used.
    const auto position = inputs.positionInWindow;
    const auto scale = (int) inputs.scale;
    const juce::Rectangle<int> area (scale * (position.x + inputs.width), scale * (position.y + inputs.height));

    // The inspector's cards and captions lie within its panel: while only they change, the rows of
    // the panel get back the backdrop kept from the last whole drawing, and the rest stays.
    const auto panel = inputs.inspectorPanel.getSmallestIntegerContainer().expanded (1);
    const auto inspectorRows = area.getIntersection ({ 0, scale * (position.y + panel.getY()), area.getWidth(), scale * panel.getHeight() });

    const auto drawInPicture = [&] (auto&& draw)
    {
        juce::Graphics pictureGraphics (picture);
        pictureGraphics.addTransform (juce::AffineTransform::scale (inputs.scale));
        pictureGraphics.setOrigin (position);
        pictureGraphics.reduceClipRegion (getLocalBounds());
        draw (pictureGraphics);
    };

    if (picture.getBounds() == area && inputs.hasSameBackdrop (pictureInputs))
    {
        juce::Graphics pictureGraphics (picture);
        pictureGraphics.drawImageAt (inspectorBackdrop, inspectorRows.getX(), inspectorRows.getY());
    }
    else
    {
        // The backdrop is opaque, so the picture needs no alpha; the timer's repaints then copy it
        // rather than blend it.
        if (picture.getBounds() != area)
            picture = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        drawInPicture ([this] (juce::Graphics& g) { drawBackdrop (g); });
        inspectorBackdrop = picture.getClippedImage (inspectorRows).createCopy();
    }

    drawInPicture ([this] (juce::Graphics& g) { drawInspectorContent (g); });

    // The host may switch "power" and the state may change bands while the picture is drawn: such
    // a picture serves this paint only.
    pictureInputs = getPaintInputs (inputs.scale) == inputs ? inputs : PaintInputs {};
}

bool VornaEqualizerGUI::excludeGraphInterior (juce::Graphics& g) const
{
    if (! graph.isVisible() || graph.getAlpha() < 1.0f)
        return false;

    // The graph fills its rounded panel with opaque colours before anything else; whatever the view
    // draws below that is hidden. Its rounded corners are not opaque, and a pixel at the panel's edge
    // may be covered only in part where the scale puts the edge between device pixels.
    const auto area = graph.getBounds();
    const auto corner = (int) std::ceil (graph.getCornerSize()) + 1;
    const auto wide = area.reduced (corner, 1), tall = area.reduced (1, corner);

    if (wide.contains (g.getClipBounds()) || tall.contains (g.getClipBounds()))
        return true;

    g.excludeClipRegion (wide);
    g.excludeClipRegion (tall);
    return false;
}

void VornaEqualizerGUI::drawBackdrop (juce::Graphics& g) const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    const juce::ColourGradient background (juce::Colour (0xFF060A0F), width / 2.0f, 0.0f,
                                           juce::Colour (0xFF020508), width / 2.0f, height, false);

    if (usesPaintShortcuts && GradientRows::fillsExactly (g))
    {
        GradientRows::fill (g, background, getLocalBounds());
    }
    else
    {
        g.setGradientFill (background);
        g.fillAll();
    }

    const auto card = getLocalBounds().toFloat().reduced (0.016f * width);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xFF0F171F), card.getTopLeft(),
                                             juce::Colour (0xFF080D12), card.getBottomRight(), false));
    g.fillRoundedRectangle (card, 0.018f * width);
    g.setColour (juce::Colour (0x18FFFFFF));
    g.drawRoundedRectangle (card, 0.018f * width, 1.0f);

    drawPanelChrome (g, graphPanelBounds, true);
    drawPanelChrome (g, inspectorPanelBounds, false);
}

void VornaEqualizerGUI::drawInspectorContent (juce::Graphics& g) const
{
    const auto layoutMode = getInspectorLayoutMode();

    if (layoutMode == noBand)
    {
        drawEmptyState (g);
        return;
    }

    const auto accent = getPaletteColour (accentColour);

    drawInspectorZone (g, typeZoneBounds, accent, getSelectedBandTypeTitle());
    drawInspectorZone (g, modeZoneBounds, accent, "Mode");

    auto modeButtons = staticModeButtonBounds;

    if (! hasArea (modeButtons))
        modeButtons = dynamicModeButtonBounds;
    else if (hasArea (dynamicModeButtonBounds))
        modeButtons = modeButtons.getUnion (dynamicModeButtonBounds);

    drawSegmentedChrome (g, modeButtons, layoutMode == dynamicBand ? getPaletteColour (dynamicAccentColour) : accent);
    drawInspectorZone (g, primaryZoneBounds, accent, "Primary EQ");

    const auto dynamicZoneShown = layoutMode == dynamicBand
                               || (layoutMode == staticBand && dynamicRevealAmount > 0.001f);

    if (dynamicZoneShown)
    {
        // The card, its title and captions fade as one with the reveal: while it runs they are
        // drawn into a layer the size of the zone, which is then laid down at the reveal's opacity.
        const juce::Graphics::ScopedSaveState fading (g);
        const auto isFading = dynamicRevealAmount < 1.0f;

        if (isFading)
        {
            g.reduceClipRegion (dynamicZoneBounds.getSmallestIntegerContainer().expanded (1));
            g.beginTransparencyLayer (dynamicRevealAmount);
        }

        drawInspectorZone (g, dynamicZoneBounds, accent, "Dynamic");
        drawCaption (g, thresholdCaptionBounds, "Threshold");
        drawCaption (g, rangeCaptionBounds, "Range");
        drawCaption (g, attackCaptionBounds, "Attack");
        drawCaption (g, releaseCaptionBounds, "Release");

        if (isFading)
            g.endTransparencyLayer();
    }

    drawCaption (g, frequencyCaptionBounds, "Frequency");

    if (layoutMode != passFilterBand)
        drawCaption (g, gainCaptionBounds, "Gain");

    drawCaption (g, qCaptionBounds, "Q");
}

void VornaEqualizerGUI::drawEmptyState (juce::Graphics& g) const
{
    if (! hasArea (emptyStateBounds))
        return;

    const auto width = (float) getWidth();
    const auto card = emptyStateBounds.reduced (0.004f * width, 0.002f * width);

    Drawing::fillVerticalGradient (g, card, juce::Colour (0x10FFFFFF), juce::Colour (0x34000000), 0.011f * width);
    g.setColour (juce::Colour (0x12FFFFFF));
    g.drawRoundedRectangle (card, 0.011f * width, 1.0f);

    auto text = card.reduced (0.015f * width, 0.008f * width);
    const auto title = text.removeFromTop (0.28f * card.getHeight());

    g.setColour (juce::Colour (0xFFEEF5F8));
    g.setFont (juce::Font (0.014f * width));
    g.drawText ("No Band Selected", title, juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (0xB4CADDE6));
    g.setFont (juce::Font (0.0108f * width));
    g.drawFittedText ("Select a node, click + Add Band, or right-click the graph to create a new band.",
                      text.toNearestInt(), juce::Justification::centredLeft, 2);
}

void VornaEqualizerGUI::drawPanelChrome (juce::Graphics& g, juce::Rectangle<float> area, bool isGraphPanel) const
{
    const auto width = (float) getWidth();
    const auto powerOn = isPowerOn();
    const auto colours = panelColoursFor (powerOn);

    Drawing::fillVerticalGradient (g, area, isGraphPanel ? colours.graphPanelTop : colours.inspectorPanelTop, colours.panelBottom, 0.012f * width);

    if (isGraphPanel && powerOn)
    {
        const auto accent = getPaletteColour (accentColour);
        g.setGradientFill (juce::ColourGradient (accent.withAlpha (graphGlowAlpha), area.getCentreX(), area.getY(),
                                                 accent.withAlpha ((juce::uint8) 0), area.getCentreX(), area.getBottom(), false));
        g.fillRoundedRectangle (area.reduced (2.0f), 0.011f * width);
    }

    g.setColour (colours.panelOutline);
    g.drawRoundedRectangle (area, 0.012f * width, 1.0f);
}

juce::String VornaEqualizerGUI::getSelectedBandTypeTitle() const
{
    if (! isSelectedBandActive())
        return "Type";

    return juce::String ("Type: ") + BandTypes::of (processor.getBandSnapshot (selectedBandIndex).parameters.type).title;
}

void VornaEqualizerGUI::drawInspectorZone (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour,
                                           const juce::String& title) const
{
    if (! hasArea (area))
        return;

    const auto width = (float) getWidth();
    const auto powerOn = isPowerOn();
    const auto colours = panelColoursFor (powerOn);
    const auto card = area.reduced (0.0025f * width, 0.0015f * width);

    Drawing::fillVerticalGradient (g, card, powerOn ? colour.withAlpha (colours.zoneTopAlpha) : colours.zoneTopOff, colours.zoneBottom, 0.01f * width);
    g.setColour (colours.zoneOutline);
    g.drawRoundedRectangle (card, 0.01f * width, 1.0f);

    g.setColour (colours.text);
    g.setFont (juce::Font (0.011f * width));
    g.drawText (title, juce::Rectangle<float> (card.getX() + 0.01f * width, card.getY() + 0.004f * width,
                                               card.getWidth() - 0.02f * width, 0.12f * card.getHeight()),
                juce::Justification::centred, true);
}

void VornaEqualizerGUI::drawSegmentedChrome (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour) const
{
    if (! hasArea (area))
        return;

    const auto width = (float) getWidth();
    const auto powerOn = isPowerOn();
    const auto colours = panelColoursFor (powerOn);
    const auto backing = area.expanded (0.0016f * width);

    g.setColour (powerOn ? colour.withAlpha (colours.backingAlpha) : colours.backingOff);
    g.fillRoundedRectangle (backing, 0.008f * width);
    g.setColour (colours.backingOutline);
    g.drawRoundedRectangle (backing, 0.008f * width, 1.0f);
}

void VornaEqualizerGUI::drawCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text) const
{
    const auto width = (float) getWidth();

    g.setColour (panelColoursFor (isPowerOn()).text);
    g.setFont (juce::Font (0.0113f * width));
    g.drawText (text, area.withHeight (0.16f * area.getHeight()), juce::Justification::centred, true);
}
