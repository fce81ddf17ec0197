#pragma once

#include <ostream>
#include <vector>

#include "PluginEditor.h"
#include "RepaintRecorder.h"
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
    static juce::TextButton& defaultStaticButton (View& view) { return view.defaultStaticButton; }
    static juce::TextButton& defaultDynamicButton (View& view) { return view.defaultDynamicButton; }
    static juce::TextButton& bandStaticButton (View& view) { return view.bandStaticButton; }
    static juce::TextButton& bandDynamicButton (View& view) { return view.bandDynamicButton; }
    static BrandLogoNameOver& brandLogo (View& view) { return view.brandLogo; }

    static juce::ToggleButton& typeButton (View& view, test::Type type)
    {
        return *view.getTypeButtons()[(size_t) type];
    }

    /** The seven knobs in the order frequency, gain, Q, threshold, range, attack, release. */
    static std::array<juce::Slider*, 7> knobs (View& view) { return view.getKnobs(); }
    static juce::Slider& frequencyKnob (View& view) { return view.frequencySlider; }
    static juce::Slider& gainKnob (View& view) { return view.gainSlider; }
    static juce::Slider& qKnob (View& view) { return view.qSlider; }
    static juce::Slider& thresholdKnob (View& view) { return view.thresholdSlider; }

    static View::RotaryLookAndFeel& rotaryLook (View& view) { return view.rotaryLookAndFeel; }
    static View::ButtonLookAndFeel& buttonLook (View& view) { return view.buttonLookAndFeel; }
    static View::DefaultModeButtonLookAndFeel& defaultModeLook (View& view) { return view.defaultModeButtonLookAndFeel; }
    static View::BandTypeButtonLookAndFeel& bandTypeLook (View& view) { return view.bandTypeButtonLookAndFeel; }
    static View::PowerButtonLookAndFeel& powerLook (View& view) { return view.powerButtonLookAndFeel; }
    static View::DropdownLookAndFeel& dropdownLook (View& view) { return view.dropdownLookAndFeel; }

    static float dynamicRevealAmount (const View& view) { return view.dynamicRevealAmount; }
    static void setDynamicRevealAmount (View& view, float amount) { view.dynamicRevealAmount = amount; }
    static int lastInspectorLayoutMode (const View& view) { return view.lastInspectorLayoutMode; }

    static juce::Rectangle<float> graphPanelBounds (const View& view) { return view.graphPanelBounds; }
    static juce::Rectangle<float> inspectorPanelBounds (const View& view) { return view.inspectorPanelBounds; }
    static juce::Rectangle<float> inspectorRailBounds (const View& view) { return view.inspectorRailBounds; }
    static juce::Rectangle<float> emptyStateBounds (const View& view) { return view.emptyStateBounds; }
    static juce::Rectangle<float> primaryZoneBounds (const View& view) { return view.primaryZoneBounds; }
    static juce::Rectangle<float> dynamicZoneBounds (const View& view) { return view.dynamicZoneBounds; }
    static juce::Rectangle<float> typeZoneBounds (const View& view) { return view.typeZoneBounds; }
    static juce::Rectangle<float> modeZoneBounds (const View& view) { return view.modeZoneBounds; }
    static juce::Rectangle<float> staticModeButtonBounds (const View& view) { return view.staticModeButtonBounds; }
    static juce::Rectangle<float> dynamicModeButtonBounds (const View& view) { return view.dynamicModeButtonBounds; }

    /** The caption columns in knob order. */
    static std::array<juce::Rectangle<float>, 7> captionBounds (const View& view)
    {
        return { view.frequencyCaptionBounds, view.gainCaptionBounds, view.qCaptionBounds, view.thresholdCaptionBounds,
                 view.rangeCaptionBounds, view.attackCaptionBounds, view.releaseCaptionBounds };
    }

    static juce::Label* valueBox (const juce::Slider& knob) { return View::findValueBox (knob); }

    static bool keyPress (View& view, const juce::KeyPress& key) { return view.keyPressed (key); }
    static void setDraggedBandIndex (View& view, int index) { view.graph.draggedBandIndex = index; }
    static void setSelectedBandMode (View& view, test::Mode mode) { view.setSelectedBandMode (mode); }
    static juce::String selectedBandTypeTitle (const View& view) { return view.getSelectedBandTypeTitle(); }

    /** Off, the view draws all of its own painting on every paint with plain gradient fills: no
        picture, no clipping, no solid rows. */
    static void setPaintShortcuts (View& view, bool on) { view.usesPaintShortcuts = on; }
    static const juce::Image& picture (const View& view) { return view.picture; }

    // The graph
    /** Off, the graph draws every paint itself: no picture kept between paints. */
    static void setGraphPicture (Graph& graph, bool on) { graph.usesPicture = on; }
    static const LayeredPicture& graphPicture (const Graph& graph) { return graph.picture; }
    static int hoveredBandIndex (const Graph& graph) { return graph.hoveredBandIndex; }
    static int draggedBandIndex (const Graph& graph) { return graph.draggedBandIndex; }
    static PlotArea plotArea (const Graph& graph) { return graph.getPlotArea(); }
    static juce::PopupMenu graphContextMenu (View& view, int hitBandIndex) { return view.createGraphContextMenu (hitBandIndex); }
    static void graphContextMenuResult (View* view, int itemId, juce::Point<float> position, int hitBandIndex)
    {
        View::onGraphContextMenuResult (view, itemId, position, hitBandIndex);
    }
};

