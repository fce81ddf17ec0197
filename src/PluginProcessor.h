#pragma once

#include <array>
#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/AppInfo.h"
#include "engine/BandDesign.h"
#include "engine/BandModel.h"
#include "engine/EqualizerChain.h"
#include "engine/OutputAnalyser.h"
#include "engine/ParameterIds.h"
#include "engine/PreparedState.h"
#include "engine/PresetManager.h"
#include "engine/PresettableProcessor.h"
#include "engine/StateHistory.h"

/** The plug-in's audio processor: the four host parameters, the ten band slots and their hand-off
    to the audio thread, the filter chain, the output analyser, the current preset information, the
    full state with undo, and the factory and user presets.

    Its code is split by concern: PluginProcessor.cpp (the shell, the band slots and the preset
    information), ProcessorState.cpp (the full-state tree and the host blob), ProcessorUndo.cpp
    (undo transactions and the undoable band edits) and ProcessorPresets.cpp. */
class VornaEqualizerAudioProcessor : public juce::AudioProcessor,
                                     public PresettableProcessor,
                                     private juce::AudioProcessorValueTreeState::Listener,
                                     private StateHistory::Owner
{
public:
    using BandType = ::BandType;
    using BandMode = ::BandMode;
    using BandParameters = ::BandParameters;
    using BandRuntime = ::BandRuntime;

    struct BandSnapshot
    {
        BandParameters parameters;
        float dynamicGainDb = 0.0f;
    };

    static constexpr int numBandSlots = BandLimits::numSlots;

    VornaEqualizerAudioProcessor();
    ~VornaEqualizerAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    juce::StringArray getFactoryPresetNames() const override;
    juce::StringArray getUserPresetNames() const override;

    /** Replaces all bands and resets the four parameters to the named factory preset (one flat
        Bell for a name that matches none), as one undo step "Factory Preset". */
    void applyFactoryPreset (const juce::String& name) override;

    /** Saves the full state as a user preset file; records no undo step. */
    bool saveUserPreset (const juce::String& name) override;

    /** Loads a user preset file as one undo step "Load User Preset"; false (and nothing changed)
        when the file is missing or is not a preset. */
    bool loadUserPreset (const juce::String& name) override;

    bool deleteUserPreset (const juce::String& name) override;
    bool renameUserPreset (const juce::String& oldName, const juce::String& newName) override;
    juce::String findUserPresetReplacedBy (const juce::String& name, const juce::String& renaming) const override;
    bool saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName) override;
    bool renameUserPresetReplacing (const juce::String& oldName, const juce::String& newName,
                                    const juce::String& replacedName) override;
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetDisplayName() const override;
    bool isCurrentPresetUser() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    void performUndo() override;
    void performRedo() override;

    const PresetManager& getPresetManager() const noexcept { return presetManager; }
    PresetManager& getPresetManager() noexcept { return presetManager; }

    //==============================================================================
    /** Snaps all audio state to the current settings. Takes no lock: call it before playback or
        under the callback lock. */
    void resetDSP() noexcept;

    //==============================================================================
    /** Stores a band into the lowest inactive slot (active whatever the record says) and returns
        the slot, or -1 when all ten are in use. */
    int addBandDirect (const BandParameters& parameters, bool markModified);

    /** Stores a band into a slot, with the record's own active flag; false for an index outside 0..9. */
    bool setBandParametersDirect (int index, const BandParameters& parameters);

    /** A copy of one slot's record with its current dynamic gain offset; defaults outside 0..9. */
    BandSnapshot getBandSnapshot (int index) const;

    /** Lock-free: the index names an active slot. */
    bool isBandActive (int index) const noexcept;

    //==============================================================================
    /** Stores a band as one undo step "Edit Band", or as part of the open transaction. */
    void setBandParameters (int index, const BandParameters& parameters);

    /** Adds a band as one undo step "Add Band", or as part of the open transaction; the slot or -1. */
    int addBand (const BandParameters& parameters);

    /** Resets a slot to the band defaults as one undo step "Delete Band", or as part of the open
        transaction; false for an index outside 0..9. */
    bool removeBand (int index);

    //==============================================================================
    /** The whole state as one tree: the parameter state with the preset info and the saved window
        size as root properties, and a last child "bands" with all ten slots. Never a mixture: it is
        taken under the lock that guards applying a state. */
    juce::ValueTree createFullState();

    /** Applies a full-state tree: parameters found in it, all ten bands when it holds "bands", the
        preset info when asked, the saved window size, and resets the DSP. Everything is prepared
        first; the callback lock is held only while the prepared values are swapped in, so the audio
        thread sees the old state or the new one, never a mixture. The host hears of the parameters
        after that lock is released. */
    void restoreFullState (const juce::ValueTree& state, bool restorePresetInfo);

    //==============================================================================
    /** Opens a named undo transaction with a snapshot of the full state, unless one is open or an
        undo or redo runs. */
    void beginUndoTransaction (const juce::String& name);

    /** Closes the open transaction, recording one step when the state differs from its snapshot. */
    void commitUndoTransactionIfNeeded();

    //==============================================================================
    /** Which complete state is in place: it moves on each time a whole state is applied (a host
        restore, a factory or user preset, an undo or redo step). An editing gesture notes it when
        it begins; once it has moved on, the band the gesture was editing has been replaced. */
    using StateGeneration = juce::uint32;
    StateGeneration getStateGeneration() const noexcept { return stateGeneration.load(); }

    /** A gesture's store: setBandParameters while the state is still the one of `generation`;
        false, storing nothing, once another state has replaced it. */
    bool setBandParametersIfStateIs (StateGeneration generation, int index, const BandParameters& parameters);

    /** Ends a gesture's transaction: commits it while the state is still the one of `generation`.
        Otherwise the gesture's edits were replaced, and its transaction closes without a step. */
    void commitUndoTransactionIfStateIs (StateGeneration generation);

    /** The names of the steps that undo and redo would walk ("Add Band", "Edit Band", ...). */
    juce::String getUndoDescription() const;
    juce::String getRedoDescription() const;

    //==============================================================================
    /** The editor's saved size in pixels, kept in the state. */
    void setSavedWindowSize (float width, float height) noexcept;
    void clearSavedWindowSize() noexcept { savedWindowSizeSet.store (false); }
    bool isSavedWindowSizeSet() const noexcept { return savedWindowSizeSet.load(); }
    float getSavedWindowWidth() const noexcept { return savedWindowWidth.load(); }
    float getSavedWindowHeight() const noexcept { return savedWindowHeight.load(); }

    //==============================================================================
    void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified);
    bool isCurrentPresetModified() const noexcept { return currentPresetModified.load(); }

    //==============================================================================
    /** The sample rate of the last prepareToPlay (44100 before the first). */
    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }

    /** The published output spectrum, -84..6 dB at OutputAnalyser::pointFrequency (i). */
    float getSpectrumDb (int point) const noexcept { return analyser.spectrumDb[(size_t) point].load(); }

    juce::AudioProcessorValueTreeState apvts;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    static constexpr auto& parameterIds = ParameterIds::inHostOrder;
    static constexpr size_t numHostParameters = parameterIds.size();
    using ParameterFlags = std::array<bool, numHostParameters>;

    void parameterChanged (const juce::String& parameterID, float newValue) override;
    juce::ValueTree captureState() override;
    void applyState (const juce::ValueTree& state) override;
    void discardUndoTransaction();
    void stepThroughHistory (bool (StateHistory::*canStep)() const, void (StateHistory::*step)());
    PreparedState::Parameters describeParameters() const;
    void applyPreparedState (PreparedState& prepared);
    ParameterFlags swapInParameters (const PreparedState& prepared) noexcept;
    void swapInBands (const PreparedState& prepared) noexcept;
    void replaceParameterState (PreparedState& prepared, const ParameterFlags& changed);
    void reportParameters (const ParameterFlags& which);
    bool reportsEveryParameterAfterAState() const noexcept;
    void storeBand (int index, const BandParameters& parameters);
    void resetAllBands();
    void markModifiedUnlessRestoring() noexcept;

    // The four parameters in host order, and the values the audio thread reads of them.
    std::array<juce::RangedAudioParameter*, numHostParameters> hostParameters {};
    std::array<std::atomic<float>*, numHostParameters> hostParameterValues {};

    // Written by prepareToPlay on the host's thread, read by the editor's graph.
    std::atomic<double> currentSampleRate { 44100.0 };
    OutputAnalyser analyser;

    std::array<BandParameters, numBandSlots> bandTable {};
    LiveBandState live;
    EqualizerChain chain;

    juce::CriticalSection bandLock;
    juce::CriticalSection presetInfoLock;

    PresetManager presetManager;
    AppData appData;
    AppInfo appInfo;

    juce::String currentPresetName { noPresetName };
    bool currentPresetIsUser = false;
    std::atomic<bool> currentPresetModified { false };
    std::atomic<bool> isRestoringState { false };

    std::atomic<bool> savedWindowSizeSet { false };
    std::atomic<float> savedWindowWidth { 960.0f };
    std::atomic<float> savedWindowHeight { 600.0f };

    // The open transaction and the history are shared by the message thread and whatever thread
    // the host restores or saves a state from. undoLock guards them and every application and
    // capture of a whole state; it is always taken before the callback lock, never inside it, and
    // never on the audio thread.
    juce::CriticalSection undoLock;
    StateHistory history { static_cast<StateHistory::Owner&> (*this) };
    std::atomic<StateGeneration> stateGeneration { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerAudioProcessor)
};
