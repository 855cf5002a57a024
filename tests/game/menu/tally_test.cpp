// The status page's tally and prize display on the routine bench: the case
// files (the driver's waits, the counting step, the lines' starts and the
// prizes), the counting of 100 chunk by chunk, an amount of 0 wrapping
// round, the prize icons' cells, sounds and pauses, the floor comparisons,
// and a whole status page through the menu engine from its 50-frame wait
// to the exit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

constexpr uint32_t kDriver = 0x0BCCAE;
constexpr uint32_t kLine3 = 0x0BCCF4;
constexpr uint32_t kCounting = 0x0BCFE4;
constexpr uint32_t kPrizes = 0x0BCE3C;
constexpr uint32_t kStatusEntry = 0x0BC456;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kFadeStep = 0x0B6A4A;
constexpr uint32_t kNumber = 0x0B67CC;
constexpr uint32_t kSound = 0x1FD922;
constexpr uint32_t kPlaneB = 0x0B5A04;
constexpr uint32_t kStarsMove = 0x0BD14C;
constexpr uint32_t kStarsDraw = 0x0BD1F8;

// The fourth line as a page with one provides it: its value (the word at
// +12) times 500, shown and counted like the first two; a negative value
// (no fourth line) goes on to the end at once.
const char* const kLine3Piece =
    "move.w #16,(text_cursor+2).w\n"
    "tst.b (menu_tally_state).w\n"
    "bmi.s 2f\n"
    "tst.b (shared_params+12).w\n"
    "bmi.s 3f\n"
    "moveq #0,d1\n"
    "move.w (shared_params+12).w,d1\n"
    "mulu.w #500,d1\n"
    "move.l d1,(shared_params+12).w\n"
    "jsr (0x0BD082).l\n"
    "jmp (0x0BD0B4).l\n"
    "2: lea (shared_params+12).w,a1\n"
    "jmp (0x0BCFE4).l\n"
    "3: jmp (0x0BD100).l\n";

void lay_line3(bench::Case& c) {
    c.piece_asm(kLine3, kLine3Piece);
    c.stand_in(kLine3, StandInKind::Floor);
}

// Returns at the number service, the printer and the sound, journalled.
void quiet(bench::Case& c, std::initializer_list<uint32_t> more = {}) {
    for (uint32_t at : {kNumber, kPrinter, kSound}) {
        c.bypass.push_back(at);
        c.stand_in(at, StandInKind::Return);
    }
    for (uint32_t at : more) {
        c.bypass.push_back(at);
        c.stand_in(at, StandInKind::Return);
    }
}

std::vector<uint32_t> d_of(const bench::Result& r, uint32_t at, int reg) {
    std::vector<uint32_t> out;
    for (const auto& j : r.journal)
        if (j.at == at) out.push_back(j.regs.D[reg]);
    return out;
}

TEST(StatusTally, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MENU_CASES, "tally_")) benchtest::expect_case_file(file);
}

TEST(StatusPrizes, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_MENU_CASES, "prize_")) benchtest::expect_case_file(file);
}

