// Subsystem 10, the queue of plane-A changes: the dissolves' pattern table
// and one list of four masks that the flow's dissolve takes (pattern 1):
// each mask takes two more pixel rows of the new block's tiles.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(10);
constexpr uint32_t kMaskList = kArea;       // four mask addresses, then 0
constexpr uint32_t kMasks = kArea + 0x20;   // four masks of eight rows
constexpr int kSteps = 4;

}  // namespace

void lay_vram_requests(bench::Case& c) {
    // Every pattern leads to the one list.
    longs(c, brmk::dissolve_pattern_table, {kMaskList, kMaskList, kMaskList, kMaskList});
    std::vector<uint8_t> list;
    std::vector<uint8_t> rows;
    for (int k = 0; k < kSteps; ++k) {
        const uint32_t mask = kMasks + 32u * static_cast<uint32_t>(k);
        for (int s = 24; s >= 0; s -= 8) list.push_back(static_cast<uint8_t>(mask >> s));
        for (int r = 0; r < 8; ++r) rows.insert(rows.end(), 4, r < 2 * (k + 1) ? 0xFF : 0x00);
    }
    list.insert(list.end(), 4, 0);
    bytes(c, kMaskList, list);
    bytes(c, kMasks, rows);
}

}  // namespace fixturecart
