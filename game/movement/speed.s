| The speed arithmetic of objects. A speed is a magnitude long (16.16, never
| negative) with a direction byte: 0 positive, $FF negative, 1 at rest. The
| four accelerators step a speed toward one direction and turn it through
| zero, keeping the overshoot; each reads the direction byte its own way
| (the X and Y pairs toward 0 by bit 7, toward $FF by zero / non-zero). The
| appliers add a speed to its position; behaviours also call the
| accelerators through an address register, so each is an entry. One block:
| the entries branch and call to each other.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ADAD0
| Accelerate X toward the facing: facing 0 goes on in func_0ADADC, bit 7
| set in func_0ADB02, 1 to $7F does nothing.
| In: A0 = the object, D0.l = step, D1.l = limit. Out: as the accelerator.
        CHANGES func_0ADAD0, func_0ADADC, func_0ADB02
func_0ADAD0:
        tst.b   object_facing_x(a0)
        beq.s   func_0ADADC
        bmi.s   func_0ADB02
        rts
        .fill   (0x0ADADC - 0x0ADAD0 - (. - func_0ADAD0)) / 2, 2, 0x4AFC
        ENDS_AT func_0ADAD0, 0x0ADAD0, 0x0ADADC

| Accelerate X toward positive X (a direction with bit 7 clear counts as
| positive). Moving away: the speed loses the step, turning through zero
| with the overshoot as the new speed; no limit on that side. Moving toward:
| the speed gains the step and is cut to the limit (signed). The direction
| is written on the toward and turn paths only.
| In: A0 = the object, D0.l = step, D1.l = limit. Out: +$2C, +$34.
| Clobbers nothing.
        CHANGES func_0ADADC
func_0ADADC:
        tst.b   object_x_dir(a0)
        bpl.s   .toward
        sub.l   d0,object_x_speed(a0)
        bpl.s   .done                      | slower, still the old way
        neg.l   object_x_speed(a0)         | turned: the overshoot
        bra.s   .set
.toward:
        add.l   d0,object_x_speed(a0)
        cmp.l   object_x_speed(a0),d1
        bge.s   .set
        move.l  d1,object_x_speed(a0)
.set:   clr.b   object_x_dir(a0)
.done:  rts
        ENDS_AT func_0ADADC, 0x0ADADC, 0x0ADB02

| Accelerate X toward negative X (any direction but 0 counts as negative);
| otherwise as func_0ADADC.
| In: A0 = the object, D0.l = step, D1.l = limit. Out: +$2C, +$34.
| Clobbers nothing.
        CHANGES func_0ADB02
func_0ADB02:
        tst.b   object_x_dir(a0)
        bne.s   .toward
        sub.l   d0,object_x_speed(a0)
        bpl.s   .done
        neg.l   object_x_speed(a0)
        bra.s   .set
.toward:
        add.l   d0,object_x_speed(a0)
        cmp.l   object_x_speed(a0),d1
        bge.s   .set
        move.l  d1,object_x_speed(a0)
.set:   st      object_x_dir(a0)
.done:  rts
        ENDS_AT func_0ADB02, 0x0ADB02, 0x0ADB28

| Accelerate Y toward positive Y (down), as func_0ADADC.
| In: A0 = the object, D0.l = step, D1.l = limit. Out: +$30, +$35.
| Clobbers nothing.
        CHANGES func_0ADB28
func_0ADB28:
        tst.b   object_y_dir(a0)
        bpl.s   .toward
        sub.l   d0,object_y_speed(a0)
        bpl.s   .done
        neg.l   object_y_speed(a0)
        bra.s   .set
.toward:
        add.l   d0,object_y_speed(a0)
        cmp.l   object_y_speed(a0),d1
        bge.s   .set
        move.l  d1,object_y_speed(a0)
.set:   clr.b   object_y_dir(a0)
.done:  rts
        ENDS_AT func_0ADB28, 0x0ADB28, 0x0ADB4E

| Accelerate Y toward negative Y (up), as func_0ADB02.
| In: A0 = the object, D0.l = step, D1.l = limit. Out: +$30, +$35.
| Clobbers nothing.
        CHANGES func_0ADB4E
func_0ADB4E:
        tst.b   object_y_dir(a0)
        bne.s   .toward
        sub.l   d0,object_y_speed(a0)
        bpl.s   .done
        neg.l   object_y_speed(a0)
        bra.s   .set
.toward:
        add.l   d0,object_y_speed(a0)
        cmp.l   object_y_speed(a0),d1
        bge.s   .set
        move.l  d1,object_y_speed(a0)
.set:   st      object_y_dir(a0)
.done:  rts
        ENDS_AT func_0ADB4E, 0x0ADB4E, 0x0ADB74

| Apply both speeds: X, then Y.
| In: A0 = the object. Out: D0.l = the Y speed.
        CHANGES func_0ADB74, d0, func_0ADB7A, func_0ADB8E
func_0ADB74:
        bsr.s   func_0ADB7A
        bsr.s   func_0ADB8E
        rts
        ENDS_AT func_0ADB74, 0x0ADB74, 0x0ADB7A

| Apply the X speed to the whole 16.16 X: added for direction 0, taken
| away for bit 7 set, X left alone for 1 to $7F.
| In: A0 = the object. Out: D0.l = the X speed.
        CHANGES func_0ADB7A, d0
func_0ADB7A:
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        beq.s   .add
        bpl.s   .done
        sub.l   d0,(a0)
        rts
.add:   add.l   d0,(a0)
.done:  rts
        ENDS_AT func_0ADB7A, 0x0ADB7A, 0x0ADB8E

| Apply the Y speed to the whole 16.16 Y, as func_0ADB7A.
| In: A0 = the object. Out: D0.l = the Y speed.
        CHANGES func_0ADB8E, d0
func_0ADB8E:
        move.l  object_y_speed(a0),d0
        tst.b   object_y_dir(a0)
        beq.s   .add
        bpl.s   .done
        sub.l   d0,object_y(a0)
        rts
.add:   add.l   d0,object_y(a0)
.done:  rts
        ENDS_AT func_0ADB8E, 0x0ADB8E, 0x0ADBA6
