// The jumpers flow: the prize carrier, the spout, the chasing spinner and
// the arm-launching jumper with its grab arm of slot 13's level in play.
// The machines are read at the ends of video frames; where the game's own
// frame runs past one (a frame of many spawns), the checks count the level
// loop's frames instead.
#include <cstdint>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::kind4_records;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
using fixtureflow::records_of;

constexpr uint8_t kJumper = fixturecart::flow_kind4_type(13);
constexpr uint8_t kSpinner = kJumper + 3;
constexpr uint8_t kCarrier = kJumper + 5;
constexpr uint8_t kArm = 0x13;
constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint16_t kLevel = fixturecart::flow_level(13) + 1;

uint32_t record_of(const std::vector<uint8_t>& ram, uint8_t type) {
    const std::vector<uint32_t> r = kind4_records(ram, type);
    return r.empty() ? 0 : r.front();
}

// The first frame of the level with the player's X at x (put there by the
// script), or -1.
int first_frame(const std::vector<fixtureflow::FrameEnd>& fr, int16_t x) {
    for (size_t i = 0; i < fr.size(); ++i)
        if (fr[i].level_number == kLevel && fr[i].x_a == x) return static_cast<int>(i);
    return -1;
}

std::set<int> span(int from, int to) {
    std::set<int> s;
    for (int f = from; f < to; ++f) s.insert(f);
    return s;
}

}  // namespace

