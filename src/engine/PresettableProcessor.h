#pragma once

#include <juce_core/juce_core.h>

/** What the editor's menu bar may ask of the processor: the factory and user presets, the current
    preset's name and flags, and undo and redo. */
class PresettableProcessor
{
public:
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

    /** The file in which the user preset of this name is kept (or would be), whether or not it
        exists: names that the file-name rule maps to one file share it. */
    virtual juce::File getUserPresetFile (const juce::String& name) const = 0;

    virtual bool isCurrentPresetModified() const = 0;

    /** Puts back the current preset's name and flags, for a preset operation that has to undo
        its own first step. */
    virtual void setCurrentPresetInfo (const juce::String& name, bool isUser, bool modified) = 0;
};
