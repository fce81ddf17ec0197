// Measures the CPU seconds the processor spends per second of 48 kHz stereo audio, for a few band
// set-ups and block sizes, and prints the figures. Then, side by side in the same run, it times two
// set-ups against peer LV2 equalizers run by peer-bench.sh and prints the ratios. It judges nothing.
//
// Usage: VornaBench [seconds-of-audio]
//        VornaBench --only "10 dynamic bells" [seconds-of-audio]
//   The second form runs one set-up of the side-by-side part (block 512, white noise, best of
//   REPEATS runs) and nothing else, for a profiler; the set-ups are "default band" and
//   "10 dynamic bells".
//   The side-by-side part uses SECS (default 60), BLOCK (512) and REPEATS (5) as peer-bench.sh
//   does, and finds that script through VORNA_PEER_BENCH or next to the repository
//   (../shared/tools/peer-bench.sh). Without it, or without the peers installed, it says so.
//   peer-bench.sh needs: sox lilv-utils liblilv-dev libsndfile1-dev lv2file valgrind x42-plugins
//   lsp-plugins-lv2 calf-plugins zam-plugins eq10q ardour-lv2-plugins lv2-examples
//   (the two peers used here come from x42-plugins and lsp-plugins-lv2).

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "PluginProcessor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    constexpr double sampleRate = 48000.0;

    double cpuSeconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    /** -12 dBFS white noise (uniform, peak 0.25, as sox's "whitenoise vol 0.25"), or pink noise of
        the same peak level (Paul Kellet's filter). */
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

    void setUpTenDynamicBells (Processor& processor) { setUpTenBells (processor, Processor::BandMode::Dynamic); }

    /** The best of `runs` runs over the given audio, in CPU seconds of `clock` per second of audio. */
    double measure (const std::function<void (Processor&)>& setUp, const juce::AudioBuffer<float>& input,
                    int blockSize, int runs, clockid_t clock)
    {
        auto best = 1.0e30;

        for (int run = 0; run < runs; ++run)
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
            const auto start = cpuSeconds (clock);

            for (int position = 0; position < audio.getNumSamples(); position += blockSize)
            {
                const auto length = std::min (blockSize, audio.getNumSamples() - position);
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, position, length);
                processor.processBlock (block, midi);
            }

            best = std::min (best, cpuSeconds (clock) - start);
        }

        return best / ((double) input.getNumSamples() / sampleRate);
    }

    void printTable (double seconds)
    {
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
            { "10 dynamic bells, white noise", setUpTenDynamicBells, &white },
            { "10 dynamic bells, pink noise", setUpTenDynamicBells, &pink },
        };

        std::printf ("CPU seconds per second of 48 kHz stereo audio (%.0f s of -12 dBFS noise, best of 3)\n", seconds);
        std::printf ("%-32s %12s %12s %12s\n", "configuration", "block 32", "block 256", "block 1024");

        for (const auto& c : cases)
        {
            std::printf ("%-32s", c.name);

            for (int blockSize : { 32, 256, 1024 })
                std::printf (" %12.6f", measure (c.setUp, *c.input, blockSize, 3, CLOCK_THREAD_CPUTIME_ID));

            std::printf ("\n");
            std::fflush (stdout);
        }
    }

    //==============================================================================
    std::string environment (const char* name, const std::string& fallback)
    {
        const auto* value = std::getenv (name);
        return value != nullptr && *value != 0 ? std::string (value) : fallback;
    }

    std::string quoted (const std::string& text)
    {
        std::string result = "'";

        for (auto c : text)
            result += c == '\'' ? std::string ("'\\''") : std::string (1, c);

        return result + "'";
    }

    /** Runs peer-bench.sh --plugin on one plug-in; its cpu_per_audio_s, or a negative value. */
    double peerBench (const std::string& script, const std::string& lv2Path, const std::string& controls, const std::string& uri)
    {
        std::string command = "bash " + quoted (script) + " --plugin " + controls + " " + quoted (uri) + " 2>/dev/null";

        if (! lv2Path.empty())
            command = "LV2_PATH=" + quoted (lv2Path) + " " + command;

        auto* pipe = popen (command.c_str(), "r");

        if (pipe == nullptr)
            return -1.0;

        std::string output;
        char chunk[512];

        while (std::fgets (chunk, sizeof (chunk), pipe) != nullptr)
            output += chunk;

        pclose (pipe);

        const std::string key = "cpu_per_audio_s=";
        const auto at = output.find (key);
        return at == std::string::npos ? -1.0 : std::atof (output.c_str() + at + key.size());
    }

    std::string controlArguments (const std::string& pairs)
    {
        std::string arguments;
        std::istringstream words (pairs);
        std::string symbol, value;

        while (words >> symbol >> value)
            arguments += " -c " + symbol + " " + value;

        return arguments;
    }

    void printFigure (const char* name, double value)
    {
        if (value < 0.0)
            std::printf ("  %-58s %12s\n", name, "unavailable");
        else
            std::printf ("  %-58s %12.6f\n", name, value);
    }

    void printRatio (const char* name, double ours, double peer, double goal)
    {
        if (ours < 0.0 || peer <= 0.0)
            std::printf ("  %-58s %12s\n", name, "unavailable");
        else
            std::printf ("  %-58s %12.3f   (goal: at most %.1f)\n", name, ours / peer, goal);
    }

    /** Our two set-ups against x42 fil4 and LSP's equalizer, on the same kind of audio, block
        size and timing (best of REPEATS runs, CPU time of the whole process) as peer-bench.sh. */
    void printSideBySide()
    {
        const auto seconds = std::atof (environment ("SECS", "60").c_str());
        const auto blockSize = std::atoi (environment ("BLOCK", "512").c_str());
        const auto repeats = std::atoi (environment ("REPEATS", "5").c_str());
        const auto script = environment ("VORNA_PEER_BENCH", VORNA_SOURCE_DIR "/../shared/tools/peer-bench.sh");
        const auto ourLv2Path = std::string (VORNA_LV2_DIR) + ":/usr/lib/lv2";

        std::printf ("\nSide by side: %.0f s of -12 dBFS stereo white noise at 48 kHz, block %d, best of %d, "
                     "CPU seconds of the process per second of audio\n", seconds, blockSize, repeats);

        const auto input = makeInput (false, (int) (seconds * sampleRate));
        const auto oursDefault = measure (setUpDefault, input, blockSize, repeats, CLOCK_PROCESS_CPUTIME_ID);
        const auto oursTenDynamic = measure (setUpTenDynamicBells, input, blockSize, repeats, CLOCK_PROCESS_CPUTIME_ID);

        const auto haveScript = juce::File (script).existsAsFile();
        const auto fil4Controls = controlArguments ("HighPass 1 HPfreq 40 LowPass 1 LPfreq 16000 LSsec 1 LSgain 3 sec1 1 gain1 4 "
                                                    "sec2 1 gain2 -3 sec3 1 gain3 2 sec4 1 gain4 -4 HSsec 1 HSgain -2");
        const auto lspControls = controlArguments ("ft_0 1 f_0 100 g_0 2 q_0 1 ft_1 1 f_1 200 g_1 0.5 q_1 1 ft_2 1 f_2 400 g_2 2 q_2 1 "
                                                   "ft_3 1 f_3 800 g_3 0.5 q_3 1 ft_4 1 f_4 1600 g_4 2 q_4 1 ft_5 1 f_5 3200 g_5 0.5 q_5 1 "
                                                   "ft_6 1 f_6 6400 g_6 2 q_6 1 ft_7 1 f_7 12800 g_7 0.5 q_7 1");

        const auto fil4 = haveScript ? peerBench (script, {}, fil4Controls, "http://gareus.org/oss/lv2/fil4#stereo") : -1.0;
        const auto lsp = haveScript ? peerBench (script, {}, lspControls, "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo") : -1.0;
        const auto oursLv2 = haveScript ? peerBench (script, ourLv2Path, {}, JucePlugin_LV2URI) : -1.0;

        if (! haveScript)
            std::printf ("  (peer-bench.sh not found at %s: set VORNA_PEER_BENCH)\n", script.c_str());

        printFigure ("Vorna, 10 dynamic bells (in process)", oursTenDynamic);
        printFigure ("Vorna, default band (in process)", oursDefault);
        printFigure ("Vorna, default band (LV2 build through peer-bench --plugin)", oursLv2);
        printFigure ("x42 fil4, all 8 sections on (peer-bench)", fil4);
        printFigure ("LSP para x16, 8 bells IIR (peer-bench)", lsp);
        printRatio ("ratio: Vorna 10 dynamic bells / fil4 all 8 sections", oursTenDynamic, fil4, 1.0);
        printRatio ("ratio: Vorna default band / LSP 8 bells", oursDefault, lsp, 2.0);
        printRatio ("cross-check: Vorna default band, LV2 / in process", oursLv2, oursDefault, 1.0);
    }


    /** One side-by-side set-up alone, for a profiler. */
    int runOnly (const std::string& name, double seconds)
    {
        const auto setUp = name == "default band" ? std::function<void (Processor&)> (setUpDefault)
                         : name == "10 dynamic bells" ? std::function<void (Processor&)> (setUpTenDynamicBells)
                         : std::function<void (Processor&)> {};

        if (! setUp)
        {
            std::fprintf (stderr, "unknown set-up \"%s\": \"default band\" or \"10 dynamic bells\"\n", name.c_str());
            return 2;
        }

        const auto input = makeInput (false, (int) (seconds * sampleRate));
        const auto repeats = std::atoi (environment ("REPEATS", "5").c_str());
        std::printf ("%s: %.6f\n", name.c_str(), measure (setUp, input, 512, repeats, CLOCK_PROCESS_CPUTIME_ID));
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    if (argc > 2 && std::string (argv[1]) == "--only")
        return runOnly (argv[2], argc > 3 ? std::atof (argv[3]) : 60.0);

    printTable (argc > 1 ? std::atof (argv[1]) : 10.0);
    printSideBySide();
    return 0;
}
