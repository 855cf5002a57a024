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
// flat floor goes straight up; and its direction vector. A surface that
// turns away steeply under moving feet throws them off. A wall met at
// speed starts a short jolt, longer the faster.
#include <cmath>
#include <numbers>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr int kDirections = 120;  // a turn

// A 16.16 magnitude of at most 1.0 with its sign in bit 31.
uint32_t signed_magnitude(double v) {
    const auto m = static_cast<uint32_t>(std::lround(std::fabs(v) * 65536.0));
    return (v < 0 && m != 0 ? 0x80000000u : 0u) | m;
}

// The direction vector of every surface angle (120 a turn, 0 the flat
// floor): X the sine, the push along the surface that a slope gives (none
// on the flat floor, 0.5 toward +X on the ramp of direction 10, all of it
// on a wall), Y the cosine (1.0 on the floor, -1.0 on the ceiling).
std::vector<uint8_t> direction_vectors() {
    std::vector<uint8_t> v;
    for (int n = 0; n < kDirections; ++n) {
        const double angle = 2.0 * std::numbers::pi * n / kDirections;
        for (uint32_t part : {signed_magnitude(std::sin(angle)), signed_magnitude(std::cos(angle))})
            for (int i = 3; i >= 0; --i) v.push_back(static_cast<uint8_t>(part >> (8 * i)));
    }
    return v;
}

// By the change of the surface angle from one frame to the next (the
// previous less the new, modulo a turn): a floor that falls away ahead by
// 5 to 20 steps (a ramp's top lip) throws off a player moving forward (0),
// one that falls away behind him by as much throws off a player moving
// backward ($FF); every other change keeps the feet on the surface (1).
std::vector<uint8_t> take_off_table() {
    std::vector<uint8_t> t(kDirections, 1);
    for (int d = 5; d <= 20; ++d) t[static_cast<size_t>(d)] = 0xFF;
    for (int d = 100; d <= 115; ++d) t[static_cast<size_t>(d)] = 0x00;
    return t;
}

}  // namespace

void lay_collision(bench::Case& c) {
    std::vector<uint8_t> profiles(32, 0), types(32, 0);
    for (uint8_t column = 0; column < 16; ++column) profiles[16 * slopes::kRampShape + column] = column;
    types[slopes::kRampShape] = slopes::kRampDirection;
    types[slopes::kCornerShape] = 0x80;
    bytes(c, brmk::block_shape_tables, profiles);
    bytes(c, brmk::block_shape_types, types);
    bytes(c, brmk::direction_vectors, direction_vectors());
    bytes(c, brmk::take_off_table, take_off_table());
    std::vector<uint16_t> angles;
    for (uint32_t k = 0; k < 120; ++k) angles.push_back(static_cast<uint16_t>((k * 512 + 60) / 120 & 0x1FF));
    bytes(c, brmk::direction_angle_table, be_words(angles));
    words(c, brmk::wall_shake_table, {6, 10, 14});
    words(c, brmk::ceiling_wall_shake_table, {6, 10, 14});
}

}  // namespace fixturecart
