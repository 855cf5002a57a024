| What the behaviours of the ordinary object types share: the delete tail a
| behaviour jumps to when its object is done, and the phase routines of the
| objects that roll with the surface under them. The phase is a triangle
| of the surface direction (120 a turn): 0 on level ground, 30 on the
| steepest face; its speed limit and step come out of the 68000's DIVU,
| overflow included, so only the first few phases have a step below the
| limit.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9A64
| The delete tail, entered by a jump: drops the caller's return address
| and deletes the object, whose RTS returns one level further out. From a
| behaviour's main routine that is the object pass (the generic update's
| post routine and animation step are left out); from a state handler it
| is the generic update, which finds keep 0 and stops.
| In: A0 = the object. Out: none.
        CHANGES func_0A9A64, func_0A8810
func_0A9A64:
        addq.l  #4,sp
        SPLIT   4
        bra.w   func_0A8810
        ENDS_AT func_0A9A64, 0x0A9A64, 0x0A9A6A

        CODE    0x0AB358
| The phase of the surface: b = surface_angle folded into 0-30 (b, 60 - b,
| b - 60, 120 - b by the quarter; past 120 the last fold goes negative),
| and its segment: 0 below 3 (signed, so a negative phase too), 1 up to 11,
| 2 above. The segment goes to the display list too.
| In: A0 = the object. Out: phase, phase_segment, anim_cond_flags; D0.l =
| the segment. Clobbers D1.
        CHANGES func_0AB358, d0, d1
func_0AB358:
        moveq   #0,d1
        move.b  object_surface_angle(a0),d1
        cmpi.w  #30,d1
        blo.s   .phase
        neg.w   d1
        addi.w  #60,d1                     | 60 - b
        bgt.s   .phase
        neg.w   d1                         | b - 60
        cmpi.w  #30,d1
        blo.s   .phase
        neg.w   d1
        addi.w  #60,d1                     | 120 - b
.phase: move.b  d1,object_phase(a0)
        moveq   #0,d0
        cmpi.w  #3,d1
        blt.s   .segment
        moveq   #1,d0
        cmpi.w  #11,d1
        ble.s   .segment
        moveq   #2,d0
.segment:
        move.b  d0,object_phase_segment(a0)
        move.b  d0,(anim_cond_flags).w
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AB39C - 0x0AB358 - (. - func_0AB358)) / 2, 2, 0x4AFC
        ENDS_AT func_0AB358, 0x0AB358, 0x0AB39C

        CODE    0x0AB39C
| Speeds up by the phase's step, at most to its limit (signed).
| In: A0 = the object. Out: speed_x; D2.l = the new speed. Clobbers D0,
| D1.
        CHANGES func_0AB39C, d0, d1, d2
func_0AB39C:
        bsr.w   func_0AB3CE
        move.l  object_x_speed(a0),d2
        add.l   d1,d2
        cmp.l   d0,d2
        blt.s   .keep
        move.l  d0,d2
.keep:  move.l  d2,object_x_speed(a0)
        rts
        ENDS_AT func_0AB39C, 0x0AB39C, 0x0AB3B2

        CODE    0x0AB3B2
| Slows down by the phase's step; a step past zero turns the object round
| (facing and dir_x inverted) with the overshoot as its new speed.
| In: A0 = the object. Out: speed_x, facing_x, dir_x; D2.l = the new
| speed. Clobbers D0, D1.
        CHANGES func_0AB3B2, d0, d1, d2
func_0AB3B2:
        bsr.w   func_0AB3CE
        move.l  object_x_speed(a0),d2
        sub.l   d1,d2
        bpl.s   .keep
        neg.l   d2
        not.b   object_facing_x(a0)
        not.b   object_x_dir(a0)
.keep:  move.l  d2,object_x_speed(a0)
        rts
        ENDS_AT func_0AB3B2, 0x0AB3B2, 0x0AB3CE

        CODE    0x0AB3CE
| The phase's speed limit and step: q x 15 and q x $6600 with their halves
| swapped, each divided by 30. A quotient that fits takes the remainder
| above it; one that does not leaves the swapped value as it is (the
| 68000's DIVU), which from phase 2 on is every limit and half the steps.
| Then the floors: a limit of at least a pixel a frame, a step of at least
| 1/16 pixel (signed: a step with bit 31 set takes the floor).
| In: A0 = the object. Out: D0.l = the limit, D1.l = the step (16.16).
        CHANGES func_0AB3CE, d0, d1
func_0AB3CE:
        moveq   #0,d0
        move.b  object_phase(a0),d0
        move.l  d0,d1
        mulu.w  #15,d0
        swap    d0
        divu.w  #30,d0
        cmpi.l  #0x00010000,d0
        bge.s   .limit
        move.l  #0x00010000,d0
.limit: mulu.w  #0x6600,d1
        swap    d1
        divu.w  #30,d1
        cmpi.l  #0x00001000,d1
        bge.s   .step
        move.l  #0x00001000,d1
.step:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AB40C - 0x0AB3CE - (. - func_0AB3CE)) / 2, 2, 0x4AFC
        ENDS_AT func_0AB3CE, 0x0AB3CE, 0x0AB40C
