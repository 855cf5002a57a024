| Two gunners that walk by their movement mode and shoot at the player in
| front of them. The walking gunner stops for a player 10 to 120 pixels
| ahead and at most 64 up or down, aims for 25 frames, fires one shot and
| then stands 50 frames before it walks again. The recoiling gunner looks
| out for a player 20 to 150 pixels ahead, but only once 150 walking frames
| have passed since its last shot; it aims for 25 frames, fires with a
| sound and a flash, is thrown back by the recoil in a little hop, brakes
| while it slides back still facing forward, and walks on. Each keeps its
| state handler back while its pause counts down; the display lists read
| the look from object_type_state ($80 + n: slot 0, look n).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AB858
| The walking gunner's main routine: the pause counted down, or the
| handler of its state (not checked: a state past 1 runs what follows the
| two stubs); then the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB858, a0, a1, a6
func_0AB858:
        tst.b   object_hold_count(a0)
        beq.s   .state
        subq.b  #1,object_hold_count(a0)
        bra.w   func_0A94EE
.state: moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AB87A(pc,d0.w)
        jmp     (func_0A94EE).l
        ENDS_AT func_0AB858, 0x0AB858, 0x0AB87A

| The walking gunner's state table, an entry a state.
        CHANGES func_0AB87A, func_0AB882
func_0AB87A:
        bra.w   func_0AB882                | 0: walking and looking
        CHANGES func_0AB87E, func_0AB8B2
func_0AB87E:
        bra.w   func_0AB8B2                | 1: firing

| Walking and looking: a player in front, 10 to 120 pixels across and up
| to 64 up or down, starts 25 frames of aiming (look 4) and the shot after
| them; otherwise a step of the walk.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
        CHANGES func_0AB882, d0, d1, d2, d3, d4, func_0ADC44, func_0A9484
func_0AB882:
        move.b  #0x80,object_type_state(a0)
        moveq   #10,d0
        moveq   #120,d1
        moveq   #0,d2
        moveq   #64,d3
        moveq   #0,d4                      | in front
        bsr.w   func_0ADC44
        bne.s   .walk
        move.b  #1,object_state(a0)
        move.b  #0x84,object_type_state(a0)
        move.b  #25,object_hold_count(a0)
        rts
.walk:  jmp     (func_0A9484).l
        ENDS_AT func_0AB882, 0x0AB882, 0x0AB8B2

| Firing: a shot of type $041E 8 pixels ahead of X and 8 above Y, facing
| the gunner's way; then 50 frames standing (look 2) before it walks.
| With the pool full the facing goes to the spare record.
| In: A0 = the object. Out: none. Clobbers D0, D3, D6, A3.
        CHANGES func_0AB8B2, d0, d3, d6, a3, func_0A59AE
func_0AB8B2:
        move.b  #0x82,object_type_state(a0)
        move.b  #50,object_hold_count(a0)
        clr.b   object_state(a0)
        moveq   #8,d0
        tst.b   object_facing_x(a0)
        bpl.s   .ahead
        neg.w   d0
.ahead: move.w  (a0),d3                    | object_x
        add.w   d0,d3
        move.w  object_y(a0),d6
        subq.w  #8,d6
        move.w  #0x041E,d0
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a3
        move.b  object_facing_x(a0),object_facing_x(a3)
        rts
        ENDS_AT func_0AB8B2, 0x0AB8B2, 0x0AB8EA

| The recoiling gunner's main routine: the reload time renewed, then the
| pause counted down, or the handler of its state (not checked: a state
| past 1 runs what follows the two stubs). It does not run the closing
| routine, so its box is not placed here.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5, and USP through the walk of state 0.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB8EA, a0, a1, a6
func_0AB8EA:
        move.w  #150,object_reload_time(a0)
        tst.b   object_hold_count(a0)
        beq.s   .state
        subq.b  #1,object_hold_count(a0)
        rts
.state: moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        lea     func_0AB910(pc),a3
        jsr     0(a3,d0.w)
        rts
        ENDS_AT func_0AB8EA, 0x0AB8EA, 0x0AB910

