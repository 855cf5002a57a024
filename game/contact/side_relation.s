| The side from which a moving object met another object's box during the
| last frame, for the object-to-object pass.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE1A8
| Side relation. A4's box edges (D0 left, D1 right, D2 top, D3 bottom)
| against A0's sweep since the last pass: D4-D5 its X pixel, D6-D7 its
| centre line (Y pixel minus half its height, halved arithmetically),
| each ordered low to high. An edge is met when it lies inside the sweep
| on its axis while A4's span on the other axis overlaps the sweep there;
| signed words, ends included, sums wrapping at 16 bits. The first that
| holds of top, left, right, bottom decides.
| In: A0 = the moving object, A4 = the other object.
| Out: D0 (long) = 0 top, 2 left, 3 right, 1 bottom, -1 none, with its
| flags. Clobbers D1-D7; A0 and A4 kept.
        CHANGES func_0AE1A8, d0, d1, d2, d3, d4, d5, d6, d7
func_0AE1A8:
        move.w  object_box_left(a4),d0
        move.w  d0,d1
        add.w   object_width(a4),d1
        move.w  object_box_top(a4),d2
        move.w  d2,d3
        add.w   object_height(a4),d3
        move.w  object_prev_x(a0),d4
        move.w  object_x(a0),d5
        cmp.w   d4,d5
        bge.s   .x_ordered
        exg     d4,d5
.x_ordered:
        move.w  object_height(a0),d7
        asr.w   #1,d7
        move.w  object_prev_y(a0),d6
        sub.w   d7,d6
        neg.w   d7
        add.w   object_y(a0),d7
        cmp.w   d6,d7
        bge.s   .y_ordered
        exg     d6,d7
.y_ordered:
        cmp.w   d6,d2                      | top: D6 <= D2 <= D7
        blt.s   .left
        cmp.w   d7,d2
        bgt.s   .left
        cmp.w   d5,d0                      | and D0 <= D5, D1 >= D4
        bgt.s   .left
        cmp.w   d4,d1
        blt.s   .left
        moveq   #0,d0
        rts
.left:  cmp.w   d4,d0                      | left: D4 <= D0 <= D5
        blt.s   .right
        cmp.w   d5,d0
        bgt.s   .right
        cmp.w   d7,d2                      | and D2 <= D7, D3 >= D6
        bgt.s   .right
        cmp.w   d6,d3
        blt.s   .right
        moveq   #2,d0
        rts
.right: cmp.w   d4,d1                      | right: D4 <= D1 <= D5
        blt.s   .bottom
        cmp.w   d5,d1
        bgt.s   .bottom
        cmp.w   d7,d2                      | and D2 <= D7, D3 >= D6
        bgt.s   .bottom
        cmp.w   d6,d3
        blt.s   .bottom
        moveq   #3,d0
        rts
.bottom:
        cmp.w   d6,d3                      | bottom: D6 <= D3 <= D7
        blt.s   .none
        cmp.w   d7,d3
        bgt.s   .none
        cmp.w   d5,d0                      | and D0 <= D5, D1 >= D4
        bgt.s   .none
        cmp.w   d4,d1
        blt.s   .none
        moveq   #1,d0
        rts
.none:  moveq   #-1,d0
        rts
        ENDS_AT func_0AE1A8, 0x0AE1A8, 0x0AE234
