#pragma once

#include <array>

#include <juce_core/juce_core.h>

/** The editor's display sizes, smallest first, by their percentage: a size's window size factor is
    its percentage / 100, its key in the preferences file the percentage ("50") and its text in the
    settings menu the percentage with a per-cent sign ("50%"). An index outside the table stands for
    the default size, 100 %. */
namespace DisplaySizes
{
    inline constexpr std::array<int, 5> percentages { 50, 75, 100, 125, 150 };
    inline constexpr int numSizes = (int) percentages.size();
    inline constexpr int defaultIndex = 2;

    /** The percentage of a size; the default's for an index outside the table. */
    constexpr int percentageOf (int index) noexcept
    {
        return percentages[(size_t) (index >= 0 && index < numSizes ? index : defaultIndex)];
    }

    constexpr double factorOf (int index) noexcept { return percentageOf (index) / 100.0; }

    inline juce::String keyOf (int index) { return juce::String (percentageOf (index)); }

    inline juce::String menuTextOf (int index) { return keyOf (index) + "%"; }

    /** The size whose key a text is once trimmed and lower-cased; the default for any other text. */
    inline int indexOfKey (const juce::String& key)
    {
        const auto cleaned = key.trim().toLowerCase();

        for (int index = 0; index < numSizes; ++index)
            if (cleaned == keyOf (index))
                return index;

        return defaultIndex;
    }
}
