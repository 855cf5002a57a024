| The hardware sprite table, built once a frame from the frame's display
| records. The records are sorted into priority buckets by the bucket
| routine that runs from work RAM, then each bucket is turned into VDP
| sprite entries chained behind the entries other code has reserved at the
| start of the table, and the table's transfer to VRAM $B000 is queued.
|
| A record becomes hardware sprites in one of four ways, by its slot word
| (+12) and piece pointer (+6): the piece list of a RAM sprite slot, kept
| in VRAM through a per-frame tile cache (cached-list mode); horizontal
| strips described by a RAM record (strip mode, a negative piece pointer);
| a piece list the build composes itself from a base tile (composed mode);
| or one sprite straight from the record (direct mode).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A3336
| Builds the frame's hardware sprite table: the free tile runs rebuilt from
| the last frame's marks, the record list ended and its pointer set back,
| the tile cache's stamps moved on, the records sorted into the buckets,
| the seven buckets converted behind the reserved entries and the last
| entry's link set; a frame without entries sends one empty entry. The
| table's transfer is queued for the next frame's DMA flush. Interrupts
| stay masked while the records, slots and table change.
| In: none. Out: A4 past the last entry, A5 = sprite_tile_table, A6 = the
| VDP data port, SR as on entry. Clobbers D0-D7, A0-A3, USP.
| No register counts as kept: A4, A5 and A6 are results, and the others
| are not part of its interface.
        CHANGES func_0A3336, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6, usp
func_0A3336:
        bsr.w   func_0A393C                | the free runs from last frame's marks
        lea     (display_record_ptr).l,a1
        movea.l (a1),a0
        clr.w   display_bucket(a0)         | the end of the frame's list
        move.l  #0xFFFF5874,(a1)
        move    sr,-(sp)
        move    #0x2700,sr
        move.w  tile_cache_stamp-display_record_ptr(a1),tile_cache_stamp_prev-display_record_ptr(a1)
        addi.w  #111,tile_cache_stamp-display_record_ptr(a1)
        bsr.w   func_0A3AD4
        move.w  (reserved_sprite_count).w,d0
        lea     (sprite_table).w,a4
        move.w  d0,d1
        lsl.w   #3,d1                      | Z: no reserved entries
        adda.w  d1,a4
        beq.s   .unreserved
        move.b  d0,-5(a4)                  | the last reserved entry links to the first new one
.unreserved:
        addq.b  #1,d0
        move.b  d0,(sprite_link_next).w
        lea     (sprite_tile_table).w,a5
        lea     (work_buffer).w,a6         | bucket 0
        bsr.w   func_0A33F8
        lea     (work_buffer+162).w,a6
        bsr.w   func_0A33F8
        lea     (work_buffer+324).w,a6
        bsr.w   func_0A33F8
        lea     (work_buffer+486).w,a6
        bsr.w   func_0A33F8
        lea     (work_buffer+648).w,a6
        bsr.w   func_0A33F8
        lea     (work_buffer+810).w,a6
        bsr.w   func_0A33F8
        lea     (work_buffer+972).w,a6     | bucket 6, which the bucket routine never fills
        bsr.w   func_0A33F8
        cmpa.w  #0xD340,a4
        bne.s   .linked
        clr.l   (a4)+                      | one entry at Y 0, above the screen
        clr.l   (a4)+
        moveq   #4,d3
        bra.s   .queue
.linked:
        move.b  (sprite_last_link).l,-5(a4)
        move.l  a4,d3
        subi.w  #0xD340,d3
        lsr.w   #1,d3                      | words
.queue: move.l  #0xFFD340,d0
        move.l  #0xB000,d1
        move.l  #0x40000080,d2             | VRAM write by DMA
        jsr     (func_0B5C7C).l
        movea.l #0xC00000,a6               | vdp_data_port
        move    (sp)+,sr
| The return the build and the bucket conversion share.
        CHANGES func_0A33F6
func_0A33F6:
        rts

| Converts one bucket of display records into hardware sprite entries, in
| the bucket's order, each record's position first taken out of its plane's
| view. No entry is written once the table holds 80 (sprite_link_next 81).
| In: A6 = the bucket, A4 = the next free entry, A5 = sprite_tile_table.
| Out: A6 past the bucket's 0 word, A4 past the last entry written,
| sprite_link_next advanced. Clobbers D0-D7, A0-A3, USP, work_count,
| shared_params +0 to +9, the records' positions, slot keys and lists.
        CHANGES func_0A33F8, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a6, usp
