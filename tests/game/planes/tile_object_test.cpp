// The tile object on the routine bench: layer B's view on it, the view
// offsets and its writer. The case files (the view's cuts and edges with the
// scroll words that follow, the offsets' stop at zero, the writer's small
// pictures), the writer's name table against a reference of the picture over
// random shapes and attributes, the translations against the floor from
// seeded random states, and three level frames of the layer-B entry each
// followed by the next loop head's writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "planes_fixture.h"

namespace {

using namespace brmk;
using namespace planes;
using bench::Registers;

TEST(TileObject, Cases) {
    for (const char* prefix : {"tile_view_", "view_offsets_", "tile_writer_"})
        for (const auto& file : benchtest::case_files(BRMK_PLANES_CASES, prefix)) benchtest::expect_case_file(file);
}

// The object as the display-list command and the view leave it in
// scroll_values.
struct TileObject {
    uint8_t w = 0, h = 0;    // this frame's size in blocks
    uint8_t wp = 0, hp = 0;  // last frame's
    uint8_t s = 0, e = 0;    // the first row shown, the end row
    uint16_t first = 0;      // the first block in tile_object_blocks
    uint16_t attr = 0;
    bool swapped = false;    // scroll_variant: plane A's table
};

void lay_object(bench::Case& c, const TileObject& o) {
    c.ram8(scroll_values + 4, o.w).ram8(scroll_values + 5, o.h).ram16(scroll_values + 6, o.attr);
    c.ram8(scroll_values + 8, o.wp).ram8(scroll_values + 9, o.hp).ram16(scroll_values + 10, o.first);
    c.ram8(scroll_values + 12, o.s).ram8(scroll_values + 13, o.e);
    c.ram8(scroll_variant, o.swapped ? 0xFF : 0);
}

// The blocks: 1024 entries of four words, every word different.
std::vector<uint8_t> random_blocks(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b;
    for (int n = 0; n < 1024 * 4; ++n) {
        const uint16_t w = static_cast<uint16_t>((rng() & 0xE000) | (n & 0x1FFF));
        b.insert(b.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
    }
    return b;
}

// What the writer leaves in VRAM: the picture the object describes, sent as
// the VDP takes it, each row's offset ORed into the name table's write
// command (so past 32 columns or 16 rows the writes land where the command
// bits send them).
std::vector<uint8_t> picture(std::vector<uint8_t> vram, const TileObject& o, const std::vector<uint8_t>& blocks) {
    if (o.first & 0x8000) return vram;
    const uint32_t base = o.swapped ? 0x40000003u : 0x60000003u;
    const auto put = [&](uint16_t offset, uint32_t data) {
        const uint32_t at = vram_address(base | static_cast<uint32_t>(offset) << 16);
        for (int k = 0; k < 4; ++k) vram[(at + k) & 0xFFFF] = static_cast<uint8_t>(data >> (24 - 8 * k));
    };
    const auto block_long = [&](int entry, int half) {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k) v = v << 8 | blocks.at(8 * static_cast<size_t>(entry) + 4 * half + k);
        return v;
    };
    const uint32_t attr = static_cast<uint32_t>(o.attr) << 16 | o.attr;
    const int rows = std::max(o.h, o.hp) + o.s, columns = std::max(o.w, o.wp);
    int p = static_cast<int16_t>(static_cast<uint16_t>(o.first * 8)) / 8;
    for (int c = 0; c < columns; ++c) {
        uint16_t v = static_cast<uint16_t>(4 * c);
        for (int r = 0; r < rows; ++r) {
            const bool shown = c < o.w && r < o.h;
            if (shown && r < o.s) {
                ++p;
                continue;
            }
            if (shown && r < o.e) {
                put(v, block_long(p, 0) | attr);
                put(static_cast<uint16_t>(v | 0x80), block_long(p, 1) | attr);
                ++p;
            } else {
                if (shown) ++p;
                put(v, 0);
                put(static_cast<uint16_t>(v | 0x80), 0);
            }
            v = static_cast<uint16_t>(v + 256);
        }
    }
    return vram;
}

std::vector<uint8_t> vram_pattern(uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(0x10000);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

TileObject random_object(std::mt19937& rng, bool past_the_table) {
    TileObject o;
    const int most = past_the_table ? 40 : 12;
    o.w = static_cast<uint8_t>(rng() % most);
    o.wp = static_cast<uint8_t>(rng() % most);
    o.h = static_cast<uint8_t>(rng() % (past_the_table ? 18 : 10));
    o.hp = static_cast<uint8_t>(rng() % 10);
    o.s = static_cast<uint8_t>(rng() % 4);
    o.e = static_cast<uint8_t>(rng() % (o.h + 3));
    o.first = static_cast<uint16_t>(rng() % 64);
    o.attr = static_cast<uint16_t>(rng());
    o.swapped = rng() & 1;
    return o;
}

std::string describe(const TileObject& o) {
    char s[160];
    std::snprintf(s, sizeof s, "W %u H %u W' %u H' %u S %u E %u first %u attr $%04X%s", o.w, o.h, o.wp, o.hp, o.s,
                  o.e, o.first, o.attr, o.swapped ? " plane A" : "");
    return s;
}

// The whole of VRAM, word for word, against the reference picture over the
// VRAM the run started from: shapes within the name table and past it, every
// attribute, both planes.
TEST(TileObject, WriterDrawsThePictureWordForWord) {
    std::mt19937 rng(116);
    const std::vector<uint8_t> blocks = random_blocks(116);
    const std::vector<uint8_t> before = vram_pattern(116);
    for (int n = 0; n < 40; ++n) {
        const TileObject o = random_object(rng, n % 4 == 3);
        bench::Case c;
        c.name = "writer, " + describe(o);
        lay_object(c, o);
        c.patches.push_back({bench::Space::Ram, tile_object_blocks, blocks});
        c.patches.push_back({bench::Space::Vram, 0, before});
        Registers in;
        in.a[6] = vdp_data_port;
        c.call(kTileObjectWriter, in);
        c.expect = {{"a7_balance", 0},
                    {"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a4", "a5"}}};
        const bench::Result r = benchtest::expect_case(c);
        const std::vector<uint8_t> want = picture(before, o, blocks);
        for (uint32_t at = 0; at < 0x10000; at += 2)
            if (word_at(r.final.vram, at) != word_at(want, at)) {
                ADD_FAILURE() << c.name << ": VRAM $" << std::hex << at << " holds $" << word_at(r.final.vram, at)
                              << ", want $" << word_at(want, at);
                break;
            }
        EXPECT_EQ(word_at(r.final.ram, scroll_values + 8), word_at(r.final.ram, scroll_values + 4)) << c.name;
    }
}

TEST(TileObject, ViewAgreesWithTheFloorOverRandomCamerasAndObjects) {
    std::mt19937 rng(111);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "tile-object view from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint16_t x = static_cast<uint16_t>(rng()), y = static_cast<uint16_t>(rng());
        c.ram16(scroll_values, x).ram16(scroll_values + 2, y);
        c.ram8(scroll_values + 4, static_cast<uint8_t>(rng() % 24)).ram8(scroll_values + 5, static_cast<uint8_t>(rng() % 24));
        // The camera near the object, so that every cut and both ends of each
        // test come up, or anywhere.
        const bool near = seed % 4 != 0;
        c.ram16(camera_x, static_cast<uint16_t>(near ? x + static_cast<int>(rng() % 800) - 400 : rng()));
        c.ram16(camera_y, static_cast<uint16_t>(near ? y + static_cast<int>(rng() % 800) - 300 : rng()));
        c.ram32(view_offset, static_cast<uint32_t>(rng() % 17 - 8) << 16 | static_cast<uint16_t>(rng() % 17 - 8));
        Registers in;
        in.a[0] = ram_pointer(layer_b);
        c.call(kTileObjectView, in);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(TileObject, ViewOffsetsAgreeWithTheFloor) {
    std::mt19937 rng(29);
    for (uint64_t seed = 1; seed <= 9; ++seed) {
        bench::Case c;
        c.name = "view offsets from random state " + std::to_string(seed);
        c.random_seed = seed;
        Registers in;
        in.a[0] = ram_pointer(seed % 2 ? layer_a : layer_b);
        in.sr = static_cast<uint16_t>(0x2000 | (rng() % 8) << 8 | (rng() & 0x1F));
        c.call(std::array<uint32_t, 3>{kViewOffsetsB, kViewOffsetsA, kViewOffsets}[seed % 3], in);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(TileObject, WriterAgreesWithTheFloorOverRandomObjects) {
    std::mt19937 rng(123);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        const TileObject o = random_object(rng, seed % 6 == 0);
        bench::Case c;
        c.name = "writer from random state " + std::to_string(seed) + ", " + describe(o);
        c.random_seed = seed;
        lay_object(c, o);
        if (seed % 5 == 0) c.ram16(scroll_values + 10, static_cast<uint16_t>(0x8000 | rng()));
        Registers in;
        in.a[6] = vdp_data_port;
        c.trace.push_back(vdp_ports());
        c.call(kTileObjectWriter, in);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// Three level frames of a 5 x 4-block object: layer B's entry sets the view
// and the rows, the next loop head's writer draws them. Between the first and
// the second frame the object narrows to 3 columns and the camera leaves it;
// in the third the camera is back, 40 pixels below the object's top.
TEST(TileObjectFlow, ThreeFramesOfTheViewAndTheWriter) {
    constexpr uint16_t kX = 0x0200, kY = 0x0100;
    constexpr uint32_t kFrameWait = 0x0B61C0;
    constexpr uint32_t kNextFrame = 0x1FF000;
    struct Frame {
        int16_t dx, dy, ox, oy;  // the camera from the object, the shake
        uint8_t w;
        bool visible;
        uint16_t view_x, view_y;
        uint8_t s;
        int columns;  // the columns the writer touches: max(W, W')
    };
    const Frame frames[3] = {
        {16, 0, 2, -3, 5, true, 18, 0, 0, 5},    // Y 0 - 3 stops at 0
        {200, 0, 1, 1, 3, false, 48, 64, 0, 5},  // hidden: (W x 16, H x 16), no shake
        {8, 40, -4, 2, 3, true, 4, 26, 1, 3},    // row 0 left out: 40 - 16 + 2
    };
    bench::Case c;
    c.name = "three frames of the tile object";
    c.ram16(level_number, 2).ram8(tile_object_flag, 1);
    TileObject o;
    o.w = 5;
    o.h = 4;
    o.attr = 0x2000;
    lay_object(c, o);
    c.ram16(scroll_values, kX).ram16(scroll_values + 2, kY);
    const std::vector<uint8_t> blocks = random_blocks(75);
    c.patches.push_back({bench::Space::Ram, tile_object_blocks, blocks});
    c.patches.push_back({bench::Space::Vram, 0xE000, std::vector<uint8_t>(0x1000, 0xEE)});
    // The frame's camera, shake and width, as the frame body before the
    // streaming leaves them, from a table the piece steps through.
    std::string piece = "        movea.l (0xFFFF8000).l,a1\n"
                        "        move.w  (a1)+,(camera_x).w\n"
                        "        move.w  (a1)+,(camera_y).w\n"
                        "        move.l  (a1)+,(view_offset).w\n"
                        "        move.b  (a1)+,(scroll_values+4).w\n"
                        "        addq.l  #1,a1\n"
                        "        move.l  a1,(0xFFFF8000).l\n"
                        "        rts\n";
    c.piece_asm(kNextFrame, piece);
    c.stand_in(kNextFrame, bench::StandInKind::Floor);
    std::vector<uint8_t> table;
    for (const Frame& f : frames)
        for (uint16_t v : {static_cast<uint16_t>(kX + f.dx), static_cast<uint16_t>(kY + f.dy),
                           static_cast<uint16_t>(f.ox), static_cast<uint16_t>(f.oy),
                           static_cast<uint16_t>(f.w << 8)})
            table.insert(table.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    c.patches.push_back({bench::Space::Ram, 0xFF8004, table});
    c.ram32(0xFF8000, 0xFFFF8004);
    c.trace.push_back(vdp_ports());
    c.trace.push_back({layer_b + layer_view_x, layer_b + layer_view_y + 1});
    Registers in;
    in.a[6] = vdp_data_port;
    for (int k = 0; k < 3; ++k) c.call(kNextFrame, in).call(kLayerBEntry).call(kFrameWait).call(kTileObjectWriter);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    const bench::Result& r = cmp.translated;
    ASSERT_TRUE(r.calls.size() == 12 && r.calls.back().returned) << c.name;

    // The write log in frames: the view's writes, then the writer's.
    struct Logged {
        int view_writes = 0;
        std::map<uint32_t, uint16_t> view;   // the view's words as the frame left them
        std::map<uint32_t, uint32_t> cells;  // VRAM address of a long written, its data
    };
    std::vector<Logged> logged;
    uint32_t command = 0;
    bool in_writer = true;
    for (const bench::Write& w : r.writes) {
        const bool port = w.at >= vdp_data_port && w.at <= vdp_ctrl_port + 3;
        if (!port && in_writer) logged.emplace_back();
        in_writer = port;
        ASSERT_FALSE(logged.empty());
        if (!port) {
            ++logged.back().view_writes;
            logged.back().view[w.at & 0xFFFFFF] = static_cast<uint16_t>(long_of(w));
        }
        else if (w.at == vdp_ctrl_port) command = long_of(w);
        else logged.back().cells[vram_address(command)] = long_of(w);
    }
    ASSERT_EQ(logged.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const Frame& f = frames[k];
        const Logged& l = logged[k];
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        // The view as the frame left it; the shake goes on (more writes to the
        // view) only while the object is visible.
        EXPECT_EQ(l.view_writes > 2, f.visible);
        EXPECT_EQ(l.view.at(layer_b + layer_view_x), f.view_x);
        EXPECT_EQ(l.view.at(layer_b + layer_view_y), f.view_y);
        // Every column the writer touches gets 4 block rows from the table's
        // top: R = max(H, H') + S rows less the S stepped over, or all R of a
        // column past the width (S is 0 then).
        const int rows = 4;
        const int columns = f.columns;
        for (int col = 0; col < 5; ++col)
            for (int row = 0; row < 16; ++row)
                for (int half = 0; half < 2; ++half) {
                    const uint32_t at = 0xE000 + 4 * col + 256 * row + 128 * half;
                    const auto it = l.cells.find(at);
                    if (col >= columns || row >= rows) {
                        EXPECT_TRUE(it == l.cells.end()) << "column " << col << ", row " << row << " touched";
                        continue;
                    }
                    ASSERT_TRUE(it != l.cells.end()) << "column " << col << ", row " << row << " not written";
                    const int object_row = row + f.s;
                    if (col >= f.w || object_row >= 4) {
                        EXPECT_EQ(it->second, 0u) << "column " << col << ", row " << row << " not blanked";
                        continue;
                    }
                    const size_t e = 8u * (4 * col + object_row) + 4 * half;
                    const uint32_t want = (static_cast<uint32_t>(blocks[e]) << 24 | blocks[e + 1] << 16 |
                                           blocks[e + 2] << 8 | blocks[e + 3]) | 0x20002000u;
                    EXPECT_EQ(it->second, want) << "column " << col << ", row " << row;
                }
    }
    // The scroll words follow the last frame's view.
    EXPECT_EQ(word_at(r.final.ram, layer_b + layer_hscroll), static_cast<uint16_t>(-4));
    EXPECT_EQ(word_at(r.final.ram, layer_b + layer_vscroll), 26 - 16);
    EXPECT_EQ(word_at(r.final.ram, scroll_values + 8), 0x0304);
}

}  // namespace
