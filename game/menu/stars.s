| The moving-star background of the menu pages and the front end: 65
| one-cell sprites, each a dot of one or two pixels at its top-left corner,
| drifting over the 320 x 224 screen in one common heading that swings to
| and fro. The stars form five layers of 13 (records 13g to 13g + 12) that
| move at 5, 4, 3, 2 and 1 times the base step and show tiles $687-$68B,
| whose dot colours come from a five-byte table. A star leaving at one edge
| comes back at the opposite edge, at a random place along it.
|
| Each record is two 16.16 longs, X then Y; only the pixel words are put
| back by the wraps, the fractions carry on. The records live in
| work_buffer and the heading in the head of the menu screen's record, so
| they last only while the screen does.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BD14C
| One frame of the stars' motion: the turn timer counts down and, run out,
| is drawn again (0-255) and reverses the turning; the heading turns by one
| unit; then each layer takes one step vector from the sine service (the
| heading times 5 - layer) and every star of the layer moves by it, with
| the edge wraps: off the left edge to column 319 and off the right to
| column 0, each on a random row; off the top to row 223 and from row 223
| on to row 0, each at a random column.
| In: the star records, heading, timer and direction.
| Clobbers D0-D7, A0, A1, A5, as every star routine may.
        CHANGES func_0BD14C, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5
func_0BD14C:
        subq.w  #1,(star_turn_timer).w
        bpl.s   .turn
        jsr     (func_0B676A).l            | random step
        andi.w  #0x00FF,d0
        move.w  d0,(star_turn_timer).w
        not.b   (star_turn_dir).w
.turn:  tst.b   (star_turn_dir).w
        bne.s   .right
        subq.w  #1,(star_heading).w
        bra.s   .wrap
.right: addq.w  #1,(star_heading).w
.wrap:  andi.w  #0x01FF,(star_heading).w
        lea     (star_records).l,a0
        moveq   #5,d7                      | layer 0 moves five times the base step
        move.w  (star_heading).w,d6
.layer: move.w  d6,-(sp)
        jsr     (func_0B64E0).l            | D2, D3 := the layer's step
        move.w  (sp)+,d6
        moveq   #12,d5                     | 13 stars a layer
.star:  add.l   d2,(a0)
        bmi.s   .off_left
        cmpi.w  #320,(a0)
        bcs.s   .vertical                  | still on screen (unsigned)
        clr.w   (a0)                       | off the right edge
        bra.s   .new_row
.off_left:
        move.w  #319,(a0)
.new_row:
        jsr     (func_0B676A).l            | random step
        andi.w  #0x00FF,d0
        cmpi.w  #224,d0
        bls.s   .row
        subi.w  #128,d0                    | 225-255 become 97-127
.row:   move.w  d0,4(a0)
.vertical:
        add.l   d3,4(a0)
        bmi.s   .off_top
        cmpi.w  #223,4(a0)
        bcs.s   .next                      | still on screen (unsigned)
        clr.w   4(a0)                      | row 223 or below
        bra.s   .new_column
.off_top:
        move.w  #223,4(a0)
.new_column:
        jsr     (func_0B676A).l            | random step
        andi.w  #0x01FF,d0
        cmpi.w  #320,d0
        bls.s   .column
        subi.w  #200,d0                    | 321-511 become 121-311
.column:
        move.w  d0,(a0)
.next:  addq.l  #8,a0
        dbf     d5,.star
        subq.w  #1,d7
        bne.s   .layer
        rts

| Writes the stars as hardware sprite entries 0-64 of sprite_table (Y +
| 128, size 0 with the link to the next entry, tile $687 + layer in palette
| line 0, X + 128), ends the list at entry 64 and queues the 260 words for
| VRAM $B000.
| In: the star records. Clobbers D0-D7, A0, A1, A5, as every star routine may.
        AT      0x0BD1F8
        CHANGES func_0BD1F8, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5
func_0BD1F8:
        lea     (star_records).l,a0
        lea     (sprite_table).l,a1
        moveq   #1,d0                      | the link of entry 0
        move.w  #0x0687,d1                 | layer 0's tile
        move.w  #4,d7                      | five layers
