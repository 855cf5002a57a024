// The layout graphics scan and chunk loader (func_0BABD2 and its family,
// func_0BAD4A, func_0BAE24) on the routine bench, over small fixture levels:
// one graphics set of a few tiles, blocks and chunks at the pointers the
// tileset load sets, layer layouts in RAM and the cartridge's pool-B types,
// groups, trigger records and item lists laid over the image. Each case is
// checked against block_tile_table, tile_assign_map, chunk_loaded_flags, D6
// and the log of immediate DMAs (the DMA routine runs its own code in the
// floor, journalled).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using bench::StandInKind;

constexpr uint32_t kScanLayer = 0x0BABD2;
constexpr uint32_t kTileAssign = 0x0BAE24;
constexpr uint32_t kImmediateDma = 0x0B5E08;

// Fixture places: the graphics set's block definitions, chunk table and item
// lists in the cartridge, the two layouts in RAM.
constexpr uint32_t kBlockDefs = 0x1E0000;
constexpr uint32_t kChunkTable = 0x1E1000;
constexpr uint32_t kItemLists = 0x1E2000;
constexpr uint32_t kLayoutA = 0xFF0000;
constexpr uint32_t kLayoutB = 0xFF0800;
constexpr uint16_t kLevel = 7;  // its trigger list is the word at +6
constexpr uint16_t kFirstVramTile = 0x120;
constexpr int kTiles = 40;

uint32_t sx(uint32_t ram_addr) { return 0xFFFF0000u | (ram_addr & 0xFFFF); }

void put16(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    if (v.size() < at + 2) v.resize(at + 2, 0);
    v[at] = static_cast<uint8_t>(w >> 8), v[at + 1] = static_cast<uint8_t>(w);
}

uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}

// One layout entry: the kind and operand word, and the X word the scan
// never reads.
struct Entry {
    uint16_t w;
    uint16_t x = 0x7777;
};
Entry chunk(uint16_t c) { return {c}; }

// A small level: the graphics set, the tables the dispatch reads and two
// layouts. `expected_chunks` is the order in which the scan must load
// chunks, written by hand for each case; expect() derives the tables, the
// VRAM tiles and the DMA log from it and the graphics set.
struct Level {
    int blank = 5;  // level_art_tile_count
    std::vector<std::array<uint16_t, 4>> blocks;  // block 24 + i
    std::map<int, std::pair<std::pair<uint8_t, uint8_t>, std::vector<uint16_t>>> chunks;
    std::vector<std::vector<Entry>> rows_a, rows_b;  // entries per row
    std::map<int, uint16_t> pool_b;                  // type -> chunk
    std::map<int, uint16_t> groups;                  // group -> first word of its data
    std::vector<std::vector<uint8_t>> triggers;      // 8-byte records of the level
    std::vector<uint8_t> items;                      // the item lists, at kItemLists
    std::vector<uint16_t> preset_map;                // tile_assign_map words (else $FFFF)
    std::vector<int> expected_chunks;

