/*
 * Implements WindowReadBack over a second Xlib connection opened by the constructor. When the
 * server offers Composite 0.2 or later, the window is redirected automatically, and XSync makes
 * sure the server has the redirect before the constructor returns, which is before the editor maps
 * the window. isViewable asks for the map state and grab copies the window's area with XGetImage;
 * both answer false or empty when the connection could not be opened.
 */
#include "EditorCheckX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

namespace
{
    Display* asDisplay (void* display) { return static_cast<Display*> (display); }
}

WindowReadBack::WindowReadBack (unsigned long windowToRead)
    : display (XOpenDisplay (nullptr)), window (windowToRead)
{
    auto* x = asDisplay (display);

    if (x == nullptr)
        return;

    int eventBase = 0, errorBase = 0, major = 0, minor = 2;

    if (XCompositeQueryExtension (x, &eventBase, &errorBase) && XCompositeQueryVersion (x, &major, &minor)
        && (major > 0 || minor >= 2))
    {
        XCompositeRedirectWindow (x, (Window) window, CompositeRedirectAutomatic);
        redirected = true;
    }

    XSync (x, False);
}

WindowReadBack::~WindowReadBack()
{
    // Closing the connection ends the redirection.
    if (auto* x = asDisplay (display))
        XCloseDisplay (x);
}

bool WindowReadBack::isViewable() const
{
    auto* x = asDisplay (display);
    XWindowAttributes attributes {};
    return x != nullptr && XGetWindowAttributes (x, (Window) window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

std::vector<std::uint32_t> WindowReadBack::grab (int width, int height) const
{
    std::vector<std::uint32_t> pixels;
    auto* x = asDisplay (display);

    if (x == nullptr || width <= 0 || height <= 0)
        return pixels;

    XSync (x, False);

    if (auto* image = XGetImage (x, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
    {
        pixels.reserve ((size_t) width * (size_t) height);

        for (int y = 0; y < height; ++y)
            for (int column = 0; column < width; ++column)
                pixels.push_back ((std::uint32_t) XGetPixel (image, column, y) & 0xFFFFFFu);

        XDestroyImage (image);
    }

    return pixels;
}
