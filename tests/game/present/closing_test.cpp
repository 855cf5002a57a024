// The end picture screen, the closing screen and its movers on the routine
// bench: the message choice and the end picture's frames, the movers'
// draws, spiral and sprite table, the closing loop's sounds, buttons and
// fades, the motion and the table against the floor, and the closing
// screen played from its jump to the front end's restart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "quarter_wave.h"

namespace {

using benchtest::ram16;
using benchtest::ram32;
using benchtest::ram8;

// The eight addresses from here to kTable are the routines the tests call. From kWindow to
// kRestart come the neighbours they reach, which tests stand in for so that each call, its frame
// and its registers can be read from the journal.
constexpr uint32_t kEndPicture = 0x0C567C;
constexpr uint32_t kEndMessage = 0x0C572A;
constexpr uint32_t kClosing = 0x0C575E;
constexpr uint32_t kLoop = 0x0C57EA;
constexpr uint32_t kMoverSetUp = 0x0C5886;
constexpr uint32_t kSend = 0x0C5954;
constexpr uint32_t kMotion = 0x0C5972;
constexpr uint32_t kTable = 0x0C59BE;
constexpr uint32_t kWindow = 0x0A08A8;
constexpr uint32_t kRandomRange = 0x0C2372;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kFadeStart = 0x0B697C;
constexpr uint32_t kFadeOut = 0x0B6B38;
constexpr uint32_t kFadeWait = 0x0C1E7A;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kStopVoice = 0x184AD8;
constexpr uint32_t kFastFade = 0x1FDC52;
constexpr uint32_t kSlowFade = 0x1FDC4A;
constexpr uint32_t kRestart = 0x09F4B8;
constexpr int kMovers = 74;
constexpr uint16_t kStart = 128, kLeft = 4;

// A mover's record takes 8 bytes, so mover 2 starts 16 bytes after mover 0. The angle and radius
// lie in the second long, since set-up leaves both non-zero while the first long reads zero.
uint32_t mover(uint32_t k) { return brmk::mover_records + 8 * k; }

// Gives copies of the entries in journal order, so a test can compare the first call with the
// second by index.
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const auto& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}

void returns(bench::Case& c, std::initializer_list<uint32_t> at) {
    for (uint32_t a : at) {
        c.stand_in(a, bench::StandInKind::Return);
        c.bypass.push_back(a);
    }
}

// Home positions: mover k at (20 + 4k, 30 + 2k); the frame words $A000 +
// 4 x frame + 1; the sine service's quarter wave; the pads' directions as
// they are.
void lay_tables(bench::Case& c) {
    benchtest::pads_as_given(c);
    std::vector<uint8_t> homes;
    for (int k = 0; k < kMovers; ++k) {
        const uint16_t x = static_cast<uint16_t>(20 + 4 * k), y = static_cast<uint16_t>(30 + 2 * k);
        // The 68000 reads words high byte first, so the table is laid that way. Mover 73, at (312,
        // 176), becomes the bytes 01 38 00 B0.
        for (uint16_t w : {x, y}) homes.push_back(static_cast<uint8_t>(w >> 8)), homes.push_back(static_cast<uint8_t>(w));
    }
    c.piece_bytes(brmk::mover_home_table, homes);
    c.piece_bytes(brmk::mover_frame_attrs, {0xA0, 0x01, 0xA0, 0x05, 0xA0, 0x09, 0xA0, 0x0D});
    gametest::lay_quarter_wave(c, 32767.0);
}

TEST(Closing, Cases) {
    for (const auto& file : benchtest::case_files(BRMK_PRESENT_CASES, "closing_")) benchtest::expect_case_file(file);
}

