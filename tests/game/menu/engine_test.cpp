// The menu/screen engine on the routine bench: the entries' values and
// clears, the header's prompt and substitutions (case files), the screen
// set-up's palettes and presentation_state, the scrolling text's columns,
// gaps, pauses and end, the exits (the start-up page's time-out, the
// status page's rise, the stretch table), the floor comparisons and a
// level-start page from its entry to the return. The page handlers of the
// next stage (prompt, page state machine, tally) and the raster wipe are
// stood in for.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace {

using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

constexpr uint32_t kStatusEntry = 0x0BC456;
constexpr uint32_t kScrollEntry = 0x0BC4D8;
constexpr uint32_t kStartUpEntry = 0x0BC506;
constexpr uint32_t kLevelEntry = 0x0BC528;
constexpr uint32_t kEngine = 0x0BC548;
constexpr uint32_t kSetUp = 0x0BD258;
constexpr uint32_t kLength = 0x0BD406;
constexpr uint32_t kBlinker = 0x0BC93A;
constexpr uint32_t kPageMachine = 0x0BC9D2;
constexpr uint32_t kTally = 0x0BCCAE;
constexpr uint32_t kWipe = 0x0BC2DC;
constexpr uint32_t kMusic = 0x1FD83C;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kFontLoad = 0x0B5A64;
constexpr uint32_t kFontLoadOnly = 0x0B5A6A;
constexpr uint32_t kFrameWait = 0x0B61C0;

// Pieces at the handlers' own addresses: a page state machine that
// completes the page on its `n`-th call (setting the random byte when
// asked, just before the level-start page's sound reads it), a tally that is done at once, a
// wipe of one frame; the blinker returns.
constexpr uint32_t kTexts = 0x1FF400;

void page_complete_on(bench::Case& c, int n, int random_byte = -1) {
    const std::string random =
        random_byte < 0 ? "" : "move.b #" + std::to_string(random_byte) + ",(random_seed+1).w\n";
    c.piece_asm(kPageMachine, "addq.w #1,(0xFF0F00).l\ncmpi.w #" + std::to_string(n) + ",(0xFF0F00).l\nbcs.s 1f\n" +
                                  random + "st.b (menu_page_state).w\n1: rts");
    c.piece_asm(kTally, "st.b (menu_tally_wait).w\nrts");
    c.piece_asm(kWipe, "jsr (0x0B61C0).l\nrts");
    c.bypass.push_back(kWipe);
    for (uint32_t at : {kPageMachine, kTally, kWipe}) c.stand_in(at, StandInKind::Floor);
    c.stand_in(kBlinker, StandInKind::Return);
    for (uint32_t at : {kPageMachine, kBlinker, kTally}) c.bypass.push_back(at);
}

// The cartridge's data the screens read: palettes (the fade-out palette
// recognisable), a fade step table, the pad remap; the font loads stood in
// (journalled: the fixture has no packed font).
void lay_data(bench::Case& c) {
    for (uint32_t at : {kFontLoad, kFontLoadOnly}) {
        c.stand_in(at, StandInKind::Return);
        c.bypass.push_back(at);
    }
    std::vector<uint16_t> out(16);
    for (int i = 0; i < 16; ++i) out[static_cast<size_t>(i)] = static_cast<uint16_t>((i * 0x0246) & 0x0EEE);
    c.piece_bytes(brmk::fade_out_palette, big_endian_words(out));
    c.piece_bytes(brmk::fade_step_table, {0x00, 0x10, 0x44, 0x54, 0xAA, 0xBA, 0xEE, 0xFE});
    benchtest::pads_as_given(c);
}

TEST(MenuEngine, HeaderCases) {
    for (const auto& file : benchtest::case_files(BRMK_MENU_CASES, "engine_")) benchtest::expect_case_file(file);
}

