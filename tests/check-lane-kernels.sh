#!/usr/bin/env bash
# Checks the chain's kernels compiled for wider instruction sets (LaneKernelAvx2.cpp,
# LaneKernelAvx512.cpp): each object may define, for other files to use, only its entry point and
# code in its own instruction set's namespace (lanes::avx2, lanes::avx512). Anything else, such as
# a template or inline function of the standard library that the compiler emitted out of line,
# could be picked by the linker for every caller, and then run with instructions the processor
# may not have. Nothing may run when the library loads either. (The compilers' own helpers for
# exceptions, __clang_call_terminate and the personality routine's address, hold no such code.)
#   check-lane-kernels.sh OBJECT...
set -euo pipefail
status=0

for object in "$@"; do
    # the namespace as it appears in mangled names
    case "$object" in
        *Avx512*) isa=avx512; mangled=5lanes6avx512 ;;
        *Avx2*)   isa=avx2;   mangled=5lanes4avx2 ;;
        *)        continue ;;
    esac

    # global and weak definitions: nm's type letter in capitals, or u, v, w
    foreign=$(nm --defined-only "$object" \
              | awk '$2 ~ /^([A-Z]|[uvw])$/ { print $3 }' \
              | grep -v -e "$mangled" -e '^_Z11runLaneStepR8LaneData' -e '^DW\.ref\.__gxx_personality_v0$' \
                        -e '^__clang_call_terminate$' || true)

    if [ -n "$foreign" ]; then
        echo "$object defines code outside lanes::$isa:"
        echo "$foreign" | c++filt
        status=1
    fi

    if objdump -h "$object" | grep -q -e init_array -e '\.ctors'; then
        echo "$object runs code when loaded"
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "The lane kernels keep to their instruction sets."
exit "$status"
