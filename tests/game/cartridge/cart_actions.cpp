// The level of the player's actions (flows/actions.script, slot 3): map
// node 3 and its level pair 8 and 9 (header row 4), layouts 7 and 8,
// palettes 12-15 and graphics set 3, with the objects the flow plays with.
#include "cart_actions.h"

#include <algorithm>
#include <iterator>

#include "brmk_layout.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

using namespace actions;

constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x0800;
constexpr uint32_t kPalettes = kArea + 0x0A00;    // four lines
constexpr uint32_t kBlockData = kArea + 0x0B00;   // graphics set 3: the chunk table
constexpr uint32_t kBlockTiles = kArea + 0x0C00;  // four name-table words a block from block 24
constexpr uint32_t kBlockAttrs = kArea + 0x0D00;  // the block collision table, blocks 0-31
constexpr uint32_t kArt = kArea + 0x0E00;         // the art, packed
constexpr uint32_t kName = kArea + 0x1000;

constexpr uint8_t kGraphicsSet = flow_graphics_set(kSlot);
constexpr uint8_t kLevelMusic = 3;

// The art: six patterned tiles, then an empty one.
std::vector<uint8_t> art() {
    std::vector<uint8_t> a;
    const uint8_t fills[6][2] = {{0x11, 0x13}, {0x33, 0x31}, {0x22, 0x21}, {0x44, 0x40}, {0x55, 0x05}, {0x66, 0x60}};
    for (const auto& f : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) a.push_back(f[(row + i) & 1]);
    a.insert(a.end(), 32, 0);
    return a;
}

// Chunks (the layout's block references): 0 the ground, two solid blocks
// side by side; 1 a solid ledge of two.
constexpr uint16_t kGroundChunk = 0x0000;
constexpr uint16_t kLedgeChunk = 0x0001;

std::vector<uint8_t> layout_a() {
    std::vector<levelfix::Row> rows(kRows);
    // The start point of level 8 (entry 0) on the ground at X 40.
    rows[11].entries.push_back({0x1100, 0x0020});
    rows[8].entries = {{kLedgeChunk, 0x0010}, {kLedgeChunk, 0x0030}};
    std::vector<uint16_t> cells = {kTargetCellX,  kHeldWeaponCellX, kFuelPackCellX, kHeldCellX[0],
                                   kHeldCellX[1], kHeldCellX[2],    kHeldCellX[3],  kArrivalCellX};
    cells.insert(cells.end(), std::begin(kWalkCellX), std::end(kWalkCellX));
    std::sort(cells.begin(), cells.end());
    for (uint16_t x : cells) rows[11].entries.push_back({kPlaceholderCellWord, x});
    rows[9].entries.push_back({kPlaceholderCellWord, kLiftPackCellX});
    rows[9].entries.push_back({kPlaceholderCellWord, kFloatPackCellX});
    for (uint16_t x = 0; x < kWidth; x += 0x0020) {
        rows[12].entries.push_back({kGroundChunk, x});
        rows[13].entries.push_back({kGroundChunk, x});
    }
    return levelfix::stored_layout(kGraphicsSet, kWidth, rows);
}

std::vector<uint8_t> layout_b() {
    std::vector<levelfix::Row> rows(kRows);
    return levelfix::stored_layout(kGraphicsSet, kWidth, rows);
}

}  // namespace

