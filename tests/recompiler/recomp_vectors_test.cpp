// The recompiler against the public 68000 single-instruction vectors. Each
// case's instruction is decoded from its bytes with the strict 68000
// decoder and translated by the recompiler into its kit call; the call runs
// through the kit on the case's start state (kit_call_exec: the function,
// size, condition and operands exactly as the record gives them, so the
// recompiler's choice of source and destination, direction, register list,
// immediate and PC-relative base is what is checked). Registers, flags and
// memory must equal the processor's final state, and the cycles too for the
// forms whose time does not depend on operand values. Conditional branches
// and DBcc run through the branch test the routine emitter writes and must
// take the processor's path.
//
// Cases are not run when they take an exception or change the S bit, and
// for the calls, jumps and returns that go through the dispatcher (the
// dispatcher's differential tests cover those with the routines around
// them); each is counted under its reason. The decimal instructions' V flag
// is left out as the floor's intended difference says. Cases that trap
// (TRAP, TRAPV, CHK, a zero divisor) must reach the trap with the vector
// and the instruction's address.
//
// The text path: a few cases of every file were rendered by the recompiler
// as C++ and compiled into this test (recomp_vector_render); they must
// behave as the processor did too.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "floor_harness.h"
#include "floor_vector_case.h"
#include "kit_call_exec.h"
#include "kit_harness.h"
#include "kit_translate.h"
#include "m68k_decoder.h"
#include "m68k_ops.h"
#include "m68k_vector_check.h"
#include "m68k_vector_file.h"
#include "m68k_vector_mem.h"
#include "recomp_vector_rendered.h"

