/*
 * Draws two dark looks: popup menus for the menu bar, and alert dialogs. The menu look keeps three
 * sizes that setSizesForBarHeight derives from the bar's height. The font, item drawing and item
 * size methods all read these sizes, so they follow the last height given. The dialog look places
 * its text buttons by proportion each time drawAlertBox paints. It draws their backgrounds from a
 * colour chosen by hover and press state.
 */
#include "frame/FrameLooks.h"

#include "ui/Drawing.h"
#include "ui/PixelRounding.h"

namespace
{
    // The outline drawn around each dialog button.
    const juce::Colour panelOutlineColour (0xff384452);
}

//==============================================================================
void MenuBarLookAndFeel::setSizesForBarHeight (int barHeight) noexcept
{
    const auto height = (float) barHeight;
    // For example, a 40 px bar gives 11.2 item text, 12.8 header text and items 13 px high.
    itemFontSize = 0.28f * height;
    headerFontSize = 0.32f * height;
    itemHeight = roundHalfAway (0.33f * height);
}

bool MenuBarLookAndFeel::isCheckBoxItem (const juce::String& text)
{
    // The check-box item is found by its text, in any letter case.
    return text.equalsIgnoreCase ("Make Default");
}

void MenuBarLookAndFeel::drawPopupMenuItemContent (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   const juce::Rectangle<int>& row, const juce::String& text,
                                                   bool isTicked, bool hasSubMenu, juce::Colour textColour)
{
    const auto centreY = row.getY() + row.getHeight() / 2;
    const auto isCheckBox = isCheckBoxItem (text);
    // The horizontal room the check box takes ahead of the text, 90 % of the area's height.
    const auto reserve = isCheckBox ? juce::roundToInt (0.9f * (float) area.getHeight()) : 0;

    auto textX = area.getX() + 16;
    // Text starts 16 px in, with 32 px taken off the width. A 200 px area leaves 168 px; any area
    // narrower than 33 px leaves no width at all.
    auto textWidth = area.getWidth() - 8 >= 25 ? area.getWidth() - 32 : 0;

    if (isCheckBox)
    {
        // The box is 52 % of the row's height but never over 18 px, so a 30 px row gives 15.6.
        const auto side = juce::jmin (0.52f * (float) row.getHeight(), 18.0f);
        const juce::Rectangle<float> box ((float) textX, (float) centreY - side / 2.0f, side, side);

        // A ticked box gets a brighter fill and outline than an unticked one.
        g.setColour (juce::Colour (isTicked ? 0x34ffffffu : 0x14ffffffu));
        g.fillRoundedRectangle (box, 4.0f);
        g.setColour (juce::Colour (isTicked ? 0xdcb4c2d4u : 0x84b4c2d4u));
        g.drawRoundedRectangle (box, 4.0f, 1.1f);

        if (isTicked)
        {
            juce::Path tick;
            // The tick's three points are fractions of the box's side, so the tick scales with the
            // box.
            tick.startNewSubPath (box.getX() + 0.22f * side, box.getY() + 0.5f * side);
            tick.lineTo (box.getX() + 0.43f * side, box.getY() + 0.78f * side);
            tick.lineTo (box.getX() + 0.82f * side, box.getY() + 0.24f * side);
            g.setColour (juce::Colour (0xf0f5faff));
            Drawing::strokeCurved (g, tick, 1.8f);
        }

        // The shift is capped at the text width, so the remaining width never goes below zero.
        const auto shift = juce::jmin (textWidth, reserve);
        textX += shift;
        textWidth -= shift;
    }

    g.setColour (textColour);
    // Any ticked item is drawn bold, the check-box item included.
    g.setFont (juce::Font (itemFontSize, isTicked ? juce::Font::bold : juce::Font::plain));
    g.drawText (text, textX, row.getY(), textWidth, row.getHeight(), juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto arrowX = (float) (row.getRight() - 14);
        // The arrow sits 14 px from the row's right edge and is stroked in the text colour set
        // above.
        g.strokePath (subMenuArrow (arrowX - 3.0f, arrowX + 1.5f, (float) centreY), juce::PathStrokeType (1.4f));
    }
}

void MenuBarLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                     const juce::String& sectionName)
{
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (headerFontSize, juce::Font::bold));
    // The header is inset 10 px on each side, with the width clamped at zero for narrow areas.
    g.drawText (sectionName.toUpperCase(), area.getX() + 10, area.getY(), juce::jmax (0, area.getWidth() - 20),
                juce::jmax (0, area.getHeight()), juce::Justification::centredLeft, true);
}

