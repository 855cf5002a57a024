// Firing, the drops of carried items, the use of the carry-mode item and the
// release of the attached object, on the routine bench: the case files, a
// run of calls of the fire against a changing count of live shots, the
// release with Up through the real launch and throw, and a flow of frames
// that fire and draw the held weapon.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "genesis_runtime.h"
#include "held_bench.h"

namespace {

constexpr uint32_t kFire = 0x0B5270;
constexpr uint32_t kRelease = 0x0B54E0;
constexpr uint32_t kShotCount = 0x0A8CBA;
constexpr uint32_t kShotSpawn = 0x0A5D38;
constexpr uint32_t kSound = 0x1FD922;

TEST(Carrying, FireCases) { player::expect_cases("fire_"); }
TEST(Carrying, ItemDropCases) { player::expect_cases("itemdrop_"); }
TEST(Carrying, UseCases) { player::expect_cases("use_"); }
TEST(Carrying, ReleaseCases) { player::expect_cases("release_"); }

// Calls the fire once per entry of a list of live-shot counts (the count
// stand-in answers the entry of the call), keeping the cool-down and the
// firing counter after each call.
constexpr uint32_t kLoop = 0x1FF000;
constexpr uint32_t kLive = 0xFF8100;       // one byte a call
constexpr uint32_t kCoolDowns = 0xFF8200;  // one byte a call
constexpr uint32_t kCounters = 0xFF8300;   // one word a call

const char* const kFireLoop =
    "        lea     (0x00FF8100).l,a4\n"
    "        lea     (0x00FF8200).l,a3\n"
    "        lea     (0x00FF8300).l,a2\n"
    "        move.w  (0x00FF8000).l,d5\n"
    "1:      lea     (player_record_a).w,a0\n"
    "        move.b  (a4)+,(0x00FF80F0).l\n"
    "        jsr     (0x0B5270).l\n"
    "        move.b  shot_cooldown(a0),(a3)+\n"
    "        move.w  (shot_state).w,(a2)+\n"
    "        dbf     d5,1b\n"
    "        rts\n";

// The count's stand-in, at its address: this call's entry.
const char* const kLiveCount =
    "        moveq   #0,d1\n"
    "        move.b  (0x00FF80F0).l,d1\n"
    "        rts\n";

struct FireRun {
    std::vector<int> cool_downs;
    std::vector<int> shots;  // the calls (from 1) that fired
};

FireRun fire_run(uint8_t limit, const std::vector<uint8_t>& live) {
    bench::Case c;
    c.name = "fire against a list of live counts";
    c.piece_asm(kLoop, kFireLoop);
    c.piece_asm(kShotCount, kLiveCount);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.stand_in(kShotCount, bench::StandInKind::Floor);
    c.stand_in(kShotSpawn, bench::StandInKind::Return);
    c.stand_in(kSound, bench::StandInKind::Return);
    for (uint32_t at : {kShotCount, kShotSpawn, kSound}) c.bypass.push_back(at);
    c.ram16(0xFF8000, static_cast<uint16_t>(live.size() - 1));
    c.ram8(held::kPlayer + brmk::weapon_level, limit);
    for (size_t i = 0; i < live.size(); ++i) c.ram8(kLive + static_cast<uint32_t>(i), live[i]);
    c.call(kLoop);
    const bench::Result r = benchtest::expect_case(c);
    FireRun out;
    if (!r.error.empty()) return out;
    for (size_t i = 0; i < live.size(); ++i) {
        out.cool_downs.push_back(benchtest::ram8(r.final, kCoolDowns + static_cast<uint32_t>(i)));
        const uint16_t now = benchtest::ram16(r.final, kCounters + 2 * static_cast<uint32_t>(i));
        const uint16_t before = i ? benchtest::ram16(r.final, kCounters + 2 * static_cast<uint32_t>(i) - 2) : 0;
        if (now != before) out.shots.push_back(static_cast<int>(i) + 1);
    }
    int spawns = 0;
    for (const bench::JournalEntry& e : r.journal) spawns += e.at == kShotSpawn;
    EXPECT_EQ(static_cast<size_t>(spawns), out.shots.size()) << "one spawn a shot";
    return out;
}

TEST(Carrying, FireEveryTenthCallBelowTheLimit) {
    // Limit 2: calls 1 and 11 fire (one shot alive); the cool-down runs 9
    // down to 0 between; calls 21 and 22 find two shots alive and keep it 0;
    // call 23, with one of them gone, fires at once.
    std::vector<uint8_t> live(23, 1);
    live[0] = 0;
    std::fill(live.begin() + 11, live.begin() + 22, 2);
    const FireRun run = fire_run(2, live);
    EXPECT_EQ(run.shots, (std::vector<int>{1, 11, 23}));
    const std::vector<int> want = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0, 9};
    EXPECT_EQ(run.cool_downs, want);
}

