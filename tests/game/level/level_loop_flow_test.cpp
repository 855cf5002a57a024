// The level loop over thousands of frames on the routine bench: from the
// level entry with a level number, the ring of loop head and frame body
// runs with the real frame waits, scroll writers, DMA queue, palette fades
// and upload, random step, status bar update (on the status bar's
// fixture), sprite table build and cell list; the other subsystems'
// routines are stand-ins. The object loop's stand-in plays the level.
// The first flow runs 2400 frames over a small start-up stand-in that does
// what the loop relies on (it clears the exit and return state, marks the
// level running, resets the sprite output) and logs each level it starts:
// a door at frame 1000, a lost life at frame 1600. The second runs the real
// level start-up on the loader's fixture level (level_fixture.h): a lost
// life, then a door back into the level.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "genesis_runtime.h"
#include "level_fixture.h"
#include "loop_fixture.h"
#include "sprite_build_fixture.h"
#include "status_bar_fixture.h"

namespace {

using namespace loopfix;

constexpr uint32_t kCounter = 0xFF0020;  // the object loop stand-in's frame count
constexpr uint32_t kLogCount = 0xFF0022;  // bytes in the start-up log
constexpr uint32_t kLog = 0xFF0040;       // the levels started, one word each

const char* const kStartUp = R"(
        move.w  (0xFF0022).l,d0
        lea     (0xFF0040).l,a0
        move.w  (level_number).w,0(a0,d0.w)
        addq.w  #2,(0xFF0022).l
        lea     (camera_table_ptr).w,a0
        lea     (camera_table_ptr+0x66).w,a1
        jsr     (0x0B6FBA).l
        move.l  (level_palette_ptrs).w,(palette_source_ptrs).w
        move.l  (level_palette_ptrs+4).w,(palette_source_ptrs+4).w
        move.l  (level_palette_ptrs+8).w,(palette_source_ptrs+8).w
        move.l  (level_palette_ptrs+12).w,(palette_source_ptrs+12).w
        st.b    (level_running_flag).w
        move.w  (level_number).w,(level_start_mode).w
        clr.b   (freeze_flag).w
        jsr     (0x0A3A3A).l
        rts
)";

// The cartridge's fragment of the dimmed palette mode, run by the
// interpreter from the grey-level loop: the level halved into all three
// components, on with the loop at $0B6CB2.
const char* const kDimFragment = R"(
        lsr.w   #1,d0
        andi.w  #0xE,d0
        move.w  d0,d1
        lsl.w   #4,d1
        or.w    d1,d0
        lsl.w   #4,d1
        or.w    d1,d0
        move.w  d0,(a0)+
        dbf     d7,.-0x6E
        rts
)";

constexpr uint32_t kPalettes = 0x1FF800;
constexpr uint32_t kVblankHandler = 0x0B5FF0;
constexpr uint32_t kScrollModeStubs = 0x0B5AF4;  // the scroll writers' jump table, mode 0 first

const char* const kObjectLoop = R"(
        addq.w  #1,(0xFF0020).l
        cmpi.w  #1000,(0xFF0020).l
        bne.s   not_door
        move.w  #7,(next_level_number).w
        st.b    (level_change_request).w
not_door:
        cmpi.w  #1600,(0xFF0020).l
        bne.s   done
        move.b  #0xFF,(life_lost_state).w
        move.w  #378,(life_lost_timer).w
        st.b    (life_lost_flag).w
        subq.w  #1,(player_record_a+0x98).w
done:
        rts
)";

