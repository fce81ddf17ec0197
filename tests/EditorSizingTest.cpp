/*
 * Tests how the equalizer editor picks, limits, fits, saves and restores its window size. The pure
 * sizing functions are checked first: defaultSizeFor, limitsFor, clampSavedSize, fitInside,
 * menuBarHeightFor and userAreaFor. Real editors are then opened against faked display lists from
 * test::ScopedDisplays and a processor that stores the window size. Each editor test sets its
 * displays before calling openEditor, because the editor reads the display list when it is
 * constructed. Sizes travel through the processor's saved width and height, which one editor
 * writes and the next one reads.
 */
#include "FrameTestSupport.h"

namespace WindowSizing
{
    // Lets GoogleTest print a Size as "width x height" in failure messages, found through
    // argument-dependent lookup in the Size's own namespace.
    inline void PrintTo (const Size& size, std::ostream* stream) { *stream << size.width << " x " << size.height; }
}

namespace
{
    using Size = WindowSizing::Size;
    using Editor = VornaEqualizerAudioProcessorEditor;

    // Builds the same product settings (aspect ratio, menu bar share and so on) that the editor
    // uses, by assigning AppInfo() to a fresh AppData.
    AppData productData()
    {
        AppData data;
        data = AppInfo();
        return data;
    }

    Size editorSize (const juce::Component& editor) { return { editor.getWidth(), editor.getHeight() }; }
    // The processor keeps the saved size as floats; the casts truncate, so a saved 1000.9 reads
    // back as 1000.
    Size savedSize (const test::Processor& processor)
    {
        return { (int) processor.getSavedWindowWidth(), (int) processor.getSavedWindowHeight() };
    }

    //==============================================================================
    struct DefaultSizeCase
    {
        juce::Rectangle<int> userArea;
        Size at50, at75, at100, at125, at150;
    };

    // At 50 % and 75 % a size below the minimum width is kept; at 125 % and 150 % one that does not
    // fit is shrunk (2560: then clamped to the maximum width; 1440 and 800: limited by the height).
    const DefaultSizeCase defaultSizeCases[] {
        { { 0, 0, 1920, 1055 }, { 566, 354 }, { 848, 530 }, { 1131, 707 }, { 1414, 884 }, { 1687, 1054 } },
        { { 0, 0, 1440, 875 },  { 469, 293 }, { 704, 440 }, { 938, 586 },  { 1173, 733 }, { 1400, 875 } },
        { { 0, 0, 2560, 1415 }, { 759, 474 }, { 1138, 711 }, { 1517, 948 }, { 1896, 1185 }, { 1840, 1150 } },
        { { 0, 0, 800, 600 },   { 322, 201 }, { 482, 302 }, { 643, 402 },  { 800, 500 },  { 800, 500 } },
        { { 0, 0, 480, 320 },   { 240, 150 }, { 360, 225 }, { 480, 300 },  { 480, 300 },  { 480, 300 } },
    };

    // Runs every display area in defaultSizeCases through all five display-size presets and
    // compares each width and height separately, so a failure names the side that is wrong.
    TEST (WindowDefaultSize, FollowsTheDisplayAndTheDisplaySize)
    {
        const auto data = productData();

        for (const auto& c : defaultSizeCases)
        {
            SCOPED_TRACE (c.userArea.toString());
            const Size expected[] { c.at50, c.at75, c.at100, c.at125, c.at150 };

            // The preset value indexes expected, so this loop relies on Scale50 to Scale150 being
            // the consecutive values 0 to 4.
            for (int preset = MenuBar::Scale50; preset <= MenuBar::Scale150; ++preset)
            {
                const auto size = WindowSizing::defaultSizeFor (c.userArea, data, MenuBar::getScaleFactor (preset));
                EXPECT_EQ (size.width, expected[preset].width) << "display size " << preset;
                EXPECT_EQ (size.height, expected[preset].height) << "display size " << preset;
            }
        }
    }

