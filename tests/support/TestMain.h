#pragma once

/** The test programs' main (VornaTestMain) runs GoogleTest with the framework's message manager
    set up around all the tests. */
namespace test
{
    /** A set-up that must come first in a test program, before the test framework and the
        message manager are set up: a static object of this type in one of the program's source
        files has its function called at the start of main. */
    class AtProgramStart
    {
    public:
        explicit AtProgramStart (void (*function)());
    };
}
