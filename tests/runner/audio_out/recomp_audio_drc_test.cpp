// The resampling bridge: configuration errors, filter table, pre-roll, gain
// ramps, overflow, the rate controller's slew and dead band, underrun
// concealment, and a simulated run of producer bursts against device pulls
// whose output must never jump.
#include "recomp_audio_drc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr double kMixRate = 223721.0;
constexpr double kPi = 3.14159265358979323846;

// The configuration the host output uses.
rab_config host_config(double host_rate = 48000.0) {
    rab_config c;
    rab_config_defaults(&c);
    c.channels = 2;
    c.source_rate = kMixRate;
    c.host_rate = host_rate;
    c.preroll_ms = 200.0;
    return c;
}

struct Bridge {
    rab_bridge b{};
    explicit Bridge(const rab_config& c) { EXPECT_EQ(rab_init(&b, &c), 0); }
    ~Bridge() { rab_free(&b); }
};

double fill_frames(const rab_bridge& b) { return rab_fill_ms(&b) * kMixRate / 1000.0; }

void push_dc(rab_bridge* b, int16_t value, int frames) {
    std::vector<int16_t> buf((size_t)frames * 2, value);
    rab_push(b, buf.data(), frames);
}

// A tone generator whose phase runs on across pushes: left a sine, right a
// cosine of the same frequency at a different level.
struct Tone {
    double freq;
    double amp;
    double phase = 0.0;
    void push(rab_bridge* b, int frames, double rate = kMixRate) {
        std::vector<int16_t> buf((size_t)frames * 2);
        for (int i = 0; i < frames; i++) {
            buf[2 * i] = (int16_t)std::lround(amp * std::sin(phase));
            buf[2 * i + 1] = (int16_t)std::lround(0.5 * amp * std::cos(phase));
            phase += 2.0 * kPi * freq / rate;
        }
        rab_push(b, buf.data(), frames);
    }
};

TEST(RabInit, RejectsBadConfigurations) {
    struct Case {
        const char* what;
        void (*change)(rab_config*);
        int code;
    };
    const Case cases[] = {
        {"three channels", [](rab_config* c) { c->channels = 3; }, 2},
        {"no channels", [](rab_config* c) { c->channels = 0; }, 2},
        {"odd taps", [](rab_config* c) { c->taps = 31; }, 3},
        {"two taps", [](rab_config* c) { c->taps = 2; }, 3},
        {"eight phases", [](rab_config* c) { c->phases = 8; }, 4},
        {"zero source rate", [](rab_config* c) { c->source_rate = 0.0; }, 5},
        {"negative host rate", [](rab_config* c) { c->host_rate = -48000.0; }, 5},
        {"host configuration", [](rab_config*) {}, 0},
    };
    for (const Case& k : cases) {
        rab_config c = host_config();
        k.change(&c);
        rab_bridge b{};
        EXPECT_EQ(rab_init(&b, &c), k.code) << k.what;
        if (k.code == 0) rab_free(&b);
    }
    rab_config c = host_config();
    rab_bridge b{};
    EXPECT_EQ(rab_init(nullptr, &c), 1);
    EXPECT_EQ(rab_init(&b, nullptr), 1);
    rab_reset(nullptr);  // ignored
}

TEST(RabInit, SizesRingAndResets) {
    Bridge br(host_config());
    const rab_bridge& b = br.b;
    EXPECT_EQ(b.cap, 53727);  // floor(223,721 x 0.240) + 32 + 2
    EXPECT_EQ(b.half, 16);
    EXPECT_EQ(b.in_count, 0u);
    EXPECT_DOUBLE_EQ(b.out_pos, 15.0);
    EXPECT_DOUBLE_EQ(b.cur_step, kMixRate / 48000.0);
    EXPECT_DOUBLE_EQ(b.prime_ms, 200.0);
    EXPECT_EQ(b.primed, 0);
    EXPECT_EQ(b.gain, 0.0);
    EXPECT_EQ(rab_fill_ms(&b), 0.0);

    rab_config d;
    rab_config_defaults(&d);
    EXPECT_EQ(d.source_rate, 48000.0);
    EXPECT_EQ(d.preroll_ms, 0.0);
    EXPECT_EQ(d.taps, 32);
    EXPECT_EQ(d.phases, 512);
    EXPECT_EQ(d.stretch_enable, 1);
}

