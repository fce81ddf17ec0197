#!/usr/bin/env bash
# Renders the editor into PNG files: tools/screenshot.sh [OUTPUT_FOLDER] [NAME_FILTER]
# Builds the screenshot tool if needed, starts an Xvfb of its own when there is no display, and
# uses the DejaVu fonts so the pictures are repeatable.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
out=${1:-$root/out/screenshots}
filter=${2:-}

cmake --build "$build" --target VornaScreenshot --parallel "$(nproc)" >/dev/null

if [ -z "${DISPLAY:-}" ]; then
    source "$root/scripts/xvfb.sh"
    start_xvfb
fi

export JUCE_FONT_PATH=${JUCE_FONT_PATH:-/usr/share/fonts/truetype/dejavu}
"$build/tools/screenshot/VornaScreenshot" "$out" "$filter"
