// The framework's X11 classes (its display connection, its lock) are public only to code that asks
// for the X headers before including the module.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/MenuKeyboardGrab.h"

#include <memory>
#include <utility>

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>

namespace
{
    using GrabKeyboard = int (*) (Display*, Window, Bool, int, int, Time);
    using UngrabKeyboard = int (*) (Display*, Time);

    /** A call of the Xlib the framework has loaded (linking Xlib would have the module export the
        linker's own symbols that Xlib exports). */
    template <typename Function>
    Function xlibCall (void* xlib, const char* name)
    {
        return reinterpret_cast<Function> (dlsym (xlib, name));
    }
}

MenuKeyboardGrab::MenuKeyboardGrab (const juce::Component& openedFrom)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* peer = openedFrom.getPeer();

    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || peer == nullptr)
        return;

    xlib = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    const auto grab = xlib != nullptr ? xlibCall<GrabKeyboard> (xlib, "XGrabKeyboard") : nullptr;

    if (grab != nullptr)
    {
        auto* connection = windowSystem->getDisplay();
        const auto window = (Window) reinterpret_cast<juce::pointer_sized_uint> (peer->getNativeHandle());
        const juce::XWindowSystemUtilities::ScopedXLock lock;

        // Keys meant for a window of ours still go there; all others come to the editor's window.
        if (grab (connection, window, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
        {
            display = connection;
            return;
        }
    }

    if (xlib != nullptr)
        dlclose (std::exchange (xlib, nullptr));
}

void MenuKeyboardGrab::release()
{
    if (display == nullptr)
        return;

    auto* connection = static_cast<Display*> (std::exchange (display, nullptr));
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    const auto ungrab = xlibCall<UngrabKeyboard> (xlib, "XUngrabKeyboard");

    // A connection that has closed since (the framework shutting down) took its grab with it.
    if (windowSystem != nullptr && windowSystem->getDisplay() == connection && ungrab != nullptr)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        ungrab (connection, CurrentTime);
        juce::X11Symbols::getInstance()->xFlush (connection);
    }

    dlclose (std::exchange (xlib, nullptr));
}

#else

MenuKeyboardGrab::MenuKeyboardGrab (const juce::Component&) {}
void MenuKeyboardGrab::release() {}

#endif

MenuKeyboardGrab::~MenuKeyboardGrab()
{
    release();
}

void showMenuWithKeyboard (juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           const juce::Component& openedFrom, std::function<void (int)> callback)
{
    // The grab lives in the callback, which the framework destroys once the menu has closed,
    // whether or not it was called.
    auto grab = std::make_shared<MenuKeyboardGrab> (openedFrom);

    menu.showMenuAsync (options, [grab, callback = std::move (callback)] (int itemId)
    {
        grab->release();

        if (callback != nullptr)
            callback (itemId);
    });
}
