// The fixture cartridge played in process from reset, frame by frame, on the
// routine bench: the game's translation, or the whole program in the bench's
// floor (every routine bypassed, so the floor runs the program's own 68000
// code on the translation's terms), with an input script driving the pads
// as the product's frame loop does. After every frame it records the
// co-simulation state hash, so that two runs can be compared frame by frame
// and the first frame where they differ described.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cosim_state.h"
#include "routine_bench.h"

namespace fixtureflow {

struct Options {
    bool floor = false;      // the whole program in the bench's floor
    int frames = 0;          // frames to run
    std::string script;      // an input script (empty: no input)
    bool stop_at_exit = false;  // end with the frame after which the script's EXIT ran
    int capture_frame = -1;  // keep the machine as it is at the end of this frame
    std::set<int> capture_frames;  // and at the ends of these (Play::captured_at)
    bool watch_contracts = false;  // the routines' register contracts watched (translated)
    // The unlaid-data watch (bench::Case::watch_unlaid), with the ranges the
    // flow reads unlaid on purpose; optionally ending the play with the
    // frame in which it first met something else.
    bool watch_unlaid = false;
    std::vector<bench::ListedRange> unlaid_listed;
    bool stop_at_unlaid = false;
    // Cartridge ranges whose pieces the fixture leaves out: every piece
    // that touches one is not laid.
    std::vector<bench::Range> unlay;
    // Free play: asked after every frame the script still drives; once it
    // answers true the script is left (its later lines never run) and
    // `free_pads` gives the pads of every frame after that one.
    std::function<bool(int frame)> set_up_reached;
    std::function<std::array<uint16_t, 2>(int frame)> free_pads;
    int free_frames = 0;  // frames of free play, after which the play ends (0: up to `frames`)
    // Called after every frame, after its hash (the machine readable).
    std::function<void(int frame)> after_frame;
    // A fault: at the end of frame `fault_frame`, before its hash, the
    // work-RAM byte at `fault_addr` is XORed with `fault_xor`.
    int fault_frame = -1;
    uint32_t fault_addr = 0;
    uint8_t fault_xor = 0;
    // Called at the end of every frame, before anything is recorded: the
    // test's own settings of the runtime, made after the run's cold reset.
    std::function<void(int frame)> each_frame;
};

// The machine at the end of a frame, beyond what its hash condenses.
struct Machine {
    bench::Memories m;
    uint32_t audio_cycles = 0, stamp_rebase = 0, master_cycle = 0, z80_debt = 0;
    int vint_latched = 0;
    uint16_t z80_pc = 0, z80_sp = 0;
};

struct FrameEnd {
    uint64_t hash = 0;
    CosimSubHashes sub{};
    // Where the game was: the floor's PC, or the innermost routine the
    // dispatcher ran for the translation (0 when none).
    uint32_t where = 0;
    // A few of the game's own variables, to follow the flow.
    uint16_t level_number = 0, loop_frames = 0, hblank_target_low = 0;
    uint8_t presentation = 0;
    // The animation script each player record plays, and where the first
    // one is.
    uint32_t script_a = 0, script_b = 0;
    int16_t x_a = 0, y_a = 0;
};

struct Play {
    std::string error;             // the run could not be set up
    bench::Result result;
    std::vector<FrameEnd> frames;  // one per frame run
    std::optional<Machine> captured;
    std::map<int, Machine> captured_at;
    int exit_frame = -1;           // the frame after which the script's EXIT ran
    int free_from = -1;            // the first frame of free play (Options::set_up_reached)
    double seconds = 0;            // wall time of the frames
};

Play play(const Options& o);

// The first frame whose hash differs between two runs (over the frames
// both ran), or -1.
int first_difference(const Play& a, const Play& b);

// What differs at the end of one frame between two machines (the same frame
// of two runs): the sub-hashes that differ, where each run was, and the
// first differing registers, bytes and words of each memory.
std::vector<std::string> describe(int frame, const Play& translated, const Play& floor, const Machine& t,
                                  const Machine& f);

// The routine an address lies in: the nearest routine entry at or below it,
// or the not-built entry the fixture stubs there.
uint32_t routine_of(uint32_t addr);

}  // namespace fixtureflow
