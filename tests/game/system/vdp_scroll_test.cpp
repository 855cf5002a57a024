// The VDP set-ups, clears and name-table words and the scroll writers on
// the routine bench: the case files, then the clears and fills as one
// table, the window's status rows, the sprite-table clear, the cell-row
// scroll against a fixture command table, the error halt of the modes that
// are not allowed, the translation against the floor from seeded random
// states, and a level's scroll work over two frames.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using namespace brmk;
using bench::Registers;

// The tests pass these addresses to the bench as routines to call. kErrorHalt is the exception: it
// is only expected as the routine in which a run is stopped.
constexpr uint32_t kWindowRows = 0x0B585E;
constexpr uint32_t kSpriteTableClear = 0x0B5894;
constexpr uint32_t kHscrollWriter = 0x0B5AE6;
constexpr uint32_t kCellRowScroll = 0x0B5B28;
constexpr uint32_t kErrorHalt = 0x0B6D20;

// Reads a big-endian word. Each byte's address is masked to 16 bits, so a RAM address such as
// $FFFFD340 indexes a 64 KiB image at $D340, and a word at $FFFF takes its low byte from 0.
uint16_t word_at(const std::vector<uint8_t>& mem, uint32_t addr) {
    return static_cast<uint16_t>(mem[addr & 0xFFFF] << 8 | mem[(addr + 1) & 0xFFFF]);
}
uint16_t word_of(const bench::Write& w) { return static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]); }
// The write must hold four bytes. The first is widened before its shift because a byte of $80 or
// more, promoted to int and moved up 24 bits, would not fit a signed int.
uint32_t long_of(const bench::Write& w) {
    return static_cast<uint32_t>(w.bytes[0]) << 24 | w.bytes[1] << 16 | w.bytes[2] << 8 | w.bytes[3];
}

// The command of each cell row's scroll words: VRAM $BC00 + 32 x row, one
// row of cells being eight lines of four bytes.
std::vector<uint8_t> cell_row_commands() {
    std::vector<uint8_t> bytes;
    for (uint32_t row = 0; row < 32; ++row) {
        // A VRAM write command holds the address's low 14 bits in its high word and the top two
        // bits in its low word: $BC00 gives $3C00 with the write bit $4000, so $7C00, and 2. Row
        // 31 adds $3E0, giving $7FE00002, so the address never carries out of its 14 bits.
        const uint32_t cmd = 0x7C000002u + (32 * row << 16);
        // The high byte goes first, as the 68000 reads a long from memory.
        for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(cmd >> s));
    }
    return bytes;
}

TEST(VdpScroll, Cases) {
    for (const char* prefix : {"vdp_", "scroll_"})
        for (const auto& file : benchtest::case_files(BRMK_SYSTEM_CASES, prefix)) benchtest::expect_case_file(file);
}

