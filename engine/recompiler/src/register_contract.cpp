#include "register_contract.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <set>

#include "jump_table.h"
#include "register_targets.h"
#include "routine_emit.h"

namespace {

std::string routine_name(uint32_t addr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "func_%06X", addr & 0xFFFFFFu);
    return buf;
}

std::string hex_at(uint32_t addr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", addr & 0xFFFFFFu);
    return buf;
}

// A way out of a routine to another routine's entry.
struct FlowEdge {
    // kReturnPoint: an address the routine pushes (PEA) for a later RTS to
    // land on; it runs with the routine's own return address below it.
    // kRegisterCall, kRegisterJump: through the address register `reg`,
    // which holds the target's entry or, at `into`, a place inside its code.
    enum Kind { kCall, kJump, kRunOn, kTableCall, kTableJump, kReturnPoint, kRegisterCall, kRegisterJump };
    uint32_t pc;      // the instruction
    uint32_t target;  // the entry
    Kind kind;
    int reg = -1;
    uint32_t into = 0;
};

// A call of the target: it comes back to the instruction after the edge.
bool calls(FlowEdge::Kind k) { return k == FlowEdge::kCall || k == FlowEdge::kTableCall || k == FlowEdge::kRegisterCall; }

// What a routine's own code does with control, as far as it decides it:
// where it ends up besides its own instructions.
struct CodeFlow {
    bool returns = false;  // a return, or a way out the code does not name (computed, or no routine there)
    bool unwinds = false;  // an exit that pops beyond the routine's own return address (SPLIT)
    // What its own ways out that return (or go where no routine starts, or
    // where a register chooses) have popped beyond its return address
    // (their SPLIT, 0 without one).
    std::set<int32_t> pops;
    bool computed = false; // a jump or call to an address that a register chooses
    std::set<uint32_t> calls;  // entries it calls
    bool calls_unknown = false;  // a call whose callee the code does not name
    std::vector<FlowEdge> edges;  // every named way out, tables' entries included
    std::vector<uint32_t> own_writes;  // instructions that write a register (pops included)
    // Jumps and calls through a table that neither the build nor a TABLE
    // note reads, with why; and TABLE notes the build does not need.
    std::vector<std::pair<uint32_t, std::string>> unread_tables;
};

// The contract registers (D0-D7, A0-A6, USP) that the instruction writes,
// pops from the stack included (whether a pop restores is the frame's to say).
uint16_t writes_registers(const M68KInstr& ins) {
    constexpr uint16_t kUsp = 1u << 15;
    uint16_t w = static_cast<uint16_t>(m68k_written_registers(&ins) & 0x7FFF);  // A7, the stack, is no contract register
    if (ins.mnemonic == MN_MOVE_USP && !(ins.words[0] & 8)) w |= kUsp;
    return w;
}

// A pop from the stack into registers (MOVE, MOVEA or MOVEM from (SP)+).
bool pops_registers(const M68KInstr& ins) {
    constexpr int kPostincSp = 3 * 8 + 7;
    if ((ins.mnemonic == MN_MOVE || ins.mnemonic == MN_MOVEA) && ins.src_ea == kPostincSp && ins.dst_ea < 15) return true;
    return ins.mnemonic == MN_MOVEM && (ins.words[0] & 0x0400) && ins.src_ea == kPostincSp;
}

// The address a PEA pushes, when the instruction names it.
bool pushed_address(const M68KInstr& in, uint32_t& out) {
    if (in.mnemonic != MN_PEA || !m68k_operand_address(&in, &out)) return false;
    out &= 0xFFFFFFu;
    return true;
}

class Resolver {
public:
    Resolver(const AsmProgram& p, std::map<uint32_t, RegisterContract>& out, std::vector<std::string>& errors)
        : p_(p), out_(out), errors_(errors), extents_(routine_extents(p)) {}

    bool run() {
        const size_t before = errors_.size();
        out_.clear();
        read_notes();
        for (const auto& [entry, instrs] : extents_) flows_[entry] = flow_of(instrs);
        for (const auto& [entry, f] : flows_)
            for (const auto& [pc, why] : f.unread_tables)
                errors_.push_back(p_.where(pc) + ": " + routine_name(entry) + ": " + why);
        settle_returns();
        for (auto& [addr, c] : out_) {
            check_kept_around(addr, c);
            check_ranged(addr, c);
        }
        resolve(0, out_);
        follow_registers();
        check_departures();
        for (const auto& [addr, c] : out_) check_covered(addr, c);
        return errors_.size() == before;
    }

private:
    const AsmProgram& p_;
    std::map<uint32_t, RegisterContract>& out_;
    std::vector<std::string>& errors_;
    const std::map<uint32_t, std::vector<uint32_t>> extents_;
    std::map<uint32_t, CodeFlow> flows_;
    std::map<uint32_t, bool> comes_back_;  // the routine's own code may return to its caller
    std::set<uint32_t> dead_runs_;          // run-ons after a call of a routine that never returns

    void fault(uint32_t addr, const std::string& what) {
        errors_.push_back(p_.where(addr) + ": " + routine_name(addr) + ": " + what);
    }
    bool entry(uint32_t addr) const { return p_.entries.count(addr & 0xFFFFFFu) != 0; }
    // The macro that leaves a note of a routine's contract besides its list.
    static const char* macro_of(uint32_t kind) {
        switch (kind) {
        case kNoteKeptAround: case kNoteKeptAroundName: return "KEEPS_AROUND";
        case kNoteRanged: return "RANGED";
        case kNoteRestores: case kNoteRestoresName: return "CONTRACT_EXCEPT";
        default: return "DEPARTS";
        }
    }

    void read_notes() {
        std::vector<AsmNote> notes;
        for (const auto& [addr, n] : p_.notes)
            if (asm_note_is_contract(n.kind)) notes.push_back(n);
        // The declarations first: the list notes of a routine may come in any
        // order relative to them.
        for (const AsmNote& n : notes) {
            if (n.kind != kNoteContract) continue;
            if (!entry(n.addr)) {
                fault(n.addr, "a register contract for an address that is no routine entry");
                continue;
            }
            if (out_.count(n.addr)) {
                fault(n.addr, "has two register contracts");
                continue;
            }
            if (n.arg > 2) fault(n.addr, "a register contract of an unknown form");
            out_[n.addr].keeps = n.arg >= 1;
            out_[n.addr].keeps_only = n.arg == 2;
        }
        for (const AsmNote& n : notes) {
            if (n.kind == kNoteContract) continue;
            auto c = out_.find(n.addr);
            if (c == out_.end()) {
                const bool list = n.kind == kNoteContractRegister || n.kind == kNoteContractRoutine;
                if (entry(n.addr))
                    fault(n.addr, std::string(macro_of(n.kind)) + " without a CHANGES or KEEPS contract");
                else if (!list)  // a list's declaration has its own fault
                    fault(n.addr, std::string(macro_of(n.kind)) + " for an address that is no routine entry");
                continue;
            }
            note(n, c->second);
        }
    }

