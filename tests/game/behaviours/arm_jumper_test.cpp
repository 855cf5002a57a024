// The arm-launching jumper on the routine bench: its first frame's set-up
// (tiles, sprite entries, the two loads, the empty chain), the jump toward
// the player held to 160-480, and the hit check with its hit pairs and
// bursts (the case files in cases/: jumper_); the grab arm's turn toward
// the player, its retract, drag, homecoming and grab, and its chain's
// display positions (cases/: arm_); a throw on the shield's last hit with
// the real hit, break and spawn, after which the frame routine still holds
// A0 and A1; both main routines from random records and the chain for
// every count of path points against the floor; and two flows from the
// launch: out and back empty-handed, and a grab dragged home.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using arith::regs;

constexpr uint32_t kJumper = 0x0AAD80;
constexpr uint32_t kArm = 0x0AABDE;
constexpr uint32_t kChain = 0x0AB01E;
constexpr uint32_t kTable = 0xFFFF2000;
const uint32_t kSelf = 0xFF0000u | brmk::object_pool;
const uint32_t kOther = kSelf + brmk::object_record_size;
const uint32_t kPart = kOther + brmk::object_record_size;
const uint32_t kLinked = kPart + brmk::object_record_size;
const uint32_t kPlayer = 0xFF0000u | brmk::player_record_a;

