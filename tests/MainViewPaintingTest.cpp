// The main view's own painting (without its children): panel and zone colours by power, the mode
// backing, captions, the empty state and the type title. Colours are sampled from painted images;
// where a colour is translucent, the expected pixel is it composited over the pixel beside the
// painted area, which shows what lies below.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    // The two bands differ only in their mode.
    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f);
    const auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 3.0f, 1.0f, test::Mode::Dynamic);

    /** A translucent colour over an opaque one. */
    juce::Colour over (juce::Colour top, juce::Colour below)
    {
        // Source-over blend by the top colour's alpha, giving an opaque result. For example, 0x29
        // gives an alpha of about 0.161, so each channel is about 16% top and 84% below.
        const auto a = top.getFloatAlpha();
        // Each channel is rounded to the nearest integer, while the renderer truncates. Callers
        // therefore allow a few units of tolerance.
        const auto mix = [a] (juce::uint8 t, juce::uint8 b) { return (juce::uint8) juce::roundToInt (a * t + (1.0f - a) * b); };
        return juce::Colour (mix (top.getRed(), below.getRed()), mix (top.getGreen(), below.getGreen()),
                             mix (top.getBlue(), below.getBlue()), (juce::uint8) 255);
    }

    // Compares only red, green and blue, each within the tolerance; alpha is ignored. Every
    // message shows both colours.
    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const std::string& what)
    {
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << what << ": " << actual.toDisplayString (true) << " vs " << expected.toDisplayString (true);
    }

    /** Where the brightest pixel (by the sum of its channels) of an area lies. */
    juce::Point<int> brightestPointIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Starting with best at -1 lets the first pixel win even if it is black. An empty area
        // returns its top-left corner.
        juce::Point<int> brightest = area.getPosition();
        int best = -1;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);

                // Strictly greater, so ties keep the earliest pixel in row-major order.
                if (const auto sum = c.getRed() + c.getGreen() + c.getBlue(); sum > best)
                {
                    best = sum;
                    brightest = { x, y };
                }
            }
        }

        return brightest;
    }

    /** The brightest pixel (by the sum of its channels) in an area: the colour of text drawn there. */
    juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // Only meaningful when the area is small enough that the text drawn there is its brightest
        // content.
        const auto point = brightestPointIn (image, area);
        return image.getPixelAt (point.x, point.y);
    }

    struct PaintingFixture : ::testing::Test
    {
        // The height keeps the reference aspect by integer division: 960 gives 546, 1920 gives
        // 1092. The reveal is set before layout, as in the layout tests.
        void makeView (std::initializer_list<test::Band> bands, bool powerOn, float reveal = 0.0f, int width = 960)
        {
            test::setOnlyBands (processor, bands);
            test::setParameter (processor, ParameterIds::power, powerOn ? 1.0f : 0.0f);
            view = std::make_unique<View> (processor);
            Access::setDynamicRevealAmount (*view, reveal);
            view->setBounds (0, 0, width, width * 546 / 960);
            view->resized();
        }

        /** The view's own painting, without its children. */
        juce::Image paintView() const
        {
            // A cleared ARGB image on which only paint() is called, so child components never
            // appear in the samples.
            juce::Image image (juce::Image::ARGB, view->getWidth(), view->getHeight(), true);
            juce::Graphics g (image);
            view->paint (g);
            return image;
        }

        // Declared before the view so the view is destroyed first.
        test::Processor processor;
        std::unique_ptr<View> view;
    };

    TEST_F (PaintingFixture, PanelTopsAndGlowFollowPower)
    {
        for (const auto powerOn : { true, false })
        {
            makeView ({ bell }, powerOn);
            const auto image = paintView();
            const auto what = std::string (powerOn ? "power on" : "power off");

            const auto graphPanel = Access::graphPanelBounds (*view).toNearestInt();
            // Samples 4 px into the panel top and compares with the pixel 6 px left of the panel
            // on the same row. That outside pixel shows what the panel's translucent layers are
            // drawn over.
            const auto graphY = graphPanel.getY() + 4;
            const auto graphPixel = image.getPixelAt (graphPanel.getX() + 14, graphY);
            const auto graphBelow = image.getPixelAt (graphPanel.getX() - 6, graphY);
            // With power on, a blue layer lies over a faint white one; with power off there is
            // only a fainter white layer.
            const auto graphExpected = powerOn ? over (juce::Colour (0x295ADBFF), over (juce::Colour (0x10FFFFFF), graphBelow))
                                               : over (juce::Colour (0x06FFFFFF), graphBelow);
            // Three translucent layers, each blended with the renderer's 8-bit truncation.
            expectColourNear (graphPixel, graphExpected, 3, what + ", graph panel");

            const auto inspectorPanel = Access::inspectorPanelBounds (*view).toNearestInt();
            const auto inspectorY = inspectorPanel.getY() + 3;
            // The inspector panel has a single white layer, 0x0A with power on and 0x04 with power
            // off. It is compared 14 px in and 3 px down against the pixel 6 px to its left.
            expectColourNear (image.getPixelAt (inspectorPanel.getX() + 14, inspectorY),
                              over (juce::Colour (powerOn ? 0x0AFFFFFF : 0x04FFFFFF), image.getPixelAt (inspectorPanel.getX() - 6, inspectorY)),
                              2, what + ", inspector panel");
        }
    }

    TEST_F (PaintingFixture, ZoneCardsAreTintedWithPowerOnAndGreyWithPowerOff)
    {
        for (const auto powerOn : { true, false })
        {
            makeView ({ bell }, powerOn);
            const auto image = paintView();

            for (const auto zone : { Access::typeZoneBounds (*view), Access::primaryZoneBounds (*view) })
            {
                // At 960 wide the card is the zone inset by 2.4 px horizontally and 1.44 px
                // vertically. The sample is 12 px in and 3 px down, compared with the pixel 3 px
                // left of the card.
                const auto card = zone.reduced (0.0025f * 960.0f, 0.0015f * 960.0f).toNearestInt();
                const auto y = card.getY() + 3;
                const auto below = image.getPixelAt (card.getX() - 3, y);
                expectColourNear (image.getPixelAt (card.getX() + 12, y),
                                  over (powerOn ? juce::Colour (0x175ADBFF) : juce::Colour (0x0E32363A), below), 2,
                                  powerOn ? "power on" : "power off");
            }
        }
    }

    TEST_F (PaintingFixture, ModeBackingTakesTheDynamicAccentForADynamicBand)
    {
        const std::tuple<test::Band, bool, juce::Colour> cases[] {
            { bell,        true,  juce::Colour (0x0F5ADBFF) },
            { dynamicBell, true,  juce::Colour (0x0F6DF3BE) },
            { dynamicBell, false, juce::Colour (0x07363A3E) },
        };

        for (const auto& [band, powerOn, backing] : cases)
        {
            // A Dynamic band is laid out fully revealed and a Static one at rest, so each shows
            // its settled backing.
            makeView ({ band }, powerOn, band.mode == test::Mode::Dynamic ? 1.0f : 0.0f);
            const auto image = paintView();
            // The backing extends 1.536 px beyond the static mode button. It is sampled 2 px
            // inside its top edge, against the pixel 3 px above that edge.
            const auto top = Access::staticModeButtonBounds (*view).expanded (0.0016f * 960.0f);
            const auto x = juce::roundToInt (top.getCentreX());
            const auto edge = juce::roundToInt (top.getY());

            expectColourNear (image.getPixelAt (x, edge + 2), over (backing, image.getPixelAt (x, edge - 3)), 2,
                              backing.toDisplayString (true).toStdString());
        }
    }

    TEST_F (PaintingFixture, CaptionsAndTitlesFollowPower)
    {
        for (const auto powerOn : { true, false })
        {
            // Twice the reference size: text large enough to have fully covered pixels.
            makeView ({ dynamicBell }, powerOn, 1.0f, 1920);
            const auto image = paintView();
            const auto expected = juce::Colour (powerOn ? 0xFFEEF5F8 : 0xFF767A7E);
            const auto what = std::string (powerOn ? "power on" : "power off");

            // Only the top 16% of each caption is searched, where its text lies. A tolerance of 12
            // allows for antialiased edges.
            for (const auto& caption : Access::captionBounds (*view))
                expectColourNear (brightestIn (image, caption.withHeight (0.16f * caption.getHeight()).toNearestInt()),
                                  expected, 12, what + ", caption");

            // The type zone's title is searched in the top 12% of its card plus 4 px.
            const auto typeCard = Access::typeZoneBounds (*view).reduced (0.0025f * 1920.0f, 0.0015f * 1920.0f);
            expectColourNear (brightestIn (image, typeCard.withHeight (0.12f * typeCard.getHeight() + 4.0f).toNearestInt()),
                              expected, 12, what + ", zone title");
        }
    }

    TEST_F (PaintingFixture, DynamicCardTitleAndCaptionsFadeWithTheReveal)
    {
        // Laid out fully revealed at twice the reference size; then only the reveal changes, so
        // every paint covers the same areas.
        makeView ({ dynamicBell }, true, 1.0f, 1920);
        // At 1920 wide the card inset is 4.8 by 2.88 px, matching the zone cards of the tint test
        // scaled by two.
        const auto card = Access::dynamicZoneBounds (*view).reduced (0.0025f * 1920.0f, 0.0015f * 1920.0f).toNearestInt();
        const auto threshold = Access::captionBounds (*view)[3];

        // Only the reveal changes between paints, never the layout, so the sample points stay on
        // the same areas.
        const auto paintAt = [this] (float reveal)
        {
            Access::setDynamicRevealAmount (*view, reveal);
            return paintView();
        };

        const auto shown = paintAt (1.0f);

        // What lies below the zone: a Static band at rest draws none.
        test::setOnlyBands (processor, { bell });
        const auto below = paintAt (0.0f);
        // The Dynamic band is restored before the faded paints below.
        test::setOnlyBands (processor, { dynamicBell });

        // Sample points are taken from the fully shown image. The card is sampled 8 px in and a
        // quarter of the way down. The title and caption use their brightest points in the top
        // slices.
        const std::pair<const char*, juce::Point<int>> samples[] {
            { "card",    { card.getX() + 8, card.getY() + card.getHeight() / 4 } },
            { "title",   brightestPointIn (shown, card.withHeight (card.getHeight() / 8 + 8)) },
            { "caption", brightestPointIn (shown, threshold.withHeight (0.16f * threshold.getHeight()).toNearestInt()) },
        };

        for (const auto reveal : { 0.25f, 0.75f })
        {
            const auto image = paintAt (reveal);

            for (const auto& [what, point] : samples)
            {
                // At each reveal the expected pixel is a linear mix from the bare paint towards
                // the fully shown one. At 0.25 it lies a quarter of the way there.
                const auto expected = below.getPixelAt (point.x, point.y).interpolatedWith (shown.getPixelAt (point.x, point.y), reveal);
                expectColourNear (image.getPixelAt (point.x, point.y), expected, 3, what + (" at " + juce::String (reveal)).toStdString());
            }
        }
    }

    TEST_F (PaintingFixture, EmptyStateWithNoBandWhateverThePower)
    {
        for (const auto powerOn : { true, false })
        {
            makeView ({}, powerOn);
            const auto image = paintView();
            // At 960 wide the card is the empty-state area inset by 3.84 by 1.92 px. Its text area
            // is inset a further 14.4 by 7.68 px.
            const auto card = Access::emptyStateBounds (*view).reduced (0.004f * 960.0f, 0.002f * 960.0f);
            const auto text = card.reduced (0.015f * 960.0f, 0.008f * 960.0f);

            // The title keeps the bright power-on text colour even with power off.
            expectColourNear (brightestIn (image, text.withHeight (0.28f * card.getHeight()).toNearestInt()),
                              juce::Colour (0xFFEEF5F8), 12, "title");

            // The empty card fills the inspector: its top colour over the panel beside it.
            const auto y = juce::roundToInt (card.getY()) + 3;
            // Sampled 12 px into the card and compared with the pixel 2 px left of it.
            expectColourNear (image.getPixelAt (juce::roundToInt (card.getX()) + 12, y),
                              over (juce::Colour (0x10FFFFFF), image.getPixelAt (juce::roundToInt (card.getX()) - 2, y)), 3,
                              "empty card");
        }
    }

    TEST_F (PaintingFixture, TypeTitleNamesTheSelectedType)
    {
        auto stored = bell;
        // A stored type value of 7, none of the six types these tests name, is expected to be
        // titled as Bell.
        stored.type = static_cast<test::Type> (7);

        const std::pair<std::optional<test::Band>, juce::String> cases[] {
            { test::makeBand (test::Type::Notch, 2000.0f, 0.0f, 4.0f), "Type: Notch" },
            { bell, "Type: Bell" },
            { test::makeBand (test::Type::HighPass, 60.0f, 0.0f, 0.7f), "Type: High-pass" },
            { stored, "Type: Bell" },
            { std::nullopt, "Type" },
        };

        for (const auto& [band, title] : cases)
        {
            if (band.has_value())
                makeView ({ *band }, true);
            else
                makeView ({}, true);

            // With no band selected the title is the bare "Type".
            EXPECT_EQ (Access::selectedBandTypeTitle (*view), title);
        }
    }
}
