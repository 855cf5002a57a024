// End to end through the machine: VDP state written through the ports, a
// frame run, and the rows that reach the sink as ARGB, their colours derived
// from the CRAM words through the normal, shadow and highlight levels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "genesis_machine.h"
#include "genesis_vdp_render.h"

namespace {

const int kNormal[8] = {0, 49, 87, 119, 146, 174, 206, 255};
const int kShadow[8] = {0, 27, 49, 71, 87, 103, 119, 130};
const int kHighlight[8] = {130, 146, 157, 174, 190, 206, 228, 255};

uint32_t argb(uint16_t cram, const int* level) {
    return 0xFF000000u | static_cast<uint32_t>(level[(cram >> 1) & 7]) << 16 |
           static_cast<uint32_t>(level[(cram >> 5) & 7]) << 8 | static_cast<uint32_t>(level[(cram >> 9) & 7]);
}

void reg(int index, uint8_t value) {
    gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>(0x8000 | index << 8 | value));
}

// Sets the address for a write of the given kind (VRAM 1, CRAM 3, VSRAM 5).
void target(int code, uint16_t address) {
    gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>((code & 3) << 14 | (address & 0x3FFF)));
    gbus_write16(&g_machine.bus, 0xC00004, static_cast<uint16_t>((code >> 2) << 4 | address >> 14));
}

void data(uint16_t word) { gbus_write16(&g_machine.bus, 0xC00000, word); }

struct Frame {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(320 * 224);
};

void keep_row(void* user, int line, const uint32_t* argb_row, int width) {
    ASSERT_EQ(width, 320);
    std::memcpy(&static_cast<Frame*>(user)->pixels[static_cast<size_t>(line * 320)], argb_row, 320 * 4);
}

// Shadow/highlight mode. Backdrop colour 1; plane B's cell (2, 1) a
// high-priority tile of colours 2 (left half) and 3 (right half); a
// shadow-operator sprite over x 20-27 and a highlight-operator sprite over
// x 12-19, both on lines 8-15.
TEST(VdpRowsArgb, RowsReachTheSinkThroughThePalette) {
    machine_init();
    reg(1, 0x44);
    reg(2, 0x30);
    reg(4, 0x07);
    reg(5, 0x58);
    reg(7, 0x01);
    reg(12, 0x89);
    reg(13, 0x2F);
    reg(15, 0x02);
    reg(16, 0x01);
    const uint16_t colours[4] = {0x0000, 0x0E42, 0x08AC, 0x02E6};
    target(3, 0);
    for (uint16_t c : colours) data(c);
    target(3, 0x7C);  // palette 3 colours 14 and 15: operators, never shown
    data(0x0EEE);
    data(0x0EEE);
    // Tile 1: columns 0-3 colour 2, columns 4-7 colour 3.
    target(1, 0x20);
    for (int r = 0; r < 8; ++r) {
        data(0x2222);
        data(0x3333);
    }
    // Tile 2: solid colour 15 (shadow operator), tile 3: colour 14 (highlight).
    target(1, 0x40);
    for (int i = 0; i < 16; ++i) data(0xFFFF);
    for (int i = 0; i < 16; ++i) data(0xEEEE);
    target(1, static_cast<uint16_t>(0xE000 + (1 * 64 + 2) * 2));
    data(0x8001);
    target(1, 0xB000);
    data(128 + 8);                 // Y: line 8
    data(0x0001);                  // 1 x 1 cell, link 1
    data(0x6002);                  // palette 3, tile 2
    data(128 + 20);                // X 20
    data(128 + 8);                 // second sprite: lines 8-15
    data(0x0000);                  // link 0
    data(0x6003);                  // palette 3, tile 3
    data(128 + 12);

    Frame got;
    machine_run_frame_ex(keep_row, &got, nullptr);

    for (int y = 0; y < 224; ++y) {
        for (int x = 0; x < 320; ++x) {
            const bool lines = y >= 8 && y < 16;
            const bool in_tile = lines && x >= 16 && x < 24;
            const bool shadow_op = lines && x >= 20 && x < 28;
            const bool hilite_op = lines && x >= 12 && x < 20;
            uint32_t want;
            if (in_tile) {
                // High priority: an operator alone shadows or highlights.
                const uint16_t c = colours[x < 20 ? 2 : 3];
                want = hilite_op ? argb(c, kHighlight) : (shadow_op ? argb(c, kShadow) : argb(c, kNormal));
            } else {
                // Low priority: shadowed unless a highlight operator covers it.
                want = hilite_op ? argb(colours[1], kNormal) : argb(colours[1], kShadow);
            }
            ASSERT_EQ(got.pixels[static_cast<size_t>(y * 320 + x)], want) << "x=" << x << " y=" << y;
        }
    }
}

}  // namespace
