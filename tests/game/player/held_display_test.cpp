// The pieces of the object in the main character's hands, on the routine
// bench with cartridge tables of our own: the piece builder's mirroring and
// flashing, the hand and object pieces of a kind's records, the held
// weapon's recoil, muzzle flash and smoke, the kind-8 body and kind-3
// variants; the piece builder and the drawing against the floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "held_bench.h"

namespace {

using held::Piece;

// Draws the carried object from fixture tables and compares the display records with positions
// worked out by hand. A drawing test lays the tables, calls held::carry for a plain starting
// state, overrides the fields it is about, and then calls draw, which runs the case and decodes
// the records up to the record pointer. The overrides must follow carry, which writes the facings,
// the flash byte and the direction entry itself. The piece builder is also called directly, with
// its inputs in registers and no tables. The last two tests leave the expected values to the
// comparison with the floor.
constexpr uint32_t kDraw = 0x0BDED2;
constexpr uint32_t kPiece = 0x0BE166;

// Sets up A0 alone; the piece builder tests add the other registers they need.
bench::Registers on_player() {
    bench::Registers r;
    r.a[0] = player::sx(held::kPlayer);
    return r;
}

// The call is added to the caller's case and stays there, so the same case can be run again
// without another call. Failures are reported with EXPECT because ASSERT needs a function
// returning void.
std::vector<Piece> draw(bench::Case& c, bench::Result* out = nullptr) {
    c.call(kDraw, on_player());
    const bench::Result r = bench::run(c);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.end, bench::End::Returned);
    if (out) *out = r;
    return held::pieces(r.final);
}

// The piece builder alone: one record, placed from A2/A3 by the offsets in
// D2/D3, mirrored on the sides the facings turn over.
struct PieceCase {
    const char* name;
    // A facing with bit 7 set keeps the piece as stored, and 0 turns it over. In flash, $80 blinks
    // with the frame counter, while 3 and 8 are countdowns whose own bits choose the flash.
    uint8_t facing_x, facing_y, flash;
    uint16_t frame;
    uint8_t attr_mode;
    uint32_t d2, d3;  // offsets (their low bytes count)
    int16_t x, y;
    uint16_t attr;
};