TEST(LevelLoopFlow, ThousandsOfFramesWithADoorAndALostLife) {
    bench::Case c;
    c.name = "the ring over 2400 frames";
    statusbar::lay_fixture(c);
    stand_in_all(c);
    for (uint32_t at : {kHead, kBody, kEntry, kRestart, kLoopRestart, kPlainWait, kHscroll, kVscroll, kDmaQueue,
                        kDmaRun, kDmaNow, kVblankWait, kFadeStep, kPaletteUpload, kFadeOut, kDimmed, kFadeIn, kRandom,
                        kRelease, kStatusBar, kSpriteBuild, kCellList, kRangeTest})
        real(c, at);
    own_code(c, loopfix::kStartUp, kStartUp);
    own_code(c, kObjects, kObjectLoop);
    c.piece_asm(brmk::record_bucket_code_rom, spritefix::kBucketRoutine);
    c.piece_asm(brmk::grey_fragment_mode_ff, kDimFragment);
    std::vector<uint8_t> palettes;
    for (int i = 0; i < 64; ++i) {
        const int colour = (i * 0x246) & 0xEEE;
        palettes.push_back(static_cast<uint8_t>(colour >> 8));
        palettes.push_back(static_cast<uint8_t>(colour));
    }
    c.piece_bytes(kPalettes, palettes);
    for (uint32_t i = 0; i < 4; ++i) c.ram32(brmk::level_palette_ptrs + 4 * i, kPalettes + 32 * i);
    benchtest::pads_as_given(c);
    c.ram16(brmk::level_number, 5);
    c.ram16(kPlayerA + brmk::player_base_health, 4);
    c.ram16(kPlayerA + brmk::player_health, 2);
    std::vector<uint8_t> states;
    c.after_frame = [&states](int) { states.push_back(glue_peek8(brmk::life_lost_state)); };
    c.frame_limit = 2400;
    c.call(kSpriteReset).call(kEntry);
    c.expect = {{"end", "frame_limit"}};
    const bench::Result r = benchtest::expect_case(c);

    // The levels started: 5, then 7 through the door, then 7 again after the
    // lost life.
    std::vector<uint16_t> started;
    for (uint32_t i = 0; i < ram16(r.final, kLogCount); i += 2) started.push_back(ram16(r.final, kLog + i));
    EXPECT_EQ(started, std::vector<uint16_t>({5, 7, 7}));
    EXPECT_EQ(ram16(r.final, brmk::level_number), 7);

    // One loop head a frame, every one at the same native depth.
    const auto heads = calls_of(r, kPlayerPalette);
    ASSERT_GT(heads.size(), 2300u);
    std::set<uintptr_t> depths;
    for (const auto& e : heads) depths.insert(e.native_sp);
    EXPECT_EQ(depths.size(), 1u) << "the ring keeps its native stack depth";
    for (size_t i = 1; i < heads.size(); ++i)
        ASSERT_EQ(heads[i].frame, heads[i - 1].frame + 1) << "one frame wait a frame, call " << i;

    // The lost life walked its states: negative, dimmed (1), black (2),
    // then the restart cleared them.
    std::vector<uint8_t> walk;
    for (uint8_t s : states)
        if (walk.empty() || walk.back() != s) walk.push_back(s);
    EXPECT_EQ(walk, std::vector<uint8_t>({0, 0xFF, 1, 2, 0}));
    EXPECT_EQ(calls_of(r, kRemoveAll).size(), 1u);
    EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_health), 4) << "the base health after the restart";
    EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_max_health), 4);
    EXPECT_EQ(ram8(r.final, brmk::life_lost_flag), 0);
    EXPECT_EQ(statusbar::cell(r.final, 0x006), 0x8000 + '2') << "the status bar shows the life lost";

    // Only what the code computes is looked up in the routine table: the
    // bench's two calls, the vertical-blank handler through its RAM slot,
    // the scroll writers' jump table and the dimmed palette's fragment,
    // which has no routine. Every call and jump to a routine known by name
    // runs it without a search.
    std::set<uint32_t> searched;
    for (const auto& [at, n] : r.searches) searched.insert(at);
    EXPECT_EQ(searched, (std::set<uint32_t>{kSpriteReset, kEntry, kVblankHandler, kScrollModeStubs,
                                            brmk::grey_fragment_mode_ff}));
}

// The object loop's stand-in of the second flow, by the vertical blank's
// frame counter (the start-up copies the layouts over the start of work
// RAM): a lost life at frame 300, a door into level 2 at frame 900.
const char* const kObjectLoopDoors = R"(
        cmpi.w  #300,(frame_counter).w
        bne.s   not_lost
        move.b  #0xFF,(life_lost_state).w
        move.w  #378,(life_lost_timer).w
        st.b    (life_lost_flag).w
not_lost:
        cmpi.w  #900,(frame_counter).w
        bne.s   not_door
        move.w  #2,(next_level_number).w
        st.b    (level_change_request).w
not_door:
        rts
)";

