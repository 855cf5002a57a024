// Movement by mode (func_0A9484 and the four mode routines, the plain floor
// mover, the closing routine and the box origins, leaving the ground) and
// riding a host (func_0A9540, func_0A95F6, func_0A9568): the case files,
// with the probes as journalled stand-ins and the support tests as pieces at
// their addresses, and the segment follower against the floor from seeded
// random records, hosts and segments.
#include <gtest/gtest.h>

#include <string>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

TEST(Movers, Cases) {
    for (const char* prefix : {"mover_", "plain_mover_", "closing_", "box_", "leave_the_ground"}) {
        const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, prefix);
        ASSERT_FALSE(files.empty()) << prefix;
        for (const auto& file : files) benchtest::expect_case_file(file);
    }
}

TEST(Riding, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "ride_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// The support tests have no routine of their own: here a piece at each
// address answers from a bit of the place it is given and wipes A4, as the
// real test may, so that both the follower's paths and its reload of A4
// from USP are taken.
constexpr uint32_t kSupportFloor = 0x0A4904;
constexpr uint32_t kSupportCeiling = 0x0A4AA8;
constexpr const char* kSupportSource = R"(
        suba.l  a4,a4
        btst    #2,d0
        rts
)";
constexpr uint32_t kHost = 0xFFFFDBC0;
constexpr uint32_t kSegment = 0xFFFF0200;

TEST(Riding, SegmentFollowerAgreesWithTheFloorOverSeededStates) {
    for (uint64_t seed = 1; seed <= 32; ++seed) {
        bench::Case c;
        c.name = "func_0A9568 from random state " + std::to_string(seed);
        c.random_seed = 0x0A9568 * 64 + seed;
        const uint32_t record = objects::slot(static_cast<int>(seed % 32));
        const bool own_segment = seed % 3 == 0;
        c.ram32(record + brmk::object_owner, kHost);
        c.ram32(record + brmk::object_host_segment, own_segment ? kHost : kSegment);
        c.ram16(record + brmk::object_params, static_cast<uint16_t>(seed * 7 % 60 - 8));
        c.ram8(record + brmk::object_ride_failed, seed % 4 == 0 ? 0xFF : 0);
        c.ram16((own_segment ? kHost : kSegment) + 8, static_cast<uint16_t>(seed % 50));
        const uint32_t support = seed % 2 ? kSupportFloor : kSupportCeiling;
        c.piece_asm(kSupportFloor, kSupportSource);
        c.piece_asm(kSupportCeiling, kSupportSource);
        c.stand_in(kSupportFloor, bench::StandInKind::Floor);
        c.stand_in(kSupportCeiling, bench::StandInKind::Floor);
        bench::Registers r;
        r.a[0] = record;
        r.a[5] = support;
        c.call(0x0A9568, r);
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
