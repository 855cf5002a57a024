// The kind-9 blocks: the drawing, the per-frame update and the struck
// routine, through their case files (the neighbours stood in for and
// journalled), and each routine against the floor from seeded random
// blocks and players laid over a case file's fixture.
#include <gtest/gtest.h>

#include "kinds_fixture.h"

namespace {

constexpr uint32_t kDraw = 0x0A70E6;
constexpr uint32_t kFill = 0x0A7130;
constexpr uint32_t kUpdate = 0x0A6F80;
constexpr uint32_t kStruck = 0x0A7468;
const uint32_t kPlayer = kinds::sx(brmk::player_record_a);

// Runs every case file whose name starts with prefix (at least one must).
void expect_cases(const char* prefix) {
    const auto files = benchtest::case_files(BRMK_KINDS_CASES, prefix);
    ASSERT_FALSE(files.empty()) << prefix;
    for (const auto& file : files) benchtest::expect_case_file(file);
}

TEST(KindNineBlocks, DrawingCases) { expect_cases("kind9_draw_"); }
TEST(KindNineBlocks, UpdateCases) { expect_cases("kind9_update_"); }
TEST(KindNineBlocks, StruckCases) { expect_cases("kind9_struck_"); }

// A block of slot 0 with fields near the values that decide: positions
// around the window and the rest row, small looks and types, the three
// vertical states, ride words, counters.
template <typename Rng>
void lay_block(bench::Case& c, Rng& rng) {
    const uint32_t b = brmk::object_pool;
    c.ram16(b + brmk::object_x, static_cast<uint16_t>(rng() % 3 ? rng() % 1200 : rng()));
    c.ram32(b + brmk::object_y, rng() % 3 ? (rng() % 700) << 16 | (rng() & 0xFFFF) : rng());
    c.ram16(b + brmk::object_half_width, static_cast<uint16_t>(rng() % 32));
    c.ram16(b + brmk::object_width, static_cast<uint16_t>(rng() % 64));
    c.ram16(b + brmk::object_height, static_cast<uint16_t>(rng() % 64));
    const uint8_t states[] = {0, 1, 0xFF};
    c.ram8(b + brmk::object_y_dir, states[rng() % 3]);
    c.ram32(b + brmk::object_y_speed, rng() % 2 ? rng() % 0x40000 : rng());
    c.ram16(b + brmk::object_rest_y, static_cast<uint16_t>(rng() % 700));
    c.ram32(b + brmk::object_anim_script, rng() % 3 ? 0x001FF000u + (rng() & 0x8000000Fu) : 0);
    c.ram16(b + brmk::object_struck_word, static_cast<uint16_t>(rng() % 4 ? 0x0900 | rng() % 6 : rng()));
    c.ram16(b + brmk::object_anim_index, static_cast<uint16_t>(rng() % 2 ? 13 : rng() % 4));
    const uint16_t ride[] = {0, 0x0100, 0xFF00};
    c.ram16(b + brmk::object_ridden, ride[rng() % 3]);
    c.ram16(b + brmk::object_ride_phase, static_cast<uint16_t>(rng() % 5));
    c.ram16(b + brmk::object_action, static_cast<uint16_t>(rng() % 3 ? 0 : 4));
    c.ram8(b + brmk::object_highlight, static_cast<uint8_t>(rng() % 3 ? 0 : rng() % 4));
    c.ram8(b + brmk::object_map_request, static_cast<uint8_t>(rng() % 2 ? 0xFF : 0));
    const uint16_t top = static_cast<uint16_t>(rng() % 500);
    const uint16_t left = static_cast<uint16_t>(rng() % 800);
    c.ram16(brmk::view_window, top).ram16(brmk::view_window + 2, static_cast<uint16_t>(top + 224));
    c.ram16(brmk::view_window + 4, left).ram16(brmk::view_window + 6, static_cast<uint16_t>(left + 336));
}

// The player: rising or not, its speed, its byte +32, riding this block,
// another record or nothing.
template <typename Rng>
void lay_player(bench::Case& c, Rng& rng) {
    const uint32_t p = brmk::player_record_a;
    c.ram8(p + brmk::object_y_dir, static_cast<uint8_t>(rng() % 2 ? 0xFF : rng()));
    c.ram32(p + brmk::object_y_speed, rng() % 2 ? rng() % 0x80000 : rng());
    c.ram8(p + brmk::player_piece_mode, static_cast<uint8_t>(rng()));
    const uint32_t ridden[] = {0, kinds::slot(0), kinds::slot(5)};
    const uint32_t r = ridden[rng() % 3];
    c.ram32(p + brmk::ride_target, r).ram16(p + brmk::ride_state, static_cast<uint16_t>(r ? 0xFF00 : 0));
}

template <typename Rng>
bench::Registers block_and_player(bench::Case& c, Rng& rng) {
    lay_block(c, rng);
    lay_player(c, rng);
    c.ram16(brmk::frame_counter, static_cast<uint16_t>(rng()));
    bench::Registers r;
    r.a[0] = kinds::slot(0);
    r.a[2] = kPlayer;
    return r;
}

TEST(KindNineBlocks, DrawingAgreesWithTheFloorOverSeededBlocks) {
    for (uint32_t entry : {kDraw, kFill}) {
        kinds::expect_floor_agrees_over_seeds("kind9_draw_visible_fills_a_record.json", entry, 24,
                                              [](bench::Case& c, std::mt19937& rng) {
                                                  // Now and then a list that is full or about to be.
                                                  const uint32_t used = rng() % 3 ? rng() % 81 : 79;
                                                  c.ram32(brmk::display_record_ptr, 0xFFFF5874u + 18u * used);
                                                  c.ram8(brmk::sprite_attr_mode, static_cast<uint8_t>(rng() % 2));
                                                  return block_and_player(c, rng);
                                              });
    }
}

TEST(KindNineBlocks, UpdateAgreesWithTheFloorOverSeededBlocks) {
    kinds::expect_floor_agrees_over_seeds("kind9_update_marks_column_0_at_x_1030.json", kUpdate, 40,
                                          [](bench::Case& c, std::mt19937& rng) {
                                              c.ram16(brmk::layer_a + brmk::layer_geom_18, static_cast<uint16_t>(rng() % 4 ? 0 : 1));
                                              c.ram32(brmk::y_accel, rng() % 0x8000);
                                              return block_and_player(c, rng);
                                          });
}

TEST(KindNineBlocks, StruckAgreesWithTheFloorOverSeededBlocks) {
    kinds::expect_floor_agrees_over_seeds("kind9_struck_takes_half_a_rising_speed.json", kStruck, 40,
                                          [](bench::Case& c, std::mt19937& rng) {
                                              c.ram16(brmk::object_pool + brmk::object_kind, static_cast<uint16_t>(rng()));
                                              return block_and_player(c, rng);
                                          });
}

}  // namespace
