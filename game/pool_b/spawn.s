| Making a pool-B entity from a layout word of kind 10: a free record
| filled from its type row and its block structure, and the sprite words
| that draw it, each sprite's tiles reserved and filled from the level's
| block tiles. A type whose row has no part list is one rectangle, drawn
| in bands of two cell rows cut into sprites of at most 2 x 2 blocks; a
| type with a part list gets its parts and one sprite per list element.
| The sprite words (up to 16, a 0 word ends a shorter list) lie in the
| record's 32 bytes of ram_tile_buffer; the list goes on the cell request
| list and its tiles are marked at once, as the sprite build keeps them
| from then on. The type byte, the structure number and the part lists
| are trusted as the cartridge gives them.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A40DA
| Spawns an entity. While the level's pool-B gate byte is set nothing
| happens and the flags are those of the gate's test (Z clear). With a
| layout slot, an entity already made from it is not made again: unless
| the player stands on it or it was in the window at its last step it is
| put back at (D3, D6 x 8), its motion kept. The last free record is never
| taken: with seven live, routine_hook is set and the empty routine called.
| A structure wider or taller than 8 cells is built with its first 16
| sprites only, one with a side of 0 cells with none; when sprite tiles
| run out the record stays taken with the sprites made so far, and a 0
| word ends them.
| In: D0.w = layout word (kind 10, type in the low byte), D1.l = layout
| slot or 0, D3.w = X, D6.w = Y / 8. Out: Z clear = made (its record in
| last_pool_b_entity), Z set = none made; D0-D7/A0-A5 kept. Clobbers USP.
        CHANGES func_0A40DA, usp
| The entry pushes D0-D7/A0-A5 once the gate is open; every exit pops them.
        CONTRACT_EXCEPT func_0A40DA, func_0A4304, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
        CONTRACT_EXCEPT func_0A40DA, func_0A4496, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
        CONTRACT_EXCEPT func_0A40DA, func_0A38FE, at_exit, d0, d1, d2, a1
        CONTRACT_EXCEPT func_0A40DA, func_0A4346, at_exit, d0, d1, d2, a0, a5
        CONTRACT_EXCEPT func_0A40DA, func_0A42D4, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
        CONTRACT_EXCEPT func_0A40DA, func_0A4302, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
| Its own writes of them, too, come back at those exits.
        CONTRACT_EXCEPT func_0A40DA, self, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0A40DA:
        tst.b   (level_header_bytes+1).w   | the level's pool-B gate
        beq.s   .open
        rts
.open:  movem.l d0-d7/a0-a5,-(sp)
        tst.l   d1
        beq.s   .take
        lea     (pool_b_records).w,a0
        moveq   #pool_b_count-1,d7
.search:
        tst.w   pool_b_state(a0)
        bmi.s   .next
        cmp.l   pool_b_layout_slot(a0),d1
        beq.s   .found
.next:  adda.w  #pool_b_record_size,a0
        dbf     d7,.search
.take:  movea.l (pool_b_free_stack_top).w,a1
        subq.l  #4,a1
        cmpa.l  #0xFF000000+pool_b_free_stack,a1
        bhi.s   .pop
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
.kept:  SPLIT   -56
        bra.w   func_0A4304
| Made before from this slot: back to its layout place unless it is in
| sight or ridden.
.found: movea.l (player_object_ptr).w,a1
        cmpa.l  ride_target(a1),a0
        beq.s   .kept
        btst    #pool_b_in_window_bit,pool_b_solid(a0)
        bne.s   .kept
        move.w  d3,pool_b_left(a0)
        lsl.w   #3,d6
        move.w  d6,pool_b_top(a0)
        bra.s   .kept
.pop:   move.l  a1,(pool_b_free_stack_top).w
        movea.l (a1),a0
        move.l  a0,(last_pool_b_entity).w
        move.w  pool_b_sprite_slot(a0),d4  | the record's sprite words
        lsl.w   #4,d4
        movea.l #0xFF000000+ram_tile_buffer,a4
        adda.w  d4,a4
        move.w  d0,pool_b_state(a0)
        move.w  d0,pool_b_saved_word(a0)
        move.w  d3,pool_b_left(a0)
        clr.w   pool_b_left+2(a0)
        move.w  d3,pool_b_home_x(a0)
        lsl.w   #3,d6
        move.w  d6,pool_b_top(a0)
        clr.w   pool_b_top+2(a0)
        move.w  d6,pool_b_home_y(a0)
        lea     pool_b_motion(a0),a1
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.w   pool_b_motion_dir(a0)
        move.l  d1,pool_b_layout_slot(a0)
