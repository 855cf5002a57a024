// The message window's text phase on the routine bench: the text area's
// layout, the phase's start (text selectors, the cursor's art), the button
// rules and the answer, the cursor, the page wait and the page erase (the
// case files in cases/ that brmk_routine also runs); the trainer's
// exit-level item at the level-end rule's hook sites; the layout and the
// erase against the floor; and a whole level-end message through the
// entry with the typer stood in for.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "brmk_spec.h"
#include "genesis_runtime.h"
#include "message_fixture.h"

namespace {

using namespace msgfix;
using benchtest::ram16;
using benchtest::ram8;

constexpr uint32_t kLayout = 0x0A13A6;
constexpr uint32_t kButtons = 0x0A16EE;
constexpr uint32_t kAnswer = 0x0A16CA;
constexpr uint32_t kErase = 0x0A18DC;
constexpr uint32_t kTyper = 0x0A159A;
constexpr uint32_t kEndOfText = 0x0A1694;
constexpr uint32_t kComposeLevelEnd = 0x0A1C8C;

constexpr uint16_t kPadB = 16;
constexpr uint16_t kPadA = 64;
constexpr uint8_t kJoyB = 0x10;

uint16_t vram16(const bench::Memories& m, uint32_t at) {
    return static_cast<uint16_t>(m.vram[at] << 8 | m.vram[at + 1]);
}

TEST(MessageText, AreaLayout) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "text_layout_"))
        benchtest::expect_case_file(file);
}

TEST(MessageText, SelectorsCursorArtAndEndScript) {
    for (const char* prefix : {"text_selector_", "text_cursor_art_", "text_end_script_"})
        for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, prefix)) benchtest::expect_case_file(file);
}

TEST(MessageText, ButtonRulesAndAnswer) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "text_buttons_"))
        benchtest::expect_case_file(file);
}

TEST(MessageText, CursorPageWaitAndErase) {
    for (const char* prefix : {"text_cursor_shown", "text_cursor_hidden", "text_cursor_blank_", "text_page_wait_",
                               "text_end_wait_", "text_erase_"})
        for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, prefix)) benchtest::expect_case_file(file);
}

// The trainer's exit-level item, applied before each frame as the product
// applies its pokes: at the level-end rule's first hook site the hidden
// option reads as set, so B alone closes the message (answer 2); at the
// second the option's old value is put back.
TEST(MessageText, ExitLevelItemAcceptsBAndRestoresTheOption) {
    for (uint8_t old : {uint8_t(0x00), uint8_t(0x5A)}) {
        SCOPED_TRACE(old);
        bench::Case c;
        c.ram32(brmk::sequence_pointer, brmk::pause_message);
        c.ram8(brmk::joypad_buttons, kJoyB);
        c.ram8(brmk::level_start_flag, 0);
        c.ram8(brmk::option_bytes, old);
        c.pad_input = [](int) {
            brmk_trainer_apply(0x40, 0);
            return std::array<uint16_t, 2>{0, 0};
        };
        c.call(kButtons).call(kAnswer);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram8(r.final, brmk::msg_accepted_buttons), kJoyB);
        EXPECT_EQ(r.calls.at(0).out.SR & 0x0004, 0) << "Z clear: B closes it";
        EXPECT_EQ(ram8(r.final, brmk::msg_answer), 2);
        EXPECT_EQ(ram8(r.final, brmk::option_bytes), old) << "the option reads its old value afterwards";
    }
}

