| Two drops that are thrown up on their first frame and then bounce on the
| ground. The decaying bouncer loses 0.0390625 pixel a frame of its X
| speed and bounces at half the speed it landed with; a landing that
| leaves it no speed turns it into an object of type $0401 where it lies.
| The twice-bouncing drop keeps its X speed, bounces twice at the very
| speed it landed with and vanishes with effect 17 on its third landing.
| Each turns round once in its life, the first time the player touches it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ABB3A
| The decaying bouncer. The first frame throws it up at 6 pixels a frame
| and along its facing at 3, and goes on with the steps below in the same
| frame. A landing (airborne clear) bounces it up at half the speed kept
| before the last move (shifted, so 1 gives 0), and when that is none it
| places a $0401 object at its pixel position (with the pool full there
| is none) and is deleted through the delete tail.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABB3A, a0, a1, a6
func_0ABB3A:
        tst.b   object_set_up(a0)
        bne.s   .touch
        st      object_set_up(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)           | up
        move.l  #0x00060000,object_y_speed(a0)
        move.b  object_facing_x(a0),object_x_dir(a0)
        move.l  #0x00030000,object_x_speed(a0)
.touch: tst.b   object_type_flags_b(a0)    | bit 7: the player touches it
        bpl.s   .brake
        bset    #0,object_touched(a0)
        bne.s   .brake
        not.b   object_x_dir(a0)
.brake: subi.l  #0x00000A00,object_x_speed(a0)
        bpl.s   .land
        clr.l   object_x_speed(a0)
.land:  tst.b   object_airborne(a0)
        bmi.s   .keep
        move.l  object_landing_speed(a0),d0
        asr.l   #1,d0
        bgt.s   .bounce
        move.w  #0x0401,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        jmp     (func_0A9A64).l
.bounce:
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  d0,object_y_speed(a0)
.keep:  move.l  object_y_speed(a0),object_landing_speed(a0)
        jsr     (func_0A9484).l
        bra.w   func_0A94EE
        ENDS_AT func_0ABB3A, 0x0ABB3A, 0x0ABBC2

| The twice-bouncing drop. The first frame throws it up at 3 pixels a
| frame and along its facing at 4 with two bounces to go, and goes on with
| the steps below in the same frame. A landing bounces it up at exactly
| the speed kept before the last move while a bounce is left; the third
| landing shows effect 17 and deletes it through the delete tail.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABBC2, a0, a1, a6
func_0ABBC2:
        tst.b   object_set_up(a0)
        bne.s   .touch
        st      object_set_up(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)           | up
        move.l  #0x00030000,object_y_speed(a0)
        move.b  object_facing_x(a0),object_x_dir(a0)
        move.l  #0x00040000,object_x_speed(a0)
        move.b  #2,object_bounces_left(a0)
.touch: tst.b   object_type_flags_b(a0)    | bit 7: the player touches it
        bpl.s   .land
        bset    #0,object_touched(a0)
        bne.s   .land
        not.b   object_x_dir(a0)
.land:  tst.b   object_airborne(a0)
        bmi.s   .keep
        move.l  object_landing_speed(a0),d0
        subq.b  #1,object_bounces_left(a0)
        bpl.s   .bounce
        bsr.w   func_0A4CA4
        bra.w   func_0A9A64
.bounce:
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  d0,object_y_speed(a0)
.keep:  move.l  object_y_speed(a0),object_landing_speed(a0)
        bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0ABBC2, 0x0ABBC2, 0x0ABC34
