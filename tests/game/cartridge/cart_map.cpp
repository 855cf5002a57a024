// Subsystem 20, map mode: a map of four level nodes joined by paths (node 0,
// level 2, and the nodes of the map flow's slot and of two more flows),
// their names, the kinds of the node's marker and of the dots (rows 6, 7 and
// 9-12 of effect_kind_table, a ring each), the marker's frames (one ring for
// every facing, the flash beside it, the bob), the status line's art and
// cell lists (six fixed cells before the lives digit, the two icons after
// the name), the three tile blocks of the map start and the tile
// animation's descriptors, which turn those blocks round in their VRAM
// (window-plane rows the map does not show).
#include <array>
#include <initializer_list>
#include <string>
#include <tuple>

#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

constexpr uint32_t kArea = area(20);
constexpr uint32_t kName = kArea;
constexpr uint32_t kRing = kArea + 0x40;        // 16 x 16, effect kinds 6 and 9-12
constexpr uint32_t kRingDone = kArea + 0xC0;    // 16 x 16, effect kind 7 (a cleared node)
constexpr uint32_t kMarker = kArea + 0x140;     // 24 x 24, 9 tiles
constexpr uint16_t kNodeX = 120, kNodeY = 80;   // the camera stays at (0, 0)
// The other nodes of the map (cart_data.h): their names in the map flow's
// area, their corners of the square.
constexpr uint32_t kMapNames = flow_area(kMapSlot);
constexpr uint16_t kNodeRightX = kNodeX + kMapPathRight, kNodeLowY = kNodeY + kMapPathDown;

// Kinds by class (0 uncleared level node, 1 cleared, 2 special, 3 map
// change, 4 map change on the lower map, 5 cleared and closed): a level
// node shows kind 6 (7 once cleared) and its dots kind 12 (11 once
// cleared); a map-change node shows kind 9 and its dots kind 10, the kinds
// of the same handler drawn as kinds 6 and 12 are; a
// special node's marker is a spinning piece of kind 19 (it takes its spin
// offset from the parameter, the end marker's delay: the paths to the
// special nodes are 56 steps, so that delay is (56 - 1 - 4) / 4 = 12), its dots the still screen-fixed kind
// 2; a map-change node on the lower map shows kind 13 (5 pixels higher),
// its dots kind 8; a closed node shows kind 35 (seven updates) and its
// dots kind 30.
constexpr uint8_t kMarkerKinds[6] = {6, 7, 19, 9, 13, 35};
constexpr uint8_t kDotKinds[6] = {12, 11, 2, 10, 8, 30};

// The status line's cells: row 25 of the window plane (64 cells a row),
// tiles from $B280 (tile $594) on, palette line 0 with priority.
constexpr uint16_t cell_address(int column, int row) {
    return static_cast<uint16_t>(0xD000 + 128 * row + 2 * column + 0x3000);
}
constexpr uint16_t cell_word(int tile) { return static_cast<uint16_t>(0x8000 + 0x594 + tile); }

// Four cells as two rows of two from (column, 25), tiles t, t+1, t+2, t+3.
void icon(bench::Case& c, uint32_t at, int column, int tile) {
    words(c, at, {cell_word(tile), cell_address(column, 25), cell_word(tile + 1), cell_address(column + 1, 25),
                  cell_word(tile + 2), cell_address(column, 26), cell_word(tile + 3), cell_address(column + 1, 26)});
}

// `n` tiles of 8 x 8, each filled by `pattern(tile, x, y)`.
template <typename Pattern>
std::vector<uint8_t> tiles(int n, Pattern pattern) {
    return sprite_tiles(n, 1, [&pattern](int x, int y) { return pattern(x / 8, x % 8, y); });
}

std::vector<uint8_t> ring(int size, uint8_t edge, uint8_t fill) {
    const int cells = size / 8;
    return sprite_tiles(cells, cells, [size, edge, fill](int x, int y) {
        const int dx = 2 * x + 1 - size, dy = 2 * y + 1 - size;
        const int d2 = dx * dx + dy * dy, r2 = size * size;
        return static_cast<uint8_t>(d2 > r2 ? 0 : d2 > r2 / 2 ? edge : fill);
    });
}

