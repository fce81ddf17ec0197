// The main view (VornaEqualizerGUI): its layout, resized(): the graph and inspector panels,
// the header, and within the inspector its zones, rail, knob rows and captions.

#include "view/VornaEqualizerGUI.h"

namespace
{
    /** Rounds each of x, y, width and height to the nearest whole pixel. */
    juce::Rectangle<int> toPixels (juce::Rectangle<float> area) noexcept
    {
        // Each child's float layout passes through here only when it is handed to setBounds. The
        // float rectangles kept as members keep their fractions, and the painting code reads
        // those.
        return area.toNearestInt();
    }

    /** A zone's x between its centred position (t = 0) and its full-layout position (t = 1). */
    float slide (float centred, float full, float t) noexcept
    {
        // A plain linear blend. For example, centred 100, full 40 and t 0.25 give 100 + (40 − 100)
        // × 0.25 = 85. A t outside 0..1 would place the zone past either end.
        return centred + (full - centred) * t;
    }

    /** The area left for knobs in a zone: the zone less its padding and its title strip. */
    juce::Rectangle<float> knobAreaOf (juce::Rectangle<float> zone, float width) noexcept
    {
        // The padding is a fraction of the whole view's width, not the zone's, so every zone gets
        // the same inset. For example, at view width 1000 the zone loses 8 px on each side and 6
        // px at top and bottom.
        auto area = zone.reduced (0.008f * width, 0.006f * width);
        // The title strip is measured from the zone's original height, not the padded one. A zone
        // 200 high loses 27 px here, after the 6 px of padding.
        area.removeFromTop (0.135f * zone.getHeight());
        return area;
    }
}

// Works top-down: outer margins, the split into graph and inspector panels, the header controls,
// the logo, then the inspector laid out by its mode. The panel and inspector rectangles are stored
// as float members so that painting can draw the chrome behind the children at the same places.
void VornaEqualizerGUI::resized()
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    // The two reductions compound: first 0.016 × width on every side, then a further 0.016 × width
    // at left and right and 0.015 × width at top and bottom. At width 1000 that removes 32 px on
    // each side and 31 px at top and bottom.
    auto content = getLocalBounds().toFloat().reduced (0.016f * width).reduced (0.016f * width, 0.015f * width);

    // The inspector takes 30.5% of the remaining height from the bottom. A gap of 0.008 × width is
    // then cut, and the graph panel gets whatever is left above it.
    inspectorPanelBounds = content.removeFromBottom (0.305f * content.getHeight());
    content.removeFromBottom (0.008f * width);
    graphPanelBounds = content;

    // The graph component sits 0.006 × width inside its panel, so the panel chrome painted by the
    // view shows as a frame around it.
    graph.setBounds (toPixels (graphPanelBounds.reduced (0.006f * width)));

    // Header row: power toggle at the right, then "Delete Band" and "+ Add Band" to its left.
    auto header = graphPanelBounds.reduced (0.018f * width, 0.016f * width)
                                  .removeFromTop (0.12f * graphPanelBounds.getHeight());
    const auto headerHeight = header.getHeight();
    // The header is the top 12% of the inset graph panel. Only its right 58% holds controls; the
    // left part is left free here.
    auto right = header.removeFromRight (0.58f * header.getWidth());

    // The power button is a square of 99% of the header height, centred vertically. Its x is the
    // strip's right edge less two sides. For example, a header 40 high gives a side of 39.6, so
    // the button spans from right − 79.2 to right − 39.6.
    const auto side = 0.99f * headerHeight;
    powerButton.setBounds (toPixels ({ right.getRight() - 2.0f * side,
                                       right.getY() + 0.5f * headerHeight - 0.5f * side,
                                       side, side }));

    const auto gap = 0.006f * width;
    right.removeFromRight (side + gap);
    // The width is computed once from the strip that remains after the power slot is cut, so
    // Delete and Add come out equally wide.
    const auto buttonWidth = 0.235f * right.getWidth();
    // Delete takes the left half of a slice two button widths wide. That leaves one button width
    // of empty space between Delete and the cut made for the power slot.
    deleteBandButton.setBounds (toPixels (right.removeFromRight (2.0f * buttonWidth).withWidth (buttonWidth)));
    // These three cuts add up to 2.85 gaps between Delete and Add. At width 1000 the gap is 6 px,
    // so the space is 17.1 px.
    right.removeFromRight (0.35f * gap);
    right.removeFromRight (1.5f * gap);
    right.removeFromRight (gap);
    // Add Band takes the next button width to the left of that space.
    addBandButton.setBounds (toPixels (right.removeFromRight (buttonWidth)));

    // The logo is square and sized by the view's height; its position truncates, not rounds.
    brandLogo.setBounds ((int) (0.1 * (double) width), (int) (0.08 * (double) height),
                         (int) (0.1 * (double) height), (int) (0.1 * (double) height));

    // Every mode uses this inset area, including the empty state.
    const auto inspector = inspectorPanelBounds.reduced (0.014f * width, 0.01f * width);

    // Every inspector rectangle is cleared before each layout. A mode that returns early, or skips
    // some zones, therefore leaves the unused ones with no area, and the painting code's hasArea
    // checks then skip them.
    for (auto* area : { &inspectorRailBounds, &emptyStateBounds, &primaryZoneBounds, &dynamicZoneBounds,
                        &typeZoneBounds, &modeZoneBounds, &staticModeButtonBounds, &dynamicModeButtonBounds,
                        &frequencyCaptionBounds, &gainCaptionBounds, &qCaptionBounds, &thresholdCaptionBounds,
                        &rangeCaptionBounds, &attackCaptionBounds, &releaseCaptionBounds })
        *area = {};

    const auto layoutMode = getInspectorLayoutMode();

    if (layoutMode == noBand)
    {
        // drawEmptyState insets the card again by the same amounts, so the card ends up inset
        // twice from the panel.
        emptyStateBounds = inspector.reduced (0.004f * width, 0.002f * width);
        return;
    }

    // A pass-filter band is laid out with t fixed at 0: the dynamic zone has zero width, and the
    // rail and primary zone sit centred as a pair. Other modes follow the current reveal amount.
    layoutInspectorZones (inspector, layoutMode == passFilterBand ? 0.0f : dynamicRevealAmount);
    layoutInspectorRail();

    // The knob area is taken only after the zones are placed, because the primary zone's x moves
    // with the reveal.
    const auto primaryKnobs = knobAreaOf (primaryZoneBounds, width);

    if (layoutMode == passFilterBand)
    {
        // Only two knobs are placed, with a 12% gap, and layoutKnobGroup shrinks them to 75% size
        // because there are fewer than three. The gain slider keeps its last bounds, and its
        // caption stays empty from the reset above.
        layoutKnobGroup (primaryKnobs, { { &frequencySlider, &frequencyCaptionBounds },
                                         { &qSlider, &qCaptionBounds } }, 0.12f);
        return;
    }

    // Frequency, gain and Q share the primary zone with 7.5% gaps, at full knob size.
    layoutKnobGroup (primaryKnobs, { { &frequencySlider, &frequencyCaptionBounds },
                                     { &gainSlider, &gainCaptionBounds },
                                     { &qSlider, &qCaptionBounds } }, 0.075f);

    // Only a dynamic band places the four dynamic knobs. In a static band the dynamic zone can
    // still have width while the reveal is above zero, but its four captions stay cleared, so the
    // painting code draws the card and its title with no captions.
    if (layoutMode == dynamicBand)
        layoutKnobGroup (knobAreaOf (dynamicZoneBounds, width),
                         { { &thresholdSlider, &thresholdCaptionBounds },
                           { &rangeSlider, &rangeCaptionBounds },
                           { &attackSlider, &attackCaptionBounds },
                           { &releaseSlider, &releaseCaptionBounds } }, 0.05f);
}

