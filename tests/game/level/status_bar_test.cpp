// func_0BB724, the status bar's per-frame update, and the icon slot steps
// with their shading composer (func_0BBF82, func_0BBFA0, func_0BBFE6,
// func_0BC0EA), on the routine bench over the fixture of
// status_bar_fixture.h: the worked examples frame by frame, the composer
// against the floor, and forty frames of play.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "status_bar_fixture.h"

namespace {

using namespace statusbar;

constexpr uint32_t kPoke = 0x1FF000;  // a case's own code between calls

// Rebuilds an address register value from the low word of a RAM address, with the upper half
// filled with ones, as a 68000 leaves it after a word-sized address load of $8000 or above. For
// example 0xFFDB40 becomes 0xFFFFDB40. The register checks on A0, A1 and A4 below depend on this
// form; a plain 24-bit address would not compare equal.
uint32_t sx(uint32_t ram_addr) { return 0xFFFF0000u | (ram_addr & 0xFFFF); }

// The state after update k of a case built with add_update_frames.
const bench::Memories& after(const bench::Result& r, int k) { return r.frame_ends.at(static_cast<size_t>(k)); }

// Separates the composer's transfers from the progress tile's, which go through the same queue but
// take their source from a table. The source in D0 tells them apart. The default frame of -1 is
// handed on to calls_of and covers the whole run, while the flow test passes a frame number to
// look at a single update.
std::vector<bench::JournalEntry> composed_uploads(const bench::Result& r, int frame = -1) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : calls_of(r, kDmaQueue, frame))
        if (e.regs.D[0] == 0xFFDB40) out.push_back(e);
    return out;
}

TEST(StatusBar, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, "status_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The update's steps.

TEST(StatusBarUpdate, FirstRunAfterTheSetUpDrawsEverything) {
    bench::Case c;
    c.name = "first update after the set-up";
    lay_fixture(c);
    // The five slot timers start at 2 so that the zeros expected after the first update show that
    // it cleared them. Left at zero, they would prove nothing.
    c.ram32(brmk::sb_slot_timers, 0x02020202).ram8(brmk::sb_slot_timers + 4, 2);
    // score_thresholds holds two values: the pickup count as a word at +0 and the next extra-life
    // threshold as a long at +2. The count of 1500 is past the first threshold of 1000, so one
    // extra life is given and the threshold moves on to 2000.
    c.ram16(brmk::score_thresholds, 1500);
    c.ram32(brmk::score, 123450);
    add_update_frames(c, 2);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.frame_ends.size(), 2u);
    const bench::Memories& m = after(r, 0);

    // The second argument is a byte offset and a cell is a word, so offset 10 is column 5. In the
    // same way the counter at 56 begins in column 28 and the score at 64 in column 32.
    EXPECT_EQ(cells_text(m, 10, 2), "HI") << "label at column 5";
    EXPECT_EQ(ram8(m, brmk::sb_character), 0);
    EXPECT_EQ(ram32(m, brmk::sb_slot_timers), 0u);
    EXPECT_EQ(ram8(m, brmk::sb_slot_timers + 4), 0);
    const auto health = calls_of(r, kHealthChange);
    ASSERT_EQ(health.size(), 1u);
    EXPECT_EQ(health[0].regs.D[4] & 0xFFFF, 3u);
    EXPECT_EQ(health[0].regs.A[0], sx(kPlayerA));
    EXPECT_EQ(ram16(m, brmk::sb_health), 3);

    // A drawn character's cell holds its character code plus 0x8000, so '3' (0x33) gives 0x8033.
    // The digit checks further down use the same sum.
    EXPECT_EQ(cell(m, 0x006), 0x8000 + '3') << "lives digit";
    EXPECT_EQ(ram16(m, brmk::sb_lives), 3);
    const auto own = calls_of(r, kOwnPicture);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].regs.A[0], sx(kPlayerA));
    EXPECT_EQ(cell(m, 0x032), 0) << "the other lives wait for $FFFCDA";
    EXPECT_TRUE(calls_of(r, kOtherPicture).empty());

    // Counter and score taken at once; the counter is still compared once.
    EXPECT_EQ(ram16(m, brmk::sb_counter), 1500);
    EXPECT_EQ(ram32(m, brmk::score_thresholds + 2), 2000u);
    const auto lives = calls_of(r, kExtraLife);
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_EQ(lives[0].regs.D[1] & 0xFFFF, 212u);
    EXPECT_EQ(lives[0].regs.D[2] & 0xFFFF, 90u);
    // The field has three cells and shows the last three digits: 1500 reads "500" and 1000 reads
    // "000". Leading positions are blank only when the number itself is shorter, as 7 reads "  7"
    // and 40 reads " 40".
    EXPECT_EQ(cells_text(m, 56, 3), "500");
    EXPECT_EQ(ram32(m, brmk::sb_score), 123450u);
    EXPECT_EQ(cells_text(m, 64, 8), "  123450");
    EXPECT_EQ(ram16(m, brmk::gauge_sprite), 112);

    // The second frame draws nothing new.
    EXPECT_EQ(calls_of(r, kHealthChange, 1).size() + calls_of(r, kTextPrinter, 1).size() +
                  calls_of(r, kDrawCharacter, 1).size() + calls_of(r, kExtraLife, 1).size(),
              0u);
}

TEST(StatusBarUpdate, ScoreCountsTowardItsValue) {
    std::vector<uint32_t> up, down;
    // The step depends on the distance left: 1000 while more than 1000 remains, 100 while more
    // than 100 remains, and 10 after that. A gap of exactly 1000 already takes the smaller step,
    // so 14000 goes to 14100, and 14900 goes to 14910. The comma joins both pushes into the one
    // statement that the loop repeats.
    for (uint32_t i = 1; i <= 4; ++i) up.push_back(10000 + 1000 * i), down.push_back(15000 - 1000 * i);
    for (uint32_t i = 1; i <= 9; ++i) up.push_back(14000 + 100 * i), down.push_back(11000 - 100 * i);
    for (uint32_t i = 1; i <= 10; ++i) up.push_back(14900 + 10 * i), down.push_back(10100 - 10 * i);
    // One more frame at the target checks that the shown score stays there once it is equal.
    up.push_back(15000), down.push_back(10000);
    // A step is not shortened to fit the distance. From 5000 toward 5005 the step of 10 lands on
    // 5010, the next one goes back to 5000, and the shown score keeps swinging around the target.
    // Scores that differ by a multiple of 10, as in the first two rows, end exactly.
    const struct {
        const char* name;
        uint32_t shown, score;
        std::vector<uint32_t> frames;
        const char* text;
    } rows[] = {
        {"raised by 5,000", 10000, 15000, up, "   15000"},
        {"lowered by 5,000", 15000, 10000, down, "   10000"},
        {"5 away never settles", 5000, 5005, {5010, 5000, 5010, 5000}, "    5000"},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        // Presetting sb_score gives the update a value to count from. Cases that leave the
        // fixture's value, such as the first-run test, see the score taken over in one go instead.
        c.ram32(brmk::sb_score, row.shown).ram32(brmk::score, row.score);
        add_update_frames(c, static_cast<int>(row.frames.size()));
        const bench::Result r = benchtest::expect_case(c);
        // An ASSERT leaves the whole test, not just this row, so the loop below never asks after()
        // for a frame that was not run; its at() would throw.
        ASSERT_EQ(r.frame_ends.size(), row.frames.size()) << row.name;
        for (size_t k = 0; k < row.frames.size(); ++k)
            EXPECT_EQ(ram32(after(r, static_cast<int>(k)), brmk::sb_score), row.frames[k]) << row.name << ", frame " << k;
        EXPECT_EQ(cells_text(r.final, 64, 8), row.text) << row.name;
    }
}

