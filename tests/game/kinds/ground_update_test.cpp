// The kind-8 ground states, out-of-range handling and per-frame update:
// the case files (ground_, attached_, carried_, away_, update_; the
// animation choice, the type step, the removal and the neighbours of the
// update as journalled stand-ins), and the four handlers and the
// out-of-range handling against the floor from seeded random objects,
// owners, players and map cells.
#include <gtest/gtest.h>

#include "kinds_fixture.h"

namespace {

constexpr uint32_t kPlayer = 0xFFFFFA06;

TEST(KindEightGround, Cases) { kinds::expect_cases({"ground_", "attached_", "carried_", "away_", "update_"}); }

bench::Registers object_registers(uint32_t object, int type) {
    bench::Registers r;
    r.a[0] = object;
    r.a[2] = kPlayer;
    r.a[3] = kinds::row(type);
    return r;
}

// Resting: rows with and without bobbing and pushing, attributes 15, 105
// and others, the delay running or over, any phase, held or not, and the
// cell under the rest position with or without its support bit.
TEST(KindEightGround, RestingAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("ground_bob_height_from_table.json", 0x0A692E, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t object = kinds::slot(0);
        std::vector<uint8_t> row(16, 0);
        const uint8_t rests[] = {0, 1, 0x80, static_cast<uint8_t>(rng())};
        row[11] = rests[rng() % 4];
        row[15] = static_cast<uint8_t>(rng() % 2 ? 1 : rng());
        c.piece_bytes(kinds::row(4), row);  // the case file lays type 3's
        c.ram8(object + brmk::object_type_index, 4);
        const uint8_t attrs[] = {15, 105, static_cast<uint8_t>(rng())};
        c.ram8(object + brmk::object_map_attr, attrs[rng() % 3]);
        c.ram16(object + brmk::object_flight_phase, static_cast<uint16_t>(rng() % 2 ? 0 : rng() % 4));
        c.ram16(object + brmk::object_bob_count, static_cast<uint16_t>(rng()));
        const uint16_t x = static_cast<uint16_t>(rng());
        const uint16_t y = static_cast<uint16_t>(rng());
        c.ram16(object + brmk::object_x, x);
        c.ram16(object + brmk::object_start_y, y);
        c.ram32(object + brmk::object_x_speed, rng());
        c.ram32(kPlayer + brmk::ride_target, rng() % 2 ? object : rng());
        const uint32_t cell = brmk::level_map + ((x & 0x3F0u) >> 3) + ((y & 0x3F0u) << 3);
        c.ram16(cell, static_cast<uint16_t>(rng() % 2 ? 0x4000 | rng() : rng() & 0xBFFF));
        return object_registers(object, 4);
    });
}

// At an anchor: the anchor the owner or another record, any positions
// and offsets.
TEST(KindEightGround, AnchoredAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("attached_anchor_other.json", 0x0A69E8, 24, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t object = kinds::slot(0);
        const uint32_t owner = kinds::slot(1);
        c.ram32(object + brmk::object_anchor, rng() % 2 ? owner : kinds::slot(2 + static_cast<int>(rng() % 8)));
        for (int s = 1; s < 10; ++s) {
            c.ram16(kinds::slot(s) + brmk::object_x, static_cast<uint16_t>(rng()));
            c.ram16(kinds::slot(s) + brmk::object_y, static_cast<uint16_t>(rng()));
        }
        c.ram16(object + brmk::object_offset_x, static_cast<uint16_t>(rng()));
        c.ram16(object + brmk::object_offset_y, static_cast<uint16_t>(rng()));
        return object_registers(object, 3);
    });
}

