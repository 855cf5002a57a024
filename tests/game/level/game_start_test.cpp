// The game start (new game, password start and their shared set-up), the
// map's flag bits derived at game start, the progress record of a level and
// the special-level test, and the level-end dispatch with the three endings
// and the level story, on the routine bench: their worked examples as tables
// over small fixtures, the flag table and the progress record against the
// floor, and one game from a password to the best ending.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using bench::StandInKind;

// Routines under test.
constexpr uint32_t kNewGame = 0x0B7042;
constexpr uint32_t kPasswordStart = 0x0B707C;
constexpr uint32_t kFlagTable = 0x0A2BA8;
constexpr uint32_t kProgress = 0x0BB516;
constexpr uint32_t kSpecialLevel = 0x0BB5EE;
constexpr uint32_t kLevelEnd = 0x0A0784;
constexpr uint32_t kBestFromStart = 0x0A07A6;
constexpr uint32_t kShortFromStart = 0x0A0800;
constexpr uint32_t kMiddleFromStart = 0x0A0838;
constexpr uint32_t kLevelStory = 0x0A0878;

// Neighbours.
constexpr uint32_t kLevelEntry = 0x0B7274;
constexpr uint32_t kFontLoad = 0x0B5A64;
constexpr uint32_t kEmptyDmaQueue = 0x0B5DEA;
constexpr uint32_t kPlayerSetUp = 0x0B334E;
constexpr uint32_t kSoundTick = 0x1FDC20;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kMessage = 0x0A089A;
constexpr uint32_t kScript = 0x09E5E2;
constexpr uint32_t kTextPages = 0x0C4BAA;
constexpr uint32_t kModeFdScreen = 0x0BC4D8;
constexpr uint32_t kPictureScreen = 0x0C567C;
constexpr uint32_t kFrontEnd = 0x09F4B8;
constexpr uint32_t kClosingScreen = 0x0C575E;

constexpr uint32_t kPoke = 0x1FF000;  // a case's own code between calls

constexpr int kNodes = 111;
constexpr uint32_t kNodeSize = 14;
constexpr uint32_t kRowSize = 13;
constexpr uint32_t kFirstRow = brmk::level_header_row + kRowSize;  // the row of node 0
constexpr uint32_t kFlag0 = brmk::level_flag_table + 1;             // node 0's flag byte
constexpr uint32_t kEndFlag = brmk::progress_vars + 0;              // $FFFCD6
constexpr uint32_t kSpecialBits = brmk::progress_vars + 3;          // $FFFCD9
constexpr uint32_t kEndingEntryFlag = brmk::shared_params + 32;     // $FFF88C

uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}

const std::vector<uint8_t>& program_image() {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes;
        if (FILE* f = std::fopen(BRMK_PROGRAM_IMAGE, "rb")) {
            bytes.resize(0x200000);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
            std::fclose(f);
        }
        return bytes;
    }();
    return image;
}

// The cartridge's node records and level header rows, laid over the image
// as one piece each.
struct MapFixture {
    std::vector<uint8_t> nodes = std::vector<uint8_t>(kNodes * kNodeSize, 0);
    std::vector<uint8_t> rows = std::vector<uint8_t>(kNodes * kRowSize, 0);
    uint8_t& node_byte(int node, int offset) { return nodes.at(static_cast<size_t>(node) * kNodeSize + offset); }
    uint8_t& row_flags(int node) { return rows.at(static_cast<size_t>(node) * kRowSize + 11); }
    void links(int node, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        node_byte(node, 8) = a, node_byte(node, 9) = b, node_byte(node, 10) = c, node_byte(node, 11) = d;
    }
    void position(int node, uint32_t xy) {
        for (int i = 0; i < 4; ++i) node_byte(node, 4 + i) = static_cast<uint8_t>(xy >> (24 - 8 * i));
    }
    void lay(bench::Case& c) const {
        c.piece_bytes(brmk::map_node_table, nodes);
        c.piece_bytes(kFirstRow, rows);
    }
};

std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", v);
    return buf;
}

TEST(GameStart, CaseFiles) {
    for (const char* prefix : {"game_start_", "progress_", "level_end_"})
        for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, prefix)) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The game-start flag table.

