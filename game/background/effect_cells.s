| The background effect cells: 24 dots that hang at fixed screen places
| over the empty parts of plane B. Each is one name-table cell showing the
| dot tile, drawn only where plane B has no tile of its own, so the dots
| stay put on screen while the background scrolls under them. The dot
| tile's one pixel sits at the plane's fine scroll offset. Now and then an
| effect starts at a dot or along the top edge. Every frame at the loop
| head, in the vertical blank: erase, dot tile, update.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B2A1C
| Gives the 24 cells their screen places for the level, from 24 random
| steps: column 2..37 from the low six bits (less 36 when 36 or more), row
| 2..23 from bits 8-12 (less 22 when 22 or more); no dot drawn yet.
| In: none. Out: none; D7 changed, D0, D1, A0 kept.
        CHANGES func_0B2A1C, d7
func_0B2A1C:
        movem.l d0-d1/a0,-(sp)
        lea     (bg_effect_cells).w,a0
        moveq   #bg_effect_cell_count-1,d7
.cell:  bsr.w   func_0B676A
        move.w  d0,d1
        andi.w  #0x3F,d0
        cmpi.w  #36,d0
        blo.s   .column
        subi.w  #36,d0
.column:
        lsr.w   #8,d1
        andi.w  #0x1F,d1
        cmpi.w  #22,d1
        blo.s   .row
        subi.w  #22,d1
.row:   addq.w  #2,d0
        add.w   d0,d0
        move.w  d0,(a0)+                   | bg_cell_column
        addq.w  #2,d1
        lsl.w   #7,d1
        move.w  d1,(a0)+                   | bg_cell_row
        clr.l   (a0)+                      | bg_cell_command
        dbf     d7,.cell
        movem.l (sp)+,d0-d1/a0
        rts
        ENDS_AT func_0B2A1C, 0x0B2A1C, 0x0B2A62

        CODE    0x0B2A7C
| Erases the dots the last update drew: for each cell with a write command
| kept, the command to the control port and the word 0 to the data port.
| In: A6 = the VDP data port. Out: none; D0, D1, D7, A0-A2 changed.
        CHANGES func_0B2A7C, d0, d1, d7, a0, a1, a2
func_0B2A7C:
        lea     (bg_effect_cells).l,a0
        lea     4(a6),a1                   | the control port
        moveq   #0,d1
        moveq   #bg_effect_cell_count/4-1,d7
.four:
        .rept   4
        addq.l  #bg_cell_command,a0
        move.l  (a0)+,d0
        beq.s   1f
        move.l  d0,(a1)
        move.w  d1,(a6)
1:
        .endr
        dbf     d7,.four
        rts
        ENDS_AT func_0B2A7C, 0x0B2A7C, 0x0B2AB8

        CODE    0x0B2AB8
| Starts the frame's effects and draws the dots. When the random seed's
| upper word has its low 7 bits clear, effect kind 0 at the cell picked by
| the frame counter (0..15), 3 pixels up and left of its screen place;
| when its low 8 bits are clear, effect kind 1 along the top edge. Then
| each cell's name-table word under its screen place is read back from
| plane B (placed by layer B's scroll words, layer A's with
| scroll_variant): a word with tile number 0 gets the dot and its write
| command is kept for the erase; any other keeps 0.
| In: A6 = the VDP data port. Out: none; D0-D7, A0-A3 changed.
        CHANGES func_0B2AB8, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3
func_0B2AB8:
        lea     (bg_effect_cells).l,a0
        move.w  (random_seed).l,d0
        andi.w  #0x7F,d0
        bne.s   .top_edge
        move.w  (frame_counter).l,d0
        andi.w  #15,d0
        lsl.w   #3,d0
        move.w  bg_cell_column(a0,d0.w),d1
        lsl.w   #2,d1
        subq.w  #3,d1
        move.w  bg_cell_row(a0,d0.w),d2
        lsr.w   #4,d2
        subq.w  #3,d2
        moveq   #0,d0                      | effect kind 0
        moveq   #0,d3
        jsr     (func_0A4DF4).l
