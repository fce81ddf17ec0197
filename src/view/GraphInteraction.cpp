#include "view/VornaEqualizerGUI.h"

#include "view/PlotArea.h"

using Graph = VornaEqualizerGUI::GraphComponent;

int Graph::hitTestBand (juce::Point<float>) const
{
    return -1;
}

void Graph::mouseMove (const juce::MouseEvent&) {}
void Graph::mouseExit (const juce::MouseEvent&) {}
void Graph::mouseDown (const juce::MouseEvent&) {}
void Graph::mouseDrag (const juce::MouseEvent&) {}
void Graph::mouseUp (const juce::MouseEvent&) {}
void Graph::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void VornaEqualizerGUI::showGraphContextMenu (juce::Point<float>, int) {}

void VornaEqualizerGUI::onGraphContextMenuResult (int, juce::Point<float>, int) {}
