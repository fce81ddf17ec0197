#include "EditorCheck.h"

#include <set>

#include "EditorCheckX11.h"
#include "TemporaryHome.h"
#include "XErrorHandler.h"
#include "XEventQueue.h"

namespace
{
    constexpr int openingRounds = 2;

    /** How long a window may take to be shown, and then to be painted: far more than either takes,
        even with other test programs busy beside this one. */
    constexpr int windowTimeoutMs = 10000;

    /** Runs the message loop, handing on the X events that wait in Xlib's queue every few
        milliseconds, as the loop itself does not (see XEventQueue.h). */
    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (now < end ? juce::jmin (10u, end - now) : 0u));

            // What the events handed on here post runs in the loop's next turn, before this returns:
            // the X embedding posts calls that must not outlive the window they are for.
            if (dispatchXEventsWaitingInXlib() == 0 && juce::Time::getMillisecondCounter() >= end)
                break;
        }
    }

    /** Runs the message loop until the condition holds, looking every 50 ms, for at most the time
        given; the condition's last value. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            pumpMessages (50);
        }

        return true;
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
        auto* peer = editor->getPeer();

        if (! report.check (peer != nullptr, "the editor's window is on the desktop" + suffix, {}))
            return;

        // Set up before the window is mapped (see WindowReadBack).
        const WindowReadBack readBack ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());

        if (! readBack.readsOwnContent())
            report.note ("the display has no Composite extension: windows of other programs over the editor's would "
                         "show in what is read back" + suffix);

        editor->setVisible (true);

        if (! report.check (pumpUntil ([&readBack] { return readBack.isViewable(); }, windowTimeoutMs),
                            "the editor's window is shown" + suffix, {}))
            return;

        // The host and the plug-in size and paint the window in their own time: look until it is
        // painted or the time is up.
        const auto shownAt = juce::Time::getMillisecondCounter();
        GrabSummary grabbed;
        const auto painted = pumpUntil ([&]
        {
            grabbed = summarise (readBack.grab (editor->getWidth(), editor->getHeight()));
            return grabbed.looksPainted();
        }, windowTimeoutMs);

        report.check (painted, "the editor's window is painted" + suffix,
                      grabbed.describe() + ", after " + juce::String (juce::Time::getMillisecondCounter() - shownAt) + " ms");

        const auto width = editor->getWidth();
        const auto height = editor->getHeight();
        report.check (width >= 500 && height >= 300, "the editor takes a size of at least 500 by 300" + suffix,
                      juce::String (width) + " x " + juce::String (height));

        editor.reset();
        pumpMessages (200);
        report.check (plugin.getActiveEditor() == nullptr, "the editor closes" + suffix, {});
    }

    //==============================================================================
    struct WindowSize
    {
        int width, height;

        juce::String describe() const { return juce::String (width) + " x " + juce::String (height); }
        bool operator== (const WindowSize& other) const noexcept { return width == other.width && height == other.height; }
    };

    WindowSize sizeOf (const juce::Component& component) { return { component.getWidth(), component.getHeight() }; }

    /** The editor's default sizes at 50, 75, 100, 125 and 150 % on the 1920 x 1080 screen that the
        test command's Xvfb has: 1158 x 724 at 100 % (0.67 of the screen height at 1.6 : 1); 150 %
        does not fit and is shrunk to the screen height. */
    constexpr WindowSize displaySizesOn1920x1080[] { { 579, 362 }, { 869, 543 }, { 1158, 724 }, { 1448, 905 }, { 1727, 1079 } };

    /** Hides the window and lets its last X events be handled before it goes: JUCE 7's X
        embedding answers a resize of the embedded window with an asynchronous call that does not
        check whether it still exists. */
    void closeQuietly (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        if (editor != nullptr)
        {
            editor->setVisible (false);
            pumpMessages (300);
        }

        editor.reset();
        pumpMessages (200);
    }

    std::unique_ptr<juce::AudioProcessorEditor> openOnDesktop (juce::AudioPluginInstance& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditor());

        if (editor != nullptr)
        {
            editor->setTopLeftPosition (40, 40);
            editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
            editor->setVisible (true);
            pumpMessages (400);
        }

        return editor;
    }

    /** The host resizes the window through the five display sizes: the editor takes each as it
        is and reopens at the last one. Where the host applies the editor's constraints (VST3), sizes
        beyond the limits are tried too: they come back within 500 x 312 to 1840 x 1150 at 1.6 : 1,
        and the editor reopens at the size it was given. */
    void resizeThroughDisplaySizes (juce::AudioPluginInstance& plugin, const EditorCheckReport& report)
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

        if (screen.getWidth() != 1920 || screen.getHeight() != 1080)
        {
            report.note ("the screen is " + juce::String (screen.getWidth()) + " x " + juce::String (screen.getHeight())
                         + ", not 1920 x 1080: the editor's sizes are not checked");
            return;
        }

        auto editor = openOnDesktop (plugin);

        if (! report.check (editor != nullptr, "the editor opens for resizing", {}))
            return;

        report.check (sizeOf (*editor) == displaySizesOn1920x1080[2], "a new instance opens at its default size",
                      sizeOf (*editor).describe());

        const auto resizeTo = [&editor] (WindowSize size)
        {
            editor->setSize (size.width, size.height);
            pumpMessages (200);
            return sizeOf (*editor);
        };

        const auto reopen = [&editor, &plugin]
        {
            closeQuietly (editor);
            editor = openOnDesktop (plugin);
            return editor != nullptr ? sizeOf (*editor) : WindowSize { 0, 0 };
        };

        for (const auto size : displaySizesOn1920x1080)
        {
            const auto taken = resizeTo (size);
            report.check (taken == size, "the host resizes the editor to " + size.describe(), taken.describe());
        }

        const auto reopened = reopen();
        report.check (reopened == displaySizesOn1920x1080[4], "the editor reopens at the size it last took", reopened.describe());

        if (editor == nullptr)
            return;

        if (plugin.getPluginDescription().pluginFormatName != "VST3")
        {
            // JUCE 7's LV2 hosting hands the window's size to the plug-in unconstrained; its X
            // embedding then resizes the window back and forth with the plug-in's own limits.
            report.note ("sizes beyond the editor's limits are tried in the VST3 host only");

            // The next opening's window must fit on the screen to be read back whole.
            resizeTo (displaySizesOn1920x1080[1]);
        }
        else
        {
            const auto large = resizeTo ({ 2400, 1500 });
            report.check (large == WindowSize { 1840, 1150 }, "a size beyond the limits is brought down to 1840 x 1150",
                          large.describe());

            const auto small = resizeTo ({ 400, 250 });
            report.check (small.width == 500 && (small.height == 312 || small.height == 313),
                          "a size below the limits is raised to 500 x 312 (give or take the framework's rounding)",
                          small.describe());

            const auto reopenedSmall = reopen();
            report.check (reopenedSmall == small, "the editor reopens at the size the host last gave it", reopenedSmall.describe());
        }

        closeQuietly (editor);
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

    // Each format's editor starts from a home of its own: no display-size preference that another
    // editor saved.
    const TemporaryHome home;

    openPaintAndClose (plugin, report, 1);
    resizeThroughDisplaySizes (plugin, report);

    for (int round = 2; round <= openingRounds; ++round)
        openPaintAndClose (plugin, report, round);
}
