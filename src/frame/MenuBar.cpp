// The menu bar (MenuBar): its buttons and layout, its poll of the processor and the preset menu.

#include "frame/MenuBar.h"

#include <limits>

#include "assets/SettingsIcon.h"
#include "ui/MenuKeyboardGrab.h"
#include "ui/ModalWindowDismissal.h"
#include "ui/PixelRounding.h"

namespace
{
    const juce::String presetMenuMark = juce::String::fromUTF8 ("  \xe2\x96\xbe"); // two spaces and U+25BE

    // Each action gets its own base; the 3000-wide ranges for load, rename and delete do not
    // overlap and stay below extraUserIdBase.
    constexpr int factoryIdBase = 1000;
    constexpr int loadIdBase = 2000;
    constexpr int renameIdBase = 5000;
    constexpr int deleteIdBase = 8000;
    constexpr int userPresetsInFixedRanges = 3000;
    constexpr int extraUserIdBase = 1000000;

    // An SVG that fails to parse gives an empty pointer, and the constructor then falls back to
    // the gear drawn in code.
    std::unique_ptr<juce::Drawable> createSettingsIcon()
    {
        if (const auto svg = juce::XmlDocument::parse (SettingsIcon::svgText))
            return juce::Drawable::createFromSVG (*svg);

        return {};
    }
}

//==============================================================================
double MenuBar::getScaleFactor (int preset) noexcept
{
    return DisplaySizes::factorOf (preset);
}

juce::String MenuBar::getGuiScalePresetKey (int preset)
{
    return DisplaySizes::keyOf (preset);
}

MenuBar::GuiScalePreset MenuBar::guiScalePresetFromKey (const juce::String& key)
{
    return (GuiScalePreset) DisplaySizes::indexOfKey (key);
}

//==============================================================================
int MenuBar::maxListedUserPresets() noexcept
{
    // 3000 + (2147483647 - 1000000) / 3 = 715497549; the last listed preset's delete id is then
    // 2147483646, so no id overflows int.
    return userPresetsInFixedRanges + (std::numeric_limits<int>::max() - extraUserIdBase) / 3;
}

// An id of 0 means no item: it is returned for a negative index, the none action, a factory index
// of 1000 or more, or too many user presets.
int MenuBar::presetMenuItemId (PresetAction action, int index) noexcept
{
    if (index < 0)
        return 0;

    if (action == PresetAction::applyFactory)
        return index < loadIdBase - factoryIdBase ? factoryIdBase + index : 0;

    if (action == PresetAction::none || index >= maxListedUserPresets())
        return 0;

    const auto offset = action == PresetAction::load ? 0 : (action == PresetAction::rename ? 1 : 2);

    if (index < userPresetsInFixedRanges)
        return (offset == 0 ? loadIdBase : (offset == 1 ? renameIdBase : deleteIdBase)) + index;

    // Beyond the fixed ranges each preset takes three adjacent ids: index 3000 gives load 1000000
    // and rename 1000001, index 3001 gives delete 1000005.
    return extraUserIdBase + 3 * (index - userPresetsInFixedRanges) + offset;
}

MenuBar::PresetMenuChoice MenuBar::decodePresetMenuItemId (int itemId) noexcept
{
    // The inverse of presetMenuItemId: 1000005 gives offset 5, so action 5 % 3 = remove and index
    // 3000 + 5 / 3 = 3001.
    if (itemId >= extraUserIdBase)
    {
        const auto offset = itemId - extraUserIdBase;
        const PresetAction actions[] { PresetAction::load, PresetAction::rename, PresetAction::remove };
        return { actions[offset % 3], userPresetsInFixedRanges + offset / 3 };
    }

    const auto inRange = [itemId] (int base) { return itemId >= base && itemId < base + userPresetsInFixedRanges; };

    if (itemId >= factoryIdBase && itemId < loadIdBase)
        return { PresetAction::applyFactory, itemId - factoryIdBase };

    if (inRange (loadIdBase))
        return { PresetAction::load, itemId - loadIdBase };

    if (inRange (renameIdBase))
        return { PresetAction::rename, itemId - renameIdBase };

    if (inRange (deleteIdBase))
        return { PresetAction::remove, itemId - deleteIdBase };

    // Ids in no range, such as 0, 11000 to 999999 or the settings menu's ids from 920001, decode
    // to action none with index -1.
    return {};
}

