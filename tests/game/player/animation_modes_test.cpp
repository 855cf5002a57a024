// The main character's animation at a protection level and the second
// player record's animation, on the routine bench with cartridge tables of
// our own (direction entries, script pointer tables, delay and offset
// tables): the case files, the turns over frames, the drawing's view of the
// position and of the word +$3C, the delay index past the table's end, and
// the translations against the floor from seeded random states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kA = brmk::player_record_a;
constexpr uint32_t kB = brmk::player_record_b;
constexpr uint32_t kStill = 0x0BDCE0;
constexpr uint32_t kGround = 0x0BDCEC;
constexpr uint32_t kMoving = 0x0BDD58;
constexpr uint32_t kAir = 0x0BDE1E;
constexpr uint32_t kTurnFrame = 0x0BDE66;
constexpr uint32_t kSecond = 0x0BD540;
constexpr uint32_t kDraw = 0x0B75F6;
// The routines of the protection-level mode, which jump to each other: the
// floor runs the chain whole.
constexpr uint32_t kProtectionChain[] = {0x0BDCE0, 0x0BDCEC, 0x0BDD12, 0x0BDD3C, 0x0BDD58,
                                         0x0BDD9E, 0x0BDDB8, 0x0BDDFC, 0x0BDE1E, 0x0BDE66};

// The draw stand-in of the protection cases logs, per call, 8 bytes at
// kDrawLog + 8n: X, Y, the word +$3C, +$61 and +$60 as the drawing sees them;
// the word at kDrawCount counts the calls.
constexpr uint32_t kDrawCount = 0xFF0110;
constexpr uint32_t kDrawLog = 0xFF0120;

// A case with the fixture tables and the stand-ins of a case file, its own
// RAM, calls and expectations dropped.
bench::Case base_of(const char* file) {
    bench::Case c;
    std::string error;
    const std::string path = std::string(BRMK_PLAYER_CASES) + "/" + file + ".json";
    EXPECT_TRUE(bench::load_case_file(path, &c, &error)) << error;
    c.patches.clear();
    c.calls.clear();
    c.trace.clear();
    c.expect = nlohmann::json::object();
    return c;
}

bench::Case protection_base() { return base_of("prot_anim_still"); }
bench::Case second_base() { return base_of("second_anim_idle"); }

bench::Registers protection_entry(uint8_t shown) {
    bench::Registers r;
    r.a[0] = player::sx(kA);
    r.a[1] = brmk::anim_direction_table;
    r.d[3] = 8u * shown;
    r.d[0] = 0;
    return r;
}

struct Drawn {
    int16_t x, y;
    uint16_t word3c;
    uint8_t step, turning;
};

std::vector<Drawn> drawn(const bench::Memories& m) {
    std::vector<Drawn> out;
    const uint16_t n = benchtest::ram16(m, kDrawCount);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t at = kDrawLog + 8 * i;
        out.push_back({static_cast<int16_t>(benchtest::ram16(m, at)), static_cast<int16_t>(benchtest::ram16(m, at + 2)),
                       benchtest::ram16(m, at + 4), benchtest::ram8(m, at + 6), benchtest::ram8(m, at + 7)});
    }
    return out;
}

// The signed offset pair of the fixture's turn_offset_table for target t and
// shown step s.
int fixture_dx(int t, int s) { return static_cast<int8_t>(3 * s - t); }
int fixture_dy(int t, int s) { return static_cast<int8_t>(-(s + 2 * t) - 1); }

TEST(ProtectionAnimation, Cases) { player::expect_cases("prot_anim_"); }

TEST(SecondAnimation, Cases) { player::expect_cases("second_anim_"); }

TEST(ProtectionAnimation, FullTurnStepsThroughAllEightAndRestartsWhereItEnds) {
    // On the ground at speed 8 with the A action held, facing right, target
    // step 5: the first frame starts a full turn (+$61 := 5), each later frame
    // steps once; the eighth step meets the target and starts the next turn
    // in the same frame.
    bench::Case c = protection_base();
    c.name = "full turns over 17 frames";
    c.ram8(brmk::action_flags, 0xFF);
    c.ram16(kA + brmk::object_x_speed, 8);
    c.ram8(kA + brmk::player_h_input, 1);
    c.ram8(kA + brmk::player_aim_facing, 0);
    c.ram8(kA + brmk::target_dir, 5);
    c.ram8(kA + brmk::turn_step, 1);
    c.ram8(kA + brmk::player_protect_count, 1);
    for (int f = 0; f < 17; ++f) c.call(kGround, protection_entry(0));
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    const std::vector<Drawn> d = drawn(r.final);
    ASSERT_EQ(d.size(), 17u);
    for (int f = 0; f < 17; ++f) {
        EXPECT_EQ(d[f].step, (5 + f) % 8) << "frame " << f;
        EXPECT_EQ(d[f].turning, 0xFF) << "frame " << f;
    }
    EXPECT_EQ(benchtest::ram8(r.final, kA + brmk::turn_step), 5);
    EXPECT_EQ(benchtest::ram8(r.final, kA + brmk::turn_flag), 0xFF);
}

