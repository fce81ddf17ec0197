#include "frame/WindowDismissal.h"

void dismissWindowsDrawnWith (const juce::LookAndFeel& look)
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = desktop.getNumComponents(); --i >= 0;)
    {
        auto* window = desktop.getComponent (i);

        if (window == nullptr || &window->getLookAndFeel() != &look)
            continue;

        window->setVisible (false);

        // A menu's root window is the modal one; its sub-menu windows go with it.
        if (window->isCurrentlyModal (false))
            window->exitModalState (0);
    }
}
