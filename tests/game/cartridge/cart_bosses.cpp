// The object level of the boss flows (slot 9, cart_data.h): levels 20 and
// 21, one layout 2304 pixels wide and 3264 high, streamed both ways. From X
// 672 on its ground's top is row 198 (Y 3168); left of it lies a pit whose
// floor is row 200 (Y 3200). Level 20 starts the player near the hover boss
// (X 1840), level 21 in the pit (X 620). The families' type descriptors and
// their animation scripts, with the commands that put them into the states
// no code of theirs sets, lie in the slot's object block; animation records,
// tiles, layouts, palettes and the graphics set (its chunks, blocks and art)
// in the slot's area.
#include <algorithm>
#include <array>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = kBossSlot;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x0C00;
constexpr uint32_t kPalettes = kArea + 0x0D00;
constexpr uint32_t kBlockData = kArea + 0x0E00;   // the graphics set's chunk table
constexpr uint32_t kBlockAttrs = kArea + 0x0F00;  // its block collision table, blocks 0-27
constexpr uint32_t kBlockTiles = kArea + 0x1000;  // its blocks' name-table words from block 24
constexpr uint32_t kRecords = kArea + 0x1100;     // animation records, 32 bytes a type
constexpr uint32_t kArt = kArea + 0x1800;         // the set's art, packed
constexpr uint32_t kTiles = kArea + 0x2000;       // sprite tiles

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = 60;

// Cell words: the block number with the landing bit (bit 14), which the
// graphics set's blocks keep solid.
constexpr uint16_t kGround = 0x4018, kEarth = 0x4019, kFloor = 0x401A, kBreakable = 0x4008;

// Chunks of the graphics set: 0 the ground (a column of six cells from its
// top row), 1 the pit's floor (four cells), 2 a cell of a floor, 3 a
// breakable cell (for the families that land on floors and break them).
constexpr uint16_t kGroundChunk = 0, kPitChunk = 1;


// Type flags (descriptor +52: the bytes +88 to +91 of the record).
// +88: bit 0 runs and stays while out of sight, bit 2 turns at the screen's
// edge bands. +89: bit 1 never takes the airborne branch, bit 6 defeated
// through its own animation. +90: bit 7 takes part in the contacts. +91:
// bit 3 its routine also while airborne, bit 7 never removed for distance.
constexpr uint32_t kBossFlags = 0x81028080;

struct Type {
    uint8_t type;
    uint32_t routine;
    uint32_t flags;
    uint8_t flags_b;  // descriptor +51: bit 4 no level-edge test
    uint8_t hit_points;
    uint16_t width, height;
    uint16_t points;
};

std::vector<uint8_t> descriptor(const Type& t, uint32_t records) {
    return type_descriptor({t.routine, records, t.width, t.height, t.points, t.hit_points, t.flags_b, t.flags});
}

// A piece of a display list: the tiles, the size code (cells - 1 across in
// the high nibble, down in the low one), the offset from the object's
// bottom centre.
std::vector<uint8_t> piece(uint32_t tiles, uint8_t size, int8_t dx, int8_t dy) {
    return {0, static_cast<uint8_t>(tiles >> 16), static_cast<uint8_t>(tiles >> 8), static_cast<uint8_t>(tiles), 0x00,
            size, static_cast<uint8_t>(dx), static_cast<uint8_t>(dy)};
}

// Scripts share their display lists: the scripts lie one after another and
// the lists after the last of them, each frame entry the distance from its
// script to its list.
class ScriptBlock {
public:
    explicit ScriptBlock(uint32_t at) : at_(at) {}
    // A script of entries: kFrame + n shows list n, anything else is a
    // command word. Returns its offset from anim_bank.
    static constexpr uint16_t kFrame = 0x7F00;
    uint16_t script(uint8_t width, uint8_t height, const std::vector<uint16_t>& entries) {
        const uint32_t start = at_ + static_cast<uint32_t>(bytes_.size());
        bytes_.insert(bytes_.end(), {static_cast<uint8_t>(2 * entries.size()), 0, width, height});
        for (uint16_t e : entries) {
            fixups_.push_back({bytes_.size(), start, e});
            bytes_.insert(bytes_.end(), {static_cast<uint8_t>(e >> 8), static_cast<uint8_t>(e)});
        }
        return static_cast<uint16_t>(start - brmk::anim_bank);
    }
    // A display list of pieces; returns its number.
    uint16_t list(const std::vector<std::vector<uint8_t>>& pieces) {
        lists_.push_back(pieces);
        return static_cast<uint16_t>(lists_.size() - 1);
    }
    void lay(bench::Case& c, uint32_t end) {
        std::vector<uint32_t> list_at;
        std::vector<uint8_t> all = bytes_;
        for (const auto& l : lists_) {
            list_at.push_back(at_ + static_cast<uint32_t>(all.size()));
            for (const auto& p : l) all.insert(all.end(), p.begin(), p.end());
            all.insert(all.end(), {0xFF, 0xFC});
        }
        for (const Fixup& f : fixups_) {
            if ((f.entry & 0xFF00) != kFrame) continue;
            const uint32_t offset = list_at[f.entry & 0xFF] - f.script;
            all[f.at] = static_cast<uint8_t>(offset >> 8);
            all[f.at + 1] = static_cast<uint8_t>(offset);
        }
        if (at_ + all.size() > end) {
            std::fprintf(stderr, "the slot's scripts run to $%06zX, past $%06X\n", at_ + all.size(), end);
            std::abort();
        }
        bytes(c, at_, all);
    }

private:
    struct Fixup {
        size_t at;
        uint32_t script;
        uint16_t entry;
    };
    uint32_t at_;
    std::vector<uint8_t> bytes_;
    std::vector<Fixup> fixups_;
    std::vector<std::vector<std::vector<uint8_t>>> lists_;
};

