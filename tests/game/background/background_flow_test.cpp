// Two level frames of the background dots as the loop head runs them: the
// seed at level start, then erase, dot tile and update in each frame, the
// background scrolled 11 pixels to the right between the frames. Plane B's
// name table must hold the dot word exactly on the empty cells under the 24
// screen places of the second frame, the first frame's dots must be gone
// unless a dot lands there again, and the dot tile must follow the new fine
// scroll.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <set>

#include "background_fixture.h"

namespace {

using namespace brmk;
using namespace background;

constexpr uint32_t kMoveScroll = 0x1FF000;  // a case's own code: the view moves 11 px right

uint16_t cell_address(uint16_t hscroll, uint16_t vscroll, uint16_t column, uint16_t row) {
    const uint16_t c0 = static_cast<uint16_t>((-hscroll & 0x1F8) >> 2);
    const uint16_t r0 = static_cast<uint16_t>(((vscroll + 16) & 0xF8) << 4);
    return static_cast<uint16_t>(0xE000 + ((c0 + column) & 0x7E) + ((r0 + row) & 0xF80));
}

TEST(BackgroundDotsFlow, TwoFramesFollowTheScroll) {
    for (uint16_t start_h : {uint16_t{0}, uint16_t{0xFE1B}, uint16_t{0x0135}}) {
        const uint16_t vscroll = 0x0043;
        std::mt19937 rng(start_h + 1u);
        std::vector<uint8_t> plane(0x1000);
        for (size_t i = 0; i < plane.size(); i += 2) {
            const uint16_t w = rng() % 3 == 0 ? static_cast<uint16_t>(rng() & 0xF800)
                                              : static_cast<uint16_t>((rng() & 0xF800) | (1 + rng() % 0x7F0));
            plane[i] = static_cast<uint8_t>(w >> 8);
            plane[i + 1] = static_cast<uint8_t>(w);
        }
        bench::Case c;
        c.name = "two frames of dots from scroll " + std::to_string(start_h);
        c.piece_asm(kMoveScroll, "subi.w #11,(layer_b+layer_hscroll).l\nrts\n");
        c.stand_in(kMoveScroll, bench::StandInKind::Floor);
        c.stand_in(kStartEffect, bench::StandInKind::Return);
        c.bypass.push_back(kStartEffect);
        c.patches.push_back({bench::Space::Vram, 0xE000, plane});
        c.ram16(layer_b + layer_hscroll, start_h);
        c.ram16(layer_b + layer_vscroll, vscroll);
        c.ram32(random_seed, 0x2F4A9C11);
        for (uint32_t at : {kSeed, kErase, kDotTile, kUpdate, kMoveScroll, kErase, kDotTile, kUpdate}) c.call(at);
        const bench::Result r = benchtest::expect_case(c);
        ASSERT_TRUE(r.error.empty()) << r.error;

        // The two frames on a model of the name table.
        std::vector<uint16_t> nt(0x800);
        for (size_t i = 0; i < nt.size(); ++i) nt[i] = static_cast<uint16_t>(plane[2 * i] << 8 | plane[2 * i + 1]);
        const uint32_t cells = bg_effect_cells & 0xFFFF;
        std::array<std::optional<uint16_t>, 24> first{}, second{};
        const auto frame = [&](uint16_t h, std::array<std::optional<uint16_t>, 24>& dots) {
            for (int n = 0; n < 24; ++n) {
                const uint16_t a = cell_address(h, vscroll, word_at(r.final.ram, cells + 8 * n),
                                                word_at(r.final.ram, cells + 8 * n + 2));
                if ((nt[(a - 0xE000) / 2] & 0x7FF) == 0) {
                    nt[(a - 0xE000) / 2] = dot_word;
                    dots[n] = a;
                }
            }
        };
        frame(start_h, first);
        for (const auto& a : first)
            if (a) nt[(*a - 0xE000) / 2] = 0;
        const uint16_t h2 = static_cast<uint16_t>(start_h - 11);
        frame(h2, second);

        std::set<uint16_t> dotted;
        for (int n = 0; n < 24; ++n) {
            const uint32_t cmd = long_at(r.final.ram, cells + 8 * n + 4);
            EXPECT_EQ(cmd, second[n] ? 0x40000003u | (*second[n] & 0x3FFFu) << 16 : 0u) << c.name << " cell " << n;
            if (second[n]) dotted.insert(*second[n]);
        }
        EXPECT_FALSE(dotted.empty()) << c.name;
        for (uint32_t a = 0xE000; a < 0xF000; a += 2) {
            const uint16_t got = word_at(r.final.vram, a);
            EXPECT_EQ(got, nt[(a - 0xE000) / 2]) << c.name << " at " << std::hex << a;
            EXPECT_EQ(got == dot_word, dotted.count(static_cast<uint16_t>(a)) == 1) << c.name << " at " << std::hex << a;
        }
        for (const auto& a : first) {
            if (a && !dotted.count(*a)) {
                EXPECT_EQ(word_at(r.final.vram, *a), 0) << c.name;
            }
        }

        // The dot tile: one pixel at the second frame's fine scroll.
        const int col = -h2 & 7, row = vscroll & 7;
        const uint8_t colour = 12;  // frame counter 0
        for (int i = 0; i < 32; ++i) {
            const uint8_t want = i == row * 4 + col / 2 ? static_cast<uint8_t>(col & 1 ? colour : colour << 4) : 0;
            EXPECT_EQ(r.final.vram[dot_tile_vram + i], want) << c.name << " byte " << i;
        }
    }
}

}  // namespace
