#include "sn76489.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> rb_save() {
    std::vector<uint8_t> out(psg_rb_save(nullptr, 0));
    EXPECT_EQ(psg_rb_save(out.data(), out.size()), out.size());
    return out;
}

SN76489 chip_now() {
    SN76489 c;
    std::vector<uint8_t> s = rb_save();
    memcpy(&c, s.data(), sizeof c);
    return c;
}

uint32_t leftover_now() {
    std::vector<uint8_t> s = rb_save();
    return s[48] | s[49] << 8 | s[50] << 16 | (uint32_t)s[51] << 24;
}

std::vector<int16_t> take_all() {
    std::vector<int16_t> out(psg_samples_available());
    if (!out.empty()) {
        EXPECT_EQ(psg_render(out.data(), out.size()), out.size());
    }
    return out;
}

void write_all(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) psg_write(b);
}

class Psg : public ::testing::Test {
protected:
    void SetUp() override { psg_init(); }
};

TEST_F(Psg, WhiteNoiseRegisterFirstOutputsAtSample464) {
    psg_write(0xE4);  // noise: white, rate 0; restarts the register
    struct Step {
        uint32_t samples;  // total since the write
        uint16_t lfsr;
        uint8_t noise_out;
    } steps[] = {{15, 0x8000, 0}, {16, 0x4000, 0}, {47, 0x4000, 0}, {48, 0x2000, 0},
                 {463, 0x4002, 0}, {464, 0x2001, 1}};
    uint32_t done = 0;
    for (const Step& s : steps) {
        psg_advance((s.samples - done) * 240);
        done = s.samples;
        SN76489 c = chip_now();
        EXPECT_EQ(c.lfsr, s.lfsr) << "after " << s.samples << " samples";
        EXPECT_EQ(c.noise_out, s.noise_out) << "after " << s.samples << " samples";
    }
}

TEST_F(Psg, ClockingMakesWholeSamplesAndKeepsTheRemainder) {
    psg_advance(240 * 100);
    std::vector<int16_t> out = take_all();
    EXPECT_EQ(out, std::vector<int16_t>(100, 0));
    EXPECT_EQ(leftover_now(), 0u);
    psg_advance(239);
    EXPECT_EQ(psg_samples_available(), 0u);
    EXPECT_EQ(leftover_now(), 239u);
    psg_advance(1);
    EXPECT_EQ(psg_samples_available(), 1u);
    psg_reset_leftover();
    EXPECT_EQ(leftover_now(), 0u);
    EXPECT_EQ(psg_sample_rate(), 223721u);
}

TEST_F(Psg, RegisterWrites) {
    write_all({0x9F, 0x80, 0x00});  // channel 0 silent, period 0
    SN76489 c = chip_now();
    EXPECT_EQ(c.tone_period[0], 0);
    EXPECT_EQ(c.vol[0], 15);
    psg_advance(240);
    EXPECT_EQ(chip_now().tone_out[0], 1);
    psg_advance(240);
    EXPECT_EQ(chip_now().tone_out[0], 0);  // period 0 acts as 1: a flip every sample

    write_all({0xB0, 0x05});  // latch channel 1 attenuation, then a data byte
    EXPECT_EQ(chip_now().vol[1], 5);
    write_all({0xCA, 0x3F});  // channel 2 period: low bits $A, high bits $3F
    EXPECT_EQ(chip_now().tone_period[2], 0x3FA);
    write_all({0xC5});        // a latch replaces only the low four bits
    EXPECT_EQ(chip_now().tone_period[2], 0x3F5);
    EXPECT_EQ(chip_now().latch, 4);
    psg_advance(240 * 20);    // let the noise register move
    psg_write(0x03);          // a data byte after a tone latch
    EXPECT_EQ(chip_now().tone_period[2], 0x035);
    write_all({0xE7});
    psg_advance(240 * 400);
    EXPECT_NE(chip_now().lfsr, 0x8000);
    psg_write(0x02);          // a data byte to the noise register restarts it too
    c = chip_now();
    EXPECT_EQ(c.noise_ctrl, 2);
    EXPECT_EQ(c.lfsr, 0x8000);
}

