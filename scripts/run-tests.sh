#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test; prints CTest's summary.
#   1. Release build (GCC): engine and audio-thread tests, the host check of the built VST3 and
#      LV2 bundles, lv2_validate.
#   2. Debug build (GCC, -O0): the engine and audio-thread tests again, with nothing inlined
#      (the chain's kernels built for wider instruction sets must be right there too), and the
#      host check of the debug bundles (leaked objects or failed assertions fail it).
#   3. Sanitizer build (clang, AddressSanitizer + UndefinedBehaviorSanitizer): the engine tests
#      again, and a bounded libFuzzer run over the state readers.
#   4. Thread sanitizer build (clang, ThreadSanitizer): the engine tests again, their threads
#      included, so every value that crosses threads without a lock is an atomic.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
build_debug=${DEBUG_BUILD_DIR:-$root/build-debug}
build_san=${SANITIZER_BUILD_DIR:-$root/build-sanitize}
build_tsan=${THREAD_SANITIZER_BUILD_DIR:-$root/build-tsan}
jobs=${JOBS:-$(nproc)}

"$root/scripts/install-deps.sh"

# Tests that need a display get one of their own, on a free display number; CI has none.
if [ -z "${DISPLAY:-}" ]; then
    source "$root/scripts/xvfb.sh"
    start_xvfb
fi

status=0

echo "== 1. Release build: plug-ins, tests, host check, benchmark"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DVORNA_BUILD_PLUGIN=ON -DVORNA_BUILD_TESTS=ON -DVORNA_BUILD_TOOLS=ON
cmake --build "$build" --parallel "$jobs"
(cd "$build" && ctest --output-on-failure --parallel "$jobs") || status=1

echo "== 2. Debug build: engine and audio-thread tests at -O0, the host check of the debug plug-ins"
# A debug build of the plug-ins reports leaked objects and failed assertions; the host check fails
# on either while it plays, restores and opens and closes the editors.
cmake -S "$root" -B "$build_debug" -DCMAKE_BUILD_TYPE=Debug \
      -DVORNA_BUILD_PLUGIN=ON -DVORNA_BUILD_TESTS=ON -DVORNA_BUILD_TOOLS=ON -DVORNA_BUILD_EDITOR_TESTS=OFF
cmake --build "$build_debug" --parallel "$jobs" --target VornaEngineTests VornaAudioThreadTests VornaHostCheck
(cd "$build_debug" && ctest --output-on-failure --parallel "$jobs" -L "engine|audio-thread|host") || status=1

echo "== 3. Sanitizer build: engine tests and fuzzing under ASan and UBSan"
sanitizers="-fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$root" -B "$build_san" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVORNA_BUILD_TOOLS=OFF -DVORNA_ALLOCATION_TESTS=OFF -DVORNA_BUILD_EDITOR_TESTS=OFF -DVORNA_BUILD_FUZZERS=ON \
      -DCMAKE_C_FLAGS="$sanitizers" -DCMAKE_CXX_FLAGS="$sanitizers" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build_san" --parallel "$jobs" --target VornaEngineTests VornaStateFuzzer
(cd "$build_san" && ctest --output-on-failure --parallel "$jobs") || status=1

echo "== 4. Thread sanitizer build: engine tests under TSan"
# The test that lists the presets from inside a signal handler (the fault it injects into a save)
# does there on purpose what a signal handler must not; ThreadSanitizer rightly reports it.
CC=clang CXX=clang++ cmake -S "$root" -B "$build_tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_BUILD_PLUGIN=OFF \
      -DVORNA_BUILD_TOOLS=OFF -DVORNA_ALLOCATION_TESTS=OFF -DVORNA_BUILD_EDITOR_TESTS=OFF \
      -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
      -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread"
cmake --build "$build_tsan" --parallel "$jobs" --target VornaEngineTests
(cd "$build_tsan" && ctest --output-on-failure --parallel "$jobs" -E "^Presets\.ListingDuringASaveNeverShowsItsTemporaryFile$") || status=1

if [ "$status" -ne 0 ]; then
    echo "== Some tests FAILED (see above)."
else
    echo "== All tests passed."
fi
exit "$status"
