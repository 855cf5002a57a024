// The third front-end flow (slot 7): the start-up page's prompt blinking
// and the page's time-out, the raster screen's command $03, the sound
// test's sample effect in the two voice slots, level 14's layer B in the
// line-scroll mode streaming its rows as the view falls, a square piece
// revealed as a spiral, and the password of the plain form after the
// compressor gave up. flows/frontend_c.script tells the steps.
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "brmk_layout.h"
#include "cart_frontend_c.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::Machine;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
namespace fc = fixturecart::frontend_c;

uint16_t vram_word(const Machine& m, uint32_t a) {
    return static_cast<uint16_t>(m.m.vram[a & 0xFFFF] << 8 | m.m.vram[(a + 1) & 0xFFFF]);
}
uint32_t vram_long(const Machine& m, uint32_t a) { return uint32_t{vram_word(m, a)} << 16 | vram_word(m, a + 2); }

// The name-table words of the block a map cell names (no flip, no priority
// toggle): the level set-up's block_tile_table in work RAM.
uint32_t block_top(const Machine& m, uint16_t cell) { return ram_long(m.m.ram, 0xFFE400 + 8u * (cell & 0x1FF)); }
uint32_t block_bottom(const Machine& m, uint16_t cell) {
    return ram_long(m.m.ram, 0xFFE400 + 8u * (cell & 0x1FF) + 4);
}

constexpr uint32_t kPromptBlank = 0xFFDA20;
constexpr uint32_t kVoiceSlotLast = 0xFFFBEC;
constexpr uint32_t kVoiceSlot0 = 0x0104, kVoiceSlot1 = 0x0122;  // in Z80 RAM
constexpr uint32_t kRasterLineAux = 0xFFE26A + 101;
constexpr uint32_t kLayerBViewY = 0xFFF8CC + 24;
constexpr uint32_t kLineScrollFlag = 0xFFE257;
constexpr uint32_t kPasswordChars = 0xFFFCA6, kPasswordBits = 0xFF402C, kPasswordText = 0xFF4040;

}  // namespace

