#pragma once

#include <memory>

/** Tells whether a native window can be seen: on X11, whether it is mapped with all its ancestors.
    A window that a host hides or unmaps, or that a window manager minimises, is not.

    The framework's own test (ComponentPeer::isMinimised) reads only a window manager's iconic
    state, so an editor inside a host's window that the host hides or unmaps looks shown to it.
    The question goes to the X server over a connection of this object's own, opened on first use:
    a round trip on the framework's connection would read waiting events into Xlib's queue, where
    its message loop, which waits for the connection's socket to become readable, would leave them
    until the next event arrives. */
class NativeWindowVisibility
{
public:
    NativeWindowVisibility();
    ~NativeWindowVisibility();

    /** False when the window server says the window is not viewable; true when it is, and when
        there is no window server to ask. */
    bool isViewable (void* nativeWindowHandle);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    bool hasTriedToConnect = false;
};