// Each zone gets two positions. The full position carves the inspector left to right. The centred
// position puts rail and primary as a pair in the middle, with the dynamic zone collapsed at their
// right. t blends between the two, and the zones' widths never change, except the dynamic zone's.
void VornaEqualizerGUI::layoutInspectorZones (juce::Rectangle<float> inspector, float t)
{
    const auto width = (float) getWidth();

    auto rest = inspector;
    // The rail takes 29% of the inspector, then a gap of 0.01 × view width, then the primary zone
    // takes 43% of what is left, then a gap of 0.008 × view width. The dynamic zone gets the rest.
    // For example, inspector 900 and view 1000 give rail 261, primary 270.47 and dynamic 350.53.
    const auto railWidth = rest.removeFromLeft (0.29f * inspector.getWidth()).getWidth();
    const auto gap1 = rest.removeFromLeft (0.01f * width).getWidth();
    const auto primaryWidth = rest.removeFromLeft (0.43f * rest.getWidth()).getWidth();
    const auto gap2 = rest.removeFromLeft (0.008f * width).getWidth();
    const auto dynamicWidth = rest.getWidth();

    const auto fullRailX = inspector.getX();
    const auto fullPrimaryX = fullRailX + railWidth + gap1;
    const auto fullDynamicX = fullPrimaryX + primaryWidth + gap2;

    // The offset centres rail, gap and primary within the inspector. With the numbers above it is
    // (900 − 541.47) / 2 ≈ 179.27.
    const auto offset = (inspector.getWidth() - (0.01f * width + railWidth + primaryWidth)) * 0.5f;
    const auto centredRailX = inspector.getX() + offset;
    const auto centredPrimaryX = centredRailX + railWidth + 0.01f * width;
    // At t = 0 the dynamic zone starts right at the primary zone's right edge, with no second gap,
    // because it has no width there.
    const auto centredDynamicX = centredPrimaryX + primaryWidth;

    const auto y = inspector.getY();
    const auto h = inspector.getHeight();
    inspectorRailBounds = { slide (centredRailX, fullRailX, t), y, railWidth, h };
    primaryZoneBounds = { slide (centredPrimaryX, fullPrimaryX, t), y, primaryWidth, h };
    // The dynamic width scales with t. At t = 0 the zone has no area; at t = 0.5 it is half as
    // wide and halfway between its two x positions.
    dynamicZoneBounds = { slide (centredDynamicX, fullDynamicX, t), y, dynamicWidth * t, h };
}

