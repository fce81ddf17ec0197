
/*
 * Holds twelve constant equalizer presets in a file-local table built once from two constexpr
 * helpers, and gives access to it by reference and by exact name. Each entry names its bands in
 * order and says how many of its five band records are in use. Both functions point into the same
 * static array, which lives for the whole program.
 */
#include "engine/FactoryPresets.h"

namespace
{
    // Short aliases keep each preset row readable; off and dyn pick the band's mode, Static or
    // Dynamic.
    constexpr auto bell = BandType::Bell;
    constexpr auto lowShelf = BandType::LowShelf;
    constexpr auto highShelf = BandType::HighShelf;
    constexpr auto highPass = BandType::HighPass;
    constexpr auto off = BandMode::Static;
    constexpr auto dyn = BandMode::Dynamic;

    // Always builds an enabled band, and reorders the arguments into the record's field order:
    // type comes first here but fifth in the record, after active, frequency, gain and q.
    constexpr BandParameters band (BandType type, float frequency, float gain, float q, BandMode mode,
                                   float threshold, float range, float attack, float release) noexcept
    {
        return { true, frequency, gain, q, type, mode, threshold, range, attack, release };
    }

    /** A static band keeps the default dynamic settings. */
    constexpr BandParameters plain (BandType type, float frequency, float gain, float q) noexcept
    {
        // For example, plain (lowShelf, 90, 1.6, 0.72) is the same record as band (lowShelf, 90,
        // 1.6, 0.72, off, -24, -6, 15, 140).
        return band (type, frequency, gain, q, off, -24.0f, -6.0f, 15.0f, 140.0f);
    }

    // Each row is name, numBands, then the listed records. Entries past them up to maximumBands
    // are value-initialised BandParameters, so numBands, which equals the listed count in every
    // row, tells how many to use. The size 12 must match the header's declaration.
    const std::array<FactoryPreset, 12> presets { {
        { "Blank Canvas", 1, { plain (bell, 1000.0f, 0.0f, 1.0f) } },
        { "Weight + Air", 3, { plain (lowShelf, 90.0f, 1.6f, 0.72f),
                               band (bell, 2800.0f, -1.1f, 1.45f, dyn, -27.0f, -2.8f, 10.0f, 95.0f),
                               plain (highShelf, 12000.0f, 1.8f, 0.68f) } },
        { "Surgical Control", 3, { plain (highPass, 95.0f, 0.0f, 0.82f),
                                   band (bell, 320.0f, -2.4f, 3.0f, dyn, -31.0f, -4.2f, 9.0f, 105.0f),
                                   band (bell, 4100.0f, -2.3f, 3.2f, dyn, -29.0f, -5.5f, 4.0f, 80.0f) } },
        { "Vocal Tuck", 4, { plain (highPass, 120.0f, 0.0f, 0.78f),
                             plain (bell, 360.0f, -1.4f, 1.15f),
                             band (bell, 2900.0f, -2.0f, 2.3f, dyn, -29.0f, -3.5f, 4.0f, 75.0f),
                             plain (highShelf, 12500.0f, 1.3f, 0.68f) } },
        { "Punch Shelf", 3, { plain (highPass, 60.0f, 0.0f, 0.85f),
                              band (lowShelf, 90.0f, 2.4f, 0.8f, dyn, -24.0f, -2.3f, 14.0f, 150.0f),
                              plain (bell, 1800.0f, 1.0f, 0.95f) } },
        { "De-Harsh Dynamic", 3, { band (bell, 6800.0f, -1.0f, 2.2f, dyn, -31.0f, -6.0f, 2.5f, 60.0f),
                                   band (bell, 10500.0f, -0.8f, 2.0f, dyn, -33.0f, -4.5f, 1.8f, 55.0f),
                                   plain (highShelf, 12500.0f, 0.8f, 0.7f) } },
        { "Master Polish", 4, { plain (lowShelf, 80.0f, 1.0f, 0.75f),
                                band (bell, 300.0f, -1.0f, 1.1f, dyn, -30.0f, -2.5f, 14.0f, 130.0f),
                                band (bell, 3200.0f, -0.8f, 1.9f, dyn, -28.0f, -2.2f, 6.0f, 85.0f),
                                plain (highShelf, 14500.0f, 1.2f, 0.62f) } },
        { "Low-End Control", 4, { plain (highPass, 35.0f, 0.0f, 0.78f),
                                  band (bell, 75.0f, -1.1f, 1.15f, dyn, -27.0f, -3.0f, 18.0f, 180.0f),
                                  band (bell, 220.0f, -1.4f, 1.45f, dyn, -30.0f, -3.2f, 12.0f, 130.0f),
                                  plain (bell, 2800.0f, 0.8f, 0.9f) } },
        { "Presence Lift", 4, { plain (highPass, 140.0f, 0.0f, 0.8f),
                                band (bell, 2100.0f, -0.8f, 1.5f, dyn, -28.0f, -2.2f, 7.0f, 90.0f),
                                plain (bell, 4300.0f, 1.6f, 1.05f),
                                plain (highShelf, 11800.0f, 0.9f, 0.7f) } },
        { "Air Tamer", 3, { plain (bell, 4200.0f, -0.8f, 1.5f),
                            band (bell, 8300.0f, -1.1f, 2.5f, dyn, -31.0f, -5.0f, 2.0f, 58.0f),
                            plain (highShelf, 14500.0f, 1.0f, 0.62f) } },
        { "Acoustic Gloss", 5, { plain (highPass, 85.0f, 0.0f, 0.8f),
                                 plain (bell, 240.0f, -1.0f, 1.2f),
                                 plain (bell, 3200.0f, 1.1f, 1.0f),
                                 band (bell, 8700.0f, -0.9f, 2.1f, dyn, -30.0f, -3.2f, 3.0f, 65.0f),
                                 plain (highShelf, 13500.0f, 1.5f, 0.65f) } },
        { "Kick Tightener", 4, { plain (highPass, 28.0f, 0.0f, 0.75f),
                                 plain (bell, 62.0f, 1.4f, 0.95f),
                                 band (bell, 245.0f, -2.0f, 1.6f, dyn, -26.0f, -4.0f, 8.0f, 105.0f),
                                 plain (bell, 3300.0f, 1.1f, 1.1f) } },
    } };
}

const std::array<FactoryPreset, 12>& getFactoryPresets() noexcept
{
    return presets;
}

const FactoryPreset* findFactoryPreset (const juce::String& name) noexcept
{
    // Linear search in menu order, comparing the juce::String with each name exactly, letter case
    // and spaces included. The twelve names are distinct, so at most one can match. The result
    // points into the static table; an empty or unknown name gives nullptr.
    for (const auto& preset : presets)
        if (name == preset.name)
            return &preset;

    return nullptr;
}
