#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The menu bar's button. With a label it is a dark rounded panel with bold text; without one it
    shows an icon (a drawable, or one drawn in code) with an optional hover circle. It paints itself
    and never shows a toggled state; a disabled button is drawn at 35 % opacity. */
class IconButton : public juce::Button
{
public:
    enum IconKind : int
    {
        None = 0,
        Gear = 1,
        Undo = 4,
        Redo = 5
    };

    explicit IconButton (const juce::String& buttonName);
    ~IconButton() override;

    void setLabelText (const juce::String& newText);
    const juce::String& getLabelText() const noexcept { return labelText; }

    void setIconKind (int kind);
    int getIconKind() const noexcept { return iconKind; }

    /** Takes ownership; the drawable replaces any icon kind. */
    void setIconDrawable (std::unique_ptr<juce::Drawable> drawable);
    const juce::Drawable* getIconDrawable() const noexcept { return iconDrawable.get(); }

    void setCustomIconSize (float width, float height);
    juce::Point<float> getCustomIconSize() const noexcept { return { customIconWidth, customIconHeight }; }

    /** Draw the hover and press circle in icon mode. */
    bool drawHighlight = true;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** A colour with the alpha byte roundToInt (255 x alpha x enabledFactor), at most 255. The
        enabled factor is 1, or 0.35 for a disabled button. */
    static juce::Colour withEnabledAlpha (juce::Colour colour, float alpha, float enabledFactor) noexcept;

    struct TextModeColours
    {
        juce::Colour panel, outline, label;
    };

    /** The colours of text mode: the panel is brighter when hovered and more so when pressed. */
    static TextModeColours textModeColours (bool highlighted, bool down, float enabledFactor) noexcept;

    struct ArrowTileColours
    {
        juce::Colour tileWhite, innerOutline, sheen, shadow, arrow;
    };

    /** The colours of the undo and redo tiles; the tile is filled with tileWhite only when hovered. */
    static ArrowTileColours arrowTileColours (bool highlighted, bool down, float enabledFactor) noexcept;

private:
    void paintTextMode (juce::Graphics&, bool highlighted, bool down, float enabledFactor) const;
    void paintIconMode (juce::Graphics&, bool highlighted, bool down, float enabledFactor) const;
    void paintGear (juce::Graphics&, juce::Rectangle<float> area, float enabledFactor) const;
    void paintArrowTile (juce::Graphics&, juce::Rectangle<float> area, bool mirrored,
                         bool highlighted, bool down, float enabledFactor) const;
    juce::Point<float> iconSizeWithin (juce::Point<float> available, float defaultSide) const noexcept;

    juce::String labelText;
    std::unique_ptr<juce::Drawable> iconDrawable;
    int iconKind = None;
    bool useCustomIconSize = false;
    float customIconWidth = 0.0f;
    float customIconHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};
