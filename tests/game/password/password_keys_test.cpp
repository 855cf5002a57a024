// The entry screen's keys, slot marker and flying glyph on the routine
// bench: the worked examples (case files: codes, slot moves, erase, end,
// leave, the busy test, the lookup, the glides and the landing), the
// refused presses leaving RAM as it was, clear all against direct draws,
// the routines against the floor from random states, and the screen run
// whole with a character picked, flown and landed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "glyph_fixture.h"

namespace {

constexpr uint32_t kKeyPress = 0x0C1FE8;
constexpr uint32_t kSound = 0x1FD922;

TEST(PasswordKeys, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "keys_")) benchtest::expect_case_file(file);
}

TEST(PasswordMovers, WorkedExamples) {
    for (const auto& file : benchtest::case_files(BRMK_PASSWORD_CASES, "movers_")) benchtest::expect_case_file(file);
}

using glyphfix::kDirections;
using glyphfix::lay_key_tables;
using glyphfix::slot_x;
using glyphfix::slot_y;

void rest_all_slots(bench::Case& c) {
    for (int i = 0; i < 22; ++i) c.ram8(brmk::password_slot_entries + brmk::password_slot_entry_size * i, 0);
}
void nothing_moves(bench::Case& c) {
    rest_all_slots(c);
    c.ram8(brmk::password_marker_moving, 0);
    c.ram8(brmk::password_cursor_moving, 0);
    c.ram8(brmk::password_glyph_flying, 0);
}
void cursor_at(bench::Case& c, int x, int y) {
    c.ram16(brmk::password_cursor_x, static_cast<uint16_t>(x));
    c.ram16(brmk::password_cursor_y, static_cast<uint16_t>(y));
}

// A press that must change nothing: refused (sound $3B alone) or an
// action column past the table (no call at all). The press runs from a
// random state and work RAM is compared with the same state run through a
// bare return; the top of RAM (the stack) and, when nothing moves, the
// key's two words differ.
struct Unchanged {
    const char* what;
    uint32_t moving;  // the one thing that moves (0: nothing)
    uint8_t value;
    bool named;       // the fixture's keyboard, else no key named
    int column;       // the key under the cursor
    int row;
    bool refused;     // else no call at all
};

TEST(PasswordKeys, PressesThatChangeNothing) {
    const uint32_t slots = brmk::password_slot_entries;
    const std::vector<Unchanged> table = {
        {"a slot dropping in", slots + 20 * 13, 0x01, true, 2, 1, true},
        {"a slot bursting", slots, 0xFF, true, 2, 1, true},
        {"the marker gliding", brmk::password_marker_moving, 0xFF, true, 2, 1, true},
        {"the cursor gliding", brmk::password_cursor_moving, 0x01, true, 2, 1, true},
        {"the glyph flying", brmk::password_glyph_flying, 0xFF, true, 2, 1, true},
        {"a key no record names", 0, 0, false, 3, 2, true},
        {"bottom row, column 8", 0, 0, true, 8, 4, false},
        {"bottom row, column 1000", 0, 0, true, 1000, 4, false},
    };
    for (const Unchanged& u : table) {
        for (uint64_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(std::string(u.what) + ", seed " + std::to_string(seed));
            bench::Case c;
            c.random_seed = seed;
            lay_key_tables(c, u.named);
            glyphfix::returns(c, kSound);
            nothing_moves(c);
            if (u.moving) c.ram8(u.moving, u.value);
            cursor_at(c, 40 + 32 * u.column + 31, 16 + 24 * u.row + 23);  // the far corner of the key's cell
            bench::Case idle = c;
            idle.piece_asm(0x1FF000, "        rts\n");
            idle.call(0x1FF000);
            c.call(kKeyPress);
            const bench::Result r = bench::run(c);
            const bench::Result base = bench::run(idle);
            ASSERT_TRUE(r.error.empty() && base.error.empty()) << r.error << base.error;
            ASSERT_TRUE(r.calls.back().returned);
            if (u.refused) {
                ASSERT_EQ(r.journal.size(), 1u);
                EXPECT_EQ(r.journal[0].at, kSound);
                EXPECT_EQ(r.journal[0].regs.D[0] & 0xFFFF, 0x3Bu);
            } else {
                EXPECT_TRUE(r.journal.empty());
            }
            for (uint32_t a = 0; a < 0xFFE0; ++a) {
                const bool key_word = (a & ~1u) == (brmk::password_key_column & 0xFFFF) ||
                                      (a & ~1u) == (brmk::password_key_row & 0xFFFF);
                if (key_word && !u.moving) continue;
                ASSERT_EQ(r.final.ram[a], base.final.ram[a]) << "RAM $FF" << std::hex << a << " changed";
            }
            if (!u.moving) {
                EXPECT_EQ(benchtest::ram16(r.final, brmk::password_key_column), u.column);
                EXPECT_EQ(benchtest::ram16(r.final, brmk::password_key_row), u.row);
            }
        }
    }
}

