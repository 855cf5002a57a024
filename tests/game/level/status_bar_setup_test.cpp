// The status bar's set-up (func_0BB636, func_0BB61A and the colour-14 fills
// func_0BBF40, func_0BBF56, func_0BBF6C), its health slots (func_0BBB24,
// func_0BBB74) and character pictures (func_0BBC0E, func_0BBC44), and the
// never-called func_0BBAF4, on the routine bench: the name-table writer, the
// DMA queue and the fills are the game's own; the per-frame update is a
// stand-in except in the flow, where the game's own runs frame by frame.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "level_fixture.h"

namespace {

using levelfix::longs;
using levelfix::put16;
using levelfix::put32;
using levelfix::ram16;
using levelfix::ram32;
using levelfix::ram8;
using levelfix::vram16;
using bench::StandInKind;

// Entry points of the routines under test; the tests call them directly with the registers they
// expect.
constexpr uint32_t kSetUp = 0x0BB636;
constexpr uint32_t kExtraLayout = 0x0BB61A;
constexpr uint32_t kNeverCalled = 0x0BBAF4;
constexpr uint32_t kHealthChange = 0x0BBB24;
constexpr uint32_t kSlotRedraw = 0x0BBB74;
constexpr uint32_t kOwnPicture = 0x0BBC0E;
constexpr uint32_t kOtherPicture = 0x0BBC44;

// Neighbours the routines call. Which of them are replaced differs from test to test.
constexpr uint32_t kUpdate = 0x0BB724;
constexpr uint32_t kMapStatusLine = 0x0A22A4;
constexpr uint32_t kSpawnEffect = 0x0A4DF4;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kFrameWait = 0x0B61C0;

constexpr uint32_t kPlayerA = 0xFFFA06;
constexpr uint32_t kPlayerB = 0xFFFAEE;
constexpr uint32_t kWindow = 0xD000;
constexpr uint16_t kBlank = 0x8780;  // what the level start-up leaves in both rows

// Address registers are compared as full 32-bit values, so a RAM address has to carry the sign
// extension: 0xFFFA06 becomes 0xFFFFFA06.
uint32_t sx(uint32_t ram_addr) { return 0xFFFF0000u | (ram_addr & 0xFFFF); }

// ---------------------------------------------------------------------------
// Fixture tables.

// Layout cells: hud_layout_table entry i = ($8100 + i) at row 0, column
// 42 + i; hud_extra_layout_table entry i = ($8200 + i) at row 1, column
// 42 + i.
uint16_t layout_cell(int i) { return static_cast<uint16_t>(2 * (42 + i)); }
// A row is 64 cells of 2 bytes, hence the 128. Entry 0 lands at offset 212 and entry 11 at 234,
// which is column 53, so the twelve entries stay on the row.
uint16_t extra_cell(int i) { return static_cast<uint16_t>(128 + 2 * (42 + i)); }

// Slot pictures: table T (in cartridge order: main full, main marked, main
// empty, second full, second empty, second marked), slot s, entry e: the
// word $8000 + T x $100 + s x $10 + e at row e / 2, column 10 + 2s + e % 2.
enum Table { MainFull, MainMarked, MainEmpty, SecondFull, SecondEmpty, SecondMarked, Untouched };
// Entries 0 and 1 are the slot's upper cells, 2 and 3 the lower ones. Slot 2, entry 3 is row 1,
// column 15: 128 + 30 = 158. The five slots take columns 10 to 19, clear of both layouts.
uint16_t slot_cell(int s, int e) { return static_cast<uint16_t>(128 * (e / 2) + 2 * (10 + 2 * s + e % 2)); }

// Character pictures: main entry n at $1E0000 + $100 n, second at $1E1000
// + $100 n.
uint32_t picture(bool second, int n) { return (second ? 0x1E1000u : 0x1E0000u) + 0x100u * static_cast<uint32_t>(n); }

// Each laid word names its own origin, so a wrong table, slot or entry can be told from the VRAM
// word alone. The words must stay apart from kBlank and from each other for slot_table to work.
void lay_tables(bench::Case& c) {
    std::vector<uint8_t> layout, extra, slots, pictures;
    for (int i = 0; i < 12; ++i) {
        put16(layout, static_cast<uint16_t>(0x8100 + i));
        put16(layout, layout_cell(i));
        put16(extra, static_cast<uint16_t>(0x8200 + i));
        put16(extra, extra_cell(i));
    }
    // The nesting order is the cartridge layout: table t, slot s starts at byte 80t + 16s. Table
    // 1, slot 2 is thus at byte 112 and begins with the word $8120.
    for (int t = 0; t < 6; ++t)
        for (int s = 0; s < 5; ++s)
            for (int e = 0; e < 4; ++e) {
                put16(slots, static_cast<uint16_t>(0x8000 + 0x100 * t + 0x10 * s + e));
                put16(slots, slot_cell(s, e));
            }
    // Four main pointers come first and four second ones follow at byte 16. No pixels are laid at
    // the places they point to, since the tests look at the addresses.
    for (bool second : {false, true})
        for (int n = 0; n < 4; ++n) put32(pictures, picture(second, n));
    c.piece_bytes(brmk::hud_layout_table, layout);
    c.piece_bytes(brmk::hud_extra_layout_table, extra);
    c.piece_bytes(brmk::health_slot_pictures, slots);
    c.piece_bytes(brmk::character_picture_table, pictures);
}

// Both status rows hold the blank word, as the level start-up leaves them.
void blank_rows(bench::Case& c) {
    std::vector<uint8_t> rows;
    // 128 words fill two rows of 64 cells, VRAM $D000 to $D0FF.
    for (int i = 0; i < 128; ++i) put16(rows, kBlank);
    c.patches.push_back({bench::Space::Vram, kWindow, rows});
}

// The table a slot shows (Untouched for the blank word); every entry of
// the slot must come from the same table.
Table slot_table(const bench::Memories& m, int s) {
    const uint16_t first = vram16(m, kWindow + slot_cell(s, 0));
    // This test must come before the decoding, where the blank word $8780 would be taken for table
    // 7.
    if (first == kBlank) return Untouched;
    // The high byte without its top bit is the table number: $8123 gives 1.
    const int t = (first >> 8) & 0x7F;
    // The whole word is compared, so slot and entry count as well as the table: slot 2, entry 3 of
    // table 1 must read exactly $8123.
    for (int e = 0; e < 4; ++e) {
        const uint16_t w = vram16(m, kWindow + slot_cell(s, e));
        if (w != 0x8000 + 0x100 * t + 0x10 * s + e) return static_cast<Table>(99);
    }
    return static_cast<Table>(t);
}
std::string shown(const bench::Memories& m) {
    // The names follow the order of the enum Table, because the value is used as the index; a
    // change to one needs the same change to the other.
    static const char* const kNames[] = {"full", "marked", "empty", "full2", "empty2", "marked2", "-"};
    std::string s;
    for (int slot = 0; slot < 5; ++slot) {
        const int t = slot_table(m, slot);
        s += (slot ? " " : "") + std::string(t <= 6 ? kNames[t] : "?");
    }
    return s;
}

// What the health change may change.
const nlohmann::json kChangeClobbers = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a1", "a2", "a3", "a4"};

// spawn_effect's stand-in changes D0-D3, as the real one may, and keeps
// the rest.
void spawn_stand_in(bench::Case& c) {
    // Filling D0-D3 with -1 exposes a caller that still counts on them after the call, while the
    // journal keeps the arguments as they were on entry.
    c.piece_asm(kSpawnEffect, "        moveq   #-1,d0\n        moveq   #-1,d1\n        moveq   #-1,d2\n"
                              "        moveq   #-1,d3\n        rts\n");
    c.stand_in(kSpawnEffect, StandInKind::Floor);
    // Added to the list rather than assigned, so entries made earlier by the case stay.
    c.bypass.push_back(kSpawnEffect);
}

// ---------------------------------------------------------------------------
// The set-up.

void lay_set_up(bench::Case& c, uint16_t level, uint8_t progress_da) {
    lay_tables(c);
    blank_rows(c);
    c.stand_in(kUpdate, StandInKind::Return);
    c.stand_in(kMapStatusLine, StandInKind::Return);
    // Assigned, not added: bypasses a case wants besides these two must come after this call.
    c.bypass = {kUpdate, kMapStatusLine};
    // The level chooses the path, 0 for the map's status line; the byte at progress_vars + 4
    // decides how much of the extra layout is drawn.
    c.ram16(brmk::level_number, level).ram8(brmk::progress_vars + 4, progress_da);
    // Seven longs cover the 28-byte record with $5A, a value the set-up does not store there, so a
    // byte it leaves alone can be told from one it clears.
    for (uint32_t i = 0; i < 28; i += 4) c.ram32(brmk::status_bar_record + i, 0x5A5A5A5A);
    // These start with values other than the expected results, so the level case proves the writes
    // and the map case proves that none happened.
    c.ram8(brmk::level_loop_flags + 1, 0x5A).ram16(brmk::text_attr, 0x1111).ram16(brmk::text_layout + 6, 0x2222);
    // The icon slots and the progress tile hold something else before.
    c.patches.push_back({bench::Space::Vram, 0xFD00, std::vector<uint8_t>(0x200, 0x31)});
}

// The record after the set-up: the markers, the cleared bytes, the rest
// as it was ($5A).
const int kRecordAfter[28] = {0x80, 0x5A, 0xFF, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0xFF, 0x5A,
                              0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x00, 0xFF, 0x5A};

TEST(StatusBarSetUp, ALevelsBar) {
    for (uint8_t progress_da : {0, 1}) {
        bench::Case c;
        c.name = progress_da ? "set-up, $FFFCDA set" : "set-up, $FFFCDA clear";
        lay_set_up(c, 12, progress_da);
        c.call(kSetUp);
        c.expect = {{"journal", {{{"at", kUpdate}, {"frame", 0}}}}};
        const bench::Result r = benchtest::expect_case(c);
        const auto& m = r.final;

        // Both directions are checked: the markers and zeros have to be written, and the bytes
        // listed as $5A must have been left alone.
        for (uint32_t i = 0; i < 28; ++i)
            EXPECT_EQ(ram8(m, brmk::status_bar_record + i), kRecordAfter[i]) << c.name << ": record +" << i;
        EXPECT_EQ(ram8(m, brmk::level_loop_flags + 1), 0) << c.name;
        EXPECT_EQ(ram16(m, brmk::text_attr), 0x8000) << c.name;
        EXPECT_EQ(ram16(m, brmk::text_layout + 6), 0xD000) << c.name;

        // Colour 14 in the three icon slots and the progress tile, nothing
        // around them.
        for (uint32_t a = 0xFD20; a < 0xFEC0; ++a) ASSERT_EQ(m.vram[a], 0xEE) << c.name << ": VRAM $" << std::hex << a;
        // The fill is $FEC0 - $FD20 = 416 bytes: three slots of 128 and one tile of 32. The byte
        // on either side must keep $31, which catches a fill that starts early or runs long.
        EXPECT_EQ(m.vram[0xFEC0], 0x31) << c.name;
        EXPECT_EQ(m.vram[0xFD1F], 0x31) << c.name;

        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(vram16(m, kWindow + layout_cell(i)), 0x8100 + i) << c.name << ": layout " << i;
            // The condition groups as (i < 6 || progress_da): the first six extra entries are
            // drawn in both runs, the last six just with the progress byte set, and otherwise
            // their cells stay blank.
            EXPECT_EQ(vram16(m, kWindow + extra_cell(i)), i < 6 || progress_da ? 0x8200 + i : kBlank)
                << c.name << ": extra layout " << i;
        }
        // Offsets $36 and $B6 are column 27 of rows 0 and 1, between the health slots and the
        // layout cells. These words come from the routine and not from the fixture's tables.
        EXPECT_EQ(vram16(m, 0xD036), 0x87F7) << c.name;
        EXPECT_EQ(vram16(m, 0xD0B6), 0x87F5) << c.name;

        // The queue: the four transfers of the art, in order, for the next
        // flush.
        const struct {
            // Source is a byte address, length a count of words. The first transfer is $100 words
            // = $200 bytes, so it ends at $02C6E0 in the cartridge and $B480 in VRAM, where the
            // second begins.
            uint32_t source;
            uint16_t dest, words;
        } art[] = {
            {0x02C4E0, 0xB280, 0x100}, {0x02C6E0, 0xB480, 0x80}, {0x02C7E0, 0xFF00, 0x40}, {0x018700, 0xFF80, 0x40}};
        // Four entries of 10 bytes move the pointer by 40.
        EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), brmk::dma_queue_empty_ptr + 40) << c.name;
        for (int i = 0; i < 4; ++i) {
            const uint32_t e = brmk::dma_queue_buffer + 10u * i;
            EXPECT_EQ(ram8(m, e), 0x02) << c.name << ": entry " << i;
            // The length is stored low byte first: $100 words appear as 00, 01.
            EXPECT_EQ(ram8(m, e + 1) | ram8(m, e + 2) << 8, art[i].words) << c.name << ": entry " << i;
            // The source is stored as a word address, low byte first, and is doubled to compare:
            // $02C4E0 is kept as $016270, in the bytes 70 62 01.
            EXPECT_EQ((ram8(m, e + 3) | ram8(m, e + 4) << 8 | ram8(m, e + 5) << 16) << 1, art[i].source)
                << c.name << ": entry " << i;
            // The low 14 bits of the destination go into the high word and its top two bits into
            // the low one. For $B280 that is $32800000 and 2, giving $72800082.
            const uint32_t command = 0x40000080u | (art[i].dest & 0x3FFFu) << 16 | art[i].dest >> 14;
            EXPECT_EQ(ram32(m, e + 6), command) << c.name << ": entry " << i;
        }
        // An $FF byte follows the last entry, where the moved pointer now stands.
        EXPECT_EQ(ram8(m, brmk::dma_queue_buffer + 40), 0xFF) << c.name;
    }
}

