// The level start-up (func_0BA73E and its chain: the start-of-level effect
// stubs, the music step func_0BA86E and the fade-in func_0BA88E) and its
// data steps (the clears func_0BA8FA, the common art func_0BA91E, the pools
// and sprites func_0BA98C and the animated tiles func_0BAE5A) on the routine
// bench. The cartridge data the steps read (the opening-message table, the
// fixed sprite lists, the animated-tile lists and the packed common art) is
// laid over the image as small fixtures; the neighbours of later subsystems
// are stood in for and journalled, so each table reads the order and the
// registers of their calls. The flow starts the level of the loader's flow
// check (level_fixture.h) with the real loader, graphics scan, status bar
// set-up and sprite-output reset, then restarts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "level_fixture.h"
#include "packed_block.h"

namespace {

using bench::StandInKind;

// Routines under test.
constexpr uint32_t kStartUp = 0x0BA73E;
constexpr uint32_t kFadeIn = 0x0BA88E;
constexpr uint32_t kClears = 0x0BA8FA;
constexpr uint32_t kArt = 0x0BA91E;
constexpr uint32_t kPools = 0x0BA98C;
constexpr uint32_t kAnimTiles = 0x0BAE5A;

// Neighbours the start-up calls by address.
constexpr uint32_t kModeFfScreen = 0x0BC528;
constexpr uint32_t kLevelStory = 0x0A0878;
constexpr uint32_t kStatusPage = 0x0BC456;
constexpr uint32_t kProgress = 0x0BB516;
constexpr uint32_t kLoader = 0x0BAA74;
constexpr uint32_t kPlace = 0x0B3016;
constexpr uint32_t kStatusBarSetUp = 0x0BB636;
constexpr uint32_t kBgScroll = 0x0B24E0;
constexpr uint32_t kPlaneA = 0x0B1DB6;
constexpr uint32_t kPlaneB = 0x0B1DD0;
constexpr uint32_t kStopVoice = 0x184AD8;
constexpr uint32_t kPlayMusic = 0x1FD83C;
constexpr uint32_t kFadeMode0 = 0x0B697C;
constexpr uint32_t kFadeMode3 = 0x0B6B90;
constexpr uint32_t kFadeMode4 = 0x0B6BC6;
constexpr uint32_t kSeedCells = 0x0B2A1C;
constexpr uint32_t kTriggers = 0x0B1070;
constexpr uint32_t kPoolB = 0x0A409C;
constexpr uint32_t kObjects = 0x0A58A6;
constexpr uint32_t kEffects = 0x0A4B7C;
constexpr uint32_t kVramQueue = 0x0A81B0;
constexpr uint32_t kUnpack = 0x0B6D3E;
constexpr uint32_t kImmediateDma = 0x0B5E08;

// The neighbours of later subsystems (and the sound and fade services whose
// calls the tables read), stood in for with a bare return. Each is also
// bypassed, so the stand-in keeps answering once its translation lands.
const std::vector<uint32_t> kStoodIn = {kModeFfScreen, kLevelStory, kStatusPage, kProgress,  kLoader,
                                        kPlace,        kStatusBarSetUp, kBgScroll, kPlaneA,   kPlaneB,
                                        kStopVoice,    kPlayMusic,  kFadeMode0,  kFadeMode3, kFadeMode4,
                                        kSeedCells,    kTriggers,   kPoolB,      kObjects,   kEffects,
                                        kVramQueue};

constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint32_t kCarried = 0xFF4800;  // an object record the player carries
constexpr uint32_t kStoryByte = brmk::level_view_params + 4;  // $FFF82D
constexpr uint32_t kLastLevelMusic = brmk::level_music + 2;   // $FFFBEA
constexpr uint32_t kRecords = brmk::animated_tile_records;
constexpr uint32_t kRecordsEnd = kRecords + 14 * 25;  // $FF5FB2

// Fixture places in the cartridge.
constexpr uint32_t kAnimLists = 0x1EA000;  // set n's list at kAnimLists + $100 n
constexpr uint32_t kMessages[4] = {0x1E1000, 0x1E1100, 0x1E1200, 0x1E1300};
constexpr uint8_t kLevelSpriteLink = 0x02;
constexpr uint8_t kMapSpriteLink = 0x2A;

uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}

void put16(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}
void put32(std::vector<uint8_t>& v, uint32_t l) {
    put16(v, static_cast<uint16_t>(l >> 16));
    put16(v, static_cast<uint16_t>(l));
}

std::string hex(uint32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "$%06X", v);
    return buf;
}

// The addresses of the journal, in order, keeping those in `of`.
std::vector<uint32_t> journal_of(const bench::Result& r, const std::set<uint32_t>& of) {
    std::vector<uint32_t> out;
    for (const bench::JournalEntry& e : r.journal)
        if (of.count(e.at)) out.push_back(e.at);
    return out;
}
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}
std::string names(const std::vector<uint32_t>& v) {
    std::string s;
    for (uint32_t a : v) s += hex(a) + " ";
    return s;
}

