// The main view (VornaEqualizerGUI): its six looks, the nested look-and-feel classes of the
// knobs, the buttons, the band-type and power toggles and the graph's menu.

#include "view/VornaEqualizerGUI.h"

#include "ui/ButtonBox.h"
#include "ui/Drawing.h"

using View = VornaEqualizerGUI;

namespace
{
    /** Corner size of the view's buttons: a fraction of the main view's width. */
    float cornerFor (const View& view) noexcept
    {
        // For example, a view 1000 wide gives a corner of 5 px.
        return (float) (0.005 * (double) view.getWidth());
    }

    // The rotary travel, clockwise from 12 o'clock: from lower left (1.2 pi) to lower right (2.8 pi).
    constexpr float rotaryStart = 3.7699115f;
    // The travel equals end minus start, so position 1 lands exactly on rotaryEnd. Position 0.5
    // gives 3.77 + 2.51 ≈ 2π, which points the pointer straight up.
    constexpr float rotaryEnd = 8.796459f;
    constexpr float rotaryTravel = 5.0265474f;

    /** The knob's colours for one paint. */
    struct RotaryColours
    {
        // The colours are listed in the order drawRotarySlider paints them: shadow, body gradient,
        // face gradient, rim, track, then glow and arc, then pointer shadow and pointer.
        juce::Colour shadow, bodyTop, bodyBottom, faceTop, faceBottom, faceRim, track,
                     valueGlow, valueArc, pointerShadow, pointer;
    };

    // Power picks one of two fixed sets. Only the powered set takes its glow and value arc from
    // the palette accents.
    RotaryColours rotaryColoursFor (bool powerOn, bool enabled, juce::Colour accent, juce::Colour accentLight)
    {
        RotaryColours c;

        if (powerOn)
        {
            c = { juce::Colour (0x47000000), juce::Colour (0xFF385165), juce::Colour (0xFF070C11),
                  juce::Colour (0xFF0F1822), juce::Colour (0xFF03070B), juce::Colour (0x12FFFFFF),
                  juce::Colour (0xFF1B2A38), accent.withAlpha ((juce::uint8) 0x38), accentLight,
                  juce::Colour (0x5C000000), juce::Colour (0xFFECF6FC) };
        }
        else
        {
            c = { juce::Colour (0x29000000), juce::Colour (0xFF101316), juce::Colour (0xFF040507),
                  juce::Colour (0xFF08090B), juce::Colour (0xFF020203), juce::Colour (0x08FFFFFF),
                  juce::Colour (0xFF0E1012), juce::Colour (0x1F808890), juce::Colour (0x58A4ABB2),
                  juce::Colour (0x40000000), juce::Colour (0xFF9AA0A6) };
        }

        // The disabled override runs after the power choice, so its arc and pointer still come out
        // dimmer when power is off. Every other colour stays as power chose it.
        if (! enabled)
        {
            c.valueGlow = juce::Colour (0x14788A96);
            c.valueArc = juce::Colour (powerOn ? 0x76B4BEC8 : 0x40B4BEC8);
            c.pointer = juce::Colour (powerOn ? 0x6CCDD7E1 : 0x3ECDD7E1);
        }

        return c;
    }
}

