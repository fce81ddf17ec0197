/*
 * Tests the factory presets and the user preset files of a Processor: factory presets install
 * bands and parameters as one undo step, and user presets are saved, loaded, listed, renamed and
 * deleted as XML files in a folder under a temporary home. The Presets fixture gives each test a
 * fresh TemporaryHome and Processor, with helpers that write preset files, restore host blobs and
 * list folder contents. FileSizeLimit lowers the file-size limit and installs a SIGXFSZ handler,
 * so a write fails partway. This is used to fake a full disk, to run a listing in the middle of a
 * save, and, in a forked child that stops itself, to leave behind the file of a save that died.
 * The PresetStore fixture and StoreChanges hook into a PresetManager's allowChange callback to
 * record, or refuse, each save, rename and delete made by the replacing save and rename
 * operations.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "engine/FactoryPresets.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    // Members are built in declaration order, so home exists before processor is constructed and
    // outlives it on teardown.
    class Presets : public ::testing::Test
    {
    protected:
        TemporaryHome home;
        Processor processor;

        juce::File presetFolder() const
        {
            return home.presetFolder();
        }

        // Creates the folder first and writes the text verbatim, so tests can plant files a save
        // would never produce; a failed write only records a test failure, and the file is still
        // returned.
        juce::File writePresetFile (const juce::String& fileName, const juce::String& text)
        {
            presetFolder().createDirectory();
            const auto file = presetFolder().getChildFile (fileName);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        /** A preset file holding one band in slot 0 with the given gain. */
        juce::File writeBandPreset (const juce::String& fileName, float gain)
        {
            // A separate Processor, so the fixture's processor is untouched; the file receives
            // exactly the XML that createFullState produces for one Bell band in slot 0.
            Processor source;
            source.setBandParametersDirect (0, makeBand (Type::Bell, 1000.0f, gain, 1.0f));
            return writePresetFile (fileName, source.createFullState().toXmlString());
        }

        // Read after a load to tell which of several files was applied, since each planted file
        // carries a different gain.
        float gainOfSlotZero() { return processor.getBandSnapshot (0).parameters.gain; }
    };

    /** Lowers the file-size limit so that any write past the first 64 bytes of a file fails and
        raises SIGXFSZ, which the given handler then receives; both are put back afterwards. */
    class FileSizeLimit
    {
    public:
        // The handler is installed before the limit is lowered, so the very first oversized write
        // already reaches it rather than the default action, which ends the process; the zeroed
        // struct leaves sa_flags empty.
        explicit FileSizeLimit (void (*handler) (int))
        {
            struct sigaction action {};
            action.sa_handler = handler;
            sigemptyset (&action.sa_mask);
            sigaction (SIGXFSZ, &action, &previousAction);
            getrlimit (RLIMIT_FSIZE, &previousLimit);
            auto tiny = previousLimit;
            // Only the soft limit drops; the hard limit is kept, so the destructor can raise the
            // soft limit back without privileges.
            tiny.rlim_cur = 64;
            setrlimit (RLIMIT_FSIZE, &tiny);
        }

        // Reverses the constructor's order: the limit is lifted first, so no later write can raise
        // SIGXFSZ once the old handler, possibly the terminating default, is back.
        ~FileSizeLimit()
        {
            setrlimit (RLIMIT_FSIZE, &previousLimit);
            sigaction (SIGXFSZ, &previousAction, nullptr);
        }

    private:
        struct sigaction previousAction {};
        rlimit previousLimit {};
    };

    /** Restores XML text as the host would, wrapped in the framework's binary header. */
    void restoreHostState (Processor& processor, const juce::String& xml)
    {
        // Builds the blob as a four-byte marker, a 32-bit little-endian length and the text with
        // its terminating null. For example, "<A/>" gives 4 + 4 + 5 = 13 bytes.
        const auto text = xml.toStdString();
        juce::MemoryBlock blob ("VC2!", 4);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
        blob.append (&length, 4);
        // The +1 copies the null terminator that c_str guarantees; the length field counts only
        // the characters.
        blob.append (text.c_str(), text.size() + 1);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    /** Every file in a folder, hidden ones too, by name. */
    juce::StringArray fileNamesIn (const juce::File& folder)
    {
        juce::StringArray names;

        // findFiles without ignoreHiddenFiles, non-recursive, so directories and nested files are
        // left out.
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            names.add (file.getFileName());

        // Case-sensitive sort, so joined listings compare the same way on every run.
        names.sort (false);
        return names;
    }

    /** What a listing gave while a save was stopped inside its write. */
    struct ListingDuringWrite
    {
        // The processor whose preset listing is taken and the folder whose raw contents are taken,
        // both filled from inside the signal handler.
        const Processor* processor = nullptr;
        juce::File folder;
        juce::StringArray listed, filesPresent;
    };

    // Global because a signal handler receives only the signal number; it must point at a live
    // record whenever a FileSizeLimit with listDuringWrite is active, and is cleared afterwards.
    ListingDuringWrite* listingDuringWrite = nullptr;

    void listDuringWrite (int)
    {
        // Raised synchronously by the save's own write call, outside any allocation.
        listingDuringWrite->listed = listingDuringWrite->processor->getUserPresetNames();
        listingDuringWrite->filesPresent = fileNamesIn (listingDuringWrite->folder);
    }

    // Every one of the numBandSlots slots is checked: slots below preset.numBands must hold the
    // preset's rows and all later ones a default Band. For example, a three-band preset also
    // requires slot 3 onward to be empty, which catches bands left over from before.
    void expectBandsOf (Processor& processor, const FactoryPreset& preset)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            const auto expected = slot < preset.numBands ? preset.bands[(size_t) slot] : Band {};
            EXPECT_EQ (processor.getBandSnapshot (slot).parameters, expected) << preset.name << ", slot " << slot;
        }
    }
}

