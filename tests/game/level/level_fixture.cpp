#include "level_fixture.h"

#include "brmk_layout.h"
#include "recomp_dispatch.h"

namespace levelfix {

void put8(std::vector<uint8_t>& v, uint8_t b) { v.push_back(b); }
// High byte first, the 68000's order whatever the host's: 0x4D41 is stored as 4D 41. put32 builds
// on this, so every word and long laid through these helpers reads back correctly in a move.w or
// move.l.
void put16(std::vector<uint8_t>& v, uint16_t w) {
    v.push_back(static_cast<uint8_t>(w >> 8));
    v.push_back(static_cast<uint8_t>(w));
}
void put32(std::vector<uint8_t>& v, uint32_t l) {
    put16(v, static_cast<uint16_t>(l >> 16));
    put16(v, static_cast<uint16_t>(l));
}
std::vector<uint8_t> words(std::initializer_list<uint16_t> ws) {
    std::vector<uint8_t> v;
    for (uint16_t w : ws) put16(v, w);
    return v;
}
std::vector<uint8_t> longs(std::initializer_list<uint32_t> ls) {
    std::vector<uint8_t> v;
    for (uint32_t l : ls) put32(v, l);
    return v;
}

// Emits an 8-byte header, a table of row offsets counted from the start of the layout, then four
// bytes per entry. The scan adds an offset with adda.w, which sign-extends, so each offset must
// stay below 0x8000.
std::vector<uint8_t> stored_layout(uint8_t tileset, uint16_t limit_x, const std::vector<Row>& rows) {
    std::vector<uint8_t> v;
    put16(v, 0x4D41);
    put8(v, 0);
    put8(v, tileset);
    put16(v, limit_x);
    // Sixteen units of height per row. The scan shifts this right by 4 to get the row count back
    // and uses it to index the closing offset, so the factor and that shift must match.
    put16(v, static_cast<uint16_t>(16 * rows.size()));
    // The table has one offset more than there are rows. Two rows give 8 + 2 * 3 = 14 for the
    // first row; with three entries in it, the second starts at 14 + 12 = 26.
    uint16_t at = static_cast<uint16_t>(8 + 2 * (rows.size() + 1));
    for (const Row& r : rows) {
        put16(v, at);
        at = static_cast<uint16_t>(at + 4 * r.entries.size());
    }
    // Closing offset, one past the last entry. The scan makes it its end pointer; without it the
    // last row would have no bound. An empty row simply repeats its neighbour's offset.
    put16(v, at);
    for (const Row& r : rows)
        for (const auto& [w, x] : r.entries) {
            put16(v, w);
            put16(v, x);
        }
    return v;
}

// Despite the name nothing is compressed: a length long precedes the raw bytes, the form
// copy_decompressor's routine expects. That routine counts with dbf, which uses only the low 16
// bits, so keep the payload under 65536 bytes. A zero length copies nothing, as the loop is
// entered at its count test.
std::vector<uint8_t> packed(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> v;
    put32(v, static_cast<uint32_t>(bytes.size()));
    v.insert(v.end(), bytes.begin(), bytes.end());
    return v;
}

namespace {

// The copy decompressor: D0 := the length long at A0, then that many bytes
// from A0 + 4 to A1; every other register kept.
const char* const kCopyDecompressor =
    "        movem.l d1/a0-a1,-(sp)\n"
    "        move.l  (a0)+,d0\n"
    "        move.l  d0,d1\n"
    "        bra.s   dc_count\n"
    "dc_byte:\n"
    "        move.b  (a0)+,(a1)+\n"
    "dc_count:\n"
    "        dbf     d1,dc_byte\n"
    "        movem.l (sp)+,d1/a0-a1\n"
    "        rts\n";

// The graphics scan of one layer, step by step as the game's: A0 = the
// layer record, A3 = block_tile_table, A4 = tile_assign_map, D6 = the next
// VRAM tile; the end pointer at $FFF878 and the list flag at $FFF87C.
const char* const kScanSource = R"(
        movea.l layout_ptr(a0),a0
        move.w  layout_limit_y(a0),d0
        lsr.w   #4,d0
        add.w   d0,d0
        movea.l a0,a1
        adda.w  layout_rows(a0,d0.w),a1
        move.l  a1,(shared_params+12).w
        movea.l a0,a1
        adda.w  layout_rows(a0),a1
        movea.l a1,a0
sc_entry:
        move.w  (a0),d0
        addq.l  #4,a0
        cmpa.l  (shared_params+12).w,a0
        bhi.w   sc_done
        clr.w   (shared_params+16).w
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #3,d1
        bls.w   sc_chunkref
        cmpi.w  #9,d1
        beq.w   sc_kind9
        cmpi.w  #10,d1
        beq.w   sc_poolb
        cmpi.w  #14,d1
        beq.w   sc_kind14
        cmpi.w  #21,d1
        beq.w   sc_group
        bra.w   sc_entry
sc_chunkref:
        andi.w  #0x01FF,d0
        bra.w   sc_chunk
sc_kind9:
        andi.w  #0x007F,d0
        subi.w  #80,d0
        cmpi.w  #15,d0
        bhi.w   sc_entry
        bra.w   sc_trigger
sc_kind14:
        andi.w  #0x000F,d0
        bra.w   sc_trigger
sc_group:
        andi.w  #0x00FF,d0
        add.w   d0,d0
        lea     (0x112834).l,a1
        move.w  0(a1,d0.w),d0
        move.w  0(a1,d0.w),d0
sc_poolb:
        andi.w  #0x00FF,d0
        lsl.w   #3,d0
        lea     (0x0A4AAA).l,a1
        move.w  0(a1,d0.w),d0
        bra.w   sc_chunk
sc_trigger:
        move.w  (level_number).w,d1
        andi.w  #0xFFFE,d1
        lea     (0x0CBE46).l,a5
        adda.w  0(a5,d1.w),a5
        lsl.w   #3,d0
        adda.w  d0,a5
        move.w  (a5)+,d1
        lsr.w   #8,d1
        andi.w  #7,d1
        cmpi.w  #1,d1
        beq.s   sc_tr_ref
        cmpi.w  #2,d1
        beq.s   sc_tr_ref_nz
        cmpi.w  #3,d1
        beq.w   sc_list_at
        cmpi.w  #6,d1
        bcc.w   sc_list_plus4
        bra.w   sc_entry
sc_tr_ref_nz:
        move.w  (a5),d0
        beq.w   sc_entry
        bra.s   sc_tr_decode
sc_tr_ref:
        move.w  (a5),d0
sc_tr_decode:
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #10,d1
        beq.w   sc_poolb
        cmpi.w  #4,d1
        bcs.w   sc_chunkref
        bra.w   sc_entry
sc_list_at:
        movea.l (a5),a5
        bra.s   sc_list
sc_list_plus4:
        movea.l (a5),a5
        addq.l  #4,a5
sc_list:
        move.b  #0xFF,(shared_params+16).w
sc_item:
        move.l  a5,usp
        move.w  (a5)+,d1
        beq.w   sc_entry
        lsr.w   #8,d1
        andi.w  #7,d1
        cmpi.w  #1,d1
        beq.s   sc_it_ref
        cmpi.w  #2,d1
        beq.s   sc_it_ref_nz
        cmpi.w  #3,d1
        beq.s   sc_list_at
        cmpi.w  #6,d1
        bcc.s   sc_list_plus4
sc_next_item:
        move.l  usp,a5
        addq.l  #8,a5
        bra.s   sc_item
sc_it_ref_nz:
        move.w  (a5),d0
        beq.s   sc_next_item
        bra.s   sc_it_decode
sc_it_ref:
        move.w  (a5),d0
sc_it_decode:
        move.w  d0,d1
        lsr.w   #8,d1
        cmpi.w  #10,d1
        beq.w   sc_poolb
        cmpi.w  #4,d1
        bcs.w   sc_chunkref
        bra.s   sc_next_item
sc_chunk:
        lea     (chunk_loaded_flags).l,a1
        tst.b   0(a1,d0.w)
        bne.w   sc_after
        st      0(a1,d0.w)
        movea.l (level_block_data_ptr).w,a1
        add.w   d0,d0
        adda.w  6(a1,d0.w),a1
        moveq   #0,d4
        move.b  (a1)+,d4
        moveq   #0,d1
        move.b  (a1)+,d1
        mulu.w  d1,d4
sc_block:
        move.w  (a1)+,d5
        andi.w  #0x01FF,d5
        cmpi.w  #24,d5
        bcs.s   sc_block_next
        movea.l (block_tiles_ptr).w,a2
        move.w  d5,d1
        subi.w  #24,d1
        lsl.w   #3,d1
        adda.w  d1,a2
        lsl.w   #3,d5
        moveq   #3,d7
sc_word:
        move.w  (a2)+,d0
        move.w  d0,d3
        andi.w  #0x07FF,d3
        move.w  d3,d1
        add.w   d1,d1
        move.w  0(a4,d1.w),d2
        bgt.s   sc_have
        cmp.w   (level_art_tile_count).w,d3
        bne.s   sc_send
        clr.w   0(a4,d1.w)
        moveq   #0,d2
        bra.s   sc_have
sc_send:
        move.w  d6,0(a4,d1.w)
        movem.l d0-d1/d3-d5/d7/a0-a2/a5,-(sp)
        moveq   #0,d0
        move.w  d3,d0
        lsl.l   #5,d0
        addi.l  #0xFF3E00,d0
        moveq   #0,d1
        move.w  d6,d1
        lsl.w   #5,d1
        move.l  #0x40000080,d2
        moveq   #16,d3
        jsr     (0x0B5E08).l
        movem.l (sp)+,d0-d1/d3-d5/d7/a0-a2/a5
        move.w  d6,d2
        addq.w  #1,d6
sc_have:
        andi.w  #0xF800,d0
        or.w    d2,d0
        move.w  d0,0(a3,d5.w)
        addq.w  #2,d5
        dbf     d7,sc_word
sc_block_next:
        subq.w  #1,d4
        bne.w   sc_block
sc_after:
        tst.w   (shared_params+16).w
        bne.w   sc_next_item
        bra.w   sc_entry
sc_done:
        rts
)";

}  // namespace

