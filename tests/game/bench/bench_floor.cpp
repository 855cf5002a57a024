// The bench's floor: a bypassed routine runs in the interpreter floor, one
// instruction at a time, from its own 68000 code in the image; so does a
// `floor` stand-in's code, except that what it reaches of the translated
// program runs translated, as it would from translated code. It keeps to
// the translation's terms so that the two runs of a floor comparison can be
// held against each other:
// - where the translation's code would call or jump through the dispatcher
//   (a JSR or BSR, a computed JMP, any transfer out of the routine, the run
//   into the next entry), the target is looked up as the dispatcher would:
//   RAM jump slots are followed without executing them, RAM code runs as the
//   dispatcher runs it, a stand-in or the miss path answers where the
//   translation would have met them, and translated routines (bypassed or
//   not) are interpreted in turn, since the floor never calls translations;
// - returns follow the translation's rules on the 68000 stack: a return to
//   the level's own return address ends the level, one below it is a jump to
//   the pushed address, one above it returns past the levels it skipped;
//   an RTS to a caller inside the run goes back to the address that call
//   pushed, without a bus access, as the translation's native return does;
// - at the back edge of a loop that waits for an interrupt (a POLL note of
//   the program), taken, the floor gives the rest of the scanline back as
//   the translation does;
// - the clock runs on the timing tables' figures: after each instruction
//   the floor's own estimate is replaced by the tables' figure before the
//   bookkeeping's check, and a call's figure is charged when the call
//   returns, as the translation's JSR template does, so memory accesses and
//   the scheduler see the same time in both runs.
#include <utility>
#include <vector>

#include "bench_internal.h"
#include "floor_path.h"
#include "glue_internal.h"

namespace bench::detail {

namespace {

using Level = FloorLevel;

// The per-instruction check of the bookkeeping, against the run's own
// threshold (the floor's steps run with the check held back, below).
void check() {
    if (g_cycle_accumulator >= g_run->threshold) glue_check_vblank();
}

// Cycles the translation charges outside any instruction of the floor's.
void charge(uint32_t c) {
    g_audio_cycle_counter += c;
    g_cycle_accumulator += c;
    check();
}

// The calls a continuation dropped beyond a level, each with the check that
// follows it. The translation charges them in the JSR templates the unwind
// passes, before the level's own template takes its return address off the
// 68000 stack, so they come before that pop here too: a scanline's budget
// that runs out at one of them leaves A7 where the translation leaves it.
void charge_dropped(const FloorLevel& level) {
    for (uint32_t d : level.deferred) charge(d);
}

// A level's end where nothing is popped: its dropped calls, then its own.
void charge_level(const FloorLevel& level) {
    charge_dropped(level);
    charge(level.call_figure);
}

// Puts the clock on the tables' figure after a step counted its own
// estimate. The bookkeeping's limit may have been set while the clock stood
// at the estimate (the step's own check, held back but still re-arming): a
// clock moved back past it would skip the check where translated code makes
// it (a budget that runs out at a callee's return), so it is set again.
void correct(int64_t delta) {
    g_audio_cycle_counter = static_cast<uint32_t>(g_audio_cycle_counter + delta);
    g_cycle_accumulator = static_cast<uint32_t>(g_cycle_accumulator + delta);
    glue_account_rearm();
}

// One floor step with the check at its end held back: the step's memory
// accesses see the clock as translated code would, and the check is made
// once the clock holds the tables' figure, as translated code makes it. A
// frame that ends while the step waits in an access puts the threshold back
// first (Run::threshold).
int held_step() {
    Run& run = *g_run;
    g_vblank_threshold = UINT32_MAX;
    run.floor_stepping = true;
    const int status = m68k_interp_step();
    run.floor_stepping = false;
    g_vblank_threshold = run.threshold;
    return status;
}

bool static_operand(const M68KInstr& ins) {
    // JMP's operand: absolute and d16(PC) name a fixed target.
    const int ea = ins.words[0] & 0x3F;
    return ea == 0x38 || ea == 0x39 || ea == 0x3A;
}

class Stepper {
public:
    // `translations`: translated routines the case does not bypass run their
    // translations (a `floor` stand-in), else they are interpreted too (a
    // bypassed routine, whose floor run the comparison holds against its
    // translation).
    Stepper(uint32_t entry, std::vector<Level>& levels, bool translations)
        : entry_(entry), levels_(levels), translations_(translations) {}

