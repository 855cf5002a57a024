// The probes of the object movers on the routine bench: the worked examples
// as case files (cases/: walker_, wallprobe_, mode1_, mode2_, mode3_), the
// two entries of the walker chain and the three mode probes against the
// floor from seeded random maps, objects, flags and descriptors, and a
// walker driven by the mode-0 mover over many frames: it climbs a one-block
// step, walks on, turns at a wall (bit 3 of its map flags) and then at a
// barrier cell (no flag).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "arith_bench.h"
#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"

namespace {

using arith::be_words;
using arith::regs;
using collision::kBlockTable;
using collision::random_bytes;

constexpr uint32_t kWallProbe = 0x0AED86;
constexpr uint32_t kWalker = 0x0AEDAE;
constexpr uint32_t kMode1 = 0x0AF082;
constexpr uint32_t kMode2 = 0x0AF1C4;
constexpr uint32_t kMode3 = 0x0AF31C;
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kDefeat = 0x0B0690;
constexpr uint32_t kRemovalEffect = 0x0A4CA4;
constexpr uint32_t kDescriptor = 0x1C1000;  // cartridge space no routine uses
constexpr uint32_t kObject = brmk::object_pool;

// The level_map word of a cell.
constexpr uint32_t cell(int col, int row) { return brmk::level_map + 2u * col + 128u * row; }

TEST(MoverProbes, Cases) {
    for (const char* prefix : {"walker_", "wallprobe_", "mode1_", "mode2_", "mode3_"})
        for (const auto& file : benchtest::case_files(BRMK_MOVEMENT_CASES, prefix)) benchtest::expect_case_file(file);
}

// Random block tables and shapes (flat faces and faces without a surface
// often, so the climb, the passes over and the corner rules run) over a
// random work RAM, so a random level map; a random descriptor; the object
// in a small part of the map with small speeds, any of the three direction
// values, random flags, kinds 4 and 8 and a previous X that is sometimes
// negative or the spawn X; a look-ahead of up to 24 pixels either way.
void lay_random_probe(bench::Case& c, std::mt19937& rng, uint32_t entry) {
    c.bypass = {kDefeat};
    c.stand_in(kDefeat, bench::StandInKind::Return);
    c.stand_in(kRemovalEffect, bench::StandInKind::Return);
    c.piece_bytes(kBlockTable, random_bytes(rng, 512 * 8));
    c.piece_bytes(brmk::block_shape_tables, random_bytes(rng, 32 * 16));
    std::vector<uint8_t> types = random_bytes(rng, 32);
    for (uint8_t& t : types)
        if (rng() % 3 == 0) t = 0;
    c.piece_bytes(brmk::block_shape_types, types);
    c.piece_bytes(kDescriptor, random_bytes(rng, 40));
    c.ram32(brmk::block_table_ptr, kBlockTable);
    c.ram16(brmk::shared_params, static_cast<uint16_t>(static_cast<int>(rng() % 49) - 24));
    const uint32_t o = kObject;
    const uint16_t x = static_cast<uint16_t>(0x100 + rng() % 0x100);
    const uint8_t dirs[] = {0, 0xFF, 1};
    c.ram32(o + brmk::object_x, static_cast<uint32_t>(x) << 16 | (rng() & 0xFFFF))
        .ram32(o + brmk::object_y, (0x100 + rng() % 0x100) << 16 | (rng() & 0xFFFF))
        .ram16(o + brmk::object_prev_x,
               static_cast<uint16_t>(rng() % 4 == 0 ? 0x8000 | rng() : x - 24 + rng() % 48))
        .ram16(o + brmk::object_spawn_x, static_cast<uint16_t>(rng() % 4 == 0 ? x : rng()))
        .ram16(o + brmk::object_height, static_cast<uint16_t>(8 + rng() % 32))
        .ram8(o + brmk::object_kind, rng() % 3 == 0 ? 8 : 4)
        .ram8(o + brmk::object_type_index, rng() % 4 == 0 ? 29 : 5)
        .ram32(o + brmk::object_x_speed, rng() % 0x00040000)
        .ram8(o + brmk::object_x_dir, dirs[rng() % 3])
        .ram8(o + brmk::object_y_dir, dirs[rng() % 3])
        .ram8(o + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF))
        .ram8(o + brmk::object_type_flags_b, static_cast<uint8_t>(rng()))
        .ram8(o + brmk::object_type_flags_2, static_cast<uint8_t>(rng() % 2 ? 0 : rng()))
        .ram16(brmk::shared_params + 16, static_cast<uint16_t>(rng() % 2));
    for (int i = 0; i < 3; ++i) c.call(entry, regs({{8, o}, {9, kDescriptor}}));
}

