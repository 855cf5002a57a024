// The options page (func_09FB74 and its frame loop, actions, redraw, value
// steps and plays) and its printers, on the routine bench over the fixture
// of front_end_fixture.h: its per-line tables name the real steps (A up, B
// down, C the toggle or the plays), its labels stand at the rows of their
// lines, and the pads go through the real joypad read.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "front_end_fixture.h"
#include "genesis_runtime.h"

namespace {

using namespace frontend;

constexpr uint16_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8, kB = 16, kC = 32, kA = 64, kStart = 128;
// The page's loop runs from before this bench frame on; input starts here.
constexpr int kFirstInput = 20;

// Builds a case that calls the page itself. The page loops until it is left, so reaching the frame
// limit is the expected end; a test that leaves by Start puts another expectation in its place.
// keep_frames fills the frame_ends that at() reads. The fixture is laid first, so the caller can
// still replace its tables and set RAM on the returned case.
bench::Case page_case(const std::string& name, int frames) {
    bench::Case c;
    c.name = name;
    lay_fixture(c);
    c.call(kOptionsPage);
    c.frame_limit = frames;
    c.keep_frames = true;
    c.pads.assign(static_cast<size_t>(frames), {0, 0});
    c.expect = nlohmann::json::parse(R"({"end": "frame_limit"})");
    return c;
}

// Presses: each button held for one frame and let go the next, from
// kFirstInput on; returns the frame on which the last one was let go.
int press_each(bench::Case& c, const std::vector<uint16_t>& buttons) {
    // Three buttons are held on frames 20, 22 and 24 and let go on 21, 23 and 25, and 25 is
    // returned. The free frame matters because the page acts on a release. c.frame_limit must
    // already be set, as hold drops presses at or beyond it.
    int f = kFirstInput;
    for (uint16_t b : buttons) {
        hold(c, b, f, f + 1, c.frame_limit);
        f += 2;
    }
    return f - 1;
}

const bench::Memories& at(const bench::Result& r, int frame) { return r.frame_ends.at(static_cast<size_t>(frame)); }

// The label text of line k as shown (attribute cut).
std::string label(const bench::Memories& m, int line) { return cells_text(m, kLabelColumn, kLineRows[line], 2); }

TEST(OptionsPage, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_FRONT_END_CASES, "options_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// Set-up.

TEST(OptionsPage, SetUpPrintsTheLinesItsFlagsOpen) {
    // The option byte counts only when the extra options are on: 0 and 0xFF give the same last
    // line, 2, without them, and 4 against 5 with them.
    const struct {
        const char* name;
        uint8_t extra, option;
        int last;
    } rows[] = {
        {"no extra options", 0, 0, 2},
        {"$FFFCFB alone opens nothing", 0, 0xFF, 2},
        {"extra options", 0xFF, 0, 4},
        {"extra options and $FFFCFB", 0xFF, 0xFF, 5},
    };
    for (const auto& row : rows) {
        bench::Case c = page_case(row.name, 12);
        c.ram8(brmk::extra_options_flag, row.extra).ram8(brmk::option_bytes, row.option);
        c.ram16(brmk::music_test_index, 9).ram16(brmk::sound_test_id, 50);
        c.ram8(brmk::sound_option, 2).ram8(brmk::control_layout, 1).ram8(brmk::skip_messages_option, 0xFF);
        c.ram16(brmk::option_word, 111).ram16(brmk::menu_cursor, 3).ram16(brmk::joypad_latch, 0x1010);
        c.ram16(brmk::text_attr, 0x1000);
        c.ram8(brmk::number_pad_flag, 0xFF);
        const bench::Result r = benchtest::expect_case(c);
        const bench::Memories& m = r.final;
        EXPECT_EQ(ram16(m, brmk::music_test_index), 0) << row.name;
        EXPECT_EQ(ram16(m, brmk::sound_test_id), 1) << row.name;
        EXPECT_EQ(ram16(m, brmk::menu_cursor), 0) << row.name;
        EXPECT_EQ(ram16(m, brmk::menu_last_index), row.last) << row.name;
        EXPECT_EQ(ram16(m, brmk::text_plane_base), 0xC000);
        EXPECT_EQ(calls_of(r, kFadeToBlack).size(), 1u) << "the front-end set-up";
        EXPECT_EQ(calls_of(r, kStarSetUp).size(), 1u);
        // The page's first text keeps the attribute in force, the others $C000.
        EXPECT_EQ(cell(m, 0, 0), 0x1000 + 'O') << row.name;
        // Texts without position codes run on from the cursor: OT fills columns 0 and 1, so column
        // 2 holds the first letter of the text after it.
        EXPECT_EQ(cell(m, 2, 0), 0xC000 + 'T') << row.name;
        // Lines 0-2, always.
        EXPECT_EQ(cells_text(m, 26, 4, 2), "S2") << row.name;
        EXPECT_EQ(cell(m, 26, 4), 0xA000 + 'S');
        EXPECT_EQ(cells_text(m, 11, 7, 3), "K1A");
        EXPECT_EQ(cells_text(m, 11, 9, 3), "K1B");
        EXPECT_EQ(cells_text(m, 11, 11, 3), "K1C");
        EXPECT_EQ(cells_text(m, 36, 14, 2), "ON");
        EXPECT_EQ(ram32(m, brmk::button_map_ptrs), 0xFFFFF9BAu) << "layout 1: A on the second action byte";
        // Lines 3 and 4 and the information line with the extra options.
        const bool extra = row.extra != 0;
        // Closed lines must read as zero cells. The counted constructor is needed, since a literal
        // made of zero characters would give an empty string.
        EXPECT_EQ(cells_text(m, 17, 17, 3), extra ? "M00" : std::string(3, '\0')) << row.name;
        EXPECT_EQ(cells_text(m, 24, 19, 3), extra ? "E01" : std::string(3, '\0')) << row.name;
        EXPECT_EQ(cells_text(m, 3, 26, 11), extra ? "INFOVA12B32" : std::string(11, '\0')) << row.name;
        if (extra) {
            EXPECT_EQ(cell(m, 3, 26), 0xE000 + 'I');
            EXPECT_EQ(ram8(m, brmk::number_pad_flag), 0) << row.name;
        }
        // Line 5 only with both.
        const bool line5 = extra && row.option != 0;
        EXPECT_EQ(cells_text(m, 37, 22, 2), line5 ? "6F" : std::string(2, '\0')) << row.name;
        // The palettes fade in toward lines $111A12, $111A52, $111A72,
        // $111A92.
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs), 0x111A12u);
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 4), 0x111A52u);
        EXPECT_EQ(ram32(m, brmk::palette_source_ptrs + 8), 0x111A72u);
        EXPECT_EQ(fade_log(m), std::vector<uint32_t>{0x111A92}) << row.name;
        // The loop runs: the current label, the stars every frame.
        EXPECT_EQ(label(m, 0), "L0") << row.name;
        EXPECT_GE(calls_of(r, kStarMove).size(), 3u);
    }
}

