// The effect spawn wrappers on the routine bench, the spawn stood in for
// (journalled) where a wrapper's own work is the subject: each entry's
// spawn arguments and the registers it leaves from sentinel registers, the
// now-and-then gates over the bits they read, the bursts' sizes (and what a
// nearly empty pool makes of them, with the real spawn), the block break's
// case files, the spiral's parameter from the real random step, and every
// wrapper's translation against the floor from seeded random states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brmk_layout.h"
#include "moving_fixture.h"

namespace {

using moving::hex6;

constexpr uint32_t kSpawn = 0x0A4DF4;
constexpr uint32_t kRandomStep = 0x0B676A;
constexpr uint32_t kRandomPoint = 0x0A8C4E;

// The record the wrappers read (X, Y, box origin, size; +200 of a player).
constexpr uint32_t kRec = 0xFFFF9000;
constexpr uint16_t kX = 0x0123, kY = 0x0456, kLeft = 0x0100, kTop = 0x0400, kW = 32, kH = 40;
constexpr uint16_t kCamX = 0x0050, kCamY = 0x0030;

// One spawn: kind, X, Y (words) and the parameter.
struct Spawn {
    uint16_t kind, x, y;
    uint32_t d3;
    bool operator==(const Spawn&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Spawn& s) {
    return os << "{kind " << s.kind << ", " << hex6(s.x) << ", " << hex6(s.y) << ", d3 " << hex6(s.d3) << "}";
}

std::vector<Spawn> spawns(const bench::Result& r) {
    std::vector<Spawn> v;
    for (const bench::JournalEntry& j : r.journal)
        if (j.at == kSpawn)
            v.push_back({static_cast<uint16_t>(j.regs.D[0]), static_cast<uint16_t>(j.regs.D[1]),
                         static_cast<uint16_t>(j.regs.D[2]), j.regs.D[3]});
    return v;
}

// Sentinel registers: D1/D2 the point ($0200, $0300) under sentinel high
// words, A0 the record, A1-A5 sentinels.
bench::Registers sentinels() {
    bench::Registers r;
    const uint32_t d[8] = {0xD0D0D0D0, 0xD1D10200, 0xD2D20300, 0xD3D3D3D3, 0xD4D4D4D4, 0xD5D5D5D5, 0xD6D6D6D6, 0xD7D7D7D7};
    for (int i = 0; i < 8; ++i) r.d[i] = d[i];
    r.a[0] = kRec;
    const uint32_t a[5] = {0xFFFFA1A1, 0xFFFFA2A2, 0xFFFFA3A3, 0xFFFFA4A4, 0xFFFFA5A5};
    for (int i = 1; i <= 5; ++i) r.a[i] = a[i - 1];
    return r;
}

// The case around one wrapper: the record, the camera, the seed and frame
// counter given, the spawn stood in for.
bench::Case wrapper_case(uint32_t entry, uint32_t seed, uint16_t frame, uint8_t special = 0) {
    bench::Case c;
    c.name = "wrapper " + hex6(entry);
    c.ram16(kRec, kX).ram16(kRec + 4, kY).ram16(kRec + brmk::object_box_left, kLeft)
        .ram16(kRec + brmk::object_box_top, kTop).ram16(kRec + brmk::object_width, kW)
        .ram16(kRec + brmk::object_height, kH).ram8(kRec + brmk::player_special_tile, special);
    c.ram16(brmk::camera_x, kCamX).ram16(brmk::camera_y, kCamY);
    c.ram32(brmk::random_seed, seed).ram16(brmk::frame_counter, frame);
    c.bypass.push_back(kSpawn);
    c.stand_in(kSpawn, bench::StandInKind::Return);
    c.call(entry, sentinels());
    return c;
}

// Register contracts, one case file per entry (the spawn stood in for): the
// spawns' arguments and every register afterwards.
TEST(SpawnWrappers, RegisterContracts) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "wrapper_")) benchtest::expect_case_file(file);
}

void expect_registers(const bench::Result& r, const std::vector<std::pair<int, uint32_t>>& changed, const std::string& name) {
    ASSERT_EQ(r.calls.size(), 1u) << name;
    const M68KState& in = r.calls[0].in;
    const M68KState& out = r.calls[0].out;
    for (int i = 0; i < 8; ++i) {
        uint32_t want = in.D[i];
        for (const auto& [reg, v] : changed)
            if (reg == i) want = v;
        EXPECT_EQ(out.D[i], want) << name << ": d" << i;
    }
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out.A[i], in.A[i]) << name << ": a" << i;
    EXPECT_EQ(r.calls[0].a7_balance, 0) << name;
}

const uint32_t kSeedAll = 0x2129FFFF;  // bits 29, 21 and 19 set
const uint16_t kFrameOdd = 0x0005;     // bits 0 and 2 set

