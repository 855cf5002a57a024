| The player's frame entry and control: which record the joypad drives this
| frame, the hand-over to the second character once it has landed, the
| uncontrolled record's physics while it is near the view, the controlled
| record's movement constants, actions and D-pad, the walk steps of the
| push speed, up and the jump, and the control's common exit.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B3A5E
| The player's part of a level frame. With one record in play record A is
| controlled; with the second character selected record B is, every frame.
| Otherwise the controlled record (A, or B after the hand-over) runs the
| control and the other one the visibility step; the frame record B, still
| arriving, stands inside the margins, it takes over: its sound, its state
| cleared, the pointers swapped and the camera's follow window put around
| it.
| In: none. Out: none. Clobbers everything but A6, USP too.
        CHANGES func_0B3A5E, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0B3A5E:
        tst.b   (second_record_active).w
        beq.w   func_0B3B04
        tst.b   (character_select).w
        bmi.w   func_0B3AF6
        tst.b   (alt_character_flag).w
        beq.s   .main_controlled
        lea     (player_record_b).w,a0
        bsr.w   func_0B3B10
        lea     (player_record_a).w,a0
        move.l  a0,(player_other_ptr).w
        bra.w   func_0B3AD8
.main_controlled:
        lea     (player_record_a).w,a0
        bsr.w   func_0B3B10
        lea     (player_record_b).w,a0
        move.l  a0,(player_other_ptr).w
        bsr.s   func_0B3AD8
        cmpi.b  #4,object_contact_state(a0)
        bne.s   .done
        tst.b   object_airborne(a0)
        bne.s   .done
        move.l  d0,-(sp)
        moveq   #40,d0
        jsr     (func_1FD922).l            | the second character's arrival
        move.l  (sp)+,d0
        clr.b   object_contact_state(a0)
        st      (alt_character_flag).w
        move.l  a0,(player_object_ptr).w
        move.l  #0xFFFFFA06,(player_other_ptr).w
        move.w  (camera_x).w,d2
        move.w  (camera_y).w,d3
        move.w  player_x(a0),d0
        bra.w   func_0B2FEE
.done:
        rts

| The uncontrolled record's step: its off-screen copy from the window
| test, then, while it lies within the test's margins, the speed
| composition and the physics; farther away it stays where it is.
| In: A0 = record. Out: A0 kept; the physics' results.
        CHANGES func_0B3AD8, func_0B07BE, func_0B3AEC, func_0B3AF4
func_0B3AD8:
        clr.w   (object_no_draw_flag).w
        bsr.w   func_0B07BE
        move.b  (object_no_draw_flag).w,player_offscreen(a0)
        tst.l   (offscreen_side_flags).w
        bne.s   func_0B3AF4

| Movement without control: the speed composition, then the physics, whose
| return ends it.
| In: A0 = record. Out: A0 kept; the physics' results.
        CHANGES func_0B3AEC, func_0B4FA6, func_0B419A
func_0B3AEC:
        bsr.w   func_0B4FA6
        bra.w   func_0B419A

| The shared bare return.
        CHANGES func_0B3AF4
func_0B3AF4:
        rts

| Record B controlled, record A the other.
| In: none. Out: as func_0B3B10.
        CHANGES func_0B3AF6, a0, func_0B3B10
func_0B3AF6:
        lea     (player_record_b).w,a0
        move.l  #0xFFFFFA06,(player_other_ptr).w
        bra.s   func_0B3B10

| Record A controlled, record B the other, running on into the control.
| In: none. Out: as func_0B3B10.
        CHANGES func_0B3B04, a0, func_0B3B10
func_0B3B04:
        lea     (player_record_a).w,a0
        move.l  #0xFFFFFAEE,(player_other_ptr).w

| The control of the record the joypad drives. While the camera follows
| something else the record is window-tested first and not moved at all
| beyond the margins; a locked record only moves. Otherwise the movement
| constants for its situation, the timer, the four-way and carry modes
| (their own routines), the speed composition and the physics, the death
| check, the hurt timer, then the controls: the first action (run, or the
| thrust with the first carried item), down (crouch, the drops, the faster
| fall), the third action (fire, release, the grab stance, the reach), and
| left, which ends in one of the walk steps or the right step.
| In: A0 = player record. Out: A0 kept. Clobbers D0-D7, A1-A6 as the
| routines it calls do.
        CHANGES func_0B3B10, d0, func_0B07BE, func_0B4FA6, func_0B419A, func_0B361C, func_0B530E, func_0B5346, func_0B5270, func_0B510E, func_0B38DE, func_0B54E0, func_0B3AF4, func_0B3AEC, func_0B49A8, func_0B4B04, func_0B416C, func_0B3F60, func_0B3F70, func_0B3FA4
