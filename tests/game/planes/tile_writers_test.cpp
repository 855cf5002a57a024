// The row and column tile writers and their shared return on the routine
// bench: the case files (the cell's flip and priority bits through all three
// writers, where each writer's cells land in the name table, the return),
// the port log of a cell, and the translations against the floor from
// seeded random maps, block tables, masks and positions.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <random>
#include <string>

#include "planes_fixture.h"

namespace {

using namespace brmk;
using namespace planes;
using bench::Registers;

TEST(TileWriters, Cases) {
    for (const char* prefix : {"cell_", "row_", "column_", "full_row_", "return_"})
        for (const auto& file : benchtest::case_files(BRMK_PLANES_CASES, prefix)) benchtest::expect_case_file(file);
}

// Every cell is four longs through the ports, address, data, address, data,
// the two addresses one tile row apart. The cell of the cases (block column
// 5 of block row 0, in the name tables at $C000, $E000 and $A000) sends the
// upper row's address first, or the lower row's when it is upside down, and
// the words that its name table ends with.
TEST(TileWriters, EachCellIsAddressDataAddressDataThroughThePorts) {
    struct Writer {
        int cells;
        int cell_of_the_case;  // the place of the case's cell in the writer's order
        uint32_t table;
    };
    const std::array<Writer, 3> writers = {{{21, 15, 0xC000}, {14, 13, 0xE000}, {64, 58, 0xA000}}};
    const auto files = benchtest::case_files(BRMK_PLANES_CASES, "cell_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        bench::Case c;
        std::string error;
        ASSERT_TRUE(bench::load_case_file(file, &c, &error)) << error;
        const bool upside_down = file.find("flip") != std::string::npos;
        const bench::Result r = bench::run(c);
        ASSERT_EQ(r.writes.size(), 4u * (21 + 14 + 64)) << file;
        size_t w = 0;
        for (const Writer& writer : writers) {
            for (int cell = 0; cell < writer.cells; ++cell, w += 4) {
                const bench::Write* q = &r.writes[w];
                for (int k = 0; k < 4; ++k) {
                    ASSERT_EQ(q[k].at, k % 2 ? vdp_data_port : vdp_ctrl_port) << file << ", write " << w + k;
                    ASSERT_EQ(q[k].bytes.size(), 4u) << file << ", write " << w + k;
                }
                EXPECT_EQ(long_of(q[0]) ^ long_of(q[2]), 0x00800000u) << file << ", write " << w;
                if (cell != writer.cell_of_the_case) continue;
                const uint32_t first = vram_address(long_of(q[0]));
                EXPECT_EQ(first, writer.table + (upside_down ? 0x94 : 0x14)) << file;
                for (int k : {0, 2}) {
                    const uint32_t at = vram_address(long_of(q[k]));
                    const uint32_t data = long_of(q[k + 1]);
                    EXPECT_EQ(data, static_cast<uint32_t>(word_at(r.final.vram, at)) << 16 | word_at(r.final.vram, at + 2))
                        << file << ", VRAM $" << std::hex << at;
                }
            }
        }
    }
}

// A layer record over one of the two map windows, drawn into a name table
// at a random multiple of $1000, with the level's mask or a random one.
void random_layer(bench::Case& c, std::mt19937& rng, uint32_t* layer, uint16_t* row_mask) {
    const bool a = rng() & 1;
    *layer = a ? layer_a : layer_b;
    *row_mask = a ? 0x1F80 : 0x0F80;
    const uint32_t table = (rng() & 15) << 12;
    c.ram32(*layer + layer_map, 0xFF000000u | (a ? level_map : layer_b_map));
    c.ram16(*layer + layer_last_row, *row_mask);
    c.ram32(*layer + layer_nt_command, 0x40000000u | (table & 0x3FFF) << 16 | table >> 14);
    const uint16_t masks[] = {0xFFFF, 0x7FFF, static_cast<uint16_t>(rng())};
    c.ram16(plane_vram_base, masks[rng() % 3]);
}

TEST(TileWriters, AgreeWithTheFloorOverRandomMapsAndPositions) {
    std::mt19937 rng(49);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        for (const uint32_t writer : {kRowWriter, kFullRowWriter, kColumnWriter}) {
            bench::Case c;
            char name[64];
            std::snprintf(name, sizeof name, "writer $%06X from random state %u", writer, static_cast<unsigned>(seed));
            c.name = name;
            c.random_seed = seed * 4 + (writer & 3);
            uint32_t layer = 0;
            uint16_t row_mask = 0;
            random_layer(c, rng, &layer, &row_mask);
            Registers in;
            in.a[0] = 0xFF000000u | layer;
            in.a[6] = vdp_data_port;
            in.d[6] = rng() & row_mask;
            in.d[7] = rng() & 0x7E;
            c.trace.push_back(vdp_ports());
            c.call(writer, in);
            const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
            EXPECT_TRUE(cmp.cycles_compared) << c.name;
        }
    }
}

}  // namespace
