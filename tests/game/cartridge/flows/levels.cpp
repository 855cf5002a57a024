// The levels flow: the levels of slot 18 (38 and 39), their graphics scan
// through every type of trigger record and item list, the start-of-level
// effects, the player on ground cells of every special class (crumbling,
// sinking, hurting), the horizontal scroll modes and the error halt of the
// mode the game does not allow. flows/levels.script tells the flow.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

constexpr uint16_t kLevelA = fixturecart::flow_level(18), kLevelB = kLevelA + 1;
constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint32_t kCrumbleCell = brmk::level_map + 12 * 128 + 2 * 2;  // row 12, column 2
constexpr uint32_t kErrorHalt = 0x0B6D20, kErrorHaltEnd = 0x0B6D34;

struct Ram {
    const std::vector<uint8_t>& m;
    uint8_t byte(uint32_t a) const { return m[a & 0xFFFF]; }
    uint16_t word(uint32_t a) const { return static_cast<uint16_t>(m[a & 0xFFFF] << 8 | m[(a + 1) & 0xFFFF]); }
    uint8_t pbyte(uint32_t off) const { return byte(kPlayer + off); }
    uint16_t pword(uint32_t off) const { return word(kPlayer + off); }
    uint16_t ground() const { return pword(56); }
};

}  // namespace