//==============================================================================
MenuBar::MenuBar()
{
    // Empty labels put undo, redo and settings in icon mode; the preset and save buttons get
    // labels and draw in text mode.
    undoButton.setLabelText ({});
    redoButton.setLabelText ({});
    // The arrow tile draws its own hover fill, so the circle is turned off for these two.
    undoButton.drawHighlight = false;
    redoButton.drawHighlight = false;
    undoButton.setIconKind (IconButton::Undo);
    redoButton.setIconKind (IconButton::Redo);

    presetButton.setLabelText (PresettableProcessor::noPresetName + presetMenuMark);
    saveButton.setLabelText ("Save");
    settingsButton.setLabelText ({});

    if (auto icon = createSettingsIcon())
        settingsButton.setIconDrawable (std::move (icon));
    else
        settingsButton.setIconKind (IconButton::Gear);

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
        addAndMakeVisible (button);

    // Hidden until setShowSettingsButton or a scale callback makes it visible.
    settingsButton.setVisible (false);

    // The processor may be attached later or not at all, so each click checks it first.
    undoButton.onClick = [this] { if (presettableProcessor != nullptr) presettableProcessor->performUndo(); };
    redoButton.onClick = [this] { if (presettableProcessor != nullptr) presettableProcessor->performRedo(); };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // With no processor yet both buttons start disabled.
    updateUndoRedoButtons();
    startTimer (125);
}

MenuBar::~MenuBar()
{
    // The timer stops first so no poll runs while the menus and dialogs are torn down.
    stopTimer();
    dismissPopupMenusDrawnWith (*menuBarLookAndFeel);
    closeDialogs();
}

//==============================================================================
void MenuBar::setPresettableProcessor (PresettableProcessor* processor)
{
    presettableProcessor = processor;
    refreshPresetButtonText();
    updateUndoRedoButtons();
}

void MenuBar::setAppData (const AppData& data)
{
    appData = data;
    userPreferences.initialise (appData);
    // The preferences are set up from the new data before the saved default size is read.
    currentGuiScalePreset = getSavedDefaultGuiScalePreset();
    updateSettingsButtonVisibility();
}

void MenuBar::setShowSettingsButton (bool shouldShow)
{
    showSettingsButton = shouldShow;
    settingsButton.setVisible (shouldShow);
    resized();
    repaint();
}

void MenuBar::setOnGuiScalePresetChanged (std::function<void (GuiScalePreset)> callback)
{
    onGuiScalePresetChanged = std::move (callback);
    updateSettingsButtonVisibility();
}

void MenuBar::updateSettingsButtonVisibility()
{
    // This only ever shows the button; only setShowSettingsButton (false) hides it.
    if (showSettingsButton || onGuiScalePresetChanged != nullptr)
        settingsButton.setVisible (true);
}

//==============================================================================
void MenuBar::refreshPresetButtonText()
{
    // The no-preset name is used when there is no processor, when its display name trims to empty,
    // or when that name is exactly "Preset".
    juce::String text (PresettableProcessor::noPresetName);

    if (presettableProcessor != nullptr)
    {
        text = presettableProcessor->getCurrentPresetDisplayName().trim();

        if (text.isEmpty())
            text = PresettableProcessor::noPresetName;
    }

    if (text == "Preset")
        text = PresettableProcessor::noPresetName;

    presetButton.setLabelText (text + presetMenuMark);
}

