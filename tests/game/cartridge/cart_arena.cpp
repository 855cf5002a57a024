// The arena flow's level (slot 12, cart_data.h): level 26, 1024 pixels wide
// and 640 high, drawn with the boss level's graphics set (9: its floor cell,
// its breakable cell and its ground column). On row 23 (Y 368) lies the
// arena's floor of landing cells with one-cell gaps, whose two collapsing
// spans (X 168-312 and 392-536) each hold six breakable cells between
// their gaps; a floor along row 38 catches what falls. A boomerang
// thrower stands between the player and the arena, a periodic emerger
// left of the player, a roller on a ledge high over the level's right part. The ten-command
// arena object hops along the floor driven by its animation scripts, sets
// children that turn into walkers, swallows the kind-8 object lying in its
// way, breaks the floor, drops, rises and hovers firing volleys. Its type
// descriptors and scripts lie in the slot's object block, its animation
// records, sprite tiles, layouts and palettes in the slot's area.
#include <algorithm>
#include <array>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = kArenaSlot;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x1000;
constexpr uint32_t kPalettes = kArea + 0x1400;
constexpr uint32_t kRecords = kArea + 0x1500;  // 16 bytes a type: four animation records
constexpr uint32_t kTiles = kArea + 0x2000;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = 60;
constexpr uint32_t kBareReturn = 0x0A9482;
constexpr uint8_t kGraphicsSet = flow_graphics_set(kBossSlot);

// Chunks of graphics set 9: a ground column of six cells, a floor cell
// (block 26 with the landing bit), a breakable cell (block 8 with the
// landing bit).
constexpr uint16_t kColumnChunk = 0, kFloorChunk = 2, kBreakableChunk = 3;

// Type flags (descriptor +52: the record's +88 to +91). The arena: +88 bit
// 7 collides with the block map, bit 4 no friction, bit 3 the map step
// leaves its X alone (its own routine moves it), bit 1 drawn (its scripts
// run) wherever it is, bit 0 runs and stays while
// out of sight; +91 bit 3 its routine also while airborne, bit 7 never
// removed for distance. The walkers and the children: the block map, out of
// sight and never removed.
constexpr uint32_t kArenaFlags = 0x9B000088;
constexpr uint32_t kWalkerFlags = 0x81000080;

// A display list of one piece of `cells` x `cells` cells whose bottom
// centre is the object's point, or (`cycled` set) the same piece drawn
// from an in-list table of two pointers, `tiles` and `cycled`, that
// command 66 cycles every 8 frames.
std::vector<uint8_t> one_piece(uint32_t tiles, int cells, uint32_t cycled = 0) {
    std::vector<uint8_t> l;
    if (cycled) {
        l = {0xFE, 0xF8, 8, 2};
        levelfix::put32(l, tiles);
        levelfix::put32(l, cycled);
    }
    const uint8_t size = static_cast<uint8_t>((cells - 1) << 4 | (cells - 1));
    for (uint8_t b : {uint8_t{0}, static_cast<uint8_t>(tiles >> 16), static_cast<uint8_t>(tiles >> 8),
                      static_cast<uint8_t>(tiles), uint8_t{0x00}, size, static_cast<uint8_t>(-4 * cells),
                      static_cast<uint8_t>(-8 * cells), uint8_t{0xFF}, uint8_t{0xFC}})
        l.push_back(b);
    return l;
}

// A script of the entries, kShow showing its display list and any other
// word a command; the list follows the entries.
constexpr uint16_t kShow = 0;
std::vector<uint8_t> script(int cells, const std::vector<uint16_t>& entries, const std::vector<uint8_t>& list) {
    const uint8_t px = static_cast<uint8_t>(8 * cells);
    std::vector<uint8_t> s = {static_cast<uint8_t>(2 * entries.size()), 0, px, px};
    const uint16_t at = static_cast<uint16_t>(4 + 2 * entries.size());
    for (uint16_t e : entries) levelfix::put16(s, e == kShow ? at : e);
    s.insert(s.end(), list.begin(), list.end());
    return s;
}
uint16_t command(uint8_t state) { return static_cast<uint16_t>(0xC400 | state); }
constexpr uint16_t kLoop = 0xFC00, kHold = 0xFE00;
uint16_t lasting(uint8_t frames) { return static_cast<uint16_t>(0xF800 | frames); }
uint16_t spawn(uint8_t type) { return static_cast<uint16_t>(0xAE00 | type); }
constexpr uint16_t kDelete = 0xFA00;

