// The player's frame entry and control on the routine bench: the case files
// (the neighbours stood in for and journalled, the built ones bypassed), and
// the translations against the floor from random record, pad and action
// states.
#include <gtest/gtest.h>

#include <string>

#include "player_bench.h"
#include "recomp_dispatch.h"

namespace {

// Checks the control routine at $0B3B10 and the player's frame entry at $0B3A5E, first from the
// control_ case files and then from seeded random states. Each random test builds a fresh Case,
// stands in for the neighbours, fills the player record or records and then the controls, and
// hands the case to expect_floor_agrees. All drawn values come from one Picker, so the seed and
// the order of the draws fix the state: a draw added in the middle shifts those after it. The last
// two tests concern the address $0B3F56, once by running it and once by looking it up in the
// dispatch table.
TEST(PlayerControl, Cases) { player::expect_cases("control_"); }

// Random work RAM with the fields that choose the control's paths drawn
// from their meaningful values (and now and then any value).
void random_control_record(bench::Case& c, player::Picker& p, uint32_t rec) {
    // Repeated entries weight the draw: 0 fills two of the four places in flag, and five of the
    // six in rare, which keeps the states that cut the control short from crowding out the rest.
    const uint32_t flag[] = {0, 0, 0xFF, 1};
    const uint32_t rare[] = {0, 0, 0, 0, 0, 0xFF};
    // Direction bytes are tested by sign: 0 is positive, $FF negative, and 1 is what a speed at
    // rest leaves.
    const uint32_t dir[] = {0, 0xFF, 1};
    const uint32_t stance[] = {0, 4, 2};
    const uint32_t action[] = {0, 0, 1, 2, 3, 0xFF};
    const uint32_t held[] = {0, 0, 9, 11};
    // A draw of 0 from 0 to 7 swaps the chosen value for an arbitrary one; the byte helper then
    // keeps its low eight bits.
    auto pick_or_any = [&](uint32_t v) { return p.in(0, 7) ? v : p.any(); };
    auto byte = [&](uint32_t off, uint32_t v) { c.ram8(rec + off, static_cast<uint8_t>(v)); };
    byte(brmk::player_control_lock, p.one_of(rare));
    byte(brmk::player_four_way, p.one_of(rare));
    byte(brmk::player_carry_mode, p.one_of(rare));
    byte(brmk::player_lives_held, p.one_of(rare));
    byte(brmk::player_hurt_timer, p.one_of(flag));
    byte(brmk::player_fuel_icon, p.one_of(rare));
    // One nonzero entry in six, then an even choice between 1 and $FF, so that both signs of a set
    // byte turn up.
    byte(brmk::player_bounce_item, p.one_of(rare) ? (p.in(0, 1) ? 1 : 0xFF) : 0);
    byte(brmk::player_puff_hold, p.one_of(rare));
    byte(brmk::player_script_byte, p.one_of(flag));
    byte(brmk::object_airborne, p.one_of(flag));
    byte(brmk::object_y_dir, p.one_of(dir));
    byte(brmk::player_momentum_dir, p.one_of(dir));
    byte(brmk::player_push2_dir, p.one_of(dir));
    byte(brmk::player_direction_lock, p.one_of(dir));
    byte(brmk::player_aim_facing, p.one_of(dir));
    byte(brmk::player_grab_stance, p.one_of(flag));
    byte(brmk::player_contact_action, p.one_of(action));
    // Drawn apart from the held kind on the next line, so the two may disagree: a hold byte of $70
    // can meet kind 0.
    byte(brmk::object_hold_word, p.one_of(held) ? 0x70 : 0);
    byte(brmk::player_held_kind, p.one_of(held));
    byte(brmk::player_protect_count, p.one_of(rare));
    byte(brmk::player_stance, p.one_of(stance));
    byte(brmk::object_move_mode, p.in(0, 3));
    byte(brmk::object_map_flags, p.in(0, 15));
    byte(brmk::player_run, p.one_of(flag));
    byte(brmk::player_crouch, p.one_of(flag));
    byte(brmk::player_air_counter, pick_or_any(p.one_of(dir)));
    byte(brmk::player_down_latch, p.one_of(flag));
    byte(brmk::player_third_latch, p.one_of(flag));
    byte(brmk::player_jump_latch, p.one_of(flag));
    byte(brmk::reland_delay, p.in(0, 2));
    byte(brmk::object_contact_state, p.in(0, 1) ? 4 : 0);
    c.ram16(rec + brmk::player_speed_cap, static_cast<uint16_t>(p.in(2, 7)));
    // The high word counts pixels, so $80000 is 8 pixels, above the largest cap of 7; speeds fall
    // on both sides of the cap.
    c.ram32(rec + brmk::player_momentum, p.in(0, 0x80000));
    // The speeds are longs with the pixels in the high word; writing 16 bits here leaves the
    // fraction as the random fill made it.
    c.ram16(rec + brmk::object_x_speed, static_cast<uint16_t>(p.in(0, 5)));
    c.ram16(rec + brmk::object_y_speed, static_cast<uint16_t>(p.in(0, 2)));
    byte(brmk::player_block_left, p.one_of(dir));
    byte(brmk::player_block_right, p.one_of(dir));
}

// Each flag is drawn by itself and set about one time in three, so opposite directions may be held
// together.
void random_controls(bench::Case& c, player::Picker& p) {
    for (uint32_t at : {brmk::button_up, brmk::button_down, brmk::button_left, brmk::button_right, brmk::action_flags,
                        brmk::jump_action, brmk::item_action, brmk::landing_flag})
        c.ram8(at, static_cast<uint8_t>(p.in(0, 2) ? 0 : 0xFF));
    c.ram8(brmk::joypad_buttons, static_cast<uint8_t>(p.any()));
    c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 2) ? 0 : 0xFF));
    // Three draws in four leave the pointer 0; the fourth gives it any 32-bit value.
    c.ram32(brmk::camera_table_ptr, p.in(0, 3) ? 0 : p.any());
}