| The type row and the block structure.
        andi.w  #0xFF,d0
        lsl.w   #3,d0
        lea     (pool_b_type_table).l,a5
        adda.w  d0,a5
        movea.l (level_block_data_ptr).w,a3
        move.w  pool_b_row_structure(a5),d0
        add.w   d0,d0
        move.w  6(a3,d0.w),d0
        adda.w  d0,a3
        move.l  a3,pool_b_block_map(a0)
        moveq   #0,d6
        move.b  (a3)+,d6                   | width in cells
        moveq   #0,d7
        move.b  (a3)+,d7                   | height in cells
        move.w  d6,d4
        move.w  d7,d5
        lsl.w   #4,d6
        lsl.w   #4,d7
        move.w  d6,pool_b_width(a0)
        move.w  d7,pool_b_height(a0)
        move.b  pool_b_row_flags(a5),pool_b_solid(a0)
        move.b  pool_b_row_speed(a5),pool_b_speed(a0)
| The palette bits of the first non-empty cell among the first 32.
        lea     (block_tile_table).w,a2
        movea.l a3,a1
        moveq   #31,d1
.scan:  move.w  (a1)+,d0
        bne.s   .cell
        dbf     d1,.scan
        bra.s   .palette
.cell:  lsl.w   #7,d0                      | the block number times 8
        lsr.w   #4,d0
        move.w  0(a2,d0.w),d0
        andi.w  #0x6000,d0
.palette:
        move.w  d0,pool_b_palette(a0)
        move.w  d4,(pool_b_build_width).w
        add.w   d4,d4
        move.w  d4,(pool_b_row_stride).w
        move.l  a4,-(sp)
        move.w  pool_b_row_parts(a5),d0
        SPLIT   -60
        bne.w   func_0A4496
| One rectangle: bands of up to two cell rows, each cut from the left
| into sprites of up to two cells (the last of an odd width or height one
| cell).
        clr.b   pool_b_pieces(a0)
        move.w  d5,d0                      | a side of 0 cells: no sprite
        mulu.w  d6,d0
        beq.w   .built
.band:  move.l  a3,-(sp)                   | the band's first cell
        moveq   #2,d7                      | h: its rows
        cmp.w   d7,d5
        bcc.s   .band_height
        move.w  d5,d7
.band_height:
        move.w  (pool_b_build_width).w,d6  | cells left in the band
.sprite:
        moveq   #2,d4                      | w: the sprite's columns
        cmp.w   d4,d6
        bcc.s   .sprite_width
        move.w  d6,d4
.sprite_width:
        move.w  d4,d3
        mulu.w  d7,d3
        lsl.w   #2,d3                      | its tiles
        bsr.w   func_0A38FE
        bmi.w   .short
        move.w  d4,d0                      | the sprite word: 2w - 1 tiles
        lsl.w   #2,d0                      | wide in bits 12-11, 2h - 1
        add.w   d7,d0                      | high in bits 10-9
        add.w   d0,d0
        subq.w  #5,d0
        ror.w   #7,d0
        or.w    d1,d0
        move.w  d0,(a4)+
        andi.w  #0x1FF,d1
        lsl.w   #7,d1
        movea.w d1,a1                      | its first tile
        move.w  d7,d3
        lsl.w   #6,d3                      | K
        move.w  (a3),d2
        bsr.w   func_0A4346
        cmpi.w  #2,d7
        bne.s   .right
        move.w  a1,d1                      | the cell below
        addi.w  #64,d1
        move.w  (pool_b_row_stride).w,d0
        move.w  0(a3,d0.w),d2
        bsr.w   func_0A4346
