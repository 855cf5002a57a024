// Map mode's marker on the routine bench: the camera, the path facing and
// the controller's single frames (case files), the tile animation's queue
// over a run of frames, the controller's latch, moves and travel, the
// marker's turning, flash and drop-in over many calls, the floor
// comparisons and a flow of controller, camera and sprites on two nodes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "map_nodes.h"

namespace {

using bench::StandInKind;
using maptest::Map;

constexpr uint32_t kController = 0x0A24B2;
constexpr uint32_t kSprites = 0x0A2750;
constexpr uint32_t kPathFacing = 0x0A2992;
constexpr uint32_t kCamera = 0x0A29C2;
constexpr uint32_t kTileAnim = 0x0A2A5A;
constexpr uint32_t kFrameWait = 0x0B61C0;
constexpr uint32_t kFadeOut = 0x0B6B38;
constexpr uint32_t kPlayEffect = 0x1FD922;
constexpr uint32_t kFreeEffects = 0x0A2A2E;
constexpr uint32_t kRandom = 0x0B676A;
// Written in its sign-extended 32-bit form, since the driver stores it as a long and the snapshots
// subtract it from the stored pointer. Code that indexes the RAM image masks it to its low 16 bits
// first.
constexpr uint32_t kRecordBase = 0xFFFF5874;

// --- a driver: the routines of a list called again and again, each pass
// with frame_counter set from a count of its own (interrupts masked, so no
// vertical blank interferes), and after each pass a snapshot of the map
// state block, the record pointer and the camera's pixel words ---

constexpr uint32_t kDriver = 0x1FF000;
// The list has room for eight longs before kLogPtr, so at most seven routines and the closing 0.
// An eighth routine would push the 0 onto the log pointer.
constexpr uint32_t kRoutineList = 0xFF3000;  // longs, 0 ends
constexpr uint32_t kLogPtr = 0xFF3020;
constexpr uint32_t kPassFrame = 0xFF3024;
constexpr uint32_t kPassesLeft = 0xFF3026;
constexpr uint32_t kLog = 0xFF7000;
// Must equal what the driver writes for each pass: 14 longs of map state (56 bytes), the record
// pointer (4) and two camera words (4). Pass reads by these same offsets, so the driver, this size
// and Pass change together.
constexpr uint32_t kEntrySize = 64;

// A pass resets the record pointer first, so records never pile up from one pass to the next, and
// sets the frame count once, so all routines of the list see the same frame. a3 is kept on the
// stack because a called routine may change it. The pass count is tested after the work, so it
// must be at least 1: a 0 would wrap and run 65536 passes.
const char* const kDriverSource = R"(
        move.w  #0x2700,sr
.pass:  move.l  #0xFFFF5874,(display_record_ptr).l
        move.w  (0xFF3024).l,(frame_counter).w
        lea     (0xFF3000).l,a3
.next:  move.l  (a3)+,d0
        beq.s   .log
        move.l  a3,-(sp)
        movea.l d0,a4
        jsr     (a4)
        movea.l (sp)+,a3
        bra.s   .next
.log:   movea.l (0xFF3020).l,a2
        lea     (map_position).l,a3
        moveq   #13,d0
.copy:  move.l  (a3)+,(a2)+
        dbra    d0,.copy
        move.l  (display_record_ptr).l,(a2)+
        move.w  (camera_x).w,(a2)+
        move.w  (camera_y).w,(a2)+
        move.l  a2,(0xFF3020).l
        addq.w  #1,(0xFF3024).l
        subq.w  #1,(0xFF3026).l
        bne.s   .pass
        rts
)";

// Queues one bench call that runs the whole list `passes` times; the caller lays the starting
// state and then reads the snapshots with pass(). The first pass sees first_frame, pass i sees
// first_frame + i. Nothing reads the pad between passes unless a listed routine does, so button
// state laid beforehand is what the first pass starts from.
void drive(bench::Case& c, const std::vector<uint32_t>& routines, int passes, uint16_t first_frame) {
    c.piece_asm(kDriver, kDriverSource);
    c.stand_in(kDriver, StandInKind::Floor);
    for (size_t i = 0; i < routines.size(); ++i) c.ram32(kRoutineList + 4u * static_cast<uint32_t>(i), routines[i]);
    c.ram32(kRoutineList + 4u * static_cast<uint32_t>(routines.size()), 0);
    // The log address in its sign-extended form, $FFFF7000, which the 68000's 24-bit bus takes to
    // the same byte as $FF7000.
    c.ram32(kLogPtr, 0xFF000000u | kLog);
    c.ram16(kPassFrame, first_frame);
    c.ram16(kPassesLeft, static_cast<uint16_t>(passes));
    c.call(kDriver);
    c.frame_limit = 4;
}

