// The kit-call executor's handlers of moves, arithmetic and logic,
// register-only instructions, shifts, bit operations, multiply, divide and
// CHK.
#include "kit_call_exec_internal.h"

namespace kit_call_exec {
namespace {

// ---------------------------------------------------------------------------
// Moves.
bool h_move(Ctx& x) { return run_ea<"move", 2>(x, [](auto S, auto s, auto d) { move<S>(s, d); }); }
// S is an object whose type carries the size, which is why a function parameter can serve as a
// template argument here. The string given to run_ea has to name the same kit function as the
// lambda calls.
bool h_movea(Ctx& x) { return run_ea<"movea", 2>(x, [](auto S, auto s, auto d) { movea<S>(s, d); }); }

// Operand 0 is a number, which has no kit operand, so it is read from the record; operand 1 must
// be a data register. A false return makes kit_call_execute report that the kit has no such form.
bool h_moveq(Ctx& x) {
    const auto dn = fixed<Dn>(x, 1);
    // with_constant hands the value over as a type, so moveq receives a compile-time constant, as
    // it would in written-out code.
    return dn && with_constant<kM68kMoveqValue>(x, 0, [&](auto V) { moveq(decltype(V)::value, *dn); });
}

// ---------------------------------------------------------------------------
// Arithmetic and logic: <ea>,<ea> in the record's order, with a size.
template <M68kKitName Fn>
bool h_binary(Ctx& x) {
    // The name is a template parameter, so each instantiation compiles only its own branch and the
    // other kit functions never see operand types they do not take. The final else is sbcd: a new
    // name registered with this handler needs its own branch, or it would run as sbcd. abcd and
    // sbcd take no size argument.
    return run_ea<Fn, 2>(x, [](auto S, auto s, auto d) {
        constexpr std::string_view fn = Fn.view();
        if constexpr (fn == "add") add<S>(s, d);
        else if constexpr (fn == "sub") sub<S>(s, d);
        else if constexpr (fn == "and_") and_<S>(s, d);
        else if constexpr (fn == "or_") or_<S>(s, d);
        else if constexpr (fn == "eor") eor<S>(s, d);
        else if constexpr (fn == "cmp") cmp<S>(s, d);
        else if constexpr (fn == "adda") adda<S>(s, d);
        else if constexpr (fn == "suba") suba<S>(s, d);
        else if constexpr (fn == "cmpa") cmpa<S>(s, d);
        else if constexpr (fn == "addi") addi<S>(s, d);
        else if constexpr (fn == "subi") subi<S>(s, d);
        else if constexpr (fn == "andi") andi<S>(s, d);
        else if constexpr (fn == "ori") ori<S>(s, d);
        else if constexpr (fn == "eori") eori<S>(s, d);
        else if constexpr (fn == "cmpi") cmpi<S>(s, d);
        else if constexpr (fn == "addx") addx<S>(s, d);
        else if constexpr (fn == "subx") subx<S>(s, d);
        else if constexpr (fn == "cmpm") cmpm<S>(s, d);
        else if constexpr (fn == "abcd") abcd(s, d);
        else sbcd(s, d);
    });
}

// ADDQ and SUBQ: the quick value is a constant of the routine.
template <M68kKitName Fn>
bool h_quick(Ctx& x) {
    // ea_operand leaves an entry empty, without a reason, for a list or a number, so the
    // destination has to be tested before the visit dereferences it.
    if (!x.ea[1]) return false;
    // Turns the record's run-time size into a compile-time one, so the form test and the call
    // inside can use it as a template argument.
    return with_size(x.call.size, [&](auto S) {
        return std::visit(
            [&](auto d) {
                // std::visit compiles the lambda for every operand type. This test keeps addq and
                // subq from being instantiated for a destination they have no form for, and such a
                // destination gives false at run time.
                if constexpr (has_form<Fn, S, Number, decltype(d)>) {
                    // The quick value is operand 0, again a number taken from the record and not
                    // from x.ea.
                    return with_constant<kM68kQuickValue>(x, 0, [&](auto Q) {
                        if constexpr (Fn.view() == "addq") addq<S>(decltype(Q)::value, d);
                        else subq<S>(decltype(Q)::value, d);
                    });
                } else {
                    return false;
                }
            },
            *x.ea[1]);
    });
}

// One operand: CLR, NEG, NEGX, NOT, TST with a size; NBCD and TAS on a byte;
// Scc with a condition.
template <M68kKitName Fn>
bool h_unary(Ctx& x) {
    // The capture is needed only by the last branch, which reads the condition from the record;
    // nbcd and tas are called without a size.
    return run_ea<Fn, 1>(x, [&](auto S, auto d) {
        constexpr std::string_view fn = Fn.view();
        if constexpr (fn == "clr") clr<S>(d);
        else if constexpr (fn == "neg") neg<S>(d);
        else if constexpr (fn == "negx") negx<S>(d);
        else if constexpr (fn == "not_") not_<S>(d);
        else if constexpr (fn == "tst") tst<S>(d);
        else if constexpr (fn == "nbcd") nbcd(d);
        else if constexpr (fn == "tas") tas(d);
        else with_cond(cond_number(x.call.cond), [&](auto C) { s<C>(d); });
    });
}

// ---------------------------------------------------------------------------
// Register-only instructions.
bool h_ext(Ctx& x) { return run_ea<"ext", 1>(x, [](auto S, auto d) { ext<S>(d); }); }
// swap, exg and nop have no size argument, so their lambdas leave the first parameter unnamed. It
// must still be there, because run_ea passes it to each of its lambdas.
bool h_swap(Ctx& x) { return run_ea<"swap", 1>(x, [](auto, auto d) { swap(d); }); }
bool h_exg(Ctx& x) { return run_ea<"exg", 2>(x, [](auto, auto a, auto b) { exg(a, b); }); }
bool h_nop(Ctx& x) { return run_ea<"nop", 0>(x, [](auto) { nop(); }); }

// ---------------------------------------------------------------------------
// Shifts and rotates: `#n, Dy` or `Dx, Dy` with a size, or a memory word
// without one. An immediate count is a constant of the routine.
template <M68kKitName Fn, Size S, class Count>
void shift_reg(Count count, Dn dst) {
    // Count is either a data register or a ShiftCount, and overloads of the kit function tell them
    // apart. As in the other handlers, the last branch takes whatever name is left, here roxr.
    constexpr std::string_view fn = Fn.view();
    if constexpr (fn == "asl") asl<S>(count, dst);
    else if constexpr (fn == "asr") asr<S>(count, dst);
    else if constexpr (fn == "lsl") lsl<S>(count, dst);
    else if constexpr (fn == "lsr") lsr<S>(count, dst);
    else if constexpr (fn == "rol") rol<S>(count, dst);
    else if constexpr (fn == "ror") ror<S>(count, dst);
    else if constexpr (fn == "roxl") roxl<S>(count, dst);
    else roxr<S>(count, dst);
}

template <M68kKitName Fn>
bool h_shift(Ctx& x) {
    // The number of operands decides the form: one operand is the memory shift, which moves by one
    // bit and takes neither count nor size.
    if (x.arity() == 1) {
        return run_ea<Fn, 1>(x, [](auto, auto d) {
            constexpr std::string_view fn = Fn.view();
            if constexpr (fn == "asl") asl(d);
            else if constexpr (fn == "asr") asr(d);
            else if constexpr (fn == "lsl") lsl(d);
            else if constexpr (fn == "lsr") lsr(d);
            else if constexpr (fn == "rol") rol(d);
            else if constexpr (fn == "ror") ror(d);
            else if constexpr (fn == "roxl") roxl(d);
            else roxr(d);
        });
    }
    // With two operands the destination can only be a data register; anything else has no form.
    const auto dst = fixed<Dn>(x, 1);
    if (!dst) return false;
    return with_size(x.call.size, [&](auto S) {
        // A register count is tried first. If operand 0 is not a data register, fixed gives
        // nothing and the operand is read as an immediate count below. shift_reg returns nothing,
        // so success is stated explicitly.
        if (const auto r = fixed<Dn>(x, 0)) {
            shift_reg<Fn, S>(*r, *dst);
            return true;
        }
        return with_constant<kM68kShiftCount>(x, 0, [&](auto N) {
            shift_reg<Fn, S>(ShiftCount(imm(decltype(N)::value)), *dst);
        });
    });
}

// ---------------------------------------------------------------------------
// Bit operations: a bit number from a data register or an immediate.
template <M68kKitName Fn>
bool h_bit(Ctx& x) {
    // No size is passed on: on the 68000 a bit operation is long on a data register and a byte on
    // memory, so the destination settles it.
    return run_ea<Fn, 2>(x, [](auto, auto bit, auto d) {
        constexpr std::string_view fn = Fn.view();
        if constexpr (fn == "btst") btst(bit, d);
        else if constexpr (fn == "bchg") bchg(bit, d);
        else if constexpr (fn == "bclr") bclr(bit, d);
        else bset(bit, d);
    });
}

// ---------------------------------------------------------------------------
// Multiply, divide and CHK: <ea>, Dn; the divides and CHK pass their
// address, CHK has its size.
template <M68kKitName Fn>
bool h_muldiv(Ctx& x) {
    // The capture is for x.pc, which the divides and CHK need because they can trap; the
    // multiplies cannot and do not take it. Only chk uses S.
    return run_ea<Fn, 2>(x, [&](auto S, auto s, auto d) {
        constexpr std::string_view fn = Fn.view();
        if constexpr (fn == "mulu") mulu(s, d);
        else if constexpr (fn == "muls") muls(s, d);
        else if constexpr (fn == "divu") divu(s, d, x.pc);
        else if constexpr (fn == "divs") divs(s, d, x.pc);
        else chk<S>(s, d, x.pc);
    });
}

}  // namespace

// Each key must equal the function name in the record and agree with the handler's template
// argument, since the argument picks the code that runs. emplace keeps the entry already present,
// so a name added a second time, here or by add_flow_handlers afterwards, would have no effect.
void add_alu_handlers(HandlerTable& table) {
    table.emplace("move", h_move);
    table.emplace("movea", h_movea);
    table.emplace("moveq", h_moveq);
    table.emplace("add", h_binary<"add">);
    table.emplace("sub", h_binary<"sub">);
    // The underscore is part of the kit's names here and in or_ and not_, because and, or and not
    // are reserved words in C++.
    table.emplace("and_", h_binary<"and_">);
    table.emplace("or_", h_binary<"or_">);
    table.emplace("eor", h_binary<"eor">);
    table.emplace("cmp", h_binary<"cmp">);
    table.emplace("adda", h_binary<"adda">);
    table.emplace("suba", h_binary<"suba">);
    table.emplace("cmpa", h_binary<"cmpa">);
    table.emplace("addi", h_binary<"addi">);
    table.emplace("subi", h_binary<"subi">);
    table.emplace("andi", h_binary<"andi">);
    table.emplace("ori", h_binary<"ori">);
    table.emplace("eori", h_binary<"eori">);
    table.emplace("cmpi", h_binary<"cmpi">);
    table.emplace("addx", h_binary<"addx">);
    table.emplace("subx", h_binary<"subx">);
    table.emplace("cmpm", h_binary<"cmpm">);
    table.emplace("abcd", h_binary<"abcd">);
    table.emplace("sbcd", h_binary<"sbcd">);
    // These two cannot go through h_binary, as their first operand is a number and not an
    // addressing mode.
    table.emplace("addq", h_quick<"addq">);
    table.emplace("subq", h_quick<"subq">);
    table.emplace("clr", h_unary<"clr">);
    table.emplace("neg", h_unary<"neg">);
    table.emplace("negx", h_unary<"negx">);
    table.emplace("not_", h_unary<"not_">);
    table.emplace("tst", h_unary<"tst">);
    table.emplace("nbcd", h_unary<"nbcd">);
    table.emplace("tas", h_unary<"tas">);
    table.emplace("s", h_unary<"s">);
    table.emplace("ext", h_ext);
    table.emplace("swap", h_swap);
    table.emplace("exg", h_exg);
    table.emplace("nop", h_nop);
    // One entry serves both the register and the memory form of a shift; h_shift separates them by
    // operand count.
    table.emplace("asl", h_shift<"asl">);
    table.emplace("asr", h_shift<"asr">);
    table.emplace("lsl", h_shift<"lsl">);
    table.emplace("lsr", h_shift<"lsr">);
    table.emplace("rol", h_shift<"rol">);
    table.emplace("ror", h_shift<"ror">);
    table.emplace("roxl", h_shift<"roxl">);
    table.emplace("roxr", h_shift<"roxr">);
    table.emplace("btst", h_bit<"btst">);
    table.emplace("bchg", h_bit<"bchg">);
    table.emplace("bclr", h_bit<"bclr">);
    table.emplace("bset", h_bit<"bset">);
    table.emplace("mulu", h_muldiv<"mulu">);
    table.emplace("muls", h_muldiv<"muls">);
    table.emplace("divu", h_muldiv<"divu">);
    table.emplace("divs", h_muldiv<"divs">);
    table.emplace("chk", h_muldiv<"chk">);
}

}  // namespace kit_call_exec