// Line 0 counting 100, a frame a call: the amount, total and score that
// each call prints, and its tick.
TEST(StatusTally, HundredIsCountedInThirtyOneFramesByShrinkingChunks) {
    bench::Case c;
    c.name = "count 100";
    quiet(c);
    c.ram8(brmk::menu_tally_wait, 0).ram8(brmk::menu_tally_state, 0xFF).ram16(brmk::menu_tally_step, 0);
    c.ram32(brmk::shared_params, 100).ram32(brmk::shared_params + 16, 40).ram32(brmk::score, 7000);
    for (int k = 0; k < 31; ++k) c.call(kFrameWait).call(kDriver);
    c.frame_limit = 40;
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint32_t> printed = d_of(r, kNumber, 1);
    ASSERT_EQ(printed.size(), 3u * 31);
    const std::vector<uint32_t> chunks_expected = {12, 11, 9, 8, 7, 6, 5, 5, 4, 4, 3, 3, 2, 2, 2, 2,
                                                   1,  1,  1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint32_t before = 100;
    std::vector<uint32_t> chunks;
    for (size_t k = 0; k < 31; ++k) {
        const uint32_t amount = printed[3 * k], total = printed[3 * k + 1], score = printed[3 * k + 2];
        chunks.push_back(before - amount);
        before = amount;
        EXPECT_EQ(total - 40, 100 - amount) << "call " << k;
        EXPECT_EQ(score - 7000, 100 - amount) << "call " << k;
    }
    EXPECT_EQ(chunks, chunks_expected);
    const std::vector<uint32_t> sounds = d_of(r, kSound, 0);
    ASSERT_EQ(sounds.size(), 31u);
    for (size_t k = 0; k < sounds.size(); ++k) {
        EXPECT_TRUE(sounds[k] == 14 || sounds[k] == 15) << k;
        if (k > 0) {
            EXPECT_NE(sounds[k], sounds[k - 1]) << "the ticks alternate frame by frame, " << k;
        }
    }
    EXPECT_EQ(ram16(r.final, brmk::menu_tally_step), 1);
    EXPECT_EQ(ram8(r.final, brmk::menu_tally_wait), 1);
    EXPECT_EQ(ram16(r.final, brmk::menu_tally_delay), 30);
}

// With a button held the rest is halved: 100 takes 8 calls, leaving 50,
// 25, 13, 7, 4, 2, 1 and 0.
TEST(StatusTally, HeldButtonHalvesTheRest) {
    bench::Case c;
    c.name = "count 100 held";
    quiet(c);
    c.ram8(brmk::menu_tally_wait, 0).ram8(brmk::menu_tally_state, 0xFF).ram16(brmk::menu_tally_step, 1);
    c.ram8(brmk::joypad_latch, 0x10).ram32(brmk::shared_params + 4, 100);
    for (int k = 0; k < 8; ++k) c.call(kDriver);
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint32_t> printed = d_of(r, kNumber, 1);
    ASSERT_EQ(printed.size(), 24u);
    const uint32_t left[] = {50, 25, 13, 7, 4, 2, 1, 0};
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(printed[3 * k], left[k]) << k;
    EXPECT_EQ(ram16(r.final, brmk::menu_tally_step), 2);
}

// An amount of 0 (line 1 without energy) counts 1 and wraps round: 163
// calls later it is 0 again and the total and score are where they began,
// having passed through $FFFFFFFF.
TEST(StatusTally, AmountOfZeroWrapsRoundAndEndsWhereItBegan) {
    for (int calls : {162, 163}) {
        bench::Case c;
        c.name = "count 0, " + std::to_string(calls) + " calls";
        quiet(c);
        c.ram8(brmk::menu_tally_wait, 0).ram8(brmk::menu_tally_state, 0xFF).ram16(brmk::menu_tally_step, 1);
        c.ram32(brmk::shared_params + 4, 0).ram32(brmk::shared_params + 16, 0x1234).ram32(brmk::score, 0x5678);
        for (int k = 0; k < calls; ++k) c.call(kDriver);
        c.frame_limit = 20;
        const bench::Result r = benchtest::expect_case(c);
        const std::vector<uint32_t> printed = d_of(r, kNumber, 1);
        ASSERT_EQ(printed.size(), 3u * static_cast<size_t>(calls));
        EXPECT_EQ(printed[0], 0xFFFFFFFFu) << "the first chunk of 1 wraps the amount";
        bool wrapped = false;
        for (size_t k = 1; k < printed.size() / 3; ++k) wrapped |= printed[3 * k + 1] < printed[3 * k - 2];
        if (calls == 163) {
            EXPECT_TRUE(wrapped) << "the total passes through $FFFFFFFF";
            EXPECT_EQ(ram32(r.final, brmk::shared_params + 4), 0u);
            EXPECT_EQ(ram32(r.final, brmk::shared_params + 16), 0x1234u);
            EXPECT_EQ(ram32(r.final, brmk::score), 0x5678u);
            EXPECT_EQ(ram16(r.final, brmk::menu_tally_step), 2);
        } else {
            EXPECT_NE(ram32(r.final, brmk::shared_params + 4), 0u);
            EXPECT_EQ(ram16(r.final, brmk::menu_tally_step), 1) << "not counted out after 162";
        }
    }
}

// A prize's icons: the caption, the tiles sent, each icon's four cells
// column by column from column 36 leftward, its sound before it, then a
// pause of 26 frames (5 with Start) with the stars moved and drawn every
// frame, and one frame more after the last.
struct PrizeRow {
    uint16_t number;
    uint16_t row;
    bool start;
    uint32_t tiles;
    uint16_t vram;
    uint16_t sound;
    int icons;
    int pause;
};

TEST(StatusPrizes, IconsSoundsAndPauses) {
    const PrizeRow rows[] = {{2, 13, false, 0x0154E0, 0x0020, 23, 3, 26},
                             {7, 13, false, 0x015FA0, 0x00A0, 26, 5, 26},
                             {9, 13, false, 0x018D20, 0x01A0, 68, 1, 26},
                             {5, 31, true, 0x015FA0, 0x00A0, 26, 3, 5}};
    for (const PrizeRow& row : rows) {
        bench::Case c;
        c.name = "prize " + std::to_string(row.number);
        quiet(c, {kPlaneB, kStarsMove, kStarsDraw});
        std::vector<uint8_t> icon(128);
        for (size_t k = 0; k < icon.size(); ++k) icon[k] = static_cast<uint8_t>(k * 7 + row.number);
        c.piece_bytes(row.tiles, icon);
        benchtest::pads_as_given(c);
        c.pads = {{static_cast<uint16_t>(row.start ? 0x80 : 0), 0}};
        c.ram16(brmk::text_cursor + 2, row.row).ram16(brmk::menu_tally_step, 2);
        c.ram16(brmk::player_record_a + brmk::player_lives, 8);
        bench::Registers set;
        set.d[1] = 0xFFF0u | row.number;
        c.call(kPrizes, set);
        c.frame_limit = 200;
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.calls[0].returned) << row.number;
        EXPECT_EQ(ram32(r.final, brmk::text_cursor), (26u << 16) | row.row) << "the caption at column 26";
        EXPECT_EQ(ram32(r.final, brmk::text_ptr), brmk::prize_caption_text);
        // The icon's four tiles sent to their VRAM slot by the immediate
        // transfer, before the first icon.
        EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + row.vram, r.final.vram.begin() + row.vram + 128), icon);
        std::vector<const bench::JournalEntry*> cells, sounds, stars;
        for (const auto& j : r.journal) {
            if (j.at == kPlaneB) cells.push_back(&j);
            if (j.at == kSound) sounds.push_back(&j);
            if (j.at == kStarsMove) stars.push_back(&j);
        }
        ASSERT_EQ(sounds.size(), static_cast<size_t>(row.icons));
        ASSERT_EQ(cells.size(), 4u * static_cast<size_t>(row.icons));
        ASSERT_EQ(stars.size(), static_cast<size_t>(row.icons * row.pause + 1));
        const uint16_t tile = 0x8000 | (row.vram >> 5);
        for (int k = 0; k < row.icons; ++k) {
            EXPECT_EQ(sounds[static_cast<size_t>(k)]->regs.D[0] & 0xFFFF, row.sound);
            const uint32_t top = (row.row * 128u + 2u * (36u - 2u * static_cast<uint32_t>(k))) & 0x0FFE;
            const uint32_t at[4] = {top, (top + 128) & 0x0FFE, (top + 2) & 0x0FFE, (top + 130) & 0x0FFE};
            for (int q = 0; q < 4; ++q) {
                const bench::JournalEntry* e = cells[static_cast<size_t>(4 * k + q)];
                EXPECT_EQ(e->regs.D[7] & 0xFFFF, at[q]) << "icon " << k << " cell " << q;
                EXPECT_EQ(e->regs.D[6] & 0xFFFF, tile + q) << "icon " << k << " cell " << q;
            }
        }
        // Each icon's pause: its star moves, in order after the icon's sound
        // (the last icon's with the one frame more).
        std::vector<int> moves;
        for (const auto& j : r.journal) {
            if (j.at == kSound) moves.push_back(0);
            if (j.at == kStarsMove && !moves.empty()) ++moves.back();
        }
        ASSERT_EQ(moves.size(), static_cast<size_t>(row.icons));
        for (size_t k = 0; k < moves.size(); ++k)
            EXPECT_EQ(moves[k], row.pause + (k + 1 == moves.size() ? 1 : 0)) << "icon " << k;
        for (size_t k = 1; k < stars.size(); ++k) EXPECT_EQ(stars[k]->frame, stars[k - 1]->frame + 1) << "a move a frame";
        EXPECT_EQ(d_of(r, kStarsDraw, 0).size(), stars.size());
        EXPECT_EQ(ram16(r.final, brmk::menu_tally_step), 3);
    }
}