// A ring of `cells` x `cells` cells, its band in the colour of its look.
std::vector<uint8_t> ring(int cells, uint8_t colour) {
    const int n = 8 * cells;
    return sprite_tiles(cells, cells, [n, colour](int x, int y) {
        const int dx = 2 * x - (n - 1), dy = 2 * y - (n - 1), r2 = dx * dx + dy * dy;
        if (r2 > (n - 1) * (n - 1)) return uint8_t{0};
        if (y >= n / 3 && y < n / 3 + 3 && x % 6 < 2) return uint8_t{15};
        return r2 > (n - 7) * (n - 7) ? uint8_t{6} : colour;
    });
}


std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(kArenaRows);
    if (objects) {
        for (uint16_t col = 0; col < 64; ++col) {
            const uint16_t x = static_cast<uint16_t>(16 * col);
            rows[kArenaFloorRow + 15].entries.push_back({kFloorChunk, x});
            if (std::find(std::begin(kArenaGaps), std::end(kArenaGaps), col) != std::end(kArenaGaps)) continue;
            const bool breaks = (col >= 12 && col <= 17) || (col >= 26 && col <= 31) || col == kArenaPreyColumn;
            rows[kArenaFloorRow].entries.push_back({breaks ? kBreakableChunk : kFloorChunk, x});
        }
        // Walls at both ends, over the arena's floor and over the lower one.
        for (uint16_t x : {uint16_t{0}, uint16_t{0x03F0}})
            for (int r : {kArenaFloorRow - 6, kArenaFloorRow + 9}) rows[static_cast<size_t>(r)].entries.push_back({kColumnChunk, x});
        // The player's start (level 26, entry 0) on the floor at the left.
        rows[kArenaFloorRow - 1].entries.push_back({0x1100, kArenaStartX - 8});
        // The arena object on its cell of the floor row, and the kind-8
        // object it swallows on the cell over the breakable cell at the
        // arena's right edge.
        rows[kArenaFloorRow].entries.push_back({kind4(kArenaType), static_cast<uint16_t>(16 * kArenaStartColumn)});
        rows[kArenaFloorRow - 1].entries.push_back(
            {static_cast<uint16_t>(0x0800 | kArenaPreyType), static_cast<uint16_t>(16 * kArenaPreyColumn)});
        // A roller on a ledge of its own high over the right of the level,
        // where nothing comes near it: it coasts to a stop, its contact
        // walk meeting nothing.
        for (int col = kArenaRollerColumn - 2; col <= kArenaRollerColumn + 2; ++col)
            rows[kArenaRollerRow].entries.push_back({kFloorChunk, static_cast<uint16_t>(16 * col)});
        rows[kArenaRollerRow].entries.push_back({kind4(kArenaRollerType), static_cast<uint16_t>(16 * kArenaRollerColumn)});
        // A periodic emerger on the floor left of the player, its look drawn
        // through the display list's command 66 (a table of two pointers to
        // one picture: the frame counter, which the product's translated and
        // interpreted runs leave different, picks one), over which the box
        // of its frame is walked.
        rows[kArenaFloorRow].entries.push_back({kind4(kArenaEmergerType), static_cast<uint16_t>(16 * kArenaEmergerColumn)});
        // A boomerang thrower on the floor right of the player, facing him.
        rows[kArenaFloorRow].entries.push_back({kind4(kArenaThrowerType), static_cast<uint16_t>(16 * kArenaThrowerColumn)});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(kGraphicsSet, objects ? 0x0400 : 0x0200,
                                   objects ? rows : std::vector<levelfix::Row>(14));
}

}  // namespace

