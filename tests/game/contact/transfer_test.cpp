// The passages' transfer contact on the routine bench: its case files (the
// searches answered by stand-ins, the sound, the exit request and the
// countdown journalled), and the translation against the floor from random
// states, with the real searches over a small layout table and the pool.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "contact_bench.h"

namespace {

TEST(TransferContact, Cases) { contact::expect_cases("transfer_"); }

constexpr uint32_t kTransfer = 0x0B036E;

TEST(TransferContact, TranslationAgreesWithTheFloorOverRandomStates) {
    const uint32_t kinds[] = {11, 12, 12, 13, 15, 16, 17, 0xFF};
    const uint32_t types[] = {0x05, 0x85, 0x92, 0x00};
    std::set<uint32_t> reached;
    for (uint64_t seed = 1; seed <= 48; ++seed) {
        contact::Picker p(seed);
        bench::Case c;
        c.name = "transfer contact from random state " + std::to_string(seed);
        c.random_seed = seed;
        for (uint32_t at : {0x1FD922u, 0x0B0470u, 0x0B0486u}) {
            c.bypass.push_back(at);
            c.stand_in(at, bench::StandInKind::Return);
        }
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
        c.ram8(obj + brmk::object_kind, static_cast<uint8_t>(p.one_of(kinds)));
        c.ram8(obj + brmk::object_kind + 1, static_cast<uint8_t>(p.one_of(types)));
        c.ram16(obj + brmk::object_x, static_cast<uint16_t>(p.in(190, 210)));
        c.ram16(obj + brmk::object_y, static_cast<uint16_t>(p.in(150, 170)));
        c.ram16(obj + brmk::object_half_width, static_cast<uint16_t>(p.in(0, 12)));
        c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.in(0, 24)));
        c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.in(0, 40)));
        c.ram16(brmk::current_box, static_cast<uint16_t>(p.in(185, 215)));
        c.ram16(brmk::current_box + 2, static_cast<uint16_t>(p.in(120, 175)));
        c.ram16(brmk::exit_state, static_cast<uint16_t>(p.in(0, 3) ? 0 : 1));
        c.ram8(brmk::palette_fade_count, static_cast<uint8_t>(p.in(0, 3) ? 0 : 2));
        c.ram16(brmk::restart_point, static_cast<uint16_t>(p.in(0, 2) ? p.any() : 0));
        c.ram16(brmk::level_number, static_cast<uint16_t>(p.in(1, 3)));
        c.ram16(brmk::exit_level_number, static_cast<uint16_t>(p.in(1, 3)));
        // A layout table in work RAM with one list of two entries, one of
        // them a partner now and then.
        const uint32_t table = 0xFFFF8000;
        c.ram32(brmk::layer_a + brmk::layout_ptr, table);
        c.ram16(table + 6, 16);
        c.ram16(table + 8, 12);
        c.ram16(table + 10, 20);
        c.ram32(table + 12, (p.in(0, 1) ? 0x0B85u : 0x0A85u) << 16 | p.in(0, 400));
        c.ram32(table + 16, (p.in(0, 1) ? 0x0C05u : 0x0C06u) << 16 | p.in(0, 400));
        bench::Registers start;
        start.a[0] = obj;
        start.a[2] = contact::sx(brmk::player_record_a);
        c.call(kTransfer, start);
        for (const auto& j : benchtest::expect_floor_agrees(c).translated.journal) reached.insert(j.at);
    }
    // Some states transfer within the level and some leave it.
    EXPECT_TRUE(reached.count(0x0B0486));
    EXPECT_TRUE(reached.count(0x0B0470));
}

}  // namespace