    Level() {
        // Blocks 24-35: each uses four tiles; some share tiles with other flips.
        for (int i = 0; i < 12; ++i)
            blocks.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(0x0800 | (i + 1)),
                              static_cast<uint16_t>(0x1000 | (i + 2)), static_cast<uint16_t>(0xF800 | (i + 12))});
    }
    void chunk_of(int c, uint8_t rows, uint8_t cols, std::vector<uint16_t> words) {
        chunks[c] = {{rows, cols}, std::move(words)};
    }
    uint32_t item_list(const std::vector<std::vector<uint8_t>>& list) {
        const uint32_t at = kItemLists + static_cast<uint32_t>(items.size());
        for (const auto& item : list) {
            std::vector<uint8_t> eight = item;
            eight.resize(8, 0xEE);
            items.insert(items.end(), eight.begin(), eight.end());
        }
        items.insert(items.end(), {0, 0, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
        return at;
    }
    // A list whose walk starts 4 bytes in (item types 6 and 7, trigger
    // type 6): `lead` fills those 4 bytes.
    uint32_t item_list_from_4(std::vector<uint8_t> lead, const std::vector<std::vector<uint8_t>>& list) {
        const uint32_t at = kItemLists + static_cast<uint32_t>(items.size());
        items.insert(items.end(), lead.begin(), lead.end());
        item_list(list);
        return at;
    }

    static std::vector<uint8_t> layout(const std::vector<std::vector<Entry>>& rows) {
        const size_t r = rows.size();
        std::vector<uint8_t> v(8, 0x4D);
        put16(v, 6, static_cast<uint16_t>(r << 4 | 0x9));  // the low nibble is not the count
        size_t at = 8 + 2 * (r + 1);
        for (size_t i = 0; i <= r; ++i) {
            put16(v, 8 + 2 * i, static_cast<uint16_t>(at));
            if (i < r) at += 4 * rows[i].size();
        }
        for (const auto& row : rows)
            for (const Entry& e : row) {
                const size_t p = v.size();
                put16(v, p, e.w), put16(v, p + 2, e.x);
            }
        return v;
    }

    static std::vector<uint8_t> tile(int t) {
        std::vector<uint8_t> b(32);
        for (int i = 0; i < 32; ++i) b[i] = static_cast<uint8_t>(t * 37 + i * 5 + 1);
        return b;
    }

    void lay(bench::Case& c) const {
        // The graphics set.
        std::vector<uint8_t> defs;
        for (size_t i = 0; i < blocks.size(); ++i)
            for (int k = 0; k < 4; ++k) put16(defs, 8 * i + 2 * k, blocks[i][k]);
        c.piece_bytes(kBlockDefs, defs);
        std::vector<uint8_t> table(6 + 2 * 512, 0);
        for (const auto& [n, ch] : chunks) {
            put16(table, 6 + 2 * n, static_cast<uint16_t>(table.size()));
            table.push_back(ch.first.first), table.push_back(ch.first.second);
            for (uint16_t w : ch.second) put16(table, table.size(), w);
        }
        c.piece_bytes(kChunkTable, table);
        for (int t = 0; t < kTiles; ++t) {
            const std::vector<uint8_t> b = t == blank ? std::vector<uint8_t>(32, 0) : tile(t);
            c.patches.push_back({bench::Space::Ram, brmk::level_art_buffer + 32u * t, b});
        }
        c.ram32(brmk::block_tiles_ptr, kBlockDefs).ram32(brmk::level_block_data_ptr, kChunkTable);
        c.ram16(brmk::level_art_tile_count, static_cast<uint16_t>(blank));
        // The tables the dispatch reads.
        for (const auto& [t, ch] : pool_b) c.piece_bytes(brmk::pool_b_type_table + 8u * t, {uint8_t(ch >> 8), uint8_t(ch), 0xEE, 0xEE});
        if (!groups.empty()) {
            std::vector<uint8_t> g;
            const int n = groups.rbegin()->first + 1;
            for (const auto& [k, word] : groups) put16(g, 2u * k, static_cast<uint16_t>(2 * n + 2 * k));
            for (const auto& [k, word] : groups) put16(g, 2u * n + 2u * k, word);
            c.piece_bytes(brmk::group_table, g);
        }
        if (!triggers.empty()) {
            std::vector<uint8_t> t(16, 0xEE);
            put16(t, kLevel & 0xFFFE, 16);
            for (const auto& rec : triggers) {
                std::vector<uint8_t> eight = rec;
                eight.resize(8, 0xEE);
                t.insert(t.end(), eight.begin(), eight.end());
            }
            c.piece_bytes(brmk::level_trigger_lists, t);
        }
        if (!items.empty()) c.piece_bytes(kItemLists, items);
        // Layouts and their plane records.
        c.patches.push_back({bench::Space::Ram, kLayoutA, layout(rows_a)});
        c.patches.push_back({bench::Space::Ram, kLayoutB, layout(rows_b)});
        c.ram32(brmk::layer_a + 38, sx(kLayoutA)).ram32(brmk::layer_b + 38, sx(kLayoutB));
        c.ram16(brmk::level_number, kLevel);
        // What the loader leaves: blocks not loaded, the fixed blocks' words,
        // no tile assigned, no chunk loaded.
        std::vector<uint8_t> words(512 * 8, 0xFF);
        for (int b = 0; b < 24; ++b)
            for (int k = 0; k < 4; ++k) put16(words, 8 * b + 2 * k, static_cast<uint16_t>(0x8000 | b << 4 | k));
        c.patches.push_back({bench::Space::Ram, brmk::block_tile_table, words});
        std::vector<uint8_t> map(2 * 1952, 0xFF);
        for (size_t t = 0; t < preset_map.size(); ++t) put16(map, 2 * t, preset_map[t]);
        c.patches.push_back({bench::Space::Ram, brmk::tile_assign_map, map});
        // The DMA routine runs its own code in the floor, journalled.
        c.stand_in(kImmediateDma, StandInKind::Floor);
        c.bypass.push_back(kImmediateDma);
    }

    // Scans layer A, then layer B, with A3, A4 and D6 as the loader sets them.
    void scan_both(bench::Case& c) const {
        bench::Registers first;
        first.a[0] = sx(brmk::layer_a);
        first.a[3] = sx(brmk::block_tile_table);
        first.a[4] = brmk::tile_assign_map;
        first.d[6] = 0xABCD0000u | kFirstVramTile;
        c.call(kScanLayer, first);
        bench::Registers second;
        second.a[0] = sx(brmk::layer_b);
        c.call(kScanLayer, second);
        c.frame_limit = 30;
    }

    struct Expected {
        std::vector<uint16_t> table = std::vector<uint16_t>(512 * 4);
        std::vector<uint16_t> map = std::vector<uint16_t>(1952, 0xFFFF);
        std::set<int> loaded;
        std::vector<std::pair<int, uint16_t>> dmas;  // source tile, VRAM tile
        uint16_t d6 = kFirstVramTile;
    };
    Expected expect() const {
        Expected e;
        for (int b = 0; b < 512; ++b)
            for (int k = 0; k < 4; ++k) e.table[4 * b + k] = b < 24 ? static_cast<uint16_t>(0x8000 | b << 4 | k) : 0xFFFF;
        for (size_t t = 0; t < preset_map.size(); ++t) e.map[t] = preset_map[t];
        for (int c : expected_chunks) {
            if (!e.loaded.insert(c).second) continue;
            for (uint16_t w : chunks.at(c).second) {
                const int b = w & 0x1FF;
                if (b < 24) continue;
                for (int k = 0; k < 4; ++k) {
                    const uint16_t s = blocks.at(b - 24)[k];
                    const int t = s & 0x7FF;
                    uint16_t v = e.map[t];
                    if (static_cast<int16_t>(v) <= 0) {
                        if (t == blank) {
                            e.map[t] = 0, v = 0;
                        } else {
                            e.map[t] = e.d6, v = e.d6++;
                            e.dmas.push_back({t, v});
                        }
                    }
                    e.table[4 * b + k] = static_cast<uint16_t>(v | (s & 0xF800));
                }
            }
        }
        return e;
    }
};

// Runs the case and checks everything the scan leaves against the level's
// expected chunks.
bench::Result expect_scan(const std::string& name, const Level& level, bench::Case c) {
    c.name = name;
    const char* scan = R"({"a7_balance": 0, "clobbers": ["d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1",
        "a2", "a5", "usp"]})";
    c.expect = {{"calls", {nlohmann::json::parse(scan), nlohmann::json::parse(scan)}}};
    const bench::Result r = benchtest::expect_case(c);
    const Level::Expected e = level.expect();
    EXPECT_EQ(r.cpu.D[6], 0xABCD0000u | e.d6) << name << ": D6";
    for (int b = 0; b < 512; ++b)
        for (int k = 0; k < 4; ++k) {
            const uint16_t got = ram16(r.final, brmk::block_tile_table + 8u * b + 2u * k);
            if (got != e.table[4 * b + k]) {
                ADD_FAILURE() << name << ": block " << b << " word " << k << ": got " << std::hex << got << ", want "
                              << e.table[4 * b + k];
                return r;
            }
        }
    for (int t = 0; t < 1952; ++t)
        EXPECT_EQ(ram16(r.final, brmk::tile_assign_map + 2u * t), e.map[t]) << name << ": tile " << t;
    for (int ch = 0; ch < 512; ++ch)
        EXPECT_EQ(ram8(r.final, brmk::chunk_loaded_flags + ch), e.loaded.count(ch) ? 0xFF : 0) << name << ": chunk " << ch;
    std::vector<bench::JournalEntry> dmas;
    for (const auto& j : r.journal)
        if (j.at == kImmediateDma) dmas.push_back(j);
    EXPECT_EQ(dmas.size(), e.dmas.size()) << name;
    for (size_t i = 0; i < dmas.size() && i < e.dmas.size(); ++i) {
        const auto [t, v] = e.dmas[i];
        EXPECT_EQ(dmas[i].regs.D[0] & 0xFFFFFF, brmk::level_art_buffer + 32u * t) << name << ", DMA " << i;
        EXPECT_EQ(dmas[i].regs.D[1] & 0xFFFF, 32u * v) << name << ", DMA " << i;
        EXPECT_EQ(dmas[i].regs.D[2], 0x40000080u) << name << ", DMA " << i;
        EXPECT_EQ(dmas[i].regs.D[3] & 0xFFFF, 16u) << name << ", DMA " << i;
        const std::vector<uint8_t> want = Level::tile(t);
        EXPECT_TRUE(std::equal(want.begin(), want.end(), r.final.vram.begin() + 32 * v)) << name << ": VRAM tile " << v;
    }
    return r;
}