    // 0 when the routine returned to its caller, else the floor's status.
    int run() {
        levels_.push_back({entry_, g_cpu.A[7], 0, 0, {}});
        pushed_ = g_split_sp_popped < 0 ? -g_split_sp_popped : 0;
        g_cpu.PC = entry_;
        while (!finished_) {
            const uint32_t pc = g_cpu.PC & kAddrMask;
            if (pc > 0xFEFFFF) {
                dispatch(pc, false);
                continue;
            }
            const int status = step(pc);
            if (status != 0) return status;
        }
        return 0;
    }

private:
    uint32_t entry_;
    std::vector<Level>& levels_;
    bool translations_;
    bool finished_ = false;
    bool hooked_ = false;  // the last instruction was done by the adapter's hook
    // What a jumping caller left over the run's own return address (the
    // split count the run was entered with): its return address lies that
    // far above where A7 stood.
    int32_t pushed_ = 0;

    uint32_t routine() const { return levels_.back().routine; }

    // The current level returns without an instruction of its own (a
    // stand-in, the miss path, RAM code): as a translated callee, it leaves
    // its return address for the caller to take back. The caller goes on
    // after its JSR or BSR, as the translation's JSR template does, without
    // reading the address from the 68000 stack (code that ran there may
    // have changed it), and takes it back by the template's rule: from the
    // slot, or not at all when it is gone, else 4 bytes from where A7 stands.
    void level_returns() {
        if (levels_.size() == 1) {
            finished_ = true;
            return;
        }
        const Level ended = std::move(levels_.back());
        levels_.pop_back();
        charge_dropped(ended);
        g_cpu.PC = ended.ret;
        if (g_cpu.A[7] != ended.slot + 4) g_cpu.A[7] += 4;
        charge(ended.call_figure);
        run_on();
    }

    // After a call returned: a call that was its routine's last instruction
    // returns to the next entry, where the translation runs on by a tail
    // call through the dispatcher.
    void run_on() {
        const uint32_t pc = g_cpu.PC & kAddrMask;
        if (pc < routine() || pc >= routine_end(routine())) dispatch(pc, false);
    }

    // The top level's routine returned natively (a translation that ran for
    // it): as its caller's JSR template does, an unwind in progress ends the
    // levels below it one by one before the caller goes on.
    void returned_natively() {
        for (;;) {
            if (*g_rte_pending_ptr == 0) {
                level_returns();
                return;
            }
            if (levels_.size() == 1) {
                finished_ = true;  // the stand-in's own level returns with the unwind
                return;
            }
            *g_rte_pending_ptr -= 1;
            charge_level(levels_.back());
            levels_.pop_back();
        }
    }

    // Runs the translation of the routine `fn` at `a` where the stand-in's
    // code called it (`call`) or jumped to it, as translated code would: a
    // jump out of the stand-in's own level is the dispatcher's tail call in
    // the frame the stand-in runs in, handing on what the stand-in popped
    // beyond its return address; a jump from a level inside runs in place of
    // that level.
    void run_translation(uint32_t a, RecompFuncPtr fn, bool call) {
        const int32_t popped = static_cast<int32_t>(g_cpu.A[7] - levels_.back().slot);
        if (!call && levels_.size() == 1) {
            g_split_sp_popped += popped;
            recomp_tail_call(a, fn);
            finished_ = true;
            return;
        }
        Run& run = *g_run;
        const int saved_split = g_split_sp_popped;
        const int saved_runs = run.floor_runs;
        g_split_sp_popped = call ? 0 : popped;
        run.floor_runs = 0;  // not in the floor while the translation runs
        recomp_call_func(fn, a);
        run.floor_runs = saved_runs;
        g_split_sp_popped = saved_split;
        returned_natively();
    }

    // A target the translation would have reached through the dispatcher;
    // `call` when a JSR or BSR opened a level for it.
    void dispatch(uint32_t target, bool call) {
        // A call has opened its callee's level already: the jump is its
        // caller's.
        if (unlaid_byte(target)) unlaid_met(UnlaidKind::Jump, target, 1, floor_where(call ? 1 : 0));
        const uint32_t a = recomp_resolve_ram_trampoline(target);
        g_cpu.PC = a;
        if (call) levels_.back().routine = a;
        if (a > 0xFEFFFF) {
            if (!recomp_dispatch_ram_stub(a)) miss_here(a, call);
            level_returns();
            return;
        }
        const RecompFuncPtr fn = recomp_lookup(a);
        if (translations_) {
            dispatch_for_stand_in(a, fn, call);
            return;
        }
        if (fn && !bypassed(a)) {
            levels_.back().routine = a;
            return;
        }
        if (stand_in(a)) return;
        if (fn) {
            levels_.back().routine = a;
            return;
        }
        miss_here(a, call);
        level_returns();
    }

