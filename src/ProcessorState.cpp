// The processor's whole state: the full-state tree, applying one, and the host blob.

#include "PluginProcessor.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

namespace Keys = FullStateTree::Keys;

namespace
{
    /** Sets a flag for its lifetime and then puts back what the flag was. */
    class ScopedFlag
    {
    public:
        explicit ScopedFlag (std::atomic<bool>& f) noexcept : flag (f), previous (f.exchange (true)) {}
        ~ScopedFlag() { flag.store (previous); }

    private:
        std::atomic<bool>& flag;
        const bool previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedFlag)
    };
}

//==============================================================================
juce::ValueTree VornaEqualizerAudioProcessor::createFullState()
{
    // A save, a snapshot or a preset file never holds half of a state being applied.
    const juce::ScopedLock lock (undoLock);
    auto state = apvts.copyState();

    if (! state.isValid())
        return {};

    FullStateTree::PresetInfo presetInfo;
    {
        const juce::ScopedLock info (presetInfoLock);
        presetInfo.name = currentPresetName;
        presetInfo.isUser = currentPresetIsUser;
    }

    presetInfo.modified = currentPresetModified.load();
    const FullStateTree::SavedWindowSize windowSize { savedWindowWidth.load(), savedWindowHeight.load(), savedWindowSizeSet.load() };

    FullStateTree::BandTable table;
    {
        const juce::ScopedLock bands (bandLock);
        table = bandTable;
    }

    FullStateTree::completeFullState (state, presetInfo, windowSize, table);
    return state;
}

void VornaEqualizerAudioProcessor::restoreFullState (const juce::ValueTree& state, bool restorePresetInfo)
{
    if (! state.isValid())
        return;

    PreparedState prepared;
    prepared.readFullState (state, restorePresetInfo, savedWindowWidth.load(), savedWindowHeight.load());

    const juce::ScopedLock lock (undoLock);
    prepared.readParameterState (state, describeParameters());
    applyPreparedState (prepared);
}

PreparedState::Parameters VornaEqualizerAudioProcessor::describeParameters() const
{
    PreparedState::Parameters parameters;

    for (size_t i = 0; i < parameterIds.size(); ++i)
    {
        const auto* parameter = hostParameters[i];
        parameters[i] = { parameterIds[i], parameter->convertFrom0to1 (parameter->getValue()),
                          parameter->convertFrom0to1 (parameter->getDefaultValue()) };
    }

    return parameters;
}

void VornaEqualizerAudioProcessor::applyPreparedState (PreparedState& prepared)
{
    // Called with undoLock held, which keeps other appliers and every capture of the state out.
    ParameterFlags changed {};

    {
        const juce::ScopedLock audio (getCallbackLock());
        changed = swapInParameters (prepared);
        swapInBands (prepared);
        resetDSP();
    }

    replaceParameterState (prepared, changed);

    auto reported = changed;

    if (prepared.setEveryParameter || reportsEveryParameterAfterAState())
        reported.fill (true);

    reportParameters (reported);

    if (const auto& info = prepared.presetInfo)
        setCurrentPresetInfo (info->name, info->isUser, info->modified);

    if (prepared.windowSize == PreparedState::WindowSize::set)
        setSavedWindowSize (prepared.windowWidth, prepared.windowHeight);
    else if (prepared.windowSize == PreparedState::WindowSize::clear)
        clearSavedWindowSize();

    stateGeneration.fetch_add (1);
}

VornaEqualizerAudioProcessor::ParameterFlags VornaEqualizerAudioProcessor::swapInParameters (const PreparedState& prepared) noexcept
{
    // Plain stores: the parameter's own value and the one the audio thread reads. Listeners and the
    // host hear of it once the callback lock is released.
    ParameterFlags changed {};

    for (size_t i = 0; i < hostParameters.size(); ++i)
    {
        auto* parameter = hostParameters[i];
        const auto value = prepared.parameterValues[i];

        if (! prepared.setEveryParameter && value == hostParameterValues[i]->load())
            continue;

        parameter->setValue (parameter->convertTo0to1 (value));
        hostParameterValues[i]->store (parameter->convertFrom0to1 (parameter->getValue()));
        changed[i] = true;
    }

    return changed;
}

void VornaEqualizerAudioProcessor::swapInBands (const PreparedState& prepared) noexcept
{
    if (! prepared.bands.has_value())
        return;

    const juce::ScopedLock lock (bandLock);

    for (int slot = 0; slot < numBandSlots; ++slot)
    {
        const auto& band = (*prepared.bands)[(size_t) slot];
        bandTable[(size_t) slot] = band;
        live.publish (slot, band);
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

void VornaEqualizerAudioProcessor::replaceParameterState (PreparedState& prepared, const ParameterFlags& changed)
{
    // The tree holds the values the parameters took, so binding to it changes none of them again.
    for (size_t i = 0; i < hostParameters.size(); ++i)
        if (changed[i] && prepared.boundChildren[i].isValid())
            prepared.boundChildren[i].setProperty (Keys::value, (double) hostParameterValues[i]->load(), nullptr);

    const ScopedFlag restoring (isRestoringState);
    apvts.replaceState (prepared.parameterState);
}

bool VornaEqualizerAudioProcessor::reportsEveryParameterAfterAState() const noexcept
{
    // JUCE's LV2 wrapper tells the host a parameter's value only when that parameter reports a
    // change, and answers no request for it: an LV2 host would otherwise show the values a state
    // left unchanged as whatever it assumed. Other wrappers ask the parameters themselves, and a
    // report there is an edit the host records.
    return wrapperType == wrapperType_LV2;
}

void VornaEqualizerAudioProcessor::reportParameters (const ParameterFlags& which)
{
    // The values are no edit: the parameter state's first report of a parameter also calls its
    // listeners, and those must not mark the preset modified.
    const ScopedFlag restoring (isRestoringState);

    for (size_t i = 0; i < hostParameters.size(); ++i)
        if (which[i])
            hostParameters[i]->sendValueChangedMessageToListeners (hostParameters[i]->getValue());
}

void VornaEqualizerAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = createFullState();

    if (! state.isValid())
        return;

    if (const auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void VornaEqualizerAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = StateXml::parseBinaryBlob (data, sizeInBytes);

    if (! state.isValid())
        return;

    const juce::ScopedLock lock (undoLock);
    restoreFullState (state, true);
    history.clear();
}
