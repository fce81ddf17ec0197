#!/usr/bin/env bash
# scripts/install-deps.sh against a stand-in apt-get that reports another package manager's lock a
# given number of times before it succeeds: the script waits and tries again while the lock is
# held, gives up with a message once its wait has run out, and stops at once on any other failure.
# Usage: install-deps-test.sh path/to/install-deps.sh
set -uo pipefail

script=$1
[ "$(id -u)" -eq 0 ] || { echo "needs root, as the script itself (it would call sudo)"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The stand-in: fails with apt's lock message while $work/locked-calls is above 0, or with another
# message when $work/other-failure exists; records each call's arguments.
cat >"$work/apt-get" <<'EOF'
#!/usr/bin/env bash
work=$(dirname "$0")
echo "$*" >>"$work/calls"
locked=$(cat "$work/locked-calls")
if [ "$locked" -gt 0 ]; then
    echo $((locked - 1)) >"$work/locked-calls"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    exit 100
fi
if [ -e "$work/other-failure" ]; then
    echo "E: Unable to locate package juce-modules-source" >&2
    exit 100
fi
exit 0
EOF
chmod +x "$work/apt-get"

failures=0

# run_case NAME LOCKED_CALLS WAIT OTHER_FAILURE EXPECTED_STATUS EXPECTED_CALLS [TEXT THE OUTPUT MUST HOLD]
run_case() {
    local name=$1 locked=$2 wait=$3 other=$4 expected_status=$5 expected_calls=$6 text=${7:-}
    echo "$locked" >"$work/locked-calls"
    rm -f "$work/calls" "$work/other-failure"
    [ "$other" = yes ] && touch "$work/other-failure"

    local status=0
    VORNA_APT_GET="$work/apt-get" VORNA_APT_LOCK_WAIT=$wait "$script" >"$work/output" 2>&1 || status=$?
    local calls
    calls=$(wc -l <"$work/calls")

    local problems=()
    [ "$status" -eq "$expected_status" ] || problems+=("exit status $status, expected $expected_status")
    [ "$calls" -eq "$expected_calls" ] || problems+=("$calls apt-get calls, expected $expected_calls")
    grep -q 'DPkg::Lock::Timeout=' "$work/calls" || problems+=("apt-get was not asked to wait for dpkg's lock")
    if [ -n "$text" ] && ! grep -q "$text" "$work/output"; then problems+=("no \"$text\" in the output"); fi

    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok: $name"
    else
        echo "FAILED: $name: ${problems[*]}"
        sed 's/^/    /' "$work/output"
        failures=$((failures + 1))
    fi
}

run_case "no lock: update, then install" 0 60 no 0 2
run_case "a lock held once: waits, then goes on" 1 60 no 0 3 "another package manager holds the lock; waiting"
run_case "a lock held beyond the wait: gives up and says so" 1000 0 no 100 1 "gave up after waiting 0 s"
run_case "another failure: stops at once" 0 60 yes 100 1 "Unable to locate package"

[ "$failures" -eq 0 ]
