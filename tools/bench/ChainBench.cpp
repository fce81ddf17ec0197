// Measures the CPU seconds the processor spends per second of 48 kHz stereo audio and prints the
// figures; it judges nothing.
//   1. The processor, for a few band set-ups, at blocks of 32, 64, 128 and 512 samples.
//   2. The chain at each lane width this processor runs (the processor uses the widest that pays).
//   3. The output analyser alone, and its share of the processor's time.
//   4. Side by side, when built with the project's LV2 host (lilv installed): our two set-ups
//      against x42 fil4 with 8 sections and LSP's 16-band equalizer with 8 bells, on the same noise
//      and blocks, and the ratios; our LV2 build through the same host as a cross-check. The peers
//      come from Debian's x42-plugins and lsp-plugins-lv2; without them it says so.
//
// Usage: VornaBench [seconds]                 (default 10 s of audio for parts 1 to 3)
//        VornaBench --only SET-UP [seconds [block]]   one set-up (block 512 unless given), for a
//                                             profiler; the set-ups are "default band" and
//                                             "10 dynamic bells"
//   Part 4 plays SECS seconds (default 60) and keeps the best of REPEATS runs (default 5).

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <string>

#include "PluginProcessor.h"

#if VORNA_HAVE_LV2_HOST
 #include "Lv2Host.h"