// One animated-tile list entry of the cartridge.
struct AnimEntry {
    uint16_t block;
    uint16_t delay;
    uint32_t tiles;
    uint32_t frames;
};

std::vector<uint8_t> anim_list(const std::vector<AnimEntry>& entries, uint16_t end = 0xFFFF) {
    std::vector<uint8_t> v;
    for (const AnimEntry& e : entries) {
        put16(v, e.block);
        put16(v, e.delay);
        put32(v, e.tiles);
        put32(v, e.frames);
    }
    put16(v, end);
    return v;
}

// The 64 bytes of the fixture's common art, and the packed block of them.
std::vector<uint8_t> common_art_bytes() {
    std::vector<uint8_t> v(64);
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint8_t>(0x11 * (i % 7) + i / 7);
    return v;
}

// The cartridge data every start-up reads, and its neighbours stood in for.
void lay_cartridge(bench::Case& c, const std::vector<std::vector<AnimEntry>>& sets = {{}}) {
    std::vector<uint8_t> messages;
    for (uint32_t m : kMessages) put32(messages, m);
    c.piece_bytes(brmk::opening_message_table, messages);
    // Fixed sprites: Y, size, link, attribute, X; a negative word ends.
    std::vector<uint8_t> level_sprites = {0x00, 0x90, 0x05, 0x01, 0x86, 0x80, 0x00, 0xA0,
                                          0x00, 0x98, 0x0F, kLevelSpriteLink, 0x86, 0x90, 0x01, 0x20};
    put16(level_sprites, 0x8000);
    c.piece_bytes(brmk::fixed_sprites_level, level_sprites);
    std::vector<uint8_t> map_sprites = {0x01, 0x00, 0x00, 0x07, 0xA7, 0x00, 0x00, 0x80,
                                        0x01, 0x08, 0x00, 0x13, 0xA7, 0x01, 0x00, 0x88,
                                        0x01, 0x10, 0x05, kMapSpriteLink, 0xA7, 0x02, 0x00, 0x90};
    put16(map_sprites, 0xFFFF);
    c.piece_bytes(brmk::fixed_sprites_map, map_sprites);
    // The set table (11 longs up to the packed art) and the lists.
    std::vector<uint8_t> table, lists;
    for (uint32_t n = 0; n < 11; ++n) put32(table, kAnimLists + 0x100 * n);
    c.piece_bytes(brmk::animated_tile_lists, table);
    for (size_t n = 0; n < sets.size(); ++n) c.piece_bytes(kAnimLists + 0x100 * static_cast<uint32_t>(n), anim_list(sets[n]));
    c.piece_bytes(brmk::common_art, packtest::encode(common_art_bytes()));
    for (uint32_t at : kStoodIn) {
        c.stand_in(at, StandInKind::Return);
        c.bypass.push_back(at);
    }
}

// A start-up case: the cartridge fixtures, the current player, the level.
bench::Case start_up_case(const std::string& name, uint16_t level) {
    bench::Case c;
    c.name = name;
    lay_cartridge(c);
    c.ram32(brmk::player_object_ptr, kPlayer);
    c.ram16(brmk::level_number, level);
    c.ram16(brmk::voice_slot_last, 0xFFFF);
    c.frame_limit = 20;
    return c;
}

// ---------------------------------------------------------------------------
// The screens between levels.

TEST(LevelStartUp, ScreensBetweenLevels) {
    struct Row {
        const char* name;
        uint16_t level, start_mode, start_flag_word;
        uint8_t state_flag, story;
        std::vector<uint32_t> screens;
    };
    const Row rows[] = {
        {"a level: the mode-$FF screen only", 12, 10, 0, 1, 1, {kModeFfScreen}},
        {"first map entry after a game start: none", 0, 0xFF00, 0, 1, 1, {}},
        {"map entry with $FFF842 set: the progress update only", 0, 12, 0x0100, 1, 1, {kProgress}},
        {"map entry with the byte after $FFF842 set: the progress update only", 0, 12, 0x0001, 1, 1, {kProgress}},
        {"map entry from a level left uncounted: the progress update only", 0, 12, 0, 0, 1, {kProgress}},
        {"map entry after a counted level with a story", 0, 12, 0, 1, 1, {kLevelStory, kStatusPage, kProgress}},
        {"map entry after a counted level without a story", 0, 12, 0, 1, 0, {kStatusPage, kProgress}},
    };
    for (const Row& row : rows) {
        bench::Case c = start_up_case(row.name, row.level);
        c.ram16(brmk::level_start_mode, row.start_mode);
        c.ram16(brmk::level_start_flag, row.start_flag_word);
        c.ram8(brmk::level_state_flag, row.state_flag);
        c.ram8(kStoryByte, row.story);
        c.call(kStartUp);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<uint32_t> want = row.screens;
        want.push_back(kLoader);  // the screens come before the data steps
        EXPECT_EQ(names(journal_of(r, {kModeFfScreen, kLevelStory, kStatusPage, kProgress, kLoader})), names(want))
            << row.name;
        EXPECT_EQ(ram16(r.final, brmk::level_start_mode), row.level) << row.name;
        // Placement, status bar, background and planes only in a level (the
        // map's own start draws its status line).
        const std::vector<uint32_t> level_steps = {kPlace, kStatusBarSetUp, kBgScroll, kPlaneA, kPlaneB};
        EXPECT_EQ(names(journal_of(r, {kPlace, kStatusBarSetUp, kBgScroll, kPlaneA, kPlaneB})),
                  names(row.level ? level_steps : std::vector<uint32_t>{}))
            << row.name;
    }
}

