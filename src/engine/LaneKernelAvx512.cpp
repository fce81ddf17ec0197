// Sixteen lanes, compiled with AVX-512F (x86-64 only; see LaneMath.h for what may be used here).

#include "engine/LaneKernel.h"

#if defined (__x86_64__) || defined (_M_X64)
#if ! defined (__AVX512F__)
 #error "This file is compiled with AVX-512F"
#endif

void runLaneStep (LaneData<16>& data) noexcept { lanes::LaneKernel<16>::step (data); }
#endif