// Splits the rail into a type zone (43% of the padded rail) and a mode zone. It places the six
// type toggles in a grid of three rows and two columns, and the two mode buttons. If the rail has
// no area, nothing is placed, and the type and mode rectangles stay cleared from resized.
void VornaEqualizerGUI::layoutInspectorRail()
{
    if (inspectorRailBounds.getWidth() <= 0.0f || inspectorRailBounds.getHeight() <= 0.0f)
        return;

    const auto width = (float) getWidth();

    auto rail = inspectorRailBounds.reduced (0.0045f * width, 0.004f * width);
    typeZoneBounds = rail.removeFromLeft (0.43f * rail.getWidth());
    rail.removeFromLeft (0.008f * width);
    modeZoneBounds = rail;

    // Type grid: three rows of two square buttons.
    auto grid = typeZoneBounds.reduced (0.006f * width);
    // Skips the strip where the zone title is painted: 13% of the zone's height, taken from the
    // already padded grid.
    grid.removeFromTop (0.13f * typeZoneBounds.getHeight());

    // The two columns split the grid width less a 4% middle gap. The three rows split the height
    // less two gaps of 5% each. Taking the smaller of row and column keeps every button square.
    const auto columnWidth = (grid.getWidth() - 0.04f * grid.getWidth()) * 0.5f;
    const auto rowGap = 0.05f * grid.getHeight();
    const auto rowHeight = (grid.getHeight() - 2.0f * rowGap) / 3.0f;
    const auto side = juce::jmin (rowHeight, columnWidth);

    const auto placeInCell = [side] (juce::Component& button, juce::Rectangle<float> cell)
    {
        // Centres a square of the shared side in its cell. Each coordinate is rounded on its own.
        button.setBounds (juce::roundToInt (cell.getCentreX() - side / 2.0f),
                          juce::roundToInt (cell.getCentreY() - side / 2.0f),
                          juce::roundToInt (side), juce::roundToInt (side));
    };

    const std::array<std::pair<juce::ToggleButton*, juce::ToggleButton*>, 3> rows { {
        { &bellTypeButton, &notchTypeButton },
        { &lowShelfTypeButton, &highShelfTypeButton },
        { &highPassTypeButton, &lowPassTypeButton } } };

    // Every row puts its first button at the left and its second at the right.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // A gap goes only before the second and third rows, so the grid starts flush at the top.
        if (i > 0)
            grid.removeFromTop (rowGap);

        auto row = grid.removeFromTop (rowHeight);
        placeInCell (*rows[i].first, row.removeFromLeft (columnWidth));
        // Taking the right button from the right edge leaves the 4% gap between the columns.
        placeInCell (*rows[i].second, row.removeFromRight (columnWidth));
    }

    // Mode buttons: "Static" in the upper slot, "Dynamic" in the lower one.
    auto buttons = modeZoneBounds.reduced (0.006f * width);
    // The mode zone skips the same 13% title strip as the type zone.
    buttons.removeFromTop (0.13f * modeZoneBounds.getHeight());

    const auto areaHeight = buttons.getHeight();
    // The upper slot is half of 75% of the area, and the gap after it is 12.5% of the area. The
    // lower slot gets the rest, which is larger. For example, an area 80 high gives upper 30, gap
    // 10 and lower 40.
    const auto upper = buttons.removeFromTop ((areaHeight - 0.25f * areaHeight) * 0.5f);
    buttons.removeFromTop (0.25f * areaHeight * 0.5f);
    const auto lower = buttons;
    // Both buttons get the smaller slot height, 30 in that example.
    const auto buttonHeight = juce::jmin (upper.getHeight(), lower.getHeight());

    // This centre lies three quarters of the way down the upper slot. For example, a slot at y 100
    // with height 30 gives a centre of 122.5, so the button spans 107.5 to 137.5.
    const auto upperCentreY = (float) ((double) upper.getY() + 0.25 * (double) upper.getHeight())
                            + 0.5f * upper.getHeight();
    staticModeButtonBounds = { upper.getX(), upperCentreY - buttonHeight / 2.0f, upper.getWidth(), buttonHeight };
    // The Dynamic button is centred in its slot: a lower slot at y 140 with height 40 puts it from
    // 145 to 175.
    dynamicModeButtonBounds = { lower.getX(), lower.getY() + 0.5f * lower.getHeight() - buttonHeight / 2.0f,
                                lower.getWidth(), buttonHeight };

    // The float rectangles stay as members because the painting code draws the segmented backing
    // around their union. The buttons themselves get rounded pixel bounds.
    bandStaticButton.setBounds (toPixels (staticModeButtonBounds));
    bandDynamicButton.setBounds (toPixels (dynamicModeButtonBounds));
}