// Any case using packed() data needs this, since the length-prefixed form is specific to this
// routine. All three registrations use the same address.
void copy_decompressor(bench::Case& c) {
    c.piece_asm(kDecompress, kCopyDecompressor);
    c.stand_in(kDecompress, bench::StandInKind::Floor);
    c.bypass.push_back(kDecompress);
}

// Searches the dispatch table for the scan's entry address, so the answer follows the program the
// tests are linked with.
bool scan_is_built() {
    for (uint32_t i = 0; i < game_dispatch_table_size(); ++i)
        if (game_dispatch_table_addr(i) == kScan) return true;
    return false;
}

void scan_stand_in(bench::Case& c) {
    if (scan_is_built()) return;
    c.piece_asm(kScan, kScanSource);
    c.stand_in(kScan, bench::StandInKind::Floor);
    c.bypass.push_back(kScan);
}

void header_row(bench::Case& c, int row, const std::vector<uint8_t>& bytes) {
    // Rows are 13 bytes apart, so row 1 starts at offset 13. Pass exactly 13 bytes for a full row;
    // a longer vector would run into the next one.
    c.piece_bytes(brmk::level_header_rows + 13u * static_cast<uint32_t>(row), bytes);
}

// Masking to 16 bits lets callers pass full work-RAM addresses: 0xFFF878 reads index 0xF878. The
// wider readers go through here byte by byte, so a read crossing the top wraps to index 0.
uint8_t ram8(const bench::Memories& m, uint32_t addr) { return m.ram[addr & 0xFFFF]; }
uint16_t ram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(ram8(m, addr) << 8 | ram8(m, addr + 1));
}
uint32_t ram32(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint32_t>(ram16(m, addr)) << 16 | ram16(m, addr + 2);
}
uint16_t vram16(const bench::Memories& m, uint32_t addr) {
    return static_cast<uint16_t>(m.vram[addr & 0xFFFF] << 8 | m.vram[(addr + 1) & 0xFFFF]);
}
// Keeps the journal's order, so a test can check the sequence of calls as well as their number.
// The result is empty if nothing was recorded at that address.
std::vector<bench::JournalEntry> calls_of(const bench::Result& r, uint32_t at) {
    std::vector<bench::JournalEntry> out;
    for (const bench::JournalEntry& e : r.journal)
        if (e.at == at) out.push_back(e);
    return out;
}

