// The flow of more actions (slot 3's level): from reset through the title
// and the map to level 8, where the player walks through the long
// invulnerability, takes the held piece that turns the palettes grey and
// lets it go, then lands on a pool-B entity, stands and walks on it and
// jumps off. flows/actions_more.script tells the steps.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "fixture_cartridge.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

namespace act = fixturecart::actions;

using Ram = std::vector<uint8_t>;

constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint16_t kInvulnerability = 0x0800 | fixturecart::kInvulnerabilityType;
constexpr uint16_t kGreyPiece = 0x0800 | act::kGreyPieceType;
// The pool-B record the spawn takes first (record 7).
constexpr uint32_t kEntity = brmk::pool_b_records + 7 * brmk::pool_b_record_size;
constexpr uint16_t kEntityTop = act::kJumpRowY;

bool object_in_play(const Ram& m, uint16_t kind_type) {
    for (uint32_t slot = 0; slot < brmk::object_pool_count; ++slot)
        if (ram_word(m, brmk::object_pool + brmk::object_record_size * slot + brmk::object_kind) == kind_type)
            return true;
    return false;
}

bool glint_in_play(const Ram& m) {
    for (uint32_t e = 0; e < 24; ++e) {
        const uint16_t kind = ram_word(m, brmk::effect_records + brmk::effect_record_size * e + brmk::effect_kind);
        if (kind == 15 || kind == 16) return true;
    }
    return false;
}

// The grey level of a colour, made the colour of palette mode 3 by the
// fixture's fragment (the level in all three components).
uint16_t grey(uint16_t c) {
    const unsigned level = (((c >> 8) & 0xF) + ((c >> 4) & 0xF) + (c & 0xF) + 3) / 3 & 0xE;
    return static_cast<uint16_t>(level * 0x111);
}

}  // namespace

