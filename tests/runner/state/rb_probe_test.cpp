// The determinism probe's logic against a small stand-in for the rollback
// state and the simulation step, so that every branch can be driven: the
// configuration from the environment, passes that agree, a divergence at a
// chosen step, an asymmetric restore, a failed save and a failed restore
// (after which the live state is back), passes abandoned because a tick did
// not run or the state moved outside the probe, the self test, the cost
// summary and both scans. Each configuration runs in a child process of its
// own, since the probe reads its environment once.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "genesis_runtime.h"
#include "probe_child.h"
#include "rb_probe.h"
#include "rb_state.h"

// ---------------------------------------------------------------------------
// The stand-in: a state of three numbers, a blob that is a copy of it, a
// digest that separates the accumulator ("ram") from the input and tick
// count ("input"), and a step that folds the pad into the accumulator.

namespace fake {

struct State {
    uint32_t ticks;
    uint32_t acc;
    GenesisSimInput in;
};

State s;
uint32_t noise;              // added by every step; not part of the state
int fail_saves;              // the next n saves fail
bool fail_snapshot_load;     // a blob of another tick than the live one is refused
bool forget_acc_on_restore;  // such a blob leaves the accumulator as it is
int selftests;
int resim_pre_raster;
uint32_t unrestored;  // changed by every step, restored by nothing
int has_fiber;
uint64_t stack[32];

constexpr uint64_t mix(uint64_t v) { return (v + 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull; }

}  // namespace fake

size_t genesis_rb_bound() { return 8 + sizeof(fake::State); }

size_t genesis_rb_save(void* dst, size_t cap) {
    if (fake::fail_saves > 0) {
        fake::fail_saves -= 1;
        return 0;
    }
    if (!dst || cap < genesis_rb_bound()) return 0;
    std::memcpy(dst, "FAKEBLOB", 8);
    std::memcpy(static_cast<uint8_t*>(dst) + 8, &fake::s, sizeof fake::s);
    return genesis_rb_bound();
}

int genesis_rb_load(const void* src, size_t len) {
    if (len != genesis_rb_bound() || std::memcmp(src, "FAKEBLOB", 8) != 0) return 0;
    fake::State in;
    std::memcpy(&in, static_cast<const uint8_t*>(src) + 8, sizeof in);
    const bool other_tick = in.ticks != fake::s.ticks;
    if (other_tick && fake::fail_snapshot_load) {
        fake::s.acc = 0xDEADBEEF;  // a load that fails half-way
        return 0;
    }
    if (other_tick && fake::forget_acc_on_restore) in.acc = fake::s.acc;
    fake::s = in;
    return 1;
}

void genesis_rb_digest(GenesisRbDigest* out) {
    *out = GenesisRbDigest{};
    uint64_t input = fake::s.ticks;
    for (uint16_t p : fake::s.in.pad) input = fake::mix(input ^ p);
    out->part[GENESIS_RB_PART_RAM] = fake::mix(fake::s.acc);
    out->part[GENESIS_RB_PART_INPUT] = fake::mix(input);
    out->master = fake::mix(out->part[GENESIS_RB_PART_RAM] ^ fake::mix(out->part[GENESIS_RB_PART_INPUT]));
}

const char* genesis_rb_part_name(int part) {
    static const char* const kNames[] = {"exec", "cpu", "sched", "ram", "vdp", "bus",
                                         "z80",  "fm",  "psg",   "evq", "input", "game"};
    return part >= 0 && part < GENESIS_RB_PART_COUNT ? kNames[part] : "?";
}

int genesis_rb_selftest() {
    fake::selftests += 1;
    std::fprintf(stderr, "[fake selftest] at ticks=%u\n", fake::s.ticks);
    return 0;
}

int genesis_sim_step(const GenesisSimInput* in, const GenesisSimAudio* audio, const GenesisSimHooks* hooks) {
    (void)audio;
    if (in) fake::s.in = *in;
    if (hooks && hooks->pre_raster) hooks->pre_raster(hooks->ctx);
    fake::s.acc = fake::s.acc * 31 + fake::s.in.pad[0] + fake::noise;
    fake::s.ticks += 1;
    fake::unrestored += 1;
    return 1;
}

GenesisSimInput* genesis_sim_input() { return &fake::s.in; }
uint32_t genesis_sim_tick_count() { return fake::s.ticks; }

int glue_rb_fiber_stack_range(uintptr_t* lo, uintptr_t* top) {
    if (!fake::has_fiber) return -1;
    *lo = reinterpret_cast<uintptr_t>(fake::stack);
    *top = reinterpret_cast<uintptr_t>(fake::stack + 32);
    return 0;
}

namespace {

using probe_child::lines_with;

void count_pre_raster(void*) { fake::resim_pre_raster += 1; }
const GenesisSimHooks kResimHooks{count_pre_raster, nullptr, nullptr, nullptr, nullptr, nullptr};

// The front end's frame: the probe around the tick, which a menu may hold.
// Every frame checks that play continues from the live state: the state
// after the frame is the one its own tick produced, whatever the probe did.
uint32_t s_frame;

void frame(bool held = false) {
    const bool armed = rb_probe_armed();
    if (armed) rb_probe_pre_tick();
    fake::State live = fake::s;
    if (!held) {
        GenesisSimInput in{};
        in.pad[0] = static_cast<uint16_t>((s_frame * 37 + 11) & 0xFF);
        genesis_sim_step(&in, nullptr, nullptr);
        live = fake::s;
    }
    if (armed) rb_probe_post_tick();
    if (std::memcmp(&live, &fake::s, sizeof live) != 0) {
        std::fprintf(stderr, "MISMATCH frame=%u live acc=%u ticks=%u now acc=%u ticks=%u\n", s_frame, live.acc,
                     live.ticks, fake::s.acc, fake::s.ticks);
    }
    s_frame += 1;
}

// Runs frames 0..n-1, calling `before(frame)` ahead of each.
void frames(int n, const std::function<void(uint32_t)>& before = {}) {
    rb_probe_set_resim_hooks(&kResimHooks);
    for (int i = 0; i < n; ++i) {
        if (before) before(s_frame);
        frame();
    }
}

probe_child::Result run(const std::map<std::string, std::string>& env, const std::function<void()>& scenario) {
    return probe_child::run(env, scenario);
}

TEST(RbProbe, ConfigurationFromTheEnvironment) {
    struct Case {
        const char* probe;
        const char* statics;
        const char* stackscan;
        const char* armed_line;  // null: not armed
    } cases[] = {
        {"300", nullptr, nullptr, "rb_probe: armed period=300 depth=8 statics=0 stackscan=0"},
        {"5:8", nullptr, nullptr, "rb_probe: armed period=5 depth=4 statics=0 stackscan=0"},
        {"1", nullptr, nullptr, "rb_probe: armed period=1 depth=1 statics=0 stackscan=0"},
        {"100:0", nullptr, nullptr, "rb_probe: armed period=100 depth=1 statics=0 stackscan=0"},
        {"100:500", nullptr, nullptr, "rb_probe: armed period=100 depth=64 statics=0 stackscan=0"},
        {"100:", nullptr, nullptr, "rb_probe: armed period=100 depth=8 statics=0 stackscan=0"},
        {"100:12", "1", "7", "rb_probe: armed period=100 depth=12 statics=1 stackscan=1"},
        {"100", "0", "yes", "rb_probe: armed period=100 depth=8 statics=0 stackscan=0"},
        {"0", nullptr, nullptr, nullptr},
        {"-5", nullptr, nullptr, nullptr},
        {"soon", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        std::map<std::string, std::string> env{{"GENESIS_RB_PROBE", c.probe}};
        if (c.statics) env["GENESIS_RB_PROBE_STATICS"] = c.statics;
        if (c.stackscan) env["GENESIS_RB_PROBE_STACKSCAN"] = c.stackscan;
        const auto r = run(env, [] {
            std::fprintf(stderr, "ARMED %d\n", rb_probe_armed() ? 1 : 0);
            rb_probe_armed();  // read once: no second line
            rb_probe_summary();
        });
        ASSERT_EQ(r.status, 0);
        const auto armed = lines_with(r.err, "rb_probe: armed");
        if (c.armed_line) {
            ASSERT_EQ(armed.size(), 1u) << r.err;
            EXPECT_EQ(armed[0], c.armed_line);
            EXPECT_NE(r.err.find("ARMED 1"), std::string::npos);
            EXPECT_EQ(lines_with(r.err, "rb_probe: summary passes=0 divergences=0 asymmetric=0").size(), 1u);
        } else {
            EXPECT_EQ(r.err, "ARMED 0\n");  // and no summary
        }
    }
}

TEST(RbProbe, PassesThatAgree) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:4"}}, [] {
        frames(45);
        rb_probe_summary();
        std::fprintf(stderr, "PRE_RASTER %d\n", fake::resim_pre_raster);
    });
    ASSERT_EQ(r.status, 0);
    const auto ok = lines_with(r.err, "rb_probe: pass=");
    ASSERT_EQ(ok.size(), 4u) << r.err;
    EXPECT_EQ(ok[0], "rb_probe: pass=1 tick=10 depth=4 OK");
    EXPECT_EQ(ok[3], "rb_probe: pass=4 tick=40 depth=4 OK");
    EXPECT_TRUE(lines_with(r.err, "rb_probe: DIVERGE").empty());
    EXPECT_TRUE(lines_with(r.err, "MISMATCH").empty()) << r.err;
    EXPECT_NE(r.err.find("PRE_RASTER 16\n"), std::string::npos);  // the re-run used the hooks given
    const auto costs = lines_with(r.err, "rb_probe: cost ");
    ASSERT_EQ(costs.size(), 4u);
    EXPECT_EQ(costs[0].substr(0, 26), "rb_probe: cost save   n=4 ");
    EXPECT_EQ(costs[1].substr(0, 26), "rb_probe: cost load   n=4 ");
    EXPECT_EQ(costs[2].substr(0, 26), "rb_probe: cost digest n=4 ");
    EXPECT_EQ(costs[3].substr(0, 27), "rb_probe: cost resim  n=16 ");
    const size_t blob = genesis_rb_bound();
    EXPECT_EQ(lines_with(r.err, "rb_probe: snapshot bytes")[0],
              "rb_probe: snapshot bytes min=" + std::to_string(blob) + " max=" + std::to_string(blob));
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=4 divergences=0 asymmetric=0 period=10 depth=4");
}