    void note(const AsmNote& n, RegisterContract& c) {
        switch (n.kind) {
        case kNoteContractRegister:
            if (n.arg >= kContractRegisters) fault(n.addr, "a contract register out of range");
            else c.listed |= static_cast<uint16_t>(1u << n.arg);
            break;
        case kNoteContractRoutine:
            if (c.keeps) fault(n.addr, "a KEEPS list names registers only, not " + routine_name(n.arg));
            else if (!entry(n.arg)) fault(n.addr, "takes in the contract of " + routine_name(n.arg) + ", which is no routine entry");
            else c.takes_in.push_back(n.arg & 0xFFFFFFu);
            break;
        case kNoteDeparts:
            if (n.arg >= kContractRegisters) fault(n.addr, "a departing register out of range");
            else c.departs |= static_cast<uint16_t>(1u << n.arg);
            break;
        case kNoteKeptAround: {
            const uint32_t callee = n.arg & 0xFFFFFFu;
            const uint32_t reg = n.arg >> 24;
            if (reg >= kContractRegisters) fault(n.addr, "a register kept around a call out of range");
            else c.kept_around[callee] |= static_cast<uint16_t>(1u << reg);
            break;
        }
        case kNoteRanged: c.ranged = true; break;
        case kNoteRestores: {
            const uint32_t callee = n.arg & 0xFFFFFFu;
            const uint32_t reg = (n.arg >> 24) & 0xF;
            const uint32_t how = n.arg >> 28;
            if (how < static_cast<uint32_t>(RestoreHow::kAtExit) || how > static_cast<uint32_t>(RestoreHow::kNoReturn)) {
                fault(n.addr, "CONTRACT_EXCEPT: the reason is at_exit, reload or no_return");
                break;
            }
            if (callee != kRestoresSelf && !entry(callee)) {
                fault(n.addr, "CONTRACT_EXCEPT names " + routine_name(callee) + ", which is no routine entry");
                break;
            }
            const uint16_t bit = static_cast<uint16_t>(1u << reg);
            for (RegisterRestore& r : c.restores)
                if (r.callee == callee && r.how == static_cast<RestoreHow>(how)) {
                    r.regs |= bit;
                    return;
                }
            c.restores.push_back({callee, static_cast<RestoreHow>(how), bit});
            break;
        }
        case kNoteRestoresName: fault(n.addr, "CONTRACT_EXCEPT names registers only after the routine called and the reason"); break;
        case kNoteKeptAroundName: fault(n.addr, "KEEPS_AROUND names registers only after the routine called"); break;
        default: fault(n.addr, "DEPARTS names registers only"); break;
        }
    }

    // The flow of one routine's own instructions.
    CodeFlow flow_of(const std::vector<uint32_t>& instrs) const {
        CodeFlow f;
        const std::set<uint32_t> own(instrs.begin(), instrs.end());
        auto popped = [&](uint32_t pc) {
            uint32_t n = 0;
            return p_.has_note(pc, kNoteSplit, &n) ? static_cast<int32_t>(n) : 0;
        };
        auto leave = [&](uint32_t pc, uint32_t target, FlowEdge::Kind kind) {
            target &= 0xFFFFFFu;
            if (own.count(target)) return;
            if (entry(target)) {
                f.edges.push_back({pc, target, kind});
            } else {
                f.returns = true;  // an address no routine of the program starts at
                f.pops.insert(popped(pc));
            }
        };
        // A JMP or JSR through a table: every routine its slots reach is a
        // way out, as the build reads the table or a TABLE note lists them.
        auto table = [&](size_t i, FlowEdge::Kind kind) {
            const uint32_t pc = instrs[i];
            std::vector<uint32_t> noted;
            for (auto [it, end] = p_.notes.equal_range(pc); it != end; ++it)
                if (it->second.kind == kNoteTable) noted.push_back(it->second.arg & 0xFFFFFFu);
            const JumpTable t = jump_table_read(p_, extents_, instrs, i);
            if (!noted.empty()) {
                if (t.read) {
                    f.unread_tables.push_back({pc, "TABLE before a jump whose table the build reads itself (" +
                                                       std::to_string(t.entries.size()) + " entries from " + hex_at(t.base) + ")"});
                }
                for (uint32_t e : noted) {
                    if (!entry(e)) f.unread_tables.push_back({pc, "TABLE names " + routine_name(e) + ", which is no routine entry"});
                    else f.edges.push_back({pc, e, kind});
                }
                return;
            }
            if (!t.indexed) return;  // a call by register: no edges
            if (!t.read) {
                f.unread_tables.push_back({pc, "the table of the jump at " + hex_at(pc) + " cannot be read (" + t.why +
                                                   "): name its entries with TABLE"});
                return;
            }
            for (uint32_t e : t.entries) f.edges.push_back({pc, e, kind});
        };
        for (size_t i = 0; i < instrs.size(); ++i) {
            const uint32_t pc = instrs[i];
            const M68KInstr& ins = p_.instrs.at(pc).ins;
            uint32_t split = 0;
            // A jump where nothing comes back (NEVER_RETURNS) neither returns
            // nor unwinds, whatever it has popped before it.
            const bool gone = p_.has_note(pc, kNoteNeverReturns);
            if (!gone && p_.has_note(pc, kNoteSplit, &split) && static_cast<int32_t>(split) > 0) f.unwinds = true;
            if (writes_registers(ins)) f.own_writes.push_back(pc);
            uint32_t pushed = 0;
            if (pushed_address(ins, pushed) && !own.count(pushed) && entry(pushed))
                f.edges.push_back({pc, pushed, FlowEdge::kReturnPoint});
            switch (ins.mnemonic) {
            case MN_RTS: case MN_RTR: case MN_RTE:
                f.returns = true;
                f.pops.insert(popped(pc));
                break;
            case MN_BRA: case MN_Bcc: case MN_DBcc: leave(pc, ins.target_addr, FlowEdge::kJump); break;
            case MN_JMP:
                if (ins.has_target) {
                    leave(pc, ins.target_addr, FlowEdge::kJump);
                } else {
                    f.computed = true;
                    if (!gone) {
                        f.returns = true;
                        f.pops.insert(popped(pc));
                    }
                    table(i, FlowEdge::kTableJump);
                }
                break;
            case MN_JSR: case MN_BSR:
                if (ins.mnemonic == MN_JSR && !ins.has_target) {
                    f.computed = true;
                    table(i, FlowEdge::kTableCall);
                }
                if ((ins.mnemonic == MN_BSR || ins.has_target) && entry(ins.target_addr)) {
                    f.calls.insert(ins.target_addr & 0xFFFFFFu);
                    f.edges.push_back({pc, ins.target_addr & 0xFFFFFFu, FlowEdge::kCall});
                } else {
                    f.calls_unknown = true;
                }
                break;
            case MN_TRAP: case MN_TRAPV: case MN_CHK: f.calls_unknown = true; break;
            default: break;
            }
            const bool last = i + 1 == instrs.size();
            if (last && !ends_routine(ins)) leave(pc, pc + ins.byte_length, FlowEdge::kRunOn);
        }
        return f;
    }