TEST(ProtectionAnimation, TurningFrameDrawsAtTheOffsetAndPutsThePositionBack) {
    // Every target and shown step: the drawing sees X + dx, Y + dy of the
    // fixture's pair and +$3C with +$D6 - 1 in its first byte; afterwards
    // the position and +$3C are as before.
    for (int t = 0; t < 8; ++t)
        for (int s = 0; s < 8; ++s) {
            bench::Case c = protection_base();
            c.name = "turning frame t" + std::to_string(t) + " s" + std::to_string(s);
            const uint8_t level = static_cast<uint8_t>(1 + (t + s) % 3);
            c.ram16(kA + brmk::object_x, 0x0200);
            c.ram16(kA + brmk::object_y, 0x0100);
            c.ram16(kA + brmk::player_was_airborne, 0x5A3C);
            c.ram8(kA + brmk::player_protect_count, level);
            c.ram8(kA + brmk::target_dir, static_cast<uint8_t>(t));
            c.ram8(kA + brmk::turn_step, static_cast<uint8_t>(s | 0xF8));  // the step is taken AND 7
            c.ram8(kA + brmk::turn_flag, 0xFF);
            c.call(kTurnFrame, protection_entry(0));
            const bench::Result r = bench::run(c);
            ASSERT_TRUE(r.error.empty()) << r.error;
            const std::vector<Drawn> d = drawn(r.final);
            ASSERT_EQ(d.size(), 1u) << c.name;
            EXPECT_EQ(d[0].x, 0x0200 + fixture_dx(t, s)) << c.name;
            EXPECT_EQ(d[0].y, 0x0100 + fixture_dy(t, s)) << c.name;
            EXPECT_EQ(d[0].word3c, ((level - 1) << 8) | 0x3C) << c.name;
            EXPECT_EQ(benchtest::ram16(r.final, kA + brmk::object_x), 0x0200) << c.name;
            EXPECT_EQ(benchtest::ram16(r.final, kA + brmk::object_y), 0x0100) << c.name;
            EXPECT_EQ(benchtest::ram16(r.final, kA + brmk::player_was_airborne), 0x5A3C) << c.name;
            EXPECT_EQ(r.cpu.A[7], r.calls[0].in.A[7]) << c.name;
        }
}

TEST(ProtectionAnimation, SpeedPastTheTableReadsTheCodeAfterIt) {
    // With +$C8 clear the speed word indexes protection_delay_table
    // unclamped: 32 and more read the air routine's code after it.
    bench::Case probe = protection_base();
    std::string error;
    const std::vector<uint8_t> image = bench::cartridge_image(probe, &error);
    ASSERT_TRUE(error.empty()) << error;
    for (uint16_t speed : {31, 32, 40, 60, 100}) {
        bench::Case c = protection_base();
        c.name = "speed " + std::to_string(speed);
        c.ram16(kA + brmk::object_x_speed, speed);
        c.ram8(kA + brmk::object_frame_timer, 0xFF);
        c.call(kMoving, protection_entry(0));
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const uint8_t want = image[brmk::protection_delay_table + speed];
        EXPECT_EQ(benchtest::ram8(r.final, kA + brmk::object_frame_length), want) << c.name;
        EXPECT_EQ(benchtest::ram8(r.final, kA + brmk::object_frame_timer), want) << c.name;
    }
    EXPECT_EQ(image[brmk::protection_delay_table + 31], 0x40 + 31) << "the fixture's last entry";
}

TEST(ProtectionAnimation, WordThreeCIsPutBackWhateverTheLevel) {
    for (unsigned level : {1u, 2u, 3u, 0u, 0x80u}) {
        bench::Case c = protection_base();
        c.name = "level " + std::to_string(level);
        c.ram16(kA + brmk::player_was_airborne, 0x9911);
        c.ram8(kA + brmk::player_protect_count, static_cast<uint8_t>(level));
        c.call(kStill, protection_entry(0));
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const std::vector<Drawn> d = drawn(r.final);
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].word3c, static_cast<uint16_t>(((level - 1) & 0xFF) << 8 | 0x11)) << c.name;
        EXPECT_EQ(benchtest::ram16(r.final, kA + brmk::player_was_airborne), 0x9911) << c.name;
    }
}