// ---------------------------------------------------------------------------
// The opening message.

TEST(LevelStartUp, OpeningMessage) {
    struct Row {
        const char* name;
        uint16_t level, progress;
        uint8_t running, start_flag, header_byte;
        uint16_t seed_high;
        uint32_t message;
    };
    const Row rows[] = {
        {"a restart sets none", 46, 46, 0xFF, 0, 0x02, 0, 0},
        {"$FFF842 set: none", 46, 46, 0, 1, 0x02, 0, 0},
        {"bit 1 of $FFFCE4 in level 46", 46, 46, 0, 0, 0x02, 0, brmk::opening_message_header},
        {"bit 1 of $FFFCE4 before the special-level test", 30, 30, 0, 0, 0xFF, 0, brmk::opening_message_header},
        {"level 46", 46, 46, 0, 0, 0xFD, 0, brmk::opening_message_level46},
        {"progress level 30, seed high word 6: long 2", 30, 30, 0, 0, 0, 6, kMessages[2]},
        {"progress level 28, seed high word $FFFF: long 3", 7, 28, 0, 0, 0, 0xFFFF, kMessages[3]},
        {"progress level 44, seed high word 4: long 0", 44, 44, 0, 0, 0, 4, kMessages[0]},
        {"progress level 32, seed high word 1: long 1", 32, 32, 0, 0, 0, 1, kMessages[1]},
        {"any other level: none", 31, 31, 0, 0, 0, 6, 0},
        {"map mode: none", 0, 30, 0, 0, 0x02, 6, 0},
    };
    for (const Row& row : rows) {
        bench::Case c = start_up_case(row.name, row.level);
        c.ram16(brmk::progress_level, row.progress);
        c.ram8(brmk::level_running_flag, row.running);
        c.ram8(brmk::level_start_flag, row.start_flag);
        c.ram8(brmk::level_header_bytes, row.header_byte);
        c.ram16(brmk::random_seed, row.seed_high);
        c.ram16(brmk::random_seed + 2, 0x0003);  // the low half is not used
        c.ram32(brmk::sequence_pointer, 0x00ABCDEF);  // the clears take it back to 0
        c.call(kStartUp);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(hex(ram32(r.final, brmk::sequence_pointer)), hex(row.message)) << row.name;
        EXPECT_EQ(ram8(r.final, brmk::level_running_flag), 0xFF) << row.name;
    }
}

// ---------------------------------------------------------------------------
// The start-of-level effect and the music.

TEST(LevelStartUp, StartOfLevelEffect) {
    struct Row {
        const char* name;
        uint16_t level, code;
        uint8_t form;
        uint16_t invulnerable;
    };
    const Row rows[] = {
        {"code 2: form byte $FF", 3, 2, 0xFF, 0},
        {"code 4: form byte 1", 3, 4, 0x01, 0},
        {"code 6: 1000 frames of invulnerability", 3, 6, 0x00, 1000},
        {"code 0: nothing", 3, 0, 0x00, 0},
        {"code 8, undefined: its offset reaches code 2's action", 3, 8, 0xFF, 0},
    };
    for (const Row& row : rows) {
        bench::Case c = start_up_case(row.name, row.level);
        c.ram16(kPlayer + brmk::player_start_effect, row.code);
        c.ram16(brmk::level_music, 0x0010);
        c.ram16(kPlayer + brmk::object_form, 0x0000);
        c.ram8(kPlayer + brmk::object_form + 1, 0x5C);  // the low byte of the form word stays
        c.call(kStartUp);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(ram8(r.final, kPlayer + brmk::object_form), row.form) << row.name;
        EXPECT_EQ(ram8(r.final, kPlayer + brmk::object_form + 1), 0x5C) << row.name;
        EXPECT_EQ(ram16(r.final, kPlayer + brmk::object_invuln_timer), row.invulnerable) << row.name;
        EXPECT_EQ(ram16(r.final, kPlayer + brmk::player_start_effect), 0) << row.name;
        // The effect comes after the placement and before the music.
        EXPECT_EQ(names(journal_of(r, {kPlace, kPlayMusic})), names({kPlace, kPlayMusic})) << row.name;
    }
    // In map mode the code waits for the level.
    bench::Case c = start_up_case("map mode keeps the code", 0);
    c.ram16(kPlayer + brmk::player_start_effect, 6);
    c.call(kStartUp);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(ram16(r.final, kPlayer + brmk::player_start_effect), 6);
    EXPECT_EQ(ram16(r.final, kPlayer + brmk::object_invuln_timer), 0);
}

