// Kept apart from every file that includes the framework: Xlib's names (Font, Time, ...) clash with it.
#include "XErrorHandler.h"

#include <X11/Xlib.h>

namespace
{
    // Without a window manager, Xvfb answers some of the framework's requests with errors (BadAtom,
    // for one); Xlib's default handler would end the test process on the first of them.
    int ignoreXError (Display*, XErrorEvent*) { return 0; }
}

void installQuietXErrorHandler()
{
    XSetErrorHandler (ignoreXError);
}