// ---------------------------------------------------------------------------
// The release rule.

TEST(OptionsPage, EachButtonActsOnceOnTheFrameNothingIsHeld) {
    // Line 0: A steps sound_option up, B down, C toggles skipping messages.
    struct Hold {
        uint16_t mask;
        int from, to;
    };
    const struct {
        const char* name;
        std::vector<Hold> held;
        int acts;                 // the frame of the action, -1 none
        uint16_t cursor;
        uint8_t sound, skip;
    } rows[] = {
        {"A pressed and let go", {{kA, 20, 25}}, 25, 0, 1, 0},
        {"A held long does not repeat", {{kA, 20, 40}}, 40, 0, 1, 0},
        {"up and A held: up gives the code", {{kUp | kA, 20, 23}}, 23, 2, 0, 0},
        {"A and B held, A let go first: only B's release acts",
         {{kA | kB, 20, 23}, {kB, 23, 26}}, 26, 0, 2, 0},
        {"B and C held, C let go first: B still gives the code", {{kB | kC, 20, 23}, {kB, 23, 26}}, 26, 0, 2, 0},
        {"C let go toggles", {{kC, 20, 22}}, 22, 0, 0, 0xFF},
        {"down then up", {{kDown, 20, 21}, {kUp, 24, 25}}, 25, 0, 0, 0},
        {"left and right do nothing", {{kLeft, 20, 23}, {kRight, 25, 28}, {kLeft | kRight, 30, 32}}, -1, 0, 0, 0},
    };
    for (const auto& row : rows) {
        bench::Case c = page_case(row.name, 45);
        for (const Hold& h : row.held) hold(c, h.mask, h.from, h.to, c.frame_limit);
        const bench::Result r = benchtest::expect_case(c);
        // Comparing two neighbouring frames pins the action to this one. The loops below skip the
        // frames between the first and the last release, since a value may rightly differ there:
        // after down, the cursor stands at 1 until up is let go.
        if (row.acts >= 0) {
            const bench::Memories& before = at(r, row.acts - 1);
            const bench::Memories& after = at(r, row.acts);
            const bool changed = ram8(before, brmk::sound_option) != ram8(after, brmk::sound_option) ||
                                 ram8(before, brmk::skip_messages_option) != ram8(after, brmk::skip_messages_option) ||
                                 ram16(before, brmk::menu_cursor) != ram16(after, brmk::menu_cursor);
            EXPECT_TRUE(changed) << row.name << ": acts on frame " << row.acts;
        }
        // Nothing changes before the first release nor after the last.
        const int last = row.held.back().to;
        for (int f = last; f < 45; ++f) {
            const bench::Memories& m = at(r, f);
            ASSERT_EQ(ram16(m, brmk::menu_cursor), row.cursor) << row.name << ", frame " << f;
            ASSERT_EQ(ram8(m, brmk::sound_option), row.sound) << row.name << ", frame " << f;
            ASSERT_EQ(ram8(m, brmk::skip_messages_option), row.skip) << row.name << ", frame " << f;
        }
        for (int f = 0; f < row.held.front().to; ++f) {
            const bench::Memories& m = at(r, f);
            ASSERT_EQ(ram8(m, brmk::sound_option), 0) << row.name << ", frame " << f;
            ASSERT_EQ(ram16(m, brmk::menu_cursor), 0) << row.name << ", frame " << f;
        }
        EXPECT_TRUE(calls_of(r, kTitleAgain).empty()) << row.name;
    }
}

