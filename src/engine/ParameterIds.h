#pragma once

#include <array>

/** The ids of the four host parameters, in host order. Hosts store automation and state under
    them, so they never change. */
namespace ParameterIds
{
    inline constexpr const char* power = "power";
    inline constexpr const char* defaultMode = "defaultMode";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* output = "output";

    inline constexpr std::array<const char*, 4> inHostOrder { power, defaultMode, mix, output };
}
