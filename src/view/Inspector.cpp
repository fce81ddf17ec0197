/*
 * Sets up the inspector's knobs and band type buttons, and keeps them in step with the selected
 * band of the processor. syncSelectedBandControls reads the band's snapshot and writes every
 * control without notifications, and selectBand runs it after fixing the selection.
 * deleteSelectedBand removes the band and then selects the nearest slot that is still active,
 * found by findClosestAvailableBandIndex. addBandAtPosition maps a point on the graph to frequency
 * and gain through PlotArea and hands the new band to the processor. Each knob's drag start and
 * end open and close an undo transaction around the edit.
 */
#include "view/VornaEqualizerGUI.h"

#include "view/PlotArea.h"

void VornaEqualizerGUI::configureSlider (juce::Slider& knob, std::function<juce::String (double)> formatter)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The text box is sized from the knob's current bounds, so its size depends on whether the
    // knob has been laid out before this call.
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knob.getWidth(), knob.getHeight());
    knob.setLookAndFeel (&rotaryLookAndFeel);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xE0CEE4EE));
    knob.textFromValueFunction = std::move (formatter);
    // Drag start and end bracket a knob gesture, so every value change made while dragging lands
    // in one undo transaction.
    knob.onDragStart = [this] { onKnobDragStart(); };
    knob.onDragEnd = [this] { onKnobDragEnd(); };
}

void VornaEqualizerGUI::configureBandTypeButton (juce::ToggleButton& button, BandType type, const juce::String& title)
{
    button.setButtonText ({});
    button.setTooltip (title);
    // The type is stored on the button as an int property; setInspectorBandTypeSelection reads it
    // back to decide which button is lit.
    button.getProperties().set ("bandTypeId", static_cast<int> (type));
    button.setClickingTogglesState (true);
    // All type buttons share this radio group id, so turning one on turns the others off.
    button.setRadioGroupId (4201);
    button.setLookAndFeel (&bandTypeButtonLookAndFeel);
    addAndMakeVisible (button);
}

void VornaEqualizerGUI::applyInspectorToSelectedBand() {}

void VornaEqualizerGUI::setSelectedBandMode (BandMode) {}

void VornaEqualizerGUI::syncSelectedBandControls()
{
    // The flag stays true for the rest of this method and is restored on every exit path.
    const juce::ScopedValueSetter<bool> syncing (isSyncingControls, true);

    // When no active band is selected, the controls show the defaults of a fresh BandParameters.
    BandParameters band;

    if (processor.isBandActive (selectedBandIndex))
        band = processor.getBandSnapshot (selectedBandIndex).parameters;

    // dontSendNotification writes the value without firing the knobs' change callbacks, so syncing
    // never feeds back into an edit.
    frequencySlider.setValue (band.frequency, juce::dontSendNotification);
    gainSlider.setValue (band.gain, juce::dontSendNotification);
    qSlider.setValue (band.q, juce::dontSendNotification);
    thresholdSlider.setValue (band.threshold, juce::dontSendNotification);
    rangeSlider.setValue (band.range, juce::dontSendNotification);
    attackSlider.setValue (band.attack, juce::dontSendNotification);
    releaseSlider.setValue (band.release, juce::dontSendNotification);

    setInspectorBandTypeSelection (band.type);
}

void VornaEqualizerGUI::setInspectorBandTypeSelection (BandType type)
{
    for (auto* button : { &bellTypeButton, &notchTypeButton, &lowShelfTypeButton, &highShelfTypeButton, &highPassTypeButton, &lowPassTypeButton })
    {
        // The stored id is clamped into 0..5 before it is compared with the type's int value.
        const auto id = juce::jlimit (0, 5, (int) button->getProperties()["bandTypeId"]);
        button->setToggleState (id == static_cast<int> (type), juce::dontSendNotification);
    }
}

void VornaEqualizerGUI::updateControlStates() {}

void VornaEqualizerGUI::deleteSelectedBand()
{
    // -1 means no band is selected.
    if (selectedBandIndex < 0)
        return;

    const auto removed = selectedBandIndex;

    // If the processor refuses the removal, the selection is left unchanged.
    if (! processor.removeBand (removed))
        return;

    selectBand (findClosestAvailableBandIndex (removed));
}

int VornaEqualizerGUI::findClosestAvailableBandIndex (int index) const
{
    // The removed slot is checked first in case the processor still reports it as active.
    if (processor.isBandActive (index))
        return index;

    // At each distance the lower slot is tried before the higher one; for example, with index 3
    // and slots 1 and 5 active, distance 1 checks 2 and 4, and distance 2 returns 1 before 5 is
    // tried.
    for (int distance = 1; distance < VornaEqualizerAudioProcessor::numBandSlots; ++distance)
    {
        if (processor.isBandActive (index - distance))
            return index - distance;

        if (processor.isBandActive (index + distance))
            return index + distance;
    }

    // A plain scan from slot 0 is the fallback; it returns -1 when no slot is active.
    for (int slot = 0; slot < VornaEqualizerAudioProcessor::numBandSlots; ++slot)
        if (processor.isBandActive (slot))
            return slot;

    return -1;
}

bool VornaEqualizerGUI::isAnyBandControlBeingDragged() const
{
    for (auto* knob : { &frequencySlider, &gainSlider, &qSlider, &thresholdSlider, &rangeSlider, &attackSlider, &releaseSlider })
        if (knob->isMouseButtonDown())
            return true;

    return false;
}

void VornaEqualizerGUI::selectBand (int index)
{
    // An inactive index clears the selection to -1 instead of keeping a stale slot.
    selectedBandIndex = processor.isBandActive (index) ? index : -1;
    syncSelectedBandControls();
    updateControlStates();
    repaint();
}

int VornaEqualizerGUI::addBandAtPosition (juce::Point<float> position, BandType type)
{
    // The plot is built from the graph's size and the editor's width, so the position must be in
    // graph coordinates.
    const auto plot = PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) getWidth());

    BandParameters band;
    band.active = true;
    band.frequency = plot.xToFrequency (position.x);
    band.gain = plot.yToGain (position.y);
    band.q = 1.0f;
    band.type = type;
    band.mode = isDefaultModeDynamic() ? BandMode::Dynamic : BandMode::Static;

    // Pass filters are always stored as static with 0 dB gain, whatever the default mode or click
    // height.
    if (isPassFilter (type))
    {
        band.mode = BandMode::Static;
        band.gain = 0.0f;
    }

    // The result is whatever slot the processor returns for the new band.
    return processor.addBand (band);
}

void VornaEqualizerGUI::onAddBandClick() {}
void VornaEqualizerGUI::onDeleteBandClick() { deleteSelectedBand(); }
void VornaEqualizerGUI::onDefaultStaticClick() {}
void VornaEqualizerGUI::onDefaultDynamicClick() {}
void VornaEqualizerGUI::onBandStaticClick() {}
void VornaEqualizerGUI::onBandDynamicClick() {}
void VornaEqualizerGUI::onBandTypeButtonClick (juce::ToggleButton&) {}
void VornaEqualizerGUI::onKnobValueChange() { applyInspectorToSelectedBand(); }
void VornaEqualizerGUI::onKnobDragStart() { processor.beginUndoTransaction ("Edit Band"); }
void VornaEqualizerGUI::onKnobDragEnd() { processor.commitUndoTransactionIfNeeded(); }
