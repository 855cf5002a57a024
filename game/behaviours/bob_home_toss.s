| Three behaviours side by side, each the same steps every frame: a walker
| that bobs on a wave as it walks and now and then adds a bobber_child_type
| object while fewer than two are about; a chaser that homes on the player
| in 32 directions and shows its heading in eighths; and a thrower that
| throws three objects at a time at a player in front of it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ACB68
| The bobbing walker: its frame's work, then the box.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| func_0ACB70 does.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ACB68, a0, a1
func_0ACB68:
        bsr.w   func_0ACB70
        bra.w   func_0A94EE
        ENDS_AT func_0ACB68, 0x0ACB68, 0x0ACB70

| The bobbing walker's frame. Every 251st frame (the delay from 250 down
| past 0) it counts the bobber_child_type objects of this frame's run list
| and, with fewer than two, spawns one where it stands. Then it walks 2
| pixels a frame (and whatever fraction its speed keeps) on the ground,
| turning at walls, and moves down by its wave word w / 16 pixel: the
| phase goes up 2 a frame, so each of the 16 words serves 8 frames.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A4, A5 and what the wall-probing move does.
        CHANGES func_0ACB70, d0, d1, d3, d6, a5, func_0A8CE6, func_0A59AE, func_0A9440
func_0ACB70:
        subq.w  #1,object_spawn_delay(a0)
        bpl.s   .walk
        move.w  #250,object_spawn_delay(a0)
        move.w  #bobber_child_type&0x7F,d0
        bsr.w   func_0A8CE6
        cmpi.w  #2,d1
        bge.s   .walk
        move.w  #bobber_child_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        bsr.w   func_0A59AE
.walk:  move.w  #2,object_x_speed(a0)      | the whole pixels; the fraction stays
        clr.l   object_y_speed(a0)
        clr.b   object_airborne(a0)
        bsr.w   func_0A9440
        addq.w  #2,object_bob_phase(a0)
        move.w  object_bob_phase(a0),d0
        asr.w   #3,d0
        andi.w  #0x1E,d0
        lea     (bob_wave_table).l,a5
        moveq   #0,d1
        move.w  0(a5,d0.w),d1
        swap    d1                         | w in the high word, 0 below it
        asr.l   #4,d1                      | w * 4096: w / 16 pixel
        add.l   d1,object_y(a0)
        clr.l   object_y_speed(a0)
        rts
        ENDS_AT func_0ACB70, 0x0ACB70, 0x0ACBD2

| The homing chaser: defeated while the player touches it (and carries on
| with its frame all the same), always faces left, homes on the player
| (speed index 2, its turn rate changing by 32 and held within 128, in
| 1/256 of a direction step), and hands its heading in eighths (0-7) to
| its display list.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A5 and what the defeat does.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ACBD2, a0, a1
func_0ACBD2:
        tst.b   object_type_flags_b(a0)    | bit 7: the player touches it
        bpl.s   .home
        jsr     (func_0B0690).l
.home:  st      object_facing_x(a0)
        movea.l (player_object_ptr).w,a5
        moveq   #2,d5
        moveq   #32,d6
        move.w  #128,d7
        jsr     (func_0ADF8C).l
        moveq   #0,d0
        move.b  object_heading(a0),d0
        lsr.w   #2,d0
        move.b  d0,(anim_cond_flags).w
        bra.w   func_0A94EE
        ENDS_AT func_0ACBD2, 0x0ACBD2, 0x0ACC04

| The triple thrower. Once its delay has run past 0 it looks for the player
| every frame, 20 to 160 pixels in front and at most 200 up or down; when
| he is there it waits 200 frames again and throws three tossed_type
| objects from 16 pixels before it and 36 up, each with its own routine
| slot and upward motion from toss_table, its facing and direction, and 4
| pixels a frame across, with effect 14 above the hand. Every frame it
| moves by its mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2, A5 and what the effect and the move do.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACC04, a0, a1, a6
func_0ACC04:
        subq.w  #1,object_toss_delay(a0)
        bpl.w   .move
        clr.w   object_toss_delay(a0)
        moveq   #20,d0
        move.w  #160,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #0,d4                      | in front
        bsr.w   func_0ADC44
        tst.w   d0
        bne.s   .move
        move.w  #200,object_toss_delay(a0)
        move.w  (a0),d3                    | object_x
        tst.b   object_facing_x(a0)
        bmi.s   .left
        addi.w  #16,d3
        bra.s   .up
.left:  subi.w  #16,d3
.up:    move.w  object_y(a0),d6
        subi.w  #36,d6
        lea     (toss_table).l,a2
        moveq   #2,d7
.toss:  move.w  #tossed_type,d0
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        move.b  object_facing_x(a0),object_facing_x(a5)
        move.b  object_x_dir(a0),object_x_dir(a5)
        move.b  (a2)+,object_type_state(a5)
        move.b  (a2)+,object_y_dir(a5)
        move.l  (a2)+,object_y_speed(a5)
        move.l  #0x00040000,object_x_speed(a5)
        dbf     d7,.toss
        move.w  #14,d0
        move.w  d3,d1
        subq.w  #4,d1
        move.w  d6,d2
        subi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DEC).l
.move:  bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0ACC04, 0x0ACC04, 0x0ACC9C
