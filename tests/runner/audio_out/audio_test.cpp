// Host audio output on SDL's dummy audio driver (no sound card): the mix, the
// volume controls, the flush rules, the WAV capture and its size limit, the
// delivery statistics and dump, and the device callback pulling from the
// bridge on SDL's thread while the main thread pushes, resets and closes.
#include "audio.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "asm.h"
#include "recomp_audio_drc.h"

namespace {

// expect_wav_header spells this rate out as literals, 223721 and the byte rate 894884 = 223721 x
// 4, so those do not follow a change made here.
constexpr int kMixRate = 223721;

// The directory is made on the first call and shared by later calls in the same process. Files in
// it are removed by the tests that create them.
std::string temp_path(const char* name) {
    static const std::string dir = testasm::temp_dir();
    return dir + "/" + name;
}

using testasm::read_file;

// Little-endian read. Each byte is widened to uint32_t before the shift, because a plain uint8_t
// promotes to int and a top byte of 0x80 or more shifted by 24 would not fit. The offset is not
// checked here; the caller must know that o + 3 lies inside the buffer.
uint32_t u32_at(const std::vector<uint8_t>& b, size_t o) {
    return (uint32_t)b[o] | (uint32_t)b[o + 1] << 8 | (uint32_t)b[o + 2] << 16 | (uint32_t)b[o + 3] << 24;
}

uint16_t u16_at(const std::vector<uint8_t>& b, size_t o) { return (uint16_t)(b[o] | b[o + 1] << 8); }

std::string tag_at(const std::vector<uint8_t>& b, size_t o) { return std::string(b.begin() + o, b.begin() + o + 4); }

// Checks every header field of a capture with `data_bytes` of data.
void expect_wav_header(const std::vector<uint8_t>& f, uint32_t data_bytes) {
    // Guards the fixed offsets read below. A fatal assertion leaves only this helper, so the
    // calling test still goes on.
    ASSERT_EQ(f.size(), 44u + data_bytes);
    EXPECT_EQ(tag_at(f, 0), "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the data. A
    // capture with 4000 data bytes stores 4036.
    EXPECT_EQ(u32_at(f, 4), 36u + data_bytes);
    EXPECT_EQ(tag_at(f, 8), "WAVE");
    EXPECT_EQ(tag_at(f, 12), "fmt ");
    EXPECT_EQ(u32_at(f, 16), 16u);
    // Format 1 is uncompressed PCM. The next fields must agree with each other: 2 channels x 16
    // bits give 4 bytes a frame, and 223721 frames x 4 give 894884 bytes a second.
    EXPECT_EQ(u16_at(f, 20), 1u);
    EXPECT_EQ(u16_at(f, 22), 2u);
    EXPECT_EQ(u32_at(f, 24), 223721u);
    EXPECT_EQ(u32_at(f, 28), 894884u);
    EXPECT_EQ(u16_at(f, 32), 4u);
    EXPECT_EQ(u16_at(f, 34), 16u);
    EXPECT_EQ(tag_at(f, 36), "data");
    EXPECT_EQ(u32_at(f, 40), data_bytes);
}

AudioStats stats() {
    AudioStats s;
    audio_get_stats(&s);
    return s;
}

// What the last flush mixed, seen through the extra-source hook.
std::vector<int16_t> g_seen;
// Replaces what the previous flush left, so g_seen.size() / 2 is the frame count of the latest
// recorded mix. The exact comparison of doubles holds because an integer this small has an exact
// double value.
void record_mix(int16_t* stereo, size_t frames, double rate) {
    EXPECT_EQ(rate, (double)kMixRate);
    g_seen.assign(stereo, stereo + 2 * frames);
}

// SDL's audio subsystem is brought up once for the suite, while the output itself is opened and
// closed around each test. Stats can carry over from one test to the next in a process, so tests
// compare against a snapshot or, in one case, insist on running first.
class HostAudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    void SetUp() override {
        ASSERT_EQ(audio_init(kMixRate), 0);
        // Divisor and volume are set again for each test because some tests leave them changed:
        // the divisor test ends at 1 and the capture test at 50 percent.
        audio_set_psg_vol_div(8);
        audio_set_master_volume(100);
        g_seen.clear();
    }
    // Also runs after tests that have already stopped their capture or closed the output, so
    // audio_wav_stop and audio_close must both accept a second call. The size limit is restored
    // because one test lowers it to 8000.
    void TearDown() override {
        audio_wav_stop();
        audio_wav_set_size_limit(kAudioWavMaxDataBytes);
        audio_close();
    }
};

// Counts only from the process's 31st flush, so this runs first (CTest runs
// every case in a process of its own anyway).
TEST_F(HostAudio, AFirstThirtyFlushesRecordNoUnderrunAndNoLeastDepth) {
    // The flush indexes and line counts checked below are absolute, so a single earlier flush
    // would shift them.
    ASSERT_EQ(stats().total_flushes, 0u) << "must run first in its process";
    std::vector<int16_t> psg(3732, 100);
    // Plays the part of the device callback by raising the bridge's own underrun counter. The
    // counter is shared with the audio thread, so it is changed under the lock, which is released
    // before the flush that should notice the change.
    auto bump_underruns = [] {
        rab_bridge* b = audio_lock_bridge();
        ASSERT_NE(b, nullptr);
        b->stats.underrun_events++;
        audio_unlock_bridge();
    };
    // An underrun is added before each of the 30 flushes, so the zero count below shows that they
    // were passed over, not that none happened.
    for (uint32_t f = 0; f < 30; f++) {
        bump_underruns();
        audio_flush(f, 1, nullptr, 0, psg.data(), psg.size());
    }
    AudioStats s = stats();
    EXPECT_EQ(s.total_flushes, 30u);
    EXPECT_EQ(s.underrun_flushes, 0u);
    // The value read while no flush has yet supplied a least depth; any real depth compares lower.
    EXPECT_EQ(s.min_queued_bytes, 0xFFFFFFFFu);
    AudioDeliveryEvent ev[4];
    EXPECT_EQ(audio_get_delivery_events(ev, 4), 0u);

    // The 31st flush lowers the least depth and records the underrun that
    // the bridge counted since the previous flush.
    bump_underruns();
    testing::internal::CaptureStderr();
    audio_flush(1000, 1, nullptr, 0, psg.data(), psg.size());
    const std::string err = testing::internal::GetCapturedStderr();
    s = stats();
    EXPECT_EQ(s.underrun_flushes, 1u);
    EXPECT_LT(s.min_queued_bytes, 1000u);
    ASSERT_EQ(audio_get_delivery_events(ev, 4), 1u);
    EXPECT_EQ(ev[0].wall_frame, 1000u);
    // The index counts from zero, so the 31st flush is number 30.
    EXPECT_EQ(ev[0].flush_index, 30u);
    EXPECT_EQ(ev[0].kind, AUDIO_EVENT_UNDERRUN);
    // For this event the number printed after dt_us= is the one held in queued_bytes, both here
    // and in the dump file.
    EXPECT_EQ(err, "[AUDIO-DELIVERY] UNDERRUN frame=1000 flush=30 dt_us=" + std::to_string(ev[0].queued_bytes) +
                       " (event 1)\n");

    // No new underrun, no new event.
    audio_flush(1001, 1, nullptr, 0, psg.data(), psg.size());
    EXPECT_EQ(stats().underrun_flushes, 1u);

    const std::string path = temp_path("delivery.txt");
    ASSERT_EQ(audio_delivery_dump(path.c_str()), 0);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    remove(path.c_str());
    // Read again because the 32nd flush may have lowered min_queued_bytes since the last snapshot.
    s = stats();
    // Three heading lines, one event, the depth heading, then one depth line for each of the 30 +
    // 1 + 1 flushes. The depth lines are therefore lines[5] to lines[36].
    ASSERT_EQ(lines.size(), 3u + 1u + 1u + 32u);
    EXPECT_EQ(lines[0], "# audio delivery rings \xE2\x80\x94 queue depth at flush entry + anomaly events");
    EXPECT_EQ(lines[1], "# stats: flushes=32 dropped=0 turbo_dropped=0 underruns=1 min_queued=" +
                            std::to_string(s.min_queued_bytes));
    EXPECT_EQ(lines[2], "# events (oldest first, ring holds last 1 of 1 total):");
    EXPECT_EQ(lines[3], "EVENT UNDERRUN frame=1000 flush=30 dt_us=" + std::to_string(ev[0].queued_bytes));
    EXPECT_EQ(lines[4], "# depth ring (oldest first, last 32 of 32 realtime flushes):");
    // rfind with position 0 tests for a prefix. The rest of the line is left unchecked; the first
    // flush has no predecessor, so its interval is 0.
    EXPECT_EQ(lines[5].rfind("DEPTH frame=0 queued=0 dt_us=0", 0), 0u) << lines[5];
    EXPECT_EQ(lines[36].rfind("DEPTH frame=1001 queued=", 0), 0u) << lines[36];
    EXPECT_EQ(audio_delivery_dump("/nonexistent-dir/x.txt"), -1);
}

TEST(HostAudioMix, FramesAndClamps) {
    struct Case {
        const char* what;
        int16_t psg;
        int div;
        int16_t fm_l, fm_r;
        bool fm;
        int16_t want_l, want_r;
    };
    // The divisor applies to the mono sample before FM is added, and the sum is clamped last. 800
    // / 8 = 100 gives 100 + 1000 = 1100 and 100 - 2000 = -1900. -15 / 8 must give -1, where an
    // arithmetic shift would give -2. 32767 + 5 is held at 32767 while the other channel still
    // reaches 32762.
    const Case cases[] = {
        {"default divisor", 8191, 8, 0, 0, false, 1023, 1023},
        {"division truncates toward zero", -15, 8, 0, 0, false, -1, -1},
        {"FM added per channel", 800, 8, 1000, -2000, true, 1100, -1900},
        {"negative clamp", -32768, 1, -1, -1, true, -32768, -32768},
        {"positive clamp", 32767, 1, 5, -5, true, 32767, 32762},
    };
    for (const Case& c : cases) {
        int16_t fm[2] = {c.fm_l, c.fm_r};
        // Filled with 7 so that a mix that added to the old contents, or skipped a channel, would
        // show.
        int16_t out[2] = {7, 7};
        audio_mix_frames(out, c.fm ? fm : nullptr, c.fm ? 1 : 0, &c.psg, 1, c.div);
        EXPECT_EQ(out[0], c.want_l) << c.what;
        EXPECT_EQ(out[1], c.want_r) << c.what;
    }
}

// Each output frame i takes FM frame i x 889 / 3732, rounded down, with no interpolation. Frame 4
// still uses FM frame 0 (3556 / 3732) and frame 5 moves to 1 (4445 / 3732). The last one, 3731,
// lands on 888, so the read stays inside the 889 frames.
TEST(HostAudioMix, FmFramesAreHeldOverThePsgSamples) {
    std::vector<int16_t> fm(889 * 2);
    // A rising left and falling right channel make each sample name its FM frame, so a wrong index
    // or swapped channels fail at once.
    for (int j = 0; j < 889; j++) {
        fm[2 * j] = (int16_t)j;
        fm[2 * j + 1] = (int16_t)-j;
    }
    std::vector<int16_t> psg(3732, 0);
    std::vector<int16_t> out(3732 * 2);
    audio_mix_frames(out.data(), fm.data(), 889, psg.data(), 3732, 8);
    for (int i = 0; i < 3732; i++) {
        const int j = i * 889 / 3732;
        ASSERT_EQ(out[2 * i], j) << i;
        ASSERT_EQ(out[2 * i + 1], -j) << i;
    }
}

TEST(HostAudioMix, MasterVolume) {
    const struct {
        int pct;
        int vol;
    } cases[] = {{150, 256}, {100, 256}, {50, 128}, {33, 84}, {0, 0}, {-5, 0}};
    // Percent maps to a scale where 256 is unity, rounded down: 33 x 256 / 100 = 84.48 gives 84.
    // Input above 100 or below 0 is clamped, not rejected.
    for (const auto& c : cases) {
        audio_set_master_volume(c.pct);
        EXPECT_EQ(audio_get_master_volume(), c.vol) << c.pct;
    }
    // This test has no fixture to put the process-wide volume back.
    audio_set_master_volume(100);
    int16_t s[4] = {1000, -1001, 32767, -32768};
    // The count is in samples, not frames, and the volume comes from the argument, not the
    // setting. Halves round toward zero: -1001 x 128 / 256 = -500.5 gives -500.
    audio_apply_master_volume(s, 4, 128);
    EXPECT_EQ(s[0], 500);
    EXPECT_EQ(s[1], -500);
    EXPECT_EQ(s[2], 16383);
    EXPECT_EQ(s[3], -16384);
}

TEST_F(HostAudio, PsgDivisorOutOfRangeIsIgnored) {
    audio_set_extra_source(record_mix);
    const int16_t psg[1] = {640};
    const struct {
        int set;
        int16_t want;
    } cases[] = {{4, 160}, {0, 160}, {65, 160}, {64, 10}, {1, 640}};
    // The order of the cases matters: 0 and 65 are refused, so 640 is still divided by the 4 set
    // before them and gives 160. The ends of the accepted range, 1 and 64, then take effect.
    for (const auto& c : cases) {
        audio_set_psg_vol_div(c.set);
        audio_flush(0, 1, nullptr, 0, psg, 1);
        ASSERT_EQ(g_seen.size(), 2u);
        EXPECT_EQ(g_seen[0], c.want) << c.set;
    }
}

TEST_F(HostAudio, FlushRules) {
    audio_set_extra_source(record_mix);
    std::vector<int16_t> psg(20000, 80);
    std::vector<int16_t> fm(889 * 2, 3);
    // Baselines for the checks below, which hold only until playback is switched off, since that
    // sets the bridge counts back to zero.
    uint64_t pushed0, drops0, pushed, drops;
    audio_get_bridge_counts(&pushed0, &drops0);
    AudioStats s0 = stats();

    // Nothing to mix: the flush does not count.
    audio_flush(1, 1, fm.data(), 889, nullptr, 100);
    audio_flush(1, 1, fm.data(), 889, psg.data(), 0);
    EXPECT_EQ(stats().total_flushes, s0.total_flushes);

    // At most 16,384 frames are mixed and pushed.
    audio_flush(2, 1, fm.data(), 889, psg.data(), 20000);
    AudioStats s = stats();
    EXPECT_EQ(g_seen.size(), 2u * 16384u);
    EXPECT_EQ(g_seen[0], 13);  // 80 / 8 + 3
    EXPECT_EQ(s.total_flushes, s0.total_flushes + 1);
    EXPECT_EQ(s.last_psg_frames, 16384u);
    // The cap applies to the PSG frames, which set the output length; the FM count is recorded in
    // full.
    EXPECT_EQ(s.last_fm_frames, 889u);
    EXPECT_EQ(s.total_psg_frames, s0.total_psg_frames + 16384u);
    EXPECT_EQ(s.total_fm_frames, s0.total_fm_frames + 889u);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, pushed0 + 16384u);
    EXPECT_EQ(drops, drops0);

