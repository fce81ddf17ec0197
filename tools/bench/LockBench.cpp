// Measures how long threads other than the audio thread hold the processor's callback lock while
// they apply factory presets, load user presets, step undo and redo and restore host blobs, and how
// long an audio thread running 64-sample blocks beside them waits for that lock. It prints the
// figures and judges nothing.
//
// Usage: VornaLockBench [operations-per-kind]     (default 2000)
//
// Each kind runs alone beside the audio thread, then all of them run together on two threads (the
// editor's and the host's) while a third saves the state. The audio thread sleeps until each block
// is due (64 samples at 48 kHz, 1.33 ms), takes the callback lock as the plug-in wrappers do and
// processes the block; it runs with real-time priority, and the program's memory is locked, as
// real-time audio hosts do, when the system grants it. A first phase runs the audio thread alone:
// its waits there are what the machine itself adds.
//
// How a hold is timed: the framework's CriticalSection is a pthread mutex, and every
// pthread_mutex_lock and pthread_mutex_unlock of this program passes through the two wrappers at the
// end of this file, which time each thread's outermost hold of the one mutex behind the processor's
// callback lock. User presets are written to a temporary HOME, removed at the end.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <pthread.h>
#include <sys/mman.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PluginProcessor.h"

namespace
{
    using Processor = VornaEqualizerAudioProcessor;
    using Clock = std::chrono::steady_clock;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;

    double microsecondsBetween (Clock::time_point start, Clock::time_point end)
    {
        return std::chrono::duration<double, std::micro> (end - start).count();
    }

    /** Durations in microseconds; room is reserved up front so that recording never allocates. */
    class Durations
    {
    public:
        explicit Durations (size_t capacity) { values.reserve (capacity); }

        void add (double microseconds) noexcept
        {
            if (values.size() < values.capacity())
                values.push_back (microseconds);
            else
                ++dropped;
        }

        size_t size() const noexcept { return values.size(); }

        size_t countAbove (double microseconds) const
        {
            return (size_t) std::count_if (values.begin(), values.end(), [=] (double v) { return v > microseconds; });
        }

        /** The value at this fraction of the sorted durations (1 gives the longest). */
        double quantile (double fraction) const
        {
            if (values.empty())
                return 0.0;

            auto sorted = values;
            std::sort (sorted.begin(), sorted.end());
            const auto index = (size_t) std::min ((double) sorted.size() - 1.0, fraction * (double) sorted.size());
            return sorted[index];
        }

        double longest() const { return values.empty() ? 0.0 : *std::max_element (values.begin(), values.end()); }

    private:
        std::vector<double> values;
        size_t dropped = 0;
    };

    //==============================================================================
    // The callback lock's mutex, and where the current thread's holds of it are recorded.
    std::atomic<const void*> watchedMutex { nullptr };
    thread_local Durations* holdsOfThisThread = nullptr;
    thread_local int watchedDepth = 0;
    thread_local Clock::time_point watchedSince;

    void lockTaken (const void* mutex) noexcept
    {
        if (mutex == watchedMutex.load (std::memory_order_relaxed) && watchedDepth++ == 0)
            watchedSince = Clock::now();
    }

    void lockReleasing (const void* mutex) noexcept
    {
        if (mutex == watchedMutex.load (std::memory_order_relaxed) && --watchedDepth == 0 && holdsOfThisThread != nullptr)
            holdsOfThisThread->add (microsecondsBetween (watchedSince, Clock::now()));
    }

    //==============================================================================
    /** Runs 64-sample blocks in real time under the callback lock and records how long each one
        waited for the lock. */
    class AudioThread
    {
    public:
        explicit AudioThread (Processor& p) : processor (p), waits (2'000'000) {}

        void start()
        {
            running = true;
            thread = std::thread ([this] { run(); });
        }

        void stop()
        {
            running = false;
            thread.join();
        }

        const Durations& getWaits() const noexcept { return waits; }
        int getLateBlocks() const noexcept { return lateBlocks; }
        bool hadRealTimePriority() const noexcept { return realTime; }

    private:
        void run()
        {
            sched_param parameters {};
            parameters.sched_priority = 70;
            realTime = pthread_setschedparam (pthread_self(), SCHED_FIFO, &parameters) == 0;

            juce::AudioBuffer<float> noise (2, 48000), block (2, blockSize);
            std::mt19937 random (7);
            std::uniform_real_distribution<float> level (-0.25f, 0.25f);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < noise.getNumSamples(); ++i)
                    noise.setSample (channel, i, level (random));

