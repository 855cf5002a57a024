/*
 * Works out which addresses a register may hold at each JMP or JSR through it, by following
 * constants from routine to routine until nothing new turns up. A register's value is a set of
 * 24-bit addresses plus an unknown flag, and the sets only grow where paths meet. Follower marks
 * the routines it must assume are entered with unknown registers, then works through a pending
 * set: flow carries the registers through one routine, with step applying each instruction, and
 * hand_on joins the results into entry_ and inside_, queueing any routine whose starting state
 * grew. When the set is empty, a last flow reads the answers off at each site. Calls are judged by
 * the contracts in RegisterFlowFacts, which are input here and not worked out.
 */
#include "register_targets.h"

#include <algorithm>
#include <array>
#include <set>

#include "routine_emit.h"

namespace {

constexpr uint32_t kAddressMask = 0xFFFFFFu;
constexpr int kRegisters = 15;            // D0-D7, A0-A6: the contract's register numbers
// Bits 0-14 only: bit 15 of a contract mask is USP, which is not followed here, and A7 has no
// contract bit at all.
constexpr uint16_t kEveryRegister = 0x7FFF;
// A register that may hold more addresses than this is taken as unknown
// beyond them: no jump of the game chooses among so many.
constexpr size_t kMostAddresses = 64;

using Registers = std::array<RegisterValues, kRegisters>;

// The registers at one point of the code, merged over the paths that lead there. While reached is
// false the values mean nothing, and join ignores such a state as a source.
struct State {
    bool reached = false;
    Registers r;
};

// Keeps the low 24 bits only, which is enough because values serve as addresses: a register
// holding $FFFFFFFF is kept as $FFFFFF.
RegisterValues holding(uint32_t address) {
    RegisterValues v;
    v.addresses.push_back(address & kAddressMask);
    return v;
}

RegisterValues unknown_value() {
    RegisterValues v;
    v.unknown = true;
    return v;
}

// Adds `from` to `into`; true when `into` grew.
bool join(RegisterValues& into, const RegisterValues& from) {
    bool grew = false;
    if (from.unknown && !into.unknown) into.unknown = grew = true;
    for (uint32_t a : from.addresses) {
        // Keeps the list sorted and free of duplicates, as the lower_bound here needs.
        auto at = std::lower_bound(into.addresses.begin(), into.addresses.end(), a);
        if (at != into.addresses.end() && *at == a) continue;
        if (into.addresses.size() >= kMostAddresses) {
            // A full set takes no further address and turns unknown instead. This bounds how often
            // a register can grow, so the loops that run until nothing grows come to an end.
            if (!into.unknown) into.unknown = grew = true;
            break;
        }
        into.addresses.insert(at, a);
        grew = true;
    }
    return grew;
}

bool join(State& into, const State& from) {
    if (!from.reached) return false;
    // The first arrival counts as growth in itself, so the point is worked through at least once.
    bool grew = !into.reached;
    into.reached = true;
    // join stands before the || so that it runs for each register; the other way round, the first
    // growth would skip the joins after it.
    for (int r = 0; r < kRegisters; ++r) grew = join(into.r[r], from.r[r]) || grew;
    return grew;
}

int32_t sext16(uint16_t w) { return static_cast<int16_t>(w); }

// The register's values with `offset` added to each address.
RegisterValues offset_by(const RegisterValues& v, int32_t offset) {
    RegisterValues out;
    out.unknown = v.unknown;
    for (uint32_t a : v.addresses) out.addresses.push_back((a + static_cast<uint32_t>(offset)) & kAddressMask);
    std::sort(out.addresses.begin(), out.addresses.end());  // an offset may wrap past the top of the address space
    return out;
}

// A jump or call through an address register: its register (0-7) and
// displacement; false for any other form.
bool through_register(const M68KInstr& in, int& reg, int32_t& displacement) {
    if ((in.mnemonic != MN_JMP && in.mnemonic != MN_JSR) || in.has_target) return false;
    // Mode 2 is (An) and mode 5 is d16(An), whose displacement is the word after the opcode.
    // Indexed forms are left to the ways out.
    const int mode = (in.src_ea >> 3) & 7;
    if (in.src_ea < 0 || (mode != 2 && mode != 5)) return false;
    reg = in.src_ea & 7;
    displacement = mode == 5 ? sext16(in.words[1]) : 0;
    return true;
}

// Holds references to the program, extents and facts, so they must outlive it. The extents'
// instruction lists must be in ascending order, since they are searched by halves.
class Follower {
public:
    Follower(const AsmProgram& p, const std::map<uint32_t, std::vector<uint32_t>>& extents, const RegisterFlowFacts& facts)
        : p_(p), extents_(extents), facts_(facts) {}

