// Xlib's names (Font, Time, ...) clash with the framework's: this file includes no framework header.
#include "HostWindow.h"

#include <cstdint>
#include <stdexcept>

#include <X11/Xlib.h>

struct HostWindow::Native
{
    Display* display = nullptr;
    Window window = 0;
};

HostWindow::HostWindow (int width, int height) : native (std::make_unique<Native>())
{
    native->display = XOpenDisplay (nullptr);

    if (native->display == nullptr)
        throw std::runtime_error ("no X display");

    const auto root = DefaultRootWindow (native->display);
    native->window = XCreateSimpleWindow (native->display, root, 0, 0, (unsigned int) width, (unsigned int) height, 0, 0, 0);
    setMapped (true);
}

HostWindow::~HostWindow()
{
    XDestroyWindow (native->display, native->window);
    XCloseDisplay (native->display);
}

void* HostWindow::getHandle() const noexcept
{
    return reinterpret_cast<void*> (static_cast<std::uintptr_t> (native->window));
}

void HostWindow::setMapped (bool shouldBeMapped)
{
    if (shouldBeMapped)
        XMapWindow (native->display, native->window);
    else
        XUnmapWindow (native->display, native->window);

    XSync (native->display, False);
}
