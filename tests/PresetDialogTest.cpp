/*
 * Drives the menu bar's preset dialogs (save, overwrite prompt, rename, delete and the success
 * notice) inside an editor, and checks which file changes each answer makes. RecordingPresets sits
 * between the menu bar and the test processor: reads pass straight through, while each write sets
 * a hook on the processor's preset store that logs every change and can refuse it. The
 * PresetDialogs fixture opens dialogs through MenuBar calls, answers them with keys or button
 * clicks, and pumps the message loop until each dialog has gone. PresetDialogsWithRealKeys types
 * through the display's real input instead, and the last tests check name suggestion and name
 * matching without an editor.
 */
#include "FrameTestSupport.h"
#include "RealInput.h"

namespace
{
    using Access = MenuBarTestAccess;
    using Editor = VornaEqualizerAudioProcessorEditor;

    /** The processor's preset operations, with each change they make to the preset files
        recorded, and failures of those changes that a test can switch on. */
    class RecordingPresets : public PresettableProcessor
    {
    public:
        // Holds a reference, so the processor must outlive this object; the fixture declares it
        // after the processor, so it is destroyed first.
        explicit RecordingPresets (test::Processor& processorToUse) : real (processorToUse) {}

        // These reads, loads and undo/redo calls run outside recording, so the store's hook is not
        // set while they run and nothing they do is logged or refused.
        juce::StringArray getFactoryPresetNames() const override { return real.getFactoryPresetNames(); }
        juce::StringArray getUserPresetNames() const override { return real.getUserPresetNames(); }
        void applyFactoryPreset (const juce::String& name) override { real.applyFactoryPreset (name); }
        bool loadUserPreset (const juce::String& name) override { return real.loadUserPreset (name); }
        juce::String getCurrentPresetName() const override { return real.getCurrentPresetName(); }
        juce::String getCurrentPresetDisplayName() const override { return real.getCurrentPresetDisplayName(); }
        bool isCurrentPresetUser() const override { return real.isCurrentPresetUser(); }
        bool canUndo() const override { return real.canUndo(); }
        bool canRedo() const override { return real.canRedo(); }
        void performUndo() override { real.performUndo(); }
        void performRedo() override { real.performRedo(); }

        // Only looks up which existing preset a name would land on, so it is forwarded without
        // recording, like the reads above.
        juce::String findUserPresetReplacedBy (const juce::String& name, const juce::String& renaming) const override
        {
            return real.findUserPresetReplacedBy (name, renaming);
        }

        // Each write runs inside recording, so every file change it causes is appended to calls
        // and can be refused by the fail flags.
        bool saveUserPreset (const juce::String& name) override
        {
            return recording ([&] { return real.saveUserPreset (name); });
        }

        // One call can log two changes: overwriting Drums under the typed name drums logs "save
        // drums" and then "delete Drums".
        bool saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName) override
        {
            return recording ([&] { return real.saveUserPresetReplacing (name, replacedName); });
        }

        // Logged as "delete <name>", the form the remove kind of change produces.
        bool deleteUserPreset (const juce::String& name) override
        {
            return recording ([&] { return real.deleteUserPreset (name); });
        }

        bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override
        {
            return recording ([&] { return real.renameUserPreset (oldName, newName); });
        }

        // The backup steps are logged too: replacing Drums with Kit gives "rename Drums ->
        // Drums__backup", "rename Kit -> Drums", "delete Drums__backup".
        bool renameUserPresetReplacing (const juce::String& oldName, const juce::String& newName,
                                        const juce::String& replacedName) override
        {
            return recording ([&] { return real.renameUserPresetReplacing (oldName, newName, replacedName); });
        }

        // Every change seen during a recorded write, in order. Presets saved by calling the
        // processor directly never land here, because the hook exists only while recording runs.
        juce::StringArray calls;
        // While set, each flag refuses every change of its kind; the change is still logged before
        // it is refused.
        bool failSaves = false, failDeletes = false;
        // A rename is refused only when its old name equals this exactly, so a test can fail one
        // chosen step of a multi-step rename: "Kit" fails the second of the three backup steps.
        juce::String failRenamesFrom;

