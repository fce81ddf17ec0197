#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

/** A small LV2 host for timing equalizers, ours and others, in this process: it loads one plug-in
    through lilv (which searches LV2_PATH, or the system's folders), gives it what the plug-ins it
    is used with need (URID map and unmap, options with the block lengths and the sample rate,
    bounded block lengths, a log), connects its ports and runs it over stereo audio in blocks of
    a fixed size. A plug-in with one output runs as two instances, one per channel.

    Settings reach the plug-in as control-port values, by port symbol, or as patch:Set messages
    in the first block, by parameter URI (how the framework's LV2 plug-ins take theirs). */
class Lv2Host
{
public:
    struct Settings
    {
        std::string uri;
        std::vector<std::pair<std::string, float>> controls;   // port symbol, value
        std::vector<std::pair<std::string, float>> parameters; // parameter URI, value
        double sampleRate = 48000.0;
        int blockSize = 512;
    };

    /** Loads and activates the plug-in; null, with the reason in `error`, when that fails. */
    static std::unique_ptr<Lv2Host> load (const Settings& settings, std::string& error);

    ~Lv2Host();

    /** Runs the two channels through the plug-in in blocks (its output is dropped) and returns
        the CPU time of the whole process spent in its run calls, in seconds. */
    double run (std::vector<std::vector<float>>& channels);

private:
    struct World;
    explicit Lv2Host (std::unique_ptr<World> world);

    std::unique_ptr<World> world;
};

/** The noise the benchmarks play: uniform white noise, peak 0.25 (-12 dBFS), the same for a seed. */
std::vector<std::vector<float>> makeBenchNoise (int numChannels, int numSamples, unsigned seed = 1234);

/** CPU seconds of the whole process so far. */
double processCpuSeconds();