// The neighbours outside the family answer by RTS: the closing, the loads,
// the player's hit, the sound, the burst, the spawn and the deletion.
void outside_stood_in(bench::Case& c) {
    for (uint32_t at : {0x0A94EEu, 0x0B5E08u, 0x0B356Au, 0x1FD922u, 0x0AEC5Au, 0x0A59AEu, 0x0A8810u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// The links of a record to the part and on to the linked part, the work
// table where the game keeps it, the player beside the record now and then.
void family_around(bench::Case& c, std::mt19937& rng, uint32_t self) {
    c.ram32(self + brmk::object_link, kPart)
        .ram32(kPart + brmk::object_link, kLinked)
        .ram32(brmk::segment_table_ptr, kTable)
        .ram32(brmk::last_spawned_object, kOther)
        .ram16(self + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
        .ram16(self + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64));
    if (rng() % 2) {
        c.ram16(kPlayer + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kPlayer + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kPlayer + brmk::player_state_word, static_cast<uint16_t>(rng() % 4 ? 0 : 1));
    }
}

bench::Registers behaviour_registers(uint32_t self) { return regs({{8, self}, {9, 0x0C9C10}, {10, kPlayer}}); }

TEST(ArmJumper, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "jumper_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(GrabArm, Cases) {
    const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, "arm_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Ten hits on ten fighting frames, the first three of them delay frames,
// then a frame asking state 7. Each frame's piece strikes (hit points off
// 100) and takes the hook away, so every write of the hook shows: the frame
// arms its own hook whether it dispatches or waits. Every second hit bursts
// at the next pair's offsets, entries 4 down to 0; with no pair left the
// state 7 frame hands over to the defeat hook.
TEST(ArmJumper, TenHitsFiveBurstsThenDefeat) {
    constexpr uint32_t kStrike = 0x1FF000;
    constexpr uint32_t kAskSeven = 0x1FF020;
    const uint16_t x = 300, y = 200;
    bench::Case c;
    c.name = "ten hits, then state 7";
    outside_stood_in(c);
    c.piece_asm(kStrike,
                "        clr.l   (timed_effect_hook).w\n"
                "        move.b  #1,object_keep(a0)\n"
                "        rts\n");
    c.piece_asm(kAskSeven,
                "        clr.l   (timed_effect_hook).w\n"
                "        move.b  #7,object_state(a0)\n"
                "        rts\n");
    c.stand_in(kStrike, bench::StandInKind::Floor);
    c.stand_in(kAskSeven, bench::StandInKind::Floor);
    c.piece_bytes(brmk::jumper_burst_offsets,
                  arith::be_words({0x0010, 0xFFF0, 0, 0x0020, 0xFFE0, 0, 0x0030, 0xFFD0, 0, 0x0040, 0xFFC0, 0,
                                   0x0050, 0xFFB0, 0}));
    c.ram32(kSelf + brmk::object_link, kPart)
        .ram32(kPart + brmk::object_link, kLinked)
        .ram16(kSelf + brmk::object_x, x)
        .ram16(kSelf + brmk::object_y, y)
        .ram8(kSelf + brmk::object_life_phase, 0xFF)
        .ram8(kSelf + brmk::object_hit_pairs, 5)
        .ram8(kSelf + brmk::object_pair_hits, 2)
        .ram8(kSelf + brmk::object_keep, 100)
        .ram8(kSelf + brmk::object_state, 0)
        .ram16(kSelf + brmk::object_delay, 3)
        .ram8(kPlayer + brmk::player_control_lock, 0)
        .ram16(brmk::timed_effect_hook_count, 0);
    c.trace.push_back({brmk::timed_effect_hook, brmk::timed_effect_hook + 3});
    for (int hit = 0; hit < 10; ++hit) {
        c.call(kStrike, behaviour_registers(kSelf));
        c.call(kJumper, behaviour_registers(kSelf));
    }
    c.call(kAskSeven, behaviour_registers(kSelf));
    c.call(kJumper, behaviour_registers(kSelf));
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;

    std::vector<std::pair<uint32_t, uint32_t>> bursts;
    for (const auto& j : r.journal)
        if (j.at == 0x0AEC5A) bursts.emplace_back(j.regs.D[1] & 0xFFFF, j.regs.D[2] & 0xFFFF);
    const std::vector<std::pair<uint32_t, uint32_t>> entries_4_to_0 = {
        {x + 0x50, y - 0x50}, {x + 0x40, y - 0x40}, {x + 0x30, y - 0x30}, {x + 0x20, y - 0x20}, {x + 0x10, y - 0x10}};
    EXPECT_EQ(bursts, entries_4_to_0);

    std::vector<uint32_t> hooks;
    for (const auto& w : r.writes) {
        ASSERT_EQ(w.bytes.size(), 4u);
        hooks.push_back(static_cast<uint32_t>(w.bytes[0]) << 24 | w.bytes[1] << 16 | w.bytes[2] << 8 | w.bytes[3]);
    }
    std::vector<uint32_t> armed_every_frame;
    for (int frame = 0; frame < 11; ++frame) armed_every_frame.insert(armed_every_frame.end(), {0, brmk::jumper_hook});
    armed_every_frame.push_back(brmk::jumper_defeat_hook);
    EXPECT_EQ(hooks, armed_every_frame);

    EXPECT_EQ(benchtest::ram16(m, kSelf + brmk::object_delay), 0);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_hit_pairs), 0);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_pair_hits), 2);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_life_phase), 1);
    EXPECT_EQ(benchtest::ram32(m, brmk::timed_effect_hook_object), kSelf);
    EXPECT_EQ(benchtest::ram16(m, brmk::timed_effect_hook_count), 15);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_control_lock), 1);
    benchtest::expect_floor_agrees(c);
}

