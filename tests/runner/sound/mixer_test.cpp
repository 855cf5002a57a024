#include "mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "audio.h"
#include "event_queue.h"
#include "fmsynth.h"
#include "sn76489.h"
#include "ym2612.h"

namespace {

constexpr uint32_t kFrameEnd = 895780;

struct Drained {
    std::vector<int16_t> fm;
    std::vector<int16_t> psg;
};

Drained drain(size_t fm_cap = 4096, size_t psg_cap = 16384) {
    Drained d;
    d.fm.resize(2 * fm_cap);
    d.psg.resize(psg_cap);
    size_t nfm = 99999, npsg = 99999;
    audio_mixer_drain(kFrameEnd, d.fm.data(), fm_cap, &nfm, d.psg.data(), psg_cap, &npsg);
    d.fm.resize(2 * nfm);
    d.psg.resize(npsg);
    return d;
}

std::vector<AudioEvent> pending() {
    std::vector<AudioEvent> evs;
    AudioEvent ev;
    while (audio_event_pop(&ev)) evs.push_back(ev);
    audio_event_requeue(evs.data(), evs.size());
    return evs;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        audio_event_queue_reset();
        audio_mixer_init();
    }
};

TEST_F(Mixer, EmptyFramesGiveFixedPsgCountAndCarriedFmCount) {
    uint64_t fm_total = 0;
    for (uint64_t k = 1; k <= 100; k++) {
        Drained d = drain();
        EXPECT_EQ(d.psg.size(), 3732u);
        size_t frames = d.fm.size() / 2;
        EXPECT_TRUE(frames == 888 || frames == 889) << frames;
        fm_total += frames;
        ASSERT_EQ(fm_total, k * kFrameEnd / 1008) << "after frame " << k;
    }
}

TEST_F(Mixer, FrameOfWritesGivesTheSameCounts) {
    for (uint32_t t = 0; t < kFrameEnd; t += 3000) {
        audio_event_push(t, AUDIO_PORT_PSG, (uint8_t)(0x90 | (t / 3000) % 16));
        audio_event_push(t + 1, AUDIO_PORT_FM1_ADDR, 0x2A);
        audio_event_push(t + 2, AUDIO_PORT_FM1_DATA, (uint8_t)t);
    }
    Drained d = drain();
    EXPECT_EQ(d.psg.size(), 3732u);
    EXPECT_EQ(d.fm.size() / 2, 888u);
    EXPECT_EQ(audio_event_queue_count(), 0u);
}

TEST_F(Mixer, PsgWritesTakeEffectAtTheirStamps) {
    audio_event_push(240 * 100, AUDIO_PORT_PSG, 0x90);   // channel 0 loudest
    audio_event_push(240 * 200 + 10, AUDIO_PORT_PSG, 0x9F);  // and silent again
    audio_event_push(240 * 200 + 10, AUDIO_PORT_PSG, 0x94);  // same stamp: applied after
    Drained d = drain();
    ASSERT_EQ(d.psg.size(), 3732u);
    for (int i = 0; i < 100; i++) ASSERT_EQ(d.psg[i], 0) << i;
    EXPECT_NE(d.psg[100], 0);
    std::vector<uint8_t> s(psg_rb_save(nullptr, 0));
    psg_rb_save(s.data(), s.size());
    EXPECT_EQ(s[23], 4);  // channel 0's attenuation from the later of the equal stamps
}

TEST_F(Mixer, LateWritesLeadTheNextFrame) {
    struct Case {
        const char* name;
        std::vector<AudioEvent> in;
        std::vector<std::pair<uint32_t, uint8_t>> carried;  // stamp, port
    } cases[] = {
        {"a PSG write past the end", {{895900, AUDIO_PORT_PSG, 0x9F, {}}}, {{120, AUDIO_PORT_PSG}}},
        {"a write exactly at the end stays", {{kFrameEnd, AUDIO_PORT_PSG, 0x9F, {}}}, {}},
        {"a lone address write closing the frame",
         {{1000, AUDIO_PORT_PSG, 0x9F, {}}, {2000, AUDIO_PORT_FM1_ADDR, 0x28, {}}},
         {{0, AUDIO_PORT_FM1_ADDR}}},
        {"a pair split by the end goes whole",
         {{895000, AUDIO_PORT_FM2_ADDR, 0x30, {}}, {895900, AUDIO_PORT_FM2_DATA, 0x71, {}}},
         {{120, AUDIO_PORT_FM2_ADDR}, {120, AUDIO_PORT_FM2_DATA}}},
    };
    for (const Case& c : cases) {
        audio_event_queue_reset();
        audio_event_requeue(c.in.data(), c.in.size());
        drain();
        std::vector<AudioEvent> left = pending();
        ASSERT_EQ(left.size(), c.carried.size()) << c.name;
        for (size_t i = 0; i < left.size(); i++) {
            EXPECT_EQ(left[i].cycle_stamp, c.carried[i].first) << c.name;
            EXPECT_EQ(left[i].port, c.carried[i].second) << c.name;
        }
    }

    // The carried write is applied ahead of the next frame's own writes.
    audio_event_queue_reset();
    audio_event_push(895900, AUDIO_PORT_PSG, 0x90);
    drain();
    audio_event_push(120, AUDIO_PORT_PSG, 0x9F);
    Drained next = drain();
    std::vector<uint8_t> s(psg_rb_save(nullptr, 0));
    psg_rb_save(s.data(), s.size());
    EXPECT_EQ(s[23], 15);
}