TEST(StatusBarUpdate, PickupCounterCountsAndGivesAnExtraLifeAtTheThreshold) {
    // The extra life follows the shown counter and not the real count. In the second row the count
    // is 1000 from the start, but the shown value passes 996, 997, 998 and 999 first and reaches
    // the threshold at frame 4, which is where the life is given. The threshold then becomes 2000,
    // so the extra frame at 1000 gives no second life.
    const struct {
        const char* name;
        uint16_t shown, count;
        std::vector<uint16_t> frames;
        int life_frame;  // -1: none
        const char* text;
    } rows[] = {
        {"999 to 1000 at threshold 1000", 999, 1000, {1000, 1000}, 0, "000"},
        {"one a frame", 995, 1000, {996, 997, 998, 999, 1000, 1000}, 4, "000"},
        {"below the threshold", 5, 7, {6, 7, 7}, -1, "  7"},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram16(brmk::sb_counter, row.shown).ram16(brmk::score_thresholds, row.count);
        add_update_frames(c, static_cast<int>(row.frames.size()));
        const bench::Result r = benchtest::expect_case(c);
        for (size_t k = 0; k < row.frames.size(); ++k)
            EXPECT_EQ(ram16(after(r, static_cast<int>(k)), brmk::sb_counter), row.frames[k]) << row.name << ", frame " << k;
        const auto lives = calls_of(r, kExtraLife);
        // Without an extra life the threshold must keep the fixture's 1000. With one it moves up
        // by 1000 a single time.
        if (row.life_frame < 0) {
            EXPECT_TRUE(lives.empty()) << row.name;
            EXPECT_EQ(ram32(r.final, brmk::score_thresholds + 2), 1000u) << row.name;
        } else {
            ASSERT_EQ(lives.size(), 1u) << row.name;
            EXPECT_EQ(lives[0].frame, row.life_frame) << row.name;
            EXPECT_EQ(lives[0].regs.D[1] & 0xFFFF, 212u) << row.name;
            EXPECT_EQ(lives[0].regs.D[2] & 0xFFFF, 90u) << row.name;
            EXPECT_EQ(ram32(r.final, brmk::score_thresholds + 2), 2000u) << row.name;
        }
        EXPECT_EQ(cells_text(r.final, 56, 3), row.text) << row.name;
    }
}

TEST(StatusBarUpdate, LivesDigits) {
    // A digit of 0 means that none is drawn. Own lives of 12 are drawn as '9' and the player's
    // record is cut down to 9. The other player's 12 is also drawn as '9', but that record keeps
    // 12. A new own value under a hold waits until life_lost_state is set.
    const struct {
        const char* name;
        uint16_t own, other;
        bool other_shown;  // $FFFCDA
        uint8_t held;      // +$C4
        int release_after;  // frame after which $FFF968 := 1 (-1: never)
        int shown_frame;    // the frame whose update draws the own digit (-1: none)
        char own_digit, other_digit;
        uint16_t own_after;
    } rows[] = {
        {"12 in the current record", 12, 2, false, 0, -1, 0, '9', 0, 9},
        {"12 in the other record", 3, 12, true, 0, -1, -1, 0, '9', 3},
        {"the other record without $FFFCDA", 3, 12, false, 0, -1, -1, 0, 0, 3},
        {"held back until a life is being lost", 4, 2, false, 1, 2, 3, '4', 0, 4},
        {"held back for good", 4, 2, false, 1, -1, -1, 0, 0, 4},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        // The character in play counts as already shown, so the update does not go through its
        // first-run drawing and the journal holds just what the row asks for.
        c.ram8(brmk::sb_character, 0);
        // The shown values are 3 for the own lives and 2 for the other player's. A row that
        // repeats one of these numbers expects no digit for it.
        c.ram16(brmk::sb_lives, 3).ram16(brmk::sb_other_lives, 2);
        c.ram16(kPlayerA + brmk::player_lives, row.own).ram16(kPlayerB + brmk::player_lives, row.other);
        c.ram8(brmk::progress_vars + 4, row.other_shown ? 1 : 0);
        c.ram8(kPlayerA + brmk::player_lives_held, row.held);
        // The poke runs after update 2 has finished, so update 3 is the first to see it. That is
        // why the row has a release at 2 but a shown frame of 3.
        if (row.release_after >= 0)
            c.after_frame = [k = row.release_after](int f) {
                if (f == k) glue_poke8(brmk::life_lost_state, 1);
            };
        add_update_frames(c, 5);
        const bench::Result r = benchtest::expect_case(c);
        const auto digits = calls_of(r, kDrawCharacter);
        std::vector<bench::JournalEntry> own, other;
        // D0 is 0xD000 plus the cell's byte offset, so 0xD006 is the own digit in cell 0x006. A
        // digit drawn elsewhere goes into the other list, where the check for 0xD032 catches a
        // wrong place.
        for (const auto& d : digits) (d.regs.D[0] == 0xD006 ? own : other).push_back(d);
        if (row.own_digit) {
            // A clamped value is recorded as it was before the clamp, so the
            // digit is drawn once more on the next frame, for the 9.
            const size_t draws = row.own >= 9 ? 2 : 1;
            ASSERT_EQ(own.size(), draws) << row.name;
            EXPECT_EQ(own[0].frame, row.shown_frame) << row.name;
            if (draws == 2) {
                EXPECT_EQ(own[1].frame, row.shown_frame + 1) << row.name;
            }
            EXPECT_EQ(ram16(after(r, row.shown_frame), brmk::sb_lives), row.own) << row.name << ": before the clamp";
            EXPECT_EQ(ram16(r.final, brmk::sb_lives), row.own_after) << row.name;
            EXPECT_EQ(cell(r.final, 0x006), 0x8000 + row.own_digit) << row.name;
            EXPECT_EQ(calls_of(r, kOwnPicture).size(), draws) << row.name;
        } else {
            EXPECT_TRUE(own.empty()) << row.name;
            // A value that is not drawn is not recorded as shown either. In the rows that are held
            // back for good, sb_lives stays 3 while the player has 4, and this remaining
            // difference is what lets the digit be drawn once the hold ends.
            EXPECT_EQ(ram16(r.final, brmk::sb_lives), 3) << row.name;
        }
        EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_lives), row.own_after) << row.name;
        if (row.other_digit) {
            ASSERT_EQ(other.size(), 1u) << row.name;
            EXPECT_EQ(other[0].regs.D[0], 0xD032u) << row.name;
            EXPECT_EQ(cell(r.final, 0x032), 0x8000 + row.other_digit) << row.name;
            // The own picture gets its player record in A0, as the first-run test checks, but the
            // other picture gets it in A1.
            const auto pictures = calls_of(r, kOtherPicture);
            ASSERT_EQ(pictures.size(), 1u) << row.name;
            EXPECT_EQ(pictures[0].regs.A[1], sx(kPlayerB)) << row.name;
        } else {
            EXPECT_TRUE(other.empty()) << row.name;
        }
        EXPECT_EQ(ram16(r.final, kPlayerB + brmk::player_lives), row.other) << row.name << ": never written";
    }
}