TEST(StatusBarSetUp, TheMapScreenHasItsOwnStatusLine) {
    bench::Case c;
    c.name = "level 0";
    // The progress byte is set on purpose: it draws the extra entries on a level, but on level 0
    // the rows must stay blank all the same.
    lay_set_up(c, 0, 1);
    c.call(kSetUp);
    c.expect = {{"journal", {{{"at", kMapStatusLine}, {"frame", 0}}}}, {"registers", nlohmann::json::object()}};
    const bench::Result r = benchtest::expect_case(c);
    const auto& m = r.final;
    // From here on each check looks for the filler lay_set_up put down: $5A in the record and
    // flag, $1111 in the attribute, $31 in the tiles, the blank word in the rows and an empty
    // queue.
    for (uint32_t i = 0; i < 28; ++i) EXPECT_EQ(ram8(m, brmk::status_bar_record + i), 0x5A) << i;
    EXPECT_EQ(ram8(m, brmk::level_loop_flags + 1), 0x5A);
    EXPECT_EQ(ram16(m, brmk::text_attr), 0x1111);
    for (uint32_t a = 0xFD20; a < 0xFEC0; ++a) ASSERT_EQ(m.vram[a], 0x31);
    for (uint32_t a = kWindow; a < kWindow + 256; a += 2) ASSERT_EQ(vram16(m, a), kBlank);
    EXPECT_EQ(ram32(m, brmk::dma_queue_ptr), brmk::dma_queue_empty_ptr);
}

