| The tethered launcher and the pouncer. The launcher walks and, each time
| its look delay runs out, looks for the player 32 to 120 pixels in front
| of it and at most 32 up or down; found, it sends out one launched_type
| child 12 pixels above its feet with a pointer back to it, and waits in
| state 1 (display variant 1) until that record no longer holds its child;
| then it walks 51 frames before it looks again. The pouncer watches for
| the player within 120 pixels across and 200 up or down on either side,
| is alert (variant 1) while he stays there, jumps at him from 48, and
| settles again on landing; its facing is always left once it has run.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ACF76
| The launcher's main routine: the delay's reload kept at 50, then the
| handler of the state (object_state, 0 or 1: not checked) with the
| closing routine pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACF76, a0, a1, a6
func_0ACF76:
        move.w  #50,object_launch_wait(a0)
        pea     (func_0ACF90).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0ACF94(pc,d0.w)
        ENDS_AT func_0ACF76, 0x0ACF76, 0x0ACF90

| Where the handlers return: the closing routine.
        CHANGES func_0ACF90, func_0A94EE
func_0ACF90:
        bra.w   func_0A94EE

| The state table, an entry a state.
| Each entry is reached by a jump with the tail's address pushed, so the
| handler's return runs the tail: its changes come with the entry.
        CHANGES func_0ACF94, func_0ACF9A, func_0ACF90
func_0ACF94:
        bra.w   func_0ACF9A                | 0: walking and looking
        CHANGES func_0ACF98, func_0AD000, func_0ACF90
func_0ACF98:
        bra.s   func_0AD000                | 1: the child is out

| Walking: a pixel a frame, the look delay down, and when it has run out
| (held at 0 from then on) the look for the player, every frame until he
| is in reach; then the launch. The child takes the launcher's facing as
| its direction, 6 pixels a frame, a flight word of 50 and the link back.
| With the pool full the link and the child's fields go to the spawn's
| sink record, which state 1 then examines like a child.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
        CHANGES func_0ACF9A, d0, d1, d2, d3, d4, d6, a5, func_0A9484, func_0ADC44, func_0A59AE
func_0ACF9A:
        move.l  #0x00010000,object_x_speed(a0)
        bsr.w   func_0A9484
        subq.w  #1,object_launch_delay(a0)
        bpl.s   .wait
        clr.w   object_launch_delay(a0)
        moveq   #32,d0
        moveq   #120,d1
        moveq   #0,d2
        moveq   #32,d3
        moveq   #0,d4                      | in front of it
        bsr.w   func_0ADC44
        bne.s   .wait
        move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
        move.w  #launched_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        subi.w  #12,d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        move.l  a5,object_launched_child(a0)
        move.b  object_facing_x(a0),object_x_dir(a5)
        move.l  #0x00060000,object_x_speed(a5)
        move.w  #50,object_launch_flight(a5)
        move.l  a0,object_launcher(a5)
.wait:  rts
        ENDS_AT func_0ACF9A, 0x0ACF9A, 0x0AD000

| The child is out: back to walking, with the look delay from its reload,
| once there is no link, or the linked record holds no launched_type, or
| its link back names another record.
| In: A0 = the object. Out: none. Clobbers A5.
        CHANGES func_0AD000, a5
func_0AD000:
        tst.l   object_launched_child(a0)
        beq.s   .gone
        movea.l object_launched_child(a0),a5
        cmpi.w  #launched_type,object_kind(a5)
        bne.s   .gone
        cmpa.l  object_launcher(a5),a0
        beq.s   .out
.gone:  move.b  #0x80,object_type_state(a0)
        clr.b   object_state(a0)
        move.w  object_launch_wait(a0),object_launch_delay(a0)
        clr.l   object_launched_child(a0)
.out:   rts
        ENDS_AT func_0AD000, 0x0AD000, 0x0AD02E

| The pouncer's main routine: the handler of the state (object_state, 0-3:
| not checked), the facing left, the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A5 and what the handlers do.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AD02E, a0, a1, a6
func_0AD02E:
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AD044(pc,d0.w)
        st      object_facing_x(a0)
        bra.w   func_0A94EE
        ENDS_AT func_0AD02E, 0x0AD02E, 0x0AD044

| The state table, an entry a state.
        CHANGES func_0AD044, func_0AD054
func_0AD044:
        bra.w   func_0AD054                | 0: watching
        CHANGES func_0AD048, func_0AD074
func_0AD048:
        bra.w   func_0AD074                | 1: alert
        CHANGES func_0AD04C, func_0AD0B0
func_0AD04C:
        bra.w   func_0AD0B0                | 2: taking off
        CHANGES func_0AD050, func_0AD0DE
func_0AD050:
        bra.w   func_0AD0DE                | 3: in the air

| Watching: the player within 120 across and 200 up or down, either side,
| makes it alert (display variant 1).
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AD054, d0, d1, d2, d3, d4, func_0ADC44
func_0AD054:
        moveq   #0,d0
        moveq   #120,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   .done
        move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AD054, 0x0AD054, 0x0AD074

| Alert: the player within 48 across starts the jump; beyond 120 (or 200
| up or down) it watches again with display variant 0.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AD074, d0, d1, d2, d3, d4, func_0ADC44
func_0AD074:
        moveq   #0,d0
        moveq   #48,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        jsr     (func_0ADC44).l
        bne.s   .far
        move.b  #2,object_state(a0)
        rts
.far:   moveq   #0,d0
        moveq   #120,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #1,d4
        jsr     (func_0ADC44).l
        beq.s   .done
        clr.b   object_state(a0)
        move.b  #0x80,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AD074, 0x0AD074, 0x0AD0B0

| Taking off: 6 pixels a frame up, 2 across toward the player, and the
| first move of the jump.
| In: A0 = the object. Out: none. Clobbers D0, A5 and what the move does.
        CHANGES func_0AD0B0, func_0ADC84, func_0A9484
func_0AD0B0:
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00060000,object_y_speed(a0)
        bsr.w   func_0ADC84
        move.b  object_facing_x(a0),object_x_dir(a0)
        move.l  #0x00020000,object_x_speed(a0)
        move.b  #3,object_state(a0)
        bsr.w   func_0A9484
        rts
        ENDS_AT func_0AD0B0, 0x0AD0B0, 0x0AD0DE

| In the air: the move; landed, it watches again (the display variant
| stays).
| In: A0 = the object. Out: none. Clobbers what the move does.
        CHANGES func_0AD0DE, func_0A9484
func_0AD0DE:
        bsr.w   func_0A9484
        tst.b   object_airborne(a0)
        bmi.s   .done
        move.b  #0,object_state(a0)
.done:  rts
        ENDS_AT func_0AD0DE, 0x0AD0DE, 0x0AD0F0
