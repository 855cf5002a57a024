// The flow of the player's actions (slot 3): from reset through the title
// and the map to level 8, where the player takes the held weapon and fires
// it, lets it go, and takes the three carry-mode items one after another:
// the fuel pack (carry mode 3: thrust, the item's use, the drop), the lift
// pack (carry mode 1) and the float pack (carry mode 2), each dropped again
// with C; then he holds four objects and lets them go (thrown, thrown with
// Up, thrown walking, dropped with Down), and the second character's
// station brings the second character in and hands control to it.
// flows/actions.script tells the steps.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_actions.h"
#include "fixture_cartridge.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
using fixtureflow::records_of;

using fixtureflow::FrameEnd;
namespace act = fixturecart::actions;

using Ram = std::vector<uint8_t>;

// A pointer into work RAM as the 68000 sees it (24 address lines).
uint32_t address_of(const Ram& m, uint32_t a) { return ram_long(m, a) & 0xFFFFFF; }

constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint16_t kHeldWeapon = 0x0800 | act::kHeldWeaponType;
constexpr uint16_t kFuelPack = 0x0800 | act::kFuelPackType;
constexpr uint16_t kFirstShot = 0x0815;   // weapon 0's shot: kind 8, type 21
constexpr uint16_t kFuelPackUse = 0x0409;  // what the fuel pack's use spawns
constexpr uint16_t kLiftPackDrop = 0x081F;
constexpr uint16_t kFloatPackDrop = 0x0820;

// The frames of a stretch of the flow: from the frame in which the script's
// write put the player at this X (a jump of more than 8 pixels) up to the
// one that put him at the next stretch's X.
bool put_at(const std::vector<FrameEnd>& fr, size_t i, int16_t x) {
    return i > 0 && fr[i].level_number == act::kLevel && fr[i].x_a == x && std::abs(fr[i].x_a - fr[i - 1].x_a) > 8;
}
std::vector<int> stretch(const std::vector<FrameEnd>& fr, int16_t start_x, int16_t next_x) {
    std::vector<int> frames;
    size_t i = 0;
    while (i < fr.size() && !put_at(fr, i, start_x)) ++i;
    for (; i < fr.size() && !put_at(fr, i, next_x); ++i) frames.push_back(static_cast<int>(i));
    return frames;
}

}  // namespace

