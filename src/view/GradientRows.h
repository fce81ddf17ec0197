#pragma once

#include <juce_graphics/juce_graphics.h>

/** Opaque vertical gradients filled row by row with solid colours: a fraction of the cost of
    blending every pixel of the gradient, and the same pixels where the rows are device rows. */
namespace GradientRows
{
    /** True where the context's rows are rows of device pixels (a scale of 1). */
    bool fillsExactly (juce::Graphics&);

    /** Fills an area with the colours that filling it with the gradient would give it: each row's
        colour is read from one column of the gradient rendered alike. The gradient must be
        opaque and vertical with its ends on whole pixels, and the context one where fillsExactly
        holds. */
    void fill (juce::Graphics&, const juce::ColourGradient& gradient, juce::Rectangle<int> area);
}
