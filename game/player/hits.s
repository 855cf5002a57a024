| Hits on the current player, the death check and the loss of a life, the
| knock-back by movement mode, the state reset with the drop of everything
| carried, and the extra life.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B356A
| A hit with the strong knock-back: D7 := 0, then the hit below.
        CHANGES func_0B356A, d7, func_0B356C
func_0B356A:
        moveq   #0,d7

| A hit on the current player record (player_object_ptr, whatever A0
| holds). Ignored (-1) while a life is being lost or the player is hurt,
| under the control lock, inside the invulnerability window (timer 1-100)
| or when a shield takes it (a shield out of hits breaks); 1 above 100 (the
| power-up's invulnerability), nothing changed. Otherwise taken (0): sound
| 44, hurt timer 200 and one health less; a hit that empties the health
| does nothing more (the death check ends the life), any other gives 100
| frames of invulnerability, the knock-back (5/10 for D7 = 0, else 3/7) and
| the state reset with the drop of what is carried.
| In: D7.w = 0 for the strong knock-back. Out: D0.l = -1, 1 or 0 with the
| flags of the last quick move. A0 kept; A1-A5 kept around the reset; D1,
| D2 and the reset's and the shield break's registers changed.
        CHANGES func_0B356C, d0, d1, d2, d3, d4, d5, d6, d7, func_0B3718, func_0B38DE
func_0B356C:
        move.l  a0,-(sp)
        movea.l (player_object_ptr).w,a0
        tst.w   player_state_word(a0)      | losing a life, or hurt
        bne.w   .ignored
        tst.b   player_control_lock(a0)
        bne.w   .ignored
        move.w  object_invuln_timer(a0),d0
        beq.s   .shield
        cmpi.w  #100,d0
        bls.w   .ignored
        bra.w   .untouchable
.shield:
        tst.b   player_protect_count(a0)
        beq.s   .taken
        move.l  d0,-(sp)
        moveq   #48,d0
        jsr     (func_1FD922).l            | play the shield's sound
        move.l  (sp)+,d0
        move.w  #100,object_invuln_timer(a0)
        subq.b  #1,player_protect_hits(a0)
        bne.s   .ignored
        bsr.w   func_0B38DE                | the last hit breaks it
        bra.s   .ignored
.taken:
        move.l  d0,-(sp)
        moveq   #44,d0
        jsr     (func_1FD922).l            | play the hurt sound
        move.l  (sp)+,d0
        move.b  #200,player_hurt_timer(a0)
        subq.w  #1,player_health(a0)
        bgt.s   .knock_back
        clr.w   player_health(a0)          | the death check ends the life
        bra.s   .taken_done
.knock_back:
        move.w  #100,object_invuln_timer(a0)
        tst.w   d7
        bne.s   .mild
        move.l  #0x00050000,d0
        move.l  #0x000A0000,d1
        bra.s   .throw
.mild:
        move.l  #0x00030000,d0
        move.l  #0x00070000,d1
.throw:
        bsr.w   func_0B3718
        movem.l a1-a5,-(sp)
        bsr.w   func_0B379A
        movem.l (sp)+,a1-a5
.taken_done:
        movea.l (sp)+,a0
        moveq   #0,d0
        rts
.untouchable:
        movea.l (sp)+,a0
        moveq   #1,d0
        rts
.ignored:
        movea.l (sp)+,a0
        moveq   #-1,d0
        rts

| The death check of the player record in A0, once a frame. Crushed when
| both side walls belong to different layers; in the air and not riding,
| when the top and bottom do; on the ground or riding, in movement mode 0,
| when the layer over the head is not the player's own. A crush ends the
| life with the 3.5/12 knock-back; else an empty health ends it with the
| 3.5/8 one.
| In: A0 = player record. Out: D0.l = 1 (a life lost) or 0, Z by D0.
| Changes D0-D2 and what the life loss changes.
        CHANGES func_0B361C, d0, d1, d2, func_0B3718, func_0B3696, func_0B36A4
func_0B361C:
        moveq   #0,d0
        move.b  object_map_flags(a0),d0
        move.w  d0,d1
        andi.w  #0x000C,d1
        cmpi.w  #0x000C,d1                 | both sides blocked
        bne.s   .vertical
        move.l  player_block_right(a0),d2
        beq.s   .vertical
        move.l  player_block_left(a0),d1
        beq.s   .vertical
        cmp.l   d1,d2                      | two different layers
        bne.s   .crushed
.vertical:
        tst.b   object_airborne(a0)
        beq.s   .grounded
        tst.w   ride_state(a0)
        bmi.s   .grounded
        andi.w  #0x0003,d0
        cmpi.w  #0x0003,d0                 | top and bottom blocked
        bne.s   .health
        move.l  player_block_bottom(a0),d2
        cmp.l   player_block_top(a0),d2
        bne.s   .crushed
        bra.s   .health
.grounded:
        tst.b   object_move_mode(a0)
        bne.s   .health
        btst    #0,d0
        beq.s   .health
        move.l  player_layer(a0),d2
        cmp.l   player_block_top(a0),d2
        bne.s   .crushed
.health:
        tst.w   player_health(a0)
        beq.w   func_0B3696
        moveq   #0,d0
        rts
.crushed:
        move.l  #0x00038000,d0
        move.l  #0x000C0000,d1
        bsr.w   func_0B3718
        bsr.s   func_0B36A4
        rts

| The death with the 3.5/8 knock-back jump of the player record in A0,
| running on into the life loss. Out: as func_0B36AA.
        CHANGES func_0B3696, d0, d1, func_0B3718, func_0B36A4
func_0B3696:
        move.l  #0x00038000,d0
        move.l  #0x00080000,d1
        bsr.s   func_0B3718

| Marks the player record in A0 as losing a life (state 1), running on
| into the life loss. Out: as func_0B36AA.
        CHANGES func_0B36A4, func_0B36AA
func_0B36A4:
        move.b  #1,player_lives_held(a0)

| The loss of a life of the player record in A0: the level counters and
| the camera smoothing cleared, the camera's Y held, the hurt timer and
| the invulnerability ended, the state reset with the drop of what it
| carries, one life less (the last one ends the game unless the second
| character is played with a character choice that keeps it), and the
| jingle with its 378-frame wait, or only sound 46 with the sound option 1.
| In: A0 = player record. Out: D0.l = 1. Changes what the reset changes.
        CHANGES func_0B36AA, d0, func_0B379A
func_0B36AA:
        move.w  #0,(level_counters).w
        move.w  #0,(level_counters+2).w
        move.w  (camera_y).w,(camera_y_hold).w
        clr.b   (camera_smoothing).w
        clr.b   player_hurt_timer(a0)
        jsr     (func_0B379A).l
        clr.w   object_anim_step(a0)
        clr.w   object_invuln_timer(a0)
        st.b    object_facing_y(a0)
        subq.w  #1,player_lives(a0)
        bne.s   .sound
        tst.b   (alt_character_flag).w
        beq.s   .game_over
        tst.b   (character_select).w
        bpl.s   .sound
.game_over:
        st.b    (life_lost_state+1).w
.sound:
        cmpi.b  #1,(sound_option).w
        bne.s   .jingle
        move.l  d0,-(sp)
        moveq   #46,d0
        jsr     (func_1FD922).l            | play the sound of a lost life
        move.l  (sp)+,d0
        bra.s   .done
.jingle:
        moveq   #2,d0
        jsr     (func_1FD83C).l            | the lost-life jingle
        move.w  #378,(life_lost_timer).w
        st.b    (life_lost_flag).w
.done:
        moveq   #1,d0
        rts

| The knock-back of the player record in A0 by its movement mode (0-3,
| unchecked) through the four jump stubs below; every chain ends by making
| the player airborne in movement mode 0.
| In: A0 = player record, D0.l = push speed, D1.l = Y speed. Changes D2.
        CHANGES func_0B3718, d2, func_0B3726, func_0B372A, func_0B372E, func_0B3732
func_0B3718:
        moveq   #0,d2
        move.b  object_move_mode(a0),d2
        add.w   d2,d2
        add.w   d2,d2
        jmp     func_0B3726(pc,d2.w)

        CHANGES func_0B3726, func_0B3736
func_0B3726:
        bra.w   func_0B3736                | mode 0: up and back
        CHANGES func_0B372A, func_0B375C
func_0B372A:
        bra.w   func_0B375C                | mode 1: back only
        CHANGES func_0B372E, func_0B3766
func_0B372E:
        bra.w   func_0B3766                | mode 2: off the wall, left
        CHANGES func_0B3732, func_0B378C
func_0B3732:
        bra.w   func_0B378C                | mode 3: off the wall, right

| Thrown up at the Y speed D1, then pushed away.
        CHANGES func_0B3736, func_0B373E
func_0B3736:
        st.b    object_y_dir(a0)
        move.l  d1,object_y_speed(a0)

| Pushed away from the facing the control keeps.
        CHANGES func_0B373E, d2, func_0B3748
func_0B373E:
        move.b  player_aim_facing(a0),d2
        not.b   d2
        move.b  d2,player_momentum_dir(a0)

| The push speed D0 set, the surface and stance cleared, movement mode 0,
| and airborne.
        CHANGES func_0B3748, func_0B510E
func_0B3748:
        move.l  d0,player_momentum(a0)
        clr.b   object_surface_angle(a0)
        clr.b   player_stance(a0)
        clr.b   object_move_mode(a0)
        bra.w   func_0B510E

| No vertical speed (direction down), then pushed away.
        CHANGES func_0B375C, func_0B373E
func_0B375C:
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
        bra.s   func_0B373E

| Off a wall on the right: half a width to the left, pushed left.
        CHANGES func_0B3766, d2, func_0B3772
func_0B3766:
        st.b    player_momentum_dir(a0)
        move.w  object_x(a0),d2
        sub.w   object_half_width(a0),d2
        move.w  d2,object_x(a0)

| The feet put at the bottom of the box, thrown up at the Y speed D1.
        CHANGES func_0B3772, d2, func_0B3748
func_0B3772:
        move.w  object_box_top(a0),d2
        add.w   object_height(a0),d2
        move.w  d2,object_y(a0)
        st.b    object_facing_y(a0)
        st.b    object_y_dir(a0)
        move.l  d1,object_y_speed(a0)
        bra.s   func_0B3748

| Off a wall on the left: half a width to the right, pushed right.
        CHANGES func_0B378C, d2, func_0B3772
func_0B378C:
        clr.b   player_momentum_dir(a0)
        move.w  object_x(a0),d2
        add.w   object_half_width(a0),d2
        move.w  d2,object_x(a0)
        bra.s   func_0B3772

| The state reset of the player record in A0 after a hit or a lost life:
| the reach and the contact with a touched object released, the four-way
| movement ended, the special item dropped (only when a life is lost), then
| everything carried and the attached object.
| In: A0 = player record. Changes A5 and what the drops change.
        CHANGES func_0B379A, a5, func_0B52D4, func_0B37D8, func_0B54E0
func_0B379A:
        clr.b   player_reach_up(a0)
        clr.b   player_contact_action(a0)
        tst.w   player_contact_kind(a0)
        beq.s   .untouched
        movea.l player_contact_object(a0),a5
        clr.b   object_contact_state(a5)
.untouched:
        clr.b   player_piece_base(a0)      | the four-way movement
        clr.w   player_landing_word(a0)
        tst.b   player_lives_held(a0)
        beq.s   .carried
        tst.b   player_piece_mode(a0)      | the special item
        beq.s   .carried
        bsr.w   func_0B52D4
.carried:
        bsr.w   func_0B37D8
        tst.w   object_hold_word(a0)
        beq.s   .done
        bsr.w   func_0B54E0                | release the attached object
.done:
        rts

| Drops everything the player record in A0 carries, each test reading its
| field again after the drop before: the bouncing item, the first item,
| then carry modes 3, 1 and 2.
| In: A0 = player record. Changes what the drops change.
        CHANGES func_0B37D8, func_0B5346, func_0B530E, func_0B54E0, func_0B53BC, func_0B53C2
func_0B37D8:
        tst.b   player_bounce_item(a0)
        beq.s   .first_item
        bsr.w   func_0B5346
.first_item:
        tst.b   player_fuel_icon(a0)       | the first carried item
        beq.s   .mode_3
        bsr.w   func_0B530E
.mode_3:
        cmpi.b  #3,player_carry_mode(a0)
        bne.s   .mode_1
        bsr.w   func_0B54E0
.mode_1:
        cmpi.b  #1,player_carry_mode(a0)
        bne.s   .mode_2
        bsr.w   func_0B53BC
.mode_2:
        cmpi.b  #2,player_carry_mode(a0)
        bne.s   .done
        bsr.w   func_0B53C2
.done:
        rts
        ENDS_AT func_0B356A, 0x0B356A, 0x0B3812

        CODE    0x0B3A10
| An extra life for the player record in A0: below 9 lives one more with
| sound 23; at 9 it goes to the other record when progress_vars+4 allows
| and that one has fewer than 9 (no sound), else it becomes 50000 points.
| Ends in the points display (effect 36) of 1 or 50000 at D1/D2.
| In: A0 = player record, D1.w/D2.w = the display's position. Out: the
| effect spawn's. Changes D0, D3 and A5 (when the other record is asked).
| The list names D0, D3 and A5; the points display's spawn func_0A4DF4
| that it ends in changes D1 and D2 as well.
        CHANGES func_0B3A10, d0, d3, a5, func_0A4DF4
func_0B3A10:
        cmpi.w  #9,player_lives(a0)
        bcc.s   .full
        addq.w  #1,player_lives(a0)
        move.l  d0,-(sp)
        moveq   #23,d0
        jsr     (func_1FD922).l            | play the extra life's sound
        move.l  (sp)+,d0
        move.l  #1,d3
        bra.s   .show
.full:
        tst.b   (progress_vars+4).w
        beq.s   .points
        movea.l (player_other_ptr).w,a5
        cmpi.w  #9,player_lives(a5)
        beq.s   .points
        addq.w  #1,player_lives(a5)
        move.l  #1,d3
        bra.s   .show
.points:
        move.l  #50000,d3
.show:
        move.w  #36,d0                     | the points display
        jmp     (func_0A4DF4).l
        ENDS_AT func_0B3A10, 0x0B3A10, 0x0B3A5E