// One pass's snapshot.
struct Pass {
    // Points into the Result's final memory, so a Pass must not outlive the Result it was made
    // from.
    const bench::Memories* m;
    uint32_t base;
    // The field is named by its own RAM address and moved to the copy in the log. Only fields
    // within the 56 bytes from map_position on were copied; an address beyond them would read the
    // record pointer, the camera words or the next pass.
    uint16_t w(uint32_t field) const { return benchtest::ram16(*m, base + (field - brmk::map_position)); }
    uint8_t b(uint32_t field) const { return benchtest::ram8(*m, base + (field - brmk::map_position)); }
    uint32_t l(uint32_t field) const { return benchtest::ram32(*m, base + (field - brmk::map_position)); }
    // Records are 18 bytes each and the pass began at kRecordBase, so the distance the pointer
    // moved gives the count: 36 bytes on is 2 records.
    uint32_t records() const { return (benchtest::ram32(*m, base + 56) - kRecordBase) / 18; }
    uint16_t camera_x() const { return benchtest::ram16(*m, base + 60); }
    uint16_t camera_y() const { return benchtest::ram16(*m, base + 62); }
};
// i counts from 0 and must be below the number of passes driven, while several tests below speak
// of calls counted from 1: call 24 is pass 23.
Pass pass(const bench::Result& r, int i) { return {&r.final, kLog + kEntrySize * static_cast<uint32_t>(i)}; }

// --- case files ---

TEST(MapMarker, CameraCases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "camera_")) benchtest::expect_case_file(file);
}

TEST(MapMarker, PathFacingCases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "path_facing_")) benchtest::expect_case_file(file);
}

TEST(MapMarker, ControllerCases) {
    for (const auto& file : benchtest::case_files(BRMK_MAP_CASES, "controller_")) benchtest::expect_case_file(file);
}

// --- the tile animation ---

// Descriptor k: VRAM $1000 + $200k, 16 + k words, frame f from $100000 +
// $1000k + $100f.
void lay_tile_descriptors(bench::Case& c) {
    // Each descriptor takes 11 words: a VRAM long, a length word and four source longs. For k = 3
    // they are VRAM $1600, 19 words, and frame 2 from $103200. No two sources are alike, so the
    // test can tell descriptor and frame from a queued source address alone.
    std::vector<uint16_t> words;
    for (uint16_t k = 0; k < 8; ++k) {
        const uint32_t vram = 0x1000u + 0x200u * k;
        words.push_back(static_cast<uint16_t>(vram >> 16));
        words.push_back(static_cast<uint16_t>(vram));
        words.push_back(static_cast<uint16_t>(16 + k));
        for (uint16_t f = 0; f < 4; ++f) {
            const uint32_t src = 0x100000u + 0x1000u * k + 0x100u * f;
            words.push_back(static_cast<uint16_t>(src >> 16));
            words.push_back(static_cast<uint16_t>(src));
        }
    }
    c.piece_bytes(brmk::map_tile_anim_table, benchtest::big_endian_words(words));
}