TEST(RbProbe, EveryTickIsAPassWithPeriodOne) {
    const auto r = run({{"GENESIS_RB_PROBE", "1"}}, [] { frames(5); });
    const auto ok = lines_with(r.err, "rb_probe: pass=");
    ASSERT_EQ(ok.size(), 4u) << r.err;
    EXPECT_EQ(ok[0], "rb_probe: pass=1 tick=1 depth=1 OK");
    EXPECT_EQ(ok[3], "rb_probe: pass=4 tick=4 depth=1 OK");
}

TEST(RbProbe, DivergenceIsReportedOnceAtItsStep) {
    const auto r = run({{"GENESIS_RB_PROBE", "20"}}, [] {
        // Frames 20..27 are recorded; the third of them runs with a
        // difference that the state does not hold.
        frames(40, [](uint32_t f) { fake::noise = f == 22 ? 1 : 0; });
        rb_probe_summary();
    });
    ASSERT_EQ(r.status, 0);
    const auto diverge = lines_with(r.err, "rb_probe: DIVERGE");
    ASSERT_EQ(diverge.size(), 1u) << r.err;
    EXPECT_EQ(diverge[0].rfind("rb_probe: DIVERGE pass=1 tick=22 step=3/8 parts=ram live=", 0), 0u) << diverge[0];
    EXPECT_TRUE(lines_with(r.err, "rb_probe: pass=1").empty());  // no OK line
    // Play goes on from the live state, not the replayed one.
    EXPECT_TRUE(lines_with(r.err, "MISMATCH").empty()) << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=1 divergences=1 asymmetric=0 period=20 depth=8");
}

