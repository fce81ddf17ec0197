/*
 * Hosts one LV2 plug-in through lilv for timing. World::load finds the plug-in, sorts each port
 * into a PortKind, builds the URID map, options and features, then instantiates and activates one
 * or two instances with their control ports already bound. Lv2Host::run walks the audio in blocks;
 * for each block and instance, connectBlock rebinds the audio, CV and atom ports at that block's
 * offset before the instance runs. World holds the state these calls share: the URID table, the
 * option values the plug-in reads, and per-instance control and atom buffers. load must succeed
 * before run is called.
 */
#include "Lv2Host.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>
#include <unordered_map>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/log/log.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/urid/urid.h>

namespace
{
    // Bytes in each atom port buffer. The same value is also given to the plug-in as its
    // sequenceSize option.
    constexpr std::uint32_t atomCapacity = 8192;

    /** URIDs for the plug-in: every URI gets the next number, from 1. */
    struct UridMap
    {
        // Serialises map and unmap, since the plug-in may call them from more than one thread.
        std::mutex lock;
        std::unordered_map<std::string, LV2_URID> ids;
        std::vector<std::string> uris;

        // Returns the id a URI already has. Otherwise it appends the URI, so ids count up from 1
        // and 0 is never handed out.
        LV2_URID map (const char* uri)
        {
            const std::lock_guard<std::mutex> guard (lock);
            const auto found = ids.find (uri);

            if (found != ids.end())
                return found->second;

            uris.emplace_back (uri);
            // The id is the list size after the append: the first URI gets 1, the second 2. unmap
            // relies on this to index with id - 1.
            return ids[uri] = (LV2_URID) uris.size();
        }

        const char* unmap (LV2_URID id)
        {
            const std::lock_guard<std::mutex> guard (lock);
            // Id 0, or any id not yet issued, gives null rather than indexing out of range.
            return id >= 1 && id <= uris.size() ? uris[id - 1].c_str() : nullptr;
        }

        static LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri)
        {
            return static_cast<UridMap*> (handle)->map (uri);
        }

        static const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
        {
            return static_cast<UridMap*> (handle)->unmap (id);
        }
    };

    // Ignores the handle and the message type, so every log level goes to stderr the same way.
    int logVPrintf (LV2_Log_Handle, LV2_URID, const char* format, va_list arguments)
    {
        return std::vfprintf (stderr, format, arguments);
    }

    int logPrintf (LV2_Log_Handle handle, LV2_URID type, const char* format, ...)
    {
        va_list arguments;
        va_start (arguments, format);
        const auto result = logVPrintf (handle, type, format, arguments);
        va_end (arguments);
        return result;
    }

    /** An atom sequence buffer, aligned as atoms must be. */
    struct AtomBuffer
    {
        // Stored as 64-bit words to keep the 8-byte alignment atoms need: 8192 / 8 = 1024 words,
        // all zero at first.
        std::vector<std::uint64_t> storage = std::vector<std::uint64_t> (atomCapacity / sizeof (std::uint64_t));
        bool isInput = false;

        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (storage.data()); }
    };
}

struct Lv2Host::World
{
    // unused marks an optional port of an unknown class; it is bound to null once and never
    // touched again.
    enum class PortKind { audioInput, audioOutput, control, atom, cv, unused };

    // Each instance is deactivated before it is freed. The world is freed last because the plugin
    // pointer belongs to it.
    ~World()
    {
        for (auto* instance : instances)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }

        if (world != nullptr)
            lilv_world_free (world);
    }

    bool load (const Settings& s, std::string& error);
    void connectBlock (size_t instance, std::vector<std::vector<float>>& channels, int start, bool first);

    Settings settings;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    UridMap urids;
    // The map, unmap and option entries point into this object, so it has to stay at one address;
    // Lv2Host holds it through a unique_ptr.
    LV2_URID_Map map { &urids, UridMap::mapCallback };
    LV2_URID_Unmap unmap { &urids, UridMap::unmapCallback };
    LV2_Log_Log log { nullptr, logPrintf, logVPrintf };
    // The options point at these fields. Nominal and maximum both read maximumBlock, and the
    // minimum stays 1 because the last block can be short.
    std::int32_t minimumBlock = 1, maximumBlock = 512, sequenceSize = (std::int32_t) atomCapacity;
    float sampleRate = 48000.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Atom_Forge forge {};

    std::vector<PortKind> portKinds;
    std::vector<bool> portIsInput;
    std::vector<float> defaults;
    int numAudioOutputs = 0;
    std::vector<LilvInstance*> instances;
    std::vector<std::vector<float>> controls;     // per instance, per port
    std::vector<std::vector<AtomBuffer>> atoms;   // per instance, per port (empty when not an atom port)
    std::vector<float> silence;
    std::vector<std::vector<float>> outputs; // the plug-in's output, one block per channel, dropped
};

// Returns false with a message in error at the first failure. Instances created before that
// failure are still released by the destructor.
bool Lv2Host::World::load (const Settings& s, std::string& error)
{
    settings = s;
    world = lilv_world_new();
    lilv_world_load_all (world);

    auto* uri = lilv_new_uri (world, s.uri.c_str());
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);

    if (plugin == nullptr)
    {
        // Shows LV2_PATH, or an empty value when it is unset, because that is where lilv looked.
        error = "no LV2 plug-in " + s.uri + " (LV2_PATH=" + (std::getenv ("LV2_PATH") != nullptr ? std::getenv ("LV2_PATH") : "") + ")";
        return false;
    }

    const auto node = [this] (const char* nodeUri) { return lilv_new_uri (world, nodeUri); };
    auto* audioClass = node (LV2_CORE__AudioPort);
    auto* controlClass = node (LV2_CORE__ControlPort);
    auto* atomClass = node (LV2_ATOM__AtomPort);
    auto* cvClass = node (LV2_CORE__CVPort);
    auto* inputClass = node (LV2_CORE__InputPort);
    auto* optional = node (LV2_CORE__connectionOptional);

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minimums (numPorts), maximums (numPorts);
    defaults.resize (numPorts);
    // lilv writes NaN for any range value a port does not declare. This is handled when the start
    // values are built below.
    lilv_plugin_get_port_ranges_float (plugin, minimums.data(), maximums.data(), defaults.data());

    for (std::uint32_t i = 0; i < numPorts; ++i)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, i);
        const auto isInput = lilv_port_is_a (plugin, port, inputClass);
        portIsInput.push_back (isInput);

        if (lilv_port_is_a (plugin, port, audioClass))
        {
            portKinds.push_back (isInput ? PortKind::audioInput : PortKind::audioOutput);
            numAudioOutputs += isInput ? 0 : 1;
        }
        else if (lilv_port_is_a (plugin, port, controlClass))
            portKinds.push_back (PortKind::control);
        else if (lilv_port_is_a (plugin, port, atomClass))
            portKinds.push_back (PortKind::atom);
        else if (lilv_port_is_a (plugin, port, cvClass))
            portKinds.push_back (PortKind::cv);
        else if (lilv_port_has_property (plugin, port, optional))
            portKinds.push_back (PortKind::unused);
        else
            error = "port " + std::to_string (i) + " is of a kind this host does not know";
    }

    for (auto* n : { audioClass, controlClass, atomClass, cvClass, inputClass, optional })
        lilv_node_free (n);

    if (! error.empty())
        return false;

    // Outputs are mapped onto the two channels. A plug-in with 0 or more than 2 audio outputs is
    // refused.
    if (numAudioOutputs < 1 || numAudioOutputs > 2)
    {
        error = "the plug-in has " + std::to_string (numAudioOutputs) + " audio outputs; this host runs 1 or 2";
        return false;
    }

    // Options and features.
    maximumBlock = s.blockSize;
    // Stored as float because the sampleRate option is declared with the atom Float type.
    sampleRate = (float) s.sampleRate;
    const auto intType = urids.map (LV2_ATOM__Int), floatType = urids.map (LV2_ATOM__Float);
    // The last entry, all zeros, marks the end of the option list.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), intType, &minimumBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), intType, &maximumBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__nominalBlockLength), sizeof (std::int32_t), intType, &maximumBlock },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__sequenceSize), sizeof (std::int32_t), intType, &sequenceSize },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), floatType, &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };

    const LV2_Feature mapFeature { LV2_URID__map, &map }, unmapFeature { LV2_URID__unmap, &unmap };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options.data() };
    // Declares that no block will exceed maxBlockLength; this feature carries no data.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature logFeature { LV2_LOG__log, &log };
    // Null-terminated, as lilv_plugin_instantiate expects.
    const LV2_Feature* features[] = { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, &logFeature, nullptr };
    // The forge writes the patch:Set messages in connectBlock, using the same URID map the plug-in
    // sees.
    lv2_atom_forge_init (&forge, &map);

    // Control values: the defaults, then the settings by symbol.
    std::vector<float> values (numPorts);

    // NaN is the only value not equal to itself, so a port with no default starts at 0.
    for (std::uint32_t i = 0; i < numPorts; ++i)
        values[i] = defaults[i] == defaults[i] ? defaults[i] : 0.0f;

    // An unknown symbol fails the whole load. A symbol given twice keeps its later value.
    for (const auto& [symbol, value] : s.controls)
    {
        auto* name = lilv_new_string (world, symbol.c_str());
        const auto* port = lilv_plugin_get_port_by_symbol (plugin, name);
        lilv_node_free (name);

        if (port == nullptr)
        {
            error = "the plug-in has no port " + symbol;
            return false;
        }

        values[lilv_port_get_index (plugin, port)] = value;
    }

    // One block of zeros, shared by every CV port, inputs and outputs alike.
    silence.assign ((size_t) s.blockSize, 0.0f);
    outputs.assign (2, std::vector<float> ((size_t) s.blockSize));
    // A plug-in with one output gets two instances, one per channel. A plug-in with two outputs
    // gets a single instance for both channels.
    const auto numInstances = numAudioOutputs == 1 ? 2 : 1;

    for (int k = 0; k < numInstances; ++k)
    {
        auto* instance = lilv_plugin_instantiate (plugin, s.sampleRate, features);

        if (instance == nullptr)
        {
            error = "the plug-in did not instantiate";
            return false;
        }

        instances.push_back (instance);
        // Each instance gets its own copy of the start values, and its control ports point into
        // that copy.
        controls.push_back (values);
        atoms.emplace_back (numPorts);

        for (std::uint32_t i = 0; i < numPorts; ++i)
        {
            // Control and unused ports are bound once here. Audio, CV and atom ports are rebound
            // for every block in connectBlock.
            if (portKinds[i] == PortKind::control)
                lilv_instance_connect_port (instance, i, &controls.back()[i]);
            else if (portKinds[i] == PortKind::atom)
                atoms.back()[i].isInput = portIsInput[i];
            else if (portKinds[i] == PortKind::unused)
                lilv_instance_connect_port (instance, i, nullptr);
        }

        lilv_instance_activate (instance);
    }

    return true;
}

