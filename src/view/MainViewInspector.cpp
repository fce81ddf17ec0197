// The main view (VornaEqualizerGUI): the band inspector's behaviour: its knobs and buttons
// set up, kept in step with the selected band, and the band edits and undo steps they make;
// selecting, adding and deleting bands.

#include "view/VornaEqualizerGUI.h"

#include "view/KnobValueText.h"
#include "view/PlotArea.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string>
#include <utility>

namespace
{
    // Shared by every band type button, so they act as one radio group.
    constexpr int bandTypeRadioGroup = 4201;

    // Also used by updateControlStates to restore the value text when power is on.
    const juce::Colour knobTextColour { 0xE0CEE4EE };

    /** A limit as the decimal number it is written as (0.2, not the 0.200000003 that 0.2f holds),
        so that a knob's ends are the round numbers its texts show. */
    double asWritten (float value)
    {
        // std::to_chars without a precision writes the shortest text that reads back as the same
        // float, so 0.2f is written "0.2".
        std::array<char, 32> text {};
        const auto end = std::to_chars (text.data(), text.data() + text.size(), value).ptr;
        // Parsing that text as a double gives 0.2 rather than the float's exact binary value.
        return std::strtod (std::string (text.data(), end).c_str(), nullptr);
    }

    /** A knob's range: the band field's limits, in steps of the interval. */
    void setRange (juce::Slider& knob, const BandLimits::Range& limits, double interval)
    {
        // The interval snaps the knob to steps counted from the minimum.
        knob.setRange (asWritten (limits.minimum), asWritten (limits.maximum), interval);
    }
}

//==============================================================================
void VornaEqualizerGUI::configureSlider (juce::Slider& knob, std::function<juce::String (double)> formatter,
                                         std::function<std::optional<double> (const juce::String&)> parser)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, knob.getWidth(), knob.getHeight());
    knob.setLookAndFeel (&rotaryLookAndFeel);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x00000000));
    knob.setColour (juce::Slider::textBoxTextColourId, knobTextColour);
    knob.textFromValueFunction = std::move (formatter);

    // Typed text that does not read as a value of this knob leaves the knob where it is.
    knob.valueFromTextFunction = [&knob, read = std::move (parser)] (const juce::String& text)
    {
        // The lambda is stored in the knob itself, so the captured reference lives as long as the
        // lambda; text that fails to parse returns the current value.
        return read (text).value_or (knob.getValue());
    };

    // Start records the state generation and opens an undo transaction; end commits it only if
    // that state still holds.
    knob.onDragStart = [this] { onKnobDragStart(); };
    knob.onDragEnd = [this] { onKnobDragEnd(); };
}

void VornaEqualizerGUI::configureKnobs()
{
    using namespace KnobValueText;

    // Each knob's parser accepts the unit its formatter writes, so a displayed text typed back
    // reads as the same value.
    configureSlider (frequencySlider, formatFrequencyText, parseFrequencyText);
    configureSlider (gainSlider, formatGainText, parseDecibelText);
    configureSlider (qSlider, formatQText, parsePlainText);
    configureSlider (thresholdSlider, formatThresholdText, parseDecibelText);
    configureSlider (rangeSlider, formatRangeText, parseDecibelText);
    configureSlider (attackSlider, formatAttackText, parseMillisecondText);
    configureSlider (releaseSlider, formatReleaseText, parseMillisecondText);

    setRange (frequencySlider, BandLimits::frequency, 0.01);
    // The skew puts 1 kHz at the middle of the knob's travel.
    frequencySlider.setSkewFactorFromMidPoint (1000.0);
    setRange (gainSlider, BandLimits::gain, 0.01);
    setRange (qSlider, BandLimits::q, 0.001);
    // Likewise, Q of 2 sits at mid travel.
    qSlider.setSkewFactorFromMidPoint (2.0);
    setRange (thresholdSlider, BandLimits::threshold, 0.01);
    setRange (rangeSlider, BandLimits::range, 0.01);
    setRange (attackSlider, BandLimits::attack, 0.01);
    setRange (releaseSlider, BandLimits::release, 0.01);

    for (auto* knob : getKnobs())
        addAndMakeVisible (*knob);
}

