// The patrol flow's level (slot 14, cart_data.h): levels 30 and 31, one
// layout 2048 pixels wide and 2688 high on the boss level's graphics set
// (9), whose ground chunk has solid blocks. Its ground's top lies on row 160
// (Y 2560) all along, where level 30 starts the player at X 600 beside the
// six-state patroller's cell, sunk into the ground right of him; high up, a
// floor on row 24 (Y 384) over the first 1024 pixels, where level 31 starts
// the player at X 200 and the hover-and-drop crusher stands on the floor
// right of him. The two types' descriptors, animation scripts and display
// lists lie in the slot's object block; animation records, tiles, layouts
// and palettes in the slot's area. Here too lie the patroller's tables of
// the program (its bob, its shots' start points, directions and speeds) and
// its two periodic scripts at their fixed addresses.
#include <algorithm>
#include <array>
#include <string>

#include "brmk_layout.h"
#include "cart_data.h"
#include "level_fixture.h"

namespace fixturecart {

namespace {

constexpr int kSlot = kPatrolSlot;
constexpr uint32_t kArea = flow_area(kSlot);
constexpr uint32_t kLayoutA = kArea;
constexpr uint32_t kLayoutB = kArea + 0x1400;
constexpr uint32_t kPalettes = kArea + 0x1500;
constexpr uint32_t kRecords = kArea + 0x1600;  // animation records: the patroller's six, the crusher's one
constexpr uint32_t kOpening = kArea + 0x1740;  // the opening message's descriptor
constexpr uint32_t kTiles = kArea + 0x1800;

constexpr uint32_t kObjects = flow_objects(kSlot);
constexpr uint32_t kDescriptorSize = 60;
constexpr uint8_t kBossSet = 9;  // the boss flow's graphics set: chunk 0 a column of six solid cells

constexpr uint16_t kWidth = 0x0800;
constexpr int kRows = 168;
constexpr int kGroundRow = kPatrolGroundY / 16;
constexpr int kFloorRow = kCrusherFloorY / 16;
constexpr uint16_t kFloorRight = 0x0400;

// Type flags (descriptor +52: the record's bytes +88 to +91). +88 bit 0:
// runs and stays while out of sight; +89 bit 1: never takes the airborne
// branch; +90 bit 7: takes part in the contacts (the player's stomp lowers
// its strength); +91 bit 3: its routine also while airborne, bit 7: never
// removed for distance.
constexpr uint32_t kPatrollerFlags = 0x81028080;
constexpr uint32_t kCrusherFlags = 0x01000088;

// A 32 x 32 body of one colour with a darker rim and a letter on it.
std::vector<uint8_t> body(uint8_t colour, char letter, bool round) {
    const std::array<uint8_t, 7> g = glyph(letter);
    return sprite_tiles(4, 4, [&](int x, int y) {
        const int dx = 2 * x - 31, dy = 2 * y - 31;
        if (round && dx * dx + dy * dy > 31 * 31) return uint8_t{0};
        const int gx = (x - 6) / 4, gy = (y - 2) / 4;
        if (x >= 6 && gx < 5 && y >= 2 && gy < 7 && (g[static_cast<size_t>(gy)] >> (4 - gx) & 1)) return uint8_t{15};
        const bool rim = round ? dx * dx + dy * dy > 25 * 25 : (x < 2 || x > 29 || y < 2 || y > 29);
        return rim ? uint8_t{6} : colour;
    });
}

// Animation scripts and their display lists, laid one after another: a
// script's frame entry is the distance from the script to its list.
struct Script {
    std::vector<uint16_t> entries;  // kList + n: list n; else a command word
};
constexpr uint16_t kList = 0x7F00;
constexpr uint16_t state(uint8_t s) { return static_cast<uint16_t>(0xC400 | s); }
constexpr uint16_t look(uint8_t selector) { return static_cast<uint16_t>(0xD400 | selector); }
constexpr uint16_t hold_for(uint8_t frames) { return static_cast<uint16_t>(0xF800 | frames); }
constexpr uint16_t kHold = 0xFE00;

// Lays the scripts from `at`, then the lists (one 32 x 32 piece each, from
// the given tiles); returns each script's offset from anim_bank.
std::vector<uint16_t> lay_animations(bench::Case& c, uint32_t at, uint32_t end, const std::vector<Script>& scripts,
                                  const std::vector<uint32_t>& lists) {
    std::vector<uint32_t> script_at;
    uint32_t lists_at = at;
    for (const Script& s : scripts) {
        script_at.push_back(lists_at);
        lists_at += 4 + 2 * static_cast<uint32_t>(s.entries.size());
    }
    std::vector<uint8_t> all;
    std::vector<uint16_t> offsets;
    for (size_t i = 0; i < scripts.size(); ++i) {
        offsets.push_back(static_cast<uint16_t>(script_at[i] - brmk::anim_bank));
        all.insert(all.end(), {static_cast<uint8_t>(2 * scripts[i].entries.size()), 0, 32, 32});
        for (uint16_t e : scripts[i].entries) {
            const uint16_t w = (e & 0xFF00) == kList
                                   ? static_cast<uint16_t>(lists_at + 10 * (e & 0xFFu) - script_at[i])
                                   : e;
            all.insert(all.end(), {static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w)});
        }
    }
    for (uint32_t t : lists)
        all.insert(all.end(), {0, static_cast<uint8_t>(t >> 16), static_cast<uint8_t>(t >> 8), static_cast<uint8_t>(t),
                               0x00, 0x33, static_cast<uint8_t>(-16), static_cast<uint8_t>(-32), 0xFF, 0xFC});
    if (at + all.size() > end) {
        std::fprintf(stderr, "the patrol slot's scripts run to $%06zX, past $%06X\n", at + all.size(), end);
        std::abort();
    }
    bytes(c, at, all);
    return offsets;
}


// The layer: the ground all along, the high floor over the first 1024
// pixels; in layer A the two start markers and the objects' cells.
std::vector<uint8_t> layout(bool objects) {
    std::vector<levelfix::Row> rows(kRows);
    for (uint16_t x = 0; x < kWidth; x += 16) {
        rows[kGroundRow].entries.push_back({0, x});
        if (x < kFloorRight) rows[kFloorRow].entries.push_back({0, x});
    }
    if (objects) {
        // A marker at (x, row r) starts the player at (x + 8, 16 r + 16):
        // level 30 (entry 0) on the ground, level 31 (entry 1) on the floor.
        rows[kGroundRow - 1].entries.push_back({0x1100, kPatrolStartX - 8});
        rows[kFloorRow - 1].entries.push_back({0x1101, kCrusherStartX - 8});
        // An object stands 8 pixels right of its cell, at the cell row's
        // top: the patroller in the ground (its spawn point, where it
        // rises from and sinks back to), the crusher on the floor.
        rows[kPatrollerSpawnY / 16].entries.push_back({kind4(kPatrollerType), kPatrollerSpawnX - 8});
        rows[kFloorRow].entries.push_back({kind4(kCrusherType), kCrusherCellX - 8});
    }
    for (auto& r : rows)
        std::stable_sort(r.entries.begin(), r.entries.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return levelfix::stored_layout(kBossSet, objects ? kWidth : 0x0200, objects ? rows : std::vector<levelfix::Row>(14));
}

}  // namespace

void lay_patrol(bench::Case& c) {
    // Header row 15, levels 30 and 31: layouts 29 and 30, palettes 56-59
    // (the boss level's, darker), the background's rows at four speeds, no
    // camera path, no background dots, music 3.
    const std::vector<uint8_t> a = layout(true);
    if (a.size() > kLayoutB - kLayoutA) std::abort();
    bytes(c, kLayoutA, a);
    bytes(c, kLayoutB, layout(false));
    lay_flow_level(c, kSlot, {0, 2, 0, 0, 0, 0x00, 3}, kLayoutA, kLayoutB, kPalettes,
                   {palette({0x200, 0x00A, 0x080, 0x0AC, 0xA40, 0x666, 0x248, 0x46A, 0x68C, 0x282, 0x828, 0x228,
                            0x882, 0x444, 0xCCE}),
                   palette({0x00C, 0x0CC, 0x0C0, 0xC00, 0x08C, 0xC0C, 0xC80, 0x04C, 0, 0, 0, 0, 0, 0, 0xCCE}),
                   palette({0x402, 0x624, 0x846, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xCEC}),
                   palette({0x422, 0x644, 0x866, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0CE})});

    // Level 30 is one of the levels that open with a message picked at
    // random from the table of four (the level-range test's levels 28, 30,
    // 32 and 44): all four name one descriptor here. Left 6, top 10, 28 x
    // 6 cells, no graphic, framed, not skippable.
    longs(c, brmk::opening_message_table, {kOpening, kOpening, kOpening, kOpening});
    text(c, kOpening, std::string{6, 10, 28, 6, 0, 1, 0, 0} + "THE DEEP GUARD WAKES");

    // The patroller's tables in the program. The bob: 64 steps of half a
    // pixel, each for two frames, down 8 pixels and back, up 8 and back.
    std::vector<uint8_t> bob(64);
    for (size_t i = 0; i < bob.size(); ++i) bob[i] = (i % 32 < 8 || i % 32 >= 24) == (i < 32) ? 0x01 : 0xFF;
    bytes(c, brmk::patroller_bob_table, bob);
    // Its shots are kind 4, type $5D, a number its code fixes: cart_families.cpp
    // lays that row as the dropping swooper, and both levels use it as it is
    // (a shot hangs, drops and hovers by the player; one fired off screen is
    // deleted in its first update).
    // The shot's start by the player's height class (0 far above, 1 above,
    // 2 level or below): 16 pixels ahead, at the body's middle; it leaves
    // 6 pixels a frame ahead and, by the class, a pixel a frame up, level
    // or a pixel a frame down.
    words(c, brmk::patroller_shot_offsets, {0xFFF0, 0xFFF0, 0xFFF0, 0xFFF0, 0xFFF0, 0xFFF0});
    longs(c, brmk::patroller_shot_dirs, {0xFF010000, 0x01000000, 0x00010000});
    // Its periodic scripts: two steps a frame apart, nothing in them.
    words(c, brmk::patroller_voice_script, {2, 1, 0x0000});
    words(c, brmk::patroller_sink_script, {2, 1, 0x0000});

    // Their looks.
    const uint32_t patroller_tiles = kTiles, turn_tiles = kTiles + 512, crusher_tiles = kTiles + 1024,
                   throw_tiles = kTiles + 1536;
    bytes(c, patroller_tiles, body(2, 'P', true));
    bytes(c, turn_tiles, body(4, 'P', true));
    bytes(c, crusher_tiles, body(13, 'C', false));
    bytes(c, throw_tiles, body(10, 'C', false));
    // The patroller's animations: 0 and 2 its sweeps; 1 and 3 the ends,
    // held 150 frames, then the next sweep asked for (its state and its
    // look); 4 and 5 the turns, held 30 frames, then the travel's look.
    // The crusher's one: its look while it is not signalling; while it is
    // (the condition byte set), the throw asked for, then the idle state,
    // then the signal again.
    const std::vector<uint16_t> s = lay_animations(
        c, kObjects + 2 * kDescriptorSize, kObjects + flow_objects_size(kSlot),
        {{{kList + 0}},
         {{hold_for(150), kList + 0, state(2), look(0x82), kList + 0, kHold}},
         {{hold_for(150), kList + 0, state(0), look(0x80), kList + 0, kHold}},
         {{hold_for(30), kList + 1, look(0x80), kList + 1, kHold}},
         {{hold_for(30), kList + 1, look(0x82), kList + 1, kHold}},
         {{kList + 2, 0xEA04, 0xFC00, state(6), kList + 3, state(9), kList + 3, state(5), kList + 2}}},
        {patroller_tiles, turn_tiles, crusher_tiles, throw_tiles});
    const uint32_t patroller_records = kRecords, crusher_records = kRecords + 24;
    words(c, patroller_records, {s[0], 0x0800, s[1], 0x0800, s[0], 0x0800, s[2], 0x0800, s[3], 0x0800, s[4], 0x0800});
    words(c, crusher_records, {s[5], 0x0800});
    lay_type_descriptor(c, kPatrollerType, kObjects, type_descriptor({0x0AD432, patroller_records, 32, 32, 5000, 100, 0x10, kPatrollerFlags}));
    lay_type_descriptor(c, kCrusherType, kObjects + kDescriptorSize,
                        type_descriptor({0x0ACCBC, crusher_records, 32, 32, 100, 1, 0x10, kCrusherFlags}));
}

}  // namespace fixturecart
