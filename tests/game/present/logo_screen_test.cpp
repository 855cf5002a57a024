// The logo screen: its passes, hold and fades against the Start button
// (the decoder and the frame copy stood in for and journalled), and the
// whole screen as the top-level loop calls it over a packed animation of
// known pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bench_gtest.h"
#include "logo_fixture.h"

namespace {

using namespace logo;
using bench::StandInKind;

constexpr uint32_t kUnpack = 0x0B6D3E;
constexpr uint32_t kEmptyQueue = 0x0B5DEA;
constexpr uint32_t kFadeOut = 0x0B6B38;
constexpr uint16_t kStartButton = 128;
constexpr uint16_t kFlagN = 0x0008, kFlagZ = 0x0004;

// The screen with the decoder and the frame copy answering at once, the
// tile set's unpacking answering with its length, and the DMA queue's
// emptying and the fade-out's start journalled (run in the floor).
bench::Case timing_case(const std::string& name) {
    bench::Case c;
    c.name = name;
    c.bypass = {kStart, kResume, kFrameCopy, kUnpack, kEmptyQueue, kFadeOut};
    c.stand_in(kStart, StandInKind::Return).stand_in(kResume, StandInKind::Return);
    c.stand_in(kFrameCopy, StandInKind::Return);
    bench::Registers len;
    len.d[0] = 0x400;
    c.stand_in(kUnpack, StandInKind::Registers, len);
    c.stand_in(kEmptyQueue, StandInKind::Floor).stand_in(kFadeOut, StandInKind::Floor);
    c.call(kScreen);
    c.frame_limit = 500;
    return c;
}

struct Timing {
    int copies = 0;
    int last_copy_frame = -1;
    int fade_out_frame = -1;
    uint16_t d0 = 0;
    uint16_t flags = 0;
};

Timing run_timing(const bench::Case& c) {
    const bench::Result r = bench::run(c);
    EXPECT_TRUE(r.error.empty()) << r.error;
    EXPECT_EQ(r.end, bench::End::Returned) << c.name;
    Timing t;
    if (r.calls.empty()) return t;
    EXPECT_EQ(r.calls[0].a7_balance, 0) << c.name;
    EXPECT_EQ(r.cpu.A[6], 0xC00000u) << c.name;
    for (const auto& j : r.journal) {
        if (j.at == kFrameCopy) ++t.copies, t.last_copy_frame = j.frame;
        if (j.at == kFadeOut) t.fade_out_frame = j.frame;
    }
    t.d0 = static_cast<uint16_t>(r.cpu.D[0]);
    t.flags = r.cpu.SR & 0x1F;
    return t;
}

TEST(LogoScreen, NoButtonShows100PicturesAndHolds251Frames) {
    const Timing t = run_timing(timing_case("no button"));
    EXPECT_EQ(t.copies, 100);
    EXPECT_EQ(t.fade_out_frame - t.last_copy_frame, 251);
    EXPECT_EQ(t.d0, 0x0000);
    EXPECT_EQ(t.flags & (kFlagN | kFlagZ), kFlagZ);
}

TEST(LogoScreen, StartHeldFromTheBeginningCutsAfterTheSecondPicture) {
    bench::Case c = timing_case("Start held from the beginning");
    c.pads = {{kStartButton, 0}};
    const Timing t = run_timing(c);
    EXPECT_EQ(t.copies, 2);
    EXPECT_EQ(t.d0, 0xFFFF);
    EXPECT_EQ(t.flags & (kFlagN | kFlagZ), kFlagN);
}

// Start seen by the test of the last hold frame counts; Start in the frame
// after it (the fade-out has begun) and Start during the fade-in are not
// seen.
TEST(LogoScreen, StartCountsInTheLastHoldFrameButNotDuringTheFades) {
    const Timing plain = run_timing(timing_case("no button"));
    const int last_hold = plain.fade_out_frame;  // the frame whose vertical blank ends the hold
    auto pressed_in = [](int from, int to) {
        return [from, to](int frame) {
            return std::array<uint16_t, 2>{static_cast<uint16_t>(frame >= from && frame <= to ? kStartButton : 0), 0};
        };
    };
    {
        bench::Case c = timing_case("Start in the last hold frame");
        c.pad_input = pressed_in(last_hold, last_hold);
        const Timing t = run_timing(c);
        EXPECT_EQ(t.copies, 100);
        EXPECT_EQ(t.d0, 0xFFFF);
        EXPECT_EQ(t.flags & kFlagN, kFlagN);
    }
    {
        bench::Case c = timing_case("Start during the fade-out");
        c.pad_input = pressed_in(last_hold + 1, 10000);
        const Timing t = run_timing(c);
        EXPECT_EQ(t.d0, 0x0000);
        EXPECT_EQ(t.flags & (kFlagN | kFlagZ), kFlagZ);
    }
    {
        // The fade-in runs from the frame after the first copy's until the
        // first pass's picture; Start pressed and released within it.
        bench::Case c = timing_case("Start during the fade-in");
        c.pad_input = pressed_in(2, 10);
        const Timing t = run_timing(c);
        EXPECT_EQ(t.copies, 100);
        EXPECT_EQ(t.d0, 0x0000);
        EXPECT_EQ(t.flags & (kFlagN | kFlagZ), kFlagZ);
    }
}

// The whole screen as the top-level loop calls it, over the packed
// animation: every picture shown is the next slice of the data from its end
// (the first one the last 1232 bytes), the slices made by the translated
// start and then the floor's resumes; the cells around the picture keep
// $0005; the screen leaves its layout, sources and an empty queue.
TEST(LogoScreenFlow, ShowsThePicturesOfTheStreamAndLeavesItsLayout) {
    const std::vector<uint8_t> data = animation(7);
    bench::Case c;
    c.name = "the logo screen over a packed animation";
    lay(c, stream(data, 5));
    c.call(kScreen);
    c.frame_limit = 900;
    std::vector<std::vector<uint8_t>> pictures;
    std::vector<std::vector<uint8_t>> records;
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        std::vector<uint8_t> p = shown(m.vram);
        if (pictures.empty() || p != pictures.back()) pictures.push_back(std::move(p));
        std::vector<uint8_t> rec(m.ram.begin() + 0x2000, m.ram.begin() + 0x2034);
        if (records.empty() || rec != records.back()) records.push_back(std::move(rec));
    };
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    EXPECT_EQ(r.calls[0].a7_balance, 0);
    EXPECT_EQ(static_cast<uint16_t>(r.cpu.D[0]), 0);
    EXPECT_EQ(r.cpu.A[6], 0xC00000u);

