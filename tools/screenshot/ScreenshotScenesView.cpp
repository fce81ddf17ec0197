/*
 * Builds the editor scenes. Each one makes a processor, applies a set-up and opens the editor
 * off-screen at a given size. It then carries out ViewSteps on the main view (an optional band
 * selection, a number of timer ticks, an optional last action) and paints the whole editor. The
 * tooltip scene alone puts the editor on the desktop.
 */
#include "Screenshot.h"

#include "PluginEditor.h"
#include "TestSupport.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    using test::Type;
    using test::Mode;
    using test::makeBand;

    /** Three bands, the middle one Dynamic, with noise played through them. */
    void setUpThreeBands (Processor& processor)
    {
        // Unlike the graph scenes' version, this does not clear the other slots, so slots 3 and up
        // keep whatever the processor started with.
        processor.setBandParametersDirect (0, makeBand (Type::LowShelf, 120.0f, 4.0f, 0.8f));
        processor.setBandParametersDirect (1, makeBand (Type::Bell, 1800.0f, 6.0f, 1.4f, Mode::Dynamic));
        processor.setBandParametersDirect (2, makeBand (Type::HighPass, 40.0f, 0.0f, 0.7f));
        screenshot::playNoise (processor, 2.0);
    }

    // The parameter is normalised: 1 is on and 0 is off. Notifying the host makes its listeners
    // see the change.
    void setPower (Processor& processor, bool on)
    {
        auto* power = processor.apvts.getParameter (ParameterIds::power);
        power->setValueNotifyingHost (on ? 1.0f : 0.0f);
    }

    // Returns nullptr when the editor has no direct child of that type. renderEditor then paints
    // the editor with no steps applied.
    VornaEqualizerGUI* findMainView (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* view = dynamic_cast<VornaEqualizerGUI*> (child))
                return view;

        return nullptr;
    }

    /** What a scene does to the view once the editor is open: select a band, run some refresh ticks. */
    struct ViewSteps
    {
        // -1 is a real argument to selectBand (the no-band-selected scene passes it), which is why
        // the sentinel is -2.
        int selectBand = -2;  // -2 keeps the view's own first selection
        int ticks = 30;       // enough for the dynamic zone to settle
        // Runs on the main view after the ticks, just before painting.
        std::function<void (VornaEqualizerGUI&)> last;
    };

    // Shorthand for ViewSteps, with the same default of 30 ticks.
    ViewSteps selecting (int slot, int ticks = 30, std::function<void (VornaEqualizerGUI&)> last = {})
    {
        return { slot, ticks, std::move (last) };
    }

    juce::Image renderEditor (int width, int height, const std::function<void (Processor&)>& setUp, const ViewSteps& steps = {})
    {
        Processor processor;
        setUp (processor);
        // The editor is declared after the processor, so it is destroyed first.
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        // The size is set before the steps, so the view is laid out when a band is selected.
        editor->setSize (width, height);

        if (auto* view = findMainView (*editor))
        {
            if (steps.selectBand != -2)
                view->selectBand (steps.selectBand);

            for (int i = 0; i < steps.ticks; ++i)
                view->timerCallback();

            if (steps.last)
                steps.last (*view);
        }

        return screenshot::paint (*editor);
    }

    /** Shows the tooltip of the view's first band-type button that is visible, as the pointer
        resting on it does: the editor goes on the desktop, and the pointer moves onto the button. */
    void showTypeTooltip (VornaEqualizerGUI& view)
    {
        juce::Button* typeButton = nullptr;

        // Keeps the first visible ToggleButton with a tooltip among the view's direct children;
        // the ternary ignores later matches.
        for (auto* child : view.getChildren())
            if (auto* toggle = dynamic_cast<juce::ToggleButton*> (child); toggle != nullptr && toggle->getTooltip().isNotEmpty() && toggle->isVisible())
                typeButton = typeButton == nullptr ? toggle : typeButton;

        auto* window = view.getTopLevelComponent();

        // With no such button or no display, nothing happens and the scene is painted without a
        // tooltip.
        if (typeButton == nullptr || juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return;

        window->setVisible (true);
        // Adding the editor to the desktop gives it the peer that the mouse event below goes
        // through.
        window->addToDesktop (0);
        auto* peer = window->getPeer();
        // The button's centre is converted from view coordinates to screen coordinates and then to
        // the peer's own, the space handleMouseEvent expects.
        const auto pointer = peer->globalToLocal (view.localPointToGlobal (typeButton->getBounds().getCentre()).toFloat());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, pointer, {}, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());

        // Only a TooltipWindow that is a direct child of the view is used. The tip is placed at
        // the button's bottom-right corner on screen.
        for (auto* child : view.getChildren())
            if (auto* tooltips = dynamic_cast<juce::TooltipWindow*> (child))
                tooltips->displayTip (view.localPointToGlobal (typeButton->getBounds().getBottomRight()), typeButton->getTooltip());
    }
}

namespace screenshot
{
    void addViewScenes (ScreenshotScenes& scenes)
    {
        // Selects slot 1, the Dynamic bell. It is copied into the lambdas below by [=].
        const auto threeBandsDynamicSelected = selecting (1);

        scenes.push_back ({ "editor-960x600-three-bands", [=] { return renderEditor (960, 600, setUpThreeBands, threeBandsDynamicSelected); } });
        scenes.push_back ({ "editor-960x600-three-bands-power-off", [=]
        {
            return renderEditor (960, 600, [] (Processor& p) { setUpThreeBands (p); setPower (p, false); }, threeBandsDynamicSelected);
        } });
        scenes.push_back ({ "editor-960x600-static-band-selected", [] { return renderEditor (960, 600, setUpThreeBands, selecting (0)); } });
        scenes.push_back ({ "editor-960x600-high-pass-selected", [] { return renderEditor (960, 600, setUpThreeBands, selecting (2)); } });
        // Only 3 ticks instead of 30, so the zone is painted before it settles.
        scenes.push_back ({ "editor-960x600-dynamic-zone-sliding-in", [] { return renderEditor (960, 600, setUpThreeBands, selecting (1, 3)); } });
        scenes.push_back ({ "editor-960x600-no-band-selected", [] { return renderEditor (960, 600, setUpThreeBands, selecting (-1)); } });
        // No set-up at all: the processor's starting state.
        scenes.push_back ({ "editor-960x600-new-instance", [] { return renderEditor (960, 600, [] (Processor&) {}); } });
        scenes.push_back ({ "editor-960x600-no-band", [] { return renderEditor (960, 600, [] (Processor& p) { p.removeBand (0); }); } });
        scenes.push_back ({ "editor-960x600-type-tooltip", [] { return renderEditor (960, 600, setUpThreeBands, selecting (1, 30, showTypeTooltip)); } });
        scenes.push_back ({ "editor-1440x900-three-bands", [=] { return renderEditor (1440, 900, setUpThreeBands, threeBandsDynamicSelected); } });
        scenes.push_back ({ "editor-640x400-three-bands", [=] { return renderEditor (640, 400, setUpThreeBands, threeBandsDynamicSelected); } });
    }
}
