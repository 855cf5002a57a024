// The main character's animation on the routine bench, with cartridge tables
// of our own (direction entries, script tables, frame and turn delays): the
// shared prologue (heading, turn, spin, facing, box origins, the skip of a
// hidden record), the skid sound, the test for an unsupported edge ahead,
// and the state machine with its movement states (the draw, the dust, the
// held drawing and the protection level's routines stood in for and
// journalled). The prologue, the edge test and the state machine against the
// floor from seeded random records, and a flow of frames as the control
// leaves the record: walking, rising, falling, the landing recoil, standing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

constexpr uint32_t kMachine = 0x0BD81E;
constexpr uint32_t kPrologue = 0x0BD496;
constexpr uint32_t kGroundTest = 0x0B5184;
constexpr uint32_t kDraw = 0x0B75F6;
constexpr uint32_t kRec = brmk::player_record_a;

// The script of index word i in the fixture's four-long table t.
constexpr uint32_t kWalkScripts = 0x1E0000;

// Fixture tables: direction entry n has the index words (n % 4) x 4 (first
// half) and ((n + 1) % 4) x 4 (second half); the script tables hold
// $1E0000 + $1000 x table + index; the frame delays $20 + index, the turn
// delays $30 + index.
void lay_tables(bench::Case& c) {
    std::vector<uint8_t> dir;
    for (uint8_t n = 0; n < 8; ++n) {
        const uint8_t first[] = {0, static_cast<uint8_t>((n % 4) * 4), static_cast<uint8_t>(0x80 | n),
                                 static_cast<uint8_t>(0x40 | n)};
        const uint8_t second[] = {0, static_cast<uint8_t>(((n + 1) % 4) * 4), n, static_cast<uint8_t>(0x10 | n)};
        dir.insert(dir.end(), first, first + 4);
        dir.insert(dir.end(), second, second + 4);
    }
    c.piece_bytes(brmk::anim_direction_table, dir);
    std::vector<uint8_t> scripts;
    for (uint32_t t = 0; t < 5; ++t)
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t v = kWalkScripts + 0x1000 * t + 4 * i;
            for (int s = 24; s >= 0; s -= 8) scripts.push_back(static_cast<uint8_t>(v >> s));
        }
    c.piece_bytes(brmk::walk_script_table, scripts);
    std::vector<uint8_t> walk(16), turn(16);
    for (uint8_t i = 0; i < 16; ++i) {
        walk[i] = static_cast<uint8_t>(0x20 + i);
        turn[i] = static_cast<uint8_t>(0x30 + i);
    }
    c.piece_bytes(brmk::walk_delay_table, walk);
    c.piece_bytes(brmk::turn_delay_table, turn);
}

// The neighbours of the state machine, stood in for (the built ones
// bypassed): the draw, the dust, the held drawing, the bare return, the
// sound, the ground test, and the protection level's routines.
void stand_in_for_the_neighbours(bench::Case& c, bench::StandInKind draw = bench::StandInKind::Return) {
    c.stand_in(kDraw, draw);
    c.bypass.push_back(kDraw);
    for (uint32_t at : {0x0A4BC2u, 0x0BDED2u, 0x0B98FCu, 0x1FD922u}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    for (uint32_t at : {0x0BDDFCu, 0x0BDE1Eu, 0x0BDCECu, 0x0BDCE0u}) c.stand_in(at, bench::StandInKind::Return);
    bench::Registers none;
    none.d[1] = 0;
    none.flags_set = 0x0004;
    c.stand_in(kGroundTest, bench::StandInKind::Registers, none);
    c.bypass.push_back(kGroundTest);
}

bench::Registers on_record() {
    bench::Registers r;
    r.a[0] = player::sx(kRec);
    return r;
}

}  // namespace

TEST(AnimationPrologue, Cases) { player::expect_cases("prologue_"); }
TEST(SkidSound, Cases) { player::expect_cases("skid_sound_"); }
TEST(GroundTest, Cases) { player::expect_cases("ground_"); }
TEST(MainAnimation, Cases) { player::expect_cases("anim_"); }