// The throw (state 6) of a player whose shield takes its last hit: the
// hit, the shield's break and the spawn of its pieces run as the game runs
// them (only the sound answers by RTS), and the break leaves A1 on its
// own tables. The frame routine comes back with A0 and A1 as the generic
// update gave them, since the update reads the descriptor's post routine
// through A1 right after; the shield is gone, its two pieces fly (three
// free records stacked), the player is free and marked thrown, and the
// jumper's arm flag is set.
TEST(ArmJumper, AThrowThatBreaksTheShieldKeepsA0AndA1) {
    constexpr uint32_t kPieceA = 0x0811, kPieceB = 0x0812;
    bench::Case c;
    c.name = "state 6, the shield's last hit";
    c.stand_in(0x1FD922, bench::StandInKind::Return);
    c.bypass.push_back(0x1FD922);
    c.piece_bytes(brmk::shield_pieces_1, arith::be_words({kPieceA, 0x0000, kPieceB, 0x0100, 0x8000}));
    c.piece_bytes(brmk::direction_angle_table, arith::be_words({0x0000}));
    c.ram32(brmk::player_object_ptr, kPlayer)
        .ram32(brmk::object_free_stack, kOther + 2 * brmk::object_record_size)
        .ram32(brmk::object_free_stack + 4, kOther + brmk::object_record_size)
        .ram32(brmk::object_free_stack + 8, kOther)
        .ram32(brmk::object_free_stack_top, 0xFF000000u | (brmk::object_free_stack + 12))
        .ram16(kPlayer + brmk::object_x, 200)
        .ram16(kPlayer + brmk::object_y, 300)
        .ram8(kPlayer + brmk::player_control_lock, 0xFF)
        .ram8(kPlayer + brmk::player_protect_count, 1)
        .ram8(kPlayer + brmk::player_protect_hits, 1)
        .ram8(kSelf + brmk::object_life_phase, 0xFF)
        .ram8(kSelf + brmk::object_keep, 100)
        .ram8(kSelf + brmk::object_state, 6)
        .ram16(kSelf + brmk::object_delay, 0)
        .ram16(kSelf + brmk::object_x, 260)
        .ram16(kSelf + brmk::object_y, 300);
    bench::Registers in = behaviour_registers(kSelf);
    in.a[3] = 0x33333333;
    in.a[4] = 0x44444444;
    in.a[5] = 0x55555555;
    c.call(kJumper, in);
    c.watch_contracts = true;
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0","d1","d2","d3","d4","d5","d6","d7","a3","a4","a5"]})");
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_TRUE(r.contract_breaches.empty()) << (r.contract_breaches.empty() ? "" : bench::describe_breach(r.contract_breaches[0]));
    const auto& m = r.final;
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_protect_count), 0) << "the shield broken";
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_protect_hits), 0);
    EXPECT_EQ(benchtest::ram16(m, kPlayer + brmk::object_invuln_timer), 100);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_control_lock), 0);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_thrown), 0xFF);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_arm_out), 0xFF);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_state), 0);
    std::vector<uint16_t> pieces;
    for (uint32_t rec = kOther; rec < kOther + 4 * brmk::object_record_size; rec += brmk::object_record_size)
        pieces.push_back(benchtest::ram16(m, rec + brmk::object_kind));
    EXPECT_EQ(pieces, (std::vector<uint16_t>{kPieceA, kPieceB, 0, 0})) << "the two pieces, from the free stack";
}

// A routine of the family called on the record at kSelf from 32 seeded
// random states, the family laid around `family` and `fill` drawing the
// rest, against the floor.
void agrees_from_random_states(const std::string& what, uint32_t routine, uint32_t family,
                               const std::function<void(bench::Case&, std::mt19937&)>& fill) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = what + " from random state " + std::to_string(seed);
        c.random_seed = seed;
        outside_stood_in(c);
        family_around(c, rng, family);
        fill(c, rng);
        c.call(routine, behaviour_registers(kSelf));
        benchtest::expect_floor_agrees(c);
    }
}

// The jumper's frame from random records: every life phase, delays, any
// request 0-7, hits and no hits, the player held or free.
TEST(ArmJumper, MainAgreesWithTheFloorOverRandomStates) {
    agrees_from_random_states("jumper", kJumper, kSelf, [](bench::Case& c, std::mt19937& rng) {
        const uint8_t phases[] = {0, 0xFF, 0xFF, 1};
        c.ram8(kSelf + brmk::object_life_phase, phases[rng() % 4])
            .ram16(kSelf + brmk::object_delay, static_cast<uint16_t>(rng() % 3 ? 0 : 1 + rng() % 3))
            .ram8(kSelf + brmk::object_state, static_cast<uint8_t>(rng() % 8))
            .ram8(kSelf + brmk::object_keep, static_cast<uint8_t>(rng() % 2 ? 100 : rng()))
            .ram8(kSelf + brmk::object_hit_pairs, static_cast<uint8_t>(rng() % 6))
            .ram8(kSelf + brmk::object_pair_hits, static_cast<uint8_t>(1 + rng() % 2))
            .ram8(kPlayer + brmk::player_control_lock, static_cast<uint8_t>(rng() % 3 ? 0 : 0xFF));
    });
}

