/*
 * Checks the FM wrapper against a second, bare FmSynth that gets the same register writes and
 * whose raw output is scaled and filtered here in plain arithmetic. The wrapper's chip is shared
 * by the whole process, so the fixture resets it before each test. Its inner state is read through
 * the rollback section: chip image length L, L image bytes, the cycle remainder, four filter
 * words, the frame count and the waiting stereo frames. The state file section stops after the
 * filter words. For both kinds of section, a refused load must leave the chip as it was.
 */
#include "ym2612.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fmsynth.h"
#include "fmsynth_internal.h"

namespace {

// The first call, with no buffer, only asks for the size; the second must fill exactly that many
// bytes.
std::vector<uint8_t> rb_save() {
    std::vector<uint8_t> out(ym2612_rb_save(nullptr, 0));
    EXPECT_EQ(ym2612_rb_save(out.data(), out.size()), out.size());
    return out;
}

uint32_t u32_at(const std::vector<uint8_t>& b, size_t off) {
    // Little-endian. The top byte is widened before the shift, since shifting it as an int could
    // reach the sign bit.
    return b[off] | b[off + 1] << 8 | b[off + 2] << 16 | (uint32_t)b[off + 3] << 24;
}

// Master cycles not yet worth a frame, 0 to 1,007. They follow the length field and the L image
// bytes.
uint32_t accumulator() {
    std::vector<uint8_t> s = rb_save();
    return u32_at(s, 4 + u32_at(s, 0));
}

std::vector<uint8_t> chip_bytes(const std::vector<uint8_t>& section) {
    uint32_t l = u32_at(section, 0);
    return std::vector<uint8_t>(section.begin() + 4, section.begin() + 4 + l);
}

// Channel 6 as a DAC with a few values, plus a plain tone on channel 1.
const std::vector<std::pair<uint8_t, uint8_t>> kVoice = {
    {0x22, 0x0B}, {0x2B, 0x80}, {0x2A, 0xF0}, {0xB0, 0x07}, {0xB4, 0xC0}, {0x30, 0x01},
    {0x40, 0x00}, {0x44, 0x7F}, {0x48, 0x7F}, {0x4C, 0x7F}, {0x50, 0x1F}, {0x54, 0x1F},
    {0x58, 0x1F}, {0x5C, 0x1F}, {0xA4, 0x22}, {0xA0, 0x69}, {0x28, 0xF0},
};

// Each pair becomes a register select on port 0 and its data on port 1. The callback with a user
// pointer lets one list drive both the wrapper and a bare chip.
void write_voice(void (*write)(uint8_t, uint8_t, void*), void* user) {
    for (auto [reg, val] : kVoice) {
        write(0, reg, user);
        write(1, val, user);
    }
}

class Ym2612 : public ::testing::Test {
protected:
    void SetUp() override { ym2612_init(); }
};

TEST_F(Ym2612, WholeFramesOf1008MasterCycles) {
    ym2612_advance(1007);
    EXPECT_EQ(ym2612_samples_available(), 0u);
    EXPECT_EQ(accumulator(), 1007u);
    ym2612_advance(1);
    EXPECT_EQ(ym2612_samples_available(), 1u);
    EXPECT_EQ(accumulator(), 0u);
    ym2612_advance(0);
    // Three whole frames join the one already waiting, and 5 cycles stay over.
    ym2612_advance(1008 * 3 + 5);
    EXPECT_EQ(ym2612_samples_available(), 4u);
    EXPECT_EQ(accumulator(), 5u);
    EXPECT_EQ(ym2612_sample_rate(), 53267u);
}

TEST_F(Ym2612, FullBufferDropsFramesWithoutClockingTheChip) {
    // In two steps, the second past the room the first left.
    ym2612_advance(1008u * 5000);
    // Only 3,192 of these 5,000 frames still fit.
    ym2612_advance(1008u * 5000);
    EXPECT_EQ(ym2612_samples_available(), 8192u);
    FmSynth ref;
    fmsynth_init(&ref, FM_CHIP_YM2612);
    std::vector<int32_t> raw(2 * FM_MAX_GENERATE);
    // The reference reaches exactly 8,192 frames only while FM_MAX_GENERATE divides that number.
    for (uint32_t i = 0; i < 8192 / FM_MAX_GENERATE; i++) fmsynth_generate(&ref, raw.data(), FM_MAX_GENERATE);
    std::vector<uint8_t> want(fmsynth_state_size());
    fmsynth_save(&ref, want.data(), want.size());
    // Equal images show that the 1,808 dropped frames never clocked the chip: it stands at frame
    // 8,192, not 10,000.
    EXPECT_EQ(chip_bytes(rb_save()), want);

    ym2612_advance(1008);
    EXPECT_EQ(ym2612_samples_available(), 8192u);
    std::vector<int16_t> out(2 * 8192);
    EXPECT_EQ(ym2612_render(out.data(), 100), 100u);
    EXPECT_EQ(ym2612_samples_available(), 8092u);
    EXPECT_EQ(ym2612_render(nullptr, 5), 0u);
    EXPECT_EQ(ym2612_render(out.data(), 0), 0u);
    // Asking for more than is waiting gives what there is, here the 8,092 frames left after the
    // first 100.
    EXPECT_EQ(ym2612_render(out.data(), 9000), 8092u);
    ym2612_advance(1008);
    EXPECT_EQ(ym2612_samples_available(), 1u);  // an emptied buffer starts over
}

// The output is the chip's sum scaled by 195/256 and low-pass filtered with
// truncating 64-bit arithmetic, carried across calls.
TEST_F(Ym2612, ScalingAndFilterFollowTheChip) {
    write_voice([](uint8_t p, uint8_t v, void*) { ym2612_write(p, v); }, nullptr);
    FmSynth ref;
    fmsynth_init(&ref, FM_CHIP_YM2612);
    write_voice([](uint8_t p, uint8_t v, void* u) { fmsynth_write(static_cast<FmSynth*>(u), p, v); }, &ref);

    const uint32_t frames = 700;
    for (uint32_t i = 0; i < frames; i++) ym2612_advance(1008);
    std::vector<int16_t> got(2 * frames);
    ASSERT_EQ(ym2612_render(got.data(), frames), frames);

    int64_t x_prev[2] = {0, 0}, y_prev[2] = {0, 0};
    int32_t raw[2 * FM_MAX_GENERATE];
    bool saw_negative = false;
    for (uint32_t i = 0; i < frames; i++) {
        fmsynth_generate(&ref, raw, 1);
        for (int c = 0; c < 2; c++) {
            // Division rounds toward zero, which a right shift would not do: a raw -1 gives 0
            // here, but -195 >> 8 is -1.
            int64_t x = (int64_t)raw[c] * 195 / 256;
            // The weights add up to one, 46,568 + 2 x 9,484 = 65,536, so a constant input settles
            // near its own level.
            int64_t y = (46568 * y_prev[c] + 9484 * (x + x_prev[c])) / 65536;
            y = std::min<int64_t>(32767, std::max<int64_t>(-32768, y));
            ASSERT_EQ(got[2 * i + c], y) << "frame " << i << " side " << c;
            saw_negative |= raw[c] < 0;
            x_prev[c] = x;
            // The clamped output is what feeds back, not the value before the clamp.
            y_prev[c] = y;
        }
    }
    // Without a negative raw value the rounding toward zero would go untested.
    EXPECT_TRUE(saw_negative);
}

// The wrapper runs the chip when its output is asked for, in blocks that
// take the writes made since with them, and scales and filters whole blocks
// at once, settling per block what it can (a side holding one value, both
// sides alike); frame by frame, with the chip stepped one frame at a time
// and each write made at its frame, the same frames must come out. Each
// case is register writes at chip frames, clocked in uneven pieces of
// master cycles, with the output taken now and then.
struct FilterCase {
    const char* what;
    std::vector<std::pair<uint32_t, std::vector<std::pair<uint8_t, uint8_t>>>> writes;  // at frame: (port, value)
    uint32_t frames;
    // Left, then right. The values may lie outside 16 bits, as a loaded section can carry them.
    int32_t start_prev[2], start_out[2];  // filter state to begin from
};

std::vector<std::pair<uint8_t, uint8_t>> regs(std::initializer_list<std::pair<uint8_t, uint8_t>> part1) {
    std::vector<std::pair<uint8_t, uint8_t>> w;
    for (auto [reg, val] : part1) {
        w.push_back({0, reg});
        w.push_back({1, val});
    }
    return w;
}

std::vector<std::pair<uint8_t, uint8_t>> voice_writes() {
    std::vector<std::pair<uint8_t, uint8_t>> w;
    for (auto [reg, val] : kVoice) {
        if (reg == 0x2B) continue;  // the tone alone, no DAC
        w.push_back({0, reg});
        w.push_back({1, val});
    }
    return w;
}

TEST_F(Ym2612, BlocksGiveTheFramesOfTheFrameByFrameFilter) {
    // A tone, and the DAC streaming a sample a frame for 5,000 frames (more
    // writes than the wrapper notes before it runs the chip), a key off
    // and on among them.
    FilterCase streaming = {"DAC streaming under a tone", {{0, voice_writes()}}, 5200, {0, 0}, {0, 0}};
    for (uint32_t f = 100; f < 5100; f++) {
        // The value changes from frame to frame: frame 101 gives 6,767 + 12 = 6,779, which is $7B
        // in the low byte.
        std::vector<std::pair<uint8_t, uint8_t>> w = regs({{0x2A, (uint8_t)(f * 67 + (f >> 3))}});
        // The first step switches the DAC on before any value is streamed.
        if (f == 100) w = regs({{0x2B, 0x80}, {0x2A, 0x80}});
        if (f == 2000) w.push_back({0, 0x28}), w.push_back({1, 0x00});
        if (f == 2600) w.push_back({0, 0x28}), w.push_back({1, 0xF0});
        // Entries must be in ascending frame order, because the replay below only looks at the
        // next one. Several may share a frame.
        streaming.writes.push_back({f, w});
    }
    const FilterCase cases[] = {
        {"silence from reset", {}, 3000, {0, 0}, {0, 0}},
        {"a tone in the middle", {{0, voice_writes()}}, 3000, {0, 0}, {0, 0}},
        {"left only, then both sides, then keyed off",
         {{0, voice_writes()}, {0, regs({{0xB4, 0x80}})}, {900, regs({{0xB4, 0xC0}})},
          {1900, regs({{0x80, 0x0F}, {0x84, 0x0F}, {0x88, 0x0F}, {0x8C, 0x0F}, {0x28, 0x00}})}},
         3500, {0, 0}, {0, 0}},
        {"DAC held at steps",
         {{10, regs({{0x2B, 0x80}, {0x2A, 0xF0}})}, {400, regs({{0x2A, 0x10}})}, {401, regs({{0x2A, 0x90}})},
          {1300, regs({{0x2A, 0x80}, {0x2C, 0x08}})}, {2000, regs({{0x2B, 0x00}})}},
         2600, {0, 0}, {0, 0}},
        {"filter state out of range after a load", {{0, voice_writes()}}, 1500, {70000, -70000}, {40000, -40000}},
        {"out-of-range state, silent", {}, 500, {-70000, 3}, {-40000, 40000}},
        // Silence feeds the filter 383 (the ladder's lift); after -383 its
        // first output stays at 0 without being at rest.
        {"a last input that cancels the next", {}, 300, {-383, 383}, {0, 5}},
        streaming,
    };
    for (const FilterCase& c : cases) {
        ym2612_init();
        if (c.start_prev[0] || c.start_prev[1] || c.start_out[0] || c.start_out[1]) {
            std::vector<uint8_t> section = rb_save();
            // Skips the length field, the image and the cycle remainder, to land on the first
            // filter word.
            const size_t tail = 4 + u32_at(section, 0) + 4;
            // The section holds both previous inputs before both previous outputs.
            const int32_t fields[4] = {c.start_prev[0], c.start_prev[1], c.start_out[0], c.start_out[1]};
            for (int f = 0; f < 4; f++)
                for (int b = 0; b < 4; b++) section[tail + 4 * f + b] = (uint8_t)((uint32_t)fields[f] >> (8 * b));
            ASSERT_EQ(ym2612_rb_load(section.data(), section.size()), 1) << c.what;
        }
        // The load above changes only filter words, so this freshly reset chip still matches the
        // wrapper's.
        FmSynth ref;
        fmsynth_init(&ref, FM_CHIP_YM2612);
        // From input 70,000 and output 40,000, a zero input gives 2,526,600,000 / 65,536 = 38,552,
        // clamped to 32,767. The sum before the division does not fit a signed 32-bit integer.
        int64_t x_prev[2] = {c.start_prev[0], c.start_prev[1]}, y_prev[2] = {c.start_out[0], c.start_out[1]};
        std::mt19937 rng(7);
        std::vector<int16_t> got, want;
        size_t next = 0;
        for (uint32_t frame = 0; frame < c.frames;) {
            // The inner loop below stops exactly at the next entry's frame, so testing for
            // equality misses none.
            while (next < std::size(c.writes) && c.writes[next].first == frame) {
                for (auto [port, value] : c.writes[next].second) {
                    ym2612_write(port, value);
                    fmsynth_write(&ref, port, value);
                }
                next++;
            }
            // Nothing is written between here and `until`, so both sides can run that stretch
            // freely.
            uint32_t until = next < c.writes.size() ? c.writes[next].first : c.frames;
            // Up to the next write, in pieces of master cycles that split frames.
            uint32_t cycles = (until - frame) * 1008;
            while (cycles > 0) {
                // A piece is 1 to 151,200 cycles, at most 150 frames. Pieces may end inside a
                // frame, but together they make whole frames, so the next write falls on a frame
                // boundary.
                uint32_t piece = std::min<uint32_t>(cycles, 1 + rng() % (1008 * 150));
                ym2612_advance(piece);
                cycles -= piece;
            }
            // Output left waiting makes later writes pile up behind it. Even if it were taken only
            // at the end, the longest case has 5,200 frames and the buffer's 8,192 would drop
            // none.
            if (rng() % 4 == 0 || until == c.frames) {
                std::vector<int16_t> out(2 * ym2612_samples_available());
                ym2612_render(out.data(), out.size() / 2);
                got.insert(got.end(), out.begin(), out.end());
            }
            for (; frame < until; frame++) {
                int32_t raw[2];
                // Steps the reference one frame at a time, independent of the block path under
                // test.
                fmsynth_detail::fm_generate_stepped(&ref, raw, 1);
                for (int side = 0; side < 2; side++) {
                    int64_t x = (int64_t)raw[side] * 195 / 256;
                    int64_t y = (46568 * y_prev[side] + 9484 * (x + x_prev[side])) / 65536;
                    y = std::min<int64_t>(32767, std::max<int64_t>(-32768, y));
                    want.push_back((int16_t)y);
                    x_prev[side] = x;
                    y_prev[side] = y;
                }
            }
        }
        // Sizes first, so that the loop below cannot read past the shorter one.
        ASSERT_EQ(got.size(), want.size()) << c.what;
        for (size_t i = 0; i < want.size(); i++)
            ASSERT_EQ(got[i], want[i]) << c.what << ": frame " << i / 2 << (i & 1 ? " right" : " left");
        // A case whose output never changes would compare equal without testing much.
        EXPECT_TRUE(std::any_of(want.begin(), want.end(), [&](int16_t v) { return v != want.back(); })) << c.what;
    }
}

TEST_F(Ym2612, PortsAboveThreeAreIgnored) {
    uint64_t h = ym2612_cosim_hash();
    ym2612_write(4, 0x28);
    ym2612_write(5, 0xF0);
    ym2612_write(0xFF, 0x00);
    EXPECT_EQ(ym2612_cosim_hash(), h);
    ym2612_write(0, 0x28);
    // The hash does see a select on a valid port, so its staying equal above means something.
    EXPECT_NE(ym2612_cosim_hash(), h);
}

TEST_F(Ym2612, RollbackSectionRoundTripAndChecks) {
    write_voice([](uint8_t p, uint8_t v, void*) { ym2612_write(p, v); }, nullptr);
    // Taking 50 of the 300 frames leaves 250 waiting, with 77 cycles over.
    ym2612_advance(1008 * 300 + 77);
    std::vector<int16_t> some(2 * 50);
    ym2612_render(some.data(), 50);
    std::vector<uint8_t> a = rb_save();
    uint32_t l = u32_at(a, 0);
    EXPECT_EQ(l, fmsynth_state_size());
    // The 28 fixed bytes are the length, the remainder, 16 of filter state and the frame count; a
    // stereo frame takes 4.
    ASSERT_EQ(a.size(), 28 + l + 4 * 250);
    EXPECT_EQ(u32_at(a, 4 + l), 77u);
    uint64_t hash = ym2612_cosim_hash();

    ym2612_init();
    ASSERT_EQ(ym2612_rb_load(a.data(), a.size()), 1);
    EXPECT_EQ(rb_save(), a);
    EXPECT_EQ(ym2612_cosim_hash(), hash);
    EXPECT_EQ(ym2612_samples_available(), 250u);

    // A chip image one byte shorter than the core's own, with the rest of the
    // section consistent with it.
    std::vector<uint8_t> short_chip(a.begin(), a.begin() + 4 + (l - 1));
    // Leaves out the last image byte and keeps everything after it.
    short_chip.insert(short_chip.end(), a.begin() + 4 + l, a.end());
    // The top length byte needs no change, being 0 for any L within the 1 MiB limit.
    short_chip[0] = (l - 1) & 0xFF;
    short_chip[1] = ((l - 1) >> 8) & 0xFF;
    short_chip[2] = ((l - 1) >> 16) & 0xFF;
    std::vector<uint8_t> empty_chip = {0, 0, 0, 0};
    empty_chip.insert(empty_chip.end(), a.begin() + 4 + l, a.end());
    std::vector<uint8_t> huge = a;
    // Bit 21 of the length, so L claims at least 2 MiB.
    huge[2] = 0x20;  // L above 1 MiB
    std::vector<uint8_t> n_over = a;
    n_over[24 + l] = 0x01;
    n_over[25 + l] = 0x20;  // 8,193 frames claimed
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"one byte short", {a.begin(), a.end() - 1}},
                 {"one byte long", {}},
                 {"chip image shorter than the core's", short_chip},
                 {"empty chip image", empty_chip},
                 {"length field over the limit", huge},
                 {"frame count over the buffer", n_over},
                 {"below four bytes", {1, 0, 0}}};
    cases[1].bytes = a;
    // Resizing appends a zero byte that no field accounts for.
    cases[1].bytes.resize(a.size() + 1);
    for (const Case& c : cases) {
        EXPECT_EQ(ym2612_rb_load(c.bytes.data(), c.bytes.size()), 0) << c.name;
        // Saving again after each refusal shows that nothing was taken over before the checks had
        // passed.
        EXPECT_EQ(rb_save(), a) << c.name;
    }
    EXPECT_EQ(ym2612_rb_load(nullptr, 100), 0);
    // A buffer one byte too small gets 0, not a shortened section.
    EXPECT_EQ(ym2612_rb_save(a.data(), a.size() - 1), 0u);
}

