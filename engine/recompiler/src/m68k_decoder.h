// The 68000 instruction decoder: turns the instruction at one address of an
// image into a flat record of mnemonic, size, operand fields, the instruction
// words themselves, its length and, where it is fixed, its branch target.
// The mnemonic is chosen from the opcode word's fixed bits only; addressing
// modes are never checked against what an instruction allows.
#pragma once

#include <cstdint>

#include "rom_parser.h"

enum M68KSize : int {
    M68K_SIZE_NONE = -1,
    M68K_SIZE_B = 0,
    M68K_SIZE_W = 1,
    M68K_SIZE_L = 2,
};

// Conditional forms (Bcc, DBcc, Scc) keep their condition in bits 11-8 of
// the opcode word.
enum M68KMnemonic : int {
    MN_OTHER, MN_MOVE, MN_MOVEQ, MN_JSR, MN_BSR, MN_JMP, MN_BRA, MN_Bcc, MN_DBcc, MN_RTS,
    MN_RTE, MN_NOP, MN_STOP, MN_TRAP, MN_MOVEA, MN_MOVEM, MN_LEA, MN_PEA, MN_TST, MN_CLR,
    MN_NEG, MN_NEGX, MN_NOT, MN_EXT, MN_SWAP, MN_ORI, MN_ANDI, MN_SUBI, MN_ADDI, MN_EORI,
    MN_CMPI, MN_ADD, MN_ADDA, MN_ADDQ, MN_SUB, MN_SUBA, MN_SUBQ, MN_AND, MN_OR, MN_EOR,
    MN_CMP, MN_CMPA, MN_LSL, MN_LSR, MN_ASL, MN_ASR, MN_ROL, MN_ROR, MN_ROXL, MN_ROXR,
    MN_Scc, MN_LINK, MN_UNLK, MN_MULS, MN_MULU, MN_DIVS, MN_DIVU, MN_ABCD, MN_SBCD, MN_BTST,
    MN_BCHG, MN_BCLR, MN_BSET, MN_MOVEP, MN_CHK, MN_NBCD, MN_TAS, MN_MOVE_USP, MN_MOVE_SR, MN_MOVE_CCR,
    MN_MOVEC, MN_EXG, MN_ADDX, MN_SUBX, MN_ORI_TO_CCR, MN_ORI_TO_SR, MN_ANDI_TO_CCR, MN_ANDI_TO_SR, MN_EORI_TO_CCR, MN_EORI_TO_SR,
    MN_CMPM, MN_RTR, MN_RESET, MN_TRAPV, MN_ILLEGAL,
    MN_COUNT
};
static_assert(MN_ILLEGAL == 84);

// Operand fields hold a 6-bit effective address: mode x 8 + register, mode 7
// with register 0-4 being abs.W, abs.L, d16(PC), d8(PC,Xn) and immediate.
constexpr int M68K_EA_ABSW = 0x38;
constexpr int M68K_EA_ABSL = 0x39;
constexpr int M68K_EA_PCDI = 0x3A;
constexpr int M68K_EA_PCIX = 0x3B;
constexpr int M68K_EA_IMM = 0x3C;

struct M68KInstr {
    uint32_t addr;
    M68KMnemonic mnemonic;
    M68KSize size;
    uint16_t words[8];  // the opcode word, then the extension words in order
    int word_count;     // 1 to 5
    uint32_t byte_length;
    int src_ea;  // main operand; -1 for an immediate shift count; 0 when none
    int dst_ea;  // MOVE and MOVEA destination; 0 otherwise
    int reg;     // the register the family names, -1 when none
    uint32_t imm32;  // immediate, quick value, shift count, bit number or vector
    uint32_t target_addr;
    bool has_target;
    bool dst_is_ea;        // MOVE from SR / from CCR: the operand is written
    bool predec_mem_form;  // -(Ay),-(Ax) form of ABCD, SBCD, ADDX, SUBX
    bool mem_shift;        // memory form of a shift or rotate
};

// Decodes the instruction at `addr`. Every opcode word yields a record;
// words with no meaning come back as MN_OTHER. Returns 0 only for a NULL
// record.
int m68k_decode(const GenesisRom* rom, uint32_t addr, M68KInstr* out);
// The strict 68000 variant: 0 for a NULL image or record or an odd address;
// a branch with the 8-bit displacement $FF is a one-word branch to addr + 1,
// and $4E7A/$4E7B are ILLEGAL, as on the 68000.
int m68k_decode_68000(const GenesisRom* rom, uint32_t addr, M68KInstr* out);

bool m68k_is_terminator(const M68KInstr* ins);
// The address the main operand names when it is absolute or PC-relative
// (abs.W, abs.L, d16(PC)): where a JMP or JSR goes, what a LEA loads or a
// PEA pushes. The JMP and JSR targets come from here (`target_addr`).
bool m68k_operand_address(const M68KInstr* ins, uint32_t* out);
bool m68k_is_call(const M68KInstr* ins);
// Whether the instruction moves the stack pointer or reaches memory through
// it, a call or a return aside: A7 in any addressing mode of its operands,
// A7 loaded, added to or exchanged, a PEA, LINK or UNLK, or USP moved into
// A7.
bool m68k_uses_stack_pointer(const M68KInstr* ins);
// The registers the instruction writes, D0-D7 as bits 0-7 and A0-A7 as
// bits 8-15: its destination, every register it loads, and the address
// register of an operand it steps ((An)+, -(An)). The stack pointer moved
// by a call, a return, PEA, LINK or UNLK is not counted; USP is no bit here.
uint16_t m68k_written_registers(const M68KInstr* ins);
