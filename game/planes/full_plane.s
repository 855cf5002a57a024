| The full-plane set-up: a layer's whole plane drawn anew from its map
| window at the view, when the plane has not been drawn yet or the view
| jumped too far to stream. Unless the layout is off it first has the map
| window rebuilt around the view from the layer's layout, which spawns the
| objects laid out there again.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B2208
| Redraws the plane of the layer in A0: 16 cell rows of 32 cells from the
| view's top-left cell, the lowest row and the rightmost cell first, which
| covers the 64 x 32-tile name table exactly once. Cells are drawn as the
| row and column writers draw them (bit 12 upside down, bit 15 priority,
| both through plane_vram_base), and here also on palette line 2 while
| the layer's palette flag is set. The plane that carries the background
| effect cells loses its dots first. A layer whose word +18 is positive
| returns without scroll words; any other runs on into them.
| Entered by a jump from the streaming driver: its return goes to the
| driver's caller.
| In: A0 = layer record, A6 = VDP data port. Out: none; D0-D7, A1-A5
| changed. The list leaves out USP, which the object placement run here
| (func_0A7ACE, its entry reader's block path) leaves changed.
        CHANGES func_0B2208, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, usp
func_0B2208:
        tst.b   (scroll_effect_flag).w
        beq.s   .row
        tst.b   (scroll_variant).w
        bne.s   .variant
        cmpa.w  #layer_b,a0                | plane B's layer carries the dots
        bne.s   .row
        bra.s   .dots
.variant:
        cmpa.w  #layer_a,a0                | the records exchanged: layer A does
        bne.s   .row
.dots:  bsr.w   func_0B2A62                | its dots are gone with the redraw
.row:   move.w  layer_view_y(a0),d0
        lsr.w   #4,d0
        move.w  d0,layer_stream_row(a0)
        bsr.w   func_0B21E4
        tst.b   (plane_stream_params).w
        bne.s   .draw                      | the window as it is
        cmpa.w  #layer_a,a0
        bne.s   .window_b
        jsr     (func_0A7A5C).l            | clear layer A's window
        bra.s   .place
.window_b:
        jsr     (func_0A7A6A).l            | clear layer B's window
.place: jsr     (func_0A7ACE).l            | fill it around the view
.draw:  lea     (block_tile_table).w,a5
        movea.l layer_map(a0),a4
        move.w  #0x780,d6                  | the lowest row first
.row_cells:
        moveq   #62,d7                     | the rightmost cell first
.cell:  move.w  (plane_stream_pos).w,d0
        add.w   d7,d0
        andi.w  #0x7E,d0                   | the column, wrapped to 64 cells
        move.w  (plane_stream_pos+2).w,d1
        add.w   d6,d1
        and.w   layer_last_row(a0),d1      | the row, wrapped in the window
        add.w   d1,d0                      | the cell's byte offset
        move.w  (a4,d0.w),d1
        move.w  d1,d2
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     (a5,d2.w),a1               | the block's four name-table words
        add.w   d0,d0
        andi.w  #0x0F7C,d0                 | its offset in the name table
        move.w  d0,d4
        addi.w  #0x80,d4                   | the lower tile row, 128 bytes on
        swap    d0
        clr.w   d0
        or.l    layer_nt_command(a0),d0    | the upper tile row's command
        swap    d4
        clr.w   d4
        or.l    layer_nt_command(a0),d4    | the lower tile row's
        andi.w  #0x9000,d1
        bne.s   .toggled
        move.l  d0,4(a6)                   | a plain cell
        move.l  (a1)+,d2
        tst.b   (level_view_params+1).w
        beq.s   .upper
        andi.l  #0x9FFF9FFF,d2             | palette line 2
        ori.l   #0x40004000,d2
.upper: move.l  d2,(a6)
        move.l  d4,4(a6)
        move.l  (a1),d2
        tst.b   (level_view_params+1).w
        beq.s   .lower
        andi.l  #0x9FFF9FFF,d2
        ori.l   #0x40004000,d2
.lower: move.l  d2,(a6)
        bra.s   .next
.toggled:
        and.w   (plane_vram_base).w,d1
        move.w  d1,d2
        swap    d1
        move.w  d2,d1                      | the toggles in both words of the long
        btst    #12,d1
        beq.s   .upright
        exg     d0,d4                      | upside down: the lower pair goes on top
.upright:
        move.l  d0,4(a6)
        move.l  (a1)+,d2
        eor.l   d1,d2
        tst.b   (level_view_params+1).w
        beq.s   .first
        andi.l  #0x9FFF9FFF,d2             | palette line 2
        ori.l   #0x40004000,d2
.first: move.l  d2,(a6)
        move.l  d4,4(a6)
        move.l  (a1),d2
        eor.l   d1,d2
        tst.b   (level_view_params+1).w
        beq.s   .second
        andi.l  #0x9FFF9FFF,d2
        ori.l   #0x40004000,d2
.second:
        move.l  d2,(a6)
.next:  subq.w  #2,d7
        bpl.w   .cell
        subi.w  #0x80,d6
        bpl.w   .row_cells
        tst.w   layer_geom_18(a0)
        bgt.s   .done                      | not decided yet: no scroll words
        jmp     (func_0B1F2C).l
.done:  rts
        ENDS_AT func_0B2208, 0x0B2208, 0x0B2344

        CODE    0x0B2A62
| Forgets the dots drawn on the background effect cells (the plane that
| held them has just been drawn anew): every cell's dot command := 0,
| its offsets kept.
| In: none. Out: none. Changes no register: D6, D7 and A0 are saved
| around the loop, and nothing else is touched.
        CHANGES func_0B2A62
func_0B2A62:
        movem.l d6-d7/a0,-(sp)
        lea     (bg_effect_cells).w,a0
        moveq   #23,d7
.cell:  clr.l   4(a0)
        addq.w  #8,a0
        dbf     d7,.cell
        movem.l (sp)+,d6-d7/a0
        rts
        ENDS_AT func_0B2A62, 0x0B2A62, 0x0B2A7C
