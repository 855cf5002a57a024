// The password display on the routine bench: the area clear and the
// attribute words on their worked examples (case files); its glyphs and attribute
// words with the builder stood in for, shown twice, the registers kept,
// the area rewritten and nothing else touched; against the floor with the
// builder; and a password message in the window placing two of its glyphs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"
#include "password_model.h"

namespace {

using benchtest::ram16;
using benchtest::ram8;
using bench::StandInKind;
using namespace glyphfix;

constexpr uint32_t kDisplay = 0x0C147E;
constexpr uint32_t kBuild = 0x0C2B30;
constexpr std::array<uint32_t, 3> kFrameWaits = {0x0B61C0, 0x0B6230, 0x0B6238};
constexpr uint32_t kAreaEnd = 0xFF406E;  // the screens' area ends before

uint16_t vram16(const bench::Memories& m, uint32_t a) {
    return static_cast<uint16_t>(m.vram[a & 0xFFFF] << 8 | m.vram[(a + 1) & 0xFFFF]);
}

TEST(PasswordDisplay, AreaClearAndAttributeWords) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "screen_")) benchtest::expect_case_file(file);
}

// The display screen with the builder stood in for: the password it would
// build (12 characters, 10 empty positions) lies in password_chars.
constexpr std::array<uint8_t, pwmodel::kChars> kShown = {0x00, 0x1F, 0x21, 0x3E, 0x45, 0x5A, 0x60, 0x7F, 0x0C,
                                                          0x33, 0x52, 0x71, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0xFF, 0xFF, 0xFF, 0xFF};

bench::Case display_case(int runs) {
    bench::Case c;
    c.name = "password display";
    lay_glyph_data(c);
    c.patches.push_back({bench::Space::Ram, brmk::password_chars, {kShown.begin(), kShown.end()}});
    c.patches.push_back({bench::Space::Ram, brmk::password_screen_record,
                         std::vector<uint8_t>(kAreaEnd + 2 - brmk::password_screen_record, 0xA5)});
    c.patches.push_back({bench::Space::Vram, 0, std::vector<uint8_t>(0x10000, 0x5C)});
    c.stand_in(kBuild, StandInKind::Return);
    c.bypass.push_back(kBuild);
    // The frame waits answer here, so that a call of one shows.
    for (uint32_t wait : kFrameWaits) {
        c.stand_in(wait, StandInKind::Return);
        c.bypass.push_back(wait);
    }
    bench::Registers regs;
    for (int i = 0; i < 8; ++i) regs.d[static_cast<size_t>(i)] = 0x01234567u * static_cast<uint32_t>(i + 3);
    for (int i = 0; i < 6; ++i) regs.a[static_cast<size_t>(i)] = 0xFF2000u + 0x111u * static_cast<uint32_t>(i);
    for (int i = 0; i < runs; ++i) c.call(kDisplay, i == 0 ? regs : bench::Registers{});
    return c;
}

TEST(PasswordDisplay, GlyphsAttributesAndRegisters) {
    const bench::Result r = bench::run(display_case(1));
    ASSERT_TRUE(r.error.empty()) << r.error;
    const bench::CallResult& call = r.calls.back();
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.a7_balance, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call.out.D[i], call.in.D[i]) << "d" << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(call.out.A[i], call.in.A[i]) << "a" << i;
    ASSERT_EQ(r.journal.size(), 1u);
    EXPECT_EQ(r.journal[0].at, kBuild) << "the password built once, no frame waited for";

    int empty = 0;
    for (int k = 0; k < pwmodel::kChars; ++k) {
        const uint8_t code = kShown[static_cast<size_t>(k)];
        const std::vector<uint8_t> want = expected_glyph(code);
        const uint32_t at = 0x0020 + 128u * static_cast<uint32_t>(k);
        EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + at, r.final.vram.begin() + at + 128), want)
            << "glyph " << k;
        const uint16_t attr = ram16(r.final, brmk::password_glyph_attrs + 2u * static_cast<uint32_t>(k));
        EXPECT_EQ(attr, kTextAttrs[code >> 5]) << "attribute word " << k;
        if (code & 0x80) {
            ++empty;
            EXPECT_EQ(attr, kTextAttrs[7]);
        }
    }
    EXPECT_EQ(empty, 10);
    // Nothing else in VRAM, no colour.
    for (uint32_t a = 0; a < 0x10000; ++a) {
        if (a < 0x0020 || a >= 0x0B20) {
            ASSERT_EQ(r.final.vram[a], 0x5C) << "VRAM $" << std::hex << a;
        }
    }
    for (uint16_t w : r.final.cram) EXPECT_EQ(w, 0);

    // The whole area rewritten: zero but for the two fill words.
    for (uint32_t a = brmk::password_screen_record; a < kAreaEnd; ++a) {
        const uint8_t want = a == brmk::password_glyph_fill ? 0x80 : a == brmk::password_glyph_fill + 1 ? 0x08
                             : a == brmk::password_empty_fill ? 0xE0 : a == brmk::password_empty_fill + 1 ? 0x0E : 0;
        ASSERT_EQ(ram8(r.final, a), want) << "RAM $" << std::hex << a;
    }
    EXPECT_EQ(ram8(r.final, kAreaEnd), 0xA5) << "the area's end";
}