struct Queued {
    uint32_t descriptor, frame;
    bool operator==(const Queued&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Queued& q) { return o << "{" << q.descriptor << ", " << q.frame << "}"; }

// The table shows three groups, each with a counter of its own: descriptors 0 to 2 in frames 0, 8
// and 16, descriptors 5 to 7 in the odd frames, and 4 then 3 in frames 7 and 15. The counter goes
// up before it picks the frame, so the first picture queued is 1, and its low two bits choose: a
// count of 4 gives frame 0 again. The order inside a row is checked too.
TEST(MapTileAnimation, QueuesOnlyOnTheGroupsPhasesEachFrameInTurn) {
    // frame_counter 0 to 16 in turn, counters 0: what each frame queues.
    const std::vector<std::vector<Queued>> want = {
        {{0, 1}, {1, 1}, {2, 1}},                  // 0
        {{5, 1}, {6, 1}, {7, 1}},                  // 1
        {},                                        // 2
        {{5, 2}, {6, 2}, {7, 2}},                  // 3
        {},                                        // 4
        {{5, 3}, {6, 3}, {7, 3}},                  // 5
        {},                                        // 6
        {{5, 0}, {6, 0}, {7, 0}, {4, 1}, {3, 1}},  // 7
        {{0, 2}, {1, 2}, {2, 2}},                  // 8
        {{5, 1}, {6, 1}, {7, 1}},                  // 9
        {},                                        // 10
        {{5, 2}, {6, 2}, {7, 2}},                  // 11
        {},                                        // 12
        {{5, 3}, {6, 3}, {7, 3}},                  // 13
        {},                                        // 14
        {{5, 0}, {6, 0}, {7, 0}, {4, 2}, {3, 2}},  // 15
        {{0, 3}, {1, 3}, {2, 3}},                  // 16
    };
    // Each frame's queue is read back from the DMA queue: one frame per case,
    // the counters carried over from the previous frame's case.
    uint16_t counters[3] = {0, 0, 0};
    for (uint16_t frame = 0; frame < want.size(); ++frame) {
        bench::Case c;
        c.name = "tile animation at frame " + std::to_string(frame);
        lay_tile_descriptors(c);
        c.ram16(brmk::frame_counter, frame);
        // Puts back what the previous frame's case left, so the separate cases behave as one
        // unbroken run.
        for (int g = 0; g < 3; ++g) c.ram16(brmk::map_tile_anim_counters + 2u * g, counters[g]);
        // The vertical blank would flush the queue: the call runs at line 0.
        c.call(kTileAnim);
        c.expect = nlohmann::json::parse(R"({"clobbers": ["d0", "d1", "d2", "d3", "d4", "a0"]})");
        const bench::Result r = benchtest::expect_case(c);
        std::vector<Queued> got;
        // Walks the queue in entries of 10 bytes until a first byte with bit 7 set, which ends it.
        for (uint32_t at = brmk::dma_queue_buffer; !(benchtest::ram8(r.final, at) & 0x80); at += 10) {
            const auto byte = [&](uint32_t i) { return static_cast<uint32_t>(benchtest::ram8(r.final, at + i)); };
            const uint32_t length = byte(1) | byte(2) << 8;
            // The video chip takes a DMA source as a word address, low byte first, so the stored
            // value is half the byte address. $103200 is queued as $081900, in the bytes $00, $19,
            // $08, and the shift restores it.
            const uint32_t source = (byte(3) | byte(4) << 8 | byte(5) << 16) << 1;
            const uint32_t command = byte(6) << 24 | byte(7) << 16 | byte(8) << 8 | byte(9);
            // A VDP command splits the VRAM address: bits 0 to 13 sit in the upper word, bits 14
            // and 15 at the bottom of the lower word. $56000080 thus gives VRAM $1600.
            const uint32_t vram = (command >> 16 & 0x3FFF) | (command & 3) << 14;
            // Undoes the source layout of lay_tile_descriptors: $103200 less $100000, shifted by
            // 12, is descriptor 3, and bits 8 to 11 give frame 2. VRAM address and length are then
            // checked against that same k.
            const uint32_t k = (source - 0x100000) >> 12;
            EXPECT_EQ(byte(0), 2u);
            EXPECT_EQ(command & 0xC00000F0u, 0x40000080u) << "a VRAM write by DMA";
            EXPECT_EQ(vram, 0x1000u + 0x200u * k) << "frame " << frame;
            EXPECT_EQ(length, 16u + k) << "frame " << frame;
            got.push_back({k, (source >> 8) & 0xF});
            // Ends the walk at the ninth entry, more than a full set of eight, so a queue without
            // an end mark fails the comparison instead of running on through RAM.
            if (got.size() > 8) break;
        }
        EXPECT_EQ(got, want[frame]) << "frame " << frame;
        for (int g = 0; g < 3; ++g) counters[g] = benchtest::ram16(r.final, brmk::map_tile_anim_counters + 2u * g);
    }
    // Never reset: the counters only ever count up.
    EXPECT_EQ(counters[0], 8);
    // One count for each time a group was queued: eight odd frames for the first counter, frames
    // 0, 8 and 16 for the second, frames 7 and 15 for the third.
    EXPECT_EQ(counters[1], 3);
    EXPECT_EQ(counters[2], 2);
}

// --- the controller ---

// Two or three nodes on a line: node 0 at (200, 300), node 1 at
// (200 + dx, 300 + dy), node 2 above node 0. The marker rests on node 0 as
// the map start and the node logic leave it, facing its targets.
struct Rest {
    // Targets come in pairs, two bytes each for up, down, left and right, with $FF for a closed
    // way; by default only Right is open, to node 1. Facings count clockwise from up = 0, so 2 is
    // right, 4 down and 6 left.
    int16_t dx = 60, dy = 0;
    uint8_t targets[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1};
    uint16_t facing = 2, target_facing = 2;
};

// Position is held as 16.16 fixed point, the pixel word first and the fraction after it, for X and
// then Y. The marker stands 8 pixels above its node, hence 292 for a node at Y 300. The node it
// came from starts as 7, a node this map lacks, so that an arrival writing 0 there can be seen.
void lay_rest(bench::Case& c, const Rest& rest) {
    Map m;
    m.nodes[0] = {0, 200, 300};
    m.nodes[1] = {0, static_cast<int16_t>(200 + rest.dx), static_cast<int16_t>(300 + rest.dy)};
    m.nodes[2] = {0, 200, 240};
    m.lay(c);
    c.ram16(brmk::map_position, 200).ram16(brmk::map_position + 2, 0);
    c.ram16(brmk::map_position + 4, 292).ram16(brmk::map_position + 6, 0);
    c.ram16(brmk::map_node, 0).ram16(brmk::map_rest_node, 0).ram16(brmk::map_came_from_node, 7);
    c.ram8(brmk::map_node_logic_done, 0xFF);
    c.patches.push_back({bench::Space::Ram, brmk::map_direction_targets, std::vector<uint8_t>(rest.targets, rest.targets + 8)});
    c.ram16(brmk::map_marker_facing, rest.facing).ram16(brmk::map_marker_target_facing, rest.target_facing);
    c.stand_in(kFadeOut, StandInKind::Return);
    c.bypass.push_back(kFadeOut);
}

// Counts the journal's entries for one routine address; the tests use it to see how often a
// stood-in routine was reached.
int journal_count(const bench::Result& r, uint32_t at) {
    int n = 0;
    for (const auto& j : r.journal) n += j.at == at;
    return n;
}

TEST(MapController, ALatchedStartActsOnlyAfterReleaseAndANewPress) {
    // The map start latched Start: held in frames 0 and 1, released in 2,
    // pressed again in 3. Each frame: the vertical blank's pad read, then
    // the controller.
    bench::Case c;
    c.name = "latched Start";
    // With all ways closed no move can start, which leaves Start as the only input that can have
    // an effect.
    lay_rest(c, Rest{.targets = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
    benchtest::pads_as_given(c);
    c.ram8(brmk::joypad_latch, 0x80);
    c.pads = {{0x80, 0}, {0x80, 0}, {0, 0}, {0x80, 0}};
    // Calls alternate between the frame wait and the controller, so the controller of frame i is
    // call 2i + 1 and the last one is calls[7].
    for (int i = 0; i < 4; ++i) c.call(kFrameWait).call(kController);
    c.frame_limit = 8;
    const bench::Result r = benchtest::expect_case(c);
    // This must stop the test when it fails, since back() on an empty journal is undefined. A
    // count of exactly 1 also shows that the Start held in the first two frames did nothing.
    ASSERT_EQ(journal_count(r, kFadeOut), 1);
    const int asked_in = r.journal.back().frame;
    EXPECT_EQ(asked_in, r.calls[7].frame_in) << "only the last controller call, after the new press, enters the level";
    EXPECT_EQ(benchtest::ram16(r.final, brmk::next_level_number), 2);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::level_change_request), 0xFF);
}

TEST(MapController, AHeldDirectionActsAtOnceThoughLatched) {
    bench::Case c;
    c.name = "latched Right";
    lay_rest(c, Rest{});
    benchtest::pads_as_given(c);
    // The latch holds the same bit the pad sends, the situation in which Start above is ignored; a
    // direction starts its move all the same. The call that starts a move takes no step yet, so
    // the count is still the full 60.
    c.ram8(brmk::joypad_latch, 0x08);
    c.pads = {{0x08, 0}};
    c.call(kFrameWait).call(kController);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_node), 1);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_steps_left), 60);
}

