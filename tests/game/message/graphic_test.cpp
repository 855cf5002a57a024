// The message window's graphic on the routine bench: the phase's entry and
// block (the case files in cases/ that brmk_routine also runs), the picture
// builder against a pixel-array reference, the mask against its formula,
// both against the floor over random pictures, offsets and masks, and the
// whole phase through the driver over its 25 frames.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "message_fixture.h"
#include "quarter_wave.h"

namespace {

using namespace msgfix;
using benchtest::ram16;
using benchtest::ram8;

constexpr uint32_t kBuilder = 0x0A1158;
constexpr uint32_t kMask = 0x0A1352;
constexpr uint32_t kLayout = 0x0A13A6;
constexpr uint32_t kTyper = 0x0A159A;
constexpr uint32_t kDma = 0x0B5E08;

constexpr uint32_t kSource = 0x1FF100;  // a graphic laid by the tests
constexpr int kSide = 48;               // pixels a row and rows
constexpr size_t kBytes = 1152;
constexpr uint8_t kBackground = 14;

// The graphic format: tile columns of 192 bytes, a long per pixel row of a
// tile column, the left pixel in the high nibble.
size_t pixel_byte(int x, int y) { return static_cast<size_t>(192 * (x / 8) + 4 * y + (x % 8) / 2); }
uint8_t pixel(const std::vector<uint8_t>& g, int x, int y) {
    const uint8_t b = g[pixel_byte(x, y)];
    return (x & 1) ? (b & 0x0F) : static_cast<uint8_t>(b >> 4);
}
void set_pixel(std::vector<uint8_t>& g, int x, int y, uint8_t v) {
    uint8_t& b = g[pixel_byte(x, y)];
    b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | v) : static_cast<uint8_t>((b & 0x0F) | v << 4);
}

std::vector<uint8_t> bitmap(const bench::Memories& m) {
    const auto at = m.ram.begin() + (brmk::msg_graphic_bitmap & 0xFFFF);
    return {at, at + kBytes};
}

std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// The offsets' 48 words laid in RAM.
void lay_offsets(bench::Case& c, const std::vector<int16_t>& d) {
    std::vector<uint16_t> words(d.begin(), d.end());
    c.patches.push_back({bench::Space::Ram, brmk::msg_graphic_offsets, benchtest::big_endian_words(words)});
}

// Each row shifted by its offset in a pixel array: right when positive,
// left when negative, the vacated pixels colour 14.
TEST(MessageGraphic, BuilderShiftsEveryRowByItsOffset) {
    const std::array<int16_t, 9> kOffsets = {0, 1, -1, 7, -7, 47, -47, 48, -48};
    std::vector<uint8_t> source(kBytes);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) set_pixel(source, x, y, static_cast<uint8_t>((5 * x + 3 * y) % 14));
    std::vector<int16_t> offsets(kSide);
    for (int y = 0; y < kSide; ++y) offsets[static_cast<size_t>(y)] = kOffsets[static_cast<size_t>(y) % kOffsets.size()];

    bench::Case c;
    c.name = "picture builder on a patterned source";
    c.piece_bytes(kSource, source);
    c.ram32(brmk::msg_graphic_source, kSource);
    c.patches.push_back({bench::Space::Ram, brmk::msg_graphic_bitmap, std::vector<uint8_t>(kBytes, 0x5A)});
    lay_offsets(c, offsets);
    c.call(kBuilder);
    c.expect = {{"clobbers", {"d1", "d4", "d5", "a1", "a2", "a3"}}};
    const bench::Result r = benchtest::expect_case(c);

    const std::vector<uint8_t> got = bitmap(r.final);
    for (int y = 0; y < kSide; ++y) {
        const int d = offsets[static_cast<size_t>(y)];
        for (int x = 0; x < kSide; ++x) {
            const int from = x - d;
            const uint8_t want = (from >= 0 && from < kSide) ? pixel(source, from, y) : kBackground;
            ASSERT_EQ(pixel(got, x, y), want) << "row " << y << " (offset " << d << "), pixel " << x;
        }
    }
    EXPECT_EQ(ram16(r.final, brmk::msg_graphic_offsets + 2 * 47), static_cast<uint16_t>(offsets[47]))
        << "the offsets are only read";
}

