// Riding objects, the reach's catches and the collision response on the
// routine bench: their case files (the neighbours stood in for and
// journalled, the built ones bypassed; the collect routine a piece in the
// image), and each against the floor from random record states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

// A prefix that matches no file fails the test, but the fatal assertion inside expect_cases only
// leaves that helper, so a missing ride_start_ group does not keep the ride_release_ files from
// running.
TEST(Riding, Cases) {
    player::expect_cases("ride_start_");
    player::expect_cases("ride_release_");
}

TEST(Reach, Cases) { player::expect_cases("reach_"); }

TEST(CollisionResponse, Cases) { player::expect_cases("response_"); }

// The zero flag's bit in the 68000 condition codes; 0x0008, used further down, is the negative
// flag.
constexpr uint16_t kZ = 0x0004;

// The bounces (built: bypassed) answer bounced or not at random; the landing
// impact returns.
void stand_in_for_the_neighbours(bench::Case& c, player::Picker& p) {
    // One draw per routine, so the two bounces can answer differently within a case, but each
    // keeps its answer for the whole case.
    for (uint32_t at : {0x0B388Au, 0x0B3820u}) {
        bench::Registers answer;
        const bool bounced = p.in(0, 1) != 0;
        // The answer is given twice, in d0 and in the zero flag, and the two must agree: bounced
        // is d0 = 1 with Z clear, not bounced is d0 = 0 with Z set. A caller may then branch on
        // either.
        answer.d[0] = bounced ? 1 : 0;
        (bounced ? answer.flags_clear : answer.flags_set) = kZ;
        c.stand_in(at, bench::StandInKind::Registers, answer);
        c.bypass.push_back(at);
    }
    c.stand_in(0x0B34DC, bench::StandInKind::Return);
    c.bypass.push_back(0x0B34DC);
}

// The fields that choose the paths, drawn from their meaningful values and
// now and then any value.
void random_rider(bench::Case& c, player::Picker& p, uint32_t rec, uint32_t obj) {
    // Repeated entries weight the draw: zero comes up in half of the flag picks and in three
    // fifths of the state picks. Values such as 0x0100 and 0xFF00 are nonzero as words while their
    // low byte is zero, so a test of the wrong size shows.
    const uint32_t flag[] = {0, 0, 0xFF, 1};
    const uint32_t state[] = {0, 0, 0, 1, 0x0100};
    const uint32_t ride[] = {0, 1, 0xFF00, 0x8000};
    const uint32_t kinds[] = {4, 5, 8, 9, 10, 0xFF};
    // Three times in four a value from the list, otherwise any byte.
    auto byte = [&](uint32_t at) { c.ram8(at, static_cast<uint8_t>(p.in(0, 3) ? p.one_of(flag) : p.any())); };
    const uint16_t obj_y = static_cast<uint16_t>(p.in(0x40, 0x200));
    c.ram16(obj + brmk::object_x, static_cast<uint16_t>(p.in(0, 0x400)));
    c.ram16(obj + brmk::object_y, obj_y);
    c.ram16(obj + brmk::object_half_width, static_cast<uint16_t>(p.in(0, 0x40)));
    c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.in(0, 0x40)));
    c.ram8(obj + brmk::object_kind, static_cast<uint8_t>(p.one_of(kinds)));
    c.ram16(rec + brmk::object_x, static_cast<uint16_t>(p.in(0, 0x400)));
    // Within 2 pixels of the object's Y on either side, so that comparisons of the two heights go
    // both ways. The object's Y starts at 0x40, which keeps the subtraction from wrapping.
    c.ram16(rec + brmk::object_prev_y, static_cast<uint16_t>(obj_y + p.in(0, 4) - 2));
    c.ram16(rec + brmk::player_state_word, static_cast<uint16_t>(p.one_of(state)));
    c.ram16(rec + brmk::ride_state, static_cast<uint16_t>(p.one_of(ride)));
    c.ram32(rec + brmk::ride_target, obj);
    for (uint32_t at : {brmk::object_airborne, brmk::player_was_airborne, brmk::player_air_counter,
                        brmk::player_bounce_item, brmk::player_carry_mode, brmk::player_four_way})
        byte(rec + at);
    byte(brmk::alt_character_flag);
}

TEST(Riding, TranslationsAgreeWithTheFloorOverRandomRecordStates) {
    // The seed fixes both the random RAM and the picker's draws, so the number in the case name is
    // enough to repeat a failure. The draws are taken in sequence: adding, removing or reordering
    // one changes the cases that follow from the same seed.
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "ride start and release from random state " + std::to_string(seed);
        c.random_seed = seed;
        stand_in_for_the_neighbours(c, p);
        const uint32_t rec = player::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        const uint32_t obj = player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        random_rider(c, p, rec, obj);
        c.ram32(brmk::player_object_ptr, rec);
        bench::Registers start;
        start.a[0] = obj;
        start.a[2] = rec;
        // Both orders are tried, so that each routine also runs on the record the other has just
        // left. Only the first call is handed the start registers.
        if (p.in(0, 1)) c.call(0x0A8B84, start).call(0x0A8B2A);
        else c.call(0x0A8B2A, start).call(0x0A8B84);
        benchtest::expect_floor_agrees(c);
    }
}

