// The processor's memory: the full-state tree and the host blob, undo transactions, the undoable
// band edits, and the factory and user presets.

#include "PluginProcessor.h"
#include "engine/FactoryPresets.h"
#include "engine/FullStateTree.h"
#include "engine/StateSnapshot.h"
#include "engine/StateXml.h"

namespace Keys = FullStateTree::Keys;

//==============================================================================
/** One undo step: the full state when its transaction opened and when it closed. */
class VornaEqualizerAudioProcessor::FullStateUndoAction : public juce::UndoableAction
{
public:
    // The action keeps a reference to the processor, so the processor must outlive the undo
    // history that owns the action.
    FullStateUndoAction (VornaEqualizerAudioProcessor& p, StateSnapshot before, StateSnapshot after)
        : processor (p), beforeState (std::move (before)), afterState (std::move (after))
    {
    }

    bool perform() override
    {
        // The first perform comes from undoManager.perform in commitUndoTransactionIfNeeded, while
        // the processor already holds the after-state. A matching state then returns true without
        // a restore and DSP reset, and every later perform is a redo that applies the after-state.
        if (isFirstPerform)
        {
            isFirstPerform = false;

            // Recording the step: the state is already the after-state.
            if (afterState.isValid())
            {
                const auto current = processor.createFullState();

                if (current.isValid() && current.isEquivalentTo (afterState.toTree()))
                    return true;
            }
        }

        return apply (afterState);
    }

    bool undo() override { return apply (beforeState); }

    // One unit per step, so the undo manager's size limit counts steps.
    int getSizeInUnits() override { return 1; }

private:
    bool apply (const StateSnapshot& state)
    {
        // An invalid snapshot returns false, so the undo manager sees the step fail and the state
        // is left unchanged.
        if (! state.isValid())
            return false;

        // The flag keeps the restore's parameter and band changes from marking the preset
        // modified. exchange keeps the caller's value, which stepThroughHistory has already set to
        // true, and the value is put back afterwards.
        const auto wasRestoring = processor.isRestoringState.exchange (true);
        // The preset name and flags are restored too, so an undo also brings back the preset name
        // shown.
        processor.restoreFullState (state.toTree(), true);
        processor.isRestoringState.store (wasRestoring);
        // The next transaction's snapshot is built with this one as the earlier snapshot.
        processor.lastUndoSnapshot = state;
        return true;
    }

    VornaEqualizerAudioProcessor& processor;
    const StateSnapshot beforeState, afterState;
    bool isFirstPerform = true;
};

//==============================================================================
juce::ValueTree VornaEqualizerAudioProcessor::createFullState()
{
    auto state = apvts.copyState();

    // With an invalid parameter state nothing is built, and callers get an invalid tree.
    if (! state.isValid())
        return {};

    {
        // The name and the user flag are read under one lock so that they describe the same
        // preset.
        const juce::ScopedLock lock (presetInfoLock);
        state.setProperty (Keys::presetName, currentPresetName, nullptr);
        state.setProperty (Keys::presetIsUser, currentPresetIsUser, nullptr);
    }

    state.setProperty (Keys::presetModified, currentPresetModified.load(), nullptr);
    state.setProperty (Keys::windowWidth, (double) savedWindowWidth.load(), nullptr);
    state.setProperty (Keys::windowHeight, (double) savedWindowHeight.load(), nullptr);
    state.setProperty (Keys::windowSizeSet, savedWindowSizeSet.load(), nullptr);

    // The band table is copied under bandLock and the tree is built outside it, which keeps the
    // lock held only for the copy.
    FullStateTree::BandTable table;
    {
        const juce::ScopedLock lock (bandLock);
        table = bandTable;
    }

    // The bands child is removed again by replaceParameterState on restore, because the bands live
    // only in the band table.
    state.appendChild (FullStateTree::createBandsTree (table), nullptr);
    return state;
}

