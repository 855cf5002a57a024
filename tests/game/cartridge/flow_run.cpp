// The test of one flow: its translated play (register contracts watched),
// its own checks, its play in the floor and the comparison frame by frame;
// and its entered routine entries written for the reach test.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "brmk_layout.h"
#include "brmk_resume_sites.h"
#include "cart_data.h"
#include "cart_kind8.h"
#include "fixture_flows.h"
#include "flow_reach.h"
#include "flow_unlaid.h"
#include "genesis_runtime.h"
#include "recomp_dispatch.h"
#include "test_adapter.h"

namespace fixtureflow {

namespace {

std::map<std::string, Flow>& registry() {
    static std::map<std::string, Flow> r;
    return r;
}

std::string hex(uint32_t v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// The run could be set up, met no miss or halt the game's code does not
// make itself, and played the frames it should.
void expect_clean(const Play& p, const char* run, const Flow& flow) {
    ASSERT_EQ(p.error, "") << run;
    for (const bench::Miss& m : p.result.misses)
        if (!resumed_in_floor(m)) ADD_FAILURE() << run << ": " << miss_text(m);
    for (const bench::FloorHalt& h : p.result.floor_halts) ADD_FAILURE() << run << ": " << floor_halt_text(h);
    ASSERT_GE(p.exit_frame, 0) << run << ": the script did not reach its EXIT in " << flow.frames << " frames";
    EXPECT_EQ(static_cast<int>(p.frames.size()), flow.past_exit ? flow.frames : p.exit_frame + 1) << run;
}

// Fails with the description of the first frame where the two runs differ,
// both played again to that frame to see the machines there.
void expect_same_frames(const Play& t, const Play& f, const Options& translated, const Options& floor) {
    const int d = first_difference(t, f);
    if (d < 0) return;
    Options a = translated;
    Options b = floor;
    a.frames = b.frames = d + 1;
    a.capture_frame = b.capture_frame = d;
    a.watch_contracts = false;
    const Play t2 = play(a);
    const Play f2 = play(b);
    ASSERT_TRUE(t2.captured && f2.captured);
    std::string report;
    for (const std::string& line : describe(d, t2, f2, *t2.captured, *f2.captured)) report += "\n  " + line;
    ADD_FAILURE() << "the translation and the floor differ first at frame " << d << ":" << report;
}

// Each routine whose calls broke its register contract, once.
void expect_contracts_kept(const Play& p) {
    for (const bench::ContractBreach& b : p.result.contract_breaches) ADD_FAILURE() << bench::describe_breach(b);
}

// Each row of the unlaid-data watch that no line of unlaid.txt names.
void expect_laid(const Play& p, const char* run) {
    for (const bench::Unlaid& u : p.result.unlaid)
        if (u.listed < 0) ADD_FAILURE() << run << ": " << unlaid_text(u);
}

// The flow's lines of unlaid.txt.
std::vector<ListedRead> flow_listed_reads(const std::string& name) {
    std::vector<std::string> faults;
    std::vector<ListedRead> mine = listed_reads({name}, &faults);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    return mine;
}

// Where each frame's end finds the game, as a state saved there shows it to
// a new session. The saver knows the game fiber's call levels; a new session
// has only the saved 68000 stack (glue_stack_resumable_at), which shows every
// level that waits on a call and, by its last call, the level that runs.
// From it, a restart at either main loop may take the game up only where the
// fiber says so too; and wherever the innermost level of the game's sequence
// waits on a call, the two say the same (its routine's code holds the return
// address). Frames in a main loop's pass that the stack cannot show are
// counted for the report.
struct StackVerdicts {
    std::vector<std::string> faults;
    int loop_frames = 0;         // frames a restart at the loop of the game's mode takes up
    int unseen_loop_frames = 0;  // of them, the ones the stack cannot show
};

// The innermost call level that runs a routine of the game's sequence, and
// whether a level inside it (a call it waits for) runs too.
struct SequenceLevel {
    uint32_t routine = 0;
    bool waits = false;
};

SequenceLevel sequence_level() {
    SequenceLevel found;
    bool inner = false;
    for (const RecompTailFrame* f = g_recomp_tail_frame; f; f = f->prev) {
        const uint32_t addr = f->addr & 0xFFFFFF;
        for (const GameResumeSite& site : kBrmkResumeSites) {
            if (site.routine == addr) return {addr, inner};
        }
        inner = true;
    }
    return found;
}

void judge_frame(int frame, StackVerdicts* v) {
    testadapter::spec.resume_sites = kBrmkResumeSites;
    testadapter::spec.resume_site_count = static_cast<int>(std::size(kBrmkResumeSites));
    const uint8_t mode = g_ram[brmk::game_mode & 0xFFFF];
    const SequenceLevel level = sequence_level();
    for (uint32_t pc : {kBrmkMapModeLoop, kBrmkLevelPlayLoop}) {
        const int fiber = glue_fiber_resumable_at(pc);
        const int stack = glue_stack_resumable_at(g_ram, g_cpu.A[7], pc);
        if (stack > fiber || (level.waits && stack != fiber))
            v->faults.push_back("frame " + std::to_string(frame) + ": a restart at $" + hex(pc, 6) +
                                (fiber ? " takes up" : " does not take up") + " the game in $" +
                                hex(level.routine, 6) + (level.waits ? " (waiting on a call)" : "") +
                                ", the stack says otherwise");
        if (pc == (mode == 0 ? kBrmkMapModeLoop : kBrmkLevelPlayLoop) && fiber) {
            v->loop_frames += 1;
            if (!stack) v->unseen_loop_frames += 1;
        }
    }
    testadapter::spec.resume_sites = nullptr;
    testadapter::spec.resume_site_count = 0;
}

void write_result(const std::string& name, const Play& p) {
    FlowResult r;
    r.flow = name;
    r.program = program_identity();
    r.script = file_digest(script_of(name));
    r.entered = p.result.entered;
    const std::string path = result_of(name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << result_text(r);
        ASSERT_TRUE(out.good()) << "cannot write " << temp;
    }
    std::filesystem::rename(temp, path);
}

}  // namespace

std::string miss_text(const bench::Miss& m) {
    return "a dispatch miss at $" + hex(m.at, 6) + " (an entry the fixture does not name as not built)";
}

std::string floor_halt_text(const bench::FloorHalt& h) {
    return "the floor halted at $" + hex(h.pc, 6) + " in $" + hex(h.entry, 6) + " (opcode $" + hex(h.opcode, 4) + ")";
}

std::vector<uint32_t> records_of(const std::vector<uint8_t>& ram, uint16_t kind_type) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < brmk::object_pool_count; ++i) {
        const uint32_t r = brmk::object_pool + brmk::object_record_size * i;
        if (ram_word(ram, r + brmk::object_kind) == kind_type) out.push_back(r);
    }
    return out;
}