TEST(StatusBarSetUp, TheNeverCalledRoutineStopsAtItsLineAOpcode) {
    // In this style the death test runs the test program anew for its child instead of going on
    // from a fork, which suits a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bench::Case c;
    c.name = "func_0BBAF4";
    bench::Registers in;
    in.a[6] = 0xFFFF0000;
    c.call(kNeverCalled, in);
    // The trap ends the process, so the run has to happen in a death test's child. Opcodes
    // starting with hex A raise vector 10 on the 68000, and $0BBAF8 is four bytes past the entry,
    // so execution gets beyond the routine's start. The brackets are escaped because the text is a
    // regular expression.
    EXPECT_DEATH(bench::run(c), "\\[ILLEGAL\\] m68k trap vec=10 pc=0BBAF8 opcode=A460");
}

// ---------------------------------------------------------------------------
// Health slots.

void lay_health(bench::Case& c, bool second, uint16_t shown_health, uint16_t max_health,
                const std::vector<uint8_t>& timers = {0, 0, 0, 0, 0}) {
    lay_tables(c);
    blank_rows(c);
    spawn_stand_in(c);
    c.ram8(brmk::alt_character_flag, second ? 0xFF : 0);
    // The value drawn last. The health change compares the new health in D4 with it to tell a fall
    // from a rise, so this and the argument of change_in together choose the path.
    c.ram16(brmk::sb_health, shown_health);
    c.ram16(kPlayerA + brmk::player_max_health, max_health);
    // One byte for each slot, slot 0 first; a running timer keeps an empty slot marked.
    c.patches.push_back({bench::Space::Ram, brmk::sb_slot_timers, timers});
}

