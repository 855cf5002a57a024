// The determinism probe on the real machine, rollback state and simulation
// step: a small cartridge that reads its pad and writes work RAM, the VDP,
// the PSG and the YM2612 every frame runs for a few hundred frames with
// passes that all agree; a byte flipped by the injection hook inside a
// recorded tick is reported as a divergence at that step, and play goes on
// with the flipped byte (the live state, not the replayed one); memory
// poked between recorded ticks abandons the pass; the self test and both
// scans run on the live process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cosim_state.h"
#include "genesis_machine.h"
#include "genesis_runtime.h"
#include "glue_harness.h"
#include "probe_child.h"
#include "rb_probe.h"
#include "sim_step.h"
#include "test_adapter.h"

namespace {

using probe_child::lines_with;

const std::string kCart = std::string(glue_harness::kCartVectors) + R"(
reset:
    move.w #0x2700,sr
    move.w #0x8164,(0xC00004).l
    move.b #0x40,(0xA10009).l
    move.w #0x2000,sr
main:
    clr.b (0xFF0000).l
1:  tst.b (0xFF0000).l
    beq.s 1b
    addq.l #1,(0xFF0002).l
    move.b #0x40,(0xA10003).l
    nop
    move.b (0xA10003).l,d0
    add.b d0,(0xFF0020).l
    move.b d0,d1
    andi.b #0x0F,d1
    ori.b #0x90,d1
    move.b d1,(0xC00011).l
    move.b #0x30,(0xA04000).l
    move.b d0,(0xA04001).l
    move.l #0xC0020000,(0xC00004).l
    move.w (0xFF0004).l,(0xC00000).l
    bra.s main
vblank:
    st (0xFF0000).l
hblank:
ignore:
    rte
)";

std::vector<uint8_t> s_image;

void boot() {
    s_image = glue_harness::boot_cart(kCart);
}

// The live tick's pre-raster hook applies an armed injection: a difference
// that arises inside a tick and that the rollback state cannot reproduce,
// as nondeterministic emulation would. The re-run uses hooks without it.
void inject_in_tick(void*) { cosim_state_apply_pending_injection(); }

// The front end's frame with the probe around the tick; the pads change
// from frame to frame so that the recorded inputs matter. `inject_at`
// arms a flip of a work-RAM byte for that frame's tick; `poke_before`
// writes memory between two ticks, as the trainer or a script does.
void frames(int n, int inject_at = -1, int poke_before = -1) {
    static const GenesisSimHooks resim{};
    static const GenesisSimHooks live{inject_in_tick, nullptr, nullptr, nullptr, nullptr, nullptr};
    rb_probe_set_resim_hooks(&resim);
    for (int f = 0; f < n; ++f) {
        if (f == inject_at) cosim_inject_ram(0x0100, 0x01);
        if (f == poke_before) glue_poke8(0xFF0200, 0x55);
        GenesisSimInput in{};
        in.pad[0] = static_cast<uint16_t>((f * 73 + 5) & 0xFF);
        in.human_mask = 1;
        const bool armed = rb_probe_armed();
        if (armed) rb_probe_pre_tick();
        genesis_sim_step(&in, nullptr, &live);
        if (armed) rb_probe_post_tick();
    }
}

class RbProbeMachine : public ::testing::Test {
protected:
    void TearDown() override { testadapter::reset(); }
};

TEST_F(RbProbeMachine, PassesAgreeOverAFewHundredFrames) {
    const auto r = probe_child::run({{"GENESIS_RB_PROBE", "20"}}, [] {
        boot();
        frames(300);
        std::fprintf(stderr, "FRAMES %u\n", glue_peek32(0xFF0002));
        rb_probe_summary();
        glue_shutdown();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ok = lines_with(r.err, "rb_probe: pass=");
    ASSERT_EQ(ok.size(), 14u) << r.err;
    EXPECT_EQ(ok[0], "rb_probe: pass=1 tick=20 depth=8 OK");
    EXPECT_EQ(ok[13], "rb_probe: pass=14 tick=280 depth=8 OK");
    EXPECT_TRUE(lines_with(r.err, "rb_probe: DIVERGE").empty()) << r.err;
    EXPECT_TRUE(lines_with(r.err, "rb_probe: ASYMMETRIC").empty()) << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=14 divergences=0 asymmetric=0 period=20 depth=8");
    // The cartridge really ran: it counted its frames.
    const auto counted = lines_with(r.err, "FRAMES ");
    ASSERT_EQ(counted.size(), 1u);
    EXPECT_GE(std::stoi(counted[0].substr(7)), 290);
}

TEST_F(RbProbeMachine, InjectedDifferenceIsADivergence) {
    const auto r = probe_child::run({{"GENESIS_RB_PROBE", "20"}}, [] {
        boot();
        // The pass at tick 40 records ticks 40 to 47; the byte flips inside
        // the fourth of them. The pass at tick 60 sees memory poked between
        // two of its ticks.
        frames(100, 43, 63);
        std::fprintf(stderr, "BYTE %u\n", glue_peek8(0xFF0100));
        rb_probe_summary();
        glue_shutdown();
    });
    ASSERT_EQ(r.status, 0) << r.err;
    const auto diverge = lines_with(r.err, "rb_probe: DIVERGE");
    ASSERT_EQ(diverge.size(), 1u) << r.err;
    EXPECT_EQ(diverge[0].rfind("rb_probe: DIVERGE pass=2 tick=43 step=4/8 parts=ram live=", 0), 0u) << diverge[0];
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass at tick=60 abandoned (the state changed between recorded ticks)").size(),
              1u)
        << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass=").size(), 2u);  // passes 1 and 3 agree
    // Play continued from the live state, which has the flipped byte.
    EXPECT_NE(r.err.find("BYTE 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(lines_with(r.err, "rb_probe: summary")[0],
              "rb_probe: summary passes=3 divergences=1 asymmetric=0 period=20 depth=8");
}

TEST_F(RbProbeMachine, SelfTestAndScansOnTheLiveProcess) {
    const auto r = probe_child::run({{"GENESIS_RB_PROBE", "30:2"},
                                     {"GENESIS_RB_SELFTEST", "5"},
                                     {"GENESIS_RB_PROBE_STATICS", "1"},
                                     {"GENESIS_RB_PROBE_STACKSCAN", "1"}},
                                    [] {
                                        boot();
                                        frames(40);
                                        glue_shutdown();
                                    });
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 4000);
    EXPECT_EQ(lines_with(r.err, "rb_probe: selftest at tick 5").size(), 1u);
    EXPECT_EQ(lines_with(r.err, "[rb_selftest] PASS").size(), 1u) << r.err.substr(0, 4000);
    EXPECT_EQ(lines_with(r.err, "rb_probe: statics pass=1 data=").size(), 1u);
    EXPECT_EQ(lines_with(r.err, "rb_probe: statics pass=1 not-restored runs=").size(), 1u);
    const auto stack = lines_with(r.err, "rb_probe: stackscan pass=1 words=");
    ASSERT_EQ(stack.size(), 1u);
    EXPECT_EQ(stack[0].find("words=0 "), std::string::npos) << "the game fiber has a stack";
    EXPECT_EQ(lines_with(r.err, "rb_probe: pass=1 tick=30 depth=2 OK").size(), 1u);
}

}  // namespace
