// The player's life, played: a harmful charger, harmful objects and a
// harmful cell hurt the player in level 6 until his health is gone, twice;
// the long invulnerability turns the charger's contact into damage to it;
// an extra life; a deadly cell takes the third life, the fall out of the
// level the last, which ends in the game over, the closing screen and the
// front end. flows/life.script tells the flow.
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::FrameEnd;

constexpr uint16_t kLevel = 6;
constexpr uint16_t kTitleRasterHandler = 0xFA16;
constexpr uint16_t kHealth = 3;  // the base health the new game and each restart give

struct Ram {
    const std::vector<uint8_t>& m;
    uint8_t byte(uint32_t a) const { return m[a & 0xFFFF]; }
    uint16_t word(uint32_t a) const { return static_cast<uint16_t>(m[a & 0xFFFF] << 8 | m[(a + 1) & 0xFFFF]); }
    uint32_t longword(uint32_t a) const { return uint32_t{word(a)} << 16 | word(a + 2); }
    uint8_t player_byte(uint32_t off) const { return byte(brmk::player_record_a + off); }
    uint16_t player_word(uint32_t off) const { return word(brmk::player_record_a + off); }
    uint32_t player_long(uint32_t off) const { return longword(brmk::player_record_a + off); }
    // The object record whose kind/type word is `kind_type`, or 0.
    uint32_t object(uint16_t kind_type) const {
        for (uint32_t r = brmk::object_pool; r < brmk::object_pool + 32 * brmk::object_record_size;
             r += brmk::object_record_size)
            if (word(r + brmk::object_kind) == kind_type) return r;
        return 0;
    }
};

}  // namespace

