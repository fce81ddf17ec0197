#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/AppInfo.h"
#include "engine/PresettableProcessor.h"
#include "frame/DisplaySizes.h"
#include "frame/FrameLooks.h"
#include "frame/IconButton.h"
#include "frame/UserPreferences.h"

/** The strip across the top of the editor: undo, redo, the preset button with the preset menu, the
    save button and the settings (display size) button. It reaches the processor only through
    `PresettableProcessor` and polls it every 125 ms for the preset name and the undo state.

    Its menus and dialogs never outlive it: they are dismissed and closed when it is destroyed, and
    every asynchronous answer checks that it still exists. Its code: MenuBar.cpp (layout, poll,
    preset menu), MenuBarPresetDialogs.cpp and MenuBarSettingsMenu.cpp. */
class MenuBar : public juce::Component,
                public juce::Timer
{
public:
    /** The five display sizes of the settings menu, by their index in DisplaySizes. */
    enum GuiScalePreset : int
    {
        Scale50 = 0,
        Scale75 = 1,
        Scale100 = 2,
        Scale125 = 3,
        Scale150 = 4
    };

    static constexpr int numGuiScalePresets = DisplaySizes::numSizes;
    static_assert (Scale100 == DisplaySizes::defaultIndex && Scale150 == numGuiScalePresets - 1);

    /** The settings menu's item ids: the sizes in order, then one left free before "Make Default". */
    static constexpr int firstGuiScaleItemId = 920001;
    static constexpr int makeDefaultItemId = firstGuiScaleItemId + numGuiScalePresets + 1;

    /** The window size factor of a display size (1 for a value outside the five). */
    static double getScaleFactor (int preset) noexcept;

    /** The preference key ("50" ... "150") of a display size ("100" outside the five). */
    static juce::String getGuiScalePresetKey (int preset);

    /** The display size of a preference key, trimmed and lower-cased; 100 % for anything else. */
    static GuiScalePreset guiScalePresetFromKey (const juce::String& key);

    //==============================================================================
    /** What an item of the preset menu does. */
    enum class PresetAction
    {
        none,
        applyFactory,
        load,
        rename,
        remove
    };

    struct PresetMenuChoice
    {
        PresetAction action = PresetAction::none;
        int index = -1;
    };

    /** The names the preset menu showed, in its order, so that its answer acts on what the user
        saw even when the preset folder changed while the menu was open. */
    struct PresetMenuNames
    {
        juce::StringArray factory, user;
    };

    /** Item ids: factory presets 1000 + i; the first 3000 user presets "Load" 2000 + i, "Rename"
        5000 + i, "Delete" 8000 + i; any further user preset three consecutive ids from 1000000 on,
        so that no two items ever share an id. */
    static int presetMenuItemId (PresetAction action, int index) noexcept;
    static PresetMenuChoice decodePresetMenuItemId (int itemId) noexcept;

    /** The most user presets the menu can give ids to. */
    static int maxListedUserPresets() noexcept;

    //==============================================================================
    MenuBar();
    ~MenuBar() override;

    void setPresettableProcessor (PresettableProcessor*);
    void setAppData (const AppData&);
    void setShowSettingsButton (bool);
    void setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback);

    /** Shows the current preset's name (with its modified mark) on the preset button. */
    void refreshPresetButtonText();

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    //==============================================================================
    // The preset menu.
    juce::PopupMenu buildPresetMenu (PresetMenuNames& shownNames);
    void showPresetMenu();
    int getPresetMenuMinimumWidth() const noexcept;
    void onPresetMenuResult (int itemId, const PresetMenuNames& shownNames);

    //==============================================================================
    // The settings menu.
    GuiScalePreset getSavedDefaultGuiScalePreset() const;
    juce::PopupMenu buildSettingsMenu();
    void showSettingsMenu();
    int getSettingsMenuMinimumWidth() const noexcept;
    void onSettingsMenuResult (int itemId);

    //==============================================================================
    // The preset dialogs.
    void showSavePresetDialog();
    void saveUserPresetWithOverwritePrompt (const juce::String& name);
    void showRenamePresetDialog (const juce::String& oldName);
    void renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName);
    void confirmDeletePreset (const juce::String& name);
    void showSuccessMessage (const juce::String& title, const juce::String& message);
    bool userPresetExists (const juce::String& name) const;
    void centerDialogInWindow (juce::AlertWindow& dialog);

    /** The name the save dialog offers: the current user preset's, else the first free
        "MyPreset", "MyPreset1", "MyPreset2", ... */
    juce::String suggestedPresetName() const;

    /** The listed preset that saving under this name would replace: the one whose file the name
        is written to, else one whose name equals it ignoring letter case; empty when none. */
    juce::String findPresetReplacedBy (const juce::String& name) const;

    /** The display size ticked in the settings menu; the editor also writes it. */
    GuiScalePreset currentGuiScalePreset = Scale100;

private:
    friend struct MenuBarTestAccess;

    using DialogCallback = std::function<void (MenuBar&)>;
    using NameCallback = std::function<void (MenuBar&, const juce::String&)>;

    std::unique_ptr<juce::AlertWindow> createDialog (const juce::String& title, const juce::String& message,
                                                     juce::MessageBoxIconType icon);
    void openNameDialog (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                         const juce::String& initialName, NameCallback onAccept);
    void openQuestion (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                       DialogCallback onConfirm);
    void closeDialogs();

    void saveReplacing (const juce::String& name, const juce::String& replacedName);
    void renameReplacing (const juce::String& oldName, const juce::String& newName, const juce::String& replacedName);
    void announceRename (const juce::String& oldName, const juce::String& newName);

    void applyPresetChoice (const PresetMenuChoice&, const PresetMenuNames&);
    void updateUndoRedoButtons();
    void updateSettingsButtonVisibility();
    void applyMenuSizes();

    PresettableProcessor* presettableProcessor = nullptr;
    UserPreferences userPreferences;
    AppData appData;

    IconButton undoButton { "Undo" };
    IconButton redoButton { "Redo" };
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };

    bool showSettingsButton = false;
    bool showUndoRedoButtons = true;
    std::function<void (GuiScalePreset)> onGuiScalePresetChanged;

    // Shared with the callbacks of the menus and dialogs they draw: a menu or dialog that is
    // still being torn down after the bar has gone keeps its look until it is deleted.
    std::shared_ptr<MenuBarLookAndFeel> menuBarLookAndFeel = std::make_shared<MenuBarLookAndFeel>();
    std::shared_ptr<DialogLookAndFeel> dialogLookAndFeel = std::make_shared<DialogLookAndFeel>();

    juce::Colour backgroundColour { 0xff0a0b0c };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
