// The wide level's flow (slot 4): README.md and flows/wide.script tell what
// it plays.
#include <algorithm>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_wide.h"
#include "fixture_flows.h"

namespace {

namespace wide = fixturecart::wide;

constexpr uint32_t kCameraX = 0xFFF920, kCameraY = 0xFFF926;
constexpr uint32_t kLayerA = 0xFFF89E;            // the layer record of plane A
constexpr uint32_t kStreamMode = kLayerA + 0x12;  // 0 streamed, $FF held whole in the ring
constexpr uint32_t kLives = 0xFFFA9E, kLifeLoss = 0xFFFACA;
// A floor chunk's cells: blocks 24 and 25, solid ($4000).
constexpr uint16_t kFloorCells[2] = {0x4018, 0x4019};

uint8_t r8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t r16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(r8(m, a) << 8 | r8(m, a + 1)); }

// The cell of level X, row r in the ring of plane A's cells (64 x 64,
// 128 bytes a row).
uint16_t ring_cell(const bench::Memories& m, int x, int row) {
    return r16(m, brmk::level_map + 128 * static_cast<uint32_t>(row % 64) + 2 * static_cast<uint32_t>((x / 16) % 64));
}

// The floor of a row from X 0 to `end`: every cell of it in the view's 21
// columns holds its block, every cell right of the floor's end is empty.
void expect_view_row(const bench::Memories& m, int row, int end, const char* what) {
    const int view = r16(m, kCameraX) & ~15;
    for (int x = view; x < std::min<int>(wide::kWidth, view + 336); x += 16)
        EXPECT_EQ(ring_cell(m, x, row), x < end ? kFloorCells[(x / 16) % 2] : 0)
            << what << ": row " << row << ", X " << x << ", camera X " << r16(m, kCameraX);
}

// The plane A name-table cells of map cell (x, row): a streamed column or
// row wrote the block's four name-table words from block_tile_table.
void expect_drawn(const bench::Memories& m, int x, int row, const char* what) {
    const uint16_t cell = ring_cell(m, x, row);
    const uint32_t block = cell & 0x01FF;
    const uint32_t base = static_cast<uint32_t>(m.vdp_reg[2] & 0x38) << 10;
    const uint32_t at = base + 256 * static_cast<uint32_t>(row % 16) + 4 * static_cast<uint32_t>((x / 16) % 32);
    auto vram16 = [&m](uint32_t a) { return static_cast<uint16_t>(m.vram[a] << 8 | m.vram[a + 1]); };
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(vram16(at + 128 * (k / 2) + 2 * (k % 2)), r16(m, brmk::block_tile_table + 8 * block + 2 * k))
            << what << ": X " << x << ", row " << row << ", word " << k;
}

}  // namespace

