// What the main view's refresh tick asks to repaint: nothing while nothing changes, only the
// graph's plot while only the spectrum moves, the graph and the panels below the controls where
// the bands, the selection, the reveal or the power change; and nothing at all while its window
// cannot be seen, catching up on everything on the first tick it can again.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "HostWindow.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    // Records the areas the main view asks to repaint on each manual tick and compares them, in
    // the view's coordinates, with the bounds of the graph, its spectrum plot and the two panels.
    // The fixture builds a view on a processor prepared for two channels at 48 kHz with 512-sample
    // blocks and feeds it generated noise to move the analyser. It settles the view before
    // recording, so neither construction nor the reveal counts. Two tests paint the graph to
    // images and compare pixels, to show that partial repaints and repaints after a change leave
    // nothing stale. Other tests read the timer interval the tick chooses, and a display-only
    // fixture embeds the view in a real host window that is hidden and shown again.
    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f);
    const auto notch = test::makeBand (test::Type::Notch, 3000.0f, 0.0f, 4.0f);
    // A Dynamic band, so selecting it starts the reveal.
    const auto dynamicBell = test::makeBand (test::Type::Bell, 400.0f, -4.0f, 2.0f, test::Mode::Dynamic);

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    // Reads the slot's current parameters, lets edit change some fields and writes the whole band
    // back directly, so the other fields keep their values.
    void setBand (test::Processor& processor, int slot, const std::function<void (test::Band&)>& edit)
    {
        auto band = processor.getBandSnapshot (slot).parameters;
        edit (band);
        processor.setBandParametersDirect (slot, band);
    }

    /** A view of a prepared processor, visible (a hidden component asks for no repaint), its
        timer stopped so that the test ticks it. */
    struct RepaintFixture : ::testing::Test
    {
        void makeView (std::initializer_list<test::Band> bands)
        {
            // The recorder is dropped before the old view is replaced, so it never refers to a
            // destroyed view.
            test::setOnlyBands (*processor, bands);
            recorder.reset();
            view = std::make_unique<View> (*processor);
            // Stopped so that only the test's ticks drive the refresh.
            view->stopTimer();
            view->setBounds (0, 0, 1131, 643);
            view->setVisible (true);
            // Attached last, so the repaints from construction, sizing and showing are not
            // recorded.
            recorder = std::make_unique<test::RepaintRecorder> (*view);
        }

        void tick (int count = 1)
        {
            for (int i = 0; i < count; ++i)
                view->timerCallback();
        }

        /** Lets the view settle (the reveal ends), then forgets what it asked for. */
        void settle()
        {
            // Forty ticks are more than the 25 a reveal takes.
            tick (40);
            recorder->clear();
        }

        /** Plays noise long enough for the analyser to publish a few frames. */
        void playNoise (float level = 0.5f)
        {
            // Stereo, 4 × 4096 samples per channel, with a new seed on each call so that
            // successive plays differ.
            auto noise = test::makeNoise (2, 4 * 4096, level, seed++);
            test::processInBlocks (*processor, noise, blockSize);
        }

        juce::RectangleList<int> tickAndRecord()
        {
            // Cleared first so the result holds only what this one tick asked for.
            recorder->clear();
            tick();
            return recorder->areas();
        }

        juce::Rectangle<int> graphBounds() { return Access::graph (*view).getBounds(); }

        juce::Rectangle<int> spectrumArea()
        {
            auto& graph = Access::graph (*view);
            // The plot area is local to the graph; adding the graph's position brings it into the
            // view's coordinates, which the recorder uses.
            return graph.getSpectrumArea() + graph.getPosition();
        }

        // The panel bounds are floating point and are rounded here to compare with the recorded
        // integer areas.
        juce::Rectangle<int> inspectorPanel() { return Access::inspectorPanelBounds (*view).toNearestInt(); }
        juce::Rectangle<int> graphPanel() { return Access::graphPanelBounds (*view).toNearestInt(); }

        // Created for each test at the rates above; the tests' own prepareToPlay calls change it
        // later.
        std::unique_ptr<test::Processor> processor = test::makePreparedProcessor (2, sampleRate, blockSize);
        std::unique_ptr<View> view;
        std::unique_ptr<test::RepaintRecorder> recorder;
        unsigned seed = 7;
    };

    //==============================================================================
    struct RestCase
    {
        const char* name;
        std::vector<test::Band> bands;
        // Written to the power parameter before the view is made.
        bool powerOn;
    };

    const RestCase restCases[] {
        { "no band", {}, true },
        { "a static band selected", { bell, notch }, true },
        { "a dynamic band selected, its zone shown", { dynamicBell, bell }, true },
        { "power off", { dynamicBell }, false },
    };

    TEST_F (RepaintFixture, AViewAtRestAsksForNoRepaint)
    {
        for (const auto& c : restCases)
        {
            // Each case sets power itself, as an earlier case may have turned it off.
            test::setParameter (*processor, ParameterIds::power, c.powerOn ? 1.0f : 0.0f);
            test::setOnlyBands (*processor, {});
            // The bands are written after the view exists, so the ticks in settle must pick them
            // up.
            makeView ({});

            for (int slot = 0; slot < (int) c.bands.size(); ++slot)
                processor->setBandParametersDirect (slot, c.bands[(size_t) slot]);

            // Selects the case's first band, or nothing when the case has none.
            view->selectBand (c.bands.empty() ? -1 : 0);
            settle();

            // Thirty further ticks at rest must record no area at all.
            tick (30);
            EXPECT_TRUE (recorder->areas().isEmpty()) << c.name << ": asked for " << recorder->areas().getBounds().toString();
        }
    }

    TEST_F (RepaintFixture, AStillSpectrumAsksForNothingOnceItHasSettled)
    {
        makeView ({ bell });
        settle();

        // Silence after noise: the spectrum falls to the floor, then stays.
        playNoise();
        // 60 × 4096 zero samples let the spectrum fall to its floor, and one tick then draws it
        // there.
        auto silence = test::makeNoise (2, 60 * 4096, 0.0f, 1);
        test::processInBlocks (*processor, silence, blockSize);
        tick();
        recorder->clear();

        // Silence again: the five ticks after it must ask for nothing even though audio was
        // processed.
        playNoise (0.0f);
        tick (5);
        EXPECT_TRUE (recorder->areas().isEmpty()) << recorder->areas().getBounds().toString();
    }

    TEST_F (RepaintFixture, AMovingSpectrumRepaintsOnlyWhereItMoved)
    {
        makeView ({ bell, notch });
        settle();
        auto& graph = Access::graph (*view);

        // Three frames at levels 0.1, 0.4 and 0.7, so each differs from the one before.
        for (int frame = 0; frame < 3; ++frame)
        {
            // The spectrum as drawn before this tick, used to work out which strips the tick
            // changed.
            const auto before = graph.getShownSpectrum();
            playNoise (0.1f + 0.3f * (float) frame);
            const auto areas = tickAndRecord();

            ASSERT_FALSE (areas.isEmpty()) << "the spectrum moved";
            EXPECT_TRUE (spectrumArea().contains (areas.getBounds())) << areas.getBounds().toString()
                                                                       << " beyond the plot " << spectrumArea().toString();

            // Just the strips where the spectrum was drawn differently.
            auto change = graph.getSpectrumChange (before, graph.readSpectrum());
            change.offsetAll (graph.getPosition());

            // Containment is checked both ways: every changed strip was asked for, and every area
            // asked for is a changed strip.
            for (const auto& area : change)
                EXPECT_TRUE (areas.containsRectangle (area)) << area.toString() << " moved but was not asked for";

            for (const auto& area : areas)
                EXPECT_TRUE (change.containsRectangle (area)) << area.toString() << " asked for but did not move";
        }

        // The plot does not overlap the inspector panel, so spectrum movement alone never touches
        // that panel.
        EXPECT_FALSE (spectrumArea().intersects (inspectorPanel()));
    }

    TEST_F (RepaintFixture, RepaintingThePlotOverTheLastPictureShowsTheNewSpectrumWhole)
    {
        // Paints the whole graph into the image, with drawing limited to clip.
        const auto paintGraph = [this] (juce::Image& image, juce::Rectangle<int> clip)
        {
            juce::Graphics g (image);
            g.reduceClipRegion (clip);
            Access::graph (*view).paintEntireComponent (g, true);
        };

        // The spectrum falling everywhere, then rising.
        for (const auto& [before, after] : { std::pair (0.5f, 0.02f), std::pair (0.02f, 0.5f) })
        {
            makeView ({ bell, notch });
            auto& graph = Access::graph (*view);
            settle();

            playNoise (before);
            tick();
            // The full picture after the first level, as the graph stood before the tick.
            juce::Image picture (juce::Image::RGB, graph.getWidth(), graph.getHeight(), true);
            paintGraph (picture, graph.getLocalBounds());

            playNoise (after);
            auto asked = tickAndRecord();
            ASSERT_FALSE (asked.isEmpty());
            // The recorded areas are in view coordinates, but the graph paints in its own.
            asked.offsetAll (-graph.getPosition());

            // Only the areas asked for are repainted over the old picture, so anything outside
            // them keeps the previous spectrum.
            for (const auto& area : asked)
                paintGraph (picture, area);

            // A complete paint of the new spectrum, which the patched picture must match.
            juce::Image expected (juce::Image::RGB, graph.getWidth(), graph.getHeight(), true);
            paintGraph (expected, graph.getLocalBounds());

            // (Where a shape crosses the edge of a repainted area the renderer may cover a pixel a
            // shade differently; what the old spectrum left would differ by far more.)
            auto stale = 0;

            for (int y = 0; y < picture.getHeight(); ++y)
            {
                for (int x = 0; x < picture.getWidth(); ++x)
                {
                    const auto a = picture.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                    const auto apart = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                   std::abs (a.getBlue() - b.getBlue()) });
                    // A pixel counts as stale when any channel differs by more than 6 out of 255.
                    stale += apart > 6 ? 1 : 0;
                }
            }

            EXPECT_EQ (stale, 0) << "noise at " << before << ", then at " << after;
        }
    }

    TEST_F (RepaintFixture, TheGraphPaintedAgainAfterAChangeShowsItAsANewViewDoes)
    {
        // The graph keeps the curves' outlines between paints: a change must not leave old ones.
        const std::pair<const char*, std::function<void (test::Processor&)>> changes[] {
            { "a gain", [] (auto& p) { setBand (p, 0, [] (auto& b) { b.gain = -9.0f; }); } },
            { "a type", [] (auto& p) { setBand (p, 1, [] (auto& b) { b.type = test::Type::HighShelf; }); } },
            { "a band added", [] (auto& p) { p.setBandParametersDirect (4, dynamicBell); } },
            { "the sample rate", [] (auto& p) { p.prepareToPlay (32000.0, blockSize); } },
        };

        makeView ({ bell, notch });
        recorder.reset();
        // Paints once before any change, so the graph holds outlines of the starting bands.
        test::paintToImage (Access::graph (*view));

        for (const auto& [what, change] : changes)
        {
            // Changes build on each other, and no tick runs between a change and the paint that
            // follows it.
            change (*processor);
            const auto painted = test::paintToImage (Access::graph (*view));

            // A new view on the same processor and at the same size paints the graph with nothing
            // carried over.
            View fresh (*processor);
            fresh.setBounds (view->getBounds());
            const auto expected = test::paintToImage (Access::graph (fresh));

            auto differing = 0;

            for (int y = 0; y < painted.getHeight(); ++y)
                for (int x = 0; x < painted.getWidth(); ++x)
                    differing += painted.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

            // Pixel-exact, since both images are full paints, unlike the partial repaint in the
            // test above.
            EXPECT_EQ (differing, 0) << what;
        }
    }

    //==============================================================================
    struct ChangeCase
    {
        const char* name;
        std::function<void (test::Processor&, View&)> change;
        // Whether the recorded areas must wholly contain the graph, the graph panel and the
        // inspector panel.
        bool graph, graphPanel, inspectorPanel;
    };

    // The view starts on bell in slot 0 and notch in slot 1, so slot 0 is the selected band; only
    // power off repaints the graph panel, and the inspector panel is repainted for the selected
    // band's type, mode and removal but not for its frequency.
    const ChangeCase changeCases[] {
        { "another band's gain", [] (auto& p, auto&) { setBand (p, 1, [] (auto& b) { b.gain = 5.0f; }); }, true, false, false },
        { "the selected band's frequency", [] (auto& p, auto&) { setBand (p, 0, [] (auto& b) { b.frequency = 2500.0f; }); }, true, false, false },
        { "the selected band's type", [] (auto& p, auto&) { setBand (p, 0, [] (auto& b) { b.type = test::Type::LowShelf; }); }, true, false, true },
        { "the selected band made Dynamic (the reveal starts)", [] (auto& p, auto&) { setBand (p, 0, [] (auto& b) { b.mode = test::Mode::Dynamic; }); }, true, false, true },
        { "the selected band removed (the selection goes)", [] (auto& p, auto&) { p.setBandParametersDirect (0, {}); }, true, false, true },
        { "a band added", [] (auto& p, auto&) { p.setBandParametersDirect (5, dynamicBell); }, true, false, false },
        { "power off", [] (auto& p, auto&) { test::setParameter (p, ParameterIds::power, 0.0f); }, true, true, true },
        { "the sample rate", [] (auto& p, auto&) { p.prepareToPlay (96000.0, blockSize); }, true, false, false },
    };

    TEST_F (RepaintFixture, ChangesRepaintTheGraphAndThePanelsThatShowThem)
    {
        for (const auto& c : changeCases)
        {
            // Power and sample rate are restored, since earlier cases change them.
            test::setParameter (*processor, ParameterIds::power, 1.0f);
            processor->prepareToPlay (sampleRate, blockSize);
            makeView ({ bell, notch });
            settle();

            c.change (*processor, *view);
            const auto areas = tickAndRecord();

            EXPECT_EQ (areas.containsRectangle (graphBounds()), c.graph) << c.name;
            EXPECT_EQ (areas.containsRectangle (graphPanel()), c.graphPanel) << c.name;
            EXPECT_EQ (areas.containsRectangle (inspectorPanel()), c.inspectorPanel) << c.name;

            // Once the change's effects have run out, one more tick must ask for nothing.
            tick (40);
            EXPECT_TRUE (tickAndRecord().isEmpty()) << c.name << ": at rest again";
        }
    }

    TEST_F (RepaintFixture, MovingDynamicGainsRepaintTheGraph)
    {
        auto band = dynamicBell;
        // With the threshold at -60 the noise moves the band's dynamic gain, which the assertion
        // checks before looking at the repaint.
        band.threshold = -60.0f;
        makeView ({ band });
        settle();

        playNoise();
        ASSERT_NE (processor->getBandSnapshot (0).dynamicGainDb, 0.0f);
        EXPECT_TRUE (tickAndRecord().containsRectangle (graphBounds()));
    }

    TEST_F (RepaintFixture, ARevealRepaintsTheInspectorPanelUntilItEnds)
    {
        makeView ({ dynamicBell });

        // Each of the 25 reveal steps asks for the inspector panel, from the very first tick with
        // no settling.
        for (int step = 0; step < 25; ++step)
            EXPECT_TRUE (tickAndRecord().containsRectangle (inspectorPanel())) << "step " << step;

        ASSERT_EQ (Access::dynamicRevealAmount (*view), 1.0f);
        // Once the reveal is at exactly 1, the next tick asks for nothing.
        EXPECT_TRUE (tickAndRecord().isEmpty());
    }

    TEST_F (RepaintFixture, MovingBetweenPointsOfOneNodeRepaintsNothing)
    {
        makeView ({ bell, notch });
        settle();

        auto& graph = Access::graph (*view);
        const auto node = nodePosition (Access::plotArea (graph), bell);
        // Sends a plain mouse move at position to the graph, with the graph as both event and
        // original component, without going through the desktop.
        const auto moveTo = [&graph] (juce::Point<float> position)
        {
            graph.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                               juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                               juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                               juce::MouseInputSource::defaultTiltY, &graph, &graph, juce::Time::getCurrentTime(),
                                               position, juce::Time::getCurrentTime(), 0, false));
        };

        // The hover repaint comes from the mouse handler itself, before any tick.
        moveTo (node);
        EXPECT_TRUE (recorder->areas().containsRectangle (graphBounds())) << "the node lights up";
        tick();

        recorder->clear();
        // One pixel on and still over the same node: nothing changes, so neither the move nor the
        // next tick asks for anything.
        moveTo (node + juce::Point<float> (1.0f, 1.0f));
        tick();
        EXPECT_TRUE (recorder->areas().isEmpty()) << recorder->areas().getBounds().toString();
    }

    TEST_F (RepaintFixture, TheTickRestsAfterASecondWithoutAChangeAndWakesOnTheFirst)
    {
        makeView ({ bell, notch });
        view->startTimer (33); // running, but ticked by the test
        settle();
        // The 40 settling ticks with nothing changing drop the interval to 100 ms.
        EXPECT_EQ (view->getTimerInterval(), 100) << "at rest";

        setBand (*processor, 1, [] (auto& b) { b.gain = 5.0f; });
        tick();
        EXPECT_EQ (view->getTimerInterval(), 33) << "a change brings the full rate back";

        tick (25);
        EXPECT_EQ (view->getTimerInterval(), 33) << "for a second after it";

        for (int frame = 0; frame < 3; ++frame)
        {
            playNoise (0.1f + 0.3f * (float) frame);
            tick (10);
        }

        EXPECT_EQ (view->getTimerInterval(), 33) << "a moving spectrum keeps the full rate";

        tick (40);
        EXPECT_EQ (view->getTimerInterval(), 100) << "resting again";

        view->stopTimer();
        // Ticks run by hand after stopTimer must not start the timer again.
        tick (40);
        EXPECT_FALSE (view->isTimerRunning()) << "a stopped timer stays stopped";
    }

    //==============================================================================
    // On a real window: a host that hides the window it embeds the editor in, or an editor that is
    // hidden inside its window.
    struct HiddenWindowFixture : RepaintFixture
    {
        void SetUp() override
        {
            // Real windows need a display, so these tests are skipped without one.
            if (! test::hasDisplay())
                GTEST_SKIP() << "needs a display";
        }

        /** The view inside an editor, inside a window embedded in the host's. */
        void embedView (std::initializer_list<test::Band> bands)
        {
            makeView (bands);
            host = std::make_unique<HostWindow> (1131, 643);
            window.setBounds (0, 0, 1131, 643);
            window.addAndMakeVisible (editor);
            editor.setBounds (window.getLocalBounds());
            editor.addAndMakeVisible (*view);
            window.setVisible (true);
            // Added as a child of the host's native window, not as a top-level window.
            window.addToDesktop (0, host->getHandle());

            // The framework maps its window on its own connection.
            ASSERT_TRUE (test::pumpUntil ([this]
            {
                recorder->clear();
                // Each try writes a new gain (1, 2, 3 and so on), so there is always a real change
                // to repaint; the loop ends once a tick asks for the whole graph.
                setBand (*processor, 0, [this] (auto& b) { b.gain = (float) ++gainStep; });
                tick();
                return recorder->areas().containsRectangle (graphBounds());
            }));

            // Then the repaints from those tries are forgotten.
            settle();
        }

        void TearDown() override
        {
            // The editor is a member of this fixture and is destroyed before the view the base
            // owns, so the view is taken out of it first.
            if (view != nullptr)
                editor.removeChildComponent (view.get());

            // Taken off the desktop before the host window whose handle it was added to is
            // destroyed.
            window.removeFromDesktop();
            host.reset();
        }

        juce::Component window, editor;
        std::unique_ptr<HostWindow> host;
        int gainStep = 0;
    };

    struct HidingCase
    {
        const char* name;
        // Hides the view when shown is false and shows it again when true, each case in its own
        // way.
        std::function<void (HiddenWindowFixture&, bool shown)> show;
    };

    const HidingCase hidingCases[] {
        { "the host's window unmapped", [] (auto& f, bool shown) { f.host->setMapped (shown); } },
        { "the editor's window hidden", [] (auto& f, bool shown) { f.window.setVisible (shown); } },
        { "the editor hidden in its window", [] (auto& f, bool shown) { f.editor.setVisible (shown); } },
    };

    TEST_F (HiddenWindowFixture, AHiddenViewAsksForNothingAndCatchesUpWhenShown)
    {
        for (const auto& c : hidingCases)
        {
            embedView ({ bell, notch });
            view->startTimer (33); // running, but ticked by the test
            c.show (*this, false);
            tick (4); // an unmapped window is found within a few ticks
            EXPECT_EQ (view->getTimerInterval(), 250) << c.name << ": hidden, the tick looks less often";

            // Band, power and spectrum all change while hidden; none of it may ask for a repaint,
            // yet all of it must show afterwards.
            setBand (*processor, 0, [] (auto& b) { b.gain = -7.0f; });
            test::setParameter (*processor, ParameterIds::power, 0.0f);
            playNoise();
            recorder->clear(); // the power button repaints itself
            tick (5);
            EXPECT_TRUE (recorder->areas().isEmpty()) << c.name << ": asked for " << recorder->areas().getBounds().toString();

            c.show (*this, true);
            // The first tick after showing asks for the graph and both panels at once.
            const auto areas = tickAndRecord();
            EXPECT_TRUE (areas.containsRectangle (graphBounds())) << c.name;
            EXPECT_TRUE (areas.containsRectangle (graphPanel())) << c.name;
            EXPECT_TRUE (areas.containsRectangle (inspectorPanel())) << c.name;
            EXPECT_DOUBLE_EQ (Access::gainKnob (*view).getValue(), -7.0) << c.name << ": the knobs follow at once";
            EXPECT_EQ (view->getTimerInterval(), 33) << c.name;
            // Stopped, with power restored, before TearDown detaches the window so that the next
            // case embeds a fresh one.
            view->stopTimer();

            test::setParameter (*processor, ParameterIds::power, 1.0f);
            TearDown();
        }
    }
}
