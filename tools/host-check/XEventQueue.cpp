// The framework's X11 declarations come with its module header only when asked for before the first
// include; Xlib's names stay out of the other files.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "XEventQueue.h"

int dispatchXEventsWaitingInXlib()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return 0;

    auto* x11 = juce::X11Symbols::getInstance();
    const auto waiting = [&]
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        return x11->xEventsQueued (display, QueuedAlready);
    }();

    // The handler the event loop calls when the socket is readable: it goes on while Xlib has
    // events, queued or on the socket.
    if (waiting > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x11->xConnectionNumber (display));

    return waiting;
}