FIXTURE_FLOW(wide, 7000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    // The level of node 4, entered from the map.
    size_t start = 0;
    for (size_t i = 1; i < fr.size(); ++i)
        if (fr[i - 1].level_number == 0 && fr[i].level_number == wide::kLevel) start = i;
    ASSERT_GT(start, 0u);
    // The frames of the walk: the last on the upper floor before the jump at
    // X 1560, the landing on the lower floor, the last before the jump there
    // (after the walk left), that jump's top.
    int right_end = -1, landed = -1, left_end = -1, top = -1;
    for (size_t i = start; i < fr.size(); ++i) {
        const int f = static_cast<int>(i);
        if (right_end < 0 && fr[i].x_a == 1560 && fr[i].y_a == wide::kUpperFloorY) right_end = f;
        if (right_end >= 0 && landed < 0 && fr[i].y_a == wide::kLowerFloorY) landed = f;
        if (landed >= 0 && left_end < 0 && fr[i].y_a == wide::kLowerFloorY && fr[i + 1].y_a < wide::kLowerFloorY)
            left_end = f;
        if (left_end >= 0 && top < 0 && fr[i].y_a < fr[i + 1].y_a) top = f;
    }
    ASSERT_GT(right_end, 0);
    ASSERT_GT(landed, right_end);
    ASSERT_GT(left_end, landed);
    ASSERT_GT(top, left_end);
    const auto m = run.machines_at({right_end, landed, left_end, left_end + 1, top, static_cast<int>(fr.size()) - 1});

    // Wider than 1024 pixels: plane A is streamed, not held in the ring.
    EXPECT_EQ(r8(m.at(right_end).m, kStreamMode), 0);
    // Walking right, the columns that came in at the right edge hold the
    // upper floor up to its end at X 1600 and nothing beyond; the column at
    // the view's right edge is drawn.
    const auto& right = m.at(right_end).m;
    expect_view_row(right, wide::kUpperFloorY / 16, wide::kUpperFloorEnd, "walked right");
    expect_drawn(right, (r16(right, kCameraX) & ~15) + 320, wide::kUpperFloorY / 16, "walked right");
    // Down on the lower floor, its row came in at the bottom edge: its
    // cells across the window, up to its end at X 2304.
    expect_view_row(m.at(landed).m, wide::kLowerFloorY / 16, wide::kLowerFloorEnd, "landed");
    // Walked back left: the columns that came in at the left edge.
    const auto& left = m.at(left_end).m;
    EXPECT_LT(r16(left, kCameraX), r16(m.at(landed).m, kCameraX));
    expect_view_row(left, wide::kLowerFloorY / 16, wide::kLowerFloorEnd, "walked left");
    expect_drawn(left, r16(left, kCameraX) & ~15, wide::kLowerFloorY / 16, "walked left");
    // The jump took the camera up by more than a row: a row came in at the
    // top edge.
    EXPECT_LE(r16(m.at(top).m, kCameraY) + 16, r16(left, kCameraY) & ~15);
    // Out of the level beyond the lower floor's end: a life lost (3 to 2),
    // the life-loss byte at 6 once he was below the screen; the level left
    // (presentation_state 0) for its level-start page.
    int fallen = -1, left_level = -1, restart = -1;
    for (size_t i = static_cast<size_t>(top); i < fr.size(); ++i) {
        const int f = static_cast<int>(i);
        if (fallen < 0 && fr[i].y_a > wide::kLowerFloorY + 0x70) fallen = f;
        if (fallen >= 0 && left_level < 0 && fr[i].presentation == 0) left_level = f;
        if (left_level >= 0 && restart < 0 && fr[i].x_a != fr[i - 1].x_a) restart = f;
    }
    ASSERT_GT(fallen, top);
    ASSERT_GT(left_level, fallen);
    ASSERT_GT(restart, left_level);
    const auto lost = run.machines_at({left_level - 1, restart});
    const auto& gone = lost.at(left_level - 1).m;
    EXPECT_EQ(r16(right, kLives), 3);
    EXPECT_EQ(r16(gone, kLives), 2);
    EXPECT_EQ(r8(gone, kLifeLoss), 6);
    // The level started again at restart marker 1 (the level's flag byte):
    // the player, held where he fell until then, put at the marker's X and
    // its row's Y, the life-loss byte cleared, the lives kept at 2; he
    // falls onto the lower floor there.
    EXPECT_EQ(fr[static_cast<size_t>(restart) - 1].y_a, 768);
    const auto& again = lost.at(restart).m;
    EXPECT_EQ(r16(again, kLives), 2);
    EXPECT_EQ(r8(again, kLifeLoss), 0);
    EXPECT_EQ(fr[static_cast<size_t>(restart)].x_a, wide::kMarkerX);
    EXPECT_EQ(fr[static_cast<size_t>(restart)].y_a, wide::kMarkerRowY);
    const auto& last = fr.back();
    EXPECT_EQ(last.x_a, wide::kMarkerX);
    EXPECT_EQ(last.y_a, wide::kLowerFloorY);
    EXPECT_EQ(r16(m.at(static_cast<int>(fr.size()) - 1).m, kLives), 2);
}
