| Direction codes: a vector turned into one of 32 directions, 0 up (smaller
| Y), 8 right, 16 down, 24 left, without trigonometry or division. The
| ratio of the two magnitudes is matched against five slopes by comparing
| products, which gives the step 0-8 within the quarter turn (0 along the
| Y axis, 4 on the diagonal, 8 along the X axis), and the quadrant maps
| the step onto the circle through direction_quadrant_table. The code 32
| also means up (the up-left quadrant when nearly vertical); -1 = none.
| Out of every path: D6 = the code with N set exactly for -1 and Z clear,
| D7 = 4 x quadrant (the bare quadrant for -1), D0-D5 changed.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A89C4
| The direction from an origin to a target point. The quadrant is 3, less
| 1 when X is negative, less 2 when Y is negative (a zero counts as
| positive); a vector whose magnitudes add up to 8 or less has none.
| In: D0.w/D1.w = target X/Y, D2.w/D3.w = origin X/Y.
        CHANGES func_0A89C4, d0, d1, d2, d3, d4, d5, d6, d7
func_0A89C4:
        moveq   #3,d7
        sub.w   d2,d0
        bpl.s   .x_magnitude
        neg.w   d0
        subq.w  #1,d7
.x_magnitude:
        sub.w   d3,d1
        bpl.s   .y_magnitude
        neg.w   d1
        subq.w  #2,d7
.y_magnitude:
        move.w  d0,d3
        add.w   d1,d3
        cmpi.w  #8,d3
        bls.w   func_0A8A80
        bra.w   func_0A89FE
| The room up to the matcher holds nothing this program reaches.
        .fill   (0x0A89FE - 0x0A89C4 - (. - func_0A89C4)) / 2, 2, 0x4AFC

| The matcher. Candidates are pushed as words: with |Y| > |X| 4|Y| to
| 8|Y|, with |Y| < |X| 8|X| down to 4|X| (and the step starts at 4); each
| popped candidate c is compared with 4(|X| + |Y|), the step of the
| smallest error wins and an equal error replaces the earlier one. The
| five words stay below the stack pointer. Equal magnitudes are the
| diagonal.
| In: D0.w = |X|, D1.w = |Y|, D3.w = |X| + |Y|, D7 = quadrant.
| With a quadrant of 0-3 it changes D0-D7 and nothing else; the jump
| through direction_quadrant_table takes D7 as it comes, so a larger D7
| lands in whatever code lies that far on.
        CHANGES func_0A89FE, d0, d1, d2, d3, d4, d5, d6, d7, func_0A8A54, func_0A8A58, func_0A8A5C, func_0A8A60
        RANGED  func_0A89FE
func_0A89FE:
        add.w   d3,d3
        add.w   d3,d3
        moveq   #0,d6
        cmp.w   d0,d1
        beq.s   .diagonal
        bhi.s   .y_larger
        moveq   #4,d6
        exg     d0,d1
        move.w  d1,d2
        lsl.w   #3,d2
        neg.w   d1
        bra.s   .push
.y_larger:
        move.w  d1,d2
        add.w   d2,d2
        add.w   d2,d2
.push:  move.w  d2,-(sp)
        add.w   d1,d2
        move.w  d2,-(sp)
        add.w   d1,d2
        move.w  d2,-(sp)
        add.w   d1,d2
        move.w  d2,-(sp)
        add.w   d1,d2
        move.w  d2,-(sp)
        moveq   #4,d4
        moveq   #-1,d5
.match: move.w  (sp)+,d2
        sub.w   d3,d2
        bpl.s   .error
        neg.w   d2
.error: cmp.w   d5,d2
        bhi.s   .worse
        move.w  d4,d1
        move.w  d2,d5
.worse: dbf     d4,.match
        add.w   d1,d6
        bra.s   .quadrant
.diagonal:
        moveq   #4,d6
.quadrant:
        add.w   d7,d7
        add.w   d7,d7
        jmp     func_0A8A54(pc,d7.w)

| direction_quadrant_table: one branch per quadrant.
        CHANGES func_0A8A54, func_0A8A74
func_0A8A54:
        bra.w   func_0A8A74                | X < 0, Y < 0: 32 - step
        CHANGES func_0A8A58, func_0A8A7E
func_0A8A58:
        bra.w   func_0A8A7E                | X >= 0, Y < 0: the step
        CHANGES func_0A8A5C, func_0A8A6E
func_0A8A5C:
        bra.w   func_0A8A6E                | X < 0, Y >= 0: 16 + step

| X >= 0, Y >= 0: 16 - step. In: D6 = step. Out: D5.w = step, D6 = code.
        CHANGES func_0A8A60, d5, d6
func_0A8A60:
        move.w  d6,d5
        move.l  #8,d6
        sub.w   d5,d6
        addq.w  #8,d6
        rts

| 16 + step. In: D6 = step. Out: D6 = code.
        CHANGES func_0A8A6E, d6
func_0A8A6E:
        addi.w  #16,d6
        rts

| 32 - step, runs on into the return. In: D6 = step. Out: D5.w = step,
| D6 = code.
        CHANGES func_0A8A74, d5, d6
func_0A8A74:
        move.w  d6,d5
        moveq   #8,d6
        sub.w   d5,d6
        addi.w  #24,d6

| The step as it is.
        CHANGES func_0A8A7E
func_0A8A7E:
        rts

| No direction: D6 = -1 with N set.
        CHANGES func_0A8A80, d6
func_0A8A80:
        moveq   #-1,d6
        rts

| The direction of an object's velocity: its speeds in 1/256 pixel (bits
| 8-23 of each long) and the quadrant from its direction bytes, also for
| a zero component. Only a zero velocity has no direction.
| In: A0 = the object (object_x_speed, object_y_speed, object_x_dir,
| object_y_dir).
        CHANGES func_0A8A84, d0, d1, d2, d3, d4, d5, d6, d7
func_0A8A84:
        moveq   #3,d7
        tst.b   object_x_dir(a0)
        bpl.s   .x_positive
        subq.w  #1,d7
.x_positive:
        tst.b   object_y_dir(a0)
        bpl.s   .y_positive
        subq.w  #2,d7
.y_positive:
        move.l  object_x_speed(a0),d0
        lsl.l   #8,d0
        swap    d0
        move.l  object_y_speed(a0),d1
        lsl.l   #8,d1
        swap    d1
        move.w  d0,d3
        add.w   d1,d3
        beq.s   func_0A8A80
        bra.w   func_0A89FE
