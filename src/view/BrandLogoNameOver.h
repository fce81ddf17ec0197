#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

/** The brand mark with the maker's name drawn over it. */
class BrandLogoNameOver : public juce::Component
{
public:
    BrandLogoNameOver() = default;

    /** Parses SVG text into the mark; text that does not parse leaves no mark. */
    void setLogoFromSvg (const juce::String& svgText);

    bool hasLogo() const noexcept { return logo != nullptr; }

    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandLogoNameOver)
};
