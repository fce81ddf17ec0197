/*
 * Checks that a processor saves its whole state as framed XML and that restoring follows fixed
 * rules. The helpers build blobs in two ways: from a processor, or by hand from XML text using the
 * same frame of a four-byte tag, a little-endian text length, the UTF-8 text and a trailing zero
 * byte. makeEditedProcessor moves every kind of setting away from a new processor's value, so a
 * round trip can be compared field by field with expectSameState or as whole trees. The cases
 * cover band reading rules, host parameters, saved window size, preset info, unknown keys,
 * rejected or oversized blobs, and a restore racing edits and undo on another thread.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.h"
#include "engine/FullStateTree.h"

using namespace test;

namespace
{
    // Returns the bytes the processor writes through the host's save call for its current state.
    juce::MemoryBlock blobOf (Processor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Frames XML text the way the processor's own blobs are checked to be framed: tag bytes,
    // length, text, zero byte. For a 10-character text the block is 4 + 4 + 10 + 1 = 19 bytes, so
    // the length field equals the block size minus 9.
    juce::MemoryBlock blobFromXml (const juce::String& xml)
    {
        juce::MemoryBlock block;
        const auto text = xml.toStdString();
        block.append ("VC2!", 4);
        // The length is stored little-endian: swapIfBigEndian leaves it untouched on little-endian
        // machines and reverses its bytes on big-endian ones.
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
        block.append (&length, 4);
        block.append (text.data(), text.size());
        // The closing zero byte is not counted in the length field.
        block.append ("", 1);
        return block;
    }

    // Feeds hand-written XML through the same host restore call that a saved blob would use.
    void restoreXml (Processor& processor, const juce::String& xml)
    {
        const auto blob = blobFromXml (xml);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    }

    /** A processor whose every kind of setting differs from a new one's. */
    std::unique_ptr<Processor> makeEditedProcessor()
    {
        auto processor = std::make_unique<Processor>();
        // Indexed by slot % 6, so consecutive slots cycle through the six filter types.
        const Type types[] = { Type::Bell, Type::LowShelf, Type::HighShelf, Type::HighPass, Type::LowPass, Type::Notch };

        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            Band band;
            // slot % 3 != 1 leaves slots 1, 4 and 7 inactive, so both values of the flag take part
            // in the round trip.
            band.active = slot % 3 != 1;
            band.type = types[slot % 6];
            band.mode = slot % 2 == 0 ? Mode::Dynamic : Mode::Static;
            // Linear steps give every slot different, non-round values that must survive the text
            // round trip exactly. They stay inside the limits the restore applies, so nothing is
            // clamped on the way back. For example, slot 9 has release 5 + 9 × 99.1 = 896.9 (under
            // 900), Q 0.2 + 9.9 = 10.1 (under 12) and range 17.9 − 33.3 = −15.4 (above −18).
            band.frequency = 20.0f + 1987.654321f * (float) slot;
            band.gain = -17.3f + 3.3333333f * (float) slot;
            band.q = 0.2f + 1.1f * (float) slot;
            band.threshold = -59.9f + 5.55f * (float) slot;
            band.range = 17.9f - 3.7f * (float) slot;
            band.attack = 1.0f + 24.9f * (float) slot;
            band.release = 5.0f + 99.1f * (float) slot;
            processor->setBandParametersDirect (slot, band);
        }

        // Moves each of the four host parameters off its default; 37.25 and -4.5 are exactly
        // representable as floats.
        setParameter (*processor, ParameterIds::power, 0.0f);
        setParameter (*processor, ParameterIds::defaultMode, 1.0f);
        setParameter (*processor, ParameterIds::mix, 37.25f);
        setParameter (*processor, ParameterIds::output, -4.5f);
        // Preset name, both preset flags and a fractional window size are set, so every root
        // attribute also differs from a new processor.
        processor->setCurrentPresetInfo ("My Vocal", true, true);
        processor->setSavedWindowSize (1234.5f, 771.25f);
        return processor;
    }

    // Compares everything a restore touches: each slot's parameters and active flag, every host
    // parameter's normalised value in host order, the preset info and the saved window size. The
    // slot or id streamed into a failure message names the part that differed.
    void expectSameState (Processor& a, Processor& b)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            EXPECT_EQ (a.getBandSnapshot (slot).parameters, b.getBandSnapshot (slot).parameters) << "slot " << slot;
            EXPECT_EQ (a.isBandActive (slot), b.isBandActive (slot));
        }

        for (const auto* id : ParameterIds::inHostOrder)
            EXPECT_EQ (a.apvts.getParameter (id)->getValue(), b.apvts.getParameter (id)->getValue()) << id;

        EXPECT_EQ (a.getCurrentPresetName(), b.getCurrentPresetName());
        EXPECT_EQ (a.isCurrentPresetUser(), b.isCurrentPresetUser());
        EXPECT_EQ (a.isCurrentPresetModified(), b.isCurrentPresetModified());
        EXPECT_EQ (a.isSavedWindowSizeSet(), b.isSavedWindowSizeSet());
        EXPECT_EQ (a.getSavedWindowWidth(), b.getSavedWindowWidth());
        EXPECT_EQ (a.getSavedWindowHeight(), b.getSavedWindowHeight());
    }

    bool sameFullState (Processor& a, Processor& b)
    {
        // Compares the two full-state trees as wholes, including attributes and children the
        // processor does not itself interpret.
        return a.createFullState().isEquivalentTo (b.createFullState());
    }

    // Both builders splice raw attribute text, so cases can write missing, duplicate, out-of-range
    // or non-numeric values.
    juce::String bandXml (const juce::String& attributes) { return "<band " + attributes + "/>"; }

    juce::String stateXml (const juce::String& bandsContent, const juce::String& rootAttributes = {})
    {
        // The root always gets exactly one bands child, and it is empty when bandsContent is
        // empty.
        return "<PARAMETERS " + rootAttributes + "><bands>" + bandsContent + "</bands></PARAMETERS>";
    }
}

