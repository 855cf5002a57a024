// The translation kit: everything a translated 68000 routine is written
// with, so that it reads like the 68000 code it stands for. One instruction
// per line, operands in Motorola order (source, then destination), the size
// as a template parameter, a trailing comment with the address and the
// instruction:
//
//     move<B>(imm(0xFF), absw(vblank_armed_flag));  // $0B61C0  move.b #$FF,($FC0F).w
//
// Results and condition codes come from the shared operation semantics, cycle
// figures from the instruction form, calls, jumps and returns go through the
// dispatcher's templates.
#pragma once

#include "recomp_dispatch.h"
#include "recomp_kit_flow.h"
#include "recomp_kit_operands.h"
#include "recomp_kit_ops.h"
#include "recomp_kit_timing.h"
