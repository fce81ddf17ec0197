#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

namespace test
{
    /** Collects the areas that a component and its children ask to repaint, in the component's
        coordinates, standing in for its cached image while it lives: the component paints
        nothing meanwhile. Only a visible component passes its requests on. */
    class RepaintRecorder
    {
    public:
        explicit RepaintRecorder (juce::Component& target) : component (target)
        {
            auto owned = std::make_unique<Recorder>();
            recorder = owned.get();
            component.setCachedComponentImage (owned.release()); // the component owns it
            clear();
        }

        ~RepaintRecorder() { component.setCachedComponentImage (nullptr); }

        RepaintRecorder (const RepaintRecorder&) = delete;
        RepaintRecorder& operator= (const RepaintRecorder&) = delete;

        void clear() noexcept
        {
            recorder->areas.clear();
            recorder->all = false;
        }

        /** The areas asked for since the last clear. */
        juce::RectangleList<int> areas() const
        {
            return recorder->all ? juce::RectangleList<int> (component.getLocalBounds()) : recorder->areas;
        }

    private:
        struct Recorder : juce::CachedComponentImage
        {
            void paint (juce::Graphics&) override {}
            bool invalidateAll() override { all = true; return true; }
            bool invalidate (const juce::Rectangle<int>& area) override { areas.add (area); return true; }
            void releaseResources() override {}

            juce::RectangleList<int> areas;
            bool all = false;
        };

        juce::Component& component;
        Recorder* recorder = nullptr;
    };
}
