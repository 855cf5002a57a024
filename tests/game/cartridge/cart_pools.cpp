// The pools flow's level (slot 11, cart_data.h): level 24, 8192 pixels
// wide, on graphics set 0, whose layer-A layout places from its cells what
// the object system makes of every layout kind: pool-B entities of each
// motion type the type table has room for (in row 8, over the player's
// head), block groups (a pool-B entity with an attached member of each
// kind of the spawn-by-kind table), object groups, ordinary objects of the
// kinds 4-7 and 22-25 (row 6), never-drawn objects of the kinds 11, 12, 15
// and 16, a resting kind-8 object, a kind-26 one, a kind-9 block, a word of
// kind 13 and two script triggers; over the level's start, in row 9, the
// kind-9 blocks of each action, which the player strikes from below. The
// player walks through it from left to right; at its end he is put over an
// entity that circles only while it is ridden, falls onto it and lands.
#include <algorithm>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 11;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x3000;
constexpr uint32_t kPalettes = kArea + 0x4000;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = 60;
constexpr uint32_t kScripts = kObjects + 0x200;  // the level's sixteen scripts
constexpr uint32_t kBareReturn = 0x0A9482;  // the movers' shared return
constexpr uint32_t kMoveByMode = 0x0A9484;  // the move by movement mode

// The level's width and its rows: the ground on rows 12 and 13 all along.
constexpr uint16_t kWidth = 0x2000;

// Ordinary object types (slot 11's kind-4 types): a plain one that stands
// where it is placed, one whose layout placement takes the adjustment by
// kind and an aim by its movement mode, and one with the second set-up
// routine of the kinds 22-25.
constexpr uint8_t kPlainType = flow_kind4_type(kSlot);
constexpr uint8_t kAdjustedType = kPlainType + 1;
constexpr uint8_t kSecondSetUpType = kPlainType + 2;

// The resting kind-8 type (cart_data.h; contact kind 14, left alone by a
// player without the action button): it rests and bobs by kind8_bob_table;
// where the table holds 0 its support is tested, and in the air it has
// none: it falls.
constexpr uint8_t kRestingKind8Type = kRestingType;

// Object groups 0 and 1 (object_group_table) and block groups 0-26
// (group_table): block group k is a bobbing entity with a member of kind k,
// handed to the spawn-by-kind table.
constexpr uint32_t kGroupRecords = 0x112C00;
constexpr uint32_t kBlockGroupRecords = kGroupRecords + 0x40;
constexpr int kBlockGroups = 27;
constexpr uint16_t kPoolBSpacing = 144;
// The kind-9 block type (slot 11's first).
constexpr uint8_t kBlockType = flow_kind9_type(kSlot);

constexpr uint16_t kRiddenX = 0x1F00;

std::vector<uint8_t> descriptor(uint32_t behaviour, uint32_t second_set_up, uint32_t records, uint32_t flags) {
    Kind4Type t{behaviour, records, flags};
    t.second_set_up = second_set_up;
    return kind4_descriptor(t);
}

uint16_t word(int kind, uint8_t type) { return static_cast<uint16_t>(kind << 8 | type); }

