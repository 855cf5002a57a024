// The map flow (slot 1): README.md and flows/map.script tell what it plays.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixturecart::kMapNodeBelow;
using fixturecart::kMapNodeCorner;
using fixturecart::kMapNodeRight;

constexpr uint16_t kTitleRasterHandler = 0xFA16;
constexpr uint32_t kLogicDone = 0xFF2798, kMapNode = 0xFF27A8, kRestNode = 0xFF27AA, kCameFrom = 0xFF27AC;
constexpr uint32_t kGameMode = 0xFF2799, kMapSide = 0xFFF823;
constexpr uint32_t kMapX = 0xFF2780, kMapY = 0xFF2784, kStepsLeft = 0xFF2794, kTargets = 0xFF27AE;

struct Node {
    uint16_t x, y;
    // The direction targets the node logic leaves ({node, state} for up,
    // down, left, right): with nodes 0 and 1 cleared, a cleared node opens
    // every neighbour, an uncleared one only its cleared neighbours.
    std::array<uint8_t, 8> targets;
};
const std::map<uint16_t, Node> kNodes = {
    {0, {120, 80, {0xFF, 0xFF, kMapNodeBelow, 1, 0xFF, 0xFF, kMapNodeRight, 1}}},
    {kMapNodeRight, {200, 80, {0xFF, 0xFF, kMapNodeCorner, 1, 0, 1, 0xFF, 0xFF}}},
    {kMapNodeCorner, {200, 160, {kMapNodeRight, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
    {kMapNodeBelow, {120, 160, {0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}},
};

uint8_t r8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t r16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(r8(m, a) << 8 | r8(m, a + 1)); }
uint32_t r32(const bench::Memories& m, uint32_t a) { return static_cast<uint32_t>(r16(m, a)) << 16 | r16(m, a + 2); }

// An effect record of map mode's 48 at (x, y).
bool has_effect(const bench::Memories& m, uint16_t x, uint16_t y) {
    for (uint32_t i = 0; i < 48; ++i) {
        const uint32_t e = brmk::effect_records + 42 * i;
        if (r16(m, e) == x && r16(m, e + 4) == y) return true;
    }
    return false;
}

}  // namespace

FIXTURE_FLOW(map, 4000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    // Start on node 4 entered its level, 2 x 4 + 2.
    EXPECT_EQ(fr.back().level_number, fixturecart::flow_level(4));
    // The map's frames: from the title's end to the level's start.
    size_t first = 0, last = 0;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i - 1].hblank_target_low == kTitleRasterHandler && fr[i].hblank_target_low != kTitleRasterHandler)
            first = i;
        if (fr[i - 1].level_number == 0 && fr[i].level_number == fixturecart::flow_level(4)) last = i;
    }
    ASSERT_GT(last, first);
    std::set<int> want;
    for (size_t i = first; i < last; ++i) want.insert(static_cast<int>(i));
    const auto machines = run.machines_at(want);

    std::set<uint16_t> rested;
    int travel_frames = 0, moves = 0;
    bool dots_seen = false;
    const bench::Memories* prev = nullptr;
    for (auto it = machines.begin(); it != machines.end(); ++it) {
        const auto& [f, machine] = *it;
        const bench::Memories& m = machine.m;
        const uint16_t node = r16(m, kMapNode), rest = r16(m, kRestNode);
        if (node != rest && kNodes.count(node) && kNodes.count(rest)) {
            // Travelling: steps of exactly 1.0 along the path's axis, so the
            // marker stands (80 - steps left) pixels from the node it left
            // (or a pixel more, in a frame that ends between a step's move
            // and its count; or still on that node with no steps counted, in
            // a frame that ends while the move is set up, its destination
            // chosen and its step count not yet).
            ++travel_frames;
            const Node& from = kNodes.at(rest);
            const uint16_t left = r16(m, kStepsLeft);
            const int done = 80 - left;
            const int32_t x = static_cast<int32_t>(r32(m, kMapX)), y = static_cast<int32_t>(r32(m, kMapY));
            const int32_t dx = x - (int32_t{from.x} << 16), dy = y - ((int32_t{from.y} - 8) << 16);
            const int32_t moved = std::abs(dx) + std::abs(dy);
            EXPECT_TRUE(moved == done << 16 || moved == (done + 1) << 16 || (left == 0 && moved == 0))
                << "frame " << f << ": " << moved << ", " << left << " steps left";
            EXPECT_TRUE(dx == 0 || dy == 0) << "frame " << f;
        }
        if (prev && node == rest && r16(*prev, kMapNode) != r16(*prev, kRestNode)) {
            // An arrival: the marker on the node's X and 8 pixels above its
            // Y (the paths run along one axis: every step is exactly 1.0),
            // no steps left, the node it came from kept.
            ++moves;
            ASSERT_TRUE(kNodes.count(node)) << "frame " << f;
            EXPECT_EQ(r32(m, kMapX), uint32_t{kNodes.at(node).x} << 16) << "frame " << f;
            EXPECT_EQ(r32(m, kMapY), uint32_t(kNodes.at(node).y - 8) << 16) << "frame " << f;
            EXPECT_EQ(r16(m, kStepsLeft), 0) << "frame " << f;
            EXPECT_EQ(r16(m, kCameFrom), r16(*prev, kRestNode)) << "frame " << f;
        }
        prev = &m;
        // The last frame of a stay on a node (the next one starts a move):
        // the node logic has run for it.
        const auto next = std::next(it);
        if (next == machines.end() || node != rest || r16(next->second.m, kMapNode) == node) continue;
        ASSERT_TRUE(kNodes.count(node)) << "frame " << f;
        EXPECT_EQ(r8(m, kLogicDone), 0xFF) << "frame " << f;
        rested.insert(node);
        std::array<uint8_t, 8> targets{};
        for (uint32_t k = 0; k < 8; ++k) targets[k] = r8(m, kTargets + k);
        EXPECT_EQ(targets, kNodes.at(node).targets) << "node " << node << ", frame " << f;
        // Node 0's two paths, drawn outward from it: a path of 80 steps has
        // r = (80 mod 12) / 2 = 4, so its dots lie 16, 28, ..., 76 steps
        // out, 4 pixels right of and below the walk.
        if (!dots_seen && node == 0) {
            dots_seen = true;
            for (uint16_t j = 1; j <= 6; ++j) {
                EXPECT_TRUE(has_effect(m, static_cast<uint16_t>(128 + 12 * j), 84)) << "right, dot " << j;
                EXPECT_TRUE(has_effect(m, 124, static_cast<uint16_t>(88 + 12 * j))) << "down, dot " << j;
            }
        }
    }
    EXPECT_TRUE(dots_seen);
    // The map change at node 1 (its destination itself): once game_mode is
    // back at 0 the marker stands on node 1's X and 8 pixels above its Y,
    // all three node words name it and the map is the other one.
    bool changed = false;
    uint8_t mode_before = 0;
    for (auto it = machines.begin(); it != machines.end() && !changed; ++it) {
        const bench::Memories& m = it->second.m;
        if (r8(m, kGameMode) == 0xFF) {
            changed = true;
            mode_before = r8(m, kMapSide);
            for (auto after = it; after != machines.end(); ++after) {
                const bench::Memories& a = after->second.m;
                if (r8(a, kGameMode) != 0) continue;
                EXPECT_EQ(r16(a, kMapX), kNodes.at(kMapNodeRight).x) << "frame " << after->first;
                EXPECT_EQ(r16(a, kMapY), kNodes.at(kMapNodeRight).y - 8) << "frame " << after->first;
                for (uint32_t w : {kMapNode, kRestNode, kCameFrom}) EXPECT_EQ(r16(a, w), kMapNodeRight);
                EXPECT_EQ(r8(a, kMapSide), static_cast<uint8_t>(~mode_before));
                break;
            }
        }
    }
    EXPECT_TRUE(changed);
    // The change's wipe steps one band a frame. Each frame's wipe returns at
    // line 208 of its picture, and the change then steps the band for the
    // next picture's wipe, so a frame ends (just before the next
    // V-interrupt) with the band of the picture after it: 2, 3, ..., 31
    // going out (band 1, set at the V-interrupt before its picture, is gone
    // by the end of that picture's frame), 32 through the pause and the
    // redraw, then 31, ..., 1 coming back, each but 32 for exactly one frame
    // (a band held two frames is a wipe pass that missed the V counter's $FF
    // at the frame's last line and waited a whole frame for the next one).
    std::vector<std::pair<uint16_t, int>> bands;  // band height, frames
    for (const auto& [f, machine] : machines) {
        const uint16_t h = r16(machine.m, brmk::wipe_band_height);
        if (bands.empty() && (r8(machine.m, kGameMode) != 0xFF || h < 1 || h > 32)) continue;
        if (h < 1 || h > 32) break;
        if (!bands.empty() && bands.back().first == h) ++bands.back().second;
        else bands.emplace_back(h, 1);
    }
    ASSERT_EQ(bands.size(), 62u) << "the bands going out and back";
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].first, i < 31 ? i + 2 : 62 - i) << "band " << i;
        if (bands[i].first != 32) {
            EXPECT_EQ(bands[i].second, 1) << "frames of band height " << bands[i].first << (i < 31 ? " going out" : " coming back");
        }
    }
    EXPECT_EQ(rested, (std::set<uint16_t>{0, kMapNodeRight, kMapNodeCorner, kMapNodeBelow}));
    // Right, down, up, left, down, up, right, down: eight paths.
    EXPECT_EQ(moves, 8);
    EXPECT_GE(travel_frames, 8 * 40);
}
