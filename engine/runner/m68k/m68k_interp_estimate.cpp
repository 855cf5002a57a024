// The floor's cycle estimate: a fixed figure per decoded instruction from its
// mnemonic, size and operand modes, never from operand values or the outcome
// (a branch costs the same taken or not). It is coarser than the processor's
// tables that translated code charges; the two need not agree.
#include "m68k_interp.h"
#include "m68k_timing.h"

namespace {

int ea(int field) { return m68k_ea_time(field, false); }
int eal(int field) { return m68k_ea_time(field, true); }
// EA for byte and word sizes, EAL for long.
int ea_sized(const M68KInstr* ins, int field) { return ins->size == M68K_SIZE_L ? eal(field) : ea(field); }

int shift_estimate(const M68KInstr* ins) {
    const bool lng = ins->size == M68K_SIZE_L;
    if (ins->mem_shift) {
        const int mode = ins->src_ea >> 3;
        if (mode != 2 && mode != 3) return 14;
        // The count field of the opcode is read as if it were a count.
        const int k = (ins->words[0] >> 9) & 7;
        return 6 + 2 * (k == 0 ? 8 : k);
    }
    if (ins->src_ea < 0) return (lng ? 8 : 6) + 2 * static_cast<int>(ins->imm32);
    return lng ? 16 : 14;
}

int movem_estimate(const M68KInstr* ins) {
    int n = 4;  // when the mask word is missing
    if (ins->word_count > 1) {
        n = 0;
        for (uint16_t m = ins->words[1]; m; m &= static_cast<uint16_t>(m - 1)) ++n;
    }
    if (ins->size == M68K_SIZE_L) return 12 + 8 * n + eal(ins->src_ea);
    return 8 + 4 * n + ea(ins->src_ea);
}

}  // namespace

int interp_estimate_cycles(const M68KInstr* ins) {
    if (!ins) return -1;
    const bool lng = ins->size == M68K_SIZE_L;
    switch (ins->mnemonic) {
        case MN_MOVE: case MN_MOVEA: return 4 + ea_sized(ins, ins->src_ea) + ea_sized(ins, ins->dst_ea);
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR: case MN_CMP: case MN_EOR:
            return lng ? 6 + eal(ins->src_ea) : 4 + ea(ins->src_ea);
        case MN_ADDA: case MN_SUBA: case MN_CMPA: return lng ? 6 + eal(ins->src_ea) : 8 + ea(ins->src_ea);
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: return lng ? 16 : 8;
        case MN_CMPI: return lng ? 14 : 8;
        case MN_ADDQ: case MN_SUBQ: return lng ? 8 : 4;
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_TST: return lng ? 6 : 4;
        case MN_ADDX: case MN_SUBX: return lng ? 8 : 4;
        case MN_CMPM: case MN_TAS: case MN_EXT: case MN_SWAP: case MN_MOVEQ: case MN_NOP:
        case MN_MOVE_USP: case MN_STOP: case MN_TRAPV:
            return 4;
        case MN_Scc: case MN_NBCD: case MN_ABCD: case MN_SBCD: case MN_EXG: case MN_BTST: case MN_MOVE_SR: return 6;
        case MN_BCHG: case MN_BCLR: case MN_BSET: case MN_ORI_TO_CCR: case MN_ORI_TO_SR: case MN_ANDI_TO_CCR:
        case MN_ANDI_TO_SR: case MN_EORI_TO_CCR: case MN_EORI_TO_SR:
            return 8;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            return shift_estimate(ins);
        case MN_MOVE_CCR: return 12 + ea(ins->src_ea);
        case MN_CHK: return 10 + ea(ins->src_ea);
        case MN_LEA: return 4 + ea(ins->src_ea);
        case MN_JMP: return 10 + ea(ins->src_ea);
        case MN_PEA: return 16 + ea(ins->src_ea);
        case MN_JSR: return 18 + ea(ins->src_ea);
        case MN_MOVEM: return movem_estimate(ins);
        case MN_MOVEP: return lng ? 24 : 16;
        case MN_Bcc: case MN_BRA: return 10;
        case MN_BSR: return 18;
        case MN_DBcc: case MN_UNLK: return 12;
        case MN_LINK: case MN_RTS: return 16;
        case MN_RTE: case MN_RTR: return 20;
        case MN_MULU: case MN_MULS: return 70;
        case MN_DIVU: return 140;
        case MN_DIVS: return 150;
        case MN_TRAP: case MN_ILLEGAL: return 34;
        case MN_RESET: return 132;
        default: return -1;  // charged as 4
    }
}