TEST(OptionsPage, StartsReleaseGoesBackToTheTitleKeepingTheOptions) {
    bench::Case c = page_case("Start", 40);
    c.ram8(brmk::extra_options_flag, 0xFF);
    hold(c, kDown, 20, 21, 40);
    hold(c, kA, 22, 23, 40);
    hold(c, kStart, 24, 30, 40);
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09F50A"})");
    const bench::Result r = benchtest::expect_case(c);
    const auto arrival = calls_of(r, kTitleAgain);
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].frame, 30) << "on Start's release";
    EXPECT_EQ(ram8(r.final, brmk::control_layout), 1);
    EXPECT_EQ(ram8(r.final, brmk::extra_options_flag), 0xFF);
}

TEST(OptionsPage, TableRoutinesWithoutATranslationRunByTheirAddress) {
    // Line 0's A and C routines are the case's own code: dispatched by
    // address, they run in the floor; C's returns into the redraw, which
    // shows the value it set on the same frame.
    bench::Case c = page_case("routines of the case's own", 30);
    c.piece_asm(kCaseCode, "        move.b  #1,(sound_option).w\n        rts\n");
    c.piece_asm(kCaseCode + 0x20, "        move.b  #2,(sound_option).w\n        rts\n");
    // Laid after page_case, so these replace the fixture's tables whole: entry 0 is the case's own
    // and the other five repeat the fixture's addresses.
    longs(c, brmk::options_a_routines, {kCaseCode, 0x09FE06, 0x09FE26, 0x09FE2C, 0x09FE4C, 0x09FE6E});
    longs(c, brmk::options_c_routines, {kCaseCode + 0x20, 0x09FE06, 0x09FE26, 0x09FE98, 0x09FE8E, 0x09FE6E});
    press_each(c, {kA, kC});
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram8(at(r, kFirstInput + 1), brmk::sound_option), 1);
    EXPECT_EQ(cells_text(at(r, kFirstInput + 1), 26, 4, 2), "S1");
    EXPECT_EQ(ram8(at(r, kFirstInput + 3), brmk::sound_option), 2);
    EXPECT_EQ(cells_text(at(r, kFirstInput + 3), 26, 4, 2), "S2") << "C's routine returned into the redraw";
    EXPECT_EQ(label(at(r, kFirstInput + 3), 0), "L0");
    int own = 0;
    for (const bench::Miss& m : r.misses)
        if (m.at == kCaseCode || m.at == kCaseCode + 0x20) {
            own += 1;
            EXPECT_FALSE(m.declined);
        }
    EXPECT_EQ(own, 2) << "no translation at either address: both through the miss path";
}

