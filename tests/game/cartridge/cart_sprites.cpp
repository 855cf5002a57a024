// Subsystem 8, sprites: the bucket routine the sprite table build's sort
// copies from the cartridge into work RAM and runs there; and the animation
// scripts of the ordinary objects (cart_data.h, cart_objects.cpp), each
// frame a display list of one piece drawn through the object's sprite slot
// from tiles in the area. The pictures face left; the display list mirrors
// them for an object facing right. The gunner: a grey body with a red
// barrel on its left, two walking frames (the legs apart, then together),
// the barrel yellow while it aims. The rising walker: a green body with a
// white eye, its feet stepping. The shot: a yellow ball. The charger: an
// orange block with a horn on its left, blinking while it watches, its
// head lowered while it charges.
#include "brmk_layout.h"
#include "cart_data.h"
#include "sprite_build_fixture.h"

namespace fixturecart {

namespace {

constexpr uint32_t kTiles = area(8);
constexpr uint32_t kSpriteBytes = 128;  // 2 x 2 cells

// A script of one-piece frames: the header (the entry area's length, the
// box's width and height), the frame words (each list's offset from the
// script), then the lists: the piece (slot 0 of the object's slot word,
// the tiles, palette line 0, the size, the offsets from the object's
// bottom centre) and the end of the list.
std::vector<uint8_t> script(uint8_t size, const std::vector<uint32_t>& frames) {
    const uint8_t cells = size == 0x11 ? 2 : 1;
    const int8_t half = static_cast<int8_t>(4 * cells);
    std::vector<uint8_t> s = {static_cast<uint8_t>(2 * frames.size()), 0, static_cast<uint8_t>(8 * cells),
                              static_cast<uint8_t>(8 * cells)};
    const size_t lists = 4 + 2 * frames.size();
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint16_t at = static_cast<uint16_t>(lists + 10 * i);
        s.push_back(static_cast<uint8_t>(at >> 8));
        s.push_back(static_cast<uint8_t>(at));
    }
    for (uint32_t tiles : frames)
        for (uint8_t b : {uint8_t{0}, static_cast<uint8_t>(tiles >> 16), static_cast<uint8_t>(tiles >> 8),
                          static_cast<uint8_t>(tiles), uint8_t{0x00}, size, static_cast<uint8_t>(-half),
                          static_cast<uint8_t>(-2 * half), uint8_t{0xFF}, uint8_t{0xFC}})
            s.push_back(b);
    return s;
}

// The gunner, 16 x 16: body rows 4-11, barrel rows 6-7 to the left, legs
// below (apart or together).
uint8_t gunner(int x, int y, bool legs_apart, uint8_t barrel) {
    if (y >= 4 && y <= 11 && x >= 5 && x <= 13) return (y == 4 || x == 13) ? 15 : 6;
    if (y >= 6 && y <= 7 && x <= 4) return barrel;
    if (y >= 12) {
        const bool leg = legs_apart ? (x == 6 || x == 7 || x == 11 || x == 12) : (x == 8 || x == 9 || x == 10);
        return leg ? 13 : 0;
    }
    return 0;
}

// The rising walker, 16 x 16: a round body with an eye on its left.
uint8_t walker(int x, int y, bool step) {
    const int dx = 2 * x - 15, dy = 2 * y - 13;
    if (dx * dx + dy * dy <= 144) return (x >= 3 && x <= 5 && y >= 4 && y <= 6) ? 15 : 3;
    if (y >= 13) return ((step ? (x == 4 || x == 11) : (x == 6 || x == 9))) ? 9 : 0;
    return 0;
}

// The charger, 16 x 16: a block of rows 5-15 with a horn on its left and
// an eye, shut on the blink; lowered by 3 rows while it charges.
uint8_t charger(int x, int y, bool blink, bool charging) {
    const int top = charging ? 8 : 5;
    if (y >= top && x >= 4 && x <= 14) {
        if (!blink && y == top + 2 && (x == 6 || x == 7)) return 15;
        return y == 15 && (x == 7 || x == 12) ? 1 : 4;
    }
    if (x < 4 && y >= top - 2 && y <= top && x >= top - y) return 15;
    return 0;
}

// The tables of the display-list commands and the animation step at their
// places in the cartridge, and the pictures at the fixed addresses some
// commands name: a character in a box, 16 x 16 (the one-cell pictures of
// command 22 a plain square, 8 x 8, in colours 1 to 4).
std::vector<uint8_t> boxed(char ch) {
    const std::array<uint8_t, 7> g = glyph(ch);
    return sprite_tiles(2, 2, [&g](int x, int y) -> uint8_t {
        if (x == 0 || y == 0 || x == 15 || y == 15) return 3;
        const int gx = (x - 3) / 2, gy = (y - 1) / 2;
        if (gx >= 0 && gx < 5 && gy >= 0 && gy < 7 && (g[static_cast<size_t>(gy)] & (0x10 >> gx))) return 15;
        return 6;
    });
}

void lay_display_list_tables(bench::Case& c) {
    constexpr uint32_t kStrip = 0x017220, kSlowStrip = 0x018380, kStatePiece = 0x018A40, kBlink = 0x015460,
                       kBlinkBase = 0x0192A0, kCells = 0x017440;
    const auto lay = [&c](uint32_t at, const char* chs) {
        for (uint32_t i = 0; chs[i]; ++i) bytes(c, at + 0x80 * i, boxed(chs[i]));
    };
    lay(kStrip, "0123");
    lay(kSlowStrip, "ABCD");
    lay(kStatePiece, "S");
    lay(kBlink, "X");
    // The blink's two bytes are the code's own words between its
    // instructions ($4A and $FC): its pieces lie at those distances.
    lay(kBlinkBase + 0x4A, "Y");
    lay(kBlinkBase + 0xFC, "Z");
    for (uint8_t i = 0; i < 4; ++i)
        bytes(c, kCells + 0x20 * i, sprite_tiles(1, 1, [i](int, int) { return static_cast<uint8_t>(i + 1); }));

    longs(c, brmk::anim_flag_table, {kAnimFlagByte, kAnimFlagByte, kAnimFlagByte});
    bytes(c, brmk::selector_offset_pairs, {0, 0, 2, 0xFE, 4, 0xFC, 6, 0xFA, 0xFE, 2, 0xFC, 4, 0xFA, 6, 8, 8});
    longs(c, brmk::cell_piece_table, {kCells, kCells + 0x20, kCells + 0x40, kCells + 0x60});
    for (uint32_t t : {brmk::cycle_piece_table_a, brmk::cycle_piece_table_b, brmk::cycle_piece_table_c,
                       brmk::cycle_piece_table_d})
        longs(c, t, {kStrip, kStrip + 0x80, kStrip + 0x100, kStrip + 0x180});
    words(c, brmk::slow_piece_offsets, {0x000, 0x080, 0x100, 0x180});
    longs(c, brmk::origin_piece_table, {kSlowStrip, kSlowStrip + 0x80, kSlowStrip + 0x100, kSlowStrip + 0x180});
    longs(c, brmk::blink_piece_table + 4,
          {kSlowStrip, kSlowStrip + 0x80, kSlowStrip + 0x100, kSlowStrip + 0x180, kStatePiece});
    std::vector<uint8_t> phases;
    for (uint32_t k = 0; k < 12; ++k) {
        const uint32_t at = (k < 4 ? kStrip : kSlowStrip) + 0x80 * (k % 4);
        for (int b = 24; b >= 0; b -= 8) phases.push_back(static_cast<uint8_t>(at >> b));
        phases.insert(phases.end(), {0x00, 0x11, 0xF8, 0xF0});
    }
    bytes(c, brmk::phase_entry_table, phases);
    longs(c, brmk::speed_piece_table,
          {kSlowStrip, kSlowStrip + 0x80, kStrip, kSlowStrip + 0x100, kSlowStrip + 0x180});
    longs(c, brmk::sound_piece_table, {kStrip, kStrip + 0x80, kStrip + 0x100, kStrip + 0x180});
}

}  // namespace

