// Kit code that no 68000 can run must not compile. Each block below is one
// such form, selected by defining KIT_REJECT_<name>; the text after
// "expect:" must appear in the compiler's messages, so that the block fails
// for the reason it is about. With no block selected the file holds the forms
// at the edge of each rule, which must compile (the build compiles it so).
#include "recomp_kit.h"

using namespace kit;

#if defined(KIT_REJECT_add_to_an)  // expect: ADD: an address register destination is ADDA
void snippet() { add<W>(d0, a0); }
#elif defined(KIT_REJECT_sub_to_an)  // expect: SUB: an address register destination is SUBA
void snippet() { sub<L>(d1, a2); }
#elif defined(KIT_REJECT_and_to_an)  // expect: AND: the destination must be Dn or alterable memory
void snippet() { and_<W>(d0, a0); }
#elif defined(KIT_REJECT_or_to_an)  // expect: OR: the destination must be Dn or alterable memory
void snippet() { or_<L>(d0, a3); }
#elif defined(KIT_REJECT_eor_to_an)  // expect: EOR: the destination must be Dn or alterable memory
void snippet() { eor<W>(d0, a1); }
#elif defined(KIT_REJECT_move_to_an)  // expect: MOVE: an address register destination is MOVEA
void snippet() { move<L>(d0, a0); }
#elif defined(KIT_REJECT_addi_to_an)  // expect: ADDI: the destination must be Dn or alterable memory
void snippet() { addi<W>(imm(1), a0); }
#elif defined(KIT_REJECT_subi_to_an)  // expect: SUBI: the destination must be Dn or alterable memory
void snippet() { subi<L>(imm(1), a0); }
#elif defined(KIT_REJECT_andi_to_an)  // expect: ANDI: the destination must be Dn or alterable memory
void snippet() { andi<W>(imm(1), a0); }
#elif defined(KIT_REJECT_ori_to_an)  // expect: ORI: the destination must be Dn or alterable memory
void snippet() { ori<W>(imm(1), a0); }
#elif defined(KIT_REJECT_eori_to_an)  // expect: EORI: the destination must be Dn or alterable memory
void snippet() { eori<W>(imm(1), a0); }
#elif defined(KIT_REJECT_cmpi_an)  // expect: CMPI: the operand must be Dn or alterable memory
void snippet() { cmpi<W>(imm(1), a0); }
#elif defined(KIT_REJECT_clr_an)  // expect: CLR: the destination must be Dn or alterable memory
void snippet() { clr<W>(a0); }
#elif defined(KIT_REJECT_neg_an)  // expect: NEG: the operand must be Dn or alterable memory
void snippet() { neg<L>(a0); }
#elif defined(KIT_REJECT_negx_an)  // expect: NEGX: the operand must be Dn or alterable memory
void snippet() { negx<W>(a0); }
#elif defined(KIT_REJECT_not_an)  // expect: NOT: the operand must be Dn or alterable memory
void snippet() { not_<W>(a0); }
#elif defined(KIT_REJECT_tst_an)  // expect: TST: the operand must be Dn or alterable memory
void snippet() { tst<W>(a0); }
#elif defined(KIT_REJECT_scc_an)  // expect: Scc: the operand must be Dn or alterable memory
void snippet() { s<EQ>(a0); }
#elif defined(KIT_REJECT_tas_an)  // expect: TAS: the operand must be Dn or alterable memory
void snippet() { tas(a0); }
#elif defined(KIT_REJECT_nbcd_an)  // expect: NBCD: the operand must be Dn or alterable memory
void snippet() { nbcd(a0); }
#elif defined(KIT_REJECT_btst_an)  // expect: BTST: the operand cannot be an address register
void snippet() { btst(imm(1), a0); }
#elif defined(KIT_REJECT_bset_an)  // expect: BCHG/BCLR/BSET: the operand must be Dn or alterable memory
void snippet() { bset(d0, a0); }
#elif defined(KIT_REJECT_shift_an)  // expect: shift/rotate: a count shifts a data register
void snippet() { asl<W>(imm(1), a0); }
#elif defined(KIT_REJECT_shift_memory_an)  // expect: shift/rotate: the one-operand form shifts a word of alterable memory
void snippet() { lsr(a0); }
#elif defined(KIT_REJECT_addq_byte_an)  // expect: ADDQ: an address register takes a word or a long, not a byte
void snippet() { addq<B>(1, a0); }
#elif defined(KIT_REJECT_subq_byte_an)  // expect: SUBQ: an address register takes a word or a long, not a byte
void snippet() { subq<B>(1, a0); }
#elif defined(KIT_REJECT_move_byte_from_an)  // expect: MOVE: a byte cannot be read from an address register
void snippet() { move<B>(a0, d0); }
#elif defined(KIT_REJECT_add_byte_from_an)  // expect: ADD: a byte cannot be read from an address register
void snippet() { add<B>(a0, d0); }
#elif defined(KIT_REJECT_cmp_byte_from_an)  // expect: CMP: a byte cannot be read from an address register
void snippet() { cmp<B>(a0, d0); }
#elif defined(KIT_REJECT_and_from_an)  // expect: AND: the source cannot be an address register
void snippet() { and_<W>(a0, d0); }
#elif defined(KIT_REJECT_or_from_an)  // expect: OR: the source cannot be an address register
void snippet() { or_<L>(a0, d0); }
#elif defined(KIT_REJECT_mulu_from_an)  // expect: MULU: the source cannot be an address register
void snippet() { mulu(a0, d0); }
#elif defined(KIT_REJECT_muls_from_an)  // expect: MULS: the source cannot be an address register
void snippet() { muls(a0, d0); }
#elif defined(KIT_REJECT_divu_from_an)  // expect: DIVU: the source cannot be an address register
void snippet() { divu(a0, d0, 0x001000); }
#elif defined(KIT_REJECT_divs_from_an)  // expect: DIVS: the source cannot be an address register
void snippet() { divs(a0, d0, 0x001000); }
#elif defined(KIT_REJECT_chk_from_an)  // expect: CHK: the bound cannot be an address register
void snippet() { chk<W>(a0, d0, 0x001000); }
#elif defined(KIT_REJECT_move_to_sr_from_an)  // expect: MOVE to SR: the source cannot be an address register
void snippet() { move_to_sr(a0); }
#elif defined(KIT_REJECT_move_from_sr_to_an)  // expect: MOVE from SR: the destination must be Dn or alterable memory
void snippet() { move_from_sr(a0); }

