// The title screen and main menu (func_09F510 with its frames, picture,
// labels, mosaic and H-blank handler), the main menu's actions with the
// password's hidden codes, and the front-end screen set-up func_0A06EA, on
// the routine bench over the fixture of front_end_fixture.h: pads go
// through the real joypad read, frames through the real frame wait,
// vertical blank and H-blank interrupts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "front_end_fixture.h"
#include "genesis_runtime.h"

namespace {

using namespace frontend;

constexpr uint16_t kUp = 1, kDown = 2, kB = 16, kC = 32, kA = 64, kStart = 128;

// The screen set-up (the fade to black waited out) takes the bench's first
// frames: title frame n (loop_counter_b = n) is bench frame n + 6. It begins
// with the blank that reads that bench frame's pads and ends just before the
// next blank, its raster lines and what follows them done.
constexpr int kSetUpFrames = 6;
constexpr int bench_frame(int title_frame) { return title_frame + kSetUpFrames; }

// A run of the title from its call, `title_frames` title frames long.
bench::Case title_case(const std::string& name, int title_frames) {
    bench::Case c;
    c.name = name;
    lay_fixture(c);
    c.call(kTitle);
    c.frame_limit = bench_frame(title_frames) + 1;
    c.keep_frames = true;
    c.pads.assign(static_cast<size_t>(c.frame_limit), {0, 0});
    c.expect = nlohmann::json::parse(R"({"end": "frame_limit"})");
    return c;
}
// Pads held over title frames [from, to).
void hold_title(bench::Case& c, uint16_t mask, int from, int to) {
    hold(c, mask, bench_frame(from), bench_frame(to), c.frame_limit);
}
const bench::Memories& at_title_frame(const bench::Result& r, int n) {
    return r.frame_ends.at(static_cast<size_t>(bench_frame(n)));
}

// What the title leaves for its actions' own frames: its H-blank handler on
// every line, and a raster wait already over.
void title_raster_state(bench::Case& c) {
    c.ram32(brmk::ram_hblank_vector + 2, kRasterHandler);
    c.vdp_registers.push_back({10, 0});
    c.ram16(brmk::raster_line, 120);
    c.ram32(brmk::y_accel, brmk::raster_table);
}

TEST(FrontEnd, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_FRONT_END_CASES, "title_")) benchtest::expect_case_file(file);
    for (const auto& file : benchtest::case_files(BRMK_FRONT_END_CASES, "menu_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The front-end screen set-up.

TEST(ScreenSetUp, LeavesTheSameStandardStateEachTimeAfterTheTitlesRaster) {
    // What the title leaves: its H-blank handler on every line, the
    // interrupt on, scroll mode 2 and moved planes, cells and tile 0 drawn,
    // sprites shown.
    auto after_title = [](int calls) {
        bench::Case c;
        c.name = "screen set-up, " + std::to_string(calls) + " call(s)";
        lay_fixture(c);
        c.ram32(brmk::ram_hblank_vector + 2, kRasterHandler);
        c.vdp_registers = {{0, 0x14}, {10, 0}, {4, 0x06}, {11, 0x02}};
        c.ram8(brmk::vdp_scroll_mode, 2);
        for (uint32_t w : {0xFFF8BCu, 0xFFF8BEu, 0xFFF8EAu, 0xFFF8ECu}) c.ram16(w, 0x1234);
        for (uint32_t i = 0; i < 640; i += 2) c.ram16(brmk::sprite_table + i, 0x5A5A);
        c.patches.push_back({bench::Space::Vram, 0x0000, std::vector<uint8_t>(32, 0x77)});
        for (uint32_t plane : {0xC000u, 0xD000u, 0xE000u})
            c.patches.push_back({bench::Space::Vram, plane + 0x100, std::vector<uint8_t>(64, 0x66)});
        c.registers.a[5] = 0x12345678;
        for (int i = 0; i < calls; ++i) c.call(kScreenSetUp);
        c.frame_limit = 30;
        c.trace = {{brmk::palette_fade_count, brmk::palette_fade_count}, {brmk::vdp_scroll_mode, brmk::vdp_scroll_mode}};
        // The fill runs as itself, in the floor, so that its registers are
        // journalled.
        c.stand_in(0x0B5EBC, bench::StandInKind::Floor);
        c.bypass.push_back(0x0B5EBC);
        c.expect = nlohmann::json::parse(R"({"registers": {"a5": "$0BD401"},
            "clobbers": ["d0", "d1", "d2", "d3", "d4", "d7", "a0", "a1"]})");
        return c;
    };
    const bench::Result once = benchtest::expect_case(after_title(1));
    const bench::Result twice = benchtest::expect_case(after_title(2));
    for (const bench::Result* r : {&once, &twice}) {
        const bench::Memories& m = r->final;
        const size_t calls = r->calls.size();
        SCOPED_TRACE(std::to_string(calls) + " call(s)");
        // The fade to black was waited out before anything changed.
        ASSERT_EQ(calls_of(*r, kFadeToBlack).size(), calls);
        ASSERT_EQ(calls_of(*r, kFadeWait).size(), calls);
        const auto first_mode = std::find_if(r->writes.begin(), r->writes.end(),
                                             [](const bench::Write& w) { return w.at == brmk::vdp_scroll_mode; });
        ASSERT_NE(first_mode, r->writes.end());
        const auto last_fade_step = std::find_if(std::make_reverse_iterator(first_mode), r->writes.rend(),
                                                 [](const bench::Write& w) { return w.at == brmk::palette_fade_count; });
        ASSERT_NE(last_fade_step, r->writes.rend());
        EXPECT_EQ(last_fade_step->bytes, std::vector<uint8_t>{0}) << "the fade had ended";
        EXPECT_GE(first_mode->frame, 6);
        // The standard targets, the H-blank interrupt off, the layout.
        EXPECT_EQ(ram16(m, brmk::ram_hblank_vector), 0x4EF9);
        EXPECT_EQ(ram32(m, brmk::ram_hblank_vector + 2), 0x0B600Eu);
        EXPECT_EQ(ram32(m, brmk::ram_vblank_vector + 2), 0x0B5FF0u);
        EXPECT_EQ(m.vdp_reg[0], 0x04);
        const uint8_t layout[][2] = {{2, 0x30}, {3, 0x34}, {4, 0x07}, {5, 0x58}, {11, 0x00}, {12, 0x81}, {13, 0x2F}};
        for (const auto& [reg, v] : layout) EXPECT_EQ(m.vdp_reg[reg], v) << "register " << int(reg);
        EXPECT_EQ(ram8(m, brmk::vdp_scroll_mode), 0);
        // Planes, tile 0 and sprites clear; the scroll words and what they
        // were written to zero.
        for (uint32_t a = 0xC000; a < 0xF000; a += 2) ASSERT_EQ(vram16(m, a), 0) << std::hex << a;
        for (uint32_t a = 0; a < 0x20; a += 2) EXPECT_EQ(vram16(m, a), 0) << "tile 0";
        for (uint32_t i = 0; i < 640; i += 2) ASSERT_EQ(ram16(m, brmk::sprite_table + i), 0);
        for (uint32_t a = 0xB000; a < 0xB008; a += 2) EXPECT_EQ(vram16(m, a), 0) << "the first sprite entry";
        for (uint32_t w : {0xFFF8BCu, 0xFFF8BEu, 0xFFF8EAu, 0xFFF8ECu}) EXPECT_EQ(ram16(m, w), 0);
        EXPECT_EQ(vram16(m, 0xBC00), 0);
        EXPECT_EQ(vram16(m, 0xBC02), 0);
        EXPECT_EQ(m.vsram[0], 0);
        EXPECT_EQ(m.vsram[1], 0);
        // The font and the stars.
        const auto font = calls_of(*r, kFontLoad);
        const auto stars = calls_of(*r, kStarSetUp);
        const auto sprites = calls_of(*r, kStarSprites);
        ASSERT_EQ(font.size(), calls);
        ASSERT_EQ(stars.size(), calls);
        ASSERT_EQ(sprites.size(), calls);
        for (const auto& s : stars) EXPECT_EQ(s.regs.A[5], 0x0BD401u);
        // The three plane clears fill too; tile 0's fill comes last.
        const auto fill = calls_of(*r, 0x0B5EBC);
        ASSERT_EQ(fill.size(), 4 * calls);
        for (size_t i = 3; i < fill.size(); i += 4) {
            EXPECT_EQ(fill[i].regs.D[0], 0u);
            EXPECT_EQ(fill[i].regs.D[1], 0u);
            EXPECT_EQ(fill[i].regs.D[2], 0x40000080u);
            EXPECT_EQ(fill[i].regs.D[3], 0x20u);
        }
        EXPECT_EQ(sprites.back().frame, stars.back().frame);
    }
    // Twice gives the same state as once, but for the stars (stand-ins
    // here) and what every frame changes.
    EXPECT_EQ(once.final.vram, twice.final.vram);
    EXPECT_EQ(once.final.vsram, twice.final.vsram);
    EXPECT_EQ(once.final.vdp_reg, twice.final.vdp_reg);
    std::vector<uint8_t> a = once.final.ram, b = twice.final.ram;
    for (uint32_t addr : {brmk::frame_counter, brmk::frame_counter + 1}) a[addr & 0xFFFF] = b[addr & 0xFFFF] = 0;
    for (uint32_t addr = 0xFFFF00; addr <= 0xFFFFFF; ++addr) a[addr & 0xFFFF] = b[addr & 0xFFFF] = 0;  // the stack
    EXPECT_EQ(a, b);
}

TEST(ScreenSetUp, UploadsTheFrontEndsStarTilesAndDrawsTheStarsOnce) {
    // The star field's set-up and draw run as themselves.
    bench::Case c;
    c.name = "screen set-up with the star field";
    lay_fixture(c);
    for (uint32_t at : {kStarSetUp, kStarSprites}) {
        std::erase(c.bypass, at);
        std::erase_if(c.stand_ins, [at](const bench::StandIn& s) { return s.at == at; });
    }
    c.call(kScreenSetUp);
    c.frame_limit = 30;
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    EXPECT_TRUE(calls_of(r, kStarSetUp).empty());
    const uint8_t colours[] = {0x11, 0x22, 0x33, 0x44, 0x55};
    for (uint32_t g = 0; g < 5; ++g) {
        for (uint32_t i = 0; i < 32; ++i)
            ASSERT_EQ(m.vram[0xD0E0 + 32 * g + i], i == 0 ? colours[g] : 0) << "tile " << g << ", byte " << i;
    }
    // The 65 entries from the seeded records, queued once and not yet run.
    for (uint32_t i = 0; i < 65; ++i) {
        const uint32_t e = brmk::sprite_table + 8 * i;
        ASSERT_EQ(ram16(m, e), ram16(m, 0xFFD724 + 8 * i) + 128) << "entry " << i;
        ASSERT_EQ(ram16(m, e + 6), ram16(m, 0xFFD720 + 8 * i) + 128) << "entry " << i;
        ASSERT_LT(ram16(m, 0xFFD720 + 8 * i), 320) << "star " << i;
        ASSERT_LT(ram16(m, 0xFFD724 + 8 * i), 224) << "star " << i;
    }
    EXPECT_EQ(m.ram[(brmk::sprite_table + 8 * 64 + 3) & 0xFFFF], 0);
    EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), 0xFFFF63B8u) << "one queued transfer";
}

