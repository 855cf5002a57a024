// The map flow (slot 1): README.md and flows/map.script tell what it plays.
#include <algorithm>
#include <vector>

#include "cart_data.h"
#include "fixture_flows.h"

namespace {

constexpr uint32_t kMapNode = 0xFF27A8, kRestNode = 0xFF27AA, kCameFrom = 0xFF27AC;
constexpr uint32_t kMapX = 0xFF2780, kMapY = 0xFF2784, kTargets = 0xFF27AE;

}  // namespace

FIXTURE_FLOW(map, 4000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, fixturecart::flow_level(4));
}
