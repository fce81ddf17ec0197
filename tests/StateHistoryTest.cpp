/*
 * Tests StateHistory against a one-property owner. Each test opens, commits, discards or clears
 * transactions around gain edits, then checks the undo and redo steps, their names, and the states
 * that undo and redo put back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/StateHistory.h"

namespace
{
    /** A state of one property, "gain", kept in a full-state tree; it counts the states applied
        to it and can run something while one is being applied. */
    class GainState : public StateHistory::Owner
    {
    public:
        juce::ValueTree captureState() override { return tree.createCopy(); }

        // Counts each applied state and runs the hook after the copy, so a test can act while a
        // step is being applied.
        void applyState (const juce::ValueTree& state) override
        {
            ++applied;
            tree = state.createCopy();

            if (whileApplying)
                whileApplying();
        }

        void setGain (double gain) { tree.setProperty ("gain", gain, nullptr); }
        double gain() const { return tree["gain"]; }

        // The tree starts at gain 0, which is the value a full undo returns to in these tests.
        juce::ValueTree tree { "PARAMETERS", { { "gain", 0.0 } } };
        int applied = 0;
        std::function<void()> whileApplying;
    };

    struct History : ::testing::Test
    {
        GainState state;
        StateHistory history { state };

        // One named transaction around one gain change; setting the gain to its current value
        // records no step.
        void edit (const juce::String& name, double gain)
        {
            history.beginTransaction (name);
            state.setGain (gain);
            history.commitTransactionIfNeeded();
        }
    };
}

TEST_F (History, RecordsOneNamedStepPerTransactionThatChangedTheState)
{
    edit ("Nothing", 0.0);
    EXPECT_FALSE (history.canUndo()) << "a transaction that ends on its own state records nothing";

    edit ("First", 1.0);
    edit ("Second", 2.0);
    EXPECT_EQ (state.applied, 0) << "recording a step puts nothing in place: the state is already there";
    EXPECT_EQ (history.getUndoDescription(), "Second");

    history.undo();
    EXPECT_EQ (state.gain(), 1.0);
    EXPECT_EQ (history.getUndoDescription(), "First");
    EXPECT_EQ (history.getRedoDescription(), "Second");

    history.undo();
    EXPECT_EQ (state.gain(), 0.0);
    EXPECT_FALSE (history.canUndo());

    history.redo();
    history.redo();
    EXPECT_EQ (state.gain(), 2.0);
    // The two undos and two redos applied four states, while recording the two edits applied none.
    EXPECT_EQ (state.applied, 4);
    EXPECT_FALSE (history.canRedo());
}

TEST_F (History, TransactionBegunWhileAStepIsAppliedOpensNothing)
{
    edit ("Edit", 1.0);
    // The hook tries to open a transaction in the middle of undo's applyState; the test expects
    // this to be ignored and the redo step to be kept.
    state.whileApplying = [this] { history.beginTransaction ("Reaction"); };

    history.undo();
    EXPECT_FALSE (history.isTransactionOpen());
    EXPECT_EQ (history.getRedoDescription(), "Edit");

    state.whileApplying = nullptr;
    history.beginTransaction ("Later");
    EXPECT_TRUE (history.isTransactionOpen()) << "once the step is done, transactions open again";
}

TEST_F (History, OpenTransactionKeepsItsFirstNameAndSnapshot)
{
    history.beginTransaction ("Outer");
    state.setGain (1.0);
    // A second begin while a transaction is open must neither rename it nor take a new snapshot,
    // so one undo goes back past both changes to 0.
    history.beginTransaction ("Inner");
    state.setGain (2.0);
    history.commitTransactionIfNeeded();

    EXPECT_EQ (history.getUndoDescription(), "Outer");
    history.undo();
    EXPECT_EQ (state.gain(), 0.0);
}

TEST_F (History, DiscardedOrClearedTransactionsRecordNothing)
{
    history.beginTransaction ("Discarded");
    state.setGain (1.0);
    history.discardTransaction();
    history.commitTransactionIfNeeded();
    EXPECT_FALSE (history.canUndo());

    edit ("Kept", 2.0);
    history.beginTransaction ("Open");
    state.setGain (3.0);
    history.clear();
    history.commitTransactionIfNeeded();

    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.isTransactionOpen());
}

TEST_F (History, UndoClosesTheOpenTransactionWithoutAStep)
{
    edit ("Edit", 1.0);
    history.beginTransaction ("Open");
    state.setGain (5.0);

    // Undo with an open transaction drops its uncommitted change to 5 and undoes "Edit" instead,
    // leaving "Edit" as the redo step.
    history.undo();
    EXPECT_FALSE (history.isTransactionOpen());
    EXPECT_EQ (state.gain(), 0.0);
    EXPECT_EQ (history.getRedoDescription(), "Edit");
}