TEST (FullState, BlobIsTheFrameworksBinaryXml)
{
    auto processor = makeEditedProcessor();
    const auto blob = blobOf (*processor);
    const auto* bytes = static_cast<const char*> (blob.getData());

    // The blob must hold at least one text byte beyond its 9 framing bytes before the reads below.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    // The text starts after the 8 header bytes and ends before the final zero byte.
    const auto text = juce::String::fromUTF8 (bytes + 8, (int) blob.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMETERS "));
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << "one line";
    EXPECT_EQ (text.length(), (int) blob.getSize() - 9) << "no zero byte inside the text";
}

// Pins the layout: six root attributes in a fixed order, four PARAM children, then a bands child
// holding ten band children of eleven attributes each, with index first.
TEST (FullState, TreeHasTheLayoutInOrder)
{
    Processor processor;
    const auto state = processor.createFullState();
    ASSERT_TRUE (state.hasType ("PARAMETERS"));

    const char* rootKeys[] = { "uiCurrentPresetName", "uiCurrentPresetIsUser", "uiCurrentPresetModified",
                               "uiSavedWindowWidth", "uiSavedWindowHeight", "uiSavedWindowSizeSet" };
    ASSERT_EQ (state.getNumProperties(), 6);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (state.getPropertyName (i).toString(), rootKeys[i]);

    ASSERT_EQ (state.getNumChildren(), 5);
    juce::StringArray ids;

    // Only the first four children are PARAM, one per host parameter.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (state.getChild (i).hasType ("PARAM"));
        ids.add (state.getChild (i)["id"].toString());
    }

    ids.sort (false); // in the framework's own order
    EXPECT_EQ (ids, juce::StringArray ({ "defaultMode", "mix", "output", "power" }));

    // The bands child follows every PARAM child, at position 4.
    const auto bands = state.getChild (4);
    ASSERT_TRUE (bands.hasType ("bands"));
    ASSERT_EQ (bands.getNumChildren(), 10);

    const char* bandKeys[] = { "index", "active", "frequency", "gain", "q", "type", "mode",
                               "threshold", "range", "attack", "release" };

    for (int slot = 0; slot < 10; ++slot)
    {
        const auto band = bands.getChild (slot);
        EXPECT_TRUE (band.hasType ("band"));
        ASSERT_EQ (band.getNumProperties(), 11);

        for (int k = 0; k < 11; ++k)
            EXPECT_EQ (band.getPropertyName (k).toString(), bandKeys[k]);

        // Each band's index attribute equals its position among the bands children.
        EXPECT_EQ ((int) band["index"], slot);
    }
}