TEST(MoverProbes, ProbesAgreeWithTheFloor) {
    const std::pair<const char*, uint32_t> entries[] = {
        {"wall probe", kWallProbe}, {"walker", kWalker}, {"mode 1", kMode1}, {"mode 2", kMode2}, {"mode 3", kMode3}};
    for (const auto& [what, entry] : entries)
        collision::expect_floor_agrees_over_seeds(what, 16, [entry = entry](bench::Case& c, std::mt19937& rng) {
            lay_random_probe(c, rng, entry);
        });
}

// The flow. Block 1 is a plain full block, block 8 a flat one whose sides
// are open ($50 toward +X, $10 toward -X). A floor of block 1 in row 16 up
// to column 19; from column 20 a raised floor of block 8 in row 15 (the
// step); a wall of block 1 in rows 13-14 at column 30; a class-3 barrier in
// row 14 at column 19, above the lower floor, so that only a walker on the
// raised floor meets it. The descriptor stops barrier classes up to 3 and
// looks 12 pixels ahead. The walker starts at X 200 on the lower floor,
// 4 pixels a frame toward +X. Each frame the mode-0 mover runs, then a
// piece logs X, Y, the direction and the map flags, and clears the flags.
constexpr uint32_t kLog = 0x1FF100;
constexpr uint32_t kLogPtr = 0xFF0100;
constexpr uint32_t kLogStart = 0xFF0104;
constexpr int kFrames = 110;

