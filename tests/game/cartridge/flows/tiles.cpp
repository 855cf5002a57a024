// The tile-object level's flow (slot 5): README.md and flows/tiles.script
// tell what it plays.
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

constexpr uint32_t kCameraX = 0xFFF920, kCameraY = 0xFFF926;
constexpr uint32_t kTileObjectFlag = 0xFFF919, kFirstRow = 0xFFF9AE, kEndRow = 0xFFF9AF;
constexpr uint32_t kLayerBViewX = 0xFFF8CC + 0x16, kLayerBViewY = 0xFFF8CC + 0x18;
// The object as the script describes it: 4 x 2 blocks at (128, 96), its
// first column's blocks' name-table words.
constexpr int kObjectX = 128, kObjectY = 96, kObjectW = 4, kObjectH = 2;
constexpr uint16_t kColumn0[2][4] = {{0x2000, 0x2001, 0x2001, 0x2000}, {0x2002, 0x2802, 0x2002, 0x2802}};
constexpr uint32_t kScrollVariant = 0xFFF91B;
constexpr int16_t kMarkerX = 0x60;
constexpr uint32_t kLayoutTablePtr = 0xFFF8C4;  // plane A's object layout table

uint8_t r8(const bench::Memories& m, uint32_t a) { return m.ram[a & 0xFFFF]; }
uint16_t r16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(r8(m, a) << 8 | r8(m, a + 1)); }
uint16_t v16(const bench::Memories& m, uint32_t a) { return static_cast<uint16_t>(m.vram[a] << 8 | m.vram[a + 1]); }

}  // namespace

FIXTURE_FLOW(tiles, 4000) {
    const auto& fr = run.frames();
    ASSERT_FALSE(fr.empty());
    // The level of node 5, entered from the map.
    EXPECT_EQ(fr.back().level_number, fixturecart::flow_level(5));
    // The frame before the player starts walking (the object described and
    // drawn), and the last frame.
    int still = -1;
    for (size_t i = 1; i + 1 < fr.size(); ++i)
        if (fr[i].level_number == fixturecart::flow_level(5) && fr[i].presentation == 1 && fr[i].x_a != 0 &&
            fr[i + 1].x_a != fr[i].x_a) {
            still = static_cast<int>(i);
            break;
        }
    ASSERT_GT(still, 0);
    const int last = static_cast<int>(fr.size()) - 1;
    const auto m = run.machines_at({still, last});
    // The level's progress byte named restart marker 1: the placement's
    // search found it, the player placed at its X and its row's Y, and the
    // entry marked ($FF in its high byte) so that nothing is placed from it.
    EXPECT_EQ(fr[static_cast<size_t>(still)].x_a, kMarkerX);
    {
        const bench::Memories& s = m.at(still).m;
        const uint32_t table = static_cast<uint32_t>(r16(s, kLayoutTablePtr)) << 16 | r16(s, kLayoutTablePtr + 2);
        const uint32_t rows = r16(s, table + 6) >> 4;
        bool marked = false;
        for (uint32_t e = table + r16(s, table + 8); e < table + r16(s, table + 8 + 2 * rows); e += 4)
            if (r16(s, e + 2) == kMarkerX && r16(s, e) == 0xFF10) marked = true;
        EXPECT_TRUE(marked);
    }
    for (int f : {still, last}) {
        const bench::Memories& s = m.at(f).m;
        // No layout for layer B: the tile-object flag the level start sets.
        EXPECT_EQ(r8(s, kTileObjectFlag), 0xFF) << "frame " << f;
        // On screen (its left edge less than its width left of the camera,
        // its top 96 pixels below the camera's): layer B viewed from the
        // camera's place relative to the object, all its rows drawn.
        const uint16_t dx = static_cast<uint16_t>(r16(s, kCameraX) - kObjectX);
        const uint16_t dy = static_cast<uint16_t>(r16(s, kCameraY) - kObjectY);
        ASSERT_LT(static_cast<int16_t>(dx), kObjectW * 16) << "frame " << f;
        EXPECT_EQ(r16(s, kLayerBViewX), dx) << "frame " << f;
        EXPECT_EQ(r16(s, kLayerBViewY), dy) << "frame " << f;
        EXPECT_EQ(r8(s, kFirstRow), 0) << "frame " << f;
        EXPECT_EQ(r8(s, kEndRow), kObjectH) << "frame " << f;
        // Its first column in the top-left corner of plane B's table, a
        // block row every 256 bytes, the lower cells 128 bytes down.
        // (plane B's at $E000, or plane A's at $C000 while scroll_variant
        // exchanges the planes).
        if (f != last) continue;
        const uint32_t table = r8(s, kScrollVariant) ? 0xC000 : 0xE000;
        for (uint32_t row = 0; row < 2; ++row)
            for (uint32_t k = 0; k < 4; ++k)
                EXPECT_EQ(v16(s, table + 256 * row + 128 * (k / 2) + 2 * (k % 2)), kColumn0[row][k])
                    << "frame " << f << ", block row " << row << ", word " << k;
    }
}