bench::Result run_level(const std::string& name, const Level& level) {
    bench::Case c;
    level.lay(c);
    level.scan_both(c);
    return expect_scan(name, level, c);
}

TEST(LayoutScan, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, "layout_scan_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// Chunks, blocks and tiles.

TEST(LayoutScan, ChunksBlocksAndTiles) {
    struct Row {
        const char* name;
        std::function<void(Level&)> set;
    };
    const Row rows[] = {
        {"empty layers", [](Level& l) { l.rows_a = {}, l.rows_b = {{}, {}}; }},
        {"one chunk",
         [](Level& l) {
             l.chunk_of(3, 1, 2, {24, 25});
             l.rows_a = {{chunk(3)}};
             l.expected_chunks = {3};
         }},
        {"a chunk named twice and by both layers is loaded once",
         [](Level& l) {
             l.chunk_of(3, 2, 1, {24, 26});
             l.chunk_of(9, 1, 1, {27});
             l.rows_a = {{chunk(3), chunk(9)}, {}, {chunk(3)}};
             l.rows_b = {{chunk(0x0203)}, {chunk(9)}};  // kind 2, its chunk bits 3
             l.expected_chunks = {3, 9, 3, 3, 9};
         }},
        {"kinds 0-3 keep 9 bits of the chunk",
         [](Level& l) {
             l.chunk_of(0x105, 1, 1, {30});
             l.chunk_of(0x005, 1, 1, {31});
             l.rows_a = {{chunk(0x0305), chunk(0x0205)}};
             l.expected_chunks = {0x105, 0x005};
         }},
        {"blocks sharing a source tile share its VRAM tile",
         [](Level& l) {
             l.blocks[0] = {0x0007, 0x0807, 0x1007, 0xF807};  // block 24: one tile, four flips
             l.blocks[1] = {0x6007, 0x0008, 0x8008, 0x0009};  // block 25
             l.chunk_of(1, 1, 2, {24, 25});
             l.rows_a = {{chunk(1)}};
             l.expected_chunks = {1};
         }},
        {"blocks 0-23 and repeated blocks in a chunk",
         [](Level& l) {
             l.chunk_of(2, 3, 3, {0, 23, 24, 0xFE18, 24, 5, 0x0200, 25, 24});  // $FE18: block 24 with high bits
             l.rows_a = {{chunk(2)}};
             l.expected_chunks = {2};
         }},
        {"the blank tile",
         [](Level& l) {
             l.blank = 2;
             l.blocks[0] = {0x0002, 0x8802, 0x0003, 0x0002};
             l.blocks[1] = {0x0003, 0x1002, 0x0004, 0x0002};
             l.chunk_of(4, 1, 1, {24});
             l.chunk_of(5, 1, 1, {25});
             l.rows_a = {{chunk(4)}};
             l.rows_b = {{chunk(5)}};
             l.expected_chunks = {4, 5};
         }},
        {"tiles assigned before are used as they are",
         [](Level& l) {
             l.preset_map = {0x0001, 0x0000, 0xFFFF, 0x8000, 0x0123};
             l.chunk_of(6, 1, 1, {24});
             l.rows_a = {{chunk(6)}};
             l.expected_chunks = {6};
         }},
        {"the entries past the last row's end are not read",
         [](Level& l) {
             l.chunk_of(6, 1, 1, {24});
             l.chunk_of(7, 1, 1, {25});
             l.rows_a = {{chunk(6)}};
             l.expected_chunks = {6};
         }},
    };
    for (const Row& row : rows) {
        Level level;
        row.set(level);
        bench::Case c;
        level.lay(c);
        if (std::string(row.name) == "the entries past the last row's end are not read")
            c.ram16(kLayoutA + 8 + 2 * 2 + 4, 7);  // chunk 7 just after row 0's end
        level.scan_both(c);
        expect_scan(row.name, level, c);
    }
}

// ---------------------------------------------------------------------------
// The dispatch: kinds, trigger records, reference words and item lists.

std::vector<uint8_t> record(uint8_t type, uint16_t word) {
    return {static_cast<uint8_t>(0xA8 | type), 0x5A, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}
std::vector<uint8_t> record_long(uint8_t type, uint32_t at) {
    return {static_cast<uint8_t>(0xF0 | type),      0x33, static_cast<uint8_t>(at >> 24), static_cast<uint8_t>(at >> 16),
            static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at)};
}

// Chunk n (10-29) has the single block 24 + n % 12, so loads show in the
// table and the chunk flags.
void numbered_chunks(Level& l) {
    for (int n = 10; n < 30; ++n) l.chunk_of(n, 1, 1, {static_cast<uint16_t>(24 + n % 12)});
}

TEST(LayoutScan, KindsAndReferences) {
    struct Row {
        const char* name;
        std::function<void(Level&)> set;
    };
    const Row rows[] = {
        {"kind 10: a pool-B type's chunk",
         [](Level& l) {
             numbered_chunks(l);
             l.pool_b[3] = 11;
             l.pool_b[0xFF] = 12;
             l.rows_a = {{{0x0A03}, {0x0AFF}}};
             l.expected_chunks = {11, 12};
         }},
        {"kind 21: a group's pool-B type",
         [](Level& l) {
             numbered_chunks(l);
             l.pool_b[7] = 13;
             l.groups[2] = 0x4407;
             l.rows_a = {{{0x1502}}};
             l.expected_chunks = {13};
         }},
        {"other kinds name nothing",
         [](Level& l) {
             numbered_chunks(l);
             l.rows_a = {{{0x040A}, {0x080A}, {0x0B0A}, {0x0D0A}, {0x0F0A}, {0x140A}, {0x160A}, {0xFF0A}}};
         }},
        {"kind 9 names trigger records 0-15 by its low 7 bits - 80",
         [](Level& l) {
             numbered_chunks(l);
             for (int n = 0; n < 16; ++n) l.triggers.push_back(record(1, static_cast<uint16_t>(10 + n)));
             l.rows_a = {{{0x094F}, {0x0950}, {0x09DF}, {0x095F}, {0x0960}, {0x09FF}, {0x0900}}};
             l.expected_chunks = {10, 25, 25};
         }},
        {"kind 14 names trigger records by its low 4 bits",
         [](Level& l) {
             numbered_chunks(l);
             for (int n = 0; n < 16; ++n) l.triggers.push_back(record(1, static_cast<uint16_t>(10 + n)));
             l.rows_a = {{{0x0E03}, {0x0EF4}}};
             l.expected_chunks = {13, 14};
         }},
        {"trigger types 0, 4 and 5 name nothing",
         [](Level& l) {
             numbered_chunks(l);
             l.triggers = {record(0, 10), record(4, 11), record(5, 12)};
             l.rows_a = {{{0x0E00}, {0x0E01}, {0x0E02}}};
         }},
        {"reference words",
         [](Level& l) {
             numbered_chunks(l);
             l.pool_b[5] = 20;
             l.triggers = {record(1, 0x0A05), record(1, 0x030B), record(1, 0x040C), record(1, 0x090D),
                           record(1, 0x0B0E), record(1, 0xFF0F), record(2, 0x0000), record(2, 0x0010),
                           record(2, 0x0C11)};
             std::vector<Entry> row;
             for (uint16_t n = 0; n < 9; ++n) row.push_back({static_cast<uint16_t>(0x0E00 | n)});
             l.rows_a = {row};
             l.chunk_of(0x10B, 1, 1, {35});
             l.expected_chunks = {20, 0x10B, 16};
         }},
    };
    for (const Row& row : rows) {
        Level level;
        row.set(level);
        run_level(row.name, level);
    }
}

TEST(LayoutScan, ItemLists) {
    struct Row {
        const char* name;
        std::function<void(Level&)> set;
    };
    const Row rows[] = {
        {"a list whose first item is 0",
         [](Level& l) {
             numbered_chunks(l);
             const uint32_t list = l.item_list({});
             l.triggers = {record_long(3, list)};
             l.rows_a = {{{0x0E00}, chunk(10)}};
             l.expected_chunks = {10};
         }},
        {"item types and references",
         [](Level& l) {
             numbered_chunks(l);
             l.pool_b[9] = 19;
             const uint32_t list = l.item_list({record(0, 11), record(1, 12), record(2, 0), record(2, 13),
                                                record(4, 14), record(5, 15), record(1, 0x0A09), record(1, 0x0510),
                                                record(2, 0xFF11), record(1, 0x0016)});
             l.triggers = {record_long(3, list)};
             l.rows_a = {{{0x0E00}, chunk(17)}};
             l.expected_chunks = {12, 13, 19, 22, 17};
         }},
        {"a type-3 item switches lists for good",
         [](Level& l) {
             numbered_chunks(l);
             const uint32_t nested = l.item_list({record(1, 14), record(1, 15)});
             const uint32_t list = l.item_list({record(1, 12), record_long(3, nested), record(1, 13)});
             l.triggers = {record_long(3, list)};
             l.rows_a = {{{0x0E00}, chunk(16)}};
             l.expected_chunks = {12, 14, 15, 16};
         }},
        {"types 6 and 7 start 4 bytes into their list",
         [](Level& l) {
             numbered_chunks(l);
             // Read from +0, the lists would name chunks 10 and 11 first.
             const uint32_t nested = l.item_list_from_4({0x01, 0x00, 0x00, 0x0A}, {record(1, 14), record(1, 15)});
             const uint32_t inner = l.item_list_from_4({0x01, 0x00, 0x00, 0x0B}, {record(2, 17), record(1, 18)});
             const uint32_t list = l.item_list({record(1, 12), record_long(7, inner)});
             l.triggers = {record_long(6, nested), record_long(3, list)};
             l.rows_a = {{{0x0E00}, {0x0E01}}};
             l.expected_chunks = {14, 15, 12, 17, 18};
         }},
    };
    for (const Row& row : rows) {
        Level level;
        row.set(level);
        run_level(row.name, level);
    }
}

// ---------------------------------------------------------------------------
// The tile assignment against the floor, from random states over random
// tiles, map words and blank tiles.
TEST(LayoutScan, TileAssignmentAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "tile assignment from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.trace.push_back({brmk::tile_assign_map, brmk::tile_assign_map + 2 * 1952 - 1});
        const uint16_t blank = static_cast<uint16_t>(rng() % 64);
        c.ram16(brmk::level_art_tile_count, blank);
        uint16_t d6 = static_cast<uint16_t>(rng() % 1300);
        for (int i = 0; i < 6; ++i) {
            const uint32_t t = i == 2 ? blank : rng() % 1952;
            c.ram16(brmk::tile_assign_map + 2 * t, static_cast<uint16_t>(rng()));
            bench::Registers set;
            set.d[3] = t;
            set.d[1] = (rng() & 0xFFFF0000u) | 2 * t;
            set.a[4] = brmk::tile_assign_map;
            if (i == 0) set.d[6] = d6;
            c.call(kTileAssign, set);
        }
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// One level: both layers with chunks shared between them, trigger records of
// types 1, 3 and 6, a group and long item lists, several hundred dispatches
// through the type tables, each nesting one dispatcher level until the
// layer's scan returns with A7 balanced.
TEST(LayoutScan, TwoLayersOfALevel) {
    Level l;
    // 40 source tiles (5 blank); blocks 24-35 as the constructor makes them;
    // chunks 10-29 of one block and chunk 40 of nine.
    numbered_chunks(l);
    l.chunk_of(40, 3, 3, {24, 0x0019, 3, 26, 27, 28, 0x021D, 30, 24});
    l.pool_b[4] = 40;
    l.pool_b[6] = 21;
    l.groups[1] = 0x0006;
    // A list walked from +4 (read from +0 it would name chunk 28): chunk 22,
    // then pool-B type 4's chunk 40.
    const uint32_t tail = l.item_list_from_4({0x01, 0x00, 0x00, 0x1C}, {record(1, 22), record(1, 0x0A04)});
    // A long list: 40 items, every fourth naming chunks 10-19 in turn, the
    // others types 0 and 4; then a type-6 item to the list above, which ends
    // the walk there.
    std::vector<std::vector<uint8_t>> long_list;
    for (int i = 0; i < 40; ++i)
        long_list.push_back(i % 4 == 3 ? record(1, static_cast<uint16_t>(10 + i / 4))
                                       : record(static_cast<uint8_t>(i % 2 ? 4 : 0), 0x0010));
    long_list.push_back(record_long(6, tail));
    long_list.push_back(record(1, 29));  // never visited
    const uint32_t list = l.item_list(long_list);
    l.triggers = {record(1, 23), record_long(3, list), record(1, 0x0A06), record_long(6, tail), record(1, 24)};
    // Layer A: four rows of a chunk, records 0-4 twice over and the group.
    std::vector<std::vector<Entry>> a(4);
    for (int r = 0; r < 4; ++r) {
        a[r].push_back(chunk(static_cast<uint16_t>(25 + r % 3)));
        for (int k = 0; k < 10; ++k) a[r].push_back({static_cast<uint16_t>(0x0E00 | (k % 5))});
        a[r].push_back({0x1501});
    }
    l.rows_a = a;
    // Layer B: chunks of layer A, record 4 through kind 9, chunk 40 and the
    // long list again.
    l.rows_b = {{chunk(25), chunk(26), {0x0954}}, {chunk(40), {0x0E01}}};
    // The loads by hand: row 0 of layer A loads chunk 25, record 0 chunk 23,
    // record 1 the long list's chunks 10-19 and through its type-6 item 22
    // and 40, record 2 pool-B type 6's chunk 21, record 3 nothing new,
    // record 4 chunk 24; rows 1 and 2 add chunks 26 and 27; the rest of both
    // layers only repeats.
    l.expected_chunks = {25, 23, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 40, 21, 24, 26, 27};
    bench::Case c;
    l.lay(c);
    l.scan_both(c);
    expect_scan("two layers of a level", l, c);
}

}  // namespace