TEST(RbProbe, AsymmetricRestoreStillReplays) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:3"}}, [] {
        fake::forget_acc_on_restore = true;
        frames(14);
        rb_probe_summary();
    });
    const auto asym = lines_with(r.err, "rb_probe: ASYMMETRIC");
    ASSERT_EQ(asym.size(), 1u) << r.err;
    EXPECT_EQ(asym[0], "rb_probe: ASYMMETRIC pass=1 tick=10 restore digest differs in ram");
    // The replay from the wrong accumulator runs and disagrees at once.
    EXPECT_EQ(lines_with(r.err, "rb_probe: DIVERGE pass=1 tick=10 step=1/3 parts=ram").size(), 1u) << r.err;
    EXPECT_TRUE(lines_with(r.err, "MISMATCH").empty()) << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=1 divergences=1 asymmetric=1 period=10 depth=3");
}

TEST(RbProbe, FailedRestoreKeepsTheLiveState) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:3"}}, [] {
        fake::fail_snapshot_load = true;
        frames(14);
        rb_probe_summary();
    });
    EXPECT_EQ(lines_with(r.err, "rb_probe: DIVERGE")[0], "rb_probe: DIVERGE pass=1 tick=10 restore failed");
    EXPECT_TRUE(lines_with(r.err, "MISMATCH").empty()) << r.err;
    EXPECT_TRUE(lines_with(r.err, "rb_probe: cost resim").empty());  // no re-run
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=1 divergences=1 asymmetric=0 period=10 depth=3");
}