    std::vector<RegisterSite> run() {
        const std::set<uint32_t> unseen = entered_unseen();
        for (const auto& [entry, instrs] : extents_) {
            // Makes a state for each routine, reached or not: flow reads it with at(), and hand_on
            // takes a missing one to mean the target is no routine of the extents.
            State& s = entry_[entry];
            if (unseen.count(entry)) {
                s.reached = true;
                for (RegisterValues& v : s.r) v = unknown_value();
            }
        }
        // Each routine is queued once at the start. One not yet reached yields nothing on that
        // pass and comes back when a caller's state is joined into its entry.
        std::set<uint32_t> pending;
        for (const auto& [entry, instrs] : extents_) pending.insert(entry);
        while (!pending.empty()) {
            const uint32_t routine = *pending.begin();
            pending.erase(pending.begin());
            const std::vector<State> before = flow(routine);
            hand_on(routine, before, pending);
        }
        std::vector<RegisterSite> sites;
        for (const auto& [entry, instrs] : extents_) {
            std::vector<State> before;
            for (size_t i = 0; i < instrs.size(); ++i) {
                const M68KInstr& in = p_.instrs.at(instrs[i]).ins;
                int reg = 0;
                int32_t displacement = 0;
                if (!through_register(in, reg, displacement)) continue;
                // Worked out at the routine's first such jump and kept for its later ones;
                // routines without one are not gone through again.
                if (before.empty()) before = flow(entry);
                // The displacement is already added in, so the values are the addresses landed on,
                // not the register's contents: A0 = $1000 with JMP 4(A0) gives $1004.
                RegisterSite s{entry, instrs[i], reg, in.mnemonic == MN_JSR, {}};
                // No path reaches it: nothing the build can follow.
                s.values = before[i].reached ? offset_by(value(before[i], 8 + reg), displacement) : unknown_value();
                sites.push_back(s);
            }
        }
        return sites;
    }

private:
    const AsmProgram& p_;
    const std::map<uint32_t, std::vector<uint32_t>>& extents_;
    const RegisterFlowFacts& facts_;
    std::map<uint32_t, State> entry_;                      // by routine
    std::map<uint32_t, std::map<uint32_t, State>> inside_; // by routine: where a jump by register lands inside it

