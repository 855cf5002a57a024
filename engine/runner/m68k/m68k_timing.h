// MC68000 execution times in clock periods, as the processor's published
// timing tables give them: one table of effective-address calculation times
// and one of instruction times. The translation kit charges these figures to
// every translated instruction, computed when the routine is compiled (all of
// it is constexpr); the interpreter floor uses the effective-address table
// for its own estimate.
//
// Operand-dependent terms are not modelled: a multiply or divide is charged
// its documented maximum, a shift by a register count is charged for the
// count the caller passes (the kit passes none and is charged the fixed form
// figure), and a dynamic bit operation on a data register the figure for a
// bit number of 16 or more.
#pragma once

#include <cstdint>

#include "m68k_decoder.h"
#include "m68k_operand_rules.h"

// The operand kind of a 6-bit effective-address field (M68kEa::None for a
// form without that operand, -1, or a field no 68000 encodes).
constexpr M68kEa m68k_ea_kind(int ea) {
    if (ea < 0 || ea > 0x3F) return M68kEa::None;
    const int mode = ea >> 3;
    if (mode < 7) return static_cast<M68kEa>(mode);
    switch (ea & 7) {
        case 0: return M68kEa::AbsW;
        case 1: return M68kEa::AbsL;
        case 2: return M68kEa::PcDisp;
        case 3: return M68kEa::PcIndex;
        case 4: return M68kEa::Imm;
        default: return M68kEa::None;
    }
}

// Effective-address calculation times: [0] byte and word, [1] long; columns
// in M68kEa order (Dn, An, (An), (An)+, -(An), d16(An), d8(An,Xn), abs.W,
// abs.L, d16(PC), d8(PC,Xn), #imm).
constexpr uint8_t kM68kEaTimes[2][12] = {
    {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 4},
    {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8},
};

constexpr int m68k_ea_time(int ea, bool is_long) {
    const M68kEa k = m68k_ea_kind(ea);
    return k == M68kEa::None ? 0 : kM68kEaTimes[is_long ? 1 : 0][static_cast<int>(k)];
}

// Which path of a conditional instruction the figure is for.
enum M68kPath : int {
    M68K_PATH_ANY,        // unconditional forms
    M68K_PATH_TAKEN,      // branch taken; Scc condition true; DBcc loops back
    M68K_PATH_NOT_TAKEN,  // branch not taken; Scc false; DBcc condition true
    M68K_PATH_EXPIRED,    // DBcc counter ran out
};

// One instruction form. Operands are in the 68000's order: `src` then `dst`,
// each a 6-bit effective-address field or -1. Conventions by family:
// - ADDQ/SUBQ, ADDI..., bit operations with a static number: src = #imm;
// - shifts: register form src = -1 (immediate count) or the count register,
//   dst = the data register, `count` = the count; memory form src = -1;
// - MOVEM: registers to memory dst = the operand, memory to registers
//   src = the operand, `count` = registers in the mask;
// - static bit operations: `count` = the bit number;
// - Bcc, BRA, BSR: size B for an 8-bit displacement, W for a 16-bit one;
// - JMP, JSR, LEA, PEA, CHK, MOVE to SR/CCR, MUL/DIV: src = the operand;
//   Scc, TST, CLR, NEG, NOT, NBCD, TAS, MOVE from SR: dst = the operand.
struct M68kForm {
    M68KMnemonic mn;
    int size;  // 0 byte, 1 word, 2 long, -1 none
    int src;
    int dst;
    int count;
    M68kPath path;
};

// How a row adds operand times to its base figure.
enum M68kTimeAdd : int {
    M68K_ADD_NONE,
    M68K_ADD_SRC,        // EA time of the source
    M68K_ADD_DST,        // EA time of the destination
    M68K_ADD_MOVE,       // source EA time + MOVE's destination time
    M68K_ADD_CTL_SRC,    // control-mode table (JMP/JSR/LEA/PEA/MOVEM) of the source
    M68K_ADD_CTL_DST,    // the same of the destination
    M68K_ADD_SHIFT,      // 2 per count
};