// The two password messages: the password display, the four palette lines
// set at once, and music 9 only once the set-up's slow fade has run out
// (ended here from the host in frame 5); presentation_state 0 afterwards
// and the text pointer kept through the calls.
TEST(MessageText, PasswordMessagesStartTheirMusicAfterTheFade) {
    constexpr uint32_t kShowPassword = 0x0C147E;
    constexpr uint32_t kPlayMusic = 0x1FD83C;
    constexpr uint32_t kSoundTick = 0x1FDC20;
    constexpr int kFadeEnds = 5;
    for (uint32_t descriptor : {brmk::password_message, brmk::level_leave_message}) {
        SCOPED_TRACE(descriptor);
        bench::Case c;
        c.piece_bytes(descriptor, {0, 0, 0, 0, 0, 1, 0, 0, 'A', 0});
        c.ram32(brmk::sequence_pointer, descriptor);
        c.ram16(brmk::font_tall_flag, 1);
        c.ram8(brmk::msg_window_style, 1);
        c.ram8(brmk::music_fade_active, 0xFF);
        c.ram8(brmk::presentation_state, 1);
        c.stand_in(kShowPassword, bench::StandInKind::Return);
        c.stand_in(kPlayMusic, bench::StandInKind::Return);
        c.stand_in(kTyper, bench::StandInKind::Arrive);
        // The sound tick, which would step the fade, answers with a bare
        // return: the fade ends when the host says so.
        c.stand_in(kSoundTick, bench::StandInKind::Return);
        c.bypass = {kShowPassword, kPlayMusic, kTyper, kSoundTick};
        c.pad_input = [](int frame) {
            if (frame == kFadeEnds) glue_poke8(brmk::music_fade_active, 0x01);
            return std::array<uint16_t, 2>{0, 0};
        };
        bench::Registers text;
        text.a[0] = descriptor + 7;
        c.call(kText, text);
        c.frame_limit = 60;
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        EXPECT_EQ(r.end, bench::End::Arrived);
        EXPECT_EQ(r.cpu.A[0], descriptor + 8) << "the text follows the selector";
        std::vector<bench::JournalEntry> calls;
        for (const auto& e : r.journal)
            if (e.at != kSoundTick) calls.push_back(e);
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].at, kShowPassword);
        EXPECT_EQ(calls[1].at, kPlayMusic);
        EXPECT_EQ(calls[1].frame, kFadeEnds) << "music 9 once the fade has run out";
        EXPECT_EQ(calls[1].regs.D[0] & 0xFFFF, 9u);
        EXPECT_EQ(calls[1].regs.A[0], descriptor + 8) << "A0 back from USP";
        EXPECT_EQ(calls[2].frame, kFadeEnds + 31)
            << "then the 32 frame waits of the pre-delay, the first in that frame";
        EXPECT_EQ(ram8(r.final, brmk::presentation_state), 0);
        const uint32_t lines[] = {brmk::script_text_palette, brmk::shared_picture_palette_0,
                                  brmk::shared_picture_palette_1, brmk::shared_picture_palette_2};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(benchtest::ram32(r.final, brmk::palette_source_ptrs + 4 * i), lines[i]) << "line " << i;
    }
}

TEST(MessageText, LayoutAgreesWithTheFloorOverRandomBoxes) {
    std::mt19937 rng(123);
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        bench::Case c;
        c.name = "text area layout from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Every graphic layout: none, above, beside.
        const int kind = static_cast<int>(seed % 3);
        c.ram8(brmk::msg_graphic, kind == 0 ? 0 : static_cast<uint8_t>(1 + rng() % 3));
        c.ram8(brmk::msg_graphic_layout, kind == 2 ? static_cast<uint8_t>(1 + rng() % 255) : 0);
        c.call(kLayout);
        benchtest::expect_floor_agrees(c);
    }
}

// Random text areas with the cursor on the line grid (an even number of
// rows below msg_text_top), every column on the column grid.
TEST(MessageText, EraseAgreesWithTheFloorOverRandomCursors) {
    std::mt19937 rng(321);
    auto col = [&rng] { return static_cast<uint16_t>(rng() & 0x7E); };
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        bench::Case c;
        c.name = "page erase from random state " + std::to_string(seed);
        c.random_seed = seed;
        const uint16_t top = static_cast<uint16_t>(rng() & 0xF80);
        c.ram16(brmk::msg_text_top, top);
        c.ram16(brmk::msg_cursor_row, static_cast<uint16_t>((top + 0x100 * (rng() % 8)) & 0xF80));
        c.ram16(brmk::msg_wide_row, static_cast<uint16_t>((top + 0x100 * (rng() % 8)) & 0xF80));
        c.ram16(brmk::msg_text_left, col());
        c.ram16(brmk::msg_line_start, col());
        c.ram16(brmk::msg_text_right, col());
        c.ram16(brmk::msg_cursor_col, col());
        const uint8_t modes[] = {0xFF, 0x00, 0x01, static_cast<uint8_t>(rng())};
        c.ram8(brmk::msg_line_mode, modes[seed % 4]);
        c.call(kErase);
        c.frame_limit = 6;
        benchtest::expect_floor_agrees(c);
    }
}