void lay_actions(bench::Case& c) {
    // Map node 3: a level node (type 0) with its name, no links.
    longs(c, brmk::map_node_table + 14 * uint32_t{kNode}, {kName});
    words(c, brmk::map_node_table + 14 * uint32_t{kNode} + 4, {200, 120, 0xFFFF, 0xFFFF, 0x0000});
    text(c, kName, "TIDE WORKS");

    // Header row 4 (levels 8 and 9): layouts 7 and 8, palettes 12-15, no
    // camera path, no background scroll mode, the level's music.
    bytes(c, kLayoutA, layout_a());
    bytes(c, kLayoutB, layout_b());
    lay_flow_level(c, kSlot, {0, 0, 0, 0, 0, 0x00, kLevelMusic}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0xE80, 0x80E, 0x0EE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x0AE, 0x06C, 0x0E0, 0xE00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x246, 0x468, 0x68A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x8A8, 0xACA, 0xCEC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // Graphics set 3: chunks 0 and 1 of blocks 24-26, solid; its art.
    lay_graphics_set(c, kGraphicsSet, kBlockData, kBlockAttrs, kArt, kBlockTiles);
    bytes(c, kBlockData, {0, 0, 0, 0, 0x00, 0x02, 0x00, 10, 0x00, 16,  //
                          2, 1, 0x40, 24, 0x40, 25,                     // chunk 0: [24 25]
                          2, 1, 0x40, 26, 0x40, 26});                   // chunk 1: [26 26]
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0802, 0x0002, 0x0802, 0x2003, 0x2004, 0x2004,
                           0x2003, 0x0005, 0x0006, 0x0005, 0x0006});
    std::vector<uint8_t> faces(32 * brmk::block_entry_size, 0);
    for (size_t b = 24; b < 28; ++b)
        for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
    bytes(c, kBlockAttrs, faces);
    packed(c, kArt, art());

    // The objects' lists for script slot 0.
    const struct {
        uint8_t type;
        uint16_t x, y;
    } placed[] = {{kHeldWeaponType, kHeldWeaponCellX, kStandRowY},
                  {kFuelPackType, kFuelPackCellX, kStandRowY},
                  {kLiftPackType, kLiftPackCellX, kJumpRowY},
                  {kFloatPackType, kFloatPackCellX, kJumpRowY},
                  {kStationType, kArrivalCellX, kStandRowY},
                  {kHeldTypes[0], kHeldCellX[0], kStandRowY},
                  {kHeldTypes[1], kHeldCellX[1], kStandRowY},
                  {kHeldTypes[2], kHeldCellX[2], kStandRowY},
                  {kHeldTypes[3], kHeldCellX[3], kStandRowY}};
    uint32_t at = kLists;
    for (const auto& p : placed) {
        words(c, at, {0x0100, static_cast<uint16_t>(0x0800 | p.type), p.x, p.y, 0x0000});
        at += 0x10;
    }
    words(c, at, {0x0100, static_cast<uint16_t>(0x0400 | kPusherType), kTargetCellX, kTargetRowY, 0x0000});
    at += 0x10;
    std::vector<uint16_t> walk;
    for (size_t i = 0; i < sizeof kWalkTypes; ++i)
        walk.insert(walk.end(), {0x0100, static_cast<uint16_t>(0x0800 | kWalkTypes[i]), kWalkCellX[i], kStandRowY});
    walk.push_back(0x0000);
    bytes(c, at, be_words(walk));

    // The lists of the flow of more actions (flows/actions_more.script),
    // which reuses this level's cells: the long invulnerability (kind 8,
    // contact kind 27) and the held piece that starts palette mode 3 (kind
    // 8, contact kind 3, its word +$20 zero) from two cells of the walk's
    // row, and the pool-B entity of type 5 from the lift pack's cell.
    words(c, kMoreLists, {0x0100, static_cast<uint16_t>(0x0800 | kInvulnerabilityType), kWalkCellX[0], kStandRowY,
                          0x0000});
    words(c, kMoreLists + 0x10,
          {0x0100, static_cast<uint16_t>(0x0800 | kGreyPieceType), kWalkCellX[1], kStandRowY, 0x0000});
    words(c, kMoreLists + 0x20, {0x0100, static_cast<uint16_t>(0x0A00 | kPoolBType), kLiftPackCellX, kJumpRowY, 0x0000});
    // The objects the player walks through, all placed by one list.
    std::vector<uint16_t> pass;
    for (size_t i = 0; i < sizeof kPassTypes; ++i)
        pass.insert(pass.end(), {0x0100, static_cast<uint16_t>(0x0800 | kPassTypes[i]), kPassCellX[i], kStandRowY});
    pass.push_back(0x0000);
    bytes(c, kPassList, be_words(pass));

    // The script commands' list: command 1 (fill a cell) for the kinds 5,
    // 6, 7, 11 and 12 into the walk's cells, and for the ground's cell at
    // X 0 of row 12; command 4 (a routine), its long and a pad word;
    // command 5 (a message), likewise; the end.
    const uint16_t kinds[][2] = {{0x0500 | kPusherType, kWalkCellX[0]}, {0x0600 | kPusherType, kWalkCellX[1]},
                                 {0x0700 | kPusherType, kWalkCellX[2]}, {0x0B01, kWalkCellX[3]},
                                 {0x0C02, kWalkCellX[4]}};
    std::vector<uint16_t> commands;
    for (const auto& k : kinds) commands.insert(commands.end(), {uint16_t{0x0100}, k[0], k[1], kStandRowY});
    commands.insert(commands.end(), {uint16_t{0x0100}, static_cast<uint16_t>(0x0400 | kPusherType), uint16_t{0}, actions::kGroundY});
    commands.insert(commands.end(), {uint16_t{0x0400}, static_cast<uint16_t>(kBareReturn >> 16),
                                     static_cast<uint16_t>(kBareReturn), uint16_t{0}});
    commands.insert(commands.end(), {uint16_t{0x0500}, static_cast<uint16_t>(kCommandMessage >> 16),
                                     static_cast<uint16_t>(kCommandMessage), uint16_t{0}, uint16_t{0}});
    bytes(c, kCommandList, be_words(commands));
    // A harmful object (kind 8) into the first held object's cell.
    words(c, kHarmList, {0x0100, static_cast<uint16_t>(0x0800 | kHarmfulType), kHeldCellX[0], kStandRowY, 0x0000});
}


}  // namespace fixturecart