void lay_sprites(bench::Case& c) {
    code(c, brmk::record_bucket_code_rom, spritefix::kBucketRoutine);
    lay_display_list_tables(c);

    const uint32_t gunner_a = kTiles, gunner_b = gunner_a + kSpriteBytes, gunner_aim = gunner_b + kSpriteBytes,
                   walker_a = gunner_aim + kSpriteBytes, walker_b = walker_a + kSpriteBytes,
                   shot = walker_b + kSpriteBytes, charger_a = shot + kSpriteBytes,
                   charger_b = charger_a + kSpriteBytes, charger_c = charger_b + kSpriteBytes;
    bytes(c, gunner_a, sprite_tiles(2, 2, [](int x, int y) { return gunner(x, y, true, 2); }));
    bytes(c, gunner_b, sprite_tiles(2, 2, [](int x, int y) { return gunner(x, y, false, 2); }));
    bytes(c, gunner_aim, sprite_tiles(2, 2, [](int x, int y) { return gunner(x, y, false, 9); }));
    bytes(c, walker_a, sprite_tiles(2, 2, [](int x, int y) { return walker(x, y, true); }));
    bytes(c, walker_b, sprite_tiles(2, 2, [](int x, int y) { return walker(x, y, false); }));
    bytes(c, shot, sprite_tiles(1, 1, [](int x, int y) {
              const int dx = 2 * x - 7, dy = 2 * y - 7;
              return static_cast<uint8_t>(dx * dx + dy * dy <= 36 ? 9 : 0);
          }));

    bytes(c, charger_a, sprite_tiles(2, 2, [](int x, int y) { return charger(x, y, false, false); }));
    bytes(c, charger_b, sprite_tiles(2, 2, [](int x, int y) { return charger(x, y, true, false); }));
    bytes(c, charger_c, sprite_tiles(2, 2, [](int x, int y) { return charger(x, y, false, true); }));

    bytes(c, brmk::anim_bank + kGunnerWalkScript, script(0x11, {gunner_a, gunner_b}));
    bytes(c, brmk::anim_bank + kGunnerStandScript, script(0x11, {gunner_b}));
    bytes(c, brmk::anim_bank + kGunnerAimScript, script(0x11, {gunner_aim}));
    bytes(c, brmk::anim_bank + kRisingWalkerScript, script(0x11, {walker_a, walker_b}));
    bytes(c, brmk::anim_bank + kShotScript, script(0x00, {shot}));
    bytes(c, brmk::anim_bank + kChargerWatchScript, script(0x11, {charger_a, charger_a, charger_a, charger_b}));
    bytes(c, brmk::anim_bank + kChargerChargeScript, script(0x11, {charger_c}));
}

}  // namespace fixturecart
