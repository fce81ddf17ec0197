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

    currentGuiScalePreset = menuBar.getSavedDefaultGuiScalePreset();
    menuBar.currentGuiScalePreset = currentGuiScalePreset;
    menuBar.setOnGuiScalePresetChanged ([this] (MenuBar::GuiScalePreset preset) { guiScalePresetChanged (preset); });

    addAndMakeVisible (mainView);
    addAndMakeVisible (menuBar);

    applyWindowSizing();
}

VornaEqualizerAudioProcessorEditor::~VornaEqualizerAudioProcessorEditor() = default;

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
    isApplyingWindowSizing = true;

    const auto defaultSize = getAppWindowBounds();
    const auto limits = WindowSizing::limitsFor (getUserArea().getWidth(), appData);
    const auto savedSize = WindowSizing::clampSavedSize (audioProcessor.getSavedWindowWidth(),
                                                         audioProcessor.getSavedWindowHeight(), limits);

    setResizable (true, true);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    getConstrainer()->setFixedAspectRatio (WindowSizing::aspectRatio (appData));

    auto newSize = savedSize;

    if (! audioProcessor.isSavedWindowSizeSet())
    {
        audioProcessor.setSavedWindowSize ((float) defaultSize.width, (float) defaultSize.height);
        newSize = defaultSize;
    }

    setSize (newSize.width, newSize.height);
    isApplyingWindowSizing = false;
}

void VornaEqualizerAudioProcessorEditor::paint (juce::Graphics&) {}

void VornaEqualizerAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto barHeight = WindowSizing::menuBarHeightFor (height, appData);

    menuBar.setBounds (0, 0, width, barHeight);
    mainView.setBounds (0, barHeight, width, height - barHeight);

    // A size the user or the host gives the window becomes the saved size at once.
    if (! isApplyingWindowSizing && ! WindowSizing::isTooSmallToKeep (width, height, appData))
        audioProcessor.setSavedWindowSize ((float) width, (float) height);
}

void VornaEqualizerAudioProcessorEditor::guiScalePresetChanged (MenuBar::GuiScalePreset preset)
{
    currentGuiScalePreset = preset;
    menuBar.currentGuiScalePreset = preset;
    audioProcessor.clearSavedWindowSize();
    applyWindowSizing();
    resized();
    repaint();
}
