// Kind-9 blocks: two types and their looks, and the list a script slot
// runs late in the flow to place one in the level's placeholder cell
// (cart_level.cpp). The block is hidden at first (a look without a
// picture); struck from below it becomes its visible type, a 16 x 16 block
// of colour 2, whose content word names action 4: struck again, it starts
// the extending row. The row's blocks and its closing block are blocks 9
// and 8, whose fixed block words the fixture leaves 0: both show the
// common art's first tile.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(17);
constexpr uint32_t kTiles = kArea;             // the visible look's four tiles
constexpr uint32_t kBlockList = kArea + 0x100;  // flow.script arms a slot with it
constexpr uint8_t kHiddenLook = 1, kVisibleLook = 2;

}  // namespace

void lay_blocks(bench::Case& c) {
    static_assert(kBlockList == 0x1E2100, "flow.script names the list's address");
    bytes(c, kTiles, std::vector<uint8_t>(4 * 32, 0x22));
    longs(c, brmk::kind9_anim_table + 8 * kHiddenLook, {0, 0x00100010});
    longs(c, brmk::kind9_anim_table + 8 * kVisibleLook, {kTiles, 0x00100010});
    words(c, brmk::kind9_type_table + 4 * kHiddenBlockType,
          {kHiddenLook, static_cast<uint16_t>(0x0900 | kRowBlockType), kVisibleLook, kRowStartContent});
    words(c, kBlockList, {0x0100, static_cast<uint16_t>(0x0900 | kHiddenBlockType), kPlaceholderX, kPlaceholderY,
                          0x0000});
}

}  // namespace fixturecart