// Each clear or fill over memories full of $55: its whole target takes the
// value, the bytes around it keep theirs, and the registers end as listed.
TEST(VdpClears, EachFillsItsTargetAndNothingElse) {
    struct Fill {
        const char* name;
        uint32_t at;
        bench::Space space;
        // The range is half open: `to` is the first byte after the target.
        uint32_t from, to;  // the target, in bytes; VRAM words hold `word`
        uint16_t word;
        nlohmann::json registers;
    };
    // The three fills that share this list name d0 to d4 as clobbered instead of giving their end
    // values.
    const nlohmann::json as_fill = {{"clobbers", {"d0", "d1", "d2", "d3", "d4"}}};
    const std::vector<Fill> fills = {
        {"all of VRAM", 0x0AE248, bench::Space::Vram, 0, 0x10000, 0, {{"registers", {{"d0", 0}, {"d1", "$5555FFFF"}}}}},
        {"CRAM", 0x0AE278, bench::Space::Cram, 0, 128, 0, {{"registers", {{"d0", 0}, {"d1", "$0000FFFF"}}}}},
        {"the palette shadow", 0x0AE292, bench::Space::Ram, palette_shadow, palette_shadow + 128, 0,
         {{"registers", {{"d0", 0}, {"d1", "$0000FFFF"}, {"a0", "$FFFF6AD8"}}}}},
        {"plane A", 0x0B581C, bench::Space::Vram, 0xC000, 0xD000, 0, as_fill},
        {"plane B", 0x0B5832, bench::Space::Vram, 0xE000, 0xF000, 0, as_fill},
        {"the window", 0x0B5848, bench::Space::Vram, 0xD000, 0xE000, 0, as_fill},
        {"plane A with the font's tile", 0x0B57FE, bench::Space::Vram, 0xC000, 0xD000, 0x0780,
         {{"registers", {{"d0", "$55550780"}, {"d7", "$5555FFFF"}}}}},
    };
    for (const Fill& f : fills) {
        bench::Case c;
        c.name = f.name;
        // $55 differs from both bytes of each fill value, 0 and $0780, so a skipped byte shows as
        // clearly as one written outside the target.
        c.patches.push_back({bench::Space::Vram, 0, std::vector<uint8_t>(0x10000, 0x55)});
        c.patches.push_back({bench::Space::Cram, 0, std::vector<uint8_t>(128, 0x55)});
        // The 136 bytes are the 128 of the palette shadow with four guard bytes on each side.
        c.patches.push_back({bench::Space::Ram, palette_shadow - 4, std::vector<uint8_t>(136, 0x55)});
        Registers in;
        // A known pattern in the high words shows how wide the routine's writes are: d1 ending as
        // $5555FFFF had only its low word changed, while $0000FFFF means the high word was written
        // too.
        for (int i = 0; i < 8; ++i) in.d[i] = 0x55555555;
        c.call(f.at, in);
        c.expect = f.registers;
        const bench::Result r = benchtest::expect_case(c);
        // The switch picks a reader that hides how each memory is stored. A size of 0 means that
        // only the target and its guard bytes are compared, not the whole memory.
        std::function<uint8_t(uint32_t)> byte;
        uint32_t size = 0;
        switch (f.space) {
            case bench::Space::Vram:
                byte = [&](uint32_t a) { return r.final.vram[a]; };
                size = 0x10000;
                break;
            case bench::Space::Cram:
                // The bench keeps CRAM as words, so an even address selects the high byte and an
                // odd one the low byte: address 3 is the low byte of word 1.
                byte = [&](uint32_t a) { return static_cast<uint8_t>(r.final.cram[a >> 1] >> ((a & 1) ? 0 : 8)); };
                size = 128;
                break;
            default:
                byte = [&](uint32_t a) { return r.final.ram[a & 0xFFFF]; };
                size = 0;
                break;
        }
        // For plane A this covers all 65536 bytes of VRAM, so the 61440 outside the plane are
        // checked as well. For the palette shadow it covers the target and four bytes either side.
        const uint32_t lo = size ? 0 : f.from - 4, hi = size ? size : f.to + 4;
        // Four reports per fill are enough to show a pattern; a fill that fails altogether would
        // otherwise print thousands of lines.
        int wrong = 0;
        for (uint32_t a = lo; a < hi && wrong < 4; ++a) {
            const bool inside = a >= f.from && a < f.to;
            // Even addresses take the word's high byte, so $0780 is expected as $07 at $C000 and
            // $80 at $C001. This needs a target that starts on an even address.
            const uint8_t want = inside ? static_cast<uint8_t>((a & 1) ? f.word : f.word >> 8) : 0x55;
            if (byte(a) != want) {
                ADD_FAILURE() << f.name << ": byte $" << std::hex << a << " is $" << int(byte(a)) << ", not $" << int(want);
                ++wrong;
            }
        }
    }
}

// The window's status rows: the font tile word with bit 15 over exactly the
// rows the level set-up opens.
TEST(VdpWindowRows, FillTheRowsTheSetUpOpens) {
    // Half-open VRAM ranges inside the window: level 0 opens $180 bytes, or 192 words, and level 3
    // opens $100 bytes, or 128 words.
    struct Rows { uint16_t level; uint32_t from, to; };
    for (const Rows& w : {Rows{0, 0xDC80, 0xDE00}, Rows{3, 0xD000, 0xD100}}) {
        bench::Case c;
        c.name = "window rows in level " + std::to_string(w.level);
        c.patches.push_back({bench::Space::Vram, 0xD000, std::vector<uint8_t>(0x1000, 0x55)});
        c.ram16(font_tile_base, 0x0780);
        c.ram16(level_number, w.level);
        c.call(kWindowRows);
        // d0 ends as the font tile $0780 with bit 15 set, $8780. VDP register 15 is the
        // auto-increment, which has to be 2 for consecutive words.
        c.expect = {{"registers", {{"d0", "$00008780"}, {"d7", "$0000FFFF"}}}, {"vdp_registers", {{"15", 2}}}};
        const bench::Result r = benchtest::expect_case(c);
        // The whole prefilled window is walked, so a row too many fails just as a row too few
        // does.
        for (uint32_t a = 0xD000; a < 0xE000; a += 2)
            ASSERT_EQ(word_at(r.final.vram, a), (a >= w.from && a < w.to) ? 0x8780 : 0x5555) << c.name << " at $" << std::hex << a;
    }
}

