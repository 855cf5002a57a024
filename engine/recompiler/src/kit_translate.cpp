/*
 * Spells a decoded 68000 instruction in two ways: as Motorola assembler text and as a call to a
 * kit function. For data instructions `form_of` builds both side by side, taking operands from the
 * opcode word and from the extension words behind it. `kit_translate_data` hands out the call only
 * after `kit_call_refusal` has held it against the operand table, while `kit_disassemble` takes
 * the text and needs no kit form. Branches go round `form_of`: `kit_branch_test` gives the call
 * for their condition, and `kit_disassemble` writes their text itself. Extension words come
 * through a reader that moves forward, so operands must be decoded in the order their words are
 * encoded.
 */
#include "kit_translate.h"

#include <cctype>

#include "recomp_text.h"

namespace {

std::string hex(uint32_t v, int digits = 1) { return hex_digits(v, digits); }

std::string c_hex(uint32_t v, int digits = 1) { return "0x" + hex(v, digits); }

std::string signed_dec(int32_t v) { return std::to_string(v); }

// Narrowing to a signed type of the same width extends the sign: 0xFFFE becomes -2, and a byte of
// 0x80 becomes -128.
int32_t sext16(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int32_t sext8(uint32_t v) { return static_cast<int8_t>(v & 0xFF); }

// Indexed by the number 0 to 15 that index words and register masks use, so an address register's
// own number 0 to 7 needs 8 added first.
const char* kReg[16] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                        "a0", "a1", "a2", "a3", "a4", "a5", "a6", "sp"};

// The size belongs to the index register alone: a word index on d1 is `xw(d1)` for the kit and
// `d1.w` in assembler.
std::string index_text(const KitOperand& op, bool kit) {
    const std::string r = kReg[op.xreg & 15];
    if (kit) return std::string(op.xlong ? "xl(" : "xw(") + r + ")";
    return r + (op.xlong ? ".l" : ".w");
}

// A register list in Motorola syntax: runs of two or more as ranges, data
// and address registers apart. The kit spells a list of no registers (a
// MOVEM that moves nothing, still a valid instruction) as the empty set.
std::string list_text(uint32_t bits, bool kit) {
    if (kit && (bits & 0xFFFF) == 0) return "RegList{0}";
    // Bit 0 stands for D0 and bit 15 for A7 here, so a mask in the reversed order of -(An) must be
    // turned round by the caller. 0x0C0F gives `d0-d3/a2-a3`.
    std::string out;
    const char* join = kit ? " / " : "/";
    const char* range = kit ? " - " : "-";
    // Scanning the banks apart keeps a run from crossing from d7 to a0: 0x0180 is `d7/a0`, not a
    // range.
    for (int bank = 0; bank < 2; ++bank) {
        for (int i = 0; i < 8;) {
            const int r = bank * 8 + i;
            if (!(bits & (1u << r))) {
                ++i;
                continue;
            }
            int j = i;
            while (j + 1 < 8 && (bits & (1u << (bank * 8 + j + 1)))) ++j;
            if (!out.empty()) out += join;
            out += kReg[r];
            if (j > i) out += std::string(range) + kReg[bank * 8 + j];
            i = j + 1;
        }
    }
    return out;
}

// A size of -1 means the mnemonic is written bare.
std::string size_suffix(int size) {
    switch (size) {
        case M68K_SIZE_B: return ".b";
        case M68K_SIZE_W: return ".w";
        case M68K_SIZE_L: return ".l";
        default: return "";
    }
}

// Whatever is neither byte nor word comes out as L, so a caller must rule out the -1 of an unsized
// call first, as `kit_render` does.
std::string kit_size(int size) {
    switch (size) {
        case M68K_SIZE_B: return "B";
        case M68K_SIZE_W: return "W";
        default: return "L";
    }
}

KitOperand reg_op(M68kEa kind, int r) {
    KitOperand o;
    o.kind = kind;
    o.reg = r;
    return o;
}
KitOperand imm_op(uint32_t v) {
    KitOperand o;
    o.kind = M68kEa::Imm;
    o.value = v;
    return o;
}
// The sign survives only as a bit pattern in the unsigned field; readers of a Num must cast it
// back to int32_t, or -1 turns into 4294967295.
KitOperand num_op(int32_t v) {
    KitOperand o;
    o.kind = M68kEa::Num;
    o.value = static_cast<uint32_t>(v);
    return o;
}

// What an instruction is as text and as a kit call. Whether the kit has the
// call is the operand table's to say (kit_call_refusal); `kit` is false only
// for what is no 68000 instruction at all.
struct Form {
    std::string name;        // assembler mnemonic
    int size = -1;           // its size suffix
    std::vector<std::string> text;  // assembler operands
    // Mostly the same operands as `text`, but not where a register is part of the function's name:
    // `move d0,sr` has two texts and the one operand d0.
    KitCall call;
    bool kit = true;
    std::string why;         // when there is no kit form
};

// Keeps text and call in step. Callers rely on the new text being the last one when they replace
// it with a decimal spelling, which leaves the operand in the call as it was.
void add(Form& f, const KitOperand& o) {
    f.text.push_back(asm_operand_text(o));
    f.call.ops.push_back(o);
}

// The first reason stays; a later one does not replace it.
void no_kit(Form& f, const std::string& why) {
    f.kit = false;
    if (f.why.empty()) f.why = why;
}

// Indexed by the mnemonic's enum value, so the order must follow the enum exactly. An array given
// too few names would still compile and hold null pointers at its end. `b`, `db` and `s` are stems
// that get their condition from the opcode, and names repeat where SR, CCR or USP forms share a
// mnemonic.
constexpr const char* kNames[MN_COUNT] = {
    "dc.w", "move", "moveq", "jsr", "bsr", "jmp", "bra", "b", "db", "rts",
    "rte", "nop", "stop", "trap", "movea", "movem", "lea", "pea", "tst", "clr",
    "neg", "negx", "not", "ext", "swap", "ori", "andi", "subi", "addi", "eori",
    "cmpi", "add", "adda", "addq", "sub", "suba", "subq", "and", "or", "eor",
    "cmp", "cmpa", "lsl", "lsr", "asl", "asr", "rol", "ror", "roxl", "roxr",
    "s", "link", "unlk", "muls", "mulu", "divs", "divu", "abcd", "sbcd", "btst",
    "bchg", "bclr", "bset", "movep", "chk", "nbcd", "tas", "move", "move", "move",
    "movec", "exg", "addx", "subx", "ori", "ori", "andi", "andi", "eori", "eori",
    "cmpm", "rtr", "reset", "trapv", "illegal",
};

// The kit functions of the one-operand and two-operand families.
const char* kit_name(M68KMnemonic mn) {
    // `and`, `or` and `not` are operator tokens in C++ and cannot name functions, hence the
    // trailing underscore.
    switch (mn) {
        case MN_AND: return "and_";
        case MN_OR: return "or_";
        case MN_NOT: return "not_";
        default: return kNames[mn];
    }
}

Form form_of(const M68KInstr& ins) {
    Form f;
    // One reader serves the whole instruction. Every `kit_operand` call on it uses up that
    // operand's words, so swapping two calls gives each the other's data.
    KitExtReader x{ins};
    const uint16_t op = ins.words[0];
    const int sz = ins.size;
    // A negative register means the instruction has none; 0 keeps later register arithmetic in
    // range.
    const int rx = ins.reg < 0 ? 0 : ins.reg;
    // The low three opcode bits, which name the second register in forms without a general
    // effective address.
    const int ry = op & 7;
    f.name = kNames[ins.mnemonic];
    f.size = sz;
    f.call.fn = kit_name(ins.mnemonic);
    f.call.size = sz;
    switch (ins.mnemonic) {
        case MN_MOVE: {
            // The source's extension words stand before the destination's, and two separate
            // statements keep the reads in that order.
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, kit_operand(ins.dst_ea, sz, x));
            break;
        }
        case MN_MOVEA:
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, reg_op(M68kEa::An, rx));
            break;
        case MN_MOVEQ:
            f.size = -1;
            f.call.size = -1;
            // The value is the opcode's own low byte, sign-extended, with no extension word:
            // 0x70FF is `moveq #-1,d0` and the call `moveq(-1, d0)`.
            add(f, num_op(sext8(op)));
            f.text.back() = "#" + signed_dec(sext8(op));
            add(f, reg_op(M68kEa::Dn, rx));
            break;
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR: case MN_CMP: case MN_EOR: {
            const KitOperand e = kit_operand(ins.src_ea, sz, x);
            // Opcode bit 8 gives the direction: 0xD050 is `add.w (a0),d0` and 0xD150 is `add.w
            // d0,(a0)`. EOR exists only towards the effective address and CMP only towards the
            // register, so neither asks the bit.
            const bool to_ea = ins.mnemonic == MN_EOR || (ins.mnemonic != MN_CMP && (op & 0x0100));
            if (to_ea) {
                add(f, reg_op(M68kEa::Dn, rx));
                add(f, e);
            } else {
                add(f, e);
                add(f, reg_op(M68kEa::Dn, rx));
            }
            break;
        }
        case MN_ADDA: case MN_SUBA: case MN_CMPA:
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, reg_op(M68kEa::An, rx));
            break;
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_CMPI: {
            // The immediate's words come right behind the opcode, before those of the destination,
            // so it must be read first.
            const KitOperand i = kit_operand(M68K_EA_IMM, sz, x);
            const KitOperand d = kit_operand(ins.src_ea, sz, x);
            add(f, i);
            add(f, d);
            break;
        }
        case MN_ADDQ: case MN_SUBQ: {
            const KitOperand d = kit_operand(ins.src_ea, sz, x);
            // The count comes from the decoded instruction; the reader still stands at the
            // destination's words.
            add(f, num_op(static_cast<int32_t>(ins.imm32)));
            f.text.back() = "#" + std::to_string(ins.imm32);
            add(f, d);
            break;
        }
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_TST: {
            add(f, kit_operand(ins.src_ea, sz, x));
            break;
        }
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD: {
            // The BCD pair works on bytes only, so neither spelling carries a size; ADDX and SUBX
            // keep theirs.
            if (ins.mnemonic == MN_ABCD || ins.mnemonic == MN_SBCD) {
                f.size = -1;
                f.call.size = -1;
            }
            // Either both operands are data registers or both are predecremented memory. The low
            // register field is the source, the other the destination.
            const M68kEa k = ins.predec_mem_form ? M68kEa::PreDec : M68kEa::Dn;
            add(f, reg_op(k, ry));
            add(f, reg_op(k, rx));
            break;
        }
        case MN_CMPM:
            add(f, reg_op(M68kEa::PostInc, ry));
            add(f, reg_op(M68kEa::PostInc, rx));
            break;
        case MN_NBCD: case MN_TAS: {
            f.size = -1;
            f.call.size = -1;
            add(f, kit_operand(ins.src_ea, M68K_SIZE_B, x));
            break;
        }
        case MN_Scc: {
            // The condition sits in bits 8 to 11. Assembler puts it in the name and the kit in the
            // angle brackets: 0x56C0 is `sne d0` and `s<NE>(d0)`.
            f.size = -1;
            f.call.size = -1;
            f.name = std::string("s") + kit_condition((op >> 8) & 15);
            for (char& c : f.name) c = static_cast<char>(std::tolower(c));
            f.call.fn = "s";
            f.call.cond = kit_condition((op >> 8) & 15);
            add(f, kit_operand(ins.src_ea, M68K_SIZE_B, x));
            break;
        }
        case MN_EXT:
            add(f, reg_op(M68kEa::Dn, rx));
            break;
        case MN_SWAP:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(M68kEa::Dn, rx));
            break;
        case MN_EXG:
            f.size = -1;
            f.call.size = -1;
            // Bits 3 to 8 tell the three exchanges apart. In the mixed one the data register is
            // always in the upper field, so it comes first.
            switch (op & 0x01F8) {
                case 0x0140: add(f, reg_op(M68kEa::Dn, rx)); add(f, reg_op(M68kEa::Dn, ry)); break;
                case 0x0148: add(f, reg_op(M68kEa::An, rx)); add(f, reg_op(M68kEa::An, ry)); break;
                default: add(f, reg_op(M68kEa::Dn, rx)); add(f, reg_op(M68kEa::An, ry)); break;
            }
            break;
        case MN_NOP: case MN_RESET:
            f.size = -1;
            f.call.size = -1;
            break;
        case MN_TRAPV:
            f.size = -1;
            f.call.size = -1;
            // `pass_pc` adds the instruction's address as a last argument. It must agree with the
            // kit's table here and in the other cases that set it, or `kit_call_refusal` turns the
            // call down.
            f.call.pass_pc = true;
            break;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            // A shift in memory moves one word by one bit, so there is a single operand and no
            // count. The text keeps its size suffix, the kit call has none.
            if (ins.mem_shift) {
                f.call.size = -1;
                add(f, kit_operand(ins.src_ea, M68K_SIZE_W, x));
            } else {
                // A negative `src_ea` marks a count held in the opcode, taken from `imm32`;
                // otherwise its low three bits name the data register that holds the count.
                if (ins.src_ea < 0) {
                    add(f, imm_op(ins.imm32));
                    f.text.back() = "#" + std::to_string(ins.imm32);
                } else {
                    add(f, reg_op(M68kEa::Dn, ins.src_ea & 7));
                }
                add(f, reg_op(M68kEa::Dn, rx));
            }
            break;
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: {
            const bool dynamic = op & 0x0100;
            f.call.size = -1;
            // The value is already in `imm32`, but its word must still be used up. `btst #3,4(a0)`
            // is 0828 0003 0004: without this step the displacement would be read as 3.
            if (!dynamic) x.next();  // the bit number's word
            const KitOperand bit = dynamic ? reg_op(M68kEa::Dn, rx) : imm_op(ins.imm32);
            const KitOperand d = kit_operand(ins.src_ea, M68K_SIZE_B, x);
            f.size = -1;
            add(f, bit);
            if (!dynamic) f.text.back() = "#" + std::to_string(ins.imm32);
            add(f, d);
            break;
        }
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: {
            f.call.size = -1;
            // The source is a word whatever the width of the result, so an immediate takes one
            // extension word.
            add(f, kit_operand(ins.src_ea, M68K_SIZE_W, x));
            add(f, reg_op(M68kEa::Dn, rx));
            f.call.pass_pc = ins.mnemonic == MN_DIVU || ins.mnemonic == MN_DIVS;
            break;
        }
        case MN_CHK: {
            add(f, kit_operand(ins.src_ea, M68K_SIZE_W, x));
            add(f, reg_op(M68kEa::Dn, rx));
            f.call.pass_pc = true;
            break;
        }
        case MN_LEA: case MN_PEA: {
            f.size = -1;
            f.call.size = -1;
            add(f, kit_operand(ins.src_ea, M68K_SIZE_L, x));
            if (ins.mnemonic == MN_LEA) add(f, reg_op(M68kEa::An, rx));
            break;
        }
        case MN_LINK:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(M68kEa::An, rx));
            // The frame size is a signed word: 0xFFF8 gives `#-8`, which makes room below the
            // frame pointer.
            add(f, num_op(sext16(x.next())));
            f.text.back() = "#" + signed_dec(static_cast<int32_t>(f.call.ops.back().value));
            break;
        case MN_UNLK:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(M68kEa::An, rx));
            break;
        case MN_MOVEM: {
            // The register mask is the first extension word, before the words of the address,
            // whichever way the data moves.
            uint16_t mask = x.next();
            const bool to_regs = op & 0x0400;
            const KitOperand e = kit_operand(ins.src_ea, sz, x);
            if (e.kind == M68kEa::PreDec) {
                // The -(An) form's mask runs from A7 (bit 0) down to D0.
                uint16_t r = 0;
                // Mirrors the 16 bits: `movem.l d0-d1,-(sp)` is encoded with mask 0xC000 and
                // becomes 0x0003, the order `list_text` expects.
                for (int i = 0; i < 16; ++i)
                    if (mask & (1u << i)) r = static_cast<uint16_t>(r | (1u << (15 - i)));
                mask = r;
            }
            KitOperand list;
            list.kind = M68kEa::List;
            list.value = mask;
            if (to_regs) {
                add(f, e);
                add(f, list);
            } else {
                add(f, list);
                add(f, e);
            }
            break;
        }
        case MN_MOVEP: {
            KitExtReader y{ins};
            const KitOperand m = kit_operand(ins.src_ea, sz, y);
            // Bit 7 set means register to memory, as in 0x0188, `movep.w` from d0.
            if (op & 0x0080) {
                add(f, reg_op(M68kEa::Dn, rx));
                add(f, m);
            } else {
                add(f, m);
                add(f, reg_op(M68kEa::Dn, rx));
            }
            break;
        }
        case MN_MOVE_SR: case MN_MOVE_CCR: {
            f.size = -1;
            f.call.size = -1;
            const KitOperand e = kit_operand(ins.src_ea, M68K_SIZE_W, x);
            const char* reg = ins.mnemonic == MN_MOVE_SR ? "sr" : "ccr";
            // SR and CCR are no kit operands: the function's name says which one is meant, so the
            // call holds only the other operand while the text is written out with both.
            if (ins.dst_is_ea) {
                f.text = {reg, asm_operand_text(e)};
                f.call.fn = "move_from_sr";
                f.call.ops = {e};
                if (ins.mnemonic == MN_MOVE_CCR) no_kit(f, "MOVE from CCR is not a 68000 instruction");
            } else {
                f.text = {asm_operand_text(e), reg};
                f.call.fn = ins.mnemonic == MN_MOVE_SR ? "move_to_sr" : "move_to_ccr";
                f.call.ops = {e};
            }
            break;
        }
        case MN_ORI_TO_SR: case MN_ANDI_TO_SR: case MN_EORI_TO_SR:
        case MN_ORI_TO_CCR: case MN_ANDI_TO_CCR: case MN_EORI_TO_CCR: {
            const bool to_sr = ins.mnemonic == MN_ORI_TO_SR || ins.mnemonic == MN_ANDI_TO_SR || ins.mnemonic == MN_EORI_TO_SR;
            f.size = -1;
            f.call.size = -1;
            const KitOperand i = imm_op(ins.imm32);
            f.text = {asm_operand_text(i), to_sr ? "sr" : "ccr"};
            f.call.ops = {i};
            const std::string base = kNames[ins.mnemonic];
            // The register goes into the function's name, as in `andi_sr`, and only the immediate
            // is passed.
            f.call.fn = base + (to_sr ? "_sr" : "_ccr");
            break;
        }
        case MN_MOVE_USP:
            f.call.size = -1;
            f.size = M68K_SIZE_L;
            // Bit 3 gives the direction: 0x4E68 is `move.l usp,a0` and 0x4E60 is `move.l a0,usp`.
            // The call takes just the address register either way.
            if (op & 8) {
                f.text = {"usp", kReg[8 + rx]};
                f.call.fn = "move_from_usp";
            } else {
                f.text = {kReg[8 + rx], "usp"};
                f.call.fn = "move_to_usp";
            }
            f.call.ops = {reg_op(M68kEa::An, rx)};
            break;
        case MN_TRAP:
            f.size = -1;
            f.call.size = -1;
            add(f, imm_op(ins.imm32));
            f.text.back() = "#" + std::to_string(ins.imm32);
            f.call.pass_pc = true;
            break;
        case MN_STOP:
            f.size = -1;
            f.call.size = -1;
            add(f, imm_op(ins.imm32));
            f.call.pass_pc = true;
            break;
        case MN_MOVEC:
            no_kit(f, "MOVEC is not a 68000 instruction");
            break;
        // Branches, jumps and returns end up here as well. `kit_disassemble` deals with them
        // before it calls `form_of`, so this reason reaches only callers of `kit_translate_data`.
        default:
            f.size = -1;
            no_kit(f, "not a data instruction");
            break;
    }
    return f;
}

}  // namespace