FIXTURE_FLOW(actions_more, 3000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, act::kLevel);

    // From the frame the script put the player at X 72 to the end.
    size_t start = 1;
    while (start < fr.size() && !(fr[start].level_number == act::kLevel && fr[start].x_a == 0x48 &&
                                  fr[start - 1].x_a != 0x48))
        ++start;
    ASSERT_LT(start, fr.size()) << "the player was never put at X 72";
    std::set<int> wanted;
    for (size_t f = start; f < fr.size(); ++f) wanted.insert(static_cast<int>(f));
    const auto machines = run.machines_at(wanted);
    auto ram = [&machines](int f) -> const Ram& { return machines.at(f).m.ram; };
    const int last = static_cast<int>(fr.size()) - 1;
    auto first_from = [&](int from, auto&& holds) {
        for (int f = from; f <= last; ++f)
            if (holds(ram(f))) return f;
        return -1;
    };

    // The long invulnerability, walked through: its music starts and 1000
    // frames go onto the little the level's start left on his timer (the
    // physics takes that frame's one off it); the object goes. The physics
    // counts it down by one a frame. No glint comes before it, and glints
    // come while it runs.
    auto timer_at = [&](int f) { return static_cast<int>(ram_word(ram(f), kPlayer + brmk::object_invuln_timer)); };
    int taken = -1;
    for (int f = static_cast<int>(start) + 1; f <= last && taken < 0; ++f)
        if (timer_at(f) > timer_at(f - 1)) taken = f;
    ASSERT_GT(taken, static_cast<int>(start)) << "the invulnerability was never taken";
    EXPECT_EQ(timer_at(taken), timer_at(taken - 1) + 1000 - 1);
    EXPECT_TRUE(object_in_play(ram(taken - 2), kInvulnerability));
    EXPECT_FALSE(object_in_play(ram(taken), kInvulnerability));
    EXPECT_EQ(ram_word(ram(static_cast<int>(start)), brmk::music_current), 3);
    EXPECT_EQ(ram_word(ram(taken), brmk::music_current), 15);
    for (int n : {1, 10, 50}) EXPECT_EQ(timer_at(taken + n), timer_at(taken) - n) << "frame " << taken + n;
    for (int f = static_cast<int>(start); f < taken; ++f) EXPECT_FALSE(glint_in_play(ram(f))) << "frame " << f;
    const int glint = first_from(taken, glint_in_play);
    EXPECT_GT(glint, 0) << "no glint while the invulnerability runs";
    EXPECT_LT(glint, taken + 60);

    // The held piece with its word +$20 zero, C held: palette mode 3 first
    // builds palette_ram's four lines from the grey levels of the lines the
    // sources named before it began, the sources then name palette_ram, and
    // the piece is attached (the build outlasts the frame it starts in).
    const int grey_taken =
        first_from(taken, [](const Ram& m) { return ram_byte(m, brmk::palette_mode) == 3; });
    ASSERT_GT(grey_taken, taken) << "palette mode 3 never started";
    const int attached =
        first_from(grey_taken, [](const Ram& m) { return ram_word(m, kPlayer + brmk::attached_kind) == kGreyPiece; });
    ASSERT_GT(attached, 0) << "the held piece was never attached";
    EXPECT_LE(attached, grey_taken + 2);
    {
        std::string error;
        const std::vector<uint8_t> image = fixturecart::image(&error);
        ASSERT_EQ(error, "");
        const Ram& before = ram(grey_taken - 1);
        const Ram& now = ram(attached);
        for (uint32_t line = 0; line < 4; ++line) {
            const uint32_t source = ram_long(before, brmk::palette_source_ptrs + 4 * line) & 0xFFFFFF;
            ASSERT_LT(source + 32, image.size()) << "line " << line << " from the cartridge";
            for (uint32_t i = 0; i < 16; ++i) {
                const uint16_t colour = static_cast<uint16_t>(image[source + 2 * i] << 8 | image[source + 2 * i + 1]);
                EXPECT_EQ(ram_word(now, brmk::palette_ram + 32 * line + 2 * i), grey(colour))
                    << "line " << line << " colour " << i << " from $" << std::hex << colour;
            }
            EXPECT_EQ(ram_long(now, brmk::palette_source_ptrs + 4 * line) & 0xFFFFFF, brmk::palette_ram + 32 * line);
        }
    }
    // Let go again with Down and C.
    const int let_go =
        first_from(attached, [](const Ram& m) { return ram_word(m, kPlayer + brmk::attached_kind) != kGreyPiece; });
    ASSERT_GT(let_go, attached) << "the held piece was never let go";

    // The pool-B entity: he comes down on it and stands on it, ride_state 1
    // with the entity as the target and no part (one rectangle), his Y the
    // entity's top; on it he stays at that Y while he stands and walks, and
    // the ride ends when he jumps off.
    const int landed = first_from(let_go, [](const Ram& m) { return ram_word(m, kPlayer + brmk::ride_state) == 1; });
    ASSERT_GT(landed, let_go) << "he never stood on the entity";
    {
        const Ram& m = ram(landed);
        EXPECT_EQ(ram_byte(m, kEntity + brmk::pool_b_type), fixturecart::kPoolBType);
        EXPECT_EQ(ram_word(m, kEntity + brmk::pool_b_top), kEntityTop);
        EXPECT_EQ(ram_long(m, kPlayer + brmk::ride_target) & 0xFFFFFF, kEntity);
        EXPECT_EQ(ram_long(m, kPlayer + brmk::player_ride_piece), 0u);
    }
    const int jumped = first_from(landed, [](const Ram& m) { return ram_word(m, kPlayer + brmk::ride_state) == 0; });
    ASSERT_GT(jumped, landed + 40) << "the ride ended early";
    int16_t walked = 0;
    for (int f = landed; f < jumped; ++f) {
        const Ram& m = ram(f);
        EXPECT_EQ(ram_word(m, kPlayer + brmk::object_y), kEntityTop) << "frame " << f;
        const uint16_t x = ram_word(m, kPlayer + brmk::object_x);
        const uint16_t left = ram_word(m, kEntity + brmk::pool_b_left);
        EXPECT_GE(x, left) << "frame " << f;
        EXPECT_LT(x, left + ram_word(m, kEntity + brmk::pool_b_width)) << "frame " << f;
        walked = static_cast<int16_t>(x - ram_word(ram(landed), kPlayer + brmk::object_x));
    }
    EXPECT_GT(walked, 0) << "he did not walk along the piece";
    EXPECT_LT(ram_word(ram(jumped + 5), kPlayer + brmk::object_y), kEntityTop) << "he did not jump off upward";

    // The pickups he walks through, from the frame the script put him at
    // X 48: the points pickups paid 25000 and 100000 through the points
    // display into the score, the level item set the level's item flag, the
    // three pieces set bits 1-3 of the four-piece set's byte and the
    // follower pickup made his form $FF; those seven are gone, while the
    // four held objects, passed without the button, stay in play.
    int pass = jumped;
    while (pass <= last && fr[pass].x_a != 0x30) ++pass;
    ASSERT_LE(pass, last) << "the player was never put at X 48";
    const Ram& before = ram(pass);
    const Ram& after = ram(last);
    EXPECT_EQ(ram_long(after, brmk::score) - ram_long(before, brmk::score), 25000u + 100000u);
    EXPECT_EQ(ram_byte(before, brmk::level_loop_flags), 0x00);
    EXPECT_EQ(ram_byte(after, brmk::level_loop_flags), 0xFF) << "the level item";
    EXPECT_EQ(ram_byte(before, brmk::progress_vars + 7), 0x00);
    EXPECT_EQ(ram_byte(after, brmk::progress_vars + 7), 0x0E) << "the pieces of the four-piece set";
    EXPECT_EQ(ram_byte(after, kPlayer + brmk::object_form), 0xFF) << "the follower pickup";
    const int placed = first_from(pass, [](const Ram& m) { return object_in_play(m, 0x0800 | act::kPassTypes[10]); });
    ASSERT_GT(placed, pass) << "the pickups were never placed";
    for (uint8_t type : act::kPassTypes) {
        const bool held = type == 7 || type == 26 || type == 28 || type == 30;
        EXPECT_TRUE(object_in_play(ram(placed), static_cast<uint16_t>(0x0800 | type))) << "type " << int{type};
        EXPECT_EQ(object_in_play(after, static_cast<uint16_t>(0x0800 | type)), held) << "type " << int{type};
    }
}