TEST(LevelStartUp, Music) {
    struct Row {
        const char* name;
        uint16_t voice_slot, level_music, current;
        bool stopped, played;
    };
    const Row rows[] = {
        {"another song, no voice slot", 0xFFFF, 0x0011, 0x0004, false, true},
        {"another song, voice slot 3 stopped first", 3, 0x0011, 0x0004, true, true},
        {"the same song keeps playing, voice slot 0 stopped", 0, 0x0011, 0x0011, true, false},
        {"the same song, no voice slot", 0x8000, 0x0002, 0x0002, false, false},
    };
    for (const Row& row : rows) {
        bench::Case c = start_up_case(row.name, 9);
        c.ram16(brmk::voice_slot_last, row.voice_slot);
        c.ram16(brmk::level_music, row.level_music);
        c.ram16(kLastLevelMusic, 0x0077);
        c.ram16(brmk::music_current, row.current);
        c.call(kStartUp);
        const bench::Result r = benchtest::expect_case(c);
        const auto stops = calls_of(r, kStopVoice);
        const auto plays = calls_of(r, kPlayMusic);
        ASSERT_EQ(stops.size(), row.stopped ? 1u : 0u) << row.name;
        ASSERT_EQ(plays.size(), row.played ? 1u : 0u) << row.name;
        if (row.stopped) {
            EXPECT_EQ(stops[0].regs.D[0] & 0xFFFF, row.voice_slot) << row.name;
        }
        if (row.played) {
            EXPECT_EQ(plays[0].regs.D[0] & 0xFFFF, row.level_music) << row.name;
        }
        EXPECT_EQ(ram16(r.final, kLastLevelMusic), row.played ? row.level_music : 0x0077) << row.name;
        if (row.stopped && row.played) {
            EXPECT_EQ(names(journal_of(r, {kStopVoice, kPlayMusic})), names({kStopVoice, kPlayMusic}));
        }
    }
}

// ---------------------------------------------------------------------------
// The fade-in, called on its own.

TEST(LevelStartUp, FadeInModes) {
    struct Row {
        const char* name;
        uint16_t level;
        uint8_t held_kind;
        uint16_t carried_form, form;
        uint32_t mode;
    };
    const Row rows[] = {
        {"map mode: plain fade", 0, 3, 0, 5, kFadeMode0},
        {"riding (+119 = 3) an object whose form word is 0: mode 3", 4, 3, 0, 5, kFadeMode3},
        {"riding an object whose form word is not 0, form above 0: mode 4", 4, 3, 0x0100, 1, kFadeMode4},
        {"form above 0: mode 4", 4, 2, 0, 0x7FFF, kFadeMode4},
        {"form negative: plain fade", 4, 2, 0, 0xFF00, kFadeMode0},
        {"form 0: plain fade", 4, 0, 0, 0, kFadeMode0},
    };
    for (const Row& row : rows) {
        bench::Case c = start_up_case(row.name, row.level);
        c.ram8(kPlayer + brmk::player_held_kind, row.held_kind);
        c.ram32(kPlayer + brmk::player_attached, kCarried);
        c.ram16(kCarried + brmk::object_form, row.carried_form);
        c.ram16(kPlayer + brmk::object_form, row.form);
        for (uint32_t i = 0; i < 4; ++i) c.ram32(brmk::level_palette_ptrs + 4 * i, 0x111700 + 0x20 * i);
        for (uint32_t i = 0; i < 64; ++i) c.ram16(brmk::palette_shadow + 2 * i, 0x0EEE);
        c.ram16(brmk::vdp_reg1_mirror, 0x8124);  // display off
        c.trace.push_back({brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3});
        c.call(kFadeIn);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(names(journal_of(r, {kFadeMode0, kFadeMode3, kFadeMode4})), names({row.mode})) << row.name;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(ram32(r.final, brmk::palette_source_ptrs + 4 * i), 0x111700 + 0x20 * i) << row.name;
        for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(ram16(r.final, brmk::palette_shadow + 2 * i), 0) << row.name;
        EXPECT_EQ(ram16(r.final, brmk::vdp_reg1_mirror), 0x8164) << row.name;
        EXPECT_EQ(r.final.vdp_reg[1], 0x64) << row.name;
        ASSERT_FALSE(r.writes.empty());
        const bench::Write& last = r.writes.back();
        EXPECT_EQ(last.bytes, (std::vector<uint8_t>{0x81, 0x64})) << row.name << ": the display goes on last";
    }
}

// ---------------------------------------------------------------------------
// The data steps.

