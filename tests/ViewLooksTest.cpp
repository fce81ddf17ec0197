// The view's looks, checked on painted pixels: knob, text buttons, band-type and power toggles,
// the popup menu, and the brand logo. The owning view is 1000 pixels wide, so corners that follow
// its width are 5 pixels.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;
    using View = VornaEqualizerGUI;

    /** Translucent pixels are stored premultiplied in 8 bits: the lower their alpha, the coarser
        their colour reads back. */
    int toleranceFor (juce::Colour expected)
    {
        // The floor of 2 is raised by 255 divided by the alpha, using integer division. An opaque
        // colour gets 2 + 1 = 3, alpha 0x1F (31) gets 2 + 8 = 10, and alpha 0 goes through jmax to
        // 1 and so gets 257, which accepts any channel value.
        return 2 + 255 / juce::jmax (1, (int) expected.getAlpha());
    }

    // Compares alpha, red, green and blue one at a time. Each check is a separate EXPECT, so a
    // failing channel still lets the others report.
    void expectColourNear (juce::Colour actual, juce::Colour expected, int tolerance, const std::string& what)
    {
        // The caller's tolerance only ever widens here. The result is the larger of it and the
        // alpha-based floor, so translucent expectations get the coarser bound their stored pixels
        // need.
        tolerance = juce::jmax (tolerance, toleranceFor (expected));
        // Built once and streamed after every channel check, so any failure names the case and
        // shows both colours with their alpha.
        const auto text = what + ": " + actual.toDisplayString (true).toStdString() + " vs " + expected.toDisplayString (true).toStdString();
        EXPECT_NEAR (actual.getAlpha(), expected.getAlpha(), tolerance) << text;
        EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance) << text;
        EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance) << text;
        EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance) << text;
    }

    /** What the renderer makes of one colour painted over another on a transparent pixel. */
    juce::Colour composite (std::initializer_list<juce::Colour> bottomToTop)
    {
        // The true argument clears the 1x1 image to transparent, so the first fill lands on an
        // empty pixel just as it does on a fresh painted image.
        juce::Image pixel (juce::Image::ARGB, 1, 1, true);
        juce::Graphics g (pixel);

        // Each fillAll blends over what the earlier fills left, so the result carries the
        // renderer's own rounding at every layer rather than a hand-computed blend.
        for (const auto colour : bottomToTop)
            g.fillAll (colour);

        // getPixelAt gives the colour back unpremultiplied, the same form the tests read from
        // painted images, so the two compare directly.
        return pixel.getPixelAt (0, 0);
    }

    template <typename Paint>
    juce::Image paintInto (int width, int height, Paint&& paint)
    {
        // Cleared to transparent, so any pixel the paint does not touch reads alpha 0; the edge
        // checks below rely on that.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        paint (g);
        return image;
    }

    // Every TEST_F gets a new processor and view. The view is declared after the processor, so it
    // is built after the processor it takes.
    struct LooksFixture : ::testing::Test
    {
        LooksFixture()
        {
            // Sizes the view before any test asks for its looks. The popup metrics checked below
            // are expected values for this width.
            view.setBounds (0, 0, 1000, 569);
        }

        // Writes the power parameter as 1 or 0. Cases call this before painting because their
        // expected colours differ by power state.
        void setPower (bool on) { test::setParameter (processor, ParameterIds::power, on ? 1.0f : 0.0f); }

        test::Processor processor;
        View view { processor };
    };

    //==============================================================================
    struct KnobCase
    {
        // position is the proportion handed to drawRotarySlider and pixel is where the result is
        // sampled. expected gets the painted image, so translucent cases can composite over the
        // background actually drawn there.
        bool powerOn, enabled;
        float position;
        juce::Point<int> pixel;
        std::function<juce::Colour (const juce::Image&)> expected;
        const char* what;
    };

    TEST_F (LooksFixture, KnobArcAndPointerColours)
    {
        // Sample points in the 100 by 80 area. arcTop lies on the arc above the knob, and the
        // three pointer points are where the pointer sits at proportions 0.5, 0.0 and 1.0.
        const juce::Point<int> arcTop { 50, 9 }, pointerUp { 49, 31 }, pointerLowLeft { 44, 47 }, pointerLowRight { 55, 47 };
        // Wraps a constant colour in the same image-taking signature the composite cases use, so
        // every case fits the one std::function field.
        const auto fixed = [] (juce::uint32 argb) { return [argb] (const juce::Image&) { return juce::Colour (argb); }; };

        // Translucent expectations stack their layers over an opaque base through composite. The
        // disabled pointer is instead composited over the pixel at (44, 31), which sits beside the
        // pointer in the same painted image.
        const KnobCase cases[] {
            { true,  true,  1.0f, arcTop, fixed (0xFFC6F2FF), "arc, power on" },
            { false, true,  1.0f, arcTop, [] (const juce::Image&) { return composite ({ juce::Colour (0xFF0E1012), juce::Colour (0x1F808890), juce::Colour (0x58A4ABB2) }); }, "arc, power off" },
            { true,  false, 1.0f, arcTop, [] (const juce::Image&) { return composite ({ juce::Colour (0xFF1B2A38), juce::Colour (0x14788A96), juce::Colour (0x76B4BEC8) }); }, "arc, disabled" },
            { false, false, 1.0f, arcTop, [] (const juce::Image&) { return composite ({ juce::Colour (0xFF0E1012), juce::Colour (0x14788A96), juce::Colour (0x40B4BEC8) }); }, "arc, disabled, power off" },
            { true,  true,  0.5f, pointerUp, fixed (0xFFECF6FC), "pointer up, power on" },
            { false, true,  0.5f, pointerUp, fixed (0xFF9AA0A6), "pointer up, power off" },
            { true,  true,  0.0f, pointerLowLeft, fixed (0xFFECF6FC), "pointer at the start" },
            { true,  true,  1.0f, pointerLowRight, fixed (0xFFECF6FC), "pointer at the end" },
            { true,  false, 0.5f, pointerUp, [] (const juce::Image& image)
              { return composite ({ image.getPixelAt (44, 31), juce::Colour (0x5C000000), juce::Colour (0x6CCDD7E1) }); }, "pointer, disabled" },
        };

        // The fixture's processor carries over between passes, so each case sets power itself. A
        // new slider each pass keeps one case's enabled state out of the next.
        for (const auto& c : cases)
        {
            setPower (c.powerOn);
            juce::Slider knob;
            knob.setEnabled (c.enabled);
            const auto image = paintInto (100, 80, [&] (juce::Graphics& g)
            {
                // The two float arguments after the proportion are the start and end angles in
                // radians, per the framework's signature; the knob itself is not drawn through its
                // own paint.
                Access::rotaryLook (view).drawRotarySlider (g, 0, 0, 100, 80, c.position, 0.0f, 1.0f, knob);
            });

            // expected runs only after painting, because the image-dependent cases read their
            // background from this same image.
            expectColourNear (image.getPixelAt (c.pixel.x, c.pixel.y), c.expected (image), 2, c.what);
        }
    }

    TEST_F (LooksFixture, KnobSquareFollowsTheAreaWidth)
    {
        juce::Slider knob;
        const auto image = paintInto (100, 80, [&] (juce::Graphics& g)
        {
            Access::rotaryLook (view).drawRotarySlider (g, 0, 0, 100, 80, 0.0f, 0.0f, 1.0f, knob);
        });

        // The body is the circle of diameter 64 at (18, 8); its shadow hangs 3.2 pixels below it.
        EXPECT_EQ (image.getPixelAt (16, 40).getAlpha(), 0);
        // The body spans x 18 to 82 and y 8 to 72. x = 19 is a pixel inside the left edge and
        // fully covered, while x = 16 is two pixels out, where antialiasing leaves nothing.
        EXPECT_EQ (image.getPixelAt (19, 40).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (83, 40).getAlpha(), 0);
        // The right edge is at 18 + 64 = 82, so 80 is inside and 83 is past it.
        EXPECT_EQ (image.getPixelAt (80, 40).getAlpha(), 255);
        EXPECT_EQ (image.getPixelAt (50, 6).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (50, 9).getAlpha(), 255);
        // The body ends at 72 and the shadow reaches 72 + 3.2 = 75.2, so row 77 must be empty.
        EXPECT_EQ (image.getPixelAt (50, 77).getAlpha(), 0);
    }

    //==============================================================================
    struct ButtonCase
    {
        // top and bottom are the expected colours at rows 1 and 98, one pixel inside each end of
        // the vertical fill.
        bool powerOn, toggled, enabled, hovered, pressed;
        juce::Colour top, bottom;
        const char* what;
    };

    TEST_F (LooksFixture, TextButtonFills)
    {
        // Each base takes brighter(0.08) at the top and darker(0.12) at the bottom. Hover first
        // brightens the base by 0.04 and press by 0.08 instead. The disabled case asks for hover
        // and press but expects its plain base, so being disabled wins over both.
        const ButtonCase cases[] {
            { true,  true,  true,  false, false, juce::Colour (0xEB4895AA), juce::Colour (0xEB337D92), "toggled, power on" },
            { false, true,  true,  false, false, juce::Colour (0xD60B0D10).brighter (0.08f), juce::Colour (0xD60B0D10).darker (0.12f), "toggled, power off" },
            { true,  false, true,  false, false, juce::Colour (0xC4090F16).brighter (0.08f), juce::Colour (0xC4090F16).darker (0.12f), "normal" },
            { true,  false, true,  true,  false, juce::Colour (0xC4090F16).brighter (0.04f).brighter (0.08f), juce::Colour (0xC4090F16).brighter (0.04f).darker (0.12f), "hovered" },
            { true,  false, true,  true,  true,  juce::Colour (0xC4090F16).brighter (0.08f).brighter (0.08f), juce::Colour (0xC4090F16).brighter (0.08f).darker (0.12f), "pressed" },
            { true,  true,  false, true,  true,  juce::Colour (0x70090D12).brighter (0.08f), juce::Colour (0x70090D12).darker (0.12f), "disabled" },
        };

        // A new button each pass, sized like the image. dontSendNotification sets the toggle state
        // without calling any listeners.
        for (const auto& c : cases)
        {
            setPower (c.powerOn);
            juce::TextButton button ("Static");
            button.setBounds (0, 0, 100, 100);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            button.setEnabled (c.enabled);

            const auto image = paintInto (100, 100, [&] (juce::Graphics& g)
            {
                // The background colour argument is left empty; none of the expected fills are
                // built from it.
                Access::buttonLook (view).drawButtonBackground (g, button, {}, c.hovered, c.pressed);
            });

            // Sampled at x = 50, midway across, so corner rounding cannot reach either sample.
            expectColourNear (image.getPixelAt (50, 1), c.top, 2, std::string (c.what) + ", top");
            expectColourNear (image.getPixelAt (50, 98), c.bottom, 2, std::string (c.what) + ", bottom");
        }
    }

    TEST_F (LooksFixture, TextButtonTextByPower)
    {
        for (const auto powerOn : { true, false })
        {
            setPower (powerOn);
            juce::TextButton button ("Delete Band");
            button.setBounds (0, 0, 300, 100);
            const auto image = paintInto (300, 100, [&] (juce::Graphics& g) { Access::buttonLook (view).drawButtonText (g, button, false, false); });

            // A default Colour has alpha 0, so the first pixel with any coverage becomes a
            // candidate. The strict > keeps the first most opaque pixel in scan order; since the
            // expectation is opaque, that pixel must lie fully inside a glyph.
            juce::Colour brightest;

            for (int y = 0; y < 100; ++y)
                for (int x = 0; x < 300; ++x)
                    if (image.getPixelAt (x, y).getAlpha() > brightest.getAlpha())
                        brightest = image.getPixelAt (x, y);

            // The 1 passed here is lifted to 3 for these opaque colours by expectColourNear.
            expectColourNear (brightest, juce::Colour (powerOn ? 0xFFE8F2F8 : 0xFF888E94), 1, powerOn ? "power on" : "power off");
        }
    }

    TEST_F (LooksFixture, DefaultModeButtonFillAndBar)
    {
        juce::TextButton button ("Static");
        button.setBounds (0, 0, 100, 100);
        button.setToggleState (true, juce::dontSendNotification);

        const auto image = paintInto (100, 100, [&] (juce::Graphics& g)
        {
            Access::defaultModeLook (view).drawButtonBackground (g, button, {}, false, false);
        });

        expectColourNear (image.getPixelAt (50, 1), juce::Colour (0xE43F738B), 2, "top");
        expectColourNear (image.getPixelAt (50, 98), juce::Colour (0xE425556C), 2, "bottom");
        // The bar at x = 2 is expected to be a translucent stripe over the body fill, read at x =
        // 8 in the same row.
        expectColourNear (image.getPixelAt (2, 50), composite ({ image.getPixelAt (8, 50), juce::Colour (0xE0DAF2FB) }), 2, "bar");
    }

    TEST_F (LooksFixture, NarrowDefaultModeButtonKeepsATwoPixelBar)
    {
        juce::TextButton button ("Static");
        // The toggle state is left at its default here, unlike the test above, so this checks the
        // bar of an untoggled narrow button.
        button.setBounds (0, 0, 30, 40);

        const auto image = paintInto (30, 40, [&] (juce::Graphics& g)
        {
            Access::defaultModeLook (view).drawButtonBackground (g, button, {}, false, false);
        });

        // The body at x = 8, row 20, with the bar colour laid over it, gives what a pixel fully
        // inside the bar should read.
        const auto bar = composite ({ image.getPixelAt (8, 20), juce::Colour (0x5888A4B2) });
        expectColourNear (image.getPixelAt (1, 20), bar, 2, "inside the bar");
        // The bar ends at 2.5, so pixel 3 (spanning 3 to 4) lies wholly past it. Pixel 2 is only
        // half covered and is not checked. EXPECT_NE compares colours exactly.
        EXPECT_NE (image.getPixelAt (3, 20), bar) << "the bar ends at 2.5";
    }

    //==============================================================================
    struct TypeButtonCase
    {
        bool powerOn, toggled, enabled, hovered, pressed;
        // base is the fill's middle colour; the checks below derive the top as brighter(0.1) and
        // the bottom as darker(0.12) from it. stroke is the colour of the shape's line.
        juce::Colour base, stroke;
        const char* what;
    };

    TEST_F (LooksFixture, BandTypeButtonColours)
    {
        // Shared by the active case and the pressed case, which brightens it by 0.08; the hovered
        // case has a colour of its own.
        const auto accentBase = juce::Colour (0xF0348095);
        const TypeButtonCase cases[] {
            { true,  true,  true,  false, false, accentBase,                        juce::Colour (0xFFC6F2FF), "active" },
            { true,  true,  true,  true,  false, juce::Colour (0xF03D869A),         juce::Colour (0xFFC6F2FF), "active, hovered" },
            { true,  true,  true,  true,  true,  accentBase.brighter (0.08f),       juce::Colour (0xFFC6F2FF), "active, pressed" },
            { true,  false, true,  false, false, juce::Colour (0xD00A1017),         juce::Colour (0xFFDFECF3), "power on" },
            { false, true,  true,  false, false, juce::Colour (0xD6090B0D),         juce::Colour (0xFF7A8086), "toggled, power off" },
            { true,  true,  false, true,  true,  juce::Colour (0x70080C11),         juce::Colour (0x5CBECBD2), "disabled ignores hover and press" },
        };

        for (const auto& c : cases)
        {
            setPower (c.powerOn);
            juce::ToggleButton button;
            // Id 0 selects the Bell, whose stroke is sampled below.
            button.getProperties().set ("bandTypeId", 0);
            button.setBounds (0, 0, 100, 100);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            button.setEnabled (c.enabled);

            const auto image = paintInto (100, 100, [&] (juce::Graphics& g)
            {
                Access::bandTypeLook (view).drawToggleButton (g, button, c.hovered, c.pressed);
            });

            expectColourNear (image.getPixelAt (50, 1), c.base.brighter (0.1f), 2, std::string (c.what) + ", top");
            expectColourNear (image.getPixelAt (50, 98), c.base.darker (0.12f), 2, std::string (c.what) + ", bottom");

            // The Bell shape's flat start at v = 0.4, 2.97 pixels thick.
            expectColourNear (image.getPixelAt (22, 57), composite ({ image.getPixelAt (22, 50), c.stroke }), 2,
                              std::string (c.what) + ", stroke");
        }
    }

    TEST_F (LooksFixture, ActiveBandTypeGradientEnds)
    {
        juce::ToggleButton button;
        button.setBounds (0, 0, 100, 100);
        button.setToggleState (true, juce::dontSendNotification);

        // No bandTypeId is set and there is neither hover nor press, so the toggled fill's two
        // ends are checked against fixed colours.
        const auto image = paintInto (100, 100, [&] (juce::Graphics& g) { Access::bandTypeLook (view).drawToggleButton (g, button, false, false); });
        expectColourNear (image.getPixelAt (50, 1), juce::Colour (0xF0468B9E), 2, "top");
        expectColourNear (image.getPixelAt (50, 98), juce::Colour (0xF02E7285), 2, "bottom");
    }

    TEST_F (LooksFixture, BandTypeShapeFollowsItsIdClampedToTheSixTypes)
    {
        // A void var leaves the property unset, which tests the case of a missing id. Any other
        // var, negative ones included, is stored as given.
        const auto paintType = [this] (juce::var id)
        {
            juce::ToggleButton button;
            button.setBounds (0, 0, 100, 100);

            if (! id.isVoid())
                button.getProperties().set ("bandTypeId", id);

            return paintInto (100, 100, [&] (juce::Graphics& g) { Access::bandTypeLook (view).drawToggleButton (g, button, false, false); });
        };

        // Pixel-exact comparison. It reads only a's size, which is enough because paintType always
        // paints 100 by 100.
        const auto same = [] (const juce::Image& a, const juce::Image& b)
        {
            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;

            return true;
        };

        const auto bellShape = paintType (0);
        // -3 must clamp up to 0 and 9 down to 5.
        EXPECT_TRUE (same (paintType ({}), bellShape)) << "no id draws the Bell";
        EXPECT_TRUE (same (paintType (-3), bellShape));
        EXPECT_TRUE (same (paintType (9), paintType (5))) << "above 5 draws the Notch";
        // Without this check, every id drawing one shape would also pass the clamp checks.
        EXPECT_FALSE (same (paintType (5), bellShape));
    }

    //==============================================================================
    TEST_F (LooksFixture, PowerSymbolColours)
    {
        struct Case { bool toggled, hovered, pressed; juce::Colour icon; const char* what; };
        // The pressed-alone case expects the plain off colour, so pressing without hovering must
        // not change the icon.
        const Case cases[] {
            { true,  false, false, juce::Colour (0xFFC6F2FF), "on" },
            { false, false, false, juce::Colour (0x8FD0DCE4), "off" },
            { false, true,  false, juce::Colour (0xB8D0DCE4), "off, hovered" },
            { false, false, true,  juce::Colour (0x8FD0DCE4), "off, pressed alone" },
        };

        for (const auto& c : cases)
        {
            juce::ToggleButton button;
            button.setBounds (0, 0, 100, 100);
            button.setToggleState (c.toggled, juce::dontSendNotification);

            const auto image = paintInto (100, 100, [&] (juce::Graphics& g)
            {
                Access::powerLook (view).drawToggleButton (g, button, c.hovered, c.pressed);
            });

            // The bar of the symbol runs down the middle; the background beside it shows below.
            expectColourNear (image.getPixelAt (49, 35), composite ({ image.getPixelAt (57, 35), c.icon }), 2, c.what);
        }
    }

    //==============================================================================
    TEST_F (LooksFixture, PopupMenuMetricsFollowTheViewWidth)
    {
        auto& look = Access::dropdownLook (view);
        // This height, and the item sizes below, are the expected values for the fixture's
        // 1000-pixel width.
        EXPECT_FLOAT_EQ (look.getPopupMenuFont().getHeight(), 10.8f);

        int baseWidth = 0, baseHeight = 0, width = 0, height = 0;
        // The qualified call bypasses the override and gives the framework's own size. The
        // override's width must be that size times 1.3, rounded; a base of 100 would give 130.
        look.LookAndFeel_V4::getIdealPopupMenuItemSize ("Add High Shelf", false, 20, baseWidth, baseHeight);
        look.getIdealPopupMenuItemSize ("Add High Shelf", false, 20, width, height);
        EXPECT_EQ (width, juce::roundToInt (baseWidth * 1.3));
        EXPECT_EQ (height, 26);

        // Empty text with the separator flag set must give a 6-pixel row.
        look.getIdealPopupMenuItemSize ({}, true, 20, width, height);
        EXPECT_EQ (height, 6);
    }

    TEST_F (LooksFixture, PopupMenuItemsAndSeparators)
    {
        auto& look = Access::dropdownLook (view);

        const auto separator = paintInto (100, 10, [&] (juce::Graphics& g)
        {
            // The flags, in order, are separator, active, highlighted, ticked and has-submenu, so
            // this draws an active separator. Its line shows at x = 50 but not at x = 7, so it is
            // inset from the left.
            look.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
        EXPECT_EQ (separator.getPixelAt (50, 5), juce::Colour (0xFF2A333D));
        EXPECT_EQ (separator.getPixelAt (7, 5).getAlpha(), 0);

        const auto narrowSeparator = paintInto (16, 10, [&] (juce::Graphics& g)
        {
            look.drawPopupMenuItem (g, { 0, 0, 16, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });

        // At 16 pixels the inset leaves no line at all, so every pixel of row 5 stays empty.
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ (narrowSeparator.getPixelAt (x, 5).getAlpha(), 0) << x;

        const auto highlighted = paintInto (100, 26, [&] (juce::Graphics& g)
        {
            // An inactive, highlighted item with a submenu. The highlight covers (5, 2) but not
            // (2, 2), which puts its edge between them.
            look.drawPopupMenuItem (g, { 0, 0, 100, 26 }, false, false, true, false, true, "Add Band", {}, nullptr, nullptr);
        });
        expectColourNear (highlighted.getPixelAt (5, 2), juce::Colour (0x28FFFFFF), 2, "highlight");
        EXPECT_EQ (highlighted.getPixelAt (2, 2).getAlpha(), 0) << "inset by 4";

        const auto chevronOnly = paintInto (16, 26, [&] (juce::Graphics& g)
        {
            // An active item with a submenu, only 16 pixels wide. Row 13 is the centre of the
            // 26-pixel height, where the chevron's tip must still land.
            look.drawPopupMenuItem (g, { 0, 0, 16, 26 }, false, true, false, false, true, "Add Band", {}, nullptr, nullptr);
        });
        EXPECT_GT (chevronOnly.getPixelAt (6, 13).getAlpha(), 0) << "the chevron's tip at (ax + 2, cy)";
    }

    TEST_F (LooksFixture, PopupMenuBackground)
    {
        const auto image = paintInto (200, 100, [&] (juce::Graphics& g) { Access::dropdownLook (view).drawPopupMenuBackground (g, 200, 100); });
        // The two expected colours differ, so the fill is not the same from top to bottom.
        expectColourNear (image.getPixelAt (10, 5), juce::Colour (0xFF101112), 1, "fill");
        expectColourNear (image.getPixelAt (100, 94), juce::Colour (0xFF0F1011), 1, "fill near the bottom");
    }

    //==============================================================================
    /** The bounding box of the pixels that are mostly red: the mark of the tests below. */
    juce::Rectangle<int> redArea (const juce::Image& image)
    {
        // The first red pixel starts the box; every later one widens it through getUnion.
        juce::Rectangle<int> area;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getAlpha() > 128 && c.getRed() > 2 * c.getGreen() + 40)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

        return area;
    }

    // The path fills the whole 100 by 100 viewBox, so the red box is the whole drawn mark.
    constexpr auto redSquare = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100"><path fill="#FF0000" d="M0 0h100v100h-100z"/></svg>)";

    TEST (BrandLogo, MarkIsCentredInTheMiddleAndNeverEnlarged)
    {
        struct Case { int size; juce::Rectangle<int> mark; };
        // At 54, 80% is 43.2 and the margin is (54 - 43.2) / 2 = 5.4, giving 5 and 43. At 200, 80%
        // would be 160, but the mark stays at its own 100, with (200 - 100) / 2 = 50 on each side.
        const Case cases[] {
            { 54, { 5, 5, 43, 43 } },     // scaled down into the middle 80%
            { 200, { 50, 50, 100, 100 } } // drawn at its own size, centred
        };

        for (const auto& c : cases)
        {
            BrandLogoNameOver logo;
            logo.setLogoFromSvg (redSquare);
            // ASSERT ends the test here, because with no logo the placement checks below would
            // measure nothing.
            ASSERT_TRUE (logo.hasLogo());
            logo.setBounds (0, 0, c.size, c.size);

            // The framework's drawables may land a pixel up and left of the exact placement.
            const auto drawn = redArea (test::paintToImage (logo));
            EXPECT_NEAR (drawn.getX(), c.mark.getX(), 1) << c.size;
            EXPECT_NEAR (drawn.getY(), c.mark.getY(), 1) << c.size;
            EXPECT_NEAR (drawn.getWidth(), c.mark.getWidth(), 1) << c.size;
            EXPECT_NEAR (drawn.getHeight(), c.mark.getHeight(), 1) << c.size;
        }
    }

    TEST (BrandLogo, TextThatIsNotSvgLeavesOnlyTheName)
    {
        BrandLogoNameOver logo;
        logo.setLogoFromSvg ("not an svg text");
        EXPECT_FALSE (logo.hasLogo());

        logo.setBounds (0, 0, 200, 200);
        const auto image = test::paintToImage (logo);
        // No pixel may pass the red test, so nothing of the rejected mark is drawn.
        EXPECT_TRUE (redArea (image).isEmpty());

        int namePixels = 0;

        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++namePixels;

        // Counts every pixel with any coverage; more than 50 of them shows the name is painted.
        EXPECT_GT (namePixels, 50) << "the maker's name is still drawn";
    }

    TEST (BrandLogo, MakersNameReadsInFullAtEveryDisplaySize)
    {
        AppData data;
        data = AppInfo();
        // One fixed screen area serves every preset, so only the scale factor changes between
        // passes.
        const juce::Rectangle<int> screen (0, 0, 1920, 1055);
        test::Processor processor;

        // Steps through each integer value from Scale50 to Scale150, inclusive.
        for (int preset = MenuBar::Scale50; preset <= MenuBar::Scale150; ++preset)
        {
            const auto editor = WindowSizing::defaultSizeFor (screen, data, MenuBar::getScaleFactor (preset));
            View view (processor);
            // The view gets the editor's height less the menu bar height for that height, the
            // space left for it under the bar.
            view.setSize (editor.width, editor.height - WindowSizing::menuBarHeightFor (editor.height, data));
            const auto& logo = Access::brandLogo (view);
            const auto font = logo.getNameFont();

            // The name, measured in the logo's own font, must fit within the logo's width.
            EXPECT_LE (font.getStringWidthFloat (BrandLogoNameOver::makerName), (float) logo.getWidth())
                << "display size " << preset << ", logo " << logo.getWidth();
            // A logo 100 pixels high would need a name font 18 pixels high.
            EXPECT_FLOAT_EQ (font.getHeight(), 0.18f * (float) logo.getHeight()) << "display size " << preset;
        }
    }

    TEST (BrandLogo, TheProductsMarkParses)
    {
        test::Processor processor;
        View view (processor);
        // The test never calls setLogoFromSvg, so the logo the view sets up on its own must parse.
        EXPECT_TRUE (Access::brandLogo (view).hasLogo());
    }
}