TEST(EndPicture, ChoosesTheMessageByTheHiddenOptionAndOptionWord) {
    struct Row {
        uint8_t option_byte;
        uint16_t option_word;
        uint32_t message;
    };
    // With $FF in the option byte the word doesn't matter. With 0 there, only 114 picks the other
    // message, and the rows for 113 and 115 would catch an equality test turned into a range.
    const Row rows[] = {{0xFF, 0, brmk::end_message_alt},   {0xFF, 114, brmk::end_message_alt},
                        {0, 114, brmk::end_message_alt},    {0, 113, brmk::end_message_usual},
                        {0, 115, brmk::end_message_usual},  {0, 0, brmk::end_message_usual}};
    for (const Row& row : rows) {
        bench::Case c;
        c.name = "option byte " + std::to_string(row.option_byte) + ", word " + std::to_string(row.option_word);
        c.ram8(brmk::option_bytes, row.option_byte);
        c.ram16(brmk::option_word, row.option_word);
        returns(c, {kWindow});
        // The frame wait runs its own code, so frames really pass, yet its call is still
        // journalled. The window merely returns, as only the moment it is called matters here.
        c.stand_in(kFrameWait, bench::StandInKind::Floor);
        c.bypass.push_back(kFrameWait);
        c.call(kEndMessage);
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(c.name);
        ASSERT_EQ(r.journal.size(), 2u);
        EXPECT_EQ(r.journal[0].at, kFrameWait) << "one frame, then the window";
        EXPECT_EQ(r.journal[1].at, kWindow);
        EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), row.message);
        EXPECT_EQ(ram16(r.final, brmk::text_attr), 0xA000);
    }
}

// The frame waits journalled between the first call of `from` and the
// first call of `to` after it.
int waits_between(const bench::Result& r, uint32_t from, uint32_t to) {
    // While n is -1 the first call of `from` has not been seen, and waits before it don't count.
    // The journal "wait, from, wait, wait, to" gives 2. If either call is missing the result is
    // -1, which no expected count equals.
    int n = -1;
    for (const auto& e : r.journal) {
        if (n < 0) {
            if (e.at == from) n = 0;
        } else if (e.at == to) {
            return n;
        } else if (e.at == kFrameWait) {
            ++n;
        }
    }
    return -1;
}

TEST(EndPicture, HoldsFor152FramesToTheWindowAnd51After) {
    // The two rounds differ only in whether the window spends a frame itself. That separates the
    // window's own time from the fixed hold after it.
    for (const bool skipped : {false, true}) {
        bench::Case c;
        c.name = skipped ? "end picture, the window clearing the pointer only" : "end picture";
        returns(c, {0x0C1E36, 0x0B5A64, kFadeStart, kFadeWait, kFadeOut});
        bench::Registers unpacked;
        unpacked.d[0] = 0x40;  // 64 bytes: 32 words to send
        c.stand_in(0x0B6D3E, bench::StandInKind::Registers, unpacked);
        c.bypass.push_back(0x0B6D3E);
        c.stand_in(kFrameWait, bench::StandInKind::Floor);
        c.bypass.push_back(kFrameWait);
        // The window: a frame of its own unless it skips the message.
        c.piece_asm(kWindow, skipped ? "        clr.l   (sequence_pointer).w\n        rts\n"
                                     : "        jsr     (0x0B61C0).l\n        clr.l   (sequence_pointer).w\n        rts\n");
        c.stand_in(kWindow, bench::StandInKind::Floor);
        c.bypass.push_back(kWindow);
        c.call(kEndPicture);
        // The longest round needs 152 + 1 + 51 = 204 waits, so 260 leaves room for the set-up and
        // still stops a hold that never ends.
        c.frame_limit = 260;
        const bench::Result r = benchtest::expect_case(c);
        SCOPED_TRACE(c.name);
        // kFadeWait is called twice, after the fade-in and after the fade-out. waits_between
        // starts at the first call, so this measures from the fade-in.
        EXPECT_EQ(waits_between(r, kFadeWait, kWindow), 152) << "from the end of the fade-in to the window";
        // Waits made inside the window count too, because its call is journalled before its body
        // runs. That is where the extra 1 comes from when the message is not skipped.
        EXPECT_EQ(waits_between(r, kWindow, kFadeOut), (skipped ? 0 : 1) + 51) << "after it";
        EXPECT_EQ(calls_of(r, kFadeWait).size(), 2u);
        // One long for each of the four palette lines; the last two lines share a source.
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs), brmk::end_picture_palette);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 4), brmk::script_text_palette);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 8), brmk::script_story_palette);
        EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 12), brmk::script_story_palette);
    }
}

