// Which operands each 68000 instruction accepts, in one table: one row per
// call of the translation kit (the function the recompiler writes and the
// kit defines), with its shape (a size, a condition, the instruction's
// address) and the rules its operands obey, each rule with the sentence that
// says what the processor does not do.
//
// Everything here is constexpr: the kit refuses a form while the routine is
// compiled (recomp_kit_operands.h), the recompiler refuses an instruction
// while it translates, and the tests that run kit calls from records use the
// same rules to decide which calls exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "m68k_decoder.h"

// An operand as written: one of the twelve addressing modes, or one of the
// three things an instruction names that are not one. None: a form without
// that operand (a one-operand instruction's missing source in the timing
// tables). List: a MOVEM register list. Num: a plain number the instruction
// encodes in its opcode or extension word (a quick value, MOVEQ's byte,
// LINK's displacement).
enum class M68kEa : int {
    Dn, An, Ind, PostInc, PreDec, Disp, Index, AbsW, AbsL, PcDisp, PcIndex, Imm,
    None, List, Num,
};

// Sets of operand kinds, one bit per kind.
using M68kEaSet = uint32_t;

constexpr M68kEaSet m68k_ea_bit(M68kEa k) { return 1u << static_cast<int>(k); }
constexpr bool m68k_ea_in(M68kEaSet set, M68kEa k) { return (set >> static_cast<int>(k)) & 1u; }

// The categories by which the 68000's manuals say which operands an
// instruction takes.
constexpr M68kEaSet kM68kEaAny = m68k_ea_bit(M68kEa::None) - 1;  // the twelve modes
constexpr M68kEaSet kM68kEaData = kM68kEaAny & ~m68k_ea_bit(M68kEa::An);
constexpr M68kEaSet kM68kEaMemory = kM68kEaData & ~m68k_ea_bit(M68kEa::Dn);
constexpr M68kEaSet kM68kEaControl =
    kM68kEaMemory & ~(m68k_ea_bit(M68kEa::PostInc) | m68k_ea_bit(M68kEa::PreDec) | m68k_ea_bit(M68kEa::Imm));
constexpr M68kEaSet kM68kEaAlterable =
    kM68kEaAny & ~(m68k_ea_bit(M68kEa::PcDisp) | m68k_ea_bit(M68kEa::PcIndex) | m68k_ea_bit(M68kEa::Imm));
constexpr M68kEaSet kM68kEaDataAlterable = kM68kEaData & kM68kEaAlterable;
constexpr M68kEaSet kM68kEaMemoryAlterable = kM68kEaMemory & kM68kEaAlterable;
constexpr M68kEaSet kM68kEaControlAlterable = kM68kEaControl & kM68kEaAlterable;

// Values an instruction encodes in a few bits.
struct M68kValueRange {
    int32_t lo;
    int32_t hi;
    constexpr bool holds(int64_t v) const { return v >= lo && v <= hi; }
};
constexpr M68kValueRange kM68kQuickValue{1, 8};         // ADDQ, SUBQ
constexpr M68kValueRange kM68kMoveqValue{-128, 127};    // MOVEQ
constexpr M68kValueRange kM68kShiftCount{1, 8};         // an immediate shift or rotate count
constexpr M68kValueRange kM68kTrapNumber{0, 15};        // TRAP #n
constexpr M68kValueRange kM68kLinkDisplacement{-32768, 32767};

// One rule of a form. It applies at the sizes in `sizes` (bit per M68KSize;
// 0: whatever the size) and, when `when_op` is an operand, only while that
// operand is one of `when`; it then requires operand `op` to be one of
// `modes` and, for a number or an immediate with a range, its value to lie
// in `range`. `why` says it as the processor's rule.
struct M68kOperandRule {
    int8_t op = -1;  // -1: an empty slot
    M68kEaSet modes = 0;
    uint8_t sizes = 0;
    int8_t when_op = -1;
    M68kEaSet when = 0;
    bool ranged = false;
    M68kValueRange range{0, 0};
    const char* why = nullptr;
};