// Restoring the edited processor's blob must reproduce every setting exactly, clear the undo
// history and save back to identical bytes.
TEST (FullState, BlobRoundTripsEverySettingExactly)
{
    auto source = makeEditedProcessor();
    const auto blob = blobOf (*source);

    Processor restored;
    restored.setBandParameters (3, makeBand (Type::Bell, 300.0f, 3.0f, 1.0f)); // a step to be cleared
    ASSERT_TRUE (restored.canUndo());

    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    expectSameState (*source, restored);
    // Restoring is not itself an undoable step, and it removes the step recorded above.
    EXPECT_FALSE (restored.canUndo());
    EXPECT_FALSE (restored.canRedo());
    EXPECT_EQ (blobOf (restored), blob) << "saving again gives the same bytes";
}

// One restore case: a label for failure output, the raw band XML placed inside the bands child,
// and the slots expected to differ from a default Band. Every slot not listed must equal Band {}.
struct RestoreCase
{
    const char* what;
    juce::String bands;
    std::vector<std::pair<int, Band>> expected; // slots that differ from the defaults
};

namespace
{
    // Starts from a default Band and applies one lambda, so each expected slot names only what
    // differs.
    Band bandWith (std::function<void (Band&)> change)
    {
        Band band;
        change (band);
        return band;
    }
}

class RestoreRules : public ::testing::TestWithParam<RestoreCase> {};

TEST_P (RestoreRules, BandsAreReadWithDefaultsLimitsAndIndexRules)
{
    Processor processor;
    processor.setBandParametersDirect (7, makeBand (Type::Notch, 500.0f, 0.0f, 2.0f)); // replaced by any "bands"
    restoreXml (processor, stateXml (GetParam().bands));

    // Unlisted slots are expected default-constructed, because any bands child replaces all ten
    // slots.
    std::array<Band, 10> expected {};

    for (const auto& [slot, band] : GetParam().expected)
        expected[(size_t) slot] = band;

    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (processor.getBandSnapshot (slot).parameters, expected[(size_t) slot]) << GetParam().what << ", slot " << slot;
}

