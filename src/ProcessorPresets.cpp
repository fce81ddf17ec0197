// The processor's presets: the factory presets, and the user presets that its store keeps.

#include "PluginProcessor.h"
#include "engine/FactoryPresets.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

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
    const auto saved = presetManager.savePreset (name, createFullState());

    if (saved)
        setCurrentPresetInfo (name, true, false);

    return saved;
}

bool VornaEqualizerAudioProcessor::loadUserPreset (const juce::String& name)
{
    const auto file = presetManager.findPresetFile (name);

    if (! file.existsAsFile())
        return false;

    // Any XML whose root is not a parameter tree would re-type the parameter state for good.
    const auto tree = StateXml::parseFile (file);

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
    const auto file = presetManager.findPresetFile (name);
    const auto deleted = file.existsAsFile() && file.deleteFile();

    if (deleted && getCurrentPresetName() == name)
        setCurrentPresetInfo ("Presets", false, false);

    return deleted;
}

bool VornaEqualizerAudioProcessor::renameUserPreset (const juce::String& oldName, const juce::String& newName)
{
    if (! presetManager.renamePreset (oldName, newName))
        return false;

    if (getCurrentPresetName() == oldName)
        setCurrentPresetInfo (newName, true, false);

    return true;
}