// On the owner: kind 9 or another, rising or not, either box.
TEST(KindEightGround, OnOwnerAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("attached_on_kind9_rising.json", 0x0A6A1E, 24, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t object = kinds::slot(0);
        const uint32_t owner = kinds::slot(1);
        c.ram8(owner + brmk::object_kind, static_cast<uint8_t>(rng() % 2 ? 9 : rng()));
        c.ram8(owner + brmk::object_type_flags_3, static_cast<uint8_t>(rng()));
        for (uint32_t field : {brmk::object_x, brmk::object_y, brmk::object_half_width, brmk::object_height,
                               brmk::object_box_offset_x, brmk::object_box_offset_y})
            c.ram16(owner + field, static_cast<uint16_t>(rng()));
        c.ram16(object + brmk::object_offset_x, static_cast<uint16_t>(rng()));
        c.ram16(object + brmk::object_offset_y, static_cast<uint16_t>(rng() % 2 ? rng() % 4 : rng()));
        return object_registers(object, 3);
    });
}

// Carried: every stance, direction and facing, speeds and offsets near
// and far from the 8-pixel limit, type 11 or another.
TEST(KindEightGround, CarriedAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("carried_rising_facing_right.json", 0x0A6A8C, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t object = kinds::slot(0);
        const int type = rng() % 2 ? 11 : 3;
        c.ram8(object + brmk::object_type_index, static_cast<uint8_t>(type));
        c.ram8(kPlayer + brmk::player_stance, static_cast<uint8_t>(rng() % 4 ? 0 : rng()));
        const uint8_t dirs[] = {0, 1, 0xFF, static_cast<uint8_t>(rng())};
        c.ram8(kPlayer + brmk::object_y_dir, dirs[rng() % 4]);
        c.ram8(kPlayer + brmk::object_facing_x, static_cast<uint8_t>(rng()));
        c.ram16(kPlayer + brmk::object_x_speed, static_cast<uint16_t>(rng() % 2 ? rng() % 8 : rng()));
        c.ram16(object + brmk::object_offset_x, static_cast<uint16_t>(rng() % 2 ? rng() % 8 : rng()));
        for (uint32_t field : {brmk::object_y, brmk::object_height, brmk::side_x, brmk::player_motion_x, brmk::player_motion_y})
            c.ram16(kPlayer + field, static_cast<uint16_t>(rng()));
        c.ram8(kPlayer + brmk::player_motion_x_dir, static_cast<uint8_t>(rng()));
        c.ram8(kPlayer + brmk::player_motion_y_dir, static_cast<uint8_t>(rng()));
        return object_registers(object, type);
    });
}

// Out of range: layout slot or not, at the spawn point or moved, kept or
// not, airborne on any frame with any count, any distance from the player.
TEST(KindEightGround, OutOfRangeAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("away_ground_frozen.json", 0x0A6EAA, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t object = kinds::slot(0);
        std::vector<uint8_t> row(16, 0);
        row[14] = static_cast<uint8_t>(rng() % 2 ? 1 : 0);
        c.piece_bytes(kinds::row(6), row);  // the case file lays type 3's
        c.ram8(object + brmk::object_type_index, 6);
        c.ram32(object + brmk::object_layout_slot, rng() % 2 ? 0 : 0xFFFF0400);
        const uint32_t spawn = rng();
        c.ram32(object + brmk::object_spawn_x, spawn);
        c.ram32(object + brmk::object_start_x, rng() % 2 ? spawn : rng());
        c.ram8(object + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
        c.ram8(object + brmk::object_away_count, static_cast<uint8_t>(rng() % 2 ? 31 : rng()));
        c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng() % 2 ? rng() & 0xFFE0 : rng()));
        const uint16_t x = static_cast<uint16_t>(rng());
        const uint16_t y = static_cast<uint16_t>(rng());
        c.ram16(object + brmk::object_x, x);
        c.ram16(object + brmk::object_y, y);
        c.ram16(kPlayer + brmk::object_x, static_cast<uint16_t>(rng() % 2 ? x + 470 + rng() % 20 : rng()));
        c.ram16(kPlayer + brmk::object_y, static_cast<uint16_t>(rng() % 2 ? y - 440 - rng() % 16 : rng()));
        return object_registers(object, 6);
    });
}

}  // namespace