TEST(PasswordDisplay, ShownTwiceGivesTheSameTilesAndWords) {
    const bench::Result once = bench::run(display_case(1));
    const bench::Result twice = bench::run(display_case(2));
    ASSERT_TRUE(once.error.empty() && twice.error.empty());
    EXPECT_EQ(once.final.vram, twice.final.vram);
    EXPECT_EQ(std::vector<uint8_t>(once.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF),
                                   once.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF) + 44),
              std::vector<uint8_t>(twice.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF),
                                   twice.final.ram.begin() + (brmk::password_glyph_attrs & 0xFFFF) + 44));
}

TEST(PasswordDisplay, AgreesWithTheFloor) {
    bench::Case c = display_case(1);
    c.bypass.clear();
    c.stand_ins.clear();  // the builder and the waits run as they are
    c.piece_bytes(brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});
    benchtest::expect_floor_agrees(c);
}

// A password message in the window: the text phase of the level's leave
// message runs the display once (its own code, in the floor) before the
// typing, then the text places characters 0 and 21 as 2 x 2 blocks of
// their tiles with their attribute words and high priority.
TEST(PasswordDisplay, MessageWindowPlacesTheGlyphs) {
    constexpr uint32_t kText = 0x0A148A;
    constexpr uint32_t kEndOfText = 0x0A1694;
    constexpr uint32_t kSound = 0x1FD922;
    constexpr uint32_t kPlayMusic = 0x1FD83C;
    bench::Case c;
    lay_glyph_data(c);
    c.piece_bytes(brmk::password_nibble_table, {pwmodel::kFixtureTable.begin(), pwmodel::kFixtureTable.end()});
    c.ram8(brmk::level_flag_table + 5, 0x80).ram16(brmk::level_number, 6).ram16(brmk::player_record_a + brmk::player_lives, 3);
    c.piece_bytes(brmk::level_leave_message, {0, 0, 0, 0, 0, 1, 0, 0, 0x80, 3, 2, 0x95, 7, 2, 0x00});
    benchtest::pads_as_given(c);
    c.ram32(brmk::sequence_pointer, brmk::level_leave_message);
    c.ram8(brmk::music_fade_active, 0x01);
    c.ram16(brmk::font_tall_flag, 1);
    c.ram16(brmk::text_attr, 0x8000);
    c.ram16(brmk::msg_box_left, 0x0C);
    c.ram16(brmk::msg_box_top, 0x100);
    c.ram16(brmk::msg_box_bottom, 0x600);
    c.ram16(brmk::msg_text_left, 0x10);
    c.ram16(brmk::msg_line_start, 0x10);
    c.ram16(brmk::msg_text_right, 0x36);
    c.ram16(brmk::msg_line_cells, 20);
    c.ram16(brmk::msg_text_top, 0x180);
    c.ram16(brmk::msg_cursor_col, 0x10);
    c.ram16(brmk::msg_cursor_row, 0x180);
    c.ram8(brmk::msg_line_mode, 0xFF);
    c.ram8(brmk::msg_window_style, 1);
    c.stand_in(kDisplay, StandInKind::Floor);
    c.stand_in(kSound, StandInKind::Return);
    c.stand_in(kPlayMusic, StandInKind::Return);
    c.stand_in(kEndOfText, StandInKind::Arrive);
    c.bypass = {kDisplay, kSound, kPlayMusic, kEndOfText};
    bench::Registers text;
    text.a[0] = brmk::level_leave_message + 7;
    c.call(kText, text);
    c.frame_limit = 120;
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Arrived);

    std::vector<uint32_t> order;
    for (const auto& e : r.journal)
        if (e.at == kDisplay || e.at == kSound) order.push_back(e.at);
    EXPECT_EQ(order, (std::vector<uint32_t>{kDisplay, kSound, kSound})) << "the display once, before the text";

    struct Placed {
        int k;
        uint32_t col, row;
    };
    for (const Placed& p : {Placed{0, 0x0C + 6, 0x100 + 0x100}, Placed{21, 0x0C + 14, 0x100 + 0x100}}) {
        const uint16_t attr = ram16(r.final, brmk::password_glyph_attrs + 2u * static_cast<uint32_t>(p.k));
        EXPECT_EQ(attr, kTextAttrs[ram8(r.final, brmk::password_chars + static_cast<uint32_t>(p.k)) >> 5]);
        const uint16_t t = static_cast<uint16_t>((4 * p.k + 1) | attr | 0x8000);
        const uint32_t at = 0xC000 + p.col + p.row;
        EXPECT_EQ(vram16(r.final, at), t) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 0x80), t + 1) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 2), t + 2) << "character " << p.k;
        EXPECT_EQ(vram16(r.final, at + 0x82), t + 3) << "character " << p.k;
        const std::vector<uint8_t> want = expected_glyph(ram8(r.final, brmk::password_chars + static_cast<uint32_t>(p.k)));
        const uint32_t g = 0x0020 + 128u * static_cast<uint32_t>(p.k);
        EXPECT_EQ(std::vector<uint8_t>(r.final.vram.begin() + g, r.final.vram.begin() + g + 128), want);
    }
}

