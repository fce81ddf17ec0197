#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "TestSupport.h"

using namespace test;

namespace
{
    using WrapperType = juce::AudioProcessor::WrapperType;

    /** A processor as the given plug-in wrapper creates it. */
    std::unique_ptr<Processor> makeProcessorFor (WrapperType type)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (type);
        auto processor = std::make_unique<Processor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        return processor;
    }

    /** Hears what the wrappers hear: each parameter change the processor reports, as the LV2 and
        VST3 wrappers listen to it, with the thread it came on and whether a block was running. */
    class HostListener final : public juce::AudioProcessorListener
    {
    public:
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            reports[index] = value;
            reportedOffTheCallingThread |= std::this_thread::get_id() != callingThread;
            reportedDuringABlock |= insideBlock;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::map<int, float> reports;
        std::thread::id callingThread = std::this_thread::get_id();
        bool reportedOffTheCallingThread = false, reportedDuringABlock = false, insideBlock = false;
    };

    std::map<int, float> currentValues (Processor& processor, const std::vector<int>& indices)
    {
        std::map<int, float> values;

        for (const auto index : indices)
            values[index] = processor.getParameters()[index]->getValue();

        return values;
    }

    /** A state that differs from a new processor's in three parameters (power stays on) and a band. */
    juce::MemoryBlock makeDistinctBlob()
    {
        Processor source;
        setParameter (source, ParameterIds::defaultMode, 1.0f);
        setParameter (source, ParameterIds::mix, 50.0f);
        setParameter (source, ParameterIds::output, -6.0f);
        source.setBandParametersDirect (1, makeBand (Type::Notch, 3000.0f, 0.0f, 4.0f));
        source.setCurrentPresetInfo ("Distinct", true, false);
        juce::MemoryBlock block;
        source.getStateInformation (block);
        return block;
    }

    constexpr int power = 0, defaultMode = 1, mix = 2, output = 3;

    struct ReportCase
    {
        const char* what;
        std::function<void (Processor&, const juce::MemoryBlock& distinct)> setUp, act;
        std::vector<int> changed;            // the parameters the action changes
        bool everyParameterForAnyHost;       // a factory preset reports all four to every host
        juce::String undoStepAfter;          // the step undo would take afterwards ("" for none)
        bool modifiedAfter;
    };

    void PrintTo (const ReportCase& reportCase, std::ostream* stream) { *stream << reportCase.what; }

    void restore (Processor& processor, const juce::MemoryBlock& blob)
    {
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    void nothing (Processor&, const juce::MemoryBlock&) {}

    const std::vector<ReportCase> reportCases {
        { "instantiation (the wrapper prepares the processor)", nothing,
          [] (Processor& p, const juce::MemoryBlock&) { p.prepareToPlay (48000.0, 512); },
          {}, false, "", false },
        { "a host state restore", nothing, restore,
          { defaultMode, mix, output }, false, "", false },
        { "a host state restore that changes no parameter", restore, restore,
          {}, false, "", false },
        { "a factory preset", restore,
          [] (Processor& p, const juce::MemoryBlock&) { p.applyFactoryPreset ("Air Tamer"); },
          { defaultMode, mix, output }, true, "Factory Preset", false },
        { "a user preset load", nothing,
          [] (Processor& p, const juce::MemoryBlock&) { p.loadUserPreset ("Distinct"); },
          { defaultMode, mix, output }, false, "Load User Preset", false },
        { "an undo step", [] (Processor& p, const juce::MemoryBlock&) { p.loadUserPreset ("Distinct"); },
          [] (Processor& p, const juce::MemoryBlock&) { p.performUndo(); },
          { defaultMode, mix, output }, false, "", false },
        { "a redo step", [] (Processor& p, const juce::MemoryBlock&) { p.loadUserPreset ("Distinct"); p.performUndo(); },
          [] (Processor& p, const juce::MemoryBlock&) { p.performRedo(); },
          { defaultMode, mix, output }, false, "Load User Preset", false },
    };

    class ParameterReports : public ::testing::TestWithParam<ReportCase>
    {
    protected:
        void SetUp() override
        {
            Processor source;
            restore (source, distinct);
            ASSERT_TRUE (source.saveUserPreset ("Distinct"));
        }

        TemporaryHome home;
        const juce::MemoryBlock distinct = makeDistinctBlob();
    };
}

TEST_P (ParameterReports, LV2HostsHearEveryValueOthersOnlyChangedOnes)
{
    // JUCE's LV2 wrapper tells its host a value only when the parameter reports it: after a whole
    // state arrives it must hear all four, unchanged ones included. Other wrappers read the values
    // themselves, and a report there is an edit: they hear only what changed, as before.
    const auto& testCase = GetParam();
    const std::vector<int> all { power, defaultMode, mix, output };

    for (const auto type : { juce::AudioProcessor::wrapperType_LV2, juce::AudioProcessor::wrapperType_VST3,
                             juce::AudioProcessor::wrapperType_Standalone })
    {
        SCOPED_TRACE (juce::AudioProcessor::getWrapperTypeDescription (type));
        auto processor = makeProcessorFor (type);
        testCase.setUp (*processor, distinct);

        HostListener host;
        processor->addListener (&host);
        testCase.act (*processor, distinct);

        const auto everyParameter = type == juce::AudioProcessor::wrapperType_LV2 || testCase.everyParameterForAnyHost;
        EXPECT_EQ (host.reports, currentValues (*processor, everyParameter ? all : testCase.changed));
        EXPECT_FALSE (host.reportedOffTheCallingThread);

        // Nothing is reported while audio runs, and the reports record no step and mark nothing.
        host.reports.clear();
        processor->prepareToPlay (48000.0, 64);
        host.reports.clear();
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;
        host.insideBlock = true;
        processor->processBlock (block, midi);
        host.insideBlock = false;
        EXPECT_FALSE (host.reportedDuringABlock);

        EXPECT_EQ (processor->getUndoDescription(), testCase.undoStepAfter);
        EXPECT_EQ (processor->isCurrentPresetModified(), testCase.modifiedAfter);
        processor->removeListener (&host);
    }
}

INSTANTIATE_TEST_SUITE_P (
    AfterEachWholeState, ParameterReports, ::testing::ValuesIn (reportCases),
    [] (const auto& testInfo)
    {
        return juce::String (testInfo.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ")
                   .toUpperCase().replaceCharacter (' ', '_').toStdString();
    });
