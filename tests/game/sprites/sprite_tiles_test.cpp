// The display records and the sprite tile units on the routine bench:
// func_0A3B06 (take a record), func_0A3A3A (reset the sprite output),
// func_0A38FE (allocate), func_0A3A00 (mark), func_0A39CA / func_0A39DA
// (the cell request list), func_0A393C (rebuild the free runs) and
// func_0A385E (upload a piece into a RAM slot): the worked examples as
// tables (one through the real DMA queue while it is full), the allocator
// and the rebuild against the floor, and frames of the slots' life.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

constexpr uint32_t kTake = 0x0A3B06;
constexpr uint32_t kReset = 0x0A3A3A;
constexpr uint32_t kAllocate = 0x0A38FE;
constexpr uint32_t kMark = 0x0A3A00;
constexpr uint32_t kEmptyRequests = 0x0A39CA;
constexpr uint32_t kProcessRequests = 0x0A39DA;
constexpr uint32_t kRebuild = 0x0A393C;
constexpr uint32_t kUpload = 0x0A385E;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kEmptyReport = 0x0C5B50;
constexpr uint32_t kAppend = 0x1FF000;  // the case's own appender of slot lists

constexpr uint32_t kRecord0 = 0xFFFF5874;
constexpr uint32_t kRecord79 = 0xFFFF5E02;
constexpr uint32_t kRecord = 0xFF4000;  // a display record for the upload

uint8_t ram8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(ram8(m, a) << 8 | ram8(m, a + 1)); }
uint32_t ram32(const bench::Memories& m, uint32_t a) { return static_cast<uint32_t>(ram16(m, a)) << 16 | ram16(m, a + 2); }

// The free runs as (first unit, length) pairs up to the end mark.
std::vector<std::pair<uint16_t, uint16_t>> runs(const bench::Memories& m) {
    std::vector<std::pair<uint16_t, uint16_t>> out;
    for (uint32_t a = brmk::sprite_free_run_list; out.size() < 60; a += 4) {
        if (ram16(m, a) & 0x8000) break;
        out.push_back({ram16(m, a), ram16(m, a + 2)});
    }
    return out;
}
using Runs = std::vector<std::pair<uint16_t, uint16_t>>;

// Stand-ins for the DMA queue and the empty report call, journalled.
void neighbours(bench::Case& c) {
    c.stand_in(kDmaQueue, bench::StandInKind::Return).stand_in(kEmptyReport, bench::StandInKind::Return);
    c.bypass = {kDmaQueue, kEmptyReport};
}

// A unit table with the given units marked ($FF) and the offset set.
void units(bench::Case& c, uint16_t offset, const std::vector<std::pair<int, int>>& marked_ranges, uint16_t next = 0) {
    std::vector<uint8_t> table(352, 0);
    for (const auto& [lo, hi] : marked_ranges)
        for (int u = lo; u <= hi; ++u) table[static_cast<size_t>(u)] = 0xFF;
    c.patches.push_back({bench::Space::Ram, brmk::sprite_tile_table & 0xFFFFFF, table});
    c.ram16(brmk::sprite_tile_offset, offset).ram16(brmk::sprite_tile_next, next);
}

size_t journal_count(const bench::Result& r, uint32_t at) {
    size_t n = 0;
    for (const auto& e : r.journal) n += e.at == at;
    return n;
}

// ---------------------------------------------------------------------------

TEST(SpriteOutput, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_SPRITES_CASES, "sprite_")) benchtest::expect_case_file(file);
}