TEST(GameStartFlagTable, FixtureNodes) {
    MapFixture map;
    map.node_byte(0, 0) = 0xFF;  // open, flag bit 7 clear: bit 6
    map.node_byte(1, 0) = 0xFF;  // open but completed: no bit 6 ...
    map.row_flags(1) = 0x40;     // ... and bit 4 from its row
    map.row_flags(2) = 0xFF;     // not completed: never bit 4
    map.row_flags(3) = 0xBF;     // completed, row bit 6 clear: nothing
    map.node_byte(4, 0) = 0xFE;  // not $FF: nothing
    map.node_byte(110, 0) = 0xFF;
    map.row_flags(110) = 0x40;
    bench::Case c;
    c.name = "flag table over fixture nodes";
    map.lay(c);
    c.ram8(brmk::level_flag_table, 0x5A);  // index 0, never touched
    const uint8_t before[] = {0x00, 0x80, 0x01, 0x80, 0x00};
    for (int k = 0; k < 5; ++k) c.ram8(kFlag0 + k, before[k]);
    c.ram8(kFlag0 + 110, 0x81);
    c.ram8(kFlag0 + 111, 0x00);  // $FFFCA6, past the table
    c.registers.d[7] = 0x12345678;
    c.call(kFlagTable).call(kFlagTable);
    c.expect = nlohmann::json::parse(R"({"calls": [
        {"clobbers": ["a0", "a1"], "registers": {"d7": "$0000FFFF"}, "a7_balance": 0},
        {"clobbers": ["a0", "a1"], "registers": {"d7": "$0000FFFF"}, "a7_balance": 0}]})");
    const bench::Result r = benchtest::expect_case(c);
    const uint8_t after[] = {0x40, 0x90, 0x01, 0x80, 0x00};
    EXPECT_EQ(ram8(r.final, brmk::level_flag_table), 0x5A);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(ram8(r.final, kFlag0 + k), after[k]) << "node " << k;
    EXPECT_EQ(ram8(r.final, kFlag0 + 110), 0x91) << "node 110's byte $FFFCA5";
    EXPECT_EQ(ram8(r.final, kFlag0 + 111), 0x00);
    for (int k = 5; k < 110; ++k) EXPECT_EQ(ram8(r.final, kFlag0 + k), 0) << "node " << k;
}

// Random node records, header rows and flag bytes; the translation against
// the floor and against the two passes computed here.
TEST(GameStartFlagTable, RandomTablesAgreeWithTheFloorAndThePasses) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        MapFixture map;
        for (int k = 0; k < kNodes; ++k) {
            map.node_byte(k, 0) = (rng() & 3) ? 0xFF : static_cast<uint8_t>(rng());
            map.row_flags(k) = static_cast<uint8_t>(rng());
        }
        bench::Case c;
        c.name = "flag table from random state " + std::to_string(seed);
        c.random_seed = seed;
        map.lay(c);
        c.call(kFlagTable);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        // The flags before the call: the same seeded start, with a bare return.
        bench::Case before = c;
        before.calls.clear();
        before.piece_asm(kPoke, "        rts\n");
        before.call(kPoke);
        const bench::Result start = bench::run(before);
        ASSERT_TRUE(start.error.empty()) << start.error;
        for (int k = 0; k < kNodes; ++k) {
            uint8_t f = ram8(start.final, kFlag0 + k);
            if (map.node_byte(k, 0) == 0xFF && !(f & 0x80)) f |= 0x40;
            if ((f & 0x80) && (map.row_flags(k) & 0x40)) f |= 0x10;
            EXPECT_EQ(ram8(cmp.translated.final, kFlag0 + k), f) << c.name << ", node " << k;
        }
        EXPECT_EQ(ram8(cmp.translated.final, brmk::level_flag_table), ram8(start.final, brmk::level_flag_table));
    }
}

// ---------------------------------------------------------------------------
// New game, password start and the game-start set-up.

// The neighbours of the game start: the font load and the player set-up
// return at once, the level entry is where the case arrives (or returns,
// for a flow that goes on), and each ending's game-start entry is an
// arrival too. The sound tick is left out so that nothing but the game start
// writes the sound interface's variables. The DMA queue's emptying runs its
// own code in the floor, so that the journal shows the SR it is called with.
void game_start_neighbours(bench::Case& c, StandInKind at_level_entry = StandInKind::Arrive) {
    c.stand_in(kEmptyDmaQueue, StandInKind::Floor);
    c.stand_in(kFontLoad, StandInKind::Return);
    c.stand_in(kPlayerSetUp, StandInKind::Return);
    c.stand_in(kSoundTick, StandInKind::Return);
    c.stand_in(kLevelEntry, at_level_entry);
    for (uint32_t at : {kShortFromStart, kMiddleFromStart, kBestFromStart}) c.stand_in(at, StandInKind::Arrive);
    c.bypass = {kEmptyDmaQueue,  kFontLoad,        kPlayerSetUp,  kSoundTick,
                kLevelEntry,     kShortFromStart,  kMiddleFromStart, kBestFromStart};
    c.frame_limit = 20;
}

struct StartRow {
    const char* name;
    uint32_t entry;
    std::function<void(bench::Case&, MapFixture&)> set;
    uint32_t arrived;
    uint16_t health;
    uint16_t level;
    uint8_t special_bits;
};

// The password start's five flag bytes (the three ending nodes and the two
// health items), all set.
void all_password_bytes(bench::Case& c) {
    for (uint32_t offset : {13u, 90u, 93u, 73u, 78u}) c.ram8(brmk::level_flag_table + offset, 0x88);
    c.ram8(kSpecialBits, 0xF8);  // bits 3-7 go
    c.ram16(brmk::progress_level, 37);
    c.ram16(brmk::start_lives, 4);
}

