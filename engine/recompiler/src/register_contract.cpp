#include "register_contract.h"

#include <cstdio>

namespace {

std::string routine_name(uint32_t addr) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "func_%06X", addr & 0xFFFFFFu);
    return buf;
}

// What a routine may change, its own list and departures first, then the
// routines it takes in, each once (a routine that takes itself in through a
// cycle adds nothing more). A routine taken in that has no contract yet may
// change anything, so what takes it in cannot be checked until it has one.
uint16_t resolve(uint32_t addr, std::map<uint32_t, RegisterContract>& all, std::set<uint32_t>& visiting) {
    auto found = all.find(addr);
    if (found == all.end()) return kContractAll;
    RegisterContract& c = found->second;
    uint16_t mask = static_cast<uint16_t>((c.keeps ? static_cast<uint16_t>(~c.listed) : c.listed) | c.departs);
    visiting.insert(addr);
    for (uint32_t other : c.takes_in)
        if (!visiting.count(other)) mask |= resolve(other, all, visiting);
    return mask;
}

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

bool register_contracts_read(const std::vector<AsmNote>& notes, const std::set<uint32_t>& entries,
                             const std::function<std::string(uint32_t)>& where,
                             std::map<uint32_t, RegisterContract>& out, std::vector<std::string>& errors) {
    const size_t errors_before = errors.size();
    auto fault = [&](uint32_t addr, const std::string& what) {
        errors.push_back(where(addr) + ": " + routine_name(addr) + ": " + what);
    };
    out.clear();
    // The declarations first: the list notes of a routine may come in any
    // order relative to them.
    for (const AsmNote& n : notes) {
        if (n.kind != kNoteContract) continue;
        if (!entries.count(n.addr)) {
            fault(n.addr, "a register contract for an address that is no routine entry");
            continue;
        }
        if (out.count(n.addr)) {
            fault(n.addr, "has two register contracts");
            continue;
        }
        out[n.addr].keeps = n.arg == 1;
    }
    for (const AsmNote& n : notes) {
        if (!asm_note_is_contract(n.kind) || n.kind == kNoteContract) continue;
        auto c = out.find(n.addr);
        if (c == out.end()) {
            if (entries.count(n.addr)) fault(n.addr, "DEPARTS without a CHANGES or KEEPS contract");
            continue;  // the declaration's own fault was reported above
        }
        switch (n.kind) {
        case kNoteContractRegister:
            if (n.arg >= kContractRegisters) fault(n.addr, "a contract register out of range");
            else c->second.listed |= static_cast<uint16_t>(1u << n.arg);
            break;
        case kNoteContractRoutine:
            if (c->second.keeps) fault(n.addr, "a KEEPS list names registers only, not " + routine_name(n.arg));
            else if (!entries.count(n.arg & 0xFFFFFFu)) fault(n.addr, "takes in the contract of " + routine_name(n.arg) + ", which is no routine entry");
            else c->second.takes_in.push_back(n.arg & 0xFFFFFFu);
            break;
        case kNoteDeparts:
            if (n.arg >= kContractRegisters) fault(n.addr, "a departing register out of range");
            else c->second.departs |= static_cast<uint16_t>(1u << n.arg);
            break;
        default:
            fault(n.addr, "DEPARTS names registers only");
            break;
        }
    }
    for (auto& [addr, c] : out) {
        const uint16_t allowed = c.keeps ? static_cast<uint16_t>(~c.listed) : c.listed;
        if (c.departs & allowed)
            fault(addr, "DEPARTS " + contract_register_list(c.departs & allowed) + ", which its contract already changes");
    }
    for (auto& [addr, c] : out) {
        std::set<uint32_t> visiting;
        c.may_change = resolve(addr, out, visiting);
    }
    return errors.size() == errors_before;
}