    // Faster than real time: counted, mixed, not delivered.
    audio_flush(3, 0, fm.data(), 889, psg.data(), 3732);
    s = stats();
    EXPECT_EQ(s.turbo_dropped_flushes, s0.turbo_dropped_flushes + 1);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, pushed0 + 16384u);

    // Playback off: nothing delivered; on again: the bridge starts over.
    audio_set_playback_enabled(0);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, 0u);
    audio_flush(4, 1, fm.data(), 889, psg.data(), 3732);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, 0u);
    audio_set_playback_enabled(1);
    audio_flush(5, 1, fm.data(), 889, psg.data(), 3732);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, 3732u);
    audio_discard_playback();
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, 0u);

    // Closed: flushes do nothing, counts read 0.
    audio_close();
    // Stats stay readable after the close and keep their totals, unlike the bridge counts, which
    // read 0.
    const uint32_t before = stats().total_flushes;
    audio_flush(6, 1, fm.data(), 889, psg.data(), 3732);
    EXPECT_EQ(stats().total_flushes, before);
    audio_get_bridge_counts(&pushed, &drops);
    EXPECT_EQ(pushed, 0u);
    EXPECT_EQ(audio_queued_bytes(), 0u);
    audio_set_playback_enabled(0);  // no device: no effect
    audio_discard_playback();
}

