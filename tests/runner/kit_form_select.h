// Choosing the kit's templates at run time, for the tests that run decoded
// or translated instructions through the kit: a size or a condition number
// as a template argument, and whether the kit has a form (the kit compiles
// only the forms the timing tables know).
#pragma once

#include <type_traits>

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

// Whether the tables have a figure for a form.
constexpr bool has_form(M68KMnemonic mn, int size, Ea src, Ea dst, int count = 0, M68kPath path = M68K_PATH_ANY) {
    return m68k_form_cycles({mn, size, kit::cycles::ea_field(src), kit::cycles::ea_field(dst), count, path}) >= 0;
}
constexpr bool writable(Ea m) { return m != Ea::An && m != Ea::Imm && m != Ea::PcDisp && m != Ea::PcIndex; }
constexpr bool memory(Ea m) { return m != Ea::Dn && m != Ea::An && m != Ea::Imm; }
constexpr bool control(Ea m) {
    return m != Ea::Dn && m != Ea::An && m != Ea::Imm && m != Ea::PostInc && m != Ea::PreDec;
}

template <class T>
constexpr Ea mode_of = std::decay_t<T>::mode;

}  // namespace kit_select
