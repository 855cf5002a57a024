// The presentation-script player and its picture dissolve on the routine
// bench: frames each command spends, the abort by Start, the typed text and
// the row blanker, the sound command's wait, the blend and the passes of a
// dissolve (with the fixture's own masks and keep table), the blend and a
// pass against the floor, and a script of every command played whole.
//
// The fades and the font load stand in as returns, so the frame waits
// counted are the player's own; the frame wait itself runs as the game's,
// in the floor, so that its calls are journalled.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "dissolve_tables.h"
#include "packed_block.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

// The first five addresses are routines that the cases call directly; the others are neighbours
// that the cases stand in. The tests find calls in the journal by comparing addresses, so a
// constant that drifts from the routine shows up as a wrong count and not as a build error.
constexpr uint32_t kPlay = 0x09E5E2;
constexpr uint32_t kScreenSetUp = 0x09E820;
constexpr uint32_t kPicture = 0x09E676;
constexpr uint32_t kPass = 0x09E900;
constexpr uint32_t kBlend = 0x09EA00;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kFadeOut = 0x0B6B38;
constexpr uint32_t kFadeStart = 0x0B697C;
constexpr uint32_t kFadeWait = 0x0C1E7A;
constexpr uint32_t kFontLoad = 0x0B5A6A;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kSlotBusy = 0x184ACC;

// The script has $200 bytes before the texts begin, which is room for 128 commands; the texts, the
// header and the font table have $100 bytes each. Text and header addresses travel as command
// operands, so they must fit in 24 bits.
constexpr uint32_t kScript = 0x1FF000;
constexpr uint32_t kTexts = 0x1FF200;
constexpr uint32_t kHeader = 0x1FF300;
constexpr uint32_t kFontTable = 0x1FF400;
constexpr uint32_t kPacked = 0x1FF500;
// One pad entry holding this bit is enough to keep Start down for a whole run, because the last
// entry of a case's pad list stays in force.
constexpr uint16_t kStart = 128;

// A command: opcode and 24-bit operand.
uint32_t cmd(uint8_t op, uint32_t operand = 0) { return static_cast<uint32_t>(op) << 24 | (operand & 0xFFFFFF); }

// Longs are written high byte first, as the 68000 reads them: cmd(5, 100) is $05000064 and becomes
// 05 00 00 64. The same helper lays picture headers, whose second long packs four byte fields.
std::vector<uint8_t> be_longs(const std::vector<uint32_t>& v) {
    std::vector<uint8_t> b;
    for (uint32_t x : v)
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(x >> s));
    return b;
}

using dissolvefix::keep_table;
using dissolvefix::masks;

// The blend of one byte, as the player does it.
uint8_t blend(uint8_t screen, uint8_t fresh, uint8_t mask, const std::vector<uint8_t>& keep) {
    // The keep table is indexed by the masked new byte and not by the mask, so it needs all 256
    // entries. A new pixel of 0 inside the mask therefore looks the same as a pixel outside it:
    // mask $F0 with new $0C gives v = 0, just as mask 0 does.
    const uint8_t v = mask & fresh;
    return static_cast<uint8_t>(v | (keep[v] & screen));
}

