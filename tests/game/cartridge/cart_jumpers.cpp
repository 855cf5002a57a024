// The jumpers flow's level (slot 13, cart_data.h): level 29, 2048 pixels
// of floor between two walls. The player starts on its right half, where
// its layout places a prize carrier, a spout and a chasing spinner; on its
// left half, in the stretch its jumps aim at (X 160 to 480), the
// arm-launching jumper (the first member of an object group whose two
// further members are its parts: the jumper shows and hides the second
// one), which streams in only when the player comes. The types' descriptors, animation
// records and scripts lie in the slot's object block, their tiles,
// layouts and palettes in the slot's area; the cartridge's own tables
// these families read (the spinner's rows, the carrier's box heights and
// releases, the jumper's burst offsets and tiles) and the jumper's two
// hook routines at their addresses. The grab arm (type $13) and what the
// spout throws (type $0F) are rows of cart_objects.cpp's shared list.
#include <algorithm>
#include <array>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 13;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;
constexpr uint32_t kTiles = kArea + 0x1000;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = 60;
constexpr uint32_t kRecords = kObjects + 0x170;
constexpr uint32_t kScripts = kObjects + 0x1C0;
constexpr uint32_t kBareReturn = 0x0A9482;

constexpr uint8_t kJumper = flow_kind4_type(kSlot);
constexpr uint8_t kPart = kJumper + 1;
constexpr uint8_t kLinkedPart = kJumper + 2;
constexpr uint8_t kSpinner = kJumper + 3;
constexpr uint8_t kSpout = kJumper + 4;
constexpr uint8_t kCarrier = kJumper + 5;
static_assert(kPacerType == kJumper + 7, "the first flow's pacing shooter takes the slot's last type");

// Object group 2 (object_group_table's row of the group number): the
// jumper, then its part and the part linked to that one. The record lies
// in the room left between the pools flow's group records, within a
// signed word of the table.
constexpr uint8_t kGroup = 2;
constexpr uint32_t kGroupRecord = 0x112C30;


struct Type {
    uint8_t type;
    uint32_t routine, init, flags;
    uint32_t records;  // 0: not drawn
    uint8_t hit_points;
};

// The type's descriptor, with its set-up routine (descriptor +0) when it
// has one.
std::vector<uint8_t> descriptor(const Type& t) {
    Kind4Type k{t.routine, t.records, t.flags};
    k.points = 100;
    k.hit_points = t.hit_points;
    k.records_b = true;
    k.set_up = t.init;
    return kind4_descriptor(k);
}

// Flag bytes +88..+91: the jumper lands on the map (its own code moves it
// across, the movement neither moves it nor slows it), is updated out of
// sight, takes part in contacts without hurting, and runs its routine in
// the air (not the flag that keeps it from removal for its distance: it
// would make each hit's highlight last 127 draws); the carrier's top is solid (the
// player lands on it and so holds it) and it takes no damage from him;
// the spinner and the spout take no part in contacts and stay out of the
// airborne branch.
constexpr uint32_t kJumperFlags = 0x99008008;
constexpr uint32_t kPartFlags = 0x00000000;
constexpr uint32_t kCarrierFlags = 0x00008120;
constexpr uint32_t kGroundedFlags = 0x00020000;

// The layer, in the boss level's graphics set (its blocks keep the landing
// bit, so that objects land on them as the player does): floor cells on
// rows 12 and 13, a wall cell at each end on row 11; in layer A the
// objects' cells on row 12 (each object stands on the floor, 8 pixels right
// of its cell), the jumper's as its group's entry. Layer B shows nothing.
// Layer A is as tall as the height the jumper gives the level while it
// fights (jumper_y_limit): the object streaming places every row above
// that limit, so its row table reaches that far, the rows below the floor
// empty.
constexpr uint8_t kGraphicsSet = flow_graphics_set(9);
constexpr uint16_t kFloorChunk = 2;
constexpr uint16_t kWidth = 0x0800;
constexpr uint16_t kStartCellX = 0x05E8;
constexpr uint16_t kCarrierCellX = 0x0680;
constexpr uint16_t kSpoutCellX = 0x0700;
constexpr uint16_t kSpinnerCellX = 0x0780;
constexpr uint16_t kJumperCellX = 0x01F8;

