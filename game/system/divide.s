| Long-by-word division for the movement code (DIVU only gives a 16-bit
| quotient, so a 32-bit one takes two: the high word first, then its
| remainder above the low word), and the line interpolator built on it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADBA6
| Unsigned division of a long by a word, with a 32-bit quotient. Neither DIVU
| can overflow; a divisor of 0 takes the zero-divide exception.
| In: D0.l = dividend, D1.w = divisor. Out: D0.l = quotient (the remainder
| is dropped). Clobbers nothing (D2 is saved).
        CHANGES func_0ADBA6, d0
func_0ADBA6:
        move.l  d2,-(sp)
        moveq   #0,d2
        swap    d0
        move.w  d0,d2                      | the high word
        divu.w  d1,d2
        move.w  d2,d0
        swap    d0                         | its quotient above the low word
        move.w  d0,d2                      | its remainder above the low word
        divu.w  d1,d2
        move.w  d2,d0
        move.l  (sp)+,d2
        rts

        CODE    0x0ADBCA
| Signed division of a long by a word: the magnitudes divided as func_0ADBA6
| divides them, the quotient negated when the signs differ, so it is
| truncated toward zero. A divisor of 0 takes the zero-divide exception.
| In: D0.l = dividend, D1.w = divisor (both signed).
| Out: D0.l = quotient; D1.w made positive when it was negative.
| Clobbers nothing else (D2 and D3 are saved).
        CHANGES func_0ADBCA, d0, d1
func_0ADBCA:
        movem.l d2-d3,-(sp)
        moveq   #0,d3                      | the sign of the quotient
        tst.l   d0
        bpl.s   .dividend_positive
        neg.l   d0
        eori.w  #1,d3
.dividend_positive:
        tst.w   d1
        bpl.s   .divisor_positive
        neg.w   d1
        eori.w  #1,d3
.divisor_positive:
        moveq   #0,d2
        swap    d0
        move.w  d0,d2
        divu.w  d1,d2
        move.w  d2,d0
        swap    d0
        move.w  d0,d2
        divu.w  d1,d2
        move.w  d2,d0
        tst.w   d3
        beq.s   .done
        neg.l   d0
.done:  movem.l (sp)+,d2-d3
        rts

| Fills a list with n points of the straight line from the start to the end,
| the line cut into n + 1 equal parts: neither end is written. The steps are
| 16.16 values; the running position starts with the start in its integer
| part and, as fraction, what sign-extending the start left above it. No
| points for n = 0, nor for n from $8001 up (negative as a word).
| In: D0.w, D1.w = start x, y; D2.w, D3.w = end x, y; D4.w = n;
| A5 = the list (word pairs x, y).
| Out: A5 past the last point; D0, D1 = the last running x, y (halves
| exchanged); D2, D3 = the x and y steps; D4.w = $FFFF.
        CHANGES func_0ADC02, d0, d1, d2, d3, d4, a5
func_0ADC02:
        subq.w  #1,d4
        bmi.s   .done
        movem.w d0-d1,-(sp)
        sub.w   d0,d2
        sub.w   d1,d3
        moveq   #2,d1
        add.w   d4,d1                      | n + 1 parts
        move.w  d2,d0
        swap    d0
        clr.w   d0
        bsr.s   func_0ADBCA
        move.l  d0,d2                      | x step
        move.w  d3,d0
        swap    d0
        clr.w   d0
        bsr.s   func_0ADBCA
        move.l  d0,d3                      | y step
        movem.w (sp)+,d0-d1                | sign-extended
        swap    d0
        swap    d1
.point: add.l   d2,d0
        add.l   d3,d1
        swap    d0
        move.w  d0,(a5)+
        swap    d0
        swap    d1
        move.w  d1,(a5)+
        swap    d1
        dbf     d4,.point
.done:  rts