//==============================================================================
void View::RotaryLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float position, float, float, juce::Slider& slider)
{
    const auto w = (float) width;
    const auto h = (float) height;
    // The knob is the largest square that fits, centred in the given area.
    const auto s = juce::jmin (w, h);
    // The inset is 8% of the width, not of the square, so a wide area shrinks the dial more. For
    // example, width 80 and height 100 give s = 80, inset 6.4 and diameter 67.2.
    const auto inset = 0.08f * w;

    const auto left = (float) x + (w - s) / 2.0f + inset;
    const auto top = (float) y + (h - s) / 2.0f + inset;
    // The diameter is clamped at zero so that tiny bounds give an empty knob.
    const auto diameter = juce::jmax (s - 2.0f * inset, 0.0f);
    const juce::Rectangle<float> knob { left, top, diameter, diameter };
    const auto centre = knob.getCentre();

    const auto face = knob.reduced (0.12f * diameter);
    // The face is reduced by 12% per side, so its side is 76% of the diameter. The rim and the
    // pointer are sized from that side.
    const auto faceSide = juce::jmax (diameter - 0.24f * diameter, 0.0f);
    // At 0.48 × diameter, the arcs run just inside the body's edge.
    const auto radius = 0.48f * diameter;
    // Position 0 maps to rotaryStart and position 1 to rotaryEnd, linearly.
    const auto angle = rotaryStart + position * rotaryTravel;

    const auto knobColours = rotaryColoursFor (owner.isPowerOn(), slider.isEnabled(),
                                           owner.getPaletteColour (accentColour), owner.getPaletteColour (accentLightColour));

    g.setColour (knobColours.shadow);
    // The shadow is the body ellipse shifted down by 5% of the diameter, painted first so the body
    // covers most of it.
    g.fillEllipse (knob.translated (0.0f, 0.05f * diameter));

    g.setGradientFill (juce::ColourGradient (knobColours.bodyTop, knob.getTopLeft(), knobColours.bodyBottom, knob.getBottomRight(), false));
    g.fillEllipse (knob);

    g.setGradientFill (juce::ColourGradient (knobColours.faceTop, face.getX(), face.getY(), knobColours.faceBottom, face.getX(), face.getBottom(), false));
    g.fillEllipse (face);

    g.setColour (knobColours.faceRim);
    // The rim is drawn 2 px smaller than the face, which keeps the 1 px stroke inside the face.
    g.drawEllipse (face.withSizeKeepingCentre (juce::jmax (faceSide - 2.0f, 0.0f), juce::jmax (faceSide - 2.0f, 0.0f)), 1.0f);

    juce::Path track;
    // The track covers the full travel. The value arc below covers only start to the current
    // angle, and is drawn twice: a wide glow, then a thin arc over it.
    track.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStart, rotaryEnd, true);
    g.setColour (knobColours.track);
    Drawing::strokeCurved (g, track, 0.034f * diameter);

    juce::Path value;
    value.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, rotaryStart, angle, true);
    g.setColour (knobColours.valueGlow);
    Drawing::strokeCurved (g, value, 0.08f * diameter);
    g.setColour (knobColours.valueArc);
    Drawing::strokeCurved (g, value, 0.026f * diameter);

    juce::Path pointer;
    // The pointer is built pointing up from the origin, 3.6 px wide and 38% of the face side long.
    // It is then rotated by the same angle as the arc's end and moved to the centre.
    pointer.addRoundedRectangle (-1.8f, -0.38f * faceSide, 3.6f, 0.38f * faceSide, 1.4f);
    pointer.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));

    g.setColour (knobColours.pointerShadow);
    // The pointer's shadow is the same path offset by (0.8, 1.0), drawn before the pointer itself.
    g.fillPath (pointer, juce::AffineTransform::translation (0.8f, 1.0f));
    g.setColour (knobColours.pointer);
    g.fillPath (pointer);
}

juce::Label* View::RotaryLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = LookAndFeel_V4::createSliderTextBox (slider);
    // Reads the height that applyValueBoxLayout stored on the slider. A knob that never had one
    // reads as 0, and its box keeps the base class's font.
    const auto fontHeight = (float) slider.getProperties()[valueFontHeightProperty];

    if (fontHeight > 0.0f)
        applyValueBoxFont (*box, fontHeight);

    return box;
}

//==============================================================================
void View::ButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                    bool highlighted, bool down)
{
    // The accent is read on each paint, so palette changes show at the next repaint.
    const auto accent = owner.getPaletteColour (accentColour);

    // Colours for disabled, lit, power on and power off.
    const ButtonBox::Style style {
        { juce::Colour (0x70090D12), accent.darker (0.55f).withAlpha ((juce::uint8) 0xEB), juce::Colour (0xC4090F16), juce::Colour (0xD60B0D10) },
        { 0.08f, 0.04f, 0.08f, 0.12f },
        { juce::Colour (0x0CFFFFFF), owner.getPaletteColour (accentLightColour).withAlpha ((juce::uint8) 0xD6), accent.withAlpha ((juce::uint8) 0x5C), juce::Colour (0x386C747C) } };

    // ButtonBox takes the button, the power state and a corner scaled with the view. paint uses
    // the hover and press flags to draw the box.
    ButtonBox (button, owner.isPowerOn(), cornerFor (owner)).paint (g, style, highlighted, down);
}

void View::ButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // A disabled button takes the first colour whatever the power state. Otherwise the power state
    // chooses.
    g.setColour (! button.isEnabled() ? juce::Colour (0x68AFBAC2)
                 : owner.isPowerOn()  ? juce::Colour (0xFFE8F2F8)
                                      : juce::Colour (0xFF888E94));
    // The text is 34% of the button's height, and bold while the button is toggled on.
    g.setFont (juce::Font (0.34f * (float) button.getHeight(), button.getToggleState() ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      juce::Justification::centred, 1, 0.0f);
}

