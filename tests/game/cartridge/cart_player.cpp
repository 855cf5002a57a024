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
// it. A landing after a long fall starts a vertical jolt, longer the
// longer the fall.
#include "brmk_layout.h"
#include "cart_data.h"

namespace fixturecart {

namespace {

const std::vector<uint8_t> kEmptyScript = {0x02, 0x00, 16, 16, 0x00, 0x06, 0xFF, 0xFC};

void put_long(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The contact kinds whose attached object the main character shows in his
// hands: the held piece (3), the objects held with the action button (6, 8,
// 11, 16), the held weapon (9) and the carry-mode items (10, 31, 32); the
// others show only the overlay.
constexpr uint8_t kCarriedKinds[] = {3, 6, 8, 9, 10, 11, 16, 31, 32};
constexpr uint8_t kContactKinds = 58;
constexpr int kVariants = 5;  // held piece variants 4-8: their room ends at anim_direction_table

// The pieces of an object carried in the main character's hands (the
// drawing after his own animation): an 8 x 8 overlay over the hands at his
// feet's place (the animation leaves its offsets 0), an 8 x 8 hand piece
// above it and the object 16 x 16 in front of his body, one record for every
// direction entry alike; a kind-8 object its body by its phase with a small
// piece cycling beside it, the held weapon its recoil, its muzzle flash and
// its smoke, the held piece its variant's picture. All their tiles in the
// subsystem's area, the muzzle flash at its fixed place.
void lay_held_pieces(bench::Case& c, uint32_t art) {
    const auto tile = [](uint8_t colour, int mark) {
        return sprite_tiles(1, 1, [colour, mark](int x, int y) {
            return static_cast<uint8_t>((x + y + mark) % 3 == 0 || x == 0 || y == 0 || x == 7 || y == 7 ? colour : 0);
        });
    };
    const auto square = [](uint8_t edge, uint8_t fill) {
        return sprite_tiles(2, 2, [edge, fill](int x, int y) {
            return static_cast<uint8_t>(x == 0 || y == 0 || x == 15 || y == 15 ? edge : (x + y) % 4 == 0 ? fill : 0);
        });
    };
    const uint32_t overlay = art, hand = art + 0x20, carried = art + 0x40, body = art + 0xC0, smoke = art + 0x2C0,
                   variant = art + 0x340;
    bytes(c, overlay, tile(14, 0));
    bytes(c, hand, tile(15, 1));
    bytes(c, carried, square(15, 9));
    for (uint32_t phase = 0; phase < 4; ++phase) bytes(c, body + 0x80 * phase, square(static_cast<uint8_t>(9 + phase), 15));
    for (uint32_t f = 0; f < 4; ++f) bytes(c, smoke + 0x20 * f, tile(static_cast<uint8_t>(12 + (f & 1)), static_cast<int>(f)));
    bytes(c, variant, square(9, 15));
    bytes(c, brmk::muzzle_piece, square(14, 15));

    std::vector<uint8_t> overlays, hands, body_offsets, recoil, muzzle, smokes, records, variants;
    for (uint32_t d = 0; d < 4; ++d) {
        put_long(overlays, overlay);
        put_long(hands, hand);
        put_long(body_offsets, 6 * d);
        put_long(recoil, 0xFFFE0000u);            // two pixels back, none up
        put_long(muzzle, 0x000CFFFCu);            // 12 ahead, 4 up
        put_long(smokes, smoke + 0x20 * d);
    }
    overlays.insert(overlays.end(), {8, 8, 8, 8, 8, 8, 8, 8});  // the overlay's width and height
    overlays.insert(overlays.end(), hands.begin(), hands.end());
    bytes(c, brmk::overlay_piece_table, overlays);
    bytes(c, brmk::held_body_offsets, body_offsets);
    bytes(c, brmk::held_recoil_table, recoil);
    muzzle.insert(muzzle.end(), smokes.begin(), smokes.end());
    bytes(c, brmk::held_muzzle_table, muzzle);  // the smoke pieces follow
    // A kind-8 object's body records, four directions of each of its four
    // phases: the body, and the small piece 4 pixels on and 4 up.
    for (uint32_t phase = 0; phase < 4; ++phase)
        for (uint32_t d = 0; d < 4; ++d) {
            put_long(records, body + 0x80 * phase);
            records.insert(records.end(), {4, 0xFC});
        }
    bytes(c, brmk::held_body_records, records);
    for (int v = 0; v < kVariants * 4; ++v) put_long(variants, variant);
    bytes(c, brmk::held_variant_table, variants);

    // carried_piece_table: a word for every contact kind, then the blocks
    // of the kinds shown: the hand 8 pixels up, the object in front of him
    // with its top at his head's (the pieces as stored face left: 20 left
    // of the overlay's corner, 32 up), where shots and throws start.
    std::vector<uint8_t> table(2 * kContactKinds, 0), blocks;
    for (uint8_t k : kCarriedKinds) {
        const auto offset = static_cast<uint16_t>(table.size() + blocks.size());
        table[2 * k] = static_cast<uint8_t>(offset >> 8);
        table[2 * k + 1] = static_cast<uint8_t>(offset);
        for (uint32_t d = 0; d < 4; ++d) {
            blocks.insert(blocks.end(), {0x00, 0xF8, 0xEC, 0xE0, 16, 16});
            put_long(blocks, carried);
        }
    }
    table.insert(table.end(), blocks.begin(), blocks.end());
    bytes(c, brmk::carried_piece_table, table);
}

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
    longs(c, brmk::effect3_frames, {empty_tile, empty_tile, empty_tile, empty_tile, empty_tile});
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
                       brmk::b_air_down_script}) {
        // A new script keeps the step the record had (only a caller that
        // wants it from its start clears it), and the step reads the entry
        // there before it finds it past the entry area: 8 bytes of zeros
        // after each script.
        std::vector<uint8_t> room = kEmptyScript;
        room.resize(16, 0);
        bytes(c, s, room);
    }
    words(c, brmk::landing_shake_table, {12, 20, 28});
    lay_held_pieces(c, tables + 0x400);
}

}  // namespace fixturecart