// Operand patterns of the instruction table (sets of kinds; ANY also matches
// a missing operand).
constexpr M68kEaSet M68K_PAT_DN = m68k_ea_bit(M68kEa::Dn);
constexpr M68kEaSet M68K_PAT_AN = m68k_ea_bit(M68kEa::An);
constexpr M68kEaSet M68K_PAT_IMM = m68k_ea_bit(M68kEa::Imm);
constexpr M68kEaSet M68K_PAT_NONE = m68k_ea_bit(M68kEa::None);
constexpr M68kEaSet M68K_PAT_ANY = kM68kEaAny | M68K_PAT_NONE;
constexpr M68kEaSet M68K_PAT_REG = M68K_PAT_DN | M68K_PAT_AN;

struct M68kTimeRow {
    M68KMnemonic mn;
    M68kEaSet src;  // pattern the source must match
    M68kEaSet dst;  // pattern the destination must match
    M68kPath path;  // M68K_PATH_ANY matches every path
    uint8_t b;      // base figure by size: byte, word, long
    uint8_t w;
    uint8_t l;
    M68kTimeAdd add;
};

// The instruction times. The first matching row gives the base figure.
constexpr M68kTimeRow kM68kTimeRows[] = {
    // Data movement.
    {MN_MOVE, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_MOVE},
    {MN_MOVEA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_MOVE},
    {MN_MOVEQ, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    // Standard instructions: <ea>,Dn / Dn,<ea> / <ea>,An. The long forms
    // with a register or immediate source take 2 more.
    {MN_ADD, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_SRC},
    {MN_ADD, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_SRC},
    {MN_ADD, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_SUB, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_SRC},
    {MN_SUB, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_SRC},
    {MN_SUB, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_AND, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_SRC},
    {MN_AND, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_SRC},
    {MN_AND, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_OR, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_SRC},
    {MN_OR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_SRC},
    {MN_OR, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_EOR, M68K_PAT_DN, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_NONE},
    {MN_EOR, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_CMP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_SRC},
    {MN_ADDA, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_SRC},
    {MN_ADDA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 6, M68K_ADD_SRC},
    {MN_SUBA, M68K_PAT_REG | M68K_PAT_IMM, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_SRC},
    {MN_SUBA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 6, M68K_ADD_SRC},
    {MN_CMPA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_SRC},
    // Immediate instructions: #,Dn / #,<ea>.
    {MN_ADDI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 16, M68K_ADD_NONE},
    {MN_ADDI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_DST},
    {MN_SUBI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 16, M68K_ADD_NONE},
    {MN_SUBI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_DST},
    {MN_ANDI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 16, M68K_ADD_NONE},
    {MN_ANDI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_DST},
    {MN_ORI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 16, M68K_ADD_NONE},
    {MN_ORI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_DST},
    {MN_EORI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 16, M68K_ADD_NONE},
    {MN_EORI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_DST},
    {MN_CMPI, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 14, M68K_ADD_NONE},
    {MN_CMPI, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_ADDQ, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_NONE},
    {MN_ADDQ, M68K_PAT_ANY, M68K_PAT_AN, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_NONE},
    {MN_ADDQ, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_SUBQ, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_NONE},
    {MN_SUBQ, M68K_PAT_ANY, M68K_PAT_AN, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_NONE},
    {MN_SUBQ, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    // Single-operand instructions: Dn / <ea>.
    {MN_CLR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_NONE},
    {MN_CLR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_NEG, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_NONE},
    {MN_NEG, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_NEGX, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_NONE},
    {MN_NEGX, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_NOT, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 6, M68K_ADD_NONE},
    {MN_NOT, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 12, M68K_ADD_DST},
    {MN_NBCD, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_NBCD, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_Scc, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_TAKEN, 6, 6, 6, M68K_ADD_NONE},
    {MN_Scc, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_Scc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_TAS, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_TAS, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_DST},
    {MN_TST, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_DST},
    {MN_EXT, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_SWAP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    // Shifts and rotates: register (6 + 2n, 8 + 2n) and memory (a word by 1).
    {MN_ASL, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ASL, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_ASR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ASR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_LSL, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_LSL, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_LSR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_LSR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_ROL, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ROL, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_ROR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ROR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_ROXL, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ROXL, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_ROXR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 8, M68K_ADD_SHIFT},
    {MN_ROXR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    // Bit manipulation: dynamic (Dn source) and static (#imm source); a data
    // register destination is a long, memory a byte.
    {MN_BTST, M68K_PAT_DN, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_BTST, M68K_PAT_DN, M68K_PAT_IMM, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_NONE},
    {MN_BTST, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_DST},
    {MN_BTST, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_NONE},
    {MN_BTST, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_BCHG, M68K_PAT_DN, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_NONE},
    {MN_BCHG, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_BCHG, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_NONE},
    {MN_BCHG, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_DST},
    {MN_BCLR, M68K_PAT_DN, M68K_PAT_DN, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_NONE},
    {MN_BCLR, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_BCLR, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 14, 14, 14, M68K_ADD_NONE},
    {MN_BCLR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_DST},
    {MN_BSET, M68K_PAT_DN, M68K_PAT_DN, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_NONE},
    {MN_BSET, M68K_PAT_DN, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_BSET, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_NONE},
    {MN_BSET, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_DST},
    // Branches (size B: 8-bit displacement, W: 16-bit).
    {MN_Bcc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_TAKEN, 10, 10, 10, M68K_ADD_NONE},
    {MN_Bcc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 12, 12, M68K_ADD_NONE},
    {MN_BRA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_NONE},
    {MN_BSR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 18, 18, 18, M68K_ADD_NONE},
    {MN_DBcc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_TAKEN, 10, 10, 10, M68K_ADD_NONE},
    {MN_DBcc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_EXPIRED, 14, 14, 14, M68K_ADD_NONE},
    {MN_DBcc, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_NONE},
    // JMP, JSR, LEA, PEA and MOVEM over the control-mode table; MOVEM adds
    // 4 (word) or 8 (long) per register.
    {MN_JMP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_CTL_SRC},
    {MN_JSR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 16, 16, 16, M68K_ADD_CTL_SRC},
    {MN_LEA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_CTL_SRC},
    {MN_PEA, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_CTL_SRC},
    {MN_MOVEM, M68K_PAT_NONE, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_CTL_DST},
    {MN_MOVEM, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_CTL_SRC},
    // Multi-precision: register / memory forms.
    {MN_ADDX, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_NONE},
    {MN_ADDX, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 18, 18, 30, M68K_ADD_NONE},
    {MN_SUBX, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 4, 4, 8, M68K_ADD_NONE},
    {MN_SUBX, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 18, 18, 30, M68K_ADD_NONE},
    {MN_ABCD, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_ABCD, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 18, 18, 18, M68K_ADD_NONE},
    {MN_SBCD, M68K_PAT_ANY, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_SBCD, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 18, 18, 18, M68K_ADD_NONE},
    {MN_CMPM, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 20, M68K_ADD_NONE},
    // Multiply and divide: the documented maxima.
    {MN_MULU, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 70, 70, 70, M68K_ADD_SRC},
    {MN_MULS, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 70, 70, 70, M68K_ADD_SRC},
    {MN_DIVU, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 140, 140, 140, M68K_ADD_SRC},
    {MN_DIVS, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 158, 158, 158, M68K_ADD_SRC},
    // Miscellaneous.
    {MN_ORI_TO_CCR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_ORI_TO_SR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_ANDI_TO_CCR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_ANDI_TO_SR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_EORI_TO_CCR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_EORI_TO_SR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_MOVE_SR, M68K_PAT_NONE, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_MOVE_SR, M68K_PAT_NONE, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_MOVE_SR, M68K_PAT_ANY, M68K_PAT_NONE, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_SRC},
    {MN_MOVE_CCR, M68K_PAT_NONE, M68K_PAT_DN, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_MOVE_CCR, M68K_PAT_NONE, M68K_PAT_ANY, M68K_PATH_ANY, 8, 8, 8, M68K_ADD_DST},
    {MN_MOVE_CCR, M68K_PAT_ANY, M68K_PAT_NONE, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_SRC},
    {MN_CHK, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 10, 10, 10, M68K_ADD_SRC},
    {MN_EXG, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 6, 6, 6, M68K_ADD_NONE},
    {MN_LINK, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 16, 16, 16, M68K_ADD_NONE},
    {MN_UNLK, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 12, 12, 12, M68K_ADD_NONE},
    {MN_MOVE_USP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_MOVEP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 16, 16, 24, M68K_ADD_NONE},
    {MN_NOP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_RESET, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 132, 132, 132, M68K_ADD_NONE},
    {MN_RTE, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_RTR, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 20, 20, 20, M68K_ADD_NONE},
    {MN_RTS, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 16, 16, 16, M68K_ADD_NONE},
    {MN_STOP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_TRAPV, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 4, 4, 4, M68K_ADD_NONE},
    {MN_TRAP, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 34, 34, 34, M68K_ADD_NONE},
    {MN_ILLEGAL, M68K_PAT_ANY, M68K_PAT_ANY, M68K_PATH_ANY, 34, 34, 34, M68K_ADD_NONE},
};

// The control-mode times of JMP/JSR/LEA/PEA/MOVEM, added to the row's base:
// (An), (An)+, -(An), d16(An), d8(An,Xn), abs.W, abs.L, d16(PC), d8(PC,Xn).
// LEA and PEA take 2 more for an indexed operand than the general table; JMP
// and JSR take 4 more than LEA except abs.L (the target long is fetched as
// the jump's prefetch) and indexed (2 more).
constexpr int m68k_ctl_time(M68KMnemonic mn, int ea) {
    const int k = static_cast<int>(m68k_ea_kind(ea));
    constexpr uint8_t kLea[12] = {0, 0, 0, 0, 0, 4, 8, 4, 8, 4, 8, 0};    // on top of base 4 (LEA) / 12 (PEA)
    constexpr uint8_t kJmp[12] = {0, 0, 0, 0, 0, 2, 6, 2, 4, 2, 6, 0};    // on top of base 8 (JMP) / 16 (JSR)
    constexpr uint8_t kMovem[12] = {0, 0, 0, 0, 0, 4, 6, 4, 8, 4, 6, 0};  // on top of base 12 / 8
    if (k == static_cast<int>(M68kEa::None)) return 0;
    switch (mn) {
        case MN_LEA: case MN_PEA: return kLea[k];
        case MN_JMP: case MN_JSR: return kJmp[k];
        default: return kMovem[k];
    }
}

constexpr bool m68k_time_pattern(M68kEaSet pat, int ea) { return m68k_ea_in(pat, m68k_ea_kind(ea)); }

// The figure for one form, or -1 when the table has no row for it.
constexpr int m68k_form_cycles(const M68kForm& f) {
    const bool lng = f.size == M68K_SIZE_L;
    for (const M68kTimeRow& row : kM68kTimeRows) {
        if (row.mn != f.mn) continue;
        if (!m68k_time_pattern(row.src, f.src) || !m68k_time_pattern(row.dst, f.dst)) continue;
        if (row.path != M68K_PATH_ANY && row.path != f.path) continue;
        int c = lng ? row.l : f.size == M68K_SIZE_W ? row.w : row.b;
        switch (row.add) {
            case M68K_ADD_NONE: break;
            case M68K_ADD_SRC: c += m68k_ea_time(f.src, lng); break;
            case M68K_ADD_DST: c += m68k_ea_time(f.dst, lng); break;
            case M68K_ADD_MOVE: {
                // MOVE's destination: -(An) costs what (An) costs (the
                // decrement overlaps the write).
                const int dst = m68k_ea_kind(f.dst) == M68kEa::PreDec ? 0x10 : f.dst;
                c += m68k_ea_time(f.src, lng) + m68k_ea_time(dst, lng);
                break;
            }
            case M68K_ADD_CTL_SRC: c += m68k_ctl_time(f.mn, f.src); break;
            case M68K_ADD_CTL_DST: c += m68k_ctl_time(f.mn, f.dst); break;
            case M68K_ADD_SHIFT: c += 2 * f.count; break;
        }
        if (f.mn == MN_MOVEM) c += f.count * (lng ? 8 : 4);
        // A static BCHG/BCLR/BSET on a data register is 2 shorter for a bit
        // number below 16 (the figure is known from the instruction).
        if ((f.mn == MN_BCHG || f.mn == MN_BCLR || f.mn == MN_BSET) && m68k_ea_kind(f.src) == M68kEa::Imm &&
            m68k_ea_kind(f.dst) == M68kEa::Dn && (f.count & 31) < 16)
            c -= 2;
        return c;
    }
    return -1;
}

// The form of a decoded instruction, for charging it the table's figure.
// `path` names the path taken by a conditional instruction; `count` is the
// shift count of a register-count shift (ignored otherwise: immediate
// counts, static bit numbers and MOVEM masks come from the instruction).
constexpr M68kForm m68k_form_of(const M68KInstr& ins, M68kPath path, int count) {
    const uint16_t op = ins.words[0];
    const int rx = ins.reg < 0 ? 0 : ins.reg;
    M68kForm f{ins.mnemonic, ins.size, -1, -1, 0, path};
    switch (ins.mnemonic) {
        case MN_MOVE: case MN_MOVEA:
            f.src = ins.src_ea;
            f.dst = ins.dst_ea;
            break;
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR:
            if (op & 0x0100) {
                f.src = rx;
                f.dst = ins.src_ea;
            } else {
                f.src = ins.src_ea;
                f.dst = rx;
            }
            break;
        case MN_EOR: f.src = rx; f.dst = ins.src_ea; break;
        case MN_CMP: case MN_CHK: case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS:
            f.src = ins.src_ea;
            f.dst = rx;
            break;
        case MN_ADDA: case MN_SUBA: case MN_CMPA: f.src = ins.src_ea; f.dst = 8 + rx; break;
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_CMPI:
        case MN_ADDQ: case MN_SUBQ:
            f.src = M68K_EA_IMM;
            f.dst = ins.src_ea;
            break;
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_NBCD: case MN_TST: case MN_TAS: case MN_Scc:
            f.dst = ins.src_ea;
            break;
        case MN_EXT: case MN_SWAP: case MN_DBcc: f.dst = rx; break;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            if (ins.mem_shift) {
                f.dst = ins.src_ea;
            } else {
                f.dst = rx;
                f.src = ins.src_ea;
                f.count = ins.src_ea < 0 ? static_cast<int>(ins.imm32) : count;
            }
            break;
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET:
            f.dst = ins.src_ea;
            if (op & 0x0100) {
                f.src = rx;
            } else {
                f.src = M68K_EA_IMM;
                f.count = static_cast<int>(ins.imm32);
            }
            break;
        case MN_Bcc: case MN_BRA: case MN_BSR: f.size = (op & 0xFF) == 0 ? M68K_SIZE_W : M68K_SIZE_B; break;
        case MN_JMP: case MN_JSR: case MN_LEA: case MN_PEA: f.src = ins.src_ea; break;
        case MN_MOVEM: {
            uint16_t mask = ins.word_count > 1 ? ins.words[1] : 0;
            int n = 0;
            for (; mask; mask &= static_cast<uint16_t>(mask - 1)) ++n;
            f.count = n;
            if (op & 0x0400) f.src = ins.src_ea;
            else f.dst = ins.src_ea;
            break;
        }
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD:
            f.src = (ins.predec_mem_form ? 0x20 : 0) | (op & 7);
            f.dst = (ins.predec_mem_form ? 0x20 : 0) | rx;
            break;
        case MN_CMPM: f.src = 0x18 | (op & 7); f.dst = 0x18 | rx; break;
        case MN_MOVE_SR: case MN_MOVE_CCR:
            if (ins.dst_is_ea) f.dst = ins.src_ea;
            else f.src = ins.src_ea;
            break;
        default: break;
    }
    return f;
}