// The entry screen with every neighbour stood in for: the set-up's calls
// in order, then each frame's; A pressed in the second frame makes the key
// press's stand-in end the screen with a message of its own, which still
// shows before the return; a message pending at the start shows in the
// first frame with the attribute $E000 (the window's stand-in notes the
// attribute in password_glyph_attr and clears the message).
constexpr uint32_t kEntry = 0x0C14B0;
constexpr uint32_t kButtons = 0x0C1810;
constexpr uint32_t kSprites = 0x0C15EA;
constexpr uint32_t kKeyPress = 0x0C1FE8;
constexpr uint32_t kMessage = 0x0A08A8;
const std::vector<uint32_t> kSetUpCalls = {0x0B6B38, 0x0C1E7A, 0x0B5A64, 0x0C1E36, 0x0C1E9A, 0x0C21A6, 0x0C226C,
                                           0x0C1782, 0x0C17A0, 0x0C2508, 0x0C1FA6, 0x0B697C, 0x0C1E7A};
const std::vector<uint32_t> kFrameCalls = {0x0B61C0, 0x0C15A4, 0x0C188C, 0x0C198E, 0x0C1A3E, 0x0C1AC8,
                                           0x0C1C66, 0x0C1D18, 0x0C248A, kSprites, kButtons};

bench::Case entry_case() {
    bench::Case c;
    c.name = "password entry";
    c.patches.push_back({bench::Space::Ram, brmk::password_screen_record,
                         std::vector<uint8_t>(kAreaEnd - brmk::password_screen_record, 0xA5)});
    c.ram32(brmk::sequence_pointer, 0x0009C000);
    c.ram16(brmk::loop_frame_counter, 0x1234);
    c.ram8(brmk::presentation_state, 0xFF);
    for (uint32_t at : kSetUpCalls) returns(c, at);
    for (uint32_t at : kFrameCalls) {
        if (at != kButtons && at != kSprites) returns(c, at);
    }
    // The buttons run their own code in the floor (journalled); A is
    // pressed in the second pass, before the buttons, by the character
    // sprites' stand-in, which counts the passes.
    c.ram8(brmk::joypad_buttons, 0);
    c.stand_in(kButtons, StandInKind::Floor);
    c.bypass.push_back(kButtons);
    floor_piece(c, kSprites,
                "        addq.b  #1,(password_picked_char).l\n"
                "        cmpi.b  #2,(password_picked_char).l\n"
                "        bne.s   .on\n"
                "        move.b  #0x40,(joypad_buttons).w\n"
                ".on:    rts\n");
    floor_piece(c, kKeyPress,
                "        st      (password_leave_flag).l\n"
                "        move.l  #0x0009C100,(sequence_pointer).w\n"
                "        rts\n");
    floor_piece(c, kMessage,
                "        move.w  (text_attr).w,(password_glyph_attr).l\n"
                "        clr.l   (sequence_pointer).w\n"
                "        rts\n");
    bench::Registers regs;
    for (int i = 0; i < 8; ++i) regs.d[static_cast<size_t>(i)] = 0x89ABCDEFu ^ (0x01010101u * static_cast<uint32_t>(i));
    for (int i = 0; i < 6; ++i) regs.a[static_cast<size_t>(i)] = 0xFF1000u + 0x222u * static_cast<uint32_t>(i);
    c.call(kEntry, regs);
    return c;
}

