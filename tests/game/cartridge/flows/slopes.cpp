// The slopes flow: the player goes round block edges onto walls and
// ceilings of slot 17's level 40 and is hit there; a roller is driven by
// the ramp it stands on.
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

constexpr uint32_t kPlayer = brmk::player_record_a;

}  // namespace

FIXTURE_FLOW(slopes, 4000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::slopes::kLevel && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the slopes level";
    std::set<int> every;
    for (int f = start; f < static_cast<int>(fr.size()); ++f) every.insert(f);
    const auto ms = run.machines_at(every);
    for (const auto& [f, m] : ms) {
        const auto& r = m.m.ram;
        std::printf("f%d x%04X y%04X mode%d air%02X ang%d hp%d inv%d dir%02X spd%08X lives%d\n", f,
                    ram_word(r, kPlayer), ram_word(r, kPlayer + 4), ram_byte(r, kPlayer + brmk::object_move_mode),
                    ram_byte(r, kPlayer + brmk::object_airborne), ram_byte(r, kPlayer + brmk::object_surface_angle),
                    ram_word(r, kPlayer + brmk::player_health), ram_word(r, kPlayer + brmk::object_invuln_timer),
                    ram_byte(r, kPlayer + brmk::object_x_dir), ram_long(r, kPlayer + brmk::object_x_speed),
                    ram_word(r, kPlayer + brmk::player_lives));
        for (uint32_t o : fixtureflow::kind4_records(r, fixturecart::kArenaRollerType))
            std::printf("  roller x%04X y%04X ang%d sel%02X spd%08X face%02X dir%02X mode%d\n", ram_word(r, o),
                        ram_word(r, o + 4), ram_byte(r, o + 54), ram_byte(r, o + 60), ram_long(r, o + 44),
                        ram_byte(r, o + 20), ram_byte(r, o + 52), ram_byte(r, o + 43));
    }
}
