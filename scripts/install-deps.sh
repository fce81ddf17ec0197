#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run. Run as root (or with sudo).
#
# While another package manager holds the package lists or dpkg (an upgrade running on a fresh
# machine, say), it waits for it, at most VORNA_APT_LOCK_WAIT seconds (default 900), and says so
# when that time runs out. VORNA_APT_GET names the apt-get to run (default apt-get).
set -euo pipefail

packages=(
    build-essential cmake pkg-config git
    juce-modules-source           # JUCE 7.0.5 and, through it, the X11, ALSA, FreeType and GL headers
    libjack-jackd2-dev            # the Standalone's JACK support
    libgtest-dev libgmock-dev libbenchmark-dev
    libexpat1-dev                 # the XML reader for state that comes from outside
    libfftw3-dev                  # the analyser's FFT (through the framework's FFTW engine)
    clang libclang-rt-14-dev      # sanitizer builds and libFuzzer
    xvfb xauth                    # a display for tests that need one
    libxcomposite-dev             # the host check reads editor windows back through Composite
    libxtst-dev                   # editor tests type and click through the X server (XTEST)
    fonts-dejavu-core
    lv2-dev sordi lilv-utils      # lv2_validate and friends for the host check
    liblilv-dev                   # the benchmark's LV2 host
)

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi

lock_wait=${VORNA_APT_LOCK_WAIT:-900}
apt_get=${VORNA_APT_GET:-apt-get}
retry_seconds=5

# Runs apt-get; while it fails because another package manager holds a lock, runs it again until
# lock_wait seconds have passed since the first try. dpkg's lock apt waits for itself (within the
# time left); the package lists' lock it does not, so the loop waits for that one.
run_apt_get() {
    local deadline=$((SECONDS + lock_wait)) output status
    output=$(mktemp)

    while true; do
        status=0
        "${sudo[@]}" "$apt_get" -o "DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0))" "$@" 2>&1 \
            | tee "$output" || status=$?

        if [ "$status" -eq 0 ] || ! grep -qE 'Could not get lock|Unable to (acquire|lock)' "$output"; then
            rm -f "$output"
            return "$status"
        fi

        if [ "$SECONDS" -ge "$deadline" ]; then
            rm -f "$output"
            echo "install-deps: gave up after waiting ${lock_wait} s for another package manager to let go of its lock." >&2
            echo "install-deps: run this again once it has finished (VORNA_APT_LOCK_WAIT sets the wait in seconds)." >&2
            return "$status"
        fi

        echo "install-deps: another package manager holds the lock; waiting (at most $((deadline - SECONDS)) s more)..."
        sleep "$retry_seconds"
    done
}

export DEBIAN_FRONTEND=noninteractive
run_apt_get update
run_apt_get install -y --no-install-recommends "${packages[@]}"