func_0B3B10:
        clr.b   player_offscreen(a0)
        tst.l   (camera_table_ptr).w
        beq.s   .lock
        clr.w   (object_no_draw_flag).w
        bsr.w   func_0B07BE
        move.b  (object_no_draw_flag).w,player_offscreen(a0)
        tst.l   (offscreen_side_flags).w
        bne.s   func_0B3AF4
.lock:
        tst.b   player_control_lock(a0)
        bne.w   func_0B3AEC
        move.l  a0,(player_object_ptr).w
        tst.b   player_fuel_icon(a0)
        bne.s   .carrying
        tst.b   player_puff_hold(a0)
        bne.s   .slowed
        move.l  #0x5000,(move_accel).w
        move.l  #0x1000,(run_accel).w
        move.l  #0x3000,(push_decay).w
        move.l  #0x4000,(turn_brake).w
        move.l  #0x8000,(run_turn_brake).w
        bra.s   .delay
.slowed:
        move.l  #0x06AA,(move_accel).w
        move.l  #0x0200,(run_accel).w
        move.l  #0x0400,(push_decay).w
        move.l  #0x0555,(turn_brake).w
        move.l  #0x0CCC,(run_turn_brake).w
        bra.s   .delay
.carrying:
        clr.l   (move_accel).w
        clr.l   (run_accel).w
        move.l  #0x2000,(push_decay).w
        move.l  #0x4000,(turn_brake).w
        move.l  #0x8000,(run_turn_brake).w
.delay:
        tst.b   reland_delay(a0)
        beq.s   .modes
        subq.b  #1,reland_delay(a0)
.modes:
        tst.b   player_four_way(a0)
        bne.w   func_0B49A8
        tst.b   player_carry_mode(a0)
        bne.w   func_0B4B04
        bsr.w   func_0B4FA6
        bsr.w   func_0B419A
        tst.b   player_lives_held(a0)
        bne.w   func_0B416C
        bsr.w   func_0B361C
        bne.w   func_0B416C
        tst.b   player_hurt_timer(a0)
        beq.s   .main_only
        tst.b   object_airborne(a0)
        bne.s   .hurt_in_the_air
        clr.b   player_hurt_timer(a0)
        bra.s   .main_only
.hurt_in_the_air:
        subq.b  #1,player_hurt_timer(a0)
        tst.b   object_y_dir(a0)
        bne.w   func_0B416C
.main_only:
        tst.b   (alt_character_flag).w
        bne.s   .limits
        tst.b   player_contact_action(a0)
        bne.w   func_0B416C
        tst.b   player_direction_lock(a0)
        bgt.s   .limits
        bmi.s   .lunge_left
        tst.b   (item_action).w
        beq.s   .free
        tst.b   (button_right).w
        bne.s   .limits
        bra.s   .free
.lunge_left:
        tst.b   (item_action).w
        beq.s   .free
        tst.b   (button_left).w
        bne.s   .limits
.free:
        move.b  #1,player_direction_lock(a0)
.limits:
        move.b  player_walk_limit(a0),player_speed_cap+1(a0)
        tst.b   object_airborne(a0)
        beq.s   .first_action
        move.b  player_air_walk_limit(a0),player_speed_cap+1(a0)
.first_action:
        clr.b   player_run(a0)
        move.b  #1,player_h_input(a0)
        tst.b   (action_flags).w
        beq.s   .down
        tst.b   player_fuel_icon(a0)
        bne.s   .thrust
        move.b  player_run_limit(a0),player_speed_cap+1(a0)
        tst.b   object_airborne(a0)
        beq.s   .running
        move.b  player_air_run_limit(a0),player_speed_cap+1(a0)
.running:
        st      player_run(a0)
        bra.s   .down
