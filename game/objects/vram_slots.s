| The eight update slots: a block of plane A changed by a dissolve. For a
| few frames the block's four cells show the four tiles of a sprite-tile
| unit, into which the slot uploads a 128-byte picture every frame; the
| picture starts as the old block, turned to the new cells' flips, and
| takes more of the new block's pixels at each step, as the masks of the
| slot's list say; when the list ends the cells get the new block's own
| words. The pictures live in work_buffer, which the level frame's other
| users leave alone while vram_request_flag holds the frame.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A830E
| One frame of a busy slot's dissolve: keeps its unit marked in the sprite
| tiles, fills the picture on the first step, merges the new block's four
| tiles under the list's next mask and uploads; a slot without a unit, or
| at the list's zero end, finishes. The tiles are merged as they stand in
| VRAM: the cells that show the unit carry the new cells' flips.
| In: A0 = the slot, A6 = VDP data port. Out: A0 kept.
| Clobbers D0-D7, A1-A5.
        CHANGES func_0A830E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5
func_0A830E:
        move.w  slot_tile_unit(a0),d0
        bmi.w   func_0A854C
        lea     (sprite_tile_table).w,a1
        st      0(a1,d0.w)
        cmp.w   (sprite_tile_next).w,d0
        bls.s   .marked
        move.w  d0,(sprite_tile_next).w
.marked:
        move.w  slot_buffer_offset(a0),d1
        andi.w  #0x7FFF,d1
        lea     (work_buffer).w,a1
        adda.w  d1,a1
        tst.b   slot_buffer_offset(a0)
        bmi.s   .filled
        bsr.w   func_0A83C0
.filled:
        movea.l slot_mask_list_ptr(a0),a3
        move.l  (a3)+,d6
        move.l  a3,slot_mask_list_ptr(a0)
        tst.l   d6
        beq.w   func_0A854C
        movea.l a1,a2
        lea     slot_new_cells(a0),a3
        moveq   #3,d5
.merge: movea.l d6,a4                      | the same mask for all four
        move.w  (a3)+,d7
        andi.w  #0x07FF,d7
        lsl.w   #5,d7
        bsr.s   func_0A838A
        dbf     d5,.merge
        bra.w   func_0A84CE
| The room up to the merge holds nothing this program reaches.
        .fill   (0x0A838A - 0x0A830E - (. - func_0A830E)) / 2, 2, 0x4AFC

| Merges a tile of VRAM into a picture's tile under a mask, row by row: a
| set mask bit takes the VRAM pixel bit, a clear one keeps the picture's.
| In: D7.w = the tile's VRAM address, A2 = the picture's tile, A4 = the
| mask (8 longs), A6 = VDP data port. Out: A2 and A4 advanced by 32.
| Clobbers D1-D4.
        CHANGES func_0A838A, d1, d2, d3, d4, a2, a4
func_0A838A:
        move.w  #0x8F02,4(a6)
        moveq   #0,d1
        move.w  d7,d1
        lsl.l   #2,d1
        lsr.w   #2,d1
        swap    d1                         | VRAM read at D7
        move.l  d1,4(a6)
        moveq   #7,d4
.row:   move.l  (a6),d1
        move.l  (a4)+,d2
        and.l   d2,d1
        not.l   d2
        and.l   (a2),d2
        or.l    d2,d1
        move.l  d1,(a2)+
        dbf     d4,.row
        rts
| The room up to the first-step fill holds nothing this program reaches.
        .fill   (0x0A83C0 - 0x0A838A - (. - func_0A838A)) / 2, 2, 0x4AFC

| Fills a slot's picture with the block's old tiles, each turned to suit
| its new cell's flips, and marks it filled. When the old and new top-left
| cells differ in palette, all four tiles start empty instead.
| In: A0 = the slot, A1 = its picture, A6 = VDP data port.
| Out: A1 kept. Clobbers D1-D7, A2-A4.
        CHANGES func_0A83C0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4
func_0A83C0:
        ori.b   #0x80,slot_buffer_offset(a0)
        movea.l a1,a2
        move.w  slot_new_cells(a0),d1
        move.w  slot_old_cells(a0),d2
        andi.w  #0x6000,d1
        andi.w  #0x6000,d2
        cmp.w   d1,d2
        bne.s   .clear
| The cell pair of each tile by the tile's place in the picture.
.copy:  move.l  a2,d1
        sub.l   a1,d1
        lsr.w   #4,d1
        move.w  slot_new_cells(a0,d1.w),d6
        move.w  slot_old_cells(a0,d1.w),d7
        bsr.s   func_0A840E
        move.l  a2,d1
        sub.l   a1,d1
        cmpi.w  #128,d1
        bcs.s   .copy
        rts
.clear: moveq   #3,d2
.next:  bsr.w   func_0A84BA
        dbf     d2,.next
        rts
| The room up to the tile copy holds nothing this program reaches.
        .fill   (0x0A840E - 0x0A83C0 - (. - func_0A83C0)) / 2, 2, 0x4AFC

