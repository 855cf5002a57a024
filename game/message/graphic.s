| The message window's graphic: a 48 x 48 picture (6 x 6 tiles, stored by
| tile columns) that settles out of a sine wave inside the open box before
| the text is typed. Each frame the picture is rebuilt from the cartridge
| into the start of the display records' RAM (no display record is built
| or read while the window runs its frames), its pixel rows shifted
| sideways by a wave of falling amplitude, thinned by a mask pattern, and
| sent to tiles $5B9-$5DC. Colour 14 is the picture's background.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A0FE0
| The graphic phase. Graphic 0: straight on to the text area's layout.
| Otherwise the graphic's sound, its 36 tiles cleared to colour 14, the
| 6 x 6 block of plane-A cells that shows them (centred above the text, or
| two cells in from the box's left at the text's left), and 25 frames of
| the settling wave, amplitude 24 down to 0. A held Start cuts a style-0
| message short after any frame wait. Graphic 2 is shown as graphic 3
| while the second character is chosen.
| In: the window's state block, A0 = the text selector (kept for the
| text). Out: through func_0A13A6 (D1 = 0, Z set, the text follows) or,
| cut short, through func_0A1466 (D1 = -1, N set).
| Clobbers D0-D7, A1-A3, A5.
        CHANGES func_0A0FE0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a5
func_0A0FE0:
        moveq   #0,d0
        move.b  (msg_graphic).w,d0
        beq.w   func_0A13A6                | no graphic: the text at once
        cmpi.b  #2,d0
        bne.s   .source
        tst.b   (character_select).w
        bpl.s   .source
        moveq   #3,d0                      | the second character's picture
.source:
        lsl.w   #2,d0
        move.l  msg_graphic_table(pc,d0.w),(msg_graphic_source).w
        move.l  d0,-(sp)
        move.w  #0x41,d0
        jsr     (func_1FD922).l            | play effect $41
        move.l  (sp)+,d0
        move.l  #0xB720,d0                 | tiles $5B9-$5DC
        move.l  #0xEE,d1                   | colour 14
        move.l  #0x40000080,d2             | VRAM write
        move.l  #0x480,d3                  | bytes
        jsr     (func_0B5EBC).l            | DMA fill
| The block's left column: centred in the box above the text, else two
| cells right of the box's left column.
        tst.b   (msg_graphic_layout).w
        bne.s   .beside
        move.w  (msg_width).w,d0
        lsr.w   #1,d0
        subq.w  #3,d0
        add.w   d0,d0
        add.w   (msg_box_left).w,d0
        bra.s   .column
.beside:
        move.w  (msg_box_left).w,d0
        addq.w  #4,d0
.column:
        andi.w  #0x007E,d0
        move.w  d0,(msg_graphic_column).w
| Its top row: two rows below the box's top, three above the text of a
| box 14 rows high or more.
        move.w  (msg_box_top).w,d1
        addi.w  #0x0100,d1
        tst.b   (msg_graphic_layout).w
        bne.s   .row
        cmpi.w  #14,(msg_height).w
        bcs.s   .row
        addi.w  #0x0080,d1
.row:
        andi.w  #0x0F80,d1
| Cell (r, c) of the block shows tile $5B9 + 6c + r: the tiles run down
| the picture's columns.
        move.w  #0x05B9,(msg_graphic_angle).w
        moveq   #5,d2                      | block rows
.block_row:
        move.w  d0,d4
        moveq   #5,d3                      | block columns
.block_cell:
        move.w  (msg_graphic_angle).w,d6
        or.w    (msg_tile_attr).w,d6
        move.w  d4,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        addq.w  #6,(msg_graphic_angle).w
        addq.w  #2,d4
        andi.w  #0x007E,d4
        dbf     d3,.block_cell
        subi.w  #35,(msg_graphic_angle).w  | the tile under the row's first
        addi.w  #0x0080,d1
        andi.w  #0x0F80,d1
        dbf     d2,.block_row
        move.w  (random_seed).w,d0
        andi.w  #0x01FF,d0
        move.w  d0,(msg_graphic_angle).w
        move.w  #24,(msg_graphic_amplitude).w