TEST(Movers, SetUpDrawsAnAngleAndAnUnusedValueForEachMover) {
    bench::Case c;
    c.name = "mover set-up";
    bench::Registers drawn;
    // Every draw answers 77, so all movers get the same known angle. A second draw that found its
    // way into the radius would show as 77 instead of 300.
    drawn.d[0] = 77;
    c.stand_in(kRandomRange, bench::StandInKind::Registers, drawn);
    c.bypass.push_back(kRandomRange);
    // The area is filled with junk first, so a zero afterwards proves a write. Its 1234 bytes are
    // the count word (2), 74 records of 8 bytes (592) and the sprite table (640). The byte after
    // it gets the same junk to catch a clear that runs too far.
    c.patches.push_back({bench::Space::Ram, brmk::closing_sprite_words, std::vector<uint8_t>(1234, 0x5A)});
    c.ram8(brmk::closing_sprite_words + 1234, 0x5A);
    c.call(kMoverSetUp);
    const bench::Result r = benchtest::expect_case(c);
    const auto draws = calls_of(r, kRandomRange);
    // Two draws for each mover make 148. Leaving out the one whose value is not kept would fail
    // here, and the test below also holds the order: the even draws ask for 0 to 511, the odd ones
    // for 320 to 640.
    ASSERT_EQ(draws.size(), 2u * kMovers);
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].regs.D[0] & 0xFFFF, i % 2 ? 320u : 0u) << "draw " << i;
        EXPECT_EQ(draws[i].regs.D[1] & 0xFFFF, i % 2 ? 640u : 511u) << "draw " << i;
    }
    for (uint32_t k = 0; k < kMovers; ++k) {
        EXPECT_EQ(ram32(r.final, mover(k)), 0u);
        EXPECT_EQ(ram16(r.final, mover(k) + brmk::mover_angle), 77);
        EXPECT_EQ(ram16(r.final, mover(k) + brmk::mover_radius), 300);
    }
    EXPECT_EQ(ram16(r.final, brmk::closing_sprite_words), 0);
    EXPECT_EQ(ram8(r.final, brmk::closing_sprite_table + 639), 0) << "the area cleared to its end";
    EXPECT_EQ(ram8(r.final, brmk::closing_sprite_words + 1234), 0x5A) << "and no further";
    EXPECT_EQ(r.cpu.A[5], 0xFFFFD720u);
}

TEST(Movers, SpiralInFor300PassesAndStandAtHomeFromThe301st) {
    // After 300 passes no radius is left (the 300th pass used radius 1, an
    // offset of at most a pixel); pass 301 puts every mover on its home and
    // pass 302 changes nothing.
    bench::Case c;
    c.name = "300 passes";
    lay_tables(c);
    c.call(kMoverSetUp);
    // The passes get no registers of their own and go on with the A5 that set-up left. The random
    // routine is the real one here, so the checks below have to hold whatever angles were drawn.
    for (int i = 0; i < 300; ++i) c.call(kMotion);
    c.frame_limit = 100;
    const bench::Result r300 = benchtest::expect_case(c);
    for (uint32_t k = 0; k < kMovers; ++k) {
        SCOPED_TRACE("mover " + std::to_string(k));
        EXPECT_EQ(ram16(r300.final, mover(k) + brmk::mover_radius), 0);
        // The subtraction is unsigned because k is, so a mover one pixel short of home gives a
        // huge number. The cast to 16 signed bits turns that into -1 before the absolute value is
        // taken.
        EXPECT_LE(std::abs(static_cast<int16_t>(ram16(r300.final, mover(k) + brmk::mover_x) - (20 + 4 * k))), 1);
        EXPECT_LE(std::abs(static_cast<int16_t>(ram16(r300.final, mover(k) + brmk::mover_y) - (30 + 2 * k))), 1);
    }
    // The pass is added to the same case, and the next run plays the set-up and all 301 passes
    // again from the beginning.
    c.call(kMotion);
    const bench::Result r301 = benchtest::expect_case(c);
    for (uint32_t k = 0; k < kMovers; ++k) {
        SCOPED_TRACE("mover " + std::to_string(k));
        EXPECT_EQ(ram16(r301.final, mover(k) + brmk::mover_x), 20 + 4 * k);
        EXPECT_EQ(ram16(r301.final, mover(k) + brmk::mover_y), 30 + 2 * k);
    }
    c.call(kMotion);
    const bench::Result r302 = benchtest::expect_case(c);
    // The range is 592 bytes, the 74 records whole. Angles are compared as well as positions, so a
    // mover that has reached home must also stop turning.
    EXPECT_EQ(std::vector<uint8_t>(r302.final.ram.begin() + 0xD722, r302.final.ram.begin() + 0xD972),
              std::vector<uint8_t>(r301.final.ram.begin() + 0xD722, r301.final.ram.begin() + 0xD972));
    EXPECT_EQ(r302.cpu.A[5], 0xFFFFD720u) << "A5 kept";
}