//==============================================================================
TEST (FactoryPresets, TwelveInMenuOrder)
{
    Processor processor;
    EXPECT_EQ (processor.getFactoryPresetNames(),
               juce::StringArray ({ "Blank Canvas", "Weight + Air", "Surgical Control", "Vocal Tuck", "Punch Shelf",
                                    "De-Harsh Dynamic", "Master Polish", "Low-End Control", "Presence Lift", "Air Tamer",
                                    "Acoustic Gloss", "Kick Tightener" }));

    // Each factory band must pass through limitedForRestore unchanged, that is, already lie within
    // the limits applied to restored bands.
    for (const auto& preset : getFactoryPresets())
        for (int i = 0; i < preset.numBands; ++i)
            EXPECT_EQ (limitedForRestore (preset.bands[(size_t) i]), preset.bands[(size_t) i]) << preset.name << " lies within the limits";
}

TEST (FactoryPresets, EachInstallsItsRowsParametersAndName)
{
    for (const auto& preset : getFactoryPresets())
    {
        SCOPED_TRACE (preset.name);
        Processor processor;
        // Fills ten slots and moves every global parameter and the window size off its preset
        // value, so each expectation below proves the preset overwrote it, or, for the window
        // size, deliberately left it.
        for (int slot = 0; slot < 10; ++slot)
            processor.setBandParametersDirect (slot, makeBand (Type::Notch, 77.0f, 0.0f, 9.0f));
        setParameter (processor, ParameterIds::power, 0.0f);
        setParameter (processor, ParameterIds::mix, 10.0f);
        setParameter (processor, ParameterIds::output, 7.0f);
        setParameter (processor, ParameterIds::defaultMode, 1.0f);
        processor.setSavedWindowSize (800.0f, 500.0f);

        processor.applyFactoryPreset (preset.name);

        expectBandsOf (processor, preset);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::power)->load(), 1.0f);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::mix)->load(), 100.0f);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::output)->load(), 0.0f);
        EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::defaultMode)->load(), 0.0f);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), preset.name);
        EXPECT_FALSE (processor.isCurrentPresetUser());
        EXPECT_TRUE (processor.isSavedWindowSizeSet()) << "a factory preset leaves the saved size alone";
        EXPECT_EQ (processor.getUndoDescription(), "Factory Preset");
    }
}

TEST (FactoryPresets, UnknownOrInexactNamesGiveOneFlatBell)
{
    // Inputs differ from real names only by case or an outer space, or match nothing. All of them
    // install the first factory preset's bands, while the current name keeps the exact text given.
    for (const juce::String name : { "blank canvas", " Air Tamer", "Air Tamer ", "Nothing Like It" })
    {
        Processor processor;
        processor.addBandDirect (makeBand (Type::HighPass, 100.0f, 0.0f, 1.0f), true);
        processor.applyFactoryPreset (name);
        expectBandsOf (processor, getFactoryPresets()[0]);
        EXPECT_EQ (processor.getCurrentPresetName(), name);
    }
}

TEST (FactoryPresets, OneUndoStepThatRestoresTheMarkedPreset)
{
    Processor processor;
    // Starts from a user preset that the next line marks modified, so the undo below must restore
    // the mark as well as the parameters.
    processor.setCurrentPresetInfo ("Mine", true, false);
    setParameter (processor, ParameterIds::output, -2.0f); // marks "Mine" modified
    const auto before = processor.createFullState();

    // Applying the same preset twice: a single undo must reach the earlier state, which shows the
    // repeat recorded no step of its own.
    processor.applyFactoryPreset ("Acoustic Gloss");
    processor.applyFactoryPreset ("Acoustic Gloss");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Acoustic Gloss");

    processor.performUndo();
    EXPECT_FALSE (processor.canUndo()) << "the second application changed nothing and recorded nothing";
    EXPECT_TRUE (processor.createFullState().isEquivalentTo (before));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Mine *");

    processor.performRedo();
    // Index 10 is "Acoustic Gloss" in the menu order checked by the first test (0 is "Blank
    // Canvas").
    expectBandsOf (processor, getFactoryPresets()[10]);

    auto band = processor.getBandSnapshot (1).parameters;
    band.gain = -3.0f;
    processor.setBandParameters (1, band);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Acoustic Gloss *") << "the first edit marks it";
}

TEST (FactoryPresets, ReportsTheParametersToTheHost)
{
    struct HostListener : juce::AudioProcessorListener
    {
        // Keeps only the last value per index, so repeated reports of one parameter count once.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes[index] = value; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, float> changes;
    } host;

    Processor processor;
    processor.addListener (&host);
    processor.applyFactoryPreset ("Vocal Tuck");
    processor.removeListener (&host);

    // Four parameter indices are reported, each with the value it holds after the preset, and the
    // preset still counts as unmodified once the host has been told.
    EXPECT_EQ (host.changes, (std::map<int, float> { { 0, 1.0f }, { 1, 0.0f }, { 2, 1.0f }, { 3, 0.5f } }));
    EXPECT_FALSE (processor.isCurrentPresetModified());
}

//==============================================================================
TEST_F (Presets, FolderLiesUnderTheUsersApplicationData)
{
    EXPECT_EQ (processor.getPresetManager().getPresetDirectory(), presetFolder());
    EXPECT_EQ (processor.getPresetManager().getBaseDirectory(), presetFolder().getParentDirectory());
    // With no folder on disk, the listing is empty rather than failing.
    EXPECT_TRUE (processor.getUserPresetNames().isEmpty()) << "no folder yet";
}

TEST_F (Presets, FileNamesKeepOnlySafeCharacters)
{
    // Pairs of typed name and resulting file name. "  My  Bass  " loses its outer spaces but keeps
    // the inner double space. "Bass !" drops the '!' but keeps the space before it. Separators,
    // colons, dots and '~' are removed, and a name left empty, such as "..", becomes "Preset".
    const std::pair<const char*, const char*> cases[] = {
        { "!!!", "Preset.xml" },
        { "   ", "Preset.xml" },
        { "  My  Bass  ", "My  Bass.xml" },
        { "Bass !", "Bass .xml" },
        { "Bass ?", "Bass .xml" },
        { "../../etc/passwd", "etcpasswd.xml" },
        { "C:\\Users\\x", "CUsersx.xml" },
        { "~root", "root.xml" },
        { "..", "Preset.xml" },
        { "Under_score-dash 09", "Under_score-dash 09.xml" },
    };

    for (const auto& [name, fileName] : cases)
    {
        const auto file = processor.getPresetManager().getPresetFile (juce::String::fromUTF8 (name));
        EXPECT_EQ (file.getFileName(), fileName) << name;
        EXPECT_EQ (file.getParentDirectory(), presetFolder()) << name;
    }

    // Characters outside ASCII are dropped rather than replaced, and the spaces around them stay.
    EXPECT_EQ (processor.getPresetManager().getPresetFile (juce::String::fromUTF8 ("Caf\xc3\xa9 Cr\xc3\xa8me")).getFileName(), "Caf Crme.xml");
}

