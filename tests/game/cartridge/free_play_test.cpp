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


constexpr uint16_t kPadStart = 128, kPadA = 64;

// The lost-life states as the frames end: when a life was taken (the state
// set), when the dim (state 1) and the fade to black (state 2) were set up,
// when the restart cleared the state, and the frames in which a fade step
// ran from the dim on (a fade set up and stepped in one frame counts).
struct Loss {
    int taken = -1;
    int dim = -1;
    int to_black = -1;
    int restarted = -1;
    std::vector<int> steps;
};

class LossWatch {
public:
    // Follows the states after each frame of play; `playing` counts the
    // frames of level play since the level (re)started with no life lost.
    void after_frame(int frame) {
        const auto state = static_cast<int8_t>(glue_peek8(brmk::life_lost_state));
        const bool open = !losses.empty() && losses.back().restarted < 0;
        if (!open && state == 0) {
            if (glue_peek8(brmk::presentation_state) == 1) ++playing;
        } else {
            if (!open) {
                losses.emplace_back();
                losses.back().taken = frame;
            }
            Loss& l = losses.back();
            // The level frame looks at the state only once the fade count
            // is 0, after that frame's fade step: the frame whose step ends
            // the dim sets the fade to black up, and the one whose step ends
            // that restarts the level. Its end shows the next state, never
            // the count at 0: the steps the fade had left ran in it.
            if (state != last_state_ && (last_state_ == 1 || last_state_ == 2))
                for (int count = 0; count < last_count_; ++count) l.steps.push_back(frame);
            if (state == 1 && l.dim < 0) {
                l.dim = frame;
                last_count_ = 7;
            }
            if (state == 2 && l.to_black < 0) {
                l.to_black = frame;
                last_count_ = 7;
            }
            for (int count = glue_peek8(brmk::palette_fade_count); count < last_count_; ++count)
                l.steps.push_back(frame);
            if (state == 0) {
                l.restarted = frame;
                playing = 0;
            }
        }
        last_count_ = glue_peek8(brmk::palette_fade_count);
        last_state_ = state;
    }
    std::vector<Loss> losses;
    int playing = 0;

private:
    int last_count_ = 0;
    int last_state_ = 0;
};

// Each loss dims the palette in 7 steps and fades to black in 7 more, every
// step 4 frames after the one before (the fade step reads the frame counter
// once a frame, and always on the same side of the V-blank handler's count):
// a dim of 24 frames of steps and at most 4 of waiting for the counter's
// first multiple of 4, measured from `from`, within [dim_min, dim_max].
void expect_the_consoles_pace(const Loss& l, int from, int dim_min, int dim_max) {
    ASSERT_GE(l.dim, 0);
    ASSERT_GE(l.to_black, 0);
    ASSERT_GE(l.restarted, 0);
    ASSERT_EQ(l.steps.size(), 14u) << "seven steps of the dim, seven of the fade to black";
    for (size_t k = 1; k < l.steps.size(); ++k) {
        if (k != 7) {
            EXPECT_EQ(l.steps[k] - l.steps[k - 1], 4) << "step " << k;
        }
    }
    EXPECT_GE(l.steps[6] - from, dim_min) << "the dim";
    EXPECT_LE(l.steps[6] - from, dim_max) << "the dim";
    EXPECT_GE(l.steps[13] - l.to_black, 24) << "the fade to black";
    EXPECT_LE(l.steps[13] - l.to_black, 30) << "the fade to black";
}

// Puts the player below the level's bottom, from where he falls out of it.
void fall_out_of_the_level() { glue_poke16(brmk::player_record_a + brmk::object_y, 0x0800); }

// A held ends the level-start page that comes before each restart.
uint16_t a_on_the_level_start_page() { return glue_peek8(brmk::presentation_state) == 1 ? 0 : kPadA; }

// Lives lost in level 2 at several moments after the level (re)starts, each
// by putting the player below the level's bottom (the endless-lives switch
// keeps the game from ending): each loss dims and fades to black at the
// console's pace and restarts the level.
TEST(FreePlayLivesLost, EveryLostLifeFadesAtTheConsolesPace) {
    const auto start = fixtureflow::free_play_start("level2_main");
    ASSERT_TRUE(start);
    const std::vector<int> kill_after = {5, 40, 100, 250};  // level frames after each (re)start
    LossWatch watch;
    fixtureflow::FreePlayOptions o;
    o.frames = 1200;
    o.watch = false;
    o.scene = [] { glue_poke8(brmk::endless_lives_flag, 0xFF); };
    o.pads = [](int) { return a_on_the_level_start_page(); };
    o.after_frame = [&](int frame) {
        watch.after_frame(frame);
        if (watch.losses.size() < kill_after.size() && watch.playing == kill_after[watch.losses.size()])
            fall_out_of_the_level();
    };
    const fixtureflow::FreePlay f = fixtureflow::free_play(*start, 1, o);
    ASSERT_GE(f.play.free_from, 0) << "the set-up was not reached";
    ASSERT_EQ(watch.losses.size(), kill_after.size()) << "not every life was lost and the level restarted";
    for (size_t i = 0; i < watch.losses.size(); ++i) {
        const Loss& l = watch.losses[i];
        SCOPED_TRACE(testing::Message() << "life " << i << ", lost " << kill_after[i] << " frames after the start, at frame "
                                        << l.taken);
        expect_the_consoles_pace(l, l.dim, 24, 30);
        std::printf("life %zu: taken at %d, dim %d frames, to black %d, restart %d frames after it was taken\n", i,
                    l.taken, l.steps[6] - l.dim, l.steps[13] - l.to_black, l.restarted - l.taken);
    }
}