| Copies the tile of a cell word from VRAM into RAM, turned to suit
| another cell word's flips: mirrored left to right when their bit 11
| differs (each row's bytes reversed and their nibbles exchanged), then
| upside down when their bit 12 differs (the rows exchanged). Tile 0 is
| the empty tile: the destination is cleared.
| In: D7.w = the source cell, D6.w = the destination cell, A2 = the
| destination, A6 = VDP data port. Out: A2 advanced by 32; unless the tile
| is 0, D6 and D7 hold only their bit 12. Clobbers D1-D5, A3, A4.
        CHANGES func_0A840E, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4
func_0A840E:
        move.w  #0x8F02,4(a6)
        moveq   #0,d1
        move.w  d7,d1
        andi.w  #0x07FF,d1
        beq.w   func_0A84BA
        lsl.w   #5,d1
        lsl.l   #2,d1
        lsr.w   #2,d1
        swap    d1                         | VRAM read at the tile
        move.l  d1,4(a6)
        move.w  d6,d2
        eor.w   d7,d2
        btst    #11,d2
        bne.s   .mirror
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        move.l  (a6),(a2)+
        bra.s   .vertical
.mirror:
        moveq   #7,d3
.mirror_row:
        move.l  (a6),(shared_params).w
        lea     (shared_params+4).w,a3
        moveq   #3,d4
.mirror_byte:
        move.b  -(a3),d1
        ror.b   #4,d1
        move.b  d1,(a2)+
        dbf     d4,.mirror_byte
        dbf     d3,.mirror_row
.vertical:
        andi.l  #0x1000,d6
        andi.l  #0x1000,d7
        cmp.l   d6,d7
        beq.s   .done
        lea     -32(a2),a3                 | row 0
        lea     -4(a2),a4                  | row 7
        moveq   #3,d3
.exchange:
        move.l  (a3),d1
        move.l  (a4),(a3)+
        move.l  d1,(a4)
        subq.l  #4,a4
        dbf     d3,.exchange
.done:  rts
| The room up to the tile clear holds nothing this program reaches.
        .fill   (0x0A84BA - 0x0A840E - (. - func_0A840E)) / 2, 2, 0x4AFC

| Clears a tile in RAM.
| In: A2 = the tile. Out: A2 advanced by 32. Clobbers D1.
        CHANGES func_0A84BA, d1, a2
func_0A84BA:
        moveq   #0,d1
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        move.l  d1,(a2)+
        rts

| Uploads a slot's picture into its unit (tiles 4u to 4u + 3, VRAM 128u)
| and points the block's cells at those tiles with the new cells'
| attribute bits.
| In: A0 = the slot, A1 = its picture, A6 = VDP data port. Out: A0 kept.
| Clobbers D0-D5.
        CHANGES func_0A84CE, d0, d1, d2, d3, d4, d5
func_0A84CE:
        moveq   #0,d5
        move.w  slot_tile_unit(a0),d5
        move.l  a1,d0
        move.w  d5,d1
        lsl.w   #7,d1
        move.l  #0x40000080,d2             | VRAM
        moveq   #64,d3                     | words
        jsr     (func_0B5E08).l
        lsl.w   #2,d5                      | the unit's first tile
        moveq   #0,d0
        move.w  slot_plane_offset(a0),d0
        swap    d0
        ori.l   #0x40000003,d0             | VRAM write at $C000 + offset
        move.l  d0,4(a6)
        move.w  slot_new_cells(a0),d1
        andi.w  #0xF800,d1
        or.w    d5,d1
        move.w  d1,(a6)
        addq.w  #1,d5
        move.w  slot_new_cells+2(a0),d1
        andi.w  #0xF800,d1
        or.w    d5,d1
        move.w  d1,(a6)
        addq.w  #1,d5
        ori.l   #0x00800000,d0             | the lower row
        move.l  d0,4(a6)
        move.w  slot_new_cells+4(a0),d1
        andi.w  #0xF800,d1
        or.w    d5,d1
        move.w  d1,(a6)
        addq.w  #1,d5
        move.w  slot_new_cells+6(a0),d1
        andi.w  #0xF800,d1
        or.w    d5,d1
        move.w  d1,(a6)
        rts
| The room up to the finish holds nothing this program reaches.
        .fill   (0x0A854C - 0x0A84CE - (. - func_0A84CE)) / 2, 2, 0x4AFC

| Ends a slot's dissolve: frees the slot and writes the block's new cells.
| The unit is not given back; it is simply no longer marked.
| In: A0 = the slot, A6 = VDP data port. Out: A0 kept. Clobbers D2, D4, D5.
        CHANGES func_0A854C, d2, d4, d5
func_0A854C:
        clr.w   slot_busy(a0)
        moveq   #0,d4
        move.w  slot_plane_offset(a0),d4
        swap    d4
        ori.l   #0x40000003,d4
        move.l  d4,d5
        ori.l   #0x00800000,d5
        move.l  d4,4(a6)
        move.l  slot_new_cells(a0),(a6)
        move.l  d5,4(a6)
        move.l  slot_new_cells+4(a0),(a6)
        rts
| The room up to the free-slot count holds nothing this program reaches.
        .fill   (0x0A8600 - 0x0A854C - (. - func_0A854C)) / 2, 2, 0x4AFC

| Counts the free slots.
| In: none. Out: D6.w = the slots whose busy word is 0 (0-8).
| Clobbers D7, A5.
        CHANGES func_0A8600, d6, d7, a5
func_0A8600:
        lea     (vram_update_slots+slot_busy).l,a5
        moveq   #0,d6
        moveq   #vram_slot_count-1,d7
.slot:  tst.w   (a5)
        bne.s   .busy
        addq.w  #1,d6
.busy:  lea     vram_slot_size(a5),a5
        dbf     d7,.slot
        rts
| The room up to the start holds nothing this program reaches.
        .fill   (0x0A861C - 0x0A8600 - (. - func_0A8600)) / 2, 2, 0x4AFC

| Starts a dissolve in the first free slot (the caller has made sure there
| is one). The new cells are the block's, without their priority bits,
| turned upside down (rows exchanged, bit 12 toggled) when the request's
| bit 12 asks, with the request's priority bit as plane_vram_base lets it
| through. The old cells are read from the plane. The slot asks for a
| sprite-tile unit only while it has none, and keeps a negative one when
| none was to be had. Block 1 plays sound 12 as it starts.
| In: D0.l = the request (cell word, column byte, row byte), A6 = VDP
| data port. Out: A0 and D6 kept. Clobbers D0-D5, D7, A1, A5.
        CHANGES func_0A861C, d0, d1, d2, d3, d4, d5, d7, a1, a5
func_0A861C:
        st      (vram_slots_active).l
        lea     (vram_update_slots).l,a5
        moveq   #0,d7
.find:  tst.w   slot_busy(a5)
        beq.s   .found
        lea     vram_slot_size(a5),a5
        addi.w  #128,d7
        bra.s   .find
.found: move.w  d7,slot_buffer_offset(a5)
        move.l  d0,d1
        swap    d1
        andi.w  #0x01FF,d1                 | the block
        cmpi.w  #1,d1
        bne.s   .cells
        move.l  d0,-(sp)
        moveq   #12,d0
        jsr     (func_1FD922).l            | play effect 12
        move.l  (sp)+,d0
.cells: lsl.w   #3,d1
        lea     (block_tile_table).w,a1
        move.l  0(a1,d1.w),d2
        move.l  4(a1,d1.w),d3
        andi.l  #0x7FFF7FFF,d2
        andi.l  #0x7FFF7FFF,d3
        btst    #28,d0                     | the cell word's bit 12
        beq.s   .upright
        eori.l  #0x10001000,d2
        eori.l  #0x10001000,d3
        exg     d2,d3
.upright:
        move.l  d0,d1
        swap    d1
        andi.w  #0x8000,d1
        and.w   (plane_vram_base).w,d1
        move.w  d1,d4
        swap    d1
        move.w  d4,d1
        or.l    d1,d2
        or.l    d1,d3
        move.l  d2,slot_new_cells(a5)
        move.l  d3,slot_new_cells+4(a5)
        move.w  d0,d1
        lsr.w   #8,d1
        andi.w  #0x3F,d1                   | column
        move.w  d0,d2
        andi.w  #0x3F,d2                   | row
        lsl.w   #6,d2
        add.w   d1,d2
        add.w   d2,d2
        add.w   d2,d2
        andi.w  #0x0F7C,d2
        move.w  d2,slot_plane_offset(a5)
| The plane's cells now, through the name-table reader (D6 is the
| caller's).
        move.l  d6,-(sp)
        move.w  d2,d7
        jsr     (func_0B5A30).l
        move.w  d6,slot_old_cells(a5)
        addq.w  #2,d7
        jsr     (func_0B5A30).l
        move.w  d6,slot_old_cells+2(a5)
        addi.w  #0x7E,d7
        jsr     (func_0B5A30).l
        move.w  d6,slot_old_cells+4(a5)
        addq.w  #2,d7
        jsr     (func_0B5A30).l
        move.w  d6,slot_old_cells+6(a5)
        move.l  (sp)+,d6
        tst.w   slot_tile_unit(a5)
        bne.s   .pattern
        move.l  d0,-(sp)
        moveq   #4,d3
        jsr     (func_0A38FE).l            | four sprite tiles
        move.l  (sp)+,d0
        tst.w   d1
        bmi.s   .no_unit                   | none: -1 stays
        andi.w  #0x01FF,d1
.no_unit:
        move.w  d1,slot_tile_unit(a5)
.pattern:
        move.w  d0,d1
        lsr.w   #8,d1
        andi.w  #0xC0,d1
        lsr.w   #4,d1
        lea     (dissolve_pattern_table).l,a1
        move.l  0(a1,d1.w),slot_mask_list_ptr(a5)
        rts
| The room up to the pattern table holds nothing this program reaches.
        .fill   (0x0A8730 - 0x0A861C - (. - func_0A861C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A830E, 0x0A830E, 0x0A8730