TEST(GameStartSetUp, OptionsAndTheStartChoice) {
    using C = bench::Case;
    using M = MapFixture;
    const uint32_t opt = brmk::option_bytes;
    const StartRow rows[] = {
        {"password, all five bytes", kPasswordStart, [](C& c, M&) { all_password_bytes(c); }, kLevelEntry, 5, 37, 7},
        {"password, health option 5", kPasswordStart,
         [&](C& c, M&) { all_password_bytes(c), c.ram8(opt + 3, 1); }, kLevelEntry, 5, 37, 7},
        {"password, health option 1", kPasswordStart,
         [&](C& c, M&) { all_password_bytes(c), c.ram8(opt + 6, 0xFF); }, kLevelEntry, 1, 37, 7},
        {"password, both health options", kPasswordStart,
         [&](C& c, M&) { all_password_bytes(c), c.ram8(opt + 3, 0xFF), c.ram8(opt + 6, 0xFF); }, kLevelEntry, 5,
         37, 7},
        {"password, nothing set", kPasswordStart, [](C& c, M&) { c.ram16(brmk::progress_level, 9); }, kLevelEntry,
         3, 9, 0},
        {"new game", kNewGame, [](C&, M&) {}, kLevelEntry, 3, 1, 0},
        {"new game, both health options", kNewGame, [&](C& c, M&) { c.ram8(opt + 3, 1), c.ram8(opt + 6, 1); },
         kLevelEntry, 5, 1, 0},
        {"option word without the extra options", kNewGame,
         [](C& c, M& m) { c.ram16(brmk::option_word, 7), m.position(6, 0x00100020); }, kLevelEntry, 3, 1, 0},
        {"password, option word without the extra options", kPasswordStart,
         [](C& c, M& m) {
             c.ram16(brmk::progress_level, 51), c.ram16(brmk::option_word, 7), m.position(6, 0x00100020);
         },
         kLevelEntry, 3, 51, 0},
        {"start node 7", kNewGame,
         [](C& c, M& m) {
             c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 7), m.position(6, 0x00000001);
         },
         kLevelEntry, 3, 14, 0},
        {"start node 7 without a position", kNewGame,
         [](C& c, M&) { c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 7); }, kLevelEntry, 3, 2,
         0},
        {"option word 0", kNewGame, [](C& c, M&) { c.ram8(brmk::extra_options_flag, 0xFF); }, kLevelEntry, 3, 1, 0},
        {"112 with a position", kNewGame,
         [](C& c, M&) {
             c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 112);
             c.piece_bytes(brmk::map_node_table + 111 * kNodeSize + 4, {0x12, 0x34, 0, 0});
         },
         kShortFromStart, 3, 1, 0},
        {"113 with a position", kNewGame,
         [](C& c, M&) {
             c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 113);
             c.piece_bytes(brmk::map_node_table + 112 * kNodeSize + 4, {0, 0, 0, 1});
         },
         kMiddleFromStart, 3, 1, 0},
        {"114 with a position", kPasswordStart,
         [](C& c, M&) {
             c.ram16(brmk::progress_level, 5), c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 114);
             c.piece_bytes(brmk::map_node_table + 113 * kNodeSize + 4, {0x80, 0, 0, 0});
         },
         kBestFromStart, 3, 5, 0},
        {"113 without a position starts at node 0", kNewGame,
         [](C& c, M&) {
             c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 113);
             c.piece_bytes(brmk::map_node_table + 112 * kNodeSize + 4, {0, 0, 0, 0});
         },
         kLevelEntry, 3, 2, 0},
        {"1000 with a position", kNewGame,
         [](C& c, M&) {
             c.ram8(brmk::extra_options_flag, 1), c.ram16(brmk::option_word, 1000);
             c.piece_bytes(brmk::map_node_table + 999 * kNodeSize + 4, {0, 1, 0, 2});
         },
         kLevelEntry, 3, 2000, 0},
    };
    for (const StartRow& row : rows) {
        bench::Case c;
        c.name = row.name;
        MapFixture map;
        row.set(c, map);
        map.lay(c);
        game_start_neighbours(c);
        c.call(row.entry);
        c.expect = {{"end", "arrived"}, {"arrived", hex(row.arrived)}};
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram16(r.final, brmk::start_health), row.health) << row.name;
        EXPECT_EQ(ram16(r.final, brmk::progress_level), row.level) << row.name;
        EXPECT_EQ(ram8(r.final, kSpecialBits), row.special_bits) << row.name;
        const bool password = row.entry == kPasswordStart;
        const bool extra = password && row.special_bits == 7;
        EXPECT_EQ(ram16(r.final, brmk::progress_extra), extra ? 0xFFFF : 0) << row.name;
        EXPECT_EQ(ram16(r.final, brmk::start_lives), password ? (extra ? 4 : 0) : 3) << row.name;
        // The player set-up comes last, with the values in place; an ending
        // leaves before it.
        EXPECT_EQ(calls_of(r, kPlayerSetUp).size(), row.arrived == kLevelEntry ? 1u : 0u) << row.name;
        // Interrupts stay masked from the RAM clear until the DMA queue is empty.
        const auto queue = calls_of(r, kEmptyDmaQueue), font = calls_of(r, kFontLoad);
        ASSERT_EQ(queue.size(), 1u) << row.name;
        ASSERT_EQ(font.size(), 1u) << row.name;
        EXPECT_EQ(queue[0].regs.SR & 0x0700, 0x0700) << row.name;
        EXPECT_EQ(font[0].regs.SR & 0x0700, 0) << row.name;
    }
}

