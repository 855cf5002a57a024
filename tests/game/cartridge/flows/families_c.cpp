// The third families flow: level 2 with the families of cart_families_c.cpp
// placed from its placeholder cells by a script slot's list, played through.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::kind4_records;
using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;
using namespace fixturecart::families_c;

constexpr uint8_t kProjectileType = 0x25;  // what the emitter's set-up names
constexpr uint8_t kBurstType = 0x3B;       // the bomb's burst spawns $043B
constexpr uint8_t kWalkerBurstType = 0x01;  // the closing-in walker's spawn, $0401
constexpr uint8_t kThrowerChildType = 0x60;
constexpr uint8_t kPacerShotType = 0x3C;  // the pacer fires $043C

int16_t x_of(const std::vector<uint8_t>& r, uint32_t o) { return static_cast<int16_t>(ram_word(r, o)); }
int16_t y_of(const std::vector<uint8_t>& r, uint32_t o) { return static_cast<int16_t>(ram_word(r, o + 4)); }

}  // namespace

FIXTURE_FLOW(families_c, 3000) {
    const auto& fr = run.frames();
    // The first frame with the list's objects in play: the slot's writes
    // come once the level has run 64 frames, and the pass that places the
    // objects may still be setting them up when its frame ends, so from the
    // end of the next pass's frame on.
    int placed = -1;
    for (size_t i = 1; i < fr.size() && placed < 0; ++i)
        if (fr[i].level_number == 2 && fr[i].presentation == 1 && fr[i].loop_frames == 0x0042) placed = static_cast<int>(i);
    ASSERT_GT(placed, 0) << "level 2's play";
    std::set<int> frames;
    for (int f = placed; f < run.exit_frame(); ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);

    std::vector<int> emissions;
    int burst = -1, armed = -1, walker_burst = -1, trail_checks = 0, fired = -1, off_left_side = -1, off_right_side = -1,
        throws = 0;
    std::vector<int16_t> trail_x;  // the trail flyer's X at each frame's end
    for (auto it = ms.begin(); std::next(it) != ms.end(); ++it) {
        const int f = std::next(it)->first;
        const auto& now = it->second.m.ram;
        const auto& next = std::next(it)->second.m.ram;

        // The emitter emits on frames whose counter has no bit of its mask
        // ($3F): a straight projectile at its own X and Y (row 0's byte +21
        // is not 0: not raised), with row 0's facing, selector, directions
        // and X speed pixel.
        const std::vector<uint32_t> emitters = kind4_records(next, kEmitterType);
        ASSERT_EQ(emitters.size(), 1u) << "frame " << f;
        const std::vector<uint32_t> before = kind4_records(now, kProjectileType);
        for (uint32_t p : kind4_records(next, kProjectileType)) {
            // New: at the emitter's X, or 2 pixels on when it took the record
            // of a projectile freed off the screen in the frame, whose place in
            // the frame's run list it keeps (a projectile moves on 2 pixels a
            // frame).
            const int16_t e = x_of(next, emitters[0]);
            const bool was_there =
                std::find(before.begin(), before.end(), p) != before.end() && x_of(now, p) == e;
            if (was_there || (x_of(next, p) != e && x_of(next, p) != e + 2)) continue;
            emissions.push_back(f);
            // The frame counter had no bit of the mask when the emitter ran;
            // the vertical blank may have counted once more by the frame's end.
            EXPECT_LE(ram_word(next, brmk::frame_counter) & 0x3F, 1) << "frame " << f;
            EXPECT_EQ(y_of(next, p), y_of(next, emitters[0])) << "frame " << f;
            EXPECT_EQ(ram_byte(next, p + 20), 0x00);
            EXPECT_EQ(ram_byte(next, p + 60), 0x80);
            EXPECT_EQ(ram_byte(next, p + 52), 0x00);
            EXPECT_EQ(ram_byte(next, p + 45), 2);
        }

        // The hanging bomb is put back to its start height while its hold
        // counts, its speed to 0, so that it ends those frames at most the
        // pixel of one frame's fall from rest below it;
        // the frame after a move that met the map it bursts: gone, an
        // object $043B where it was.
        for (uint32_t b : kind4_records(next, kBombType)) {
            if (ram_word(next, b + 72) != 0) {
                const int below = ram_word(next, b + 4) - ram_word(next, b + 70);
                EXPECT_TRUE(below == 0 || below == 1) << "frame " << f << ": " << below;
            }
        }
        const std::vector<uint32_t> bombs = kind4_records(now, kBombType);
        if (bombs.size() == 1 && ram_byte(now, bombs[0] + 74) != 0) {
            burst = f;
            EXPECT_TRUE(kind4_records(next, kBombType).empty());
            const std::vector<uint32_t> bursts = kind4_records(next, kBurstType);
            ASSERT_EQ(bursts.size(), 1u);
            EXPECT_EQ(x_of(next, bursts[0]), x_of(now, bombs[0]));
            EXPECT_EQ(y_of(next, bursts[0]), y_of(now, bombs[0]));
        }

        // The trail flyer, on the ground and before the throws, keeps the offsets back to where it
        // was one, two and three frames before its last move.
        if (!kind4_records(next, kShellType).empty()) trail_x.clear();  // the throws' part: left alone
        const std::vector<uint32_t> flyers = kind4_records(next, kTrailFlyerType);
        if (flyers.size() == 1 && ram_byte(next, flyers[0] + 61) != 0) trail_x.clear();  // falling to the ground
        if (flyers.size() == 1 && ram_byte(next, flyers[0] + 61) == 0) {
            const uint32_t t = flyers[0];
            trail_x.push_back(x_of(next, t));
            const size_t n = trail_x.size();
            if (n >= 5) {
                const int16_t last = trail_x[n - 2];
                EXPECT_EQ(static_cast<int8_t>(ram_byte(next, t + 68)), trail_x[n - 3] - last) << "frame " << f;
                EXPECT_EQ(static_cast<int8_t>(ram_byte(next, t + 70)), trail_x[n - 4] - last) << "frame " << f;
                EXPECT_EQ(static_cast<int8_t>(ram_byte(next, t + 72)), trail_x[n - 5] - last) << "frame " << f;
                ++trail_checks;
            }
        }

        // The triple thrower tests every frame while the player is out of
        // its range; once he stands in front of it, 20-160 pixels away (put
        // there for the first throw at a shell), its count is reloaded to
        // 200 and it throws its three children (type 96) at once, each with
        // its row of the toss table (selector, Y direction and speed) and 4
        // pixels a frame across, from 36 above it.
        for (uint32_t t : kind4_records(next, kThrowerType)) {
            if (ram_word(next, t + 68) != 200 || ram_word(now, t + 68) == 199) continue;
            ++throws;
            std::vector<uint32_t> children;
            const std::vector<uint32_t> were = kind4_records(now, kThrowerChildType);
            for (uint32_t ch : kind4_records(next, kThrowerChildType))
                if (std::find(were.begin(), were.end(), ch) == were.end()) children.push_back(ch);
            ASSERT_EQ(children.size(), 3u) << "frame " << f;
            const uint8_t selectors[] = {1, 3, 1};
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(ram_byte(next, children[i] + 60), selectors[i]) << "frame " << f;
                EXPECT_EQ(ram_byte(next, children[i] + 53), 0xFF) << "frame " << f;
                EXPECT_EQ(ram_long(next, children[i] + 48), 0x20000u + 0x10000u * i) << "frame " << f;
                EXPECT_EQ(ram_long(next, children[i] + 44), 0x40000u) << "frame " << f;
            }
        }
        if (throws == 0) {
            for (uint32_t t : kind4_records(next, kThrowerType))
                EXPECT_LE(static_cast<int16_t>(ram_word(next, t + 68)), 0) << "frame " << f;
        }

        // The closing-in walker arms once the player is within 16 pixels
        // (state 1, selector $81, its countdown 50, one counted by the
        // frame's animation step); when the countdown has run out it
        // spawns $0401 12 pixels above itself and is defeated (the
        // behaviour's defeat: selector $FF), once.
        for (uint32_t w : kind4_records(next, fixturecart::kClosingWalkerType)) {
            if (armed < 0 && ram_byte(next, w + 33) == 1) {
                armed = f;
                EXPECT_EQ(ram_byte(next, w + 60), 0x81);
                EXPECT_EQ(ram_byte(next, w + 41), 49);
                EXPECT_LE(std::abs(x_of(next, w) - fr[static_cast<size_t>(f)].x_a), 16);
            }
            if (walker_burst < 0 && kind4_records(now, kWalkerBurstType).empty() &&
                kind4_records(next, kWalkerBurstType).size() == 1) {
                walker_burst = f;
                const uint32_t s = kind4_records(next, kWalkerBurstType)[0];
                EXPECT_EQ(x_of(next, s), x_of(next, w));
                EXPECT_EQ(y_of(next, s), y_of(next, w) - 12);
                EXPECT_EQ(ram_byte(next, s + 90) & 0x10, 0);
                EXPECT_EQ(ram_byte(next, w + 60), 0xFF);
            }
        }
        EXPECT_LE(kind4_records(next, kWalkerBurstType).size(), 1u) << "frame " << f;

        // The pacing shooter, facing right with the player behind it (52
        // pixels on) at the pose steps of value 10, fires backward, every
        // 50 frames while they last and he is in its reach: its cool-down
        // reloaded to 50, the shot ($043C) 16 pixels behind and 20 above
        // where it stood, facing the other way, 3 pixels a frame, in the
        // air.
        for (uint32_t p : kind4_records(next, fixturecart::kPacerType)) {
            if (ram_word(next, p + 74) != 50 || ram_word(now, p + 74) != 0) continue;
            fired = f;
            EXPECT_EQ(ram_byte(next, p + 20), 0x00);
            EXPECT_GE(ram_byte(next, p + 70), 12) << "a step of value 10";
            EXPECT_LE(ram_byte(next, p + 70), 17) << "a step of value 10";
            const std::vector<uint32_t> shots = kind4_records(next, kPacerShotType);
            ASSERT_EQ(shots.size(), 1u);
            EXPECT_EQ(x_of(next, shots[0]), x_of(now, p) - 16);
            EXPECT_EQ(y_of(next, shots[0]), y_of(now, p) - 20);
            EXPECT_EQ(ram_byte(next, shots[0] + 20), 0xFF);
            EXPECT_EQ(ram_word(next, shots[0] + 44), 3);
            EXPECT_EQ(ram_byte(next, shots[0] + 61), 0xFF);
        }

        // The thrown objects (kind 8) bounce off the shells' sides: the one
        // thrown right off the right shell's left side, the one thrown left
        // off the left shell's right side; each turned back with its speed's
        // pixel word halved (at most half of what it flew with).
        for (uint32_t i = 0; i < brmk::object_pool_count; ++i) {
            const uint32_t o = brmk::object_pool + brmk::object_record_size * i;
            if (ram_byte(now, o + 30) != 8 || ram_byte(now, o + 31) != fixturecart::families_c::kHeldType) continue;
            if (ram_byte(next, o + 30) != 8 || ram_byte(now, o + 76) == 0 || ram_byte(now, o + 61) == 0) continue;
            const uint8_t was = ram_byte(now, o + 52), is = ram_byte(next, o + 52);
            if (was == is || is == 1 || was == 1) continue;
            (was == 0 ? off_left_side : off_right_side) = f;
            EXPECT_LE(ram_word(next, o + 44), ram_word(now, o + 44) >> 1) << "frame " << f;
            // Beside a shell on the side it came from.
            bool beside = false;
            for (uint32_t shell : kind4_records(next, kShellType))
                beside = beside || (was == 0 ? x_of(next, o) < x_of(next, shell) : x_of(next, o) > x_of(next, shell));
            EXPECT_TRUE(beside) << "frame " << f << ": off the shell on its side";
        }
    }
    EXPECT_GT(off_left_side, 0) << "a bounce off a shell's left side";
    EXPECT_GT(off_right_side, 0) << "a bounce off a shell's right side";
    EXPECT_GT(throws, 0) << "the triple thrower threw";
    EXPECT_GE(emissions.size(), 10u) << "the emitter emitted, every 64th frame";
    EXPECT_GT(burst, 0) << "the bomb burst";
    EXPECT_GT(trail_checks, 100) << "the trail flyer flew";
    ASSERT_GT(armed, 0) << "the walker armed";
    EXPECT_EQ(walker_burst - armed, 50);
    EXPECT_GT(fired, 0) << "the pacer fired";
}