    TEST (WindowDefaultSize, DisplaySizeOutsideTheFiveCountsAsHundredPercent)
    {
        EXPECT_EQ (MenuBar::getScaleFactor (-1), 1.0);
        EXPECT_EQ (MenuBar::getScaleFactor (5), 1.0);
        // A preset of 7 yields a factor of 1.0, so the result equals the 100 % entry of the 1920 x
        // 1055 case; the two-argument rectangle is a 1920 x 1055 area at the origin.
        EXPECT_EQ (WindowSizing::defaultSizeFor ({ 1920, 1055 }, productData(), MenuBar::getScaleFactor (7)), (Size { 1131, 707 }));
    }

    TEST (WindowDefaultSize, WithoutAnyDisplayIsOneByZero)
    {
        // An empty user area gives 1 x 0, and a display width of 0 collapses all four limits to 1.
        EXPECT_EQ (WindowSizing::defaultSizeFor ({}, productData(), 1.0), (Size { 1, 0 }));
        const auto limits = WindowSizing::limitsFor (0, productData());
        EXPECT_EQ (limits.minWidth, 1);
        EXPECT_EQ (limits.minHeight, 1);
        EXPECT_EQ (limits.maxWidth, 1);
        EXPECT_EQ (limits.maxHeight, 1);
    }

    TEST (WindowDefaultSize, AspectRatioBelowATenthOrNotANumberIsATenth)
    {
        auto data = productData();

        for (const auto ratio : { 0.05f, -2.0f, std::numeric_limits<float>::quiet_NaN() })
        {
            data.aspectRatio = ratio;
            // Each of 0.05, -2 and NaN must come back as 0.1.
            EXPECT_EQ (WindowSizing::aspectRatio (data), 0.1);
        }

        data.aspectRatio = 0.05f;
        // With the ratio raised to 0.1, the minimum width of 500 needs a height of 500 / 0.1 =
        // 5000.
        EXPECT_EQ (WindowSizing::limitsFor (1920, data).minHeight, 5000);
    }

    //==============================================================================
    TEST (WindowLimits, FollowTheDisplayWidth)
    {
        // A 1920 or 1840 display gives the same limits, so the maximum width tops out at 1840, and
        // 1840 / 1.6 = 1150. At 1440 the maximum follows the display width: 1440 / 1.6 = 900. The
        // minimum 500 x 312 is 500 / 1.6 = 312.5, truncated. A 480 display is narrower than the
        // minimum width, so minimum and maximum both become 480 x 300.
        const struct { int userWidth; WindowSizing::Limits expected; } cases[] {
            { 1920, { 500, 312, 1840, 1150 } },
            { 1840, { 500, 312, 1840, 1150 } },
            { 1440, { 500, 312, 1440, 900 } },
            { 480,  { 480, 300, 480, 300 } },
        };

        for (const auto& c : cases)
        {
            const auto limits = WindowSizing::limitsFor (c.userWidth, productData());
            EXPECT_EQ (limits.minWidth, c.expected.minWidth) << c.userWidth;
            EXPECT_EQ (limits.minHeight, c.expected.minHeight) << c.userWidth;
            EXPECT_EQ (limits.maxWidth, c.expected.maxWidth) << c.userWidth;
            EXPECT_EQ (limits.maxHeight, c.expected.maxHeight) << c.userWidth;
        }
    }

    TEST (WindowLimits, SavedSizeIsClampedSideBySide)
    {
        const auto limits = WindowSizing::limitsFor (1920, productData());
        // Each side is clamped on its own rather than scaled: 2400 x 700 keeps its height of 700,
        // which lies within 312 to 1150, and only the width drops to 1840.
        EXPECT_EQ (WindowSizing::clampSavedSize (469.0f, 293.0f, limits), (Size { 500, 312 }));
        EXPECT_EQ (WindowSizing::clampSavedSize (0.0f, 0.0f, limits), (Size { 500, 312 }));
        EXPECT_EQ (WindowSizing::clampSavedSize (2400.0f, 700.0f, limits), (Size { 1840, 700 }));
        EXPECT_EQ (WindowSizing::clampSavedSize (1000.5f, 625.5f, limits), (Size { 1000, 626 })); // halves to even
    }