// Everything the game start writes from $FFFBE0 up; the rest of that RAM
// (options, sound state, the interrupt slots' opcodes, progress the new game
// does not clear) is as it was. Below $FFFBE0 all is cleared but what the
// DMA queue's emptying sets.
TEST(GameStartSetUp, KeepsRamFromFFFBE0ButItsOwnVariables) {
    std::set<uint32_t> own;
    auto span = [&](uint32_t at, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) own.insert((at + i) & 0xFFFF);
    };
    span(brmk::music_current, 2);
    span(brmk::random_seed, 4);
    span(brmk::level_start_mode, 1);  // the high byte only
    span(brmk::progress_level, 2);
    span(brmk::restart_point, 5);
    span(brmk::ram_vblank_vector + 2, 4);
    span(brmk::ram_hblank_vector + 2, 4);
    span(brmk::level_flag_table, 111);  // $FFFC36-$FFFCA4, not $FFFCA5
    span(brmk::progress_vars, 7);       // $FFFCD6-$FFFCDC
    span(brmk::progress_word, 4);       // and both extra markers
    span(brmk::level_running_flag, 1);
    span(brmk::start_health, 4);        // start_health and start_lives
    // Cells of the start state the interrupts need, and the stack.
    std::set<uint32_t> kept;
    for (uint32_t a : {0xFC0Eu, 0xFC0Fu, 0xFC14u, 0xFC15u, 0xFC17u, 0xFD09u, 0xFD1Bu}) kept.insert(a);
    for (uint32_t a = 0xFD0A; a < 0xFD16; ++a) kept.insert(a);
    for (uint32_t a = 0xFD1C; a < 0xFD28; ++a) kept.insert(a);
    for (uint32_t a = 0xFF00; a <= 0xFFFF; ++a) kept.insert(a);

    bench::Case c;
    c.name = "new game over a RAM pattern";
    MapFixture map;
    map.lay(c);
    game_start_neighbours(c);
    std::vector<uint8_t> pattern;
    for (uint32_t a = 0x0000; a < 0x10000; ++a) pattern.push_back(static_cast<uint8_t>(((a * 0x9D) ^ (a >> 8)) | 1));
    for (uint32_t a = 0x0000; a < 0x10000;) {
        if (kept.count(a)) {
            ++a;
            continue;
        }
        bench::Patch run{bench::Space::Ram, 0xFF0000 + a, {}};
        for (; a < 0x10000 && !kept.count(a); ++a) run.bytes.push_back(pattern[a]);
        c.patches.push_back(run);
    }
    c.ram8(brmk::extra_options_flag, 0);
    pattern[brmk::extra_options_flag & 0xFFFF] = 0;
    c.call(kNewGame);
    c.expect = {{"end", "arrived"}, {"arrived", hex(kLevelEntry)}};
    const bench::Result r = benchtest::expect_case(c);
    int changed = 0;
    for (uint32_t a = 0xFBE0; a < 0x10000; ++a) {
        if (own.count(a) || kept.count(a)) continue;
        if (r.final.ram[a] != pattern[a]) {
            ADD_FAILURE() << "$FF" << std::hex << a << " changed";
            if (++changed > 8) break;
        }
    }
    EXPECT_EQ(ram8(r.final, kFlag0 + 110), pattern[0xFCA5]) << "node 110's byte survives";
    EXPECT_EQ(ram8(r.final, brmk::level_start_mode), 0xFF);
    EXPECT_EQ(ram8(r.final, brmk::level_start_mode + 1), pattern[0xFC03]);
    EXPECT_EQ(ram32(r.final, brmk::random_seed), 0xB807C324u);
    EXPECT_EQ(ram32(r.final, brmk::ram_vblank_vector + 2), 0x0B5FF0u);
    EXPECT_EQ(ram32(r.final, brmk::ram_hblank_vector + 2), 0x0B600Eu);
    EXPECT_EQ(ram16(r.final, brmk::music_current), 0);
    for (uint32_t a = brmk::level_flag_table; a < brmk::level_flag_table + 111; ++a)
        ASSERT_EQ(ram8(r.final, a), 0) << hex(a);
    // Below $FFFBE0: cleared, with an empty DMA queue and the values the
    // set-up stores there.
    for (uint32_t a = 0x0000; a < 0xFBE0; ++a) {
        const uint32_t addr = 0xFF0000 + a;
        if (addr >= brmk::dma_queue_buffer && addr < brmk::dma_queue_buffer + 1280) {
            ASSERT_EQ(r.final.ram[a], 0xFF) << hex(addr);
            continue;
        }
        if (addr == brmk::number_pad_flag) continue;
        if (addr >= brmk::dma_queue_ptr && addr < brmk::dma_queue_ptr + 4) continue;
        if (addr >= brmk::frame_counter && addr < brmk::frame_counter + 2) continue;  // the vertical blank counts
        // The joypad read's bytes, and the held flags it stores through button_map_ptrs.
        if (addr >= brmk::joypad_raw && addr < brmk::button_flags + 8) continue;
        if (addr >= brmk::action_flags && addr < brmk::action_flags + 3) continue;
        ASSERT_EQ(r.final.ram[a], 0) << hex(addr);
    }
    EXPECT_EQ(ram8(r.final, brmk::number_pad_flag), 0xFF);
    EXPECT_EQ(ram32(r.final, brmk::dma_queue_ptr), 0xFFFF63AEu);
}

