#pragma once

#include <cstdint>
#include <cstring>

/** The bit pattern of a float, for comparing values exactly: -0 differs from +0, and a NaN
    equals only a NaN of the same payload. */
inline std::uint32_t bitsOf (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

/** The float with this bit pattern. */
inline float floatOf (std::uint32_t bits) noexcept
{
    float value;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}
