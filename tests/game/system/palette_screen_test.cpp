// Palettes, fades and the shared screen helpers on the routine bench: the
// case files (palette_*, screen_*), the fade's pace over whole frames, the
// flash of line 3, the shared picture loader, the translation against the
// floor, and the flow of a screen that fades in and waits for the fade.
// Neighbours of other services (the DMA queue, the immediate transfer) are
// stand-ins, bypassed so that they keep answering once those are built.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "packed_block.h"

namespace {

constexpr uint32_t kUpload = 0x0B687E;
constexpr uint32_t kFadeMode0 = 0x0B697C;
constexpr uint32_t kFadeLine = 0x0B69BC;
constexpr uint32_t kFadeStep = 0x0B6A4A;
constexpr uint32_t kWaitForBlank = 0x0B61C0;
constexpr uint32_t kScreenReset = 0x0C1E36;
constexpr uint32_t kFrameWait = 0x0C1E7A;
constexpr uint32_t kPictureLoader = 0x0C1E9A;
constexpr uint32_t kQueueAdd = 0x0B5C7C;
constexpr uint32_t kQueueRun = 0x0B5D3E;
constexpr uint32_t kImmediateDma = 0x0B5E08;
constexpr uint32_t kLines = 0x1FF100;  // fixture palette lines in the image

// Entry d has d one bits among bits 7-1, spread from bit 7 down.
const std::vector<uint8_t> kStepTable = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};

std::vector<uint8_t> words(const std::vector<uint16_t>& ws) {
    std::vector<uint8_t> v;
    for (uint16_t w : ws) {
        v.push_back(static_cast<uint8_t>(w >> 8));
        v.push_back(static_cast<uint8_t>(w));
    }
    return v;
}

uint16_t ram16(const std::vector<uint8_t>& ram, uint32_t addr) {
    return static_cast<uint16_t>(ram[addr & 0xFFFF] << 8 | ram[(addr + 1) & 0xFFFF]);
}

// Four target lines of valid colours; colour 1 of line 0 equals the shadow's.
std::vector<uint16_t> target_lines() {
    std::mt19937 rng(4107);
    std::vector<uint16_t> v(64);
    for (uint16_t& c : v) c = static_cast<uint16_t>(rng() & 0x0EEE);
    v[0] = 0x0EEE;
    v[1] = 0x0A4C;
    return v;
}

void setup_fade(bench::Case& c) {
    c.piece_bytes(brmk::fade_step_table, kStepTable);
    c.piece_bytes(kLines, words(target_lines()));
    for (uint32_t n = 0; n < 4; ++n) c.ram32(brmk::palette_source_ptrs + 4 * n, kLines + 32 * n);
    c.patches.push_back({bench::Space::Ram, brmk::palette_shadow, words({0x0000, 0x0A4C})});
}

TEST(Palettes, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "palette_")) benchtest::expect_case_file(file);
}

// The grey level hands each colour to the mode's fragment through A2, so
// its register contract is held here, with a fragment that goes on with its
// loop as the modes' fragments do, rather than from random states.
TEST(Palettes, GreyLevelKeepsItsRegisterContract) {
    bench::Case c;
    std::string error;
    ASSERT_TRUE(bench::load_case_file(std::string(BRMK_SYSTEM_CASES) + "/palette_grey_levels.json", &c, &error))
        << error;
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), 1u);
    ASSERT_TRUE(r.calls[0].returned) << c.name;
    benchtest::expect_calls_within_contract(r, c.name);
}

TEST(ScreenHelpers, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, "screen_")) benchtest::expect_case_file(file);
}

