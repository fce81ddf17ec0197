#pragma once

/** Keeps Xlib from ending the process on the X errors a display without a window manager gives. */
void installQuietXErrorHandler();
