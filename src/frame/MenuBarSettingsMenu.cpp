// The menu bar (MenuBar): the settings menu of display sizes and "Make Default".

#include "frame/MenuBar.h"

#include "ui/MenuKeyboardGrab.h"
#include "ui/PixelRounding.h"

MenuBar::GuiScalePreset MenuBar::getSavedDefaultGuiScalePreset() const
{
    // The stored key has already been sanitized, so an unknown or missing key arrives here as the
    // default size's key.
    return guiScalePresetFromKey (userPreferences.loadDefaultGuiScalePreset());
}

juce::PopupMenu MenuBar::buildSettingsMenu()
{
    applyMenuSizes();
    // The "Make Default" tick shows the stored flag, which is read again each time the menu is
    // built.
    const auto autoSave = userPreferences.loadGuiScaleAutoSaveEnabled();

    juce::PopupMenu menu;
    menu.setLookAndFeel (menuBarLookAndFeel.get());
    menu.addSectionHeader ("Display Size");

    for (int preset = 0; preset < numGuiScalePresets; ++preset)
        menu.addItem (firstGuiScaleItemId + preset, DisplaySizes::menuTextOf (preset), true, currentGuiScalePreset == preset);

    menu.addSeparator();
    menu.addItem (makeDefaultItemId, "Make Default", true, autoSave);
    return menu;
}

int MenuBar::getSettingsMenuMinimumWidth() const noexcept
{
    // A 30-pixel bar gives 2.8 × 30 = 84, raised to 130; a 60-pixel bar gives 168.
    return roundHalfAway (juce::jmax (2.8f * (float) getHeight(), 130.0f));
}

void MenuBar::showSettingsMenu()
{
    // Without a listener for size changes the menu is not shown.
    if (onGuiScalePresetChanged == nullptr)
        return;

    auto menu = buildSettingsMenu();

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&settingsButton)
                             .withMinimumWidth (getSettingsMenuMinimumWidth())
                             .withStandardItemHeight (menuBarLookAndFeel->itemHeight);

    showMenuWithKeyboard (menu, options, *this, [safeThis = juce::Component::SafePointer<MenuBar> (this),
                                                 look = menuBarLookAndFeel] (int itemId)
    {
        // The bar may be deleted while its menu is open, so the result is handled only if the bar
        // still exists.
        if (safeThis != nullptr)
            safeThis->onSettingsMenuResult (itemId);
    });
}

void MenuBar::onSettingsMenuResult (int itemId)
{
    // Only ids in the size range pick a size; the index is the id's offset from the first size id.
    if (itemId >= firstGuiScaleItemId && itemId < firstGuiScaleItemId + numGuiScalePresets)
    {
        const auto preset = (GuiScalePreset) (itemId - firstGuiScaleItemId);
        currentGuiScalePreset = preset;

        // The default is stored before the window changes.
        if (userPreferences.loadGuiScaleAutoSaveEnabled())
            userPreferences.saveDefaultGuiScalePreset (getGuiScalePresetKey (preset));

        if (onGuiScalePresetChanged != nullptr)
            onGuiScalePresetChanged (preset);

        return;
    }

    // Any other id does nothing, including 0 for a dismissed menu.
    if (itemId != makeDefaultItemId)
        return;

    const auto wasOn = userPreferences.loadGuiScaleAutoSaveEnabled();
    // Each pick of the item flips the stored flag.
    userPreferences.saveGuiScaleAutoSaveEnabled (! wasOn);

    // Turning the option on also makes the current size the default; turning it off keeps it.
    if (! wasOn)
        userPreferences.saveDefaultGuiScalePreset (getGuiScalePresetKey (currentGuiScalePreset));

    // The menu opens again after this callback returns, so it shows the new tick.
    juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<MenuBar> (this)]
    {
        if (safeThis != nullptr)
            safeThis->showSettingsMenu();
    });
}
