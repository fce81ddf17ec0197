// Times one LV2 plug-in, ours or another, on stereo white noise at 48 kHz through the project's
// LV2 host (Lv2Host.h), and prints the CPU seconds it takes per second of audio. Judges nothing.
//
// Usage: VornaLv2Bench [--block N] [--seconds S] [--repeats R]
//                      [-c SYMBOL VALUE]... [-p PARAMETER_URI VALUE]... PLUGIN_URI
//   -c sets a control port by its symbol, -p sends a parameter as a patch:Set message (how the
//   framework's LV2 plug-ins take their parameters, e.g. -p <plug-in URI>:output -6). The best of
//   R runs (default 5) over S seconds of noise (default 60) in blocks of N (default 512).
//   lilv finds plug-ins in LV2_PATH, or in the system's LV2 folders.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Lv2Host.h"

namespace
{
    int usage()
    {
        std::fprintf (stderr, "usage: VornaLv2Bench [--block N] [--seconds S] [--repeats R] "
                              "[-c SYMBOL VALUE]... [-p PARAMETER_URI VALUE]... PLUGIN_URI\n");
        return 2;
    }
}

int main (int argc, char** argv)
{
    Lv2Host::Settings settings;
    double seconds = 60.0;
    int repeats = 5;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const auto hasValues = [&] (int count) { return i + count < argc; };

        if (argument == "--block" && hasValues (1))
            settings.blockSize = std::atoi (argv[++i]);
        else if (argument == "--seconds" && hasValues (1))
            seconds = std::atof (argv[++i]);
        else if (argument == "--repeats" && hasValues (1))
            repeats = std::atoi (argv[++i]);
        else if ((argument == "-c" || argument == "-p") && hasValues (2))
        {
            auto& list = argument == "-c" ? settings.controls : settings.parameters;
            const std::string name = argv[i + 1];
            list.emplace_back (name, (float) std::atof (argv[i + 2]));
            i += 2;
        }
        else if (argument[0] != '-' && settings.uri.empty())
            settings.uri = argument;
        else
            return usage();
    }

    if (settings.uri.empty() || settings.blockSize < 1 || seconds <= 0.0 || repeats < 1)
        return usage();

    std::string error;
    auto host = Lv2Host::load (settings, error);

    if (host == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    auto audio = makeBenchNoise (2, (int) (seconds * settings.sampleRate));
    auto best = 1.0e30;

    for (int run = 0; run < repeats; ++run)
        best = std::min (best, host->run (audio));

    std::printf ("%s block=%d audio=%.1fs cpu_per_audio_s=%.6f (%.3f %% of one core)\n", settings.uri.c_str(),
                 settings.blockSize, seconds, best / seconds, 100.0 * best / seconds);
    return 0;
}
