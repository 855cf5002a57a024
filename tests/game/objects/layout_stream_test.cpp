// The object window's streaming (func_0A7A5C, func_0A7A6A, func_0A7ACE,
// func_0A7B9C, func_0A7BCA, func_0A7D08, func_0A7D42 with their shared
// parts) and the restart-marker searches (func_0A8D22, func_0A8D6C): the
// case files (small layout tables in RAM from layout_area, the entry
// readers and the row continuations as journalled stand-ins), the
// placement, the column and the marker search against the floor from
// seeded random tables and views, and a flow of layer A through the plane
// streaming, scrolled right a column a frame and then down a row a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

using objects::sx;

constexpr uint32_t kPlace = 0x0A7ACE;
constexpr uint32_t kColumn = 0x0A7D7E;
constexpr uint32_t kFindMarker = 0x0A8D6C;
constexpr uint32_t kReaderInitial = 0x0A7E9E;
constexpr uint32_t kReaderColumn = 0x0A7EDC;
constexpr uint32_t kTopContinuation = 0x0A7C78;
constexpr uint32_t kBottomContinuation = 0x0A7CBC;

TEST(LayoutStream, WindowCases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "window_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(LayoutStream, MarkerCases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "marker_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A layout table: a row of entries (layout word, X) for each 16-pixel row,
// each row sorted by X, laid at layout_area; returns each entry's slot.
struct Entry {
    uint16_t word, x;
};
using Rows = std::vector<std::vector<Entry>>;

std::map<std::pair<size_t, size_t>, uint32_t> lay_table(bench::Case& c, const Rows& rows, uint16_t height) {
    std::map<std::pair<size_t, size_t>, uint32_t> slots;
    const uint32_t base = brmk::layout_area;
    c.ram16(base + brmk::layout_limit_y, height);
    uint32_t off = brmk::layout_rows + 2 * static_cast<uint32_t>(rows.size() + 1);
    for (size_t r = 0; r < rows.size(); ++r) {
        c.ram16(base + brmk::layout_rows + 2 * static_cast<uint32_t>(r), static_cast<uint16_t>(off));
        for (size_t i = 0; i < rows[r].size(); ++i) {
            slots[{r, i}] = base + off;
            c.ram16(base + off, rows[r][i].word).ram16(base + off + 2, rows[r][i].x);
            off += 4;
        }
    }
    c.ram16(base + brmk::layout_rows + 2 * static_cast<uint32_t>(rows.size()), static_cast<uint16_t>(off));
    return slots;
}

// Layer A as the level set-up leaves it, with its view, its limits, the
// stream mode and the streaming position the plane streaming sets.
void lay_layer_a(bench::Case& c, uint16_t view_x, uint16_t view_y, uint16_t width, uint16_t height, uint8_t mode) {
    using namespace brmk;
    c.ram32(layer_a + layer_map, sx(level_map));
    c.ram16(layer_a + layer_map_rows, 64).ram16(layer_a + layer_geom_6, 16).ram16(layer_a + layer_geom_8, 19);
    c.ram16(layer_a + layer_last_row, 0x1F80).ram16(layer_a + layer_y_mask, 0x03F0);
    c.ram16(layer_a + layer_last_row_2, 0x1F80).ram16(layer_a + layer_map_size, 0x2000);
    c.ram8(layer_a + layer_geom_18, mode);
    c.ram16(layer_a + layer_view_x, view_x).ram16(layer_a + layer_view_y, view_y);
    c.ram32(layer_a + layout_ptr, sx(layout_area));
    c.ram16(layer_a + limit_x, width).ram16(layer_a + limit_y, height);
    c.ram32(stream_layer_ptr, sx(layer_a));
    c.ram16(plane_stream_pos + 2, static_cast<uint16_t>((view_y & 0x3F0) << 3));
}

// Random rows: up to `most` entries a row at ascending X (some equal, some
// off the 16-pixel grid), layout words of every kind, in use or not.
Rows random_rows(std::mt19937& rng, size_t count, int most) {
    auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    Rows rows(count);
    for (auto& row : rows) {
        uint32_t x = pick(0, 64);
        for (int n = static_cast<int>(pick(0, static_cast<uint32_t>(most))); n > 0; --n) {
            x += pick(0, 3) == 0 ? 0 : (pick(0, 3) == 0 ? pick(1, 15) : 16 * pick(1, 12));
            row.push_back({static_cast<uint16_t>(pick(0, 0xFFFF)), static_cast<uint16_t>(x & 0xFFFF)});
        }
    }
    return rows;
}

void reader_stand_ins(bench::Case& c) {
    for (uint32_t at : {kReaderInitial, kReaderColumn}) {
        c.bypass.push_back(at);
        c.stand_in(at, bench::StandInKind::Return);
    }
}

bench::Case random_window(uint32_t routine, uint64_t seed) {
    bench::Case c;
    c.name = "routine $" + std::to_string(routine) + " from random state " + std::to_string(seed);
    c.random_seed = routine + seed * 977;
    std::mt19937 rng(static_cast<uint32_t>(c.random_seed));
    auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    const size_t rows = pick(1, 90);
    lay_layer_a(c, static_cast<uint16_t>(pick(0, 0x900)), static_cast<uint16_t>(pick(0, 16 * static_cast<uint32_t>(rows))),
                static_cast<uint16_t>(pick(0x100, 0x1000)), static_cast<uint16_t>(pick(0, 16 * static_cast<uint32_t>(rows) + 64)),
                pick(0, 1) ? 0xFF : 0);
    lay_table(c, random_rows(rng, rows, 14), static_cast<uint16_t>(16 * rows));
    reader_stand_ins(c);
    bench::Registers in;
    in.a[0] = sx(brmk::layer_a);
    if (routine == kColumn) {
        in.d[4] = pick(0, 0xFFFF) << 16 | (pick(0, 1) ? 16 * pick(0, 80) : pick(0, 0x500));
        in.d[5] = pick(0, 0xFFFF) << 16 | pick(0, 0xFFFF);
        const uint32_t row = pick(0, 100) - 30;
        in.d[6] = pick(0, 0xFFFF) << 16 | ((2 * row) & 0xFFFF);
        in.d[7] = pick(0, 0xFFFF) << 16 | ((row * 128) & 0xFFFF);
    }
    c.call(routine, in);
    return c;
}

TEST(LayoutStream, PlacementAndColumnAgreeWithTheFloorOverSeededStates) {
    for (uint32_t routine : {kPlace, kColumn})
        for (uint64_t seed = 1; seed <= 16; ++seed) benchtest::expect_floor_agrees(random_window(routine, seed));
}

TEST(LayoutStream, MarkerSearchAgreesWithTheFloorOverSeededStates) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "marker search from random state " + std::to_string(seed);
        c.random_seed = 0x8D6C00 + seed;
        std::mt19937 rng(static_cast<uint32_t>(seed));
        auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
        Rows rows = random_rows(rng, pick(1, 40), 6);
        const uint16_t markers[] = {0x0410, 0x8410, 0x0490, 0x8490, 0xFF10};
        for (auto& row : rows)
            for (auto& e : row)
                if (pick(0, 2) == 0) e.word = markers[pick(0, 4)];
        c.ram32(brmk::layer_a + brmk::layout_ptr, sx(brmk::layout_area));
        lay_table(c, rows, static_cast<uint16_t>(16 * rows.size() + pick(0, 15)));
        bench::Registers in;
        in.d[1] = pick(0, 0xFFFFFF) << 8 | pick(0, 12);
        c.call(kFindMarker, in);
        benchtest::expect_floor_agrees(c);
    }
}