func_0A33F8:
        moveq   #-1,d0
        move.w  (a6)+,d0
        beq.s   func_0A33F6
        movea.l d0,a0                      | $FFFF0000 + the word
        move.b  display_space(a0),d1
        bmi.s   .placed                    | screen coordinates
        bne.s   .plane_b
        move.w  (layer_a+layer_view_x).w,d1
        sub.w   d1,(a0)
        move.w  (layer_a+layer_view_y).w,d1
        sub.w   d1,display_y(a0)
        bra.s   .placed
.plane_b:
        move.w  (layer_b+layer_view_x).w,d1
        sub.w   d1,(a0)
        move.w  (layer_b+layer_view_y).w,d1
        sub.w   d1,display_y(a0)
.placed:
        move.w  display_slot(a0),d1
        bpl.s   .cached
        btst    #14,d1
        beq.w   .composed

| Direct mode: one entry from the record's own size, tile and attribute.
        move.b  (sprite_link_next).w,d2
        cmpi.b  #81,d2
        bcc.s   func_0A33F8                | the table is full
        move.w  display_y(a0),(a4)+
        moveq   #0,d3
        move.b  display_width(a0),d3
        lsr.w   #3,d3
        subq.w  #1,d3
        lsl.w   #2,d3
        moveq   #0,d4
        move.b  display_height(a0),d4
        lsr.w   #3,d4
        subq.w  #1,d4
        or.w    d4,d3
        move.b  d3,(a4)+
        move.b  d2,(a4)+
        move.w  display_tile(a0),d3
        or.w    display_attr(a0),d3
        move.w  d3,(a4)+
        move.w  (a0),(a4)+
        addq.b  #1,(sprite_link_next).w
        bra.s   func_0A33F8

| Cached-list mode: the slot's key at ram_tile_words + s, its list at
| ram_tile_buffer + 16s. The key holds the piece's identity (pointer >> 5)
| XORed with the stamp of the frame that last drew it, so it matches only
| in the frame after; a stale slot is uploaded again.
.cached:
        movea.l #0xFFFF3E00,a2             | ram_tile_words
        adda.w  d1,a2
        move.w  d1,d2
        lsl.w   #4,d2
        movea.l #0xFFFF2800,a3             | ram_tile_buffer
        adda.w  d2,a3
        move.l  display_piece(a0),d2
        beq.s   .slot_list                 | draw the list as it stands
        bmi.w   .strips
        move.l  d2,d3
        lsr.l   #5,d3
        move.w  (tile_cache_stamp_prev).l,d4
        eor.w   d4,(a2)
        cmp.w   (a2),d3
        beq.s   .fresh
        move.w  d3,(a2)                    | the bare key, until the upload is confirmed
        move.w  d1,d0
        move.l  d2,d1
        bsr.w   func_0A385E
        bmi.w   func_0A33F8                | no units: nothing drawn this frame
        move.w  d0,d1
        lsl.w   #4,d1
        movea.l #0xFFFF2800,a3
        adda.w  d1,a3
.fresh: move.w  (tile_cache_stamp).l,d4
        eor.w   d4,(a2)
.slot_list:
        tst.w   2(a3)
        bne.w   .grid

| A list of one word: one entry, no horizontal test.
        move.w  (a3),d2
        beq.w   func_0A33F8
        moveq   #0,d3
        move.b  (sprite_link_next).w,d3
        cmpi.b  #81,d3
        bcc.w   func_0A33F8
        move.w  d2,d4                      | mark the units with the link number
        andi.w  #0x1FF,d4
        cmp.w   (sprite_tile_next).w,d4
        bls.s   .single_low
        move.w  d4,(sprite_tile_next).w
.single_low:
        lea     0(a5,d4.w),a1
        move.b  d3,(a1)+
        cmpi.w  #0x4000,d2                 | 2 units or more
        bcs.s   .single_marked
        move.b  d3,(a1)+
        cmpi.w  #0x6000,d2
        bcs.s   .single_marked
        move.b  d3,(a1)+
        tst.w   d2
        bpl.s   .single_marked
        move.b  d3,(a1)+
