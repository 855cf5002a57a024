// The families flow: the object level of slot 8 with the ordinary objects
// of many behaviour families, played through.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

uint32_t long_at(const std::vector<uint8_t>& ram, uint32_t at) {
    const size_t o = at & 0xFFFF;
    return static_cast<uint32_t>(ram[o]) << 24 | static_cast<uint32_t>(ram[o + 1]) << 16 |
           static_cast<uint32_t>(ram[o + 2]) << 8 | ram[o + 3];
}

}  // namespace

FIXTURE_FLOW(families_a, 9000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(8);
    EXPECT_TRUE(reached) << "the object level";

    // The player put above the tethered launcher comes down onto it: the
    // stomp takes its one hit point, and the defeat adds its type's points,
    // 100, to the score.
    int put = -1;
    for (size_t i = 0; i < fr.size() && put < 0; ++i)
        if (fr[i].x_a == 0x0308 && fr[i].y_a < 0x00C0) put = static_cast<int>(i);
    ASSERT_GT(put, 0) << "the player above the tethered launcher";
    std::set<int> frames;
    for (int f = put - 1; f < put + 80; ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);
    const uint32_t before = long_at(ms.at(put - 1).m.ram, brmk::score);
    uint32_t first = before;
    for (const auto& [f, m] : ms) {
        first = long_at(m.m.ram, brmk::score);
        if (first != before) break;
    }
    EXPECT_EQ(first - before, 100u);
}
