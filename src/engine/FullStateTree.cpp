#include "engine/FullStateTree.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace FullStateTree
{
    namespace
    {
        // Case-insensitive prefix test against a lowercase word. The text's terminating zero never
        // equals a letter, so short text fails without reading past its end; p is a copy, so the
        // caller's position stays put.
        bool matchesWord (juce::String::CharPointerType p, const char* word)
        {
            for (; *word != 0; ++word, ++p)
                if (juce::CharacterFunctions::toLowerCase (*p) != (juce::juce_wchar) *word)
                    return false;

            return true;
        }
    }

    double parseDouble (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        std::string number;

        if (*p == '-' || *p == '+')
            number += (char) p.getAndAdvance();

        // NaN ignores the sign, so "-nan" is a quiet NaN; "inf" keeps it, so "-INF" is negative
        // infinity.
        if (matchesWord (p, "nan"))
            return std::numeric_limits<double>::quiet_NaN();

        if (matchesWord (p, "inf"))
            return number == "-" ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();

        const auto copyDigits = [&]
        {
            auto any = false;

            for (; p.isDigit(); ++p, any = true)
                number += (char) *p;

            return any;
        };

        auto digits = copyDigits();

        if (*p == '.')
        {
            number += (char) p.getAndAdvance();
            // True if either side of the point has a digit: "5.", ".5" and "5.5" are numbers, "."
            // is not.
            digits = copyDigits() || digits;
        }

        // Text with nothing numeric, such as "", "-" or "abc", reads as 0, which callers cannot
        // tell from a real zero.
        if (! digits)
            return 0.0;

        // The exponent is tried on a copy of the pointer and kept only when a digit follows the
        // optional sign: "2e5" gives 200000, while "2e" or "2e+x" gives 2.
        if (*p == 'e' || *p == 'E')
        {
            auto exponent = p;
            std::string exponentText (1, 'e');
            ++exponent;

            if (*exponent == '-' || *exponent == '+')
                exponentText += (char) exponent.getAndAdvance();

            if (exponent.isDigit())
            {
                number += exponentText;
                p = exponent;
                // Every exponent digit is copied, so "1e999" reaches strtod whole and reads as
                // infinity.
                copyDigits();
            }
        }

        // strtod in the C locale reads the decimal point as '.', whatever the process's locale.
        static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
        return strtod_l (number.c_str(), nullptr, cLocale);
    }

    int parseInt (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();
        const auto negative = *p == '-';

        if (negative)
            ++p;

        juce::uint32 value = 0;

        // Unsigned 32-bit accumulation wraps instead of overflowing: "4294967297" gives 1, and
        // "+5" stops at the '+' and gives 0.
        for (; p.isDigit(); ++p)
            value = value * 10u + (juce::uint32) (*p - '0');

        // Negating in int64 keeps the step defined for values above INT_MAX; "-2147483648" comes
        // back as INT_MIN.
        return static_cast<int> (negative ? -(juce::int64) value : (juce::int64) value);
    }

    double toDouble (const juce::var& value)
    {
        return value.isString() ? parseDouble (value.toString()) : static_cast<double> (value);
    }

    float readFloat (const juce::var& value, float fallback)
    {
        if (value.isVoid())
            return fallback;

        const auto number = toDouble (value);
        constexpr auto largest = (double) std::numeric_limits<float>::max();
        // NaN, infinity or a magnitude beyond the float range, such as "1e39", falls back;
        // unparseable text has already become 0.
        return std::isfinite (number) && std::abs (number) <= largest ? static_cast<float> (number) : fallback;
    }

    int readInt (const juce::var& value, int fallback)
    {
        if (value.isVoid())
            return fallback;

        // Text never gives the fallback: "abc" reads 0 and "7.9" reads 7.
        if (value.isString())
            return parseInt (value.toString());

        if (value.isInt() || value.isInt64() || value.isBool())
            return static_cast<int> (static_cast<juce::int64> (value));

        const auto number = toDouble (value);
        constexpr auto lowest = (double) std::numeric_limits<int>::min();
        constexpr auto highest = (double) std::numeric_limits<int>::max();
        // Other values, such as doubles, must be finite and fit int, then truncate toward zero:
        // 2.9 gives 2, -1.5 gives -1, and 3e9 gives the fallback.
        return std::isfinite (number) && number >= lowest && number <= highest ? static_cast<int> (number) : fallback;
    }

    bool readBool (const juce::var& value, bool fallback)
    {
        if (value.isVoid())
            return fallback;

        if (! value.isString())
            return static_cast<bool> (value);

        const auto text = value.toString();
        const auto trimmed = text.trim();
        // " Yes " and "2" are true; "0.5", "false" and "4294967296" (which wraps to 0) are false.
        return parseInt (text) != 0 || trimmed.equalsIgnoreCase ("true") || trimmed.equalsIgnoreCase ("yes");
    }

    void keepOneParameterChild (juce::ValueTree& parameterState, const juce::String& id, double currentValue)
    {
        juce::ValueTree kept;

        // Walking backwards means removeChild (i) never shifts an unvisited child, so the first
        // match met is the last PARAM with this id in document order.
        for (int i = parameterState.getNumChildren(); --i >= 0;)
        {
            auto child = parameterState.getChild (i);

            if (child[Keys::id].toString() != id)
                continue;

            if (! kept.isValid() && child.hasType (Keys::param))
                kept = child;
            else
                parameterState.removeChild (i, nullptr);
        }

        if (! kept.isValid())
        {
            parameterState.appendChild (juce::ValueTree (Keys::param, { { Keys::id, id }, { Keys::value, currentValue } }), nullptr);
            return;
        }

        // A value is rewritten as a double: "0.25" becomes 0.25, "abc" becomes 0.0, and "nan",
        // "inf" or a non-finite number becomes currentValue. A child without a value stays without
        // one.
        if (kept.hasProperty (Keys::value))
        {
            const auto value = toDouble (kept[Keys::value]);
            kept.setProperty (Keys::value, std::isfinite (value) ? value : currentValue, nullptr);
        }
    }

    void completeFullState (juce::ValueTree& parameterState, const PresetInfo& presetInfo,
                            const SavedWindowSize& windowSize, const BandTable& table)
    {
        parameterState.setProperty (Keys::presetName, presetInfo.name, nullptr);
        parameterState.setProperty (Keys::presetIsUser, presetInfo.isUser, nullptr);
        parameterState.setProperty (Keys::presetModified, presetInfo.modified, nullptr);
        parameterState.setProperty (Keys::windowWidth, (double) windowSize.width, nullptr);
        parameterState.setProperty (Keys::windowHeight, (double) windowSize.height, nullptr);
        parameterState.setProperty (Keys::windowSizeSet, windowSize.isSet, nullptr);
        parameterState.appendChild (createBandsTree (table), nullptr);
    }

    juce::ValueTree createBandsTree (const BandTable& table)
    {
        juce::ValueTree bands { Keys::bands };

        // Every slot is written, active or not, with index equal to its position. Enums are stored
        // as ints and floats as doubles, which readBandsTree reads back.
        for (int slot = 0; slot < (int) table.size(); ++slot)
        {
            const auto& b = table[(size_t) slot];
            juce::ValueTree band { Keys::band };
            band.setProperty (Keys::index, slot, nullptr)
                .setProperty (Keys::active, b.active, nullptr)
                .setProperty (Keys::frequency, (double) b.frequency, nullptr)
                .setProperty (Keys::gain, (double) b.gain, nullptr)
                .setProperty (Keys::q, (double) b.q, nullptr)
                .setProperty (Keys::type, static_cast<int> (b.type), nullptr)
                .setProperty (Keys::mode, static_cast<int> (b.mode), nullptr)
                .setProperty (Keys::threshold, (double) b.threshold, nullptr)
                .setProperty (Keys::range, (double) b.range, nullptr)
                .setProperty (Keys::attack, (double) b.attack, nullptr)
                .setProperty (Keys::release, (double) b.release, nullptr);
            bands.appendChild (band, nullptr);
        }

        return bands;
    }

    BandTable readBandsTree (const juce::ValueTree& bands)
    {
        BandTable table {};
        const BandParameters defaults;

        for (int position = 0; position < bands.getNumChildren(); ++position)
        {
            const auto child = bands.getChild (position);
            // The index defaults to the child's position, and text goes through parseInt, so "abc"
            // selects slot 0 and "1e3" slot 1. The child's type is not checked.
            const auto slot = readInt (child[Keys::index], position);

            if (slot < 0 || slot >= (int) table.size())
                continue;

            BandParameters band;
            band.active = readBool (child[Keys::active], defaults.active);
            band.frequency = readFloat (child[Keys::frequency], defaults.frequency);
            band.gain = readFloat (child[Keys::gain], defaults.gain);
            band.q = readFloat (child[Keys::q], defaults.q);
            band.type = static_cast<BandType> (readInt (child[Keys::type], static_cast<int> (defaults.type)));
            band.mode = static_cast<BandMode> (readInt (child[Keys::mode], static_cast<int> (defaults.mode)));
            band.threshold = readFloat (child[Keys::threshold], defaults.threshold);
            band.range = readFloat (child[Keys::range], defaults.range);
            band.attack = readFloat (child[Keys::attack], defaults.attack);
            band.release = readFloat (child[Keys::release], defaults.release);

            // Each record goes through limitedForRestore; a later child with the same slot
            // overwrites an earlier one.
            table[(size_t) slot] = limitedForRestore (band);
        }

        return table;
    }
}