TEST(PasswordEntry, CallOrderFirstMessageAndReturn) {
    const bench::Result r = bench::run(entry_case());
    ASSERT_TRUE(r.error.empty()) << r.error;
    const bench::CallResult& call = r.calls.back();
    ASSERT_TRUE(call.returned);
    EXPECT_EQ(call.a7_balance, 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(call.out.D[i], call.in.D[i]) << "d" << i;
    for (int i = 0; i < 7; ++i) EXPECT_EQ(call.out.A[i], call.in.A[i]) << "a" << i;

    std::vector<uint32_t> want = kSetUpCalls;
    want.insert(want.end(), kFrameCalls.begin(), kFrameCalls.end());
    want.push_back(kMessage);  // pending at the start: the first frame shows it
    want.insert(want.end(), kFrameCalls.begin(), kFrameCalls.end());
    want.push_back(kKeyPress);  // A, released in the first pass, pressed in the second
    want.push_back(kMessage);   // the leaving frame's message still shows
    std::vector<uint32_t> got;
    for (const bench::JournalEntry& e : r.journal) {
        got.push_back(e.at);
        EXPECT_EQ(e.regs.A[6], 0xC00000u) << "A6 at the call of " << std::hex << e.at;
    }
    EXPECT_EQ(got, want);
    for (const bench::JournalEntry& e : r.journal) {
        if (e.at == 0x0C21A6) {
            EXPECT_EQ(e.regs.D[0], 0x20u) << "the characters drawn from slot 0 at tile 1";
        }
    }

    // The screen's state after the return: the initial values, the rest of
    // the area cleared, and what the stand-ins left.
    const bench::Memories& m = r.final;
    std::vector<uint8_t> want_area(kAreaEnd - brmk::password_screen_record, 0);
    auto put = [&](uint32_t at, std::vector<uint8_t> bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) want_area[at - brmk::password_screen_record + i] = bytes[i];
    };
    put(brmk::password_cursor_x, {0x00, 0x28});
    put(brmk::password_cursor_y, {0x00, 0x10});
    put(brmk::password_glyph_x, {0xFF, 0xE0});
    put(brmk::password_glyph_y, {0xFF, 0xE0});
    put(brmk::password_companion_x, {0x01, 0x41});
    put(brmk::password_companion_y, {0x00, 0x88});
    put(brmk::password_companion_state, {12});
    put(brmk::password_companion_timer, {0x23, 0x28});
    put(brmk::password_glyph_attr, {0xE0, 0x00});
    put(brmk::password_picked_char, {2});
    put(brmk::password_leave_flag, {0xFF});
    put(brmk::password_new_buttons, {0x40});
    put(brmk::password_button_mask, {0x30});
    for (uint32_t a = brmk::password_screen_record; a < kAreaEnd; ++a)
        EXPECT_EQ(ram8(m, a), want_area[a - brmk::password_screen_record]) << std::hex << a;
    EXPECT_EQ(ram16(m, brmk::loop_frame_counter), 0x1236) << "one more each frame";
    EXPECT_EQ(ram8(m, brmk::presentation_state), 0);
    EXPECT_EQ(benchtest::ram32(m, brmk::sequence_pointer), 0u);
}

TEST(PasswordEntry, AgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        bench::Case c = entry_case();
        c.name = "password entry from random state " + std::to_string(seed);
        c.random_seed = seed;
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