// The arm's frame from random records: each state, any count of points,
// heading and rate, the contact flag, the jumper in its hit reaction or
// not, the player in reach or not.
TEST(GrabArm, MainAgreesWithTheFloorOverRandomStates) {
    agrees_from_random_states("arm", kArm, kOther, [](bench::Case& c, std::mt19937& rng) {
        c.ram32(kSelf + brmk::object_arm_jumper, kOther)
            .ram8(kSelf + brmk::object_state, static_cast<uint8_t>(rng() % 3))
            .ram16(kSelf + brmk::object_path_count, static_cast<uint16_t>(rng() % 41))
            .ram16(kSelf + brmk::object_arm_turn_rate, static_cast<uint16_t>(rng() % 257 - 128))
            .ram8(kSelf + brmk::object_type_flags_b, static_cast<uint8_t>(rng()))
            .ram8(kOther + brmk::object_type_state, static_cast<uint8_t>(rng() % 3 ? 0x80 : 0x82))
            .ram16(kSelf + brmk::object_x, static_cast<uint16_t>(200 + rng() % 64))
            .ram16(kSelf + brmk::object_y, static_cast<uint16_t>(200 + rng() % 64));
    });
}

// The chain for 0 to 40 path points: the path, the anchor and the view
// drawn at random (random work RAM), the table where the game keeps it.
TEST(GrabArm, ChainAgreesWithTheFloorForEveryCount) {
    for (uint16_t count = 0; count <= 40; ++count) {
        std::mt19937 rng(count + 1u);
        bench::Case c;
        c.name = "chain of " + std::to_string(count) + " points";
        c.random_seed = count + 1u;
        const uint32_t arm = brmk::object_pool;
        c.ram32(brmk::segment_table_ptr, kTable)
            .ram16(arm + brmk::object_path_count, count)
            .ram16(brmk::layer_a + brmk::layer_view_x, static_cast<uint16_t>(rng()))
            .ram16(brmk::layer_a + brmk::layer_view_y, static_cast<uint16_t>(rng()));
        c.call(kChain, regs({{8, 0xFF0000u | arm}}));
        benchtest::expect_floor_agrees(c);
    }
}