.thrust:
        addi.l  #0xA000,player_momentum(a0)
        move.b  player_aim_facing(a0),player_momentum_dir(a0)
.down:
        tst.b   (button_down).w
        bne.s   .down_held
        clr.b   player_crouch(a0)
        clr.b   player_down_latch(a0)
        tst.b   (alt_character_flag).w
        bne.s   .second_counter
        tst.b   player_air_counter(a0)
        beq.w   .third
        bpl.s   .count_down
        clr.b   player_air_counter(a0)
        bra.w   .third
.count_down:
        subq.b  #1,player_air_counter(a0)
        bra.w   .third
.second_counter:
        tst.b   player_air_counter(a0)
        beq.w   .third
        tst.b   object_y_dir(a0)
        bpl.w   .third
        clr.b   player_air_counter(a0)
        bra.w   .third
.down_held:
        tst.b   player_bounce_item(a0)
        bne.s   .down_with_the_item
        move.b  #1,player_direction_lock(a0)
        tst.b   player_fuel_icon(a0)
        beq.s   .down_plain
        tst.b   object_airborne(a0)
        bne.s   .crouch_carrying
        tst.b   (jump_action).w
        beq.s   .crouch_carrying
        bsr.w   func_0B530E                | drop the first carried item
        st      player_jump_latch(a0)
.crouch_carrying:
        st      player_crouch(a0)
        clr.b   player_air_counter(a0)
        bra.s   .third
.down_plain:
        tst.b   object_airborne(a0)
        bne.s   .down_in_the_air
        st      player_crouch(a0)
        bra.s   .third
.down_in_the_air:
        tst.b   object_y_dir(a0)
        bmi.s   .fall_adjustment
        tst.w   object_y_speed(a0)
        beq.s   .fall_adjustment
        tst.b   player_down_latch(a0)
        bne.s   .fall_adjustment
        tst.b   player_air_counter(a0)
        bne.s   .fall_adjustment
        st      player_down_latch(a0)
        move.b  #0xFC,player_air_counter(a0)
        bra.s   .fall_adjustment
.down_with_the_item:
        bmi.s   .fall_adjustment
        tst.b   (jump_action).w
        beq.s   .fall_adjustment
        bsr.w   func_0B5346                | drop the bouncing item
        st      player_jump_latch(a0)
        bra.s   .third
.fall_adjustment:
        tst.b   object_airborne(a0)
        beq.s   .third
        move.l  #0x2800,d0
        tst.b   object_y_dir(a0)
        bpl.s   .adjust
        not.l   d0
.adjust:
        add.l   d0,object_y_speed(a0)
        bpl.s   .third
        neg.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
.third:
        tst.b   (item_action).w
        bne.s   .third_held
.third_released:
        clr.b   player_third_latch(a0)
        tst.b   (alt_character_flag).w
        bne.w   .left
        clr.b   player_grab_stance(a0)
        clr.b   player_shot_cooldown(a0)
        bra.w   .left
.third_held:
        tst.b   (alt_character_flag).w
        bne.w   .third_second
        tst.b   player_protect_count(a0)
        beq.s   .third_main
        move.l  a0,-(sp)
        bsr.w   func_0B38DE                | the press breaks the shield
        movea.l (sp)+,a0
        bra.s   .third_released
.third_main:
        tst.b   object_hold_word(a0)
        bne.s   .holding
        tst.w   player_fuel_icon(a0)
        bne.w   .left
        move.b  (joypad_buttons).w,d0
        andi.b  #0x0C,d0
        beq.s   .stance
        tst.b   player_grab_stance(a0)
        bne.s   .stance
        clr.b   player_grab_stance(a0)
        clr.b   player_shot_cooldown(a0)
        bra.w   .left
.stance:
        tst.b   object_airborne(a0)
        bne.s   .no_stance
        tst.b   player_crouch(a0)
        bne.s   .no_stance
        cmpi.w  #3,object_x_speed(a0)
        bhi.s   .no_stance
        tst.b   player_stance(a0)
        beq.s   .grab
        cmpi.b  #4,player_stance(a0)
        bne.s   .no_stance
.grab:
        st      player_grab_stance(a0)
        bra.w   .left
.no_stance:
        clr.b   player_grab_stance(a0)
        clr.b   player_shot_cooldown(a0)
        bra.w   .left
