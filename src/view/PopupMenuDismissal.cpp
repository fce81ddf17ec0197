#include "view/PopupMenuDismissal.h"

namespace
{
    /** The framework names each popup menu window it creates "menu"; its sub-menus share the
        window's look. */
    bool isPopupMenuWindowDrawnWith (const juce::Component& component, const juce::LookAndFeel& look)
    {
        return component.getName() == "menu" && &component.getLookAndFeel() == &look;
    }
}

int dismissPopupMenusDrawnWith (const juce::LookAndFeel& look)
{
    // A plug-in's editor may be destroyed on the host's thread with the message manager locked;
    // the menus then leave their modal state on the message thread, soon after.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    // Every open menu window is a modal component (its sub-menus too, in front of it); collect them
    // first, because leaving the modal state changes the manager's list.
    auto& modalManager = *juce::ModalComponentManager::getInstance();
    juce::Array<juce::Component::SafePointer<juce::Component>> menus;

    for (int i = 0; i < modalManager.getNumModalComponents(); ++i)
        if (auto* component = modalManager.getModalComponent (i))
            if (isPopupMenuWindowDrawnWith (*component, look))
                menus.add (component);

    // Front to back: sub-menus before the menus that own them. Hiding them at once keeps them from
    // painting again; the framework deletes each root window when its modal state has finished.
    for (auto& menu : menus)
    {
        if (menu == nullptr)
            continue;

        menu->setVisible (false);
        menu->setLookAndFeel (nullptr);
        menu->exitModalState (0);
    }

    return menus.size();
}
