| What a touch between the current player and an object comes to, once the
| object's box overlaps the player's contact box: passages and kind-9
| objects go to their own contact code; otherwise a player in the turning
| protective state damages the object, a falling object bounces off the
| player's head, the player stomps an object from above and bounces, lands
| on a solid top, pushes a falling object back up from the side or is hurt
| by it, and pickups and every kind from 8 up go on to the contact dispatch.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AF620
| In: A0 = the object whose box was tested, A5 = the object that takes the
| touch (A0, or the object A0 is linked to), A2 = the current player
| record, A3 = the kind-8 object's row of kind8_type_table, D0.w = the
| object's right edge as the box test left it.
| Out: by a jump: to the transfer contact (kind 11 up), to the kind-9
| contact, to the dispatch, to the damage with D0.b = the amount, to the
| landing on the object, to the bouncing object's landing step with A5 =
| kind8_bounce_resume; every other end returns through func_0AF912. The
| hit on the player leaves D7 = the object's kind/type word. Clobbers D1-D5
| on the way, and what the routine it ends in changes.
        CHANGES func_0AF620, d0, d1, d2, d3, d4, d5, d7, a5, func_0B036E, func_0B0496, func_0AF914, func_0B05E6, func_0A8B84, func_0AEC92, func_0B356C, func_1FD922, func_0AF912
| The list says what this routine leaves for the routine it ends in
| (D0, D7, A5, and D1-D5 as scratch); that routine's changes come on top
| (the transfer contact's, for one, all but A0 and A2), so the contract
| takes each in.
func_0AF620:
        bset    #7,object_type_flags_b(a5) | touched this frame
        move.b  object_kind(a0),d4
        cmpi.b  #11,d4
        bcc.w   func_0B036E                | passages
        cmpi.b  #9,d4
        beq.w   func_0B0496
        tst.b   player_protect_count(a2)
        beq.s   .head
        tst.b   turn_flag(a2)
        bne.w   .damage                    | the box test's D0 is the amount
| A falling object may bounce off the player's head: only for the main
| character, an object in the air and the player's stance byte clear.
.head:
        tst.b   (alt_character_flag).w
        bne.w   .ground_or_air
        tst.b   object_airborne(a5)
        beq.w   .ground_or_air
        tst.b   player_stance(a2)
        bne.w   .ground_or_air
        cmpi.b  #8,d4
        bne.s   .box_window
        tst.b   kind8_row_head(a3)
        beq.w   .ground_or_air
        tst.b   object_impact_budget(a0)
        bgt.w   .ground_or_air
| Kind 8: the object's X within 8 pixels of the side point, both ends in.
        move.w  side_x(a2),d1
        subq.w  #8,d1
        move.w  object_x(a0),d2
        cmp.w   d1,d2
        bcs.w   .ground_or_air
        addi.w  #16,d1
        cmp.w   d1,d2
        bhi.w   .ground_or_air
        bra.s   .falling
| Other kinds, with a powered player: the side point on the object's box,
| its left edge in, its right edge out.
.box_window:
        tst.b   object_form(a2)
        beq.w   .ground_or_air
        move.w  object_x(a0),d1
        sub.w   object_half_width(a0),d1
        move.w  side_x(a2),d2
        cmp.w   d1,d2
        bcs.w   .ground_or_air
        add.w   object_width(a0),d1
        cmp.w   d1,d2
        bcc.w   .ground_or_air
.falling:
        tst.b   object_y_dir(a0)
        bmi.s   .return                    | rising: nothing
        move.w  (contact_box+2).w,d1
        addq.w  #4,d1                      | the head line
        move.w  object_y(a0),d2
        cmp.w   d2,d1
        bhi.w   .ground_or_air
        move.w  d1,d3
        add.w   object_y_speed(a0),d3
        cmp.w   d2,d3
        bhi.s   .snap
        cmp.w   object_prev_y(a0),d3
        bcs.w   .ground_or_air
.snap:
        move.w  d1,object_y(a0)
        cmpi.b  #8,d4
        bne.s   .turn_back
        lea     (kind8_bounce_resume).l,a5
        bra.w   func_0AEC92
.turn_back:
        not.b   object_y_dir(a0)
.return:
        bra.w   func_0AF912

| The player on the ground or in the air.
.ground_or_air:
        tst.b   object_airborne(a2)
        bne.s   .air
        cmpi.b  #8,d4
        bcc.w   func_0AF914
        tst.b   player_contact_action(a2)
        beq.w   .side
| With an action under way: facing the object's centre damages it.
        move.w  object_box_left(a0),d1
        add.w   object_half_width(a0),d1
        move.w  player_x(a2),d2
        sub.w   d1,d2
        spl     d1                         | $FF: at or right of the centre
        moveq   #8,d0
        cmp.b   object_facing_x(a2),d1
        bne.s   .narrow
        bset    #6,object_type_flags_b(a0)
        btst    #6,object_type_flags_3(a0)
        beq.s   .return
        btst    #1,object_type_flags_3(a0)
        bne.s   .return
        tst.b   object_highlight(a5)
        bne.s   .return
        bra.w   func_0B05E6
| Facing away: an overlap test of D0 (8 here) and D0 less the width with a
| band of 24 pixels round the player's X.
.narrow:
        move.w  player_x(a2),d1
        subi.w  #12,d1
        cmp.w   d1,d0
        bls.s   .return
        sub.w   object_width(a0),d0
        addi.w  #24,d1
        cmp.w   d1,d0
        bcs.w   .side
        bra.w   func_0AF912

.air:
        tst.b   object_y_dir(a2)
        beq.s   .stomp
        tst.b   player_air_counter(a2)
        bne.s   .return
        bra.w   .side

| Coming down: deep enough into the object's top (now or the frame
| before), or with the air counter running, is a stomp.
.stomp:
        move.w  object_box_top(a0),d1
        addi.w  #15,d1
        cmp.w   player_y(a2),d1
        bcc.s   .deep
        cmp.w   player_prev_y(a2),d1
        bcc.s   .deep
        tst.b   player_air_counter(a2)
        beq.w   .side
