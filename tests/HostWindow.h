#pragma once

#include <memory>

/** A plain top-level X window standing in for a host's window that an editor is embedded in, on
    an X connection of its own. Needs a display. */
class HostWindow
{
public:
    /** Creates the window and maps it. */
    HostWindow (int width, int height);
    ~HostWindow();

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    /** The window, as the framework takes a native parent window. */
    void* getHandle() const noexcept;

    /** Maps or unmaps the window, as a host shows or hides it, and returns once the server has. */
    void setMapped (bool shouldBeMapped);

private:
    struct Native;
    std::unique_ptr<Native> native;
};
