#include "kit_translate.h"

#include <cctype>

#include "recomp_text.h"

namespace {

std::string hex(uint32_t v, int digits = 1) { return hex_digits(v, digits); }

std::string c_hex(uint32_t v, int digits = 1) { return "0x" + hex(v, digits); }

std::string signed_dec(int32_t v) { return std::to_string(v); }

int32_t sext16(uint32_t v) { return static_cast<int16_t>(v & 0xFFFF); }
int32_t sext8(uint32_t v) { return static_cast<int8_t>(v & 0xFF); }

const char* kReg[16] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                        "a0", "a1", "a2", "a3", "a4", "a5", "a6", "sp"};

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
    std::string out;
    const char* join = kit ? " / " : "/";
    const char* range = kit ? " - " : "-";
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

std::string size_suffix(int size) {
    switch (size) {
        case M68K_SIZE_B: return ".b";
        case M68K_SIZE_W: return ".w";
        case M68K_SIZE_L: return ".l";
        default: return "";
    }
}

std::string kit_size(int size) {
    switch (size) {
        case M68K_SIZE_B: return "B";
        case M68K_SIZE_W: return "W";
        default: return "L";
    }
}

KitOperand reg_op(KitOp kind, int r) {
    KitOperand o;
    o.kind = kind;
    o.reg = r;
    return o;
}
KitOperand imm_op(uint32_t v) {
    KitOperand o;
    o.kind = KitOp::Imm;
    o.value = v;
    return o;
}
KitOperand num_op(int32_t v) {
    KitOperand o;
    o.kind = KitOp::Num;
    o.value = static_cast<uint32_t>(v);
    return o;
}

bool is_mode(const KitOperand& o, std::initializer_list<KitOp> kinds) {
    for (KitOp k : kinds)
        if (o.kind == k) return true;
    return false;
}
bool writable(const KitOperand& o) {
    return !is_mode(o, {KitOp::An, KitOp::Imm, KitOp::PcDisp, KitOp::PcIndex});
}
bool data_alterable(const KitOperand& o) { return writable(o); }
bool memory_alterable(const KitOperand& o) { return writable(o) && o.kind != KitOp::Dn; }
bool control(const KitOperand& o) {
    return !is_mode(o, {KitOp::Dn, KitOp::An, KitOp::PostInc, KitOp::PreDec, KitOp::Imm});
}

// What an instruction is as text and as a kit call.
struct Form {
    std::string name;        // assembler mnemonic
    int size = -1;           // its size suffix
    std::vector<std::string> text;  // assembler operands
    KitCall call;
    bool kit = true;
    std::string why;         // when there is no kit form
};

void add(Form& f, const KitOperand& o) {
    f.text.push_back(asm_operand_text(o));
    f.call.ops.push_back(o);
}

void no_kit(Form& f, const std::string& why) {
    f.kit = false;
    if (f.why.empty()) f.why = why;
}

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
    switch (mn) {
        case MN_AND: return "and_";
        case MN_OR: return "or_";
        case MN_NOT: return "not_";
        default: return kNames[mn];
    }
}

