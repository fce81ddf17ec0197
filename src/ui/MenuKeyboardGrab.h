#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** Sends the whole keyboard to the editor's window while one of its popup menus is open, as
    native menus take it. The framework's menus take no keyboard of their own: a key reaches a
    menu only through a window of ours, and some hosts keep the input focus in a window of their
    own (or take it back at once), so Escape, Return and the arrows would reach the host instead.

    On X11 the grab is made on the framework's own display connection, so the keys arrive as the
    window's own and the framework hands them to the open menu. Elsewhere, and where the server
    refuses the grab, it does nothing. Let go when destroyed. */
class MenuKeyboardGrab
{
public:
    /** Grabs the keyboard for the window that holds the component, if it has one. */
    explicit MenuKeyboardGrab (const juce::Component& openedFrom);
    ~MenuKeyboardGrab();

    MenuKeyboardGrab (const MenuKeyboardGrab&) = delete;
    MenuKeyboardGrab& operator= (const MenuKeyboardGrab&) = delete;

    /** Lets go of the keyboard now (also done when destroyed). */
    void release();

private:
    void* display = nullptr; // the framework's connection, while the keyboard is grabbed
    void* xlib = nullptr;    // Xlib, held while the keyboard is grabbed
};

/** Shows a menu as `PopupMenu::showMenuAsync` does, with the keyboard grabbed for it from now until
    its callback runs (which gets the chosen item id, or 0). */
void showMenuWithKeyboard (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           const juce::Component& openedFrom, std::function<void (int)> callback);