// Map mode: no common art, no DMA from $018BC0, the map's fixed sprites and
// no fixed animated record; in a level all of them.
TEST(LevelStartUpData, MapModeAndLevel) {
    for (const uint16_t level : {uint16_t{0}, uint16_t{8}}) {
        bench::Case c;
        c.name = level ? "art and pools in a level" : "art and pools in map mode";
        lay_cartridge(c, {{{30, 0x0104, 0x1E8000, 0x1E9000}}});
        c.stand_in(kImmediateDma, StandInKind::Return);
        c.bypass.push_back(kImmediateDma);
        c.ram16(brmk::level_number, level);
        c.ram8(brmk::scroll_effect_flag, 1);
        c.ram16(brmk::block_tile_table + 8 * 30, 0x2345);
        c.call(kArt).call(kPools);
        const bench::Result r = benchtest::expect_case(c);
        // The sprite-table clear sends its first entry by the same DMA.
        constexpr uint32_t kHiddenSprite = brmk::sprite_table & 0xFFFFFF;
        std::vector<uint32_t> sources;
        for (const auto& e : calls_of(r, kImmediateDma)) sources.push_back(e.regs.D[0] & 0xFFFFFF);
        const std::vector<uint32_t> want_sources =
            level ? std::vector<uint32_t>{brmk::level_art_buffer, brmk::common_tiles, kHiddenSprite,
                                          brmk::level_tiles_bf80, brmk::shared_tile_b700}
                  : std::vector<uint32_t>{kHiddenSprite, brmk::shared_tile_b700};
        EXPECT_EQ(names(sources), names(want_sources)) << c.name;
        EXPECT_EQ(calls_of(r, kSeedCells).size(), level ? 1u : 0u) << c.name;
        // The fixed sprites at the head of the sprite table.
        const int entries = level ? 2 : 3;
        for (int i = 0; i < 8 * entries; ++i)
            ASSERT_EQ(ram8(r.final, brmk::sprite_table + i), c.image[level ? 1 : 2].bytes[i]) << c.name << " byte " << i;
        EXPECT_EQ(ram16(r.final, brmk::reserved_sprite_count), level ? kLevelSpriteLink : kMapSpriteLink) << c.name;
        // The animated tiles: the fixed record in a level, then block 30's.
        const uint32_t own = level ? kRecords + 14 : kRecords;
        if (level) {
            EXPECT_EQ(ram16(r.final, kRecords), 0x0687);
            EXPECT_EQ(ram8(r.final, kRecords + 2), 3);
            EXPECT_EQ(ram8(r.final, kRecords + 3), 0);
            EXPECT_EQ(ram16(r.final, kRecords + 4), 0xFFFF);
            EXPECT_EQ(hex(ram32(r.final, kRecords + 6)), hex(brmk::fixed_anim_frames));
            EXPECT_EQ(hex(ram32(r.final, kRecords + 10)), hex(brmk::fixed_anim_tiles));
        }
        EXPECT_EQ(ram16(r.final, own), 0x0345) << c.name;
        EXPECT_EQ(ram8(r.final, own + 2), 0x04) << c.name;
        EXPECT_EQ(hex(ram32(r.final, own + 6)), hex(0x1E9000)) << c.name;
        EXPECT_EQ(hex(ram32(r.final, own + 10)), hex(0x1E8000)) << c.name;
        EXPECT_EQ(ram8(r.final, own + 14), 0xFF) << c.name;
        // The pools in their order, the sprite output reset among them.
        EXPECT_EQ(names(journal_of(r, {kTriggers, kPoolB, kObjects, kEffects, kVramQueue})),
                  names({kTriggers, kPoolB, kObjects, kEffects, kVramQueue}))
            << c.name;
        EXPECT_EQ(ram32(r.final, 0xFF5E26) & 0xFFFFFF, 0xFF5874u) << c.name << ": display_record_ptr reset";
    }
}

// Whatever the loader left in block 0 and VRAM tile 0, both are blank after
// the clears and the art step; the common art lands at $D0E0 and the level's
// work RAM below the level map is empty.
TEST(LevelStartUpData, TileAndBlockZeroBlankAndCommonArt) {
    bench::Case c;
    c.name = "tile 0 and block 0 blank";
    lay_cartridge(c);
    c.ram16(brmk::level_number, 21);
    for (uint32_t i = 0; i < 32; ++i) c.patches.push_back({bench::Space::Vram, i, {0x5A}});
    c.ram32(brmk::block_tile_table, 0x12345678);
    c.ram32(brmk::block_tile_table + 4, 0x9ABCDEF0);
    c.ram32(brmk::block_tile_table + 8, 0x0001FFFF);   // block 1 stays
    c.ram32(brmk::sequence_pointer, 0x0009E184);
    c.ram16(brmk::camera_table_ptr, 0x1234);
    c.ram16(brmk::camera_table_ptr + 100, 0x5678);     // the last of the 51 words
    c.ram16(brmk::camera_table_ptr + 102, 0x9ABC);     // past them
    c.ram16(0xFF3E00, 0x1111);
    c.ram16(0xFF6E3E, 0x2222);
    c.ram16(brmk::level_map, 0x3333);                   // the level map stays
    c.call(kClears).call(kArt);
    const bench::Result r = benchtest::expect_case(c);
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(r.final.vram[i], 0) << "VRAM byte " << i;
    EXPECT_EQ(ram32(r.final, brmk::block_tile_table), 0u);
    EXPECT_EQ(ram32(r.final, brmk::block_tile_table + 4), 0u);
    EXPECT_EQ(ram32(r.final, brmk::block_tile_table + 8), 0x0001FFFFu);
    EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), 0u);
    EXPECT_EQ(ram16(r.final, brmk::camera_table_ptr), 0);
    EXPECT_EQ(ram16(r.final, brmk::camera_table_ptr + 100), 0);
    EXPECT_EQ(ram16(r.final, brmk::camera_table_ptr + 102), 0x9ABC);
    EXPECT_EQ(ram16(r.final, 0xFF6E3E), 0);
    EXPECT_EQ(ram16(r.final, brmk::level_map), 0x3333);
    // The unpacked art stays in RAM from $FF3E00 and went to VRAM $D0E0.
    const std::vector<uint8_t> art = common_art_bytes();
    for (size_t i = 0; i < art.size(); ++i) {
        ASSERT_EQ(ram8(r.final, 0xFF3E00 + static_cast<uint32_t>(i)), art[i]) << "RAM byte " << i;
        ASSERT_EQ(r.final.vram[0xD0E0 + i], art[i]) << "VRAM byte " << i;
    }
}

