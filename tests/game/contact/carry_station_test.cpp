// The station of the second character, the carry-mode pickups and carried
// items and the special contact handlers on the routine bench: their case
// files (the neighbours stood in for and journalled, the built ones
// bypassed), the carry-mode-3 pickup and the health-capacity pickup against
// the floor from random states, and the station's round trip: the second
// character brought in, handed control, and control handed back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact_bench.h"

namespace {

constexpr uint32_t kCarryMode3 = 0x0AFB04;
constexpr uint32_t kCapacity = 0x0AFF28;
constexpr uint32_t kDispatch = 0x0AF914;
constexpr uint32_t kSound = 0x1FD922;

TEST(Station, Cases) { contact::expect_cases("station_"); }

TEST(CarryPickups, CarryMode3Cases) { contact::expect_cases("carry3_"); }
TEST(CarryPickups, CarryMode1Cases) { contact::expect_cases("carry1_"); }
TEST(CarryPickups, CarryMode2Cases) { contact::expect_cases("carry2_"); }
TEST(CarryPickups, PushingItemCases) { contact::expect_cases("item12_"); }
TEST(CarryPickups, JumpingItemCases) { contact::expect_cases("item13_"); }

TEST(SpecialContacts, CapacityCases) { contact::expect_cases("capacity_"); }
TEST(SpecialContacts, RefillCases) { contact::expect_cases("refill_"); }
TEST(SpecialContacts, BonusCases) { contact::expect_cases("bonus_"); }
TEST(SpecialContacts, PowerUpCases) { contact::expect_cases("power_"); }
TEST(SpecialContacts, SwitchBackCases) { contact::expect_cases("switch_back_"); }
TEST(SpecialContacts, LoopSwitchCases) { contact::expect_cases("loop_switch_"); }

// A case with the neighbours of the station's case files stood in for, and
// nothing else.
bench::Case neighbours_case() {
    bench::Case c;
    std::string error;
    EXPECT_TRUE(bench::load_case_file(std::string(BRMK_CONTACT_CASES) + "/station_takes_a_life.json", &c, &error))
        << error;
    c.patches.clear();
    c.calls.clear();
    c.expect = nlohmann::json();
    return c;
}

bench::Registers handler_registers(uint32_t obj, uint32_t rec, bool button) {
    bench::Registers r;
    r.a[0] = obj;
    r.a[2] = rec;
    r.d[1] = button ? 1 : 0;
    r.flags_set = button ? 0 : 0x04;
    r.flags_clear = button ? 0x04 : 0;
    return r;
}

TEST(CarryPickups, CarryMode3AgreesWithTheFloorOverRandomFacingsAndPositions) {
    const uint32_t facings[] = {0x00, 0xFF, 0x01, 0x80};
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        contact::Picker p(seed);
        bench::Case c = neighbours_case();
        c.name = "carry mode 3 from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        const uint32_t rec = contact::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        const uint16_t px = static_cast<uint16_t>(p.in(0, 2) ? 0x100 : p.any());
        c.ram16(rec, px);
        c.ram16(obj, static_cast<uint16_t>(p.in(0, 2) ? px + p.in(0, 2) - 1 : p.any()));
        c.ram8(rec + brmk::object_facing_x, static_cast<uint8_t>(p.one_of(facings)));
        c.ram8(obj + brmk::object_facing_x, static_cast<uint8_t>(p.in(0, 1) ? p.one_of(facings) : p.any()));
        c.ram8(obj + brmk::held_setting, static_cast<uint8_t>(p.any()));
        c.ram8(brmk::first_time_fuel_pack, static_cast<uint8_t>(p.in(0, 1) ? 0 : 0xFF));
        c.call(kCarryMode3, handler_registers(obj, rec, p.in(0, 3) != 0));
        benchtest::expect_floor_agrees(c);
    }
}

TEST(SpecialContacts, CapacityAgreesWithTheFloorOverRandomLevelsAndHealth) {
    const uint32_t levels[] = {146, 156, 10, 0};
    const uint32_t words[] = {0, 1, 3, 4, 5, 6, 0xFFFF};
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        contact::Picker p(seed);
        bench::Case c = neighbours_case();
        c.name = "capacity pickup from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        const uint32_t rec = contact::sx(p.in(0, 1) ? brmk::player_record_a : brmk::player_record_b);
        c.ram16(brmk::level_number, static_cast<uint16_t>(p.in(0, 4) ? p.one_of(levels) : p.any()));
        const uint32_t a = brmk::player_record_a;
        for (uint32_t off : {brmk::player_health, brmk::player_max_health, brmk::player_base_health})
            c.ram16(a + off, static_cast<uint16_t>(p.in(0, 5) ? p.one_of(words) : p.any()));
        c.ram16(rec + brmk::player_state_word, static_cast<uint16_t>(p.in(0, 2) ? 0 : p.any()));
        c.call(kCapacity, handler_registers(obj, rec, p.in(0, 1) != 0));
        benchtest::expect_floor_agrees(c);
    }
}

// The journalled sound effects of a run, in order.
std::vector<uint32_t> sounds(const bench::Result& r) {
    std::vector<uint32_t> v;
    for (const auto& j : r.journal)
        if (j.at == kSound) v.push_back(j.regs.D[0] & 0xFFFF);
    return v;
}

