// The kit-call executor's handlers of moves, arithmetic and logic,
// register-only instructions, shifts, bit operations, multiply, divide and
// CHK.
#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

// ---------------------------------------------------------------------------
// Moves.
bool h_move(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    return sized(x, [&](auto S) {
        return visit2(x, [&](auto s, auto d) {
            constexpr Ea sm = mode_of<decltype(s)>, dm = mode_of<decltype(d)>;
            if constexpr (ea_data_alterable(dm) && (S != B || sm != Ea::An)) {
                move<S>(s, d);
                return true;
            } else {
                return false;
            }
        });
    });
}

bool h_movea(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto an = fixed<An>(x, 1);
    if (!an) return x.fail("MOVEA loads an address register");
    return sized(x, [&](auto S) {
        return visit1(x, 0, [&](auto s) {
            if constexpr (S != B) {
                movea<S>(s, *an);
                return true;
            } else {
                return false;
            }
        });
    });
}

bool h_moveq(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    const auto v = number(x, 0, -128, 127);
    const auto dn = fixed<Dn>(x, 1);
    if (!v || !dn) return false;
    return with_value<-128, 127>(*v, [&](auto V) { moveq(decltype(V)::value, *dn); });
}

// ---------------------------------------------------------------------------
// Two-operand arithmetic and logic, src and dst in the record's order; one
// of them is a data register in every form the kit takes (CMP's destination
// and EOR's source always). Whether the kit takes a form, as its checks when
// a routine is compiled say:
template <M68KMnemonic Mn, Size S, Ea Src, Ea Dst>
constexpr bool arith_form() {
    const bool to_dn_or_memory = Dst == Ea::Dn || (ea_memory_alterable(Dst) && Src == Ea::Dn);
    switch (Mn) {
        case MN_ADD: case MN_SUB: return to_dn_or_memory && (S != B || Src != Ea::An);
        case MN_AND: case MN_OR: return to_dn_or_memory && ea_data(Src);
        case MN_CMP: return Dst == Ea::Dn && (S != B || Src != Ea::An);
        default: return Src == Ea::Dn && ea_data_alterable(Dst);  // EOR
    }
}

template <M68KMnemonic Mn, Size S, class Src, class Dst>
bool arith(Src s, Dst d) {
    if constexpr (!arith_form<Mn, S, mode_of<Src>, mode_of<Dst>>()) {
        return false;
    } else {
        if constexpr (Mn == MN_ADD) add<S>(s, d);
        else if constexpr (Mn == MN_SUB) sub<S>(s, d);
        else if constexpr (Mn == MN_AND) and_<S>(s, d);
        else if constexpr (Mn == MN_OR) or_<S>(s, d);
        else if constexpr (Mn == MN_CMP) cmp<S>(s, d);
        else eor<S>(s, d);
        return true;
    }
}

template <M68KMnemonic Mn>
bool h_arith(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    return sized(x, [&](auto S) {
        if constexpr (Mn != MN_EOR) {
            if (const auto dn = fixed<Dn>(x, 1)) return visit1(x, 0, [&](auto s) { return arith<Mn, S>(s, *dn); });
        }
        if constexpr (Mn != MN_CMP) {
            if (const auto dn = fixed<Dn>(x, 0)) return visit1(x, 1, [&](auto d) { return arith<Mn, S>(*dn, d); });
        }
        return false;
    });
}

// Two operands of one kind out of Kinds, the pairs the kit takes for these
// instructions.
template <class... Kinds, class F>
bool same_kind(Ctx& x, F f) {
    bool matched = false, ran = false;
    auto one = [&](auto kind) {
        using K = decltype(kind);
        if (matched) return;
        const auto a = fixed<K>(x, 0);
        const auto b = fixed<K>(x, 1);
        if (!a || !b) return;
        matched = true;
        ran = f(*a, *b);
    };
    (one(Kinds{}), ...);
    return matched ? ran : x.fail("two operands of one kind");
}

// ADDX, SUBX (Dy,Dx or -(Ay),-(Ax)) and CMPM ((Ay)+,(Ax)+), sized; ABCD and
// SBCD the same on bytes without a size.
template <M68KMnemonic Mn, Size S, class Op>
bool extended(Op s, Op d) {
    if constexpr (Mn == MN_ADDX) addx<S>(s, d);
    else if constexpr (Mn == MN_SUBX) subx<S>(s, d);
    else if constexpr (Mn == MN_CMPM) cmpm<S>(s, d);
    else if constexpr (Mn == MN_ABCD) abcd(s, d);
    else sbcd(s, d);
    return true;
}