TEST(RbProbe, FailedSaveSkipsThePass) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:3"}}, [] {
        fake::fail_saves = 1;
        frames(24);
        rb_probe_summary();
    });
    EXPECT_EQ(lines_with(r.err, "rb_probe: save failed"), std::vector<std::string>{"rb_probe: save failed at tick 10"});
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass="), std::vector<std::string>{"rb_probe: pass=1 tick=20 depth=3 OK"});
    // The failed save counts as 0 bytes.
    EXPECT_EQ(lines_with(r.err, "rb_probe: snapshot bytes")[0],
              "rb_probe: snapshot bytes min=0 max=" + std::to_string(genesis_rb_bound()));
    EXPECT_EQ(lines_with(r.err, "rb_probe: cost save ")[0].substr(0, 26), "rb_probe: cost save   n=2 ");
}

TEST(RbProbe, PassesOutsideOneRunAreAbandoned) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:4"}}, [] {
        rb_probe_set_resim_hooks(&kResimHooks);
        for (int i = 0; i < 12; ++i) frame();
        frame(true);  // the trainer menu holds the game during the first pass
        for (int i = 0; i < 15; ++i) frame();
        // Extra ticks outside the probe during the third pass, as the
        // command server's run_frames does.
        for (int i = 0; i < 4; ++i) frame();
        genesis_sim_step(nullptr, nullptr, nullptr);
        // A poke between two recorded ticks of the fourth pass, as the
        // trainer or a script's memory write does.
        for (int i = 0; i < 10; ++i) frame();
        fake::s.acc ^= 1;
        for (int i = 0; i < 14; ++i) frame();
        rb_probe_summary();
    });
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass at tick"),
              (std::vector<std::string>{"rb_probe: pass at tick=10 abandoned (no tick ran)",
                                        "rb_probe: pass at tick=30 abandoned (the state changed between recorded "
                                        "ticks)",
                                        "rb_probe: pass at tick=40 abandoned (the state changed between recorded "
                                        "ticks)"}))
        << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass="), (std::vector<std::string>{"rb_probe: pass=1 tick=20 depth=4 OK",
                                                                             "rb_probe: pass=2 tick=50 depth=4 OK"}));
    EXPECT_TRUE(lines_with(r.err, "rb_probe: DIVERGE").empty());
    EXPECT_EQ(lines_with(r.err, "rb_probe: abandoned passes=3").size(), 1u);
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=2 divergences=0 asymmetric=0 period=10 depth=4");
}