Form form_of(const M68KInstr& ins) {
    Form f;
    KitExtReader x{ins};
    const uint16_t op = ins.words[0];
    const int sz = ins.size;
    const int rx = ins.reg < 0 ? 0 : ins.reg;
    const int ry = op & 7;
    f.name = kNames[ins.mnemonic];
    f.size = sz;
    f.call.fn = kit_name(ins.mnemonic);
    f.call.size = sz;
    switch (ins.mnemonic) {
        case MN_MOVE: {
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, kit_operand(ins.dst_ea, sz, x));
            if (!writable(f.call.ops[1])) no_kit(f, "MOVE to a destination that cannot be written");
            if (sz == M68K_SIZE_B && f.call.ops[0].kind == KitOp::An) no_kit(f, "MOVE.B from an address register");
            break;
        }
        case MN_MOVEA:
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, reg_op(KitOp::An, rx));
            break;
        case MN_MOVEQ:
            f.size = -1;
            f.call.size = -1;
            add(f, num_op(sext8(op)));
            f.text.back() = "#" + signed_dec(sext8(op));
            add(f, reg_op(KitOp::Dn, rx));
            break;
        case MN_ADD: case MN_SUB: case MN_AND: case MN_OR: case MN_CMP: case MN_EOR: {
            const KitOperand e = kit_operand(ins.src_ea, sz, x);
            const bool to_ea = ins.mnemonic == MN_EOR || (ins.mnemonic != MN_CMP && (op & 0x0100));
            if (to_ea) {
                add(f, reg_op(KitOp::Dn, rx));
                add(f, e);
                if (!memory_alterable(e) && !(ins.mnemonic == MN_EOR && e.kind == KitOp::Dn))
                    no_kit(f, "a destination that cannot be written");
            } else {
                add(f, e);
                add(f, reg_op(KitOp::Dn, rx));
                if ((ins.mnemonic == MN_AND || ins.mnemonic == MN_OR) && e.kind == KitOp::An)
                    no_kit(f, "an address register source of AND or OR");
                if (sz == M68K_SIZE_B && e.kind == KitOp::An) no_kit(f, "a byte read of an address register");
            }
            break;
        }
        case MN_ADDA: case MN_SUBA: case MN_CMPA:
            add(f, kit_operand(ins.src_ea, sz, x));
            add(f, reg_op(KitOp::An, rx));
            break;
        case MN_ADDI: case MN_SUBI: case MN_ANDI: case MN_ORI: case MN_EORI: case MN_CMPI: {
            const KitOperand i = kit_operand(M68K_EA_IMM, sz, x);
            const KitOperand d = kit_operand(ins.src_ea, sz, x);
            add(f, i);
            add(f, d);
            if (ins.mnemonic == MN_CMPI ? !data_alterable(d) && !is_mode(d, {KitOp::PcDisp, KitOp::PcIndex})
                                        : !data_alterable(d))
                no_kit(f, "an immediate instruction on an operand it cannot use");
            if (ins.mnemonic == MN_CMPI && is_mode(d, {KitOp::PcDisp, KitOp::PcIndex}))
                no_kit(f, "CMPI with a PC-relative operand is not a 68000 form");
            break;
        }
        case MN_ADDQ: case MN_SUBQ: {
            const KitOperand d = kit_operand(ins.src_ea, sz, x);
            add(f, num_op(static_cast<int32_t>(ins.imm32)));
            f.text.back() = "#" + std::to_string(ins.imm32);
            add(f, d);
            if (!writable(d) && d.kind != KitOp::An) no_kit(f, "ADDQ/SUBQ on an operand it cannot write");
            if (d.kind == KitOp::An && sz == M68K_SIZE_B) no_kit(f, "a byte ADDQ/SUBQ on an address register");
            break;
        }
        case MN_CLR: case MN_NEG: case MN_NEGX: case MN_NOT: case MN_TST: {
            const KitOperand d = kit_operand(ins.src_ea, sz, x);
            add(f, d);
            if (ins.mnemonic == MN_TST ? !data_alterable(d) : !data_alterable(d))
                no_kit(f, "an operand this instruction cannot use");
            break;
        }
        case MN_ADDX: case MN_SUBX: case MN_ABCD: case MN_SBCD: {
            if (ins.mnemonic == MN_ABCD || ins.mnemonic == MN_SBCD) {
                f.size = -1;
                f.call.size = -1;
            }
            const KitOp k = ins.predec_mem_form ? KitOp::PreDec : KitOp::Dn;
            add(f, reg_op(k, ry));
            add(f, reg_op(k, rx));
            break;
        }
        case MN_CMPM:
            add(f, reg_op(KitOp::PostInc, ry));
            add(f, reg_op(KitOp::PostInc, rx));
            break;
        case MN_NBCD: case MN_TAS: {
            f.size = -1;
            f.call.size = -1;
            const KitOperand d = kit_operand(ins.src_ea, M68K_SIZE_B, x);
            add(f, d);
            if (!data_alterable(d)) no_kit(f, "an operand this instruction cannot write");
            break;
        }
        case MN_Scc: {
            f.size = -1;
            f.call.size = -1;
            f.name = std::string("s") + kit_condition((op >> 8) & 15);
            for (char& c : f.name) c = static_cast<char>(std::tolower(c));
            f.call.fn = "s";
            f.call.cond = kit_condition((op >> 8) & 15);
            const KitOperand d = kit_operand(ins.src_ea, M68K_SIZE_B, x);
            add(f, d);
            if (!data_alterable(d)) no_kit(f, "Scc on an operand it cannot write");
            break;
        }
        case MN_EXT:
            add(f, reg_op(KitOp::Dn, rx));
            break;
        case MN_SWAP:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(KitOp::Dn, rx));
            break;
        case MN_EXG:
            f.size = -1;
            f.call.size = -1;
            switch (op & 0x01F8) {
                case 0x0140: add(f, reg_op(KitOp::Dn, rx)); add(f, reg_op(KitOp::Dn, ry)); break;
                case 0x0148: add(f, reg_op(KitOp::An, rx)); add(f, reg_op(KitOp::An, ry)); break;
                default: add(f, reg_op(KitOp::Dn, rx)); add(f, reg_op(KitOp::An, ry)); break;
            }
            break;
        case MN_NOP: case MN_RESET:
            f.size = -1;
            f.call.size = -1;
            break;
        case MN_TRAPV:
            f.size = -1;
            f.call.size = -1;
            f.call.pass_pc = true;
            break;
        case MN_ASL: case MN_ASR: case MN_LSL: case MN_LSR: case MN_ROL: case MN_ROR: case MN_ROXL: case MN_ROXR:
            if (ins.mem_shift) {
                f.call.size = -1;
                const KitOperand d = kit_operand(ins.src_ea, M68K_SIZE_W, x);
                add(f, d);
                if (!memory_alterable(d)) no_kit(f, "a memory shift of an operand it cannot write");
            } else {
                if (ins.src_ea < 0) {
                    add(f, imm_op(ins.imm32));
                    f.text.back() = "#" + std::to_string(ins.imm32);
                } else {
                    add(f, reg_op(KitOp::Dn, ins.src_ea & 7));
                }
                add(f, reg_op(KitOp::Dn, rx));
            }
            break;
        case MN_BTST: case MN_BCHG: case MN_BCLR: case MN_BSET: {
            const bool dynamic = op & 0x0100;
            f.call.size = -1;
            if (!dynamic) x.next();  // the bit number's word
            const KitOperand bit = dynamic ? reg_op(KitOp::Dn, rx) : imm_op(ins.imm32);
            const KitOperand d = kit_operand(ins.src_ea, M68K_SIZE_B, x);
            f.size = -1;
            add(f, bit);
            if (!dynamic) f.text.back() = "#" + std::to_string(ins.imm32);
            add(f, d);
            if (d.kind == KitOp::An) no_kit(f, "a bit operation on an address register");
            else if (ins.mnemonic == MN_BTST ? d.kind == KitOp::Imm && !dynamic : !data_alterable(d))
                no_kit(f, "a bit operation on an operand it cannot use");
            break;
        }
        case MN_MULU: case MN_MULS: case MN_DIVU: case MN_DIVS: {
            f.call.size = -1;
            const KitOperand s = kit_operand(ins.src_ea, M68K_SIZE_W, x);
            add(f, s);
            add(f, reg_op(KitOp::Dn, rx));
            if (s.kind == KitOp::An) no_kit(f, "an address register source of a multiply or divide");
            f.call.pass_pc = ins.mnemonic == MN_DIVU || ins.mnemonic == MN_DIVS;
            break;
        }
        case MN_CHK: {
            const KitOperand s = kit_operand(ins.src_ea, M68K_SIZE_W, x);
            add(f, s);
            add(f, reg_op(KitOp::Dn, rx));
            if (s.kind == KitOp::An) no_kit(f, "an address register bound of CHK");
            f.call.pass_pc = true;
            break;
        }
        case MN_LEA: case MN_PEA: {
            f.size = -1;
            f.call.size = -1;
            const KitOperand s = kit_operand(ins.src_ea, M68K_SIZE_L, x);
            add(f, s);
            if (ins.mnemonic == MN_LEA) add(f, reg_op(KitOp::An, rx));
            if (!control(s)) no_kit(f, "LEA/PEA on an operand that has no address");
            break;
        }
        case MN_LINK:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(KitOp::An, rx));
            add(f, num_op(sext16(x.next())));
            f.text.back() = "#" + signed_dec(static_cast<int32_t>(f.call.ops.back().value));
            break;
        case MN_UNLK:
            f.size = -1;
            f.call.size = -1;
            add(f, reg_op(KitOp::An, rx));
            break;
        case MN_MOVEM: {
            uint16_t mask = x.next();
            const bool to_regs = op & 0x0400;
            const KitOperand e = kit_operand(ins.src_ea, sz, x);
            if (e.kind == KitOp::PreDec) {
                // The -(An) form's mask runs from A7 (bit 0) down to D0.
                uint16_t r = 0;
                for (int i = 0; i < 16; ++i)
                    if (mask & (1u << i)) r = static_cast<uint16_t>(r | (1u << (15 - i)));
                mask = r;
            }
            KitOperand list;
            list.kind = KitOp::List;
            list.value = mask;
            if (to_regs) {
                add(f, e);
                add(f, list);
                if (!control(e) && e.kind != KitOp::PostInc) no_kit(f, "MOVEM to registers from this operand");
            } else {
                add(f, list);
                add(f, e);
                if (!(memory_alterable(e) && e.kind != KitOp::PostInc)) no_kit(f, "MOVEM to this operand");
            }
            break;
        }
        case MN_MOVEP: {
            KitExtReader y{ins};
            const KitOperand m = kit_operand(ins.src_ea, sz, y);
            if (op & 0x0080) {
                add(f, reg_op(KitOp::Dn, rx));
                add(f, m);
            } else {
                add(f, m);
                add(f, reg_op(KitOp::Dn, rx));
            }
            break;
        }
        case MN_MOVE_SR: case MN_MOVE_CCR: {
            f.size = -1;
            f.call.size = -1;
            const KitOperand e = kit_operand(ins.src_ea, M68K_SIZE_W, x);
            const char* reg = ins.mnemonic == MN_MOVE_SR ? "sr" : "ccr";
            if (ins.dst_is_ea) {
                f.text = {reg, asm_operand_text(e)};
                f.call.fn = "move_from_sr";
                f.call.ops = {e};
                if (ins.mnemonic == MN_MOVE_CCR) no_kit(f, "MOVE from CCR is not a 68000 instruction");
                else if (!data_alterable(e)) no_kit(f, "MOVE from SR to an operand it cannot write");
            } else {
                f.text = {asm_operand_text(e), reg};
                f.call.fn = ins.mnemonic == MN_MOVE_SR ? "move_to_sr" : "move_to_ccr";
                f.call.ops = {e};
                if (e.kind == KitOp::An) no_kit(f, "MOVE to SR/CCR from an address register");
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
            f.call.fn = base + (to_sr ? "_sr" : "_ccr");
            break;
        }
        case MN_MOVE_USP:
            f.call.size = -1;
            f.size = M68K_SIZE_L;
            if (op & 8) {
                f.text = {"usp", kReg[8 + rx]};
                f.call.fn = "move_from_usp";
            } else {
                f.text = {kReg[8 + rx], "usp"};
                f.call.fn = "move_to_usp";
            }
            f.call.ops = {reg_op(KitOp::An, rx)};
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
        default:
            f.size = -1;
            no_kit(f, "not a data instruction");
            break;
    }
    return f;
}

}  // namespace

