// The machinery shared by the files of the kit-call executor: the call
// being run, its operands as kit operands, and the ways a call is made from
// them. Which calls exist is the operand table's to say: a record is
// checked against it before it runs (kit_call_refusal), and the templates
// below instantiate a kit call only for the sizes and operand kinds the
// table accepts, so that the executor cannot take a form the kit refuses
// or refuse one the kit takes. Each file fills the table of kit functions
// with the handlers of its families.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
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
    size_t arity() const { return call.ops.size(); }
};

// The condition's number (0-15) from its name; -1 for none.
int cond_number(const std::string& name);

template <M68kKitName Fn, int N>
constexpr const M68kKitForm& form_of() {
    constexpr int row = m68k_kit_form_index(Fn.view(), N);
    static_assert(row >= 0, "the operand table has no row for this kit call");
    return kM68kKitForms[row];
}

// Calls `f` with the record's size as a template argument for a sized call,
// M68K_SIZE_NONE for the others.
template <M68kKitName Fn, int N, class F>
bool with_form_size(const Ctx& x, F f) {
    if constexpr (form_of<Fn, N>().shape == M68kKitShape::Sized) return with_size(x.call.size, f);
    else return f(std::integral_constant<int, M68K_SIZE_NONE>{});
}

// Runs call Fn of N operands that are all addressing modes: `call(S, ops...)`
// with the size and each operand as the kit operand it is, where the table
// has the form.
template <M68kKitName Fn, int N, class Call>
bool run_ea(Ctx& x, Call call) {
    return with_form_size<Fn, N>(x, [&](auto S) {
        if constexpr (N == 0) {
            call(S);
            return true;
        } else if constexpr (N == 1) {
            if (!x.ea[0]) return false;
            return std::visit(
                [&](auto a) {
                    if constexpr (has_form<Fn, S, decltype(a)>) {
                        call(S, a);
                        return true;
                    } else {
                        return false;
                    }
                },
                *x.ea[0]);
        } else {
            if (!x.ea[0] || !x.ea[1]) return false;
            return std::visit(
                [&](auto a, auto b) {
                    if constexpr (has_form<Fn, S, decltype(a), decltype(b)>) {
                        call(S, a, b);
                        return true;
                    } else {
                        return false;
                    }
                },
                *x.ea[0], *x.ea[1]);
        }
    });
}

// The value of number or immediate operand `i` as a constant in `Range`
// (the values the instruction encodes), for the kit's parameters that take
// one as a constant of the routine.
template <M68kValueRange Range, class F>
bool with_constant(const Ctx& x, size_t i, F f) {
    const uint32_t raw = x.raw(i).value;
    const int64_t v = x.raw(i).kind == M68kEa::Num ? int64_t{static_cast<int32_t>(raw)} : int64_t{raw};
    return Range.holds(v) && with_value<Range.lo, Range.hi>(static_cast<int>(v), f);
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
// USP, traps and the processor's own control, and DBcc.
void add_flow_handlers(HandlerTable& table);
// The branch tests, which take no operands and have no row in the table.
void add_branch_tests(HandlerTable& table);

}  // namespace kit_call_exec
