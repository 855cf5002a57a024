// The kind-9 spawn shortcuts and the two window gates: the case files (the
// point test and its refusal as journalled stand-ins), and both gates and
// both shortcuts against the floor from seeded random views and points.
#include <gtest/gtest.h>

#include "kinds_fixture.h"

namespace {

TEST(KindNineGates, Cases) { kinds::expect_cases({"gate_", "shortcut_"}); }

// Views and points near the edges as often as anywhere, over the whole
// 16-bit range now and then.
template <typename Rng>
uint16_t near(Rng& rng, int centre) {
    return static_cast<uint16_t>(rng() % 4 ? centre + static_cast<int>(rng() % 9) - 4 : rng());
}

TEST(KindNineGates, GatesAgreeWithTheFloorOverSeededViews) {
    for (uint32_t gate : {0x0A7968u, 0x0A7988u}) {
        kinds::expect_floor_agrees_over_seeds("gate_wide_view_1000.json", gate, 24, [gate](bench::Case& c, std::mt19937& rng) {
            const uint16_t view = static_cast<uint16_t>(rng() % 3 ? rng() % 2048 : rng());
            c.ram16(brmk::layer_a + brmk::layer_view_x, view);
            const int left = view & 0xFFF0;
            const int edges[] = {left - 352, left + 432, left, left + 320};
            bench::Registers r;
            r.d[0] = (rng() & 0xFFFF0000u) | near(rng, edges[(gate == 0x0A7988u ? 2 : 0) + rng() % 2]);
            r.d[1] = rng();
            return r;
        });
    }
}

TEST(KindNineGates, ShortcutsAgreeWithTheFloorOverSeededPositions) {
    for (uint32_t shortcut : {0x0A7748u, 0x0A7872u}) {
        kinds::expect_floor_agrees_over_seeds("shortcut_spawns_at_pixel_words.json", shortcut, 8, [](bench::Case& c, std::mt19937& rng) {
            const uint32_t record = kinds::slot(static_cast<int>(rng() % 32));
            c.ram32(record + brmk::object_x, rng());
            c.ram32(record + brmk::object_y, rng());
            bench::Registers r;
            r.a[0] = record;
            return r;
        });
    }
}

}  // namespace
