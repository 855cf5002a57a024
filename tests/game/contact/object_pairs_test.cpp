// The mover's pass over the objects it touches, its side handlers, the
// impact effect, the strike, and the push-apart pass on the routine bench:
// their case files (the sound, the effect spawns, the contact step, the hit
// entry and the side relation stood in for and journalled), and both passes
// against the floor over random run lists of up to 32 objects.
#include <gtest/gtest.h>

#include <string>

#include "contact_bench.h"

namespace {

TEST(ObjectPass, Candidates) { contact::expect_cases("pass_"); }

TEST(ObjectPass, Choice) { contact::expect_cases("choice_"); }

TEST(ObjectPass, Strike) { contact::expect_cases("strike_"); }

TEST(SideHandlers, Landing) { contact::expect_cases("land_"); }

TEST(SideHandlers, Underside) { contact::expect_cases("underside_"); }

TEST(SideHandlers, Sides) {
    contact::expect_cases("left_side_");
    contact::expect_cases("right_side_");
}

TEST(PushApart, Cases) { contact::expect_cases("push_"); }

constexpr uint32_t kPass = 0x0B09F0;
constexpr uint32_t kPushApart = 0x0B0C64;
constexpr uint32_t kSideRelation = 0x0AE1A8;
constexpr uint32_t kMoverRow = brmk::kind8_type_table + 16 * 3;
// What the pass runs of its own, kept in the floor with it: the side
// handler table's rows, the handlers, their way out, the impact and the
// strike.
constexpr uint32_t kPassChain[] = {0x0B0B20, 0x0B0B24, 0x0B0B28, 0x0B0B2C, 0x0B0B30, 0x0B0B56,
                                   0x0B0B78, 0x0B0BB6, 0x0B0BE0, 0x0B0BE4, 0x0B0C0C};
// The neighbours stood in for: the sound, both effect spawns, the contact
// step, the hit entry.
constexpr uint32_t kNeighbours[] = {0x1FD922, 0x0A4DEC, 0x0A4CA4, 0x0AEC92, 0x0B05E6};

uint32_t record(uint32_t slot) { return contact::sx(brmk::object_pool + brmk::object_record_size * slot); }

// One record's fields, drawn near the box at (0x100 - 8 .. 0x100 + 8,
// 0xF0 .. 0x100) so that boxes overlap, touch and miss, with now and then
// any value (wrapped edges among them).
void random_record(bench::Case& c, contact::Picker& p, uint32_t obj) {
    const uint32_t kinds[] = {0, 3, 7, 8, 9, 10, 11, 0xFF};
    const uint32_t flags3[] = {0x80, 0x80, 0x88, 0x90, 0x00, 0x98};
    const uint32_t flags4[] = {0x00, 0x00, 0x00, 0x20, 0x80, 0xA0};
    const uint32_t smalls[] = {0, 0, 1, 3, 0xFF};
    const uint32_t points[] = {1, 3, 3, 0, 0xFF};
    const uint32_t counts[] = {0, 0, 0, 0, 4};
    const uint32_t types[] = {2, 14, 25, 94, 93};
    const uint32_t dirs[] = {0, 0xFF, 1, 0x80};
    auto near = [&](int centre, int spread) {
        return static_cast<uint16_t>(p.in(0, 9) ? centre - spread + static_cast<int>(p.in(0, 2 * spread)) : p.any());
    };
    auto pick = [&](const auto& from) { return static_cast<uint8_t>(p.in(0, 9) ? p.one_of(from) : p.any()); };
    c.ram8(obj + brmk::object_kind, pick(kinds));
    c.ram8(obj + brmk::object_type_index, pick(types));
    c.ram8(obj + brmk::object_type_flags_3, pick(flags3));
    c.ram8(obj + brmk::object_type_flags_4, pick(flags4));
    c.ram8(obj + brmk::object_type_flags_b, static_cast<uint8_t>(p.in(0, 3) ? 0 : 0x04));
    c.ram8(obj + brmk::object_keep, pick(points));
    c.ram8(obj + brmk::object_highlight, pick(counts));
    c.ram8(obj + brmk::object_move_mode, pick(smalls));
    c.ram8(obj + brmk::object_x_dir, pick(dirs));
    c.ram32(obj + brmk::object_link_group, p.in(0, 1) ? 0 : p.any());
    const uint16_t width = static_cast<uint16_t>(p.in(0, 9) ? p.in(4, 40) : p.any());
    c.ram16(obj + brmk::object_box_left, near(0x100 - width / 2, 16));
    c.ram16(obj + brmk::object_width, width);
    c.ram16(obj + brmk::object_half_width, static_cast<uint16_t>(p.in(0, 5) ? width / 2 : p.any()));
    c.ram16(obj + brmk::object_box_top, near(0xF0, 16));
    c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.in(0, 9) ? p.in(4, 32) : p.any()));
    c.ram16(obj + brmk::object_x, near(0x100, 16));
}