constexpr size_t kRows = 14;
constexpr size_t kRowsA = (brmk::jumper_y_limit + 15) / 16;

std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(objects ? kRowsA : kRows);
    if (objects) {
        for (uint16_t x = 0; x < kWidth; x += 0x0010) {
            rows[12].entries.push_back({kFloorChunk, x});
            rows[13].entries.push_back({kFloorChunk, x});
        }
        for (uint16_t x : {uint16_t{0x0000}, static_cast<uint16_t>(kWidth - 0x10)})
            rows[11].entries.push_back({kFloorChunk, x});
        // The start marker of the pair's second level (entry 1): the
        // player starts at its X + 8 on the floor.
        rows[11].entries.push_back({0x1101, kStartCellX});
        rows[12].entries.push_back({kind4(kCarrier), kCarrierCellX});
        rows[12].entries.push_back({kind4(kSpout), kSpoutCellX});
        rows[12].entries.push_back({static_cast<uint16_t>(0x1400 | kGroup), kJumperCellX});
        rows[12].entries.push_back({kind4(kSpinner), kSpinnerCellX});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(kGraphicsSet, objects ? kWidth : 0x0200, rows);
}

std::vector<uint8_t> be(std::initializer_list<int> bs) {
    std::vector<uint8_t> v;
    for (int b : bs) v.push_back(static_cast<uint8_t>(b));
    return v;
}

}  // namespace

