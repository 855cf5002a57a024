// Subsystem 10, the object system: type descriptors of the ordinary objects
// that the flow's late script slot places (cart_data.h), and of the shot
// the gunner fires. The walking gunner, the rising walker and the watch-
// and-charge walker are placed from layout cells, so they keep a layout
// slot: out of sight they wait, and past the screen's edge bands they
// turn. The shot has none: it is
// deleted once out of sight. None of them takes the airborne branch of the
// generic update (the fixture's map has no solid cells to land on: a
// walker that finds no floor is marked airborne and goes on at its height).
// Their start speeds aim them at the player when they are made: the
// gunner walks a pixel a frame, the rising walker walks at its own speed
// once it has risen, the shot flies 3 pixels a frame; the charger sets
// its own speeds.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kDescriptors = brmk::type_descriptor_table + 0x00F0;
constexpr uint32_t kDescriptorSize = 64;
constexpr uint32_t kRecords = brmk::type_descriptor_table + 0x01F0;
constexpr uint32_t kBareReturn = 0x0A9482;  // the movers' shared return: no post routine of its own

// Type flags: the first byte's bit 2 turns a walker in the screen's edge
// bands; the second's bit 1 keeps it out of the airborne branch.
constexpr uint32_t kWalkerFlags = 0x04020000;
constexpr uint32_t kShotFlags = 0x00020000;
constexpr uint32_t kPusherFlags = 0x04028000;
constexpr uint32_t kPlainFloorMover = 0x0A9440;
constexpr uint32_t kPushApart = 0x0B0C64;

std::vector<uint8_t> descriptor(uint32_t behaviour, uint32_t records, uint16_t size, uint32_t flags) {
    std::vector<uint8_t> d(kDescriptorSize, 0);
    const auto put = [&d](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    };
    put(8, behaviour, 4);  // slot 0; slots 1-3 return at once
    for (size_t slot = 12; slot < 24; slot += 4) put(slot, kBareReturn, 4);
    put(24, records, 4);
    put(28, records, 4);
    put(32, 0x34C8, 2);  // the bucket word: a store of the record into bucket 2
    put(36, 8, 2);       // the movers' look-ahead
    put(38, size, 2);
    put(40, size, 2);
    put(50, 1, 1);  // kept when the pool is full
    put(52, flags, 4);
    put(56, kBareReturn, 4);
    return d;
}

uint16_t table_word(uint32_t at) { return static_cast<uint16_t>(at - brmk::type_descriptor_table); }

}  // namespace

