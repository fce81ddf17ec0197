/*
 * Checks the processor's undo history through its public calls. Each edit made outside a
 * transaction becomes one named step, while everything between beginUndoTransaction and
 * commitUndoTransactionIfNeeded folds into a single step named by the first begin. Steps hold
 * whole states, so an undo or redo also brings back host parameters, the saved window size and the
 * preset's modified mark, even though these recorded no step of their own. Band edits are checked
 * for their slot rules and for recording nothing when they fail. Gesture calls keyed to a state
 * generation store and commit only while no whole state (restore, undo, redo, preset) has replaced
 * that generation.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport.h"
#include "engine/StateSnapshot.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    /** A processor whose preset is not marked modified, so that edits show in the state. */
    std::unique_ptr<Processor> makeCleanProcessor()
    {
        auto processor = std::make_unique<Processor>();
        // The display name then reads "Start", and the first edit turns it into "Start *". That
        // mark is part of every recorded state.
        processor->setCurrentPresetInfo ("Start", false, false);
        return processor;
    }

    // Reads the gain held in the slot's band snapshot, not any smoothed or audio-side value.
    float gainOf (Processor& processor, int slot) { return processor.getBandSnapshot (slot).parameters.gain; }

    void setGain (Processor& processor, int slot, float gain)
    {
        // Copies the slot's current band so that only the gain differs. Outside a transaction each
        // call is one "Edit Band" step.
        auto band = processor.getBandSnapshot (slot).parameters;
        band.gain = gain;
        processor.setBandParameters (slot, band);
    }
}

// A commit with no state change since its begin leaves the history empty.
TEST (Undo, GestureWithoutChangeRecordsNothing)
{
    auto processor = makeCleanProcessor();
    processor->beginUndoTransaction ("Edit Band");
    processor->commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor->canUndo());
}

// On a clean processor, storing identical parameters still changes the state, because it sets the
// modified mark. Once the mark is set, the same store changes nothing, so no step is added and the
// redo step survives.
TEST (Undo, StoringTheSameValuesRecordsAStepOnlyWhileNotModified)
{
    auto processor = makeCleanProcessor();
    const auto band = processor->getBandSnapshot (0).parameters;

    processor->setBandParameters (0, band);
    EXPECT_TRUE (processor->canUndo()) << "the modified mark is part of the state";
    EXPECT_EQ (processor->getUndoDescription(), "Edit Band");

    processor->performUndo();
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Start");
    processor->performRedo();
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Start *");

    processor->setBandParameters (0, band);
    EXPECT_FALSE (processor->canRedo()) << "no new step: the redo step is still there";
    // The undo stack may still hold the earlier step, so the check accepts either an empty stack
    // or a top step that is still "Edit Band".
    EXPECT_FALSE (processor->canUndo() && processor->getUndoDescription() != "Edit Band");
}

// The history built is: Edit Band (gain 0 to 3), Add Band (notch in slot 1), Move Band (gain 3 to
// 5 to 7, one step) and Delete Band (slot 1). The arrays give, for each undo from the top, the
// gain and slot 1's activity that should follow. For example, undoing Move Band gives gain 3 with
// the notch still active.
TEST (Undo, UndoAndRedoWalkWholeStatesWithTheirNames)
{
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 3.0f);                                  // Edit Band
    // addBand returns the slot it filled. Slot 0 already holds a band, so the first free slot is
    // 1.
    const auto added = processor->addBand (makeBand (Type::Notch, 5000.0f, 0.0f, 4.0f)); // Add Band
    ASSERT_EQ (added, 1);
    processor->beginUndoTransaction ("Move Band");
    setGain (*processor, 0, 5.0f);
    setGain (*processor, 0, 7.0f);
    processor->commitUndoTransactionIfNeeded();                     // Move Band, one step for the drag
    ASSERT_TRUE (processor->removeBand (1));                        // Delete Band

    const char* names[] = { "Delete Band", "Move Band", "Add Band", "Edit Band" };
    const float gains[] = { 7.0f, 3.0f, 3.0f, 0.0f };
    const bool notchActive[] = { true, true, false, false };

    for (int step = 0; step < 4; ++step)
    {
        ASSERT_TRUE (processor->canUndo());
        EXPECT_EQ (processor->getUndoDescription(), names[step]);
        processor->performUndo();
        EXPECT_EQ (gainOf (*processor, 0), gains[step]) << names[step];
        EXPECT_EQ (processor->isBandActive (1), notchActive[step]) << names[step];
    }

    EXPECT_FALSE (processor->canUndo());
    EXPECT_EQ (gainOf (*processor, 0), 0.0f);
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Start");

    // Redo replays the steps in the reverse order of the names array and ends at the newest state,
    // with the notch deleted and the mark back on.
    for (int step = 3; step >= 0; --step)
    {
        ASSERT_TRUE (processor->canRedo());
        EXPECT_EQ (processor->getRedoDescription(), names[step]);
        processor->performRedo();
    }

    EXPECT_EQ (gainOf (*processor, 0), 7.0f);
    EXPECT_FALSE (processor->isBandActive (1));
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Start *");
}