// How the kit function takes its size: as a template argument <B>/<W>/<L>,
// as a condition <EQ>/<NE>..., or not at all.
enum class M68kKitShape : uint8_t { Sized, Unsized, Cond };

constexpr uint8_t kM68kSizeB = 1u << M68K_SIZE_B;
constexpr uint8_t kM68kSizeW = 1u << M68K_SIZE_W;
constexpr uint8_t kM68kSizeL = 1u << M68K_SIZE_L;
constexpr uint8_t kM68kSizeWL = kM68kSizeW | kM68kSizeL;
constexpr uint8_t kM68kSizeBWL = kM68kSizeB | kM68kSizeWL;

constexpr int kM68kMaxOperands = 2;
constexpr int kM68kMaxRules = 6;

// One kit call: the function and its operand count (the two together name
// it), its mnemonic, shape, the sizes it has, whether the instruction's own
// address follows the operands, what each operand can be at all (the kinds
// of its parameters) and the rules.
struct M68kKitForm {
    const char* fn;
    int arity;
    M68KMnemonic mn;
    M68kKitShape shape;
    uint8_t sizes;          // Sized forms: the sizes the instruction has
    const char* size_why;   // when a size is not one of them
    bool pass_pc;
    M68kEaSet params[kM68kMaxOperands];
    M68kOperandRule rules[kM68kMaxRules];
};

