/*
 * Records whole-state undo steps for an Owner. beginTransaction snapshots the state,
 * commitTransactionIfNeeded compares that snapshot with a fresh capture, and when they differ
 * hands the UndoManager one Step holding both snapshots. A Step's undo and redo apply the stored
 * snapshot through the owner. lastSnapshot passes from snapshot to snapshot so that new snapshots
 * can share unchanged data with the previous one. isStepping blocks new transactions, and a nested
 * undo or redo, while a step is being applied.
 */
#include "engine/StateHistory.h"

//==============================================================================
/** One undo step: the whole state when its transaction opened and when it closed. */
class StateHistory::Step : public juce::UndoableAction
{
public:
    Step (StateHistory& h, StateSnapshot before, StateSnapshot after)
        : history (h), beforeState (std::move (before)), afterState (std::move (after))
    {
    }

    bool perform() override
    {
        // UndoManager::perform calls perform once when the step is recorded. The owner is then
        // normally already in the after-state, so it is applied only if the current capture
        // differs from it.
        if (isFirstPerform)
        {
            isFirstPerform = false;

            // Recording the step: the state is already the after-state.
            if (afterState.isValid())
            {
                const auto current = history.owner.captureState();

                if (current.isValid() && current.isEquivalentTo (afterState.toTree()))
                    return true;
            }
        }

        return apply (afterState);
    }

    bool undo() override { return apply (beforeState); }

    int getSizeInUnits() override { return 1; }

private:
    bool apply (const StateSnapshot& state)
    {
        if (! state.isValid())
            return false;

        history.owner.applyState (state.toTree());
        // Keeps lastSnapshot as the state now in place, so the next transaction's snapshot can
        // share its data.
        history.lastSnapshot = state;
        return true;
    }

    StateHistory& history;
    const StateSnapshot beforeState, afterState;
    bool isFirstPerform = true;
};

//==============================================================================
StateHistory::StateHistory (Owner& o) : owner (o) {}

StateHistory::~StateHistory() = default;

void StateHistory::beginTransaction (const juce::String& name)
{
    // Applying a state during undo or redo opens no transaction. A second begin keeps the first
    // transaction's start snapshot.
    if (isStepping.load() || transactionOpen)
        return;

    undoManager.beginNewTransaction (name);
    // Passing lastSnapshot as the reference makes fromTree return it unchanged when nothing
    // differs.
    transactionStartState = StateSnapshot::fromTree (owner.captureState(), lastSnapshot);
    lastSnapshot = transactionStartState;
    transactionOpen = true;
}

void StateHistory::commitTransactionIfNeeded()
{
    if (! transactionOpen)
        return;

    // Copied first, because discardTransaction clears transactionStartState.
    const auto before = transactionStartState;
    discardTransaction();

    if (! before.isValid())
        return;

    const auto after = owner.captureState();

    if (after.isValid() && before.toTree().isEquivalentTo (after))
        return;

    // Built against the before-snapshot so that unchanged parts of the tree share storage.
    lastSnapshot = StateSnapshot::fromTree (after, before);
    undoManager.perform (new Step (*this, before, lastSnapshot));
}

void StateHistory::discardTransaction()
{
    transactionStartState = {};
    transactionOpen = false;
}

void StateHistory::clear()
{
    discardTransaction();
    undoManager.clearUndoHistory();
}

bool StateHistory::canUndo() const { return undoManager.canUndo(); }
bool StateHistory::canRedo() const { return undoManager.canRedo(); }
juce::String StateHistory::getUndoDescription() const { return undoManager.getUndoDescription(); }
juce::String StateHistory::getRedoDescription() const { return undoManager.getRedoDescription(); }

void StateHistory::undo() { stepThrough (&juce::UndoManager::canUndo, &juce::UndoManager::undo); }
void StateHistory::redo() { stepThrough (&juce::UndoManager::canRedo, &juce::UndoManager::redo); }

void StateHistory::stepThrough (bool (juce::UndoManager::*canStep)() const, bool (juce::UndoManager::*step)())
{
    // exchange returns the previous flag, so a call made while a step is running returns without
    // stepping.
    if (! (undoManager.*canStep)() || isStepping.exchange (true))
        return;

    // The open transaction is dropped so that its start state, now stale, is never committed after
    // the step.
    discardTransaction();
    (undoManager.*step)();
    isStepping.store (false);
}