// The game start reads every record's type (the locks) and the level flow
// the links of a finished level, and leaving a level puts the marker on
// the node of its level: every record of the table is laid. The nodes of
// the levels the flows play that have no place on the square yet stand on
// a row of their own below it, each with a name and no links (Start enters
// the node's level again); the others are empty rows (position 0, no
// links). Records other files lay: node 3 (the actions flow's), the
// positions of nodes 111-113 (the ending's start choices).
constexpr uint16_t kNodes = 121;
constexpr uint16_t kLevelNodes[] = {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
constexpr uint16_t kLevelNodeX = 40, kLevelNodeY = 240, kLevelNodeStep = 48;
constexpr uint32_t kLevelNodeNames = kMapNames + 0x400;

void lay_other_nodes(bench::Case& c) {
    const auto laid = [](uint16_t n) {
        return n == 0 || n == kMapNodeRight || n == kMapNodeCorner || n == kMapNodeBelow || n == 3 ||
               n == kMapGate2Node || n == kMapClosedNode || n == kMapInnerNode || n == kMapChangeNode ||
               n == kMapGateNode;
    };
    for (uint16_t n = 0; n < kNodes; ++n) {
        if (laid(n)) continue;
        const uint32_t at = brmk::map_node_table + 14 * uint32_t{n};
        const uint32_t name = kLevelNodeNames + 0x10 * uint32_t{n};
        int place = -1;
        for (size_t i = 0; i < sizeof kLevelNodes / sizeof kLevelNodes[0]; ++i)
            if (kLevelNodes[i] == n) place = static_cast<int>(i);
        longs(c, at, {name});
        if (n < 111 || n > 113) {
            const uint16_t x = place < 0 ? 0 : static_cast<uint16_t>(kLevelNodeX + kLevelNodeStep * (place % 6));
            const uint16_t y = place < 0 ? 0 : static_cast<uint16_t>(kLevelNodeY + kLevelNodeStep * (place / 6));
            words(c, at + 4, {x, y});
        }
        words(c, at + 8, {0xFFFF, 0xFFFF, 0x0000});
        text(c, name, "SHOAL " + std::to_string(n));
    }
}

}  // namespace