// The player's neighbours: the fades and the font load return at once,
// the frame wait runs as itself in the floor (journalled), the effect
// returns; the printer's font table names each character by its own code.
void lay_player(bench::Case& c) {
    for (uint32_t at : {kFadeOut, kFadeStart, kFadeWait, kFontLoad, kPlayEffect}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    c.stand_in(kFrameWait, bench::StandInKind::Floor);
    c.bypass.push_back(kFrameWait);
    std::vector<uint8_t> font;
    // Entries are words with a high byte of 0, from the space (32) to Z (90), so 'A' is found at
    // byte offset 2 x (65 - 32) = 66. Characters in the fixture texts must stay in this range; 13
    // and 0 are control codes and need no entry.
    for (int code = 32; code <= 90; ++code) font.push_back(0), font.push_back(static_cast<uint8_t>(code));
    c.piece_bytes(kFontTable, font);
    c.ram32(brmk::font_table_ptr, kFontTable);
    c.piece_bytes(brmk::dissolve_masks, masks());
    c.piece_bytes(brmk::dissolve_keep_table, keep_table());
    // $FFFF stands for no voice slot, so by default the sound command does not wait. Tests that
    // want the wait write this word again after play() has built the case.
    c.ram16(brmk::voice_slot_last, 0xFFFF);
}

// The script address goes in A0. The default limit of 20 frames suits short scripts; a case with a
// long pause must raise it, since a pause of 100 alone brings the run to 103 frames.
bench::Case play(const std::string& name, const std::vector<uint32_t>& script, int frame_limit = 20) {
    bench::Case c;
    c.name = name;
    lay_player(c);
    c.piece_bytes(kScript, be_longs(script));
    bench::Registers in;
    in.a[0] = kScript;
    c.call(kPlay, in);
    c.frame_limit = frame_limit;
    return c;
}

size_t calls_to(const bench::Result& r, uint32_t at) {
    size_t n = 0;
    // The comparison yields 0 or 1, so the sum is the number of journal entries for that address,
    // over all the calls that the case makes.
    for (const auto& e : r.journal) n += e.at == at;
    return n;
}

uint16_t cell(const bench::Memories& m, uint32_t plane, int column, int row) {
    // A row is 64 cells of 2 bytes, hence 128. Column 8, row 20 of the plane at $C000 is $C000 +
    // 16 + 2560 = $CA10. The masks below wrap both byte addresses within the 64 KB of VRAM.
    const uint32_t a = plane + static_cast<uint32_t>(2 * column + 128 * row);
    return static_cast<uint16_t>(m.vram[a & 0xFFFF] << 8 | m.vram[(a + 1) & 0xFFFF]);
}

TEST(ScriptPlayer, Cases) {
    // The prefix picks this suite's files out of a directory that it shares with the text
    // stepper's cases.
    for (const auto& file : benchtest::case_files(BRMK_PRESENT_CASES, "script_")) benchtest::expect_case_file(file);
}

// The expected waits follow one rule: one frame for each command, the end included, plus the
// command's own. A pause of n adds n + 1, so 100 gives 2 + 101 = 103. A text adds one for each
// character and line break but none for its closing 0, so A, B, break, C gives 2 + 4 = 6.
TEST(ScriptPlayer, FramesEachCommandSpends) {
    struct Row {
        const char* name;
        std::vector<uint32_t> script;
        std::vector<uint8_t> text;  // at kTexts
        size_t waits;
        // Three fades are waited for in a script without a palette command. The row of palettes,
        // clear, cursor and blanking reaches five while the fade-out routine is still called
        // twice, so the two extra waits do not come from fade-outs.
        size_t fades;  // runs of a fade to its end
    };
    const Row rows[] = {
        {"the end alone: one frame", {cmd(0)}, {}, 1, 3},
        {"a pause of 0: one frame of its own", {cmd(5, 0), cmd(0)}, {}, 3, 3},
        {"a pause of 100: 101 frames of its own", {cmd(5, 100), cmd(0)}, {}, 103, 3},
        {"an empty text: none of its own", {cmd(3, kTexts), cmd(0)}, {0}, 2, 3},
        {"A, B, a line break and C: four", {cmd(3, kTexts), cmd(0)}, {'A', 'B', 13, 'C', 0}, 6, 3},
        {"a sound with no voice slot: none", {cmd(9, 0x2A), cmd(0)}, {}, 2, 3},
        {"palettes, clear, cursor, blanking: none of their own",
         {cmd(2, 0x123456), cmd(4), cmd(6, 0x050007), cmd(7), cmd(8), cmd(0)}, {}, 6, 5},
    };
    for (const Row& row : rows) {
        // The limit must lie above the longest row, which takes 103 frames.
        bench::Case c = play(row.name, row.script, 120);
        // A row without a text leaves kTexts unwritten. The empty text is a different case: it
        // holds the closing 0 alone and must still be laid, because its script points there.
        if (!row.text.empty()) c.piece_bytes(kTexts, row.text);
        // Returning callers may rely on A5 holding $FFFFD720 and on N being clear; D0-D7 and A0-A4
        // are declared free to change.
        c.expect = nlohmann::json::parse(R"({"registers": {"a5": "$FFFFD720"},
            "clobbers": ["d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a3", "a4"],
            "flags": {"n": false}})");
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calls_to(r, kFrameWait), row.waits);
        // A low byte of 1 marks a script that ran to its end, against $FF after an abort.
        EXPECT_EQ(r.cpu.D[0] & 0xFF, 1u);
        EXPECT_EQ(calls_to(r, kFadeOut), 2u) << "the set-up's fade-out and the last";
        EXPECT_EQ(calls_to(r, kFadeWait), row.fades) << "each fade run to its end";
    }
}

