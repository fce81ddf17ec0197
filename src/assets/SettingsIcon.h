#pragma once

/** The settings button's gear: one path in a 24 by 24 view box, filled light grey. The hole in the
    middle is a second sub-path wound the other way. */
namespace SettingsIcon
{
    inline constexpr const char* svgText =
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="#D1D1D1">)svg"
        R"svg(<path fill-rule="evenodd" d="M10.3 1.5h3.4l.5 2.8c.7.2 1.4.5 2 .9l2.4-1.6 2.4 2.4-1.6 2.4c.4.6.7 1.3.9 2l2.8.5v3.4l-2.8.5c-.2.7-.5 1.4-.9 2l1.6 2.4-2.4 2.4-2.4-1.6c-.6.4-1.3.7-2 .9l-.5 2.8h-3.4l-.5-2.8c-.7-.2-1.4-.5-2-.9l-2.4 1.6-2.4-2.4 1.6-2.4c-.4-.6-.7-1.3-.9-2l-2.8-.5v-3.4l2.8-.5c.2-.7.5-1.4.9-2L3.4 6.0l2.4-2.4 2.4 1.6c.6-.4 1.3-.7 2-.9zM12 8.2a3.8 3.8 0 1 0 0 7.6 3.8 3.8 0 1 0 0-7.6z"/>)svg"
        R"svg(</svg>)svg";
}
