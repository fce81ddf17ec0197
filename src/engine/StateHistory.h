#pragma once

#include <atomic>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/StateSnapshot.h"

/** The undo history of whole states. A transaction opens with a snapshot of the state and, when
    it closes on a different state, records one step holding the state before and after; undo and
    redo put one of those states back in place.

    The history has no lock of its own: its owner calls it, and it calls its owner, only under the
    one lock that guards every capture and application of a whole state. */
class StateHistory
{
public:
    /** What the history asks of the state it keeps. */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** The whole current state, as a full-state tree. */
        virtual juce::ValueTree captureState() = 0;

        /** Puts a state that the history recorded back in place, whole: its bands, parameters,
            preset information and saved window size. */
        virtual void applyState (const juce::ValueTree& state) = 0;
    };

    explicit StateHistory (Owner& owner);
    ~StateHistory();

    /** Opens a named transaction with a snapshot of the current state, unless one is open or an
        undo or redo runs. */
    void beginTransaction (const juce::String& name);

    /** Closes the open transaction, recording one step when the state differs from its snapshot. */
    void commitTransactionIfNeeded();

    /** Closes the open transaction without a step. */
    void discardTransaction();

    bool isTransactionOpen() const noexcept { return transactionOpen; }

    /** Forgets the open transaction and every step. */
    void clear();

    bool canUndo() const;
    bool canRedo() const;

    /** The names of the steps that undo and redo would walk. */
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;

    /** One step back or forward, when there is one; the open transaction closes without a step. */
    void undo();
    void redo();

private:
    class Step;

    void stepThrough (bool (juce::UndoManager::*canStep)() const, bool (juce::UndoManager::*step)());

    Owner& owner;
    juce::UndoManager undoManager;
    bool transactionOpen = false;
    StateSnapshot transactionStartState;
    StateSnapshot lastSnapshot; // the newest snapshot taken or applied, which the next one shares with
    std::atomic<bool> isStepping { false };

    JUCE_DECLARE_NON_COPYABLE (StateHistory)
};
