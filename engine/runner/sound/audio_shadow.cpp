// The shadow verifier. Per frame it only moves four envelope followers and,
// every 64 frames, stores one point; the correlation search (29 lags x 2
// channels x 968 points) runs once per 1,024 points.
#include "audio_shadow.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kEnvelopeRate = 0.0075f;
constexpr double kQuietLevel = 0.002;
constexpr uint32_t kCompared = kShadowWindowPoints - kShadowMaxLag;  // 968 points per lag

// The Pearson correlation of canon points kShadowMaxLag.. and shadow points
// lag.., channel `ch`; false when either side is flat.
bool lag_correlation(const ShadowSelfCheck* s, uint32_t lag, int ch, double* out) {
    double mx = 0.0;
    double my = 0.0;
    for (uint32_t k = 0; k < kCompared; k++) {
        mx += s->ex[kShadowMaxLag + k][ch];
        my += s->ey[lag + k][ch];
    }
    mx /= kCompared;
    my /= kCompared;
    double sxy = 0.0;
    double sxx = 0.0;
    double syy = 0.0;
    for (uint32_t k = 0; k < kCompared; k++) {
        const double dx = s->ex[kShadowMaxLag + k][ch] - mx;
        const double dy = s->ey[lag + k][ch] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }
    if (!(sxx > 1e-12 && syy > 1e-12)) return false;
    *out = sxy / std::sqrt(sxx * syy);
    return true;
}

// The best correlation over the lags that let the shadow run up to 56 points
// ahead of the canon; 1 for a flat canon envelope, 0 when no lag could be
// measured.
double best_correlation(const ShadowSelfCheck* s, double mx0, double mx1) {
    double spread = 0.0;
    for (uint32_t k = 0; k < kShadowWindowPoints; k++) {
        const double d0 = s->ex[k][0] - mx0;
        const double d1 = s->ex[k][1] - mx1;
        spread += d0 * d0 + d1 * d1;
    }
    if (spread / kShadowWindowPoints <= 1e-10) return 1.0;

    bool any = false;
    double best = 0.0;
    for (int lag = (int)kShadowMaxLag; lag >= 0; lag -= 2) {
        double sum = 0.0;
        int counted = 0;
        for (int ch = 0; ch < 2; ch++) {
            double c;
            if (lag_correlation(s, (uint32_t)lag, ch, &c)) {
                sum += c;
                counted++;
            }
        }
        if (counted == 0) continue;
        const double value = sum / counted;
        if (!any || value > best) best = value;
        any = true;
    }
    return any ? best : 0.0;
}

// Envelopes, decimation and, once a window is full, its correlation and level
// ratio. True when the window yielded both.
bool selfcheck_push(ShadowSelfCheck* s, float canon_l, float canon_r, float shadow_l, float shadow_r, float* best_r,
                    float* level_ratio) {
    s->lp_x[0] += (std::fabs(canon_l) - s->lp_x[0]) * kEnvelopeRate;
    s->lp_x[1] += (std::fabs(canon_r) - s->lp_x[1]) * kEnvelopeRate;
    s->lp_y[0] += (std::fabs(shadow_l) - s->lp_y[0]) * kEnvelopeRate;
    s->lp_y[1] += (std::fabs(shadow_r) - s->lp_y[1]) * kEnvelopeRate;

    if (++s->phase < kShadowDecimation) return false;
    s->phase = 0;
    s->ex[s->count][0] = s->lp_x[0];
    s->ex[s->count][1] = s->lp_x[1];
    s->ey[s->count][0] = s->lp_y[0];
    s->ey[s->count][1] = s->lp_y[1];
    if (++s->count < kShadowWindowPoints) return false;
    s->count = 0;

    double mx0 = 0.0, mx1 = 0.0, my0 = 0.0, my1 = 0.0;
    for (uint32_t k = 0; k < kShadowWindowPoints; k++) {
        mx0 += s->ex[k][0];
        mx1 += s->ex[k][1];
        my0 += s->ey[k][0];
        my1 += s->ey[k][1];
    }
    mx0 /= kShadowWindowPoints;
    mx1 /= kShadowWindowPoints;
    my0 /= kShadowWindowPoints;
    my1 /= kShadowWindowPoints;
    const double level = (mx0 + mx1) / 2.0;
    if (level < kQuietLevel) return false;  // too quiet to judge
    *level_ratio = (float)(((my0 + my1) / 2.0) / level);
    *best_r = (float)best_correlation(s, mx0, mx1);
    return true;
}

