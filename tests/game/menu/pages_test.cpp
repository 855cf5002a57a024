// The menu pages' handlers on the routine bench: the page state machine's
// timing and prints through the engine under its real palette fades, the
// item kinds (texts and their substitution, level names, number lines and
// the hidden line 4), the blinking prompt, and the floor comparisons. The
// text printer is stood in for by a piece that logs each print (frame,
// attribute, cursor, string) so that a page's prints can be read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "page_fixture.h"

namespace {

using namespace menufixture;
using benchtest::big_endian_words;
using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;
using bench::StandInKind;

constexpr uint32_t kLevelEntry = 0x0BC528;
constexpr uint32_t kStatusEntry = 0x0BC456;
constexpr uint32_t kBlinker = 0x0BC93A;
constexpr uint32_t kStateMachine = 0x0BC9D2;
constexpr uint32_t kItemPrint = 0x0BCA82;
constexpr uint32_t kTally = 0x0BCCAE;
constexpr uint32_t kSound = 0x1FD922;

constexpr uint32_t kTexts = 0x1FF400;

// A page through the engine: header (prompt mode, the prompt at column 5
// row 25 when non-zero), then the records.
bench::Case page_case(const std::string& name, uint32_t entry, uint32_t desc, int16_t prompt_mode,
                      const std::vector<std::vector<uint8_t>>& records) {
    bench::Case c;
    c.name = name;
    lay_screen(c);
    log_prints(c);
    std::vector<uint8_t> d = big_endian_words({static_cast<uint16_t>(prompt_mode)});
    if (prompt_mode != 0) {
        const std::vector<uint8_t> h = big_endian_words({0x2000, 5, 25, static_cast<uint16_t>((kTexts + 0x80) >> 16),
                                                         static_cast<uint16_t>(kTexts + 0x80)});
        d.insert(d.end(), h.begin(), h.end());
    }
    for (const auto& r : records) d.insert(d.end(), r.begin(), r.end());
    c.piece_bytes(desc, d);
    c.piece_bytes(kTexts, {'H', 'E', 'L', 'L', 'O', 0});
    c.piece_bytes(kTexts + 0x80, {'P', 'R', 'E', 'S', 'S', 0});
    c.bypass.push_back(kSound);
    c.stand_in(kSound, StandInKind::Return);
    c.call(entry);
    c.frame_limit = 600;
    return c;
}

TEST(MenuPages, ItemsComeUpByTheTimingRuleThenThePromptBlinks) {
    // Mode $FF: a text (delay 0), the level's name (delay 3), number line 2
    // (delay 5), the end; the prompt once the page is complete. A held from
    // frame 220 ends the page.
    const std::vector<int16_t> delays = {0, 3, 5};
    bench::Case c = page_case("four records", kLevelEntry, brmk::menu_page_level, -1,
                              {record(0, 0x2000, 10, 4, kTexts), record(3, 0x4000, 20, 6, 0x80000000),
                               record(5, 0x2000, 3, 8, 2), {0xFF, 0xFF}});
    c.ram16(brmk::level_number, 6);  // node 2's name
    c.piece_bytes(brmk::map_node_table + 28, {0x00, 0x1F, 0xF4, 0x40});
    c.piece_bytes(kTexts + 0x40, {'R', 'E', 'E', 'F', 0});
    c.ram16(brmk::shared_params + 4, 1234);
    c.pad_input = [](int f) { return std::array<uint16_t, 2>{static_cast<uint16_t>(f >= 220 ? 0x40 : 0), 0}; };
    std::vector<int> fade_running;
    std::vector<uint16_t> counter;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        counter.push_back(ram16(m, brmk::frame_counter));
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.calls[0].returned);
    const std::vector<Print> p = prints_of(r.final);
    // Items: each printed twice (the number line: label and number twice).
    std::vector<Print> items, prompts;
    for (const Print& x : p) {
        const bool prompt = x.text == kTexts + 0x80 || x.text == sx(brmk::prompt_blank_buffer);
        (prompt ? prompts : items).push_back(x);
    }
    ASSERT_EQ(items.size(), 8u);
    // The text: first in $E000, then its attribute with priority, same place.
    EXPECT_EQ(items[0].attr, 0xE000);
    EXPECT_EQ(items[1].attr, 0xA000);
    EXPECT_EQ(items[0].column, 10);
    EXPECT_EQ(items[1].row, 4);
    // The name "REEF" (4 characters) centred on column 20: from 18.
    EXPECT_EQ(items[2].text, kTexts + 0x40u);
    EXPECT_EQ(items[2].column, 18);
    EXPECT_EQ(items[3].attr, 0xC000);
    // Number line 2: the label, the number from column 29.
    EXPECT_EQ(items[4].text, brmk::status_label_2);
    EXPECT_EQ(items[5].text, sx(brmk::number_text_buffer));
    EXPECT_EQ(items[5].column, 29);
    EXPECT_EQ(items[5].row, 8);
    // Timing: the final print of one item, then the next fetched on the
    // next frame, its reveal max(0, -1 + delay) frames after that.
    const uint16_t final_of[] = {items[1].frame, items[3].frame};
    const uint16_t reveal_of[] = {items[2].frame, items[4].frame};
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(reveal_of[k] - (final_of[k] + 1), std::max(0, -1 + delays[static_cast<size_t>(k + 1)])) << "item " << k + 1;
    // Between a reveal and its final print the fade runs (about 14 frames).
    EXPECT_GE(items[1].frame - items[0].frame, 10);
    // The prompt: none before the page is complete, then 16 frames shown,
    // 16 blanked.
    ASSERT_GE(prompts.size(), 40u);
    EXPECT_GT(prompts.front().frame, items.back().frame);
    int run = 0;
    for (size_t k = 1; k < prompts.size(); ++k) {
        if (prompts[k].text == prompts[k - 1].text) {
            ++run;
        } else {
            EXPECT_TRUE(k <= 20 || run + 1 == 16) << "print " << k << ": a run of " << run + 1;
            run = 0;
        }
    }
    EXPECT_EQ(ram8(r.final, brmk::menu_page_state), 0xFF);
}

