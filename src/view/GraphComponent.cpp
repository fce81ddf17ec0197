/*
 * Constructs the response graph bound to its owner view and paints its background as one solid
 * fill over the component.
 */
#include "view/VornaEqualizerGUI.h"

#include "view/PlotArea.h"

using Graph = VornaEqualizerGUI::GraphComponent;

Graph::GraphComponent (VornaEqualizerGUI& ownerView)
    : owner (ownerView)
{
}

Graph::~GraphComponent() = default;

void Graph::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF0A1117));
}

Graph::CurveData Graph::buildCurves (juce::Rectangle<float>) const
{
    return {};
}

void Graph::drawGrid (juce::Graphics&, juce::Rectangle<float>) const {}