TEST(Carrying, LimitZeroNeverFires) {
    const FireRun run = fire_run(0, std::vector<uint8_t>(12, 0));
    EXPECT_TRUE(run.shots.empty());
    EXPECT_EQ(run.cool_downs, std::vector<int>(12, 0));
}

// The release with Up through the real launch and throw: the launch leaves
// A1 at the sine table, so the throw's writes go to the cartridge, where
// they change nothing; the object keeps the launch's motion.
// The launch angles come from the cartridge: a quarter wave rising by 256 a
// step and the angle 40 for every direction.
bench::Case release_setup() {
    bench::Case c;
    std::vector<uint16_t> wave(128), angles(120, 40);
    for (size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<uint16_t>(256 * i);
    c.piece_bytes(brmk::quarter_wave_table, benchtest::big_endian_words(wave));
    c.piece_bytes(brmk::direction_angle_table, benchtest::big_endian_words(angles));
    const uint32_t p = held::kPlayer, o = held::kObject;
    c.ram16(p + brmk::player_x, 0x100);
    c.ram16(p + brmk::player_y, 0xC0);
    c.ram8(p + brmk::object_facing_x, 0xFF);
    c.ram8(p + brmk::object_facing_y, 0xFF);
    c.ram16(p + brmk::player_shot_origin_x, 0x200);
    c.ram16(p + brmk::player_shot_origin_y, 0x150);
    c.ram32(p + brmk::player_attached, player::sx(o));
    c.ram16(p + brmk::attached_kind, 0x0805);
    c.ram16(p + brmk::player_motion_x, 3);
    c.ram16(p + brmk::player_motion_y, 2);
    c.ram8(p + brmk::player_motion_x_dir, 0);
    c.ram8(p + brmk::player_motion_y_dir, 0xFF);
    c.ram8(p + brmk::object_surface_angle, 5);
    c.ram8(o + brmk::object_type_index, 5);
    c.ram8(brmk::button_up, 0xFF);
    return c;
}

TEST(Carrying, ReleaseWithUpKeepsTheLaunchAndLeavesTheCartridgeAlone) {
    bench::Case c = release_setup();
    c.name = "release with Up, the real launch and throw";
    c.trace.push_back({0x000000, 0x3FFFFF});
    bench::Registers r;
    r.a[0] = player::sx(held::kPlayer);
    c.call(kRelease, r);
    const bench::Result got = benchtest::expect_case(c);
    ASSERT_TRUE(got.error.empty()) << got.error;
    EXPECT_EQ(got.cpu.A[1], 0x0B6640u) << "A1 is left at the sine table";
    EXPECT_FALSE(got.writes.empty()) << "the throw writes to the cartridge";
    std::string error;
    const std::vector<uint8_t> image = bench::cartridge_image(c, &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_LE(image.size(), static_cast<size_t>(kRomCapacity));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), g_rom)) << "the cartridge is unchanged";

    // The launch alone, from the same state.
    bench::Case l = release_setup();
    l.name = "the launch alone";
    bench::Registers lr;
    lr.a[0] = player::sx(held::kObject);
    lr.a[1] = player::sx(held::kPlayer);
    lr.d[7] = 7;
    l.call(0x0B08B2, lr);
    const bench::Result launched = benchtest::expect_case(l);
    ASSERT_TRUE(launched.error.empty()) << launched.error;
    const uint32_t o = held::kObject;
    EXPECT_EQ(benchtest::ram32(got.final, o + brmk::object_x_speed), benchtest::ram32(launched.final, o + brmk::object_x_speed));
    EXPECT_EQ(benchtest::ram32(got.final, o + brmk::object_y_speed), benchtest::ram32(launched.final, o + brmk::object_y_speed));
    EXPECT_EQ(benchtest::ram8(got.final, o + brmk::object_x_dir), benchtest::ram8(launched.final, o + brmk::object_x_dir));
    EXPECT_EQ(benchtest::ram8(got.final, o + brmk::object_y_dir), benchtest::ram8(launched.final, o + brmk::object_y_dir));
    EXPECT_EQ(benchtest::ram8(got.final, o + brmk::object_ridden), 0xFF);
    EXPECT_EQ(benchtest::ram32(got.final, held::kPlayer + brmk::player_attached), 0u);
}

TEST(Carrying, ReleaseAgreesWithTheFloorOverRandomStates) {
    const uint32_t kinds[] = {5, 8, 9, 10, 11, 16};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        player::Picker pick(seed);
        bench::Case c = release_setup();
        c.name = "release from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(held::kObject + brmk::object_type_index, static_cast<uint8_t>(pick.one_of(kinds)));
        c.ram16(held::kPlayer + brmk::player_state_word, static_cast<uint16_t>(pick.in(0, 1) ? 0 : pick.any()));
        c.ram8(brmk::button_up, static_cast<uint8_t>(pick.in(0, 1) ? 0 : 0xFF));
        c.ram8(brmk::button_down, static_cast<uint8_t>(pick.in(0, 1) ? 0 : 0xFF));
        c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(pick.in(0, 1) ? 0 : 0xFF));
        bench::Registers r;
        r.a[0] = player::sx(held::kPlayer);
        c.call(kRelease, r);
        c.floor_bypass = {0x0B546E, 0x0B5442, 0x0B547C, 0x0B5496, 0x0B54BA, 0x0B5510, 0x0B5546, 0x0B55F2};
        benchtest::expect_floor_agrees(c);
    }
}

