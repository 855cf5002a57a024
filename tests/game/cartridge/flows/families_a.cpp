// The families flow: the object level of slot 8 with the ordinary objects
// of many behaviour families, played through.
#include <cstdint>
#include <iterator>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_long;
using fixtureflow::ram_word;

// A live record of the object pool: its kind, type and pixel position.
struct Live {
    uint32_t record;
    uint8_t kind, type;
    uint16_t x, y;
};

std::vector<Live> live(const std::vector<uint8_t>& ram) {
    std::vector<Live> out;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t r = brmk::object_pool + 130 * i;
        const uint8_t kind = ram[(r + 30) & 0xFFFF];
        if (kind == 0xFF) continue;
        out.push_back({r, kind, ram[(r + 31) & 0xFFFF], ram_word(ram, r), ram_word(ram, r + 4)});
    }
    return out;
}

}  // namespace

FIXTURE_FLOW(families_a, 9000) {
    const auto& fr = run.frames();
    bool reached = false;
    for (const auto& f : fr) reached = reached || f.level_number == fixturecart::flow_level(8);
    EXPECT_TRUE(reached) << "the object level";

    // The player put above the tethered launcher comes down onto it: the
    // stomp takes its one hit point, and the defeat adds its type's points,
    // 100, to the score.
    int put = -1;
    for (size_t i = 0; i < fr.size() && put < 0; ++i)
        if (fr[i].x_a == 0x0308 && fr[i].y_a < 0x00C0) put = static_cast<int>(i);
    ASSERT_GT(put, 0) << "the player above the tethered launcher";
    std::set<int> frames;
    for (int f = put - 1; f < put + 80; ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);
    const uint32_t before = ram_long(ms.at(put - 1).m.ram, brmk::score);
    uint32_t first = before;
    for (const auto& [f, m] : ms) {
        first = ram_long(m.m.ram, brmk::score);
        if (first != before) break;
    }
    EXPECT_EQ(first - before, 100u);

    // The upward launcher's bouncers: one that lands with no speed left
    // places a $0401 object at its pixel position and is deleted through
    // the delete tail, in one frame.
    int launcher = -1;
    for (size_t i = 0; i < fr.size() && launcher < 0; ++i)
        if (fr[i].x_a == 0x0560) launcher = static_cast<int>(i);
    ASSERT_GT(launcher, 0) << "the player beside the upward launcher";
    std::set<int> stage;
    for (int f = launcher; f < launcher + 300 && f < static_cast<int>(fr.size()); ++f) stage.insert(f);
    const auto frames_of_stage = run.machines_at(stage);
    int settled = 0;
    for (auto it = frames_of_stage.begin(); std::next(it) != frames_of_stage.end(); ++it) {
        const std::vector<Live> now = live(it->second.m.ram), next = live(std::next(it)->second.m.ram);
        for (const Live& b : now) {
            if (b.kind != 4 || b.type != 0x56) continue;
            bool gone = true, placed = false;
            for (const Live& n : next) {
                gone = gone && !(n.record == b.record && n.kind == 4 && n.type == 0x56);
                placed = placed || (n.kind == 4 && n.type == 0x01 && n.x == b.x && n.y == b.y);
            }
            if (!gone) continue;
            EXPECT_TRUE(placed) << "the bouncer of frame " << it->first << " left no $0401 object at " << b.x << ", "
                                << b.y;
            ++settled;
        }
    }
    EXPECT_GT(settled, 0) << "a bouncer settled";
}
