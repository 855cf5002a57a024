| Two small behaviours side by side. The leap-and-glide walker walks until
| the player is close in front, waits 10 frames, leaps straight up at 6
| pixels a frame and, once it falls, sails forward slowly until it lands;
| then it faces the player and walks again. The dash-and-brake object,
| put into state 1 from outside, shoots forward at 6 pixels a frame and
| brakes to a stop, then turns round unless the player stands in front of
| it within 160 pixels across and 80 up or down; its display list reads
| whether it is dashing. Both hold their handler back while the pause
| object_handler_pause runs.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AB572
| The leap-and-glide walker's main routine: the pause counted down, or the
| handler of the state (none is checked); then the closing routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB572, a0, a1, a6
func_0AB572:
        tst.b   object_handler_pause(a0)
        beq.s   .run
        subq.b  #1,object_handler_pause(a0)
        bra.w   func_0A94EE
.run:   moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AB594(pc,d0.w)
        jmp     (func_0A94EE).l
        ENDS_AT func_0AB572, 0x0AB572, 0x0AB594

| The state table, an entry a state.
        CHANGES func_0AB594, func_0AB5A4
func_0AB594:
        bra.w   func_0AB5A4                | 0: walking
        CHANGES func_0AB598, func_0AB5D6
func_0AB598:
        bra.w   func_0AB5D6                | 1: leaping
        CHANGES func_0AB59C, func_0AB5F4
func_0AB59C:
        bra.w   func_0AB5F4                | 2: rising
        CHANGES func_0AB5A0, func_0AB608
func_0AB5A0:
        bra.w   func_0AB608                | 3: gliding

| Walking: 1/8 pixel a frame more up to a pixel a frame the way it faces,
| the move; the player at most 64 pixels across and 80 up or down in
| front of it starts the leap after a pause of 10 frames.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AB5A4, d0, d1, d2, d3, d4, func_0ADAD0, func_0A9484, func_0ADC44
func_0AB5A4:
        move.l  #0x00002000,d0
        move.l  #0x00010000,d1
        bsr.w   func_0ADAD0
        bsr.w   func_0A9484
        moveq   #0,d0
        moveq   #64,d1
        moveq   #0,d2
        moveq   #80,d3
        moveq   #0,d4                      | in front of it
        bsr.w   func_0ADC44
        bne.s   .done
        move.b  #1,object_state(a0)
        move.b  #10,object_handler_pause(a0)
.done:  rts
        ENDS_AT func_0AB5A4, 0x0AB5A4, 0x0AB5D6

| Leaping: variant 1, in the air going up at 6 pixels a frame (the fall
| step and the map movement carry it from here).
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0AB5D6
func_0AB5D6:
        move.b  #0x81,object_type_state(a0)
        move.b  #2,object_state(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00060000,object_y_speed(a0)
        rts
        ENDS_AT func_0AB5D6, 0x0AB5D6, 0x0AB5F4

| Rising: once it no longer goes up, it glides, with variant 2.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0AB5F4
func_0AB5F4:
        tst.b   object_y_dir(a0)
        bmi.s   .done
        move.b  #3,object_state(a0)
        move.b  #0x82,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AB5F4, 0x0AB5F4, 0x0AB608

| Gliding: the Y speed, taken as a signed long whatever its direction,
| becomes -$3000 unless it is below that already (so a fall at any speed
| is held back to a long of -$3000); 1/8 pixel a frame more across up to a
| pixel a frame, the move across with the wall probe. Landed, it walks
| again: variant 0, turned to the player, from a standstill with dir_x 1.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AB608, d0, d1, func_0ADAD0, func_0A9440, func_0ADC84
func_0AB608:
        cmpi.l  #-0x3000,object_y_speed(a0)
        blt.s   .across
        move.l  #-0x3000,object_y_speed(a0)
.across:
        move.l  #0x00002000,d0
        move.l  #0x00010000,d1
        bsr.w   func_0ADAD0
        bsr.w   func_0A9440
        tst.b   object_airborne(a0)
        bne.s   .done
        clr.b   object_state(a0)
        move.b  #0x80,object_type_state(a0)
        jsr     (func_0ADC84).l
        move.b  #1,object_x_dir(a0)
        clr.l   object_x_speed(a0)
.done:  rts
        ENDS_AT func_0AB608, 0x0AB608, 0x0AB650

| The dash-and-brake object's main routine: the pause counted down, or the
| handler of the state (none is checked) with the tail pushed as its
| return; the tail shows the dash flag to the display list and closes.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB650, a0, a1, a6
func_0AB650:
        tst.b   object_handler_pause(a0)
        beq.s   .run
        subq.b  #1,object_handler_pause(a0)
        bra.s   func_0AB66E
.run:   pea     func_0AB66E(pc)
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AB678(pc,d0.w)
        ENDS_AT func_0AB650, 0x0AB650, 0x0AB66E

| The tail: anim_cond_flags takes the dash flag ($FF while dashing), then
| the closing routine.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0AB66E, func_0A94EE
func_0AB66E:
        move.b  object_dash_flag(a0),(anim_cond_flags).w
        bra.w   func_0A94EE

| The state table, an entry a state.
| Each entry is reached by a jump with the tail's address pushed, so the
| handler's return runs the tail: its changes come with the entry.
        CHANGES func_0AB678, func_0AB680, func_0AB66E
func_0AB678:
        bra.w   func_0AB680                | 0: braking or standing
        CHANGES func_0AB67C, func_0AB6BC, func_0AB66E
func_0AB67C:
        bra.w   func_0AB6BC                | 1: the dash starts

| Braking: nothing while it stands. Dashing, it loses 1/8 pixel a frame
| and moves while the speed is not below 0 (so it still moves on the
| frame the speed reaches 0); the frame after, it stops, and turns round
| unless the player is in front of it within 160 pixels across and 80
| up or down.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AB680, d0, d1, d2, d3, d4, func_0A9484, func_0ADC44
func_0AB680:
        tst.b   object_dash_flag(a0)
        beq.s   .done
        move.l  object_x_speed(a0),d0
        subi.l  #0x00002000,d0
        bmi.s   .stop
        move.l  d0,object_x_speed(a0)
        bsr.w   func_0A9484
        rts
.stop:  clr.l   object_x_speed(a0)
        clr.b   object_dash_flag(a0)
        moveq   #0,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #80,d3
        moveq   #0,d4                      | in front of it
        bsr.w   func_0ADC44
        beq.s   .done
        not.b   object_facing_x(a0)
.done:  rts
        ENDS_AT func_0AB680, 0x0AB680, 0x0AB6BC

| The dash starts: the way it faces, 6 pixels a frame, the dash flag set,
| and back to state 0, which brakes from the next frame.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0AB6BC
func_0AB6BC:
        move.b  object_facing_x(a0),object_x_dir(a0)
        move.l  #0x00060000,object_x_speed(a0)
        move.b  #0xFF,object_dash_flag(a0)
        clr.b   object_state(a0)
        rts
        ENDS_AT func_0AB6BC, 0x0AB6BC, 0x0AB6D6
