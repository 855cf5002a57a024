// The FM shadow: its two switches, the frames it makes per master cycle, the
// substitution once its output has been proven against the canon output, the
// full buffer, and the revert after repeated disagreement.
#include "fm_shadow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fmsynth.h"

namespace {

constexpr uint32_t kFrameCycles = 895780;  // one machine frame's sound
constexpr uint32_t kCyclesPerFmFrame = 1008;

// Sets the switches and (re)initialises the shadow; returns what it printed.
std::string init_with(const char* shadow, const char* ladder) {
    if (shadow) setenv("GENESIS_AUDIO_SHADOW", shadow, 1); else unsetenv("GENESIS_AUDIO_SHADOW");
    if (ladder) setenv("GENESIS_FM_LADDER", ladder, 1); else unsetenv("GENESIS_FM_LADDER");
    testing::internal::CaptureStderr();
    fm_shadow_init();
    return testing::internal::GetCapturedStderr();
}

// Register writes for a steady tone on channel 1: algorithm 7, operator 1
// alone at full level, instant attack, then key on.
const uint8_t kTone[][2] = {
    {0xB0, 0x07}, {0xB4, 0xC0}, {0x30, 0x01}, {0x40, 0x00}, {0x44, 0x7F}, {0x48, 0x7F}, {0x4C, 0x7F},
    {0x50, 0x1F}, {0x60, 0x00}, {0x70, 0x00}, {0x80, 0x0F}, {0xA4, 0x22}, {0xA0, 0x6A}, {0x28, 0xF0},
};

// The canon side of the test: an FM chip of the console's kind, clocked like
// the wrapper (one frame per 1,008 master cycles) with plain scaling.
struct Canon {
    FmSynth chip;
    uint32_t accum = 0;
    Canon() {
        fmsynth_init(&chip, FM_CHIP_YM2612);
        for (const auto& w : kTone) {
            fmsynth_write(&chip, 0, w[0]);
            fmsynth_write(&chip, 1, w[1]);
        }
    }
    std::vector<int16_t> frame() {
        const uint64_t total = (uint64_t)accum + kFrameCycles;
        accum = (uint32_t)(total % kCyclesPerFmFrame);
        std::vector<int16_t> out;
        int32_t f[2];
        for (uint64_t k = 0; k < total / kCyclesPerFmFrame; k++) {
            fmsynth_generate(&chip, f, 1);
            for (int c = 0; c < 2; c++) out.push_back((int16_t)((int64_t)f[c] * 195 / 256));
        }
        return out;
    }
};

// What the ladder-free shadow should deliver: the YM3438 model through the
// shadow's filter.
struct Expected {
    FmSynth chip;
    int32_t y[2] = {0, 0};
    Expected() {
        fmsynth_init(&chip, FM_CHIP_YM3438);
        for (const auto& w : kTone) {
            fmsynth_write(&chip, 0, w[0]);
            fmsynth_write(&chip, 1, w[1]);
        }
    }
    std::vector<int16_t> frames(size_t n) {
        std::vector<int16_t> out;
        int32_t f[2];
        for (size_t k = 0; k < n; k++) {
            fmsynth_generate(&chip, f, 1);
            for (int c = 0; c < 2; c++) {
                const int64_t x = (int64_t)f[c] * 195 / 256;
                y[c] = (int32_t)((6554 * (int64_t)y[c] + 58982 * x) / 65536);
                out.push_back((int16_t)y[c]);
            }
        }
        return out;
    }
};

void write_tone_to_shadow() {
    for (const auto& w : kTone) {
        fm_shadow_write(0, w[0]);
        fm_shadow_write(1, w[1]);
    }
}

TEST(FmShadow, OffUnlessTheEnvironmentAsksForIt) {
    for (const char* value : {(const char*)nullptr, "", "0", "0yes"}) {
        EXPECT_EQ(init_with(value, nullptr), "");
        EXPECT_EQ(fm_shadow_enabled(), 0);
        testing::internal::CaptureStderr();
        write_tone_to_shadow();
        fm_shadow_advance(kFrameCycles);
        std::vector<int16_t> canon(2 * 900, 1234);
        fm_shadow_verify_and_substitute(canon.data(), 900);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        for (int16_t s : canon) ASSERT_EQ(s, 1234);
        EXPECT_EQ(fm_shadow_active(), 0);
    }
}

TEST(FmShadow, ArmedMessageNamesTheDac) {
    const std::string head = "[AUDIO-SHADOW] FM shadow ARMED (DAC=";
    const std::string tail =
        "). Canon FM remains authoritative + oracle; substitution only after a proven window.\n";
    EXPECT_EQ(init_with("1", nullptr), head + "ym2612 (authentic ladder)" + tail);
    EXPECT_EQ(fm_shadow_enabled(), 1);
    EXPECT_EQ(init_with("yes", "off"), head + "ym3438 ladder-free" + tail);
    EXPECT_EQ(init_with("1", "OFF"), head + "ym2612 (authentic ladder)" + tail);
    EXPECT_EQ(init_with("1", "off "), head + "ym2612 (authentic ladder)" + tail);
    EXPECT_EQ(fm_shadow_active(), 0);
}

// Runs machine frames until the shadow is proven; returns how many it took.
int run_until_proven(Canon* canon, Expected* expected, std::vector<int16_t>* last_canon,
                     std::vector<int16_t>* last_out) {
    for (int f = 0; f < 200; f++) {
        std::vector<int16_t> c = canon->frame();
        std::vector<int16_t> out = c;
        fm_shadow_advance(kFrameCycles);
        fm_shadow_verify_and_substitute(out.data(), out.size() / 2);
        const std::vector<int16_t> shadow = expected->frames(c.size() / 2);
        if (fm_shadow_active()) {
            *last_canon = c;
            *last_out = out;
            EXPECT_EQ(out, shadow) << "frame " << f;
            return f + 1;
        }
        EXPECT_EQ(out, c) << "frame " << f;  // unproven: canon untouched
    }
    return -1;
}

TEST(FmShadow, ProvenLadderFreeShadowReplacesTheCanonFrames) {
    init_with("1", "off");
    write_tone_to_shadow();
    Canon canon;
    Expected expected;
    std::vector<int16_t> c, out;
    // The first window closes after 65,536 FM frames, in the 74th machine frame.
    const int frames = run_until_proven(&canon, &expected, &c, &out);
    EXPECT_EQ(frames, 74);
    EXPECT_NE(out, c);  // the ladder makes the canon differ

    // The clock carries its remainder: cycles that bring it to 1,007 make
    // no frame, one more makes one.
    const uint32_t carried = (uint32_t)((uint64_t)frames * kFrameCycles % kCyclesPerFmFrame);
    ASSERT_NE(carried, 0u);
    std::vector<int16_t> buf(2 * 5, 4321);
    fm_shadow_advance(1007 - carried);
    fm_shadow_verify_and_substitute(buf.data(), 5);
    for (int16_t s : buf) EXPECT_EQ(s, 4321);
    fm_shadow_advance(1);
    fm_shadow_verify_and_substitute(buf.data(), 5);
    const std::vector<int16_t> one = expected.frames(1);
    EXPECT_EQ(buf[0], one[0]);
    EXPECT_EQ(buf[1], one[1]);
    for (int k = 2; k < 10; k++) EXPECT_EQ(buf[k], 4321);

    // 10,000 frames' worth of cycles fill the buffer to 8,192 and drop the
    // rest; only 8,192 canon frames can be replaced.
    std::vector<int16_t> big(2 * 10000, 4321);
    fm_shadow_advance(kCyclesPerFmFrame * 10000);
    fm_shadow_verify_and_substitute(big.data(), 10000);
    const std::vector<int16_t> made = expected.frames(8192);
    EXPECT_TRUE(std::equal(made.begin(), made.end(), big.begin()));
    for (size_t k = 2 * 8192; k < big.size(); k++) ASSERT_EQ(big[k], 4321);

    fm_shadow_reset();
    EXPECT_EQ(fm_shadow_active(), 0);
}

TEST(FmShadow, RepeatedDisagreementRevertsToTheCanon) {
    init_with("1", nullptr);
    write_tone_to_shadow();
    Canon canon;
    // Prove it against its own kind of chip.
    int frames = 0;
    while (!fm_shadow_active() && frames < 200) {
        std::vector<int16_t> c = canon.frame();
        fm_shadow_advance(kFrameCycles);
        fm_shadow_verify_and_substitute(c.data(), c.size() / 2);
        frames++;
    }
    ASSERT_EQ(fm_shadow_active(), 1);
    // Then a canon output that is steady and far louder: every window fails
    // on its level ratio, and the third net failure reverts.
    std::string err;
    int reverted_at = -1;
    for (int f = 0; f < 260 && reverted_at < 0; f++) {
        std::vector<int16_t> c(2 * 889, 16384);
        std::vector<int16_t> out = c;
        fm_shadow_advance(kFrameCycles);
        testing::internal::CaptureStderr();
        fm_shadow_verify_and_substitute(out.data(), 889);
        err = testing::internal::GetCapturedStderr();
        if (!err.empty()) {
            reverted_at = f;
            EXPECT_EQ(out, c);  // this drain already delivers the canon frames
        }
    }
    ASSERT_GT(reverted_at, 0);
    EXPECT_EQ(err.rfind("[AUDIO-SHADOW] DEGRADED \xE2\x80\x94 reverting to canon FM: shadow/canon correlation 1.00, "
                        "level ratio 0.",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find(" (driver variant or unsupported feature)\n"), std::string::npos);
    EXPECT_EQ(fm_shadow_active(), 0);
}

}  // namespace