// A fade from black to $0EEE rises one unit per component ($222) per step,
// on seven consecutive even frame counts in map mode and seven consecutive
// multiples of 4 elsewhere, and ends on the target; a colour already equal
// to its target keeps it.
TEST(Palettes, FadePace) {
    for (const uint8_t game_mode : {0, 1}) {
        bench::Case c;
        c.name = game_mode ? "fade in level pace" : "fade in map pace";
        setup_fade(c);
        c.ram8(brmk::game_mode, game_mode).ram16(brmk::frame_counter, 0);
        c.call(kFadeMode0);
        for (int i = 0; i < 30; ++i) c.call(kWaitForBlank).call(kFadeStep);
        c.keep_frames = true;
        c.frame_limit = 40;
        const bench::Result r = benchtest::expect_case(c);
        std::vector<int> step_counts;
        uint16_t colour = 0;
        for (const bench::Memories& m : r.frame_ends) {
            const uint16_t now = ram16(m.ram, brmk::palette_shadow);
            EXPECT_EQ(ram16(m.ram, brmk::palette_shadow + 2), 0x0A4C) << c.name;
            if (now == colour) continue;
            EXPECT_EQ(now, colour + 0x222) << c.name << ": one unit per component";
            colour = now;
            step_counts.push_back(ram16(m.ram, brmk::frame_counter));
        }
        const int pace = game_mode ? 4 : 2;
        std::vector<int> want;
        for (int k = 1; k <= 7; ++k) want.push_back(pace * k);
        EXPECT_EQ(step_counts, want) << c.name;
        EXPECT_EQ(colour, 0x0EEE) << c.name;
        EXPECT_EQ(r.final.ram[brmk::palette_fade_count & 0xFFFF], 0) << c.name;
    }
}

// While the player is invulnerable in a level, line 3 comes from the flash
// table each frame, a new entry every second frame, and bit 3 is set again
// each time; the first frame after the timer ends sends the shadow's line 3
// and clears the bit, and the next sends nothing.
TEST(Palettes, FlashOfLine3) {
    bench::Case c;
    c.name = "flash of line 3";
    c.piece_bytes(brmk::palette_flash_table, words({0x001F, 0xF100, 0x001F, 0xF120, 0x001F, 0xF140, 0x001F, 0xF160}));
    c.ram8(brmk::presentation_state, 1).ram8(brmk::sprite_attr_mode, 0).ram8(brmk::palette_mode, 0);
    c.ram32(brmk::player_object_ptr, 0xFF3000).ram16(0xFF3000 + brmk::object_invuln_timer, 100);
    c.ram16(brmk::frame_counter, 0);
    c.stand_in(kQueueAdd, bench::StandInKind::Return);
    c.bypass.push_back(kQueueAdd);
    c.piece_asm(0x1FF000, "        clr.w   (0xFF3096).l               | the timer runs out\n        rts\n");
    for (int i = 0; i < 6; ++i) c.call(kWaitForBlank).call(kUpload);
    c.call(0x1FF000);
    for (int i = 0; i < 2; ++i) c.call(kWaitForBlank).call(kUpload);
    c.keep_frames = true;
    const bench::Result r = benchtest::expect_case(c);
    std::vector<uint32_t> sent;
    for (const bench::JournalEntry& j : r.journal) {
        if (j.at != kQueueAdd) continue;  // the blank's sound tick and joypad read
        sent.push_back(j.regs.D[0]);
        EXPECT_EQ(j.regs.D[1], 96u);
    }
    const std::vector<uint32_t> want = {0x1FF100, 0x1FF120, 0x1FF120, 0x1FF140, 0x1FF140, 0x1FF160, 0xFFFF6AB8};
    EXPECT_EQ(sent, want);
    for (size_t f = 0; f < 6 && f < r.frame_ends.size(); ++f)
        EXPECT_EQ(r.frame_ends[f].ram[brmk::palette_flags & 0xFFFF], 8) << "bit 3 set again after flash frame " << f;
    EXPECT_EQ(r.final.ram[brmk::palette_flags & 0xFFFF], 0);
}

