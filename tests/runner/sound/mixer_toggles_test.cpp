// The mixer with GENESIS_MIXER_NO_SPREAD and GENESIS_MIXER_NO_LEFTOVER on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "event_queue.h"
#include "mixer.h"

namespace {

// At 240 master cycles to a PSG sample this is 3,732 samples with 100 cycles over.
constexpr uint32_t kFrameEnd = 895780;

// The switches are read once, at the first drain of the process.
const bool s_switched_on = setenv("GENESIS_MIXER_NO_SPREAD", "1", 1) == 0 &&
                           setenv("GENESIS_MIXER_NO_LEFTOVER", "yes", 1) == 0 &&
                           setenv("GENESIS_MIXER_NO_PAIRGUARD", "0", 1) == 0;

size_t drain_psg_count() {
    static std::vector<int16_t> fm(2 * 4096), psg(16384);
    size_t nfm = 0, npsg = 0;
    audio_mixer_drain(kFrameEnd, fm.data(), 4096, &nfm, psg.data(), 16384, &npsg);
    return npsg;
}

class MixerToggles : public ::testing::Test {
protected:
    void SetUp() override {
        // The setenv calls run in a static initializer, so they come before any test body can
        // drain.
        ASSERT_TRUE(s_switched_on);
        audio_event_queue_reset();
        audio_mixer_init();
    }
};

TEST_F(MixerToggles, NoSpreadAppliesLateWritesInTheirFrame) {
    // The write lies 220 cycles past the frame end. Clocking the PSG that far gives 896,000 / 240
    // = 3,733 whole samples, one more than an empty first frame.
    audio_event_push(896000, AUDIO_PORT_PSG, 0x9F);
    EXPECT_EQ(drain_psg_count(), 3733u);
    EXPECT_EQ(audio_event_queue_count(), 0u);
}

TEST_F(MixerToggles, NoLeftoverAveragesTheFrameLength) {
    uint64_t total = 0;
    for (uint64_t k = 1; k <= 240; k++) {
        size_t n = drain_psg_count();
        EXPECT_TRUE(n == 3732 || n == 3733) << n;
        total += n;
        // The total must be exact after every frame: the 100 spare cycles add up, so frame 3 is
        // the first with 3,733.
        ASSERT_EQ(total, k * kFrameEnd / 240);
    }
}

}  // namespace
