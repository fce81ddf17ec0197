#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/AppInfo.h"

/** The per-user preferences file of the editor: the default display size and whether each display
    size chosen also becomes the default. The file lies beside the user preset folder
    (<application data>/<company id>/<product>/version_<version>/<product>.settings).

    Until `initialise` every read gives the default and every write does nothing. */
class UserPreferences
{
public:
    static constexpr const char* defaultGuiScalePresetKey = "defaultGuiScalePreset";
    static constexpr const char* guiScaleAutoSaveEnabledKey = "guiScaleAutoSaveEnabled";

    void initialise (const AppData& data);

    /** The key of the display size (DisplaySizes) that the key names once trimmed and lower-cased,
        else the default size's key, "100". */
    juce::String sanitizeGuiScalePreset (const juce::String& key) const;

    /** Stores the default display size and writes the file at once. */
    void saveDefaultGuiScalePreset (const juce::String& key);

    /** Stores the "Make Default" flag and writes the file at once. */
    void saveGuiScaleAutoSaveEnabled (bool enabled);

    juce::String loadDefaultGuiScalePreset() const;
    bool loadGuiScaleAutoSaveEnabled() const;

    /** The settings file, when initialised (for the tests and the README's claim of its place). */
    juce::File getFile() const;

private:
    juce::PropertiesFile* userSettings() const;

    AppData appData;
    mutable juce::ApplicationProperties properties;
    bool isInitialised = false;
};
