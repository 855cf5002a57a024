// The machinery shared by the files of the kit-call executor: the call
// being run, the check of its shape, and the ways its operands are taken
// (visited as any addressing mode, or of one fixed kind). Each file fills
// the table of kit functions with the handlers of its families.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kit_call_exec.h"
#include "kit_form_select.h"

namespace kit_call_exec {

using namespace kit;
using namespace kit_select;

using Operand = std::variant<Dn, An, Ind, PostInc, PreDec, Disp, Index, AbsW, AbsL, PcDisp, PcIndex, Imm>;

// The call being run: its record, its operands as kit operands (none for a
// list or a number) and what went wrong.
struct Ctx {
    const KitCall& call;
    uint32_t pc;
    std::vector<std::optional<Operand>> ea;
    KitCallRun& out;

    bool fail(const std::string& why) {
        if (out.why.empty()) out.why = why;
        return false;
    }
    const KitOperand& raw(size_t i) const { return call.ops[i]; }
    KitOp kind(size_t i) const { return call.ops[i].kind; }
};

// The record's shape: operand count, size or condition, the address; and
// every operand that stands for an addressing mode a valid one.
enum class Shape { Sized, Unsized, Cond };
bool shape(Ctx& x, Shape s, size_t n, bool pass_pc = false);

// The condition's number (0-15) from its name; -1 for none.
int cond_number(const std::string& name);

// A number operand (`Num`), in the range its parameter holds.
std::optional<int32_t> number(Ctx& x, size_t i, int32_t lo, int32_t hi);

// An operand, or both, visited as whichever kit operand it is; the size as
// a template argument.
template <class F>
inline bool visit1(Ctx& x, size_t i, F f) {
    if (!x.ea[i]) return x.fail("operand " + std::to_string(i + 1) + " must be an addressing mode");
    return std::visit(f, *x.ea[i]);
}
template <class F>
inline bool visit2(Ctx& x, F f) {
    if (!x.ea[0] || !x.ea[1]) return x.fail("both operands must be addressing modes");
    return std::visit(f, *x.ea[0], *x.ea[1]);
}
template <class F>
inline bool sized(Ctx& x, F f) {
    return with_size(x.call.size, f);
}

// An operand of one fixed kind (a register the function names by type).
template <class T>
std::optional<T> fixed(const Ctx& x, size_t i) {
    if (!x.ea[i]) return std::nullopt;
    if (const T* t = std::get_if<T>(&*x.ea[i])) return *t;
    return std::nullopt;
}

using Handler = bool (*)(Ctx&);
using HandlerTable = std::unordered_map<std::string_view, Handler>;

// Moves, arithmetic and logic, register-only instructions, shifts, bit
// operations, multiply, divide and CHK.
void add_alu_handlers(HandlerTable& table);
// Addresses and the stack frame, MOVEM and MOVEP, the status register and
// USP, traps and the processor's own control, and the branch tests.
void add_flow_handlers(HandlerTable& table);

}  // namespace kit_call_exec