// The prologue from random headings, turn delays, spins, facings and boxes
// (the record shown; the skip is the state machine's cases').
TEST(AnimationPrologue, TranslationAgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "prologue from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_tables(c);
        c.ram8(kRec + brmk::hidden, 0);
        c.ram8(kRec + brmk::shown_flag, 0xFF);
        c.ram8(kRec + brmk::object_surface_angle, static_cast<uint8_t>(p.in(0, 3) ? p.in(0, 119) : p.any()));
        c.ram8(kRec + brmk::shown_dir, static_cast<uint8_t>(p.in(0, 7)));
        c.ram8(kRec + brmk::turn_delay, static_cast<uint8_t>(p.in(0, 3) ? p.in(0, 3) : p.any()));
        c.ram8(kRec + brmk::spin_count, static_cast<uint8_t>(p.in(0, 1) ? 0 : p.in(1, 3)));
        c.ram8(kRec + brmk::spin_dir, static_cast<uint8_t>(p.in(0, 7)));
        c.ram8(kRec + brmk::spin_timer, static_cast<uint8_t>(p.in(1, 3)));
        c.ram8(kRec + brmk::spin_sense, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
        c.ram8(kRec + brmk::player_protect_count, static_cast<uint8_t>(p.in(0, 2) ? 0 : 1));
        c.ram8(kRec + brmk::player_contact_action, static_cast<uint8_t>(p.in(0, 2) ? 0 : 2));
        const uint32_t dirs[] = {0, 0xFF, 1};
        c.ram8(kRec + brmk::object_x_dir, static_cast<uint8_t>(p.one_of(dirs)));
        c.ram8(kRec + brmk::player_h_input, static_cast<uint8_t>(p.one_of(dirs)));
        c.ram8(kRec + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 3)));
        c.ram8(kRec + brmk::object_airborne, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
        c.ram16(kRec + brmk::object_x_speed, static_cast<uint16_t>(p.in(0, 20)));
        const uint32_t calls = p.in(1, 6);
        c.call(kPrologue, on_record());
        for (uint32_t i = 1; i < calls; ++i) c.call(kPrologue);
        benchtest::expect_floor_agrees(c);
    }
}

// The edge test from random positions, facings and rides over a random map.
TEST(GroundTest, TranslationAgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "ground test from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram32(kRec + brmk::player_layer, 0xFFFF0100);
        c.ram32(0xFF0100, 0xFFFF1000);
        c.ram16(0xFF010A, 0x0FFF);
        c.ram16(0xFF010C, 0x01F0);
        c.ram32(brmk::block_table_ptr, 0xFFFF2000);
        c.ram8(kRec + brmk::player_layer_offset, static_cast<uint8_t>(p.in(0, 3) ? 0 : 1));
        const uint32_t rides[] = {0, 0, 0, 0xFFFF, 1};
        const uint32_t ride = p.one_of(rides);
        c.ram16(kRec + brmk::ride_state, static_cast<uint16_t>(ride));
        c.ram32(kRec + brmk::ride_target, 0xFFFF46AC);
        c.ram32(kRec + brmk::player_ride_piece, p.in(0, 1) ? 0 : 0xFFFF4800);
        c.ram16(kRec + brmk::ride_x_offset, static_cast<uint16_t>(p.in(0, 40)));
        c.ram16(kRec + brmk::object_x, static_cast<uint16_t>(p.in(0, 1000)));
        c.ram16(kRec + brmk::object_y, static_cast<uint16_t>(p.in(0, 500)));
        c.ram8(kRec + brmk::object_facing_x, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
        c.call(kGroundTest, on_record());
        benchtest::expect_floor_agrees(c);
    }
}

// The state machine from random records (life loss and carry mode within
// their stubs), its neighbours stood in for.
TEST(MainAnimation, TranslationAgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "main animation from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_tables(c);
        stand_in_for_the_neighbours(c);
        c.ram8(brmk::character_select, 0);
        c.ram8(kRec + brmk::hidden, 0);
        c.ram8(kRec + brmk::shown_flag, 0xFF);
        auto rare = [&](uint32_t v) { return static_cast<uint8_t>(p.in(0, 5) ? 0 : v); };
        c.ram8(kRec + brmk::life_loss_state, rare(p.in(1, 6)));
        c.ram8(kRec + brmk::player_hurt_timer, rare(p.in(1, 9)));
        c.ram8(kRec + brmk::player_protect_count, rare(1));
        c.ram8(kRec + brmk::player_four_way, rare(p.in(1, 3)));
        c.ram8(kRec + brmk::player_fuel_icon, rare(1));
        c.ram8(kRec + brmk::player_bounce_item, rare(1));
        c.ram8(kRec + brmk::player_carry_mode, rare(p.in(1, 3)));
        c.ram8(kRec + brmk::player_grab_stance, rare(0xFF));
        c.ram8(kRec + brmk::player_crouch, rare(1));
        c.ram8(kRec + brmk::object_airborne, static_cast<uint8_t>(p.in(0, 2) ? 0 : 0xFF));
        c.ram8(brmk::player_move_state, rare(0xFF));
        c.ram8(kRec + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 3) ? 0 : p.in(1, 3)));
        c.ram8(kRec + brmk::player_impact, rare(3));
        c.ram8(kRec + brmk::player_air_counter, static_cast<uint8_t>(p.any()));
        c.ram16(kRec + brmk::object_x_speed, static_cast<uint16_t>(p.in(0, 20)));
        c.ram8(kRec + brmk::object_surface_angle, static_cast<uint8_t>(p.in(0, 119)));
        c.ram8(kRec + brmk::shown_dir, static_cast<uint8_t>(p.in(0, 7)));
        c.ram16(kRec + brmk::attached_kind, static_cast<uint16_t>(p.in(0, 2) ? 0 : 0x0305));
        c.call(kMachine);
        benchtest::expect_floor_agrees(c);
    }
}