    // The miss path as the translation meets it, with the split count its
    // dispatch would hold: 0 for a call, for a jump what this level pushed
    // or popped beyond its return address (with what the run's own level
    // inherited), so that a capsule finds the return address where the
    // translation's does. Inside a call the count is the caller's again
    // once the level returns.
    void miss_here(uint32_t a, bool call) {
        const int saved = g_split_sp_popped;
        const int32_t moved = static_cast<int32_t>(g_cpu.A[7] - levels_.back().slot);
        const bool own_level = levels_.size() == 1;
        g_split_sp_popped = call ? 0 : (own_level ? saved : 0) + moved;
        miss(a);
        if (!own_level) g_split_sp_popped = saved;
    }

    // A stand-in at `a` answers; a `floor` one's code runs on in this run.
    // False when there is none.
    bool stand_in(uint32_t a) {
        const StandIn* s = stand_in_at(a);
        if (!s) return false;
        journal_stand_in(*s, a);
        if (s->kind == StandInKind::Floor) {
            levels_.back().routine = a;
            return true;
        }
        answer_stand_in(*s, a);
        level_returns();
        return true;
    }

    // From a `floor` stand-in's code: a stand-in answers; the case's own
    // code (its pieces), a bypassed routine's code and code without a
    // routine run on in the floor; a translated routine runs its
    // translation.
    void dispatch_for_stand_in(uint32_t a, RecompFuncPtr fn, bool call) {
        if (stand_in(a)) return;
        if (fn && !bypassed(a) && !in_piece(a)) {
            run_translation(a, fn, call);
            return;
        }
        levels_.back().routine = a;
    }

    // RTS or RTR at `pc`, not yet executed.
    int ret(uint32_t pc, const M68KInstr& ins) {
        const bool rtr = ins.mnemonic == MN_RTR;
        const uint32_t a7 = g_cpu.A[7] + (rtr ? 2 : 0);  // where the return address lies
        const int32_t beyond =
            static_cast<int32_t>(a7 - levels_.back().slot) - (levels_.size() == 1 ? pushed_ : 0);
        const int figure = floorpath::table_figure(ins, g_cpu, g_cpu);
        if (beyond < 0) {
            // The routine pushed an address and returns to it: a jump,
            // unless the adapter's hook did the rest of the routine's work
            // (the decompressor's epilogue) and the floor returned for it.
            const int status = executed(pc, ins);
            if (status == 0 && !hooked_) dispatch(g_cpu.PC & kAddrMask, false);
            return status;
        }
        const size_t levels = 1 + static_cast<size_t>(beyond) / 4;
        if (ins.mnemonic == MN_RTS && levels > 1 && levels <= levels_.size() &&
            genesis_rts_continuation(pc, m68k_read32(a7) & kAddrMask)) {
            // A return into a point that a level further out pushed, past
            // the levels whose return addresses were taken off: the
            // translation goes on there as a jump and ends those levels when
            // the frame it runs in ends, charging their calls then.
            const int status = executed(pc, ins);
            if (status != 0 || hooked_) return status;
            std::vector<uint32_t> dropped;
            for (size_t i = 1; i < levels; ++i) {
                const Level& gone = levels_.back();
                dropped.insert(dropped.end(), gone.deferred.begin(), gone.deferred.end());
                dropped.push_back(gone.call_figure);
                levels_.pop_back();
            }
            std::vector<uint32_t>& deferred = levels_.back().deferred;
            deferred.insert(deferred.end(), dropped.begin(), dropped.end());
            run_on();
            return 0;
        }
        if (levels >= levels_.size()) {
            // The return is not executed here, so the adapter's hook at a
            // return (a hook site) runs now, as the translation runs it
            // before its RTS; a non-zero answer has done the return.
            if (game_instruction_hook_site(pc) && genesis_game_instruction_hook(pc)) {
                level_returns();
                return 0;
            }
            // Back to the run's own caller, or past it: the return itself is
            // left to the caller, as the translation leaves it; levels
            // skipped inside the run charge their calls on the way out.
            m68k_account(static_cast<uint32_t>(figure));
            for (size_t i = levels_.size() - 1; i > 0; --i) charge_level(levels_[i]);
            for (uint32_t d : levels_[0].deferred) charge(d);
            *g_rte_pending_ptr += static_cast<int>(levels - levels_.size());
            finished_ = true;
            return 0;
        }
        // The adapter's hook at a return runs before it, as the translation
        // runs it before its RTS: a non-zero answer has done the return; on
        // a zero one the return goes on as any other.
        if (ins.mnemonic == MN_RTS && game_instruction_hook_site(pc) && genesis_game_instruction_hook(pc)) {
            level_returns();
            return 0;
        }
        if (ins.mnemonic == MN_RTS) {
            // A return to a caller inside the run: the translation returns
            // natively and never reads the address on the 68000 stack, so
            // the floor takes it without a bus access either (a read may be
            // where a scanline's budget runs out, and the interrupts that
            // follow would then land elsewhere than in the translation).
            // The return is counted before the caller takes its address
            // back, as the translation's JSR template does. The address is
            // the one the call pushed, whatever the routine wrote over it
            // since: the native return goes back to the call site.
            // The levels the return passes are charged as the unwind passes
            // their JSR templates, before the template of the level it
            // returns out of takes the address off.
            const uint32_t to = levels_[levels_.size() - levels].ret;
            m68k_account(static_cast<uint32_t>(figure));
            for (size_t i = 1; i < levels; ++i) {
                charge_level(levels_.back());
                levels_.pop_back();
            }
            charge_dropped(levels_.back());
            g_cpu.PC = to;
            g_cpu.A[7] += 4;
            charge(levels_.back().call_figure);
            levels_.pop_back();
        } else {
            const int status = executed(pc, ins);
            if (status != 0 || hooked_) return status;
            for (size_t i = 0; i < levels; ++i) {
                charge_level(levels_.back());
                levels_.pop_back();
            }
        }
        run_on();
        return 0;
    }