.layer: moveq   #12,d6                     | 13 stars a layer
.star:  move.w  4(a0),d2
        addi.w  #128,d2
        move.w  d2,(a1)+
        move.w  d0,(a1)+
        move.w  d1,(a1)+
        move.w  (a0),d2
        addi.w  #128,d2
        move.w  d2,(a1)+
        addq.w  #1,d0
        addq.l  #8,a0
        dbf     d6,.star
        addq.w  #1,d1
        dbf     d7,.layer
        clr.b   (sprite_table+64*8+3).l    | entry 64 ends the list
        move.l  a1,d3
        move.l  #sprite_table,d0
        sub.l   d0,d3
        lsr.w   #1,d3                      | the words written
        move.w  #0xB000,d1
        move.l  #0x40000080,d2             | VRAM write
        jsr     (func_0B5C7C).l            | queued DMA
        rts
        ENDS_AT func_0BD14C, 0x0BD14C, 0x0BD258

        CODE    0x0BD364
| Sets a screen's stars up: five star tiles (tiles $687-$68B at VRAM
| $D0E0-$D17F), each all zero but byte 0, which takes the next byte of the
| colour table, then random positions for the 65 records and the heading,
| timer and direction at 0.
| In: A5 = a five-byte colour table, A6 = VDP data port. Out: A5 five
| bytes on, D6 = $D180. Clobbers D0-D7, A0, A1, A5, as every star routine may.
        CHANGES func_0BD364, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5
func_0BD364:
        lea     (star_tile_buffer).w,a0
        lea     (star_tile_buffer+32).w,a1
        jsr     (func_0B6FBA).l            | clear the tile image
        move.w  #0xD0E0,d6                 | tile $687
        move.b  (a5)+,(star_tile_buffer).w
        bsr.w   func_0BD3A0
        move.b  (a5)+,(star_tile_buffer).w
        bsr.w   func_0BD3A0
        move.b  (a5)+,(star_tile_buffer).w
        bsr.w   func_0BD3A0
        move.b  (a5)+,(star_tile_buffer).w
        bsr.w   func_0BD3A0
        move.b  (a5)+,(star_tile_buffer).w
        bsr.w   func_0BD3A0
        bra.s   func_0BD3BA

| Uploads the 32-byte tile image at star_tile_buffer to VRAM D6 at once
| and steps D6 to the next tile.
| In: D6.w = VRAM address, A6 = VDP data port. Out: D6 + $20, D3 = 16.
| Clobbers D0-D7, A0, A1, A5, as every star routine may.
        AT      0x0BD3A0
        CHANGES func_0BD3A0, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5
func_0BD3A0:
        move.l  #0x00FFD720,d0             | star_tile_buffer
        move.w  d6,d1
        move.l  #0x40000080,d2             | VRAM write
        moveq   #16,d3                     | words
        bsr.w   func_0B5E08                | immediate DMA
        addi.w  #0x0020,d6
        rts

| Random positions for the 65 star records from the second random
| generator, fractions 0: a column of 320-511 is halved (160-255) and a
| row of 224-255 likewise (112-127). Then the heading, the turn timer, the
| direction and the byte after it are cleared.
| Clobbers D0-D7, A0, A1, A5, as every star routine may.
        AT      0x0BD3BA
        CHANGES func_0BD3BA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5
func_0BD3BA:
        lea     (star_records).w,a0
        move.w  #64,d7
.star:  jsr     (func_0B6780).l            | second random generator
        andi.w  #0x01FF,d0
        cmpi.w  #320,d0
        bcs.s   .x
        lsr.w   #1,d0
.x:     move.w  d0,(a0)+
        clr.w   (a0)+
        jsr     (func_0B6780).l
        andi.w  #0x00FF,d0
        cmpi.w  #224,d0
        bcs.s   .y
        lsr.w   #1,d0
.y:     move.w  d0,(a0)+
        clr.w   (a0)+
        dbf     d7,.star
        clr.l   (star_heading).w           | heading and turn timer
        clr.w   (star_turn_dir).w          | direction and the byte after it
        rts
        ENDS_AT func_0BD364, 0x0BD364, 0x0BD3FC