TEST_F(Ym2612, StateFileSection) {
    write_voice([](uint8_t p, uint8_t v, void*) { ym2612_write(p, v); }, nullptr);
    ym2612_advance(1008 * 40 + 9);
    FILE* f = tmpfile();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(ym2612_save_state(f), 1);
    long size = ftell(f);
    // The 20 bytes after the image are the remainder and the filter state; there is no frame count
    // and no output.
    EXPECT_EQ(size, (long)(4 + fmsynth_state_size() + 20));
    uint64_t hash = ym2612_cosim_hash();
    // Keeps the bytes in memory, to write one whole copy and one cut copy.
    std::vector<uint8_t> bytes(size);
    rewind(f);
    ASSERT_EQ(fread(bytes.data(), 1, size, f), (size_t)size);
    fclose(f);

    ym2612_init();
    f = tmpfile();
    fwrite(bytes.data(), 1, size, f);
    rewind(f);
    ASSERT_EQ(ym2612_load_state(f), 1);
    fclose(f);
    // The hash matches although the 40 waiting frames are gone, so it does not cover buffered
    // output.
    EXPECT_EQ(ym2612_cosim_hash(), hash);
    EXPECT_EQ(ym2612_samples_available(), 0u);

    ym2612_init();
    uint64_t reset_hash = ym2612_cosim_hash();
    f = tmpfile();
    // The missing byte is the last of the filter state, so the image before it is complete and
    // must still not be taken over.
    fwrite(bytes.data(), 1, size - 1, f);
    rewind(f);
    EXPECT_EQ(ym2612_load_state(f), 0);
    fclose(f);
    EXPECT_EQ(ym2612_cosim_hash(), reset_hash);
}

}  // namespace