TEST(DisplayRecords, TakesHandOutRecordsInOrderAndRecord79WhenFull) {
    const struct {
        int takes;
        uint32_t hook;
        int reports;
    } rows[] = {{79, 0, 0}, {80, 0x0C5B52, 1}, {100, 0x0C5B52, 21}};
    std::mt19937 rng(34);
    for (const auto& row : rows) {
        bench::Case c;
        c.name = std::to_string(row.takes) + " takes";
        neighbours(c);
        c.ram32(brmk::display_record_ptr, kRecord0);
        // Every register but A5 as the take found it: a random set for each.
        c.expect["calls"] = nlohmann::json::array();
        for (int i = 0; i < row.takes; ++i) {
            bench::Registers in;
            for (int d = 0; d < 8; ++d) in.d[static_cast<size_t>(d)] = rng();
            for (int a = 0; a < 5; ++a) in.a[static_cast<size_t>(a)] = rng();
            in.a[6] = rng();
            c.call(kTake, in);
            const uint32_t expected = i < 79 ? kRecord0 + 18u * static_cast<uint32_t>(i) : kRecord79;
            c.expect["calls"].push_back({{"registers", {{"a5", expected}}}});
        }
        c.expect["memory"] = {{{"at", "display_record_ptr"}, {"long", kRecord79}},
                              {{"at", "routine_hook"}, {"long", row.hook}}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(journal_count(r, kEmptyReport), static_cast<size_t>(row.reports)) << c.name;
    }
}

TEST(DisplayRecords, ResetClearsTheSpriteOutput) {
    // From a random RAM, with fixture bytes for the bucket routine.
    std::vector<uint8_t> code;
    for (int i = 0; i < 34; ++i) code.push_back(static_cast<uint8_t>(0x30 + 7 * i));
    for (uint64_t seed : {1u, 2u}) {
        bench::Case c;
        c.name = "reset from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(brmk::record_bucket_code_rom, code);
        for (uint32_t a : {0xFF5873u, 0xFF27FFu, 0xFF3F60u, 0xFF5E52u}) c.ram8(a, 0xA5);
        c.call(kReset);
        c.expect["registers"] = {{"d7", 0}};
        c.expect["clobbers"] = {"a0", "a1"};
        const bench::Result r = benchtest::expect_case(c);
        const bench::Memories& m = r.final;
        for (uint32_t a = 0xFF5874; a < 0xFF5874 + 1458; ++a) ASSERT_EQ(ram8(m, a), 0) << std::hex << a;
        EXPECT_EQ(ram32(m, brmk::display_record_ptr), kRecord0);
        EXPECT_EQ(ram16(m, brmk::sprite_tile_next), 352);
        for (uint32_t a = brmk::ram_tile_buffer; a < brmk::ram_tile_words + 352; ++a) ASSERT_EQ(ram8(m, a), 0) << std::hex << a;
        EXPECT_EQ(ram8(m, brmk::sprite_last_link), 0);
        EXPECT_EQ(ram16(m, brmk::tile_cache_stamp), 0);
        EXPECT_EQ(ram16(m, brmk::tile_cache_stamp_prev), 0);
        for (uint32_t i = 0; i < 34; ++i) {
            const uint8_t want = i >= 14 && i < 18 ? static_cast<uint8_t>(0xFFFF5E48u >> (8 * (17 - i))) : code[i];
            EXPECT_EQ(ram8(m, brmk::record_bucket_code + i), want) << "bucket routine byte " << i;
        }
        // The neighbours of the cleared areas are left alone.
        for (uint32_t a : {0xFF5873u, 0xFF27FFu, 0xFF3F60u, 0xFF5E52u}) EXPECT_EQ(ram8(m, a), 0xA5) << std::hex << a;
    }
}

TEST(SpriteTiles, AllocatorTakesTheLowEndOfTheFirstRunThatFits) {
    // Offset 64 and nothing marked: one run (64, 288).
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> marked;
        uint16_t offset;
        std::vector<uint16_t> tiles;
        std::vector<uint32_t> results;  // D1 of each request; $FFFFFFFF = no fit
        Runs after;
        uint32_t head;
    } rows[] = {
        {"16 tiles", {}, 64, {16}, {0x8040}, {{68, 284}}, 0xFFFF6CDC},
        {"1 to 4 tiles", {}, 64, {1, 2, 3, 4}, {0x2040, 0x2041, 0x2042, 0x2043}, {{68, 284}}, 0xFFFF6CDC},
        {"5 tiles", {}, 64, {5}, {0x4040}, {{66, 286}}, 0xFFFF6CDC},
        {"0 tiles", {}, 64, {0}, {0x0040}, {{64, 288}}, 0xFFFF6CDC},
        {"no fit", {{68, 351}}, 64, {20}, {0xFFFFFFFF}, {{64, 4}}, 0xFFFF6CDC},
        // Runs (64, 4), (72, 4), (80, 272): the first shrinks to (66, 2),
        // the second is used up exactly; a request too big for the first
        // then passes the used-up one and moves the head onto it, so the
        // first is skipped by every later search.
        {"an exact fit makes the head skip a smaller earlier run",
         {{68, 71}, {76, 79}},
         64,
         {5, 16, 12, 1},
         {0x4040, 0x8048, 0x6050, 0x2053},
         {{66, 2}, {0, 0}, {84, 268}},
         0xFFFF6CE4},
        {"offset 0: the run at unit 0 looks used up", {}, 0, {4}, {0xFFFFFFFF}, {{0, 352}}, 0xFFFF6CE0},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        units(c, row.offset, row.marked);
        c.call(kRebuild);
        c.expect["calls"] = nlohmann::json::array({nlohmann::json::object({{"clobbers", {"d0", "d1", "d2", "a0", "a1"}}})});
        for (size_t i = 0; i < row.tiles.size(); ++i) {
            bench::Registers in;
            in.d[3] = 0xABCD0000u | row.tiles[i];
            in.d[1] = 0x12340000;
            c.call(kAllocate, in);
            const bool fit = row.results[i] != 0xFFFFFFFF;
            nlohmann::json e = {{"registers", {{"d1", fit ? 0x12340000u | row.results[i] : 0xFFFFFFFFu}}},
                                {"clobbers", {"d0", "d2", "a1"}},
                                {"flags", {{"n", !fit}}}};
            if (fit) e["registers"]["d0"] = 1;
            c.expect["calls"].push_back(e);
        }
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(runs(r.final), row.after) << row.name;
        EXPECT_EQ(ram32(r.final, brmk::sprite_free_runs), row.head) << row.name;
    }
}