TEST(StatusBarUpdate, HealthSlotZeroBlinksAtOneAndRecovers) {
    // Health 1, not invulnerable: slot 0 alternates every 16 frames
    // (update k runs with frame_counter k + 1); for the second character
    // its normal picture is the full one. Invulnerable from frame 20 on,
    // it keeps what it showed.
    for (bool second : {false, true}) {
        bench::Case c;
        c.name = second ? "blink, second character" : "blink, main character";
        lay_fixture(c);
        c.ram8(brmk::alt_character_flag, second ? 0xFF : 0).ram8(brmk::sb_character, second ? 0xFF : 0);
        c.ram16(kPlayerA + brmk::player_health, 1).ram16(brmk::sb_health, 1);
        c.after_frame = [](int f) {
            if (f == 20) glue_poke16(kPlayerA + brmk::object_invuln_timer, 60);
        };
        add_update_frames(c, 30);
        const bench::Result r = benchtest::expect_case(c);
        const uint16_t normal = second ? kSecondSlot0Word : kMarkedSlot0Word;
        for (int k = 0; k < 30; ++k) {
            const int shown = k <= 20 ? k : 20;
            // Bit 4 of the frame counter picks the picture. Updates 0 to 14 run with counts 1 to
            // 15 and show the low-health picture; update 15 runs with count 16 and brings the
            // normal one. A picture is four cells with consecutive words, hence first + i.
            const uint16_t first = ((shown + 1) & 16) ? normal : kLowHealthWord;
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(cell(after(r, k), kSlot0Cells[i]), first + i) << c.name << ", frame " << k << ", cell " << i;
        }
        // The blink does not go through the health change, because the health and its shown value
        // are both 1 throughout.
        EXPECT_TRUE(calls_of(r, kHealthChange).empty());
    }

    // A change of health goes through the health change; leaving 1 for a
    // non-zero value draws slot 0's normal picture once more after it.
    const struct {
        const char* name;
        uint16_t shown, health;
        bool normal_after;
    } rows[] = {
        {"1 to 3", 1, 3, true},
        {"1 to 0", 1, 0, false},
        {"3 to 2", 3, 2, false},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram8(brmk::sb_character, 0);
        c.ram16(brmk::sb_health, row.shown).ram16(kPlayerA + brmk::player_health, row.health);
        add_update_frames(c, 1);
        const bench::Result r = benchtest::expect_case(c);
        const auto change = calls_of(r, kHealthChange);
        ASSERT_EQ(change.size(), 1u) << row.name;
        EXPECT_EQ(change[0].regs.D[4] & 0xFFFF, row.health) << row.name;
        const auto words = calls_of(r, kNameWord);
        // Slot 0 is four cells, so drawing its normal picture is four word writes with consecutive
        // values. Going from 1 to 0 expects none, since the slot is then lost, and neither does
        // going from 3 to 2, where slot 0 was not blinking.
        ASSERT_EQ(words.size(), row.normal_after ? 4u : 0u) << row.name;
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].regs.D[6] & 0xFFFF, kMarkedSlot0Word + i) << row.name;
            EXPECT_EQ(words[i].regs.D[7] & 0xFFFF, kSlot0Cells[i]) << row.name;
        }
    }

    // Running slot timers: the redraw with A4 on the timers each frame
    // until they have run out (the stand-in steps them).
    bench::Case c;
    c.name = "slot timers";
    lay_fixture(c);
    // sb_character is preset because a first run clears the timers, as the first test shows. The
    // last timer starts at 2, so frames 0 and 1 redraw the slots and frames 2 and 3 do not.
    c.ram8(brmk::sb_character, 0).ram16(brmk::sb_health, 3).ram8(brmk::sb_slot_timers + 4, 2);
    add_update_frames(c, 4);
    const bench::Result r = benchtest::expect_case(c);
    const auto redraws = calls_of(r, kSlotRedraw);
    ASSERT_EQ(redraws.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(redraws[i].frame, static_cast<int>(i));
        EXPECT_EQ(redraws[i].regs.A[4], sx(brmk::sb_slot_timers));
        EXPECT_EQ(redraws[i].regs.D[4] & 0xFFFF, 3u);
    }
}