TEST(MenuEngine, StatusEntryLeavesTheValuesAndTheTallysStart) {
    const struct {
        const char* name;
        uint8_t items, intro;
        uint8_t want878, want879;
    } rows[] = {
        {"$0B held: three items", 0x0B, 0, 0, 3},
        {"no items, the intro flag: $FF, the count kept", 0, 1, 0xFF, 0x5A},
        {"neither", 0, 0, 0, 0},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        c.bypass = {kSetUp, kEngine};
        c.stand_in(kSetUp, StandInKind::Return);
        c.stand_in(kEngine, StandInKind::Arrive);
        c.ram32(brmk::player_object_ptr, brmk::player_record_a);
        c.ram16(brmk::player_record_a + brmk::player_lives, 3);
        c.ram16(brmk::player_record_a + brmk::player_base_health, 4);
        c.ram16(brmk::player_record_a + brmk::player_health, 2);
        c.ram16(brmk::level_counters, 0x1234);
        c.ram16(brmk::level_counters + 2, 0x0056);
        c.ram8(brmk::progress_vars + 7, row.items);
        c.ram8(brmk::level_intro_flag, row.intro);
        c.ram8(brmk::shared_params + 13, 0x5A);
        c.ram32(brmk::shared_params + 16, 0xDEADBEEF);
        c.call(kStatusEntry);
        c.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$0BC548"})");
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_EQ(r.arrived_at, kEngine) << row.name;
        const bench::Memories& m = r.final;
        EXPECT_EQ(ram16(m, brmk::shared_params), 0x1234);
        EXPECT_EQ(ram16(m, brmk::shared_params + 4), 10) << "(3 - 1) x 4 + 2";
        EXPECT_EQ(ram16(m, brmk::shared_params + 8), 0x0056);
        EXPECT_EQ(ram8(m, brmk::shared_params + 12), row.want878) << row.name;
        EXPECT_EQ(ram8(m, brmk::shared_params + 13), row.want879) << row.name;
        EXPECT_EQ(ram32(m, brmk::shared_params + 16), 0u);
        EXPECT_EQ(ram32(m, brmk::menu_desc_ptr), brmk::menu_page_status);
        EXPECT_EQ(ram8(m, brmk::menu_mode), 0);
        EXPECT_EQ(ram8(m, brmk::menu_tally_wait), 1);
        EXPECT_EQ(ram16(m, brmk::menu_tally_delay), 50);
        EXPECT_EQ(ram16(m, brmk::vdp_reg1_mirror) & 0x40, 0) << "display off";
    }
}

TEST(MenuEngine, SetUpChoosesTheModesPalettesKeepsPresentationStateAndZeroesBothPlanesScrolls) {
    bench::Case c;
    c.name = "set-up, mode $FE";
    lay_data(c);
    c.ram8(brmk::menu_mode, 0xFE);
    c.ram8(brmk::presentation_state, 1);
    // Both planes' scroll words (horizontal and vertical) left by a screen
    // before, and the words on either side of each pair.
    for (const uint32_t layer : {brmk::layer_a, brmk::layer_b}) {
        c.ram16(layer + brmk::layer_hscroll - 2, 0xA5A5);
        c.ram32(layer + brmk::layer_hscroll, 0x01230456);
        c.ram16(layer + brmk::layer_vscroll + 2, 0x5A5A);
    }
    c.call(kSetUp);
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint32_t> want = {brmk::script_text_palette, brmk::menu_palette_3, brmk::menu_palette_1, brmk::script_text_palette};
    for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 4 * k), want[k]) << "line " << k;
        EXPECT_EQ(ram32(r.final, brmk::level_palette_ptrs + 4 * k), want[k]) << "line " << k;
    }
    EXPECT_EQ(ram8(r.final, brmk::presentation_state), 0);
    EXPECT_EQ(ram8(r.final, brmk::shared_params + 32), 1);
    EXPECT_NE(ram16(r.final, brmk::vdp_reg1_mirror) & 0x40, 0) << "display on";
    for (const uint32_t layer : {brmk::layer_a, brmk::layer_b}) {
        EXPECT_EQ(ram16(r.final, layer + brmk::layer_hscroll), 0) << std::hex << layer << ": horizontal scroll";
        EXPECT_EQ(ram16(r.final, layer + brmk::layer_vscroll), 0) << std::hex << layer << ": vertical scroll";
        EXPECT_EQ(ram16(r.final, layer + brmk::layer_hscroll - 2), 0xA5A5) << std::hex << layer;
        EXPECT_EQ(ram16(r.final, layer + brmk::layer_vscroll + 2), 0x5A5A) << std::hex << layer;
    }
}

// --- the scrolling text ---

// Mode $FD from its entry over a description of records, the blank line
// and strings laid; every print journalled with the cursor it printed at.
bench::Case scroll_case(const std::string& name, const std::vector<std::vector<uint8_t>>& records) {
    bench::Case c;
    c.name = name;
    lay_data(c);
    std::vector<uint8_t> desc = {0, 0};
    for (const auto& r : records) desc.insert(desc.end(), r.begin(), r.end());
    c.piece_bytes(brmk::menu_page_scroll, desc);
    c.piece_bytes(brmk::menu_blank_line, {0x20, 0x00});
    c.bypass.push_back(kMusic);
    c.stand_in(kMusic, StandInKind::Return);
    c.piece_asm(kWipe, "jsr (0x0B61C0).l\nrts");
    c.bypass.push_back(kWipe);
    c.stand_in(kWipe, StandInKind::Floor);
    c.call(kScrollEntry);
    c.frame_limit = 3000;
    return c;
}