.holding:
        clr.b   player_grab_stance(a0)
        tst.b   player_third_latch(a0)
        bne.w   .left
        cmpi.b  #9,player_held_kind(a0)
        bne.s   .release
        tst.b   (button_down).w
        beq.s   .fire
        tst.b   player_momentum_dir(a0)
        ble.s   .fire
        tst.b   object_airborne(a0)
        bne.s   .fire
.release:
        bsr.w   func_0B54E0
        bra.s   .left
.fire:
        bsr.w   func_0B5270
        bra.s   .left
.third_second:
        tst.b   player_third_latch(a0)
        bne.s   .left
        tst.b   player_stance(a0)
        beq.s   .second_free
        cmpi.b  #4,player_stance(a0)
        bne.s   .left
.second_free:
        tst.b   player_contact_action(a0)
        bne.s   .left
        tst.w   object_hold_word(a0)
        bne.s   .second_release
        tst.b   player_crouch(a0)
        bne.s   .left
        move.b  #1,player_contact_action(a0)
        st      player_third_latch(a0)
        clr.w   object_anim_step(a0)
        bra.s   .left
.second_release:
        st      player_third_latch(a0)
        move.b  #3,player_contact_action(a0)
        clr.w   object_anim_step(a0)
        bsr.w   func_0B54E0
.left:
        tst.b   (button_left).w
        beq.w   func_0B3FA4
        tst.b   (alt_character_flag).w
        beq.s   .left_pressed
        tst.b   player_contact_action(a0)
        beq.s   .left_pressed
        tst.b   player_aim_facing(a0)
        beq.w   func_0B3FA4
.left_pressed:
        st      player_h_input(a0)
        tst.b   player_fuel_icon(a0)
        bne.s   .left_lock
        tst.b   player_bounce_item(a0)
        ble.s   .left_lock
        tst.b   (jump_action).w
        bne.w   func_0B3FA4
        tst.b   player_script_byte(a0)
        bne.s   .left_lock
        move.l  #0x48000,object_y_speed(a0)
        bsr.w   func_0B510E                | the bouncing item's take-off
.left_lock:
        tst.b   player_direction_lock(a0)
        ble.w   func_0B3FA4
        tst.b   player_grab_stance(a0)
        beq.s   .left_crouch
        tst.b   player_contact_action(a0)
        bne.w   func_0B3FA4
        st      player_contact_action(a0)
        st      player_direction_lock(a0)
        st      player_aim_facing(a0)
        clr.w   object_anim_step(a0)
        bra.w   func_0B3FA4
.left_crouch:
        tst.b   object_airborne(a0)
        bne.s   .left_wall
        tst.b   player_crouch(a0)
        bne.w   func_0B3FA4
.left_wall:
        tst.b   object_move_mode(a0)
        bne.s   .left_mode_1
        btst    #2,object_map_flags(a0)
        bne.w   func_0B3FA4
        bra.s   .left_second_push
.left_mode_1:
        cmpi.b  #1,object_move_mode(a0)
        bne.s   .left_second_push
        btst    #3,object_map_flags(a0)
        bne.w   func_0B3FA4
.left_second_push:
        tst.b   player_push2_dir(a0)
        bne.s   .left_push
        move.l  #0x9C80,d0
        tst.b   player_run(a0)
        beq.s   .left_brake2
        move.l  #0x9D80,d0
.left_brake2:
        sub.l   d0,player_push2(a0)
        bpl.s   .left_push
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
.left_push:
        tst.b   player_momentum_dir(a0)
        beq.s   func_0B3F60
        bpl.s   func_0B3F70
        move.w  player_momentum(a0),d0
        cmp.w   player_speed_cap(a0),d0
        bcs.s   func_0B3F70
| The displacement word of this branch ($004E) is also a routine entry of
| the dispatch table that no code reaches: read as code from there it is
| an immediate word operation on A6, which the 68000 has no form of, and
| then the line-F word of the address $F90C, which traps.
        AT      0x0B3F54
        INNER_ENTRY func_0B3F56, 2
        CHANGES func_0B3F56, a6
        bhi.w   func_0B3FA4
        move.w  (push_decay+2).w,player_momentum+2(a0)
        bra.s   func_0B3FA4

