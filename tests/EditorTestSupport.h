#pragma once

#include "PluginEditor.h"
#include "TestSupport.h"

/** Reaches the main view's and the graph's private parts for the tests. */
struct VornaEqualizerGUITestAccess
{
    using View = VornaEqualizerGUI;
    using Graph = VornaEqualizerGUI::GraphComponent;

    static Graph& graph (View& view) { return view.graph; }
    static juce::ToggleButton& powerButton (View& view) { return view.powerButton; }
    static juce::TextButton& addBandButton (View& view) { return view.addBandButton; }
    static juce::TextButton& deleteBandButton (View& view) { return view.deleteBandButton; }
    static float dynamicRevealAmount (const View& view) { return view.dynamicRevealAmount; }
    static juce::Rectangle<float> graphPanelBounds (const View& view) { return view.graphPanelBounds; }
    static juce::Rectangle<float> inspectorPanelBounds (const View& view) { return view.inspectorPanelBounds; }
};

namespace test
{
    /** Paints a component (with its children) into an image of its size. */
    inline juce::Image paintToImage (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }
}