// The glint: the random point stood in for (box origin + (5, 7)), then
// (-4, +8); kind 16 on an odd frame count, 15 on an even one; the spawn is
// jumped to, so D0-D3 stay as it was handed them.
TEST(SpawnWrappers, GlintContract) {
    for (uint16_t frame : {0x0005, 0x0004, 0x00FF, 0x00FE}) {
        bench::Case c = wrapper_case(0x0A4C64, kSeedAll, frame);
        bench::Registers point;
        point.d[1] = kLeft + 5;
        point.d[2] = kTop + 7;
        c.bypass.push_back(kRandomPoint);
        c.stand_in(kRandomPoint, bench::StandInKind::Registers, point);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const uint16_t kind = (frame & 1) ? 16 : 15;
        const std::vector<Spawn> want = {{kind, kLeft + 5 - 4, kTop + 7 + 8, 0}};
        EXPECT_EQ(spawns(r), want) << "frame " << frame;
        expect_registers(r, {{0, kind}, {1, kLeft + 1}, {2, kTop + 15}, {3, 0}}, c.name);
    }
}

// The gates: $0A4BC2 never with +200 set; $0A4BC8 exactly when the frame
// counter's low byte is 4-7 (mod 8) and bit 21 of the seed is set; $0A4C64
// exactly with bits 29, 19 of the seed and bit 2 of the frame counter.
TEST(SpawnWrappers, NowAndThenGates) {
    const uint32_t seeds[] = {0x00000000, 0x00200000, 0x20080000, 0x20000000, 0x00080000, 0xFFFFFFFF, 0xDFF7FFFF, 0xFFDFFFFF};
    for (uint32_t seed : seeds) {
        for (uint16_t frame = 0; frame < 16; ++frame) {
            const bool frame_bit = (frame & 4) != 0;
            struct Gate {
                uint32_t entry;
                uint8_t special;
                bool spawns;
            } gates[] = {
                {0x0A4BC2, 0xFF, false},
                {0x0A4BC2, 0x00, frame_bit && (seed & 0x00200000)},
                {0x0A4BC8, 0xFF, frame_bit && (seed & 0x00200000)},
                {0x0A4C64, 0x00, frame_bit && (seed & 0x20000000) && (seed & 0x00080000)},
            };
            for (const Gate& g : gates) {
                bench::Case c = wrapper_case(g.entry, seed, frame, g.special);
                c.bypass.push_back(kRandomPoint);
                c.stand_in(kRandomPoint, bench::StandInKind::Return);
                const bench::Result r = benchtest::expect_case(c);
                ASSERT_TRUE(r.error.empty()) << r.error;
                EXPECT_EQ(spawns(r).size(), g.spawns ? 1u : 0u)
                    << c.name << " seed " << std::hex << seed << " frame " << frame << " +200 " << int(g.special);
            }
        }
    }
}

// The glint steps the seed once, through the real random point.
TEST(SpawnWrappers, GlintStepsTheSeedOnce) {
    bench::Case c = wrapper_case(0x0A4C64, kSeedAll, kFrameOdd);
    c.bypass.push_back(kRandomStep);
    c.stand_in(kRandomStep, bench::StandInKind::Floor);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    int steps = 0;
    for (const auto& j : r.journal) steps += j.at == kRandomStep;
    EXPECT_EQ(steps, 1);
    ASSERT_EQ(spawns(r).size(), 1u);
    const Spawn s = spawns(r)[0];
    EXPECT_GE(s.x, kLeft - 4);
    EXPECT_LE(s.x, kLeft + kW - 4);
    EXPECT_GE(s.y, kTop + 8);
    EXPECT_LE(s.y, kTop + kH + 8);
}

// Bursts: 3 + the low two bits of the seed's high word; two bursts with no
// step between them the same size, the seed untouched.
TEST(SpawnWrappers, BurstSizes) {
    for (uint32_t entry : {0x0A4C26u, 0x0AEBE4u, 0x0AEC24u, 0x0AEC54u, 0x0AEC5Au}) {
        for (uint32_t bits = 0; bits < 4; ++bits) {
            const uint32_t seed = 0x5A5C0000u | bits << 16 | 0x1234;
            bench::Case c = wrapper_case(entry, seed, 0);
            c.call(entry, sentinels());
            const bench::Result r = benchtest::expect_case(c);
            ASSERT_TRUE(r.error.empty()) << r.error;
            EXPECT_EQ(spawns(r).size(), 2 * (3 + bits)) << c.name << " bits " << bits;
            EXPECT_EQ(benchtest::ram32(r.final, brmk::random_seed), seed) << c.name;
        }
    }
}

