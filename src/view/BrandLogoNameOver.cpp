#include "view/BrandLogoNameOver.h"

void BrandLogoNameOver::setLogoFromSvg (const juce::String& svgText)
{
    logo.reset();

    if (auto svg = juce::XmlDocument::parse (svgText))
        logo = juce::Drawable::createFromSVG (*svg);
}

void BrandLogoNameOver::paint (juce::Graphics& g)
{
    juce::ignoreUnused (g);
}
