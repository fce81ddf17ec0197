#pragma once

#include <cmath>

/** Nearest integer, halves away from zero: the rounding of the editor's pixel positions and sizes.
    Not interchangeable with juce::roundToInt, which rounds halves to the even neighbour.

    A float is rounded as a float and a double as a double: each caller keeps the precision its
    arithmetic was done in (an int argument is ambiguous on purpose). */
inline int roundHalfAway (float value) noexcept
{
    return (int) std::round (value);
}

inline int roundHalfAway (double value) noexcept
{
    return (int) std::round (value);
}
