/*
 * Fuzzes the processor's state restore: a few valid saved blobs are built, then each of 20000
 * iterations mutates one of them and feeds it to setStateInformation. A blob that the state reader
 * rejects must leave the full state and the undo availability unchanged. Whatever the blob, every
 * band must stay finite and inside its limits, and a processed block of noise must stay finite.
 * The fixed generator seed makes every run draw the same mutations.
 */
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"
#include "engine/StateXml.h"

using namespace test;

namespace
{
    // A band passes only if each numeric field is finite and inside its BandLimits range, the type
    // is one of the values 0 to 5, the mode is one of the two modes, and a pass filter carries
    // zero gain and the static mode.
    bool bandIsSane (const Band& b)
    {
        const auto within = [] (float v, BandLimits::Range r) { return std::isfinite (v) && v >= r.minimum && v <= r.maximum; };
        return within (b.frequency, BandLimits::frequency) && within (b.gain, BandLimits::gain) && within (b.q, BandLimits::q)
            && within (b.threshold, BandLimits::threshold) && within (b.range, BandLimits::range)
            && within (b.attack, BandLimits::attack) && within (b.release, BandLimits::release)
            && static_cast<int> (b.type) >= 0 && static_cast<int> (b.type) <= 5
            && (b.mode == Mode::Static || b.mode == Mode::Dynamic)
            && (! isPassFilter (b.type) || (b.gain == 0.0f && b.mode == Mode::Static));
    }

    /** Valid blobs to start from: a new processor's, an edited one's, and hand-written trees. */
    std::vector<juce::MemoryBlock> seedBlobs()
    {
        std::vector<juce::MemoryBlock> seeds;
        Processor processor;
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        seeds.push_back (blob);

        // Ten slots cycle through the six types, with frequencies of 100, 200 up to 1000 Hz and
        // the dynamic mode on even slots, so this seed differs from the default one in ten bands.
        for (int slot = 0; slot < 10; ++slot)
            processor.setBandParametersDirect (slot, makeBand (static_cast<Type> (slot % 6), 100.0f * (float) (slot + 1), 3.0f,
                                                               2.0f, slot % 2 == 0 ? Mode::Dynamic : Mode::Static));
        processor.setCurrentPresetInfo ("Seed", true, true);
        processor.setSavedWindowSize (1200.0f, 750.0f);
        processor.getStateInformation (blob);
        seeds.push_back (blob);

        for (const auto* xml : { "<PARAMETERS><bands><band index=\"3\" active=\"1\" frequency=\"1e30\" gain=\"-1e30\"/></bands></PARAMETERS>",
                                 "<PARAMETERS uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"inf\"><PARAM id=\"mix\" value=\"nan\"/></PARAMETERS>" })
        {
            juce::MemoryBlock handWritten;
            // The blob layout is four marker bytes, the XML length as a 4-byte integer in the
            // machine's byte order, the XML itself, and then a terminating zero byte.
            handWritten.append ("VC2!", 4);
            const auto length = (juce::uint32) std::strlen (xml);
            handWritten.append (&length, 4);
            handWritten.append (xml, length);
            handWritten.append ("", 1);
            seeds.push_back (handWritten);
        }

        return seeds;
    }

    juce::MemoryBlock mutate (const juce::MemoryBlock& seed, std::mt19937& random)
    {
        std::string bytes (static_cast<const char*> (seed.getData()), seed.getSize());
        // pick(n) draws an index in [0, n-1] and returns 0 for n == 0, so mutations of an empty
        // string stay in range; pick (size + 1) also allows the position just past the end.
        const auto pick = [&] (std::size_t n) { return n == 0 ? std::size_t { 0 } : std::uniform_int_distribution<std::size_t> (0, n - 1) (random); };
        const char* tokens[] = { "<", ">", "/>", "\"", "=", "&", "&amp;", "<!--", "<![CDATA[", "<?xml ", "nan", "inf", "-1e999",
                                 "1e38", "\xff", "\xc3", "\x01", " index=\"", "<band ", "</bands>", "<bands>", "PARAM", "\0" };

        switch (random() % 6)
        {
            case 0: bytes.resize (pick (bytes.size() + 1)); break;                            // truncate
            case 1: for (int i = 0; i < 1 + (int) (random() % 8); ++i)                        // flip bits
                        if (! bytes.empty()) bytes[pick (bytes.size())] ^= (char) (1 << (random() % 8));
                    break;
            case 2: for (int i = 0; i < 1 + (int) (random() % 4); ++i)                        // insert tokens
                    {
                        const std::string token = tokens[pick (std::size (tokens))];
                        // The "\0" token turns into an empty std::string, so it is replaced here
                        // by a single zero byte.
                        bytes.insert (pick (bytes.size() + 1), token.empty() ? std::string (1, '\0') : token);
                    }
                    break;
            // Cuts up to 63 bytes from somewhere after the first eight, so the marker and the
            // length header survive and only the body breaks; std::string::erase clamps a count
            // that runs past the end.
            case 3: if (bytes.size() > 8) bytes.erase (8 + pick (bytes.size() - 8), pick (64)); break; // cut a piece
            case 4: for (int i = 0; i < 1 + (int) (random() % 16); ++i)                       // random bytes
                        if (! bytes.empty()) bytes[pick (bytes.size())] = (char) (random() & 0xff);
                    break;
            default: bytes.assign (pick (64), '\0');                                           // random blob
                     for (auto& c : bytes) c = (char) (random() & 0xff);
                     if (bytes.size() >= 4 && random() % 2 == 0) bytes.replace (0, 4, "VC2!");
                     break;
        }

        return { bytes.data(), bytes.size() };
    }
}

TEST (StateFuzz, MutatedBlobsNeverBreakTheProcessor)
{
    const auto seeds = seedBlobs();
    std::mt19937 random (20261212);
    auto processor = makePreparedProcessor (2, 48000.0, 64);
    juce::MidiBuffer midi;
    int accepted = 0, rejected = 0;

    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        const auto blob = mutate (seeds[(size_t) iteration % seeds.size()], random);

        // Every seventh iteration edits a band, so the checks on rejected blobs compare against a
        // state that is not always the one the last restore left.
        if (iteration % 7 == 0)
            processor->setBandParameters (iteration % 10, makeBand (Type::Bell, 500.0f, 1.0f, 1.0f)); // some history

        const auto before = processor->createFullState();
        const auto couldUndo = processor->canUndo();
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

        // Acceptance is judged by parsing the same blob separately with the reader; a blob it
        // rejects must not have changed the full state or whether undo is possible.
        if (StateXml::parseBinaryBlob (blob.getData(), (int) blob.getSize()).isValid())
        {
            ++accepted;
        }
        else
        {
            ++rejected;
            ASSERT_TRUE (processor->createFullState().isEquivalentTo (before)) << "iteration " << iteration;
            ASSERT_EQ (processor->canUndo(), couldUndo);
        }

        for (int slot = 0; slot < 10; ++slot)
            ASSERT_TRUE (bandIsSane (processor->getBandSnapshot (slot).parameters)) << "iteration " << iteration;

        auto audio = makeNoise (2, 64, 0.5f, (unsigned) iteration);
        processor->processBlock (audio, midi);
        ASSERT_TRUE (allFinite (audio)) << "iteration " << iteration;
    }

    // Both counts above 1000 show that the mutations reach both the accepted path and the rejected
    // path.
    EXPECT_GT (accepted, 1000);
    EXPECT_GT (rejected, 1000);
}