| Braking step of a left press while the push moves right: the turn brake,
| or the running one, toward the left.
| In: A0 = player record. Out: as func_0B3F94.
        CHANGES func_0B3F60, d1, func_0B3F94
func_0B3F60:
        move.l  (turn_brake).w,d1
        tst.b   player_run(a0)
        beq.s   func_0B3F94
        move.l  (run_turn_brake).w,d1
        bra.s   func_0B3F94

| Accelerating step of a left press: the acceleration, or while running
| above the walking limit the running one (in the air plus the decay less
| $1000), toward the left.
| In: A0 = player record, D0.b = the push speed's pixels or what the steps
| before left there. Out: as func_0B3F94.
        CHANGES func_0B3F70, d1, func_0B3F94
func_0B3F70:
        move.l  (move_accel).w,d1
        tst.b   player_run(a0)
        beq.s   func_0B3F94
        cmp.b   player_walk_limit(a0),d0
        bls.s   func_0B3F94
        move.l  (run_accel).w,d1
        tst.b   object_airborne(a0)
        beq.s   func_0B3F94
        add.l   (push_decay).w,d1
        subi.l  #0x1000,d1

| Steps the push speed toward the left by D1, then keeps it for the next
| frame's decay.
| In: A0 = player record, D1.l = the step. Out: D6/D7 the new push speed
| and direction, D1 = push_decay.
        CHANGES func_0B3F94, d6, d7, func_0B508E, func_0B40C6
func_0B3F94:
        move.l  player_momentum(a0),d6
        move.b  player_momentum_dir(a0),d7
        bsr.w   func_0B508E
        bra.w   func_0B40C6

| The right step: the mirror image of the left press, its exits going on
| to up and the jump.
| In: A0 = player record, D0 as the control left it. Out: A0 kept.
        CHANGES func_0B3FA4, d0, d1, d6, d7, func_0B510E, func_0B50B0, func_0B40C6, func_0B40D6
func_0B3FA4:
        tst.b   (button_right).w
        beq.w   func_0B40D6
        tst.b   (alt_character_flag).w
        beq.s   .pressed
        tst.b   player_contact_action(a0)
        beq.s   .pressed
        tst.b   player_aim_facing(a0)
        bmi.w   func_0B40D6
.pressed:
        clr.b   player_h_input(a0)
        tst.b   player_fuel_icon(a0)
        bne.s   .lock
        tst.b   player_bounce_item(a0)
        ble.s   .lock
        tst.b   player_script_byte(a0)
        bne.s   .lock
        move.l  #0x48000,object_y_speed(a0)
        bsr.w   func_0B510E                | the bouncing item's take-off
.lock:
        tst.b   player_direction_lock(a0)
        ble.w   func_0B40D6
        tst.b   player_grab_stance(a0)
        beq.s   .crouch
        tst.b   player_contact_action(a0)
        bne.w   func_0B40D6
        st      player_contact_action(a0)
        clr.b   player_direction_lock(a0)
        clr.b   player_aim_facing(a0)
        clr.w   object_anim_step(a0)
        bra.w   func_0B40D6
.crouch:
        tst.b   object_airborne(a0)
        bne.s   .wall
        tst.b   player_crouch(a0)
        bne.w   func_0B40D6
.wall:
        tst.b   object_move_mode(a0)
        bne.s   .mode_1
        btst    #3,object_map_flags(a0)
        bne.w   func_0B40D6
        bra.s   .second_push
.mode_1:
        cmpi.b  #1,object_move_mode(a0)
        bne.s   .second_push
        btst    #2,object_map_flags(a0)
        bne.w   func_0B40D6
.second_push:
        tst.b   player_push2_dir(a0)
        bpl.s   .push
        move.l  #0x9C80,d0
        tst.b   player_run(a0)
        beq.s   .brake2
        move.l  #0x9D80,d0
.brake2:
        sub.l   d0,player_push2(a0)
        bpl.s   .push
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
.push:
        tst.b   player_momentum_dir(a0)
        bpl.s   .right_or_rest
        move.l  (turn_brake).w,d1
        tst.b   player_run(a0)
        beq.s   .step
        move.l  (run_turn_brake).w,d1
        bra.s   .step
