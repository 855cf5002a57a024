// The arena flow: the ten-command arena object of slot 12's level through
// its commands, played: the hops measured to the next landing cell, the
// turn at the arena's edge, the children and their limit, the swallowed
// object and the broken floor, the drop, the rise and the hover with its
// volleys.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::ram_byte;
using fixtureflow::ram_long;
using fixtureflow::ram_word;

using fixturecart::kArenaChildType;
using fixturecart::kArenaPreyType;
using fixturecart::kArenaType;
using fixturecart::kArenaWalkerType;
using Ram = std::vector<uint8_t>;

using fixtureflow::ram_long;
using fixtureflow::ram_word;

// A live record of the object pool, the fields the arena's commands use.
struct Rec {
    uint32_t at = 0;
    uint8_t kind = 0, type = 0, state = 0, selector = 0, airborne = 0, x_dir = 0, facing = 0;
    uint16_t x = 0, y = 0, hold = 0;
    uint32_t x_speed = 0, y_speed = 0, grabbed = 0;
};

std::vector<Rec> live(const Ram& ram) {
    std::vector<Rec> out;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t r = brmk::object_pool + 130 * i;
        if (ram_byte(ram, r + 30) == 0xFF) continue;
        out.push_back({r, ram_byte(ram, r + 30), ram_byte(ram, r + 31), ram_byte(ram, r + 33), ram_byte(ram, r + 60),
                       ram_byte(ram, r + 61), ram_byte(ram, r + 52), ram_byte(ram, r + 20), ram_word(ram, r), ram_word(ram, r + 4),
                       ram_word(ram, r + 74), ram_long(ram, r + 44), ram_long(ram, r + 48), ram_long(ram, r + 70)});
    }
    return out;
}

std::optional<Rec> first_of(const Ram& ram, uint8_t kind, uint8_t type) {
    for (const Rec& r : live(ram))
        if (r.kind == kind && r.type == type) return r;
    return std::nullopt;
}

Rec arena(const Ram& ram) {
    const std::optional<Rec> a = first_of(ram, 4, kArenaType);
    EXPECT_TRUE(a.has_value()) << "the arena object in play";
    return a.value_or(Rec{});
}

int count_of(const Ram& ram, uint8_t type) {
    int n = 0;
    for (const Rec& r : live(ram)) n += r.kind == 4 && r.type == type;
    return n;
}

// The cell word of level_map at a column of the arena's floor row.
uint16_t floor_cell(const Ram& ram, int column) {
    return ram_word(ram, brmk::level_map + 128 * fixturecart::kArenaFloorRow + 2 * static_cast<uint32_t>(column));
}

std::set<int> span(int from, int to, int step = 1) {
    std::set<int> s;
    for (int f = from; f <= to; f += step) s.insert(f);
    return s;
}

}  // namespace