// The bottom row: column c jumps through the table's entry c to its
// action, which returns straight to the press's caller; the two cells
// without a key reach the bare return. No sound of the press's own.
TEST(PasswordKeys, BottomRowJumpsToItsAction) {
    const uint32_t action[8] = {0x0C2116, 0x0C2136, 0, 0x0C215C, 0x0C22B8, 0x0C22FE, 0, 0x0C2314};
    for (int column = 0; column < 8; ++column) {
        SCOPED_TRACE("column " + std::to_string(column));
        bench::Case c;
        lay_key_tables(c);
        glyphfix::returns(c, kSound);
        for (uint32_t a : action) {
            if (a) glyphfix::returns(c, a);
        }
        glyphfix::returns(c, 0x0C20F4);
        cursor_at(c, 40 + 32 * column, 16 + 24 * 4);
        c.call(kKeyPress);
        const bench::Result r = bench::run(c);
        ASSERT_TRUE(r.error.empty()) << r.error;
        ASSERT_TRUE(r.calls.back().returned);
        EXPECT_EQ(r.calls.back().a7_balance, 0);
        ASSERT_EQ(r.journal.size(), 1u);
        EXPECT_EQ(r.journal[0].at, action[column] ? action[column] : 0x0C20F4u);
        EXPECT_EQ(benchtest::ram16(r.final, brmk::password_key_column), column);
        EXPECT_EQ(benchtest::ram16(r.final, brmk::password_key_row), 4);
    }
}

// The draws of func_0C2372 made directly from the case's state: 22 rounds
// of one draw for each pair of bounds, the results as words from $FF0000.
bench::Result direct_draws(bench::Case c, const std::vector<std::pair<int, int>>& bounds) {
    std::string source =
        "        lea     (0xFF0000).l,a2\n"
        "        moveq   #21,d7\n"
        ".round:\n";
    for (const auto& [low, high] : bounds) {
        source += "        move.w  #" + std::to_string(low) + ",d0\n";
        source += "        move.w  #" + std::to_string(high) + ",d1\n";
        source += "        jsr     (0x0C2372).l\n        move.w  d0,(a2)+\n";
    }
    source += "        dbf     d7,.round\n        rts\n";
    glyphfix::floor_piece(c, 0x1FF000, source);
    c.call(0x1FF000);
    return bench::run(c);
}

