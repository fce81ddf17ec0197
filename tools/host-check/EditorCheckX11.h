#pragma once

#include <cstdint>
#include <vector>

// Kept free of the framework's headers: its X11 part is in a file of its own (Xlib's names clash).

/** The pixels (0xRRGGBB, row by row) of a window's area as the X server shows it, children
    included; empty when the window cannot be read. */
std::vector<std::uint32_t> grabWindowPixels (unsigned long window, int width, int height);
