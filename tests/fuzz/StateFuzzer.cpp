// libFuzzer target over the paths that read outside input into the processor's state.
// The first byte picks the path:
//   0: setStateInformation with the bytes as they are
//   1: setStateInformation with the bytes as the XML text of a well-formed blob header
//   2: loadUserPreset of a preset file holding the bytes
// After every input the bands are finite and within their limits, a short block of audio comes
// out finite, and an input that was rejected changed nothing. After an input that was accepted,
// the state is saved as a host blob and as a preset file; each must parse back, hold exactly one
// "PARAM" child with a finite value (or none) per parameter, and restore the same settings into
// another processor.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PluginProcessor.h"
#include "TestSupport.h"
#include "engine/FullStateTree.h"
#include "engine/StateXml.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    [[noreturn]] void fail (const char* what)
    {
        std::fprintf (stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }

    bool within (float value, BandLimits::Range range)
    {
        return std::isfinite (value) && value >= range.minimum && value <= range.maximum;
    }

    void checkBands (const Processor& processor)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            const auto b = processor.getBandSnapshot (slot).parameters;

            if (! (within (b.frequency, BandLimits::frequency) && within (b.gain, BandLimits::gain) && within (b.q, BandLimits::q)
                   && within (b.threshold, BandLimits::threshold) && within (b.range, BandLimits::range)
                   && within (b.attack, BandLimits::attack) && within (b.release, BandLimits::release)))
                fail ("a band value is not finite or outside its limits");

            if (static_cast<int> (b.type) < 0 || static_cast<int> (b.type) > 5)
                fail ("a band type outside 0..5");
        }
    }

    void checkAudio (Processor& processor)
    {
        juce::AudioBuffer<float> audio (2, 32);

        for (int i = 0; i < 32; ++i)
        {
            audio.setSample (0, i, (float) ((i * 7919) % 200 - 100) * 0.005f);
            audio.setSample (1, i, (float) ((i * 104729) % 200 - 100) * 0.005f);
        }

        juce::MidiBuffer midi;
        processor.processBlock (audio, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 32; ++i)
                if (! std::isfinite (audio.getSample (channel, i)))
                    fail ("audio after the input is not finite");
    }

    const char* const parameterIds[] = { "power", "defaultMode", "mix", "output" };

    void checkSavedTree (const juce::ValueTree& tree)
    {
        if (! tree.isValid() || ! tree.hasType (FullStateTree::Keys::parameters))
            fail ("a saved state does not parse back");

        for (const auto* id : parameterIds)
        {
            auto count = 0;

            for (const auto& child : tree)
            {
                if (child[FullStateTree::Keys::id].toString() != id)
                    continue;

                if (! child.hasType (FullStateTree::Keys::param) || ++count > 1)
                    fail ("a saved state holds another child with a parameter's id");

                if (child.hasProperty (FullStateTree::Keys::value)
                    && ! std::isfinite (FullStateTree::toDouble (child[FullStateTree::Keys::value])))
                    fail ("a saved parameter value is not finite");
            }

            if (count != 1)
                fail ("a saved state lacks a parameter");
        }
    }

    void checkSameSettings (Processor& a, Processor& b, bool withPresetInfo)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
            if (a.getBandSnapshot (slot).parameters != b.getBandSnapshot (slot).parameters)
                fail ("a saved state restores other bands");

        for (const auto* id : parameterIds)
            if (a.apvts.getRawParameterValue (id)->load() != b.apvts.getRawParameterValue (id)->load())
                fail ("a saved state restores another parameter value");

        if (a.isSavedWindowSizeSet() != b.isSavedWindowSizeSet()
            || (a.isSavedWindowSizeSet() && (a.getSavedWindowWidth() != b.getSavedWindowWidth()
                                             || a.getSavedWindowHeight() != b.getSavedWindowHeight())))
            fail ("a saved state restores another window size");

        if (withPresetInfo && (a.getCurrentPresetName() != b.getCurrentPresetName()
                               || a.isCurrentPresetUser() != b.isCurrentPresetUser()
                               || a.isCurrentPresetModified() != b.isCurrentPresetModified()))
            fail ("a saved state restores other preset information");
    }

    /** Preset files go to a folder of the fuzzer's own: HOME points at a fresh temporary folder. */
    juce::File makeTemporaryHome()
    {
        auto home = test::makeUniqueTemporaryFolder ("vorna-fuzz-home");
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv ("XDG_CONFIG_HOME");
        return home;
    }

    struct Fixture
    {
        Fixture()
        {
            presetFile.getParentDirectory().createDirectory();
            Processor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::stereo());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
            processor.prepareToPlay (48000.0, 32);
        }

        ~Fixture() { home.deleteRecursively(); }

        juce::File home = makeTemporaryHome();
        juce::ScopedJuceInitialiser_GUI juce;
        Processor processor, echo;
        juce::File presetFile = processor.getPresetManager().getPresetFile ("Fuzz");
        juce::File savedPresetFile = processor.getPresetManager().getPresetFile ("Saved");
    };

    /** Saves the state both ways and checks what was saved. */
    void checkSavedState (Fixture& f)
    {
        juce::MemoryBlock blob;
        f.processor.getStateInformation (blob);
        checkSavedTree (StateXml::parseBinaryBlob (blob.getData(), (int) blob.getSize()));
        f.echo.setStateInformation (blob.getData(), (int) blob.getSize());
        checkSameSettings (f.processor, f.echo, true);

        // The preset's text as a save writes it; put on disk without the save's syncs, which
        // would only slow the fuzzing down.
        const auto text = PresetManager::createPresetText (f.processor.createFullState());
        checkSavedTree (StateXml::parse (static_cast<const char*> (text.getData()), text.getSize()));

        if (! f.savedPresetFile.replaceWithData (text.getData(), text.getSize()) || ! f.echo.loadUserPreset ("Saved"))
            fail ("a saved preset does not load");

        checkSameSettings (f.processor, f.echo, false);
    }

    Fixture& fixture()
    {
        static Fixture f;
        return f;
    }

    juce::MemoryBlock wrapInBlobHeader (const std::uint8_t* data, std::size_t size)
    {
        juce::MemoryBlock blob;
        blob.append ("VC2!", 4);
        const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) size);
        blob.append (&length, 4);
        blob.append (data, size);
        blob.append ("", 1);
        return blob;
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size == 0 || size > (1 << 20))
        return 0;

    auto& f = fixture();
    auto& processor = f.processor;
    const auto path = data[0] % 3;
    const auto before = processor.createFullState();
    bool accepted = false;

    if (path == 2)
    {
        if (! f.presetFile.replaceWithData (data + 1, size - 1))
            fail ("the preset file could not be written");

        accepted = processor.loadUserPreset ("Fuzz");
    }
    else
    {
        const auto blob = path == 0 ? juce::MemoryBlock (data + 1, size - 1) : wrapInBlobHeader (data + 1, size - 1);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        accepted = StateXml::parseBinaryBlob (blob.getData(), (int) blob.getSize()).isValid();
    }

    if (! accepted && ! processor.createFullState().isEquivalentTo (before))
        fail ("a rejected input changed the state");

    checkBands (processor);
    checkAudio (processor);

    if (accepted)
        checkSavedState (f);

    return 0;
}
