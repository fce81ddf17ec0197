// The main view (VornaEqualizerGUI): what its refresh tick repaints (only what is drawn
// differently, nothing while hidden) and how often the tick runs.

#include "view/VornaEqualizerGUI.h"

bool VornaEqualizerGUI::PanelScene::operator== (const PanelScene& other) const noexcept
{
    return powerOn == other.powerOn && layoutMode == other.layoutMode
        && selectedBandType == other.selectedBandType && revealAmount == other.revealAmount;
}

VornaEqualizerGUI::PanelScene VornaEqualizerGUI::readPanelScene() const
{
    PanelScene scene;
    scene.powerOn = isPowerOn();
    scene.layoutMode = getInspectorLayoutMode();
    scene.revealAmount = dynamicRevealAmount;

    if (isSelectedBandActive())
        scene.selectedBandType = static_cast<int> (processor.getBandSnapshot (selectedBandIndex).parameters.type);

    return scene;
}

bool VornaEqualizerGUI::isHiddenFromUser()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return false;

    for (const juce::Component* component = this; component != nullptr; component = component->getParentComponent())
        if (! component->isVisible())
            return true;

    // The window server is asked on every tick while the view is hidden, so that it catches up as
    // soon as it is shown; while it is shown, every few ticks find a hidden window soon enough.
    if (! repaintEverythingWhenShown && ++ticksSinceWindowCheck < ticksBetweenWindowChecks)
        return false;

    ticksSinceWindowCheck = 0;
    return ! windowVisibility.isViewable (peer->getNativeHandle());
}

void VornaEqualizerGUI::rememberPaintedScenes()
{
    paintedGraphScene = graph.readScene();
    paintedPanelScene = readPanelScene();
}

bool VornaEqualizerGUI::repaintWhatChanged (bool everything)
{
    auto asked = false;
    const auto graphScene = graph.readScene();

    if (everything || ! graphScene.paintsLike (paintedGraphScene))
    {
        paintedGraphScene = graphScene;
        graph.setShownSpectrum (graph.readSpectrum());
        graph.repaint();
        asked = true;
    }
    else if (graphScene.powerOn)
    {
        // Only the spectrum moved: the rest of the graph stays as it is, and so does the spectrum
        // where it did not move.
        const auto spectrum = graph.readSpectrum();
        const auto change = graph.getSpectrumChange (graph.getShownSpectrum(), spectrum);

        if (! change.isEmpty())
        {
            graph.setShownSpectrum (spectrum);

            for (const auto& area : change)
                graph.repaint (area);

            asked = true;
        }
    }

    const auto panelScene = readPanelScene();

    // The knobs and buttons repaint themselves when they change; the panels below them change with
    // the inspector's layout, the selected band's type, the reveal and the power, the graph's panel
    // only with the power.
    if (everything || panelScene.powerOn != paintedPanelScene.powerOn)
    {
        repaintPanel (graphPanelBounds);
        asked = true;
    }

    if (everything || ! (panelScene == paintedPanelScene))
    {
        repaintPanel (inspectorPanelBounds);
        asked = true;
    }

    paintedPanelScene = panelScene;
    return asked;
}

void VornaEqualizerGUI::followChanges (bool changed)
{
    // While something moves the tick runs at its full rate; after a second of rest it looks less
    // often, and the first change it sees brings the full rate back.
    quietTicks = changed ? 0 : quietTicks + 1;
    setTickInterval (quietTicks < ticksBeforeResting ? tickMilliseconds : restingTickMilliseconds);
}

void VornaEqualizerGUI::setTickInterval (int milliseconds)
{
    // A stopped timer stays stopped (a view that is ticked by hand).
    if (isTimerRunning() && getTimerInterval() != milliseconds)
        startTimer (milliseconds);
}

void VornaEqualizerGUI::repaintPanel (juce::Rectangle<float> panel)
{
    const auto area = juce::Rectangle<int> (juce::roundToInt (panel.getX()), juce::roundToInt (panel.getY()),
                                            juce::roundToInt (panel.getWidth()), juce::roundToInt (panel.getHeight()))
                          .getIntersection (getLocalBounds());
    if (! area.isEmpty())
        repaint (area);
}