TEST_F (Presets, SaveWritesTheStateBeforeTheSaveAndNamesThePresetAsTyped)
{
    processor.applyFactoryPreset ("Air Tamer");
    processor.setSavedWindowSize (1000.0f, 625.0f);
    // The typed name is shown as the current preset, while the file and the listing use the
    // filtered name "Bright Vox".
    ASSERT_TRUE (processor.saveUserPreset ("Bright Vox!"));

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bright Vox!");
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Bright Vox" }));
    // Only the factory preset's own step may still be on top, so the save added no undo step.
    EXPECT_FALSE (processor.canUndo() && processor.getUndoDescription() != "Factory Preset") << "saving records no step";

    const auto file = presetFolder().getChildFile ("Bright Vox.xml");
    const auto text = file.loadFileAsString();
    // The file starts with the XML declaration and a blank line, then the PARAMETERS root, and
    // every line ends in CR LF.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS "));
    EXPECT_TRUE (text.contains ("\r\n            ")) << "long attribute lists are wrapped";
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    const auto tree = juce::ValueTree::fromXml (text);
    // The stored tree still names the factory preset, so the state is captured before the save
    // updates the current preset info.
    EXPECT_EQ (tree["uiCurrentPresetName"].toString(), "Air Tamer") << "the state as it was before the save";
    EXPECT_FALSE ((bool) tree["uiCurrentPresetIsUser"]);
}

TEST_F (Presets, LoadAppliesTheFileAsOneUndoStep)
{
    // The source differs from a fresh processor in a dynamic band in slot 2, in mix, in its preset
    // name and in the window size, so each of them can be traced through the load.
    Processor source;
    source.setBandParametersDirect (2, makeBand (Type::LowShelf, 150.0f, 4.5f, 0.7f, Mode::Dynamic));
    setParameter (source, ParameterIds::mix, 60.0f);
    source.setCurrentPresetInfo ("Other Name", false, true);
    source.setSavedWindowSize (1300.0f, 812.5f);
    writePresetFile ("Drums.xml", source.createFullState().toXmlString());

    processor.setCurrentPresetInfo ("Start", false, false);
    ASSERT_TRUE (processor.loadUserPreset ("Drums"));

    EXPECT_EQ (processor.getBandSnapshot (2).parameters, source.getBandSnapshot (2).parameters);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::mix)->load(), 60.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums") << "the name as passed, not the file's";
    EXPECT_TRUE (processor.isCurrentPresetUser());
    EXPECT_TRUE (processor.isSavedWindowSizeSet());
    EXPECT_EQ (processor.getSavedWindowWidth(), 1300.0f);
    EXPECT_EQ (processor.getUndoDescription(), "Load User Preset");

    // The one undo step covers the bands, the preset name and the saved window size together.
    processor.performUndo();
    EXPECT_FALSE (processor.isBandActive (2));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Start");
    EXPECT_FALSE (processor.isSavedWindowSizeSet());
}

TEST_F (Presets, LoadWithoutBandsKeepsTheBandsAndClearsTheSavedSize)
{
    // A file with one PARAM and no bands child: the existing bands stay, mix is applied, and the
    // saved size is cleared because the file holds none.
    writePresetFile ("Mix Only.xml", "<PARAMETERS><PARAM id=\"mix\" value=\"25\"/></PARAMETERS>");
    processor.setBandParametersDirect (0, makeBand (Type::Bell, 500.0f, 6.0f, 2.0f));
    processor.setSavedWindowSize (900.0f, 562.5f);

    ASSERT_TRUE (processor.loadUserPreset ("Mix Only"));
    EXPECT_EQ (gainOfSlotZero(), 6.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::mix)->load(), 25.0f);
    EXPECT_FALSE (processor.isSavedWindowSizeSet());
}

TEST_F (Presets, LoadRefusesWhatIsNotAPresetAndChangesNothing)
{
    // Six refusals: text that is not XML, an empty file, a foreign root type, an unclosed
    // document, a directory with a preset name, and a missing file.
    writePresetFile ("Text.xml", "this is not xml");
    writePresetFile ("Empty.xml", "");
    writePresetFile ("Foreign.xml", "<SOMETHING_ELSE><PARAM id=\"mix\" value=\"3\"/><junk/></SOMETHING_ELSE>");
    writePresetFile ("Broken.xml", "<PARAMETERS><bands>");
    presetFolder().getChildFile ("Folder.xml").createDirectory();
    // Uses the recording setter, so an "Edit Band" step is on top; it must still be on top after
    // every refused load, which shows that none of them recorded a step.
    processor.setBandParameters (0, makeBand (Type::Bell, 500.0f, 6.0f, 2.0f));
    processor.setCurrentPresetInfo ("Start", true, true);
    const auto before = processor.createFullState();

    for (const auto* name : { "Text", "Empty", "Foreign", "Broken", "Folder", "Missing" })
    {
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_TRUE (processor.createFullState().isEquivalentTo (before)) << name;
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band") << name;
    }

    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Start *");
}