// A table less than a row high: the search counts its rows from -1 and
// reads 65,536 rows' offsets on through work RAM, as the 68000 does.
TEST(LayoutStream, MarkerSearchOfATableUnderARowHighAgreesWithTheFloor) {
    bench::Case c;
    c.name = "marker search, table 8 pixels high";
    c.random_seed = 0x8D6C80;
    c.frame_limit = 60;
    c.ram32(brmk::layer_a + brmk::layout_ptr, sx(brmk::layout_area));
    lay_table(c, Rows{{{0x0410, 16}}}, 8);
    bench::Registers in;
    in.d[1] = 2;
    c.call(kFindMarker, in);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_EQ(cmp.translated.end, bench::End::Returned);
}

// The flow: layer A (2,048 x 1,024, streamed) run by its streaming entry
// once at view (400, 400), then once a frame after the view moved 16 px
// right (20 frames) and then 16 px down (5 frames). Every ordinary object
// of the layout is placed by a stand-in for their row of the place-by-kind
// table that marks its slot in use, as the allocation does; blocks are
// stamped by the readers themselves.
constexpr uint32_t kMovePiece = 0x1FF000;
constexpr uint32_t kPlaceObject = 0x0A59F2;
constexpr uint32_t kBlockTable = 0xFF3000;
constexpr uint32_t kStepMark = 0xFF4400;
constexpr uint16_t kX0 = 400, kY0 = 400;
constexpr int kRight = 20, kDown = 5;
constexpr uint16_t kWidth = 2048, kHeight = 1024;

struct FlowLevel {
    Rows rows;
    size_t block_row = 20;  // a 2-wide block at X 1,088 and a 1-wide one at 1,104
};