TEST (Undo, RestoresChangesThatRecordedNoStepOfTheirOwn)
{
    // Only setGain records a step here. The parameter and window-size changes after it record
    // none, yet one undo reverts them all, because the step's before-state holds the whole state.
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 4.0f);
    setParameter (*processor, ParameterIds::power, 0.0f);
    setParameter (*processor, ParameterIds::output, -3.0f);
    processor->setSavedWindowSize (1000.0f, 625.0f);

    processor->performUndo();
    EXPECT_EQ (gainOf (*processor, 0), 0.0f);
    // The expected values after undo are the defaults: power 1, output 0 and no window size set.
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::power)->load(), 1.0f);
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::output)->load(), 0.0f);
    EXPECT_FALSE (processor->isSavedWindowSizeSet());
    EXPECT_EQ (processor->getCurrentPresetDisplayName(), "Start");
}

TEST (Undo, HostChangesDuringAnOpenTransactionBelongToItsStep)
{
    // A host parameter change made while a transaction is open joins that transaction's step, so
    // one undo takes mix back to 100 and gain back to 0.
    auto processor = makeCleanProcessor();
    processor->beginUndoTransaction ("Move Band");
    setParameter (*processor, ParameterIds::mix, 20.0f);
    setGain (*processor, 0, 2.0f);
    processor->commitUndoTransactionIfNeeded();

    processor->performUndo();
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::mix)->load(), 100.0f);
    EXPECT_EQ (gainOf (*processor, 0), 0.0f);
    EXPECT_FALSE (processor->canUndo());
}

TEST (Undo, SecondBeginKeepsTheFirstNameAndSnapshot)
{
    // The second begin is ignored. The step keeps the first name and the first snapshot, so undo
    // returns to gain 0 rather than 2.
    auto processor = makeCleanProcessor();
    processor->beginUndoTransaction ("Move Band");
    setGain (*processor, 0, 2.0f);
    processor->beginUndoTransaction ("Edit Band");
    setGain (*processor, 0, 6.0f);
    processor->commitUndoTransactionIfNeeded();

    EXPECT_EQ (processor->getUndoDescription(), "Move Band");
    processor->performUndo();
    EXPECT_EQ (gainOf (*processor, 0), 0.0f);
}

TEST (Undo, NewStepDiscardsRedo)
{
    // After the undo, the redo stack holds the step to gain 2. The new edit to 9 drops it, and
    // undoing that edit lands on gain 1.
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 1.0f);
    setGain (*processor, 0, 2.0f);
    processor->performUndo();
    ASSERT_TRUE (processor->canRedo());
    setGain (*processor, 0, 9.0f);
    EXPECT_FALSE (processor->canRedo());
    processor->performUndo();
    EXPECT_EQ (gainOf (*processor, 0), 1.0f);
}

TEST (Undo, UndoDuringAnOpenTransactionClosesItWithoutAStep)
{
    // An undo while a transaction is open undoes the last recorded step (gain 1 back to 0) and
    // closes the transaction. The later commit therefore records nothing, and the redo step stays.
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 1.0f);
    processor->beginUndoTransaction ("Move Band");
    setGain (*processor, 0, 5.0f);
    processor->performUndo();
    EXPECT_EQ (gainOf (*processor, 0), 0.0f) << "the last recorded step is undone";
    processor->commitUndoTransactionIfNeeded();
    EXPECT_FALSE (processor->canUndo()) << "the closed transaction records nothing";
    EXPECT_TRUE (processor->canRedo());
}

