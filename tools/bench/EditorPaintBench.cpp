// Measures how long the editor's main view takes to paint, and prints the figures; it judges
// nothing. The scene: ten active bands (five of them Dynamic, their gains moved by noise played
// through the processor between paints), a live spectrum, and a Dynamic band selected (the first
// view figure: the high-pass band a new view selects). Sizes: the editor's default on a
// 1920 x 1080 screen (1131 x 707, the view 1131 x 643 below the menu bar) and its largest
// (1840 x 1150, the view 1840 x 1046). The view's refresh tick is 33 ms; besides whole paints, it
// times what one tick really repaints: the view within the areas its timer asks to repaint,
// children included, with the spectrum and the Dynamic bands' gains moving (the graph), while the
// dynamic zone slides (the inspector's part of the view's picture redrawn each time) and with no
// Dynamic band (only where the spectrum moved); what a change of power repaints (the graph and
// both panels); and a whole paint right after a resize (the whole picture redrawn). Times are the CPU time of
// the painting thread, so that other work on the machine inflates them less.
//
// Usage: VornaEditorPaintBench [paints-per-figure] [default|largest]
//   The second argument measures one size only (for a profiler).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <utility>
#include <vector>

#include "PluginProcessor.h"
#include "RepaintRecorder.h"
#include "TestSupport.h"
#include "view/VornaEqualizerGUI.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    Processor::BandParameters makeBand (Processor::BandType type, float frequency, float gain, float q, bool dynamic)
    {
        auto band = test::makeBand (type, frequency, gain, q, dynamic ? Processor::BandMode::Dynamic : Processor::BandMode::Static);
        band.threshold = -50.0f;
        band.range = -9.0f;
        band.attack = 5.0f;
        band.release = 60.0f;
        return band;
    }

    void setUpTenBands (Processor& processor)
    {
        using Type = Processor::BandType;
        const Processor::BandParameters bands[] {
            makeBand (Type::HighPass, 30.0f, 0.0f, 0.7f, false),
            makeBand (Type::LowShelf, 90.0f, 4.0f, 0.8f, true),
            makeBand (Type::Bell, 220.0f, -3.0f, 1.5f, false),
            makeBand (Type::Bell, 450.0f, 5.0f, 2.0f, true),
            makeBand (Type::Notch, 900.0f, 0.0f, 6.0f, false),
            makeBand (Type::Bell, 1800.0f, 6.0f, 1.2f, true),
            makeBand (Type::Bell, 3500.0f, -4.0f, 3.0f, false),
            makeBand (Type::Bell, 6000.0f, 3.0f, 1.0f, true),
            makeBand (Type::HighShelf, 10000.0f, 5.0f, 0.7f, true),
            makeBand (Type::LowPass, 18000.0f, 0.0f, 0.7f, false),
        };

        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
            processor.setBandParametersDirect (slot, bands[slot]);
    }

    /** Noise through the processor: a live spectrum, and Dynamic bands whose gains move. */
    class NoiseSource
    {
    public:
        explicit NoiseSource (Processor& p) : processor (p)
        {
            Processor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::stereo());
            layout.outputBuses.add (juce::AudioChannelSet::stereo());
            processor.setBusesLayout (layout);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        /** Plays about one refresh tick of noise whose level swells and falls. */
        void playTick()
        {
            const auto level = 0.05f + 0.45f * (float) (0.5 + 0.5 * std::sin (0.3 * (double) ticks++));
            std::uniform_real_distribution<float> noise (-level, level);

            for (int done = 0; done < (int) (0.033 * sampleRate); done += blockSize)
            {
                for (int channel = 0; channel < 2; ++channel)
                    for (int i = 0; i < blockSize; ++i)
                        block.setSample (channel, i, noise (random));

                processor.processBlock (block, midi);
            }
        }

    private:
        Processor& processor;
        std::mt19937 random { 11 };
        juce::AudioBuffer<float> block { 2, blockSize };
        juce::MidiBuffer midi;
        int ticks = 0;
    };

    VornaEqualizerGUI::GraphComponent& findGraph (VornaEqualizerGUI& view)
    {
        for (auto* child : view.getChildren())
            if (auto* graph = dynamic_cast<VornaEqualizerGUI::GraphComponent*> (child))
                return *graph;

        std::fprintf (stderr, "the view has no graph\n");
        std::exit (1);
    }

    /** What one refresh tick of the view asks to repaint, in the view's coordinates. */
    juce::RectangleList<int> tickRepaintArea (VornaEqualizerGUI& view)
    {
        const test::RepaintRecorder recorder (view);
        view.timerCallback();
        return recorder.areas();
    }

    double threadMilliseconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec * 1.0e3 + (double) t.tv_nsec * 1.0e-6;
    }

    struct Figures
    {
        double median = 0.0, mean = 0.0, best = 0.0;
    };

    /** Times `work` (in ms) `count` times, playing a tick of noise and calling `prepare` before
        each, untimed. */
    template <typename Work, typename Prepare>
    Figures measure (NoiseSource& noise, int count, Work&& work, Prepare&& prepare)
    {
        std::vector<double> times;

        for (int i = 0; i < count + 5; ++i)
        {
            noise.playTick();
            prepare();
            const auto start = threadMilliseconds();
            work();
            const auto elapsed = threadMilliseconds() - start;

            if (i >= 5) // the first paints fill the framework's caches (glyphs, gradients)
                times.push_back (elapsed);
        }

        std::sort (times.begin(), times.end());
        Figures figures;
        figures.median = times[times.size() / 2];
        figures.best = times.front();

        for (const auto t : times)
            figures.mean += t / (double) times.size();

        return figures;
    }

    template <typename Work>
    Figures measure (NoiseSource& noise, int count, Work&& work)
    {
        return measure (noise, count, std::forward<Work> (work), [] {});
    }

    void print (const char* what, int width, int height, const Figures& f)
    {
        constexpr double tickMs = 33.0;
        std::printf ("  %-40s %4d x %-4d  median %7.3f ms  mean %7.3f ms  best %7.3f ms  (%5.1f%% of the tick)\n",
                     what, width, height, f.median, f.mean, f.best, 100.0 * f.median / tickMs);
    }

    void benchmarkSize (const char* sizeName, int viewWidth, int viewHeight, int count)
    {
        Processor processor;
        setUpTenBands (processor);
        NoiseSource noise (processor);

        for (int i = 0; i < 60; ++i)
            noise.playTick();

        VornaEqualizerGUI view (processor);
        view.setBounds (0, 0, viewWidth, viewHeight);
        view.stopTimer();
        view.setVisible (true); // a hidden component asks for no repaint
        auto& graph = findGraph (view);

        juce::Image graphImage (juce::Image::ARGB, graph.getWidth(), graph.getHeight(), true);
        juce::Image viewImage (juce::Image::ARGB, viewWidth, viewHeight, true);

        const auto paintView = [&]
        {
            juce::Graphics g (viewImage);
            view.paintEntireComponent (g, true);
        };

        // A new view selects the first band, here the high-pass one: two knobs, no dynamic zone.
        const auto highPassSelected = measure (noise, count, paintView);

        // The busiest inspector from here on: a Dynamic band selected, its zone fully shown (all
        // seven knobs).
        view.selectBand (1);

        for (int i = 0; i < 40; ++i)
            view.timerCallback();

        std::printf ("%s: view %d x %d, graph %d x %d, plot %d px wide\n", sizeName, viewWidth, viewHeight,
                     graph.getWidth(), graph.getHeight(),
                     (int) PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) viewWidth).width);

        const auto plot = PlotArea::forGraph ((float) graph.getWidth(), (float) graph.getHeight(), (float) viewWidth).toRectangle();
        auto showsDynamic = false;

        print ("curves only (buildCurves)", graph.getWidth(), graph.getHeight(),
               measure (noise, count, [&] { showsDynamic = graph.buildCurves (plot).showDynamic || showsDynamic; }));

        print ("graph paint", graph.getWidth(), graph.getHeight(), measure (noise, count, [&]
        {
            juce::Graphics g (graphImage);
            graph.paintEntireComponent (g, true);
        }));

        print ("main view paint, high-pass band selected", viewWidth, viewHeight, highPassSelected);
        print ("main view paint (graph, panels, knobs)", viewWidth, viewHeight, measure (noise, count, paintView));

        // The knobs, buttons and logo on their own, each painted where it sits in the view.
        print ("controls alone (knobs, buttons, logo)", viewWidth, viewHeight, measure (noise, count, [&]
        {
            juce::Graphics g (viewImage);

            for (auto* child : view.getChildren())
            {
                if (child == &graph || ! child->isVisible())
                    continue;

                const juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (child->getBounds());
                g.setOrigin (child->getPosition());
                child->paintEntireComponent (g, true);
            }
        }));

        // What the refresh tick repaints, as it asks: each tick first (untimed), then the view
        // painted within the areas that tick asked for, children included.
        juce::RectangleList<int> tickArea;
        const auto paintTickArea = [&]
        {
            juce::Graphics g (viewImage);
            g.reduceClipRegion (tickArea);
            view.paintEntireComponent (g, true);
        };
        const auto printTick = [&] (const char* what, const Figures& figures)
        {
            print (what, tickArea.getBounds().getWidth(), tickArea.getBounds().getHeight(), figures);
        };

        // The spectrum and the Dynamic bands' gains move: the whole graph.
        printTick ("tick repaint, spectrum and gains moving",
                   measure (noise, count, paintTickArea, [&] { tickArea = tickRepaintArea (view); }));

        // What a change of power repaints: the graph and both panels (timed with power on).
        auto* power = processor.apvts.getParameter (ParameterIds::power);
        power->setValueNotifyingHost (0.0f);
        tickArea = tickRepaintArea (view);
        power->setValueNotifyingHost (1.0f);
        view.timerCallback();
        printTick ("graph and both panels (power switched)", measure (noise, count, paintTickArea));

        // The inspector's part of the view's picture is redrawn on every tick while the dynamic zone
        // slides in or out: a Static bell is selected and made Dynamic and Static in turn.
        constexpr int bellSlot = 2;
        view.selectBand (bellSlot);
        auto ticks = 0;

        printTick ("tick repaint, dynamic zone sliding", measure (noise, count, paintTickArea, [&]
        {
            if (ticks++ % 12 == 0)
            {
                auto band = processor.getBandSnapshot (bellSlot).parameters;
                band.mode = band.mode == Processor::BandMode::Dynamic ? Processor::BandMode::Static : Processor::BandMode::Dynamic;
                processor.setBandParametersDirect (bellSlot, band);
            }

            tickArea = tickRepaintArea (view);
        }));

        // No Dynamic band: only the spectrum moves, and only where it moved is repainted.
        for (int slot = 0; slot < Processor::numBandSlots; ++slot)
        {
            auto band = processor.getBandSnapshot (slot).parameters;
            band.mode = Processor::BandMode::Static;
            processor.setBandParametersDirect (slot, band);
        }

        for (int i = 0; i < 40; ++i)
            view.timerCallback();

        printTick ("tick repaint, only the spectrum moving",
                   measure (noise, count, paintTickArea, [&] { tickArea = tickRepaintArea (view); }));

        // A size change redraws the view's whole picture: the width moves by a pixel before each paint.
        auto resizes = 0;

        print ("main view paint after a resize", viewWidth, viewHeight,
               measure (noise, count, paintView, [&] { view.setSize (viewWidth - (resizes++ % 2), viewHeight); }));

        std::printf ("  (dynamic curve and area shown: %s)\n", showsDynamic ? "yes" : "no");
    }
}

int main (int argc, char** argv)
{
    const auto count = argc > 1 ? std::max (10, std::atoi (argv[1])) : 200;
    const juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("One paint of the editor's main view, ten active bands (five Dynamic, moving), live spectrum; "
                 "%d paints per figure, 33 ms tick.\n", count);
    const juce::String only (argc > 2 ? argv[2] : "");

    if (only != "largest")
        benchmarkSize ("default size on 1920 x 1080 (editor 1131 x 707)", 1131, 643, count);

    if (only != "default")
        benchmarkSize ("largest size (editor 1840 x 1150)", 1840, 1046, count);

    return 0;
}