.right_or_rest:
        bne.s   .accelerate
        move.w  player_momentum(a0),d0
        cmp.w   player_speed_cap(a0),d0
        bcs.s   .accelerate
        bhi.w   func_0B40D6
        move.w  (push_decay+2).w,player_momentum+2(a0)
        bra.w   func_0B40D6
.accelerate:
        move.l  (move_accel).w,d1
        tst.b   player_run(a0)
        beq.s   .step
        cmp.b   player_walk_limit(a0),d0
        bls.s   .step
        move.l  (run_accel).w,d1
        tst.b   object_airborne(a0)
        beq.s   .step
        add.l   (push_decay).w,d1
        subi.l  #0x1000,d1
.step:
        move.l  player_momentum(a0),d6
        move.b  player_momentum_dir(a0),d7
        bsr.w   func_0B50B0

| Keeps the stepped push speed and adds the decay back, which the next
| frame's speed composition takes off again: a held direction keeps the
| speed it has reached. Runs on into up and the jump.
| In: A0 = player record, D6/D7 = push speed and direction.
| Out: D1 = push_decay.
        CHANGES func_0B40C6, d1, func_0B40D6
func_0B40C6:
        move.l  d6,player_momentum(a0)
        move.b  d7,player_momentum_dir(a0)
        move.l  (push_decay).w,d1
        add.l   d1,player_momentum(a0)

| Up and the jump: the reach-up flag of the main character rising with
| nothing held; the jump latch released with the action; $2800 a frame
| more upward speed while rising; on the ground a take-off with its sound
| behind the latch, or the ready bouncing item's launch, unless something
| is above or the landing flag is set. Runs on into the exit.
| In: A0 = player record. Out: A0 kept.
        CHANGES func_0B40D6, func_0B50D0, func_0B510E, func_0B416C
func_0B40D6:
        tst.b   (button_up).w
        beq.s   .jump
        tst.b   (alt_character_flag).w
        bne.s   .jump
        tst.w   player_landing_word(a0)
        bne.s   .jump
        tst.w   object_hold_word(a0)
        bne.s   .jump
        tst.b   object_airborne(a0)
        beq.s   .jump
        tst.b   object_y_dir(a0)
        bpl.s   .jump
        st      player_reach_up(a0)
.jump:
        tst.b   (jump_action).w
        beq.s   .released
        tst.b   object_airborne(a0)
        beq.s   .ground
        tst.b   object_y_dir(a0)
        bpl.s   func_0B416C
        addi.l  #0x2800,object_y_speed(a0)
        bra.s   func_0B416C
.ground:
        btst    #0,object_map_flags(a0)
        bne.s   func_0B416C
        tst.b   (landing_flag).w
        bne.s   func_0B416C
        tst.b   player_bounce_item(a0)
        bne.s   .item
        tst.b   player_jump_latch(a0)
        bne.s   func_0B416C
        jsr     (func_0B50D0).l            | take off
        move.l  d0,-(sp)
        moveq   #71,d0
        jsr     (func_1FD922).l            | the jump's sound
        move.l  (sp)+,d0
        bra.s   func_0B416C
.item:
        bmi.s   func_0B416C
        tst.b   player_script_byte(a0)
        bne.s   func_0B416C
        move.l  #0x78000,object_y_speed(a0)
        jsr     (func_0B510E).l            | the bouncing item's launch
        move.b  #1,player_direction_lock(a0)
        clr.b   player_grab_stance(a0)
.released:
        clr.b   player_jump_latch(a0)

| The control's exit: the frame's contact bits kept, the move state from
| the side-wall contact longs (set straight from the tests, so that no
| register is needed), then the contact bits and the four contact longs
| cleared for the next frame.
| In: A0 = player record. Out: A0 kept; no register changed.
        CHANGES func_0B416C
func_0B416C:
        move.b  object_map_flags(a0),player_prev_map_flags(a0)
        tst.b   player_block_left(a0)
        sgt     (player_move_state).w
        bgt.s   .clear
        tst.b   player_block_right(a0)
        sgt     (player_move_state).w
.clear:
        clr.b   object_map_flags(a0)
        clr.l   player_block_top(a0)
        clr.l   player_block_bottom(a0)
        clr.l   player_block_left(a0)
        clr.l   player_block_right(a0)
        rts
        ENDS_AT func_0B3A5E, 0x0B3A5E, 0x0B419A