// The reach's neighbours (built: bypassed): the attach, the deletions, the
// effect and the sound; the collect routine of type 5 is a piece in the
// image that returns, run in the floor.
constexpr uint32_t kReachNeighbours[] = {0x0B02D6, 0x0A6F62, 0x0A8810, 0x0A4C0E, 0x1FD922};
// lay_reach_data spells this address out byte by byte in the descriptor, so the two must be
// changed together.
constexpr uint32_t kCollectRoutine = 0x1FF000;

void lay_reach_data(bench::Case& c) {
    // The six types share one descriptor: their table words hold the big-endian offset 0x0100,
    // counted from the table's start. The highest word used, for type 123, lies at 0xF6, so the
    // descriptor at 0x100 overwrites none of them.
    for (uint32_t t : {5u, 121u, 122u, 123u, 7u, 9u}) c.piece_bytes(brmk::type_descriptor_table + 2 * t, {0x01, 0x00});
    std::vector<uint8_t> desc(0x30, 0);
    // The long at 0x2A becomes 00 1F F0 00, the address of kCollectRoutine; the word at 0x2E
    // becomes 0x0150.
    desc[0x2A + 1] = 0x1F, desc[0x2A + 2] = 0xF0, desc[0x2E] = 0x01, desc[0x2F] = 0x50;
    c.piece_bytes(brmk::type_descriptor_table + 0x100, desc);
    // 4E 75 is the 68000's rts.
    c.piece_bytes(kCollectRoutine, {0x4E, 0x75});
    c.stand_in(kCollectRoutine, bench::StandInKind::Floor);
    for (uint32_t at : kReachNeighbours) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

void random_catch(bench::Case& c, player::Picker& p, uint32_t rec, uint32_t obj, uint32_t row) {
    const uint32_t flag[] = {0, 0, 0xFF, 1};
    // Written as a word, so the kind is the high byte and the byte after it is cleared: 0x0800 is
    // kind 8.
    const uint32_t kinds[] = {0x0500, 0x0800, 0x0800, 0xFF00};
    const uint32_t types[] = {5, 121, 122, 123, 7, 9};
    // Neighbouring pairs put a size on both sides of a limit at 24, 32 or 40; 0 adds the empty
    // object.
    const uint32_t sizes[] = {24, 25, 32, 33, 40, 41, 0};
    const uint32_t states[] = {10, 10, 0, 0x80};
    auto byte = [&](uint32_t at) { c.ram8(at, static_cast<uint8_t>(p.in(0, 3) ? p.one_of(flag) : p.any())); };
    for (uint32_t at : {brmk::player_bounce_item, brmk::player_air_counter, brmk::player_contact_action,
                        brmk::collect_enabled})
        byte(rec + at);
    byte(brmk::alt_character_flag);
    byte(brmk::large_catch_option);
    c.ram16(rec + brmk::player_contact_kind, static_cast<uint16_t>(p.in(0, 4) ? 0x0505 : 0));
    c.ram32(rec + brmk::player_contact_object, obj);
    // Signed distances, -20 to 20 across and -30 to 30 down, stored as two's complement words: a
    // draw of 0 for the first gives -20, or 0xFFEC.
    c.ram16(rec + brmk::player_reach_dx, static_cast<uint16_t>(p.in(0, 40) - 20));
    c.ram16(rec + brmk::player_reach_dy, static_cast<uint16_t>(p.in(0, 60) - 30));
    c.ram16(obj + brmk::object_kind, static_cast<uint16_t>(p.one_of(kinds)));
    c.ram8(obj + brmk::object_type_index, static_cast<uint8_t>(p.one_of(types)));
    c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.one_of(sizes)));
    c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.one_of(sizes)));
    c.ram8(obj + brmk::object_contact_state, static_cast<uint8_t>(p.one_of(states)));
    c.ram8(obj + brmk::object_keep, static_cast<uint8_t>(p.in(0, 4) ? 0xFF : 0));
    c.ram8(obj + brmk::object_move_mode, static_cast<uint8_t>(p.in(0, 1)));
    // The pointer is set whatever kind was drawn, so a path that follows it finds a real table
    // row.
    c.ram32(obj + brmk::object_impact_params, row);
}

