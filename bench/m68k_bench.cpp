// The interpreter floor on a mix of everyday 68000 instructions (moves with
// post-increment and displacement, arithmetic, shifts, compares, immediate
// forms, bit tests, branches taken and not, a DBF loop), run as a framed
// subroutine from the cartridge area over the real memory entry points; and
// the decoder alone on the same code.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "asm.h"
#include "genesis_runtime.h"
#include "glue_internal.h"
#include "m68k_decoder.h"
#include "m68k_interp.h"

namespace {

constexpr uint32_t kCode = 0x002000;
constexpr uint32_t kData = 0xFF8000;
constexpr uint32_t kStackTop = 0xFFF000;

const char* const kMix = R"(
        lea     0xff8000,a0
        lea     0xff9000,a1
        moveq   #63,d7
loop:   move.w  (a0)+,d0
        add.w   d0,d1
        lsl.w   #2,d0
        move.w  d0,-2(a0)
        cmpi.w  #0x100,d1
        bcs.s   skip
        subi.w  #0x100,d1
skip:   btst    #3,d0
        beq.s   next
        addq.w  #1,d2
next:   tst.b   (a0)
        move.l  d1,(a1)
        dbf     d7,loop
        rts
)";

std::vector<uint8_t> s_code;

void load_mix() {
    if (s_code.empty()) s_code = testasm::m68k(kMix, kCode);
    std::memcpy(g_rom + kCode, s_code.data(), s_code.size());
    for (uint32_t i = 0; i < 0x200; ++i) g_ram[(kData & 0xFFFF) + i] = static_cast<uint8_t>(i * 37);
}

void BM_FloorInstructionMix(benchmark::State& st) {
    load_mix();
    g_vblank_threshold = 0xFFFFFFFF;  // no budget checks: the floor alone
    uint64_t insns = 0;
    for (auto _ : st) {
        s_watchdog_counter = 0;
        s_insn_watchdog_base = g_native_insn_count;
        g_cycle_accumulator = 0;
        g_cpu.A[7] = kStackTop - 4;
        m68k_write32(g_cpu.A[7], 0x000200);
        uint32_t exit_pc = 0;
        const int status = m68k_interp_run_framed(kCode, &exit_pc);
        if (status != M68KI_OK) {
            st.SkipWithError("the instruction mix did not run");
            break;
        }
        insns += g_m68ki_insn_count;
    }
    g_vblank_threshold = 109312;
    st.counters["instructions"] = benchmark::Counter(static_cast<double>(insns), benchmark::Counter::kIsRate);
    st.counters["ns_per_instruction"] = benchmark::Counter(
        static_cast<double>(insns), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FloorInstructionMix);

void BM_DecodeInstructionMix(benchmark::State& st) {
    load_mix();
    GenesisRom view{};
    view.read8_override = busview_fetch8;
    uint64_t decoded = 0;
    for (auto _ : st) {
        for (uint32_t pc = kCode; pc < kCode + s_code.size();) {
            M68KInstr ins;
            m68k_decode(&view, pc, &ins);
            benchmark::DoNotOptimize(ins.mnemonic);
            pc += ins.byte_length;
            ++decoded;
        }
    }
    st.counters["ns_per_decode"] = benchmark::Counter(
        static_cast<double>(decoded), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DecodeInstructionMix);

}  // namespace
