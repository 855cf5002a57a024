// The shadow verifier: the verdict on a window (calibration, pass, fail,
// proving, strikes and reverts) and the envelope path that feeds it (quiet
// windows, level ratio, the lags that let the shadow run ahead, a flat canon).
#include "audio_shadow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kWindowFrames = kShadowDecimation * kShadowWindowPoints;  // 65,536

std::unique_ptr<ShadowVerifier> fresh() {
    auto v = std::make_unique<ShadowVerifier>();
    shadow_verifier_init(v.get());
    return v;
}

TEST(ShadowVerifier, InitialState) {
    auto v = fresh();
    EXPECT_EQ(v->gain, 1.0f);
    EXPECT_EQ(v->prove_need, 1u);
    EXPECT_FALSE(v->proven);
    EXPECT_FALSE(v->calibrated);
    EXPECT_EQ(v->consec_pass, 0u);
    EXPECT_EQ(v->pauses, 0u);
    EXPECT_EQ(v->reverted[0], '\0');
    EXPECT_EQ(v->check.count, 0u);
    EXPECT_EQ(v->check.phase, 0u);
}

TEST(ShadowVerifier, VerdictOnOneWindow) {
    const struct {
        const char* what;
        float d, r;
        ShadowJudgement want;
        bool structural;
        bool proven;
    } cases[] = {
        {"level ratio 1.7", 0.9f, 1.7f, SHADOW_JUDGE_FAIL, false, false},
        {"ratio 1.0, correlation 0.4", 0.4f, 1.0f, SHADOW_JUDGE_FAIL, true, false},
        {"ratio 1.0, correlation 0.9", 0.9f, 1.0f, SHADOW_JUDGE_PASS, false, true},
        {"lowest passing ratio", 0.5f, 0.55f, SHADOW_JUDGE_PASS, false, true},
        {"highest passing ratio", 0.5f, 1.6f, SHADOW_JUDGE_PASS, false, true},
        {"ratio 0.5", 0.9f, 0.5f, SHADOW_JUDGE_FAIL, false, false},
    };
    for (const auto& c : cases) {
        auto v = fresh();
        v->calibrated = true;  // judged, not taken for calibration
        EXPECT_EQ(shadow_verifier_verdict(v.get(), c.d, c.r), c.want) << c.what;
        EXPECT_EQ(v->fail_structural, c.structural) << c.what;
        EXPECT_EQ(v->proven, c.proven) << c.what;
        EXPECT_EQ(v->last_r, c.d) << c.what;
        EXPECT_EQ(v->last_ratio, c.r) << c.what;
    }
}

TEST(ShadowVerifier, ThreeNetFailuresRevertAndDoubleThePassesNeeded) {
    auto v = fresh();
    v->calibrated = true;
    ASSERT_EQ(shadow_verifier_verdict(v.get(), 0.9f, 1.0f), SHADOW_JUDGE_PASS);
    ASSERT_TRUE(shadow_verifier_proven(v.get()));
    // Fail, pass (takes a strike back), fail, fail: two net strikes, proven.
    shadow_verifier_verdict(v.get(), 0.2f, 1.0f);
    shadow_verifier_verdict(v.get(), 0.9f, 1.0f);
    shadow_verifier_verdict(v.get(), 0.2f, 1.0f);
    shadow_verifier_verdict(v.get(), 0.2f, 1.0f);
    EXPECT_TRUE(v->proven);
    EXPECT_EQ(v->check.strikes, 2u);
    EXPECT_EQ(v->reverted[0], '\0');
    // The third net failure reverts.
    EXPECT_EQ(shadow_verifier_verdict(v.get(), 0.25f, 1.75f), SHADOW_JUDGE_FAIL);
    EXPECT_FALSE(v->proven);
    EXPECT_EQ(v->pauses, 1u);
    EXPECT_EQ(v->prove_need, 2u);
    EXPECT_EQ(v->check.strikes, 0u);
    EXPECT_STREQ(v->reverted,
                 "shadow/canon correlation 0.25, level ratio 1.75 (driver variant or unsupported feature)");

    // Now two consecutive passes are needed; a failure in between restarts.
    const uint32_t needs[] = {2, 4, 8, 16, 16};
    for (uint32_t need : needs) {
        ASSERT_EQ(v->prove_need, need);
        for (uint32_t k = 0; k + 1 < need; k++) shadow_verifier_verdict(v.get(), 0.9f, 1.0f);
        shadow_verifier_verdict(v.get(), 0.1f, 1.0f);  // breaks the run
        EXPECT_EQ(v->consec_pass, 0u);
        for (uint32_t k = 0; k + 1 < need; k++) shadow_verifier_verdict(v.get(), 0.9f, 1.0f);
        EXPECT_FALSE(v->proven) << need;
        shadow_verifier_verdict(v.get(), 0.9f, 1.0f);
        EXPECT_TRUE(v->proven) << need;
        for (int k = 0; k < 3; k++) shadow_verifier_verdict(v.get(), 0.1f, 1.0f);
        EXPECT_FALSE(v->proven);
    }
    EXPECT_EQ(v->pauses, 6u);
}