FIXTURE_FLOW(levels, 4000) {
    const auto& fr = run.frames();
    int first_b = -1, first_a = -1;
    for (size_t i = 0; i < fr.size(); ++i) {
        if (first_b < 0 && fr[i].level_number == kLevelB && fr[i].presentation == 1) first_b = static_cast<int>(i);
        if (first_a < 0 && fr[i].level_number == kLevelA && fr[i].presentation == 1) first_a = static_cast<int>(i);
    }
    ASSERT_GT(first_b, 0) << "level 39 played";
    ASSERT_GT(first_a, first_b) << "then level 38";

    std::set<int> frames;
    for (int f = first_b; f < first_b + 30; ++f) frames.insert(f);
    for (int f = first_a; f < static_cast<int>(fr.size()); ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);
    const auto ram = [&ms](int f) { return Ram{ms.at(f).m.ram}; };

    // The start effects: code 4 gives level 39's player the form 1, code 6
    // level 38's 1000 frames of invulnerability in place of the ordinary
    // start's 100; each is consumed by its start-up.
    int used_b = -1, used_a = -1;
    for (int f = first_b; f < first_b + 30 && used_b < 0; ++f)
        if (ram(f).pword(0xDE) == 0) used_b = f;
    for (int f = first_a; f < first_a + 30 && used_a < 0; ++f)
        if (ram(f).pword(0xDE) == 0) used_a = f;
    ASSERT_GT(used_b, 0);
    ASSERT_GT(used_a, 0);
    EXPECT_EQ(ram(used_b).pbyte(0x20), 1);
    // The invulnerability counts down once a pass of the level loop, as
    // the loop's frame count counts up; the level's first frame can hold
    // two passes (the start-up ends after the frame's blank).
    const auto at_start = [&](int f) { return ram(f).pword(0x96) + fr[static_cast<size_t>(f)].loop_frames; };
    EXPECT_EQ(at_start(used_a) - at_start(used_b), 900);

    // The graphics scan reaches chunk 2 only through the item list of a
    // trigger record named in row 0, before the ground rows: its block 27
    // takes the first VRAM tile after chunk 0's (source tile 5 as VRAM tile
    // 4; source tile 6, the first blank one, as VRAM tile 0), and chunk 1's
    // block 26 the tiles after it.
    {
        const Ram r = ram(used_b);
        const uint32_t b27 = brmk::block_tile_table + 8 * 27, b26 = brmk::block_tile_table + 8 * 26;
        EXPECT_EQ(r.word(b27), 0x0004);
        EXPECT_EQ(r.word(b27 + 2), 0x0000);
        EXPECT_EQ(r.word(b27 + 4), 0x0004);
        EXPECT_EQ(r.word(b27 + 6), 0x0000);
        EXPECT_EQ(r.word(b26), 0x2005);
        EXPECT_EQ(r.word(b26 + 2), 0x2006);
    }

    // The ground cells, frame by frame in level 38.
    int class1 = 0, class2 = 0, kept = 0, ignored = 0;
    std::set<int> phases;
    std::vector<std::pair<uint16_t, uint16_t>> hits;  // (health after, the ground cell)
    std::vector<std::pair<int, uint16_t>> crumble = {{used_a, ram(used_a).word(kCrumbleCell)}};
    for (int f = used_a + 1; f < static_cast<int>(fr.size()); ++f) {
        const Ram before = ram(f - 1), now = ram(f);
        const uint16_t cell = now.ground();
        if ((cell & 0xEE00) == 0x6200) {
            EXPECT_EQ(now.pbyte(200), 0xFF) << "class 1, frame " << f;
            ++class1;
        }
        if (cell == 0x6418) {
            EXPECT_EQ(now.pbyte(202), 0xFF) << "class 2, frame " << f;
            ++class2;
        }
        if (cell == 0x6018 || cell == 0x6418 || cell == 0x6818 || cell == 0x6218) {
            EXPECT_EQ(now.pbyte(198), 0) << "no sinking, frame " << f;
        }
        if (cell == 0x6618 && before.ground() == 0x6618) {
            // One more frame of sinking: on the ground the collision
            // response, and with it the ground action, runs twice a frame
            // (at the end of the mode's probe entry and again after it in
            // the physics' hand-over), so the counter goes up by 2. The
            // feet the sink table's depth of its phase (one pixel a phase,
            // 1-8) into the cell row of Y 192.
            const uint8_t n = now.pbyte(198);
            EXPECT_EQ(n, static_cast<uint8_t>(before.pbyte(198) + 2)) << "frame " << f;
            EXPECT_EQ(now.pword(4), 0x00C0 + ((n >> 3) & 7) + 1) << "frame " << f;
            phases.insert((n >> 3) & 7);
        }
        if (cell == 0x6C18 && before.ground() == 0x6C18) {
            EXPECT_EQ(now.pbyte(198), before.pbyte(198)) << "class 6 keeps the sinking, frame " << f;
            if (now.pbyte(198) != 0) ++kept;
        }
        if ((cell == 0x6A18 || cell == 0x6E18) && before.pword(0x96) > 100) {
            EXPECT_EQ(now.pword(0x9A), before.pword(0x9A)) << "the power-up's invulnerability, frame " << f;
            ++ignored;
        }
        if (now.pword(0x9A) != before.pword(0x9A)) hits.push_back({now.pword(0x9A), now.ground()});
        if (now.word(kCrumbleCell) != crumble.back().second) crumble.push_back({f, now.word(kCrumbleCell)});
    }
    EXPECT_GT(class1, 0);
    EXPECT_GT(class2, 0);
    EXPECT_EQ(phases.size(), 8u) << "every phase of the sink table";
    EXPECT_GT(kept, 0);
    EXPECT_GT(ignored, 0);
    // Two hits, each taking one health: class 5, then class 7.
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0], std::make_pair(uint16_t{2}, uint16_t{0x6A18}));
    EXPECT_EQ(hits[1], std::make_pair(uint16_t{1}, uint16_t{0x6E18}));
    // The crumbling cell: written as block 10, then blocks 11-14 as
    // crumbling cells ($E200 | block) four frames apart, then gone; the
    // player falls onto row 13's top.
    const std::vector<uint16_t> stages = {0x4018, 0x620A, 0xE20B, 0xE20C, 0xE20D, 0xE20E, 0x0000};
    ASSERT_EQ(crumble.size(), stages.size());
    for (size_t i = 0; i < stages.size(); ++i) EXPECT_EQ(crumble[i].second, stages[i]) << "stage " << i;
    for (size_t i = 3; i < stages.size(); ++i) EXPECT_EQ(crumble[i].first - crumble[i - 1].first, 4) << "stage " << i;
    EXPECT_EQ(ram(crumble.back().first + 20).pword(4), 0x00D0);

    // The shield of level 1 with one hit left takes the hit on class 5: no
    // health lost; it breaks (the protection count goes to 0) and its two
    // pieces, the gunner's shots, are in play from that frame.
    int broken = -1;
    for (int f = first_a + 1; f < static_cast<int>(fr.size()) && broken < 0; ++f)
        if (ram(f - 1).pbyte(0xD6) == 1 && ram(f).pbyte(0xD6) == 0) broken = f;
    ASSERT_GT(broken, 0) << "the shield broken";
    EXPECT_EQ(ram(broken).pword(0x9A), ram(broken - 1).pword(0x9A));
    EXPECT_EQ(ram(broken).ground(), 0x6A18);
    int pieces = 0;
    for (uint32_t r = brmk::object_pool; r < brmk::object_pool + 32 * brmk::object_record_size;
         r += brmk::object_record_size)
        if (ram(broken).word(r + brmk::object_kind) == (0x0400 | fixturecart::kShotType)) ++pieces;
    EXPECT_EQ(pieces, 2);

    // The climb in column 17. With row 10 solid, the jump action finds
    // ground just beyond the box (the ceiling face of the solid cell is
    // no corner): the player keeps climbing where he stands. With row 11
    // made solid under the player taken off the climb and put back on it
    // as he rises, the speed settles onto the floor face of the solid
    // cell at his feet: the climb rests there, its speed gone.
    constexpr uint32_t kRow10 = brmk::level_map + 10 * 128 + 2 * 17, kRow11 = kRow10 + 128;
    int held = 0, settled = -1;
    for (int f = first_a; f < static_cast<int>(fr.size()); ++f) {
        const Ram r = ram(f);
        if (r.word(kRow10) == 0x4018 && r.pbyte(0xC9) != 0) {
            EXPECT_EQ(r.pword(4), 0x00C0) << "frame " << f;
            ++held;
        }
        if (settled < 0 && r.word(kRow11) == 0x4018) settled = f;
    }
    EXPECT_GT(held, 0);
    ASSERT_GT(settled, 0);
    EXPECT_EQ(ram(settled).pbyte(0xC9), 0xFF);
    EXPECT_EQ(ram(settled).pbyte(0x35), 1);
    EXPECT_EQ(ram(settled).pword(0x30), 0);

    // Walked into the wall three cells high, and into the block one cell
    // high and two wide, the player is handed over to the right-wall probe:
    // movement mode 2.
    constexpr uint32_t kWallTop = brmk::level_map + 9 * 128 + 2 * 5, kBlockEnd = brmk::level_map + 11 * 128 + 2 * 6;
    bool on_wall = false, turned = false;
    for (int f = first_a; f < static_cast<int>(fr.size()); ++f) {
        const Ram r = ram(f);
        if (r.pbyte(43) != 2) continue;
        if (r.word(kWallTop) == 0x4018) on_wall = true;
        if (r.word(kWallTop) == 0 && r.word(kBlockEnd) == 0x4018) turned = true;
    }
    EXPECT_TRUE(on_wall) << "the climb hand-off onto the wall";
    EXPECT_TRUE(turned) << "the edge turn round the block";

    // The scroll mode the game does not allow ends in the error halt.
    EXPECT_GE(fr.back().where, kErrorHalt);
    EXPECT_LT(fr.back().where, kErrorHaltEnd);
}
