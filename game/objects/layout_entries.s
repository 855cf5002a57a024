| The readers of a layer's layout entries. A word below $400 refers to a
| block of the level's block table, which is stamped into the layer's two
| ring maps: the cell map gets the block's cells, the cell owner map (the
| layer's second map) the entry's offset in the layout table, so that a
| later read can tell which entry a cell belongs to. Any other word goes to
| the place-by-kind rows, one per kind byte, which make the entry's entity.
|
| The stamping keeps the block's column word on the stack under the return
| address while the set-up and the stamper run, and parks A1 in USP.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A7E9E
| Reads an entry of the initial placement: a block is stamped by
| func_0A7F2E (the entry read last wins) unless its right edge lies past
| the window's right bound.
| In: A0 = the layer (the one in stream_layer_ptr), D0.w = layout word,
| D1.l = its slot, D3.w = X, D5.w = the window's right bound in pixels,
| D6.w = 2 x row, D7.w = the row's byte offset in the ring maps.
| Out: A0 = the layer; A1 and the low words of D6 and D7 kept; A3 kept by
| a block and by the rows that place no object. Clobbers D0-D5, A2, A4,
| A5, USP, the high words of D6 and D7 on the block path, and A3 as an
| object's set-up routine leaves it.
| A3 is the end of the row's entries for the initial placement, which
| relies on it as it was; but an object's placer (the spawn API) restores
| only D0-D7/A0-A2 around the type's set-up routine, which may leave A3-A6
| as it likes. That rule of the spawn API holds here: A3 comes back as the
| set-up routines of the cartridge's types leave it.
| The block path gives back what its set-up changes: A1 from USP, where
| the set-up parks it, and A0 from stream_layer_ptr, which the streaming
| entries (layer A's and layer B's) set to the layer they pass in A0
| before anything reaches here, and which nothing changes while a layer
| streams (the message window, which shares the long, runs only from the
| frame loops).
        CHANGES func_0A7E9E, d0, d1, d2, d3, d4, d5, d6, d7, a2, a4, a5, usp, func_0A8098
        CONTRACT_EXCEPT func_0A7E9E, func_0A7F06, reload, a0
        CONTRACT_EXCEPT func_0A7E9E, func_0A7F06, at_exit, a1
func_0A7E9E:
        lea     func_0A7F2E(pc),a4
        move.w  d0,d2
        cmpi.w  #0x0400,d0
        bcc.w   func_0A8098                | an entity
        andi.w  #0x01FF,d0
        add.w   d0,d0
        movea.l (level_block_data_ptr).w,a5
        adda.w  6(a5,d0.w),a5              | the block's record
        lsr.w   #3,d3
        move.w  d3,-(sp)                   | X in 8-pixel units: the column word
        lea     (block_data_sizes).w,a2
        move.w  0(a2,d0.w),d0              | bytes of cell data
        moveq   #0,d4
        move.b  (a5)+,d4
        add.w   d4,d4                      | 2 x width
| The block must end at the window's right bound or before it.
        lsr.w   #3,d5
        sub.w   d3,d5
        sub.w   d4,d5
        bmi.s   .past_the_bound
        SPLIT   -2
        bra.w   func_0A7F06
.past_the_bound:
        addq.l  #2,sp
        rts
        ENDS_AT func_0A7E9E, 0x0A7E9E, 0x0A7EDC

        CODE    0x0A7EDC
| Reads an entry of a streamed row or column: as func_0A7E9E without the
| bound, with the stamper given in A4.
| In: A0 = the layer, A4 = the stamper, D0.w = layout word, D1.l = its
| slot, D3.w = X, D6.w = 2 x row, D7.w = the row's byte offset in the ring
| maps. Out and clobbers: as func_0A7E9E, A3 too (the column streaming
| does not read it after the call).
| The block path gives A1 back from USP and A0 from stream_layer_ptr, as
| in func_0A7E9E.
        CHANGES func_0A7EDC, d0, d1, d2, d3, d4, d5, d6, d7, a2, a4, a5, usp, func_0A8098
        CONTRACT_EXCEPT func_0A7EDC, func_0A7F06, reload, a0
        CONTRACT_EXCEPT func_0A7EDC, func_0A7F06, at_exit, a1
