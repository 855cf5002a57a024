// Frame pacing: the deadline keeps the exact rate over many frames, a late
// frame re-anchors without catch-up frames; the hitch record and its report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "frame_pacer.h"
#include "host_timing.h"

namespace {

TEST(FramePacer, HundredThousandFramesDriftAtMostOneTick) {
    const uint64_t freqs[] = {1000000000ull, 10000000ull, 3579545ull};
    for (uint64_t freq : freqs) {
        FramePacer p;
        frame_pacer_init(&p, freq, 60000.0 / 1001.0);
        EXPECT_EQ(p.period, static_cast<uint64_t>(std::floor(freq * 1001.0 / 60000.0)));
        // Each frame ends exactly at its deadline: every frame is paced.
        uint64_t now = 12345;
        uint64_t scheduled = 0;
        EXPECT_EQ(frame_pacer_step(&p, now, &scheduled), 0u);  // first frame anchors
        frame_pacer_commit(&p, scheduled);
        const uint64_t anchor = now;
        for (int n = 1; n <= 100000; ++n) {
            now = p.next;
            const uint64_t deadline = frame_pacer_step(&p, now - 1, &scheduled);
            ASSERT_EQ(deadline, now) << n;
            frame_pacer_commit(&p, scheduled);
            // After n frames the deadline for frame n + 1 follows n + 1 exact
            // periods from the anchor to within one tick.
            const double exact = static_cast<double>(anchor) + (n + 1) * (freq * 1001.0 / 60000.0);
            ASSERT_LE(std::fabs(static_cast<double>(p.next) - exact), 1.0) << "freq " << freq << " frame " << n;
        }
    }
}

// A rate that cannot pace is named for why: the lowest rate the pacer
// keeps is the one whose period, twice over, fits its 64-bit deadlines.
TEST(FramePacer, ARateThatCannotPaceSaysWhy) {
    const struct {
        double rate;
        uint64_t freq;
        const char* why;  // null: it paces
    } cases[] = {
        {59.94, 1000000000ull, nullptr},
        {2.2e-10, 1000000000ull, nullptr},
        {2.1e-10, 1000000000ull,
         "is too low to pace (the pacer keeps rates above 2.17e-10 fps, a frame every 146 years)"},
        {1e-300, 1000000000ull,
         "is too low to pace (the pacer keeps rates above 2.17e-10 fps, a frame every 146 years)"},
        {1e-300, 3579545ull, "is too low to pace (the pacer keeps rates above 7.76e-13 fps, a frame every 40825 years)"},
        {0, 1000000000ull, "is out of range (a frame rate above 0)"},
        {-5, 1000000000ull, "is out of range (a frame rate above 0)"},
        {-INFINITY, 1000000000ull, "is out of range (a frame rate above 0)"},
        {INFINITY, 1000000000ull, "is out of range (a finite frame rate)"},
        {NAN, 1000000000ull, "is not a number"},
    };
    for (const auto& c : cases) {
        char buf[160];
        const char* why = frame_pacer_rate_problem(c.rate, c.freq, buf, sizeof buf);
        EXPECT_STREQ(why, c.why) << c.rate << " at " << c.freq;
        EXPECT_EQ(frame_pacer_rate_usable(c.rate, c.freq), c.why == nullptr) << c.rate;
        if (!c.why) {
            // The pacer keeps it: the deadline after the next still fits.
            FramePacer p;
            frame_pacer_init(&p, c.freq, c.rate);
            uint64_t s = 0;
            frame_pacer_step(&p, 1000, &s);
            frame_pacer_commit(&p, s);
            uint64_t following = 0;
            EXPECT_EQ(frame_pacer_step(&p, 1000, &following), s);
            EXPECT_GT(following, s);
        }
    }
}

// A rate from "debug.ini" or --target-fps that cannot pace (found by
// fuzzing) must still give a finite period: the default rate's.
TEST(FramePacer, EveryRateGivesAFinitePeriod) {
    struct Case {
        double rate;
        bool usable;
    };
    const Case cases[] = {
        {1e-300, false}, {4.9e-324, false}, {INFINITY, false}, {-INFINITY, false}, {NAN, false},
        {0, false},      {-1, false},       {1e300, true},     {59.94, true},
    };
    for (uint64_t freq : {1000000000ull, 3579545ull}) {
        FramePacer def;
        frame_pacer_init(&def, freq, kFramePacerDefaultRate);
        for (const Case& c : cases) {
            FramePacer p;
            frame_pacer_init(&p, freq, c.rate);
            EXPECT_EQ(frame_pacer_rate_usable(c.rate, freq), c.usable) << c.rate;
            EXPECT_TRUE(std::isfinite(p.fraction) && p.fraction >= 0 && p.fraction < 1) << c.rate;
            if (c.usable) {
                EXPECT_EQ(p.period, static_cast<uint64_t>(std::floor(static_cast<double>(freq) / c.rate))) << c.rate;
            } else {
                EXPECT_EQ(p.period, def.period) << c.rate;
                EXPECT_DOUBLE_EQ(p.fraction, def.fraction) << c.rate;
            }
            uint64_t s = 0;
            frame_pacer_step(&p, 1000, &s);
            EXPECT_EQ(s, 1000 + p.period) << c.rate;
        }
    }
}

TEST(FramePacer, LateFrameReanchorsWithoutCatchUp) {
    FramePacer p;
    frame_pacer_init(&p, 1000000, 50.0);  // 20,000 ticks a frame
    uint64_t s = 0;
    frame_pacer_step(&p, 0, &s);
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 20000u);
    // On time, early: waits for the deadline.
    EXPECT_EQ(frame_pacer_step(&p, 15000, &s), 20000u);
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 40000u);
    // Late by less than a period: no wait, the schedule holds.
    EXPECT_EQ(frame_pacer_step(&p, 55000, &s), 0u);
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 60000u);
    // More than one period late: the next deadline is one period after now.
    EXPECT_EQ(frame_pacer_step(&p, 100001, &s), 0u);
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 120001u);
    // After an unpaced frame (turbo) the pacer re-anchors too.
    frame_pacer_reset(&p);
    EXPECT_EQ(frame_pacer_step(&p, 120500, &s), 0u);
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 140500u);
}