TEST(MenuPages, NegativeFirstRecordCompletesAtOnceAndPrintsNothing) {
    bench::Case c = page_case("empty page", kLevelEntry, brmk::menu_page_level, 0, {{0x80, 0x00}});
    c.pad_input = [](int f) { return std::array<uint16_t, 2>{static_cast<uint16_t>(f >= 30 ? 0x40 : 0), 0}; };
    std::vector<uint8_t> state;
    c.after_frame = [&](int) { state.push_back(ram8(bench::memories_now(), brmk::menu_page_state)); };
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_TRUE(prints_of(r.final).empty());
    size_t complete = 0;
    while (complete < state.size() && state[complete] != 0xFF) ++complete;
    EXPECT_LT(complete, 20u) << "complete once the set-up's fade is over";
}

TEST(MenuPages, StatusPageCountsEightTimesAsFastWithAButtonAndSounds) {
    // Delays 10 then 10: held A from the start; each reveal plays $3E.
    bench::Case c = page_case("status page", kStatusEntry, brmk::menu_page_status, 0,
                              {record(10, 0x2000, 1, 1, kTexts), record(10, 0x2000, 1, 2, kTexts), {0xFF, 0xFF}});
    c.ram32(brmk::player_object_ptr, brmk::player_record_a);
    c.piece_asm(kTally, "st.b (menu_tally_wait).w\nrts");
    c.stand_in(kTally, StandInKind::Floor);
    c.bypass.push_back(kTally);
    c.pads = {{0x40, 0}};
    const bench::Result r = benchtest::expect_case(c);
    int sounds = 0;
    for (const auto& j : r.journal)
        if (j.at == kSound && (j.regs.D[0] & 0xFFFF) == 0x3E) ++sounds;
    EXPECT_EQ(sounds, 2);
    const std::vector<Print> p = prints_of(r.final);
    ASSERT_GE(p.size(), 4u);
    // First: 10 counted by 8 reveals on the second frame (10 - 8 = 2, then
    // -6); the next: max(0, -6 + 10) = 4, one frame by 8 (-4): the fetch
    // frame itself.
    EXPECT_EQ(p[2].frame - (p[1].frame + 1), 0);
}

// --- the items, called directly ---

bench::Result item(const std::string& name, const std::vector<uint8_t>& rec, const std::function<void(bench::Case&)>& more) {
    bench::Case c;
    c.name = name;
    log_prints(c);
    c.piece_bytes(kTexts + 0x100, rec);
    lay_powers(c);
    more(c);
    bench::Registers set;
    set.a[0] = kTexts + 0x104;
    c.call(kItemPrint, set);
    return benchtest::expect_case(c);
}