.single_marked:
        move.w  display_y(a0),(a4)+
        move.w  d2,d4
        lsr.w   #8,d4
        lsr.w   #1,d4
        andi.w  #0x0F,d4
        move.b  d4,(a4)+
        move.b  d3,(a4)+
        andi.w  #0x1FF,d2
        lsl.w   #2,d2
        or.w    display_attr(a0),d2
        move.w  d2,(a4)+
        move.w  (a0),(a4)+
        addq.b  #1,(sprite_link_next).w
        bra.w   func_0A33F8

| Strip mode: a RAM record of horizontal strips, each with its own offsets
| and width, one list word per 32 pixels of a strip. Only the horizontal
| position is tested.
.strips:
        moveq   #-1,d3
        move.w  display_tile(a0),d3
        movea.l d3,a1                      | the strip record
        move.b  strip_count(a1),(work_count).w
        lea     strip_first(a1),a1
        moveq   #0,d5
        move.b  (sprite_link_next).w,d5
        moveq   #0,d1                      | X offset within the strip
        moveq   #0,d2                      | width left in the strip
.piece: move.w  (a3)+,d0
        cmpi.b  #81,d5
        bcc.w   .strips_done
        move.w  d0,d3                      | mark the units with the link number
        andi.w  #0x1FF,d3
        cmp.w   (sprite_tile_next).w,d3
        bls.s   .strip_low
        move.w  d3,(sprite_tile_next).w
.strip_low:
        lea     0(a5,d3.w),a2
        move.b  d5,(a2)+
        cmpi.w  #0x4000,d0                 | 2 units or more
        bcs.s   .strip_marked
        move.b  d5,(a2)+
        cmpi.w  #0x6000,d0
        bcs.s   .strip_marked
        move.b  d5,(a2)+
        tst.w   d0
        bpl.s   .strip_marked
        move.b  d5,(a2)+
.strip_marked:
        tst.w   d2
        bne.s   .strip_started
        moveq   #0,d2
        move.b  strip_width(a1),d2
.strip_started:
        move.w  (a0),d3
        add.w   d1,d3
        add.w   strip_x(a1),d3
        cmpi.w  #96,d3
        bls.s   .strip_next
        cmpi.w  #448,d3
        bcc.s   .strip_next
        move.w  display_y(a0),d4
        add.w   strip_y(a1),d4
        move.w  d4,(a4)+
        move.w  d0,d4
        lsr.w   #8,d4
        lsr.w   #1,d4
        andi.w  #0x0F,d4
        move.b  d4,(a4)+
        move.b  d5,(a4)+
        andi.w  #0x1FF,d0
        lsl.w   #2,d0
        or.w    display_attr(a0),d0
        move.w  d0,(a4)+
        move.w  d3,(a4)+
        addq.b  #1,d5
.strip_next:
        subi.w  #32,d2
        ble.s   .next_strip
        addi.w  #32,d1
        bra.w   .piece
.next_strip:
        moveq   #0,d2
        moveq   #0,d1
        lea     strip_size(a1),a1
        subq.b  #1,(work_count).w
        bne.w   .piece
.strips_done:
        move.b  d5,(sprite_link_next).w
        bra.w   func_0A33F8

| Composed mode: slot k = +12 AND $3FFF. The base tile is the piece's own
| offset in tiles plus the word of sprite_tile_table at the byte offset in
| +6; the list is cut again only when the base differs from the slot's key.
.composed:
        andi.w  #0x3FFF,d1
        move.w  d1,d2
        add.w   d2,d2
        movea.l #0xFFFF3E00,a2             | ram_tile_words
        adda.w  d2,a2
        lsl.w   #5,d1
        movea.l #0xFFFF2800,a3             | ram_tile_buffer
        adda.w  d1,a3
        move.w  display_tile(a0),d2
        lsr.w   #5,d2
        move.w  display_piece(a0),d3
        add.w   0(a5,d3.w),d2              | the base tile
        cmp.w   (a2),d2
        beq.w   .grid
        move.w  d2,(a2)