TEST(RabFilter, EveryPhaseHasUnityGainAndPhaseZeroIsSymmetric) {
    Bridge br(host_config());
    const rab_bridge& b = br.b;
    const int taps = b.cfg.taps;
    for (int p = 0; p < b.cfg.phases; p++) {
        double sum = 0.0;
        for (int j = 0; j < taps; j++) sum += b.coeffs[p * taps + j];
        ASSERT_NEAR(sum, 1.0, 1e-5) << "phase " << p;
    }
    // Phase 0 puts the output exactly on tap half - 1; the taps on both sides
    // mirror each other and the centre tap is the largest.
    const float* row = b.coeffs;
    for (int m = 1; m < b.half; m++) {
        EXPECT_NEAR(row[b.half - 1 + m], row[b.half - 1 - m], 1e-7) << m;
        EXPECT_LT(row[b.half - 1 + m], row[b.half - 1]);
    }
}

TEST(RabPull, SilentUntilPrerollThenRampsOver3Ms) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    std::vector<int16_t> out(1024 * 2);
    int pushes = 0;
    for (;;) {
        push_dc(b, 16384, 3732);
        pushes++;
        const bool will_prime = rab_fill_ms(b) >= 200.0;
        rab_pull(b, out.data(), 1024);
        if (will_prime) break;
        for (int16_t s : out) ASSERT_EQ(s, 0) << "push " << pushes;
        ASSERT_LT(pushes, 20);
    }
    EXPECT_EQ(pushes, 12);  // 12 x 3,732 frames first reach 200 ms
    EXPECT_EQ(b->primed, 1);
    rab_stats st;
    rab_get_stats(b, &st);
    EXPECT_EQ(st.underrun_events, 0u);
    EXPECT_EQ(st.pulled_frames, 12u * 1024u);
    EXPECT_EQ(st.pushed_frames, 12u * 3732u);
    // Half-scale DC through a unity-gain filter, faded in over 144 frames.
    for (int k = 0; k < 200; k++) {
        const double want = 16384.0 * std::min(1.0, (k + 1) / 144.0);
        ASSERT_NEAR(out[2 * k], want, 1.0) << k;
        ASSERT_NEAR(out[2 * k + 1], want, 1.0) << k;
    }
}

TEST(RabPull, MonoBridgeWritesOneSamplePerFrame) {
    rab_config c = host_config();
    c.channels = 1;
    c.preroll_ms = 0.0;
    Bridge br(c);
    std::vector<int16_t> in(20000, -8192);
    rab_push(&br.b, in.data(), 20000);  // 89 ms
    std::vector<int16_t> out(400, 1234);
    rab_pull(&br.b, out.data(), 300);
    EXPECT_NEAR(out[299], -8192, 1);
    EXPECT_EQ(out[300], 1234);  // nothing written past the request
}

TEST(RabPush, FullRingDropsTheOldestFrames) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    const int extra = 5000;
    const int total = (int)b->cap + extra;
    push_dc(b, 100, total);
    rab_stats st;
    rab_get_stats(b, &st);
    EXPECT_NEAR(fill_frames(*b), (double)(b->cap - 1), 1e-6);
    // The read position starts half - 1 frames in, so the ring first counts as
    // full after cap - 1 + half - 1 frames.
    EXPECT_EQ(st.overflow_drops, (uint64_t)(total - (b->cap - 1) - (b->half - 1)));
    EXPECT_EQ(st.pushed_frames, (uint64_t)total);
    push_dc(b, 100, 10);
    rab_get_stats(b, &st);
    EXPECT_NEAR(fill_frames(*b), (double)(b->cap - 1), 1e-6);
    EXPECT_EQ(st.overflow_drops, (uint64_t)(total + 10 - (b->cap - 1) - (b->half - 1)));
}