    // The first frame ends before any copy: plane A is still cleared.
    ASSERT_GE(pictures.size(), 101u);
    for (int s = 0; s < 100; ++s) EXPECT_EQ(pictures[static_cast<size_t>(s) + 1], slice(data, s)) << "picture " << s;
    EXPECT_EQ(pictures.size(), 101u);
    for (const auto& m : r.misses) {
        EXPECT_TRUE(m.at == kLiteralStep || m.at == kMatchStep);
        EXPECT_FALSE(m.declined);
    }

    // Slices ended inside matches (the resume goes on with the saved count
    // and offset).
    int inside_match = 0;
    for (const auto& rec : records) {
        const uint32_t resume = static_cast<uint32_t>(rec[48] << 24 | rec[49] << 16 | rec[50] << 8 | rec[51]);
        if (resume == kMatchStep && (rec[10] << 8 | rec[11]) != 0) ++inside_match;
    }
    EXPECT_GT(inside_match, 0);

    const auto& vram = r.final.vram;
    for (int row = 0; row < 32; ++row)
        for (int col = 0; col < 64; ++col) {
            if (row < 28 && col >= 9 && col <= 30) continue;
            const size_t at = 0xE000 + 128 * row + 2 * col;
            ASSERT_EQ(vram[at] << 8 | vram[at + 1], 0x0005) << "cell " << row << "," << col;
        }
    EXPECT_EQ(vram[0xF800] << 8 | vram[0xF801], 0xFFF4);
    EXPECT_EQ(vram[0xF802] << 8 | vram[0xF803], 0xFFF4);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(vram[0xFC00 + i], 0);
    EXPECT_EQ(r.final.vsram[0], 0);
    EXPECT_EQ(r.final.vsram[1], 0);
    EXPECT_EQ(r.final.vdp_reg[2], 0x38);
    EXPECT_EQ(r.final.vdp_reg[5], 0x7E);
    EXPECT_EQ(r.final.vdp_reg[13], 0x3E);
    EXPECT_EQ(r.final.vdp_reg[1] & 0x40, 0x40);
    EXPECT_EQ(r.final.vdp_reg[11], 0x00);
    const auto ram32 = [&](uint32_t a) {
        const size_t i = a - 0xFF0000;
        return static_cast<uint32_t>(r.final.ram[i] << 24 | r.final.ram[i + 1] << 16 | r.final.ram[i + 2] << 8 | r.final.ram[i + 3]);
    };
    for (int line = 0; line < 4; ++line) EXPECT_EQ(ram32(brmk::palette_source_ptrs + 4 * line), brmk::fade_out_palette);
    EXPECT_EQ(ram32(brmk::dma_queue_ptr) & 0xFFFFFF, brmk::dma_queue_buffer);
}

}  // namespace