std::vector<uint8_t> line(uint16_t attr, uint32_t text) {
    return {static_cast<uint8_t>(attr >> 8), static_cast<uint8_t>(attr), static_cast<uint8_t>(text >> 24),
            static_cast<uint8_t>(text >> 16), static_cast<uint8_t>(text >> 8), static_cast<uint8_t>(text)};
}
std::vector<uint8_t> word_record(uint16_t w, uint16_t n) {
    return {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
}
const std::vector<uint8_t> kEnd = {0xFF, 0xFF};

// The texts printed, from the writes of the text pointer and the cursor:
// the vertical blank's count when the pointer was set, the cursor the line
// is printed at (as it stands when the row is written, the last before the
// print) and the string (the blank lines left out). The blank's count, not
// the frame the write fell in, as the game's pass runs across the frame's
// end.
struct Print {
    int blank;
    uint16_t column, row;
    uint32_t text;
};

struct Printed {
    std::vector<Print> prints;
    bench::Result result;
};

Printed run_printing(bench::Case& c) {
    Printed p;
    c.trace.push_back({brmk::frame_counter, brmk::frame_counter + 1});
    c.trace.push_back({brmk::text_cursor, brmk::text_ptr + 3});
    p.result = benchtest::expect_case(c);
    auto value = [](const bench::Write& w) {
        uint32_t v = 0;
        for (uint8_t b : w.bytes) v = v << 8 | b;
        return v;
    };
    int blank = 0;
    uint16_t column = 0;
    bool pending = false;
    for (const bench::Write& w : p.result.writes) {
        if (w.at == brmk::frame_counter) {
            ++blank;
        } else if (w.at == brmk::text_ptr && w.bytes.size() == 4) {
            const uint32_t ptr = value(w);
            pending = ptr >= kTexts && ptr < kTexts + 0x100;
            if (pending) p.prints.push_back({blank, 0, 0, ptr});
        } else if (w.at == brmk::text_cursor && w.bytes.size() == 2) {
            column = static_cast<uint16_t>(value(w));
        } else if (w.at == brmk::text_cursor + 2 && w.bytes.size() == 2 && pending) {
            p.prints.back().column = column;
            p.prints.back().row = static_cast<uint16_t>(value(w));
            pending = false;
        }
    }
    return p;
}

TEST(MenuScroll, LinesAreCentredGapsAndPausesHoldAndTheEndExits) {
    // Strings of 7 and 8 characters; a gap of 0, one of 1, a gap of 3, a
    // pause of 40, then the end.
    bench::Case c = scroll_case("scroll text", {line(0x2000, kTexts), word_record(0xFFFE, 0), line(0x2000, kTexts + 0x10),
                                                word_record(0xFFFE, 1), line(0x4000, kTexts), word_record(0xFFFE, 3),
                                                line(0x2000, kTexts + 0x10), word_record(0xFFFD, 40), line(0x2000, kTexts), kEnd});
    c.piece_bytes(kTexts, {'S', 'E', 'V', 'E', 'N', '.', '7', 0});
    c.piece_bytes(kTexts + 0x10, {'E', 'I', 'G', 'H', 'T', '.', '.', '8', 0});
    c.pads = {{0x00F0, 0}};  // buttons held throughout: ignored
    const Printed run = run_printing(c);
    const std::vector<Print>& prints = run.prints;
    const bench::Result* r = &run.result;
    ASSERT_TRUE(r->calls[0].returned);
    ASSERT_EQ(prints.size(), 5u);
    EXPECT_EQ(prints[0].column, 17) << "7 characters: (40 - 6) >> 1";
    EXPECT_EQ(prints[1].column, 16) << "8 characters";
    // A slot is 16 pixels, a pixel every second frame: 32 frames.
    EXPECT_EQ(prints[1].blank - prints[0].blank, 64) << "gap 0 leaves one empty slot";
    EXPECT_EQ(prints[2].blank - prints[1].blank, 64) << "gap 1 the same";
    EXPECT_EQ(prints[3].blank - prints[2].blank, 32 * 4) << "gap 3: three slots after the gap's";
    EXPECT_EQ(prints[4].blank - prints[3].blank, 64 + 40) << "the pause's slot empty and 40 frames held";
    EXPECT_EQ(ram16(r->final, brmk::text_attr), 0x2000);
    EXPECT_EQ(ram8(r->final, brmk::menu_scroll_done), 0xFF);
    EXPECT_EQ(ram8(r->final, brmk::game_mode), 0xFF);
}

TEST(MenuScroll, ExitStartsOnTheFiftiethFrameFromTheEndRecord) {
    bench::Case c = scroll_case("end", {kEnd});
    std::vector<int> counts;
    std::vector<uint8_t> fade;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        counts.push_back(ram16(m, brmk::loop_frame_counter));
        fade.push_back(ram8(m, brmk::game_mode));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    size_t first = 0;
    while (first < counts.size() && counts[first] != 1) ++first;
    ASSERT_LT(first, counts.size());
    size_t exit = first;
    while (exit < fade.size() && fade[exit] != 0xFF) ++exit;
    ASSERT_LT(exit, fade.size());
    // The count is a pass count: it stops at 50, the pass that starts the
    // exit (whose work may run on past that frame's end).
    EXPECT_EQ(counts.back(), 50);
    EXPECT_LE(exit - first, 50u);
    EXPECT_GE(exit - first, 49u);
}

TEST(MenuScroll, AgreesWithTheFloorOverRandomRecords) {
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        std::vector<std::vector<uint8_t>> records;
        for (int i = 0; i < 6; ++i) {
            const uint32_t k = rng() % 4;
            if (k == 0) records.push_back(word_record(0xFFFE, static_cast<uint16_t>(rng() % 3)));
            else if (k == 1) records.push_back(word_record(0xFFFD, static_cast<uint16_t>(rng() % 20)));
            else records.push_back(line(static_cast<uint16_t>(rng() & 0x6000), kTexts + 0x10 * (rng() % 2)));
        }
        records.push_back(kEnd);
        bench::Case c = scroll_case("random records " + std::to_string(seed), records);
        c.random_seed = seed;
        c.piece_bytes(kTexts, {'A', 'B', 'C', 0});
        c.piece_bytes(kTexts + 0x10, {'L', 'O', 'N', 'G', 'E', 'R', ' ', 'O', 'N', 'E', 0});
        c.ram8(brmk::music_fade_active, 0);
        c.frame_limit = 400;
        benchtest::expect_floor_agrees(c);
    }
    bench::Case s;
    s.name = "set-up";
    s.random_seed = 9;
    lay_data(s);
    s.ram8(brmk::music_fade_active, 0);
    s.ram8(brmk::menu_mode, 0xFF);
    s.call(kSetUp);
    benchtest::expect_floor_agrees(s);
}