TEST(ShadowVerifier, ASteadyLevelOffsetCalibratesTheGain) {
    auto v = fresh();
    EXPECT_EQ(shadow_verifier_verdict(v.get(), 0.9f, 1.7f), SHADOW_JUDGE_NONE);
    EXPECT_EQ(shadow_verifier_verdict(v.get(), 0.9f, 1.72f), SHADOW_JUDGE_NONE);
    EXPECT_FALSE(v->calibrated);
    EXPECT_EQ(shadow_verifier_verdict(v.get(), 0.95f, 1.68f), SHADOW_JUDGE_NONE);
    EXPECT_TRUE(v->calibrated);
    EXPECT_NEAR(shadow_verifier_gain(v.get()), 1.0f / 1.7f, 1e-6);
    // Calibrated: a level ratio off again is judged.
    EXPECT_EQ(shadow_verifier_verdict(v.get(), 0.9f, 1.7f), SHADOW_JUDGE_FAIL);

    // Ratios that do not agree within 10 % are stored up to six times, then
    // the windows are judged.
    auto w = fresh();
    const float ratios[] = {1.5f, 2.0f, 1.5f, 2.0f, 1.5f, 2.0f};
    for (float r : ratios) EXPECT_EQ(shadow_verifier_verdict(w.get(), 0.9f, r), SHADOW_JUDGE_NONE);
    EXPECT_FALSE(w->calibrated);
    EXPECT_EQ(shadow_verifier_verdict(w.get(), 0.9f, 2.0f), SHADOW_JUDGE_FAIL);

    // The gain stays within 0.25..4; a poor correlation or an absurd ratio is
    // never taken for calibration.
    auto x = fresh();
    for (int k = 0; k < 3; k++) shadow_verifier_verdict(x.get(), 0.9f, 4.9f);
    EXPECT_EQ(shadow_verifier_gain(x.get()), 0.25f);
    auto y = fresh();
    EXPECT_EQ(shadow_verifier_verdict(y.get(), 0.6f, 1.7f), SHADOW_JUDGE_FAIL);
    EXPECT_EQ(shadow_verifier_verdict(y.get(), 0.9f, 5.5f), SHADOW_JUDGE_FAIL);
    EXPECT_EQ(y->ratio_n, 0u);
}

// A tone whose loudness swells and fades with a period of 20,000 frames.
struct Signal {
    double level;
    double offset = 0.0;  // frames by which this signal runs ahead
    bool independent = false;
    double l(uint64_t t) const { return amp(t) * std::sin(0.11 * (double)t); }
    double r(uint64_t t) const { return 0.8 * amp(t) * std::cos(0.11 * (double)t); }
    double amp(uint64_t t) const {
        const double u = (double)t + offset;
        if (independent) return level * (1.0 + 0.6 * std::sin(2 * kPi * u / 7919.0) * std::sin(2 * kPi * u / 3301.0));
        return level * (1.0 + 0.6 * std::sin(2 * kPi * u / 20000.0));
    }
};