TEST_F (Presets, OtherChildrenWithAParametersIdNeverReachTheParameters)
{
    // Before each case: mix 40 and output -6 (not their defaults), power and defaultMode at theirs.
    struct Case { const char* xml; float power, mix, output; };
    // Each case gives the PARAMETERS children and the expected power, mix and output afterwards.
    // Only direct PARAM children count: <a>, <b>, <c>, <x> and a PARAM nested in <x> are ignored.
    // For mix, 20 then 60 gives 60, but 20 then "inf" leaves mix at 40 rather than 20, and a NaN
    // or overflowing value leaves its parameter where it was.
    const Case cases[] = {
        { R"(<PARAM id="power"/><a id="power" value="nan"/>)", 1.0f, 40.0f, -6.0f },
        { R"(<PARAM id="mix" value="30"/><a id="mix" value="1e6666666666"/>)", 1.0f, 30.0f, -6.0f },
        { R"(<a id="mix" value="nan"/><b id="output" value="-1e6666666666"/>)", 1.0f, 40.0f, -6.0f },
        { R"(<PARAM id="mix" value="nan"/><PARAM id="output" value="1e6666666666"/>)", 1.0f, 40.0f, -6.0f },
        { R"(<PARAM id="mix" value="20"/><PARAM id="mix" value="60"/><x id="mix"/>)", 1.0f, 60.0f, -6.0f },
        { R"(<PARAM id="mix" value="20"/><PARAM id="mix" value="inf"/>)", 1.0f, 40.0f, -6.0f },
        { R"(<b id="output" value="-3"/><PARAM id="output" value="-2"/><c id="output" value="nan"/>)", 1.0f, 40.0f, -2.0f },
        { R"(<x><PARAM id="mix" value="nan"/></x><PARAM id="power" value="0"/>)", 0.0f, 40.0f, -6.0f },
    };

    const auto& ids = ParameterIds::inHostOrder;

    // Exactly one child per parameter id: a "PARAM" with a finite number or no value.
    const auto expectOneParamEach = [&] (const juce::ValueTree& tree, const juce::String& where)
    {
        // ASSERT inside the lambda only returns from the lambda, so the remaining checks of the
        // case still run.
        ASSERT_TRUE (tree.isValid()) << where;

        for (const auto* id : ids)
        {
            int count = 0;

            for (const auto& child : tree)
            {
                if (child["id"].toString() != id)
                    continue;

                ++count;
                EXPECT_TRUE (child.hasType ("PARAM")) << where << ": " << id;
                EXPECT_TRUE (! child.hasProperty ("value") || std::isfinite (FullStateTree::toDouble (child["value"])))
                    << where << ": " << id << " " << child["value"].toString();
            }

            // Exactly one child per id, so duplicate or foreign children from the input never
            // survive into the state.
            EXPECT_EQ (count, 1) << where << ": " << id;
        }
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::String ("<PARAMETERS>") + c.xml + "</PARAMETERS>";

        // Each case goes through both doors, a user preset load and a host blob restore, and must
        // give the same results.
        for (const auto asPreset : { false, true })
        {
            const auto where = (asPreset ? "preset " : "host blob ") + xml;
            Processor target;
            setParameter (target, ParameterIds::mix, 40.0f);
            setParameter (target, ParameterIds::output, -6.0f);

            if (asPreset)
            {
                writePresetFile ("Crafted.xml", xml);
                ASSERT_TRUE (target.loadUserPreset ("Crafted")) << where;
            }
            else
            {
                restoreHostState (target, xml);
            }

            const auto value = [&target] (const char* id) { return target.apvts.getRawParameterValue (id)->load(); };
            EXPECT_EQ (value (ParameterIds::power), c.power) << where;
            EXPECT_EQ (value (ParameterIds::defaultMode), 0.0f) << where;
            EXPECT_EQ (value (ParameterIds::mix), c.mix) << where;
            EXPECT_EQ (value (ParameterIds::output), c.output) << where;

            // The crafted children are checked in three places: the live parameter state, a host
            // blob saved afterwards, and a preset file saved afterwards.
            expectOneParamEach (target.apvts.copyState(), "parameter state after " + where);

            juce::MemoryBlock saved;
            target.getStateInformation (saved);
            expectOneParamEach (StateXml::parseBinaryBlob (saved.getData(), (int) saved.getSize()), "blob saved after " + where);

            ASSERT_TRUE (target.saveUserPreset ("Saved"));
            expectOneParamEach (StateXml::parseFile (presetFolder().getChildFile ("Saved.xml")), "preset saved after " + where);
        }
    }
}

TEST_F (Presets, PresetsSavedAfterAHostStateWithAnotherRootTypeLoad)
{
    // A host state with another root type is still applied key by key; createFullState rebuilds a
    // PARAMETERS root, so the preset saved from it loads, although loads refuse foreign roots.
    restoreHostState (processor, R"(<Other uiCurrentPresetName="Session"><PARAM id="mix" value="30"/></Other>)");
    EXPECT_EQ (processor.apvts.getRawParameterValue (ParameterIds::mix)->load(), 30.0f) << "the state is applied key by key";
    EXPECT_EQ (processor.getCurrentPresetName(), "Session");
    EXPECT_TRUE (processor.createFullState().hasType ("PARAMETERS"));

    ASSERT_TRUE (processor.saveUserPreset ("After"));
    Processor other;
    ASSERT_TRUE (other.loadUserPreset ("After"));
    EXPECT_EQ (other.apvts.getRawParameterValue (ParameterIds::mix)->load(), 30.0f);
}

TEST_F (Presets, ListingDuringASaveNeverShowsItsTemporaryFile)
{
    // Saved before the limit is set, so "Keep.xml" exists in full.
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    ListingDuringWrite during { &processor, presetFolder(), {}, {} };
    listingDuringWrite = &during;
    bool saved = true;

    {
        // While this block runs, the save's first write past 64 bytes raises SIGXFSZ, and the
        // handler lists the folder while the save's file exists. When the handler returns, the
        // write fails, so the save reports failure.
        const FileSizeLimit limit (listDuringWrite);
        saved = processor.saveUserPreset ("Other");
    }

    listingDuringWrite = nullptr;
    EXPECT_FALSE (saved);
    // Two files at that moment, "Keep.xml" and the save's file, yet the listing shows only "Keep".
    ASSERT_EQ (during.filesPresent.size(), 2) << "the listing was taken while the save's file existed: "
                                              << during.filesPresent.joinIntoString (", ");
    EXPECT_EQ (during.listed.joinIntoString ("|"), "Keep");
    EXPECT_EQ (fileNamesIn (presetFolder()).joinIntoString ("|"), "Keep.xml") << "the failed save removed its file";
}

