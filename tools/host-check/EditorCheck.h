#pragma once

#include <functional>

#include <juce_audio_processors/juce_audio_processors.h>

/** Where the editor check reports: a check that passes or fails, and a note that is neither. */
struct EditorCheckReport
{
    std::function<bool (bool ok, const juce::String& what, const juce::String& detail)> check;
    std::function<void (const juce::String& text)> note;
};

/** Opens the plug-in's editor in a window of its own, as a host does, twice over: it must open,
    take a size, paint its window (read back from the X server) and close again. In between, the
    host resizes it through the five display sizes (and, where the host applies the editor's
    constraints, beyond its limits), closes and reopens it: the sizes must follow the editor's
    rules. Needs a display; without one it only notes that it could not look. */
void checkEditor (juce::AudioPluginInstance& plugin, const EditorCheckReport& report);
