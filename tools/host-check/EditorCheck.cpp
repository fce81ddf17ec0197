#include "EditorCheck.h"

#include <set>

#include "EditorCheckX11.h"

void installQuietXErrorHandler();

namespace
{
    constexpr int openingRounds = 2;

    void pumpMessages (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }

    /** How a grabbed window looks: painted means many colours and little pure black (an X window
        nobody paints stays one colour). */
    struct GrabSummary
    {
        size_t pixels = 0, distinctColours = 0, blackPixels = 0;

        bool looksPainted() const noexcept
        {
            return pixels > 0 && distinctColours >= 16 && blackPixels * 2 < pixels;
        }

        juce::String describe() const
        {
            return juce::String ((int) distinctColours) + " colours, " + juce::String ((int) blackPixels) + " of "
                 + juce::String ((int) pixels) + " pixels black";
        }
    };

    GrabSummary summarise (const std::vector<std::uint32_t>& pixels)
    {
        GrabSummary summary;
        summary.pixels = pixels.size();
        std::set<std::uint32_t> colours;

        for (const auto pixel : pixels)
        {
            colours.insert (pixel);

            if (pixel == 0)
                ++summary.blackPixels;
        }

        summary.distinctColours = colours.size();
        return summary;
    }

    void openPaintAndClose (juce::AudioPluginInstance& plugin, const EditorCheckReport& report, int round)
    {
        const auto suffix = " (opening " + juce::String (round) + ")";
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());

        if (! report.check (editor != nullptr, "the editor opens" + suffix, {}))
            return;

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pumpMessages (600);

        const auto width = editor->getWidth();
        const auto height = editor->getHeight();
        report.check (width >= 500 && height >= 300, "the editor takes a size of at least 500 by 300" + suffix,
                      juce::String (width) + " x " + juce::String (height));

        if (auto* peer = editor->getPeer())
        {
            const auto grabbed = summarise (grabWindowPixels ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle(),
                                                              width, height));
            report.check (grabbed.looksPainted(), "the editor's window is painted" + suffix, grabbed.describe());
        }
        else
        {
            report.check (false, "the editor's window is on the desktop" + suffix, {});
        }

        editor.reset();
        pumpMessages (200);
        report.check (plugin.getActiveEditor() == nullptr, "the editor closes" + suffix, {});
    }
}

void checkEditor (juce::AudioPluginInstance& plugin, const EditorCheckReport& report)
{
    if (! report.check (plugin.hasEditor(), "the plug-in has an editor", {}))
        return;

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        report.note ("no display: the editor was not opened (set DISPLAY, e.g. to an Xvfb)");
        return;
    }

    // Without a window manager, Xvfb answers some window requests with errors that Xlib's default
    // handler would end this process for.
    installQuietXErrorHandler();

    for (int round = 1; round <= openingRounds; ++round)
        openPaintAndClose (plugin, report, round);
}
