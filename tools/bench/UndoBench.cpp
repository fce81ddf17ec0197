// Measures what the undo history costs: the heap a processor gains over a run of user edits that
// each record one undo step, divided by the steps held, and the time an edit takes. It prints the
// figures and judges nothing.
//
// Usage: VornaUndoBench [edits]   (default 30000, the history's limit)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <random>

#include "PluginProcessor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;

    /** Bytes the C allocator has handed out and not yet got back (glibc). */
    double heapInUse()
    {
        const auto info = mallinfo2();
        return (double) info.uordblks + (double) info.hblkhd;
    }

    /** One user edit, cycling through what the editor does: knob and node edits of the bands, new
        and deleted bands, and the default mode for new bands. */
    void edit (Processor& processor, int number, std::mt19937& random)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto slot = number % 4;

        switch (number % 10)
        {
            case 0:
            {
                auto band = Processor::BandParameters {};
                band.frequency = 40.0f + 9000.0f * unit (random);
                processor.addBand (band);
                break;
            }
            case 5:
                processor.removeBand (1 + number % 3);
                break;
            case 9:
            {
                processor.beginUndoTransaction ("Default New Band Mode");
                auto* mode = processor.apvts.getParameter (ParameterIds::defaultMode);
                mode->setValueNotifyingHost (mode->getValue() < 0.5f ? 1.0f : 0.0f);
                processor.commitUndoTransactionIfNeeded();
                break;
            }
            default:
            {
                auto band = processor.getBandSnapshot (slot).parameters;
                band.active = true;
                band.frequency = 20.0f + 19000.0f * unit (random);
                band.gain = -18.0f + 36.0f * unit (random);
                band.q = 0.2f + 10.0f * unit (random);
                processor.beginUndoTransaction (number % 2 == 0 ? "Edit Band" : "Move Band");
                processor.setBandParameters (slot, band);
                processor.commitUndoTransactionIfNeeded();
                break;
            }
        }
    }

    int countUndoSteps (Processor& processor)
    {
        auto steps = 0;

        for (; processor.canUndo(); ++steps)
            processor.performUndo();

        return steps;
    }
}

int main (int argc, char** argv)
{
    const auto edits = argc > 1 ? std::max (1, std::atoi (argv[1])) : 30000;
    const juce::ScopedJuceInitialiser_GUI juce;

    auto processor = std::make_unique<Processor>();
    std::mt19937 random (42);

    // Warm up the allocator and the processor's own caches before the heap is measured.
    for (int i = 0; i < 10; ++i)
        edit (*processor, i, random);

    const auto heapBefore = heapInUse();
    const auto start = std::chrono::steady_clock::now();

    for (int i = 0; i < edits; ++i)
        edit (*processor, i, random);

    const auto seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    const auto heapAfter = heapInUse();
    const auto steps = countUndoSteps (*processor);

    std::printf ("undo history after %d edits: %d steps held\n", edits, steps);
    std::printf ("  heap growth:   %.1f MB\n", (heapAfter - heapBefore) / (1024.0 * 1024.0));
    std::printf ("  per step:      %.0f bytes\n", (heapAfter - heapBefore) / std::max (1, steps));
    std::printf ("  per edit:      %.1f us (the edit, its snapshots and the step)\n", 1.0e6 * seconds / edits);
    return 0;
}
