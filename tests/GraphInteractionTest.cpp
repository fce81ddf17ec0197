/*
 * Drives the equalizer graph's mouse handling through a view opened on a test processor, then
 * checks the bands and the undo history. The tests cover hit-testing, hover, press and drag with
 * and without a Q modifier, the wheel, and a context menu that is built and answered without being
 * shown. The fixtures add undo checks and turn a menu into a flat list of entries. Several cases
 * remove a band, replace the whole state or close the view while a node is held. They check that
 * the rest of the gesture stores nothing and leaves no transaction open.
 */
#include "GraphTestSupport.h"

namespace
{
    using namespace graphtest;

    class GraphMouse : public GraphFixture
    {
    protected:
        // Passes only when no undo step exists and the preset is not marked modified.
        void expectNoStep()
        {
            EXPECT_FALSE (processor.canUndo());
            EXPECT_FALSE (processor.isCurrentPresetModified());
        }

        // Checks for exactly one step with the given name, then undoes and redoes it so the edit
        // stays in place for the rest of the test.
        void expectOneStep (const juce::String& name)
        {
            EXPECT_EQ (processor.getUndoDescription(), name);
            processor.performUndo();
            EXPECT_FALSE (processor.canUndo()) << "more than one step";
            processor.performRedo();
        }
    };

