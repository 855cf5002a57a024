// The status bar's fixture on the routine bench: small cartridge tables
// and pictures laid over the image, the state the status bar set-up leaves,
// two player records, and stand-ins for the neighbours the update calls.
// The neighbours that draw (text printer, character drawing, name-table
// writer) are small 68000 pieces that write the name-table cells through
// the VDP ports, so a case can read what the bar shows in VRAM; the others
// return at once and are read from the journal.
#pragma once

#include <cstdint>
#include <vector>

#include "routine_bench.h"

namespace statusbar {

// Routines under test.
constexpr uint32_t kUpdate = 0x0BB724;
constexpr uint32_t kProgressBlink = 0x0BBB02;
constexpr uint32_t kLevelItemStep = 0x0BBF82;
constexpr uint32_t kValueStep = 0x0BBFA0;
constexpr uint32_t kKindStep = 0x0BBFE6;
constexpr uint32_t kComposer = 0x0BC0EA;
constexpr uint32_t kFrameWait = 0x0B61C0;

// Neighbours.
constexpr uint32_t kTextPrinter = 0x0B60B0;
constexpr uint32_t kDrawCharacter = 0x0B6014;
constexpr uint32_t kNameWord = 0x0BBC7A;
constexpr uint32_t kDmaQueue = 0x0B5C7C;
constexpr uint32_t kHealthChange = 0x0BBB24;
constexpr uint32_t kSlotRedraw = 0x0BBB74;
constexpr uint32_t kOwnPicture = 0x0BBC0E;
constexpr uint32_t kOtherPicture = 0x0BBC44;
constexpr uint32_t kExtraLife = 0x0B3A10;
constexpr uint32_t kFillKindSlot = 0x0BBF40;
constexpr uint32_t kFillValueSlot = 0x0BBF56;
// The map collision's bare return, through which the icon steps return.
constexpr uint32_t kCollisionReturn = 0x0B98FC;

// Player records.
constexpr uint32_t kPlayerA = 0xFFFA06;
constexpr uint32_t kPlayerB = 0xFFFAEE;

// Icon pictures: kind k at kKindPictures + 128 k, value v at
// kValuePictures + 128 v (the tables point there).
constexpr uint32_t kKindPictures = 0x1E0000;
constexpr uint32_t kValuePictures = 0x1E1000;
constexpr uint32_t kLevelItemPicture = 0x018120;
constexpr uint32_t kGaugePicture = 0x018B40;

// Fixture words of the slot-0 pictures and the protective digit's layout
// cells, all at the cells below.
constexpr uint16_t kLowHealthWord = 0xA0A0;    // + entry index
constexpr uint16_t kMarkedSlot0Word = 0xB0B0;  // main character's normal slot 0
constexpr uint16_t kSecondSlot0Word = 0xC0C0;  // second character's
constexpr uint16_t kSlot0Cells[4] = {0x010, 0x012, 0x090, 0x092};
constexpr uint16_t kProtectLayoutWords[2] = {0x8E01, 0x8E02};
constexpr uint16_t kProtectLayoutCells[2] = {0x024, 0x0A4};
constexpr uint8_t kProtectKinds[4] = {5, 6, 7, 8};
constexpr uint32_t kProgressSources[4] = {0x031000, 0x031020, 0x031040, 0x031060};

// The fixture picture of the composer's worked example: rows 0-15 are
// 00 12 30 04, rows 16-31 are 5F 00 A0 07.
std::vector<uint8_t> fixture_picture();

// Lays the tables, the pictures' tables, the decimal powers and the
// neighbours' stand-ins (bypassed too, so that they keep answering once
// the neighbours are built), and the RAM state the status bar set-up
// leaves with two player records (A current: 3 lives, health 3; B: 2
// lives), score and pickup count 0, threshold 1000.
void lay_fixture(bench::Case& c);

// Appends n frames: a wait for the vertical blank, then one update. The
// frame ends of a case built this way are the states after each update;
// update k runs with frame_counter = k + 1.
void add_update_frames(bench::Case& c, int n);

// Reading results.
uint8_t ram8(const bench::Memories& m, uint32_t addr);
uint16_t ram16(const bench::Memories& m, uint32_t addr);
uint32_t ram32(const bench::Memories& m, uint32_t addr);
// The name-table word at byte offset `cell` of the window plane ($D000).
uint16_t cell(const bench::Memories& m, uint32_t cell);
// The characters shown from `cell` on, as text (a cell's word minus the
// text attribute $8000).
std::string cells_text(const bench::Memories& m, uint32_t cell, int count);
// The journal's calls of one neighbour, optionally of one frame only.
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at, int frame = -1);

}  // namespace statusbar