// The shared picture: the tiles unpacked into picture_buffer and sent as
// half their length in words (an odd last byte is dropped), the name table
// into plane B with the base $6117, the four palettes as the sources.
TEST(ScreenHelpers, PictureLoader) {
    std::mt19937 rng(1104);
    std::vector<uint8_t> tiles(101);
    for (uint8_t& b : tiles) b = static_cast<uint8_t>(rng() % 7 ? rng() % 4 : rng());
    std::vector<uint16_t> names(40 * 28);
    for (size_t i = 0; i < names.size(); ++i) names[i] = static_cast<uint16_t>((i * 37) & 0xFFFF);
    bench::Case c;
    c.name = "shared picture";
    c.piece_bytes(brmk::shared_picture_packed, packtest::encode(tiles));
    c.piece_bytes(brmk::shared_picture_names, words(names));
    c.stand_in(kImmediateDma, bench::StandInKind::Return);
    c.bypass.push_back(kImmediateDma);
    c.call(kPictureLoader);
    const bench::Result r = benchtest::expect_case(c);
    const size_t at = brmk::picture_buffer & 0xFFFF;
    EXPECT_EQ(std::vector<uint8_t>(r.final.ram.begin() + at, r.final.ram.begin() + at + tiles.size()), tiles);
    ASSERT_EQ(r.journal.size(), 1u);
    const M68KState& dma = r.journal[0].regs;
    EXPECT_EQ(dma.D[0], 0x00FF406Eu);
    EXPECT_EQ(dma.D[1], 0x22E0u);
    EXPECT_EQ(dma.D[2], 0x40000080u);
    EXPECT_EQ(dma.D[3], 50u) << "101 bytes: 50 words";
    for (int row : {0, 13, 27}) {
        for (int col : {0, 21, 39}) {
            const uint16_t w = names[static_cast<size_t>(row * 40 + col)];
            const uint16_t want = static_cast<uint16_t>(((0x6117 + (w & 0x7FF)) & 0xFFFF) | (w & 0xF800));
            const uint32_t cell = 0xE000 + static_cast<uint32_t>(row * 128 + col * 2);
            EXPECT_EQ(r.final.vram[cell] << 8 | r.final.vram[cell + 1], want) << row << "," << col;
        }
    }
    // With the game's own transfer: 100 bytes at VRAM $22E0, the 101st not.
    c.stand_ins.clear();
    c.bypass.clear();
    c.patches.push_back({bench::Space::Vram, 0x22E0 + 100, {0xAB, 0xCD}});
    const bench::Result t = benchtest::expect_case(c);
    EXPECT_EQ(std::vector<uint8_t>(t.final.vram.begin() + 0x22E0, t.final.vram.begin() + 0x22E0 + 100),
              std::vector<uint8_t>(tiles.begin(), tiles.begin() + 100));
    EXPECT_EQ(t.final.vram[0x22E0 + 100], 0xAB) << "the odd last byte is not sent";
    const uint32_t sources[] = {brmk::shared_picture_palette_0, brmk::shared_picture_palette_1,
                                brmk::shared_picture_palette_2, brmk::shared_picture_palette_3};
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t p = brmk::palette_source_ptrs + 4 * n;
        EXPECT_EQ(static_cast<uint32_t>(ram16(r.final.ram, p)) << 16 | ram16(r.final.ram, p + 2), sources[n]) << n;
    }
}

