// The menu bar (MenuBar): the save, rename, overwrite and delete dialogs of the user
// presets and the notice that closes itself.

#include "frame/MenuBar.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "ui/ModalWindowDismissal.h"

namespace
{
    // The smallest height `centerDialogInWindow` gives a dialog, unless the host itself is lower.
    constexpr int minimumDialogHeight = 175;
    // How long a success notice stays open before `showSuccessMessage` closes it itself.
    constexpr int noticeMilliseconds = 3000;

    // Shared by every dialog: Return presses the button that answers 1 and Escape the "Cancel"
    // button that answers 0.
    const juce::KeyPress returnKey (juce::KeyPress::returnKey);
    const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

    // Wraps a name in double quotes for the messages: My Pad becomes "My Pad".
    juce::String quoted (const juce::String& name) { return "\"" + name + "\""; }

    /** The framework puts a dialog's buttons first in its focus order, so the window's keyboard
        would go to a button. The field goes before them: when the dialog's window gets the
        keyboard (at once, or when a window manager activates it), typing replaces the selected
        text in the field. */
    void putFirstInFocusOrder (juce::AlertWindow& dialog, juce::Component& field)
    {
        // Each child that already has an explicit order moves back by one so that order 1 is free
        // for the field; children with order 0 (none set) are left alone. Buttons at 1 and 2, for
        // example, become 2 and 3.
        for (auto* child : dialog.getChildren())
            if (const auto order = child->getExplicitFocusOrder(); order > 0)
                child->setExplicitFocusOrder (order + 1);

        field.setExplicitFocusOrder (1);
    }

    juce::String overwriteQuestion (const juce::String& name)
    {
        return "A preset named " + quoted (name) + " already exists.\nDo you want to overwrite it?";
    }
}

//==============================================================================
bool MenuBar::userPresetExists (const juce::String& name) const
{
    // Without a processor no preset can exist, so the answer is false.
    if (presettableProcessor == nullptr)
        return false;

    // Only the given name is trimmed, and the comparison ignores case, so " mypreset " matches a
    // listed "MyPreset".
    const auto trimmed = name.trim();

    for (const auto& listed : presettableProcessor->getUserPresetNames())
        if (listed.equalsIgnoreCase (trimmed))
            return true;

    return false;
}

juce::String MenuBar::findPresetReplacedBy (const juce::String& name) const
{
    // An empty result means no listed preset would be replaced, and also that there is no
    // processor. The empty second name differs from a rename, which passes the old name there.
    return presettableProcessor != nullptr ? presettableProcessor->findUserPresetReplacedBy (name, {}) : juce::String();
}

juce::String MenuBar::suggestedPresetName() const
{
    if (presettableProcessor == nullptr)
        return {};

    // A user preset keeps its own trimmed name as the suggestion; a factory preset or a blank name
    // falls through to the numbered names.
    if (presettableProcessor->isCurrentPresetUser())
        if (const auto current = presettableProcessor->getCurrentPresetName().trim(); current.isNotEmpty())
            return current;

    const juce::String base ("MyPreset");
    const auto listed = presettableProcessor->getUserPresetNames();
    // A candidate is free when no listed name equals it, ignoring case.
    const auto isFree = [&listed] (const juce::String& candidate) { return ! listed.contains (candidate, true); };

    if (isFree (base))
        return base;

    // With "MyPreset" and "MyPreset1" listed, for example, this returns "MyPreset2"; the numbers
    // run from 1 to 9999.
    for (int number = 1; number <= 9999; ++number)
        if (isFree (base + juce::String (number)))
            return base + juce::String (number);

    // Reached only when "MyPreset" and every name from "MyPreset1" to "MyPreset9999" are listed.
    return base + "_New";
}

//==============================================================================
std::unique_ptr<juce::AlertWindow> MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                                          juce::MessageBoxIconType icon)
{
    auto dialog = std::make_unique<juce::AlertWindow> (title, message, icon);
    // Every dialog gets the shared dialog look, the same look that `closeDialogs` passes on to
    // close them.
    dialog->setLookAndFeel (dialogLookAndFeel.get());
    return dialog;
}

