#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "engine/BandModel.h"

/** The twelve factory presets: constant band records, in menu order. */
struct FactoryPreset
{
    static constexpr int maximumBands = 5;

    const char* name;
    int numBands;
    std::array<BandParameters, maximumBands> bands;
};

const std::array<FactoryPreset, 12>& getFactoryPresets() noexcept;

/** The preset of that exact name (letter case and blanks count), or nullptr. */
const FactoryPreset* findFactoryPreset (const juce::String& name) noexcept;
