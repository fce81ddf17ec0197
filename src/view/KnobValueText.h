#pragma once

#include <optional>

#include <juce_core/juce_core.h>

/** The texts the inspector's knobs show for their values, and the reading of what a user types
    into a knob's value box. */
namespace KnobValueText
{
    /** 1000 Hz and above in kHz with 2 decimals ("1.00 kHz"), below in Hz with up to six
        significant digits ("440 Hz", "123.45 Hz"). */
    juce::String formatFrequencyText (double hertz);

    /** 1 decimal and " dB". */
    juce::String formatGainText (double decibels);

    /** 2 decimals, no unit. */
    juce::String formatQText (double q);

    /** 1 decimal and " dB". */
    juce::String formatThresholdText (double decibels);

    /** 1 decimal and " dB". */
    juce::String formatRangeText (double decibels);

    /** 1 decimal and " ms". */
    juce::String formatAttackText (double milliseconds);

    /** 1 decimal and " ms". */
    juce::String formatReleaseText (double milliseconds);

    /** A typed frequency: a number with an optional unit "Hz", "k" or "kHz" (letter case and spaces
        ignored), so "2k", "2 kHz", "2000" and "2000 Hz" all read 2000. Nothing for text that does
        not start with a finite number or has any other unit. */
    std::optional<double> parseFrequencyText (const juce::String& text);

    /** A typed level: a number with an optional "dB". */
    std::optional<double> parseDecibelText (const juce::String& text);

    /** A typed time: a number with an optional "ms". */
    std::optional<double> parseMillisecondText (const juce::String& text);

    /** A typed plain number, no unit. */
    std::optional<double> parsePlainText (const juce::String& text);
}
