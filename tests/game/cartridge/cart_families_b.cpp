// The second families flow's object level (slot 15, cart_data.h): level 33,
// 2048 pixels of ground in three stretches between walls, whose layout
// places ordinary objects of the later behaviour families: the boomerang
// thrower, the roller and the rolling chaser (their scripts drive them from
// coasting into the surface's driven and braking states by writing their
// routine-slot selector), the periodic emerger (its script sends it back
// into hiding), the closing-in walker and a flapper low over the ground;
// and three types whose four routine slots each hold another family, their
// scripts moving them on from slot to slot ($D4 writes the selector): the
// slider (its script pushes it slowly and fast), the random hopper, the
// carried pulser and the held item; the two blasts, the shield and the held
// item's other entry; the three dropping weights and the bonus flyer. The
// descriptors and scripts lie in the slot's object block; the records,
// tiles, layouts and palettes in the slot's area.
#include <array>
#include <stdexcept>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 15;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;
constexpr uint32_t kRecords = kArea + 0xD00;  // 16 bytes a type: four animation records
constexpr uint32_t kTiles = kArea + 0x1000;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kBareReturn = 0x0A9482;
constexpr uint16_t kWidth = 0x0800;

// Flag bytes (+88 to +91, as the first families flow): walkers that take
// part in contacts; the slot types, out of contacts, their routine run
// also while airborne (+91 bit 3).
constexpr uint32_t kWalker = 0x04208000;
constexpr uint32_t kSlotWalker = 0x04200008;

// The scripts: offsets from anim_bank of the scripts laid after the
// descriptors in the object block.
constexpr uint32_t kScripts = kObjects + 7 * kFamilyDescriptorSize;

uint16_t script_word(uint32_t at) { return static_cast<uint16_t>(at - brmk::anim_bank); }

struct Type {
    uint8_t type;
    std::array<uint32_t, 4> slots;
    uint32_t flags;
    uint32_t post;
    uint8_t start_speed;
};

// The slot's seven kind-4 types, $61-$67.
constexpr uint8_t kThrower = flow_kind4_type(kSlot);
constexpr uint8_t kRoller = kThrower + 1;
constexpr uint8_t kRollingChaser = kThrower + 2;
constexpr uint8_t kEmerger = kThrower + 3;
constexpr uint8_t kSlotsA = kThrower + 4;
constexpr uint8_t kSlotsB = kThrower + 5;
constexpr uint8_t kSlotsC = kThrower + 6;
static_assert(kSlotsC < flow_kind4_type(kSlot) + flow_kind4_count(kSlot), "within the slot's types");

const std::array<Type, 7>& types() {
    static const std::array<Type, 7> t = {{
        {kThrower, {0x0AC524, kBareReturn, kBareReturn, kBareReturn}, kWalker, kBareReturn, 1},
        // The roller: after it, the drainer, which draws it toward the player.
        {kRoller, {0x0AC666, kBareReturn, kBareReturn, kBareReturn}, kWalker, 0x0A9B32, 1},
        // The rolling chaser: after it, the off-screen mover.
        {kRollingChaser, {0x0AB1EA, kBareReturn, kBareReturn, kBareReturn}, kWalker, 0x0ADABE, 0},
        // The emerger: after it, the list follower (whose state 0 is the
        // cartridge's own code), which takes the box from its frame as the
        // emerger does.
        {kEmerger, {0x0AD122, kBareReturn, kBareReturn, kBareReturn}, kWalker, 0x0ACAFE, 0},
        // Slider, random hopper, carried pulser, the thrown item.
        {kSlotsA, {0x0ABA46, 0x0AD258, 0x0AD0F0, 0x0A9ACC}, kSlotWalker, kBareReturn, 2},
        // The blast, the heavier blast, the shield, the held item's first entry.
        {kSlotsB, {0x0A9764, 0x0A98EA, 0x0A99F6, 0x0A9A6A}, kSlotWalker, kBareReturn, 0},
        // The three dropping weights, then the bonus flyer.
        {kSlotsC, {0x0ABD22, 0x0ABD2A, 0x0ABD32, 0x0A9FC6}, kSlotWalker, kBareReturn, 0},
    }};
    return t;
}