const char* kit_condition(int cc) {
    static constexpr const char* kCond[16] = {"T", "F", "HI", "LS", "CC", "CS", "NE", "EQ",
                                              "VC", "VS", "PL", "MI", "GE", "LT", "GT", "LE"};
    return kCond[cc & 15];
}

KitOperand kit_operand(int ea, int size, KitExtReader& x) {
    const int mode = (ea >> 3) & 7, r = ea & 7;
    KitOperand o;
    o.reg = r;
    switch (mode) {
        case 0: o.kind = KitOp::Dn; return o;
        case 1: o.kind = KitOp::An; return o;
        case 2: o.kind = KitOp::Ind; return o;
        case 3: o.kind = KitOp::PostInc; return o;
        case 4: o.kind = KitOp::PreDec; return o;
        case 5:
            o.kind = KitOp::Disp;
            o.disp = sext16(x.next());
            return o;
        case 6: {
            const uint16_t e = x.next();
            o.kind = KitOp::Index;
            o.disp = sext8(e);
            o.xreg = ((e & 0x8000) ? 8 : 0) + ((e >> 12) & 7);
            o.xlong = (e & 0x0800) != 0;
            return o;
        }
        default: break;
    }
    switch (r) {
        case 0:
            o.kind = KitOp::AbsW;
            o.value = static_cast<uint32_t>(sext16(x.next()));
            return o;
        case 1: {
            o.kind = KitOp::AbsL;
            const uint32_t hi = x.next();
            o.value = hi << 16 | x.next();
            return o;
        }
        case 2: {
            o.kind = KitOp::PcDisp;
            const uint32_t base = x.here();
            o.value = (base + static_cast<uint32_t>(sext16(x.next()))) & 0xFFFFFF;
            return o;
        }
        case 3: {
            o.kind = KitOp::PcIndex;
            const uint32_t base = x.here();
            const uint16_t e = x.next();
            o.value = (base + static_cast<uint32_t>(sext8(e))) & 0xFFFFFF;
            o.xreg = ((e & 0x8000) ? 8 : 0) + ((e >> 12) & 7);
            o.xlong = (e & 0x0800) != 0;
            return o;
        }
        default: {
            o.kind = KitOp::Imm;
            if (size == M68K_SIZE_L) {
                const uint32_t hi = x.next();
                o.value = hi << 16 | x.next();
            } else {
                const uint16_t w = x.next();
                o.value = size == M68K_SIZE_B ? w & 0xFFu : w;
            }
            return o;
        }
    }
}

