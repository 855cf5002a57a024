// What the third front-end flow (flows/frontend_c.script, slot 7) shares
// between its data (cart_frontend_c.cpp, cart_message.cpp, cart_sound.cpp,
// cart_present.cpp) and its checks (flows/frontend_c.cpp).
#pragma once

#include <cstdint>

#include "cart_data.h"

namespace fixturecart::frontend_c {

constexpr int kSlot = 7;
// Slot 7's area from $2000 on (the options page's texts and the second
// front-end flow's messages lie below).
constexpr uint32_t kArea = flow_area(kSlot) + 0x2000;

// The start-up page's prompt, shown only once the page is complete: every
// other flow holds A through the page, which ends it on that frame.
constexpr uint32_t kStartUpPrompt = kArea + 0x3800;
constexpr uint16_t kPromptColumn = 16, kPromptRow = 18, kPromptAttr = 0x4000;

// The raster screen's second line sets line_aux to this with command $03.
constexpr uint8_t kRasterAux = 0x5A;

// Effect 69 of the sound-effect table is a sample: its data, its priority
// and its length (cut to whole pages: 768 bytes are played).
constexpr uint16_t kSampleEffect = 69;
constexpr uint32_t kSample = kArea + 0x3000;
constexpr uint16_t kSamplePriority = 0x0040;
constexpr uint16_t kSampleLength = 0x0345;

// Level 14, of header row 7 (slot 6's pair, whose flow lays no level):
// 32 cells wide and 48 rows high, its start point near the top, its floor
// on row 44; a placeholder two rows over the floor takes piece 2 of
// graphics set 7, 2 x 2 cells.
constexpr int kLevelSlot = 6;
constexpr uint16_t kLevel = flow_level(kLevelSlot);
constexpr uint8_t kGraphicsSet = flow_graphics_set(kSlot);
constexpr uint16_t kWidth = 0x0200;
constexpr int kRows = 48;
constexpr uint16_t kStartX = 0x0040, kStartY = 0x0020;
constexpr uint16_t kFloorY = 0x02C0;
constexpr uint16_t kPieceX = 0x00A0, kPieceY = 0x02A0;
constexpr uint16_t kSquarePiece = 2;
// The periodic slot's data (flows/frontend_c.script names the address).
constexpr uint32_t kPieceList = kArea + 0x2000;
static_assert(kPieceList == 0x148000, "flows/frontend_c.script names the list's address");
static_assert(kLevel == 14, "flows/frontend_c.script names the level");

}  // namespace fixturecart::frontend_c
