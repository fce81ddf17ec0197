/*
 * Paints the brand mark, fitted into the component's middle, and the maker's name centred over it.
 * The name's font is scaled to the component's height and narrowed horizontally when the name
 * would not fit across its width.
 */
#include "view/BrandLogoNameOver.h"

void BrandLogoNameOver::setLogoFromSvg (const juce::String& svgText)
{
    // Cleared first, so text that fails to parse leaves no mark instead of the previous one.
    logo.reset();

    if (auto svg = juce::XmlDocument::parse (svgText))
        logo = juce::Drawable::createFromSVG (*svg);
}

void BrandLogoNameOver::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (logo != nullptr)
    {
        const auto bounds = logo->getDrawableBounds();

        // A mark with empty bounds cannot be fitted to a box, so it is drawn untransformed.
        if (bounds.getWidth() > 0.0f && bounds.getHeight() > 0.0f)
        {
            // The mark fits the middle 80% of the component and is never enlarged.
            constexpr float margin = 1.0f - 0.8f;
            // The box is truncated to whole pixels: a width of 101 gives x 10 and a width of 80.
            const juce::Rectangle<float> fit { (float) (int) (0.5f * margin * (float) width),
                                               (float) (int) (0.5f * margin * (float) height),
                                               (float) (int) (0.8f * (float) width),
                                               (float) (int) (0.8f * (float) height) };
            const juce::RectanglePlacement placement (juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
            logo->draw (g, 1.0f, placement.getTransformToFit (bounds, fit));
        }
        else
        {
            logo->draw (g, 1.0f);
        }
    }

    g.setFont (getNameFont());
    g.setColour (juce::Colour (0xFFDCDCDC));
    // With ellipses allowed, drawText shortens a name that still does not fit.
    g.drawText (makerName, 0, 0, width, height, juce::Justification::centred, true);
}

juce::Font BrandLogoNameOver::getNameFont() const
{
    // A component 100 high gets a font 18 high; a 120-pixel name in 96 pixels is then scaled to
    // 0.8.
    juce::Font font ((float) (0.18 * (double) getHeight()));

    // Common sans faces (DejaVu Sans, Debian's default) are too wide for the name at this height.
    if (const auto nameWidth = font.getStringWidthFloat (makerName); nameWidth > (float) getWidth() && nameWidth > 0.0f)
        font.setHorizontalScale ((float) getWidth() / nameWidth);

    return font;
}