//==============================================================================
void View::DefaultModeButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                               bool highlighted, bool down)
{
    const auto powerOn = owner.isPowerOn();
    // The lit look needs both the toggle and power. With power off, a selected mode button looks
    // unselected.
    const auto lit = button.getToggleState() && powerOn;
    // The corner is a fixed 6.5 px here, not scaled with the view as the other buttons are.
    const ButtonBox box (button, powerOn, 6.5f);

    // Colours for disabled, lit, power on and power off.
    const ButtonBox::Style style {
        { juce::Colour (0x70080D12), juce::Colour (0xE42C6580), juce::Colour (0xD60E171F), juce::Colour (0xDC0B0E11) },
        { 0.1f, 0.05f, 0.1f, 0.18f },
        { juce::Colour (0x0CFFFFFF), juce::Colour (0xDAE0F5FC), juce::Colour (0x6AAAC6D4), juce::Colour (0x4A60656C) } };

    box.fill (g, style, highlighted, down);

    g.setColour (lit ? juce::Colour (0xE0DAF2FB) : powerOn ? juce::Colour (0x5888A4B2) : juce::Colour (0x5452585E));
    // A strip at the left edge, 4.5% of the width but at least 2 px, full height. It is drawn
    // between the fill and the outline, so the outline runs over it.
    g.fillRoundedRectangle ({ 0.5f, 0.5f, juce::jmax (0.045f * box.bounds.getWidth(), 2.0f), box.bounds.getHeight() }, 5.5f);

    box.outline (g, style);
}

void View::DefaultModeButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto width = button.getWidth();
    // The text is inset 14% from each side, left-aligned and upper-cased, at 28% of the button's
    // height.
    const auto textInset = (int) ((float) width * 0.14f);

    g.setColour (! button.isEnabled() ? juce::Colour (0x68AFBAC2)
                 : owner.isPowerOn()  ? juce::Colour (0xFFE8F2F7)
                                      : juce::Colour (0xFF80868C));
    g.setFont (juce::Font (0.28f * (float) button.getHeight(), button.getToggleState() ? juce::Font::bold : juce::Font::plain));
    g.drawFittedText (button.getButtonText().toUpperCase(), textInset, 0, juce::jmax (width - 2 * textInset, 0), button.getHeight(),
                      juce::Justification::centredLeft, 1, 0.0f);
}

//==============================================================================
void View::BandTypeButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const auto accent = owner.getPaletteColour (accentColour);
    const auto accentLight = owner.getPaletteColour (accentLightColour);

    // Colours for disabled, lit (the selected type), power on and power off.
    const ButtonBox::Style style {
        { juce::Colour (0x70080C11), accent.darker (0.7f).withAlpha ((juce::uint8) 0xF0), juce::Colour (0xD00A1017), juce::Colour (0xD6090B0D) },
        { 0.08f, 0.05f, 0.1f, 0.12f },
        { juce::Colour (0x0CFFFFFF), accentLight.withAlpha ((juce::uint8) 0xE0), accent.withAlpha ((juce::uint8) 0x4C), juce::Colour (0x345C626A) } };

    // The box decides its state from the button and power. The icon colour below is indexed by
    // that same state.
    const ButtonBox box (button, owner.isPowerOn(), cornerFor (owner));
    box.paint (g, style, highlighted, down);

    // The button's band type supplies the icon path, fitted to the box less 10% on each side.
    const auto& bandType = BandTypes::of (BandTypes::buttonType (button));
    const auto& bounds = box.bounds;
    const auto icon = bounds.reduced (0.1f * bounds.getWidth(), 0.1f * bounds.getHeight());

    // The four colours follow the same order as the style's sets: disabled, lit, power on, power
    // off.
    g.setColour (ButtonBox::StateColours { juce::Colour (0x5CBECBD2), accentLight, juce::Colour (0xFFDFECF3), juce::Colour (0xFF7A8086) }[box.state]);
    // The icon stroke is 3% of the box's width, with a minimum of 1.4 px.
    Drawing::strokeCurved (g, bandType.iconShape (icon), juce::jmax (1.4f, 0.03f * bounds.getWidth()));
}

