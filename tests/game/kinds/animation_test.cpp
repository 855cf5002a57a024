// The kind-8 animation choice and type step: the case files (the sound,
// the point test and its refusal as journalled stand-ins; a type routine
// laid in the image), and the choice against the floor from seeded random
// objects and parameter rows.
#include <gtest/gtest.h>

#include <vector>

#include "kinds_fixture.h"

namespace {

TEST(KindEightAnimation, Cases) {
    const auto files = benchtest::case_files(BRMK_KINDS_CASES, "anim_");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) benchtest::expect_case_file(file);
}

// Random records of every state, airborne or not, with the airborne rows
// of their type drawn at random: an animation or none, the type routine of
// the case file or none.
TEST(KindEightAnimation, ChoiceAgreesWithTheFloorOverSeededObjects) {
    kinds::expect_floor_agrees_over_seeds("anim_type_routine_in_the_floor.json", 0x0A6B18, 32, [](bench::Case& c, std::mt19937& rng) {
        const uint32_t record = kinds::slot(static_cast<int>(rng() % 32));
        const int type = static_cast<int>(rng() % 128);
        const uint32_t air = rng() % 2 ? 0 : 0x0C6000 + (rng() % 64) * 4;
        const uint32_t routine = rng() % 2 ? 0 : 0x1FF000;
        // The case file lays type 3's row already.
        if (type != 3) {
            std::vector<uint8_t> bytes;
            for (uint32_t v : {air, routine})
                for (int s = 24; s >= 0; s -= 8) bytes.push_back(static_cast<uint8_t>(v >> s));
            c.piece_bytes(kinds::row(type), bytes);
        }
        c.ram8(record + brmk::object_type_index, static_cast<uint8_t>(type));
        c.ram8(record + brmk::object_airborne, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
        c.ram8(record + brmk::object_contact_state, static_cast<uint8_t>(rng() % 3 ? 2 + rng() % 5 : rng()));
        c.ram16(record + brmk::object_x, static_cast<uint16_t>(rng() % 3 ? rng() % 0x600 : rng()));
        c.ram16(record + brmk::object_y, static_cast<uint16_t>(rng() % 3 ? rng() % 0x400 : rng()));
        c.ram8(record + brmk::object_move_mode, static_cast<uint8_t>(rng() % 2 ? 0 : rng()));
        if (rng() % 2) c.ram32(record + brmk::object_anim_script, brmk::kind8_anim_script);
        if (rng() % 2) c.ram16(record + brmk::object_anim_step, 0);
        c.ram16(brmk::layer_a + brmk::layer_view_x, static_cast<uint16_t>(rng() % 0x800));
        bench::Registers r;
        r.a[0] = record;
        r.a[2] = 0xFFFFFA06;
        r.a[3] = kinds::row(type);
        return r;
    });
}

}  // namespace