// Upper case is the spelling the kit takes and `kit_call_refusal` compares with; callers lower it
// for names. The number is cut to four bits, so the lookup stays in the table.
const char* kit_condition(int cc) {
    static constexpr const char* kCond[16] = {"T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
                                              "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
    return kCond[cc & 15];
}

// Decodes a six-bit effective address, mode above register, and moves the reader past exactly the
// extension words it has: none for the register and plain indirect modes, one for a displacement
// or index, two for a long address or long immediate.
KitOperand kit_operand(int ea, int size, KitExtReader& x) {
    const int mode = (ea >> 3) & 7, r = ea & 7;
    KitOperand o;
    o.reg = r;
    switch (mode) {
        case 0: o.kind = M68kEa::Dn; return o;
        case 1: o.kind = M68kEa::An; return o;
        case 2: o.kind = M68kEa::Ind; return o;
        case 3: o.kind = M68kEa::PostInc; return o;
        case 4: o.kind = M68kEa::PreDec; return o;
        case 5:
            o.kind = M68kEa::Disp;
            o.disp = sext16(x.next());
            return o;
        case 6: {
            // Bit 15 picks an address register, bits 12 to 14 its number, bit 11 a long index, and
            // the low byte is a signed displacement. Behind (a0), 0x9004 reads as `4(a0,a1.w)`,
            // with `xreg` 9.
            const uint16_t e = x.next();
            o.kind = M68kEa::Index;
            o.disp = sext8(e);
            o.xreg = ((e & 0x8000) ? 8 : 0) + ((e >> 12) & 7);
            o.xlong = (e & 0x0800) != 0;
            return o;
        }
        default: break;
    }
    // In mode 7 the register field is no register but chooses among the absolute, PC-relative and
    // immediate forms.
    switch (r) {
        case 0:
            o.kind = M68kEa::AbsW;
            // The 68000 sign-extends a short address, so 0x8000 is held as 0xFFFF8000 and reaches
            // the top of memory.
            o.value = static_cast<uint32_t>(sext16(x.next()));
            return o;
        case 1: {
            o.kind = M68kEa::AbsL;
            // The high word comes first. It needs its own statement because C++ does not fix which
            // side of `|` is evaluated first.
            const uint32_t hi = x.next();
            o.value = hi << 16 | x.next();
            return o;
        }
        case 2: {
            o.kind = M68kEa::PcDisp;
            // The 68000 counts from the address of the extension word, so the base must be taken
            // before the word is read. With that word at 0x1002, a displacement of 0x10 gives
            // 0x1012. The operand keeps this target, cut to 24 bits, not the displacement.
            const uint32_t base = x.here();
            o.value = (base + static_cast<uint32_t>(sext16(x.next()))) & 0xFFFFFF;
            return o;
        }
        case 3: {
            o.kind = M68kEa::PcIndex;
            const uint32_t base = x.here();
            const uint16_t e = x.next();
            o.value = (base + static_cast<uint32_t>(sext8(e))) & 0xFFFFFF;
            o.xreg = ((e & 0x8000) ? 8 : 0) + ((e >> 12) & 7);
            o.xlong = (e & 0x0800) != 0;
            return o;
        }
        default: {
            o.kind = M68kEa::Imm;
            if (size == M68K_SIZE_L) {
                const uint32_t hi = x.next();
                o.value = hi << 16 | x.next();
            } else {
                const uint16_t w = x.next();
                // A byte immediate still takes a whole word; only its low half counts.
                o.value = size == M68K_SIZE_B ? w & 0xFFu : w;
            }
            return o;
        }
    }
}

std::string kit_operand_text(const KitOperand& o) {
    switch (o.kind) {
        case M68kEa::Dn: return kReg[o.reg & 7];
        case M68kEa::An: return kReg[8 + (o.reg & 7)];
        case M68kEa::Ind: return std::string("ind(") + kReg[8 + o.reg] + ")";
        case M68kEa::PostInc: return std::string("postinc(") + kReg[8 + o.reg] + ")";
        case M68kEa::PreDec: return std::string("predec(") + kReg[8 + o.reg] + ")";
        case M68kEa::Disp: return "disp(" + signed_dec(o.disp) + ", " + kReg[8 + o.reg] + ")";
        case M68kEa::Index: return "idx(" + signed_dec(o.disp) + ", " + kReg[8 + o.reg] + ", " + index_text(o, true) + ")";
        // Cuts the sign-extended address to the 24 bits the 68000 puts on its bus: 0xFFFF8000 is
        // written as 0xFF8000.
        case M68kEa::AbsW: return "absw(" + c_hex(o.value & 0xFFFFFF, 6) + ")";
        // A long address with something in its top byte is shown at full width, so the text does
        // not lose those bits.
        case M68kEa::AbsL: return "absl(" + c_hex(o.value, (o.value >> 24) ? 8 : 6) + ")";
        case M68kEa::PcDisp: return "pcd(" + c_hex(o.value, 6) + ")";
        case M68kEa::PcIndex: return "pcx(" + c_hex(o.value, 6) + ", " + index_text(o, true) + ")";
        case M68kEa::Imm: return "imm(" + c_hex(o.value) + ")";
        case M68kEa::List: return list_text(o.value, true);
        case M68kEa::Num: return signed_dec(static_cast<int32_t>(o.value));
        case M68kEa::None: break;
    }
    return "";
}

std::string asm_operand_text(const KitOperand& o) {
    switch (o.kind) {
        case M68kEa::Dn: return kReg[o.reg & 7];
        case M68kEa::An: return kReg[8 + (o.reg & 7)];
        case M68kEa::Ind: return std::string("(") + kReg[8 + o.reg] + ")";
        case M68kEa::PostInc: return std::string("(") + kReg[8 + o.reg] + ")+";
        case M68kEa::PreDec: return std::string("-(") + kReg[8 + o.reg] + ")";
        case M68kEa::Disp: return signed_dec(o.disp) + "(" + kReg[8 + o.reg] + ")";
        case M68kEa::Index: return signed_dec(o.disp) + "(" + kReg[8 + o.reg] + "," + index_text(o, false) + ")";
        // Shows the word as it is encoded, so the sign extension is taken off again.
        case M68kEa::AbsW: return "($" + hex(o.value & 0xFFFF, 4) + ").w";
        case M68kEa::AbsL: return "($" + hex(o.value, 6) + ").l";
        // The text names the resolved target rather than the distance to it.
        case M68kEa::PcDisp: return "$" + hex(o.value, 6) + "(pc)";
        case M68kEa::PcIndex: return "$" + hex(o.value, 6) + "(pc," + index_text(o, false) + ")";
        case M68kEa::Imm: return "#$" + hex(o.value);
        case M68kEa::List: return list_text(o.value, false);
        case M68kEa::Num: return "#" + signed_dec(static_cast<int32_t>(o.value));
        case M68kEa::None: break;
    }
    return "";
}

// `call` is written only on success, when `error` is left empty; on failure it keeps what the
// caller had in it.
bool kit_translate_data(const M68KInstr& ins, KitCall& call, std::string& error) {
    Form f = form_of(ins);
    if (!f.kit) {
        error = f.why;
        return false;
    }
    error = kit_call_refusal(f.call);
    if (!error.empty()) return false;
    call = f.call;
    return true;
}

// Returns an empty string for a call the kit accepts, otherwise the reason. It goes from name and
// operand count to size or condition, then the address, then the operands, since each later test
// needs the form found first.
std::string kit_call_refusal(const KitCall& call) {
    const int arity = static_cast<int>(call.ops.size());
    // Testing the count before the lookup also protects the fixed arrays below, which have room
    // for `kM68kMaxOperands` entries.
    const M68kKitForm* f = arity <= kM68kMaxOperands ? m68k_kit_form(call.fn, arity) : nullptr;
    if (!f) return "the kit has no `" + call.fn + "` of " + std::to_string(arity) + " operands";
    switch (f->shape) {
        case M68kKitShape::Sized:
            if (!call.cond.empty() || call.size < M68K_SIZE_B || call.size > M68K_SIZE_L)
                return "`" + call.fn + "` needs a size";
            break;
        case M68kKitShape::Unsized:
            if (!call.cond.empty() || call.size >= 0) return "`" + call.fn + "` takes no size or condition";
            break;
        case M68kKitShape::Cond: {
            bool known = false;
            // The match is exact, so a condition in lower case is refused.
            for (int cc = 0; cc < 16; ++cc) known = known || call.cond == kit_condition(cc);
            if (!known || call.size >= 0) return "`" + call.fn + "` needs a condition";
            break;
        }
    }
    if (call.pass_pc != f->pass_pc)
        return "`" + call.fn + (f->pass_pc ? "` needs the instruction's address" : "` takes no address");
    M68kEa kinds[kM68kMaxOperands] = {M68kEa::None, M68kEa::None};
    int64_t values[kM68kMaxOperands] = {0, 0};
    for (int i = 0; i < arity; ++i) {
        const KitOperand& o = call.ops[static_cast<size_t>(i)];
        kinds[i] = o.kind;
        // A Num goes in with its sign, so -1 is checked as -1; the other kinds are taken as
        // unsigned 32-bit values.
        values[i] = o.kind == M68kEa::Num ? static_cast<int64_t>(static_cast<int32_t>(o.value)) : o.value;
    }
    const M68kRefusal r = m68k_kit_form_refusal(*f, call.size, kinds, values);
    // This kind of refusal concerns one operand, so the message can quote it. `index` counts from
    // 0, the message from 1.
    if (r.kind == M68kRefusal::Param)
        return "`" + call.fn + "` cannot take " + kit_operand_text(call.ops[static_cast<size_t>(r.index)]) +
               " as operand " + std::to_string(r.index + 1);
    if (r) return m68k_refusal_text(*f, r);
    return "";
}

bool kit_branch_test(const M68KInstr& ins, KitCall& call) {
    const uint16_t op = ins.words[0];
    const int cc = (op >> 8) & 15;
    // Cleared before the mnemonic is looked at, so the caller's old contents are gone even when
    // the result is false.
    call = KitCall{};
    switch (ins.mnemonic) {
        case MN_BRA:
            call.fn = "bra";
            return true;
        case MN_Bcc:
            // A low opcode byte of 0 means the displacement is in a word behind it: 0x6700 gives
            // `beq_w`, 0x6704 gives `beq_s`. BRA gets one name for both.
            call.fn = std::string("b") + kit_condition(cc) + ((op & 0xFF) == 0 ? "_w" : "_s");
            for (char& c : call.fn) c = static_cast<char>(std::tolower(c));
            return true;
        case MN_DBcc:
            // Condition 1 is F, which never holds, so the loop ends by its counter alone and gets
            // its own name. With NE the call is `db<NE>(d0)`.
            if (cc == 1) {
                call.fn = "dbf";
            } else {
                call.fn = "db";
                call.cond = kit_condition(cc);
            }
            call.ops.push_back(reg_op(M68kEa::Dn, ins.reg));
            return true;
        default: return false;
    }
}

// A condition takes the angle brackets before a size does. The address, if wanted, goes last: DIVU
// of d1 into d0 at 0x101234 is `divu(d1, d0, 0x101234)`.
std::string kit_render(const KitCall& call, uint32_t pc) {
    std::string out = call.fn;
    if (!call.cond.empty()) out += "<" + call.cond + ">";
    else if (call.size >= 0) out += "<" + kit_size(call.size) + ">";
    out += "(";
    for (size_t i = 0; i < call.ops.size(); ++i) {
        if (i) out += ", ";
        out += kit_operand_text(call.ops[i]);
    }
    if (call.pass_pc) out += std::string(call.ops.empty() ? "" : ", ") + c_hex(pc, 6);
    return out + ")";
}

std::string kit_disassemble(const M68KInstr& ins) {
    const uint16_t op = ins.words[0];
    switch (ins.mnemonic) {
        // The text shows `target_addr` from the decoded instruction, so no displacement is worked
        // out here. The suffix follows the low opcode byte, as in `kit_branch_test`.
        case MN_BRA: case MN_BSR: case MN_Bcc: {
            std::string name = ins.mnemonic == MN_BRA ? "bra" : ins.mnemonic == MN_BSR ? "bsr" : "b";
            if (ins.mnemonic == MN_Bcc) {
                name += kit_condition((op >> 8) & 15);
                for (char& c : name) c = static_cast<char>(std::tolower(c));
            }
            name += (op & 0xFF) == 0 ? ".w" : ".s";
            return name + " $" + hex(ins.target_addr & 0xFFFFFF, 6);
        }
        case MN_DBcc: {
            std::string name = std::string("db") + kit_condition((op >> 8) & 15);
            for (char& c : name) c = static_cast<char>(std::tolower(c));
            return name + " " + kReg[ins.reg] + ",$" + hex(ins.target_addr & 0xFFFFFF, 6);
        }
        case MN_JSR: case MN_JMP: {
            KitExtReader x{ins};
            return std::string(ins.mnemonic == MN_JSR ? "jsr " : "jmp ") + asm_operand_text(kit_operand(ins.src_ea, M68K_SIZE_L, x));
        }
        case MN_RTS: return "rts";
        case MN_RTE: return "rte";
        case MN_RTR: return "rtr";
        // Only 0x4AFC is the ILLEGAL instruction itself; any other word under this mnemonic is
        // written as data.
        case MN_ILLEGAL: return op == 0x4AFC ? "illegal" : "dc.w $" + hex(op, 4);
        case MN_OTHER: return "dc.w $" + hex(op, 4);
        default: break;
    }
    // A form the kit lacks can still be printed: `move ccr,d0` gets its full text here, though
    // `kit_translate_data` refuses it.
    const Form f = form_of(ins);
    std::string out = f.name + size_suffix(f.size);
    // A space goes before the first operand and a comma before later ones, so `nop` ends without a
    // trailing blank.
    for (size_t i = 0; i < f.text.size(); ++i) out += (i ? "," : " ") + f.text[i];
    return out;
}
