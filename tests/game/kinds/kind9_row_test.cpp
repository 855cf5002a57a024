// The kind-9 extending row and the map block writer: the case files (which
// brmk_routine runs too) for the writer, the row step and the activity
// dispatch; the three against the floor from seeded random machines,
// points, views, cells and rows; and two rows run through the real strike,
// action and kind-9 update frame by frame, with the sound and the effect
// spawn as journalled stand-ins: a short one to the left that ends below
// X 0, and a long one to the right under a view that follows it, which
// ends at its 23rd step.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kinds_fixture.h"

namespace {

TEST(KindNineRow, Cases) { kinds::expect_cases({"kind9_map_write_", "kind9_row_", "kind9_activity_"}); }

constexpr uint32_t kBlock = brmk::object_pool;

uint32_t cell(int x, int y) {
    return ((static_cast<uint32_t>(x) & 0x3F0) >> 3) + ((static_cast<uint32_t>(y) & 0x3F0) << 3);
}

// A value near one of the edges most of the time, anywhere now and then.
template <typename Rng>
uint16_t near(Rng& rng, int edge) {
    return static_cast<uint16_t>(rng() % 5 ? edge + static_cast<int>(rng() % 9) - 4 : rng());
}

// A random view and width limit; gives the view's cell column and row.
template <typename Rng>
std::pair<int, int> vary_view(bench::Case& c, Rng& rng) {
    const uint16_t vx = static_cast<uint16_t>(rng() % 4 ? rng() % 1024 : rng());
    const uint16_t vy = static_cast<uint16_t>(rng() % 4 ? rng() % 1024 : rng());
    c.ram16(brmk::layer_a + brmk::layer_view_x, vx);
    c.ram16(brmk::layer_a + brmk::layer_view_y, vy);
    c.ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(rng() % 4 ? 256 + rng() % 1024 : rng()));
    return {vx & 0xFFF0, vy & 0xFFF0};
}

// The point's cell empty or filled, and its block's tile entry known.
template <typename Rng>
void vary_cell(bench::Case& c, Rng& rng, uint16_t x, uint16_t y, uint16_t block) {
    c.ram16(brmk::level_map + cell(x, y), static_cast<uint16_t>(rng() % 2 ? 0 : rng()));
    c.ram32(brmk::block_tile_table + 8u * (block & 0x1FFu), rng());
    c.ram32(brmk::block_tile_table + 8u * (block & 0x1FFu) + 4, rng());
}

TEST(KindNineRow, MapWriteAgreesWithTheFloorOverSeededPoints) {
    kinds::expect_floor_agrees_over_seeds("kind9_map_write_on_screen_32_48.json", 0x0A79A0, 60, [](bench::Case& c, std::mt19937& rng) {
        // The point near the edges of the screen or of the rows taken.
        const auto [vx, vy] = vary_view(c, rng);
        const int xs[] = {vx, vx + 320, vx + 160};
        const int ys[] = {vy - 384, vy + 528, vy, vy + 208};
        const uint16_t x = near(rng, xs[rng() % 3]);
        const uint16_t y = near(rng, ys[rng() % 4]);
        const uint16_t block = static_cast<uint16_t>(rng());
        vary_cell(c, rng, x, y, block);
        bench::Registers r;
        r.d[0] = (rng() & 0xFFFF0000u) | x;
        r.d[1] = (rng() & 0xFFFF0000u) | y;
        r.d[6] = rng() % 2 ? 0 : rng();
        r.d[7] = (rng() & 0xFFFF0000u) | block;
        return r;
    });
}

