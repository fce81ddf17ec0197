// Xlib's names (Font, Time, ...) clash with the framework's: this file includes no framework header.
#include "view/NativeWindowVisibility.h"

#if defined(__linux__) || defined(__FreeBSD__)

#include <cstdint>
#include <cstdlib>

#include <dlfcn.h>
#include <X11/Xlib.h>

/** A display connection of our own. Xlib is loaded at run time, as the framework loads it: linked,
    it would have the module export the linker's own symbols that Xlib exports (_end, _edata). */
struct NativeWindowVisibility::Connection
{
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using GetWindowAttributes = Status (*) (Display*, Window, XWindowAttributes*);

    /** A connection to the display the framework opens ($DISPLAY, else ":0"), or none. */
    static std::unique_ptr<Connection> open()
    {
        auto* library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (library == nullptr)
            return {};

        const auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (library, "XOpenDisplay"));
        const auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (library, "XCloseDisplay"));
        const auto getAttributes = reinterpret_cast<GetWindowAttributes> (dlsym (library, "XGetWindowAttributes"));
        const auto* name = std::getenv ("DISPLAY");
        auto* display = openDisplay != nullptr && closeDisplay != nullptr && getAttributes != nullptr
                            ? openDisplay (name != nullptr && *name != 0 ? name : ":0")
                            : nullptr;

        if (display == nullptr)
        {
            dlclose (library);
            return {};
        }

        return std::make_unique<Connection> (library, display, closeDisplay, getAttributes);
    }

    Connection (void* loadedLibrary, Display* openedDisplay, CloseDisplay close, GetWindowAttributes getAttributes) noexcept
        : library (loadedLibrary), display (openedDisplay), closeDisplay (close), getWindowAttributes (getAttributes)
    {
    }

    Connection (const Connection&) = delete;
    Connection& operator= (const Connection&) = delete;

    ~Connection()
    {
        closeDisplay (display);
        dlclose (library);
    }

    void* const library;
    Display* const display;
    const CloseDisplay closeDisplay;
    const GetWindowAttributes getWindowAttributes;
};

NativeWindowVisibility::NativeWindowVisibility() = default;
NativeWindowVisibility::~NativeWindowVisibility() = default;

bool NativeWindowVisibility::isViewable (void* nativeWindowHandle)
{
    if (nativeWindowHandle == nullptr)
        return true;

    if (connection == nullptr && ! hasTriedToConnect)
    {
        hasTriedToConnect = true;
        connection = Connection::open();
    }

    if (connection == nullptr)
        return true;

    XWindowAttributes attributes {};
    const auto window = (Window) reinterpret_cast<std::uintptr_t> (nativeWindowHandle);

    if (connection->getWindowAttributes (connection->display, window, &attributes) == 0)
        return true;

    return attributes.map_state == IsViewable;
}

#else

struct NativeWindowVisibility::Connection {};

NativeWindowVisibility::NativeWindowVisibility() = default;
NativeWindowVisibility::~NativeWindowVisibility() = default;

bool NativeWindowVisibility::isViewable (void*) { return true; }

#endif
