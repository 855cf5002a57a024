| The effect spawn wrappers: fixed entries that pick an effect kind, place
| it from a record's pixel words (A0: an object, a player or an effect) or
| from the caller's D1/D2, and decide what survives the spawn. Some appear
| only now and then (bits of random_seed and of the frame counter), some
| throw a burst of three to six pieces from one point (the count from the
| low bits of random_seed's high word, which they read without stepping),
| and one breaks a level block into its four 8 x 8 cells. None tests what
| A0 points at, none returns a result, and an empty pool makes the spawn
| do nothing. "Camera-relative" takes the camera's pixel words off a
| position, which puts it in screen pixels.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A4BC2
| A kind-3 puff at a player now and then, unless the player stands on a
| special tile.
| In: A0 = the player record. Out: nothing. D0-D3 kept.
        CHANGES func_0A4BC2, func_0A4BC8, func_0A4BF4
func_0A4BC2:
        tst.b   player_special_tile(a0)
        bne.s   func_0A4BF4

| A kind-3 puff at (X - 4, Y + 12) of A0, on frames with bit 2 of the frame
| counter's low byte set when bit 5 of random_seed's second byte is set.
| In: A0 = the record. Out: nothing. D0-D3 kept.
        CHANGES func_0A4BC8, func_0A4BF4
func_0A4BC8:
        btst    #5,(random_seed+1).w
        beq.s   func_0A4BF4
        btst    #2,(frame_counter+1).w
        beq.s   func_0A4BF4
        movem.l d0-d3,-(sp)
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        subq.w  #4,d1
        addi.w  #12,d2
        moveq   #3,d0
        moveq   #0,d3
        bsr.w   func_0A4DF4
        movem.l (sp)+,d0-d3

| The return that the two above end in.
        CHANGES func_0A4BF4
func_0A4BF4:
        rts

| A kind-3 puff at (D1 - 4, D2 + 12).
| In: D1.w/D2.w = the point. Out: nothing. D0-D3 kept.
        CHANGES func_0A4BF6
func_0A4BF6:
        movem.l d0-d3,-(sp)
        subq.w  #4,d1
        addi.w  #12,d2
        moveq   #3,d0
        moveq   #0,d3
        bsr.w   func_0A4DF4
        movem.l (sp)+,d0-d3
        rts

| A kind-20 effect at (D1 - 12, D2 + 4).
| In: D1.w/D2.w = the point. Out: nothing. D0-D3 kept.
        CHANGES func_0A4C0E
func_0A4C0E:
        movem.l d0-d3,-(sp)
        subi.w  #12,d1
        addq.w  #4,d2
        moveq   #20,d0
        moveq   #0,d3
        bsr.w   func_0A4DF4
        movem.l (sp)+,d0-d3
        rts

| A burst of kind 34 at (X, Y + 16) of A0: three to six pieces from the one
| point, each with parameter 0; their handler throws each its own way.
| In: A0 = the record. Out: D0 = 34, D1/D2 = the point, D3 = 0, D7.w =
| $FFFF.
        CHANGES func_0A4C26, d0, d1, d2, d3, d7
func_0A4C26:
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        addi.w  #16,d2
        moveq   #34,d0
        moveq   #0,d3
        move.w  (random_seed).l,d7
        andi.w  #3,d7
        addq.w  #2,d7
.piece: movem.l d0-d3,-(sp)
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d3
        dbf     d7,.piece
        rts
| The rest of the room is unused.
        .fill   (0x0A4C64 - 0x0A4C26 - (. - func_0A4C26)) / 2, 2, 0x4AFC
        ENDS_AT func_0A4C26, 0x0A4C26, 0x0A4C64

        CODE    0x0A4C64
| Now and then (bit 5 of random_seed's first byte, bit 3 of its second
| and bit 2 of the frame counter's low byte all set) a glint at a random
| point of A0's box, moved by (-4, +8): kind 16 on odd frames, else 15.
| The random point steps random_seed once. The spawn is jumped to, so
| nothing is restored.
| In: A0 = the record. Out: nothing. D0-D4 changed.
        CHANGES func_0A4C64, d0, d1, d2, d3, d4, func_0A8C4E, func_0A4DF4
func_0A4C64:
        btst    #5,(random_seed).w
        beq.s   .none
        btst    #3,(random_seed+1).w
        beq.s   .none
        btst    #2,(frame_counter+1).w
        beq.s   .none
        move.w  object_box_left(a0),d1
        move.w  object_box_top(a0),d2
        bsr.w   func_0A8C4E
        subq.w  #4,d1
        subq.w  #4,d2
        addi.w  #12,d2
        moveq   #15,d0
        btst    #0,(frame_counter+1).w
        beq.s   .kind
        moveq   #16,d0
.kind:  moveq   #0,d3
        bra.w   func_0A4DF4
.none:  rts

| A kind-17 effect at (X - 12, Y - height / 2 + 4) of A0.
| In: A0 = the record. Out: nothing. D0-D3 kept.
        CHANGES func_0A4CA4
func_0A4CA4:
        movem.l d0-d3,-(sp)
        move.w  object_x(a0),d1
        subi.w  #12,d1
        move.w  object_y(a0),d2
        move.w  object_height(a0),d0
        asr.w   #1,d0
        sub.w   d0,d2
        addq.w  #4,d2
        moveq   #17,d0
        moveq   #0,d3
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d3
        rts

| A kind-18 spiral centred at (X, Y - height / 2 + 12) of A0. One random
| step gives its start: the angle (high word of the parameter) from the
| new number's low word, 0-511, and the radius (low word) from the new
| seed's high word, 16-47.
| In: A0 = the record. Out: nothing. D0-D7 and A5 kept.
        CHANGES func_0A4CCC
func_0A4CCC:
        movem.l d0-d7/a5,-(sp)
        jsr     (func_0B676A).l
        move.w  d0,d3
        andi.w  #0x1FF,d3
        swap    d3
        move.w  (random_seed).l,d3
        andi.w  #0x1F,d3
        addi.w  #16,d3
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        move.w  object_height(a0),d0
        asr.w   #1,d0
        sub.w   d0,d2
        addi.w  #12,d2
        moveq   #18,d0
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d7/a5
        rts

| A kind-33 effect at (X - 8, Y) of A0.
| In: A0 = the record. Out: nothing. D0-D3 kept.
        CHANGES func_0A4D0C
func_0A4D0C:
        movem.l d0-d3,-(sp)
        move.w  object_x(a0),d1
        subq.w  #8,d1
        move.w  object_y(a0),d2
        moveq   #33,d0
        moveq   #0,d3
        bsr.w   func_0A4DF4
        movem.l (sp)+,d0-d3
        rts

| Breaks a level block into its cells: one kind-23 piece for each non-zero
| cell word of the block's block_tile_table entry, the cell word its
| parameter. A block drawn with its rows swapped (bit 12) has its rows
| swapped here too; the cell words themselves are not changed. The block's
| place in the level is the one at or after the view's left (top) edge
| within a 1024-pixel span, for columns and rows 0-63; the pieces are
| placed on the screen. Block number 0 is no block: nothing is spawned.
| In: D0.w = the block word, D1.w/D2.w = the block's column and row. Out:
| nothing. D3 and A0 kept; D0-D2 changed.
        CHANGES func_0A4D26, d0, d1, d2
func_0A4D26:
        movem.l d3/a0,-(sp)
        move.w  d0,d3
        andi.w  #0x1FF,d3
        beq.w   .done
        lsl.w   #3,d3
        lea     (block_tile_table).w,a0
        adda.w  d3,a0
        btst    #12,d0
        bne.s   .swapped
        move.l  (a0)+,(block_cell_words).w
        move.l  (a0),(block_cell_words+4).w
        bra.s   .level_x
.swapped:
        move.l  (a0)+,(block_cell_words+4).w
        move.l  (a0),(block_cell_words).w
.level_x:
        move.w  (view_window+view_left).w,d3
        move.w  d3,d0
        andi.w  #0xFC00,d0
        andi.w  #0x3F0,d3
        lsl.w   #4,d1
        cmp.w   d3,d1
        bcc.s   .x
        addi.w  #0x400,d0
.x:     add.w   d0,d1
        move.w  (view_window+view_top).w,d3
        move.w  d3,d0
        andi.w  #0xFC00,d0
        andi.w  #0x3F0,d3
        lsl.w   #4,d2
        cmp.w   d3,d2
        bcc.s   .y
        addi.w  #0x400,d0
.y:     add.w   d0,d2
        sub.w   (camera_x).w,d1
        sub.w   (camera_y).w,d2
        moveq   #23,d0
        lea     (block_cell_words).w,a0
        moveq   #0,d3                      | top-left
        move.w  (a0)+,d3
        beq.s   .top_right
        movem.w d0-d2,-(sp)
        bsr.w   func_0A4DF4
        movem.w (sp)+,d0-d2
.top_right:
        addq.w  #8,d1
        moveq   #0,d3
        move.w  (a0)+,d3
        beq.s   .bottom_left
        movem.w d0-d2,-(sp)
        bsr.w   func_0A4DF4
        movem.w (sp)+,d0-d2
.bottom_left:
        subq.w  #8,d1
        addq.w  #8,d2
        moveq   #0,d3
        move.w  (a0)+,d3
        beq.s   .bottom_right
        movem.w d0-d2,-(sp)
        bsr.w   func_0A4DF4
        movem.w (sp)+,d0-d2
.bottom_right:
        addq.w  #8,d1
        moveq   #0,d3
        move.w  (a0)+,d3
        beq.s   .done
        movem.w d0-d2,-(sp)
        bsr.w   func_0A4DF4
        movem.w (sp)+,d0-d2
.done:  movem.l (sp)+,d3/a0
        rts

| The spawn at a level position: D1/D2 made camera-relative, then the spawn
| itself, which this runs on into.
| In: D0.w = kind, D1.w/D2.w = the level position, D3.l = parameter. Out:
| as the spawn.
        CHANGES func_0A4DEC, func_0A4DF4
func_0A4DEC:
        sub.w   (camera_x).w,d1
        sub.w   (camera_y).w,d2
        ENDS_AT func_0A4C64, 0x0A4C64, 0x0A4DF4

        CODE    0x0AEBE4
| A burst of kind 21 at the caller's level point, on the screen.
| In: D1.w/D2.w = the level point. Out: D0 = 21, D1/D2 = the screen point,
| D3 = 0, D7.w = $FFFF.
        CHANGES func_0AEBE4, d0, d1, d2, d3, d7
func_0AEBE4:
        sub.w   (camera_x).w,d1
        sub.w   (camera_y).w,d2
        moveq   #21,d0
        moveq   #0,d3
        move.w  (random_seed).w,d7
        andi.w  #3,d7
        addq.w  #2,d7
.piece: movem.l d0-d3,-(sp)
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d3
        dbf     d7,.piece
        rts
        ENDS_AT func_0AEBE4, 0x0AEBE4, 0x0AEC0E

        CODE    0x0AEC24
| A burst of kind 22 at A0's point, on the screen.
| In: A0 = the record. Out: D0 = 22, D1/D2 = the screen point, D3 = 0,
| D7.w = $FFFF.
        CHANGES func_0AEC24, d0, d1, d2, d3, d7
func_0AEC24:
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        sub.w   (camera_x).w,d1
        sub.w   (camera_y).w,d2
        moveq   #22,d0
        moveq   #0,d3
        move.w  (random_seed).w,d7
        andi.w  #3,d7
        addq.w  #2,d7
.piece: movem.l d0-d3,-(sp)
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d3
        dbf     d7,.piece
        rts

| A burst of kind 28 at A0's point, on the screen.
| In: A0 = the record. Out: as below.
        CHANGES func_0AEC54, func_0AEC5A
func_0AEC54:
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2

| A burst of kind 28 at the caller's level point, on the screen.
| In: D1.w/D2.w = the level point. Out: D0 = 28, D1/D2 = the screen point,
| D3 = 0, D7.w = $FFFF.
        CHANGES func_0AEC5A, d0, d1, d2, d3, d7
func_0AEC5A:
        sub.w   (camera_x).w,d1
        sub.w   (camera_y).w,d2
        moveq   #28,d0
        moveq   #0,d3
        move.w  (random_seed).w,d7
        andi.w  #3,d7
        addq.w  #2,d7
.piece: movem.l d0-d3,-(sp)
        jsr     (func_0A4DF4).l
        movem.l (sp)+,d0-d3
        dbf     d7,.piece
        rts

| A kind-20 effect at (X - 12, Y - 4) of A0, through the kind-20 entry.
| In: A0 = the record. Out: D1 = X, D2 = Y - 8 (words); D0, D3 kept.
        CHANGES func_0AEC84, d1, d2, func_0A4C0E
func_0AEC84:
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        subq.w  #8,d2
        jmp     (func_0A4C0E).l
        ENDS_AT func_0AEC24, 0x0AEC24, 0x0AEC92