void VornaEqualizerGUI::configureBandTypeButton (juce::ToggleButton& button, BandType type, const juce::String& title)
{
    button.setButtonText ({});
    button.setTooltip (title);
    // Registered so the tooltip window exists only while one of these buttons is hovered.
    typeButtonTooltips.addComponent (button);
    // buttonType reads back the type recorded here.
    BandTypes::setButtonType (button, type);
    button.setClickingTogglesState (true);
    button.setRadioGroupId (bandTypeRadioGroup);
    button.setLookAndFeel (&bandTypeButtonLookAndFeel);
    addAndMakeVisible (button);
}

std::array<juce::Slider*, 7> VornaEqualizerGUI::getKnobs() noexcept
{
    // Same seven knobs, in the same order, as isAnyBandControlBeingDragged checks.
    return { &frequencySlider, &gainSlider, &qSlider, &thresholdSlider, &rangeSlider, &attackSlider, &releaseSlider };
}

std::array<juce::ToggleButton*, numBandTypes> VornaEqualizerGUI::getTypeButtons() noexcept
{
    return { &bellTypeButton, &lowShelfTypeButton, &highShelfTypeButton, &highPassTypeButton, &lowPassTypeButton, &notchTypeButton };
}

bool VornaEqualizerGUI::isSelectedBandActive() const
{
    // The bounds check runs before the processor is asked about the slot.
    return selectedBandIndex >= 0 && selectedBandIndex < VornaEqualizerAudioProcessor::numBandSlots
        && processor.isBandActive (selectedBandIndex);
}

//==============================================================================
void VornaEqualizerGUI::applyInspectorToSelectedBand()
{
    // Skipped while syncSelectedBandControls is writing the knobs, and when no active band is
    // selected.
    if (isSyncingControls || ! isSelectedBandActive())
        return;

    BandParameters band;
    band.active = true;
    // Mode has no knob, so it is carried over from the stored band.
    band.mode = processor.getBandSnapshot (selectedBandIndex).parameters.mode;
    band.frequency = (float) frequencySlider.getValue();
    band.gain = (float) gainSlider.getValue();
    band.q = (float) qSlider.getValue();
    band.threshold = (float) thresholdSlider.getValue();
    band.range = (float) rangeSlider.getValue();
    band.attack = (float) attackSlider.getValue();
    band.release = (float) releaseSlider.getValue();
    // Bell is kept only if no type button is lit.
    band.type = BandType::Bell;

    for (auto* button : getTypeButtons())
    {
        if (button->getToggleState())
        {
            band.type = BandTypes::buttonType (*button);
            break;
        }
    }

    applyPassFilterRule (band);

    // A value is present only between a knob's drag start and end.
    if (knobGestureStateGeneration.has_value())
    {
        // A state applied during the gesture replaced the band: the gesture stores nothing more,
        // and the knobs show the band as it now is.
        if (! processor.setBandParametersIfStateIs (*knobGestureStateGeneration, selectedBandIndex, band))
        {
            // No write happened; the knobs are reloaded from the band that replaced it.
            syncSelectedBandControls();
            return;
        }
    }
    else
    {
        // Outside a drag (a typed value or a type button click) the band is written at once.
        processor.setBandParameters (selectedBandIndex, band);
    }

    // Reloading shows the band as stored, including any change applyPassFilterRule made.
    syncSelectedBandControls();
    updateControlStates();
    graph.repaint();
}

void VornaEqualizerGUI::setSelectedBandMode (BandMode mode)
{
    if (! isSelectedBandActive())
        return;

    auto band = processor.getBandSnapshot (selectedBandIndex).parameters;

    // A pass filter keeps its mode; the click changes nothing.
    if (isPassFilter (band.type))
        return;

    band.mode = mode;
    processor.setBandParameters (selectedBandIndex, band);
    // selectBand reloads the controls, updates their states and repaints.
    selectBand (selectedBandIndex);
}

void VornaEqualizerGUI::syncSelectedBandControls()
{
    const juce::ScopedValueSetter<bool> syncing (isSyncingControls, true);

    BandParameters band;

    if (isSelectedBandActive())
        band = processor.getBandSnapshot (selectedBandIndex).parameters;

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
        button->setToggleState (BandTypes::buttonType (*button) == type, juce::dontSendNotification);
}

