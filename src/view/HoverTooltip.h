#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows the tooltips of a few components of an owner in a tooltip window in front of the owner's
    other children. The window exists only while the pointer is over one of those components: a
    tooltip window has itself and the desktop ask the window server where the pointer is several
    times a second for as long as it lives, which would keep a host's GUI thread busy all the time
    for a tip that shows only on hover. */
class HoverTooltip : private juce::MouseListener
{
public:
    HoverTooltip (juce::Component& owner, int millisecondsBeforeTipAppears);
    ~HoverTooltip() override;

    /** Shows the component's tooltip when the pointer rests on it. */
    void addComponent (juce::Component&);

    /** The tooltip window: there while the pointer is over one of the components, else none. */
    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Component& owner;
    const int delay;
    std::vector<juce::Component::SafePointer<juce::Component>> components;
    std::unique_ptr<juce::TooltipWindow> window;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltip)
};