// The counting step against the floor over random amounts, totals, scores,
// buttons, steps and frame counters, the number service and printer real.
TEST(StatusTally, CountingAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "counting from seed " + std::to_string(seed);
        c.random_seed = seed;
        lay_powers(c);
        c.bypass.push_back(kSound);
        c.stand_in(kSound, StandInKind::Return);
        const uint32_t line = rng() % 3;
        const uint32_t amount = seed % 3 == 0 ? rng() % 20 : static_cast<uint32_t>(rng());
        c.ram32(brmk::shared_params + 4 * line, amount);
        c.ram32(brmk::shared_params + 16, static_cast<uint32_t>(rng()));
        c.ram32(brmk::score, static_cast<uint32_t>(rng()));
        c.ram8(brmk::joypad_latch, rng() % 2 ? 0 : static_cast<uint8_t>(rng() | 1));
        c.ram16(brmk::menu_tally_step, static_cast<uint16_t>(rng() % 4));
        c.ram16(brmk::text_cursor + 2, static_cast<uint16_t>(7 + 3 * line));
        bench::Registers set;
        set.a[1] = brmk::shared_params + 4 * line;
        for (int k = 0; k < 6; ++k) c.call(kFrameWait).call(kCounting, set);
        c.frame_limit = 12;
        c.trace = {{0xC00000, 0xC00007}};
        benchtest::expect_floor_agrees(c);
    }
}