uint16_t frame(uint16_t list) { return static_cast<uint16_t>(ScriptBlock::kFrame | list); }
uint16_t set_state(uint8_t state) { return static_cast<uint16_t>(0xC400 | state); }
uint16_t set_ff(uint8_t offset) { return static_cast<uint16_t>(0xCA00 | offset); }
constexpr uint16_t kHold = 0xFE00;

// The boss: a 32 x 32 ring with a band of eyes; its looks by colour.
uint8_t boss_pixel(int x, int y, uint8_t body) {
    const int dx = 2 * x - 31, dy = 2 * y - 31, r2 = dx * dx + dy * dy;
    if (r2 > 31 * 31) return 0;
    if (y >= 12 && y <= 15 && (x % 6 == 2 || x % 6 == 3)) return 15;
    return r2 > 25 * 25 ? 6 : body;
}

// The layer: the ground from X 672 on, the pit's floor left of it; in
// layer A the objects' cells and the two start markers.
std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(kBossLevelRows);
    for (uint16_t x = 0; x < kBossLevelWidth; x += 16)
        rows[(x < kPitRight ? kPitFloorY : kGroundY) / 16].entries.push_back({x < kPitRight ? kPitChunk : kGroundChunk, x});
    if (objects) {
        // Start markers: level 20 (entry 0) by the boss, level 21 (entry
        // 1) in the pit; a marker at (x, row r) starts the player at
        // (x + 8, 16 r + 16).
        rows[kGroundY / 16 - 1].entries.push_back({0x1100, kBossStartX - 8});
        rows[kPitFloorY / 16 - 1].entries.push_back({0x1101, kPitStartX - 8});
        // The hover boss, placed in the air over the ground.
        rows[kBossCellY / 16].entries.push_back({kind4(kHoverBossType), kBossCellX});
        // The groups flow's object group, in the pit (cart_groups.cpp):
        // far from the boss, never streamed in while the player is there.
        rows[kGroupsRow].entries.push_back({static_cast<uint16_t>(0x1400 | kGroupsGroup), kGroupsCellX});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(flow_graphics_set(kSlot), objects ? kBossLevelWidth : 0x0200,
                                   objects ? rows : std::vector<levelfix::Row>(14));
}

// The set's art: four patterned tiles, then an empty one.
std::vector<uint8_t> art() {
    std::vector<uint8_t> a;
    const uint8_t fills[4][2] = {{0x77, 0x78}, {0x88, 0x87}, {0x99, 0x98}, {0xAA, 0xA9}};
    for (const auto& f : fills)
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < 4; ++i) a.push_back(f[(row + i) & 1]);
    a.insert(a.end(), 32, 0);
    return a;
}

}  // namespace