std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    if (objects) {
        // The pool-B entities in row 8, 144 pixels apart from X 240 (at
        // most seven live at once): one of each type, then the block
        // groups; the ridden one last, in row 9.
        uint16_t x = 0x00F0;
        for (const auto& [type, motion] : kPoolBMotionTypes) {
            if (type == kRiddenPoolBType) continue;
            rows[8].entries.push_back({word(10, type), x});
            x += kPoolBSpacing;
        }
        for (int k = 0; k < kBlockGroups; ++k) {
            rows[8].entries.push_back({word(21, static_cast<uint8_t>(k)), x});
            x += kPoolBSpacing;
        }
        rows[9].entries.push_back({word(10, kRiddenPoolBType), kRiddenX});
        // Standing entities (type 5, cart_pool_b.cpp) over the first four
        // action blocks, which what the dispensers and bursts hand out
        // meets in its flight.
        rows[6].entries.push_back({word(10, 5), 0x0038});
        rows[6].entries.push_back({word(10, 5), 0x0078});
        for (int k = 0; k < kActionBlocks; ++k)
            rows[9].entries.push_back(
                {word(9, static_cast<uint8_t>((kActionBlockTypes + k) | (k == kThrowingBlock ? 0x80 : 0))),
                 static_cast<uint16_t>(kActionBlockX + 32 * k)});
        // Objects in row 6, 96 pixels apart from X 160: the two object
        // groups, ordinary objects of each kind the layout places them by,
        // the never-drawn kinds, a resting kind-8 object, a kind-26 one, a
        // kind-9 block, a word of kind 13, which places nothing, and a
        // script trigger (kind 14) whose zone lies in the air; and one on
        // the ground row, which the walking player sets off.
        const std::vector<uint16_t> cells = {
            word(20, 0),               word(20, 1),               word(4, kAdjustedType),    word(5, kAdjustedType),
            word(6, kAdjustedType),    word(7, kPlainType),       word(22, kSecondSetUpType), word(23, kSecondSetUpType),
            word(24, kSecondSetUpType), word(25, kSecondSetUpType), word(11, 0x01),            word(12, 0x02),
            word(15, 0x03),            word(16, 0x04),            word(8, kRestingKind8Type), word(26, kRestingKind8Type),
            word(9, kBlockType),       word(13, 0x00),            word(14, 0x01)};
        uint16_t ox = 0x00A0;
        for (uint16_t w : cells) {
            rows[6].entries.push_back({w, ox});
            ox += 96;
        }
        rows[11].entries.push_back({word(14, 0x00), 0x0300});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, kWidth, rows);
}

// The action blocks in row 9 over the level's start, 32 pixels apart from
// X 64 (cart_data.h): block k, of type kActionBlockTypes + k, shows look 2
// (cart_blocks.cpp) from the start, so that a strike runs its content word
// at once: the action it names.
constexpr uint16_t kActionContents[kActionBlocks] = {
    0xFE01,  // dispenser of the counted item, once
    0xFD01,  // dispenser of the held object of type 8, once
    0xFB00,  // burst of health pickups, list A
    0xFB01,  // burst, list B
    0xFA00,  // upgrade content: the player's is type 9
    0xF500,  // shower, the first list
    0xF580,  // shower, a list by the frame counter
    0xF400,  // breakable block
    0xF300,  // random content, table A
    0xF200,  // random content, table B
    0x0000,  // no content
    0xF900,  // script trigger: the level's script 11 (the type less 80)
    0xF800,  // script 12
    0xF700,  // script 13
    0xF600,  // script 14
    0x0800 | kRestingType,  // a content the block throws: its layout type has bit 7 set
};

}  // namespace