// ---------------------------------------------------------------------------
// The title's set-up and first frames.

TEST(Title, SetUpPlaysTheMusicLoadsThePictureAndInstallsItsHandler) {
    for (const bool music_on : {false, true}) {
        bench::Case c = title_case(music_on ? "set-up, title music on" : "set-up, other music", 3);
        c.ram16(brmk::music_current, music_on ? 6 : 2);
        c.ram16(brmk::title_highlight_phase, 1);
        // The unpacked tiles, as the decompressor would leave them.
        std::vector<uint8_t> tiles(0x3400);
        for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        c.patches.push_back({bench::Space::Ram, brmk::title_tiles_unpacked, tiles});
        for (uint32_t i = 0; i < 130; ++i) c.ram16(brmk::raster_table + 2 * i, 0x5555);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.end, bench::End::FrameLimit) << c.name;
        const bench::Memories& m = at_title_frame(r, 1);
        EXPECT_EQ(ram16(m, brmk::loop_counter_b), 1) << "the set-up takes the first bench frames";

        const auto music = calls_of(r, kPlayMusic);
        if (music_on) {
            EXPECT_TRUE(music.empty()) << c.name;
        } else {
            ASSERT_EQ(music.size(), 1u) << c.name;
            EXPECT_EQ(music[0].regs.D[0], 6u);
            EXPECT_EQ(music[0].frame, 0);
        }
        // The order of the set-up's services (the fade wait's own steps left
        // out).
        std::vector<uint32_t> order;
        for (const auto& e : r.journal)
            if (e.at != 0x1FDC20 && e.frame <= bench_frame(1) && e.at != kTextPrinter && e.at != kFadeStep)
                order.push_back(e.at);
        const std::vector<uint32_t> want = {kFadeToBlack, kFadeWait, kFontLoad, kStarSetUp, kStarSprites,
                                            kFadeStart,   kUnpack,   kNameBlock};
        ASSERT_GE(order.size(), want.size());
        EXPECT_EQ(std::vector<uint32_t>(order.begin() + (music_on ? 0 : 1), order.begin() + (music_on ? 0 : 1) + 8), want)
            << c.name;
        const auto unpack = calls_of(r, kUnpack);
        ASSERT_EQ(unpack.size(), 1u);
        EXPECT_EQ(unpack[0].regs.A[0], 0x031940u);
        EXPECT_EQ(unpack[0].regs.A[1], 0xFF6E40u);
        const auto block = calls_of(r, kNameBlock);
        ASSERT_EQ(block.size(), 1u);
        EXPECT_EQ(block[0].regs.A[0], 0x032560u);
        EXPECT_EQ(block[0].regs.A[1], 0xE080u);
        EXPECT_EQ(block[0].regs.D[0] & 0xFFFF, 0xE001u);
        EXPECT_EQ(block[0].regs.D[1], 32u);
        EXPECT_EQ(block[0].regs.D[2], 13u);
        // $1A00 words from the unpacked tiles to VRAM $0020.
        EXPECT_TRUE(std::equal(tiles.begin(), tiles.end(), m.vram.begin() + 0x20)) << "tiles at VRAM $0020";
        // The palettes: line 3 black for the first fade, the logo's later.
        EXPECT_EQ(fade_log(m), std::vector<uint32_t>{0x0B6B44});
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs), 0x111A92u);
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 4), 0x111A52u);
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 8), 0x111A72u);
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 12), 0x111A12u);
        // Plane B on the plane A table, still; the handler on every line
        // until it has drawn the mosaic's 120 (every other line would give
        // it no more than 112 of the picture's 224), then the interrupt off.
        EXPECT_EQ(m.vdp_reg[4], 0x06);
        EXPECT_EQ(m.vdp_reg[10], 0x00);
        EXPECT_EQ(ram16(m, brmk::raster_line), 120);
        EXPECT_EQ(ram32(m, brmk::y_accel), (brmk::raster_table & 0xFFFFFF) + 2 * 120);
        EXPECT_EQ(m.vdp_reg[0], 0x04);
        EXPECT_EQ(ram16(m, brmk::layer_b + brmk::layer_hscroll), 0);
        EXPECT_EQ(ram32(m, brmk::ram_hblank_vector + 2), kRasterHandler);
        EXPECT_EQ(ram32(m, brmk::ram_vblank_vector + 2), 0x0B5FF0u);
        EXPECT_EQ(ram16(m, brmk::text_plane_base), 0xC000);
        // The menu state and an empty mosaic table of 120 words.
        EXPECT_EQ(ram16(m, brmk::menu_cursor), 0);
        EXPECT_EQ(ram16(m, brmk::menu_last_index), 2);
        EXPECT_EQ(ram16(m, brmk::title_mosaic_height), 16);
        for (uint32_t i = 0; i < 130; ++i)
            EXPECT_EQ(ram16(m, brmk::raster_table + 2 * i), i < 120 ? 0 : 0x5555) << "table word " << i;
        // The first frame prints the three labels with $A000, then the
        // selected one in its highlight.
        EXPECT_EQ(cells_text(m, 16, 13, 5), "START");
        EXPECT_EQ(cells_text(m, 16, 16, 7), "OPTIONS");
        EXPECT_EQ(cells_text(m, 16, 19, 6), "PASSWD");
        EXPECT_EQ(cell(m, 16, 16), 0xA000 + 'O');
        EXPECT_EQ(cell(m, 16, 19), 0xA000 + 'P');
        EXPECT_EQ(cell(m, 16, 13) & 0xFF00, ram16(m, brmk::text_attr) & 0xFF00);
    }
}