// The mask: bits set keep the picture, bits clear take colour 14; an index
// entry with bit 7 set leaves the picture. Only D7's low byte indexes.
TEST(MessageGraphic, MaskKeepsTheMaskedBitsAndFillsTheRest) {
    const std::array<uint32_t, 8> tile = {0xF0F0F0F0, 0x0F0F0F0F, 0xFFFF0000, 0x0000FFFF,
                                          0xAAAAAAAA, 0x55555555, 0x00000000, 0xFFFFFFFF};
    std::vector<uint8_t> masks(0x40, 0);
    for (size_t i = 0; i < 8; ++i)
        for (size_t k = 0; k < 4; ++k) masks[0x20 + 4 * i + k] = static_cast<uint8_t>(tile[i] >> (24 - 8 * k));
    std::vector<uint8_t> index(26, 0x80);
    index[3] = 0x20;
    std::mt19937 rng(125);
    const std::vector<uint8_t> picture = random_bytes(rng, kBytes);

    for (uint32_t d7 : {0x00000003u, 0x12345603u, 0x00000005u, 0x00000105u}) {
        SCOPED_TRACE(d7);
        bench::Case c;
        c.piece_bytes(brmk::msg_graphic_masks, masks);
        c.piece_bytes(brmk::msg_graphic_mask_index, index);
        c.patches.push_back({bench::Space::Ram, brmk::msg_graphic_bitmap, picture});
        bench::Registers in;
        in.d[7] = d7;
        c.call(kMask, in);
        c.expect = {{"clobbers", {"d0", "d1", "d2", "d3", "d4", "d5", "a1", "a2"}}, {"frames", 0}};
        const bench::Result r = benchtest::expect_case(c);
        const std::vector<uint8_t> got = bitmap(r.final);
        const bool masked = (d7 & 0xFF) == 3;
        for (size_t at = 0; at < kBytes; at += 4) {
            const uint32_t p = static_cast<uint32_t>(picture[at] << 24 | picture[at + 1] << 16 | picture[at + 2] << 8 |
                                                     picture[at + 3]);
            const uint32_t m = tile[(at / 4) % 8];
            const uint32_t want = masked ? (p & m) | (0xEEEEEEEEu & ~m) : p;
            const uint32_t have = static_cast<uint32_t>(got[at] << 24 | got[at + 1] << 16 | got[at + 2] << 8 | got[at + 3]);
            ASSERT_EQ(have, want) << "long " << at / 4;
        }
    }
}

TEST(MessageGraphic, BuilderAgreesWithTheFloorOverRandomPictures) {
    std::mt19937 rng(1250);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "picture builder from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.piece_bytes(kSource, random_bytes(rng, kBytes));
        c.ram32(brmk::msg_graphic_source, kSource);
        std::vector<int16_t> offsets(kSide);
        for (auto& d : offsets) d = (rng() % 4 == 0) ? 0 : static_cast<int16_t>(static_cast<int>(rng() % 121) - 60);
        lay_offsets(c, offsets);
        c.call(kBuilder);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(MessageGraphic, MaskAgreesWithTheFloorOverRandomMasks) {
    std::mt19937 rng(1251);
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        bench::Case c;
        c.name = "mask from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint8_t> index = random_bytes(rng, 26);
        for (auto& b : index)
            if (b < 0x80) b &= 0x7C;
        c.piece_bytes(brmk::msg_graphic_mask_index, index);
        c.piece_bytes(brmk::msg_graphic_masks, random_bytes(rng, 0x80 + 32));
        bench::Registers in;
        in.d[7] = static_cast<uint32_t>(rng() & 0xFFFFFF00u) | (rng() % 26);
        c.call(kMask, in);
        benchtest::expect_floor_agrees(c);
    }
}

