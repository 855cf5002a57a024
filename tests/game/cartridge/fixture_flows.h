// The fixture cartridge's flows, side by side: each flow is an input script
// of the product's format (flows/NAME.script) with checks of its own
// (flows/NAME.cpp, one FIXTURE_FLOW), played from reset on the whole
// fixture cartridge. Each flow is one test of the program fixture_flows_test
// and one ctest test (fixture_flow.NAME), so that they run in parallel; each
// plays its script translated, with the routines' register contracts
// watched, runs its checks on that play, plays it again with the whole
// program in the bench's floor and compares the co-simulation state hash
// after every frame, describing the first frame that differs. Each writes
// the routine entries its translated play entered into the build tree, and
// the reach test (fixture_flow.reach) merges them over every flow and holds
// them against unreached.txt.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fixture_flow.h"

namespace fixtureflow {

// What a flow's checks see: its translated play, and the machine at the end
// of chosen frames of it.
class FlowRun {
public:
    FlowRun(Options options, const Play& play) : options_(std::move(options)), play_(play) {}
    const Play& play() const { return play_; }
    const std::vector<FrameEnd>& frames() const { return play_.frames; }
    int exit_frame() const { return play_.exit_frame; }
    // The machines at the ends of these frames: the flow played again,
    // translated, once, up to the last of them. Ask for all the frames a
    // check needs at once: each call is a play of its own.
    std::map<int, Machine> machines_at(const std::set<int>& frames) const;
    // Work RAM at the end of one frame (a play of its own).
    std::vector<uint8_t> ram_at(int frame) const;

private:
    Options options_;
    const Play& play_;
};

struct Flow {
    const char* name;
    int frames;      // frames at most: the script's EXIT must come within them
    bool past_exit;  // play all of them, past the EXIT (else the play ends with the EXIT's frame)
    void (*checks)(const FlowRun& run);
};

// Registers a flow (FIXTURE_FLOW does); returns 0.
int add_flow(const Flow& flow);
// Every flow of the program, by name.
const std::map<std::string, Flow>& flows();

// The flow's script, and the file its test writes its entered routine
// entries to.
std::string script_of(const std::string& name);
std::string result_of(const std::string& name);

// The test of one flow (above).
void play_flow(const std::string& name);

// Bytes, big-endian words and longs of a work-RAM image at a 68000 address
// ($FF0000 up, or its low 16 bits).
inline uint8_t ram_byte(const std::vector<uint8_t>& ram, uint32_t at) { return ram[at & 0xFFFF]; }
inline uint16_t ram_word(const std::vector<uint8_t>& ram, uint32_t at) {
    const size_t o = at & 0xFFFF;
    return static_cast<uint16_t>(ram[o] << 8 | ram[(o + 1) & 0xFFFF]);
}
inline uint32_t ram_long(const std::vector<uint8_t>& ram, uint32_t at) {
    return static_cast<uint32_t>(ram_word(ram, at)) << 16 | ram_word(ram, at + 2);
}

// The records of the object pool holding an object of this kind/type
// word, in pool order.
std::vector<uint32_t> records_of(const std::vector<uint8_t>& ram, uint16_t kind_type);
// The live records of the object pool holding a kind-4 object of `type`,
// in pool order.
std::vector<uint32_t> kind4_records(const std::vector<uint8_t>& ram, uint8_t type);

// The live records of the effect pool (a level's 24) holding an effect of
// this kind, in pool order.
std::vector<uint32_t> effects_of(const std::vector<uint8_t>& ram, uint16_t kind);

// The addresses the game itself jumps to without a routine there, which
// the miss path runs in the floor until they return: not faults of a flow.
bool resumed_in_floor(const bench::Miss& m);

// What a play met, one line each: a dispatch miss, a floor halt, a use of
// cartridge bytes nobody laid (a broken register contract: the bench's
// bench::describe_breach).
std::string miss_text(const bench::Miss& m);
std::string floor_halt_text(const bench::FloorHalt& h);
std::string unlaid_text(const bench::Unlaid& u);

}  // namespace fixtureflow

// A flow: FIXTURE_FLOW(name, frames) { checks on `run` }. The name is the
// script's (flows/name.script) and the ctest test's (fixture_flow.name).
#define FIXTURE_FLOW_WITH(NAME, FRAMES, PAST_EXIT)                                                              \
    static void fixture_flow_checks_##NAME(const fixtureflow::FlowRun& run);                                  \
    [[maybe_unused]] static const int fixture_flow_added_##NAME =                                             \
        fixtureflow::add_flow({#NAME, FRAMES, PAST_EXIT, fixture_flow_checks_##NAME});                        \
    TEST(FixtureFlow, NAME) { fixtureflow::play_flow(#NAME); }                                                \
    static void fixture_flow_checks_##NAME([[maybe_unused]] const fixtureflow::FlowRun& run)
#define FIXTURE_FLOW(NAME, FRAMES) FIXTURE_FLOW_WITH(NAME, FRAMES, false)
// A flow that plays all its frames, the frames after the script's EXIT
// compared too.
#define FIXTURE_FLOW_PAST_EXIT(NAME, FRAMES) FIXTURE_FLOW_WITH(NAME, FRAMES, true)