func_0A7EDC:
        move.w  d0,d2
        cmpi.w  #0x0400,d0
        bcc.w   func_0A8098                | an entity
        andi.w  #0x01FF,d0
        add.w   d0,d0
        movea.l (level_block_data_ptr).w,a5
        adda.w  6(a5,d0.w),a5              | the block's record
        lsr.w   #3,d3
        move.w  d3,-(sp)                   | X in 8-pixel units: the column word
        lea     (block_data_sizes).w,a2
        move.w  0(a2,d0.w),d0              | bytes of cell data
        moveq   #0,d4
        move.b  (a5)+,d4
        SPLIT   -2
        add.w   d4,d4                      | 2 x width

| Sets a block up for its stamper and jumps to it (A4): D4.w = 2 x width
| - 2, D3.w = height - 1 (the row count), D5.w = the bottom row's byte
| offset, D1 = the owner value (the slot's offset in the layer's layout
| table), D6.w = the column mask with the row word swapped up, D7 swapped
| likewise, A1 (kept in USP) = the distance to the owner map, A0 = the
| cell map, A5 = the cell data, D0.w = its bytes; Z clear when the word's
| bit 9 turns the block upside down.
| In: A0 = the layer, A5 = the block's height byte, D0.w = bytes of cell
| data, D1.l = the slot, D2.w = the layout word, D4.w = 2 x width, D7.w =
| the entry row's byte offset; the column word on the stack.
| It ends in the stamper whose address the caller gives in A4 (the
| readers give one of the two); the set-up itself changes D1-D7, A0, A1,
| A5 and USP, and A3 comes back as it was. Another address in A4 would
| run whatever code lies there.
        CHANGES func_0A7F06, d1, d2, d3, d4, d5, d6, d7, a0, a1, a5, usp, func_0A7F2E, func_0A8016
        RANGED  func_0A7F06
func_0A7F06:
        subq.w  #2,d4
        moveq   #0,d5
        move.b  (a5)+,d5
        subq.w  #1,d5
        move.w  d5,d3
        lsl.w   #7,d5
        add.w   d7,d5                      | the bottom row, not yet wrapped
        sub.l   layout_ptr(a0),d1          | the owner value
        swap    d6
        move.w  #0x007E,d6                 | 64 columns of a word each
        swap    d7
        move.l  a1,usp
        movea.w layer_map_size(a0),a1      | the owner map lies this far on
        movea.l layer_map(a0),a0
        andi.w  #0xFE00,d2                 | bit 9: upside down
| The stamper, one of the two: func_0A7F2E from func_0A7E9E, func_0A8016
| from the column streaming; what the cartridge's row continuations, which
| func_0A7BF6 goes on into, hand over in A4 the build cannot see.
        TARGETS func_0A7F2E, func_0A8016
        jmp     (a4)
        ENDS_AT func_0A7EDC, 0x0A7EDC, 0x0A7F2E

        CODE    0x0A7F2E
