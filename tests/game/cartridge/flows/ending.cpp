// The ending flow: the hidden option $FFFCFB switched on by the second hidden
// access code on the password screen, the options page's extra lines opened
// by the held combination, the start choice 114: the game start goes to the
// long ending (its presentation script, the text pages, the menu engine's
// scrolling text, the end picture with the alternative message); the intro
// of the attract chain that follows aborted by Start; then the choices 112
// and 113, the two short endings with the closing screen. README.md tells
// how flows run.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;

uint8_t byte_at(const Machine& m, uint32_t a) { return m.m.ram[a & 0xFFFF]; }
uint16_t word_at(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.ram[a & 0xFFFF] << 8 | m.m.ram[(a + 1) & 0xFFFF]);
}
uint32_t long_at(const Machine& m, uint32_t a) {
    return static_cast<uint32_t>(word_at(m, a)) << 16 | word_at(m, a + 2);
}
uint16_t vram_word(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.vram[a & 0xFFFF] << 8 | m.m.vram[(a + 1) & 0xFFFF]);
}

constexpr uint16_t kTitleRasterHandler = 0xFA16;  // low word of $09FA16
constexpr uint32_t kScriptStart = 0xFFD720;        // the presentation player's context: the script
constexpr uint32_t kPageTimer = 0xFFF400;
constexpr uint32_t kPicture = 0xFFF404;            // the page's picture object: X, and Y at +4

}  // namespace

FIXTURE_FLOW(ending, 14000) {
    // The title's stretches: before the password screen and the options
    // page, before each of the three endings (after the options page) and
    // after each.
    const auto& fr = run.frames();
    std::vector<std::pair<int, int>> title;
    for (int i = 0; i < static_cast<int>(fr.size()); ++i) {
        if (fr[static_cast<size_t>(i)].hblank_target_low != kTitleRasterHandler) continue;
        if (!title.empty() && title.back().second >= i - 1)
            title.back().second = i;
        else
            title.push_back({i, i});
    }
    ASSERT_GE(title.size(), 4u);
    // Machines every 16 frames from the password screen on: a page stands
    // for 500 frames, a message for more than 64.
    std::set<int> sample;
    for (int f = title[0].second + 1; f < run.exit_frame(); f += 16) sample.insert(f);
    sample.insert(run.exit_frame());
    const std::map<int, Machine> ms = run.machines_at(sample);
    ASSERT_FALSE(ms.empty());

    // The long ending, entered from the game start: its flag byte $FFF88C
    // $FF (no message), music 7, the skip flag ($FFFBDE) left 0; its script
    // $09EE92.
    bool long_ending = false, page_1 = false, page_2 = false, scroll = false, end_message = false;
    bool ending_2 = false, ending_3 = false;
    int end_picture_frame = -1;
    for (const auto& [f, m] : ms) {
        const uint32_t script = long_at(m, kScriptStart);
        if (script == 0x09EE92 && !long_ending) {
            long_ending = true;
            EXPECT_EQ(byte_at(m, 0xFFF88C), 0xFF) << "entered from the game start";
            EXPECT_EQ(word_at(m, 0xFFFBE6), 7) << "the long ending's music";
            EXPECT_EQ(byte_at(m, 0xFFFBDE), 0) << "script_skip_flag";
        }
        // The text pages: each page's picture placed from its record (X =
        // w x 4 + 128 + the X adjustment, Y = h x 8 + 40 + the Y
        // adjustment), its box's top left corner drawn on plane B at row 5,
        // column 15 (the frame word 3 + $6001); between the long ending's
        // script and the scrolling text.
        const uint16_t x = word_at(m, kPicture), y = word_at(m, kPicture + 4);
        if (long_ending && !scroll && long_at(m, kPicture + 68) != 0 && word_at(m, kPageTimer) > 0) {
            if (x == 18 * 4 + 128 && y == 8 * 8 + 40) page_1 = true;
            if (x == 10 * 4 + 128 - 4 && y == 3 * 8 + 40 + 6) page_2 = true;
            EXPECT_EQ(vram_word(m, 0xE000 + 128 * 5 + 2 * 15), 0x6004) << "frame " << f;
        }
        if (byte_at(m, 0xFFD9BA) == 0xFD) scroll = true;
        // The end picture's message: the alternative one, $FFFCFB being on.
        if (long_at(m, 0xFFF99E) == 0x09C642) {
            end_message = true;
            end_picture_frame = f;
        }
        if (script == 0x09EEF6 && word_at(m, 0xFFFBE6) == 8) ending_2 = true;
        if (script == 0x09EF16 && word_at(m, 0xFFFBE6) == 8) ending_3 = true;
    }
    EXPECT_TRUE(long_ending) << "the long ending's script";
    EXPECT_TRUE(page_1) << "the first text page's picture";
    EXPECT_TRUE(page_2) << "the second text page's picture";
    EXPECT_TRUE(scroll) << "the menu engine's scrolling text";
    EXPECT_TRUE(end_message) << "the end picture's alternative message";
    EXPECT_TRUE(ending_2) << "the short ending of choice 112, music 8";
    EXPECT_TRUE(ending_3) << "the middle ending of choice 113, music 9 then 8";

    // After the end picture the attract chain: Start held while the intro
    // plays aborts its script, and the loop goes to the title without the
    // raster screen (whose vertical-blank handler, $0C332C, never came in).
    ASSERT_GE(end_picture_frame, 0);
    const auto next_title = std::find_if(title.begin(), title.end(),
                                         [&](const std::pair<int, int>& t) { return t.first > end_picture_frame; });
    ASSERT_NE(next_title, title.end()) << "the title after the long ending";
    bool intro = false;
    for (const auto& [f, m] : ms) {
        if (f <= end_picture_frame || f >= next_title->first) continue;
        if (long_at(m, kScriptStart) == 0x09EDD6) intro = true;
        EXPECT_NE(word_at(m, 0xFFFD14), 0x332C) << "the raster screen at frame " << f;
    }
    EXPECT_TRUE(intro) << "the intro's script";

    // After the endings a new game and node 0's level left as completed:
    // the status page took the prize-table entry of level_start_mode's pair
    // (the script's 14: entry 7, threshold 0, prize 8): start bonus 2 in
    // record A's word +222 ($FFFAE4), its icon's tiles at VRAM $0120 (tile
    // 9) and sound 68; the next level start-up applied it (the record's
    // byte +32, $FFFA26, $FF) and cleared the word.
    const Machine* prize = nullptr;
    for (const auto& [f, m] : ms)
        if (m.m.ram[0xD9BA] == 0 && word_at(m, 0xFFE39E) == 0xFF7F && word_at(m, 0xFFFC02) == 14) prize = &m;
    ASSERT_NE(prize, nullptr) << "the status page's prize";
    EXPECT_EQ(word_at(*prize, 0xFFFAE4), 2) << "start bonus";
    EXPECT_EQ(word_at(*prize, 0xFFD9CE), 9) << "menu_prize_tile";
    EXPECT_EQ(word_at(*prize, 0xFFD9D0), 68) << "menu_prize_sound";
    const Machine& end = ms.at(run.exit_frame());
    EXPECT_EQ(word_at(end, 0xFFF844), 2) << "level 2 started again";
    EXPECT_EQ(byte_at(end, 0xFFFA26), 0xFF) << "the bonus applied";
    EXPECT_EQ(word_at(end, 0xFFFAE4), 0) << "and cleared";
}