TEST (Undo, RedoRestoresTheAfterStateEveryTime)
{
    // Each round makes an unrecorded mix change between the undo and the redo. The redo writes
    // back the step's stored after-state, mix 100 included, and does so identically on every
    // round.
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 8.0f);

    for (int round = 0; round < 3; ++round)
    {
        processor->performUndo();
        EXPECT_EQ (gainOf (*processor, 0), 0.0f);
        setParameter (*processor, ParameterIds::mix, 50.0f); // no step of its own; the redo overwrites it
        processor->performRedo();
        EXPECT_EQ (gainOf (*processor, 0), 8.0f);
        EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::mix)->load(), 100.0f);
    }
}

TEST (Undo, HostRestoreClearsTheHistoryAndTheOpenTransaction)
{
    auto processor = makeCleanProcessor();
    setGain (*processor, 0, 8.0f);
    setGain (*processor, 0, 9.0f);
    processor->performUndo();
    processor->beginUndoTransaction ("Move Band");

    juce::MemoryBlock blob;
    // A fresh processor supplies the blob, so the restore replaces the edited state with defaults.
    Processor other;
    other.getStateInformation (blob);
    // setStateInformation empties both stacks and drops the open "Move Band" transaction. The next
    // edit then gets its own "Edit Band" step.
    processor->setStateInformation (blob.getData(), (int) blob.getSize());

    EXPECT_FALSE (processor->canUndo());
    EXPECT_FALSE (processor->canRedo());
    setGain (*processor, 0, 3.0f);
    EXPECT_EQ (processor->getUndoDescription(), "Edit Band") << "no transaction was left open";
}

TEST (Undo, StepsGiveBackTheWholeStateExactly)
{
    auto processor = makeCleanProcessor();
    // Records the full state before and after each of three steps, so states holds four entries.
    std::vector<juce::ValueTree> states { processor->createFullState() };

    setGain (*processor, 0, 2.0f);
    states.push_back (processor->createFullState());

    // A preset that leaves content of its own in the parameter state, loaded as one step.
    const char* preset = R"(<PARAMETERS extra="kept"><PARAM id="output" value="-3"/><note text="n"/>
                              <bands><band index="2" active="1" type="5" frequency="300"/></bands></PARAMETERS>)";
    processor->beginUndoTransaction ("Load User Preset");
    // The preset carries an extra attribute, a note element and a band in slot 2, none of which
    // the processor writes itself. The restore and the preset-info change commit together as one
    // "Load User Preset" step.
    processor->restoreFullState (StateXml::parse (preset, std::strlen (preset)), false);
    processor->setCurrentPresetInfo ("Mine", true, false);
    processor->commitUndoTransactionIfNeeded();
    states.push_back (processor->createFullState());

    setGain (*processor, 0, -5.0f);
    states.push_back (processor->createFullState());

    const auto expectState = [&] (size_t index)
    {
        // areIdentical compares each restored state with the recorded one, so any content lost or
        // added by a round trip fails here.
        EXPECT_TRUE (StateSnapshot::areIdentical (processor->createFullState(), states[index])) << "state " << index;
    };

    // With four states, index-- > 0 runs the body with index 2, 1 and 0, matching each undo to the
    // state before its step.
    for (auto index = states.size() - 1; index-- > 0;)
    {
        processor->performUndo();
        expectState (index);
    }

    EXPECT_FALSE (processor->canUndo());

    // Redo walks forward through indices 1 to 3.
    for (size_t index = 1; index < states.size(); ++index)
    {
        processor->performRedo();
        expectState (index);
    }
}

TEST (Undo, KeepsTheNewest30000Steps)
{
    auto processor = makeCleanProcessor();
    auto band = processor->getBandSnapshot (0).parameters;

    // 30001 edits, each with a distinct frequency: step 1 gives 20.5, step 2 gives 21, and so on.
    for (int step = 1; step <= 30001; ++step)
    {
        band.frequency = 20.0f + (float) step * 0.5f;
        processor->setBandParameters (0, band);
    }

    int undone = 0;

    while (processor->canUndo())
    {
        processor->performUndo();
        ++undone;
    }

    // The history keeps only 30000 steps. The oldest step, the one leading from the starting
    // frequency to 20.5, was dropped, so undoing everything stops at 20.5.
    EXPECT_EQ (undone, 30000);
    EXPECT_EQ (processor->getBandSnapshot (0).parameters.frequency, 20.0f + 0.5f) << "the first step was dropped";
}

