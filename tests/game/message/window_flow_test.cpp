// Whole messages through the entry on the routine bench, frame by frame,
// with the window's later phases stood in for (journalled): a framed
// message's order of set-up, frames, openings, pauses, graphic, text and
// closings, with and without a button held; the voice wait of the middle
// ending's message; and a plain message of style $FE, which blanks plane A
// and stays on screen.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "message_fixture.h"

namespace {

using namespace msgfix;
using Calls = std::vector<std::pair<uint32_t, int>>;

constexpr uint16_t kButtonA = 64;

// A message at `at` with the given header, shown through the entry; the
// joypad read's direction table passes the pad's directions unchanged.
bench::Case message(uint32_t at, std::vector<uint8_t> header) {
    bench::Case c;
    c.piece_bytes(at, std::move(header));
    benchtest::pads_as_given(c);
    c.ram32(brmk::sequence_pointer, at);
    c.ram8(brmk::presentation_state, 1);
    c.ram16(brmk::level_number, 2);
    c.ram8(brmk::msg_answer, 0x5A);
    stand_in_phases(c);
    c.call(kEntry);
    c.frame_limit = 200;
    return c;
}

void expect_closed(const bench::Result& r) {
    EXPECT_EQ(r.end, bench::End::Returned);
    EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), 0u);
    EXPECT_EQ(r.cpu.SR & 0x000C, 0x0004) << "Z set, N clear";
    EXPECT_EQ(r.final.ram[brmk::msg_answer & 0xFFFF], 0) << "the set-up cleared msg_answer";
}