// Binds instance k's audio, CV and atom ports for the block that starts at sample start. When
// first is true, it also queues the patch:Set messages on every atom input.
void Lv2Host::World::connectBlock (size_t k, std::vector<std::vector<float>>& channels, int start, bool first)
{
    auto* instance = instances[k];
    const auto sequenceType = urids.map (LV2_ATOM__Sequence), chunkType = urids.map (LV2_ATOM__Chunk);
    int audioIn = 0, audioOut = 0;

    for (std::uint32_t i = 0; i < portKinds.size(); ++i)
    {
        switch (portKinds[i])
        {
            case PortKind::audioInput:
            case PortKind::audioOutput:
            {
                // One instance takes both channels; two take one each.
                const auto isInput = portKinds[i] == PortKind::audioInput;
                auto& index = isInput ? audioIn : audioOut;
                // With two instances, instance k uses channel k on every audio port. With one
                // instance, the first input or output uses channel 0 and any later one uses
                // channel 1.
                const auto channel = instances.size() == 2 ? k : (size_t) std::min (index, 1);
                // Inputs point into the caller's audio at the block offset. Outputs always write
                // to the start of the shared scratch blocks, so each block overwrites the one
                // before.
                lilv_instance_connect_port (instance, i, isInput ? channels[channel].data() + start : outputs[channel].data());
                ++index;
                break;
            }

            case PortKind::cv:
                lilv_instance_connect_port (instance, i, silence.data());
                break;

            case PortKind::atom:
            {
                auto& buffer = atoms[k][i];
                auto* sequence = buffer.sequence();

                if (buffer.isInput)
                {
                    // Every block, an input sequence is reset to empty, so events written in one
                    // block are not sent again in the next.
                    sequence->atom.size = sizeof (LV2_Atom_Sequence_Body);
                    sequence->atom.type = sequenceType;
                    sequence->body.unit = 0;
                    sequence->body.pad = 0;

                    // first is true only for the block at sample 0, so the messages go out once in
                    // each run call, on every repeat.
                    if (first && ! settings.parameters.empty())
                    {
                        LV2_Atom_Forge_Frame sequenceFrame, objectFrame;
                        // The forge writes over the empty header just set. A unit of 0 means event
                        // times are counted in frames.
                        lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (sequence), atomCapacity);
                        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

                        for (const auto& [parameter, value] : settings.parameters)
                        {
                            // Every message is stamped at frame 0, in the order the settings list
                            // them.
                            lv2_atom_forge_frame_time (&forge, 0);
                            lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
                            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                            lv2_atom_forge_urid (&forge, urids.map (parameter.c_str()));
                            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                            lv2_atom_forge_float (&forge, value);
                            lv2_atom_forge_pop (&forge, &objectFrame);
                        }

                        lv2_atom_forge_pop (&forge, &sequenceFrame);
                    }
                }
                else
                {
                    // An output sequence is handed over as a Chunk whose size is the free space,
                    // which tells the plug-in how many bytes it may write.
                    sequence->atom.size = atomCapacity - (std::uint32_t) sizeof (LV2_Atom);
                    sequence->atom.type = chunkType;
                }

                lilv_instance_connect_port (instance, i, sequence);
                break;
            }

            case PortKind::control:
            case PortKind::unused:
                break;
        }
    }
}