    // Which routines return to their callers: a return of their own, a way
    // out the code does not name, a call of a routine that may return past
    // its caller, or a jump into a routine that returns. What is left never
    // returns (an endless loop, a jump into the error halt).
    //
    // A routine returns past its caller (unwinds) when what it pops beyond
    // its return address by the time it returns is more than nothing: its
    // own returns' SPLIT, and through each jump or run-on the popped counts
    // of the routine it goes on into, less what it pushed before it (the
    // jump's SPLIT). A push handed on to a shared exit that pops it comes
    // to nothing. A run-on after a call of a routine that never returns is
    // never taken, which may in turn leave more routines never returning.
    void settle_returns() {
        // A routine decoded from inside another instruction has no flow here:
        // taken as returning and unwinding.
        auto flow = [&](uint32_t a) -> const CodeFlow* {
            auto it = flows_.find(a);
            return it == flows_.end() ? nullptr : &it->second;
        };
        // A jump or run-on into another routine; a run-on after a call of a
        // routine that never returns is never taken.
        auto onward = [&](const FlowEdge& e) {
            return e.kind == FlowEdge::kJump || e.kind == FlowEdge::kReturnPoint ||
                   (e.kind == FlowEdge::kRunOn && !dead_runs_.count(e.pc));
        };
        // A routine gets `flag` when a routine it jumps or runs into has it
        // or has no flow, to a fixed point.
        auto through_tails = [&](std::map<uint32_t, bool>& flag) {
            for (bool changed = true; changed;) {
                changed = false;
                for (auto& [a, f] : flows_) {
                    if (flag[a]) continue;
                    for (const FlowEdge& e : f.edges)
                        if (onward(e) && (!flow(e.target) || flag[e.target])) flag[a] = changed = true;
                }
            }
        };
        std::map<uint32_t, bool> returns;
        for (;;) {
            std::map<uint32_t, bool> unwinds;
            std::map<uint32_t, std::set<int32_t>> pops;
            std::set<uint32_t> wild;  // no flow, or counts that do not settle: taken as unwinding
            for (const auto& [a, f] : flows_) pops[a] = f.pops;
            for (bool changed = true; changed;) {
                changed = false;
                for (const auto& [a, f] : flows_) {
                    if (wild.count(a)) continue;
                    for (const FlowEdge& e : f.edges) {
                        if (!onward(e)) continue;
                        if (!flow(e.target) || wild.count(e.target)) {
                            wild.insert(a);
                            changed = true;
                            break;
                        }
                        uint32_t n = 0;
                        const int32_t pushed = p_.has_note(e.pc, kNoteSplit, &n) ? static_cast<int32_t>(n) : 0;
                        for (int32_t k : std::set<int32_t>(pops[e.target])) changed = pops[a].insert(k + pushed).second || changed;
                        std::set<int32_t>& own = pops[a];
                        if (own.size() > 16 || (!own.empty() && (*own.begin() < -0x10000 || *own.rbegin() > 0x10000))) {
                            wild.insert(a);
                            changed = true;
                            break;
                        }
                    }
                }
            }
            for (const auto& [a, f] : flows_) unwinds[a] = wild.count(a) || (!pops[a].empty() && *pops[a].rbegin() > 0);
            returns.clear();
            for (const auto& [a, f] : flows_) {
                bool r = f.returns || f.calls_unknown;
                for (uint32_t c : f.calls) r = r || !flow(c) || unwinds[c];
                returns[a] = r;
            }
            through_tails(returns);
            // Without the calls whose callee the code does not name: a routine
            // whose own code, and what it jumps into, never returns keeps nothing
            // for a caller, whatever its contract says.
            comes_back_.clear();
            for (const auto& [a, f] : flows_) {
                bool r = f.returns;
                for (uint32_t c : f.calls) r = r || !flow(c) || unwinds[c];
                comes_back_[a] = r;
            }
            through_tails(comes_back_);
            std::set<uint32_t> dead;
            for (const auto& [a, f] : flows_)
                for (const FlowEdge& e : f.edges) {
                    if (e.kind != FlowEdge::kRunOn) continue;
                    const M68KInstr& in = p_.instrs.at(e.pc).ins;
                    if (!(in.mnemonic == MN_BSR || (in.mnemonic == MN_JSR && in.has_target))) continue;
                    const uint32_t c = in.target_addr & 0xFFFFFFu;
                    if (flow(c) && !returns[c] && !unwinds[c]) dead.insert(e.pc);
                }
            if (dead == dead_runs_) break;
            dead_runs_ = dead;
        }
        for (auto& [a, c] : out_) {
            c.returns = !flows_.count(a) || returns[a];
            c.comes_back = !flows_.count(a) || comes_back_[a];
        }
    }

    // A branch or a jump to an address the instruction names.
    static bool named_jump(const M68KInstr& ins) {
        return ins.mnemonic == MN_BRA || ins.mnemonic == MN_Bcc || ins.mnemonic == MN_DBcc ||
               (ins.mnemonic == MN_JMP && ins.has_target);
    }

    // The registers a MOVE.L or MOVEM.L pushes on the stack (`push`) or pops
    // from it, as contract bits; 0 for any other instruction.
    static uint16_t stacked(const M68KInstr& ins, bool push) {
        constexpr int kPredecSp = 4 * 8 + 7, kPostincSp = 3 * 8 + 7;
        if (ins.size != M68K_SIZE_L) return 0;
        if (ins.mnemonic == MN_MOVE && push && ins.dst_ea == kPredecSp && ins.src_ea < 15)
            return static_cast<uint16_t>(1u << ins.src_ea);  // Dn 0-7, An 8-14: the contract's own bits
        if ((ins.mnemonic == MN_MOVE || ins.mnemonic == MN_MOVEA) && !push && ins.src_ea == kPostincSp &&
            ins.dst_ea < 15)
            return static_cast<uint16_t>(1u << ins.dst_ea);
        if (ins.mnemonic == MN_MOVEM) {
            const bool to_registers = (ins.words[0] & 0x0400) != 0;
            const uint16_t mask = ins.words[1];
            if (push && !to_registers && ins.src_ea == kPredecSp) {
                uint16_t bits = 0;  // -(An) lists A7 first: bit 15 is D0
                for (int b = 0; b < 16; ++b)
                    if (mask & (1u << b)) bits |= static_cast<uint16_t>(1u << (15 - b));
                return bits & 0x7FFF;
            }
            if (!push && to_registers && ins.src_ea == kPostincSp) return mask & 0x7FFF;
        }
        return 0;
    }

    // A word pushed on the stack or popped from it: a data register's low
    // word (its bit with kWordPush), or SR or the words of a MOVEM.W
    // (kWordPush alone); 0 for any other instruction. A word push gives
    // back only what a byte or word write changed.
    static constexpr uint16_t kWordPush = 0x8000;
    static uint16_t stacked_word(const M68KInstr& ins, bool push) {
        constexpr int kPredecSp = 4 * 8 + 7, kPostincSp = 3 * 8 + 7;
        if (ins.mnemonic == MN_MOVE && ins.size == M68K_SIZE_W) {
            if (push && ins.dst_ea == kPredecSp && ins.src_ea < 8) return static_cast<uint16_t>(kWordPush | (1u << ins.src_ea));
            if (!push && ins.src_ea == kPostincSp && ins.dst_ea < 8) return static_cast<uint16_t>(kWordPush | (1u << ins.dst_ea));
        }
        // MOVEM.W: the words come back sign-extended, so they give back
        // nothing; the stack is known all the same.
        if (ins.mnemonic == MN_MOVEM && ins.size == M68K_SIZE_W) {
            const bool to_registers = (ins.words[0] & 0x0400) != 0;
            if (push && !to_registers && ins.src_ea == kPredecSp) return kWordPush;
            if (!push && to_registers && ins.src_ea == kPostincSp) return kWordPush;
        }
        if (ins.mnemonic == MN_MOVE_SR) {
            if (push && ins.dst_is_ea && ins.src_ea == kPredecSp) return kWordPush;
            if (!push && !ins.dst_is_ea && ins.src_ea == kPostincSp) return kWordPush;
        }
        return 0;
    }