juce::Font MenuBarLookAndFeel::getPopupMenuFont()
{
    return juce::Font (itemFontSize, juce::Font::plain);
}

void MenuBarLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // The base look supplies idealWidth; the height ignores standardMenuItemHeight and comes from
    // separatorHeight or itemHeight.
    juce::LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    idealHeight = isSeparator ? separatorHeight : itemHeight;
}

//==============================================================================
DialogLookAndFeel::DialogLookAndFeel()
{
    // Sets the text colours for the message, text editors and buttons; button fills come from
    // buttonColour instead.
    setColour (juce::AlertWindow::textColourId, juce::Colour (0xdcd2e1eb));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff161c22));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffeff5ff));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffeff5ff));
}

juce::Colour DialogLookAndFeel::buttonColour (bool highlighted, bool down) noexcept
{
    const juce::Colour idle (0xff181e24);
    // Pressed takes precedence over hovered: 0.18 brighter against 0.12.
    return down ? idle.brighter (0.18f) : (highlighted ? idle.brighter (0.12f) : idle);
}

void DialogLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The half-pixel inset keeps the 1 px outline inside the button. The clamps stop tiny buttons
    // from getting a negative size.
    const juce::Rectangle<float> box (0.5f, 0.5f, juce::jmax (0.0f, (float) button.getWidth() - 1.0f),
                                      juce::jmax (0.0f, (float) button.getHeight() - 1.0f));
    g.setColour (buttonColour (shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
    g.fillRoundedRectangle (box, 5.0f);
    g.setColour (panelOutlineColour);
    g.drawRoundedRectangle (box, 5.0f, 1.0f);
}

juce::Font DialogLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (0.9f * (float) buttonHeight, 16.0f), juce::Font::bold);
}

void DialogLookAndFeel::layOutButtons (juce::Component& dialog)
{
    juce::Array<juce::Component*> buttons;

    // Only text buttons are collected, in child order.
    for (auto* child : dialog.getChildren())
        if (dynamic_cast<juce::TextButton*> (child) != nullptr)
            buttons.add (child);

    const auto width = (float) dialog.getWidth();
    const auto height = (float) dialog.getHeight();
    // Every button sits at 72 % of the dialog's height and is 18 % high.
    const auto place = [height] (juce::Component& button, float left, float buttonWidth)
    {
        button.setBounds (roundHalfAway (left), roundHalfAway (0.72f * height),
                          roundHalfAway (buttonWidth), roundHalfAway (0.18f * height));
    };

    // For example, a 400 by 200 dialog gives two 120 px buttons at x 74 and 206, y 144, 36 px
    // high. Any buttons past the second keep their own bounds.
    if (buttons.size() >= 2)
    {
        place (*buttons[0], 0.5f * width - 0.3f * width - 0.015f * width, 0.3f * width);
        place (*buttons[1], 0.5f * width + 0.015f * width, 0.3f * width);
    }
    else if (buttons.size() == 1)
    {
        // A single button is 34 % wide and centred: 136 px at x 132 in a 400 px dialog.
        place (*buttons[0], (width - 0.34f * width) / 2.0f, 0.34f * width);
    }
}

void DialogLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert,
                                      const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // Runs on every paint, replacing whatever placement the alert window gave its buttons.
    layOutButtons (alert);

    const auto bounds = alert.getLocalBounds().toFloat();
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff131415), 0.0f,
                                                       juce::Colour (0xff0e0f10), bounds.getHeight()));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xffd2e1eb));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);

    const auto area = textArea.toFloat();
    // The layout keeps its own size, centred horizontally in the text area and pushed down by a
    // tenth of the area's height.
    textLayout.draw (g, { area.getX() + (area.getWidth() - textLayout.getWidth()) / 2.0f,
                          area.getY() + 0.1f * area.getHeight(),
                          textLayout.getWidth(), textLayout.getHeight() });
}

juce::Font DialogLookAndFeel::getAlertWindowTitleFont()
{
    // The title and message fonts are fixed sizes and do not scale with the dialog.
    return juce::Font (20.0f, juce::Font::bold);
}

juce::Font DialogLookAndFeel::getAlertWindowMessageFont()
{
    return juce::Font (16.0f, juce::Font::plain);
}