TEST_F(HostAudio, WavCaptureOfAThousandFramesIs4044Bytes) {
    const std::string path = temp_path("capture.wav");
    audio_set_master_volume(50);  // the capture is taken before the volume
    testing::internal::CaptureStderr();
    ASSERT_EQ(audio_wav_start(path.c_str()), 1);
    EXPECT_EQ(audio_wav_active(), 1);
    std::vector<int16_t> psg(1000);
    std::vector<int16_t> fm(240 * 2);
    // Multiples of 8 undo the default divisor, so frame i contributes exactly i to the mix.
    for (int i = 0; i < 1000; i++) psg[i] = (int16_t)(i * 8);
    for (int j = 0; j < 240; j++) fm[2 * j] = fm[2 * j + 1] = (int16_t)(j * 3);
    audio_flush(0, 0, fm.data(), 240, psg.data(), 1000);  // not real time: captured all the same
    audio_wav_stop();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio_wav_active(), 0);
    EXPECT_EQ(err, "[audio] WAV capture started: " + path + "\n[audio] WAV capture stopped: 4000 bytes\n");

    const std::vector<uint8_t> f = read_file(path);
    remove(path.c_str());
    expect_wav_header(f, 4000);
    // Frame i starts at byte 44 + 4 x i, left sample first and right 2 bytes later. For i = 999
    // the FM frame is 999 x 240 / 1000 = 239, so both samples are 999 + 717 = 1716. At the 50
    // percent volume set above they would be half that.
    for (int i = 0; i < 1000; i++) {
        const int fm_v = (i * 240 / 1000) * 3;
        ASSERT_EQ((int16_t)u16_at(f, 44 + 4 * i), i + fm_v) << i;
        ASSERT_EQ((int16_t)u16_at(f, 46 + 4 * i), i + fm_v) << i;
    }
    audio_wav_stop();  // nothing runs: no effect
}

