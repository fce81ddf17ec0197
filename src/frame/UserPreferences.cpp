/*
 * Stores and reads two per-user editor settings, the default display size key and the "Make
 * Default" flag, in an XML properties file placed in the preset store's base folder. `initialise`
 * must run first: it copies the product data, sets the storage options and marks the object ready,
 * and until then `userSettings` gives null, so loads return defaults and saves do nothing. Each
 * display size key goes through `sanitizeGuiScalePreset` both when it is saved and when it is
 * loaded, and each save writes the file at once.
 */
#include "frame/UserPreferences.h"

#include "engine/PresetManager.h"
#include "frame/DisplaySizes.h"

namespace
{
    juce::String defaultGuiScalePreset()
    {
        // The default size's key is returned when nothing is stored and before `initialise`.
        return DisplaySizes::keyOf (DisplaySizes::defaultIndex);
    }
}

void UserPreferences::initialise (const AppData& data)
{
    appData = data;

    // The preset store's folder: on Linux the framework would otherwise put the file at
    // ~/<folderName>, so the folder is given whole (an absolute folder name is taken as it is).
    PresetManager presetStore;
    // A local preset store with the same product data is used only to find the base folder.
    presetStore.appData = appData;

    juce::PropertiesFile::Options options;
    options.applicationName = appData.productName;
    options.filenameSuffix = ".settings";
    options.folderName = presetStore.getBaseDirectory().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Writes would otherwise wait this long, but each save method calls `saveIfNeeded` at once.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;

    properties.setStorageParameters (options);
    isInitialised = true;
}

juce::PropertiesFile* UserPreferences::userSettings() const
{
    return isInitialised ? properties.getUserSettings() : nullptr;
}

juce::File UserPreferences::getFile() const
{
    if (auto* settings = userSettings())
        return settings->getFile();

    return {};
}

juce::String UserPreferences::sanitizeGuiScalePreset (const juce::String& key) const
{
    // Going through the index means any key maps to the key of a listed size.
    return DisplaySizes::keyOf (DisplaySizes::indexOfKey (key));
}

void UserPreferences::saveDefaultGuiScalePreset (const juce::String& key)
{
    if (auto* settings = userSettings())
    {
        settings->setValue (defaultGuiScalePresetKey, sanitizeGuiScalePreset (key));
        settings->saveIfNeeded();
    }
}

void UserPreferences::saveGuiScaleAutoSaveEnabled (bool enabled)
{
    if (auto* settings = userSettings())
    {
        settings->setValue (guiScaleAutoSaveEnabledKey, enabled);
        settings->saveIfNeeded();
    }
}

juce::String UserPreferences::loadDefaultGuiScalePreset() const
{
    if (auto* settings = userSettings())
        return sanitizeGuiScalePreset (settings->getValue (defaultGuiScalePresetKey, defaultGuiScalePreset()));

    return defaultGuiScalePreset();
}

bool UserPreferences::loadGuiScaleAutoSaveEnabled() const
{
    if (auto* settings = userSettings())
        return settings->getBoolValue (guiScaleAutoSaveEnabledKey, false);

    return false;
}