namespace {

constexpr uint32_t kFlowLayoutA = 0x1E0000;
constexpr uint32_t kFlowLayoutB = 0x1E0100;
constexpr uint32_t kFlowBlockData = 0x1E4000;
constexpr uint32_t kFlowBlockTiles = 0x1E5000;
constexpr uint32_t kFlowArt = 0x1E6000;
// The trigger records in lay_flow_level spell out both list addresses as word pairs, such as
// 0x001E, 0x7000. Moving a list means changing those words too.
constexpr uint32_t kList1 = 0x1E7000;
constexpr uint32_t kList2 = 0x1E7100;

}  // namespace

void lay_fixed_blocks(bench::Case& c) {
    std::vector<uint8_t> v;
    for (uint32_t l : kFixedBlocks) put32(v, l);
    c.piece_bytes(brmk::fixed_block_words, v);
}

std::vector<uint8_t> shadow_tiles() {
    std::vector<uint8_t> v;
    // 1024 bytes, or 32 tiles of 32 bytes. Since 7 is odd, the values run through all 256 bytes
    // before repeating, so a shifted or shortened copy shows up.
    for (int i = 0; i < 1024; ++i) v.push_back(static_cast<uint8_t>(i * 7 + 1));
    return v;
}

std::vector<uint8_t> flow_art() {
    std::vector<uint8_t> v;
    // Each tile is filled with one pixel value, its index plus one: tile 0 is all 0x11 and tile 7
    // all 0x88. A transferred tile can thus be recognised by its contents. Tile 6 is blank.
    for (int t = 0; t < 8; ++t) v.insert(v.end(), 32, t == 6 ? 0 : static_cast<uint8_t>((t + 1) * 0x11));
    return v;
}