void MenuBar::updateUndoRedoButtons()
{
    undoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canUndo());
    redoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canRedo());
}

// Each 125 ms poll refreshes the label, the undo and redo visibility and their enabled state; the
// label setter skips unchanged text.
void MenuBar::timerCallback()
{
    refreshPresetButtonText();
    undoButton.setVisible (showUndoRedoButtons);
    redoButton.setVisible (showUndoRedoButtons);
    updateUndoRedoButtons();
}

//==============================================================================
void MenuBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MenuBar::applyMenuSizes()
{
    menuBarLookAndFeel->setSizesForBarHeight (getHeight());
}

// Height 40, width 800: pad 6, side 24, gap 4, y 8; undo at x 14, redo at 42; preset at 246 with
// width 192; save at 446 with width 72; settings at 720, 4, sized 32.
void MenuBar::resized()
{
    // Sizes follow the bar's height, in single precision.
    const auto width = getWidth();
    const auto height = getHeight();
    const auto barHeight = (float) height;

    applyMenuSizes();

    const auto pad = juce::jmax (0.12f * barHeight, 6.0f);
    const auto side = juce::jmax (18.0f, 0.9f * barHeight - 2.0f * pad);
    const auto size = roundHalfAway (side);
    // The cast truncates, so 20 % of a 24-pixel side gives a gap of 4, not 5, and never less than
    // 1.
    const auto gap = (int) juce::jmax (1.0f, (float) ((double) side * 0.2));
    const auto y = roundHalfAway ((float) (height - size) * 0.5f);

    const auto margin = (float) (width * 0.01);
    const auto undoX = roundHalfAway (margin + pad);
    undoButton.setBounds (undoX, y, size, size);
    redoButton.setBounds (undoX + size + gap, y, size, size);

    const auto presetWidth = roundHalfAway (0.24f * (float) width);
    // The preset button's left edge sits 0.8 of its width left of centre, so at 24 % width it
    // spans about 31 % to 55 % of the bar.
    const auto presetX = 0.5f * (float) width - 0.8f * (float) presetWidth;
    presetButton.setBounds (roundHalfAway (presetX), roundHalfAway (pad), presetWidth, size);
    saveButton.setBounds (roundHalfAway (presetX + (float) presetWidth + 0.01f * (float) width), roundHalfAway (pad),
                          roundHalfAway (1.8f * barHeight), size);

    const auto settingsSide = (float) (height * 0.8);
    settingsButton.setBounds (roundHalfAway (0.9f * (float) width), (int) (((float) height - settingsSide) * 0.5f),
                              (int) settingsSide, (int) settingsSide);

    // Icon sizes follow the settings button's side, 17.92 for the arrows and 16 for settings at
    // height 40; each call repaints its button.
    undoButton.setCustomIconSize (0.56f * settingsSide, 0.56f * settingsSide);
    redoButton.setCustomIconSize (0.56f * settingsSide, 0.56f * settingsSide);
    settingsButton.setCustomIconSize (0.5f * settingsSide, 0.5f * settingsSide);
}