TEST(LevelLoopFlow, RealStartUpThroughARestartAndADoor) {
    constexpr uint32_t kModeFfScreen = 0x0BC528;  // the screen before a level: once a level start
    bench::Case c;
    c.name = "level 2 with the real start-up: a lost life, then a door into the level";
    statusbar::lay_fixture(c);
    levelfix::lay_flow_level(c);
    stand_in_all(c);
    for (uint32_t at : {kHead, kBody, kEntry, kRestart, kLoopRestart, kPlainWait, kHscroll, kVscroll, kDmaQueue,
                        kDmaRun, kDmaNow, kVblankWait, kFadeStep, kPaletteUpload, kFadeOut, kDimmed, kFadeIn, kRandom,
                        kRelease, kStatusBar, kSpriteBuild, kCellList, kRangeTest, loopfix::kStartUp, kPalettesOn})
        real(c, at);
    // The start-up's neighbours of later subsystems.
    returns(c, {kModeFfScreen, 0x0A0878u, 0x0BC456u, 0x0B3016u, 0x0B2A1Cu, 0x0B1070u, 0x0A409Cu, 0x0A58A6u,
                0x0A4B7Cu, 0x0A81B0u, 0x184AD8u, 0x0B6B90u, 0x0B6BC6u});
    // The cartridge data the start-up reads.
    c.piece_bytes(brmk::opening_message_table, levelfix::longs({0x1E1000, 0x1E1100, 0x1E1200, 0x1E1300}));
    c.piece_bytes(brmk::fixed_sprites_level, {0x00, 0x90, 0x05, 0x00, 0x86, 0x80, 0x00, 0xA0, 0x80, 0x00});
    c.piece_bytes(brmk::fixed_sprites_map, {0x00, 0x90, 0x05, 0x00, 0x86, 0x80, 0x00, 0xA0, 0x80, 0x00});
    std::vector<uint8_t> sets;
    for (int n = 0; n < 11; ++n) levelfix::put32(sets, 0x1EA000);
    c.piece_bytes(brmk::animated_tile_lists, sets);
    c.piece_bytes(0x1EA000, {0xFF, 0xFF});
    c.piece_bytes(brmk::common_art, levelfix::packed(std::vector<uint8_t>(64, 0x5A)));
    c.piece_asm(brmk::record_bucket_code_rom, spritefix::kBucketRoutine);
    c.piece_asm(brmk::grey_fragment_mode_ff, kDimFragment);
    benchtest::pads_as_given(c);
    own_code(c, kObjects, kObjectLoopDoors);
    c.ram16(brmk::level_start_mode, 0);
    c.ram16(brmk::voice_slot_last, 0xFFFF);
    c.ram16(kPlayerA + brmk::player_base_health, 4);
    c.frame_limit = 1200;
    c.call(kEntry);
    c.expect = {{"end", "frame_limit"}};
    const bench::Result r = benchtest::expect_case(c);

    // Three starts of level 2: the first, the restart after the lost life
    // (its states walked through the real fades), the door.
    const auto starts = calls_of(r, kModeFfScreen);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].frame, 0);
    EXPECT_GT(starts[1].frame, 300);
    EXPECT_GE(starts[2].frame, 900);
    EXPECT_EQ(calls_of(r, kRemoveAll).size(), 1u) << "the lost life's objects removed once";
    EXPECT_EQ(ram16(r.final, brmk::level_number), 2);
    EXPECT_EQ(ram16(r.final, brmk::level_start_mode), 2);
    EXPECT_EQ(ram8(r.final, brmk::level_running_flag), 0xFF);
    EXPECT_EQ(ram8(r.final, brmk::level_change_request), 0) << "the start-up's clears";
    EXPECT_EQ(ram16(r.final, brmk::effect_count), 24);
    EXPECT_EQ(ram8(r.final, brmk::presentation_state), 1);
    EXPECT_EQ(ram16(r.final, brmk::life_lost_state), 0);
    EXPECT_EQ(ram16(r.final, kPlayerA + brmk::player_health), 4) << "the restart gave the base health";

    // The ring ran once a frame at one native depth through all of it.
    const auto heads = calls_of(r, kPlayerPalette);
    ASSERT_GT(heads.size(), 1000u);
    std::set<uintptr_t> depths;
    for (const auto& e : heads) depths.insert(e.native_sp);
    EXPECT_EQ(depths.size(), 1u) << "the ring keeps its native stack depth across the start-ups";
}

}  // namespace
