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

}  // namespace

void lay_sprites(bench::Case& c) {
    code(c, brmk::record_bucket_code_rom, spritefix::kBucketRoutine);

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