// ---------------------------------------------------------------------------
// The value steps, through the page and its per-line tables.

TEST(OptionsPage, ValueStepsWrapEachLineInItsRange) {
    const uint16_t d = kDown;
    const struct {
        const char* name;
        std::vector<uint16_t> presses;
        uint32_t var;
        bool word;
        std::vector<int> values;  // after each A or B press
    } rows[] = {
        {"sound_option up", {kA, kA, kA}, brmk::sound_option, false, {1, 2, 0}},
        {"sound_option down", {kB, kB, kB}, brmk::sound_option, false, {2, 1, 0}},
        {"control_layout up", {d, kA, kA, kA, kA}, brmk::control_layout, false, {1, 2, 3, 0}},
        {"control_layout down", {d, kB, kB, kB, kB}, brmk::control_layout, false, {3, 2, 1, 0}},
        {"music test 0 down to 13, up to 0", {d, d, d, kB, kA}, brmk::music_test_index, true, {13, 0}},
        {"sound test 1 down to 71, up to 1", {d, d, d, d, kB, kA, kA, kB}, brmk::sound_test_id, true, {71, 1, 2, 1}},
        {"option_word 0 down to 114, up to 0", {kUp, kB, kA}, brmk::option_word, true, {114, 0}},
    };
    for (const auto& row : rows) {
        bench::Case c = page_case(row.name, 50);
        c.ram8(brmk::extra_options_flag, 0xFF).ram8(brmk::option_bytes, 0xFF);
        c.ram8(brmk::control_layout, 0).ram8(brmk::sound_option, 0);
        press_each(c, row.presses);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<int> seen;
        // Follows press_each: the first release is on frame 21 and each press takes two frames.
        // Down and Up presses advance f but record nothing, so seen gets one entry for each A or
        // B.
        int f = kFirstInput + 1;
        for (uint16_t b : row.presses) {
            if (b == kA || b == kB) {
                const bench::Memories& m = at(r, f);
                // The width matters: the high byte comes first, so reading the sound test's word
                // 71 as a byte would give 0.
                seen.push_back(row.word ? ram16(m, row.var) : ram8(m, row.var));
            }
            f += 2;
        }
        EXPECT_EQ(seen, row.values) << row.name;
    }
    // The sound test never shows 0, option_word shows 114: the values are
    // printed on the frame they change.
    bench::Case c = page_case("values shown at once", 40);
    c.ram8(brmk::extra_options_flag, 0xFF).ram8(brmk::option_bytes, 0xFF);
    const int last = press_each(c, {kDown, kDown, kDown, kDown, kB, kDown, kB});
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(cells_text(at(r, last - 4), 24, 19, 3), "E71");
    EXPECT_EQ(ram16(at(r, last), brmk::option_word), 114);
    EXPECT_EQ(cells_text(at(r, last), 4, 22, 6), "END114") << "after line 5's label";
}

