| Standing on a pool-B piece: the player record is tied to the piece, and
| the piece's cells are copied into a small block map in raster_table with
| an empty cell around them, where the player's block probe looks them up
| relative to the piece while it moves.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A45DC
| Clears the window: cells 0-17 of rows 0-9, a column of longs at a time
| from the bottom row up.
| In: none. Out: A2 = raster_table, A3 = raster_table + 36, D7.w = $FFFF,
| Z set, N, V and C clear. Changes nothing else.
        CHANGES func_0A45DC, d7, a2, a3
func_0A45DC:
        lea     (raster_table).w,a2
        movea.l a2,a3
        moveq   #8,d7
.column:
        clr.l   9*128(a3)
        clr.l   8*128(a3)
        clr.l   7*128(a3)
        clr.l   6*128(a3)
        clr.l   5*128(a3)
        clr.l   4*128(a3)
        clr.l   3*128(a3)
        clr.l   2*128(a3)
        clr.l   1*128(a3)
        clr.l   (a3)+
        dbf     d7,.column
        rts
        ENDS_AT func_0A45DC, 0x0A45DC, 0x0A4610

        CODE    0x0A4610
| The player lands on a piece: the whole entity (A5 = A4) or one of its
| parts. The ride fields take the entity, the part (0 for the whole) and
| the piece's size; the window is cleared and the piece's cells copied in
| at cell (1, 1), row by row: a part's rows are the structure's rows from
| the part's first cell on. Nothing bounds the copy: a piece larger than
| 16 x 8 cells runs past the cleared area, a side of 0 cells counts 65536.
| In: A0 = the player, A4 = the entity, A5 = the part hit or A4. Out: none.
| Clobbers D5-D7, A2, A3, A5; with a part also D3 and A4.
        CHANGES func_0A4610, d3, d5, d6, d7, a2, a3, a4, a5, func_0A45DC
func_0A4610:
        move.w  #1,ride_state(a0)
        move.l  a4,ride_target(a0)
        cmpa.l  a4,a5
        bne.s   .part
        clr.l   player_ride_piece(a0)
        move.w  pool_b_width(a4),ride_width(a0)
        move.w  pool_b_height(a4),ride_height(a0)
        bsr.s   func_0A45DC
        movea.l pool_b_block_map(a4),a5
        moveq   #0,d6
        move.b  (a5)+,d6                   | columns
        moveq   #0,d5
        move.b  (a5)+,d5                   | rows
        lea     (ride_window_first_cell).w,a2
        subq.w  #1,d5
.row:   movea.l a2,a3
        move.w  d6,d7
        subq.w  #1,d7
.cell:  move.w  (a5)+,(a3)+
        dbf     d7,.cell
        lea     128(a2),a2
        dbf     d5,.row
        rts
.part:  move.l  a5,player_ride_piece(a0)
        bsr.w   func_0A45DC
        move.w  pool_b_width(a5),d6
        move.w  d6,ride_width(a0)
        move.w  pool_b_height(a5),d5
        move.w  d5,ride_height(a0)
        lsr.w   #4,d6                      | columns
        lsr.w   #4,d5                      | rows
        movea.l pool_b_block_map(a4),a4
        moveq   #0,d3
        move.b  (a4),d3
        add.w   d3,d3                      | the bytes of a structure row
        moveq   #0,d7
        move.b  pool_b_pieces(a5),d7       | the part's first cell
        lea     2(a4,d7.w),a4
        lea     (ride_window_first_cell).w,a2
        subq.w  #1,d5
.prow:  movea.l a4,a5
        movea.l a2,a3
        move.w  d6,d7
        subq.w  #1,d7
.pcell: move.w  (a5)+,(a3)+
        dbf     d7,.pcell
        adda.w  d3,a4
        lea     128(a2),a2
        dbf     d5,.prow
        rts
        .fill   (0x0A46C2 - 0x0A4610 - (. - func_0A4610)) / 2, 2, 0x4AFC
        ENDS_AT func_0A4610, 0x0A4610, 0x0A46C2
