// Renders the editor in several states and sizes into PNG files, for looking at what we build.
//
// Usage: VornaScreenshot OUTPUT_FOLDER [NAME_FILTER]
//   Writes OUTPUT_FOLDER/<scene>.png for every scene whose name contains NAME_FILTER (all without).
//   Scenes that open real menus or dialogs need a display (DISPLAY, e.g. Xvfb); the others do not.
//   For repeatable text set JUCE_FONT_PATH=/usr/share/fonts/truetype/dejavu.

#include <cstdlib>
#include <random>

#include "Screenshot.h"
#include "XErrorHandler.h"

namespace screenshot
{
    juce::Image paint (juce::Component& component)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    }

    void playNoise (VornaEqualizerAudioProcessor& processor, double seconds, float level)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;

        VornaEqualizerAudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        std::mt19937 random (7);
        std::uniform_real_distribution<float> noise (-level, level);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < (int) (seconds * sampleRate); done += blockSize)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, noise (random));

            processor.processBlock (block, midi);
        }
    }
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s OUTPUT_FOLDER [NAME_FILTER]\n", argv[0]);
        return 2;
    }

    installQuietXErrorHandler();
    const juce::ScopedJuceInitialiser_GUI juce;

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::String filter (argc > 2 ? argv[2] : "");
    folder.createDirectory();

    // The scenes keep their presets and preferences in a home folder of their own: the pictures
    // never show, nor touch, the user's.
    const auto home = juce::File::createTempFile ("vorna-screenshot-home");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    ScreenshotScenes scenes;
    screenshot::addViewScenes (scenes);
    screenshot::addGraphScenes (scenes);
    screenshot::addFrameScenes (scenes);

    int failures = 0;

    for (const auto& scene : scenes)
    {
        if (filter.isNotEmpty() && ! scene.name.contains (filter))
            continue;

        const auto image = scene.render();
        const auto file = folder.getChildFile (scene.name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;

        if (image.isValid() && out.openedOk() && png.writeImageToStream (image, out))
        {
            std::printf ("%s (%d x %d)\n", file.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
        }
        else
        {
            std::fprintf (stderr, "could not write %s\n", file.getFullPathName().toRawUTF8());
            ++failures;
        }
    }

    home.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
