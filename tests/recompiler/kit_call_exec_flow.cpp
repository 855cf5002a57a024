// The kit-call executor's handlers of addresses and the stack frame, MOVEM
// and MOVEP, the status register and USP, traps and the processor's own
// control, DBcc and the branch tests.
#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

// ---------------------------------------------------------------------------
// Addresses and the stack frame.
bool h_lea(Ctx& x) { return run_ea<"lea", 2>(x, [](auto, auto s, auto an) { lea(s, an); }); }
// run_ea answers false when the operand has no kit form or the table lacks the form, so the lambda
// body is compiled and run for accepted operand kinds alone.
bool h_pea(Ctx& x) { return run_ea<"pea", 1>(x, [](auto, auto s) { pea(s); }); }

// The displacement is read from the raw record rather than as a kit operand, so this handler picks
// out its register itself instead of going through run_ea.
bool h_link(Ctx& x) {
    const auto an = fixed<An>(x, 0);
    if (!an) return false;
    // The low 16 bits are taken as a signed displacement: a value of 0xFFF8 becomes -8.
    link(*an, static_cast<int16_t>(x.raw(1).value));
    return true;
}

bool h_unlk(Ctx& x) { return run_ea<"unlk", 1>(x, [](auto, auto an) { unlk(an); }); }

// MOVEP: Dn,d16(An) or d16(An),Dn.
bool h_movep(Ctx& x) { return run_ea<"movep", 2>(x, [](auto S, auto s, auto d) { movep<S>(s, d); }); }

// MOVEM: a list and a memory operand, in either order.
bool h_movem(Ctx& x) {
    // The position of the list gives the direction: list first stores registers to memory, list
    // second loads them. The other operand is the memory one.
    const bool to_memory = x.raw(0).kind == M68kEa::List;
    const size_t at = to_memory ? 1 : 0;
    // An operand that is a list or a number has an empty entry here, and the visit below
    // dereferences the entry, so this check has to come first.
    if (!x.ea[at]) return false;
    const RegList list{static_cast<uint16_t>(x.raw(to_memory ? 0 : 1).value)};
    return with_size(x.call.size, [&](auto S) {
        return std::visit(
            [&](auto e) {
                using E = decltype(e);
                // The direction is known only at run time, so both branches are compiled for every
                // operand kind. The constexpr tests keep movem from being instantiated for a form
                // the table does not have.
                if (to_memory) {
                    if constexpr (has_form<"movem", S, List, E>) {
                        movem<S>(list, e);
                        return true;
                    }
                } else {
                    if constexpr (has_form<"movem", S, E, List>) {
                        movem<S>(e, list);
                        return true;
                    }
                }
                // Reached when the table has no such size, direction and addressing mode together;
                // nothing has been executed by then.
                return false;
            },
            *x.ea[at]);
    });
}

// ---------------------------------------------------------------------------
// The status register, the CCR and the user stack pointer.
bool h_move_to_sr(Ctx& x) { return run_ea<"move_to_sr", 1>(x, [](auto, auto e) { move_to_sr(e); }); }
bool h_move_to_ccr(Ctx& x) { return run_ea<"move_to_ccr", 1>(x, [](auto, auto e) { move_to_ccr(e); }); }
bool h_move_from_sr(Ctx& x) { return run_ea<"move_from_sr", 1>(x, [](auto, auto e) { move_from_sr(e); }); }

// The kit function is a template argument, so each instance is a plain function without captures
// and fits the Handler pointer type.
template <void (*Fn)(Imm)>
bool h_status_imm(Ctx& x) {
    // Empty when operand 0 is of any other kind; the handler then returns false before Fn is
    // called.
    const auto i = fixed<Imm>(x, 0);
    if (!i) return false;
    Fn(*i);
    return true;
}

// Both directions of the USP move name just the address register, so one body serves the two; Fn
// settles which way the value goes.
template <void (*Fn)(An)>
bool h_usp(Ctx& x) {
    const auto an = fixed<An>(x, 0);
    if (!an) return false;
    Fn(*an);
    return true;
}

// ---------------------------------------------------------------------------
// Traps and the processor's own control. The trap number is a constant of
// the routine.
bool h_trap(Ctx& x) {
    // The number is a run-time value in the record but a template constant for the kit.
    // with_constant checks it against the encodable range, returning false outside it, and passes
    // it as a type, whose value is read through decltype(N).
    return with_constant<kM68kTrapNumber>(x, 0, [&](auto N) { trap(imm(decltype(N)::value), x.pc); });
}

// With no operands there is nothing to visit. The lambda captures x because the call needs the
// record's pc.
bool h_trapv(Ctx& x) { return run_ea<"trapv", 0>(x, [&](auto) { trapv(x.pc); }); }
bool h_stop(Ctx& x) { return run_ea<"stop", 1>(x, [&](auto, auto sr) { stop(sr, x.pc); }); }
bool h_reset(Ctx& x) { return run_ea<"reset", 0>(x, [](auto) { reset(); }); }

// ---------------------------------------------------------------------------
// DBcc and the branch tests.
bool h_dbf(Ctx& x) {
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return false;
    // Two answers are kept apart: out.taken holds the result of the test, while the return value
    // says only that the call ran.
    x.out.taken = dbf(*dn);
    return true;
}

bool h_db(Ctx& x) {
    const auto dn = fixed<Dn>(x, 0);
    if (!dn) return false;
    // The value that comes back through with_cond is the answer of db<C>, not a sign of whether
    // the call ran as with with_size above, so it goes to out.taken.
    x.out.taken = with_cond(cond_number(x.call.cond), [&](auto C) { return db<C>(*dn); });
    return true;
}

// The tests have no operands that could be refused, so the handler returns true whichever way the
// branch goes.
template <bool (*Fn)()>
bool h_branch(Ctx& x) {
    x.out.taken = Fn();
    return true;
}

// An unconditional branch has no result to record, so taken is set by hand.
bool h_bra(Ctx& x) {
    bra();
    x.out.taken = true;
    return true;
}

}  // namespace

// The keys are string_views of literals, which live as long as the program; a key built from a
// temporary string would dangle. emplace keeps the first entry if a name is added twice.
void add_flow_handlers(HandlerTable& table) {
    table.emplace("lea", h_lea);
    table.emplace("pea", h_pea);
    table.emplace("link", h_link);
    table.emplace("unlk", h_unlk);
    table.emplace("movem", h_movem);
    table.emplace("movep", h_movep);
    table.emplace("move_to_sr", h_move_to_sr);
    table.emplace("move_to_ccr", h_move_to_ccr);
    table.emplace("move_from_sr", h_move_from_sr);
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
    // dbf has a handler of its own because it reads no condition from the record; db looks one up
    // by name.
    table.emplace("dbf", h_dbf);
    table.emplace("db", h_db);
}

void add_branch_tests(HandlerTable& table) {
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
}

}  // namespace kit_call_exec