// The driver and its lines against the floor: random steps, states, waits,
// counts and prize-table entries (points bonuses and prizes), the palette
// fades stepped between calls.
TEST(StatusTally, DriverAndLinesAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "driver from seed " + std::to_string(seed);
        c.random_seed = seed;
        lay_powers(c);
        lay_line3(c);
        benchtest::pads_as_given(c);
        std::vector<uint16_t> table;
        for (int k = 0; k < 8; ++k) {
            table.push_back(static_cast<uint16_t>(rng() % 40));
            table.push_back(static_cast<uint16_t>(rng() % 2 ? rng() % 4 : 0xFFF0u | (rng() % 11)));
        }
        c.piece_bytes(brmk::prize_table, big_endian_words(table));
        c.bypass.push_back(kSound);
        c.stand_in(kSound, StandInKind::Return);
        c.ram16(brmk::menu_tally_step, static_cast<uint16_t>(rng() % 4));
        const uint8_t states[] = {0, 1, 0xFF};
        c.ram8(brmk::menu_tally_state, states[rng() % 3]);
        c.ram8(brmk::menu_tally_wait, static_cast<uint8_t>(rng() % 2));
        c.ram16(brmk::menu_tally_delay, static_cast<uint16_t>(rng() % 4));
        c.ram8(brmk::palette_fade_count, 0);
        c.ram16(brmk::level_start_mode, static_cast<uint16_t>(rng() % 16));
        for (int k = 0; k < 4; ++k) c.ram32(brmk::shared_params + 4 * k, rng() % 3 ? rng() % 30 : rng() % 0x100);
        c.ram8(brmk::character_select, static_cast<uint8_t>(rng() % 2 ? 0 : 0xFF));
        for (int k = 0; k < 12; ++k) c.call(kFrameWait).call(kFadeStep).call(kDriver);
        c.frame_limit = 200;
        c.trace = {{0xC00000, 0xC00007}};
        benchtest::expect_floor_agrees(c);
    }
}

// --- a whole status page through the engine ---

struct FrameLog {
    uint8_t page_state, wait, fade;
    uint16_t counter, scroll;
    uint32_t total, score;
};

// The timeline is read in the game's own frames (frame_counter, which the
// printer's log records with each print): a flash's frame can run on past
// the console's frame boundary, the game's count of vertical blanks not.
// Rows: the level's two counters; a count of 0 on line 0 or below the
// threshold (10) on line 2 earns nothing there.
struct PageRow {
    uint16_t counter0, counter2;
    std::array<uint32_t, 4> earned;  // 0: the line earns nothing
};

