// The password entry screen run whole on the routine bench with scripted
// pads: the 22 empty glyphs drop in and settle while a press is refused,
// the companion walks to the slot marker and stays, a picked character
// flies and lands, the marker glides on and the staying companion jumps,
// the slot is moved back and erased (its character bursts off the screen
// and an empty glyph drops back), and the leave key ends the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kSound = 0x1FD922;
constexpr uint16_t kPadDown = 0x02, kPadRight = 0x08, kPadA = 0x40;

// One row of slots from X 280 leftward, all at Y 176: the marker over slot
// 0 is close to where the companion starts.
int row_x(int i) { return 280 - 12 * i; }
constexpr int kRowY = 176;

struct Frame {
    std::array<uint8_t, 22> state{}, chars{};
    uint8_t index = 0, marker_moving = 0, glyph_flying = 0, cursor_moving = 0, companion = 0;
    int16_t slot0_y = 0, cursor_x = 0, cursor_y = 0;
    int passes = 0;  // the frame loop's count
    std::array<uint16_t, 4> sprite0{};  // sprite entry 6, slot 0's character
};

Frame frame_of(const bench::Memories& m) {
    Frame f;
    for (int i = 0; i < 22; ++i) {
        f.state[i] = benchtest::ram8(m, brmk::password_slot_entries + 20 * i);
        f.chars[i] = benchtest::ram8(m, brmk::password_chars + i);
    }
    f.index = benchtest::ram8(m, brmk::password_entry_index);
    f.passes = benchtest::ram16(m, brmk::loop_frame_counter) + 1;
    f.marker_moving = benchtest::ram8(m, brmk::password_marker_moving);
    f.glyph_flying = benchtest::ram8(m, brmk::password_glyph_flying);
    f.cursor_moving = benchtest::ram8(m, brmk::password_cursor_moving);
    f.companion = benchtest::ram8(m, brmk::password_companion_state);
    f.slot0_y = static_cast<int16_t>(benchtest::ram16(m, brmk::password_slot_entries + brmk::password_slot_y));
    f.cursor_x = static_cast<int16_t>(benchtest::ram16(m, brmk::password_cursor_x));
    f.cursor_y = static_cast<int16_t>(benchtest::ram16(m, brmk::password_cursor_y));
    for (int k = 0; k < 4; ++k) f.sprite0[k] = benchtest::ram16(m, brmk::sprite_table + 48 + 2 * k);
    return f;
}

bool all_rest(const Frame& f) {
    for (uint8_t s : f.state) {
        if (s) return false;
    }
    return true;
}
bool still(const Frame& f) { return all_rest(f) && !f.marker_moving && !f.glyph_flying && !f.cursor_moving; }

// The pads, one step of the script at a time, each step waiting for what
// the screen shows.
class Script {
public:
    std::array<uint16_t, 2> next(int frame, const Frame& f) {
        switch (step_) {
        case 0:  // a press while the glyphs drop in, 10 passes of the frame loop into it
            if (all_rest(f)) return {0, 0};
            if (!dropping_) dropping_ = f.passes;
            if (f.passes - dropping_ == 10) return press(frame);
            return {0, 0};
        case 1:  // pick the top-left key once all is still and the companion stays
            if (still(f) && f.companion == 4) return press(frame);
            return {0, 0};
        case 2:  // after the landing, down to the bottom row
            return hold(f, f.index == 1, kPadDown, f.cursor_y == 112);
        case 3:  // the slot-left key
            return press_when_still(frame, f);
        case 4:  // right, over the empty cell, to the erase key
            return hold(f, f.index == 0, kPadRight, f.cursor_x == 136);
        case 5:
            return press_when_still(frame, f);
        case 6:  // once slot 0 has burst and its empty glyph rests, on to the leave key
            if (f.state[0] == 0xFF) burst_seen_ = true;
            return hold(f, burst_seen_, kPadRight, f.cursor_x == 200);
        case 7:
            return press_when_still(frame, f);
        default:
            return {0, 0};
        }
    }
    std::vector<int> presses;  // the frames of the A presses

private:
    std::array<uint16_t, 2> press(int frame) {
        presses.push_back(frame);
        ++step_;
        return {kPadA, 0};
    }
    std::array<uint16_t, 2> press_when_still(int frame, const Frame& f) {
        return still(f) ? press(frame) : std::array<uint16_t, 2>{0, 0};
    }
    // Holds `pad` from when `ready` and all is still until the cursor has
    // arrived where `there` says.
    std::array<uint16_t, 2> hold(const Frame& f, bool ready, uint16_t pad, bool there) {
        if (there && !f.cursor_moving) {
            ++step_;
            return {0, 0};
        }
        if (!holding_ && !(ready && still(f))) return {0, 0};
        holding_ = !there;
        return {pad, 0};
    }
    int step_ = 0;
    int dropping_ = 0;
    bool holding_ = false;
    bool burst_seen_ = false;
};