// Start is down from the first frame, so each row shows the earliest point at which its command
// notices the button. An aborted row makes two waits: the frame of the command itself and the
// first one inside it. The last row has seven commands and seven waits, so none of them looks at
// Start.
TEST(ScriptPlayer, StartAbortsThePictureTextAndPauseCommandsOnly) {
    struct Row {
        const char* name;
        std::vector<uint32_t> script;
        // With $FF here the player ignores Start: the pause of 100 spends all its 103 frames and
        // the script ends with 1.
        uint8_t skip_flag;
        size_t waits;
        // This is the expected low byte of D0. N must agree with it, since $FF has bit 7 set and 1
        // does not, so a caller can branch on the sign without a test of its own.
        uint8_t flag;
    };
    const Row rows[] = {
        {"in a pause of 100: after its first frame", {cmd(5, 100), cmd(0)}, 0, 2, 0xFF},
        {"in a pause of 100 with the skip flag: all frames", {cmd(5, 100), cmd(0)}, 0xFF, 103, 1},
        {"in a text: before its first character", {cmd(3, kTexts), cmd(0)}, 0, 2, 0xFF},
        {"in a picture: before its first pass", {cmd(1, kHeader), cmd(0)}, 0, 2, 0xFF},
        {"in the other commands: nothing",
         {cmd(2, 0x123456), cmd(4), cmd(6, 0x050007), cmd(7), cmd(8), cmd(9, 3), cmd(0)}, 0, 7, 1},
    };
    for (const Row& row : rows) {
        bench::Case c = play(row.name, row.script, 120);
        c.piece_bytes(kTexts, {'A', 'B', 0});
        // The second long reads as width 1, height 1, column 4, row 1. Text, header and packed
        // tile are laid in all the rows, so a script can use one without further set-up.
        c.piece_bytes(kHeader, be_longs({kPacked, 0x01010401}));
        c.piece_bytes(kPacked, packtest::encode(std::vector<uint8_t>(32, 0x11)));
        c.ram8(brmk::script_skip_flag, row.skip_flag);
        c.pads = {{kStart, 0}};
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(row.name);
        EXPECT_EQ(calls_to(r, kFrameWait), row.waits);
        EXPECT_EQ(r.cpu.D[0] & 0xFF, row.flag);
        // Bit 3 of the status register, value 8, is N.
        EXPECT_EQ((r.cpu.SR & 8) != 0, row.flag == 0xFF) << "N";
        EXPECT_EQ(calls_to(r, kFadeOut), 2u) << "faded out after the abort too";
    }
}

TEST(ScriptPlayer, TypesAtTheCursorAndBreaksLinesToTheMargin) {
    // The operand $080014 holds the column in its top byte and the row in its low word: column 8,
    // row 20. The column also becomes the margin to which the line break returns.
    bench::Case c = play("typed text", {cmd(6, 0x080014), cmd(3, kTexts), cmd(0)});
    c.piece_bytes(kTexts, {'A', 'B', 13, 'C', 0});
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    // The name word is the attribute $8000 plus the font entry, and the fixture's font gives a
    // character its own code, so 'A' ($41) reads $8041.
    EXPECT_EQ(cell(m, 0xC000, 8, 20), 0x8041);
    EXPECT_EQ(cell(m, 0xC000, 9, 20), 0x8042);
    EXPECT_EQ(cell(m, 0xC000, 8, 22), 0x8043) << "two rows down, at the margin";
    // The cell after B stays empty: the line break moves the cursor and draws nothing.
    EXPECT_EQ(cell(m, 0xC000, 10, 20), 0);
    // After C the cursor stands one column past the margin, 8 + 1, and the single break has moved
    // the row from 20 to 22.
    EXPECT_EQ(ram16(m, brmk::text_cursor), 9);
    EXPECT_EQ(ram16(m, brmk::text_cursor + 2), 22);
    EXPECT_EQ(ram16(m, brmk::presentation_context + brmk::script_text_margin), 8);
    EXPECT_EQ(ram16(m, brmk::text_attr), 0x8000);
    EXPECT_EQ(ram16(m, brmk::text_plane_base), 0xC000);
}