// What a machine that plays nothing sends out. The PSG's mix is bipolar and a
// channel at attenuation 15 adds nothing, so its samples are exactly 0, also
// after a tone has played and been silenced again (the filter decays to 0).
// The FM chip is the YM2612 with its DAC ladder: even with every channel
// silent each of the six lifts its side by 4 code steps, a raw 504 on both
// sides (the YM3438 without the ladder gives 0). The wrapper scales that to
// 383 and its filter, which passes a constant at unity less its truncation,
// settles at 380 from 55, 149, ... The host mix adds the two: 380 on both
// channels, the FM ladder's alone.
TEST_F(Mixer, SilenceIsThePsgsZeroAndTheFmLaddersLift) {
    struct Kind {
        FmChipKind kind;
        int32_t raw;
    };
    for (const Kind& k : {Kind{FM_CHIP_YM2612, 504}, Kind{FM_CHIP_YM3438, 0}}) {
        FmSynth chip;
        fmsynth_init(&chip, k.kind);
        int32_t raw[2 * FM_MAX_GENERATE];
        ASSERT_EQ(fmsynth_generate(&chip, raw, FM_MAX_GENERATE), uint32_t{FM_MAX_GENERATE});
        for (uint32_t i = 0; i < 2 * FM_MAX_GENERATE; i++) ASSERT_EQ(raw[i], k.raw) << "kind " << int(k.kind);
    }

    audio_event_push(1000, AUDIO_PORT_PSG, 0x80);  // channel 0: period 200, loudest
    audio_event_push(1000, AUDIO_PORT_PSG, 0x0C);
    audio_event_push(1000, AUDIO_PORT_PSG, 0x90);
    audio_event_push(240 * 1000, AUDIO_PORT_PSG, 0x9F);  // and silent again
    std::vector<Drained> frames;
    for (int f = 0; f < 3; f++) frames.push_back(drain());
    EXPECT_NE(frames[0].psg[500], 0);
    for (int f = 0; f < 3; f++)
        for (size_t i = f == 0 ? 2000 : 0; i < frames[f].psg.size(); i++)
            ASSERT_EQ(frames[f].psg[i], 0) << "frame " << f << " sample " << i;

    const std::vector<int16_t>& fm = frames[0].fm;
    EXPECT_EQ(fm[0], 55);
    EXPECT_EQ(fm[1], 55);
    EXPECT_EQ(fm[2], 149);
    for (int f = 0; f < 3; f++)
        for (size_t i = f == 0 ? 2 * 32 : 0; i < frames[f].fm.size(); i++)
            ASSERT_EQ(frames[f].fm[i], 380) << "frame " << f << " value " << i;

    const Drained& last = frames[2];
    std::vector<int16_t> out(last.psg.size() * 2);
    audio_mix_frames(out.data(), last.fm.data(), last.fm.size() / 2, last.psg.data(), last.psg.size(), 8);
    for (size_t i = 0; i < out.size(); i++) ASSERT_EQ(out[i], 380) << i;
}

TEST_F(Mixer, CapsLeaveTheRestBuffered) {
    Drained d = drain(100, 1000);
    EXPECT_EQ(d.fm.size() / 2, 100u);
    EXPECT_EQ(d.psg.size(), 1000u);
    EXPECT_EQ(psg_samples_available(), 2732u);
    EXPECT_GE(ym2612_samples_available(), 788u);

    size_t nfm = 7, npsg = 7;
    audio_mixer_drain(kFrameEnd, nullptr, 4096, &nfm, nullptr, 16384, &npsg);
    EXPECT_EQ(nfm, 0u);  // nothing delivered without a buffer
    EXPECT_EQ(npsg, 0u);
}

}  // namespace