TEST(Title, NoticeLineByTheHiddenOptionAndTheRegion) {
    const struct {
        const char* name;
        uint8_t option, region;
        const char* shown;
    } rows[] = {
        {"option off", 0, 0xFF, ""},
        {"option on, overseas", 0xFF, 0xFF, "NOTICEUSA"},
        {"option on, domestic", 0xFF, 0, "NOTICEJAP"},
    };
    for (const auto& row : rows) {
        bench::Case c = title_case(row.name, 2);
        c.ram8(brmk::option_bytes, row.option).ram8(brmk::region_flags + 1, row.region);
        c.ram16(brmk::text_attr, 0x1000);  // what the last screen left
        const bench::Result r = benchtest::expect_case(c);
        const std::string shown = cells_text(r.final, 11, 25, 9);
        if (*row.shown) {
            EXPECT_EQ(shown, row.shown) << row.name;
            EXPECT_EQ(cell(r.final, 11, 25), 0x1000 + 'N') << row.name << ": the attribute left in force";
        } else {
            EXPECT_EQ(shown, std::string(9, '\0')) << row.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Frames 60 to 130: the logo, the mosaic, the highlight.

TEST(Title, LogoAtFrameSixtyThenTheMosaicDownToTheIdentity) {
    bench::Case c = title_case("logo and mosaic", 131);
    const bench::Result r = benchtest::expect_case(c);
    for (int n = 58; n <= 62; ++n) {
        const bench::Memories& m = at_title_frame(r, n);
        ASSERT_EQ(ram16(m, brmk::loop_counter_b), n);
        EXPECT_EQ(m.vdp_reg[4], n < 60 ? 0x06 : 0x07) << "frame " << n;
        EXPECT_EQ(ram16(m, brmk::layer_b + brmk::layer_hscroll), n < 60 ? 0 : 28) << "frame " << n;
        EXPECT_EQ(vram16(m, 0xBC02), n < 60 ? 0 : 28) << "plane B's scroll word, frame " << n;
    }
    EXPECT_EQ(fade_log(at_title_frame(r, 59)).size(), 1u);
    EXPECT_EQ(fade_log(at_title_frame(r, 60)), (std::vector<uint32_t>{0x0B6B44, 0x111A12})) << "line 3 fades in";
    // The block height: 16 until frame 63, one less after every frame k with
    // k & 3 = 0 from 64, 0 after frame 124. Frame k builds its table after
    // its raster lines, before its end: the state at the end of frame k
    // shows frame k's table and height.
    int height = 16;
    for (int k = 1; k < 130; ++k) {
        const bench::Memories& m = at_title_frame(r, k);
        const int built = k > 60 ? height : 0;
        if (k > 60 && height != 0 && (k & 3) == 0) height -= 1;
        ASSERT_EQ(ram16(m, brmk::title_mosaic_height), height) << "after frame " << k;
        if (built == 0 && k <= 60) {
            ASSERT_EQ(ram16(m, brmk::raster_table + 2 * 17), 0) << "no mosaic up to frame 60, frame " << k;
        } else if (built != 0) {
            for (int line = 0; line < 120; line += 7)
                ASSERT_EQ(ram16(m, brmk::raster_table + 2 * line), (line / built) * built + built / 2)
                    << "frame " << k << ", line " << line;
        }
    }
    EXPECT_EQ(height, 0);
    for (int n : {125, 130})
        for (int k = 0; k < 120; ++k) ASSERT_EQ(ram16(at_title_frame(r, n), brmk::raster_table + 2 * k), k);
    // Plane B stands still below the mosaic's lines: its scroll back at 0
    // and the H-blank interrupt off.
    EXPECT_EQ(r.final.vsram[1], 0);
    EXPECT_EQ(r.final.vdp_reg[0], 0x04);
}

TEST(Title, HighlightStepsEveryFourthFrameFromAStalePhase) {
    // The phase is not set by the title: a value left over by another
    // screen is read as it is (the word at $09F790 + 2 x the value, a 16-bit
    // index) until the first frame whose frame_counter & 3 = 0, which
    // restarts it at 0 (compared unsigned).
    for (const uint16_t stale : {uint16_t{5}, uint16_t{0x8040}}) {
        bench::Case c = title_case("highlight from phase " + std::to_string(stale), 40);
        c.ram16(brmk::title_highlight_phase, stale);
        const bench::Result r = benchtest::expect_case(c);
        const uint32_t stale_at = brmk::title_highlight_attrs + static_cast<uint16_t>(2 * stale);
        const uint16_t stale_word = static_cast<uint16_t>(g_rom[stale_at] << 8 | g_rom[stale_at + 1]);
        int phase = stale;
        for (int n = 1; n < 39; ++n) {
            const uint16_t fc = ram16(at_title_frame(r, n), brmk::frame_counter);
            if ((fc & 3) == 0) phase = phase + 1 > 2 ? 0 : phase + 1;
            const bench::Memories& shown = at_title_frame(r, n);  // printed after the frame's raster lines
            const uint16_t attr = phase == stale ? stale_word : kHighlight[phase];
            ASSERT_EQ(ram16(shown, brmk::text_attr), attr) << c.name << ", frame " << n;
            ASSERT_EQ(cell(shown, 16, 13), static_cast<uint16_t>(attr + 'S')) << c.name << ", frame " << n;
            ASSERT_EQ(ram16(shown, brmk::title_highlight_phase), phase) << c.name << ", frame " << n;
        }
        EXPECT_LE(phase, 2) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Input.

TEST(Title, DirectionsMoveOnReleaseAndWrap) {
    const struct {
        const char* name;
        std::vector<std::array<int, 3>> held;  // mask, from, to (title frames)
        std::vector<std::pair<int, int>> cursor;  // title frame, cursor at its end
    } rows[] = {
        {"down held moves nothing until released", {{kDown, 10, 20}}, {{9, 0}, {15, 0}, {19, 0}, {20, 1}, {30, 1}}},
        {"up and down together record down", {{kUp | kDown, 10, 14}}, {{13, 0}, {14, 1}}},
        {"down, down, down wraps to 0", {{kDown, 10, 12}, {kDown, 20, 22}, {kDown, 30, 32}}, {{12, 1}, {22, 2}, {32, 0}}},
        {"up from 0 wraps to the last entry", {{kUp, 10, 12}}, {{11, 0}, {12, 2}}},
        {"down then up", {{kDown, 10, 12}, {kUp, 20, 25}}, {{12, 1}, {24, 1}, {25, 0}}},
    };
    for (const auto& row : rows) {
        bench::Case c = title_case(row.name, 40);
        for (const auto& h : row.held) hold_title(c, static_cast<uint16_t>(h[0]), h[1], h[2]);
        const bench::Result r = benchtest::expect_case(c);
        for (const auto& [n, cursor] : row.cursor)
            EXPECT_EQ(ram16(at_title_frame(r, n), brmk::menu_cursor), cursor) << row.name << ", frame " << n;
        // Each move restarts the idle count.
        const int last_move = std::max_element(row.held.begin(), row.held.end(),
                                               [](const auto& a, const auto& b) { return a[2] < b[2]; })->at(2);
        EXPECT_EQ(ram16(at_title_frame(r, 40), brmk::loop_frame_counter), 40 - last_move) << row.name;
        EXPECT_TRUE(calls_of(r, kFadeToBlack).size() == 1) << row.name << ": no action";
    }
}

TEST(Title, StartOnTheFirstFrameRunsEntryZerosActionWithoutTheReturnAddress) {
    bench::Case c = title_case("Start on the first frame", 3);
    c.ram16(brmk::menu_cursor, 2);  // cleared by the set-up
    longs(c, brmk::title_actions, {kCaseCode, kCaseCode + 0x10, kCaseCode + 0x20});
    arrive_at(c, kCaseCode);
    c.calls[0].set.a[7] = 0xFFFF00;  // the title's entry sees $FFFEFC
    hold(c, kStart, 0, c.frame_limit, c.frame_limit);
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$1FF000"})");
    const bench::Result r = benchtest::expect_case(c);
    const auto arrival = calls_of(r, kCaseCode);
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].regs.A[7], 0xFFFF00u) << "one long above the title's entry";
    EXPECT_EQ(arrival[0].frame, bench_frame(1));
}

TEST(Title, IdleTimeOutCountsFromTheLastMoveNotFromOtherButtons) {
    // A, B and C neither act nor restart the count; a move does. The screen
    // fades out 1500 frames after the last move and returns once the fade
    // is over; the fade frames write no scroll.
    bench::Case c = title_case("idle time-out", 1620);
    c.expect = nlohmann::json::object();
    hold_title(c, kA, 20, 40);
    hold_title(c, kB, 45, 60);
    hold_title(c, kC, 65, 80);
    hold_title(c, kDown, 95, 100);
    hold_title(c, kA | kB | kC, 300, 400);
    c.keep_frames = false;
    c.stand_in(kHScrollWrite, bench::StandInKind::Floor);
    c.bypass.push_back(kHScrollWrite);
    c.after_frame = [](int f) {
        if (f == bench_frame(99)) {
            EXPECT_EQ(glue_peek16(brmk::loop_frame_counter), 99) << "A, B, C did not restart it";
        }
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 1u);
    const auto fades = calls_of(r, kFadeToBlack);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1].frame, bench_frame(1600)) << "1500 frames after the move at frame 100";
    EXPECT_EQ(r.calls[0].frame_out, bench_frame(1607)) << "seven fade frames, and the last one finished";
    EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0);
    EXPECT_EQ(ram16(r.final, brmk::menu_cursor), 1);
    for (const auto& e : calls_of(r, kHScrollWrite)) EXPECT_LE(e.frame, bench_frame(1600)) << "a scroll write in a fade frame";
    std::vector<int> star_frames;
    for (const auto& e : calls_of(r, kStarMove))
        if (e.frame > bench_frame(1600)) star_frames.push_back(e.frame);
    EXPECT_EQ(star_frames.size(), 7u) << "the stars move in every fade frame";
}