    // Whether the pop `in` of one register takes exactly the last push
    // `last` off the stack: a single register pushed as a long or as a
    // word, popped in the same size into any register.
    static bool drops_one(uint16_t last, const M68KInstr& in) {
        if (in.mnemonic != MN_MOVE && in.mnemonic != MN_MOVEA) return false;
        const int regs = std::popcount(static_cast<unsigned>(last & 0x7FFF));
        if (regs != 1) return false;
        return (last & kWordPush) ? in.size == M68K_SIZE_W : in.size == M68K_SIZE_L;
    }

    static bool changes_flow(const M68KInstr& in) {
        return m68k_is_terminator(&in) || m68k_is_call(&in) || in.mnemonic == MN_Bcc || in.mnemonic == MN_DBcc ||
               in.mnemonic == MN_TRAP || in.mnemonic == MN_TRAPV || in.mnemonic == MN_CHK;
    }

    // Whether the routine gives back the registers `saved` that its
    // caller's entry pushed and handed on to it: it pops them after
    // instructions that touch neither the stack nor the flow (a shared exit),
    // then returns or jumps on, or it leaves the stack alone and only jumps
    // or runs on into routines that do. `after` gets what may change once
    // they are back (what the shared exit jumps on into changes).
    bool hands_back(uint32_t addr, uint16_t saved, int depth, uint16_t& after) const {
        auto ext = extents_.find(addr);
        auto f = flows_.find(addr);
        if (depth > 8 || ext == extents_.end() || f == flows_.end() || ext->second.empty()) return false;
        const std::vector<uint32_t>& instrs = ext->second;
        for (size_t i = 0; i < instrs.size(); ++i) {
            const M68KInstr& in = p_.instrs.at(instrs[i]).ins;
            const uint16_t popped = stacked(in, false);
            if (popped == saved && i + 1 < instrs.size() && instrs[i] + in.byte_length == instrs[i + 1]) {
                const M68KInstr& next = p_.instrs.at(instrs[i + 1]).ins;
                if (next.mnemonic == MN_RTS) return true;
                if ((next.mnemonic == MN_BRA || (next.mnemonic == MN_JMP && next.has_target)) && entry(next.target_addr)) {
                    auto t = out_.find(next.target_addr & 0xFFFFFFu);
                    if (t == out_.end()) return false;
                    if (t->second.returns) after |= t->second.may_change;
                    return true;
                }
                return false;
            }
            if (popped || m68k_uses_stack_pointer(&in) || changes_flow(in)) break;
        }
        if (f->second.returns || f->second.unwinds || f->second.edges.empty()) return false;
        for (uint32_t pc : instrs)
            if (m68k_uses_stack_pointer(&p_.instrs.at(pc).ins)) return false;
        for (const FlowEdge& e : f->second.edges)
            if ((e.kind == FlowEdge::kJump || e.kind == FlowEdge::kRunOn || e.kind == FlowEdge::kTableJump) &&
                !hands_back(e.target, saved, depth + 1, after))
                return false;
        return true;
    }

    // The registers the routine saves over its whole body: its first
    // instruction pushes them, and every way out gives them back, by a
    // return right after a pop of them or by a jump or run-on that hands the
    // push on (SPLIT) to a shared exit that pops them.
    uint16_t body_saved(uint32_t addr, const std::set<uint32_t>& branched_to, std::map<uint32_t, uint16_t>& after) const {
        const std::vector<uint32_t>& instrs = extents_.at(addr);
        const CodeFlow& f = flows_.at(addr);
        if (instrs.empty() || f.unwinds) return 0;
        const uint16_t saved = stacked(p_.instrs.at(instrs.front()).ins, true);
        if (!saved || branched_to.count(instrs.front())) return 0;
        int bytes = 0;
        for (int b = 0; b < kContractRegisters; ++b) bytes += (saved >> b) & 1 ? 4 : 0;
        bool exits = false;
        for (size_t i = 0; i < instrs.size(); ++i) {
            const M68KInstr& in = p_.instrs.at(instrs[i]).ins;
            if (in.mnemonic == MN_RTS || in.mnemonic == MN_RTR || in.mnemonic == MN_RTE) {
                const bool popped = i > 0 && instrs[i - 1] + p_.instrs.at(instrs[i - 1]).ins.byte_length == instrs[i] &&
                                    stacked(p_.instrs.at(instrs[i - 1]).ins, false) == saved;
                if (!popped || branched_to.count(instrs[i])) return 0;
                exits = true;
            } else if (in.mnemonic == MN_JMP && !in.has_target) {
                // Through a table the edges below hand the push on; any other
                // computed jump goes where nothing is known.
                bool table = false;
                for (const FlowEdge& e : f.edges) table = table || (e.pc == instrs[i] && e.kind == FlowEdge::kTableJump);
                if (!table) return 0;
            } else if ((in.mnemonic == MN_BRA || in.mnemonic == MN_Bcc || in.mnemonic == MN_DBcc || in.mnemonic == MN_JMP) &&
                       !std::binary_search(instrs.begin(), instrs.end(), in.target_addr & 0xFFFFFFu) &&
                       !entry(in.target_addr)) {
                return 0;  // out to an address no routine starts at
            }
        }
        for (const FlowEdge& e : f.edges) {
            if (calls(e.kind)) continue;
            uint32_t split = 0;
            uint16_t later = 0;
            // A run on from the pop, or a jump right after it: the registers
            // are back, and what the routine gone on into changes reaches the
            // caller.
            bool back_already = false;
            if (e.kind == FlowEdge::kRunOn) {
                back_already = stacked(p_.instrs.at(e.pc).ins, false) == saved;
            } else if (e.kind == FlowEdge::kJump) {
                const auto at = std::find(instrs.begin(), instrs.end(), e.pc);
                if (at != instrs.begin() && at != instrs.end()) {
                    const M68KInstr& prev = p_.instrs.at(*(at - 1)).ins;
                    back_already = *(at - 1) + prev.byte_length == e.pc && stacked(prev, false) == saved &&
                                   !branched_to.count(e.pc) && !p_.has_note(e.pc, kNoteSplit);
                }
            }
            if (back_already) {
                auto t = out_.find(e.target);
                after[e.target] |= t == out_.end() ? kContractAll : t->second.returns ? t->second.may_change : 0;
                exits = true;
                continue;
            }
            if (!p_.has_note(e.pc, kNoteSplit, &split) || static_cast<int32_t>(split) != -bytes ||
                !hands_back(e.target, saved, 0, later))
                return 0;
            after[e.target] |= later;
            exits = true;
        }
        return exits ? saved : 0;
    }

