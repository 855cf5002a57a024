// The effect kinds driven by time (kinds 2-17, 20, 27, 30-33, 35) and by
// the background under them (kinds 0 and 1 with their name-table probe
// func_0A5302) on the routine bench: the case files (each kind's drawn
// frames, positions and end, the sounds with D0 kept around them, the
// markers' delay and flicker, the tile strip's steps, the probe's offsets
// and reads on the console model's VRAM), and the handlers against the
// floor over random pools.
#include <gtest/gtest.h>

#include <random>

#include "bench_gtest.h"
#include "effects_fixture.h"

namespace {

using namespace effects;

TEST(EffectTimed, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "timed_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(EffectProbing, Cases) {
    const auto files = benchtest::case_files(BRMK_EFFECTS_CASES, "probing_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kNameTableA = 0xC000, kNameTableB = 0xE000;

// The kinds these handlers serve, and each frame table's address and room.
constexpr uint16_t kKinds[] = {0, 1, 2, 3, 4, 5, 6, 9, 13, 14, 15, 16, 17, 20, 27, 30, 32, 33, 35};
struct Table {
    uint32_t at;
    int longs;
};
constexpr Table kTables[] = {{brmk::effect0_frames, 8}, {brmk::effect3_frames, 5}, {brmk::effect17_frames, 5},
                             {brmk::effect20_frames, 5}, {brmk::effect33_frames, 4}};

// Random pools of these kinds: ages around each limit, delays and flicker
// flags, speeds, positions near the camera and the screen and anywhere,
// random frame tables, plane views, name tables mostly empty, the
// alternate character flag, the frame counter and scroll_variant. Three
// updates a case, each after a vertical blank, so that the frame counter
// moves and the records ended by one update are free in the next; sound
// requests answered by a stand-in that changes D0.
TEST(EffectTimed, HandlersAgreeWithTheFloor) {
    std::mt19937 rng(9013);
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "timed and probing kinds from random state " + std::to_string(seed);
        c.random_seed = seed;
        bench::Registers d0;
        d0.d[0] = 0x5A5A5A5A;
        c.stand_in(kSound, bench::StandInKind::Registers, d0);
        c.bypass.push_back(kSound);
        for (const Table& t : kTables) {
            std::vector<uint8_t> longs(4 * static_cast<size_t>(t.longs));
            for (auto& b : longs) b = static_cast<uint8_t>(rng());
            c.piece_bytes(t.at, longs);
        }
        const int count = seed % 4 ? 24 : 48;
        c.ram16(brmk::effect_count, static_cast<uint16_t>(count));
        const uint16_t cam_x = static_cast<uint16_t>(rng() % 2048), cam_y = static_cast<uint16_t>(rng() % 1024);
        place_camera(c, cam_x, cam_y);
        c.ram16(brmk::level_hud_offset, seed % 2 ? 16 : 0);
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
        c.ram8(brmk::alt_character_flag, rng() % 2 ? 0xFF : 0);
        c.ram8(brmk::scroll_variant, rng() % 3 ? 0 : static_cast<uint8_t>(rng() | 1));
        for (uint32_t layer : {brmk::layer_a, brmk::layer_b}) {
            c.ram16(layer + brmk::layer_nt_vram, layer == brmk::layer_a ? kNameTableA : kNameTableB);
            c.ram16(layer + brmk::layer_view_x, static_cast<uint16_t>(rng()));
            c.ram16(layer + brmk::layer_view_y, static_cast<uint16_t>(rng()));
        }
        for (uint32_t nt : {kNameTableA, kNameTableB}) {
            std::vector<uint8_t> words(0x1000);
            for (size_t i = 0; i < words.size(); i += 2)
                if (rng() % 4 == 0) words[i] = static_cast<uint8_t>(rng() | 1);
            c.patches.push_back({bench::Space::Vram, nt, words});
        }
        c.ram32(brmk::display_record_ptr, sx(brmk::display_records + brmk::display_record_size * (rng() % 40)));
        c.ram32(brmk::effect_free_stack_top, kStackBase + 4 * (rng() % static_cast<uint32_t>(count)));
        for (int i = 0; i < count; ++i) {
            const uint32_t r = record(i);
            const uint16_t kind = rng() % 5 ? kKinds[rng() % std::size(kKinds)] : 0xFFFF;
            c.ram16(r + brmk::effect_kind, kind);
            const bool screen = rng() % 2;
            const uint16_t x = static_cast<uint16_t>(rng() % 4 == 0 ? rng() : screen ? rng() % 340 : cam_x + rng() % 400 - 40);
            const uint16_t y = static_cast<uint16_t>(rng() % 4 == 0 ? rng() : screen ? rng() % 240 - 20 : cam_y + rng() % 300 - 40);
            c.ram16(r + brmk::effect_x, x);
            c.ram16(r + brmk::effect_y, y);
            c.ram16(r + brmk::effect_age, static_cast<uint16_t>(rng() % 4 ? rng() % 34 : rng()));
            c.ram8(r + brmk::marker_flicker, rng() % 2 ? 0 : static_cast<uint8_t>(rng()));
            c.ram16(r + brmk::marker_delay, static_cast<uint16_t>(rng() % 3 ? rng() % 4 : rng()));
            c.ram8(r + brmk::effect_width, static_cast<uint8_t>(8 * (1 + rng() % 4)));
            c.ram8(r + brmk::effect_height, static_cast<uint8_t>(8 * (1 + rng() % 4)));
            c.ram32(r + brmk::effect_frame, rng() % 8 ? rng() & 0x7FFFFFFF : rng() | 0x80000000u);
        }
        for (int u = 0; u < 3; ++u) c.call(kFrameWait).call(kUpdate, regs_a6());
        c.frame_limit = 6;
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// The probe alone, from random records, views, name tables and
// scroll_variant.
TEST(EffectProbing, ProbeAgreesWithTheFloor) {
    std::mt19937 rng(9014);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "name-table probe from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(brmk::scroll_variant, rng() % 2 ? 0 : 0x80);
        for (uint32_t layer : {brmk::layer_a, brmk::layer_b}) {
            c.ram16(layer + brmk::layer_nt_vram, static_cast<uint16_t>(rng() % 2 ? rng() & 0xE000 : rng()));
            c.ram16(layer + brmk::layer_view_x, static_cast<uint16_t>(rng()));
            c.ram16(layer + brmk::layer_view_y, static_cast<uint16_t>(rng()));
        }
        std::vector<uint8_t> vram(0x10000);
        for (size_t i = 0; i < vram.size(); i += 2)
            if (rng() % 3 == 0) vram[i + 1] = static_cast<uint8_t>(rng() | 1);
        c.patches.push_back({bench::Space::Vram, 0, vram});
        for (int k = 0; k < 4; ++k) {
            const uint32_t r = record(static_cast<int>(rng() % 24));
            c.ram16(r + brmk::effect_x, static_cast<uint16_t>(rng()));
            c.ram16(r + brmk::effect_y, static_cast<uint16_t>(rng()));
            bench::Registers in = regs_a6();
            in.a[0] = r;
            c.call(0x0A5302, in);
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
