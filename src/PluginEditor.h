#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/AppInfo.h"
#include "frame/MenuBar.h"
#include "frame/WindowSizing.h"
#include "view/VornaEqualizerGUI.h"

class VornaEqualizerAudioProcessor;

/** The editor window: the menu bar above the main view. Its size comes from the display it is on,
    a fixed aspect ratio, a width range and the chosen display size, or from the size saved in the
    processor's state; every size the user or the host gives it (within the limits) is saved back
    into that state. */
class VornaEqualizerAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor&);
    ~VornaEqualizerAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The default window size for the current display and display size. */
    WindowSizing::Size getAppWindowBounds() const;

    /** Sets the resize limits and aspect ratio, then restores the saved size, or applies and saves
        the default one when none is saved. */
    void applyWindowSizing();

    MenuBar::GuiScalePreset getCurrentGuiScalePreset() const noexcept { return currentGuiScalePreset; }

private:
    friend struct EditorTestAccess;

    /** Hands the main view every key of the editor's window that nothing else uses. A key goes from
        the component that has the keyboard focus up through its parents, and hosts leave that
        focus anywhere: when the window gets the input focus back after a dialog or a menu, the
        framework gives the keyboard to the component that had it when the window lost it (a menu
        bar button, which took it when clicked), even after a click in the graph has given it to
        the main view; and with no component focused, a key goes to the component the host's
        window holds, around the editor. Every one of those paths ends at the window's top-level
        component, so the keys are taken there. */
    class WindowKeys : private juce::KeyListener
    {
    public:
        explicit WindowKeys (juce::Component& keyHandler) : handler (keyHandler) {}
        ~WindowKeys() override { listenTo (nullptr); }

        /** Listens to the keys that reach a top-level component (none for nullptr). */
        void listenTo (juce::Component* topLevel);

    private:
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;

        juce::Component& handler;
        juce::Component::SafePointer<juce::Component> window;
    };

    void parentHierarchyChanged() override;

    /** The window's limits and aspect ratio. A size the host gives the editor (its own window's) is
        fitted inside that size: the framework's rule would make the editor larger than the window
        on one side wherever the window has another shape, and the host would cut it off. A drag of
        the editor's own corner follows the pointer by the framework's rule. */
    class SizeConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit SizeConstrainer (const juce::Component& editorToSize) : editor (editorToSize) {}

        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                          const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                          bool isStretchingBottom, bool isStretchingRight) override;

    private:
        bool isCornerHeld() const;

        const juce::Component& editor;
    };

    /** The usable area of the display the window is on. */
    juce::Rectangle<int> getUserArea() const;

    void guiScalePresetChanged (MenuBar::GuiScalePreset);

    /** When the window has the default size of a display size other than the current one (a host
        kept or restored it, or the user dragged to it), that display size becomes the current one,
        so that the settings menu ticks the size the window has. */
    void followDisplaySizeOfWindow();

    VornaEqualizerAudioProcessor& audioProcessor;
    AppInfo appInfo;
    AppData appData;
    VornaEqualizerGUI mainView;
    MenuBar menuBar;
    WindowKeys windowKeys { mainView };
    SizeConstrainer sizeConstrainer { *this };
    bool isApplyingWindowSizing = false;
    MenuBar::GuiScalePreset currentGuiScalePreset = MenuBar::Scale100;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VornaEqualizerAudioProcessorEditor)
};
