# Sourced by the scripts that need an X display and may run where there is none.
#
# start_xvfb: starts an Xvfb of this script's own on a display number that no other X server uses
# (Xvfb picks it and writes it to a descriptor when it accepts connections: -displayfd), exports
# DISPLAY, and stops that Xvfb when the calling script exits. Two scripts started at once on one
# machine get two displays. The screen is 1920 x 1080 unless XVFB_SCREEN says otherwise.

start_xvfb() {
    local number_file number=
    number_file=$(mktemp)

    Xvfb -displayfd 3 -screen 0 "${XVFB_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT

    # Xvfb writes the number and a line end once it is ready; 30 s at most.
    for _ in $(seq 300); do
        if [ "$(tail -c 1 "$number_file")" = "" ] && [ -s "$number_file" ]; then
            number=$(tr -dc '0-9' < "$number_file")
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done

    rm -f "$number_file"

    if [ -z "$number" ]; then
        echo "Xvfb did not start (is the xvfb package installed?)" >&2
        return 1
    fi

    export DISPLAY=":$number"
    echo "Xvfb on display $DISPLAY"
}
