#include "view/VornaEqualizerGUI.h"

void VornaEqualizerGUI::resized()
{
    const auto width = (float) getWidth();
    auto content = getLocalBounds().toFloat().reduced (0.016f * width).reduced (0.016f * width, 0.015f * width);

    inspectorPanelBounds = content.removeFromBottom (0.305f * content.getHeight());
    content.removeFromBottom (0.008f * width);
    graphPanelBounds = content;

    const auto graphArea = graphPanelBounds.reduced (0.006f * width);
    graph.setBounds (juce::roundToInt (graphArea.getX()), juce::roundToInt (graphArea.getY()),
                     juce::roundToInt (graphArea.getWidth()), juce::roundToInt (graphArea.getHeight()));
}

void VornaEqualizerGUI::layoutInspectorRail() {}

void VornaEqualizerGUI::layoutKnobGroup (juce::Rectangle<float>, std::initializer_list<KnobLayoutSlot>, float) {}
