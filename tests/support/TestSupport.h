/*
 * Shared helpers for the processor tests. A unique temporary folder and a HOME redirect keep
 * presets and settings in a throwaway place. There is also a factory for a prepared mono or stereo
 * processor, parameter and band setters, repeatable noise and sine buffers, and block-wise
 * processing with a finiteness check. TemporaryHome changes process-wide environment variables
 * from its constructor until its destructor. Instances should therefore be nested rather than
 * interleaved, since each destructor restores what its own constructor saw.
 */
#pragma once

#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <string>

#include <juce_audio_basics/juce_audio_basics.h>

#include "PluginProcessor.h"

namespace test
{
    using Processor = VornaEqualizerAudioProcessor;
    using Band = Processor::BandParameters;
    using Type = Processor::BandType;
    using Mode = Processor::BandMode;

    /** Creates a new, empty folder under the temporary directory. The name is made and the folder created
        in one step (mkdtemp), so test processes running side by side never share one. */
    inline juce::File makeUniqueTemporaryFolder (const juce::String& prefix)
    {
        /* The six X's form the template that mkdtemp replaces in place, so the std::string's
           buffer is passed writable and afterwards holds the created path. */
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

        /* On failure an empty File is returned; TemporaryHome checks for exactly that value. */
        if (mkdtemp (pattern.data()) == nullptr)
            return {};

        return juce::File (pattern);
    }

    /** Points HOME at a fresh temporary folder for the test, so that presets and preferences never
        touch the real ones. */
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            /* HOME and XDG_CONFIG_HOME are saved before any change, because the destructor puts
               them back. */
            if (const auto* home = std::getenv ("HOME"))
                previousHome = home;

            if (const auto* config = std::getenv ("XDG_CONFIG_HOME"))
                previousConfig = config;

            /* folder is a member initialised before the constructor body runs, so this sees
               mkdtemp's result. Throwing here leaves the environment unchanged. */
            if (folder == juce::File())
                throw std::runtime_error ("no temporary folder for HOME");

            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            /* With XDG_CONFIG_HOME removed, the config location falls back to HOME/.config under
               the new HOME, which productFolder mirrors. */
            unsetenv ("XDG_CONFIG_HOME");
        }

        ~TemporaryHome()
        {
            setenv ("HOME", previousHome.c_str(), 1);

            /* XDG_CONFIG_HOME is restored only if it had a non-empty value; otherwise it stays
               unset. */
            if (! previousConfig.empty())
                setenv ("XDG_CONFIG_HOME", previousConfig.c_str(), 1);

            /* Removes everything the test wrote under the temporary home. */
            folder.deleteRecursively();
        }

        juce::File productFolder() const
        {
            /* Built from the same build-time macros as the product, giving HOME/.config/<company
               id>/<product name>/version_<version>. The literal concatenation needs
               VORNA_PRODUCT_VERSION to be a string literal. */
            return folder.getChildFile (".config").getChildFile (VORNA_COMPANY_ID).getChildFile (VORNA_PRODUCT_NAME)
                         .getChildFile ("version_" VORNA_PRODUCT_VERSION);
        }

        juce::File presetFolder() const { return productFolder().getChildFile ("Presets"); }
        juce::File settingsFile() const { return productFolder().getChildFile (VORNA_PRODUCT_NAME ".settings"); }

        /* Created when the object is built; it is empty if mkdtemp failed, which the constructor
           rejects. */
        const juce::File folder = makeUniqueTemporaryFolder ("vorna-home");

    private:
        std::string previousHome, previousConfig;
    };

    /** A stereo or mono processor with its layout set and prepared for playback. */
    inline std::unique_ptr<Processor> makePreparedProcessor (int numChannels, double sampleRate, int maxBlock)
    {
        auto processor = std::make_unique<Processor>();
        /* Any count other than 1 gives stereo, so 2 and also 6 both ask for a stereo layout. */
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        Processor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        /* The layout, then the rate and block size, then prepareToPlay, so that preparation sees
           the final channel layout and rate. */
        processor->setBusesLayout (layout);
        processor->setRateAndBufferSizeDetails (sampleRate, maxBlock);
        processor->prepareToPlay (sampleRate, maxBlock);
        return processor;
    }

    /** Sets a host parameter from its real value, as the host would (listeners are told). */
    inline void setParameter (Processor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        /* The real value is first converted into the parameter's 0..1 range. The id must name an
           existing parameter, since the pointer is used unchecked. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline Band makeBand (Type type, float frequency, float gain, float q, Mode mode = Mode::Static)
    {
        /* Fields not set here keep the values of a default-constructed Band. */
        Band band;
        band.active = true;
        band.type = type;
        band.frequency = frequency;
        band.gain = gain;
        band.q = q;
        band.mode = mode;
        return band;
    }

    /** Uniform white noise in -level..level, repeatable for a seed. */
    inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, float level, unsigned seed)
    {
        /* The same seed gives the same samples on every run. One generator feeds channel 0 and
           then channel 1, so the channels differ from each other. */
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> distribution (-level, level);
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int channel = 0; channel < numChannels; ++channel)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (channel, i, distribution (random));

        return buffer;
    }

    inline juce::AudioBuffer<float> makeSine (int numChannels, int numSamples, float amplitude,
                                             double frequency, double sampleRate)
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            /* Phase starts at zero on sample 0; e.g. 1000 Hz at 48000 Hz gives 48 samples per
               cycle. Every channel gets the same value. */
            const auto value = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);

            for (int channel = 0; channel < numChannels; ++channel)
                buffer.setSample (channel, i, value);
        }

        return buffer;
    }

    /** Runs the whole buffer through the processor in place, in blocks of the given size. */
    inline void processInBlocks (Processor& processor, juce::AudioBuffer<float>& audio, int blockSize)
    {
        juce::MidiBuffer midi;

        for (int start = 0; start < audio.getNumSamples(); start += blockSize)
        {
            /* The last block is shorter when the length is not a multiple of blockSize: 1000
               samples in blocks of 256 give 256, 256, 256 and 232. */
            const auto length = std::min (blockSize, audio.getNumSamples() - start);
            /* This buffer refers to the audio's own memory starting at start, so the processor
               writes into the original in place. */
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), audio.getNumChannels(), start, length);
            processor.processBlock (block, midi);
        }
    }

    inline bool allFinite (const juce::AudioBuffer<float>& audio)
    {
        /* A single NaN or infinity in any channel makes the check return false. */
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (! std::isfinite (audio.getSample (channel, i)))
                    return false;

        return true;
    }
}
