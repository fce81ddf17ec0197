#pragma once

#include <cstdlib>
#include <string>

#include <juce_core/juce_core.h>

/** Points HOME at a new, empty folder of its own while it lives, and removes that folder again.
    What the plug-in and the hosting read from the user's home (LV2 bundles and presets in ~/.lv2,
    the plug-in's preferences) then cannot change what is checked, and nothing is written there. */
class TemporaryHome
{
public:
    TemporaryHome()
    {
        if (const auto* home = std::getenv ("HOME"))
            previous = home;

        folder.createDirectory();
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryHome()
    {
        setenv ("HOME", previous.c_str(), 1);
        folder.deleteRecursively();
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    const juce::File folder = juce::File::createTempFile ("vorna-host-check-home");
    std::string previous;
};