// ---------------------------------------------------------------------------
// The mosaic builder and the H-blank handler.

TEST(Mosaic, BuilderWritesWholeGroupsAndLowersTheHeightEveryFourthFrame) {
    const struct {
        uint16_t n;
        int words;
    } rows[] = {{1, 120}, {11, 121}, {7, 126}, {16, 128}, {13, 130}, {6, 120}, {9, 126}};
    for (const auto& row : rows) {
        for (const uint16_t frame : {uint16_t{64}, uint16_t{65}}) {
            bench::Case c;
            c.name = "mosaic N=" + std::to_string(row.n) + ", frame " + std::to_string(frame);
            c.ram16(brmk::title_mosaic_height, row.n).ram16(brmk::loop_counter_b, frame);
            for (uint32_t i = 0; i < 140; ++i) c.ram16(brmk::raster_table + 2 * i, 0xEEEE);
            c.call(kMosaicBuilder);
            c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d6", "d7", "a0"]})");
            const bench::Result r = benchtest::expect_case(c);
            const bench::Memories& m = r.final;
            for (int i = 0; i < 140; ++i) {
                const int want = i < row.words ? (i / row.n) * row.n + row.n / 2 : 0xEEEE;
                ASSERT_EQ(ram16(m, brmk::raster_table + 2 * i), want) << c.name << ", word " << i;
            }
            EXPECT_EQ(ram16(m, brmk::title_mosaic_height), frame == 64 ? row.n - 1 : row.n) << c.name;
            EXPECT_EQ(r.cpu.A[0], 0xFFFFCE40u + 2 * static_cast<uint32_t>(row.words)) << c.name;
        }
    }
}

