// The inspector's controls: their states for the selection, type and mode switching, adding and
// deleting bands, the default new-band mode, typed values, and the undo steps all of these record.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "FrameTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    // The bells start at 1 kHz with 3 dB of gain. The first is static, and its dynamic twin brings
    // the dynamic knobs, such as the threshold, into view, as the layout cases show.
    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f);
    const auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f, test::Mode::Dynamic);
    // A pass filter with no gain. For it the gain knob is hidden and the dynamic mode button is
    // disabled and dimmed to 0.55 alpha.
    const auto lowPass = test::makeBand (test::Type::LowPass, 8000.0f, 0.0f, 0.7f);

    // Each test builds a view over the fixture's processor, and some build it again in a loop.
    // makeView must run before any Access call that dereferences view.
    struct InspectorFixture : ::testing::Test
    {
        // The bands are set and no preset is marked current before the view is built, so the new
        // view starts from exactly these bands. Assigning view destroys any earlier view first.
        void makeView (std::initializer_list<test::Band> bands)
        {
            test::setOnlyBands (processor, bands);
            processor.setCurrentPresetInfo (PresettableProcessor::noPresetName, false, false);
            view = std::make_unique<View> (processor);
            // The inspector's controls are laid out only once the view has bounds. Without them,
            // visibility and font checks would see an unlaid view.
            view->setBounds (0, 0, 960, 546);
        }

        /** Clicks a button as a user would (its toggle and radio group included). */
        static void click (juce::Button& button) { button.triggerClick(); juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }

        // Reads the stored parameters of the selected band from the processor rather than from the
        // controls. The tests therefore see what was actually recorded.
        test::Band selectedBand() const { return processor.getBandSnapshot (view->getSelectedBandIndex()).parameters; }

        /** Steps back through the whole history; the number of steps taken. */
        int undoAll()
        {
            // Each step is one undo, so the count tells how many steps an action recorded. One
            // added band gives 1, and two type switches give 2.
            int steps = 0;

            // The cap of 100 ends the loop even if canUndo never turns false.
            for (; processor.canUndo() && steps < 100; ++steps)
                processor.performUndo();

            return steps;
        }

        /** Enters text into a knob's value box, as its editor does when the user presses return. */
        static void type (juce::Slider& knob, const juce::String& text)
        {
            // ASSERT_* inside a helper returns only from this helper, not from the test. A missing
            // or read-only box still lets the caller go on to its own checks.
            auto* box = Access::valueBox (knob);
            ASSERT_NE (box, nullptr);
            ASSERT_TRUE (box->isEditable());
            // sendNotificationSync runs the box's listeners before setText returns. The typed
            // value is therefore parsed and stored by the time type returns.
            box->setText (text, juce::sendNotificationSync);
        }

        // Declared before view, so it is destroyed after it: the view, built from this processor,
        // always goes first.
        test::Processor processor;
        std::unique_ptr<View> view;
    };

    TEST_F (InspectorFixture, ANewViewWithNoBandShowsTheDefaults)
    {
        makeView ({});
        const auto knobs = Access::knobs (*view);
        // The tables pair with the knobs in Access::knobs order. Frequency 1000 shows as "1.00
        // kHz", and index 5 is the 15 ms time knob that TypedLevelsAndTimes sets as attack. The
        // loop assumes at most seven knobs.
        const double values[] { 1000.0, 0.0, 1.0, -24.0, -6.0, 15.0, 140.0 };
        const char* texts[] { "1.00 kHz", "0.0 dB", "1.00", "-24.0 dB", "-6.0 dB", "15.0 ms", "140.0 ms" };

        for (size_t i = 0; i < knobs.size(); ++i)
        {
            EXPECT_DOUBLE_EQ (knobs[i]->getValue(), values[i]) << i;
            EXPECT_EQ (knobs[i]->getTextFromValue (knobs[i]->getValue()), texts[i]) << i;
            EXPECT_FALSE (knobs[i]->isVisible()) << i;
        }

        for (const auto type : { test::Type::Bell, test::Type::LowShelf, test::Type::HighShelf,
                                 test::Type::HighPass, test::Type::LowPass, test::Type::Notch })
            EXPECT_FALSE (Access::typeButton (*view, type).isVisible());

        EXPECT_FALSE (Access::bandStaticButton (*view).isVisible());
        EXPECT_FALSE (Access::bandDynamicButton (*view).isVisible());
        EXPECT_FALSE (Access::deleteBandButton (*view).isEnabled());
        // With no band, delete is disabled and dimmed to 0.55 alpha. The tolerance of 1/255 is one
        // step of an 8-bit alpha.
        EXPECT_NEAR (Access::deleteBandButton (*view).getAlpha(), 0.55f, 1.0f / 255.0f);
    }

    TEST_F (InspectorFixture, ControlStatesFollowTheLayoutMode)
    {
        // Each case lists which controls a band's layout shows and which mode button is lit. For
        // example, lowPass hides the gain knob, disables the dynamic button at 0.55 alpha and
        // lights static.
        struct Case { test::Band band; bool gain, dynamicKnobs, dynamicEnabled, staticLit, dynamicLit; };
        const Case cases[] {
            { bell,        true,  false, true,  true,  false },
            { dynamicBell, true,  true,  true,  false, true },
            { lowPass,     false, false, false, true,  false },
        };

        for (const auto& c : cases)
        {
            makeView ({ c.band });
            // A label with type and mode as integers, added to each failure so the failing case
            // can be told apart.
            const auto what = "type " + std::to_string ((int) c.band.type) + ", mode " + std::to_string ((int) c.band.mode);

            EXPECT_TRUE (Access::frequencyKnob (*view).isVisible()) << what;
            EXPECT_EQ (Access::gainKnob (*view).isVisible(), c.gain) << what;
            EXPECT_EQ (Access::thresholdKnob (*view).isVisible(), c.dynamicKnobs) << what;
            EXPECT_EQ (Access::bandDynamicButton (*view).isEnabled(), c.dynamicEnabled) << what;
            EXPECT_NEAR (Access::bandDynamicButton (*view).getAlpha(), c.dynamicEnabled ? 1.0f : 0.55f, 1.0f / 255.0f) << what;
            EXPECT_EQ (Access::bandStaticButton (*view).getToggleState(), c.staticLit) << what;
            EXPECT_EQ (Access::bandDynamicButton (*view).getToggleState(), c.dynamicLit) << what;
            EXPECT_TRUE (Access::typeButton (*view, c.band.type).getToggleState()) << what;
            EXPECT_TRUE (Access::deleteBandButton (*view).isEnabled()) << what;
        }
    }

    TEST_F (InspectorFixture, AddBandIsDisabledWithTenBands)
    {
        // Nine bands fill slots 0 to 8. The click adds the tenth in slot 9, after which adding is
        // disabled.
        makeView ({ bell, bell, bell, bell, bell, bell, bell, bell, bell });
        EXPECT_TRUE (Access::addBandButton (*view).isEnabled());

        click (Access::addBandButton (*view));
        EXPECT_EQ (view->getSelectedBandIndex(), 9);
        EXPECT_FALSE (Access::addBandButton (*view).isEnabled());

        // A full table makes addBandAtPosition return -1 and leaves the selection where it was.
        EXPECT_EQ (view->addBandAtPosition ({ 100.0f, 100.0f }, test::Type::Bell), -1);
        EXPECT_EQ (view->getSelectedBandIndex(), 9);
    }

    TEST_F (InspectorFixture, AddBandMakesABellAtOneKilohertzInTheDefaultMode)
    {
        // Both default modes are tried. makeView clears the bands each round, so the new band
        // always lands in slot 0 and the history holds only the "Add Band" step.
        for (const auto dynamic : { false, true })
        {
            makeView ({});
            // The default mode is set after the view exists, so the add button reads it at the
            // moment of the click.
            test::setParameter (processor, ParameterIds::defaultMode, dynamic ? 1.0f : 0.0f);

            click (Access::addBandButton (*view));

            ASSERT_EQ (view->getSelectedBandIndex(), 0);
            const auto band = selectedBand();
            EXPECT_EQ (band.type, test::Type::Bell);
            EXPECT_NEAR (band.frequency, 1000.0f, 0.5f);
            EXPECT_NEAR (band.gain, 0.0f, 1.0e-4f);
            EXPECT_EQ (band.mode, dynamic ? test::Mode::Dynamic : test::Mode::Static);
            EXPECT_EQ (processor.getUndoDescription(), "Add Band");
            EXPECT_EQ (undoAll(), 1);
        }
    }

    TEST_F (InspectorFixture, APassFilterAddedAboveZeroIsStaticWithNoGain)
    {
        makeView ({});
        // The default mode is dynamic here, yet the low pass added at this point still comes out
        // static with zero gain.
        test::setParameter (processor, ParameterIds::defaultMode, 1.0f);
        const auto slot = view->addBandAtPosition ({ 300.0f, 80.0f }, test::Type::LowPass);

        ASSERT_EQ (slot, 0);
        EXPECT_EQ (processor.getBandSnapshot (slot).parameters.gain, 0.0f);
        EXPECT_EQ (processor.getBandSnapshot (slot).parameters.mode, test::Mode::Static);
    }

    //==============================================================================
    TEST_F (InspectorFixture, SwitchingADynamicBellToHighPassMakesItStaticWithNoGain)
    {
        makeView ({ dynamicBell });
        // Switching to a pass filter forces static mode and zero gain and switches the inspector
        // to the pass-filter layout.
        click (Access::typeButton (*view, test::Type::HighPass));

        auto band = selectedBand();
        EXPECT_EQ (band.type, test::Type::HighPass);
        EXPECT_EQ (band.mode, test::Mode::Static);
        EXPECT_EQ (band.gain, 0.0f);
        EXPECT_FALSE (Access::gainKnob (*view).isVisible());
        EXPECT_FALSE (Access::bandDynamicButton (*view).isEnabled());
        EXPECT_NEAR (Access::bandDynamicButton (*view).getAlpha(), 0.55f, 1.0f / 255.0f);
        EXPECT_EQ (view->getInspectorLayoutMode(), View::passFilterBand);

        // Switching back to a bell keeps the static mode and zero gain. The earlier 3 dB and
        // dynamic mode are not restored.
        click (Access::typeButton (*view, test::Type::Bell));
        band = selectedBand();
        EXPECT_EQ (band.type, test::Type::Bell);
        EXPECT_EQ (band.mode, test::Mode::Static);
        EXPECT_EQ (band.gain, 0.0f);
        EXPECT_DOUBLE_EQ (Access::gainKnob (*view).getValue(), 0.0);

        EXPECT_EQ (undoAll(), 2) << "one \"Edit Band\" step per switch";
    }

    TEST_F (InspectorFixture, ATypeClickStoresOnlyTheClickedTypeOnce)
    {
        makeView ({ bell });
        // In the radio group the old Bell button turns off as Notch turns on. Only the clicked
        // type is stored, so the history holds a single step.
        click (Access::typeButton (*view, test::Type::Notch));

        EXPECT_EQ (selectedBand().type, test::Type::Notch);
        EXPECT_TRUE (Access::typeButton (*view, test::Type::Notch).getToggleState());
        EXPECT_FALSE (Access::typeButton (*view, test::Type::Bell).getToggleState());
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
        EXPECT_EQ (undoAll(), 1);
    }

    TEST_F (InspectorFixture, ClickingTheLitTypeStoresNothing)
    {
        makeView ({ bell });
        // Clicking the type that is already lit must record nothing and must not mark the preset
        // modified.
        click (Access::typeButton (*view, test::Type::Bell));

        EXPECT_TRUE (Access::typeButton (*view, test::Type::Bell).getToggleState());
        EXPECT_FALSE (processor.isCurrentPresetModified());
        EXPECT_FALSE (processor.canUndo());
    }

    TEST_F (InspectorFixture, ModeButtonsSwitchTheBand)
    {
        makeView ({ bell });
        // Changing the mode keeps the same band selected. The two clicks make two undo steps.
        click (Access::bandDynamicButton (*view));
        EXPECT_EQ (selectedBand().mode, test::Mode::Dynamic);
        EXPECT_EQ (view->getSelectedBandIndex(), 0);

        click (Access::bandStaticButton (*view));
        EXPECT_EQ (selectedBand().mode, test::Mode::Static);
        EXPECT_EQ (undoAll(), 2);
    }

    TEST_F (InspectorFixture, ClickingALitModeButtonDoesNothing)
    {
        makeView ({ bell });

        // The loop covers the band's static button and the default static button, both lit for a
        // static bell with the default mode at 0.
        for (auto* button : { &Access::bandStaticButton (*view), &Access::defaultStaticButton (*view) })
        {
            click (*button);
            EXPECT_FALSE (button->getToggleState()) << "the click turns it off";
            // The view relights the button on its next timer refresh. Nothing is stored, so the
            // undo history and the default-mode parameter stay unchanged.
            view->timerCallback();
            EXPECT_TRUE (button->getToggleState()) << "the next refresh lights it again";
        }

        EXPECT_FALSE (processor.canUndo());
        EXPECT_EQ (*processor.apvts.getRawParameterValue (ParameterIds::defaultMode), 0.0f);
        EXPECT_EQ (selectedBand().mode, test::Mode::Static);
    }

    TEST_F (InspectorFixture, SetDynamicOnALowPassBandChangesNothing)
    {
        makeView ({ lowPass });
        // This call goes past the disabled button straight to the view's mode setter. A low-pass
        // band still stays static and records nothing.
        Access::setSelectedBandMode (*view, test::Mode::Dynamic);

        EXPECT_EQ (selectedBand().mode, test::Mode::Static);
        EXPECT_EQ (view->getSelectedBandIndex(), 0);
        EXPECT_FALSE (processor.canUndo());
    }

    TEST_F (InspectorFixture, DefaultModeButtonsSetTheParameterAsOneUndoStep)
    {
        makeView ({ bell });
        // The default mode is a processor parameter of its own. Switching it records one step,
        // named "Default New Band Mode", separate from band edits.
        click (Access::defaultDynamicButton (*view));

        EXPECT_EQ (*processor.apvts.getRawParameterValue (ParameterIds::defaultMode), 1.0f);
        EXPECT_TRUE (Access::defaultDynamicButton (*view).getToggleState());
        EXPECT_FALSE (Access::defaultStaticButton (*view).getToggleState());
        EXPECT_EQ (processor.getUndoDescription(), "Default New Band Mode");

        // Undo brings the parameter back to 0, and that one step empties the history.
        processor.performUndo();
        EXPECT_EQ (*processor.apvts.getRawParameterValue (ParameterIds::defaultMode), 0.0f);
        EXPECT_FALSE (processor.canUndo());
    }

    /** What a host hears of the processor's parameters, in order. */
    struct HostEvents : juce::AudioProcessorListener
    {
        // Records each value change with the parameter's index, so the test can compare the whole
        // sequence as text.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            events.add ("value " + juce::String (index) + " " + juce::String (value));
        }

        // Non-parameter changes are ignored so that only gestures and values enter the sequence.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.add ("begin " + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.add ("end " + juce::String (index)); }

        // Events in the order the processor reported them.
        juce::StringArray events;
    };

    TEST_F (InspectorFixture, DefaultModeButtonsTellTheHostAWholeGesture)
    {
        makeView ({ bell });
        HostEvents host;
        // The listener is removed before the checks. host is a local that dies before the
        // fixture's processor, so it must not stay registered.
        processor.addListener (&host);
        // The parameter's host index, used to build the expected event text.
        const auto index = juce::String (processor.apvts.getParameter (ParameterIds::defaultMode)->getParameterIndex());

        click (Access::defaultDynamicButton (*view));
        click (Access::defaultStaticButton (*view));
        processor.removeListener (&host);

        // Each click must produce begin, value, end in that order: 1 for dynamic, then 0 for
        // static.
        EXPECT_EQ (host.events.joinIntoString (", "),
                   "begin " + index + ", value " + index + " 1, end " + index + ", "
                   "begin " + index + ", value " + index + " 0, end " + index);
    }

    //==============================================================================
    TEST_F (InspectorFixture, DeleteSelectsTheNearestRemainingSlot)
    {
        // Active slots, the slot deleted and the selection expected after. In {2, 4, 6}, deleting
        // 4 leaves 2 and 6 both two away, and the lower slot wins. Deleting the only band leaves
        // -1.
        struct Case { std::vector<int> active; int deleted; int expected; };
        const Case cases[] {
            { { 2, 4, 6 }, 4, 2 },   // equal distance: the lower slot
            { { 4, 9 }, 4, 9 },
            { { 4 }, 4, -1 },
            { { 0, 4, 5 }, 4, 5 },
        };

        for (const auto& c : cases)
        {
            test::setOnlyBands (processor, {});

            // The bands go into chosen slots directly, so gaps between slots can be tested.
            for (const auto slot : c.active)
                processor.setBandParametersDirect (slot, bell);

            // A local view is built after the slots are filled, so it starts from them. The
            // fixture's view is not used.
            View deleting (processor);
            deleting.selectBand (c.deleted);
            click (Access::deleteBandButton (deleting));

            EXPECT_FALSE (processor.isBandActive (c.deleted));
            EXPECT_EQ (deleting.getSelectedBandIndex(), c.expected) << "deleting " << c.deleted;
            EXPECT_EQ (processor.getUndoDescription(), "Delete Band");
        }
    }

    TEST_F (InspectorFixture, ClosestAvailableSlotForIndicesOutsideTheTable)
    {
        makeView ({});
        processor.setBandParametersDirect (3, bell);
        processor.setBandParametersDirect (7, bell);

        // Indices outside the table are clamped: -1 gives the lowest active slot, 3, and 12 the
        // highest, 7. Index 5 is two from 3 and two from 7, so the lower wins. An active index
        // gives itself.
        EXPECT_EQ (view->findClosestAvailableBandIndex (-1), 3);
        EXPECT_EQ (view->findClosestAvailableBandIndex (12), 7);
        EXPECT_EQ (view->findClosestAvailableBandIndex (5), 3);
        EXPECT_EQ (view->findClosestAvailableBandIndex (7), 7);
    }

    //==============================================================================
    TEST_F (InspectorFixture, PowerOffHidesAndLocksTheValueText)
    {
        makeView ({ bell });
        test::setParameter (processor, ParameterIds::power, 0.0f);
        // The view picks up the power change only on its timer refresh, hence the explicit call
        // after each change.
        view->timerCallback();

        for (auto* knob : Access::knobs (*view))
        {
            // With power off, each value text becomes fully transparent and its box cannot be
            // edited. The logo dims to 0.4 alpha, and power on restores 0.8.
            EXPECT_EQ (knob->findColour (juce::Slider::textBoxTextColourId), juce::Colour (0x00000000));
            EXPECT_FALSE (knob->isTextBoxEditable());
        }

        EXPECT_FLOAT_EQ (Access::brandLogo (*view).getAlpha(), 0.4f);

        test::setParameter (processor, ParameterIds::power, 1.0f);
        view->timerCallback();

        for (auto* knob : Access::knobs (*view))
        {
            EXPECT_EQ (knob->findColour (juce::Slider::textBoxTextColourId), juce::Colour (0xE0CEE4EE));
            EXPECT_TRUE (knob->isTextBoxEditable());
        }

        EXPECT_FLOAT_EQ (Access::brandLogo (*view).getAlpha(), 0.8f);
    }

    TEST_F (InspectorFixture, ValueBoxesKeepTheirFontThroughAPowerToggle)
    {
        makeView ({ dynamicBell });

        // Twenty-five timer refreshes run before the first toggle. Font height 12.03 and
        // top-centred text must then hold in both power states.
        for (int i = 0; i < 25; ++i)
            view->timerCallback();

        for (const auto power : { 0.0f, 1.0f })
        {
            test::setParameter (processor, ParameterIds::power, power);
            view->timerCallback();

            for (auto* knob : Access::knobs (*view))
            {
                auto* box = Access::valueBox (*knob);
                ASSERT_NE (box, nullptr);
                EXPECT_NEAR (box->getFont().getHeight(), 12.03f, 0.01f) << "power " << power;
                EXPECT_EQ (box->getJustificationType(), juce::Justification::centredTop) << "power " << power;
            }
        }
    }

    //==============================================================================
    TEST_F (InspectorFixture, TypedValuesWithUnitsGiveTheMeantBand)
    {
        struct Case { const char* typed; float frequency; };
        // Values typed with or without a unit give the same band: "2k", "2 kHz" and "2000 Hz" all
        // store 2000. Values outside the knob's range are clamped, so 50 kHz stores 20000 and 5 Hz
        // stores 20.
        const Case cases[] {
            { "2k", 2000.0f }, { "2 kHz", 2000.0f }, { "2000", 2000.0f }, { "2000 Hz", 2000.0f },
            { "50 kHz", 20000.0f },   // limited by the knob's range
            { "5 Hz", 20.0f },
        };

        for (const auto& c : cases)
        {
            // A fresh view per case makes the undo count cover just that one entry.
            makeView ({ bell });
            type (Access::frequencyKnob (*view), c.typed);

            EXPECT_FLOAT_EQ (selectedBand().frequency, c.frequency) << c.typed;
            EXPECT_EQ (processor.getUndoDescription(), "Edit Band") << c.typed;
            EXPECT_EQ (undoAll(), 1) << "one step for \"" << c.typed << "\"";
        }
    }

    TEST_F (InspectorFixture, TypedLevelsAndTimes)
    {
        makeView ({ dynamicBell });
        type (Access::gainKnob (*view), "-4.5 dB");
        type (Access::thresholdKnob (*view), "-30");
        // Knob 5 is the one whose value lands in the band's attack. Three typed values make three
        // undo steps.
        type (*Access::knobs (*view)[5], "40 ms");

        const auto band = selectedBand();
        EXPECT_FLOAT_EQ (band.gain, -4.5f);
        EXPECT_FLOAT_EQ (band.threshold, -30.0f);
        EXPECT_FLOAT_EQ (band.attack, 40.0f);
        EXPECT_EQ (undoAll(), 3);
    }

    TEST_F (InspectorFixture, TypedTextWithoutANumberLeavesTheValue)
    {
        makeView ({ bell });

        // Empty text, words, a unit alone and a number with a time unit are all rejected. The
        // frequency stays at 1000, the box shows "1.00 kHz" again, and nothing is recorded.
        for (const auto* typed : { "", "loud", "kHz", "2 ms" })
        {
            type (Access::frequencyKnob (*view), typed);
            EXPECT_FLOAT_EQ (selectedBand().frequency, 1000.0f) << typed;
            EXPECT_EQ (Access::valueBox (Access::frequencyKnob (*view))->getText(), "1.00 kHz") << typed;
        }

        EXPECT_FALSE (processor.canUndo());
        EXPECT_FALSE (processor.isCurrentPresetModified());
    }

    //==============================================================================
    struct InspectorMouseFixture : InspectorFixture
    {
        void SetUp() override
        {
            // Tests in this fixture drive the desktop pointer, which needs a real display.
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";
        }
    };

    TEST_F (InspectorMouseFixture, AWholeKnobDragIsOneEditBandStep)
    {
        makeView ({ bell });
        test::DesktopMouse mouse (*view);
        auto& knob = Access::frequencyKnob (*view);
        auto position = test::DesktopMouse::knobCentre (knob);

        mouse.press (position);

        // Thirty drags of 2 px each move the pointer 60 px up, with a timer refresh after each as
        // the running view would have. Together they raise the frequency past 1500 Hz.
        for (int step = 0; step < 30; ++step)
        {
            position = position.translated (0.0f, -2.0f);
            mouse.drag (position);
            view->timerCallback();
        }

        mouse.release (position);

        EXPECT_GT (selectedBand().frequency, 1500.0f);
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
        // However many values the drag passes through, it is one step, and undoing it returns
        // exactly to 1000.
        EXPECT_EQ (undoAll(), 1);
        EXPECT_FLOAT_EQ (selectedBand().frequency, 1000.0f);
    }

    TEST_F (InspectorMouseFixture, HoveringATypeButtonShowsItsTitle)
    {
        makeView ({ bell });

        // This test moves the display's real pointer; its window keeps clear of the top-left corner
        // where the other tests' windows open, as test processes run side by side.
        view->setTopLeftPosition (960, 530);
        test::DesktopMouse mouse (*view);
        auto& button = Access::typeButton (*view, test::Type::HighShelf);

        // Searches only the view's direct children. It returns null when there is no tooltip
        // window.
        const auto findTooltipWindow = [this]() -> juce::TooltipWindow*
        {
            for (auto* child : view->getChildren())
                if (auto* window = dynamic_cast<juce::TooltipWindow*> (child))
                    return window;

            return nullptr;
        };

        // A tooltip window polls the pointer for as long as it lives: none until it is needed.
        mouse.move (Access::graph (*view).getBounds().getCentre().toFloat());
        EXPECT_EQ (findTooltipWindow(), nullptr) << "no tooltip window while the pointer is elsewhere";

        // Tooltips show only while the plug-in's window is the active one, as after a click into it.
        // The pointer itself moves there: tooltips follow the system's pointer, not a synthesized one.
        view->getPeer()->grabFocus();
        juce::Desktop::setMousePosition (view->localPointToGlobal (button.getBounds().getCentre()));
        mouse.move (button.getBounds().getCentre().toFloat());

        auto* tooltips = findTooltipWindow();
        ASSERT_NE (tooltips, nullptr);
        // The last child is drawn in front, so the tip sits above every control.
        EXPECT_EQ (view->getIndexOfChildComponent (tooltips), view->getNumChildComponents() - 1) << "in front of every control";

        // The tip shows once the pointer has rested for the delay in the window that has the focus;
        // a busy display takes a while to report the focus.
        EXPECT_TRUE (test::pumpUntil ([tooltips] { return tooltips->isVisible(); }, 5000)) << "the tip shows";

        EXPECT_EQ (tooltips->getTipFor (button), "High Shelf");
        EXPECT_TRUE (tooltips->isVisible());
        // The tip must appear within 40 px of the hovered button.
        EXPECT_TRUE (tooltips->getBounds().intersects (button.getBounds().expanded (40)));

        // Leaving the buttons takes the window away.
        const auto elsewhere = Access::graph (*view).getBounds().getCentre();
        juce::Desktop::setMousePosition (view->localPointToGlobal (elsewhere));
        mouse.move (elsewhere.toFloat());
        // Once the pointer is over the graph, the tooltip window is removed from the view's
        // children.
        EXPECT_EQ (findTooltipWindow(), nullptr);
    }
}