TEST(PlayerControl, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "control from random state " + std::to_string(seed);
        c.random_seed = seed;
        player::stand_in_for_the_control_neighbours(c);
        const uint32_t a = player::sx(brmk::player_record_a);
        random_control_record(c, p, a);
        random_controls(c, p);
        bench::Registers r;
        r.a[0] = a;
        // D0 comes in with an arbitrary value, so a path that uses the incoming register shows up
        // in the comparison.
        r.d[0] = p.any();
        c.call(0x0B3B10, r);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PlayerFrameEntry, TranslationAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        player::Picker p(seed + 1000);
        bench::Case c;
        // The name carries 1 to 40 while the state is built from 1001 to 1040, clear of the
        // control test's seeds; add 1000 to the number in a failing name to rebuild its state.
        c.name = "frame entry from random state " + std::to_string(seed);
        c.random_seed = seed + 1000;
        player::stand_in_for_the_control_neighbours(c);
        random_control_record(c, p, player::sx(brmk::player_record_a));
        random_control_record(c, p, player::sx(brmk::player_record_b));
        random_controls(c, p);
        c.ram8(brmk::second_record_active, static_cast<uint8_t>(p.in(0, 3) ? 0xFF : 0));
        c.ram8(brmk::character_select, static_cast<uint8_t>(p.in(0, 3) ? 1 : 0xFF));
        c.call(0x0B3A5E);
        benchtest::expect_floor_agrees(c);
    }
}

// The entry inside the control's branch at the cap: its bytes read as an
// immediate operation on A6 (no 68000 form, passed over) and then the
// line-F address word $F90C, whose trap ends the process.
TEST(PlayerControl, TheEntryInsideTheCapBranchStopsAtItsLineFOpcode) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // death statement, instead of going on from a fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bench::Case c;
    c.name = "the entry at $0B3F56";
    c.call(0x0B3F56);
    // The run sits inside the macro so that the abort ends the child and not the test program. The
    // expected pc is the entry plus 4: one operation word and its immediate word are passed over
    // before $F90C. Vector 11 is the 68000's line-F trap.
    EXPECT_DEATH(bench::run(c), "\\[ILLEGAL\\] m68k trap vec=11 pc=0B3F5A opcode=F90C — abort");
}

TEST(PlayerControl, TheDispatchTableHoldsTheEntryInsideTheCapBranch) {
    bool found = false;
    // The table ends at the row whose fn is null, so that row's address is not compared.
    for (const DispatchEntry* row = game_dispatch_table(); row->fn; ++row) found = found || row->addr == 0x0B3F56;
    EXPECT_TRUE(found);
}

}  // namespace