TEST(Mosaic, TranslationsAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c;
        c.name = "mosaic builder from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram16(brmk::title_mosaic_height, static_cast<uint16_t>(1 + seed * 5 % 40));
        c.call(kMosaicBuilder);
        benchtest::expect_floor_agrees(c);

        bench::Case h;
        h.name = "H-blank handler from random state " + std::to_string(seed);
        h.random_seed = seed;
        h.ram32(brmk::y_accel, brmk::raster_table + 2 * static_cast<uint32_t>(seed));
        for (int i = 0; i < 3; ++i) h.calls.push_back({kRasterHandler, {}, true, {}});
        benchtest::expect_floor_agrees(h);

        // The frame finisher with a random block height writes its table
        // over the top of work RAM, the stack and the interrupt slots
        // included: the two runs still agree.
        bench::Case f;
        f.name = "frame finisher from random state " + std::to_string(seed);
        f.random_seed = seed;
        f.frame_limit = 3;
        f.call(kFrameFinisher);
        benchtest::expect_floor_agrees(f);
    }
}

// ---------------------------------------------------------------------------
// The main menu's actions.

TEST(Actions, NewGameWaitsForTheFadeThenTheReleaseThenTheMusicFade) {
    // Start on the first frame (entry 0); Start and A let go at `release`,
    // the music fade ended by the case at `music_end` (title frames).
    const struct {
        const char* name;
        int release, music_end, arrival;
    } rows[] = {
        {"release, then the music fade", 20, 40, 41},
        {"music fade, then the release", 40, 20, 40},
        {"both before the fade's end", 3, 4, 8},
    };
    for (const auto& row : rows) {
        bench::Case c = title_case(row.name, 60);
        hold_title(c, kStart, 0, row.release);
        hold_title(c, kA, 5, row.release);
        c.after_frame = [end = bench_frame(row.music_end)](int f) {
            if (f == end) glue_poke8(brmk::music_fade_active, 1);
        };
        c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$0B7042"})");
        const bench::Result r = benchtest::expect_case(c);
        const auto arrival = calls_of(r, kNewGame);
        ASSERT_EQ(arrival.size(), 1u) << row.name;
        EXPECT_EQ(arrival[0].frame, bench_frame(row.arrival)) << row.name;
        const auto music = calls_of(r, kMusicFade);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].frame, bench_frame(1));
        EXPECT_EQ(calls_of(r, kFadeToBlack).back().frame, bench_frame(1));
        EXPECT_EQ(ram8(r.final, brmk::pad_port_order), 0) << "Start was held on pad 1";
        EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0) << row.name;
    }
}

