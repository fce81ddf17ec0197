// The processor's presets: the factory presets, and the user presets that its store keeps.

#include "PluginProcessor.h"
#include "engine/FactoryPresets.h"
#include "engine/FullStateTree.h"

namespace Keys = FullStateTree::Keys;

juce::StringArray VornaEqualizerAudioProcessor::getFactoryPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : getFactoryPresets())
        names.add (preset.name);

    return names;
}

void VornaEqualizerAudioProcessor::applyFactoryPreset (const juce::String& name)
{
    PreparedState prepared;
    prepared.bands = FullStateTree::BandTable {};
    auto& bands = *prepared.bands;
    auto used = 0;

    // As adding each record to an emptied table would: the k-th record lands in slot k.
    if (const auto* preset = findFactoryPreset (name))
        for (; used < preset->numBands; ++used)
            bands[(size_t) used] = limitedForStore (preset->bands[(size_t) used]);

    if (used == 0)
    {
        auto flat = BandParameters {};
        flat.active = true;
        bands[0] = limitedForStore (flat);
    }

    prepared.presetInfo = FullStateTree::PresetInfo { name, false, false };
    prepared.setEveryParameter = true;

    const juce::ScopedLock lock (undoLock);
    beginUndoTransaction ("Factory Preset");

    prepared.parameterState = apvts.copyState();
    prepared.readParameterValues (describeParameters());
    prepared.parameterValues = { 1.0f, 0.0f, 100.0f, 0.0f }; // power on, Static, mix 100, output 0 dB

    applyPreparedState (prepared);
    commitUndoTransactionIfNeeded();
}

//==============================================================================
juce::StringArray VornaEqualizerAudioProcessor::getUserPresetNames() const
{
    return presetManager.getUserPresetNames();
}

bool VornaEqualizerAudioProcessor::saveUserPreset (const juce::String& name)
{
    return saveUserPresetReplacing (name, {});
}

bool VornaEqualizerAudioProcessor::saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName)
{
    // The file holds the state as it was before the save, current preset information included.
    const auto saved = presetManager.savePresetReplacing (name, createFullState(), replacedName);

    if (saved)
        setCurrentPresetInfo (name, true, false);

    return saved;
}

bool VornaEqualizerAudioProcessor::loadUserPreset (const juce::String& name)
{
    // Any XML whose root is not a parameter tree would re-type the parameter state for good.
    const auto tree = presetManager.loadPreset (name);

    if (! tree.isValid() || ! tree.hasType (Keys::parameters))
        return false;

    const juce::ScopedLock lock (undoLock);
    beginUndoTransaction ("Load User Preset");
    restoreFullState (tree, false);
    setCurrentPresetInfo (name, true, false);
    commitUndoTransactionIfNeeded();
    return true;
}

bool VornaEqualizerAudioProcessor::deleteUserPreset (const juce::String& name)
{
    const auto deleted = presetManager.deletePreset (name);

    if (deleted && getCurrentPresetName() == name)
        setCurrentPresetInfo (noPresetName, false, false);

    return deleted;
}

bool VornaEqualizerAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    return renameUserPresetReplacing (oldName, newName, {});
}

bool VornaEqualizerAudioProcessor::renameUserPresetReplacing (const juce::String& oldName, const juce::String& newName,
                                                              const juce::String& replacedName)
{
    const auto result = presetManager.renamePresetReplacing (oldName, newName, replacedName);

    if (! result.renamed)
        return false;

    // The renamed preset keeps being the current one under its new name; a replaced current
    // preset is gone (or lives on under its backup name).
    const auto current = getCurrentPresetName();

    if (current == oldName)
        setCurrentPresetInfo (newName, true, false);
    else if (replacedName.isNotEmpty() && current == replacedName)
        setCurrentPresetInfo (result.keptBackup.isEmpty() ? juce::String (noPresetName) : result.keptBackup,
                              result.keptBackup.isNotEmpty(), false);

    return true;
}

juce::String VornaEqualizerAudioProcessor::findUserPresetReplacedBy (const juce::String& name, const juce::String& renaming) const
{
    return presetManager.findPresetReplacedBy (name, renaming);
}