void lay_objects(bench::Case& c) {
    constexpr uint32_t kGunner = kDescriptors, kRisingWalker = kDescriptors + kDescriptorSize,
                       kShot = kDescriptors + 2 * kDescriptorSize;
    constexpr uint32_t kCharger = kDescriptors + 3 * kDescriptorSize;
    constexpr uint32_t kGunnerRecords = kRecords, kRisingWalkerRecords = kRecords + 0x20,
                       kShotRecords = kRecords + 0x30, kChargerRecords = kRecords + 0x40;
    words(c, brmk::type_descriptor_table + 2 * kGunnerType,
          {table_word(kGunner), table_word(kRisingWalker), table_word(kCharger)});
    words(c, brmk::type_descriptor_table + 2 * kShotType, {table_word(kShot)});
    // The object the player's fuel pack spawns when used (kind 4, type 9):
    // the gunner's shot, flying straight on.
    words(c, brmk::type_descriptor_table + 2 * kFuelPackUseType, {table_word(kShot)});
    bytes(c, kGunner, descriptor(0x0AB858, kGunnerRecords, 16, kWalkerFlags));
    bytes(c, kRisingWalker, descriptor(0x0ACA8A, kRisingWalkerRecords, 16, kWalkerFlags));
    bytes(c, kShot, descriptor(0x0AC5DA, kShotRecords, 8, kShotFlags));
    bytes(c, kCharger, descriptor(0x0AB40C, kChargerRecords, 16, kWalkerFlags));
    // Animation records: the script, its frame length, the start speed. The
    // gunner's looks: 0 walking, 2 standing after a shot, 4 aiming.
    words(c, kGunnerRecords, {kGunnerWalkScript, 0x0801, kGunnerWalkScript, 0x0801, kGunnerStandScript, 0x0801,
                              kGunnerWalkScript, 0x0801, kGunnerAimScript, 0x0401});
    words(c, kRisingWalkerRecords, {kRisingWalkerScript, 0x0601});
    words(c, kShotRecords, {kShotScript, 0x0403});
    // The charger's looks: 0 watching, 1 walking (as watching), 2 charging.
    words(c, kChargerRecords, {kChargerWatchScript, 0x0801, kChargerWatchScript, 0x0801, kChargerChargeScript, 0x0301});
    // The pacing shooter and the closing-in walker, after the records
    // above: both walk with the rising walker's script, the shooter at a
    // pixel a frame (the walker sets its own speed).
    constexpr uint32_t kPacer = kRecords + 0x60, kClosingWalker = kPacer + kDescriptorSize;
    constexpr uint32_t kLaterRecords = kClosingWalker + kDescriptorSize;
    words(c, brmk::type_descriptor_table + 2 * kPacerType, {table_word(kPacer)});
    words(c, brmk::type_descriptor_table + 2 * kClosingWalkerType, {table_word(kClosingWalker)});
    bytes(c, kPacer, descriptor(0x0AC2B6, kLaterRecords, 16, kWalkerFlags));
    bytes(c, kClosingWalker, descriptor(0x0AC402, kLaterRecords, 16, kWalkerFlags));
    // Record 0, and record 1: the closing-in walker's armed look and the
    // shooter's while it paces against its facing (selector $81).
    words(c, kLaterRecords, {kRisingWalkerScript, 0x0601, kRisingWalkerScript, 0x0601});
    // The homing chaser after them: it moves itself along its heading.
    constexpr uint32_t kChaser = kLaterRecords + 0x10;
    words(c, brmk::type_descriptor_table + 2 * kChaserType, {table_word(kChaser)});
    bytes(c, kChaser, descriptor(0x0ACBD2, kLaterRecords, 16, kWalkerFlags));
    // The pushers after it: the plain floor mover as their routine, the
    // push-apart pass as their common one, 24 pixels wide, taking part in
    // object contact (the third flag byte's bit 7).
    constexpr uint32_t kPusher = kChaser + kDescriptorSize;
    words(c, brmk::type_descriptor_table + 2 * kPusherType, {table_word(kPusher)});
    std::vector<uint8_t> pusher = descriptor(kPlainFloorMover, kLaterRecords, 24, kPusherFlags);
    for (int i = 0; i < 4; ++i) pusher[56 + i] = static_cast<uint8_t>(kPushApart >> (24 - 8 * i));
    bytes(c, kPusher, pusher);
    // The last visit's four, after the pushers: each with two looks of
    // the rising walker's script (the pouncer shows look 1 while alert),
    // the slider's start speed a pixel a frame, aimed at the player.
    constexpr uint32_t kBehaviourRecords = kPusher + kDescriptorSize;
    constexpr uint32_t kPouncer = kBehaviourRecords + 0x10, kSlider = kPouncer + kDescriptorSize,
                       kLeaper = kSlider + kDescriptorSize, kHoverChaser = kLeaper + kDescriptorSize;
    words(c, kBehaviourRecords, {kRisingWalkerScript, 0x0601, kRisingWalkerScript, 0x0601});
    words(c, brmk::type_descriptor_table + 2 * kHoverChaserType,
          {table_word(kHoverChaser), table_word(kLeaper), table_word(kSlider), table_word(kPouncer)});
    bytes(c, kPouncer, descriptor(0x0AD02E, kBehaviourRecords, 16, kWalkerFlags));
    bytes(c, kSlider, descriptor(0x0ABA46, kBehaviourRecords, 16, kWalkerFlags));
    bytes(c, kLeaper, descriptor(0x0ABAD4, kBehaviourRecords, 16, kWalkerFlags));
    bytes(c, kHoverChaser, descriptor(0x0AC9DA, kBehaviourRecords, 16, kWalkerFlags));
    // The shared list of the kind-4 types that behaviours' own code spawns
    // (fixed numbers), after the last visit's four: each one's routine, its
    // flags, its size and its look (its four animation records alike), 100
    // points and one hit point. One line a type.
    struct Spawned {
        uint8_t type;
        uint32_t routine, flags;
        uint16_t size, script;
        uint32_t init = 0;  // the type's set-up routine at its spawn, 0 = none
    };
    constexpr Spawned kSpawned[] = {
        {0x01, 0x0ACF66, 0x04200000, 16, kRisingWalkerScript},  // burst_type: a plain walker
        {0x1F, 0x0AA71A, 0x00024000, 8, kShotScript},           // the recoiling gunner's shot: the straight shot
        {0x25, 0x0ABF06, 0x00024000, 8, kShotScript},           // shooter_shot_type: the straight projectile
        {0x48, 0x0ACB68, 0x04200000, 16, kRisingWalkerScript},  // bobber_child_type: the bobbing walker itself
        {0x3F, 0x0AC5E2, 0x00020000, 16, kShotScript},          // boomerang_type: flies out and back to its thrower
        {0x4B, 0x0ABBC2, 0x00000008, 8, kShotScript},           // dropped_type: the twice-bouncing drop
        {0x4F, 0x0ABF18, 0x00024000, 8, kShotScript},           // launched_type: the homing flyer
        {0x56, 0x0ABB3A, 0x00000008, 8, kShotScript},           // upward_shot_type: the decaying bouncer
        {0x0F, 0x0ACF66, 0x84200000, 16, kRisingWalkerScript},  // spout_throw_type: a plain walker, landing
        {0x13, 0x0AABDE, 0x01008190, 16, kShotScript, kJumperWorkSetUp},  // arm_type: the grab arm, its work cleared
    };
    constexpr uint32_t kSpawnedDescriptors = kHoverChaser + kDescriptorSize;
    constexpr uint32_t kSpawnedRecords = kSpawnedDescriptors + kDescriptorSize * (sizeof kSpawned / sizeof kSpawned[0]);
    for (size_t i = 0; i < sizeof kSpawned / sizeof kSpawned[0]; ++i) {
        const Spawned& s = kSpawned[i];
        const uint32_t at = kSpawnedDescriptors + kDescriptorSize * static_cast<uint32_t>(i);
        const uint32_t records = kSpawnedRecords + 16 * static_cast<uint32_t>(i);
        std::vector<uint8_t> d = descriptor(s.routine, records, s.size, s.flags);
        d[47] = 100;  // points
        for (int b = 0; b < 4; ++b) d[static_cast<size_t>(b)] = static_cast<uint8_t>(s.init >> (24 - 8 * b));
        words(c, brmk::type_descriptor_table + 2 * uint32_t{s.type}, {table_word(at)});
        bytes(c, at, d);
        for (uint32_t r = 0; r < 16; r += 4) words(c, records + r, {s.script, 0x0800});
    }
    // The bursts of a defeated object (the defeat's own scripts in
    // anim_bank, the small and the large one alike): a ring of sparks that
    // grows over four frames, then the script's delete command. The tiles in
    // the area of the contact subsystem, whose defeat starts them.
    const uint32_t burst_tiles = area(15);
    for (uint32_t f = 0; f < 4; ++f)
        bytes(c, burst_tiles + 128 * f, sprite_tiles(2, 2, [f](int x, int y) {
                  const int dx = 2 * x - 15, dy = 2 * y - 15, r2 = dx * dx + dy * dy;
                  const int outer = static_cast<int>(6 + 8 * f), inner = outer - 5;
                  const bool spark = ((x + y) & 1) == 0;
                  return static_cast<uint8_t>(r2 <= outer * outer && r2 >= inner * inner && spark ? (f & 1 ? 9 : 15) : 0);
              }));
    for (uint32_t burst : {brmk::defeat_anim_small, brmk::defeat_anim_large}) {
        std::vector<uint8_t> s = {10, 0, 16, 16};
        for (uint16_t w : {14, 24, 34, 44, 0xFA00}) s.insert(s.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        for (uint32_t f = 0; f < 4; ++f) {
            const uint32_t t = burst_tiles + 128 * f;
            s.insert(s.end(), {0, static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t), 0x00,
                               0x11, static_cast<uint8_t>(-8), static_cast<uint8_t>(-16), 0xFF, 0xFC});
        }
        bytes(c, burst, s);
    }
    // Kind-8 objects (the health pickup): the flags every one of them
    // takes, taking part in contacts (the third byte's bit 7); the
    // pickup's row of kind8_type_table, all 0: no airborne animation and
    // no routine of its own, never bobbing (byte 11 0, so it starts still,
    // in contact state 13: its update runs only the type step, which sets
    // its box, and the contact test), not bouncing off the player's head
    // (byte 10) and deleted outright once out of range (byte 14); its entry
    // of the placing check table 0, so it is placed at any time.
    bytes(c, brmk::kind8_flags_b, {0x00});
    // Their movement step meets the block map (the first byte's bit 7): a
    // falling or thrown object lands on the ground.
    longs(c, brmk::kind8_type_flags, {0x80008000});
    // A falling type-11 object sways a few pixels either side of its line.
    std::vector<uint8_t> drift;
    for (int8_t d : {0, 1, 2, 3, 3, 2, 1, 0, 0, -1, -2, -3, -3, -2, -1, 0}) drift.push_back(static_cast<uint8_t>(d));
    bytes(c, brmk::kind8_drift_table, drift);
    bytes(c, brmk::kind8_type_table + 16 * uint32_t{kPickupType}, std::vector<uint8_t>(16, 0));
    longs(c, brmk::kind8_type_check_table + 4 * uint32_t{kPickupType}, {0});
    // The later pickups' rows, the same.
    for (uint8_t type : kLatePickupTypes) {
        bytes(c, brmk::kind8_type_table + 16 * uint32_t{type}, std::vector<uint8_t>(16, 0));
        longs(c, brmk::kind8_type_check_table + 4 * uint32_t{type}, {0});
    }
    // The station's row, the same.
    bytes(c, brmk::kind8_type_table + 16 * uint32_t{kStationType}, std::vector<uint8_t>(16, 0));
    longs(c, brmk::kind8_type_check_table + 4 * uint32_t{kStationType}, {0});
    // The shared rows of the flows' kind-8 types, the same (one line each):
    // the held weapon (9), the carry-mode items (10, 31, 32), the
    // player's shots, weapons 0-4 (21-25), the station's other form, the
    // switch-back point (56), objects held and let go (6, 8, 11, 16) and
    // the plain deletion (18); the harmful object (17), the long
    // invulnerability (27) and the held piece of palette mode 3 (3); the
    // points pickups (0, 2), the level item (20), pieces of the four-piece
    // set (38-40), more held objects (7, 26, 28, 30) and the follower (15);
    // the jumping item (13), the health capacity (33), the power-up (36),
    // the single pieces (41, 42), the seven- and five-piece sets (44-55)
    // and the level-loop switch (57).
    // The shots strike for 1 (byte 9 of their rows).
    for (uint8_t type : {9, 10, 31, 32, 21, 22, 23, 24, 25, 56, 6, 8, 11, 16, 18, int{kHarmfulType}, int{kInvulnerabilityType}, 3,
                         0, 2, 20, 38, 39, 40, 7, 26, 28, 30, 15,
                         13, 33, 36, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 57}) {
        std::vector<uint8_t> row(16, 0);
        if (type >= 21 && type <= 25) row[9] = 1;
        bytes(c, brmk::kind8_type_table + 16 * uint32_t{type}, row);
        longs(c, brmk::kind8_type_check_table + 4 * uint32_t{type}, {0});
    }
    // The table the kind-8 update leaves in A1. The player's stomp with the
    // air counter running damages any kind-8 object, his own shots lying
    // on the ground among them, and a defeat so reached reads A1 as the
    // object's type descriptor: 100 points, no check routine of the type's
    // own and no defeat of its own, so the object bursts.
    longs(c, brmk::kind8_aux_table + brmk::type_desc_defeat, {0});
    longs(c, brmk::kind8_aux_table + brmk::type_desc_collect, {0});
    words(c, brmk::kind8_aux_table + brmk::type_desc_points, {100});
    // The resting object's row (the pools flow's): it rests and bobs (byte
    // 11), is deleted outright once out of range (byte 14); no routine or
    // animation of its own; its kind-26 finishing routine a bare return.
    bytes(c, brmk::kind8_type_table + 16 * uint32_t{kRestingType}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    longs(c, brmk::kind8_type_check_table + 4 * uint32_t{kRestingType}, {0});
    longs(c, brmk::kind26_init_table + 4 * uint32_t{kRestingType}, {kBareReturn});
    // The bobbing heights of a resting kind-8 object: up 4 pixels and down
    // again, its support tested at the two 0 entries.
    bytes(c, brmk::kind8_bob_table, {0, 1, 2, 3, 4, 4, 3, 2, 1, 0, 1, 2, 3, 3, 2, 1});
    // The animation script every kind-8 object starts with, at the step of
    // four times its type: 16 x 16, the entries of types 0 to 56 (two frame
    // words each) all one frame whose display list ends at once, so that a
    // kind-8 object the player has not picked up (the station stays) is
    // drawn as nothing.
    constexpr uint8_t kEntries = 4 * (kLastKind8Type + 1);
    std::vector<uint8_t> common = {kEntries, 0, 16, 16};
    for (int i = 0; i < kEntries / 2; ++i) common.insert(common.end(), {0, static_cast<uint8_t>(4 + kEntries)});
    common.insert(common.end(), {0xFF, 0xFC});
    bytes(c, brmk::kind8_anim_script, common);

    // The continuations of a new top and a new bottom row of a streamed
    // layer (the cartridge's own code, which the floor runs): each hands the
    // entries of the row that lie in the row's window [D4, D5) to the entry
    // reader of the initial placement, one by one in the order of X, and
    // returns to the row writer. The reader keeps A1 (the next entry) and
    // A3 (the row's end); D4 and D5 are kept on the stack around it.
    for (uint32_t at : {kTopRowContinuation, kBottomRowContinuation})
        code(c, at,
             "        movea.l a2,a1\n"
             "rc_next:\n"
             "        cmpa.l  a3,a1\n"
             "        bcc.s   rc_done\n"
             "        move.l  a1,d1\n"
             "        move.l  (a1)+,d0\n"
             "        cmp.w   d4,d0\n"
             "        blt.s   rc_next\n"
             "        cmp.w   d5,d0\n"
             "        bge.s   rc_done\n"
             "        move.w  d0,d3\n"
             "        swap    d0\n"
             "        move.w  d4,-(sp)\n"
             "        move.w  d5,-(sp)\n"
             "        jsr     (0x0A7E9E).l\n"
             "        move.w  (sp)+,d5\n"
             "        move.w  (sp)+,d4\n"
             "        bra.s   rc_next\n"
             "rc_done:\n"
             "        rts\n");
}

}  // namespace fixturecart
