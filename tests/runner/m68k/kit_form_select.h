// Choosing the kit's templates at run time, for the tests that run decoded
// or translated instructions through the kit: a size, a condition number or
// a value the kit takes as a constant of the routine (a quick value, a shift
// count, a trap number), as the template argument of one instantiation made
// for each possible value; and which forms exist, as the operand table says.
#pragma once

#include <type_traits>
#include <utility>

#include "recomp_kit_flow.h"
#include "recomp_kit_ops.h"

namespace kit_select {

using kit::Cond;
using kit::Ea;
using kit::Size;

template <class Fn>
auto with_size(int size, Fn f) {
    if (size == kit::B) return f(std::integral_constant<Size, kit::B>{});
    if (size == kit::W) return f(std::integral_constant<Size, kit::W>{});
    return f(std::integral_constant<Size, kit::L>{});
}

template <class Fn>
auto with_cond(int cc, Fn f) {
    switch (cc & 15) {
        case 0: return f(std::integral_constant<Cond, kit::T>{});
        case 1: return f(std::integral_constant<Cond, kit::F>{});
        case 2: return f(std::integral_constant<Cond, kit::HI>{});
        case 3: return f(std::integral_constant<Cond, kit::LS>{});
        case 4: return f(std::integral_constant<Cond, kit::CC>{});
        case 5: return f(std::integral_constant<Cond, kit::CS>{});
        case 6: return f(std::integral_constant<Cond, kit::NE>{});
        case 7: return f(std::integral_constant<Cond, kit::EQ>{});
        case 8: return f(std::integral_constant<Cond, kit::VC>{});
        case 9: return f(std::integral_constant<Cond, kit::VS>{});
        case 10: return f(std::integral_constant<Cond, kit::PL>{});
        case 11: return f(std::integral_constant<Cond, kit::MI>{});
        case 12: return f(std::integral_constant<Cond, kit::GE>{});
        case 13: return f(std::integral_constant<Cond, kit::LT>{});
        case 14: return f(std::integral_constant<Cond, kit::GT>{});
        default: return f(std::integral_constant<Cond, kit::LE>{});
    }
}

// Calls `f` with the value `v` as a constant when it lies in Lo..Hi; false
// when it does not.
template <int Lo, class Fn, int... I>
bool with_value_in(int v, Fn& f, std::integer_sequence<int, I...>) {
    return ((v == Lo + I ? (f(std::integral_constant<int, Lo + I>{}), true) : false) || ...);
}
template <int Lo, int Hi, class Fn>
bool with_value(int v, Fn f) {
    return with_value_in<Lo>(v, f, std::make_integer_sequence<int, Hi - Lo + 1>{});
}

template <class T>
constexpr Ea mode_of = std::decay_t<T>::mode;

// The kinds of operand that have no kit operand type: a number and a
// register list, as `has_form` names them.
struct Number {
    static constexpr Ea mode = Ea::Num;
};
struct List {
    static constexpr Ea mode = Ea::List;
};

// Whether the kit has call Fn of size S (M68K_SIZE_NONE for a call without
// one) with operands of these types: the operand table's verdict, at compile
// time, for choosing which kit calls to instantiate.
template <M68kKitName Fn, int S, class... Ops>
constexpr bool has_form = m68k_kit_accepts(Fn.view(), S, {mode_of<Ops>...});

// Whether each of the kit calls Fns has the form: for code that makes a
// family of calls alike (`Family<"neg", "not_">::has<S, Dst>`).
template <M68kKitName... Fns>
struct Family {
    template <int S, class... Ops>
    static constexpr bool has = (has_form<Fns, S, Ops...> && ...);
};

}  // namespace kit_select