// Frames in the game's order with the record as the control leaves it:
// walking, rising, falling, landing (the recoil), then standing. The draw
// is stood in for by a piece that keeps the script as the animation step
// does and hands anim_frame_index back in D7.
TEST(MainAnimation, FlowWalkJumpLandStand) {
    struct Frame {
        const char* what;
        std::vector<std::pair<uint32_t, uint32_t>> bytes, words;
        uint32_t script;
        int frame_index;  // -1: not checked
    };
    const uint32_t walking = kWalkScripts + 4 * 1;  // entry 0, second half
    const Frame frames[] = {
        {"walking", {{brmk::object_x_dir, 0}}, {{brmk::object_x_speed, 6}}, walking, 4},
        {"rising", {{brmk::object_airborne, 0xFF}, {brmk::object_y_dir, 0xFF}}, {{brmk::object_y_speed, 5}}, 0x0BEEAA, 0},
        {"falling", {{brmk::object_y_dir, 0}}, {{brmk::object_y_speed, 3}}, 0x0BEF14, 0},
        {"landed", {{brmk::object_airborne, 0}, {brmk::player_impact, 4}, {brmk::object_y_dir, 1}},
         {{brmk::object_y_speed, 0}, {brmk::object_x_speed, 0}}, 0x0BF188, 0},
        {"standing", {{brmk::player_impact, 0}}, {}, 0x0BF236, 0},
        {"still standing", {}, {}, 0x0BF236, 0},
    };
    bench::Case c;
    c.name = "walk, jump, land and stand";
    lay_tables(c);
    stand_in_for_the_neighbours(c, bench::StandInKind::Floor);
    c.piece_asm(kDraw, "        move.w  (anim_frame_index).w,d7\n"
                       "        move.l  a1,object_script(a0)\n"
                       "        addq.w  #1,object_anim_step(a0)\n"
                       "        rts\n");
    c.ram8(kRec + brmk::shown_flag, 0xFF);
    // Each frame: a piece that waits for the frame, sets what the control
    // left, and goes on in the state machine.
    uint32_t at = 0x1FF000;
    for (const Frame& f : frames) {
        std::string src = "        jsr     (0x0B61C0).l\n";
        for (const auto& [off, v] : f.bytes)
            src += "        move.b  #" + std::to_string(v) + ",(player_record_a+" + std::to_string(off) + ").w\n";
        for (const auto& [off, v] : f.words)
            src += "        move.w  #" + std::to_string(v) + ",(player_record_a+" + std::to_string(off) + ").w\n";
        src += "        jmp     (0x0BD81E).l\n";
        c.piece_asm(at, src);
        c.stand_in(at, bench::StandInKind::Floor);
        c.call(at);
        at += 0x100;
    }
    c.frame_limit = 12;
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.calls.size(), std::size(frames));
    std::vector<uint32_t> drawn;
    for (const auto& j : r.journal)
        if (j.at == kDraw) drawn.push_back(j.regs.A[1]);
    ASSERT_EQ(drawn.size(), std::size(frames));
    for (size_t i = 0; i < std::size(frames); ++i) {
        EXPECT_TRUE(r.calls[i].returned) << frames[i].what;
        EXPECT_EQ(drawn[i], frames[i].script) << frames[i].what;
        EXPECT_EQ(r.calls[i].out.D[7] & 0xFFFF, static_cast<uint32_t>(frames[i].frame_index)) << frames[i].what;
        if (i) {
            EXPECT_GT(r.calls[i].frame_out, r.calls[i - 1].frame_out) << frames[i].what;
        }
    }
    // Entering the standing script restarted its step; staying kept it going.
    EXPECT_EQ(benchtest::ram16(r.final, kRec + brmk::object_anim_step), 2);
    EXPECT_EQ(benchtest::ram32(r.final, kRec + brmk::object_script), 0x0BF236u);
}