TEST(MapController, FramesSinceMoveHoldAtEighty) {
    const struct {
        int calls;
        uint8_t want;
    } rows[] = {{127, 0x7F}, {128, 0x80}, {200, 0x80}};
    // 127 and 128 calls lie on either side of the limit; 200 shows that the byte stays at $80
    // instead of counting on.
    for (const auto& row : rows) {
        bench::Case c;
        c.name = std::to_string(row.calls) + " calls at rest";
        lay_rest(c, Rest{});
        for (int i = 0; i < row.calls; ++i) c.call(kController);
        const bench::Result r = benchtest::expect_case(c);
        EXPECT_EQ(benchtest::ram8(r.final, brmk::map_frames_since_move), row.want) << c.name;
    }
}

// A move to node 1 and `calls` controller calls from its start, the sprite
// facing its way throughout: the steps left after each, the call (0-based)
// that arrived, and the position after the last.
struct Move {
    // counts[0] belongs to the call that starts the move, so it is the full step count. `arrived`
    // stays -1 if the marker never reaches node 1, and x and y are 16.16 values, not pixels.
    std::vector<uint16_t> counts;
    int arrived = -1;
    uint32_t x = 0, y = 0;
};

// Runs the controller alone. Facing and target facing start equal and the sprite routine, which
// picks a new target and turns the marker, is not in the list, so even a move to the left is not
// held up. `calls` must be at least 1, as the end position is read from the last pass.
Move a_move(int16_t dx, int16_t dy, int calls) {
    bench::Case c;
    c.name = "a move of " + std::to_string(dx) + ", " + std::to_string(dy);
    lay_rest(c, Rest{.dx = dx, .dy = dy});
    c.ram8(brmk::button_flags + 7, 0xFF);
    drive(c, {kController}, calls, 0);
    const bench::Result r = benchtest::expect_case(c);
    Move m;
    for (int i = 0; i < calls; ++i) {
        const Pass p = pass(r, i);
        m.counts.push_back(p.w(brmk::map_steps_left));
        // Only the first pass that shows node 1 as rest node is taken. By then the increments must
        // be cleared and the node logic's done flag, laid as $FF, must be back at 0 for the new
        // node.
        if (m.arrived < 0 && p.w(brmk::map_rest_node) == 1) {
            m.arrived = i;
            EXPECT_EQ(p.b(brmk::map_node_logic_done), 0) << c.name;
            EXPECT_EQ(p.w(brmk::map_came_from_node), 0) << c.name;
            EXPECT_EQ(p.l(brmk::map_step_x), 0u) << c.name;
            EXPECT_EQ(p.l(brmk::map_step_y), 0u) << c.name;
        }
    }
    m.x = pass(r, calls - 1).l(brmk::map_position);
    m.y = pass(r, calls - 1).l(brmk::map_position + 4);
    return m;
}

// A travelling frame takes two steps while two are left, so n steps need n / 2 frames, rounded up.
// With 7 the last frame takes the single step that remains and arrives in that same frame.
TEST(MapController, TwoStepsAFrame) {
    // The move starts (count 7), then 4 travelling frames.
    const Move seven = a_move(7, 0, 5);
    EXPECT_EQ(seven.counts, (std::vector<uint16_t>{7, 5, 3, 1, 0}));
    EXPECT_EQ(seven.arrived, 4);
    const Move six = a_move(6, 0, 4);
    EXPECT_EQ(six.counts, (std::vector<uint16_t>{6, 4, 2, 0}));
    EXPECT_EQ(six.arrived, 3);
}