// Brings the fill to `ms` without priming (pre-roll 200 ms), so pulls leave
// the read position and therefore the fill where they are.
void set_fill_unprimed(rab_bridge* b, double ms) {
    const double want = ms * kMixRate / 1000.0;
    int frames = (int)std::ceil(want + b->out_pos - (double)b->in_count);
    push_dc(b, 0, frames);
}

TEST(RabController, CorrectionClimbsAtTheSlewLimitWhenTheBufferIsDoubleTheTarget) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    set_fill_unprimed(b, 100.0);
    ASSERT_NEAR(rab_fill_ms(b), 100.0, 0.01);
    int16_t out[2];
    for (int k = 1; k <= 80; k++) {
        rab_pull(b, out, 1);
        const double want = std::min(0.00009 * k, 0.005);
        ASSERT_NEAR(b->corr, want, 1e-12) << "pull " << k;
        rab_stats st;
        rab_get_stats(b, &st);
        ASSERT_EQ(st.last_correction, b->corr);
        ASSERT_DOUBLE_EQ(b->cur_step, kMixRate / 48000.0 * (1.0 + b->corr));
    }
    EXPECT_EQ(b->primed, 0);
}

TEST(RabController, InsideTheDeadBandTheCorrectionDecaysNoFasterThanTheSlew) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    set_fill_unprimed(b, 50.6);
    b->corr = 0.005;
    b->err_lp = 0.25;
    int16_t out[2];
    double prev = b->corr;
    for (int k = 1; k <= 400; k++) {
        rab_pull(b, out, 1);
        const double step = prev - b->corr;
        ASSERT_GE(step, -1e-15) << k;
        ASSERT_LE(step, 0.00009 + 1e-15) << k;
        ASSERT_GE(b->corr, 0.0) << k;
        if (k <= 20) {
            ASSERT_NEAR(step, 0.00009, 1e-12) << k;  // far above the wish: full slew
        }
        prev = b->corr;
    }
    EXPECT_LT(b->corr, 1e-6);
}

TEST(RabController, DeadBandIsOneMillisecondEitherSide) {
    const struct {
        double fill_ms;
        bool error;
    } cases[] = {{49.1, false}, {50.0, false}, {50.9, false}, {48.7, true}, {51.3, true}, {20.0, true}};
    for (const auto& k : cases) {
        Bridge br(host_config());
        set_fill_unprimed(&br.b, k.fill_ms);
        int16_t out[2];
        rab_pull(&br.b, out, 1);
        const double fill = rab_fill_ms(&br.b);
        const double expect = k.error ? 12.0 / 87.0 * (fill - 50.0) / 50.0 : 0.0;
        EXPECT_NEAR(br.b.err_lp, expect, 1e-12) << k.fill_ms;
    }
}

// Pulls one frame at a time and checks that the bridge counts an underrun for
// exactly the frames whose filter window reaches unwritten audio.
TEST(RabPull, WithoutConcealmentAStarvedBridgeFadesOutAndCountsUnderruns) {
    rab_config c = host_config();
    c.stretch_enable = 0;
    Bridge br(c);
    rab_bridge* b = &br.b;
    push_dc(b, 16384, 50000);  // 223 ms: primes
    uint64_t expect_underruns = 0;
    int starved_at = -1;
    std::vector<int16_t> left;
    int16_t out[2];
    for (int n = 0; n < 12000; n++) {
        const int64_t i = (int64_t)std::floor(b->out_pos);
        const bool reaches = i + b->half >= (int64_t)b->in_count;
        if (reaches) {
            expect_underruns++;
            if (starved_at < 0) starved_at = n;
        }
        rab_pull(b, out, 1);
        left.push_back(out[0]);
    }
    rab_stats st;
    rab_get_stats(b, &st);
    ASSERT_GT(starved_at, 144);
    EXPECT_EQ(st.underrun_events, expect_underruns);
    EXPECT_EQ(st.underrun_events, (uint64_t)(12000 - starved_at));
    EXPECT_EQ(st.stretch_events, 0u);
    EXPECT_NEAR(left[starved_at - 1], 16384, 1);
    // The held frame fades to silence over 3 ms (144 frames at 48 kHz).
    for (int k = 0; k < 144; k++) {
        ASSERT_NEAR(left[starved_at + k], 16384.0 * (1.0 - (k + 1) / 144.0), 1.0) << k;
    }
    for (size_t n = (size_t)starved_at + 144; n < left.size(); n++) ASSERT_EQ(left[n], 0);
}

