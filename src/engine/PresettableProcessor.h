#pragma once

#include <juce_core/juce_core.h>

#include "engine/FullStateTree.h"

/** What the editor's menu bar may ask of the processor: the factory and user presets, the current
    preset's name and flags, and undo and redo. */
class PresettableProcessor
{
public:
    /** The current preset's name while there is none (and in place of an empty name), as the full
        state keeps it; the preset button shows it too. */
    static constexpr const char* noPresetName = FullStateTree::PresetInfo::noPresetName;

    virtual ~PresettableProcessor() = default;

    virtual juce::StringArray getFactoryPresetNames() const = 0;
    virtual juce::StringArray getUserPresetNames() const = 0;
    virtual void applyFactoryPreset (const juce::String& name) = 0;
    virtual bool saveUserPreset (const juce::String& name) = 0;
    virtual bool loadUserPreset (const juce::String& name) = 0;
    virtual bool deleteUserPreset (const juce::String& name) = 0;
    virtual bool renameUserPreset (const juce::String& oldName, const juce::String& newName) = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual juce::String getCurrentPresetDisplayName() const = 0;
    virtual bool isCurrentPresetUser() const = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void performUndo() = 0;
    virtual void performRedo() = 0;

    /** The existing user preset that saving under `name`, or renaming `renaming` (empty for a
        save) to it, would replace; empty when none. `renaming` itself when the name would be kept
        in that preset's own file, so that the rename would change nothing. */
    virtual juce::String findUserPresetReplacedBy (const juce::String& name, const juce::String& renaming) const = 0;

    /** Saves the current state as user preset `name`, in place of `replacedName` (what
        findUserPresetReplacedBy gave; empty for none), which goes only once the new one is written. */
    virtual bool saveUserPresetReplacing (const juce::String& name, const juce::String& replacedName) = 0;

    /** Renames user preset `oldName` to `newName` in place of `replacedName` (what
        findUserPresetReplacedBy gave; empty for none): that preset goes once the rename has
        succeeded and stays when it fails. */
    virtual bool renameUserPresetReplacing (const juce::String& oldName, const juce::String& newName,
                                            const juce::String& replacedName) = 0;
};