TEST(RbProbe, SelfTestAtItsTick) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* line;  // null: no self test
        bool armed;
    } cases[] = {
        {{{"GENESIS_RB_SELFTEST", "0"}}, "rb_probe: selftest at tick 0", true},
        {{{"GENESIS_RB_SELFTEST", "now"}}, "rb_probe: selftest at tick 0", true},
        {{{"GENESIS_RB_SELFTEST", "3"}, {"GENESIS_RB_PROBE", "10:2"}}, "rb_probe: selftest at tick 3", true},
        {{{"GENESIS_RB_SELFTEST", "-1"}}, nullptr, false},
        {{{"GENESIS_RB_SELFTEST", ""}}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.begin()->second);
        const auto r = run(c.env, [] {
            std::fprintf(stderr, "ARMED %d\n", rb_probe_armed() ? 1 : 0);
            frames(6);
            rb_probe_summary();
            std::fprintf(stderr, "SELFTESTS %d\n", fake::selftests);
        });
        const auto st = lines_with(r.err, "rb_probe: selftest");
        if (c.line) {
            ASSERT_EQ(st.size(), 1u) << r.err;
            EXPECT_EQ(st[0], c.line);
            EXPECT_NE(r.err.find("SELFTESTS 1\n"), std::string::npos);
            // The self test runs before the tick of that number.
            const int tick = std::atoi(c.line + std::strlen("rb_probe: selftest at tick "));
            EXPECT_NE(r.err.find("[fake selftest] at ticks=" + std::to_string(tick)), std::string::npos);
        } else {
            EXPECT_TRUE(st.empty());
            EXPECT_NE(r.err.find("SELFTESTS 0\n"), std::string::npos);
        }
        EXPECT_NE(r.err.find(c.armed ? "ARMED 1" : "ARMED 0"), std::string::npos);
        // With only a self test there are no passes and no summary.
        EXPECT_EQ(lines_with(r.err, "rb_probe: summary").size(), c.env.count("GENESIS_RB_PROBE"));
    }
}

TEST(RbProbe, StaticsScanFindsWhatTheRestoreMissed) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:2"}, {"GENESIS_RB_PROBE_STATICS", "1"}}, [] {
        frames(13);
        std::fprintf(stderr, "ADDR %" PRIxPTR "\n", reinterpret_cast<uintptr_t>(&fake::unrestored));
    });
    ASSERT_EQ(lines_with(r.err, "rb_probe: statics pass=1 data=").size(), 1u) << r.err;
    const auto summary = lines_with(r.err, "rb_probe: statics pass=1 not-restored runs=");
    ASSERT_EQ(summary.size(), 1u);
    const auto addr_line = lines_with(r.err, "ADDR ");
    ASSERT_EQ(addr_line.size(), 1u);
    const uintptr_t target = std::strtoull(addr_line[0].c_str() + 5, nullptr, 16);
    bool covered = false;
    for (const std::string& line : lines_with(r.err, "rb_probe:   ")) {
        char region[8];
        void* at = nullptr;
        size_t len = 0;
        if (std::sscanf(line.c_str(), "rb_probe:   %5c %p +%zu", region, &at, &len) != 3) continue;
        const auto lo = reinterpret_cast<uintptr_t>(at);
        if (target >= lo && target < lo + len) covered = true;
    }
    EXPECT_TRUE(covered) << r.err;
}

TEST(RbProbe, StackScanListsHeapLookingWords) {
    const auto r = run({{"GENESIS_RB_PROBE", "10:2"}, {"GENESIS_RB_PROBE_STACKSCAN", "1"}}, [] {
        // A block of the size the probe itself allocates to find the heap, so
        // that both come from the same part of it under any allocator.
        void* block = std::malloc(64);
        fake::has_fiber = 1;
        // Three leading zero words, then: a small number, a word pointing
        // into the stack, one into static data, one to the heap.
        fake::stack[3] = 5;
        fake::stack[4] = reinterpret_cast<uint64_t>(&fake::stack[10]);
        fake::stack[5] = reinterpret_cast<uint64_t>(&fake::noise);
        fake::stack[6] = reinterpret_cast<uint64_t>(block);
        frames(13);
        fake::has_fiber = 0;
        frames(10);  // the second pass has no fiber: no scan
        std::fprintf(stderr, "BLOCK %#zx\n", reinterpret_cast<size_t>(block));
        std::free(block);
    });
    const auto block = lines_with(r.err, "BLOCK ");
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(lines_with(r.err, "rb_probe:   stack+"),
              std::vector<std::string>{"rb_probe:   stack+0x30 -> " + block[0].substr(6) + " (heap?)"});
    EXPECT_EQ(lines_with(r.err, "rb_probe: stackscan"),
              std::vector<std::string>{"rb_probe: stackscan pass=1 words=29 heap_refs=1"});
}

}  // namespace