namespace m68k_rules {

constexpr M68kEaSet bit(M68kEa k) { return m68k_ea_bit(k); }
constexpr M68kEaSet kDn = bit(M68kEa::Dn), kAn = bit(M68kEa::An), kImm = bit(M68kEa::Imm);
constexpr M68kEaSet kPostInc = bit(M68kEa::PostInc), kPreDec = bit(M68kEa::PreDec), kDisp = bit(M68kEa::Disp);
constexpr M68kEaSet kList = bit(M68kEa::List), kNum = bit(M68kEa::Num);
constexpr M68kEaSet kAny = kM68kEaAny;

// Operand `op` must be one of `modes`.
constexpr M68kOperandRule need(int op, M68kEaSet modes, const char* why) {
    return {static_cast<int8_t>(op), modes, 0, -1, 0, false, {0, 0}, why};
}
// The same, only at the sizes in `sizes`.
constexpr M68kOperandRule need_at(uint8_t sizes, int op, M68kEaSet modes, const char* why) {
    return {static_cast<int8_t>(op), modes, sizes, -1, 0, false, {0, 0}, why};
}
// The same, only while operand `when_op` is one of `when`.
constexpr M68kOperandRule need_when(int when_op, M68kEaSet when, int op, M68kEaSet modes, const char* why) {
    return {static_cast<int8_t>(op), modes, 0, static_cast<int8_t>(when_op), when, false, {0, 0}, why};
}
// A number or immediate operand `op` (while it is one of `when`) in `range`.
constexpr M68kOperandRule value(int op, M68kEaSet when, M68kValueRange range, const char* why) {
    return {static_cast<int8_t>(op), kAny | kNum, 0, static_cast<int8_t>(op), when, true, range, why};
}

constexpr M68kKitForm form(const char* fn, int arity, M68KMnemonic mn, M68kKitShape shape, uint8_t sizes,
                           const char* size_why, bool pass_pc, M68kEaSet p0, M68kEaSet p1,
                           std::initializer_list<M68kOperandRule> rules) {
    M68kKitForm f{fn, arity, mn, shape, sizes, size_why, pass_pc, {p0, p1}, {}};
    int i = 0;
    for (const M68kOperandRule& r : rules) f.rules[i++] = r;
    return f;
}
constexpr M68kKitForm sized(const char* fn, int arity, M68KMnemonic mn, M68kEaSet p0, M68kEaSet p1,
                            std::initializer_list<M68kOperandRule> rules, uint8_t sizes = kM68kSizeBWL,
                            const char* size_why = nullptr, bool pass_pc = false) {
    return form(fn, arity, mn, M68kKitShape::Sized, sizes, size_why, pass_pc, p0, p1, rules);
}
constexpr M68kKitForm unsized(const char* fn, int arity, M68KMnemonic mn, M68kEaSet p0, M68kEaSet p1,
                              std::initializer_list<M68kOperandRule> rules, bool pass_pc = false) {
    return form(fn, arity, mn, M68kKitShape::Unsized, 0, nullptr, pass_pc, p0, p1, rules);
}
constexpr M68kKitForm cond(const char* fn, M68KMnemonic mn, M68kEaSet p0, std::initializer_list<M68kOperandRule> rules) {
    return form(fn, 1, mn, M68kKitShape::Cond, 0, nullptr, false, p0, 0, rules);
}

// Rules several instructions share.
constexpr M68kEaSet kDnOrMemoryAlterable = kDn | kM68kEaMemoryAlterable;
constexpr M68kEaSet kNotDn = kAny & ~kDn;
constexpr M68kEaSet kNotAn = kAny & ~kAn;
constexpr M68kEaSet kDnOrPreDec = kDn | kPreDec;

constexpr M68kKitForm data_alterable1(const char* fn, M68KMnemonic mn, const char* why) {
    return sized(fn, 1, mn, kAny, 0, {need(0, kM68kEaDataAlterable, why)});
}
constexpr M68kKitForm immediate(const char* fn, M68KMnemonic mn, const char* why) {
    return sized(fn, 2, mn, kImm, kAny, {need(1, kM68kEaDataAlterable, why)});
}
// ADDX, SUBX, ABCD, SBCD: Dy,Dx or -(Ay),-(Ax).
constexpr M68kKitForm register_pair(const char* fn, M68KMnemonic mn, bool is_sized, const char* why) {
    const std::initializer_list<M68kOperandRule> rules = {
        need(0, kDnOrPreDec, why),
        need_when(0, kDn, 1, kDn, why),
        need_when(0, kPreDec, 1, kPreDec, why),
    };
    return is_sized ? sized(fn, 2, mn, kAny, kAny, rules) : unsized(fn, 2, mn, kAny, kAny, rules);
}
constexpr M68kKitForm shift_register(const char* fn, M68KMnemonic mn) {
    return sized(fn, 2, mn, kImm | kDn, kAny,
                 {value(0, kImm, kM68kShiftCount, "shift/rotate: an immediate count is 1 to 8"),
                  need(1, kDn, "shift/rotate: a count shifts a data register (a memory word shifts by one)")});
}
constexpr M68kKitForm shift_memory(const char* fn, M68KMnemonic mn) {
    return unsized(fn, 1, mn, kAny, 0,
                   {need(0, kM68kEaMemoryAlterable,
                         "shift/rotate: the one-operand form shifts a word of alterable memory (registers take a count)")});
}
constexpr M68kKitForm bit_change(const char* fn, M68KMnemonic mn) {
    return unsized(fn, 2, mn, kDn | kImm, kAny,
                   {need(1, kM68kEaDataAlterable, "BCHG/BCLR/BSET: the operand must be Dn or alterable memory")});
}

constexpr const char* kAddWhy[4] = {
    "ADD: an address register destination is ADDA (adda)",
    "ADD: the destination must be Dn or alterable memory (not #imm or PC-relative)",
    "ADD: to memory the source must be Dn (#imm,<ea> is ADDI)",
    "ADD: a byte cannot be read from an address register",
};
constexpr const char* kSubWhy[4] = {
    "SUB: an address register destination is SUBA (suba)",
    "SUB: the destination must be Dn or alterable memory (not #imm or PC-relative)",
    "SUB: to memory the source must be Dn (#imm,<ea> is SUBI)",
    "SUB: a byte cannot be read from an address register",
};
constexpr M68kKitForm add_sub(const char* fn, M68KMnemonic mn, const char* const (&why)[4]) {
    return sized(fn, 2, mn, kAny, kAny,
                 {need(1, kNotAn, why[0]), need(1, kDnOrMemoryAlterable, why[1]),
                  need_when(1, kNotDn, 0, kDn, why[2]), need_at(kM68kSizeB, 0, kNotAn, why[3])});
}
constexpr const char* kAndWhy[3] = {
    "AND: the destination must be Dn or alterable memory (not An, #imm or PC-relative)",
    "AND: to memory the source must be Dn (#imm,<ea> is ANDI)",
    "AND: the source cannot be an address register",
};
constexpr const char* kOrWhy[3] = {
    "OR: the destination must be Dn or alterable memory (not An, #imm or PC-relative)",
    "OR: to memory the source must be Dn (#imm,<ea> is ORI)",
    "OR: the source cannot be an address register",
};
constexpr M68kKitForm and_or(const char* fn, M68KMnemonic mn, const char* const (&why)[3]) {
    return sized(fn, 2, mn, kAny, kAny,
                 {need(1, kDnOrMemoryAlterable, why[0]), need_when(1, kNotDn, 0, kDn, why[1]),
                  need(0, kM68kEaData, why[2])});
}
constexpr M68kKitForm address_arith(const char* fn, M68KMnemonic mn, const char* size_why) {
    return sized(fn, 2, mn, kAny, kAn, {}, kM68kSizeWL, size_why);
}
constexpr M68kKitForm data_source(const char* fn, M68KMnemonic mn, const char* why, bool pass_pc = false) {
    return unsized(fn, 2, mn, kAny, kDn, {need(0, kM68kEaData, why)}, pass_pc);
}
}  // namespace m68k_rules