namespace {

struct VectorFile {
    std::string name;  // e.g. "ADD.b.jsonl"
    std::vector<M68kVectorCase> cases;
};

// The vector files, read once for all tests; empty when there are none.
const std::vector<VectorFile>& vector_files() {
    static const std::vector<VectorFile> files = [] {
        std::vector<VectorFile> out;
        for (const std::string& path : m68k_vector_files(std::string(BRMK_TESTDATA_DIR) + "/m68000")) {
            VectorFile f;
            f.name = path.substr(path.find_last_of('/') + 1);
            std::string err;
            if (!m68k_vector_load(path, f.cases, &err)) ADD_FAILURE() << err;
            out.push_back(std::move(f));
        }
        return out;
    }();
    return files;
}

M68KInstr decode(const M68kVectorCase& c) {
    M68kVectorMem mem(c.initial);
    M68KInstr ins{};
    EXPECT_EQ(m68k_decode_68000(&mem.view, (c.initial.pc - 4) & 0xFFFFFF, &ins), 1) << c.name;
    return ins;
}

bool control_transfer(M68KMnemonic mn) {
    return mn == MN_JSR || mn == MN_BSR || mn == MN_JMP || mn == MN_RTS || mn == MN_RTE || mn == MN_RTR;
}
bool branch(M68KMnemonic mn) { return mn == MN_Bcc || mn == MN_DBcc || mn == MN_BRA; }

// Cases not run, by reason.
struct NotRun {
    std::map<std::string, long> by_reason;
    void print() const {
        for (const auto& [reason, n] : by_reason) std::printf("  %ld cases not run: %s\n", n, reason.c_str());
    }
};

constexpr const char* kSkipped =
    "an exception (the traps of the instructions' own are run by the trap test), or a change of the S bit";
constexpr const char* kDispatcher =
    "a call, jump or return through the dispatcher (JSR, BSR, JMP, RTS, RTE, RTR), covered by the dispatcher's "
    "differential tests";

// Whether the case is one the tests below run; otherwise it is counted under
// its reason.
bool runnable(const M68kVectorCase& c, const M68KInstr& ins, NotRun& not_run) {
    if (c.exception || ((c.initial.sr ^ c.final.sr) & 0x2000)) {
        not_run.by_reason[kSkipped] += 1;
        return false;
    }
    if (control_transfer(ins.mnemonic)) {
        not_run.by_reason[kDispatcher] += 1;
        return false;
    }
    return true;
}

// The SR bits compared: all but those an intended difference leaves.
uint16_t sr_mask(const M68KInstr& ins) {
    const M68kVectorIntended* intended = m68k_vector_intended(ins.mnemonic);
    return intended && intended->leave == M68K_LEAVE_SR_V ? static_cast<uint16_t>(~M68K_SR_V) : 0xFFFF;
}

// Runs `go` on the case's start state and compares the state, the cycles
// (unless they depend on operand values) and, for a branch, the path with
// the case's final state. `go` returns whether it ran and, for a branch,
// whether it branched.
template <class Go>
void check_case(const M68kVectorCase& c, const M68KInstr& ins, M68kVectorDisagreements& bad, long& v_left, Go go) {
    harness_load_vector_case(c);
    g_harness.log_accesses = true;
    g_kit_interrupt_polls = 0;
    const uint32_t c0 = g_audio_cycle_counter;
    bool taken = false;
    try {
        if (!go(taken)) return;
    } catch (const KitTrap& t) {
        bad.add(c, " trap " + std::to_string(t.vec));
        return;
    }
    const std::string diff = harness_state_difference(c, sr_mask(ins));
    if (!diff.empty()) bad.add(c, diff);
    if (sr_mask(ins) != 0xFFFF && ((g_cpu.SR ^ c.final.sr) & ~sr_mask(ins))) ++v_left;
    // STOP waits for one interrupt; nothing else polls.
    if (g_kit_interrupt_polls != (ins.mnemonic == MN_STOP ? 1 : 0)) bad.add(c, " interrupt polls");
    if (!m68k_vector_time_depends_on_operands(ins) && g_audio_cycle_counter - c0 != static_cast<uint32_t>(c.cycles))
        bad.add(c, " cycles " + std::to_string(g_audio_cycle_counter - c0) + " real " + std::to_string(c.cycles));
    if (branch(ins.mnemonic)) {
        const bool real = ((c.final.pc - 4) & 0xFFFFFF) == (ins.target_addr & 0xFFFFFF);
        if (taken != real) bad.add(c, taken ? " branches where the processor did not" : " does not branch where the processor did");
    } else if (ins.mnemonic != MN_STOP) {
        // The next instruction follows this one (a STOP waits where it is).
        if (((c.final.pc - c.initial.pc) & 0xFFFFFF) != ins.byte_length)
            bad.add(c, " length " + std::to_string(ins.byte_length));
    }
}

TEST(RecompVectors, DataInstructionsMatchTheProcessor) {
    const auto& files = vector_files();
    if (files.empty()) GTEST_SKIP() << "no 68000 vectors in " << BRMK_TESTDATA_DIR << "/m68000";
    M68kVectorDisagreements bad;
    NotRun not_run;
    long run = 0, timed = 0, v_left = 0;
    for (const VectorFile& f : files)
        for (const M68kVectorCase& c : f.cases) {
            const M68KInstr ins = decode(c);
            if (branch(ins.mnemonic) || !runnable(c, ins, not_run)) continue;
            KitCall call;
            std::string why;
            if (!kit_translate_data(ins, call, why)) {
                bad.add(c, " not translated: " + why);
                continue;
            }
            check_case(c, ins, bad, v_left, [&](bool&) {
                const KitCallRun r = kit_call_execute(call, ins.addr);
                if (!r.ran) bad.add(c, " `" + kit_render(call, ins.addr) + "` does not run: " + r.why);
                return r.ran;
            });
            ++run;
            if (!m68k_vector_time_depends_on_operands(ins)) ++timed;
        }
    std::printf("%ld cases translated and run, %ld of them timed\n", run, timed);
    not_run.print();
    std::printf("  %ld cases with V left out: %s\n", v_left, m68k_vector_intended(MN_ABCD)->reason);
    EXPECT_GT(run, 0);
    EXPECT_TRUE(bad.kinds.empty()) << bad.kinds.size() << " kinds of disagreement (" << run << " cases run):\n"
                                   << bad.first.str();
}

// Bcc, DBcc and BRA through the branch test the routine emitter writes
// (`beq_s()`, `bne_w()`, `dbf(d7)`, `db<NE>(d0)`, `bra()`).
TEST(RecompVectors, BranchTestsTakeTheProcessorsPath) {
    const auto& files = vector_files();
    if (files.empty()) GTEST_SKIP() << "no 68000 vectors in " << BRMK_TESTDATA_DIR << "/m68000";
    M68kVectorDisagreements bad;
    NotRun not_run;
    long run = 0, v_left = 0;
    for (const VectorFile& f : files)
        for (const M68kVectorCase& c : f.cases) {
            const M68KInstr ins = decode(c);
            if (!branch(ins.mnemonic) || !runnable(c, ins, not_run)) continue;
            KitCall call;
            if (!kit_branch_test(ins, call)) {
                bad.add(c, " no branch test");
                continue;
            }
            check_case(c, ins, bad, v_left, [&](bool& taken) {
                const KitCallRun r = kit_call_execute(call, ins.addr);
                if (!r.ran) bad.add(c, " `" + kit_render(call, ins.addr) + "` does not run: " + r.why);
                taken = r.taken;
                return r.ran;
            });
            ++run;
        }
    std::printf("%ld branch cases run\n", run);
    not_run.print();
    EXPECT_GT(run, 0);
    EXPECT_TRUE(bad.kinds.empty()) << bad.kinds.size() << " kinds of disagreement (" << run << " cases run):\n"
                                   << bad.first.str();
}

// Cases where the processor took a trap of the instruction's own (TRAP #n,
// TRAPV with V set, CHK out of bounds, a zero divisor): the translated call
// must reach the trap with that vector and the instruction's address, the
// condition codes as the processor left them. Cases where the processor
// took another exception first (an address error) are not run.
TEST(RecompVectors, TrapsReachTheirVectorWithTheInstructionsAddress) {
    const auto& files = vector_files();
    if (files.empty()) GTEST_SKIP() << "no 68000 vectors in " << BRMK_TESTDATA_DIR << "/m68000";
    M68kVectorDisagreements bad;
    long run = 0;
    for (const VectorFile& f : files)
        for (const M68kVectorCase& c : f.cases) {
            if (!c.exception) continue;
            const M68KInstr ins = decode(c);
            uint32_t vec = 0;
            switch (ins.mnemonic) {
                case MN_TRAP: vec = 32 + ins.imm32; break;
                case MN_TRAPV: vec = 7; break;
                case MN_CHK: vec = 6; break;
                case MN_DIVU: case MN_DIVS: vec = 5; break;
                default: continue;
            }
            harness_load_vector_case(c);
            if (((harness_peek32(4 * vec) + 4) & 0xFFFFFF) != (c.final.pc & 0xFFFFFF)) continue;
            KitCall call;
            std::string why;
            if (!kit_translate_data(ins, call, why)) {
                bad.add(c, " not translated: " + why);
                continue;
            }
            ++run;
            try {
                const KitCallRun r = kit_call_execute(call, ins.addr);
                bad.add(c, r.ran ? " no trap" : " `" + kit_render(call, ins.addr) + "` does not run: " + r.why);
            } catch (const KitTrap& t) {
                if (t.vec != vec) bad.add(c, " vector " + std::to_string(t.vec));
                if (t.pc != ins.addr) bad.add(c, " trap address");
                if ((g_cpu.SR ^ c.final.sr) & M68K_CCR_BITS) bad.add(c, " CCR");
            }
        }
    std::printf("%ld trapping cases run\n", run);
    EXPECT_GT(run, 0);
    EXPECT_TRUE(bad.kinds.empty()) << bad.kinds.size() << " kinds of disagreement (" << run << " cases run):\n"
                                   << bad.first.str();
}

// The rendered text compiled: each function must do what the processor did,
// and the recompiler must still render the same text for its case.
TEST(RecompVectors, RenderedCallsCompileToTheSameBehaviour) {
    const auto& files = vector_files();
    if (files.empty()) GTEST_SKIP() << "no 68000 vectors in " << BRMK_TESTDATA_DIR << "/m68000";
    std::map<std::string, const VectorFile*> by_name;
    for (const VectorFile& f : files) by_name[f.name] = &f;
    M68kVectorDisagreements bad;
    long v_left = 0;
    for (const RenderedVectorCase& r : rendered_vector_cases()) {
        const auto it = by_name.find(r.file);
        ASSERT_NE(it, by_name.end()) << r.file << " is gone: rebuild the test";
        ASSERT_LT(static_cast<size_t>(r.index), it->second->cases.size()) << r.file;
        const M68kVectorCase& c = it->second->cases[static_cast<size_t>(r.index)];
        ASSERT_EQ(c.name, r.name) << r.file << " has changed: rebuild the test";
        const M68KInstr ins = decode(c);
        KitCall call;
        std::string why;
        if (!kit_branch_test(ins, call)) {
            ASSERT_TRUE(kit_translate_data(ins, call, why)) << c.name << ": " << why;
        }
        EXPECT_EQ(kit_render(call, ins.addr), r.text) << c.name;
        check_case(c, ins, bad, v_left, [&](bool& taken) {
            taken = r.run();
            return true;
        });
    }
    std::printf("%zu rendered calls run\n", rendered_vector_cases().size());
    EXPECT_FALSE(rendered_vector_cases().empty());
    EXPECT_TRUE(bad.kinds.empty()) << bad.kinds.size() << " kinds of disagreement:\n" << bad.first.str();
}

// MOVEM register lists as the recompiler writes them (those of the cases and
// the edges of the notation), evaluated by the kit's list operators.
TEST(RecompVectors, RenderedRegisterListsNameTheirRegisters) {
    for (const RenderedVectorList& l : rendered_vector_lists()) {
        EXPECT_STRNE(l.text, "") << "the empty list $" << std::hex << l.mask << " has no text";
        EXPECT_EQ(l.parsed, l.mask) << "`" << l.text << "`";
    }
}

}  // namespace
