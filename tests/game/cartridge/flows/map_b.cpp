// The map_b flow (slot 1): README.md and flows/map_b.script tell what it plays.
#include <algorithm>
#include <set>
#include <tuple>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixturecart::kMapChangeNode;
using fixturecart::kMapClosedNode;
using fixturecart::kMapGate2Node;
using fixturecart::kMapGateNode;
using fixturecart::kMapGateX;
using fixturecart::kMapGateY;
using fixturecart::kMapInnerNode;

constexpr uint16_t kTitleRasterHandler = 0xFA16;
constexpr uint32_t kMapNode = 0xFF27A8, kRestNode = 0xFF27AA, kTargets = 0xFF27AE;
constexpr uint32_t kLogicDone = 0xFF2798, kRestFrames = 0xFF279A;

uint8_t r8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t r16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(r8(m, a) << 8 | r8(m, a + 1)); }
int16_t s16(const bench::Memories& m, uint32_t a) { return static_cast<int16_t>(r16(m, a)); }

uint32_t effect(uint32_t i) { return brmk::effect_records + brmk::effect_record_size * i; }

// (kind, X, Y at its spawn) of an effect.
using Spawn = std::tuple<uint16_t, uint16_t, uint16_t>;

}  // namespace

FIXTURE_FLOW(map_b, 3000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    size_t first = 0;
    for (size_t i = 1; i < fr.size(); ++i)
        if (fr[i - 1].hblank_target_low == kTitleRasterHandler && fr[i].hblank_target_low != kTitleRasterHandler)
            first = i;
    ASSERT_GT(first, 0u);
    std::set<int> want;
    for (size_t i = first; i < fr.size(); ++i) want.insert(static_cast<int>(i));
    const auto machines = run.machines_at(want);

    std::set<Spawn> spawned;
    std::set<uint16_t> rested;
    int closed_marker_updates = -1;
    bool launched = false;
    for (const auto& [f, machine] : machines) {
        const bench::Memories& m = machine.m;
        for (uint32_t i = 0; i < 48; ++i) {
            const uint32_t e = effect(i);
            const uint16_t kind = r16(m, e + brmk::effect_kind);
            if (kind & 0x8000) continue;
            const uint16_t x = r16(m, e + brmk::effect_start_x), y = r16(m, e + brmk::effect_start_y);
            spawned.insert({kind, x, y});
            if (kind == 35) closed_marker_updates = std::max<int>(closed_marker_updates, r16(m, e + brmk::effect_age));
            if (kind == 19 && r8(m, e + brmk::effect_launch) != 0) {
                // The spinning piece's launch: an X speed of -8..7, kept
                // as it falls; a spin offset of 0, 4 ... 16.
                launched = true;
                const int16_t vx = s16(m, e + brmk::effect_x_speed);
                EXPECT_TRUE(vx >= -8 && vx <= 7) << "frame " << f << ": " << vx;
                EXPECT_EQ(r16(m, e + brmk::effect_spin_offset) % 4, 0) << "frame " << f;
                EXPECT_LE(r16(m, e + brmk::effect_spin_offset), 16) << "frame " << f;
            }
        }
        const uint16_t node = r16(m, kMapNode);
        if (node == r16(m, kRestNode) && r8(m, kLogicDone) == 0xFF) {
            rested.insert(node);
            // At rest long enough for the node logic's targets to stand.
            if (node == kMapGateNode && r8(m, kRestFrames) == 0x80) {
                // From the special node every way is open (111 counts as
                // cleared, its neighbours too).
                for (uint32_t k = 0; k < 8; k += 2) {
                    const uint8_t want_node[4] = {static_cast<uint8_t>(kMapGate2Node),
                                                  static_cast<uint8_t>(kMapClosedNode),
                                                  static_cast<uint8_t>(kMapInnerNode), 0xFF};
                    EXPECT_EQ(r8(m, kTargets + k), want_node[k / 2]) << "frame " << f;
                    EXPECT_EQ(r8(m, kTargets + k + 1), want_node[k / 2] == 0xFF ? 0xFF : 1) << "frame " << f;
                }
            }
        }
    }
    EXPECT_EQ(rested, (std::set<uint16_t>{kMapGateNode, kMapGate2Node, kMapInnerNode, kMapChangeNode, kMapClosedNode}));
    const int x = kMapGateX, y = kMapGateY;
    const auto seen = [&spawned](int kind, int at_x, int at_y) {
        return spawned.count({static_cast<uint16_t>(kind), static_cast<uint16_t>(at_x), static_cast<uint16_t>(at_y)}) == 1;
    };
    // Node 111's marker (its class, special: kind 19) at (X, Y - 2) and its
    // lock marker, kind 31, 24 pixels above the node; node 119's, kind 32.
    EXPECT_TRUE(seen(19, x, y - 2));
    EXPECT_TRUE(seen(31, x, y - 24));
    EXPECT_TRUE(seen(32, x, y - 80 - 24));
    // The path left to the inner node, 56 steps: r = (56 mod 12) / 2 = 4,
    // dots (kind 2) 16, 28, 40, 52 steps out, 4 pixels right of and below
    // the walk; the node's marker (kind 19) at its end.
    for (int s = 16; s <= 52; s += 12) EXPECT_TRUE(seen(2, x - s + 4, y + 4)) << s;
    EXPECT_TRUE(seen(19, x - 56, y - 2));
    // After the map change node 115 is a map-change node on the lower map:
    // its marker kind 13, 5 pixels higher than others, and from node 114
    // the path to it, dots of kind 8.
    EXPECT_TRUE(seen(13, x - 56, y + 56 - 2 - 5));
    for (int s = 16; s <= 52; s += 12) EXPECT_TRUE(seen(8, x - 56 + 4, y + s + 4)) << s;
    // The path down to the closed node, 80 steps: dots of kind 30 16, 28,
    // ..., 76 steps out; its marker kind 35, drawn 7 times, ended on its
    // 8th update.
    for (int s = 16; s <= 76; s += 12) EXPECT_TRUE(seen(30, x + 4, y + s + 4)) << s;
    EXPECT_TRUE(seen(35, x, y + 80 - 2));
    EXPECT_EQ(closed_marker_updates, 7);
    EXPECT_TRUE(launched);
}
