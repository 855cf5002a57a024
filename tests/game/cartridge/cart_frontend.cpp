// The front-end flow's data (slot 7): the options page, whose texts and
// tables lie at the page's own addresses, with the longer texts (labels,
// value names) in the slot's area. Six lines: the sound mode, the button
// layout (A, B and C each given one of the three action bytes), message
// skipping, the music test, the sound test and the start choice. A and C
// step a line's value up, B down; on the two test lines C plays instead.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 7;

// Cursor codes of the text printer: column, then row.
std::string at(int column, int row) {
    return std::string{static_cast<char>(0xFD), static_cast<char>(column), static_cast<char>(0xFC),
                       static_cast<char>(row)};
}

// A text laid at a fixed address that must end before `end`.
void text_in(bench::Case& c, uint32_t addr, uint32_t end, const std::string& s) {
    if (addr + s.size() + 1 > end) {
        std::fprintf(stderr, "options text at %06X runs past %06X\n", addr, end);
        std::abort();
    }
    text(c, addr, s);
}

}  // namespace

void lay_frontend(bench::Case& c) {
    const uint32_t base = flow_area(kSlot);
    uint32_t next = base;
    auto put = [&](const std::string& s) {
        const uint32_t a = next;
        text(c, a, s);
        next += static_cast<uint32_t>(s.size()) + 1;
        return a;
    };

    // The page's fixed texts: its title (its own attribute byte first, the
    // printer's $FF code, since the page prints it with whatever attribute
    // is left) and how to leave; the labels of lines 0-2, the button names
    // in front of the layout's values (with a language switch, language 0
    // going on after its five offsets, and a short pause); the labels of the
    // extra lines. The font is two rows tall: lines stand two rows apart.
    text_in(c, brmk::options_title_text, brmk::skip_messages_off_text,
            std::string{static_cast<char>(0xFF), static_cast<char>(0xC0)} + at(15, 1) + "OPTIONS" + at(2, 24) +
                "START ENDS");
    text_in(c, brmk::options_text_a, brmk::options_text_b, at(2, 4) + "SOUND");
    text_in(c, brmk::options_text_b, brmk::options_text_c,
            at(24, 9) + "BUTTONS" + std::string{static_cast<char>(0xF8), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0} + at(4, 7) + "A" +
                at(4, 9) + "B" + at(4, 11) + "C" + std::string{static_cast<char>(0xFE), 2});
    text_in(c, brmk::options_text_c, brmk::options_text_music, at(2, 14) + "SKIP MESSAGES");
    text_in(c, brmk::options_text_music, brmk::options_text_sound, at(2, 17) + "MUSIC");
    text_in(c, brmk::options_text_sound, brmk::options_text_option_word, at(2, 19) + "SOUNDS");
    // Line 5's label ends at column 27, where its value goes on (the
    // number at column 37).
    text_in(c, brmk::options_text_option_word, brmk::options_title_text, at(18, 22) + "START AT ");

    // The labels again, for the highlight, each placing itself.
    const uint32_t labels[6] = {put(at(2, 4) + "SOUND"), put(at(24, 9) + "BUTTONS"), put(at(2, 14) + "SKIP MESSAGES"),
                                put(at(2, 17) + "MUSIC"), put(at(2, 19) + "SOUNDS"), put(at(18, 22) + "START AT ")};
    longs(c, brmk::options_labels, {labels[0], labels[1], labels[2], labels[3], labels[4], labels[5]});

    // The values' names.
    const uint32_t sound[3] = {put("STEREO"), put("MONO  "), put("QUIET ")};
    longs(c, brmk::sound_option_texts, {sound[0], sound[1], sound[2]});
    const uint32_t action[3] = {put("ACTION 1"), put("ACTION 2"), put("ACTION 3")};
    // Layout k gives A, B and C the action bytes $FFF9B9-$FFF9BB turned by
    // k (layout 3 gives all three buttons the first).
    const uint32_t bytes_of[3] = {0xFFFFF9B9, 0xFFFFF9BA, 0xFFFFF9BB};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t a = k == 3 ? 0 : k % 3, b = k == 3 ? 0 : (k + 1) % 3, cc = k == 3 ? 0 : (k + 2) % 3;
        longs(c, brmk::control_layout_table + 24 * k,
              {bytes_of[a], action[a], bytes_of[b], action[b], bytes_of[cc], action[cc]});
    }
    text_in(c, brmk::skip_messages_off_text, brmk::skip_messages_on_text, "OFF");
    text_in(c, brmk::skip_messages_on_text, brmk::option_word_text_0, "ON ");
    // The start choice's texts cover the number's two columns; a number
    // follows its text.
    text_in(c, brmk::option_word_text_0, brmk::option_word_text_112, "THE MAP     ");
    text_in(c, brmk::option_word_text_112, brmk::option_word_text_113, "END TWO     ");
    text_in(c, brmk::option_word_text_113, brmk::option_word_text_114, "END THREE   ");
    text_in(c, brmk::option_word_text_114, brmk::option_word_text_number, "END ONE     ");
    text_in(c, brmk::option_word_text_number, brmk::title_label_new_game, "NODE      ");
    for (uint32_t i = 0; i < 14; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "TUNE %02u", static_cast<unsigned>(i));
        text(c, brmk::music_test_names + 23 * i, name);
    }
    for (uint32_t i = 0; i < 72; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "EFFECT %02u", static_cast<unsigned>(i));
        text(c, brmk::sound_test_names + 16 * i, name);
    }
    // The music test's numbers: songs of the bank, the second song 0 (the
    // one song that does not loop).
    words(c, brmk::music_test_numbers, {1, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});

    // The per-line routines: A and C step up, B down; C plays on the music
    // and sound test lines; and each line's value printer.
    longs(c, brmk::options_a_routines, {0x09FDE6, 0x09FE06, 0x09FE26, 0x09FE2C, 0x09FE4C, 0x09FE6E});
    longs(c, brmk::options_b_routines, {0x09FDF8, 0x09FE18, 0x09FE26, 0x09FE3E, 0x09FE60, 0x09FE80});
    longs(c, brmk::options_c_routines, {0x09FDE6, 0x09FE06, 0x09FE26, 0x09FE98, 0x09FE8E, 0x09FE6E});
    longs(c, brmk::options_value_printers, {0x09FFFA, 0x09FF34, 0x0A002A, 0x0A00E2, 0x0A0248, 0x0A005A});

    // The prize-table entry of this flow's level pair (levels 16-17):
    // threshold 0 and the prize health +2 (prize 4); the health prize's
    // icon, a cross in colour 15 over its 2 x 2 cells, tiles column by
    // column.
    words(c, brmk::prize_table + 4 * 8, {0, 0xFFF4});
    std::vector<uint8_t> icon(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (!((x >= 6 && x <= 9) || (y >= 6 && y <= 9))) continue;
            const size_t tile = static_cast<size_t>((x / 8) * 2 + y / 8);
            icon[tile * 32 + static_cast<size_t>((y % 8) * 4 + (x % 8) / 2)] |= x % 2 ? 0x0F : 0xF0;
        }
    bytes(c, brmk::prize_icon_health, icon);

    // The prizes of the second front-end flow (flows/frontend_b.script),
    // one a status page: the entry of level pair 4 (levels 8-9, the slot-3
    // level the flow plays) and those of pairs 20-27, which no level of the
    // fixture has (the flow's write of level_start_mode names them): each
    // threshold 0 and one prize kind the other flows do not give, the last
    // a threshold of 1 that the level's count of 0 stays below.
    words(c, brmk::prize_table + 4 * 4, {0, 0xFFF1});  // lives +2
    const uint16_t later[8][2] = {{0, 0xFFF2}, {0, 0xFFF3}, {0, 0xFFF5}, {0, 0xFFF6},
                                  {0, 0xFFF7}, {0, 0xFFF9}, {0, 0xFFFA}, {1, 0xFFF0}};
    for (uint32_t i = 0; i < 8; ++i) words(c, brmk::prize_table + 4 * (20 + i), {later[i][0], later[i][1]});
    // The icon of start bonus 4, a ring in colour 15; start bonus 6's
    // tiles are the first of the display lists' slow strip (cart_sprites.cpp
    // lays them there).
    std::vector<uint8_t> ring(128, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = 2 * x - 15, dy = 2 * y - 15;
            if (dx * dx + dy * dy > 196 || dx * dx + dy * dy < 100) continue;
            const size_t tile = static_cast<size_t>((x / 8) * 2 + y / 8);
            ring[tile * 32 + static_cast<size_t>((y % 8) * 4 + (x % 8) / 2)] |= x % 2 ? 0x0F : 0xF0;
        }
    bytes(c, brmk::prize_icon_bonus_4, ring);

    // The information line: its texts in printing order, the two numbers
    // between them.
    text_in(c, brmk::info_text_start, brmk::info_text_middle, "BRMK");
    text_in(c, brmk::info_text_base + 16, 0x09FB74, " EDITION  ");
    text_in(c, brmk::info_text_middle, brmk::info_text_end, "LEVELS ");
    text_in(c, brmk::info_text_end, brmk::info_text_base, " / ");
}

}  // namespace fixturecart
