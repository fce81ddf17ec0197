/*
 * Checks the equalizer graph in four parts: the plot area's mappings, the frequency grid labels,
 * the curves it builds, and what it paints. The mapping tests fix the area of a 900 x 400 graph
 * and check its logarithmic frequency axis, linear gain axis and spectrum-level axis, including
 * clamping and a collapsed area. The curve tests compare each pixel column of the built paths with
 * a product of biquad magnitudes computed here from the coefficient designs the audio path uses,
 * with and without each Dynamic band's published gain offset. The painting tests render the graph
 * into images and compare them pixel by pixel with a gradient panel drawn here, with node colours,
 * and with a hint strip. Bands, the view and the plot area come from the shared graph fixture.
 */
#include <complex>

#include "GraphTestSupport.h"

#include "engine/BandDesign.h"

namespace
{
    using namespace graphtest;

    //==============================================================================
    // The plot area and its mappings

    // A graph of 900 x 400 in a view 1000 wide: margins of 40 at the sides and bottom, 74 at the top.
    const auto standardPlot = PlotArea::forGraph (900.0f, 400.0f, 1000.0f);

    TEST (PlotAreaMapping, AreaLeavesTheMarginsOfTheViewWidth)
    {
        EXPECT_FLOAT_EQ (standardPlot.left, 40.0f);
        EXPECT_FLOAT_EQ (standardPlot.top, 74.0f);
        EXPECT_FLOAT_EQ (standardPlot.width, 820.0f);
        // 820 is 900 less two side margins of 40, and 286 is 400 less 74 and 40.
        EXPECT_FLOAT_EQ (standardPlot.height, 286.0f);
    }

    TEST (PlotAreaMapping, AxesRunLogarithmicallyAndLinearly)
    {
        const auto& p = standardPlot;
        const auto centreX = p.left + 0.5f * p.width;
        const auto centreY = p.top + 0.5f * p.height;

        struct Case { float frequency, x; };
        // Frequency runs logarithmically from 20 Hz to 20 kHz. 632.46 Hz is the geometric mean of
        // the two ends, so it lands at the centre. 1000 Hz lies log10(50) / 3 = 0.5663 of the way
        // across.
        for (const auto c : { Case { 20.0f, p.left }, Case { 20000.0f, p.right() },
                              Case { 632.45553f, centreX }, Case { 1000.0f, p.left + 0.56632334f * p.width } })
        {
            EXPECT_NEAR (p.frequencyToX (c.frequency), c.x, 1.0e-3f) << c.frequency;
            // The inverse is checked with a relative tolerance, since one unit of x covers many
            // hertz at the top of the axis.
            EXPECT_NEAR (p.xToFrequency (c.x), c.frequency, c.frequency * 1.0e-5f) << c.frequency;
        }

        struct GainCase { float gain, y; };
        // Gain runs linearly from +18 dB at the top to -18 dB at the bottom. +9 dB lies (18 - 9) /
        // 36 = a quarter of the way down.
        for (const auto c : { GainCase { 18.0f, p.top }, GainCase { -18.0f, p.bottom() }, GainCase { 0.0f, centreY },
                              GainCase { 9.0f, p.top + 0.25f * p.height } })
        {
            EXPECT_NEAR (p.gainToY (c.gain), c.y, 1.0e-4f) << c.gain;
            EXPECT_NEAR (p.yToGain (c.y), c.gain, 1.0e-4f) << c.gain;
        }

        // Spectrum levels use their own axis, from +6 dB at the top to -84 dB at the bottom, so
        // -39 dB is its midpoint.
        EXPECT_FLOAT_EQ (p.spectrumDbToY (6.0f), p.top);
        EXPECT_FLOAT_EQ (p.spectrumDbToY (-84.0f), p.bottom());
        EXPECT_FLOAT_EQ (p.spectrumDbToY (-39.0f), centreY);
    }