// A message with a graphic above its text through the driver: the set-up
// built, the openings and closings returns, the typer a floor piece that
// returns at once. The phase runs its 25 frames (one transfer of the
// picture to tile $5B9 in each, amplitude 24 down to 0, the angle 15
// further each frame), the last frame unshifted and masked by entry 1, and
// ends in the text area's layout; the driver goes on to the text. The
// translation's offsets and pictures equal the floor's, frame by frame.
struct Frame {
    uint16_t amplitude, angle;
    std::vector<uint8_t> offsets, picture;
    bool operator==(const Frame&) const = default;
};

// A pass's step of the wave, from the writes: the angle it writes after
// its transfer, the amplitude it leaves, and the frame of the angle's write.
struct Step {
    int frame;
    uint16_t amplitude, angle;
};

struct FlowRun {
    bench::Result result;
    std::vector<Frame> frames;
    std::vector<Step> steps;
};

FlowRun graphic_flow(bool in_floor) {
    std::mt19937 rng(25);
    bench::Case c;
    c.name = in_floor ? "graphic phase in the floor" : "graphic phase";
    // Left 4, top 3, 20 x 14, graphic 1 above the text, style 0, text 'A'.
    c.piece_bytes(kDescriptor, {4, 3, 20, 14, 1, 0, 0, 0, 'A', 0});
    std::vector<uint8_t> table(36, 0);
    for (int k = 0; k < 4; ++k) table[4 + k] = static_cast<uint8_t>(kSource >> (24 - 8 * k));
    c.piece_bytes(brmk::msg_graphic_table, table);
    c.piece_bytes(kSource, random_bytes(rng, kBytes));
    std::vector<uint8_t> index(26, 0x80);
    index[1] = 0x00;
    index[12] = 0x20;
    c.piece_bytes(brmk::msg_graphic_mask_index, index);
    c.piece_bytes(brmk::msg_graphic_masks, random_bytes(rng, 64));
    gametest::lay_quarter_wave(c, 32767.0);
    benchtest::pads_as_given(c);
    c.piece_asm(kTyper, "        moveq   #0,d1\n        rts\n");
    c.stand_in(kTyper, bench::StandInKind::Floor);
    c.bypass.push_back(kTyper);
    for (uint32_t at : {kVerticalOpening, kHorizontalOpening, kVerticalClosing, kHorizontalClosing}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    // The DMA runs its own code, journalled.
    c.stand_in(kDma, bench::StandInKind::Floor);
    c.bypass.push_back(kDma);
    if (in_floor)
        for (uint32_t at : {kGraphic, kBuilder, kMask, kLayout}) c.bypass.push_back(at);
    c.ram32(brmk::sequence_pointer, kDescriptor);
    c.ram32(brmk::random_seed, 0x01F3C5A7);
    c.ram8(brmk::presentation_state, 0);
    c.ram16(brmk::font_tall_flag, 1);
    FlowRun run;
    c.after_frame = [&run](int) {
        const bench::Memories m = bench::memories_now();
        const auto at = m.ram.begin() + (brmk::msg_graphic_offsets & 0xFFFF);
        run.frames.push_back({ram16(m, brmk::msg_graphic_amplitude), ram16(m, brmk::msg_graphic_angle),
                              std::vector<uint8_t>(at, at + 96), bitmap(m)});
    };
    c.call(kDriver);
    c.frame_limit = 120;
    c.trace.push_back({brmk::msg_graphic_angle, brmk::msg_graphic_angle + 1});
    c.trace.push_back({brmk::msg_graphic_amplitude, brmk::msg_graphic_amplitude + 1});
    run.result = benchtest::expect_case(c);
    // The steps begin after the set-up's amplitude of 24 (the angle's word
    // is the block's tile counter before).
    bool waving = false;
    for (const bench::Write& w : run.result.writes) {
        if (w.bytes.size() != 2) continue;
        const uint16_t v = static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]);
        if (w.at == brmk::msg_graphic_amplitude) {
            if (waving) run.steps.back().amplitude = v;
            waving = waving || v == 24;
        } else if (waving && w.at == brmk::msg_graphic_angle) {
            const uint16_t amplitude = run.steps.empty() ? 24 : run.steps.back().amplitude;
            run.steps.push_back({w.frame, amplitude, v});
        }
    }
    return run;
}

