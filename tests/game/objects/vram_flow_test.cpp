// The queue of plane-A changes in the level loop, frame after frame: nine
// dissolve requests queued with the flag set, each with a list of eight
// masks. The loop head's frame wait, the drain with its slots, the name-table
// reader, the sprite-tile allocation and the DMA run as built (the DMA in the
// bench's floor, journalled); everything else the loop calls is a journalled
// return. The requests start in slots 0-7 on eight successive frames, the
// ninth waits until slot 0 has finished and then takes it; every busy slot
// uploads its picture to its unit each frame it has a mask; the flag clears
// on the frame after the last finish, and only then does the frame go on to
// the object pass. Plane A ends with every block's new cells.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "brmk_layout.h"
#include "loop_fixture.h"

namespace {

using namespace loopfix;

constexpr uint32_t kAllocate = 0x0A38FE;
constexpr int kRequests = 9;
constexpr int kMasks = 8;
constexpr int kFirstUnit = 16;
constexpr uint32_t kMaskList = 0x1FF000;
constexpr uint32_t kMaskRows = 0x1FF100;
constexpr int kFrames = 22;

uint32_t slot(int i) { return brmk::vram_update_slots + brmk::vram_slot_size * static_cast<uint32_t>(i); }
// Request i: block 2 + i at column i, row 3, a dissolve with pattern 0.
uint32_t request(int i) { return static_cast<uint32_t>(2 + i) << 16 | static_cast<uint32_t>(i) << 8 | 3; }
uint16_t plane_offset(int i) { return static_cast<uint16_t>(0x300 + 4 * i); }
// Block b's cells: tiles $40 + 4(b - 2) on, palette 1.
uint16_t new_cell(int i, int k) { return static_cast<uint16_t>(0x2040 + 4 * i + k); }

bench::Case flow_case() {
    bench::Case c;
    c.name = "nine dissolves through the level loop";
    stand_in_all(c);
    level_state(c);
    real(c, kHead);
    real(c, kPlainWait);
    real(c, kVramRequests);
    real(c, kDmaNow);
    c.stand_in(kDmaNow, bench::StandInKind::Floor);
    c.bypass.push_back(kDmaNow);
    // The pattern table's first list: eight masks, each taking one more
    // pixel row of the new tiles, then the end.
    std::vector<uint8_t> list;
    for (int k = 0; k <= kMasks; ++k) {
        const uint32_t at = k < kMasks ? kMaskRows + 32u * static_cast<uint32_t>(k) : 0;
        for (int s = 24; s >= 0; s -= 8) list.push_back(static_cast<uint8_t>(at >> s));
    }
    c.piece_bytes(kMaskList, list);
    std::vector<uint8_t> rows;
    for (int k = 0; k < kMasks; ++k)
        for (int r = 0; r < 8; ++r)
            for (int b = 0; b < 4; ++b) rows.push_back(r <= k ? 0xFF : 0x00);
    c.piece_bytes(kMaskRows, rows);
    c.piece_bytes(brmk::dissolve_pattern_table, {0x00, 0x1F, 0xF0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The blocks, the queue and its flag; one free run of sprite tiles.
    for (int i = 0; i < kRequests; ++i) {
        for (int k = 0; k < 4; ++k)
            c.ram16(brmk::block_tile_table + 8u * static_cast<uint32_t>(2 + i) + 2u * static_cast<uint32_t>(k),
                    new_cell(i, k));
        c.ram32(brmk::vram_request_queue + 4u * static_cast<uint32_t>(i), request(i));
    }
    c.ram16(brmk::plane_vram_base, 0xFFFF);
    c.ram32(brmk::vram_request_read_ptr, 0xFF000000u | brmk::vram_request_queue);
    c.ram32(brmk::vram_request_write_ptr, 0xFF000000u | (brmk::vram_request_queue + 4u * kRequests));
    c.ram8(brmk::vram_request_flag, 0xFF);
    c.ram32(brmk::sprite_free_runs, 0xFF000000u | brmk::sprite_free_run_list);
    c.ram16(brmk::sprite_free_run_list, kFirstUnit);
    c.ram16(brmk::sprite_free_run_list + 2, 64);
    c.ram32(brmk::sprite_free_run_list + 4, 0xFFFFFFFF);
    c.call(kHead);
    c.frame_limit = kFrames;
    c.keep_frames = true;
    return c;
}

// The upload destinations in VRAM of each pass of the loop, by the journal:
// a pass begins where the head, after its frame wait, writes the
// horizontal scroll. The uploads of a busy pass may run on past the frame's
// end, so they are counted by pass, not by frame.
std::map<int, std::set<uint32_t>> uploads_by_pass(const bench::Result& r) {
    std::map<int, std::set<uint32_t>> out;
    int pass = -1;
    for (const bench::JournalEntry& e : r.journal) {
        if (e.at == kHscroll) ++pass;
        if (e.at == kDmaNow) out[pass].insert(e.regs.D[1] & 0xFFFF);
    }
    return out;
}

TEST(VramFlow, NineDissolvesThroughTheLevelLoop) {
    const bench::Case c = flow_case();
    const bench::Result r = bench::run(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::FrameLimit);
    ASSERT_EQ(r.frame_ends.size(), static_cast<size_t>(kFrames));
    EXPECT_TRUE(r.misses.empty());
    // The loop's first frame body runs after the vertical blank of frame 0
    // (the head's wait), the n-th in frame n - 1. Request s < 8 starts in
    // slot s in frame s.
    for (int s = 0; s < 8; ++s) {
        const bench::Memories& m = r.frame_ends[static_cast<size_t>(s)];
        EXPECT_EQ(ram32(m, brmk::vram_request_read_ptr), 0xFF000000u | (brmk::vram_request_queue + 4u * (s + 1)))
            << "frame " << s;
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ(ram16(m, slot(t) + brmk::slot_busy) != 0, t <= s) << "frame " << s << ", slot " << t;
        EXPECT_EQ(ram16(m, slot(s) + brmk::slot_plane_offset), plane_offset(s));
        EXPECT_EQ(ram16(m, slot(s) + brmk::slot_tile_unit), kFirstUnit + s);
    }
    // Frame 8: slot 0 is still busy when the ninth is looked at, and
    // finishes in the service after: the ninth waits.
    EXPECT_EQ(ram32(r.frame_ends[8], brmk::vram_request_read_ptr), 0xFF000000u | (brmk::vram_request_queue + 32));
    EXPECT_EQ(ram16(r.frame_ends[8], slot(0) + brmk::slot_busy), 0);
    EXPECT_NE(ram16(r.frame_ends[8], slot(1) + brmk::slot_busy), 0);
    // Frame 9: it takes slot 0, the lowest freed, and keeps slot 0's unit.
    const bench::Memories& f9 = r.frame_ends[9];
    EXPECT_EQ(ram32(f9, brmk::vram_request_read_ptr), 0xFF000000u | (brmk::vram_request_queue + 36));
    EXPECT_NE(ram16(f9, slot(0) + brmk::slot_busy), 0);
    EXPECT_EQ(ram16(f9, slot(0) + brmk::slot_plane_offset), plane_offset(8));
    EXPECT_EQ(ram16(f9, slot(0) + brmk::slot_tile_unit), kFirstUnit);
    // Every busy slot uploads in each pass it takes a mask: slot s in
    // passes s .. s + 7, the ninth (slot 0 again) in passes 9 .. 16.
    std::map<int, std::set<uint32_t>> expected;
    for (int s = 0; s < 8; ++s)
        for (int f = s; f < s + kMasks; ++f) expected[f].insert(128u * static_cast<uint32_t>(kFirstUnit + s));
    for (int f = 9; f < 9 + kMasks; ++f) expected[f].insert(128u * kFirstUnit);
    EXPECT_EQ(uploads_by_pass(r), expected);
    // The last finish is in frame 17: the flag stays set through it, clears
    // in frame 18, and the object pass runs from frame 18 on, not before.
    EXPECT_EQ(ram16(r.frame_ends[16], slot(0) + brmk::slot_busy) != 0, true);
    EXPECT_EQ(ram16(r.frame_ends[17], slot(0) + brmk::slot_busy), 0);
    EXPECT_EQ(ram8(r.frame_ends[17], brmk::vram_request_flag), 0xFF);
    EXPECT_EQ(ram8(r.frame_ends[18], brmk::vram_request_flag), 0);
    EXPECT_EQ(ram8(r.frame_ends[18], brmk::vram_slots_active), 0);
    EXPECT_EQ(ram32(r.frame_ends[18], brmk::vram_request_write_ptr), 0xFF000000u | brmk::vram_request_queue);
    const auto passes = calls_of(r, kObjects);
    ASSERT_FALSE(passes.empty());
    EXPECT_EQ(passes.front().frame, 18);
    // Plane A shows every block's new cells.
    for (int i = 0; i < kRequests; ++i) {
        EXPECT_EQ(vram16(r.final, 0xC000u + plane_offset(i)), new_cell(i, 0)) << "block " << i;
        EXPECT_EQ(vram16(r.final, 0xC002u + plane_offset(i)), new_cell(i, 1)) << "block " << i;
        EXPECT_EQ(vram16(r.final, 0xC080u + plane_offset(i)), new_cell(i, 2)) << "block " << i;
        EXPECT_EQ(vram16(r.final, 0xC082u + plane_offset(i)), new_cell(i, 3)) << "block " << i;
    }
}

}  // namespace
