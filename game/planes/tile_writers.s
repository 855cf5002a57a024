| The row and column writers of the plane streaming: each draws a run of map
| cells of one plane layer (a block row or a block column) into the name
| table of the plane the layer is drawn in, straight through the VDP ports.
| A cell names one of 512 blocks of 2 x 2 tiles whose four name-table words
| wait ready in block_tile_table; the cell's bit 12 turns the block upside
| down and its bit 15 toggles the tiles' priority, both after passing the
| level's mask in plane_vram_base ($7FFF in shadow/highlight levels, where
| a cell's priority bit must not act). The other bits of a cell are for the
| map collision and are not drawn.
|
| Each cell goes out as four longs to the ports: the command of the upper
| tile row, the block's upper pair, the command of the lower tile row (one
| 64-tile row, 128 bytes, further on), the lower pair. The name table shows
| 32 x 16 blocks of the 64-cell-wide window: a cell at map byte offset m
| lands at table offset (2 x m) AND $0F7C.
|
| The writers are entered by a jump from the edge routines of the
| streaming, so their return goes to the streaming driver. They need the
| VDP's auto-increment at 2, which the stream position step has just set.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1FF4
| Draws the block row at row offset D6 from the view's right edge to its
| left edge: the 21 map columns from the view's left column + 20 down to the
| left column, each wrapped to the 64-cell row.
| In: A0 = layer record, D6.w = the row's byte offset in the map window
| (wrapped by the caller), A6 = VDP data port. Out: none; D0-D7, A1, A3-A5
| changed.
        CHANGES func_0B1FF4, d0, d1, d2, d3, d4, d5, d6, d7, a1, a3, a4, a5
func_0B1FF4:
        lea     (block_tile_table).w,a5
        movea.l layer_map(a0),a4
        lea     4(a6),a3                   | the control port
        move.w  (plane_vram_base).w,d3
        move.w  (plane_stream_pos).w,d5
        addi.w  #40,d5                     | 20 columns right of the view's left column
        moveq   #20,d7
.cell:  move.w  d5,d0
        andi.w  #0x7E,d0
        add.w   d6,d0                      | the cell's byte offset in the window
        move.w  (a4,d0.w),d1
        move.w  d1,d2
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     (a5,d2.w),a1               | the block's four name-table words
        add.w   d0,d0
        andi.w  #0x0F7C,d0                 | its offset in the name table
        swap    d0
        clr.w   d0
        or.l    layer_nt_command(a0),d0    | the upper tile row's command
        move.l  d0,d4
        ori.l   #0x00800000,d4             | the lower row's, 128 bytes on
        andi.w  #0x9000,d1
        bne.s   .toggled
        move.l  d0,(a3)                    | a plain cell: the words as they are
        move.l  (a1),(a6)
        move.l  d4,(a3)
        move.l  4(a1),(a6)
        subq.w  #2,d5
        dbf     d7,.cell
        rts
.toggled:
        and.w   d3,d1
        move.w  d1,d2
        swap    d1
        move.w  d2,d1                      | the toggles in both words of the long
        btst    #12,d1
        beq.s   .upright
        exg     d0,d4                      | upside down: the lower pair goes on top
