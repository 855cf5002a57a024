| The entry into a carry mode, the two landing bounces, the shield that
| flies apart in pieces, and the stop of the current player.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B3812
| Puts the player record in A2 into a carry mode and makes the current
| player airborne.
| In: A2 = player record, D0.b = carry mode 1-3. Out: the airborne step's.
        CHANGES func_0B3812, func_0B510E
func_0B3812:
        move.b  d0,player_carry_mode(a2)
        st.b    player_third_latch(a2)
        jmp     (func_0B510E).l

| The landing bounce of the player record in A0 carrying the bouncing
| item: a puff, then either the item dropped (attached type 14: no bounce)
| or the fall speed turned into a rebound an eighth smaller (at least a
| pixel a frame, at most 28) with the player kept on the ground; at 4.5 a
| frame or less the bouncing has died out. D7 is left alone: the landing
| of the map collision relies on it.
| In: A0 = player record. Out: D0.l = 1 (bounced) or 0, Z by D0.
        CHANGES func_0B3820, d0, func_0A4BC2, func_0B3878, func_0B3880, func_0B3886
func_0B3820:
        jsr     (func_0A4BC2).l            | the landing puff
        cmpi.b  #14,player_held_kind(a0)
        bne.s   .rebound
        movem.l d0-d7/a0-a5,-(sp)
        jsr     (func_0B5346).l            | drop the bouncing item
        movem.l (sp)+,d0-d7/a0-a5
        bra.s   func_0B3886
.rebound:
        move.b  #1,object_y_dir(a0)
        clr.w   object_anim_step(a0)
        st.b    player_script_byte(a0)     | no relaunch from the ground
        move.w  object_y_speed(a0),d0
        lsr.w   #3,d0
        bne.s   .slow_down
        moveq   #1,d0
.slow_down:
        sub.w   d0,object_y_speed(a0)
        cmpi.l  #0x00048000,object_y_speed(a0)
        ble.w   func_0B3880
        cmpi.w  #28,object_y_speed(a0)
        bls.w   func_0B3878
        move.l  #0x001C0000,object_y_speed(a0)

| The end of a bounce: the landing check, D0 := 1.
        CHANGES func_0B3878, d0, func_0B350A
func_0B3878:
        bsr.w   func_0B350A
        moveq   #1,d0
        rts

| The bouncing has died out: the item's bounce state 1, D0 := 0.
        CHANGES func_0B3880, func_0B3886
func_0B3880:
        move.b  #1,player_bounce_item(a0)

| No bounce: D0 := 0.
        CHANGES func_0B3886, d0
func_0B3886:
        moveq   #0,d0
        rts

| The high bounce of the second character (A0) on landing: a puff; none
| while crouching or hurt, nor when the fall speed less a pixel a frame
| is at most 4.5 (the decrement stays); else thrown up at that speed (at
| most 20) with sound 60. D7 is left alone.
| In: A0 = player record. Out: D0.l = 1 (bounced) or 0, Z by D0.
        CHANGES func_0B388A, d0, func_0A4BC2, func_0B510E, func_0B3878
func_0B388A:
        jsr     (func_0A4BC2).l            | the landing puff
        tst.b   player_crouch(a0)
        bne.s   .none
        tst.w   player_state_word(a0)      | losing a life, or hurt
        bne.s   .none
        subq.w  #1,object_y_speed(a0)
        ble.s   .none
        cmpi.l  #0x00048000,object_y_speed(a0)
        bls.s   .none
        cmpi.w  #20,object_y_speed(a0)
        bls.s   .up
        move.l  #0x00140000,object_y_speed(a0)
.up:
        st.b    object_y_dir(a0)
        move.w  #4,object_anim_step(a0)
        jsr     (func_0B510E).l
        move.l  d0,-(sp)
        moveq   #60,d0
        jsr     (func_1FD922).l            | play the bounce's sound
        move.l  (sp)+,d0
        bra.s   func_0B3878
.none:
        moveq   #0,d0
        rts

| The shield of the player record in A0 flies apart: two sounds, the
| burst effect at the box's origin, and one piece launched along the
| facing's angle plus its own offset for each entry of the level's piece
| list. The shield's level comes down to 0 on the way to its list. A full
| object pool only loses a piece.
| In: A0 = player record. Changes D0-D2, D5-D7, A4 and what the spawn
| changes; A0 kept.
| The list leaves out the burst's effect spawn func_0A4DEC, which the
| break calls and which changes D3 as well.
        CHANGES func_0B38DE, d0, d1, d2, d5, d6, d7, a4, func_0A5BFA, func_0A4DEC
        KEEPS_AROUND func_0B38DE, func_0A5BFA, a0
func_0B38DE:
        move.l  d0,-(sp)
        moveq   #62,d0
        jsr     (func_1FD922).l            | play the break's sounds
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        moveq   #52,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  #27,d0
        move.w  object_box_left(a0),d1
        move.w  object_box_top(a0),d2
        jsr     (func_0A4DEC).l            | the burst, on the screen
        move.w  object_x(a0),(shared_params+0x1C).w
        move.w  object_y(a0),(shared_params+0x1E).w
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        add.w   d0,d0
        lea     (direction_angle_table).l,a4
        move.w  0(a4,d0.w),(shared_params+0x18).w
        lea     (shield_pieces_1).l,a4
        subq.b  #1,player_protect_count(a0)
        beq.s   .pieces
        lea     (shield_pieces_2).l,a4
        subq.b  #1,player_protect_count(a0)
        beq.s   .pieces
        lea     (shield_pieces_3).l,a4
        subq.b  #1,player_protect_count(a0)
.pieces:
        move.w  (a4)+,d0                   | the object, or the end
        bmi.s   .done
        move.w  (shared_params+0x18).w,d5
        add.w   (a4)+,d5
        move.w  (shared_params+0x1C).w,d6
        move.w  (shared_params+0x1E).w,d7
        movem.l a0/a4,-(sp)
        jsr     (func_0A5BFA).l            | launch the piece
        movem.l (sp)+,a0/a4
        bra.s   .pieces
.done:
        rts
        ENDS_AT func_0B3812, 0x0B3812, 0x0B396C

        CODE    0x0B39B8
| Stops the current player (player_object_ptr): the control taken away
| and hits ignored (control lock 1), its contact, grab, impact, bounce
| and crouch cleared, the push speed cut to 2 pixels a frame, the second
| push and the vertical motion ended.
| In: none. Out: A2 kept.
        CHANGES func_0B39B8
func_0B39B8:
        move.l  a2,-(sp)
        movea.l (player_object_ptr).w,a2
        move.b  #1,player_control_lock(a2)
        move.b  #0,player_contact_action(a2)
        move.b  #0,player_grab_stance(a2)
        move.w  #0,player_impact(a2)
        move.b  #0,player_air_counter(a2)
        move.b  #0,player_crouch(a2)
        cmpi.w  #2,player_momentum(a2)
        bls.s   .slow
        move.w  #2,player_momentum(a2)
.slow:
        move.l  #0,player_push2(a2)
        move.b  #1,player_push2_dir(a2)
        move.l  #0,object_y_speed(a2)
        move.b  #0,object_y_dir(a2)
        movea.l (sp)+,a2
        rts
        ENDS_AT func_0B39B8, 0x0B39B8, 0x0B3A10
