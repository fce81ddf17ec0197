#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, test and run. Run as root (or with sudo).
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

export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update
"${sudo[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