    // What the code saves around the instruction at instrs[i] (a call, or
    // a write of A6): the registers of the last push before it and of the
    // first pop after it, where the instructions between neither touch the
    // stack nor branch (they load the callee's arguments, or call other
    // routines, which give the stack back as they found it). `entered` when
    // a branch of the routine goes to an instruction after the push, up to
    // the pop.
    struct Saved {
        uint16_t pushed = 0, popped = 0;
        bool entered = false;
    };
    Saved saved_around(const std::vector<uint32_t>& instrs, size_t i, const std::set<uint32_t>& branched_to) const {
        auto plain = [](const M68KInstr& in) {
            const bool named_call = (in.mnemonic == MN_BSR || (in.mnemonic == MN_JSR && in.has_target));
            return !m68k_uses_stack_pointer(&in) && (named_call || !changes_flow(in));
        };
        auto next_in_bytes = [&](size_t j) {
            return j + 1 < instrs.size() && instrs[j] + p_.instrs.at(instrs[j]).ins.byte_length == instrs[j + 1];
        };
        Saved s;
        if (branched_to.count(instrs[i])) s.entered = true;
        for (size_t j = i; j-- > 0;) {
            const M68KInstr& in = p_.instrs.at(instrs[j]).ins;
            if (!next_in_bytes(j)) break;
            if ((s.pushed = stacked(in, true)) != 0) break;
            if (!plain(in)) break;
            if (branched_to.count(instrs[j])) s.entered = true;
        }
        for (size_t j = i; next_in_bytes(j);) {
            const M68KInstr& in = p_.instrs.at(instrs[++j]).ins;
            if (branched_to.count(instrs[j])) s.entered = true;
            if ((s.popped = stacked(in, false)) != 0) break;
            if (!plain(in)) break;
        }
        return s;
    }

    // The stack and the USP park as a routine's own instructions leave them
    // on the way to one of its instructions: the registers of each push not
    // yet popped, the oldest first, and the register whose value USP holds
    // (parked by MOVE An,USP). `known` is false where the paths that meet
    // there disagree, or after an instruction that moves the stack some
    // other way.
    struct Frame {
        bool known = true;
        std::vector<uint16_t> pushes;
        int usp = -1;  // contract bit of the parked register, or -1
        bool operator==(const Frame& o) const { return known == o.known && pushes == o.pushes && usp == o.usp; }
    };
    // A routine's instructions with where each goes next inside the
    // routine, whether it leaves it (a return, a jump out, a run-on), and
    // the frame on the way to it (none where no path from the entry goes).
    struct Walk {
        std::vector<std::vector<size_t>> next;
        std::vector<bool> leaves;
        std::vector<bool> reached;
        std::vector<Frame> before;
    };

    static bool parks_in_usp(const M68KInstr& in) { return in.mnemonic == MN_MOVE_USP && !(in.words[0] & 8); }
    static bool takes_from_usp(const M68KInstr& in) { return in.mnemonic == MN_MOVE_USP && (in.words[0] & 8); }

    // The frame after the instruction.
    Frame step_frame(Frame f, const M68KInstr& in) const {
        if (!f.known) return f;
        constexpr uint16_t kUsp = 1u << 15;
        if (const uint16_t pushed = stacked(in, true)) {
            f.pushes.push_back(pushed);
        } else if (const uint16_t pushed_word = stacked_word(in, true)) {
            f.pushes.push_back(pushed_word);
        } else if (const uint16_t popped_word = stacked_word(in, false)) {
            if (f.pushes.empty() || (f.pushes.back() != popped_word && !drops_one(f.pushes.back(), in))) return Frame{false, {}, -1};
            f.pushes.pop_back();
        } else if (const uint16_t popped = stacked(in, false)) {
            if (f.pushes.empty() || (f.pushes.back() != popped && !drops_one(f.pushes.back(), in))) return Frame{false, {}, -1};
            f.pushes.pop_back();
        } else if (pops_registers(in) && !f.pushes.empty() && drops_one(f.pushes.back(), in)) {
            f.pushes.pop_back();
        } else if (in.mnemonic == MN_ADDQ && in.src_ea == 0x0F && in.size == M68K_SIZE_L) {
            // ADDQ.L #n,SP dropping the last push whole, nothing given back.
            if (f.pushes.empty()) return Frame{false, {}, -1};
            const uint16_t last = f.pushes.back();
            const int regs = std::popcount(static_cast<unsigned>(last & 0x7FFF));
            const uint32_t bytes = (last & kWordPush) ? (regs == 1 ? 2u : 0u) : 4u * static_cast<uint32_t>(regs);
            if (bytes != in.imm32) return Frame{false, {}, -1};
            f.pushes.pop_back();
        } else if (parks_in_usp(in)) {
            f.usp = 8 + in.reg;
        } else if (in.mnemonic == MN_JSR || in.mnemonic == MN_BSR) {
            // A callee that may change USP, or one the code does not name,
            // takes the parked value with it.
            auto t = (in.mnemonic == MN_BSR || in.has_target) ? out_.find(in.target_addr & 0xFFFFFFu) : out_.end();
            if (t == out_.end() || (t->second.returns && (t->second.may_change & kUsp))) f.usp = -1;
        } else if (in.mnemonic == MN_TRAP || in.mnemonic == MN_TRAPV || in.mnemonic == MN_CHK) {
            f.usp = -1;
        } else if (m68k_uses_stack_pointer(&in)) {
            return Frame{false, {}, -1};
        }
        return f;
    }

    Walk walk_of(const std::vector<uint32_t>& instrs) const {
        Walk w;
        const size_t n = instrs.size();
        w.next.resize(n);
        w.leaves.assign(n, false);
        w.reached.assign(n, false);
        w.before.resize(n);
        auto index = [&](uint32_t a) -> long {
            auto it = std::lower_bound(instrs.begin(), instrs.end(), a & 0xFFFFFFu);
            return it != instrs.end() && *it == (a & 0xFFFFFFu) ? it - instrs.begin() : -1;
        };
        for (size_t i = 0; i < n; ++i) {
            const M68KInstr& in = p_.instrs.at(instrs[i]).ins;
            auto go = [&](uint32_t a) {
                const long j = index(a);
                if (j < 0) w.leaves[i] = true;
                else w.next[i].push_back(static_cast<size_t>(j));
            };
            switch (in.mnemonic) {
            case MN_RTS: case MN_RTR: case MN_RTE: w.leaves[i] = true; break;
            case MN_BRA: go(in.target_addr); break;
            case MN_JMP:
                if (in.has_target) go(in.target_addr);
                else w.leaves[i] = true;
                break;
            case MN_Bcc: case MN_DBcc:
                go(in.target_addr);
                go(instrs[i] + in.byte_length);
                break;
            default:
                if (ends_routine(in)) w.leaves[i] = true;
                else go(instrs[i] + in.byte_length);
                break;
            }
        }
        if (n == 0) return w;
        w.reached[0] = true;
        std::vector<size_t> work = {0};
        while (!work.empty()) {
            const size_t i = work.back();
            work.pop_back();
            const Frame after = step_frame(w.before[i], p_.instrs.at(instrs[i]).ins);
            for (size_t j : w.next[i]) {
                Frame merged = after;
                if (w.reached[j]) {
                    const Frame& had = w.before[j];
                    if (!had.known || !after.known || had.pushes != after.pushes) merged = Frame{false, {}, -1};
                    else if (had.usp != after.usp) merged.usp = -1;
                    if (merged == had) continue;
                }
                w.reached[j] = true;
                w.before[j] = merged;
                work.push_back(j);
            }
        }
        return w;
    }