// The longer axis gives the step count and both distances are divided by it: 3 right and 1 down
// make 3 steps of $10000 in X and $5555 in Y.
TEST(MapController, ArrivalTakesTheIncrementsSumWithoutSnapping) {
    // 3 right, 1 down: Y steps of $5555 fall one pixel short of Y - 8.
    const Move down = a_move(3, 1, 3);
    EXPECT_EQ(down.arrived, 2);
    EXPECT_EQ(down.x, 203u << 16);
    // Three times $5555 is $FFFF, one fraction short of a pixel, so Y stays at 292 although the
    // node asks for 301 - 8 = 293.
    EXPECT_EQ(down.y, 292u << 16 | 0xFFFF);
    // 3 left, 1 up: the negative way ends on the node's coordinate.
    const Move up = a_move(-3, -1, 3);
    EXPECT_EQ(up.arrived, 2);
    EXPECT_EQ(up.x, 197u << 16);
    // Only the pixel word is compared here: three steps of -$5555 from 292 leave 291 and a
    // fraction of 1, which still reads as 291.
    EXPECT_EQ(up.y >> 16, 291u);
}

// Both nodes lie on the same spot. The first call starts a move of 0 steps, and the next one
// arrives without touching the position.
TEST(MapController, ACountOfZeroArrivesUnmovedInTheFirstTravellingFrame) {
    const Move none = a_move(0, 0, 2);
    EXPECT_EQ(none.counts, (std::vector<uint16_t>{0, 0}));
    EXPECT_EQ(none.arrived, 1);
    EXPECT_EQ(none.x, 200u << 16);
    EXPECT_EQ(none.y, 292u << 16);
}

// Facing 4 differs from target 3, and without the sprite routine nothing closes the gap. The first
// call still starts the move and sets its 60 steps; the wait applies to the steps alone.
TEST(MapController, NoStepWhileTheMarkerTurns) {
    bench::Case c;
    c.name = "turning";
    lay_rest(c, Rest{.facing = 4, .target_facing = 3});
    c.ram8(brmk::button_flags + 7, 0xFF);
    drive(c, {kController}, 3, 0);
    const bench::Result r = benchtest::expect_case(c);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pass(r, i).w(brmk::map_steps_left), 60) << i;
        EXPECT_EQ(pass(r, i).l(brmk::map_position), 200u << 16) << i;
    }
}

// --- the marker's sprites ---

// A frame table whose entries differ by facing: pieces $00AA0000 + f,
// attribute $0100 + f, flash offsets (10 + f, -3 - f); facing 5's entry
// has no flash.
void lay_frame_table(bench::Case& c) {
    // Each entry is 8 bytes: the piece address, the attribute word and two signed flash offsets, X
    // then Y. Facing 2 gives $00AA0002, $0102, +12 and -5. An X offset of $80 means that the
    // facing has no flash.
    std::vector<uint8_t> bytes;
    for (uint8_t f = 0; f < 8; ++f) {
        const uint8_t flash_x = f == 5 ? 0x80 : static_cast<uint8_t>(10 + f);
        for (uint8_t b : {uint8_t{0x00}, uint8_t{0xAA}, uint8_t{0x00}, f, uint8_t{0x01}, f, flash_x, static_cast<uint8_t>(-3 - f)})
            bytes.push_back(b);
    }
    c.piece_bytes(brmk::map_marker_frame_table, bytes);
    c.piece_bytes(brmk::map_marker_bob_table, benchtest::big_endian_words({0, 1, 2, 3, 4, 3, 2, 1}));
}

// A quiet start from which each test disturbs what it needs: drop phase 1 is a marker that has
// settled, and a flash timer of 500 is far too high for the flash to show in a short run.
void lay_marker(bench::Case& c, uint16_t facing, uint16_t target, uint8_t turn) {
    lay_frame_table(c);
    c.ram16(brmk::map_marker_sprite_pos, 300).ram16(brmk::map_marker_sprite_pos + 2, 250);
    c.ram16(brmk::map_marker_facing, facing).ram16(brmk::map_marker_target_facing, target);
    c.ram8(brmk::map_marker_turn, turn);
    c.ram8(brmk::map_drop_phase, 1);
    c.ram16(brmk::map_flash_timer, 500);
}

// The target comes from the sign of the step increments while map_node and map_rest_node differ,
// and the marker turns the shorter way round. The first step comes at once, the later ones in
// frames divisible by 4. As the run starts at frame 1, those are calls 4, 8 and 12: 1, then 2, 3
// and 4 on the way down.
TEST(MapSprites, TurnsOneStepAtOnceThenEveryFourthFrame) {
    const struct {
        const char* name;
        uint32_t step_x, step_y;
        std::vector<uint16_t> facings;  // after each of 16 calls, frames 1 to 16
    } rows[] = {
        {"down from up: clockwise", 0, 0x10000, {1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4}},
        {"left from up: anticlockwise", 0xFFFF0000, 0, {7, 7, 7, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}},
    };
    for (const auto& row : rows) {
        bench::Case c;
        c.name = row.name;
        lay_marker(c, 0, 0, 1);
        c.ram16(brmk::map_node, 1).ram16(brmk::map_rest_node, 0);
        c.ram32(brmk::map_step_x, row.step_x).ram32(brmk::map_step_y, row.step_y);
        drive(c, {kSprites}, 16, 1);
        const bench::Result r = benchtest::expect_case(c);
        std::vector<uint16_t> got;
        for (int i = 0; i < 16; ++i) got.push_back(pass(r, i).w(brmk::map_marker_facing));
        EXPECT_EQ(got, row.facings) << row.name;
        EXPECT_EQ(pass(r, 15).b(brmk::map_marker_turn), 1) << row.name << ": the turn ends";
        EXPECT_EQ(pass(r, 15).w(brmk::map_marker_target_facing), row.facings.back()) << row.name;
    }
}