TEST_F(Psg, MixAndOutputFilter) {
    // Channel 0 loud at period 1000: its output flips to 1 on the first sample.
    write_all({0x90, 0x88, 0x3E});
    psg_advance(240 * 3);
    std::vector<int16_t> out = take_all();
    ASSERT_EQ(out.size(), 3u);
    int64_t y1 = (2517 * 8191) / 65536;
    int64_t y2 = (60504 * y1 + 2517 * (8191 + 8191)) / 65536;
    EXPECT_EQ(out[0], y1);
    EXPECT_EQ(out[1], y2);

    // A tone at period 1 is cancelled by the filter's zero at half the rate.
    psg_init();
    write_all({0x90, 0x81, 0x00});
    psg_advance(240 * 2000);
    EXPECT_EQ(take_all().back(), 0);

    // All four channels loudest with every output 1: a mix of 32,764. The
    // filter's truncating division settles just below its ideal level.
    SN76489 c;
    sn_reset(&c);
    for (int ch = 0; ch < 4; ch++) c.vol[ch] = 0;
    for (int ch = 0; ch < 3; ch++) {
        c.tone_period[ch] = 1023;
        c.tone_counter[ch] = 5000;
        c.tone_out[ch] = 1;
    }
    c.noise_counter = 5000;
    c.noise_out = 1;
    int16_t y = 0;
    for (int i = 0; i < 3000; i++) y = sn_render_sample(&c);
    EXPECT_EQ(y, 32764);
    EXPECT_EQ(c.lpf_y, 32764);
    EXPECT_EQ(c.lpf_prev, 32764);
}

TEST_F(Psg, FullBufferDropsSamplesWithoutClockingTheChip) {
    psg_write(0xE4);
    psg_advance(2000000);
    EXPECT_EQ(psg_samples_available(), 8192u);
    EXPECT_EQ(leftover_now(), 2000000u % 240);
    SN76489 ref;
    sn_reset(&ref);
    sn_write(&ref, 0xE4);
    for (int i = 0; i < 8192; i++) sn_render_sample(&ref);
    SN76489 got = chip_now();
    EXPECT_EQ(memcmp(&got, &ref, sizeof ref), 0);

    std::vector<int16_t> part(100);
    EXPECT_EQ(psg_render(part.data(), 100), 100u);
    EXPECT_EQ(psg_samples_available(), 8092u);
    EXPECT_EQ(psg_render(nullptr, 10), 0u);
    EXPECT_EQ(psg_render(part.data(), 0), 0u);
    take_all();
    psg_advance(240);
    EXPECT_EQ(psg_samples_available(), 1u);  // emptied buffer starts over
}

// The closed form for silent runs must land exactly where stepping lands.
TEST(PsgSilence, ClosedFormEqualsStepping) {
    std::mt19937 rng(6);
    auto pick_period = [&](void) -> uint16_t {
        switch (rng() % 4) {
        case 0: return 0;
        case 1: return 1 + rng() % 3;
        default: return rng() % 1024;
        }
    };
    std::vector<int16_t> out(8192);
    for (int trial = 0; trial < 3000; trial++) {
        SN76489 a;
        sn_reset(&a);
        for (int ch = 0; ch < 3; ch++) {
            a.tone_period[ch] = pick_period();
            a.tone_counter[ch] = (int32_t)(rng() % 1100) - 2;
            a.tone_out[ch] = rng() & 1;
        }
        a.noise_ctrl = rng() & 7;
        a.noise_counter = (int32_t)(rng() % 140) - 2;
        a.lfsr = (uint16_t)rng();
        a.noise_ff = rng() & 1;
        a.noise_out = rng() & 1;
        a.latch = rng() & 7;
        uint32_t samples = trial % 3 == 0 ? 1 + rng() % 40 : 1 + rng() % 8192;
        SN76489 b = a;
        ASSERT_EQ(sn_silent_span(&a, out.data(), samples), 1);
        for (uint32_t i = 0; i < samples; i++) ASSERT_EQ(sn_render_sample(&b), 0);
        ASSERT_EQ(memcmp(&a, &b, sizeof a), 0) << "trial " << trial << " samples " << samples;
    }
}

// --- The block form against the plain one --------------------------------

// A register sequence: bytes written to the port before given samples.
struct PsgWrite {
    uint32_t sample;
    uint8_t value;
};

// Runs the writes through two chips, one in blocks of uneven size drawn
// from `seed`, one sample by sample, and compares the samples and the chip
// records after every block. Returns the samples.
std::vector<int16_t> expect_block_matches_plain(const SN76489& start, const std::vector<PsgWrite>& writes,
                                                uint32_t samples, uint32_t seed, const std::string& what) {
    SN76489 block = start, plain = start;
    std::mt19937 rng(seed);
    std::vector<int16_t> all, got(8192);
    size_t next = 0;
    for (uint32_t done = 0; done < samples;) {
        while (next < writes.size() && writes[next].sample <= done) {
            sn_write(&block, writes[next].value);
            sn_write(&plain, writes[next].value);
            next++;
        }
        uint32_t until = next < writes.size() ? std::min(samples, writes[next].sample) : samples;
        const uint32_t n = std::min<uint32_t>(until - done, rng() % 4 ? 1 + rng() % 4000 : 1 + rng() % 20);
        sn_render_block(&block, got.data(), n);
        for (uint32_t i = 0; i < n; i++) {
            const int16_t want = sn_render_sample(&plain);
            if (got[i] != want) {
                ADD_FAILURE() << what << ": sample " << done + i << " is " << got[i] << " in blocks, " << want
                              << " sample by sample";
                return all;
            }
        }
        if (memcmp(&block, &plain, sizeof block) != 0) {
            ADD_FAILURE() << what << ": chip records part after sample " << done + n;
            return all;
        }
        all.insert(all.end(), got.begin(), got.begin() + n);
        done += n;
    }
    return all;
}