TEST(MenuPages, ItemKinds) {
    {
        const bench::Result r = item("cleared choice", record(0, 0, 4, 5, brmk::cleared_choice_text), [](bench::Case& c) {
            c.ram16(brmk::progress_level, 8);
            c.ram8(brmk::level_flag_table + 4, 0x80);
        });
        EXPECT_EQ(prints_of(r.final).at(0).text, brmk::cleared_choice_alt_text);
        EXPECT_EQ(r.calls[0].out.USP, kTexts + 0x10Cu);
        const bench::Result k = item("cleared choice, flag clear", record(0, 0, 4, 5, brmk::cleared_choice_text),
                                     [](bench::Case& c) { c.ram16(brmk::progress_level, 8); });
        EXPECT_EQ(prints_of(k.final).at(0).text, brmk::cleared_choice_text);
    }
    for (uint16_t level : {18, 19, 20}) {
        const bench::Result r = item("level " + std::to_string(level), record(0, 0, 20, 5, 0xFFFFFFFF), [level](bench::Case& c) {
            c.ram16(brmk::level_number, level);
            c.ram8(brmk::option_bytes, 0xFF);
            c.piece_bytes(brmk::level_name_alt_text, {'D', 'E', 'E', 'P', 'S', 0});
            c.piece_bytes(brmk::map_node_table + 14 * 8, {0x80, 0x1F, 0xF4, 0x00});
            c.piece_bytes(brmk::map_node_table + 14 * 9, {0x80, 0x1F, 0xF4, 0x00});
            c.piece_bytes(kTexts, {'R', 'E', 'E', 'F', 0});
        });
        const Print p = prints_of(r.final).at(0);
        if (level < 20) {
            EXPECT_EQ(p.text, brmk::level_name_alt_text) << level;
            EXPECT_EQ(p.column, 17) << "5 characters on column 20";
        } else {
            EXPECT_EQ(p.text, kTexts) << level;
            EXPECT_EQ(p.column, 18) << "4 characters";
        }
    }
    {
        // Line 4 hidden: the next record (delay 6) fetched at once from -4.
        std::vector<uint8_t> two = record(0, 0, 1, 1, 4);
        const std::vector<uint8_t> next = record(6, 0, 1, 2, kTexts);
        two.insert(two.end(), next.begin(), next.end());
        const bench::Result r = item("line 4 hidden", two, [](bench::Case& c) {
            c.ram16(brmk::shared_params + 12, 0xFF03);
            c.ram8(brmk::menu_page_state, 2);
        });
        EXPECT_TRUE(prints_of(r.final).empty());
        EXPECT_EQ(ram32(r.final, brmk::menu_desc_ptr), kTexts + 0x10Eu) << "on the next record's attribute";
        EXPECT_EQ(ram8(r.final, brmk::menu_page_state), 1);
        EXPECT_EQ(static_cast<int16_t>(ram16(r.final, brmk::menu_page_delay)), 6 - 4 - 1);
        const bench::Result five = item("line 5 lifted", record(0, 0, 1, 10, 5),
                                        [](bench::Case& c) { c.ram16(brmk::shared_params + 12, 0xFF03); });
        EXPECT_EQ(prints_of(five.final).at(0).row, 7);
    }
}

// The level-name item compares k = level_number / 2 as a word: the first
// print (reached from state 1) and the final print (state 2, where D1's
// upper word is whatever the star move left) name the same string.
TEST(MenuPages, LevelNameAlternativeWhateverD1sUpperWordHolds) {
    const struct {
        const char* print;
        uint32_t entry;
        uint32_t d1;
    } rows[] = {{"first", kItemPrint, 0x00000000}, {"first", kItemPrint, 0x00010000}, {"first", kItemPrint, 0xFFFF0009},
                {"final", kStateMachine + 0x1FC, 0x00000000}, {"final", kStateMachine + 0x1FC, 0x00013FFE},
                {"final", kStateMachine + 0x1FC, 0x8000FFFF}};
    static_assert(kStateMachine + 0x1FC == 0x0BCBCE, "state 2, the final print");
    for (uint16_t level : {18, 19}) {
        for (const auto& row : rows) {
            bench::Case c;
            c.name = std::string(row.print) + " print, level " + std::to_string(level) + ", D1 " + std::to_string(row.d1);
            log_prints(c);
            c.piece_bytes(kTexts + 0x100, record(0, 0x2000, 20, 5, 0xFFFFFFFF));
            c.ram16(brmk::level_number, level);
            c.ram8(brmk::option_bytes, 0x01);
            c.piece_bytes(brmk::level_name_alt_text, {'D', 'E', 'E', 'P', 'S', 0});
            c.piece_bytes(brmk::map_node_table + 14 * 8, {0x80, 0x1F, 0xF4, 0x00});
            c.piece_bytes(kTexts, {'R', 'E', 'E', 'F', 0});
            c.ram32(brmk::menu_desc_ptr, kTexts + 0x102);
            c.ram8(brmk::menu_page_state, 2);
            bench::Registers set;
            set.a[0] = kTexts + 0x104;
            set.d[1] = row.d1;
            c.call(row.entry, set);
            const bench::Result r = benchtest::expect_case(c);
            const std::vector<Print> p = prints_of(r.final);
            ASSERT_EQ(p.size(), 1u) << c.name;
            EXPECT_EQ(p[0].text, brmk::level_name_alt_text) << c.name;
            EXPECT_EQ(p[0].column, 17) << c.name;
        }
    }
}