template <M68KMnemonic Mn>
bool h_extended(Ctx& x) {
    if constexpr (Mn == MN_ABCD || Mn == MN_SBCD) {
        if (!shape(x, Shape::Unsized, 2)) return false;
        return same_kind<Dn, PreDec>(x, [&](auto s, auto d) { return extended<Mn, B>(s, d); });
    } else {
        if (!shape(x, Shape::Sized, 2)) return false;
        return sized(x, [&](auto S) {
            if constexpr (Mn == MN_CMPM)
                return same_kind<PostInc>(x, [&](auto s, auto d) { return extended<Mn, S>(s, d); });
            else
                return same_kind<Dn, PreDec>(x, [&](auto s, auto d) { return extended<Mn, S>(s, d); });
        });
    }
}

// ADDA, SUBA, CMPA: <ea>, An.
template <M68KMnemonic Mn>
bool h_address(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto an = fixed<An>(x, 1);
    if (!an) return x.fail("the destination must be an address register");
    return sized(x, [&](auto S) {
        return visit1(x, 0, [&](auto s) {
            if constexpr (S == B) {
                return false;
            } else {
                if constexpr (Mn == MN_ADDA) adda<S>(s, *an);
                else if constexpr (Mn == MN_SUBA) suba<S>(s, *an);
                else cmpa<S>(s, *an);
                return true;
            }
        });
    });
}

// The immediate forms: Imm, <ea>.
template <M68KMnemonic Mn>
bool h_immediate(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto i = fixed<Imm>(x, 0);
    if (!i) return x.fail("the source must be an immediate");
    return sized(x, [&](auto S) {
        return visit1(x, 1, [&](auto d) {
            if constexpr (!ea_data_alterable(mode_of<decltype(d)>)) {
                return false;
            } else {
                if constexpr (Mn == MN_ADDI) addi<S>(*i, d);
                else if constexpr (Mn == MN_SUBI) subi<S>(*i, d);
                else if constexpr (Mn == MN_ANDI) andi<S>(*i, d);
                else if constexpr (Mn == MN_ORI) ori<S>(*i, d);
                else if constexpr (Mn == MN_EORI) eori<S>(*i, d);
                else cmpi<S>(*i, d);
                return true;
            }
        });
    });
}

template <M68KMnemonic Mn>
bool h_quick(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto q = number(x, 0, 1, 8);
    if (!q) return false;
    return sized(x, [&](auto S) {
        return visit1(x, 1, [&](auto d) {
            constexpr Ea dm = mode_of<decltype(d)>;
            if constexpr (!ea_alterable(dm) || (S == B && dm == Ea::An)) {
                return false;
            } else {
                return with_value<1, 8>(*q, [&](auto Q) {
                    if constexpr (Mn == MN_ADDQ) addq<S>(decltype(Q)::value, d);
                    else subq<S>(decltype(Q)::value, d);
                });
            }
        });
    });
}

template <M68KMnemonic Mn>
bool h_unary(Ctx& x) {
    if (!shape(x, Shape::Sized, 1)) return false;
    return sized(x, [&](auto S) {
        return visit1(x, 0, [&](auto d) {
            constexpr Ea dm = mode_of<decltype(d)>;
            if constexpr (!ea_data_alterable(dm)) {
                return false;
            } else {
                if constexpr (Mn == MN_CLR) clr<S>(d);
                else if constexpr (Mn == MN_NEG) neg<S>(d);
                else if constexpr (Mn == MN_NEGX) negx<S>(d);
                else if constexpr (Mn == MN_NOT) not_<S>(d);
                else tst<S>(d);
                return true;
            }
        });
    });
}

// NBCD and TAS: one byte operand.
template <M68KMnemonic Mn>
bool h_byte(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    return visit1(x, 0, [&](auto d) {
        if constexpr (!ea_data_alterable(mode_of<decltype(d)>)) {
            return false;
        } else {
            if constexpr (Mn == MN_NBCD) nbcd(d);
            else tas(d);
            return true;
        }
    });
}

bool h_scc(Ctx& x) {
    if (!shape(x, Shape::Cond, 1)) return false;
    return with_cond(cond_number(x.call.cond), [&](auto C) {
        return visit1(x, 0, [&](auto d) {
            constexpr Ea dm = mode_of<decltype(d)>;
            if constexpr (!ea_data_alterable(dm)) {
                return false;
            } else {
                s<C>(d);
                return true;
            }
        });
    });
}

// ---------------------------------------------------------------------------
// Register-only instructions.
bool h_ext(Ctx& x) {
    if (!shape(x, Shape::Sized, 1)) return false;
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return x.fail("EXT takes a data register");
    return sized(x, [&](auto S) {
        if constexpr (S == B) {
            return false;
        } else {
            ext<S>(*dn);
            return true;
        }
    });
}

