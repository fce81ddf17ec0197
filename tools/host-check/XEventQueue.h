#pragma once

/** Hands the X events that wait in Xlib's queue to the framework's X event handler; returns how
    many waited.

    JUCE 7's message loop on Linux dispatches X events only when the X connection's socket has data
    to read. A round trip to the X server (XSync, reading a window's attributes or a property) moves
    the events that have arrived by then from the socket into Xlib's queue, where nothing reads them
    until some other event reaches the socket. JUCE's X embedding, which its LV2 hosting puts the
    plug-in's window in, makes such round trips while the window is being shown and sized: the
    ConfigureNotify that would size the embedding's inner window can stay in the queue, the inner
    window stays 1 x 1 and the plug-in's window, inside it, shows one pixel. In a desktop session the
    next mouse move or focus change would release it; on a display where nothing else happens, it
    waits for good. */
int dispatchXEventsWaitingInXlib();
