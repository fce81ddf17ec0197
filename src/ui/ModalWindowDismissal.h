#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Closing the modal windows (popup menus, dialogs) drawn with one of our looks. A component that
// lends its own look to the windows it opens calls these before the look is destroyed (in its
// destructor): the framework keeps such a window open after its owner has gone, and a menu shown
// without a target component never notices. Call them on the message thread or with the message
// manager locked (a plug-in's editor can be destroyed on the host's thread under the lock): the
// windows are hidden at once, and leave their modal state on the message thread. Windows drawn
// with any other look stay open. Each returns the number of windows it closed.

/** Closes every open popup menu window (sub-menus included) drawn with the look, as if the user
    had dismissed it: each menu's callback receives 0, asynchronously. The windows let go of the
    look at once. */
int dismissPopupMenusDrawnWith (const juce::LookAndFeel& look);

/** Closes every open dialog (alert window) drawn with the look: each answers 0, as for "Cancel",
    asynchronously. The dialogs keep the look: whoever owns it keeps it alive until their
    callbacks have run. */
int closeDialogsDrawnWith (const juce::LookAndFeel& look);