TEST(SpriteTiles, MarksAndTheRebuild) {
    // Marking: unit counts in the top bits, the clear bound raised.
    const struct {
        const char* name;
        std::vector<uint16_t> list;  // the slot list (a 17th word when given)
        uint16_t next_before;
        std::vector<int> marked;
        uint16_t next_after;
        uint32_t a3_advance;
    } rows[] = {
        {"codes 2 and 6", {0x4000 | 100, 0xC000 | 200, 0}, 0, {100, 101, 200, 201, 202, 203}, 200, 6},
        {"codes 0, 1, 3, 4, 7", {0x0000 | 120, 0x2000 | 122, 0x6000 | 130, 0x8000 | 140, 0xE000 | 150, 0}, 300,
         {120, 122, 130, 131, 132, 140, 141, 142, 143, 150, 151, 152, 153}, 300, 12},
        {"16 words without a terminator, the 17th ignored",
         {0x2000 | 100, 0x2000 | 101, 0x2000 | 102, 0x2000 | 103, 0x2000 | 104, 0x2000 | 105, 0x2000 | 106,
          0x2000 | 107, 0x2000 | 108, 0x2000 | 109, 0x2000 | 110, 0x2000 | 111, 0x2000 | 112, 0x2000 | 113,
          0x2000 | 114, 0x2000 | 115, 0x2000 | 116},
         0,
         {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115},
         115,
         32},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        units(c, 64, {}, row.next_before);
        std::vector<uint8_t> list;
        for (uint16_t w : row.list) list.push_back(static_cast<uint8_t>(w >> 8)), list.push_back(static_cast<uint8_t>(w));
        c.patches.push_back({bench::Space::Ram, 0xFF4100, list});
        bench::Registers in;
        in.a[3] = 0xFFFF4100;
        in.a[2] = brmk::sprite_tile_table;
        c.call(kMark, in);
        c.expect["registers"] = {{"a3", 0xFFFF4100u + row.a3_advance}};
        c.expect["clobbers"] = {"d0", "d1", "d3", "d4", "a4"};
        const bench::Result r = benchtest::expect_case(c);
        std::vector<int> marked;
        for (int u = 0; u < 352; ++u)
            if (ram8(r.final, brmk::sprite_tile_table + static_cast<uint32_t>(u))) marked.push_back(u);
        EXPECT_EQ(marked, row.marked) << row.name;
        for (int u : row.marked) EXPECT_EQ(ram8(r.final, brmk::sprite_tile_table + static_cast<uint32_t>(u)), 0xFF);
        EXPECT_EQ(ram16(r.final, brmk::sprite_tile_next), row.next_after) << row.name;
    }

    // The rebuild: runs between the marks, and the clear up to the highest
    // first unit marked, 16 units a step.
    const struct {
        const char* name;
        uint16_t offset, next;
        std::vector<std::pair<int, int>> marked;
        Runs runs;
        std::vector<int> left_marked;
    } rebuilds[] = {
        {"nothing marked", 64, 0, {}, {{64, 288}}, {}},
        {"marks 16 to 19 above the offset survive", 64, 80, {{80, 83}}, {{64, 16}, {84, 268}}, {80, 81, 82, 83}},
        {"a mark at the table's end", 64, 348, {{100, 103}, {348, 351}}, {{64, 36}, {104, 244}}, {}},
        {"marks below the offset count for nothing", 64, 0, {{0, 63}}, {{64, 288}}, {}},
        {"marks left from before the clear bound", 32, 40, {{36, 39}, {200, 203}}, {{32, 4}, {40, 160}, {204, 148}},
         {200, 201, 202, 203}},
        {"everything marked", 64, 348, {{64, 351}}, {}, {}},
    };
    for (const auto& row : rebuilds) {
        bench::Case c;
        c.name = row.name;
        units(c, row.offset, row.marked, row.next);
        c.call(kRebuild);
        c.expect["clobbers"] = {"d0", "d1", "d2", "a0", "a1"};
        c.expect["memory"] = {{{"at", "work_buffer"}, {"bytes", "00000000FF"}}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(runs(r.final), row.runs) << row.name;
        EXPECT_EQ(ram32(r.final, brmk::sprite_free_runs), 0xFFFF6CDCu) << row.name;
        EXPECT_EQ(ram32(r.final, brmk::sprite_free_run_list + 4 * static_cast<uint32_t>(row.runs.size())), 0xFFFFFFFFu);
        EXPECT_EQ(ram16(r.final, brmk::sprite_tile_next), 0) << row.name;
        std::vector<int> left;
        for (int u = row.offset; u < 352; ++u)
            if (ram8(r.final, brmk::sprite_tile_table + static_cast<uint32_t>(u))) left.push_back(u);
        EXPECT_EQ(left, row.left_marked) << row.name;
    }
}

TEST(SpriteTiles, CellRequestList) {
    // Emptied, then two lists appended (as the pool-B code appends them)
    // and processed: both marked, the list emptied, the append position
    // back at the start.
    bench::Case c;
    c.name = "cell request list";
    units(c, 64, {}, 0);
    c.ram32(brmk::cell_request_list, 0x12345678).ram32(brmk::cell_request_list_ptr, 0xFFFF5FC2);
    c.ram16(brmk::ram_tile_buffer + 16 * 100, 0x4000 | 90);
    c.ram16(brmk::ram_tile_buffer + 16 * 102, 0x2000 | 120).ram16(brmk::ram_tile_buffer + 16 * 102 + 2, 0x8000 | 124);
    c.piece_asm(kAppend,
                "        movea.l (cell_request_list_ptr).l,a0\n"
                "        move.l  d0,(a0)+\n"
                "        clr.l   (a0)\n"
                "        move.l  a0,(cell_request_list_ptr).l\n"
                "        rts\n");
    c.call(kEmptyRequests);
    c.expect["calls"] = nlohmann::json::array({nlohmann::json::object({{"clobbers", {"a0"}}})});
    bench::Registers first, second;
    first.d[0] = 0xFFFF0000u | ((brmk::ram_tile_buffer + 16 * 100) & 0xFFFF);
    second.d[0] = 0xFFFF0000u | ((brmk::ram_tile_buffer + 16 * 102) & 0xFFFF);
    c.call(kAppend, first).call(kAppend, second).call(kProcessRequests);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(r.calls[0].out.A[0], 0xFFFF5FB6u);
    std::vector<int> marked;
    for (int u = 0; u < 352; ++u)
        if (ram8(r.final, brmk::sprite_tile_table + static_cast<uint32_t>(u))) marked.push_back(u);
    EXPECT_EQ(marked, (std::vector<int>{90, 91, 120, 124, 125, 126, 127}));
    EXPECT_EQ(ram16(r.final, brmk::sprite_tile_next), 124);
    EXPECT_EQ(ram32(r.final, brmk::cell_request_list), 0u);
    EXPECT_EQ(ram32(r.final, brmk::cell_request_list + 4), second.d[0].value());
    EXPECT_EQ(ram32(r.final, brmk::cell_request_list_ptr), 0xFFFF5FB6u);
}

// A display record at kRecord for the upload.
void upload_record(bench::Case& c, uint8_t width, uint8_t height, uint16_t slot_word) {
    c.ram8(kRecord + brmk::display_width, width).ram8(kRecord + brmk::display_height, height);
    c.ram16(kRecord + brmk::display_slot, slot_word);
}

bench::Registers upload_in(uint16_t slot, uint32_t source) {
    bench::Registers in;
    in.d[0] = 0x5A5A0000u | slot;
    in.d[1] = source;
    in.a[0] = 0xFFFF0000u | (kRecord & 0xFFFF);
    in.usp = 0x00ABCDEF;
    return in;
}

TEST(SpriteTiles, UploadCutsThePieceIntoSprites) {
    struct Dma {
        uint32_t source, dest;
        uint16_t words;
    };
    const struct {
        const char* name;
        uint8_t width, height;
        std::vector<std::pair<int, int>> marked;
        std::vector<uint16_t> list;  // the words written, then whether a 0 follows
        bool terminated;
        std::vector<Dma> dmas;
        uint32_t source_after;  // upload_source_ptr
        bool failed;
    } rows[] = {
        {"40 x 24: a 4 x 3 and a 1 x 3 sprite", 40, 24, {}, {0x7C40, 0x2443}, true,
         {{0x123400, 0x2000, 192}, {0x123400 + 12 * 32, 67 * 128, 48}}, 0x123400 + 12 * 32, false},
        {"8 x 8", 8, 8, {}, {0x2040}, true, {{0x123400, 0x2000, 16}}, 0x123400, false},
        {"40 x 40: two bands", 40, 40, {}, {0x9E40, 0x2644, 0x3845, 0x2046}, true,
         {{0x123400, 64 * 128, 256}, {0x123600, 68 * 128, 64}, {0x123680, 69 * 128, 64}, {0x123700, 70 * 128, 16}},
         0x123700, false},
        {"the second allocation fails", 40, 32, {{68, 351}}, {0x0000}, false, {{0x123400, 0x2000, 256}}, 0x123600,
         true},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        neighbours(c);
        units(c, 64, row.marked);
        upload_record(c, row.width, row.height, 0x0014);
        c.ram16(brmk::ram_tile_buffer + 16 * 20 + 2 * static_cast<uint32_t>(row.list.size()), 0x5555);
        c.call(kRebuild).call(kUpload, upload_in(20, 0x123400));
        nlohmann::json e = {{"clobbers", {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a3"}},
                            {"registers", {{"usp", 0xFFFF0000u | ((brmk::ram_tile_buffer + 16 * 20) & 0xFFFF)}}},
                            {"a7_balance", 0}};
        if (row.failed) {
            e["registers"]["d0"] = 0xFFFFFFFFu;
            e["flags"] = {{"n", true}};
        } else {
            e["registers"]["d0"] = 0x00120014u;  // the upper word of the last source
            e["flags"] = {{"n", false}, {"z", false}};
        }
        c.expect["calls"] = nlohmann::json::array({nlohmann::json::object({{"clobbers", {"d0", "d1", "d2", "a0", "a1"}}}), e});
        const bench::Result r = benchtest::expect_case(c);
        const uint32_t list = brmk::ram_tile_buffer + 16 * 20;
        for (size_t i = 0; i < row.list.size(); ++i)
            EXPECT_EQ(ram16(r.final, list + 2 * static_cast<uint32_t>(i)), row.list[i]) << row.name << ", word " << i;
        EXPECT_EQ(ram16(r.final, list + 2 * static_cast<uint32_t>(row.list.size())), row.terminated ? 0 : 0x5555)
            << row.name;
        std::vector<bench::JournalEntry> dmas;
        for (const auto& j : r.journal)
            if (j.at == kDmaQueue) dmas.push_back(j);
        ASSERT_EQ(dmas.size(), row.dmas.size()) << row.name;
        for (size_t i = 0; i < dmas.size(); ++i) {
            EXPECT_EQ(dmas[i].regs.D[0], row.dmas[i].source) << row.name << ", upload " << i;
            EXPECT_EQ(dmas[i].regs.D[1], row.dmas[i].dest) << row.name << ", upload " << i;
            EXPECT_EQ(dmas[i].regs.D[2], 0x40000080u) << row.name;
            EXPECT_EQ(dmas[i].regs.D[3] & 0xFFFF, row.dmas[i].words) << row.name << ", upload " << i;
        }
        EXPECT_EQ(ram16(r.final, brmk::shared_params), row.width / 8) << row.name;
        EXPECT_EQ(ram32(r.final, brmk::upload_source_ptr), row.source_after) << row.name;
    }
}

TEST(SpriteTiles, UploadThroughAFullQueueKeepsItsBandsAndSendsEachSpriteAtOnce) {
    // 40 x 40 as above, two bands, its tiles in work RAM, with the DMA queue
    // already full: each add makes its transfer at once through the
    // immediate transfer, which changes registers of its own, and the add
    // gives back every register; the band loop goes on with its counts, so
    // the list is the one above and VRAM from unit 64 on holds the tiles
    // in source order.
    constexpr uint32_t kSource = 0xFFFF8000;
    constexpr uint32_t kBytes = 0x320;  // 4 x 4 + 1 x 4 + 1 x 4 + 1 x 1 tiles
    bench::Case c;
    c.name = "40 x 40 through a full queue";
    c.stand_in(kEmptyReport, bench::StandInKind::Return);
    c.bypass = {kEmptyReport};
    units(c, 64, {});
    upload_record(c, 40, 40, 0x0014);
    std::vector<uint8_t> tiles(kBytes);
    for (size_t i = 0; i < tiles.size(); ++i) tiles[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    c.patches.push_back({bench::Space::Ram, kSource & 0xFFFFFF, tiles});
    c.ram32(brmk::dma_queue_ptr, brmk::dma_queue_full_ptr);
    c.call(kRebuild).call(kUpload, upload_in(20, kSource));
    const bench::Result r = benchtest::expect_case(c);
    const uint32_t list = brmk::ram_tile_buffer + 16 * 20;
    const std::vector<uint16_t> want = {0x9E40, 0x2644, 0x3845, 0x2046, 0};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(ram16(r.final, list + 2 * static_cast<uint32_t>(i)), want[i]) << "word " << i;
    EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + 64 * 128, r.final.vram.begin() + 64 * 128 + kBytes), tiles);
    EXPECT_EQ(ram32(r.final, brmk::dma_queue_ptr), brmk::dma_queue_full_ptr) << "nothing queued";
}

TEST(SpriteTiles, UploadStopsAfterSixteenSprites) {
    // 40 x 248 pixels: 8 bands of 2 sprites, exactly 16, no end word; 72 x
    // 200: 7 bands of 3, only the first 16 made.
    const struct {
        uint8_t width, height;
        size_t uploads;
    } rows[] = {{40, 248, 16}, {72, 200, 16}, {40, 240, 16}};
    for (const auto& row : rows) {
        bench::Case c;
        c.name = std::to_string(row.width) + " x " + std::to_string(row.height);
        neighbours(c);
        units(c, 0, {{0, 3}});
        upload_record(c, row.width, row.height, 0x0022);
        c.ram16(brmk::ram_tile_buffer + 16 * 21 + 32, 0x5555);  // the next slot's first word
        c.call(kRebuild).call(kUpload, upload_in(21, 0x200000));
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(journal_count(r, kDmaQueue), row.uploads) << c.name;
        EXPECT_EQ(r.calls[1].out.D[0] & 0xFFFF, 0x0022u) << c.name;
        EXPECT_EQ(ram16(r.final, brmk::ram_tile_buffer + 16 * 21 + 32), 0x5555) << c.name << ": no end word";
        for (uint32_t i = 0; i < 16; ++i) EXPECT_NE(ram16(r.final, brmk::ram_tile_buffer + 16 * 21 + 2 * i), 0);
    }
}

TEST(SpriteTiles, AllocatorAndRebuildAgreeWithTheFloor) {
    std::mt19937 rng(103);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        bench::Case c;
        c.name = "allocator and rebuild from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Runs of marked and unmarked units of random lengths.
        std::vector<uint8_t> table(352);
        for (size_t u = 0; u < table.size();) {
            const size_t len = 1 + rng() % 24;
            const bool mark = rng() % 2;
            for (size_t i = 0; i < len && u < table.size(); ++i, ++u) table[u] = mark ? static_cast<uint8_t>(rng() | 1) : 0;
        }
        c.patches.push_back({bench::Space::Ram, brmk::sprite_tile_table & 0xFFFFFF, table});
        c.ram16(brmk::sprite_tile_offset, static_cast<uint16_t>(4 * (rng() % 40)));
        c.ram16(brmk::sprite_tile_next, static_cast<uint16_t>(rng() % 353));
        for (int round = 0; round < 3; ++round) {
            c.call(kRebuild);
            for (int i = 0; i < 6; ++i) {
                bench::Registers in;
                in.d[3] = (rng() & 0xFFFF0000u) | (rng() % 36);
                c.call(kAllocate, in);
            }
            bench::Registers in;
            in.a[3] = 0xFFFF0000u | ((brmk::ram_tile_buffer + 32 * (rng() % 176)) & 0xFFFF);
            in.a[2] = brmk::sprite_tile_table;
            c.call(kMark, in);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(SpriteTiles, ALongRequestListAgreesWithTheFloorAcrossScanlines) {
    // The list has no overflow test: 300 requests of one 16-word list run
    // over several scanlines and the vertical blank, with a call and a
    // return per list, and the floor must see the same time at every access.
    bench::Case c;
    c.name = "300 requests";
    std::vector<uint8_t> requests;
    for (int i = 0; i < 300; ++i) requests.insert(requests.end(), {0xFF, 0xFF, 0x41, 0x00});
    requests.insert(requests.end(), 4, 0);
    std::vector<uint8_t> list;
    for (int i = 0; i < 16; ++i) list.insert(list.end(), {0x20, static_cast<uint8_t>(100 + i)});
    c.patches.push_back({bench::Space::Ram, brmk::cell_request_list, requests});
    c.patches.push_back({bench::Space::Ram, 0xFF4100, list});
    c.trace.push_back({0xFF0000, 0xFFFFFF});
    c.frame_limit = 5;
    c.call(kProcessRequests);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_TRUE(cmp.cycles_compared);
    EXPECT_GE(cmp.translated.frames, 2);
}

TEST(SpriteTiles, FramesOfASlotsLife) {
    // After the reset, each frame: rebuild, the slot's piece (a 4 x 3 and a
    // 1 x 3 sprite, units 64-67) uploaded on the first frame, the slot's list appended to the cell request list while
    // it is kept (frames 0-2), the list processed, the frame's wait. The
    // units stay out of the runs while every frame marks them and come back
    // at the first rebuild after a frame without a mark.
    const uint32_t list = brmk::ram_tile_buffer + 16 * 40;
    const Runs kept = {{68, 284}};
    const Runs free_again = {{64, 288}};
    const struct {
        int frames;
        Runs runs;  // after the last frame's rebuild
    } rows[] = {{1, free_again}, {2, kept}, {3, kept}, {4, kept}, {5, free_again}, {6, free_again}};
    for (const auto& row : rows) {
        bench::Case c;
        c.name = std::to_string(row.frames) + " frames";
        neighbours(c);
        c.ram16(brmk::sprite_tile_offset, 64);
        c.ram32(brmk::ram_tile_words + 80, 0x77777777);  // the reset clears it
        upload_record(c, 40, 24, 0x0050);
        c.piece_asm(kAppend,
                    "        movea.l (cell_request_list_ptr).l,a0\n"
                    "        move.l  d0,(a0)+\n"
                    "        clr.l   (a0)\n"
                    "        move.l  a0,(cell_request_list_ptr).l\n"
                    "        rts\n");
        c.call(kEmptyRequests).call(kReset).call(kRebuild);
        for (int f = 0; f < row.frames; ++f) {
            c.call(kRebuild);
            if (f == row.frames - 1) break;  // look at the runs of this rebuild
            if (f == 0) c.call(kUpload, upload_in(40, 0x300000));
            if (f < 3) {
                bench::Registers in;
                in.d[0] = 0xFFFF0000u | (list & 0xFFFF);
                c.call(kAppend, in);
            }
            c.call(kProcessRequests).call(kFrameWait);
        }
        c.frame_limit = row.frames + 2;
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(runs(r.final), row.runs) << c.name;
        EXPECT_EQ(ram16(r.final, list), row.frames > 1 ? 0x7C40 : 0) << c.name;
        EXPECT_EQ(ram32(r.final, brmk::ram_tile_words + 80), 0u) << c.name;
    }
}

}  // namespace
