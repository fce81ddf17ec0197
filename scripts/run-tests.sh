#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; prints CTest's summary.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
jobs=$(nproc)

"$root/scripts/install-deps.sh"

# Tests that need a display get one; CI has none.
if [ -z "${DISPLAY:-}" ]; then
    export DISPLAY=:93
    Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
fi

echo "== Release build: plug-ins, tests, host check, benchmark"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DVORNA_BUILD_PLUGIN=ON -DVORNA_BUILD_TESTS=ON -DVORNA_BUILD_TOOLS=ON
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs")