| One frame of the wave. The offsets of rows 2k and 2k + 1 are the two
| components of the angle + 11k at twice the amplitude, doubled; at
| amplitude 0 every row stays. D7 keeps the amplitude of the last frame
| with a wave for the mask: 1 on the still frame.
.frame:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        tst.b   (msg_window_style).w
        bne.s   .offsets
        tst.b   (button_flags).w
        bne.w   func_0A1466                | Start: cut short
.offsets:
        lea     (msg_graphic_offsets).l,a1
        tst.w   (msg_graphic_amplitude).w
        bne.s   .wave
        moveq   #23,d4
.still: clr.l   (a1)+
        dbf     d4,.still
        bra.s   .picture
.wave:
        move.w  (msg_graphic_amplitude).w,d7
        move.w  (msg_graphic_angle).w,d4
.row_pair:
        andi.w  #0x01FF,d4
        move.w  d4,d6
        jsr     (func_0B64E0).l            | D2, D3 := the components
        swap    d2
        add.w   d2,d2
        move.w  d2,(a1)+                   | the even row
        swap    d3
        add.w   d3,d3
        move.w  d3,(a1)+                   | the odd row
        addi.w  #11,d4
        cmpa.l  #msg_graphic_offsets+96,a1
        bcs.s   .row_pair
.picture:
        bsr.w   func_0A1158                | build the picture
        bsr.w   func_0A1352                | the mask of amplitude D7
        move.l  #msg_graphic_bitmap&0xFFFFFF,d0
        move.l  #0xB720,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #576,d3                    | words
        jsr     (func_0B5E08).l            | immediate DMA
        move.w  (msg_graphic_angle).w,d0
        addi.w  #15,d0
        andi.w  #0x01FF,d0
        move.w  d0,(msg_graphic_angle).w
        tst.w   (msg_graphic_amplitude).w
        beq.w   func_0A13A6                | settled: the text
        subq.w  #1,(msg_graphic_amplitude).w
        bra.w   .frame
        ENDS_AT func_0A0FE0, 0x0A0FE0, 0x0A1158

| Builds the frame's picture: each pixel row y of the graphic (the six
| longs at 4y, 192 + 4y, ... 960 + 4y) copied to the same places of the
| bitmap, then shifted in place by its offset word d, right when d is
| positive, left when negative: 4|d| bits in all, first as whole bytes
| (two pixels each, the vacated byte $EE), then the last 4 or 8 bits one
| at a time through the row's twelve words, each entering bit shifted out
| of the byte $EE (its top bit first for a left shift, its bottom bit
| first for a right shift), so the vacated pixels are colour 14. An
| offset of 48 or more leaves the row all colour 14.
| In: msg_graphic_source, msg_graphic_offsets. Out: msg_graphic_bitmap.
| Clobbers D1, D4, D5, A1-A3.
        CHANGES func_0A1158, d1, d4, d5, a1, a2, a3
func_0A1158:
        movea.l (msg_graphic_source).w,a1
        lea     (msg_graphic_bitmap).l,a2
        lea     (msg_graphic_offsets).l,a3
        moveq   #47,d5                     | pixel rows
.row:
        move.l  (a1),(a2)
        move.l  192(a1),192(a2)
        move.l  384(a1),384(a2)
        move.l  576(a1),576(a2)
        move.l  768(a1),768(a2)
        move.l  960(a1),960(a2)
        move.w  (a3)+,d1
        beq.w   .next_row
        bpl.s   .count
        neg.w   d1
| 4|d| bits: D4 = the whole bytes, D1 = the single bits less one.
.count: add.w   d1,d1
        add.w   d1,d1
        subq.w  #1,d1
        move.w  d1,d4
        lsr.w   #3,d4
        andi.w  #7,d1
        tst.w   -2(a3)
        bmi.w   .left
        bra.w   .right_byte_next
.right_byte:
        move.b  962(a2),963(a2)
        move.b  961(a2),962(a2)
        move.b  960(a2),961(a2)
        move.b  771(a2),960(a2)
        move.b  770(a2),771(a2)
        move.b  769(a2),770(a2)
        move.b  768(a2),769(a2)
        move.b  579(a2),768(a2)
        move.b  578(a2),579(a2)
        move.b  577(a2),578(a2)
        move.b  576(a2),577(a2)
        move.b  387(a2),576(a2)
        move.b  386(a2),387(a2)
        move.b  385(a2),386(a2)
        move.b  384(a2),385(a2)
        move.b  195(a2),384(a2)
        move.b  194(a2),195(a2)
        move.b  193(a2),194(a2)
        move.b  192(a2),193(a2)
        move.b  3(a2),192(a2)
        move.b  2(a2),3(a2)
        move.b  1(a2),2(a2)
        move.b  (a2),1(a2)
        move.b  #0xEE,(a2)
