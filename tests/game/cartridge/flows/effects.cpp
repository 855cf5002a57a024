// The effects flow: the objects of slot 16's level that move by their
// movement mode and meet the block map, and the follower's effect.
#include <cstdint>
#include <set>
#include <vector>

#include "brmk_layout.h"
#include "cart_data.h"
#include "fixture_flows.h"

namespace {

using fixtureflow::effects_of;

using fixtureflow::ram_long;
using fixtureflow::ram_word;

namespace ef = fixturecart::effects_flow;

// The live object of a kind and type that has been placed, or 0 (a record
// taken at the end of a frame is placed in the next one; until then its
// position still holds the pool's fill, $FFFF).
uint32_t object_of(const std::vector<uint8_t>& ram, uint8_t type, uint8_t kind = 4) {
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t r = brmk::object_pool + 130 * i;
        if (ram[(r + 30) & 0xFFFF] == kind && ram[(r + 31) & 0xFFFF] == type &&
            !(ram_word(ram, r) == 0xFFFF && ram_word(ram, r + 4) == 0xFFFF))
            return r;
    }
    return 0;
}

uint32_t effect_of(const std::vector<uint8_t>& ram, uint16_t kind) {
    const std::vector<uint32_t> e = effects_of(ram, kind);
    return e.empty() ? 0 : e.front();
}

}  // namespace

