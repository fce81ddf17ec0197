// The main view's 33 ms refresh (the reveal of the dynamic zone, the selection, the knobs) and its
// keyboard handling.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    // Checks the main view's refresh and key handling against a test processor by calling its
    // timer callback directly, so each call is one refresh step and no real timer or waiting is
    // involved. Each test writes the band table first and then builds the view, because the view
    // picks its selection when it is constructed; later table edits reach the view only through
    // ticks. State the view keeps private (the reveal amount, zone bounds, knobs, key handling,
    // the dragged node) is read and set through the test access class. Tests that press the mouse
    // on a knob need a real desktop and are skipped without one.
    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f);
    // Same band as bell but in Dynamic mode, so selecting it makes the view reveal its dynamic
    // zone.
    const auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f, test::Mode::Dynamic);

    // The processor is declared before the view, so it is destroyed after it; the view is built on
    // that processor and must not outlive it.
    struct RefreshFixture : ::testing::Test
    {
        // Replaces all bands before constructing a new view, so the view's first selection sees
        // exactly these bands; calling it again destroys the previous view.
        void makeView (std::initializer_list<test::Band> bands)
        {
            test::setOnlyBands (processor, bands);
            view = std::make_unique<View> (processor);
            // The reveal's final zone width checked below (339.62) holds for this 960 by 546 size.
            view->setBounds (0, 0, 960, 546);
        }

        // Runs the refresh directly count times; one call stands for one 33 ms step.
        void tick (int count = 1)
        {
            for (int i = 0; i < count; ++i)
                view->timerCallback();
        }

        test::Processor processor;
        std::unique_ptr<View> view;
    };

    TEST_F (RefreshFixture, ANewViewSelectsTheFirstActiveBandOrNone)
    {
        // With no active band the view selects nothing (-1) and the inspector shows its no-band
        // layout.
        makeView ({});
        EXPECT_EQ (view->getSelectedBandIndex(), -1);
        EXPECT_EQ (view->getInspectorLayoutMode(), View::noBand);

        // Only slot 7 is active here, so the new view's pick of 7 shows it takes the first active
        // slot, not slot 0.
        processor.setBandParametersDirect (7, bell);
        View another (processor);
        EXPECT_EQ (another.getSelectedBandIndex(), 7);
    }

    TEST_F (RefreshFixture, RevealRunsItsStepsAndEndsExactly)
    {
        makeView ({ dynamicBell });
        ASSERT_EQ (view->getSelectedBandIndex(), 0);

        // Each tick moves the reveal 22% of the way still left: 0.22, then 0.22 + 0.22 × 0.78 =
        // 0.3916, then 0.3916 + 0.22 × 0.6084 = 0.525448.
        const float firstSteps[] { 0.22f, 0.3916f, 0.525448f };

        for (const auto expected : firstSteps)
        {
            tick();
            EXPECT_NEAR (Access::dynamicRevealAmount (*view), expected, 1.0e-5f);
        }

        // After 3 + 21 = 24 ticks the easing has not reached 1; the test requires it to land on
        // exactly 1 at the 25th tick rather than creep toward it.
        tick (21);
        EXPECT_LT (Access::dynamicRevealAmount (*view), 1.0f) << "not there after 24 ticks";
        tick();
        EXPECT_EQ (Access::dynamicRevealAmount (*view), 1.0f) << "exactly 1 on the 25th tick";

        // Making the selected band Static reverses the target, and the reveal runs back to exactly
        // 0 in the same 25 ticks.
        auto band = dynamicBell;
        band.mode = test::Mode::Static;
        processor.setBandParametersDirect (0, band);

        tick (24);
        EXPECT_GT (Access::dynamicRevealAmount (*view), 0.0f);
        tick();
        EXPECT_EQ (Access::dynamicRevealAmount (*view), 0.0f) << "exactly 0 on the 25th tick back";
    }

    TEST_F (RefreshFixture, RevealLaysTheViewOutAsItMoves)
    {
        makeView ({ dynamicBell });
        tick();
        // The zone is laid out again on the very first step, not only once the reveal ends.
        EXPECT_GT (Access::dynamicZoneBounds (*view).getWidth(), 0.0f);

        // One plus 24 ticks makes the 25 that end the reveal, leaving the zone at its full width.
        tick (24);
        EXPECT_NEAR (Access::dynamicZoneBounds (*view).getWidth(), 339.62f, 0.01f);
    }

    TEST_F (RefreshFixture, AZeroSizedViewStillAnimatesWithoutLayout)
    {
        makeView ({ dynamicBell });
        // Set after the view is made, so the zero size replaces the fixture's size before any
        // tick.
        view->setBounds (0, 0, 0, 0);
        tick (3);
        // Same value as the third step of the reveal test: the amount advances even though nothing
        // can be laid out.
        EXPECT_NEAR (Access::dynamicRevealAmount (*view), 0.525448f, 1.0e-5f);
        EXPECT_TRUE (Access::dynamicZoneBounds (*view).isEmpty());
    }

    TEST_F (RefreshFixture, SelectionIsDroppedWhenItsSlotGoesInactive)
    {
        makeView ({ bell });
        // The notch goes into slot 1 as an undoable add; undoing it below makes slot 1 inactive
        // while it is selected.
        processor.addBand (test::makeBand (test::Type::Notch, 3000.0f, 0.0f, 4.0f));
        view->selectBand (1);
        ASSERT_EQ (view->getSelectedBandIndex(), 1);

        processor.performUndo();
        // The view notices that the slot went inactive only on its next tick.
        tick();

        EXPECT_EQ (view->getSelectedBandIndex(), -1) << "no other band is selected in its place";
        EXPECT_EQ (view->getInspectorLayoutMode(), View::noBand);
        EXPECT_FALSE (Access::emptyStateBounds (*view).isEmpty()) << "the inspector shows the empty state";
    }

    TEST_F (RefreshFixture, KnobsFollowTheBandTableEachTick)
    {
        makeView ({ bell });
        auto edited = bell;
        edited.frequency = 2500.0f;
        // A direct table write with no view call, so the knob can only learn of it from the tick.
        processor.setBandParametersDirect (0, edited);

        tick();
        EXPECT_DOUBLE_EQ (Access::frequencyKnob (*view).getValue(), 2500.0);
    }

    //==============================================================================
    struct HeldKnobFixture : RefreshFixture
    {
        // Mouse presses go through the desktop, so without a display these tests are skipped
        // rather than failed.
        void SetUp() override
        {
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";
        }
    };

    TEST_F (HeldKnobFixture, AHeldKnobIsNotOverwrittenAndCatchesUpAfterRelease)
    {
        makeView ({ bell });
        test::DesktopMouse mouse (*view);
        auto& knob = Access::frequencyKnob (*view);
        const auto centre = test::DesktopMouse::knobCentre (knob);

        // Pressing the knob's centre starts a knob gesture, which the view reports as a band
        // control being dragged.
        mouse.press (centre);
        ASSERT_TRUE (view->isAnyBandControlBeingDragged());

        auto edited = bell;
        edited.frequency = 5000.0f;
        // The table changes under the held knob; the tick must leave the knob at the value being
        // dragged.
        processor.setBandParametersDirect (0, edited);
        tick();
        EXPECT_DOUBLE_EQ (knob.getValue(), 1000.0) << "held: not overwritten";

        mouse.release (centre);
        tick();
        EXPECT_DOUBLE_EQ (knob.getValue(), 5000.0) << "caught up on the first tick after release";
    }

    TEST_F (HeldKnobFixture, AHeldKnobFreezesTheRevealAndTheLayout)
    {
        makeView ({ dynamicBell });
        // Two ticks leave the reveal partway, so a frozen value can be told apart from a finished
        // one.
        tick (2);
        auto& knob = Access::frequencyKnob (*view);
        const auto knobBounds = knob.getBounds();
        const auto reveal = Access::dynamicRevealAmount (*view);

        test::DesktopMouse mouse (*view);
        const auto centre = test::DesktopMouse::knobCentre (knob);
        mouse.press (centre);
        tick (10);

        EXPECT_EQ (Access::dynamicRevealAmount (*view), reveal);
        EXPECT_EQ (knob.getBounds(), knobBounds) << "the knob stays under the pointer";

        // A drag step after those ticks moves the value by the pointer's travel only.
        mouse.drag (centre.translated (0.0f, -2.0f));
        // Two pixels of travel must land between 1000 and 1100, which leaves room for a small move
        // only.
        EXPECT_LT (knob.getValue(), 1100.0);
        EXPECT_GT (knob.getValue(), 1000.0);

        mouse.release (centre.translated (0.0f, -2.0f));
        tick();
        EXPECT_GT (Access::dynamicRevealAmount (*view), reveal) << "the reveal resumes after release";
    }

    TEST_F (RefreshFixture, ClosingTheEditorInTheMiddleOfAKnobGestureRecordsItAsItsOwnStep)
    {
        makeView ({ bell });
        auto& knob = Access::frequencyKnob (*view);

        // The gesture as the knob reports it: its start, then values, and no end before the close.
        knob.onDragStart();
        // The synchronous notification writes the value into band 0 at once, so the snapshot below
        // already holds 2000.
        knob.setValue (2000.0, juce::sendNotificationSync);
        const auto dragged = processor.getBandSnapshot (0).parameters;
        ASSERT_FLOAT_EQ (dragged.frequency, 2000.0f);
        // Destroying the view with the gesture still open must close it as an undo step named Edit
        // Band.
        view.reset();

        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");

        // A later edit records a step of its own instead of joining a stale transaction.
        auto edited = dragged;
        edited.q = 3.0f;
        // Unlike the direct setter, this edit goes through undo, so the following undo must revert
        // exactly this Q change and leave the dragged 2000 Hz band.
        processor.setBandParameters (0, edited);
        processor.performUndo();
        EXPECT_EQ (processor.getBandSnapshot (0).parameters, dragged);
    }

    //==============================================================================
    // A whole state applied while a knob is held (the host's restore or undo, a preset) ends the
    // knob's gesture: the knobs show the band that came, and the rest of the drag stores nothing.

    struct HeldKnobAcrossAState : HeldKnobFixture,
                                  ::testing::WithParamInterface<test::StateReplacement>
    {
        test::TemporaryHome home;
    };

    TEST_P (HeldKnobAcrossAState, TheKnobsShowTheNewBandAndTheRestOfTheDragStoresNothing)
    {
        // The two bands differ in type, frequency, gain and Q, so the knobs can match the arriving
        // band only by following it.
        const auto held = test::makeBand (test::Type::Bell, 700.0f, 5.0f, 2.5f);
        const auto replacement = test::makeBand (test::Type::LowShelf, 4000.0f, -6.0f, 0.8f);
        // The parameter's prepare sets the processor up with the held band before the view is
        // made; makeView is not used because it would overwrite the bands.
        test::setOnlyBands (processor, {});
        GetParam().prepare (processor, held, replacement);
        view = std::make_unique<View> (processor);
        view->setBounds (0, 0, 960, 546);

        test::DesktopMouse mouse (*view);
        auto& knob = Access::gainKnob (*view);
        auto position = test::DesktopMouse::knobCentre (knob);
        mouse.press (position);
        // A 4-pixel drag must already change the gain, so the gesture is really writing to the
        // band when the state arrives.
        mouse.drag (position += { 0.0f, -4.0f });
        ASSERT_NE (processor.getBandSnapshot (0).parameters.gain, held.gain) << "the drag edits the band";

        // The whole state is replaced mid-gesture; the resulting state, band and undo name are
        // kept to show that the rest of the drag changes none of them.
        GetParam().replace (processor, replacement);
        const auto replaced = processor.createFullState();
        const auto arrived = processor.getBandSnapshot (0).parameters;
        const auto undoName = processor.getUndoDescription();

        tick();
        // (The knobs hold the band's values snapped to their 0.01 steps.)
        EXPECT_NEAR (knob.getValue(), arrived.gain, 0.005) << "held, yet showing the band that came";
        EXPECT_NEAR (Access::frequencyKnob (*view).getValue(), arrived.frequency, 0.005);

        // Five more drags of 6 pixels each, with a tick after each, would each write a new gain if
        // the gesture were still live.
        for (int step = 0; step < 5; ++step)
        {
            mouse.drag (position += { 0.0f, -6.0f });
            tick();
        }

        mouse.release (position);
        tick();

        EXPECT_TRUE (processor.createFullState().isEquivalentTo (replaced)) << "the replaced state stays as it came";
        EXPECT_EQ (processor.getUndoDescription(), undoName) << "no step from the rest of the drag";
        EXPECT_NEAR (knob.getValue(), arrived.gain, 0.005);

        // The next knob gesture edits again, as a step of its own.
        position = test::DesktopMouse::knobCentre (knob);
        mouse.press (position);
        mouse.drag (position.translated (0.0f, -10.0f));
        mouse.release (position.translated (0.0f, -10.0f));
        // The new gesture writes the band and records its own Edit Band step, and undoing it
        // returns exactly to the replaced state.
        EXPECT_NE (processor.getBandSnapshot (0).parameters.gain, arrived.gain);
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
        processor.performUndo();
        EXPECT_TRUE (processor.createFullState().isEquivalentTo (replaced));
    }

    // One instance per entry of the replacement list, each test named by its entry's name.
    INSTANTIATE_TEST_SUITE_P (Replacements, HeldKnobAcrossAState, ::testing::ValuesIn (test::stateReplacements()),
                              [] (const auto& replacement) { return std::string (replacement.param.name); });

    //==============================================================================
    TEST_F (RefreshFixture, DeleteKeysDeleteTheSelectionUnlessAModifierIsHeld)
    {
        // Each modifier is tried alone; with any of them the delete keys must go unconsumed and
        // delete nothing.
        const juce::ModifierKeys::Flags modifiers[] { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier,
                                                      juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier };

        for (const auto keyCode : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
        {
            // A new view for each key code, since the plain key press below deactivates slot 0.
            makeView ({ bell, dynamicBell });

            for (const auto modifier : modifiers)
            {
                EXPECT_FALSE (Access::keyPress (*view, juce::KeyPress (keyCode, modifier, 0)));
                EXPECT_TRUE (processor.isBandActive (0));
            }

            EXPECT_FALSE (Access::keyPress (*view, juce::KeyPress ('x'))) << "other keys are not consumed";
            EXPECT_TRUE (Access::keyPress (*view, juce::KeyPress (keyCode)));
            EXPECT_FALSE (processor.isBandActive (0));
            // Deleting the selected band moves the selection to the remaining active band, slot 1,
            // whereas a slot going inactive on a tick leaves nothing selected.
            EXPECT_EQ (view->getSelectedBandIndex(), 1);
        }
    }

    TEST_F (RefreshFixture, DeleteKeyWithNothingSelectedIsConsumedAndChangesNothing)
    {
        makeView ({ bell });
        // Clears the selection that construction made.
        view->selectBand (-1);
        // The key is still consumed, yet no band changes and no undo step is recorded.
        EXPECT_TRUE (Access::keyPress (*view, juce::KeyPress (juce::KeyPress::deleteKey)));
        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_FALSE (processor.canUndo());
    }

    TEST_F (RefreshFixture, DeleteKeysAreIgnoredWhileANodeIsDragged)
    {
        makeView ({ bell, dynamicBell });
        // Marks band 0 as the node being dragged in the graph, without any mouse.
        Access::setDraggedBandIndex (*view, 0);

        for (const auto keyCode : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
            EXPECT_TRUE (Access::keyPress (*view, juce::KeyPress (keyCode))) << "still consumed";

        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_EQ (view->getSelectedBandIndex(), 0);
        // Clears the drag mark again so the view is not left in the middle of a drag.
        Access::setDraggedBandIndex (*view, -1);
    }

    TEST_F (HeldKnobFixture, DeleteKeysAreIgnoredWhileAKnobIsHeld)
    {
        makeView ({ bell, dynamicBell });
        test::DesktopMouse mouse (*view);
        auto& knob = Access::gainKnob (*view);
        const auto centre = test::DesktopMouse::knobCentre (knob);

        mouse.press (centre);

        for (const auto keyCode : { juce::KeyPress::deleteKey, juce::KeyPress::backspaceKey })
            EXPECT_TRUE (Access::keyPress (*view, juce::KeyPress (keyCode))) << "still consumed";

        // The drag after the ignored keys still edits band 0, the selected one; band 1 keeps its
        // gain of 3.
        mouse.drag (centre.translated (0.0f, -20.0f));
        mouse.release (centre.translated (0.0f, -20.0f));

        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_GT (processor.getBandSnapshot (0).parameters.gain, 3.0f) << "the drag edited its own band";
        EXPECT_EQ (processor.getBandSnapshot (1).parameters.gain, 3.0f) << "and not the neighbour";
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
    }
}