TEST_F (Presets, FileOfASaveThatDiedIsNeverListedAndGoesWhenTheStoreOpens)
{
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    const auto tree = processor.createFullState();
    // auto drops the reference, so this is a copy of the manager, used by the forked child.
    auto store = processor.getPresetManager();

    const auto child = fork();

    if (child == 0)
    {
        // Stops inside the save's write, holding its temporary file, until it is killed.
        const FileSizeLimit limit ([] (int) { raise (SIGSTOP); });
        store.savePreset ("Other", tree);
        // _exit leaves without running exit handlers or the test framework's teardown in the
        // child.
        _exit (0);
    }

    ASSERT_GT (child, 0);
    int status = 0;
    // WUNTRACED makes waitpid return once the child stops rather than only when it ends.
    ASSERT_EQ (waitpid (child, &status, WUNTRACED), child);
    ASSERT_TRUE (WIFSTOPPED (status));
    ASSERT_EQ (fileNamesIn (presetFolder()).size(), 2) << "the stopped save holds its file";
    EXPECT_EQ (processor.getUserPresetNames().joinIntoString ("|"), "Keep");

    // Constructing and destroying a Processor opens a store, which must leave the file of a save
    // whose process still runs.
    std::make_unique<Processor>().reset();
    EXPECT_EQ (fileNamesIn (presetFolder()).size(), 2) << "a store that opens leaves the file of a running save";

    // SIGKILL stands for a crash; the waitpid reaps the child so it is gone before the next store
    // opens.
    kill (child, SIGKILL);
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_EQ (processor.getUserPresetNames().joinIntoString ("|"), "Keep") << "not listed after the crash";
    EXPECT_EQ (fileNamesIn (presetFolder()).size(), 2);

    // With the saving process gone, the next store that opens deletes the leftover file and leaves
    // "Keep.xml" loadable.
    std::make_unique<Processor>().reset();
    EXPECT_EQ (fileNamesIn (presetFolder()).joinIntoString ("|"), "Keep.xml") << "the next store that opens removes it";
    EXPECT_TRUE (processor.loadUserPreset ("Keep"));
}

TEST_F (Presets, MoveWithoutReplacingRefusesAnyExistingTarget)
{
    presetFolder().createDirectory();
    const auto source = writePresetFile ("Source.xml", "<PARAMETERS/>");
    const auto file = writePresetFile ("File.xml", "<PARAMETERS><x/></PARAMETERS>");
    const auto folder = presetFolder().getChildFile ("Folder.xml");
    ASSERT_TRUE (folder.createDirectory());

    // Both an existing file and an existing directory refuse the move, and the source stays intact
    // each time.
    for (const auto& target : { file, folder })
    {
        EXPECT_FALSE (PresetManager::moveFileWithoutReplacing (source, target)) << target.getFileName();
        EXPECT_EQ (source.loadFileAsString(), "<PARAMETERS/>");
    }

    EXPECT_EQ (file.loadFileAsString(), "<PARAMETERS><x/></PARAMETERS>");
    EXPECT_TRUE (folder.isDirectory());

    const auto free = presetFolder().getChildFile ("Free.xml");
    // A free target takes the move, and the source is gone afterwards.
    EXPECT_TRUE (PresetManager::moveFileWithoutReplacing (source, free));
    EXPECT_FALSE (source.exists());
    EXPECT_EQ (free.loadFileAsString(), "<PARAMETERS/>");
}

TEST_F (Presets, ListingIsSortedAndDeterministic)
{
    // Only regular files ending in lowercase ".xml" directly in the folder are listed, hidden ones
    // included: "Upper.XML", "notes.txt", the "Sub.xml" directory and "Inner/deep.xml" are left
    // out.
    for (const auto* fileName : { "bass.xml", "Bass.xml", "alpha.xml", "Zed.xml", ".hidden.xml", "Upper.XML", "notes.txt" })
        writePresetFile (fileName, "<PARAMETERS/>");

    presetFolder().getChildFile ("Sub.xml").createDirectory();
    presetFolder().getChildFile ("Inner").getChildFile ("deep.xml").create();

    // Sorted ignoring case, with "Bass" before "bass" where only case differs.
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ ".hidden", "alpha", "Bass", "bass", "Zed" }));
}

TEST_F (Presets, ListedNamesActOnTheirOwnFiles)
{
    // "Bass !" is saved as "Bass .xml" and listed as "Bass "; the filter would send "Bass " to "Bass.xml".
    writeBandPreset ("Bass.xml", 3.0f);
    // Saves to "Bass .xml"; the next line then overwrites that file with gain 5, so the two files
    // hold different gains.
    ASSERT_TRUE (processor.saveUserPreset ("Bass !"));
    writeBandPreset ("Bass .xml", 5.0f);
    ASSERT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Bass", "Bass " }));

    // The listed name "Bass " loads "Bass .xml" (gain 5), and "Bass" loads "Bass.xml" (gain 3).
    ASSERT_TRUE (processor.loadUserPreset ("Bass "));
    EXPECT_EQ (gainOfSlotZero(), 5.0f);
    ASSERT_TRUE (processor.loadUserPreset ("Bass"));
    EXPECT_EQ (gainOfSlotZero(), 3.0f);

    // Rename and delete also resolve listed names to their own files, leaving the other file in
    // place.
    ASSERT_TRUE (processor.renameUserPreset ("Bass ", "Low End"));
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Bass", "Low End" }));
    ASSERT_TRUE (processor.deleteUserPreset ("Bass"));
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Low End" }));
}

TEST_F (Presets, NamesDifferingOnlyInCaseAreTwoPresets)
{
    writeBandPreset ("Bass.xml", 3.0f);
    writeBandPreset ("bass.xml", -3.0f);

    // Case-sensitive lookup: "bass" loads bass.xml (gain -3), not Bass.xml.
    ASSERT_TRUE (processor.loadUserPreset ("bass"));
    EXPECT_EQ (gainOfSlotZero(), -3.0f);

    // The state now holds the -3 gain from bass.xml, so finding -3 in Bass.xml proves the save
    // went to the file of exact case.
    ASSERT_TRUE (processor.saveUserPreset ("Bass")) << "overwrites Bass.xml, not bass.xml";
    EXPECT_EQ (juce::ValueTree::fromXml (presetFolder().getChildFile ("Bass.xml").loadFileAsString())
                   .getChildWithName ("bands").getChild (0)["gain"].toString().getFloatValue(), -3.0f);

    ASSERT_TRUE (processor.deleteUserPreset ("bass"));
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "Bass" }));
}