// A status page through the engine's status entry: no prompt, the six
// number lines at delay 0, then the end; the level just played (4, the
// prize table's entry 2: threshold 10 and `bonus`), an energy of
// (3 - 1) x 4 + 2 = 10 (10000 points) and three items (the fourth line:
// 1500 points). The printer logs its prints; the sound returns.
void lay_status_page(bench::Case& c, uint16_t counter0, uint16_t counter2, uint16_t bonus) {
    c.name = "status page";
    lay_screen(c);
    log_prints(c);
    lay_line3(c);
    c.bypass.push_back(kSound);
    c.stand_in(kSound, StandInKind::Return);
    std::vector<uint8_t> d = big_endian_words({0});
    const uint16_t rows[] = {7, 10, 13, 16, 19, 23};
    for (uint16_t item = 1; item <= 6; ++item) {
        const std::vector<uint8_t> r = record(0, 0xA000, 4, rows[item - 1], item);
        d.insert(d.end(), r.begin(), r.end());
    }
    d.insert(d.end(), {0xFF, 0xFF});
    c.piece_bytes(brmk::menu_page_status, d);
    for (uint32_t at : {brmk::status_label_1, brmk::status_label_2, brmk::status_label_3, brmk::status_label_4,
                        brmk::status_label_5, brmk::status_label_6})
        c.piece_bytes(at, {'L', 0});
    c.ram32(brmk::player_object_ptr, brmk::player_record_a);
    c.ram16(brmk::player_record_a + brmk::player_lives, 3);
    c.ram16(brmk::player_record_a + brmk::player_base_health, 4);
    c.ram16(brmk::player_record_a + brmk::player_health, 2);
    c.ram16(brmk::level_counters, counter0).ram16(brmk::level_counters + 2, counter2);
    c.ram16(brmk::level_start_mode, 4);
    c.piece_bytes(brmk::prize_table + 8, big_endian_words({10, bonus}));
    c.ram8(brmk::progress_vars + 7, 0x07);
    c.ram32(brmk::score, 2000);
    c.call(kStatusEntry);
    c.frame_limit = 1200;
}

TEST(StatusPage, TallyTimelineFromTheWaitToTheExit) {
    const PageRow page_rows[] = {{1, 12, {100, 10000, 30000, 1500}}, {0, 5, {0, 10000, 0, 1500}}};
    for (const PageRow& row_case : page_rows) {
        SCOPED_TRACE("counters " + std::to_string(row_case.counter0) + ", " + std::to_string(row_case.counter2));
        bench::Case c;
        lay_status_page(c, row_case.counter0, row_case.counter2, 3);
        std::vector<FrameLog> log;
        int held_from = -1;
        c.after_frame = [&](int f) {
            const bench::Memories m = bench::memories_now();
            log.push_back({ram8(m, brmk::menu_page_state), ram8(m, brmk::menu_tally_wait), ram8(m, brmk::palette_fade_count),
                           ram16(m, brmk::frame_counter), ram16(m, brmk::layer_b + brmk::layer_vscroll),
                           ram32(m, brmk::shared_params + 16), ram32(m, brmk::score)});
            if (held_from < 0 && log.back().scroll == 32) held_from = f + 3;
        };
        c.pad_input = [&](int f) {
            return std::array<uint16_t, 2>{static_cast<uint16_t>(held_from >= 0 && f >= held_from ? 0x40 : 0), 0};
        };
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.calls[0].returned) << "the page ends on the held button";
        // The game's frame in which the page's records were done: the
        // driver's first call.
        size_t page = 0;
        while (page < log.size() && !(log[page].page_state & 0x80)) ++page;
        ASSERT_LT(page, log.size());
        EXPECT_EQ(log[page].fade, 0) << "no fade when the page completes";
        const std::vector<Print> p = prints_of(r.final);
        const uint32_t number = sx(brmk::number_text_buffer);
        int line_start = log[page].counter + 50;  // the 51st call of the 50-frame wait
        int last = 0;
        uint32_t sum = 0;
        for (uint16_t line = 0; line < 4; ++line) {
            SCOPED_TRACE("line " + std::to_string(line));
            const uint16_t row = static_cast<uint16_t>(7 + 3 * line);
            const bool earned = row_case.earned[line] != 0;
            sum += row_case.earned[line];
            // Its start in the flash's palette line 3: the amount at column
            // 29, or the no-award text at column 30; then the counts in
            // palette line 2, or the text again in palette line 1.
            const uint32_t text = earned ? number : brmk::no_award_text;
            const uint16_t column = earned ? 29 : 30;
            const Print* shown = nullptr;
            std::vector<const Print*> next;
            for (const Print& x : p) {
                if (x.frame < line_start || x.text != text || x.column != column || x.row != row) continue;
                if (x.attr == 0xE000 && !shown) shown = &x;
                if (x.attr == (earned ? 0xC000 : 0xA000) && shown) next.push_back(&x);
            }
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->frame, line_start);
            // The flash's fade, then the wait of 30 counted from the frame
            // it ended in: the next step 30 frames later.
            size_t faded = 0;
            while (faded < log.size() && !(log[faded].counter > shown->frame && log[faded].fade == 0)) ++faded;
            ASSERT_LT(faded, log.size());
            EXPECT_GE(log[faded].counter - shown->frame, 7) << "seven fade steps";
            ASSERT_FALSE(next.empty());
            EXPECT_EQ(next.front()->frame, log[faded].counter + 30);
            if (earned) {
                for (size_t k = 1; k < next.size(); ++k) EXPECT_EQ(next[k]->frame, next[k - 1]->frame + 1) << "a count a frame";
            } else {
                EXPECT_EQ(next.size(), 1u) << "shown again once";
            }
            if (line == 0 && earned) {
                EXPECT_EQ(next.size(), 31u) << "100 points";
            }
            last = next.back()->frame;
            line_start = last + 31;
        }
        // The tally over with the last count: the total and the score;
        // plane B climbs 2 a frame from the next frame and stops at 32.
        size_t over = 0;
        while (over < log.size() && log[over].wait != 0xFF) ++over;
        ASSERT_LT(over + 20, log.size());
        EXPECT_EQ(log[over].counter, last);
        EXPECT_EQ(log[over].total, sum);
        EXPECT_EQ(log[over].score, 2000u + sum);
        for (size_t k = 0; k <= 16; ++k) EXPECT_EQ(log[over + k].scroll, 2 * k) << k;
        EXPECT_EQ(log[over + 20].scroll, 32);
        // The last prints of the tally: the amount (palette line 2) on row
        // 16, the total on row 19, the score in palette line 0 on row 23.
        std::vector<Print> final_prints;
        for (const Print& x : p)
            if (x.text == number && x.frame == last) final_prints.push_back(x);
        ASSERT_EQ(final_prints.size(), 3u);
        EXPECT_EQ(final_prints[0].row, 16);
        EXPECT_EQ(final_prints[0].attr, 0xC000);
        EXPECT_EQ(final_prints[1].row, 19);
        EXPECT_EQ(final_prints[1].attr, 0xC000);
        EXPECT_EQ(final_prints[2].row, 23);
        EXPECT_EQ(final_prints[2].attr, 0x8000);
    }
}