std::string kit_operand_text(const KitOperand& o) {
    switch (o.kind) {
        case KitOp::Dn: return kReg[o.reg & 7];
        case KitOp::An: return kReg[8 + (o.reg & 7)];
        case KitOp::Ind: return std::string("ind(") + kReg[8 + o.reg] + ")";
        case KitOp::PostInc: return std::string("postinc(") + kReg[8 + o.reg] + ")";
        case KitOp::PreDec: return std::string("predec(") + kReg[8 + o.reg] + ")";
        case KitOp::Disp: return "disp(" + signed_dec(o.disp) + ", " + kReg[8 + o.reg] + ")";
        case KitOp::Index: return "idx(" + signed_dec(o.disp) + ", " + kReg[8 + o.reg] + ", " + index_text(o, true) + ")";
        case KitOp::AbsW: return "absw(" + c_hex(o.value & 0xFFFFFF, 6) + ")";
        case KitOp::AbsL: return "absl(" + c_hex(o.value, (o.value >> 24) ? 8 : 6) + ")";
        case KitOp::PcDisp: return "pcd(" + c_hex(o.value, 6) + ")";
        case KitOp::PcIndex: return "pcx(" + c_hex(o.value, 6) + ", " + index_text(o, true) + ")";
        case KitOp::Imm: return "imm(" + c_hex(o.value) + ")";
        case KitOp::List: return list_text(o.value, true);
        case KitOp::Num: return signed_dec(static_cast<int32_t>(o.value));
    }
    return "";
}