double nearest_multiple_distance(double len, double period) {
    const double k = std::max(1.0, std::round(len / period));
    return std::fabs(len - k * period);
}

TEST(RabConceal, LoopLengthMatchesTheTonePeriodAndTheSeamIsSmooth) {
    for (double period_ms : {5.5, 7.0, 12.3, 20.0, 24.0}) {
        Bridge br(host_config());
        rab_bridge* b = &br.b;
        const double freq = 1000.0 / period_ms;
        Tone tone{freq, 12000.0};
        tone.push(b, 51455);  // 230 ms
        std::vector<int16_t> out(512 * 2);
        std::vector<int16_t> all;
        int pulls = 0;
        while (b->stats.stretch_events == 0) {
            rab_pull(b, out.data(), 512);
            all.insert(all.end(), out.begin(), out.end());
            ASSERT_LT(++pulls, 100) << period_ms;
        }
        const double period = kMixRate / freq;
        EXPECT_LE(nearest_multiple_distance(b->loop_len, period), 1.0)
            << "period " << period_ms << " ms, loop " << b->loop_len;
        // Play several loop passes through the seam: still a clean tone.
        for (int k = 0; k < 40; k++) {
            rab_pull(b, out.data(), 512);
            all.insert(all.end(), out.begin(), out.end());
        }
        EXPECT_GT(b->stats.stretch_frames, 40u * 512u);
        EXPECT_EQ(b->stats.underrun_events, 0u);
        const double bound = 12000.0 * 2.0 * kPi * freq / 48000.0 * 1.02 + 3.0;
        int max_step = 0;
        for (size_t n = 2 * 200; n + 2 < all.size(); n += 2) {
            max_step = std::max(max_step, std::abs(all[n + 2] - all[n]));
        }
        EXPECT_LE(max_step, bound) << "period " << period_ms << " ms";

        // Refilled to the target, normal playback resumes where it stopped.
        const double stopped_at = b->out_pos;
        tone.push(b, 13000);  // 58 ms
        rab_pull(b, out.data(), 64);
        EXPECT_EQ(b->concealing, 0);
        EXPECT_GT(b->out_pos, stopped_at);
        EXPECT_EQ(b->stats.stretch_events, 1u);
    }
}

TEST(RabConceal, FillBelowTheTargetKeepsTheLoopGoing) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    Tone tone{440.0, 10000.0};
    tone.push(b, 51455);
    std::vector<int16_t> out(1024 * 2);
    while (!b->concealing) rab_pull(b, out.data(), 1024);
    tone.push(b, 4000);  // 18 ms: below the 50 ms target
    const double stopped_at = b->out_pos;
    rab_pull(b, out.data(), 1024);
    EXPECT_EQ(b->concealing, 1);
    EXPECT_EQ(b->out_pos, stopped_at);
    EXPECT_EQ(b->stats.stretch_events, 1u);
}

TEST(RabReset, RestartsThePreroll) {
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    push_dc(b, 16384, 50000);
    std::vector<int16_t> out(256 * 2);
    rab_pull(b, out.data(), 256);
    ASSERT_EQ(b->primed, 1);
    rab_reset(b);
    EXPECT_EQ(b->primed, 0);
    EXPECT_EQ(b->in_count, 0u);
    EXPECT_EQ(b->stats.pulled_frames, 0u);
    push_dc(b, 16384, 10000);
    rab_pull(b, out.data(), 256);
    for (int16_t s : out) ASSERT_EQ(s, 0);
}

// A simulated run: the producer pushes one video frame of mix (3,732.4 frames
// on average) every 1/59.94 s, the device pulls 1,024 frames every 1,024/48,000
// s. The producer's clock may run a little fast or slow; the controller must
// absorb it without an underrun, an overflow or a jump in the output.
struct ToneCase {
    double freq;
    double amp;
    double drift;  // relative error of the producer's clock
};