// Turned over, a side starts from the far edge: with both facings 0, D2 = $FB is -5, so x = 300 -
// 16 + 5 = 289 and y = 200 - 24 - 2 = 174, and $0123 with bits 11 and 12 toggled is $1923. The
// $1205 case shows that the high byte of an offset is ignored. For a countdown, bit 2 of the value
// plus one decides: 3 + 1 = 4 has it set, 8 + 1 = 9 does not.
TEST(HeldDisplay, PieceBuilderMirrorsAndFlashes) {
    // A2 = 300, A3 = 200, width 16, height 24, attribute $0123.
    const PieceCase cases[] = {
        {"as stored: A2 + D2, A3 + D3", 0x80, 0xFF, 0, 0, 0, 5, 0xFFFFFFFD, 305, 197, 0x0123},
        {"+$14 0: A2 - D4 - D2, bit 11 toggled", 0, 0x80, 0, 0, 0, 5, 3, 279, 203, 0x0923},
        {"+$15 0: A3 - D5 - D3, bit 12 toggled", 0xFF, 0, 0, 0, 0, 0x1205, 0xFC, 305, 180, 0x1123},
        {"both turned over", 0, 0, 0, 0, 0, 0xFB, 2, 289, 174, 0x1923},
        {"steady blink, odd frame: $6000", 0x80, 0x80, 0x80, 0x0101, 0, 0, 0, 300, 200, 0x6123},
        {"steady blink, even frame: none", 0x80, 0x80, 0x80, 0x0100, 0, 0, 0, 300, 200, 0x0123},
        {"countdown 3: bit 2 of 4 set, shadow mode: $8000", 0x80, 0x80, 3, 0, 1, 0, 0, 300, 200, 0x8123},
        {"countdown 8: bit 2 of 9 clear", 0x80, 0x80, 8, 0, 1, 0, 0, 300, 200, 0x0123},
    };
    for (const PieceCase& k : cases) {
        bench::Case c;
        c.name = k.name;
        held::carry(c, 5);
        c.ram8(held::kPlayer + brmk::object_facing_x, k.facing_x);
        c.ram8(held::kPlayer + brmk::object_facing_y, k.facing_y);
        c.ram8(held::kPlayer + brmk::object_highlight, k.flash);
        c.ram8(held::kPlayer + brmk::object_space, 0x81);
        c.ram16(brmk::frame_counter, k.frame);
        c.ram8(brmk::sprite_attr_mode, k.attr_mode);
        bench::Registers r = on_player();
        r.a[2] = 300;
        r.a[3] = 200;
        r.d[0] = 26;
        // The pointer just has to come back unchanged in the record, so no table is laid at this
        // address.
        r.d[1] = 0x00123456;
        r.d[2] = k.d2;
        r.d[3] = k.d3;
        r.d[4] = 16;
        r.d[5] = 24;
        r.d[6] = 0x0123;
        r.d[7] = 0x34C8;
        c.call(kPiece, r);
        const bench::Result res = bench::run(c);
        ASSERT_TRUE(res.error.empty()) << res.error;
        const std::vector<Piece> p = held::pieces(res.final);
        // Guards p[0] below; a failure here leaves the whole test, with the remaining cases not
        // run.
        ASSERT_EQ(p.size(), 1u) << k.name;
        EXPECT_EQ(p[0].x, k.x) << k.name;
        EXPECT_EQ(p[0].y, k.y) << k.name;
        EXPECT_EQ(p[0].attr, k.attr) << k.name;
        EXPECT_EQ(p[0].piece, 0x00123456u) << k.name;
        EXPECT_EQ(p[0].slot, 26) << k.name;
        EXPECT_EQ(p[0].tile, 0x34C8) << k.name;
        EXPECT_EQ(p[0].space, 0x81) << k.name;
        EXPECT_EQ(p[0].width, 16) << k.name;
        EXPECT_EQ(p[0].height, 24) << k.name;
        // D0/D1 return the position written, A5 the record.
        EXPECT_EQ(static_cast<int16_t>(res.cpu.D[0]), k.x) << k.name;
        EXPECT_EQ(static_cast<int16_t>(res.cpu.D[1]), k.y) << k.name;
        // A5 is the start of the record just filled, the place carry put the record pointer, and
        // not the advanced pointer.
        EXPECT_EQ(res.cpu.A[5], player::sx(held::kRecords)) << k.name;
    }
}

// The hand and the object are both placed from the overlay's position, not one from the other:
// with the overlay at (330, 293), the hand lands at 330 + 3, 293 - 3 and the object at 330 + 4,
// 293 - 6.
TEST(HeldDisplay, OverlayHandAndObjectPieces) {
    // Kind 5, direction entry 4 (record 1: hand offsets 3, -3), the overlay
    // offsets 2, -1 from the animation; pieces as stored.
    bench::Case c;
    held::lay_tables(c);
    held::carry(c, 5);
    // The entry is a byte offset into tables of longs, so 4 picks record 1.
    c.ram16(brmk::anim_frame_index, 4);
    c.ram8(brmk::anim_cond_extra, 2);
    c.ram8(brmk::anim_cond_extra + 1, 0xFF);
    const std::vector<Piece> p = draw(c);
    ASSERT_EQ(p.size(), 3u);
    // Overlay: 200 + 128 + 2, 150 + 144 - 1, 24 x 16.
    EXPECT_EQ(p[0].piece, held::kOverlayPiece + 1);
    EXPECT_EQ(p[0].x, 330);
    EXPECT_EQ(p[0].y, 293);
    EXPECT_EQ(p[0].slot, 20);
    EXPECT_EQ(p[0].width, 24);
    EXPECT_EQ(p[0].height, 16);
    EXPECT_EQ(p[0].tile, 0x36C8);
    EXPECT_EQ(p[1].piece, held::kHandPiece + 1);
    EXPECT_EQ(p[1].x, 333);
    EXPECT_EQ(p[1].y, 290);
    EXPECT_EQ(p[1].slot, 22);
    EXPECT_EQ(p[1].width, 8);
    // Kind 5 times $100 plus direction 1.
    EXPECT_EQ(p[2].piece, held::kObjectPiece + 0x501);
    EXPECT_EQ(p[2].x, 334);
    EXPECT_EQ(p[2].y, 287);
    EXPECT_EQ(p[2].slot, 24);
    EXPECT_EQ(p[2].width, 16);
    EXPECT_EQ(p[2].height, 24);
    EXPECT_EQ(p[2].tile, 0x36C8);
    // The case still holds the call that draw added, so this second run repeats the drawing to
    // give access to the final RAM. The shot origin is the object piece's position.
    const bench::Result r = bench::run(c);
    EXPECT_EQ(benchtest::ram16(r.final, held::kPlayer + brmk::player_shot_origin_x), 334);
    EXPECT_EQ(benchtest::ram16(r.final, held::kPlayer + brmk::player_shot_origin_y), 287);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::shared_params), 24);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::shared_params + 4), 16);
}