// Feeds whole windows; returns the verdicts of their last frames (every
// other frame must give none).
std::vector<ShadowJudgement> feed(ShadowVerifier* v, const Signal& canon, const Signal& shadow, int windows) {
    std::vector<ShadowJudgement> verdicts;
    for (uint64_t t = 0; t < (uint64_t)windows * kWindowFrames; t++) {
        const ShadowJudgement j = shadow_verifier_judge(v, (float)canon.l(t), (float)canon.r(t),
                                                        (float)shadow.l(t), (float)shadow.r(t));
        if ((t + 1) % kWindowFrames == 0) {
            verdicts.push_back(j);
        } else if (j != SHADOW_JUDGE_NONE) {
            ADD_FAILURE() << "verdict at frame " << t;
        }
    }
    return verdicts;
}

TEST(ShadowJudge, MatchingOutputPassesAtTheFirstWindowEnd) {
    auto v = fresh();
    const Signal s{0.3};
    const auto verdicts = feed(v.get(), s, s, 2);
    EXPECT_EQ(verdicts[0], SHADOW_JUDGE_PASS);
    EXPECT_EQ(verdicts[1], SHADOW_JUDGE_PASS);
    EXPECT_TRUE(v->proven);
    EXPECT_NEAR(v->last_r, 1.0f, 1e-4);
    EXPECT_NEAR(v->last_ratio, 1.0f, 1e-4);
}

TEST(ShadowJudge, QuietWindowsGiveNoVerdict) {
    for (double level : {0.0, 0.0015}) {
        auto v = fresh();
        const Signal canon{level};
        const Signal shadow{0.3};
        for (ShadowJudgement j : feed(v.get(), canon, shadow, 2)) EXPECT_EQ(j, SHADOW_JUDGE_NONE) << level;
        EXPECT_FALSE(v->proven);
        EXPECT_EQ(v->ratio_n, 0u);
    }
}

TEST(ShadowJudge, LouderShadowIsCalibratedFromThreeWindows) {
    auto v = fresh();
    const auto verdicts = feed(v.get(), Signal{0.2}, Signal{0.34}, 3);
    for (ShadowJudgement j : verdicts) EXPECT_EQ(j, SHADOW_JUDGE_NONE);
    EXPECT_TRUE(v->calibrated);
    EXPECT_NEAR(v->gain, 0.2f / 0.34f, 0.01f);
}

TEST(ShadowJudge, UnrelatedEnvelopeFailsStructurally) {
    auto v = fresh();
    Signal shadow{0.3};
    shadow.independent = true;
    const auto verdicts = feed(v.get(), Signal{0.3}, shadow, 1);
    EXPECT_EQ(verdicts[0], SHADOW_JUDGE_FAIL);
    EXPECT_TRUE(v->fail_structural);
    EXPECT_LT(v->last_r, 0.5f) << v->last_r;
    EXPECT_NEAR(v->last_ratio, 1.0f, 0.1f);
}

TEST(ShadowJudge, TheShadowMayRunAheadButNotBehind) {
    // 20 points (1,280 frames) ahead: one of the lags lines them up.
    auto ahead = fresh();
    Signal lead{0.3};
    lead.offset = 20.0 * kShadowDecimation;
    feed(ahead.get(), Signal{0.3}, lead, 1);
    EXPECT_GT(ahead->last_r, 0.995f);
    // The same distance behind is only matched as closely as the envelope's
    // own shape allows.
    auto behind = fresh();
    Signal lag{0.3};
    lag.offset = -20.0 * kShadowDecimation;
    feed(behind.get(), Signal{0.3}, lag, 1);
    EXPECT_LT(behind->last_r, 0.95f) << behind->last_r;
}

TEST(ShadowJudge, AFlatCanonEnvelopeCountsAsCorrelated) {
    auto v = fresh();
    v->calibrated = true;
    std::vector<ShadowJudgement> verdicts;
    for (uint64_t t = 0; t < 2ull * kWindowFrames; t++) {
        const ShadowJudgement j = shadow_verifier_judge(v.get(), 0.3f, 0.3f, 0.3f, -0.3f);
        if ((t + 1) % kWindowFrames == 0) verdicts.push_back(j);
    }
    // The first window holds the envelope's rise, so it is not flat, yet its
    // compared points are: no lag can be measured.
    EXPECT_EQ(verdicts[0], SHADOW_JUDGE_FAIL);
    // The second is flat throughout.
    EXPECT_EQ(verdicts[1], SHADOW_JUDGE_PASS);
    EXPECT_EQ(v->last_r, 1.0f);
}

}  // namespace
