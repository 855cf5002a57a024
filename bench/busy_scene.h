// The busy frame of the renderer benchmarks: both planes fully textured with
// per-line horizontal scroll, a window strip over the top 24 lines, 80
// sprites of 4 x 4 cells (some of them shadow and highlight operators) and
// shadow/highlight mode, 320 pixels wide.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "genesis_vdp.h"

namespace benchscene {

inline void put16(GVDP* v, uint32_t a, uint16_t x) {
    v->vram[a & 0xFFFF] = static_cast<uint8_t>(x >> 8);
    v->vram[(a + 1) & 0xFFFF] = static_cast<uint8_t>(x);
    gvdp_vram_changed();
}

inline std::unique_ptr<GVDP> busy_scene() {
    auto v = std::make_unique<GVDP>();
    std::memset(v.get(), 0, sizeof(GVDP));
    v->reg[1] = 0x44;
    v->reg[2] = 0x30;   // plane A $C000
    v->reg[3] = 0x34;   // window $D000
    v->reg[4] = 0x07;   // plane B $E000
    v->reg[5] = 0x58;   // sprites $B000
    v->reg[11] = 0x03;  // per-line horizontal scroll
    v->reg[12] = 0x89;  // 320 pixels, shadow/highlight
    v->reg[13] = 0x2F;  // scroll table $BC00
    v->reg[16] = 0x01;
    v->reg[17] = 0x00;
    v->reg[18] = 0x03;  // window over the top 24 lines
    uint32_t seed = 12345;
    auto rnd = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (uint32_t a = 0x20; a < 0xB000; ++a) v->vram[a] = static_cast<uint8_t>(rnd());
    // Every fourth pattern byte has transparent pixels, so all layers show.
    for (uint32_t a = 0x20; a < 0xB000; a += 4) v->vram[a] &= 0x0F;
    for (int cell = 0; cell < 64 * 32; ++cell) {
        put16(v.get(), 0xC000 + cell * 2, static_cast<uint16_t>(((rnd() & 0xFFFF) % 0x500 + 1) | (rnd() & 0xF800)));
        put16(v.get(), 0xE000 + cell * 2, static_cast<uint16_t>(((rnd() & 0xFFFF) % 0x500 + 1) | (rnd() & 0xF800)));
        put16(v.get(), 0xD000 + cell * 2, static_cast<uint16_t>(((rnd() & 0xFFFF) % 0x500 + 1) | 0x8000));
    }
    for (int line = 0; line < 224; ++line) {
        put16(v.get(), 0xBC00 + line * 4, static_cast<uint16_t>(line * 3));
        put16(v.get(), 0xBC00 + line * 4 + 2, static_cast<uint16_t>(0x3FF - line));
    }
    v->vsram[0] = 17;
    v->vsram[1] = 201;
    for (int i = 0; i < 80; ++i) {
        const uint32_t e = 0xB000 + i * 8;
        put16(v.get(), e, static_cast<uint16_t>(128 + rnd() % 224 - 16));
        v->vram[e + 2] = 0x0F;  // 4 x 4 cells
        v->vram[e + 3] = static_cast<uint8_t>(i + 1 < 80 ? i + 1 : 0);
        put16(v.get(), e + 4, static_cast<uint16_t>((rnd() & 0xF800) | (rnd() % 0x500 + 1)));
        put16(v.get(), e + 6, static_cast<uint16_t>(128 + rnd() % 320 - 16));
    }
    gvdp_vram_changed();
    return v;
}

// Moves every sprite of the busy scene one pixel right and one line down
// (wrapping inside its range), as a game moves its sprites between frames:
// the sprite table's bytes change, so nothing decoded from them before
// still holds.
inline void move_sprites(GVDP* v) {
    for (int i = 0; i < 80; ++i) {
        const uint32_t e = 0xB000 + i * 8;
        const int y = (v->vram[e] << 8 | v->vram[e + 1]) - 112;
        const int x = (v->vram[e + 6] << 8 | v->vram[e + 7]) - 112;
        put16(v, e, static_cast<uint16_t>(112 + (y + 1) % 256));
        put16(v, e + 6, static_cast<uint16_t>(112 + (x + 1) % 352));
    }
}

}  // namespace benchscene
