| The step vector toward a target: one whole unit a step along the axis of
| the larger distance, minor/major of a unit along the other.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C1F52
| From (x, y) toward (x', y'): the signs and magnitudes of the two
| distances, the larger (equal ones count as X) as the major axis, and the
| minor distance divided by the major as a 16.16 fraction. The DIVU
| overflows exactly when the two are equal, leaving its register as it was:
| the step is then one whole unit. From = to gives no step.
| In: D0.w, D1.w = from x, y; D2.w, D3.w = to x, y.
| Out: D0.l, D1.l = x and y steps (16.16); D2.w = the major distance, the
| number of steps to the target.
| Clobbers: D3.l = the minor step's magnitude; low bytes of D5 ($FF: Y is
| major), D6 ($FF: y goes down), D7 ($FF: x goes down).
        CHANGES func_0C1F52, d0, d1, d2, d3, d5, d6, d7
func_0C1F52:
        sub.w   d0,d2
        smi     d7
        bpl.s   .dx
        neg.w   d2
.dx:    sub.w   d1,d3
        smi     d6
        bpl.s   .dy
        neg.w   d3
.dy:    cmp.w   d2,d3
        sgt     d5
        ble.s   .x_major
        exg     d2,d3
.x_major:
        tst.w   d2
        bne.s   .apart
        moveq   #0,d0
        moveq   #0,d1
        rts
.apart: swap    d3
        clr.w   d3
        divu.w  d2,d3
        bvc.s   .fraction
        move.l  #0x10000,d3                | minor = major: a whole unit
        bra.s   .steps
.fraction:
        andi.l  #0x0000FFFF,d3             | the quotient, remainder dropped
.steps: move.l  #0x10000,d0
        move.l  d3,d1
        tst.b   d5
        beq.s   .signs
        exg     d0,d1
.signs: tst.b   d6
        beq.s   .y_up
        neg.l   d1
.y_up:  tst.b   d7
        beq.s   .x_up
        neg.l   d0
.x_up:  rts
