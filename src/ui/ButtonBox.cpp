/*
 * Paints a button's rounded box as a vertical gradient with a one-pixel outline. The constructor
 * records the button's bounds and sorts its state into disabled, lit, powered on or powered off.
 * Both the fill and the outline colours are looked up by that state in the style's colour tables.
 * The fill is then brightened for a press or a hover.
 */
#include "ui/ButtonBox.h"

#include "ui/Drawing.h"

namespace
{
    ButtonBox::State stateOf (const juce::Button& button, bool powerOn) noexcept
    {
        // Disabled wins over everything. Lit needs the toggle and power on, so a toggled button
        // with power off draws as powered off.
        if (! button.isEnabled())
            return ButtonBox::State::disabled;

        if (button.getToggleState() && powerOn)
            return ButtonBox::State::lit;

        return powerOn ? ButtonBox::State::powerOn : ButtonBox::State::powerOff;
    }

    juce::Rectangle<float> boundsOf (const juce::Button& button) noexcept
    {
        // The half-pixel inset puts the one-pixel outline on pixel centres: a 40×20 button gives
        // (0.5, 0.5, 39, 19), and a zero-size button gives a zero-size box.
        return { 0.5f, 0.5f, juce::jmax ((float) button.getWidth() - 1.0f, 0.0f),
                             juce::jmax ((float) button.getHeight() - 1.0f, 0.0f) };
    }
}

juce::Colour ButtonBox::StateColours::operator[] (State which) const noexcept
{
    switch (which)
    {
        case State::disabled: return disabled;
        case State::lit:      return lit;
        case State::powerOn:  return powerOn;
        case State::powerOff: break;
    }

    // `powerOff` and any value outside the enum give the powered-off colour.
    return powerOff;
}

ButtonBox::ButtonBox (const juce::Button& button, bool powerOn, float cornerSize) noexcept
    : state (stateOf (button, powerOn)), bounds (boundsOf (button)), corner (cornerSize)
{
}

void ButtonBox::paint (juce::Graphics& g, const Style& style, bool highlighted, bool down) const
{
    fill (g, style, highlighted, down);
    outline (g, style);
}

void ButtonBox::fill (juce::Graphics& g, const Style& style, bool highlighted, bool down) const
{
    auto base = style.fill[state];

    // A disabled box ignores hover and press; a press wins over a hover.
    if (state != State::disabled)
    {
        if (down)
            base = base.brighter (style.shading.pressed);
        else if (highlighted)
            base = base.brighter (style.shading.hovered);
    }

    // The top of the gradient is brighter and the bottom darker than the state's base colour.
    Drawing::fillVerticalGradient (g, bounds, base.brighter (style.shading.top), base.darker (style.shading.bottom), corner);
}

void ButtonBox::outline (juce::Graphics& g, const Style& style) const
{
    g.setColour (style.outline[state]);
    g.drawRoundedRectangle (bounds, corner, 1.0f);
}
