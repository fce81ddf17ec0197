/*
 * Builds the response-graph scenes. Each one makes its own processor, gives it a set of bands and
 * plays noise through it, then builds a main view off-screen. It can act on the view (select a
 * band, move a synthetic pointer over a node), runs 30 refresh ticks and paints either the whole
 * view or only its graph. The context-menu scene works differently: it puts the view on the
 * desktop, right-clicks a node, opens a sub-menu with key presses and paints the menu windows.
 */
#include "Screenshot.h"

#include "TestSupport.h"
#include "view/VornaEqualizerGUI.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    using Type = Processor::BandType;
    using Graph = VornaEqualizerGUI::GraphComponent;

    /** The main view at the editor's default size on a 1920 x 1080 screen, below the menu bar. */
    constexpr int defaultViewWidth = 1131, defaultViewHeight = 643;

    // Builds the parameters through test::makeBand, turning the flag into the Dynamic or Static
    // mode. Every band made here, static or not, gets the same threshold of -45 and range of -9.
    Processor::BandParameters band (Type type, float frequency, float gain, float q, bool dynamic = false)
    {
        auto parameters = test::makeBand (type, frequency, gain, q, dynamic ? Processor::BandMode::Dynamic : Processor::BandMode::Static);
        parameters.threshold = -45.0f;
        parameters.range = -9.0f;
        return parameters;
    }

    // Writes default-constructed parameters into every slot. A scene then starts from the same
    // slots whatever bands the processor began with.
    void clearBands (Processor& processor)
    {
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
            processor.setBandParametersDirect (slot, {});
    }

    /** A low shelf, a Dynamic bell pulled down by the noise, and a high-pass; noise playing. */
    void setUpThreeBands (Processor& processor)
    {
        // Clears first, so that slots 3 and up hold defaults rather than the processor's starting
        // bands.
        clearBands (processor);
        processor.setBandParametersDirect (0, band (Type::LowShelf, 110.0f, 4.5f, 0.8f));
        processor.setBandParametersDirect (1, band (Type::Bell, 2200.0f, 7.0f, 1.3f, true));
        processor.setBandParametersDirect (2, band (Type::HighPass, 35.0f, 0.0f, 0.9f));
        screenshot::playNoise (processor, 2.0);
    }

    // Ten bands, five of them Dynamic, covering every type used in this file.
    void setUpTenBands (Processor& processor)
    {
        clearBands (processor);
        const Processor::BandParameters bands[] {
            band (Type::HighPass, 30.0f, 0.0f, 0.7f),          band (Type::LowShelf, 90.0f, 4.0f, 0.8f, true),
            band (Type::Bell, 220.0f, -3.0f, 1.5f),            band (Type::Bell, 450.0f, 5.0f, 2.0f, true),
            band (Type::Notch, 900.0f, 0.0f, 6.0f),            band (Type::Bell, 1800.0f, 6.0f, 1.2f, true),
            band (Type::Bell, 3500.0f, -4.0f, 3.0f),           band (Type::Bell, 6000.0f, 3.0f, 1.0f, true),
            band (Type::HighShelf, 10000.0f, 5.0f, 0.7f, true), band (Type::LowPass, 18000.0f, 0.0f, 0.7f),
        };

        // Indexes bands[slot] for every slot, so this relies on numBandSlots not exceeding ten,
        // the array's length.
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
            processor.setBandParametersDirect (slot, bands[slot]);

        screenshot::playNoise (processor, 2.0);
    }

    // Returns the view's first direct child that is a GraphComponent. The view is expected to have
    // one, and the assertion checks this in debug builds.
    Graph& graphOf (VornaEqualizerGUI& view)
    {
        for (auto* child : view.getChildren())
            if (auto* graph = dynamic_cast<Graph*> (child))
                return *graph;

        jassertfalse;
        return *dynamic_cast<Graph*> (view.getChildComponent (0));
    }

    // A synthetic event in the graph's own coordinates from the main mouse source. The graph is
    // both the event and the originating component. The mouse-down position and time equal the
    // current ones, with one click and no drag.
    juce::MouseEvent pointerAt (Graph& graph, juce::Point<float> position, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &graph, &graph, now, position, now, 1, false };
    }

    // PlotArea::forGraph takes the view's width as well as the graph's size. nodePosition then
    // gives the slot's node in graph coordinates, where pointerAt's event should land.
    juce::Point<float> nodeOf (Processor& processor, VornaEqualizerGUI& view, int slot)
    {
        auto& graph = graphOf (view);
        const auto plot = PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) view.getWidth());
        return nodePosition (plot, processor.getBandSnapshot (slot).parameters);
    }

    /** Sets up a processor and a main view of it, lets the view arrange itself, and paints the view
        (or only its graph). */
    juce::Image renderView (int width, int height, bool graphOnly,
                            const std::function<void (Processor&)>& setUp,
                            const std::function<void (Processor&, VornaEqualizerGUI&)>& act = {})
    {
        // The processor outlives the view, which is declared after it and so destroyed first.
        Processor processor;
        // The set-up runs before the view is built, so the view opens on those bands and that
        // spectrum.
        setUp (processor);
        VornaEqualizerGUI view (processor);
        // The bounds are set before act, so the graph has its final size when nodeOf reads it.
        view.setBounds (0, 0, width, height);

        if (act)
            act (processor, view);

        // Calls the timer directly 30 times, so the view's refresh steps run without a message
        // loop or real waiting.
        for (int tick = 0; tick < 30; ++tick)
            view.timerCallback();

        return graphOnly ? screenshot::paint (graphOf (view)) : screenshot::paint (view);
    }

    /** The Dynamic bell selected, the pointer over the shelf. */
    void selectBellHoverShelf (Processor& processor, VornaEqualizerGUI& view)
    {
        view.selectBand (1);
        graphOf (view).mouseMove (pointerAt (graphOf (view), nodeOf (processor, view, 0)));
    }

    /** The context menu of the Dynamic bell, in its own window (needs a display). */
    juce::Image renderContextMenu()
    {
        // With no display no menu can open. The invalid image returned here is counted as a
        // failure by main.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return {};

        Processor processor;
        setUpThreeBands (processor);
        VornaEqualizerGUI view (processor);
        view.setBounds (0, 0, defaultViewWidth, defaultViewHeight);
        // The view goes on the desktop and to the front, and the loop runs for 200 ms so its
        // window is up before the click.
        view.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        view.setVisible (true);
        view.toFront (true);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        auto& graph = graphOf (view);
        // A right-button press on the node of slot 1, the Dynamic bell. The menu appears through
        // the message loop, hence the 200 ms pump after it.
        graph.mouseDown (pointerAt (graph, nodeOf (processor, view, 1), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

        juce::Image image;
        auto& modal = *juce::ModalComponentManager::getInstance();

        // If no modal menu came up, the image stays invalid and the scene fails.
        if (modal.getNumModalComponents() > 0)
        {
            auto* menu = modal.getModalComponent (0);
            // Down, then right, as from the keyboard: these highlight an item and open its
            // sub-menu, which the following pump lets show.
            menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::rightKey));
            juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

            // The menu and its open "Add Band" sub-menu, side by side as on screen.
            const auto menuArea = menu->getScreenBounds();
            auto area = menuArea;

            // Starts from the menu's bounds and grows the area over every other showing desktop
            // window except the view.
            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &view && c->isShowing())
                    area = area.getUnion (c->getScreenBounds());

            // An ARGB image cleared to transparent, so the parts no window covers stay empty.
            image = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
            juce::Graphics g (image);

            for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
                if (auto* c = juce::Desktop::getInstance().getComponent (i); c != &view && c->isShowing())
                    g.drawImageAt (screenshot::paint (*c), c->getScreenX() - area.getX(), c->getScreenY() - area.getY());
        }

        // The menus are closed and the loop run before the view and processor go out of scope.
        juce::PopupMenu::dismissAllActiveMenus();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        return image;
    }
}

