| The object window of a plane layer: which layout entries reach the entry
| readers as the view moves, and the clearing of the ring-map rows and
| columns that a new edge of the window reuses. The window holds the rows
| from 8 + layer_geom_6 above the view's top row to 13 + layer_geom_8
| below it (the ring's rows less seven) and 49 of the ring's 64 columns.
|
| A layer's layout table lists its entries by 16-pixel row, each row
| sorted by X; a row is searched by halving its span down to two entries
| and then walked. Rows are carried as 2 x row (the index of the row's
| word in the table), ring rows as byte offsets into the ring maps.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A7A5C
| Clears layer A's two ring maps, the cell map and the owner map after it.
| In: nothing. Out: every register as it was.
        CHANGES func_0A7A5C
| The entry pushes D0-D7/A0-A1; the shared clearing loop pops them.
        CONTRACT_EXCEPT func_0A7A5C, func_0A7A74, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1
| Its own D0 and A1 come back at the clearing loop's pop too.
        CONTRACT_EXCEPT func_0A7A5C, self, at_exit, d0, a1
func_0A7A5C:
        movem.l d0-d7/a0-a1,-(sp)
        lea     (level_map+0x4000).l,a1    | the end of both maps
        moveq   #31,d0                     | 32 passes of 512 bytes
        bra.s   func_0A7A74

| Clears layer B's two ring maps. In: nothing. Out: every register as it
| was. Runs on into the clearing body.
        CHANGES func_0A7A6A
| The entry pushes D0-D7/A0-A1; the shared clearing loop pops them.
        CONTRACT_EXCEPT func_0A7A6A, func_0A7A74, at_exit, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1
| Its own D0 and A1 come back at the clearing loop's pop too.
        CONTRACT_EXCEPT func_0A7A6A, self, at_exit, d0, a1
func_0A7A6A:
        movem.l d0-d7/a0-a1,-(sp)
        lea     (layer_b_map+0x2000).w,a1  | the end of both maps
        moveq   #15,d0                     | 16 passes of 512 bytes

| Zeroes D0 + 1 passes of 512 bytes downward from A1, sixteen stores of
| eight zero longs a pass, then takes back the ten registers its entry
| saved.
| In: D0.w = passes - 1, A1 = the end of the area; D0-D7/A0-A1 of the
| entry on the stack. Out: those registers.
        CHANGES func_0A7A74, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1
func_0A7A74:
        moveq   #0,d1
        move.l  d1,d2
        move.l  d1,d3
        move.l  d1,d4
        move.l  d1,d5
        move.l  d1,d6
        move.l  d1,d7
        movea.l d1,a0
.pass:  movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        movem.l d1-d7/a0,-(a1)
        dbra    d0,.pass
        movem.l (sp)+,d0-d7/a0-a1
        rts
        ENDS_AT func_0A7A5C, 0x0A7A5C, 0x0A7ACE

        CODE    0x0A7ACE
| Hands every entry of the object window to the placement reader after
| the layer's maps were cleared. The window is 1,024 pixels wide from 352
| pixels left of the view's column (from 0 near the left edge); it takes
| the layer's ring rows from nine rows above the window's top, rows above
| row 0 not counted, seven fewer when the level is streamed. A row with
| entries at or past the level's last row ends the walk; an empty one is
| counted and passed over.
| In: A0 = the layer (the one in stream_layer_ptr). Out: work_count = the
| rows left ($FFFF when all were read). Clobbers D0-D7, A1-A5.
| The entry reader also changes A0 and USP, which the list leaves out.
        CHANGES func_0A7ACE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7E9E
func_0A7ACE:
        move.w  layer_view_y(a0),d6
        lsr.w   #4,d6
        subi.w  #9,d6
        sub.w   layer_geom_6(a0),d6
        add.w   d6,d6                      | 2 x the row above the first
        move.w  layer_geom_6(a0),d7
        addi.w  #9,d7
        lsl.w   #7,d7
        neg.w   d7
        add.w   (plane_stream_pos+2).w,d7  | its ring row
        move.w  layer_view_x(a0),d4
        andi.w  #0xFFF0,d4
        subi.w  #352,d4
        bcc.s   .window
        moveq   #0,d4                      | the window starts at the left edge
.window:
        move.w  d4,d5
        addi.w  #0x0400,d5                 | the ring's whole width
        move.w  layer_map_rows(a0),(work_count).w
        tst.b   layer_geom_18(a0)
        bne.s   .next_row                  | the level fits the ring: all of it
        subq.w  #7,(work_count).w
.next_row:
        subq.w  #1,(work_count).w
        bmi.s   .done
.row_down:
        addi.w  #0x0080,d7
        and.w   layer_last_row(a0),d7
        addq.w  #2,d6
        bmi.s   .row_down                  | above row 0: not counted
        movea.l layout_ptr(a0),a1
        move.w  layout_rows(a1,d6.w),d0
        move.w  layout_rows+2(a1,d6.w),d1
        lea     0(a1,d0.w),a2              | the row's first entry
        lea     0(a1,d1.w),a3              | and its end
        sub.w   d0,d1
        beq.s   .next_row                  | an empty row
        move.w  limit_y(a0),d0
        lsr.w   #3,d0
        cmp.w   d0,d6
        bcc.s   .done                      | past the level's last row
| The first entry at or right of the window's left bound.
        movea.l a2,a1
        moveq   #8,d2
        moveq   #-4,d3
.halve: lsr.w   #1,d1
        and.w   d3,d1                      | half the span, whole entries
        cmp.w   d2,d1
        bls.s   .walk
        adda.w  d1,a1
        cmp.w   2(a1),d4
        beq.s   .probe_hit
        bhi.s   .halve
        suba.w  d1,a1                      | the bound lies in the lower half
        bra.s   .halve
.walk:  move.l  a1,d1
        move.l  (a1)+,d0
        cmpa.l  a3,a1
        bhi.s   .next_row                  | nothing at or right of the bound
        cmp.w   d4,d0
        bcs.s   .walk
        bra.s   .in_window
.probe_hit:
        move.l  a1,d1
        move.l  (a1)+,d0
.hand_on:
        move.w  d0,d3                      | X
        swap    d0                         | the layout word
        move.w  d4,-(sp)
        move.w  d5,-(sp)
        jsr     (func_0A7E9E).l
        move.w  (sp)+,d5
        move.w  (sp)+,d4
        move.l  a1,d1
        move.l  (a1)+,d0
        cmpa.l  a3,a1
        bhi.s   .row_done                  | the row's end
.in_window:
        cmp.w   d5,d0
        bcs.s   .hand_on
.row_done:                                 | or the rest lies right of the window
        bra.w   .next_row
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A7B9C - 0x0A7ACE - (. - func_0A7ACE)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7ACE, 0x0A7ACE, 0x0A7B9C

        CODE    0x0A7B9C
| A new top row of the window (8 + layer_geom_6 rows above the view's):
| its own ring row is cleared and the row goes to the top-row
| continuation. Nothing at all when it lies above row 0.
| In: A0 = the layer. Out: RTS, or the continuation's. Clobbers D0-D7,
| A1-A5.
        CHANGES func_0A7B9C, d5, d6, d7, a4, func_0A7BF6
func_0A7B9C:
        movea.l #top_row_continuation,a4
        move.w  layer_view_y(a0),d6
        lsr.w   #4,d6
        subi.w  #8,d6
        sub.w   layer_geom_6(a0),d6
        add.w   d6,d6
        bmi.s   .above_the_level
        move.w  layer_geom_6(a0),d7
        addi.w  #8,d7
        lsl.w   #7,d7
        neg.w   d7
        add.w   (plane_stream_pos+2).w,d7
        move.w  d7,d5                      | its own ring row
        bra.s   func_0A7BF6
.above_the_level:
        rts
        ENDS_AT func_0A7B9C, 0x0A7B9C, 0x0A7BCA

        CODE    0x0A7BCA
| A new bottom row of the window (13 + layer_geom_8 rows below the
| view's): the ring row seven rows further down is cleared, the one the
| old top row left, even below the level; the row goes to the bottom-row
| continuation.
| In: A0 = the layer. Out and clobbers: as func_0A7B9C.
        CHANGES func_0A7BCA, d5, d6, d7, a4, func_0A7BF6
func_0A7BCA:
        movea.l #bottom_row_continuation,a4
        move.w  layer_geom_8(a0),d7
        addi.w  #13,d7
        move.w  layer_view_y(a0),d6
        lsr.w   #4,d6
        add.w   d7,d6
        add.w   d6,d6
        lsl.w   #7,d7
        add.w   (plane_stream_pos+2).w,d7
        move.w  d7,d5
        addi.w  #0x0380,d5                 | seven rows on
        bra.s   func_0A7BF6
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A7BF6 - 0x0A7BCA - (. - func_0A7BCA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7BCA, 0x0A7BCA, 0x0A7BF6

        CODE    0x0A7BF6
| The rest of a new top or bottom row: the ring row at D5 cleared in both
| maps; then, for a row of the level with entries, the row's entries and
| the window of its 49 columns set up for the continuation in A4, which
| returns to this routine's caller.
| In: A0 = the layer, A4 = the continuation, D5.w = the ring row to clear,
| D6.w = 2 x row, D7.w = its ring row (both not yet wrapped).
| Out, to the continuation: A1 = the layout table, A2/A3 = the row's
| entries and their end, D0.w = the row's start offset, D1.w = its bytes,
| D4.w/D5.w = the window's X bounds; A0, D6, D7 as given.
| The row's continuation is code without a routine of its own; it is
| taken to change what the other placements change.
        CHANGES func_0A7BF6, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7EDC
func_0A7BF6:
        and.w   layer_last_row(a0),d5
        addi.w  #0x0080,d5
        movea.l layer_map(a0),a1
        adda.w  d5,a1                      | just below the ring row
        movea.l a1,a2
        adda.w  layer_map_size(a0),a2      | the same in the owner map
        moveq   #0,d0
        move.l  d0,d1
        move.l  d0,d2
        move.l  d0,d3
        move.l  d0,d4
        move.l  d0,d5
        movea.l d0,a3
        movea.l d0,a5
        movem.l d0-d5/a3/a5,-(a1)
        movem.l d0-d5/a3/a5,-(a1)
        movem.l d0-d5/a3/a5,-(a1)
        movem.l d0-d5/a3/a5,-(a1)
        movem.l d0-d5/a3/a5,-(a2)
        movem.l d0-d5/a3/a5,-(a2)
        movem.l d0-d5/a3/a5,-(a2)
        movem.l d0-d5/a3/a5,-(a2)
        move.w  limit_y(a0),d0
        lsr.w   #3,d0
        cmp.w   d0,d6
        bcc.s   .nothing                   | past the level's last row
        move.w  layer_view_x(a0),d4
        andi.w  #0xFFF0,d4
        subi.w  #352,d4
        bcc.s   .window
        moveq   #0,d4
.window:
        move.w  d4,d5
        addi.w  #0x0310,d5                 | 49 columns
        movea.l layout_ptr(a0),a1
        move.w  layout_rows(a1,d6.w),d0
        move.w  layout_rows+2(a1,d6.w),d1
        lea     0(a1,d0.w),a2
        lea     0(a1,d1.w),a3
        sub.w   d0,d1
        beq.s   .nothing                   | an empty row
        jmp     (a4)
.nothing:
        rts
| The room up to the continuation holds nothing this program reaches.
        .fill   (0x0A7C78 - 0x0A7BF6 - (. - func_0A7BF6)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7BF6, 0x0A7BF6, 0x0A7C78

        CODE    0x0A7D08
| A new left column of the window, 352 pixels left of the view's X: its
| own ring column is cleared and the column placed. Nothing at all while
| the view is less than 352 pixels from the level's left edge.
| In: A0 = the layer. Out: RTS. Clobbers D0-D7, A1-A5.
        CHANGES func_0A7D08, d4, d5, d6, d7, func_0A7D7E
func_0A7D08:
        move.w  layer_view_y(a0),d6
        lsr.w   #4,d6
        subi.w  #9,d6
        sub.w   layer_geom_6(a0),d6
        add.w   d6,d6                      | 2 x the row above the first
        move.w  layer_geom_6(a0),d7
        addi.w  #9,d7
        lsl.w   #7,d7
        neg.w   d7
        add.w   (plane_stream_pos+2).w,d7
        move.w  layer_view_x(a0),d4
        subi.w  #352,d4
        bcs.s   func_0A7D40                | no column left of X = 0
        andi.w  #0xFFF0,d4
        move.w  d4,d5                      | its own ring column
        bra.s   func_0A7D7E
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A7D40 - 0x0A7D08 - (. - func_0A7D08)) / 2, 2, 0x4AFC

| A bare return the column routines end through.
        CHANGES func_0A7D40
func_0A7D40:
        rts

| A new right column of the window, 416 pixels right of the view's X: the
| ring column fifteen columns further right is cleared (the one the old
| left column left) and the column placed. Nothing at all when the column
| is at or past the level's width.
| In: A0 = the layer. Out: RTS. Clobbers D0-D7, A1-A5.
        CHANGES func_0A7D42, d4, d5, d6, d7, func_0A7D7E
func_0A7D42:
        move.w  layer_view_y(a0),d6
        lsr.w   #4,d6
        subi.w  #9,d6
        sub.w   layer_geom_6(a0),d6
        add.w   d6,d6
        move.w  layer_geom_6(a0),d7
        addi.w  #9,d7
        lsl.w   #7,d7
        neg.w   d7
        add.w   (plane_stream_pos+2).w,d7
        move.w  layer_view_x(a0),d4
        addi.w  #0x01A0,d4
        cmp.w   limit_x(a0),d4
        bcc.s   func_0A7D40                | at or past the level's width
        andi.w  #0xFFF0,d4
        move.w  d4,d5
        addi.w  #240,d5                    | fifteen columns on
        bra.s   func_0A7D7E
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A7D7E - 0x0A7D42 - (. - func_0A7D42)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7D08, 0x0A7D08, 0x0A7D7E

        CODE    0x0A7D7E
| The rest of a new column: the ring column at D5 cleared in both maps
| (the owner map follows the cell map, so one run of 2 x ring rows covers
| both), then in each of the window's rows the entry exactly at the
| column's X handed to the streaming reader with the stamper that keeps
| later entries' cells; at most one a row. Rows above row 0 are counted.
| In: A0 = the layer, D4.w = the column's X, D5.w = the X of the ring
| column to clear, D6.w = 2 x the row above the window's first, D7.w = its
| ring row (not yet wrapped). Out: RTS. Clobbers D0-D7, A1-A5.
| The entry reader also changes A0 and USP, which the list leaves out.
        CHANGES func_0A7D7E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0A7EDC
func_0A7D7E:
        lsr.w   #3,d5
        andi.w  #0x007E,d5
        movea.l layer_map(a0),a1
        adda.w  d5,a1                      | the column's top cell
        move.w  layer_map_rows(a0),d1
        lsr.w   #4,d1
        subq.w  #1,d1                      | runs of 32 rows, less one
        moveq   #0,d0
.clear: move.w  d0,(a1)
        move.w  d0,0x0080(a1)
        move.w  d0,0x0100(a1)
        move.w  d0,0x0180(a1)
        move.w  d0,0x0200(a1)
        move.w  d0,0x0280(a1)
        move.w  d0,0x0300(a1)
        move.w  d0,0x0380(a1)
        move.w  d0,0x0400(a1)
        move.w  d0,0x0480(a1)
        move.w  d0,0x0500(a1)
        move.w  d0,0x0580(a1)
        move.w  d0,0x0600(a1)
        move.w  d0,0x0680(a1)
        move.w  d0,0x0700(a1)
        move.w  d0,0x0780(a1)
        move.w  d0,0x0800(a1)
        move.w  d0,0x0880(a1)
        move.w  d0,0x0900(a1)
        move.w  d0,0x0980(a1)
        move.w  d0,0x0A00(a1)
        move.w  d0,0x0A80(a1)
        move.w  d0,0x0B00(a1)
        move.w  d0,0x0B80(a1)
        move.w  d0,0x0C00(a1)
        move.w  d0,0x0C80(a1)
        move.w  d0,0x0D00(a1)
        move.w  d0,0x0D80(a1)
        move.w  d0,0x0E00(a1)
        move.w  d0,0x0E80(a1)
        move.w  d0,0x0F00(a1)
        move.w  d0,0x0F80(a1)
        lea     0x1000(a1),a1
        dbra    d1,.clear
        moveq   #22,d0
        add.w   layer_geom_6(a0),d0
        add.w   layer_geom_8(a0),d0
        move.w  d0,-(sp)                   | the window's rows
.next_row:
        subq.w  #1,(sp)
        bmi.s   .end
        addi.w  #0x0080,d7
        and.w   layer_last_row(a0),d7
        addq.w  #2,d6
        bmi.s   .next_row                  | above row 0
        movea.l layout_ptr(a0),a1
        move.w  layout_rows(a1,d6.w),d0
        move.w  layout_rows+2(a1,d6.w),d1
        lea     0(a1,d0.w),a2
        lea     0(a1,d1.w),a3
        sub.w   d0,d1
        beq.s   .next_row                  | an empty row
        move.w  limit_y(a0),d0
        lsr.w   #3,d0
        cmp.w   d0,d6
        bcc.s   .end                       | past the level's last row
| The first entry at the column's X, or a probe that meets one.
        movea.l a2,a1
        moveq   #8,d2
        moveq   #-4,d3
.halve: lsr.w   #1,d1
        and.w   d3,d1
        cmp.w   d2,d1
        bls.s   .walk
        adda.w  d1,a1
        cmp.w   2(a1),d4
        beq.s   .probe_hit
        bhi.s   .halve
        suba.w  d1,a1
        bra.s   .halve
.walk:  move.l  a1,d1
        move.l  (a1)+,d0
        cmpa.l  a3,a1
        bhi.s   .next_row
        cmp.w   d4,d0
        bcs.s   .walk
        beq.s   .hand_on
        bra.s   .next_row                  | none exactly at the column
.probe_hit:
        move.l  a1,d1
        move.l  (a1)+,d0
.hand_on:
        move.w  d0,d3
        swap    d0
        move.w  d4,-(sp)
        lea     func_0A8016(pc),a4         | below later entries' cells
        bsr.w   func_0A7EDC
        move.w  (sp)+,d4
        bra.s   .next_row
.end:   addq.l  #2,sp
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A7E9E - 0x0A7D7E - (. - func_0A7D7E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7D7E, 0x0A7D7E, 0x0A7E9E