void VornaEqualizerGUI::updateControlStates()
{
    const auto bandSelected = isSelectedBandActive();
    const auto layoutMode = getInspectorLayoutMode();
    const auto defaultDynamic = isDefaultModeDynamic();
    const auto powerOn = isPowerOn();
    // A reveal amount at or below 0.001 counts as hidden.
    const auto dynamicShowing = dynamicRevealAmount > 0.001f;

    brandLogo.setAlpha (powerOn ? 0.8f : 0.4f);

    int activeCount = 0;

    for (int slot = 0; slot < VornaEqualizerAudioProcessor::numBandSlots; ++slot)
        if (processor.isBandActive (slot))
            ++activeCount;

    // Add is disabled once every slot holds an active band.
    addBandButton.setEnabled (activeCount < VornaEqualizerAudioProcessor::numBandSlots);

    deleteBandButton.setEnabled (bandSelected);
    deleteBandButton.setAlpha (bandSelected ? 1.0f : 0.55f);

    defaultStaticButton.setToggleState (! defaultDynamic, juce::dontSendNotification);
    defaultDynamicButton.setToggleState (defaultDynamic, juce::dontSendNotification);

    for (auto* button : getTypeButtons())
    {
        button->setVisible (bandSelected);
        button->setEnabled (bandSelected);
    }

    // The dynamic button stays visible for a pass filter but is disabled and dimmed.
    const auto dynamicAllowed = bandSelected && layoutMode != passFilterBand;
    bandStaticButton.setVisible (bandSelected);
    bandDynamicButton.setVisible (bandSelected);
    bandStaticButton.setEnabled (bandSelected);
    bandDynamicButton.setEnabled (dynamicAllowed);
    bandDynamicButton.setAlpha (dynamicAllowed ? 1.0f : 0.55f);

    bandStaticButton.setToggleState (bandSelected && layoutMode != dynamicBand, juce::dontSendNotification);
    bandDynamicButton.setToggleState (bandSelected && layoutMode == dynamicBand, juce::dontSendNotification);

    const auto primaryShown = layoutMode != noBand;
    const auto gainShown = layoutMode == staticBand || layoutMode == dynamicBand;
    // The dynamic knobs stay visible while the reveal is fading out, with their alpha following
    // dynamicRevealAmount.
    const auto dynamicKnobsShown = layoutMode == dynamicBand || dynamicShowing;

    frequencySlider.setVisible (primaryShown);
    qSlider.setVisible (primaryShown);
    gainSlider.setVisible (gainShown);

    for (auto* knob : { &thresholdSlider, &rangeSlider, &attackSlider, &releaseSlider })
    {
        knob->setVisible (dynamicKnobsShown);
        knob->setAlpha (dynamicRevealAmount);
    }

    for (auto* knob : getKnobs())
    {
        // With power off the value text is drawn in a different colour and the boxes stop taking
        // typed values.
        knob->setColour (juce::Slider::textBoxTextColourId, powerOn ? knobTextColour : juce::Colour (0x00000000));
        // Setting it, even to what it is, rebuilds the value box's accessibility handler.
        if (knob->isTextBoxEditable() != powerOn)
            knob->setTextBoxIsEditable (powerOn);
    }

    frequencySlider.setEnabled (primaryShown);
    qSlider.setEnabled (primaryShown);
    gainSlider.setEnabled (gainShown);

    // Dynamic knobs accept input only in the dynamic layout, even while they fade.
    for (auto* knob : { &thresholdSlider, &rangeSlider, &attackSlider, &releaseSlider })
        knob->setEnabled (layoutMode == dynamicBand);

    // A held knob keeps its place: the relayout waits for the release (the next tick after it).
    if (layoutMode != lastInspectorLayoutMode && ! isAnyBandControlBeingDragged())
    {
        lastInspectorLayoutMode = layoutMode;

        // Skipped before the editor has a size; the recorded mode still advances.
        if (getWidth() > 0 && getHeight() > 0)
            resized();
    }
}

//==============================================================================
void VornaEqualizerGUI::deleteSelectedBand()
{
    if (selectedBandIndex < 0)
        return;

    const auto removed = selectedBandIndex;

    if (! processor.removeBand (removed))
        return;

    selectBand (findClosestAvailableBandIndex (removed));
}