// A run list of up to 32 of the pool's records (repeats and the mover
// itself among them), split at a random place, a zero long after it.
void random_run_list(bench::Case& c, contact::Picker& p) {
    const uint32_t n = p.in(0, 32);
    for (uint32_t i = 0; i < n; ++i) c.ram32(brmk::object_run_list + 4 * i, record(p.in(0, 31)));
    c.ram32(brmk::object_run_list + 4 * n, 0);
    const uint32_t split = p.in(0, 3) ? n : p.in(0, n);
    c.ram32(brmk::object_run_split, contact::sx(brmk::object_run_list + 4 * split));
}

TEST(ObjectPass, TranslationAgreesWithTheFloorOverRandomRunLists) {
    const uint32_t codes[] = {0, 1, 2, 3, 0xFFFFFFFF};
    const uint32_t states[] = {0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 5, 6};
    const uint32_t speeds[] = {0, 1, 2, 3, 3, 5, 0x8000};
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        contact::Picker p(seed);
        bench::Case c;
        c.name = "object pass over a random run list " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> row(16, 0);
        row[brmk::kind8_row_damage] = static_cast<uint8_t>(p.in(1, 9));
        c.piece_bytes(kMoverRow, row);
        for (uint32_t slot = 0; slot < 32; ++slot) random_record(c, p, record(slot));
        random_run_list(c, p);
        const uint32_t mover = record(p.in(0, 31));
        c.ram8(mover + brmk::object_contact_state, static_cast<uint8_t>(p.one_of(states)));
        c.ram8(mover + brmk::object_hurled, static_cast<uint8_t>(p.in(0, 2) ? p.one_of(codes) : 0));
        c.ram8(mover + brmk::object_y_dir, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
        c.ram8(mover + brmk::object_airborne, static_cast<uint8_t>(p.in(0, 3) ? 0xFF : 0));
        c.ram16(mover + brmk::object_x_speed, static_cast<uint16_t>(p.one_of(speeds)));
        c.ram16(mover + brmk::object_half_width, 8);
        c.ram16(mover + brmk::object_width, 16);
        c.ram16(mover + brmk::object_height, 16);
        c.ram16(mover + brmk::object_y, static_cast<uint16_t>(0xF8 + p.in(0, 16)));
        c.ram32(brmk::object_free_stack_top, contact::sx(brmk::object_free_stack + 4 * p.in(0, 31)));
        for (uint32_t at : kNeighbours) {
            c.bypass.push_back(at);
            c.stand_ins.push_back({at, bench::StandInKind::Return, {}});
        }
        // The side relation answers a code drawn for the seed, with its
        // flags as its quick load sets them.
        const uint32_t code = p.one_of(codes);
        bench::Registers side;
        side.d[0] = code;
        side.flags_set = code == 0 ? 0x04 : code == 0xFFFFFFFF ? 0x08 : 0;
        side.flags_clear = static_cast<uint16_t>(0x0F & ~side.flags_set);
        c.bypass.push_back(kSideRelation);
        c.stand_ins.push_back({kSideRelation, bench::StandInKind::Registers, side});
        bench::Registers start;
        start.a[0] = mover;
        start.a[2] = p.any();
        start.a[3] = kMoverRow;
        c.call(kPass, start);
        for (uint32_t at : kPassChain) c.floor_bypass.push_back(at);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PushApart, TranslationAgreesWithTheFloorOverRandomRunLists) {
    for (uint64_t seed = 1; seed <= 64; ++seed) {
        contact::Picker p(seed);
        bench::Case c;
        c.name = "push-apart over a random run list " + std::to_string(seed);
        c.random_seed = seed;
        for (uint32_t slot = 0; slot < 32; ++slot) random_record(c, p, record(slot));
        random_run_list(c, p);
        const uint32_t a0 = record(p.in(0, 31));
        c.ram8(a0 + brmk::object_airborne, static_cast<uint8_t>(p.in(0, 1) ? 0xFF : 0));
        bench::Registers start;
        start.a[0] = a0;
        c.call(kPushApart, start);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