std::vector<uint32_t> kind4_records(const std::vector<uint8_t>& ram, uint8_t type) {
    return records_of(ram, static_cast<uint16_t>(0x0400 | type));
}

std::vector<uint32_t> effects_of(const std::vector<uint8_t>& ram, uint16_t kind) {
    constexpr uint32_t kLevelEffects = 24;
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < kLevelEffects; ++i) {
        const uint32_t e = brmk::effect_records + brmk::effect_record_size * i;
        if (ram_word(ram, e + brmk::effect_kind) == kind) out.push_back(e);
    }
    return out;
}

bool resumed_in_floor(const bench::Miss& m) {
    // Code the miss path interprets until it returns to translated code: one
    // address a line.
    static const uint32_t resumed[] = {
        0x0C4AEE, 0x0C4B6E,  // the logo animation's resumes, at the count steps inside its decoding loops
        0x0B1A6A, 0x0B1AD4,  // the anti-diagonal and diagonal reveals' loop heads after each diagonal
        0x0B5258, 0x0B5262,  // the two rules of the test for an edge beside the player
        brmk::record_bucket_code,  // the sprite build's bucket routine, run from its copy in work RAM
        brmk::grey_fragment_mode3, brmk::grey_fragment_mode_ff,  // the palette modes' colour fragments
        fixturecart::kTopRowContinuation, fixturecart::kBottomRowContinuation,  // a streamed layer's new rows
        brmk::jumper_hook, brmk::jumper_defeat_hook,  // the arm-launching jumper's hooks, called by the level frame
        fixturecart::kJumperWorkSetUp,  // the set-up routine of the jumper's and its arm's types
        brmk::command_branch_table,  // the frame box's handler of the commands of counted length
        fixturecart::kind8::kLanderRoutine,  // the kind-8 flow's type routine, called by the kind-8 type step
        fixturecart::kind8::kLanderCheck,  // the kind-8 flow's lander's place check
        brmk::bounce_end_step,  // where a dying landing bounce goes on
        brmk::piece_touch_resume,  // where a kind-8 object that met a pool-B piece goes on
        brmk::kind9_left_side_routine, brmk::kind9_right_side_routine,  // a rising player at a block's side
        fixturecart::families_c::kEmitterSetUp,  // the periodic emitter's set-up
        fixturecart::families_c::kBombSetUp,  // the hanging bomb's set-up
        fixturecart::kGroupsSetUp,  // the groups flow's boss type's set-up
    };
    if (m.declined) return false;
    for (uint32_t at : resumed)
        if (m.at == at) return true;
    return false;
}

