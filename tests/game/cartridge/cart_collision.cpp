// Subsystem 11, the block-map collision: the cartridge's shape tables and
// direction vectors as the fixture's blocks need them. Every block of the
// fixture but the slopes flow's ramp is full and flat (cart_level.cpp), so
// shape 0 is the flat face (type 0, every column of its profile 0) and
// direction 0, a flat floor, is the one the player stands on: no horizontal
// part (nothing pushes the walking speed there), a vertical one of 1.0.
// Shape 1 is the ramp: a profiled face of direction 10 (a twelfth of a
// turn), one pixel lower a column toward +X, whose direction's horizontal
// part (0.5 toward +X) is below what pushes a walker. Shape 2 is a corner
// (its type negative; its profile is never read). Each of the 120 surface
// angles has its launch angle (512 a turn, 0 straight up): a jump from the
// flat floor goes straight up. A wall met at speed starts a short jolt,
// longer the faster.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

void lay_collision(bench::Case& c) {
    std::vector<uint8_t> profiles(32, 0), types(32, 0);
    for (uint8_t column = 0; column < 16; ++column) profiles[16 * slopes::kRampShape + column] = column;
    types[slopes::kRampShape] = slopes::kRampDirection;
    types[slopes::kCornerShape] = 0x80;
    bytes(c, brmk::block_shape_tables, profiles);
    bytes(c, brmk::block_shape_types, types);
    longs(c, brmk::direction_vectors, {0x00000000, 0x00010000});
    longs(c, brmk::direction_vectors + 8 * uint32_t{slopes::kRampDirection}, {0x00008000, 0x0000DDB4});
    std::vector<uint16_t> angles;
    for (uint32_t k = 0; k < 120; ++k) angles.push_back(static_cast<uint16_t>((k * 512 + 60) / 120 & 0x1FF));
    bytes(c, brmk::direction_angle_table, be_words(angles));
    words(c, brmk::wall_shake_table, {6, 10, 14});
    words(c, brmk::ceiling_wall_shake_table, {6, 10, 14});
}

}  // namespace fixturecart