namespace screenshot
{
    // Each lambda builds its own processor and view, so no scene depends on another or on their
    // order.
    void addGraphScenes (ScreenshotScenes& scenes)
    {
        scenes.push_back ({ "graph-three-bands-noise", []
        {
            return renderView (defaultViewWidth, defaultViewHeight, false, setUpThreeBands, selectBellHoverShelf);
        } });
        scenes.push_back ({ "graph-three-bands-noise-closeup", []
        {
            return renderView (defaultViewWidth, defaultViewHeight, true, setUpThreeBands, selectBellHoverShelf);
        } });
        scenes.push_back ({ "graph-ten-bands-largest", []
        {
            // The largest graph, 1840 x 1046, with slot 5 selected: the Dynamic bell at 1800 Hz.
            return renderView (1840, 1046, true, setUpTenBands, [] (Processor&, VornaEqualizerGUI& view) { view.selectBand (5); });
        } });
        scenes.push_back ({ "graph-no-band-hint", []
        {
            // Every slot cleared, with one second of noise still played for the analyser.
            return renderView (defaultViewWidth, defaultViewHeight, true, [] (Processor& p) { clearBands (p); screenshot::playNoise (p, 1.0); });
        } });
        scenes.push_back ({ "graph-power-off", []
        {
            return renderView (defaultViewWidth, defaultViewHeight, true, [] (Processor& p)
            {
                setUpThreeBands (p);
                // setValueNotifyingHost takes the normalised value; 0 is the off end, as setPower
                // in the view scenes also uses.
                p.apvts.getParameter (ParameterIds::power)->setValueNotifyingHost (0.0f);
            });
        } });
        // Needs a display; without one it returns an invalid image.
        scenes.push_back ({ "graph-context-menu", renderContextMenu });
    }
}