// ---------------------------------------------------------------------------
// The progress record and the special-level test.

struct ProgressRow {
    const char* name;
    uint16_t level;
    uint8_t state;    // level_state_flag
    uint8_t item;     // $FFF916
    uint8_t header;   // level_header_bytes
    uint8_t before;   // the level's flag byte
    uint8_t after;
    uint8_t end_bits;      // $FFFCD6 after (from 0)
    uint8_t special_bits;  // $FFFCD9 after (from 0)
    bool message;
};

TEST(ProgressFlags, LevelsAndSpecialLevels) {
    const ProgressRow rows[] = {
        {"plain, nothing", 20, 0, 0, 0, 0xFF, 0xA8, 0, 0, false},
        {"completed", 20, 1, 0, 0, 0x47, 0x88, 0, 0, false},
        {"completed, header bit 6", 21, 0xFF, 0, 0x40, 0x00, 0x98, 0, 0, false},
        {"header bit 6 without completion", 20, 0, 0, 0xFF, 0x10, 0x08, 0, 0, false},
        {"item", 20, 0, 1, 0, 0x00, 0x28, 0, 0, false},
        {"level 28 completed", 28, 1, 0, 0, 0, 0x88, 0x10, 0, true},
        {"level 29 completed", 29, 1, 0, 0, 0, 0x88, 0x10, 0, true},
        {"level 30 completed", 30, 1, 0, 0, 0, 0x88, 0x20, 0, true},
        {"level 33 completed", 33, 1, 0, 0, 0, 0x88, 0x40, 0, true},
        {"level 44 completed", 44, 1, 0, 0, 0, 0x88, 0x80, 0, true},
        {"level 44 with its item", 44, 1, 1, 0, 0, 0xA8, 0x80, 0, true},
        {"level 26 completed", 26, 1, 0, 0, 0, 0x88, 0, 0x01, false},
        {"level 181 completed", 181, 1, 0, 0, 0, 0x88, 0, 0x02, false},
        {"level 186 completed", 186, 1, 0, 0, 0, 0x88, 0, 0x04, false},
        {"level 28 not completed", 28, 0, 0, 0x40, 0, 0x08, 0, 0, false},
        {"level 44 not completed, item", 44, 0, 1, 0x40, 0, 0x28, 0, 0, false},
        {"level 46 completed", 46, 1, 0, 0, 0, 0x88, 0, 0, false},
    };
    for (const ProgressRow& row : rows) {
        bench::Case c;
        c.name = row.name;
        MapFixture map;
        for (int k = 0; k < kNodes; ++k) map.links(k, 0xFF, 0xFF, 0xFF, 0xFF);
        map.lay(c);
        const uint32_t flag = brmk::level_flag_table + (row.level >> 1);
        c.ram16(brmk::progress_level, row.level);
        c.ram8(brmk::level_state_flag, row.state);
        c.ram8(brmk::level_loop_flags, row.item);
        c.ram8(brmk::level_header_bytes, row.header);
        c.ram8(flag, row.before);
        c.ram8(brmk::level_loop_flags + 1, 0x5A);
        c.registers.d[0] = 0xABCD0000;
        c.call(kProgress);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "a0", "a1"], "a7_balance": 0})");
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram8(r.final, flag), row.after) << row.name;
        EXPECT_EQ(ram8(r.final, kEndFlag), row.end_bits) << row.name;
        EXPECT_EQ(ram8(r.final, kSpecialBits), row.special_bits) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::map_message_request), row.message ? 0xFF : 0) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::level_loop_flags), 0) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::level_loop_flags + 1), 0x5A) << row.name;
        EXPECT_EQ(r.cpu.D[0] >> 16, 0xABCDu) << row.name << ": only D0's low word";
    }
}