// The station's round trip through the contact dispatch, with the built
// neighbours running (the entry of the second record, the stop, the drop,
// the camera look-ahead; only the sound stood in for): the touch brings the second record in at 2 lives
// and turns the object into the switch-back point; then, as the respawned
// object (its dispatch stop cleared) and with the second character landed
// and handed control as the per-frame player entry does, the touch of the
// switch-back point gives control back.
TEST(StationFlow, SecondCharacterComesInAndHandsControlBack) {
    const uint32_t obj = contact::sx(brmk::object_pool);
    const uint32_t ra = contact::sx(brmk::player_record_a);
    const uint32_t rb = contact::sx(brmk::player_record_b);
    bench::Case c;
    c.name = "the station brings the second character in";
    c.bypass.push_back(kSound);
    c.stand_in(kSound, bench::StandInKind::Return);
    c.ram8(brmk::progress_vars + 4, 1);
    c.ram32(brmk::player_object_ptr, ra);
    c.ram32(brmk::player_other_ptr, rb);
    c.ram16(brmk::player_record_a + brmk::player_lives, 3);
    c.ram16(brmk::player_record_b + brmk::player_lives, 2);
    c.ram16(brmk::player_record_a + brmk::object_invuln_timer, 120);
    c.ram16(brmk::camera_y, 0x0040);
    c.ram16(brmk::camera_x, 0x0100);
    c.ram16(obj, 0x0180);
    c.ram16(obj + brmk::object_kind, 0x0813);
    c.ram16(obj + brmk::object_layout_word, 0x0813);
    c.ram8(obj + brmk::object_type_index, 19);
    c.call(kDispatch, handler_registers(obj, ra, false));
    const bench::Result first = benchtest::expect_case(c);
    ASSERT_TRUE(first.error.empty()) << first.error;
    ASSERT_EQ(first.end, bench::End::Returned);
    const bench::Memories& m1 = first.final;
    EXPECT_EQ(benchtest::ram8(m1, brmk::second_record_active), 0xFF);
    EXPECT_EQ(benchtest::ram8(m1, brmk::player_record_b + brmk::arrival_state), 4);
    EXPECT_EQ(benchtest::ram16(m1, brmk::player_record_b), 0x0180) << "the second record comes in above the object";
    EXPECT_EQ(benchtest::ram16(m1, brmk::player_record_b + brmk::player_lives), 2) << "no life taken";
    EXPECT_EQ(benchtest::ram16(m1, brmk::player_record_a + brmk::player_lives), 3);
    EXPECT_EQ(benchtest::ram16(m1, obj + brmk::object_kind), 0x0838);
    EXPECT_EQ(benchtest::ram16(m1, obj + brmk::object_layout_word), 0x0838);
    EXPECT_EQ(benchtest::ram8(m1, obj + brmk::object_dispatch_stop), 0xFF);
    EXPECT_EQ(benchtest::ram8(m1, brmk::player_record_a + brmk::player_control_lock), 1) << "the main character stopped";
    EXPECT_EQ(benchtest::ram16(m1, brmk::player_record_a + brmk::object_invuln_timer), 0);
    EXPECT_EQ(benchtest::ram8(m1, brmk::alt_character_flag), 0) << "control stays until the landing";
    EXPECT_EQ(sounds(first), std::vector<uint32_t>{65});

    // The respawned switch-back point, and the second character landed and
    // in control.
    bench::Case d;
    d.name = "the switch-back point hands control back";
    d.bypass = c.bypass;
    d.stand_ins = c.stand_ins;
    d.patches.push_back({bench::Space::Ram, 0xFF0000, m1.ram});
    d.ram8(obj + brmk::object_dispatch_stop, 0);
    d.ram8(brmk::player_record_b + brmk::arrival_state, 0);
    d.ram8(brmk::player_record_b + brmk::object_airborne, 0);
    d.ram8(brmk::alt_character_flag, 0xFF);
    d.ram32(brmk::player_object_ptr, rb);
    d.ram32(brmk::player_other_ptr, ra);
    d.call(kDispatch, handler_registers(obj, rb, false));
    const bench::Result second = benchtest::expect_case(d);
    ASSERT_TRUE(second.error.empty()) << second.error;
    ASSERT_EQ(second.end, bench::End::Returned);
    const bench::Memories& m2 = second.final;
    EXPECT_EQ(benchtest::ram8(m2, brmk::alt_character_flag), 0);
    EXPECT_EQ(benchtest::ram32(m2, brmk::player_object_ptr), ra);
    EXPECT_EQ(benchtest::ram32(m2, brmk::player_other_ptr), rb);
    EXPECT_EQ(benchtest::ram8(m2, brmk::player_record_a + brmk::player_control_lock), 0);
    EXPECT_EQ(benchtest::ram8(m2, brmk::player_record_b + brmk::player_control_lock), 1) << "the second character stopped";
    EXPECT_EQ(benchtest::ram16(m2, obj + brmk::object_kind), 0x0813);
    EXPECT_EQ(benchtest::ram16(m2, obj + brmk::object_layout_word), 0x0813);
    EXPECT_EQ(benchtest::ram8(m2, obj + brmk::object_type_index), 19);
    EXPECT_EQ(benchtest::ram16(m2, obj + brmk::object_anim_step), 76);
    EXPECT_EQ(benchtest::ram8(m2, obj + brmk::object_dispatch_stop), 0xFF);
    EXPECT_EQ(second.cpu.A[2], ra);
    EXPECT_EQ(sounds(second), std::vector<uint32_t>{65});
}

}  // namespace