// Case 1 has no index attributes, so its three children fill slots 0, 1 and 2. In case 2 both
// index-4 children are read and the second wins, while 10 and -1 are dropped. In case 3, type 3
// (high-pass) loses gain 12 and dynamic mode; type 9 and mode 2 fall back to a default Band's
// values; type 4 (low-pass) also drops dynamic mode, while type 5 (notch) keeps it. In case 5,
// 1e999 and 1e300 are not finite as floats, and the child with index 1e400 still lands in slot 1.
INSTANTIATE_TEST_SUITE_P (
    Cases, RestoreRules,
    ::testing::Values (
        RestoreCase { "children without index fill slots in order",
                      bandXml ("active=\"1\" frequency=\"100\"") + bandXml ("active=\"1\" gain=\"3\"") + bandXml ("q=\"2\""),
                      { { 0, bandWith ([] (Band& b) { b.active = true; b.frequency = 100.0f; }) },
                        { 1, bandWith ([] (Band& b) { b.active = true; b.gain = 3.0f; }) },
                        { 2, bandWith ([] (Band& b) { b.q = 2.0f; }) } } },
        RestoreCase { "a later child with the same index wins; indices outside 0..9 are ignored",
                      bandXml ("index=\"4\" active=\"1\" gain=\"1\"") + bandXml ("index=\"4\" active=\"1\" gain=\"2\"")
                          + bandXml ("index=\"10\" active=\"1\"") + bandXml ("index=\"-1\" active=\"1\""),
                      { { 4, bandWith ([] (Band& b) { b.active = true; b.gain = 2.0f; }) } } },
        RestoreCase { "pass filters lose gain and dynamics; unknown types and modes map",
                      bandXml ("index=\"0\" type=\"3\" gain=\"12\" mode=\"1\"") + bandXml ("index=\"1\" type=\"9\" gain=\"5\"")
                          + bandXml ("index=\"2\" mode=\"2\"") + bandXml ("index=\"3\" type=\"4\" mode=\"1\"")
                          + bandXml ("index=\"5\" type=\"5\" mode=\"1\""),
                      { { 0, bandWith ([] (Band& b) { b.type = Type::HighPass; }) },
                        { 1, bandWith ([] (Band& b) { b.gain = 5.0f; }) },
                        { 3, bandWith ([] (Band& b) { b.type = Type::LowPass; }) },
                        { 5, bandWith ([] (Band& b) { b.type = Type::Notch; b.mode = Mode::Dynamic; }) } } },
        RestoreCase { "numbers are limited",
                      bandXml ("frequency=\"5\" attack=\"0.5\" release=\"2000\" q=\"20\" gain=\"-40\" threshold=\"3\" range=\"-99\""),
                      { { 0, bandWith ([] (Band& b) { b.frequency = 20.0f; b.attack = 1.0f; b.release = 900.0f; b.q = 12.0f;
                                                      // Each value is clamped to its nearest limit: 5 Hz
                                                      // to 20, attack 0.5 to 1, release 2000 to 900, Q 20
                                                      // to 12, gain -40 to -18, threshold 3 to 0 and range
                                                      // -99 to -18.
                                                      b.gain = -18.0f; b.threshold = 0.0f; b.range = -18.0f; }) } } },
        RestoreCase { "numbers that are not finite as floats take the defaults",
                      bandXml ("active=\"1\" frequency=\"nan\" gain=\"inf\" q=\"-inf\" threshold=\"nan\" range=\"1e999\" attack=\"nan\" "
                               "release=\"inf\" type=\"nan\" mode=\"inf\"")
                          + bandXml ("index=\"1e400\" active=\"1\" gain=\"1e300\""),
                      { { 0, bandWith ([] (Band& b) { b.active = true; }) },
                        { 1, bandWith ([] (Band& b) { b.active = true; }) } } },
        RestoreCase { "an empty bands child resets every slot", juce::String(), {} }));

// A tree without a bands child leaves every band as it was, while still applying the root
// attributes and PARAM children it does carry.
TEST (FullState, TreeWithoutBandsKeepsTheBands)
{
    auto processor = makeEditedProcessor();
    Processor reference;
    // The reference takes the edited bands through a blob round trip, which gives the band values
    // the later comparison expects.
    reference.setStateInformation (blobOf (*processor).getData(), (int) blobOf (*processor).getSize());

    restoreXml (*processor, "<PARAMETERS uiCurrentPresetName=\"Other\"><PARAM id=\"mix\" value=\"12\"/></PARAMETERS>");

    for (int slot = 0; slot < 10; ++slot)
        EXPECT_EQ (processor->getBandSnapshot (slot).parameters, reference.getBandSnapshot (slot).parameters);

    EXPECT_EQ (processor->getCurrentPresetName(), "Other");
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::mix)->load(), 12.0f);
}

// A parameter missing from the tree keeps its value, a PARAM without a value takes its default,
// and a non-finite value is ignored. A later save writes no nan or inf text.
TEST (FullState, ParametersTheTreeLacksKeepTheirValues)
{
    auto processor = makeEditedProcessor();
    restoreXml (*processor, "<PARAMETERS><PARAM id=\"output\" value=\"3\"/><PARAM id=\"power\"/></PARAMETERS>");

    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::mix)->load(), 37.25f) << "missing: kept";
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::defaultMode)->load(), 1.0f) << "missing: kept";
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::output)->load(), 3.0f);
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::power)->load(), 1.0f) << "without value: the default";

    restoreXml (*processor, "<PARAMETERS><PARAM id=\"output\" value=\"nan\"/><PARAM id=\"mix\" value=\"inf\"/></PARAMETERS>");
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::output)->load(), 3.0f) << "not finite: kept";
    EXPECT_FLOAT_EQ (processor->apvts.getRawParameterValue (ParameterIds::mix)->load(), 37.25f) << "not finite: kept";

    // The saved text after the 8 header bytes must contain only finite numbers.
    const auto blob = blobOf (*processor);
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
    EXPECT_FALSE (text.containsIgnoreCase ("nan")) << text;
    EXPECT_FALSE (text.containsIgnoreCase ("inf")) << text;
}