TEST(MenuEngine, StringLength) {
    bench::Case c;
    c.name = "length";
    c.piece_bytes(kTexts, {'A', 'B', 0xFF, 0x0D, 'C', 0});
    bench::Registers set;
    set.a[1] = kTexts;
    set.d[1] = 0xFFFFFFFF;
    c.call(kLength, set);
    c.expect = nlohmann::json::parse(R"({"registers": {"d1": "$00000005", "a1": "$001FF406"}, "flags": {"z": true}})");
    benchtest::expect_case(c);
}

// --- the exits ---

bench::Case page_case(const std::string& name, uint32_t entry, int complete_on, int random_byte = -1) {
    bench::Case c;
    c.name = name;
    lay_data(c);
    page_complete_on(c, complete_on, random_byte);
    for (uint32_t at : {brmk::menu_page_status, brmk::menu_page_start_up, brmk::menu_page_level}) c.piece_bytes(at, {0, 0});
    c.bypass.push_back(kMusic);
    c.stand_in(kMusic, StandInKind::Return);
    c.call(entry);
    c.frame_limit = 1200;
    return c;
}

TEST(MenuExits, StartUpPageEndsAfterFiveHundredCountedFrames) {
    bench::Case c = page_case("start-up page", kStartUpEntry, 1);
    std::vector<uint16_t> counts;
    std::vector<uint8_t> mode;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        counts.push_back(ram16(m, brmk::loop_frame_counter));
        mode.push_back(ram8(m, brmk::game_mode));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    // The count is the engine's one a pass once the page is complete (the
    // blinker stood in adds none): the exit comes in the pass that makes it
    // 500, and nothing counts after it.
    EXPECT_EQ(ram16(r.final, brmk::loop_frame_counter), 500);
    EXPECT_EQ(ram8(r.final, brmk::game_mode), 0xFF);
    size_t exit = 0;
    while (exit < mode.size() && mode[exit] != 0xFF) ++exit;
    ASSERT_LT(exit, mode.size());
    EXPECT_GE(counts[exit], 499);
}