    // The routines that may be entered where the build cannot see, as
    // register_targets.h gives them.
    std::set<uint32_t> entered_unseen() const {
        std::set<uint32_t> unseen;
        std::set<uint32_t> entered;
        for (const auto& [from, ways] : facts_.ways_out)
            for (const RegisterFlowFacts::WayOut& w : ways)
                if (w.target != from) entered.insert(w.target);
        for (const auto& [entry, instrs] : extents_)
            if (!entered.count(entry)) unseen.insert(entry);
        // An address that is a program entry and appears as a value may be stored and jumped to
        // later, so its routine is taken as entered with unknown registers.
        auto handed_on = [&](uint32_t v) {
            if (p_.entries.count(v)) unseen.insert(v);
        };
        for (const auto& [pc, ai] : p_.instrs) {
            const M68KInstr& in = ai.ins;
            uint32_t a = 0;
            if ((in.mnemonic == MN_LEA || in.mnemonic == MN_PEA) && m68k_operand_address(&in, &a)) handed_on(a & kAddressMask);
            else if (in.src_ea == M68K_EA_IMM && in.size == M68K_SIZE_L)  // the first extension words, before any destination's
                handed_on((static_cast<uint32_t>(in.words[1]) << 16) | in.words[2]);
        }
        for (const AsmBlock& b : p_.blocks) {
            auto in = p_.instrs.begin();
            // Tries a longword at each even address of the block, two bytes apart, since a pointer
            // in data need not be 4-aligned. The bound a + 4 keeps the read inside both block and
            // image.
            for (uint32_t a = (b.addr + 1) & ~1u; a + 4 <= b.addr + b.size && a + 4 <= p_.image.size(); a += 2) {
                while (in != p_.instrs.end() && in->first + in->second.ins.byte_length <= a) ++in;
                if (in != p_.instrs.end() && in->first <= a) continue;  // an instruction's bytes
                handed_on((static_cast<uint32_t>(p_.image[a]) << 24) | (static_cast<uint32_t>(p_.image[a + 1]) << 16) |
                          (static_cast<uint32_t>(p_.image[a + 2]) << 8) | p_.image[a + 3]);
            }
        }
        // A contract may take in a routine that the ways out do not lead to, even through other
        // routines. Control then gets there by a way not followed here, so that routine starts out
        // unknown. The reached set also stops the walk from circling in loops of calls.
        for (const auto& [routine, taken] : facts_.takes_in) {
            std::set<uint32_t> reached = {routine};
            std::vector<uint32_t> work = {routine};
            while (!work.empty()) {
                auto out = facts_.ways_out.find(work.back());
                work.pop_back();
                if (out == facts_.ways_out.end()) continue;
                for (const RegisterFlowFacts::WayOut& w : out->second)
                    if (reached.insert(w.target).second) work.push_back(w.target);
            }
            for (uint32_t t : taken)
                if (!reached.count(t)) unseen.insert(t);
        }
        return unseen;
    }

    static const RegisterValues& value(const State& s, int r) {
        // Register 15 is A7, which State has no slot for; it reads as unknown, so an address
        // derived from the stack pointer is never followed.
        static const RegisterValues stack_pointer = unknown_value();
        return r < kRegisters ? s.r[r] : stack_pointer;
    }

    uint16_t changes_of(uint32_t routine) const {
        auto c = facts_.changes.find(routine);
        // A routine without a known contract may change anything. The mask drops USP's bit.
        return c == facts_.changes.end() ? kEveryRegister : static_cast<uint16_t>(c->second & kEveryRegister);
    }

    // What a call may leave changed: its callee's contract, every routine
    // a call through a register or a table may reach, or everything.
    uint16_t call_changes(uint32_t routine, const M68KInstr& in, const State& s) const {
        if (in.mnemonic == MN_BSR || in.has_target) return changes_of(in.target_addr & kAddressMask);
        int reg = 0;
        int32_t displacement = 0;
        if (through_register(in, reg, displacement)) {
            const RegisterValues v = offset_by(value(s, 8 + reg), displacement);
            // One unseen callee is enough to lose the registers; the addresses that are known
            // cannot narrow it.
            if (v.unknown) return kEveryRegister;
            uint16_t m = 0;
            for (uint32_t a : v.addresses) {
                uint32_t owner = 0;
                if (!register_target_owner(extents_, a, owner)) return kEveryRegister;
                m |= changes_of(owner);
            }
            return m;
        }
        // Neither a fixed target nor a plain register form, such as a call through an indexed
        // table: the ways out listed at this instruction are its callees, and their changes are
        // put together. With none listed, everything may change.
        uint16_t m = 0;
        bool any = false;
        auto out = facts_.ways_out.find(routine);
        if (out != facts_.ways_out.end())
            for (const RegisterFlowFacts::WayOut& w : out->second)
                if (w.pc == in.addr && !w.runs_on) {
                    m |= changes_of(w.target);
                    any = true;
                }
        return any ? m : kEveryRegister;
    }

