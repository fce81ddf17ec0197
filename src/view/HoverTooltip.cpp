/*
 * Creates a tooltip window the first time the pointer enters any registered component and destroys
 * it on exit, so the window lives only while something is hovered.
 */
#include "view/HoverTooltip.h"

HoverTooltip::HoverTooltip (juce::Component& ownerComponent, int millisecondsBeforeTipAppears)
    : owner (ownerComponent), delay (millisecondsBeforeTipAppears)
{
}

HoverTooltip::~HoverTooltip()
{
    // SafePointer entries become null when a component is deleted first, so the listener is
    // removed only from components that still exist.
    for (auto& component : components)
        if (component != nullptr)
            component->removeMouseListener (this);
}

void HoverTooltip::addComponent (juce::Component& component)
{
    component.addMouseListener (this, false);
    components.emplace_back (&component);
}

void HoverTooltip::mouseEnter (const juce::MouseEvent&)
{
    // Made as the owner's last child, the window lies in front of the others.
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner, delay);
}

void HoverTooltip::mouseExit (const juce::MouseEvent&)
{
    // Destroying the window ends its pointer polling; entering a registered component again makes
    // a new one.
    window.reset();
}
