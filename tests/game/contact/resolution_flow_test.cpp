// A player falling onto a kind-4 object, three frames in the game's order:
// a stand-in for the physics moves the player by its speed, the contact
// set-up builds the contact box, and the object's contact entry tests it and
// hands the touch to the resolution. The first frame has no contact, the
// second is a stomp with its bounce and damage 4 to the object (the damage
// chain runs as built), the third, rising, comes to nothing.
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "contact_bench.h"

namespace {

constexpr uint32_t kLoop = 0x1FF600;
constexpr uint32_t kPasses = 0xFF8000;  // passes left, then passes done

const char* const kFrameLoop =
    "1:      jsr     (0x0B61C0).l\n"
    "        movea.l (player_object_ptr).w,a0\n"
    "        move.w  player_x(a0),player_prev_x(a0)\n"
    "        move.w  player_y(a0),d0\n"
    "        move.w  d0,player_prev_y(a0)\n"
    "        subi.w  #32,d0\n"
    "        move.w  d0,object_box_top(a0)\n"
    "        move.w  object_y_speed(a0),d1\n"
    "        tst.b   object_y_dir(a0)\n"
    "        beq.s   2f\n"
    "        neg.w   d1\n"
    "2:      add.w   d1,player_y(a0)\n"
    "        jsr     (0x0B340A).l\n"
    "        movea.l (player_object_ptr).w,a2\n"
    "        movea.l #0xFFFF46AC,a0\n"
    "        jsr     (0x0AF4BE).l\n"
    "        addq.w  #1,(0x00FF8002).l\n"
    "        subq.w  #1,(0x00FF8000).l\n"
    "        bne.s   1b\n"
    "        rts\n";

// What each pass leaves: the player's Y, +$48, vertical speed and
// direction, the contact delay; the object's contact bits, hit points and
// highlight.
struct Snapshot {
    uint16_t y = 0, ground_y = 0;
    uint32_t speed = 0;
    uint8_t dir = 0, delay = 0, bits = 0, hit_points = 0, highlight = 0;
    bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Snapshot& s) {
    return os << "{y " << s.y << ", +$48 " << s.ground_y << ", speed $" << std::hex << s.speed << ", dir $"
              << int(s.dir) << ", delay " << std::dec << int(s.delay) << ", bits $" << std::hex << int(s.bits)
              << ", hit points " << std::dec << int(s.hit_points) << ", highlight " << int(s.highlight) << "}";
}

TEST(ContactResolutionFlow, NoContactThenAStompWithBounceThenNothingWhileRising) {
    bench::Case c;
    c.name = "a player falling onto a kind-4 object";
    c.frame_limit = 8;
    c.piece_asm(kLoop, kFrameLoop);
    c.stand_in(kLoop, bench::StandInKind::Floor);
    c.ram16(kPasses, 3);
    const uint32_t rec = contact::sx(brmk::player_record_a);
    const uint32_t obj = brmk::object_pool;
    c.ram32(brmk::player_object_ptr, rec);
    // The main character 16 x 32, falling at 10 a frame from Y 90 at X 100.
    c.ram16(rec + brmk::player_x, 100);
    c.ram16(rec + brmk::player_y, 90);
    c.ram16(rec + brmk::object_box_left, 92);
    c.ram16(rec + brmk::object_width, 16);
    c.ram16(rec + brmk::object_height, 32);
    c.ram32(rec + brmk::object_y_speed, 0x000A0000);
    c.ram8(rec + brmk::object_airborne, 0xFF);
    c.ram8(rec + brmk::object_facing_x, 0xFF);
    // A kind-4 object 16 x 20 standing at X 100, Y 120 (box 92-108 x
    // 100-120) with 10 hit points, taking part in contacts.
    c.ram16(obj + brmk::object_kind, 0x0410);
    c.ram8(obj + brmk::object_type_index, 0x10);
    c.ram16(obj + brmk::object_x, 100);
    c.ram16(obj + brmk::object_y, 120);
    c.ram16(obj + brmk::object_box_left, 92);
    c.ram16(obj + brmk::object_box_top, 100);
    c.ram16(obj + brmk::object_half_width, 8);
    c.ram16(obj + brmk::object_width, 16);
    c.ram16(obj + brmk::object_height, 20);
    c.ram8(obj + brmk::object_keep, 10);
    c.ram8(obj + brmk::object_type_flags_3, 0x80);
    c.call(kLoop);
    std::map<uint16_t, Snapshot> after;  // by passes done
    c.after_frame = [&](int) {
        const bench::Memories m = bench::memories_now();
        Snapshot s;
        s.y = benchtest::ram16(m, rec + brmk::player_y);
        s.ground_y = benchtest::ram16(m, rec + brmk::player_ground_y);
        s.speed = benchtest::ram32(m, rec + brmk::object_y_speed);
        s.dir = benchtest::ram8(m, rec + brmk::object_y_dir);
        s.delay = benchtest::ram8(m, rec + brmk::reland_delay);
        s.bits = benchtest::ram8(m, obj + brmk::object_type_flags_b);
        s.hit_points = benchtest::ram8(m, obj + brmk::object_keep);
        s.highlight = benchtest::ram8(m, obj + brmk::object_highlight);
        after[benchtest::ram16(m, kPasses + 2)] = s;
    };
    const bench::Result r = benchtest::expect_case(c);
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.end, bench::End::Returned);
    ASSERT_TRUE(after.count(1) && after.count(2) && after.count(3));

    const std::map<uint16_t, Snapshot> expected = {
        // Y 100: the contact box's bottom (98) is above the object's top.
        {1, {100, 0, 0x000A0000, 0, 0, 0x00, 10, 0}},
        // Y 110, no deeper than the top + 15: the stomp, bounce 5.0 up with
        // +$48 := Y and the contact delay 4, damage 4 and its highlight 16.
        {2, {110, 110, 0x00050000, 0xFF, 4, 0x80, 6, 16}},
        // Rising to Y 105, still touching: marked, nothing else.
        {3, {105, 110, 0x00050000, 0xFF, 4, 0x80, 6, 16}},
    };
    for (const auto& [n, want] : expected) EXPECT_EQ(after[n], want) << "pass " << n;
}

}  // namespace