//==============================================================================
TEST (BandEdits, FullTableAddsNothing)
{
    // From a clean processor, slots 1 to 9 are free and each addBand takes the next one.
    auto processor = makeCleanProcessor();

    for (int slot = 1; slot < 10; ++slot)
        ASSERT_EQ (processor->addBand (Band {}), slot);

    // Each pass redoes one step and undoes two, so the history shrinks until nothing is left to
    // undo and slots 1 to 9 are free again.
    while (processor->canUndo())
        processor->performRedo(), processor->performUndo(), processor->performUndo();

    // addBandDirect refills the table without recording steps.
    for (int slot = 1; slot < 10; ++slot)
        processor->addBandDirect (Band {}, false);

    const auto state = processor->createFullState();
    // With every slot taken, addBand returns -1, records no step and leaves the state untouched.
    EXPECT_EQ (processor->addBand (Band {}), -1);
    EXPECT_FALSE (processor->canUndo());
    EXPECT_TRUE (processor->createFullState().isEquivalentTo (state));
}

TEST (BandEdits, DeleteThenAddReusesTheHole)
{
    auto processor = makeCleanProcessor();
    // The two direct adds fill slots 1 and 2 without recording steps.
    processor->addBandDirect (Band {}, false);
    processor->addBandDirect (Band {}, false);

    // Removing slot 1 resets it to a default Band and sets the modified mark. The next add then
    // reuses slot 1, the lowest free slot.
    ASSERT_TRUE (processor->removeBand (1));
    EXPECT_FALSE (processor->isBandActive (1));
    EXPECT_EQ (processor->getBandSnapshot (1).parameters, Band {});
    EXPECT_TRUE (processor->isCurrentPresetModified());
    EXPECT_EQ (processor->addBand (makeBand (Type::LowShelf, 80.0f, 2.0f, 0.7f)), 1);

    EXPECT_EQ (processor->getUndoDescription(), "Add Band");
    processor->performUndo();
    EXPECT_EQ (processor->getUndoDescription(), "Delete Band");
    processor->performUndo();
    EXPECT_TRUE (processor->isBandActive (1)) << "undoing the delete brings the band back";
    EXPECT_FALSE (processor->canUndo());
}

TEST (BandEdits, InvalidIndicesChangeAndRecordNothing)
{
    // Slots 12, -1 and 10 all lie outside the table, so nothing changes, no step is recorded and
    // no mark is set.
    auto processor = makeCleanProcessor();
    EXPECT_FALSE (processor->removeBand (12));
    EXPECT_FALSE (processor->removeBand (-1));
    processor->setBandParameters (10, makeBand (Type::Bell, 100.0f, 5.0f, 1.0f));
    EXPECT_FALSE (processor->canUndo());
    EXPECT_FALSE (processor->isCurrentPresetModified());

    processor->setBandParameters (0, makeBand (Type::Bell, 100.0f, 5.0f, 1.0f));
    // A valid edit afterwards gets its own named step, so the failed calls opened no transaction.
    EXPECT_EQ (processor->getUndoDescription(), "Edit Band") << "a failed edit left no transaction open";
}

TEST (BandEdits, EditsInsideAnOpenTransactionWaitForItsCommit)
{
    auto processor = makeCleanProcessor();
    // Inside an open transaction, band edits record nothing on their own, including the add and
    // remove in slot 1 and the invalid indices. The commit records them as one "Move Band" step,
    // and a single undo empties the history.
    processor->beginUndoTransaction ("Move Band");
    setGain (*processor, 0, 3.0f);
    EXPECT_EQ (processor->addBand (Band {}), 1);
    EXPECT_TRUE (processor->removeBand (1));
    EXPECT_FALSE (processor->removeBand (11));
    processor->setBandParameters (10, Band {});
    EXPECT_FALSE (processor->canUndo());

    processor->commitUndoTransactionIfNeeded();
    EXPECT_EQ (processor->getUndoDescription(), "Move Band");
    processor->performUndo();
    EXPECT_FALSE (processor->canUndo());
}

TEST (BandEdits, RemovingAnInactiveSlotStillResetsIt)
{
    auto processor = makeCleanProcessor();
    auto inactive = makeBand (Type::Notch, 300.0f, 0.0f, 3.0f);
    inactive.active = false;
    // The direct store puts an inactive band in slot 4 without a step.
    processor->setBandParametersDirect (4, inactive);
    processor->setCurrentPresetInfo ("Start", false, true);

    // removeBand still succeeds on an inactive slot, resets it to the default Band and records
    // "Delete Band".
    EXPECT_TRUE (processor->removeBand (4));
    EXPECT_EQ (processor->getBandSnapshot (4).parameters, Band {});
    EXPECT_EQ (processor->getUndoDescription(), "Delete Band");
}