bool h_swap(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return x.fail("SWAP takes a data register");
    swap(*dn);
    return true;
}

bool h_exg(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    auto both = [&](auto r1) {
        if (const auto r2 = fixed<Dn>(x, 1)) exg(r1, *r2);
        else if (const auto r2a = fixed<An>(x, 1)) exg(r1, *r2a);
        else return false;
        return true;
    };
    if (const auto r1 = fixed<Dn>(x, 0)) return both(*r1);
    if (const auto r1 = fixed<An>(x, 0)) return both(*r1);
    return x.fail("EXG exchanges registers");
}

bool h_nop(Ctx& x) {
    if (!shape(x, Shape::Unsized, 0)) return false;
    nop();
    return true;
}

// ---------------------------------------------------------------------------
// Shifts and rotates: `#n, Dy` or `Dx, Dy` with a size, or a memory word
// without one.
template <M68KMnemonic Mn, Size S, class Cnt>
void shift_reg(Cnt count, Dn dst) {
    if constexpr (Mn == MN_ASL) asl<S>(count, dst);
    else if constexpr (Mn == MN_ASR) asr<S>(count, dst);
    else if constexpr (Mn == MN_LSL) lsl<S>(count, dst);
    else if constexpr (Mn == MN_LSR) lsr<S>(count, dst);
    else if constexpr (Mn == MN_ROL) rol<S>(count, dst);
    else if constexpr (Mn == MN_ROR) ror<S>(count, dst);
    else if constexpr (Mn == MN_ROXL) roxl<S>(count, dst);
    else roxr<S>(count, dst);
}
template <M68KMnemonic Mn, class Dst>
void shift_mem(Dst dst) {
    if constexpr (Mn == MN_ASL) asl(dst);
    else if constexpr (Mn == MN_ASR) asr(dst);
    else if constexpr (Mn == MN_LSL) lsl(dst);
    else if constexpr (Mn == MN_LSR) lsr(dst);
    else if constexpr (Mn == MN_ROL) rol(dst);
    else if constexpr (Mn == MN_ROR) ror(dst);
    else if constexpr (Mn == MN_ROXL) roxl(dst);
    else roxr(dst);
}

template <M68KMnemonic Mn>
bool h_shift(Ctx& x) {
    if (x.call.ops.size() == 1) {
        if (!shape(x, Shape::Unsized, 1)) return false;
        return visit1(x, 0, [&](auto d) {
            constexpr Ea dm = mode_of<decltype(d)>;
            if constexpr (ea_memory_alterable(dm)) {
                shift_mem<Mn>(d);
                return true;
            } else {
                return false;
            }
        });
    }
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto dst = fixed<Dn>(x, 1);
    if (!dst) return x.fail("a register shift's destination is a data register");
    return sized(x, [&](auto S) {
        if (const auto n = fixed<Imm>(x, 0)) {
            // The count is a constant of the routine, 1 to 8.
            return n->v <= 8 && with_value<1, 8>(static_cast<int>(n->v), [&](auto N) {
                shift_reg<Mn, S>(ShiftCount(imm(decltype(N)::value)), *dst);
            });
        }
        if (const auto r = fixed<Dn>(x, 0)) {
            shift_reg<Mn, S>(*r, *dst);
            return true;
        }
        return x.fail("a shift count is an immediate or a data register");
    });
}

// ---------------------------------------------------------------------------
// Bit operations: a bit number from a data register or an immediate.
template <M68KMnemonic Mn, class Bit, class Dst>
bool bit_op(Bit bit, Dst d) {
    constexpr Ea bm = mode_of<Bit>, dm = mode_of<Dst>;
    constexpr bool ok = Mn == MN_BTST ? ea_data(dm) && (bm == Ea::Dn || dm != Ea::Imm) : ea_data_alterable(dm);
    if constexpr (!ok) {
        return false;
    } else {
        if constexpr (Mn == MN_BTST) btst(bit, d);
        else if constexpr (Mn == MN_BCHG) bchg(bit, d);
        else if constexpr (Mn == MN_BCLR) bclr(bit, d);
        else bset(bit, d);
        return true;
    }
}

template <M68KMnemonic Mn>
bool h_bit(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    if (const auto bit = fixed<Dn>(x, 0)) return visit1(x, 1, [&](auto d) { return bit_op<Mn>(*bit, d); });
    if (const auto bit = fixed<Imm>(x, 0)) return visit1(x, 1, [&](auto d) { return bit_op<Mn>(*bit, d); });
    return x.fail("a bit number is a data register or an immediate");
}

