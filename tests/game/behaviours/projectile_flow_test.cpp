// A straight projectile leaving the view through the ordinary objects'
// update, one pass a frame, flying right at 4 pixels a frame from 64
// pixels inside the view's right side. It is gone once it is past the
// side either way, but by different hands: one without a layout slot is
// deleted by the update's own window test before its routine is called;
// one whose type keeps it past the sides (bit 0 of object_type_flags) has
// its routine called with the no-draw mark set, and deletes itself through
// the delete tail.
#include <gtest/gtest.h>

#include <cstdint>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "ordinary_object_fixture.h"

namespace {

constexpr uint32_t kProjectile = 0x0ABF06;
constexpr uint32_t kDeleteTail = 0x0A9A64;
constexpr int kFrames = 40;

struct Flight {
    int deleted_in = -1;    // the frame at whose end the record was first free
    int tail_calls = 0;     // deletions through its own delete tail up to then
    int tail_frame = -1;
};

Flight fly(uint8_t type_flags) {
    bench::Case c = ordinary::object_case("a straight projectile leaving the view", 0x80, kProjectile);
    c.frame_limit = kFrames + 10;
    // The delete tail's own code, journalled.
    c.stand_in(kDeleteTail, bench::StandInKind::Floor);
    c.bypass.push_back(kDeleteTail);
    const uint32_t o = ordinary::kObject;
    c.ram16(o + brmk::object_x, 0x310)
        .ram32(o + brmk::object_x_speed, 0x00040000)
        .ram8(o + brmk::object_x_dir, 0)
        .ram32(o + brmk::object_y_speed, 0)
        .ram8(o + brmk::object_y_dir, 0)
        .ram32(o + brmk::object_layout_slot, 0)
        .ram8(o + brmk::object_type_flags, type_flags);
    for (int f = 0; f < kFrames; ++f)
        c.call(0x0B61C0).call(ordinary::kUpdate, ordinary::update_registers());
    Flight flight;
    c.after_frame = [&](int frame) {
        if (flight.deleted_in < 0 && benchtest::ram8(bench::memories_now(), o + brmk::object_kind) == 0xFF)
            flight.deleted_in = frame;
    };
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_TRUE(r.error.empty()) << r.error;
    // The bench's passes go on with the freed record, which the object pass
    // would skip: only what came up to the deletion counts.
    for (const auto& j : r.journal)
        if (j.at == kDeleteTail && j.frame <= flight.deleted_in) {
            ++flight.tail_calls;
            flight.tail_frame = j.frame;
        }
    return flight;
}

TEST(ProjectileFlow, WithoutALayoutSlotTheUpdateDeletesIt) {
    const Flight f = fly(0x00);
    EXPECT_GE(f.deleted_in, 0);
    EXPECT_EQ(f.tail_calls, 0);
}

TEST(ProjectileFlow, KeptPastTheSidesItDeletesItself) {
    const Flight f = fly(0x01);
    EXPECT_GE(f.deleted_in, 0);
    EXPECT_EQ(f.tail_calls, 1);
    EXPECT_EQ(f.tail_frame, f.deleted_in);
}

}  // namespace
