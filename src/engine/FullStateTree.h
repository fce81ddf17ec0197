#pragma once

#include <array>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/BandModel.h"

/** The layout of the full-state tree: its keys, and the conversions between band records and the
    "bands" child. Values read from a tree go through the framework's var conversions, except that
    a number that is not finite (or does not fit the field) counts as missing. */
namespace FullStateTree
{
    namespace Keys
    {
        inline const juce::Identifier parameters { "PARAMETERS" };
        inline const juce::Identifier param { "PARAM" };
        inline const juce::Identifier id { "id" };
        inline const juce::Identifier value { "value" };

        inline const juce::Identifier presetName { "uiCurrentPresetName" };
        inline const juce::Identifier presetIsUser { "uiCurrentPresetIsUser" };
        inline const juce::Identifier presetModified { "uiCurrentPresetModified" };
        inline const juce::Identifier windowWidth { "uiSavedWindowWidth" };
        inline const juce::Identifier windowHeight { "uiSavedWindowHeight" };
        inline const juce::Identifier windowSizeSet { "uiSavedWindowSizeSet" };

        inline const juce::Identifier bands { "bands" };
        inline const juce::Identifier band { "band" };
        inline const juce::Identifier index { "index" };
        inline const juce::Identifier active { "active" };
        inline const juce::Identifier frequency { "frequency" };
        inline const juce::Identifier gain { "gain" };
        inline const juce::Identifier q { "q" };
        inline const juce::Identifier type { "type" };
        inline const juce::Identifier mode { "mode" };
        inline const juce::Identifier threshold { "threshold" };
        inline const juce::Identifier range { "range" };
        inline const juce::Identifier attack { "attack" };
        inline const juce::Identifier release { "release" };
    }

    using BandTable = std::array<BandParameters, BandLimits::numSlots>;

    /** The current preset's name and flags, as the root keeps them. */
    struct PresetInfo
    {
        /** The name while there is no current preset (and in place of an empty one); a root
            without a name reads as it. */
        static constexpr const char* noPresetName = "Presets";

        juce::String name;
        bool isUser = false, modified = false;
    };

    /** The editor's saved size in pixels, as the root keeps it. */
    struct SavedWindowSize
    {
        float width = 0.0f, height = 0.0f;
        bool isSet = false;
    };

    /** Makes a parameter state a full-state tree: sets the root's six properties of the preset
        information and the saved window size, in that order, and appends "bands" as its last
        child. */
    void completeFullState (juce::ValueTree& parameterState, const PresetInfo& presetInfo,
                            const SavedWindowSize& windowSize, const BandTable& table);

    /** A "bands" tree with one "band" child per slot, in slot order. */
    juce::ValueTree createBandsTree (const BandTable& table);

    /** The table a "bands" tree describes: every slot at the defaults, then each child whose index
        (default: its position) is 0..9 read with defaults and limited as a restore keeps it; a later
        child with the same index wins. */
    BandTable readBandsTree (const juce::ValueTree& bands);

    /** Leaves exactly one child that carries the parameter's id: the last one of type "PARAM"
        (which the framework's parameter state would bind), or a new one with the current value
        appended when there is none. Every other child with that id is removed. A value that is
        not a finite number is replaced by the current value; a missing value stays missing. The
        value left is a number, never text. */
    void keepOneParameterChild (juce::ValueTree& parameterState, const juce::String& id, double currentValue);

    /** Text read as a number the way the framework reads it (leading white space, a sign, "nan",
        "inf" or decimal digits with a point and an exponent; what follows is ignored; no number
        reads as 0), but without the framework's integer overflows on long exponents. */
    double parseDouble (const juce::String& text);

    /** Text read as an int the way the framework reads it (white space, '-', digits; wrapping). */
    int parseInt (const juce::String& text);

    /** The value as a double: text is parsed, other types converted by the framework. */
    double toDouble (const juce::var& value);

    /** A finite number that fits a float, or the fallback (also for a missing value). */
    float readFloat (const juce::var& value, float fallback);

    /** An int as the framework converts it, or the fallback for a missing value or a number that
        is not finite or does not fit. */
    int readInt (const juce::var& value, int fallback);

    /** A flag as the framework converts it ("1", "true", "yes"...), or the fallback when missing. */
    bool readBool (const juce::var& value, bool fallback);
}
