#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/DarkPopupMenuLook.h"

/** The look of the menu bar's popup menus: dark and flat (outlines within the panel's edges), with
    text sized from the bar's height, ticked items in bold and a check box for the "Make Default"
    item. */
class MenuBarLookAndFeel : public DarkPopupMenuLook
{
public:
    MenuBarLookAndFeel() noexcept : DarkPopupMenuLook (Outline::inside) {}

    float itemFontSize = 14.0f;
    float headerFontSize = 13.0f;
    int itemHeight = 30;

    /** The three sizes for a menu bar of this height. */
    void setSizesForBarHeight (int barHeight) noexcept;

    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    /** The item drawn with a check box instead of bold text when ticked. */
    static bool isCheckBoxItem (const juce::String& text);

protected:
    void drawPopupMenuItemContent (juce::Graphics&, const juce::Rectangle<int>& area, const juce::Rectangle<int>& row,
                                   const juce::String& text, bool isTicked, bool hasSubMenu, juce::Colour textColour) override;
};

/** The look of the preset dialogs: a dark box with a light outline, the message pushed down a
    little, and two (or one) flat buttons placed by proportion of the dialog. */
class DialogLookAndFeel : public juce::LookAndFeel_V4
{
public:
    DialogLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea,
                       juce::TextLayout&) override;
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;

    /** Places the dialog's buttons (in the order they were added) for a dialog of this size. */
    static void layOutButtons (juce::Component& dialog);

    /** The button colour for its state: hovered and pressed are brighter. */
    static juce::Colour buttonColour (bool highlighted, bool down) noexcept;
};
