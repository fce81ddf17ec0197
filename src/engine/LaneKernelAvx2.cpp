// Eight lanes, compiled with AVX2 (x86-64 only; see LaneMath.h for what may be used here).

#include "engine/LaneKernel.h"

#if defined (__x86_64__) || defined (_M_X64)
#if ! defined (__AVX2__)
 #error "This file is compiled with AVX2"
#endif

void runLaneStep (LaneData<8>& data) noexcept { lanes::LaneKernel<8>::step (data); }
#endif
