// The two menu pictures of the slot and rewind module, drawn with the
// overlay kit into the 640 x 448 panel that the front end shows over the
// frozen game.
#include <cstdio>
#include <cstring>

#include "local_states_internal.h"
#include "util/overlay_draw.h"

namespace {

constexpr int kW = kLocalPanelWidth;
constexpr int kH = kLocalPanelHeight;

constexpr uint32_t kNavy = 0xFF101A31;
constexpr uint32_t kBand = 0xEC101A31;  // partly transparent: the game shows through
constexpr uint32_t kCopper = 0xFFB66937;
constexpr uint32_t kGold = 0xFFF6C66B;
constexpr uint32_t kText = 0xFFF2F1EA;
constexpr uint32_t kTile = 0xFF23324C;
constexpr uint32_t kTileEdge = 0xFF556481;
constexpr uint32_t kEmptyBox = 0xFF17243C;
constexpr uint32_t kStripEdge = 0xFF7483A0;

// Draws a 128 x 90 thumbnail scaled (nearest neighbour) to w x h at (x, y).
void blit_thumb(uint32_t* panel, const uint32_t* thumb, int x, int y, int w, int h) {
    for (int r = 0; r < h; ++r) {
        const int py = y + r;
        if (py < 0 || py >= kH) continue;
        const uint32_t* src = thumb + (r * kThumbHeight / h) * kThumbWidth;
        for (int c = 0; c < w; ++c) {
            const int px = x + c;
            if (px >= 0 && px < kW) panel[py * kW + px] = src[c * kThumbWidth / w];
        }
    }
}

void text(uint32_t* panel, int x, int y, const char* s, uint32_t argb, int scale = 1) {
    gen_ovl_draw_text(panel, kW, kH, x, y, s, argb, scale);
}

}  // namespace

void local_states_draw_slot_menu(uint32_t* panel, const LocalSlotView& slots, int selected, const char* status) {
    memset(panel, 0, sizeof(uint32_t) * kW * kH);
    gen_ovl_fill_rect(panel, kW, kH, 0, 0, kW, kH, kNavy);
    gen_ovl_fill_rect(panel, kW, kH, 0, 0, kW, 9, kCopper);
    text(panel, 22, 20, "SAVE STATES", kGold, 2);
    text(panel, 23, 44, "SELECT A SLOT  |  ENTER LOADS  |  S SAVES  |  ESC BACK", kText);

    for (int i = 0; i < kLocalSlotCount; ++i) {
        const int x = 20 + 207 * (i % 3);
        const int y = 68 + 116 * (i / 3);
        const bool is_selected = i == selected;
        gen_ovl_fill_rect(panel, kW, kH, x, y, 194, 107, kTile);
        gen_ovl_stroke_rect(panel, kW, kH, x, y, 194, 107, is_selected ? kGold : kTileEdge);
        if (slots.exists[i] && slots.has_thumb[i]) {
            blit_thumb(panel, slots.thumb[i], x + 6, y + 5, 120, 84);
        } else {
            gen_ovl_fill_rect(panel, kW, kH, x + 6, y + 5, 120, 84, kEmptyBox);
            text(panel, x + 43, y + 44, slots.exists[i] ? "SAVED" : "EMPTY", kText);
        }
        char label[16];
        snprintf(label, sizeof label, "SLOT %d", i + 1);
        text(panel, x + 132, y + 12, label, kGold);
        text(panel, x + 132, y + 33, slots.exists[i] ? "LOAD" : "NEW", kText);
        if (slots.exists[i] && slots.session_only[i]) {
            // Saved during a screen that only the session that saved it can
            // resume: a later session refuses to load it.
            text(panel, x + 132, y + 55, "ITS", kGold);
            text(panel, x + 132, y + 66, "SESSION", kGold);
            text(panel, x + 132, y + 77, "ONLY", kGold);
        }
        if (is_selected) text(panel, x + 8, y + 94, "SELECTED", kGold);
    }
    if (status && status[0]) text(panel, 22, 421, status, kGold);
}

void local_states_draw_rewind_strip(uint32_t* panel, const LocalStripTile* tiles, int count, double seconds_back) {
    memset(panel, 0, sizeof(uint32_t) * kW * kH);  // fully transparent above the band
    gen_ovl_fill_rect(panel, kW, kH, 0, 276, kW, 172, kBand);
    gen_ovl_fill_rect(panel, kW, kH, 0, 276, kW, 3, kGold);
    text(panel, 20, 288, "REWIND", kGold, 2);
    char line[96];
    snprintf(line, sizeof line, "%.1F SECONDS BACK  |  LEFT OLDER  RIGHT NEWER", seconds_back);
    text(panel, 20, 313, line, kText);
    for (int k = 0; k < count && k < kLocalStripTiles; ++k) {
        const int x = 20 + 153 * k;
        blit_thumb(panel, tiles[k].thumb, x, 334, 141, 99);
        gen_ovl_stroke_rect(panel, kW, kH, x, 334, 141, 99, tiles[k].selected ? kGold : kStripEdge);
    }
    text(panel, 20, 436, "ENTER RESTORE  |  ESC CANCEL", kText);
}