TEST(PasswordEntryFlow, GlyphsSettlePickLandsCompanionJumpsEraseBurstsAndLeave) {
    bench::Case c;
    c.name = "entry screen, pick, slot back, erase, leave";
    benchtest::pads_as_given(c);
    std::vector<uint16_t> slots;
    for (int i = 0; i < 22; ++i) {
        slots.push_back(kRowY);
        slots.push_back(static_cast<uint16_t>(row_x(i)));
    }
    glyphfix::lay_key_tables(c, true, slots);
    glyphfix::lay_glyph_data(c);
    std::vector<uint8_t> directions(32, 0);
    directions[2 * kPadDown + 1] = 96;  // down: the bottom row at once
    directions[2 * kPadRight] = 64;     // right: two columns
    c.piece_bytes(brmk::password_direction_table, directions);
    std::vector<uint8_t> wave(32);
    for (int k = 0; k < 32; ++k) wave[k] = static_cast<uint8_t>(k % 4 - 2);
    c.piece_bytes(brmk::wave_offset_table, wave);
    const std::vector<uint16_t> attrs = {0x2000, 0x4000, 0x6000, 0x2800, 0x8000, 0xA000, 0xC000, 0xE000};
    c.piece_bytes(brmk::password_page_sprite_attrs, benchtest::big_endian_words(attrs));
    c.piece_bytes(brmk::sparkle_frame_offsets, {0x00, 0x20, 0xFF});
    c.piece_bytes(brmk::sparkle_positions, std::vector<uint8_t>(92, 0x30));
    c.piece_bytes(brmk::password_companion_effect_list, benchtest::big_endian_words({0x0000, 0x0080, 0x8000}));
    for (int i = 0; i < 22; ++i) c.ram8(brmk::password_chars + i, 0xFF);  // an empty entry
    c.ram16(brmk::random_seed, 0x5A17);
    glyphfix::returns(c, 0x0B5A64);  // the font: its packed data is not in this image
    glyphfix::returns(c, kSound);
    // The background picture (packed data not in this image either); its
    // stand-in also cuts the companion's first wait to 2 frames.
    glyphfix::floor_piece(c, 0x0C1E9A, "        move.w  #2,(password_companion_timer).l\n        rts\n");

    std::vector<Frame> frames;
    Script script;
    c.after_frame = [&](int) { frames.push_back(frame_of(bench::memories_now())); };
    c.pad_input = [&](int frame) -> std::array<uint16_t, 2> {
        return script.next(frame, frames.empty() ? Frame{} : frames.back());
    };
    c.frame_limit = 900;
    c.call(0x0C14B0);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.calls.back().returned) << "the leave key ends the screen (script at press " << script.presses.size() << ")";
    ASSERT_EQ(script.presses.size(), 5u);

    // The drop: every slot starts dropping in, all rest before the pick,
    // each at its slot's Y.
    size_t start = 0;
    while (start < frames.size() && all_rest(frames[start])) ++start;
    ASSERT_LT(start, frames.size());
    for (uint8_t s : frames[start].state) EXPECT_EQ(s, 1) << "all drop in together";
    size_t settled = start;
    while (settled < frames.size() && !all_rest(frames[settled])) ++settled;
    ASSERT_LT(settled, frames.size());
    EXPECT_GT(settled - start, 40u) << "the glyphs fall from above the screen";
    EXPECT_EQ(frames[settled].slot0_y, kRowY);

    // The first press, while they dropped, is refused with sound $3B and
    // picks nothing.
    std::vector<std::pair<int, uint16_t>> sounds;
    for (const auto& j : r.journal) {
        if (j.at == kSound) sounds.emplace_back(j.frame, static_cast<uint16_t>(j.regs.D[0]));
    }
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds[0].second, 0x3B);
    EXPECT_GT(static_cast<size_t>(sounds[0].first), start);
    EXPECT_LT(static_cast<size_t>(sounds[0].first), settled);
    EXPECT_EQ(frames.at(sounds[0].first).glyph_flying, 0);
    EXPECT_EQ(frames.at(settled).chars[0], 0xFF);

    // The pick lands in slot 0; the marker glides on to slot 1 and the
    // staying companion jumps in that frame.
    size_t land = settled;
    while (land < frames.size() && frames[land].chars[0] != 0x1F) ++land;
    ASSERT_LT(land + 2, frames.size()) << "no landing";
    EXPECT_EQ(frames[land].index, 1);
    size_t glide = land;
    while (glide < frames.size() && !frames[glide].marker_moving) ++glide;
    ASSERT_LT(glide, frames.size());
    EXPECT_EQ(frames[glide - 1].companion, 4) << "staying at the marker";
    EXPECT_EQ(frames[glide].companion, 8) << "jumps as the marker glides";

    // The erase: slot 0 bursts, and in the frame its glyph leaves the
    // bottom the character is emptied, its sprite already with the empty
    // attribute below the screen; the empty glyph drops back to rest.
    size_t burst = glide;
    while (burst < frames.size() && frames[burst].state[0] != 0xFF) ++burst;
    ASSERT_LT(burst, frames.size()) << "no burst";
    EXPECT_EQ(frames[burst].chars[0], 0x1F);
    size_t gone = burst;
    while (gone < frames.size() && frames[gone].chars[0] != 0xFF) ++gone;
    ASSERT_LT(gone + 1, frames.size());
    EXPECT_EQ(frames[gone].state[0], 1);
    EXPECT_EQ(frames[gone].sprite0[2], 1 | 0xE000);
    EXPECT_GE(static_cast<int16_t>(frames[gone].sprite0[0]), 240 + 128);
    EXPECT_EQ(frames[gone].slot0_y, -16);
    size_t back = gone;
    while (back < frames.size() && frames[back].state[0] != 0) ++back;
    ASSERT_LT(back, frames.size()) << "the empty glyph never came to rest";
    EXPECT_EQ(frames[back].slot0_y, kRowY);
    EXPECT_EQ(frames[back].chars[0], 0xFF);
    EXPECT_EQ(frames[back].sprite0[3], row_x(0) + 128);
}

}  // namespace