.right_byte_next:
        dbf     d4,.right_byte
        move.b  #0xEE,d4
.right_bit:
        lsr.b   #1,d4                      | X := the entering bit
        roxr.w  (a2)
        roxr.w  2(a2)
        roxr.w  192(a2)
        roxr.w  194(a2)
        roxr.w  384(a2)
        roxr.w  386(a2)
        roxr.w  576(a2)
        roxr.w  578(a2)
        roxr.w  768(a2)
        roxr.w  770(a2)
        roxr.w  960(a2)
        roxr.w  962(a2)
        dbf     d1,.right_bit
        bra.w   .next_row
| Left: the same steps the other way.
.left:
        bra.w   .left_byte_next
.left_byte:
        move.b  1(a2),(a2)
        move.b  2(a2),1(a2)
        move.b  3(a2),2(a2)
        move.b  192(a2),3(a2)
        move.b  193(a2),192(a2)
        move.b  194(a2),193(a2)
        move.b  195(a2),194(a2)
        move.b  384(a2),195(a2)
        move.b  385(a2),384(a2)
        move.b  386(a2),385(a2)
        move.b  387(a2),386(a2)
        move.b  576(a2),387(a2)
        move.b  577(a2),576(a2)
        move.b  578(a2),577(a2)
        move.b  579(a2),578(a2)
        move.b  768(a2),579(a2)
        move.b  769(a2),768(a2)
        move.b  770(a2),769(a2)
        move.b  771(a2),770(a2)
        move.b  960(a2),771(a2)
        move.b  961(a2),960(a2)
        move.b  962(a2),961(a2)
        move.b  963(a2),962(a2)
        move.b  #0xEE,963(a2)
.left_byte_next:
        dbf     d4,.left_byte
        move.b  #0xEE,d4
.left_bit:
        lsl.b   #1,d4                      | X := the entering bit
        roxl.w  962(a2)
        roxl.w  960(a2)
        roxl.w  770(a2)
        roxl.w  768(a2)
        roxl.w  578(a2)
        roxl.w  576(a2)
        roxl.w  386(a2)
        roxl.w  384(a2)
        roxl.w  194(a2)
        roxl.w  192(a2)
        roxl.w  2(a2)
        roxl.w  (a2)
        dbf     d1,.left_bit
.next_row:
        addq.l  #4,a1
        addq.l  #4,a2
        dbf     d5,.row
        rts
        ENDS_AT func_0A1158, 0x0A1158, 0x0A1352

        CODE    0x0A1352
| Thins the picture with a mask tile: every long of the 36 tiles keeps
| the pixels whose bits are set in the mask's long of the same number and
| takes colour 14 in the others. The mask is named by the amplitude's
| entry of the mask index; an entry with bit 7 set means none.
| In: D7.b = the amplitude. Out: msg_graphic_bitmap.
| Clobbers D0-D3, D5, A1, A2.
        CHANGES func_0A1352, d0, d1, d2, d3, d4, d5, a1, a2
func_0A1352:
        moveq   #0,d0
        move.b  d7,d0
        move.b  msg_graphic_mask_index(pc,d0.w),d0
        bmi.s   .done                      | no mask
        lea     (msg_graphic_masks).l,a1
        adda.w  d0,a1
        lea     (msg_graphic_bitmap).l,a2
        move.l  #0xEEEEEEEE,d5
        moveq   #35,d1                     | tiles
.tile:  moveq   #7,d2                      | longs
.long:  move.l  (a1)+,d3
        and.l   d3,(a2)                    | the pixels kept
        not.l   d3
        and.l   d5,d3
        or.l    d3,(a2)+                   | colour 14 in the others
        dbf     d2,.long
        lea     -32(a1),a1
        dbf     d1,.tile
.done:  rts
        ENDS_AT func_0A1352, 0x0A1352, 0x0A138C
