#!/usr/bin/env bash
# Checks that a built plug-in module exports its format's entry points and nothing of its own code or
# of the libraries linked into it: a host process holds many modules, and an exported symbol of ours
# could bind to another module's copy, or theirs to ours.
#   exported-symbols.sh MODULE.so ENTRY_POINT...
# The C++ standard library's template instantiations (namespace std) stay exported: that is how the
# toolchain keeps them unique per process, and they are the same everywhere.
set -euo pipefail
module=$1; shift
[ -f "$module" ] || { echo "no such module: $module"; exit 1; }

exported=$(nm -D --defined-only "$module" | awk '{print $3}' \
           | grep -v -E '^_Z(N|NK|Z|ZN|GVZN|TV|TI|TS)?St' | sort)
expected=$(printf '%s\n' "$@" | sort)

if [ "$exported" != "$expected" ]; then
    echo "$module exports:"
    diff <(echo "$expected") <(echo "$exported") | sed -n 's/^> /  unexpected: /p; s/^< /  missing: /p'
    exit 1
fi
echo "$module exports only: $(echo $expected)"
