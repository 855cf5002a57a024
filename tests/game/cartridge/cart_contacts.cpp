// The contacts flow's level (slot 17, cart_data.h): level 36, 3072 pixels
// of ground with a wall at its right end, on graphics set 0, whose layout
// places from its cells of row 11, just over the ground, the kind-8 objects
// the player walks into from left to right: a door without a partner, then
// pickups of the contact kinds that no other flow hands to their handlers
// (the single pieces, both collection sets whole, the power-up and the
// follower after it, the health capacity, the level-loop switch, a
// carry-mode item he passes without the button), harmful objects (contact
// kind 17) far enough apart for each hit's invulnerability to run out
// before the next, the long invulnerability and the jumping item; on the
// ground row ordinary objects of the slot's own types (shells) that kind-8
// objects and the player meet. The kind-8 rows are cart_objects.cpp's
// shared ones. Also laid here: the messages those pickups ask for, at their
// addresses.
#include <algorithm>
#include <utility>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = 17;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x1000;
constexpr uint32_t kPalettes = kArea + 0x2000;

constexpr uint16_t kWidth = 0x0C00;

// The kind-8 types (their contact kinds) in the order the walk meets them,
// 48 pixels apart from X 256: the fuel pack passed without the button; the
// health capacity (outside its two levels only removed); the two single
// pieces (the first one's message shown); the power-up (its brightened
// palette) and the follower, whose form ends it; the seven-piece and the
// five-piece sets, each in the order of its bits; the level-loop switch.
constexpr uint8_t kWalk[] = {10, 33, 41, 42, 36, 15, 44, 45, 46, 47, 48, 49, 50,
                             51, 52, 53, 54, 55, 57};
constexpr uint16_t kWalkX = 0x0100;
constexpr uint16_t kWalkStep = 0x0030;
// The harmful objects further on, far enough apart for the hundred frames
// of invulnerability a hit gives to run out between them: the first two
// meet the shield, the third the player himself.
constexpr uint8_t kHarmful = 17;
constexpr uint16_t kHarmfulX[] = {0x0500, 0x0780, 0x0900};
// Then the long invulnerability (contact kind 27) and, on the ground row,
// a shell that hurts (the slot's second type), which the invulnerable
// player's touch strikes instead; last the jumping item.
constexpr uint16_t kInvulnerabilityX = 0x0980;
constexpr uint8_t kHurtingShellType = flow_kind4_type(kSlot) + 1;
constexpr uint16_t kHurtingShellCellX = 0x0A10;
constexpr uint8_t kJumpItem = 13;
constexpr uint16_t kJumpItemX = 0x0A80;
// A shell with a solid top (the slot's third type) where the jumping
// item's jump comes down: the player lands on it and rides it.
constexpr uint8_t kSolidShellType = flow_kind4_type(kSlot) + 2;
constexpr uint16_t kSolidShellCellX = 0x0AB0;

// A shell: an ordinary object (kind 4, the slot's first type) that takes
// no damage, standing on the ground before the pickups. (The layout's
// object cells lie on the 16-pixel grid, off the ground chunks' 32-pixel
// one.) Over it, in row 8, the resting kind-8 object of the pools flow (contact
// kind 14): without support it falls, and its pass meets the shell across
// its top. A door (kind 12) without a partner on the ground row before the
// pickups.
constexpr uint8_t kShellType = flow_kind4_type(kSlot);
constexpr uint16_t kShellCellX[] = {0x00F0};
constexpr uint16_t kRestingCellX = 0x00F0;
constexpr uint16_t kDoorWord = 0x0C01;
constexpr uint16_t kDoorCellX = 0x00C0;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kShellRecords = kObjects + 0xC0;
constexpr uint32_t kBareReturn = 0x0A9482;
constexpr uint32_t kMoveByMode = 0x0A9484;

std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(14);
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({0x0000, x});
        rows[13].entries.push_back({0x0001, x});
    }
    rows[11].entries.push_back({0x0002, static_cast<uint16_t>(kWidth - 0x20)});
    if (objects) {
        for (uint16_t x : kShellCellX) rows[12].entries.push_back({static_cast<uint16_t>(0x0400 | kShellType), x});
        rows[11].entries.push_back({kDoorWord, kDoorCellX});
        rows[8].entries.push_back({static_cast<uint16_t>(0x0800 | kRestingType), kRestingCellX});
        uint16_t x = kWalkX;
        for (uint8_t type : kWalk) {
            rows[11].entries.push_back({static_cast<uint16_t>(0x0800 | type), x});
            x += kWalkStep;
        }
        for (uint16_t hx : kHarmfulX) rows[11].entries.push_back({static_cast<uint16_t>(0x0800 | kHarmful), hx});
        rows[11].entries.push_back({static_cast<uint16_t>(0x0800 | kInvulnerabilityType), kInvulnerabilityX});
        rows[12].entries.push_back({static_cast<uint16_t>(0x0400 | kHurtingShellType), kHurtingShellCellX});
        rows[11].entries.push_back({static_cast<uint16_t>(0x0800 | kJumpItem), kJumpItemX});
        rows[12].entries.push_back({static_cast<uint16_t>(0x0400 | kSolidShellType), kSolidShellCellX});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(0, kWidth, rows);
}