void MenuBar::centerDialogInWindow (juce::AlertWindow& dialog)
{
    // The editor is the preferred host; a bar outside an editor falls back to its top-level
    // component.
    juce::Component* host = findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (host == nullptr)
        host = getTopLevelComponent();

    const auto hostBounds = host->getScreenBounds();
    // The width is capped at the host's. The height is first raised to 175 and then capped at the
    // host's: a 150-high dialog in a 600-high editor becomes 175 high, and in a 120-high host it
    // becomes 120.
    const auto width = juce::jmin (dialog.getWidth(), hostBounds.getWidth());
    const auto height = juce::jmin (juce::jmax (dialog.getHeight(), minimumDialogHeight), hostBounds.getHeight());

    dialog.setBounds (dialog.getX(), dialog.getY(), width, height);
    dialog.centreAroundComponent (host, width, height);
}

void MenuBar::closeDialogs()
{
    // Each open dialog answers 0 (as for "Cancel") a moment later, when the bar is gone: the name
    // dialogs' callbacks then delete them, the framework deletes the others. Their callbacks keep
    // the shared look alive until then.
    closeDialogsDrawnWith (*dialogLookAndFeel);
}

void MenuBar::openNameDialog (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                              const juce::String& initialName, NameCallback onAccept)
{
    auto dialog = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    // The field is named "presetName", and the modal callback reads it back by that name.
    dialog->addTextEditor ("presetName", initialName, "Preset Name:");
    dialog->addButton (buttonText, 1, returnKey);
    dialog->addButton ("Cancel", 0, escapeKey);
    // Called after the buttons are added, so that the buttons' orders already exist when they are
    // shifted.
    putFirstInFocusOrder (*dialog, *dialog->getTextEditor ("presetName"));
    centerDialogInWindow (*dialog);

    // The reference is taken before `dialog` is moved into the callback's capture; after the move
    // the pointer is empty, so the call must go through this reference.
    auto& window = *dialog;

    // The callback owns the dialog and deletes it after reading its text field, whatever the answer.
    window.enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<MenuBar> (this), look = dialogLookAndFeel,
         owned = std::move (dialog), onAccept = std::move (onAccept)] (int result) mutable
        {
            // The accept callback runs only for the answer 1 and only while the bar and its
            // processor still exist; Cancel and the 0 sent when dialogs are closed skip it. A
            // missing field gives an empty name.
            if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
            {
                const auto* field = owned->getTextEditor ("presetName");
                onAccept (*safeThis, field != nullptr ? field->getText().trim() : juce::String());
            }

            // The dialog is deleted here for every answer, which is why `enterModalState` is told
            // not to delete it (the final false).
            owned.reset();
        }), false);
}

void MenuBar::openQuestion (const juce::String& title, const juce::String& message, const juce::String& buttonText,
                            DialogCallback onConfirm)
{
    // Questions carry a warning icon, and the framework owns them once they are released below
    // (the final true).
    auto dialog = createDialog (title, message, juce::MessageBoxIconType::WarningIcon);
    dialog->addButton (buttonText, 1, returnKey);
    dialog->addButton ("Cancel", 0, escapeKey);
    centerDialogInWindow (*dialog);

    // The framework deletes the dialog when it closes.
    dialog.release()->enterModalState (true, juce::ModalCallbackFunction::create (
        [safeThis = juce::Component::SafePointer<MenuBar> (this), look = dialogLookAndFeel,
         onConfirm = std::move (onConfirm)] (int result)
        {
            // Same guard as the name dialog: `onConfirm` runs only on the answer 1, with the bar
            // and its processor still present.
            if (safeThis != nullptr && result == 1 && safeThis->presettableProcessor != nullptr)
                onConfirm (*safeThis);
        }), true);
}

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    auto dialog = createDialog (title, message, juce::MessageBoxIconType::NoIcon);
    dialog->addButton ("OK", 1, returnKey);
    centerDialogInWindow (*dialog);

    // Taken before the release, so that the timer can tell whether the notice still exists. OK or
    // `closeDialogs` may close it before the delay ends, and the framework then deletes it.
    juce::Component::SafePointer<juce::AlertWindow> notice (dialog.get());
    dialog.release()->enterModalState (true, juce::ModalCallbackFunction::create (
        [look = dialogLookAndFeel] (int) {}), true);

    juce::Timer::callAfterDelay (noticeMilliseconds, [notice]
    {
        // Closing with 0 lets the framework delete the notice, since it was made modal with
        // deletion on dismissal.
        if (notice != nullptr)
            notice->exitModalState (0);
    });
}