TEST(VdpSpriteTable, ClearedAndItsFirstEntrySent) {
    bench::Case c;
    // The 644 bytes are the table's 640 with one guard word before and one after.
    c.patches.push_back({bench::Space::Ram, sprite_table - 2, std::vector<uint8_t>(644, 0x55)});
    c.patches.push_back({bench::Space::Vram, 0xB000, std::vector<uint8_t>(16, 0x55)});
    c.call(kSpriteTableClear);
    // a0 ends $280 above d0, which is the 640 bytes of the table that the loop below checks.
    c.expect = {{"registers", {{"a0", "$FFFFD5C0"}, {"d0", "$FFFFD340"}, {"d1", "$70000082"}, {"d2", "$00003600"},
                               {"d3", 4}, {"d4", "$0000977F"}}}};
    const bench::Result r = benchtest::expect_case(c);
    for (uint32_t a = sprite_table; a < sprite_table + 640; ++a) ASSERT_EQ(r.final.ram[a & 0xFFFF], 0) << std::hex << a;
    EXPECT_EQ(word_at(r.final.ram, sprite_table - 2), 0x5555);
    EXPECT_EQ(word_at(r.final.ram, sprite_table + 640), 0x5555);
    // Only the first eight bytes at $B000 change, which is one sprite entry; the word at $B008
    // must still hold the pattern.
    for (uint32_t a = 0xB000; a < 0xB008; a += 2) EXPECT_EQ(word_at(r.final.vram, a), 0) << std::hex << a;
    EXPECT_EQ(word_at(r.final.vram, 0xB008), 0x5555);
}

// Horizontal mode 2 with a fixture command table: 32 commands, 32 copies of
// plane A's value and the first 32 words of hscroll_table, whatever
// scroll_variant holds.
TEST(ScrollModes, CellRowsSendTheTableCommandsPlaneAAndTheFirstThirtyTwoWords) {
    std::vector<std::vector<bench::Write>> logs;
    for (const uint8_t variant : {0x00, 0xFF}) {
        bench::Case c;
        c.name = std::string("cell rows, scroll_variant ") + (variant ? "set" : "clear");
        c.piece_bytes(hscroll_cell_commands, cell_row_commands());
        // Eight words more than the 32 rows need are filled, each different, so a writer that ran
        // on would send $0120 and be noticed.
        for (uint32_t i = 0; i < 40; ++i) c.ram16(hscroll_table + 2 * i, static_cast<uint16_t>(0x0100 + i));
        c.ram16(layer_a + layer_hscroll, 0x0ABC);
        // Plane B's own value appears in no expectation below: in this mode its words come from
        // hscroll_table, and a stray $0DEF would fail the row checks.
        c.ram16(layer_b + layer_hscroll, 0x0DEF);
        c.ram8(vdp_scroll_mode, 0x06);
        c.ram8(scroll_variant, variant);
        // The range runs from the data port through the last byte of the control port, so commands
        // and data are logged in one sequence and their order can be checked.
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        Registers in;
        in.d[7] = 0x12345678;
        c.call(kHscrollWriter, in);
        c.expect = {{"registers", {{"a0", "$000B5BFA"}, {"a1", "$FFFF601E"}, {"a2", "$00C00004"}, {"a3", "$00C00000"},
                                   {"d0", "$00000ABC"}, {"d7", "$0000FFFF"}}}};
        const bench::Result r = benchtest::expect_case(c);
        // One register write, then three writes for each row, 97 in all. This is an assertion
        // because the loop below indexes the log without checking.
        ASSERT_EQ(r.writes.size(), 1u + 3 * 32) << c.name;
        EXPECT_EQ(word_of(r.writes[0]), 0x8F02);
        for (uint32_t row = 0; row < 32; ++row) {
            // Each row sends its command, plane A's word and the table's word. Row 2 is writes 7
            // to 9, with command $7C400002 for VRAM $BC40.
            const bench::Write* w = &r.writes[1 + 3 * row];
            EXPECT_EQ(long_of(w[0]), 0x7C000002u + (32 * row << 16)) << c.name << ", row " << row;
            EXPECT_EQ(word_of(w[1]), 0x0ABC) << c.name << ", row " << row;
            EXPECT_EQ(word_of(w[2]), 0x0100 + row) << c.name << ", row " << row;
            // The log shows what was sent; these two check that it also landed side by side, plane
            // A's word first.
            EXPECT_EQ(word_at(r.final.vram, 0xBC00 + 32 * row), 0x0ABC);
            EXPECT_EQ(word_at(r.final.vram, 0xBC02 + 32 * row), 0x0100 + row);
        }
        logs.push_back(r.writes);
    }
    // The lengths must match before the logs are compared by index.
    ASSERT_EQ(logs[0].size(), logs[1].size());
    for (size_t i = 0; i < logs[0].size(); ++i) EXPECT_EQ(logs[0][i].bytes, logs[1][i].bytes) << "write " << i;
}

