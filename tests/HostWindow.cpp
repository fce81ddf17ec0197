// Xlib's names (Font, Time, ...) clash with the framework's: this file includes no framework header.
#include "HostWindow.h"

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <X11/Xlib.h>

struct HostWindow::Native
{
    Display* display = nullptr;
    Window window = 0;
};

/** Watches the host window's focus on a connection and a thread of its own, and takes the focus
    back to the window whenever it moves into a window inside it. */
struct HostWindow::FocusKeeper
{
    explicit FocusKeeper (Window windowToKeep) : window (windowToKeep)
    {
        // The keeper opens a display connection of its own, so its thread never shares a Display
        // with the calls HostWindow makes on the main thread; a failed open throws before any
        // thread starts.
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            throw std::runtime_error ("no X display");

        // Focus events are selected on this connection only, so they are delivered here and not to
        // the HostWindow's own connection.
        XSelectInput (display, window, FocusChangeMask);
        // XSync makes the server register the selection before the constructor returns, so a focus
        // change right after construction is reported.
        XSync (display, False);
        thread = std::thread ([this] { run(); });
    }

    ~FocusKeeper()
    {
        // The order matters: the loop sees stopping within one 20 ms poll, and the join must
        // finish before the display closes, since run still uses it until then.
        stopping = true;
        thread.join();
        XCloseDisplay (display);
    }

    void run()
    {
        pollfd connection { ConnectionNumber (display), POLLIN, 0 };

        while (! stopping)
        {
            // With nothing queued, XNextEvent would block with no timeout and the thread could not
            // see stopping; poll waits at most 20 ms for data on the socket, then the loop checks
            // again.
            if (XPending (display) == 0)
            {
                poll (&connection, 1, 20);
                continue;
            }

            XEvent event;
            XNextEvent (display, &event);

            // A FocusOut with detail NotifyInferior means the focus went into a window inside this
            // one; focus leaving for an unrelated window is not taken back.
            if (event.type == FocusOut && event.xfocus.detail == NotifyInferior)
            {
                XSetInputFocus (display, window, RevertToParent, CurrentTime);
                // Nothing else on this connection sends requests, so without the flush the focus
                // request could sit in Xlib's buffer.
                XFlush (display);
            }
        }
    }

    Display* display = nullptr;
    const Window window;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

HostWindow::HostWindow (int width, int height, FocusPolicy policy) : native (std::make_unique<Native>())
{
    native->display = XOpenDisplay (nullptr);

    if (native->display == nullptr)
        throw std::runtime_error ("no X display");

    const auto root = DefaultRootWindow (native->display);
    // Border width and border and background pixels are all 0.
    native->window = XCreateSimpleWindow (native->display, root, 0, 0, (unsigned int) width, (unsigned int) height, 0, 0, 0);
    setMapped (true);

    // The keeper starts only after the window is mapped.
    if (policy == FocusPolicy::takesFocusBack)
        focusKeeper = std::make_unique<FocusKeeper> (native->window);
}

HostWindow::~HostWindow()
{
    // The keeper's thread is stopped first, as it still sends requests naming the window that is
    // destroyed next.
    focusKeeper.reset();
    XDestroyWindow (native->display, native->window);
    XCloseDisplay (native->display);
}

void* HostWindow::getHandle() const noexcept
{
    // An X Window is an integer ID, not a pointer, so it is widened to uintptr_t before becoming
    // void*.
    return reinterpret_cast<void*> (static_cast<std::uintptr_t> (native->window));
}

void HostWindow::setMapped (bool shouldBeMapped)
{
    if (shouldBeMapped)
        XMapWindow (native->display, native->window);
    else
        XUnmapWindow (native->display, native->window);

    // XSync waits until the server has handled the map or unmap, which is how the call returns
    // only once the server has done it.
    XSync (native->display, False);
}

void HostWindow::takeFocus()
{
    XSetInputFocus (native->display, native->window, RevertToParent, CurrentTime);
    XSync (native->display, False);
}

bool HostWindow::canGrabKeyboard()
{
    // The grab is only a probe: success means no other client holds the keyboard, and it is
    // released at once so the test state is unchanged.
    const auto grabbed = XGrabKeyboard (native->display, native->window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;

    if (grabbed)
        XUngrabKeyboard (native->display, CurrentTime);

    XSync (native->display, False);
    return grabbed;
}