    // Of `regs`, those that the routine's own code gives back, on every path
    // from the instruction at instrs[i] out of the routine, with the value
    // they had before it: popped from a push made before it, or taken back
    // from USP where they were parked before it (and nothing since could
    // change USP). What a call there, or the instruction itself, does to
    // them never reaches the routine's caller.
    // `word`: what changed is a byte or word of a data register, which a
    // word push gives back too. A path may also give a push back by handing
    // it on: a jump, a run-on or a jump through a table whose SPLIT passes
    // on exactly the one push that holds it, into routines that pop it
    // (a shared exit).
    uint16_t given_back(const std::vector<uint32_t>& instrs, const Walk& w, size_t i, uint16_t regs, bool word = false) const {
        if (!w.reached[i] || w.leaves[i]) return 0;
        const Frame after = step_frame(w.before[i], p_.instrs.at(instrs[i]).ins);
        if (!after.known) return 0;
        auto holds = [&](uint16_t push, uint16_t bit) {
            return (push & bit) && (!(push & kWordPush) || (word && bit < 0x100));
        };
        uint16_t back = 0;
        for (int r = 0; r < kContractRegisters; ++r) {
            const uint16_t bit = static_cast<uint16_t>(1u << r);
            if (!(regs & bit)) continue;
            size_t depth = 0;  // the newest push that holds it, counted from the oldest
            for (size_t k = after.pushes.size(); k > 0 && !depth; --k)
                if (holds(after.pushes[k - 1], bit)) depth = k;
            const bool parked = after.usp == r;
            if (!depth && !parked) continue;
            auto gives_back = [&](size_t j) {
                const Frame& s = w.before[j];
                const M68KInstr& in = p_.instrs.at(instrs[j]).ins;
                if (depth && s.pushes.size() == depth) {
                    const uint16_t popped = s.pushes.back() & kWordPush ? stacked_word(in, false) : stacked(in, false);
                    if (popped == s.pushes.back()) return true;
                }
                return parked && takes_from_usp(in) && 8 + in.reg == r && s.usp == r;
            };
            auto hands_on = [&](size_t j) {
                const Frame& s = w.before[j];
                if (depth != 1 || s.pushes.size() != 1 || (s.pushes[0] & kWordPush)) return false;
                int bytes = 0;
                for (int b = 0; b < kContractRegisters; ++b) bytes += (s.pushes[0] >> b) & 1 ? 4 : 0;
                uint32_t split = 0;
                if (!p_.has_note(instrs[j], kNoteSplit, &split) || static_cast<int32_t>(split) != -bytes) return false;
                const M68KInstr& in = p_.instrs.at(instrs[j]).ins;
                std::vector<uint32_t> onto;
                if (in.mnemonic == MN_RTS || in.mnemonic == MN_RTR || in.mnemonic == MN_RTE || m68k_is_call(&in)) return false;
                if (in.mnemonic == MN_JMP && !in.has_target) {
                    for (const FlowEdge& e : flows_.at(instrs.front()).edges)
                        if (e.pc == instrs[j] && e.kind == FlowEdge::kTableJump) onto.push_back(e.target);
                } else if (named_jump(in) && entry(in.target_addr)) {
                    onto.push_back(in.target_addr & 0xFFFFFFu);
                } else if (!ends_routine(in) && entry(instrs[j] + in.byte_length)) {
                    onto.push_back(instrs[j] + in.byte_length);
                }
                if (onto.empty()) return false;
                for (uint32_t t : onto) {
                    uint16_t later = 0;
                    if (!hands_back(t, s.pushes[0], 0, later)) return false;
                }
                return true;
            };
            std::vector<bool> seen(instrs.size(), false);
            std::vector<size_t> work(w.next[i].begin(), w.next[i].end());
            bool every_path = true;
            while (!work.empty() && every_path) {
                const size_t j = work.back();
                work.pop_back();
                if (seen[j]) continue;
                seen[j] = true;
                if (!w.before[j].known) every_path = false;
                else if (gives_back(j)) continue;
                else if (w.leaves[j]) every_path = hands_on(j);
                else work.insert(work.end(), w.next[j].begin(), w.next[j].end());
                if (every_path && w.leaves[j] && !w.next[j].empty()) work.insert(work.end(), w.next[j].begin(), w.next[j].end());
            }
            if (every_path) back |= bit;
        }
        return back;
    }

    // Every call of `callee` in the routine stands between a push and a pop
    // of the same registers, `kept` among them, and no branch of the routine
    // goes to the call or the pop; the routine does not jump to `callee`.
    void check_kept_around(uint32_t addr, const RegisterContract& c) {
        for (const auto& [callee, kept] : c.kept_around) {
            const std::string what = "KEEPS_AROUND " + routine_name(callee) + " " + contract_register_list(kept);
            bool taken_in = false;
            for (uint32_t t : c.takes_in) taken_in = taken_in || t == callee;
            if (c.keeps || !taken_in) {
                fault(addr, what + ": its CHANGES list does not take that routine in");
                continue;
            }
            auto ext = extents_.find(addr);
            if (ext == extents_.end()) {
                fault(addr, what + ": the routine has no code of its own to check");
                continue;
            }
            const std::vector<uint32_t>& instrs = ext->second;
            std::set<uint32_t> branched_to;
            for (uint32_t pc : instrs) {
                const M68KInstr& ins = p_.instrs.at(pc).ins;
                if (named_jump(ins)) branched_to.insert(ins.target_addr & 0xFFFFFFu);
            }
            int calls = 0;
            for (size_t i = 0; i < instrs.size(); ++i) {
                const uint32_t pc = instrs[i];
                const M68KInstr& ins = p_.instrs.at(pc).ins;
                const bool call = ins.mnemonic == MN_BSR || (ins.mnemonic == MN_JSR && ins.has_target);
                const bool runs_on = i + 1 == instrs.size() && !ends_routine(ins) && pc + ins.byte_length == callee;
                if (runs_on || (named_jump(ins) && (ins.target_addr & 0xFFFFFFu) == callee)) {
                    errors_.push_back(p_.where(pc) + ": " + routine_name(addr) + ": " + what + ": at " + hex_at(pc) +
                                      " the routine goes on into it without a call, so nothing restores them");
                    continue;
                }
                if (!call || (ins.target_addr & 0xFFFFFFu) != callee) continue;
                ++calls;
                const Saved s = saved_around(instrs, i, branched_to);
                std::string wrong;
                if ((s.pushed & kept) != kept) wrong = "the instructions before it do not push " + contract_register_list(kept & ~s.pushed);
                else if ((s.popped & kept) != kept) wrong = "the instructions after it do not pop " + contract_register_list(kept & ~s.popped);
                else if (s.pushed != s.popped) wrong = "the push before it and the pop after it name other registers";
                else if (s.entered) wrong = "a branch of the routine goes past the push or the pop";
                if (!wrong.empty())
                    errors_.push_back(p_.where(pc) + ": " + routine_name(addr) + ": " + what + ": the call at " +
                                      hex_at(pc) + ": " + wrong);
            }
            if (calls == 0) fault(addr, what + ": the routine has no call of it");
        }
    }

    void check_ranged(uint32_t addr, const RegisterContract& c) {
        if (!c.ranged) return;
        auto f = flows_.find(addr);
        if (f == flows_.end() || !f->second.computed)
            fault(addr, "RANGED, but the routine makes no jump or call to an address that a register chooses");
    }

