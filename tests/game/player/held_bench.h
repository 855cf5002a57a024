// What the held-object tests share: cartridge tables of our own laid over
// the image (the drawing routine reads its pieces, offsets and sizes from
// the cartridge), the player record set up to carry an object, and readers
// of the display records the drawing fills.
#pragma once

#include <cstdint>
#include <vector>

#include "brmk_layout.h"
#include "player_bench.h"

namespace held {

constexpr uint32_t kPlayer = brmk::player_record_a;
constexpr uint32_t kObject = brmk::object_pool;  // the attached object
constexpr uint32_t kRecords = brmk::display_records;

// Piece pointers of the fixture, one family per table, so that a record
// tells which table its piece came from.
constexpr uint32_t kOverlayPiece = 0x00A10000;  // + direction
constexpr uint32_t kHandPiece = 0x00A20000;     // + direction
constexpr uint32_t kObjectPiece = 0x00A30000;   // + kind x $100 + direction
constexpr uint32_t kBodyPiece = 0x00A40000;     // + body record
constexpr uint32_t kSmallPiece = 0x00A50000;    // + picture
constexpr uint32_t kSmokePiece = 0x00A60000;    // + picture
constexpr uint32_t kVariantPiece = 0x00A70000;  // + long index
constexpr uint32_t kMuzzlePiece = brmk::muzzle_piece;

// The contact kinds the fixture's carried_piece_table draws, and kind 6,
// whose entry is 0. Kind 7's records have no hand piece (Y offset $80).
constexpr uint8_t kDrawnKinds[] = {3, 5, 7, 8, 9};

inline void put_long(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

// Lays the fixture tables: the overlay sizes by direction (16x24, 24x16,
// 8x8, 32x16); a kind's record for direction i holds the hand offsets
// (2 + i, -3) and the object piece's offsets (4, -6) and size 16 x 24; the
// kind-8 body offsets are 6 x direction, body record n is (piece n, n, -n);
// recoil offsets (-2 - i, 1 + i), muzzle offsets (10 + i, -4).
inline void lay_tables(bench::Case& c) {
    std::vector<uint8_t> overlay, sizes = {16, 24, 24, 16, 8, 8, 32, 16}, hands, body_offsets, recoil, muzzle, smoke,
                                  small, body, variants;
    for (uint32_t i = 0; i < 4; ++i) {
        put_long(overlay, kOverlayPiece + i);
        put_long(hands, kHandPiece + i);
        put_long(body_offsets, 6 * i);
        put_long(recoil, ((0xFFFEu - i) << 16) | (1 + i));
        put_long(muzzle, ((10 + i) << 16) | 0xFFFC);
        put_long(smoke, kSmokePiece + i);
        put_long(small, kSmallPiece + i);
    }
    for (uint32_t n = 0; n < 16; ++n) {
        put_long(body, kBodyPiece + n);
        body.push_back(static_cast<uint8_t>(n));
        body.push_back(static_cast<uint8_t>(-static_cast<int>(n)));
    }
    for (uint32_t n = 0; n < 24; ++n) put_long(variants, kVariantPiece + n);
    overlay.insert(overlay.end(), sizes.begin(), sizes.end());
    overlay.insert(overlay.end(), hands.begin(), hands.end());
    c.piece_bytes(brmk::overlay_piece_table, overlay);  // with the sizes and the hand pieces after it
    c.piece_bytes(brmk::held_body_offsets, body_offsets);
    c.piece_bytes(brmk::held_recoil_table, recoil);
    muzzle.insert(muzzle.end(), smoke.begin(), smoke.end());
    c.piece_bytes(brmk::held_muzzle_table, muzzle);  // the smoke pieces follow
    small.insert(small.end(), body.begin(), body.end());
    small.insert(small.end(), variants.begin(), variants.end());
    c.piece_bytes(brmk::cell_piece_table, small);  // body records and variants follow

    // carried_piece_table: words for kinds 0-9, then the blocks.
    std::vector<uint8_t> table(20, 0), blocks;
    for (uint8_t k : kDrawnKinds) {
        const uint16_t offset = static_cast<uint16_t>(table.size() + blocks.size());
        table[2 * k] = static_cast<uint8_t>(offset >> 8);
        table[2 * k + 1] = static_cast<uint8_t>(offset);
        for (uint32_t i = 0; i < 4; ++i) {
            blocks.push_back(static_cast<uint8_t>(2 + i));
            blocks.push_back(k == 7 ? 0x80 : 0xFD);
            for (uint8_t v : {4, 0xFA, 16, 24}) blocks.push_back(v);
            put_long(blocks, kObjectPiece + k * 0x100u + i);
        }
    }
    table.insert(table.end(), blocks.begin(), blocks.end());
    c.piece_bytes(brmk::carried_piece_table, table);
}

// The main character at (200, 150), both facings negative (pieces as
// stored), carrying the object of the contact kind, direction entry 0, the
// display records empty.
inline void carry(bench::Case& c, uint8_t kind) {
    c.ram16(kPlayer + brmk::player_x, 200);
    c.ram16(kPlayer + brmk::player_y, 150);
    c.ram8(kPlayer + brmk::object_facing_x, 0x80);
    c.ram8(kPlayer + brmk::object_facing_y, 0x80);
    c.ram8(kPlayer + brmk::object_highlight, 0);
    c.ram8(kPlayer + brmk::player_held_kind, kind);
    c.ram32(kPlayer + brmk::player_attached, player::sx(kObject));
    c.ram16(brmk::anim_frame_index, 0);
    c.ram16(brmk::anim_cond_extra, 0);
    c.ram32(brmk::display_record_ptr, player::sx(kRecords));
}

// One display record as the drawing left it.
struct Piece {
    int16_t x = 0, y = 0;
    uint32_t piece = 0;
    uint16_t attr = 0, slot = 0, tile = 0;
    uint8_t space = 0, width = 0, height = 0;
};

// The records handed out, in order (up to the record pointer).
inline std::vector<Piece> pieces(const bench::Memories& m) {
    std::vector<Piece> out;
    const uint32_t end = benchtest::ram32(m, brmk::display_record_ptr) & 0xFFFFFF;
    for (uint32_t r = kRecords; r < end && out.size() < 80; r += brmk::display_record_size) {
        Piece p;
        p.x = static_cast<int16_t>(benchtest::ram16(m, r));
        p.y = static_cast<int16_t>(benchtest::ram16(m, r + brmk::display_y));
        p.space = benchtest::ram8(m, r + brmk::display_space);
        p.piece = benchtest::ram32(m, r + brmk::display_piece);
        p.attr = benchtest::ram16(m, r + brmk::display_attr);
        p.slot = benchtest::ram16(m, r + brmk::display_slot);
        p.width = benchtest::ram8(m, r + brmk::display_width);
        p.height = benchtest::ram8(m, r + brmk::display_height);
        p.tile = benchtest::ram16(m, r + brmk::display_bucket);
        out.push_back(p);
    }
    return out;
}

}  // namespace held