void VornaEqualizerAudioProcessor::restoreFullState (const juce::ValueTree& state, bool restorePresetInfo)
{
    if (! state.isValid())
        return;

    // The callback lock keeps the audio callback out until parameters, bands and DSP all match the
    // new state.
    const juce::ScopedLock lock (getCallbackLock());

    using FullStateTree::readBool, FullStateTree::readFloat;
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    // A missing name gives "Presets", and missing window sizes fall back to the current ones. A
    // value readFloat cannot read becomes NaN; for example, a width "abc" with windowSizeSet true
    // fails the isfinite check and clears the saved size.
    const auto presetName = state.getProperty (Keys::presetName, "Presets").toString();
    const auto presetIsUser = readBool (state[Keys::presetIsUser], false);
    const auto presetModified = readBool (state[Keys::presetModified], false);
    const auto width = readFloat (state.getProperty (Keys::windowWidth, (double) savedWindowWidth.load()), notANumber);
    const auto height = readFloat (state.getProperty (Keys::windowHeight, (double) savedWindowHeight.load()), notANumber);
    const auto sizeSet = readBool (state[Keys::windowSizeSet], false);
    const auto bands = state.getChildWithName (Keys::bands);

    // A copy, so that removing children does not touch the caller's tree.
    replaceParameterState (state.createCopy());

    // Without a bands child the band table is left as it is.
    if (bands.isValid())
        restoreBands (bands);

    // User preset loads pass false and then set the name the user picked themselves.
    if (restorePresetInfo)
        setCurrentPresetInfo (presetName, presetIsUser, presetModified);

    if (sizeSet && std::isfinite (width) && std::isfinite (height))
        setSavedWindowSize (width, height);
    else
        clearSavedWindowSize();

    // Reset last, once parameters and bands have both changed, so the filters start clean on the
    // new state.
    resetDSP();
}

void VornaEqualizerAudioProcessor::replaceParameterState (juce::ValueTree parameterState)
{
    // The bands live in the band table, never in the parameter state.
    for (auto child = parameterState.getChildWithName (Keys::bands); child.isValid();
         child = parameterState.getChildWithName (Keys::bands))
        parameterState.removeChild (child, nullptr);

    // The framework binds a parameter to any child carrying its id and parses that child's value
    // text itself: each parameter gets exactly one "PARAM" child, whose value is a finite number
    // read here (or the current value) or absent (the default).
    for (const auto* id : parameterIds)
    {
        const auto* parameter = apvts.getParameter (id);
        FullStateTree::keepOneParameterChild (parameterState, id, parameter->convertFrom0to1 (parameter->getValue()));
    }

    // Parameter listeners fired by replaceState see the flag and do not mark the preset modified.
    isRestoringState.store (true);
    apvts.replaceState (parameterState);
    isRestoringState.store (false);
}

void VornaEqualizerAudioProcessor::restoreBands (const juce::ValueTree& bands)
{
    // The tree is parsed before bandLock is taken. Every slot is overwritten, and its dynamic gain
    // is zeroed so that no gain reduction carries over.
    const auto table = FullStateTree::readBandsTree (bands);
    const juce::ScopedLock lock (bandLock);

    for (int slot = 0; slot < numBandSlots; ++slot)
    {
        bandTable[(size_t) slot] = table[(size_t) slot];
        live.publish (slot, table[(size_t) slot]);
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

void VornaEqualizerAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = createFullState();

    if (! state.isValid())
        return;

    // copyXmlToBinary wraps the XML in JUCE's binary format, which StateXml::parseBinaryBlob reads
    // back in setStateInformation.
    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VornaEqualizerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = StateXml::parseBinaryBlob (data, sizeInBytes);

    // An unreadable blob leaves the current state and undo history untouched.
    if (! state.isValid())
        return;

    const juce::ScopedLock lock (undoLock);
    restoreFullState (state, true);
    // A transaction left open and the history both describe the state before the host's restore,
    // so both are dropped.
    discardUndoTransaction();
    undoManager.clearUndoHistory();
}

//==============================================================================
void VornaEqualizerAudioProcessor::beginUndoTransaction (const juce::String& name)
{
    const juce::ScopedLock lock (undoLock);

    // Nested calls join the transaction already open, and undo or redo steps never open one.
    if (isUndoRedoInProgress.load() || undoTransactionOpen)
        return;

    undoManager.beginNewTransaction (name);
    undoTransactionStartState = StateSnapshot::fromTree (createFullState(), lastUndoSnapshot);
    lastUndoSnapshot = undoTransactionStartState;
    undoTransactionOpen = true;
}

void VornaEqualizerAudioProcessor::commitUndoTransactionIfNeeded()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoTransactionOpen)
        return;

    // The start state is copied before discardUndoTransaction clears it.
    const auto before = undoTransactionStartState;
    discardUndoTransaction();

    if (! before.isValid())
        return;

    const auto after = createFullState();

    // An unchanged state records no step.
    if (after.isValid() && before.toTree().isEquivalentTo (after))
        return;

    lastUndoSnapshot = StateSnapshot::fromTree (after, before);
    // The undo manager takes ownership of the action and calls its perform straight away.
    undoManager.perform (new FullStateUndoAction (*this, before, lastUndoSnapshot));
}