// The animated-tile records against a model of the list walk, over fixture
// lists: loaded and unloaded blocks, long lists, both modes.
struct AnimModel {
    std::vector<uint8_t> records;  // from $FF5E54, up to the end byte included
    uint32_t end = 0;
};
AnimModel anim_model(bool level, const std::vector<AnimEntry>& list, const std::vector<uint16_t>& first_words) {
    AnimModel m;
    auto rec = [&](uint16_t tile, uint8_t delay, uint32_t frames, uint32_t tiles) {
        put16(m.records, tile);
        m.records.push_back(delay);
        m.records.push_back(0);
        put16(m.records, 0xFFFF);
        put32(m.records, frames);
        put32(m.records, tiles);
    };
    if (level) rec(0x0687, 3, brmk::fixed_anim_frames, brmk::fixed_anim_tiles);
    for (const AnimEntry& e : list) {
        if (m.records.size() >= 14 * 25) break;
        const uint16_t w = first_words[e.block];
        if (w & 0x8000) continue;
        rec(w & 0x07FF, static_cast<uint8_t>(e.delay), e.frames, e.tiles);
    }
    m.end = kRecords + static_cast<uint32_t>(m.records.size());
    m.records.push_back(0xFF);
    return m;
}

TEST(LevelStartUpData, AnimatedTileRecords) {
    std::mt19937 rng(1234);
    struct Row {
        const char* name;
        bool level;
        int entries;
        int unloaded_percent;
    };
    const Row rows[] = {
        {"level, empty list", true, 0, 0},
        {"map, empty list", false, 0, 0},
        {"level, a few entries some never loaded", true, 6, 40},
        {"map, a few entries some never loaded", false, 6, 40},
        {"level, a long list: 24 of its own after the fixed record", true, 40, 10},
        {"map, a long list: 25", false, 40, 10},
        {"map, exactly 25 loaded", false, 25, 0},
        {"level, every block never loaded", true, 30, 100},
    };
    for (const Row& row : rows) {
        std::vector<AnimEntry> list;
        std::vector<uint16_t> first(512);
        for (uint16_t& w : first) w = static_cast<uint16_t>(rng() % 100 < static_cast<unsigned>(row.unloaded_percent)
                                                                 ? 0x8000 | rng()
                                                                 : rng() & 0x7FFF);
        for (int i = 0; i < row.entries; ++i)
            list.push_back({static_cast<uint16_t>(rng() % 512), static_cast<uint16_t>(rng()),
                            static_cast<uint32_t>(rng() & 0xFFFFFF), static_cast<uint32_t>(rng() & 0xFFFFFF)});
        bench::Case c;
        c.name = row.name;
        lay_cartridge(c, {{}, {}, {}, list});
        c.ram8(brmk::level_header_flag, 3);
        c.ram16(brmk::level_number, row.level ? 2 : 0);
        for (uint32_t b = 0; b < 512; ++b) c.ram16(brmk::block_tile_table + 8 * b, first[b]);
        c.ram8(kRecordsEnd, 0x77);
        c.call(kAnimTiles);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "a0", "a1", "a3"]})");
        const bench::Result r = benchtest::expect_case(c);
        const AnimModel m = anim_model(row.level, list, first);
        for (size_t i = 0; i < m.records.size(); ++i)
            ASSERT_EQ(ram8(r.final, kRecords + static_cast<uint32_t>(i)), m.records[i]) << row.name << " byte " << i;
        EXPECT_EQ(r.cpu.A[1] & 0xFFFFFF, m.end) << row.name;
        if (m.records.size() == 14 * 25 + 1) {
            EXPECT_EQ(m.end, kRecordsEnd) << row.name;
        } else {
            EXPECT_EQ(ram8(r.final, kRecordsEnd), 0x77) << row.name;
        }
    }
}