TEST_F(HostAudio, StartingASecondCaptureFinishesTheFirst) {
    const std::string a = temp_path("first.wav");
    const std::string b = temp_path("second.wav");
    std::vector<int16_t> psg(500, 1);
    ASSERT_EQ(audio_wav_start(a.c_str()), 1);
    audio_flush(0, 1, nullptr, 0, psg.data(), 500);
    ASSERT_EQ(audio_wav_start(b.c_str()), 1);
    audio_flush(1, 1, nullptr, 0, psg.data(), 300);
    audio_flush(2, 1, nullptr, 0, psg.data(), 300);
    // Read while the second capture is still running, which shows that starting it already
    // completed the first file: 500 frames x 4 = 2000 bytes. The second holds 600 x 4 = 2400.
    expect_wav_header(read_file(a), 2000);
    audio_wav_stop();
    expect_wav_header(read_file(b), 2400);
    remove(a.c_str());
    remove(b.c_str());
}

TEST_F(HostAudio, WavStartFailsOnAPathThatCannotBeCreated) {
    // audio_wav_start reports failure as 0 and success as 1, the reverse of audio_init, where 0 is
    // success.
    EXPECT_EQ(audio_wav_start("/nonexistent-dir/capture.wav"), 0);
    EXPECT_EQ(audio_wav_active(), 0);
}

