// A frame of 24 airborne kind-8 objects over the 8 pool-B entities,
// translated: the kind-8 update func_0A65A8 runs once per object, each
// through its flight, the pool-B probe, the pass over the other objects (8
// kind-0 records in the run list) and the player's contact. Three objects
// hang over each entity: two with their feet inside the entity's piece,
// which the probe sets on the piece's surface, and one above it, which the
// probe passes. For each hit the contact step finds no map cell and jumps to the
// continuation at piece_touch_resume, cartridge code without a routine that
// the program image does not carry: the benchmark lays a short stand-in
// there (it takes the piece handed in shared_params and leaves the feet's
// depth in the piece beside it), which the first benchmark runs in the
// interpreter floor through the miss path, as the product does, and the
// second as a routine translated there. The third lifts every object above
// the pieces: no hit, no continuation. The draw rule the update returns to
// is a bare return here (the drawing is not measured). Host time per frame;
// the floor's time (the miss path at the continuation, clocked around it)
// and its share of the frames' time are counters.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "brmk_layout.h"
#include "brmk_routines.h"
#include "game_routine_start.h"
#include "glue_internal.h"
#include "recomp_kit.h"
#include "runtime_evidence.h"
#include "test_adapter.h"

namespace {

constexpr int kEntities = 8;
constexpr int kMovers = 24;  // kind-8 objects, records 0-23
constexpr int kOthers = 8;   // kind-0 objects in the run list, records 24-31
constexpr uint32_t kStackTop = 0x00FFFF00;
constexpr uint32_t kBlockTable = 0x1FF000;  // the block collision table, in the bench's room of the image
constexpr uint32_t kBlockMap = 0xFF9000;    // the entities' block map, past level_map
constexpr uint16_t kPieceTop = 0x0200;
constexpr uint16_t kFeetInPiece = 0x0225;  // row 2 of the piece, below the surface of row 1
constexpr uint16_t kFeetAbove = 0x01E0;    // above the piece's top: the probe passes
constexpr uint16_t kSurface = 0x021F;      // row 1's flat face: 16 + 15 below the top

// The continuation's stand-in: A4/A5 := the entity and the piece handed in
// shared_params, shared_params+8 := the feet's depth below the entity's
// top; RTS to the update.
const uint8_t kResume[] = {
    0x28, 0x78, 0xF8, 0x6C,  // movea.l (shared_params).w,a4
    0x2A, 0x78, 0xF8, 0x70,  // movea.l (shared_params+4).w,a5
    0x30, 0x28, 0x00, 0x04,  // move.w  object_y(a0),d0
    0x90, 0x6C, 0x00, 0x04,  // sub.w   pool_b_top(a4),d0
    0x31, 0xC0, 0xF8, 0x74,  // move.w  d0,(shared_params+8).w
    0x4E, 0x75,              // rts
};

// The same, translated.
void resume_translated() {
    g_cpu.A[4] = m68k_read32(brmk::shared_params);
    g_cpu.A[5] = m68k_read32(brmk::shared_params + 4);
    const uint16_t depth = static_cast<uint16_t>(m68k_read16(g_cpu.A[0] + brmk::object_y) -
                                                 m68k_read16(g_cpu.A[4] + brmk::pool_b_top));
    g_cpu.D[0] = (g_cpu.D[0] & 0xFFFF0000u) | depth;
    m68k_write16(brmk::shared_params + 8, depth);
    kit::rts();
}

// The draw rule the update pushes as its return address: a bare return.
void draw_rule_stand_in() { kit::rts(); }

bool s_translated_resume = false;
int64_t s_floor_ns = 0;  // host time spent in the miss path at the continuation

// The addresses the update's path reaches by address, which this
// benchmark's dispatch table does not have. Without a translated
// continuation its address takes the dispatcher's miss path, timed here.
int dispatch(uint32_t addr) {
    switch (addr) {
        case 0x0A8EFC: draw_rule_stand_in(); return 1;
        case brmk::piece_touch_resume: {
            if (s_translated_resume) {
                resume_translated();
                return 1;
            }
            const auto t0 = std::chrono::steady_clock::now();
            genesis_log_dispatch_miss(addr);
            s_floor_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
            return 1;
        }
        default: return 0;
    }
}

// The entities' block table: block 1 a flat face at the cell's bottom row.
const uint8_t kBlockTableBytes[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x43, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// The block shapes' height tables.
const uint8_t kShapeTables[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
};

// The block shapes' types.
const uint8_t kShapeTypes[] = {
    0x00, 0x14, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// Over the program image: the continuation's stand-in, a zero row for type
// 0 (no air animation, no type routine), and the block table and shapes of
// the entities' pieces: block 1 a flat face at the cell's bottom row.
void lay_image() {
    std::memcpy(g_rom + brmk::piece_touch_resume, kResume, sizeof kResume);
    std::memset(g_rom + brmk::kind8_type_table, 0, 16);
    std::memcpy(g_rom + kBlockTable, kBlockTableBytes, sizeof kBlockTableBytes);
    std::memcpy(g_rom + brmk::block_shape_tables, kShapeTables, sizeof kShapeTables);
    std::memcpy(g_rom + brmk::block_shape_types, kShapeTypes, sizeof kShapeTypes);
}

uint32_t record(int n) { return brmk::object_pool + brmk::object_record_size * static_cast<uint32_t>(n); }
uint32_t ptr(uint32_t ram) { return 0xFF000000u | ram; }
uint16_t entity_left(int e) { return static_cast<uint16_t>(0x0100 + 40 * e); }

// Mover n lies over entity n % 8, records 0-7 and 16-23 with their feet in
// its piece when `hits`, records 8-15 above it.
uint16_t mover_y(int n, bool hits) { return hits && (n < 8 || n >= 16) ? kFeetInPiece : kFeetAbove; }

void lay_scene() {
    m68k_write32(brmk::player_object_ptr, ptr(brmk::player_record_a));
    m68k_write16(brmk::player_record_a + brmk::object_x, 0x0800);
    m68k_write16(brmk::player_record_a + brmk::object_y, 0x0080);
    m68k_write32(brmk::player_record_a + brmk::ride_target, 0);
    m68k_write32(brmk::block_table_ptr, kBlockTable);
    m68k_write16(brmk::view_window + brmk::view_top, 0);
    m68k_write16(brmk::view_window + brmk::view_bottom, 0x1000);
    m68k_write16(brmk::view_window + brmk::view_left, 0);
    m68k_write16(brmk::view_window + brmk::view_right, 0x1000);
    // The entities' block map: 2 columns, row 0 empty, row 1 block 1 with
    // the support bit, row 2 empty.
    const uint8_t map[14] = {0x02, 0, 0, 0, 0, 0, 0x40, 0x01, 0x40, 0x01, 0, 0, 0, 0};
    for (size_t i = 0; i < sizeof map; ++i) m68k_write8(kBlockMap + static_cast<uint32_t>(i), map[i]);
    for (int e = 0; e < kEntities; ++e) {
        const uint32_t r = brmk::pool_b_records + brmk::pool_b_record_size * static_cast<uint32_t>(e);
        m68k_write32(r + brmk::pool_b_left, static_cast<uint32_t>(entity_left(e)) << 16);
        m68k_write32(r + brmk::pool_b_top, static_cast<uint32_t>(kPieceTop) << 16);
        m68k_write16(r + brmk::pool_b_width, 0x20);
        m68k_write16(r + brmk::pool_b_height, 0x30);
        m68k_write8(r + brmk::pool_b_solid, 1);
        m68k_write8(r + brmk::pool_b_pieces, 0);
        m68k_write32(r + brmk::pool_b_block_map, ptr(kBlockMap));
        m68k_write32(brmk::pool_b_live_list + 4u * static_cast<uint32_t>(e), ptr(r));
    }
    m68k_write32(brmk::pool_b_live_list + 4u * kEntities, 0);
    // The run list: the others, then the movers.
    for (int n = 0; n < kOthers; ++n) {
        const uint32_t o = record(kMovers + n);
        m68k_write8(o + brmk::object_kind, 0);
        m68k_write16(o + brmk::object_x, static_cast<uint16_t>(0x0600 + 32 * n));
        m68k_write16(o + brmk::object_y, 0x0080);
        m68k_write16(o + brmk::object_half_width, 8);
        m68k_write16(o + brmk::object_width, 16);
        m68k_write16(o + brmk::object_height, 16);
        m68k_write32(brmk::object_run_list + 4u * static_cast<uint32_t>(n), ptr(o));
    }
    m68k_write32(brmk::object_run_split, ptr(brmk::object_run_list + 4u * kOthers));
    for (int n = 0; n < kMovers; ++n)
        m68k_write32(brmk::object_run_list + 4u * static_cast<uint32_t>(kOthers + n), ptr(record(n)));
    m68k_write32(brmk::object_run_list + 4u * (kOthers + kMovers), 0);
    for (int n = 0; n < kMovers; ++n) {
        const uint32_t o = record(n);
        m68k_write8(o + brmk::object_kind, 8);
        m68k_write8(o + brmk::object_type_index, 0);
        m68k_write16(o + brmk::object_half_width, 4);
        m68k_write16(o + brmk::object_width, 8);
        m68k_write16(o + brmk::object_height, 16);
    }
}

// Each frame starts the movers where they were: in the air, still, at their
// places over the entities.
void place_movers(bool hits) {
    for (int n = 0; n < kMovers; ++n) {
        const uint32_t o = record(n);
        m68k_write16(o + brmk::object_x, static_cast<uint16_t>(entity_left(n % kEntities) + 8 + 16 * (n / 16)));
        m68k_write32(o + brmk::object_y, static_cast<uint32_t>(mover_y(n, hits)) << 16);
        m68k_write32(o + brmk::object_y_speed, 0);
        m68k_write8(o + brmk::object_y_dir, 0);
        m68k_write8(o + brmk::object_airborne, 0xFF);
        m68k_write8(o + brmk::object_contact_state, 0);
    }
}

void frame_of_movers(benchmark::State& st, bool hits, bool translated_resume) {
    if (!gamebench::start(st, dispatch, brmk::kind8_type_table, lay_image)) return;
    s_translated_resume = translated_resume;
    lay_scene();
    const uint64_t misses = glue_miss_count_any();
    s_floor_ns = 0;
    int64_t frames_ns = 0;
    for (auto _ : st) {
        const auto t0 = std::chrono::steady_clock::now();
        gamebench::quiet_watchdogs();
        place_movers(hits);
        for (int n = 0; n < kMovers; ++n) {
            m68k_write16(brmk::object_no_draw_flag, 0);
            m68k_write32(brmk::offscreen_side_flags, 0);
            g_cpu.A[7] = kStackTop;
            g_cpu.A[0] = ptr(record(n));
            g_cpu.A[2] = ptr(brmk::player_record_a);
            g_split_sp_popped = 0;
            recomp_push_return(0x000F06);
            recomp_call_func(func_0A65A8);
        }
        frames_ns += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    }
    const uint64_t floor_runs = glue_miss_count_any() - misses;
    const uint32_t last_miss = g_miss_last_addr;
    int landed = 0;
    bool intact = true;
    for (int n = 0; n < kMovers; ++n) {
        const uint32_t o = record(n);
        const uint16_t y = m68k_read16(o + brmk::object_y);
        if (y == kSurface) ++landed;
        else if (y != mover_y(n, hits)) intact = false;
        if (static_cast<int8_t>(m68k_read8(o + brmk::object_kind)) < 0) intact = false;
    }
    const uint16_t depth = m68k_read16(brmk::shared_params + 8);
    testadapter::reset();
    const int expect_landed = hits ? 16 : 0;
    const uint64_t expect_floor = hits && !translated_resume ? 16 * st.iterations() : 0;
    if (!intact || landed != expect_landed || (hits && depth != kSurface - kPieceTop)) {
        st.SkipWithError("the movers did not land on the pieces as laid");
        return;
    }
    if (floor_runs != expect_floor) {
        char text[96];
        std::snprintf(text, sizeof text, "%llu floor runs, the last at $%06X",
                      static_cast<unsigned long long>(floor_runs), last_miss);
        st.SkipWithError(text);
        return;
    }
    st.counters["movers"] = kMovers;
    st.counters["hits_per_frame"] = landed;
    st.counters["floor_runs_per_frame"] = static_cast<double>(floor_runs) / static_cast<double>(st.iterations());
    st.counters["floor_us_per_frame"] = static_cast<double>(s_floor_ns) / 1000.0 / static_cast<double>(st.iterations());
    st.counters["floor_share"] = frames_ns > 0 ? static_cast<double>(s_floor_ns) / static_cast<double>(frames_ns) : 0.0;
}

void BM_Kind8FrameResumeInTheFloor(benchmark::State& st) { frame_of_movers(st, true, false); }
void BM_Kind8FrameResumeTranslated(benchmark::State& st) { frame_of_movers(st, true, true); }
void BM_Kind8FrameNoHits(benchmark::State& st) { frame_of_movers(st, false, false); }
BENCHMARK(BM_Kind8FrameResumeInTheFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind8FrameResumeTranslated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kind8FrameNoHits)->Unit(benchmark::kMicrosecond);

}  // namespace