// Immediate and PC-relative operands are never written.
#elif defined(KIT_REJECT_move_to_imm)  // expect: MOVE: the destination must be Dn or alterable memory (not #imm or PC-relative)
void snippet() { move<W>(d0, imm(1)); }
#elif defined(KIT_REJECT_move_to_pc_relative)  // expect: MOVE: the destination must be Dn or alterable memory (not #imm or PC-relative)
void snippet() { move<W>(d0, pcd(0x001000)); }
#elif defined(KIT_REJECT_add_to_pc_index)  // expect: ADD: the destination must be Dn or alterable memory (not #imm or PC-relative)
void snippet() { add<W>(d0, pcx(0x001000, xw(d1))); }
#elif defined(KIT_REJECT_add_imm_to_memory)  // expect: ADD: to memory the source must be Dn (#imm,<ea> is ADDI)
void snippet() { add<W>(imm(1), ind(a0)); }
#elif defined(KIT_REJECT_addq_to_pc_relative)  // expect: ADDQ: the destination must be alterable (not #imm or PC-relative)
void snippet() { addq<W>(1, pcd(0x001000)); }
#elif defined(KIT_REJECT_subq_to_imm)  // expect: SUBQ: the destination must be alterable (not #imm or PC-relative)
void snippet() { subq<W>(1, imm(5)); }
#elif defined(KIT_REJECT_clr_imm)  // expect: CLR: the destination must be Dn or alterable memory
void snippet() { clr<B>(imm(0)); }
#elif defined(KIT_REJECT_tst_pc_relative)  // expect: TST: the operand must be Dn or alterable memory
void snippet() { tst<W>(pcd(0x001000)); }
#elif defined(KIT_REJECT_cmpi_pc_relative)  // expect: CMPI: the operand must be Dn or alterable memory
void snippet() { cmpi<W>(imm(1), pcd(0x001000)); }
#elif defined(KIT_REJECT_bset_pc_relative)  // expect: BCHG/BCLR/BSET: the operand must be Dn or alterable memory
void snippet() { bset(imm(1), pcd(0x001000)); }
#elif defined(KIT_REJECT_btst_static_on_imm)  // expect: BTST: a static bit number cannot test an immediate
void snippet() { btst(imm(1), imm(3)); }
#elif defined(KIT_REJECT_shift_memory_pc_relative)  // expect: shift/rotate: the one-operand form shifts a word of alterable memory
void snippet() { lsl(pcd(0x001000)); }
#elif defined(KIT_REJECT_scc_pc_relative)  // expect: Scc: the operand must be Dn or alterable memory
void snippet() { s<NE>(pcd(0x001000)); }

