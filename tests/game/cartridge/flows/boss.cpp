// The boss flow: level 20 of the object level (cart_bosses.cpp), where the
// hover boss rises, chases the player and attacks with its claw, takes
// eight hits from his stomps, falls, explodes, lands and ends the level.
#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

constexpr uint16_t kBossLevel = 20;
constexpr uint32_t kPoolRecords = 32;
constexpr uint16_t kLanded = 0x0C60;  // the boss's landing height
constexpr int kHits = 8;

// The boss's record: the live kind-4 record of the boss's type.
uint32_t boss_in(const std::vector<uint8_t>& m) {
    for (uint32_t k = 0; k < kPoolRecords; ++k) {
        const uint32_t r = brmk::object_pool + brmk::object_record_size * k;
        if (ram_byte(m, r + 30) == 4 && ram_byte(m, r + 59) == fixturecart::kHoverBossType) return r;
    }
    return 0;
}

}  // namespace

FIXTURE_FLOW(boss, 9000) {
    const auto& fr = run.frames();
    // The boss level's play, up to the level's end.
    int level_start = -1, level_end = -1;
    for (size_t i = 1; i < fr.size(); ++i) {
        if (fr[i].level_number != kBossLevel) continue;
        if (fr[i].presentation == 1 && level_start < 0) level_start = static_cast<int>(i);
        if (fr[i - 1].presentation == 1 && fr[i].presentation == 0 && level_start >= 0) {
            level_end = static_cast<int>(i);
            break;
        }
    }
    ASSERT_GE(level_start, 0) << "the boss level never ran";
    ASSERT_GT(level_end, level_start) << "the boss level never ended";

    // The hits: the frames where the boss's hit count rose, found on every
    // 8th frame of the play and then frame by frame in those stretches.
    constexpr int kStep = 8;
    std::set<int> coarse;
    for (int f = level_start; f <= level_end; f += kStep) coarse.insert(f);
    const std::map<int, fixtureflow::Machine> sampled = run.machines_at(coarse);
    auto count_in = [](const fixtureflow::Machine& m) {
        const uint32_t boss = boss_in(m.m.ram);
        return boss ? ram_byte(m.m.ram, boss + 81) : -1;
    };
    std::set<int> fine = {run.exit_frame()};
    for (auto it = std::next(sampled.begin()); it != sampled.end(); ++it)
        if (count_in(it->second) != count_in(std::prev(it)->second))
            for (int f = std::prev(it)->first - 1; f <= it->first + 1; ++f) fine.insert(f);
    const std::map<int, fixtureflow::Machine> machines = run.machines_at(fine);
    auto ram_at = [&machines](int frame) {
        auto m = machines.find(frame);
        return m != machines.end() ? m->second.m.ram : std::vector<uint8_t>(0x10000);
    };

    // Each hit is a stomp: the player falling onto the boss, not on an air
    // counter, deals 4. The frame of the contact ends with the boss's
    // strength lowered from 100 to 96, the highlight of a type whose
    // highlight lasts 127 draws (less the draw of that frame) and the player
    // sent up; in the next frame the boss's routine puts 100 back and counts
    // the hit, one a time, the last one starting the defeat (state 3).
    int hits = 0, last_hit = -1;
    for (auto it = machines.begin(); it != machines.end() && std::next(it) != machines.end(); ++it) {
        const int f = it->first;
        if (std::next(it)->first != f + 1 || machines.find(f - 1) == machines.end()) continue;
        const std::vector<uint8_t>& at = it->second.m.ram;
        const uint32_t boss = boss_in(at);
        if (!boss || ram_byte(at, boss + 62) == 100) continue;
        SCOPED_TRACE("the hit at frame " + std::to_string(f));
        const std::vector<uint8_t> before = ram_at(f - 1), after = ram_at(f + 1);
        EXPECT_EQ(ram_byte(before, boss + 62), 100);
        EXPECT_EQ(ram_byte(before, boss + 41), 0) << "the last hit's highlight has run out";
        EXPECT_EQ(ram_byte(at, boss + 62), 96);
        EXPECT_EQ(ram_byte(at, boss + 41), 127 - 1);
        EXPECT_EQ(ram_byte(at, boss + 81), hits);
        EXPECT_EQ(ram_byte(at, brmk::player_record_a + 0x35), 0xFF) << "the bounce sends the player up";
        EXPECT_EQ(ram_byte(after, boss + 62), 100);
        EXPECT_EQ(ram_byte(after, boss + 81), hits + 1);
        EXPECT_EQ(ram_byte(after, boss + 33), hits + 1 < kHits ? ram_byte(at, boss + 33) : 3);
        ++hits;
        last_hit = f;
    }
    EXPECT_EQ(hits, kHits);
    EXPECT_GT(level_end, last_hit) << "the level ended after the last hit";

    // The eighth hit started the defeat: state 3, its type flags' contact
    // bits cleared, the player locked and the camera on the boss; the boss
    // landed at Y 3168 ($84) and 100 level frames later the level-end
    // dispatch ran: presentation state cleared, the short ending's message
    // asked for (progress byte $FFFCD6 has a high bit clear).
    const std::vector<uint8_t> end = ram_at(run.exit_frame());
    const uint32_t boss = boss_in(end);
    ASSERT_NE(boss, 0u);
    EXPECT_EQ(ram_byte(end, boss + 81), kHits);
    EXPECT_EQ(ram_byte(end, boss + 33), 3);
    EXPECT_EQ(ram_byte(end, boss + 60), 0x84);
    EXPECT_EQ(ram_word(end, boss + 4), kLanded);
    EXPECT_EQ(ram_byte(end, boss + 88) & 0x80, 0);
    EXPECT_EQ(ram_byte(end, boss + 90), 0);
    EXPECT_EQ(ram_byte(end, brmk::player_record_a + 203), 0xFF);
    EXPECT_EQ(ram_long(end, brmk::camera_table_ptr), 0xFF000000u | boss);
    EXPECT_EQ(ram_word(end, brmk::loop_frame_counter), 100);
    EXPECT_EQ(ram_byte(end, brmk::presentation_state), 0);
    EXPECT_EQ(ram_long(end, brmk::sequence_pointer), brmk::ending2_message);
    EXPECT_EQ(ram_byte(end, 0xFFFCD6) & 0xF0, 0);
}
