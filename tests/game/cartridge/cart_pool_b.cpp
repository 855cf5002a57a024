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
}

}  // namespace fixturecart
