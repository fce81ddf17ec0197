// The response graph (VornaEqualizerGUI::GraphComponent): its mouse and wheel editing of
// bands and its context menu.

#include "view/VornaEqualizerGUI.h"

#include <cmath>
#include <utility>

#include "ui/MenuKeyboardGrab.h"
#include "ui/PixelRounding.h"

using Graph = VornaEqualizerGUI::GraphComponent;

namespace
{
    constexpr int numSlots = VornaEqualizerAudioProcessor::numBandSlots;

    /** Item ids of the graph's context menu. Adding a band of type k is firstAddItemId + k. */
    enum GraphMenuItem : int
    {
        firstAddItemId = 1001,
        deleteBandItemId = 1101,
        setStaticItemId = 1102,
        setDynamicItemId = 1103
    };

    constexpr int numAddItems = numBandTypes;

    /** The menu opens with the right button, or with Ctrl held whatever the button. (The
        framework's own test is the right button alone on some platforms.) */
    bool isContextMenuClick (const juce::ModifierKeys& mods) noexcept
    {
        return mods.isPopupMenu() || mods.isCtrlDown();
    }

    /** Shift or Alt turns a drag of any band into a Q drag. */
    bool isQDrag (const BandParameters& band, const juce::ModifierKeys& mods) noexcept
    {
        return isPassFilter (band.type) || mods.isShiftDown() || mods.isAltDown();
    }
}

//==============================================================================
int Graph::hitTestBand (juce::Point<float> position) const
{
    const auto radius = 0.012f * (float) owner.getWidth();
    const auto plot = getPlotArea();
    auto& audioProcessor = owner.getProcessor();

    auto best = radius * radius;
    auto result = -1;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        if (! audioProcessor.isBandActive (slot))
            continue;

        const auto node = nodePosition (plot, audioProcessor.getBandSnapshot (slot).parameters);
        const auto dx = node.x - position.x;
        const auto dy = node.y - position.y;
        const auto distanceSquared = dx * dx + dy * dy;

        // At equal distance the later slot wins: its node is drawn on top.
        if (distanceSquared <= best)
        {
            best = distanceSquared;
            result = slot;
        }
    }

    return result;
}

//==============================================================================
void Graph::mouseMove (const juce::MouseEvent& event)
{
    setHoveredBand (hitTestBand (event.position));
}

void Graph::mouseExit (const juce::MouseEvent&)
{
    setHoveredBand (-1);
}

void Graph::setHoveredBand (int slot)
{
    // Only the node's ring shows the hover: a move that stays on the same node, or off all of
    // them, changes nothing on screen.
    if (std::exchange (hoveredBandIndex, slot) != slot)
        repaint();
}

void Graph::mouseDown (const juce::MouseEvent& event)
{
    owner.grabKeyboardFocus();

    const auto hit = hitTestBand (event.position);

    if (isContextMenuClick (event.mods))
    {
        if (hit >= 0)
            owner.selectBand (hit);

        owner.showGraphContextMenu (event.position, hit);
    }
    else if (hit < 0)
    {
        owner.selectBand (-1);
    }
    else
    {
        auto& audioProcessor = owner.getProcessor();
        dragStateGeneration = audioProcessor.getStateGeneration();
        audioProcessor.beginUndoTransaction ("Move Band");
        draggedBandIndex = hit;
        mouseDownPosition = event.position;
        dragStartParameters = audioProcessor.getBandSnapshot (hit).parameters;
        owner.selectBand (hit);
    }

    repaint();
}

void Graph::mouseDrag (const juce::MouseEvent& event)
{
    if (draggedBandIndex < 0)
        return;

    auto& audioProcessor = owner.getProcessor();

    // The band was removed while held (the host's undo, a restored state): storing the copy taken
    // at the press would bring it back.
    if (! audioProcessor.isBandActive (draggedBandIndex))
    {
        endNodeDrag();
        return;
    }

    const auto plot = getPlotArea();
    auto band = dragStartParameters;
    band.frequency = plot.xToFrequency (event.position.x);

    // Each event starts from the press, so switching Shift or Alt mid-drag gives back the value
    // the other mode had changed.
    if (isQDrag (band, event.mods))
        band.q = BandLimits::q.limit (dragStartParameters.q * std::pow (2.0f, (mouseDownPosition.y - event.position.y) * 0.01f));
    else
        band.gain = plot.yToGain (event.position.y);

    // A state applied while the node is held (the host's restore or undo, a preset) replaced the
    // band the drag started from: the drag is over, and the restored band stays as it came.
    if (! audioProcessor.setBandParametersIfStateIs (dragStateGeneration, draggedBandIndex, band))
    {
        endNodeDrag();
        return;
    }

    owner.selectBand (draggedBandIndex);
}

void Graph::mouseUp (const juce::MouseEvent&)
{
    endNodeDrag();
}