#endif

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    using BandTable = std::array<BandParameters, BandLimits::numSlots>;
    // All timings are normalised against this rate: seconds of audio = samples / 48000.
    constexpr double sampleRate = 48000.0;
    // The column set of parts 1 and 4. Part 4 indexes its four values by position in this array.
    const int blockSizes[] = { 32, 64, 128, 512 };

    // Reads a POSIX CPU-time clock, so the figures count time the thread or process actually ran,
    // not wall time.
    double cpuSeconds (clockid_t clock)
    {
        timespec t {};
        clock_gettime (clock, &t);
        // Joins seconds and nanoseconds into one double; e.g. 2 s and 500000000 ns give 2.5.
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    std::string environment (const char* name, const std::string& fallback)
    {
        const auto* value = std::getenv (name);
        // An unset variable and an empty one both give the fallback.
        return value != nullptr && *value != 0 ? std::string (value) : fallback;
    }

    /** -12 dBFS white noise (uniform, peak 0.25), or pink noise of the same peak level (Paul
        Kellet's filter). */
    juce::AudioBuffer<float> makeInput (bool pink, int numSamples)
    {
        // A fixed seed, so every run and every set-up sees the same input.
        std::mt19937 random (1234);
        std::uniform_real_distribution<float> white (-0.25f, 0.25f);
        juce::AudioBuffer<float> audio (2, numSamples);

        for (int channel = 0; channel < 2; ++channel)
        {
            // Filter state restarts for each channel, while the generator carries on from channel
            // 0, so the two channels differ.
            float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

            for (int i = 0; i < numSamples; ++i)
            {
                const auto w = white (random);
                auto value = w;

                if (pink)
                {
                    // Six leaky one-pole states, each fed the same white sample with its own
                    // decay; their sum forms the pink noise the function comment names.
                    b0 = 0.99886f * b0 + w * 0.0555179f;
                    b1 = 0.99332f * b1 + w * 0.0750759f;
                    b2 = 0.96900f * b2 + w * 0.1538520f;
                    b3 = 0.86650f * b3 + w * 0.3104856f;
                    b4 = 0.55000f * b4 + w * 0.5329522f;
                    b5 = -0.7616f * b5 - w * 0.0168980f;
                    // b6 is updated after it is used, so each output includes the previous
                    // sample's white term one sample late.
                    value = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362f) * 0.11f;
                    b6 = w * 0.115926f;
                }

                audio.setSample (channel, i, value);
            }
        }

        return audio;
    }

    //==============================================================================
    /** A new processor's bands: one bell at 1000 Hz, 0 dB, in slot 0. */
    BandTable defaultBand()
    {
        BandTable table;
        // Only slot 0 is switched on; the other slots stay as default-constructed.
        table[0].active = true;
        return table;
    }

    /** Ten bells an octave apart from 40 Hz, +-4 dB, Q 1.2; dynamic ones at -30 dB threshold and
        -6 dB range, where white noise puts five envelopes between the threshold and 18 dB above. */
    BandTable tenBells (BandMode mode)
    {
        BandTable table;

        // The frequency doubles from slot to slot: slot 0 is 40 Hz, slot 3 is 320 Hz and slot 9 is
        // 20480 Hz. Even slots boost by 4 dB and odd slots cut by 4 dB.
        for (size_t slot = 0; slot < table.size(); ++slot)
        {
            auto& band = table[slot];
            band.active = true;
            band.mode = mode;
            band.frequency = 40.0f * std::pow (2.0f, (float) slot);
            band.gain = slot % 2 == 0 ? 4.0f : -4.0f;
            band.q = 1.2f;
            band.threshold = -30.0f;
            band.range = -6.0f;
        }

        return table;
    }

    BandTable tenStaticBells()  { return tenBells (BandMode::Static); }
    BandTable tenDynamicBells() { return tenBells (BandMode::Dynamic); }

    /** Runs the input through `process` in blocks and returns the best of `runs` timings, in CPU
        seconds of `clock` per second of audio; `start` sets up a fresh run. */
    double timeBlocks (const std::function<std::function<void (juce::AudioBuffer<float>&)> ()>& start,
                       const juce::AudioBuffer<float>& input, int blockSize, int runs, clockid_t clock)
    {
        // Starts far above any real timing, so the first run always becomes the best.
        auto best = 1.0e30;

        for (int run = 0; run < runs; ++run)
        {
            // A fresh processor or chain for every run, so filter and envelope state never carries
            // from one run into the next. The set-up happens before the clock is read, so it is
            // not timed.
            auto process = start();
            // Each run works on its own copy, so every run processes the same untouched samples.
            auto audio = input;
            const auto started = cpuSeconds (clock);

            for (int position = 0; position < audio.getNumSamples(); position += blockSize)
            {
                // A view onto the copy's two channels from position onwards, of at most blockSize
                // samples. The input must therefore have at least two channels.
                juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, position,
                                                std::min (blockSize, audio.getNumSamples() - position));
                process (block);
            }

            // Keeping the minimum drops runs that were slowed by other load on the machine.
            best = std::min (best, cpuSeconds (clock) - started);
        }

        // CPU seconds divided by seconds of audio; e.g. 0.05 s of CPU for 480000 samples (10 s at
        // 48 kHz) gives 0.005.
        return best / ((double) input.getNumSamples() / sampleRate);
    }

    /** The processor, as a host drives it. */
    double measureProcessor (const BandTable& bands, const juce::AudioBuffer<float>& input, int blockSize, int runs, clockid_t clock)
    {
        // Held outside the lambdas because the process lambda captures by reference and must reach
        // the processor that start just built; it lives until measureProcessor returns.
        std::unique_ptr<Processor> processor;
        juce::MidiBuffer midi;

        return timeBlocks ([&]
        {
            processor = std::make_unique<Processor>();
            Processor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::stereo());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor->setBusesLayout (layout);

            // Every slot is written from the table, including slots left inactive there.
            for (int slot = 0; slot < Processor::numBandSlots; ++slot)
                processor->setBandParametersDirect (slot, bands[(size_t) slot]);

            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);
            // The returned lambda refers to processor and midi by reference; both outlive the
            // timeBlocks call.
            return [&] (juce::AudioBuffer<float>& block) { processor->processBlock (block, midi); };
        }, input, blockSize, runs, clock);
    }

    /** The chain (and its analyser) alone, at a lane width: the processor's processBlock without
        the processor around it. */
    struct StandaloneChain
    {
        // The chain receives the addresses of the three atomics and references to live and
        // analyser. All of these are declared before chain, so they are already constructed when
        // chain is.
        explicit StandaloneChain (int laneWidth) : chain (live, { &mix, &output, &power }, analyser, laneWidth) {}

        std::atomic<float> mix { 100.0f }, output { 0.0f }, power { 1.0f };
        LiveBandState live;
        OutputAnalyser analyser;
        EqualizerChain chain;
    };

    double measureChain (int laneWidth, const BandTable& bands, const juce::AudioBuffer<float>& input, int blockSize, int runs)
    {
        std::unique_ptr<StandaloneChain> standalone;

        return timeBlocks ([&]
        {
            standalone = std::make_unique<StandaloneChain> (laneWidth);

            // Each slot's band is published to the live state that the chain reads; this does the
            // job of the processor's own band handling.
            for (int slot = 0; slot < EqualizerChain::numSlots; ++slot)
                standalone->live.publish (slot, bands[(size_t) slot]);

            standalone->chain.prepare (sampleRate, blockSize);
            standalone->analyser.prepare (sampleRate);
            // Reset after prepare, before the first timed block.
            standalone->chain.reset();
            // Two input and two output channels, matching the stereo input.
            return [&] (juce::AudioBuffer<float>& block) { standalone->chain.process (block, 2, 2); };
        }, input, blockSize, runs, CLOCK_THREAD_CPUTIME_ID);
    }

    double measureAnalyser (const juce::AudioBuffer<float>& input, int runs)
    {
        std::unique_ptr<OutputAnalyser> analyser;
        // Holds one block of mid samples. Blocks in this measurement are 512 samples, which is the
        // largest block this buffer can take.
        std::vector<float> mono (512);

        return timeBlocks ([&]
        {
            analyser = std::make_unique<OutputAnalyser>();
            analyser->prepare (sampleRate);
            return [&] (juce::AudioBuffer<float>& block)
            {
                // Left and right are averaged into one mono signal before the push.
                for (int i = 0; i < block.getNumSamples(); ++i)
                    mono[(size_t) i] = (block.getSample (0, i) + block.getSample (1, i)) * 0.5f;

                analyser->push (mono.data(), block.getNumSamples());
            };
        }, input, 512, runs, CLOCK_THREAD_CPUTIME_ID);
    }

    //==============================================================================
    void printProcessorTable (double seconds)
    {
        // Truncated to whole samples: 10 s gives 480000.
        const auto numSamples = (int) (seconds * sampleRate);
        const auto white = makeInput (false, numSamples);
        const auto pink = makeInput (true, numSamples);

        struct Case
        {
            const char* name;
            BandTable bands;
            const juce::AudioBuffer<float>* input;
        };

        // Pink noise is paired only with the dynamic bells. The cases point at the two buffers
        // instead of copying them.
        const Case cases[] = { { "default band, white noise", defaultBand(), &white },
                               { "10 static bells, white noise", tenStaticBells(), &white },
                               { "10 dynamic bells, white noise", tenDynamicBells(), &white },
                               { "10 dynamic bells, pink noise", tenDynamicBells(), &pink } };

        std::printf ("1. The processor: CPU seconds per second of 48 kHz stereo audio (%.0f s of -12 dBFS noise, best of 3)\n", seconds);
        std::printf ("%-32s %10s %10s %10s %10s\n", "set-up", "block 32", "block 64", "block 128", "block 512");

        for (const auto& c : cases)
        {
            std::printf ("%-32s", c.name);

            // Each cell builds and prepares a fresh processor for every run and times it on the
            // calling thread's CPU clock.
            for (auto blockSize : blockSizes)
                std::printf (" %10.6f", measureProcessor (c.bands, *c.input, blockSize, 3, CLOCK_THREAD_CPUTIME_ID));

            std::printf ("\n");
            std::fflush (stdout);
        }
    }

    void printLaneWidths (double seconds)
    {
        const auto white = makeInput (false, (int) (seconds * sampleRate));
        // A throwaway chain built with fastestLaneWidth reports the width it settled on; that row
        // gets the star.
        const auto chosen = StandaloneChain (EqualizerChain::fastestLaneWidth).chain.getLaneWidth();

        std::printf ("\n2. The chain at each lane width this processor runs (white noise, best of 3; * = the processor's)\n");
        std::printf ("%-10s %16s %16s %16s %16s\n", "lanes", "default, 64", "default, 512", "10 dynamic, 64", "10 dynamic, 512");

        for (auto width : { 1, 4, 8, 16 })
        {
            // Widths this machine cannot run are left out of the table rather than printed as
            // zero.
            if (! canRunLaneWidth (width))
                continue;

            std::printf ("%-10s", (std::to_string (width) + (width == chosen ? " *" : "")).c_str());

            for (const auto& bands : { defaultBand(), tenDynamicBells() })
                for (auto blockSize : { 64, 512 })
                    std::printf (" %16.6f", measureChain (width, bands, white, blockSize, 3));

            std::printf ("\n");
            std::fflush (stdout);
        }
    }

    void printAnalyserShare (double seconds)
    {
        const auto white = makeInput (false, (int) (seconds * sampleRate));
        // The analyser and both totals are all measured at block 512, so the percentages compare
        // like with like; e.g. 0.0005 against 0.005 prints 10 %.
        const auto analyser = measureAnalyser (white, 3);
        const auto defaultTotal = measureProcessor (defaultBand(), white, 512, 3, CLOCK_THREAD_CPUTIME_ID);
        const auto dynamicTotal = measureProcessor (tenDynamicBells(), white, 512, 3, CLOCK_THREAD_CPUTIME_ID);

        std::printf ("\n3. The output analyser alone: %.6f CPU s per s of audio, %.0f %% of the default band's time and %.0f %% "
                     "of ten dynamic bells' (block 512)\n", analyser, 100.0 * analyser / defaultTotal, 100.0 * analyser / dynamicTotal);
    }

