| The player's physics step: the hidden options, the invulnerability
| timer, the death fall, gravity and the glide, the collision probe's set-up
| and the hand-over to the movement mode's probe or the full collision pass.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B419A
| One frame of physics of a player record. The player itself is moved only
| by the death fall's screen-edge clamp and the fall-off rescue; otherwise
| the step prepares the probe (its position, the local frame of a ridden
| pool-B piece, the collision layer and this frame's step, at most 14
| pixels a direction) and hands over: in the air or riding an object to
| the full collision pass; on the ground it calls the movement mode's
| probe entry (the mode times 4 into the probe stubs, unchecked) and then
| goes on to the collision response, or, when that probe left the player
| airborne off a pool-B piece, releases the piece and commits the probe
| position in the piece's frame. A record that may not move this frame
| ends at the bare return.
| In: A0 = player record. Out: A0 kept; the end of the collision chain it
| hands over to. D0-D4, A4 and A5 changed.
        CHANGES func_0B419A, d0, d1, d2, d3, d4, a4, a5, func_1FD83C, func_0A4C64, func_0B510E, func_0B492A, func_0B44E6, func_0B44EA, func_0B44EE, func_0B44F2, func_0A8B2A, func_0B4840, func_0B44F6, func_0B460C, func_0B4842
func_0B419A:
        clr.b   (landing_flag).w
        tst.b   (endless_lives_flag).w
        beq.s   .lives_kept
        move.w  #9,(player_record_a+player_lives).w
        move.w  #9,(player_record_b+player_lives).w
.lives_kept:
        tst.b   player_piece_base(a0)      | four-way movement: the old position stays
        bne.s   .previous_kept
        move.w  object_x(a0),player_prev_x(a0)
        move.w  object_y(a0),player_prev_y(a0)
.previous_kept:
        move.w  player_prev_x(a0),(probe_origin).w
        move.w  player_prev_y(a0),(probe_origin+2).w

| The invulnerability timer: above 100 the power-up's sparkles; its run
| ending at 100 brings the level's music back; 100 down to 1 after a hit.
        tst.b   (endless_invuln_flag).w
        beq.s   .count_down
        move.b  #0xFF,object_invuln_timer(a0)
        bra.s   .timer_done
.count_down:
        tst.w   object_invuln_timer(a0)
        beq.s   .timer_done
        subq.w  #1,object_invuln_timer(a0)
        cmpi.w  #100,object_invuln_timer(a0)
        bcs.s   .timer_done
        bne.s   .sparkle
        move.w  (level_music+2).w,d0
        jsr     (func_1FD83C).l
.sparkle:
        jsr     (func_0A4C64).l
.timer_done:
        tst.b   player_control_lock(a0)
        bmi.w   func_0B4840

| Losing a life: in states 1 and 4 the player falls (no ground movement),
| is caught below the screen and is held inside the screen's edges.
        move.b  player_lives_held(a0),d2
        beq.w   .alive
        move.b  object_facing_x(a0),player_aim_facing(a0)
        cmpi.b  #4,d2
        beq.s   .dying
        cmpi.b  #1,d2
        bne.w   func_0B4840
.dying:
        tst.b   object_y_dir(a0)
        bmi.s   .on_screen
        move.w  (camera_y).w,d0
        addi.w  #0xD0,d0
        addi.w  #0x20,d0                   | 240 below the screen's top
        cmp.w   object_y(a0),d0
        bcc.s   .on_screen
        tst.b   (alt_character_flag).w
        bne.s   .fallen_off
        cmpi.b  #4,d2
        beq.s   .fallen_off
        tst.b   object_facing_y(a0)
        beq.s   .fallen_off
        subi.w  #0x20,d0                   | put back 208 below the top
        move.w  d0,object_y(a0)
        move.b  #6,player_lives_held(a0)
        clr.w   object_anim_step(a0)
        bra.w   func_0B4840
.fallen_off:
        tst.b   (life_lost_state).w
        bne.w   func_0B4840
        st      (life_lost_state).w
        bra.w   func_0B4840