            juce::MidiBuffer midi;
            const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / sampleRate));
            auto due = Clock::now();
            int position = 0;

            while (running)
            {
                due += period;
                std::this_thread::sleep_until (due);

                for (int channel = 0; channel < 2; ++channel)
                    block.copyFrom (channel, 0, noise, channel, position, blockSize);

                position = (position + blockSize) % (noise.getNumSamples() - blockSize);

                const auto asked = Clock::now();
                const juce::ScopedLock lock (processor.getCallbackLock());
                const auto got = Clock::now();
                waits.add (microsecondsBetween (asked, got));
                processor.processBlock (block, midi);

                if (Clock::now() > due + period)
                    ++lateBlocks;
            }
        }

        Processor& processor;
        Durations waits;
        std::thread thread;
        std::atomic<bool> running { false };
        int lateBlocks = 0;
        bool realTime = false;
    };

    //==============================================================================
    struct Kind
    {
        const char* name;
        std::function<void (int)> operation;
    };

    /** Runs the operations of the given kinds one after the other on one thread, recording the
        thread's holds of the callback lock. */
    class Worker
    {
    public:
        Worker (std::vector<Kind> kindsIn, int countIn) : kinds (std::move (kindsIn)), count (countIn), holds ((size_t) countIn * 8) {}

        void start() { thread = std::thread ([this] { run(); }); }
        void join() { thread.join(); }

        const Durations& getHolds() const noexcept { return holds; }
        double getSeconds() const noexcept { return seconds; }

    private:
        void run()
        {
            holdsOfThisThread = &holds;
            const auto started = Clock::now();

            for (int i = 0; i < count; ++i)
                for (auto& kind : kinds)
                    kind.operation (i);

            seconds = microsecondsBetween (started, Clock::now()) * 1.0e-6;
            holdsOfThisThread = nullptr;
        }

        std::vector<Kind> kinds;
        int count;
        Durations holds;
        std::thread thread;
        double seconds = 0.0;
    };

    void printHolds (const char* label, const Durations& holds, int operations, double seconds)
    {
        std::printf ("  %-34s %6d ops  %7zu holds  longest %8.1f us  99.9%% %7.1f  99%% %7.1f  median %6.1f  (%.0f us per op)\n",
                     label, operations, holds.size(), holds.longest(), holds.quantile (0.999), holds.quantile (0.99),
                     holds.quantile (0.5), seconds * 1.0e6 / std::max (1, operations));
    }

    void printWaits (const AudioThread& audio)
    {
        const auto& waits = audio.getWaits();
        std::printf ("  %-34s %7zu blocks  longest wait %8.1f us  99.9%% %7.1f  waits > 50 us: %zu, > 1 ms: %zu; blocks finished late: %d\n",
                     "audio thread (64-sample blocks)", waits.size(), waits.longest(), waits.quantile (0.999),
                     waits.countAbove (50.0), waits.countAbove (1000.0), audio.getLateBlocks());
    }

    /** Runs the workers beside a fresh audio thread (or the audio thread alone for a while, when
        there are none) and prints what each held and what the audio waited. */
    void runPhase (Processor& processor, const char* title, std::vector<std::pair<const char*, Worker*>> workers, int operations)
    {
        std::printf ("\n%s\n", title);
        AudioThread audio (processor);
        audio.start();
        std::this_thread::sleep_for (std::chrono::milliseconds (50));

        for (auto& [label, worker] : workers)
            worker->start();

        for (auto& [label, worker] : workers)
            worker->join();

        std::this_thread::sleep_for (std::chrono::milliseconds (workers.empty() ? 2000 : 20));
        audio.stop();

        for (auto& [label, worker] : workers)
            printHolds (label, worker->getHolds(), operations, worker->getSeconds());

        printWaits (audio);

        if (! audio.hadRealTimePriority())
            std::printf ("  (the audio thread ran without real-time priority: the system refused it)\n");
    }

    //==============================================================================
    /** Points HOME at a new temporary folder for the user presets, and removes it at the end. */
    class TemporaryHome
    {
    public:
        TemporaryHome()
        {
            std::string pattern = "/tmp/vorna-lockbench-XXXXXX";

            if (mkdtemp (pattern.data()) != nullptr)
            {
                folder = juce::File (pattern);
                setenv ("HOME", pattern.c_str(), 1);
                unsetenv ("XDG_CONFIG_HOME");
            }
        }

        ~TemporaryHome() { folder.deleteRecursively(); }

        bool isValid() const { return folder.isDirectory(); }

    private:
        juce::File folder;
    };

    juce::MemoryBlock blobOf (Processor& processor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        return blob;
    }

    int run (int operations)
    {
        TemporaryHome home;

        if (! home.isValid())
        {
            std::fprintf (stderr, "no temporary folder for the user presets\n");
            return 1;
        }

        Processor processor;
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
        watchedMutex = &processor.getCallbackLock();

        const auto factoryNames = processor.getFactoryPresetNames();
        const juce::StringArray userNames { "User A", "User B", "User C", "User D" };
        std::vector<juce::MemoryBlock> blobs;

        for (int i = 0; i < userNames.size(); ++i)
        {
            processor.applyFactoryPreset (factoryNames[i * 3 + 1]);
            processor.setBandParameters (0, processor.getBandSnapshot (0).parameters);

            if (! processor.saveUserPreset (userNames[i]))
            {
                std::fprintf (stderr, "could not save the user preset \"%s\"\n", userNames[i].toRawUTF8());
                return 1;
            }

            blobs.push_back (blobOf (processor));
        }

        std::printf ("Callback lock held by non-audio threads, and the audio thread's waits for it; %d operations of each kind\n",
                     operations);

        // Alternating presets, so that each one records an undo step for the undo and redo phases.
        const Kind factory { "factory preset", [&] (int i) { processor.applyFactoryPreset (factoryNames[i % 2 == 0 ? 3 : 7]); } };
        const Kind undo { "undo", [&] (int) { processor.performUndo(); } };
        const Kind redo { "redo", [&] (int) { processor.performRedo(); } };
        const Kind load { "user preset load", [&] (int i) { processor.loadUserPreset (userNames[i % userNames.size()]); } };
        const Kind restore { "host state restore", [&] (int i)
                             {
                                 const auto& blob = blobs[(size_t) i % blobs.size()];
                                 processor.setStateInformation (blob.getData(), (int) blob.getSize());
                             } };
        const Kind save { "host state save", [&] (int) { blobOf (processor); } };

        // What the audio thread waits when nothing else takes the lock: the machine's own latency.
        runPhase (processor, "== the audio thread alone, for 2 s", {}, 0);

        for (const auto& kind : { factory, undo, redo, load, restore })
        {
            Worker worker ({ kind }, operations);
            runPhase (processor, (std::string ("== ") + kind.name + " alone").c_str(), { { kind.name, &worker } }, operations);
        }

        const auto mixedOperations = std::max (1, operations / 4);
        Worker editor ({ factory, load, undo, redo }, mixedOperations);
        Worker host ({ restore }, mixedOperations * 4);
        Worker saver ({ save }, mixedOperations * 4);
        runPhase (processor, "== all together: the editor's thread (factory preset, user preset load, undo, redo), "
                             "the host's (restore) and a saving thread",
                  { { "editor: presets, loads, undo, redo", &editor }, { "host: restores", &host }, { "saver: saves", &saver } },
                  mixedOperations * 4);
        return 0;
    }
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto operations = argc > 1 ? std::max (1, std::atoi (argv[1])) : 2000;

    // Pages the system reclaims and faults back in would stall a thread while it holds the lock.
    if (mlockall (MCL_CURRENT | MCL_FUTURE) != 0)
        std::printf ("(memory not locked: the system refused it)\n");

    return run (operations);
}