    TEST (PlotAreaMapping, ValuesOutsideTheAxesGoToTheNearestEnd)
    {
        const auto& p = standardPlot;

        // Values beyond either end clamp to that end in both directions of each mapping.
        EXPECT_FLOAT_EQ (p.frequencyToX (5.0f), p.left);
        EXPECT_FLOAT_EQ (p.frequencyToX (48000.0f), p.right());
        EXPECT_FLOAT_EQ (p.xToFrequency (p.left - 30.0f), 20.0f);
        EXPECT_FLOAT_EQ (p.xToFrequency (p.right() + 30.0f), 20000.0f);

        EXPECT_FLOAT_EQ (p.gainToY (40.0f), p.top);
        EXPECT_FLOAT_EQ (p.gainToY (-40.0f), p.bottom());
        EXPECT_FLOAT_EQ (p.yToGain (p.top - 30.0f), 18.0f);
        EXPECT_FLOAT_EQ (p.yToGain (p.bottom() + 30.0f), -18.0f);

        EXPECT_FLOAT_EQ (p.spectrumDbToY (20.0f), p.top);
        EXPECT_FLOAT_EQ (p.spectrumDbToY (-120.0f), p.bottom());
    }

    TEST (PlotAreaMapping, CollapsedAxisMapsEveryPointToItsFirstEnd)
    {
        // Narrower than its side margins and lower than its top and bottom margins.
        const auto collapsed = PlotArea::forGraph (60.0f, 90.0f, 1000.0f);
        // 60 less the 80 of the side margins and 90 less the 114 of the top and bottom margins
        // clamp to zero rather than going negative.
        ASSERT_EQ (collapsed.width, 0.0f);
        ASSERT_EQ (collapsed.height, 0.0f);

        // With no extent left, every coordinate maps to the left and top ends (20 Hz and +18 dB),
        // whether it lies inside or outside.
        for (const auto coordinate : { -50.0f, 0.0f, 40.0f, 500.0f })
        {
            EXPECT_EQ (collapsed.xToFrequency (coordinate), 20.0f);
            EXPECT_EQ (collapsed.yToGain (coordinate), 18.0f);
        }
    }

    TEST (PlotAreaMapping, NodesOfPassFiltersSitOnTheZeroLine)
    {
        auto band = test::makeBand (test::Type::HighPass, 200.0f, 12.0f, 0.7f);
        // A pass filter's node ignores its gain of 12 dB and sits on the 0 dB line. The same
        // parameters as a Bell place the node at its gain.
        EXPECT_FLOAT_EQ (nodePosition (standardPlot, band).y, standardPlot.gainToY (0.0f));

        band.type = test::Type::Bell;
        EXPECT_FLOAT_EQ (nodePosition (standardPlot, band).y, standardPlot.gainToY (12.0f));
        EXPECT_FLOAT_EQ (nodePosition (standardPlot, band).x, standardPlot.frequencyToX (200.0f));
    }

    TEST (GridLabels, ReadAsHertzOrKilohertz)
    {
        struct Case { float frequency; const char* text; };
        // Below 1 kHz a label reads in plain hertz. From 1 kHz to below 10 kHz it shows one
        // decimal of kilohertz, and from 10 kHz up it shows whole kilohertz.
        for (const auto c : { Case { 20.0f, "20" }, Case { 640.0f, "640" }, Case { 1250.0f, "1.2k" },
                              Case { 2500.0f, "2.5k" }, Case { 5000.0f, "5.0k" }, Case { 10000.0f, "10k" },
                              Case { 20000.0f, "20k" } })
            EXPECT_EQ (frequencyGridLabel (c.frequency), c.text);
    }

    //==============================================================================
    // The combined curves against the audio path's own designs

    /** |H| of the biquad the audio path runs for a band, evaluated independently of the framework. */
    double designMagnitude (const test::Band& band, float gainDb, double frequency, double sampleRate)
    {
        // The coefficients are read as b0, b1, b2 over a denominator of 1 + a1 z^-1 + a2 z^-2,
        // after normalise.
        const auto c = normalise (makeBandCoefficientArray (band.type, band.frequency, band.q, gainDb, sampleRate));
        // z1 stands for z^-1 = e^(-j*omega) on the unit circle, with omega = 2 pi f / fs, so the
        // ratio below is H at that frequency.
        const auto z1 = std::polar (1.0, -juce::MathConstants<double>::twoPi * frequency / sampleRate);
        const auto z2 = z1 * z1;
        return std::abs (((double) c[0] + (double) c[1] * z1 + (double) c[2] * z2)
                         / (1.0 + (double) c[3] * z1 + (double) c[4] * z2));
    }

