// The contact resolution on the routine bench: its case files (every routine
// it jumps or calls to stood in for and journalled, the built ones
// bypassed), and the translation against the floor from random player and
// object states with the same stand-ins.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contact_bench.h"

namespace {

TEST(ContactResolution, Cases) { contact::expect_cases("resolve_"); }

constexpr uint32_t kResolution = 0x0AF620;

// Everything the resolution leaves to: the common return, the dispatch, the
// transfer contact, the kind-9 contact, the damage, the landing on an
// object, the bouncing object's landing step, the sound and the hit.
constexpr uint32_t kNeighbours[] = {0x0AF912, 0x0AF914, 0x0B036E, 0x0B0496, 0x0B05E6,
                                    0x0A8B84, 0x0AEC92, 0x1FD922, 0x0B356C};

// A case with every neighbour stood in for: the hit answers `hit` in D0.
bench::Case resolution_case(uint32_t hit) {
    bench::Case c;
    for (uint32_t at : kNeighbours) {
        c.bypass.push_back(at);
        if (at == 0x0B356C) {
            bench::Registers r;
            r.d[0] = hit;
            c.stand_in(at, bench::StandInKind::Registers, r);
        } else {
            c.stand_in(at, bench::StandInKind::Return);
        }
    }
    return c;
}

// The fields that choose the paths, drawn from their meaningful values and
// now and then any value; positions near each other so that the windows and
// depths are met on both sides.
void random_states(bench::Case& c, contact::Picker& p, uint32_t obj, uint32_t touched, uint32_t rec) {
    const uint32_t flags[] = {0, 0, 0x01, 0x02, 0x08, 0x10, 0x20, 0x40, 0x41, 0x42, 0x80, 0xFF};
    const uint32_t small[] = {0, 0, 0, 1, 2, 3, 14, 0x7F, 0x80, 0xFF};
    const uint32_t rare[] = {0, 0, 0, 0, 0, 0, 1, 14, 0xFF};
    const uint32_t kinds[] = {4, 4, 4, 5, 7, 8, 8, 9, 11};
    auto pick = [&](const auto& from) { return p.in(0, 7) ? p.one_of(from) : p.any(); };
    auto near = [&](uint32_t base) { return static_cast<uint16_t>(base + p.in(0, 40) - 20); };
    c.ram8(obj + brmk::object_kind, static_cast<uint8_t>(p.one_of(kinds)));
    c.ram8(obj + brmk::object_type_index, static_cast<uint8_t>(p.in(0, 1) ? 3 : p.in(0, 57)));
    c.ram16(obj + brmk::object_impact_count, static_cast<uint16_t>(p.in(0, 1) ? 20 : p.any()));
    c.ram16(obj + brmk::object_x, near(100));
    c.ram16(obj + brmk::object_y, near(116));
    c.ram16(obj + brmk::object_prev_y, near(116));
    c.ram16(obj + brmk::object_box_left, near(92));
    c.ram16(obj + brmk::object_box_top, near(100));
    c.ram16(obj + brmk::object_half_width, static_cast<uint16_t>(p.in(0, 12)));
    c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.in(0, 24)));
    c.ram32(obj + brmk::object_y_speed, p.in(0, 4) << 16 | p.in(0, 0xFFFF));
    for (uint32_t o : {obj, touched}) {
        for (uint32_t at : {brmk::object_type_flags_2, brmk::object_type_flags_3, brmk::object_type_flags_4,
                            brmk::object_type_flags_b})
            c.ram8(o + at, static_cast<uint8_t>(pick(flags)));
        for (uint32_t at : {brmk::object_y_dir, brmk::object_airborne})
            c.ram8(o + at, static_cast<uint8_t>(pick(small)));
        for (uint32_t at : {brmk::object_highlight, brmk::object_move_mode, brmk::object_impact_budget})
            c.ram8(o + at, static_cast<uint8_t>(p.one_of(rare)));
    }
    c.ram32(brmk::player_object_ptr, rec);
    c.ram16(brmk::contact_box + 2, near(96));
    c.ram16(rec + brmk::player_x, near(100));
    c.ram16(rec + brmk::player_y, near(115));
    c.ram16(rec + brmk::player_prev_y, near(115));
    c.ram16(rec + brmk::side_x, near(100));
    c.ram32(rec + brmk::object_y_speed, p.in(0, 9) << 16);
    for (uint32_t at : {brmk::object_facing_x, brmk::object_form, brmk::object_y_dir, brmk::object_airborne,
                        brmk::launch_flag, brmk::player_contact_action})
        c.ram8(rec + at, static_cast<uint8_t>(pick(small)));
    for (uint32_t at : {brmk::object_move_mode, brmk::reland_delay, brmk::turn_flag, brmk::player_stance,
                        brmk::player_air_counter, brmk::player_held_kind, brmk::player_protect_count})
        c.ram8(rec + at, static_cast<uint8_t>(p.one_of(rare)));
    c.ram8(brmk::alt_character_flag, static_cast<uint8_t>(p.in(0, 3) ? 0 : 0xFF));
    c.ram8(brmk::jump_action, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
}

