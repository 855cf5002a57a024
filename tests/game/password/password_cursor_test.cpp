// The entry screen's cursor and buttons on the routine bench: the glides,
// the edges and the bottom row's passes, the button mask and its presses
// and page changes on their worked examples (case files), and both
// routines against the floor from random states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kCursor = 0x0C188C;
constexpr uint32_t kButtons = 0x0C1810;
constexpr uint32_t kKeyPress = 0x0C1FE8;
constexpr uint32_t kSound = 0x1FD922;

TEST(PasswordCursor, Glides) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "cursor_")) benchtest::expect_case_file(file);
}

TEST(PasswordButtons, PressesAndPages) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "buttons_")) benchtest::expect_case_file(file);
}

// Random work RAM (so random positions, glide states, masks and held
// buttons) and a random direction table; several frames in a row.
bench::Case random_case(const std::string& name, uint64_t seed) {
    bench::Case c;
    c.name = name + " from random state " + std::to_string(seed);
    c.random_seed = seed;
    std::mt19937 rng(static_cast<uint32_t>(seed));
    c.piece_bytes(brmk::password_direction_table, glyphfix::random_bytes(rng, 32));
    return c;
}

TEST(PasswordCursor, AgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c = random_case("cursor", seed);
        for (int i = 0; i < 6; ++i) c.call(kCursor);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordButtons, AgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c = random_case("buttons", seed);
        glyphfix::floor_piece(c, kKeyPress, "        addq.b  #1,(password_picked_char).l\n        rts\n");
        glyphfix::returns(c, kSound);
        for (int i = 0; i < 4; ++i) {
            c.call(kCursor);
            c.call(kButtons);
        }
        benchtest::expect_floor_agrees(c);
    }
}

// The entry screen run whole with Right held from its first frame, the
// neighbours not built here returning at once (the font and the picture
// too: their packed data is not in this image), and the screen left by a
// stand-in for the character sprites after 120 passes. The cursor glides
// from key to key to the right edge and stays there; sprite entry 0 follows
// it, and each frame's upload at the start of its pass sends the entry the
// pass before wrote.
TEST(PasswordCursor, FlowRightHeldAcrossTheKeyboard) {
    bench::Case c;
    c.name = "entry screen, Right held";
    benchtest::pads_as_given(c);
    std::vector<uint8_t> table;
    for (int n = 0; n < 16; ++n) {
        table.push_back(static_cast<uint8_t>(((n & 8) ? 32 : 0) - ((n & 4) ? 32 : 0)));
        table.push_back(static_cast<uint8_t>(((n & 2) ? 24 : 0) - ((n & 1) ? 24 : 0)));
    }
    c.piece_bytes(brmk::password_direction_table, table);
    for (uint32_t at : {0x0B5A64u, 0x0C1E9Au, 0x0C226Cu, 0x0C1FA6u, 0x0C198Eu, 0x0C1A3Eu, 0x0C1AC8u, 0x0C1C66u,
                        0x0C1D18u, kKeyPress}) {
        glyphfix::returns(c, at);
    }
    glyphfix::floor_piece(c, 0x0C15EA,
                          "        addq.b  #1,(password_picked_char).l\n"
                          "        cmpi.b  #120,(password_picked_char).l\n"
                          "        bne.s   .on\n"
                          "        st      (password_leave_flag).l\n"
                          ".on:    rts\n");
    c.pads = {{0x08, 0}};
    c.frame_limit = 200;
    c.keep_frames = true;
    c.call(0x0C14B0);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.calls.back().returned);
    int prev_x = -1, passes_seen = 0, uploads_checked = 0;
    std::set<int> rest_keys;
    std::vector<uint8_t> prev_entry;
    for (const bench::Memories& m : r.frame_ends) {
        const int passes = benchtest::ram8(m, brmk::password_picked_char);
        if (passes == 0) continue;  // still setting up
        const int x = benchtest::ram16(m, brmk::password_cursor_x);
        const int y = benchtest::ram16(m, brmk::password_cursor_y);
        EXPECT_EQ(y, 16);
        EXPECT_GE(x, prev_x) << "the cursor only goes right";
        EXPECT_LE(x, 264);
        if (benchtest::ram8(m, brmk::password_cursor_moving) == 0) {
            EXPECT_EQ((x - 40) % 32, 0) << "at rest on a key, X " << x;
            rest_keys.insert(x);
        }
        const std::vector<uint8_t> entry(m.ram.begin() + (brmk::sprite_table & 0xFFFF),
                                         m.ram.begin() + (brmk::sprite_table & 0xFFFF) + 8);
        EXPECT_EQ(entry, benchtest::big_endian_words({static_cast<uint16_t>(y + 122), 0x0F01, 0x40D9,
                                                      static_cast<uint16_t>(x + 121)}));
        if (!prev_entry.empty() && passes == passes_seen + 1) {
            const std::vector<uint8_t> sent(m.vram.begin() + 0xB000, m.vram.begin() + 0xB008);
            EXPECT_EQ(sent, prev_entry) << "pass " << passes << ": the previous pass's entry sent";
            ++uploads_checked;
        }
        prev_x = x;
        passes_seen = passes;
        prev_entry = entry;
    }
    EXPECT_EQ(passes_seen, 120);
    EXPECT_EQ(prev_x, 264) << "stopped at the right edge";
    EXPECT_EQ(rest_keys, (std::set<int>{72, 104, 136, 168, 200, 232, 264})) << "an arrival at every key";
    EXPECT_GT(uploads_checked, 100);
}

}  // namespace
