// Runs the public 68000 single-instruction vectors through the interpreter
// floor: every case that takes no exception and does not change the S bit is
// executed and its final registers, SR and memory compared with the
// processor's. Where a rule of the floor differs from the processor on
// purpose, the table of intended differences (m68k_vector_check) says so and
// what is not compared.
//
// Usage: m68k_vectors [vector folder]   (default ../shared/testdata/m68000
// relative to the project root). Prints each failing case with the registers
// that differ and ends with the line "N passed, N failed"; exits 1 when any
// case failed, and 77 (reported by CTest as skipped) when no vectors were
// found.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "floor_harness.h"
#include "floor_vector_case.h"
#include "m68k_decoder.h"
#include "m68k_interp.h"
#include "m68k_interp_internal.h"
#include "m68k_ops.h"
#include "m68k_vector_check.h"
#include "m68k_vector_file.h"

namespace {

struct Tally {
    long passed = 0, failed = 0;
    std::map<std::string, long> left;  // reason -> cases not compared
};

// The differences between the floor's result and the case's final state.
std::string compare(const M68kVectorCase& c, uint32_t next_pc, const M68kVectorIntended* intended, bool* v_left) {
    std::ostringstream out;
    out << std::hex;
    const M68kVectorState& f = c.final;
    auto reg = [&](const char* name, uint32_t got, uint32_t want) {
        if (got != want) out << " " << name << "=$" << got << " want $" << want;
    };
    static const char* const kD[] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7"};
    static const char* const kA[] = {"A0", "A1", "A2", "A3", "A4", "A5", "A6"};
    for (int i = 0; i < 8; ++i) reg(kD[i], g_cpu.D[i], f.d[i]);
    for (int i = 0; i < 7; ++i) reg(kA[i], g_cpu.A[i], f.a[i]);
    const bool super = f.sr & 0x2000;
    reg("A7", g_cpu.A[7], super ? f.ssp : f.usp);
    reg(super ? "USP" : "SSP", g_cpu.USP, super ? f.usp : f.ssp);
    uint16_t mask = 0xFFFF;
    if (intended && intended->leave == M68K_LEAVE_SR_V) {
        mask = static_cast<uint16_t>(~M68K_SR_V);
        if ((g_cpu.SR ^ f.sr) & M68K_SR_V) *v_left = true;
    }
    if ((g_cpu.SR & mask) != (f.sr & mask)) reg("SR", g_cpu.SR, f.sr);
    reg("PC", (next_pc + 4) & 0xFFFFFF, f.pc & 0xFFFFFF);
    std::set<uint32_t> listed;
    for (const auto& [addr, want] : f.ram) {
        listed.insert(addr & 0xFFFFFF);
        const uint8_t got = harness_peek8(addr);
        if (got != want) out << " [$" << addr << "]=$" << unsigned(got) << " want $" << unsigned(want);
    }
    for (const auto& [addr, v] : g_harness.written)
        if (!listed.count(addr)) out << " stray write [$" << addr << "]=$" << unsigned(v);
    return out.str();
}

// Exceptions the processor takes where the floor's rule is to halt with
// status 1 instead, leaving the register file as the instruction found it
// (apart from operand side effects). Returns the reason, or null when the
// case's exception is one the floor does not model (address errors,
// privilege violations): those are not run.
const char* halting_exception(const M68KInstr& ins) {
    switch (ins.mnemonic) {
        case MN_DIVU: case MN_DIVS:
            return "DIVU/DIVS by zero: the floor halts with status 1 and leaves the register, where the processor "
                   "takes the zero-divide trap";
        case MN_TRAP: return "TRAP: the floor halts with status 1 instead of taking the trap";
        case MN_ILLEGAL: return "ILLEGAL and line-A/line-F words: the floor halts with status 1 instead of trapping";
        case MN_CHK: return "CHK is not executed by the floor (status 1), even when it would not trap";
        case MN_TRAPV: return "TRAPV is not executed by the floor (status 1), even when V is clear";
        default: return nullptr;
    }
}

void run_exception_case(const M68kVectorCase& c, Tally& t, long* skipped) {
    harness_load_vector_case(c);
    g_harness.log_accesses = true;
    const M68KInstr ins = harness_decode_at_pc();
    const char* reason = halting_exception(ins);
    // A DIVU/DIVS case is run only with a data-register divisor of zero: a
    // memory divisor may instead have taken an address error.
    if (reason && (ins.mnemonic == MN_DIVU || ins.mnemonic == MN_DIVS)) {
        const bool zero_dn = (ins.src_ea >> 3) == 0 && (c.initial.d[ins.src_ea & 7] & 0xFFFF) == 0;
        if (!zero_dn) reason = nullptr;
    }
    if (!reason) {
        ++*skipped;
        return;
    }
    const M68KState before = g_cpu;
    uint32_t next = 0;
    const int st = m68k_interp_execute(&ins, &next);
    if (st != M68KI_HALT_UNIMPL || std::memcmp(&before, &g_cpu, sizeof before) != 0) {
        std::printf("%s: expected status 1 with the registers unchanged, got status %d\n", c.name.c_str(), st);
        t.failed += 1;
        return;
    }
    t.left[reason] += 1;
}

void run_case(const M68kVectorCase& c, Tally& t) {
    harness_load_vector_case(c);
    g_harness.log_accesses = true;
    const M68KInstr ins = harness_decode_at_pc();
    const M68kVectorIntended* intended = m68k_vector_intended(ins.mnemonic);
    uint32_t next = 0;
    const int st = m68k_interp_execute(&ins, &next);
    if (intended && intended->leave == M68K_LEAVE_CASE) {
        if (st == M68KI_HALT_UNIMPL) {
            t.left[intended->reason] += 1;
            return;
        }
        std::printf("%s: expected status 1, got %d\n", c.name.c_str(), st);
        t.failed += 1;
        return;
    }
    if (st != M68KI_OK) {
        std::printf("%s: status %d\n", c.name.c_str(), st);
        t.failed += 1;
        return;
    }
    bool v_left = false;
    const std::string diff = compare(c, next, intended, &v_left);
    if (diff.empty()) {
        t.passed += 1;
        if (v_left) t.left[intended->reason] += 1;
    } else {
        std::printf("%s:%s\n", c.name.c_str(), diff.c_str());
        t.failed += 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "../shared/testdata/m68000";
    const auto files = m68k_vector_files(dir);
    if (files.empty()) {
        std::printf("no vector files in %s: skipped\n0 passed, 0 failed\n", dir.c_str());
        return 77;
    }
    Tally t;
    long skipped = 0;
    for (const auto& file : files) {
        std::vector<M68kVectorCase> cases;
        std::string err;
        if (!m68k_vector_load(file, cases, &err)) {
            std::printf("%s\n", err.c_str());
            t.failed += 1;
            continue;
        }
        for (const auto& c : cases) {
            // Exceptions are never taken by the floor, and the S bit selects
            // no stack pointer here.
            if (c.exception) {
                run_exception_case(c, t, &skipped);
                continue;
            }
            if ((c.initial.sr ^ c.final.sr) & 0x2000) {
                ++skipped;
                continue;
            }
            run_case(c, t);
        }
    }
    std::printf("%ld cases not run: an exception the floor does not model, or a change of the S bit\n", skipped);
    for (const auto& [reason, n] : t.left) std::printf("intended difference, %ld cases: %s\n", n, reason.c_str());
    std::printf("%ld passed, %ld failed\n", t.passed, t.failed);
    return t.failed == 0 ? 0 : 1;
}