// Three of every four states are steered toward one group of rules: the
// player coming down on the object (stomps, bounces, landings), an object
// coming down on the player's head, and a powered player standing beside a
// falling object; the fourth stays as drawn.
void steer(bench::Case& c, contact::Picker& p, int group, uint32_t obj, uint32_t touched, uint32_t rec) {
    const uint32_t tops[] = {0x00, 0x10, 0x20, 0x20, 0x08, 0xA0};
    switch (group) {
    case 0:
        c.ram8(rec + brmk::player_protect_count, 0);
        c.ram8(rec + brmk::object_airborne, 0xFF);
        c.ram8(rec + brmk::object_y_dir, 0);
        c.ram8(rec + brmk::reland_delay, static_cast<uint8_t>(p.in(0, 3) ? 0 : 4));
        c.ram8(touched + brmk::object_type_flags_4, static_cast<uint8_t>(p.one_of(tops)));
        c.ram8(touched + brmk::object_airborne, 0);
        c.ram16(obj + brmk::object_box_left, 92);
        c.ram16(obj + brmk::object_width, 16);
        c.ram16(obj + brmk::object_box_top, 100);
        c.ram16(rec + brmk::player_x, static_cast<uint16_t>(p.in(90, 110)));
        c.ram16(rec + brmk::player_y, static_cast<uint16_t>(p.in(110, 118)));
        break;
    case 1:
        c.ram8(rec + brmk::player_protect_count, 0);
        c.ram8(rec + brmk::player_stance, 0);
        c.ram8(rec + brmk::object_form, 1);
        c.ram8(brmk::alt_character_flag, 0);
        c.ram8(touched + brmk::object_airborne, 0xFF);
        c.ram8(obj + brmk::object_y_dir, static_cast<uint8_t>(p.in(0, 4) ? 0 : 1));
        c.ram16(rec + brmk::side_x, static_cast<uint16_t>(p.in(88, 112)));
        c.ram16(obj + brmk::object_x, static_cast<uint16_t>(p.in(90, 110)));
        {
            const uint32_t head = p.in(108, 116) + 4;
            c.ram16(brmk::contact_box + 2, static_cast<uint16_t>(head - 4));
            c.ram16(obj + brmk::object_y, static_cast<uint16_t>(head + p.in(0, 4) - 1));
            c.ram16(obj + brmk::object_prev_y, static_cast<uint16_t>(head - p.in(0, 4)));
        }
        if (p.in(0, 1)) c.ram8(obj + brmk::object_kind, 8);
        break;
    case 2:
        c.ram8(rec + brmk::player_protect_count, 0);
        c.ram8(rec + brmk::object_airborne, 0);
        c.ram8(rec + brmk::player_contact_action, 0);
        c.ram8(rec + brmk::reland_delay, 0);
        c.ram8(rec + brmk::object_form, 1);
        c.ram8(rec + brmk::object_move_mode, 0);
        c.ram8(obj + brmk::object_move_mode, 0);
        c.ram8(obj + brmk::object_type_flags_2, 0);
        c.ram8(obj + brmk::object_type_flags_4, 0);
        c.ram8(obj + brmk::object_airborne, 0xFF);
        c.ram8(obj + brmk::object_y_dir, 0);
        c.ram8(touched + brmk::object_airborne, static_cast<uint8_t>(p.in(0, 1) ? 0xFF : 0));
        c.ram16(brmk::contact_box + 2, static_cast<uint16_t>(p.in(96, 104)));
        break;
    default:
        break;
    }
}

TEST(ContactResolution, TranslationAgreesWithTheFloorOverRandomStates) {
    const uint32_t hits[] = {0xFFFFFFFF, 0, 1};
    std::set<uint32_t> reached;
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        contact::Picker p(seed);
        bench::Case c = resolution_case(p.one_of(hits));
        c.name = "contact resolution from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 15));
        const uint32_t other = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(16, 31));
        const uint32_t touched = p.in(0, 2) ? obj : other;
        const uint32_t rec = contact::sx(p.in(0, 3) ? brmk::player_record_a : brmk::player_record_b);
        random_states(c, p, obj, touched, rec);
        steer(c, p, static_cast<int>(seed % 4), obj, touched, rec);
        // The kind-8 row the object update leaves in A3, its head byte on or off.
        const uint32_t row = brmk::kind8_type_table + 16 * p.in(0, 57);
        c.piece_bytes(row + brmk::kind8_row_head, {static_cast<uint8_t>(p.in(0, 2) ? 1 : 0)});
        bench::Registers start;
        start.a[0] = obj;
        start.a[2] = rec;
        start.a[3] = row;
        start.a[5] = touched;
        start.d[0] = p.any();
        c.call(kResolution, start);
        for (const auto& j : benchtest::expect_floor_agrees(c).translated.journal) reached.insert(j.at);
    }
    // The states are drawn so that every way out is taken by some of them.
    for (uint32_t at : kNeighbours) EXPECT_TRUE(reached.count(at)) << std::hex << at;
}

}  // namespace
