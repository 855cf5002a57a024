// A prize carrier taken on the first frame, through the ordinary objects'
// update, one pass a frame: its animation steps to $82 on the 8th frame
// (T+7), its count runs from 126 down to 1 over frames T+8 to T+133, the
// four objects of the release table come on T+134 each with its word at
// its offset from the carrier, and on T+170 the burst comes and the carrier
// deletes itself. The spawn is a piece that hands out the next record each
// call and, as a released type's set-up routine may, uses A3.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench_gtest.h"
#include "brmk_layout.h"
#include "object_records.h"
#include "ordinary_object_fixture.h"

namespace {

constexpr uint32_t kCarrier = 0x0A9CDC;
constexpr uint32_t kDeleteTail = 0x0A9A64;
constexpr uint32_t kSpawn = 0x0A59AE;
constexpr uint32_t kBurst = 0x0AEBE4;
constexpr uint32_t kLayoutIndex = 0x0A8D22;
constexpr int kFrames = 172;

// The spawn: the record after the last one spawned, its kind/type word and
// place; A3 changed as a type's set-up routine may change it.
constexpr const char* kSpawnNextSource = R"(
        movea.l (last_spawned_object).w,a5
        lea     object_record_size(a5),a5
        move.l  a5,(last_spawned_object).w
        move.w  d0,object_kind(a5)
        move.w  d3,(a5)
        move.w  d6,object_y(a5)
        suba.l  a3,a3
        rts
)";

TEST(CarrierFlow, TakenCountedReleasedAndBurst) {
    bench::Case c = ordinary::object_case("a prize carrier taken", 0x00, kCarrier);
    c.frame_limit = kFrames + 10;
    c.piece_bytes(brmk::carrier_box_heights, {0x10, 0x20, 0x30});
    c.piece_bytes(brmk::carrier_releases, benchtest::big_endian_words({0x0410, 0xF008, 0x0011, 0x0411, 0x10F8, 0x0022,
                                                                      0x0412, 0x0000, 0x0033, 0x0413, 0x7F80, 0x0044}));
    bench::Registers index;
    index.d[0] = 1;
    c.stand_in(kLayoutIndex, bench::StandInKind::Registers, index)
        .stand_in(kBurst, bench::StandInKind::Return)
        .stand_in(kDeleteTail, bench::StandInKind::Floor);
    ordinary::run_piece_at(c, kSpawn, kSpawnNextSource);
    for (uint32_t at : {kLayoutIndex, kSpawn, kBurst, kDeleteTail}) c.bypass.push_back(at);
    const uint32_t o = ordinary::kObject;
    c.ram32(ordinary::kPlayer + brmk::ride_target, o)
        .ram32(brmk::last_spawned_object, o)
        .ram16(brmk::level_number, 2)
        .ram8(brmk::level_flag_table + 1, 0xC0);
    for (int f = 0; f < kFrames; ++f) c.call(0x0B61C0).call(ordinary::kUpdate, ordinary::update_registers());
    std::vector<uint8_t> selector, count;
    c.after_frame = [&](int) {
        const auto& m = bench::memories_now();
        selector.push_back(benchtest::ram8(m, o + brmk::object_type_state));
        count.push_back(benchtest::ram8(m, o + brmk::object_carrier_count));
    };
    const bench::Result r = benchtest::expect_case(c);
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_GE(count.size(), 171u);
    EXPECT_EQ(selector[0], 0x81);
    EXPECT_EQ(selector[6], 0x81);
    EXPECT_EQ(selector[7], 0x82);
    EXPECT_EQ(count[7], 127);
    for (int f = 8; f <= 133; ++f) EXPECT_EQ(count[f], 134 - f) << "frame " << f;
    EXPECT_EQ(count[134], 0xFF);
    EXPECT_EQ(count[170], 0xDB);
    EXPECT_EQ(benchtest::ram8(r.final, brmk::level_flag_table + 1), 0xC1);
    std::vector<int> spawn_frames, burst_frames, tail_frames;
    std::vector<uint32_t> kinds;
    for (const auto& j : r.journal) {
        if (j.at == kSpawn) {
            spawn_frames.push_back(j.frame);
            kinds.push_back(j.regs.D[0] & 0xFFFF);
        }
        if (j.at == kBurst) burst_frames.push_back(j.frame);
        if (j.at == kDeleteTail) tail_frames.push_back(j.frame);
    }
    EXPECT_EQ(spawn_frames, std::vector<int>(4, 134));
    EXPECT_EQ(kinds, (std::vector<uint32_t>{0x0410, 0x0411, 0x0412, 0x0413}));
    struct Released {
        uint16_t kind;
        int dx, dy;
        uint16_t word;
    };
    const Released released[4] = {
        {0x0410, -16, 8, 0x0011}, {0x0411, 16, -8, 0x0022}, {0x0412, 0, 0, 0x0033}, {0x0413, 127, -128, 0x0044}};
    const uint16_t x = benchtest::ram16(r.final, o + brmk::object_x), y = benchtest::ram16(r.final, o + brmk::object_y);
    for (int n = 0; n < 4; ++n) {
        const uint32_t rec = objects::slot(n + 1);
        EXPECT_EQ(benchtest::ram16(r.final, rec + brmk::object_kind), released[n].kind) << n;
        EXPECT_EQ(benchtest::ram16(r.final, rec + brmk::object_x), static_cast<uint16_t>(x + released[n].dx)) << n;
        EXPECT_EQ(benchtest::ram16(r.final, rec + brmk::object_y), static_cast<uint16_t>(y + released[n].dy)) << n;
        EXPECT_EQ(benchtest::ram16(r.final, rec + brmk::object_carrier_count), released[n].word) << n;
    }
    EXPECT_EQ(burst_frames, std::vector<int>{170});
    ASSERT_FALSE(tail_frames.empty());
    EXPECT_EQ(tail_frames.front(), 170);
}

}  // namespace
