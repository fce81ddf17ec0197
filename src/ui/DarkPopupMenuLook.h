#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's dark, flat popup menus: a panel with a gradient, an outline and a second, fainter
    outline inside it; separators as thin lines; the row under the pointer lit. A derived look
    draws each item's text (and a sub-menu's arrow) in its own way. */
class DarkPopupMenuLook : public juce::LookAndFeel_V4
{
public:
    /** Where the panel's one-pixel outlines lie: within their rectangles, or centred on their
        edges (half a pixel on each side). */
    enum class Outline
    {
        inside,
        onEdges
    };

    explicit DarkPopupMenuLook (Outline outlinePlacement) noexcept : outline (outlinePlacement) {}

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

protected:
    /** The height of a separator item. */
    static constexpr int separatorHeight = 6;

    /** Draws an item's text and, for a sub-menu, its arrow. `row` is the item's area less a
        margin, lit when highlighted; `textColour` is the colour for the text. */
    virtual void drawPopupMenuItemContent (juce::Graphics&, const juce::Rectangle<int>& area,
                                           const juce::Rectangle<int>& row, const juce::String& text,
                                           bool isTicked, bool hasSubMenu, juce::Colour textColour) = 0;

    /** A sub-menu's arrow: a chevron pointing right, from `left` to its tip at `tip`, 8 pixels
        high around `centreY`. */
    static juce::Path subMenuArrow (float left, float tip, float centreY);

private:
    void drawPanelOutline (juce::Graphics&, juce::Rectangle<float>) const;

    const Outline outline;
};