    private:
        /** Runs an operation with the preset store reporting each change it makes, as
            "save <name>", "rename <old> -> <new>" or "delete <name>". */
        bool recording (const std::function<bool()>& operation)
        {
            using Change = PresetManager::Change;
            // The hook goes on the wrapped processor's own store, the one the forwarded write
            // reaches.
            auto& store = real.getPresetManager();

            // The lambda captures this, so the flags are read at the moment of each change and a
            // return of false refuses that change.
            store.allowChange = [this] (const Change& change)
            {
                switch (change.kind)
                {
                    case Change::Kind::save:
                        calls.add ("save " + change.name);
                        return ! failSaves;
                    case Change::Kind::remove:
                        calls.add ("delete " + change.name);
                        return ! failDeletes;
                    case Change::Kind::rename:
                        calls.add ("rename " + change.name + " -> " + change.newName);
                        // Only the old name is compared, so with failRenamesFrom set to "Kit" the
                        // restoring step "rename Drums__backup -> Drums" still goes through.
                        return change.name != failRenamesFrom;
                }

                // A kind outside the three cases is allowed without being logged.
                return true;
            };

            const auto result = operation();
            // Cleared right after the operation, so later direct calls on the processor, such as a
            // test's setup saves, are neither logged nor refused.
            store.allowChange = nullptr;
            return result;
        }

