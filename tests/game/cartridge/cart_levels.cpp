// The levels flow (slot 18): levels 38 and 39, one screen of level 2's
// ground (graphics set 0) scrolled by cell rows, whose layout names every
// kind of trigger record and item list for the graphics scan, and the sink
// table of the sinking ground and the pieces of a broken shield.
//
// Layer A: solid chunks on rows 12 and 13 (the player lands on Y 192) and,
// in row 0, kind-14 cells naming the level's trigger records 0-8. Their
// records' command words leave the touch bit clear: placed, they never
// fire. The records and the lists they name take every type of both type
// tables: references to a chunk, to none, to nothing (0), lists, nested
// lists and lists from their +4.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 18;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
// The level's trigger records lie within a signed word of their table; the
// item lists they name, through longs, in the slot's area.
constexpr uint32_t kTriggers = flow_objects(kSlot);
constexpr uint32_t kLists = kArea + 0x400;
constexpr uint32_t kSinkTable = 0x0BA66E;
constexpr uint16_t kWidth = 0x0140;
constexpr int kTriggerCells = 9;

uint16_t hi(uint32_t l) { return static_cast<uint16_t>(l >> 16); }
uint16_t lo(uint32_t l) { return static_cast<uint16_t>(l); }

}  // namespace

void lay_levels(bench::Case& c) {
    // Header row 19 (levels 38 and 39): the slot's layer A layout, level
    // 2's layer B layout and palettes, horizontal scroll by cell rows
    // (mode 2), level 2's background scroll mode and music, no camera
    // path, no line effect.
    const uint8_t layout = flow_layout(kSlot);
    bytes(c, brmk::level_header_rows + 13 * uint32_t{kSlot + 1}, {layout, 2, 0, 1, 2, 3, 2, 2, 0, 0, 0, 0x00, 3});
    longs(c, brmk::layout_addresses + 4 * uint32_t{layout}, {kLayoutA});
    std::vector<levelfix::Row> rows(14);
    for (int n = 0; n < kTriggerCells; ++n)
        rows[0].entries.push_back({static_cast<uint16_t>(0x0E00 | n), static_cast<uint16_t>(0x0010 + 0x20 * n)});
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    bytes(c, kLayoutA, levelfix::stored_layout(0, kWidth, rows));

    // The trigger records (8 bytes each: the command word, whose bits
    // 8-10 are the type, then the operand): 0 a chunk reference, 1 a
    // reference of 0, 2 a reference that names no graphics, 3 a list, 4
    // and 5 no graphics, 6 and 7 lists from their +4, 8 a reference that
    // names no graphics through type 1.
    const uint32_t list_a = kLists, list_b = kLists + 0x80, list_c = kLists + 0xA0, list_d = kLists + 0xC0,
                   list_e = kLists + 0xE0, list_f = kLists + 0x100;
    words(c, brmk::level_trigger_lists + uint32_t{flow_level(kSlot)},
          {static_cast<uint16_t>(kTriggers - brmk::level_trigger_lists)});
    const std::vector<std::vector<uint16_t>> records = {
        {0x0100, 0x0000},           {0x0200, 0x0000},           {0x0200, 0x0500},
        {0x0300, hi(list_a), lo(list_a)}, {0x0400},                 {0x0500},
        {0x0600, hi(list_b), lo(list_b)}, {0x0700, hi(list_c), lo(list_c)}, {0x0100, 0x0600}};
    std::vector<uint8_t> block;
    for (const auto& r : records) {
        std::vector<uint16_t> w = r;
        w.resize(4, 0);
        for (uint16_t x : w) levelfix::put16(block, x);
    }
    bytes(c, kTriggers, block);
    // List A: an item of each type in turn (0; 1 naming chunk 0 and then
    // none; 2 with 0 and with chunk 2, which no layout of the level names;
    // 4; 5), then 3, the nested list D.
    // D: type 6, the list at E + 4; there type 7, the list at F + 4: empty.
    // B + 4 and C + 4: empty lists.
    const auto item = [](std::vector<uint8_t>& v, std::initializer_list<uint16_t> ws) {
        std::vector<uint16_t> w(ws);
        w.resize(4, 0);
        for (uint16_t x : w) levelfix::put16(v, x);
    };
    std::vector<uint8_t> a;
    item(a, {0x0001});
    item(a, {0x0100, 0x0000});
    item(a, {0x0100, 0x0600});
    item(a, {0x0200, 0x0000});
    item(a, {0x0200, 0x0002});
    item(a, {0x0400});
    item(a, {0x0500});
    item(a, {0x0300, hi(list_d), lo(list_d)});
    item(a, {0x0000});
    bytes(c, list_a, a);
    for (uint32_t l : {list_b, list_c, list_f}) words(c, l, {0xFFFF, 0xFFFF, 0x0000});
    std::vector<uint8_t> d, e;
    item(d, {0x0600, hi(list_e), lo(list_e)});
    item(d, {0x0000});
    bytes(c, list_d, d);
    levelfix::put16(e, 0xFFFF);
    levelfix::put16(e, 0xFFFF);
    item(e, {0x0700, hi(list_f), lo(list_f)});
    item(e, {0x0000});
    bytes(c, list_e, e);

    // The pieces a shield of level 1 leaves when it breaks: two of the
    // gunner's shots (kind 4, flying straight on), launched at the player's
    // surface angle and half a turn from it; then, for the contacts flow,
    // two resting objects of the pools flow (contact kind 14, which the
    // player leaves alone without the action button) at 16 and 240 (of
    // 512) past the surface's angle (the sum is not reduced: both stay
    // within a turn on level ground).
    words(c, brmk::shield_pieces_1, {static_cast<uint16_t>(0x0400 | kShotType), 0x0000,
                                     static_cast<uint16_t>(0x0400 | kShotType), 0x0100,
                                     static_cast<uint16_t>(0x0800 | kRestingType), 0x0010,
                                     static_cast<uint16_t>(0x0800 | kRestingType), 0x00F0, 0xFFFF});

    // The sinking ground's depth of the feet in the cell row for each
    // eight frames of sinking: one pixel deeper each time.
    words(c, kSinkTable, {1, 2, 3, 4, 5, 6, 7, 8});
}

}  // namespace fixturecart
