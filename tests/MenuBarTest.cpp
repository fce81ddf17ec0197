/*
 * Tests the menu bar on its own and with a processor attached. Alone, it checks the layout and
 * menu metrics at several bar sizes and the buttons' starting state. With a processor, it checks
 * how each timer poll keeps the preset label, its modified mark and undo/redo enablement in step
 * with the processor, repainting only on change. The preset popup menu is flattened into entries
 * to check its sections, ticks and sub-items. Item ids encode an action and a list index, and a
 * chosen id is resolved against the names captured when the menu was built, not against the preset
 * folder's contents at that moment.
 */
#include <set>
#include <vector>

#include "FrameTestSupport.h"

namespace
{
    using Access = MenuBarTestAccess;
    using Action = MenuBar::PresetAction;

    // Every expected preset label ends with this suffix, the no-preset name included.
    const juce::String menuMark = juce::String::fromUTF8 ("  \xe2\x96\xbe");

    //==============================================================================
    struct BarLayoutCase
    {
        // The bar size in pixels that the case sets.
        int width, height;
        // Expected font sizes of the menu look at that bar size.
        float itemFont, headerFont;
        int itemHeight;
        // Expected button bounds within the bar.
        juce::Rectangle<int> undo, redo, preset, save, settings;
        // Expected icon sizes; the undo value is also compared with redo's icon height.
        float undoIcon, settingsIcon;
        // The 800 and 500 wide bars both expect 180, while the 1840 by 104 bar expects 416.
        int presetMenuMinimumWidth;
    };

    // The rows agree with an item font of 0.28 and a header font of 0.32 of the bar height (45
    // gives 12.6 and 14.4), an undo icon 1.6 times the item font (12.6 gives 20.16), a settings
    // icon 1.25 times the header font (14.4 gives 18), and an item height of 1.2 times the item
    // font rounded down (15.12 gives 15).
    const BarLayoutCase barLayoutCases[] {
        { 800, 45, 12.6f, 14.4f, 15, { 14, 8, 29, 29 }, { 48, 8, 29, 29 }, { 246, 6, 192, 29 }, { 446, 6, 81, 29 },
          { 720, 4, 36, 36 }, 20.16f, 18.0f, 180 },
        { 500, 28, 7.84f, 8.96f, 9, { 11, 5, 18, 18 }, { 32, 5, 18, 18 }, { 154, 6, 120, 18 }, { 279, 6, 50, 18 },
          { 450, 2, 22, 22 }, 12.544f, 11.2f, 180 },
        { 1840, 104, 29.12f, 33.28f, 34, { 31, 18, 69, 69 }, { 113, 18, 69, 69 }, { 566, 12, 442, 69 }, { 1027, 12, 187, 69 },
          { 1656, 10, 83, 83 }, 46.592f, 41.6f, 416 },
    };

    TEST (MenuBarLayout, FollowsTheBarSize)
    {
        // One bar is resized through every case, so each layout has to follow from the current
        // size alone and not from an earlier one.
        MenuBar bar;

        for (const auto& c : barLayoutCases)
        {
            // Failures name the bar size under test.
            SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
            bar.setBounds (0, 0, c.width, c.height);

            EXPECT_EQ (Access::undoButton (bar).getBounds(), c.undo);
            EXPECT_EQ (Access::redoButton (bar).getBounds(), c.redo);
            EXPECT_EQ (Access::presetButton (bar).getBounds(), c.preset);
            EXPECT_EQ (Access::saveButton (bar).getBounds(), c.save);
            EXPECT_EQ (Access::settingsButton (bar).getBounds(), c.settings);

            const auto& look = Access::menuLook (bar);
            EXPECT_FLOAT_EQ (look.itemFontSize, c.itemFont);
            EXPECT_FLOAT_EQ (look.headerFontSize, c.headerFont);
            EXPECT_EQ (look.itemHeight, c.itemHeight);

            EXPECT_NEAR (Access::undoButton (bar).getCustomIconSize().x, c.undoIcon, 1.0e-4);
            // Redo's icon height must equal undo's icon width.
            EXPECT_NEAR (Access::redoButton (bar).getCustomIconSize().y, c.undoIcon, 1.0e-4);
            EXPECT_NEAR (Access::settingsButton (bar).getCustomIconSize().x, c.settingsIcon, 1.0e-4);
            EXPECT_EQ (bar.getPresetMenuMinimumWidth(), c.presetMenuMinimumWidth);
        }
    }