// The link step: the four links of node record index - 1, each a node whose
// bit 6 is cleared unless it is 111 or above (negative ones among them).
TEST(ProgressFlags, LinksClearBit6OfTheLinkedNodes) {
    struct Row {
        const char* name;
        uint16_t level;
        uint8_t links[4];
    } rows[] = {
        {"no links", 10, {0xFF, 0xFF, 0x80, 0xFF}},
        {"111 and 110", 10, {111, 0xFF, 110, 0xFF}},
        {"link 0", 10, {0xFF, 0, 0xFF, 0xFF}},
        {"four links, one of them itself", 11, {4, 5, 6, 200}},
        {"the first record", 2, {1, 2, 109, 112}},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        MapFixture map;
        const int record = (row.level >> 1) - 1;
        map.links(record, row.links[0], row.links[1], row.links[2], row.links[3]);
        map.lay(c);
        for (uint32_t b = 0; b < 113; ++b) c.ram8(brmk::level_flag_table + b, 0xC0 | (b & 7));
        c.ram16(brmk::progress_level, row.level);
        c.ram8(brmk::level_loop_flags, 0xFF);
        c.call(kProgress);
        const bench::Result r = benchtest::expect_case(c);
        std::set<uint32_t> cleared;
        for (uint8_t link : row.links)
            if (link < 111) cleared.insert(link + 1u);
        const uint32_t own = row.level >> 1;
        for (uint32_t b = 0; b < 113; ++b) {
            uint8_t want = 0xC0 | (b & 7);
            if (b == own) want = 0xA8;
            else if (cleared.count(b)) want &= ~0x40;
            EXPECT_EQ(ram8(r.final, brmk::level_flag_table + b), want) << row.name << ", byte " << b;
        }
    }
}

// progress_level 1: index 0, whose link step reads the four bytes before the
// node table ($0A2BEC-$0A2BEF, the end of the flag table routine's code) and
// acts on them like any other links.
TEST(ProgressFlags, Index0ReadsTheFourBytesBeforeTheNodeTable) {
    const std::vector<uint8_t>& image = program_image();
    ASSERT_EQ(image.size(), 0x200000u);
    bench::Case c;
    c.name = "progress_level 1";
    for (uint32_t b = 0; b < 112; ++b) c.ram8(brmk::level_flag_table + b, 0x40);
    c.ram16(brmk::progress_level, 1);
    c.ram8(brmk::level_loop_flags, 1);
    c.call(kProgress);
    const bench::Result r = benchtest::expect_case(c);
    std::set<uint32_t> cleared;
    for (uint32_t a = brmk::map_node_table - 6; a < brmk::map_node_table - 2; ++a)
        if (image[a] < 111) cleared.insert(image[a] + 1u);
    EXPECT_FALSE(cleared.empty()) << "the image's bytes give at least one link";
    EXPECT_EQ(ram8(r.final, brmk::level_flag_table), 0x28);
    for (uint32_t b = 1; b < 112; ++b)
        EXPECT_EQ(ram8(r.final, brmk::level_flag_table + b), cleared.count(b) ? 0 : 0x40) << "byte " << b;
}

TEST(ProgressFlags, RandomStatesAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed * 7919));
        MapFixture map;
        for (uint8_t& b : map.nodes) b = static_cast<uint8_t>(rng() % 3 ? rng() % 120 : rng());
        bench::Case c;
        c.name = "progress record from random state " + std::to_string(seed);
        c.random_seed = seed;
        map.lay(c);
        const uint16_t level = static_cast<uint16_t>(seed % 4 == 0 ? 28 + 2 * (rng() % 9) : rng() % 224);
        c.ram16(brmk::progress_level, level);
        c.ram8(brmk::level_state_flag, static_cast<uint8_t>(rng() & 1 ? 0 : rng()));
        c.ram8(brmk::level_loop_flags, static_cast<uint8_t>(rng() & 1 ? 0 : rng()));
        c.call(kProgress).call(kSpecialLevel);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(SpecialLevel, OnlyTheFourLevelsClearZ) {
    const struct {
        uint16_t level;
        const char* flags;
    } rows[] = {
        {28, R"({"z": false, "n": false, "v": false, "c": false})"},
        {30, R"({"z": false, "n": false, "v": false, "c": false})"},
        {32, R"({"z": false, "n": false, "v": false, "c": false})"},
        {44, R"({"z": false, "n": false, "v": false, "c": false})"},
        {29, R"({"z": true, "n": true, "v": false, "c": true})"},
        {45, R"({"z": true, "n": false, "v": false, "c": false})"},
        {0, R"({"z": true, "n": true, "v": false, "c": true})"},
        {0x8000, R"({"z": true, "n": false, "v": true, "c": false})"},
        {0xFFFF, R"({"z": true, "n": true, "v": false, "c": false})"},
    };
    for (const auto& row : rows) {
        for (uint16_t sr : {0x2000, 0x201F}) {
            bench::Case c;
            c.name = "special-level test, progress_level " + std::to_string(row.level);
            c.ram16(brmk::progress_level, row.level);
            c.registers.sr = sr;
            c.call(kSpecialLevel);
            c.expect = nlohmann::json::parse(std::string(R"({"registers": {}, "a7_balance": 0, "flags": )") +
                                             row.flags + "}");
            const bench::Result r = benchtest::expect_case(c);
            EXPECT_EQ(r.cpu.SR & 0x10, sr & 0x10) << c.name << ": X kept";
        }
    }
}

