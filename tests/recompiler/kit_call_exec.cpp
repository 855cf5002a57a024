#include "kit_call_exec.h"

#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A register operand's number as its text names it.
bool reg_ok(const KitOperand& o) { return in_range(o.reg, 0, 7); }

// The kit operand the text `kit_operand_text` writes for a record operand
// stands for; empty (with the reason) when that text would not compile or
// would name something else.
std::optional<Operand> ea_operand(const KitOperand& o, std::string& why) {
    auto xn = [&]() -> std::optional<Xn> {
        if (!in_range(o.xreg, 0, 15)) return std::nullopt;
        return Xn{o.xreg, o.xlong};
    };
    const bool memory_reg = o.kind != KitOp::AbsW && o.kind != KitOp::AbsL && o.kind != KitOp::PcDisp &&
                            o.kind != KitOp::PcIndex && o.kind != KitOp::Imm;
    if (memory_reg && !reg_ok(o)) {
        why = "a register number out of range";
        return std::nullopt;
    }
    switch (o.kind) {
        case KitOp::Dn: return Dn{o.reg};
        case KitOp::An: return An{o.reg};
        case KitOp::Ind: return Ind{o.reg};
        case KitOp::PostInc: return PostInc{o.reg};
        case KitOp::PreDec: return PreDec{o.reg};
        case KitOp::Disp:
            if (!in_range(o.disp, -32768, 32767)) break;
            return Disp{static_cast<int16_t>(o.disp), o.reg};
        case KitOp::Index:
            if (!in_range(o.disp, -128, 127) || !xn()) break;
            return Index{static_cast<int8_t>(o.disp), o.reg, *xn()};
        case KitOp::AbsW: {
            // absw() takes the 24-bit address and keeps the word that names it.
            const uint32_t a = o.value & 0xFFFFFF;
            if (a > 0x7FFF && a < 0xFF8000) break;
            return AbsW{m68k_sext16(a)};
        }
        case KitOp::AbsL: return AbsL{o.value};
        case KitOp::PcDisp: return PcDisp{o.value};
        case KitOp::PcIndex:
            if (!xn()) break;
            return PcIndex{o.value, *xn()};
        case KitOp::Imm: return Imm{o.value};
        case KitOp::List: case KitOp::Num: return std::nullopt;
    }
    why = "an operand its kit function cannot take: " + kit_operand_text(o);
    return std::nullopt;
}

}  // namespace

int cond_number(const std::string& name) {
    for (int cc = 0; cc < 16; ++cc)
        if (name == kit_condition(cc)) return cc;
    return -1;
}

bool shape(Ctx& x, Shape s, size_t n, bool pass_pc) {
    const KitCall& c = x.call;
    if (c.ops.size() != n) return x.fail("takes " + std::to_string(n) + " operands");
    if (c.pass_pc != pass_pc) return x.fail(pass_pc ? "needs the instruction's address" : "takes no address");
    switch (s) {
        case Shape::Sized:
            if (!c.cond.empty() || c.size < 0 || c.size > 2) return x.fail("needs a size");
            break;
        case Shape::Unsized:
            if (!c.cond.empty() || c.size >= 0) return x.fail("takes no size or condition");
            break;
        case Shape::Cond:
            if (cond_number(c.cond) < 0) return x.fail("needs a condition");
            break;
    }
    for (size_t i = 0; i < n; ++i)
        if (x.kind(i) != KitOp::List && x.kind(i) != KitOp::Num && !x.ea[i]) return false;
    return true;
}

std::optional<int32_t> number(Ctx& x, size_t i, int32_t lo, int32_t hi) {
    if (x.kind(i) != KitOp::Num) {
        x.fail("operand " + std::to_string(i + 1) + " must be a number");
        return std::nullopt;
    }
    const int32_t v = static_cast<int32_t>(x.raw(i).value);
    if (!in_range(v, lo, hi)) {
        x.fail("number " + std::to_string(v) + " out of range");
        return std::nullopt;
    }
    return v;
}

}  // namespace kit_call_exec

KitCallRun kit_call_execute(const KitCall& call, uint32_t pc) {
    KitCallRun out;
    static const kit_call_exec::HandlerTable table = [] {
        kit_call_exec::HandlerTable t;
        kit_call_exec::add_alu_handlers(t);
        kit_call_exec::add_flow_handlers(t);
        return t;
    }();
    const auto it = table.find(call.fn);
    if (it == table.end()) {
        out.why = "the kit has no function `" + call.fn + "`";
        return out;
    }
    kit_call_exec::Ctx x{call, pc, {}, out};
    for (const KitOperand& o : call.ops) {
        std::string why;
        x.ea.push_back(kit_call_exec::ea_operand(o, why));
        if (!why.empty()) x.fail(why);
    }
    out.ran = it->second(x);
    if (!out.ran && out.why.empty()) out.why = "the kit has no form `" + kit_render(call, pc) + "`";
    if (out.ran) out.why.clear();
    return out;
}