TEST(ScriptPlayer, BlanksTheRowsFromTheCursorDownAndPutsItBack) {
    // The cursor goes to column 10, row 26 ($0A, $1A), so that a start away from column 0 shows
    // how the first blanked row differs from the next.
    bench::Case c = play("row blanking", {cmd(6, 0x0A001A), cmd(8), cmd(0)});
    c.ram16(brmk::text_attr, 0x8000);
    // Plane B written over first, so that the blanked cells show.
    c.patches.push_back({bench::Space::Vram, 0xC000, std::vector<uint8_t>(0x1000, 0x77)});
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    for (int col = 0; col < 64; ++col) {
        SCOPED_TRACE("column " + std::to_string(col));
        // The first row takes its 40 blanks from the cursor's column, so columns 10 to 49, and the
        // next takes them from column 0. A blank is $8020, the attribute with a space. Other cells
        // read 0 and not $7777, because the player's screen set-up clears the plane before the
        // script runs.
        EXPECT_EQ(cell(m, 0xC000, col, 26), col >= 10 && col < 50 ? 0x8020 : 0);
        EXPECT_EQ(cell(m, 0xC000, col, 27), col < 40 ? 0x8020 : 0);
    }
    EXPECT_EQ(ram16(m, brmk::text_cursor), 10);
    EXPECT_EQ(ram16(m, brmk::text_cursor + 2), 26);
    // The row is printed from a buffer of 40 spaces at offsets 0 to 39 with a closing 0 at offset
    // 40, which is why a blanked row is 40 cells wide wherever it starts.
    EXPECT_EQ(ram8(m, brmk::text_row_buffer + 39), 0x20);
    EXPECT_EQ(ram8(m, brmk::text_row_buffer + 40), 0);
}

TEST(ScriptPlayer, SoundWaitsWhileTheLastVoiceSlotPlays) {
    // The slot query answers busy, busy, then free (Z set on its third call).
    for (const bool slot : {true, false}) {
        bench::Case c = play(slot ? "sound with a voice slot" : "sound without one", {cmd(9, 0x012A), cmd(0)});
        c.piece_asm(kSlotBusy,
                    "        addq.w  #1,(0xFFFFC000).w\n"
                    "        cmpi.w  #3,(0xFFFFC000).w\n"
                    "        rts\n");
        c.stand_in(kSlotBusy, bench::StandInKind::Floor);
        c.bypass.push_back(kSlotBusy);
        c.ram16(brmk::voice_slot_last, slot ? 1 : 0xFFFF);
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(c.name);
        // Two commands cost two frames, and each of the three slot queries goes with one more, the
        // query that finds the slot free included: 2 + 3 = 5. Without a slot the query is not made
        // at all.
        EXPECT_EQ(calls_to(r, kFrameWait), slot ? 5u : 2u);
        EXPECT_EQ(calls_to(r, kSlotBusy), slot ? 3u : 0u);
        // The effect must be started exactly once, slot or no slot; the loop below would check
        // nothing if the call were absent.
        ASSERT_EQ(calls_to(r, kPlayEffect), 1u);
        for (const auto& e : r.journal) {
            if (e.at == kPlayEffect) {
                EXPECT_EQ(e.regs.D[0] & 0xFFFF, 0x012Au);
            }
            if (e.at == kSlotBusy) {
                // The query is asked about the slot held in voice_slot_last, which this case set
                // to 1.
                EXPECT_EQ(e.regs.D[0] & 0xFFFF, 1u);
            }
        }
    }
}

