#include "PluginProcessor.h"

#include "PluginEditor.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

namespace Keys = FullStateTree::Keys;

//==============================================================================
/** One undo step: the full state when its transaction opened and when it closed. */
class VornaEqualizerAudioProcessor::FullStateUndoAction : public juce::UndoableAction
{
public:
    FullStateUndoAction (VornaEqualizerAudioProcessor& p, const juce::ValueTree& before, const juce::ValueTree& after)
        : processor (p), beforeState (before.createCopy()), afterState (after.createCopy())
    {
    }

    bool perform() override
    {
        if (isFirstPerform)
        {
            isFirstPerform = false;

            // Recording the step: the state is already the after-state.
            if (afterState.isValid())
            {
                const auto current = processor.createFullState();

                if (current.isValid() && current.isEquivalentTo (afterState))
                    return true;
            }
        }

        return apply (afterState);
    }

    bool undo() override { return apply (beforeState); }

    int getSizeInUnits() override { return 1; }

private:
    bool apply (const juce::ValueTree& state)
    {
        if (! state.isValid())
            return false;

        const auto wasRestoring = processor.isRestoringState.exchange (true);
        processor.restoreFullState (state, true);
        processor.isRestoringState.store (wasRestoring);
        return true;
    }

    VornaEqualizerAudioProcessor& processor;
    juce::ValueTree beforeState, afterState;
    bool isFirstPerform = true;
};

const std::array<const char*, 4> VornaEqualizerAudioProcessor::parameterIds { "power", "defaultMode", "mix", "output" };

juce::AudioProcessorValueTreeState::ParameterLayout VornaEqualizerAudioProcessor::createParameterLayout()
{
    using juce::ParameterID;

    return {
        std::make_unique<juce::AudioParameterBool> (ParameterID { "power", 1 }, "Power", true),
        std::make_unique<juce::AudioParameterChoice> (ParameterID { "defaultMode", 1 }, "Default Mode",
                                                      juce::StringArray { "Static", "Dynamic" }, 0),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "mix", 1 }, "Mix",
                                                     juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 100.0f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { "output", 1 }, "Output",
                                                     juce::NormalisableRange<float> (-18.0f, 18.0f, 0.01f), 0.0f),
    };
}

VornaEqualizerAudioProcessor::VornaEqualizerAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      chain (live,
             { apvts.getRawParameterValue ("mix"), apvts.getRawParameterValue ("output"),
               apvts.getRawParameterValue ("power") },
             analyser)
{
    for (const auto* id : parameterIds)
        apvts.addParameterListener (id, this);

    resetAllBands();

    {
        const juce::ScopedLock lock (bandLock);
        auto first = BandParameters {};
        first.active = true;
        storeBand (0, first);
    }

    resetDSP();
    analyser.clear();
}

VornaEqualizerAudioProcessor::~VornaEqualizerAudioProcessor()
{
    for (const auto* id : parameterIds)
        apvts.removeParameterListener (id, this);
}

//==============================================================================
const juce::String VornaEqualizerAudioProcessor::getName() const { return "Vorna Equalizer"; }
double VornaEqualizerAudioProcessor::getTailLengthSeconds() const { return 0.05; }
bool VornaEqualizerAudioProcessor::acceptsMidi() const { return false; }
bool VornaEqualizerAudioProcessor::producesMidi() const { return false; }
bool VornaEqualizerAudioProcessor::isMidiEffect() const { return false; }
bool VornaEqualizerAudioProcessor::hasEditor() const { return true; }
int VornaEqualizerAudioProcessor::getNumPrograms() { return 1; }
int VornaEqualizerAudioProcessor::getCurrentProgram() { return 0; }
void VornaEqualizerAudioProcessor::setCurrentProgram (int) {}
const juce::String VornaEqualizerAudioProcessor::getProgramName (int) { return {}; }
void VornaEqualizerAudioProcessor::changeProgramName (int, const juce::String&) {}
void VornaEqualizerAudioProcessor::releaseResources() {}

juce::AudioProcessorEditor* VornaEqualizerAudioProcessor::createEditor()
{
    return new VornaEqualizerAudioProcessorEditor (*this);
}

bool VornaEqualizerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void VornaEqualizerAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    analyser.prepare (sampleRate);
    resetDSP();
}

void VornaEqualizerAudioProcessor::resetDSP() noexcept
{
    chain.reset();
}

void VornaEqualizerAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    chain.process (buffer, getTotalNumInputChannels(), getTotalNumOutputChannels());
}

//==============================================================================
void VornaEqualizerAudioProcessor::parameterChanged (const juce::String&, float)
{
    markModifiedUnlessRestoring();
}