    TEST (WindowLimits, FittingInsideAnAreaKeepsTheAspectRatioWithinTheLimits)
    {
        const auto limits = WindowSizing::limitsFor (1920, productData());
        // A wider area is cut to its height: 707 x 1.6 = 1131.2 gives 1131. A lower area does the
        // same: 681 x 1.6 = 1089.6 gives 1090. Areas below or beyond the limits snap to 500 x 312
        // or 1840 x 1150.
        const struct { const char* what; Size area, fitted; } cases[] {
            { "an area of the editor's shape", { 1131, 707 }, { 1131, 707 } },
            { "the 150 % size on a 1080-line screen", { 1727, 1079 }, { 1727, 1079 } },
            { "a wider area: as high as it", { 1400, 707 }, { 1131, 707 } },
            { "a taller area: as wide as it", { 1131, 900 }, { 1131, 707 } },
            { "26 pixels lower", { 1131, 681 }, { 1090, 681 } },
            { "below the limits: the smallest size", { 300, 200 }, { 500, 312 } },
            { "beyond the limits: the largest size", { 3000, 2000 }, { 1840, 1150 } },
        };

        for (const auto& c : cases)
            EXPECT_EQ (WindowSizing::fitInside (c.area, limits, 1.6), c.fitted) << c.what;
    }

    TEST (WindowLimits, MenuBarHeightIsItsShareOfTheWindowHeight)
    {
        // The expected bar heights are 9 % of the editor height rounded, for example 707 x 0.09 =
        // 63.6 gives 64 and 312 x 0.09 = 28.1 gives 28.
        const struct { int editorHeight, barHeight; } cases[] { { 312, 28 }, { 500, 45 }, { 586, 53 }, { 707, 64 }, { 1150, 104 } };

        for (const auto& c : cases)
            EXPECT_EQ (WindowSizing::menuBarHeightFor (c.editorHeight, productData()), c.barHeight) << c.editorHeight;
    }