TEST(LevelStartUpData, AnimatedTilesAgreeWithTheFloor) {
    std::mt19937 rng(99);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        bench::Case c;
        c.name = "animated tiles from random state " + std::to_string(seed);
        c.random_seed = seed;
        // Every graphics set's list, some long, some ending at once.
        std::vector<uint8_t> table;
        for (uint32_t n = 0; n < 256; ++n) put32(table, kAnimLists + 0x200 * (n % 8));
        c.piece_bytes(brmk::animated_tile_lists, table);
        for (uint32_t k = 0; k < 8; ++k) {
            std::vector<AnimEntry> list;
            const int entries = static_cast<int>(rng() % 35);
            for (int i = 0; i < entries; ++i)
                list.push_back({static_cast<uint16_t>(rng() % 512), static_cast<uint16_t>(rng()),
                                static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())});
            c.piece_bytes(kAnimLists + 0x200 * k, anim_list(list, static_cast<uint16_t>(0x8000 | rng())));
        }
        c.trace.push_back({0xFF0000, 0xFFFFFF});
        c.call(kAnimTiles);
        benchtest::expect_floor_agrees(c);
    }
}

// ---------------------------------------------------------------------------
// The case files: the worked examples written once for brmk_routine too.

TEST(LevelStartUp, CaseFiles) {
    for (const auto& file : benchtest::case_files(BRMK_LEVEL_CASES, "startup_")) benchtest::expect_case_file(file);
}

// ---------------------------------------------------------------------------
// The flow: the level of the loader's flow check started for the first
// time and then restarted, with the real loader, graphics scan, status bar
// set-up and sprite-output reset.

constexpr uint32_t kStartPosition = 0x0B33D8;  // the loader's post-scan reports the start marker
constexpr uint32_t kStatusUpdate = 0x0BB724;   // the set-up runs on into the first update
constexpr uint32_t kCopyDecompressor = levelfix::kDecompress;

void not_stood_in(bench::Case& c, uint32_t at) {
    std::erase_if(c.stand_ins, [at](const bench::StandIn& s) { return s.at == at; });
    std::erase(c.bypass, at);
}

