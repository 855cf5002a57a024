// Free play from the flows' levels: a flow's script plays from reset until
// its level is in play (its set-up), then seeded random input takes over the
// pads for a few thousand frames, as a new player would play on: walking,
// jumping, the action buttons, the pause and its answers, Start. The play is
// translated with the routines' register contracts and the cartridge's
// unlaid bytes watched; it fails on a dispatch miss the game does not make
// itself, a floor halt, a contract breach or a use of unlaid bytes that no
// line of unlaid.txt names for the set-up (by its name, "level2_main";
// random input need not meet a line, so free play does not ask it to), each
// named with the set-up, the seed and the frame. A watchdog or
// another fatal condition of the runtime ends the process; what it was
// playing is printed on the way out.
//
// The same play with the whole program in the bench's floor is the soak
// (bench/fixture_free_play_soak.sh): the two runs' work RAM compared where
// both stand at the same point of the level loop.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixture_flow.h"

namespace fixtureflow {

// Where free play starts: the first frame in which `level` is in play (its
// frame body has run) and has counted `level_frames` of its own frames, as
// the flow's script plays there. A flow whose script places the level's
// objects only after the level has started names the level frame by which
// they are in.
struct FreePlayStart {
    const char* flow;
    uint16_t level;
    uint16_t level_frames = 1;
};

// Every set-up free play starts from: each level the flows play, from the
// flow that reaches it first or sets it up its own way.
const std::vector<FreePlayStart>& free_play_starts();
// "level18_families_a": the set-up's name (tests, the soak's command line).
std::string free_play_name(const FreePlayStart& s);
std::optional<FreePlayStart> free_play_start(const std::string& name);

// Seeded random pads, one frame after another: holds of random length, each
// a direction or none and any of A, B and C, and now and then a pause: Start
// tapped, a wait, and an answer (Start, A, B or C) to its banner or its
// window.
class RandomPads {
public:
    explicit RandomPads(uint64_t seed);
    uint16_t next();

private:
    struct Step {
        uint16_t pads;
        uint32_t frames;
    };
    uint64_t state_;
    std::deque<Step> steps_;
    uint32_t draw(uint32_t below);
    void plan();
};

struct FreePlay {
    FreePlayStart start;
    uint64_t seed = 0;
    Play play;  // play.free_from: the first frame of the random input (-1: the set-up was not reached)
    std::vector<std::string> list_faults;  // of unlaid.txt, read for the set-up's lines
};

struct FreePlayOptions {
    int frames = 0;  // of random input, after the set-up
    bool floor = false;
    bool watch = true;  // the register contracts (translated) and the unlaid bytes watched
    // Called after every frame of the random input (the machine readable).
    std::function<void(int frame)> after_frame;
    // Directed play instead of the random input: `scene`, called once at
    // the end of the set-up's frame, sets a scene by writes into work RAM
    // (the player put somewhere, a flag cleared); `pads` gives player 1's
    // pads of each frame of free play, counted from 0 (the machine
    // readable). Either left empty: none, the seeded random pads.
    std::function<void()> scene;
    std::function<uint16_t(int frame)> pads;
    // The set-up's script: given the text of the flow's own, the text to
    // play (a hold added before a press, say). Empty: the flow's own.
    std::function<std::string(const std::string&)> script;
};

// One free play: the set-up from reset by its flow's script, then `frames`
// of random input from `seed`.
FreePlay free_play(const FreePlayStart& start, uint64_t seed, const FreePlayOptions& o);

// What went wrong in a free play, one line each, every line naming the
// set-up, the seed and the frame; empty when it played clean.
std::vector<std::string> free_play_faults(const FreePlay& f, const FreePlayOptions& o);

// Seeds first, first + 1, ... (count of them), each a free play of
// `frames` frames from the set-up, translated with the watches; every fault
// a test failure.
void expect_free_play_clean(const FreePlayStart& start, uint64_t first_seed, int count, int frames);

}  // namespace fixtureflow
