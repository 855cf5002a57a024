// A frame of 32 jumping drifters, translated: each main routine pushes the
// end of its frame and jumps into its state table; the handler (waiting,
// the player out of reach) returns there. That end is cartridge code the
// program does not carry (here a branch to the closing routine, as in the
// families whose end has a routine): the first benchmark runs it in the
// interpreter floor through the miss path, as the product does, the second
// with a routine translated there (the recompiler's form of that branch).
// Host time per frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "brmk_layout.h"
#include "brmk_routines.h"
#include "game_routine_start.h"
#include "glue_internal.h"
#include "recomp_kit.h"
#include "runtime_evidence.h"
#include "test_adapter.h"

namespace {

constexpr int kDrifters = 32;
constexpr uint32_t kClosing = 0x0A94EE;
constexpr uint32_t kStackTop = 0x00FFFF00;

// The end of the frame translated: the branch to the closing routine.
void frame_end_translated() { kit::bra(kClosing, func_0A94EE); }

bool s_translated_end = false;

// The drifter's entries that the code reaches by address (its state table),
// the closing routine, and the end of the frame when it is translated; this
// benchmark's dispatch table has none of them.
int dispatch(uint32_t addr) {
    switch (addr) {
        case 0x0AC08E: func_0AC08E(); return 1;
        case 0x0AC092: func_0AC092(); return 1;
        case kClosing: func_0A94EE(); return 1;
        case brmk::drifter_frame_end:
            if (!s_translated_end) return 0;
            frame_end_translated();
            return 1;
        default: return 0;
    }
}

// The end of the frame as the cases lay it over the program image (whose
// closing routine's bytes the floor runs).
void lay_frame_end() {
    const uint8_t end[4] = {0x60, 0x00, 0xD4, 0x62};  // BRA.W $0A94EE
    std::memcpy(g_rom + brmk::drifter_frame_end, end, sizeof end);
}

uint32_t drifter(int n) { return 0xFF000000u | (brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(n)); }

void frame_of_drifters(benchmark::State& st, bool translated_end) {
    if (!gamebench::start(st, dispatch, brmk::drifter_frame_end, lay_frame_end)) return;
    s_translated_end = translated_end;
    // The player far above them all: every drifter waits.
    m68k_write32(brmk::player_object_ptr, 0xFFFF0000u | (brmk::player_record_a & 0xFFFF));
    m68k_write16(brmk::player_record_a + brmk::object_x, 0x0400);
    m68k_write16(brmk::player_record_a + brmk::object_y, 0x0100);
    for (int n = 0; n < kDrifters; ++n) {
        const uint32_t o = drifter(n);
        m68k_write16(o + brmk::object_x, static_cast<uint16_t>(0x100 + 24 * n));
        m68k_write16(o + brmk::object_y, 0x0400);
        m68k_write8(o + brmk::object_state, 0);
        m68k_write8(o + brmk::object_move_mode, 0);
        m68k_write16(o + 34, 8);  // half width
        m68k_write16(o + 38, 16);  // height
    }
    const uint64_t misses = glue_miss_count_any();
    for (auto _ : st) {
        gamebench::quiet_watchdogs();
        for (int n = 0; n < kDrifters; ++n) {
            g_cpu.A[7] = kStackTop;
            g_cpu.A[0] = drifter(n);
            g_cpu.A[1] = 0x0C9C10;
            g_cpu.A[2] = 0xFFFF0000u | (brmk::player_record_a & 0xFFFF);
            g_split_sp_popped = 0;
            recomp_push_return(0x000F06);
            recomp_call_func(func_0AC076);
        }
    }
    const uint64_t floor_runs = glue_miss_count_any() - misses;
    const bool boxed = m68k_read16(drifter(kDrifters - 1) + 12) == 0x100 + 24 * (kDrifters - 1) - 8;
    testadapter::reset();
    if (!boxed || m68k_read8(drifter(0) + brmk::object_state) != 0) {
        st.SkipWithError("the drifters' frames did not end in the closing routine");
        return;
    }
    st.counters["floor_ends_per_frame"] = static_cast<double>(floor_runs) / static_cast<double>(st.iterations());
    st.counters["drifters"] = kDrifters;
}

void BM_DriftersFrameEndInTheFloor(benchmark::State& st) { frame_of_drifters(st, false); }
void BM_DriftersFrameEndTranslated(benchmark::State& st) { frame_of_drifters(st, true); }
BENCHMARK(BM_DriftersFrameEndInTheFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriftersFrameEndTranslated)->Unit(benchmark::kMicrosecond);

}  // namespace
