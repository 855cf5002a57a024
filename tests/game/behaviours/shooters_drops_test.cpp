// The walking and recoiling gunners, the slider, the leaper and the two
// bouncing drops on the routine bench. The case files in cases/ (gunner_,
// recoil_, slider_, leaper_, bouncer_, drop_) hold the worked rows: the
// gunners' reach (10 and 120, 20 and 150 ahead aim; 9, 121, 19, 151 and a
// player behind do not), where each shot and flash appears and what it
// carries, the 50 frames without a handler, the recoiling gunner's look on
// the 151st state-0 frame after a shot, its 15 frames of sliding back
// facing forward and its plain returns; the slider's 16 and 48 frames; the
// leaper's first call, its reach of 48 across and 200 up or down, its wait
// below the hiding level and the snap back; the bouncer's speed after the
// first frame and on the 77th, its landings at 0, 1 and 2, the one turn a
// life, the drop's bounces at the landing speed and its third landing; and
// a full pool, whose writes land in the spare record. Then each routine
// against the floor from random records: the drops over random speeds,
// landing flags and touch bits, the gunners, the slider and the leaper
// with the player near the edges of their reach.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "collision_fixture.h"
#include "object_records.h"

namespace {

constexpr uint32_t kWalkingGunner = 0x0AB858;
constexpr uint32_t kRecoilingGunner = 0x0AB8EA;
constexpr uint32_t kSlider = 0x0ABA46;
constexpr uint32_t kLeaper = 0x0ABAD4;
constexpr uint32_t kBouncer = 0x0ABB3A;
constexpr uint32_t kDrop = 0x0ABBC2;

// What these routines call that other code provides: the move, the spawn,
// the sound, the two effect spawns and the delete tail answer at once.
constexpr uint32_t kNeighbours[] = {0x0A9484, 0x0A59AE, 0x1FD922, 0x0A4DEC, 0x0A4CA4, 0x0A9A64};

TEST(ShootersAndDrops, Cases) {
    for (const char* prefix : {"gunner_", "recoil_", "slider_", "leaper_", "bouncer_", "drop_"}) {
        const auto files = benchtest::case_files(BRMK_BEHAVIOURS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

void stand_in_neighbours(bench::Case& c) {
    for (uint32_t at : kNeighbours) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// Values near the edges that matter, or anything.
uint32_t speed(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0: return rng() % 4;
        case 1: return 0x10000 * (rng() % 8) + (rng() % 3) * 0x800 - 0x800;
        case 2: return rng() | 0x80000000u;
        default: return rng() & 0x000FFFFF;
    }
}
uint8_t flag(std::mt19937& rng) {
    static constexpr uint8_t kFlags[] = {0x00, 0xFF, 0x01, 0x80, 0x7F};
    return rng() % 2 ? kFlags[rng() % 5] : static_cast<uint8_t>(rng());
}

// Records around the player, each called a few frames in a row.
void random_objects(bench::Case& c, std::mt19937& rng, uint32_t routine) {
    stand_in_neighbours(c);
    const uint16_t px = static_cast<uint16_t>(0x180 + rng() % 0x100), py = static_cast<uint16_t>(0x180 + rng() % 0x100);
    c.ram32(brmk::player_object_ptr, objects::sx(brmk::player_record_a))
        .ram16(brmk::player_record_a + brmk::object_x, px)
        .ram16(brmk::player_record_a + brmk::object_y, py);
    for (int r = 0; r < 6; ++r) {
        const uint32_t o = objects::slot(r);
        const int dx = static_cast<int>(rng() % 320) - 160, dy = static_cast<int>(rng() % 440) - 220;
        c.ram32(o + brmk::object_x, static_cast<uint32_t>(static_cast<uint16_t>(px + dx)) << 16 | (rng() & 0xFFFF))
            .ram32(o + brmk::object_y, static_cast<uint32_t>(static_cast<uint16_t>(py + dy)) << 16 | (rng() & 0xFFFF))
            .ram8(o + brmk::object_facing_x, flag(rng))
            .ram8(o + brmk::object_state, static_cast<uint8_t>(rng() % 3))
            .ram8(o + brmk::object_x_dir, flag(rng))
            .ram8(o + brmk::object_y_dir, flag(rng))
            .ram32(o + brmk::object_x_speed, speed(rng))
            .ram32(o + brmk::object_y_speed, speed(rng))
            .ram8(o + brmk::object_airborne, flag(rng))
            .ram8(o + brmk::object_type_flags_b, flag(rng))
            .ram8(o + brmk::object_hold_count, static_cast<uint8_t>(rng() % 2 ? rng() % 3 : rng()))
            .ram8(o + brmk::object_slide_flag, flag(rng))
            .ram16(o + brmk::object_hide_y, static_cast<uint16_t>(py + dy + static_cast<int>(rng() % 97) - 48))
            .ram8(o + brmk::object_shot_fired, flag(rng))
            .ram16(o + brmk::object_reload_count, static_cast<uint16_t>(rng() % 2 ? rng() % 3 - 1 : rng()))
            .ram8(o + brmk::object_bounces_left, static_cast<uint8_t>(rng() % 2 ? rng() % 3 : rng()));
        if (routine == kBouncer || routine == kDrop)
            c.ram32(o + brmk::object_landing_speed, speed(rng));
        bench::Registers at;
        at.a[0] = o;
        at.a[1] = 0x0C9C10;
        for (int k = 0; k < 3; ++k) c.call(routine, at);
    }
}

// The comparison, and every call must have come back (a run that stopped
// early in both would agree on nothing).
void expect_agrees_and_returns(const std::string& what, uint32_t routine, int seeds) {
    collision::expect_floor_agrees_over_seeds(what, seeds, [routine](bench::Case& c, std::mt19937& rng) {
        c.ram32(brmk::last_spawned_object, objects::slot(7));
        random_objects(c, rng, routine);
        const bench::Result r = bench::run(c);
        EXPECT_EQ(r.calls.size(), c.calls.size()) << c.name;
        for (const bench::CallResult& call : r.calls) EXPECT_TRUE(call.returned) << c.name;
    });
}

TEST(ShootersAndDrops, BouncerAgreesWithTheFloor) { expect_agrees_and_returns("decaying bouncer", kBouncer, 24); }

TEST(ShootersAndDrops, DropAgreesWithTheFloor) { expect_agrees_and_returns("twice-bouncing drop", kDrop, 24); }

TEST(ShootersAndDrops, GunnersSliderAndLeaperAgreeWithTheFloor) {
    expect_agrees_and_returns("walking gunner", kWalkingGunner, 8);
    expect_agrees_and_returns("recoiling gunner", kRecoilingGunner, 8);
    expect_agrees_and_returns("slider", kSlider, 8);
    expect_agrees_and_returns("leaper", kLeaper, 8);
}

}  // namespace