TEST_F (Presets, NamesNeverReachOutsideTheFolder)
{
    presetFolder().createDirectory();
    // A preset file in the parent folder, and an absolute path without ".xml", as targets a name
    // might try to reach.
    const auto outside = presetFolder().getParentDirectory().getChildFile ("evil.xml");
    ASSERT_TRUE (outside.replaceWithText ("<PARAMETERS><PARAM id=\"mix\" value=\"1\"/></PARAMETERS>"));
    const auto absolute = home.folder.getChildFile ("abs.xml");
    ASSERT_TRUE (absolute.replaceWithText ("<PARAMETERS/>"));
    const auto absoluteName = absolute.getFullPathName().dropLastCharacters (4);

    for (const auto& name : { juce::String ("../evil"), juce::String ("..\\evil"), absoluteName, juce::String ("~/abs"),
                              juce::String ("./../evil") })
    {
        EXPECT_FALSE (processor.loadUserPreset (name)) << name;
        EXPECT_FALSE (processor.deleteUserPreset (name)) << name;
        EXPECT_FALSE (processor.renameUserPreset (name, "Stolen")) << name;
    }

    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_TRUE (absolute.existsAsFile());
    // Mix is still 100, so evil.xml (mix 1) was never loaded.
    EXPECT_FLOAT_EQ (processor.apvts.getRawParameterValue (ParameterIds::mix)->load(), 100.0f);

    // Filtering turns "../evil" into "evil", so the save lands inside the folder and the outside
    // file keeps its text.
    ASSERT_TRUE (processor.saveUserPreset ("../evil"));
    EXPECT_TRUE (presetFolder().getChildFile ("evil.xml").existsAsFile());
    EXPECT_EQ (outside.loadFileAsString(), "<PARAMETERS><PARAM id=\"mix\" value=\"1\"/></PARAMETERS>");
}

TEST_F (Presets, DeleteResetsTheCurrentPresetOnlyForItsExactName)
{
    // Deleting the current preset by its exact name resets the current preset to noPresetName and
    // clears the user flag.
    ASSERT_TRUE (processor.saveUserPreset ("Keys"));
    ASSERT_TRUE (processor.deleteUserPreset ("Keys"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), PresettableProcessor::noPresetName);
    EXPECT_FALSE (processor.isCurrentPresetUser());

    ASSERT_TRUE (processor.saveUserPreset ("Pad!"));
    // "Pad" deletes Pad.xml, the file of "Pad!", but the current name "Pad!" differs, so it stays.
    ASSERT_TRUE (processor.deleteUserPreset ("Pad"));
    EXPECT_EQ (processor.getCurrentPresetName(), "Pad!") << "a filtered name is another name";

    // The current name is a factory preset; deleting a user file of the same name still resets it.
    processor.applyFactoryPreset ("Air Tamer");
    writePresetFile ("Air Tamer.xml", "<PARAMETERS/>");
    ASSERT_TRUE (processor.deleteUserPreset ("Air Tamer"));
    EXPECT_EQ (processor.getCurrentPresetName(), PresettableProcessor::noPresetName) << "the user flag is not looked at";

    // A second delete of the same name and a directory named like a preset both fail.
    EXPECT_FALSE (processor.deleteUserPreset ("Air Tamer")) << "already gone";
    presetFolder().getChildFile ("Dir.xml").createDirectory();
    EXPECT_FALSE (processor.deleteUserPreset ("Dir"));
}

TEST_F (Presets, RenameMovesTheFileAndTheCurrentName)
{
    ASSERT_TRUE (processor.saveUserPreset ("Old"));
    setParameter (processor, ParameterIds::mix, 50.0f);
    ASSERT_EQ (processor.getCurrentPresetDisplayName(), "Old *");

    ASSERT_TRUE (processor.renameUserPreset ("Old", "New"));
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "New") << "renaming clears the mark";
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "New" }));

    writePresetFile ("Taken.xml", "<PARAMETERS/>");
    // Refused renames: a missing source, a target that filters to empty, an existing target, and a
    // target that filters onto an existing file. None of them changes the listing or the current
    // name.
    EXPECT_FALSE (processor.renameUserPreset ("Missing", "Other"));
    EXPECT_FALSE (processor.renameUserPreset ("New", "   "));
    EXPECT_FALSE (processor.renameUserPreset ("New", "Taken"));
    EXPECT_FALSE (processor.renameUserPreset ("New", "Taken!")) << "the filtered target exists";
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ({ "New", "Taken" }));
    EXPECT_EQ (processor.getCurrentPresetName(), "New");
}

TEST_F (Presets, FailedSaveKeepsTheOlderFile)
{
    ASSERT_TRUE (processor.saveUserPreset ("Keep"));
    const auto file = presetFolder().getChildFile ("Keep.xml");
    const auto original = file.loadFileAsString();
    processor.setCurrentPresetInfo ("Current", false, true);

    // A file-size limit makes every write beyond a few bytes fail, as a full disk would.
    rlimit previous {};
    getrlimit (RLIMIT_FSIZE, &previous);
    // Ignoring SIGXFSZ makes the oversized write fail with an error instead of ending the process.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &tiny), 0);

    // Changes a band, so the refused state differs from what "Keep.xml" already holds.
    processor.setBandParametersDirect (0, makeBand (Type::Notch, 300.0f, 0.0f, 3.0f));
    const auto saved = processor.saveUserPreset ("Keep");

    // Limit first, then handler, for the same reason as in FileSizeLimit's destructor.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), original);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Current *") << "a failed save changes no preset info";
    // Only "Keep.xml" remains; the failed save removed its own file.
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false).size(), 1) << "no temporary file is left";
}

