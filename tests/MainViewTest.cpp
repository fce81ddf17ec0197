/*
 * Checks the equalizer's main view built over a test processor: which band a new view selects,
 * where the graph lands inside the view, and that the processor's editor opens and paints under
 * one 1920 by 1080 display. Private children are reached through the view's test access class.
 */
#include <gtest/gtest.h>

#include "EditorTestSupport.h"

namespace
{
    using Access = VornaEqualizerGUITestAccess;

    TEST (MainViewStructure, NewViewSelectsTheFirstActiveBand)
    {
        test::Processor processor;
        // Removing band 0 and setting band 7 directly leaves 7 as the band the new view is
        // expected to select.
        processor.removeBand (0);
        processor.setBandParametersDirect (7, test::makeBand (test::Type::Notch, 4000.0f, 0.0f, 2.0f));

        VornaEqualizerGUI view (processor);
        EXPECT_EQ (view.getSelectedBandIndex(), 7);
    }

    TEST (MainViewStructure, GraphGetsThePanelLessItsInset)
    {
        test::Processor processor;
        VornaEqualizerGUI view (processor);
        view.setBounds (0, 0, 960, 546);
        // For a 960 by 546 view the graph starts 36 pixels in on both axes and spans 887 by 319,
        // so its right edge sits at 923 and its bottom at 355.
        EXPECT_EQ (Access::graph (view).getBounds(), juce::Rectangle<int> (36, 36, 887, 319));
    }

    TEST (EditorWindow, OpensPaintsAndCloses)
    {
        const test::ScopedDisplays displays ({ { 0, 0, 1920, 1080 } });
        test::Processor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
        ASSERT_NE (editor, nullptr);
        const auto image = test::paintToImage (*editor);
        // An image as wide as the editor shows the editor had its size before it was painted.
        EXPECT_EQ (image.getWidth(), editor->getWidth());
    }
}
