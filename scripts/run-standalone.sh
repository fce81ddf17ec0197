#!/usr/bin/env bash
# Installs what is needed, builds the plug-ins, installs them for the current user
# (~/.vst3 and ~/.lv2) and starts the Standalone app when a display is present.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVORNA_BUILD_TESTS=OFF -DVORNA_BUILD_TOOLS=OFF
cmake --build "$build" --parallel "$(nproc)"
source "$build/product-names.sh"

artefacts="$build/VornaEqualizer_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/$product_name.vst3" "$HOME/.lv2/$product_name.lv2"
cp -r "$artefacts/VST3/$product_name.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/$product_name.lv2" "$HOME/.lv2/"
echo "Installed: $HOME/.vst3/$product_name.vst3 and $HOME/.lv2/$product_name.lv2"

if [ -z "${DISPLAY:-}" ]; then
    echo "No display (DISPLAY is not set): not starting the Standalone app."
    echo "Start it on a desktop with: \"$artefacts/Standalone/$product_name\""
    exit 0
fi

exec "$artefacts/Standalone/$product_name"
