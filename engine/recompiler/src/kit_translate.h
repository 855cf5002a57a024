// One decoded 68000 instruction as a call of the translation kit: its
// operands as the kit's operand types, the kit function and size, and the
// text of both the kit call and the instruction's disassembly. Control
// transfers (branches, calls, jumps, returns) need the routine around them
// and are written by the routine emitter; everything else is translated
// here alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "m68k_decoder.h"
#include "m68k_operand_rules.h"

// One operand: its kind (an addressing mode, a MOVEM register list with bit
// 0 = D0 ... bit 15 = A7, or a plain number) and what the kind needs.
struct KitOperand {
    M68kEa kind = M68kEa::Num;
    int reg = 0;
    int32_t disp = 0;    // d16(An), d8(An,Xn)
    int xreg = 0;        // index register: 0-7 data, 8-15 address
    bool xlong = false;
    uint32_t value = 0;  // address, immediate, PC-relative target or base, list, number
};

struct KitCall {
    std::string fn;        // kit function
    int size = -1;         // template size (M68K_SIZE_B/W/L), -1 for none
    std::string cond;      // condition template argument (Scc, DBcc): "EQ", "NE", ...
    std::vector<KitOperand> ops;
    bool pass_pc = false;  // the instruction's address is the last argument
};

// The condition named by bits 11-8 of a conditional opcode ("T", "F", "HI" ...).
const char* kit_condition(int cc);

// The operands of an instruction in the order its extension words come:
// the operand of the 6-bit field `ea` for a given size, reading `next` on.
struct KitExtReader {
    const M68KInstr& ins;
    int word = 1;
    uint16_t next() { return word < ins.word_count ? ins.words[word++] : 0; }
    uint32_t here() const { return ins.addr + 2u * static_cast<uint32_t>(word); }
};
KitOperand kit_operand(int ea, int size, KitExtReader& x);

// Translates a data instruction (anything that is not a branch, call, jump,
// return or ILLEGAL). False with a reason when the instruction has no kit
// form (a form no 68000 executes).
bool kit_translate_data(const M68KInstr& ins, KitCall& call, std::string& error);

// Why the kit has no such call, as the operand table says (an unknown
// function, a size, condition or address where the function takes none or
// the other way round, an operand of a kind or value it does not take, a
// broken rule); empty when it has.
std::string kit_call_refusal(const KitCall& call);

// The kit call that decides a conditional branch or DBcc and charges its
// path, returning whether the branch is taken: `beq_s()`, `bne_w()`,
// `dbf(d7)`, `db<NE>(d0)`; for BRA its bookkeeping `bra()` (always taken).
// False for any other instruction.
bool kit_branch_test(const M68KInstr& ins, KitCall& call);

// The kit call's text, e.g. `move<B>(imm(0xFF), absw(0xFFFC0F))`.
std::string kit_render(const KitCall& call, uint32_t pc);
// An operand's kit text (`disp(-4, a0)`) and assembler text (`-4(a0)`).
std::string kit_operand_text(const KitOperand& op);
std::string asm_operand_text(const KitOperand& op);

// The instruction in Motorola syntax, e.g. `move.b #$FF,($FC0F).w`; branch
// and jump targets as absolute addresses.
std::string kit_disassemble(const M68KInstr& ins);
