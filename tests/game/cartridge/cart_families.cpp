// The object level of the families flow (slot 8, cart_data.h): level 18,
// 2560 pixels wide, whose layout places ordinary objects of many behaviour
// families from its cells, on the ground row and in the air,
// with walls between the stretches that turn the walkers round. The
// families' type descriptors and the two animation scripts of their own
// (whose script commands put the objects into states that no code of
// theirs sets) lie in the slot's object block; their animation records,
// sprite tiles, layouts and palettes in the slot's area. Most families
// show the rising walker's script (cart_sprites.cpp); the spawned types
// they fire and drop have fixed numbers and lie in cart_objects.cpp's
// shared list.
#include <algorithm>
#include <array>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 8;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;
constexpr uint32_t kRecords = kArea + 0xD00;  // 16 bytes a type: four animation records
constexpr uint32_t kTiles = kArea + 0x1000;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = kFamilyDescriptorSize;
constexpr uint32_t kBareReturn = 0x0A9482;

// The families: each type's routine, its flags (the four bytes of
// descriptor +52), its size and the script its looks show.
struct Family {
    uint8_t type;
    uint32_t routine;
    uint32_t flags;
    uint16_t size;
    uint16_t script;  // offset from anim_bank
    uint8_t start_speed;
    // The routine after the type's own, every frame: the bare return, or
    // for a few types a routine that other types have as their own: the
    // mover by mode, a pose latch, a walker's step, a chirp (each of the
    // movers moves the object by its mode once more: the launcher and the
    // emerger keep their neutral direction and stay), a lookout.
    uint32_t post = kBareReturn;
};

// Flag bytes: +88 (bit 2 turns at the screen's edge bands), +89 (bit 1 no
// airborne branch, bit 5 the layout entry given back at a defeat), +90
// (bit 7 takes part in contacts, bit 6 hurts the player on a side
// contact), +91 (bit 3 the type's routine also while airborne). Every
// family takes part in contacts, so that the player stomps it.
constexpr uint32_t kWalker = 0x04208000;
constexpr uint32_t kHurtingWalker = 0x0420C000;
constexpr uint32_t kLeaper = 0x04208008;
constexpr uint32_t kFlyer = 0x00228000;

// The pacing hopper's script: one frame, the commands that put it into
// each of its four sequences in turn, with frames between them long
// enough for each sequence to end. The watch-and-charge walker shows it
// too: its commands put the walker into the states no code of its own
// sets (the turn, then the walk).
constexpr uint16_t kHopperScript = static_cast<uint16_t>(kObjects + 16 * kDescriptorSize - brmk::anim_bank);
// The dash-and-brake object's: the dash asked for on every eighth entry.
constexpr uint16_t kDashScript = kHopperScript + 0x28;

// The slot's kind-4 types $58-$5E ($5F is the claw the hover boss's own
// code spawns) and, beyond them, types the slots whose flows leave them
// unused give over: $69-$6C of slot 10 (its flow uses $68) and $73-$77 of
// slot 11 (its flow uses $70-$72).
const std::vector<Family>& families() {
    static const std::vector<Family> f = {
        {0x58, 0x0AB1EA, kWalker, 16, kRisingWalkerScript, 0, 0x0AC9C8},  // rolling chaser, its pose latched
        {0x59, 0x0AB6D6, kLeaper, 16, kHopperScript, 0},          // pacing hopper
        {0x5A, 0x0AB572, kLeaper, 16, kRisingWalkerScript, 0},    // leap-and-glide walker
        {0x5B, 0x0AB650, kWalker, 16, kDashScript, 0},            // dash-and-brake
        {0x5C, 0x0ABC34, kHurtingWalker, 16, kGunnerWalkScript, 0},  // double shooter
        {0x5D, 0x0ABF6C, kFlyer, 16, kChargerWatchScript, 0},     // dropping swooper
        {0x5E, 0x0ACF76, kWalker, 16, kGunnerWalkScript, 0},      // tethered launcher
        {0x69, 0x0AB8EA, kLeaper, 16, kGunnerWalkScript, 0},      // recoiling gunner
        {0x6A, 0x0AC076, kLeaper, 16, kRisingWalkerScript, 0, 0x0ACAAE},  // jumping drifter, chirping
        {kHoveringFlapperType, 0x0AC13C, kLeaper, 16, kChargerWatchScript, 0},    // hovering flapper
        {0x73, 0x0AC154, kLeaper, 16, kChargerWatchScript, 0},    // cruising flapper
        {0x74, 0x0AC246, kFlyer, 16, kChargerChargeScript, 0},    // charging rammer
        {0x75, 0x0ACEAA, kLeaper, 16, kRisingWalkerScript, 0, 0x0ACACE},  // hopping dropper, on the lookout
        {0x76, 0x0AD122, kWalker, 16, kChargerWatchScript, 0, 0x0ACE92},  // periodic emerger, walking by its mode
        {0x77, 0x0AD1E8, kWalker, 16, kGunnerStandScript, 0, 0x0AB854},  // upward launcher, moved by its mode
        {0x6C, 0x0AB40C, kWalker, 16, kHopperScript, 0},          // watch-and-charge walker
    };
    return f;
}


