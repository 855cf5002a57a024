// The boss flow: level 20 of the object level (cart_bosses.cpp), where the
// hover boss rises, chases the player and attacks with its claw, takes
// eight hits from his stomps, falls, explodes, lands and ends the level.
#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

constexpr uint16_t kBossLevel = 20;
constexpr uint32_t kPoolRecords = 32;
constexpr uint16_t kLanded = 0x0C60;  // the boss's landing height
constexpr int kHits = 8;

uint16_t word_of(const std::vector<uint8_t>& m, uint32_t a) {
    return static_cast<uint16_t>(m[a & 0xFFFF] << 8 | m[(a + 1) & 0xFFFF]);
}
uint32_t long_of(const std::vector<uint8_t>& m, uint32_t a) {
    return uint32_t{word_of(m, a)} << 16 | word_of(m, a + 2);
}
uint8_t byte_of(const std::vector<uint8_t>& m, uint32_t a) { return m[a & 0xFFFF]; }

// The boss's record: the live kind-4 record of the boss's type.
uint32_t boss_in(const std::vector<uint8_t>& m) {
    for (uint32_t k = 0; k < kPoolRecords; ++k) {
        const uint32_t r = brmk::object_pool + brmk::object_record_size * k;
        if (byte_of(m, r + 30) == 4 && byte_of(m, r + 59) == fixturecart::kHoverBossType) return r;
    }
    return 0;
}

}  // namespace

FIXTURE_FLOW(boss, 9000) {
    const auto& fr = run.frames();
    // The frames of the boss level's play, and the stomps in them: a fall
    // turned into a rise in the air (a jump from the ground starts at the
    // ground's height).
    std::vector<int> stomps;
    int level_end = -1;
    for (size_t i = 2; i < fr.size(); ++i) {
        if (fr[i].level_number != kBossLevel) continue;
        if (fr[i - 1].presentation == 1 && fr[i].presentation == 0 && level_end < 0) level_end = static_cast<int>(i);
        if (fr[i].presentation != 1) continue;
        if (fr[i].y_a < fr[i - 1].y_a && fr[i - 1].y_a > fr[i - 2].y_a &&
            fr[i - 1].y_a < static_cast<int16_t>(fixturecart::kGroundY))
            stomps.push_back(static_cast<int>(i));
    }
    ASSERT_EQ(stomps.size(), static_cast<size_t>(kHits)) << "the player bounces off the boss once a hit";
    ASSERT_GT(level_end, stomps.back()) << "the level ended after the last hit";

    std::set<int> asked = {run.exit_frame()};
    for (int f : stomps) asked.insert({f - 2, f - 1, f});
    const std::map<int, fixtureflow::Machine> machines = run.machines_at(asked);
    auto ram_at = [&machines](int frame) {
        auto m = machines.find(frame);
        return m != machines.end() ? m->second.m.ram : std::vector<uint8_t>(0x10000);
    };

    // Each stomp (the player falling, not on an air counter) deals 4: the
    // frame of the contact ends with the boss's strength lowered from 100
    // to 96 and the highlight of a type whose highlight lasts 127 draws,
    // less the draw of that frame; in the next frame the player rises off
    // it and the boss's routine puts 100 back and counts the hit.
    for (int k = 0; k < kHits; ++k) {
        SCOPED_TRACE("hit " + std::to_string(k + 1));
        const std::vector<uint8_t> before = ram_at(stomps[k] - 2), contact = ram_at(stomps[k] - 1),
                                   after = ram_at(stomps[k]);
        const uint32_t boss = boss_in(contact);
        ASSERT_NE(boss, 0u);
        EXPECT_EQ(byte_of(before, boss + 62), 100);
        EXPECT_EQ(byte_of(before, boss + 41), 0) << "the last hit's highlight has run out";
        EXPECT_EQ(byte_of(contact, boss + 62), 96);
        EXPECT_EQ(byte_of(contact, boss + 41), 127 - 1);
        EXPECT_EQ(byte_of(contact, boss + 81), k);
        EXPECT_EQ(byte_of(contact, brmk::player_record_a + 0x35), 0xFF) << "the bounce sends the player up";
        EXPECT_EQ(byte_of(after, boss + 62), 100);
        EXPECT_EQ(byte_of(after, boss + 81), k + 1);
        EXPECT_EQ(byte_of(after, boss + 33), k + 1 < kHits ? byte_of(contact, boss + 33) : 3);
    }

    // The eighth hit started the defeat: state 3, its type flags' contact
    // bits cleared, the player locked and the camera on the boss; the boss
    // landed at Y 3168 ($84) and 100 level frames later the level-end
    // dispatch ran: presentation state cleared, the short ending's message
    // asked for (progress byte $FFFCD6 has a high bit clear).
    const std::vector<uint8_t> end = ram_at(run.exit_frame());
    const uint32_t boss = boss_in(end);
    ASSERT_NE(boss, 0u);
    EXPECT_EQ(byte_of(end, boss + 81), kHits);
    EXPECT_EQ(byte_of(end, boss + 33), 3);
    EXPECT_EQ(byte_of(end, boss + 60), 0x84);
    EXPECT_EQ(word_of(end, boss + 4), kLanded);
    EXPECT_EQ(byte_of(end, boss + 88) & 0x80, 0);
    EXPECT_EQ(byte_of(end, boss + 90), 0);
    EXPECT_EQ(byte_of(end, brmk::player_record_a + 203), 0xFF);
    EXPECT_EQ(long_of(end, brmk::camera_table_ptr), 0xFF000000u | boss);
    EXPECT_EQ(word_of(end, brmk::loop_frame_counter), 100);
    EXPECT_EQ(byte_of(end, brmk::presentation_state), 0);
    EXPECT_EQ(long_of(end, brmk::sequence_pointer), brmk::ending2_message);
    EXPECT_EQ(byte_of(end, 0xFFFCD6) & 0xF0, 0);
}
