// The main view paints its own layers from a picture that it redraws when what they are drawn from
// changes, and keeps them away from what the graph covers anyway. Whatever the state, the size, the
// display scale and the area repainted, the result must be the plain drawing's, pixel for pixel;
// and no change of power, size or layout may leave an old picture on screen.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f);
    const auto dynamicBell = test::makeBand (test::Type::Bell, 400.0f, -4.0f, 2.0f, test::Mode::Dynamic);
    const auto highPass = test::makeBand (test::Type::HighPass, 80.0f, 0.0f, 0.7f);
    const auto notch = test::makeBand (test::Type::Notch, 3000.0f, 0.0f, 5.0f);

    /** Where two images differ: how many pixels, and the first one met. */
    std::string describeDifference (const juce::Image& actual, const juce::Image& expected)
    {
        if (actual.getBounds() != expected.getBounds())
            return "sizes differ: " + actual.getBounds().toString().toStdString() + " vs " + expected.getBounds().toString().toStdString();

        const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
        int count = 0;
        juce::String first;

        for (int y = 0; y < a.height; ++y)
        {
            for (int x = 0; x < a.width; ++x)
            {
                const auto pa = a.getPixelColour (x, y).getARGB();
                const auto pe = e.getPixelColour (x, y).getARGB();

                if (pa != pe && count++ == 0)
                    first = "first at (" + juce::String (x) + ", " + juce::String (y) + "): "
                          + juce::String::toHexString ((int) pa) + " instead of " + juce::String::toHexString ((int) pe);
            }
        }

        return count == 0 ? std::string() : (juce::String (count) + " pixels differ, " + first).toStdString();
    }

    /** A snapshot of a component (with its children) at a display scale. */
    juce::Image snapshot (juce::Component& component, float scale)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    }

    struct ViewState
    {
        const char* name;
        std::vector<test::Band> bands;
        bool powerOn;
        float revealAmount;
    };

    const ViewState states[] {
        { "power on, no band",                 {},                   true,  0.0f },
        { "power on, static band",             { bell },             true,  0.0f },
        { "power on, dynamic band mid-reveal", { dynamicBell, bell }, true,  0.45f },
        { "power on, static band fading out",  { bell },             true,  0.6f },
        { "power on, pass filter",             { highPass, bell },   true,  0.3f },
        { "power off, dynamic band",           { dynamicBell },      false, 1.0f },
        { "power off, no band",                {},                   false, 0.0f },
    };

    struct PaintCacheFixture : ::testing::Test
    {
        void makeView (const ViewState& state, int width, int height)
        {
            test::setOnlyBands (processor, {});

            for (int slot = 0; slot < (int) state.bands.size(); ++slot)
                processor.setBandParametersDirect (slot, state.bands[(size_t) slot]);

            test::setParameter (processor, ParameterIds::power, state.powerOn ? 1.0f : 0.0f);
            view = std::make_unique<View> (processor);
            view->stopTimer();

            // The graph keeps a picture of its own, whose tests are its own: here it draws itself.
            Access::setGraphPicture (Access::graph (*view), false);
            Access::setDynamicRevealAmount (*view, state.revealAmount);
            view->setBounds (0, 0, width, height);
            view->resized();
        }

        /** The plain drawing: every layer drawn, nothing kept. */
        juce::Image paintPlain (juce::Component& component, float scale = 1.0f)
        {
            Access::setPaintShortcuts (*view, false);
            auto image = snapshot (component, scale);
            Access::setPaintShortcuts (*view, true);
            return image;
        }

        /** Fills the picture (or a part of it) with a colour the view never paints, so that a
            picture not redrawn shows. */
        void markPicture (juce::Rectangle<int> area) const
        {
            const auto& picture = Access::picture (*view);
            ASSERT_TRUE (picture.isValid());
            juce::Graphics g (picture);
            g.setColour (juce::Colours::magenta);
            g.fillRect (area);
        }

        void markWholePicture() const { markPicture (Access::picture (*view).getBounds()); }

        /** Marks the inspector panel in a picture drawn at a scale (the view alone: no offset). */
        void markInspectorPanel (int scale) const
        {
            markPicture (Access::inspectorPanelBounds (*view).getSmallestIntegerContainer() * scale);
        }

        void expectFastPaintIsPlain (const std::string& what, float scale = 1.0f)
        {
            const auto fast = snapshot (*view, scale);
            EXPECT_EQ (describeDifference (fast, paintPlain (*view, scale)), "") << what << " at scale " << scale;
        }

        test::Processor processor;
        std::unique_ptr<View> view;
    };

    //==============================================================================
    struct PaintCacheCase
    {
        int stateIndex;
        int width, height;
        float scale;
    };

    struct PaintCacheTable : PaintCacheFixture, ::testing::WithParamInterface<PaintCacheCase> {};

    TEST_P (PaintCacheTable, FirstAndLaterPaintsAreThePlainDrawing)
    {
        const auto [stateIndex, width, height, scale] = GetParam();
        const auto& state = states[stateIndex];
        makeView (state, width, height);

        const auto plain = paintPlain (*view, scale);
        const auto what = std::string (state.name) + ", " + std::to_string (width) + " x " + std::to_string (height)
                        + " at scale " + std::to_string (scale);

        // The first paint draws the picture, the next ones only blit it.
        EXPECT_EQ (describeDifference (snapshot (*view, scale), plain), "") << what << ", first paint";
        EXPECT_EQ (describeDifference (snapshot (*view, scale), plain), "") << what << ", second paint";
    }

    std::vector<PaintCacheCase> allCases()
    {
        std::vector<PaintCacheCase> cases;

        for (int state = 0; state < (int) std::size (states); ++state)
            for (const auto size : { juce::Point<int> (960, 546), juce::Point<int> (1840, 1046) })
                for (const auto scale : { 1.0f, 1.25f, 2.0f })
                    cases.push_back ({ state, size.x, size.y, scale });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (StatesSizesAndScales, PaintCacheTable, ::testing::ValuesIn (allCases()),
                              [] (const ::testing::TestParamInfo<PaintCacheCase>& param)
                              {
                                  const auto& c = param.param;
                                  return "state" + std::to_string (c.stateIndex) + "_" + std::to_string (c.width) + "x"
                                       + std::to_string (c.height) + "_scale" + std::to_string (juce::roundToInt (c.scale * 100.0f));
                              });

    //==============================================================================
    TEST_F (PaintCacheFixture, TheTicksRepaintOfThePanelsIsTheWholePlainDrawing)
    {
        // What the timer repaints: the graph and the two panels, over what the last whole paint left.
        // (The plain drawing clipped to the panels is not quite the whole one: the renderer covers
        // the last column of a clip a shade less where a shape goes on beyond it.)
        makeView (states[2], 1840, 1046);
        const auto plain = paintPlain (*view);
        auto image = snapshot (*view, 1.0f);

        juce::RectangleList<int> panels;
        panels.add (Access::graphPanelBounds (*view).toNearestInt());
        panels.add (Access::inspectorPanelBounds (*view).toNearestInt());

        {
            juce::Graphics g (image);
            g.reduceClipRegion (panels);
            view->paintEntireComponent (g, true);
        }

        EXPECT_EQ (describeDifference (image, plain), "");
    }

    TEST_F (PaintCacheFixture, InAWindowAndOnAnOpaqueTargetItIsThePlainDrawing)
    {
        // The editor puts the view below its menu bar; a host's window may have no alpha.
        for (const auto position : { juce::Point<int> (0, 64), juce::Point<int> (3, 37) })
        {
            for (const auto scale : { 1.0f, 2.0f })
            {
                makeView (states[2], 960, 546);
                juce::Component window;
                window.setSize (position.x + 960 + 2, position.y + 546 + 5);
                window.addAndMakeVisible (*view);
                view->setTopLeftPosition (position);

                const auto what = "at " + position.toString().toStdString() + ", scale " + std::to_string (scale);
                const auto plain = paintPlain (window, scale);
                EXPECT_EQ (describeDifference (snapshot (window, scale), plain), "") << what;
                EXPECT_EQ (describeDifference (snapshot (window, scale), plain), "") << what << ", second paint";

                const auto paintOpaque = [&]
                {
                    juce::Image image (juce::Image::RGB, plain.getWidth(), plain.getHeight(), true);
                    juce::Graphics g (image);
                    g.addTransform (juce::AffineTransform::scale (scale));
                    window.paintEntireComponent (g, true);
                    return image;
                };

                Access::setPaintShortcuts (*view, false);
                const auto plainOpaque = paintOpaque();
                Access::setPaintShortcuts (*view, true);
                EXPECT_EQ (describeDifference (paintOpaque(), plainOpaque), "") << what << ", opaque target";

                window.removeChildComponent (view.get());
            }
        }
    }

    //==============================================================================
    TEST_F (PaintCacheFixture, AnUnchangedViewBlitsItsPicture)
    {
        // Without this the tests below would prove nothing: the marked picture must show.
        makeView (states[1], 960, 546);
        snapshot (*view, 1.0f);
        markWholePicture();

        // A point of the outer card beside the panels, where no child paints.
        const auto image = snapshot (*view, 1.0f);
        const auto x = juce::roundToInt (0.5f * (0.016f * 960.0f + Access::inspectorPanelBounds (*view).getX()));
        EXPECT_EQ (image.getPixelAt (x, 546 / 2), juce::Colours::magenta);
    }

    TEST_F (PaintCacheFixture, PowerSizeAndBackdropChangesRedrawTheWholePicture)
    {
        const std::pair<const char*, std::function<void (View&)>> changes[] {
            { "power off", [this] (View&) { test::setParameter (processor, ParameterIds::power, 0.0f); } },
            { "power on again", [this] (View&) { test::setParameter (processor, ParameterIds::power, 1.0f); } },
            { "larger", [] (View& v) { v.setSize (1840, 1046); } },
            { "smaller", [] (View& v) { v.setSize (1131, 643); } },
            { "one pixel taller", [] (View& v) { v.setSize (1131, 644); } },
        };

        makeView (states[1], 960, 546);
        snapshot (*view, 1.0f);

        for (const auto& [what, change] : changes)
        {
            markWholePicture();
            change (*view);
            expectFastPaintIsPlain (what);
        }
    }

    TEST_F (PaintCacheFixture, InspectorChangesRedrawTheInspectorPanel)
    {
        for (const auto scale : { 1, 2 })
        {
            makeView ({ "two bands", { bell, notch }, true, 0.0f }, 1131, 643);
            snapshot (*view, (float) scale);

            const std::pair<const char*, std::function<void()>> changes[] {
                { "another band of the same layout (new type title)", [this] { view->selectBand (1); } },
                { "the band made Dynamic", [this] { Access::setSelectedBandMode (*view, test::Mode::Dynamic); view->timerCallback(); } },
                { "one tick of the reveal", [this] { view->timerCallback(); } },
                { "another tick of the reveal", [this] { view->timerCallback(); } },
                { "a band removed: nothing selected", [this] { processor.removeBand (1); view->timerCallback(); } },
                { "a band added and selected", [this] { view->selectBand (0); } },
                { "its type set to high-pass", [this] { processor.setBandParametersDirect (0, highPass); view->timerCallback(); } },
            };

            for (const auto& [what, change] : changes)
            {
                markInspectorPanel (scale);
                change();
                expectFastPaintIsPlain (what, (float) scale);
            }
        }
    }
}