// ---------------------------------------------------------------------------
// The level-end dispatch, the endings and the level story.

// Every neighbour of the endings answers at once; the front end and the
// closing screen are arrivals. The music is journalled with its number.
void ending_neighbours(bench::Case& c) {
    for (uint32_t at : {kPlayMusic, kMessage, kScript, kTextPages, kModeFdScreen, kPictureScreen})
        c.stand_in(at, StandInKind::Return);
    for (uint32_t at : {kFrontEnd, kClosingScreen}) c.stand_in(at, StandInKind::Arrive);
    c.bypass = {kPlayMusic, kMessage, kScript, kTextPages, kModeFdScreen, kPictureScreen, kFrontEnd, kClosingScreen};
}

struct Step {
    uint32_t at;
    uint32_t value;  // D0 of a music call, A0 of a script; 0 = not checked
};

std::vector<Step> best_ending(uint32_t message) {
    std::vector<Step> s{{kPlayMusic, 7}};
    if (message) s.push_back({kMessage, 0});
    s.insert(s.end(), {{kScript, brmk::ending1_script}, {kTextPages, 0}, {kModeFdScreen, 0}, {kPictureScreen, 0},
                       {kFrontEnd, 0}});
    return s;
}
std::vector<Step> short_ending(bool message) {
    std::vector<Step> s{{kPlayMusic, 8}};
    if (message) s.push_back({kMessage, 0});
    s.insert(s.end(), {{kScript, brmk::ending2_script}, {kClosingScreen, 0}});
    return s;
}
std::vector<Step> middle_ending(bool message) {
    std::vector<Step> s{{kPlayMusic, 9}};
    if (message) s.push_back({kMessage, 0});
    s.insert(s.end(), {{kPlayMusic, 8}, {kScript, brmk::ending3_script}, {kClosingScreen, 0}});
    return s;
}

void expect_steps(const bench::Result& r, const std::vector<Step>& steps, const std::string& name) {
    ASSERT_EQ(r.journal.size(), steps.size()) << name;
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(r.journal[i].at, steps[i].at) << name << ", step " << i;
        if (steps[i].at == kPlayMusic) {
            EXPECT_EQ(r.journal[i].regs.D[0] & 0xFFFF, steps[i].value) << name << ", step " << i;
        }
        if (steps[i].at == kScript) {
            EXPECT_EQ(r.journal[i].regs.A[0], steps[i].value) << name << ", step " << i;
        }
    }
}

TEST(LevelEnd, DispatchAndEntries) {
    const struct {
        const char* name;
        uint32_t entry;
        uint8_t end_bits;
        uint8_t hidden;
        std::vector<Step> steps;
        uint32_t message;      // sequence_pointer after; 0 = none shown
        uint8_t entry_flag;    // $FFF88C after
        uint8_t skip;          // script_skip_flag after
    } rows[] = {
        {"$FF: best", kLevelEnd, 0xFF, 0, best_ending(1), brmk::ending1_message, 0, 0xFF},
        {"$FF, hidden mode: best", kLevelEnd, 0xFF, 0xFF, best_ending(1), brmk::ending1_message_hidden, 0, 0xFF},
        {"$F0: middle", kLevelEnd, 0xF0, 0, middle_ending(true), brmk::ending3_message, 0, 0},
        {"$FE: middle", kLevelEnd, 0xFE, 0xFF, middle_ending(true), brmk::ending3_message, 0, 0},
        {"$0F: short", kLevelEnd, 0x0F, 0, short_ending(true), brmk::ending2_message, 0, 0},
        {"$7F: short", kLevelEnd, 0x7F, 0, short_ending(true), brmk::ending2_message, 0, 0},
        {"$00: short", kLevelEnd, 0x00, 0, short_ending(true), brmk::ending2_message, 0, 0},
        {"best from the game start", kBestFromStart, 0, 0xFF, best_ending(0), 0, 0xFF, 0},
        {"short from the game start", kShortFromStart, 0xFF, 0, short_ending(false), 0, 0xFF, 0},
        {"middle from the game start", kMiddleFromStart, 0x0F, 0, middle_ending(false), 0, 0xFF, 0},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        ending_neighbours(c);
        c.ram8(kEndFlag, row.end_bits);
        c.ram8(brmk::option_bytes, row.hidden);
        c.ram8(brmk::presentation_state, 1);
        c.ram8(kEndingEntryFlag, 0x5A);
        c.call(row.entry);
        c.expect = {{"end", "arrived"}};
        const bench::Result r = benchtest::expect_case(c);
        expect_steps(r, row.steps, row.name);
        EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), row.message) << row.name;
        EXPECT_EQ(ram8(r.final, kEndingEntryFlag), row.entry_flag) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::script_skip_flag), row.skip) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::presentation_state), row.entry == kLevelEnd ? 0 : 1) << row.name;
        EXPECT_EQ(ram8(r.final, kEndFlag), row.end_bits) << row.name;
    }
}

