#pragma once

/** Input sent through the X server (the XTEST extension), as a user's mouse and keyboard send it:
    it goes to the window under the pointer or to the window that has the display's input focus,
    not to a chosen component. Kept apart from the framework's headers: Xlib's names clash with it. */
namespace realInput
{
    /** True when the display named by DISPLAY can be opened and offers XTEST. */
    bool isAvailable();

    /** Moves the pointer to a point of the screen and clicks a button there (1 left, 3 right). */
    void clickAt (int screenX, int screenY, unsigned int button = 1);

    /** Moves the pointer to a point of the screen and presses a button there, or releases it. */
    void pressAt (int screenX, int screenY, unsigned int button = 1);
    void release (unsigned int button = 1);

    /** Moves the pointer to a point of the screen. */
    void moveTo (int screenX, int screenY);

    /** Types printable ASCII text key by key, with Shift held where a character needs it. */
    void typeText (const char* text);

    /** Presses and releases one key, named as X names its key symbols ("Return", "Escape"). */
    void pressKey (const char* keySymbolName);
}
