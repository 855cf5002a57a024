#include "front_end_fixture.h"

#include <cstdio>

#include "bench_gtest.h"
#include "brmk_layout.h"

namespace frontend {

namespace {

// The text printer's stand-in: one cell per character (text_attr added) at
// the cursor on the plane at text_plane_base, the cursor moved on past the
// text; the control codes $FD n and $FC n set the column and the row. It
// changes D0-D2 and A0, as the printer may change any register.
const char* const kTextPrinterModel =
    "        movea.l (text_ptr).w,a0\n"
    "tp_char:\n"
    "        moveq   #0,d1\n"
    "        move.b  (a0)+,d1\n"
    "        beq.s   tp_done\n"
    "        cmpi.b  #0xFD,d1\n"
    "        bne.s   tp_row\n"
    "        move.b  (a0)+,d1\n"
    "        move.w  d1,(text_cursor).w\n"
    "        bra.s   tp_char\n"
    "tp_row:\n"
    "        cmpi.b  #0xFC,d1\n"
    "        bne.s   tp_put\n"
    "        move.b  (a0)+,d1\n"
    "        move.w  d1,(text_cursor+2).w\n"
    "        bra.s   tp_char\n"
    "tp_put:\n"
    "        add.w   (text_attr).w,d1\n"
    "        move.w  (text_cursor+2).w,d0\n"
    "        lsl.w   #7,d0\n"
    "        add.w   (text_cursor).w,d0\n"
    "        add.w   (text_cursor).w,d0\n"
    "        add.w   (text_plane_base).w,d0\n"
    "        moveq   #0,d2\n"
    "        move.w  d0,d2\n"
    "        andi.w  #0x3FFF,d2\n"
    "        ori.w   #0x4000,d2\n"
    "        swap    d2\n"
    "        move.w  d0,d2\n"
    "        rol.w   #2,d2\n"
    "        andi.w  #3,d2\n"
    "        move.l  d2,4(a6)\n"
    "        move.w  d1,(a6)\n"
    "        addq.w  #1,(text_cursor).w\n"
    "        bra.s   tp_char\n"
    "tp_done:\n"
    "        rts\n";

// A fade of seven steps, one a frame.
const char* const kFadeToBlackModel =
    "        move.b  #7,(palette_fade_count).w\n"
    "        rts\n";
// The word at 0xFF00FE is both the byte count and the index of the next free long: the first call
// writes at 0xFF0100 and leaves 4, the second writes at 0xFF0104 and leaves 8. The log needs that
// word to be zero at the start of a case. D0 and A0 are saved, so logging costs the caller no
// register.
const char* const kFadeStartModel =
    "        movem.l d0/a0,-(sp)\n"
    "        lea     (0xFF0100).l,a0\n"
    "        move.w  (0xFF00FE).l,d0\n"
    "        move.l  (palette_source_ptrs+12).w,0(a0,d0.w)\n"
    "        addq.w  #4,(0xFF00FE).l\n"
    "        movem.l (sp)+,d0/a0\n"
    "        move.b  #7,(palette_fade_count).w\n"
    "        rts\n";
// The test keeps a finished fade at 0. Without it the count would wrap from 0 to 255, and code
// waiting for zero would wait 255 steps more.
const char* const kFadeStepModel =
    "        tst.b   (palette_fade_count).w\n"
    "        beq.s   fs_done\n"
    "        subq.b  #1,(palette_fade_count).w\n"
    "fs_done:\n"
    "        rts\n";
// Calls the frame wait and then the fade step until the count is zero, so a count of 7 takes seven
// frames. The test stands at the bottom: a count already at zero still costs one frame.
const char* const kFadeWaitModel =
    "fw_frame:\n"
    "        jsr     (0x0B61C0).l\n"
    "        jsr     (0x0B6A4A).l\n"
    "        tst.b   (palette_fade_count).w\n"
    "        bne.s   fw_frame\n"
    "        rts\n";
const char* const kMusicFadeModel =
    "        move.b  #0xFF,(music_fade_active).w\n"
    "        rts\n";

void put16(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}

std::string numbered(const char* prefix, int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
    return buf;
}

}  // namespace

namespace {

// Lays bytes at a cartridge address, in place of a piece laid there before.
void lay(bench::Case& c, uint32_t at, std::vector<uint8_t> bytes) {
    // Only a piece with exactly this start is taken out; a piece that merely overlaps the new
    // bytes stays. The loop ends right after the erase, which invalidates the iterator.
    for (auto it = c.image.begin(); it != c.image.end(); ++it)
        if (it->at == at) {
            c.image.erase(it);
            break;
        }
    c.piece_bytes(at, std::move(bytes));
}

}  // namespace

// The closing zero is what stops the printer's tp_char loop. Bytes 0xFC and 0xFD in s act as row
// and column codes and take the byte after them as their value, so they print nothing.
void text(bench::Case& c, uint32_t at, const std::string& s) {
    std::vector<uint8_t> b(s.begin(), s.end());
    b.push_back(0);
    lay(c, at, b);
}

void longs(bench::Case& c, uint32_t at, const std::vector<uint32_t>& v) {
    std::vector<uint8_t> b;
    for (uint32_t l : v) {
        put16(b, static_cast<uint16_t>(l >> 16));
        put16(b, static_cast<uint16_t>(l));
    }
    lay(c, at, b);
}

void words(bench::Case& c, uint32_t at, const std::vector<uint16_t>& v) {
    std::vector<uint8_t> b;
    for (uint16_t w : v) put16(b, w);
    lay(c, at, b);
}

void lay_fixture(bench::Case& c) {
    using bench::StandInKind;
    // The pads' directions as they are.
    benchtest::pads_as_given(c);

    // The title's texts and tables.
    text(c, brmk::title_label_new_game, "START");
    text(c, brmk::title_label_options, "OPTIONS");
    text(c, brmk::title_label_password, "PASSWD");
    text(c, brmk::title_notice_text, "NOTICE");
    text(c, brmk::title_notice_region, "USA");
    text(c, brmk::title_notice_other, "JAP");
    longs(c, brmk::title_actions, {kNewGameAction, kOptionsAction, kPasswordAction});
    words(c, brmk::title_highlight_attrs, {kHighlight[0], kHighlight[1], kHighlight[2]});
    longs(c, brmk::title_label_routines, {kLabelNewGame, kLabelOptions, kLabelPassword});
    c.piece_bytes(brmk::star_field_params, {0x11, 0x22, 0x33, 0x44, 0x55});

    // Hexadecimal digits and the powers of ten of the number texts.
    text(c, brmk::hex_digit_table, "0123456789ABCDEF");
    // Runs from 100000000 down to 1; 1 / 10 is 0 and ends the loop, giving nine powers, and the
    // zero pushed after them closes the table.
    std::vector<uint32_t> powers;
    for (uint32_t p = 100000000; p != 0; p /= 10) powers.push_back(p);
    powers.push_back(0);
    longs(c, brmk::decimal_power_table, powers);

    // The options page's texts, names and tables.
    text(c, brmk::options_title_text, "OT");
    text(c, brmk::options_text_a, "TA");
    text(c, brmk::options_text_b, "TB");
    text(c, brmk::options_text_c, "TC");
    text(c, brmk::options_text_music, "TM");
    text(c, brmk::options_text_sound, "TS");
    text(c, brmk::options_text_option_word, "TW");
    text(c, brmk::skip_messages_off_text, "OFF");
    text(c, brmk::skip_messages_on_text, "ON");
    text(c, brmk::option_word_text_0, "NORMAL");
    text(c, brmk::option_word_text_112, "END112");
    text(c, brmk::option_word_text_113, "END113");
    text(c, brmk::option_word_text_114, "END114");
    text(c, brmk::option_word_text_number, "NO.");
    text(c, brmk::info_text_start, "INFO");
    text(c, brmk::info_text_base + 16, "V");
    text(c, brmk::info_text_middle, "A");
    text(c, brmk::info_text_end, "B");
    // The spacings fit each text with its zero: a label is four position bytes, two characters and
    // the zero, 7 of its 8 bytes; a layout text such as K0A fills its 4 exactly. A longer text
    // would run into its neighbour.
    constexpr uint32_t kLabelTexts = 0x1FF900;    // "L0".."L5" at their rows, 8 bytes apart
    constexpr uint32_t kLayoutTexts = 0x1FFA00;   // "K<layout><button>", 4 bytes apart
    constexpr uint32_t kSoundOptionTexts = 0x1FFB00;
    std::vector<uint32_t> labels, sound_texts;
    for (int i = 0; i < 6; ++i) {
        const std::string at = {'\xFC', static_cast<char>(kLineRows[i]), '\xFD', static_cast<char>(kLabelColumn)};
        text(c, kLabelTexts + 8 * i, at + "L" + std::to_string(i));
        labels.push_back(kLabelTexts + 8 * i);
    }
    longs(c, brmk::options_labels, labels);
    for (int i = 0; i < 3; ++i) {
        text(c, kSoundOptionTexts + 4 * i, "S" + std::to_string(i));
        sound_texts.push_back(kSoundOptionTexts + 4 * i);
    }
    longs(c, brmk::sound_option_texts, sound_texts);
    // Layout k gives A, B and C the action bytes in the order rotated by k
    // (layout 3 as layout 0), each with the text "K<k><button>".
    std::vector<uint32_t> records;
    // A record is 24 bytes, three pairs of action-byte pointer and text. Layout 1 gives A (0 + 1)
    // % 3 = 1, B 2 and C 0; in layout 3 the remainder brings each button back to its own number.
    for (int k = 0; k < 4; ++k) {
        for (int b = 0; b < 3; ++b) {
            const uint32_t t = kLayoutTexts + 16 * k + 4 * b;
            text(c, t, std::string("K") + static_cast<char>('0' + k) + static_cast<char>("ABC"[b]));
            records.push_back(0xFFFF0000u | ((brmk::action_flags + (b + k) % 3) & 0xFFFF));
            records.push_back(t);
        }
    }
    longs(c, brmk::control_layout_table, records);
    std::vector<uint8_t> names(14 * 23, 0);
    for (int i = 0; i < 14; ++i) {
        const std::string s = numbered("M", i);
        std::copy(s.begin(), s.end(), names.begin() + 23 * i);
    }
    c.piece_bytes(brmk::music_test_names, names);
    names.assign(72 * 16, 0);
    for (int i = 0; i < 72; ++i) {
        const std::string s = numbered("E", i);
        std::copy(s.begin(), s.end(), names.begin() + 16 * i);
    }
    c.piece_bytes(brmk::sound_test_names, names);
    std::vector<uint16_t> music;
    // Index 5 gives 35. No number equals its index, so a play that passed on the index itself
    // would show.
    for (int i = 0; i < 14; ++i) music.push_back(static_cast<uint16_t>(20 + 3 * i));
    words(c, brmk::music_test_numbers, music);
    // The per-line tables name the real steps: A up, B down, C the toggle
    // on lines 0 and 2, the plays on lines 3 and 4, the up step elsewhere.
    longs(c, brmk::options_a_routines, {0x09FDE6, 0x09FE06, 0x09FE26, 0x09FE2C, 0x09FE4C, 0x09FE6E});
    longs(c, brmk::options_b_routines, {0x09FDF8, 0x09FE18, 0x09FE26, 0x09FE3E, 0x09FE60, 0x09FE80});
    longs(c, brmk::options_c_routines, {0x09FE26, 0x09FE06, 0x09FE26, 0x09FE98, 0x09FE8E, 0x09FE6E});
    longs(c, brmk::options_value_printers, {0x09FFFA, 0x09FF34, 0x0A002A, 0x0A00E2, 0x0A0248, 0x0A005A});

    // Neighbours. The sound tick is left out so that nothing but the
    // case ends a music fade.
    c.piece_asm(kTextPrinter, kTextPrinterModel);
    c.piece_asm(kFadeToBlack, kFadeToBlackModel);
    c.piece_asm(kFadeStart, kFadeStartModel);
    c.piece_asm(kFadeStep, kFadeStepModel);
    c.piece_asm(kFadeWait, kFadeWaitModel);
    c.piece_asm(kMusicFade, kMusicFadeModel);
    for (uint32_t at : {kTextPrinter, kFadeToBlack, kFadeStart, kFadeStep, kFadeWait, kMusicFade}) {
        c.stand_in(at, StandInKind::Floor);
        c.bypass.push_back(at);
    }
    for (uint32_t at : {kPaletteUpload, kFontLoad, kUnpack, kNameBlock, kStarSetUp, kStarMove, kStarSprites, kPlayMusic,
                        kPlayEffect, kPasswordScreen, 0x1FDC20u}) {
        c.stand_in(at, StandInKind::Return);
        c.bypass.push_back(at);
    }
    for (uint32_t at : {kNewGame, kPasswordStart, kTitleAgain}) arrive_at(c, at);
}

void arrive_at(bench::Case& c, uint32_t addr) {
    c.stand_in(addr, bench::StandInKind::Arrive);
    c.bypass.push_back(addr);
}

// With from 20 and to 25 the first pad is held on frames 20 to 24, so the release falls on frame
// 25. Frames at or past n are dropped, and pads already longer than n keep their length.
void hold(bench::Case& c, uint16_t mask, int from, int to, int n) {
    if (c.pads.size() < static_cast<size_t>(n)) c.pads.resize(static_cast<size_t>(n), {0, 0});
    for (int f = from; f < to && f < n; ++f) c.pads[static_cast<size_t>(f)][0] |= mask;
}

// The mask folds both 0xFF0100 and the sign-extended 0xFFFFF9BA onto the 64 KB array. ram16 and
// ram32 build on this, so each of their bytes wraps separately.
uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}
uint16_t vram16(const bench::Memories& m, uint32_t addr) {
    addr &= 0xFFFF;
    return static_cast<uint16_t>(m.vram[addr] << 8 | m.vram[(addr + 1) & 0xFFFF]);
}
// A row is 64 cells of 2 bytes, 128 in all, as in the printer's shift by 7: column 26, row 4 is
// 0xC000 + 512 + 52 = 0xC234.
uint16_t cell(const bench::Memories& m, int column, int row) {
    return vram16(m, 0xC000 + static_cast<uint32_t>(row * 128 + column * 2));
}
// A zero cell gives a zero character, not a space, so a blank stretch compares equal to a string
// of that many zeros.
std::string cells_text(const bench::Memories& m, int column, int row, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(cell(m, column + i, row) & 0xFF));
    return s;
}
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}
std::vector<uint32_t> fade_log(const bench::Memories& m) {
    std::vector<uint32_t> out;
    // The count is in bytes: 8 means two longs, at offsets 0 and 4, in the order of the calls.
    for (uint32_t i = 0; i < ram16(m, kFadeLogCount); i += 4) out.push_back(ram32(m, kFadeLog + i));
    return out;
}

}  // namespace frontend