    std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
    {
        std::vector<juce::Point<float>> points;

        // Only the points that start a sub-path or end a straight line are collected. Closing and
        // curve elements add nothing, so each point is one vertex of a polyline.
        for (juce::Path::Iterator it (path); it.next();)
            if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                points.push_back ({ it.x1, it.y1 });

        return points;
    }

    class GraphCurves : public GraphFixture
    {
    protected:
        // The curves are built for the plot rectangle alone, so their columns start at
        // plot().left.
        Graph::CurveData curves() { return graph().buildCurves (plot().toRectangle()); }

        /** Where the curve of the active bands lies in a column, from the designs (with each Dynamic
            band's published offset when `moved`). */
        float expectedY (float x, bool moved, double sampleRate)
        {
            // Above maximumDesignFrequency the expected value is read at that limit, which mirrors
            // how the curve is expected to hold its value there.
            const auto frequency = juce::jmin ((double) plot().xToFrequency (x), (double) maximumDesignFrequency (sampleRate));
            auto product = 1.0;

            for (int slot = 0; slot < test::Processor::numBandSlots; ++slot)
            {
                if (! processor.isBandActive (slot))
                    continue;

                const auto snapshot = processor.getBandSnapshot (slot);
                const auto& b = snapshot.parameters;
                // A Dynamic band's published dynamicGainDb is added to its gain only for the moved
                // curve. Static bands, and all bands of the static curve, use the set gain.
                const auto gain = moved && b.mode == test::Mode::Dynamic ? b.gain + snapshot.dynamicGainDb : b.gain;
                product *= designMagnitude (b, gain, frequency, sampleRate);
            }

            // The combined dB clamps to the gain axis. Two +18 dB bells at 1 kHz give about 36 dB,
            // which becomes +18 and maps to plot().top. A product of zero has no logarithm and is
            // taken as the floor.
            const auto db = product > 0.0 ? juce::jlimit (-18.0, 18.0, 20.0 * std::log10 (product)) : -18.0;
            return plot().gainToY ((float) db);
        }

        void expectCurveFollowsDesigns (const juce::Path& curve, bool moved, double sampleRate)
        {
            const auto points = pointsOf (curve);
            // The curve is expected to have one vertex per pixel column, edges included. A plot
            // 820 wide gives 821 points.
            ASSERT_EQ ((int) points.size(), (int) plot().width + 1);

            for (size_t i = 0; i < points.size(); ++i)
            {
                ASSERT_FLOAT_EQ (points[i].x, plot().left + (float) i);
                // A hundredth of a pixel leaves room only for float rounding, not for any
                // interpolation between columns.
                ASSERT_NEAR (points[i].y, expectedY (points[i].x, moved, sampleRate), 0.01f) << "column " << i;
            }
        }

        /** Plays a loud tone through the processor until its Dynamic bands have moved their gains. */
        void moveDynamicGains (float toneFrequency)
        {
            // The processor is prepared again at 48 kHz, the rate the moved-gain tests later check
            // the designs at.
            processor.setRateAndBufferSizeDetails (48000.0, 512);
            processor.prepareToPlay (48000.0, 512);
            auto tone = test::makeSine (2, 48000, 0.5f, toneFrequency, 48000.0);
            test::processInBlocks (processor, tone, 512);
        }

        // Index into pointsOf(curve) of the column nearest a frequency. This relies on one point
        // per column starting at plot().left.
        int columnOf (float frequency) { return juce::roundToInt (plot().frequencyToX (frequency) - plot().left); }
    };