| Bands of up to 4 cells from the top, pieces of up to 4 cells from the
| left, each a composed piece word: width - 1 in bits 14-15, height - 1 in
| 12-13, first tile in 0-10; at most 16, a shorter list ended with 0.
        movea.l a3,a1
        moveq   #0,d4
        move.b  display_height(a0),d4
        lsr.w   #3,d4                      | rows of cells left
        moveq   #0,d6
        move.b  display_width(a0),d6
        lsr.w   #3,d6
        move.w  d6,(shared_params).w       | columns of cells
        moveq   #16,d3
.band:  moveq   #4,d5
        cmp.w   d5,d4
        bcc.s   .band_height
        move.w  d4,d5
.band_height:
        move.w  (shared_params).w,d6
.cut:   moveq   #4,d7
        cmp.w   d7,d6
        bcc.s   .cut_width
        move.w  d6,d7
.cut_width:
        move.w  d7,d0
        subq.w  #1,d0
        lsl.w   #8,d0
        lsl.w   #6,d0                      | width - 1 in bits 14-15
        move.w  d5,d1
        subq.w  #1,d1
        lsl.w   #8,d1
        lsl.w   #4,d1                      | height - 1 in bits 12-13
        or.w    d1,d0
        or.w    d2,d0
        move.w  d0,(a1)+
        move.w  d7,d1
        mulu    d5,d1
        add.w   d1,d2
        subq.w  #1,d3
        beq.s   .grid                      | 16 words, no end word
        sub.w   d7,d6
        bne.s   .cut
        sub.w   d5,d4
        bne.s   .band
        clr.w   (a1)

| The grid: list words in row order, 32 pixels apart, at most 16 sprites.
| A horizontal (vertical) flip starts at the far column (row) and puts the
| last one at the record's own X (Y), where a narrower last column belongs
| once mirrored. Sprites whose X is not within 97-447 are not written but
| keep their units.
.grid:  moveq   #0,d3
        move.b  display_width(a0),d3
        move.w  d3,d0
        addi.w  #31,d0
        lsr.w   #5,d0
        subq.w  #1,d0
        move.w  d0,(shared_params+8).w     | columns - 1
        move.w  #16,(work_count).w
        move.w  (a0),d1
        ext.l   d1                         | x0
        move.w  display_y(a0),d2
        movea.w #32,a1                     | dx
        movea.w #32,a2                     | dy
        clr.w   (shared_params).w          | last column's X, 0 = none
        clr.w   (shared_params+4).w        | last row's Y
        btst    #3,display_attr(a0)        | horizontal flip
        beq.s   .h_placed
        subi.w  #32,d3
        ble.s   .h_placed
        add.l   d3,d1
        move.w  (a0),(shared_params).w
        movea.w #-32,a1
.h_placed:
        moveq   #0,d4
        move.b  display_height(a0),d4
        btst    #4,display_attr(a0)        | vertical flip
        beq.s   .v_placed
        move.w  d4,d0
        subi.w  #32,d0
        ble.s   .v_placed
        add.w   d0,d2
        move.w  display_y(a0),(shared_params+4).w
        movea.w #-32,a2
.v_placed:
        addi.w  #31,d4
        lsr.w   #5,d4
        subq.w  #1,d4                      | rows - 1
        move.l  d1,-(sp)                   | x0
        move.l  a6,usp                     | the bucket position
        moveq   #0,d5
        move.b  (sprite_link_next).w,d5
        tst.w   display_slot(a0)
        bmi.w   .composed_row

| Slot piece words: units marked, tile = unit x 4, size from bits 9-12.
.slot_row:
        move.l  (sp),d1
        move.w  (shared_params+8).w,d3
.slot_column:
        subq.w  #1,(work_count).w
        bmi.w   .grid_done
        move.w  (a3)+,d0
        beq.w   .grid_done
        cmpi.b  #81,d5
        bcc.w   .grid_done
        move.w  d0,d6                      | mark the units with the link number
        andi.w  #0x1FF,d6
        cmp.w   (sprite_tile_next).w,d6
        bls.s   .grid_low
        move.w  d6,(sprite_tile_next).w
.grid_low:
        lea     0(a5,d6.w),a6
        move.b  d5,(a6)+
        cmpi.w  #0x4000,d0                 | 2 units or more
        bcs.s   .grid_marked
        move.b  d5,(a6)+
        cmpi.w  #0x6000,d0
        bcs.s   .grid_marked
        move.b  d5,(a6)+
        tst.w   d0
        bpl.s   .grid_marked
        move.b  d5,(a6)+
