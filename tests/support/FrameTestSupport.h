/*
 * Gives tests reach into the editor's and menu bar's private members through two access structs.
 * In namespace test it also adds helpers that run the message loop, find an alert window among the
 * modal components and read its text buttons, and pass a key press up a component's parent chain.
 * The pump helpers call the message manager's dispatch loop, so they need the JUCE message manager
 * set up. The dialog helpers look only at components that the modal component manager lists.
 */
#pragma once

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "PluginEditor.h"

/** Reaches the editor's and the menu bar's private parts for the tests. */
struct EditorTestAccess
{
    using Editor = VornaEqualizerAudioProcessorEditor;

    /* These return references into the editor, so they stay valid only as long as that editor
       lives. */
    static MenuBar& menuBar (Editor& editor) { return editor.menuBar; }
    static VornaEqualizerGUI& mainView (Editor& editor) { return editor.mainView; }
    /* Calls the editor's handler directly, as if the menu bar had reported the preset choice,
       without opening any menu. */
    static void chooseGuiScalePreset (Editor& editor, MenuBar::GuiScalePreset preset) { editor.guiScalePresetChanged (preset); }
};

/* Hands out the menu bar's buttons, look-and-feels and preferences. The two look-and-feel members
   are held by pointer and dereferenced here, so a test calling those two needs them set. */
struct MenuBarTestAccess
{
    static IconButton& undoButton (MenuBar& bar) { return bar.undoButton; }
    static IconButton& redoButton (MenuBar& bar) { return bar.redoButton; }
    static IconButton& presetButton (MenuBar& bar) { return bar.presetButton; }
    static IconButton& saveButton (MenuBar& bar) { return bar.saveButton; }
    static IconButton& settingsButton (MenuBar& bar) { return bar.settingsButton; }
    static MenuBarLookAndFeel& menuLook (MenuBar& bar) { return *bar.menuBarLookAndFeel; }
    static DialogLookAndFeel& dialogLook (MenuBar& bar) { return *bar.dialogLookAndFeel; }
    static UserPreferences& preferences (MenuBar& bar) { return bar.userPreferences; }
};

namespace test
{
    /** Runs the message loop until the condition holds or the time is up; the condition's last value. */
    inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 2000)
    {
        /* The deadline is counted on the millisecond counter. The condition is checked before any
           waiting, so one that already holds returns true without pumping. */
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            /* Checked only after the condition has failed, so the call can run past timeoutMs by
               one dispatch slice plus the time the handlers take. */
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            /* Dispatches for at most 5 ms between checks, so timers and async messages posted by
               the code under test get to run. */
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    /* Runs pending messages for a fixed span, for waits that have no condition to test. */
    inline void pumpFor (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** The foremost modal window, when it is an alert window. */
    inline juce::AlertWindow* currentDialog()
    {
        auto& manager = *juce::ModalComponentManager::getInstance();

        /* Walks the modal list from its last index down to 0 and returns the first alert window it
           meets, skipping other modal components. Returns nullptr when none is an alert window. */
        for (int i = manager.getNumModalComponents(); --i >= 0;)
            if (auto* dialog = dynamic_cast<juce::AlertWindow*> (manager.getModalComponent (i)))
                return dialog;

        return nullptr;
    }

    inline bool noModalWindows()
    {
        /* True once every modal component has been dismissed, for example after a dialog button
           was clicked and the loop was pumped. */
        return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0;
    }

    /** A key press as a window hands it on: to the component, then up through its parents until
        one uses it. */
    inline void sendKey (juce::Component& target, const juce::KeyPress& key)
    {
        /* Stops at the first component whose keyPressed returns true. If none does, the key is
           dropped silently once the walk reaches a component with no parent. */
        for (auto* component = &target; component != nullptr; component = component->getParentComponent())
            if (component->keyPressed (key))
                return;
    }

    inline juce::Array<juce::TextButton*> dialogButtons (juce::Component& dialog)
    {
        juce::Array<juce::TextButton*> buttons;

        /* Only direct children that are TextButtons are collected, in child order; labels, text
           editors and other children are passed over. */
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                buttons.add (button);

        return buttons;
    }

    inline juce::StringArray dialogButtonTexts (juce::Component& dialog)
    {
        juce::StringArray texts;

        /* The texts keep the order in which dialogButtons returns the buttons, so a test can
           compare them with an expected list. */
        for (auto* button : dialogButtons (dialog))
            texts.add (button->getButtonText());

        return texts;
    }
}