// The health change takes the new health in D4 and the player's record in A0. The health field in
// the record itself is not set here.
bench::Registers change_in(uint16_t health) {
    bench::Registers s;
    s.d[4] = health;
    s.a[0] = sx(kPlayerA);
    return s;
}
bench::Registers redraw_in(uint16_t health) {
    bench::Registers s = change_in(health);
    // The redraw also needs A4 on the first slot timer. The tests enter it directly, so they must
    // supply the pointer themselves.
    s.a[4] = sx(brmk::sb_slot_timers);
    return s;
}

// The change, then n redraws, one a frame as the per-frame update makes
// them; frame_ends[k] is the state after redraw k (0: the change's own).
void add_frames(bench::Case& c, uint16_t health, int redraws) {
    // The wait comes before the change, so the change falls into a frame of its own and
    // frame_ends[0] shows it before a further redraw.
    c.call(kFrameWait).call(kHealthChange, change_in(health));
    for (int i = 0; i < redraws; ++i) c.call(kFrameWait).call(kSlotRedraw, redraw_in(health));
    c.keep_frames = true;
    // There are redraws + 1 waits; the limit allows two frames more.
    c.frame_limit = redraws + 3;
}

TEST(StatusBarHealth, ThreeToOneMarksTheLostSlot) {
    // An empty frames list means the expected text is worked out in the loop below, which saves
    // writing fifteen nearly equal strings for the second character.
    const struct {
        const char* name;
        bool second;
        int redraws;
        std::vector<std::string> frames;
        uint16_t kind;
        uint8_t timer;
    } cases[] = {
        {"main character", false, 4,
         {"marked empty marked empty empty", "marked empty marked empty empty", "marked empty marked empty empty",
          "marked empty empty empty empty", "marked empty empty empty empty"},
         5, 4},
        {"second character", true, 14, {}, 4, 14},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = k.name;
        lay_health(c, k.second, 3, 5);
        add_frames(c, 1, k.redraws);
        // The expectations go by call: the first object belongs to the wait and asks nothing, the
        // second lets the health change alter the listed registers.
        c.expect = {{"calls", {nlohmann::json::object(), {{"clobbers", kChangeClobbers}}}}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.frame_ends.size(), static_cast<size_t>(k.redraws + 1)) << k.name;

        const auto spawns = levelfix::calls_of(r, kSpawnEffect);
        ASSERT_EQ(spawns.size(), 1u) << k.name;
        EXPECT_EQ(spawns[0].regs.D[0] & 0xFFFF, k.kind) << k.name;
        // A fall from 3 loses slot 3 - 1 = 2, whatever the new health is. Slots are 16 pixels
        // apart and the effect starts at 40, so D1 is 2 x 16 + 40 = 72.
        EXPECT_EQ(spawns[0].regs.D[1] & 0xFFFF, 72u) << k.name << ": slot 2 x 16 + 40";
        EXPECT_EQ(spawns[0].regs.D[2] & 0xFFFF, 0xFFF0u) << k.name;
        EXPECT_EQ(spawns[0].regs.D[3], 0u) << k.name;
        // A4 already points to the timers when the effect is spawned, and it has to come back
        // unchanged for the redraw that follows.
        EXPECT_EQ(spawns[0].regs.A[4], sx(brmk::sb_slot_timers)) << k.name;
        EXPECT_EQ(ram16(r.final, brmk::sb_health), 1) << k.name;

        for (int f = 0; f <= k.redraws; ++f) {
            const auto& m = r.frame_ends[static_cast<size_t>(f)];
            if (!k.frames.empty()) {
                EXPECT_EQ(shown(m), k.frames[static_cast<size_t>(f)]) << k.name << ", redraw " << f;
            } else {
                // The second character: the full picture on its last full
                // slot, the lost one marked on thirteen redraws.
                const std::string want =
                    f < 13 ? "full2 empty2 marked2 empty2 empty2" : "full2 empty2 empty2 empty2 empty2";
                EXPECT_EQ(shown(m), want) << k.name << ", redraw " << f;
            }
            // The change redraws once itself, which takes the first step off the timer. With 4 the
            // values after it are 3, 2, 1, 0, so the mark shows for f = 0 to 2 and is gone at f =
            // 3. With 14 the last marked redraw is f = 12.
            const int left = k.timer - 1 - f;
            EXPECT_EQ(ram8(m, brmk::sb_slot_timers + 2), left > 0 ? left : 0) << k.name << ", redraw " << f;
        }
    }
}