    //==============================================================================
    TEST_F (GraphMouse, HitTestPicksTheNearestNodeWithinItsRadius)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 0.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 5000.0f, 6.0f, 1.0f));
        setBand (2, test::makeBand (test::Type::HighPass, 100.0f, 0.0f, 0.7f));
        openView();
        const auto r = hitRadius();

        EXPECT_EQ (graph().hitTestBand (nodeOf (1)), 1);
        // r is the hit radius around a node: a point r - 0.01 below node 0 still hits it, r + 0.01
        // to its right misses, and the high-pass node is found at its cutoff on the 0 dB line.
        EXPECT_EQ (graph().hitTestBand (nodeOf (0) + juce::Point<float> (0.0f, r - 0.01f)), 0);
        EXPECT_EQ (graph().hitTestBand (nodeOf (0) + juce::Point<float> (r + 0.01f, 0.0f)), -1);
        EXPECT_EQ (graph().hitTestBand ({ plot().frequencyToX (100.0f), plot().gainToY (0.0f) }), 2);
        EXPECT_EQ (graph().hitTestBand (emptySpot()), -1);
    }

    // Both nodes sit at 1000 Hz and 0 dB, so every point is equally far from them and the higher
    // slot, 6, wins.
    TEST_F (GraphMouse, HitTestPrefersTheHigherSlotAtEqualDistance)
    {
        setBand (3, test::makeBand (test::Type::Bell, 1000.0f, 0.0f, 1.0f));
        setBand (6, test::makeBand (test::Type::Notch, 1000.0f, 0.0f, 4.0f));
        openView();

        EXPECT_EQ (graph().hitTestBand (nodeOf (3)), 6);
        EXPECT_EQ (graph().hitTestBand (nodeOf (3) + juce::Point<float> (3.0f, 2.0f)), 6);
    }

    TEST_F (GraphMouse, HoverFollowsThePointerAndClearsOnExit)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();

        // Hover is updated by moves; a later press over empty space leaves the hover index at node
        // 0.
        moveTo (nodeOf (0));
        EXPECT_EQ (Access::hoveredBandIndex (graph()), 0);

        press (emptySpot());
        EXPECT_EQ (Access::hoveredBandIndex (graph()), 0) << "presses leave the hover alone";

        graph().mouseExit (event (emptySpot(), {}, emptySpot()));
        EXPECT_EQ (Access::hoveredBandIndex (graph()), -1);
    }

    //==============================================================================
    TEST_F (GraphMouse, PressAndReleaseWithoutMovingSelectsAndRecordsNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 200.0f, 3.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 4000.0f, -3.0f, 1.0f));
        auto& v = openView();
        ASSERT_EQ (v.getSelectedBandIndex(), 0);

        // The press alone selects node 1. With no drag event before the release, no step is
        // recorded and the preset stays unmodified.
        press (nodeOf (1));
        EXPECT_EQ (v.getSelectedBandIndex(), 1);
        release (nodeOf (1));

        EXPECT_EQ (Access::draggedBandIndex (graph()), -1);
        expectNoStep();
    }

    TEST_F (GraphMouse, PressOnEmptySpaceClearsTheSelectionWithoutADrag)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        auto& v = openView();

        // The press on empty space deselects, and the drag that follows moves no band because no
        // node was taken.
        press (emptySpot());
        EXPECT_EQ (v.getSelectedBandIndex(), -1);
        dragTo (emptySpot() + juce::Point<float> (200.0f, -100.0f));
        release (emptySpot());

        EXPECT_EQ (band (0), test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        expectNoStep();
    }

    TEST_F (GraphMouse, FirstDragEventPutsTheNodeUnderThePointer)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();

        // Pressed at the edge of the node, then moved by one pixel: the node jumps to the pointer.
        const auto start = nodeOf (0) + juce::Point<float> (0.6f, 0.8f) * hitRadius();
        press (start);
        const auto pointer = start + juce::Point<float> (1.0f, 0.0f);
        // The offset (0.6, 0.8) × radius puts the press exactly one radius from the centre, since
        // 0.36 + 0.64 = 1. After a one-pixel move, the node centre sits on the pointer instead of
        // keeping the press offset, and Q stays 1.
        dragTo (pointer);

        EXPECT_NEAR (nodeOf (0).x, pointer.x, 1.0e-3f);
        EXPECT_NEAR (nodeOf (0).y, pointer.y, 1.0e-3f);
        EXPECT_EQ (band (0).q, 1.0f);
    }

    TEST_F (GraphMouse, QDragFollowsOnlyHorizontallyAndKeepsTheGain)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();

        const auto start = nodeOf (0) + juce::Point<float> (0.6f, 0.8f) * hitRadius();
        press (start, withLeftButton (juce::ModifierKeys::shiftModifier));
        dragTo (start + juce::Point<float> (1.0f, 0.0f), withLeftButton (juce::ModifierKeys::shiftModifier));

        // In Q mode the node's x still jumps to the pointer's x, but the press's vertical offset
        // is not applied and the gain stays 3 dB.
        EXPECT_NEAR (nodeOf (0).x, start.x + 1.0f, 1.0e-3f);
        EXPECT_EQ (band (0).gain, 3.0f);
    }

    TEST_F (GraphMouse, PassFilterDragScalesQByVerticalTravel)
    {
        setBand (0, test::makeBand (test::Type::HighPass, 100.0f, 0.0f, 0.8f));
        openView();
        const auto start = nodeOf (0);
        press (start);

        struct Step { float dx, dy, q; };
        // Every step is measured from the press, not from the previous step: Q = 0.8 × 2^(−dy /
        // 100), limited to 0.2..12. dy −100 gives 1.6, +100 gives 0.4, −50 gives 0.8 × √2, −1000
        // would give 819.2 and is clamped to 12, and +1000 is clamped to 0.2. Frequency follows x
        // and the gain stays 0.
        for (const auto step : { Step { 40.0f, -100.0f, 1.6f }, Step { -10.0f, 100.0f, 0.4f }, Step { 0.0f, -50.0f, 0.8f * std::sqrt (2.0f) },
                                 Step { 0.0f, -1000.0f, 12.0f }, Step { 0.0f, 1000.0f, 0.2f } })
        {
            const auto pointer = start + juce::Point<float> (step.dx, step.dy);
            dragTo (pointer);
            EXPECT_NEAR (band (0).q, step.q, 1.0e-4f * step.q) << step.dy;
            EXPECT_EQ (band (0).gain, 0.0f);
            EXPECT_NEAR (band (0).frequency, plot().xToFrequency (pointer.x), 1.0e-3f);
        }

        // The whole drag, Q changes included, becomes one Move Band step.
        release (start);
        expectOneStep ("Move Band");
    }

    // Runs the Q-modifier case once with shift and once with alt held.
    class GraphQModifier : public GraphMouse,
                           public ::testing::WithParamInterface<juce::ModifierKeys::Flags> {};

    TEST_P (GraphQModifier, SwitchesBetweenGainAndQMidDrag)
    {
        const auto qMode = withLeftButton (GetParam());
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 2.0f));
        openView();
        const auto start = nodeOf (0);
        const auto pointer = start + juce::Point<float> (20.0f, -100.0f);
        press (start);

        // Holding the modifier makes 100 pixels up double the bell's Q from 2 to 4, while the gain
        // keeps its press value. Each switch recomputes both values from the press, so the value
        // that is not being dragged returns to its press value.
        dragTo (pointer, qMode);
        EXPECT_NEAR (band (0).q, 4.0f, 1.0e-4f);
        EXPECT_EQ (band (0).gain, 3.0f);

        // Let go of the key: Q goes back to the press, the gain to the pointer.
        dragTo (pointer);
        EXPECT_EQ (band (0).q, 2.0f);
        EXPECT_NEAR (band (0).gain, plot().yToGain (pointer.y), 1.0e-4f);

        // Hold it again: the gain goes back to the press.
        dragTo (pointer, qMode);
        EXPECT_EQ (band (0).gain, 3.0f);
        EXPECT_NEAR (band (0).q, 4.0f, 1.0e-4f);

        release (pointer);
        expectOneStep ("Move Band");
    }

    INSTANTIATE_TEST_SUITE_P (ShiftOrAlt, GraphQModifier,
                              ::testing::Values (juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier));

    TEST_F (GraphMouse, DragBeyondThePlotAreaStopsAtTheAxisEnds)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();
        press (nodeOf (0));

        // Beyond the plot on both axes, frequency and gain stop at the axis ends: 20 Hz with -18
        // dB, then 20 kHz with 18 dB.
        dragTo ({ plot().left - 50.0f, plot().bottom() + 50.0f });
        EXPECT_EQ (band (0).frequency, 20.0f);
        EXPECT_EQ (band (0).gain, -18.0f);

        dragTo ({ plot().right() + 50.0f, plot().top - 50.0f });
        EXPECT_EQ (band (0).frequency, 20000.0f);
        EXPECT_EQ (band (0).gain, 18.0f);
    }

    TEST_F (GraphMouse, MiddleButtonDragsLikeTheLeft)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();
        const auto middle = juce::ModifierKeys (juce::ModifierKeys::middleButtonModifier);

        // The middle button drags the node as the left button does and records one Move Band step.
        press (nodeOf (0), middle);
        dragTo (nodeOf (0) + juce::Point<float> (30.0f, 10.0f), middle);
        release (nodeOf (0));

        EXPECT_GT (band (0).frequency, 1000.0f);
        expectOneStep ("Move Band");
    }

    TEST_F (GraphMouse, ADragWithManyStepsIsOneMoveBandStep)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();
        const auto start = nodeOf (0);

        press (start);
        // Twenty drag events between press and release make one step, and undoing it restores the
        // band as it was before the press.
        for (int i = 1; i <= 20; ++i)
            dragTo (start + juce::Point<float> (5.0f * (float) i, 2.0f * (float) i));
        release (start);

        EXPECT_TRUE (processor.isCurrentPresetModified());
        EXPECT_EQ (processor.getUndoDescription(), "Move Band");
        processor.performUndo();
        EXPECT_EQ (band (0), test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        EXPECT_FALSE (processor.canUndo());
    }

    TEST_F (GraphMouse, PowerOffStillLetsTheMouseEditBands)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        // With power off, the graph still edits bands.
        test::setParameter (processor, ParameterIds::power, 0.0f);
        openView();

        press (nodeOf (0));
        dragTo (nodeOf (0) + juce::Point<float> (40.0f, 0.0f));
        release (nodeOf (0));

        EXPECT_GT (band (0).frequency, 1000.0f);
    }

    //==============================================================================
    // A band removed while its node is held stays removed.

    TEST_F (GraphMouse, DragEndsWithoutStoringWhenTheHostUndoesTheBandAway)
    {
        openView();
        const auto slot = processor.addBand (test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        ASSERT_EQ (processor.getUndoDescription(), "Add Band");

        const auto start = nodeOf (slot);
        press (start);
        dragTo (start + juce::Point<float> (10.0f, 0.0f));
        // The host's undo removes the band added above while its node is held.
        processor.performUndo();
        ASSERT_FALSE (processor.isBandActive (slot));

        // The next drag event finds the slot inactive, ends the drag and does not bring the band
        // back.
        dragTo (start + juce::Point<float> (20.0f, 0.0f));
        EXPECT_FALSE (processor.isBandActive (slot));
        EXPECT_EQ (Access::draggedBandIndex (graph()), -1);
        release (start);

        EXPECT_FALSE (processor.isBandActive (slot));
        // Redo still offers Add Band, so nothing new was recorded after the host's undo.
        EXPECT_EQ (processor.getRedoDescription(), "Add Band") << "nothing new was recorded";
    }

    TEST_F (GraphMouse, DragEndsWithoutStoringWhenTheBandIsDeletedWhileHeld)
    {
        setBand (2, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();

        press (nodeOf (2));
        dragTo (nodeOf (2) + juce::Point<float> (10.0f, 5.0f));
        // The removal joins the drag's open step: the last step is still named Move Band, and one
        // undo brings back the band as it was before the press.
        processor.removeBand (2);
        dragTo (nodeOf (2) + juce::Point<float> (30.0f, 5.0f));
        release (nodeOf (2));

        EXPECT_FALSE (processor.isBandActive (2));
        EXPECT_EQ (processor.getUndoDescription(), "Move Band");
        processor.performUndo();
        EXPECT_EQ (band (2), test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
    }

    //==============================================================================
    // A whole state applied while a node is held (the host's restore or undo, a preset) ends the
    // drag: the rest of the gesture stores nothing and records nothing.

    class GraphDragAcrossAState : public GraphMouse,
                                  public ::testing::WithParamInterface<test::StateReplacement>
    {
    protected:
        test::TemporaryHome home;
    };

    TEST_P (GraphDragAcrossAState, TheRestOfTheDragChangesNothing)
    {
        const auto held = test::makeBand (test::Type::Bell, 700.0f, 5.0f, 2.5f);
        const auto replacement = test::makeBand (test::Type::LowShelf, 4000.0f, -6.0f, 0.8f);
        // prepare sets up the processor before the view opens, and replace applies the new state
        // while the node is held. The snapshots taken right after the replacement are what the
        // rest of the drag must leave untouched.
        GetParam().prepare (processor, held, replacement);
        openView();

        const auto start = nodeOf (0);
        press (start);
        dragTo (start + juce::Point<float> (15.0f, 10.0f));
        GetParam().replace (processor, replacement);

        const auto replaced = processor.createFullState();
        const auto undoName = processor.getUndoDescription();
        const auto canRedo = processor.canRedo();

        dragTo (start + juce::Point<float> (40.0f, 20.0f));
        dragTo (start + juce::Point<float> (60.0f, -30.0f));
        EXPECT_EQ (Access::draggedBandIndex (graph()), -1);
        release (start + juce::Point<float> (60.0f, -30.0f));

        EXPECT_TRUE (processor.createFullState().isEquivalentTo (replaced)) << "the replaced state stays as it came";
        EXPECT_EQ (processor.getUndoDescription(), undoName) << "no step from the rest of the drag";
        EXPECT_EQ (processor.canRedo(), canRedo);

        // No transaction of the drag stays open to swallow the next edit.
        auto edited = band (0);
        edited.q = 3.0f;
        processor.setBandParameters (0, edited);
        // A new edit gets a step of its own, and undoing it returns exactly to the replaced state.
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
        processor.performUndo();
        EXPECT_TRUE (processor.createFullState().isEquivalentTo (replaced));
    }

    // Each instantiated case is named after its replacement's name field.
    INSTANTIATE_TEST_SUITE_P (Replacements, GraphDragAcrossAState, ::testing::ValuesIn (test::stateReplacements()),
                              [] (const auto& replacement) { return std::string (replacement.param.name); });

    TEST_F (GraphMouse, ClosingTheEditorMidDragCommitsTheMove)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();

        press (nodeOf (0));
        dragTo (nodeOf (0) + juce::Point<float> (40.0f, -20.0f));
        const auto moved = band (0);
        // Destroying the view mid-drag commits what was dragged as a Move Band step.
        view.reset();

        EXPECT_EQ (processor.getUndoDescription(), "Move Band");

        // A later edit records a step of its own instead of joining a stale transaction.
        auto edited = moved;
        edited.q = 3.0f;
        processor.setBandParameters (0, edited);
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
        processor.performUndo();
        EXPECT_EQ (band (0), moved);
    }

    //==============================================================================
    // The wheel

    TEST_F (GraphMouse, WheelScalesQOfTheNodeUnderThePointer)
    {
        setBand (0, test::makeBand (test::Type::Bell, 200.0f, 3.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 4000.0f, 3.0f, 1.0f));
        auto& v = openView();

        // A wheel delta of 1.0 multiplies Q by 1.15^6 ≈ 2.313, and -1.0 divides by the same
        // factor, bringing Q back to 1. The wheel also selects the node under the pointer and
        // leaves other bands alone.
        wheel (nodeOf (1), 1.0f);
        EXPECT_NEAR (band (1).q, std::pow (1.15f, 6.0f), 1.0e-5f);
        EXPECT_EQ (band (0).q, 1.0f);
        EXPECT_EQ (v.getSelectedBandIndex(), 1);
        expectOneStep ("Edit Band");

        wheel (nodeOf (1), -1.0f);
        EXPECT_NEAR (band (1).q, 1.0f, 1.0e-5f);
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
    }

    TEST_F (GraphMouse, WheelOverEmptySpaceScalesTheSelectedBandOrNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        auto& v = openView();
        ASSERT_EQ (v.getSelectedBandIndex(), 0);

        // Over empty space the wheel acts on the selected band: −1.0 gives Q = 1 / 1.15^6 ≈ 0.432.
        // With nothing selected, it changes no band.
        wheel (emptySpot(), -1.0f);
        EXPECT_NEAR (band (0).q, 1.0f / std::pow (1.15f, 6.0f), 1.0e-5f);

        v.selectBand (-1);
        const auto before = band (0);
        wheel (emptySpot(), 1.0f);
        EXPECT_EQ (band (0), before);
    }

    TEST_F (GraphMouse, WheelIgnoresASelectionWhoseBandWasRemoved)
    {
        setBand (4, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        auto& v = openView();
        ASSERT_EQ (v.getSelectedBandIndex(), 4);

        // Removed elsewhere; the view drops its selection only at its next tick.
        processor.removeBand (4);
        ASSERT_EQ (v.getSelectedBandIndex(), 4);
        // The wheel finds slot 4 inactive and leaves it default, so the last step is still the
        // removal's.
        wheel (emptySpot(), 1.0f);

        EXPECT_EQ (band (4), test::Band {});
        EXPECT_EQ (processor.getUndoDescription(), "Delete Band");
    }

    TEST_F (GraphMouse, WheelThatLeavesQUnchangedStoresNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 12.0f));
        setBand (1, test::makeBand (test::Type::Bell, 5000.0f, 3.0f, 0.2f));
        setBand (2, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        openView();

        // Q already at its top limit 12 scrolled up, Q at its bottom limit 0.2 scrolled down, and
        // a wheel whose first delta is zero all leave Q unchanged. None of them records a step or
        // marks the preset modified.
        wheel (nodeOf (0), 1.0f);
        wheel (nodeOf (1), -1.0f);
        wheel (nodeOf (2), 0.0f, 1.0f);

        expectNoStep();
    }

    //==============================================================================
    // The context menu, built and answered without showing it

    struct MenuEntry
    {
        int id;
        juce::String text;
        bool enabled;
        bool operator== (const MenuEntry& other) const { return id == other.id && text == other.text && enabled == other.enabled; }
    };

    // gtest uses this overload to print a MenuEntry in failure messages.
    void PrintTo (const MenuEntry& entry, std::ostream* os)
    {
        *os << entry.id << " \"" << entry.text << "\"" << (entry.enabled ? "" : " (disabled)");
    }

    /** The items of a menu: separators as id -1, a sub-menu as id 0 followed by its own items. */
    std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();

            // No item in these menus may be ticked; each ticked item fails with its text.
            EXPECT_FALSE (item.isTicked) << item.text;

            if (item.isSeparator)
            {
                entries.push_back ({ -1, {}, true });
            }
            else if (item.subMenu != nullptr)
            {
                entries.push_back ({ 0, item.text, item.isEnabled });
                // A sub-menu's items follow its header entry directly, recursing into deeper
                // levels.
                const auto inner = entriesOf (*item.subMenu);
                entries.insert (entries.end(), inner.begin(), inner.end());
            }
            else
            {
                entries.push_back ({ item.itemID, item.text, item.isEnabled });
            }
        }

        return entries;
    }

    std::vector<MenuEntry> addBandEntries (bool enabled)
    {
        // The Add Band header is always enabled. The six add items use ids 1001 to 1006 in type
        // order and share one enabled flag.
        return { { 0, "Add Band", true }, { 1001, "Add Bell", enabled }, { 1002, "Add Low Shelf", enabled },
                 { 1003, "Add High Shelf", enabled }, { 1004, "Add High-pass", enabled }, { 1005, "Add Low-pass", enabled },
                 { 1006, "Add Notch", enabled } };
    }

    // Joins any number of entry lists in order, using a fold over the comma operator.
    template <typename... More>
    std::vector<MenuEntry> concatenated (std::vector<MenuEntry> first, More... more)
    {
        (first.insert (first.end(), more.begin(), more.end()), ...);
        return first;
    }

    class GraphMenu : public GraphMouse
    {
    protected:
        // Builds the view's context menu for a hit slot (-1 for none) and flattens it.
        std::vector<MenuEntry> menuFor (int hit) { return entriesOf (Access::graphContextMenu (*view, hit)); }
        // Answers the menu as though itemId was picked at position after a click that hit slot
        // hit; id 0 is a dismissed menu.
        void choose (int itemId, juce::Point<float> position, int hit) { Access::graphContextMenuResult (view.get(), itemId, position, hit); }
    };

    TEST_F (GraphMenu, HoldsTheAddBandSubMenuAndTheBandItemsOfTheClickedNode)
    {
        setBand (0, test::makeBand (test::Type::Bell, 200.0f, 3.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Notch, 2000.0f, 0.0f, 3.0f, test::Mode::Dynamic));
        setBand (2, test::makeBand (test::Type::HighPass, 40.0f, 0.0f, 0.7f));
        setBand (3, test::makeBand (test::Type::LowPass, 15000.0f, 0.0f, 0.7f));
        openView();

        const std::vector<MenuEntry> separator { { -1, {}, true } };
        const std::vector<MenuEntry> deleteItem { { 1101, "Delete Band", true } };

        EXPECT_EQ (menuFor (-1), addBandEntries (true));
        EXPECT_EQ (menuFor (7), addBandEntries (true)) << "an inactive slot has no band items";
        // Band items follow a separator only for an active slot. Delete Band appears for every
        // type, and the bell and notch also get Set Static and Set Dynamic, with the item for the
        // current mode disabled. The pass filters get Delete Band alone.
        EXPECT_EQ (menuFor (0), concatenated (addBandEntries (true), separator, deleteItem,
                                              std::vector<MenuEntry> { { 1102, "Set Static", false }, { 1103, "Set Dynamic", true } }));
        EXPECT_EQ (menuFor (1), concatenated (addBandEntries (true), separator, deleteItem,
                                              std::vector<MenuEntry> { { 1102, "Set Static", true }, { 1103, "Set Dynamic", false } }));
        EXPECT_EQ (menuFor (2), concatenated (addBandEntries (true), separator, deleteItem));
        EXPECT_EQ (menuFor (3), concatenated (addBandEntries (true), separator, deleteItem));
    }

    TEST_F (GraphMenu, WithTenBandsTheAddItemsAreDisabled)
    {
        for (int slot = 0; slot < test::Processor::numBandSlots; ++slot)
            setBand (slot, test::makeBand (test::Type::Bell, 100.0f * (float) (slot + 1), 0.0f, 1.0f));

        openView();
        // With all slots filled, every add item is disabled, and choosing one anyway records
        // nothing.
        EXPECT_EQ (menuFor (-1), addBandEntries (false));

        choose (1001, emptySpot(), -1);
        expectNoStep();
    }

    TEST_F (GraphMenu, AddItemsCreateTheBandAtTheClickedPoint)
    {
        auto& v = openView();
        const juce::Point<float> point { plot().frequencyToX (2000.0f), plot().gainToY (6.0f) };

        // Add Bell at the point for 2000 Hz and 6 dB creates a static bell there with Q 1 in the
        // first free slot, selects it and records one Add Band step.
        choose (1001, point, -1);

        const auto added = band (0);
        EXPECT_TRUE (added.active);
        EXPECT_EQ (added.type, test::Type::Bell);
        EXPECT_EQ (added.mode, test::Mode::Static);
        EXPECT_NEAR (added.frequency, 2000.0f, 0.5f);
        EXPECT_NEAR (added.gain, 6.0f, 1.0e-3f);
        EXPECT_EQ (added.q, 1.0f);
        EXPECT_EQ (v.getSelectedBandIndex(), 0);
        expectOneStep ("Add Band");
    }

    TEST_F (GraphMenu, AddedBandsTakeTheDefaultModeButPassFiltersStayStaticOnZero)
    {
        // With the default-mode parameter at 1, an added bell is dynamic, but a low-pass is forced
        // static with 0 dB gain even though the click was at 9 dB.
        test::setParameter (processor, ParameterIds::defaultMode, 1.0f);
        auto& v = openView();
        const juce::Point<float> aboveZero { plot().frequencyToX (8000.0f), plot().gainToY (9.0f) };

        choose (1005, aboveZero, -1);
        EXPECT_EQ (band (0).type, test::Type::LowPass);
        EXPECT_EQ (band (0).gain, 0.0f);
        EXPECT_EQ (band (0).mode, test::Mode::Static);
        EXPECT_EQ (v.getSelectedBandIndex(), 0);

        choose (1001, aboveZero, -1);
        EXPECT_EQ (band (1).type, test::Type::Bell);
        EXPECT_EQ (band (1).mode, test::Mode::Dynamic);
        EXPECT_NEAR (band (1).gain, 9.0f, 1.0e-3f);
        EXPECT_EQ (v.getSelectedBandIndex(), 1);
    }

    TEST_F (GraphMenu, CollapsedGraphAddsAndMovesBandsAtTheAxisStarts)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f));
        openView();
        // A 30 by 20 component leaves a plot of zero size. Any point then maps to 20 Hz and 18 dB,
        // and a drag keeps the band there.
        graph().setBounds (10, 10, 30, 20);
        ASSERT_EQ (plot().width, 0.0f);
        ASSERT_EQ (plot().height, 0.0f);

        choose (1001, { 25.0f, 5.0f }, -1);
        EXPECT_EQ (band (1).frequency, 20.0f);
        EXPECT_EQ (band (1).gain, 18.0f);

        press (nodeOf (1));
        ASSERT_EQ (Access::draggedBandIndex (graph()), 1);
        dragTo (nodeOf (1) + juce::Point<float> (7.0f, 9.0f));
        EXPECT_EQ (band (1).frequency, 20.0f);
        EXPECT_EQ (band (1).gain, 18.0f);
    }

    TEST_F (GraphMenu, DeleteChoosesTheNextSelection)
    {
        struct Case { const char* name; int selected; bool selectionEmptiedElsewhere; int expected; };
        // Slot 5 is deleted while slots 2, 5 and 8 are active. Another selected band stays
        // selected, and no selection stays empty. A selection on slot 5 moves to its nearest
        // active slot: 2 and 8 are both 3 away, so the lower, 2, wins. A selection on a slot
        // emptied elsewhere also moves, here to 8, the only active slot left.
        for (const auto c : { Case { "another band stays selected", 8, false, 8 },
                              Case { "nothing selected stays so", -1, false, -1 },
                              Case { "the deleted band's nearest slot, the lower at a tie", 5, false, 2 },
                              Case { "a selection emptied elsewhere moves too", 2, true, 8 } })
        {
            SCOPED_TRACE (c.name);
            SetUp();
            for (const auto slot : { 2, 5, 8 })
                setBand (slot, test::makeBand (test::Type::Bell, 150.0f * (float) (slot + 1), 0.0f, 1.0f));

            auto& v = openView();
            v.selectBand (c.selected);

            if (c.selectionEmptiedElsewhere)
                processor.setBandParametersDirect (c.selected, {});

            choose (1101, nodeOf (5), 5);

            EXPECT_FALSE (processor.isBandActive (5));
            EXPECT_EQ (v.getSelectedBandIndex(), c.expected);
            EXPECT_EQ (processor.getUndoDescription(), "Delete Band");
        }
    }

    TEST_F (GraphMenu, SetDynamicAndSetStaticAreOneEditStepEach)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 3000.0f, -3.0f, 1.0f));
        auto& v = openView();

        // Set Dynamic and then Set Static each change the mode, keep slot 1 selected and record an
        // Edit Band step.
        choose (1103, nodeOf (1), 1);
        EXPECT_EQ (band (1).mode, test::Mode::Dynamic);
        EXPECT_EQ (v.getSelectedBandIndex(), 1);
        expectOneStep ("Edit Band");

        choose (1102, nodeOf (1), 1);
        EXPECT_EQ (band (1).mode, test::Mode::Static);
        EXPECT_EQ (processor.getUndoDescription(), "Edit Band");
    }

    TEST_F (GraphMenu, BandItemsDoNothingOnceTheBandIsGone)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        openView();
        const auto position = nodeOf (0);
        processor.setBandParametersDirect (0, {});
        markUnmodified();

        // After the band is cleared behind the menu, the three band items, a dismissal and the
        // unknown id 4711 all do nothing.
        for (const auto id : { 1101, 1102, 1103, 0, 4711 })
            choose (id, position, 0);

        EXPECT_FALSE (processor.isBandActive (0));
        expectNoStep();
    }

    TEST_F (GraphMenu, DismissedMenuChangesNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        auto& v = openView();

        // Dismissing the menu keeps the band and the selection and records nothing.
        choose (0, nodeOf (0), 0);
        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_EQ (v.getSelectedBandIndex(), 0);
        expectNoStep();
    }

    TEST_F (GraphMenu, ResultArrivingAfterTheViewIsGoneDoesNothing)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 3.0f, 1.0f));
        openView();
        const auto position = nodeOf (0);
        // A SafePointer becomes null once its component is deleted, so the results given after the
        // reset find no view and change nothing.
        const juce::Component::SafePointer<VornaEqualizerGUI> closedView (view.get());
        view.reset();

        for (const auto id : { 1101, 1103, 1001 })
            Access::graphContextMenuResult (closedView, id, position, 0);

        EXPECT_TRUE (processor.isBandActive (0));
        EXPECT_FALSE (processor.isBandActive (1));
        expectNoStep();
    }
}