// The edited processor starts with a saved size of 1234.5 by 771.25 and its set flag on. A missing
// flag or a flag of 0 leaves the size unset but keeps the numbers. A flag alone keeps the numbers
// and stays set. A flag with a nan width, or a height of 1e300 (too large for a float), leaves the
// size unset and the old numbers kept.
TEST (FullState, SavedSizeRules)
{
    struct Case
    {
        const char* attributes;
        bool set;
        float width, height;
    };

    const Case cases[] = {
        { "", false, 1234.5f, 771.25f },
        { "uiSavedWindowSizeSet=\"1\"", true, 1234.5f, 771.25f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"800\" uiSavedWindowHeight=\"500\"", true, 800.0f, 500.0f },
        { "uiSavedWindowSizeSet=\"0\" uiSavedWindowWidth=\"800\" uiSavedWindowHeight=\"500\"", false, 1234.5f, 771.25f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"nan\" uiSavedWindowHeight=\"500\"", false, 1234.5f, 771.25f },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"800\" uiSavedWindowHeight=\"1e300\"", false, 1234.5f, 771.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        auto processor = makeEditedProcessor();
        restoreXml (*processor, "<PARAMETERS " + juce::String (c.attributes) + "/>");
        EXPECT_EQ (processor->isSavedWindowSizeSet(), c.set);
        EXPECT_EQ (processor->getSavedWindowWidth(), c.width);
        EXPECT_EQ (processor->getSavedWindowHeight(), c.height);

        // Whatever was restored, the tree saved afterwards must hold a finite width and height.
        const auto state = processor->createFullState();
        EXPECT_TRUE (std::isfinite ((double) state["uiSavedWindowWidth"]));
        EXPECT_TRUE (std::isfinite ((double) state["uiSavedWindowHeight"]));
    }
}

// A root without preset attributes resets the name to the no-preset name and both flags to false.
// Attributes and children the processor does not know are carried into the next saved tree, with
// the bands child kept last.
TEST (FullState, PresetInfoDefaultsAndUnknownKeysAreKept)
{
    auto processor = makeEditedProcessor();
    restoreXml (*processor, "<PARAMETERS custom=\"42\"><extra a=\"b\"/></PARAMETERS>");
    EXPECT_EQ (processor->getCurrentPresetName(), PresettableProcessor::noPresetName);
    EXPECT_FALSE (processor->isCurrentPresetUser());
    EXPECT_FALSE (processor->isCurrentPresetModified());

    const auto state = processor->createFullState();
    EXPECT_EQ (state["custom"].toString(), "42");
    EXPECT_TRUE (state.getChildWithName ("extra").isValid());
    EXPECT_TRUE (state.getChild (state.getNumChildren() - 1).hasType ("bands"));
}

// Only the first bands child is read. The second is dropped and never written back.
TEST (FullState, ExtraBandsChildrenNeverComeBack)
{
    Processor processor;
    restoreXml (processor, "<PARAMETERS><bands>" + bandXml ("index=\"2\" active=\"1\" gain=\"6\"") + "</bands><bands>"
                               + bandXml ("index=\"5\" active=\"1\" gain=\"-6\"") + "</bands></PARAMETERS>");
    EXPECT_TRUE (processor.isBandActive (2)) << "the first bands child is the bands";
    EXPECT_FALSE (processor.isBandActive (5));

    const auto state = processor.createFullState();
    int numBands = 0;

    // Counts the bands children in the saved tree; there must be exactly one.
    for (const auto& child : state)
        numBands += child.hasType ("bands") ? 1 : 0;

    EXPECT_EQ (numBands, 1);

    // A later restore without bands must not bring the stale second child back.
    restoreXml (processor, "<PARAMETERS/>");
    // The empty root keeps the bands, as tested above. Reading the processor's own tree back then
    // leaves slot 2 active and slot 5 inactive.
    restoreXml (processor, processor.createFullState().toXmlString());
    EXPECT_TRUE (processor.isBandActive (2));
    EXPECT_FALSE (processor.isBandActive (5));
}