TEST(StatusBarHealth, OtherChanges) {
    // Each row makes a single change without later redraws. In the health 0 row, the fall from 2
    // starts slot 1's timer at 4 and the redraw leaves 3; slot 3 goes from 5 to 4; slot 4 lies
    // beyond the maximum of 4, so it is not drawn and its timer stays 9.
    const struct {
        const char* name;
        bool second;
        uint16_t shown_health, max_health, health;
        // Timers of slots below the health are cleared rather than stepped: with health 7, the 3
        // in slot 1 and the 2 in slot 4 both end as 0.
        std::vector<uint8_t> timers;
        const char* slots;
        uint16_t shown_after, max_after;
        std::vector<uint8_t> timers_after;
    } cases[] = {
        {"a rise: no timer, no effect", false, 1, 5, 3, {0, 0, 0, 0, 0}, "full full marked empty empty", 3, 5,
         {0, 0, 0, 0, 0}},
        {"health 0: empty, or marked while a timer runs", false, 2, 4, 0, {0, 0, 0, 5, 9},
         "empty marked empty marked -", 0, 4, {0, 3, 0, 4, 9}},
        {"a shown value above 5 and a lower health: nothing", false, 6, 5, 2, {0, 0, 0, 0, 0}, "- - - - -", 6, 5,
         {0, 0, 0, 0, 0}},
        {"a shown value marked negative: redrawn without timer or effect", false, 0xFF03, 5, 1, {0, 0, 0, 0, 0},
         "marked empty empty empty empty", 1, 5, {0, 0, 0, 0, 0}},
        {"a maximum below the health is raised", false, 1, 2, 4, {0, 0, 0, 0, 0}, "full full full marked -", 4, 4,
         {0, 0, 0, 0, 0}},
        {"health above 5 shows five slots", false, 7, 5, 7, {0, 3, 0, 0, 2}, "full full full full marked", 7, 5,
         {0, 0, 0, 0, 0}},
        {"the second character's full slots", true, 4, 5, 4, {2, 0, 0, 0, 0}, "full2 full2 full2 full2 empty2", 4, 5,
         {0, 0, 0, 0, 0}},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = k.name;
        lay_health(c, k.second, k.shown_health, k.max_health, k.timers);
        c.call(kHealthChange, change_in(k.health));
        c.expect = {{"clobbers", kChangeClobbers}};
        const bench::Result r = benchtest::expect_case(c);
        const auto& m = r.final;
        EXPECT_EQ(shown(m), k.slots) << k.name;
        EXPECT_EQ(ram16(m, brmk::sb_health), k.shown_after) << k.name;
        EXPECT_EQ(ram16(m, kPlayerA + brmk::player_max_health), k.max_after) << k.name;
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(ram8(m, brmk::sb_slot_timers + s), k.timers_after[s]) << k.name << ": timer " << s;
        // An effect needs a shown value that is not negative, is above the new health and is at
        // most 5. Of these rows just the fall from 2 to 0 meets it; 6 to 2 fails on the limit and
        // $FF03 on the sign.
        const bool fell = k.shown_health < 0x8000 && k.health < k.shown_health && k.shown_health <= 5;
        EXPECT_EQ(levelfix::calls_of(r, kSpawnEffect).size(), fell ? 1u : 0u) << k.name;
    }
}