TEST_F(HostAudio, CaptureStopsBeforeItsSizeOutgrowsTheHeader) {
    const std::string path = temp_path("limit.wav");
    // The limit counts sample data without the 44-byte header, so 8000 bytes is exactly two
    // flushes of 1000 frames.
    audio_wav_set_size_limit(8000);
    std::vector<int16_t> psg(1000, 16);
    ASSERT_EQ(audio_wav_start(path.c_str()), 1);
    audio_flush(0, 1, nullptr, 0, psg.data(), 1000);
    audio_flush(1, 1, nullptr, 0, psg.data(), 1000);  // exactly at the limit
    EXPECT_EQ(audio_wav_active(), 1);
    testing::internal::CaptureStderr();
    // One more frame would make 8004 bytes. The capture ends before writing it, so the file keeps
    // 8000 and its header stays valid.
    audio_flush(2, 1, nullptr, 0, psg.data(), 1);  // would pass it
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio_wav_active(), 0);
    EXPECT_EQ(err,
              "[audio] WAV capture reached the largest size a WAV header can describe; stopping it\n"
              "[audio] WAV capture stopped: 8000 bytes\n");
    expect_wav_header(read_file(path), 8000);
    remove(path.c_str());

    // The limit can only be lowered: the format's own limit keeps the RIFF
    // size (36 + data) within 32 bits and whole frames.
    EXPECT_EQ(kAudioWavMaxDataBytes, 4294967256u);
    EXPECT_LE(36ull + kAudioWavMaxDataBytes, 0xFFFFFFFFull);
    EXPECT_EQ(kAudioWavMaxDataBytes % 4, 0u);
}