FIXTURE_FLOW(arena, 6000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::flow_level(fixturecart::kArenaSlot) && fr[i].presentation == 1)
            start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the arena's level";
    const int end = static_cast<int>(fr.size()) - 1;

    // Every fourth frame, to find the stretches of the play.
    const auto sparse = run.machines_at(span(start + 8, end, 4));
    int turned = -1, found = -1, four = -1;
    int most_walkers = 0;
    bool child_after_four = false;
    for (const auto& [f, m] : sparse) {
        const Ram& ram = m.m.ram;
        const Rec a = arena(ram);
        if (turned < 0 && a.x_dir == 0) turned = f;
        if (found < 0 && a.selector == 0x82) found = f;
        const int walkers = count_of(ram, kArenaWalkerType);
        most_walkers = std::max(most_walkers, walkers);
        if (four < 0 && walkers == 4) four = f;
        if (four >= 0 && f > four + 4 && count_of(ram, kArenaChildType) > 0) child_after_four = true;
    }
    ASSERT_GT(turned, 0) << "the arena turned at its edge";
    ASSERT_GT(found, 0) << "the arena found the kind-8 object";
    // Command 4 sets a child only while fewer than four objects of type 59
    // live: each child turns into one, and with four of them no child comes.
    EXPECT_EQ(most_walkers, 4);
    EXPECT_GT(four, 0);
    EXPECT_FALSE(child_after_four) << "a child set while four walkers live";

    // From the level's start to the turn, every frame: the boomerang thrown
    // and caught, the hops, the first child, the edge.
    const auto first = run.machines_at(span(start, turned));
    bool gap_jump = false, edge = false, child = false, walked = false, thrown = false, caught = false, rethrown = false,
         rolled = false, boxed = false;
    for (auto it = std::next(first.begin()); it != first.end(); ++it) {
        const Ram& before = std::prev(it)->second.m.ram;
        const Ram& now = it->second.m.ram;
        const std::optional<Rec> t0 = first_of(before, 4, fixturecart::kArenaThrowerType),
                                 t = first_of(now, 4, fixturecart::kArenaThrowerType);
        const std::optional<Rec> b0 = first_of(before, 4, fixturecart::kArenaBoomerangType),
                                 b = first_of(now, 4, fixturecart::kArenaBoomerangType);
        // The throw: the player 96 pixels in front of the thrower; the
        // boomerang, tied to it, leaves the way it faces at 6 pixels a
        // frame, and each frame of its flight count (50 at the throw) takes
        // 1/8 pixel a frame off its speed while it flies on away from it.
        if (t && b && t->state == 1 && (ram_long(now, b->at + 68) & 0xFFFFFF) == t->at) {
            const int count = ram_word(now, b->at + 72);
            if (count > 10 && b->x_dir == 0xFF) {
                EXPECT_EQ(t->selector, 0x81);
                EXPECT_EQ(ram_long(now, t->at + 72) & 0xFFFFFF, b->at);
                EXPECT_EQ(b->x_dir, t->facing);
                EXPECT_EQ(b->x_speed, 0x00060000u - 0x2000u * static_cast<uint32_t>(50 - count));
                thrown = true;
            }
        }
        // The catch, only once the flight count has run out: the thrower
        // walks and watches again, untied, and throws again.
        if (t0 && t && b0 && !b) {
            EXPECT_EQ(ram_word(before, b0->at + 72), 0);
            caught = true;
        }
        if (caught && t && t->state == 0) {
            EXPECT_EQ(t->selector, 0x80);
            EXPECT_EQ(ram_long(now, t->at + 72), 0u);
        }
        if (caught && t && t->state == 1) rethrown = true;
        // The roller alone on its ledge: friction takes 1/8 pixel a frame
        // off its start speed (a pixel a frame) until it stops: direction
        // 1 and look $80; its contact walk meets nothing.
        if (const std::optional<Rec> r = first_of(now, 4, fixturecart::kArenaRollerType)) {
            EXPECT_EQ((0x00010000u - r->x_speed) % 0x2000u, 0u);
            // Friction that leaves exactly 0 does not stop it yet: the next
            // frame's goes below 0.
            if (r->x_speed == 0 && r->x_dir != 1) {
                EXPECT_EQ(r->selector, 0x81);
            }
            if (r->x_dir == 1) {
                EXPECT_EQ(r->x_speed, 0u);
                EXPECT_EQ(r->selector, 0x80);
                rolled = true;
            }
        }
        // The emerger's box from its next frame, whose display list cycles
        // its picture with command 66 before its piece entry: the walk steps
        // over the command's table and takes the piece (offsets -8, -16 as
        // they are, the emerger facing left and up), then the box is trimmed
        // by 6 (3 each side). (Once its animation has started: before, it
        // has no frame list.)
        const std::optional<Rec> e0 = first_of(before, 4, fixturecart::kArenaEmergerType),
                                 e = first_of(now, 4, fixturecart::kArenaEmergerType);
        if (e0 && e && e0->x == e->x && e0->y == e->y && e->facing == 0xFF && ram_byte(now, e->at + 21) == 0xFF &&
            ram_long(now, e->at + 26) != 0) {
            EXPECT_EQ(ram_word(now, e->at + 12), e->x - 8 + 3);
            EXPECT_EQ(ram_word(now, e->at + 14), e->y - 16 + 3);
            EXPECT_EQ(ram_word(now, e->at + 80), ram_word(now, e->at + 82)) << "a square piece";
            boxed = true;
        }
        if (!first_of(before, 4, kArenaType) || !first_of(now, 4, kArenaType)) continue;
        const Rec a0 = arena(before), a = arena(now);
        // Command 2 from column 12 leftwards: column 11 is a gap, so the
        // measure found the landing cell 2 cells ahead: 2 x $8000, and the
        // 32 frames of the move take it 32 pixels, to column 10.
        if (!a0.airborne && a.airborne && a0.x == 200 && a.x_dir == 0xFF) {
            EXPECT_EQ(a.x_speed, 0x00010000u);
            for (auto j = it; j != first.end(); ++j)
                if (!arena(j->second.m.ram).airborne) {
                    EXPECT_EQ(arena(j->second.m.ram).x, 168);
                    break;
                }
            gap_jump = true;
        }
        // Command 1 at X 136 moving left: 136 - 16 is at most 128, the
        // arena's edge: look 1, the X speed as it was; command 3 follows:
        // both direction bytes turned over, look 0.
        if (a.selector == 0x81 && a0.selector != 0x81) {
            EXPECT_EQ(a.x, 136);
            EXPECT_EQ(a.x_dir, 0xFF);
            EXPECT_EQ(a.x_speed, a0.x_speed);
            edge = true;
        }
        if (a0.selector == 0x81 && a.selector == 0x80) {
            EXPECT_EQ(a.x_dir, 0x00);
            EXPECT_EQ(a.facing, 0x00);
            EXPECT_EQ(a.x, 136);
        }
        // The first child: 20 pixels to the side the arena faces away from
        // (it faces left, so right of it) and 24 up, airborne, at rest.
        if (!child && count_of(before, kArenaChildType) == 0 && count_of(now, kArenaChildType) == 1) {
            const Rec c = *first_of(now, 4, kArenaChildType);
            EXPECT_EQ(a.facing, 0xFF);
            EXPECT_EQ(c.x, a.x + 20);
            EXPECT_EQ(c.y, a.y - 24);
            EXPECT_EQ(c.airborne, 0xFF);
            EXPECT_EQ(c.x_speed, 0u);
            EXPECT_EQ(c.x_dir, 1);
            child = true;
        }
        // A walker on the floor: its speed a whole pixel a frame (the
        // fraction left as it was), the look latched last frame ($80).
        for (const Rec& w : live(now)) {
            if (w.type != kArenaWalkerType || w.airborne) continue;
            for (const Rec& w0 : live(before))
                if (w0.at == w.at && w0.type == kArenaWalkerType && !w0.airborne && w0.y == w.y && w0.selector == 0x80) {
                    EXPECT_EQ(w.x_speed >> 16, 1u);
                    EXPECT_EQ(w.x_speed & 0xFFFF, w0.x_speed & 0xFFFF);
                    EXPECT_EQ(w.selector, 0x80);
                    walked = true;
                }
        }
    }
    EXPECT_TRUE(thrown) << "the boomerang thrown";
    EXPECT_TRUE(caught) << "the boomerang caught";
    EXPECT_TRUE(rethrown) << "thrown again";
    EXPECT_TRUE(rolled) << "the roller at rest";
    EXPECT_TRUE(boxed) << "the emerger's box";
    EXPECT_TRUE(gap_jump) << "the jump over the gap";
    EXPECT_TRUE(edge) << "the measure at the edge";
    EXPECT_TRUE(child) << "a child set";
    EXPECT_TRUE(walked) << "a walker on the floor";

    // The swallow: the object found 16 pixels ahead is deleted, the
    // breakable cell ahead cleared, and both spans of the floor row collapse
    // between their gaps; the landing cells at the spans' ends stay.
    const auto grab = run.machines_at(span(found - 8, found + 24));
    int swallowed = -1;
    uint32_t prey = 0;
    for (const auto& [f, m] : grab) {
        const Ram& ram = m.m.ram;
        const std::optional<Rec> p = first_of(ram, 8, kArenaPreyType);
        if (p) prey = p->at;
        if (!p && swallowed < 0) swallowed = f;
    }
    ASSERT_GT(swallowed, 0) << "the kind-8 object swallowed";
    {
        const Ram& before = grab.at(swallowed - 1).m.ram;
        // The frame's work runs on past the frame's end: the cells, two
        // frames on.
        const Ram& after = grab.at(swallowed + 2).m.ram;
        const Rec a = arena(before);
        EXPECT_EQ(a.grabbed & 0xFFFFFF, prey);
        EXPECT_EQ(a.x, 16 * 34 + 8) << "the arena beside the object, moving right";
        EXPECT_EQ(a.selector, 0x82);
        EXPECT_EQ(floor_cell(before, fixturecart::kArenaPreyColumn), 0x4008);
        EXPECT_EQ(floor_cell(after, fixturecart::kArenaPreyColumn), 0);
        for (int col = 12; col <= 17; ++col) EXPECT_EQ(floor_cell(after, col), 0) << "column " << col;
        for (int col = 26; col <= 31; ++col) EXPECT_EQ(floor_cell(after, col), 0) << "column " << col;
        for (int col : {10, 19, 24, 33, 34}) EXPECT_EQ(floor_cell(after, col), 0x401A) << "column " << col;
    }

    // The drop, the rise and the hover, every frame.
    int drop_end = -1;
    for (const auto& [f, m] : sparse)
        if (f > found && arena(m.m.ram).state == 8) {
            drop_end = f;
            break;
        }
    ASSERT_GT(drop_end, 0) << "the rise ended";
    const auto late = run.machines_at(span(found, std::min(end, drop_end + 400)));
    int landed = -1, risen = -1, setup = -1;
    bool clamped = false, turned_right = false;
    std::vector<int> shots;
    for (auto it = std::next(late.begin()); it != late.end(); ++it) {
        const int f = it->first;
        const Ram& before = std::prev(it)->second.m.ram;
        const Ram& now = it->second.m.ram;
        const Rec a0 = arena(before), a = arena(now);
        // Command 6 lands the drop where it reaches Y 576: command 7 after
        // a hold of 50 frames.
        if (landed < 0 && a.state == 7) {
            landed = f;
            EXPECT_GE(a.y, 576);
            EXPECT_LT(a0.y, 576);
            EXPECT_EQ(a.airborne, 0);
            EXPECT_EQ(a.hold, 50);
        }
        // Command 7: a pixel up a frame, look 3; at Y 352 command 8 after
        // another hold of 50, the speeds cleared.
        if (landed >= 0 && risen < 0 && a0.state == 7 && a0.hold == 0) {
            EXPECT_EQ(a.y, a0.y - 1);
            EXPECT_EQ(a.selector, 0x83);
            if (a.state == 8) {
                risen = f;
                EXPECT_EQ(a.y, 352);
                EXPECT_EQ(a.hold, 50);
                EXPECT_EQ(a.x_speed, 0u);
                EXPECT_EQ(a.y_speed, 0u);
            }
        }
        if (risen < 0 || a0.hold != 0) continue;
        // Command 8: the volley set up at once (its counters 0), the first
        // shot 15 frames later, then one every 2 frames, six in all, each 16
        // pixels on the side the arena faces and 50 up from where it was.
        if (setup < 0 && ram_byte(now, a.at + 78) == 6) setup = f;
        for (const Rec& s : live(now)) {
            if (s.kind != 4 || s.type != 0x11 || shots.size() == 6) continue;
            bool old = false;
            for (const Rec& s0 : live(before)) old = old || (s0.at == s.at && s0.type == 0x11 && s0.kind == 4);
            if (old) continue;
            shots.push_back(f);
            EXPECT_EQ(s.x, a0.facing ? a0.x - 16 : a0.x + 16);
            EXPECT_EQ(s.y, a0.y - 50);
            EXPECT_EQ(s.facing, a0.facing);
            EXPECT_EQ(s.airborne, 0xFF);
        }
        // In front of the player, who faces left at X 72 until he turns: the
        // target is left of the arena's box, so it stays at X 48 at the top
        // speed.
        EXPECT_GE(a.x, 48);
        turned_right = turned_right || ram_byte(now, brmk::player_record_a + 20) == 0;
        if (!turned_right && a.x == 48 && a0.x == 48) {
            EXPECT_EQ(a.x_speed, 0x00020000u);
            EXPECT_EQ(a.x_dir, 0xFF);
            clamped = true;
        }
    }
    EXPECT_GT(landed, 0) << "the drop landed";
    EXPECT_TRUE(clamped) << "held at the box's left edge";
    ASSERT_GT(setup, 0) << "the volley set up";
    ASSERT_GE(shots.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(shots[i], setup + 15 + 2 * static_cast<int>(i));
}
