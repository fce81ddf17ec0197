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

    /** The name drawn over the mark. */
    static constexpr const char* makerName = JucePlugin_Manufacturer;

    /** The name's font: the default sans face at 0.18 of the component's height, narrowed
        where that face is too wide for the name to read in full across the component. */
    juce::Font getNameFont() const;

    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::Drawable> logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrandLogoNameOver)
};