// The level story runs its music and script outside level play and gives
// presentation_state back as it found it, whatever the script did to it.
TEST(LevelEnd, LevelStoryRestoresThePresentationState) {
    const char* script = R"(
        move.b  (presentation_state).w,(work_ram+0x100).l
        move.b  #0x7F,(presentation_state).w
        rts
)";
    for (uint8_t state : {0x01, 0xFF, 0x00}) {
        bench::Case c;
        c.name = "level story, presentation_state " + std::to_string(state);
        ending_neighbours(c);
        c.piece_asm(kScript, script);
        for (bench::StandIn& s : c.stand_ins)
            if (s.at == kScript) s.kind = StandInKind::Floor;
        c.ram8(brmk::presentation_state, state);
        c.ram8(0xFF0100, 0x5A);
        c.call(kLevelStory);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "a0"], "a7_balance": 0})");
        const bench::Result r = benchtest::expect_case(c);
        expect_steps(r, {{kPlayMusic, 9}, {kScript, brmk::level_story_script}}, c.name);
        EXPECT_EQ(ram8(r.final, brmk::presentation_state), state) << c.name;
        EXPECT_EQ(ram8(r.final, 0xFF0100), 0) << c.name << ": the script runs outside level play";
        EXPECT_EQ(ram8(r.final, kEndingEntryFlag), state) << c.name;
    }
}

// ---------------------------------------------------------------------------
// One game: a password start into the level entry, level 28 completed with
// the last of the four ending bits, and the best ending it leads to.
TEST(GameStartFlow, PasswordStartToTheBestEnding) {
    bench::Case c;
    c.name = "password start, level 28 completed, best ending";
    MapFixture map;
    map.links(13, 0xFF, 0xFF, 0xFF, 0xFF);
    map.lay(c);
    game_start_neighbours(c, StandInKind::Return);
    ending_neighbours(c);
    c.bypass = {kEmptyDmaQueue, kFontLoad,     kPlayerSetUp,   kSoundTick, kLevelEntry,   kPlayMusic, kMessage,
                kScript,        kTextPages,    kModeFdScreen,  kPictureScreen, kFrontEnd, kClosingScreen};
    all_password_bytes(c);
    c.ram8(kEndFlag, 0xEF);  // the password's ending bits, level 28's missing
    c.ram8(brmk::level_flag_table + 14, 0x40);
    // Level 28 played and completed (the level's own code, as a poke).
    c.piece_asm(kPoke, R"(
        move.w  #28,(progress_level).w
        st.b    (level_state_flag).w
        st.b    (level_loop_flags).w
        bset    #6,(level_header_bytes).w
        rts
)");
    c.call(kPasswordStart).call(kPoke).call(kProgress).call(kLevelEnd);
    c.frame_limit = 20;
    c.expect = {{"end", "arrived"}, {"arrived", hex(kFrontEnd)}};
    const bench::Result r = benchtest::expect_case(c);
    bench::Result steps = r;  // the journal without the vertical blanks' sound ticks
    std::erase_if(steps.journal, [](const bench::JournalEntry& e) { return e.at == kSoundTick; });
    ASSERT_GE(steps.journal.size(), 3u);
    std::erase_if(steps.journal, [](const bench::JournalEntry& e) { return e.at == kEmptyDmaQueue; });
    EXPECT_EQ(steps.journal[0].at, kFontLoad);
    EXPECT_EQ(steps.journal[1].at, kPlayerSetUp);
    EXPECT_EQ(steps.journal[2].at, kLevelEntry);
    EXPECT_EQ(steps.journal[2].regs.A[7], r.calls.at(0).in.A[7] - 4) << "the level entry is entered with the start's stack";
    steps.journal.erase(steps.journal.begin(), steps.journal.begin() + 3);
    expect_steps(steps, best_ending(1), c.name);
    EXPECT_EQ(ram8(r.final, brmk::level_flag_table + 14), 0xB8) << "completed, item, playable, entered";
    EXPECT_EQ(ram8(r.final, kEndFlag), 0xFF);
    EXPECT_EQ(ram8(r.final, brmk::map_message_request), 0xFF);
    EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), brmk::ending1_message);
    EXPECT_EQ(ram16(r.final, brmk::start_health), 5);
    EXPECT_EQ(ram8(r.final, kSpecialBits), 7);
}

}  // namespace