.on_screen:
        tst.b   object_airborne(a0)
        beq.w   func_0B4840
        move.w  object_half_width(a0),d1
        addq.w  #4,d1                      | the margin
        move.w  object_x(a0),d0
        sub.w   d1,d0
        cmp.w   (camera_x).w,d0
        bcc.s   .right_edge
        move.w  (camera_x).w,d0
        add.w   d1,d0
        bra.s   .clamped
.right_edge:
        move.w  object_x(a0),d0
        add.w   d1,d0
        cmp.w   (camera_right).w,d0
        bls.s   .alive
        move.w  (camera_right).w,d0
        sub.w   d1,d0
.clamped:
        clr.l   player_momentum(a0)
        move.b  #1,player_momentum_dir(a0)
        move.w  d0,object_x(a0)

| The landing impact runs out while no direction is held; one held ends it.
.alive:
        tst.b   player_impact(a0)
        beq.s   .impact_done
        tst.b   player_h_input(a0)
        ble.s   .impact_cut
        subq.b  #1,player_impact(a0)
        bra.s   .impact_done
.impact_cut:
        clr.b   player_impact(a0)
.impact_done:
        clr.b   player_glide(a0)
        move.b  object_surface_angle(a0),object_prev_angle(a0)
        move.b  object_airborne(a0),player_was_airborne(a0)
        beq.w   .on_the_ground_step

| In the air: gravity, none under four-way movement or in carry modes 1
| and 2, a small fixed one in carry mode 3, a thirty-second while the
| gliding object holds the fall back (at most 2 pixels a frame).
        tst.b   player_piece_base(a0)      | four-way movement
        bne.w   .probe_frame
        move.b  player_carry_mode(a0),d0
        beq.s   .glide_test
        cmpi.b  #3,d0
        bne.w   .probe_frame
        move.l  #0x1000,d0
        bra.s   .gravity
.glide_test:
        move.l  (y_accel).w,d0
        tst.b   (alt_character_flag).w
        bne.s   .gravity
        cmpi.b  #11,player_held_kind(a0)
        bne.s   .gravity
        tst.b   player_crouch(a0)
        bne.s   .gravity
        tst.b   (button_flags+5).w         | down held
        bne.s   .gravity
        tst.w   player_fuel_icon(a0)       | carrying an item
        bne.s   .gravity
        tst.b   object_y_dir(a0)
        bmi.s   .gravity
        tst.w   object_y_speed(a0)
        beq.s   .gravity
        st      player_glide(a0)
        clr.b   player_air_counter(a0)
        lsr.l   #5,d0
        cmpi.w  #2,object_y_speed(a0)
        bls.s   .gravity
        move.l  #0x20000,object_y_speed(a0)

| Gravity D0 slows a rise (turning it into a fall past zero) or speeds a
| fall, eightfold with the heavy object.
.gravity:
        tst.b   object_y_dir(a0)
        bpl.s   .falling
        sub.l   d0,object_y_speed(a0)
        bpl.w   .probe_frame
        neg.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.w   .probe_frame
.falling:
        cmpi.b  #14,player_held_kind(a0)
        bne.s   .fall
        lsl.l   #3,d0
.fall:
        add.l   d0,object_y_speed(a0)
        bra.w   .probe_frame

| On the ground: the bouncing item throws the player up again unless its
| bounce holds it; the gliding object brakes a push held against the
| motion by a pixel a frame.
.on_the_ground_step:
        move.b  player_stance(a0),player_stance_copy(a0)
        tst.b   player_bounce_item(a0)
        bpl.s   .no_relaunch
        tst.b   player_script_byte(a0)     | the bounce flag
        bne.s   .probe_frame
        bsr.w   func_0B510E
        move.l  (y_accel).w,d0
        bra.w   .gravity
.no_relaunch:
        clr.b   player_brake(a0)
        cmpi.b  #11,player_held_kind(a0)
        bne.s   .probe_frame
        move.b  player_h_input(a0),d0
        bgt.s   .probe_frame
        cmp.b   object_x_dir(a0),d0
        beq.s   .probe_frame
        move.w  object_x_speed(a0),d0
        beq.s   .probe_frame
        cmp.w   player_push2(a0),d0
        bhi.s   .probe_frame
        st      player_brake(a0)
        cmpi.w  #3,d0
        bls.s   .probe_frame
        subq.w  #1,player_push2(a0)
        bpl.s   .brake_speed
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
        bra.s   .probe_frame