// The kit's calls. A row's rules are checked in order and the first one a
// form breaks is the one reported; the sizes come first.
inline constexpr M68kKitForm kM68kKitForms[] = {
    // Moves.
    m68k_rules::sized("move", 2, MN_MOVE, m68k_rules::kAny, m68k_rules::kAny,
                      {m68k_rules::need(1, m68k_rules::kNotAn, "MOVE: an address register destination is MOVEA (movea)"),
                       m68k_rules::need(1, kM68kEaDataAlterable,
                                        "MOVE: the destination must be Dn or alterable memory (not #imm or PC-relative)"),
                       m68k_rules::need_at(kM68kSizeB, 0, m68k_rules::kNotAn,
                                           "MOVE: a byte cannot be read from an address register")}),
    m68k_rules::sized("movea", 2, MN_MOVEA, m68k_rules::kAny, m68k_rules::kAn, {}, kM68kSizeWL, "MOVEA has no byte form"),
    m68k_rules::unsized("moveq", 2, MN_MOVEQ, m68k_rules::kNum, m68k_rules::kDn,
                        {m68k_rules::value(0, m68k_rules::kNum, kM68kMoveqValue, "MOVEQ: the value is -128 to 127")}),
    m68k_rules::unsized("lea", 2, MN_LEA, m68k_rules::kAny, m68k_rules::kAn,
                        {m68k_rules::need(0, kM68kEaControl,
                                          "LEA: the source must be a control mode ((An), d16(An), d8(An,Xn), abs, PC-relative)")}),
    m68k_rules::unsized("pea", 1, MN_PEA, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaControl,
                                          "PEA: the source must be a control mode ((An), d16(An), d8(An,Xn), abs, PC-relative)")}),
    m68k_rules::data_alterable1("clr", MN_CLR, "CLR: the destination must be Dn or alterable memory"),
    m68k_rules::data_alterable1("tst", MN_TST, "TST: the operand must be Dn or alterable memory"),
    // Arithmetic and logic.
    m68k_rules::add_sub("add", MN_ADD, m68k_rules::kAddWhy),
    m68k_rules::add_sub("sub", MN_SUB, m68k_rules::kSubWhy),
    m68k_rules::and_or("and_", MN_AND, m68k_rules::kAndWhy),
    m68k_rules::and_or("or_", MN_OR, m68k_rules::kOrWhy),
    m68k_rules::sized("eor", 2, MN_EOR, m68k_rules::kDn, m68k_rules::kAny,
                      {m68k_rules::need(1, kM68kEaDataAlterable, "EOR: the destination must be Dn or alterable memory")}),
    m68k_rules::sized("cmp", 2, MN_CMP, m68k_rules::kAny, m68k_rules::kDn,
                      {m68k_rules::need_at(kM68kSizeB, 0, m68k_rules::kNotAn,
                                           "CMP: a byte cannot be read from an address register")}),
    m68k_rules::address_arith("adda", MN_ADDA, "ADDA has no byte form"),
    m68k_rules::address_arith("suba", MN_SUBA, "SUBA has no byte form"),
    m68k_rules::address_arith("cmpa", MN_CMPA, "CMPA has no byte form"),
    m68k_rules::immediate("addi", MN_ADDI, "ADDI: the destination must be Dn or alterable memory"),
    m68k_rules::immediate("subi", MN_SUBI, "SUBI: the destination must be Dn or alterable memory"),
    m68k_rules::immediate("andi", MN_ANDI, "ANDI: the destination must be Dn or alterable memory"),
    m68k_rules::immediate("ori", MN_ORI, "ORI: the destination must be Dn or alterable memory"),
    m68k_rules::immediate("eori", MN_EORI, "EORI: the destination must be Dn or alterable memory"),
    m68k_rules::immediate("cmpi", MN_CMPI, "CMPI: the operand must be Dn or alterable memory"),
    m68k_rules::sized("addq", 2, MN_ADDQ, m68k_rules::kNum, m68k_rules::kAny,
                      {m68k_rules::value(0, m68k_rules::kNum, kM68kQuickValue, "ADDQ: the value is 1 to 8"),
                       m68k_rules::need(1, kM68kEaAlterable, "ADDQ: the destination must be alterable (not #imm or PC-relative)"),
                       m68k_rules::need_at(kM68kSizeB, 1, m68k_rules::kNotAn,
                                           "ADDQ: an address register takes a word or a long, not a byte")}),
    m68k_rules::sized("subq", 2, MN_SUBQ, m68k_rules::kNum, m68k_rules::kAny,
                      {m68k_rules::value(0, m68k_rules::kNum, kM68kQuickValue, "SUBQ: the value is 1 to 8"),
                       m68k_rules::need(1, kM68kEaAlterable, "SUBQ: the destination must be alterable (not #imm or PC-relative)"),
                       m68k_rules::need_at(kM68kSizeB, 1, m68k_rules::kNotAn,
                                           "SUBQ: an address register takes a word or a long, not a byte")}),
    m68k_rules::data_alterable1("neg", MN_NEG, "NEG: the operand must be Dn or alterable memory"),
    m68k_rules::data_alterable1("negx", MN_NEGX, "NEGX: the operand must be Dn or alterable memory"),
    m68k_rules::data_alterable1("not_", MN_NOT, "NOT: the operand must be Dn or alterable memory"),
    m68k_rules::register_pair("addx", MN_ADDX, true, "ADDX: the operands must be Dy,Dx or -(Ay),-(Ax)"),
    m68k_rules::register_pair("subx", MN_SUBX, true, "SUBX: the operands must be Dy,Dx or -(Ay),-(Ax)"),
    m68k_rules::sized("cmpm", 2, MN_CMPM, m68k_rules::kAny, m68k_rules::kAny,
                      {m68k_rules::need(0, m68k_rules::kPostInc, "CMPM: the operands must be (Ay)+,(Ax)+"),
                       m68k_rules::need(1, m68k_rules::kPostInc, "CMPM: the operands must be (Ay)+,(Ax)+")}),
    m68k_rules::register_pair("abcd", MN_ABCD, false, "ABCD: the operands must be Dy,Dx or -(Ay),-(Ax)"),
    m68k_rules::register_pair("sbcd", MN_SBCD, false, "SBCD: the operands must be Dy,Dx or -(Ay),-(Ax)"),
    m68k_rules::unsized("nbcd", 1, MN_NBCD, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaDataAlterable, "NBCD: the operand must be Dn or alterable memory")}),
    m68k_rules::unsized("tas", 1, MN_TAS, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaDataAlterable, "TAS: the operand must be Dn or alterable memory")}),
    m68k_rules::cond("s", MN_Scc, m68k_rules::kAny,
                     {m68k_rules::need(0, kM68kEaDataAlterable, "Scc: the operand must be Dn or alterable memory")}),
    // Multiply, divide and CHK.
    m68k_rules::data_source("mulu", MN_MULU, "MULU: the source cannot be an address register"),
    m68k_rules::data_source("muls", MN_MULS, "MULS: the source cannot be an address register"),
    m68k_rules::data_source("divu", MN_DIVU, "DIVU: the source cannot be an address register", true),
    m68k_rules::data_source("divs", MN_DIVS, "DIVS: the source cannot be an address register", true),
    m68k_rules::sized("chk", 2, MN_CHK, m68k_rules::kAny, m68k_rules::kDn,
                      {m68k_rules::need(0, kM68kEaData, "CHK: the bound cannot be an address register")}, kM68kSizeW,
                      "CHK: the 68000 checks a word only (chk.w)", true),
    // Register-only instructions.
    m68k_rules::sized("ext", 1, MN_EXT, m68k_rules::kDn, 0, {}, kM68kSizeWL, "EXT has no byte form"),
    m68k_rules::unsized("swap", 1, MN_SWAP, m68k_rules::kDn, 0, {}),
    m68k_rules::unsized("exg", 2, MN_EXG, m68k_rules::kDn | m68k_rules::kAn, m68k_rules::kDn | m68k_rules::kAn, {}),
    m68k_rules::unsized("nop", 0, MN_NOP, 0, 0, {}),
    // Shifts and rotates: a register by a count, or a memory word by one.
    m68k_rules::shift_register("asl", MN_ASL), m68k_rules::shift_memory("asl", MN_ASL),
    m68k_rules::shift_register("asr", MN_ASR), m68k_rules::shift_memory("asr", MN_ASR),
    m68k_rules::shift_register("lsl", MN_LSL), m68k_rules::shift_memory("lsl", MN_LSL),
    m68k_rules::shift_register("lsr", MN_LSR), m68k_rules::shift_memory("lsr", MN_LSR),
    m68k_rules::shift_register("rol", MN_ROL), m68k_rules::shift_memory("rol", MN_ROL),
    m68k_rules::shift_register("ror", MN_ROR), m68k_rules::shift_memory("ror", MN_ROR),
    m68k_rules::shift_register("roxl", MN_ROXL), m68k_rules::shift_memory("roxl", MN_ROXL),
    m68k_rules::shift_register("roxr", MN_ROXR), m68k_rules::shift_memory("roxr", MN_ROXR),
    // Bit operations: the bit number from Dn or an immediate; BTST reads any
    // data operand, the others write.
    m68k_rules::unsized("btst", 2, MN_BTST, m68k_rules::kDn | m68k_rules::kImm, m68k_rules::kAny,
                        {m68k_rules::need(1, kM68kEaData, "BTST: the operand cannot be an address register"),
                         m68k_rules::need_when(0, m68k_rules::kImm, 1, kM68kEaData & ~m68k_rules::kImm,
                                               "BTST: a static bit number cannot test an immediate")}),
    m68k_rules::bit_change("bchg", MN_BCHG),
    m68k_rules::bit_change("bclr", MN_BCLR),
    m68k_rules::bit_change("bset", MN_BSET),
    // Addresses and the stack frame.
    m68k_rules::unsized("link", 2, MN_LINK, m68k_rules::kAn, m68k_rules::kNum,
                        {m68k_rules::value(1, m68k_rules::kNum, kM68kLinkDisplacement,
                                           "LINK: the displacement is a signed word")}),
    m68k_rules::unsized("unlk", 1, MN_UNLK, m68k_rules::kAn, 0, {}),
    // MOVEM: registers to -(An) or alterable control memory, from (An)+ or
    // control memory.
    m68k_rules::sized(
        "movem", 2, MN_MOVEM, m68k_rules::kAny | m68k_rules::kList, m68k_rules::kAny | m68k_rules::kList,
        {m68k_rules::need_when(0, m68k_rules::kList, 1, m68k_rules::kPreDec | kM68kEaControlAlterable,
                               "MOVEM: registers go to -(An) or alterable control memory (not (An)+, a register, #imm or "
                               "PC-relative)"),
         m68k_rules::need_when(0, m68k_rules::kAny, 1, m68k_rules::kList, "MOVEM: one operand is the register list"),
         m68k_rules::need_when(0, m68k_rules::kAny, 0, m68k_rules::kPostInc | kM68kEaControl,
                               "MOVEM: registers come from (An)+ or control memory (not -(An), a register or #imm)")},
        kM68kSizeWL, "MOVEM has no byte form"),
    // MOVEP: Dn,d16(An) or d16(An),Dn.
    m68k_rules::sized("movep", 2, MN_MOVEP, m68k_rules::kAny, m68k_rules::kAny,
                      {m68k_rules::need(0, m68k_rules::kDn | m68k_rules::kDisp,
                                        "MOVEP: the operands must be Dn,d16(An) or d16(An),Dn"),
                       m68k_rules::need_when(0, m68k_rules::kDn, 1, m68k_rules::kDisp,
                                             "MOVEP: the operands must be Dn,d16(An) or d16(An),Dn"),
                       m68k_rules::need_when(0, m68k_rules::kDisp, 1, m68k_rules::kDn,
                                             "MOVEP: the operands must be Dn,d16(An) or d16(An),Dn")},
                      kM68kSizeWL, "MOVEP has no byte form"),
    // The status register, the CCR and the user stack pointer.
    m68k_rules::unsized("move_to_sr", 1, MN_MOVE_SR, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaData, "MOVE to SR: the source cannot be an address register")}),
    m68k_rules::unsized("move_to_ccr", 1, MN_MOVE_CCR, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaData, "MOVE to CCR: the source cannot be an address register")}),
    m68k_rules::unsized("move_from_sr", 1, MN_MOVE_SR, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaDataAlterable,
                                          "MOVE from SR: the destination must be Dn or alterable memory")}),
    m68k_rules::unsized("ori_sr", 1, MN_ORI_TO_SR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("andi_sr", 1, MN_ANDI_TO_SR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("eori_sr", 1, MN_EORI_TO_SR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("ori_ccr", 1, MN_ORI_TO_CCR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("andi_ccr", 1, MN_ANDI_TO_CCR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("eori_ccr", 1, MN_EORI_TO_CCR, m68k_rules::kImm, 0, {}),
    m68k_rules::unsized("move_to_usp", 1, MN_MOVE_USP, m68k_rules::kAn, 0, {}),
    m68k_rules::unsized("move_from_usp", 1, MN_MOVE_USP, m68k_rules::kAn, 0, {}),
    // Traps and the processor's own control.
    m68k_rules::unsized("trap", 1, MN_TRAP, m68k_rules::kImm, 0,
                        {m68k_rules::value(0, m68k_rules::kImm, kM68kTrapNumber, "TRAP: the number is 0 to 15")}, true),
    m68k_rules::unsized("trapv", 0, MN_TRAPV, 0, 0, {}, true),
    m68k_rules::unsized("stop", 1, MN_STOP, m68k_rules::kImm, 0, {}, true),
    m68k_rules::unsized("reset", 0, MN_RESET, 0, 0, {}),
    // DBcc counts in a data register; JMP and JSR take control modes.
    m68k_rules::cond("db", MN_DBcc, m68k_rules::kDn, {}),
    m68k_rules::unsized("dbf", 1, MN_DBcc, m68k_rules::kDn, 0, {}),
    m68k_rules::unsized("jmp", 1, MN_JMP, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaControl,
                                          "JMP: the target must be a control mode ((An), d16(An), d8(An,Xn), abs, PC-relative)")}),
    m68k_rules::unsized("jsr", 1, MN_JSR, m68k_rules::kAny, 0,
                        {m68k_rules::need(0, kM68kEaControl,
                                          "JSR: the target must be a control mode ((An), d16(An), d8(An,Xn), abs, PC-relative)")}),
};

// ---------------------------------------------------------------------------
// Asking the table.

// A kit function's name as a compile-time value (`accept<"add", ...>`).
struct M68kKitName {
    char s[16]{};
    template <std::size_t N>
    consteval M68kKitName(const char (&name)[N]) {
        static_assert(N <= sizeof s, "kit function names are short");
        for (std::size_t i = 0; i < N; ++i) s[i] = name[i];
    }
    constexpr std::string_view view() const { return s; }
};

// The row of kit function `fn` called with `arity` operands; -1 (null) when
// the kit has no such call.
constexpr int m68k_kit_form_index(std::string_view fn, int arity) {
    for (std::size_t i = 0; i < sizeof kM68kKitForms / sizeof kM68kKitForms[0]; ++i)
        if (kM68kKitForms[i].arity == arity && fn == kM68kKitForms[i].fn) return static_cast<int>(i);
    return -1;
}
constexpr const M68kKitForm* m68k_kit_form(std::string_view fn, int arity) {
    const int i = m68k_kit_form_index(fn, arity);
    return i < 0 ? nullptr : &kM68kKitForms[i];
}

// Why a form is refused: a size the instruction does not have, an operand of
// a kind its parameter cannot be (`index` = the operand), or a broken rule
// (`index` = the rule).
struct M68kRefusal {
    enum Kind : uint8_t { None, Size, Param, Rule };
    Kind kind = None;
    int8_t index = -1;
    constexpr explicit operator bool() const { return kind != None; }
};

constexpr bool m68k_rule_applies(const M68kOperandRule& r, int size, const M68kEa* kinds) {
    if (r.sizes != 0 && !(size >= 0 && ((r.sizes >> size) & 1u))) return false;
    return r.when_op < 0 || m68k_ea_in(r.when, kinds[r.when_op]);
}

// The first thing form `f` refuses with this size (M68KSize; ignored by
// forms without one) and these operand kinds; `values` (may be null) holds
// the operands' numbers, checked against the ranges when given.
constexpr M68kRefusal m68k_kit_form_refusal(const M68kKitForm& f, int size, const M68kEa* kinds,
                                            const int64_t* values) {
    if (f.shape == M68kKitShape::Sized && !(size >= 0 && size <= M68K_SIZE_L && ((f.sizes >> size) & 1u)))
        return {M68kRefusal::Size, -1};
    for (int i = 0; i < f.arity; ++i)
        if (!m68k_ea_in(f.params[i], kinds[i])) return {M68kRefusal::Param, static_cast<int8_t>(i)};
    for (int i = 0; i < kM68kMaxRules; ++i) {
        const M68kOperandRule& r = f.rules[i];
        if (r.op < 0 || !m68k_rule_applies(r, size, kinds)) continue;
        const bool holds =
            m68k_ea_in(r.modes, kinds[r.op]) && (!r.ranged || values == nullptr || r.range.holds(values[r.op]));
        if (!holds) return {M68kRefusal::Rule, static_cast<int8_t>(i)};
    }
    return {};
}

// The sentence for a refusal (a size or a rule; a parameter kind has none,
// since the kit's own parameter types already refuse it).
constexpr const char* m68k_refusal_text(const M68kKitForm& f, M68kRefusal r) {
    switch (r.kind) {
        case M68kRefusal::Size: return f.size_why ? f.size_why : "the instruction has no such size";
        case M68kRefusal::Rule: return f.rules[r.index].why;
        default: return "the kit function takes another kind of operand here";
    }
}

// Whether the kit has call `fn` with this size and these operand kinds.
constexpr bool m68k_kit_accepts(std::string_view fn, int size, std::initializer_list<M68kEa> kinds) {
    const M68kKitForm* f = m68k_kit_form(fn, static_cast<int>(kinds.size()));
    return f != nullptr && !m68k_kit_form_refusal(*f, size, kinds.begin(), nullptr);
}

// Every row is one call and every rule names an operand the call has.
constexpr bool m68k_kit_forms_well_made() {
    for (const M68kKitForm& f : kM68kKitForms) {
        if (m68k_kit_form_index(f.fn, f.arity) != &f - kM68kKitForms) return false;
        for (const M68kOperandRule& r : f.rules)
            if (r.op >= f.arity || r.when_op >= f.arity || (r.op >= 0 && r.why == nullptr)) return false;
    }
    return true;
}
static_assert(m68k_kit_forms_well_made(), "each kit call has one row, and its rules name its operands");
