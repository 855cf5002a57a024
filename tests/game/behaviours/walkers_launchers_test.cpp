// The slow walkers, the hopping dropper, the tethered launcher, the
// pouncer, the carried pulser, the periodic emerger and the upward
// launcher on the routine bench: the drop point's edges (64 pixels either
// side of the player kept or moved out, 0 at the left edge, the camera's
// words as the game reads them), the drop count and the take-off, the
// launcher's reach (32 and 120 in front launch, 31, 121, 33 below and
// behind do not) and its child checks, the pouncer's 48, 120 and 121, the
// pulser's 50th frame, the emerger's waits in turn and its effect frames,
// and the upward launcher's count and side (the case files in cases/:
// walker_, hopper_, launcher_, pouncer_, pulser_, emerger_, upward_); the
// hopper against the floor from random cameras, players, counts and
// states; and a launcher's flow through the generic update: the launch, the
// child deleted, back to walking with variant 0 for 51 frames without a
// look, and the next launch.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

using objects::ram16;
using objects::ram32;
using objects::ram8;

constexpr uint32_t kHopper = 0x0ACEAA;
constexpr uint32_t kLauncher = 0x0ACF76;
constexpr uint32_t kMove = 0x0A9484;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kDelete = 0x0A8810;
constexpr uint32_t kProximity = 0x0ADC44;