void VornaEqualizerAudioProcessor::discardUndoTransaction()
{
    // juce::CriticalSection is re-entrant, so callers already holding undoLock can call this.
    const juce::ScopedLock lock (undoLock);
    undoTransactionStartState = {};
    undoTransactionOpen = false;
}

bool VornaEqualizerAudioProcessor::canUndo() const
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.canUndo();
}

bool VornaEqualizerAudioProcessor::canRedo() const
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.canRedo();
}

juce::String VornaEqualizerAudioProcessor::getUndoDescription() const
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.getUndoDescription();
}

juce::String VornaEqualizerAudioProcessor::getRedoDescription() const
{
    const juce::ScopedLock lock (undoLock);
    return undoManager.getRedoDescription();
}

void VornaEqualizerAudioProcessor::performUndo()
{
    stepThroughHistory (&juce::UndoManager::canUndo, &juce::UndoManager::undo);
}

void VornaEqualizerAudioProcessor::performRedo()
{
    stepThroughHistory (&juce::UndoManager::canRedo, &juce::UndoManager::redo);
}

void VornaEqualizerAudioProcessor::stepThroughHistory (bool (juce::UndoManager::*canStep)() const,
                                                       bool (juce::UndoManager::*step)())
{
    const juce::ScopedLock lock (undoLock);

    // exchange makes a second call that arrives during a step return without stepping.
    if (! (undoManager.*canStep)() || isUndoRedoInProgress.exchange (true))
        return;

    // A half-done transaction would otherwise be committed later against the restored state.
    discardUndoTransaction();
    isRestoringState.store (true);
    (undoManager.*step)();
    isRestoringState.store (false);
    isUndoRedoInProgress.store (false);
}

//==============================================================================
void VornaEqualizerAudioProcessor::setBandParameters (int index, const BandParameters& parameters)
{
    const juce::ScopedLock lock (undoLock);
    // If a caller has already opened a transaction, the edit joins it and the caller commits.
    // Otherwise the edit is its own "Edit Band" step, committed only when the band was stored.
    const auto wasOpen = undoTransactionOpen;

    if (! wasOpen)
        beginUndoTransaction ("Edit Band");

    const auto stored = setBandParametersDirect (index, parameters);

    if (wasOpen)
        return;

    if (stored)
        commitUndoTransactionIfNeeded();
    else
        discardUndoTransaction();
}

int VornaEqualizerAudioProcessor::addBand (const BandParameters& parameters)
{
    const juce::ScopedLock lock (undoLock);
    const auto wasOpen = undoTransactionOpen;

    if (! wasOpen)
        beginUndoTransaction ("Add Band");

    const auto slot = addBandDirect (parameters, true);

    if (! wasOpen)
    {
        // A negative slot means no band was added, so the transaction is discarded.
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
    const auto wasOpen = undoTransactionOpen;

    if (! wasOpen)
        beginUndoTransaction ("Delete Band");

    // The transaction is opened before the index check, so an out-of-range index must discard it.
    if (index < 0 || index >= numBandSlots)
    {
        if (! wasOpen)
            discardUndoTransaction();

        return false;
    }

    {
        const juce::ScopedLock bands (bandLock);
        // Storing default parameters clears the slot.
        storeBand (index, BandParameters {});
        markModifiedUnlessRestoring();
    }

    if (! wasOpen)
        commitUndoTransactionIfNeeded();

    return true;
}

//==============================================================================
juce::StringArray VornaEqualizerAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;

    // The names keep the order of getFactoryPresets.
    for (const auto& preset : getFactoryPresets())
        names.add (preset.name);

    return names;
}

void VornaEqualizerAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    // undoLock is taken before the callback lock, the same order loadUserPreset and the undo steps
    // reach them.
    const juce::ScopedLock undo (undoLock);
    const juce::ScopedLock lock (getCallbackLock());

    beginUndoTransaction ("Factory Preset");
    // The flag keeps the individual parameter and band changes from marking the preset modified;
    // the whole preset is one "Factory Preset" step.
    isRestoringState.store (true);
    resetAllBands();

    const std::pair<const char*, float> parameterValues[] = { { "power", 1.0f }, { "mix", 100.0f },
                                                              { "output", 0.0f }, { "defaultMode", 0.0f } };

    for (const auto& [id, value] : parameterValues)
    {
        if (auto* parameter = apvts.getParameter (id))
        {
            const auto normalised = parameter->convertTo0to1 (value);
            parameter->setValue (normalised);
            // setValue alone changes the value, and the message also updates listeners such as
            // attached controls.
            parameter->sendValueChangedMessageToListeners (normalised);
        }
    }

    // An unknown name leaves only the reset parameters and bands.
    if (const auto* preset = findFactoryPreset (name))
        for (int i = 0; i < preset->numBands; ++i)
            addBandDirect (preset->bands[(size_t) i], false);

    // If no band ended up active, one active flat band is added so the preset never has zero
    // bands.
    if (std::none_of (live.liveActive.begin(), live.liveActive.end(), [] (const auto& a) { return a.load(); }))
    {
        auto flat = BandParameters {};
        flat.active = true;
        addBandDirect (flat, false);
    }

    isRestoringState.store (false);
    setCurrentPresetInfo (name, false, false);
    resetDSP();
    commitUndoTransactionIfNeeded();
}

//==============================================================================
juce::StringArray VornaEqualizerAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool VornaEqualizerAudioProcessor::saveUserPreset (const juce::String& name)
{
    // The saved tree still carries the previous preset name and flags, because
    // setCurrentPresetInfo runs after the save. Loading ignores them, since loadUserPreset
    // restores with restorePresetInfo false.
    const auto saved = presetManager.savePreset (name, createFullState());

    if (saved)
        setCurrentPresetInfo (name, true, false);

    return saved;
}

bool VornaEqualizerAudioProcessor::loadUserPreset (const juce::String& name)
{
    // findPresetFile resolves a listed name to its own file before falling back to the filtered
    // name.
    const auto file = presetManager.findPresetFile (name);

    if (! file.existsAsFile())
        return false;

    // Any XML whose root is not a parameter tree would re-type the parameter state for good.
    const auto tree = StateXml::parseFile (file);

    if (! tree.isValid() || ! tree.hasType (Keys::parameters))
        return false;

    const juce::ScopedLock lock (undoLock);
    // The load is one undo step, and its preset name is set before the commit so that the step
    // holds it.
    beginUndoTransaction ("Load User Preset");
    restoreFullState (tree, false);
    setCurrentPresetInfo (name, true, false);
    commitUndoTransactionIfNeeded();
    return true;
}

bool VornaEqualizerAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto file = presetManager.findPresetFile (name);
    const auto deleted = file.existsAsFile() && file.deleteFile();

    // The current preset only loses its name when it matches the deleted name exactly.
    if (deleted && getCurrentPresetName() == name)
        setCurrentPresetInfo ("Presets", false, false);

    return deleted;
}

bool VornaEqualizerAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    if (! presetManager.renamePreset (oldName, newName))
        return false;

    // The current preset keeps its identity when it is the one renamed, with its modified flag
    // cleared.
    if (getCurrentPresetName() == oldName)
        setCurrentPresetInfo (newName, true, false);

    return true;
}