TEST(Actions, OptionsWaitsForStartsReleaseAndKnowsTheCombination) {
    // Called as the title calls it, with the title's raster state; the
    // joypad read left out so that the held bytes are the case's own.
    const struct {
        const char* name;
        uint8_t buttons;  // joypad_buttons once Start is let go
        bool flag;
    } rows[] = {
        {"the combination", 0x61, true},
        {"the combination with B as well", 0x71, false},
        {"A and C only", 0x60, false},
        {"nothing else", 0x00, false},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        title_raster_state(c);
        arrive_at(c, kOptionsPage);
        c.stand_in(0x0B6E8A, bench::StandInKind::Return);
        c.bypass.push_back(0x0B6E8A);
        c.ram8(brmk::button_flags, 0xFF).ram8(brmk::joypad_buttons, row.buttons);
        c.after_frame = [b = row.buttons](int f) {
            if (f == 12) glue_poke8(brmk::button_flags, 0);  // Start let go
            if (f == 16) glue_poke8(brmk::joypad_buttons, static_cast<uint8_t>(b & 0x0F));  // and the rest
        };
        c.call(kOptionsAction);
        c.frame_limit = 30;
        c.trace = {{brmk::extra_options_flag, brmk::extra_options_flag}};
        c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09FB74"})");
        const bench::Result r = benchtest::expect_case(c);
        const auto arrival = calls_of(r, kOptionsPage);
        ASSERT_EQ(arrival.size(), 1u) << row.name;
        EXPECT_EQ(arrival[0].frame, (row.buttons & 0xF0) ? 17 : 13) << row.name << ": after the releases";
        EXPECT_EQ(ram8(r.final, brmk::extra_options_flag), row.flag ? 0xFF : 0) << row.name;
        if (row.flag) {
            ASSERT_EQ(r.writes.size(), 1u);
            EXPECT_EQ(r.writes[0].frame, 13) << "tested once Start was let go";
        }
    }
    // Start's bit is taken out of the held byte (and is not part of the
    // comparison).
    bench::Case c;
    c.name = "Start's bit cleared";
    lay_fixture(c);
    title_raster_state(c);
    arrive_at(c, kOptionsPage);
    c.stand_in(0x0B6E8A, bench::StandInKind::Return);
    c.bypass.push_back(0x0B6E8A);
    c.ram8(brmk::joypad_buttons, static_cast<uint8_t>(0x80 | brmk::extra_options_buttons));
    c.trace = {{brmk::joypad_buttons, brmk::joypad_buttons}};
    c.call(kOptionsAction);
    c.frame_limit = 20;
    c.after_frame = [](int f) {
        if (f == 12) glue_poke8(brmk::joypad_buttons, 0);
    };
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09FB74"})");
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_GE(r.writes.size(), 1u);
    EXPECT_EQ(r.writes[0].bytes, std::vector<uint8_t>{static_cast<uint8_t>(brmk::extra_options_buttons)});
    EXPECT_EQ(ram8(r.final, brmk::extra_options_flag), 0);
}