TEST(LevelStartUp, FlowFirstStartThenRestart) {
    bench::Case c;
    c.name = "level 2: first start, then a restart";
    // Graphics set 1's animated tiles: block 26, block 28 (never loaded),
    // block 27 (its first word has the priority bit, so it reads as never
    // loaded) and block 25.
    lay_cartridge(c, {{},
                      {{26, 0x0005, 0x1E8000, 0x1E9000},
                       {28, 0x0001, 0, 0},
                       {27, 0x0002, 0, 0},
                       {25, 0x0107, 0x1E8100, 0x1E9100}}});
    not_stood_in(c, kLoader);
    not_stood_in(c, kStatusBarSetUp);
    levelfix::lay_flow_level(c);  // level 2, its stand-ins: the copy decompressor, the start position
    for (bench::Piece& p : c.image)
        if (p.at == brmk::common_art) p.bytes = levelfix::packed(common_art_bytes());
    c.stand_in(kStatusUpdate, StandInKind::Return);
    c.bypass.push_back(kStatusUpdate);
    c.ram32(brmk::player_object_ptr, kPlayer);
    c.ram16(brmk::progress_level, 28);
    c.ram16(brmk::level_start_mode, 0);
    c.ram16(brmk::random_seed, 0x0101);
    c.ram16(brmk::voice_slot_last, 0xFFFF);
    c.ram16(brmk::music_current, 0x0003);
    c.ram8(brmk::freeze_flag, 9);
    c.ram32(brmk::camera_limits, 0x01020304);
    c.ram16(kPlayer + brmk::player_start_effect, 6);
    c.trace.push_back({brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3});
    c.frame_limit = 30;
    c.call(kStartUp);
    // Between the two start-ups the level runs: the message is shown, the
    // level's song plays, a sample effect holds voice slot 4, and a life is
    // lost.
    c.piece_asm(0x1FF000, R"(
        clr.l   (sequence_pointer).w
        move.w  (level_music).w,(music_current).w
        move.w  #4,(voice_slot_last).w
        rts
)");
    c.call(0x1FF000).call(kStartUp);
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_EQ(r.calls.size(), 3u);
    const uint16_t music = ram16(r.final, brmk::level_music);

    // The neighbours in order: the loader unpacks the shadow art and the
    // graphics set and reports the start marker only the first time; the
    // common art is unpacked both times; the song starts once, the voice
    // slot is stopped on the restart.
    const std::set<uint32_t> of = {kModeFfScreen, kCopyDecompressor, kStartPosition, kTriggers, kPoolB,
                                   kObjects,      kEffects,          kVramQueue,     kPlace,    kStatusUpdate,
                                   kBgScroll,     kPlaneA,           kPlaneB,        kStopVoice, kPlayMusic,
                                   kFadeMode0,    kFadeMode3,        kFadeMode4,     kLevelStory, kStatusPage,
                                   kProgress};
    const std::vector<uint32_t> steps = {kCopyDecompressor, kTriggers,     kPoolB,    kObjects, kEffects, kVramQueue,
                                         kPlace,            kStatusUpdate, kBgScroll, kPlaneA,  kPlaneB};
    std::vector<uint32_t> want = {kModeFfScreen, kCopyDecompressor, kCopyDecompressor, kStartPosition};
    want.insert(want.end(), steps.begin(), steps.end());
    want.insert(want.end(), {kPlayMusic, kFadeMode0, kModeFfScreen, kStartPosition});
    want.insert(want.end(), steps.begin(), steps.end());
    want.insert(want.end(), {kStopVoice, kFadeMode0});
    EXPECT_EQ(names(journal_of(r, of)), names(want));
    EXPECT_EQ(calls_of(r, kPlayMusic).at(0).regs.D[0] & 0xFFFF, music);
    EXPECT_EQ(calls_of(r, kStopVoice).at(0).regs.D[0] & 0xFFFF, 4u);

    // Register 1: off first, on last, and off again for the restart.
    std::vector<uint16_t> reg1;
    for (const bench::Write& w : r.writes)
        if (w.bytes.size() == 2 && w.bytes[0] == 0x81) reg1.push_back(static_cast<uint16_t>(w.bytes[0] << 8 | w.bytes[1]));
    ASSERT_GE(reg1.size(), 4u);
    EXPECT_EQ(reg1.front(), 0x8124);
    EXPECT_EQ(reg1.back(), 0x8164);
    const auto on = std::find(reg1.begin(), reg1.end(), 0x8164);
    ASSERT_NE(on, reg1.end());
    ASSERT_NE(on + 1, reg1.end());
    EXPECT_EQ(*(on + 1), 0x8124) << "the restart switches the display off again";

    // What the start-ups leave.
    EXPECT_EQ(ram16(r.final, brmk::level_start_mode), 2);
    EXPECT_EQ(ram8(r.final, brmk::level_running_flag), 0xFF);
    EXPECT_EQ(ram32(r.final, brmk::sequence_pointer), 0u) << "a restart opens with no message";
    EXPECT_EQ(ram8(r.final, brmk::freeze_flag), 0);
    EXPECT_EQ(ram32(r.final, brmk::camera_limits), 0u);
    EXPECT_EQ(ram16(r.final, kPlayer + brmk::object_invuln_timer), 1000);
    EXPECT_EQ(ram16(r.final, kPlayer + brmk::player_start_effect), 0);
    EXPECT_EQ(ram16(r.final, kLastLevelMusic), music);
    EXPECT_EQ(ram16(r.final, brmk::reserved_sprite_count), kLevelSpriteLink);
    EXPECT_EQ(ram8(r.final, brmk::sb_character), 0x80) << "the status bar set-up ran";
    EXPECT_EQ(ram32(r.final, 0xFF5E26) & 0xFFFFFF, 0xFF5874u) << "display_record_ptr reset";
    EXPECT_EQ(r.final.vdp_reg[1], 0x64);
    // The animated tiles of graphics set 1: the fixed record, block 26's,
    // block 25's, the end.
    EXPECT_EQ(ram16(r.final, kRecords), 0x0687);
    EXPECT_EQ(ram16(r.final, kRecords + 14), 0x0026);
    EXPECT_EQ(ram8(r.final, kRecords + 16), 0x05);
    EXPECT_EQ(ram16(r.final, kRecords + 28), 0x0022);
    EXPECT_EQ(ram8(r.final, kRecords + 30), 0x07);
    EXPECT_EQ(hex(ram32(r.final, kRecords + 28 + 6)), hex(0x1E9100));
    EXPECT_EQ(ram8(r.final, kRecords + 42), 0xFF);
    // The scan's tiles and the common art in VRAM; block 0 blank. The art's
    // first tile ($0687, the fixed animation's) shares its bytes with the end
    // of the window's second row, which the window fill and the status bar
    // write after it; the tiles after it stay.
    EXPECT_EQ(ram32(r.final, brmk::block_tile_table), 0u);
    EXPECT_EQ(ram16(r.final, brmk::block_tile_table + 8 * 24), 0x0021);
    for (int byte = 0; byte < 32; ++byte) ASSERT_EQ(r.final.vram[32 * 33 + byte], 0x22) << "VRAM tile 33";
    const std::vector<uint8_t> art = common_art_bytes();
    for (size_t i = 32; i < art.size(); ++i) ASSERT_EQ(r.final.vram[0xD0E0 + i], art[i]) << "common art byte " << i;
}

// A whole start-up of a special level (message by the seed, effect code 4,
// a voice slot to stop, another song) with the translation and in the floor.
TEST(LevelStartUp, FlowAgreesWithTheFloor) {
    bench::Case c = start_up_case("level start-up against the floor", 30);
    c.ram16(brmk::progress_level, 30);
    c.ram16(brmk::random_seed, 0x0002);
    c.ram16(kPlayer + brmk::player_start_effect, 4);
    c.ram16(brmk::voice_slot_last, 1);
    c.ram16(brmk::level_music, 9);
    c.trace.push_back({0xFF0000, 0xFFFFFF});
    c.trace.push_back({brmk::vdp_ctrl_port, brmk::vdp_ctrl_port + 3});
    c.call(kStartUp);
    const bench::Comparison cmp = benchtest::expect_floor_agrees(c);
    EXPECT_EQ(hex(ram32(cmp.translated.final, brmk::sequence_pointer)), hex(kMessages[2]));
}

}  // namespace