class RabToneProperty : public ::testing::TestWithParam<ToneCase> {};

TEST_P(RabToneProperty, PureToneAtTheNominalRateHasNoDiscontinuities) {
    const ToneCase tc = GetParam();
    Bridge br(host_config());
    rab_bridge* b = &br.b;
    Tone tone{tc.freq, tc.amp};
    const double push_interval = 1001.0 / 60000.0;
    const double pull_interval = 1024.0 / 48000.0;
    const double produced_rate = kMixRate * (1.0 + tc.drift);
    double next_push = 0.0;
    double next_pull = pull_interval * 0.37;
    double produced = 0.0;
    uint64_t pushed = 0;
    std::vector<int16_t> out(1024 * 2);
    int prev[2] = {0, 0};
    bool have_prev = false;
    int max_step[2] = {0, 0};
    double min_fill = 1e9;
    std::vector<double> fills;  // fill at every primed pull
    const double seconds = 12.0;
    while (next_pull < seconds) {
        if (next_push <= next_pull) {
            produced += produced_rate * push_interval;
            const int frames = (int)((uint64_t)produced - pushed);
            // The tone is sampled at the nominal rate: a fast producer clock
            // means more frames of the same tone, which the device must drain.
            tone.push(b, frames);
            pushed += (uint64_t)frames;
            next_push += push_interval;
        } else {
            rab_pull(b, out.data(), 1024);
            if (b->primed) {
                min_fill = std::min(min_fill, b->stats.last_fill_ms);
                fills.push_back(b->stats.last_fill_ms);
            }
            for (int n = 0; n < 1024; n++) {
                for (int ch = 0; ch < 2; ch++) {
                    const int s = out[2 * n + ch];
                    if (have_prev) max_step[ch] = std::max(max_step[ch], std::abs(s - prev[ch]));
                    prev[ch] = s;
                }
                have_prev = true;
            }
            next_pull += pull_interval;
        }
    }
    rab_stats st;
    rab_get_stats(b, &st);
    EXPECT_EQ(st.underrun_events, 0u);
    EXPECT_EQ(st.stretch_events, 0u);
    EXPECT_EQ(st.overflow_drops, 0u);
    EXPECT_GT(min_fill, 10.0);
    // The steepest step of a sine at the device rate (plus the resampling
    // ratio's correction), plus what the 3 ms fade-in adds and rounding.
    const double amps[2] = {tc.amp, 0.5 * tc.amp};
    for (int ch = 0; ch < 2; ch++) {
        const double slope = amps[ch] * 2.0 * kPi * tc.freq / 48000.0 * 1.006;
        const double bound = slope + amps[ch] / 144.0 + 2.0;
        EXPECT_LE(max_step[ch], bound) << "channel " << ch;
    }
    // The controller drains the 200 ms pre-roll toward the 50 ms target even
    // against a fast producer: the last second holds less than the first.
    ASSERT_GT(fills.size(), 200u);
    double first = 0.0;
    double last = 0.0;
    for (size_t k = 0; k < 47; k++) {
        first += fills[k] / 47.0;
        last += fills[fills.size() - 1 - k] / 47.0;
    }
    EXPECT_LT(last, first - 10.0);
}

INSTANTIATE_TEST_SUITE_P(Tones, RabToneProperty,
                         ::testing::Values(ToneCase{440.0, 12000.0, 0.0}, ToneCase{97.0, 20000.0, 0.0},
                                           ToneCase{3000.0, 6000.0, 0.0}, ToneCase{1000.0, 8000.0, 0.003},
                                           ToneCase{660.0, 15000.0, -0.003}),
                         [](const ::testing::TestParamInfo<ToneCase>& info) {
                             const ToneCase& t = info.param;
                             const char* clock = t.drift > 0 ? "Fast" : t.drift < 0 ? "Slow" : "Exact";
                             return "Hz" + std::to_string((int)t.freq) + "Amp" + std::to_string((int)t.amp) + clock;
                         });

}  // namespace
