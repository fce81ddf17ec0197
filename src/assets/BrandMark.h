#pragma once

/** The brand mark: one path in a 100 by 100 view box (a stylised equalizer curve through a ring). */
namespace BrandMark
{
    inline constexpr const char* svgText =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)"
        R"(<path fill="#5ADBFF" fill-rule="evenodd" d="M50 4a46 46 0 1 0 0.01 0zM50 12a38 38 0 1 1 -0.01 0z)"
        R"(M14 56c10 0 14-4 19-14s9-18 17-18 12 10 16 22 8 18 20 18v8c-16 0-21-10-25-22s-7-18-11-18-7 6-11 14-10 18-25 18z"/>)"
        R"(</svg>)";
}