FIXTURE_FLOW(effects, 5000) {
    const auto& fr = run.frames();
    int start = -1;
    for (size_t i = 0; i < fr.size() && start < 0; ++i)
        if (fr[i].level_number == fixturecart::flow_level(ef::kSlot) && fr[i].presentation == 1) start = static_cast<int>(i);
    ASSERT_GT(start, 0) << "the effects level in play";
    std::set<int> frames;
    for (int f = start; f < static_cast<int>(fr.size()); ++f) frames.insert(f);
    const auto ms = run.machines_at(frames);
    // The follower pickup, taken where the player stands: his form byte
    // +32 becomes $FF and the follower's effect (kind 26) holds his record
    // as its owner; while the form byte stays set it lives, its frame value
    // $80000011 on even frame counts and $80000001 on odd ones, the two in
    // turn from one pass of the level loop to the next (the level's first
    // pass can run across the frame's end, and the next one then runs in
    // the same frame: only frames of one pass each are compared).
    constexpr uint32_t kPlayer = 0xFFFA06;
    int taken = -1;
    uint32_t last_frame_value = 0;
    uint16_t last_pass = 0;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t e = effect_of(ram, 26);
        if (e == 0) continue;
        if (taken < 0) taken = f;
        EXPECT_EQ(ram[(kPlayer + brmk::object_form) & 0xFFFF], 0xFF) << "frame " << f;
        EXPECT_EQ(ram_long(ram, e + 20), kPlayer | 0xFF000000u) << "frame " << f;  // A2's sign-extended form
        const uint32_t v = ram_long(ram, e + 38);
        const uint16_t pass = ram_word(ram, brmk::loop_frame_counter);
        EXPECT_TRUE(v == 0x80000011u || v == 0x80000001u) << "frame " << f << ": " << std::hex << v;
        if (last_frame_value != 0 && pass == static_cast<uint16_t>(last_pass + 1)) {
            EXPECT_NE(v, last_frame_value) << "frame " << f;
        }
        last_frame_value = v;
        last_pass = pass;
    }
    ASSERT_GT(taken, 0) << "the follower's effect";

    // The walker walks at the player (a pixel a frame, no look-ahead) into
    // the wall: its step takes it into the wall's column, where the climb
    // finds a third flat cell, gives up and pushes it 4 pixels back against
    // its travel; its direction stays.
    bool pushed = false;
    int32_t last_x = -1;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t w = object_of(ram, ef::kWalkerType);
        if (w == 0) continue;
        const int32_t x = ram_word(ram, w);
        if (last_x >= 0 && x == last_x - 1 + 4) {
            pushed = true;
            EXPECT_EQ(ram[(w + brmk::object_x_dir) & 0xFFFF], 0xFF) << "frame " << f;
            EXPECT_GE(x - 4, ef::kWallX) << "frame " << f;
            EXPECT_LT(x - 4, ef::kWallX + 32) << "frame " << f;
            break;
        }
        last_x = x;
    }
    EXPECT_TRUE(pushed) << "the walker pushed back from the wall";

    // The ceiling walker hangs with its top in the ceiling's row: the
    // underside probe settles it there, keeping the block's entry offset
    // (block 27 of chunk 2, times 8) and its Y on the face (80, no
    // fraction).
    bool settled = false;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t h = object_of(ram, ef::kHangerType, 5);
        if (h == 0 || ram_word(ram, h + brmk::object_surface_cell) == 0) continue;
        settled = true;
        EXPECT_EQ(ram_word(ram, h + brmk::object_surface_cell), 27 * 8) << "frame " << f;
        EXPECT_EQ(ram_long(ram, h + 4), 80u << 16) << "frame " << f;
        break;
    }
    EXPECT_TRUE(settled) << "the ceiling walker settled";

    // The blast goes off in its first update (its delay 0): bits 6 and 7
    // of its third flag byte set, its delay word negative from then on,
    // and its box centred on its position (X - half width, Y - height / 2).
    // The shield pickup's first update tests the player's box against its
    // own (a touch to test, bit 7 of its flag byte b, which the test
    // clears whatever it finds).
    bool blasted = false, tested = false;
    int shield_frames = 0;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t b = object_of(ram, ef::kBlastType);
        if (b != 0 && !blasted && ram[(b + brmk::object_blast_delay) & 0xFFFF] == 0xFF) {
            blasted = true;
            EXPECT_EQ(ram[(b + brmk::object_type_flags_3) & 0xFFFF] & 0xC0, 0xC0) << "frame " << f;
            EXPECT_EQ(ram_word(ram, b + brmk::object_box_left), static_cast<uint16_t>(ram_word(ram, b) - 8)) << "frame " << f;
            EXPECT_EQ(ram_word(ram, b + brmk::object_box_top), static_cast<uint16_t>(ram_word(ram, b + 4) - 8)) << "frame " << f;
        }
        const uint32_t sh = object_of(ram, ef::kShieldType);
        if (sh == 0 || tested) continue;
        const uint8_t touch = ram[(sh + brmk::object_type_flags_b) & 0xFFFF] & 0x80;
        if (++shield_frames == 1) {
            EXPECT_EQ(touch, 0x80) << "frame " << f << ": placed with a touch to test";
        }
        if (touch != 0) continue;
        // Tested: the player's box (larger than the shield's 16 x 16) is
        // not inside it, so he takes no protection and the shield stays.
        tested = true;
        EXPECT_EQ(ram[(0xFFFA06 + brmk::player_protect_count) & 0xFFFF], 0) << "frame " << f;
    }
    EXPECT_TRUE(blasted) << "the blast";
    EXPECT_TRUE(tested) << "the shield";

    // The ball falls with map collision onto the ground: in one update the
    // floor probe puts its foot on the surface row (Y 192, fraction 0) and
    // marks bit 1 of its map flags, the landing bounce takes over and its
    // reflection turns the fall up (Y direction $FF), and the update's
    // common routine clears the map flags. At the end of that frame the
    // ball, falling at the end of the frame before, rises from the surface
    // row.
    bool landed = false;
    bool falling = false;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t b = object_of(ram, ef::kBallType);
        if (b == 0) continue;
        const uint8_t y_dir = ram[(b + brmk::object_y_dir) & 0xFFFF];
        if (falling && y_dir == 0xFF) {
            landed = true;
            EXPECT_EQ(ram_long(ram, b + 4), 192u << 16) << "frame " << f;
            EXPECT_EQ(ram[(b + brmk::object_map_flags) & 0xFFFF], 0) << "frame " << f;
            break;
        }
        falling = y_dir == 0;
    }
    EXPECT_TRUE(landed) << "the ball landed";

    // The player, with the follower, jumps into the breakable block: it is
    // destroyed, with a puff (kind 20) 12 pixels left of and 4 above its
    // position, which has aged once by the frame's end, and a burst of
    // debris (kind 22) at its place on the screen, each piece launched in
    // its first update: X speed (r & 7) - 4, Y speed -(((r >> 8) & 3) + 2)
    // whole pixels, then gravity ($6600) added and the move made.
    int broken = -1;
    uint16_t block_x = 0, block_y = 0, camera_x = 0, camera_y = 0;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        const uint32_t b = object_of(ram, ef::kBreakableType, 9);
        if (b != 0) {
            block_x = ram_word(ram, b), block_y = ram_word(ram, b + 4);
            camera_x = ram_word(ram, brmk::camera_x), camera_y = ram_word(ram, brmk::camera_y);
            continue;
        }
        if (block_x == 0 || effects_of(ram, 22).empty()) continue;
        broken = f;
        const uint32_t puff = effect_of(ram, 20);
        ASSERT_NE(puff, 0u) << "frame " << f;
        EXPECT_EQ(ram_word(ram, puff), static_cast<uint16_t>(block_x - 12));
        EXPECT_EQ(ram_word(ram, puff + 4), static_cast<uint16_t>(block_y - 4));
        EXPECT_EQ(ram_word(ram, puff + 12), 1);
        for (uint32_t e : effects_of(ram, 22)) {
            const int16_t xs = static_cast<int16_t>(ram_word(ram, e + 12));
            const int16_t ys = static_cast<int16_t>(ram_word(ram, e + 14));
            EXPECT_TRUE(xs >= -4 && xs <= 3) << xs;
            EXPECT_TRUE(ys >= -5 && ys <= -2) << ys;
            EXPECT_EQ(ram_word(ram, e + 16), 0x6600);
            EXPECT_EQ(ram[(e + 20) & 0xFFFF], 0xFF);
            EXPECT_EQ(static_cast<uint16_t>(ram_word(ram, e) + xs), static_cast<uint16_t>(block_x - camera_x));
            EXPECT_EQ(static_cast<uint16_t>(ram_word(ram, e + 4) - ys), static_cast<uint16_t>(block_y - camera_y));
        }
        break;
    }
    EXPECT_GT(broken, 0) << "the block broken";

    // The piece taken out with debris: each cell piece (kind 23) keeps its
    // cell's name-table word in +22, its tile index in +40, and the word's
    // palette and flip bits join the row's attribute ($A000) in +26.
    bool debris = false;
    for (const auto& [f, m] : ms) {
        const auto& ram = m.m.ram;
        for (uint32_t e : effects_of(ram, 23)) {
            debris = true;
            const uint16_t w = ram_word(ram, e + 22);
            EXPECT_NE(w, 0) << "frame " << f;
            EXPECT_EQ(ram_word(ram, e + 40), w & 0x07FF) << "frame " << f;
            EXPECT_EQ(ram_word(ram, e + 26), 0xA000 | (w & 0x7800)) << "frame " << f;
        }
        if (debris) break;
    }
    EXPECT_TRUE(debris) << "the cell pieces";
}
