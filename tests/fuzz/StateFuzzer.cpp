// libFuzzer target over the paths that read outside input into the processor's state.
// The first byte picks the path:
//   0: setStateInformation with the bytes as they are
//   1: setStateInformation with the bytes as the XML text of a well-formed blob header
//   2: loadUserPreset of a preset file holding the bytes
// After every input the bands are finite and within their limits, a short block of audio comes
// out finite, and an input that was rejected changed nothing.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "PluginProcessor.h"
#include "../TestSupport.h"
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
        Processor processor;
        juce::File presetFile = processor.getPresetManager().getPresetFile ("Fuzz");
    };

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
    return 0;
}