    // The registers after the instruction.
    State step(uint32_t routine, const State& s, const M68KInstr& in) const {
        State out = s;
        const uint16_t written = m68k_written_registers(&in);
        for (int r = 0; r < kRegisters; ++r)
            if ((written >> r) & 1) out.r[r] = unknown_value();
        const bool long_size = in.size == M68K_SIZE_L;
        uint32_t a = 0;
        switch (in.mnemonic) {
            case MN_LEA:
                // A7 would be index 15, one past the end of the array.
                if (in.reg == 7) break;  // the stack pointer
                if (m68k_operand_address(&in, &a)) out.r[8 + in.reg] = holding(a);
                else if (((in.src_ea >> 3) & 7) == 5) out.r[8 + in.reg] = offset_by(value(s, 8 + (in.src_ea & 7)), sext16(in.words[1]));
                break;
            case MN_MOVEA:
            case MN_MOVE: {
                const int dst = in.mnemonic == MN_MOVEA ? 8 + in.reg : in.dst_ea;
                // A byte or word move leaves the destination unknown, even with an immediate
                // source. The bound also keeps A7 out of the array.
                if (dst >= kRegisters || !long_size) break;  // memory, or a part of a register
                if (in.src_ea == M68K_EA_IMM) out.r[dst] = holding(in.imm32);
                else if (in.src_ea >= 0 && in.src_ea < 16) out.r[dst] = value(s, in.src_ea);
                break;
            }
            // MOVEQ sign-extends its byte: #-1 gives $FFFFFFFF, kept as $FFFFFF.
            case MN_MOVEQ: out.r[in.reg] = holding(static_cast<uint32_t>(static_cast<int8_t>(in.words[0] & 0xFF))); break;
            case MN_EXG: {
                // Mode $08 swaps two data registers, $09 two address registers, and the remaining
                // form a data with an address register. Opcode $C189 (EXG D0,A1) gives mode $11,
                // rx 0 and ry 1, so x is 0 and y is 9.
                const int mode = (in.words[0] >> 3) & 0x1F, rx = (in.words[0] >> 9) & 7, ry = in.words[0] & 7;
                const int x = mode == 0x09 ? 8 + rx : rx, y = mode == 0x08 ? ry : 8 + ry;
                if (x < kRegisters && y < kRegisters) {
                    out.r[x] = value(s, y);
                    out.r[y] = value(s, x);
                }
                break;
            }
            case MN_JSR:
            case MN_BSR: {
                // Registers outside the callee's contract keep their values, so an address loaded
                // before a call can still be followed after it.
                const uint16_t changed = call_changes(routine, in, s);
                for (int r = 0; r < kRegisters; ++r)
                    if ((changed >> r) & 1) out.r[r] = unknown_value();
                break;
            }
            case MN_TRAP:
            case MN_TRAPV:
            case MN_CHK:
                // The exception handler's effect on the registers is not followed, so nothing is
                // kept across these.
                for (RegisterValues& v : out.r) v = unknown_value();
                break;
            default: break;
        }
        return out;
    }

    // The registers on the way to each instruction of the routine, from its
    // entry and from where jumps by register land inside it.
    std::vector<State> flow(uint32_t routine) const {
        const std::vector<uint32_t>& instrs = extents_.at(routine);
        const size_t n = instrs.size();
        std::vector<State> before(n);
        // Gives -1 for an address that is no instruction of this routine. reach drops those;
        // hand_on deals with control that leaves.
        auto index = [&](uint32_t a) -> long {
            auto it = std::lower_bound(instrs.begin(), instrs.end(), a & kAddressMask);
            return it != instrs.end() && *it == (a & kAddressMask) ? it - instrs.begin() : -1;
        };
        std::vector<size_t> work;
        auto reach = [&](long j, const State& s) {
            // An instruction is queued again only when its state grew, which ends the walk even
            // through loops.
            if (j >= 0 && join(before[static_cast<size_t>(j)], s)) work.push_back(static_cast<size_t>(j));
        };
        if (n == 0) return before;
        // The first instruction listed is taken to be the entry. An unreached entry state adds
        // nothing here.
        reach(0, entry_.at(routine));
        auto in = inside_.find(routine);
        if (in != inside_.end())
            for (const auto& [at, s] : in->second) reach(index(at), s);
        while (!work.empty()) {
            const size_t i = work.back();
            work.pop_back();
            const M68KInstr& ins = p_.instrs.at(instrs[i]).ins;
            const State after = step(routine, before[i], ins);
            const uint32_t next = instrs[i] + ins.byte_length;
            switch (ins.mnemonic) {
                case MN_RTS: case MN_RTR: case MN_RTE: break;
                case MN_BRA: reach(index(ins.target_addr), after); break;
                case MN_JMP:
                    // A jump without a fixed target has no successor here. Where a register leads
                    // back inside this routine, hand_on records the landing in inside_ and queues
                    // the routine again.
                    if (ins.has_target) reach(index(ins.target_addr), after);
                    break;
                case MN_Bcc: case MN_DBcc:
                    // Both ways are followed, whatever the condition, with the same registers.
                    reach(index(ins.target_addr), after);
                    reach(index(next), after);
                    break;
                default:
                    if (!ends_routine(ins)) reach(index(next), after);
                    break;
            }
        }
        return before;
    }