Lv2Host::Lv2Host (std::unique_ptr<World> w) : world (std::move (w)) {}
Lv2Host::~Lv2Host() = default;

// Returns null when World::load fails; error then holds its reason.
std::unique_ptr<Lv2Host> Lv2Host::load (const Settings& settings, std::string& error)
{
    auto world = std::make_unique<World>();

    if (! world->load (settings, error))
        return nullptr;

    return std::unique_ptr<Lv2Host> (new Lv2Host (std::move (world)));
}

double Lv2Host::run (std::vector<std::vector<float>>& channels)
{
    auto& w = *world;
    // The length is taken from the first channel, and the second is read over the same range.
    // Example: 60 s at 48 kHz gives 2,880,000 samples, which makes exactly 5625 blocks of 512.
    const auto numSamples = (int) channels.front().size();
    // Process CPU time covers connectBlock and the forging too, plus the CPU used by any other
    // thread in the process while the timing runs.
    const auto started = processCpuSeconds();

    for (int start = 0; start < numSamples; start += w.settings.blockSize)
    {
        // The last block may be short. For example, 1000 samples in blocks of 512 run as 512 and
        // then 488.
        const auto length = std::min (w.settings.blockSize, numSamples - start);

        for (size_t k = 0; k < w.instances.size(); ++k)
        {
            w.connectBlock (k, channels, start, start == 0);
            lilv_instance_run (w.instances[k], (std::uint32_t) length);
        }
    }

    return processCpuSeconds() - started;
}

// Draws every channel in turn from one generator seeded with seed. The channels therefore differ
// from each other, but the same seed always gives the same output.
std::vector<std::vector<float>> makeBenchNoise (int numChannels, int numSamples, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> white (-0.25f, 0.25f);
    std::vector<std::vector<float>> channels ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

    for (auto& channel : channels)
        for (auto& sample : channel)
            sample = white (random);

    return channels;
}

double processCpuSeconds()
{
    // CLOCK_PROCESS_CPUTIME_ID counts the CPU time of all threads in the process, not wall-clock
    // time.
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    // Example: tv_sec 2 and tv_nsec 500000000 give 2.5 seconds.
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}