#if VORNA_HAVE_LV2_HOST
    /** A peer (or our LV2 build) through the LV2 host: the best of `runs`, or negative when it is
        not there. */
    double measureLv2 (const Lv2Host::Settings& settings, std::vector<std::vector<float>>& audio, int runs, std::string& error)
    {
        // A null host gives -1, which printRow shows as a dash; error keeps whatever load left in
        // it.
        auto host = Lv2Host::load (settings, error);

        if (host == nullptr)
            return -1.0;

        auto best = 1.0e30;

        for (int run = 0; run < runs; ++run)
            best = std::min (best, host->run (audio));

        // The length in seconds comes from the first channel's sample count.
        return best / ((double) audio.front().size() / sampleRate);
    }

    std::vector<std::pair<std::string, float>> pairs (std::initializer_list<std::pair<const char*, float>> list)
    {
        // Turns the literal pairs into pairs that own their strings, so control lists can be
        // written as braces.
        return { list.begin(), list.end() };
    }

    void printSideBySide()
    {
        // SECS and REPEATS come from the environment, not the command line; a value atof or atoi
        // cannot parse gives 0.
        const auto seconds = std::atof (environment ("SECS", "60").c_str());
        const auto repeats = std::atoi (environment ("REPEATS", "5").c_str());
        const auto numSamples = (int) (seconds * sampleRate);

        // Our LV2 build first in the search path.
        const auto systemPath = environment ("LV2_PATH", environment ("HOME", "") + "/.lv2:/usr/local/lib/lv2:/usr/lib/lv2");
        // Our build directory goes first, so the host finds our LV2 build before an installed
        // copy. When LV2_PATH is unset, the home and system folders stand in.
        setenv ("LV2_PATH", (std::string (VORNA_LV2_DIR) + ":" + systemPath).c_str(), 1);

        // Turns on fil4's high-pass and low-pass, both shelves and four parametric sections, eight
        // sections in all, with mixed gains.
        const auto fil4Controls = pairs ({ { "HighPass", 1 }, { "HPfreq", 40 }, { "LowPass", 1 }, { "LPfreq", 16000 }, { "LSsec", 1 },
                                           { "LSgain", 3 }, { "sec1", 1 }, { "gain1", 4 }, { "sec2", 1 }, { "gain2", -3 }, { "sec3", 1 },
                                           { "gain3", 2 }, { "sec4", 1 }, { "gain4", -4 }, { "HSsec", 1 }, { "HSgain", -2 } });
        std::vector<std::pair<std::string, float>> lspControls;

        // Eight LSP bands an octave apart from 100 Hz (100, 200, ... 12800 Hz), with g alternating
        // between 2.0 and 0.5.
        for (int band = 0; band < 8; ++band)
        {
            const auto index = std::to_string (band);
            lspControls.insert (lspControls.end(), { { "ft_" + index, 1.0f }, { "f_" + index, 100.0f * (float) (1 << band) },
                                                     { "g_" + index, band % 2 == 0 ? 2.0f : 0.5f }, { "q_" + index, 1.0f } });
        }

        std::printf ("\n4. Side by side: %.0f s of -12 dBFS stereo white noise at 48 kHz, best of %d, CPU seconds of the process "
                     "per second of audio; peers and our LV2 build through the project's LV2 host\n", seconds, repeats);
        std::printf ("%-46s %10s %10s %10s %10s\n", "", "block 32", "block 64", "block 128", "block 512");

        struct Row
        {
            std::string name;
            double values[4];
        };

        // Rows 0 and 1 are timed in process, and rows 2 to 4 through the LV2 host in the order of
        // lv2Runs below; ratio picks rows by these indices.
        std::vector<Row> rows = { { "Vorna, 10 dynamic bells (in process)", {} }, { "Vorna, default band (in process)", {} },
                                  { "Vorna, default band (LV2 build)", {} }, { "x42 fil4, all 8 sections on", {} },
                                  { "LSP para x16, 8 bells IIR", {} } };
        std::string missing;
        const auto white = makeInput (false, numSamples);

        // All rows use the process CPU clock here, so time on any thread of the process counts,
        // for in-process and LV2 rows alike.
        for (size_t b = 0; b < std::size (blockSizes); ++b)
        {
            const auto blockSize = blockSizes[b];
            rows[0].values[b] = measureProcessor (tenDynamicBells(), white, blockSize, repeats, CLOCK_PROCESS_CPUTIME_ID);
            rows[1].values[b] = measureProcessor (defaultBand(), white, blockSize, repeats, CLOCK_PROCESS_CPUTIME_ID);

            const Lv2Host::Settings lv2Runs[] = { { JucePlugin_LV2URI, {}, {}, sampleRate, blockSize },
                                                  { "http://gareus.org/oss/lv2/fil4#stereo", fil4Controls, {}, sampleRate, blockSize },
                                                  { "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", lspControls, {}, sampleRate, blockSize } };

            for (size_t i = 0; i < std::size (lv2Runs); ++i)
            {
                // A new noise buffer for each plugin and block size, in the per-channel vector
                // form that the host's run takes.
                auto audio = makeBenchNoise (2, numSamples);
                std::string error;
                rows[2 + i].values[b] = measureLv2 (lv2Runs[i], audio, repeats, error);

                // Each distinct error is listed once, though it comes back for every block size.
                if (! error.empty() && missing.find (error) == std::string::npos)
                    missing += "  (" + error + ")\n";
            }
        }

        const auto printRow = [] (const std::string& name, const double* values, const char* format)
        {
            std::printf ("%-46s", name.c_str());

            for (size_t b = 0; b < std::size (blockSizes); ++b)
                values[b] < 0.0 ? std::printf (" %10s", "-") : std::printf (format, values[b]);

            std::printf ("\n");
        };

        for (const auto& row : rows)
            printRow (row.name, row.values, " %10.6f");

        const auto ratio = [&] (const char* name, size_t ours, size_t theirs, const char* goal)
        {
            double values[4];

            for (size_t b = 0; b < 4; ++b)
                values[b] = rows[ours].values[b] < 0.0 || rows[theirs].values[b] <= 0.0 ? -1.0 : rows[ours].values[b] / rows[theirs].values[b];

            printRow (std::string ("ratio: ") + name + goal, values, " %10.3f");
        };

        // Rows 0 and 3 compare ten dynamic bells with fil4, rows 1 and 4 the default band with
        // LSP, and rows 2 and 1 the LV2 build with the same band in process.
        ratio ("10 dynamic bells / fil4", 0, 3, " (goal <= 1.0)");
        ratio ("default band / LSP 8 bells", 1, 4, " (goal <= 2.0)");
        ratio ("default band, LV2 build / in process", 2, 1, "");
        std::printf ("%s", missing.c_str());
    }
