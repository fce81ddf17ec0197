// The graph keeps its painting as a picture between paints, with the grid, curves and nodes as a
// layer of their own, so that a moving spectrum is drawn again only where it moved. What the view's
// tick asks to repaint must hold every pixel that the new spectrum draws differently, and the
// picture, redrawn there frame after frame, must show what drawing the graph whole shows.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;
    using Graph = View::GraphComponent;
    using Spectrum = Graph::Spectrum;

    constexpr int numPoints = OutputAnalyser::numPoints;

    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f);
    const auto dynamicShelf = test::makeBand (test::Type::HighShelf, 5000.0f, -4.0f, 0.8f, test::Mode::Dynamic);
    const auto notch = test::makeBand (test::Type::Notch, 150.0f, 0.0f, 4.0f);

    /** A spectrum as pink noise shows it: falling with frequency, jagged from point to point. */
    Spectrum noisySpectrum (unsigned seed, float level)
    {
        std::mt19937 random (seed);
        std::normal_distribution<float> jitter (0.0f, 3.0f);
        Spectrum spectrum;

        for (int i = 0; i < numPoints; ++i)
            spectrum[(size_t) i] = juce::jlimit (-84.0f, 6.0f, level - 12.0f * (float) i / (float) numPoints + jitter (random));

        return spectrum;
    }

    Spectrum flatSpectrum (float level)
    {
        Spectrum spectrum;
        spectrum.fill (level);
        return spectrum;
    }

    /** The largest difference of a colour channel between two pixels. */
    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
    }

    struct GraphPictureFixture : ::testing::Test
    {
        GraphPictureFixture()
        {
            test::setOnlyBands (*processor, { bell, dynamicShelf, notch });
            view = std::make_unique<View> (*processor);
            view->stopTimer();
            view->setBounds (0, 0, 1131, 643);
        }

        Graph& graph() { return Access::graph (*view); }

        /** Paints the graph within an area into an image at a scale, as the window would. */
        void paintInto (juce::Image& image, juce::Rectangle<int> area, int scale)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            g.reduceClipRegion (area);
            graph().paintEntireComponent (g, true);
        }

        juce::Image paintWhole (int scale)
        {
            juce::Image image (juce::Image::ARGB, scale * graph().getWidth(), scale * graph().getHeight(), true);
            paintInto (image, graph().getLocalBounds(), scale);
            return image;
        }

        /** The graph drawn whole with a spectrum, keeping no picture. */
        juce::Image paintPlain (const Spectrum& spectrum, int scale = 1)
        {
            Access::setGraphPicture (graph(), false);
            graph().setShownSpectrum (spectrum);
            auto image = paintWhole (scale);
            Access::setGraphPicture (graph(), true);
            return image;
        }

        std::unique_ptr<test::Processor> processor = test::makePreparedProcessor (2, 48000.0, 512);
        std::unique_ptr<View> view;
    };

    //==============================================================================
    struct ChangeCase
    {
        const char* name;
        Spectrum from, to;
        bool changes;
    };

    std::vector<ChangeCase> changeCases()
    {
        auto onePointRaised = noisySpectrum (3, -30.0f);
        auto raised = onePointRaised;
        raised[160] += 20.0f;

        auto barelyMoved = noisySpectrum (4, -30.0f);
        auto nudged = barelyMoved;

        for (auto& level : nudged)
            level += 0.001f;

        return {
            { "the same spectrum", noisySpectrum (1, -30.0f), noisySpectrum (1, -30.0f), false },
            { "points moved by far less than a pixel", barelyMoved, nudged, false },
            { "one point raised", onePointRaised, raised, true },
            { "one noisy frame after another", noisySpectrum (5, -30.0f), noisySpectrum (6, -28.0f), true },
            { "falling to the floor", noisySpectrum (7, -20.0f), flatSpectrum (-84.0f), true },
            { "rising from the floor", flatSpectrum (-84.0f), noisySpectrum (8, -10.0f), true },
            { "to the top of the plot", noisySpectrum (9, -40.0f), flatSpectrum (6.0f), true },
        };
    }

    TEST_F (GraphPictureFixture, TheChangeOfTheSpectrumHoldsEveryPixelDrawnDifferently)
    {
        for (const auto& c : changeCases())
        {
            const auto before = paintPlain (c.from), after = paintPlain (c.to);
            const auto change = graph().getSpectrumChange (c.from, c.to);
            EXPECT_EQ (! change.isEmpty(), c.changes) << c.name;

            // (Points that move by less than a sixteenth of a pixel, which count as still, may
            // shade an edge pixel of the outline by a level.)
            auto outside = 0;

            for (int y = 0; y < before.getHeight(); ++y)
                for (int x = 0; x < before.getWidth(); ++x)
                    if (channelDistance (before.getPixelAt (x, y), after.getPixelAt (x, y)) > 1 && ! change.containsPoint ({ x, y }))
                        ++outside;

            EXPECT_EQ (outside, 0) << c.name << ": pixels that changed outside " << change.getBounds().toString();
            EXPECT_TRUE (change.isEmpty() || graph().getSpectrumArea().contains (change.getBounds())) << c.name;
        }
    }

    TEST_F (GraphPictureFixture, AMovedPointChangesOnlyTheStripsAroundIt)
    {
        const auto from = noisySpectrum (11, -30.0f);
        auto to = from;
        to[200] -= 15.0f;

        const auto change = graph().getSpectrumChange (from, to);
        ASSERT_FALSE (change.isEmpty());

        const auto plot = Access::plotArea (graph());
        const auto x = plot.frequencyToX (OutputAnalyser::pointFrequency (200));
        EXPECT_LT (change.getBounds().getWidth(), 4 * 32) << "a few strips, not the plot's width";
        EXPECT_TRUE (change.getBounds().toFloat().contains (x, plot.spectrumDbToY (from[200])));
        EXPECT_TRUE (change.getBounds().toFloat().contains (x, plot.spectrumDbToY (to[200])));
        EXPECT_LT (change.getBounds().getBottom(), juce::roundToInt (plot.bottom())) << "the fill below both outlines stays";
    }

    //==============================================================================
    TEST_F (GraphPictureFixture, RedrawnWhereTheSpectrumMovedThePictureShowsTheWholeDrawing)
    {
        for (const auto scale : { 1, 2 })
        {
            // What the window shows: painted whole twice (the second paint keeps the picture), then
            // only where each new spectrum moved.
            auto shown = noisySpectrum (20, -30.0f);
            graph().setShownSpectrum (shown);
            auto screen = paintWhole (scale);
            screen = paintWhole (scale);
            ASSERT_EQ (Access::graphPicture (graph()).getScale(), scale);

            for (unsigned frame = 0; frame < 12; ++frame)
            {
                const auto next = frame == 6 ? flatSpectrum (-84.0f) : noisySpectrum (21 + frame, -36.0f + (float) frame);
                const auto change = graph().getSpectrumChange (shown, next);
                graph().setShownSpectrum (next);
                shown = next;

                for (const auto& area : change)
                    paintInto (screen, area, scale);
            }

            ASSERT_EQ (Access::graphPicture (graph()).getScale(), scale) << "still painted from the picture";
            const auto expected = paintPlain (shown, scale);

            // Laying the kept grid, curves and nodes over the spectrum as an image rounds a shade
            // differently from drawing them there; a stale spectrum would differ by far more.
            auto largest = 0;

            for (int y = 0; y < screen.getHeight(); ++y)
                for (int x = 0; x < screen.getWidth(); ++x)
                    largest = std::max (largest, channelDistance (screen.getPixelAt (x, y), expected.getPixelAt (x, y)));

            EXPECT_LE (largest, 2) << "at scale " << scale;
        }
    }

    TEST_F (GraphPictureFixture, AChangedSceneIsDrawnAnew)
    {
        const auto spectrum = noisySpectrum (30, -30.0f);
        graph().setShownSpectrum (spectrum);
        paintWhole (1);
        paintWhole (1);
        ASSERT_EQ (Access::graphPicture (graph()).getScale(), 1);

        auto band = processor->getBandSnapshot (0).parameters;
        band.gain = -9.0f;
        processor->setBandParametersDirect (0, band);

        for (int paint = 0; paint < 2; ++paint)
        {
            const auto painted = paintWhole (1);
            const auto expected = paintPlain (spectrum);
            auto largest = 0;

            for (int y = 0; y < painted.getHeight(); ++y)
                for (int x = 0; x < painted.getWidth(); ++x)
                    largest = std::max (largest, channelDistance (painted.getPixelAt (x, y), expected.getPixelAt (x, y)));

            EXPECT_LE (largest, 2) << "paint " << paint << " after the change";
        }
    }
}
