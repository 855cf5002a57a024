| The player at a level start: the character chosen for the level, the
| controlled record placed at its start point (or at a restart's point), the
| camera centred on it and both records reset to standing; the type set-up of
| the two characters, the second character brought into play, the new game's
| records and the start markers of the layout.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B3016
| Placement at a level start or restart. Nothing in map mode (level 0).
| With character_select set, the level's pair either sits in
| main_character_level_list (main character, character_select := 1) or the
| second character plays it (character_select := $FF, record B current).
| The main character's lives and health are kept for the level flow. A
| restart takes restart_point once; a level start takes the start marker
| that the level's level_flag_table byte names, else the record's own start
| entry for the level's parity. Then the camera, the type set-up, the
| health back after a lost life, the reset, the power option, and on into
| the other record's set-up and reset, which returns.
| In: none. Out: none. Changes D0-D3 and A0; on a level start also A3-A5,
| D6 and D7 (the marker search).
        CHANGES func_0B3016, d0, d1, d2, d3, d6, d7, a0, a3, a4, a5
func_0B3016:
        tst.w   (level_number).w
        bne.s   .play
        rts                                | map mode has no player
.play:
        clr.l   (level_counters).w         | both counters
        move.l  #player_record_a,(player_object_ptr).w
        move.l  #player_record_b,(player_other_ptr).w
        clr.b   (alt_character_flag).w
        clr.b   (second_record_active).w
        tst.b   (character_select).w
        beq.s   .save
        st      (character_select).w
        move.w  (level_number).w,d0
        lsr.w   #1,d0
        lea     (main_character_level_list).l,a0
.next_listed:
        move.b  (a0)+,d1
        bmi.s   .second
        cmp.b   d0,d1
        bne.s   .next_listed
        move.b  #1,(character_select).w    | a level of the main character's
        bra.s   .save
.second:
        st      (alt_character_flag).w
        st      (second_record_active).w
        move.l  #player_record_b,(player_object_ptr).w
        move.l  #player_record_a,(player_other_ptr).w
        bra.s   .place
.save:
        move.w  (player_record_a+player_lives).w,(saved_player_values).w
        move.w  (player_record_a+player_health).w,(saved_player_values+4).w
        move.w  (player_record_b+player_lives).w,(saved_player_values+2).w
.place:
        movea.l (player_object_ptr).w,a0
        tst.b   (restart_point+4).w
        beq.s   .level_start
        move.w  (restart_point).w,d2       | a restart: its point, once
        move.w  d2,player_x(a0)
        move.w  (restart_point+2).w,d3
        move.w  d3,player_y(a0)
        clr.b   (restart_point+4).w
        clr.b   (exit_state+6).w
        bra.s   .camera
.level_start:
        move.w  (level_number).w,d0
        move.w  d0,d1
        lsr.w   #1,d1
        lea     (level_flag_table).w,a3
        move.b  0(a3,d1.w),d1
        smi     (level_start_flag).w
        andi.w  #7,d1                      | the start marker to look for
        beq.s   .own_entry
        jsr     (func_0A8D6C).l
        bne.s   .set_position
.own_entry:
        moveq   #1,d0
        and.w   (level_number).w,d0
        lsl.w   #2,d0                      | the entry for the level's parity
        movem.w start_points(a0,d0.w),d2-d3
.set_position:
        move.w  d2,player_x(a0)
        move.w  d2,player_prev_x(a0)
        move.w  d3,player_y(a0)
        move.w  d3,player_prev_y(a0)
.camera:
        bsr.w   func_0B2F9E
        tst.b   (alt_character_flag).w     | Z: the main character's set-up
        bsr.w   func_0B32B4
        tst.b   player_lives_held(a0)
        beq.s   .reset
        clr.w   player_state_word(a0)      | back after a lost life
        move.w  player_base_health(a0),player_health(a0)
        move.w  player_base_health(a0),player_max_health(a0)
.reset:
        bsr.w   func_0B312C
        tst.b   (option_bytes+8).w
        beq.s   func_0B311E
        move.b  #1,object_form(a0)         | starts powered
        ENDS_AT func_0B3016, 0x0B3016, 0x0B311E

| Type set-up and reset of the other record (player_other_ptr): the main
| character's set-up when the second character is controlled.
| In: none. Out: A0 = the other record. Changes D0.
        CHANGES func_0B311E, d0, a0, func_0B32B4, func_0B312C
func_0B311E:
        movea.l (player_other_ptr).w,a0
        move.b  (alt_character_flag).w,d0
        not.b   d0
        bsr.w   func_0B32B4

| Reset of the record A0 to standing: the box origin and the ground mark from
| the position, the standard box, no motion, no animation, no attachment,
| 100 frames of invulnerability. Position, lives, health values, start
| points and the kind word stay; variant_b stays while option byte
| $FFFD06 is set.
| In: A0 = player record. Out: none. Changes nothing else.
        CHANGES func_0B312C
func_0B312C:
        move.w  player_x(a0),object_box_left(a0)
        move.w  player_y(a0),object_box_top(a0)
        move.w  player_y(a0),player_ground_y(a0)
        move.w  #8,object_half_width(a0)
        move.w  #16,object_width(a0)
        move.w  #16,object_height(a0)
        move.b  #1,object_frame_timer(a0)
        move.b  #1,object_frame_length(a0)
        move.b  #1,object_x_dir(a0)
        move.b  #1,spin_timer(a0)
        move.b  #1,spin_sense(a0)
        move.b  #1,player_momentum_dir(a0)
        move.b  #1,player_push2_dir(a0)
        move.b  #1,player_last_move(a0)
        move.b  #1,player_anim_request(a0)
        move.b  #0xFF,object_facing_x(a0)
        move.b  #0xFF,object_facing_y(a0)
        st      object_script(a0)
        st      player_was_airborne(a0)
        st      object_airborne(a0)
        st      player_aim_facing(a0)
        st      player_y_mark(a0)
        st      player_thrown(a0)
        move.w  #0x38C8,object_bucket(a0)
        move.l  #layer_a,player_layer(a0)
        move.w  #100,object_invuln_timer(a0)
        clr.b   object_form(a0)
        clr.b   object_space(a0)
        clr.b   object_highlight(a0)
        clr.b   object_map_flags(a0)
        clr.b   object_move_mode(a0)
        clr.b   object_y_dir(a0)
        clr.b   player_crouch(a0)
        clr.b   player_reach_up(a0)
        clr.b   reland_delay(a0)
        clr.b   turn_delay(a0)
        clr.b   player_prev_map_flags(a0)
        clr.b   hidden(a0)
        clr.b   player_stance_copy(a0)
        clr.b   player_third_latch(a0)
        clr.b   shot_cooldown(a0)
        clr.b   player_layer_offset(a0)
        clr.b   player_script_byte(a0)
        clr.b   player_brake(a0)
        clr.b   object_fuel_used(a0)
        clr.w   object_anim_step(a0)
        clr.w   object_idle_count(a0)
        clr.w   object_surface_angle(a0)
        clr.w   object_surface_cell(a0)
        clr.w   arrival_state(a0)
        clr.w   player_impact(a0)
        clr.w   player_angle_timers(a0)
        clr.w   object_layout_slot(a0)
        clr.w   player_stance(a0)
        clr.w   speed_limit(a0)
        clr.w   player_air_counter(a0)
        clr.w   attached_kind(a0)
        clr.w   player_grab_stance(a0)
        clr.w   player_contact_kind(a0)
        clr.w   ride_state(a0)
        clr.w   player_state_word(a0)
        clr.w   player_slow(a0)
        clr.w   player_landing_word(a0)
        clr.w   player_fuel_icon(a0)
        clr.w   player_carry_mode(a0)
        clr.w   object_weapon(a0)
        clr.w   player_protect_count(a0)
        clr.w   player_thrust_count(a0)
        clr.w   player_empty_jump_count(a0)
        clr.w   player_fuel_word(a0)
        clr.l   object_x_speed(a0)
        clr.l   object_y_speed(a0)
        clr.l   player_momentum(a0)
        clr.l   player_push2(a0)
        clr.l   player_contact_object(a0)
        clr.l   player_attached(a0)
        clr.l   ride_target(a0)
        clr.l   player_ride_piece(a0)
        clr.l   ride_width(a0)
        clr.l   player_block_top(a0)
        clr.l   player_block_bottom(a0)
        clr.l   player_block_left(a0)
        clr.l   player_block_right(a0)
        clr.l   player_puff_hold(a0)
        tst.b   (option_bytes+11).l
        bne.w   .done
        clr.b   variant_b(a0)              | the second set goes without the option
.done:
        rts
        ENDS_AT func_0B311E, 0x0B311E, 0x0B32B4

| Type set-up of the record A0 by the Z flag the caller leaves: set, the main
| character ($7000, limits 3/3/7/4); clear, the second character ($7001,
| limits 2/2/5/4, the run limit 7 while character_select is negative).
| In: A0 = player record, Z. Out: none. Changes nothing else.
        CHANGES func_0B32B4
func_0B32B4:
        beq.s   .main
        move.w  #0x7001,object_kind(a0)
        move.b  #2,limit_ground(a0)
        move.b  #2,limit_air(a0)
        move.b  #5,limit_run(a0)
        tst.b   (character_select).w
        bpl.s   .second_air
        move.b  #7,limit_run(a0)           | the second character plays the level
.second_air:
        move.b  #4,limit_run_air(a0)
        rts
.main:
        move.w  #0x7000,object_kind(a0)
        move.w  #0x0303,limit_ground(a0)   | and limit_air
        move.b  #7,limit_run(a0)
        move.b  #4,limit_run_air(a0)
        rts
        ENDS_AT func_0B32B4, 0x0B32B4, 0x0B32FC

| The second character comes into play at the touched object: the other
| record set up and reset, health 3/3/3, at the object's X and the top of
| the screen, falling in (arrival_state 4) until it lands and takes control.
| In: A0 = the touched object. Out: none. A0-A2 kept; changes D0.
        CHANGES func_0B32FC, d0
func_0B32FC:
        movem.l a0-a2,-(sp)
        move.b  #0xFF,(second_record_active).w
        jsr     (func_0B311E).l
        move.w  #3,player_health(a0)
        move.w  #3,player_max_health(a0)
        move.w  #3,player_base_health(a0)
        movea.l (sp),a1                    | the touched object
        move.w  player_x(a1),d0
        move.w  d0,player_x(a0)
        move.w  d0,player_prev_x(a0)
        move.w  d0,object_box_left(a0)
        move.w  (camera_y).l,d0            | the top of the screen
        move.w  d0,player_y(a0)
        move.w  d0,player_prev_y(a0)
        move.w  d0,object_box_top(a0)
        move.w  d0,player_ground_y(a0)
        move.b  #4,arrival_state(a0)
        movem.l (sp)+,a0-a2
        rts
        ENDS_AT func_0B32FC, 0x0B32FC, 0x0B334E

| The new game's records: both cleared (up to saved_player_values), the main
| character with the start health and lives, the second character with
| health 3 (5 while character_select is set, then its second set of
| contact animations when option byte $FFFD06 is set) and 3 lives; the score
| and its thresholds from zero, the first extra life at 1000.
| In: none. Out: A0 = player_record_a, A1 = player_record_b; no data
| register changed.
        CHANGES func_0B334E, a0, a1, func_0B6FBA
func_0B334E:
        lea     (player_record_a).w,a0
        lea     (saved_player_values).w,a1
        jsr     (func_0B6FBA).l
        lea     (player_record_a).w,a0
        lea     (player_record_b).w,a1
        move.w  (start_health).w,player_health(a0)
        move.w  (start_health).w,player_max_health(a0)
        move.w  (start_health).w,player_base_health(a0)
        move.w  (start_lives).w,player_lives(a0)
        clr.w   player_start_effect(a0)
        tst.b   (character_select).w
        bne.s   .select
        move.w  #3,player_health(a1)
        move.w  #3,player_max_health(a1)
        move.w  #3,player_base_health(a1)
        move.w  #3,player_lives(a1)
        clr.w   player_start_effect(a1)
        bra.s   .score
.select:
        move.w  #5,player_health(a1)
        move.w  #5,player_max_health(a1)
        move.w  #5,player_base_health(a1)
        move.w  #3,player_lives(a1)
        tst.b   (option_bytes+11).w
        beq.s   .score
        st      variant_b(a1)
.score:
        move.l  #1000,(score_thresholds+2).w
        clr.w   (score_thresholds).w
        clr.l   (score).w
        rts
        ENDS_AT func_0B334E, 0x0B334E, 0x0B33D8

| A start marker of the layout: entry D0.b of both records' start tables :=
| (marker X + 8, row x 16 + 16). The table holds numbers 0 and 1; a larger
| number writes on past it, into the rest of the record and beyond.
| In: D0.b = start number, D1.w = marker X, D7.w = marker row. Out: none.
| Changes D0 and D1; A0 and A1 kept.
        CHANGES func_0B33D8, d0, d1
func_0B33D8:
        movem.l a0-a1,-(sp)
        lea     (player_record_a+start_points).w,a0
        lea     (player_record_b+start_points).w,a1
        andi.w  #0x00FF,d0
        lsl.w   #2,d0
        addq.w  #8,d1
        move.w  d1,0(a0,d0.w)
        move.w  d1,0(a1,d0.w)
        move.w  d7,d1
        lsl.w   #4,d1
        addi.w  #16,d1
        move.w  d1,2(a0,d0.w)
        move.w  d1,2(a1,d0.w)
        movem.l (sp)+,a0-a1
        rts
        ENDS_AT func_0B33D8, 0x0B33D8, 0x0B340A

| The current player's contact set-up, once a level frame before the
| objects run: whether the action button may take objects up this frame
| (the main character only, and only while it climbs, holds, carries,
| acts and shields nothing), the contact box (the stored box moved by this
| frame's motion, inset 4 at the sides and 2 at top and bottom, its point
| at X and the box's middle), the side point X +/- (side_offset + 8), ahead
| when facing left, and this frame's motion as magnitudes and directions.
| In: none. Out: A0 = the current player record. Changes D0-D4.
        CHANGES func_0B340A, d0, d1, d2, d3, d4, a0
func_0B340A:
        movea.l (player_object_ptr).w,a0
        clr.b   (contact_flag).w
        tst.b   (alt_character_flag).w
        bne.s   .box
        tst.b   player_four_way(a0)
        bne.s   .box
        tst.b   player_contact_action(a0)
        bne.s   .box
        tst.b   player_third_latch(a0)
        bne.s   .box
        tst.w   attached_kind(a0)
        bne.s   .box
        tst.b   player_action(a0)
        bgt.s   .box
        tst.b   player_protect_count(a0)
        bne.s   .box
        st      (contact_flag).w
.box:
        move.w  player_x(a0),d0
        sub.w   player_prev_x(a0),d0       | this frame's motion
        move.w  player_y(a0),d1
        sub.w   player_prev_y(a0),d1
        move.w  d0,d2
        add.w   object_box_left(a0),d2
        move.w  d1,d3
        add.w   object_box_top(a0),d3
        move.w  d2,d4
        add.w   object_width(a0),d4
        subq.w  #4,d4
        move.w  d4,(contact_box+8).w
        move.w  d3,d4
        add.w   object_height(a0),d4
        subq.w  #2,d4
        move.w  d4,(contact_box+10).w
        move.w  object_height(a0),d4
        lsr.w   #1,d4
        add.w   d3,d4
        move.w  d4,(current_box+2).w
        addq.w  #4,d2
        move.w  d2,(contact_box).w
        addq.w  #2,d3
        move.w  d3,(contact_box+2).w
        move.w  player_x(a0),(current_box).w
        move.b  side_offset(a0),d2
        ext.w   d2
        addq.w  #8,d2
        move.w  player_x(a0),d3
        tst.b   object_facing_x(a0)
        bmi.s   .side
        neg.w   d2
.side:
        add.w   d2,d3
        move.w  d3,side_x(a0)
        clr.b   player_motion_x_dir(a0)
        tst.w   d0
        bpl.s   .x_size
        st      player_motion_x_dir(a0)
        neg.w   d0
.x_size:
        move.w  d0,player_motion_x(a0)
        bne.s   .vertical
        move.b  #1,player_motion_x_dir(a0)
.vertical:
        clr.b   player_motion_y_dir(a0)
        tst.w   d1
        bpl.s   .y_size
        st      player_motion_y_dir(a0)
        neg.w   d1
.y_size:
        move.w  d1,player_motion_y(a0)
        bne.s   .done
        move.b  #1,player_motion_y_dir(a0)
.done:
        rts
        ENDS_AT func_0B340A, 0x0B340A, 0x0B34DC

        CODE    0x0B34DC

| A landing: the main character's landing recoil from its fall speed (2 per
| whole pixel a frame, at most 16; nothing below 2 pixels a frame), then the
| landing shake of the current record.
| In: none. Out: none. A0 kept; changes D0.
| The list names D0; the landing shake func_0B350A it calls may break
| the shield (func_0B38DE), whose registers change as well.
        CHANGES func_0B34DC, d0, func_0B350A
func_0B34DC:
        tst.b   (alt_character_flag).w
        bne.s   .shake
        move.w  (player_record_a+object_y_speed).w,d0
        add.w   d0,d0
        cmpi.w  #3,d0
        bcs.s   .shake
        cmpi.w  #16,d0
        bls.s   .recoil
        moveq   #16,d0
.recoil:
        move.b  d0,(player_record_a+player_impact).w
        clr.b   (player_record_a+player_reach_up).w
.shake:
        move.l  a0,-(sp)
        movea.l (player_object_ptr).w,a0
        bsr.s   func_0B350A
        movea.l (sp)+,a0
        rts
        ENDS_AT func_0B34DC, 0x0B34DC, 0x0B350A

| The landing shake of the record A0 after a fall from player_y_mark: none
| while a shake runs, on an attachment of contact kind 11 or without a fall
| start; 512 pixels or more break a level of the protective state; from 208
| pixels a shake by class (208, 336, 464 and more) with the thud, sound 57.
| In: A0 = player record. Out: none. Changes D0.
| The list names D0; a fall of 512 pixels or more with a protection
| level calls the shield break func_0B38DE, whose registers change as
| well.
        CHANGES func_0B350A, d0, func_0B38DE
func_0B350A:
        tst.w   (shake_index_b).w
        bne.s   .done
        cmpi.b  #11,player_held_kind(a0)
        beq.s   .done
        tst.w   player_y_mark(a0)
        bmi.s   .done
        move.w  player_y(a0),d0
        sub.w   player_y_mark(a0),d0       | the height fallen
        bmi.s   .done
        tst.b   player_protect_count(a0)
        beq.s   .class
        cmpi.w  #512,d0
        bcs.s   .class
        move.w  d0,-(sp)
        jsr     (func_0B38DE).l
        move.w  (sp)+,d0
.class:
        subi.w  #208,d0
        bmi.s   .done
        lsr.w   #7,d0
        cmpi.w  #2,d0
        bls.s   .start
        moveq   #2,d0
.start:
        add.w   d0,d0
        move.w  landing_shake_table(pc,d0.w),(shake_index_b).w
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.done:
        rts
        ENDS_AT func_0B350A, 0x0B350A, 0x0B3564
