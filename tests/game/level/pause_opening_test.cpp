// The pause's opening animation on the routine bench: func_0BC324 with
// func_0BC408 (one sprite placed on its spiral) and func_0BC424 (two
// entries appended to the sprite list). A quarter-wave fixture lies at
// $0B6640 for the game's sine service; the sprite positions are checked
// against a host model of the service's quadrants. The worked examples as a
// table on recording stand-ins, one run with the real DMA services that
// reads the picture and the table back from VRAM, and the three routines
// against the floor from random states and random link chains.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "loop_fixture.h"
#include "quarter_wave.h"

namespace {

using namespace loopfix;

constexpr uint32_t kTable = 0xFFD340;  // sprite_table
constexpr uint32_t kParams = 0xFFF86C;  // shared_params
constexpr uint32_t kPicture = 0x02BE60;
constexpr uint16_t kPad_A = 64;
constexpr uint16_t kPad_Start = 128;

// A quarter sine wave of 128 entries, 0 to just under 32767.
constexpr double kPeak = 32767.0;
const std::vector<uint16_t>& quarter_wave() {
    static const std::vector<uint16_t> t = gametest::quarter_wave(kPeak);
    return t;
}

// The quarter-wave table, and the joypad read's direction table as the
// identity so that the pads reach joypad_buttons as they are.
void lay_quarter_wave(bench::Case& c) {
    benchtest::pads_as_given(c);
    gametest::lay_quarter_wave(c, kPeak);
}

// The accepted-button test's stand-in: Start, A and B of this frame's
// buttons into $FFF888, Z set when none is held.
const char* const kButtonTest =
    "        move.b  (joypad_buttons).w,d0\n"
    "        andi.b  #0xD0,d0\n"
    "        move.b  d0,(0xFFFFF888).w\n"
    "        rts\n";

// The offset the sine service and func_0BC408 give a sprite: the high words
// of the doubled products of the radius with the two table entries, signed
// by the angle's quadrant (512 to a turn).
struct Offset {
    int16_t dx, dy;
};
Offset spiral(uint16_t angle, uint16_t radius) {
    const auto& t = quarter_wave();
    const int i = angle & 0x7F;
    const uint32_t a = 2u * radius * t[i];
    const uint32_t b = 2u * radius * t[127 - i];
    uint32_t d2 = 0, d3 = 0;
    switch ((angle >> 7) & 3) {
        case 0: d2 = a, d3 = 0u - b; break;
        case 1: d2 = b, d3 = a; break;
        case 2: d2 = 0u - a, d3 = b; break;
        default: d2 = 0u - b, d3 = 0u - a; break;
    }
    return {static_cast<int16_t>(d2 >> 16), static_cast<int16_t>(d3 >> 16)};
}

// The sprite list as the sprite build leaves it: entries 0 to `end` each
// linked to the next, `end` linked to 0.
void sprite_list(bench::Case& c, int end) {
    for (int i = 0; i <= end; ++i) {
        const uint32_t e = kTable + 8u * i;
        c.ram16(e, static_cast<uint16_t>(0x100 + i));
        c.ram8(e + 2, 0x05);
        c.ram8(e + 3, static_cast<uint8_t>(i == end ? 0 : i + 1));
        c.ram16(e + 4, 0x2000);
        c.ram16(e + 6, static_cast<uint16_t>(0x100 + 2 * i));
    }
}

bench::Case opening_case(const std::string& name, int list_end, std::vector<std::array<uint16_t, 2>> pads) {
    bench::Case c;
    c.name = name;
    lay_quarter_wave(c);
    returns(c, {kHscroll, kVscroll, kDmaQueue, kDmaRun, kDmaNow});
    own_code(c, kAcceptedButtons, kButtonTest);
    sprite_list(c, list_end);
    c.pads = std::move(pads);
    c.registers.d[4] = 0x44444444;
    c.registers.a[3] = 0x00FF3333;
    c.registers.a[4] = 0x00FF4444;
    c.frame_limit = 60;
    c.call(kOpening);
    return c;
}

TEST(PauseOpening, DrawsUntilAButtonOrFortyEightFrames) {
    struct Row {
        const char* name;
        int list_end;
        std::vector<std::array<uint16_t, 2>> pads;
        int drawn;  // frames drawn; 0: no two entries free
        bool pressed;
    };
    const Row rows[] = {
        {"empty list, Start held on the first frame", 0, {{kPad_Start, 0}}, 1, true},
        {"empty list, no button", 0, {{0, 0}}, 48, false},
        {"a list ending at 77, A on the third frame", 77, {{0, 0}, {0, 0}, {kPad_A, 0}}, 3, true},
        {"a list ending at 78: no room", 78, {{kPad_Start, 0}}, 0, false},
        {"a list ending at 79: no room", 79, {{kPad_Start, 0}}, 0, false},
    };
    for (const Row& row : rows) {
        bench::Case c = opening_case(row.name, row.list_end, row.pads);
        c.expect = {{"registers", {{"d0", row.pressed ? 1 : 0}}},
                    {"flags", {{"z", !row.pressed}}},
                    {"clobbers", {"d1", "d2", "d3", "d5", "d6", "d7", "a0", "a1", "a2", "a5"}}};
        const bench::Result r = benchtest::expect_case(c);
        const auto queued = calls_of(r, kDmaQueue);
        ASSERT_EQ(queued.size(), 1u) << row.name;
        EXPECT_EQ(queued[0].regs.D[0], kPicture);
        EXPECT_EQ(queued[0].regs.D[1] & 0xFFFF, 0xB720u);
        EXPECT_EQ(queued[0].regs.D[2], 0x40000080u);
        EXPECT_EQ(queued[0].regs.D[3] & 0xFFFF, 64u);
        const auto order = journal_addresses(r);
        ASSERT_GE(order.size(), 4u);
        EXPECT_EQ(addresses_text({order.begin(), order.begin() + 4}),
                  addresses_text({kHscroll, kVscroll, kDmaQueue, kDmaRun}))
            << row.name << ": scroll once, the picture queued and sent at once";
        const auto sent = calls_of(r, kDmaNow);
        ASSERT_EQ(static_cast<int>(sent.size()), row.drawn) << row.name;
        EXPECT_EQ(static_cast<int>(calls_of(r, kAcceptedButtons).size()), row.pressed ? row.drawn : std::max(0, row.drawn - 1))
            << row.name << ": the buttons are tested after each frame but the last";
        if (row.drawn == 0) {
            if (row.list_end == 78) {
                EXPECT_EQ(ram8(r.final, kTable + 8 * 78 + 3), 79) << "the end linked all the same";
            }
            EXPECT_EQ(r.calls.at(0).frame_out, 0) << "no frame waited";
            continue;
        }
        const int first = row.list_end + 1;
        const uint32_t e1 = kTable + 8u * first, e2 = e1 + 8;
        EXPECT_EQ(ram8(r.final, kTable + 8u * row.list_end + 3), first);
        EXPECT_EQ(ram16(r.final, e1 + 2), 0x0500 | (first + 1));
        EXPECT_EQ(ram16(r.final, e1 + 4), 0x85B9);
        EXPECT_EQ(ram16(r.final, e2 + 2), 0x0500);
        EXPECT_EQ(ram16(r.final, e2 + 4), 0x8DB9);
        for (const auto& s : sent) {
            EXPECT_EQ(s.regs.D[0], kTable);
            EXPECT_EQ(s.regs.D[1], 0xB000u);
            EXPECT_EQ(s.regs.D[2], 0x40000080u);
            EXPECT_EQ(s.regs.D[3] & 0xFFFF, (e2 + 8 - kTable) / 2) << "up to the second entry, in words";
        }
        // The last frame drawn: radius 49 - drawn, angles 384 and 256 on by 8 a frame.
        const uint16_t radius = static_cast<uint16_t>(49 - row.drawn);
        const uint16_t a1 = static_cast<uint16_t>((384 + 8 * (row.drawn - 1)) & 0x1FF);
        const uint16_t a2 = static_cast<uint16_t>((256 + 8 * (row.drawn - 1)) & 0x1FF);
        const Offset o1 = spiral(a1, radius), o2 = spiral(a2, radius);
        EXPECT_EQ(ram16(r.final, e1 + 6), static_cast<uint16_t>(140 + o1.dx)) << row.name;
        EXPECT_EQ(ram16(r.final, e1 + 0), static_cast<uint16_t>(320 + o1.dy)) << row.name;
        EXPECT_EQ(ram16(r.final, e2 + 6), static_cast<uint16_t>(156 + o2.dx)) << row.name;
        EXPECT_EQ(ram16(r.final, e2 + 0), static_cast<uint16_t>(328 + o2.dy)) << row.name;
        EXPECT_EQ(ram16(r.final, kParams + 12), static_cast<uint16_t>(156 + o2.dx));
        EXPECT_EQ(ram16(r.final, kParams + 16), static_cast<uint16_t>(328 + o2.dy));
        EXPECT_EQ(ram16(r.final, kParams + 0), (384 + 8 * row.drawn) & 0x1FF);
        EXPECT_EQ(ram16(r.final, kParams + 4), (256 + 8 * row.drawn) & 0x1FF);
        EXPECT_EQ(ram16(r.final, kParams + 8), 48 - row.drawn);
    }
}

TEST(PauseOpening, PictureAndTableReachVram) {
    bench::Case c;
    c.name = "the opening with the real DMA services";
    lay_quarter_wave(c);
    own_code(c, kAcceptedButtons, kButtonTest);
    std::vector<uint8_t> picture;
    for (int i = 0; i < 128; ++i) picture.push_back(static_cast<uint8_t>(i * 7 + 3));
    c.piece_bytes(kPicture, picture);
    sprite_list(c, 0);
    c.pads = {{0, 0}, {0, 0}, {0, 0}, {kPad_Start, 0}};
    c.frame_limit = 10;
    c.call(kOpening);
    c.expect = {{"registers", {{"d0", 1}}},
                {"flags", {{"z", false}}},
                {"clobbers", {"d1", "d2", "d3", "d4", "d5", "d6", "d7", "a0", "a1", "a2", "a5"}}};
    const bench::Result r = benchtest::expect_case(c);
    for (int i = 0; i < 128; ++i) ASSERT_EQ(r.final.vram[0xB720 + i], picture[i]) << "picture byte " << i;
    for (uint32_t i = 0; i < 24; ++i)
        EXPECT_EQ(r.final.vram[0xB000 + i], ram8(r.final, kTable + i)) << "sprite table byte " << i;
    EXPECT_EQ(ram16(r.final, kParams + 8), 44) << "four frames drawn";
}

TEST(PauseOpening, PlaceAgreesWithTheModelAndTheFloor) {
    std::mt19937 rng(41);
    for (int k = 0; k < 24; ++k) {
        const uint16_t angle = static_cast<uint16_t>(rng() & 0x1FF);
        const uint16_t radius = static_cast<uint16_t>(rng() % 200);
        const uint16_t cx = static_cast<uint16_t>(rng()), cy = static_cast<uint16_t>(rng());
        bench::Case c;
        c.name = "place a sprite, angle " + std::to_string(angle) + " radius " + std::to_string(radius);
        c.random_seed = 100 + k;
        lay_quarter_wave(c);
        c.ram16(kParams + 12, cx);
        c.ram16(kParams + 16, cy);
        bench::Registers in;
        in.d[6] = angle;
        in.d[7] = radius;
        in.a[2] = 0xFFFFD3A0;
        c.call(kPlace, in);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        const Offset o = spiral(angle, radius);
        EXPECT_EQ(ram16(cmp.translated.final, 0xFFD3A0 + 6), static_cast<uint16_t>(cx + o.dx)) << c.name;
        EXPECT_EQ(ram16(cmp.translated.final, 0xFFD3A0), static_cast<uint16_t>(cy + o.dy)) << c.name;
    }
}

TEST(PauseOpening, AppendAgreesWithTheFloorOverRandomLinkChains) {
    std::mt19937 rng(2041);
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        const int end = static_cast<int>(rng() % 84);  // 80 and above: no entry ends the list
        bench::Case c;
        c.name = "append after a chain ending at " + std::to_string(end) + ", state " + std::to_string(seed);
        c.random_seed = seed;
        for (int i = 0; i < 80; ++i)
            c.ram8(kTable + 8u * i + 3, static_cast<uint8_t>(i == end ? 0 : 1 + rng() % 255));
        c.call(kAppend);
        const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
        const M68KState& out = cmp.translated.calls.at(0).out;
        const bool room = end <= 77;
        EXPECT_EQ((out.SR & 0x0004) == 0, room) << c.name;
        if (room) {
            EXPECT_EQ(out.D[7] & 0xFFFF, static_cast<uint32_t>(end + 2)) << c.name;
            EXPECT_EQ(out.A[0], 0xFF000000u | (kTable + 8u * (end + 1))) << c.name;
            EXPECT_EQ(ram8(cmp.translated.final, kTable + 8u * end + 3), end + 1) << c.name;
        } else {
            EXPECT_EQ(out.D[0], 0u) << c.name;
        }
    }
}

TEST(PauseOpening, AnimationAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        bench::Case c;
        c.name = "the opening from random state " + std::to_string(seed);
        c.random_seed = seed;
        lay_quarter_wave(c);
        own_code(c, kAcceptedButtons, kButtonTest);
        sprite_list(c, static_cast<int>(seed * 9));
        c.ram8(brmk::vdp_scroll_mode, 0);
        c.pads = {{0, 0}, {0, 0}, {static_cast<uint16_t>(seed == 4 ? 0 : kPad_A), 0}};
        c.frame_limit = 60;
        c.call(kOpening);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
