#!/usr/bin/env bash
# Usage: tools/lv2-validate.sh BUNDLE.lv2
#
# Runs lv2_validate (packages lv2-dev and sordi) on the bundle's .ttl files and fails on any report
# other than the ones JUCE 7.0.5's TTL generator causes in every JUCE plug-in:
#   - doap:maintainer and doap:release on a plug-in that is not a doap:Project;
#   - ui:noUserResize listed as the UI's extension data;
#   - opts:interface listed as an optional feature of the UI;
#   - the preset's state property <PLUGIN-URI:Program>, which no vocabulary defines (two reports:
#     undefined, and no label; our build leaves the one nameless preset out, and with it these);
#   - lv2:portProperty lv2:enumeration / lv2:toggled on a discrete patch parameter (an lv2:Parameter,
#     not an lv2:Port); JUCE's LV2 hosting reads exactly these to show the parameter as a switch.
# Prints what it filtered and what it did not.

set -u

if [ "$#" -ne 1 ]; then
    echo "usage: $0 BUNDLE.lv2" >&2
    exit 2
fi

bundle=$1

if ! command -v lv2_validate > /dev/null 2>&1; then
    echo "FAIL  lv2_validate not found: install the lv2-dev and sordi packages" >&2
    exit 2
fi

if [ ! -d "$bundle" ]; then
    echo "FAIL  no bundle at $bundle" >&2
    exit 2
fi

# lv2_validate hands its arguments on unquoted, so a path with a space ("Vorna Equalizer.lv2") would
# be split and silently skipped: run it inside the bundle on bare file names instead.
cd "$bundle" || exit 2

shopt -s nullglob
ttl_files=(*.ttl)

if [ "${#ttl_files[@]}" -eq 0 ]; then
    echo "FAIL  no .ttl files in $bundle" >&2
    exit 1
fi

for file in "${ttl_files[@]}"; do
    case "$file" in
        *[[:space:]]*)
            echo "FAIL  lv2_validate cannot take a file name with white space: $file" >&2
            exit 1 ;;
    esac
done

echo "lv2_validate in $bundle on: ${ttl_files[*]}"

output=$(lv2_validate "${ttl_files[@]}" 2>&1)
validator_status=$?

# sord_validate prints each report as a line "error: ..." or "warning: ..." followed by indented
# lines (subject, predicate, object), sometimes with an empty line between. Join each report into one
# line with " | " between its parts, and classify it.
reports=$(printf '%s\n' "$output" | awk '
    function flush() { if (report != "") print report; report = "" }
    /^(error|warning): / { flush(); report = $0; next }
    /^[ \t]+[^ \t]/ && report != "" { sub (/^[ \t]+/, ""); report = report " | " $0; next }
    /^[ \t]*$/ { next }
    { flush() }
    END { flush() }')

others=$(printf '%s\n' "$output" | grep -Ev '^(error|warning): |^[[:space:]]|^$' || true)

known_pattern() {
    local report=$1
    local doap='http://usefulinc.com/ns/doap#'
    local core='http://lv2plug.in/ns/lv2core#'

    case "$report" in
        "error: Subject not in domain <${doap}Project> | "*" | ${doap}maintainer | "*)
            echo "doap:maintainer outside a doap:Project" ;;
        "error: Subject not in domain <${doap}Project> | "*" | ${doap}release | "*)
            echo "doap:release outside a doap:Project" ;;
        "error: Object not in range <${core}ExtensionData> | "*" | ${core}extensionData | http://lv2plug.in/ns/extensions/ui#noUserResize")
            echo "ui:noUserResize listed as extension data" ;;
        "error: Object not in range <${core}Feature> | "*" | ${core}optionalFeature | http://lv2plug.in/ns/ext/options#interface")
            echo "opts:interface listed as an optional feature" ;;
        "error: Use of undefined property | "*" | "*":Program | "*)
            echo "undefined :Program state property" ;;
        "error: Property <"*":Program> has no label | "*)
            echo "undefined :Program state property (no label)" ;;
        "error: Subject not in domain <${core}Port> | "*" | ${core}portProperty | ${core}enumeration" \
        | "error: Subject not in domain <${core}Port> | "*" | ${core}portProperty | ${core}toggled")
            echo "lv2:portProperty on a discrete lv2:Parameter" ;;
        *)
            return 1 ;;
    esac
}

filtered=0
unexpected=0
error_reports=0

while IFS= read -r report; do
    [ -z "$report" ] && continue

    case "$report" in
        error:*) error_reports=$((error_reports + 1)) ;;
    esac

    if reason=$(known_pattern "$report"); then
        filtered=$((filtered + 1))
        echo "FILTERED  ($reason)  $report"
    else
        unexpected=$((unexpected + 1))
        echo "UNEXPECTED  $report"
    fi
done <<< "$reports"

if [ -n "$others" ]; then
    printf '%s\n' "$others" | sed 's/^/lv2_validate: /'
fi

echo "lv2 validate: $filtered known reports filtered, $unexpected unexpected"

if [ "$unexpected" -ne 0 ]; then
    echo "FAIL  $unexpected report(s) beyond the ones JUCE 7.0.5's TTL generator causes"
    exit 1
fi

# Each of the bundle's files must have been read and parsed: the validator skips what it cannot
# open, and reports a file it cannot parse, only in passing.
for file in "${ttl_files[@]}"; do
    if printf '%s\n' "$others" | grep -qxF "Skipping file $file"; then
        echo "FAIL  lv2_validate skipped $file"
        exit 1
    fi
done

if printf '%s\n' "$others" | grep -q '^error reading'; then
    echo "FAIL  lv2_validate could not read a file"
    exit 1
fi

# The validator's own count must match what was read, so a report in a shape this script does not
# parse cannot slip through.
found_line=$(printf '%s\n' "$others" | grep -E '^Found [0-9]+ errors? among' || true)
counted_errors=$(printf '%s\n' "$found_line" | sed -nE 's/^Found ([0-9]+) errors?.*/\1/p')

if [ -z "$found_line" ]; then
    if [ "$validator_status" -ne 0 ] || [ "$error_reports" -ne 0 ]; then
        echo "FAIL  lv2_validate exited with $validator_status without its summary line"
        exit 1
    fi
    counted_errors=0
fi

if [ "$counted_errors" != "$error_reports" ]; then
    echo "FAIL  lv2_validate counted $counted_errors errors, $error_reports were read"
    exit 1
fi

echo "PASS  nothing beyond JUCE 7.0.5's known reports"
exit 0
