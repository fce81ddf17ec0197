/*
 * Checks UserPreferences, which keeps two keys, defaultGuiScalePreset and guiScaleAutoSaveEnabled,
 * in a settings file beside the preset folder, along with the MenuBar settings menu that reads and
 * writes them. Every test runs inside a TemporaryHome. readStored and writeStoredDefault handle
 * the file's XML directly, so the tests see exactly what is on disk. Cases cover how stored sizes
 * are normalised, the defaults given when the file is missing or unreadable or the preferences are
 * uninitialised, the menu's item ids and ticks, and that Make Default stores a size before the
 * size callback runs.
 */
#include "FrameTestSupport.h"

namespace
{
    using Access = MenuBarTestAccess;

    // Builds the AppData that initialise and setAppData take, filled from AppInfo.
    AppData productData()
    {
        AppData data;
        data = AppInfo();
        return data;
    }

    /** The two keys as the file on disk holds them (empty when absent). */
    struct StoredPreferences
    {
        juce::String defaultGuiScalePreset, guiScaleAutoSaveEnabled;
    };

    // A missing or malformed file parses to null and gives empty fields. Any VALUE with another
    // name fails the test, so the file may hold only these two keys.
    StoredPreferences readStored (const juce::File& file)
    {
        const auto xml = juce::XmlDocument::parse (file);

        if (xml == nullptr)
            return {};

        StoredPreferences stored;

        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        {
            if (value->getStringAttribute ("name") == "defaultGuiScalePreset")
                stored.defaultGuiScalePreset = value->getStringAttribute ("val");
            else if (value->getStringAttribute ("name") == "guiScaleAutoSaveEnabled")
                stored.guiScaleAutoSaveEnabled = value->getStringAttribute ("val");
            else
                ADD_FAILURE() << "unexpected key " << value->getStringAttribute ("name");
        }

        return stored;
    }