TEST(Movers, APassTurnsBy8WrapsAt512AndTakesTheOldAngleAndRadius) {
    bench::Case c;
    c.name = "one pass";
    lay_tables(c);
    // 508 + 8 is 516, which wraps to 4. The angle stays within 0 to 511, the range set-up draws
    // from.
    c.ram16(mover(0) + brmk::mover_angle, 508);
    c.ram16(mover(0) + brmk::mover_radius, 10);
    c.ram16(mover(1) + brmk::mover_angle, 128);  // to the right: X offset = radius x 2 x T[0]... T[127]
    c.ram16(mover(1) + brmk::mover_radius, 40);
    bench::Registers in;
    // Set-up is not called in this case, so the pointer to the area that it would leave in A5 is
    // given by hand. The motion and the table routine both work from it.
    in.a[5] = brmk::closing_sprite_words;
    c.call(kMotion, in);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram16(r.final, mover(0) + brmk::mover_angle), 4);
    EXPECT_EQ(ram16(r.final, mover(0) + brmk::mover_radius), 9);
    // Angle 128 (quadrant 1, i = 0): X = T[127] and Y = T[0] = 0, so the
    // offset is (2 x 40 x T[127]) >> 16 to the right, none down.
    const uint16_t t127 = gametest::quarter_wave(32767.0)[127];
    // A radius of 40 moves the mover at most 39 pixels, as 80 x 32767 / 65536 is 39.99 and the
    // fraction is dropped. Had the pass used the lowered radius 39, the offset would be at most
    // 38; had it used the new angle 136, Y would have moved too.
    EXPECT_EQ(ram16(r.final, mover(1) + brmk::mover_x), static_cast<uint16_t>(24 + ((2u * 40u * t127) >> 16)));
    EXPECT_EQ(ram16(r.final, mover(1) + brmk::mover_y), 32);
    EXPECT_EQ(ram16(r.final, mover(1) + brmk::mover_angle), 136);
    EXPECT_EQ(ram16(r.final, mover(2) + brmk::mover_x), 28) << "radius 0: at home";
}

// Every mover starts to the right of the area but at a Y that is inside it. A test therefore
// brings one in by changing its X alone.
bench::Case table_case(const std::string& name, uint16_t frame_counter) {
    bench::Case c;
    c.name = name;
    lay_tables(c);
    c.ram16(brmk::frame_counter, frame_counter);
    for (uint32_t k = 0; k < kMovers; ++k) {
        c.ram16(mover(k) + brmk::mover_x, 400);  // outside
        c.ram16(mover(k) + brmk::mover_y, 10);
    }
    return c;
}

TEST(Movers, SpriteTableLeavesOutTheMoversOutsideAndEndsItsLinks) {
    bench::Case c = table_case("three inside", 0x0123);
    // Kept in rising order because the table is built in mover order. Mover 73 is the last record,
    // so a loop ending one short would lose it.
    const uint32_t inside[] = {3, 40, 73};
    c.ram16(mover(3) + brmk::mover_x, 0);
    // 351 and 255 are the last X and Y that still count as inside; mover 5 below, at Y 256, is the
    // first value past the edge.
    c.ram16(mover(40) + brmk::mover_x, 351);
    c.ram16(mover(40) + brmk::mover_y, 255);
    c.ram16(mover(73) + brmk::mover_x, 100);
    c.ram16(mover(5) + brmk::mover_x, 10);
    c.ram16(mover(5) + brmk::mover_y, 256);  // below the area
    c.ram16(mover(6) + brmk::mover_x, 0xFFFF);  // negative: outside
    bench::Registers in;
    in.a[5] = brmk::closing_sprite_words;
    c.call(kTable, in);
    const bench::Result r = benchtest::expect_case(c);
    const bench::Memories& m = r.final;
    // The count is in words, four to an entry, so three movers give 12.
    ASSERT_EQ(ram16(m, brmk::closing_sprite_words), 12);
    for (uint32_t n = 0; n < 3; ++n) {
        const uint32_t e = brmk::closing_sprite_table + 8 * n, k = inside[n];
        SCOPED_TRACE("entry " + std::to_string(n));
        // The hardware puts the screen's corner at 128 in sprite coordinates. With 112 added, the
        // area begins 16 pixels above and to the left of the screen, so movers slide in instead of
        // popping up.
        EXPECT_EQ(ram16(m, e), ram16(m, mover(k) + brmk::mover_y) + 112);
        EXPECT_EQ(ram8(m, e + 2), 5);
        EXPECT_EQ(ram8(m, e + 3), n < 2 ? n + 1 : 0) << "links counting 1, 2, the last 0";
        // The frame follows the mover's number, not its place in the table, so a mover keeps its
        // animation when others drop out. $0123 >> 3 is 36: mover 3 gives 40 % 4 = 0, mover 40
        // gives 1 and mover 73 gives 2. The picture changes every 8 counts.
        const uint32_t frame = ((0x0123 >> 3) + k + 1) % 4;
        EXPECT_EQ(ram16(m, e + 4), 0xA001 + 4 * frame);
        EXPECT_EQ(ram16(m, e + 6), ram16(m, mover(k) + brmk::mover_x) + 112);
    }
}

