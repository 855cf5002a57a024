// Hits on four objects over frames: once a frame every object with hit
// points left is struck through the hit entry with damage 1, then each
// positive highlight is counted down as the drawing does. The first object
// falls at once; the others take a hit, ignore the next three while their
// highlight runs, and take the next; the level's fourth defeat brings the
// bonus object at the defeated object's position.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

#include "contact_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF400;
constexpr uint32_t kPasses = 0xFF8000;  // passes left, then passes done
constexpr int kObjects = 4;

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        movea.l #0xFFFF46AC,a0\n"
    "        moveq   #3,d7\n"
    "2:      tst.b   object_keep(a0)\n"
    "        beq.s   3f\n"
    "        movea.l #0x0C9B20,a1\n"
    "        moveq   #1,d0\n"
    "        jsr     (0x0B05E6).l\n"
    "3:      tst.b   object_highlight(a0)\n"
    "        ble.s   4f\n"
    "        subq.b  #1,object_highlight(a0)\n"
    "4:      lea     130(a0),a0\n"
    "        dbra    d7,2b\n"
    "        addq.w  #1,(0x00FF8002).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

struct Obj {
    uint8_t hp = 0, highlight = 0, state = 0;
    bool operator==(const Obj&) const = default;
};
struct Snapshot {
    std::array<Obj, kObjects> objs{};
    uint16_t counters = 0;
    uint32_t score = 0;
};

uint32_t record(int i) { return brmk::object_pool + brmk::object_record_size * i; }

TEST(DamageFlow, HitsHighlightsDefeatsAndTheBonusOnTheFourthDefeat) {
    bench::Case c = contact::fixture_case();
    c.name = "hits on four objects over frames";
    c.frame_limit = 16;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.ram16(kPasses, 10);
    c.ram32(brmk::player_object_ptr, contact::sx(brmk::player_record_a));
    const uint8_t hit_points[kObjects] = {1, 2, 3, 2};
    for (int i = 0; i < kObjects; ++i) {
        c.ram8(record(i) + brmk::object_keep, hit_points[i]);
        c.ram16(record(i) + brmk::object_x, static_cast<uint16_t>(0x100 + 0x20 * i));
        c.ram16(record(i) + brmk::object_y, static_cast<uint16_t>(0x80 + i));
        c.ram16(record(i) + brmk::object_width, 16);
        c.ram16(record(i) + brmk::object_height, 16);
        c.ram16(record(i) + brmk::object_box_top, 0x70);
    }
    c.call(kLoop);
    std::map<uint16_t, Snapshot> after;  // by passes done
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        Snapshot s;
        for (int i = 0; i < kObjects; ++i) {
            s.objs[i].hp = benchtest::ram8(m, record(i) + brmk::object_keep);
            s.objs[i].highlight = benchtest::ram8(m, record(i) + brmk::object_highlight);
            s.objs[i].state = benchtest::ram8(m, record(i) + brmk::object_contact_state);
        }
        s.counters = benchtest::ram16(m, brmk::level_counters);
        s.score = benchtest::ram32(m, brmk::score);
        after[benchtest::ram16(m, kPasses + 2)] = s;
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);

    // hit points, highlight, contact state of each object after n passes
    const std::map<uint16_t, std::array<Obj, kObjects>> expected = {
        {1, {{{0, 0, 0x81}, {1, 3, 0}, {2, 3, 0}, {1, 3, 0}}}},
        {2, {{{0, 0, 0x81}, {1, 2, 0}, {2, 2, 0}, {1, 2, 0}}}},
        {4, {{{0, 0, 0x81}, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}}}},
        {5, {{{0, 0, 0x81}, {0, 0, 0x81}, {1, 3, 0}, {0, 0, 0x81}}}},
        {8, {{{0, 0, 0x81}, {0, 0, 0x81}, {1, 0, 0}, {0, 0, 0x81}}}},
        {9, {{{0, 0, 0x81}, {0, 0, 0x81}, {0, 0, 0x81}, {0, 0, 0x81}}}},
    };
    const std::map<uint16_t, std::pair<uint16_t, uint32_t>> tally = {
        {1, {1, 300}}, {4, {1, 300}}, {5, {3, 900}}, {8, {3, 900}}, {9, {4, 1200}}, {10, {4, 1200}}};
    for (const auto& [n, objs] : expected) {
        ASSERT_TRUE(after.count(n)) << "pass " << n;
        for (int i = 0; i < kObjects; ++i) {
            EXPECT_EQ(after[n].objs[i].hp, objs[i].hp) << "pass " << n << " object " << i;
            EXPECT_EQ(after[n].objs[i].highlight, objs[i].highlight) << "pass " << n << " object " << i;
            EXPECT_EQ(after[n].objs[i].state, objs[i].state) << "pass " << n << " object " << i;
        }
    }
    for (const auto& [n, t] : tally) {
        ASSERT_TRUE(after.count(n)) << "pass " << n;
        EXPECT_EQ(after[n].counters, t.first) << "pass " << n;
        EXPECT_EQ(after[n].score, t.second) << "pass " << n;
    }

    // The sounds and the one bonus object, in order.
    std::vector<std::array<uint32_t, 3>> calls;
    for (const auto& j : r.journal)
        if (j.at == 0x1FD922) calls.push_back({j.at, j.regs.D[0] & 0xFFFF, 0});
        else if (j.at == 0x0A5DAE) {
            EXPECT_EQ(j.regs.D[4], 0u) << "the bonus object's state";
            calls.push_back({j.at, j.regs.D[0] & 0xFFFF, (j.regs.D[3] & 0xFFFF) << 16 | (j.regs.D[6] & 0xFFFF)});
        }
    const std::vector<std::array<uint32_t, 3>> want = {
        {0x1FD922, 52, 0}, {0x1FD922, 6, 0},  {0x1FD922, 6, 0},       {0x1FD922, 6, 0},  {0x1FD922, 52, 0},
        {0x1FD922, 6, 0},  {0x1FD922, 52, 0}, {0x0A5DAE, 0x081D, 0x01400082}, {0x1FD922, 52, 0}};
    EXPECT_EQ(calls, want);
}

}  // namespace
