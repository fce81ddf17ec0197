// Measures the CPU seconds the processor spends per second of 48 kHz stereo audio, for a few band
// set-ups and block sizes, and prints the figures. Usage: VornaBench [seconds-of-audio]

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

#include "PluginProcessor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    constexpr double sampleRate = 48000.0;

    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    /** -12 dBFS white noise, or pink noise of the same peak level (Paul Kellet's filter). */
    juce::AudioBuffer<float> makeInput (bool pink, int numSamples)
    {
        std::mt19937 random (1234);
        std::uniform_real_distribution<float> white (-0.25f, 0.25f);
        juce::AudioBuffer<float> audio (2, numSamples);

        for (int channel = 0; channel < 2; ++channel)
        {
            float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto w = white (random);
                auto value = w;

                if (pink)
                {
                    b0 = 0.99886f * b0 + w * 0.0555179f;
                    b1 = 0.99332f * b1 + w * 0.0750759f;
                    b2 = 0.96900f * b2 + w * 0.1538520f;
                    b3 = 0.86650f * b3 + w * 0.3104856f;
                    b4 = 0.55000f * b4 + w * 0.5329522f;
                    b5 = -0.7616f * b5 - w * 0.0168980f;
                    value = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f) * 0.11f;
                    b6 = w * 0.115926f;
                }

                audio.setSample (channel, i, value);
            }
        }

        return audio;
    }

    void setUpDefault (Processor&) {}

    void setUpTenBells (Processor& processor, Processor::BandMode mode)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            Processor::BandParameters band;
            band.active = true;
            band.type = Processor::BandType::Bell;
            band.mode = mode;
            band.frequency = 40.0f * std::pow (2.0f, (float) slot);
            band.gain = slot % 2 == 0 ? 4.0f : -4.0f;
            band.q = 1.2f;
            band.threshold = -30.0f;
            band.range = -6.0f;
            processor.setBandParametersDirect (slot, band);
        }
    }

    /** Best of three runs over the given audio, in CPU seconds per second of audio. */
    double measure (const std::function<void (Processor&)>& setUp, const juce::AudioBuffer<float>& input, int blockSize)
    {
        auto best = 1.0e30;

        for (int run = 0; run < 3; ++run)
        {
            Processor processor;
            Processor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::stereo());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
            setUp (processor);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            auto audio = input;
            juce::MidiBuffer midi;
            const auto start = threadCpuSeconds();

            for (int position = 0; position < audio.getNumSamples(); position += blockSize)
            {
                const auto length = std::min (blockSize, audio.getNumSamples() - position);
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, position, length);
                processor.processBlock (block, midi);
            }

            best = std::min (best, threadCpuSeconds() - start);
        }

        return best / ((double) input.getNumSamples() / sampleRate);
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    const auto numSamples = (int) (seconds * sampleRate);
    const auto white = makeInput (false, numSamples);
    const auto pink = makeInput (true, numSamples);

    struct Case
    {
        const char* name;
        std::function<void (Processor&)> setUp;
        const juce::AudioBuffer<float>* input;
    };

    const Case cases[] = {
        { "default band, white noise", setUpDefault, &white },
        { "10 static bells, white noise", [] (Processor& p) { setUpTenBells (p, Processor::BandMode::Static); }, &white },
        { "10 dynamic bells, white noise", [] (Processor& p) { setUpTenBells (p, Processor::BandMode::Dynamic); }, &white },
        { "10 dynamic bells, pink noise", [] (Processor& p) { setUpTenBells (p, Processor::BandMode::Dynamic); }, &pink },
    };

    std::printf ("CPU seconds per second of 48 kHz stereo audio (%.0f s of -12 dBFS noise, best of 3)\n", seconds);
    std::printf ("%-32s %12s %12s %12s\n", "configuration", "block 32", "block 256", "block 1024");

    for (const auto& c : cases)
    {
        std::printf ("%-32s", c.name);

        for (int blockSize : { 32, 256, 1024 })
            std::printf (" %12.6f", measure (c.setUp, *c.input, blockSize));

        std::printf ("\n");
    }

    return 0;
}