// The level-start page held 82, 83 or 99 frames before the flows' set-up
// presses A on it, then the first life lost at several moments after the
// level has faded in: it dims and fades to black at the console's pace (the
// level loop's frame wait, overrun by the frame before, lets the fade step
// read the frame counter once the V-blank handler, which the VDP raises
// early in line 224, has counted the frame, as in every other frame).
TEST(FreePlayLivesLost, TheFirstLifeAfterAHeldLevelStartPageFadesAtTheConsolesPace) {
    const auto start = fixtureflow::free_play_start("level2_main");
    ASSERT_TRUE(start);
    for (const int hold : {82, 83, 99}) {
        for (const int kill_after : {5, 100, 200}) {
            SCOPED_TRACE(testing::Message() << "the page held " << hold << " frames, the life lost " << kill_after
                                            << " level frames after the fade-in");
            LossWatch watch;
            fixtureflow::FreePlayOptions o;
            o.frames = kill_after + 200;
            o.watch = false;
            o.script = [hold](const std::string& script) {
                const std::string page = "WAIT_RAM8 FFD9BA FF\n";
                const size_t at = script.find(page + "PRESS A 80\n");
                EXPECT_NE(at, std::string::npos) << "the level-start page's A in the set-up's script";
                std::string held = script;
                if (at != std::string::npos) held.insert(at + page.size(), "WAIT " + std::to_string(hold) + "\n");
                return held;
            };
            o.pads = [](int) { return a_on_the_level_start_page(); };
            o.after_frame = [&](int frame) {
                watch.after_frame(frame);
                if (watch.losses.empty() && watch.playing == kill_after) fall_out_of_the_level();
            };
            const fixtureflow::FreePlay f = fixtureflow::free_play(*start, 1, o);
            ASSERT_GE(f.play.free_from, 0) << "the set-up was not reached";
            ASSERT_FALSE(watch.losses.empty()) << "no life was lost";
            const Loss& l = watch.losses.front();
            expect_the_consoles_pace(l, l.dim, 24, 30);
        }
    }
}

// Level restarts answered in the pause (Start, then A while its opening
// runs) at several moments of level 2's play: each restart dims in 25-28
// frames from the frame whose pads answer it, every step 4 frames apart, as
// a lost life does. The answer's pass leaves the level loop's first frame
// with no transfers queued, so that frame's fade step reads the frame
// counter near the V-interrupt's point of line 224; it must read it after
// the V-blank handler, as every later frame does.
TEST(FreePlayLivesLost, EveryRestartAnsweredInThePauseFadesAtTheConsolesPace) {
    const auto start = fixtureflow::free_play_start("level2_main");
    ASSERT_TRUE(start);
    const std::vector<int> pause_after = {40, 47, 61, 90, 133, 170};  // level frames after each (re)start
    constexpr int kStartFrames = 2, kWait = 3, kAnswerFrames = 3;
    LossWatch watch;
    std::vector<int> answered;  // the first frame of each answer's A
    int paused = -1;            // the frame Start was first held for the current pause
    uint16_t next_pads = 0;
    fixtureflow::FreePlayOptions o;
    o.frames = 1500;
    o.watch = false;
    o.pads = [&](int) { return next_pads; };
    o.after_frame = [&](int frame) {
        watch.after_frame(frame);
        next_pads = a_on_the_level_start_page();
        const size_t i = answered.size();
        if (i >= pause_after.size()) return;
        if (paused < 0 && watch.playing == pause_after[i] && watch.losses.size() == i) paused = frame + 1;
        if (paused < 0) return;
        const int k = frame + 1 - paused;  // the next frame's place in the pause
        if (k < kStartFrames) next_pads = kPadStart;
        else if (k >= kStartFrames + kWait && k < kStartFrames + kWait + kAnswerFrames) next_pads = kPadA;
        if (k == kStartFrames + kWait) answered.push_back(frame + 1);
        if (k == kStartFrames + kWait + kAnswerFrames) paused = -1;
    };
    const fixtureflow::FreePlay f = fixtureflow::free_play(*start, 1, o);
    ASSERT_GE(f.play.free_from, 0) << "the set-up was not reached";
    ASSERT_EQ(answered.size(), pause_after.size());
    ASSERT_EQ(watch.losses.size(), pause_after.size()) << "not every pause restarted the level";
    for (size_t i = 0; i < watch.losses.size(); ++i) {
        const Loss& l = watch.losses[i];
        SCOPED_TRACE(testing::Message() << "restart " << i << ", paused " << pause_after[i]
                                        << " frames after the start, answered at frame " << answered[i]);
        EXPECT_EQ(l.dim, l.taken) << "the restart sets the dim up at once";
        expect_the_consoles_pace(l, answered[i], 25, 28);
        std::printf("restart %zu: answered at %d, dim %d frames, to black %d\n", i, answered[i],
                    l.steps[6] - answered[i], l.steps[13] - l.to_black);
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
    for (const Row& row : {Row{"level6_life", 3, 3200}, Row{"level18_families_a", 13, 5800}}) {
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