FlowLevel flow_level() {
    FlowLevel f;
    std::mt19937 rng(64);
    auto pick = [&rng](uint32_t lo, uint32_t hi) { return std::uniform_int_distribution<uint32_t>(lo, hi)(rng); };
    f.rows.resize(64);
    for (size_t r = 0; r < 64; ++r) {
        std::set<uint16_t> xs;
        for (int n = static_cast<int>(pick(0, 6)); n > 0; --n)
            xs.insert(static_cast<uint16_t>(pick(0, 4) == 0 ? pick(0, 1400) : 16 * pick(0, 88)));
        if (r == f.block_row) xs.erase(1088), xs.erase(1104);
        for (uint16_t x : xs) f.rows[r].push_back({static_cast<uint16_t>(0x0400 | pick(0, 0xFF)), x});
    }
    // Rows 58-62 come in as new bottom rows: 59 and 61 empty.
    f.rows[58] = {{0x0401, 32}};
    f.rows[59].clear();
    f.rows[60] = {{0x0402, 48}};
    f.rows[61].clear();
    f.rows[62] = {{0x0403, 64}};
    auto& br = f.rows[f.block_row];
    br.push_back({0x0001, 1088});
    br.push_back({0x0002, 1104});
    std::sort(br.begin(), br.end(), [](const Entry& a, const Entry& b) { return a.x < b.x; });
    return f;
}