//==============================================================================
// The wrappers that time the holds. The program's own calls (the framework's among them) bind to
// these; the C library's are found once through the next definition in the lookup order (no
// function-local static: its guard could itself take a mutex).
namespace
{
    using MutexFunction = int (*) (pthread_mutex_t*);

    MutexFunction findNext (std::atomic<MutexFunction>& cache, const char* name) noexcept
    {
        auto function = cache.load (std::memory_order_relaxed);

        if (function == nullptr)
        {
            function = reinterpret_cast<MutexFunction> (dlsym (RTLD_NEXT, name));
            cache.store (function, std::memory_order_relaxed);
        }

        return function;
    }

    std::atomic<MutexFunction> nextLock { nullptr }, nextTryLock { nullptr }, nextUnlock { nullptr };
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        const auto result = findNext (nextLock, "pthread_mutex_lock") (mutex);

        if (result == 0)
            lockTaken (mutex);

        return result;
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        const auto result = findNext (nextTryLock, "pthread_mutex_trylock") (mutex);

        if (result == 0)
            lockTaken (mutex);

        return result;
    }

    int pthread_mutex_unlock (pthread_mutex_t* mutex)
    {
        lockReleasing (mutex);
        return findNext (nextUnlock, "pthread_mutex_unlock") (mutex);
    }
}