// The flow: the fire held on 21 frames, the held weapon drawn after it each
// frame, no shot alive. Shots on frames 1, 11 and 21; right after them the
// counter and mark are 11/0, 12/1 and 13/2 (the drawing counts the counter
// down once a frame); the muzzle flash on the frames with cool-down 9, 8
// and 7; never smoke, the counter never falling below its mark. Each frame
// keeps, by its number: the counter and mark after the fire, the cool-down,
// the records handed out and the fourth record's piece.
constexpr uint32_t kFlow = 0x1FF200;
constexpr uint32_t kFrameData = 0xFF8100;  // 12 bytes a frame
const char* const kFlowFrames =
    "1:      jsr     (0x0B61C0).l\n"
    "        move.l  #0xFFFF5874,(display_record_ptr).l\n"
    "        lea     (player_record_a).w,a0\n"
    "        jsr     (0x0B5270).l\n"
    "        move.w  (0x00FF8002).l,d2\n"
    "        lea     (0x00FF8100).l,a1\n"
    "        move.w  (shot_state).w,0(a1,d2.w)\n"
    "        move.w  (shot_state_mark).w,2(a1,d2.w)\n"
    "        lea     (player_record_a).w,a0\n"
    "        jsr     (0x0BDED2).l\n"
    "        move.w  (0x00FF8002).l,d2\n"
    "        lea     (0x00FF8100).l,a1\n"
    "        move.b  (player_record_a+shot_cooldown).w,4(a1,d2.w)\n"
    "        move.w  (display_record_ptr+2).l,6(a1,d2.w)\n"
    "        move.l  (display_records+60).l,8(a1,d2.w)\n"
    "        addi.w  #12,(0x00FF8002).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

TEST(CarryingFlow, FireAndTheHeldWeaponOverFrames) {
    bench::Case c;
    c.name = "fire held with the weapon drawn";
    c.frame_limit = 26;
    held::lay_tables(c);
    held::carry(c, 9);
    c.piece_asm(kFlow, kFlowFrames);
    c.stand_in(kFlow, bench::StandInKind::Floor);
    bench::Registers none_alive;
    none_alive.d[1] = 0;
    c.stand_in(kShotCount, bench::StandInKind::Registers, none_alive);
    c.stand_in(kShotSpawn, bench::StandInKind::Return);
    c.stand_in(kSound, bench::StandInKind::Return);
    for (uint32_t at : {kShotCount, kShotSpawn, kSound}) c.bypass.push_back(at);
    c.ram8(held::kPlayer + brmk::weapon_level, 3);
    c.ram16(0xFF8000, 21);
    c.call(kFlow);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const bench::Memories& m = r.final;
    // Frame n (from 1) runs in the bench's frame n - 1, after its wait.
    std::vector<int> shots;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == kShotSpawn) shots.push_back(e.frame + 1);
    EXPECT_EQ(shots, (std::vector<int>{1, 11, 21}));
    auto at = [](int frame, uint32_t offset) { return kFrameData + 12u * static_cast<uint32_t>(frame - 1) + offset; };
    const struct {
        int frame;
        uint16_t counter, mark;
    } after_shot[] = {{1, 11, 0}, {11, 12, 1}, {21, 13, 2}};
    for (const auto& s : after_shot) {
        EXPECT_EQ(benchtest::ram16(m, at(s.frame, 0)), s.counter) << "frame " << s.frame;
        EXPECT_EQ(benchtest::ram16(m, at(s.frame, 2)), s.mark) << "frame " << s.frame;
    }
    const uint32_t three = held::kRecords + 3 * brmk::display_record_size;
    for (int f = 1; f <= 21; ++f) {
        const int cool = benchtest::ram8(m, at(f, 4));
        EXPECT_EQ(cool, 9 - (f - 1) % 10) << "frame " << f;
        const uint16_t end = benchtest::ram16(m, at(f, 6));
        const bool muzzle = cool >= 7;
        EXPECT_EQ(end, static_cast<uint16_t>((muzzle ? three + brmk::display_record_size : three) & 0xFFFF))
            << "frame " << f << ": overlay, hand, weapon" << (muzzle ? ", muzzle" : "") << " and no smoke";
        if (muzzle) {
            EXPECT_EQ(benchtest::ram32(m, at(f, 8)), held::kMuzzlePiece) << "frame " << f;
        }
    }
}

}  // namespace