void lay_map(bench::Case& c) {
    // Four level nodes (type 0) at the corners of a square, each with its
    // name: node 0 (the first flow's level) with node 1 right of it and
    // node 5 below it; node 4 below node 1 and right of node 5. Every side
    // of the square is a path, walked one way by its down or right link
    // and back by the other node's up or left link.
    const auto node = [&c](uint16_t n, uint8_t type, uint32_t name, const char* title, uint16_t x, uint16_t y,
                           std::array<uint8_t, 4> links, uint16_t destination) {
        const uint32_t at = brmk::map_node_table + 14 * uint32_t{n};
        longs(c, at, {uint32_t{type} << 24 | name});
        words(c, at + 4, {x, y});
        bytes(c, at + 8, {links[0], links[1], links[2], links[3]});
        words(c, at + 12, {destination});
        text(c, name, title);
    };
    // Node 1 is a map-change node (type 1) whose destination is itself:
    // Start there runs the map-to-map change and puts the marker back on
    // it, on the other map by the map's reckoning.
    //                                             up    down  left  right
    node(0, 0, kName, "CORAL GATE", kNodeX, kNodeY, {0xFF, 5, 0xFF, 1}, 0);
    node(kMapNodeRight, 1, kMapNames, "KELP RIDGE", kNodeRightX, kNodeY, {0xFF, 4, 0, 0xFF}, kMapNodeRight);
    node(kMapNodeCorner, 0, kMapNames + 0x20, "LONG REEF", kNodeRightX, kNodeLowY, {1, 0xFF, 5, 0xFF}, 0);
    node(kMapNodeBelow, 0, kMapNames + 0x40, "TILE VAULT", kNodeX, kNodeLowY, {0, 0xFF, 0xFF, 4}, 0);
    // The map_b flow's nodes (cart_data.h). Node 111's position is laid by
    // the ending's data; its other fields here.
    uint32_t name = kMapNames + 0x60;
    for (const auto& [n, type, title, x, y, links] :
         std::initializer_list<std::tuple<uint16_t, uint8_t, const char*, uint16_t, uint16_t, std::array<uint8_t, 4>>>{
             {kMapGate2Node, 0, "HIGH GATE", kMapGateX, kMapGateY - kMapPathDown, {0xFF, kMapGateNode, 0xFF, 0xFF}},
             {kMapClosedNode, 0, "SHUT WELL", kMapGateX, kMapGateY + kMapPathDown, {kMapGateNode, 0xFF, 0xFF, 0xFF}},
             {kMapInnerNode, 0xFE, "INNER PIT", kMapGateX - kMapPathShort, kMapGateY, {0xFF, kMapChangeNode, 0xFF, kMapGateNode}},
             {kMapChangeNode, 1, "TIDE DOOR", kMapGateX - kMapPathShort, kMapGateY + kMapPathShort, {kMapInnerNode, 0xFF, 0xFF, 0xFF}},
         }) {
        node(n, type, name, title, x, y, links, n);
        name += 0x20;
    }
    const uint32_t gate = brmk::map_node_table + 14 * uint32_t{kMapGateNode};
    longs(c, gate, {0xFFu << 24 | name});
    bytes(c, gate + 8, {static_cast<uint8_t>(kMapGate2Node), static_cast<uint8_t>(kMapClosedNode),
                        static_cast<uint8_t>(kMapInnerNode), 0xFF});
    words(c, gate + 12, {kMapGateNode});
    text(c, name, "DEEP GATE");
    lay_other_nodes(c);
    bytes(c, brmk::node_marker_kind_table, {kMarkerKinds, kMarkerKinds + 6});
    bytes(c, brmk::path_dot_kind_table, {kDotKinds, kDotKinds + 6});
    bytes(c, kRing, ring(16, 2, 1));
    bytes(c, kRingDone, ring(16, 3, 15));
    const auto row = [&c](int kind, uint32_t frame) {
        bytes(c, brmk::effect_kind_table + 8 * static_cast<uint32_t>(kind),
              {0xA0, 0x11, 0x3C, 0xC8, static_cast<uint8_t>(frame >> 24), static_cast<uint8_t>(frame >> 16),
               static_cast<uint8_t>(frame >> 8), static_cast<uint8_t>(frame)});
    };
    row(6, kRing);
    row(7, kRingDone);
    row(12, kRing);
    row(9, kRing);
    row(10, kRing);
    row(11, kRing);
    row(2, kRingDone);
    row(8, kRing);
    row(13, kRingDone);
    row(30, kRing);
    row(31, kRingDone);
    row(32, kRingDone);
    row(35, kRingDone);

    // The marker: one 24 x 24 ring for all eight facings, palette line 1,
    // the flash 20 pixels right and 4 up; an 8 x 8 star; a gentle bob.
    bytes(c, kMarker, ring(24, 4, 2));
    for (uint32_t f = 0; f < 8; ++f) {
        longs(c, brmk::map_marker_frame_table + 8 * f, {kMarker});
        words(c, brmk::map_marker_frame_table + 8 * f + 4, {0x2000, 0x14FC});
    }
    bytes(c, brmk::map_flash_pieces, sprite_tiles(1, 1, [](int x, int y) {
              return static_cast<uint8_t>(x == 3 || x == 4 || y == 3 || y == 4 ? 15 : 0);
          }));
    words(c, brmk::map_marker_bob_table, {0, 1, 2, 3, 3, 2, 1, 0});

    // The status line's art: six tiles of a shell (the lives), the last
    // life's in other colours, eight for the first icon's two phases, four
    // for each phase of the second.
    const auto shell = [](uint8_t a, uint8_t b) {
        return tiles(6, [a, b](int t, int x, int y) { return static_cast<uint8_t>((x + y + t) % 4 == 0 ? a : b); });
    };
    bytes(c, brmk::map_status_art, shell(15, 6));
    bytes(c, brmk::map_status_art_last_life, shell(15, 4));
    bytes(c, brmk::map_status_art_b, tiles(8, [](int t, int x, int y) {
              return static_cast<uint8_t>(t < 4 ? (x == y || x == 7 - y ? 15 : 0) : (x == 0 || y == 0 ? 6 : 0));
          }));
    bytes(c, brmk::map_status_art_c, tiles(4, [](int, int, int y) { return static_cast<uint8_t>(y == 4 ? 15 : 0); }));
    bytes(c, brmk::map_status_art_d, tiles(4, [](int, int x, int) { return static_cast<uint8_t>(x == 4 ? 15 : 0); }));
    // Lists: first icon blinking (tiles 10-13 of the art) and normal (6-9)
    // at column 34; the second travelling (18-21) and normal (14-17) at 37;
    // the six fixed cells (tiles 0-5) as two rows of three from column 0.
    icon(c, brmk::map_status_cell_lists, 34, 10);
    icon(c, brmk::map_status_cell_lists + 0x10, 34, 6);
    icon(c, brmk::map_status_cell_lists + 0x30, 37, 18);
    icon(c, brmk::map_status_cell_lists + 0x40, 37, 14);
    std::vector<uint16_t> fixed;
    for (int i = 0; i < 6; ++i) {
        fixed.push_back(cell_word(i));
        fixed.push_back(cell_address(i % 3, 25 + i / 3));
    }
    bytes(c, brmk::map_status_cell_lists + 0x50, be_words(fixed));

    // The three tile blocks of the map start and the tile animation's eight
    // descriptors over their VRAM: each turns its block's place through
    // the three blocks.
    bytes(c, brmk::map_start_tiles, tiles(12, [](int t, int x, int y) {
              return static_cast<uint8_t>((x ^ y ^ t) & 1 ? 1 + t / 4 : 0);
          }));
    const uint32_t blocks[3] = {brmk::map_start_tiles, brmk::map_start_tiles + 0x80, brmk::map_start_tiles + 0x100};
    const uint32_t vram[3] = {0xD3C0, 0xD4C0, 0xD440};
    for (uint32_t d = 0; d < 8; ++d) {
        const uint32_t at = brmk::map_tile_anim_table + brmk::map_tile_anim_size * d;
        longs(c, at, {vram[d % 3]});
        words(c, at + 4, {64});
        longs(c, at + 6, {blocks[d % 3], blocks[(d + 1) % 3], blocks[(d + 2) % 3], blocks[d % 3]});
    }
}

}  // namespace fixturecart
