/*
 * Implements the shell of the audio processor: four host parameters, ten band slots, the preset
 * information and the saved window size. Band records go through storeBand. It limits a record,
 * writes it to bandTable and publishes it to the LiveBandState that the chain reads. Callers hold
 * bandLock around each store and each bandTable read here. isBandActive is the exception: it reads
 * the published flag instead. Parameter changes and direct band edits mark the current preset
 * modified, except while a state is being restored.
 */
#include "PluginProcessor.h"

#include "PluginEditor.h"

juce::AudioProcessorValueTreeState::ParameterLayout VornaEqualizerAudioProcessor::createParameterLayout()
{
    using juce::ParameterID;

    // Each parameter ID has version 1. Mix runs 0..100 in steps of 0.01 (default 100), Output runs
    // -18..18 (default 0), and Default Mode starts at index 0, "Static".
    return {
        std::make_unique<juce::AudioParameterBool> (ParameterID { ParameterIds::power, 1 }, "Power", true),
        std::make_unique<juce::AudioParameterChoice> (ParameterID { ParameterIds::defaultMode, 1 }, "Default Mode",
                                                      juce::StringArray { "Static", "Dynamic" }, 0),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { ParameterIds::mix, 1 }, "Mix",
                                                     juce::NormalisableRange<float> (0.0f, 100.0f, 0.01f), 100.0f),
        std::make_unique<juce::AudioParameterFloat> (ParameterID { ParameterIds::output, 1 }, "Output",
                                                     juce::NormalisableRange<float> (-18.0f, 18.0f, 0.01f), 0.0f),
    };
}

VornaEqualizerAudioProcessor::VornaEqualizerAudioProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", createParameterLayout()),
      chain (live,
             { apvts.getRawParameterValue (ParameterIds::mix), apvts.getRawParameterValue (ParameterIds::output),
               apvts.getRawParameterValue (ParameterIds::power) },
             analyser)
{
    // Caches each parameter and its raw value in host order, and listens to each one so that
    // parameterChanged can mark the preset modified. The destructor removes the same listeners.
    for (size_t i = 0; i < parameterIds.size(); ++i)
    {
        hostParameters[i] = apvts.getParameter (parameterIds[i]);
        hostParameterValues[i] = apvts.getRawParameterValue (parameterIds[i]);
        apvts.addParameterListener (parameterIds[i], this);
    }

    appData = appInfo;
    // The preset manager gets the app data before it clears stale temporary files.
    presetManager.appData = appData;
    presetManager.removeStaleTemporaryFiles();

    // All ten slots are reset, and then slot 0 becomes an active default band, so a new instance
    // starts with one band.
    resetAllBands();

    {
        const juce::ScopedLock lock (bandLock);
        auto first = BandParameters {};
        first.active = true;
        storeBand (0, first);
    }

    // The DSP and the analyser start from the bands just stored, with no history.
    resetDSP();
    analyser.clear();
}

VornaEqualizerAudioProcessor::~VornaEqualizerAudioProcessor()
{
    for (const auto* id : parameterIds)
        apvts.removeParameterListener (id, this);
}

//==============================================================================
const juce::String VornaEqualizerAudioProcessor::getName() const { return JucePlugin_Name; }
// A fixed tail of 0.05 seconds is reported to the host.
double VornaEqualizerAudioProcessor::getTailLengthSeconds() const { return 0.05; }
bool VornaEqualizerAudioProcessor::acceptsMidi() const { return false; }
bool VornaEqualizerAudioProcessor::producesMidi() const { return false; }
bool VornaEqualizerAudioProcessor::isMidiEffect() const { return false; }
bool VornaEqualizerAudioProcessor::hasEditor() const { return true; }
// Exactly one program, with index 0 and an empty name; presets are handled through
// PresettableProcessor instead.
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

    // Accepts mono or stereo output only when the input uses the same set; for example, mono in
    // with stereo out is rejected.
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
void VornaEqualizerAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    currentSampleRate = sampleRate;
    // The chain and the analyser are prepared for the new rate before resetDSP, so the reset
    // applies to the prepared state.
    chain.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    analyser.prepare (sampleRate);
    resetDSP();

    // JUCE's LV2 wrapper passes a parameter's value to the host only when the parameter reports a
    // change, and it prepares the processor once, right after it has started listening: so the
    // host learns the starting values here.
    if (reportsEveryParameterAfterAState())
        reportParameters ({ true, true, true, true });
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
    // Parameter callbacks fired by a state restore leave the modified flag as it is.
    if (! isRestoringState.load())
        currentPresetModified.store (true);
}

//==============================================================================
void VornaEqualizerAudioProcessor::storeBand (int index, const BandParameters& parameters)
{
    // Every store goes through limitedForStore, so bandTable and the audio thread hold the same
    // limited record. Callers hold bandLock.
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
        // Each slot's dynamic gain offset also returns to 0 dB.
        live.dynamicGainDb[(size_t) slot].store (0.0f);
    }
}

int VornaEqualizerAudioProcessor::addBandDirect (const BandParameters& parameters, bool markModified)
{
    const juce::ScopedLock lock (bandLock);

    // The lowest inactive slot wins: with slots 0 and 2 active, a new band goes to slot 1. The
    // stored record is always active, whatever it says.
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

    // All ten slots are active, so nothing is stored.
    return -1;
}

bool VornaEqualizerAudioProcessor::setBandParametersDirect (int index, const BandParameters& parameters)
{
    // Out-of-range indices are rejected before the lock is taken.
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
    // The record and its dynamic gain are read under the same lock as one snapshot.
    return { bandTable[(size_t) index], live.dynamicGainDb[(size_t) index].load() };
}

bool VornaEqualizerAudioProcessor::isBandActive (int index) const noexcept
{
    // Reads the published atomic flag rather than bandTable, which is why it takes no lock.
    return index >= 0 && index < numBandSlots && live.liveActive[(size_t) index].load();
}

//==============================================================================
void VornaEqualizerAudioProcessor::setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified)
{
    {
        const juce::ScopedLock lock (presetInfoLock);
        // An empty name is stored as noPresetName.
        currentPresetName = name.isEmpty() ? juce::String (noPresetName) : name;
        currentPresetIsUser = isUser;
    }

    // The modified flag is atomic, so it is stored outside presetInfoLock.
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
    const auto name = getCurrentPresetName();
    // A modified preset shows a trailing " *": "Warm" becomes "Warm *".
    return modified ? name + " *" : name;
}

void VornaEqualizerAudioProcessor::setSavedWindowSize (float width, float height) noexcept
{
    savedWindowWidth.store (width);
    savedWindowHeight.store (height);
    // The flag is stored after the width and height, so a reader that sees it set also reads the
    // new size.
    savedWindowSizeSet.store (true);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The framework calls this to create each plug-in instance.
    return new VornaEqualizerAudioProcessor();
}