TEST(HeldDisplay, MirroredPiecesStartFromTheOverlaysFarCorner) {
    // +$14 0: the overlay (16 wide) lands at 328 - 16 = 312, the reference
    // moves back by its width to 328, and the object piece (offset 4, width
    // 16) lands at 328 - 16 - 4 = 308 with bit 11 set.
    bench::Case c;
    held::lay_tables(c);
    held::carry(c, 5);
    c.ram8(held::kPlayer + brmk::object_facing_x, 0);
    const std::vector<Piece> p = draw(c);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].x, 312);
    EXPECT_EQ(p[0].attr, 0x0800);
    // The hand is measured back from 328, the overlay's far edge, less its own width of 8 and its
    // offset of 2: 318.
    EXPECT_EQ(p[1].x, 328 - 8 - 2);
    EXPECT_EQ(p[2].x, 308);
    EXPECT_EQ(p[2].attr, 0x0800);
    EXPECT_EQ(p[2].y, 288);
}

// Kind 6 has the word 0 in carried_piece_table, which ends the drawing after the overlay. The two
// marker values show that the shot origin is then left as it was.
TEST(HeldDisplay, ZeroEntryDrawsOnlyTheOverlay) {
    bench::Case c;
    held::lay_tables(c);
    held::carry(c, 6);
    c.ram16(held::kPlayer + brmk::player_shot_origin_x, 0x1111);
    c.ram16(held::kPlayer + brmk::player_shot_origin_y, 0x2222);
    bench::Result r;
    const std::vector<Piece> p = draw(c, &r);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].piece, held::kOverlayPiece);
    EXPECT_EQ(benchtest::ram16(r.final, held::kPlayer + brmk::player_shot_origin_x), 0x1111);
    EXPECT_EQ(benchtest::ram16(r.final, held::kPlayer + brmk::player_shot_origin_y), 0x2222);
}

// A hand Y offset byte of $80 is a mark, not a distance of -128. The object keeps slot 24 and its
// place at 328 + 4 = 332, so slot 22 is simply not used.
TEST(HeldDisplay, HandOffsetEightyLeavesOutTheHand) {
    bench::Case c;
    held::lay_tables(c);
    held::carry(c, 7);
    const std::vector<Piece> p = draw(c);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].piece, held::kObjectPiece + 0x700);
    EXPECT_EQ(p[1].slot, 24);
    EXPECT_EQ(p[1].x, 332);
}

TEST(HeldDisplay, KindThreeVariants) {
    // Word +$20: 0 the record's own piece; 6 with direction entry 8 the
    // variant long (6 - 4) x 4 + 8 = 16 bytes in, the fifth.
    struct K {
        // The direction is a byte offset, 4 for each record, so 8 means direction 2 and 12 means
        // direction 3.
        uint16_t variant, direction;
        uint32_t piece;
    };
    // The last case starts at the table's beginning: (4 - 4) x 4 + 12 = 12 bytes in, the fourth
    // long. With variant 0, direction 2 of kind 3 gives piece $302 of the object family.
    for (const K& k : {K{0, 8, held::kObjectPiece + 0x302}, K{6, 8, held::kVariantPiece + 4},
                       K{4, 12, held::kVariantPiece + 3}}) {
        bench::Case c;
        held::lay_tables(c);
        held::carry(c, 3);
        c.ram16(brmk::anim_frame_index, k.direction);
        // The variant is read from the attached object, not from the player record.
        c.ram16(held::kObject + brmk::held_setting, k.variant);
        const std::vector<Piece> p = draw(c);
        ASSERT_EQ(p.size(), 3u) << k.variant;
        EXPECT_EQ(p[2].piece, k.piece) << k.variant;
        EXPECT_EQ(p[2].slot, 24) << k.variant;
    }
}

