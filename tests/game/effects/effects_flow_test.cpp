// The effects over frames, as a level runs them. First with stand-in
// handlers: the pool set up after the pool-B and object pool set-ups
// (stood in for), three spawns (kind 3 drawn in level space, kind 2 fixed
// on the screen, kind 17 in level space until it ends on its third run),
// then each frame the display pointer reset and the update run, the
// frame's display records copied aside. The ended record is the one the
// next spawn takes; the free-all at the end pushes exactly the live
// records, in address order. Then with the game's own handlers of kinds
// 3, 17, 6 and 15 over 25 frames: every frame's display records, the
// order in which the ended records go back on the free stack, and the
// marker's one sound.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "bench_gtest.h"
#include "effects_fixture.h"

namespace {

using namespace effects;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kPoolBSetUp = 0x0A409C;
constexpr uint32_t kObjectSetUp = 0x0A58A6;
// Resets the display pointer, as the sprite build does each frame.
constexpr uint32_t kResetDisplay = 0x1FF000;
// Copies the frame's first four display records, the pointer and the
// frame counter to the next 80 bytes of the save area.
constexpr uint32_t kSaveDisplay = 0x1FF020;
constexpr uint32_t kSaveArea = 0xFF1000;
constexpr uint32_t kSavePtr = 0xFF0F00;

struct Row {
    uint8_t attr, size;
    uint16_t tile;
    uint32_t frame;
};
constexpr Row kRow2{0xC3, 0x11, 0x0102, 0x00102000};   // 16 x 16
constexpr Row kRow3{0xA5, 0x31, 0x1234, 0x00123456};   // 32 x 16
constexpr Row kRow17{0x40, 0x10, 0x0300, 0x00106000};  // 16 x 8
constexpr Row kRow6{0x60, 0x00, 0x0444, 0x00107000};   // 8 x 8
constexpr Row kRow15{0x80, 0x01, 0x0555, 0x00108000};  // 8 x 16

void lay_row(bench::Case& c, int kind, const Row& r) {
    c.piece_bytes(brmk::effect_kind_table + 8 * kind,
                  {r.attr, r.size, static_cast<uint8_t>(r.tile >> 8), static_cast<uint8_t>(r.tile),
                   static_cast<uint8_t>(r.frame >> 24), static_cast<uint8_t>(r.frame >> 16),
                   static_cast<uint8_t>(r.frame >> 8), static_cast<uint8_t>(r.frame)});
}

bench::Registers spawn_in(uint16_t kind, uint16_t x, uint16_t y, uint32_t param = 0) {
    bench::Registers r;
    r.d[0] = kind;
    r.d[1] = x;
    r.d[2] = y;
    r.d[3] = param;
    return r;
}

// A level's frame: 24 records, screen-fixed effects drawn 16 lower, the
// view window at the level's origin, and the pieces that reset the display
// pointer and copy each frame's first four display records aside.
void lay_level_frame(bench::Case& c) {
    c.ram16(brmk::effect_count, 24);
    c.ram16(brmk::level_hud_offset, 16);
    c.ram16(brmk::view_window + brmk::view_bottom, 224);
    c.ram16(brmk::view_window + brmk::view_right, 336);
    c.piece_asm(kResetDisplay, "        move.l  #0xFFFF5874,(display_record_ptr).l\n        rts\n");
    c.stand_in(kResetDisplay, bench::StandInKind::Floor);
    c.piece_asm(kSaveDisplay,
                "        lea     (display_records).l,a1\n"
                "        movea.l (0xFFFF0F00).l,a2\n"
                "        moveq   #17,d7\n"
                ".copy:  move.l  (a1)+,(a2)+\n"
                "        dbf     d7,.copy\n"
                "        move.l  (display_record_ptr).l,(a2)+\n"
                "        move.w  (frame_counter).l,(a2)+\n"
                "        addq.l  #2,a2\n"
                "        move.l  a2,(0xFFFF0F00).l\n"
                "        rts\n");
    c.stand_in(kSaveDisplay, bench::StandInKind::Floor);
    c.ram32(kSavePtr, sx(kSaveArea));
}

// One display record as an effect fills it (byte +5 as the reset left it);
// the frame and the tile base are the row's unless given.
struct Shown {
    uint16_t x, y;
    uint8_t view;
    const Row* row;
    uint16_t slot;
    uint32_t frame = 0;
    uint16_t tile = 0;
};

void expect_display(const bench::Memories& m, uint32_t at, const Shown& s, const std::string& what) {
    const uint8_t w = static_cast<uint8_t>(((s.row->size & 0xF0) >> 1) + 8);
    const uint8_t h = static_cast<uint8_t>(((s.row->size & 0x0F) << 3) + 8);
    EXPECT_EQ(ram16(m, at), s.x + 128) << what;
    EXPECT_EQ(ram16(m, at + 2), s.y + 128) << what;
    EXPECT_EQ(ram8(m, at + 4), s.view) << what;
    EXPECT_EQ(ram32(m, at + 6), s.frame ? s.frame : s.row->frame) << what;
    EXPECT_EQ(ram16(m, at + 10), s.row->attr << 8) << what;
    EXPECT_EQ(ram16(m, at + 12), s.slot) << what;
    EXPECT_EQ(ram8(m, at + 14), w) << what;
    EXPECT_EQ(ram8(m, at + 15), h) << what;
    EXPECT_EQ(ram16(m, at + 16), s.tile ? s.tile : s.row->tile) << what;
}

TEST(EffectsFlow, SpawnsOverFiveFramesThenFreeAll) {
    bench::Case c;
    c.name = "effects over five frames";
    lay_row(c, 2, kRow2);
    lay_row(c, 3, kRow3);
    lay_row(c, 17, kRow17);
    lay_handlers(c);
    c.stand_in(kPoolBSetUp, bench::StandInKind::Return);
    c.stand_in(kObjectSetUp, bench::StandInKind::Return);
    c.bypass.push_back(kPoolBSetUp);
    c.bypass.push_back(kObjectSetUp);
    lay_level_frame(c);

    c.call(kPoolBSetUp).call(kObjectSetUp).call(kSetUp);
    c.call(kSpawn, spawn_in(3, 100, 60));  // record 23
    c.call(kSpawn, spawn_in(2, 40, 20));   // record 22
    c.call(kSpawn, spawn_in(17, 200, 100));  // record 21
    c.call(kFrameWait);  // each frame's work from its vertical blank on
    for (int frame = 0; frame < 5; ++frame) {
        c.call(kResetDisplay).call(kUpdate, regs_a6()).call(kSaveDisplay);
        if (frame == 2) c.call(kSpawn, spawn_in(3, 150, 70));
        c.call(kFrameWait);
    }
    c.call(kFreeAll);
    c.frame_limit = 8;

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (const auto& call : r.calls) ASSERT_TRUE(call.returned) << "call at $" << std::hex << call.at;
    EXPECT_TRUE(r.misses.empty());
    int frame = 0;
    for (const auto& call : r.calls)
        if (call.at == kUpdate) {
            EXPECT_EQ(call.frame_in, frame);
            ++frame;
        }
    EXPECT_EQ(frame, 5);

    const Shown ending{200, 100, 0, &kRow17, 70};
    const Shown screen{40, 20 + 16, 0xFF, &kRow2, 72};
    const Shown level{100, 60, 0, &kRow3, 74};
    const Shown respawned{150, 70, 0, &kRow3, 70};
    const std::vector<std::vector<Shown>> frames = {
        {ending, screen, level}, {ending, screen, level}, {screen, level},
        {respawned, screen, level}, {respawned, screen, level}};
    for (size_t f = 0; f < frames.size(); ++f) {
        const uint32_t saved = kSaveArea + 80 * static_cast<uint32_t>(f);
        for (size_t k = 0; k < frames[f].size(); ++k)
            expect_display(r.final, saved + 18 * static_cast<uint32_t>(k), frames[f][k],
                           "frame " + std::to_string(f) + " display record " + std::to_string(k));
        EXPECT_EQ(ram32(r.final, saved + 72), sx(brmk::display_records + 18 * frames[f].size())) << "frame " << f;
    }

    // The free-all pushed records 21, 22 and 23 in address order above the
    // 21 that were never taken, and freed them.
    EXPECT_EQ(ram32(r.final, brmk::effect_free_stack_top), kStackBase + 4 * 24);
    for (int i = 0; i < 21; ++i) EXPECT_EQ(ram32(r.final, kStackBase + 4 * i), record(i)) << "stack entry " << i;
    for (int i = 21; i < 24; ++i) {
        EXPECT_EQ(ram32(r.final, kStackBase + 4 * i), record(i)) << "stack entry " << i;
        EXPECT_EQ(ram16(r.final, record(i) + brmk::effect_kind), 0xFFFF) << "record " << i;
    }
}

std::vector<uint8_t> frame_longs(std::initializer_list<uint32_t> frames) {
    std::vector<uint8_t> b;
    for (uint32_t f : frames)
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(f >> s));
    return b;
}

