#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "engine/AppInfo.h"

/** The user preset files: one XML file per preset in a per-user folder named after the product.

    A preset's file is named through a character filter, so a name never reaches outside the
    folder. Names that were listed from the folder are resolved to their own file first: a file
    called exactly "<name>.xml" directly in the folder is that preset's file; only other names go
    through the filter. */
class PresetManager
{
public:
    /** The product values that name the folder. */
    AppData appData;

    /** The folder above "Presets": the company, the product and "version_<version>" under the
        user's application data folder ("Library/Application Support" on macOS). */
    juce::File getBaseDirectory() const;

    juce::File getPresetDirectory() const;

    /** The file that the filter gives for a name. */
    juce::File getPresetFile (const juce::String& name) const;

    /** The file of a listed preset when one of exactly that name lies in the folder, else the
        filtered file. */
    juce::File findPresetFile (const juce::String& name) const;

    /** The names of the "*.xml" files in the folder, in case-insensitive order (ties by the exact
        name, so the order never depends on the folder). */
    juce::StringArray getUserPresetNames() const;

    /** Writes the tree as the preset's file (replacing an existing one only once the new text is
        completely written). */
    bool savePreset (const juce::String& name, const juce::ValueTree& tree);

    /** Renames a preset's file; false when the source is missing, the new name blank, the target
        present or the move fails. */
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    /** Removes the temporary files that saves left in the folder when their process died. A save
        that is still running keeps its file. */
    void removeStaleTemporaryFiles() const;

    /** The text of a preset file holding the tree: the UTF-8 declaration, CR LF line ends and
        attribute lists wrapped at 60 characters. Empty for an invalid tree. */
    static juce::MemoryBlock createPresetText (const juce::ValueTree& tree);

    /** The characters a preset's file name may keep. */
    static juce::String filteredFileName (const juce::String& name);

    /** Replaces a file's content all at once: false, with the old file untouched, when any byte
        cannot be written. The new content is written to a temporary file in the same folder, under
        a name that the listing never shows, and renamed over the file; the folder is then synced. */
    static bool replaceFileContent (const juce::File& file, const void* data, size_t size);

    /** Moves a file to a name that must not exist yet: false, with both names left as they were,
        when something exists there, however late it appeared. */
    static bool moveFileWithoutReplacing (const juce::File& source, const juce::File& target);
};
