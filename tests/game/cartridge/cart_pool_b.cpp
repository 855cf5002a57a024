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
// or keeps its sprite tiles reserved while it is not.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_pool_b(bench::Case& c) {
    words(c, brmk::pool_b_type_table + 8 * kPoolBType, {0x0000, 0x0000, 0x0100, 0x0000});
    // The fixed layer record the player's probes use while he stands on a
    // piece: the ride window at raster_table, 64 cells a row like every
    // block map, taken as 16 rows (its row-offset and pixel-Y masks), the
    // piece's cells from cell (1, 1) on.
    longs(c, brmk::ride_layer_record, {0x00FFCE40});
    words(c, brmk::ride_layer_record + 4, {16, 0x0000, 0x0000, 15 * 128, 15 * 16});
}

}  // namespace fixturecart