    TEST (MenuBarLayout, SettingsMenuWidthGrowsWithTheBar)
    {
        MenuBar bar;
        // Only the height varies, at a width of 800: bars 28 and 46 high both expect 130, while 53
        // expects 148 and 104 expects 291.
        const struct { int height, width; } cases[] { { 28, 130 }, { 46, 130 }, { 53, 148 }, { 104, 291 } };

        for (const auto& c : cases)
        {
            bar.setBounds (0, 0, 800, c.height);
            EXPECT_EQ (bar.getSettingsMenuMinimumWidth(), c.width) << c.height;
        }
    }

    TEST (MenuBarButtons, StartAsTheBarDescribesThem)
    {
        MenuBar bar;
        // With no processor attached, the preset button shows the no-preset name.
        EXPECT_EQ (Access::presetButton (bar).getLabelText(), PresettableProcessor::noPresetName + menuMark);
        EXPECT_EQ (Access::saveButton (bar).getLabelText(), "Save");
        EXPECT_EQ (Access::undoButton (bar).getIconKind(), IconButton::Undo);
        EXPECT_EQ (Access::redoButton (bar).getIconKind(), IconButton::Redo);
        EXPECT_FALSE (Access::undoButton (bar).drawHighlight);
        EXPECT_TRUE (Access::presetButton (bar).drawHighlight);
        EXPECT_NE (Access::settingsButton (bar).getIconDrawable(), nullptr); // the gear parses
        EXPECT_FALSE (Access::settingsButton (bar).isVisible());
        EXPECT_FALSE (Access::undoButton (bar).isEnabled());
        EXPECT_FALSE (Access::redoButton (bar).isEnabled());
        // The poll interval is in milliseconds.
        EXPECT_EQ (bar.getTimerInterval(), 125);

        // The settings button stays hidden until a scale-preset callback is set; even one that
        // does nothing makes it visible.
        bar.setOnGuiScalePresetChanged ([] (MenuBar::GuiScalePreset) {});
        EXPECT_TRUE (Access::settingsButton (bar).isVisible());
    }

    //==============================================================================
    class MenuBarWithProcessor : public ::testing::Test
    {
    protected:
        MenuBarWithProcessor()
        {
            bar.setBounds (0, 0, 800, 45);
            bar.setPresettableProcessor (&processor);
        }

        juce::String presetButtonText() { return Access::presetButton (bar).getLabelText(); }

        // Declared before the processor, so it is built before the processor and destroyed after
        // it; preset files saved here go to its folder.
        test::TemporaryHome home;
        test::Processor processor;
        MenuBar bar;
    };

    TEST_F (MenuBarWithProcessor, PresetButtonShowsTheCurrentPresetAndItsModifiedMark)
    {
        // Names are trimmed ("  Air  " shows "Air"). Blank names and the exact word "Preset" fall
        // back to the no-preset name, while lower-case "preset" is shown as it is. A modified
        // preset gains " *".
        const struct { const char* name; bool modified; const char* shown; } cases[] {
            { "Drums", false, "Drums" },
            { "Drums", true, "Drums *" },
            { "", false, PresettableProcessor::noPresetName },
            { "   ", false, PresettableProcessor::noPresetName },
            { "Preset", false, PresettableProcessor::noPresetName },
            { "preset", false, "preset" },
            { "  Air  ", false, "Air" },
        };

        for (const auto& c : cases)
        {
            processor.setCurrentPresetInfo (c.name, true, c.modified);
            // The label changes only when the poll runs, so each case polls before reading it.
            bar.timerCallback();
            EXPECT_EQ (presetButtonText(), c.shown + menuMark) << "'" << c.name << "'";
        }
    }