TEST(StatusBarUpdate, WantedIcon) {
    // One frame with nothing to redraw in the icon slots (the wanted values
    // as shown), then the values the update wants.
    const struct {
        const char* name;
        bool second;
        uint8_t fuel_icon, protect, hits, held, weapon, fuel;
        uint8_t kind, value, shown_fuel, protect_count;  // before, wanted and shown alike
        // A wanted value equal to the one before means that the update left it alone. The second
        // character's fuel icon keeps value 4 and fuel 0x11 although 0x37 has been used, where the
        // main character gets $FF and 0x37. The last column is the hits count once a protective
        // icon is present, and otherwise the earlier value.
        uint8_t want_kind, want_value, want_fuel, want_protect;
        bool digit;
    } rows[] = {
        {"fuel icon", false, 1, 0, 0, 0, 0, 0x37, 3, 4, 0, 0xFF, 12, 0xFF, 0x37, 0xFF, false},
        {"fuel icon, second character", true, 1, 0, 0, 0, 0, 0x37, 3, 4, 0x11, 0xFF, 12, 4, 0x11, 0xFF, false},
        {"protective count 2", false, 0, 2, 3, 9, 0, 0, 0, 4, 0, 7, kProtectKinds[1], 0, 0, 3, true},
        {"protective count 5, kind unchanged", false, 0, 5, 7, 9, 0, 0, kProtectKinds[0], 4, 0, 7, kProtectKinds[0], 4,
         0, 7, false},
        {"held kind 9 shows the weapon", false, 0, 0, 0, 9, 2, 0, 0, 0, 0, 0xFF, 9, 3, 0, 0xFF, false},
        {"held kind 10", false, 0, 0, 0, 10, 0, 0x20, 0, 0, 0, 0xFF, 10, 0xFF, 0x20, 0xFF, false},
        {"held kind 7", false, 0, 0, 0, 7, 0, 0, 3, 4, 0, 0xFF, 7, 0, 0, 0xFF, false},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram8(brmk::alt_character_flag, row.second ? 0xFF : 0).ram8(brmk::sb_character, row.second ? 0xFF : 0);
        c.ram8(kPlayerA + brmk::player_fuel_icon, row.fuel_icon);
        c.ram8(kPlayerA + brmk::player_protect_count, row.protect);
        c.ram8(kPlayerA + brmk::player_protect_hits, row.hits);
        c.ram8(kPlayerA + brmk::player_held_kind, row.held);
        c.ram8(kPlayerA + brmk::object_weapon, row.weapon);
        c.ram8(kPlayerA + brmk::object_fuel_used, row.fuel);
        // Wanted and shown must start out equal. A difference would start a slot step, and the
        // update does not work out the wanted icon while one runs, as the case after this loop
        // shows.
        c.ram8(brmk::sb_icon_kind, row.kind).ram8(brmk::sb_icon_kind_shown, row.kind);
        c.ram8(brmk::sb_icon_value, row.value).ram8(brmk::sb_icon_value_shown, row.value);
        c.ram8(brmk::sb_fuel, row.shown_fuel).ram8(brmk::sb_protect_count, row.protect_count);
        add_update_frames(c, 1);
        const bench::Result r = benchtest::expect_case(c);
        const bench::Memories& m = r.final;
        EXPECT_EQ(ram8(m, brmk::sb_icon_kind), row.want_kind) << row.name;
        EXPECT_EQ(ram8(m, brmk::sb_icon_value), row.want_value) << row.name;
        EXPECT_EQ(ram8(m, brmk::sb_fuel), row.want_fuel) << row.name;
        EXPECT_EQ(ram8(m, brmk::sb_protect_count), row.want_protect) << row.name;
        EXPECT_EQ(ram8(m, brmk::sb_icon_kind_shown), row.kind) << row.name << ": no step on the frame of the change";
        EXPECT_EQ(ram8(m, brmk::status_bar_work), 0) << row.name;
        // The digit is drawn when the hits differ from the recorded count: 3 against 7 draws '3',
        // while 7 against 7 leaves the cell empty.
        EXPECT_EQ(cell(m, 0x024), row.digit ? 0x8000 + '0' + row.hits : 0) << row.name;
    }

    // While a slot is being redrawn the wanted icon is not recomputed.
    bench::Case c;
    c.name = "no wanted icon while a step runs";
    lay_fixture(c);
    // Wanted kind 3 against a shown kind of 0 starts a kind step at once. Held kind 7 would
    // otherwise become the wanted kind, so finding 3 still there shows that it was not looked at.
    c.ram8(brmk::sb_character, 0).ram8(brmk::sb_icon_kind, 3).ram8(kPlayerA + brmk::player_held_kind, 7);
    add_update_frames(c, 1);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram8(r.final, brmk::sb_icon_kind), 3);
    // status_bar_work is $FF after an update that ran a step and 0 after one that did not, as in
    // the rows above.
    EXPECT_EQ(ram8(r.final, brmk::status_bar_work), 0xFF);
    // A picture takes 128 bytes, so kind 3 begins 3 * 128 bytes into the table.
    EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), kKindPictures + 3 * 128);
}

TEST(StatusBarUpdate, ProtectiveDigit) {
    // The digit is the character '0' plus the hits with no upper limit, so 12 gives 48 + 12 = 60,
    // which is '<'. A shown count of $FF stands for no digit on display.
    const struct {
        const char* name;
        uint8_t protect, hits, shown;
        const char* drawn;  // the digit drawn on the first frame, or none
        int layout_frames;  // frames on which entries 4 and 5 are rewritten
    } rows[] = {
        {"hits 4", 1, 4, 0xFF, "4", 0},
        {"hits 12, no clamp", 1, 12, 0xFF, "<", 0},
        {"unchanged", 1, 4, 4, nullptr, 0},
        {"gone after a digit", 0, 0, 2, nullptr, 3},
        {"gone, none shown", 0, 0, 0xFF, nullptr, 0},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram8(brmk::sb_character, 0);
        c.ram8(kPlayerA + brmk::player_protect_count, row.protect).ram8(kPlayerA + brmk::player_protect_hits, row.hits);
        c.ram8(brmk::sb_icon_kind, kProtectKinds[0]).ram8(brmk::sb_icon_kind_shown, kProtectKinds[0]);
        // Without protection the update wants kind 0. Leaving the protective kind as shown would
        // start a removal step on the next frame and mix its work into this case.
        if (row.protect == 0) c.ram8(brmk::sb_icon_kind, 0).ram8(brmk::sb_icon_kind_shown, 0);
        c.ram8(brmk::sb_protect_count, row.shown);
        add_update_frames(c, 3);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<bench::JournalEntry> digits;
        for (const auto& d : calls_of(r, kDrawCharacter))
            if (d.regs.D[0] == 0xD024) digits.push_back(d);
        if (row.drawn) {
            ASSERT_EQ(digits.size(), 1u) << row.name;
            EXPECT_EQ(digits[0].frame, 0) << row.name;
            EXPECT_EQ(cell(r.final, 0x024), 0x8000 + row.drawn[0]) << row.name;
            EXPECT_EQ(ram8(r.final, brmk::sb_protect_count), row.hits) << row.name;
        } else {
            EXPECT_TRUE(digits.empty()) << row.name;
            // The recorded count is left as it was when the protection is gone. With 2 still
            // recorded, the update finds a digit to remove on each of the three frames and
            // rewrites the layout each time.
            EXPECT_EQ(ram8(r.final, brmk::sb_protect_count), row.shown) << row.name;
        }
        const auto words = calls_of(r, kNameWord);
        // Two words are written per frame, so three frames give six. Word i belongs to frame i / 2
        // and layout entry i % 2; word 5, for example, is the second entry on frame 2.
        ASSERT_EQ(words.size(), 2u * row.layout_frames) << row.name;
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].frame, static_cast<int>(i / 2)) << row.name;
            EXPECT_EQ(words[i].regs.D[6] & 0xFFFF, kProtectLayoutWords[i % 2]) << row.name;
            EXPECT_EQ(words[i].regs.D[7] & 0xFFFF, kProtectLayoutCells[i % 2]) << row.name;
        }
    }
}

