// The main view (VornaEqualizerGUI): building it and taking it down, its delete keys, its refresh
// tick and the layout mode of its inspector.

#include "view/VornaEqualizerGUI.h"

#include <utility>

#include "assets/BrandMark.h"
#include "ui/ModalWindowDismissal.h"

namespace
{
    // Reads the parameter's current value directly. An id the state does not know reads as 0, so
    // isPowerOn and isDefaultModeDynamic then report off and static.
    float rawParameterValue (const juce::AudioProcessorValueTreeState& state, const char* id)
    {
        if (auto* value = state.getRawParameterValue (id))
            return value->load();

        return 0.0f;
    }
}

VornaEqualizerGUI::VornaEqualizerGUI (VornaEqualizerAudioProcessor& p)
    : processor (p),
      graph (*this),
      rotaryLookAndFeel (*this),
      buttonLookAndFeel (*this),
      defaultModeButtonLookAndFeel (*this),
      bandTypeButtonLookAndFeel (*this),
      powerButtonLookAndFeel (*this),
      dropdownLookAndFeel (*this)
{
    brandLogo.setLogoFromSvg (BrandMark::svgText);

    palette = { juce::Colour (0xFF5ADBFF), juce::Colour (0xFFC6F2FF), juce::Colour (0x2A2ECCFF),
                juce::Colour (0x60BCE6F4), juce::Colour (0x3458BCDA), juce::Colour (0x0458BCDA),
                juce::Colour (0xFF6DF3BE), juce::Colour (0x2260F4BA), juce::Colour (0x0660F4BA),
                juce::Colour (0xFFF8C25B), juce::Colour (0xFF54E8CE) };

    // Keyboard focus lets keyPressed receive the Delete and Backspace keys.
    setWantsKeyboardFocus (true);

    configureKnobs();

    powerButton.setButtonText ({});
    powerButton.setClickingTogglesState (true);
    powerButton.setLookAndFeel (&powerButtonLookAndFeel);
    addAndMakeVisible (powerButton);

    for (auto* button : { &addBandButton, &deleteBandButton, &bandStaticButton, &bandDynamicButton })
        button->setLookAndFeel (&buttonLookAndFeel);

    for (auto* button : { &defaultStaticButton, &defaultDynamicButton })
        button->setLookAndFeel (&defaultModeButtonLookAndFeel);

    for (auto* button : { &addBandButton, &deleteBandButton, &bandStaticButton, &bandDynamicButton, &defaultStaticButton, &defaultDynamicButton })
        addAndMakeVisible (*button);

    const auto typeButtons = getTypeButtons();

    // The type buttons are indexed by each band type's integer value, so their order must match
    // those values.
    for (const auto& entry : BandTypes::all())
        configureBandTypeButton (*typeButtons[(size_t) entry.type], entry.type, entry.title);

    brandLogo.setAlpha (0.8f);
    addAndMakeVisible (brandLogo);

    addBandButton.setButtonText ("+ Add Band");
    deleteBandButton.setButtonText ("Delete Band");
    defaultStaticButton.setButtonText ("Static");
    defaultDynamicButton.setButtonText ("Dynamic");
    bandStaticButton.setButtonText ("Static");
    bandDynamicButton.setButtonText ("Dynamic");

    for (auto* button : { &defaultStaticButton, &defaultDynamicButton, &bandStaticButton, &bandDynamicButton })
        button->setClickingTogglesState (true);

    addAndMakeVisible (graph);
    // The graph is sent behind the other children, so the controls laid over it stay on top.
    graph.toBack();

    // The attachment keeps the button and the power parameter in step both ways, so powerButton
    // needs no onClick.
    powerAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (processor.apvts, ParameterIds::power, powerButton);

    addBandButton.onClick = [this] { onAddBandClick(); };
    deleteBandButton.onClick = [this] { onDeleteBandClick(); };
    defaultStaticButton.onClick = [this] { onDefaultStaticClick(); };
    defaultDynamicButton.onClick = [this] { onDefaultDynamicClick(); };
    bandStaticButton.onClick = [this] { onBandStaticClick(); };
    bandDynamicButton.onClick = [this] { onBandDynamicClick(); };

    for (auto* button : getTypeButtons())
        button->onClick = [this, button] { onBandTypeButtonClick (*button); };

    for (auto* knob : getKnobs())
        knob->onValueChange = [this] { onKnobValueChange(); };

    // Selects the first active slot. If none is active, the index keeps its prior value.
    for (int slot = 0; slot < VornaEqualizerAudioProcessor::numBandSlots; ++slot)
    {
        if (processor.isBandActive (slot))
        {
            selectedBandIndex = slot;
            break;
        }
    }

    syncSelectedBandControls();
    updateControlStates();

    if (selectedBandIndex >= 0)
        repaint();

    // A new view is painted whole when it is first shown.
    rememberPaintedScenes();
    // The timer starts last, so the first tick sees fully built controls and remembered scenes.
    startTimer (tickMilliseconds);
}

