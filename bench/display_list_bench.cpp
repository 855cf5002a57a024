// The game's display-list interpreter, translated: thirty objects' lists
// making 79 display records, as a frame of play draws them; host time per
// frame. The lists mix pieces with flow and origin commands, so each pass
// costs the element loop's jumps, the inline record take, the fill and the
// command table's computed jumps.
#include <benchmark/benchmark.h>

#include <vector>

#include "brmk_layout.h"
#include "brmk_routines.h"
#include "glue_internal.h"
#include "test_adapter.h"

namespace {

constexpr uint32_t kLists = 0xFF4000;   // the lists, in work RAM
constexpr uint32_t kObjects = 0xFF4800;  // 30 records of 130 bytes

// The interpreter's entries, which this benchmark's dispatch table does not
// have: its routines jump to each other by address.
struct Entry {
    uint32_t addr;
    void (*fn)();
};
const Entry kEntries[] = {
    {0x0B79F6, func_0B79F6}, {0x0B79F8, func_0B79F8}, {0x0B7A46, func_0B7A46}, {0x0B7B04, func_0B7B04},
    {0x0B7B0A, func_0B7B0A}, {0x0B7B12, func_0B7B12}, {0x0B7B8A, func_0B7B8A}, {0x0B7BA4, func_0B7BA4},
    {0x0B7BA8, func_0B7BA8}, {0x0B7BAC, func_0B7BAC}, {0x0B7BDC, func_0B7BDC}, {0x0B7BE4, func_0B7BE4},
    {0x0B7C20, func_0B7C20}, {0x0B7C24, func_0B7C24}, {0x0B7CC8, func_0B7CC8}, {0x0B7CCA, func_0B7CCA},
    {0x0B7D72, func_0B7D72}, {0x0B7D90, func_0B7D90}, {0x0B7DF4, func_0B7DF4}, {0x0B7F5E, func_0B7F5E},
    {0x0B7F72, func_0B7F72},
};

int interpreter(uint32_t addr) {
    for (const Entry& e : kEntries)
        if (e.addr == addr) {
            e.fn();
            return 1;
        }
    return 0;
}

void put16(uint32_t& at, uint16_t v) {
    m68k_write16(at, v);
    at += 2;
}
void piece(uint32_t& at, int i) {
    put16(at, static_cast<uint16_t>((i & 6) << 8 | 0x12));
    put16(at, 0x3400);
    put16(at, static_cast<uint16_t>(0x2000 | (i * 7 & 0x33)));
    put16(at, static_cast<uint16_t>((i & 15) << 8 | (8 - i % 16)));
}
void command(uint32_t& at, int k) { put16(at, static_cast<uint16_t>(-4 * k)); }

// Object n's list: a conditional jump (command 2, offset 0), then 3 pieces
// for objects 0-18 and 2 for the rest, the first between an origin save and
// restore (31, 32), the last behind command 14; the end.
uint32_t lay_list(int n, uint32_t at) {
    const uint32_t start = at;
    command(at, 2);
    put16(at, 0);
    command(at, 31);
    piece(at, n);
    command(at, 32);
    if (n < 19) piece(at, n + 1);
    command(at, 14);
    piece(at, n + 2);
    command(at, 1);
    return start;
}

void BM_DisplayListsOfAFrame(benchmark::State& st) {
    testadapter::reset();
    testadapter::spec.dispatch_override = interpreter;
    std::vector<uint32_t> lists;
    uint32_t at = kLists;
    for (int n = 0; n < 30; ++n) {
        lists.push_back(lay_list(n, at));
        at += 64;
        const uint32_t obj = kObjects + 130u * static_cast<uint32_t>(n);
        m68k_write8(obj + brmk::object_facing_x, n % 3 ? 0xFF : 0x00);
        m68k_write8(obj + brmk::object_facing_y, 0xFF);
        m68k_write16(obj + brmk::object_bucket, static_cast<uint16_t>(0x32C8 + 0x200 * (n % 6)));
        m68k_write8(obj + brmk::object_highlight, n % 5 == 0 ? 0x80 : 0);
        m68k_write16(obj + brmk::object_origin_shift_x, 4);
    }
    m68k_write16(brmk::display_attr_word, 0xFFFF);
    m68k_write32(brmk::display_list_selector, 0);
    for (auto _ : st) {
        s_insn_watchdog_base = g_native_insn_count;
        s_watchdog_counter = 0;
        m68k_write32(brmk::display_record_ptr, 0xFFFF5874);
        for (int n = 0; n < 30; ++n) {
            g_cpu.A[7] = 0x00FFFF00;
            g_cpu.A[0] = 0xFFFF0000u | ((kObjects + 130u * static_cast<uint32_t>(n)) & 0xFFFF);
            g_cpu.A[2] = 0xFFFF0000u | (lists[static_cast<size_t>(n)] & 0xFFFF);
            g_cpu.A[3] = static_cast<uint32_t>(150 + 8 * n);
            g_cpu.A[4] = 170;
            g_cpu.D[0] = static_cast<uint32_t>(76 + 8 * n);
            recomp_call_func(func_0B79F6);
        }
    }
    const uint32_t taken = (m68k_read32(brmk::display_record_ptr) - 0xFFFF5874u) / 18;
    testadapter::reset();
    if (taken != 79) {
        st.SkipWithError("the lists did not make 79 records");
        return;
    }
    st.counters["records"] = static_cast<double>(taken);
}
BENCHMARK(BM_DisplayListsOfAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