void VornaEqualizerAudioProcessor::markModifiedUnlessRestoring() noexcept
{
    if (! isRestoringState.load())
        currentPresetModified.store (true);
}

//==============================================================================
void VornaEqualizerAudioProcessor::storeBand (int index, const BandParameters& parameters)
{
    const auto stored = limitedForStore (parameters);
    bandTable[(size_t) index] = stored;
    live.publish (index, stored);
}

void VornaEqualizerAudioProcessor::resetAllBands()
{
    const juce::ScopedLock lock (bandLock);

    for (int slot = 0; slot < numBandSlots; ++slot)
    {
        storeBand (slot, BandParameters {});
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

int VornaEqualizerAudioProcessor::addBandDirect (const BandParameters& parameters, bool markModified)
{
    const juce::ScopedLock lock (bandLock);

    for (int slot = 0; slot < numBandSlots; ++slot)
    {
        if (! bandTable[(size_t) slot].active)
        {
            auto record = parameters;
            record.active = true;
            storeBand (slot, record);

            if (markModified)
                markModifiedUnlessRestoring();

            return slot;
        }
    }

    return -1;
}

bool VornaEqualizerAudioProcessor::setBandParametersDirect (int index, const BandParameters& parameters)
{
    if (index < 0 || index >= numBandSlots)
        return false;

    const juce::ScopedLock lock (bandLock);
    storeBand (index, parameters);
    markModifiedUnlessRestoring();
    return true;
}

VornaEqualizerAudioProcessor::BandSnapshot VornaEqualizerAudioProcessor::getBandSnapshot (int index) const
{
    if (index < 0 || index >= numBandSlots)
        return {};

    const juce::ScopedLock lock (bandLock);
    return { bandTable[(size_t) index], live.dynamicGainDb[(size_t) index].load() };
}

bool VornaEqualizerAudioProcessor::isBandActive (int index) const noexcept
{
    return index >= 0 && index < numBandSlots && live.liveActive[(size_t) index].load();
}

//==============================================================================
void VornaEqualizerAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (presetInfoLock);
        currentPresetName = name.isEmpty() ? juce::String ("Presets") : name;
        currentPresetIsUser = isUser;
    }

    currentPresetModified.store (modified);
}

juce::String VornaEqualizerAudioProcessor::getCurrentPresetName() const
{
    const juce::ScopedLock lock (presetInfoLock);
    return currentPresetName;
}

bool VornaEqualizerAudioProcessor::isCurrentPresetUser() const
{
    const juce::ScopedLock lock (presetInfoLock);
    return currentPresetIsUser;
}

juce::String VornaEqualizerAudioProcessor::getCurrentPresetDisplayName() const
{
    const auto modified = currentPresetModified.load();
    auto name = getCurrentPresetName();

    if (name.isEmpty())
        name = "Presets";

    return modified ? name + " *" : name;
}

void VornaEqualizerAudioProcessor::setSavedWindowSize (float width, float height) noexcept
{
    savedWindowWidth.store (width);
    savedWindowHeight.store (height);
    savedWindowSizeSet.store (true);
}

//==============================================================================
juce::ValueTree VornaEqualizerAudioProcessor::createFullState() const
{
    auto state = const_cast<juce::AudioProcessorValueTreeState&> (apvts).copyState();

    if (! state.isValid())
        return {};

    {
        const juce::ScopedLock lock (presetInfoLock);
        state.setProperty (Keys::presetName, currentPresetName, nullptr);
        state.setProperty (Keys::presetIsUser, currentPresetIsUser, nullptr);
    }

    state.setProperty (Keys::presetModified, currentPresetModified.load(), nullptr);
    state.setProperty (Keys::windowWidth, (double) savedWindowWidth.load(), nullptr);
    state.setProperty (Keys::windowHeight, (double) savedWindowHeight.load(), nullptr);
    state.setProperty (Keys::windowSizeSet, savedWindowSizeSet.load(), nullptr);

    FullStateTree::BandTable table;
    {
        const juce::ScopedLock lock (bandLock);
        table = bandTable;
    }

    state.appendChild (FullStateTree::createBandsTree (table), nullptr);
    return state;
}