// Horizontal mode 1 (and 5, whose bits above 2 are ignored) is the error
// halt: no return, colour 0 keeps changing, the frames keep counting.
TEST(ScrollModes, ModeOneIsTheErrorHalt) {
    for (const uint8_t mode : {0x01, 0x05}) {
        bench::Case c;
        c.name = "horizontal scroll mode " + std::to_string(mode);
        c.ram8(vdp_scroll_mode, mode);
        // The routine does not return, so the frame limit is what ends the run, and the kept
        // frames allow RAM to be inspected at the end of each one.
        c.frame_limit = 3;
        c.keep_frames = true;
        std::vector<std::vector<uint16_t>> colours(3);
        // Only the data port's word is traced, which leaves the colour values in the log without
        // the commands.
        c.trace.push_back({vdp_data_port, vdp_data_port + 1});
        c.call(kHscrollWriter);
        c.expect = {{"end", "frame_limit"}, {"stopped", {{"routine", kErrorHalt}}}};
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.frame_ends.size(), 3u);
        for (const bench::Write& w : r.writes) colours[static_cast<size_t>(w.frame)].push_back(word_of(w));
        for (size_t f = 0; f < 3; ++f) {
            // Frames are numbered from 0 and the counter is read at their ends, so it must be 1, 2
            // and 3.
            EXPECT_EQ(word_at(r.frame_ends[f].ram, frame_counter), f + 1) << c.name;
            // Sorting brings equal values together for unique to drop. Counting distinct colours
            // rather than writes proves that the colour changes, not merely that it is written
            // again.
            std::vector<uint16_t> distinct = colours[f];
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            EXPECT_GT(distinct.size(), 100u) << c.name << ": colour 0 in frame " << f;
        }
    }
}

TEST(ScrollModes, CellRowsAgreeWithTheFloor) {
    std::mt19937 rng(31);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "cell-row scroll from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> commands = cell_row_commands();
        // Odd seeds replace the commands with random bytes, so the routine must send whatever the
        // table holds; even seeds keep the real commands. The generator has a fixed seed, so every
        // run repeats the same cases.
        if (seed % 2) for (uint8_t& b : commands) b = static_cast<uint8_t>(rng());
        c.piece_bytes(hscroll_cell_commands, commands);
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        for (int i = 0; i < 3; ++i) c.call(kCellRowScroll);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        // Agreement alone is not enough: the comparison must also have covered the cycle counts.
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

TEST(VdpWindowRows, AgreeWithTheFloor) {
    std::mt19937 rng(32);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "window rows from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Level 0 has rows of its own and a random word would hardly ever hit it, so seeds 3, 6,
        // 9, 12 and 15 force it.
        c.ram16(level_number, static_cast<uint16_t>(seed % 3 == 0 ? 0 : rng()));
        c.trace.push_back({vdp_data_port, vdp_ctrl_port + 3});
        c.call(kWindowRows);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

}  // namespace