    TEST_F (GraphCurves, NoBandGivesAFlatLineOnZero)
    {
        openView();
        const auto data = curves();

        ASSERT_TRUE (data.isValid);
        EXPECT_FALSE (data.showDynamic);
        EXPECT_TRUE (data.dynamicArea.isEmpty());

        // With no active band the product of magnitudes is 1, which is 0 dB in every column.
        for (const auto point : pointsOf (data.staticCurve))
            ASSERT_FLOAT_EQ (point.y, plot().gainToY (0.0f));
    }

    TEST_F (GraphCurves, FollowTheBandDesignsInEveryColumn)
    {
        struct Setup { const char* name; std::vector<test::Band> bands; };
        const std::vector<Setup> setups {
            { "one bell", { test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f) } },
            { "shelves and a notch", { test::makeBand (test::Type::LowShelf, 90.0f, -7.0f, 0.8f),
                                       test::makeBand (test::Type::HighShelf, 6000.0f, 5.0f, 1.2f),
                                       test::makeBand (test::Type::Notch, 2500.0f, 0.0f, 4.0f) } },
            { "two +18 dB bells", { test::makeBand (test::Type::Bell, 1000.0f, 18.0f, 1.0f),
                                    test::makeBand (test::Type::Bell, 1000.0f, 18.0f, 1.0f) } },
            { "pass filters", { test::makeBand (test::Type::HighPass, 120.0f, 0.0f, 2.0f),
                                test::makeBand (test::Type::LowPass, 9000.0f, 0.0f, 0.5f) } },
        };