void verifier_pause(ShadowVerifier* v, float d, float r) {
    snprintf(v->reverted, sizeof v->reverted,
             "shadow/canon correlation %.2f, level ratio %.2f (driver variant or unsupported feature)", (double)d,
             (double)r);
    v->prove_need = v->prove_need * 2 < kShadowMaxProveNeed ? v->prove_need * 2 : kShadowMaxProveNeed;
    v->proven = false;
    v->consec_pass = 0;
    v->check.strikes = 0;
    v->pauses++;
}

// While uncalibrated, a well-correlated window whose level is off by a steady
// factor adjusts the shadow's gain instead of being judged.
bool calibrate(ShadowVerifier* v, float d, float r) {
    if (v->calibrated || !(d >= 0.7f) || (r >= 0.85f && r <= 1.15f) || r < 0.2f || r > 5.0f || v->ratio_n > 5) {
        return false;
    }
    v->ratio_hist[v->ratio_n % 3] = r;
    v->ratio_n++;
    if (v->ratio_n >= 3) {
        const float m = (v->ratio_hist[0] + v->ratio_hist[1] + v->ratio_hist[2]) / 3.0f;
        bool steady = true;
        for (float h : v->ratio_hist) steady = steady && std::fabs(h - m) <= 0.1f * m;
        if (steady) {
            float g = v->gain / m;
            if (g < 0.25f) g = 0.25f;
            if (g > 4.0f) g = 4.0f;
            v->gain = g;
            v->calibrated = true;
            v->check.strikes = 0;
        }
    }
    return true;
}

}  // namespace

void shadow_verifier_init(ShadowVerifier* v) {
    memset(v, 0, sizeof *v);
    v->gain = 1.0f;
    v->prove_need = 1;
}

ShadowJudgement shadow_verifier_verdict(ShadowVerifier* v, float d, float r) {
    v->last_r = d;
    v->last_ratio = r;
    if (calibrate(v, d, r)) return SHADOW_JUDGE_NONE;

    const bool level_ok = r >= 0.55f && r <= 1.6f;
    if (level_ok && d >= 0.5f) {
        if (v->proven) {
            if (v->check.strikes > 0) v->check.strikes--;
        } else if (++v->consec_pass >= v->prove_need) {
            v->proven = true;
            v->check.strikes = 0;
        }
        v->fail_structural = false;
        return SHADOW_JUDGE_PASS;
    }
    if (v->proven) {
        if (++v->check.strikes > 2) verifier_pause(v, d, r);
    }
    if (!v->proven) v->consec_pass = 0;
    v->fail_structural = level_ok && d < 0.5f;
    return SHADOW_JUDGE_FAIL;
}

ShadowJudgement shadow_verifier_judge(ShadowVerifier* v, float canon_l, float canon_r, float chk_l, float chk_r) {
    float d = 0.0f;
    float r = 0.0f;
    if (!selfcheck_push(&v->check, canon_l, canon_r, chk_l, chk_r, &d, &r)) return SHADOW_JUDGE_NONE;
    return shadow_verifier_verdict(v, d, r);
}

bool shadow_verifier_proven(const ShadowVerifier* v) { return v->proven; }

float shadow_verifier_gain(const ShadowVerifier* v) { return v->gain; }
