// A flow over the behaviours' helpers, the test standing in for a behaviour:
// every frame a homing object steps toward the player (the real direction
// code and velocity, fixture velocity tables), takes its frame box from its
// next animation frame, shrinks it by 6 and walks its contacts over three
// objects, the handler a journalled return. The frame box's width and height
// are the homing step's direction and turn rate words, so the behaviour
// keeps those on the stack from the frame box to the end of the walk (which
// reads the box origin and the type's sizes only). The player must be reported
// exactly on the frames where the box test with margin 0 passes, each object
// exactly on the frames where its box overlaps the object's inset box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kBehaviour = 0x1FF000;
constexpr uint32_t kHandler = 0x1FF400;
constexpr uint32_t kFrameList = 0x1FF500;
constexpr int kFrames = 40;

uint32_t record(uint32_t k) { return brmk::object_pool + k * brmk::object_record_size; }

int16_t s16(const bench::Memories& m, uint32_t addr) { return static_cast<int16_t>(benchtest::ram16(m, addr)); }

// The box test with margin 0 of the object against the player, on 16-bit
// words: the edges as the routine builds them.
bool box_test(const bench::Memories& m, uint32_t a0, uint32_t a5) {
    auto w = [&](uint32_t r, uint32_t f) { return s16(m, r + f); };
    const int16_t left0 = static_cast<int16_t>(w(a0, brmk::object_x) - w(a0, brmk::object_half_width));
    const int16_t right5 = static_cast<int16_t>(w(a5, brmk::object_x) + w(a5, brmk::object_half_width));
    if (right5 < left0) return false;
    const int16_t right0 = static_cast<int16_t>(left0 + w(a0, brmk::object_width));
    const int16_t left5 = static_cast<int16_t>(right5 - w(a5, brmk::object_width));
    if (left5 > right0) return false;
    const int16_t top0 = static_cast<int16_t>(w(a0, brmk::object_y) - w(a0, brmk::object_height));
    const int16_t bottom5 = w(a5, brmk::object_y);
    if (bottom5 < top0) return false;
    const int16_t top5 = static_cast<int16_t>(bottom5 - w(a5, brmk::object_height));
    return top5 <= w(a0, brmk::object_y);
}

// The walk's test of an entry against the object's box origin and type
// size, 4 pixels in, by strict compares.
bool inset_overlap(const bench::Memories& m, uint32_t a0, uint32_t a2) {
    auto w = [&](uint32_t r, uint32_t f) { return s16(m, r + f); };
    const int16_t left = static_cast<int16_t>(w(a0, brmk::object_box_left) + 4);
    const int16_t right = static_cast<int16_t>(w(a0, brmk::object_box_left) + w(a0, brmk::object_width) - 4);
    const int16_t top = static_cast<int16_t>(w(a0, brmk::object_box_top) + 4);
    const int16_t bottom = static_cast<int16_t>(w(a0, brmk::object_box_top) + w(a0, brmk::object_height) - 4);
    return w(a2, brmk::object_box_left) < right &&
           left < static_cast<int16_t>(w(a2, brmk::object_box_left) + w(a2, brmk::object_width)) &&
           w(a2, brmk::object_box_top) < bottom &&
           top < static_cast<int16_t>(w(a2, brmk::object_box_top) + w(a2, brmk::object_height));
}

// Three frames of one or two pieces each (sizes 16, 24 and 32 wide), the
// third listed twice so the animation step walks 2, 4, 6, 8.
std::vector<uint8_t> frame_list() {
    std::vector<uint16_t> w = {0x0800, 0x000C, 0x000C, 0x0016, 0x0028, 0x0028};
    const std::vector<std::vector<uint16_t>> frames = {
        {0x0001, 0x0000, 0x0011, 0xF8F0, 0xFFFC},
        {0x0001, 0x0000, 0x0022, 0xF4E8, 0x0001, 0x0000, 0x0000, 0x0000, 0xFFFC},
        {0x0001, 0x0000, 0x0033, 0xF0E0, 0xFFFC},
    };
    for (const auto& f : frames) w.insert(w.end(), f.begin(), f.end());
    return arith::be_words(w);
}