// Places the slots left to right as a group centred in the area. Each caption rectangle spans the
// area's full height at its knob's x and width. Each knob starts at 17% of the area's height,
// leaving the top of the caption rectangle clear.
void VornaEqualizerGUI::layoutKnobGroup (juce::Rectangle<float> area, std::initializer_list<KnobLayoutSlot> slots,
                                         float gapRatio)
{
    // An empty area leaves every knob and caption of the group unchanged.
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;

    const auto count = (float) slots.size();
    const auto inset = 0.018f * area.getWidth();
    // The inset is 1.8% of the area's width on each side. The inner width is clamped at zero for
    // very narrow areas.
    const auto innerWidth = juce::jmax (area.getWidth() - 2.0f * inset, 0.0f);
    const auto gap = gapRatio * innerWidth;
    // For example, an area 300 wide with three slots and a ratio of 0.075 gives inset 5.4, inner
    // width 289.2, gap 21.69 and knob width (289.2 − 43.38) / 3 ≈ 81.94.
    const auto knobWidth = (innerWidth - (count - 1.0f) * gap) / count;
    // Groups of fewer than three knobs are drawn at 75% size. The gap stays the same, so the group
    // gets narrower, and the next line re-centres it.
    const auto knobSize = slots.size() < 3 ? 0.75f * knobWidth : knobWidth;
    const auto h = area.getHeight();

    // The group is centred on the inner area. With three full-size knobs the group fills the inner
    // width exactly, so x comes out at area.x + inset.
    auto x = (area.getX() + inset + innerWidth / 2.0f) - (count * knobSize + (count - 1.0f) * gap) / 2.0f;

    for (const auto& slot : slots)
    {
        // A slot with a null caption pointer gets no caption rectangle. A slot with a null slider
        // only keeps its spacing.
        if (slot.captionBounds != nullptr)
            *slot.captionBounds = { x, area.getY(), knobSize, h };

        if (auto* knob = slot.slider)
        {
            // The knob's height is its size plus 20% of the area's height, which leaves room for
            // the value box below the dial.
            knob->setBounds (juce::roundToInt (x), juce::roundToInt (area.getY() + 0.17f * h),
                             juce::roundToInt (knobSize), juce::roundToInt (knobSize + 0.2f * h));
            // The value box is 84% of the knob's size wide and 20% of the area's height high, and
            // its font is 12% of the area's height.
            applyValueBoxLayout (*knob, juce::roundToInt (0.84f * knobSize), juce::roundToInt (0.2f * h), 0.12f * h);
        }

        x += knobSize + gap;
    }
}

void VornaEqualizerGUI::applyValueBoxLayout (juce::Slider& knob, int boxWidth, int boxHeight, float fontHeight)
{
    // The knob's look gives every value box it builds this font, whatever makes the knob rebuild it
    // (a new text-box size here, a colour change when power toggles, a change of look).
    knob.getProperties().set (valueFontHeightProperty, fontHeight);

    // setTextBoxStyle is called only when the size actually changes, so repeated layouts at the
    // same size leave the value box alone.
    if (knob.getTextBoxWidth() != boxWidth || knob.getTextBoxHeight() != boxHeight)
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);

    // A box that was not rebuilt still gets the new font here, since the property alone only
    // reaches boxes built later.
    if (auto* box = findValueBox (knob))
        applyValueBoxFont (*box, fontHeight);
}

juce::Label* VornaEqualizerGUI::findValueBox (const juce::Slider& knob)
{
    // Returns the first child that is a juce::Label, or nullptr when the slider has none. The font
    // update is then skipped.
    for (auto* child : knob.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

void VornaEqualizerGUI::applyValueBoxFont (juce::Label& valueBox, float fontHeight)
{
    // Each setter runs only when its value differs, so an unchanged label is not touched on every
    // resize.
    const juce::Font font (fontHeight);

    if (valueBox.getFont() != font)
        valueBox.setFont (font);

    if (valueBox.getJustificationType() != juce::Justification::centredTop)
        valueBox.setJustificationType (juce::Justification::centredTop);
}