// Clear all from a known seed: 22 bursts from slot 21 down to 0, each
// taking the next three draws (direction, horizontal, vertical speed) that
// 66 direct draws with those bounds give; slot 0 current; the sound once
// for the key and once for each erase.
TEST(PasswordKeys, ClearAllDrawsThreeTimesASlotFromTheLast) {
    bench::Case c;
    lay_key_tables(c);
    glyphfix::returns(c, kSound);
    c.ram16(brmk::random_seed, 0xBEEF);
    c.ram8(brmk::password_entry_index, 9);
    for (int i = 0; i < 22; ++i) c.ram8(brmk::password_chars + i, static_cast<uint8_t>(i % 3 ? 0x40 + i : 0xFF));
    const bench::Result d = direct_draws(c, {{0, 6}, {1, 5}, {3, 9}});
    c.call(0x0C22B8);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty() && d.error.empty()) << r.error << d.error;
    EXPECT_EQ(benchtest::ram16(r.final, brmk::random_seed), benchtest::ram16(d.final, brmk::random_seed));
    EXPECT_EQ(benchtest::ram8(r.final, brmk::password_entry_index), 0);
    for (int k = 0; k < 22; ++k) {
        const int s = 21 - k;
        SCOPED_TRACE("burst " + std::to_string(k) + ", slot " + std::to_string(s));
        const uint32_t e = brmk::password_slot_entries + brmk::password_slot_entry_size * s;
        const int dir = benchtest::ram16(d.final, 0xFF0000 + 6 * k);
        EXPECT_EQ(benchtest::ram8(r.final, e), 0xFF);
        EXPECT_EQ(benchtest::ram8(r.final, e + 1), s);
        EXPECT_EQ(benchtest::ram8(r.final, e + 2), kDirections.at(dir));
        EXPECT_EQ(benchtest::ram8(r.final, e + 3), 0xFF);
        EXPECT_EQ(benchtest::ram32(r.final, e + 8), uint32_t{benchtest::ram16(d.final, 0xFF0000 + 6 * k + 2)} << 16);
        EXPECT_EQ(benchtest::ram32(r.final, e + 4), uint32_t{benchtest::ram16(d.final, 0xFF0000 + 6 * k + 4)} << 16);
        EXPECT_EQ(benchtest::ram16(r.final, e + 12), slot_x(s));
        EXPECT_EQ(benchtest::ram16(r.final, e + 16), slot_y(s));
        EXPECT_EQ(benchtest::ram8(r.final, brmk::password_chars + s), s % 3 ? 0x40 + s : 0xFF) << "characters untouched";
    }
    ASSERT_EQ(r.journal.size(), 23u);
    for (const auto& j : r.journal) EXPECT_EQ(j.regs.D[0] & 0xFFFF, 0x38u);
}

// Clear all while a slot is not at rest: the sound alone.
TEST(PasswordKeys, ClearAllWhileASlotMovesDoesNothing) {
    bench::Case c;
    lay_key_tables(c);
    glyphfix::returns(c, kSound);
    c.ram16(brmk::random_seed, 0xBEEF);
    c.ram8(brmk::password_entry_index, 9);
    c.ram8(brmk::password_slot_entries + 20 * 21, 1);
    c.call(0x0C22B8);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(benchtest::ram16(r.final, brmk::random_seed), 0xBEEF);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::password_entry_index), 9);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::password_slot_entries), 0);
    EXPECT_EQ(r.journal.size(), 1u);
}