//==============================================================================
void MenuBar::showSavePresetDialog()
{
    if (presettableProcessor == nullptr)
        return;

    // The field starts with `suggestedPresetName`, and the accepted name goes through the
    // overwrite check.
    openNameDialog ("Save Preset", "Enter a name:", "Save", suggestedPresetName(),
                    [] (MenuBar& bar, const juce::String& name) { bar.saveUserPresetWithOverwritePrompt (name); });
}

void MenuBar::saveUserPresetWithOverwritePrompt (const juce::String& name)
{
    const auto trimmed = name.trim();

    // A name that is blank once trimmed does nothing, as does a lost processor.
    if (trimmed.isEmpty() || presettableProcessor == nullptr)
        return;

    const auto replaced = findPresetReplacedBy (trimmed);

    if (replaced.isEmpty())
    {
        // No preset is replaced, so the name is saved at once with an empty replaced name.
        saveReplacing (trimmed, {});
        return;
    }

    // When the clashing preset differs from the typed name only in case, the typed spelling is
    // shown (typing "pad" over a listed "Pad" shows "pad"); otherwise the name the processor
    // reported is shown.
    const auto shownName = replaced.equalsIgnoreCase (trimmed) ? trimmed : replaced;

    openQuestion ("Overwrite Preset?",
                  overwriteQuestion (shownName),
                  "Overwrite",
                  [trimmed, replaced] (MenuBar& bar) { bar.saveReplacing (trimmed, replaced); });
}

void MenuBar::saveReplacing (const juce::String& name, const juce::String& replacedName)
{
    // On failure nothing is shown and the button text stays as it was.
    if (! presettableProcessor->saveUserPresetReplacing (name, replacedName))
        return;

    refreshPresetButtonText();
    showSuccessMessage ("Success", "Preset " + quoted (name) + " has been saved.");
}

//==============================================================================
void MenuBar::showRenamePresetDialog (const juce::String& oldName)
{
    if (presettableProcessor == nullptr)
        return;

    openNameDialog ("Rename Preset", "Enter a new name:", "Rename", oldName,
                    [oldName] (MenuBar& bar, const juce::String& newName)
                    {
                        bar.renamePresetWithOverwritePrompt (oldName, newName);
                    });
}

void MenuBar::renamePresetWithOverwritePrompt (const juce::String& oldName, const juce::String& newName)
{
    const auto to = newName.trim();

    // A blank name on either side does nothing, and so does a new name that differs from the old
    // one only in case or surrounding blanks.
    if (oldName.trim().isEmpty() || to.isEmpty() || oldName.trim().equalsIgnoreCase (to) || presettableProcessor == nullptr)
        return;

    // The old name is a listed preset's own name (which may end in a blank): it is used as listed.
    const auto replaced = presettableProcessor->findUserPresetReplacedBy (to, oldName);

    // The new name would be kept in the preset's own file: the rename changes nothing.
    if (replaced == oldName)
        return;

    if (replaced.isEmpty())
    {
        // No preset clashes with the new name, so the rename happens at once.
        renameReplacing (oldName, to, {});
        return;
    }

    // Chosen as in `saveUserPresetWithOverwritePrompt`.
    const auto shownName = replaced.equalsIgnoreCase (to) ? to : replaced;

    openQuestion ("Overwrite Preset?",
                  overwriteQuestion (shownName),
                  "Overwrite",
                  [oldName, to, replaced] (MenuBar& bar) { bar.renameReplacing (oldName, to, replaced); });
}

void MenuBar::renameReplacing (const juce::String& oldName, const juce::String& newName, const juce::String& replacedName)
{
    // The button text and the notice change only when the processor reports success.
    if (presettableProcessor->renameUserPresetReplacing (oldName, newName, replacedName))
        announceRename (oldName, newName);
}

void MenuBar::announceRename (const juce::String& oldName, const juce::String& newName)
{
    refreshPresetButtonText();
    showSuccessMessage ("Success", "Preset " + quoted (oldName) + " was renamed to " + quoted (newName) + ".");
}

//==============================================================================
void MenuBar::confirmDeletePreset (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return;

    openQuestion ("Delete Preset?", "Are you sure you want to delete " + quoted (name) + "?", "Delete",
                  [name] (MenuBar& bar)
                  {
                      // The listed name is deleted as given; a failure shows nothing.
                      if (bar.presettableProcessor->deleteUserPreset (name))
                      {
                          bar.refreshPresetButtonText();
                          bar.showSuccessMessage ("Success", "Preset " + quoted (name) + " has been deleted.");
                      }
                  });
}