void Graph::endNodeDrag()
{
    owner.getProcessor().commitUndoTransactionIfStateIs (dragStateGeneration);
    draggedBandIndex = -1;
}

void Graph::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    auto& audioProcessor = owner.getProcessor();
    auto index = hitTestBand (event.position);

    if (index < 0)
        index = owner.getSelectedBandIndex();

    // The view drops a selection whose slot was emptied only at its next tick: until then it
    // counts as none here.
    if (! audioProcessor.isBandActive (index))
        return;

    auto band = audioProcessor.getBandSnapshot (index).parameters;
    const auto q = BandLimits::q.limit (band.q * std::pow (1.15f, 6.0f * wheel.deltaY));

    // A Q already at its limit or a sideways scroll changes nothing and must not mark the preset modified.
    if (std::isfinite (q) && q != band.q)
    {
        band.q = q;
        audioProcessor.setBandParameters (index, band);
    }

    owner.selectBand (index);
}

//==============================================================================
juce::PopupMenu VornaEqualizerGUI::createGraphContextMenu (int hitBandIndex)
{
    // The sub-menu's window draws with its parent window's look. Giving the sub-menu the look as
    // well would draw nothing differently, but its copies inside the open menu windows would keep
    // referring to the look after the view has closed the menu, until the framework deletes them.
    juce::PopupMenu menu, addMenu;
    menu.setLookAndFeel (&dropdownLookAndFeel);

    auto numActive = 0;

    for (int slot = 0; slot < numSlots; ++slot)
        if (processor.isBandActive (slot))
            ++numActive;

    for (const auto& entry : BandTypes::all())
        addMenu.addItem (firstAddItemId + static_cast<int> (entry.type), juce::String ("Add ") + entry.title, numActive < numSlots);

    menu.addSubMenu ("Add Band", addMenu);

    if (processor.isBandActive (hitBandIndex))
    {
        const auto band = processor.getBandSnapshot (hitBandIndex).parameters;
        menu.addSeparator();
        menu.addItem (deleteBandItemId, "Delete Band");

        if (! isPassFilter (band.type))
        {
            const auto isDynamic = band.mode == BandMode::Dynamic;
            menu.addItem (setStaticItemId, "Set Static", isDynamic);
            menu.addItem (setDynamicItemId, "Set Dynamic", ! isDynamic);
        }
    }

    return menu;
}

void VornaEqualizerGUI::showGraphContextMenu (juce::Point<float> position, int hitBandIndex)
{
    const juce::Point<int> pixel { roundHalfAway (position.x), roundHalfAway (position.y) };
    const auto options = juce::PopupMenu::Options().withTargetScreenArea (graph.localAreaToGlobal (juce::Rectangle<int> (pixel.x, pixel.y, 1, 1)));

    showMenuWithKeyboard (createGraphContextMenu (hitBandIndex), options, *this,
                          [view = juce::Component::SafePointer<VornaEqualizerGUI> (this), position, hitBandIndex] (int itemId)
                          {
                              onGraphContextMenuResult (view, itemId, position, hitBandIndex);
                          });
}

void VornaEqualizerGUI::onGraphContextMenuResult (juce::Component::SafePointer<VornaEqualizerGUI> view, int itemId,
                                                  juce::Point<float> position, int hitBandIndex)
{
    if (view == nullptr)
        return;

    auto& self = *view;
    auto& processor = self.processor;

    if (itemId >= firstAddItemId && itemId < firstAddItemId + numAddItems)
    {
        const auto slot = self.addBandAtPosition (position, BandTypes::all()[(size_t) (itemId - firstAddItemId)].type);

        if (slot != -1)
            self.selectBand (slot);

        return;
    }

    // Between the press and the choice the bands may have changed: act only on a slot still in use.
    if (! processor.isBandActive (hitBandIndex))
        return;

    if (itemId == deleteBandItemId)
    {
        const auto previousSelection = self.selectedBandIndex;

        if (! processor.removeBand (hitBandIndex))
            return;

        const auto keepsSelection = previousSelection < 0
                                 || (previousSelection != hitBandIndex && processor.isBandActive (previousSelection));

        if (! keepsSelection)
        {
            const auto closest = self.findClosestAvailableBandIndex (hitBandIndex);
            self.selectedBandIndex = processor.isBandActive (closest) ? closest : -1;
        }

        self.syncSelectedBandControls();
        self.updateControlStates();
        self.repaint();
    }
    else if (itemId == setStaticItemId || itemId == setDynamicItemId)
    {
        auto band = processor.getBandSnapshot (hitBandIndex).parameters;
        band.mode = itemId == setStaticItemId ? BandMode::Static : BandMode::Dynamic;
        processor.setBandParameters (hitBandIndex, band);
        self.selectBand (hitBandIndex);
    }
}
