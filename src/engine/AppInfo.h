#pragma once

#include <juce_core/juce_core.h>

/** The product record: names, version and the editor's size constants. The names and the version
    come from the build (the project's CMakeLists.txt), as the host sees them. */
struct AppInfo
{
    juce::String productName { JucePlugin_Name };
    juce::String productVersion { JucePlugin_VersionString };
    juce::String companyName { JucePlugin_Manufacturer };
    juce::String companyId { VORNA_COMPANY_ID };
    float defaultHeightFraction = 0.67f; // of the usable screen height
    float aspectRatio = 1.6f;            // width / height
    float menuBarHeightFraction = 0.09f; // of the editor height
    float minWindowWidth = 500.0f;
    float maxWindowWidth = 1840.0f;
};

/** The copy of the product record that each of its users keeps. */
struct AppData
{
    juce::String productName, productVersion, companyName, companyId;
    float defaultHeightFraction = 0.0f;
    float aspectRatio = 0.0f;
    float menuBarHeightFraction = 0.0f;
    float minWindowWidth = 0.0f;
    float maxWindowWidth = 0.0f;

    AppData& operator= (const AppInfo& info)
    {
        productName = info.productName;
        productVersion = info.productVersion;
        companyName = info.companyName;
        companyId = info.companyId;
        defaultHeightFraction = info.defaultHeightFraction;
        aspectRatio = info.aspectRatio;
        menuBarHeightFraction = info.menuBarHeightFraction;
        minWindowWidth = info.minWindowWidth;
        maxWindowWidth = info.maxWindowWidth;
        return *this;
    }
};
