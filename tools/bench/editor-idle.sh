#!/usr/bin/env bash
# Prints how much CPU a plug-in's editor costs its host, ours beside x42 fil4's when that is
# installed; it judges nothing.
#
# Host: jalv.gtk3 on a JACK server with the dummy driver (48 kHz, 512-sample periods), under an
# Xvfb of the script's own (1920 x 1080). CPU is utime + stime of the whole host process from
# /proc/<pid>/stat over SECONDS seconds (after SETTLE seconds), as % of one core.
#
# "The editor adds" = CPU of jalv.gtk3 running the plug-in with its editor, minus CPU of console
# jalv running the same plug-in with no editor on the same audio. So it also holds what the host
# spends on showing an editor at all (jalv.gtk3's own 30 Hz update of its UI), which is the same
# for both plug-ins. Without an editor a JUCE plug-in (ours) runs its own message thread, which
# polls every millisecond and stops while an editor is open (the host's idle calls then drive the
# message loop): the threads of console jalv that wake 500 times a second or more are left out
# of "no editor" and printed apart, so that the difference is what the editor costs, not what it
# saves.
#
# Rows:
#   at rest, 100 %   silence (nothing connected to the inputs), the editor shown; ours at display
#                    size 100 %, fil4 at its own size
#   at rest, 150 %   the same with ours at display size 150 % (fil4 as above)
#   unmapped         silence, the host's top-level windows unmapped (xdotool windowunmap), as a
#                    host hides an editor's window
#   pink noise       pink noise into the inputs (x42's test signal in a second console jalv), the
#                    editor shown: the spectrum moving
# The pointer rests in the screen's corner, outside every window (a pointer left over the editor
# can hover a control). Each round measures ours at 150 % first, so that no row of ours follows
# the other size's pink noise in the round. Rounds alternate ours and fil4. Each figure is the
# minimum over the rounds of the CPU of that host process; "adds" is the minimum with the editor
# less the minimum without it.
#
# Usage: tools/bench/editor-idle.sh [--rounds N] [--seconds S] [--settle S] [--bundle DIR]
#   --bundle   the folder holding "Vorna Equalizer.lv2" (default: the Release build's)
# The script starts an Xvfb of its own on a free display number (scripts/xvfb.sh).
# Needs: jalv jackd2 xvfb xdotool x11-utils bc; fil4 and the pink noise come from x42-plugins.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
rounds=3
seconds=20
settle=6
bundle_dir=$root/build/VornaEqualizer_artefacts/Release/LV2

while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds=$2; shift 2 ;;
        --seconds) seconds=$2; shift 2 ;;
        --settle) settle=$2; shift 2 ;;
        --bundle) bundle_dir=$2; shift 2 ;;
        -h|--help) sed -n '2,30p' "$0"; exit 0 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done

names=${BUILD_DIR:-$root/build}/product-names.sh
[ -f "$names" ] || { echo "no $names (configure the build first)" >&2; exit 1; }
source "$names"

ours_uri=$plugin_uri
fil4_uri='http://gareus.org/oss/lv2/fil4#stereo'
noise_uri=http://gareus.org/oss/lv2/testsignal
pink_noise_mode=4

for tool in jalv jalv.gtk3 jackd jack_lsp jack_connect Xvfb xdotool xwininfo bc; do
    command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install jalv jackd2 xvfb xdotool x11-utils bc)" >&2; exit 1; }
done

ours_bundle="$bundle_dir/$product_name.lv2"
[ -f "$ours_bundle/manifest.ttl" ] || { echo "no LV2 bundle at $ours_bundle (build the VornaEqualizer_LV2 target)" >&2; exit 1; }

have_fil4=no
have_noise=no
if LV2_PATH=/usr/lib/lv2 lv2info "$fil4_uri" >/dev/null 2>&1 || [ -d /usr/lib/lv2/fil4.lv2 ]; then have_fil4=yes; fi
if [ -d /usr/lib/lv2/testsignal.lv2 ]; then have_noise=yes; fi
[ "$have_fil4" = yes ] || echo "x42 fil4 is not installed (apt-get install x42-plugins): ours alone"
[ "$have_noise" = yes ] || echo "x42's test signal is not installed (apt-get install x42-plugins): no pink noise row"

work=$(mktemp -d /tmp/vorna-editor-idle.XXXXXX)
declare -A running # the processes this script started and has not stopped yet, by pid
servers=()         # Xvfb and jackd, stopped last

started() { running[$1]=1; }

stop_pid() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    unset "running[$1]"
}