    // Every jump and call through an address register is followed to the
    // routines the register may hold there (register_targets), and each
    // becomes a way out of its routine. Where the register may hold what
    // the build cannot see besides them, the site is refused unless a
    // TARGETS note names every routine it reaches; a note where the build
    // sees every value, or one that leaves out a routine the build sees, is
    // refused.
    void follow_registers() {
        RegisterFlowFacts facts;
        for (const auto& [a, f] : flows_)
            for (const FlowEdge& e : f.edges) {
                const bool way = e.kind == FlowEdge::kCall || e.kind == FlowEdge::kJump || e.kind == FlowEdge::kTableCall ||
                                 e.kind == FlowEdge::kTableJump || (e.kind == FlowEdge::kRunOn && !dead_runs_.count(e.pc));
                if (way) facts.ways_out[a].push_back({e.pc, e.target, e.kind == FlowEdge::kRunOn});
            }
        for (const auto& [a, c] : out_) {
            facts.changes[a] = static_cast<uint16_t>(c.may_change & 0x7FFF);
            if (!c.takes_in.empty()) facts.takes_in[a] = c.takes_in;
        }
        for (const RegisterSite& s : register_sites_follow(p_, extents_, facts)) {
            RegisterCallSite site;
            site.pc = s.pc;
            site.reg = s.reg;
            site.call = s.call;
            site.unseen = s.values.unknown;
            for (uint32_t a : s.values.addresses) {
                uint32_t owner = 0;
                if (entry(a)) site.reaches.push_back({a, 0});
                else if (register_target_owner(extents_, a, owner)) site.reaches.push_back({owner, a});
                else site.elsewhere.push_back(a);
            }
            std::vector<uint32_t> noted;
            for (auto [it, end] = p_.notes.equal_range(s.pc); it != end; ++it)
                if (it->second.kind == kNoteTargets) noted.push_back(it->second.arg & 0xFFFFFFu);
            const std::string through = std::string(s.call ? "the call" : "the jump") + " through " +
                                        contract_register_name(8 + s.reg) + " at " + hex_at(s.pc);
            auto refuse = [&](const std::string& why) {
                errors_.push_back(p_.where(s.pc) + ": " + routine_name(s.routine) + ": " + why);
            };
            std::string seen;
            for (const RegisterCallSite::Reached& r : site.reaches) seen += (seen.empty() ? "" : ", ") + routine_name(r.routine);
            const FlowEdge::Kind kind = s.call ? FlowEdge::kRegisterCall : FlowEdge::kRegisterJump;
            std::vector<FlowEdge> edges;
            if (!noted.empty()) {
                site.noted = true;
                if (!site.unseen)
                    refuse("TARGETS before " + through + ", whose routines the build follows itself (" +
                           (seen.empty() ? std::string("none") : seen) + ")");
                for (uint32_t e : noted) {
                    if (!entry(e)) refuse("TARGETS names " + routine_name(e) + ", which is no routine entry");
                    else edges.push_back({s.pc, e, kind, s.reg, 0});
                }
                for (const RegisterCallSite::Reached& r : site.reaches)
                    if (std::find(noted.begin(), noted.end(), r.routine) == noted.end())
                        refuse("TARGETS does not name " + routine_name(r.routine) + ", which " + through + " reaches");
            } else if (site.unseen && !site.reaches.empty()) {
                refuse(through + " reaches " + seen + " and what the build cannot see: name every routine it reaches with TARGETS");
            } else {
                for (const RegisterCallSite::Reached& r : site.reaches) edges.push_back({s.pc, r.routine, kind, s.reg, r.into});
            }
            auto& f = flows_.at(s.routine);
            f.edges.insert(f.edges.end(), edges.begin(), edges.end());
            auto c = out_.find(s.routine);
            if (c != out_.end()) c->second.by_register.push_back(site);
        }
    }

    // Every contract's registers, through the routines it takes in, to a
    // fixed point (the contracts may take each other in, around a cycle).
    // `without_departs`: that routine's own departures left out.
    void resolve(uint32_t without_departs, std::map<uint32_t, RegisterContract>& all) const {
        auto own = [&](uint32_t a, const RegisterContract& c) {
            const uint16_t kept = c.keeps_only ? c.listed : static_cast<uint16_t>(c.listed | kContractKeptByConvention);
            uint16_t m = c.keeps ? static_cast<uint16_t>(~kept) : c.listed;
            if (a != without_departs) m |= c.departs;
            return m;
        };
        for (auto& [a, c] : all) c.may_change = own(a, c);
        for (bool changed = true; changed;) {
            changed = false;
            for (auto& [a, c] : all) {
                uint16_t m = c.may_change;
                for (uint32_t other : c.takes_in) {
                    auto it = all.find(other);
                    // A routine taken in that has no contract yet may change
                    // anything, so what takes it in cannot be checked until it
                    // has one.
                    uint16_t theirs = it == all.end() ? kContractAll : it->second.returns ? it->second.may_change : 0;
                    auto around = c.kept_around.find(other);
                    if (around != c.kept_around.end()) theirs &= static_cast<uint16_t>(~around->second);
                    m |= theirs;
                }
                if (m != c.may_change) {
                    c.may_change = m;
                    changed = true;
                }
            }
        }
    }

    // "the call of func_0A5B48", "the jump through a5 into func_0B1A56 (its
    // code at $0B1A6A)".
    static std::string edge_words(const FlowEdge& e) {
        const std::string target = routine_name(e.target);
        const std::string reg = e.reg >= 0 ? contract_register_name(8 + e.reg) : "";
        switch (e.kind) {
        case FlowEdge::kCall: return "the call of " + target;
        case FlowEdge::kJump: return "the jump to " + target;
        case FlowEdge::kRunOn: return "the run on into " + target;
        case FlowEdge::kTableCall: return "the call through the table entry " + target;
        case FlowEdge::kReturnPoint: return "the return point " + target;
        case FlowEdge::kRegisterCall:
        case FlowEdge::kRegisterJump: {
            const std::string how = e.kind == FlowEdge::kRegisterCall ? "the call through " : "the jump through ";
            if (e.into) return how + reg + " into " + target + " (its code at " + hex_at(e.into) + ")";
            return how + reg + (e.kind == FlowEdge::kRegisterCall ? " of " : " to ") + target;
        }
        default: return "the jump through the table entry " + target;
        }
    }

