#!/usr/bin/env bash
# Checks, in a headless Ardour 7 session, what an LV2 host learns of the plug-in's four parameters:
# a session is saved with Output at -6 dB and Mix at 50 % (set through Ardour's own controls) and
# reopened; then Ardour saves the plug-in's state as a preset and loads it back. After each step
# the script prints what Ardour's controls read and which values the plug-in sent Ardour (LV2
# patch:Set messages on its output port, as Ardour's LV2 host received them).
# It also prints the presets Ardour's preset list offers for the plug-in: none of them may be
# nameless (a blank item in the list).
#
# Usage: tools/ardour-session-check/ardour-session-check.sh [FOLDER-WITH-THE-LV2-BUNDLE]
#   The folder defaults to the Release build's (build/VornaEqualizer_artefacts/Release/LV2).
# Needs: ardour (ardour7-lua), and gdb on x86-64 to see the messages: Ardour 7 keeps what they say
# in its own record of the plug-in's properties but puts it into none of its controls, so the
# script reads them where Ardour's LV2 host announces a received value (its PropertyChanged signal).
# Exit status: 0 when the plug-in told Ardour all four values after the preset load (power 1,
# defaultMode 0, mix 50, output -6) and Ardour lists no nameless preset for it, 1 otherwise, 2 when
# it could not run.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bundles=${1:-$root/build/VornaEqualizer_artefacts/Release/LV2}
ardour_lib=${ARDOUR_LIB:-/usr/lib/ardour7}

names=${BUILD_DIR:-$root/build}/product-names.sh
[ -f "$names" ] || { echo "no $names (configure the build first)" >&2; exit 2; }
source "$names"
uri=$plugin_uri
[ -d "$bundles/$product_name.lv2" ] || { echo "no \"$product_name.lv2\" in $bundles (build it first)" >&2; exit 2; }
command -v ardour7-lua >/dev/null || { echo "ardour7-lua not found (apt-get install ardour)" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-ardour-check.XXXXXX") || exit 2
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# Ardour keeps its configuration, plug-in cache and any preset in the work folder, not in the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export LV2_PATH="$(cd "$bundles" && pwd):${LV2_PATH:-/usr/lib/lv2}"
export CHECK_COMMON="$here/common.lua" CHECK_STATUS="$work/status" CHECK_SESSION="$work/session" CHECK_URI="$uri"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"

# Lines of Ardour's that say nothing about the plug-in.
noise='^\[Inferior |^Function "|^Breakpoint 1 |Falling back to Reasonable Synth|Butler drops pool trash|direct dispatch of call slot|^\[New Thread|^\[Thread|libthread_db|^Using host|^$|BFD: |^warning: (Can.t read|Section)|Switching to Thread'

run_lua() {
    : >"$work/status"
    (cd "$work" && timeout -k 10 300 "$@" </dev/null 2>&1) | grep -v -E "$noise"
    [ "$(tail -n 1 "$work/status")" = OK ] || { echo "Ardour failed: $(cat "$work/status")" >&2; exit 2; }
}

echo "== saving a session (Ardour $(ardour7-lua --version 2>/dev/null | sed -n 's/^ardour-lua version //p' | head -n 1))"
run_lua ardour7-lua "$here/save.lua" | tee "$work/save.log" || exit 2

echo "== reopening it"
if command -v gdb >/dev/null && [ "$(uname -m)" = x86_64 ]; then
    # Stop where Ardour's LV2 host announces a property value it received from the plug-in
    # (LV2Plugin emits its PropertyChanged signal), print the property's URID and the value (an
    # ARDOUR::Variant: its type first, a float at byte 48), and go on.
    cat >"$work/gdb-commands" <<'GDB'
set pagination off
set confirm off
set breakpoint pending on
break _ZN3PBD7Signal2IvjN6ARDOUR7VariantENS_17OptionalLastValueIvEEEclEjS2_
commands
silent
printf "received from the plug-in: property URID %u, value type %d, value %g\n", $esi, *(int*)$rdx, *(float*)((char*)$rdx + 48)
continue
end
run
GDB
    export LD_LIBRARY_PATH=$ardour_lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} ARDOUR_DATA_PATH=/usr/share/ardour7 \
           ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH=$ardour_lib VAMP_PATH=$ardour_lib/vamp
    run_lua gdb -batch -nx -x "$work/gdb-commands" --args "$ardour_lib/luasession" "$here/reopen.lua" | tee "$work/reopen.log"
else
    echo "(gdb is not installed: the values the plug-in sends are not shown)"
    run_lua ardour7-lua "$here/reopen.lua" | tee "$work/reopen.log"
fi

# Pair each received URID with its property, per step, and judge the step after the preset load.
echo "== summary"
awk '
    function listed(step,    i, id, line) {
        line = ""
        for (i = 1; i <= 4; ++i) {
            id = ids[i]
            line = line (i > 1 ? ", " : "") id " " ((step, id) in got ? got[step, id] : "(nothing)")
        }
        return line
    }
    BEGIN { split("power defaultMode mix output", ids, " "); step = "reopen" }
    /^property [A-Za-z]+ has URID/ { name[$5] = $2 }
    /^-- preset/ { step = "preset" }
    /^-- end/ { step = "end" }
    /^received from the plug-in/ { urid = $7; sub(",", "", urid); message[++count] = step " " urid " " $NF }
    /^Ardour.s controls after/ { print }
    END {
        for (i = 1; i <= count; ++i) {
            split(message[i], part, " ")
            if ((part[2] in name) && !((part[1], name[part[2]]) in got)) got[part[1], name[part[2]]] = part[3]
        }
        print "The plug-in told Ardour after reopening:               " listed("reopen")
        print "The plug-in told Ardour after the preset was loaded:   " listed("preset")
        ok = got["preset", "power"] == 1 && got["preset", "defaultMode"] == 0 && got["preset", "mix"] == 50 && got["preset", "output"] == -6
        print ok ? "PASS  the plug-in told Ardour all four values of the state it was given" \
                 : "FAIL  the plug-in did not tell Ardour all four values of the state it was given"
        exit ok ? 0 : 1
    }' "$work/reopen.log"
values_status=$?

nameless=$(sed -n 's/^presets listed by Ardour: [0-9]*, without a name: \([0-9]*\)$/\1/p' "$work/save.log")
if [ -z "$nameless" ]; then
    echo "FAIL  Ardour's preset list for the plug-in was not read"
    presets_status=1
elif [ "$nameless" -eq 0 ]; then
    echo "PASS  Ardour's preset list for the plug-in has no nameless item"
    presets_status=0
else
    echo "FAIL  Ardour's preset list for the plug-in has $nameless nameless item(s)"
    presets_status=1
fi

[ "$values_status" -eq 0 ] && [ "$presets_status" -eq 0 ]