//==============================================================================
namespace
{
    /** Records the changes a preset store makes, as "save <name>", "rename <old> -> <new>" and
        "delete <name>", and refuses those it is given, as a failing file system would. */
    class StoreChanges
    {
    public:
        // Installs a hook that records each change the store asks to make and returns false for
        // those listed as refused, so the store acts as if the file system failed.
        explicit StoreChanges (PresetManager& storeToWatch, juce::StringArray refusedChanges = {})
            : store (storeToWatch), refused (std::move (refusedChanges))
        {
            store.allowChange = [this] (const PresetManager::Change& change)
            {
                const auto text = describe (change);
                made.add (text);
                return ! refused.contains (text);
            };
        }

        // Clears the hook, so the store never calls back into a destroyed watcher.
        ~StoreChanges() { store.allowChange = nullptr; }

        juce::StringArray made;

    private:
        static juce::String describe (const PresetManager::Change& change)
        {
            switch (change.kind)
            {
                case PresetManager::Change::Kind::save: return "save " + change.name;
                case PresetManager::Change::Kind::rename: return "rename " + change.name + " -> " + change.newName;
                case PresetManager::Change::Kind::remove: return "delete " + change.name;
            }

            // Reached only for a kind outside the three cases.
            return {};
        }

        // Held by reference, so a StoreChanges must not outlive the store it watches.
        PresetManager& store;
        const juce::StringArray refused;
    };

    class PresetStore : public Presets
    {
    protected:
        PresetManager& store() { return processor.getPresetManager(); }

        /** The gain of slot 0 in a preset file. */
        float gainIn (const juce::String& fileName) const
        {
            // Parses the file through StateXml::parseFile, the preset reader, and reads the gain
            // attribute of the first child of "bands".
            return StateXml::parseFile (presetFolder().getChildFile (fileName))
                .getChildWithName ("bands").getChild (0)["gain"].toString().getFloatValue();
        }

        void setGainOfSlotZero (float gain)
        {
            processor.setBandParametersDirect (0, makeBand (Type::Bell, 1000.0f, gain, 1.0f));
        }

        // Removes the folder with everything in it, so each case of a loop starts from files it
        // writes itself.
        void clearFolder() { presetFolder().deleteRecursively(); }
    };
}

TEST_F (PresetStore, ReplacedPresetIsTheOneWhoseFileTheNameTakesElseANamesakeInOtherCase)
{
    for (const auto* fileName : { "Drums.xml", "Bass .xml", "Pad.xml" })
        writePresetFile (fileName, "<PARAMETERS/>");

    const struct { const char* name; const char* renaming; const char* replaced; } cases[] = {
        { "Drums", "", "Drums" },
        { "Drums!", "", "Drums" },      // kept in the file of "Drums"
        { "DRUMS", "", "Drums" },       // a namesake in other letter case
        { "  drums ", "", "Drums" },
        { "Bass ", "", "Bass " },       // a listed name resolves to its own file
        { "Snare", "", "" },
        { "Snare", "Pad", "" },
        { "Pad?", "Drums", "Pad" },
        { "Pad?", "Pad", "Pad" },       // kept in the renamed preset's own file
        { "Pad?", "Pad!", "Pad!" },
        { "Gone!", "Gone", "Gone" },
        { "Bass ?", "", "Bass " },      // kept in "Bass .xml"
        { "Bass!", "Bass ", "" },       // "Bass!" would go to "Bass.xml", beside "Bass .xml"
    };

    // The first argument is the name being stored, and the second is a preset being renamed.
    // "Drums!" takes Drums.xml. "DRUMS" has no file of its own, so its namesake in other case,
    // "Drums", is replaced. When the file belongs to the preset being renamed, that preset's name
    // is returned, so "Gone!" renaming "Gone" gives "Gone" though no Gone.xml exists.
    for (const auto& c : cases)
        EXPECT_EQ (store().findPresetReplacedBy (c.name, c.renaming), juce::String (c.replaced)) << "\"" << c.name << "\", renaming \"" << c.renaming << "\"";
}

TEST_F (PresetStore, ReplacingSaveWritesTheNewFileBeforeItDeletesTheNamesake)
{
    writeBandPreset ("Drums.xml", 3.0f);
    writeBandPreset ("Kick.xml", 3.0f);
    setGainOfSlotZero (6.0f);

    {
        // Saving "drums" over "Drums" writes drums.xml first and deletes Drums.xml only
        // afterwards, so a failed write never loses the namesake.
        const StoreChanges changes (store());
        ASSERT_TRUE (processor.saveUserPresetReplacing ("drums", "Drums"));
        EXPECT_EQ (changes.made, juce::StringArray ("save drums", "delete Drums"));
    }

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("drums", "Kick"));
    EXPECT_EQ (gainIn ("drums.xml"), 6.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "drums");

    // A name kept in the namesake's own file replaces it by the save alone.
    {
        const StoreChanges changes (store());
        // "Kick!" filters to "Kick", the namesake's own file, so the one save overwrites it and no
        // delete follows.
        ASSERT_TRUE (processor.saveUserPresetReplacing ("Kick!", "Kick"));
        EXPECT_EQ (changes.made, juce::StringArray ("save Kick!"));
    }

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("drums", "Kick"));
    EXPECT_EQ (gainIn ("Kick.xml"), 6.0f);
}

TEST_F (PresetStore, FailedReplacingSaveKeepsTheNamesake)
{
    writeBandPreset ("Drums.xml", 3.0f);
    const auto original = presetFolder().getChildFile ("Drums.xml").loadFileAsString();
    processor.setCurrentPresetInfo ("Current", false, true);
    setGainOfSlotZero (6.0f);

    bool saved = true;

    {
        // Every write beyond a few bytes fails, as on a full disk.
        const FileSizeLimit limit (SIG_IGN);
        saved = processor.saveUserPresetReplacing ("drums", "Drums");
    }

    // The save fails before any delete: Drums.xml keeps its text and the current preset info is
    // unchanged.
    EXPECT_FALSE (saved);
    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums"));
    EXPECT_EQ (presetFolder().getChildFile ("Drums.xml").loadFileAsString(), original);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Current *");
}