    // Whatever the routines this one calls or goes on into may leave
    // changed, and the A6 and USP its own instructions write, lie within its
    // contract, unless saved around the call, never returned with, or
    // excused by a CONTRACT_EXCEPT; every exception excuses something.
    void check_covered(uint32_t addr, const RegisterContract& c) {
        auto f = flows_.find(addr);
        if (f == flows_.end()) return;  // an entry inside another instruction: no code of its own here
        if (!comes_back_.at(addr)) return;  // it never returns: its contract keeps nothing for anyone
        std::vector<uint16_t> used(c.restores.size(), 0);
        auto excuse = [&](uint32_t callee, uint16_t beyond) {
            for (size_t i = 0; i < c.restores.size(); ++i) {
                if (c.restores[i].callee != callee) continue;
                used[i] |= beyond & c.restores[i].regs;
                beyond &= static_cast<uint16_t>(~c.restores[i].regs);
            }
            return beyond;
        };
        const std::string head = routine_name(addr) + " (" + p_.where(addr) + ")";
        const std::vector<uint32_t>& instrs = extents_.at(addr);
        std::set<uint32_t> branched_to;
        for (uint32_t pc : instrs) {
            const M68KInstr& ins = p_.instrs.at(pc).ins;
            if (named_jump(ins)) branched_to.insert(ins.target_addr & 0xFFFFFFu);
        }
        // Registers saved over the whole body come back whatever the code between does.
        std::map<uint32_t, uint16_t> after;  // a shared exit's changes once it has popped them
        const uint16_t body = body_saved(addr, branched_to, after);
        const Walk walk = walk_of(instrs);
        auto index_of = [&](uint32_t pc) { return static_cast<size_t>(std::find(instrs.begin(), instrs.end(), pc) - instrs.begin()); };
        for (const FlowEdge& e : f->second.edges) {
            auto t = out_.find(e.target);
            auto back = comes_back_.find(e.target);
            if (t == out_.end() || !t->second.returns || (back != comes_back_.end() && !back->second))
                continue;  // no contract to hold it to, or never back
            if (e.kind == FlowEdge::kRunOn && dead_runs_.count(e.pc)) continue;  // never reached
            uint16_t theirs = static_cast<uint16_t>(t->second.may_change & ~body);
            if (!calls(e.kind) && after.count(e.target)) theirs |= after.at(e.target);
            if (calls(e.kind)) {
                // What the code saves around the call comes back as it was.
                const size_t i = index_of(e.pc);
                const Saved saved = saved_around(instrs, i, branched_to);
                if (e.kind == FlowEdge::kCall && saved.pushed == saved.popped && !saved.entered)
                    theirs &= static_cast<uint16_t>(~saved.pushed);
                theirs &= static_cast<uint16_t>(~given_back(instrs, walk, i, theirs));
            }
            const uint16_t beyond = excuse(e.target, static_cast<uint16_t>(theirs & ~c.may_change));
            if (beyond)
                errors_.push_back(p_.where(e.pc) + ": " + head + ": " + edge_words(e) + " at " + hex_at(e.pc) + " may leave " +
                                  contract_register_list(beyond) +
                                  " changed, which the contract keeps (take it in, save them around the call, or name them in a CONTRACT_EXCEPT)");
        }
        for (uint32_t pc : f->second.own_writes) {
            uint16_t written = static_cast<uint16_t>(writes_registers(p_.instrs.at(pc).ins) & ~c.may_change & ~body);
            if (!written) continue;
            const size_t i = index_of(pc);
            const Saved saved = saved_around(instrs, i, branched_to);
            if (saved.pushed == saved.popped && !saved.entered) written &= static_cast<uint16_t>(~saved.pushed);
            const M68KInstr& wi = p_.instrs.at(pc).ins;
            // A pop of the push it takes off is a restore; so is one with no
            // push of the routine's own left (a shared exit popping what the
            // routine that came here pushed), or where the stack is not known.
            if (pops_registers(wi)) {
                const Frame& fr = walk.before[i];
                if (!walk.reached[i] || !fr.known || fr.pushes.empty()) continue;
                const uint16_t back = fr.pushes.back();
                if (back == stacked(wi, false) || back == stacked_word(wi, false)) continue;
            }
            // MOVE USP,An taking back the An parked there: a restore.
            if (takes_from_usp(wi) && walk.reached[i] && walk.before[i].known && walk.before[i].usp == 8 + wi.reg)
                written &= static_cast<uint16_t>(~(1u << (8 + wi.reg)));
            const bool word = wi.size == M68K_SIZE_B || wi.size == M68K_SIZE_W;
            written &= static_cast<uint16_t>(~given_back(instrs, walk, i, written, word));
            const uint16_t beyond = excuse(kRestoresSelf, written);
            if (beyond)
                errors_.push_back(p_.where(pc) + ": " + head + ": the instruction at " + hex_at(pc) + " writes " +
                                  contract_register_list(beyond) + ", which the contract keeps");
        }
        for (size_t i = 0; i < c.restores.size(); ++i) {
            const RegisterRestore& r = c.restores[i];
            const uint16_t idle = static_cast<uint16_t>(r.regs & ~used[i]);
            if (idle)
                fault(addr, std::string("CONTRACT_EXCEPT ") + (r.callee == kRestoresSelf ? "self" : routine_name(r.callee)) + " " +
                                restore_how_name(r.how) + " " + contract_register_list(idle) +
                                ": nothing there leaves them changed beyond the contract");
        }
    }

    // A departure must be from something: a register the routine's contract,
    // with what it takes in, already allows is refused.
    void check_departures() {
        for (const auto& [addr, c] : out_) {
            if (!c.departs) continue;
            std::map<uint32_t, RegisterContract> without = out_;
            resolve(addr, without);
            const uint16_t already = c.departs & without.at(addr).may_change;
            if (already)
                fault(addr, "DEPARTS " + contract_register_list(already) + ", which its contract already changes");
        }
    }
};

}  // namespace

const char* restore_how_name(RestoreHow how) {
    switch (how) {
    case RestoreHow::kAtExit: return "at_exit";
    case RestoreHow::kReload: return "reload";
    default: return "no_return";
    }
}

std::string register_contract_line(uint32_t entry, const RegisterContract& c) {
    std::string s = routine_name(entry) + " may change " + contract_register_list(c.may_change);
    if (!c.takes_in.empty()) {
        s += "; takes in";
        for (uint32_t t : c.takes_in) s += " " + routine_name(t);
    }
    s += std::string("; ") + (c.keeps_only ? "KEEPS_ONLY " : c.keeps ? "KEEPS " : "CHANGES ") + contract_register_list(c.listed);
    for (const auto& [callee, regs] : c.kept_around)
        s += "; KEEPS_AROUND " + routine_name(callee) + " " + contract_register_list(regs);
    if (c.departs) s += "; DEPARTS " + contract_register_list(c.departs);
    if (c.ranged) s += "; RANGED";
    for (const RegisterRestore& r : c.restores)
        s += std::string("; CONTRACT_EXCEPT ") + (r.callee == kRestoresSelf ? "self" : routine_name(r.callee)) + " " +
             restore_how_name(r.how) + " " + contract_register_list(r.regs);
    if (!c.returns) s += "; never returns";
    else if (!c.comes_back) s += "; never returns but through a call by register";
    for (const RegisterCallSite& r : c.by_register) {
        std::string reached;
        auto add = [&](const std::string& what) { reached += (reached.empty() ? "" : ", ") + what; };
        for (const RegisterCallSite::Reached& t : r.reaches) add(routine_name(t.routine) + (t.into ? " at " + hex_at(t.into) : ""));
        for (uint32_t a : r.elsewhere) add(hex_at(a) + " (no code there)");
        if (r.unseen) add("what the build cannot see");
        s += std::string("; through ") + contract_register_name(8 + r.reg) + " at " + hex_at(r.pc) + ": " + reached;
        if (r.noted) s += " (TARGETS names them)";
    }
    return s;
}

const char* contract_register_name(int bit) {
    static const char* const names[kContractRegisters] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7",
                                                          "a0", "a1", "a2", "a3", "a4", "a5", "a6", "usp"};
    return bit >= 0 && bit < kContractRegisters ? names[bit] : "?";
}

std::string contract_register_list(uint16_t mask) {
    std::string s;
    for (int b = 0; b < kContractRegisters; ++b)
        if (mask & (1u << b)) s += (s.empty() ? "" : ",") + std::string(contract_register_name(b));
    return s.empty() ? "nothing" : s;
}

bool register_contracts_resolve(const AsmProgram& program, std::map<uint32_t, RegisterContract>& out,
                                std::vector<std::string>& errors) {
    return Resolver(program, out, errors).run();
}