| The recoiling gunner's state table, an entry a state.
        CHANGES func_0AB910, func_0AB918
func_0AB910:
        bra.w   func_0AB918                | 0: walking and looking
        CHANGES func_0AB914, func_0AB95E
func_0AB914:
        bra.w   func_0AB95E                | 1: firing and recoiling

| Walking and looking (look 1): the reload count down a frame; once it has
| run out (below 0, held at 0 from then on) a player in front, 20 to 150
| pixels across and up to 64 up or down, starts 25 frames of aiming (look
| 5) with the reload count at the reload time and the shot still to come,
| and the gunner does not step this frame; otherwise a step of the walk.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
        CHANGES func_0AB918, d0, d1, d2, d3, d4, func_0ADC44, func_0A9484
func_0AB918:
        move.b  #0x81,object_type_state(a0)
        subq.w  #1,object_reload_count(a0)
        bpl.s   .walk
        clr.w   object_reload_count(a0)
        moveq   #20,d0
        move.w  #150,d1
        moveq   #0,d2
        moveq   #64,d3
        moveq   #0,d4                      | in front
        bsr.w   func_0ADC44
        bne.s   .walk
        move.w  object_reload_time(a0),object_reload_count(a0)
        move.b  #1,object_state(a0)
        move.b  #0x85,object_type_state(a0)
        move.b  #25,object_hold_count(a0)
        clr.b   object_shot_fired(a0)
        rts
.walk:  jmp     (func_0A9484).l
        ENDS_AT func_0AB918, 0x0AB918, 0x0AB95E

| Firing and recoiling. The first frame fires (look 3): the recoil sets
| the gunner moving backwards at 2 pixels a frame and hops it up at 2; a
| shot of type $041F 10 pixels ahead of X and 8 above Y takes the
| backward direction and the forward facing; sound 56; a flash (effect
| 14) 8 pixels left of the shot and 16 above it, whatever the facing.
| With the pool full the shot's fields go to the spare record. The later
| frames brake the slide by 1/8 pixel a frame and step it by the movement
| mode with the facing kept forward; the frame whose braking leaves no
| speed walks it forward again at a pixel a frame, in state 0.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
        CHANGES func_0AB95E, d0, d1, d2, d3, d6, a3, func_0A59AE, func_0A4DEC, func_0A9484
func_0AB95E:
        tst.b   object_shot_fired(a0)
        bne.w   .recoil
        st      object_shot_fired(a0)
        move.b  #0x83,object_type_state(a0)
        move.b  object_facing_x(a0),d0
        not.b   d0
        move.b  d0,object_x_dir(a0)        | backwards
        move.l  #0x00020000,object_x_speed(a0)
        st      object_y_dir(a0)           | up
        st      object_airborne(a0)
        move.l  #0x00020000,object_y_speed(a0)
        moveq   #10,d0
        tst.b   object_facing_x(a0)
        bpl.s   .ahead
        neg.w   d0
.ahead: move.w  (a0),d3                    | object_x
        add.w   d0,d3
        move.w  object_y(a0),d6
        subq.w  #8,d6
        move.w  #0x041F,d0
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a3
        move.b  object_x_dir(a0),object_x_dir(a3)
        move.b  object_facing_x(a0),object_facing_x(a3)
        move.l  d0,-(sp)
        move.w  #56,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        moveq   #14,d0
        move.w  d3,d1
        subq.w  #8,d1
        move.w  d6,d2
        subi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DEC).l
        rts
.recoil:
        subi.l  #0x00002000,object_x_speed(a0)
        bgt.s   .slide
        clr.b   object_state(a0)
        move.l  #0x00010000,object_x_speed(a0)
        move.b  object_facing_x(a0),object_x_dir(a0)
        rts
.slide: move.b  object_facing_x(a0),-(sp)
        jsr     (func_0A9484).l
        move.b  (sp)+,object_facing_x(a0)
        rts
| The rest of the room is unused.
        .rept   26
        illegal
        .endr
        ENDS_AT func_0AB95E, 0x0AB95E, 0x0ABA46