namespace test
{
    /** True when the framework sees a display (Xvfb under the test command). */
    inline bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    /** Puts a component on the desktop as a window of its own and drives the main mouse through its
        window, as the windowing system would: the framework's mouse sources, drags and
        isMouseButtonDown all follow. Positions are in the component's own coordinates. */
    class DesktopMouse
    {
    public:
        explicit DesktopMouse (juce::Component& target) : component (target)
        {
            component.addToDesktop (0);
            component.setVisible (true);
        }

        ~DesktopMouse()
        {
            if (buttonDown)
                release (lastPosition);

            component.removeFromDesktop();
        }

        void move (juce::Point<float> position)    { send (position, false); }
        void press (juce::Point<float> position)   { send (position, true); }
        void drag (juce::Point<float> position)    { send (position, true); }
        void release (juce::Point<float> position) { send (position, false); }

        /** The middle of a knob's rotary part (above its value box). */
        static juce::Point<float> knobCentre (const juce::Slider& knob)
        {
            const auto bounds = knob.getBounds().toFloat();
            return { bounds.getCentreX(), bounds.getY() + 0.5f * (bounds.getHeight() - (float) knob.getTextBoxHeight()) };
        }

    private:
        void send (juce::Point<float> position, bool down)
        {
            buttonDown = down;
            lastPosition = position;
            time += 50;
            component.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                                   down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier)
                                                        : juce::ModifierKeys(),
                                                   juce::MouseInputSource::defaultPressure,
                                                   juce::MouseInputSource::defaultOrientation, time);
        }

        juce::Component& component;
        juce::int64 time = juce::Time::currentTimeMillis();
        juce::Point<float> lastPosition;
        bool buttonDown = false;
    };

    /** Replaces the desktop's list of displays for the test's duration: the first area is the
        primary display unless another index is given. Only for tests that put no real window on
        screen. */
    class ScopedDisplays
    {
    public:
        explicit ScopedDisplays (std::initializer_list<juce::Rectangle<int>> areas, int primaryIndex = 0)
            : displays (const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays())),
              saved (displays.displays)
        {
            displays.displays.clear();
            int index = 0;

            for (const auto& area : areas)
            {
                juce::Displays::Display display;
                display.isMain = index++ == primaryIndex;
                display.totalArea = area;
                display.userArea = area;
                display.scale = 1.0;
                display.dpi = 96.0;
                displays.displays.add (display);
            }
        }

        ~ScopedDisplays() { displays.displays = saved; }

    private:
        juce::Displays& displays;
        juce::Array<juce::Displays::Display> saved;
    };

    /** Paints a component (with its children) into an image of its size. */
    inline juce::Image paintToImage (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    /** A way a whole state replaces the one an editing gesture began on. `prepare` puts `held` into
        slot 0 (and whatever history `replace` needs); `replace` then applies a state whose slot 0
        is `replacement` (for the factory preset: that preset's first band). User presets go to
        HOME: run these under a TemporaryHome. */
    struct StateReplacement
    {
        const char* name;
        void (*prepare) (Processor&, const Band& held, const Band& replacement);
        void (*replace) (Processor&, const Band& replacement);
    };

    inline void PrintTo (const StateReplacement& replacement, std::ostream* stream) { *stream << replacement.name; }

    inline std::vector<StateReplacement> stateReplacements()
    {
        const auto hold = [] (Processor& processor, const Band& held, const Band&) { processor.setBandParametersDirect (0, held); };

        return {
            { "HostRestore", hold,
              [] (Processor& processor, const Band& replacement)
              {
                  Processor other;
                  other.setBandParametersDirect (0, replacement);
                  juce::MemoryBlock blob;
                  other.getStateInformation (blob);
                  processor.setStateInformation (blob.getData(), (int) blob.getSize());
              } },
            { "UndoFromOutside",
              [] (Processor& processor, const Band& held, const Band& replacement)
              {
                  processor.setBandParametersDirect (0, replacement);
                  processor.setBandParameters (0, held);
              },
              [] (Processor& processor, const Band&) { processor.performUndo(); } },
            { "RedoFromOutside",
              [] (Processor& processor, const Band& held, const Band& replacement)
              {
                  processor.setBandParametersDirect (0, held);
                  processor.setBandParameters (0, replacement);
                  processor.performUndo();
              },
              [] (Processor& processor, const Band&) { processor.performRedo(); } },
            { "FactoryPreset", hold, [] (Processor& processor, const Band&) { processor.applyFactoryPreset ("Air Tamer"); } },
            { "UserPresetLoad", hold,
              [] (Processor& processor, const Band& replacement)
              {
                  Processor other;
                  other.setBandParametersDirect (0, replacement);
                  other.saveUserPreset ("Replacement");
                  processor.loadUserPreset ("Replacement");
              } },
        };
    }

    /** A processor whose only active bands are the ones given, in slots 0, 1, ... */
    inline void setOnlyBands (Processor& processor, std::initializer_list<Band> bands)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
            processor.setBandParametersDirect (slot, Band {});

        int slot = 0;

        for (const auto& band : bands)
            processor.setBandParametersDirect (slot++, band);
    }
}
