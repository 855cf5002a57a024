// The kit-call executor's handlers of addresses and the stack frame, MOVEM
// and MOVEP, the status register and USP, traps and the processor's own
// control, and the branch tests.
#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

// ---------------------------------------------------------------------------
// Addresses and the stack frame.
bool h_lea(Ctx& x) {
    if (!shape(x, Shape::Unsized, 2)) return false;
    const auto an = fixed<An>(x, 1);
    if (!an) return x.fail("LEA loads an address register");
    return visit1(x, 0, [&](auto s) {
        if constexpr (ea_control(mode_of<decltype(s)>)) {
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
        if constexpr (ea_control(mode_of<decltype(s)>)) {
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

// MOVEP: Dn,d16(An) or d16(An),Dn.
bool h_movep(Ctx& x) {
    if (!shape(x, Shape::Sized, 2)) return false;
    return sized(x, [&](auto S) {
        if constexpr (S == B) {
            return false;
        } else {
            if (const auto dn = fixed<Dn>(x, 0)) {
                if (const auto mem = fixed<Disp>(x, 1)) {
                    movep<S>(*dn, *mem);
                    return true;
                }
            } else if (const auto mem = fixed<Disp>(x, 0)) {
                if (const auto dst = fixed<Dn>(x, 1)) {
                    movep<S>(*mem, *dst);
                    return true;
                }
            }
            return x.fail("MOVEP moves between a data register and d16(An)");
        }
    });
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
            if constexpr (S == B) {
                return false;
            } else if (to_memory) {
                if constexpr (m == Ea::PreDec || (ea_control(m) && ea_alterable(m))) {
                    movem<S>(list, e);
                    return true;
                } else {
                    return false;
                }
            } else {
                if constexpr (m == Ea::PostInc || ea_control(m)) {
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
        if constexpr (To && ea_data(m)) {
            if constexpr (Mn == MN_MOVE_SR) move_to_sr(e);
            else move_to_ccr(e);
            return true;
        } else if constexpr (!To && Mn == MN_MOVE_SR && ea_data_alterable(m)) {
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
// Traps and the processor's own control.
bool h_trap(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1, true)) return false;
    const auto n = fixed<Imm>(x, 0);
    if (!n) return x.fail("TRAP takes an immediate");
    // The trap number is a constant of the routine, 0 to 15.
    return n->v <= 15 && with_value<0, 15>(static_cast<int>(n->v), [&](auto N) {
        trap(imm(decltype(N)::value), x.pc);
    });
}

bool h_trapv(Ctx& x) {
    if (!shape(x, Shape::Unsized, 0, true)) return false;
    trapv(x.pc);
    return true;
}

bool h_stop(Ctx& x) {
    if (!shape(x, Shape::Unsized, 1, true)) return false;
    const auto sr = fixed<Imm>(x, 0);
    if (!sr) return x.fail("STOP takes an immediate");
    stop(*sr, x.pc);
    return true;
}

bool h_reset(Ctx& x) {
    if (!shape(x, Shape::Unsized, 0)) return false;
    reset();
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

}  // namespace

void add_flow_handlers(HandlerTable& table) {
    table.emplace("lea", h_lea);
    table.emplace("pea", h_pea);
    table.emplace("link", h_link);
    table.emplace("unlk", h_unlk);
    table.emplace("movem", h_movem);
    table.emplace("movep", h_movep);
    table.emplace("move_to_sr", h_status<MN_MOVE_SR, true>);
    table.emplace("move_to_ccr", h_status<MN_MOVE_CCR, true>);
    table.emplace("move_from_sr", h_status<MN_MOVE_SR, false>);
    table.emplace("ori_sr", h_status_imm<ori_sr>);
    table.emplace("andi_sr", h_status_imm<andi_sr>);
    table.emplace("eori_sr", h_status_imm<eori_sr>);
    table.emplace("ori_ccr", h_status_imm<ori_ccr>);
    table.emplace("andi_ccr", h_status_imm<andi_ccr>);
    table.emplace("eori_ccr", h_status_imm<eori_ccr>);
    table.emplace("move_to_usp", h_usp<move_to_usp>);
    table.emplace("move_from_usp", h_usp<move_from_usp>);
    table.emplace("trap", h_trap);
    table.emplace("trapv", h_trapv);
    table.emplace("stop", h_stop);
    table.emplace("reset", h_reset);
    table.emplace("bra", h_bra);
    table.emplace("bhi_s", h_branch<bhi_s>);
    table.emplace("bls_s", h_branch<bls_s>);
    table.emplace("bcc_s", h_branch<bcc_s>);
    table.emplace("bcs_s", h_branch<bcs_s>);
    table.emplace("bne_s", h_branch<bne_s>);
    table.emplace("beq_s", h_branch<beq_s>);
    table.emplace("bvc_s", h_branch<bvc_s>);
    table.emplace("bvs_s", h_branch<bvs_s>);
    table.emplace("bpl_s", h_branch<bpl_s>);
    table.emplace("bmi_s", h_branch<bmi_s>);
    table.emplace("bge_s", h_branch<bge_s>);
    table.emplace("blt_s", h_branch<blt_s>);
    table.emplace("bgt_s", h_branch<bgt_s>);
    table.emplace("ble_s", h_branch<ble_s>);
    table.emplace("bhi_w", h_branch<bhi_w>);
    table.emplace("bls_w", h_branch<bls_w>);
    table.emplace("bcc_w", h_branch<bcc_w>);
    table.emplace("bcs_w", h_branch<bcs_w>);
    table.emplace("bne_w", h_branch<bne_w>);
    table.emplace("beq_w", h_branch<beq_w>);
    table.emplace("bvc_w", h_branch<bvc_w>);
    table.emplace("bvs_w", h_branch<bvs_w>);
    table.emplace("bpl_w", h_branch<bpl_w>);
    table.emplace("bmi_w", h_branch<bmi_w>);
    table.emplace("bge_w", h_branch<bge_w>);
    table.emplace("blt_w", h_branch<blt_w>);
    table.emplace("bgt_w", h_branch<bgt_w>);
    table.emplace("ble_w", h_branch<ble_w>);
    table.emplace("dbf", h_dbf);
    table.emplace("db", h_db);
}

}  // namespace kit_call_exec
