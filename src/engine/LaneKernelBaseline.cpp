// The lane widths of the baseline instruction set: 1 (the plain chain, slot after slot) and 4
// (SSE2 on x86-64, NEON on arm64).

#include "engine/LaneKernel.h"

void runLaneStep (LaneData<1>& data) noexcept { lanes::LaneKernel<1>::step (data); }
void runLaneStep (LaneData<4>& data) noexcept { lanes::LaneKernel<4>::step (data); }

bool canRunLaneWidth (int width) noexcept
{
   #if defined (__x86_64__) || defined (_M_X64)
    __builtin_cpu_init();

    if (width == 8)
        return __builtin_cpu_supports ("avx2");

    if (width == 16)
        return __builtin_cpu_supports ("avx512f");
   #endif

    return width == 1 || width == 4;
}