    // What the routine hands on to the routines it goes into: the registers
    // at each way out, and at each jump or call by register to where the
    // register leads.
    void hand_on(uint32_t routine, const std::vector<State>& before, std::set<uint32_t>& pending) {
        const std::vector<uint32_t>& instrs = extents_.at(routine);
        auto index = [&](uint32_t pc) {
            // Finds the place without checking for a match, so the pc of a way out must be an
            // instruction of this routine.
            return static_cast<size_t>(std::lower_bound(instrs.begin(), instrs.end(), pc) - instrs.begin());
        };
        auto out = facts_.ways_out.find(routine);
        if (out != facts_.ways_out.end()) {
            for (const RegisterFlowFacts::WayOut& w : out->second) {
                const size_t i = index(w.pc);
                if (i >= instrs.size() || !before[i].reached || !entry_.count(w.target)) continue;
                // When the code runs on into the next routine, the instruction has taken effect
                // first, so its result is handed on. Otherwise the state before it goes over: for
                // a call, step would already have applied the callee's own changes.
                const State s = w.runs_on ? step(routine, before[i], p_.instrs.at(w.pc).ins) : before[i];
                if (join(entry_[w.target], s)) pending.insert(w.target);
            }
        }
        for (size_t i = 0; i < instrs.size(); ++i) {
            const M68KInstr& in = p_.instrs.at(instrs[i]).ins;
            int reg = 0;
            int32_t displacement = 0;
            if (!before[i].reached || !through_register(in, reg, displacement)) continue;
            // Known addresses are handed on even when the register may also hold something
            // unknown.
            for (uint32_t a : offset_by(value(before[i], 8 + reg), displacement).addresses) {
                uint32_t owner = 0;
                if (!register_target_owner(extents_, a, owner)) continue;
                // Landing on the entry feeds the routine's entry state; landing further in gets a
                // state of its own, so that the registers there do not flow through the code above
                // it. The owner may be this same routine.
                State& at = owner == a ? entry_[owner] : inside_[owner][a];
                if (join(at, before[i])) pending.insert(owner);
            }
        }
    }
};

}  // namespace

// Takes the routine with the highest entry not above addr, and accepts it only if addr is the
// start of one of its instructions. With entries $100 and $200, address $1FE is looked up in
// $100's list alone. On false, owner is left as it was.
bool register_target_owner(const std::map<uint32_t, std::vector<uint32_t>>& extents, uint32_t addr, uint32_t& owner) {
    addr &= kAddressMask;
    auto it = extents.upper_bound(addr);
    if (it == extents.begin()) return false;
    --it;
    if (!std::binary_search(it->second.begin(), it->second.end(), addr)) return false;
    owner = it->first;
    return true;
}

std::vector<RegisterSite> register_sites_follow(const AsmProgram& program,
                                                const std::map<uint32_t, std::vector<uint32_t>>& extents,
                                                const RegisterFlowFacts& facts) {
    return Follower(program, extents, facts).run();
}