TEST(Reach, TranslationAgreesWithTheFloorOverRandomCatches) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "reach from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_reach_data(c);
        // Row 7 of a table of 16-byte rows. Its push byte is drawn as 0x80 or 0, so that its sign
        // bit is met both set and clear.
        const uint32_t row = brmk::kind8_type_table + 16 * 7;
        c.piece_bytes(row + brmk::kind8_row_push, {static_cast<uint8_t>(p.in(0, 1) ? 0x80 : 0)});
        const uint32_t rec = player::sx(brmk::player_record_a);
        const uint32_t obj = player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        random_catch(c, p, rec, obj, row);
        bench::Registers start;
        start.a[0] = rec;
        c.call(0x0B4666, start);
        benchtest::expect_floor_agrees(c);
    }
}

// The response's neighbours (built: bypassed): the piece test answers with
// random flags, the piece ride, the landing reaction, the cell passes and
// the bare return return.
void stand_in_for_the_response_neighbours(bench::Case& c, player::Picker& p) {
    bench::Registers met;
    // Two different addresses, as for an entity with a separate piece record; a one-piece entity
    // would have the same address in both.
    met.a[4] = player::sx(0xFFAB00);
    met.a[5] = player::sx(0xFFAB40);
    // Pairs of flags to set and flags to clear, for the three outcomes of a test: zero (Z set, N
    // clear), positive (both clear) and negative (N set, Z clear).
    const uint16_t answers[][2] = {{kZ, 0x0008}, {0, kZ | 0x0008}, {0x0008, kZ}};
    const auto& answer = answers[p.in(0, 2)];
    met.flags_set = answer[0];
    met.flags_clear = answer[1];
    c.stand_in(0x0A4802, bench::StandInKind::Registers, met);
    for (uint32_t at : {0x0A4610u, 0x0B88C8u, 0x0BA2F0u, 0x0BA5B2u, 0x0B4840u}) c.stand_in(at, bench::StandInKind::Return);
    for (uint32_t at : {0x0A4802u, 0x0A4610u, 0x0B88C8u, 0x0BA2F0u, 0x0BA5B2u, 0x0B4840u}) c.bypass.push_back(at);
}

// Must run after random_catch on the same records, because it replaces some of that function's
// values: the object's width, and the kind byte, which becomes 4 to 10 while the low byte of the
// kind word stays 0.
void random_response(bench::Case& c, player::Picker& p, uint32_t rec, uint32_t obj) {
    const uint32_t ride[] = {0, 0, 1, 0xFF00};
    const uint32_t four_way[] = {0, 0, 0xFE, 0xFF};
    const uint32_t small[] = {0, 0, 0, 3, 0xFF};
    c.ram16(rec + brmk::ride_state, static_cast<uint16_t>(p.one_of(ride)));
    c.ram32(rec + brmk::ride_target, obj);
    c.ram8(rec + brmk::reland_delay, static_cast<uint8_t>(p.one_of(small)));
    c.ram16(rec + brmk::player_state_word, static_cast<uint16_t>(p.in(0, 3) ? 0 : p.any()));
    c.ram8(rec + brmk::player_four_way, static_cast<uint8_t>(p.one_of(four_way)));
    c.ram8(rec + brmk::object_y_dir, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
    c.ram8(rec + brmk::player_carry_mode, static_cast<uint8_t>(p.in(0, 2) ? 0 : 1));
    c.ram8(rec + brmk::player_layer_offset, static_cast<uint8_t>(p.in(0, 1)));
    c.ram16(rec + brmk::object_surface_cell, static_cast<uint16_t>(p.in(0, 1) ? 0 : p.any()));
    // From -1 (0xFFFF) to 0x21, against a width of 0 to 0x20, so the offset can fall before the
    // object, on it or past its far edge, even at the greatest width.
    c.ram16(rec + brmk::ride_x_offset, static_cast<uint16_t>(p.in(0, 0x22) - 1));
    c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.in(0, 0x20)));
    c.ram8(obj + brmk::object_kind, static_cast<uint8_t>(p.in(4, 10)));
    const uint16_t x = static_cast<uint16_t>(p.in(0x40, 0x400));
    c.ram16(rec + brmk::object_x, x);
    // The probe is put at most 2 pixels from the player's X, on either side or level with it. Only
    // the whole-pixel word is set.
    c.ram16(brmk::probe_pos, static_cast<uint16_t>(x + p.in(0, 4) - 2));
}

TEST(CollisionResponse, TranslationsAgreeWithTheFloorOverRandomRecordStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "collision response from random state " + std::to_string(seed);
        c.random_seed = seed;
        stand_in_for_the_response_neighbours(c, p);
        lay_reach_data(c);
        const uint32_t row = brmk::kind8_type_table + 16 * 7;
        const uint32_t rec = player::sx(brmk::player_record_a);
        const uint32_t obj = player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        random_catch(c, p, rec, obj, row);
        random_response(c, p, rec, obj);
        // The record is given both through the game's pointer and in a0, and the two must name the
        // same one.
        c.ram32(brmk::player_object_ptr, rec);
        bench::Registers start;
        start.a[0] = rec;
        c.call(0x0B44F6, start);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