.grid_marked:
        cmpi.l  #96,d1
        bls.s   .slot_clipped
        cmpi.l  #448,d1
        bcc.s   .slot_clipped
        move.w  d2,(a4)+
        move.w  d0,d6
        lsr.w   #8,d6
        lsr.w   #1,d6
        andi.w  #0x0F,d6
        move.b  d6,(a4)+
        move.b  d5,(a4)+
        andi.w  #0x1FF,d0
        lsl.w   #2,d0
        or.w    display_attr(a0),d0
        move.w  d0,(a4)+
        move.w  d1,(a4)+
        addq.b  #1,d5
.slot_clipped:
        add.l   a1,d1
        subq.w  #1,d3
        bmi.s   .slot_row_end
        bne.s   .slot_column
        move.w  (shared_params).w,d6
        beq.s   .slot_column
        ext.l   d6
        move.l  d6,d1                      | the last column at the record's own X
        bra.w   .slot_column
.slot_row_end:
        add.w   a2,d2
        subq.w  #1,d4
        bmi.w   .grid_done
        bne.w   .slot_row
        move.w  (shared_params+4).w,d6
        beq.w   .slot_row
        move.w  d6,d2
        bra.w   .slot_row

| Composed piece words: no marks, tile = word AND $07FB, size from bits
| 12-15.
.composed_row:
        move.l  (sp),d1
        move.w  (shared_params+8).w,d3
.composed_column:
        subq.w  #1,(work_count).w
        bmi.s   .grid_done
        move.w  (a3)+,d0
        beq.s   .grid_done
        cmpi.b  #81,d5
        bcc.s   .grid_done
        cmpi.l  #96,d1
        bls.s   .composed_clipped
        cmpi.l  #448,d1
        bcc.s   .composed_clipped
        move.w  d2,(a4)+
        move.w  d0,d6
        rol.w   #4,d6
        andi.w  #0x0F,d6
        move.b  d6,(a4)+
        move.b  d5,(a4)+
        andi.w  #0x07FB,d0
        or.w    display_attr(a0),d0
        move.w  d0,(a4)+
        move.w  d1,(a4)+
        addq.b  #1,d5
.composed_clipped:
        add.l   a1,d1
        subq.w  #1,d3
        bmi.s   .composed_row_end
        bne.s   .composed_column
        move.w  (shared_params).w,d6
        beq.s   .composed_column
        ext.l   d6
        move.l  d6,d1                      | the last column at the record's own X
        bra.s   .composed_column
.composed_row_end:
        add.w   a2,d2
        subq.w  #1,d4
        bmi.s   .grid_done
        bne.s   .composed_row
        move.w  (shared_params+4).w,d6
        beq.s   .composed_row
        move.w  d6,d2
        bra.s   .composed_row

.grid_done:
        addq.l  #4,sp                      | x0
        move.l  usp,a6
        move.b  d5,(sprite_link_next).w
        bra.w   func_0A33F8

        CODE    0x0A3AD4
| Sorts the frame's display records into buckets 0 to 5 by running the
| bucket routine in work RAM: A0 one record before the first, A1-A6 the
| buckets' starts. It executes each record's bucket instruction (a store of
| A0 through A1-A6) until a record whose instruction word is 0, and changes
| its own code to do so, so it runs in the interpreter from RAM as it
| stands. Each bucket then gets its 0 word.
| In: none. Out: A1-A6 at the buckets' 0 words. Clobbers A0 and whatever
| the bucket routine changes.
| It sets A0-A6, and the bucket routine is the cartridge's and may change
| the data registers too; USP is not touched.
        CHANGES func_0A3AD4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0A3AD4:
        movea.l #0xFFFF5862,a0             | 18 bytes before the first record
        lea     (work_buffer).w,a1
        lea     (work_buffer+162).w,a2
        lea     (work_buffer+324).w,a3
        lea     (work_buffer+486).w,a4
        lea     (work_buffer+648).w,a5
        lea     (work_buffer+810).w,a6
        jsr     (record_bucket_code).l
        clr.w   (a1)
        clr.w   (a2)
        clr.w   (a3)
        clr.w   (a4)
        clr.w   (a5)
        clr.w   (a6)
        rts