TEST_F (PresetStore, BackupNameIsTheFirstFreeOne)
{
    // The backup name is "<name>__backup", then "__backup1", "__backup2" and so on, taking the
    // first free one. Names taken in any letter case count as taken, and so does a directory. With
    // only "__backup1" present, the unnumbered name is free and wins.
    const struct { std::initializer_list<const char*> files, folders; const char* backup; } cases[] = {
        { {}, {}, "Drums__backup" },
        { { "Drums__backup.xml" }, {}, "Drums__backup1" },
        { { "drums__BACKUP.xml", "DRUMS__backup1.xml" }, {}, "Drums__backup2" },
        { {}, { "Drums__backup.xml" }, "Drums__backup1" },
        { { "Drums__backup1.xml" }, {}, "Drums__backup" },
    };

    for (const auto& c : cases)
    {
        clearFolder();
        presetFolder().createDirectory();

        for (const auto* file : c.files)
            writePresetFile (file, "<PARAMETERS/>");

        for (const auto* folder : c.folders)
            presetFolder().getChildFile (folder).createDirectory();

        EXPECT_EQ (store().findFreeBackupName ("Drums"), c.backup);
    }
}

TEST_F (PresetStore, RenameOntoAPresetMovesItAsideAndDeletesItOnceRenamed)
{
    // The current preset before and after.
    const struct { const char* current; const char* after; bool userAfter; } cases[] = {
        { "Kit", "Drums", true },
        { "Drums", PresettableProcessor::noPresetName, false },
        { "Other", "Other", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.current);
        clearFolder();
        writeBandPreset ("Drums.xml", 3.0f);
        writeBandPreset ("Kit.xml", 6.0f);
        writePresetFile ("Drums__backup.xml", "<PARAMETERS/>");
        processor.setCurrentPresetInfo (c.current, false, true);

        {
            const StoreChanges changes (store());
            // The existing "Drums__backup.xml" forces "Drums__backup1": Drums is moved aside, Kit
            // is renamed onto Drums, and only then is the backup deleted.
            ASSERT_TRUE (processor.renameUserPresetReplacing ("Kit", "Drums", "Drums"));
            EXPECT_EQ (changes.made, juce::StringArray ("rename Drums -> Drums__backup1", "rename Kit -> Drums",
                                                        "delete Drums__backup1"));
        }

        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Drums__backup"));
        EXPECT_EQ (gainIn ("Drums.xml"), 6.0f);
        EXPECT_EQ (processor.getCurrentPresetName(), c.after);
        EXPECT_EQ (processor.isCurrentPresetUser(), c.userAfter);
    }
}

TEST_F (PresetStore, FailedRenameOntoAPresetLeavesBothAsTheyWere)
{
    // If the rename of Kit is refused, the backup is moved back to "Drums". If moving Drums aside
    // is refused, nothing else is tried.
    const struct { const char* refused; std::initializer_list<const char*> changes; } cases[] = {
        { "rename Kit -> Drums", { "rename Drums -> Drums__backup", "rename Kit -> Drums", "rename Drums__backup -> Drums" } },
        { "rename Drums -> Drums__backup", { "rename Drums -> Drums__backup" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.refused);
        clearFolder();
        writeBandPreset ("Drums.xml", 3.0f);
        writeBandPreset ("Kit.xml", 6.0f);
        processor.setCurrentPresetInfo ("Drums", true, true);

        {
            const StoreChanges changes (store(), { c.refused });
            EXPECT_FALSE (processor.renameUserPresetReplacing ("Kit", "Drums", "Drums"));
            EXPECT_EQ (changes.made, juce::StringArray (c.changes));
        }

        // Both files keep their gains, and the current preset stays "Drums", still marked modified
        // and user.
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Kit"));
        EXPECT_EQ (gainIn ("Drums.xml"), 3.0f);
        EXPECT_EQ (gainIn ("Kit.xml"), 6.0f);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums *");
        EXPECT_TRUE (processor.isCurrentPresetUser());
    }
}

TEST_F (PresetStore, ReplacedPresetThatCannotBeDeletedStaysUnderItsBackupName)
{
    writeBandPreset ("Drums.xml", 3.0f);
    writeBandPreset ("Kit.xml", 6.0f);
    processor.setCurrentPresetInfo ("Drums", true, true);

    // Only the final delete is refused; the rename still reports success.
    const StoreChanges changes (store(), { "delete Drums__backup" });
    ASSERT_TRUE (processor.renameUserPresetReplacing ("Kit", "Drums", "Drums"));

    EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Drums__backup"));
    EXPECT_EQ (gainIn ("Drums__backup.xml"), 3.0f);
    // The current preset was the replaced "Drums", so it now names the backup that still holds its
    // file.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums__backup") << "the current preset is where it was moved";
    EXPECT_TRUE (processor.isCurrentPresetUser());
}

TEST_F (PresetStore, ReplacingOperationsNeverReachOutsideTheFolder)
{
    presetFolder().createDirectory();
    const auto outside = presetFolder().getParentDirectory().getChildFile ("evil.xml");
    ASSERT_TRUE (outside.replaceWithText ("<PARAMETERS/>"));
    writeBandPreset ("Kit.xml", 6.0f);

    for (const auto* name : { "../evil", "..\\evil", "~/../evil", "./../evil" })
    {
        SCOPED_TRACE (name);
        // A replaced name outside the folder resolves to nothing.
        EXPECT_EQ (store().findPresetReplacedBy (name), "");
        // The save succeeds as "Snare" inside the folder, and the outside name is never replaced.
        EXPECT_TRUE (processor.saveUserPresetReplacing ("Snare", name));
        // Renaming with an outside name, either as the replaced preset or as the source, is
        // refused, and "Kit.xml" keeps its gain.
        EXPECT_FALSE (processor.renameUserPresetReplacing ("Kit", "Kick", name));
        EXPECT_FALSE (processor.renameUserPresetReplacing (name, "Stolen", "Kit"));
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Kit", "Snare"));
    }

    EXPECT_EQ (outside.loadFileAsString(), "<PARAMETERS/>");
    EXPECT_EQ (gainIn ("Kit.xml"), 6.0f);
}