TEST(MessageWindowFlow, FramedMessageInOrderWithItsPauses) {
    struct Row {
        const char* name;
        uint16_t pads;
        Calls calls;
    };
    const Row rows[] = {
        {"no button: each pause lasts 16 frames", 0,
         {{kVerticalOpening, 1}, {kHorizontalOpening, 17}, {kGraphic, 17}, {kText, 17}, {kVerticalClosing, 17},
          {kHorizontalClosing, 33}}},
        {"A held: each pause lasts one frame", kButtonA,
         {{kVerticalOpening, 1}, {kHorizontalOpening, 2}, {kGraphic, 2}, {kText, 2}, {kVerticalClosing, 2},
          {kHorizontalClosing, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bench::Case c = message(kDescriptor, {4, 3, 20, 8, 0, 0, 0, 0});
        c.pads = {{row.pads, 0}};
        // The set-up ends in the first frame: its own frame wait, then the
        // driver's.
        uint16_t width_after_frame_0 = 0;
        c.after_frame = [&width_after_frame_0](int frame) {
            if (frame == 0) width_after_frame_0 = ram16(bench::memories_now(), brmk::msg_cur_width);
        };
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(calls(r), row.calls);
        EXPECT_EQ(width_after_frame_0, 2) << "the set-up's 2 x 2 start block, in the first frame";
        EXPECT_EQ(r.calls.at(0).frame_out, row.calls.back().second);
        expect_closed(r);
    }
}

TEST(MessageWindowFlow, VoiceWaitOfTheMiddleEndingsMessage) {
    struct Row {
        const char* name;
        uint16_t slot;
        bool slot_busy;
        int text_frame;
        size_t slot_asks;
    };
    const Row rows[] = {
        {"a sample that never ends: 148 frames", 0, true, 2 + 148, 148},
        {"a sample that ends at once: one frame", 1, false, 2 + 1, 1},
        {"no sample slot recorded: one frame, no question", 0xFFFF, true, 2 + 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bench::Case c = message(brmk::ending3_message, {4, 3, 20, 8, 0, 1, 0, 0});
        c.pads = {{kButtonA, 0}};
        c.ram16(brmk::voice_slot_last, row.slot);
        c.stand_in(kPlayEffect, bench::StandInKind::Return);
        bench::Registers answer;
        if (row.slot_busy) answer.flags_clear = 0x0004;
        else answer.flags_set = 0x0004;
        c.stand_in(kSlotState, bench::StandInKind::Registers, answer);
        c.bypass.insert(c.bypass.end(), {kPlayEffect, kSlotState});
        const bench::Result r = benchtest::expect_case(c);
        int effect = 0, text = -1;
        size_t asks = 0;
        for (const auto& e : r.journal) {
            if (e.at == kPlayEffect) {
                ++effect;
                EXPECT_EQ(e.regs.D[0] & 0xFFFF, 0x2Au) << "effect $2A";
            }
            if (e.at == kSlotState) {
                ++asks;
                EXPECT_EQ(e.regs.D[0], row.slot) << "the slot of voice_slot_last";
            }
            if (e.at == kText) text = e.frame;
        }
        EXPECT_EQ(effect, 1);
        EXPECT_EQ(asks, row.slot_asks);
        EXPECT_EQ(text, row.text_frame);
        expect_closed(r);
    }
}

TEST(MessageWindowFlow, OtherMessagesHaveNoVoiceWait) {
    bench::Case c = message(kDescriptor, {4, 3, 20, 8, 0, 1, 0, 0});
    c.pads = {{kButtonA, 0}};
    c.stand_in(kPlayEffect, bench::StandInKind::Return);
    c.bypass.push_back(kPlayEffect);
    const bench::Result r = benchtest::expect_case(c);
    for (const auto& e : r.journal) EXPECT_NE(e.at, kPlayEffect);
    expect_closed(r);
}

TEST(MessageWindowFlow, PlainMessageBlanksPlaneAAndStays) {
    bench::Case c = message(kDescriptor, {4, 3, 20, 8, 0, 0xFE, 0, 0});
    std::vector<uint8_t> plane(0x1000);
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(i * 7);
    c.patches.push_back({bench::Space::Vram, 0xC000, plane});
    c.ram16(brmk::work_buffer, 0x7777);
    const bench::Result r = benchtest::expect_case(c);
    // Filling plane A word by word takes the rest of the blank and the top
    // of the next picture; the graphic and the text follow in the same frame.
    EXPECT_EQ(calls(r), (Calls{{kPlainOpening, 1}, {kGraphic, 1}, {kText, 1}})) << "no pauses and no closing";
    for (uint32_t a = 0xC000; a < 0xD000; a += 2)
        ASSERT_EQ(r.final.vram[a] << 8 | r.final.vram[a + 1], 0x0780) << "plane A at VRAM $" << std::hex << a;
    EXPECT_EQ(ram16(r.final, brmk::work_buffer), 0x7777) << "nothing saved under a plain block";
    expect_closed(r);
}

TEST(MessageWindowFlow, FramedMessageOpensAndClosesAcrossTheRightEdge) {
    // 20 x 8 from column 50 (columns 50-63 and 0-5), rows 5-12 (the level
    // puts the box two rows below the descriptor's row); A held, so each
    // pause lasts one frame.
    bench::Case c = message(kDescriptor, {50, 3, 20, 8, 0, 1, 0, 0});
    c.stand_ins.clear();
    c.bypass.clear();
    for (uint32_t at : {kGraphic, kText}) {
        c.stand_in(at, bench::StandInKind::Return);
        c.bypass.push_back(at);
    }
    c.pads = {{kButtonA, 0}};
    std::vector<uint8_t> before(0x1000);
    for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i * 5 + 1);
    c.patches.push_back({bench::Space::Vram, 0xC000, before});
    auto cell = [](const bench::Memories& m, int col, int row) {
        const size_t at = 0xC000 + static_cast<size_t>(row * 128 + col * 2);
        return static_cast<uint16_t>(m.vram[at] << 8 | m.vram[at + 1]);
    };
    int opened_at = -1;
    std::vector<uint16_t> top_row;
    c.after_frame = [&](int frame) {
        const bench::Memories m = bench::memories_now();
        if (opened_at < 0 && ram16(m, brmk::msg_cur_width) == 20 && ram16(m, brmk::msg_cur_height) == 8) {
            opened_at = frame;
            for (int col : {49, 50, 51, 63, 0, 5, 6}) top_row.push_back(cell(m, col, 5));
        }
    };
    const bench::Result r = benchtest::expect_case(c);
    // The set-up's frame and the driver's, the vertical opening 4 frames,
    // a pause 1, the horizontal opening 10; then the vertical closing 4, a
    // pause 1, the horizontal closing 10.
    EXPECT_EQ(calls(r), (Calls{{kGraphic, 1 + 4 + 1 + 10}, {kText, 16}}));
    EXPECT_EQ(r.calls.at(0).frame_out, 16 + 4 + 1 + 10);
    EXPECT_EQ(opened_at, 15) << "the last widening step, drawn in the frame before the graphic";
    const uint16_t at_49 = static_cast<uint16_t>(before[5 * 128 + 98] << 8 | before[5 * 128 + 99]);
    const uint16_t at_6 = static_cast<uint16_t>(before[5 * 128 + 12] << 8 | before[5 * 128 + 13]);
    EXPECT_EQ(top_row, (std::vector<uint16_t>{at_49, 0x87E8, 0x87E4, 0x87E4, 0x87E4, 0x87E7, at_6}))
        << "the top row wraps from column 63 to column 0";
    const std::vector<uint8_t> after(r.final.vram.begin() + 0xC000, r.final.vram.begin() + 0xD000);
    EXPECT_TRUE(after == before) << "the saved picture is back";
    expect_closed(r);
}

}  // namespace