| Stamps a block whatever the cells hold already: every non-zero cell of
| the block goes into the cell map, and the entry's owner value beside it.
| Rows run from the bottom up, each wrapped by the ring mask; columns wrap
| at 64. Upright, the data is read backwards from its end, so each row runs
| from the right column leftwards; upside down it is read forwards, rows
| still from the bottom up and columns from the left, with bit 12 (the
| cell's flip bit) of every cell inverted.
| In: as func_0A7F06 leaves them, Z set for an upright block.
        CHANGES func_0A7F2E, d0, d2, d3, d5, a2, a4, a5, func_0A808A
func_0A7F2E:
        bne.s   .upside_down
        adda.w  d0,a5                      | the end of the data
        add.w   d4,(sp)                    | the right column
.row:   and.w   (plane_stream_params+2).w,d5
        lea     0(a0,d5.w),a2              | cell map row
        lea     0(a2,a1.w),a4              | owner map row
        move.w  d4,d2
        lsr.w   #1,d2                      | width - 1
        move.w  (sp),d0
.cell:  and.w   d6,d0
        move.w  -(a5),d7
        beq.s   .next_cell                 | an empty cell writes nothing
        move.w  d7,0(a2,d0.w)
        move.w  d1,0(a4,d0.w)
.next_cell:
        subq.w  #2,d0
        dbra    d2,.cell
        subi.w  #0x0080,d5
        dbra    d3,.row
        bra.w   func_0A808A

.upside_down:
.row_ud:
        and.w   (plane_stream_params+2).w,d5
        lea     0(a0,d5.w),a2              | cell map row
        lea     0(a2,a1.w),a4              | owner map row
        move.w  d4,d2
        lsr.w   #1,d2                      | width - 1
        move.w  (sp),d0
.cell_ud:
        and.w   d6,d0
        move.w  (a5)+,d7
        beq.s   .next_cell_ud              | an empty cell writes nothing
        eori.w  #0x1000,d7                 | the cell's flip bit
        move.w  d7,0(a2,d0.w)
        move.w  d1,0(a4,d0.w)
.next_cell_ud:
        addq.w  #2,d0
        dbra    d2,.cell_ud
        subi.w  #0x0080,d5
        dbra    d3,.row_ud
        bra.w   func_0A808A
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8016 - 0x0A7F2E - (. - func_0A7F2E)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7F2E, 0x0A7F2E, 0x0A8016

        CODE    0x0A8016
| Stamps a block under the cells of entries further on in the layout
| table: as func_0A7F2E, but a cell whose owner value is above this
| entry's (unsigned) is left as it is in both maps, so that the entry
| with the higher offset is on top whatever order the entries come in. A
| cleared cell (owner 0) takes any block.
| In: as func_0A7F06 leaves them, Z set for an upright block.
        CHANGES func_0A8016, d0, d2, d3, d5, a2, a4, a5, func_0A808A
func_0A8016:
        bne.s   .upside_down
        adda.w  d0,a5                      | the end of the data
        add.w   d4,(sp)                    | the right column
.row:   and.w   (plane_stream_params+2).w,d5
        lea     0(a0,d5.w),a2              | cell map row
        lea     0(a2,a1.w),a4              | owner map row
        move.w  d4,d2
        lsr.w   #1,d2                      | width - 1
        move.w  (sp),d0
.cell:  and.w   d6,d0
        move.w  -(a5),d7
        beq.s   .next_cell                 | an empty cell writes nothing
        cmp.w   0(a4,d0.w),d1
        bcs.s   .next_cell                 | a later entry's cell
        move.w  d7,0(a2,d0.w)
        move.w  d1,0(a4,d0.w)
.next_cell:
        subq.w  #2,d0
        dbra    d2,.cell
        subi.w  #0x0080,d5
        dbra    d3,.row
        bra.s   func_0A808A

.upside_down:
.row_ud:
        and.w   (plane_stream_params+2).w,d5
        lea     0(a0,d5.w),a2              | cell map row
        lea     0(a2,a1.w),a4              | owner map row
        move.w  d4,d2
        lsr.w   #1,d2                      | width - 1
        move.w  (sp),d0
.cell_ud:
        and.w   d6,d0
        move.w  (a5)+,d7
        beq.s   .next_cell_ud              | an empty cell writes nothing
        cmp.w   0(a4,d0.w),d1
        bcs.s   .next_cell_ud              | a later entry's cell
        eori.w  #0x1000,d7                 | the cell's flip bit
        move.w  d7,0(a2,d0.w)
        move.w  d1,0(a4,d0.w)
.next_cell_ud:
        addq.w  #2,d0
        dbra    d2,.cell_ud
        subi.w  #0x0080,d5
        dbra    d3,.row_ud
| Runs on into func_0A808A.
        ENDS_AT func_0A8016, 0x0A8016, 0x0A808A

| The end of a block: D6 and D7 swapped back (their high words now the
| column mask and the last cell word), the column word dropped, A1 back
| from USP, A0 the layer being streamed; returns to the reader's caller.
        CHANGES func_0A808A, d6, d7, a0, a1
func_0A808A:
        swap    d6
        swap    d7
        addq.l  #2,sp
        move.l  usp,a1
        movea.l (stream_layer_ptr).w,a0
        SPLIT   2
        rts

| Places a layout entity by its kind byte, through its row of
| kind_place_table; a word in use (bit 15) places nothing. The row's
| routine returns to the reader's caller. Kind bytes past the table are
| not caught: 27 reaches the return after it, higher ones run into the
| code beyond.
| In: D0.w = layout word, D1.l = its slot, D3.w = X in pixels, D6.w = 2 x
| row. Out: the row's. Clobbers D4 and what the row changes.
| With a kind of 0-26 it changes D4 and what the row changes; the jump
| takes 4 x kind as it comes, so a larger kind lands in whatever code
| lies that far on.
        CHANGES func_0A8098, d4, func_0A8112, func_0A80A6, func_0A80AA, func_0A80AE, func_0A80B2, func_0A80B6, func_0A80BA, func_0A80BE, func_0A80C2, func_0A80C6, func_0A80CA, func_0A80CE, func_0A80D2, func_0A80D6, func_0A80DA, func_0A80DE, func_0A80E2, func_0A80E6, func_0A80EA, func_0A80EE, func_0A80F2, func_0A80F6, func_0A80FA, func_0A80FE, func_0A8102, func_0A8106, func_0A810A, func_0A810E
        RANGED  func_0A8098
func_0A8098:
        move.w  d0,d4
        bmi.s   func_0A8112                | in use
        andi.w  #0xFF00,d4
        lsr.w   #6,d4                      | 4 x kind
        jmp     func_0A80A6(pc,d4.w)       | kind_place_table

| The rows of kind_place_table, kind 0 first.
        CHANGES func_0A80A6, func_0A8112
func_0A80A6:
        bra.w   func_0A8112                | 0-3: block references, never here
        CHANGES func_0A80AA, func_0A8112
func_0A80AA:
        bra.w   func_0A8112
        CHANGES func_0A80AE, func_0A8112
func_0A80AE:
        bra.w   func_0A8112
        CHANGES func_0A80B2, func_0A8112
func_0A80B2:
        bra.w   func_0A8112
        CHANGES func_0A80B6, func_0A59F2
func_0A80B6:
        bra.w   func_0A59F2                | 4-7: ordinary objects
        CHANGES func_0A80BA, func_0A59F2
func_0A80BA:
        bra.w   func_0A59F2
        CHANGES func_0A80BE, func_0A59F2
func_0A80BE:
        bra.w   func_0A59F2
        CHANGES func_0A80C2, func_0A59F2
func_0A80C2:
        bra.w   func_0A59F2
        CHANGES func_0A80C6, func_0A5ED8
func_0A80C6:
        bra.w   func_0A5ED8                | 8
        CHANGES func_0A80CA, func_0A62AA
func_0A80CA:
        bra.w   func_0A62AA                | 9
        CHANGES func_0A80CE, func_0A40DA
func_0A80CE:
        bra.w   func_0A40DA                | 10: a pool-B entity
        CHANGES func_0A80D2, func_0A635C
func_0A80D2:
        bra.w   func_0A635C                | 11, 12: never drawn
        CHANGES func_0A80D6, func_0A635C
func_0A80D6:
        bra.w   func_0A635C
        CHANGES func_0A80DA, func_0A8112
func_0A80DA:
        bra.w   func_0A8112                | 13
        CHANGES func_0A80DE, func_0A8114
func_0A80DE:
        bra.w   func_0A8114                | 14: a script trigger
        CHANGES func_0A80E2, func_0A635C
func_0A80E2:
        bra.w   func_0A635C                | 15, 16: never drawn
        CHANGES func_0A80E6, func_0A635C
func_0A80E6:
        bra.w   func_0A635C
        CHANGES func_0A80EA, func_0A8112
func_0A80EA:
        bra.w   func_0A8112                | 17-19
        CHANGES func_0A80EE, func_0A8112
func_0A80EE:
        bra.w   func_0A8112
        CHANGES func_0A80F2, func_0A8112
func_0A80F2:
        bra.w   func_0A8112
        CHANGES func_0A80F6, func_0A639E
func_0A80F6:
        bra.w   func_0A639E                | 20: an object group
        CHANGES func_0A80FA, func_0A6416
func_0A80FA:
        bra.w   func_0A6416                | 21: a block group
        CHANGES func_0A80FE, func_0A5A0A
func_0A80FE:
        bra.w   func_0A5A0A                | 22-25
        CHANGES func_0A8102, func_0A5A0A
func_0A8102:
        bra.w   func_0A5A0A
        CHANGES func_0A8106, func_0A5A0A
func_0A8106:
        bra.w   func_0A5A0A
        CHANGES func_0A810A, func_0A5A0A
func_0A810A:
        bra.w   func_0A5A0A
        CHANGES func_0A810E, func_0A5EE8
func_0A810E:
        bra.w   func_0A5EE8                | 26

| Places nothing.
        CHANGES func_0A8112
func_0A8112:
        rts

| Places a script trigger.
        CHANGES func_0A8114, func_0B1084
func_0A8114:
        jmp     (func_0B1084).l
        ENDS_AT func_0A808A, 0x0A808A, 0x0A811A
