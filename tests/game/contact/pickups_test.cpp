// The touch pickups, the held objects and weapon items, and the collection
// sets on the routine bench: their case files (the outcomes, the sound and
// music, the effects, the extra life, the hit and the palette stood in for
// and journalled), the seven-piece set taken in several orders, and the
// weapon item and the seven-piece set's tail against the floor from seeded
// random player states and progress bytes; and a frame of four pickups
// through the real dispatch and outcomes.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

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

// One frame: four objects (contact kinds 0, 5, 29 and 44, the player's
// health 5) each through the real dispatch, handler and outcome, with the
// real sparkle wrapper and deletion; the sound and the effect spawner stood
// in for. Sounds 12, 12, 11, 37, 12 in that order; the points displays get
// 25000, 10000, 50 and 500000 at X, Y - 16 and the sparkles come at X - 8,
// Y; every object is deleted and the no-draw flag is set.
TEST(PickupFlow, FourPickupsThroughTheDispatchInOneFrame) {
    constexpr uint32_t kSound = 0x1FD922;
    constexpr uint32_t kSpawn = 0x0A4DF4;
    constexpr uint32_t kDispatch = 0x0AF914;
    const uint8_t kinds[] = {0, 5, 29, 44};
    bench::Case c;
    c.name = "four pickups through the dispatch";
    for (uint32_t at : {kSound, kSpawn}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    c.ram32(brmk::player_object_ptr, kPlayer);
    c.ram16(brmk::player_record_a + brmk::player_health, 5);
    c.ram32(brmk::object_free_stack_top, contact::sx(brmk::object_free_stack));
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t obj = brmk::object_pool + brmk::object_record_size * i;
        c.ram16(obj + brmk::object_x, static_cast<uint16_t>(100 + 40 * i));
        c.ram16(obj + brmk::object_y, static_cast<uint16_t>(200 + i));
        c.ram8(obj + brmk::object_type_index, kinds[i]);
        bench::Registers r;
        r.a[0] = contact::sx(obj);
        r.a[2] = kPlayer;
        c.call(kDispatch, r);
    }
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    for (const auto& call : r.calls) EXPECT_EQ(call.frame_out, 0);
    for (const auto& j : r.journal) EXPECT_EQ(j.frame, 0);
    std::vector<uint32_t> sounds, points;
    std::vector<std::array<uint32_t, 3>> sparkles, displays;
    for (const auto& j : r.journal) {
        if (j.at == kSound) sounds.push_back(j.regs.D[0] & 0xFFFF);
        if (j.at != kSpawn) continue;
        const uint32_t kind = j.regs.D[0] & 0xFFFF, x = j.regs.D[1] & 0xFFFF, y = j.regs.D[2] & 0xFFFF;
        if (kind == 33) sparkles.push_back({x, y, j.regs.D[3]});
        if (kind == 36) {
            displays.push_back({x, y, j.regs.D[3]});
            points.push_back(j.regs.D[3]);
        }
    }
    EXPECT_EQ(sounds, (std::vector<uint32_t>{12, 12, 11, 37, 12}));
    EXPECT_EQ(points, (std::vector<uint32_t>{25000, 10000, 50, 500000}));
    ASSERT_EQ(displays.size(), 4u);
    ASSERT_EQ(sparkles.size(), 3u);  // the counted item has none
    const uint32_t sparkled[] = {0, 1, 3};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(displays[i][0], 100 + 40 * i) << i;
        EXPECT_EQ(displays[i][1], 200 + i - 16) << i;
    }
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(sparkles[n][0], 100 + 40 * sparkled[n] - 8) << n;
        EXPECT_EQ(sparkles[n][1], 200 + sparkled[n]) << n;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t obj = brmk::object_pool + brmk::object_record_size * i;
        EXPECT_EQ(benchtest::ram8(r.final, obj + brmk::object_kind), 0xFF) << i;
        EXPECT_EQ(benchtest::ram16(r.final, obj + brmk::object_spawn_x), brmk::object_deleted_mark) << i;
        EXPECT_EQ(benchtest::ram32(r.final, brmk::object_free_stack + 4 * i), contact::sx(obj)) << i;
    }
    EXPECT_EQ(benchtest::ram8(r.final, brmk::object_no_draw_flag), 0xFF);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::player_record_a + brmk::player_health), 5);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::progress_vars + 1), 0x01);
    EXPECT_EQ(benchtest::ram32(r.final, brmk::sequence_pointer), 0x09D08Eu);
}

// The outcomes as the handlers reach them: the level item with the
// five-piece set complete plays its sound 27 and then the outcome's 12 with
// 500000 points; the four-piece set's last piece plays 36 twice and gives no
// points.
TEST(PickupFlow, LevelItemAndFourPieceSetThroughTheRealOutcomes) {
    constexpr uint32_t kSound = 0x1FD922;
    constexpr uint32_t kSpawn = 0x0A4DF4;
    bench::Case c;
    c.name = "level item and four-piece set through the outcomes";
    for (uint32_t at : {kSound, kSpawn}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
    c.ram32(brmk::player_object_ptr, kPlayer);
    c.ram32(brmk::object_free_stack_top, contact::sx(brmk::object_free_stack));
    c.ram8(brmk::first_time_level_item, 0xFF);
    c.ram8(brmk::progress_vars + 2, 31);
    c.ram8(brmk::progress_vars + 7, 0x0E);
    bench::Registers r0;
    r0.a[0] = kObject;
    r0.a[2] = kPlayer;
    c.call(0x0AFD64, r0);
    bench::Registers r1;
    r1.a[0] = kObject + brmk::object_record_size;
    r1.a[2] = kPlayer;
    c.call(0x0B002C, r1);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    std::vector<uint32_t> sounds, points;
    for (const auto& j : r.journal) {
        if (j.at == kSound) sounds.push_back(j.regs.D[0] & 0xFFFF);
        if (j.at == kSpawn && (j.regs.D[0] & 0xFFFF) == 36) points.push_back(j.regs.D[3]);
    }
    EXPECT_EQ(sounds, (std::vector<uint32_t>{27, 12, 36, 36}));
    EXPECT_EQ(points, (std::vector<uint32_t>{500000}));
    EXPECT_EQ(benchtest::ram8(r.final, brmk::progress_vars + 7), 0x0F);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::level_loop_flags), 0xFF);
}

}  // namespace
