// Small maps for map mode's tests: node records laid into the image at
// map_node_table, the nodes' flag bytes in level_flag_table and the two
// effect-kind tables of the decorations.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "brmk_layout.h"
#include "routine_bench.h"

namespace maptest {

constexpr uint8_t kDotKinds[6] = {6, 7, 8, 9, 10, 11};
constexpr uint8_t kMarkerKinds[6] = {12, 13, 30, 31, 32, 6};

// One node record: type, X, Y, the links up, down, left and right ($FF
// none) and the destination byte of a map-change node.
struct Node {
    uint8_t type = 0;
    int16_t x = 0, y = 0;
    uint8_t links[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    uint8_t destination = 0;
};

struct Map {
    std::map<int, Node> nodes;
    std::map<int, uint8_t> flags;

    void lay(bench::Case& c) const {
        for (const auto& [n, node] : nodes) {
            const std::vector<uint8_t> rec = {node.type, 0, 0, 0, static_cast<uint8_t>(node.x >> 8), static_cast<uint8_t>(node.x),
                                              static_cast<uint8_t>(node.y >> 8), static_cast<uint8_t>(node.y), node.links[0],
                                              node.links[1], node.links[2], node.links[3], 0, node.destination};
            c.piece_bytes(brmk::map_node_table + 14u * static_cast<uint32_t>(n), rec);
        }
        for (const auto& [n, f] : flags) c.ram8(brmk::level_flag_table + 1u + static_cast<uint32_t>(n), f);
        c.piece_bytes(brmk::path_dot_kind_table, std::vector<uint8_t>(kDotKinds, kDotKinds + 6));
        c.piece_bytes(brmk::node_marker_kind_table, std::vector<uint8_t>(kMarkerKinds, kMarkerKinds + 6));
    }
};

}  // namespace maptest