// With the real spawn and two free records, a burst of six makes two
// pieces; the other four calls find the stack empty and change nothing.
TEST(SpawnWrappers, BurstWithTwoFreeRecords) {
    bench::Case c;
    c.name = "burst of six, two records free";
    c.ram16(kRec, kX).ram16(kRec + 4, kY);
    c.ram16(brmk::camera_x, kCamX).ram16(brmk::camera_y, kCamY);
    c.ram32(brmk::random_seed, 0x00030000);
    const uint32_t r0 = 0xFFFF42BC, r1 = r0 + brmk::effect_record_size, r2 = r1 + brmk::effect_record_size;
    for (uint32_t rec : {r0, r1, r2}) c.ram16(rec + brmk::effect_kind, 0xFFFF);
    c.ram32(brmk::effect_free_stack, r0).ram32(brmk::effect_free_stack + 4, r1);
    c.ram32(brmk::effect_free_stack_top, 0xFF000000u | (brmk::effect_free_stack + 8));
    c.call(0x0AEC24, sentinels());
    c.trace.push_back({0xFF0000, 0xFFFFFF});
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(benchtest::ram16(r.final, r0 + brmk::effect_kind), 22);
    EXPECT_EQ(benchtest::ram16(r.final, r1 + brmk::effect_kind), 22);
    EXPECT_EQ(benchtest::ram16(r.final, r2 + brmk::effect_kind), 0xFFFF);
    EXPECT_EQ(benchtest::ram32(r.final, brmk::effect_free_stack_top), 0xFF000000u | brmk::effect_free_stack);
    // Writes: the two spawns' fields and the stack top twice; nothing else.
    int stack_top_writes = 0;
    for (const bench::Write& w : r.writes) {
        const uint32_t at = w.at & 0xFFFFFF;
        if (at == (brmk::effect_free_stack_top & 0xFFFFFF)) ++stack_top_writes;
        else if (at >= 0xFFFD00) continue;  // the 68000 stack's saves
        else
            EXPECT_TRUE(at >= (r0 & 0xFFFFFF) && at < (r2 & 0xFFFFFF)) << "write at " << hex6(at);
    }
    EXPECT_EQ(stack_top_writes, 2);
}

// The spiral's parameter from the real random step over several seeds:
// angle = the new number's low word & $1FF, radius = (its high word & $1F)
// + 16; every data register and A5 kept.
TEST(SpawnWrappers, SpiralParameterFromTheRandomStep) {
    for (uint32_t seed : {0x00000001u, 0x2B411D87u, 0xFFFFFFFFu, 0x12345678u, 0x80000000u, 0x0000FFFFu}) {
        bench::Case c = wrapper_case(0x0A4CCC, seed, 0);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        const uint32_t next = benchtest::ram32(r.final, brmk::random_seed);
        EXPECT_NE(next, seed);
        const uint32_t d3 = (next & 0x1FF) << 16 | (((next >> 16) & 0x1F) + 16);
        const std::vector<Spawn> want = {{18, kX, kY - kH / 2 + 12, d3}};
        EXPECT_EQ(spawns(r), want) << "seed " << std::hex << seed;
        EXPECT_LE(d3 >> 16, 511u);
        EXPECT_GE(d3 & 0xFFFF, 16u);
        EXPECT_LE(d3 & 0xFFFF, 47u);
        expect_registers(r, {}, c.name);
    }
}

TEST(SpawnWrappers, BlockBreakCases) {
    for (const auto& file : benchtest::case_files(BRMK_EFFECTS_CASES, "block_break_")) benchtest::expect_case_file(file);
}

// Every wrapper against the floor from seeded random states (registers,
// seed, frame counter, records), the spawn stood in for.
TEST(SpawnWrappers, TranslationsAgreeWithTheFloor) {
    const uint32_t entries[] = {0x0A4BC2, 0x0A4BC8, 0x0A4BF4, 0x0A4BF6, 0x0A4C0E, 0x0A4C26, 0x0A4C64, 0x0A4CA4, 0x0A4CCC, 0x0A4D0C,
                                0x0A4D26, 0x0A4DEC, 0x0AEBE4, 0x0AEC24, 0x0AEC54, 0x0AEC5A, 0x0AEC84};
    for (uint32_t entry : entries) {
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            bench::Case c;
            c.name = "wrapper " + hex6(entry) + " from random state " + std::to_string(seed);
            c.random_seed = seed * 7919 + entry;
            c.bypass.push_back(kSpawn);
            c.stand_in(kSpawn, bench::StandInKind::Return);
            bench::Registers a0;
            if (seed % 2) a0.a[0] = 0xFFFF9000 + static_cast<uint32_t>(seed) * 6;  // a record in RAM either way
            c.call(entry, a0);
            c.trace.push_back({0xFFF94E, 0xFFF955});
            c.trace.push_back({brmk::random_seed & 0xFFFFFF, (brmk::random_seed & 0xFFFFFF) + 3});
            benchtest::expect_floor_agrees(c);
        }
    }
}

}  // namespace
