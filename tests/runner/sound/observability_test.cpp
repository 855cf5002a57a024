// The click detector: the rolling median, silence while disabled, the
// 60-frame history before any judgement, the thresholds and the step chain
// that carries across frames.
#include "observability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AudioObsMedian, SortedEntryAtHalfTheFill) {
    const struct {
        std::vector<int> peaks;
        int want;
    } cases[] = {{{5, 1, 3}, 3}, {{4, 1}, 4}, {{7}, 7}, {{}, 0}, {{9, 2, 8, 1, 5, 3}, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(audio_obs_median(c.peaks.data(), (int)c.peaks.size()), c.want);
    }
}

// One frame of constant FM and PSG levels (888 FM frames, 3,732 PSG
// samples): its only step is the one from the previous frame's level.
std::string run_frame(int fm_level, int psg_level, uint64_t n, uint8_t mode = 0) {
    const std::vector<int16_t> fm(2 * 888, (int16_t)fm_level);
    const std::vector<int16_t> psg(3732, (int16_t)psg_level);
    testing::internal::CaptureStderr();
    audio_obs_ingest_fm(fm.data(), 888);
    audio_obs_ingest_psg(psg.data(), 3732);
    audio_obs_tick_frame(n, 0, mode);
    return testing::internal::GetCapturedStderr();
}

TEST(AudioObs, DisabledItPrintsNothing) {
    audio_obs_init();
    audio_obs_set_enabled(0);
    for (uint64_t n = 0; n < 100; n++) EXPECT_EQ(run_frame(n % 2 ? 30000 : -30000, n % 2 ? -30000 : 30000, n), "");
}

TEST(AudioObs, ReportsAStepFarAboveItsHistory) {
    audio_obs_init();
    audio_obs_set_enabled(1);
    // The first 60 frames only build the history (largest steps 0, then
    // 1,000), however loud they are.
    for (uint64_t n = 0; n < 60; n++) {
        const int level = n == 30 ? -30000 : n % 2 ? 1000 : 0;
        ASSERT_EQ(run_frame(level, n % 2 ? 1000 : 0, n), "") << n;
    }
    // Median 1,000: a step of 8,000 is within 8 x median and below 10,000.
    EXPECT_EQ(run_frame(9000, 0, 60), "");
    // 12,000 exceeds max(10,000, 8 x 1,000); the mean squares are over the
    // frame's 888 and 3,732 steps.
    EXPECT_EQ(run_frame(-3000, 1000, 61, 0x2A),
              "[BOOP] frame=61 gmode=0x2A intframe=0  fm_peak=12000 (med=1000)  psg_peak=1000 (med=1000)  "
              "fm_rms^2=162162  psg_rms^2=267\n");
    // The PSG alone can report too.
    EXPECT_EQ(run_frame(-3000, 12000, 62),
              "[BOOP] frame=62 gmode=0x00 intframe=0  fm_peak=0 (med=1000)  psg_peak=11000 (med=1000)  "
              "fm_rms^2=0  psg_rms^2=32422\n");
    // A loud history raises the bar to 8 x its median.
    for (uint64_t n = 63; n < 200; n++) run_frame(n % 2 ? -12000 : -9600, n % 2 ? 12000 : 9600, n);
    EXPECT_EQ(run_frame(7000, 12000, 200), "");  // 19,000 <= 8 x 2,400
    EXPECT_NE(run_frame(-13001, 9600, 201).find("fm_peak=20001 (med=2400)"), std::string::npos);  // above 20,000
}

TEST(AudioObs, TheFirstSampleSinceInitIsNotAStep) {
    audio_obs_init();
    audio_obs_set_enabled(1);
    // 60 frames of PSG only: the FM chain has not started yet.
    const std::vector<int16_t> psg(3732, 0);
    for (uint64_t n = 0; n < 60; n++) {
        audio_obs_ingest_fm(nullptr, 888);
        audio_obs_ingest_psg(psg.data(), 3732);
        audio_obs_tick_frame(n, 0, 0);
    }
    // The first FM sample at 30,000 follows nothing: no step, no report.
    EXPECT_EQ(run_frame(30000, 0, 60), "");
    // The next frame's first sample follows the last one of this frame.
    EXPECT_NE(run_frame(0, 0, 61).find("fm_peak=30000 (med=0)"), std::string::npos);
}

}  // namespace