//==============================================================================
juce::PopupMenu MenuBar::buildPresetMenu (PresetMenuNames& shownNames)
{
    // Menu sizes are set from the current height before any item is added.
    applyMenuSizes();

    juce::PopupMenu menu;
    menu.setLookAndFeel (menuBarLookAndFeel.get());

    // The caller has checked that a processor is attached; this reads it without a null test.
    const auto current = presettableProcessor->getCurrentPresetName();
    const auto isUser = presettableProcessor->isCurrentPresetUser();

    shownNames.factory = presettableProcessor->getFactoryPresetNames();
    shownNames.user = presettableProcessor->getUserPresetNames();

    menu.addSectionHeader ("Factory Presets");

    // Factory presets past the 1000th get id 0 and are left out; a factory item is ticked only
    // when the current preset is not a user one and the names match.
    for (int i = 0; i < shownNames.factory.size(); ++i)
        if (const auto itemId = presetMenuItemId (PresetAction::applyFactory, i); itemId != 0)
            menu.addItem (itemId, shownNames.factory[i], true, ! isUser && shownNames.factory[i] == current);

    if (! shownNames.user.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("User Presets");

        const auto listed = juce::jmin (shownNames.user.size(), maxListedUserPresets());
        // Names past the limit are dropped from shownNames as well, so every index kept in it has
        // ids; within the limit the range removed is empty.
        shownNames.user.removeRange (listed, shownNames.user.size() - listed);

        for (int i = 0; i < listed; ++i)
        {
            juce::PopupMenu actions;
            actions.setLookAndFeel (menuBarLookAndFeel.get());
            actions.addItem (presetMenuItemId (PresetAction::load, i), "Load");
            actions.addItem (presetMenuItemId (PresetAction::rename, i), "Rename");
            actions.addItem (presetMenuItemId (PresetAction::remove, i), "Delete");
            menu.addSubMenu (shownNames.user[i], actions, true, nullptr, false);
        }
    }

    return menu;
}

int MenuBar::getPresetMenuMinimumWidth() const noexcept
{
    // Four times the bar height but at least 180, e.g. 180 at height 40 and 240 at height 60.
    return roundHalfAway (juce::jmax (4.0f * (float) getHeight(), 180.0f));
}

void MenuBar::showPresetMenu()
{
    if (presettableProcessor == nullptr)
        return;

    PresetMenuNames shownNames;
    auto menu = buildPresetMenu (shownNames);

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetButton)
                             .withMinimumWidth (getPresetMenuMinimumWidth())
                             .withStandardItemHeight (menuBarLookAndFeel->itemHeight);

    // The safe pointer drops the answer once the bar is gone, the copied look keeps the menu's
    // look alive, and the names are copied as the menu showed them.
    showMenuWithKeyboard (menu, options, *this, [safeThis = juce::Component::SafePointer<MenuBar> (this),
                                                 look = menuBarLookAndFeel, shownNames] (int itemId)
    {
        if (safeThis != nullptr)
            safeThis->onPresetMenuResult (itemId, shownNames);
    });
}

void MenuBar::onPresetMenuResult (int itemId, const PresetMenuNames& shownNames)
{
    // An id of 0 selects nothing and is ignored.
    if (itemId == 0 || presettableProcessor == nullptr)
        return;

    applyPresetChoice (decodePresetMenuItemId (itemId), shownNames);
}

void MenuBar::applyPresetChoice (const PresetMenuChoice& choice, const PresetMenuNames& shownNames)
{
    // Act on the name the item showed, and only while that preset still exists.
    if (choice.action == PresetAction::applyFactory)
    {
        const auto name = shownNames.factory[choice.index];

        // The index must fall within the names shown, and that name must still be among the
        // processor's factory presets.
        if (choice.index < shownNames.factory.size() && presettableProcessor->getFactoryPresetNames().contains (name))
        {
            presettableProcessor->applyFactoryPreset (name);
            refreshPresetButtonText();
        }

        return;
    }

    if (choice.action == PresetAction::none || choice.index >= shownNames.user.size())
        return;

    const auto name = shownNames.user[choice.index];

    // A user preset removed or renamed since the menu opened is ignored.
    if (! presettableProcessor->getUserPresetNames().contains (name))
        return;

    switch (choice.action)
    {
        case PresetAction::load:
            // The label is refreshed only when the load reports success.
            if (presettableProcessor->loadUserPreset (name))
                refreshPresetButtonText();
            break;

        case PresetAction::rename: showRenamePresetDialog (name); break;
        case PresetAction::remove: confirmDeletePreset (name); break;
        // Already handled above; listed so that the switch names every action.
        case PresetAction::applyFactory:
        case PresetAction::none:
            break;
    }
}