FIXTURE_FLOW(life, 9000) {
    const std::vector<FrameEnd>& fr = run.frames();
    // The frames of the hits and of the life losses: the frames at whose
    // end the animation of record A first shows the hurt state (a hit taken
    // in that frame's object pass) and the life loss (the death check of the
    // frame after the hit that emptied the health), in level 6; the last frame of
    // the level before each restart's page or the closing screen, and each
    // first frame after a restart in which the player stands on the ground.
    std::vector<size_t> hits, deaths, last_level_frame, restarts;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i].level_number != kLevel) continue;
        if (fr[i].script_a != fr[i - 1].script_a && fr[i].presentation == 1) {
            if (fr[i].script_a == brmk::script_hurt) hits.push_back(i);
            if (fr[i].script_a == brmk::script_life_loss || fr[i].script_a == brmk::script_life_loss_fall)
                deaths.push_back(i);
        }
        if (fr[i - 1].presentation == 1 && fr[i].presentation == 0 && !deaths.empty()) last_level_frame.push_back(i - 1);
    }
    ASSERT_EQ(hits.size(), 6u) << "three hits a life, in the first two";
    ASSERT_EQ(deaths.size(), 4u) << "four lives lost";
    ASSERT_EQ(last_level_frame.size(), 4u);
    for (int life = 0; life < 3; ++life) {
        size_t i = last_level_frame[life] + 1;
        while (i < fr.size() && !(fr[i].presentation == 1 && fr[i].y_a == fixturecart::kGroundRowY &&
                                   fr[i].script_a != brmk::script_life_loss &&
                                   fr[i].script_a != brmk::script_life_loss_fall))
            ++i;
        ASSERT_LT(i, fr.size()) << "the level started again after life " << life;
        restarts.push_back(i);
    }
    for (int life = 0; life < 4; ++life) {
        if (life < 2) {
            EXPECT_EQ(deaths[life], hits[3 * life + 2] + 1) << "the death check of the frame after the last hit";
        }
        EXPECT_LT(deaths[life], last_level_frame[life]);
    }
    // The fall out of the level: below the screen the player is put back
    // at its bottom edge in life state 6, whose script then plays.
    EXPECT_TRUE(std::any_of(fr.begin() + static_cast<long>(deaths[3]), fr.begin() + static_cast<long>(last_level_frame[3]),
                            [](const FrameEnd& e) { return e.script_a == brmk::script_life_loss_end; }))
        << "life state 6 after the fall";
    // After the last life: no level any more; the title follows the
    // closing screen.
    const auto title = std::find_if(fr.begin() + static_cast<long>(last_level_frame[3]), fr.end(),
                                    [](const FrameEnd& e) { return e.hblank_target_low == kTitleRasterHandler; });
    ASSERT_NE(title, fr.end()) << "the front end after the game over";
    for (auto f = fr.begin() + static_cast<long>(last_level_frame[3]) + 1; f != title; ++f)
        EXPECT_NE(f->presentation, 1) << "no level after the game over";

    // The charger's defeat in the second life, looked for every 4 frames
    // from the restart until the first hit of that life.
    std::set<int> wanted;
    for (size_t f : hits) wanted.insert(static_cast<int>(f));
    for (size_t f : deaths) wanted.insert(static_cast<int>(f));
    for (size_t f : last_level_frame) wanted.insert(static_cast<int>(f));
    for (size_t f : restarts) wanted.insert(static_cast<int>(f));
    std::vector<int> watch;
    for (size_t f = restarts[0]; f < hits[3]; f += 4) {
        watch.push_back(static_cast<int>(f));
        wanted.insert(static_cast<int>(f));
    }
    const std::map<int, fixtureflow::Machine> machines = run.machines_at(wanted);
    auto at = [&machines](size_t f) { return Ram{machines.at(static_cast<int>(f)).m.ram}; };

    // A frame ends just before the next V-interrupt, the level loop's
    // frame done and the next one not begun: at the end of the frame that
    // first shows the hurt state, the hit's values stand as the hit set
    // them; the next loop frame's control (which counts the hurt timer and
    // the invulnerability down) and its physics have not run yet.
    // Each hit takes one health. A taken hit that leaves health sets the
    // hurt timer to 200 and the invulnerability to 100 and throws the
    // player back and up: the charger's hit (its kind/type word goes with
    // it) at 3 pixels a frame back and 7 up, the harmful object's and the
    // harmful cell's at 5 and 10. The hit that empties the health sets the
    // hurt timer and does neither; the death check of the next loop frame's
    // control ends the life (the life loss, below, comes a frame later).
    for (size_t k = 0; k < hits.size(); ++k) {
        const Ram r = at(hits[k]);
        const auto left = static_cast<uint16_t>(kHealth - 1 - k % 3);
        EXPECT_EQ(r.player_word(brmk::player_health), left) << "hit " << k;
        if (left == 0) {
            EXPECT_EQ(r.player_byte(brmk::player_hurt_timer), 200) << "hit " << k;
            EXPECT_EQ(r.player_word(brmk::object_invuln_timer), 0) << "hit " << k;
            EXPECT_EQ(r.player_byte(brmk::life_loss_state), 0) << "hit " << k;
            continue;
        }
        const bool charger = k < 3;
        // The harmful cell (hit 4) hits in the player's own collision step,
        // which the control calls before it counts the hurt timer down in
        // the same loop frame: the timer one lower.
        EXPECT_EQ(r.player_byte(brmk::player_hurt_timer), k == 4 ? 200 - 1 : 200) << "hit " << k;
        EXPECT_EQ(r.player_word(brmk::object_invuln_timer), 100) << "hit " << k;
        EXPECT_EQ(r.player_long(brmk::player_momentum), charger ? 0x00030000u : 0x00050000u) << "hit " << k;
        EXPECT_EQ(r.player_long(brmk::object_y_speed), charger ? 0x00070000u : 0x000A0000u) << "hit " << k;
        EXPECT_EQ(r.player_byte(brmk::object_y_dir), 0xFF) << "hit " << k;
    }
    // The life loss, at the end of the frame whose control ran the death
    // check (after that frame's physics): after a hit, the knock-back jump
    // as the death check set it, 3.5 pixels a frame back and 8 up (at the
    // level's bottom, which takes the last life whatever the health, the
    // collision stops him there); life state 1,
    // hurt timer and invulnerability cleared, a life taken, the jingle's 378
    // frames and its flag; with no life left, the game-over byte.
    constexpr uint16_t kLivesLeft[4] = {2, 2, 1, 0};  // the second life's extra life before its loss
    for (int life = 0; life < 4; ++life) {
        const Ram r = at(deaths[life]);
        EXPECT_EQ(r.player_word(brmk::player_lives), kLivesLeft[life]) << "life " << life;
        EXPECT_EQ(r.player_byte(brmk::life_loss_state), life == 2 ? 4 : 1) << "life " << life;
        EXPECT_EQ(r.player_byte(brmk::player_hurt_timer), 0) << "life " << life;
        EXPECT_EQ(r.player_word(brmk::object_invuln_timer), 0) << "life " << life;
        if (life < 2) {
            EXPECT_EQ(r.player_long(brmk::player_momentum), 0x00038000u) << "life " << life;
            EXPECT_EQ(r.player_long(brmk::object_y_speed), 0x00080000u) << "life " << life;
            EXPECT_EQ(r.player_byte(brmk::object_y_dir), 0xFF) << "life " << life;
        }
        EXPECT_EQ(r.word(brmk::life_lost_timer), 378) << "life " << life;
        EXPECT_EQ(r.byte(brmk::life_lost_flag), 0xFF) << "life " << life;
        EXPECT_EQ(r.byte(brmk::life_lost_state + 1), life == 3 ? 0xFF : 0x00) << "life " << life;
        // The last frame of the level: the lost life's states have run to
        // 2, the screen faded to black (palette mode 1).
        const Ram end = at(last_level_frame[life]);
        EXPECT_EQ(end.byte(brmk::life_lost_state), 2) << "life " << life;
        EXPECT_EQ(end.byte(brmk::palette_mode), 1) << "life " << life;
    }
    // The extra life of the second life: 3 lives at its first hit.
    EXPECT_EQ(at(hits[3]).player_word(brmk::player_lives), 3);
    // The restart gives the health back (the base health) and the level's
    // placement clears the life state; the lives stay as the loss left
    // them.
    for (int life = 0; life < 3; ++life) {
        const Ram r = at(restarts[life]);
        EXPECT_EQ(r.player_word(brmk::player_health), kHealth) << "restart " << life;
        EXPECT_EQ(r.player_word(brmk::player_state_word), 0) << "restart " << life;
        EXPECT_EQ(r.player_word(brmk::player_lives), kLivesLeft[life]) << "restart " << life;
        EXPECT_EQ(r.word(brmk::life_lost_state), 0) << "restart " << life;
    }
    // The second life: the charger's contact while the player's
    // invulnerability stood above 100 took nothing from him: the hit came
    // back as refused by the invulnerability and the contact damaged the
    // charger by 1, its one hit point (the descriptor's keep byte), which
    // defeated it; its descriptor names a defeat of its own, so it stops
    // where it is (its behaviour selector $FF, its third flag byte 8).
    bool defeated = false;
    for (int f : watch) {
        const Ram r = at(static_cast<size_t>(f));
        const uint32_t charger = r.object(0x0400 | fixturecart::kHarmfulChargerType);
        if (charger == 0 || r.byte(charger + brmk::object_type_state) != 0xFF) continue;
        defeated = true;
        EXPECT_EQ(r.byte(charger + brmk::object_keep), 0);
        EXPECT_EQ(r.byte(charger + brmk::object_type_flags_3), 8);
        EXPECT_GT(r.player_word(brmk::object_invuln_timer), 100);
        EXPECT_EQ(r.player_word(brmk::player_health), kHealth);
        EXPECT_EQ(r.player_byte(brmk::player_hurt_timer), 0);
        break;
    }
    EXPECT_TRUE(defeated) << "the charger defeated by its contact with the invulnerable player";
}