TEST(OptionsPage, UpAndDownWrapAtTheLastLineOfTheFlags) {
    const struct {
        uint8_t extra, option;
        int last;
    } rows[] = {{0, 0, 2}, {0, 0xFF, 2}, {0xFF, 0, 4}, {0xFF, 0xFF, 5}};
    for (const auto& row : rows) {
        bench::Case c = page_case("last line " + std::to_string(row.last), 50);
        c.ram8(brmk::extra_options_flag, row.extra).ram8(brmk::option_bytes, row.option);
        std::vector<uint16_t> presses = {kUp};
        for (int i = 0; i < row.last + 1; ++i) presses.push_back(kDown);
        press_each(c, presses);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<int> cursor;
        for (size_t i = 0; i < presses.size(); ++i) cursor.push_back(ram16(at(r, kFirstInput + 1 + 2 * static_cast<int>(i)), brmk::menu_cursor));
        // Up from 0: the last line; then Down through 0, 1, ... to the last.
        std::vector<int> expected = {row.last, 0};
        for (int i = 1; i <= row.last; ++i) expected.push_back(i);
        EXPECT_EQ(cursor, expected) << c.name;
    }
}

// ---------------------------------------------------------------------------
// The printers.

TEST(OptionsPrinters, OptionWordTextsAndNumber) {
    // Four values have texts of their own; the others print NO. and the low byte in hexadecimal,
    // so 111 gives 6F, and 0x1234 loses its high byte and gives 34.
    const struct {
        uint16_t value;
        const char* text;
        const char* digits;  // at column 37, "" none
    } rows[] = {
        {0, "NORMAL", ""}, {112, "END112", ""}, {113, "END113", ""}, {114, "END114", ""},
        {111, "NO.", "6F"}, {1, "NO.", "01"}, {0x1234, "NO.", "34"},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = "option_word " + std::to_string(row.value);
        lay_fixture(c);
        c.ram16(brmk::option_word, row.value);
        // The high word is the column, 0x14 = 20, and the low word the row, as the printer stores
        // them at text_cursor and text_cursor + 2. The routine must keep column 20 but move to row
        // 22; the last check finds row 5 empty.
        c.ram32(brmk::text_cursor, 0x00140005);  // the column the label left; row 5
        c.ram16(brmk::text_plane_base, 0xC000);
        c.call(0x0A005A);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d7", "a0", "a1"]})");
        const bench::Result r = benchtest::expect_case(c);
        const std::string text = row.text;
        EXPECT_EQ(cells_text(r.final, 20, 22, static_cast<int>(text.size())), text) << c.name;
        EXPECT_EQ(cell(r.final, 20, 22), 0xA000 + text[0]) << c.name;
        EXPECT_EQ(cells_text(r.final, 37, 22, 2), *row.digits ? row.digits : std::string(2, '\0')) << c.name;
        if (*row.digits) {
            EXPECT_EQ(cell(r.final, 37, 22), 0xA000 + row.digits[0]) << c.name;
        }
        EXPECT_EQ(cell(r.final, 20, 5), 0) << c.name << ": the row is 22";
    }
}

