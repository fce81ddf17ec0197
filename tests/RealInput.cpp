// Kept apart from every file that includes the framework: Xlib's names (Font, Time, ...) clash with it.
#include "RealInput.h"

#include <memory>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
    // Deleter for DisplayConnection, so each connection is closed when its pointer leaves scope,
    // including on early returns.
    struct DisplayCloser
    {
        void operator() (Display* display) const { XCloseDisplay (display); }
    };

    using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

    /** A connection of its own: the events it sends reach the framework's connection through the server. */
    DisplayConnection openDisplay() { return DisplayConnection (XOpenDisplay (nullptr)); }

    void sendKey (Display* display, KeyCode code, bool down)
    {
        // CurrentTime asks the server to apply the event without delay.
        XTestFakeKeyEvent (display, code, down ? True : False, CurrentTime);
    }

    void tapKey (Display* display, KeySym symbol)
    {
        // Keycode 0 means no key on the current keyboard map produces the symbol, so the character
        // is skipped.
        const auto code = XKeysymToKeycode (display, symbol);

        if (code == 0)
            return;

        // A symbol on the key's second level (capitals, most punctuation) needs Shift.
        const auto needsShift = XkbKeycodeToKeysym (display, code, 0, 0) != symbol
                             && XkbKeycodeToKeysym (display, code, 0, 1) == symbol;
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);

        if (needsShift)
            sendKey (display, shift, true);

        // A press and a release of the same key make one keystroke.
        sendKey (display, code, true);
        sendKey (display, code, false);

        if (needsShift)
            sendKey (display, shift, false);

        // Waits until the server has handled the events, so they have been sent by the time the
        // caller goes on.
        XSync (display, False);
    }
}

namespace realInput
{
    bool isAvailable()
    {
        const auto display = openDisplay();
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // Opens a connection only to probe it; the connection closes again on return.
        return display != nullptr && XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor);
    }

    void moveTo (int screenX, int screenY)
    {
        if (const auto display = openDisplay())
        {
            // Screen -1 means the screen the pointer is on.
            XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
            XSync (display.get(), False);
        }
    }

    void pressAt (int screenX, int screenY, unsigned int button)
    {
        if (const auto display = openDisplay())
        {
            XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
            // The press follows the motion on the same connection, so it lands at the new point.
            XTestFakeButtonEvent (display.get(), button, True, CurrentTime);
            XSync (display.get(), False);
        }
    }

    void release (unsigned int button)
    {
        if (const auto display = openDisplay())
        {
            XTestFakeButtonEvent (display.get(), button, False, CurrentTime);
            XSync (display.get(), False);
        }
    }

    void clickAt (int screenX, int screenY, unsigned int button)
    {
        // Press and release use separate connections. The release happens wherever the pointer is
        // by then.
        pressAt (screenX, screenY, button);
        release (button);
    }

    void typeText (const char* text)
    {
        // Only bytes 0x20 to 0x7e are typed, so newline, tab and bytes above 0x7f (negative as
        // char) are skipped.
        if (const auto display = openDisplay())
            for (auto* character = text; *character != 0; ++character)
                if (*character >= 0x20 && *character < 0x7f)
                    tapKey (display.get(), (KeySym) *character); // printable ASCII is its own key symbol
    }

    void pressKey (const char* keySymbolName)
    {
        if (const auto display = openDisplay())
            if (const auto symbol = XStringToKeysym (keySymbolName); symbol != NoSymbol)
                tapKey (display.get(), symbol);
    }
}
