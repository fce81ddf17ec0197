#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The box of the view's push and toggle buttons: a rounded rectangle filled with a vertical
    gradient from a colour for the button's state, brightened while the button is pressed or
    under the pointer, then outlined one pixel wide in a colour for its state. The box is the
    button's bounds less half a pixel on each side, so that the outline sits on whole pixels. */
class ButtonBox
{
public:
    /** What the button shows: disabled; lit (toggled on while the power is on); or neither, with
        the power on or off. */
    enum class State
    {
        disabled,
        lit,
        powerOn,
        powerOff
    };

    /** A colour for each state. */
    struct StateColours
    {
        juce::Colour disabled, lit, powerOn, powerOff;

        juce::Colour operator[] (State) const noexcept;
    };

    /** How the fill varies: its colour brightens by `pressed` while the button is down or else by
        `hovered` while the pointer is over it (never while disabled); its gradient runs from that
        colour brightened by `top` down to it darkened by `bottom`. */
    struct Shading
    {
        float pressed, hovered, top, bottom;
    };

    /** One look's colours and shading. */
    struct Style
    {
        StateColours fill;
        Shading shading;
        StateColours outline;
    };

    ButtonBox (const juce::Button&, bool powerOn, float corner) noexcept;

    /** The fill, then the outline. */
    void paint (juce::Graphics&, const Style&, bool highlighted, bool down) const;

    void fill (juce::Graphics&, const Style&, bool highlighted, bool down) const;
    void outline (juce::Graphics&, const Style&) const;

    const State state;
    const juce::Rectangle<float> bounds;
    const float corner;
};
