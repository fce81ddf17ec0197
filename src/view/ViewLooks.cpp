/*
 * Supplies the drawing for the view's looks. Each override here hands its call straight to
 * LookAndFeel_V4, so the controls draw in the framework's stock style. Only the popup menu font is
 * the view's own, and it is sized from the view that each look is built with.
 */
#include "view/VornaEqualizerGUI.h"

using View = VornaEqualizerGUI;

void View::RotaryLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float position, float startAngle, float endAngle, juce::Slider& slider)
{
    // The framework passes the slider's position already normalised to 0..1, to be drawn between
    // startAngle and endAngle.
    LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, position, startAngle, endAngle, slider);
}

void View::ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                                    bool highlighted, bool down)
{
    // The add, delete and per-band static and dynamic buttons share this look.
    LookAndFeel_V4::drawButtonBackground (g, button, colour, highlighted, down);
}

void View::ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void View::DefaultModeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                                               bool highlighted, bool down)
{
    // Only the two default-mode buttons use this look, so changing it leaves the per-band mode
    // buttons as they are.
    LookAndFeel_V4::drawButtonBackground (g, button, colour, highlighted, down);
}

void View::DefaultModeButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
}

void View::BandTypeButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    LookAndFeel_V4::drawToggleButton (g, button, highlighted, down);
}

void View::PowerButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // This draws the power toggle, whose state follows the power parameter through its attachment.
    LookAndFeel_V4::drawToggleButton (g, button, highlighted, down);
}

void View::DropdownLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Menus drawn with this look are the ones the view's destructor closes through
    // dismissPopupMenusDrawnWith.
    LookAndFeel_V4::drawPopupMenuBackground (g, width, height);
}

void View::DropdownLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                   bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                                   const juce::Drawable* icon, const juce::Colour* textColour)
{
    LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                       text, shortcutKeyText, icon, textColour);
}

juce::Font View::DropdownLookAndFeel::getPopupMenuFont()
{
    // The menu font height tracks the view's width: a 1000 px view gives 0.0108 × 1000 = 10.8, and
    // a view of zero width gives a zero-height font.
    return juce::Font (0.0108f * (float) owner.getWidth());
}

void View::DropdownLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                           int& idealWidth, int& idealHeight)
{
    // Item sizes still come from the stock look.
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
}
