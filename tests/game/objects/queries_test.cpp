// The object queries on the routine bench: the case files of the pool
// searches (func_0A8972, func_0A899E), the nearest-object search
// (func_0A8AB0), the two counts (func_0A8CBA, func_0A8CE6) and the random
// point in a box (func_0A8C4E); and the nearest-object search's translation
// against the floor over random run lists laid on seeded random states.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "bench_gtest.h"
#include "object_records.h"

namespace {

constexpr uint32_t kNearest = 0x0A8AB0;
constexpr uint32_t kRandomPoint = 0x0A8C4E;

TEST(ObjectQueries, Cases) {
    const auto files = benchtest::case_files(BRMK_OBJECTS_CASES, "query_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A run list of up to 32 records around a searcher: kinds that count and
// kinds that do not, with and without the target bit, some in contact state
// $81, positions within about 260 pixels of the searcher so that both sides
// of the 200-pixel limit occur; the split anywhere in the list (0 now and
// then), and the last choice one of the listed records or none. Three
// searches a case, each passing over the previous one's choice.
bench::Case random_run_list_case(uint64_t seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    bench::Case c;
    c.name = "nearest object over random run list " + std::to_string(seed);
    c.random_seed = seed;

    const int searcher = pick(0, 31);
    const int x0 = pick(300, 3000);
    const int y0 = pick(300, 3000);
    const uint32_t s = objects::slot(searcher);
    c.ram16(s + brmk::object_x, static_cast<uint16_t>(x0));
    c.ram16(s + brmk::object_y, static_cast<uint16_t>(y0));
    c.ram16(s + brmk::object_height, static_cast<uint16_t>(pick(0, 64)));

    const int count = pick(0, 32);
    std::vector<uint32_t> listed;
    static constexpr uint8_t kKinds[] = {4, 5, 6, 7, 0, 3, 8, 9, 12, 0xFF};
    for (int i = 0; i < count; ++i) {
        const int n = pick(0, 31);
        const uint32_t r = objects::slot(n);
        listed.push_back(r);
        c.ram32(brmk::object_run_list + 4u * static_cast<uint32_t>(i), r);
        if (n == searcher) continue;  // keeps the searcher's own position
        c.ram8(r + brmk::object_kind, kKinds[pick(0, 9)]);
        c.ram8(r + brmk::object_anim_bits, static_cast<uint8_t>(pick(0, 255)));
        c.ram8(r + brmk::object_contact_state, pick(0, 5) == 0 ? 0x81 : static_cast<uint8_t>(pick(0, 255)));
        c.ram16(r + brmk::object_x, static_cast<uint16_t>(x0 + pick(-260, 260)));
        c.ram16(r + brmk::object_y, static_cast<uint16_t>(y0 + pick(-260, 260)));
        c.ram16(r + brmk::object_height, static_cast<uint16_t>(pick(0, 80)));
    }
    c.ram32(brmk::object_run_list + 4u * static_cast<uint32_t>(count), 0);
    const uint32_t split =
        pick(0, 7) == 0 ? 0 : objects::sx(brmk::object_run_list + 4u * static_cast<uint32_t>(pick(0, count)));
    c.ram32(brmk::object_run_split, split);
    c.ram32(brmk::nearest_object_ptr, listed.empty() || pick(0, 2) == 0 ? 0 : listed[pick(0, count - 1)]);

    bench::Registers a0;
    a0.a[0] = s;
    c.call(kNearest, a0);
    c.call(kNearest);
    c.call(kNearest);
    return c;
}

// The offsets a box size can give, over 400 draws of the real random
// step from one seed: every offset of the size's range occurs and no other.
// Width 16: 0-15. Width 24: 0-24 (25-31 fold back onto 9-15). Width 8: 0-8
// and, folded back, -7 to -1. Width 40: 0-15 and 25-40 (16-24 never: the
// mask 47 has no bit 4, and 41-47 fold back onto 25-31).
std::set<int> range(int lo, int hi) {
    std::set<int> s;
    for (int v = lo; v <= hi; ++v) s.insert(v);
    return s;
}

TEST(RandomPoint, OffsetsCoverTheRangeOfEachSize) {
    struct Size {
        uint16_t size;
        std::set<int> offsets;
    };
    std::set<int> forty = range(0, 15);
    for (int v : range(25, 40)) forty.insert(v);
    const Size sizes[] = {{16, range(0, 15)}, {24, range(0, 24)}, {8, range(-7, 8)}, {40, forty}};
    constexpr uint32_t kObject = 0xFF9000;
    for (const Size& z : sizes) {
        bench::Case c;
        c.name = "random point in a box of size " + std::to_string(z.size);
        c.ram16(kObject + brmk::object_width, z.size);
        c.ram16(kObject + brmk::object_height, z.size);
        c.ram32(brmk::random_seed, 0x2B411D87u + z.size);
        for (int i = 0; i < 400; ++i) {
            bench::Registers r;
            r.a[0] = objects::sx(kObject);
            r.d[1] = 0x1000;
            r.d[2] = 0x2000;
            c.call(kRandomPoint, r);
        }
        const bench::Result res = benchtest::expect_case(c);
        ASSERT_TRUE(res.error.empty()) << res.error;
        std::set<int> xs, ys;
        for (const bench::CallResult& call : res.calls) {
            xs.insert(static_cast<int16_t>(call.out.D[1]) - 0x1000);
            ys.insert(static_cast<int16_t>(call.out.D[2]) - 0x2000);
        }
        EXPECT_EQ(xs, z.offsets) << c.name << ", X";
        EXPECT_EQ(ys, z.offsets) << c.name << ", Y";
    }
}

TEST(NearestObject, TranslationAgreesWithTheFloorOverRandomRunLists) {
    for (uint64_t seed = 1; seed <= 60; ++seed) benchtest::expect_floor_agrees(random_run_list_case(seed));
}

}  // namespace