TEST(ProtectionAnimation, AgreesWithTheFloorOverRandomStates) {
    const uint32_t entries[] = {kStill, kGround, kAir, kTurnFrame, kMoving};
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        player::Picker pick(seed);
        bench::Case c = protection_base();
        c.name = "protection-level animation from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.floor_bypass.assign(std::begin(kProtectionChain), std::end(kProtectionChain));
        c.ram16(kDrawCount, 0);
        c.ram8(kA + brmk::player_h_input, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram8(kA + brmk::object_x_dir, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram16(kA + brmk::object_x_speed, static_cast<uint16_t>(pick.in(0, 1) ? pick.in(0, 40) : pick.any()));
        c.ram16(kA + brmk::speed_limit, static_cast<uint16_t>(pick.in(0, 12)));
        c.ram8(kA + brmk::target_dir, static_cast<uint8_t>(pick.in(0, 7)));
        c.ram8(kA + brmk::turn_flag, static_cast<uint8_t>(pick.one_of({0u, 0xFFu})));
        for (int i = 0; i < 4; ++i) c.call(pick.one_of(entries), protection_entry(static_cast<uint8_t>(pick.in(0, 7))));
        benchtest::expect_floor_agrees(c);
    }
}

TEST(SecondAnimation, InactiveRecordWritesNothing) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        bench::Case c = second_base();
        c.name = "second record inactive, random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram8(brmk::second_record_active, 0);
        c.trace.push_back({0xFF0000, 0xFFF000});
        c.call(kSecond);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_TRUE(r.writes.empty()) << c.name;
        EXPECT_TRUE(r.journal.empty()) << c.name;
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(r.cpu.D[i], r.calls[0].in.D[i]) << c.name;
            EXPECT_EQ(r.cpu.A[i], r.calls[0].in.A[i]) << c.name;
        }
    }
}

TEST(SecondAnimation, FlashAlternatesEveryFourFrames) {
    // Invulnerable and standing: +$29 is 1 on frames with bit 2 of the
    // frame counter clear, 5 with it set; held at 5 with sprite_attr_mode 0.
    for (unsigned mode : {0u, 1u})
        for (unsigned frame = 0; frame < 12; ++frame) {
            bench::Case c = second_base();
            c.name = "flash mode " + std::to_string(mode) + " frame " + std::to_string(frame);
            c.ram8(brmk::second_record_active, 0xFF);
            c.ram16(kB + brmk::object_invuln_timer, 50);
            c.ram8(brmk::sprite_attr_mode, static_cast<uint8_t>(mode));
            c.ram16(brmk::frame_counter, static_cast<uint16_t>(0x0700 + frame));
            c.call(kSecond);
            const bench::Result r = bench::run(c);
            ASSERT_TRUE(r.error.empty()) << r.error;
            const uint8_t want = mode == 0 ? 5 : ((frame & 4) + 1);
            EXPECT_EQ(benchtest::ram8(r.final, kB + brmk::object_highlight), want) << c.name;
        }
}

TEST(SecondAnimation, AgreesWithTheFloorOverRandomRecordStates) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        player::Picker pick(seed);
        bench::Case c = second_base();
        c.name = "second record's animation from random state " + std::to_string(seed);
        c.random_seed = seed;
        // The prologue stand-in's D3: a shown direction times 8.
        for (bench::StandIn& s : c.stand_ins)
            if (s.at == 0x0BD496) s.set.d[3] = 8 * pick.in(0, 7);
        c.ram8(brmk::second_record_active, static_cast<uint8_t>(pick.in(0, 7) ? 0xFF : 0));
        // Mostly the states' own values, so that every path is taken.
        auto sparse = [&pick](uint32_t v) { return pick.in(0, 3) ? 0u : v; };
        auto sparse8 = [&sparse](uint32_t v) { return static_cast<uint8_t>(sparse(v)); };
        c.ram8(kB + brmk::life_loss_state, sparse8(pick.in(1, 6)));
        c.ram8(kB + brmk::player_hurt_timer, sparse8(pick.any()));
        c.ram8(kB + brmk::player_contact_action, sparse8(pick.in(1, 3)));
        c.ram8(kB + brmk::player_crouch, sparse8(0xFF));
        c.ram8(kB + brmk::object_airborne, sparse8(0xFF));
        c.ram8(kB + brmk::object_move_mode, static_cast<uint8_t>(pick.in(0, 3)));
        c.ram32(kB + brmk::object_x_speed, pick.in(0, 1) ? 0 : pick.in(0, 20) << 16 | (pick.any() & 0xFFFF));
        c.ram8(kB + brmk::player_h_input, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram8(kB + brmk::object_x_dir, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram8(kB + brmk::player_push2_dir, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram8(kB + brmk::player_momentum_dir, static_cast<uint8_t>(pick.one_of({0xFFu, 0u, 1u})));
        c.ram8(kB + brmk::player_special_tile, sparse8(0xFF));
        c.ram16(kB + brmk::speed_limit, static_cast<uint16_t>(pick.in(0, 12)));
        c.ram8(kB + brmk::shown_dir, sparse8(pick.in(1, 7)));
        c.ram8(kB + brmk::player_air_counter, sparse8(pick.any()));
        c.ram16(kB + brmk::attached_kind, static_cast<uint16_t>(sparse(0x0905)));
        c.ram16(kB + brmk::object_anim_step, static_cast<uint16_t>(pick.in(0, 40)));
        c.ram32(kB + brmk::player_contact_object, player::sx(brmk::object_pool + 130 * pick.in(0, 31)));
        c.call(kSecond);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