TEST(ScriptPlayer, SetUpLeavesTheStoryScreen) {
    bench::Case c;
    c.name = "screen set-up";
    lay_player(c);
    // All of VRAM starts as $5A, so a byte that the set-up misses cannot pass for a cleared one,
    // and a byte that it must leave alone can be recognised.
    c.patches.push_back({bench::Space::Vram, 0x0000, std::vector<uint8_t>(0x10000, 0x5A)});
    c.patches.push_back({bench::Space::Vsram, 0, {0x01, 0x23, 0x02, 0x34, 0x03, 0x45}});
    c.call(kScreenSetUp);
    c.trace = {{brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3}};
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) {
            const bool picture = col >= 4 && col < 36 && row >= 1 && row < 26;
            // Picture cells number their tiles row by row from 1: column 4, row 1 names tile 1,
            // and column 35, row 25 names tile 1 + 32 x 24 + 31 = 800. Tile 0 serves the cells
            // outside. The dissolve tests rest on this: tiles 1 to 800 fill VRAM $20 to $641F.
            const uint16_t want = picture ? static_cast<uint16_t>(0x2001 + 32 * (row - 1) + col - 4) : 0;
            ASSERT_EQ(cell(m, 0xA000, col, row), want) << "column " << col << ", row " << row;
        }
    for (uint32_t a = 0; a < 0xF000; ++a) {
        // The 64 x 32 name table takes $1000 bytes at $A000 and was checked cell by cell above;
        // the rest below $F000 must be 0.
        if (a >= 0xA000 && a < 0xB000) continue;
        ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    }
    EXPECT_EQ(m.vram[0xF000], 0x5A) << "the font kept";
    const uint8_t regs[][2] = {{11, 0x00}, {12, 0x81}, {16, 0x01}, {13, 0x38}, {2, 0x28},
                               {4, 0x06},  {5, 0x70},  {17, 0x00}, {18, 0x00}, {3, 0x38}};
    // The register number is cast to int because a uint8_t would be printed as a character.
    for (const auto& [reg, v] : regs) EXPECT_EQ(m.vdp_reg[reg], v) << "register " << int(reg);
    // The register words in their order after the VSRAM fill, and the
    // auto-increment set back to 2 (the fill leaves 1) for the name words.
    std::vector<uint16_t> words;
    // A register write is a word whose top three bits are 100, with the number in the low five
    // bits of the high byte: $8B00 sets register 11 to 0, and $9200 sets register 18 to 0.
    for (const auto& w : r.writes)
        if (w.bytes.size() == 2 && (w.bytes[0] & 0xE0) == 0x80) words.push_back(static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]));
    const std::vector<uint16_t> order = {0x8B00, 0x8C81, 0x9001, 0x8D38, 0x8228, 0x8406,
                                         0x8570, 0x9100, 0x9200, 0x8338, 0x8F02};
    // Without this guard a short list would put the start of the comparison before the vector's
    // beginning.
    ASSERT_GE(words.size(), order.size());
    // Only the tail is compared, so the fills may write registers of their own earlier. The order
    // matters for the last word: the increment must be 2 before name words are written.
    EXPECT_EQ(std::vector<uint16_t>(words.end() - static_cast<long>(order.size()), words.end()), order);
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs), brmk::script_text_palette);
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 4), brmk::script_picture_palette);
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 8), brmk::script_line2_palette);
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 12), brmk::script_line3_palette);
    EXPECT_EQ(m.vdp_reg[15], 2);
    // The 4-byte VSRAM fill leaves the vertical scroll of both planes 0 and
    // reaches no further.
    EXPECT_EQ(m.vsram[0], 0);
    // The array is indexed by word, so a fill of 4 bytes covers entries 0 and 1, and entry 2 must
    // still hold its $0345.
    EXPECT_EQ(m.vsram[1], 0);
    EXPECT_EQ(m.vsram[2], 0x345);
}

// A blend case: screen, new pattern and output in work RAM.
bench::Case blend_case(const std::vector<uint8_t>& screen, const std::vector<uint8_t>& fresh, uint16_t step) {
    bench::Case c;
    c.name = "blend, step " + std::to_string(step);
    c.piece_bytes(brmk::dissolve_masks, masks());
    c.piece_bytes(brmk::dissolve_keep_table, keep_table());
    c.patches.push_back({bench::Space::Ram, 0xFFC000, screen});
    c.patches.push_back({bench::Space::Ram, 0xFFC100, fresh});
    // The step picks one row of 32 bytes in the mask table. It is read from the context that A5
    // points to, so both this word and A5 have to be set.
    c.ram16(brmk::presentation_context + brmk::dissolve_step, step);
    bench::Registers in;
    in.a[0] = 0xFFC000;
    in.a[1] = 0xFFC100;
    in.a[2] = 0xFFC200;
    in.a[5] = brmk::presentation_context;
    c.call(kBlend, in);
    return c;
}

TEST(Dissolve, BlendTakesTheMaskedNewBitsOverTheKeptScreenBits) {
    std::vector<uint8_t> screen(32), fresh(32);
    for (int i = 0; i < 32; ++i) {
        screen[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA5 ^ (i * 17));
        // Every fifth new byte, from byte 0, is 0, which leaves the screen byte to the keep entry
        // for 0 whatever the mask. The others run on from $43 at byte 1 and wrap at 256.
        fresh[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 5 == 0 ? 0x00 : 0x3C + i * 7);
    }
    const std::vector<uint8_t> m = masks(), keep = keep_table();
    // Eight steps of 32 mask bytes walk through the whole table of 256.
    for (uint16_t step = 0; step < 8; ++step) {
        bench::Case c = blend_case(screen, fresh, step);
        c.expect = nlohmann::json::parse(R"({"registers": {"a0": "$00FFC020", "a1": "$00FFC120", "a2": "$00FFC220"},
            "clobbers": ["d0", "d1", "a3", "a4"]})");
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(c.name);
        // The mask pointer ends one row on: step 0 returns the table's start plus 32, and step 7
        // its end at plus 256.
        EXPECT_EQ(r.cpu.A[3], brmk::dissolve_masks + 32u * (step + 1u)) << "past the mask row";
        EXPECT_EQ(r.cpu.A[4], brmk::dissolve_keep_table);
        for (int i = 0; i < 32; ++i) {
            const size_t k = static_cast<size_t>(i);
            ASSERT_EQ(ram8(r.final, 0xFFC200 + k), blend(screen[k], fresh[k], m[32 * step + k], keep)) << "byte " << i;
        }
    }
    // A worked byte: pass 0 selects byte 0's high nibble; new $7C gives
    // v = $70, whose keep entry $0F leaves the screen's low nibble of $A5.
    EXPECT_EQ(blend(0xA5, 0x7C, 0xF0, keep), 0x75);
}