TEST(HeldDisplay, KindEightBodyAndSmallPiece) {
    // Phase bits 6-7 of +$48 = 2, direction entry 4: body record
    // 2 x 24 + 6 = 54 bytes in, record 9 (piece 9, offsets 9, -9); the small
    // piece 16 on from the body piece, picture (frame / 2) & 3 = 2.
    bench::Case c;
    held::lay_tables(c);
    held::carry(c, 8);
    c.ram16(brmk::anim_frame_index, 4);
    // $0085 has bits 6-7 equal to 2; the 5 in the low bits must not disturb the choice. A phase
    // spans 24 bytes, four directions of 6-byte records, so byte 54 is record 54 / 6 = 9.
    c.ram16(held::kObject + brmk::held_body_phase, 0x0085);
    c.ram16(brmk::frame_counter, 0x0005);
    // The low bits are set to show that they are dropped: the small piece is expected with $8000
    // alone.
    c.ram16(brmk::display_attr_word, 0x8123);
    bench::Result r;
    const std::vector<Piece> p = draw(c, &r);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[2].piece, held::kBodyPiece + 9);
    EXPECT_EQ(p[2].x, 332);
    EXPECT_EQ(p[2].y, 288);
    EXPECT_EQ(p[2].slot, 24);
    EXPECT_EQ(p[3].piece, held::kSmallPiece + 2);
    // The offsets stored in the body record count from the body piece, giving 332 + 9 = 341 and
    // 288 - 9 = 279.
    EXPECT_EQ(p[3].x, p[2].x + 9);
    EXPECT_EQ(p[3].y, p[2].y - 9);
    EXPECT_EQ(p[3].slot, 26);
    EXPECT_EQ(p[3].width, 8);
    EXPECT_EQ(p[3].tile, 0x34C8);
    EXPECT_EQ(p[3].attr, 0x8000);
    // The shot origin follows the body piece and is not moved by the small piece drawn after it.
    EXPECT_EQ(benchtest::ram16(r.final, held::kPlayer + brmk::player_shot_origin_x), static_cast<uint16_t>(p[2].x));
}

TEST(HeldDisplay, WeaponRecoilAndMuzzleByCoolDown) {
    // Direction 0: the weapon piece at (332, 288), recoiled by (-2, +1);
    // the muzzle at the recoiled piece + (10, -4).
    for (uint8_t cool = 0; cool <= 9; ++cool) {
        // A fresh case for each value keeps the records and the counters of one cool-down out of
        // the next.
        bench::Case c;
        held::lay_tables(c);
        held::carry(c, 9);
        c.ram8(held::kPlayer + brmk::shot_cooldown, cool);
        const std::vector<Piece> p = draw(c);
        // The loop covers both sides of each threshold: 4 and 5 for the recoil, 6 and 7 for the
        // muzzle flash, which therefore appears with the weapon already recoiled.
        const bool recoil = cool >= 5, muzzle = cool >= 7;
        ASSERT_EQ(p.size(), muzzle ? 4u : 3u) << int(cool);
        EXPECT_EQ(p[2].piece, held::kObjectPiece + 0x900) << int(cool);
        EXPECT_EQ(p[2].x, recoil ? 330 : 332) << int(cool);
        EXPECT_EQ(p[2].y, recoil ? 289 : 288) << int(cool);
        if (muzzle) {
            EXPECT_EQ(p[3].piece, held::kMuzzlePiece);
            // Measured from the recoiled weapon: 330 + 10 = 340 and 289 - 4 = 285. From the
            // resting place it would be 342 and 284.
            EXPECT_EQ(p[3].x, 340);
            EXPECT_EQ(p[3].y, 285);
            EXPECT_EQ(p[3].width, 16);
            EXPECT_EQ(p[3].height, 16);
            EXPECT_EQ(p[3].slot, 26);
            EXPECT_EQ(p[3].tile, 0x34C8);
        }
    }
}

