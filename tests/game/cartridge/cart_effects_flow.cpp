// The effects flow's level (slot 16, cart_data.h): level 34, 1024 pixels
// of ground with a wall five cells high and a ceiling in row 5, whose
// layout places objects that move by their movement mode and meet the
// block map, and the pieces the flow breaks. A walker with no look-ahead
// walks into the wall, finds it too high to climb and is pushed back; a
// ball in the air with map collision and no friction falls and bounces
// off the ground (the floor probe, the landing bounce and its reflection)
// and meets the wall's side; a ceiling walker hangs under the ceiling,
// settled by the underside probe; a rider falls onto a standing pool-B
// entity. A blast goes off at once and shakes the screen; a shield pickup
// tests the player's box once. The follower pickup (kind 8) at the start
// gives the player the effect that follows him, and with it he breaks the
// breakable block over him; a placeholder cell takes the piece the flow's
// periodic slot puts in and takes out with debris. The level is a shadow
// and highlight level (the follower's effect comes only there), so the
// fixture lays the art such levels load. The types' descriptors lie in the
// slot's object block; their animation records, layouts, palettes and the
// slot's list in the slot's area; all show the rising walker's script
// (cart_sprites.cpp).
#include <algorithm>
#include <array>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 16;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x800;
constexpr uint32_t kPalettes = kArea + 0xC00;
constexpr uint32_t kRecords = kArea + 0xD00;  // 16 bytes a type: four animation records

constexpr uint32_t kObjects = flow_objects(kSlot);
// The mover by movement mode, at its own entry and at the entry that
// tables name after the movers.
constexpr uint32_t kMover = 0x0A9484;
constexpr uint32_t kMoverOfTables = 0x0A9738;
// The blast that only shakes the screen, and the shield pickup.
constexpr uint32_t kBlast = 0x0A9764;
constexpr uint32_t kShield = 0x0A99F6;
// The thrown item.
constexpr uint32_t kThrown = 0x0A9ACC;

struct Type {
    uint8_t type;
    uint32_t routine;
    uint32_t flags;  // descriptor +52: object_type_flags and the three bytes after it
    uint8_t start_speed;
    uint16_t look_ahead;  // the movers' look-ahead distance
    uint8_t flags_b = 0;  // descriptor +51: bit 7 a touch to test
};

// Flag bytes: +88 bit 7 collides with the block map in the air, bit 6 the
// placement's adjustment by kind, bit 4 no friction, bit 5 no aim; +91
// bit 0 bounces on landing, bit 2 lands on pool-B entities.
const std::array<Type, 7>& types() {
    static const std::array<Type, 7> t = {{
        {effects_flow::kWalkerType, kMoverOfTables, 0x00000000, 1, 0},
        {effects_flow::kBallType, kMover, 0x90000001, 2, 8},
        {effects_flow::kFloorRiderType, kMover, 0x20000004, 0, 8},
        {effects_flow::kHangerType, kMover, 0x60000000, 0, 8},
        {effects_flow::kBlastType, kBlast, 0x20000000, 0, 8},
        {effects_flow::kShieldType, kShield, 0x20000000, 0, 8, 0x80},
        {effects_flow::kThrownType, kThrown, 0x80000000, 0, 8},
    }};
    return t;
}

uint16_t word(int kind, uint8_t type) { return static_cast<uint16_t>(kind << 8 | type); }

// Ground chunks on rows 12 and 13 all along; the wall (chunk 2, 32 pixels)
// on rows 7 to 11; in layer A the start marker, the objects and the
// standing pool-B entity.
std::vector<uint8_t> layout(bool objects) {
    using namespace effects_flow;
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    for (int r = 7; r <= 11; ++r) rows[static_cast<size_t>(r)].entries.push_back({0x0002, kWallX});
    for (uint16_t x = effects_flow::kCeilingX; x < effects_flow::kWallX + 32; x += 32)
        rows[effects_flow::kCeilingRow].entries.push_back({0x0002, x});
    if (objects) {
        // Start marker 0 at (x, row 11): the player starts at (x + 8, 192).
        rows[11].entries.push_back({0x1100, kStartX - 8});
        // The follower pickup (kind 8) over the start: placed 7 right of and
        // 16 below its cell.
        rows[11].entries.push_back({word(8, kFollowerType), kStartX - 8});
        rows[9].entries.push_back({word(9, kBreakableType), kBreakableCellX});
        rows[kCeilingRow].entries.push_back({word(5, kHangerType), kCeilingX - 8});
        rows[10].entries.push_back({word(4, kBlastType), kBlastCellX});
        rows[12].entries.push_back({word(4, kShieldType), kStartX - 8});
        rows[kDebrisCellY / 16].entries.push_back({0x1200, kDebrisCellX});
        rows[12].entries.push_back({word(4, kWalkerType), kWalkerCellX});
        rows[3].entries.push_back({word(4, kBallType), kBallCellX});
        rows[9].entries.push_back({word(10, kPoolBType), kFloorHostX});
        rows[4].entries.push_back({word(4, kFloorRiderType), kFloorHostX});
        rows[11].entries.push_back({word(4, kThrownType), kThrownCellX});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, kWidth, rows);
}

}  // namespace

void lay_effects_flow(bench::Case& c) {
    // Header row 17, levels 34 and 35: layouts 33 and 34, palettes 64-67,
    // the background's rows at four speeds as in level 2, no camera path,
    // no background dots, the sprite attribute mode (the follower's effect
    // comes only with it), the level's music.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x01, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                    // Line 1 also colours the sparks of the effects (11 and 12).
                    palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0x0EE, 0xEE0, 0, 0, 0xEEE}),
                    palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                    palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // The 32 tiles every shadow/highlight level loads at tile 1 (no file
    // lays them yet): empty.
    packed(c, brmk::shadow_art, std::vector<uint8_t>(32 * 32, 0));

    uint32_t at = kObjects;
    uint32_t records = kRecords;
    for (const Type& f : types()) {
        lay_type_descriptor(c, f.type, at, kind4_descriptor({f.routine, records, f.flags, f.look_ahead, 16, 0, f.flags_b}));
        for (int i = 0; i < 4; ++i)
            words(c, records + 4 * static_cast<uint32_t>(i),
                  {kRisingWalkerScript, static_cast<uint16_t>(0x0800 | f.start_speed)});
        at += kKind4DescriptorSize;
        records += 16;
    }
    // The breakable block: look 2 (cart_blocks.cpp), its content word the
    // breakable block's action.
    words(c, brmk::kind9_type_table + 4 * uint32_t{effects_flow::kBreakableType}, {2, 0xF400});
    // The periodic slot's list: command 3 runs the inner list that follows
    // it, where command 1 puts piece 0 into the placeholder (output kind
    // 0: drawn at once) and command 2 takes it out with output kind $21
    // (debris at each of its cells); the slot's list goes on after the
    // inner list's zero word, and its own zero word ends it.
    {
        using effects_flow::kDebrisList, effects_flow::kDebrisCellX, effects_flow::kDebrisCellY;
        constexpr uint32_t kInner = kDebrisList + 6;
        words(c, kDebrisList, {0x0300, static_cast<uint16_t>(kInner >> 16), static_cast<uint16_t>(kInner), 0x0100, 0x0000,
                               kDebrisCellX, kDebrisCellY, 0x0221, 0x0000, kDebrisCellX, kDebrisCellY, 0x0000, 0x0000});
    }
    // The follower's effect: the directions it takes from the player's
    // state byte, each entry a direction of 32.
    bytes(c, brmk::effect26_directions, {0, 4, 8, 12, 16, 20, 24, 28});
}

}  // namespace fixturecart