    TEST_F (MenuBarWithProcessor, BandEditMarksThePresetAtTheNextPoll)
    {
        processor.applyFactoryPreset ("Air Tamer");
        bar.timerCallback();
        EXPECT_EQ (presetButtonText(), "Air Tamer" + menuMark);

        // The band edit reaches the label only at the next poll, which adds the modified mark.
        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 500.0f, 3.0f, 1.0f));
        bar.timerCallback();
        EXPECT_EQ (presetButtonText(), "Air Tamer *" + menuMark);
    }

    TEST_F (MenuBarWithProcessor, ItsPollRepaintsOnlyWhatChanged)
    {
        processor.applyFactoryPreset ("Air Tamer");
        bar.timerCallback();
        bar.setVisible (true); // a hidden component asks for no repaint
        // Recording starts after a poll has already brought the label up to date, so only later
        // repaints count.
        test::RepaintRecorder recorder (bar);

        // Eight polls with nothing changed must ask for no repaint.
        for (int i = 0; i < 8; ++i)
            bar.timerCallback();

        EXPECT_TRUE (recorder.areas().isEmpty()) << "at rest: " << recorder.areas().getBounds().toString();

        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 500.0f, 3.0f, 1.0f));
        bar.timerCallback();
        // After a band edit, the repainted area has to cover at least the preset button.
        EXPECT_TRUE (recorder.areas().containsRectangle (Access::presetButton (bar).getBounds())) << "the modified mark";
    }

    TEST_F (MenuBarWithProcessor, UndoAndRedoFollowTheHistory)
    {
        bar.timerCallback();
        EXPECT_FALSE (Access::undoButton (bar).isEnabled());

        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 500.0f, 3.0f, 1.0f));
        bar.timerCallback();
        EXPECT_TRUE (Access::undoButton (bar).isEnabled());
        EXPECT_FALSE (Access::redoButton (bar).isEnabled());

        Access::undoButton (bar).onClick();
        bar.timerCallback();
        // Undo brings band 0 back to the 1000 it had before the edit.
        EXPECT_EQ (processor.getBandSnapshot (0).parameters.frequency, 1000.0f);
        EXPECT_FALSE (Access::undoButton (bar).isEnabled());
        EXPECT_TRUE (Access::redoButton (bar).isEnabled());

        // No poll runs before this check, so the click has to act on the processor at once.
        Access::redoButton (bar).onClick();
        EXPECT_EQ (processor.getBandSnapshot (0).parameters.frequency, 500.0f);
    }

    //==============================================================================
    struct MenuEntry
    {
        juce::String text;
        int itemId;
        bool ticked, isHeader, isSeparator;
        // Filled, recursively, only for items that have a sub-menu.
        std::vector<MenuEntry> subItems;
    };

    // Flattens a menu into entries in display order, descending into sub-menus. It fails the
    // calling test on any disabled item that is neither a header nor a separator.
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            MenuEntry entry { item.text, item.itemID, item.isTicked, item.isSectionHeader, item.isSeparator, {} };

            if (item.subMenu != nullptr)
                entry.subItems = entriesOf (*item.subMenu);

            EXPECT_TRUE (item.isEnabled || item.isSectionHeader || item.isSeparator) << item.text;
            entries.push_back (entry);
        }

        return entries;
    }

    TEST_F (MenuBarWithProcessor, PresetMenuListsTheFactoryPresetsAlone)
    {
        // Receives the names the menu listed; later answers are resolved against it.
        MenuBar::PresetMenuNames shown;
        const auto entries = entriesOf (bar.buildPresetMenu (shown));
        const auto factory = processor.getFactoryPresetNames();

        // With no user presets there is only the header and one item per factory preset, with no
        // separator and no user section.
        ASSERT_EQ ((int) entries.size(), 1 + factory.size());
        EXPECT_TRUE (entries[(size_t) (0)].isHeader);
        EXPECT_EQ (entries[(size_t) (0)].text, "Factory Presets");

        for (int i = 0; i < factory.size(); ++i)
        {
            EXPECT_EQ (entries[(size_t) (1 + i)].text, factory[i]);
            // Factory items are numbered from 1000 in list order.
            EXPECT_EQ (entries[(size_t) (1 + i)].itemId, 1000 + i);
            EXPECT_FALSE (entries[(size_t) (1 + i)].ticked); // the current name "Presets" is none of them
        }
    }

    TEST_F (MenuBarWithProcessor, PresetMenuTicksOnlyTheCurrentFactoryPreset)
    {
        // Index 3 is the fourth factory item. A tick needs an exact-case match and a current
        // preset that is not a user preset.
        const struct { const char* current; bool isUser; int tickedIndex; } cases[] {
            { "Vocal Tuck", false, 3 },
            { "vocal tuck", false, -1 }, // letter case counts
            { "Vocal Tuck", true, -1 },  // a user preset of that name
        };

        for (const auto& c : cases)
        {
            processor.setCurrentPresetInfo (c.current, c.isUser, false);
            MenuBar::PresetMenuNames shown;
            const auto entries = entriesOf (bar.buildPresetMenu (shown));

            // Starts at 1 to skip the header, so entry i is factory item i - 1.
            for (int i = 1; i < (int) entries.size(); ++i)
                EXPECT_EQ (entries[(size_t) (i)].ticked, i - 1 == c.tickedIndex) << c.current << " " << entries[(size_t) (i)].text;
        }
    }

    TEST_F (MenuBarWithProcessor, PresetMenuGivesEachUserPresetLoadRenameAndDelete)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Bass"));
        ASSERT_TRUE (processor.saveUserPreset ("air"));

        MenuBar::PresetMenuNames shown;
        const auto entries = entriesOf (bar.buildPresetMenu (shown));
        const auto numFactory = processor.getFactoryPresetNames().size();

        // The header, the factory items, a separator, the user header, then the two user presets.
        ASSERT_EQ ((int) entries.size(), 1 + numFactory + 2 + 2);
        EXPECT_TRUE (entries[(size_t) (1 + numFactory)].isSeparator);
        EXPECT_TRUE (entries[(size_t) (2 + numFactory)].isHeader);
        EXPECT_EQ (entries[(size_t) (2 + numFactory)].text, "User Presets");

        // "air" is listed before "Bass" although "B" sorts before "a" by character code, so the
        // user list ignores letter case.
        const char* names[] { "air", "Bass" };

        for (int i = 0; i < 2; ++i)
        {
            const auto& entry = entries[(size_t) (3 + numFactory + i)];
            EXPECT_EQ (entry.text, names[i]);
            EXPECT_FALSE (entry.ticked); // the current preset "Bass" is not ticked either
            ASSERT_EQ ((int) entry.subItems.size(), 3);
            EXPECT_EQ (entry.subItems[0].text, "Load");
            // Load, rename and delete ids are 2000, 5000 and 8000 plus the user index.
            EXPECT_EQ (entry.subItems[0].itemId, 2000 + i);
            EXPECT_EQ (entry.subItems[1].text, "Rename");
            EXPECT_EQ (entry.subItems[1].itemId, 5000 + i);
            EXPECT_EQ (entry.subItems[2].text, "Delete");
            EXPECT_EQ (entry.subItems[2].itemId, 8000 + i);
        }

        // Kept in menu order, so the index inside an item id maps back to the name that was shown.
        EXPECT_EQ (shown.user, juce::StringArray ("air", "Bass"));
    }

    TEST_F (MenuBarWithProcessor, PresetMenuAnswersActOnTheItemsTheyShowed)
    {
        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 250.0f, 2.0f, 1.0f));
        ASSERT_TRUE (processor.saveUserPreset ("B"));
        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 4000.0f, 2.0f, 1.0f));
        ASSERT_TRUE (processor.saveUserPreset ("C"));

        MenuBar::PresetMenuNames shown;
        bar.buildPresetMenu (shown);

        // Another instance saves "A" while the menu is open: "B" now stands at the first place.
        ASSERT_TRUE (processor.saveUserPreset ("A"));
        // Index 0 resolves through shown.user to "B", not to "A", which was saved after the menu
        // was built and now sorts first in the folder.
        bar.onPresetMenuResult (MenuBar::presetMenuItemId (Action::load, 0), shown);
        EXPECT_EQ (processor.getCurrentPresetName(), "B");
        EXPECT_EQ (processor.getBandSnapshot (0).parameters.frequency, 250.0f);

        // A preset deleted while the menu was open is left alone.
        ASSERT_TRUE (processor.deleteUserPreset ("C"));
        // Index 1 named "C", which no longer exists, so nothing loads and "B" stays current.
        bar.onPresetMenuResult (MenuBar::presetMenuItemId (Action::load, 1), shown);
        EXPECT_EQ (processor.getCurrentPresetName(), "B");

        // Factory index 9 is expected to be "Air Tamer".
        bar.onPresetMenuResult (MenuBar::presetMenuItemId (Action::applyFactory, 9), shown);
        EXPECT_EQ (processor.getCurrentPresetName(), "Air Tamer");
        bar.timerCallback();
        EXPECT_EQ (presetButtonText(), "Air Tamer" + menuMark);

        // Dismissed, or an id the menu never had.
        for (const auto itemId : { 0, 999, 1500, 4999, 920003 })
        {
            // 0 is a dismissal and 999 lies below the factory ids. 1500 lies past the factory
            // items, 4999 is a load of user index 2999, which shown does not hold, and 920003
            // matches no item.
            bar.onPresetMenuResult (itemId, shown);
            EXPECT_EQ (processor.getCurrentPresetName(), "Air Tamer") << itemId;
        }
    }

    TEST_F (MenuBarWithProcessor, FailedLoadLeavesTheButtonAsItWas)
    {
        ASSERT_TRUE (processor.saveUserPreset ("Broken"));
        // Overwriting the saved file with text that is not a preset makes its load fail.
        home.presetFolder().getChildFile ("Broken.xml").replaceWithText ("not a preset");
        // A modified "Drums" is current, so the failed load has to keep both the name and its
        // mark.
        processor.setCurrentPresetInfo ("Drums", true, true);
        bar.timerCallback();

        MenuBar::PresetMenuNames shown;
        bar.buildPresetMenu (shown);
        bar.onPresetMenuResult (MenuBar::presetMenuItemId (Action::load, 0), shown);
        EXPECT_EQ (presetButtonText(), "Drums *" + menuMark);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Drums *");
    }

    TEST (PresetMenuIds, NoTwoItemsShareAnIdBeyondThreeThousandUserPresets)
    {
        std::set<int> seen;

        // 3005 indexes reach past the 3000 that fit in each action's 3000-id block.
        for (int i = 0; i < 3005; ++i)
        {
            for (const auto action : { Action::load, Action::rename, Action::remove })
            {
                const auto itemId = MenuBar::presetMenuItemId (action, i);
                EXPECT_TRUE (seen.insert (itemId).second) << i;
                const auto decoded = MenuBar::decodePresetMenuItemId (itemId);
                EXPECT_EQ (decoded.action, action);
                EXPECT_EQ (decoded.index, i);
            }
        }

        // The 12 factory ids must not collide with any user id.
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE (seen.insert (MenuBar::presetMenuItemId (Action::applyFactory, i)).second);

        // Load of 2999 is 2000 + 2999 and remove of 2999 is 8000 + 2999, so each action holds 3000
        // consecutive ids. Index 3000 must therefore not spill into rename's first id, 5000.
        EXPECT_EQ (MenuBar::presetMenuItemId (Action::load, 2999), 4999);
        EXPECT_EQ (MenuBar::presetMenuItemId (Action::remove, 2999), 10999);
        EXPECT_NE (MenuBar::presetMenuItemId (Action::load, 3000), 5000);
        // An index of maxListedUserPresets maps to 0, the id a dismissed menu returns.
        EXPECT_EQ (MenuBar::presetMenuItemId (Action::load, MenuBar::maxListedUserPresets()), 0);
    }

    TEST_F (MenuBarWithProcessor, LoadOfTheThreeThousandAndFirstPresetLoadsIt)
    {
        ASSERT_TRUE (processor.saveUserPreset ("P0000"));
        const auto first = home.presetFolder().getChildFile ("P0000.xml");

        // Copying P0000 makes files P0001 to P3000, for 3001 user presets in all.
        for (int i = 1; i < 3001; ++i)
            ASSERT_TRUE (first.copyFileTo (home.presetFolder().getChildFile ("P" + juce::String (i).paddedLeft ('0', 4) + ".xml")));

        processor.setBandParameters (0, test::makeBand (test::Type::Notch, 6000.0f, 0.0f, 3.0f));
        // This overwrites the copied P3000 with a 6000 Hz notch, so loading any other file would
        // show a different frequency.
        ASSERT_TRUE (processor.saveUserPreset ("P3000"));
        // The band is moved away, so the load itself has to bring 6000 back.
        processor.setBandParameters (0, test::makeBand (test::Type::Bell, 100.0f, 1.0f, 1.0f));

        MenuBar::PresetMenuNames shown;
        const auto entries = entriesOf (bar.buildPresetMenu (shown));
        ASSERT_EQ (shown.user.size(), 3001);

        const auto& last = entries.back();
        EXPECT_EQ (last.text, "P3000");
        ASSERT_EQ ((int) last.subItems.size(), 3);

        // The last preset has index 3000, past load's 2000 to 4999 range, so its load id has to
        // decode past that range and not collide with rename of index 0.
        bar.onPresetMenuResult (last.subItems[0].itemId, shown);
        EXPECT_EQ (processor.getCurrentPresetName(), "P3000");
        EXPECT_EQ (processor.getBandSnapshot (0).parameters.frequency, 6000.0f);
        EXPECT_TRUE (test::noModalWindows()); // no rename dialog of "P0000" opened
    }
}