        test::Processor& real;
    };

    //==============================================================================
    /** Dialog flows of a menu bar inside an editor, answered through the dialogs' own buttons and
        keys. Real alert windows need a display: without one these tests are skipped. */
    class PresetDialogs : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // GTEST_SKIP only returns from this SetUp; the framework then skips the body, and a
            // subclass's SetUp has to check IsSkipped itself.
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";

            editor = std::make_unique<Editor> (processor);
            editor->setSize (960, 600);
            // The bar works through the recording wrapper rather than the processor, so only
            // changes made through the bar show up in calls.
            bar().setPresettableProcessor (&presets);
        }

        void TearDown() override
        {
            // Destroying the editor closes its dialogs and menus; waiting until no modal window is
            // left keeps one test's windows out of the next.
            editor.reset();
            test::pumpUntil (test::noModalWindows);
        }

        MenuBar& bar() { return EditorTestAccess::menuBar (*editor); }

        /** The open dialog, after the message loop has had the chance to open it. */
        juce::AlertWindow* dialog()
        {
            // Waits up to 500 for a dialog to appear and returns null if none did, so callers
            // assert on the result before using it.
            test::pumpUntil ([] { return test::currentDialog() != nullptr; }, 500);
            return test::currentDialog();
        }

        /** Answers the open dialog with one of its keys and waits until it is gone. */
        void answer (juce::KeyPress key)
        {
            auto* open = dialog();
            ASSERT_NE (open, nullptr);
            juce::Component::SafePointer<juce::Component> watched (open);
            // The key goes straight to the window's handler through a Component pointer; virtual
            // dispatch still reaches the alert window's own keyPressed.
            static_cast<juce::Component*> (open)->keyPressed (key);
            // The SafePointer becomes null when the window is deleted, so the wait ends on
            // deletion or on leaving the modal state, whichever comes first.
            test::pumpUntil ([&watched] { return watched == nullptr || ! watched->isCurrentlyModal (false); });
            // The short extra pump lets the answer's follow-up, such as the next prompt or the
            // notice, start before the test inspects it.
            test::pumpFor (10);
        }

        void pressReturn() { answer (juce::KeyPress (juce::KeyPress::returnKey)); }
        void pressEscape() { answer (juce::KeyPress (juce::KeyPress::escapeKey)); }

        void click (const juce::String& buttonText)
        {
            auto* open = dialog();
            ASSERT_NE (open, nullptr);
            juce::Component::SafePointer<juce::Component> watched (open);

            // Triggers every button whose text matches exactly; when none matches, nothing is
            // clicked and the dialog stays open.
            for (auto* button : test::dialogButtons (*open))
                if (button->getButtonText() == buttonText)
                    button->triggerClick();

            test::pumpUntil ([&watched] { return watched == nullptr || ! watched->isCurrentlyModal (false); });
            test::pumpFor (10);
        }

        void typeName (const juce::String& name)
        {
            auto* open = dialog();
            ASSERT_NE (open, nullptr);
            // The name dialogs keep their field under the id "presetName"; setText changes it
            // without key events, unlike the typing in the first save test.
            auto* field = open->getTextEditor ("presetName");
            ASSERT_NE (field, nullptr);
            field->setText (name);
        }

        /** No dialog opens (the message loop runs a little first). */
        static bool noDialogOpens()
        {
            // Gives a dialog that an answer may open the time to appear before checking that none
            // did.
            test::pumpFor (30);
            return test::currentDialog() == nullptr;
        }

        juce::String dialogText()
        {
            auto* open = dialog();
            return open == nullptr ? juce::String() : open->getDescription(); // "<title>. <message>"
        }

        /** The success notice is open with this message; it is closed with "OK". */
        void expectNotice (const juce::String& message)
        {
            // A notice's title is "Success", so its description begins "Success. " before the
            // message.
            EXPECT_EQ (dialogText(), "Success. " + message);

            if (auto* open = dialog())
            {
                EXPECT_EQ (test::dialogButtonTexts (*open), juce::StringArray ("OK"));
            }

            click ("OK");
        }

        juce::String presetText (const juce::String& name) const
        {
            // Reads the raw file, so a test can check that a refused operation left it unchanged
            // character for character.
            return home.presetFolder().getChildFile (name + ".xml").loadFileAsString();
        }

        void setFirstBandFrequency (float frequency)
        {
            // Only the frequency varies between calls; tests save at 300 and then set 600, so the
            // frequency read back from a file shows which state it holds.
            processor.setBandParameters (0, test::makeBand (test::Type::Bell, frequency, 3.0f, 1.0f));
        }

        float loadedFirstBandFrequency (const juce::String& name)
        {
            // A fresh processor reads the preset from disk, so the value comes from the file and
            // not from the fixture's live state.
            test::Processor other;
            EXPECT_TRUE (other.loadUserPreset (name)) << name;
            return other.getBandSnapshot (0).parameters.frequency;
        }

        // Declared first, so it is created before, and destroyed after, the processor that writes
        // into its preset folder.
        test::TemporaryHome home;
        test::Processor processor;
        RecordingPresets presets { processor };
        // Tests that close the editor mid-dialog reset it themselves; the reset in TearDown then
        // has nothing to do.
        std::unique_ptr<Editor> editor;
    };

    //==============================================================================
    TEST_F (PresetDialogs, SaveDialogOffersAFreeNameAndSavesWhatIsTypedOnReturn)
    {
        // mypreset already takes MyPreset when letter case is ignored and MyPreset1 is taken, so
        // the first free suggestion is MyPreset2.
        ASSERT_TRUE (processor.saveUserPreset ("mypreset"));
        ASSERT_TRUE (processor.saveUserPreset ("MyPreset1"));
        // With a factory preset current, the suggestion comes from the numbered search rather than
        // the current preset's name.
        processor.applyFactoryPreset ("Air Tamer");

        // The editor goes on the desktop so the dialog's key events pass through a real component
        // hierarchy.
        editor->addToDesktop (0);
        editor->setVisible (true);
        Access::saveButton (bar()).triggerClick();
        auto* open = dialog();
        ASSERT_NE (open, nullptr);

        EXPECT_EQ (dialogText(), "Save Preset. Enter a name:");
        EXPECT_EQ (test::dialogButtonTexts (*open), juce::StringArray ("Save", "Cancel"));
        EXPECT_EQ (&open->getLookAndFeel(), &Access::dialogLook (bar()));
        ASSERT_NE (open->getTextEditor ("presetName"), nullptr);
        EXPECT_EQ (open->getTextEditor ("presetName")->getText(), "MyPreset2");

        // Type over the selected suggestion and press Return, as a user would. The keys go to the
        // text field and on up through its parents, as the window would pass them on; they are
        // sent directly, because other test processes may hold the display's keyboard focus.
        auto* field = open->getTextEditor ("presetName");
        // Selecting the suggestion first makes the typed keys replace it rather than extend it.
        field->selectAll();

        for (const auto character : juce::String ("Bass Lift"))
            test::sendKey (*field, juce::KeyPress ((int) character, juce::ModifierKeys(), character));

        EXPECT_EQ (field->getText(), "Bass Lift");
        juce::Component::SafePointer<juce::Component> watched (open);
        test::sendKey (*field, juce::KeyPress (juce::KeyPress::returnKey));
        // Return both saves and closes the dialog, so the save has run once the window is deleted.
        test::pumpUntil ([&watched] { return watched == nullptr; });

        EXPECT_TRUE (home.presetFolder().getChildFile ("Bass Lift.xml").existsAsFile());
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Bass Lift");
        // The preset button shows the saved name followed by a fixed suffix.
        EXPECT_EQ (Access::presetButton (bar()).getLabelText(), "Bass Lift" + juce::String::fromUTF8 ("  \xe2\x96\xbe"));
        expectNotice ("Preset \"Bass Lift\" has been saved.");
    }

    TEST_F (PresetDialogs, SavingUnderTheCurrentUserPresetAsksToOverwriteIt)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        // Editing after the save keeps Drums current but changed, so the save dialog suggests
        // Drums.
        setFirstBandFrequency (600.0f);

        bar().showSavePresetDialog();
        EXPECT_EQ (dialog()->getTextEditor ("presetName")->getText(), "Drums");
        // Return picks the default button: Save here, and Overwrite in the prompt that follows.
        pressReturn();

        EXPECT_EQ (dialogText(), "Overwrite Preset?. A preset named \"Drums\" already exists.\nDo you want to overwrite it?");
        EXPECT_EQ (test::dialogButtonTexts (*dialog()), juce::StringArray ("Overwrite", "Cancel"));
        pressReturn();

        expectNotice ("Preset \"Drums\" has been saved.");
        // 600 was set after the first save, so reading it back shows the overwrite wrote the
        // edited state.
        EXPECT_EQ (loadedFirstBandFrequency ("Drums"), 600.0f);
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums"));
    }

    TEST_F (PresetDialogs, CancelOrEscapeChangesNothing)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);
        const auto savedText = presetText ("Drums");

        // The save dialog itself, then the overwrite prompt, then the rename and delete dialogs.
        bar().showSavePresetDialog();
        pressEscape();
        bar().showSavePresetDialog();
        click ("Cancel");
        // Called directly with the existing name in other letter case, so the overwrite prompt
        // opens without the save dialog.
        bar().saveUserPresetWithOverwritePrompt ("drums");
        pressEscape();
        bar().saveUserPresetWithOverwritePrompt ("DRUMS");
        click ("Cancel");
        bar().showRenamePresetDialog ("Drums");
        // A name is typed before Escape to show that a typed but unconfirmed name is dropped.
        typeName ("Kick");
        pressEscape();
        bar().confirmDeletePreset ("Drums");
        EXPECT_EQ (dialogText(), "Delete Preset?. Are you sure you want to delete \"Drums\"?");
        click ("Cancel");

        EXPECT_TRUE (presets.calls.isEmpty()) << presets.calls.joinIntoString (", ");
        EXPECT_EQ (presetText ("Drums"), savedText);
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums"));
        // The trailing " *" shows Drums is still the current user preset and still edited since
        // its save.
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums *");
        EXPECT_TRUE (test::noModalWindows());
    }

    TEST_F (PresetDialogs, OverwriteOfAPresetNamedInOtherLetterCaseLeavesOnePresetUnderTheTypedName)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);

        bar().saveUserPresetWithOverwritePrompt ("drums");
        EXPECT_EQ (dialogText(), "Overwrite Preset?. A preset named \"drums\" already exists.\nDo you want to overwrite it?");
        click ("Overwrite");
        expectNotice ("Preset \"drums\" has been saved.");

        // One preset remains, listed under the typed letter case.
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("drums"));
        EXPECT_EQ (loadedFirstBandFrequency ("drums"), 600.0f);
        EXPECT_EQ (presets.calls, juce::StringArray ("save drums", "delete Drums")); // written before the old one goes
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "drums");
    }

    TEST_F (PresetDialogs, NameSharingAFileWithAnotherPresetAsksBeforeReplacingIt)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);

        // "Drums!" is written to the file of "Drums".
        bar().saveUserPresetWithOverwritePrompt ("Drums!");
        // The prompt names the preset that would be replaced, Drums, not the typed Drums!.
        EXPECT_EQ (dialogText(), "Overwrite Preset?. A preset named \"Drums\" already exists.\nDo you want to overwrite it?");
        click ("Cancel");
        EXPECT_EQ (loadedFirstBandFrequency ("Drums"), 300.0f);

        bar().saveUserPresetWithOverwritePrompt ("Drums!");
        click ("Overwrite");
        expectNotice ("Preset \"Drums!\" has been saved.");
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums"));
        EXPECT_EQ (loadedFirstBandFrequency ("Drums"), 600.0f);
        // One save and no delete: the new preset takes the old one's file, so nothing is left to
        // remove.
        EXPECT_EQ (presets.calls, juce::StringArray ("save Drums!"));
    }

    TEST_F (PresetDialogs, NewNameSavesWithoutAQuestion)
    {
        // Surrounding spaces are trimmed before the name is checked, saved and shown.
        bar().saveUserPresetWithOverwritePrompt ("  Pad  ");
        expectNotice ("Preset \"Pad\" has been saved.");
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Pad"));

        // A name that is blank after trimming saves nothing and opens no dialog.
        bar().saveUserPresetWithOverwritePrompt ("   ");
        EXPECT_TRUE (noDialogOpens());
        EXPECT_EQ (presets.calls, juce::StringArray ("save Pad"));
    }

    TEST_F (PresetDialogs, FailedSaveShowsNothingAndChangesNothing)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);
        presets.failSaves = true;

        // New is a free name, so its refused save opens nothing; drums matches Drums, so the
        // prompt opens and is answered.
        bar().saveUserPresetWithOverwritePrompt ("New");
        bar().saveUserPresetWithOverwritePrompt ("drums");
        click ("Overwrite");

        EXPECT_TRUE (noDialogOpens());
        EXPECT_EQ (presets.calls, juce::StringArray ("save New", "save drums")); // "Drums" is not deleted
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums"));
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums *");
    }

    //==============================================================================
    TEST_F (PresetDialogs, RenameToAFreeName)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Pad"));

        bar().showRenamePresetDialog ("Pad");
        EXPECT_EQ (dialogText(), "Rename Preset. Enter a new name:");
        EXPECT_EQ (test::dialogButtonTexts (*dialog()), juce::StringArray ("Rename", "Cancel"));
        EXPECT_EQ (dialog()->getTextEditor ("presetName")->getText(), "Pad");
        // The surrounding spaces are trimmed away, so the preset becomes Warm Pad.
        typeName (" Warm Pad ");
        pressReturn();

        expectNotice ("Preset \"Pad\" was renamed to \"Warm Pad\".");
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Warm Pad"));
        // The current preset follows the rename to its new name.
        EXPECT_EQ (processor.getCurrentPresetName(), "Warm Pad");
    }

    TEST_F (PresetDialogs, RenameThatChangesNothingDoesNothing)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Pad"));

        // None of these moves anything: pad and "PAD " match Pad once trimmed and with letter case
        // ignored, a blank name is refused, and Pad! lands on Pad's own file.
        for (const auto* newName : { "pad", "PAD ", "   ", "Pad!" })
        {
            bar().renamePresetWithOverwritePrompt ("Pad", newName);
            EXPECT_TRUE (noDialogOpens()) << newName;
        }

        EXPECT_TRUE (presets.calls.isEmpty()) << presets.calls.joinIntoString (", ");
    }

    TEST_F (PresetDialogs, RenameOntoAnExistingPresetReplacesItThroughABackup)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Kit"));

        bar().renamePresetWithOverwritePrompt ("Kit", "Drums");
        EXPECT_EQ (dialogText(), "Overwrite Preset?. A preset named \"Drums\" already exists.\nDo you want to overwrite it?");
        click ("Overwrite");

        expectNotice ("Preset \"Kit\" was renamed to \"Drums\".");
        // The existing Drums is first moved aside, Kit then takes its name, and only after that
        // has succeeded is the backup deleted.
        EXPECT_EQ (presets.calls, juce::StringArray ("rename Drums -> Drums__backup", "rename Kit -> Drums", "delete Drums__backup"));
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums")); // no backup left behind
        EXPECT_EQ (loadedFirstBandFrequency ("Drums"), 600.0f);
        EXPECT_EQ (processor.getCurrentPresetName(), "Drums");
    }

    TEST_F (PresetDialogs, RenameBackupTakesTheNextFreeNumber)
    {
        // Drums__backup is taken, and so is drums__BACKUP1 once letter case is ignored, so the
        // backup this rename makes becomes Drums__backup2.
        for (const auto* name : { "Drums", "Drums__backup", "drums__BACKUP1", "Kit" })
            ASSERT_TRUE (processor.saveUserPreset (name));

        bar().renamePresetWithOverwritePrompt ("Kit", "Drums");
        click ("Overwrite");
        expectNotice ("Preset \"Kit\" was renamed to \"Drums\".");

        EXPECT_EQ (presets.calls, juce::StringArray ("rename Drums -> Drums__backup2", "rename Kit -> Drums", "delete Drums__backup2"));
        // Presets that already had backup-style names are left alone.
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Drums__backup", "drums__BACKUP1"));
    }

    TEST_F (PresetDialogs, RenameOntoAPresetNamedInOtherLetterCaseMovesTheListedPreset)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        setFirstBandFrequency (600.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Kit"));

        bar().renamePresetWithOverwritePrompt ("Kit", "drums");
        EXPECT_EQ (dialogText(), "Overwrite Preset?. A preset named \"drums\" already exists.\nDo you want to overwrite it?");
        click ("Overwrite");
        expectNotice ("Preset \"Kit\" was renamed to \"drums\".");

        // The backup is named after the listed Drums, while Kit takes the typed drums.
        EXPECT_EQ (presets.calls, juce::StringArray ("rename Drums -> Drums__backup", "rename Kit -> drums", "delete Drums__backup"));
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("drums"));
        EXPECT_EQ (loadedFirstBandFrequency ("drums"), 600.0f);
    }

    TEST_F (PresetDialogs, FailedRenameOntoAnExistingPresetPutsEverythingBack)
    {
        setFirstBandFrequency (300.0f);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        ASSERT_TRUE (processor.saveUserPreset ("Kit"));
        ASSERT_TRUE (processor.saveUserPreset ("Drums")); // current, then edited
        setFirstBandFrequency (600.0f);
        const auto drumsText = presetText ("Drums");
        presets.calls.clear();
        // Refuses the second step, moving Kit onto Drums, after the backup has already been made.
        presets.failRenamesFrom = "Kit";

        bar().renamePresetWithOverwritePrompt ("Kit", "Drums");
        click ("Overwrite");

        EXPECT_TRUE (noDialogOpens()); // nothing is shown
        // The third step moves the backup back to Drums instead of deleting it.
        EXPECT_EQ (presets.calls, juce::StringArray ("rename Drums -> Drums__backup", "rename Kit -> Drums", "rename Drums__backup -> Drums"));
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Kit"));
        EXPECT_EQ (presetText ("Drums"), drumsText);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums *");
        // Drums stays the current user preset, still marked as edited.
        EXPECT_TRUE (processor.isCurrentPresetUser());
    }

    TEST_F (PresetDialogs, FailedFirstMoveOfARenameStopsBeforeAnythingChanges)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        ASSERT_TRUE (processor.saveUserPreset ("Kit"));
        // Refuses the very first step, moving Drums aside.
        presets.failRenamesFrom = "Drums";

        bar().renamePresetWithOverwritePrompt ("Kit", "Drums");
        click ("Overwrite");

        EXPECT_TRUE (noDialogOpens());
        // Only the first step was tried; nothing after it ran.
        EXPECT_EQ (presets.calls, juce::StringArray ("rename Drums -> Drums__backup"));
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Drums", "Kit"));
    }

    //==============================================================================
    TEST_F (PresetDialogs, DeleteAfterConfirmation)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Pad"));

        bar().confirmDeletePreset ("Pad");
        EXPECT_EQ (test::dialogButtonTexts (*dialog()), juce::StringArray ("Delete", "Cancel"));
        // Return picks the default button, Delete.
        pressReturn();
        expectNotice ("Preset \"Pad\" has been deleted.");
        EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
        // Deleting the current preset leaves no preset current.
        EXPECT_EQ (processor.getCurrentPresetName(), PresettableProcessor::noPresetName);

        // Gone meanwhile: the answer does nothing more.
        bar().confirmDeletePreset ("Pad");
        click ("Delete");
        EXPECT_TRUE (noDialogOpens());
    }

    TEST_F (PresetDialogs, PresetMenuItemsOpenTheirDialogsForTheNameTheyShowed)
    {
        ASSERT_TRUE (processor.saveUserPreset ("B"));
        // Receives the names the menu showed, which later menu results are resolved against.
        MenuBar::PresetMenuNames shown;
        bar().buildPresetMenu (shown);
        // The list changes after the menu was built, yet item 0 still stands for B, the name the
        // menu showed.
        ASSERT_TRUE (processor.saveUserPreset ("A")); // another instance, while the menu is open

        bar().onPresetMenuResult (MenuBar::presetMenuItemId (MenuBar::PresetAction::remove, 0), shown);
        EXPECT_EQ (dialogText(), "Delete Preset?. Are you sure you want to delete \"B\"?");
        click ("Cancel");

        bar().onPresetMenuResult (MenuBar::presetMenuItemId (MenuBar::PresetAction::rename, 0), shown);
        EXPECT_EQ (dialog()->getTextEditor ("presetName")->getText(), "B");
        click ("Cancel");
    }

    //==============================================================================
    TEST_F (PresetDialogs, NoticeClosesItselfAfterThreeSeconds)
    {
        bar().showSuccessMessage ("Success", "Done.");
        ASSERT_NE (dialog(), nullptr);
        // Still open after 2500 of pumping and gone within the next 1500, which brackets the three
        // seconds.
        test::pumpFor (2500);
        EXPECT_NE (test::currentDialog(), nullptr);
        EXPECT_TRUE (test::pumpUntil (test::noModalWindows, 1500));
    }

    TEST_F (PresetDialogs, DialogIsCutToTheEditorAndAtLeast175High)
    {
        // Each case gives the editor size, the dialog size set, then the size expected: 300x100
        // grows to 175 high, 1200x900 is cut to the 960x600 editor, and in a 150-high editor the
        // cut wins over the 175 minimum, giving 150.
        const struct { int editorWidth, editorHeight, dialogWidth, dialogHeight, width, height; } cases[] {
            { 960, 600, 300, 100, 300, 175 },
            { 960, 600, 1200, 900, 960, 600 },
            { 960, 150, 300, 100, 300, 150 },
        };

        // On the desktop, the editor's screen bounds are real, so centring can be checked on
        // screen.
        editor->addToDesktop (0);

        for (const auto& c : cases)
        {
            editor->setBounds (100, 80, c.editorWidth, c.editorHeight);
            juce::AlertWindow dialog ("Title", "Message", juce::MessageBoxIconType::NoIcon);
            dialog.setSize (c.dialogWidth, c.dialogHeight);
            bar().centerDialogInWindow (dialog);

            EXPECT_EQ (dialog.getWidth(), c.width);
            EXPECT_EQ (dialog.getHeight(), c.height);
            // The dialog's centre lies within one pixel of the editor's centre.
            EXPECT_LE (dialog.getScreenBounds().getCentre().getDistanceFrom (editor->getScreenBounds().getCentre()), 1);
        }
    }

    //==============================================================================
    TEST_F (PresetDialogs, ClosingTheEditorClosesItsDialogAndIgnoresTheAnswer)
    {
        bar().showSavePresetDialog();
        typeName ("Late");
        juce::Component::SafePointer<juce::Component> open (dialog());
        ASSERT_NE (open, nullptr);

        editor.reset();
        // The window still exists right after the editor is destroyed; the message loop deletes it
        // later.
        ASSERT_NE (open, nullptr);
        EXPECT_FALSE (open->isVisible()); // gone from the screen at once

        test::pumpUntil ([&open] { return open == nullptr; });
        EXPECT_EQ (open, nullptr);
        EXPECT_TRUE (test::noModalWindows());
        // The typed name Late was never saved.
        EXPECT_TRUE (presets.calls.isEmpty());
        EXPECT_TRUE (processor.getUserPresetNames().isEmpty());
    }

    TEST_F (PresetDialogs, AnswerThatArrivesAfterTheEditorClosedDoesNothing)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Pad"));
        presets.calls.clear();

        bar().confirmDeletePreset ("Pad");
        auto* open = dialog();
        ASSERT_NE (open, nullptr);

        // "Delete" was pressed just before the window closed; the answer is delivered afterwards.
        open->exitModalState (1);
        editor.reset();
        // The queued answer 1 arrives with the editor gone and is ignored.
        test::pumpUntil (test::noModalWindows);

        EXPECT_TRUE (presets.calls.isEmpty());
        EXPECT_EQ (processor.getUserPresetNames(), juce::StringArray ("Pad"));
    }

    TEST_F (PresetDialogs, ClosingTheEditorClosesItsMenus)
    {
        // Pointers to member functions let one loop open each menu in turn.
        for (const auto openMenu : { &MenuBar::showPresetMenu, &MenuBar::showSettingsMenu })
        {
            // The first pass destroyed the editor, so the second builds a new one and links the
            // bar to the wrapper again.
            if (editor == nullptr)
            {
                editor = std::make_unique<Editor> (processor);
                bar().setPresettableProcessor (&presets);
            }

            (bar().*openMenu)();
            ASSERT_TRUE (test::pumpUntil ([] { return ! test::noModalWindows(); }, 500));
            // The open menu is the modal component at index 0; the SafePointer shows when it has
            // been deleted.
            juce::Component::SafePointer<juce::Component> menu (juce::ModalComponentManager::getInstance()->getModalComponent (0));

            editor.reset();
            ASSERT_NE (menu, nullptr);
            EXPECT_FALSE (menu->isVisible());
            EXPECT_TRUE (test::pumpUntil ([&menu] { return menu == nullptr; }));
        }
    }

    //==============================================================================
    /** The name dialogs typed into with the real keyboard: key events go through the X server to
        the window that has the display's input focus (or lies under the pointer), and from there to
        the focused component, as a user's typing does. These tests need the display to themselves. */
    class PresetDialogsWithRealKeys : public PresetDialogs
    {
    protected:
        void SetUp() override
        {
            PresetDialogs::SetUp();

            // GTEST_SKIP in the base only left the base SetUp, so this one has to stop too.
            if (IsSkipped())
                return;

            if (! realInput::isAvailable())
                GTEST_SKIP() << "needs the display's XTEST extension";

            // A real window at a fixed place on screen, so real pointer clicks and key events can
            // reach it.
            editor->setBounds (200, 150, 960, 600);
            editor->addToDesktop (0);
            editor->setVisible (true);
            // Gives the window time to appear and take input before a test clicks or types.
            test::pumpFor (150);
        }

        static juce::Point<int> screenCentreOf (const juce::Component& component)
        {
            return component.getScreenBounds().getCentre();
        }

        /** The open name dialog's field, once the dialog has had a moment on the screen, as a user
            takes before typing. */
        juce::TextEditor* openNameField()
        {
            auto* open = dialog();

            if (open == nullptr)
                return nullptr;

            // The pause stands for the moment a user waits before typing.
            test::pumpFor (150);
            return open->getTextEditor ("presetName");
        }

        static void expectFocusedWithAllSelected (const juce::TextEditor& field)
        {
            EXPECT_TRUE (field.hasKeyboardFocus (false));
            // The whole text is selected, so the first typed key replaces the suggestion.
            EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, field.getTotalNumChars()));
        }

        void typeAndPressReturn (const char* text)
        {
            realInput::typeText (text);
            realInput::pressKey ("Return");
        }
    };

    TEST_F (PresetDialogsWithRealKeys, SaveTakesTheNameTypedRightAfterClickingSave)
    {
        // A real click at the centre of the Save button, as a user would make it.
        realInput::clickAt (screenCentreOf (Access::saveButton (bar())).x, screenCentreOf (Access::saveButton (bar())).y);
        auto* field = openNameField();
        ASSERT_NE (field, nullptr);
        // No preset exists yet, so the plain MyPreset is suggested.
        EXPECT_EQ (field->getText(), "MyPreset");
        expectFocusedWithAllSelected (*field);

        typeAndPressReturn ("Bright Vox");
        const auto saved = home.presetFolder().getChildFile ("Bright Vox.xml");
        // The typed keys travel through the display, so the test waits for the file to appear.
        test::pumpUntil ([&saved] { return saved.existsAsFile(); });

        EXPECT_TRUE (saved.existsAsFile());
        EXPECT_EQ (processor.getUserPresetNames().joinIntoString (", "), "Bright Vox");
        expectNotice ("Preset \"Bright Vox\" has been saved.");
    }

    TEST_F (PresetDialogsWithRealKeys, RenameTakesTheTypedName)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Pad"));

        // The rename is chosen from the preset menu, which leaves the pointer over the menu bar.
        realInput::moveTo (screenCentreOf (Access::presetButton (bar())).x, screenCentreOf (Access::presetButton (bar())).y);
        // Lets the pointer move arrive before the dialog opens.
        test::pumpFor (50);
        bar().showRenamePresetDialog ("Pad");
        auto* field = openNameField();
        ASSERT_NE (field, nullptr);
        expectFocusedWithAllSelected (*field);

        typeAndPressReturn ("Warm Pad");
        // Waits until the real keys have reached the field and the rename has run.
        test::pumpUntil ([this] { return processor.getUserPresetNames().contains ("Warm Pad"); });

        EXPECT_EQ (processor.getUserPresetNames().joinIntoString (", "), "Warm Pad");
        expectNotice ("Preset \"Pad\" was renamed to \"Warm Pad\".");
    }

    //==============================================================================
    TEST (SuggestedPresetName, IsTheCurrentUserPresetOrTheFirstFreeMyPreset)
    {
        test::TemporaryHome home;
        test::Processor processor;
        // A menu bar with no editor is enough for name suggestion and matching.
        MenuBar bar;
        bar.setPresettableProcessor (&processor);

        // With no presets at all, the plain MyPreset is free.
        EXPECT_EQ (bar.suggestedPresetName(), "MyPreset");

        // mypreset takes MyPreset once letter case is ignored, and 1 and 3 are taken, so 2 is the
        // first free number.
        for (const auto* name : { "mypreset", "MyPreset1", "MyPreset3" })
            ASSERT_TRUE (processor.saveUserPreset (name));

        processor.applyFactoryPreset ("Air Tamer");
        EXPECT_EQ (bar.suggestedPresetName(), "MyPreset2");

        // A current user preset's name wins over the numbered search, trimmed of its spaces.
        processor.setCurrentPresetInfo ("  Drums  ", true, true);
        EXPECT_EQ (bar.suggestedPresetName(), "Drums");

        // A blank current name falls back to the numbered search.
        processor.setCurrentPresetInfo ("   ", true, false);
        EXPECT_EQ (bar.suggestedPresetName(), "MyPreset2");
    }

    TEST (SuggestedPresetName, FallsBackWhenAllNumbersAreTaken)
    {
        test::TemporaryHome home;
        test::Processor processor;
        ASSERT_TRUE (processor.saveUserPreset ("MyPreset"));
        const auto first = home.presetFolder().getChildFile ("MyPreset.xml");

        // Copies of the first file fill every number from 1 to 9999.
        for (int number = 1; number <= 9999; ++number)
            ASSERT_TRUE (first.copyFileTo (home.presetFolder().getChildFile ("MyPreset" + juce::String (number) + ".xml")));

        MenuBar bar;
        bar.setPresettableProcessor (&processor);
        processor.applyFactoryPreset ("Air Tamer");
        // With every number taken, the suggestion falls back to MyPreset_New.
        EXPECT_EQ (bar.suggestedPresetName(), "MyPreset_New");
    }

    TEST (PresetExistence, ComparesTrimmedNamesIgnoringLetterCase)
    {
        test::TemporaryHome home;
        test::Processor processor;
        MenuBar bar;
        // Without a processor, no preset is reported to exist.
        EXPECT_FALSE (bar.userPresetExists ("Drums"));

        bar.setPresettableProcessor (&processor);
        ASSERT_TRUE (processor.saveUserPreset ("Drums"));
        // The name is trimmed and compared without regard to letter case.
        EXPECT_TRUE (bar.userPresetExists ("  dRuMs "));
        EXPECT_FALSE (bar.userPresetExists ("Drums!"));
        // Drums! is not an existing name, yet saving it would replace Drums.
        EXPECT_EQ (bar.findPresetReplacedBy ("Drums!"), "Drums");
        EXPECT_EQ (bar.findPresetReplacedBy ("DRUMS"), "Drums");
        // An empty result means no existing preset would be replaced.
        EXPECT_EQ (bar.findPresetReplacedBy ("Snare"), "");
    }
}
