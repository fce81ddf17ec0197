#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Closes every open desktop window drawn with this look: popup menus (their sub-menu windows
    too) and alert windows. They vanish at once and their modal callbacks get the result 0, as for
    a menu or dialog the user dismissed; windows drawn with other looks are left alone.

    Meant for a component that owns the look and is going away: call it from its destructor. The
    windows themselves are deleted a moment later, when their callbacks run (or by those
    callbacks), so a look they still use must live until then: for example, a shared look that
    the callback keeps alive. */
void dismissWindowsDrawnWith (const juce::LookAndFeel& look);