    // Writes the same PROPERTIES and VALUE layout that readStored parses, creating the folder
    // first. A failed ASSERT returns only from this helper.
    void writeStoredDefault (const juce::File& file, const juce::String& value)
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        juce::XmlElement root ("PROPERTIES");
        auto* entry = root.createNewChildElement ("VALUE");
        entry->setAttribute ("name", "defaultGuiScalePreset");
        entry->setAttribute ("val", value);
        ASSERT_TRUE (root.writeTo (file));
    }

    //==============================================================================
    class Preferences : public ::testing::Test
    {
    protected:
        test::TemporaryHome home;
    };

    // The settings file shares its parent folder with the preset directory, and a save creates it.
    TEST_F (Preferences, FileLiesBesideThePresetFolder)
    {
        UserPreferences preferences;
        preferences.initialise (productData());
        preferences.saveDefaultGuiScalePreset ("75");

        test::Processor processor;
        EXPECT_EQ (preferences.getFile(), home.settingsFile());
        EXPECT_EQ (preferences.getFile().getParentDirectory(),
                   processor.getPresetManager().getPresetDirectory().getParentDirectory());
        EXPECT_TRUE (home.settingsFile().existsAsFile());
    }

    // A save trims " 150 " to "150", writes the flag as "1" without disturbing the other key, and
    // stores an unknown size such as "200" as "100".
    TEST_F (Preferences, SavesAreWrittenAtOnceUnderTheirKeys)
    {
        UserPreferences preferences;
        preferences.initialise (productData());

        preferences.saveDefaultGuiScalePreset (" 150 ");
        EXPECT_EQ (readStored (home.settingsFile()).defaultGuiScalePreset, "150");

        preferences.saveGuiScaleAutoSaveEnabled (true);
        const auto stored = readStored (home.settingsFile());
        EXPECT_EQ (stored.defaultGuiScalePreset, "150");
        EXPECT_EQ (stored.guiScaleAutoSaveEnabled, "1");

        preferences.saveDefaultGuiScalePreset ("200"); // not a display size
        EXPECT_EQ (readStored (home.settingsFile()).defaultGuiScalePreset, "100");
    }

    TEST_F (Preferences, StoredDisplaySizeIsReadTrimmedAndLowerCased)
    {
        // Each stored text is read both through UserPreferences and through MenuBar, whose
        // setAppData also sets currentGuiScalePreset from it. Surrounding whitespace is trimmed,
        // but an inner space as in "1 25", an unknown size or an empty value falls back to "100"
        // and Scale100.
        const struct { const char* stored; const char* read; MenuBar::GuiScalePreset preset; } cases[] {
            { "125", "125", MenuBar::Scale125 },
            { "  125  ", "125", MenuBar::Scale125 },
            { "\t50\n", "50", MenuBar::Scale50 },
            { "75", "75", MenuBar::Scale75 },
            { "150", "150", MenuBar::Scale150 },
            { "200", "100", MenuBar::Scale100 },
            { "1 25", "100", MenuBar::Scale100 },
            { "large", "100", MenuBar::Scale100 },
            { "", "100", MenuBar::Scale100 },
        };

        for (const auto& c : cases)
        {
            writeStoredDefault (home.settingsFile(), c.stored);
            UserPreferences preferences;
            preferences.initialise (productData());
            EXPECT_EQ (preferences.loadDefaultGuiScalePreset(), c.read) << "'" << c.stored << "'";

            MenuBar bar;
            bar.setAppData (productData());
            EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), c.preset) << "'" << c.stored << "'";
            EXPECT_EQ (bar.currentGuiScalePreset, c.preset);
        }
    }

    // Reading the defaults creates no file.
    TEST_F (Preferences, MissingFileGivesTheDefaults)
    {
        UserPreferences preferences;
        preferences.initialise (productData());
        EXPECT_EQ (preferences.loadDefaultGuiScalePreset(), "100");
        EXPECT_FALSE (preferences.loadGuiScaleAutoSaveEnabled());
        EXPECT_FALSE (home.settingsFile().exists());
    }

    TEST_F (Preferences, BeforeInitialisingReadsGiveDefaultsAndWritesDoNothing)
    {
        // Without initialise, saves write nothing and create no product folder, and a MenuBar
        // without app data reads Scale100.
        UserPreferences preferences;
        preferences.saveDefaultGuiScalePreset ("50");
        preferences.saveGuiScaleAutoSaveEnabled (true);
        EXPECT_EQ (preferences.loadDefaultGuiScalePreset(), "100");
        EXPECT_FALSE (preferences.loadGuiScaleAutoSaveEnabled());
        EXPECT_FALSE (home.productFolder().exists());

        MenuBar bar;
        EXPECT_EQ (bar.getSavedDefaultGuiScalePreset(), MenuBar::Scale100);
    }

    TEST_F (Preferences, UnreadableFileGivesTheDefaults)
    {
        // The file is cut off inside a tag, so parsing fails and the default "100" is read.
        ASSERT_TRUE (home.settingsFile().getParentDirectory().createDirectory());
        ASSERT_TRUE (home.settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"defaultGuiScalePreset\""));
        UserPreferences preferences;
        preferences.initialise (productData());
        EXPECT_EQ (preferences.loadDefaultGuiScalePreset(), "100");
    }

    TEST (GuiScalePresetKeys, MapToTheFiveSizes)
    {
        // Presets 0 to 4 map to these keys in order and back. Out-of-range presets such as 9 and
        // -1 give "100".
        const char* keys[] { "50", "75", "100", "125", "150" };

        for (int preset = 0; preset < MenuBar::numGuiScalePresets; ++preset)
        {
            EXPECT_EQ (MenuBar::getGuiScalePresetKey (preset), keys[preset]);
            EXPECT_EQ (MenuBar::guiScalePresetFromKey (keys[preset]), preset);
        }

        EXPECT_EQ (MenuBar::getGuiScalePresetKey (9), "100");
        EXPECT_EQ (MenuBar::getGuiScalePresetKey (-1), "100");
    }

    //==============================================================================
    class SettingsMenu : public ::testing::Test
    {
    protected:
        SettingsMenu()
        {
            bar.setBounds (0, 0, 800, 45);
            bar.setAppData (productData());
            // The callback records each preset chosen and what the file held at that moment, which
            // lets a test check that storing came first.
            bar.setOnGuiScalePresetChanged ([this] (MenuBar::GuiScalePreset preset)
            {
                chosen.add (preset);
                storedWhenChosen = readStored (home.settingsFile()).defaultGuiScalePreset;
            });
        }

        // Flattens a menu into "text id" strings with " ticked" appended when ticked, and "---"
        // for each separator.
        juce::StringArray itemsOf (const juce::PopupMenu& menu)
        {
            juce::StringArray items;

            for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            {
                const auto& item = it.getItem();
                items.add (item.isSeparator ? juce::String ("---")
                                            : item.text + " " + juce::String (item.itemID) + (item.isTicked ? " ticked" : ""));
            }

            return items;
        }

        test::TemporaryHome home;
        MenuBar bar;
        juce::Array<int> chosen;
        juce::String storedWhenChosen;
    };

    TEST_F (SettingsMenu, ListsTheFiveSizesAndMakeDefault)
    {
        bar.currentGuiScalePreset = MenuBar::Scale75;
        // The header has id 0, the sizes use 920001 to 920005 in order and Make Default uses
        // 920007. No item uses 920006.
        EXPECT_EQ (itemsOf (bar.buildSettingsMenu()),
                   juce::StringArray ({ "Display Size 0", "50% 920001", "75% 920002 ticked", "100% 920003", "125% 920004",
                                        "150% 920005", "---", "Make Default 920007" }));

        // Make Default is ticked exactly when the auto-save flag is stored as on.
        Access::preferences (bar).saveGuiScaleAutoSaveEnabled (true);
        EXPECT_EQ (itemsOf (bar.buildSettingsMenu())[7], "Make Default 920007 ticked");
    }

    TEST_F (SettingsMenu, SizeChosenWithoutMakeDefaultResizesAndStoresNothing)
    {
        // Choosing 920002 reports Scale75 and sets the current size, but with Make Default off it
        // writes no file.
        bar.onSettingsMenuResult (920002);
        EXPECT_EQ (chosen, juce::Array<int> ({ MenuBar::Scale75 }));
        EXPECT_EQ (bar.currentGuiScalePreset, MenuBar::Scale75);
        EXPECT_FALSE (home.settingsFile().exists());

        // Ids 0 and 920006 match no item and call nothing.
        bar.onSettingsMenuResult (0);
        bar.onSettingsMenuResult (920006);
        EXPECT_EQ (chosen.size(), 1);
    }

    TEST_F (SettingsMenu, MakeDefaultStoresTheCurrentSizeAtOnceAndTurningItOffKeepsIt)
    {
        bar.currentGuiScalePreset = MenuBar::Scale125;
        // The first toggle turns auto-save on and stores the current size, 125, at once. The
        // second turns it off, writes "0" and keeps "125". Neither toggle calls the size callback.
        bar.onSettingsMenuResult (MenuBar::makeDefaultItemId);

        auto stored = readStored (home.settingsFile());
        EXPECT_EQ (stored.defaultGuiScalePreset, "125");
        EXPECT_EQ (stored.guiScaleAutoSaveEnabled, "1");

        bar.onSettingsMenuResult (MenuBar::makeDefaultItemId);
        stored = readStored (home.settingsFile());
        EXPECT_EQ (stored.defaultGuiScalePreset, "125");
        EXPECT_EQ (stored.guiScaleAutoSaveEnabled, "0");
        EXPECT_TRUE (chosen.isEmpty());
    }

    TEST_F (SettingsMenu, WithMakeDefaultEachChoiceIsStoredBeforeTheWindowChanges)
    {
        // With auto-save on, storedWhenChosen shows "50" already on disk when the callback runs.
        Access::preferences (bar).saveGuiScaleAutoSaveEnabled (true);
        bar.onSettingsMenuResult (920001);
        EXPECT_EQ (storedWhenChosen, "50");
        EXPECT_EQ (chosen, juce::Array<int> ({ MenuBar::Scale50 }));
    }

    TEST_F (SettingsMenu, MakeDefaultOpensTheMenuAgainWithItsNewTick)
    {
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";

        // Toggling Make Default reopens the menu modally so the new tick is visible.
        bar.onSettingsMenuResult (MenuBar::makeDefaultItemId);
        ASSERT_TRUE (test::pumpUntil ([] { return ! test::noModalWindows(); }, 1000));
        EXPECT_TRUE (Access::preferences (bar).loadGuiScaleAutoSaveEnabled());

        // Choosing a size closes it.
        juce::Component::SafePointer<juce::Component> menu (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        ASSERT_NE (menu, nullptr);
        // Exiting with 920004 picks 125%. After pumping for 30 more, no modal window remains, so
        // choosing a size does not reopen the menu.
        menu->exitModalState (920004);
        ASSERT_TRUE (test::pumpUntil ([&menu] { return menu == nullptr; }));
        EXPECT_EQ (chosen, juce::Array<int> ({ MenuBar::Scale125 }));
        test::pumpFor (30);
        EXPECT_TRUE (test::noModalWindows());
    }

    TEST_F (SettingsMenu, MenuNeedsTheDisplaySizeCallback)
    {
        MenuBar withoutCallback;
        withoutCallback.setAppData (productData());
        // Without a size callback, showSettingsMenu opens nothing.
        withoutCallback.showSettingsMenu(); // would crash without a display if it opened
        EXPECT_TRUE (test::noModalWindows());
    }

    TEST_F (SettingsMenu, EachEditorKeepsItsOwnChoiceUntilReopened)
    {
        // A single 1920 by 1055 display fixes the sizes the editor can take.
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        test::Processor processor;
        VornaEqualizerAudioProcessorEditor editor (processor);

        // Choosing 75% resizes this editor to width 848. The choice is not stored without Make
        // Default, so a second editor starts at Scale100 with width 1131.
        EditorTestAccess::menuBar (editor).onSettingsMenuResult (920002);
        EXPECT_EQ (editor.getWidth(), 848);
        EXPECT_EQ (EditorTestAccess::menuBar (editor).currentGuiScalePreset, MenuBar::Scale75);

        test::Processor other;
        VornaEqualizerAudioProcessorEditor otherEditor (other);
        EXPECT_EQ (EditorTestAccess::menuBar (otherEditor).currentGuiScalePreset, MenuBar::Scale100);
        EXPECT_EQ (otherEditor.getWidth(), 1131);
    }
}