TEST(StatusBarUpdate, GaugeSprite) {
    // update k runs with frame_counter k + 1: the level falls at counts 8,
    // 16, 24 and 32.
    std::vector<uint16_t> falling;
    // The sprite's y is 119 plus the level. Level 6 gives 125 for updates 0 to 6, and update 7,
    // which runs with count 8, gives 124. The fourth fall at count 32 reaches 121, level 2, and
    // the fall ends there because that is the level for fuel 0x10.
    for (int k = 0; k < 36; ++k) falling.push_back(static_cast<uint16_t>(119 + 6 - std::min(4, (k + 1) / 8)));
    // The levels in the rows fit the high digit of the fuel used plus one, limited to 9, with 0
    // for no fuel used: 0x35 gives 4, 0x10 gives 2, and 0xF0 would give 16 but stops at 9. A rise
    // is taken in one frame. Outside gauge mode the sprite sits at 112 and the level is not
    // changed.
    const struct {
        const char* name;
        bool gauge_mode;
        uint8_t fuel, level;
        std::vector<uint16_t> y;
        uint8_t level_after;
    } rows[] = {
        {"outside gauge mode", false, 0x35, 3, {112, 112}, 3},
        {"rises at once", true, 0x35, 1, {123, 123}, 4},
        {"at most 9", true, 0xF0, 2, {128}, 9},
        {"falls one step per 8 frames", true, 0x10, 6, falling, 2},
        {"no fuel used", true, 0x00, 0, {119, 119}, 0},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram8(brmk::sb_character, 0).ram8(brmk::sb_gauge_level, row.level);
        c.ram8(kPlayerA + brmk::object_fuel_used, row.fuel);
        // Kind 12 with value $FF is what the fuel icon asks for. Presetting both as wanted and
        // shown keeps the icon slots quiet, so the gauge is tested by itself.
        if (row.gauge_mode) {
            c.ram8(kPlayerA + brmk::player_fuel_icon, 1);
            c.ram8(brmk::sb_icon_kind, 12).ram8(brmk::sb_icon_kind_shown, 12);
            c.ram8(brmk::sb_icon_value, 0xFF).ram8(brmk::sb_icon_value_shown, 0xFF);
        }
        add_update_frames(c, static_cast<int>(row.y.size()));
        const bench::Result r = benchtest::expect_case(c);
        for (size_t k = 0; k < row.y.size(); ++k)
            EXPECT_EQ(ram16(after(r, static_cast<int>(k)), brmk::gauge_sprite), row.y[k]) << row.name << ", frame " << k;
        EXPECT_EQ(ram8(r.final, brmk::sb_gauge_level), row.level_after) << row.name;
    }
}

TEST(StatusBarUpdate, ProgressTile) {
    // A new progress byte: its two halves queued from the table.
    {
        bench::Case c;
        c.name = "progress 6";
        lay_fixture(c);
        c.ram8(brmk::sb_character, 0).ram8(brmk::progress_vars + 7, 6);
        add_update_frames(c, 3);
        const bench::Result r = benchtest::expect_case(c);
        const auto dma = calls_of(r, kDmaQueue);
        ASSERT_EQ(dma.size(), 2u);
        EXPECT_EQ(dma[0].frame, 0);
        // The byte splits into two pairs of bits, one per half of the tile. For 6, binary 0110,
        // the low pair is 2 and picks source 2 for the first half; the high pair is 1 and picks
        // source 1 for the second. The new value is recorded at once, so the two further frames
        // queue nothing.
        EXPECT_EQ(dma[0].regs.D[0], kProgressSources[2]);
        EXPECT_EQ(dma[0].regs.D[1] & 0xFFFF, 0xFEA0u);
        EXPECT_EQ(dma[1].regs.D[0], kProgressSources[1] + 16);
        EXPECT_EQ(dma[1].regs.D[1] & 0xFFFF, 0xFEB0u);
        for (const auto& d : dma) {
            EXPECT_EQ(d.regs.D[2], 0x40000080u);
            // The length is in words: 8 words are 16 bytes. That is why the second half starts 16
            // bytes further on in both its source and its destination.
            EXPECT_EQ(d.regs.D[3] & 0xFFFF, 8u);
        }
        EXPECT_EQ(ram8(r.final, brmk::sb_progress), 6);
        EXPECT_TRUE(calls_of(r, kNameWord).empty()) << "6 does not blink";
    }
    // All four pieces, unchanged: the cell blinks every 16 frames.
    {
        bench::Case c;
        c.name = "progress 15";
        lay_fixture(c);
        c.ram8(brmk::sb_character, 0).ram8(brmk::progress_vars + 7, 15).ram8(brmk::sb_progress, 15);
        // Thirty-six updates cover both changes of the blink: count 16 at update 15 brings 0x8780,
        // and count 32 at update 31 brings back 0x87F5.
        add_update_frames(c, 36);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_TRUE(calls_of(r, kDmaQueue).empty());
        for (int k = 0; k < 36; ++k)
            EXPECT_EQ(cell(after(r, k), 182), ((k + 1) & 16) ? 0x8780 : 0x87F5) << "frame " << k;
    }
}

// ---------------------------------------------------------------------------
// The composer and the slot steps.

constexpr uint32_t kFixturePicture = 0x1E4000;