#endif

    int runOnly (const std::string& name, double seconds, int blockSize)
    {
        // Only the two set-up names below are accepted; anything else exits with status 2.
        if (name != "default band" && name != "10 dynamic bells")
        {
            std::fprintf (stderr, "unknown set-up \"%s\": \"default band\" or \"10 dynamic bells\"\n", name.c_str());
            return 2;
        }

        const auto input = makeInput (false, (int) (seconds * sampleRate));
        const auto repeats = std::atoi (environment ("REPEATS", "5").c_str());
        const auto bands = name == "default band" ? defaultBand() : tenDynamicBells();
        // Uses the process CPU clock, as part 4 does, with REPEATS runs.
        std::printf ("%s, block %d: %.6f\n", name.c_str(), blockSize, measureProcessor (bands, input, blockSize, repeats, CLOCK_PROCESS_CPUTIME_ID));
        return 0;
    }
}

int main (int argc, char** argv)
{
    // The JUCE environment lives for the whole of main, because every processor, chain and
    // analyser is built under it.
    const juce::ScopedJuceInitialiser_GUI juce;

    // --only needs a set-up name; seconds and block size are optional positional arguments after
    // it.
    if (argc > 2 && std::string (argv[1]) == "--only")
        return runOnly (argv[2], argc > 3 ? std::atof (argv[3]) : 60.0, argc > 4 ? std::atoi (argv[4]) : 512);

    // Any first argument other than --only is read as the number of seconds.
    const auto seconds = argc > 1 ? std::atof (argv[1]) : 10.0;
    printProcessorTable (seconds);
    printLaneWidths (seconds);
    printAnalyserShare (seconds);

   #if VORNA_HAVE_LV2_HOST
    printSideBySide();
   #else
    std::printf ("\n4. Side by side: not built (the project's LV2 host needs lilv: liblilv-dev)\n");
   #endif
    return 0;
}