.upright:
        move.l  d0,(a3)
        move.l  (a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        move.l  d4,(a3)
        move.l  4(a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        subq.w  #2,d5
        dbf     d7,.cell
        rts

| Draws all 64 cells of the block row at row offset D6, for a layer B whose
| rows each stand at their own horizontal position (line-scroll mode): the
| row's X comes from block_row_x_table, at the view's top row, or 208
| pixels lower when the row is the one at the bottom edge. The cells go
| from 63 columns right of the row's start column down to the start column,
| so that each name-table block is written twice and the row ends showing
| map columns start to start + 31.
| In: A0 = layer record, D6.w = the row's byte offset in the map window,
| A6 = VDP data port. Out: none; D0-D7, A1, A3-A5 changed.
        CHANGES func_0B207C, d0, d1, d2, d3, d4, d5, d6, d7, a1, a3, a4, a5
func_0B207C:
        lea     (block_tile_table).w,a5
        movea.l layer_map(a0),a4
        lea     4(a6),a3                   | the control port
        move.w  (plane_vram_base).w,d3
        move.w  layer_view_y(a0),d0
        tst.b   (stream_row_edge).w
        beq.s   .row_x
        addi.w  #208,d0                    | the bottom edge: 13 block rows lower
.row_x: andi.w  #0x1F0,d0
        lsr.w   #3,d0
        lea     (block_row_x_table).l,a1
        move.w  (a1,d0.w),d5               | the row's X in pixels
        andi.w  #0x3F0,d5
        lsr.w   #3,d5
        addi.w  #126,d5                    | 63 columns right of its start column
        moveq   #63,d7
.cell:  move.w  d5,d0
        andi.w  #0x7E,d0
        add.w   d6,d0                      | the cell's byte offset in the window
        move.w  (a4,d0.w),d1
        move.w  d1,d2
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     (a5,d2.w),a1               | the block's four name-table words
        add.w   d0,d0
        andi.w  #0x0F7C,d0                 | its offset in the name table
        swap    d0
        clr.w   d0
        or.l    layer_nt_command(a0),d0    | the upper tile row's command
        move.l  d0,d4
        ori.l   #0x00800000,d4             | the lower row's, 128 bytes on
        andi.w  #0x9000,d1
        bne.s   .toggled
        move.l  d0,(a3)                    | a plain cell: the words as they are
        move.l  (a1),(a6)
        move.l  d4,(a3)
        move.l  4(a1),(a6)
        subq.w  #2,d5
        dbf     d7,.cell
        bra.s   func_0B2122
.toggled:
        and.w   d3,d1
        move.w  d1,d2
        swap    d1
        move.w  d2,d1                      | the toggles in both words of the long
        btst    #12,d1
        beq.s   .upright
        exg     d0,d4                      | upside down: the lower pair goes on top
.upright:
        move.l  d0,(a3)
        move.l  (a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        move.l  d4,(a3)
        move.l  4(a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        subq.w  #2,d5
        dbf     d7,.cell

| The lone return that the full-width row writer ends in and that routines
| of several parts of the game branch to instead of an RTS of their own:
| such a branch returns from the routine that branched.
| In: none. Out: none; nothing changed.
        CHANGES func_0B2122
func_0B2122:
        rts
        ENDS_AT func_0B1FF4, 0x0B1FF4, 0x0B2124

        CODE    0x0B215A
| Draws the block column at column offset D7 from the view's bottom edge up
| to its top edge: the 14 map rows from the view's top row + 13 up to the
| top row, each wrapped inside the map window by the layer's row mask.
| In: A0 = layer record, D7.w = the column's byte offset in a map row
| (0-$7E), A6 = VDP data port. Out: none; D0-D7, A1, A3-A5 changed.
        CHANGES func_0B215A, d0, d1, d2, d3, d4, d5, d6, d7, a1, a3, a4, a5
func_0B215A:
        lea     (block_tile_table).w,a5
        movea.l layer_map(a0),a4
        lea     4(a6),a3                   | the control port
        move.w  (plane_stream_pos+2).w,d5  | the view's top row
        addi.w  #0x680,d5                  | 13 rows of 128 bytes lower
        moveq   #13,d6
.cell:  move.w  d5,d0
        and.w   layer_last_row(a0),d0      | wrapped inside the window
        add.w   d7,d0                      | the cell's byte offset in the window
        move.w  (a4,d0.w),d1
        move.w  d1,d2
        andi.w  #0x1FF,d2
        lsl.w   #3,d2
        lea     (a5,d2.w),a1               | the block's four name-table words
        add.w   d0,d0
        andi.w  #0x0F7C,d0                 | its offset in the name table
        swap    d0
        clr.w   d0
        or.l    layer_nt_command(a0),d0    | the upper tile row's command
        move.l  d0,d4
        ori.l   #0x00800000,d4             | the lower row's, 128 bytes on
        andi.w  #0x9000,d1
        bne.s   .toggled
        move.l  d0,(a3)                    | a plain cell: the words as they are
        move.l  (a1),(a6)
        move.l  d4,(a3)
        move.l  4(a1),(a6)
        subi.w  #0x80,d5
        dbf     d6,.cell
        rts
.toggled:
        and.w   (plane_vram_base).w,d1
        move.w  d1,d2
        swap    d1
        move.w  d2,d1                      | the toggles in both words of the long
        btst    #12,d1
        beq.s   .upright
        exg     d0,d4                      | upside down: the lower pair goes on top
.upright:
        move.l  d0,(a3)
        move.l  (a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        move.l  d4,(a3)
        move.l  4(a1),d2
        eor.l   d1,d2
        move.l  d2,(a6)
        subi.w  #0x80,d5
        dbf     d6,.cell
        rts
        ENDS_AT func_0B215A, 0x0B215A, 0x0B21E4