// Each scan path gets at least one entry, and the tables are cross-linked by number, so changing a
// chunk, block or trigger index in one piece means following it through the others.
void lay_flow_level(bench::Case& c) {
    // Level 2, row 1: layouts 1 and 2, shadow/highlight.
    header_row(c, 1, {1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0});
    c.ram16(brmk::level_number, 2);
    c.piece_bytes(brmk::layout_addresses, longs({0, kFlowLayoutA, kFlowLayoutB}));
    // Row 0 reaches chunk 0 directly, skips kind 0x11, and reaches chunk 2 through trigger 0. Row
    // 1 reaches chunk 1 through pool-B type 3, then again through group 0, where the loaded flag
    // stops a second pass.
    c.piece_bytes(kFlowLayoutA, stored_layout(1, 0x0200, {Row{{{0x0000, 0x0000}, {0x1102, 0x0030}, {0x0E00, 0}}},
                                                         Row{{{0x0A03, 0}, {0x1500, 0}}}}));
    // 0x0951 gives 0x51 - 80 = 1, so trigger 1 and list 1, which leads to chunk 4. 0x0E02 gives
    // trigger 2 and list 2, which leads to chunk 3.
    c.piece_bytes(kFlowLayoutB, stored_layout(9, 0x0100, {Row{{{0x0000, 0}, {0x0951, 0}, {0x0E02, 0}}}}));
    // Graphics set 1.
    c.piece_bytes(brmk::tileset_block_data + 4, longs({kFlowBlockData}));
    c.piece_bytes(brmk::tileset_block_attrs + 4, longs({0x1E5800}));
    c.piece_bytes(brmk::tileset_art + 4, longs({kFlowArt}));
    c.piece_bytes(brmk::tileset_block_tiles + 4, longs({kFlowBlockTiles}));
    c.piece_bytes(brmk::tileset_art_words + 2, words({1}));
    c.piece_bytes(kFlowArt, packed(flow_art()));
    // Blocks 24-27 and 317.
    c.piece_bytes(kFlowBlockTiles, words({0x0001, 0x0002, 0x0801, 0x0003, 0x0002, 0x0004, 0x0006, 0x2005,
                                          0x1007, 0x0000, 0x0000, 0x0001, 0x8004, 0x0005, 0x0005, 0x0007}));
    // The block table starts at block 24 with 8 bytes per block, hence the subtraction. Block 317
    // is 0x13D, the second block of chunk 2; its partner, block 5, is below 24 and is skipped by
    // the scan.
    c.piece_bytes(kFlowBlockTiles + 8 * (317 - 24), words({0x0003, 0x0003, 0x0003, 0x0003}));
    // Chunks 0-4: [24 25], [26], [5 317], [24], [25 / 27].
    c.piece_bytes(kFlowBlockData, {0, 0, 0, 0, 0x00, 0x05, 0x00, 16, 0x00, 22, 0x00, 26, 0x00, 32, 0x00, 36,
                                   1, 2, 0x00, 24, 0x00, 25, 1, 1, 0x00, 26, 1, 2, 0x00, 5, 0x01, 0x3D,
                                   1, 1, 0x00, 24, 2, 1, 0x00, 25, 0x00, 27});
    // Pool-B types 3 and 4 show chunk 1, type 5 chunk 4; group 0 is type 4.
    c.piece_bytes(0x0A4AAA + 24, words({0x0001, 0, 0, 0, 0x0001, 0, 0, 0, 0x0004}));
    // Read twice: group 0 finds the offset 2 in the first word, and the word at that offset is 4,
    // the pool-B type.
    c.piece_bytes(0x112834, words({0x0002, 0x0004}));
    // Level 2's trigger records: 0 type 1 (chunk 2), 1 type 3 (list 1),
    // 2 type 6 (list 2 + 4).
    c.piece_bytes(0x0CBE46, words({0, 0x0010}));
    // Records are 8 bytes and start 0x10 past the table base, the offset stored for level 2 just
    // above. The type is the low three bits of the first byte.
    c.piece_bytes(0x0CBE56, words({0x0100, 0x0002, 0, 0, 0x0300, 0x001E, 0x7000, 0, 0x0600, 0x001E, 0x7100, 0}));
    // The first item is type 1 and refers to pool-B type 5. Type 4 is stepped over, and the zero
    // word ends the list.
    c.piece_bytes(kList1, words({0x0100, 0x0A05, 0, 0, 0x0400, 0, 0, 0, 0x0000}));
    // Type 6 starts reading 4 bytes in, so the two 0xFFFF words must be passed over. The type 2
    // item then gives chunk 3; a zero reference there would have been skipped.
    c.piece_bytes(kList2, words({0xFFFF, 0xFFFF, 0x0200, 0x0003, 0, 0, 0x0000}));
    // Fixed blocks, the set-1 adjustments 1-16, the shadow art.
    lay_fixed_blocks(c);
    std::vector<uint8_t> adjust;
    for (uint8_t i = 1; i <= 16; ++i) adjust.push_back(i);
    c.piece_bytes(brmk::set1_tile_adjust, adjust);
    c.piece_bytes(brmk::shadow_art, packed(shadow_tiles()));
    // Neighbours.
    copy_decompressor(c);
    scan_stand_in(c);
    c.stand_in(kStartPosition, bench::StandInKind::Return);
    c.bypass.push_back(kStartPosition);
}

}  // namespace levelfix