// No expected bytes are worked out here; the bench compares the two ways of running a routine.
// Tables of random bytes lack the regular form of the fixture's, so a shortcut that holds for
// those tables alone would show.
TEST(Dissolve, BlendAndAPassAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        // Random masks and keep table (the whole image's bytes there), a
        // random step and random patterns in work RAM.
        bench::Case c;
        c.name = "blend, seed " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> noise(512);
        // The multiplication wraps at 32 bits and spreads neighbouring seeds far apart. Only the
        // top byte of each state is used, as the low bits of such a generator repeat quickly; x
        // runs on into the VRAM fill below.
        uint32_t x = static_cast<uint32_t>(seed) * 2654435761u;
        for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
        c.piece_bytes(brmk::dissolve_masks, {noise.begin(), noise.begin() + 256});
        c.piece_bytes(brmk::dissolve_keep_table, {noise.begin() + 256, noise.end()});
        // Seeds 1 to 12 modulo 8 reach all the steps from 0 to 7.
        c.ram16(brmk::presentation_context + brmk::dissolve_step, static_cast<uint16_t>(seed % 8));
        bench::Registers in;
        in.a[0] = 0xFFC000;
        in.a[1] = 0xFFC100;
        in.a[2] = 0xFFC200;
        in.a[5] = brmk::presentation_context;
        c.call(kBlend, in);
        benchtest::expect_floor_agrees(c);

        // One pass over a random picture of up to 6 x 4 tiles somewhere on
        // a random plane A, over random patterns.
        bench::Case p;
        p.name = "pass, seed " + std::to_string(seed);
        p.random_seed = seed;
        p.piece_bytes(brmk::dissolve_masks, {noise.begin(), noise.begin() + 256});
        p.piece_bytes(brmk::dissolve_keep_table, {noise.begin() + 256, noise.end()});
        std::vector<uint8_t> vram(0x10000);
        for (auto& b : vram) b = static_cast<uint8_t>((x = x * 1664525u + 1013904223u) >> 24);
        p.patches.push_back({bench::Space::Vram, 0, vram});
        const uint32_t ctx = brmk::presentation_context;
        p.ram16(ctx + brmk::dissolve_step, static_cast<uint16_t>(seed % 8));
        p.ram16(ctx + brmk::picture_width, static_cast<uint16_t>(1 + seed % 6));
        p.ram16(ctx + brmk::picture_height, static_cast<uint16_t>(1 + seed % 4));
        // Positions are chosen without regard to the size, so pictures also run over the edges:
        // seed 9 starts at column 63 with a width of 4, and seed 6 starts at row 30 with a height
        // of 3.
        p.ram16(ctx + brmk::picture_column, static_cast<uint16_t>(seed * 7 % 64));
        p.ram16(ctx + brmk::picture_row, static_cast<uint16_t>(seed * 5 % 32));
        p.ram32(ctx + brmk::picture_tiles, 0xFFC000);
        bench::Registers pin;
        pin.a[5] = ctx;
        p.call(kPass, pin);
        benchtest::expect_floor_agrees(p);
    }
}