void lay_jumpers(bench::Case& c) {
    // Header row 14, levels 28 and 29: layouts 27 and 28, palettes 52-55,
    // the background as in level 2, no camera path, no background dots.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                    palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0x486, 0x6A8, 0, 0, 0, 0, 0xEEE}),
                    palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                    palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // The looks: a ball with a letter each.
    const uint32_t jumper_tiles = kTiles, spinner_tiles = kTiles + 0x80, spout_tiles = kTiles + 0x100,
                   carrier_tiles = kTiles + 0x180;
    bytes(c, jumper_tiles, ball(7, 'J'));
    bytes(c, spinner_tiles, ball(3, 'S'));
    bytes(c, spout_tiles, ball(9, 'O'));
    bytes(c, carrier_tiles, ball(6, 'C'));

    // The jumper's scripts, by its look: fighting ($80) holds its states
    // back for a frame (its delay word +74 := 1, by its low byte), waits,
    // asks for the jump (state 1), waits while it jumps and lands, launches the arm
    // (state 3) and waits for it to come back; holding the player ($81)
    // throws him off (state 6) and goes back to fighting (state 7); in its
    // hit reaction ($82) it goes back to fighting (state 7), or, with no
    // hit pair left, is defeated there.
    const auto anim = [](uint32_t at) { return static_cast<uint16_t>(at - brmk::anim_bank); };
    const uint32_t fight = kScripts, hold = fight + 0x30, hit = hold + 0x30, plain = hit + 0x30;
    const uint32_t spinner_look = plain + 0x20, spout_look = spinner_look + 0x20, carrier_look = spout_look + 0x20;
    bytes(c, fight, command_script(jumper_tiles, {0xC64B, 0xF830, 0, 0xC401, 0xF850, 0, 0xC403, 0xF8A0, 0}));
    bytes(c, hold, command_script(jumper_tiles, {0xF828, 0, 0xC406, 0xF810, 0, 0xC407, 0xF8FF, 0}));
    bytes(c, hit, command_script(jumper_tiles, {0xF814, 0, 0xC407, 0xF8FF, 0}));
    bytes(c, plain, command_script(jumper_tiles, {0}));
    bytes(c, spinner_look, command_script(spinner_tiles, {0}));
    bytes(c, spout_look, command_script(spout_tiles, {0}));
    bytes(c, carrier_look, command_script(carrier_tiles, {0}));
    static_assert(kScripts + 0x30 * 3 + 0x20 * 4 <= kObjects + 0x400 && 4 + 2 * 9 + 10 <= 0x30, "the scripts within the slot's object block");

    // Animation records {script, frame time, start speed}: the jumper's
    // three looks, the spinner's four rows (2 pixels a frame at the most),
    // the spout's one and the carrier's three.
    const uint32_t jumper_records = kRecords, spinner_records = kRecords + 0x10, spout_records = kRecords + 0x20,
                   carrier_records = kRecords + 0x30;
    words(c, jumper_records, {anim(fight), 0x0800, anim(hold), 0x0800, anim(hit), 0x0800, anim(plain), 0x0800});
    for (uint32_t r = 0; r < 16; r += 4) words(c, spinner_records + r, {anim(spinner_look), 0x0802});
    words(c, spout_records, {anim(spout_look), 0x0800});
    for (uint32_t r = 0; r < 16; r += 4) words(c, carrier_records + r, {anim(carrier_look), 0x0800});
    static_assert(kRecords + 0x40 <= kScripts, "the records before the scripts");

    const Type types[] = {
        {kJumper, 0x0AAD80, kJumperWorkSetUp, kJumperFlags, jumper_records, 100},
        {kPart, kBareReturn, 0, kPartFlags, 0, 1},
        {kLinkedPart, kBareReturn, 0, kPartFlags, 0, 1},
        {kSpinner, 0x0A97AC, 0, kGroundedFlags, spinner_records, 1},
        {kSpout, 0x0A9C76, 0, kGroundedFlags, spout_records, 1},
        {kCarrier, 0x0A9CDC, 0, kCarrierFlags, carrier_records, 1},
    };
    uint32_t at = kObjects;
    for (const Type& t : types) {
        lay_type_descriptor(c, t.type, at, descriptor(t));
        at += kDescriptorSize;
    }
    static_assert(6 * kDescriptorSize <= kRecords - kObjects, "the descriptors before the records");

    // The set-up of the jumper's and the arm's types: their work bytes
    // +68 to +79 cleared (the jumper's first frame, its delay; the arm's
    // path count and its turn).
    code(c, kJumperWorkSetUp,
         "        clr.l   68(a0)\n"
         "        clr.l   72(a0)\n"
         "        clr.l   76(a0)\n"
         "        rts\n");

    // The group: the jumper, its part and the linked part (both hold no
    // slot and take only the grouped update).
    words(c, brmk::object_group_table + 2 * uint32_t{kGroup},
          {static_cast<uint16_t>(kGroupRecord - brmk::object_group_table)});
    words(c, kGroupRecord, {kind4(kJumper), kind4(kPart), 0, 0, kind4(kLinkedPart), 0, 0, 0});

    // The jumper's per-frame hook: its 25 hardware sprite entries, linked
    // one to the next (the sprite build links its own behind them), the
    // first 20 the chain's display positions (screen coordinates, the
    // empty ones off the screen) with the jumper's second tile, the other
    // five off the screen. Its defeat hook counts its 15 frames down
    // (arming itself again), then puts the 25 entries off the screen, gives
    // the player his control back and deletes the jumper with its parts.
    code(c, brmk::jumper_hook,
         "        movea.l (timed_effect_hook_object).w,a1\n"
         "        moveq   #0,d0\n"
         "        move.b  object_first_sprite(a1),d0\n"
         "        move.w  d0,d1\n"
         "        lsl.w   #3,d1\n"
         "        lea     (sprite_table).w,a2\n"
         "        adda.w  d1,a2\n"
         "        movea.l (segment_table_ptr).l,a3\n"
         "        move.w  object_first_tile(a1),d2\n"
         "        addq.w  #1,d2\n"
         "        moveq   #19,d3\n"
         "jh_chain:\n"
         "        addq.w  #1,d0\n"
         "        move.w  2(a3),d1\n"
         "        addi.w  #128-4,d1\n"
         "        move.w  d1,(a2)+\n"
         "        clr.b   (a2)+\n"
         "        move.b  d0,(a2)+\n"
         "        move.w  d2,(a2)+\n"
         "        move.w  (a3),d1\n"
         "        addi.w  #128-4,d1\n"
         "        move.w  d1,(a2)+\n"
         "        addq.l  #4,a3\n"
         "        dbra    d3,jh_chain\n"
         "        moveq   #4,d3\n"
         "jh_rest:\n"
         "        addq.w  #1,d0\n"
         "        clr.w   (a2)+\n"
         "        clr.b   (a2)+\n"
         "        move.b  d0,(a2)+\n"
         "        clr.l   (a2)+\n"
         "        dbra    d3,jh_rest\n"
         "        rts\n");
    static_assert(brmk::jumper_defeat_hook == 0x0AE014, "the defeat hook arms itself at its own address");
    code(c, brmk::jumper_defeat_hook,
         "        movea.l (timed_effect_hook_object).w,a0\n"
         "        subq.w  #1,(timed_effect_hook_count).w\n"
         "        bmi.s   jd_end\n"
         "        move.l  #0x0AE014,(timed_effect_hook).w\n"
         "        rts\n"
         "jd_end:\n"
         "        moveq   #0,d0\n"
         "        move.b  object_first_sprite(a0),d0\n"
         "        lsl.w   #3,d0\n"
         "        lea     (sprite_table).w,a2\n"
         "        adda.w  d0,a2\n"
         "        moveq   #24,d3\n"
         "jd_hide:\n"
         "        clr.w   (a2)\n"
         "        clr.w   6(a2)\n"
         "        addq.l  #8,a2\n"
         "        dbra    d3,jd_hide\n"
         "        movea.l (player_object_ptr).w,a2\n"
         "        clr.b   player_control_lock(a2)\n"
         "        jmp     (0x0A8810).l\n");
    // The bursts of the jumper's hit pairs, by the pairs left.
    words(c, brmk::jumper_burst_offsets,
          {0xFFF8, 0xFFE8, 0, 0x0008, 0xFFE8, 0, 0x0000, 0xFFE0, 0, 0xFFF4, 0xFFF0, 0, 0x000C, 0xFFF0, 0});
    // Its own tiles, which it loads at its first frame (the hook would draw
    // the chain with them): one tile and twelve.
    bytes(c, brmk::jumper_tile_image, std::vector<uint8_t>(32, 0x77));
    bytes(c, brmk::jumper_tiles_image, sprite_tiles(3, 4, [](int x, int y) { return static_cast<uint8_t>((x + y) % 3 ? 7 : 15); }));

    // The spinner's rows: the target by its surface (level ground gives
    // index 15: row 16), and the five rows, each half {look, direction,
    // facing}.
    std::vector<uint8_t> targets(31);
    for (int i = 0; i < 31; ++i) targets[static_cast<size_t>(i)] = static_cast<uint8_t>(i < 8 ? 0 : i < 15 ? 8 : i == 15 ? 16 : i < 23 ? 24 : 32);
    bytes(c, brmk::spinner_row_targets, targets);
    bytes(c, brmk::spinner_rows, be({0, 28, 0xFF, 0, 0, 4, 0, 0,  1, 30, 0xFF, 0, 1, 2, 0, 0,  2, 0, 0xFF, 0, 2, 0, 0, 0,
                                     3, 2, 0xFF, 0, 3, 30, 0, 0,  3, 4, 0xFF, 0, 3, 28, 0, 0}));
    // The carrier's box heights by its look, and its four releases: two
    // plain walkers beside it and two of what the spout throws above it.
    bytes(c, brmk::carrier_box_heights, be({16, 20, 24, 16}));
    bytes(c, brmk::carrier_releases, be({0x04, 0x01, -24 & 0xFF, 0, 0, 0,  0x04, 0x01, 24, 0, 0, 0,
                                         0x04, 0x0F, -8 & 0xFF, -8 & 0xFF, 0, 0,  0x04, 0x0F, 8, -8 & 0xFF, 0, 0}));
}

}  // namespace fixturecart
