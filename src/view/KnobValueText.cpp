/*
 * Formats knob values as text with fixed decimals and a unit, and reads typed text back into
 * numbers. splitNumberAndUnit splits off a leading number with std::from_chars, which ignores the
 * locale. parseWithUnits then accepts the result only when the rest of the text matches one of the
 * given units, and multiplies the number by that unit's factor. Each public parser just supplies
 * its own table of units.
 */
#include "view/KnobValueText.h"

#include <charconv>
#include <cmath>
#include <initializer_list>

namespace
{
    struct NumberAndUnit
    {
        double number = 0.0;
        // Matched against the unit table by exact comparison, so the table entries must also be
        // lower case with no spaces.
        juce::String unit; // lower case, without spaces
    };

    /** A leading finite decimal number (an optional sign, no thousands separators) and what follows
        it. Read without the locale, so a decimal point is always '.'. */
    std::optional<NumberAndUnit> splitNumberAndUnit (const juce::String& text)
    {
        // Trimming first means leading and trailing spaces never reach from_chars or the unit
        // text.
        const auto utf8 = text.trim().toStdString();
        const auto* begin = utf8.data();
        const auto* end = begin + utf8.size();

        // std::from_chars does not accept a leading '+', so the sign is skipped here and "+3 dB"
        // reads as 3.
        if (begin != end && *begin == '+')
            ++begin;

        double number = 0.0;
        // The general format accepts both fixed and scientific notation; for "2k", number becomes
        // 2 and rest points at "k".
        const auto [rest, error] = std::from_chars (begin, end, number, std::chars_format::general);

        // from_chars can read "inf" or "nan", so non-finite results are rejected along with text
        // that has no number.
        if (error != std::errc() || ! std::isfinite (number))
            return std::nullopt;

        // For " 2 kHz " the trimmed text gives number 2 and rest " kHz", which becomes "khz".
        return NumberAndUnit { number, juce::String::fromUTF8 (rest, (int) (end - rest)).removeCharacters (" \t").toLowerCase() };
    }

    /** The number when the unit is one of the accepted ones ("" for none), scaled by its factor. */
    std::optional<double> parseWithUnits (const juce::String& text,
                                          std::initializer_list<std::pair<const char*, double>> units)
    {
        const auto typed = splitNumberAndUnit (text);

        if (! typed.has_value())
            return std::nullopt;

        // The empty string entry matches text with nothing after the number; the first matching
        // unit wins.
        for (const auto& [unit, factor] : units)
            if (typed->unit == unit)
                return typed->number * factor;

        return std::nullopt;
    }
}

namespace KnobValueText
{
    juce::String formatFrequencyText (double hertz)
    {
        // For example, 1500 becomes "1.50 kHz".
        if (hertz >= 1000.0)
            return juce::String (hertz / 1000.0, 2) + " kHz";

        return juce::String (hertz, 0) + " Hz";
    }

    juce::String formatGainText (double decibels)          { return juce::String (decibels, 1) + " dB"; }
    juce::String formatQText (double q)                    { return juce::String (q, 2); }
    juce::String formatThresholdText (double decibels)     { return juce::String (decibels, 1) + " dB"; }
    juce::String formatRangeText (double decibels)         { return juce::String (decibels, 1) + " dB"; }
    juce::String formatAttackText (double milliseconds)    { return juce::String (milliseconds, 1) + " ms"; }
    juce::String formatReleaseText (double milliseconds)   { return juce::String (milliseconds, 1) + " ms"; }

    std::optional<double> parseFrequencyText (const juce::String& text)
    {
        // "k" and "khz" scale by 1000, so "2k" reads 2000; "hz" or no unit leaves the number as it
        // is.
        return parseWithUnits (text, { { "", 1.0 }, { "hz", 1.0 }, { "k", 1000.0 }, { "khz", 1000.0 } });
    }

    std::optional<double> parseDecibelText (const juce::String& text)
    {
        return parseWithUnits (text, { { "", 1.0 }, { "db", 1.0 } });
    }

    std::optional<double> parseMillisecondText (const juce::String& text)
    {
        return parseWithUnits (text, { { "", 1.0 }, { "ms", 1.0 } });
    }

    std::optional<double> parsePlainText (const juce::String& text)
    {
        return parseWithUnits (text, { { "", 1.0 } });
    }
}