// The story screen set up, then command 1 on a header at kHeader; Start
// held from frame `start_from` on (-1: never).
bench::Case picture_case(const std::string& name, uint8_t width, uint8_t height, uint8_t column, uint8_t row,
                         const std::vector<uint8_t>& tiles, int start_from = -1) {
    bench::Case c;
    c.name = name;
    lay_player(c);
    c.piece_bytes(kPacked, packtest::encode(tiles));
    c.piece_bytes(kHeader, be_longs({kPacked, static_cast<uint32_t>(width << 24 | height << 16 | column << 8 | row)}));
    c.patches.push_back({bench::Space::Ram, brmk::presentation_context, std::vector<uint8_t>(88, 0)});
    bench::Registers in;
    in.a[5] = brmk::presentation_context;
    // The set-up has to come first, since the picture blends into the tiles that the name table's
    // cells name.
    c.call(kScreenSetUp, in);
    bench::Registers pic;
    pic.a[0] = kHeader;
    c.call(kPicture, pic);
    if (start_from >= 0) {
        // The idle entries come first, one a frame, so start_from = 0 adds none and Start is down
        // at once.
        c.pads.assign(static_cast<size_t>(start_from), {0, 0});
        c.pads.push_back({kStart, 0});
    }
    c.frame_limit = 30;
    return c;
}

std::vector<uint8_t> pattern(size_t tiles, uint8_t seed) {
    std::vector<uint8_t> t(32 * tiles);
    // Going on by one tile adds 32 x 29 + 3 = 931 to a byte, which is $A3 modulo 256, so
    // neighbouring tiles differ in all their bytes and a mix-up of tiles shows.
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(seed + i * 29 + (i >> 5) * 3);
    return t;
}

// Tile 0 and tile 1 after a dissolve's passes 0 to passes - 1 of the
// pictures' patterns in order (each blended into the tile that its cell
// names), from all-zero tiles.
std::vector<uint8_t> blended(const std::vector<std::vector<uint8_t>>& into_one_tile, int passes) {
    const std::vector<uint8_t> m = masks(), keep = keep_table();
    std::vector<uint8_t> tile(32, 0);
    // Passes are the outer loop, since a pass goes over all the cells before the next begins. With
    // two cells on one tile the order decides which pixels survive, so the loops must not be
    // exchanged.
    for (int k = 0; k < passes; ++k)
        for (const auto& fresh : into_one_tile)
            for (size_t i = 0; i < 32; ++i) tile[i] = blend(tile[i], fresh[i], m[32 * static_cast<size_t>(k) + i], keep);
    return tile;
}

TEST(Dissolve, AOneTilePictureAtColumn4Row1TouchesOnlyTile1) {
    const std::vector<uint8_t> tiles = pattern(1, 0x31);
    const bench::Result r = benchtest::expect_case(picture_case("1 x 1 at (4, 1)", 1, 1, 4, 1, tiles));
    const bench::Memories& m = r.final;
    // The tile equals the new pattern after eight passes, so the fixture's masks together cover it
    // completely.
    EXPECT_EQ(std::vector<uint8_t>(m.vram.begin() + 0x20, m.vram.begin() + 0x40), tiles) << "every pixel once";
    for (uint32_t a = 0x40; a < 0x6420; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    for (uint32_t a = 0; a < 0x20; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    // A finished dissolve sets its step back to 0; an aborted one leaves it, as the abort test
    // shows.
    EXPECT_EQ(ram16(m, brmk::presentation_context + brmk::dissolve_step), 0);
    EXPECT_EQ(ram32(m, brmk::presentation_context + brmk::picture_tiles), brmk::script_picture_buffer);
    EXPECT_EQ(calls_to(r, kFrameWait), 8u);
}

TEST(Dissolve, CellsOutsideThePictureAreaAllBlendIntoTile0) {
    const std::vector<uint8_t> tiles = pattern(2, 0x52);
    // The picture area ends at column 35, so the cells at columns 36 and 37 hold 0 and both name
    // tile 0.
    const bench::Result r = benchtest::expect_case(picture_case("2 x 1 at (36, 3)", 2, 1, 36, 3, tiles));
    const std::vector<uint8_t> a(tiles.begin(), tiles.begin() + 32), b(tiles.begin() + 32, tiles.end());
    EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin(), r.final.vram.begin() + 0x20), blended({a, b}, 8));
    for (uint32_t x = 0x20; x < 0x6420; ++x) ASSERT_EQ(r.final.vram[x], 0) << std::hex << x;
}