TEST(OptionsPrinters, ControlLayoutSetsEachPointerBeforeItsText) {
    // A record that names one byte for B and C: C's flag decides it.
    bench::Case c;
    c.name = "control layout with B and C on one byte";
    lay_fixture(c);
    // Four layouts of six longs make 24, and layout 2 starts at long 12, byte 48. Its text
    // addresses are those of K2A, K2B and K2C, which the fixture has laid from 0x1FFA20 on, so no
    // new texts are needed.
    std::vector<uint32_t> table(24, 0);
    const uint32_t record[6] = {0xFFFFF9B9, 0x1FFA20, 0xFFFFF9BB, 0x1FFA24, 0xFFFFF9BB, 0x1FFA28};
    std::copy(record, record + 6, table.begin() + 12);  // layout 2
    longs(c, brmk::control_layout_table, table);
    c.ram8(brmk::control_layout, 2);
    c.ram16(brmk::text_plane_base, 0xC000);
    bench::Registers in;
    // A known stack top fixes where the routine's pushes land: the traced long at 0xFFFEF8 lies 8
    // bytes below it. Another start value would need another trace range.
    in.a[7] = 0xFFFF00;
    c.call(0x09FF34, in);
    // The waits let blanks pass, so that the joypad read sets the action bytes through the
    // pointers just stored. Pad entry 1 holds B, entry 2 C and entry 3 both, matching the
    // frame_ends checked at the end.
    for (int i = 0; i < 5; ++i) c.call(kFrameWait);
    c.pads = {{0, 0}, {kB, 0}, {kC, 0}, {kB | kC, 0}, {0, 0}};
    c.keep_frames = true;
    c.frame_limit = 6;
    c.trace = {{brmk::button_map_ptrs, brmk::button_map_ptrs + 11}, {0xC00000, 0xC00001}, {0xFFFEF8, 0xFFFEFB}};
    c.expect = nlohmann::json::parse(R"({"calls": [{"clobbers": ["d0", "d1", "d2", "a0"]}, {}, {}, {}, {}, {}]})");
    const bench::Result r = benchtest::expect_case(c);
    // Pointer A, text A, pointer B, text B, pointer C, text C; the record
    // on the stack across the first two prints.
    std::vector<std::string> order;
    for (const auto& w : r.writes) {
        if (w.at >= brmk::button_map_ptrs && w.at < brmk::button_map_ptrs + 12) {
            order.push_back("ptr" + std::to_string((w.at - brmk::button_map_ptrs) / 4));
        } else if (w.at == 0xFFFEF8 && w.frame == 0) {
            // Layout 2's record, 2 x 24 = 48 bytes into the table. The check is limited to frame
            // 0, the printer's own call, as later frames may use the same stack bytes.
            EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0x00, 0x09, 0xFF, 0xCA})) << "the record's address";
        } else if (w.at == 0xC00000 && (order.empty() || order.back().rfind("text", 0) != 0)) {
            // A text of three characters makes several data-port writes; a run of them is entered
            // once, so order shows just the changes between pointers and texts. rfind at position
            // 0 tests for the prefix.
            order.push_back("text");
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"ptr0", "text", "ptr1", "text", "ptr2", "text"}));
    EXPECT_EQ(ram32(r.final, brmk::button_map_ptrs + 4), 0xFFFFF9BBu);
    EXPECT_EQ(ram32(r.final, brmk::button_map_ptrs + 8), 0xFFFFF9BBu);
    // After each blank the shared byte holds C's flag.
    ASSERT_GE(r.frame_ends.size(), 4u);
    EXPECT_EQ(ram8(r.frame_ends[1], brmk::action_flags + 2), 0x00) << "B held, C not";
    EXPECT_EQ(ram8(r.frame_ends[2], brmk::action_flags + 2), 0xFF) << "C held";
    EXPECT_EQ(ram8(r.frame_ends[3], brmk::action_flags + 2), 0xFF) << "both";
}