// A message descriptor: left 8, top 10, 24 x 4 cells, no graphic, the style
// byte, text selector 0, then the text.
void message(bench::Case& c, uint32_t at, uint8_t style, const std::string& s) {
    text(c, at, std::string{8, 10, 24, 4, 0, static_cast<char>(style), 0, 0} + s);
}

}  // namespace

void lay_contacts(bench::Case& c) {
    // Header row 18, levels 36 and 37: layouts 35 and 36, palettes 68-71,
    // the background's rows as in level 2, no camera path, the level's
    // music.
    bytes(c, kLayoutA, layout(true));
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x464, 0x686, 0x8A8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // The shell's descriptor: its routine the move by movement mode (which
    // keeps its box on it; no speed: it stays), the other slots the bare
    // return, its animation records at kShellRecords, the bucket word,
    // 16 x 16, one hit point, the flag bytes +88-+91: no airborne branch;
    // takes part in contacts and takes no damage ($88).
    // The hurting shell's the same with the flag byte +90 $C8: it hurts
    // the player at a side contact; the solid one's with +91 $20: its top
    // carries the player.
    const uint32_t ret = kBareReturn;
    for (const auto& [type, flags] : {std::pair<uint8_t, uint16_t>{kShellType, 0x8800},
                                      {kHurtingShellType, 0xC800},
                                      {kSolidShellType, 0x8820}}) {
        const uint32_t at = kObjects + 0x40 * static_cast<uint32_t>(type - kShellType);
        bytes(c, at,
              be_words({0, 0, 0, 0, static_cast<uint16_t>(kMoveByMode >> 16), static_cast<uint16_t>(kMoveByMode),
                        static_cast<uint16_t>(ret >> 16), static_cast<uint16_t>(ret), static_cast<uint16_t>(ret >> 16),
                        static_cast<uint16_t>(ret), static_cast<uint16_t>(ret >> 16), static_cast<uint16_t>(ret),
                        static_cast<uint16_t>(kShellRecords >> 16), static_cast<uint16_t>(kShellRecords),
                        static_cast<uint16_t>(kShellRecords >> 16), static_cast<uint16_t>(kShellRecords), 0x34C8, 0,
                        8, 16, 16, 0, 0, 0, 0, 0x0100, 0x0002, flags, static_cast<uint16_t>(ret >> 16),
                        static_cast<uint16_t>(ret)}));
        words(c, brmk::type_descriptor_table + 2 * uint32_t{type}, {static_cast<uint16_t>(at - brmk::type_descriptor_table)});
    }
    for (uint32_t r = 0; r < 16; r += 4) words(c, kShellRecords + r, {kRisingWalkerScript, 0x0800});

    // The first single piece's message, framed (style 1: it is shown even
    // with the messages option off); the others style 0, which that option
    // skips.
    message(c, brmk::single_piece_message_a, 1, "A PEARL OF THE DEEP");
    message(c, brmk::single_piece_message_b, 0, "A SECOND PEARL");
    message(c, brmk::power_up_message, 0, "THE TIDE IS WITH YOU");
    message(c, brmk::held_weapon_message, 0, "A HARPOON IN HAND");
    message(c, brmk::jump_item_message, 0, "SPRING SHELL");
    message(c, brmk::seven_set_first_message, 0, "ONE CROWN OF SEVEN");
    message(c, brmk::seven_set_more_message, 0, "MORE CROWNS");
    message(c, brmk::seven_set_done_message, 0, "ALL SEVEN CROWNS");
    message(c, brmk::five_set_first_message, 0, "ONE RELIC OF FIVE");
    message(c, brmk::five_set_more_message, 0, "MORE RELICS");
    message(c, brmk::five_set_done_message, 0, "ALL FIVE RELICS");

    // The pieces of a shield of level 1 (two resting objects after the
    // levels flow's two shots) are laid with that flow's (cart_levels.cpp);
    // the lists of levels 2 and 3 empty.
    words(c, brmk::shield_pieces_2, {0xFFFF});
    words(c, brmk::shield_pieces_3, {0xFFFF});
}

}  // namespace fixturecart