//==============================================================================
void View::PowerButtonLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The box is inset 1 px and clamped at zero for buttons under 2 px.
    const juce::Rectangle<float> box { 1.0f, 1.0f, juce::jmax ((float) button.getWidth() - 2.0f, 0.0f),
                                                   juce::jmax ((float) button.getHeight() - 2.0f, 0.0f) };
    const auto toggled = button.getToggleState();
    const auto corner = cornerFor (owner);

    // Pressed is tested before hovered, so a pressed button shows the pressed gradient even while
    // hovered.
    const auto [topLeft, bottomRight] = down        ? std::pair { juce::Colour (0xFF2A343F), juce::Colour (0xFF0F151B) }
                                      : highlighted ? std::pair { juce::Colour (0xFF27313C), juce::Colour (0xFF0E141A) }
                                                    : std::pair { juce::Colour (0xFF222B35), juce::Colour (0xFF0B1116) };
    g.setGradientFill (juce::ColourGradient (topLeft, box.getTopLeft(), bottomRight, box.getBottomRight(), false));
    g.fillRoundedRectangle (box, corner);

    g.setColour (juce::Colour (toggled ? 0x1AFFFFFF : 0x0CFFFFFF));
    // A faint overlay 1 px inside the box, brighter while the button is toggled on.
    g.fillRoundedRectangle (box.reduced (1.0f), corner);

    // The icon area is the box less 27% at each side and 24% at top and bottom. The arc's radius
    // is 46% of its smaller side.
    const auto icon = box.reduced (0.27f * box.getWidth(), 0.24f * box.getHeight());
    const auto centre = icon.getCentre();
    const auto radius = 0.46f * juce::jmin (icon.getWidth(), icon.getHeight());

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.5654867f, 5.7176986f, true);

    juce::Path bar;
    bar.startNewSubPath (centre.x, icon.getY());
    // The bar runs from the icon's top edge down to just past its centre, by 6% of the radius.
    bar.lineTo (centre.x, centre.y + 0.06f * radius);

    // Toggled on uses the accent; otherwise a pale colour that is brighter on hover.
    g.setColour (toggled     ? owner.getPaletteColour (accentLightColour)
                 : highlighted ? juce::Colour (0xB8D0DCE4)
                               : juce::Colour (0x8FD0DCE4));
    // The arc and the bar share one thickness, 11% of the icon's width with a minimum of 1.8 px.
    const auto thickness = juce::jmax (1.8f, 0.11f * icon.getWidth());
    Drawing::strokeCurved (g, arc, thickness);
    Drawing::strokeCurved (g, bar, thickness);

    // The outline takes the accent only while the button is toggled on.
    g.setColour (toggled ? owner.getPaletteColour (accentColour).withAlpha ((juce::uint8) 0x7A) : juce::Colour (0x10FFFFFF));
    g.drawRoundedRectangle (box, corner, 1.1f);
}

//==============================================================================
void View::DropdownLookAndFeel::drawPopupMenuItemContent (juce::Graphics& g, const juce::Rectangle<int>&,
                                                          const juce::Rectangle<int>& row, const juce::String& text,
                                                          bool, bool hasSubMenu, juce::Colour textColour)
{
    g.setColour (textColour);
    g.setFont (getPopupMenuFont());
    // Only the text and a submenu arrow are drawn, as the unnamed icon and tick parameters go
    // unused. A submenu row's text loses 16 px at the right to leave room for the arrow.
    g.drawText (text, juce::Rectangle<int> (row.getX(), row.getY(), hasSubMenu ? row.getWidth() - 16 : row.getWidth(), row.getHeight()),
                juce::Justification::centredLeft, true);

    if (hasSubMenu)
    {
        const auto arrowX = (float) (row.getRight() - 8);
        // The arrow's tip sits 8 px from the row's right edge and spans 5 px across, at the row's
        // vertical middle, computed with integer division.
        Drawing::strokeCurved (g, subMenuArrow (arrowX - 3.0f, arrowX + 2.0f, (float) (row.getY() + row.getHeight() / 2)), 1.2f);
    }
}

juce::Font View::DropdownLookAndFeel::getPopupMenuFont()
{
    // The popup font scales with the view. For example, a view 1000 wide gives a height of 10.8.
    return juce::Font (0.0108f * (float) owner.getWidth());
}

void View::DropdownLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                           int& idealWidth, int& idealHeight)
{
    LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);

    // The base class's ideal width is widened by 30% and rounded.
    idealWidth = juce::roundToInt ((double) idealWidth * 1.3);
    // Separators keep separatorHeight, and every other item's height scales with the view: 26 px
    // at width 1000.
    idealHeight = isSeparator ? separatorHeight : juce::roundToInt (0.026f * (float) owner.getWidth());
}