VornaEqualizerGUI::~VornaEqualizerGUI()
{
    // A menu the graph opened must not outlive the look it is drawn with.
    dismissPopupMenusDrawnWith (dropdownLookAndFeel);

    // A knob held while the editor closes never sees its release: its gesture ends here.
    onKnobDragEnd();

    // Each control's look is cleared so that none still points at a look object once the view's
    // members are destroyed.
    for (auto* knob : getKnobs())
        knob->setLookAndFeel (nullptr);

    for (auto* button : { &addBandButton, &deleteBandButton, &bandStaticButton, &bandDynamicButton, &defaultStaticButton, &defaultDynamicButton })
        button->setLookAndFeel (nullptr);

    powerButton.setLookAndFeel (nullptr);

    for (auto* button : getTypeButtons())
        button->setLookAndFeel (nullptr);
}

bool VornaEqualizerGUI::isPowerOn() const
{
    // A boolean parameter reads as on from 0.5 upwards.
    return rawParameterValue (processor.apvts, ParameterIds::power) >= 0.5f;
}

bool VornaEqualizerGUI::isDefaultModeDynamic() const
{
    return rawParameterValue (processor.apvts, ParameterIds::defaultMode) >= 0.5f;
}

bool VornaEqualizerGUI::keyPressed (const juce::KeyPress& key)
{
    const auto isDeleteKey = key.getKeyCode() == juce::KeyPress::deleteKey
                          || key.getKeyCode() == juce::KeyPress::backspaceKey;
    const auto modifiers = key.getModifiers();
    const auto anyModifier = modifiers.isShiftDown() || modifiers.isCtrlDown()
                          || modifiers.isAltDown() || modifiers.isCommandDown();

    // A delete key pressed with any modifier is declined, and returning false lets the framework
    // offer it elsewhere.
    if (! isDeleteKey || anyModifier)
        return false;

    // While a knob or a node is held, its gesture owns the selected band: deleting the band under
    // it would let the gesture's next step write into the band selected in its place.
    if (! isAnyBandControlBeingDragged() && ! graph.isDraggingNode())
        deleteSelectedBand();

    // The key is consumed even when a drag blocks the deletion, so nothing else acts on it.
    return true;
}

void VornaEqualizerGUI::timerCallback()
{
    // Hidden, the view does nothing at all; the first tick on which it is seen again catches up.
    if (isHiddenFromUser())
    {
        // Hidden ticks run at the slower hidden interval, and this flag makes the next visible
        // tick repaint everything.
        repaintEverythingWhenShown = true;
        setTickInterval (hiddenTickMilliseconds);
        return;
    }

    auto target = 0.0f;

    if (selectedBandIndex >= 0)
    {
        if (! processor.isBandActive (selectedBandIndex))
        {
            // A selected band that has been deactivated since the last tick is deselected here,
            // which also sends the reveal back towards 0.
            selectedBandIndex = -1;
        }
        else
        {
            const auto band = processor.getBandSnapshot (selectedBandIndex).parameters;
            // Only dynamic bands that are not pass filters reveal the dynamic controls.
            target = (band.mode == BandMode::Dynamic && ! isPassFilter (band.type)) ? 1.0f : 0.0f;
        }
    }

    // A held knob stays under the pointer: the reveal and the layout wait for its release.
    if (std::abs (dynamicRevealAmount - target) > 0.001f && ! isAnyBandControlBeingDragged())
    {
        // Each tick eases 22% of the remaining distance. Going from 0 towards 1 it reads 0.22,
        // then 0.3916, and it snaps to the target once within 0.0025.
        dynamicRevealAmount += (target - dynamicRevealAmount) * 0.22f;

        if (std::abs (dynamicRevealAmount - target) < 0.0025f)
            dynamicRevealAmount = target;

        // The layout depends on the reveal, so it is redone at each step. A view with no size is
        // skipped.
        if (getWidth() > 0 && getHeight() > 0)
            resized();
    }

    // While a knob gesture is editing the band, the knobs are not overwritten from the processor.
    if (! isKnobGestureEditing())
        syncSelectedBandControls();

    updateControlStates();
    // std::exchange passes on the catch-up flag and clears it in one step, so only one tick
    // repaints everything.
    const auto askedForRepaint = repaintWhatChanged (std::exchange (repaintEverythingWhenShown, false));
    // Whether anything asked for a repaint decides the rate of the next tick.
    followChanges (askedForRepaint);
}

int VornaEqualizerGUI::getInspectorLayoutMode() const
{
    // When the selected slot is not active, the inspector is laid out with no band.
    if (! processor.isBandActive (selectedBandIndex))
        return noBand;

    if (isPassFilter (processor.getBandSnapshot (selectedBandIndex).parameters.type))
        return passFilterBand;

    // Pass filters take their own layout whatever their mode. Other bands follow their static or
    // dynamic mode.
    return processor.getBandSnapshot (selectedBandIndex).parameters.mode == BandMode::Dynamic ? dynamicBand : staticBand;
}
