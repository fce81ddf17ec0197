#include "EditorCheckX11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

std::vector<std::uint32_t> grabWindowPixels (unsigned long window, int width, int height)
{
    std::vector<std::uint32_t> pixels;

    if (width <= 0 || height <= 0)
        return pixels;

    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return pixels;

    XSync (display, False);

    if (auto* image = XGetImage (display, (Window) window, 0, 0, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap))
    {
        pixels.reserve ((size_t) width * (size_t) height);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xFFFFFFu);

        XDestroyImage (image);
    }

    XCloseDisplay (display);
    return pixels;
}