SN76489 reset_chip() {
    SN76489 c;
    sn_reset(&c);
    return c;
}

TEST(PsgBlock, SameSamplesAsPlain) {
    struct Case {
        const char* what;
        std::vector<PsgWrite> writes;
        uint32_t samples;
        int32_t lpf_y = 0, lpf_prev = 0;  // a filter state a load may leave
    };
    const Case cases[] = {
        {"one tone, long period", {{0, 0x8F}, {0, 0x07}, {0, 0x90}}, 40000},
        {"one tone, period 300, volume steps",
         {{0, 0x8C}, {0, 0x12}, {0, 0x90}, {9000, 0x94}, {15000, 0x9B}, {22000, 0x9F}, {30000, 0x92}},
         40000},
        {"periods 0 and 1", {{0, 0x80}, {0, 0x00}, {0, 0x90}, {500, 0xA1}, {500, 0x00}, {500, 0xB3}}, 6000},
        {"three tones", {{0, 0x85}, {0, 0x0A}, {0, 0x91}, {0, 0xAE}, {0, 0x03}, {0, 0xB4}, {0, 0xC2}, {0, 0x31},
                         {0, 0xD6}},
         30000},
        {"white noise at each rate",
         {{0, 0xE4}, {0, 0xF2}, {7000, 0xE5}, {14000, 0xE6}, {21000, 0xC7}, {21000, 0x02}, {21000, 0xE7}}, 30000},
        {"periodic noise at each rate",
         {{0, 0xE0}, {0, 0xF0}, {7000, 0xE1}, {14000, 0xE2}, {21000, 0xCF}, {21000, 0x00}, {21000, 0xE3}}, 30000},
        {"noise restarts under a tone",
         {{0, 0x8A}, {0, 0x20}, {0, 0x93}, {0, 0xE4}, {0, 0xF5}, {3000, 0x05}, {3100, 0xE4}, {6000, 0xFF}}, 12000},
        {"filter state out of range after a load", {{0, 0x8F}, {0, 0x07}, {0, 0x90}}, 3000, 200000, -90000},
        {"silent, filter out of range", {}, 3000, -70000, 50000},
        {"silent, last filter input far out of range", {}, 3000, 0, -2000000},
    };
    for (const Case& c : cases) {
        SN76489 start = reset_chip();
        start.lpf_y = c.lpf_y;
        start.lpf_prev = c.lpf_prev;
        std::vector<int16_t> out = expect_block_matches_plain(start, c.writes, c.samples, 1, c.what);
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [&](int16_t v) { return v != out[0]; })) << c.what;
    }
}

// Random bytes to the port at random moments, tones and noise at random
// periods, rates and volumes (mostly audible), from random chip states.
TEST(PsgBlock, SameSamplesAsPlainOnRandomSequences) {
    for (uint32_t seed = 1; seed <= 40; seed++) {
        std::mt19937 rng(seed);
        SN76489 start = reset_chip();
        for (int ch = 0; ch < 3; ch++) {
            start.tone_counter[ch] = (int32_t)(rng() % 1100) - 2;
            start.tone_out[ch] = rng() & 1;
        }
        start.noise_counter = (int32_t)(rng() % 140) - 2;
        start.lfsr = (uint16_t)rng();
        start.noise_ff = rng() & 1;
        std::vector<PsgWrite> writes;
        uint32_t at = 0;
        for (int n = 0; n < 150; n++) {
            at += rng() % 3 == 0 ? rng() % 8 : rng() % 2000;
            const uint32_t kind = rng() % 6;
            const uint8_t ch = (uint8_t)(rng() % 4);
            if (kind < 2) {  // a period: latch and data byte
                writes.push_back({at, (uint8_t)(0x80 | ch << 5 | (rng() & 15))});
                writes.push_back({at, (uint8_t)(rng() % 4 == 0 ? rng() & 3 : rng() & 0x3F)});
            } else if (kind < 4) {  // a volume, mostly audible
                writes.push_back({at, (uint8_t)(0x90 | ch << 5 | (rng() % 3 == 0 ? 15 : rng() % 15))});
            } else if (kind == 4) {  // noise control
                writes.push_back({at, (uint8_t)(0xE0 | (rng() & 7))});
            } else {  // a data byte alone, to whatever was latched
                writes.push_back({at, (uint8_t)(rng() & 0x7F)});
            }
        }
        expect_block_matches_plain(start, writes, at + 5000, seed, "random sequence " + std::to_string(seed));
    }
}

