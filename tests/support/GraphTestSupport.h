/*
 * A gtest fixture that builds a processor, puts bands into it, opens a main view at a fixed size
 * and drives the view's graph component with synthetic mouse and wheel events. SetUp clears every
 * band slot and marks the preset unmodified. A test then calls setBand for the bands it needs,
 * followed by openView. Only after openView may it use graph, plot, nodeOf, hitRadius or the mouse
 * helpers, because they all dereference the view. The mouse helpers call the graph's handlers
 * directly and remember the press position, so drag and release events report the same press
 * position as a real gesture.
 */
#pragma once

#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace graphtest
{
    using Access = VornaEqualizerGUITestAccess;
    using Graph = VornaEqualizerGUI::GraphComponent;

    /** The main view at the editor's default size on a 1920 x 1080 screen (below its menu bar). */
    constexpr int viewWidth = 1131, viewHeight = 643;

    // A plain left button with no keyboard modifiers; press and dragTo use it by default.
    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // Adds flags such as shift or command to the left button, e.g. withLeftButton
    // (juce::ModifierKeys::shiftModifier).
    inline juce::ModifierKeys withLeftButton (int extraFlags)
    {
        return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extraFlags);
    }

    /** A processor with no active band and an empty history, its preset not modified, and a main
        view of it at the default size. Add bands with `setBand` before `openView`. */
    class GraphFixture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Every slot gets default-constructed parameters, so nothing from the processor's own
            // starting bands survives into the test.
            for (int slot = 0; slot < test::Processor::numBandSlots; ++slot)
                processor.setBandParametersDirect (slot, {});

            // Done after the writes, so the starting state counts as an unmodified preset whatever
            // those writes did to the flag.
            markUnmodified();
        }

        void setBand (int slot, const test::Band& band)
        {
            processor.setBandParametersDirect (slot, band);
            // Marked again after each band, so a test's set-up never counts as an edit.
            markUnmodified();
        }

        // Sets the preset name to noPresetName and clears both flags.
        void markUnmodified() { processor.setCurrentPresetInfo (PresettableProcessor::noPresetName, false, false); }

        VornaEqualizerGUI& openView()
        {
            // Replaces any earlier view. The fixed bounds give the same pixel layout in every
            // test, so node positions and hit radii are repeatable.
            view = std::make_unique<VornaEqualizerGUI> (processor);
            view->setBounds (0, 0, viewWidth, viewHeight);
            return *view;
        }

        Graph& graph() { return Access::graph (*view); }
        PlotArea plot() { return Access::plotArea (graph()); }
        // Reads the band from the processor, not from the view, so after a gesture it shows what
        // the gesture wrote.
        test::Band band (int slot) const { return processor.getBandSnapshot (slot).parameters; }
        // Maps the band's parameters to graph pixels through nodePosition over the current plot
        // area.
        juce::Point<float> nodeOf (int slot) { return nodePosition (plot(), band (slot)); }
        // Scales with the view width: at 1131 pixels it is 0.012 * 1131, about 13.6 pixels.
        float hitRadius() const { return 0.012f * (float) view->getWidth(); }

        //==============================================================================
        juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods, juce::Point<float> pressPosition)
        {
            // The event time and the press time are both now, and the click count is 1. The graph
            // is both the event component and the originator, so positions are in graph
            // coordinates. The final argument marks the event as dragged whenever the position
            // differs from the press position.
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                     juce::MouseInputSource::defaultTiltY, &graph(), &graph(), now, pressPosition, now, 1,
                     position != pressPosition };
        }

        void press (juce::Point<float> position, juce::ModifierKeys mods = leftButton)
        {
            // Saved so that later dragTo and release events carry this press position.
            downPosition = position;
            graph().mouseDown (event (position, mods, position));
        }

        void dragTo (juce::Point<float> position, juce::ModifierKeys mods = leftButton)
        {
            graph().mouseDrag (event (position, mods, downPosition));
        }

        void release (juce::Point<float> position)
        {
            // Sent with no modifier flags.
            graph().mouseUp (event (position, {}, downPosition));
        }

        void moveTo (juce::Point<float> position) { graph().mouseMove (event (position, {}, position)); }

        void wheel (juce::Point<float> position, float deltaY, float deltaX = 0.0f)
        {
            // Value-initialised, so the wheel flags not set below (isReversed, isSmooth,
            // isInertial) are false.
            juce::MouseWheelDetails details {};
            details.deltaX = deltaX;
            details.deltaY = deltaY;
            graph().mouseWheelMove (event (position, {}, position), details);
        }

        /** A point of the plot area well away from every node of the test's bands. */
        juce::Point<float> emptySpot() { return { plot().left + 2.0f, plot().bottom() - 2.0f }; }

        test::Processor processor;
        // Null until openView is called; every helper that reaches the graph needs it set.
        std::unique_ptr<VornaEqualizerGUI> view;
        // The last press position, reused by dragTo and release.
        juce::Point<float> downPosition;
    };
}