TEST(WalkersLaunchers, Cases) {
    for (const char* prefix : {"walker_", "hopper_", "launcher_", "pouncer_", "pulser_", "emerger_", "upward_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

// Hoppers on the ground and in the air with delays about to run out, under
// cameras anywhere (negative words too), players near and far, and 0-5
// drops in the run list; the pool full, so drops go to the sink record.
TEST(WalkersLaunchers, HopperAgreesWithTheFloor) {
    collision::expect_floor_agrees_over_seeds("hopping dropper", 24, [](bench::Case& c, std::mt19937& rng) {
        c.stand_in(kMove, bench::StandInKind::Return);
        c.stand_in(kSound, bench::StandInKind::Return);
        c.bypass = {kMove, kSound};
        const uint16_t cam_x = static_cast<uint16_t>(rng() % 3 == 0 ? 0xFF00 + rng() % 0x100 : rng() % 0x800);
        const uint16_t cam_y = static_cast<uint16_t>(rng() % 3 == 0 ? 0xFF00 + rng() % 0x100 : rng() % 0x400);
        const uint16_t px = static_cast<uint16_t>(cam_x + rng() % 400 - 40);
        c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
            .ram16(brmk::player_record_a + brmk::object_x, px)
            .ram16(brmk::camera_x, cam_x)
            .ram16(brmk::camera_y, cam_y)
            .ram32(brmk::object_free_stack_top, objects::kStackBase);
        const int drops = static_cast<int>(rng() % 6);
        for (int n = 0; n < drops; ++n) {
            const uint32_t d = objects::slot(8 + n);
            c.ram32(brmk::object_run_list + 4 * static_cast<uint32_t>(n), d)
                .ram8(d + brmk::object_kind, static_cast<uint8_t>(rng() % 2 ? 4 : 9))
                .ram8(d + brmk::object_type_index, static_cast<uint8_t>(rng() % 4 ? 75 : 0xCB));
        }
        c.ram32(brmk::object_run_list + 4 * static_cast<uint32_t>(drops), 0)
            .ram32(brmk::object_run_split, objects::sx(brmk::object_run_list + 4 * static_cast<uint32_t>(drops)));
        for (int r = 0; r < 4; ++r) {
            const uint32_t o = objects::slot(r);
            c.ram16(o + brmk::object_x, static_cast<uint16_t>(px + rng() % 200 - 100))
                .ram16(o + brmk::object_drop_delay, static_cast<uint16_t>(rng() % 3))
                .ram8(o + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0));
            bench::Registers at;
            at.a[0] = o;
            at.a[1] = ordinary::kDescriptor;
            for (int k = 0; k < 3; ++k) c.call(kHopper, at);
        }
    });
}

// After each update: the launcher's state, selector and look delay, its
// child link, and the child's kind/type word and link back.
constexpr uint32_t kLog = 0x1FF300;
constexpr uint32_t kLogArea = 0xFFFF0400;
constexpr uint32_t kLogPtr = 0xFFFF0380;
constexpr uint32_t kLogLine = 16;
constexpr const char* kLogSource = R"(
        movea.l (0xFFFF0380).l,a3
        lea     (0xFFFF46AC).l,a0
        move.b  object_state(a0),(a3)+
        move.b  object_type_state(a0),(a3)+
        move.w  object_launch_delay(a0),(a3)+
        move.l  object_launched(a0),(a3)+
        lea     (0xFFFF472E).l,a0
        move.w  object_kind(a0),(a3)+
        move.l  object_launcher(a0),(a3)+
        addq.l  #2,a3
        move.l  a3,(0xFFFF0380).l
        rts
)";

struct Line {
    uint8_t state, selector;
    int16_t delay;
    uint32_t child;
    uint16_t child_kind;
    uint32_t back;
};

TEST(WalkersLaunchers, LauncherLaunchesWaitsForItsChildAndWalks51FramesBeforeTheNextLook) {
    constexpr int kBefore = 5, kAfter = 60;
    const uint32_t launcher = ordinary::kObject, child = objects::slot(1);
    bench::Case c = ordinary::object_case("a tethered launcher's launch, its child deleted, the next launch", 0x80, kLauncher);
    c.frame_limit = 30;
    ordinary::run_piece_at(c, kSpawn, ordinary::kSpawnSlot1Source);
    ordinary::run_piece_at(c, kLog, kLogSource);
    c.stand_in(kMove, bench::StandInKind::Return);
    c.stand_in(kProximity, bench::StandInKind::Floor);  // the real test, journalled
    c.bypass.push_back(kSpawn);
    c.bypass.push_back(kMove);
    c.bypass.push_back(kProximity);
    c.ram16(brmk::player_record_a + brmk::object_x, ordinary::kX + 64)
        .ram16(brmk::player_record_a + brmk::object_y, ordinary::kY)
        .ram32(kLogPtr, kLogArea);
    for (int s = 1; s < 32; ++s) c.ram8(objects::slot(s) + brmk::object_kind, 0xFF);
    c.ram8(launcher + brmk::object_facing_x, 0x00)
        .ram8(launcher + brmk::object_state, 0)
        .ram16(launcher + brmk::object_launch_delay, 0)
        .ram32(launcher + brmk::object_launched, 0);
    for (int u = 0; u < kBefore; ++u) c.call(ordinary::kUpdate, ordinary::update_registers()).call(kLog);
    bench::Registers del;
    del.a[0] = child;
    c.call(kDelete, del);
    for (int u = 0; u < kAfter; ++u) c.call(ordinary::kUpdate, ordinary::update_registers()).call(kLog);

    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * (kBefore + kAfter) + 1));
    for (size_t i = 0; i < r.calls.size(); ++i) {
        ASSERT_TRUE(r.calls[i].returned) << "call " << i;
        EXPECT_EQ(r.calls[i].a7_balance, 0) << "call " << i;
    }
    // The looks and the moves of each update, from the journal: the log's
    // entry closes an update.
    std::vector<int> looks, moves;
    int look = 0, move = 0;
    for (const auto& e : r.journal) {
        if (e.at == kProximity) ++look;
        if (e.at == kMove) ++move;
        if (e.at == kLog) {
            looks.push_back(look);
            moves.push_back(move);
            look = move = 0;
        }
    }
    ASSERT_EQ(looks.size(), static_cast<size_t>(kBefore + kAfter));
    std::vector<Line> log;
    for (int u = 0; u < kBefore + kAfter; ++u) {
        const uint32_t at = kLogArea + kLogLine * static_cast<uint32_t>(u);
        log.push_back({ram8(r.final, at), ram8(r.final, at + 1), static_cast<int16_t>(ram16(r.final, at + 2)),
                       ram32(r.final, at + 4), ram16(r.final, at + 8), ram32(r.final, at + 10)});
    }

    // The launch in the first update: state 1, variant 1, the child linked
    // both ways.
    EXPECT_EQ(looks[0], 1);
    EXPECT_EQ(log[0].state, 1);
    EXPECT_EQ(log[0].selector, 0x81);
    EXPECT_EQ(log[0].child, child);
    EXPECT_EQ(log[0].child_kind, brmk::launched_type);
    EXPECT_EQ(log[0].back, launcher);
    EXPECT_EQ(ram16(r.final, brmk::object_pool + brmk::object_launch_wait), 50);
    // While the child is out: no walk, no look.
    for (int u = 1; u < kBefore; ++u) {
        EXPECT_EQ(log[u].state, 1) << "update " << u;
        EXPECT_EQ(looks[u] + moves[u], 0) << "update " << u;
    }
    // The child deleted: the next update finds its record free and walks
    // again with variant 0 and the look delay at 50.
    const Line& back = log[kBefore];
    EXPECT_EQ(back.state, 0);
    EXPECT_EQ(back.selector, 0x80);
    EXPECT_EQ(back.delay, 50);
    EXPECT_EQ(back.child, 0u);
    EXPECT_EQ(back.child_kind & 0xFF00, 0xFF00);
    // 51 frames without a look (that one and 50 walking), the player in
    // reach all along; the look and the launch in the next.
    for (int u = kBefore; u <= kBefore + 50; ++u) {
        EXPECT_EQ(looks[u], 0) << "update " << u;
        EXPECT_EQ(log[u].state, 0) << "update " << u;
        EXPECT_EQ(moves[u], u == kBefore ? 0 : 1) << "update " << u;
        if (u > kBefore) {
            EXPECT_EQ(log[u].delay, kBefore + 50 - u) << "update " << u;
        }
    }
    const Line& again = log[kBefore + 51];
    EXPECT_EQ(looks[kBefore + 51], 1);
    EXPECT_EQ(moves[kBefore + 51], 1);
    EXPECT_EQ(again.state, 1);
    EXPECT_EQ(again.selector, 0x81);
    EXPECT_EQ(again.child, child);
    EXPECT_EQ(again.child_kind, brmk::launched_type);
    EXPECT_EQ(again.back, launcher);
}

}  // namespace
