/*
 * Checks the look of the editor's frame controls by their colour values and by painting them into
 * transparent ARGB images and sampling pixels. IconButton is covered in text mode, in arrow-tile
 * mode and with gear, undo, redo and drawable icons. MenuBarLookAndFeel is checked for its sizes
 * at a given bar height, its checkbox item and its item painting. DialogLookAndFeel is checked for
 * its colours, button layout and fonts. pixelIs and hasInkIn turn the sampled pixels into
 * assertions with tolerances for antialiasing.
 */
#include "FrameTestSupport.h"

namespace
{
    /** A painted pixel against an expected colour, channel by channel (antialiasing and
        premultiplied storage may move a channel by one or two). */
    ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
    {
        // The alpha is compared first; when the expected alpha is 0, the colour channels are not
        // compared, since a fully transparent pixel has no meaningful colour.
        const auto actual = image.getPixelAt (x, y);
        const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };

        if (close (actual.getAlpha(), expected.getAlpha())
            && (expected.getAlpha() == 0
                || (close (actual.getRed(), expected.getRed()) && close (actual.getGreen(), expected.getGreen())
                    && close (actual.getBlue(), expected.getBlue()))))
            return ::testing::AssertionSuccess();

        // Printing both colours makes a failed pixel readable without dumping the image.
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                             << ", expected " << expected.toDisplayString (true);
    }

    juce::Image paintButton (IconButton& button, bool highlighted, bool down)
    {
        // The image is created cleared, so any pixel the button leaves unpainted reads as
        // transparent black.
        juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
        juce::Graphics g (image);
        // Calls paintButton directly with the wanted hover and press state, instead of simulating
        // the mouse.
        button.paintButton (g, highlighted, down);
        return image;
    }

    //==============================================================================
    TEST (IconButtonColours, TextModePanelFollowsHoverPressAndEnabled)
    {
        // The disabled case uses enabled 0.35: 0.35 x 255 = 89.25 gives an alpha of 0x59 on the
        // panel, outline and label alike. Hover and press only change the panel colour.
        const struct { bool highlighted, down; float enabled; juce::uint32 panel, outline, label; } cases[] {
            { false, false, 1.0f, 0xff181e24, 0xff384452, 0xffdce6f0 },
            { true, false, 1.0f, 0xff30363b, 0xff384452, 0xffdce6f0 },
            { true, true, 1.0f, 0xff3b4045, 0xff384452, 0xffdce6f0 },
            { false, false, 0.35f, 0x59181e24, 0x59384452, 0x59dce6f0 },
        };

        for (const auto& c : cases)
        {
            const auto colours = IconButton::textModeColours (c.highlighted, c.down, c.enabled);
            EXPECT_EQ (colours.panel.getARGB(), c.panel);
            EXPECT_EQ (colours.outline.getARGB(), c.outline);
            EXPECT_EQ (colours.label.getARGB(), c.label);
        }
    }

    TEST (IconButtonColours, ArrowTileAlphasFollowHoverPressAndEnabled)
    {
        // tile outline (white), inner outline (0x445260), sheen (white), shadow (black), arrow (0xdce6f0)
        const struct { bool highlighted, down; float enabled; int tile, inner, sheen, shadow, arrow; } cases[] {
            { false, false, 0.35f, 14, 48, 6, 27, 0x59 },
            { false, false, 1.0f, 40, 138, 17, 76, 255 },
            { true, false, 1.0f, 40, 199, 17, 76, 255 },
            { true, true, 1.0f, 60, 199, 17, 76, 255 },
        };

        for (const auto& c : cases)
        {
            const auto colours = IconButton::arrowTileColours (c.highlighted, c.down, c.enabled);
            EXPECT_EQ (colours.tileWhite.getAlpha(), c.tile);
            EXPECT_EQ (colours.innerOutline.getAlpha(), c.inner);
            EXPECT_EQ (colours.sheen.getAlpha(), c.sheen);
            EXPECT_EQ (colours.shadow.getAlpha(), c.shadow);
            // The arrow's expected value is its alpha shifted into the top byte, combined with the
            // fixed 0xdce6f0 colour.
            EXPECT_EQ (colours.arrow.getARGB(), (juce::uint32) (c.arrow << 24) | 0xdce6f0u);
            // Only the inner outline's alpha changes between states; with full alpha its colour is
            // always 0xff445260.
            EXPECT_EQ (colours.innerOutline.withAlpha ((juce::uint8) 255).getARGB(), 0xff445260u);
        }
    }

    TEST (IconButtonPainting, DisabledTextButtonIsDrawnFaded)
    {
        IconButton button ("Save");
        button.setLabelText ("Save");
        button.setSize (81, 29);

        // (4, 14) lies inside the panel near its left edge, away from the label, so it reads the
        // panel colour alone.
        EXPECT_TRUE (pixelIs (paintButton (button, false, false), 4, 14, juce::Colour (0xff181e24)));
        EXPECT_TRUE (pixelIs (paintButton (button, true, false), 4, 14, juce::Colour (0xff30363b)));
        EXPECT_TRUE (pixelIs (paintButton (button, true, true), 4, 14, juce::Colour (0xff3b4045)));

        button.setEnabled (false);
        EXPECT_TRUE (pixelIs (paintButton (button, false, false), 4, 14, juce::Colour (0x59181e24)));
    }

    TEST (IconButtonPainting, HoverCircleOnlyWhenEnabledAndWanted)
    {
        IconButton button ("Settings");
        button.setSize (40, 40);

        // The circle box of a 40 x 40 button is (4.208, 4.208, 31.584, 31.584).
        EXPECT_TRUE (pixelIs (paintButton (button, true, false), 20, 20, juce::Colour (0x28ffffff)));
        // The circle's alpha is 0x28 (40) on hover and 0x3c (60) when pressed, the same values as
        // the arrow tile outline.
        EXPECT_TRUE (pixelIs (paintButton (button, true, true), 20, 20, juce::Colour (0x3cffffff)));
        EXPECT_TRUE (pixelIs (paintButton (button, false, false), 20, 20, juce::Colours::transparentBlack));
        // x 2 lies left of the circle box, which starts at 4.208, so it stays clear even on hover.
        EXPECT_TRUE (pixelIs (paintButton (button, true, false), 2, 20, juce::Colours::transparentBlack));

        button.drawHighlight = false;
        EXPECT_TRUE (pixelIs (paintButton (button, true, false), 20, 20, juce::Colours::transparentBlack));

        button.drawHighlight = true;
        button.setEnabled (false);
        EXPECT_TRUE (pixelIs (paintButton (button, true, false), 20, 20, juce::Colours::transparentBlack));
    }

    TEST (IconButtonPainting, CodeDrawnGearHasItsRingHubAndTeeth)
    {
        IconButton button ("Settings");
        button.setIconKind (IconButton::Gear);
        button.setSize (40, 40);
        const auto image = paintButton (button, false, false);
        const juce::Colour gear (0xffdce6f0);

        // Ring radius 0.42 x 0.64 x 37.6 = 10.11 about the centre (20, 20); hub radius 4.65; teeth
        // from 7.68 to 11.32 at every 45 degrees.
        EXPECT_TRUE (pixelIs (image, 20, 20, gear));                           // hub
        // The tooth and ring pixels are only partly covered, so their tolerances widen to 70 and
        // 60.
        EXPECT_TRUE (pixelIs (image, 20 + 8, 20, gear, 70));                   // tooth at 0 degrees (3 quarters of the pixel)
        EXPECT_TRUE (pixelIs (image, 20, 20 - 10, gear, 60));                  // ring at the top
        EXPECT_TRUE (pixelIs (image, 20 + 6, 20 + 3, juce::Colours::transparentBlack)); // between teeth
        EXPECT_TRUE (pixelIs (image, 20 + 14, 20, juce::Colours::transparentBlack));    // outside
    }

    TEST (IconButtonPainting, RedoIsTheMirrorOfUndo)
    {
        IconButton undo ("Undo"), redo ("Redo");
        undo.setIconKind (IconButton::Undo);
        redo.setIconKind (IconButton::Redo);

        for (auto* button : { &undo, &redo })
        {
            button->setSize (41, 41);
            button->setCustomIconSize (20.16f, 20.16f);
        }

        const auto undoImage = paintButton (undo, false, false);
        const auto redoImage = paintButton (redo, false, false);
        // differingFromMirror counts pixels where redo is not undo mirrored. asymmetric counts
        // pixels where undo differs from its own mirror, which shows the mirror check is not
        // passing merely because both icons are symmetric.
        int differingFromMirror = 0, asymmetric = 0;

        for (int y = 0; y < 41; ++y)
        {
            for (int x = 0; x < 41; ++x)
            {
                const auto undoAlpha = undoImage.getPixelAt (x, y).getAlpha();
                // In a 41-pixel-wide image, column x mirrors to column 40 - x; alpha differences
                // of 8 or less are taken as antialiasing.
                differingFromMirror += std::abs (undoAlpha - redoImage.getPixelAt (40 - x, y).getAlpha()) > 8 ? 1 : 0;
                asymmetric += std::abs (undoAlpha - undoImage.getPixelAt (40 - x, y).getAlpha()) > 8 ? 1 : 0;
            }
        }

        EXPECT_EQ (differingFromMirror, 0);
        EXPECT_GT (asymmetric, 20); // the arrow points one way
    }

    TEST (IconButtonPainting, DrawableIsFittedIntoItsIconSize)
    {
        IconButton button ("Settings");
        auto square = std::make_unique<juce::DrawableRectangle>();
        square->setRectangle (juce::Parallelogram<float> ({ 0.0f, 0.0f, 24.0f, 24.0f }));
        square->setFill (juce::Colours::red);
        button.setIconDrawable (std::move (square));
        button.setSize (100, 100);
        button.setCustomIconSize (50.0f, 30.0f);

        // Area (3, 3, 94, 94); destination 50 x 30 about (50, 50): the square becomes 30 x 30.
        const auto image = paintButton (button, false, false);
        // The 24 x 24 square is scaled into the 50 x 30 destination by its height, becoming 30 x
        // 30 centred on (50, 50), so it spans 35 to 65 on both axes. 36 lies inside it, while 33
        // on either axis lies outside.
        EXPECT_TRUE (pixelIs (image, 50, 50, juce::Colours::red));
        EXPECT_TRUE (pixelIs (image, 36, 50, juce::Colours::red));
        EXPECT_TRUE (pixelIs (image, 33, 50, juce::Colours::transparentBlack));
        EXPECT_TRUE (pixelIs (image, 50, 33, juce::Colours::transparentBlack));

        button.setEnabled (false); // a drawable keeps its own colours
        EXPECT_TRUE (pixelIs (paintButton (button, false, false), 50, 50, juce::Colours::red));
    }

    //==============================================================================
    TEST (MenuLook, SizesFollowTheBarHeight)
    {
        MenuBarLookAndFeel look;
        EXPECT_EQ (look.itemFontSize, 14.0f);
        EXPECT_EQ (look.headerFontSize, 13.0f);
        EXPECT_EQ (look.itemHeight, 30);

        // At a bar height of 40 the expected fonts are 0.28 and 0.32 of it, 11.2 and 12.8, and
        // items are 13 pixels high.
        look.setSizesForBarHeight (40);
        EXPECT_FLOAT_EQ (look.itemFontSize, 11.2f);
        EXPECT_FLOAT_EQ (look.headerFontSize, 12.8f);
        EXPECT_EQ (look.itemHeight, 13);

        int width = 0, height = 0;
        look.getIdealPopupMenuItemSize ("Blank Canvas", false, 30, width, height);
        EXPECT_EQ (height, 13);
        EXPECT_GT (width, 0);
        // An empty text with the separator flag set measures 6 pixels high, not the item height of
        // 13.
        look.getIdealPopupMenuItemSize ({}, true, 30, width, height);
        EXPECT_EQ (height, 6);
    }

    TEST (MenuLook, OnlyMakeDefaultIsACheckBox)
    {
        // The match ignores case, but the whole text must match: a trailing space or a shorter
        // text is not a checkbox item.
        for (const auto* text : { "Make Default", "make default", "MAKE DEFAULT" })
            EXPECT_TRUE (MenuBarLookAndFeel::isCheckBoxItem (text)) << text;

        for (const auto* text : { "Make Default ", "Default", "100%" })
            EXPECT_FALSE (MenuBarLookAndFeel::isCheckBoxItem (text)) << text;
    }

    juce::Image paintMenuItem (MenuBarLookAndFeel& look, int width, int height, const juce::String& text, bool ticked)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // Draws a non-separator, active, unhighlighted item without a submenu, shortcut or icon;
        // only the text and the tick change.
        look.drawPopupMenuItem (g, { 0, 0, width, height }, false, true, false, ticked, false, text, {}, nullptr, nullptr);
        return image;
    }

    bool hasInkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        // An alpha above 40 counts as ink, so faint antialiased edges from neighbouring glyphs are
        // not mistaken for text.
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 40)
                    return true;

        return false;
    }

    TEST (MenuLook, TickedMakeDefaultDrawsAFilledBoxAndMovesItsText)
    {
        MenuBarLookAndFeel look;

        // Box side min (0.52 x 28, 18) = 14.56 at x 16, y 7.72; the text moves right by 27.
        const auto on = paintMenuItem (look, 200, 30, "Make Default", true);
        // A ticked box fills at alpha 0x34 and an unticked one at 0x14. With the text moved right
        // by 27, columns 33 to 43 stay empty and ink begins in 43 to 63.
        EXPECT_TRUE (pixelIs (on, 18, 9, juce::Colour (0x34ffffff), 3));
        EXPECT_FALSE (hasInkIn (on, { 33, 0, 10, 30 }));
        EXPECT_TRUE (hasInkIn (on, { 43, 0, 20, 30 }));

        const auto off = paintMenuItem (look, 200, 30, "Make Default", false);
        EXPECT_TRUE (pixelIs (off, 18, 9, juce::Colour (0x14ffffff), 3));

        const auto other = paintMenuItem (look, 200, 30, "x", true);
        // A ticked item other than Make Default draws no box, and its text stays at x 16.
        EXPECT_TRUE (pixelIs (other, 18, 9, juce::Colours::transparentBlack));
        EXPECT_TRUE (hasInkIn (other, { 16, 0, 10, 30 }));
    }

    TEST (MenuLook, NarrowItemsGetNoTextWidth)
    {
        MenuBarLookAndFeel look;
        // At 32 pixels wide the item leaves no room for text and draws no ink at all; at 60 the
        // label appears.
        EXPECT_FALSE (hasInkIn (paintMenuItem (look, 32, 30, "Drums", false), { 0, 0, 32, 30 }));
        EXPECT_TRUE (hasInkIn (paintMenuItem (look, 60, 30, "Drums", false), { 0, 0, 60, 30 }));
    }

    //==============================================================================
    TEST (DialogLook, RegistersItsColours)
    {
        DialogLookAndFeel look;
        EXPECT_EQ (look.findColour (juce::AlertWindow::textColourId).getARGB(), 0xdcd2e1ebu);
        EXPECT_EQ (look.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xff161c22u);
        EXPECT_EQ (look.findColour (juce::TextEditor::textColourId).getARGB(), 0xffeff5ffu);
        EXPECT_EQ (look.findColour (juce::TextEditor::highlightedTextColourId).getARGB(), 0xffffffffu);
        EXPECT_EQ (look.findColour (juce::TextButton::textColourOffId).getARGB(), 0xffeff5ffu);
    }

    TEST (DialogLook, PlacesTwoButtonsOrOne)
    {
        juce::Component dialog;
        dialog.setSize (400, 200);
        juce::TextButton first ("Save"), second ("Cancel");
        juce::Label notAButton;
        dialog.addAndMakeVisible (notAButton);
        dialog.addAndMakeVisible (first);
        dialog.addAndMakeVisible (second);

        // The label is skipped; only the two buttons are placed. Each is 120 wide with a 12-pixel
        // gap, 252 in all, so the left edge is (400 - 252) / 2 = 74. The y of 144 is 200 - 36 -
        // 20.
        DialogLookAndFeel::layOutButtons (dialog);
        EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (74, 144, 120, 36));
        EXPECT_EQ (second.getBounds(), juce::Rectangle<int> (206, 144, 120, 36));

        dialog.removeChildComponent (&second);
        DialogLookAndFeel::layOutButtons (dialog);
        // A single button is 136 wide and centred: (400 - 136) / 2 = 132.
        EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (132, 144, 136, 36));
    }

    TEST (DialogLook, ButtonFontAndColoursIgnoreWhatTheFrameworkPasses)
    {
        DialogLookAndFeel look;
        juce::TextButton button ("OK");
        // The height passed in does not set the font directly: 30 gives 16, and 10 gives 9.
        EXPECT_EQ (look.getTextButtonFont (button, 30).getHeight(), 16.0f);
        EXPECT_EQ (look.getTextButtonFont (button, 10).getHeight(), 9.0f);
        EXPECT_TRUE (look.getTextButtonFont (button, 30).isBold());

        button.setSize (120, 36);
        const struct { bool highlighted, down; juce::uint32 colour; } cases[] {
            { false, false, 0xff181e24 }, { true, false, 0xff30363b }, { true, true, 0xff3b4045 },
        };

        for (const auto& c : cases)
        {
            juce::Image image (juce::Image::ARGB, 120, 36, true);
            juce::Graphics g (image);
            // Red is passed as the background colour, but the panel must still take the look's own
            // colours, the same ones as the text-mode icon button.
            look.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
            EXPECT_TRUE (pixelIs (image, 60, 18, juce::Colour (c.colour)));
            EXPECT_TRUE (pixelIs (image, 60, 0, juce::Colour (0xff384452), 60)); // outline
        }
    }

    TEST (DialogLook, FontsOfTitleAndMessage)
    {
        DialogLookAndFeel look;
        // The title is 20 high and bold; the message is 16 high and not bold.
        EXPECT_EQ (look.getAlertWindowTitleFont().getHeight(), 20.0f);
        EXPECT_TRUE (look.getAlertWindowTitleFont().isBold());
        EXPECT_EQ (look.getAlertWindowMessageFont().getHeight(), 16.0f);
        EXPECT_FALSE (look.getAlertWindowMessageFont().isBold());
    }
}
