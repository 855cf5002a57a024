// Subsystem 16, the pool-B entities: the row of pool_b_type_table for type
// 5, a one-rectangle entity of the level's chunk 0 (blocks 24 and 25 side
// by side, cart_level.cpp; block 25's tiles mirrored), solid, standing
// still. The flow's script slot (cart_scripts.cpp) places one at the
// layout's placeholder: the spawn takes record 7, reserves its sprite's
// tiles, queues the copies of block 24's tiles into them and copies block
// 25's mirrored tiles at once (read back through the data port, flipped and
// sent by DMA), and puts its sprite-word list on the cell request list.
// From then on the pool-B update steps it each frame (motion type 0: it
// stands still) and draws it as one display record while it is in sight,
// or keeps its sprite tiles reserved while it is not. And the rows of the
// pools flow's types and the movers flow's two: one of each motion type the
// table has room for (rows 0-25 before the effect pool's code).
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_pool_b(bench::Case& c) {
    words(c, brmk::pool_b_type_table + 8 * kPoolBType, {0x0000, 0x0000, 0x0100, 0x0000});
    // The rows of the other motion types (cart_data.h), all of chunk 0:
    // word +2 the motion type; byte +4 the flags (bit 0 a solid box, bit 1
    // moving far outside the window, bit 2 moving only while ridden); byte
    // +5 the speed; word +6 the part list.
    // The chain's part list lies in the room between the shape test's code
    // and the type table (a signed word back from pool_b_part_lists): the
    // part lists' own room holds rows 19-25.
    constexpr uint32_t kChainListAt = 0x0A4A68;
    constexpr uint16_t kChainList = static_cast<uint16_t>(kChainListAt - brmk::pool_b_part_lists);
    words(c, brmk::pool_b_type_table + 8 * 0, {0x0000, 3, 0x0300, kChainList});  // a swinging chain
    words(c, brmk::pool_b_type_table + 8 * 1, {0x0000, 1, 0x0301, 0});            // circling one way
    words(c, brmk::pool_b_type_table + 8 * 2, {0x0000, 2, 0x0301, 0});            // and the other
    words(c, brmk::pool_b_type_table + 8 * 3, {0x0000, 4, 0x0301, 0});            // a horizontal patrol
    words(c, brmk::pool_b_type_table + 8 * 4, {0x0000, 5, 0x0301, 0});            // a vertical patrol
    words(c, brmk::pool_b_type_table + 8 * 6, {0x0000, 6, 0x0100, 0});            // a bobbing float
    words(c, brmk::pool_b_type_table + 8 * 17, {0x0000, 1, 0x0501, 0});           // circling while ridden
    for (const auto& [type, motion] : kPoolBMotionTypes)                            // the motion types that stand still
        if (motion >= 7) words(c, brmk::pool_b_type_table + 8 * uint32_t{type}, {0x0000, motion, 0x0100, 0});
    for (const auto& [type, motion] : movers::kPoolBMotionTypes)                    // and the movers flow's two more
        words(c, brmk::pool_b_type_table + 8 * uint32_t{type}, {0x0000, motion, 0x0100, 0});
    // The chain's parts: the end piece 16 pixels below the pivot (its cell
    // one structure row down), the pivot and one link.
    bytes(c, kChainListAt, {0, 16, 16, 16, 0x01, 0, 0, 16, 16, 0x00, 16, 0, 16, 16, 0x00, 0x80});
    // The fixed layer record the player's probes use while he stands on a
    // piece: the ride window at raster_table, 64 cells a row like every
    // block map, taken as 16 rows (its row-offset and pixel-Y masks), the
    // piece's cells from cell (1, 1) on.
    longs(c, brmk::ride_layer_record, {0x00FFCE40});
    words(c, brmk::ride_layer_record + 4, {16, 0x0000, 0x0000, 15 * 128, 15 * 16});
}

}  // namespace fixturecart