// The device callback pulls on SDL's audio thread while this thread pushes,
// switches playback, discards and finally closes: the bridge must be touched
// only under the device lock (checked by the ThreadSanitizer run).
TEST_F(HostAudio, CallbackPullsWhileTheMainThreadPushes) {
    std::vector<int16_t> psg(3732);
    std::vector<int16_t> fm(889 * 2);
    for (int i = 0; i < 3732; i++) psg[i] = (int16_t)(8000 * ((i / 200) % 2 ? 1 : -1));
    // Sleeps for about as long as the pushed audio lasts (3732 / 223721 s is about 16.68 ms), so
    // pushes keep pace with the device and its callback gets time to run in between.
    auto run_frames = [&](uint32_t first, int frames) {
        for (int f = 0; f < frames; f++) {
            audio_flush(first + (uint32_t)f, 1, fm.data(), 889, psg.data(), psg.size());
            std::this_thread::sleep_for(std::chrono::microseconds(16683));
        }
    };
    // Copies the counter while holding the lock, as the callback may be changing it. When no
    // bridge is returned, nothing is unlocked.
    auto pulled = [] {
        rab_bridge* b = audio_lock_bridge();
        if (!b) return (uint64_t)0;
        const uint64_t n = b->stats.pulled_frames;
        audio_unlock_bridge();
        return n;
    };
    run_frames(0, 20);
    EXPECT_GT(pulled(), 0u) << "the dummy device's callback never ran";
    audio_set_playback_enabled(0);
    run_frames(20, 3);
    audio_set_playback_enabled(1);
    run_frames(23, 10);
    audio_discard_playback();
    run_frames(33, 10);
    EXPECT_GT(pulled(), 0u);
    AudioHostTiming t;
    audio_get_host_timing(&t);
    EXPECT_LT(t.fill_us, 300000u);
    audio_close();
    // A closed output yields no bridge, so callers of audio_lock_bridge must check for null before
    // using it.
    EXPECT_EQ(audio_lock_bridge(), nullptr);
}

}  // namespace