.deep:
        btst    #4,object_type_flags_4(a5)
        bne.w   .side                      | cannot be stomped
        tst.b   player_air_counter(a2)
        beq.s   .land
        moveq   #8,d0
        bset    #5,object_type_flags_b(a5)
        btst    #3,object_type_flags_3(a5)
        bne.s   .land

| The bounce off the object, high with a fresh press of the jump action.
.bounce:
        tst.b   object_highlight(a5)
        beq.s   .lift
        tst.b   object_type_flags_4(a0)
        bmi.w   func_0AF912
.lift:
        tst.b   launch_flag(a2)
        bne.s   .low
        tst.b   (jump_action).w
        beq.s   .low
        st      launch_flag(a2)
        move.l  #0x00090000,object_y_speed(a2)
        bra.s   .up
.low:
        move.l  #0x00050000,object_y_speed(a2)
.up:
        st      object_y_dir(a2)
        move.w  player_y(a2),player_ground_y(a2)
        clr.b   player_air_counter(a2)
        clr.b   player_down_latch(a2)
        clr.b   player_reach_up(a2)
        move.b  #4,reland_delay(a2)

| The damage D0.b to the object, four times over with the contact kind 14
| attached.
.damage:
        cmpi.b  #14,player_held_kind(a2)
        bne.s   .amount
        lsl.w   #2,d0
.amount:
        btst    #0,object_type_flags_3(a0)
        bne.w   func_0AF912
        bra.w   func_0B05E6

| Landing on the object: kind 8 by its own state and row, other kinds on a
| solid top; without one the stomp bounces with damage 4.
.land:
        cmpi.b  #8,d4
        bne.s   .land_other
        tst.b   object_impact_budget(a0)
        bgt.w   func_0AF914
        tst.b   object_impact_spacing(a0)
        bne.w   func_0AF914
        cmpi.b  #3,object_type_index(a0)
        bne.s   .row
        cmpi.w  #20,object_impact_count(a0)
        beq.w   func_0AF914
.row:
        tst.b   kind8_row_head(a3)
        beq.w   func_0AF914
        bra.s   .span
.land_other:
        btst    #5,object_type_flags_4(a5)
        bne.s   .span
        btst    #3,object_type_flags_3(a5)
        bne.w   func_0AF912
        moveq   #4,d0
        bra.w   .bounce
| The player's X within the object's span, both ends in.
.span:
        move.w  object_box_left(a0),d1
        cmp.w   player_x(a2),d1
        bhi.s   .return_late
        add.w   object_width(a0),d1
        cmp.w   player_x(a2),d1
        bcs.s   .return_late
        move.w  player_y(a2),player_ground_y(a2)
        tst.b   reland_delay(a2)
        beq.w   func_0A8B84
        bra.w   func_0AF912

| From the side: an object falling onto a powered player from no higher
| than 16 pixels below the box top is pushed back up (with a sound when it
| falls fast); any other object below kind 8 may hurt the player.
.side:
        tst.b   reland_delay(a2)
        bne.s   .return_late
        cmpi.b  #8,d4
        bcc.w   func_0AF914
        tst.b   object_form(a2)
        beq.s   .hurt
        tst.b   object_move_mode(a2)
        bne.s   .hurt
        tst.b   object_move_mode(a0)
        bne.s   .hurt
        btst    #1,object_type_flags_2(a0)
        bne.s   .hurt
        tst.b   object_type_flags_4(a0)
        bmi.s   .hurt
        move.w  (contact_box+2).w,d1
        addi.w  #16,d1
        cmp.w   object_y(a0),d1
        bcs.s   .hurt
        tst.b   object_airborne(a0)
        beq.s   .return_late
        tst.b   object_y_dir(a0)
        bne.s   .push_up
        cmpi.w  #2,object_y_speed(a0)
        bcs.s   .push_up
        move.l  d0,-(sp)
        moveq   #59,d0
        jsr     (func_1FD922).l            | play the push-back sound
        move.l  (sp)+,d0
.push_up:
        st      object_y_dir(a0)
.return_late:
        bra.w   func_0AF912

| The hit on the player; only a power-up's invulnerability (result 1)
| turns it into damage 1 to the object.
.hurt:
        tst.b   object_highlight(a5)
        bne.s   .return_late
        btst    #6,object_type_flags_3(a5)
        beq.s   .return_late
        move.w  object_kind(a0),d7
        jsr     (func_0B356C).l
        tst.l   d0
        ble.s   .return_late
        moveq   #1,d0
        bra.w   .damage
| The room up to the common return holds nothing this program reaches.
        .fill   (0x0AF912 - 0x0AF620 - (. - func_0AF620)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF620, 0x0AF620, 0x0AF912
