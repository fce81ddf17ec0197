// The processor's undo: the transactions and the history it forwards to, and the undoable band
// edits.

#include "PluginProcessor.h"

// The snapshot is the full state as createFullState takes it under undoLock, so it never holds
// half of a state being applied.
juce::ValueTree VornaEqualizerAudioProcessor::captureState()
{
    return createFullState();
}

void VornaEqualizerAudioProcessor::applyState (const juce::ValueTree& state)
{
    // The flag's old value is put back rather than false, so a restore inside stepThroughHistory
    // leaves that step's flag set.
    const auto wasRestoring = isRestoringState.exchange (true);
    restoreFullState (state, true);
    isRestoringState.store (wasRestoring);
}

void VornaEqualizerAudioProcessor::beginUndoTransaction (const juce::String& name)
{
    // Callers such as applyFactoryPreset and loadUserPreset already hold undoLock;
    // juce::CriticalSection lets the same thread enter it again.
    const juce::ScopedLock lock (undoLock);
    history.beginTransaction (name);
}

void VornaEqualizerAudioProcessor::commitUndoTransactionIfNeeded()
{
    const juce::ScopedLock lock (undoLock);
    history.commitTransactionIfNeeded();
}

void VornaEqualizerAudioProcessor::discardUndoTransaction()
{
    const juce::ScopedLock lock (undoLock);
    history.discardTransaction();
}

bool VornaEqualizerAudioProcessor::canUndo() const
{
    const juce::ScopedLock lock (undoLock);
    return history.canUndo();
}

bool VornaEqualizerAudioProcessor::canRedo() const
{
    const juce::ScopedLock lock (undoLock);
    return history.canRedo();
}

juce::String VornaEqualizerAudioProcessor::getUndoDescription() const
{
    const juce::ScopedLock lock (undoLock);
    return history.getUndoDescription();
}

juce::String VornaEqualizerAudioProcessor::getRedoDescription() const
{
    const juce::ScopedLock lock (undoLock);
    return history.getRedoDescription();
}

void VornaEqualizerAudioProcessor::performUndo()
{
    stepThroughHistory (&StateHistory::canUndo, &StateHistory::undo);
}

void VornaEqualizerAudioProcessor::performRedo()
{
    stepThroughHistory (&StateHistory::canRedo, &StateHistory::redo);
}

void VornaEqualizerAudioProcessor::stepThroughHistory (bool (StateHistory::*canStep)() const, void (StateHistory::*step)())
{
    // The check and the step run under one lock, so no other thread can change the history between
    // them.
    const juce::ScopedLock lock (undoLock);

    if (! (history.*canStep)())
        return;

    // Nothing that changes from the step's start to its end counts as an edit.
    const auto wasRestoring = isRestoringState.exchange (true);
    (history.*step)();
    isRestoringState.store (wasRestoring);
}

//==============================================================================
bool VornaEqualizerAudioProcessor::setBandParametersIfStateIs (StateGeneration generation, int index,
                                                               const BandParameters& parameters)
{
    // Under the lock every application of a whole state holds: no restore slips in between.
    const juce::ScopedLock lock (undoLock);

    // applyPreparedState raises stateGeneration after each whole-state application. For example, a
    // caller that read 5 before a preset load made it 6 is refused, because its band index refers
    // to a table that is gone.
    if (generation != stateGeneration.load())
        return false;

    setBandParameters (index, parameters);
    return true;
}

void VornaEqualizerAudioProcessor::commitUndoTransactionIfStateIs (StateGeneration generation)
{
    const juce::ScopedLock lock (undoLock);

    // A transaction begun under an older generation is dropped rather than recorded, because it
    // would undo into a state that was replaced.
    if (generation == stateGeneration.load())
        commitUndoTransactionIfNeeded();
    else
        discardUndoTransaction();
}

//==============================================================================
void VornaEqualizerAudioProcessor::setBandParameters (int index, const BandParameters& parameters)
{
    const juce::ScopedLock lock (undoLock);
    // When a transaction is already open, the edit joins it and whoever opened it commits or
    // discards it.
    const auto wasOpen = history.isTransactionOpen();

    if (! wasOpen)
        beginUndoTransaction ("Edit Band");

    const auto stored = setBandParametersDirect (index, parameters);

    if (wasOpen)
        return;

    // A false result from the store discards the transaction instead of committing it.
    if (stored)
        commitUndoTransactionIfNeeded();
    else
        discardUndoTransaction();
}

int VornaEqualizerAudioProcessor::addBand (const BandParameters& parameters)
{
    const juce::ScopedLock lock (undoLock);
    const auto wasOpen = history.isTransactionOpen();

    if (! wasOpen)
        beginUndoTransaction ("Add Band");

    const auto slot = addBandDirect (parameters, true);

    if (! wasOpen)
    {
        // A negative slot counts as a failed add, so its transaction is discarded.
        if (slot >= 0)
            commitUndoTransactionIfNeeded();
        else
            discardUndoTransaction();
    }

    return slot;
}

bool VornaEqualizerAudioProcessor::removeBand (int index)
{
    const juce::ScopedLock lock (undoLock);
    const auto wasOpen = history.isTransactionOpen();

    if (! wasOpen)
        beginUndoTransaction ("Delete Band");

    // The index is checked after the transaction opens, so a bad index must discard the
    // transaction this call began.
    if (index < 0 || index >= numBandSlots)
    {
        if (! wasOpen)
            discardUndoTransaction();

        return false;
    }

    {
        const juce::ScopedLock bands (bandLock);
        // A default BandParameters in the slot stands for the deleted band. It is stored under
        // bandLock, like every other change to the table.
        storeBand (index, BandParameters {});
        markModifiedUnlessRestoring();
    }

    if (! wasOpen)
        commitUndoTransactionIfNeeded();

    return true;
}