TEST(MenuExits, StatusPageRisesThenTheStretchGrowsToTheEnd) {
    bench::Case c = page_case("status page", kStatusEntry, 1);
    c.ram32(brmk::player_object_ptr, brmk::player_record_a);
    // Start held from frame 40 ends the page.
    c.pad_input = [](int f) { return std::array<uint16_t, 2>{static_cast<uint16_t>(f >= 40 ? 0x80 : 0), 0}; };
    std::vector<uint16_t> plane_b, step;
    std::vector<std::vector<uint16_t>> tables;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        plane_b.push_back(ram16(m, brmk::layer_b + brmk::layer_vscroll));
        step.push_back(ram16(m, brmk::shared_params));
        std::vector<uint16_t> t;
        for (uint32_t k = 0; k < 208; ++k) t.push_back(ram16(m, brmk::raster_table + 2 * k));
        tables.push_back(t);
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    // Plane B climbs 2 a pass from 0 and stops at exactly 32: 16 passes, one
    // a frame (a pass's work may end after its frame's end, so a frame's
    // sample can show the next pass's step already).
    size_t rise = 0;
    while (rise < plane_b.size() && plane_b[rise] == 0) ++rise;
    size_t top = rise;
    while (top < plane_b.size() && plane_b[top] != 32) ++top;
    ASSERT_LT(top + 5, plane_b.size());
    EXPECT_GE(top - rise, 14u);
    EXPECT_LE(top - rise, 15u);
    for (size_t f = rise; f <= top; ++f) {
        EXPECT_EQ(plane_b[f] % 2, 0);
        EXPECT_TRUE(f == rise || plane_b[f] - plane_b[f - 1] <= 4) << "frame " << f;
    }
    for (size_t f = top; f < top + 5; ++f) EXPECT_EQ(plane_b[f], 32) << "stops at 32";
    // The stretch: the first table of step 1 is 16, 17, 18, ... from plane
    // B's 32; the step grows by 2 a frame; a step-3 table starts 33, 33, 33,
    // 36, 36, 36.
    bool seen3 = false;
    for (size_t f = 0; f < tables.size(); ++f)
        if (step[f] == 5) {  // the table of step 3 was built in this frame
            seen3 = true;
            EXPECT_EQ(std::vector<uint16_t>(tables[f].begin(), tables[f].begin() + 6), (std::vector<uint16_t>{33, 33, 33, 36, 36, 36}));
            EXPECT_EQ(tables[f][207], 33 + 3 * 69);
        }
    EXPECT_TRUE(seen3);
    EXPECT_EQ(ram8(r.final, brmk::game_mode), 0xFF);
    ASSERT_FALSE(r.journal.empty());
    EXPECT_EQ(r.journal.back().at, kFontLoad) << "the font reloaded last";
}

TEST(MenuExits, LevelStartPageFromItsEntryToTheReturn) {
    for (int seed_byte : {0x02, 0x81}) {
        bench::Case c = page_case("level-start page, random byte " + std::to_string(seed_byte), kLevelEntry, 3, seed_byte);
        c.bypass.push_back(kSound);
        c.stand_in(kSound, StandInKind::Return);
        c.ram8(brmk::level_running_flag, 0);
        c.ram8(brmk::presentation_state, 1);
        c.pad_input = [](int f) { return std::array<uint16_t, 2>{static_cast<uint16_t>(f >= 10 ? 0x40 : 0), 0}; };
        std::vector<uint16_t> step;
        c.after_frame = [&](int) { step.push_back(ram16(bench::memories_now(), brmk::shared_params)); };
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.calls[0].returned);
        int sounds = 0;
        for (const auto& j : r.journal)
            if (j.at == kSound) {
                ++sounds;
                EXPECT_EQ(j.regs.D[0] & 0xFFFF, (seed_byte & 1) ? 39u : 43u);
            }
        EXPECT_EQ(sounds, 1);
        // The stretch steps seen at frame ends: 3, 5, 7, ..., one a frame.
        std::vector<uint16_t> grown;
        for (uint16_t s : step)
            if (s >= 3 && (grown.empty() || s != grown.back())) grown.push_back(s);
        ASSERT_GE(grown.size(), 5u);
        for (size_t k = 1; k < grown.size(); ++k) EXPECT_EQ(grown[k] - grown[k - 1], 2);
        // The palette at the fixture's fade-out colours, presentation_state
        // back at 1.
        for (size_t i = 0; i < 16; ++i) EXPECT_EQ(r.final.cram[i], static_cast<uint16_t>((i * 0x0246) & 0x0EEE)) << "colour " << i;
        EXPECT_EQ(ram8(r.final, brmk::presentation_state), 1);
    }
}

}  // namespace
