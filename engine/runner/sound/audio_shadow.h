// Shadow verifier: decides, from the loudness envelopes of two FM outputs (the
// canon chip's and a shadow chip's), whether the shadow can stand in for the
// canon. One envelope point is kept per 64 frames; every 1,024 points (65,536
// frames, about 1.23 s) the window is judged on its level ratio and on the
// best correlation over a range of lags. Agreement over whole windows makes
// the shadow "proven"; repeated disagreement while proven reverts it, and each
// revert doubles the passes needed to prove it again (up to 16).
#pragma once

#include <cstdint>

enum ShadowJudgement : int {
    SHADOW_JUDGE_NONE = 0,  // no verdict this time
    SHADOW_JUDGE_PASS = 1,
    SHADOW_JUDGE_FAIL = 2,
};

constexpr uint32_t kShadowDecimation = 64;   // frames per envelope point
constexpr uint32_t kShadowWindowPoints = 1024;
constexpr uint32_t kShadowMaxLag = 56;       // points the shadow may run ahead
constexpr uint32_t kShadowMaxProveNeed = 16;

// The envelope store.
struct ShadowSelfCheck {
    float lp_x[2];                      // canon envelope, left and right
    float lp_y[2];                      // shadow envelope, left and right
    float ex[kShadowWindowPoints][2];   // stored canon envelope points
    float ey[kShadowWindowPoints][2];   // stored shadow envelope points
    uint32_t count;                     // points stored
    uint32_t phase;                     // frames since the last stored point
    uint32_t strikes;                   // failures counted while proven
};

struct ShadowVerifier {
    ShadowSelfCheck check;
    float gain;           // applied to the shadow's level; 1.0 at start
    bool calibrated;
    float ratio_hist[3];
    uint32_t ratio_n;
    bool proven;
    uint32_t prove_need;  // passes needed to become proven; 1 at start
    uint32_t consec_pass;
    uint64_t pauses;      // reverts so far
    char reverted[160];   // the last revert reason, empty when none is pending
    float last_r;         // last correlation
    float last_ratio;     // last level ratio
    bool fail_structural;
};

void shadow_verifier_init(ShadowVerifier* v);
// One frame of both signals, full scale 1.0.
ShadowJudgement shadow_verifier_judge(ShadowVerifier* v, float canon_l, float canon_r, float chk_l, float chk_r);
// The decision on one judged window with correlation `d` and level ratio `r`
// (calibration, pass or fail, proving and reverting); shadow_verifier_judge
// calls it once per window that had enough level.
ShadowJudgement shadow_verifier_verdict(ShadowVerifier* v, float d, float r);
bool shadow_verifier_proven(const ShadowVerifier* v);
float shadow_verifier_gain(const ShadowVerifier* v);