    // Executes the instruction at `pc` in the floor and puts the clock on
    // the tables' figure; a JSR or BSR opens a level whose figure waits for
    // its return.
    int executed(uint32_t pc, const M68KInstr& ins) {
        const M68KState before = g_cpu;
        const uint64_t counted = g_native_insn_count;
        const int status = held_step();
        if (status != 0) return status;
        hooked_ = g_native_insn_count == counted && game_instruction_hook_site(pc);
        if (hooked_) {
            // The adapter's hook did the routine's remaining work and the
            // floor returned from it: a return without an instruction.
            g_cpu.A[7] -= 4;
            level_returns();
            return 0;
        }
        int figure = floorpath::table_figure(ins, before, g_cpu);
        int estimate = interp_estimate_cycles(&ins);
        if (estimate < 0) estimate = 4;
        if (figure < 0) figure = estimate;
        if (ins.mnemonic == MN_JSR || ins.mnemonic == MN_BSR) {
            correct(-estimate);
            levels_.push_back({g_cpu.PC & kAddrMask, g_cpu.A[7], static_cast<uint32_t>(figure),
                               (pc + ins.byte_length) & kAddrMask, {}});
            dispatch(g_cpu.PC & kAddrMask, true);
            return 0;
        }
        correct(figure - estimate);
        check();
        return 0;
    }

    int step(uint32_t pc) {
        g_run->floor_pc = pc;
        // Code run on into bytes nobody laid (the jump there is met where it
        // is dispatched).
        if (pc != routine() && unlaid_byte(pc)) unlaid_met(UnlaidKind::Jump, pc, 1, floor_where(0));
        const M68KInstr ins = floorpath::decode_at(pc);
        if (ins.mnemonic == MN_RTS || ins.mnemonic == MN_RTR) return ret(pc, ins);
        if (ins.mnemonic == MN_RTE && levels_.size() == 1) {
            // The end of an interrupt entry: the return from exception
            // ends the run's dispatch, as the translation's RTE does.
            const int status = executed(pc, ins);
            if (status != 0) return status;
            *g_rte_pending_ptr = 1;
            finished_ = true;
            return 0;
        }
        const size_t depth = levels_.size();
        const int status = executed(pc, ins);
        if (status != 0 || finished_ || levels_.size() != depth) return status;
        const uint32_t next = g_cpu.PC & kAddrMask;
        // The back edge of a loop that waits for an interrupt, taken: the
        // translation gives the rest of the scanline back here, and so does
        // the floor, so that both runs keep the same time after the wait.
        if (next == (ins.target_addr & kAddrMask) && next <= pc && poll_site(pc)) glue_yield_for_interrupt_poll();
        const bool computed_jump = ins.mnemonic == MN_JMP && !static_operand(ins);
        if (computed_jump || next < routine() || next >= routine_end(routine())) dispatch(next, false);
        return 0;
    }
};

}  // namespace

namespace {

void run_in_floor(uint32_t addr, bool translations) {
    Run& run = *g_run;
    const M68KState saved = g_cpu;
    run.floor_runs += 1;
    run.floor_levels.emplace_back();
    Stepper stepper(addr & kAddrMask, run.floor_levels.back(), translations);
    const int status = stepper.run();
    run.floor_levels.pop_back();
    run.floor_runs -= 1;
    if (status != 0) {
        run.r->floor_halts.push_back(
            {addr & kAddrMask, g_m68ki_bad_pc & kAddrMask, g_m68ki_bad_op, status, run.frame});
        g_cpu = saved;
    }
}

}  // namespace

void floor_run(uint32_t addr) { run_in_floor(addr, false); }

void floor_stand_in(uint32_t addr) { run_in_floor(addr, true); }

}  // namespace bench::detail
