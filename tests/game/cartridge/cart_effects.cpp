// Subsystem 16, the effects: the rows of effect_kind_table for the kinds
// the health slots spawn (4 and 5), a diamond of 16 x 16 each in the area,
// drawn in palette 1 with priority, and for the kinds of the background's
// effect cells (0 and 1) with kind 0's frame table. The game's handlers run
// them all: kind 5 holds and rises, kind 4 swings down and back with its
// sound, kinds 0 and 1 look at the background under them. The places and
// times of kinds 0 and 1 follow the frame counter, which the product's
// translated and interpreted runs leave different, so their frames are an
// empty tile: they run and are drawn, and no picture depends on them. And
// kind 33, the sparkle a pickup leaves, with its four frames; and the
// values the points display shows and credits.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

int dist(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

void lay_effects(bench::Case& c) {
    const uint32_t base = area(16);
    // A diamond, white edged (kind 5) or the other way (kind 4).
    const uint32_t diamond = base, diamond_b = base + 0x80;
    for (const auto& [at, edge, fill] : {std::tuple{diamond, 15, 4}, std::tuple{diamond_b, 4, 15}})
        bytes(c, at, sprite_tiles(2, 2, [edge = edge, fill = fill](int x, int y) {
                  const int d = dist(2 * x, 15) + dist(2 * y, 15);
                  return static_cast<uint8_t>(d > 15 ? 0 : d > 11 ? edge : fill);
              }));
    // Rows: attribute high byte, size code (cells - 1 across and down), the
    // bucket word (a store of the record into bucket 2), the first frame.
    const auto row = [&c](int kind, uint8_t size, uint32_t frame) {
        bytes(c, brmk::effect_kind_table + 8 * static_cast<uint32_t>(kind),
              {0xA0, size, 0x34, 0xC8, static_cast<uint8_t>(frame >> 24), static_cast<uint8_t>(frame >> 16),
               static_cast<uint8_t>(frame >> 8), static_cast<uint8_t>(frame)});
    };
    row(4, 0x11, diamond_b);
    row(5, 0x11, diamond);
    // An empty 8 x 8 tile: kind 1's frame and all 8 of kind 0's.
    const uint32_t empty = base + 0x100;
    bytes(c, empty, std::vector<uint8_t>(32, 0));
    row(0, 0x00, empty);
    row(1, 0x00, empty);
    longs(c, brmk::effect0_frames, {empty, empty, empty, empty, empty, empty, empty, empty});
    // Kinds 15 and 16, the sparkles of the long invulnerability (flow
    // life), a strip of seven empty tiles (they step through the six after
    // their first): when they come follows the frame counter.
    const uint32_t empty_strip = base + 0x2C0;
    bytes(c, empty_strip, std::vector<uint8_t>(7 * 32, 0));
    row(15, 0x00, empty_strip);
    row(16, 0x00, empty_strip);
    // Kind 33, the sparkle of a pickup: an 8 x 8 star, white, that grows
    // over its four frames.
    const uint32_t star = base + 0x120;
    for (int f = 0; f < 4; ++f)
        bytes(c, star + 32 * static_cast<uint32_t>(f), sprite_tiles(1, 1, [f](int x, int y) {
                  const int dx = dist(2 * x, 7), dy = dist(2 * y, 7);
                  return static_cast<uint8_t>((dx <= 1 && dy <= 2 * f + 1) || (dy <= 1 && dx <= 2 * f + 1) ? 15 : 0);
              }));
    row(33, 0x00, star);
    row(18, 0x00, star);  // the spiral of a never-drawn object
    longs(c, brmk::effect18_frames, {star, star + 32, star + 64, star + 96, star, star + 32, star + 64, star + 96});
    row(14, 0x00, star);  // a script trigger block's flash, a shooter's muzzle flash
    longs(c, brmk::effect33_frames, {star, star + 32, star + 64, star + 96});
    // The shared list of the kinds the object behaviours and the object
    // movement spawn, one line a kind: the row and, for the kinds that
    // animate by age, their frame table. All show a spark of 8 x 8 that
    // grows over four frames (kind 28 tumbles through six tiles of it).
    const uint32_t spark = base + 0x200;
    std::vector<uint8_t> sparks;
    for (int f = 0; f < 6; ++f) {
        const std::vector<uint8_t> t = sprite_tiles(1, 1, [f](int x, int y) {
            const int dx = dist(2 * x, 7), dy = dist(2 * y, 7), r = (f % 4) + 1;
            return static_cast<uint8_t>(dx + dy <= 2 * r && (dx == dy || dx == 0 || dy == 0) ? 12 - (f & 1) : 0);
        });
        sparks.insert(sparks.end(), t.begin(), t.end());
    }
    bytes(c, spark, sparks);
    const auto frames = [&c, spark](uint32_t table, int n) {
        for (int i = 0; i < n; ++i) longs(c, table + 4 * static_cast<uint32_t>(i), {spark + 32 * static_cast<uint32_t>(i % 4)});
    };
    row(17, 0x00, spark), frames(0x0A54FC, 4);   // vanishing puff
    row(20, 0x00, spark), frames(0x0A5662, 5);   // puff
    row(28, 0x00, spark), bytes(c, 0x02AF60, sparks);  // tumbling debris
    row(29, 0x00, spark), frames(0x0A57FE, 4);   // thrown spark
    row(34, 0x00, spark), frames(0x0A586C, 4);   // landing burst
    row(19, 0x00, spark), frames(brmk::effect19_spin_frames, 5);  // spinning piece (a special node's dots)
    row(24, 0x00, spark);                         // a broken block's debris
    row(26, 0x00, spark);                         // the follower's effect (its frames its own)
    row(21, 0x00, spark);                         // a burst's debris (a prize carrier's end too)
    row(27, 0x00, spark);                         // a lost shield or mount
    row(22, 0x00, spark);                         // a destroyed block's debris (the spark or the next tile)
    row(23, 0x00, spark);                         // a block's cell pieces
    // The points display (kind 36) credits a value only when
    // effect_points_table holds it: the values the later pickups pay (50,
    // 50000 and 1000000, then 25000 and 100000, then the sets' 500000),
    // then values no pickup of the fixture pays, to the table's 15 rows,
    // each shown by row 40 of effect_kind_table, the star 8 pixels wide and
    // high (the width and the height in its second and fourth bytes). The
    // value 1 of an extra life stays unlisted: row 51 shows it, the star
    // as well.
    constexpr uint16_t kPointsRow = 40, kUnlistedPointsRow = 51;
    uint32_t at = brmk::effect_points_table;
    for (uint32_t value : {50u, 50000u, 1000000u, 25000u, 100000u, 500000u, 10u, 20u, 30u, 40u, 60u, 70u, 80u, 90u,
                           95u}) {
        longs(c, at, {value});
        words(c, at + 4, {kPointsRow});
        at += 6;
    }
    for (uint16_t r : {kPointsRow, kUnlistedPointsRow})
        bytes(c, brmk::effect_kind_table + 8 * uint32_t{r},
              {0x00, 8, 0x00, 8, static_cast<uint8_t>(star >> 24), static_cast<uint8_t>(star >> 16),
               static_cast<uint8_t>(star >> 8), static_cast<uint8_t>(star)});
}

}  // namespace fixturecart