TEST(MapSprites, TheMarkerAndFlashRecords) {
    bench::Case c;
    c.name = "records";
    lay_marker(c, 2, 2, 1);
    c.ram16(brmk::map_flash_timer, 10).ram16(brmk::map_drop_offset, 7).ram8(brmk::map_drop_phase, 0xFF);
    c.ram32(brmk::map_drop_speed, 0x00030000);
    c.ram32(brmk::display_record_ptr, kRecordBase);
    c.ram16(brmk::frame_counter, 1);
    c.call(kSprites);
    const bench::Result r = benchtest::expect_case(c);
    const std::vector<uint8_t> want_marker = {0x01, 0x28, 0x00, 0xEF, 0, 0, 0x00, 0xAA, 0x00, 0x02, 0x01, 0x02, 0, 0, 24, 24, 0x36, 0xC8};
    const std::vector<uint8_t> want_flash = {0x01, 0x34, 0x00, 0xEE, 0, 0, 0x00, 0x02, 0xD1, 0x00, 0x40, 0x00, 0, 2, 8, 8, 0x34, 0xC8};
    // Cuts out the 18 bytes of record k; the RAM image is indexed by the low 16 bits of the
    // address.
    const auto record = [&](uint32_t k) {
        const uint32_t at = (kRecordBase & 0xFFFF) + 18 * k;
        return std::vector<uint8_t>(r.final.ram.begin() + at, r.final.ram.begin() + at + 18);
    };
    EXPECT_EQ(record(0), want_marker);  // X 300 - 4, Y 250 - 7 - 4
    EXPECT_EQ(record(1), want_flash);   // X 296 + 12, Y 250 - 5 - 7
    EXPECT_EQ(benchtest::ram32(r.final, brmk::display_record_ptr), kRecordBase + 36);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_flash_timer), 9);
    // Rising: the speed loses $6600 and the offset gains its pixel word.
    EXPECT_EQ(benchtest::ram32(r.final, brmk::map_drop_speed), 0x00030000u - 0x6600u);
    // $30000 less $6600 is $29A00, whose pixel word is 2, so 7 becomes 9. The marker's record
    // above still has Y 250 - 7 - 4, so it was drawn with the offset from before this change.
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_drop_offset), 9);
}

// A drop in progress, a move under way and a running flash timer are all laid ready, so each of
// the values checked would change if the routine went past the pending message.
TEST(MapSprites, NothingWhileTheMessageIsPending) {
    bench::Case c;
    c.name = "message pending";
    lay_marker(c, 0, 0, 1);
    c.ram8(brmk::map_message_pending, 0xFF).ram8(brmk::map_drop_phase, 0).ram16(brmk::map_drop_offset, 50);
    c.ram16(brmk::map_node, 1).ram32(brmk::map_step_y, 0x10000);
    c.ram32(brmk::display_record_ptr, kRecordBase);
    c.call(kSprites);
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_EQ(benchtest::ram32(r.final, brmk::display_record_ptr), kRecordBase);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_drop_offset), 50);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_marker_facing), 0);
    EXPECT_EQ(benchtest::ram16(r.final, brmk::map_flash_timer), 500);
}

// The flash over `calls` calls from a timer of 0, the random word 0 (so
// every reload gives 75): the calls (1-based) that showed it.
std::vector<int> flash_calls(uint16_t facing, int calls) {
    bench::Case c;
    c.name = "flash in facing " + std::to_string(facing);
    lay_marker(c, facing, facing, 1);
    c.ram16(brmk::map_flash_timer, 0);
    bench::Registers zero;
    zero.d[0] = 0;
    c.stand_in(kRandom, StandInKind::Registers, zero);
    c.bypass.push_back(kRandom);
    drive(c, {kSprites}, calls, 0);
    const bench::Result r = benchtest::expect_case(c);
    std::vector<int> shown;
    for (int i = 0; i < calls; ++i)
        if (pass(r, i).records() == 2) shown.push_back(i + 1);
    return shown;
}

TEST(MapSprites, TheFlashShowsSixtyCallsAfterAReloadForSixteen) {
    // Call 1 reloads the timer to 75 and each later call takes 1 off. It is 15 after call 61, when
    // the flash first shows, and 0 after call 76, the last to show it. Call 77 reloads, which
    // makes the period 76 calls.
    std::vector<int> want;
    for (int i = 61; i <= 76; ++i) want.push_back(i);
    for (int i = 61 + 76; i <= 76 + 76; ++i) want.push_back(i);
    EXPECT_EQ(flash_calls(2, 160), want);
    EXPECT_EQ(flash_calls(5, 160), std::vector<int>{}) << "a facing without a flash place";
}