// The layer: ground chunks on rows 12 and 13 all along, walls of one chunk
// on row 11 between the stretches; in layer A the objects' cells.
std::vector<uint8_t> layout(bool objects) {
    std::vector<LayoutCell> cells;
    if (objects) {
        // On the ground (the object 8 pixels right of its cell of row 12):
        // the thrower, the roller and the rolling chaser; the first and the
        // second slot type and the emerger.
        for (const auto& [type, x] : std::vector<std::pair<uint8_t, uint16_t>>{
                 {kThrower, 0x0018}, {kRoller, 0x0100}, {kRollingChaser, 0x0150},
                 {kSlotsA, 0x0300}, {kSlotsB, 0x0340}, {kEmerger, 0x03C0}})
            cells.push_back({12, kind4(type), x});
        // Over the third stretch: two of the weights' type, and the first
        // families flow's hovering flapper.
        cells.push_back({8, kind4(kSlotsC), 0x05C0});
        cells.push_back({8, kind4(kSlotsC), 0x0640});
        cells.push_back({9, kind4(0x6B), 0x0600});
    }
    return family_layout(kWidth, {0x0000, 0x0260, 0x0500, 0x07E0}, cells);
}

}  // namespace

void lay_families_b(bench::Case& c) {
    // Header row 16, levels 32 and 33: layouts 31 and 32, palettes 60-63,
    // the first flow's graphics set, no camera path, no background dots.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes, family_palettes());

    // The looks: a ball with a letter for each type.
    constexpr char kLetters[] = "TRCEABW";
    for (uint32_t i = 0; i < 7; ++i) bytes(c, kTiles + 0x80 * i, ball(static_cast<uint8_t>(1 + i), kLetters[i]));

    // The scripts. The surface states: two seconds of coasting, then the
    // selector written to the driven state ($82), two more, then to the
    // braking one ($83); the roller's and the rolling chaser's. The
    // emerger's: three seconds, then its state byte put to the hide (2).
    // The first slot type's slider: pushed slowly (state 1), then fast
    // (2), then on to slot 1. A slot's script: its frame for 90 frames,
    // then the selector written to the next slot.
    std::vector<uint32_t> at_script;
    uint32_t at = kScripts;
    const auto script = [&](uint32_t tiles, const std::vector<uint16_t>& entries) {
        const std::vector<uint8_t> s = command_script(tiles, entries);
        bytes(c, at, s);
        const uint32_t here = at;
        at += static_cast<uint32_t>(s.size() + 1) & ~1u;
        return script_word(here);
    };
    const uint16_t roller = script(kTiles + 0x80, {0xF878, 0, 0xD482, 0, 0xF878, 0, 0xD483, 0});
    const uint16_t chaser = script(kTiles + 0x100, {0xF878, 0, 0xD482, 0, 0xF878, 0, 0xD483, 0});
    const uint16_t emerger = script(kTiles + 0x180, {0xF8B4, 0, 0xC402, 0});
    const uint16_t slider = script(kTiles + 0x200, {0xF83C, 0, 0xC401, 0xF83C, 0, 0xC402, 0xF83C, 0, 0xD401, 0});
    std::array<std::array<uint16_t, 4>, 3> slot_scripts{};
    for (uint32_t t = 0; t < 3; ++t) {
        const uint32_t tiles = kTiles + 0x200 + 0x80 * t;
        for (uint16_t s = 1; s < 4; ++s) slot_scripts[t][s - 1] = script(tiles, {0xF85A, 0, static_cast<uint16_t>(0xD400 | s), 0});
        slot_scripts[t][3] = script(tiles, {0});
    }
    slot_scripts[0][0] = slider;
    const std::array<std::array<uint16_t, 4>, 7> looks = {{
        {kGunnerWalkScript, kGunnerWalkScript, kGunnerWalkScript, kGunnerWalkScript},
        {roller, roller, roller, roller},
        {chaser, chaser, chaser, chaser},
        {emerger, emerger, emerger, emerger},
        slot_scripts[0],
        slot_scripts[1],
        slot_scripts[2],
    }};
    if (at > kObjects + flow_objects_size(kSlot)) throw std::runtime_error("families b: the object block overflows");

    // The descriptors, one after another in the object block, each with
    // its four animation records.
    uint32_t d = kObjects;
    uint32_t records = kRecords;
    for (size_t i = 0; i < types().size(); ++i) {
        const Type& t = types()[i];
        lay_type_descriptor(c, t.type, d, family_descriptor(t.slots, t.flags, 16, records, t.post));
        for (uint32_t r = 0; r < 4; ++r)
            words(c, records + 4 * r, {looks[i][r], static_cast<uint16_t>(0x0800 | t.start_speed)});
        d += kFamilyDescriptorSize;
        records += 16;
    }
}

}  // namespace fixturecart
