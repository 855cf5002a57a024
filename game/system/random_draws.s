| The two generators on the upper word of random_seed: a multiplicative one
| (x * 177 mod 30269) for the star field, and a draw from a half-open range.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6780
| Steps the seed word x := x * 177 mod 30269. Seed words below 5 (signed, so
| every word from $8000 up too) are first moved one on, 5 wrapping to 1, so
| the states that lead nowhere are left: 0-4 become 1, 2, 3, 4, 1.
| In: none. Out: D0.l = the new seed word, zero-extended; N clear, Z from
| it. Clobbers nothing else.
        CHANGES func_0B6780, d0
func_0B6780:
        move.w  (random_seed).w,d0
        cmpi.w  #5,d0
        bge.s   .step
        addq.w  #1,d0
        cmpi.w  #5,d0
        bne.s   .step
        move.w  #1,d0
.step:  mulu.w  #177,d0
        divu.w  #30269,d0
        swap    d0                         | the remainder
        move.w  d0,(random_seed).w
        andi.l  #0x0000FFFF,d0
        rts

        CODE    0x0C2372
| A random word in [low, high): steps the seed word s := s * $4E35 (a zero
| seed word taken as 3) and adds the product's high word modulo the width
| to the low bound. A width of 0 or less (as a signed word) gives 0, not the
| low bound, and leaves the seed alone.
| In: D0.w = low bound, D1.w = high bound (excluded).
| Out: D0.w = the draw, or D0.l = 0. Clobbers: D1.w = the width; D2's upper
| word = the quotient of the modulo (D2.w is kept).
        CHANGES func_0C2372, d0, d1, d2
func_0C2372:
        sub.w   d0,d1
        bgt.s   .draw
        moveq   #0,d0
        rts
.draw:  move.w  d2,-(sp)
        move.w  (random_seed).w,d2
        bne.s   .seeded
        moveq   #3,d2
.seeded:
        mulu.w  #0x4E35,d2
        move.w  d2,(random_seed).w
        clr.w   d2
        swap    d2                         | the product's high word
        divu.w  d1,d2
        swap    d2                         | the remainder
        add.w   d2,d0
        move.w  (sp)+,d2
        rts