.right: cmpi.w  #2,d4
        bne.s   .placed
        move.w  a1,d1                      | the cell to the right
        add.w   d3,d1
        add.w   d3,d1
        move.w  2(a3),d2
        bsr.w   func_0A4346
        cmpi.w  #2,d7
        bne.s   .placed
        move.w  a1,d1                      | and below it
        add.w   d3,d1
        add.w   d3,d1
        addi.w  #64,d1
        move.w  (pool_b_row_stride).w,d0
        move.w  2(a3,d0.w),d2
        bsr.w   func_0A4346
| The sixteenth sprite fills the list: a larger structure stops here.
.placed:
        move.l  a4,d0
        sub.l   4(sp),d0
        cmpi.w  #32,d0
        bcc.s   .full
        adda.w  d4,a3
        adda.w  d4,a3
        sub.w   d4,d6
        bne.w   .sprite
        movea.l (sp)+,a3
        adda.w  (pool_b_row_stride).w,a3
        adda.w  (pool_b_row_stride).w,a3
        sub.w   d7,d5
        bne.w   .band
        bra.s   .built
.full:  addq.l  #4,sp
.built: SPLIT   -60
        bra.w   func_0A42D4
| No room for the sprite's tiles: the list so far ends with a 0 word.
.short: clr.w   (a4)
        SPLIT   -64
        bra.w   func_0A4302
