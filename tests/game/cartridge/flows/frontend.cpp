// The front-end flow: the password entry screen twice from the title (its
// action keys, the end key refusing the entry, the leave key; then the
// second hidden access code, which switches option bytes on), and the
// options page opened with the hidden button combination: every choice of
// its six lines, A, B and C on each, the cursor round both ways, Start back
// to the title. README.md tells how flows run.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "fixture_flows.h"

namespace {

using fixtureflow::FrameEnd;
using fixtureflow::Machine;

constexpr uint16_t kTitleRasterHandler = 0xFA16;  // low word of $09FA16

uint8_t byte_at(const Machine& m, uint32_t a) { return m.m.ram[a & 0xFFFF]; }
uint16_t word_at(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.ram[a & 0xFFFF] << 8 | m.m.ram[(a + 1) & 0xFFFF]);
}
uint32_t long_at(const Machine& m, uint32_t a) {
    return static_cast<uint32_t>(word_at(m, a)) << 16 | word_at(m, a + 2);
}

// The values a variable took over the machines, in order, each once per run.
template <typename F>
std::vector<uint32_t> values(const std::map<int, Machine>& ms, F read) {
    std::vector<uint32_t> v;
    for (const auto& [frame, m] : ms) {
        const uint32_t x = read(m);
        if (v.empty() || v.back() != x) v.push_back(x);
    }
    return v;
}

}  // namespace

