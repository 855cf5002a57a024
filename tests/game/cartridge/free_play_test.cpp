// Free play from every level the flows play (free_play.h): each set-up one
// test, so that ctest runs them side by side. Each plays a few seeds of
// random input from its set-up, translated with the register contracts
// watched. Directed play that takes the first-time pickups whose messages
// the flows mark as shown, so that their windows open. And free play that
// loses its last life and goes on through the closing screen and the front
// end to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <utility>
#include <vector>

#include "brmk_layout.h"
#include "flow_unlaid.h"
#include "free_play.h"
#include "genesis_runtime.h"

namespace fixtureflow {

// A set-up as the test's name gives it.
void PrintTo(const FreePlayStart& s, std::ostream* os) { *os << free_play_name(s); }

}  // namespace fixtureflow

namespace {

using fixtureflow::FreePlayStart;

constexpr uint64_t kFirstSeed = 1;
constexpr int kSeeds = 2;
constexpr int kFrames = 3000;

class FreePlayFrom : public ::testing::TestWithParam<FreePlayStart> {};

TEST_P(FreePlayFrom, PlaysWithoutAFault) {
    fixtureflow::expect_free_play_clean(GetParam(), kFirstSeed, kSeeds, kFrames);
}

INSTANTIATE_TEST_SUITE_P(TheFlows, FreePlayFrom, ::testing::ValuesIn(fixtureflow::free_play_starts()),
                         [](const ::testing::TestParamInfo<FreePlayStart>& info) {
                             return fixtureflow::free_play_name(info.param);
                         });

// A first-time pickup played from its set-up: the scene's word writes
// (the player put at the pickup; the pickup's first-time flag is clear in a
// new game), the pads held for `hold` frames once `wait` frames have passed
// and until the flag is set, nothing else; the flag and the message it
// opens.
struct FirstTimePickup {
    const char* set_up;
    std::vector<std::pair<uint32_t, uint16_t>> scene;
    int wait, hold;
    uint16_t pads;
    uint32_t flag;
    uint32_t message;
};

// A pickup as the test's name gives it.
void PrintTo(const FirstTimePickup& p, std::ostream* os) { *os << p.set_up; }

constexpr uint16_t kLeft = 4, kRight = 8, kC = 32;
constexpr uint32_t kPlayerX = brmk::player_record_a + brmk::object_x;
constexpr uint32_t kPlayerPrevX = brmk::player_record_a + brmk::player_prev_x;
constexpr uint32_t kPlayerY = brmk::player_record_a + brmk::object_y;

// Plane A's name table: 64 x 32 cells at VRAM $C000.
constexpr size_t kPlaneA = 0xC000, kPlaneAEnd = 0xD000;

// Enough frames for the pickup to be taken and its window to open, run its
// graphic and text, wait out its end and close.
constexpr int kFirstTimeFrames = 1200;

class FirstTimeMessage : public ::testing::TestWithParam<FirstTimePickup> {};

// The pickup is taken, its message opens with the descriptor's box (the
// window's set-up read its header) and closes again over the background it
// saved: plane A as it was at the end of the frame that asked for the
// message. Nothing unlaid is read on the way.
TEST_P(FirstTimeMessage, OpensAndClosesOnLaidData) {
    const FirstTimePickup& p = GetParam();
    const auto start = fixtureflow::free_play_start(p.set_up);
    ASSERT_TRUE(start) << p.set_up;
    fixtureflow::FreePlayOptions o;
    o.frames = kFirstTimeFrames;
    o.scene = [&p] {
        for (const auto& [at, value] : p.scene) glue_poke16(at, value);
    };
    o.pads = [&p](int frame) -> uint16_t {
        return frame >= p.wait && frame < p.wait + p.hold && glue_peek8(p.flag) == 0 ? p.pads : 0;
    };
    bool opened = false, closed = false;
    uint8_t flag = 0;
    uint32_t pointer = 0;
    std::vector<uint8_t> plane_asked, plane_closed;
    o.after_frame = [&](int) {
        const uint32_t was = pointer;
        flag = glue_peek8(p.flag);
        pointer = glue_peek32(brmk::sequence_pointer);
        if (pointer == p.message && glue_peek16(brmk::msg_width) == glue_peek8(p.message + 2) &&
            glue_peek16(brmk::msg_height) == glue_peek8(p.message + 3))
            opened = true;
        if (was == pointer || (was != p.message && pointer != p.message)) return;
        const std::vector<uint8_t> vram = bench::memories_now().vram;
        (pointer == p.message ? plane_asked : plane_closed).assign(vram.begin() + kPlaneA, vram.begin() + kPlaneAEnd);
        closed = pointer == 0 && opened;
    };
    const fixtureflow::FreePlay f = fixtureflow::free_play(*start, 0, o);
    for (const std::string& fault : fixtureflow::free_play_faults(f, o)) ADD_FAILURE() << fault;
    EXPECT_EQ(flag, 0xFF) << "the pickup was not taken";
    EXPECT_TRUE(opened) << "no window of the message at $" << std::hex << p.message;
    EXPECT_TRUE(closed) << "the message did not close";
    EXPECT_TRUE(plane_asked == plane_closed) << "plane A not restored where the window stood";
}

// The prize carrier of level 29: the player put above it comes down onto
// its top and holds it (Right tapped, as the jumpers flow does). The fuel
// pack of level 36 (at X 256, facing left): the player put right of it, once
// he has landed from the level's start, walks left into it with the action
// button (C) held, facing as it does.
INSTANTIATE_TEST_SUITE_P(
    FreePlay, FirstTimeMessage,
    ::testing::Values(FirstTimePickup{"level29_jumpers", {{kPlayerX, 0x0688}, {kPlayerPrevX, 0x0688}, {kPlayerY, 0x0080}},
                                      30, 30, kRight, brmk::first_time_carrier, brmk::carrier_message},
                      FirstTimePickup{"level36_contacts", {{kPlayerX, 0x0120}, {kPlayerPrevX, 0x0120}}, 60,
                                      600, kLeft | kC, brmk::first_time_fuel_pack, brmk::fuel_pack_message}),
    [](const ::testing::TestParamInfo<FirstTimePickup>& info) { return std::string(info.param.set_up); });


// Lives lost in level 2 at several moments after the level (re)starts, each
// by putting the player below the level's bottom, from where he falls out
// of it (the endless-lives switch keeps the game from ending): each loss dims the palette in 7 steps, fades
// to black in 7 more and restarts the level, and every step of a fade
// comes 4 frames after the one before, as the fade step reads the frame
// counter once a frame, right after the blank. A dim takes 24 frames of
// steps and at most 4 of waiting for the counter's first multiple of 4.
TEST(FreePlayLivesLost, EveryLostLifeFadesAtTheConsolesPace) {
    const auto start = fixtureflow::free_play_start("level2_main");
    ASSERT_TRUE(start);
    const std::vector<int> kill_after = {5, 40, 100, 250};  // level frames after each (re)start
    constexpr uint16_t kBelowTheLevel = 0x0800;
    constexpr uint16_t kPadA = 64;
    struct Loss {
        int taken = -1;      // life_lost_state set
        int dim = -1;        // the dim set up (state 1)
        int to_black = -1;   // the fade to black set up (state 2)
        int restarted = -1;  // the state cleared by the restart
        std::vector<int> steps;  // frames in which a fade step ran
    };
    std::vector<Loss> losses;
    int playing = 0;  // frames of level play since the (re)start
    uint8_t last_count = 0;
    fixtureflow::FreePlayOptions o;
    o.frames = 1200;
    o.watch = false;
    o.scene = [] { glue_poke8(brmk::endless_lives_flag, 0xFF); };
    // A held ends the level-start page that comes before each restart.
    o.pads = [](int) -> uint16_t { return glue_peek8(brmk::presentation_state) == 1 ? 0 : kPadA; };
    o.after_frame = [&](int frame) {
        const auto state = static_cast<int8_t>(glue_peek8(brmk::life_lost_state));
        const uint8_t count = glue_peek8(brmk::palette_fade_count);
        if (!losses.empty() && losses.back().restarted < 0) {
            Loss& l = losses.back();
            if (count < last_count) l.steps.push_back(frame);
            if (state == 1 && l.dim < 0) l.dim = frame;
            if (state == 2 && l.to_black < 0) l.to_black = frame;
            if (state == 0) {
                l.restarted = frame;
                playing = 0;
            }
        } else if (state == 0 && glue_peek8(brmk::presentation_state) == 1) {
            ++playing;
            if (losses.size() < kill_after.size() && playing == kill_after[losses.size()])
                glue_poke16(brmk::player_record_a + brmk::object_y, kBelowTheLevel);
        }
        if (state != 0 && (losses.empty() || losses.back().restarted >= 0)) {
            losses.emplace_back();
            losses.back().taken = frame;
        }
        last_count = count;
    };
    const fixtureflow::FreePlay f = fixtureflow::free_play(*start, 1, o);
    ASSERT_GE(f.play.free_from, 0) << "the set-up was not reached";
    ASSERT_EQ(losses.size(), kill_after.size()) << "not every life was lost and the level restarted";
    for (size_t i = 0; i < losses.size(); ++i) {
        const Loss& l = losses[i];
        SCOPED_TRACE(testing::Message() << "life " << i << ", lost " << kill_after[i] << " frames after the start, at frame "
                                        << l.taken);
        ASSERT_GE(l.dim, 0);
        ASSERT_GE(l.to_black, 0);
        ASSERT_GE(l.restarted, 0);
        ASSERT_EQ(l.steps.size(), 14u) << "seven steps of the dim, seven of the fade to black";
        for (size_t k = 1; k < l.steps.size(); ++k) {
            if (k != 7) {
                EXPECT_EQ(l.steps[k] - l.steps[k - 1], 4) << "step " << k;
            }
        }
        EXPECT_GE(l.steps[6] - l.dim, 24) << "the dim";
        EXPECT_LE(l.steps[6] - l.dim, 30) << "the dim";
        EXPECT_GE(l.steps[13] - l.to_black, 24) << "the fade to black";
        EXPECT_LE(l.steps[13] - l.to_black, 30) << "the fade to black";
        std::printf("life %zu: taken at %d, dim %d frames, to black %d, restart %d frames after it was taken\n", i,
                    l.taken, l.steps[6] - l.dim, l.steps[13] - l.to_black, l.restarted - l.taken);
    }
}

// Free play that loses the last life: the game over, the closing screen,
// the front end and the title, whose highlight reads its table at the
// index other code left in the phase word until its first colour step
// (unlaid.txt's free_play line). Each row a set-up other than the first
// flow's level and a seed whose play gets there, played some frames past
// the title's first.
TEST(FreePlayToTheTitle, AfterAGameOverPlaysWithoutAFault) {
    constexpr uint32_t kTitleHblank = 0x09FA16;  // the H-blank routine the title installs
    constexpr uint32_t kTitle = 0x09F510;        // the title's loop, which reads the highlight
    struct Row {
        const char* set_up;
        uint64_t seed;
        int frames;
    };
    for (const Row& row : {Row{"level6_life", 3, 3200}, Row{"level18_families_a", 2, 5250}}) {
        SCOPED_TRACE(row.set_up);
        const auto start = fixtureflow::free_play_start(row.set_up);
        ASSERT_TRUE(start);
        fixtureflow::FreePlayOptions o;
        o.frames = row.frames;
        int game_over = -1, title = -1;
        o.after_frame = [&](int frame) {
            if (game_over < 0 && glue_peek8(brmk::life_lost_state + 1) != 0) game_over = frame;
            if (game_over >= 0 && title < 0 && (glue_peek32(brmk::ram_hblank_vector + 2) & 0xFFFFFF) == kTitleHblank)
                title = frame;
        };
        const fixtureflow::FreePlay f = fixtureflow::free_play(*start, row.seed, o);
        for (const std::string& fault : fixtureflow::free_play_faults(f, o)) ADD_FAILURE() << fault;
        ASSERT_GE(game_over, 0) << "seed " << row.seed << ": no game over";
        ASSERT_GT(title, game_over) << "seed " << row.seed << ": not at the title after the game over";
        const bool highlight = std::any_of(f.play.result.unlaid.begin(), f.play.result.unlaid.end(),
                                           [title](const bench::Unlaid& u) {
                                               return u.routine == kTitle && u.frame >= title && u.listed >= 0;
                                           });
        EXPECT_TRUE(highlight) << "seed " << row.seed << ": the title read its highlight at an index the play left "
                               << "(else the seed no longer shows it: choose another)";
    }
}

}  // namespace