TEST(Palettes, TranslationAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        bench::Case c;
        c.name = "fade step and line set-up from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::fade_step_table, kStepTable);
        c.ram8(brmk::palette_fade_count, static_cast<uint8_t>(seed)).ram16(brmk::frame_counter, 0);
        c.ram8(brmk::game_mode, static_cast<uint8_t>(seed % 2));
        for (int i = 0; i < 3; ++i) c.call(kFadeStep);
        bench::Registers line;
        line.a[0] = 0xFF2000;
        line.a[3] = brmk::fade_step_table;
        line.a[4] = 0xFF2100;
        line.a[5] = 0xFF2200;
        c.call(kFadeLine, line);
        benchtest::expect_floor_agrees(c);
    }
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        bench::Case c;
        c.name = "upload and palette modes from random state " + std::to_string(seed);
        c.random_seed = seed;
        setup_fade(c);
        c.piece_bytes(brmk::palette_flash_table, words({0x001F, 0xF100, 0x001F, 0xF120, 0x001F, 0xF140, 0x001F, 0xF160}));
        c.piece_asm(0x0B6CDA, "        move.w  d0,(a0)+\n        dbf     d7,.-0x2A\n        rts\n");
        c.piece_asm(0x0B6D0E, "        lsl.w   #8,d0\n        move.w  d0,(a0)+\n        dbf     d7,.-0x60\n        rts\n");
        c.stand_in(kQueueAdd, bench::StandInKind::Return);
        c.bypass.push_back(kQueueAdd);
        c.ram32(brmk::player_object_ptr, 0xFF3000);
        for (uint32_t entry : {0x0B6B90u, 0x0B6BC6u, 0x0B6BFCu, 0x0B6B38u, 0x0B6AE4u, 0x0B6A3Au}) c.call(entry).call(kUpload);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(ScreenHelpers, TranslationAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        bench::Case c;
        c.name = "screen helpers from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> tiles(64 + seed);
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>(i * seed);
        c.piece_bytes(brmk::shared_picture_packed, packtest::encode(tiles));
        for (uint32_t at : {0x0B581Cu, 0x0B5832u, 0x0B5848u, 0x0B5894u, 0x0B5952u, 0x0B5AE6u, 0x0B5C3Cu, kQueueAdd, kQueueRun,
                            kImmediateDma}) {
            c.stand_in(at, bench::StandInKind::Return);
            c.bypass.push_back(at);
        }
        c.ram8(brmk::palette_fade_count, 2).ram8(brmk::game_mode, 0);
        c.call(kScreenReset).call(kPictureLoader).call(kFrameWait);
        c.frame_limit = 20;
        benchtest::expect_floor_agrees(c);
    }
}

// A screen fades in: screen reset, the sources set, the fade set up, then
// the frame wait with its service until the fade is done, all with the
// game's own DMA queue, VDP set-up and scroll writers. It returns right
// after the seventh step (24 frames after the first in level pace, 12 on the
// map) with CRAM on the targets, the queue empty and the count 0.
TEST(PaletteFlow, ScreenFadesInAndWaits) {
    for (const uint8_t game_mode : {1, 0}) {
        bench::Case c;
        c.name = game_mode ? "fade-in in level pace" : "fade-in in map pace";
        setup_fade(c);
        c.ram8(brmk::game_mode, game_mode).ram16(brmk::frame_counter, 0);
        c.call(kScreenReset).call(kFadeMode0).call(kFrameWait);
        c.keep_frames = true;
        c.frame_limit = 40;
        const bench::Result r = benchtest::expect_case(c);
        const int pace = game_mode ? 4 : 2;
        int first = -1;
        for (const bench::Memories& m : r.frame_ends)
            if (first < 0 && ram16(m.ram, brmk::palette_shadow) != 0) first = ram16(m.ram, brmk::frame_counter);
        EXPECT_EQ(first, pace) << c.name;
        EXPECT_EQ(ram16(r.final.ram, brmk::frame_counter), first + 6 * pace) << c.name << ": returns after the seventh step";
        EXPECT_EQ(r.final.ram[brmk::palette_fade_count & 0xFFFF], 0) << c.name;
        const std::vector<uint16_t> targets = target_lines();
        for (size_t i = 0; i < 64; ++i) EXPECT_EQ(r.final.cram[i], targets[i]) << c.name << " colour " << i;
        EXPECT_EQ(static_cast<uint32_t>(ram16(r.final.ram, brmk::dma_queue_ptr)) << 16 | ram16(r.final.ram, brmk::dma_queue_ptr + 2),
                  0xFFFF63AEu);
        EXPECT_EQ(r.final.ram[brmk::dma_queue_buffer & 0xFFFF], 0xFF);
        EXPECT_EQ(r.final.vdp_reg[1], 0x64) << c.name << ": the display on";
    }
}

}  // namespace