// Phase 0 is falling, $FF rising and 1 settled. `speed` is only the pixel word of the 16.16 speed;
// once the marker has settled, the same word counts calls for the bobbing.
struct Drop {
    uint8_t phase;
    uint16_t offset, speed;
};

std::vector<Drop> drop_from(uint16_t offset, int calls) {
    bench::Case c;
    c.name = "drop from " + std::to_string(offset);
    lay_marker(c, 4, 4, 1);
    c.ram8(brmk::map_drop_phase, 0).ram16(brmk::map_drop_offset, offset).ram32(brmk::map_drop_speed, 0);
    drive(c, {kSprites}, calls, 0);
    const bench::Result r = benchtest::expect_case(c);
    std::vector<Drop> out;
    for (int i = 0; i < calls; ++i) {
        const Pass p = pass(r, i);
        out.push_back({p.b(brmk::map_drop_phase), p.w(brmk::map_drop_offset), p.w(brmk::map_drop_speed)});
    }
    return out;
}

// Falling adds $6600 to the speed in each call, and the speed's pixel word comes off the offset.
// After 23 calls those words sum to 97 of the 100 pixels, and the 9 of the next call lands the
// marker. Each bounce starts at about half the landing speed: 4, then 2, then 1.
TEST(MapSprites, DropFromAHundredBouncesAndSettles) {
    const std::vector<Drop> d = drop_from(100, 100);
    // The calls (1-based) in which the marker lands: phase 0 before, offset 0.
    std::vector<int> landings;
    // A landing leaves phase 0 either for $FF, a bounce, or for 1, the final rest, so testing for
    // any other phase catches both. The 1 added turns the index into a call number.
    for (int i = 1; i < 100; ++i)
        if (d[i - 1].phase == 0 && d[i].phase != 0) landings.push_back(i + 1);
    EXPECT_EQ(landings, (std::vector<int>{24, 47, 59, 66}));
    EXPECT_EQ(d[22].speed, 9) << "the 23rd call falls at 9";
    EXPECT_EQ(d[23].speed, 4) << "landing at 9, rising at 4";
    EXPECT_EQ(d[23].phase, 0xFF);
    EXPECT_EQ(d[23].offset, 0);
    EXPECT_EQ(d[46].speed, 2);
    EXPECT_EQ(d[58].speed, 1);
    EXPECT_EQ(d[65].phase, 1) << "settled in the 66th call";
    EXPECT_EQ(d[64].phase, 0);
    // Then the bob table, a new value every 4 calls.
    for (int i = 66; i < 100; ++i) {
        const uint16_t table[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        // Two bits are dropped from the counter, so counts 1 to 3 still give 0, 4 to 7 give 1, and
        // the table starts over after 32 calls.
        EXPECT_EQ(d[i].offset, table[(d[i].speed >> 2) & 7]) << "call " << i + 1;
        EXPECT_EQ(d[i].speed, d[i - 1].speed + 1);
    }
}

// Even with no height to fall, the marker lands only when the speed's pixel word becomes nonzero:
// $6600 and $CC00 still read as 0, and the third call's $13200 reads as 1. Half of that 1 is 0, so
// it settles instead of bouncing.
TEST(MapSprites, DropFromZeroSettlesInTheThirdCall) {
    const std::vector<Drop> d = drop_from(0, 3);
    EXPECT_EQ(d[0].phase, 0);
    EXPECT_EQ(d[0].offset, 0);
    EXPECT_EQ(d[1].phase, 0);
    EXPECT_EQ(d[1].offset, 0);
    EXPECT_EQ(d[2].phase, 1);
    EXPECT_EQ(d[2].offset, 0);
    EXPECT_EQ(d[2].speed, 0);
}

// --- floor comparisons ---

TEST(MapMarker, CameraAndPathFacingAgreeWithTheFloor) {
    // The generator is seeded with the number in the case name and its sequence is fixed by the
    // standard, so a failing case can be repeated exactly.
    for (uint64_t seed = 1; seed <= 24; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "camera and facing from random state " + std::to_string(seed);
        c.random_seed = seed;
        c.ram16(brmk::map_position, static_cast<uint16_t>(rng() % 2400));
        c.ram16(brmk::map_position + 4, static_cast<uint16_t>(rng() % 1600));
        // Every third seed gets a step of one pixel to the left, every fourth a pixel word of 1
        // downwards, and seeds 12 and 24 get both. The other seeds leave these fields to the
        // random state.
        if (seed % 3 == 0) c.ram32(brmk::map_step_x, 0xFFFF0000);
        if (seed % 4 == 0) c.ram16(brmk::map_step_y, 1);
        c.call(kCamera).call(kPathFacing);
        benchtest::expect_floor_agrees(c);
    }
}

TEST(MapController, OneCallAgreesWithTheFloor) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(static_cast<uint32_t>(seed));
        bench::Case c;
        c.name = "controller from random state " + std::to_string(seed);
        c.random_seed = seed;
        Map m;
        for (int n = 0; n < 6; ++n) {
            maptest::Node node;
            // About a third of the nodes draw a type from 0 to 3, the rest are type 0. Each draw
            // advances the generator, so adding or moving one changes all the cases that follow
            // from the seed.
            node.type = static_cast<uint8_t>(rng() % 3 == 0 ? rng() % 4 : 0);
            node.x = static_cast<int16_t>(rng() % 1200);
            node.y = static_cast<int16_t>(rng() % 1200);
            node.destination = static_cast<uint8_t>(rng() % 6);
            m.nodes[n] = node;
            m.flags[n] = static_cast<uint8_t>(rng());
        }
        m.lay(c);
        // Both are held at 0 because the random state would otherwise fill them too.
        c.ram8(brmk::map_message_pending, 0).ram8(brmk::game_mode, 0);
        const uint16_t node = static_cast<uint16_t>(rng() % 6);
        // Odd seeds rest on a node, as both fields are equal; even seeds are on the way between
        // two, as the fields differ.
        c.ram16(brmk::map_node, node).ram16(brmk::map_rest_node, seed % 2 ? node : static_cast<uint16_t>(node + 1));
        for (int d = 0; d < 4; ++d) c.ram8(brmk::map_direction_targets + 2u * d, static_cast<uint8_t>(rng() % 6));
        // Two seeds in three have a marker that has finished turning, so that steps can be taken;
        // the others keep random facings.
        if (seed % 3) c.ram16(brmk::map_marker_target_facing, 2).ram16(brmk::map_marker_facing, 2);
        // 0 to 4 steps cover an arrival without a step, one with a single step, one with two, and
        // frames after which the move goes on.
        c.ram16(brmk::map_steps_left, static_cast<uint16_t>(rng() % 5));
        c.call(kController);
        benchtest::expect_floor_agrees(c);
    }
}