TEST(Movers, NoMoverInsideSendsOneZeroEntry) {
    bench::Case c = table_case("none inside", 0);
    // Junk in both the table and VRAM shows that the empty entry is really written and really
    // sent. Without a zero entry, the sprites of the frame before would stay on the screen.
    c.patches.push_back({bench::Space::Ram, brmk::closing_sprite_table, std::vector<uint8_t>(16, 0x77)});
    c.patches.push_back({bench::Space::Vram, 0xB000, std::vector<uint8_t>(16, 0x77)});
    bench::Registers in;
    in.a[5] = brmk::closing_sprite_words;
    c.call(kTable, in).call(kSend);
    c.trace = {{0xC00000, 0xC00007}};
    const bench::Result r = benchtest::expect_case(c);
    // Four words are one entry. Its link of 0 ends the sprite list at once, and the junk in byte 8
    // shows that nothing more was written.
    EXPECT_EQ(ram16(r.final, brmk::closing_sprite_words), 4);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(ram8(r.final, brmk::closing_sprite_table + i), 0);
    EXPECT_EQ(ram8(r.final, brmk::closing_sprite_table + 8), 0x77);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(r.final.vram[0xB000 + i], 0) << "sent";
}

TEST(Movers, MotionAndTableAgreeWithTheFloor) {
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        for (uint32_t at : {kMotion, kTable}) {
            bench::Case c;
            c.name = std::string(at == kMotion ? "motion" : "table") + ", seed " + std::to_string(seed);
            c.random_seed = seed;
            lay_tables(c);
            // Movers near the area's edges and radii from 0 to 5.
            for (uint32_t k = 0; k < kMovers; ++k) {
                // X runs up to 399 and Y up to 299, past the limits of 352 and 256, so each seed
                // mixes both kinds. With seed 1, mover 9 has X 344 and is inside, while mover 10
                // has X 381 and is outside.
                c.ram16(mover(k) + brmk::mover_x, static_cast<uint16_t>((k * 37 + seed * 11) % 400));
                c.ram16(mover(k) + brmk::mover_y, static_cast<uint16_t>((k * 53 + seed * 7) % 300));
                c.ram16(mover(k) + brmk::mover_radius, static_cast<uint16_t>((k + seed) % 6));
                c.ram16(mover(k) + brmk::mover_angle, static_cast<uint16_t>((k * 29 + seed * 13) % 512));
            }
            bench::Registers in;
            in.a[5] = brmk::closing_sprite_words;
            c.call(at, in);
            benchtest::expect_floor_agrees(c);
        }
    }
}

