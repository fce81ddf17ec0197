#pragma once

#include <cstdint>
#include <vector>

// Kept free of the framework's headers: its X11 part is in a file of its own (Xlib's names clash).

/** Reads a window back from the X server over a connection of its own.

    While it lives, the window (with everything inside it) is redirected off screen through the
    Composite extension, so that what it reads is the window's own content even where other windows
    lie over it: other test programs open windows on the same display at the same time. Create it
    before the window is mapped; redirecting a mapped window unmaps and maps it again. */
class WindowReadBack
{
public:
    explicit WindowReadBack (unsigned long window);
    ~WindowReadBack();

    WindowReadBack (const WindowReadBack&) = delete;
    WindowReadBack& operator= (const WindowReadBack&) = delete;

    /** False when the display has no Composite extension: other windows over this one then show
        in what is read. */
    bool readsOwnContent() const noexcept { return redirected; }

    /** True once the window and all its ancestors are mapped. */
    bool isViewable() const;

    /** The pixels (0xRRGGBB, row by row) of the window's area, children included; empty when the
        window cannot be read. */
    std::vector<std::uint32_t> grab (int width, int height) const;

private:
    void* display = nullptr;
    unsigned long window = 0;
    bool redirected = false;
};
