/*
 * Builds the editor from the main view and the menu bar, and keeps its size tied to the
 * processor's saved size and to the chosen display size. The constructor reads the saved display
 * size. Then applyWindowSizing sets the limits and the aspect ratio and restores the saved size,
 * or saves and applies the default one. Every later resize lays out the children, saves the new
 * size and lets followDisplaySizeOfWindow match it to a preset. The isApplyingWindowSizing flag
 * keeps the resizes made inside applyWindowSizing from being saved. Keys are taken at the
 * top-level component through WindowKeys, which is moved again whenever the parent hierarchy
 * changes.
 */
#include "PluginEditor.h"

#include "PluginProcessor.h"

VornaEqualizerAudioProcessorEditor::VornaEqualizerAudioProcessorEditor (VornaEqualizerAudioProcessor& p)
    : AudioProcessorEditor (&p),
      audioProcessor (p),
      mainView (p)
{
    appData = appInfo;

    setResizable (true, true);
    menuBar.setPresettableProcessor (&audioProcessor);
    menuBar.setAppData (appData);
    menuBar.setShowSettingsButton (true);

    // The preset must be known before applyWindowSizing runs, because getAppWindowBounds derives
    // the default size from it.
    currentGuiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    menuBar.currentGuiScalePreset = currentGuiScalePreset;
    // Choosing a display size in the menu comes back here and resizes the window to that preset's
    // default.
    menuBar.setOnGuiScalePresetChanged ([this] (MenuBar::GuiScalePreset preset) { guiScalePresetChanged (preset); });

    addAndMakeVisible (mainView);
    addAndMakeVisible (menuBar);

    applyWindowSizing();
}

VornaEqualizerAudioProcessorEditor::~VornaEqualizerAudioProcessorEditor() = default;

void VornaEqualizerAudioProcessorEditor::parentHierarchyChanged()
{
    // Runs whenever the editor enters or leaves a window, so the key listener follows the current
    // top-level component.
    windowKeys.listenTo (getTopLevelComponent());
}

void VornaEqualizerAudioProcessorEditor::WindowKeys::listenTo (juce::Component* topLevel)
{
    // The same component again needs nothing, so the listener stays registered only once.
    if (topLevel == window.getComponent())
        return;

    // window is a SafePointer, so a top-level component that has already been deleted reads as
    // nullptr and is left alone.
    if (window != nullptr)
        window->removeKeyListener (this);

    window = topLevel;

    if (window != nullptr)
        window->addKeyListener (this);
}

bool VornaEqualizerAudioProcessorEditor::WindowKeys::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // The handler's result is returned, so keys the main view does not use go on to other
    // listeners.
    return handler.keyPressed (key);
}

juce::Rectangle<int> VornaEqualizerAudioProcessorEditor::getUserArea() const
{
    return WindowSizing::userAreaFor (juce::Desktop::getInstance().getDisplays(), getScreenBounds());
}

WindowSizing::Size VornaEqualizerAudioProcessorEditor::getAppWindowBounds() const
{
    return WindowSizing::defaultSizeFor (getUserArea(), appData, MenuBar::getScaleFactor (currentGuiScalePreset));
}

void VornaEqualizerAudioProcessorEditor::applyWindowSizing()
{
    // The flag stays set through setSize below, so the resized() calls it triggers neither save
    // the size nor follow presets halfway through.
    isApplyingWindowSizing = true;

    const auto defaultSize = getAppWindowBounds();
    const auto limits = WindowSizing::limitsFor (getUserArea().getWidth(), appData);
    // The saved size is brought within the limits computed for this display's user area.
    const auto savedSize = WindowSizing::clampSavedSize (audioProcessor.getSavedWindowWidth(),
                                                         audioProcessor.getSavedWindowHeight(), limits);

    sizeConstrainer.setSizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    sizeConstrainer.setFixedAspectRatio (WindowSizing::aspectRatio (appData));
    setConstrainer (&sizeConstrainer);

    // After the limits: with no display they collapse to a single size, which the framework takes
    // for a window the host may not resize, and the LV2 build's Turtle (written by a program that
    // has no display) would tell hosts so. The host may resize the window whatever the display.
    setResizable (true, true);

    auto newSize = savedSize;

    // With no saved size (a first open, or after guiScalePresetChanged cleared it), the preset's
    // default size is saved and used.
    if (! audioProcessor.isSavedWindowSizeSet())
    {
        audioProcessor.setSavedWindowSize ((float) defaultSize.width, (float) defaultSize.height);
        newSize = defaultSize;
    }

    setSize (newSize.width, newSize.height);
    isApplyingWindowSizing = false;
    // Runs after the flag is cleared, because resized() skipped this step while the flag was set.
    followDisplaySizeOfWindow();
}

