// What the editor tests set up before anything else.

#include "TestMain.h"
#include "XErrorHandler.h"

namespace
{
    // Before the framework opens the display: Xvfb without a window manager answers some of its
    // requests with errors, which must not end the test program.
    const test::AtProgramStart quietXErrors { installQuietXErrorHandler };
}
