// The touch pickups, the held objects and weapon items, and the collection
// sets on the routine bench: their case files (the outcomes, the sound and
// music, the effects, the extra life, the hit and the palette stood in for
// and journalled), the seven-piece set taken in several orders, and the
// weapon item and the seven-piece set's tail against the floor from seeded
// random player states and progress bytes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "contact_bench.h"

namespace {

TEST(TouchPickups, Cases) { contact::expect_cases("pickup_"); }

TEST(HeldObjects, Cases) { contact::expect_cases("held_"); }

TEST(WeaponItems, Cases) { contact::expect_cases("weapon_"); }

TEST(CollectionSets, Cases) { contact::expect_cases("set_"); }

constexpr uint32_t kObject = 0xFFFF46AC;
constexpr uint32_t kPlayer = 0xFFFFFA06;
constexpr uint32_t kSparklePoints = 0x0B0298;
constexpr uint32_t kWeaponItem = 0x0AFDE0;
constexpr uint32_t kSevenTail = 0x0B0132;

// A case with the pickup fixture of the case files (the weapon points
// longs, the object at (200, 100), the neighbours stood in for) and nothing
// else.
bench::Case pickup_fixture() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_CONTACT_CASES) + "/weapon_other_type.json", &c, &error))
        << error;
    c.calls.clear();
    c.expect = nlohmann::json();
    return c;
}

// The seven entries of the seven-piece set, by bit.
constexpr std::array<uint32_t, 7> kSevenEntries = {0x0B00F0, 0x0B00FA, 0x0B0104, 0x0B010E,
                                                   0x0B0118, 0x0B0122, 0x0B012C};

// Takes the seven pieces in the given order of bits, each in a run of its
// own that starts from the progress byte the last one left: the first gives
// the one-piece message, the next five the other one, each with 500000
// points, and the seventh the completion with 1000000.
void take_seven_in_order(const std::array<int, 7>& order) {
    uint8_t byte = 0;
    for (int n = 0; n < 7; ++n) {
        bench::Case c = pickup_fixture();
        c.name = "seven-piece set, piece " + std::to_string(n + 1) + " (bit " + std::to_string(order[n]) + ")";
        c.ram8(brmk::progress_vars + 1, byte);
        c.ram32(brmk::sequence_pointer, 0);
        bench::Registers start;
        start.a[0] = kObject;
        start.a[2] = kPlayer;
        c.call(kSevenEntries[order[n]], start);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(r.end, bench::End::Returned) << c.name;
        byte = benchtest::ram8(r.final, brmk::progress_vars + 1);
        EXPECT_EQ(byte & (1 << order[n]), 1 << order[n]) << c.name;
        const uint32_t message = benchtest::ram32(r.final, brmk::sequence_pointer);
        const uint32_t want = n == 0 ? 0x09D08E : n < 6 ? 0x09D138 : 0x09D1A0;
        EXPECT_EQ(message, want) << c.name;
        ASSERT_EQ(r.journal.size(), 2u) << c.name;
        EXPECT_EQ(r.journal[0].regs.D[0], 37u) << c.name;
        EXPECT_EQ(r.journal[1].at, kSparklePoints) << c.name;
        EXPECT_EQ(r.journal[1].regs.D[3], n < 6 ? 500000u : 1000000u) << c.name;
        EXPECT_EQ(benchtest::ram8(r.final, brmk::map_message_request), 0xFF) << c.name;
    }
    EXPECT_EQ(byte, 0x7F);
}

TEST(CollectionSets, SevenPiecesInAnyOrder) {
    take_seven_in_order({0, 1, 2, 3, 4, 5, 6});
    take_seven_in_order({6, 5, 4, 3, 2, 1, 0});
    take_seven_in_order({3, 0, 6, 2, 5, 1, 4});
}

// The weapon item from random player and item states: the types and levels
// around the boundaries, the kind of each weapon item and now and then any,
// the item's mark either way, the button condition either way.
TEST(WeaponItems, TranslationAgreesWithTheFloorOverRandomStates) {
    const uint32_t levels[] = {0, 1, 4, 5, 6, 0x80, 0xFF};
    const uint32_t types[] = {0, 1, 2, 3, 4, 0x80};
    const uint32_t marks[] = {0x00, 0x7F, 0x80, 0xFF};
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        contact::Picker p(seed);
        bench::Case c = pickup_fixture();
        c.patches.clear();
        c.name = "weapon item from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        const uint32_t rec = contact::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        c.ram8(obj + brmk::object_type_index, static_cast<uint8_t>(p.in(0, 5) ? p.in(21, 25) : p.any()));
        c.ram8(obj + brmk::item_pickup_mark, static_cast<uint8_t>(p.one_of(marks)));
        c.ram8(rec + brmk::object_weapon, static_cast<uint8_t>(p.in(0, 5) ? p.one_of(types) : p.any()));
        c.ram8(rec + brmk::weapon_level, static_cast<uint8_t>(p.one_of(levels)));
        c.ram32(brmk::player_object_ptr, rec);
        bench::Registers start;
        start.a[0] = obj;
        start.a[2] = rec;
        const bool button = p.in(0, 1) != 0;
        start.d[1] = button ? 1 : 0;
        if (button)
            start.flags_clear = 0x0004;
        else
            start.flags_set = 0x0004;
        c.call(kWeaponItem, start);
        benchtest::expect_floor_agrees(c);
    }
}

// The seven-piece set's tail from random progress bytes: the whole byte
// $7F, a byte of one bit, and any byte.
TEST(CollectionSets, SevenPieceTailAgreesWithTheFloorOverRandomBytes) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        contact::Picker p(seed);
        bench::Case c = pickup_fixture();
        c.patches.clear();
        c.name = "seven-piece tail from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t pick = p.in(0, 3);
        const uint8_t byte = pick == 0 ? 0x7F : pick == 1 ? static_cast<uint8_t>(1u << p.in(0, 7)) : static_cast<uint8_t>(p.any());
        c.ram8(brmk::progress_vars + 1, byte);
        bench::Registers start;
        start.a[0] = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        start.a[2] = kPlayer;
        c.call(kSevenTail, start);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
