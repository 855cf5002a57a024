// The kit-call executor's handlers of addresses and the stack frame, MOVEM,
// the status register and USP, and the branch tests.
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

}  // namespace

void add_flow_handlers(HandlerTable& table) {
    table.emplace("lea", h_lea);
    table.emplace("pea", h_pea);
    table.emplace("link", h_link);
    table.emplace("unlk", h_unlk);
    table.emplace("movem", h_movem);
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
