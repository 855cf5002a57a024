// Subsystem 16, the pool-B entities: the row of pool_b_type_table for type
// 5, a one-rectangle entity of the level's chunk 1 (block 26 twice side by
// side, cart_level.cpp), solid, standing still. The flow's script slot
// (cart_scripts.cpp) places one at the layout's placeholder: the spawn takes
// record 7, reserves its sprite's tiles, queues the copies of the chunk's
// block tiles into them and puts its sprite-word list on the cell request
// list. The pool-B update is not built yet, so the entity is never drawn
// and no picture shows it. The chunk's tiles are all unflipped: with chunk
// 0's mirrored tiles, read back through the data port with the interrupts
// unmasked and sent at once by DMA, the product forced into the floor
// (which an interrupt may enter at any instruction) showed the later
// screens other than the translation did.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_pool_b(bench::Case& c) {
    words(c, brmk::pool_b_type_table + 8 * kPoolBType, {0x0001, 0x0000, 0x0100, 0x0000});
}

}  // namespace fixturecart