// Every malformed blob must leave both the full state and the undo history as they were.
TEST (FullState, RejectedBlobsChangeNothing)
{
    auto processor = makeEditedProcessor();
    processor->setBandParameters (0, makeBand (Type::Bell, 999.0f, 1.0f, 1.0f));
    ASSERT_TRUE (processor->canUndo());
    const auto before = processor->createFullState();
    const auto good = blobOf (*processor);

    // The rejected set covers truncated headers, text that does not parse or is empty, a changed
    // tag byte, a zero length field, and a length whose top byte is 0x80, which is negative as a
    // signed 32-bit number.
    std::vector<juce::MemoryBlock> rejected;
    rejected.emplace_back (good.getData(), 8);                                     // 8 bytes
    rejected.emplace_back (good.getData(), 5);
    rejected.push_back (blobFromXml ("<PARAMETERS>"));                            // does not parse
    rejected.push_back (blobFromXml ("not xml at all"));
    rejected.push_back (blobFromXml (""));
    auto wrongMagic = good;
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    rejected.push_back (wrongMagic);
    auto zeroLength = good;
    static_cast<char*> (zeroLength.getData())[4] = 0;
    static_cast<char*> (zeroLength.getData())[5] = 0;
    static_cast<char*> (zeroLength.getData())[6] = 0;
    static_cast<char*> (zeroLength.getData())[7] = 0;
    rejected.push_back (zeroLength);
    auto negativeLength = good;
    static_cast<unsigned char*> (negativeLength.getData())[7] = 0x80;
    rejected.push_back (negativeLength);

    for (const auto& blob : rejected)
    {
        processor->setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_TRUE (processor->createFullState().isEquivalentTo (before));
        EXPECT_TRUE (processor->canUndo());
    }

    // A null pointer with size zero must be ignored as well.
    processor->setStateInformation (nullptr, 0);
    EXPECT_TRUE (processor->createFullState().isEquivalentTo (before));
}

// A length field far beyond the block is cut to the bytes actually present, so the restore still
// succeeds.
TEST (FullState, LengthBeyondTheDataIsCutToTheData)
{
    auto source = makeEditedProcessor();
    auto blob = blobOf (*source);
    // 0x7fffff00 is positive as a signed 32-bit number, unlike the rejected negative length, but
    // far larger than the blob.
    const auto huge = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x7fffff00);
    std::memcpy (static_cast<char*> (blob.getData()) + 4, &huge, 4);

    Processor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    expectSameState (*source, restored);
}

TEST (FullState, HostRestoreOnAnotherThreadWhileTheEditorEdits)
{
    // The host may restore from its own thread while the message thread opens transactions, records
    // steps and undoes them; neither may see the other's half-done work.
    auto processor = makeEditedProcessor();
    const auto blob = blobOf (*processor);
    // The host thread sets this after its 300 restores; the message-thread loop below runs until
    // then.
    std::atomic<bool> done { false };

    std::thread host ([&] {
        for (int i = 0; i < 300; ++i)
            processor->setStateInformation (blob.getData(), (int) blob.getSize());

        done = true;
    });

    // Each pass opens a transaction, edits one of the ten slots in turn and commits. Every third
    // pass also undoes and every fifth redoes, so restores land at every stage of the undo cycle.
    for (int i = 0; ! done; ++i)
    {
        processor->beginUndoTransaction ("Move Band");
        processor->setBandParameters (i % 10, makeBand (Type::Bell, 100.0f + (float) i, 1.0f, 1.0f));
        processor->commitUndoTransactionIfNeeded();

        if (i % 3 == 0)
            processor->performUndo();

        if (i % 5 == 0)
            processor->performRedo();
    }

    host.join();
    // A last restore after the join fixes the end state. It must match a fresh processor restored
    // from the same blob and leave no undo step.
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    Processor reference;
    reference.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_TRUE (sameFullState (*processor, reference));
    EXPECT_FALSE (processor->canUndo());
}