TEST(FramePacer, FractionCarried) {
    FramePacer p;
    frame_pacer_init(&p, 10, 4.0);  // 2.5 ticks a frame
    EXPECT_EQ(p.period, 2u);
    EXPECT_DOUBLE_EQ(p.fraction, 0.5);
    uint64_t s = 0;
    frame_pacer_step(&p, 0, &s);  // anchor: remainder starts at the fraction
    frame_pacer_commit(&p, s);
    EXPECT_EQ(p.next, 2u);
    const uint64_t expect[] = {5, 7, 10, 12};
    for (uint64_t e : expect) {
        frame_pacer_step(&p, p.next, &s);
        frame_pacer_commit(&p, s);
        EXPECT_EQ(p.next, e);
    }
}

// A pass begins its lead before its deadline: the longest work of the last
// 32 passes (from the end of the wait to the present) plus 4 ms, never more
// than a period; an old long pass stops counting once 32 others follow it.
TEST(FramePacer, TheLeadIsTheLongestRecentWorkPlusTheMargin) {
    FramePacer p;
    frame_pacer_init(&p, 1000000, 50.0);  // microsecond ticks, 20,000 a frame
    EXPECT_EQ(p.margin, 4000u);
    EXPECT_EQ(frame_pacer_lead(&p), 4000u);  // no pass yet: the margin alone
    const struct {
        uint64_t work;
        uint64_t lead;
    } passes[] = {{1000, 5000}, {500, 5000}, {4000, 8000}, {900, 8000}, {30000, 20000}};
    for (const auto& pass : passes) {
        frame_pacer_note_cost(&p, pass.work);
        EXPECT_EQ(frame_pacer_lead(&p), pass.lead) << pass.work;
    }
    for (uint32_t i = 0; i < kFramePacerCostWindow - 1; ++i) frame_pacer_note_cost(&p, 700);
    EXPECT_EQ(frame_pacer_lead(&p), 20000u);  // the long pass is still among the last 32
    frame_pacer_note_cost(&p, 700);
    EXPECT_EQ(frame_pacer_lead(&p), 4700u);
}

// With the renderer's vsync each deadline follows the last present by a
// period, the fraction carried as a re-anchor carries it.
TEST(FramePacer, AnAnchorSchedulesAPeriodAfterThePresent) {
    FramePacer p;
    frame_pacer_init(&p, 10, 4.0);  // 2.5 ticks a frame
    frame_pacer_anchor(&p, 100);
    EXPECT_EQ(p.next, 102u);
    EXPECT_EQ(p.active, 1);
    uint64_t s = 0;
    EXPECT_EQ(frame_pacer_step(&p, 101, &s), 102u);  // the next pass waits for it
    frame_pacer_anchor(&p, 103);                     // presented a tick late
    EXPECT_EQ(p.next, 105u);
}

TEST(HostTiming, HitchesAndReport) {
    static HostTiming t{};
    uint32_t phases[HOST_PHASE_COUNT] = {1, 2, 0, 4, 5, 6, 7, 8, 9};
    AudioHostTiming audio{};
    host_timing_record(&t, 0, 16000, phases, &audio);  // ordinary frame
    EXPECT_EQ(t.count, 0u);
    host_timing_record(&t, 1, 50000, phases, &audio);  // long frame
    audio.conceal_events = 1;
    audio.concealed_frames = 7;
    host_timing_record(&t, 2, 100, phases, &audio);    // new concealment
    host_timing_record(&t, 3, 100, phases, &audio);    // no new concealment
    EXPECT_EQ(t.count, 2u);
    EXPECT_EQ(t.max_interval_us, 50000u);
    for (uint32_t i = 0; i < 200; ++i) host_timing_record(&t, 10 + i, 60000, phases, &audio);
    EXPECT_EQ(t.count, 202u);

    char* text = nullptr;
    size_t len = 0;
    FILE* out = open_memstream(&text, &len);
    host_timing_dump(&t, out);
    fclose(out);
    const std::string s(text, len);
    free(text);
    EXPECT_EQ(s.rfind("[HOST-TIMING] events=202 retained=128 max_frame_us=60000 "
                      "phases=input,simulation,reserved,post,audio,persistence,present,layout,pacer\n",
                      0),
              0u);
    // Oldest retained first: hitch 74 of 202 is frame 10 + 72.
    EXPECT_NE(s.find("[HOST-HITCH] frame=82 total_us=60000 phase_us=1,2,0,4,5,6,7,8,9 lock_us=0 callback_us=0 "
                     "fill_us=0 conceals=1 repeated=7\n"),
              std::string::npos);
    EXPECT_EQ(s.find("frame=81 "), std::string::npos);
}

}  // namespace
