#include "status_bar_fixture.h"

#include <string>

#include "brmk_layout.h"

namespace statusbar {

namespace {

// High byte first, the 68000's order: 0x8E01 is laid as 8E, 01. The tables are copied into
// cartridge space as bytes, so the host's own byte order must not reach them.
void put16(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}
// High word first, so that a move.l reads the value back: 0x001E0080 becomes 00 1E 00 80.
void put32(std::vector<uint8_t>& v, uint32_t l) {
    put16(v, static_cast<uint16_t>(l >> 16));
    put16(v, static_cast<uint16_t>(l));
}

// Four (name-table word, offset) entries on slot 0's cells.
std::vector<uint8_t> slot0_picture(uint16_t first_word) {
    std::vector<uint8_t> v;
    // The words count up while the offsets come from kSlot0Cells, so with 0xA0A0 the cells 0x010,
    // 0x012, 0x090 and 0x092 get A0A0 to A0A3: two cells on one row and two on the next, 128 bytes
    // further on. A swapped entry therefore shows in the cell it reaches.
    for (int i = 0; i < 4; ++i) {
        put16(v, static_cast<uint16_t>(first_word + i));
        put16(v, kSlot0Cells[i]);
    }
    return v;
}

// Sets the VRAM write address for the address in D0.w through the control
// port (D2 changed).
const char* const kVramAddress =
    "        moveq   #0,d2\n"
    "        move.w  d0,d2\n"
    "        andi.w  #0x3FFF,d2\n"
    "        ori.w   #0x4000,d2\n"
    "        swap    d2\n"
    "        move.w  d0,d2\n"
    "        rol.w   #2,d2\n"
    "        andi.w  #3,d2\n"
    "        move.l  d2,4(a6)\n";

// The text printer's stand-in: one cell per character (text_attr added)
// from text_cursor on the plane at text_layout + 6; it changes A0, as the
// printer may.
std::string text_printer() {
    // The cell address is row x 128 + column x 2 + plane: column 3, row 1 on plane $D000 gives
    // $D086. The address is set again for each character, and since kVramAddress changes D2 alone,
    // the character in D1 and the running address in D0 survive it.
    return std::string(
               "        movea.l (text_ptr).w,a0\n"
               "        move.w  (text_cursor+2).w,d0\n"
               "        lsl.w   #7,d0\n"
               "        add.w   (text_cursor).w,d0\n"
               "        add.w   (text_cursor).w,d0\n"
               "        add.w   (text_layout+6).w,d0\n"
               "tp_char:\n"
               "        moveq   #0,d1\n"
               "        move.b  (a0)+,d1\n"
               "        beq.s   tp_done\n"
               "        add.w   (text_attr).w,d1\n") +
           kVramAddress +
           "        move.w  d1,(a6)\n"
           "        addq.w  #2,d0\n"
           "        bra.s   tp_char\n"
           "tp_done:\n"
           "        rts\n";
}

// The character drawing's stand-in: D1.w + text_attr at the VRAM address
// D0; it changes A0 and D2.
std::string draw_character() {
    // The attribute is added before the address is set, as kVramAddress leaves D1 alone. For D0 =
    // $D036 it builds the command $50360003: the low 14 address bits with the write bit in the
    // high word, the top two bits in the low word.
    return std::string(
               "        lea     (text_attr).w,a0\n"
               "        add.w   (a0),d1\n") +
           kVramAddress +
           "        move.w  d1,(a6)\n"
           "        rts\n";
}

// The name-table writer's stand-in: D6.w at $D000 + D7.w; changes D0, D1.
const char* const kNameWordWriter =
    "        move.w  d7,d0\n"
    "        addi.w  #0xD000,d0\n"
    "        moveq   #0,d1\n"
    "        move.w  d0,d1\n"
    "        andi.w  #0x3FFF,d1\n"
    "        ori.w   #0x4000,d1\n"
    "        swap    d1\n"
    "        move.w  d0,d1\n"
    "        rol.w   #2,d1\n"
    "        andi.w  #3,d1\n"
    "        move.l  d1,4(a6)\n"
    "        move.w  d6,(a6)\n"
    "        rts\n";

// The health change's stand-in: a fall from a drawn value starts the lost
// slot's timer (4), the value is recorded, and the registers the real one
// may change are spoilt (A0 kept).
const char* const kHealthChangeModel =
    "        lea     (sb_slot_timers).w,a4\n"
    "        move.w  (sb_health).w,d1\n"
    "        bmi.s   hc_store\n"
    "        cmp.w   d1,d4\n"
    "        bcc.s   hc_store\n"
    "        move.b  #4,-1(a4,d1.w)\n"
    "hc_store:\n"
    "        move.w  d4,(sb_health).w\n"
    "        moveq   #-1,d0\n"
    "        move.l  d0,d1\n"
    "        move.l  d0,d2\n"
    "        move.l  d0,d3\n"
    "        move.l  d0,d4\n"
    "        move.l  d0,d5\n"
    "        movea.l d0,a1\n"
    "        movea.l d0,a2\n"
    "        movea.l d0,a3\n"
    "        rts\n";

// The slot redraw's stand-in: steps the five timers from A4.
const char* const kSlotRedrawModel =
    "        moveq   #4,d0\n"
    "sr_slot:\n"
    "        tst.b   (a4)\n"
    "        beq.s   sr_next\n"
    "        subq.b  #1,(a4)\n"
    "sr_next:\n"
    "        addq.l  #1,a4\n"
    "        dbf     d0,sr_slot\n"
    "        rts\n";

// The extra life's stand-in spoils what the real one changes: D0-D3, A5.
const char* const kExtraLifeModel =
    "        moveq   #-1,d0\n"
    "        moveq   #-1,d1\n"
    "        moveq   #-1,d2\n"
    "        moveq   #-1,d3\n"
    "        movea.l d0,a5\n"
    "        rts\n";

}  // namespace

std::vector<uint8_t> fixture_picture() {
    static const uint8_t kTop[4] = {0x00, 0x12, 0x30, 0x04};
    static const uint8_t kBottom[4] = {0x5F, 0x00, 0xA0, 0x07};
    std::vector<uint8_t> v;
    // Row 15 is the last from kTop and row 16 the first from kBottom. The 32 rows of 4 bytes make
    // 128 bytes, the spacing of the pictures in the kind and value tables.
    for (int row = 0; row < 32; ++row) {
        const uint8_t* p = row < 16 ? kTop : kBottom;
        v.insert(v.end(), p, p + 4);
    }
    return v;
}

void lay_fixture(bench::Case& c) {
    using bench::StandInKind;
    // Cartridge data.
    std::vector<uint8_t> powers;
    for (uint32_t p : {100000000u, 10000000u, 1000000u, 100000u, 10000u, 1000u, 100u, 10u, 1u, 0u}) put32(powers, p);
    c.piece_bytes(brmk::decimal_power_table, powers);
    // The zero byte ends the string: text_printer's loop leaves at the first zero it reads.
    c.piece_bytes(brmk::hud_label_text, {'H', 'I', 0});
    c.piece_bytes(brmk::low_health_picture, slot0_picture(kLowHealthWord));
    // One table of slot pictures takes 5 slots x 4 entries x 4 bytes = 0x50 bytes, so 0x50 is slot
    // 0 of the second table and 0xF0 slot 0 of the fourth. Just those 16 bytes are laid in each.
    c.piece_bytes(brmk::health_slot_pictures + 0x50, slot0_picture(kMarkedSlot0Word));
    c.piece_bytes(brmk::health_slot_pictures + 0xF0, slot0_picture(kSecondSlot0Word));
    std::vector<uint8_t> layout;
    for (int i = 0; i < 2; ++i) {
        put16(layout, kProtectLayoutWords[i]);
        put16(layout, kProtectLayoutCells[i]);
    }
    // Sixteen bytes skip four entries of a word and an offset each, so these two become entries 4
    // and 5 of the layout table.
    c.piece_bytes(brmk::hud_layout_table + 16, layout);
    c.piece_bytes(brmk::protect_icon_kinds, {kProtectKinds[0], kProtectKinds[1], kProtectKinds[2], kProtectKinds[3]});
    std::vector<uint8_t> sources, kinds, values;
    for (uint32_t s : kProgressSources) put32(sources, s);
    // These are pointers, not pixels. Twenty kinds end at 0x1E0A00, below kValuePictures at
    // 0x1E1000, so a picture address seen in a call belongs to one kind or one value.
    for (uint32_t k = 0; k < 20; ++k) put32(kinds, kKindPictures + 128 * k);
    for (uint32_t v = 0; v < 17; ++v) put32(values, kValuePictures + 128 * v);
    c.piece_bytes(brmk::progress_tile_sources, sources);
    c.piece_bytes(brmk::icon_kind_pictures, kinds);
    c.piece_bytes(brmk::icon_value_pictures, values);

    // Neighbours.
    c.piece_asm(kTextPrinter, text_printer());
    c.piece_asm(kDrawCharacter, draw_character());
    c.piece_asm(kNameWord, kNameWordWriter);
    c.piece_asm(kHealthChange, kHealthChangeModel);
    c.piece_asm(kSlotRedraw, kSlotRedrawModel);
    c.piece_asm(kExtraLife, kExtraLifeModel);
    // The neighbours with a piece laid above are marked Floor; those in the next loop have no code
    // here and are marked Return.
    for (uint32_t at : {kTextPrinter, kDrawCharacter, kNameWord, kHealthChange, kSlotRedraw, kExtraLife})
        c.stand_in(at, StandInKind::Floor);
    for (uint32_t at : {kDmaQueue, kOwnPicture, kOtherPicture, kFillKindSlot, kFillValueSlot, kCollisionReturn})
        c.stand_in(at, StandInKind::Return);
    // This assignment replaces the list, so a case that bypasses more addresses must add them
    // after lay_fixture. It has to name the same twelve addresses as the two loops above.
    c.bypass = {kTextPrinter, kDrawCharacter, kNameWord, kHealthChange, kSlotRedraw, kExtraLife,
                kDmaQueue,    kOwnPicture,    kOtherPicture, kFillKindSlot, kFillValueSlot, kCollisionReturn};

    // What the status bar set-up leaves (its markers make the first update
    // draw everything), and the players.
    c.ram8(brmk::sb_character, 0x80);
    c.ram8(brmk::sb_score, 0xFF);
    c.ram8(brmk::sb_counter, 0xFF);
    c.ram8(brmk::sb_protect_count, 0xFF);
    c.ram8(brmk::number_pad_flag, 0xFF);
    // Pointers are kept in sign-extended form: 0xFFFA06 is stored as 0xFFFFFA06.
    c.ram32(brmk::player_object_ptr, 0xFFFF0000u | (kPlayerA & 0xFFFF));
    c.ram32(brmk::player_other_ptr, 0xFFFF0000u | (kPlayerB & 0xFFFF));
    c.ram32(brmk::score_thresholds + 2, 1000);
    c.ram16(kPlayerA + brmk::player_lives, 3);
    c.ram16(kPlayerA + brmk::player_health, 3);
    c.ram16(kPlayerA + brmk::player_max_health, 5);
    c.ram16(kPlayerA + brmk::object_box_left, 200);
    c.ram16(kPlayerA + brmk::object_half_width, 12);
    c.ram16(kPlayerA + brmk::object_box_top, 90);
    c.ram16(kPlayerB + brmk::player_lives, 2);
    c.ram16(kPlayerB + brmk::player_health, 2);
}

void add_update_frames(bench::Case& c, int n) {
    for (int i = 0; i < n; ++i) {
        c.call(kFrameWait);
        c.call(kUpdate);
    }
    // There are n waits; the limit leaves two frames beyond them.
    c.frame_limit = n + 2;
    c.keep_frames = true;
}

// The mask takes plain and sign-extended addresses alike: 0xFFFA06 and 0xFFFFFA06 both read byte
// 0xFA06.
uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}
uint16_t cell(const bench::Memories& m, uint32_t offset) {
    // The address wraps within the 64 KB of VRAM. The offset should be even, as cells are words;
    // the second byte then stays inside too.
    const uint32_t a = (0xD000 + offset) & 0xFFFF;
    return static_cast<uint16_t>(m.vram[a] << 8 | m.vram[a + 1]);
}
std::string cells_text(const bench::Memories& m, uint32_t offset, int count) {
    std::string s;
    // Works on cells written with attribute $8000: $8048 gives 'H'. The cast keeps the low byte,
    // so a cell with other high bits can still look like a letter.
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(cell(m, offset + 2 * i) - 0x8000));
    return s;
}
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at, int frame) {
    std::vector<bench::JournalEntry> out;
    // Entries keep the journal's order, and a negative frame takes them from the whole run.
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at && (frame < 0 || e.frame == frame)) out.push_back(e);
    return out;
}

}  // namespace statusbar