FIXTURE_FLOW(frontend, 8000) {
    // The title's stretches (its raster handler in the H-blank slot): the
    // first after the attract chain, the last after the options page.
    // Machines every 8 frames from the first to the exit: a value that a
    // press changes stands for at least 19 frames, a password screen's for
    // at least 32.
    const auto& fr = run.frames();
    int first_title = -1, last_title = -1;
    for (int i = 0; i < static_cast<int>(fr.size()); ++i)
        if (fr[static_cast<size_t>(i)].hblank_target_low == kTitleRasterHandler) {
            if (first_title < 0) first_title = i;
            if (i > 0 && fr[static_cast<size_t>(i - 1)].hblank_target_low != kTitleRasterHandler) last_title = i;
        }
    ASSERT_GE(first_title, 0) << "the title never ran";
    ASSERT_GT(last_title, first_title) << "no title after the options page";
    std::set<int> sample;
    for (int f = first_title; f < run.exit_frame(); f += 8) sample.insert(f);
    sample.insert(run.exit_frame());
    const std::map<int, Machine> ms = run.machines_at(sample);
    ASSERT_FALSE(ms.empty());
    // The three screens, told apart by what they leave in RAM: the first
    // password screen until the script writes the second entry's first
    // code, the second until $FFFCFB comes on, the options page while its
    // last line is 5 (the title's is 2).
    std::map<int, Machine> first_screen, second_screen, options;
    int stage = 0;
    for (const auto& [f, m] : ms) {
        if (stage == 0 && m.m.ram[0xFCA6] == 0x5A) stage = 1;
        if (stage == 1 && m.m.ram[0xFCFB] == 0xFF) stage = 2;
        if (stage == 0) first_screen.emplace(f, m);
        if (stage == 1) second_screen.emplace(f, m);
        if (stage == 2 && f < last_title && m.m.ram[0xF88C] == 0 && m.m.ram[0xF88D] == 5) options.emplace(f, m);
    }
    auto between = [&](int s) -> const std::map<int, Machine>& {
        return s == 0 ? first_screen : s == 1 ? second_screen : options;
    };

    // The first password screen: its slots dropped in the codes 0-21 that
    // the script wrote; button C turned the keyboard through its four pages
    // (the page + 1, AND 3) back to the first; slot left from slot 0 went round to slot 21 and
    // slot right round to slot 0; the end key's decoder refused the codes
    // (the rejection message's descriptor in sequence_pointer, the leave
    // flag left 0); the erase key emptied slot 0 ($FF), the clear-all key
    // every slot; the leave key ended the screen with the flag $FF.
    {
        const auto page = values(between(0), [](const Machine& m) { return byte_at(m, 0xFF3E14); });
        EXPECT_EQ(page, (std::vector<uint32_t>{0, 1, 2, 3, 0})) << "the keyboard's pages, turned by C";
        const auto p = values(between(0), [](const Machine& m) { return byte_at(m, 0xFF3E16); });
        EXPECT_EQ(p, (std::vector<uint32_t>{0, 21, 0})) << "the current slot";
        const auto seq = values(between(0), [](const Machine& m) { return long_at(m, 0xFFF99E); });
        EXPECT_EQ(seq, (std::vector<uint32_t>{0, 0x09C5E4, 0})) << "the rejection message, shown once";
        const auto leave = values(between(0), [](const Machine& m) { return byte_at(m, 0xFF3E71); });
        EXPECT_EQ(leave.back(), 0xFFu);
        EXPECT_EQ(std::count(leave.begin(), leave.end(), 1u), 0) << "no password accepted";
        const auto first = values(between(0), [](const Machine& m) { return byte_at(m, 0xFFFCA6); });
        EXPECT_EQ(first.back(), 0xFFu) << "slot 0 erased";
        EXPECT_NE(std::find(first.begin(), first.end(), 0u), first.end()) << "slot 0 held code 0";
        const auto last = values(between(0), [](const Machine& m) { return byte_at(m, 0xFFFCBB); });
        EXPECT_EQ(last.back(), 0xFFu) << "slot 21 cleared by the clear-all key";
        EXPECT_NE(std::find(last.begin(), last.end(), 21u), last.end()) << "slot 21 held code 21";
        // Nothing of the entry was a hidden code: every option byte off.
        const Machine& after = first_screen.rbegin()->second;
        for (uint32_t a = 0xFFFCFB; a <= 0xFFFD06; ++a) EXPECT_EQ(byte_at(after, a), 0) << std::hex << a;
    }

    // The second screen: the entry (the second hidden access code, the
    // character of $FFFCFC among characters 5-13) refused by the decoder
    // and left: $FFFCFB and $FFFCFC on, the eight others of its nine off.
    {
        const auto seq = values(between(1), [](const Machine& m) { return long_at(m, 0xFFF99E); });
        EXPECT_EQ(seq, (std::vector<uint32_t>{0, 0x09C5E4, 0}));
        ASSERT_FALSE(options.empty());
        const Machine& after = options.begin()->second;
        EXPECT_EQ(byte_at(after, 0xFFFCFB), 0xFF);
        EXPECT_EQ(byte_at(after, 0xFFFCFC), 0xFF);
        for (uint32_t a : {0xFFFCFE, 0xFFFCFD, 0xFFFCFF, 0xFFFD01, 0xFFFD02, 0xFFFD03, 0xFFFD04, 0xFFFD05})
            EXPECT_EQ(byte_at(after, a), 0) << std::hex << a;
        EXPECT_EQ(byte_at(after, 0xFFFD00), 0) << "character_select: the first code's only";
    }

    // The options page: the held A, C and Up opened the extra lines (the
    // flag $FF, the last line 5). Each choice stepped its line's value by
    // one with the wraps of its range: the sound mode 0-2, the layout 0-3,
    // message skipping off and on, the music test 0-13, the sound test
    // 1-71 (from 1 at the page's entry), the start choice 0-114.
    {
        const auto& opt = between(2);
        ASSERT_FALSE(opt.empty()) << "the options page with its six lines";
        const Machine& any = opt.rbegin()->second;
        EXPECT_EQ(byte_at(any, 0xFFFD08), 0xFF) << "extra_options_flag";
        EXPECT_EQ(word_at(any, 0xFFF88C), 5) << "menu_last_index";
        auto seq8 = [&](uint32_t a) { return values(opt, [a](const Machine& m) { return byte_at(m, a); }); };
        auto seq16 = [&](uint32_t a) { return values(opt, [a](const Machine& m) { return word_at(m, a); }); };
        EXPECT_EQ(seq8(0xFFFCF8), (std::vector<uint32_t>{0, 2, 0, 1, 2, 0})) << "sound_option";
        EXPECT_EQ(seq8(0xFFFD16), (std::vector<uint32_t>{0, 3, 0, 1, 2, 3, 0})) << "control_layout";
        EXPECT_EQ(seq8(0xFFFCBC), (std::vector<uint32_t>{0, 0xFF, 0, 0xFF, 0})) << "skip_messages_option";
        EXPECT_EQ(seq16(0xFFFBF8), (std::vector<uint32_t>{0, 13, 0, 1})) << "music_test_index";
        EXPECT_EQ(seq16(0xFFFBFA), (std::vector<uint32_t>{1, 71, 1, 2})) << "sound_test_id";
        EXPECT_EQ(seq16(0xFFFCF6), (std::vector<uint32_t>{0, 1, 0, 114, 0, 114, 113, 112, 113, 114, 0}))
            << "option_word";
        EXPECT_EQ(seq16(0xFFFBFC), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 0, 5, 4})) << "menu_cursor";
        // The layout's button pointers follow the layout printed: layout 3
        // gives all three buttons the first action byte, layout 0 each its
        // own.
        const auto ptrs = values(opt, [](const Machine& m) {
            return long_at(m, 0xFFFD1C) == 0xFFFFF9B9 && long_at(m, 0xFFFD20) == 0xFFFFF9B9 &&
                           long_at(m, 0xFFFD24) == 0xFFFFF9B9
                       ? 3u
                       : (long_at(m, 0xFFFD1C) == 0xFFFFF9B9 && long_at(m, 0xFFFD20) == 0xFFFFF9BA &&
                                  long_at(m, 0xFFFD24) == 0xFFFFF9BB
                              ? 0u
                              : 9u);
        });
        EXPECT_EQ(ptrs.front(), 0u);
        EXPECT_EQ(ptrs.back(), 0u);
        EXPECT_NE(std::find(ptrs.begin(), ptrs.end(), 3u), ptrs.end()) << "layout 3's pointers";
        // The music test's C played the table's song for index 1, song 0,
        // after the title's 6 (which the title plays again on the way out).
        const auto music = seq16(0xFFFBE6);
        ASSERT_GE(music.size(), 2u);
        EXPECT_EQ(music[0], 6u) << "music_current";
        EXPECT_EQ(music[1], 0u) << "music_current";
    }

    // The third screen: the decoder accepted the 22 characters (the leave
    // flag 1, no message) and wrote the progress back; the game started
    // from it through the password start. The fields as the password's bit
    // layout gives them: the three flag bytes $80 (the others 0; bit 4 is
    // the game-start flag table's, set by it where bit 7 is and the level
    // header row's flag byte says so), $FFFCD6
    // $A5, $FFFCD7 $3C and $FFFCD8 $15 whole, $FFFCDB 0 and $FFFCDC $80,
    // progress_level twice the level field 1, start_lives 5. $FFFCDA, $80
    // in the password, is $FF: the game start's write for the hidden option
    // $FFFCFB. The password start derived from the flag bytes: bit 0 of
    // $FFFCD9 (flag byte 13) and, for flag byte 73, one health more (3 + 1)
    // and $FFFCE0 $FF; the start choice 0 leaves the start as decoded, in
    // map mode.
    {
        std::vector<uint32_t> leave;
        for (const auto& [f, m] : ms)
            if (f > last_title) leave.push_back(byte_at(m, 0xFF3E71));
        EXPECT_NE(std::find(leave.begin(), leave.end(), 1u), leave.end()) << "the password accepted";
        // The game as the password started it: the last machine in map
        // mode before the level's start-up (level_start_mode's high byte
        // still the game start's $FF).
        const Machine* resumed = nullptr;
        for (const auto& [f, m] : ms)
            if (f > last_title && m.m.ram[0xFC02] == 0xFF && word_at(m, 0xFFF844) == 0) resumed = &m;
        ASSERT_NE(resumed, nullptr) << "map mode after the password";
        const Machine& end = *resumed;
        for (uint32_t i = 0; i < 111; ++i) {
            const bool set = i == 0 || i == 13 || i == 73;
            EXPECT_EQ(byte_at(end, 0xFFFC36 + i) & ~0x10, set ? 0x80 : 0x00) << "level flag byte " << i;
        }
        EXPECT_EQ(byte_at(end, 0xFFFCD6), 0xA5);
        EXPECT_EQ(byte_at(end, 0xFFFCD7), 0x3C);
        EXPECT_EQ(byte_at(end, 0xFFFCD8), 0x15);
        EXPECT_EQ(byte_at(end, 0xFFFCDA), 0xFF);
        EXPECT_EQ(byte_at(end, 0xFFFCDB), 0x00);
        EXPECT_EQ(byte_at(end, 0xFFFCDC), 0x80);
        EXPECT_EQ(word_at(end, 0xFFFC04), 2) << "progress_level";
        EXPECT_EQ(word_at(end, 0xFFFCE8), 5) << "start_lives";
        EXPECT_EQ(byte_at(end, 0xFFFCD9), 0x01);
        EXPECT_EQ(word_at(end, 0xFFFCE6), 4) << "start_health";
        EXPECT_EQ(byte_at(end, 0xFFFCE0), 0xFF);
        EXPECT_EQ(byte_at(end, 0xFFFCE1), 0x00);
        EXPECT_EQ(word_at(end, 0xFFFCF6), 0) << "the start choice back at 0";
        EXPECT_EQ(byte_at(end, 0xFFFD08), 0xFF) << "the extra options stay open";
        // Play resumed in map mode with the main record given the password's
        // lives and the start's health.
        EXPECT_EQ(word_at(end, 0xFFF844), 0) << "level_number: map mode";
        EXPECT_EQ(word_at(end, 0xFFFA9E), 5) << "record A's lives";
        EXPECT_EQ(word_at(end, 0xFFFAA0), 4) << "record A's health";
    }

    // Node 0's level played and left as completed: the status page took
    // the prize-table entry of level_start_mode's pair (the script's 16:
    // entry 8, threshold 0, prize 4): health +2 on record A, at most 5;
    // the health icon's tiles at VRAM $00A0 (tile 5) and its sound 26.
    {
        const Machine* before = nullptr;
        const Machine* after = nullptr;
        for (const auto& [f, m] : ms) {
            if (f <= last_title || m.m.ram[0xD9BA] != 0) continue;  // menu_mode 0: the status page
            if (!before && word_at(m, 0xFFE39E) != 0xFF7F) before = &m;
            if (word_at(m, 0xFFE39E) == 0xFF7F) after = &m;
        }
        ASSERT_NE(before, nullptr) << "the status page";
        ASSERT_NE(after, nullptr) << "the prize given";
        EXPECT_EQ(word_at(*after, 0xFFFC02), 16) << "level_start_mode as the script set it";
        const uint16_t health = word_at(*before, 0xFFFAA0);
        EXPECT_EQ(word_at(*after, 0xFFFAA0), std::min<uint16_t>(static_cast<uint16_t>(health + 2), 5))
            << "health " << health << " + 2, at most 5";
        EXPECT_EQ(word_at(*after, 0xFFD9CE), 5) << "menu_prize_tile";
        EXPECT_EQ(word_at(*after, 0xFFD9D0), 26) << "menu_prize_sound";
    }
}
