// The launch helpers on the routine bench: the case files (the fixture's
// quarter wave and angle table), and the four entries against the floor over
// random speeds, directions, vectors, launch modes and tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player_bench.h"

namespace {

TEST(Launch, Cases) {
    const auto files = benchtest::case_files(BRMK_PLAYER_CASES, "launch_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// A record of the object pool or one of the two player records, as the game
// points at it.
uint32_t some_record(player::Picker& p) {
    switch (p.in(0, 2)) {
        case 0: return player::sx(brmk::player_record_a);
        case 1: return player::sx(brmk::player_record_b);
        default: return player::sx(brmk::object_pool + brmk::object_record_size * p.in(0, 31));
    }
}

TEST(Launch, TranslationsAgreeWithTheFloorOverRandomVectorsAndModes) {
    const uint32_t directions[] = {0, 0xFF, 1, 0x80, 0x7F, 0x01};
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        player::Picker p(seed);
        bench::Case c;
        c.name = "launches from random state " + std::to_string(seed);
        c.random_seed = seed;
        std::vector<uint16_t> wave(128), angles(256);
        for (auto& w : wave) w = static_cast<uint16_t>(p.any());
        for (auto& a : angles) a = static_cast<uint16_t>(p.in(0, 511));  // the angle service takes 0-511
        c.piece_bytes(brmk::quarter_wave_table, benchtest::big_endian_words(wave));
        c.piece_bytes(brmk::direction_angle_table, benchtest::big_endian_words(angles));
        // The launch mode until a launch from a record sets its own: 0-3, and
        // bytes above 3 ("2 and above").
        const uint32_t modes[] = {0, 1, 2, 3, 4, 0x80};
        c.ram8(brmk::shared_params, static_cast<uint8_t>(modes[seed % 6]));
        for (int i = 0; i < 12; ++i) {
            const uint32_t object = some_record(p);
            // The directions of the object's speeds, read where the fields are.
            c.ram8(object + brmk::object_x_dir, static_cast<uint8_t>(p.one_of(directions)));
            c.ram8(object + brmk::object_y_dir, static_cast<uint8_t>(p.one_of(directions)));
            bench::Registers r;
            r.a[0] = object;
            r.a[1] = some_record(p);
            r.d[7] = (p.any() & 0xFFFF0000u) | p.in(0, 20);
            switch (p.in(0, 3)) {
                case 0:
                    r.a[2] = object + brmk::object_x_dir;
                    r.a[3] = object + brmk::object_y_dir;
                    r.a[4] = object + brmk::object_x_speed;
                    r.a[5] = object + brmk::object_y_speed;
                    r.d[1] = p.any() & 0xFFFFF;
                    r.d[2] = p.in(0, 3) ? p.any() & 0xFFFFF : 0;
                    r.d[3] = (p.any() & 0xFFFFFF00u) | p.one_of(directions);
                    r.d[4] = (p.any() & 0xFFFFFF00u) | p.one_of(directions);
                    c.call(0x0B08EE, r);
                    break;
                case 1: c.call(0x0B08B2, r); break;
                case 2:
                    r.a[2] = object + brmk::object_x_dir;
                    r.a[3] = object + brmk::object_y_dir;
                    r.a[4] = object + brmk::object_x_speed;
                    r.a[5] = object + brmk::object_y_speed;
                    r.d[0] = (p.any() & 0xFFFF0000u) | p.in(0, 255);
                    c.call(0x0B08DE, r);
                    break;
                default: c.call(0x0B0984, r); break;
            }
        }
        benchtest::expect_floor_agrees(c);
    }
}

}  // namespace