// The layer: ground chunks on rows 12 and 13 all along, walls of one chunk
// on row 11 between the stretches; in layer A the objects' cells.
std::vector<uint8_t> layout(bool objects) {
    std::vector<LayoutCell> cells;
    if (objects) {
        // Objects on the ground: their cell in row 12, the object standing
        // on the ground's top (Y 192), 8 pixels right of the cell.
        const std::vector<std::pair<uint8_t, uint16_t>> ground = {
            {0x6C, 0x0060}, {0x58, 0x00D0}, {0x59, 0x0110}, {0x5A, 0x0150}, {0x5B, 0x0190}, {0x5C, 0x01D0},
            {0x5E, 0x0300}, {0x69, 0x0350}, {0x6A, 0x0390}, {0x75, 0x03F0}, {0x76, 0x0440},
            {0x77, 0x05A0}, {0x48, 0x0600}, {0x74, 0x0680},
            // The fourth stretch: the watch-and-charge walker of this level,
            // and types of the last visit (cart_objects.cpp) placed here
            // too: its watching charger, slider, pouncer and hovering chaser
            // (not its pacing shooter and closing-in walker, whose records
            // lay no look for the states they reach here).
            {0x6C, 0x0820}, {kChargerType, 0x0880},
            {kSliderType, 0x08E0}, {kPouncerType, 0x0940}, {kHoverChaserType, 0x0980}};
        for (const auto& [type, x] : ground) cells.push_back({12, kind4(type), x});
        // Flyers hang in the air: a flapper and a swooper over the first
        // stretch, a swooper over the second, the flappers over the third.
        cells.push_back({5, kind4(kHoveringFlapperType), 0x00A0});
        cells.push_back({4, kind4(0x5D), 0x0120});
        cells.push_back({5, kind4(0x5D), 0x0380});
        cells.push_back({6, kind4(kHoveringFlapperType), 0x0620});
        cells.push_back({6, kind4(0x73), 0x06C0});
        // The leaper under its cell of row 10.
        cells.push_back({10, kind4(kLeaperType), 0x0910});
    }
    return family_layout(0x0A00, {0x0000, 0x0260, 0x0500, 0x07E0, 0x09E0}, cells);
}

}  // namespace

// The families' shared level builders (cart_data.h).
std::vector<uint8_t> family_layout(uint16_t width, const std::vector<uint16_t>& walls,
                                   const std::vector<LayoutCell>& cells) {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < width; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    for (uint16_t x : walls) rows[11].entries.push_back({0x0002, x});
    for (const LayoutCell& cell : cells) rows[static_cast<size_t>(cell.row)].entries.push_back({cell.word, cell.x});
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, width, rows);
}

const std::array<std::vector<uint16_t>, 4>& family_palettes() {
    static const std::array<std::vector<uint16_t>, 4> lines = {
        palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A, 0xAA4, 0x666,
                 0xEEE}),
        palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
        palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
        palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})};
    return lines;
}

void lay_families(bench::Case& c) {
    // Header row 9, levels 18 and 19: layouts 17 and 18, palettes 32-35,
    // the background's rows at four speeds as in level 2, no camera path,
    // no background dots, the level's music.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes, family_palettes());

    // The descriptors, one after another in the object block, each with
    // its four animation records (the same look for every state).
    uint32_t at = kObjects;
    uint32_t records = kRecords;
    for (const Family& f : families()) {
        lay_type_descriptor(c, f.type, at, family_descriptor({f.routine, kBareReturn, kBareReturn, kBareReturn}, f.flags, f.size, records, f.post));
        for (int i = 0; i < 4; ++i) words(c, records + 4 * static_cast<uint32_t>(i), {f.script, static_cast<uint16_t>(0x0800 | f.start_speed)});
        at += kDescriptorSize;
        records += 16;
    }
    static_assert(16 * kDescriptorSize + 0x28 + 0x14 <= 0x400, "the scripts follow the descriptors in the block");
    const uint32_t hopper_tiles = kTiles, dash_tiles = kTiles + 0x80;
    bytes(c, hopper_tiles, ball(4, 'H'));
    bytes(c, dash_tiles, ball(7, 'D'));
    // The hopper's four sequences in turn, each asked for by a command of
    // the script and followed by 220 frames of its one frame; the dash asked
    // for after every 60 frames.
    std::vector<uint16_t> hopper;
    for (uint16_t state : {1, 2, 3, 4}) hopper.insert(hopper.end(), {static_cast<uint16_t>(0xC400 | state), 0xF8DC, 0});
    bytes(c, brmk::anim_bank + kHopperScript, command_script(hopper_tiles, hopper));
    bytes(c, brmk::anim_bank + kDashScript, command_script(dash_tiles, {0xF83C, 0, 0xC401}));
}

}  // namespace fixturecart