// The closing screen from its jump: the set-up's and sound's neighbours
// stood in, the loop and movers real; Start held from `press` (a loop
// frame number) on, with `also` held with it.
bench::Case closing_case(const std::string& name, int press, uint16_t also, uint16_t music) {
    bench::Case c;
    c.name = name;
    lay_tables(c);
    returns(c, {0x1FDBE6, 0x0AE248, 0x0AE264, 0x0C1E36, 0x0C1E9A, 0x0A3A3A, kFadeStart, kFadeWait, kFadeOut,
                kPlayMusic, kPlayEffect, kStopVoice, 0x0B5E08});
    // The music fades: $FF in music_fade_active with a count of frames in
    // the byte after it (10 for the fast fade, 5 for the slow one), which
    // the sound tick counts down, clearing the flag at 0.
    c.piece_asm(kFastFade, "        move.w  #0xFF0A,(music_fade_active).w\n        rts\n");
    c.piece_asm(kSlowFade, "        move.w  #0xFF05,(music_fade_active).w\n        rts\n");
    c.piece_asm(0x1FDC20,
                "        tst.b   (music_fade_active).w\n        bpl.s   1f\n        subq.b  #1,(music_fade_active+1).w\n"
                "        bne.s   1f\n        clr.b   (music_fade_active).w\n1:      rts\n");
    for (uint32_t at : {kFastFade, kSlowFade, 0x1FDC20u}) {
        c.stand_in(at, bench::StandInKind::Floor);
        c.bypass.push_back(at);
    }
    // The closing screen doesn't return to its caller but jumps to the restart, so arriving there
    // is what ends the run.
    c.stand_in(kRestart, bench::StandInKind::Arrive);
    c.bypass.push_back(kRestart);
    c.ram16(brmk::music_current, music);
    // Set to 1 beforehand so that the 0 found at the end proves the screen cleared it.
    c.ram8(brmk::presentation_state, 1);
    // The palette fade-out lasts 7 frames: palette_fade_count set by the
    // fade-out's stand-in is counted down by the fade step's.
    c.piece_asm(kFadeOut, "        move.b  #7,(palette_fade_count).w\n        rts\n");
    c.piece_asm(0x0B6A4A, "        tst.b   (palette_fade_count).w\n        beq.s   1f\n        subq.b  #1,(palette_fade_count).w\n1:      rts\n");
    std::erase(c.bypass, kFadeOut);
    std::erase_if(c.stand_ins, [](const bench::StandIn& s) { return s.at == kFadeOut; });
    for (uint32_t at : {kFadeOut, 0x0B6A4Au}) {
        c.stand_in(at, bench::StandInKind::Floor);
        c.bypass.push_back(at);
    }
    c.call(kClosing);
    c.frame_limit = press + 60;
    // The loop's first frame comes two frames after the jump (the fade-in
    // stood in); Start from the press on.
    const int first = 1;
    // The values are captured by copy because the function is called long after closing_case has
    // returned. With press 20 the pads are empty up to frame 20; Start comes from frame 21, joined
    // by `also` in frames 21 to 23 if one is given.
    c.pad_input = [press, also, first](int frame) -> std::array<uint16_t, 2> {
        if (frame - first < press) return {0, 0};
        if (also && frame - first < press + 3) return {static_cast<uint16_t>(kStart | also), 0};
        return {kStart, 0};
    };
    return c;
}

TEST(ClosingScreen, PlaysToTheFrontEndAfterAPressWhileTheMoversGoOn) {
    bench::Case c = closing_case("Start at frame 20", 20, 0, 2);
    // The state at the end of each frame is kept for the comparison of angles at the end of this
    // test.
    c.keep_frames = true;
    const bench::Result r = benchtest::expect_case([&] {
        bench::Case k = c;
        k.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09F4B8"})");
        return k;
    }());
    const auto effects = calls_of(r, kPlayEffect), music = calls_of(r, kPlayMusic), voices = calls_of(r, kStopVoice);
    ASSERT_EQ(effects.size(), 2u);
    for (const auto& e : effects) EXPECT_EQ(e.regs.D[0] & 0xFFFF, 46u);
    EXPECT_EQ(effects[1].frame - effects[0].frame, 3) << "loop frames 16 and 19";
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].regs.D[0] & 0xFFFF, 8u);
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].regs.D[0] & 0xFFFF, 0u);
    EXPECT_EQ(voices[1].regs.D[0] & 0xFFFF, 1u);
    const auto out = calls_of(r, kFadeOut), fast = calls_of(r, kFastFade), slow = calls_of(r, kSlowFade);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(fast.size(), 1u);
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(out[0].frame, fast[0].frame) << "both fades in the frame of the press";
    EXPECT_EQ(ram8(r.final, brmk::life_lost_state + 1), 0xFF) << "left set";
    EXPECT_EQ(ram8(r.final, brmk::presentation_state), 0);
    // The palette fade lasts 7 frames, so a slow music fade started any earlier would mean the
    // screen had not waited for it.
    EXPECT_GE(slow[0].frame, out[0].frame + 7) << "after the palette fade-out";
    // The movers kept moving through the fade-out.
    const int f0 = out[0].frame + 1, f1 = out[0].frame + 5;
    ASSERT_LT(static_cast<size_t>(f1), r.frame_ends.size());
    EXPECT_NE(ram16(r.frame_ends[static_cast<size_t>(f0)], mover(0) + brmk::mover_angle),
              ram16(r.frame_ends[static_cast<size_t>(f1)], mover(0) + brmk::mover_angle));
}