TEST(MoverProbes, WalkerClimbsTurnsAtAWallAndAtABarrier) {
    bench::Case c;
    c.name = "a walker over a step, to a wall and back to a barrier";
    c.bypass = {kDefeat};
    c.stand_in(kDefeat, bench::StandInKind::Return);
    std::vector<uint16_t> blocks(9 * 4, 0);
    for (int i = 4; i < 8; ++i) blocks[static_cast<size_t>(i)] = 0x0F00;
    const uint16_t step[] = {0x0F00, 0x0F00, 0x0050, 0x0010};
    for (int i = 0; i < 4; ++i) blocks[static_cast<size_t>(32 + i)] = step[i];
    c.piece_bytes(kBlockTable, be_words(blocks));
    c.piece_bytes(brmk::block_shape_tables, std::vector<uint8_t>(17 * 16, 0));
    c.piece_bytes(brmk::block_shape_types, std::vector<uint8_t>(32, 0));
    std::vector<uint16_t> descriptor(19, 0);
    descriptor[17] = 3;   // barrier class
    descriptor[18] = 12;  // look-ahead
    c.piece_bytes(kDescriptor, be_words(descriptor));
    c.piece_asm(kLog,
                "movea.l (0xFF0100).l,a1\n"
                "move.w 0(a0),(a1)+\n"
                "move.w 4(a0),(a1)+\n"
                "move.b 52(a0),(a1)+\n"
                "move.b 42(a0),(a1)+\n"
                "clr.b 42(a0)\n"
                "move.l a1,(0xFF0100).l\n"
                "rts\n");
    c.ram32(brmk::block_table_ptr, kBlockTable).ram32(kLogPtr, kLogStart);
    for (int col = 8; col < 20; ++col) c.ram16(cell(col, 16), 0x4001);
    for (int col = 20; col < 40; ++col) c.ram16(cell(col, 15), 0x4008);
    c.ram16(cell(30, 14), 0x4001).ram16(cell(30, 13), 0x4001);
    c.ram16(cell(19, 14), 0x0600);
    const uint32_t o = kObject;
    c.ram32(o + brmk::object_x, 200u << 16)
        .ram32(o + brmk::object_y, 256u << 16)
        .ram16(o + brmk::object_prev_x, 200)
        .ram16(o + brmk::object_prev_y, 256)
        .ram16(o + brmk::object_spawn_x, 100)
        .ram16(o + brmk::object_half_width, 8)
        .ram16(o + brmk::object_height, 16)
        .ram8(o + brmk::object_kind, 4)
        .ram32(o + brmk::object_x_speed, 0x00040000)
        .ram8(o + brmk::object_y_dir, 1);
    for (int f = 0; f < kFrames; ++f) {
        c.call(kMover, regs({{8, o}, {9, kDescriptor}}));
        c.call(kLog, regs({{8, o}}));
    }
    c.frame_limit = 20;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), static_cast<size_t>(2 * kFrames));
    EXPECT_TRUE(r.journal.empty());

    struct Entry {
        uint16_t x, y;
        uint8_t dir, flags;
    };
    std::vector<Entry> log;
    for (int f = 0; f < kFrames; ++f) {
        const uint32_t at = kLogStart + 6 * static_cast<uint32_t>(f);
        log.push_back({benchtest::ram16(r.final, at), benchtest::ram16(r.final, at + 2), benchtest::ram8(r.final, at + 4),
                       benchtest::ram8(r.final, at + 5)});
    }
    // Every frame settles the walker on a surface; the mover's calls keep
    // the stack.
    for (int f = 0; f < kFrames; ++f) {
        EXPECT_TRUE(log[static_cast<size_t>(f)].flags & 2) << "frame " << f;
        EXPECT_EQ(r.calls[static_cast<size_t>(2 * f)].a7_balance, 0) << "frame " << f;
    }
    int turn_at_wall = -1, turn_at_barrier = -1;
    for (int f = 0; f < kFrames; ++f) {
        const Entry& e = log[static_cast<size_t>(f)];
        const uint8_t before = f ? log[static_cast<size_t>(f - 1)].dir : 0;
        if (turn_at_wall < 0) {
            // Up the step in column 20 (X 320): on the lower floor before it,
            // on the raised floor from it on.
            EXPECT_EQ(e.y, e.x < 320 ? 256 : 240) << "frame " << f << " at X " << e.x;
            if (e.dir != before) turn_at_wall = f;
        } else if (turn_at_barrier < 0) {
            EXPECT_EQ(e.y, 240) << "frame " << f;
            if (e.dir != before) turn_at_barrier = f;
        }
    }
    ASSERT_GE(turn_at_wall, 0) << "never turned at the wall";
    // The wall's +X face at column 30 is met 12 pixels ahead: X 468.
    const Entry& wall = log[static_cast<size_t>(turn_at_wall)];
    EXPECT_EQ(wall.x, 468);
    EXPECT_EQ(wall.dir, 0xFF);
    EXPECT_EQ(wall.flags & 0x0C, 0x08) << "bit 3: a wall met travelling +X";
    ASSERT_GE(turn_at_barrier, 0) << "never turned at the barrier";
    // The barrier in column 19 is met 12 pixels behind: X 328; a barrier
    // sets no wall flag.
    const Entry& barrier = log[static_cast<size_t>(turn_at_barrier)];
    EXPECT_EQ(barrier.x, 328);
    EXPECT_EQ(barrier.dir, 0);
    EXPECT_EQ(barrier.flags & 0x0C, 0);
}

}  // namespace