TEST(Actions, PasswordGoesOnOrKnowsTheTwoHiddenCodes) {
    const uint32_t first = brmk::special_code_first, second = brmk::special_code_second;
    // The characters entered: a four-character value, then the rest, the
    // other positions empty.
    auto code = [](uint32_t v, const std::vector<uint8_t>& rest) {
        std::vector<uint8_t> chars(22, 0xFF);
        for (size_t i = 0; i < 4; ++i) chars[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
        for (size_t i = 0; i < rest.size(); ++i) chars[4 + i] = rest[i];
        return chars;
    };
    const uint8_t fifth = brmk::special_code_first_fifth;
    const uint8_t fd01 = brmk::special_char_fd01, fcfc = brmk::special_char_fcfc, fcfe = brmk::special_char_fcfe,
                  fd02 = brmk::special_char_fd02, fd03 = brmk::special_char_fd03, fd04 = brmk::special_char_fd04,
                  fd05 = brmk::special_char_fd05;
    // Option bytes $FFFCFB-$FFFD07 before and after: 0 off, 1 on ($FF),
    // 2 the case's pattern kept.
    struct Row {
        const char* name;
        uint8_t leave;
        std::vector<uint8_t> chars;
        std::vector<uint8_t> before;  // 13 bytes
        uint32_t arrival;
        int effect;  // 0: none
        std::vector<uint8_t> after;
    };
    const std::vector<uint8_t> pattern(13, 0x5A);
    std::vector<uint8_t> all_on(13, 0xFF);
    all_on[12] = 0x5A;
    const Row rows[] = {
        {"an accepted password goes on without a comparison", 1, code(first, {fifth}), pattern, kPasswordStart, 0,
         pattern},
        {"first code with its fifth character", 0xFF, code(first, {fifth}), pattern, kTitleAgain, 41,
         {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A}},
        {"first code with another fifth character", 0xFF, code(first, {fd01}), pattern, kTitleAgain, 41,
         {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
        {"first code, left with flag 0", 0, code(first, {}), pattern, kTitleAgain, 41,
         {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
        {"second code with $FFFCFE's and $FFFD01's characters", 0xFF, code(second, {fd01, fcfe}), pattern, kTitleAgain,
         38, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A, 0x5A}},
        {"second code without $FFFD01's character", 0xFF, code(second, {0x70, fd04}), all_on, kTitleAgain, 38,
         {0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x5A}},
        {"second code with character_select on", 0xFF, code(second, {fd03, fcfc, fd01}), all_on, kTitleAgain, 38,
         {0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x5A}},
        {"second code: characters 5-13 count, the 14th not", 0xFF,
         code(second, {0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, 0x70, fd02, fd05}), pattern, kTitleAgain, 38,
         {0xFF, 0x00, 0x00, 0x00, 0x00, 0x5A, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x5A, 0x5A}},
        {"any other entry changes nothing", 0xFF, code(0x01020304, {fd01, fcfe}), pattern, kTitleAgain, 0, pattern},
        {"the second code's characters after the first code", 0xFF, code(first, {fcfe, fd01}), pattern, kTitleAgain,
         41, {0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A}},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        title_raster_state(c);
        c.ram8(brmk::password_leave_flag, row.leave);
        c.patches.push_back({bench::Space::Ram, brmk::password_chars, row.chars});
        c.patches.push_back({bench::Space::Ram, brmk::option_bytes, row.before});
        c.call(kPasswordAction);
        c.frame_limit = 30;
        const bench::Result r = benchtest::expect_case([&] {
            c.expect = nlohmann::json::object({{"end", "arrived"}, {"arrived", row.arrival}});
            return c;
        }());
        std::vector<uint8_t> after(13);
        for (uint32_t i = 0; i < 13; ++i) after[i] = ram8(r.final, brmk::option_bytes + i);
        std::vector<uint8_t> want = row.after;
        want.resize(13);
        EXPECT_EQ(after, want) << row.name;
        const auto effects = calls_of(r, kPlayEffect);
        if (row.effect) {
            ASSERT_EQ(effects.size(), 1u) << row.name;
            EXPECT_EQ(effects[0].regs.D[0] & 0xFFFF, static_cast<uint32_t>(row.effect)) << row.name;
        } else {
            EXPECT_TRUE(effects.empty()) << row.name;
        }
        EXPECT_EQ(calls_of(r, kPasswordScreen).size(), 1u);
        const size_t fades = row.arrival == kPasswordStart ? 2 : 1;
        EXPECT_EQ(calls_of(r, kFadeToBlack).size(), fades) << row.name;
        EXPECT_EQ(calls_of(r, kFadeWait).size(), fades - 1) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0) << row.name << ": faded out first";
    }
}

TEST(Actions, FindByteLooksAtNineBytes) {
    const struct {
        int at;  // where the byte stands, -1 nowhere
        bool found;
    } rows[] = {{0, true}, {4, true}, {8, true}, {9, false}, {-1, false}};
    for (const auto& row : rows) {
        bench::Case c;
        c.name = "find byte at " + std::to_string(row.at);
        std::vector<uint8_t> list(12, 0x10);
        if (row.at >= 0) list[static_cast<size_t>(row.at)] = 0x3C;
        c.patches.push_back({bench::Space::Ram, 0xFF2000, list});
        bench::Registers in;
        in.d[0] = 0x1234563C;
        in.a[0] = 0xFF2000;
        c.call(kFindByte, in);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(r.cpu.D[0], row.found ? 1u : 0u) << c.name;
        EXPECT_EQ((r.cpu.SR & 4) != 0, !row.found) << c.name << ": Z";
        EXPECT_EQ(r.cpu.A[0], 0xFF2000u);
        EXPECT_EQ(r.cpu.A[1], 0xFF2000u + (row.found ? row.at + 1 : 9)) << c.name;
    }
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        bench::Case c;
        c.name = "find byte from random state " + std::to_string(seed);
        c.random_seed = seed;
        bench::Registers in;
        in.a[0] = 0xFF2000 + static_cast<uint32_t>(seed * 3);
        c.call(kFindByte, in);
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// The flow.

TEST(Title, FlowToTheOptionsPage) {
    // From the title's call (as the top-level loop makes it): a down release
    // at frame 70, Start from frame 100 to 110.
    bench::Case c = title_case("title to the options page", 130);
    hold_title(c, kDown, 66, 70);
    hold_title(c, kStart, 100, 110);
    arrive_at(c, kOptionsPage);
    c.calls[0].set.a[7] = 0xFFFF00;
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09FB74"})");
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(at_title_frame(r, 59).vdp_reg[4], 0x06);
    EXPECT_EQ(at_title_frame(r, 60).vdp_reg[4], 0x07);
    EXPECT_EQ(ram16(at_title_frame(r, 69), brmk::menu_cursor), 0);
    EXPECT_EQ(ram16(at_title_frame(r, 70), brmk::menu_cursor), 1);
    EXPECT_EQ(ram16(at_title_frame(r, 99), brmk::title_mosaic_height), 7) << "the mosaic runs";
    EXPECT_EQ(ram16(at_title_frame(r, 99), brmk::raster_table + 2 * 12), 10) << "blocks of 7";
    const auto fades = calls_of(r, kFadeToBlack);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[1].frame, bench_frame(100)) << "Start runs the options entry's action";
    const auto arrival = calls_of(r, kOptionsPage);
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].frame, bench_frame(110)) << "after the fade and Start's release";
    EXPECT_EQ(arrival[0].regs.A[7], 0xFFFF00u);
    EXPECT_EQ(ram8(r.final, brmk::extra_options_flag), 0);
    EXPECT_EQ(ram8(r.final, brmk::palette_fade_count), 0);
}

}  // namespace
