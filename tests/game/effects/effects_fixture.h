// What the effect tests share: the routines' addresses, the records'
// addresses, and the pieces laid in the image: random rows for the two
// cartridge tables, and handlers for kinds 2, 3 and 17 (run in the floor
// as stand-ins, bypassing any translation) that end in the tails as the
// game's handlers do.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace effects {

constexpr uint32_t kFreeAll = 0x0A2A2E;
constexpr uint32_t kSetUp = 0x0A4B7C;
constexpr uint32_t kSpawn = 0x0A4DF4;
constexpr uint32_t kUpdate = 0x0A5126;
constexpr uint32_t kFree = 0x0A5894;
constexpr uint32_t kFrameWait = 0x0B61C0;

// Handlers: kind 2 draws fixed on the screen, kind 3 in level space, kind
// 17 in level space and ends on its third run (its work word counts).
constexpr uint32_t kScreenHandler = 0x0A52B8;
constexpr uint32_t kLevelHandler = 0x0A5366;
constexpr uint32_t kEndingHandler = 0x0A54DC;

constexpr uint32_t sx(uint32_t ram_addr) { return 0xFF000000u | (ram_addr & 0xFFFFFF); }
constexpr uint32_t record(int i) { return sx(brmk::effect_records + brmk::effect_record_size * static_cast<uint32_t>(i)); }
constexpr uint32_t kStackBase = sx(brmk::effect_free_stack);

inline void lay_handlers(bench::Case& c) {
    c.piece_asm(kScreenHandler, "        jmp     (0x0A521E).l\n");
    c.piece_asm(kLevelHandler, "        jmp     (0x0A51D4).l\n");
    c.piece_asm(kEndingHandler,
                "        addq.w  #1,effect_work(a0)\n"
                "        cmpi.w  #3,effect_work(a0)\n"
                "        bcc.s   .end\n"
                "        jmp     (0x0A51D4).l\n"
                ".end:   jmp     (0x0A588E).l\n");
    for (uint32_t at : {kScreenHandler, kLevelHandler, kEndingHandler}) {
        c.stand_in(at, bench::StandInKind::Floor);
        c.bypass.push_back(at);
    }
}

// Random rows for both tables; the points values are drawn from `values`
// so that lookups both find and miss them.
inline void lay_random_tables(bench::Case& c, std::mt19937& rng, const std::vector<uint32_t>& values) {
    std::vector<uint8_t> points;
    for (int row = 0; row < 15; ++row) {
        const uint32_t v = values[rng() % values.size()];
        const uint16_t shown = static_cast<uint16_t>(37 + rng() % 15);
        for (int s = 24; s >= 0; s -= 8) points.push_back(static_cast<uint8_t>(v >> s));
        points.push_back(static_cast<uint8_t>(shown >> 8));
        points.push_back(static_cast<uint8_t>(shown));
    }
    c.piece_bytes(brmk::effect_points_table, points);
    std::vector<uint8_t> kinds(52 * 8);
    for (auto& b : kinds) b = static_cast<uint8_t>(rng());
    c.piece_bytes(brmk::effect_kind_table, kinds);
}

inline bench::Registers regs_a6() {
    bench::Registers r;
    r.a[6] = brmk::vdp_data_port;
    return r;
}

}  // namespace effects