.top_edge:
        move.w  (random_seed).l,d0
        andi.w  #0xFF,d0
        bne.s   .cells
        move.w  (frame_counter).l,d1
        andi.w  #0x1FF,d1
        moveq   #-8,d2
        moveq   #1,d0                      | effect kind 1
        moveq   #0,d3
        move.w  (loop_frame_counter).l,d3
        andi.l  #3,d3
        addq.l  #4,d3                      | 4..7
        jsr     (func_0A4DF4).l
.cells: lea     (layer_b).l,a1
        tst.b   (scroll_variant).l
        beq.s   .bases
        lea     (layer_a).l,a1
.bases: move.w  layer_hscroll(a1),d4
        neg.w   d4
        andi.w  #0x1F8,d4
        lsr.w   #2,d4                      | 2 x the plane column at the left edge
        move.w  layer_vscroll(a1),d5
        addi.w  #16,d5
        andi.w  #0xF8,d5
        lsl.w   #4,d5                      | 128 x the plane row at line 16
        lea     4(a6),a2                   | the control port
        moveq   #bg_effect_cell_count-1,d7
.cell:  move.w  (a0)+,d0                   | bg_cell_column
        add.w   d4,d0
        andi.w  #0x7E,d0
        move.w  (a0)+,d1                   | bg_cell_row
        add.w   d5,d1
        andi.w  #0xF80,d1
        add.w   d1,d0
        addi.w  #plane_b_name_table,d0
        move.w  d0,d1
        swap    d1
        move.w  d0,d1
        rol.w   #2,d1
        andi.l  #0x3FFF0003,d1             | VRAM read
        move.l  d1,(a2)
        move.w  (a6),d2
        andi.w  #0x7FF,d2
        bne.s   .tile
        ori.l   #0x40000000,d1             | VRAM write
        move.l  d1,(a2)
        move.w  #dot_word,(a6)
        move.l  d1,(a0)+                   | bg_cell_command
        bra.s   .next
.tile:  clr.l   (a0)+
.next:  dbf     d7,.cell
        rts
        ENDS_AT func_0B2AB8, 0x0B2AB8, 0x0B2B9A

| Redraws the dot tile: empty but for one pixel at the plane's fine scroll
| offset, column (-hscroll) AND 7 and row vscroll AND 7 of layer B's
| record (layer A's with scroll_variant), in colour 15 when bit 7 of the
| level header's flag byte is set, else 12..15 stepping every 8 frames;
| then sent at once to VRAM $FEC0 by the immediate DMA, whose return ends
| the call.
| In: none. Out: none; D0-D4, A0-A2 changed.
        CHANGES func_0B2B9A, d0, d1, d2, d3, d4, a0, a1, a2
func_0B2B9A:
        lea     (dot_tile_image).w,a0
        movea.l a0,a1
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        clr.l   (a1)+
        lea     (layer_b).l,a2
        tst.b   (scroll_variant).l
        beq.s   .scroll
        lea     (layer_a).l,a2
.scroll:
        move.w  layer_hscroll(a2),d2
        neg.w   d2
        andi.w  #7,d2                      | the pixel's column
        move.w  layer_vscroll(a2),d1
        andi.w  #7,d1
        lsl.w   #2,d1                      | its row, 4 bytes a row
        btst    #7,(level_header_bytes).l
        beq.s   .cycle
        moveq   #15,d3
        bra.s   .colour
.cycle: move.w  (frame_counter).l,d3
        andi.w  #0x18,d3
        lsr.w   #3,d3
        addi.w  #12,d3
.colour:
        move.w  d2,d4
        lsr.w   #1,d4
        add.w   d4,d1
        btst    #0,d2
        bne.s   .right
        lsl.b   #4,d3                      | the left pixel of the byte
.right: move.b  d3,0(a0,d1.w)
        move.l  a0,d0
        move.l  #dot_tile_vram,d1
        move.l  #0x40000080,d2
        moveq   #16,d3
        jmp     (func_0B5E08).l
        ENDS_AT func_0B2B9A, 0x0B2B9A, 0x0B2C1E