TEST(MenuPages, PromptOnTheStatusPageFollowsPlaneBsRise) {
    const struct {
        uint16_t scroll;
        bool counted;
        uint32_t text;
    } rows[] = {{0, true, kTexts + 0x80}, {2, false, sx(brmk::prompt_blank_buffer)}, {4, false, 0}, {30, false, 0},
                {32, true, brmk::status_prompt_text}};
    for (const auto& row : rows) {
        bench::Case c;
        c.name = "scroll " + std::to_string(row.scroll);
        log_prints(c);
        c.piece_bytes(kTexts + 0x80, {'G', 'O', 0});
        c.ram16(brmk::menu_prompt_mode, 1);
        c.ram32(brmk::menu_prompt_text, kTexts + 0x80);
        c.ram8(brmk::menu_mode, 0);
        c.ram16(brmk::layer_b + brmk::layer_vscroll, row.scroll);
        c.ram16(brmk::loop_frame_counter, 3);
        lay_powers(c);
        c.call(kBlinker);
        const bench::Result r = benchtest::expect_case(c);
        const std::vector<Print> p = prints_of(r.final);
        EXPECT_EQ(ram16(r.final, brmk::loop_frame_counter), row.counted ? 4 : 3) << row.scroll;
        if (row.text == 0) {
            EXPECT_TRUE(p.empty()) << row.scroll;
        } else {
            ASSERT_EQ(p.size(), 1u) << row.scroll;
            EXPECT_EQ(p[0].text, row.text) << row.scroll;
        }
        if (row.scroll == 32) {
            EXPECT_EQ(p[0].column, 7);
            EXPECT_EQ(p[0].row, 23);
            EXPECT_EQ(p[0].attr, 0xC000);
        }
    }
}

TEST(MenuPages, StateMachineAndItemPrintAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "records from seed " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> d;
        for (int k = 0; k < 5; ++k) {
            const uint32_t kind = rng() % 4;
            const uint32_t it = kind == 0 ? kTexts : kind == 1 ? 0x80000000u : kind == 2 ? 1 + rng() % 6 : brmk::cleared_choice_text;
            const std::vector<uint8_t> rec = record(static_cast<int16_t>(rng() % 6), static_cast<uint16_t>(rng() & 0x6000),
                                                    static_cast<uint16_t>(rng() % 40), static_cast<uint16_t>(rng() % 28), it);
            d.insert(d.end(), rec.begin(), rec.end());
        }
        d.insert(d.end(), {0xFF, 0xFF});
        c.piece_bytes(kTexts + 0x200, d);
        c.piece_bytes(kTexts, {'A', 'B', 'C', 0});
        c.ram32(brmk::menu_desc_ptr, kTexts + 0x200);
        c.ram8(brmk::menu_page_state, 0);
        c.ram16(brmk::menu_page_delay, 0);
        c.ram8(brmk::menu_mode, rng() % 2 ? 0 : 0xFF);
        c.ram16(brmk::level_number, static_cast<uint16_t>(2 + rng() % 40));
        c.piece_bytes(brmk::map_node_table, std::vector<uint8_t>(14 * 24, 0x00));
        for (int k = 0; k < 40; ++k) {
            bench::Registers set;
            c.call(0x0B61C0);
            c.call(0x0B6A4A);  // a fade step, so that fades run out
            c.call(kStateMachine, set);
        }
        c.frame_limit = 60;
        c.trace = {{0xC00000, 0xC00007}};
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