TEST(StatusBarHealth, AnEffectThatFindsNoRecordChangesNothingElse) {
    // The same fall with an effect stand-in that spawns (spoiling D0-D3) and
    // one that finds no free record and returns at once.
    bench::Memories after[2];
    for (int i = 0; i < 2; ++i) {
        bench::Case c;
        c.name = i ? "no free effect record" : "an effect spawned";
        lay_health(c, false, 4, 5);
        if (i) {
            c.stand_ins.clear();
            c.stand_in(kSpawnEffect, StandInKind::Return);
        }
        c.call(kHealthChange, change_in(2));
        after[i] = benchtest::expect_case(c).final;
    }
    // A fall from 4 loses slot 3, which stays marked beside the mark on slot 1, the last full one.
    EXPECT_EQ(shown(after[1]), "full marked empty marked empty");
    // The complete RAM and VRAM of the two runs are compared, so a value spoilt in D0-D3 that
    // reached memory in any way would show.
    EXPECT_TRUE(after[0].ram == after[1].ram);
    EXPECT_TRUE(after[0].vram == after[1].vram);
}

TEST(StatusBarHealth, RedrawAgreesWithTheFloor) {
    // The fixed seed makes the thirty cases the same on each run, so a failing name leads back to
    // its state.
    std::mt19937 rng(205);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        bench::Case c;
        c.name = "slot redraw from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_tables(c);
        c.ram8(brmk::alt_character_flag, rng() & 1 ? 0xFF : 0);
        // The maximum runs from 0 to 5 and the health below from 0 to 7, so the cases can include
        // no slots, a health above the maximum and one above the five slots.
        c.ram16(kPlayerA + brmk::player_max_health, static_cast<uint16_t>(rng() % 6));
        // About two timers in three are 0 and the rest are 0 to 15, which mixes idle and running
        // slots in a case. The second number is drawn just when the first divides by 3, so a
        // change here shifts the cases after it.
        for (int s = 0; s < 5; ++s) c.ram8(brmk::sb_slot_timers + s, static_cast<uint8_t>(rng() % 3 ? 0 : rng() % 16));
        // The range runs from the data port to the last byte of the control port, so the trace
        // covers both the addresses set and the words written.
        c.trace.push_back({brmk::vdp_data_port, brmk::vdp_ctrl_port + 3});
        c.call(kSlotRedraw, redraw_in(static_cast<uint16_t>(rng() % 8)));
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// Character pictures.

TEST(StatusBarPictures, ByLivesRoutineAndCharacter) {
    // The entry is the lives, held at 3: 7 and 9 both pick entry 3. The own routine takes the
    // second table when the flag is set, and the other routine takes it when the flag is clear,
    // since the two players show different characters.
    const struct {
        uint32_t routine;
        bool alt;
        uint16_t lives;
        bool second_table;
        int entry;
        uint16_t dest;
    } cases[] = {
        {kOwnPicture, false, 0, false, 0, 0xB580},  {kOwnPicture, false, 1, false, 1, 0xB580},
        {kOwnPicture, false, 2, false, 2, 0xB580},  {kOwnPicture, false, 3, false, 3, 0xB580},
        {kOwnPicture, false, 7, false, 3, 0xB580},  {kOwnPicture, true, 2, true, 2, 0xB580},
        {kOtherPicture, false, 1, true, 1, 0xB640}, {kOtherPicture, true, 9, false, 3, 0xB640},
    };
    for (const auto& k : cases) {
        bench::Case c;
        c.name = std::string(k.routine == kOwnPicture ? "own" : "other") + (k.alt ? ", second character" : "") +
                 ", lives " + std::to_string(k.lives);
        lay_tables(c);
        // The queue is replaced by a return, so the request is read from the registers at the call
        // and not from the queue's bytes.
        c.stand_in(kDmaQueue, StandInKind::Return);
        c.bypass.push_back(kDmaQueue);
        c.ram8(brmk::alt_character_flag, k.alt ? 0xFF : 0);
        // The lives go into the record this routine should read, A0's for the own picture and A1's
        // for the other. Both pointers are passed in either case.
        const uint32_t record = k.routine == kOwnPicture ? kPlayerA : kPlayerB;
        c.ram16(record + brmk::player_lives, k.lives);
        bench::Registers in;
        in.a[0] = sx(kPlayerA);
        in.a[1] = sx(kPlayerB);
        c.call(k.routine, in);
        const uint32_t source = picture(k.second_table, k.entry);
        // 96 words are 192 bytes, or $C0, so the own picture at $B580 ends at $B640, where the
        // other one begins.
        c.expect = {{"journal",
                     {{{"at", kDmaQueue},
                       {"frame", 0},
                       {"registers", {{"d0", source}, {"d1", k.dest}, {"d2", 0x40000080u}, {"d3", 96}}}}}},
                    {"clobbers", {"d0", "d1", "d2", "d3", "a2"}}};
        benchtest::expect_case(c);
    }
}

// ---------------------------------------------------------------------------
// Flow: the set-up with the game's own per-frame update, then five frames
// in which the health falls from 4 to 2 on the first.

TEST(StatusBarSetUpFlow, HealthFallsFromFourToTwo) {
    bench::Case c;
    c.name = "set-up, then five frames";
    lay_tables(c);
    blank_rows(c);
    spawn_stand_in(c);
    // The update's neighbours that draw text and digits, the extra life and
    // the icon steps' return.
    for (uint32_t at : {0x0B60B0u, 0x0B6014u, 0x0B3A10u, 0x0B98FCu}) {
        // These return without drawing, so the cells the test looks at come from the set-up and
        // the slot drawing.
        c.stand_in(at, StandInKind::Return);
        c.bypass.push_back(at);
    }
    // The game's own update runs here and works with the decimal powers, which lay_tables does not
    // supply.
    std::vector<uint8_t> powers;
    for (uint32_t p : {100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u, 0u}) put32(powers, p);
    c.piece_bytes(brmk::decimal_power_table, powers);
    c.ram8(brmk::number_pad_flag, 0xFF);
    c.ram16(brmk::level_number, 12);
    c.ram32(brmk::player_object_ptr, sx(kPlayerA)).ram32(brmk::player_other_ptr, sx(kPlayerB));
    c.ram16(kPlayerA + brmk::player_lives, 3).ram16(kPlayerA + brmk::player_health, 4);
    c.ram16(kPlayerA + brmk::player_max_health, 5).ram16(kPlayerB + brmk::player_lives, 2);
    c.ram32(brmk::score_thresholds + 2, 1000);
    // The health drops once frame 0 is over, so the set-up's first update still draws 4 and the
    // update of frame 1 is the first to see 2.
    c.after_frame = [](int f) {
        if (f == 0) glue_poke16(kPlayerA + brmk::player_health, 2);
    };
    // The set-up runs an update itself, so six waits give six frame ends: one for the set-up and
    // five for the updates after it.
    c.call(kFrameWait).call(kSetUp);
    for (int i = 0; i < 5; ++i) c.call(kFrameWait).call(kUpdate);
    c.keep_frames = true;
    c.frame_limit = 8;
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.frame_ends.size(), 6u);
    // The update of frame 1 starts slot 3's timer at 4 and steps it to 3. Frames 2 and 3 leave 2
    // and 1, and frame 4 brings it to 0, which empties the slot.
    const char* const want[6] = {
        "full full full marked empty",    // the set-up's first update: health 4
        "full marked empty marked empty",  // 4 to 2: slot 3 lost
        "full marked empty marked empty",  "full marked empty marked empty",
        "full marked empty empty empty",   // its timer ran out
        "full marked empty empty empty",
    };
    for (size_t f = 0; f < 6; ++f) EXPECT_EQ(shown(r.frame_ends[f]), want[f]) << "frame " << f;
    const auto spawns = levelfix::calls_of(r, kSpawnEffect);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].frame, 1);
    EXPECT_EQ(spawns[0].regs.D[0] & 0xFFFF, 5u);
    // The lost slot is 3, so the effect starts at 3 x 16 + 40 = 88.
    EXPECT_EQ(spawns[0].regs.D[1] & 0xFFFF, 88u);
    // The pictures of both characters queued once, by the first update.
    EXPECT_EQ(vram16(r.final, 0xD036), 0x87F7);
    EXPECT_EQ(ram16(r.final, brmk::sb_health), 2);
    // The marker $80 from the set-up has given way to the main character's 0.
    EXPECT_EQ(ram8(r.final, brmk::sb_character), 0);
}

}  // namespace