// LEA, PEA, JMP and JSR take control modes only.
#elif defined(KIT_REJECT_lea_dn)  // expect: LEA: the source must be a control mode
void snippet() { lea(d0, a0); }
#elif defined(KIT_REJECT_lea_postinc)  // expect: LEA: the source must be a control mode
void snippet() { lea(postinc(a1), a0); }
#elif defined(KIT_REJECT_lea_imm)  // expect: LEA: the source must be a control mode
void snippet() { lea(imm(0x1000), a0); }
#elif defined(KIT_REJECT_pea_predec)  // expect: PEA: the source must be a control mode
void snippet() { pea(predec(a1)); }
#elif defined(KIT_REJECT_pea_an)  // expect: PEA: the source must be a control mode
void snippet() { pea(a1); }
#elif defined(KIT_REJECT_jmp_an)  // expect: JMP: the target must be a control mode
void snippet() { jmp(a0); }
#elif defined(KIT_REJECT_jmp_postinc)  // expect: JMP: the target must be a control mode
void snippet() { jmp(postinc(a0)); }
#elif defined(KIT_REJECT_jsr_dn)  // expect: JSR: the target must be a control mode
void snippet() { (void)jsr(d0, 0x001000, 0x001002); }
#elif defined(KIT_REJECT_jsr_imm)  // expect: JSR: the target must be a control mode
void snippet() { (void)jsr(imm(0x002000), 0x001000, 0x001006); }

// MOVEM: registers to -(An) or alterable control memory, from (An)+ or
// control memory.
#elif defined(KIT_REJECT_movem_to_postinc)  // expect: MOVEM: registers go to -(An) or alterable control memory
void snippet() { movem<L>(d0 - d3, postinc(a0)); }
#elif defined(KIT_REJECT_movem_from_predec)  // expect: MOVEM: registers come from (An)+ or control memory
void snippet() { movem<L>(predec(a0), d0 - d3); }
#elif defined(KIT_REJECT_movem_to_dn)  // expect: MOVEM: registers go to -(An) or alterable control memory
void snippet() { movem<L>(d0 - d3, d4); }
#elif defined(KIT_REJECT_movem_to_an)  // expect: MOVEM: registers go to -(An) or alterable control memory
void snippet() { movem<W>(d0 - d3, a0); }
#elif defined(KIT_REJECT_movem_from_an)  // expect: MOVEM: registers come from (An)+ or control memory
void snippet() { movem<W>(a0, d0 - d3); }
#elif defined(KIT_REJECT_movem_from_imm)  // expect: MOVEM: registers come from (An)+ or control memory
void snippet() { movem<L>(imm(0), d0 - d3); }
#elif defined(KIT_REJECT_movem_to_pc_relative)  // expect: MOVEM: registers go to -(An) or alterable control memory
void snippet() { movem<L>(d0 - d3, pcd(0x001000)); }

// ABCD, SBCD, ADDX and SUBX: Dy,Dx or -(Ay),-(Ax); CMPM (Ay)+,(Ax)+.
#elif defined(KIT_REJECT_addx_mixed)  // expect: ADDX: the operands must be Dy,Dx or -(Ay),-(Ax)
void snippet() { addx<W>(d0, predec(a0)); }
#elif defined(KIT_REJECT_subx_indirect)  // expect: SUBX: the operands must be Dy,Dx or -(Ay),-(Ax)
void snippet() { subx<L>(ind(a0), ind(a1)); }
#elif defined(KIT_REJECT_abcd_postinc)  // expect: ABCD: the operands must be Dy,Dx or -(Ay),-(Ax)
void snippet() { abcd(postinc(a0), postinc(a1)); }
#elif defined(KIT_REJECT_sbcd_mixed)  // expect: SBCD: the operands must be Dy,Dx or -(Ay),-(Ax)
void snippet() { sbcd(predec(a0), d1); }
#elif defined(KIT_REJECT_cmpm_indirect)  // expect: CMPM: the operands must be (Ay)+,(Ax)+
void snippet() { cmpm<B>(ind(a0), ind(a1)); }
#elif defined(KIT_REJECT_cmpm_registers)  // expect: CMPM: the operands must be (Ay)+,(Ax)+
void snippet() { cmpm<W>(d0, d1); }

// Quick values, MOVEQ data and immediate shift counts out of range, and
// values the routine does not fix.
#elif defined(KIT_REJECT_addq_0)  // expect: addq_subq_value_outside_1_to_8
void snippet() { addq<W>(0, d0); }
#elif defined(KIT_REJECT_subq_9)  // expect: addq_subq_value_outside_1_to_8
void snippet() { subq<L>(9, a0); }
#elif defined(KIT_REJECT_addq_not_a_constant)  // expect: is not a constant expression
void snippet(int q) { addq<W>(q, d0); }
#elif defined(KIT_REJECT_moveq_128)  // expect: moveq_value_outside_minus_128_to_127
void snippet() { moveq(128, d0); }
#elif defined(KIT_REJECT_moveq_minus_129)  // expect: moveq_value_outside_minus_128_to_127
void snippet() { moveq(-129, d0); }
#elif defined(KIT_REJECT_shift_count_9)  // expect: shift_count_outside_1_to_8
void snippet() { asl<W>(imm(9), d0); }
#elif defined(KIT_REJECT_shift_count_0)  // expect: shift_count_outside_1_to_8
void snippet() { ror<L>(imm(0), d1); }