TEST(PsgSilence, ClosedFormOnlyWhileSilent) {
    std::vector<int16_t> out(16, 7);
    SN76489 c;
    sn_reset(&c);
    c.vol[3] = 14;
    SN76489 before = c;
    EXPECT_EQ(sn_silent_span(&c, out.data(), 16), 0);
    EXPECT_EQ(memcmp(&c, &before, sizeof c), 0);
    sn_reset(&c);
    c.lpf_y = 1;
    EXPECT_EQ(sn_silent_span(&c, out.data(), 16), 0);
    EXPECT_EQ(out[0], 7);
}

TEST_F(Psg, RollbackSectionRoundTripAndChecks) {
    write_all({0x90, 0x8F, 0x01, 0xE5, 0xF3});
    psg_advance(240 * 50 + 17);
    std::vector<int16_t> head(20);
    psg_render(head.data(), 20);
    std::vector<uint8_t> a = rb_save();
    ASSERT_EQ(a.size(), 56u + 2 * 30);
    uint64_t hash = psg_cosim_hash();

    psg_init();
    ASSERT_EQ(psg_rb_load(a.data(), a.size()), 1);
    EXPECT_EQ(rb_save(), a);
    EXPECT_EQ(psg_cosim_hash(), hash);
    EXPECT_EQ(psg_samples_available(), 30u);

    std::vector<uint8_t> bad57(a.begin(), a.begin() + 57);
    bad57[52] = 0;  // n = 0 but one byte over
    bad57[53] = 0;
    std::vector<uint8_t> short_one(a.begin(), a.end() - 1);
    std::vector<uint8_t> loud16 = a;
    loud16[23] = 16;  // attenuation beyond the table
    std::vector<uint8_t> ff2 = a;
    ff2[34] = 2;
    std::vector<uint8_t> n_over = a;
    n_over[52] = 0x01;
    n_over[53] = 0x20;  // 8,193 samples claimed
    const std::vector<uint8_t>* bad[] = {&bad57, &short_one, &loud16, &ff2, &n_over};
    for (const auto* b : bad) {
        EXPECT_EQ(psg_rb_load(b->data(), b->size()), 0);
        EXPECT_EQ(rb_save(), a);
    }
    EXPECT_EQ(psg_rb_load(nullptr, 56), 0);
    EXPECT_EQ(psg_rb_save(a.data(), a.size() - 1), 0u);
}

TEST_F(Psg, StateFileSection) {
    write_all({0x9A, 0x84, 0x12});
    psg_advance(240 * 10 + 5);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(psg_save_state(f), 1);
    EXPECT_EQ(ftell(f), 52);
    uint64_t hash = psg_cosim_hash();

    psg_init();
    rewind(f);
    ASSERT_EQ(psg_load_state(f), 1);
    EXPECT_EQ(psg_cosim_hash(), hash);
    EXPECT_EQ(psg_samples_available(), 0u);  // the section carries no samples

    // A section one byte short is refused and leaves the chip alone.
    uint8_t bytes[52];
    rewind(f);
    ASSERT_EQ(fread(bytes, 1, 52, f), 52u);
    fclose(f);
    FILE* cut = tmpfile();
    ASSERT_NE(cut, nullptr);
    ASSERT_EQ(fwrite(bytes, 1, 51, cut), 51u);
    rewind(cut);
    psg_init();
    uint64_t reset_hash = psg_cosim_hash();
    EXPECT_EQ(psg_load_state(cut), 0);
    EXPECT_EQ(psg_cosim_hash(), reset_hash);
    fclose(cut);
}

TEST_F(Psg, HashOfResetState) {
    std::vector<uint8_t> fed = {1, 0, 1, 0, 1, 0,                     // periods
                                1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0,   // counters
                                0, 0, 0, 15, 15, 15, 15, 0,           // outputs, volumes, noise ctrl
                                16, 0, 0, 0, 0x00, 0x80, 0, 0, 0,     // noise counter, lfsr, ff, out, latch
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // filter, leftover
    ASSERT_EQ(fed.size(), 47u);
    uint64_t h = 0x14650FB0739D0383ull;
    for (uint8_t b : fed) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    EXPECT_EQ(psg_cosim_hash(), h);
}

}  // namespace