void lay_pools(bench::Case& c) {
    // Header row 12, levels 24 and 25: layouts 23 and 24, palettes 44-47,
    // the background's rows as in level 2, no camera path, the level's
    // music.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x246, 0x468, 0x68A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // The ordinary types' descriptors and their one animation record (the
    // rising walker's script, a pixel a frame of start speed).
    const uint32_t records = kObjects + 3 * kDescriptorSize;
    words(c, records, {kRisingWalkerScript, 0x0601});
    const uint32_t plain = kObjects, adjusted = kObjects + kDescriptorSize, second = kObjects + 2 * kDescriptorSize;
    words(c, brmk::type_descriptor_table + 2 * uint32_t{kPlainType},
          {static_cast<uint16_t>(plain - brmk::type_descriptor_table),
           static_cast<uint16_t>(adjusted - brmk::type_descriptor_table),
           static_cast<uint16_t>(second - brmk::type_descriptor_table)});
    // Flag bytes: +88 bit 6 the adjustment by kind, bit 5 no aim; +89 bit 1
    // no airborne branch.
    // The plain types do nothing of their own; the adjusted one moves by
    // its movement mode (the floor, the ceiling or the wall its kind gave
    // it).
    bytes(c, plain, descriptor(kBareReturn, 0, records, 0x20020000));
    bytes(c, adjusted, descriptor(kMoveByMode, 0, records, 0x40020000));
    bytes(c, second, descriptor(kBareReturn, kBareReturn, records, 0x20020000));

    // Object group 0: the plain object, then two more of its kind; group
    // 1: the plain object, then one taking the first member's word (a
    // negative member word, its high byte for the member's byte +60).
    words(c, brmk::object_group_table,
          {static_cast<uint16_t>(kGroupRecords - brmk::object_group_table),
           static_cast<uint16_t>(kGroupRecords + 0x20 - brmk::object_group_table)});
    words(c, kGroupRecords, {word(4, kPlainType), word(4, kPlainType), 0x0040, 0x0040, word(5, kPlainType), 0x0050,
                             0x0040, 0x0000});
    words(c, kGroupRecords + 0x20, {word(4, kPlainType), 0x8300, 0x0060, 0x0040, 0x0000});
    // Block group k (0-26): the bobbing entity (type 6) with one member of
    // kind k 8 pixels over its left (its type: the plain one, the resting
    // kind-8 type, the block type, the second set-up type for the kinds
    // 22-25), measured from the entity's position.
    std::vector<uint8_t> table;
    uint32_t at = kBlockGroupRecords;
    for (int k = 0; k < kBlockGroups; ++k) {
        uint8_t type = kPlainType;
        if (k == 8 || k == 26) type = kRestingKind8Type;
        if (k == 9) type = kBlockType;
        if (k >= 22 && k <= 25) type = kSecondSetUpType;
        levelfix::put16(table, static_cast<uint16_t>(at - brmk::group_table));
        words(c, at, {word(10, kBobbingPoolBType), word(k, type), 0x00F8, 0x0000, 0x0000});
        at += 10;
    }
    bytes(c, brmk::group_table, table);
    // The kind-9 block: its look 2 (cart_blocks.cpp), shown from the start;
    // struck, it hands out its content, a resting kind-8 object, and
    // becomes the empty block.
    words(c, brmk::kind9_type_table + 4 * uint32_t{kBlockType}, {2, word(8, kRestingKind8Type)});
    // The action blocks' types, and what their actions hand out: the
    // bursts' and the shower's motion records (whole pixels a frame and
    // direction, X then Y; up and to either side), the random contents.
    for (int k = 0; k < kActionBlocks; ++k)
        words(c, brmk::kind9_type_table + 4 * uint32_t{kActionBlockTypes} + 4 * static_cast<uint32_t>(k),
              {2, kActionContents[k]});
    bytes(c, brmk::kind9_burst_list_a, {1, 0x00, 3, 0xFF, 0x80});
    bytes(c, brmk::kind9_burst_list_b, {1, 0x00, 3, 0xFF, 1, 0xFF, 3, 0xFF, 0, 0x00, 4, 0xFF, 0x80});
    const uint32_t shower = kArea + 0x4100;
    bytes(c, shower, {2, 0x00, 2, 0xFF, 2, 0xFF, 2, 0xFF, 0x80});
    longs(c, brmk::kind9_shower_lists, {shower, shower, shower + 4, shower + 4});
    words(c, brmk::kind9_random_contents_a, {word(8, 5), word(8, kRestingKind8Type), word(8, 5), word(8, kRestingKind8Type)});
    words(c, brmk::kind9_random_contents_b,
          {word(8, kRestingKind8Type), word(8, 5), word(8, kRestingKind8Type), word(8, 5)});

    // The level's scripts (level_trigger_lists' row of levels 24 and 25):
    // sixteen entries of one command each, the first word of a script
    // that does nothing (command 0), set off by a touch (bit 13) over a
    // zone of 8 x 8 pixels.
    words(c, brmk::level_trigger_lists + uint32_t{flow_level(kSlot)},
          {static_cast<uint16_t>(kScripts - brmk::level_trigger_lists)});
    std::vector<uint8_t> scripts;
    for (int i = 0; i < 16; ++i)
        for (uint16_t w : {uint16_t{0x2000}, uint16_t{0}, uint16_t{0}, uint16_t{0}}) levelfix::put16(scripts, w);
    bytes(c, kScripts, scripts);
}

}  // namespace fixturecart