// --- the flow ---

TEST(MapMarker, RightHeldOnTwoNodesTurnsMovesAndArrives) {
    // The loop's order each frame: controller, camera, sprites; node 1 lies
    // 60 pixels right of node 0. The marker rests facing down (4), as the
    // map start leaves it, with Right open as the node logic leaves it.
    bench::Case c;
    c.name = "flow";
    Rest rest;
    rest.facing = 4;
    rest.target_facing = 4;
    lay_rest(c, rest);
    lay_frame_table(c);
    c.ram8(brmk::map_marker_turn, 1).ram8(brmk::map_drop_phase, 1).ram16(brmk::map_flash_timer, 500);
    c.ram8(brmk::button_flags + 7, 0xFF).ram8(brmk::joypad_buttons, 0x08);
    constexpr int kPasses = 40;
    // Starting at frame 1 fixes the turn: from 4 to 3 in pass 0, and to 2 in pass 3, which is
    // frame 4.
    drive(c, {kController, kCamera, kSprites}, kPasses, 1);
    const bench::Result r = benchtest::expect_case(c);

    const Pass first = pass(r, 0);
    EXPECT_EQ(first.w(brmk::map_node), 1) << "the move starts";
    EXPECT_EQ(first.w(brmk::map_steps_left), 60);
    EXPECT_EQ(first.w(brmk::map_marker_target_facing), 2);
    EXPECT_EQ(first.w(brmk::map_marker_facing), 3) << "the turn's first step at once";
    int moving_from = -1;
    for (int i = 0; i < 34; ++i) {
        const Pass p = pass(r, i);
        const uint16_t x = p.w(brmk::map_position);
        if (p.w(brmk::map_marker_facing) != 2) {
            EXPECT_EQ(x, 200) << "no step while turning, pass " << i;
        }
        if (x != 200 && moving_from < 0) moving_from = i;
        // The sprites and the camera are worked out after the controller in the same pass, so both
        // must match this pass's X, without a frame's delay.
        EXPECT_EQ(p.camera_x(), x - 148) << "the camera follows, pass " << i;
        EXPECT_EQ(p.camera_y(), 292 - 88);
        EXPECT_EQ(p.w(brmk::map_marker_sprite_pos), x + 128);
    }
    // Frame 4 (the fourth pass) completes the turn, the controller steps from the next.
    ASSERT_EQ(moving_from, 4);
    // 60 steps at two a pass take 30 passes: X is 202 in pass 4 and 260 in pass 33, and the rest
    // node changes only in that last one.
    for (int i = moving_from; i < moving_from + 30; ++i) {
        const Pass p = pass(r, i);
        EXPECT_EQ(p.w(brmk::map_position), 200 + 2 * (i - moving_from + 1)) << "two steps, pass " << i;
        const bool arrived = i == moving_from + 29;
        EXPECT_EQ(p.w(brmk::map_rest_node), arrived ? 1 : 0) << "pass " << i;
    }
    const Pass end = pass(r, moving_from + 29);
    EXPECT_EQ(end.b(brmk::map_node_logic_done), 0);
    EXPECT_EQ(end.w(brmk::map_came_from_node), 0);
    EXPECT_EQ(end.w(brmk::map_rest_node), 1);
    EXPECT_EQ(end.w(brmk::map_position), 260);
}

}  // namespace