std::string asm_operand_text(const KitOperand& o) {
    switch (o.kind) {
        case KitOp::Dn: return kReg[o.reg & 7];
        case KitOp::An: return kReg[8 + (o.reg & 7)];
        case KitOp::Ind: return std::string("(") + kReg[8 + o.reg] + ")";
        case KitOp::PostInc: return std::string("(") + kReg[8 + o.reg] + ")+";
        case KitOp::PreDec: return std::string("-(") + kReg[8 + o.reg] + ")";
        case KitOp::Disp: return signed_dec(o.disp) + "(" + kReg[8 + o.reg] + ")";
        case KitOp::Index: return signed_dec(o.disp) + "(" + kReg[8 + o.reg] + "," + index_text(o, false) + ")";
        case KitOp::AbsW: return "($" + hex(o.value & 0xFFFF, 4) + ").w";
        case KitOp::AbsL: return "($" + hex(o.value, 6) + ").l";
        case KitOp::PcDisp: return "$" + hex(o.value, 6) + "(pc)";
        case KitOp::PcIndex: return "$" + hex(o.value, 6) + "(pc," + index_text(o, false) + ")";
        case KitOp::Imm: return "#$" + hex(o.value);
        case KitOp::List: return list_text(o.value, false);
        case KitOp::Num: return "#" + signed_dec(static_cast<int32_t>(o.value));
    }
    return "";
}

bool kit_translate_data(const M68KInstr& ins, KitCall& call, std::string& error) {
    Form f = form_of(ins);
    if (!f.kit) {
        error = f.why;
        return false;
    }
    call = f.call;
    return true;
}

bool kit_branch_test(const M68KInstr& ins, KitCall& call) {
    const uint16_t op = ins.words[0];
    const int cc = (op >> 8) & 15;
    call = KitCall{};
    switch (ins.mnemonic) {
        case MN_BRA:
            call.fn = "bra";
            return true;
        case MN_Bcc:
            call.fn = std::string("b") + kit_condition(cc) + ((op & 0xFF) == 0 ? "_w" : "_s");
            for (char& c : call.fn) c = static_cast<char>(std::tolower(c));
            return true;
        case MN_DBcc:
            if (cc == 1) {
                call.fn = "dbf";
            } else {
                call.fn = "db";
                call.cond = kit_condition(cc);
            }
            call.ops.push_back(reg_op(KitOp::Dn, ins.reg));
            return true;
        default: return false;
    }
}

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
        case MN_ILLEGAL: return op == 0x4AFC ? "illegal" : "dc.w $" + hex(op, 4);
        case MN_OTHER: return "dc.w $" + hex(op, 4);
        default: break;
    }
    const Form f = form_of(ins);
    std::string out = f.name + size_suffix(f.size);
    for (size_t i = 0; i < f.text.size(); ++i) out += (i ? "," : " ") + f.text[i];
    return out;
}