// A style-0 level-end message through the entry: the set-up, the openings
// and closings stood in for, the graphic phase continuing at the layout
// and the typer at the end of the text (floor pieces at their entries).
// The cursor blinks through the 32 frames of the pre-delay, glides to the
// line's end; A pressed in a scripted frame closes the message with the
// answer 1 once it is released, and the driver closes the window.
TEST(MessageText, LevelEndMessageFlow) {
    bench::Case c;
    // Left 4, top 3, 24 x 8, no graphic, style 0, text selector 0.
    c.piece_bytes(brmk::pause_message, {4, 3, 24, 8, 0, 0, 0, 0, 'A', 0});
    c.piece_bytes(brmk::pad_direction_remap, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    c.piece_asm(kGraphic, "        jmp     (0x0A13A6).l\n");
    c.piece_asm(kTyper, "        jmp     (0x0A1694).l\n");
    for (uint32_t at : {kGraphic, kTyper}) {
        c.stand_in(at, bench::StandInKind::Floor);
        c.bypass.push_back(at);
    }
    for (uint32_t at : {kVerticalOpening, kHorizontalOpening, kVerticalClosing, kHorizontalClosing, kComposeLevelEnd}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    c.ram32(brmk::sequence_pointer, brmk::pause_message);
    c.ram8(brmk::presentation_state, 0);
    c.ram16(brmk::font_tall_flag, 1);
    c.ram16(brmk::loop_counter_b, 0x7000);
    c.ram8(brmk::msg_answer, 0x5A);
    std::vector<uint8_t> plane(0x1000);
    for (size_t i = 0; i < plane.size(); i += 2) plane[i + 1] = 0x11, plane[i] = 0x01;
    c.patches.push_back({bench::Space::Vram, 0xC000, plane});

    // The text area: box left $08, top $180, right $38; the first position
    // ($0C, $280), the line's last column $32 (19 cells of glide).
    constexpr uint32_t kFirstCell = 0xC000 + 0x280 + 0x0C;
    constexpr uint32_t kEndCell = 0xC000 + 0x280 + 0x32;
    std::map<int, uint16_t> pre_delay;  // frame count of the phase -> the cell at the first position
    std::map<int, uint16_t> cols;       // frame count of the phase -> cursor column
    int press_frame = -1;
    c.after_frame = [&](int frame) {
        const bench::Memories m = bench::memories_now();
        const int count = ram16(m, brmk::loop_counter_b);
        if (count >= 1 && count <= 32) pre_delay[count] = vram16(m, kFirstCell);
        if (count > 32 && count < 0x7000) cols[count] = ram16(m, brmk::msg_cursor_col);
        if (press_frame < 0 && count == 32 + 20 + 10) press_frame = frame + 1;
    };
    c.pad_input = [&press_frame](int frame) {
        const bool held = press_frame >= 0 && frame >= press_frame && frame < press_frame + 3;
        return std::array<uint16_t, 2>{held ? kPadA : uint16_t(0), 0};
    };
    c.call(kEntry);
    c.frame_limit = 200;
    const bench::Result r = benchtest::expect_case(c);

    ASSERT_EQ(pre_delay.size(), 32u);
    for (const auto& [count, cell] : pre_delay)
        EXPECT_EQ(cell, (count & 8) ? 0x85DD : 0x8111) << "the cursor in frame " << count << " of the pre-delay";
    // The glide: a cell a frame from $0E to $32, then the end cell blanked.
    for (int k = 1; k <= 19; ++k) EXPECT_EQ(cols[32 + k], 0x0C + 2 * k) << "glide frame " << k;
    EXPECT_EQ(cols[32 + 20], 0x32);
    EXPECT_EQ(vram16(r.final, kEndCell), 0x8780) << "the end cell blank";
    EXPECT_EQ(vram16(r.final, kEndCell + 0x80), 0x8780);

    ASSERT_GE(press_frame, 0);
    std::vector<uint32_t> order;
    int closing_frame = -1;
    for (const auto& e : r.journal) {
        order.push_back(e.at);
        if (e.at == kVerticalClosing) closing_frame = e.frame;
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{kComposeLevelEnd, kVerticalOpening, kHorizontalOpening, kGraphic, kTyper,
                                            kVerticalClosing, kHorizontalClosing}));
    EXPECT_EQ(closing_frame, press_frame + 3) << "the window closes once A is released";
    EXPECT_EQ(ram8(r.final, brmk::msg_answer), 1) << "closed with A";
    EXPECT_EQ(benchtest::ram32(r.final, brmk::sequence_pointer), 0u);
}

}  // namespace