        for (const auto& setup : setups)
        {
            SCOPED_TRACE (setup.name);
            // Each setup starts again from SetUp, since its bands fill only the first slots. A
            // longer earlier setup would otherwise leave its later slots in the curve.
            SetUp();

            for (size_t i = 0; i < setup.bands.size(); ++i)
                setBand ((int) i, setup.bands[i]);

            openView();
            expectCurveFollowsDesigns (curves().staticCurve, false, 44100.0);
        }
    }

    TEST_F (GraphCurves, BellPeaksAtItsGain)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f));
        openView();
        const auto points = pointsOf (curves().staticCurve);
        // Screen y grows downwards, so the smallest y is the curve's highest point.
        const auto peak = std::min_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });

        // A Q of 1 bell's peak should reach its +6 dB within 0.05 px and sit within one column of
        // 1 kHz.
        EXPECT_NEAR (peak->y, plot().gainToY (6.0f), 0.05f);
        EXPECT_NEAR (peak->x, plot().frequencyToX (1000.0f), 1.0f);
    }

    TEST_F (GraphCurves, CombinedGainAboveTheAxisLiesAlongTheTopEdge)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 18.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 1000.0f, 18.0f, 1.0f));
        openView();
        const auto points = pointsOf (curves().staticCurve);

        // The clamped sum may touch the top edge but never cross above it.
        for (const auto point : points)
            ASSERT_GE (point.y, plot().top);

        // Around the centre the sum of the two bells stays above +18 dB, so those columns sit
        // exactly on the top edge.
        for (const auto frequency : { 700.0f, 1000.0f, 1400.0f })
            EXPECT_EQ (points[(size_t) columnOf (frequency)].y, plot().top) << frequency;
    }

    TEST_F (GraphCurves, HighPassCutsTheLowEndWhileItsNodeStaysOnZero)
    {
        setBand (0, test::makeBand (test::Type::HighPass, 400.0f, 0.0f, 0.7f));
        openView();
        const auto points = pointsOf (curves().staticCurve);

        // At 20 Hz a 400 Hz high-pass cuts below -18 dB, so the first column sits on the bottom
        // edge, while the last column is back at 0 dB.
        EXPECT_EQ (points.front().y, plot().bottom());
        EXPECT_NEAR (points.back().y, plot().gainToY (0.0f), 0.01f);
        EXPECT_FLOAT_EQ (nodeOf (0).y, plot().gainToY (0.0f));
        // At its cutoff a Q of 0.7 high-pass is near -3 dB. That puts the curve about 3 / 36 * 286
        // = 24 px below the zero line, well beyond the one-pixel margin.
        EXPECT_GT (points[(size_t) columnOf (400.0f)].y, plot().gainToY (0.0f) + 1.0f);
    }

    TEST_F (GraphCurves, MovedDynamicGainGivesTheSecondCurveAndTheArea)
    {
        auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f, test::Mode::Dynamic);
        // A threshold of -60 dB lets the loud tone engage the band. The range of -9 dB bounds how
        // far its gain can fall.
        dynamicBell.threshold = -60.0f;
        dynamicBell.range = -9.0f;
        setBand (0, dynamicBell);
        setBand (1, test::makeBand (test::Type::LowShelf, 100.0f, 3.0f, 0.7f));
        moveDynamicGains (1000.0f);
        openView();

        // The offset must exceed 3 dB of reduction, so that the moved bell's peak falls below +3
        // dB while the static one stays at +6 dB.
        ASSERT_LT (processor.getBandSnapshot (0).dynamicGainDb, -3.0f);
        const auto data = curves();

        EXPECT_TRUE (data.showDynamic);
        expectCurveFollowsDesigns (data.staticCurve, false, 48000.0);
        expectCurveFollowsDesigns (data.dynamicCurve, true, 48000.0);

        // The area runs along the static curve and back along the moved one.
        const auto area = pointsOf (data.dynamicArea);
        const auto staticPoints = pointsOf (data.staticCurve);
        const auto dynamicPoints = pointsOf (data.dynamicCurve);
        // The area is the static curve followed by the moved curve in reverse, one closed loop
        // with no extra vertices.
        ASSERT_EQ (area.size(), staticPoints.size() + dynamicPoints.size());
        EXPECT_EQ (area.front(), staticPoints.front());
        EXPECT_EQ (area[staticPoints.size()], dynamicPoints.back());
        EXPECT_EQ (area.back(), dynamicPoints.front());
        // The point at 1 kHz and +3 dB lies between the +6 dB static peak and the lowered moved
        // peak, so the area's bounds must hold it.
        EXPECT_TRUE (data.dynamicArea.getBounds().contains (plot().frequencyToX (1000.0f), plot().gainToY (3.0f)));
    }

    TEST_F (GraphCurves, MovementOfAFewTenthsOfAPixelShowsNoSecondCurve)
    {
        auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f, test::Mode::Dynamic);
        dynamicBell.threshold = -60.0f;
        // A range of -0.05 dB keeps the dynamic movement below a pixel on any ordinary plot
        // height.
        dynamicBell.range = -0.05f;
        setBand (0, dynamicBell);
        moveDynamicGains (1000.0f);
        openView();

        const auto offset = processor.getBandSnapshot (0).dynamicGainDb;
        ASSERT_LT (offset, -0.02f);
        // The pixel shift is the offset times the height per 36 dB. With 0.05 dB on a 286 px plot
        // that is about 0.4 px, under the 0.6 px the assertion allows.
        ASSERT_LT (std::abs (offset) * plot().height / 36.0f, 0.6f);

        const auto data = curves();
        EXPECT_FALSE (data.showDynamic);
        EXPECT_TRUE (data.dynamicArea.isEmpty());
    }

    TEST_F (GraphCurves, BelowFortyKilohertzTheCurveHoldsItsValueAboveTheDesignLimit)
    {
        constexpr double sampleRate = 32000.0;
        processor.setRateAndBufferSizeDetails (sampleRate, 512);
        processor.prepareToPlay (sampleRate, 512);
        setBand (0, test::makeBand (test::Type::LowPass, 9000.0f, 0.0f, 0.7f));
        openView();

        const auto data = curves();
        expectCurveFollowsDesigns (data.staticCurve, false, sampleRate);

        // Read above half the sample rate the response would rise again, mirrored about 16 kHz.
        const auto points = pointsOf (data.staticCurve);
        // The first column wholly past the design limit, plus one. At 32 kHz the limit sits below
        // the 16 kHz Nyquist frequency, and every column from there must repeat the last value.
        const auto limitColumn = (size_t) std::ceil (plot().frequencyToX (maximumDesignFrequency (sampleRate)) - plot().left) + 1;
        // At least twenty held columns are required, so that the check below covers a real stretch
        // of the axis.
        ASSERT_LT (limitColumn + 20, points.size());
        for (auto i = limitColumn; i < points.size(); ++i)
            ASSERT_EQ (points[i].y, points.back().y);
    }

    //==============================================================================
    // Painting

    class GraphPainting : public GraphFixture
    {
    protected:
        juce::Image paintGraph() { return test::paintToImage (graph()); }
    };

    TEST_F (GraphPainting, PowerOffShowsOnlyTheDarkPanel)
    {
        setBand (0, test::makeBand (test::Type::Bell, 1000.0f, 6.0f, 1.0f));
        test::setParameter (processor, ParameterIds::power, 0.0f);
        openView();
        const auto image = paintGraph();
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        // Inside its rounded outline the panel is black everywhere: no grid, curve, node or text.
        const auto inset = juce::roundToInt (0.013f * viewWidth) + 2;
        // The inset steps past the corner radius of 0.013 of the view width plus 2 px, so rounded
        // corners and their edge shading are left out. A view 1000 wide gives 15 px.
        for (int y = inset; y < image.getHeight() - inset; ++y)
            for (int x = inset; x < image.getWidth() - inset; ++x)
                ASSERT_EQ (pixels.getPixelColour (x, y).getARGB(), 0xFF000000) << x << ", " << y;
    }

    /** The graph's rounded background as one plain gradient fill (and the power-off outline),
        painted at an origin inside an image of the given size. */
    juce::Image plainPanel (juce::Rectangle<int> bounds, bool powerOn, juce::Rectangle<int> imageArea)
    {
        juce::Image image (juce::Image::ARGB, imageArea.getWidth(), imageArea.getHeight(), true);
        juce::Graphics g (image);
        g.setOrigin (bounds.getPosition());

        // The corner radius follows the view's width, not the graph's, as in the inset above.
        const auto w = (float) bounds.getWidth(), h = (float) bounds.getHeight(), corner = 0.013f * (float) viewWidth;
        const auto top = juce::Colour (powerOn ? 0xFF0A1117 : 0xFF000000);
        const auto bottom = juce::Colour (powerOn ? 0xFF050A0F : 0xFF000000);
        // A vertical gradient down the panel's centre line. With power off both ends are black, so
        // it becomes a flat fill.
        g.setGradientFill (juce::ColourGradient (top, 0.5f * w, 0.0f, bottom, 0.5f * w, h, false));
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

        if (! powerOn)
        {
            g.setColour (juce::Colour (0x08FFFFFF));
            // The half-pixel offset centres the 1 px stroke on pixel rows and columns, so the
            // faint outline covers whole pixels.
            g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);
        }

        return image;
    }

    void expectSamePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        // The comparison requires exact ARGB equality and stops at the first differing pixel,
        // reporting its position.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << ", " << y;
    }

    class GraphBackground : public GraphPainting,
                            public ::testing::WithParamInterface<bool> {};

    TEST_P (GraphBackground, IsThePlainGradientFillPixelForPixel)
    {
        const auto powerOn = GetParam();
        test::setParameter (processor, ParameterIds::power, powerOn ? 1.0f : 0.0f);
        openView();

        // Sizes with corner radii and gradient steps of different lengths, at the whole-pixel
        // origins a graph has inside its view.
        for (const auto bounds : { juce::Rectangle<int> (36, 36, 887, 319), juce::Rectangle<int> (43, 51, 1700, 611),
                                   juce::Rectangle<int> (5, 9, 301, 97), juce::Rectangle<int> (7, 3, 64, 40) })
        {
            graph().setBounds (bounds);
            // The image reaches 5 px past the graph on the right and bottom and starts at 0, 0.
            // The clear pixels around the panel are compared too.
            const auto imageArea = juce::Rectangle<int> (bounds.getRight() + 5, bounds.getBottom() + 5);
            juce::Image painted (juce::Image::ARGB, imageArea.getWidth(), imageArea.getHeight(), true);
            {
                juce::Graphics g (painted);
                g.setOrigin (bounds.getPosition());
                graph().paintEntireComponent (g, true);
            }

            const auto expected = plainPanel (bounds, powerOn, imageArea);

            // With power off nothing but the panel and its outline is drawn, so the whole image
            // must match.
            if (! powerOn)
            {
                expectSamePixels (painted, expected, imageArea);
                continue;
            }

            // With power on the margins above and below the plot show the background alone (a
            // graph too small for its margins shows the hint in them).
            if (bounds.getHeight() < 300)
                continue;

            // The compared strips end 0.01 of the view width above the plot's top and begin 0.021
            // of it below the plot's bottom, rounded outwards. This keeps grid labels and curves
            // out of them.
            const auto W = (float) viewWidth;
            const auto topMargin = (int) (plot().top - 0.01f * W);
            const auto bottomMargin = (int) std::ceil (plot().bottom() + 0.021f * W);
            expectSamePixels (painted, expected, imageArea.withHeight (bounds.getY() + topMargin));
            expectSamePixels (painted, expected, imageArea.withTop (bounds.getY() + bottomMargin));
        }
    }

    // Runs the background test once with power off (false) and once with power on (true).
    INSTANTIATE_TEST_SUITE_P (PowerOnAndOff, GraphBackground, ::testing::Bool());

    TEST_F (GraphPainting, NodesAreDrawnAtTheirBandsInTheirStateColours)
    {
        setBand (0, test::makeBand (test::Type::Bell, 300.0f, 6.0f, 1.0f));
        setBand (1, test::makeBand (test::Type::Bell, 3000.0f, -6.0f, 1.0f, test::Mode::Dynamic));
        setBand (2, test::makeBand (test::Type::HighPass, 60.0f, 0.0f, 0.7f));
        auto& v = openView();
        ASSERT_EQ (v.getSelectedBandIndex(), 0);
        const auto image = paintGraph();

        const auto colourAt = [&image] (juce::Point<float> p) { return image.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)); };
        // The selected band's node fill is its state colour brightened by 0.3. Unselected nodes
        // show their plain colour: the Dynamic bell in the dynamic colour, and the high-pass in
        // the static one.
        EXPECT_EQ (colourAt (nodeOf (0)), v.getPaletteColour (VornaEqualizerGUI::staticNodeColour).brighter (0.3f));
        EXPECT_EQ (colourAt (nodeOf (1)), v.getPaletteColour (VornaEqualizerGUI::dynamicNodeColour));
        EXPECT_EQ (colourAt (nodeOf (2)), v.getPaletteColour (VornaEqualizerGUI::staticNodeColour));

        // The selected node's ring is white.
        const auto ring = colourAt (nodeOf (0) + juce::Point<float> (1.18f * 0.0102f * viewWidth, 0.0f));
        // A white ring reads as bright and nearly colourless, whatever shade the fill has.
        EXPECT_GT (ring.getBrightness(), 0.9f);
        EXPECT_LT (ring.getSaturation(), 0.1f);
    }

    TEST_F (GraphPainting, HintShowsOnlyWhileNoBandExists)
    {
        openView();

        const auto brightPixelsInHint = [this]
        {
            const auto image = paintGraph();
            const auto W = (float) viewWidth;
            // The strip starts just inside the plot's lower left and spans 48% of its width, where
            // the hint text is expected.
            const auto area = juce::Rectangle<int> ((int) std::round (plot().left + 0.007f * W), (int) std::round (plot().bottom() - 0.03f * W),
                                                    (int) std::round (0.48f * plot().width), (int) std::round (0.022f * W));
            auto count = 0;

            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    count += image.getPixelAt (x, y).getBrightness() > 0.5f ? 1 : 0;

            return count;
        };

        // More than 50 bright pixels shows that text is drawn, not just a stray grid line.
        EXPECT_GT (brightPixelsInHint(), 50);

        // A narrow bell at 15 kHz keeps its node and curve well right of the strip and above its
        // bottom, so any bright pixel left there would be the hint.
        setBand (0, test::makeBand (test::Type::Bell, 15000.0f, 12.0f, 4.0f));
        EXPECT_EQ (brightPixelsInHint(), 0);
    }
}