FIXTURE_FLOW(frontend_c, 6000) {
    const auto& fr = run.frames();
    const int exit = run.exit_frame();

    // The start-up page complete: the frame on which the loop counter first
    // counts (the page's own count; the prompt, whose mode is negative,
    // waits for that frame).
    int complete = -1;
    for (int f = 1; f < exit && complete < 0; ++f)
        if (fr[static_cast<size_t>(f)].loop_frames == 1 && fr[static_cast<size_t>(f - 1)].loop_frames == 0)
            complete = f;
    ASSERT_GT(complete, 2) << "the start-up page complete";
    // Two counts a frame (the blinker's and the page's), the page left once
    // the count is 500 or more: on the 251st frame, at 501.
    int left = complete;
    while (left < exit && fr[static_cast<size_t>(left)].loop_frames < 501) ++left;
    EXPECT_NEAR(left - complete, 250, 1) << "two counts a frame";
    EXPECT_EQ(fr[static_cast<size_t>(left + 8)].loop_frames, 501) << "the page's exit counts no more";

    // Every 8th frame of the play for the later steps, and the prompt's
    // frames: two frames before the page is complete, the fourth frame of
    // the blink (the count 6 when the blinker looks) and the thirteenth (24).
    std::set<int> at = {complete - 2, complete + 3, complete + 12, exit};
    for (int f = complete + 260; f < exit; f += 8) at.insert(f);
    const std::map<int, Machine> ms = run.machines_at(at);
    ASSERT_EQ(ms.size(), at.size());

    // The prompt: nothing at its place before the page is complete; then
    // "PRESS A" at column 16, row 18 of plane A, in its attribute; then as
    // many spaces, the blank copy of the text in the buffer.
    {
        const Machine& before = ms.at(complete - 2);
        const Machine& shown = ms.at(complete + 3);
        const Machine& blank = ms.at(complete + 12);
        const uint32_t cell = 0xC000 + 128u * fc::kPromptRow + 2u * fc::kPromptColumn;
        for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(vram_word(before, cell + 2 * i), 0) << "no prompt yet, cell " << i;
        EXPECT_EQ(vram_word(shown, cell) & 0xE000, fc::kPromptAttr) << "the prompt's palette line";
        EXPECT_NE(vram_word(shown, cell), vram_word(shown, cell + 2)) << "P and R";
        EXPECT_EQ(vram_word(shown, cell + 6), vram_word(shown, cell + 8)) << "the S's of PRESS A";
        for (uint32_t i = 0; i < 7; ++i)
            EXPECT_EQ(vram_word(blank, cell + 2 * i), vram_word(shown, cell + 10)) << "a space, cell " << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&blank.m.ram[kPromptBlank & 0xFFFF]), 8),
                  std::string("       \0", 8));
        EXPECT_EQ(ram_word(blank.m.ram, 0xFFFC26), fc::kPromptRow) << "the cursor's row";
    }

    // The raster screen: line_aux 0 until its second line is read, then the
    // operand of the line's command $03.
    {
        bool read = false, cleared = false;
        for (const auto& [f, m] : ms) {
            if (ram_word(m.m.ram, 0xFFFD14) != 0x332C) continue;
            read = read || ram_byte(m.m.ram, kRasterLineAux) == fc::kRasterAux;
            cleared = cleared || (!read && ram_byte(m.m.ram, kRasterLineAux) == 0);
        }
        EXPECT_TRUE(cleared) << "line_aux before the second line";
        EXPECT_TRUE(read) << "line_aux from the second line's command $03";
    }

    // The sample: the first play fills voice slot 0 (state 3, the rest of
    // the fields from the sample's address, its length cut to whole pages,
    // the parameter 4 and the priority) and returns 0; the second, with
    // slot 0 in use, fills slot 1 and returns 1.
    {
        const Machine* first = nullptr;
        const Machine* second = nullptr;
        for (const auto& [f, m] : ms) {
            if (!first && m.m.z80_ram[kVoiceSlot0] == 3) first = &m;
            if (!second && m.m.z80_ram[kVoiceSlot1] == 3) second = &m;
        }
        ASSERT_NE(first, nullptr) << "voice slot 0 filled";
        ASSERT_NE(second, nullptr) << "voice slot 1 filled";
        EXPECT_EQ(first->m.z80_ram[kVoiceSlot1], 0) << "slot 1 free after the first play";
        EXPECT_EQ(ram_word(first->m.ram, kVoiceSlotLast), 0);
        EXPECT_EQ(ram_word(second->m.ram, kVoiceSlotLast), 1);
        const uint16_t bank = static_cast<uint16_t>(fc::kSample >> 15);
        const uint16_t window = static_cast<uint16_t>((fc::kSample & 0x7FFF) | 0x8000);
        const uint16_t whole = fc::kSampleLength & 0xFF00;
        for (uint32_t slot : {kVoiceSlot0, kVoiceSlot1}) {
            const auto& z = second->m.z80_ram;
            const auto lo = [](uint16_t w) { return static_cast<uint8_t>(w); };
            const auto hi = [](uint16_t w) { return static_cast<uint8_t>(w >> 8); };
            EXPECT_EQ(z[slot + 0], 3);
            EXPECT_EQ(z[slot + 19], 1);
            for (uint32_t o : {8u, 20u}) {
                EXPECT_EQ(z[slot + o], lo(whole));
                EXPECT_EQ(z[slot + o + 1], hi(whole));
                EXPECT_EQ(z[slot + o + 2], 0);
                EXPECT_EQ(z[slot + o + 3], 0);
            }
            for (uint32_t o : {1u, 24u}) {
                EXPECT_EQ(z[slot + o], lo(bank));
                EXPECT_EQ(z[slot + o + 1], hi(bank));
            }
            for (uint32_t o : {6u, 12u, 26u}) {
                EXPECT_EQ(z[slot + o], lo(whole)) << "the playable length, offset " << o;
                EXPECT_EQ(z[slot + o + 1], hi(whole)) << "the playable length, offset " << o;
            }
            for (uint32_t o : {3u, 28u}) {
                EXPECT_EQ(z[slot + o], lo(window));
                EXPECT_EQ(z[slot + o + 1], hi(window));
            }
            for (uint32_t o : {14u, 16u}) {
                EXPECT_EQ(z[slot + o], 4) << "the parameter";
                EXPECT_EQ(z[slot + o + 1], 0) << "the parameter";
            }
            EXPECT_EQ(z[slot + 18], lo(fc::kSamplePriority));
        }
    }

    // Level 14: layer B in the line-scroll mode; once the player has landed
    // and the view has come down (mode 2 maps the camera's fall of 528
    // pixels from the level's top, 32, onto 66 by the divisor 8), the rows
    // of layer B that came in at the bottom edge (those below the 14 the
    // first drawing put in) stand in plane B as the map window holds them,
    // each row's cells from its start column (0: the camera at the level's
    // left edge) on.
    {
        const Machine* landed = nullptr;
        for (const auto& [f, m] : ms)
            if (!landed && fr[static_cast<size_t>(f)].level_number == fc::kLevel &&
                ram_word(m.m.ram, kLayerBViewY) >= 0x40)
                landed = &m;
        ASSERT_NE(landed, nullptr) << "layer B's view down in level 14";
        const Machine& m = *landed;
        EXPECT_EQ(ram_byte(m.m.ram, kLineScrollFlag), 0xFF) << "the line-scroll flag";
        const int top = ram_word(m.m.ram, kLayerBViewY) / 16;
        int checked = 0;
        for (int r = top; r <= top + 13; ++r) {
            if (r < 14) continue;
            ++checked;
            for (int col = 0; col < 32; ++col) {
                const uint16_t cell = ram_word(m.m.ram, 0xFFAE40 + 128u * static_cast<uint32_t>(r % 32) + 2u * col);
                const uint32_t nt = 0xE000 + 256u * static_cast<uint32_t>(r % 16) + 4u * static_cast<uint32_t>(col);
                EXPECT_EQ(vram_long(m, nt), block_top(m, cell)) << "row " << r << " column " << col;
                EXPECT_EQ(vram_long(m, nt + 128), block_bottom(m, cell)) << "row " << r << " column " << col;
            }
        }
        EXPECT_GE(checked, 4) << "rows streamed in at the bottom edge";
    }

    // The square piece put into the placeholder: its four cells in the map
    // (blocks 28-31), and drawn in plane A once the reveal's groups are out.
    {
        int put = -1;
        const uint32_t map = 0xFF6E40 + (fc::kPieceY & 0x3F0) * 8u + (fc::kPieceX & 0x3F0) / 8u;
        for (const auto& [f, m] : ms)
            if (put < 0 && fr[static_cast<size_t>(f)].level_number == fc::kLevel && ram_word(m.m.ram, map) == 28)
                put = f;
        ASSERT_GE(put, 0) << "the piece in the map";
        const Machine& in = ms.at(put);
        EXPECT_EQ(ram_word(in.m.ram, map + 2), 29);
        EXPECT_EQ(ram_word(in.m.ram, map + 128), 30);
        EXPECT_EQ(ram_word(in.m.ram, map + 130), 31);
        const Machine& drawn = ms.lower_bound(put + 24)->second;
        const uint32_t nt = 0xC000 + 256u * ((fc::kPieceY / 16) % 16) + 4u * ((fc::kPieceX / 16) % 32);
        for (uint16_t b = 0; b < 4; ++b) {
            const uint32_t at = nt + 256u * (b / 2) + 4u * (b % 2);
            EXPECT_EQ(vram_long(drawn, at), block_top(drawn, static_cast<uint16_t>(28 + b))) << "block " << 28 + b;
            EXPECT_EQ(vram_long(drawn, at + 128), block_bottom(drawn, static_cast<uint16_t>(28 + b)))
                << "block " << 28 + b;
        }
    }

    // The password: the compressor gave up (its output full, 20 bytes, its
    // first the codes 11 1000 11 of two nibbles 8), so the characters are the
    // plain form: 22, each 7 bits of the bit buffer, the first $44 (the flag
    // bytes 0 and 4 set, 1-3 and 5-6 clear).
    {
        const Machine& end = ms.rbegin()->second;
        EXPECT_EQ(ram_byte(end.m.ram, kPasswordText), 0xE3) << "the compressor's first byte";
        EXPECT_EQ(ram_byte(end.m.ram, kPasswordChars), 0x44);
        for (uint32_t i = 0; i < 22; ++i) {
            uint8_t code = 0;
            for (uint32_t b = 7 * i; b < 7 * i + 7; ++b)
                code = static_cast<uint8_t>(code << 1 | (ram_byte(end.m.ram, kPasswordBits + b / 8) >> (7 - b % 8) & 1));
            EXPECT_EQ(ram_byte(end.m.ram, kPasswordChars + i), code) << "character " << i;
        }
    }
}