TEST(KindNineRow, RowStepAgreesWithTheFloorOverSeededRows) {
    kinds::expect_floor_agrees_over_seeds("kind9_row_right_step_lays_a_block.json", 0x0A78E6, 40, [](bench::Case& c, std::mt19937& rng) {
        c.floor_bypass = {0x0A7968, 0x0A7988, 0x0A79A0, 0x0A7A4C};
        c.ram16(brmk::layer_a + brmk::layer_view_x, static_cast<uint16_t>(rng() % 1024));
        c.ram16(brmk::layer_a + brmk::layer_view_y, static_cast<uint16_t>(rng() % 512));
        c.ram16(brmk::layer_a + brmk::limit_x, static_cast<uint16_t>(rng() % 4 ? 1024 : rng()));
        const uint16_t x = static_cast<uint16_t>(rng() % 1024);
        const uint16_t last = near(rng, x + (rng() % 2 ? 336 : -336));
        const uint16_t row_y = static_cast<uint16_t>(rng() % 512);
        c.ram16(kBlock + brmk::object_x, x);
        c.ram16(kBlock + brmk::object_dispense_count, last);
        c.ram16(kBlock + brmk::object_dispense_type, row_y);
        c.ram8(kBlock + brmk::object_row_step_delay, static_cast<uint8_t>(rng() % 4 ? 1 : rng()));
        c.ram8(kBlock + brmk::object_row_dir, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
        c.ram16(kBlock + brmk::object_start_x, static_cast<uint16_t>(rng() % 1024));
        c.ram16(kBlock + brmk::object_start_y, static_cast<uint16_t>(rng() % 512));
        for (int step : {-16, 16}) vary_cell(c, rng, static_cast<uint16_t>(last + step), row_y, 0x4E09);
        bench::Registers r;
        r.a[0] = kBlock | 0xFF000000u;
        return r;
    });
}

TEST(KindNineRow, ActivityDispatchAgreesWithTheFloorOverSeededOffsets) {
    kinds::expect_floor_agrees_over_seeds("kind9_activity_4_runs_the_row.json", 0x0A78D0, 12, [](bench::Case& c, std::mt19937& rng) {
        c.ram16(kBlock + brmk::object_action, static_cast<uint16_t>(4 * (rng() % 3)));
        bench::Registers r;
        r.a[0] = kBlock | 0xFF000000u;
        return r;
    });
}

// The row through the game's own code: after a first wait, the player
// strikes the visible block, whose struck word $FC00 starts the row; then
// one kind-9 update and one frame wait per frame until the block is gone
// or the frames run out, so that update n runs in frame n - 1. `follow`
// puts the view's X 144 left of the row's last block before each update.
constexpr uint32_t kDriver = 0x1FF000;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kEffect = 0x0A4DF4;
constexpr uint32_t kLayoutSlot = 0xFFFF9000;

std::string driver_source(int frames, bool follow) {
    std::string s = R"(
        jsr     (0x0B61C0).l
        movea.l #0xFFFF46AC,a0
        movea.l #player_record_a,a2
        jsr     (0x0A7468).l
        moveq   #0,d7
.frame:
)";
    if (follow) {
        s += R"(
        move.w  object_dispense_count(a0),d0
        subi.w  #144,d0
        move.w  d0,(layer_a+layer_view_x).w
)";
    }
    s += R"(
        movem.l d7/a0/a2,-(sp)
        jsr     (0x0A6F80).l
        movem.l (sp)+,d7/a0/a2
        addq.w  #1,d7
        cmpi.b  #0xFF,object_kind(a0)
        beq.s   .gone
        cmpi.w  #)" + std::to_string(frames) + R"(,d7
        beq.s   .gone
        movem.l d7/a0/a2,-(sp)
        jsr     (0x0B61C0).l
        movem.l (sp)+,d7/a0/a2
        bra.s   .frame
.gone:  rts
)";
    return s;
}

