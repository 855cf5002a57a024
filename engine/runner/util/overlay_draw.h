// A small software drawing kit for the host's menus: filled and outlined
// rectangles and 8 x 8 bitmap text on a plain ARGB pixel buffer ($AARRGGBB).
//
// Every call takes the destination buffer, its width (which is also its row
// stride, in pixels) and its height, and clips every pixel to that area:
// coordinates and sizes may lie partly or wholly outside it, and nothing is
// ever written outside the buffer. Pixels are stored as given (no blending);
// a partly transparent colour is blended later by whoever shows the buffer.
#pragma once

#include <cstdint>

// Fills the w x h rectangle whose top-left pixel is (x, y).
void gen_ovl_fill_rect(uint32_t* buf, int width, int height, int x, int y, int w, int h, uint32_t argb);

// Draws the 1-pixel outline of the w x h rectangle at (x, y): rows y and
// y + h - 1, columns x and x + w - 1.
void gen_ovl_stroke_rect(uint32_t* buf, int width, int height, int x, int y, int w, int h, uint32_t argb);

// Draws one glyph of the 8 x 8 font with its top-left corner at (x, y), each
// set bit as a scale x scale block; unset bits leave the buffer as it was.
// Lower-case letters use the capitals' glyphs; any code outside space..'Z'
// (and every byte above 127) is drawn as '?'.
void gen_ovl_draw_char(uint32_t* buf, int width, int height, int x, int y, int character, uint32_t argb,
                       int scale);

// Draws a NUL-terminated text left to right, one glyph every 8 x scale
// pixels, on one line (no line breaks). A null text draws nothing.
void gen_ovl_draw_text(uint32_t* buf, int width, int height, int x, int y, const char* text, uint32_t argb,
                       int scale);

// The glyph rows of a character code after the mapping above: 8 bytes, top
// row first, bit 0 the leftmost pixel.
const uint8_t* gen_ovl_glyph(int character);
