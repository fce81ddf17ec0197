#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Closes every open popup menu window (sub-menus included) that is drawn with the given look, as
    if the user had dismissed it: each menu's callback receives 0, asynchronously. Menus drawn with
    any other look stay open.

    A component that lends its own look to the menus it opens calls this before the look is
    destroyed (in its destructor): the framework keeps such a menu open after its owner has gone,
    and a menu shown without a target component never notices. Returns the number of menu windows
    closed. Call it on the message thread or with the message manager locked (a plug-in's editor
    can be destroyed on the host's thread under the lock): the menus are hidden at once, and leave
    their modal state on the message thread. */
int dismissPopupMenusDrawnWith (const juce::LookAndFeel& look);