TEST(Dissolve, AnAbortKeepsThePassesMadeAndTheirStep) {
    const std::vector<uint8_t> tiles = pattern(1, 0x17);
    for (int from = 0; from < 6; ++from) {
        const bench::Result r =
            benchtest::expect_case(picture_case("Start from frame " + std::to_string(from), 1, 1, 4, 1, tiles, from));
        const bench::Memories& m = r.final;
        const uint16_t step = ram16(m, brmk::presentation_context + brmk::dissolve_step);
        SCOPED_TRACE("Start from frame " + std::to_string(from));
        EXPECT_EQ(ram8(m, brmk::presentation_context + brmk::script_end_flag), 0xFF);
        EXPECT_LT(step, 8);
        // The wait that sees Start ends the picture before another pass, so with three waits made,
        // two passes are on the screen and the step is 2.
        EXPECT_EQ(step, calls_to(r, kFrameWait) - 1) << "one pass after each wait but the last";
        EXPECT_EQ(std::vector<uint8_t>(m.vram.begin() + 0x20, m.vram.begin() + 0x40), blended({tiles}, step));
        // The whole tile is in the buffer even when Start is down from frame 0 and no pass was
        // made.
        EXPECT_EQ(std::vector<uint8_t>(m.ram.begin() + 0x6E40, m.ram.begin() + 0x6E60), tiles) << "unpacked first";
    }
}

TEST(ScriptPlayer, EveryCommandInOneScript) {
    // Cursor, text, picture, palettes, pause, sound, blanking, clearing and
    // the end, with the fades, the font load and the effect stood in.
    const std::vector<uint8_t> tiles = pattern(2, 0x64);
    bench::Case c = play("every command", {cmd(6, 0x040002), cmd(3, kTexts), cmd(1, kHeader), cmd(2, 0x0ABCDE),
                                          cmd(5, 3), cmd(9, 0x0007), cmd(7), cmd(6, 0x000004), cmd(8), cmd(4),
                                          cmd(3, kTexts + 5), cmd(0)},
                         60);
    // The first text takes 5 bytes with its closing 0, so the second begins at kTexts + 5, the
    // operand of the last text command.
    c.piece_bytes(kTexts, {'H', 'I', 13, 'Z', 0, 'O', 'K', 0});
    c.piece_bytes(kHeader, be_longs({kPacked, 0x02010502}));
    c.piece_bytes(kPacked, packtest::encode(tiles));
    c.piece_asm(kSlotBusy, "        addq.w  #1,(0xFFFFC000).w\n        cmpi.w  #2,(0xFFFFC000).w\n        rts\n");
    c.stand_in(kSlotBusy, bench::StandInKind::Floor);
    c.bypass.push_back(kSlotBusy);
    // Slot 0 is a real slot and must lead to a wait; the second query finds it free.
    c.ram16(brmk::voice_slot_last, 0);
    c.keep_frames = true;
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    // 12 commands; the text 4 + 2 characters, the picture's 8 passes, the
    // pause's 4 frames, the sound's 2 slot waits.
    EXPECT_EQ(calls_to(r, kFrameWait), 12u + 6u + 8u + 4u + 2u);
    EXPECT_EQ(r.cpu.D[0] & 0xFF, 1u);
    // The clear took the first text and the picture; the second text stands
    // at the cursor of the second position command.
    EXPECT_EQ(cell(m, 0xC000, 0, 4), 0x804F);
    EXPECT_EQ(cell(m, 0xC000, 1, 4), 0x804B);
    EXPECT_EQ(cell(m, 0xC000, 4, 2), 0);
    // The range is that of tiles 1 to 800, so the clear command has wiped the picture's tiles too.
    for (uint32_t a = 0x20; a < 0x6420; ++a) ASSERT_EQ(m.vram[a], 0) << std::hex << a;
    // Before the clear: the first text typed and the picture dissolved.
    bool seen = false;
    for (const bench::Memories& f : r.frame_ends) {
        if (cell(f, 0xC000, 4, 2) != 0x8048 || cell(f, 0xC000, 5, 2) != 0x8049 || cell(f, 0xC000, 4, 4) != 0x805A) continue;
        // Column 5, row 2 names tile 1 + 32 x 1 + 1 = 34, so the two tiles of the picture lie at
        // $440 to $47F. Text and tiles must be right in the same frame; a frame with half the
        // passes made is skipped.
        if (std::vector<uint8_t>(f.vram.begin() + 0x20 * (1 + 32 * 1 + 1), f.vram.begin() + 0x20 * (1 + 32 * 1 + 3)) != tiles)
            continue;
        seen = true;
        break;
    }
    EXPECT_TRUE(seen) << "a frame with the text and the whole picture";
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs), brmk::script_text_palette);
    // The set-up leaves the picture palette in this pointer, so reading the story palette here
    // proves that a command of the script replaced it.
    EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 4), brmk::script_story_palette);
    EXPECT_EQ(calls_to(r, kFadeOut), 2u);
}

}  // namespace