void VornaEqualizerAudioProcessorEditor::followDisplaySizeOfWindow()
{
    const WindowSizing::Size size { getWidth(), getHeight() };
    const auto userArea = getUserArea();
    const auto isDefaultSizeOf = [&] (int preset)
    {
        // A preset matches when its default size for this user area equals the window's current
        // size exactly.
        return WindowSizing::defaultSizeFor (userArea, appData, MenuBar::getScaleFactor (preset)) == size;
    };

    // Two display sizes can share a size on a small display: the current one is kept then.
    if (isDefaultSizeOf (currentGuiScalePreset))
        return;

    // Presets are tried from Scale50 up to Scale150, and the first match wins; with no match the
    // current preset stays.
    for (int preset = MenuBar::Scale50; preset <= MenuBar::Scale150; ++preset)
    {
        if (isDefaultSizeOf (preset))
        {
            currentGuiScalePreset = static_cast<MenuBar::GuiScalePreset> (preset);
            menuBar.currentGuiScalePreset = currentGuiScalePreset;
            return;
        }
    }
}

void VornaEqualizerAudioProcessorEditor::SizeConstrainer::checkBounds (juce::Rectangle<int>& bounds,
                                                                      const juce::Rectangle<int>& previousBounds,
                                                                      const juce::Rectangle<int>& limits,
                                                                      bool isStretchingTop, bool isStretchingLeft,
                                                                      bool isStretchingBottom, bool isStretchingRight)
{
    // A drag of the editor's own corner keeps the framework's rule, so the window follows the
    // pointer.
    if (isCornerHeld())
    {
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    const WindowSizing::Limits sizeLimits { getMinimumWidth(), getMinimumHeight(), getMaximumWidth(), getMaximumHeight() };
    // Any other request, such as the host's, is fitted inside the requested size with the min, max
    // and aspect ratio. Only the size changes; the position and the passed limits are not used.
    const auto fitted = WindowSizing::fitInside ({ bounds.getWidth(), bounds.getHeight() }, sizeLimits, getFixedAspectRatio());
    bounds.setSize (fitted.width, fitted.height);
}

bool VornaEqualizerAudioProcessorEditor::SizeConstrainer::isCornerHeld() const
{
    // The corner counts as held when any direct child is a ResizableCornerComponent with a mouse
    // button down.
    for (const auto* child : editor.getChildren())
        if (dynamic_cast<const juce::ResizableCornerComponent*> (child) != nullptr && child->isMouseButtonDown())
            return true;

    return false;
}

void VornaEqualizerAudioProcessorEditor::paint (juce::Graphics&) {}

void VornaEqualizerAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The menu bar's height is derived from the window height, and the main view takes the rest
    // below it.
    const auto barHeight = WindowSizing::menuBarHeightFor (height, appData);

    menuBar.setBounds (0, 0, width, barHeight);
    mainView.setBounds (0, barHeight, width, height - barHeight);

    if (isApplyingWindowSizing)
        return;

    // A size the user or the host gives the window becomes the saved size at once.
    if (! WindowSizing::isTooSmallToKeep (width, height, appData))
        audioProcessor.setSavedWindowSize ((float) width, (float) height);

    followDisplaySizeOfWindow();
}

void VornaEqualizerAudioProcessorEditor::guiScalePresetChanged (MenuBar::GuiScalePreset preset)
{
    currentGuiScalePreset = preset;
    menuBar.currentGuiScalePreset = preset;
    // Clearing the saved size makes applyWindowSizing save and apply the new preset's default
    // size.
    audioProcessor.clearSavedWindowSize();
    applyWindowSizing();
    // Called directly because setSize does not call resized() when the size is unchanged.
    resized();
    repaint();
}
