// The moving kinds as a level runs them over 40 frames: the pool set up, a
// points display of 500 (credited once), three kind-21 pieces fixed on the
// screen and one kind-29 piece in level space, spawned through the spawn
// service; then each frame after its vertical blank the display pointer
// reset and the effect update run, with the game's own random step. Every
// frame's display records are checked against the behaviour of the kinds
// (from the random numbers the step gives), and so is the frame in which
// each record goes back to the pool.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "brmk_layout.h"
#include "moving_fixture.h"

namespace {

using namespace moving;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

constexpr uint32_t kSetUp = 0x0A4B7C;
constexpr uint32_t kSpawn = 0x0A4DF4;
constexpr uint32_t kUpdate = 0x0A5126;
constexpr uint32_t kFrameWait = 0x0B61C0;
// Resets the display pointer, as the sprite build does each frame.
constexpr uint32_t kResetDisplay = 0x1FF100;
constexpr int kFrames = 40;
// The spawn's two cartridge tables (the pool's layout names them).
constexpr uint32_t kKindTable = brmk::effect_kind_table;
constexpr uint32_t kPointsTable = brmk::effect_points_table;

// The rows of effect_kind_table: kinds 21 and 29 (8 x 8 and 16 x 8), and
// row 40, which shows the value 500 (24 x 16; the points display reads
// width and height as pixels).
struct Row {
    uint8_t attr, size;
    uint16_t tile;
    uint32_t frame;
};
constexpr Row kRow21{0xA0, 0x00, 0x0123, 0x00021000};
constexpr Row kRow29{0xC0, 0x10, 0x0456, 0x00029000};
constexpr uint8_t kPointsWidth = 24, kPointsHeight = 16;
constexpr uint32_t kPointsFrame = 0x00040000;
constexpr uint32_t kDebrisFrames[4] = {0x00029100, 0x00029200, 0x00029300, 0x00029400};

void lay_tables(bench::Case& c) {
    auto row = [&](int n, std::vector<uint8_t> bytes) { c.piece_bytes(kKindTable + 8 * n, bytes); };
    for (auto [n, r] : {std::pair{21, kRow21}, std::pair{29, kRow29}})
        row(n, {r.attr, r.size, static_cast<uint8_t>(r.tile >> 8), static_cast<uint8_t>(r.tile),
                static_cast<uint8_t>(r.frame >> 24), static_cast<uint8_t>(r.frame >> 16),
                static_cast<uint8_t>(r.frame >> 8), static_cast<uint8_t>(r.frame)});
    row(40, {0, kPointsWidth, 0, kPointsHeight, 0x00, 0x04, 0x00, 0x00});
    std::vector<uint8_t> points(15 * 6);  // row 0: 500 shown by row 40; the rest value 0
    points[2] = 0x01;
    points[3] = 0xF4;
    points[5] = 40;
    c.piece_bytes(kPointsTable, points);
    c.piece_bytes(brmk::effect29_frames, longs({kDebrisFrames[0], kDebrisFrames[1], kDebrisFrames[2], kDebrisFrames[3]}));
}

// One display record as the draw tails fill it.
struct Shown {
    int x, y;  // the display record's words (position + 128)
    uint8_t view;
    uint32_t frame;
    uint16_t attr, slot;
    uint8_t width, height;
    uint16_t tile;
};

Shown shown_row(int x, int y, uint8_t view, const Row& r, uint16_t slot, uint32_t frame) {
    return {x + 128, y + 128, view, frame, static_cast<uint16_t>(r.attr << 8), slot,
            static_cast<uint8_t>(((r.size & 0xF0) >> 1) + 8), static_cast<uint8_t>(((r.size & 0x0F) << 3) + 8), r.tile};
}

// A piece thrown up from a random number r: X speed (r & 7) - 4 subtracted
// from X, Y speed -(((r >> 8) & 3) + 2) whole pixels, gravity $6600 a frame
// into the 16.16 speed, the speed's integer word onto Y.
struct Piece {
    int x, y;
    int vx = 0;
    int32_t vy = 0;
    void launch(uint32_t r) {
        vx = static_cast<int>(r & 7) - 4;
        vy = -static_cast<int32_t>(((r >> 8) & 3) + 2) * 65536;
    }
    void move() {
        vy += 0x6600;
        y = static_cast<int16_t>(y + (vy >> 16));
        x = static_cast<int16_t>(x - vx);
    }
};

TEST(MovingEffectsFlow, PointsAndDebrisOverFortyFrames) {

    constexpr uint32_t kSeed = 0x2B411D87;
    // The random step's first four numbers from the flow's seed.
    bench::Case draws;
    draws.ram32(brmk::random_seed, kSeed);
    for (int i = 0; i < 4; ++i) draws.call(kRandomStep);
    const bench::Result dr = benchtest::expect_case(draws);
    ASSERT_EQ(dr.calls.size(), 4u);

    bench::Case c;
    c.name = "points and debris over forty frames";
    lay_tables(c);
    c.piece_asm(kResetDisplay, "        move.l  #0xFFFF5874,(display_record_ptr).l\n        rts\n");
    c.stand_in(kResetDisplay, bench::StandInKind::Floor);
    c.ram32(brmk::random_seed, kSeed);
    c.ram16(brmk::effect_count, 24);
    c.ram16(brmk::level_hud_offset, 16);
    c.ram16(brmk::camera_x, 200).ram16(brmk::camera_y, 100);
    c.ram16(brmk::view_window + brmk::view_top, 96).ram16(brmk::view_window + brmk::view_bottom, 320);
    c.ram16(brmk::view_window + brmk::view_left, 192).ram16(brmk::view_window + brmk::view_right, 528);
    auto spawn = [](uint16_t kind, uint16_t x, uint16_t y, uint32_t d3) {
        bench::Registers r;
        r.d[0] = kind;
        r.d[1] = x;
        r.d[2] = y;
        r.d[3] = d3;
        return r;
    };
    c.call(kSetUp);
    c.call(kSpawn, spawn(36, 300, 200, 500));  // record 23, at screen (88, 100)
    c.call(kSpawn, spawn(21, 60, 150, 0));     // record 22
    c.call(kSpawn, spawn(21, 160, 150, 0));    // record 21
    c.call(kSpawn, spawn(21, 260, 150, 0));    // record 20
    c.call(kSpawn, spawn(29, 360, 250, 0));    // record 19, level space
    bench::Registers a6;
    a6.a[6] = brmk::vdp_data_port;
    for (int f = 0; f < kFrames; ++f) c.call(kFrameWait).call(kResetDisplay).call(kUpdate, a6);
    c.call(kFrameWait);
    c.frame_limit = kFrames + 2;
    std::vector<bench::Memories> frame_ends;
    c.after_frame = [&](int) { frame_ends.push_back(bench::memories_now()); };

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    EXPECT_TRUE(r.misses.empty());
    ASSERT_GE(frame_ends.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(ram32(r.final, brmk::score), 500u) << "the value is credited once, at the spawn";

    // The model: records in address order (19 to 23), as the update visits
    // them and draws their display records.
    auto rec = [](int i) { return 0xFF42BCu + kRecordSize * static_cast<uint32_t>(i); };
    auto slot = [](int i) { return static_cast<uint16_t>(28 + 2 * i); };
    Piece debris{360, 250};
    Piece pieces[3] = {{260, 150}, {160, 150}, {60, 150}};  // records 20, 21, 22
    int life = 0;
    std::map<int, int> ended;  // record -> update that ended it
    for (int u = 1; u <= kFrames; ++u) {
        std::vector<Shown> want;
        // Record 19, kind 29: the first random number.
        if (!ended.count(19)) {
            uint32_t frame = kRow29.frame;
            bool alive = true;
            if (u == 1) {
                life = 32;
                debris.launch(dr.calls[0].out.D[0]);
            } else if (--life == 0) {
                alive = false;
                ended[19] = u;
            } else {
                frame = kDebrisFrames[life / 8];
            }
            if (alive) {
                debris.move();
                const uint16_t x = static_cast<uint16_t>(debris.x), y = static_cast<uint16_t>(debris.y);
                const bool visible = x < 528 && y < 320 && x > 200 - 16 && y > 100 - 8;
                if (visible) want.push_back(shown_row(debris.x, debris.y, 0, kRow29, slot(19), frame));
            }
        }
        for (int p = 0; p < 3; ++p) {
            const int i = 20 + p;
            if (ended.count(i)) continue;
            if (u == 1) pieces[p].launch(dr.calls[1 + p].out.D[0]);
            Piece& pc = pieces[p];
            pc.move();
            if (static_cast<uint16_t>(pc.y) >= 224 || pc.x < 0 || pc.x >= 320) {
                ended[i] = u;
                continue;
            }
            want.push_back(shown_row(pc.x, pc.y + 16, 0xFF, kRow21, slot(i), kRow21.frame));
        }
        if (!ended.count(23)) {
            if (2 * u >= 80) ended[23] = u;
            else want.push_back({88 + 128, 100 - u + 16 + 128, 0xFF, kPointsFrame, 0x8000, slot(23), kPointsWidth,
                                 kPointsHeight, 0x34C8});
        }

        // Update u ran after the vertical blank of frame u - 1.
        const bench::Memories& m = frame_ends[u - 1];
        const std::string at = "update " + std::to_string(u);
        EXPECT_EQ(ram32(m, brmk::display_record_ptr), 0xFFFF5874u + 18 * static_cast<uint32_t>(want.size())) << at;
        for (size_t k = 0; k < want.size() && k < 80; ++k) {
            const uint32_t d = brmk::display_records + 18 * static_cast<uint32_t>(k);
            const Shown& s = want[k];
            const std::string what = at + ", display record " + std::to_string(k);
            EXPECT_EQ(ram16(m, d), static_cast<uint16_t>(s.x)) << what;
            EXPECT_EQ(ram16(m, d + 2), static_cast<uint16_t>(s.y)) << what;
            EXPECT_EQ(ram8(m, d + 4), s.view) << what;
            EXPECT_EQ(ram32(m, d + 6), s.frame) << what;
            EXPECT_EQ(ram16(m, d + 10), s.attr) << what;
            EXPECT_EQ(ram16(m, d + 12), s.slot) << what;
            EXPECT_EQ(ram8(m, d + 14), s.width) << what;
            EXPECT_EQ(ram8(m, d + 15), s.height) << what;
            EXPECT_EQ(ram16(m, d + 16), s.tile) << what;
        }
        // A record is back in the pool (kind $FFFF) from the update that
        // ended it on, and live before.
        for (int i = 19; i <= 23; ++i) {
            const bool free = ended.count(i) && ended[i] <= u;
            EXPECT_EQ(ram16(m, rec(i) + 8) == 0xFFFF, free) << at << ", record " << i;
        }
    }
    // Within the 40 frames: the kind-29 piece ends on its 33rd update, the
    // points display on its 40th; the three screen pieces fall out of the
    // screen before that.
    EXPECT_EQ(ended[19], 33);
    EXPECT_EQ(ended[23], 40);
    for (int i = 20; i <= 22; ++i) EXPECT_TRUE(ended.count(i)) << "record " << i;
}

}  // namespace