bench::Case row_case(int x, uint8_t facing, int frames, bool follow) {
    bench::Case c;
    c.name = std::string("extending row from X ") + std::to_string(x) + (facing ? " to the left" : " to the right");
    c.frame_limit = frames + 4;
    c.keep_frames = true;
    c.piece_asm(kDriver, driver_source(frames, follow));
    c.stand_in(kDriver, bench::StandInKind::Floor);
    for (uint32_t at : {0x0A8ED8u, 0x0AF5C6u, 0x0A70E6u, kSound, kEffect}) c.stand_in(at, bench::StandInKind::Return);
    c.bypass = {0x0A8ED8, 0x0AF5C6, 0x0A70E6, kSound, kEffect};
    // A visible block of type 6 at (x, 96) resting on its row, whose
    // struck word starts the row; it marks its lowest cell row.
    c.ram16(kBlock + brmk::object_kind, 0x0906).ram8(kBlock + brmk::object_type_index, 6);
    c.ram16(kBlock + brmk::object_x, static_cast<uint16_t>(x)).ram16(kBlock + brmk::object_y, 96);
    c.ram16(kBlock + brmk::object_half_width, 8).ram16(kBlock + brmk::object_width, 16).ram16(kBlock + brmk::object_height, 16);
    c.ram8(kBlock + brmk::object_y_dir, 1).ram16(kBlock + brmk::object_rest_y, 96);
    c.ram32(kBlock + brmk::object_anim_script, 0x001FF800).ram16(kBlock + brmk::object_anim_index, 6);
    c.ram16(kBlock + brmk::object_struck_word, 0xFC00).ram8(kBlock + brmk::object_map_request, 0xFF);
    c.ram32(kBlock + brmk::object_layout_slot, kLayoutSlot).ram16(kBlock + brmk::object_layout_word, 0x0906);
    c.ram16(kBlock + brmk::object_spawn_x, static_cast<uint16_t>(x)).ram16(kBlock + brmk::object_start_x, static_cast<uint16_t>(x));
    c.ram16(kLayoutSlot, 0x8906);
    c.ram32(brmk::object_free_stack_top, brmk::object_free_stack | 0xFF000000u);
    // The striker: the player, standing below it and facing its way.
    const uint32_t p = brmk::player_record_a;
    c.ram32(brmk::player_object_ptr, kinds::sx(p));
    c.ram16(p + brmk::object_x, static_cast<uint16_t>(x)).ram16(p + brmk::object_y, 128).ram8(p + brmk::object_facing_x, facing);
    c.ram32(brmk::y_accel, 0x10000);
    c.ram16(brmk::view_window + brmk::view_bottom, 224).ram16(brmk::view_window + brmk::view_right, 336);
    c.ram16(brmk::layer_a + brmk::limit_x, 1024);
    for (uint32_t block : {8u, 9u}) {
        c.ram32(brmk::block_tile_table + 8 * block, 0x01010000u * block + 0x0202);
        c.ram32(brmk::block_tile_table + 8 * block + 4, 0x03030000u * block + 0x0404);
    }
    c.call(kDriver);
    return c;
}

uint16_t word(const std::vector<uint8_t>& ram, uint32_t addr) {
    return static_cast<uint16_t>(ram[addr & 0xFFFF] << 8 | ram[(addr + 1) & 0xFFFF]);
}
uint16_t map_word(const std::vector<uint8_t>& ram, int x, int y) { return word(ram, brmk::level_map + cell(x, y)); }

struct Heard {
    std::vector<int> sound_frames;   // sound 16
    std::vector<int> effect_frames;  // effect 3
    std::vector<uint32_t> effect_x;
    int others = 0;
};

Heard heard(const bench::Result& r) {
    Heard h;
    for (const auto& j : r.journal) {
        if (j.at == kSound && (j.regs.D[0] & 0xFFFF) == 16) h.sound_frames.push_back(j.frame);
        else if (j.at == kEffect && (j.regs.D[0] & 0xFFFF) == 3) {
            h.effect_frames.push_back(j.frame);
            h.effect_x.push_back(j.regs.D[1] & 0xFFFF);
            EXPECT_EQ(j.regs.D[2] & 0xFFFF, 80u + 28u) << "frame " << j.frame;
        } else if (j.at == kSound && (j.regs.D[0] & 0xFFFF) == 59) EXPECT_EQ(j.frame, 0);
        else if (j.at == kSound || j.at == kEffect) ++h.others;
    }
    return h;
}

// The row's run, which must end with the driver's return.
void run_row(const bench::Case& c, bench::Result* r) {
    *r = bench::run(c);
    ASSERT_TRUE(r->error.empty()) << r->error;
    ASSERT_EQ(r->end, bench::End::Returned);
    ASSERT_TRUE(r->floor_halts.empty());
}

