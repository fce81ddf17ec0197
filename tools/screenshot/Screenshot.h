#pragma once

#include <functional>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "PluginProcessor.h"

/** One picture the screenshot tool makes: a name (the PNG's file name without extension) and a
    function that sets up a processor and returns the image. */
struct ScreenshotScene
{
    juce::String name;
    std::function<juce::Image()> render;
};

using ScreenshotScenes = std::vector<ScreenshotScene>;

namespace screenshot
{
    /** Paints a component and its children into an image of its size. */
    juce::Image paint (juce::Component&);

    /** Runs a stereo processor over some noise so that its analyser shows a live spectrum and its
        dynamic bands move. */
    void playNoise (VornaEqualizerAudioProcessor&, double seconds, float level = 0.25f);

    /** The scenes of the editor's main view (ScreenshotScenesView.cpp). */
    void addViewScenes (ScreenshotScenes&);

    /** The scenes of the response graph (ScreenshotScenesGraph.cpp). */
    void addGraphScenes (ScreenshotScenes&);

    /** The whole editor with its menu bar, menus and dialogs (ScreenshotScenesFrame.cpp; needs a
        display). */
    void addFrameScenes (ScreenshotScenes&);
}