// A prize on the page, the stars and the sine service running for real
// through every pause: after the tally each icon's four cells stand on
// plane B from column 36 of line 2's row leftward, two cells apart, and
// the cell left of the last icon stays empty.
TEST(StatusPage, PrizeIconsStandTwoCellsApartAfterTheTally) {
    struct Row {
        uint16_t bonus;
        uint16_t tile;  // menu_prize_tile of the prize's kind
        int icons;
    };
    const Row rows[] = {{0xFFF2, 0x0020 >> 5, 3}, {0xFFF7, 0x00A0 >> 5, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE("bonus word " + std::to_string(row.bonus));
        bench::Case c;
        lay_status_page(c, 1, 12, row.bonus);
        c.stop_after = [](int) { return ram8(bench::memories_now(), brmk::menu_tally_wait) == 0xFF; };
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_EQ(ram8(r.final, brmk::menu_tally_wait), 0xFF) << "the tally finished";
        const auto cell = [&](uint32_t row_at, uint32_t column) {
            const size_t at = 0xE000 + row_at * 128 + 2 * column;
            return static_cast<uint16_t>(r.final.vram[at] << 8 | r.final.vram[at + 1]);
        };
        const uint16_t tile = static_cast<uint16_t>(0x8000 | row.tile);
        for (int k = 0; k < row.icons; ++k) {
            const uint32_t column = 36u - 2u * static_cast<uint32_t>(k);
            SCOPED_TRACE("icon " + std::to_string(k) + " at column " + std::to_string(column));
            EXPECT_EQ(cell(13, column), tile);
            EXPECT_EQ(cell(14, column), tile + 1);
            EXPECT_EQ(cell(13, column + 1), tile + 2);
            EXPECT_EQ(cell(14, column + 1), tile + 3);
        }
        EXPECT_EQ(cell(13, 36 - 2 * static_cast<uint32_t>(row.icons)), 0) << "no icon more";
    }
}

}  // namespace
