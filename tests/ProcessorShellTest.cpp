/*
 * Tests the plugin processor's host-facing shell. The tests cover the fixed answers it gives a
 * host, which bus layouts it accepts, and its four host parameters with their ranges. They also
 * cover its state before any audio has run, how parameter changes and preset info shape the preset
 * display name, and whether the editor can be created and destroyed more than once. Each test
 * builds its own Processor and checks it through public calls only.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace test;

TEST (ProcessorShell, AnswersTheHostsQuestions)
{
    Processor processor;
    EXPECT_EQ (processor.getName(), VORNA_PRODUCT_NAME);
    // A fixed tail of 50 ms, no MIDI in or out, and an editor.
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.05);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    // A single program at index 0 with an empty name.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getLatencySamples(), 0);
}

// The sets are made when a test runs: sets held in the test parameters would outlive the
// framework's leak detector at exit, which a debug build then reports as leaked.
struct LayoutCase
{
    // Pointers to the set makers, such as juce::AudioChannelSet::mono, which the test body calls
    // to build each set.
    juce::AudioChannelSet (*input)();
    juce::AudioChannelSet (*output)();
    // What checkBusesLayoutSupported must return for this input/output pair.
    bool accepted;
};

class ProcessorLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (ProcessorLayouts, AcceptsOnlyMatchingMonoOrStereo)
{
    Processor processor;
    // One input bus and one output bus. Of the cases below, only the equal mono pair and the equal
    // stereo pair are accepted.
    Processor::BusesLayout layout;
    layout.inputBuses.add (GetParam().input());
    layout.outputBuses.add (GetParam().output());
    EXPECT_EQ (processor.checkBusesLayoutSupported (layout), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (
    Layouts, ProcessorLayouts,
    ::testing::Values (LayoutCase { juce::AudioChannelSet::mono, juce::AudioChannelSet::mono, true },
                       LayoutCase { juce::AudioChannelSet::stereo, juce::AudioChannelSet::stereo, true },
                       LayoutCase { juce::AudioChannelSet::mono, juce::AudioChannelSet::stereo, false },
                       LayoutCase { juce::AudioChannelSet::stereo, juce::AudioChannelSet::mono, false },
                       LayoutCase { juce::AudioChannelSet::disabled, juce::AudioChannelSet::stereo, false },
                       LayoutCase { juce::AudioChannelSet::create5point1, juce::AudioChannelSet::create5point1, false },
                       LayoutCase { juce::AudioChannelSet::quadraphonic, juce::AudioChannelSet::stereo, false }));

TEST (ProcessorShell, DeclaresTheFourHostParametersInOrder)
{
    Processor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT rather than EXPECT, because the loop below indexes entries 0 to 3.
    ASSERT_EQ (parameters.size(), 4);

    struct Expected
    {
        const char* id;
        const char* name;
        float normalisedDefault;
        float minimum, maximum;
    };

    // Defaults are normalised to 0..1, while minimum and maximum are in the parameter's own units.
    // Output's 0.5 is the middle of -18..18, which is 0 dB. Mix's 1.0 is 100.
    const Expected expected[] = { { "power", "Power", 1.0f, 0.0f, 1.0f },
                                  { "defaultMode", "Default Mode", 0.0f, 0.0f, 1.0f },
                                  { "mix", "Mix", 1.0f, 0.0f, 100.0f },
                                  { "output", "Output", 0.5f, -18.0f, 18.0f } };

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (expected[i].id);
        // The ranged base class gives access to the ID and the range. A null result ends the test.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), expected[i].id);
        // A length of 100 is long enough that none of these names is shortened.
        EXPECT_EQ (parameter->getName (100), expected[i].name);
        EXPECT_EQ (parameter->getLabel(), juce::String());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected[i].normalisedDefault);
        // A new processor holds every parameter at its default.
        EXPECT_FLOAT_EQ (parameter->getValue(), expected[i].normalisedDefault);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().start, expected[i].minimum);
        EXPECT_FLOAT_EQ (parameter->getNormalisableRange().end, expected[i].maximum);
    }

    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (parameters[1]);
    ASSERT_NE (mode, nullptr);
    // The order of the choices ties normalised 0 to "Static".
    EXPECT_EQ (mode->choices, juce::StringArray ({ "Static", "Dynamic" }));
    // Mix and output move in steps of 0.01 of their own units.
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("mix")->getNormalisableRange().interval, 0.01f);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("output")->getNormalisableRange().interval, 0.01f);
}

TEST (ProcessorShell, StartsWithOneFlatBellInSlotZero)
{
    Processor processor;
    // A default Band. Slot 0 differs from it only by being active.
    const Band defaults;

    for (int slot = 0; slot < Processor::numBandSlots; ++slot)
    {
        SCOPED_TRACE (slot);
        auto expected = defaults;
        expected.active = slot == 0;
        const auto snapshot = processor.getBandSnapshot (slot);
        EXPECT_EQ (snapshot.parameters, expected);
        EXPECT_EQ (snapshot.dynamicGainDb, 0.0f);
        EXPECT_EQ (processor.isBandActive (slot), slot == 0);
    }

    // The sample rate before any prepare call.
    EXPECT_DOUBLE_EQ (processor.getCurrentSampleRate(), 44100.0);

    // Every spectrum point starts at the -84 dB floor. ASSERT stops at the first bad point.
    for (int point = 0; point < OutputAnalyser::numPoints; ++point)
        ASSERT_EQ (processor.getSpectrumDb (point), -84.0f);

    EXPECT_EQ (processor.getCurrentPresetName(), PresettableProcessor::noPresetName);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), PresettableProcessor::noPresetName);
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.isCurrentPresetModified());
}

TEST (ProcessorShell, EveryParameterChangeMarksThePresetModified)
{
    // A fresh processor for each ID, so no change made for an earlier ID leaves the modified flag
    // set.
    for (const auto* id : { "power", "defaultMode", "mix", "output" })
    {
        SCOPED_TRACE (id);
        Processor processor;
        // Arguments are name, user flag and modified flag: this is an unmodified factory preset.
        processor.setCurrentPresetInfo ("Air Tamer", false, false);
        auto* parameter = processor.apvts.getParameter (id);
        // Moves the value across 0.5 so that it really changes, even for power and the two-choice
        // mode. Power goes from 1.0 to 0.25, output from 0.5 to 0.75, and defaultMode from 0 to
        // 0.75.
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.25f : 0.75f);
        EXPECT_TRUE (processor.isCurrentPresetModified());
        // A modified preset shows its name followed by " *".
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Air Tamer *");
    }
}

TEST (ProcessorShell, PresetInfoStoresNamesAsGiven)
{
    Processor processor;

    // An empty name reads back as noPresetName, and the modified flag still adds the mark.
    processor.setCurrentPresetInfo ({}, true, true);
    EXPECT_EQ (processor.getCurrentPresetName(), PresettableProcessor::noPresetName);
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets *");

    // A blank name is kept exactly as given, not trimmed or replaced.
    processor.setCurrentPresetInfo ("  ", false, false);
    EXPECT_EQ (processor.getCurrentPresetName(), "  ");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "  ");
}

TEST (ProcessorShell, EditorCanBeReopenedWithoutTouchingTheState)
{
    Processor processor;
    processor.setCurrentPresetInfo ("Mine", true, true);

    // A second round opens the editor after the first has saved the window size.
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (processor.isSavedWindowSizeSet()); // the first opening saves its size
        // Tells the processor before the editor is deleted, as a host does.
        processor.editorBeingDeleted (editor.get());
    }

    // The preset's modified mark and band 0's active flag survive both openings.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Mine *");
    EXPECT_TRUE (processor.isBandActive (0));
}