int VornaEqualizerGUI::findClosestAvailableBandIndex (int index) const
{
    if (processor.isBandActive (index))
        return index;

    for (int distance = 1; distance < VornaEqualizerAudioProcessor::numBandSlots; ++distance)
    {
        if (processor.isBandActive (index - distance))
            return index - distance;

        if (processor.isBandActive (index + distance))
            return index + distance;
    }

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

bool VornaEqualizerGUI::isKnobGestureEditing() const
{
    // True only while a knob is held and no state has replaced the one recorded at drag start.
    return isAnyBandControlBeingDragged() && knobGestureStateGeneration == processor.getStateGeneration();
}

void VornaEqualizerGUI::selectBand (int index)
{
    selectedBandIndex = processor.isBandActive (index) ? index : -1;
    syncSelectedBandControls();
    updateControlStates();
    repaint();
}

int VornaEqualizerGUI::addBandAtPosition (juce::Point<float> position, BandType type)
{
    const auto plot = PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) getWidth());

    BandParameters band;
    band.active = true;
    band.frequency = plot.xToFrequency (position.x);
    band.gain = plot.yToGain (position.y);
    band.q = 1.0f;
    band.type = type;
    // The default mode parameter decides whether a new band starts dynamic.
    band.mode = isDefaultModeDynamic() ? BandMode::Dynamic : BandMode::Static;
    // The same rule applyInspectorToSelectedBand applies before storing a band.
    applyPassFilterRule (band);
    return processor.addBand (band);
}

//==============================================================================
void VornaEqualizerGUI::onAddBandClick()
{
    const auto plot = PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) getWidth());

    // The new band is placed at 1 kHz and 0 dB by mapping those values to graph coordinates.
    const juce::Point<float> oneKilohertzAtZeroDecibels { plot.frequencyToX (1000.0f), plot.gainToY (0.0f) };
    const auto slot = addBandAtPosition (oneKilohertzAtZeroDecibels, BandType::Bell);

    // A negative slot means the processor added no band, so the selection is left as it is.
    if (slot >= 0)
        selectBand (slot);
}

void VornaEqualizerGUI::onDeleteBandClick()
{
    deleteSelectedBand();
}

void VornaEqualizerGUI::setDefaultMode (BandMode mode)
{
    // The parameter change and its host notification fall into one undo step named for the default
    // mode.
    processor.beginUndoTransaction ("Default New Band Mode");

    // A gesture around the change, so hosts that record automation by gesture see a whole edit.
    if (auto* parameter = processor.apvts.getParameter (ParameterIds::defaultMode))
    {
        parameter->beginChangeGesture();
        // The mode's enum value is converted into the parameter's 0..1 range before it is sent to
        // the host.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) static_cast<int> (mode)));
        parameter->endChangeGesture();
    }

    updateControlStates();
    // Committed after updateControlStates, so the buttons already show the new mode.
    processor.commitUndoTransactionIfNeeded();
}

void VornaEqualizerGUI::onDefaultStaticClick()
{
    // Only the button that ends up on acts; the same check is used in the three handlers below.
    if (defaultStaticButton.getToggleState())
        setDefaultMode (BandMode::Static);
}

void VornaEqualizerGUI::onDefaultDynamicClick()
{
    if (defaultDynamicButton.getToggleState())
        setDefaultMode (BandMode::Dynamic);
}

void VornaEqualizerGUI::onBandStaticClick()
{
    if (bandStaticButton.getToggleState())
        setSelectedBandMode (BandMode::Static);
}

void VornaEqualizerGUI::onBandDynamicClick()
{
    if (bandDynamicButton.getToggleState())
        setSelectedBandMode (BandMode::Dynamic);
}

void VornaEqualizerGUI::onBandTypeButtonClick (juce::ToggleButton& button)
{
    // The radio group also reports the button it switches off; only the one that ends up on
    // counts, and only a real change of type is stored (a click on the lit button stores nothing).
    if (! button.getToggleState())
        return;

    const auto type = BandTypes::buttonType (button);
    setInspectorBandTypeSelection (type);

    // Compared with the stored band, so a click on the already lit type writes nothing.
    if (isSelectedBandActive() && processor.getBandSnapshot (selectedBandIndex).parameters.type != type)
        applyInspectorToSelectedBand();
}

void VornaEqualizerGUI::onKnobValueChange()
{
    applyInspectorToSelectedBand();
}

void VornaEqualizerGUI::onKnobDragStart()
{
    // Recorded before the transaction opens; a state applied during the drag changes the
    // generation and stops the gesture's writes.
    knobGestureStateGeneration = processor.getStateGeneration();
    processor.beginUndoTransaction ("Edit Band");
}

void VornaEqualizerGUI::onKnobDragEnd()
{
    // std::exchange clears the gesture and returns the recorded generation, so a second end
    // without a start commits nothing.
    if (const auto generation = std::exchange (knobGestureStateGeneration, std::nullopt))
        processor.commitUndoTransactionIfStateIs (*generation);
}
