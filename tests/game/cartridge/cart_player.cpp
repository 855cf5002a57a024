// Subsystem 14, the player animations: their tables and scripts. Every
// script the state machine can hand over is one frame with an empty display
// list (the player is not drawn yet) and the box of the collision pass (16 x
// 16), so that the animation leaves the player's box as the physics set it.
// The direction entries all take index 0, the main character's script
// tables all lead to one such script, and the frame and turn delays are
// short. The tables of the protection-level animation and of the second
// record lead to one empty script each, so that the script a record plays
// tells which table it came from; the turning frames have no offsets. The
// dust that walking and skidding raise now and then (effect kind 3) is an
// empty tile: when it rises follows the frame counter, which the product's
// translated and interpreted runs leave different, so no picture may show
// it.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

const std::vector<uint8_t> kEmptyScript = {0x02, 0x00, 16, 16, 0x00, 0x06, 0xFF, 0xFC};

}  // namespace

void lay_player(bench::Case& c) {
    const uint32_t tables = area(14);
    bytes(c, tables, kEmptyScript);
    // Effect kind 3's row: attribute high byte, one cell, the bucket word (a
    // store into bucket 2), the frame.
    const uint32_t empty_tile = tables + 0x100;
    bytes(c, empty_tile, std::vector<uint8_t>(32, 0));
    bytes(c, brmk::effect_kind_table + 8 * 3,
          {0xA0, 0x00, 0x34, 0xC8, static_cast<uint8_t>(empty_tile >> 24), static_cast<uint8_t>(empty_tile >> 16),
           static_cast<uint8_t>(empty_tile >> 8), static_cast<uint8_t>(empty_tile)});
    std::vector<uint8_t> entries;
    for (int n = 0; n < 8; ++n)
        for (uint8_t b : {uint8_t{0}, uint8_t{0}, uint8_t{0xFF}, uint8_t{0xFF}, uint8_t{0}, uint8_t{0}, uint8_t{0},
                          uint8_t{0xFF}})
            entries.push_back(b);
    bytes(c, brmk::anim_direction_table, entries);
    for (uint32_t t : {brmk::walk_script_table, brmk::alt_script_table, brmk::skid_script_table,
                       brmk::item_script_table, brmk::item_alt_script_table})
        longs(c, t, {tables, tables, tables, tables});
    bytes(c, brmk::walk_delay_table, std::vector<uint8_t>(16, 4));
    bytes(c, brmk::turn_delay_table, std::vector<uint8_t>(16, 2));
    for (uint32_t s : {brmk::script_rise, brmk::script_fall, brmk::script_air_level, brmk::script_reach_up,
                       brmk::script_climb_end, brmk::script_air_hold, brmk::script_air_count, brmk::script_grab,
                       brmk::script_grab_contact, brmk::script_recoil, brmk::script_stand_hold, brmk::script_stand,
                       brmk::script_edge, brmk::script_carry_3, brmk::script_carry_3_thrust, brmk::script_item_cf,
                       brmk::script_carry_1, brmk::script_carry_2, brmk::script_glide, brmk::script_hurt,
                       brmk::script_climb})
        bytes(c, s, kEmptyScript);
    // The two scripts of a lost life end it: the first life loss's script
    // (after the hit that emptied the health) shows its frame for 60
    // frames, then marks the life lost (the command $F0 with the flag
    // byte of entry 3 of the flag address table, life_lost_state) and
    // holds its frame; the scripts of the player fallen off the screen
    // (state 6) and of the later states (2-4, the deadly cell's 4) do the
    // same after 30 frames.
    longs(c, brmk::anim_flag_table + 4 * 3, {brmk::life_lost_state});
    bytes(c, brmk::script_life_loss,
          {0x0A, 0x00, 16, 16, 0xF8, 60, 0x00, 0x0E, 0xF0, 0x03, 0x00, 0x0E, 0xFE, 0x00, 0xFF, 0xFC});
    for (uint32_t s : {brmk::script_life_loss_end, brmk::script_life_loss_fall})
        bytes(c, s, {0x0A, 0x00, 16, 16, 0xF8, 30, 0x00, 0x0E, 0xF0, 0x03, 0x00, 0x0E, 0xFE, 0x00, 0xFF, 0xFC});

    const uint32_t prot_moving = tables + 0x200, prot_skid = tables + 0x208, b_walk = tables + 0x210,
                   b_alt = tables + 0x218, b_skid = tables + 0x220;
    for (uint32_t s : {prot_moving, prot_skid, b_walk, b_alt, b_skid}) bytes(c, s, kEmptyScript);
    longs(c, brmk::prot_move_ptrs, {prot_moving, prot_moving, prot_moving, prot_moving});
    longs(c, brmk::prot_skid_ptrs, {prot_skid, prot_skid, prot_skid, prot_skid});
    longs(c, brmk::b_walk_ptrs, {b_walk, b_walk, b_walk, b_walk});
    longs(c, brmk::b_alt_ptrs, {b_alt, b_alt, b_alt, b_alt});
    longs(c, brmk::b_skid_ptrs, {b_skid, b_skid, b_skid, b_skid});
    bytes(c, brmk::protection_delay_table, std::vector<uint8_t>(32, 4));
    bytes(c, brmk::walk_delay_table_b, std::vector<uint8_t>(16, 4));
    bytes(c, brmk::turn_offset_table, std::vector<uint8_t>(128, 0));
    for (uint32_t s : {brmk::prot_still_script, brmk::prot_fall_script, brmk::prot_rise_script,
                       brmk::b_life_loss_script, brmk::b_hurt_script, brmk::b_idle_script, brmk::b_idle_held_script,
                       brmk::b_touch_script, brmk::b_touch_script_2, brmk::b_hold_script, brmk::b_hold_script_2,
                       brmk::b_air_bounce_script, brmk::b_air_level_script, brmk::b_air_up_script,
                       brmk::b_air_down_script})
        bytes(c, s, kEmptyScript);
}

}  // namespace fixturecart