TEST(ClosingScreen, StartWithADirectionWaitsUntilStartAloneAndMusic8StaysStopped) {
    auto fade_frame = [](const std::string& name, uint16_t also, int held) {
        bench::Case k = closing_case(name, 20, also, 8);
        // closing_case holds the second button for a fixed 3 frames, so its input is replaced here
        // by one whose length can vary.
        if (also) {
            k.pad_input = [held](int frame) -> std::array<uint16_t, 2> {
                if (frame < 21) return {0, 0};
                if (frame < 21 + held) return {static_cast<uint16_t>(kStart | kLeft), 0};
                return {kStart, 0};
            };
        }
        k.expect = nlohmann::json::parse(R"({"end": "arrived", "arrived": "$09F4B8"})");
        const bench::Result r = benchtest::expect_case(k);
        EXPECT_TRUE(calls_of(r, kPlayMusic).empty()) << name << ": music 8 was current";
        const auto out = calls_of(r, kFadeOut);
        // -1 means the fade never started, which the check on `alone` turns into a failure before
        // frames are compared.
        return out.empty() ? -1 : out[0].frame;
    };
    const int alone = fade_frame("Start alone", 0, 0);
    const int three = fade_frame("Start with Left for 3 frames", kLeft, 3);
    const int six = fade_frame("Start with Left for 6 frames", kLeft, 6);
    ASSERT_GE(alone, 0);
    EXPECT_GT(three, alone) << "the poll waited for Start alone";
    // Left is let go at frame 24 in one run and at frame 27 in the other, so the fades must lie
    // exactly 3 frames apart.
    EXPECT_EQ(six - three, 3) << "as long as Left stayed held";
}

TEST(ClosingScreen, NothingIsSentInTheFirstLoopFrame) {
    bench::Case c;
    c.name = "first loop frames";
    lay_tables(c);
    returns(c, {0x0B5E08, kPlayEffect});
    c.stand_in(kFrameWait, bench::StandInKind::Floor);
    c.bypass.push_back(kFrameWait);
    // Set-up clears the word count and leaves A5 for the loop, so the loop starts with an empty
    // table and has nothing to send.
    c.call(kMoverSetUp);
    c.ram16(brmk::loop_frame_counter, 0);
    c.frame_limit = 4;
    c.call(kLoop);
    // No button is pressed, so the loop never ends by itself and the limit of 4 frames stops it.
    // That is why the case is only run and its journal read.
    const bench::Result r = bench::run(c);
    // The journal in order: each loop frame's wait, then its send when the
    // table built the frame before has entries.
    std::vector<uint32_t> order;
    for (const auto& e : r.journal)
        if (e.at == kFrameWait || e.at == 0x0B5E08) order.push_back(e.at);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], kFrameWait);
    EXPECT_EQ(order[1], kFrameWait) << "no send in the first loop frame";
    EXPECT_EQ(order[2], 0x0B5E08u) << "the second sends the first frame's table";
    for (const auto& e : r.journal)
        if (e.at == 0x0B5E08) {
            // Only 24 bits of an address reach the 68000's bus, and RAM pointers often carry $FF
            // in the top byte, so both sides are cut to 24 bits.
            EXPECT_EQ(e.regs.D[0] & 0xFFFFFF, brmk::closing_sprite_table & 0xFFFFFF);
            EXPECT_EQ(e.regs.D[1] & 0xFFFF, 0xB000u);
            const uint32_t words = e.regs.D[3] & 0xFFFF;
            // A send holds whole entries of four words, from the single zero entry (4) up to all
            // 74 movers (296).
            EXPECT_TRUE(words >= 4 && words <= 4u * kMovers && words % 4 == 0) << words;
        }
}

}  // namespace