// The 10th, 20th and 30th updates run in frames 9, 19 and 29; the run
// ends in frame 29, so its memories are the final ones.
TEST(KindNineRow, LeftRowFromX40EndsBelowZero) {
    bench::Result r;
    ASSERT_NO_FATAL_FAILURE(run_row(row_case(40, 0xFF, 40, false), &r));
    ASSERT_GE(r.frame_ends.size(), 29u);
    const Heard h = heard(r);
    EXPECT_EQ(h.sound_frames, (std::vector<int>{9, 19}));
    EXPECT_EQ(h.effect_frames, (std::vector<int>{9, 19}));
    EXPECT_EQ(h.effect_x, (std::vector<uint32_t>{24 - 4, 8 - 4}));
    EXPECT_EQ(h.others, 0);
    const auto& f = r.frame_ends;
    EXPECT_EQ(map_word(f[8].ram, 24, 88), 0);
    EXPECT_EQ(map_word(f[9].ram, 24, 88), 0x4E09);
    EXPECT_EQ(map_word(f[18].ram, 8, 88), 0);
    EXPECT_EQ(map_word(f[19].ram, 8, 88), 0x4E09);
    // The start point's cell holds the block's mark until the row's end
    // writes over it; the block is removed in the same update, its layout
    // word back in its cell.
    EXPECT_EQ(map_word(f[28].ram, 40, 88), brmk::kind9_map_mark);
    EXPECT_EQ(f[28].ram[(kBlock + brmk::object_kind) & 0xFFFF], 0x09);
    EXPECT_EQ(map_word(r.final.ram, 40, 88), brmk::kind9_row_end_block);
    EXPECT_EQ(r.final.ram[(kBlock + brmk::object_kind) & 0xFFFF], 0xFF);
    EXPECT_EQ(word(r.final.ram, kLayoutSlot), 0x0906);
    // Both laid blocks lie on screen: their name-table places hold block
    // 9's tiles (X 24 is cell column 1, X 8 column 0, row 5).
    const auto vram_long = [&](uint32_t at) {
        const auto& v = r.final.vram;
        return static_cast<uint32_t>(v[at] << 24 | v[at + 1] << 16 | v[at + 2] << 8 | v[at + 3]);
    };
    EXPECT_EQ(vram_long(0xC504), 0x09090202u);
    EXPECT_EQ(vram_long(0xC584), 0x1B1B0404u);
    EXPECT_EQ(vram_long(0xC500), 0x09090202u);
    EXPECT_EQ(vram_long(0xC580), 0x1B1B0404u);
}

TEST(KindNineRow, RightRowUnderAFollowingViewEndsAtItsTwentyThirdStep) {
    bench::Result r;
    ASSERT_NO_FATAL_FAILURE(run_row(row_case(160, 0, 260, true), &r));
    const Heard h = heard(r);
    ASSERT_EQ(h.sound_frames.size(), 22u);
    ASSERT_EQ(h.effect_frames.size(), 22u);
    for (int k = 0; k < 22; ++k) {
        EXPECT_EQ(h.sound_frames[k], 10 * k + 9);
        EXPECT_EQ(h.effect_x[k], 160u + 16u * (k + 1) - 4);
    }
    EXPECT_EQ(h.others, 0);
    const auto& ram = r.final.ram;
    for (int k = 1; k <= 22; ++k) EXPECT_EQ(map_word(ram, 160 + 16 * k, 88), 0x4E09) << "block " << k;
    EXPECT_EQ(map_word(ram, 160 + 16 * 23, 88), 0);
    EXPECT_EQ(map_word(ram, 160, 88), brmk::kind9_row_end_block);
    EXPECT_EQ(ram[(kBlock + brmk::object_kind) & 0xFFFF], 0xFF);
    EXPECT_EQ(word(ram, kBlock + brmk::object_dispense_count), 160 + 368);
    // Removed by the 230th update, in frame 229, and not before.
    ASSERT_GE(r.frame_ends.size(), 229u);
    EXPECT_EQ(r.frame_ends[228].ram[(kBlock + brmk::object_kind) & 0xFFFF], 0x09);
}

TEST(KindNineRow, BothRowsAgreeWithTheFloor) {
    for (const bool right : {false, true}) {
        bench::Case c = right ? row_case(160, 0, 260, true) : row_case(40, 0xFF, 40, false);
        c.keep_frames = false;
        c.floor_bypass = {0x0A6F80, 0x0A7468, 0x0A75C8, 0x0A78D0, 0x0A78E6, 0x0A7968, 0x0A7988, 0x0A79A0, 0x0A7A4C};
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