TEST(OptionsPrinters, LabelsRepaintThePreviousLineOnlyAfterAMoveAndBlink) {
    const struct {
        const char* name;
        uint16_t cursor, prev;
    } rows[] = {{"no move", 1, 1}, {"a move from line 1 to 2", 2, 1}};
    for (const auto& row : rows) {
        // 7 and 8 stand on either side of a change of bit 3, which picks the label's attribute: 7
        // & 8 is 0 and gives 0xC000, 8 & 8 is 8 and gives 0xE000.
        for (const uint16_t fc : {uint16_t{0x0007}, uint16_t{0x0008}}) {
            bench::Case c;
            c.name = std::string(row.name) + ", frame counter " + std::to_string(fc);
            lay_fixture(c);
            c.ram16(brmk::menu_cursor, row.cursor).ram16(brmk::menu_cursor_prev, row.prev);
            c.ram16(brmk::frame_counter, fc).ram16(brmk::text_plane_base, 0xC000);
            c.call(kLabelHighlight);
            const bench::Result r = benchtest::expect_case([&] {
                c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "a0", "a1"]})");
                return c;
            }());
            const uint16_t blink = (fc & 8) ? 0xE000 : 0xC000;
            const bool moved = row.cursor != row.prev;
            EXPECT_EQ(cell(r.final, kLabelColumn, kLineRows[row.cursor]), blink + 'L') << c.name;
            EXPECT_EQ(cell(r.final, kLabelColumn, kLineRows[1]), moved ? 0xC000 + 'L' : blink + 'L') << c.name;
            EXPECT_EQ(cells_text(r.final, 11, 7, 3), moved ? "K0A" : std::string(3, '\0')) << c.name;
            EXPECT_EQ(calls_of(r, kTextPrinter).size(), moved ? 5u : 1u) << c.name;
        }
    }
    // On the page, the current label alternates every 8 blanks.
    bench::Case c = page_case("blink", 40);
    const bench::Result r = benchtest::expect_case(c);
    // The set-up is over by frame 12. The phase is taken from frame_counter in the same snapshot,
    // so the check does not depend on how many frames the set-up used.
    for (int f = 12; f < 40; ++f) {
        const bench::Memories& m = at(r, f);
        const uint16_t fc = ram16(m, brmk::frame_counter);
        ASSERT_EQ(cell(m, kLabelColumn, kLineRows[0]), ((fc & 8) ? 0xE000 : 0xC000) + 'L') << "frame " << f;
    }
}

TEST(OptionsPrinters, PlaysAndTheInformationLine) {
    {
        bench::Case c;
        c.name = "music test plays the table's number";
        lay_fixture(c);
        c.ram16(brmk::music_test_index, 5);
        c.call(0x09FE98);
        const bench::Result r = benchtest::expect_case([&] {
            c.expect = nlohmann::json::parse(R"({"registers": {"d0": 35}})");
            return c;
        }());
        const auto music = calls_of(r, kPlayMusic);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].regs.D[0] & 0xFFFF, 35u) << "20 + 3 x 5";
    }
    {
        bench::Case c;
        c.name = "sound test plays its id as an effect";
        lay_fixture(c);
        c.ram16(brmk::sound_test_id, 42);
        c.call(0x09FE8E);
        const bench::Result r = benchtest::expect_case([&] {
            c.expect = nlohmann::json::parse(R"({"registers": {"d0": 42}})");
            return c;
        }());
        const auto effect = calls_of(r, kPlayEffect);
        ASSERT_EQ(effect.size(), 1u);
        EXPECT_EQ(effect[0].regs.D[0] & 0xFFFF, 42u);
    }
    {
        bench::Case c;
        c.name = "information line";
        lay_fixture(c);
        // The plane base starts at 0xE000, so finding the text through cell, which reads at
        // 0xC000, shows that the routine selects plane A itself. The pad flag starts set, so its 0
        // afterwards is the routine's doing.
        c.ram8(brmk::number_pad_flag, 0xFF).ram16(brmk::text_attr, 0xE000).ram16(brmk::text_plane_base, 0xE000);
        c.call(kInfoLine);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d7", "a0", "a1"]})");
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(cells_text(r.final, 3, 26, 11), "INFOVA12B32");
        EXPECT_EQ(cell(r.final, 3, 26), 0xE000 + 'I');
        EXPECT_EQ(ram8(r.final, brmk::number_pad_flag), 0) << "left off for good";
        EXPECT_EQ(ram16(r.final, brmk::text_plane_base), 0xC000);
    }
}