TEST(StatusIcons, ComposerShadesFiveFramesThenShowsClean) {
    // Eight bytes are two pixel rows of eight 4-bit pixels. Shading keeps every second pixel and
    // sets the rest to 14, shifted by one pixel on the next row, which makes a checkerboard. The
    // clean row E E 1 2 3 E E 4 becomes E E E 2 E E E 4 on the first row and E E 1 E 3 E E E on
    // the second.
    const std::vector<uint8_t> shaded_top = {0xEE, 0xE2, 0xEE, 0xE4, 0xEE, 0x1E, 0x3E, 0xEE};
    const std::vector<uint8_t> shaded_bottom = {0xEF, 0xEE, 0xEE, 0xE7, 0x5E, 0xEE, 0xAE, 0xEE};
    const std::vector<uint8_t> clean_top = {0xEE, 0x12, 0x3E, 0xE4, 0xEE, 0x12, 0x3E, 0xE4};
    const std::vector<uint8_t> clean_bottom = {0x5F, 0xEE, 0xAE, 0xE7, 0x5F, 0xEE, 0xAE, 0xE7};
    // The expected picture repeats every two rows within each half, so eight bytes describe 64.
    // The first 64 bytes of the buffer are compared with top and the rest with bottom.
    auto expect_buffer = [](const bench::Memories& m, const std::vector<uint8_t>& top, const std::vector<uint8_t>& bottom,
                            const std::string& what) {
        for (uint32_t i = 0; i < 128; ++i) {
            const std::vector<uint8_t>& two_rows = i < 64 ? top : bottom;
            EXPECT_EQ(ram8(m, brmk::status_icon_buffer + i), two_rows[i % 8]) << what << ", byte " << i;
        }
    };
    // The count left after call 1 to 6. The first call records the picture, uploads it shaded and
    // sets 5; the next four just count down, with no new upload. The sixth reaches 0, uploads the
    // clean picture and clears the recorded one, so a later call would start afresh.
    const uint8_t counts[] = {5, 4, 3, 2, 1, 0};
    for (int calls = 1; calls <= 6; ++calls) {
        bench::Case c;
        c.name = "composer, " + std::to_string(calls) + " calls";
        lay_fixture(c);
        c.piece_bytes(kFixturePicture, fixture_picture());
        bench::Registers in;
        in.a[5] = kFixturePicture;
        // The upper half of D1 is filled so that the checks show the whole long reaching the queue
        // and coming back unchanged, not just the low word with the destination.
        in.d[1] = 0x1234FE20;
        for (int i = 0; i < calls; ++i) c.call(kComposer, in);
        const bench::Result r = benchtest::expect_case(c);
        const auto uploads = composed_uploads(r);
        ASSERT_EQ(uploads.size(), calls == 6 ? 2u : 1u) << c.name;
        for (const auto& u : uploads) {
            EXPECT_EQ(u.regs.D[1], 0x1234FE20u);
            EXPECT_EQ(u.regs.D[2], 0x40000080u);
            EXPECT_EQ(u.regs.D[3] & 0xFFFF, 64u);
        }
        for (const auto& call : r.calls) EXPECT_EQ(call.out.D[1], 0x1234FE20u) << c.name << ": D1 kept";
        EXPECT_EQ(ram8(r.final, brmk::sbw_shade_count), counts[calls - 1]) << c.name;
        EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), calls == 6 ? 0u : kFixturePicture) << c.name;
        EXPECT_EQ(ram8(r.final, brmk::sbw_step_flag), 0xFF) << c.name;
        if (calls == 1) expect_buffer(r.final, shaded_top, shaded_bottom, "shaded");
        if (calls == 6) expect_buffer(r.final, clean_top, clean_bottom, "clean");
    }

    // The recorded picture with a count of 0 finishes at once.
    bench::Case c;
    c.name = "composer at count 0";
    lay_fixture(c);
    c.piece_bytes(kFixturePicture, fixture_picture());
    // A recorded picture equal to the one in A5 is taken as shading already under way. With
    // nothing left to count, the call skips the shaded stage and makes the single clean upload.
    // Were another picture recorded, the call would start at 5 instead.
    c.ram32(brmk::sbw_shade_picture, kFixturePicture).ram8(brmk::sbw_shade_count, 0);
    bench::Registers in;
    in.a[5] = kFixturePicture;
    in.d[1] = 0xFDA0;
    c.call(kComposer, in);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(composed_uploads(r).size(), 1u);
    EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), 0u);
    expect_buffer(r.final, clean_top, clean_bottom, "clean at once");
}

// A case's own code that pokes one byte, called between two steps.
void poke_between(bench::Case& c, uint32_t at, uint32_t addr, uint8_t value) {
    char src[96];
    std::snprintf(src, sizeof src, "        move.b  #%u,(0x%06X).l\n        rts\n", value, addr);
    c.piece_asm(at, src);
}