TEST(HeldDisplay, WeaponSmokeWhileTheCounterRunsDownBelowItsMark) {
    struct K {
        const char* name;
        uint16_t counter, mark;
        uint8_t mode;
        uint16_t counter_after;
        bool smoke;
    };
    // The counter is compared with the mark before it is counted down: 20 against 20 gives no
    // smoke although 19 is left behind, while 19 against 20 smokes and leaves 18.
    const K cases[] = {
        {"counter 0: nothing", 0, 0, 0, 0, false},
        {"at the mark: counted, no smoke", 20, 20, 0, 19, false},
        {"below the mark: smoke", 19, 20, 0, 18, true},
        {"movement mode 1: not counted", 19, 20, 1, 19, false},
    };
    for (const K& k : cases) {
        bench::Case c;
        held::lay_tables(c);
        held::carry(c, 9);
        c.ram16(brmk::shot_state, k.counter);
        c.ram16(brmk::shot_state_mark, k.mark);
        c.ram8(held::kPlayer + brmk::object_move_mode, k.mode);
        // The masked value is a byte offset into longs, so each picture lasts eight frames and the
        // four repeat after 32.
        c.ram16(brmk::frame_counter, 0x0013);  // (19 / 2) & 12 = 8: the third picture
        bench::Result r;
        const std::vector<Piece> p = draw(c, &r);
        EXPECT_EQ(benchtest::ram16(r.final, brmk::shot_state), k.counter_after) << k.name;
        ASSERT_EQ(p.size(), k.smoke ? 4u : 3u) << k.name;
        if (k.smoke) {
            EXPECT_EQ(p[3].piece, held::kSmokePiece + 2) << k.name;
            // The smoke lies 2 left of and 3 above the weapon piece, here at its unrecoiled place
            // (332, 288).
            EXPECT_EQ(p[3].x, 332 - 2) << k.name;
            EXPECT_EQ(p[3].y, 288 - 3) << k.name;
            EXPECT_EQ(p[3].slot, 26) << k.name;
        }
    }
}

TEST(HeldDisplay, PieceBuilderAgreesWithTheFloorOverRandomStates) {
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        player::Picker pick(seed);
        bench::Case c;
        c.name = "piece builder from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Starting points run from record 0 to 82 in steps of 18 bytes, so the pointer may begin
        // before or beyond the 80 records that held::pieces would read.
        c.ram32(brmk::display_record_ptr, player::sx(held::kRecords + 18 * pick.in(0, 82)));
        // Six calls go into one case before it is compared, each with its own position and size.
        // The positions take any 32-bit value, while the sizes stay between 0 and 32.
        for (int i = 0; i < 6; ++i) {
            bench::Registers r = on_player();
            r.a[2] = pick.any();
            r.a[3] = pick.any();
            r.d[4] = pick.in(0, 32);
            r.d[5] = pick.in(0, 32);
            c.call(kPiece, r);
        }
        benchtest::expect_floor_agrees(c);
    }
}

TEST(HeldDisplay, DrawingAgreesWithTheFloorOverRandomStates) {
    // Kind 6 is among them so that the early end after the overlay is compared too.
    const uint32_t kinds[] = {3, 5, 6, 7, 8, 9};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        player::Picker pick(seed);
        bench::Case c;
        c.name = "held-object drawing from random state " + std::to_string(seed);
        c.random_seed = seed;
        held::lay_tables(c);
        // The random fill covers the rest of RAM, but carry has to pin the held kind, the attached
        // object and the record pointer, which the drawing follows to its tables and records.
        held::carry(c, static_cast<uint8_t>(pick.one_of(kinds)));
        c.ram8(held::kPlayer + brmk::object_facing_x, static_cast<uint8_t>(pick.any()));
        c.ram8(held::kPlayer + brmk::object_facing_y, static_cast<uint8_t>(pick.any()));
        c.ram8(held::kPlayer + brmk::object_highlight, static_cast<uint8_t>(pick.any()));
        c.ram8(held::kPlayer + brmk::shot_cooldown, static_cast<uint8_t>(pick.in(0, 9)));
        // Multiples of 4 up to 12 match the four directions the fixture tables hold; a larger
        // entry would read into the next table.
        c.ram16(brmk::anim_frame_index, static_cast<uint16_t>(4 * pick.in(0, 3)));
        // Half the draws take the record's own piece. The rest start at 4, since the variant
        // offset is (value - 4) x 4 plus the direction entry and a smaller nonzero value would
        // point before the table. The largest, (8 - 4) x 4 + 12 = 28, is the eighth of the 24
        // longs laid.
        c.ram16(held::kObject + brmk::held_setting, static_cast<uint16_t>(pick.in(0, 1) ? 0 : pick.in(4, 8)));
        c.call(kDraw, on_player());
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