// Register lists: ranges ascend and join two single registers.
#elif defined(KIT_REJECT_range_backwards)  // expect: register_range_written_backwards
void snippet() { movem<L>(d7 - d0, predec(sp)); }
#elif defined(KIT_REJECT_range_from_a_to_d)  // expect: register_range_written_backwards
void snippet() { movem<L>(postinc(sp), a0 - d3); }
#elif defined(KIT_REJECT_range_backwards_inside_a_list)  // expect: register_range_written_backwards
void snippet() { movem<W>(d0 / d6 - d2 / a0, predec(sp)); }
#elif defined(KIT_REJECT_range_chained)  // expect: register_range_must_join_two_single_registers
void snippet() { movem<L>(d0 - d3 - d5, predec(sp)); }

// The forms the processor's own control adds.
#elif defined(KIT_REJECT_trap_16)  // expect: trap_number_outside_0_to_15
void snippet() { trap(imm(16), 0x001000); }
#elif defined(KIT_REJECT_chk_long)  // expect: CHK: the 68000 checks a word only (chk.w)
void snippet() { chk<L>(d1, d0, 0x001000); }
#elif defined(KIT_REJECT_movep_indirect)  // expect: MOVEP: the operands must be Dn,d16(An) or d16(An),Dn
void snippet() { movep<W>(d0, ind(a0)); }
#elif defined(KIT_REJECT_movep_memory_to_memory)  // expect: MOVEP: the operands must be Dn,d16(An) or d16(An),Dn
void snippet() { movep<L>(disp(0, a0), disp(2, a1)); }
#elif defined(KIT_REJECT_movep_byte)  // expect: MOVEP has no byte form
void snippet() { movep<B>(d0, disp(0, a0)); }

#else
// The forms at the edge of each rule.
static_assert((d4 / d0 - d2 / a6).bits == 0x4017);
static_assert((a6 / d4 / d0 - d2).bits == 0x4017);
static_assert((d0 - a6).bits == 0x7FFF);
static_assert((d3 - d3 / a7).bits == 0x8008);

void kit_forms_at_the_edge() {
    addq<W>(1, d0);
    addq<L>(8, a0);
    subq<W>(8, a1);
    subq<B>(1, ind(a0));
    addq<L>(4, absw(0xFFFF00));
    moveq(-128, d0);
    moveq(127, d1);
    asl<W>(imm(1), d0);
    asr<L>(imm(8), d0);
    asr<W>(d1, d0);
    roxl(disp(2, a0));
    movem<L>(d4 / d0 - d2 / a6, predec(sp));
    movem<L>(postinc(sp), d0 - a6);
    movem<W>(pcd(0x001000), d0 - d1);
    movem<W>(d0, absw(0xFFFF00));
    btst(imm(1), pcd(0x001000));
    btst(d0, imm(5));
    btst(d1, pcx(0x001000, xw(d0)));
    add<B>(d0, d1);
    add<W>(a0, d1);
    add<L>(imm(1), d2);
    add<W>(d0, ind(a0));
    cmp<W>(a0, d0);
    and_<W>(imm(3), d0);
    or_<B>(pcd(0x001000), d0);
    eor<W>(d0, d1);
    cmpi<W>(imm(1), absl(0xFF0000));
    tst<L>(predec(a0));
    addx<L>(d0, d1);
    addx<B>(predec(a0), predec(a1));
    abcd(d0, d1);
    sbcd(predec(a2), predec(a3));
    cmpm<W>(postinc(a0), postinc(a1));
    lea(pcx(0x001000, xl(a1)), a0);
    pea(disp(-2, a2));
    chk<W>(imm(100), d0, 0x001000);
    chk<W>(pcd(0x001000), d1, 0x001004);
    movep<W>(d0, disp(0, a0));
    movep<L>(disp(1, a1), d2);
    s<NE>(absl(0xFF0000));
    trapv(0x001000);
    stop(imm(0x2000), 0x001000);
    reset();
}

void kit_returns_at_the_edge() {
    Split own = take_split();
    move_from_sr(predec(sp));
    if (beq_s()) return rtr();
    return rtr<4>(own, 0x001000);
}

[[noreturn]] void kit_traps_at_the_edge(bool first) {
    if (first) trap(imm(0), 0x001000);
    trap(imm(15), 0x001002);
}
#endif