TEST(StatusIcons, SlotSteps) {
    // A removal shades the old picture and fills its slot on the sixth call.
    const struct {
        const char* name;
        uint32_t step, wanted, shown, fill, picture, slot;
    } removals[] = {
        {"kind removed", kKindStep, brmk::sb_icon_kind, brmk::sb_icon_kind_shown, kFillKindSlot, kKindPictures + 3 * 128,
         0xFE20},
        {"value removed", kValueStep, brmk::sb_icon_value, brmk::sb_icon_value_shown, kFillValueSlot,
         kValuePictures + 3 * 128, 0xFDA0},
    };
    for (const auto& row : removals) {
        // The run is repeated from the start with one call more each time, so the state after each
        // of the six calls is checked as a final state.
        for (int calls = 1; calls <= 6; ++calls) {
            bench::Case c;
            c.name = std::string(row.name) + ", " + std::to_string(calls) + " calls";
            lay_fixture(c);
            c.ram8(row.wanted, 0).ram8(row.shown, 3);
            for (int i = 0; i < calls; ++i) c.call(row.step);
            const bench::Result r = benchtest::expect_case(c);
            const auto uploads = composed_uploads(r);
            // A removal uploads once, on the first call, with the old picture shaded. The sixth
            // call fills the slot where an added icon would upload its clean picture, so the
            // number stays 1 for all six lengths.
            ASSERT_EQ(uploads.size(), 1u) << c.name;
            EXPECT_EQ(uploads[0].regs.D[1] & 0xFFFF, row.slot) << c.name;
            EXPECT_EQ(calls_of(r, row.fill).size(), calls == 6 ? 1u : 0u) << c.name;
            EXPECT_EQ(ram8(r.final, row.shown), calls == 6 ? 0 : 3) << c.name;
            EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), calls == 6 ? 0 : row.picture) << c.name;
            // This routine runs once for each of the five shading calls and not on the sixth,
            // which does the fill.
            EXPECT_EQ(calls_of(r, 0x0B98FC).size(), calls == 6 ? 5u : static_cast<size_t>(calls)) << c.name;
        }
    }

    // Added icons: shaded, then clean and committed on the sixth call.
    const struct {
        const char* name;
        uint32_t step, wanted, shown;
        // The value normally counts 128-byte pictures from the start of its table, so value 1
        // begins at +128. $FF is no such index: for the value slot it selects the gauge picture,
        // and for the level item it is the flag that asks for the item.
        uint8_t value;
        uint32_t picture, slot;
    } additions[] = {
        {"kind 4", kKindStep, brmk::sb_icon_kind, brmk::sb_icon_kind_shown, 4, kKindPictures + 4 * 128, 0xFE20},
        {"value 1", kValueStep, brmk::sb_icon_value, brmk::sb_icon_value_shown, 1, kValuePictures + 128, 0xFDA0},
        {"value $FF, the gauge", kValueStep, brmk::sb_icon_value, brmk::sb_icon_value_shown, 0xFF, kGaugePicture, 0xFDA0},
        {"level item", kLevelItemStep, brmk::level_loop_flags, brmk::level_loop_flags + 1, 0xFF, kLevelItemPicture,
         0xFD20},
    };
    for (const auto& row : additions) {
        bench::Case c;
        c.name = row.name;
        lay_fixture(c);
        c.ram8(row.wanted, row.value);
        for (int i = 0; i < 6; ++i) c.call(row.step);
        const bench::Result r = benchtest::expect_case(c);
        const auto uploads = composed_uploads(r);
        ASSERT_EQ(uploads.size(), 2u) << row.name;
        for (const auto& u : uploads) EXPECT_EQ(u.regs.D[1] & 0xFFFF, row.slot) << row.name;
        EXPECT_EQ(ram8(r.final, row.shown), row.step == kLevelItemStep ? 0xFF : row.value) << row.name;
        EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), 0u) << row.name;
        // The picture shaded: the state after the first call.
        bench::Case first = c;
        first.calls.resize(1);
        const bench::Result r1 = benchtest::expect_case(first);
        EXPECT_EQ(ram32(r1.final, brmk::sbw_shade_picture), row.picture) << row.name;
        EXPECT_EQ(ram8(r1.final, row.shown), 0) << row.name << ": not committed while shading";
    }

    // A wanted value that changes while its slot shades restarts at 5.
    {
        bench::Case c;
        c.name = "value changed while shading";
        lay_fixture(c);
        c.ram8(brmk::sb_icon_value, 1);
        poke_between(c, kPoke, brmk::sb_icon_value, 2);
        // The two first steps upload value 1 shaded and bring the count from 5 to 4. After the
        // poke the third step finds another picture than the recorded one, uploads value 2 shaded
        // and sets the count back to 5. Neither value is committed by then.
        c.call(kValueStep).call(kValueStep).call(kPoke).call(kValueStep);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(composed_uploads(r).size(), 2u);
        EXPECT_EQ(ram8(r.final, brmk::sbw_shade_count), 5);
        EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), kValuePictures + 2 * 128);
        EXPECT_EQ(ram8(r.final, brmk::sb_icon_value_shown), 0);
    }

    // A removal while another slot shades uses the remaining count, fills
    // its slot without shading its own picture, and the other slot starts
    // again from 5.
    {
        bench::Case c;
        c.name = "removal during another slot's shading";
        lay_fixture(c);
        c.ram8(brmk::sb_icon_kind, 4).ram8(brmk::sb_icon_value_shown, 2);
        c.call(kKindStep).call(kKindStep);  // count 4
        // The kind steps leave a count of 4, and the value steps carry it on to 3, 2, 1 and 0,
        // filling the slot on the fourth call where a removal of its own would need six. The
        // single upload is the kind's first one. Finishing clears the recorded picture, although
        // it was the kind's.
        for (int i = 0; i < 4; ++i) c.call(kValueStep);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(composed_uploads(r).size(), 1u);
        const auto fills = calls_of(r, kFillValueSlot);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(ram8(r.final, brmk::sb_icon_value_shown), 0);
        EXPECT_EQ(ram32(r.final, brmk::sbw_shade_picture), 0u);
        EXPECT_EQ(ram8(r.final, brmk::sb_icon_kind_shown), 0);

        // The copy keeps the earlier calls and adds a seventh. Kind 4 is still wanted and not
        // shown, and with no picture recorded its shading begins from the start, which gives the
        // second upload.
        bench::Case again = c;
        again.name = "the other slot again";
        again.call(kKindStep);
        const bench::Result r2 = benchtest::expect_case(again);
        EXPECT_EQ(composed_uploads(r2).size(), 2u);
        EXPECT_EQ(ram8(r2.final, brmk::sbw_shade_count), 5);
        EXPECT_EQ(ram32(r2.final, brmk::sbw_shade_picture), kKindPictures + 4 * 128);
    }
}

TEST(StatusIcons, ComposerAgreesWithTheFloor) {
    // The fixed seed makes the same 24 cases come out on each run, so a failing state number can
    // be run again.
    std::mt19937 rng(33);
    constexpr uint32_t kPictures[2] = {0x1E4000, 0x1E4080};
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        bench::Case c;
        c.name = "composer from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> pictures(256);
        for (uint8_t& b : pictures) {
            // Zero nibbles often, so the colour-14 fill is exercised.
            const uint32_t v = rng();
            // Each half of the byte is forced to zero one time in four, decided by its own two
            // bits of v. The digits come from bits 8 to 15 and the decisions from bits 0 to 3, so
            // they do not influence each other.
            b = static_cast<uint8_t>((v & 3 ? (v >> 4) & 0xF0 : 0) | (v & 12 ? (v >> 12) & 0x0F : 0));
        }
        // The two picture addresses are 128 bytes apart, so this one block of 256 bytes fills
        // both.
        c.piece_bytes(kPictures[0], pictures);
        c.stand_in(kDmaQueue, bench::StandInKind::Return);
        c.bypass = {kDmaQueue};
        // Two times in three the recorded picture is one of the two that the calls use, so runs
        // that continue a shading are common. The rest start from an arbitrary address. The count
        // below is split the same way between 0 to 5, the range of a normal run, and arbitrary
        // bytes.
        c.ram32(brmk::sbw_shade_picture, rng() % 3 == 0 ? rng() : kPictures[rng() % 2]);
        c.ram8(brmk::sbw_shade_count, static_cast<uint8_t>(rng() % 3 == 0 ? rng() : rng() % 6));
        for (int i = 0; i < 8; ++i) {
            bench::Registers in;
            // Three calls in four use the first picture, which gives the count a chance to run
            // down. The second picture comes in between often enough to force restarts.
            in.a[5] = kPictures[rng() % 4 == 0 ? 1 : 0];
            in.d[1] = rng();
            c.call(kComposer, in);
        }
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        EXPECT_TRUE(cmp.cycles_compared) << c.name;
    }
}

// ---------------------------------------------------------------------------
// Forty frames of play after the set-up: the player gains 5,000 points,
// loses a health point, and gets and loses a held kind-9 object (weapon 1).