std::map<int, Machine> FlowRun::machines_at(const std::set<int>& frames) const {
    if (frames.empty()) return {};
    Options o = options_;
    o.floor = false;
    o.watch_contracts = false;
    o.stop_at_exit = false;
    o.frames = *frames.rbegin() + 1;
    o.capture_frames = frames;
    Play p = fixtureflow::play(o);
    EXPECT_EQ(p.error, "");
    for (int f : frames) EXPECT_TRUE(p.captured_at.count(f)) << "the machine at frame " << f;
    return std::move(p.captured_at);
}

std::vector<uint8_t> FlowRun::ram_at(int frame) const {
    std::map<int, Machine> m = machines_at({frame});
    return m.count(frame) ? m.at(frame).m.ram : std::vector<uint8_t>(0x10000);
}

int add_flow(const Flow& flow) {
    registry().emplace(flow.name, flow);
    return 0;
}

const std::map<std::string, Flow>& flows() { return registry(); }

std::string script_of(const std::string& name) { return std::string(BRMK_FLOWS_DIR) + "/" + name + ".script"; }
std::string result_of(const std::string& name) { return std::string(BRMK_FLOW_RESULTS) + "/" + name + ".entered"; }

void play_flow(const std::string& name) {
    auto it = flows().find(name);
    ASSERT_NE(it, flows().end()) << "no flow " << name;
    const Flow& flow = it->second;
    // A result left by an earlier run must not stand for this one.
    std::filesystem::remove(result_of(name));

    Options o;
    o.frames = flow.frames;
    o.script = script_of(name);
    o.stop_at_exit = !flow.past_exit;
    o.watch_contracts = true;
    o.watch_unlaid = true;
    const std::vector<ListedRead> listed = flow_listed_reads(name);
    for (const ListedRead& r : listed) o.unlaid_listed.push_back(r.range);
    StackVerdicts verdicts;
    Options judged = o;
    judged.after_frame = [&verdicts](int frame) { judge_frame(frame, &verdicts); };
    const Play t = play(judged);
    expect_clean(t, "translated", flow);
    expect_laid(t, "translated");
    if (::testing::Test::HasFatalFailure()) return;
    write_result(name, t);
    std::printf("flow %s: entered %zu of %u routine entries\n", name.c_str(), t.result.entered.size(),
                game_dispatch_table_size());
    expect_contracts_kept(t);
    for (const std::string& f : verdicts.faults) ADD_FAILURE() << f;
    std::printf("flow %s: the stack shows %d of the %d frames in a main loop's pass\n", name.c_str(),
                verdicts.loop_frames - verdicts.unseen_loop_frames, verdicts.loop_frames);

    flow.checks(FlowRun(o, t));

    Options fo = o;
    fo.floor = true;
    fo.watch_contracts = false;
    const Play f = play(fo);
    expect_clean(f, "floor", flow);
    expect_laid(f, "floor");
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto met = [i](const Play& p) {
            return std::any_of(p.result.unlaid.begin(), p.result.unlaid.end(),
                               [i](const bench::Unlaid& u) { return u.listed == static_cast<int>(i); });
        };
        EXPECT_TRUE(met(t) || met(f)) << "unlaid.txt names " << listed[i].flow << "'s read of $"
                                      << hex(listed[i].range.lo, 6) << "-$" << hex(listed[i].range.hi, 6)
                                      << ", which it no longer makes: remove the line";
    }
    EXPECT_EQ(f.exit_frame, t.exit_frame);
    expect_same_frames(t, f, o, fo);
    const double frames = static_cast<double>(t.frames.size());
    std::printf("flow %s: %zu frames: translated %.0f frames/s, floor %.0f frames/s\n", name.c_str(), t.frames.size(),
                frames / t.seconds, static_cast<double>(f.frames.size()) / f.seconds);
}

}  // namespace fixtureflow
