// The groups flow's objects (the boss flows' slot 9, cart_bosses.cpp, whose
// level 21 starts the player in the pit): object group 3, whose entry the
// boss level's layout holds on the pit's floor. Its first member is a hover
// boss of a type of its own: its set-up counts seven hits (the cartridge's
// creation value of the count), so that one stomp starts its defeat, and
// its looks hold it (each pass of the script sets its delay again, so its
// states wait) until the defeat's looks take over. Every look's display
// list places the boxes of the four members after it in the group's chain
// (commands 43-46: one to four links down), mirrored with the boss, before
// its own piece; the members, of the part type, only animate and draw
// where the boss put them. The descriptors and scripts lie in the room the
// slot's object block leaves after the boss flow's descriptors; the tiles,
// animation records and the set-up in the slot's area past the boss flow's
// tiles; the group's record after the pools and jumpers flows' records,
// within a signed word of object_group_table.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = kBossSlot;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kTiles = kArea + 0x6800;
constexpr uint32_t kRecords = kArea + 0x6A00;
// The slot's object block: the boss flow's two descriptors, then room, then
// its scripts (cart_bosses.cpp; the image check refuses an overlap).
constexpr uint32_t kObjects = flow_objects(kSlot) + 2 * kKind4DescriptorSize;
constexpr uint32_t kObjectsEnd = flow_objects(kSlot) + 11 * kKind4DescriptorSize;
constexpr uint32_t kGroupRecord = 0x112E00;


// The boss's flags as the boss flow's (+88 bit 0 updated out of sight, bit 7
// the map step; +89 bit 1 no airborne branch; +90 bit 7 in the contacts;
// +91 bit 7 never removed for distance), no level-edge test; the parts
// take part in nothing.
constexpr uint32_t kBossFlags = 0x81028080;
constexpr uint8_t kNoEdgeTest = 0x10;
constexpr uint32_t kPartFlags = 0x00000000;

// The delay each pass of the boss's waiting look sets (command $B2: byte
// +68), longer than the pass.
constexpr uint8_t kDelay = 40;
constexpr uint16_t kHoldDelay = 0xB200 | kDelay;
constexpr uint16_t kLoop = 0xFC00;

}  // namespace

const std::array<GroupsBox, 4> kGroupsBoxes = {{{16, 16, -40, -24}, {24, 16, 16, -24}, {16, 24, -28, -56}, {8, 8, 12, -48}}};

void lay_groups(bench::Case& c) {
    std::vector<uint16_t> link_commands;
    for (size_t k = 0; k < kGroupsBoxes.size(); ++k) {
        const GroupsBox& b = kGroupsBoxes[k];
        link_commands.insert(link_commands.end(),
                             {static_cast<uint16_t>(0xFF54 - 4 * k), static_cast<uint16_t>(b.width << 8 | b.height),
                              static_cast<uint16_t>(b.dx), static_cast<uint16_t>(b.dy)});
    }

    const uint32_t boss_tiles = kTiles, boss_down_tiles = kTiles + 0x80, part_tiles = kTiles + 0x100;
    bytes(c, boss_tiles, ball(4, 'G'));
    bytes(c, boss_down_tiles, ball(13, 'G'));
    bytes(c, part_tiles, ball(9, 'L'));

    // The descriptors, then the scripts: the waiting look (records 0-2),
    // the defeated look (records 3 and 4, the falling and the landed boss),
    // the part's look.
    const uint32_t boss = kObjects, part = boss + kKind4DescriptorSize;
    const uint32_t waiting = part + kKind4DescriptorSize;
    const std::vector<uint8_t> waiting_script = command_script(boss_tiles, {kHoldDelay, 0, kLoop}, link_commands);
    const uint32_t down = waiting + static_cast<uint32_t>(waiting_script.size());
    const std::vector<uint8_t> down_script = command_script(boss_down_tiles, {0}, link_commands);
    const uint32_t part_look = down + static_cast<uint32_t>(down_script.size());
    const std::vector<uint8_t> part_script = command_script(part_tiles, {0});
    if (part_look + part_script.size() > kObjectsEnd) {
        std::fprintf(stderr, "the groups flow's scripts run to $%06zX, past $%06X\n", part_look + part_script.size(),
                     kObjectsEnd);
        std::abort();
    }
    bytes(c, waiting, waiting_script);
    bytes(c, down, down_script);
    bytes(c, part_look, part_script);

    // Animation records {script, frame time, start speed}: the boss's start
    // speed of 1 aims it at the player at its placement (it faces him and
    // so draws mirrored); the part has none.
    const auto anim = [](uint32_t at) { return static_cast<uint16_t>(at - brmk::anim_bank); };
    const uint32_t boss_records = kRecords, part_records = kRecords + 0x20;
    words(c, boss_records, {anim(waiting), 0x0801, anim(waiting), 0x0801, anim(waiting), 0x0801, anim(down), 0x0801,
                            anim(down), 0x0801});
    words(c, part_records, {anim(part_look), 0x0800});

    Kind4Type b{0x0AD812, boss_records, kBossFlags};
    b.flags_b = kNoEdgeTest;
    b.hit_points = 100;
    b.points = 5000;
    b.records_b = true;
    b.set_up = kGroupsSetUp;
    lay_type_descriptor(c, kGroupsBossType, boss, kind4_descriptor(b));
    Kind4Type p{0x0A9482, part_records, kPartFlags};
    p.records_b = true;
    lay_type_descriptor(c, kGroupsPartType, part, kind4_descriptor(p));

    // The boss type's set-up: the hit count starts at 7, and the delay as
    // its waiting look sets it (so that no state runs before that look).
    code(c, kGroupsSetUp,
         "        move.b  #7,81(a0)\n"
         "        move.b  #" + std::to_string(kDelay) + ",68(a0)\n"
         "        rts\n");

    // Group 3: the boss, then four parts (their spawn points unused).
    words(c, brmk::object_group_table + 2 * uint32_t{kGroupsGroup},
          {static_cast<uint16_t>(kGroupRecord - brmk::object_group_table)});
    words(c, kGroupRecord, {kind4(kGroupsBossType), kind4(kGroupsPartType), 0, 0, kind4(kGroupsPartType), 0, 0,
                            kind4(kGroupsPartType), 0, 0, kind4(kGroupsPartType), 0, 0, 0});
}

}  // namespace fixturecart