void lay_bosses(bench::Case& c) {
    const uint8_t set = flow_graphics_set(kSlot);
    // Header row 10, levels 20 and 21: layouts 19 and 20, palettes 36-39,
    // the background's rows at four speeds, no camera path, no background
    // dots, music 3.
    const std::vector<uint8_t> a = layout(true);
    if (a.size() > kLayoutB - kLayoutA) std::abort();
    bytes(c, kLayoutA, a);
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x222, 0x00C, 0x0A0, 0x0CE, 0xC60, 0x888, 0x46A, 0x68C, 0x8AE, 0x4A4, 0xA4A, 0x44A,
                            0xAA4, 0x666, 0xEEE}),
                   palette({0x00E, 0x0EE, 0x0E0, 0xE00, 0x0AE, 0xE0E, 0xEA0, 0x06E, 0, 0, 0, 0, 0, 0, 0xEEE}),
                   palette({0x420, 0x640, 0x860, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE0}),
                   palette({0x444, 0x666, 0x888, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0EE})});

    // Graphics set 9: the chunks, solid blocks 8, 9 and 24-27 (full flat
    // faces, as in set 0), the blocks' name-table words, the art.
    lay_graphics_set(c, set, kBlockData, kBlockAttrs, kArt, kBlockTiles);
    bytes(c, kBlockData,
          piece_table({{kGround, kEarth, kEarth, kEarth, kEarth, kEarth}, {kGround, kEarth, kEarth, kEarth}, {kFloor},
                       {kBreakable}},
                      true));
    words(c, kBlockTiles, {0x0000, 0x0001, 0x0001, 0x0000, 0x0002, 0x0002, 0x0802, 0x0802,
                           0x2003, 0x2003, 0x2003, 0x2003, 0x0001, 0x0003, 0x0003, 0x0001});
    {
        std::vector<uint8_t> faces(28 * brmk::block_entry_size, 0);
        for (size_t b : {8, 9, 24, 25, 26, 27})
            for (size_t face = 0; face < 4; ++face) faces[b * brmk::block_entry_size + 2 * face] = 0x0F;
        bytes(c, kBlockAttrs, faces);
    }
    packed(c, kArt, art());

    // The families' sprites and scripts.
    const uint32_t boss_tiles = kTiles;
    const uint32_t boss_hit_tiles = boss_tiles + 512;
    const uint32_t boss_down_tiles = boss_hit_tiles + 512;
    bytes(c, boss_tiles, sprite_tiles(4, 4, [](int x, int y) { return boss_pixel(x, y, 2); }));
    bytes(c, boss_hit_tiles, sprite_tiles(4, 4, [](int x, int y) { return boss_pixel(x, y, 4); }));
    bytes(c, boss_down_tiles, sprite_tiles(4, 4, [](int x, int y) { return boss_pixel(x, y, 13); }));
    const uint32_t claw_tiles = boss_down_tiles + 512;
    bytes(c, claw_tiles, sprite_tiles(2, 2, [](int x, int y) { return static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : 10); }));

    ScriptBlock s(kObjects + 11 * kDescriptorSize);
    const uint16_t boss_look = s.list({piece(boss_tiles, 0x33, -16, -32)});
    const uint16_t boss_attack_look = s.list({piece(boss_hit_tiles, 0x33, -16, -32)});
    const uint16_t boss_down_look = s.list({piece(boss_down_tiles, 0x33, -16, -32)});
    // The boss's looks: 0 rising (two frames, then the chase asked for and
    // the frame held), 1 chasing, 2 attacking (its child asked for at
    // once), 3 falling, 4 landed.
    const uint16_t boss_rise = s.script(32, 32, {frame(boss_look), frame(boss_look), set_state(1), frame(boss_look), kHold});
    // The boss's child (type $5F, which the boss's own code spawns): an
    // attached follower held 181 pixels in front of the boss and 33 above
    // it, a 16 x 16 claw.
    const uint16_t claw_look = s.list({piece(claw_tiles, 0x11, -8, -16)});
    const uint16_t claw = s.script(16, 16, {frame(claw_look)});
    const uint16_t boss_chase = s.script(32, 32, {frame(boss_look)});
    const uint16_t boss_attack =
        s.script(32, 32, {set_ff(static_cast<uint8_t>(brmk::object_spawn_request)), frame(boss_attack_look), kHold});
    const uint16_t boss_down = s.script(32, 32, {frame(boss_down_look)});
    s.lay(c, kObjects + 0x400);

    const std::vector<std::pair<Type, std::vector<uint16_t>>> types = {
        {{kHoverBossType, 0x0AD812, kBossFlags, 0x10, 100, 32, 32, 5000},
         {boss_rise, 0x0800, boss_chase, 0x0800, boss_attack, 0x0800, boss_down, 0x0800, boss_down, 0x0800}},
        {{kBossChildType, 0x0ADA96, kBossFlags, 0x10, 1, 16, 16, 0}, {claw, 0x0800}},
    };
    uint32_t at = kObjects;
    uint32_t records = kRecords;
    for (const auto& [t, recs] : types) {
        lay_type_descriptor(c, t.type, at, descriptor(t, records));
        std::vector<uint8_t> r;
        for (uint16_t w : recs) levelfix::put16(r, w);
        bytes(c, records, r);
        at += kDescriptorSize;
        records += 32;
    }
}

}  // namespace fixturecart