cleanup() {
    exec 3>&- 4>&- 2>/dev/null || true
    local pid
    for pid in "${!running[@]}"; do stop_pid "$pid"; done
    for ((i = ${#servers[@]} - 1; i >= 0; i--)); do stop_pid "${servers[i]}"; done
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../../scripts/xvfb.sh
source "$root/scripts/xvfb.sh"
screen_width=1920
screen_height=1080
XVFB_SCREEN=${screen_width}x${screen_height}x24 start_xvfb >/dev/null
servers+=("$xvfb_pid")
trap cleanup EXIT

export JACK_DEFAULT_SERVER=vorna-idle-$$
jackd -n "$JACK_DEFAULT_SERVER" -r -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
servers+=($!)
sleep 2
jack_lsp >/dev/null 2>&1 || { echo "the JACK server did not start:" >&2; cat "$work/jackd.log" >&2; exit 1; }

# Everything the plug-ins keep goes to a home of the script's own.
export HOME=$work/home
mkdir -p "$HOME"
export LV2_PATH="$bundle_dir:/usr/lib/lv2"

# Our editor's display size comes from its preferences file, beside its preset folder.
version=$(sed -n 's/.*doap:revision "\([^"]*\)".*/\1/p' "$ours_bundle/dsp.ttl" | head -1)
settings_dir="$HOME/.config/$company_id/$product_name/version_$version"

set_display_size() {
    mkdir -p "$settings_dir"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="defaultGuiScalePreset" val="%s"/>\n</PROPERTIES>\n' "$1" \
        >"$settings_dir/$product_name.settings"
}

# "tid cpu-ticks voluntary-context-switches" for each thread of a process.
thread_counts() {
    local task
    for task in /proc/"$1"/task/*; do
        echo "${task##*/} $(awk '{ print $14 + $15 }' "$task/stat" 2>/dev/null || echo 0)" \
             "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status" 2>/dev/null || echo 0)"
    done
}

# Prints two figures in % of one core over the measuring time: the whole process, and those of its
# threads that woke 500 times a second or more (threads that poll every millisecond).
measure() { # pid
    sleep "$settle"
    local before after total_before total_after
    total_before=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
    before=$(thread_counts "$1")
    sleep "$seconds"
    if ! total_after=$(awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null); then
        echo "a host process ended while measured; its figure is left out" >&2
        return
    fi
    after=$(thread_counts "$1")
    awk -v hz="$(getconf CLK_TCK)" -v seconds="$seconds" -v total=$((total_after - total_before)) '
        FNR == NR { ticks[$1] = $2; wakes[$1] = $3; next }
        ($1 in ticks) && $3 - wakes[$1] >= 500 * seconds { pollers += $2 - ticks[$1] }
        END { printf "%.2f %.2f\n", 100 * total / (hz * seconds), 100 * pollers / (hz * seconds) }' \
        <(echo "$before") <(echo "$after")
}

# The whole process, in % of one core.
measure_whole() { measure "$1" | cut -d' ' -f1; }

audio_inputs() { # client
    jack_lsp -p -t "$1:" | awk '/^[^ \t]/ { port = $0 } /properties: input/ { input[port] = 1 } /audio/ { if (port in input) print port }'
}

noise_pid=
start_noise() { # into client
    mkfifo "$work/fifo-pink"
    jalv -n pink "$noise_uri" <"$work/fifo-pink" >"$work/pink.log" 2>&1 &
    noise_pid=$!
    started "$noise_pid"
    exec 3>"$work/fifo-pink" # console jalv reads its commands from there, and ends at its end
    sleep 1.5
    echo "set mode $pink_noise_mode" >&3
    local port
    for port in $(audio_inputs "$1"); do jack_connect pink:out "$port"; done
}

stop_noise() {
    exec 3>&-
    stop_pid "$noise_pid"
    rm -f "$work/fifo-pink"
    noise_pid=
}

declare -A minimum

note() { # key value (none: nothing to note)
    [ -n "$2" ] || return 0
    local old=${minimum[$1]:-}
    if [ -z "$old" ] || [ "$(echo "$2 < $old" | bc)" = 1 ]; then minimum[$1]=$2; fi
}

# Notes the whole process less its polling threads, and those threads apart. With no editor open
# a JUCE plug-in (ours) runs a message thread of its own that polls every millisecond; an open
# editor stops it and has the host's idle calls drive the message loop. That thread is what the
# plug-in costs without an editor, not something the editor saves.
note_without_pollers() { # key "total pollers"
    local total pollers
    [ -n "$2" ] || return 0
    read -r total pollers <<<"$2"
    note "$1" "$(echo "$total - $pollers" | bc)"
    note "$1 pollers" "$pollers"
}

# One plug-in without an editor: silence, then pink noise.
measure_without_editor() { # name uri
    local client="$1-dsp" pid
    mkfifo "$work/fifo-$client"
    jalv -n "$client" "$2" <"$work/fifo-$client" >"$work/$client.log" 2>&1 &
    pid=$!
    started "$pid"
    exec 4>"$work/fifo-$client"
    note_without_pollers "$1 none silence" "$(measure "$pid")"
    if [ "$have_noise" = yes ]; then
        start_noise "$client"
        note_without_pollers "$1 none noise" "$(measure "$pid")"
        stop_noise
    fi
    exec 4>&-
    stop_pid "$pid"
    rm -f "$work/fifo-$client"
}

# The shown windows of a process that are children of the root window, as a host hides them. (Its
# inner windows stay as they are: GTK does not map an inner window again that someone else unmapped.)
top_level_windows() { # pid
    local window
    for window in $(xdotool search --onlyvisible --pid "$1"); do
        if xwininfo -tree -id "$window" | grep -q "Parent window id: .*(the root window)"; then echo "$window"; fi
    done
}

# One plug-in with its editor shown: at rest, unmapped, then with pink noise.
measure_with_editor() { # name uri size-label full
    local client="$1-ui" pid windows window
    jalv.gtk3 --jack-name="$client" "$2" >"$work/$client.log" 2>&1 &
    pid=$!
    started "$pid"
    xdotool search --sync --onlyvisible --pid "$pid" >/dev/null
    xdotool mousemove "$((screen_width - 1))" "$((screen_height - 1))"
    note "$1 rest $3" "$(measure_whole "$pid")"

    if [ "$4" = full ]; then
        windows=$(top_level_windows "$pid")
        for window in $windows; do xdotool windowunmap "$window"; done
        note "$1 unmapped" "$(measure_whole "$pid")"
        for window in $windows; do xdotool windowmap "$window"; done

        if [ "$have_noise" = yes ]; then
            start_noise "$client"
            note "$1 noise" "$(measure_whole "$pid")"
            stop_noise
        fi
    fi

    stop_pid "$pid"
}

echo "Editor CPU in jalv.gtk3 (dummy JACK, 48 kHz / 512, Xvfb $DISPLAY): $rounds rounds of ${seconds} s per figure"

for ((round = 1; round <= rounds; round++)); do
    echo "  round $round of $rounds..."
    set_display_size 150
    measure_with_editor ours "$ours_uri" 150 rest
    set_display_size 100
    measure_without_editor ours "$ours_uri"
    measure_with_editor ours "$ours_uri" 100 full

    if [ "$have_fil4" = yes ]; then
        measure_without_editor fil4 "$fil4_uri"
        measure_with_editor fil4 "$fil4_uri" 100 full
    fi
done

# Prints a row: label, then for each plug-in the host's % with the editor, without, and the difference.
row() { # label our-key fil4-key key-without
    printf '  %-16s' "$1"
    local name with without
    for name in ours fil4; do
        [ "$name" = ours ] || [ "$have_fil4" = yes ] || continue
        if [ "$name" = ours ]; then with=${minimum[ours $2]:-}; else with=${minimum[fil4 $3]:-}; fi
        without=${minimum[$name $4]:-}
        if [ -z "$with" ] || [ -z "$without" ]; then
            printf '  %26s' "-"
        else
            printf '  %6.2f - %5.2f = %6.2f %%' "$with" "$without" "$(echo "$with - $without" | bc)"
        fi
    done
    echo
}

echo
printf '  %-16s  %26s' "" "ours: host - no editor = adds"
[ "$have_fil4" = yes ] && printf '  %26s' "fil4: host - no editor = adds"
echo
row "at rest, 100 %" "rest 100" "rest 100" "none silence"
row "at rest, 150 %" "rest 150" "rest 100" "none silence"
row "unmapped" "unmapped" "unmapped" "none silence"
[ "$have_noise" = yes ] && row "pink noise" "noise" "noise" "none noise"
echo "  (% of one core; fil4 at its own size in both rest rows; minima over $rounds rounds)"
echo "  Without an editor ours also runs JUCE's message thread, polling every millisecond:" \
     "${minimum[ours none silence pollers]:-?} % of a core, left out of ours' \"no editor\" above."
