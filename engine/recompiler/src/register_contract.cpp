#include "register_contract.h"

#include <cstdio>
#include <set>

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

// What a routine's own code does with control, as far as it decides it:
// where it ends up besides its own instructions.
struct CodeFlow {
    bool returns = false;  // a return, or a way out the code does not name (computed, or no routine there)
    bool unwinds = false;  // an exit that pops beyond the routine's own return address (SPLIT)
    bool computed = false; // a jump or call to an address that a register chooses
    std::set<uint32_t> tails;  // entries it jumps, branches or runs on into
    std::set<uint32_t> calls;  // entries it calls
    bool calls_unknown = false;  // a call whose callee the code does not name
};

class Resolver {
public:
    Resolver(const AsmProgram& p, std::map<uint32_t, RegisterContract>& out, std::vector<std::string>& errors)
        : p_(p), out_(out), errors_(errors), extents_(routine_extents(p)) {}

    bool run() {
        const size_t before = errors_.size();
        out_.clear();
        read_notes();
        for (const auto& [entry, instrs] : extents_) flows_[entry] = flow_of(instrs);
        settle_returns();
        for (auto& [addr, c] : out_) {
            check_kept_around(addr, c);
            check_ranged(addr, c);
        }
        resolve(0, out_);
        check_departures();
        return errors_.size() == before;
    }

private:
    const AsmProgram& p_;
    std::map<uint32_t, RegisterContract>& out_;
    std::vector<std::string>& errors_;
    const std::map<uint32_t, std::vector<uint32_t>> extents_;
    std::map<uint32_t, CodeFlow> flows_;

    void fault(uint32_t addr, const std::string& what) {
        errors_.push_back(p_.where(addr) + ": " + routine_name(addr) + ": " + what);
    }
    bool entry(uint32_t addr) const { return p_.entries.count(addr & 0xFFFFFFu) != 0; }
    // The macro that leaves a note of a routine's contract besides its list.
    static const char* macro_of(uint32_t kind) {
        switch (kind) {
        case kNoteKeptAround: case kNoteKeptAroundName: return "KEEPS_AROUND";
        case kNoteRanged: return "RANGED";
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
            out_[n.addr].keeps = n.arg == 1;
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
        case kNoteKeptAroundName: fault(n.addr, "KEEPS_AROUND names registers only after the routine called"); break;
        default: fault(n.addr, "DEPARTS names registers only"); break;
        }
    }

    // The flow of one routine's own instructions.
    CodeFlow flow_of(const std::vector<uint32_t>& instrs) const {
        CodeFlow f;
        const std::set<uint32_t> own(instrs.begin(), instrs.end());
        auto leave = [&](uint32_t target) {
            target &= 0xFFFFFFu;
            if (own.count(target)) return;
            if (entry(target)) f.tails.insert(target);
            else f.returns = true;  // an address no routine of the program starts at
        };
        for (size_t i = 0; i < instrs.size(); ++i) {
            const uint32_t pc = instrs[i];
            const M68KInstr& ins = p_.instrs.at(pc).ins;
            uint32_t split = 0;
            if (p_.has_note(pc, kNoteSplit, &split) && static_cast<int32_t>(split) > 0) f.unwinds = true;
            switch (ins.mnemonic) {
            case MN_RTS: case MN_RTR: case MN_RTE: f.returns = true; break;
            case MN_BRA: case MN_Bcc: case MN_DBcc: leave(ins.target_addr); break;
            case MN_JMP:
                if (ins.has_target) {
                    leave(ins.target_addr);
                } else {
                    f.computed = true;
                    f.returns = true;
                }
                break;
            case MN_JSR: case MN_BSR:
                if (ins.mnemonic == MN_JSR && !ins.has_target) f.computed = true;
                if ((ins.mnemonic == MN_BSR || ins.has_target) && entry(ins.target_addr)) f.calls.insert(ins.target_addr & 0xFFFFFFu);
                else f.calls_unknown = true;
                break;
            case MN_TRAP: case MN_TRAPV: case MN_CHK: f.calls_unknown = true; break;
            default: break;
            }
            const bool last = i + 1 == instrs.size();
            if (last && !ends_routine(ins)) leave(pc + ins.byte_length);  // runs on
        }
        return f;
    }

    // Which routines return to their callers: a return of their own, a way
    // out the code does not name, a call of a routine that may return past
    // its caller, or a jump into a routine that returns. What is left never
    // returns (an endless loop, a jump into the error halt).
    void settle_returns() {
        // A routine decoded from inside another instruction has no flow here:
        // taken as returning and unwinding.
        auto flow = [&](uint32_t a) -> const CodeFlow* {
            auto it = flows_.find(a);
            return it == flows_.end() ? nullptr : &it->second;
        };
        // A routine gets `flag` when a routine it jumps or runs into has it
        // or has no flow, to a fixed point.
        auto through_tails = [&](std::map<uint32_t, bool>& flag) {
            for (bool changed = true; changed;) {
                changed = false;
                for (auto& [a, f] : flows_) {
                    if (flag[a]) continue;
                    for (uint32_t t : f.tails)
                        if (!flow(t) || flag[t]) flag[a] = changed = true;
                }
            }
        };
        std::map<uint32_t, bool> unwinds;
        for (const auto& [a, f] : flows_) unwinds[a] = f.unwinds;
        through_tails(unwinds);
        std::map<uint32_t, bool> returns;
        for (const auto& [a, f] : flows_) {
            bool r = f.returns || f.calls_unknown;
            for (uint32_t c : f.calls) r = r || !flow(c) || unwinds[c];
            returns[a] = r;
        }
        through_tails(returns);
        for (auto& [a, c] : out_) c.returns = !flows_.count(a) || returns[a];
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
                const bool adjacent_before = i > 0 && instrs[i - 1] + p_.instrs.at(instrs[i - 1]).ins.byte_length == pc;
                const bool adjacent_after = i + 1 < instrs.size() && pc + ins.byte_length == instrs[i + 1];
                const uint16_t pushed = adjacent_before ? stacked(p_.instrs.at(instrs[i - 1]).ins, true) : 0;
                const uint16_t popped = adjacent_after ? stacked(p_.instrs.at(instrs[i + 1]).ins, false) : 0;
                std::string wrong;
                if ((pushed & kept) != kept) wrong = "the instruction before it does not push " + contract_register_list(kept & ~pushed);
                else if ((popped & kept) != kept) wrong = "the instruction after it does not pop " + contract_register_list(kept & ~popped);
                else if (pushed != popped) wrong = "the push before it and the pop after it name other registers";
                else if (branched_to.count(pc) || branched_to.count(instrs[i + 1])) wrong = "a branch of the routine goes past the push or the pop";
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

    // Every contract's registers, through the routines it takes in, to a
    // fixed point (the contracts may take each other in, around a cycle).
    // `without_departs`: that routine's own departures left out.
    void resolve(uint32_t without_departs, std::map<uint32_t, RegisterContract>& all) const {
        auto own = [&](uint32_t a, const RegisterContract& c) {
            uint16_t m = c.keeps ? static_cast<uint16_t>(~(c.listed | kContractKeptByConvention)) : c.listed;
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