TEST(EffectsFlow, TimedKindsOverTwentyFiveFrames) {
    bench::Case c;
    c.name = "kinds 3, 17, 6 and 15 over 25 frames";
    lay_row(c, 3, kRow3);
    lay_row(c, 17, kRow17);
    lay_row(c, 6, kRow6);
    lay_row(c, 15, kRow15);
    constexpr uint32_t kFrames3[] = {0x00120000, 0x00120100, 0x00120200, 0x00120300, 0x00120400};
    constexpr uint32_t kFrames17[] = {0x00170000, 0x00170100, 0x00170200, 0x00170300, 0x00170400};
    c.piece_bytes(brmk::effect3_frames, frame_longs({kFrames3[0], kFrames3[1], kFrames3[2], kFrames3[3], kFrames3[4]}));
    c.piece_bytes(brmk::effect17_frames,
                  frame_longs({kFrames17[0], kFrames17[1], kFrames17[2], kFrames17[3], kFrames17[4]}));
    constexpr uint32_t kSound = 0x1FD922;
    c.stand_in(kSound, bench::StandInKind::Return);
    c.bypass.push_back(kSound);
    lay_level_frame(c);
    c.ram16(brmk::frame_counter, 3);  // the first update at 4

    c.call(kSetUp);
    c.call(kSpawn, spawn_in(3, 100, 60));       // record 23, slot 74
    c.call(kSpawn, spawn_in(17, 200, 100));     // record 22, slot 72
    c.call(kSpawn, spawn_in(6, 150, 80, 3));    // record 21, slot 70: hidden for 2 updates
    c.call(kSpawn, spawn_in(15, 250, 120));     // record 20, slot 68
    for (int frame = 0; frame < 25; ++frame)
        c.call(kFrameWait).call(kResetDisplay).call(kUpdate, regs_a6()).call(kSaveDisplay);
    c.frame_limit = 28;

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    for (const auto& call : r.calls) ASSERT_TRUE(call.returned) << "call at $" << std::hex << call.at;
    EXPECT_TRUE(r.misses.empty());
    std::vector<int> update_frames;
    for (const auto& call : r.calls)
        if (call.at == kUpdate) update_frames.push_back(call.frame_in);
    ASSERT_EQ(update_frames.size(), 25u);

    // Sound 59, once, on the third update.
    int sounds = 0;
    for (const auto& j : r.journal)
        if (j.at == kSound) {
            ++sounds;
            EXPECT_EQ(j.regs.D[0] & 0xFFFF, 59u);
            EXPECT_EQ(j.frame, update_frames[2]);
        }
    EXPECT_EQ(sounds, 1);

    for (int u = 1; u <= 25; ++u) {
        std::vector<Shown> shown;
        // Kind 15 steps a tile at each frame counter that is a multiple of
        // 4 (updates 1, 5, 9, ...) and ends at its 7th step (update 25).
        if (u < 25) shown.push_back({250, 120, 0, &kRow15, 68, kRow15.frame + 32 * static_cast<uint32_t>((u - 1) / 4 + 1)});
        if (u >= 3) shown.push_back({150, 80, 0, &kRow6, 70, 0, 0x3CC8});
        if (u < 16) shown.push_back({200, 100, 0, &kRow17, 72, kFrames17[(u & ~3) / 4]});
        if (u < 20) shown.push_back({100, static_cast<uint16_t>(60 - u), 0, &kRow3, 74, kFrames3[(u & ~3) / 4]});
        const uint32_t saved = kSaveArea + 80 * static_cast<uint32_t>(u - 1);
        for (size_t k = 0; k < shown.size(); ++k)
            expect_display(r.final, saved + 18 * static_cast<uint32_t>(k), shown[k],
                           "update " + std::to_string(u) + " display record " + std::to_string(k));
        EXPECT_EQ(ram32(r.final, saved + 72), sx(brmk::display_records + 18 * shown.size())) << "update " << u;
        EXPECT_EQ(ram16(r.final, saved + 76), 3 + u) << "update " << u;
    }

    // Back on the free stack above the 20 never taken: kind 17 (record 22,
    // update 16), kind 3 (record 23, update 20), kind 15 (record 20,
    // update 25); the marker (record 21) stays.
    EXPECT_EQ(ram32(r.final, brmk::effect_free_stack_top), kStackBase + 4 * 23);
    EXPECT_EQ(ram32(r.final, kStackBase + 4 * 20), record(22));
    EXPECT_EQ(ram32(r.final, kStackBase + 4 * 21), record(23));
    EXPECT_EQ(ram32(r.final, kStackBase + 4 * 22), record(20));
    EXPECT_EQ(ram16(r.final, record(21) + brmk::effect_kind), 6);
    EXPECT_EQ(ram16(r.final, record(21) + brmk::marker_delay), 0);
}

}  // namespace
