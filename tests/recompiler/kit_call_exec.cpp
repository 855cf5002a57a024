#include "kit_call_exec.h"

#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// A register operand's number as its text names it.
bool reg_ok(const KitOperand& o) { return in_range(o.reg, 0, 7); }

// The kit operand the text `kit_operand_text` writes for a record operand
// stands for; empty (with the reason) when that text would not compile or
// would name something else. A list or a number has none: the handlers take
// those from the record.
std::optional<Operand> ea_operand(const KitOperand& o, std::string& why) {
    auto xn = [&]() -> std::optional<Xn> {
        if (!in_range(o.xreg, 0, 15)) return std::nullopt;
        return Xn{o.xreg, o.xlong};
    };
    const bool memory_reg = o.kind != M68kEa::AbsW && o.kind != M68kEa::AbsL && o.kind != M68kEa::PcDisp &&
                            o.kind != M68kEa::PcIndex && o.kind != M68kEa::Imm;
    if (memory_reg && !reg_ok(o)) {
        why = "a register number out of range";
        return std::nullopt;
    }
    switch (o.kind) {
        case M68kEa::Dn: return Dn{o.reg};
        case M68kEa::An: return An{o.reg};
        case M68kEa::Ind: return Ind{o.reg};
        case M68kEa::PostInc: return PostInc{o.reg};
        case M68kEa::PreDec: return PreDec{o.reg};
        case M68kEa::Disp:
            if (!in_range(o.disp, -32768, 32767)) break;
            return Disp{static_cast<int16_t>(o.disp), o.reg};
        case M68kEa::Index:
            if (!in_range(o.disp, -128, 127) || !xn()) break;
            return Index{static_cast<int8_t>(o.disp), o.reg, *xn()};
        case M68kEa::AbsW: {
            // absw() takes the 24-bit address and keeps the word that names it.
            const uint32_t a = o.value & 0xFFFFFF;
            if (a > 0x7FFF && a < 0xFF8000) break;
            return AbsW{m68k_sext16(a)};
        }
        case M68kEa::AbsL: return AbsL{o.value};
        case M68kEa::PcDisp: return PcDisp{o.value};
        case M68kEa::PcIndex:
            if (!xn()) break;
            return PcIndex{o.value, *xn()};
        case M68kEa::Imm: return Imm{o.value};
        case M68kEa::List: case M68kEa::Num: case M68kEa::None: return std::nullopt;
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

}  // namespace kit_call_exec

KitCallRun kit_call_execute(const KitCall& call, uint32_t pc) {
    KitCallRun out;
    static const kit_call_exec::HandlerTable table = [] {
        kit_call_exec::HandlerTable t;
        kit_call_exec::add_alu_handlers(t);
        kit_call_exec::add_flow_handlers(t);
        return t;
    }();
    static const kit_call_exec::HandlerTable branch_tests = [] {
        kit_call_exec::HandlerTable t;
        kit_call_exec::add_branch_tests(t);
        return t;
    }();
    kit_call_exec::Ctx x{call, pc, {}, out};
    const auto test = branch_tests.find(call.fn);
    if (test != branch_tests.end()) {
        // No operands, no size, condition or address.
        if (!call.ops.empty() || call.size >= 0 || !call.cond.empty() || call.pass_pc)
            out.why = "`" + call.fn + "` takes nothing";
        else out.ran = test->second(x);
        return out;
    }
    const auto it = table.find(call.fn);
    if (it == table.end()) {
        out.why = "the kit has no function `" + call.fn + "`";
        return out;
    }
    out.why = kit_call_refusal(call);
    if (!out.why.empty()) return out;
    for (const KitOperand& o : call.ops) {
        std::string why;
        x.ea.push_back(kit_call_exec::ea_operand(o, why));
        if (!why.empty()) x.fail(why);
    }
    if (!out.why.empty()) return out;
    out.ran = it->second(x);
    if (!out.ran) out.why = "the kit has no form `" + kit_render(call, pc) + "`";
    return out;
}
