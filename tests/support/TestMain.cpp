/*
 * Supplies the test programs' main. It first calls every function registered by an AtProgramStart
 * object, then starts GoogleTest with a global environment that holds a JUCE GUI initialiser for
 * the whole run. Registration runs during static initialisation, so the list lives in a
 * function-local static, which exists before any registrant uses it.
 */
#include "TestMain.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
    std::vector<void (*)()>& programStartFunctions()
    {
        static std::vector<void (*)()> functions;
        return functions;
    }

    // Components, the processor's parameter tree and the undo history need the message manager.
    class JuceEnvironment : public ::testing::Environment
    {
    public:
        // Created in SetUp and destroyed in TearDown, so the message manager exists around all
        // tests but not while registered start functions run.
        void SetUp() override { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

    private:
        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

test::AtProgramStart::AtProgramStart (void (*function)())
{
    programStartFunctions().push_back (function);
}

int main (int argc, char** argv)
{
    // Called in registration order, before GoogleTest parses its arguments.
    for (auto* function : programStartFunctions())
        function();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment);
    return RUN_ALL_TESTS();
}
