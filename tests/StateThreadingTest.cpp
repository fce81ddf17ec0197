#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "TestSupport.h"
#include "engine/FactoryPresets.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    using BandTable = FullStateTree::BandTable;

    /** What one whole state looks like from outside: its bands and its four parameter values. */
    struct StateLook
    {
        BandTable bands {};
        std::array<float, 4> parameters {}; // power, defaultMode, mix, output

        bool operator== (const StateLook& other) const { return bands == other.bands && parameters == other.parameters; }
    };

    constexpr auto& parameterIds = ParameterIds::inHostOrder;

    /** The look of a saved full-state tree. */
    StateLook lookOfTree (const juce::ValueTree& tree)
    {
        StateLook look;
        look.bands = FullStateTree::readBandsTree (tree.getChildWithName ("bands"));

        for (size_t i = 0; i < parameterIds.size(); ++i)
            look.parameters[i] = (float) (double) tree.getChildWithProperty ("id", parameterIds[i])["value"];

        return look;
    }

    /** What the audio thread reads: the live band copies and the parameters' audio values. The band
        fields come from the band table; both are written together under the band lock. */
    StateLook liveLook (Processor& processor)
    {
        StateLook look;

        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            look.bands[(size_t) slot] = processor.getBandSnapshot (slot).parameters;

            if (look.bands[(size_t) slot].active != processor.isBandActive (slot))
                look.bands[(size_t) slot].active = ! look.bands[(size_t) slot].active; // shows as a mismatch
        }

        for (size_t i = 0; i < parameterIds.size(); ++i)
            look.parameters[i] = processor.apvts.getRawParameterValue (parameterIds[i])->load();

        return look;
    }

    /** How the state a factory preset installs is saved (one flat Bell, as a new processor's, for a
        name that matches none). */
    StateLook savedLookOfPreset (const juce::String& name)
    {
        Processor reference;
        reference.applyFactoryPreset (name);
        return lookOfTree (reference.createFullState());
    }

    juce::MemoryBlock blobOf (Processor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    /** A state unlike any factory preset: five bells, every parameter away from a preset's value. */
    juce::MemoryBlock makeEditedBlob()
    {
        Processor source;

        for (int slot = 0; slot < 5; ++slot)
            source.setBandParametersDirect (slot, makeBand (Type::Bell, 200.0f * (float) (slot + 1), (float) slot + 1.0f, 2.0f));

        setParameter (source, ParameterIds::power, 0.0f);
        setParameter (source, ParameterIds::defaultMode, 1.0f);
        setParameter (source, ParameterIds::mix, 25.0f);
        setParameter (source, ParameterIds::output, -6.0f);
        source.setCurrentPresetInfo ("Edited", true, false);
        return blobOf (source);
    }
}

TEST (StateThreading, EveryAudioBlockSeesOneWholeState)
{
    // Restores, factory presets and undo steps swap their prepared state in while the audio thread
    // is kept out: whenever it holds the callback lock, the bands and the parameters it reads belong
    // to one and the same state.
    auto processor = makePreparedProcessor (2, 48000.0, 64);
    const auto edited = makeEditedBlob();
    Processor editedReference, presetReference;
    editedReference.setStateInformation (edited.getData(), (int) edited.getSize());
    presetReference.applyFactoryPreset ("Punch Shelf");
    const auto editedLook = liveLook (editedReference);
    const auto presetLook = liveLook (presetReference);
    ASSERT_FALSE (editedLook == presetLook);

    processor->setStateInformation (edited.getData(), (int) edited.getSize());
    std::atomic<bool> done { false };
    int editedBlocks = 0, presetBlocks = 0, mixedBlocks = 0;

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 64);
        juce::MidiBuffer midi;

        while (! done)
        {
            const juce::ScopedLock lock (processor->getCallbackLock());
            const auto look = liveLook (*processor);
            (look == editedLook ? editedBlocks : look == presetLook ? presetBlocks : mixedBlocks)++;
            block.clear();
            processor->processBlock (block, midi);
        }
    });

    for (int i = 0; i < 1000; ++i)
    {
        processor->applyFactoryPreset ("Punch Shelf");
        processor->performUndo();
        processor->performRedo();
        processor->setStateInformation (edited.getData(), (int) edited.getSize());
    }

    done = true;
    audio.join();
    EXPECT_EQ (mixedBlocks, 0) << editedBlocks << " blocks saw the edited state, " << presetBlocks << " the preset";
    EXPECT_GT (editedBlocks + presetBlocks, 0);
}

TEST (StateThreading, SavesTakenWhileStatesAreAppliedAreWholeStates)
{
    // One thread applies factory presets and steps undo and redo, another saves through the host
    // and as a user preset: every saved state must be one that was applied, so its bands and
    // parameters are those of the preset it names.
    TemporaryHome home;

    Processor processor;
    const auto names = processor.getFactoryPresetNames();
    std::map<juce::String, StateLook> expected { { PresettableProcessor::noPresetName, savedLookOfPreset (PresettableProcessor::noPresetName) } };

    for (const auto& name : names)
        expected[name] = savedLookOfPreset (name);

    std::atomic<bool> done { false };

    std::thread editor ([&] {
        for (int i = 0; i < 2000; ++i)
        {
            processor.applyFactoryPreset (names[i % names.size()]);

            if (i % 3 == 0)
                processor.performUndo();

            if (i % 5 == 0)
                processor.performRedo();
        }

        done = true;
    });

    int saves = 0;
    juce::StringArray torn;

    const auto checkSaved = [&] (const juce::ValueTree& tree, const char* how)
    {
        const auto name = tree["uiCurrentPresetName"].toString();
        const auto look = lookOfTree (tree);
        const auto matchesAnyPreset = std::any_of (expected.begin(), expected.end(), [&] (const auto& e) { return e.second == look; });
        const auto whole = name == "Snapshot" ? matchesAnyPreset : expected.count (name) > 0 && look == expected[name];

        if (! whole)
            torn.addIfNotAlreadyThere (juce::String (how) + " named \"" + name + "\"");

        ++saves;
    };

    for (int i = 0; ! done; ++i)
    {
        const auto blob = blobOf (processor);
        checkSaved (StateXml::parseBinaryBlob (blob.getData(), (int) blob.getSize()), "a host save");

        // The saved file holds the state before the save, which may be an earlier "Snapshot".
        if (i % 20 == 0 && processor.saveUserPreset ("Snapshot"))
            checkSaved (StateXml::parseFile (processor.getPresetManager().findPresetFile ("Snapshot")), "a user preset");
    }

    editor.join();
    EXPECT_TRUE (torn.isEmpty()) << torn.size() << " kinds of torn saves among " << saves << ", e.g. "
                                 << torn.joinIntoString ("; ");
}

TEST (StateThreading, TheEditorReadsTheSampleRateWhileTheHostPreparesPlayback)
{
    // The graph reads the sample rate on the message thread while a host may call prepareToPlay
    // from any other thread.
    const auto processor = std::make_unique<Processor>();
    std::atomic<bool> done { false };

    std::thread host ([&] {
        for (int i = 0; i < 200; ++i)
            processor->prepareToPlay (i % 2 == 0 ? 48000.0 : 96000.0, 64);

        done = true;
    });

    int unexpected = 0;

    while (! done)
    {
        const auto rate = processor->getCurrentSampleRate();
        unexpected += (rate == 44100.0 || rate == 48000.0 || rate == 96000.0) ? 0 : 1;
        std::this_thread::yield();
    }

    host.join();
    EXPECT_EQ (unexpected, 0);
    EXPECT_EQ (processor->getCurrentSampleRate(), 96000.0);
}