| The rest of the room is unused.
        .fill   (0x0A42D4 - 0x0A40DA - (. - func_0A40DA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A40DA, 0x0A40DA, 0x0A42D4

| The spawn's success: the sprite-word list popped, ended with a 0 word
| when it holds fewer than 16, put on the cell request list and its tiles
| marked in use; D0 := 1 for Z clear. Runs on into func_0A42FC.
| In: A4 = past the last sprite word; the list's start above the saved
| registers on the stack. Changes D0, A2, A3 and what the tile marker and
| the end (every saved register) change.
        CHANGES func_0A42D4, d0, a2, a3, func_0A3A00, func_0A42FC
func_0A42D4:
        movea.l (sp)+,a3
        lea     32(a3),a1
        cmpa.l  a1,a4
        bcc.s   .full
        clr.w   (a4)
.full:  movea.l (cell_request_list_ptr).l,a1
        move.l  a3,(a1)+
        clr.l   (a1)
        move.l  a1,(cell_request_list_ptr).l
        lea     (sprite_tile_table).w,a2
        jsr     (func_0A3A00).l
        SPLIT   4
        moveq   #1,d0
        ENDS_AT func_0A42D4, 0x0A42D4, 0x0A42FC

| The spawn's end: the caller's registers back; the flags as they were.
| Changes D0-D7 and A0-A5, loaded from the save area.
        CHANGES func_0A42FC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0A42FC:
        movem.l (sp)+,d0-d7/a0-a5
        SPLIT   56
        rts

| A build that failed: the two longs above the saved registers dropped.
| Runs on into func_0A4304; changes what that changes.
        CHANGES func_0A4302, func_0A4304
func_0A4302:
        SPLIT   8
        addq.l  #8,sp

| No new entity: D0 := 0 for Z set, then the registers back. Changes D0
| and what the end changes.
        CHANGES func_0A4304, d0, func_0A42FC
func_0A4304:
        moveq   #0,d0
        bra.s   func_0A42FC
        ENDS_AT func_0A4304, 0x0A4304, 0x0A4308

        CODE    0x0A4496
| Builds a multi-part entity from its part list: each element either
| starts a new part (its offset, size and flags from the element, its
| first cell's byte offset in the structure kept as a low byte) or
| continues the part made last (widening it), and each gets one sprite of
| up to 2 x 2 blocks from the structure cells its bytes 0 and 1 place.
| The list ends at an element whose byte 0 has bit 7 set, or after the
| tenth part. The structure's first cell stays in USP.
| In (a jump from the spawn): A0 = the record, A2 = block_tile_table,
| A3 = the structure's first cell, A4 = the sprite words, D0.w = the row's
| part-list offset, pool_b_row_stride; the sprite words' start above the
| saved registers on the stack. Leaves through the spawn's tails.
| Changes USP and what the tile reservation, the block copy and the tails
| (every saved register) change.
        CHANGES func_0A4496, usp, func_0A38FE, func_0A4346, func_0A42D4, func_0A4302, func_0A4304
func_0A4496:
        lea     (pool_b_part_lists).l,a5
        adda.w  d0,a5
        move.l  a3,usp
        clr.b   pool_b_pieces(a0)
        moveq   #0,d5                      | the part's offset from the first
.element:
        moveq   #0,d0
        move.b  (a5),d0
        bmi.w   .end
        move.w  d0,d2                      | the part's X
        lsr.w   #3,d0
        move.w  d0,(pool_b_cell_column).w
        moveq   #0,d1
        move.b  1(a5),d1
        move.w  d1,d4                      | the part's Y
        lsr.w   #4,d1
        mulu.w  (pool_b_row_stride).w,d1
        move.w  d1,(pool_b_cell_row).w
        move.l  usp,a3                     | the element's first cell
        adda.w  d0,a3
        adda.w  d1,a3
        moveq   #0,d6
        move.b  2(a5),d6                   | width
        moveq   #0,d7
        move.b  3(a5),d7                   | height
        tst.b   4(a5)
        bmi.s   .continued
        lea     pool_b_first_piece(a0,d5.w),a1
        swap    d2
        clr.w   d2
        move.l  d2,pool_b_piece_dx(a1)
        swap    d4
        clr.w   d4
        move.l  d4,pool_b_piece_dy(a1)
        add.w   d1,d0
        move.b  d0,pool_b_pieces(a1)       | its first cell
        move.w  d6,pool_b_width(a1)
        move.w  d7,pool_b_height(a1)
        move.b  4(a5),pool_b_solid(a1)
        bra.s   .sprite
| A continuation widens the part made last; the count and the offset are
| given back below.
.continued:
        subq.b  #1,pool_b_pieces(a0)
        subi.w  #pool_b_piece_size,d5
        add.w   d6,pool_b_first_piece+pool_b_width(a0,d5.w)
.sprite:
        addq.l  #5,a5
        lsr.w   #3,d6                      | tiles wide
        lsr.w   #3,d7                      | tiles high
        move.w  d6,d3
        mulu.w  d7,d3
        bsr.w   func_0A38FE
        bmi.w   .short
        move.w  d6,d0                      | the sprite word
        subq.w  #1,d0
        ror.w   #5,d0
        move.w  d7,d2
        subq.w  #1,d2
        ror.w   #7,d2
        or.w    d2,d0
        or.w    d1,d0
        move.w  d0,(a4)+
        andi.w  #0x1FF,d1
        lsl.w   #7,d1
        movea.w d1,a1                      | its first tile
        move.w  d7,d3
        lsl.w   #5,d3                      | K
        movem.l a0/a5,-(sp)
        move.w  (a3),d2
        bsr.w   func_0A4346
        cmpi.w  #4,d7
        bcs.s   .right
        move.w  a1,d1                      | the cell below
        addi.w  #64,d1
        move.w  (pool_b_row_stride).w,d0
        move.w  0(a3,d0.w),d2
        bsr.w   func_0A4346
.right: cmpi.w  #4,d6
        bcs.s   .placed
        move.w  a1,d1                      | the cell to the right
        add.w   d3,d1
        add.w   d3,d1
        move.w  2(a3),d2
        bsr.w   func_0A4346
        cmpi.w  #4,d7
        bcs.s   .placed
        move.w  a1,d1                      | and below it
        add.w   d3,d1
        add.w   d3,d1
        addi.w  #64,d1
        move.w  (pool_b_row_stride).w,d0
        move.w  2(a3,d0.w),d2
        bsr.w   func_0A4346
.placed:
        movem.l (sp)+,a0/a5
        addq.b  #1,pool_b_pieces(a0)
        addi.w  #pool_b_piece_size,d5
        cmpi.w  #10*pool_b_piece_size,d5
        bcs.w   .element
.end:   bra.w   func_0A42D4
| No room for the sprite's tiles: a list of fewer than 16 words so far
| ends with a 0 word; the list's start is dropped.
.short: movea.l (sp)+,a1
        lea     32(a1),a1
        cmpa.l  a1,a4
        bcc.s   .dropped
        clr.w   (a4)
.dropped:
        SPLIT   4
        bra.w   func_0A4304
| The rest of the room is unused.
        .fill   (0x0A45C0 - 0x0A4496 - (. - func_0A4496)) / 2, 2, 0x4AFC
        ENDS_AT func_0A4496, 0x0A4496, 0x0A45C0