.brake_speed:
        subq.w  #1,object_x_speed(a0)

| The probe's frame: the level map, or the block map of the pool-B piece
| stood on, whose origin lies 16 pixels above and left of its corner.
.probe_frame:
        tst.w   ride_state(a0)
        beq.s   .on_the_map
        clr.b   player_slow(a0)
        movea.l ride_target(a0),a5
        move.l  object_x(a0),d0
        move.l  object_y(a0),d1
        tst.w   ride_state(a0)
        bpl.s   .on_a_piece
        bsr.w   func_0B492A                | kept on the object ridden
        bra.s   .on_the_map
.on_a_piece:
        move.l  pool_b_left(a5),d2
        move.l  pool_b_top(a5),d3
        move.l  player_ride_piece(a0),d4
        beq.s   .piece_origin
        movea.l d4,a4
        add.l   pool_b_piece_dx(a4),d2
        add.l   pool_b_piece_dy(a4),d3
.piece_origin:
        move.l  #0x100000,d4               | 16 pixels
        sub.l   d4,d2
        sub.l   d4,d3
        move.l  d2,(probe_aux).w
        move.l  d3,(probe_aux+4).w
        sub.l   d2,d0
        sub.l   d3,d1
        move.l  d0,(probe_pos).w
        move.l  d1,(probe_pos+4).w
        swap    d0
        swap    d1
        move.w  d0,(probe_origin).w
        move.w  d1,(probe_origin+2).w
        move.l  #ride_layer_record,(collision_layer_ptr).w
        bra.s   .step
.on_the_map:
        move.l  object_x(a0),(probe_pos).w
        move.l  object_y(a0),(probe_pos+4).w
        clr.l   (probe_aux).w
        clr.l   (probe_aux+4).w
        move.l  player_layer(a0),(collision_layer_ptr).w

| This frame's step: the speeds, each at most 14 pixels and its fraction;
| none while the bouncing item's bounce holds the player.
.step:
        move.w  object_x_speed+2(a0),(probe_step+2).w
        move.w  object_y_speed+2(a0),(probe_step_y+2).w
        clr.w   object_surface_cell(a0)
        move.w  object_x_speed(a0),d0
        cmpi.w  #14,d0
        bls.s   .x_step
        moveq   #14,d0
.x_step:
        move.w  d0,(probe_step).w
        move.w  object_y_speed(a0),d0
        cmpi.w  #14,d0
        bls.s   .y_step
        moveq   #14,d0
.y_step:
        move.w  d0,(probe_step_y).w
        tst.b   player_bounce_item(a0)
        beq.s   .hand_over
        tst.b   player_script_byte(a0)     | the bounce flag
        beq.s   .hand_over
        clr.l   (probe_step).w
        clr.l   (probe_step_y).w

.hand_over:
        tst.w   ride_state(a0)
        bmi.s   .full_pass
        tst.b   object_airborne(a0)
        beq.s   .on_the_ground
.full_pass:
        move.l  #layer_a,(collision_layer_ptr).w
        clr.b   player_layer_offset(a0)
        bra.w   func_0B4842
.on_the_ground:
        move.w  (probe_pos+4).w,d0
        add.w   (probe_aux+4).w,d0
        move.w  d0,player_ground_y(a0)
        moveq   #0,d0
        move.b  object_move_mode(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        lea     func_0B44E6(pc),a4
        jsr     0(a4,d0.w)                 | the mode's probe stub
        tst.b   object_airborne(a0)
        beq.s   .response
        tst.w   ride_state(a0)
        ble.s   .response
        jsr     (func_0A8B2A).l            | off the piece
        bra.w   func_0B460C
.response:
        bra.w   func_0B44F6
        ENDS_AT func_0B419A, 0x0B419A, 0x0B44E6
