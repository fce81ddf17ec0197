#include "ui/ModalWindowDismissal.h"

namespace
{
    /** Hides the modal windows that `isClosed` picks and ends their modal state with 0; with
        `releaseLook`, they also let go of their look. */
    template <typename Picker>
    int closeModalWindows (Picker&& isClosed, bool releaseLook)
    {
        // A plug-in's editor may be destroyed on the host's thread with the message manager locked;
        // the windows then leave their modal state on the message thread, soon after.
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

        // Collect them first, because leaving the modal state changes the manager's list.
        auto& modalManager = *juce::ModalComponentManager::getInstance();
        juce::Array<juce::Component::SafePointer<juce::Component>> windows;

        for (int i = 0; i < modalManager.getNumModalComponents(); ++i)
            if (auto* component = modalManager.getModalComponent (i))
                if (isClosed (*component))
                    windows.add (component);

        // Front to back: a menu's sub-menus before the menu that owns them. Hiding them at once
        // keeps them from painting again; the framework deletes each root menu window when its
        // modal state has finished.
        for (auto& window : windows)
        {
            if (window == nullptr)
                continue;

            window->setVisible (false);

            if (releaseLook)
                window->setLookAndFeel (nullptr);

            window->exitModalState (0);
        }

        return windows.size();
    }
}

int dismissPopupMenusDrawnWith (const juce::LookAndFeel& look)
{
    // Every open menu window is a modal component (its sub-menus too, in front of it). The
    // framework names each popup menu window it creates "menu"; its sub-menus share the window's
    // look.
    return closeModalWindows ([&look] (const juce::Component& component)
                              {
                                  return component.getName() == "menu" && &component.getLookAndFeel() == &look;
                              },
                              true);
}

int closeDialogsDrawnWith (const juce::LookAndFeel& look)
{
    return closeModalWindows ([&look] (const juce::Component& component)
                              {
                                  const auto* dialog = dynamic_cast<const juce::AlertWindow*> (&component);
                                  return dialog != nullptr && &dialog->getLookAndFeel() == &look;
                              },
                              false);
}