TEST(OptionsPage, TranslationsAgreeWithTheFloor) {
    const uint32_t steps[] = {0x09FDE6, 0x09FDF8, 0x09FE06, 0x09FE18, 0x09FE26, 0x09FE2C, 0x09FE3E,
                              0x09FE4C, 0x09FE60, 0x09FE6E, 0x09FE80};
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        bench::Case c;
        c.name = "value steps from random state " + std::to_string(seed);
        c.random_seed = seed;
        // No values are set here, so the steps start from whatever the seed put in RAM, which may
        // lie outside their ranges; the second and third calls step on from a result.
        for (uint32_t at : steps)
            for (int i = 0; i < 3; ++i) c.call(at);
        benchtest::expect_floor_agrees(c);

        bench::Case p;
        p.name = "printers from random state " + std::to_string(seed);
        lay_fixture(p);
        p.random_seed = seed;
        // The printers look texts up by these values, so they are kept inside the fixture's
        // tables: seeds 1 to 6 give sound tests 11 to 66 and option_word 19 to 114, the last with
        // a text of its own. The two cursors differ for each seed, so the label routine has a
        // previous line to repaint.
        p.ram8(brmk::control_layout, static_cast<uint8_t>(seed & 3));
        p.ram8(brmk::sound_option, static_cast<uint8_t>(seed % 3));
        p.ram16(brmk::music_test_index, static_cast<uint16_t>(seed));
        p.ram16(brmk::sound_test_id, static_cast<uint16_t>(seed * 11));
        p.ram16(brmk::option_word, static_cast<uint16_t>(seed * 19));
        p.ram16(brmk::menu_cursor, static_cast<uint16_t>(seed % 6));
        p.ram16(brmk::menu_cursor_prev, static_cast<uint16_t>((seed + 1) % 6));
        for (uint32_t at : {0x09FFFAu, 0x09FF34u, 0x0A002Au, 0x0A00E2u, 0x0A0248u, 0x0A005Au, kLabelHighlight, kInfoLine})
            p.call(at);
        benchtest::expect_floor_agrees(p);
    }
}

// ---------------------------------------------------------------------------
// The flow.

TEST(OptionsPage, FlowFromTheOptionsAction) {
    // From the main menu's options action with the extra options on: Down
    // three times, then A, B and C, then Start, each pressed and let go.
    bench::Case c;
    c.name = "options action to the title";
    lay_fixture(c);
    c.ram32(brmk::ram_hblank_vector + 2, kRasterHandler);
    c.vdp_registers.push_back({10, 0});
    c.ram16(brmk::raster_line, 120);
    c.ram8(brmk::extra_options_flag, 0xFF).ram8(brmk::control_layout, 2);
    c.call(kOptionsAction);
    c.frame_limit = 60;
    c.keep_frames = true;
    c.pads.assign(60, {0, 0});
    // Start is still down as the action begins and is let go on frame 4. The one arrival must come
    // on the frame in last, so this early release may not send the page back to the title.
    hold(c, kStart, 0, 4, 60);
    const int last = press_each(c, {kDown, kDown, kDown, kA, kB, kC, kStart});
    c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09F50A"})");
    const bench::Result r = benchtest::expect_case(c);
    const auto arrival = calls_of(r, kTitleAgain);
    ASSERT_EQ(arrival.size(), 1u);
    EXPECT_EQ(arrival[0].frame, last);
    // The three Downs are let go on 21, 23 and 25, so A acts on 27, B on 29 and C on 31, and
    // Start's release on 33 is the frame in last.
    const int a = kFirstInput + 7, b = a + 2, cc = b + 2;  // the frames A, B and C act on
    EXPECT_EQ(ram16(at(r, a - 1), brmk::menu_cursor), 3);
    EXPECT_EQ(ram16(at(r, a), brmk::music_test_index), 1) << "A: line 3's up step";
    EXPECT_EQ(cells_text(at(r, a), 17, 17, 3), "M01") << "shown on that frame";
    EXPECT_EQ(ram16(at(r, b), brmk::music_test_index), 0) << "B: line 3's down step";
    EXPECT_EQ(cells_text(at(r, b), 17, 17, 3), "M00");
    const auto music = calls_of(r, kPlayMusic);
    ASSERT_EQ(music.size(), 1u) << "C: line 3's play";
    EXPECT_EQ(music[0].frame, cc);
    EXPECT_EQ(music[0].regs.D[0] & 0xFFFF, 20u);
    EXPECT_EQ(ram8(r.final, brmk::extra_options_flag), 0xFF);
    EXPECT_EQ(ram8(r.final, brmk::control_layout), 2);
    EXPECT_EQ(ram16(r.final, brmk::menu_last_index), 4);
}

}  // namespace
