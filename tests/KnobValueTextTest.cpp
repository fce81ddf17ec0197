// What the inspector's knobs show for a value, and how they read what a user types.

#include <gtest/gtest.h>

#include "view/KnobValueText.h"

namespace
{
    using namespace KnobValueText;

    // Frequencies below 1000 Hz keep up to two decimals and drop trailing zeros (440.0 gives "440
    // Hz"), while 1000 and above switch to kHz with two decimals, so 999.99 stays in Hz and 1000.0
    // reads "1.00 kHz".
    TEST (KnobValueText, ShownTexts)
    {
        // Each pair holds the formatted text and the expected string. Q shows two decimals (0.707
        // rounds to "0.71"), while range, threshold, attack and release show one (6.26 gives "6.3
        // dB").
        const std::pair<juce::String, juce::String> cases[] {
            { formatFrequencyText (999.99), "999.99 Hz" },
            { formatFrequencyText (440.0), "440 Hz" },
            { formatFrequencyText (123.45), "123.45 Hz" },
            { formatFrequencyText (1000.0), "1.00 kHz" },
            { formatFrequencyText (20000.0), "20.00 kHz" },
            { formatGainText (-3.5), "-3.5 dB" },
            { formatQText (0.707), "0.71" },
            { formatQText (12.0), "12.00" },
            { formatThresholdText (-24.0), "-24.0 dB" },
            { formatRangeText (6.26), "6.3 dB" },
            { formatAttackText (15.0), "15.0 ms" },
            { formatReleaseText (140.0), "140.0 ms" },
        };

        for (const auto& [shown, expected] : cases)
            EXPECT_EQ (shown, expected);
    }

    // A case holds the parser to call, the text as typed, and its reading; nullopt means the text
    // must be rejected.
    struct TypedCase
    {
        std::optional<double> (*parse) (const juce::String&);
        const char* typed;
        std::optional<double> expected;
    };

    TEST (KnobValueText, TypedTextReadsAsTheUserMeansIt)
    {
        // The unit may be left out, written in any case, or spaced off. "k" multiplies by 1000
        // ("2k" is 2000). Text with the wrong unit, no number, a non-finite value or an
        // overflowing one ("1e999") is rejected.
        const TypedCase cases[] {
            { parseFrequencyText, "2000", 2000.0 },
            { parseFrequencyText, "2000 Hz", 2000.0 },
            { parseFrequencyText, "2000hz", 2000.0 },
            { parseFrequencyText, "2k", 2000.0 },
            { parseFrequencyText, "2 kHz", 2000.0 },
            { parseFrequencyText, " 2.5 KHZ ", 2500.0 },
            { parseFrequencyText, "1.00 kHz", 1000.0 },      // the shown text reads back
            { parseFrequencyText, "+440 Hz", 440.0 },
            { parseFrequencyText, "50k", 50000.0 },          // the knob's range limits it, not the reading
            { parseFrequencyText, "kHz", std::nullopt },
            { parseFrequencyText, "", std::nullopt },
            { parseFrequencyText, "2 ms", std::nullopt },
            { parseFrequencyText, "inf", std::nullopt },
            { parseFrequencyText, "nan", std::nullopt },
            { parseFrequencyText, "1e999", std::nullopt },
            { parseDecibelText, "-3.5", -3.5 },
            { parseDecibelText, "-3.5 dB", -3.5 },
            { parseDecibelText, "6db", 6.0 },
            { parseDecibelText, "6 Hz", std::nullopt },
            { parseDecibelText, "loud", std::nullopt },
            { parseMillisecondText, "15", 15.0 },
            { parseMillisecondText, "15 ms", 15.0 },
            { parseMillisecondText, "1e2ms", 100.0 },
            { parseMillisecondText, "15 dB", std::nullopt },
            { parsePlainText, "0.71", 0.71 },
            { parsePlainText, ".5", 0.5 },
            { parsePlainText, "2 q", std::nullopt },
        };

        // The typed text is streamed into the failure message so a failing case names its input.
        for (const auto& c : cases)
            EXPECT_EQ (c.parse (c.typed), c.expected) << "typed \"" << c.typed << "\"";
    }
}