// ---------------------------------------------------------------------------
// Multiply, divide and CHK: <ea>, Dn; the divides and CHK pass their
// address, CHK has its size.
template <M68KMnemonic Mn>
bool h_muldiv(Ctx& x) {
    const bool pass_pc = Mn == MN_DIVU || Mn == MN_DIVS || Mn == MN_CHK;
    if (!shape(x, Mn == MN_CHK ? Shape::Sized : Shape::Unsized, 2, pass_pc)) return false;
    const auto dn = fixed<Dn>(x, 1);
    if (!dn) return x.fail("the destination must be a data register");
    return visit1(x, 0, [&](auto s) {
        if constexpr (!ea_data(mode_of<decltype(s)>)) {
            return false;
        } else if constexpr (Mn == MN_CHK) {
            if (x.call.size != W) return false;
            chk<W>(s, *dn, x.pc);
            return true;
        } else {
            if constexpr (Mn == MN_MULU) mulu(s, *dn);
            else if constexpr (Mn == MN_MULS) muls(s, *dn);
            else if constexpr (Mn == MN_DIVU) divu(s, *dn, x.pc);
            else divs(s, *dn, x.pc);
            return true;
        }
    });
}

}  // namespace

void add_alu_handlers(HandlerTable& table) {
    table.emplace("move", h_move);
    table.emplace("movea", h_movea);
    table.emplace("moveq", h_moveq);
    table.emplace("add", h_arith<MN_ADD>);
    table.emplace("sub", h_arith<MN_SUB>);
    table.emplace("and_", h_arith<MN_AND>);
    table.emplace("or_", h_arith<MN_OR>);
    table.emplace("eor", h_arith<MN_EOR>);
    table.emplace("cmp", h_arith<MN_CMP>);
    table.emplace("addx", h_extended<MN_ADDX>);
    table.emplace("subx", h_extended<MN_SUBX>);
    table.emplace("cmpm", h_extended<MN_CMPM>);
    table.emplace("adda", h_address<MN_ADDA>);
    table.emplace("suba", h_address<MN_SUBA>);
    table.emplace("cmpa", h_address<MN_CMPA>);
    table.emplace("addi", h_immediate<MN_ADDI>);
    table.emplace("subi", h_immediate<MN_SUBI>);
    table.emplace("andi", h_immediate<MN_ANDI>);
    table.emplace("ori", h_immediate<MN_ORI>);
    table.emplace("eori", h_immediate<MN_EORI>);
    table.emplace("cmpi", h_immediate<MN_CMPI>);
    table.emplace("addq", h_quick<MN_ADDQ>);
    table.emplace("subq", h_quick<MN_SUBQ>);
    table.emplace("clr", h_unary<MN_CLR>);
    table.emplace("neg", h_unary<MN_NEG>);
    table.emplace("negx", h_unary<MN_NEGX>);
    table.emplace("not_", h_unary<MN_NOT>);
    table.emplace("tst", h_unary<MN_TST>);
    table.emplace("abcd", h_extended<MN_ABCD>);
    table.emplace("sbcd", h_extended<MN_SBCD>);
    table.emplace("nbcd", h_byte<MN_NBCD>);
    table.emplace("tas", h_byte<MN_TAS>);
    table.emplace("s", h_scc);
    table.emplace("ext", h_ext);
    table.emplace("swap", h_swap);
    table.emplace("exg", h_exg);
    table.emplace("nop", h_nop);
    table.emplace("asl", h_shift<MN_ASL>);
    table.emplace("asr", h_shift<MN_ASR>);
    table.emplace("lsl", h_shift<MN_LSL>);
    table.emplace("lsr", h_shift<MN_LSR>);
    table.emplace("rol", h_shift<MN_ROL>);
    table.emplace("ror", h_shift<MN_ROR>);
    table.emplace("roxl", h_shift<MN_ROXL>);
    table.emplace("roxr", h_shift<MN_ROXR>);
    table.emplace("btst", h_bit<MN_BTST>);
    table.emplace("bchg", h_bit<MN_BCHG>);
    table.emplace("bclr", h_bit<MN_BCLR>);
    table.emplace("bset", h_bit<MN_BSET>);
    table.emplace("mulu", h_muldiv<MN_MULU>);
    table.emplace("muls", h_muldiv<MN_MULS>);
    table.emplace("divu", h_muldiv<MN_DIVU>);
    table.emplace("divs", h_muldiv<MN_DIVS>);
    table.emplace("chk", h_muldiv<MN_CHK>);
}

}  // namespace kit_call_exec
