#pragma once

#include <functional>

#include <juce_data_structures/juce_data_structures.h>

#include "engine/AppInfo.h"

/** The user preset files: one XML file per preset in a per-user folder named after the product.

    A preset's file is named through a character filter, so a name never reaches outside the
    folder. Names that were listed from the folder are resolved to their own file first: a file
    called exactly "<name>.xml" directly in the folder is that preset's file; only other names go
    through the filter.

    The store decides which file a name stands for and which preset a new name would replace, and
    makes every change to the folder itself. */
class PresetManager
{
public:
    /** The product values that name the folder. */
    AppData appData;

    /** A change the store is about to make to a preset's file. */
    struct Change
    {
        enum class Kind
        {
            save,
            rename,
            remove
        };

        Kind kind;
        juce::String name;    // the preset written, renamed or removed
        juce::String newName; // a rename's new name
    };

    /** Asked before each change to a preset's file: a change it refuses is not made and fails as a
        failed write, move or removal would. Unset, every change goes ahead. It lets a test watch
        the steps of an operation and make one of them fail. */
    std::function<bool (const Change&)> allowChange;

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

    /** The tree in a preset's file; invalid when the file is missing, is not a file or does not
        parse. */
    juce::ValueTree loadPreset (const juce::String& name) const;

    /** Writes the tree as the preset's file (replacing an existing one only once the new text is
        completely written). */
    bool savePreset (const juce::String& name, const juce::ValueTree& tree);

    /** Renames a preset's file; false when the source is missing, the new name blank, the target
        present or the move fails. */
    bool renamePreset (const juce::String& oldName, const juce::String& newName);

    /** Removes a preset's file; false when it is missing, is not a file or cannot be removed. */
    bool deletePreset (const juce::String& name);

    //==============================================================================
    /** The existing preset that a save under `name`, or a rename of `renaming` to it, would
        replace: the preset whose file the name is written to, when that file exists, else a listed
        one whose name equals the trimmed name ignoring letter case; empty when there is none.
        When the name is written to the file of `renaming` itself, that is `renaming`: renaming it
        to this name would change nothing. */
    juce::String findPresetReplacedBy (const juce::String& name, const juce::String& renaming = {}) const;

    /** Saves the tree as the preset `name`, then deletes `replacedName` (the preset that
        findPresetReplacedBy gave; empty for none) when it is still listed under that exact name
        and kept in a file other than the new one: where file names tell letter case apart, that
        namesake goes only once the new file is written. False, with nothing deleted, when the save
        fails. */
    bool savePresetReplacing (const juce::String& name, const juce::ValueTree& tree, const juce::String& replacedName);

    /** What a rename onto another preset's name did. */
    struct RenameResult
    {
        bool renamed = false;

        /** The backup name that the replaced preset kept because it could not be deleted; empty
            when it is gone. */
        juce::String keptBackup;
    };

    /** Renames the preset `oldName` to `newName` in place of `replacedName` (the preset that
        findPresetReplacedBy gave; empty for a plain rename). The preset in the way is first moved
        to a free backup name, then deleted once the rename has succeeded; when the rename fails it
        is moved back, and when it cannot be moved aside nothing changes. */
    RenameResult renamePresetReplacing (const juce::String& oldName, const juce::String& newName,
                                        const juce::String& replacedName);

    /** The first free backup name for a preset: the name followed by "__backup", then by
        "__backup1", "__backup2" and so on. A name is free when no listed preset has it (letter
        case ignored) and nothing lies at its file. */
    juce::String findFreeBackupName (const juce::String& name) const;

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