// The slot entries' start from a known seed: each entry in turn takes one
// draw from 0 to 255 for its height above the screen.
TEST(PasswordKeys, SlotEntriesStartDroppingFromRandomHeights) {
    bench::Case c;
    lay_key_tables(c);
    c.ram16(brmk::random_seed, 0x0000);  // the draw's zero seed counts as 3
    for (int i = 0; i < 22 * 20; ++i) c.ram8(brmk::password_slot_entries + i, 0xA5);
    const bench::Result d = direct_draws(c, {{0, 256}});
    c.call(0x0C226C);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty() && d.error.empty()) << r.error << d.error;
    for (int i = 0; i < 22; ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        const uint32_t e = brmk::password_slot_entries + brmk::password_slot_entry_size * i;
        const std::vector<uint8_t> got(r.final.ram.begin() + (e & 0xFFFF), r.final.ram.begin() + (e & 0xFFFF) + 20);
        const uint16_t y = static_cast<uint16_t>(benchtest::ram16(d.final, 0xFF0000 + 2 * i) - 256);
        std::vector<uint8_t> want = {1, static_cast<uint8_t>(i), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (uint16_t w : {static_cast<uint16_t>(slot_x(i)), uint16_t{0xA5A5}, y, uint16_t{0xA5A5}}) {
            want.push_back(static_cast<uint8_t>(w >> 8));
            want.push_back(static_cast<uint8_t>(w));
        }
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(benchtest::ram16(r.final, brmk::random_seed), benchtest::ram16(d.final, brmk::random_seed));
}

// A case from random work RAM and registers, named for its seed.
bench::Case random_case(const std::string& what, uint64_t seed) {
    bench::Case c;
    c.name = what + " from random state " + std::to_string(seed);
    c.random_seed = seed;
    return c;
}

// Random work RAM under the fixture's tables; the press from a key of the
// grid (bottom row included) with nothing moving in half the states.
TEST(PasswordKeys, PressAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c = random_case("press", seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        lay_key_tables(c);
        glyphfix::returns(c, kSound);
        if (seed % 2) nothing_moves(c);
        c.ram8(brmk::password_entry_index, static_cast<uint8_t>(rng() % 22));
        cursor_at(c, 40 + 32 * static_cast<int>(rng() % 8), 16 + 24 * static_cast<int>(rng() % 5));
        c.ram32(brmk::sequence_pointer, 0);
        c.call(kKeyPress);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordKeys, BusyTestAndLookupAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c = random_case("busy test and lookup", seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(brmk::keyboard_positions, glyphfix::random_bytes(rng, 64));
        const int resting = static_cast<int>(rng() % 23);  // the first `resting` slots at rest
        for (int i = 0; i < resting; ++i) c.ram8(brmk::password_slot_entries + 20 * i, 0);
        c.call(0x0C22E8);
        c.call(0x0C2352);
        bench::Registers key;
        key.d[0] = static_cast<uint32_t>(rng() % 9);
        key.d[1] = static_cast<uint32_t>(rng() % 6);
        c.call(0x0C2352, key);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(PasswordMovers, MarkerAndGlyphAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c = random_case("marker and glyph", seed);
        std::mt19937 rng(static_cast<uint32_t>(seed));
        c.piece_bytes(brmk::password_slot_positions, glyphfix::random_bytes(rng, 88));
        c.ram8(brmk::password_entry_index, static_cast<uint8_t>(rng() % 22));
        c.ram16(brmk::password_marker_steps, static_cast<uint16_t>(rng() % 300));
        c.ram16(brmk::password_marker_speed, static_cast<uint16_t>(rng() % 8));
        c.ram16(brmk::password_glyph_steps, static_cast<uint16_t>(rng() % 40));
        c.ram16(brmk::password_glyph_speed, static_cast<uint16_t>(rng() % 8));
        glyphfix::returns(c, kSound);
        glyphfix::returns(c, 0x0C17F2);
        for (int i = 0; i < 5; ++i) {
            c.call(0x0C198E);
            c.call(0x0C1A3E);
        }
        benchtest::expect_floor_agrees(c);
    }
}

// The entry screen run whole, the neighbours not built here returning at
// once (the font and the picture too: their packed data is not in this
// image) and the character sprites stood in for by a piece that keeps every
// slot at rest, counts the passes and leaves after 70. A is pressed on the
// top-left key (glyph 31) once the marker rests over slot 0, and again
// while the glyph flies. The press at the end of frame N starts the flight
// in frame N + 1; the landing copies the glyph's tiles into slot 0's,
// stores the code and moves to slot 1 with sound $36; the next frame the
// marker glides toward slot 1; the second press is refused and the flight
// goes on.
TEST(PasswordKeys, FlowPickFliesLandsAndMovesTheMarker) {
    constexpr uint32_t kPasses = 0xFF0000;
    bench::Case c;
    c.name = "entry screen, a character picked";
    benchtest::pads_as_given(c);
    lay_key_tables(c);
    glyphfix::lay_glyph_data(c);
    c.piece_bytes(brmk::password_direction_table, std::vector<uint8_t>(32, 0));
    for (int i = 0; i < 22; ++i) c.ram8(brmk::password_chars + i, 0xFF);  // an empty entry
    for (uint32_t at : {0x0B5A64u, 0x0C1E9Au, 0x0C1AC8u, 0x0C1C66u, 0x0C1D18u}) glyphfix::returns(c, at);
    glyphfix::returns(c, kSound);
    glyphfix::floor_piece(c, 0x0C15EA,
                          "        addq.b  #1,(0xFF0000).l\n"
                          "        lea     (password_slot_entries).l,a0\n"
                          "        moveq   #21,d0\n"
                          ".rest:  clr.b   (a0)\n"
                          "        lea     20(a0),a0\n"
                          "        dbf     d0,.rest\n"
                          "        cmpi.b  #70,(0xFF0000).l\n"
                          "        bne.s   .on\n"
                          "        st      (password_leave_flag).l\n"
                          ".on:    rts\n");
    bool first = false, second = false;
    c.pad_input = [&](int) -> std::array<uint16_t, 2> {
        const bench::Memories m = bench::memories_now();
        const int passes = benchtest::ram8(m, kPasses);
        if (!first && passes >= 5 && benchtest::ram8(m, brmk::password_marker_moving) == 0) {
            first = true;
            return {0x40, 0};
        }
        if (first && !second && benchtest::ram16(m, brmk::password_glyph_speed) >= 4) {
            second = true;
            return {0x40, 0};
        }
        return {0, 0};
    };
    c.frame_limit = 200;
    c.keep_frames = true;
    c.call(0x0C14B0);
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_TRUE(r.calls.back().returned);
    const auto& f = r.frame_ends;
    auto at = [&](size_t i, uint32_t a) { return benchtest::ram8(f.at(i), a); };
    auto word = [&](size_t i, uint32_t a) { return benchtest::ram16(f.at(i), a); };

    size_t press = 0;
    while (press < f.size() && at(press, brmk::password_picked_char) != 0x1F) ++press;
    ASSERT_LT(press, f.size()) << "no character picked";
    EXPECT_EQ(at(press, brmk::password_glyph_flying), 0xFF);
    EXPECT_EQ(word(press, brmk::password_glyph_x), 40) << "not moved in the frame of the press";
    EXPECT_EQ(word(press, brmk::password_glyph_y), 16);
    EXPECT_EQ(word(press, brmk::password_glyph_steps), 160);
    EXPECT_EQ(word(press + 1, brmk::password_glyph_steps), 159) << "one step in the next frame";
    EXPECT_EQ(word(press + 1, brmk::password_glyph_y), 17);

    size_t land = press + 1;
    while (land < f.size() && at(land, brmk::password_glyph_flying) != 0) {
        EXPECT_EQ(word(land, brmk::password_glyph_speed), land - press) << "one step more each frame";
        ++land;
    }
    ASSERT_LT(land + 1, f.size()) << "no landing";
    EXPECT_EQ(land - press, 18u) << "160 steps: 1 + 2 + ... + 17 short, the 18th frame lands";
    EXPECT_EQ(word(land, brmk::password_glyph_x), 0xFFE0);
    EXPECT_EQ(word(land, brmk::password_glyph_y), 0xFFE0);
    EXPECT_EQ(at(land, brmk::password_chars), 0x1F);
    EXPECT_EQ(at(land - 1, brmk::password_chars), 0xFF) << "stored at the landing";
    EXPECT_EQ(at(land, brmk::password_entry_index), 1);
    const std::vector<uint8_t> picked(f[land].vram.begin() + 0x1DA0, f[land].vram.begin() + 0x1E20);
    const std::vector<uint8_t> slot0(f[land].vram.begin() + 0x0020, f[land].vram.begin() + 0x00A0);
    EXPECT_EQ(slot0, picked) << "the glyph's tiles copied into slot 0's";
    EXPECT_NE(picked, std::vector<uint8_t>(128, 0));
    const std::vector<uint8_t> entry1(f[land].ram.begin() + 0xD348, f[land].ram.begin() + 0xD350);
    EXPECT_EQ(entry1, benchtest::big_endian_words({96, 0x0502, 0x80ED | 0x6000, 96})) << "drawn parked";
    EXPECT_EQ(at(land, brmk::password_marker_moving), 0);
    EXPECT_EQ(at(land + 1, brmk::password_marker_moving), 0xFF) << "the marker sets off the frame after";
    EXPECT_EQ(word(land + 1, brmk::password_marker_x), slot_x(0) + 1);
    EXPECT_EQ(word(land + 1, brmk::password_marker_steps), 23);

    std::vector<std::pair<int, uint16_t>> sounds;
    for (const auto& j : r.journal) {
        if (j.at == kSound) sounds.emplace_back(j.frame, static_cast<uint16_t>(j.regs.D[0]));
    }
    ASSERT_EQ(sounds.size(), 3u);
    EXPECT_EQ(sounds[0], std::make_pair(static_cast<int>(press), uint16_t{0x3B}));
    EXPECT_GT(sounds[1].first, static_cast<int>(press)) << "the second press, refused during the flight";
    EXPECT_LT(sounds[1].first, static_cast<int>(land));
    EXPECT_EQ(sounds[1].second, 0x3B);
    EXPECT_EQ(sounds[2], std::make_pair(static_cast<int>(land), uint16_t{0x36}));
}

}  // namespace
