// The editor as the host shows it: the menu bar above the main view, at the display's default
// size, with the preset menu, the settings menu or the save dialog open. Menus and dialogs are
// real windows, so these scenes need a display; the tool draws them over the editor where they
// stand on screen.

#include "Screenshot.h"

#include "PluginEditor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    /** Two user presets, then a factory preset with one band edited (its name gets the " *"), and
        noise played through it all for a live spectrum. */
    void setUpSession (Processor& processor)
    {
        for (const auto* name : { "Drum Bus", "Warm Vocal" })
            processor.saveUserPreset (name);

        processor.applyFactoryPreset ("Vocal Tuck");
        auto presence = processor.getBandSnapshot (2).parameters;
        presence.frequency = 2600.0f;
        presence.gain = -4.5f;
        processor.setBandParameters (2, presence);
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

    /** Opens the save dialog and types a name over the suggested one, as into the focused field. */
    void typeIntoSaveDialog (MenuBar& bar)
    {
        bar.showSavePresetDialog();
        pump (100);

        if (auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()))
            field->insertTextAtCaret ("Bright Vox");
    }

    /** Opens the editor on screen, lets `open` show something from its menu bar, and paints the
        lot. A display size other than 100 % is chosen through the settings menu's answer. */
    juce::Image renderOpenEditor (int guiScaleItemId, const std::function<void (MenuBar&)>& open)
    {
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
        scenes.push_back ({ "frame-editor-150", [] { return renderOpenEditor (MenuBar::firstGuiScaleItemId + MenuBar::Scale150, nullptr); } });
        scenes.push_back ({ "frame-preset-menu", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showPresetMenu(); }); } });
        scenes.push_back ({ "frame-settings-menu", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showSettingsMenu(); }); } });
        scenes.push_back ({ "frame-save-dialog", [] { return renderOpenEditor (0, [] (MenuBar& bar) { bar.showSavePresetDialog(); }); } });
        scenes.push_back ({ "frame-save-dialog-typed-name", [] { return renderOpenEditor (0, typeIntoSaveDialog); } });
    }
}