FIXTURE_FLOW(actions, 4000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    EXPECT_EQ(fr.back().level_number, act::kLevel);

    const std::vector<int> weapon = stretch(fr, act::kHeldWeaponCellX + 8, act::kFuelPackCellX + 8);
    const std::vector<int> fuel = stretch(fr, act::kFuelPackCellX + 8, act::kLiftPackCellX + 8);
    const std::vector<int> lift = stretch(fr, act::kLiftPackCellX + 8, act::kFloatPackCellX + 8);
    const std::vector<int> floating = stretch(fr, act::kFloatPackCellX + 8, act::kHeldCellX[0] + 8);
    std::vector<int> held[4];
    for (int k = 0; k < 4; ++k)
        held[k] = stretch(fr, act::kHeldCellX[k] + 8, k < 3 ? act::kHeldCellX[k + 1] + 8 : act::kArrivalCellX + 8);
    const std::vector<int> station = stretch(fr, act::kArrivalCellX + 8, -1);
    ASSERT_GT(weapon.size(), 100u);
    ASSERT_GT(fuel.size(), 100u);
    ASSERT_GT(lift.size(), 50u);
    ASSERT_GT(floating.size(), 50u);
    ASSERT_GT(station.size(), 100u);
    for (const auto& h : held) ASSERT_GT(h.size(), 40u);
    std::set<int> wanted;
    for (const std::vector<int>* s : std::initializer_list<const std::vector<int>*>{
             &weapon, &fuel, &lift, &floating, &station, &held[0], &held[1], &held[2], &held[3]})
        wanted.insert(s->begin(), s->end());
    const auto machines = run.machines_at(wanted);
    auto ram = [&machines](int f) -> const Ram& { return machines.at(f).m.ram; };

    // The held weapon: C held when it is placed over him, he takes it: the
    // held kind word is its kind and contact kind, the attached object is
    // its record, and its zero word +$20 gives the weapon word $0002
    // (weapon 0 at level 2: two shots alive at once).
    const auto taken = std::find_if(weapon.begin(), weapon.end(),
                                    [&](int f) { return ram_word(ram(f), kPlayer + brmk::attached_kind) == kHeldWeapon; });
    ASSERT_NE(taken, weapon.end()) << "the held weapon was never taken";
    {
        const Ram& m = ram(*taken);
        EXPECT_EQ(ram_word(m, kPlayer + brmk::object_weapon), 0x0002);
        const uint32_t held = address_of(m, kPlayer + brmk::player_attached);
        EXPECT_EQ(ram_word(m, held + brmk::object_kind), kHeldWeapon);
    }

    // Firing with C held: every shot is weapon 0's, kind 8 type 21; a new
    // one comes only when the cool-down of ten calls has run out and fewer
    // than two are alive; each raises the firing counter by 11.
    int shots = 0, last_shot = -100, most_alive = 0;
    std::set<uint32_t> alive_before;
    // The walk's pickups, placed later in the stretch, hold a weapon item
    // of the shot's kind word (type 21): the firing ends before them.
    constexpr uint16_t kWalkDeletion = 0x0800 | act::kWalkTypes[5];
    for (size_t k = 1; k < weapon.size(); ++k) {
        const Ram& before = ram(weapon[k - 1]);
        const Ram& now = ram(weapon[k]);
        if (!records_of(now, kWalkDeletion).empty()) break;
        const std::vector<uint32_t> alive = records_of(now, kFirstShot);
        most_alive = std::max(most_alive, static_cast<int>(alive.size()));
        const std::vector<uint32_t> was = records_of(before, kFirstShot);
        for (uint32_t r : alive) {
            if (std::find(was.begin(), was.end(), r) != was.end()) continue;
            ++shots;
            EXPECT_GE(weapon[k] - last_shot, 10) << "a shot in frame " << weapon[k] << " within the cool-down";
            EXPECT_LT(was.size(), 2u) << "a shot in frame " << weapon[k] << " while two were alive";
            last_shot = weapon[k];
        }
    }
    // The shots meet the block map and lie where they land: C held for
    // 120 frames gives the level's two, and no third while they lie there.
    EXPECT_EQ(shots, 2) << "C held for 120 frames";
    EXPECT_EQ(most_alive, 2) << "the weapon's level";

    // The pusher on the ground, one hit point, stands in the shots' way: a
    // shot moving fast enough strikes it for its row's damage, 1, and
    // defeats it (its hit points 0, the defeat of a type with a behaviour:
    // its state byte $FF, its third flag byte 8, one defeat more counted).
    // The control fires the shot before the level frame's object pass, in
    // which it strikes: the frame that shows the pusher struck is the
    // first to show the shot.
    const uint16_t kPusher = 0x0400 | fixturecart::kPusherType;
    const auto placed = std::find_if(weapon.begin(), weapon.end(), [&](int f) { return !records_of(ram(f), kPusher).empty(); });
    ASSERT_NE(placed, weapon.end()) << "the pusher was never placed";
    const uint32_t pusher = records_of(ram(*placed), kPusher).front();
    EXPECT_EQ(ram_byte(ram(*placed), pusher + brmk::object_keep), 1);
    const auto struck = std::find_if(placed, weapon.end(), [&](int f) {
        return ram_byte(ram(f), pusher + brmk::object_keep) == 0;
    });
    ASSERT_NE(struck, weapon.end()) << "no shot struck the pusher";
    {
        const Ram& before = ram(*(struck - 1));
        const Ram& m = ram(*struck);
        EXPECT_TRUE(records_of(before, kFirstShot).empty());
        EXPECT_EQ(records_of(m, kFirstShot).size(), 1u);
        EXPECT_EQ(ram_byte(m, pusher + brmk::object_type_state), 0xFF);
        EXPECT_EQ(ram_byte(m, pusher + brmk::object_type_flags_3), 0x08);
        EXPECT_EQ(ram_word(m, brmk::level_counters), ram_word(before, brmk::level_counters) + 1);
    }

    // Down and C on the ground at rest: he lets the weapon go instead of
    // firing; the firing counter is cleared and the weapon word goes with
    // the object.
    const auto released = std::find_if(taken, weapon.end(),
                                       [&](int f) { return ram_word(ram(f), kPlayer + brmk::attached_kind) == 0; });
    ASSERT_NE(released, weapon.end()) << "the weapon was never let go";
    {
        const Ram& m = ram(*released);
        const std::vector<uint32_t> w = records_of(m, kHeldWeapon);
        ASSERT_EQ(w.size(), 1u);
        EXPECT_EQ(ram_word(m, w[0] + brmk::held_setting), 0x0002);
        EXPECT_EQ(ram_word(m, brmk::shot_state), 0);
    }

    // Walking right through six pickups without C: the weapon items
    // (contact kinds 21-25) are not taken (no button; none is collected,
    // their highlight byte not negative) and stay, his weapon word
    // unchanged; the plain deletion (18) is gone.
    {
        const Ram& end = ram(weapon.back());
        for (uint8_t type : act::kWalkTypes)
            EXPECT_EQ(records_of(end, 0x0800 | type).empty(), type == 18) << "contact kind " << int{type};
        EXPECT_EQ(ram_word(end, kPlayer + brmk::object_weapon), 0x0002);
    }

    // The fuel pack: taken with C from beside him, facing as he does: carry
    // mode 3, the action byte 3, its fuel byte (0) as the fuel used, held,
    // all at the end of the frame whose contact handler took it.
    const auto fueled = std::find_if(fuel.begin(), fuel.end(),
                                     [&](int f) { return ram_byte(ram(f), kPlayer + brmk::player_carry_mode) == 3; });
    ASSERT_NE(fueled, fuel.end()) << "carry mode 3 never came";
    {
        const Ram& m = ram(*fueled);
        EXPECT_EQ(ram_byte(m, kPlayer + brmk::player_action), 3);
        EXPECT_EQ(ram_word(m, kPlayer + brmk::attached_kind), kFuelPack);
        EXPECT_EQ(ram_byte(m, kPlayer + brmk::object_fuel_used), 0);
    }
    // B held, the thrust lifts him far off the ground, counting the fuel
    // used up.
    int16_t highest = 0x7FFF;
    uint8_t most_fuel = 0;
    for (auto it = fueled; it != fuel.end(); ++it) {
        highest = std::min(highest, static_cast<int16_t>(ram_word(ram(*it), kPlayer + brmk::object_y)));
        most_fuel = std::max(most_fuel, ram_byte(ram(*it), kPlayer + brmk::object_fuel_used));
    }
    EXPECT_LT(highest, act::kGroundY - 64);
    EXPECT_GT(most_fuel, 0);
    // C pressed once uses it: one object $0409 at his position.
    const auto used = std::find_if(fueled, fuel.end(), [&](int f) { return !records_of(ram(f), kFuelPackUse).empty(); });
    ASSERT_NE(used, fuel.end()) << "the fuel pack was never used";
    {
        const Ram& m = ram(*used);
        const Ram& before = ram(*(used - 1));
        const uint32_t u = records_of(m, kFuelPackUse).front();
        EXPECT_EQ(ram_word(m, u + brmk::object_y), ram_word(before, kPlayer + brmk::object_y));
        EXPECT_EQ(ram_byte(m, kPlayer + brmk::player_carry_mode), 3) << "the use keeps the mode";
    }
    // Down and C on the ground: the carry mode ends.
    EXPECT_TRUE(std::any_of(used, fuel.end(), [&](int f) {
        return ram_byte(ram(f), kPlayer + brmk::player_carry_mode) == 0 &&
               ram_word(ram(f), kPlayer + brmk::attached_kind) == 0;
    })) << "the fuel pack was never dropped";

    // The lift pack, and then the float pack, each taken from below in a
    // jump with C held: carry mode 1 (2), the action byte 1 (2), the item
    // removed; C pressed again ends the mode and drops it as kind-8 object
    // $081F ($0820).
    const struct {
        const std::vector<int>& frames;
        uint8_t mode;
        uint16_t placed, dropped;
    } packs[] = {{lift, 1, 0x0800 | act::kLiftPackType, kLiftPackDrop},
                 {floating, 2, 0x0800 | act::kFloatPackType, kFloatPackDrop}};
    for (const auto& p : packs) {
        const auto on = std::find_if(p.frames.begin(), p.frames.end(), [&](int f) {
            return ram_byte(ram(f), kPlayer + brmk::player_carry_mode) == p.mode;
        });
        ASSERT_NE(on, p.frames.end()) << "carry mode " << int{p.mode} << " never came";
        EXPECT_EQ(ram_byte(ram(*on), kPlayer + brmk::player_action), p.mode);
        EXPECT_TRUE(records_of(ram(*on), p.placed).empty()) << "the item of mode " << int{p.mode} << " removed";
        const auto off = std::find_if(on, p.frames.end(), [&](int f) {
            return ram_byte(ram(f), kPlayer + brmk::player_carry_mode) == 0;
        });
        ASSERT_NE(off, p.frames.end()) << "carry mode " << int{p.mode} << " never ended";
        EXPECT_EQ(records_of(ram(*off), p.dropped).size(), 1u) << "the drop of mode " << int{p.mode};
        EXPECT_EQ(ram_byte(ram(*off), kPlayer + brmk::player_action), 0);
    }

    // Four objects held and let go, each taken with C (the held kind word
    // its kind and contact kind) and let go with C again: then he carries
    // nothing (no held kind, no attached object, the latch set). Thrown
    // plainly (contact kind 6) or with Up held (8), the object is marked as
    // let go ($FF); one of contact kind 11 has the mark cleared after its
    // throw; one dropped with Down held (16) is not marked, and its own
    // handler counts its first release (word +$48 := 1, byte +$46 := $FF).
    const struct {
        uint8_t mark;
    } let_go[] = {{0xFF}, {0xFF}, {0x00}, {0x00}};
    for (int k = 0; k < 4; ++k) {
        const uint16_t kind_type = 0x0800 | act::kHeldTypes[k];
        const auto& frames = held[k];
        const auto in_hand = std::find_if(frames.begin(), frames.end(), [&](int f) {
            return ram_word(ram(f), kPlayer + brmk::attached_kind) == kind_type;
        });
        ASSERT_NE(in_hand, frames.end()) << "contact kind " << int{act::kHeldTypes[k]} << " never taken";
        const uint32_t obj = address_of(ram(*in_hand), kPlayer + brmk::player_attached);
        EXPECT_EQ(ram_word(ram(*in_hand), obj + brmk::object_kind), kind_type);
        const auto gone = std::find_if(in_hand, frames.end(), [&](int f) {
            return ram_word(ram(f), kPlayer + brmk::attached_kind) == 0;
        });
        ASSERT_NE(gone, frames.end()) << "contact kind " << int{act::kHeldTypes[k]} << " never let go";
        const Ram& m = ram(*gone);
        EXPECT_EQ(ram_long(m, kPlayer + brmk::player_attached), 0u);
        EXPECT_EQ(ram_byte(m, kPlayer + brmk::player_third_latch), 0xFF) << "contact kind " << int{act::kHeldTypes[k]};
        EXPECT_EQ(ram_byte(m, obj + brmk::object_hurled), let_go[k].mark) << "contact kind " << int{act::kHeldTypes[k]};
        if (act::kHeldTypes[k] == 16) {
            EXPECT_EQ(ram_word(m, obj + 0x48), 1);
            EXPECT_EQ(ram_byte(m, obj + brmk::held_letgo_mark), 0xFF);
        }
    }

    // The second character's station: the new game, the options' fifth
    // line chosen, let the second character come. Touched by the main
    // character, it brings the second record into play above it (the second
    // record has its own lives, so none is taken from him: his stay 3) and
    // turns into its other form, type $38 (contact kind 56), at the script
    // step of that type; the main character, stopped, has no invulnerability
    // left.
    const uint32_t kRecordB = brmk::player_record_b;
    const uint16_t kStation = 0x0800 | fixturecart::kStationType;
    const auto arrived = std::find_if(station.begin(), station.end(),
                                      [&](int f) { return ram_byte(ram(f), brmk::second_record_active) != 0; });
    ASSERT_NE(arrived, station.end()) << "the second character never came";
    {
        const Ram& before = ram(*(arrived - 1));
        const Ram& m = ram(*arrived);
        ASSERT_EQ(records_of(before, kStation).size(), 1u);
        const uint32_t obj = records_of(before, kStation).front();
        EXPECT_EQ(ram_word(m, obj + brmk::object_kind), 0x0838);
        EXPECT_EQ(ram_byte(m, obj + brmk::object_type_index), 0x38);
        EXPECT_EQ(ram_word(m, kRecordB + brmk::object_x), ram_word(before, obj + brmk::object_x));
        EXPECT_EQ(ram_word(m, kPlayer + brmk::player_lives), 3);
        EXPECT_EQ(ram_word(m, kRecordB + brmk::player_lives), ram_word(before, kRecordB + brmk::player_lives));
        EXPECT_EQ(ram_word(m, kPlayer + brmk::object_invuln_timer), 0);
        EXPECT_EQ(address_of(m, brmk::player_object_ptr), kPlayer) << "control stays until it has landed";
    }
    // Once it has landed, control goes to it: the current record is the
    // second, the other the main one, the second character's flag set and
    // its control lock open. C then sends its reach out (action state 1).
    const auto handed = std::find_if(arrived, station.end(), [&](int f) {
        return address_of(ram(f), brmk::player_object_ptr) == kRecordB;
    });
    ASSERT_NE(handed, station.end()) << "control never went to the second character";
    {
        const Ram& m = ram(*handed);
        EXPECT_EQ(address_of(m, brmk::player_other_ptr), kPlayer);
        EXPECT_EQ(ram_byte(m, brmk::alt_character_flag), 0xFF);
        EXPECT_EQ(ram_byte(m, kRecordB + brmk::player_control_lock), 0);
        EXPECT_EQ(ram_word(m, kRecordB + brmk::object_y), act::kGroundY);
    }
    EXPECT_TRUE(std::any_of(handed, station.end(), [&](int f) {
        return ram_byte(ram(f), kRecordB + brmk::player_contact_action) == 1;
    })) << "the second character's reach never went out";
}
