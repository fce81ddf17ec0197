// The editor as the host shows it: the menu bar above the main view, at the display's default
// size, with the preset menu, the settings menu or the save dialog open. Menus and dialogs are
// real windows, so these scenes need a display; the tool draws them over the editor where they
// stand on screen.

#include "Screenshot.h"

#include <cstdlib>

#include "PluginEditor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    /** Points HOME at a temporary folder with a few user presets of its own while a scene renders,
        so the pictures never show (or touch) the real user's presets and preferences. */
    class SceneHome
    {
    public:
        SceneHome()
        {
            if (const auto* home = std::getenv ("HOME"))
                previousHome = home;

            if (const auto* config = std::getenv ("XDG_CONFIG_HOME"))
                previousConfig = config;

            folder.createDirectory();
            setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
            unsetenv ("XDG_CONFIG_HOME");
        }

        ~SceneHome()
        {
            setenv ("HOME", previousHome.c_str(), 1);

            if (! previousConfig.empty())
                setenv ("XDG_CONFIG_HOME", previousConfig.c_str(), 1);

            folder.deleteRecursively();
        }

    private:
        const juce::File folder = juce::File::createTempFile ("vorna-screenshot-home");
        std::string previousHome, previousConfig;
    };

    Processor::BandParameters band (Processor::BandType type, float frequency, float gain, float q,
                                    Processor::BandMode mode = Processor::BandMode::Static)
    {
        Processor::BandParameters parameters;
        parameters.active = true;
        parameters.type = type;
        parameters.frequency = frequency;
        parameters.gain = gain;
        parameters.q = q;
        parameters.mode = mode;
        return parameters;
    }

    /** A factory preset, two user presets, one band edited (the name gets its " *") and noise
        played through it all for a live spectrum. */
    void setUpSession (Processor& processor)
    {
        for (const auto* name : { "Drum Bus", "Warm Vocal" })
            processor.saveUserPreset (name);

        processor.applyFactoryPreset ("Vocal Tuck");
        processor.setBandParameters (2, band (Processor::BandType::Bell, 2600.0f, -4.5f, 2.0f, Processor::BandMode::Dynamic));
        screenshot::playNoise (processor, 2.0);
    }

    MenuBar* findMenuBar (juce::Component& editor)
    {
        for (auto* child : editor.getChildren())
            if (auto* bar = dynamic_cast<MenuBar*> (child))
                return bar;

        return nullptr;
    }

    void pump (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The editor and every other visible desktop window in front of it (menus, dialogs), drawn
        where they stand on screen. */
    juce::Image paintScreen (juce::Component& editor)
    {
        auto& desktop = juce::Desktop::getInstance();
        auto area = editor.getScreenBounds();

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != &editor && window->isVisible())
                area = area.getUnion (window->getScreenBounds());

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff202226));

        const auto drawWindow = [&g, area] (juce::Component& window)
        {
            g.drawImageAt (screenshot::paint (window), window.getScreenX() - area.getX(), window.getScreenY() - area.getY());
        };

        drawWindow (editor);

        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* window = desktop.getComponent (i); window != &editor && window->isVisible())
                drawWindow (*window);

        return image;
    }

    /** Opens the editor on screen, lets `open` show something from its menu bar, and paints the
        lot. A display size other than 100 % is chosen through the settings menu's answer. */
    juce::Image renderOpenEditor (int guiScaleItemId, const std::function<void (MenuBar&)>& open)
    {
        const SceneHome home;
        Processor processor;
        setUpSession (processor);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        auto* bar = findMenuBar (*editor);

        if (bar == nullptr)
            return {};

        if (guiScaleItemId != 0)
            bar->onSettingsMenuResult (guiScaleItemId);

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true); // a menu closes itself when no window of ours has the focus
        bar->timerCallback();
        pump (100);

        if (open != nullptr)
        {
            open (*bar);
            pump (300);
        }

        auto image = paintScreen (*editor);
        editor.reset(); // closes what it opened
        pump (100);
        return image;
    }
}

namespace screenshot
{
    void addFrameScenes (ScreenshotScenes& scenes)
    {
        scenes.push_back ({ "frame-editor-100", [] { return renderOpenEditor (0, nullptr); } });
        scenes.push_back ({ "frame-editor-50", [] { return renderOpenEditor (MenuBar::firstGuiScaleItemId + MenuBar::Scale50, nullptr); } });
        scenes.push_back ({ "frame-preset-menu", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showPresetMenu(); }); } });
        scenes.push_back ({ "frame-settings-menu", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showSettingsMenu(); }); } });
        scenes.push_back ({ "frame-save-dialog", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showSavePresetDialog(); }); } });
    }
}