void VornaEqualizerAudioProcessor::restoreFullState (const juce::ValueTree& state, bool restorePresetInfo)
{
    if (! state.isValid())
        return;

    const juce::ScopedLock lock (getCallbackLock());

    using FullStateTree::readBool, FullStateTree::readFloat;
    constexpr auto notANumber = std::numeric_limits<float>::quiet_NaN();
    const auto presetName = state.getProperty (Keys::presetName, "Presets").toString();
    const auto presetIsUser = readBool (state[Keys::presetIsUser], false);
    const auto presetModified = readBool (state[Keys::presetModified], false);
    const auto width = readFloat (state.getProperty (Keys::windowWidth, (double) savedWindowWidth.load()), notANumber);
    const auto height = readFloat (state.getProperty (Keys::windowHeight, (double) savedWindowHeight.load()), notANumber);
    const auto sizeSet = readBool (state[Keys::windowSizeSet], false);
    const auto bands = state.getChildWithName (Keys::bands);

    replaceParameterState (state.createCopy());

    if (bands.isValid())
        restoreBands (bands);

    if (restorePresetInfo)
        setCurrentPresetInfo (presetName, presetIsUser, presetModified);

    if (sizeSet && std::isfinite (width) && std::isfinite (height))
        setSavedWindowSize (width, height);
    else
        clearSavedWindowSize();

    resetDSP();
}

void VornaEqualizerAudioProcessor::replaceParameterState (juce::ValueTree parameterState)
{
    // The bands live in the band table, never in the parameter state.
    for (auto child = parameterState.getChildWithName (Keys::bands); child.isValid();
         child = parameterState.getChildWithName (Keys::bands))
        parameterState.removeChild (child, nullptr);

    // Each of our "PARAM" values is read here as a number, so that the framework never parses the
    // text itself. A parameter that the tree lacks, or holds as a number that is not finite, keeps
    // its current value: the framework would reset it to its default (or take the bad number).
    for (const auto* id : parameterIds)
    {
        auto* parameter = apvts.getParameter (id);
        const auto current = parameter->convertFrom0to1 (parameter->getValue());
        auto found = false;

        for (auto child : parameterState)
        {
            if (! child.hasType (Keys::param) || child[Keys::id].toString() != id)
                continue;

            found = true;

            if (child.hasProperty (Keys::value))
            {
                const auto value = FullStateTree::toDouble (child[Keys::value]);
                child.setProperty (Keys::value, std::isfinite (value) ? value : (double) current, nullptr);
            }
        }

        if (! found)
            parameterState.appendChild (juce::ValueTree (Keys::param, { { Keys::id, juce::String (id) },
                                                                        { Keys::value, (double) current } }),
                                        nullptr);
    }

    isRestoringState.store (true);
    apvts.replaceState (parameterState);
    isRestoringState.store (false);
}

void VornaEqualizerAudioProcessor::restoreBands (const juce::ValueTree& bands)
{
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
    discardUndoTransaction();
    undoManager.clearUndoHistory();
}

//==============================================================================
void VornaEqualizerAudioProcessor::beginUndoTransaction (const juce::String& name)
{
    const juce::ScopedLock lock (undoLock);

    if (isUndoRedoInProgress.load() || undoTransactionOpen)
        return;

    undoManager.beginNewTransaction (name);
    undoTransactionStartState = createFullState();
    undoTransactionOpen = true;
}

void VornaEqualizerAudioProcessor::commitUndoTransactionIfNeeded()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoTransactionOpen)
        return;

    const auto before = undoTransactionStartState;
    discardUndoTransaction();

    if (! before.isValid())
        return;

    const auto after = createFullState();

    if (after.isValid() && before.isEquivalentTo (after))
        return;

    undoManager.perform (new FullStateUndoAction (*this, before, after));
}

void VornaEqualizerAudioProcessor::discardUndoTransaction()
{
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
    const juce::ScopedLock lock (undoLock);

    if (! undoManager.canUndo() || isUndoRedoInProgress.exchange (true))
        return;

    discardUndoTransaction();
    isRestoringState.store (true);
    undoManager.undo();
    isRestoringState.store (false);
    isUndoRedoInProgress.store (false);
}

void VornaEqualizerAudioProcessor::performRedo()
{
    const juce::ScopedLock lock (undoLock);

    if (! undoManager.canRedo() || isUndoRedoInProgress.exchange (true))
        return;

    discardUndoTransaction();
    isRestoringState.store (true);
    undoManager.redo();
    isRestoringState.store (false);
    isUndoRedoInProgress.store (false);
}

//==============================================================================
void VornaEqualizerAudioProcessor::setBandParameters (int index, const BandParameters& parameters)
{
    const juce::ScopedLock lock (undoLock);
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

    if (index < 0 || index >= numBandSlots)
    {
        if (! wasOpen)
            discardUndoTransaction();

        return false;
    }

    {
        const juce::ScopedLock bands (bandLock);
        storeBand (index, BandParameters {});
        markModifiedUnlessRestoring();
    }

    if (! wasOpen)
        commitUndoTransactionIfNeeded();

    return true;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VornaEqualizerAudioProcessor();
}