    //==============================================================================
    TEST (DisplayLookup, WindowNotYetOnScreenUsesThePrimaryDisplay)
    {
        // A tall secondary monitor last in the list must not size a window that is not on screen yet.
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 }, { 1920, 0, 1200, 1900 } });
        const auto& list = juce::Desktop::getInstance().getDisplays();

        // A window spanning x 1700 to 2500 has 220 pixels on the first display and 580 on the
        // second, so it takes the second display. One spanning 1500 to 2300 has 420 against 380,
        // so it takes the first. The empty window bounds use the primary display.
        EXPECT_EQ (WindowSizing::userAreaFor (list, {}), juce::Rectangle<int> (0, 0, 1920, 1055));
        EXPECT_EQ (WindowSizing::userAreaFor (list, { 2000, 100, 800, 500 }), juce::Rectangle<int> (1920, 0, 1200, 1900));
        EXPECT_EQ (WindowSizing::userAreaFor (list, { 1700, 100, 800, 500 }), juce::Rectangle<int> (1920, 0, 1200, 1900));
        EXPECT_EQ (WindowSizing::userAreaFor (list, { 1500, 100, 800, 500 }), juce::Rectangle<int> (0, 0, 1920, 1055));
    }

    TEST (DisplayLookup, WithoutAPrimaryDisplayTakesAllDisplaysTogether)
    {
        // The -1 leaves no primary display, and the expected area is the union of both displays:
        // 800 + 1024 = 1824 wide and 768 high.
        const test::ScopedDisplays displays ({ { 0, 0, 800, 600 }, { 800, 0, 1024, 768 } }, -1);
        EXPECT_EQ (WindowSizing::userAreaFor (juce::Desktop::getInstance().getDisplays(), {}),
                   juce::Rectangle<int> (0, 0, 1824, 768));
    }

    TEST (DisplayLookup, NoDisplayGivesAnEmptyArea)
    {
        const test::ScopedDisplays displays ({});
        // An empty display list must give an empty rectangle rather than a size taken from
        // nowhere.
        EXPECT_TRUE (WindowSizing::userAreaFor (juce::Desktop::getInstance().getDisplays(), {}).isEmpty());
    }

    //==============================================================================
    class EditorSizing : public ::testing::Test
    {
    protected:
        // Declared before processor, so it is constructed before the processor and destroyed after
        // it.
        test::TemporaryHome home;
        test::Processor processor;

        // Each call builds a new editor for the same processor, so a test can close one editor and
        // open another to check what the first one saved.
        std::unique_ptr<Editor> openEditor()
        {
            return std::make_unique<Editor> (processor);
        }
    };

    TEST_F (EditorSizing, FreshInstanceOpensAtTheDefaultSizeAndSavesIt)
    {
        // The tall secondary display must not affect the result: the fresh editor takes the 100 %
        // default of the primary display, 1131 x 707.
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 }, { 1920, 0, 1200, 1900 } });
        const auto editor = openEditor();

        EXPECT_EQ (editorSize (*editor), (Size { 1131, 707 }));
        EXPECT_TRUE (processor.isSavedWindowSizeSet());
        EXPECT_EQ (savedSize (processor), (Size { 1131, 707 }));
        // The menu bar takes 64 of the 707 pixels, and the main view fills the remaining 643 below
        // it.
        EXPECT_EQ (EditorTestAccess::menuBar (*editor).getBounds(), juce::Rectangle<int> (0, 0, 1131, 64));
        EXPECT_EQ (EditorTestAccess::mainView (*editor).getBounds(), juce::Rectangle<int> (0, 64, 1131, 643));
        EXPECT_TRUE (editor->isResizable());
        EXPECT_NE (editor->resizableCorner, nullptr);
    }

    // The LV2 build's Turtle is written by a program without a display, from what the editor says.
    TEST_F (EditorSizing, HostMayResizeTheWindowEvenWithoutADisplay)
    {
        const test::ScopedDisplays noDisplay ({});
        const auto editor = openEditor();
        EXPECT_TRUE (editor->isResizable());
        EXPECT_NE (editor->resizableCorner, nullptr);
    }

    TEST_F (EditorSizing, LimitsAndAspectRatioFollowTheDisplay)
    {
        const struct { juce::Rectangle<int> area; int minW, minH, maxW, maxH; } cases[] {
            { { 0, 0, 1920, 1055 }, 500, 312, 1840, 1150 },
            { { 0, 0, 1440, 875 }, 500, 312, 1440, 900 },
        };

        for (const auto& c : cases)
        {
            const test::ScopedDisplays displays ({ c.area });
            // Without clearing, the editor opened for the first area would save a size that the
            // second iteration then restores.
            processor.clearSavedWindowSize();
            const auto editor = openEditor();
            const auto* constrainer = editor->getConstrainer();

            ASSERT_NE (constrainer, nullptr);
            EXPECT_EQ (constrainer->getMinimumWidth(), c.minW);
            EXPECT_EQ (constrainer->getMinimumHeight(), c.minH);
            EXPECT_EQ (constrainer->getMaximumWidth(), c.maxW);
            EXPECT_EQ (constrainer->getMaximumHeight(), c.maxH);
            // The constrainer keeps the editor's fixed 1.6 aspect ratio on every display.
            EXPECT_FLOAT_EQ ((float) constrainer->getFixedAspectRatio(), 1.6f);
        }
    }

    TEST_F (EditorSizing, SavedSizeIsRestoredClampedWithoutRewritingIt)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        const struct { float width, height; Size opened; } cases[] {
            { 1000.0f, 625.0f, { 1000, 625 } },
            { 469.0f, 293.0f, { 500, 312 } },
            { 2400.0f, 1500.0f, { 1840, 1150 } },
            { 0.0f, 0.0f, { 500, 312 } },
        };

        for (const auto& c : cases)
        {
            processor.setSavedWindowSize (c.width, c.height);
            const auto editor = openEditor();
            EXPECT_EQ (editorSize (*editor), c.opened) << c.width;
            // The processor must still hold the exact floats that were set, even when the editor
            // opened at a clamped size such as 500 x 312.
            EXPECT_EQ (processor.getSavedWindowWidth(), c.width);
            EXPECT_EQ (processor.getSavedWindowHeight(), c.height);
        }
    }

    TEST_F (EditorSizing, SizeSavedOnALargerScreenReopensWithinTheSmallerOne)
    {
        processor.setSavedWindowSize (1840.0f, 1150.0f);
        const test::ScopedDisplays displays ({ { 0, 0, 1440, 875 } });
        // The saved 1840 x 1150 exceeds the 1440 display's maximum of 1440 x 900, so the editor
        // opens at that maximum.
        EXPECT_EQ (editorSize (*openEditor()), (Size { 1440, 900 }));
    }

    TEST_F (EditorSizing, ResizesWithinTheLimitsBecomeTheSavedSize)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        const auto editor = openEditor();

        // 499 x 312 is one pixel below the minimum width and 800 x 311 one below the minimum
        // height, so neither is saved. 500 x 312 is exactly the minimum and is saved.
        const struct { int width, height; bool stored; } cases[] {
            { 499, 312, false },
            { 800, 311, false },
            { 500, 312, true },
            { 1000, 625, true },
        };

        for (const auto& c : cases)
        {
            // Resetting to 123 x 77 before each resize shows whether that resize wrote the saved
            // size.
            processor.setSavedWindowSize (123.0f, 77.0f);
            editor->setSize (c.width, c.height);
            const auto expected = c.stored ? Size { c.width, c.height } : Size { 123, 77 };
            EXPECT_EQ (savedSize (processor), expected) << c.width << " x " << c.height;
        }
    }

    TEST_F (EditorSizing, ResizeKeepsTheBarAtItsShareOfTheHeight)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        const auto editor = openEditor();

        for (const auto height : { 312, 500, 586, 707, 1150 })
        {
            // Each width is the height times 1.6, rounded, so the bar and main view can be checked
            // at every height of the menu bar table.
            editor->setSize (juce::roundToInt (height * 1.6), height);
            const auto expectedBar = WindowSizing::menuBarHeightFor (height, productData());
            EXPECT_EQ (EditorTestAccess::menuBar (*editor).getHeight(), expectedBar);
            EXPECT_EQ (EditorTestAccess::mainView (*editor).getBounds(),
                       juce::Rectangle<int> (0, expectedBar, editor->getWidth(), height - expectedBar));
        }
    }

    TEST_F (EditorSizing, DisplaySizeChoiceAppliesAndSavesItsDefaultSize)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1440, 875 } });
        const auto editor = openEditor();

        // On the 1440 x 875 display, 150 % is limited by the height: 875 x 1.6 = 1400. 50 % gives
        // 469 x 293, which is applied and saved as it is.
        const struct { MenuBar::GuiScalePreset preset; Size expected; } cases[] {
            { MenuBar::Scale150, { 1400, 875 } },
            { MenuBar::Scale50, { 469, 293 } }, // below the minimum width, applied and saved as it is
            { MenuBar::Scale100, { 938, 586 } },
        };

        for (const auto& c : cases)
        {
            EditorTestAccess::chooseGuiScalePreset (*editor, c.preset);
            EXPECT_EQ (editorSize (*editor), c.expected);
            EXPECT_EQ (savedSize (processor), c.expected);
            // The editor and its menu bar must both report the chosen preset.
            EXPECT_EQ (editor->getCurrentGuiScalePreset(), c.preset);
            EXPECT_EQ (EditorTestAccess::menuBar (*editor).currentGuiScalePreset, c.preset);
        }

        // The same choice again discards a size the user dragged to.
        editor->setSize (1200, 750);
        // Dragging to 1200 x 750 overwrote the saved size, so choosing 100 % again must restore
        // 938 x 586 and save it.
        EXPECT_EQ (savedSize (processor), (Size { 1200, 750 }));
        EditorTestAccess::chooseGuiScalePreset (*editor, MenuBar::Scale100);
        EXPECT_EQ (editorSize (*editor), (Size { 938, 586 }));
        EXPECT_EQ (savedSize (processor), (Size { 938, 586 }));
    }

    // Hosts may keep or restore a window size the editor did not choose (Ardour keeps a VST3
    // window at least as large as it opened; GTK hosts do not shrink a window when asked): the
    // settings menu then ticks the display size whose size the window has.
    TEST_F (EditorSizing, MenuTicksTheDisplaySizeTheWindowHas)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        const auto editor = openEditor();
        // Reads the preset the menu bar currently shows ticked.
        const auto tickedPreset = [&] { return EditorTestAccess::menuBar (*editor).currentGuiScalePreset; };
        ASSERT_EQ (tickedPreset(), MenuBar::Scale100);

        const struct { const char* what; Size size; MenuBar::GuiScalePreset ticked; } cases[] {
            { "the host gives the 125 % size", { 1414, 884 }, MenuBar::Scale125 },
            { "a size of no display size keeps the tick", { 1200, 750 }, MenuBar::Scale125 },
            { "the host gives the 75 % size", { 848, 530 }, MenuBar::Scale75 },
            { "the host gives the 50 % size", { 566, 354 }, MenuBar::Scale50 },
        };

        for (const auto& c : cases)
        {
            // The host's sizes match the 125 %, 75 % and 50 % defaults of the 1920 x 1055 display
            // exactly. 1200 x 750 matches none of them and leaves the previous tick in place.
            editor->setSize (c.size.width, c.size.height);
            EXPECT_EQ (tickedPreset(), c.ticked) << c.what;
            EXPECT_EQ (editor->getCurrentGuiScalePreset(), c.ticked) << c.what;
        }

        // Choosing 100 % while the host keeps the window at the 125 % size.
        EditorTestAccess::chooseGuiScalePreset (*editor, MenuBar::Scale100);
        // Even just after 100 % was chosen, a host resize to the 125 % size moves the tick to 125
        // %.
        editor->setSize (1414, 884);
        EXPECT_EQ (tickedPreset(), MenuBar::Scale125);
    }

    TEST_F (EditorSizing, ReopenedAtTheSizeOfAnotherDisplaySizeTicksThatOne)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        processor.setSavedWindowSize (1414.0f, 884.0f);
        const auto editor = openEditor();
        EXPECT_EQ (editorSize (*editor), (Size { 1414, 884 }));
        // The saved 1414 x 884 equals the 125 % default of this display, so reopening ticks 125 %
        // rather than the 100 % default.
        EXPECT_EQ (EditorTestAccess::menuBar (*editor).currentGuiScalePreset, MenuBar::Scale125);
    }

    TEST_F (EditorSizing, DisplaySizesSharingASizeKeepTheChosenOne)
    {
        // On an 800 x 600 display 125 % and 150 % both give 800 x 500.
        const test::ScopedDisplays displays ({ { 0, 0, 800, 600 } });
        const auto editor = openEditor();

        // Going from 150 to 125 and back to 150 gives the same size each time, so the tick can
        // only follow the choice, not the size.
        for (const auto preset : { MenuBar::Scale150, MenuBar::Scale125, MenuBar::Scale150 })
        {
            EditorTestAccess::chooseGuiScalePreset (*editor, preset);
            EXPECT_EQ (editorSize (*editor), (Size { 800, 500 }));
            EXPECT_EQ (EditorTestAccess::menuBar (*editor).currentGuiScalePreset, preset);
        }
    }

    TEST_F (EditorSizing, NarrowDisplayStoresOnlyWhatTheSizingApplies)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 480, 320 } });
        const auto editor = openEditor();
        EXPECT_EQ (editorSize (*editor), (Size { 480, 300 }));
        EXPECT_EQ (savedSize (processor), (Size { 480, 300 }));

        processor.setSavedWindowSize (123.0f, 77.0f);
        // Only the saved 123 x 77 is checked afterwards: the 480 x 300 the sizing itself applied
        // must not be written back over it.
        editor->setSize (480, 300);
        EXPECT_EQ (savedSize (processor), (Size { 123, 77 }));
    }

    TEST_F (EditorSizing, NewEditorsOpenAtTheStoredDefaultDisplaySize)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });

        {
            // The inner block destroys the preferences object before the editor opens, so the
            // editor reads the stored "125" default afresh.
            UserPreferences preferences;
            AppData data;
            data = AppInfo();
            preferences.initialise (data);
            preferences.saveDefaultGuiScalePreset ("125");
        }

        const auto editor = openEditor();
        EXPECT_EQ (editor->getCurrentGuiScalePreset(), MenuBar::Scale125);
        EXPECT_EQ (editorSize (*editor), (Size { 1414, 884 }));

        // With a saved size the default display size only ticks the menu item.
        processor.setSavedWindowSize (1000.0f, 625.0f);
        // With a saved size, the stored default only sets the tick: the editor opens at 1000 x
        // 625, not 1414 x 884.
        const auto third = openEditor();
        EXPECT_EQ (editorSize (*third), (Size { 1000, 625 }));
        EXPECT_EQ (EditorTestAccess::menuBar (*third).currentGuiScalePreset, MenuBar::Scale125);
    }

    // The LV2 wrapper hands the editor its host window's size through setBoundsConstrained, as here:
    // the editor fits inside the window, whatever the window's shape, and is never cut off.
    TEST_F (EditorSizing, SizeFromTheHostWindowIsFittedInsideIt)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        const auto editor = openEditor();
        juce::Component hostWindow;
        hostWindow.addAndMakeVisible (*editor);

        // 1600 x 1000 is exactly 1.6 and should fill the window. 900 x 700 is taller than 1.6, so
        // the editor keeps the width of 900 and its height drops to about 562.
        const Size windows[] { { 1400, 707 }, { 1131, 900 }, { 1131, 681 }, { 1600, 1000 }, { 900, 700 } };

        for (const auto& window : windows)
        {
            hostWindow.setSize (window.width, window.height);
            editor->setBoundsConstrained ({ 0, 0, window.width, window.height });
            const auto where = juce::String (window.width) + " x " + juce::String (window.height);

            EXPECT_LE (editor->getRight(), window.width) << where;
            EXPECT_LE (editor->getBottom(), window.height) << where;
            // The fitted editor touches at least one side of the window, and its ratio stays
            // within 0.003 of 1.6, which leaves room for pixel rounding.
            EXPECT_TRUE (editor->getWidth() == window.width || editor->getHeight() == window.height) << where;
            EXPECT_NEAR ((double) editor->getWidth() / editor->getHeight(), 1.6, 0.003) << where;
        }
    }

    TEST_F (EditorSizing, DraggingTheEditorsCornerFollowsThePointer)
    {
        if (! test::hasDisplay())
            GTEST_SKIP() << "needs a display";

        const auto editor = openEditor();
        editor->setSize (1000, 625);
        test::DesktopMouse mouse (*editor);
        // A point 5 pixels inside the bottom-right corner of the 1000 x 625 editor, where the
        // resizable corner sits.
        const juce::Point<float> corner { 995.0f, 620.0f };

        // Mostly to the right: the width follows the pointer, the height follows the width.
        mouse.press (corner);
        mouse.drag (corner + juce::Point<float> (160.0f, 20.0f));
        mouse.release (corner + juce::Point<float> (160.0f, 20.0f));

        // The width follows the 160-pixel move to 1160, and the height comes from the ratio: 1160
        // / 1.6 = 725, so the 20 pixels downward are ignored.
        EXPECT_EQ (editorSize (*editor), (Size { 1160, 725 }));
    }

    TEST_F (EditorSizing, ClosedAndReopenedEditorTakesTheLastSize)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1055 } });
        // The temporary editor is destroyed at the end of this statement; its resize must already
        // have been saved in the processor for the next editor to open at 1280 x 800.
        openEditor()->setSize (1280, 800);
        EXPECT_EQ (editorSize (*openEditor()), (Size { 1280, 800 }));

        // The size travels in the host's state too.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        test::Processor other;
        // The state block from getStateInformation carries the window size to a second processor,
        // whose editor then opens at the same size.
        other.setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (editorSize (Editor (other)), (Size { 1280, 800 }));
    }
}
