// The hit entry, the damage, the defeat scoring and the defeat on the
// routine bench: their case files (the sound, the bonus spawn and the
// release stood in for and journalled, the built ones bypassed; a fixture
// descriptor table and check routines in the image), and each entry against
// the floor from random record states over the fixture's descriptors.
#include <gtest/gtest.h>

#include <string>

#include "contact_bench.h"

namespace {

TEST(HitAndDamage, Cases) { contact::expect_cases("damage_"); }

TEST(DefeatScoring, Cases) { contact::expect_cases("score_"); }

TEST(Defeat, Cases) { contact::expect_cases("defeat_"); }

constexpr uint32_t kHit = 0x0B05E6;
constexpr uint32_t kDamage = 0x0B060C;
constexpr uint32_t kNoEffect = 0x0B0646;
constexpr uint32_t kScoring = 0x0B0648;
constexpr uint32_t kDefeat = 0x0B0690;

// The fields that choose the paths, drawn from their meaningful values and
// now and then any value.
void random_object(bench::Case& c, contact::Picker& p, uint32_t obj, uint32_t other) {
    const uint32_t small[] = {0, 0, 1, 2, 5, 64, 100, 0xFE, 0xFF};
    const uint32_t flags[] = {0, 0, 0x08, 0x20, 0x40, 0x60, 0x80, 0xE0};
    const uint32_t selectors[] = {0, 3, 0x80, 0xFE, 0xFF};
    const uint32_t slots[] = {0, 0x53414645, 0xFFFF8100, 0xFFFF8100};
    const uint32_t words[] = {0x0A05, 0x0A85, 0x1234};
    const uint32_t sizes[] = {8, 16, 17, 40, 0xFFFF};
    auto byte = [&](uint32_t at, const auto& from) {
        c.ram8(obj + at, static_cast<uint8_t>(p.in(0, 7) ? p.one_of(from) : p.any()));
    };
    byte(brmk::object_keep, small);
    byte(brmk::object_highlight, small);
    byte(brmk::object_type_flags_2, flags);
    byte(brmk::object_type_flags_3, flags);
    byte(brmk::object_type_flags_4, flags);
    byte(brmk::object_type_state, selectors);
    byte(brmk::object_y_dir, small);
    c.ram32(obj + brmk::object_link_group, p.in(0, 1) ? other : 0);
    c.ram32(obj + brmk::object_link_prev, p.in(0, 2) ? 0 : other);
    c.ram32(obj + brmk::object_layout_slot, p.one_of(slots));
    c.ram16(obj + brmk::object_layout_word, static_cast<uint16_t>(p.one_of(words)));
    c.ram16(obj + brmk::object_width, static_cast<uint16_t>(p.one_of(sizes)));
    c.ram16(obj + brmk::object_height, static_cast<uint16_t>(p.one_of(sizes)));
}

TEST(HitAndDefeat, TranslationsAgreeWithTheFloorOverRandomRecords) {
    const uint32_t descs[] = {contact::kDescBurst, contact::kDescRecord, contact::kDescVetoOk, contact::kDescVetoNo};
    const uint32_t entries[] = {kHit, kDamage, kScoring, kDefeat};
    for (uint64_t seed = 1; seed <= 48; ++seed) {
        contact::Picker p(seed);
        bench::Case c = contact::fixture_case();
        c.name = "hit and defeat from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint32_t obj = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 15));
        const uint32_t other = contact::sx(brmk::object_pool + brmk::object_record_size * p.in(16, 31));
        random_object(c, p, obj, other);
        random_object(c, p, other, obj);
        const uint32_t rec = contact::sx(brmk::player_record_a);
        c.ram32(brmk::player_object_ptr, rec);
        c.ram32(rec + brmk::ride_target, p.in(0, 2) ? other : obj);
        c.ram16(brmk::level_counters, static_cast<uint16_t>(p.any()));
        bench::Registers start;
        start.a[0] = obj;
        start.a[1] = p.one_of(descs);
        start.d[0] = p.in(0, 3) ? p.in(1, 8) : p.any();
        const uint32_t entry = entries[seed % 4];
        c.call(entry, start);
        // The chain runs whole in the floor: what each entry runs or jumps
        // on into.
        for (uint32_t at : entries)
            if (at != entry) c.floor_bypass.push_back(at);
        c.floor_bypass.push_back(kNoEffect);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