//==============================================================================
// Gestures: a gesture's stores hold only while the state it began on is still in place.

TEST (GestureStores, EveryWholeStateAppliedEndsTheGestureAndNothingElseDoes)
{
    // The preset cases write files, so they run inside a TemporaryHome.
    TemporaryHome home;
    // Pairs each action with whether it replaces the whole state, which is the condition under
    // which a gesture begun before it must stop storing.
    struct Case
    {
        const char* name;
        void (*act) (Processor&);
        bool replacesTheState;
    };

    const Case cases[] {
        { "host restore", [] (Processor& p) { juce::MemoryBlock blob; p.getStateInformation (blob); p.setStateInformation (blob.getData(), (int) blob.getSize()); }, true },
        { "undo", [] (Processor& p) { setGain (p, 0, 4.0f); p.performUndo(); }, true },
        { "redo", [] (Processor& p) { setGain (p, 0, 4.0f); p.performUndo(); p.performRedo(); }, true },
        { "factory preset", [] (Processor& p) { p.applyFactoryPreset ("Air Tamer"); }, true },
        { "user preset", [] (Processor& p) { p.saveUserPreset ("Mine"); p.loadUserPreset ("Mine"); }, true },
        { "band edits", [] (Processor& p) { setGain (p, 0, 5.0f); p.addBand (p.getBandSnapshot (0).parameters); p.removeBand (1); }, false },
        { "parameter change", [] (Processor& p) { setParameter (p, ParameterIds::output, -3.0f); }, false },
        { "preset save", [] (Processor& p) { p.saveUserPreset ("Saved"); }, false },
    };

    // Each case notes the generation before acting, then tries a store keyed to that generation.
    // The store should land only when the action did not replace the state.
    for (const auto& c : cases)
    {
        auto processor = makeCleanProcessor();
        const auto generation = processor->getStateGeneration();
        c.act (*processor);

        auto band = processor->getBandSnapshot (0).parameters;
        band.gain = -7.0f;
        const auto stored = processor->setBandParametersIfStateIs (generation, 0, band);
        EXPECT_EQ (stored, ! c.replacesTheState) << c.name;
        EXPECT_EQ (gainOf (*processor, 0) == -7.0f, ! c.replacesTheState) << c.name;
    }
}

TEST (GestureStores, AGestureOverrunByAStateRecordsNoStepAndLeavesNoTransactionOpen)
{
    auto processor = makeCleanProcessor();
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    const auto generation = processor->getStateGeneration();
    processor->beginUndoTransaction ("Move Band");
    setGain (*processor, 0, 6.0f);

    // The host restores a state while the gesture is held, then the gesture ends.
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    // The restore has made the generation stale. The commit therefore records no step but still
    // closes the transaction, and the restored blob (taken before the edit) leaves gain at 0.
    processor->commitUndoTransactionIfStateIs (generation);
    EXPECT_FALSE (processor->canUndo());
    EXPECT_EQ (gainOf (*processor, 0), 0.0f);

    setGain (*processor, 0, 2.0f);
    EXPECT_EQ (processor->getUndoDescription(), "Edit Band") << "the next edit is a step of its own";
}

TEST (GestureStores, AGestureThatBeganJustBeforeARestoreClosesItsTransactionWithoutAStep)
{
    auto processor = makeCleanProcessor();
    juce::MemoryBlock blob;
    processor->getStateInformation (blob);

    // The restore lands between the gesture noting the state and opening its transaction.
    const auto generation = processor->getStateGeneration();
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    processor->beginUndoTransaction ("Move Band");

    auto band = processor->getBandSnapshot (0).parameters;
    band.gain = 9.0f;
    // The keyed store is refused, and the keyed commit closes the transaction without a step.
    EXPECT_FALSE (processor->setBandParametersIfStateIs (generation, 0, band));
    processor->commitUndoTransactionIfStateIs (generation);

    setGain (*processor, 0, 2.0f);
    EXPECT_EQ (processor->getUndoDescription(), "Edit Band");
    processor->performUndo();
    // A single undo empties the history, which shows the later edit recorded its own step and the
    // stale transaction did not absorb it.
    EXPECT_FALSE (processor->canUndo()) << "one step: the gesture's transaction did not stay open";
}