TEST(LayoutStream, FlowRightThenDownThroughThePlaneStreaming) {
    using namespace brmk;
    const FlowLevel level = flow_level();
    bench::Case c;
    c.name = "layer A scrolled right 20 columns, then down 5 rows";
    c.frame_limit = 60;
    lay_layer_a(c, kX0, kY0, kWidth, kHeight, 1);
    c.ram16(layer_a + layer_redraw, 0xFFFF);
    c.ram32(layer_a + layer_nt_command, 0x40000003);
    const auto slots = lay_table(c, level.rows, kHeight);
    // Blocks 1 (2 x 1: cells $0111, $0112) and 2 (1 x 1: cell $0221).
    c.ram32(level_block_data_ptr, sx(kBlockTable));
    c.ram16(kBlockTable + 4, 3).ram16(kBlockTable + 6, 0x20).ram16(kBlockTable + 8, 0x20).ram16(kBlockTable + 10, 0x30);
    c.ram16(kBlockTable + 0x20, 0x0201).ram16(kBlockTable + 0x22, 0x0111).ram16(kBlockTable + 0x24, 0x0112);
    c.ram16(kBlockTable + 0x30, 0x0101).ram16(kBlockTable + 0x32, 0x0221);
    c.ram16(block_data_sizes, 4).ram16(block_data_sizes + 2, 4).ram16(block_data_sizes + 4, 2);
    c.piece_asm(kPlaceObject, "        movea.l d1,a1\n        bset    #7,(a1)\n        rts\n");
    c.stand_in(kPlaceObject, bench::StandInKind::Floor);
    c.bypass.push_back(kPlaceObject);
    for (uint32_t at : {kTopContinuation, kBottomContinuation}) c.stand_in(at, bench::StandInKind::Return);
    c.trace.push_back({level_map, level_map + 0x3FFF});
    c.trace.push_back({kStepMark, kStepMark});
    // Counts the step in kStepMark and moves the view: right first, then down.
    char src[400];
    std::snprintf(src, sizeof src,
                  "        addq.b  #1,(%u).l\n        cmpi.b  #%d,(%u).l\n        bhi.s   .down\n"
                  "        addi.w  #16,(%u).l\n        rts\n.down:  addi.w  #16,(%u).l\n        rts\n",
                  sx(kStepMark), kRight, sx(kStepMark), sx(layer_a + layer_view_x), sx(layer_a + layer_view_y));
    c.piece_asm(kMovePiece, src).stand_in(kMovePiece, bench::StandInKind::Floor);
    c.call(0x0B1DB6);
    for (int k = 1; k <= kRight + kDown; ++k) c.call(kMovePiece).call(0x0B1DB6);
    const bench::Result r = benchtest::expect_case(c);

    // The journal by step (0: the first run), and the zero writes into the
    // ring maps by step: the clears (a stamped cell or owner is never 0).
    std::vector<std::vector<const bench::JournalEntry*>> journal(kRight + kDown + 1);
    size_t step = 0;
    for (const auto& j : r.journal) {
        if (j.at == kMovePiece) {
            ++step;
            continue;
        }
        journal[step].push_back(&j);
    }
    ASSERT_EQ(step, static_cast<size_t>(kRight + kDown));
    std::vector<std::set<uint32_t>> zeroed(kRight + kDown + 1);
    step = 0;
    for (const auto& w : r.writes) {
        if (w.at == kStepMark) {
            step = w.bytes[0];
            continue;
        }
        if (w.at >= level_map && std::all_of(w.bytes.begin(), w.bytes.end(), [](uint8_t b) { return b == 0; }))
            for (uint32_t i = 0; i < w.bytes.size(); ++i) zeroed[step].insert(w.at + i);
    }

    // What each step must clear and place, from the window's geometry.
    std::set<uint32_t> placed;  // slots marked in use so far
    auto place_row = [&](size_t row, uint16_t lo, uint16_t hi, bool exact, std::set<uint32_t>& out) {
        for (size_t i = 0; i < level.rows[row].size(); ++i) {
            const Entry& e = level.rows[row][i];
            const uint32_t slot = slots.at({row, i});
            const bool in = exact ? e.x == lo : e.x >= lo && e.x < hi;
            if (in && e.word >= 0x0400 && !placed.count(slot)) out.insert(slot);
        }
    };
    auto placements = [&](size_t s) {
        std::set<uint32_t> got;
        for (const auto* j : journal[s])
            if (j->at == kPlaceObject) {
                EXPECT_TRUE(got.insert(j->regs.D[1] & 0xFFFFFF).second) << "step " << s << ": a slot placed twice";
            }
        return got;
    };
    {
        std::set<uint32_t> want;
        const int first = (kY0 >> 4) - 24;
        for (int row = std::max(first, 0); row < std::max(first, 0) + 57 && row < 64; ++row)
            place_row(static_cast<size_t>(row), (kX0 & 0xFFF0) - 352, (kX0 & 0xFFF0) - 352 + 0x400, false, want);
        EXPECT_EQ(placements(0), want) << "the first run's placement";
        placed.insert(want.begin(), want.end());
        EXPECT_EQ(zeroed[0].size(), 0x4000u) << "the first run clears both maps whole";
    }
    for (int k = 1; k <= kRight + kDown; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        const uint16_t x = static_cast<uint16_t>(kX0 + 16 * std::min(k, kRight));
        const uint16_t y = static_cast<uint16_t>(kY0 + 16 * std::max(0, k - kRight));
        std::set<uint32_t> want_zero, want_placed;
        std::vector<uint32_t> want_rows, got_rows;
        if (k <= kRight) {
            const uint16_t column = (x + 416) & 0xFFF0;
            const uint32_t ring_column = ((column + 240) >> 4) & 63;
            for (uint32_t row = 0; row < 128; ++row)
                for (uint32_t b = 0; b < 2; ++b) want_zero.insert(level_map + 128 * row + 2 * ring_column + b);
            for (int row = (y >> 4) - 24; row <= (y >> 4) + 32; ++row)
                if (row >= 0 && row < 64) place_row(static_cast<size_t>(row), column, column, true, want_placed);
        } else {
            const uint32_t bottom = (y >> 4) + 32;
            const uint32_t ring_row = (bottom + 7) & 63;
            for (uint32_t b = 0; b < 128; ++b) {
                want_zero.insert(level_map + 128 * ring_row + b);
                want_zero.insert(level_map + 0x2000 + 128 * ring_row + b);
            }
            if (bottom < 64 && !level.rows[bottom].empty()) want_rows.push_back(2 * bottom);
        }
        EXPECT_EQ(zeroed[static_cast<size_t>(k)], want_zero) << "the ring column or row cleared";
        EXPECT_EQ(placements(static_cast<size_t>(k)), want_placed) << "the column's objects";
        placed.insert(want_placed.begin(), want_placed.end());
        for (const auto* j : journal[static_cast<size_t>(k)]) {
            EXPECT_NE(j->at, kTopContinuation);
            if (j->at == kBottomContinuation) got_rows.push_back(j->regs.D[6] & 0xFFFF);
        }
        EXPECT_EQ(got_rows, want_rows) << "the new bottom row's continuation";
    }
    // Every placed object's entry reads in use.
    for (uint32_t slot : placed) EXPECT_GE(benchtest::ram16(r.final, slot), 0x8000u);

    // The blocks of row 20: the 2-wide block at X 1,088 came in with its
    // column and took ring columns 4 and 5; the 1-wide one at 1,104, later
    // in the table, came in a column later and took column 5 over it.
    const uint32_t row_at = level_map + 128 * level.block_row;
    uint32_t owner_2 = 0, owner_1 = 0;
    for (const auto& [key, slot] : slots)
        if (key.first == level.block_row) {
            const uint16_t w = level.rows[key.first][key.second].word;
            if (w == 0x0001) owner_2 = slot - layout_area;
            if (w == 0x0002) owner_1 = slot - layout_area;
        }
    ASSERT_LT(owner_2, owner_1);
    EXPECT_EQ(benchtest::ram16(r.final, row_at + 8), 0x0111);
    EXPECT_EQ(benchtest::ram16(r.final, row_at + 0x2000 + 8), owner_2);
    EXPECT_EQ(benchtest::ram16(r.final, row_at + 10), 0x0221);
    EXPECT_EQ(benchtest::ram16(r.final, row_at + 0x2000 + 10), owner_1);
}

}  // namespace