// A launch with the player out of reach: the arm extends 40 frames, runs
// its path back through points 39 to 0 and is deleted on the 81st frame;
// the jumper is idle with its arm in and its part shown. Then a launch with
// the player waiting on the way: the arm grabs him, drags him home and the
// jumper holds him.
bench::Case launch_flow(uint16_t player_x, uint16_t player_y, int arm_frames) {
    std::mt19937 rng(7);
    bench::Case c;
    c.name = "launch and arm";
    c.frame_limit = 120;
    // Velocities of 2 pixels a frame on both axes, signed by the direction.
    c.piece_bytes(brmk::velocity_direction_bytes, std::vector<uint8_t>(32, 0));
    c.piece_bytes(brmk::velocity_speed_tables, arith::be_words(std::vector<uint16_t>(15, 0x0040)));
    c.piece_bytes(brmk::velocity_speed_tables + 0x40, arith::be_words({0x0002, 0x0000}));
    outside_stood_in(c);
    family_around(c, rng, kSelf);
    c.ram16(kSelf + brmk::object_x, 300)
        .ram16(kSelf + brmk::object_y, 300)
        .ram8(kSelf + brmk::object_life_phase, 0xFF)
        .ram8(kSelf + brmk::object_keep, 100)
        .ram8(kSelf + brmk::object_state, 3)
        .ram8(kSelf + brmk::object_type_state, 0x80)
        .ram16(kSelf + brmk::object_delay, 0)
        .ram16(kPlayer + brmk::object_x, player_x)
        .ram16(kPlayer + brmk::object_y, player_y)
        .ram16(kPlayer + brmk::player_state_word, 0)
        .ram8(kPlayer + brmk::player_control_lock, 0)
        .ram8(kPlayer + brmk::player_thrown, 0xFF)
        .ram8(kLinked + brmk::object_type_state, 0x11)
        .ram16(kOther + brmk::object_x, 300)  // where the spawn puts the arm
        .ram16(kOther + brmk::object_y, 267)
        .ram16(kOther + brmk::object_path_count, 0)
        .ram16(kOther + brmk::object_arm_turn_rate, 0)
        .ram8(kOther + brmk::object_state, 0)
        .ram8(kOther + brmk::object_type_flags_b, 0);
    c.call(kJumper, behaviour_registers(kSelf));
    for (int i = 0; i < arm_frames; ++i) c.call(kArm, behaviour_registers(kOther));
    c.call(kJumper, behaviour_registers(kSelf));
    return c;
}

TEST(GrabArm, FlowOutAndBackEmptyHanded) {
    bench::Case c = launch_flow(2000, 2000, 81);
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0","d1","d2","d3","d4","d5","d6","d7","a3","a4","a5"]})");
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;
    int deletes = 0;
    for (const auto& j : r.journal) deletes += j.at == 0x0A8810;
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(benchtest::ram16(m, kTable + brmk::segment_anchor), 300);
    EXPECT_EQ(benchtest::ram16(m, kTable + brmk::segment_anchor + 2), 267);
    EXPECT_EQ(benchtest::ram16(m, kOther + brmk::object_x), benchtest::ram16(m, kTable + brmk::segment_path));
    EXPECT_EQ(benchtest::ram16(m, kOther + brmk::object_y), benchtest::ram16(m, kTable + brmk::segment_path + 2));
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_arm_out), 0);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_state), 0);
    EXPECT_EQ(benchtest::ram8(m, kLinked + brmk::object_type_state), 0xFE);
    EXPECT_EQ(benchtest::ram32(m, kTable), 0xFFDFFFE0u);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_control_lock), 0);
}

TEST(GrabArm, FlowGrabsAndDragsThePlayerHome) {
    // The player 10 below the launch point, within reach of the arm's first
    // step whatever its heading: grabbed on the first frame, dragged home on
    // the second, held by the jumper on its next frame.
    bench::Case c = launch_flow(300, 277, 2);
    c.ram8(kOther + brmk::object_type_flags_b, 0x80);  // the contact code's flag: touching
    c.expect = nlohmann::json::parse(R"({"clobbers": ["d0","d1","d2","d3","d4","d5","d6","d7","a3","a4","a5"]})");
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;
    int deletes = 0;
    for (const auto& j : r.journal) deletes += j.at == 0x0A8810;
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(benchtest::ram16(m, kPlayer + brmk::object_x), benchtest::ram16(m, kOther + brmk::object_x));
    EXPECT_EQ(benchtest::ram16(m, kPlayer + brmk::object_y), benchtest::ram16(m, kOther + brmk::object_y) + 10);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_control_lock), 0xFF);
    EXPECT_EQ(benchtest::ram8(m, kOther + brmk::object_state), 2);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_state), 5);
    EXPECT_EQ(benchtest::ram8(m, kSelf + brmk::object_type_state), brmk::jumper_holding_look);
    EXPECT_EQ(benchtest::ram8(m, kPlayer + brmk::player_thrown), 0);
    EXPECT_EQ(benchtest::ram8(m, kLinked + brmk::object_type_state), 0xFE);
}

}  // namespace
