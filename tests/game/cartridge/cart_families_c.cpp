// The third families flow's objects (slot 15, cart_data.h): no level of its
// own. Level 2's placeholder cells take them through a command list that a
// script slot runs (armed by the flow's writes, as the first flow's late
// lists): a trail flyer, a hanging bomb, a periodic emitter and a triple
// thrower (four types of their own), and the pacing shooter, the closing-in
// walker and the hovering flapper of the shared descriptors. Their four
// descriptors lie at the end of the slot's object block, after the second
// families flow's; their records, their set-up routines (cartridge code,
// which the floor runs at their spawn) and the list in the slot's area,
// past the second families flow's. The cartridge tables these families
// read: the pacer's pose table and the emitter's emission table.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

using namespace families_c;

constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kRecords = kArea + 0x4000;  // 16 bytes a type
constexpr uint32_t kDescriptors = flow_objects(kSlot) + 0x310;
static_assert(kDescriptors + 4 * kFamilyDescriptorSize <= flow_objects(kSlot) + flow_objects_size(kSlot),
              "within the slot's object block");
static_assert(kList > kRecords + 0x40 && kHeldLists + 0x20 <= kEmitterSetUp, "the lists between the records and the set-ups");

// Flag bytes (+88 to +91): taking part in contacts (+90 bit 7), the
// routine run also in the air (+91 bit 3).
constexpr uint32_t kContactsAirborne = 0x04208008;
constexpr uint32_t kContacts = 0x04208000;
constexpr uint32_t kQuiet = 0x04200000;

struct Type {
    uint8_t type;
    uint32_t routine, flags, set_up;
    uint16_t script;
    uint8_t start_speed;
};


}  // namespace

void lay_families_c(bench::Case& c) {
    const Type types[] = {
        {kTrailFlyerType, 0x0AD78E, kContactsAirborne, 0, kRisingWalkerScript, 1},
        {kBombType, 0x0AC4B8, kContactsAirborne, kBombSetUp, kShotScript, 0},
        {kEmitterType, 0x0ABE82, kQuiet, kEmitterSetUp, kRisingWalkerScript, 0},
        {kThrowerType, 0x0ACC04, kContacts, 0, kRisingWalkerScript, 0},
    };
    uint32_t d = kDescriptors, records = kRecords;
    for (const Type& t : types) {
        Kind4Type k{t.routine, records, t.flags};
        k.points = 100;
        k.set_up = t.set_up;
        lay_type_descriptor(c, t.type, d, kind4_descriptor(k));
        for (uint32_t r = 0; r < 16; r += 4) words(c, records + r, {t.script, static_cast<uint16_t>(0x0800 | t.start_speed)});
        d += kFamilyDescriptorSize;
        records += 16;
    }

    // The set-ups at the spawn: the emitter's frame mask (every 64th frame)
    // and the type it emits (the straight projectile); the bomb's set-up
    // flag and its last contact flags cleared.
    code(c, kEmitterSetUp,
         "        move.w  #0x003F,68(a0)\n"
         "        move.w  #0x0425,70(a0)\n"
         "        rts\n");
    code(c, kBombSetUp,
         "        clr.b   68(a0)\n"
         "        clr.b   74(a0)\n"
         "        rts\n");

    // The emission table's four rows: facing, byte +21 (not 0: not
    // raised), selector, state, X and Y directions, X and Y speed pixels.
    // Row 0 (selector $80) sends the projectile right at 2 pixels a frame.
    bytes(c, brmk::emission_table, {0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x02, 0x00,  //
                                    0xFF, 0x01, 0x80, 0x00, 0xFF, 0x00, 0x02, 0x00,  //
                                    0x00, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x01, 0x01,  //
                                    0xFF, 0x00, 0x80, 0x00, 0xFF, 0xFF, 0x01, 0x01});

    // The triple thrower's three children (type 96, the hover boss's
    // global type) run its slots 1 and 3, bare returns, and show its
    // chasing and falling looks; each leaves rising, at 2, 3 and 4 pixels a
    // frame.
    bytes(c, brmk::toss_table, {0x01, 0xFF, 0x00, 0x02, 0x00, 0x00,  //
                                0x03, 0xFF, 0x00, 0x03, 0x00, 0x00,  //
                                0x01, 0xFF, 0x00, 0x04, 0x00, 0x00});

    // The pacer's pose table: a step's value goes to anim_cond_flags; 0
    // lets it fire forward (steps 24-29), 10 backward (steps 12-17), any
    // other value (1) holds its fire. The first flow's pacer, in play for
    // its first few steps only, never fires.
    std::vector<uint8_t> poses(36, 1);
    for (size_t i = 0; i < 6; ++i) {
        poses[12 + i] = 10;
        poses[24 + i] = 0;
    }
    bytes(c, brmk::pacer_pose_table, poses);

    // The list: command 1 places each into a placeholder cell of level 2.
    words(c, kList, {0x0100, kind4(kTrailFlyerType), kTrailFlyerCellX, kPickupCellY,      //
                     0x0100, kind4(kBombType), kLeaperCellX, kLeaperCellY,              //
                     0x0100, kind4(kEmitterType), kRisingWalkerCellX, kGroundRowY,       //
                     0x0100, kind4(kThrowerType), kChaserCellX, kGroundRowY,             //
                     0x0100, kind4(kPacerType), kGunnerCellX, kGroundRowY,                //
                     0x0100, kind4(kClosingWalkerType), kClosingWalkerCellX, kGroundRowY,  //
                     0x0000});
    words(c, kShellList, {0x0100, kind4(kShellType), kShellCellX[0], kPickupCellY,  //
                          0x0100, kind4(kShellType), kShellCellX[1], kPickupCellY, 0x0000});
    for (uint32_t i = 0; i < 2; ++i)
        words(c, kHeldLists + 0x10 * i,
              {0x0100, static_cast<uint16_t>(0x0800 | kHeldType), kHeldCellX[i], kPickupCellY, 0x0000});
}

}  // namespace fixturecart
