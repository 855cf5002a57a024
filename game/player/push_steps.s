| The push speed steps.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B508E
| Steps a speed toward the left by an amount. Moving right, the speed is
| braked and, past zero, turns left with the overshoot (its complement);
| a reversal that leaves less than 1/16 pixel a frame ends at rest. At
| rest or already moving left, the amount is added and the direction is
| left.
| In: D6.l = magnitude 16.16, D7.b = direction (0 right, $FF left, 1 at
| rest), D1.l = amount. Out: D6, D7 (D7.l = 1 when it comes to rest).
        CHANGES func_0B508E, d6, d7
func_0B508E:
        tst.b   d7
        bne.s   .add
        sub.l   d1,d6
        bpl.s   .done
        not.b   d7
        not.l   d6
        cmpi.l  #0x1000,d6
        bcc.s   .done
        moveq   #0,d6
        moveq   #1,d7
        rts
.add:
        add.l   d1,d6
        move.b  #0xFF,d7
.done:
        rts

| Steps a speed toward the right by an amount: the mirror image of
| func_0B508E (moving left it brakes and, past zero, turns right). Any
| negative direction byte counts as left, and a turn always leaves the
| direction 0 (right), not the complement of what it held.
| In: D6.l = magnitude, D7.b = direction, D1.l = amount. Out: D6, D7.
        CHANGES func_0B50B0, d6, d7
func_0B50B0:
        tst.b   d7
        bpl.s   .add
        sub.l   d1,d6
        bpl.s   .done
        clr.b   d7
        not.l   d6
        cmpi.l  #0x1000,d6
        bcc.s   .done
        moveq   #0,d6
        moveq   #1,d7
        rts
.add:
        add.l   d1,d6
        clr.b   d7
.done:
        rts
        ENDS_AT func_0B508E, 0x0B508E, 0x0B50D0
