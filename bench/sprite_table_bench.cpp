// The game's hardware sprite table build, translated, over a frame of 79
// display records in all four modes: host time per build. Each build runs
// the bucket routine from work RAM in the interpreter, converts the seven
// buckets (the table fills up to its 80 entries on the way) and queues the
// table's transfer. The slots' tile cache is warm after the first build, as
// in a frame of play.
#include <benchmark/benchmark.h>

#include <cstring>

#include "brmk_layout.h"
#include "brmk_routines.h"
#include "glue_internal.h"
#include "test_adapter.h"

namespace {

void put16(uint32_t at, uint16_t v) { m68k_write16(at, v); }
void put32(uint32_t at, uint32_t v) { m68k_write32(at, v); }

// A bucket routine of the kind the cartridge keeps at $0A3AB2, relocated
// into RAM as the sprite-output reset leaves it: for each record after A0
// whose word +16 is not 0 it stores that word into its own instruction slot
// (the absolute long at +$0E points there) and executes it.
constexpr uint16_t kBucketRoutine[17] = {0x41E8, 0x0012, 0x4A68, 0x0010, 0x6712, 0x33E8, 0x0010, 0xFFFF, 0x5E48,
                                         0x4E71, 0x4E71, 0x4E71, 0x4E71, 0x60E4, 0x4E75, 0x4E71, 0x4E71};

// The build's neighbours, which this benchmark's dispatch table does not have.
int neighbours(uint32_t addr) {
    switch (addr) {
        case 0x0A33F6: func_0A33F6(); return 1;
        case 0x0A393C: func_0A393C(); return 1;
        case 0x0A385E: func_0A385E(); return 1;
        case 0x0B5C7C: func_0B5C7C(); return 1;
        default: return 0;
    }
}

void record(int k, int x, int y, uint32_t piece, uint16_t attr, uint16_t slot, uint8_t w, uint8_t h, int bucket) {
    const uint32_t at = brmk::display_records + 18u * static_cast<uint32_t>(k);
    put16(at, static_cast<uint16_t>(x));
    put16(at + 2, static_cast<uint16_t>(y));
    m68k_write8(at + 4, 0x80);
    put32(at + 6, piece);
    put16(at + 10, attr);
    put16(at + 12, slot);
    m68k_write8(at + 14, w);
    m68k_write8(at + 15, h);
    put16(at + 16, static_cast<uint16_t>(0x32C8 + 0x200 * bucket));
}

// 79 records: 15 direct (bucket 0), 15 single-entry slots (bucket 1), 10
// grids of 2 sprites, one flipped in two (bucket 2), 10 pool-B-like strip
// records (bucket 3), 14 composed (bucket 4) and 15 more direct (bucket 5),
// of which the table takes 6.
void lay_frame() {
    std::memset(g_ram, 0, 0x10000);
    for (int i = 0; i < 17; ++i) put16(brmk::record_bucket_code + 2u * static_cast<uint32_t>(i), kBucketRoutine[i]);
    put16(brmk::sprite_tile_offset, 64);
    put16(brmk::sprite_tile_next, 352);
    put32(brmk::dma_queue_ptr, 0xFFFF63AE);
    int k = 0;
    for (int i = 0; i < 15; ++i) record(k++, 130 + 16 * i, 150, 0x100 + i, 0, 0xFFFF, 16, 16, 0);
    for (int i = 0; i < 15; ++i) {
        const uint16_t slot = static_cast<uint16_t>(2 * i);
        put16(brmk::ram_tile_buffer + 16u * slot, static_cast<uint16_t>(0x2000 | 0x0600 | (100 + i)));
        record(k++, 140 + 16 * i, 170, i % 3 ? 0 : 0x100000 + 0x200 * static_cast<uint32_t>(i), 0, slot, 8, 32, 1);
    }
    for (int i = 0; i < 10; ++i) {
        const uint16_t slot = static_cast<uint16_t>(40 + 2 * i);
        put16(brmk::ram_tile_buffer + 16u * slot, static_cast<uint16_t>(0x8000 | 0x1E00 | (140 + 8 * i)));
        put16(brmk::ram_tile_buffer + 16u * slot + 2, static_cast<uint16_t>(0x8000 | 0x1E00 | (144 + 8 * i)));
        record(k++, 120 + 20 * i, 100, 0, i % 2 ? 0x0800 : 0, slot, 64, 32, 2);
    }
    for (int i = 0; i < 10; ++i) {
        const uint16_t slot = static_cast<uint16_t>(332 + (i % 8) * 2);
        const uint32_t strips = 0xFFDBC0 + 204u * static_cast<uint32_t>(i % 8);
        m68k_write8(strips + 13, 1);
        m68k_write8(strips + 64 + 9, 24);
        put16(brmk::ram_tile_buffer + 16u * slot, static_cast<uint16_t>(0x2000 | (230 + i)));
        record(k++, 200 + 8 * i, 120, 0xFFFF0000u | (strips & 0xFFFF), 0, slot, 24, 8, 3);
    }
    put16(brmk::sprite_tile_table, 200);
    for (int i = 0; i < 14; ++i) record(k++, 150 + 10 * i, 190, 0x00000020u * static_cast<uint32_t>(i), 0, static_cast<uint16_t>(0x8000 | (60 + i)), 8, 8, 4);
    for (int i = 0; i < 15; ++i) record(k++, 300 + 4 * i, 200, 0x200 + i, 0, 0xFFFF, 8, 8, 5);
}

void BM_SpriteTableBuild(benchmark::State& st) {
    testadapter::reset();
    testadapter::spec.dispatch_override = neighbours;
    lay_frame();
    for (auto _ : st) {
        s_insn_watchdog_base = g_native_insn_count;
        s_watchdog_counter = 0;
        put32(brmk::display_record_ptr, 0xFFFF5E02);  // the end mark on record 79: 79 records
        put32(brmk::dma_queue_ptr, 0xFFFF63AE);
        g_cpu.A[7] = 0x00FFFF00;
        g_cpu.SR = 0x2000;
        recomp_call_func(func_0A3336);
    }
    const uint8_t last_link = m68k_read8(brmk::sprite_link_next);
    testadapter::reset();
    if (last_link != 81) {
        st.SkipWithError("the table did not fill up");
        return;
    }
    st.counters["records"] = 79;
}
BENCHMARK(BM_SpriteTableBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