TEST(StatusBarFlow, FortyFramesOfPlay) {
    bench::Case c;
    c.name = "forty frames";
    lay_fixture(c);
    c.ram32(brmk::score, 2000).ram16(brmk::score_thresholds, 40);
    c.ram8(kPlayerA + brmk::object_weapon, 1);
    c.after_frame = [](int f) {
        // A poke after frame f is first seen by update f + 1. The score therefore moves from
        // update 2, the health changes at update 8, the object is wanted from update 12 and no
        // longer from update 25.
        if (f == 1) glue_poke32(brmk::score, 7000);
        if (f == 7) glue_poke16(kPlayerA + brmk::player_health, 2);
        if (f == 11) glue_poke8(kPlayerA + brmk::player_held_kind, 9);
        // The object is dropped right after the update that commits the value icon. Dropped in the
        // middle of a shading, it would go unnoticed at first, since the wanted icon is not worked
        // out while a step runs, and the slot times below would shift.
        if (f == 24) glue_poke8(kPlayerA + brmk::player_held_kind, 0);
        // The level loop head clears the step flag after each frame's flush.
        glue_poke8(brmk::sbw_step_flag, 0);
    };
    add_update_frames(c, 40);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.frame_ends.size(), 40u);

    // Shown score frame by frame: taken at once, then 1000 a frame from
    // update 2, then 100, then 10.
    std::vector<uint32_t> score = {2000, 2000};
    // With 5000 to go, updates 2 to 5 add 1000 each and reach 6000. Updates 6 to 14 add 100 and
    // reach 6900, and updates 15 to 24 add 10, so the full 7000 is first shown at update 24.
    for (uint32_t i = 1; i <= 4; ++i) score.push_back(2000 + 1000 * i);
    for (uint32_t i = 1; i <= 9; ++i) score.push_back(6000 + 100 * i);
    for (uint32_t i = 1; i <= 10; ++i) score.push_back(6900 + 10 * i);
    while (score.size() < 40) score.push_back(7000);

    // Icon slots: kind 9 wanted at update 12, shaded 13-17, committed at
    // 18; value 2 shaded 19-23, committed at 24; both wanted 0 at update
    // 25, the kind removed 26-31 (filled at 31), the value 32-37.
    struct Slots {
        uint8_t kind, kind_shown, value, value_shown;
    };
    auto slots = [](int k) -> Slots {
        // The ranges give the state after update k. Both wanted values change together, but the
        // slots are worked on one after the other: the kind's step begins on the update after the
        // change, and the value's on the update after the kind has been committed. The weapon is
        // 1, so the wanted value is 2.
        const uint8_t kind = k >= 12 && k < 25 ? 9 : 0;
        const uint8_t value = k >= 12 && k < 25 ? 2 : 0;
        const uint8_t kind_shown = k >= 18 && k < 31 ? 9 : 0;
        const uint8_t value_shown = k >= 24 && k < 37 ? 2 : 0;
        return {kind, kind_shown, value, value_shown};
    };
    // Frames with a composed upload or a fill, and which.
    const std::vector<std::pair<int, uint32_t>> icon_work = {
        {13, 0xFE20}, {18, 0xFE20}, {19, 0xFDA0}, {24, 0xFDA0}, {26, 0xFE20}, {31, kFillKindSlot}, {32, 0xFDA0},
        {37, kFillValueSlot}};

    for (int k = 0; k < 40; ++k) {
        const bench::Memories& m = after(r, k);
        SCOPED_TRACE("update " + std::to_string(k));
        EXPECT_EQ(ram32(m, brmk::sb_score), score[static_cast<size_t>(k)]);
        char text[16];
        std::snprintf(text, sizeof text, "%8u", score[static_cast<size_t>(k)]);
        EXPECT_EQ(cells_text(m, 64, 8), text);
        EXPECT_EQ(ram16(m, brmk::sb_counter), 40);
        EXPECT_EQ(cells_text(m, 56, 3), " 40");
        EXPECT_EQ(ram16(m, brmk::sb_health), k < 8 ? 3 : 2);
        // The change from 3 to 2 at update 8 sets the timer of the lost third slot to 4. It then
        // falls by one per update, 3 at update 9 and 0 at update 12, and stays at 0.
        EXPECT_EQ(ram8(m, brmk::sb_slot_timers + 2), k < 8 ? 0 : std::max(0, 4 - (k - 8)));
        const Slots s = slots(k);
        EXPECT_EQ(ram8(m, brmk::sb_icon_kind), s.kind);
        EXPECT_EQ(ram8(m, brmk::sb_icon_kind_shown), s.kind_shown);
        EXPECT_EQ(ram8(m, brmk::sb_icon_value), s.value);
        EXPECT_EQ(ram8(m, brmk::sb_icon_value_shown), s.value_shown);
        EXPECT_EQ(ram16(m, brmk::gauge_sprite), 112);

        // At most one icon step: one composed upload or one fill, when due.
        const auto uploads = composed_uploads(r, k);
        const size_t fills = calls_of(r, kFillKindSlot, k).size() + calls_of(r, kFillValueSlot, k).size();
        EXPECT_LE(uploads.size() + fills, 1u);
        // Zero means that no icon work is due. This includes the updates in the middle of a
        // shading, such as 14 to 17, where the count goes down but nothing is uploaded.
        uint32_t work = 0;
        for (const auto& [frame, what] : icon_work)
            if (frame == k) work = what;
        if (work == kFillKindSlot || work == kFillValueSlot) {
            EXPECT_EQ(calls_of(r, work, k).size(), 1u);
        } else if (work) {
            ASSERT_EQ(uploads.size(), 1u);
            EXPECT_EQ(uploads[0].regs.D[1] & 0xFFFF, work);
        } else {
            EXPECT_EQ(uploads.size() + fills, 0u);
        }
        // No other transfer is queued.
        EXPECT_EQ(calls_of(r, kDmaQueue, k).size(), uploads.size());
    }

    // The health fell once, through the health change, and the slot redraw
    // ran while the lost slot's timer ran down.
    const auto change = calls_of(r, kHealthChange);
    // The first change is the initial health being taken over at update 0, and the second is the
    // lost point.
    ASSERT_EQ(change.size(), 2u);
    EXPECT_EQ(change[0].frame, 0);
    EXPECT_EQ(change[1].frame, 8);
    EXPECT_EQ(change[1].regs.D[4] & 0xFFFF, 2u);
    const auto redraws = calls_of(r, kSlotRedraw);
    ASSERT_EQ(redraws.size(), 4u);
    // The redraws begin on the update after the health change, while the timer is still running:
    // 4, 3, 2 and 1 left give updates 9 to 12.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(redraws[i].frame, 9 + static_cast<int>(i));
    EXPECT_EQ(cells_text(r.final, 10, 2), "HI");
    EXPECT_EQ(cell(r.final, 0x006), 0x8000 + '3');
}

}  // namespace