FIXTURE_FLOW(jumpers, 4800) {
    const auto& fr = run.frames();

    // The prize carrier (X 1672), taken when the player, put above it,
    // lands on it: its count 127 and look $81, out of the layout; the
    // level's progress byte (level 29: byte 14) keeps bits 6-7 and takes
    // the carrier's ordinal, 1 (no restart marker before it). Its look
    // turns $82 as its 8 frames of animation end, and 127 frames later its
    // count runs out: four objects from its table (two plain walkers 24
    // pixels either side, two of the spout's type 8 either side and 8 up,
    // each given the table's word 0). It is deleted as its count reaches
    // $DB.
    {
        const int put = first_frame(fr, 0x0688);
        ASSERT_GT(put, 0) << "the player above the carrier";
        const auto ms = run.machines_at(span(put, put + 220));
        int taken = -1, turned = -1, released = -1, gone = -1;
        uint32_t c = 0;
        for (const auto& [f, m] : ms) {
            const auto& ram = m.m.ram;
            const uint32_t r = record_of(ram, kCarrier);
            if (taken < 0 && r && ram_byte(ram, r + 70) == 127) taken = f, c = r;
            if (taken < 0) continue;
            if (turned < 0 && ram_byte(ram, c + 60) == 0x82) turned = f;
            if (released < 0 && ram_byte(ram, c + 70) >= 0x80 && ram_byte(ram, c + 70) <= 0xFE) released = f;
            if (gone < 0 && !r) gone = f;
        }
        ASSERT_GT(taken, put) << "the carrier taken";
        ASSERT_GT(turned, taken);
        ASSERT_GT(released, turned);
        ASSERT_GT(gone, released);
        const auto& at_take = ms.at(taken).m.ram;
        EXPECT_EQ(ram_word(at_take, c), 1672);
        EXPECT_EQ(ram_byte(at_take, c + 60), 0x81);
        EXPECT_EQ(ram_long(at_take, c + 96), 0u) << "it leaves the layout";
        EXPECT_EQ(ram_long(at_take, kPlayer + 162) & 0xFFFFFF, c) << "the player holds it";
        const uint32_t progress = brmk::level_flag_table + kLevel / 2;
        EXPECT_EQ(ram_byte(at_take, progress), (ram_byte(ms.at(taken - 1).m.ram, progress) & 0xC0) | 1);
        EXPECT_EQ(ram_word(ms.at(turned).m.ram, c + 68), 0);
        EXPECT_EQ(ram_word(ms.at(turned - 1).m.ram, c + 68), 1);
        EXPECT_EQ(fr[static_cast<size_t>(released - 1)].loop_frames - fr[static_cast<size_t>(turned)].loop_frames, 127);
        std::set<std::pair<int, int>> walkers, thrown;
        const auto& after = ms.at(released).m.ram;
        for (uint32_t r : kind4_records(after, 0x01))
            if (ram_word(after, r + 70) == 0) walkers.insert({ram_word(after, r + 92), ram_word(after, r + 94)});
        for (uint32_t r : kind4_records(after, 0x0F))
            if (ram_word(after, r + 70) == 0 && ram_word(after, r + 94) == 184)
                thrown.insert({ram_word(after, r + 92), ram_word(after, r + 94)});
        EXPECT_EQ(walkers, (std::set<std::pair<int, int>>{{1648, 192}, {1696, 192}})) << "where the walkers came";
        EXPECT_EQ(thrown, (std::set<std::pair<int, int>>{{1664, 184}, {1680, 184}})) << "where the spout's type came";
        // Its last frame ends before the pass that deletes it, at $DC, or
        // inside that pass, once its update has counted to $DB.
        const uint8_t last_count = ram_byte(ms.at(gone - 1).m.ram, c + 70);
        EXPECT_TRUE(last_count == 0xDC || last_count == 0xDB) << std::hex << int{last_count};
    }
    // The spinner (X 1928) chases the player: its speed up to its top, 2
    // pixels a frame; moving away from him it skids, $1000 less a frame,
    // until it turns; its frame word 0, 4, 8 or 12; its look slot 0 with the
    // row's value.
    {
        const int put = first_frame(fr, 0x0720);
        ASSERT_GT(put, 0) << "the player left of the spinner";
        const auto ms = run.machines_at(span(put, put + 280));
        int skids = 0, turns = 0, seen = 0;
        for (auto it = ms.begin(); std::next(it) != ms.end(); ++it) {
            const auto& now = it->second.m.ram;
            const auto& next = std::next(it)->second.m.ram;
            const uint32_t a = record_of(now, kSpinner), b = record_of(next, kSpinner);
            if (!a || a != b) continue;
            ++seen;
            // At most its top speed; a frame may end inside a skid's update
            // between the step that takes the speed past zero and the one
            // that turns it, with the speed a step below zero.
            const auto speed = static_cast<int32_t>(ram_long(next, b + 44));
            EXPECT_TRUE(speed >= -0x1000 && speed <= 0x20000) << "frame " << std::next(it)->first << ": " << speed;
            EXPECT_EQ(ram_word(next, b + 72) & ~12u, 0u);
            EXPECT_EQ(ram_byte(next, b + 60) & 0x80, 0x80);
            if (fr[static_cast<size_t>(it->first) + 1].loop_frames != fr[static_cast<size_t>(it->first)].loop_frames + 1)
                continue;
            const bool player_left = ram_word(next, kPlayer) < ram_word(next, b);
            const uint8_t dir = ram_byte(now, a + 52);
            if (ram_byte(next, b + 52) != dir) {
                ++turns;
            } else if ((dir == 0) == player_left && ram_long(next, b + 44) == ram_long(now, a + 44) - 0x1000) {
                ++skids;
            }
        }
        EXPECT_GT(seen, 200);
        EXPECT_GT(skids, 0) << "a skid";
        EXPECT_GT(turns, 0) << "a turn";
    }

    // The jumper (X 512) with the player at X 384: its jump, 16 pixels a
    // frame up and (384 - 512) / 64 = 2 pixels a frame left for 64 frames;
    // its arm, spawned 33 pixels above it, the launch point the chain's
    // anchor; the arm's grab, the player dragged home along its path; the
    // jumper holding him as it comes home (a shield of level 1 on its last
    // hit given him on the way), then throwing him off: the throw's hit
    // spends the shield, which breaks into the four pieces of its list (two
    // of the gunner's shots, two resting objects), no health lost.
    const int jumper_put = first_frame(fr, 0x0180);
    ASSERT_GT(jumper_put, 0) << "the player left of the jumper";
    int thrown = -1;
    {
        const auto ms = run.machines_at(span(jumper_put, jumper_put + 620));
        int jumped = -1, launched = -1, dragged = 0, held = -1, drag_count = 0;
        uint32_t j = 0;
        for (const auto& [f, m] : ms) {
            const auto& ram = m.m.ram;
            const uint32_t r = record_of(ram, kJumper);
            if (!r) continue;
            j = r;
            if (jumped < 0 && ram_byte(ram, r + 33) == 2 && ram_word(ram, r + 68) == 64) {
                jumped = f;
                EXPECT_EQ(ram_word(ram, kPlayer), 384);
                EXPECT_EQ(ram_word(ram, r), 512);
                EXPECT_EQ(ram_long(ram, r + 44), 0x20000u);
                EXPECT_EQ(ram_byte(ram, r + 52), 0xFF);
                EXPECT_EQ(ram_long(ram, r + 48), 0x100000u);
                EXPECT_EQ(ram_byte(ram, r + 53), 0xFF);
                EXPECT_EQ(ram_byte(ram, r + 61), 0xFF);
            }
            const uint32_t arm = record_of(ram, kArm);
            // Its spawn done: a video frame may end inside the game's frame
            // that allocates the arm, before its set-up writes +92 over the
            // free record's $DEAD.
            if (launched < 0 && arm && ram_word(ram, arm + 92) != 0xDEAD) {
                launched = f;
                EXPECT_EQ(ram_long(ram, arm + 80) & 0xFFFFFF, r);
                EXPECT_EQ(ram_word(ram, arm + 92), ram_word(ram, r));
                EXPECT_EQ(ram_word(ram, arm + 94), ram_word(ram, r + 4) - 33);
                const uint32_t table = ram_long(ram, 0xFFAE40);
                EXPECT_EQ(ram_word(ram, table + 80), ram_word(ram, r));
                EXPECT_EQ(ram_word(ram, table + 82), ram_word(ram, r + 4) - 33);
                EXPECT_EQ(ram_byte(ram, r + 33), 4);
            }
            if (arm && ram_byte(ram, arm + 33) == 2) {
                // Dragged home, one path point a frame, his control held.
                if (dragged > 0 && fr[static_cast<size_t>(f)].loop_frames == fr[static_cast<size_t>(f) - 1].loop_frames + 1) {
                    EXPECT_EQ(ram_word(ram, arm + 68), drag_count - 1) << "frame " << f;
                }
                drag_count = ram_word(ram, arm + 68);
                ++dragged;
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_control_lock), 0xFF);
            }
            if (held < 0 && !arm && ram_byte(ram, r + 33) == 5 && ram_byte(ram, r + 60) == 0x81) {
                held = f;
                EXPECT_EQ(ram_byte(ram, kPlayer + 217), 0) << "his thrown mark cleared";
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_control_lock), 0xFF);
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_protect_count), 1) << "his shield";
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_protect_hits), 1);
            }
            // The throw is read once its routine has run to its end (the arm's
            // mark set after the hit): a video frame may end inside the hit,
            // while the shield's break spawns its pieces.
            if (held > 0 && thrown < 0 && ram_byte(ram, kPlayer + 217) == 0xFF && ram_byte(ram, r + 76) == 0xFF) {
                thrown = f;
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_control_lock), 0);
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_protect_count), 0) << "the shield broken";
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_protect_hits), 0);
                EXPECT_EQ(ram_word(ram, kPlayer + brmk::player_health), ram_word(ms.at(f - 1).m.ram, kPlayer + brmk::player_health));
                EXPECT_EQ(records_of(ram, 0x0400 | fixturecart::kShotType).size(), 2u) << "the shield's shots";
                EXPECT_EQ(records_of(ram, 0x0800 | fixturecart::kRestingType).size(), 2u) << "its resting pieces";
            }
        }
        EXPECT_GT(jumped, 0) << "the jump";
        EXPECT_GT(launched, jumped) << "the arm";
        EXPECT_GT(dragged, 0) << "the player dragged";
        EXPECT_GT(held, launched) << "held";
        EXPECT_GT(thrown, held) << "thrown";
        (void)j;
    }

    // Stomped again and again: each hit one step of its count, two hits a
    // pair (5 pairs); after the tenth its hit reaction ends in the defeat:
    // the defeat hook armed, the player's control held (1).
    {
        ASSERT_GT(thrown, 0);
        const auto ms = run.machines_at(span(thrown, static_cast<int>(fr.size())));
        std::vector<std::pair<int, int>> counts;
        int defeated = -1;
        for (const auto& [f, m] : ms) {
            const auto& ram = m.m.ram;
            const uint32_t r = record_of(ram, kJumper);
            if (!r) continue;
            const std::pair<int, int> now{ram_byte(ram, r + 77), ram_byte(ram, r + 78)};
            if (counts.empty() || counts.back() != now) counts.push_back(now);
            if (defeated < 0 && ram_byte(ram, r + 70) == 1) {
                defeated = f;
                EXPECT_EQ(ram_long(ram, brmk::timed_effect_hook), brmk::jumper_defeat_hook);
                EXPECT_EQ(ram_byte(ram, kPlayer + brmk::player_control_lock), 1);
            }
        }
        EXPECT_EQ(counts, (std::vector<std::pair<int, int>>{
                              {5, 2}, {5, 1}, {4, 2}, {4, 1}, {3, 2}, {3, 1}, {2, 2}, {2, 1}, {1, 2}, {1, 1}, {0, 2}}));
        EXPECT_GT(defeated, 0) << "the defeat";
    }
}