bench::Case flow_case() {
    bench::Case c;
    c.name = "homing object with frame box and contact walk";
    c.frame_limit = kFrames + 2;
    // Speed level 2 of the velocity: half a sine wave over the 16 byte
    // offsets of a quarter-turn table, 2 pixels a frame at its peak.
    std::vector<uint8_t> dirs(32);
    for (int d = 0; d < 32; ++d) dirs[d] = static_cast<uint8_t>(4 * (d % 16));
    c.piece_bytes(brmk::velocity_direction_bytes, dirs);
    c.piece_bytes(brmk::velocity_speed_tables, arith::be_words(std::vector<uint16_t>(15, 0x0040)));
    std::vector<uint16_t> table;
    for (int k = 0; k < 16; ++k) {
        const auto v = static_cast<uint32_t>(std::lround(2.0 * 65536.0 * std::sin(3.14159265358979 * k / 16)));
        table.push_back(static_cast<uint16_t>(v >> 16));
        table.push_back(static_cast<uint16_t>(v));
    }
    c.piece_bytes(brmk::velocity_speed_tables + 0x40, arith::be_words(table));
    c.piece_bytes(kFrameList, frame_list());
    c.piece_bytes(brmk::piece_size_table, {8, 16, 24, 32, 40, 48, 56, 64, 4, 12, 20, 28, 36, 44, 52, 60});
    // The behaviour: once a frame, after the frame wait.
    c.piece_asm(kBehaviour,
                "move.w #39,-(sp)\n"
                "jsr (0x0B61C0).l\n"
                "frame:\n"
                "lea (object_pool).l,a0\n"
                "movea.l (player_object_ptr).w,a5\n"
                "moveq #2,d5\n"
                "moveq #32,d6\n"
                "move.w #128,d7\n"
                "jsr (0x0ADF8C).l\n"
                "move.l object_heading(a0),-(sp)\n"
                "jsr (0x0ADDEA).l\n"
                "moveq #6,d0\n"
                "jsr (0x0ADDB0).l\n"
                "lea (0x1FF400).l,a1\n"
                "jsr (0x0ADD38).l\n"
                "move.l (sp)+,object_heading(a0)\n"
                "addq.w #2,object_anim_step(a0)\n"
                "andi.w #6,object_anim_step(a0)\n"
                "jsr (0x0B61C0).l\n"
                "subq.w #1,(sp)\n"
                "bpl.s frame\n"
                "addq.l #2,sp\n"
                "rts\n");
    c.stand_in(kBehaviour, bench::StandInKind::Floor);
    c.stand_in(kHandler, bench::StandInKind::Return);
    c.call(kBehaviour);
    // The player, standing; the object starting to its upper left, heading
    // right; three objects around the player.
    const uint32_t p = brmk::player_record_a;
    c.ram32(brmk::player_object_ptr, p)
        .ram16(p + brmk::object_x, 160)
        .ram16(p + brmk::object_y, 140)
        .ram16(p + brmk::object_half_width, 8)
        .ram16(p + brmk::object_width, 16)
        .ram16(p + brmk::object_height, 32);
    const uint32_t o = record(0);
    c.ram8(o + brmk::object_kind, 4)
        .ram32(o + brmk::object_x, 120u << 16)
        .ram32(o + brmk::object_y, 100u << 16)
        .ram16(o + brmk::object_half_width, 12)
        .ram16(o + brmk::object_width, 24)
        .ram16(o + brmk::object_height, 24)
        .ram8(o + brmk::object_facing_x, 0xFF)
        .ram8(o + brmk::object_facing_y, 0)
        .ram32(o + brmk::object_script, kFrameList)
        .ram16(o + brmk::object_heading, 0x0800);
    const int boxes[3][4] = {{150, 90, 20, 20}, {120, 130, 16, 24}, {175, 110, 30, 12}};
    for (uint32_t k = 1; k <= 3; ++k) {
        const uint32_t r = record(k);
        c.ram8(r + brmk::object_kind, static_cast<uint8_t>(k))
            .ram16(r + brmk::object_box_left, static_cast<uint16_t>(boxes[k - 1][0]))
            .ram16(r + brmk::object_box_top, static_cast<uint16_t>(boxes[k - 1][1]))
            .ram16(r + brmk::object_width, static_cast<uint16_t>(boxes[k - 1][2]))
            .ram16(r + brmk::object_height, static_cast<uint16_t>(boxes[k - 1][3]));
    }
    for (uint32_t k = 0; k <= 3; ++k) c.ram32(brmk::object_run_list + 4 * k, record(k));
    c.ram32(brmk::object_run_list + 16, 0);
    c.ram32(brmk::object_run_split, 0xFF000000 | (brmk::object_run_list + 16));  // as the object pass stores it
    return c;
}

TEST(HelpersFlow, ContactsFollowTheBoxes) {
    bench::Case c = flow_case();
    // The state the walk of each frame saw: the behaviour runs after the
    // frame's vertical blank and waits for the next, so the end of the frame
    // holds it.
    std::map<int, std::vector<uint32_t>> expected;
    c.after_frame = [&](int frame) {
        const bench::Memories m = bench::memories_now();
        std::vector<uint32_t>& e = expected[frame];
        if (box_test(m, record(0), brmk::player_record_a)) e.push_back(brmk::player_record_a);
        for (uint32_t k = 1; k <= 3; ++k)
            if (inset_overlap(m, record(0), record(k))) e.push_back(record(k));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    std::map<int, std::vector<uint32_t>> reported;
    for (const bench::JournalEntry& j : r.journal)
        if (j.at == kHandler) reported[j.frame].push_back(j.regs.A[2] & 0xFFFFFF);
    bool player_on = false, player_off = false;
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_EQ(reported[f], expected[f]) << "frame " << f;
        const bool player = !expected[f].empty() && expected[f][0] == brmk::player_record_a;
        (player ? player_on : player_off) = true;
    }
    // The object swings about the player: both outcomes occur.
    EXPECT_TRUE(player_on && player_off);
}

}  // namespace