TEST(MessageGraphic, PhaseFlowThroughTheDriver) {
    const FlowRun t = graphic_flow(false);
    const bench::Result& r = t.result;

    // The picture's transfers: 25, each of 576 words from the bitmap, one a frame.
    std::vector<int> transfer_frames;
    for (const auto& e : r.journal)
        if (e.at == kDma && (e.regs.D[1] & 0xFFFF) == 0xB720) {
            EXPECT_EQ(e.regs.D[3] & 0xFFFF, 576u);
            EXPECT_EQ(e.regs.D[0] & 0xFFFFFF, brmk::msg_graphic_bitmap & 0xFFFFFF);
            transfer_frames.push_back(e.frame);
        }
    ASSERT_EQ(transfer_frames.size(), 25u);
    for (size_t i = 1; i < transfer_frames.size(); ++i)
        EXPECT_GT(transfer_frames[i], transfer_frames[i - 1]) << "one transfer a picture, " << i;

    // Each pass's step after its transfer (in its frame, or the next one
    // when the pass runs across the frame's end): the amplitude one less
    // (24 to 1 shown, then 0 held), the angle 15 further than at the one
    // before.
    ASSERT_EQ(t.steps.size(), 25u);
    const uint16_t start_angle = static_cast<uint16_t>(((0x01F3 & 0x1FF) + 15) & 0x1FF);
    for (int k = 0; k < 25; ++k) {
        const Step& s = t.steps[static_cast<size_t>(k)];
        const int transfer = transfer_frames[static_cast<size_t>(k)];
        EXPECT_GE(s.frame, transfer) << "picture " << k;
        EXPECT_LE(s.frame, transfer + 1) << "picture " << k;
        EXPECT_EQ(s.amplitude, k < 24 ? 23 - k : 0) << "picture " << k;
        EXPECT_EQ(s.angle, static_cast<uint16_t>((start_angle + 15 * k) & 0x1FF)) << "picture " << k;
    }
    ASSERT_GT(static_cast<int>(t.frames.size()), transfer_frames.back());
    // The settled picture: no offsets, the source masked by entry 1 (the
    // mask tile at offset 0), in the bitmap and in tiles $5B9-$5DC.
    const Frame& last = t.frames[static_cast<size_t>(transfer_frames.back())];
    EXPECT_EQ(last.offsets, std::vector<uint8_t>(96, 0));
    std::mt19937 rng(25);
    const std::vector<uint8_t> source = random_bytes(rng, kBytes);
    const std::vector<uint8_t> masks = random_bytes(rng, 64);
    for (size_t at = 0; at < kBytes; ++at) {
        const uint8_t m = masks[at % 32];
        ASSERT_EQ(last.picture[at], (source[at] & m) | (0xEE & ~m)) << "byte " << at;
        ASSERT_EQ(r.final.vram[0xB720 + at], last.picture[at]) << "VRAM byte " << at;
    }

    // The phase ended in the layout with D1 = 0: the driver typed the text
    // (the typer's piece) and closed the window.
    std::vector<uint32_t> order;
    for (const auto& e : r.journal)
        if (e.at != kDma) order.push_back(e.at);
    EXPECT_EQ(order, (std::vector<uint32_t>{kVerticalOpening, kHorizontalOpening, kTyper, kVerticalClosing,
                                            kHorizontalClosing}));
    EXPECT_EQ(ram16(r.final, brmk::msg_line_start), ram16(r.final, brmk::msg_text_left)) << "the text under the graphic";
    EXPECT_EQ(benchtest::ram32(r.final, brmk::sequence_pointer), 0u);

    // The floor's run of the phase's own code, frame by frame.
    const FlowRun f = graphic_flow(true);
    ASSERT_EQ(f.frames.size(), t.frames.size());
    for (size_t i = 0; i < t.frames.size(); ++i) EXPECT_TRUE(f.frames[i] == t.frames[i]) << "frame " << i;
}

}  // namespace

TEST(MessageGraphic, EntryAndBlock) {
    for (const auto& file : benchtest::case_files(BRMK_MESSAGE_CASES, "graphic_")) benchtest::expect_case_file(file);
}
