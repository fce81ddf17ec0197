// The main view's layout at its reference size of 960 by 546: header row, panels, inspector zones
// at several reveal amounts, the type grid, the mode buttons and the knob rows.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;
    using Rect = juce::Rectangle<int>;
    using RectF = juce::Rectangle<float>;

    // Expected panel and zone bounds are written to two decimals, so 0.01 absorbs that rounding
    // while still catching any real shift of the layout.
    constexpr float tolerance = 0.01f;

    // Checks x, y, width and height separately and tags each failure with the name of the area, so
    // a failing check says which edge of which area moved.
    void expectNear (RectF actual, RectF expected, const std::string& what)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
    }

    /** A view of 960 by 546 around a processor holding one band (or none), laid out at a reveal amount. */
    struct LaidOutView
    {
        // Bands are set before the view is built so the view sees them from its first layout. The
        // reveal is set before setBounds, so the layout already uses it. The explicit resized()
        // lays out once more at the same size, in case setBounds did not.
        explicit LaidOutView (std::optional<test::Band> band, float reveal = 0.0f)
        {
            if (band.has_value())
                test::setOnlyBands (processor, { *band });
            else
                test::setOnlyBands (processor, {});

            view = std::make_unique<View> (processor);
            Access::setDynamicRevealAmount (*view, reveal);
            view->setBounds (0, 0, 960, 546);
            view->resized();
        }

        // The processor is declared before the view, so the view built from it is destroyed first.
        test::Processor processor;
        std::unique_ptr<View> view;
    };

    // dynamicBell differs from bell only in its mode, so any layout difference between the two
    // comes from the mode alone.
    const auto bell = test::makeBand (test::Type::Bell, 1000.0f, 0.0f, 1.0f);
    const auto dynamicBell = test::makeBand (test::Type::Bell, 1000.0f, 0.0f, 1.0f, test::Mode::Dynamic);
    const auto highPass = test::makeBand (test::Type::HighPass, 80.0f, 0.0f, 0.7f);

    // Panel bounds are fractional and checked with a tolerance. Child components have integer
    // bounds and are compared exactly; the graph, for example, sits inside the graph panel at 36
    // against the panel's 30.72.
    TEST (MainViewLayout, HeaderPanelsAndLogoAtTheReferenceSize)
    {
        LaidOutView laidOut (bell);
        auto& view = *laidOut.view;

        expectNear (Access::graphPanelBounds (view), { 30.72f, 29.76f, 898.56f, 330.42f }, "graph panel");
        expectNear (Access::inspectorPanelBounds (view), { 30.72f, 367.86f, 898.56f, 148.38f }, "inspector panel");

        // Each row pairs a name with a component and its exact expected integer bounds.
        const std::vector<std::pair<const char*, std::pair<juce::Component*, Rect>>> rows {
            { "graph",       { &Access::graph (view),            { 36, 36, 887, 319 } } },
            { "power",       { &Access::powerButton (view),      { 833, 45, 39, 39 } } },
            { "delete band", { &Access::deleteBandButton (view), { 653, 45, 107, 40 } } },
            { "add band",    { &Access::addBandButton (view),    { 529, 45, 107, 40 } } },
            { "brand logo",  { &Access::brandLogo (view),        { 96, 43, 54, 54 } } },
        };

        for (const auto& [name, row] : rows)
            EXPECT_EQ (row.first->getBounds(), row.second) << name;
    }

    // Even with a Dynamic band fully revealed, the default mode buttons get empty bounds.
    TEST (MainViewLayout, DefaultModeButtonsGetNoBounds)
    {
        LaidOutView laidOut (dynamicBell, 1.0f);
        EXPECT_TRUE (Access::defaultStaticButton (*laidOut.view).getBounds().isEmpty());
        EXPECT_TRUE (Access::defaultDynamicButton (*laidOut.view).getBounds().isEmpty());
    }

    // One reveal amount with the expected rail, primary and dynamic zone bounds at that amount.
    struct ZoneCase
    {
        float reveal;
        RectF rail, primary, dynamic;
    };

    TEST (MainViewLayout, ZonesSlideAndWidenWithTheReveal)
    {
        // All three zones share the inspector's inner row. Only x and the dynamic width vary.
        constexpr float y = 377.46f, h = 129.18f;
        // The rail and primary widths stay fixed while both shift left by 86.83 per half step. The
        // dynamic zone grows from 0 to 169.81 to 339.62, and its gap after the primary grows from
        // 0 to 3.84 to 7.67. The shift is half the dynamic width plus the gap: at reveal 1,
        // (339.62 + 7.67) / 2 = 173.65 = 217.81 - 44.16, so the whole group stays centred.
        const ZoneCase cases[] {
            { 0.0f, { 217.81f, y, 252.79f, h }, { 480.2f, y, 262.0f, h },  { 742.19f, y, 0.0f, h } },
            { 0.5f, { 130.98f, y, 252.79f, h }, { 393.37f, y, 262.0f, h }, { 659.21f, y, 169.81f, h } },
            { 1.0f, { 44.16f, y, 252.79f, h },  { 306.55f, y, 262.0f, h }, { 576.22f, y, 339.62f, h } },
        };

        for (const auto& c : cases)
        {
            LaidOutView laidOut (dynamicBell, c.reveal);
            const auto at = " at reveal " + std::to_string (c.reveal);
            expectNear (Access::inspectorRailBounds (*laidOut.view), c.rail, "rail" + at);
            expectNear (Access::primaryZoneBounds (*laidOut.view), c.primary, "primary" + at);
            expectNear (Access::dynamicZoneBounds (*laidOut.view), c.dynamic, "dynamic" + at);
            // With a band selected, the empty state is never given an area.
            EXPECT_TRUE (Access::emptyStateBounds (*laidOut.view).isEmpty());
        }
    }

    // One band and reveal, with the knobs expected to be placed and the value-box width they all
    // share.
    struct KnobCase
    {
        const char* what;
        test::Band band;
        float reveal;
        std::vector<std::pair<int, Rect>> knobs; // knob index (frequency 0 ... release 6), bounds
        // Expected text-box width for every listed knob; in each case it is about 0.85 of the knob
        // width (57 for 67, 27 for 32, 56 for 66, 66 for 78).
        int valueBoxWidth;
    };

    TEST (MainViewLayout, KnobRowsAtEachReveal)
    {
        // Primary knobs are 67 by 87 and about 85 px apart, shifting left with the reveal as the
        // zones do. At reveal 0.5 the dynamic knobs are only 32 by 52; at reveal 1 they are 66 by
        // 86. The high-pass band places only knobs 0 and 2, larger at 78 by 99.
        const KnobCase cases[] {
            { "bell at 0", bell, 0.0f, { { 0, { 492, 418, 67, 87 } }, { 1, { 578, 418, 67, 87 } }, { 2, { 663, 418, 67, 87 } } }, 57 },
            { "dynamic bell at 0.5 (primary)", dynamicBell, 0.5f,
              { { 0, { 405, 418, 67, 87 } }, { 1, { 491, 418, 67, 87 } }, { 2, { 576, 418, 67, 87 } } }, 57 },
            { "dynamic bell at 0.5 (dynamic)", dynamicBell, 0.5f,
              { { 3, { 670, 418, 32, 52 } }, { 4, { 709, 418, 32, 52 } }, { 5, { 748, 418, 32, 52 } }, { 6, { 787, 418, 32, 52 } } }, 27 },
            { "dynamic bell at 1 (primary)", dynamicBell, 1.0f,
              { { 0, { 319, 418, 67, 87 } }, { 1, { 404, 418, 67, 87 } }, { 2, { 489, 418, 67, 87 } } }, 57 },
            { "dynamic bell at 1 (dynamic)", dynamicBell, 1.0f,
              { { 3, { 590, 418, 66, 86 } }, { 4, { 672, 418, 66, 86 } }, { 5, { 754, 418, 66, 86 } }, { 6, { 836, 418, 66, 86 } } }, 56 },
            { "high-pass: two larger knobs", highPass, 0.0f, { { 0, { 518, 418, 78, 99 } }, { 2, { 625, 418, 78, 99 } } }, 66 },
        };

        for (const auto& c : cases)
        {
            LaidOutView laidOut (c.band, c.reveal);
            // The knob container is indexed by knob index and dereferenced, so entry 3 is the
            // first dynamic knob.
            const auto knobs = Access::knobs (*laidOut.view);

            for (const auto& [index, bounds] : c.knobs)
            {
                const auto& knob = *knobs[(size_t) index];
                EXPECT_EQ (knob.getBounds(), bounds) << c.what << ", knob " << index;
                EXPECT_EQ (knob.getTextBoxWidth(), c.valueBoxWidth) << c.what << ", knob " << index;
                // The text-box height, font height and justification are the same for every case,
                // whatever the knob's size.
                EXPECT_EQ (knob.getTextBoxHeight(), 20) << c.what << ", knob " << index;

                auto* box = Access::valueBox (knob);
                // ASSERT stops this test at a null box before it is dereferenced below.
                ASSERT_NE (box, nullptr);
                EXPECT_NEAR (box->getFont().getHeight(), 12.03f, 0.01f) << c.what;
                EXPECT_EQ (box->getJustificationType(), juce::Justification::centredTop) << c.what;
            }
        }
    }

    // The three primary captions share the primary knobs' columns: 492.32, 577.51 and 662.71 round
    // to the knob x values. They start at 400.66, above the knob top of 418, and reach down to
    // 500.88.
    TEST (MainViewLayout, CaptionColumnsSpanTheKnobArea)
    {
        LaidOutView laidOut (bell);
        const auto captions = Access::captionBounds (*laidOut.view);
        const float xs[] { 492.32f, 577.51f, 662.71f };

        for (size_t i = 0; i < 3; ++i)
            expectNear (captions[i], { xs[i], 400.66f, 67.37f, 100.22f }, "caption " + std::to_string (i));

        for (size_t i = 3; i < captions.size(); ++i)
            EXPECT_TRUE (captions[i].isEmpty()) << "a static band has no dynamic captions, " << i;
    }

    // The type zone ends at 327.11 and the mode zone starts at 334.79, side by side in the rail.
    TEST (MainViewLayout, RailTypeGridAndModeButtons)
    {
        LaidOutView laidOut (bell);
        auto& view = *laidOut.view;

        expectNear (Access::typeZoneBounds (view), { 222.13f, 381.3f, 104.98f, 121.5f }, "type zone");
        expectNear (Access::modeZoneBounds (view), { 334.79f, 381.3f, 131.48f, 121.5f }, "mode zone");

        // The type grid has two columns 49 px apart and three rows 33 px apart, with each pair
        // sharing a row: bell and notch, the shelves, then the pass filters.
        const std::pair<test::Type, Rect> typeButtons[] {
            { test::Type::Bell,      { 236, 403, 28, 28 } }, { test::Type::Notch,     { 285, 403, 28, 28 } },
            { test::Type::LowShelf,  { 236, 436, 28, 28 } }, { test::Type::HighShelf, { 285, 436, 28, 28 } },
            { test::Type::HighPass,  { 236, 469, 28, 28 } }, { test::Type::LowPass,   { 285, 469, 28, 28 } },
        };

        for (const auto& [type, bounds] : typeButtons)
            EXPECT_EQ (Access::typeButton (view, type).getBounds(), bounds) << "type " << (int) type;

        // The two mode buttons are 120 by 35 and stacked 44 px apart inside the mode zone.
        EXPECT_EQ (Access::bandStaticButton (view).getBounds(), Rect (341, 412, 120, 35));
        EXPECT_EQ (Access::bandDynamicButton (view).getBounds(), Rect (341, 456, 120, 35));
    }

    // A pass filter keeps the reveal-0 positions and a zero-width dynamic zone at every reveal. It
    // has no gain caption (index 1), matching the knobs 0 and 2 it places.
    TEST (MainViewLayout, PassFilterBandIsCentredWhateverTheReveal)
    {
        for (const auto reveal : { 0.0f, 0.5f, 1.0f })
        {
            LaidOutView laidOut (highPass, reveal);
            EXPECT_NEAR (Access::inspectorRailBounds (*laidOut.view).getX(), 217.81f, tolerance) << reveal;
            EXPECT_NEAR (Access::primaryZoneBounds (*laidOut.view).getX(), 480.2f, tolerance) << reveal;
            EXPECT_EQ (Access::dynamicZoneBounds (*laidOut.view).getWidth(), 0.0f) << reveal;
            EXPECT_TRUE (Access::captionBounds (*laidOut.view)[1].isEmpty()) << "no gain caption, " << reveal;
        }
    }

    // With no band the empty state fills the inspector's inner area, from 48 to 912. Every zone,
    // mode button and knob is left without an area.
    TEST (MainViewLayout, EmptyStateLeavesTheInspectorControlsWhereTheyWere)
    {
        LaidOutView laidOut (std::nullopt);
        auto& view = *laidOut.view;

        expectNear (Access::emptyStateBounds (view), { 48.0f, 379.38f, 864.0f, 125.34f }, "empty state");

        for (const auto area : { Access::inspectorRailBounds (view), Access::primaryZoneBounds (view),
                                 Access::dynamicZoneBounds (view), Access::typeZoneBounds (view), Access::modeZoneBounds (view),
                                 Access::staticModeButtonBounds (view), Access::dynamicModeButtonBounds (view) })
            EXPECT_TRUE (area.isEmpty());

        for (auto* knob : Access::knobs (view))
            EXPECT_TRUE (knob->getBounds().isEmpty()) << "never placed";
    }

    TEST (MainViewLayout, AFlatViewPlacesNoRail)
    {
        LaidOutView laidOut (bell);
        auto& view = *laidOut.view;
        // The size changes here, so setBounds triggers the new layout itself and no explicit
        // resized() call is needed. A height of 40 leaves no room for the rail's zones.
        view.setBounds (0, 0, 960, 40);

        EXPECT_TRUE (Access::typeZoneBounds (view).isEmpty());
        EXPECT_TRUE (Access::modeZoneBounds (view).isEmpty());
    }

    TEST (MainViewLayout, AnUnchangedSizeKeepsTheValueBoxes)
    {
        LaidOutView laidOut (bell);
        auto& knob = Access::frequencyKnob (*laidOut.view);
        // Rereads the value box on each call, so it sees a replaced box rather than the one marked
        // here.
        const auto isTheMarkedBox = [&knob] { return Access::valueBox (knob)->getProperties().contains ("marked"); };
        Access::valueBox (knob)->getProperties().set ("marked", true);

        // The same size again must keep the same box object, still carrying the mark.
        laidOut.view->resized();
        EXPECT_TRUE (isTheMarkedBox());

        // 1200 by 682 is about 1.25 times the reference size. The rebuilt box's font is 0.12 of
        // 125.14, or about 15.02, against 12.03 at the reference size.
        laidOut.view->setBounds (0, 0, 1200, 682);
        EXPECT_FALSE (isTheMarkedBox()) << "a new size rebuilds the box";
        EXPECT_NEAR (Access::valueBox (knob)->getFont().getHeight(), 0.12f * 125.14f, 0.01f);
    }
}