void lay_arena(bench::Case& c) {
    // Header row 13, levels 26 and 27: layouts 25 and 26, palettes 48-51
    // (the second line's colours 9 and 10 those of the set's floor cell),
    // the background's rows at four speeds, no camera path, no background
    // dots, music 3.
    const std::vector<uint8_t> a = layout(true);
    if (a.size() > kLayoutB - kLayoutA) std::abort();
    bytes(c, kLayoutA, a);
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0x46A, 0x68C, 0x8AE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0x0AE, 0xE0E, 0xEA0, 0x06E, 0x8AC, 0x46A, 0, 0, 0, 0, 0xEEE}),
                   palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // The looks: the arena in four colours (hopping, at the edge, grabbing,
    // rising and hovering), the child, the walker, the thrower (its
    // boomerang is cart_objects.cpp's), the roller and the emerger.
    const uint32_t arena_tiles = kTiles;
    const std::array<uint8_t, 4> colours = {2, 4, 10, 13};
    for (size_t i = 0; i < colours.size(); ++i) bytes(c, arena_tiles + 512 * i, ring(4, colours[i]));
    const uint32_t child_tiles = arena_tiles + 512 * 4, walker_tiles = child_tiles + 128;
    bytes(c, child_tiles, ring(2, 12));
    bytes(c, walker_tiles, ring(2, 9));
    const uint32_t thrower_tiles = walker_tiles + 128;
    bytes(c, thrower_tiles, ring(2, 11));
    const uint32_t roller_tiles = thrower_tiles + 128, emerger_tiles = roller_tiles + 128;
    bytes(c, roller_tiles, ring(2, 3));
    bytes(c, emerger_tiles, ring(2, 5));

    // The scripts, whose commands drive the arena (the state byte it takes
    // as a one-shot command). Look 0: measure a jump, jump, and once it has
    // landed set a child (which asks for the search); again and again.
    // Look 1 (the edge): turn round, which shows look 0 again. Look 2 (an
    // object found): swallow it and break the floor, jump, and fall through
    // the map to the bottom of the drop. Look 3: the rise and the hover.
    // The child shows itself a while, places a walker where it stands and
    // deletes itself. The thrower stands (no start speed: no aim, no move).
    const std::vector<std::vector<uint8_t>> scripts = {
        script(4, {command(1), kShow, command(2), lasting(44), kShow, command(4), kShow, kLoop}, one_piece(arena_tiles, 4)),
        script(4, {command(3), kShow, kHold}, one_piece(arena_tiles + 512, 4)),
        script(4, {command(5), kShow, command(2), kShow, command(6), kShow, kHold}, one_piece(arena_tiles + 1024, 4)),
        script(4, {kShow}, one_piece(arena_tiles + 1536, 4)),
        script(2, {kShow, spawn(kArenaWalkerType), kDelete}, one_piece(child_tiles, 2)),
        script(2, {kShow}, one_piece(walker_tiles, 2)),
        script(2, {kShow}, one_piece(thrower_tiles, 2)),
        script(2, {kShow}, one_piece(roller_tiles, 2)),
        script(2, {kShow}, one_piece(emerger_tiles, 2, emerger_tiles)),
    };
    // The frame box's handling of command 66 (a rate byte, a count byte and
    // that many longs before its piece entry): its byte of
    // command_length_table names entry 0 of command_branch_table, whose
    // handler, right after the table, steps over the command word and the
    // rate, reads the count and steps over the longs, and goes on in the
    // walk.
    bytes(c, brmk::command_length_table + (0x108 - 8) / 4, {0x80});
    code(c, brmk::command_branch_table,
         "        bra.w   cbt_counted\n"
         "cbt_counted:\n"
         "        addq.l  #3,a5\n"
         "        moveq   #0,d1\n"
         "        move.b  (a5)+,d1\n"
         "        add.w   d1,d1\n"
         "        add.w   d1,d1\n"
         "        adda.w  d1,a5\n"
         "        jmp     (0x0ADE98).l\n");

    // The descriptors, then the scripts, in the object block.
    struct Type {
        uint8_t type;
        uint32_t routine, flags;
        uint16_t size;
        std::vector<size_t> looks;
        uint16_t frame_start;  // the records' second word: frame length, start speed
    };
    const std::vector<Type> types = {
        {kArenaType, 0x0AA746, kArenaFlags, 32, {0, 1, 2, 3}, 0x0801},
        {kArenaChildType, kBareReturn, kWalkerFlags, 16, {4}, 0x1800},
        {kArenaWalkerType, 0x0AC9AE, kWalkerFlags, 16, {5}, 0x0801},
        {kArenaThrowerType, 0x0AC524, kWalkerFlags, 16, {6, 6}, 0x0800},
        {kArenaRollerType, 0x0AC666, kWalkerFlags, 16, {7, 7, 7, 7}, 0x0801},
        {kArenaEmergerType, 0x0AD122, kWalkerFlags, 16, {8, 8, 8, 8}, 0x0800},
    };
    uint32_t at = kObjects + kDescriptorSize * static_cast<uint32_t>(types.size());
    std::vector<uint16_t> offsets;
    for (const auto& s : scripts) {
        offsets.push_back(static_cast<uint16_t>(at - brmk::anim_bank));
        bytes(c, at, s);
        at += static_cast<uint32_t>(s.size() + (s.size() & 1));
    }
    if (at > kObjects + flow_objects_size(kSlot)) std::abort();
    uint32_t d = kObjects, records = kRecords;
    for (const Type& t : types) {
        lay_type_descriptor(c, t.type, d, type_descriptor({t.routine, records, t.size, t.size, 0, 1, 0, t.flags}));
        std::vector<uint8_t> r;
        for (size_t look : t.looks) {
            levelfix::put16(r, offsets[look]);
            levelfix::put16(r, t.frame_start);
        }
        bytes(c, records, r);
        d += kDescriptorSize;
        records += 16;
    }
}

}  // namespace fixturecart
