#include "kit_call_exec.h"

#include <optional>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "kit_form_select.h"

namespace {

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

int cond_number(const std::string& name) {
    for (int cc = 0; cc < 16; ++cc)
        if (name == kit_condition(cc)) return cc;
    return -1;
}

// ---------------------------------------------------------------------------
// The record's shape: operand count, size or condition, the address.
enum class Shape { Sized, Unsized, Cond };

bool shape(Ctx& x, Shape s, size_t n, bool pass_pc = false) {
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

template <class F>
bool visit1(Ctx& x, size_t i, F f) {
    if (!x.ea[i]) return x.fail("operand " + std::to_string(i + 1) + " must be an addressing mode");
    return std::visit(f, *x.ea[i]);
}
template <class F>
bool visit2(Ctx& x, F f) {
    if (!x.ea[0] || !x.ea[1]) return x.fail("both operands must be addressing modes");
    return std::visit(f, *x.ea[0], *x.ea[1]);
}
template <class F>
bool sized(Ctx& x, F f) {
    return with_size(x.call.size, f);
}

// An operand of one fixed kind (a register the function names by type).
template <class T>
std::optional<T> fixed(const Ctx& x, size_t i) {
    if (!x.ea[i]) return std::nullopt;
    if (const T* t = std::get_if<T>(&*x.ea[i])) return *t;
    return std::nullopt;
}

// A number operand (`Num`), in the range its parameter holds.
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

// ---------------------------------------------------------------------------
// Moves.
bool h_move(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    return sized(x, [&](auto S) {
        return visit2(x, [&](auto s, auto d) {
            constexpr Ea sm = mode_of<decltype(s)>, dm = mode_of<decltype(d)>;
            if constexpr (writable(dm) && has_form(MN_MOVE, S, sm, dm)) {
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
    if (!an) return false;
    return sized(x, [&](auto S) {
        return visit1(x, 0, [&](auto s) {
            if constexpr (S != B && has_form(MN_MOVEA, S, mode_of<decltype(s)>, Ea::An)) {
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
    moveq(static_cast<int8_t>(*v), *dn);
    return true;
}

// ---------------------------------------------------------------------------
// Two-operand arithmetic and logic: src, dst in the record's order.
template <M68KMnemonic Mn>
bool h_binary(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    return sized(x, [&](auto S) {
        return visit2(x, [&](auto s, auto d) {
            using Sv = decltype(s);
            using Dv = decltype(d);
            constexpr Ea sm = mode_of<Sv>, dm = mode_of<Dv>;
            if constexpr (!has_form(Mn, S, sm, dm)) {
                return false;
            } else if constexpr (Mn == MN_ADD) {
                add<S>(s, d);
            } else if constexpr (Mn == MN_SUB) {
                sub<S>(s, d);
            } else if constexpr (Mn == MN_AND) {
                and_<S>(s, d);
            } else if constexpr (Mn == MN_OR) {
                or_<S>(s, d);
            } else if constexpr (Mn == MN_EOR) {
                if constexpr (sm != Ea::Dn) return false;
                else eor<S>(s, d);
            } else if constexpr (Mn == MN_CMP) {
                if constexpr (dm != Ea::Dn) return false;
                else cmp<S>(s, d);
            } else if constexpr (Mn == MN_ADDX || Mn == MN_SUBX) {
                if constexpr (sm != dm) return false;
                else if constexpr (Mn == MN_ADDX) addx<S>(s, d);
                else subx<S>(s, d);
            } else if constexpr (Mn == MN_CMPM) {
                if constexpr (sm != Ea::PostInc || dm != Ea::PostInc) return false;
                else cmpm<S>(s, d);
            }
            return true;
        });
    });
}

// ADDA, SUBA, CMPA: <ea>, An.
template <M68KMnemonic Mn>
bool h_address(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const auto an = fixed<An>(x, 1);
    if (!an) return x.fail("the destination must be an address register");
    return sized(x, [&](auto S) {
        return visit1(x, 0, [&](auto s) {
            if constexpr (S == B || !has_form(Mn, S, mode_of<decltype(s)>, Ea::An)) {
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
            if constexpr (!has_form(Mn, S, Ea::Imm, mode_of<decltype(d)>)) {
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
            if constexpr (!has_form(Mn, S, Ea::Imm, mode_of<decltype(d)>)) {
                return false;
            } else {
                if constexpr (Mn == MN_ADDQ) addq<S>(static_cast<uint32_t>(*q), d);
                else subq<S>(static_cast<uint32_t>(*q), d);
                return true;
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
            if constexpr (!has_form(Mn, S, Ea::None, dm)) {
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

// ABCD and SBCD: Dy,Dx or -(Ay),-(Ax), bytes.
template <M68KMnemonic Mn>
bool h_decimal(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    return visit2(x, [&](auto s, auto d) {
        constexpr Ea sm = mode_of<decltype(s)>, dm = mode_of<decltype(d)>;
        if constexpr (sm != dm || !has_form(Mn, B, sm, dm)) {
            return false;
        } else {
            if constexpr (Mn == MN_ABCD) abcd(s, d);
            else sbcd(s, d);
            return true;
        }
    });
}

// NBCD and TAS: one byte operand.
template <M68KMnemonic Mn>
bool h_byte(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    return visit1(x, 0, [&](auto d) {
        if constexpr (!has_form(Mn, B, Ea::None, mode_of<decltype(d)>)) {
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
            if constexpr (!has_form(MN_Scc, B, Ea::None, dm, 0, M68K_PATH_TAKEN) ||
                          !has_form(MN_Scc, B, Ea::None, dm, 0, M68K_PATH_NOT_TAKEN)) {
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
    return visit2(x, [&](auto r1, auto r2) {
        constexpr Ea m1 = mode_of<decltype(r1)>, m2 = mode_of<decltype(r2)>;
        if constexpr ((m1 == Ea::Dn || m1 == Ea::An) && (m2 == Ea::Dn || m2 == Ea::An)) {
            exg(r1, r2);
            return true;
        } else {
            return false;
        }
    });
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
            if constexpr (memory(dm) && has_form(Mn, W, Ea::None, dm)) {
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
            shift_reg<Mn, S>(*n, *dst);
            return true;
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
template <M68KMnemonic Mn>
bool h_bit(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    return visit2(x, [&](auto bit, auto d) {
        constexpr Ea bm = mode_of<decltype(bit)>, dm = mode_of<decltype(d)>;
        constexpr int size = dm == Ea::Dn ? L : B;
        if constexpr ((bm != Ea::Dn && bm != Ea::Imm) || !has_form(Mn, size, bm, dm, 0) ||
                      !has_form(Mn, size, bm, dm, 16)) {
            return false;
        } else {
            if constexpr (Mn == MN_BTST) btst(bit, d);
            else if constexpr (Mn == MN_BCHG) bchg(bit, d);
            else if constexpr (Mn == MN_BCLR) bclr(bit, d);
            else bset(bit, d);
            return true;
        }
    });
}

// ---------------------------------------------------------------------------
// Multiply and divide: <ea>, Dn; the divides pass their address.
template <M68KMnemonic Mn>
bool h_muldiv(Ctx& x) {
    const bool divide = Mn == MN_DIVU || Mn == MN_DIVS;
    if (!shape(x, Shape::Unsized, 2, divide)) return false;
    const auto dn = fixed<Dn>(x, 1);
    if (!dn) return x.fail("the destination must be a data register");
    return visit1(x, 0, [&](auto s) {
        if constexpr (!has_form(Mn, W, mode_of<decltype(s)>, Ea::Dn)) {
            return false;
        } else {
            if constexpr (Mn == MN_MULU) mulu(s, *dn);
            else if constexpr (Mn == MN_MULS) muls(s, *dn);
            else if constexpr (Mn == MN_DIVU) divu(s, *dn, x.pc);
            else divs(s, *dn, x.pc);
            return true;
        }
    });
}

// ---------------------------------------------------------------------------
// Addresses and the stack frame.
bool h_lea(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    const auto an = fixed<An>(x, 1);
    if (!an) return x.fail("LEA loads an address register");
    return visit1(x, 0, [&](auto s) {
        if constexpr (control(mode_of<decltype(s)>) && has_form(MN_LEA, L, mode_of<decltype(s)>, Ea::An)) {
            lea(s, *an);
            return true;
        } else {
            return false;
        }
    });
}

bool h_pea(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    return visit1(x, 0, [&](auto s) {
        if constexpr (control(mode_of<decltype(s)>) && has_form(MN_PEA, L, mode_of<decltype(s)>, Ea::None)) {
            pea(s);
            return true;
        } else {
            return false;
        }
    });
}

bool h_link(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    const auto an = fixed<An>(x, 0);
    const auto d = number(x, 1, -32768, 32767);
    if (!an || !d) return x.fail("LINK takes an address register and a displacement");
    link(*an, static_cast<int16_t>(*d));
    return true;
}

bool h_unlk(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    const auto an = fixed<An>(x, 0);
    if (!an) return x.fail("UNLK takes an address register");
    unlk(*an);
    return true;
}

// MOVEM: a list and a memory operand, in either order.
bool h_movem(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    const bool to_memory = x.kind(0) == KitOp::List;
    const size_t list_at = to_memory ? 0 : 1;
    if (x.kind(list_at) != KitOp::List || x.kind(1 - list_at) == KitOp::List)
        return x.fail("MOVEM takes one register list");
    if (x.raw(list_at).value > 0xFFFF) return x.fail("a register list of more than 16 registers");
    const RegList list{static_cast<uint16_t>(x.raw(list_at).value)};
    return sized(x, [&](auto S) {
        return visit1(x, 1 - list_at, [&](auto e) {
            constexpr Ea m = mode_of<decltype(e)>;
            if constexpr (S == B || !memory(m)) {
                return false;
            } else if (to_memory) {
                if constexpr (has_form(MN_MOVEM, S, Ea::None, m, 0) && has_form(MN_MOVEM, S, Ea::None, m, 1)) {
                    movem<S>(list, e);
                    return true;
                } else {
                    return false;
                }
            } else {
                if constexpr (has_form(MN_MOVEM, S, m, Ea::None, 0) && has_form(MN_MOVEM, S, m, Ea::None, 1)) {
                    movem<S>(e, list);
                    return true;
                } else {
                    return false;
                }
            }
        });
    });
}

// ---------------------------------------------------------------------------
// The status register, the CCR and the user stack pointer.
template <M68KMnemonic Mn, bool To>
bool h_status(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    return visit1(x, 0, [&](auto e) {
        constexpr Ea m = mode_of<decltype(e)>;
        if constexpr (To && has_form(Mn, W, m, Ea::None)) {
            if constexpr (Mn == MN_MOVE_SR) move_to_sr(e);
            else move_to_ccr(e);
            return true;
        } else if constexpr (!To && writable(m) && has_form(Mn, W, Ea::None, m)) {
            move_from_sr(e);
            return true;
        } else {
            return false;
        }
    });
}

template <void (*Fn)(Imm)>
bool h_status_imm(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    const auto i = fixed<Imm>(x, 0);
    if (!i) return x.fail("takes an immediate");
    Fn(*i);
    return true;
}

template <void (*Fn)(An)>
bool h_usp(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    const auto an = fixed<An>(x, 0);
    if (!an) return x.fail("takes an address register");
    Fn(*an);
    return true;
}

// ---------------------------------------------------------------------------
// Branch tests.
template <bool (*Fn)()>
bool h_branch(Ctx& x) {
    if (!shape(x, Shape::Unsized, 0)) return false;
    x.out.taken = Fn();
    return true;
}

bool h_bra(Ctx& x) {
    if (!shape(x, Shape::Unsized, 0)) return false;
    bra();
    x.out.taken = true;
    return true;
}

bool h_dbf(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1)) return false;
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return x.fail("DBcc counts in a data register");
    x.out.taken = dbf(*dn);
    return true;
}

bool h_db(Ctx& x) {
    if (!shape(x, Shape::Cond, 1)) return false;
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return x.fail("DBcc counts in a data register");
    x.out.taken = with_cond(cond_number(x.call.cond), [&](auto C) { return db<C>(*dn); });
    return true;
}

using Handler = bool (*)(Ctx&);

const std::unordered_map<std::string_view, Handler>& handlers() {
    static const std::unordered_map<std::string_view, Handler> table = {
        {"move", h_move},
        {"movea", h_movea},
        {"moveq", h_moveq},
        {"add", h_binary<MN_ADD>},
        {"sub", h_binary<MN_SUB>},
        {"and_", h_binary<MN_AND>},
        {"or_", h_binary<MN_OR>},
        {"eor", h_binary<MN_EOR>},
        {"cmp", h_binary<MN_CMP>},
        {"addx", h_binary<MN_ADDX>},
        {"subx", h_binary<MN_SUBX>},
        {"cmpm", h_binary<MN_CMPM>},
        {"adda", h_address<MN_ADDA>},
        {"suba", h_address<MN_SUBA>},
        {"cmpa", h_address<MN_CMPA>},
        {"addi", h_immediate<MN_ADDI>},
        {"subi", h_immediate<MN_SUBI>},
        {"andi", h_immediate<MN_ANDI>},
        {"ori", h_immediate<MN_ORI>},
        {"eori", h_immediate<MN_EORI>},
        {"cmpi", h_immediate<MN_CMPI>},
        {"addq", h_quick<MN_ADDQ>},
        {"subq", h_quick<MN_SUBQ>},
        {"clr", h_unary<MN_CLR>},
        {"neg", h_unary<MN_NEG>},
        {"negx", h_unary<MN_NEGX>},
        {"not_", h_unary<MN_NOT>},
        {"tst", h_unary<MN_TST>},
        {"abcd", h_decimal<MN_ABCD>},
        {"sbcd", h_decimal<MN_SBCD>},
        {"nbcd", h_byte<MN_NBCD>},
        {"tas", h_byte<MN_TAS>},
        {"s", h_scc},
        {"ext", h_ext},
        {"swap", h_swap},
        {"exg", h_exg},
        {"nop", h_nop},
        {"asl", h_shift<MN_ASL>},
        {"asr", h_shift<MN_ASR>},
        {"lsl", h_shift<MN_LSL>},
        {"lsr", h_shift<MN_LSR>},
        {"rol", h_shift<MN_ROL>},
        {"ror", h_shift<MN_ROR>},
        {"roxl", h_shift<MN_ROXL>},
        {"roxr", h_shift<MN_ROXR>},
        {"btst", h_bit<MN_BTST>},
        {"bchg", h_bit<MN_BCHG>},
        {"bclr", h_bit<MN_BCLR>},
        {"bset", h_bit<MN_BSET>},
        {"mulu", h_muldiv<MN_MULU>},
        {"muls", h_muldiv<MN_MULS>},
        {"divu", h_muldiv<MN_DIVU>},
        {"divs", h_muldiv<MN_DIVS>},
        {"lea", h_lea},
        {"pea", h_pea},
        {"link", h_link},
        {"unlk", h_unlk},
        {"movem", h_movem},
        {"move_to_sr", h_status<MN_MOVE_SR, true>},
        {"move_to_ccr", h_status<MN_MOVE_CCR, true>},
        {"move_from_sr", h_status<MN_MOVE_SR, false>},
        {"ori_sr", h_status_imm<ori_sr>},
        {"andi_sr", h_status_imm<andi_sr>},
        {"eori_sr", h_status_imm<eori_sr>},
        {"ori_ccr", h_status_imm<ori_ccr>},
        {"andi_ccr", h_status_imm<andi_ccr>},
        {"eori_ccr", h_status_imm<eori_ccr>},
        {"move_to_usp", h_usp<move_to_usp>},
        {"move_from_usp", h_usp<move_from_usp>},
        {"bra", h_bra},
        {"bhi_s", h_branch<bhi_s>}, {"bls_s", h_branch<bls_s>}, {"bcc_s", h_branch<bcc_s>},
        {"bcs_s", h_branch<bcs_s>}, {"bne_s", h_branch<bne_s>}, {"beq_s", h_branch<beq_s>},
        {"bvc_s", h_branch<bvc_s>}, {"bvs_s", h_branch<bvs_s>}, {"bpl_s", h_branch<bpl_s>},
        {"bmi_s", h_branch<bmi_s>}, {"bge_s", h_branch<bge_s>}, {"blt_s", h_branch<blt_s>},
        {"bgt_s", h_branch<bgt_s>}, {"ble_s", h_branch<ble_s>},
        {"bhi_w", h_branch<bhi_w>}, {"bls_w", h_branch<bls_w>}, {"bcc_w", h_branch<bcc_w>},
        {"bcs_w", h_branch<bcs_w>}, {"bne_w", h_branch<bne_w>}, {"beq_w", h_branch<beq_w>},
        {"bvc_w", h_branch<bvc_w>}, {"bvs_w", h_branch<bvs_w>}, {"bpl_w", h_branch<bpl_w>},
        {"bmi_w", h_branch<bmi_w>}, {"bge_w", h_branch<bge_w>}, {"blt_w", h_branch<blt_w>},
        {"bgt_w", h_branch<bgt_w>}, {"ble_w", h_branch<ble_w>},
        {"dbf", h_dbf},
        {"db", h_db},
    };
    return table;
}

}  // namespace

KitCallRun kit_call_execute(const KitCall& call, uint32_t pc) {
    KitCallRun out;
    const auto& table = handlers();
    const auto it = table.find(call.fn);
    if (it == table.end()) {
        out.why = "the kit has no function `" + call.fn + "`";
        return out;
    }
    Ctx x{call, pc, {}, out};
    for (const KitOperand& o : call.ops) {
        std::string why;
        x.ea.push_back(ea_operand(o, why));
        if (!why.empty()) x.fail(why);
    }
    out.ran = it->second(x);
    if (!out.ran && out.why.empty()) out.why = "the kit has no form `" + kit_render(call, pc) + "`";
    if (out.ran) out.why.clear();
    return out;
}
