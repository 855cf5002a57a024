| The player's motion: the full collision pass and the four one-way probe
| entries of the movement modes, keeping a rider on its object, the limits
| of the playfield and the screen with the two motion stops, the
| horizontal speed with its walking push, the launch, leaving the ground
| and the start of a spin.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B4840
| A bare return, shared by the physics and the collision response.
        CHANGES func_0B4840
func_0B4840:
        rts

| The full collision pass, in the air or riding an object: this frame's
| steps move the probe (no horizontal step while riding), the fall mark
| stays at the highest point of a fall and follows a rise or a rest, then
| the map pass, the playfield limits and the collision response. A player
| losing a life and drawn upside down skips all three.
| In: A0 = player record, probe_pos and the steps set. Out: D0/D1 = the
| steps, then the response's results.
        CHANGES func_0B4842, d0, d1, func_0B8612, func_0B4E30, func_0B44F6, func_0B2122
func_0B4842:
        move.l  (probe_step).w,d0
        move.l  (probe_step_y).w,d1
        tst.w   ride_state(a0)
        bmi.s   .vertical
        tst.b   object_x_dir(a0)
        bne.s   .x_left
        add.l   d0,(probe_pos).w
        bra.s   .vertical
.x_left:
        bpl.s   .vertical
        sub.l   d0,(probe_pos).w
.vertical:
        tst.b   object_y_dir(a0)
        bne.s   .up
        add.l   d1,(probe_pos+4).w
        tst.w   player_y_mark(a0)
        bpl.s   .marked
        move.w  object_y(a0),player_y_mark(a0)
        bra.s   .marked
.up:
        bpl.s   .mark
        sub.l   d1,(probe_pos+4).w
.mark:
        move.w  (probe_pos+4).w,player_y_mark(a0)
.marked:
        tst.b   player_lives_held(a0)
        beq.s   .pass
        tst.b   object_facing_y(a0)
        beq.w   func_0B2122
.pass:
        bsr.w   func_0B8612
        bsr.w   func_0B4E30
        bra.w   func_0B44F6
        ENDS_AT func_0B4840, 0x0B4840, 0x0B48A0

        CODE    0x0B48A0
| Probe entry of movement mode 0: the step along +X (moving right) or -X,
| the mode's map probe, the playfield limits, then the collision response.
| In: A0 = player record. Out: D0 = the step, then the response's results.
        CHANGES func_0B48A0, d0, func_0B8AD0, func_0B4E30, func_0B44F6
func_0B48A0:
        move.l  (probe_step).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .back
        add.l   d0,(probe_pos).w
        bra.s   .probe
.back:
        bpl.s   .probe
        sub.l   d0,(probe_pos).w
.probe:
        bsr.w   func_0B8AD0
        bsr.w   func_0B4E30
        bra.w   func_0B44F6
        ENDS_AT func_0B48A0, 0x0B48A0, 0x0B48C2

        CODE    0x0B48C2
| Probe entry of movement mode 1 (upside down): the step along -X.
| In: A0 = player record. Out: as func_0B48A0.
        CHANGES func_0B48C2, d0, func_0B9040, func_0B4E30, func_0B44F6
func_0B48C2:
        move.l  (probe_step).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .back
        sub.l   d0,(probe_pos).w
        bra.s   .probe
.back:
        bpl.s   .probe
        add.l   d0,(probe_pos).w
.probe:
        bsr.w   func_0B9040
        bsr.w   func_0B4E30
        bra.w   func_0B44F6
        ENDS_AT func_0B48C2, 0x0B48C2, 0x0B48E4

        CODE    0x0B48E4
| Probe entry of movement mode 2 (on a wall): the X step along -Y.
| In: A0 = player record. Out: as func_0B48A0.
        CHANGES func_0B48E4, d0, func_0B93DA, func_0B4E30, func_0B44F6
func_0B48E4:
        move.l  (probe_step).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .back
        sub.l   d0,(probe_pos+4).w
        bra.s   .probe
.back:
        bpl.s   .probe
        add.l   d0,(probe_pos+4).w
.probe:
        bsr.w   func_0B93DA
        bsr.w   func_0B4E30
        bra.w   func_0B44F6
        ENDS_AT func_0B48E4, 0x0B48E4, 0x0B4906

        CODE    0x0B4906
| Probe entry of movement mode 3 (on the other wall): the X step along +Y.
| In: A0 = player record. Out: as func_0B48A0.
        CHANGES func_0B4906, d0, func_0B96E4, func_0B4E30, func_0B44F6
func_0B4906:
        move.l  (probe_step).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .back
        add.l   d0,(probe_pos+4).w
        bra.s   .probe
.back:
        bpl.s   .probe
        sub.l   d0,(probe_pos+4).w
.probe:
        jsr     (func_0B96E4).l
        bsr.w   func_0B4E30
        bra.w   func_0B44F6
        ENDS_AT func_0B4906, 0x0B4906, 0x0B492A

        CODE    0x0B492A
| Keeps a rider on its object: a freed object or one that may no longer be
| ridden is let go; the rider walks along it (unless it carries the heavy
| item) and lets go past either end; it then stands on the object's top at
| its offset from the object's left end (the X fraction kept).
| In: A0 = player record, A5 = the ridden object. Out: D0 = the new Y,
| D1-D3 = the object's width, height and left extent; or the release's
| results. D0-D3 changed.
        CHANGES func_0B492A, d0, d1, d2, d3, func_0A8B2A
func_0B492A:
        tst.b   object_kind(a5)
        bmi.s   .release
        btst    #0,object_type_flags_2(a5)
        bne.s   .release
        btst    #2,object_type_flags_3(a5)
        bne.s   .own_box
        move.w  object_width(a5),d1
        move.w  object_height(a5),d2
        move.w  object_half_width(a5),d3
        bra.s   .walk
.own_box:
        move.w  object_box_alt_width(a5),d1
        move.w  object_box_offset_y(a5),d2
        move.w  object_box_offset_x(a5),d3
.walk:
        tst.b   player_bounce_item(a0)
        bne.s   .place
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bne.s   .left
        add.l   d0,ride_x_offset(a0)
        cmp.w   ride_x_offset(a0),d1
        bhi.s   .place
        jmp     (func_0A8B2A).l
.left:
        bpl.s   .place
        sub.l   d0,ride_x_offset(a0)
        bpl.s   .place
        jmp     (func_0A8B2A).l
.place:
        move.w  object_x(a5),d0
        sub.w   d3,d0
        add.w   ride_x_offset(a0),d0
        move.w  d0,object_x(a0)
        move.w  object_y(a5),d0
        sub.w   d2,d0
        move.w  d0,object_y(a0)
        move.w  d0,player_ground_y(a0)
        rts
.release:
        jmp     (func_0A8B2A).l
        ENDS_AT func_0B492A, 0x0B492A, 0x0B49A8

        CODE    0x0B4E30
| Holds the probe inside the plane-A layer (not while holding or riding):
| 24 pixels from either side (far left wraps to a huge X, which is the
| left side down to $FFC1 and the right side below that), the box height
| from the top, and the layer's bottom, below which the player falls out
| and loses a life (once: not while a life is already being lost). A side
| or the top stops the motion that way and notes the layer as what was
| touched. Runs on into the screen hold.
| In: A0 = player record. Out: probe_pos and the record; D0-D2 changed.
| The list names D0-D2; the fall out of the layer goes on in the life
| loss through func_0B3696, whose registers change as well.
        CHANGES func_0B4E30, d0, d1, d2, func_0B4F82, func_0B4F64, func_0B3696, func_0B4EB6
func_0B4E30:
        tst.w   ride_state(a0)
        bne.w   .screen
        move.w  (layer_a+limit_x).w,d0
        moveq   #24,d2
        move.w  (probe_pos).w,d1
        cmpi.w  #0xFFC0,d1
        bhi.s   .left
        cmp.w   d2,d1
        bhi.s   .right
.left:
        move.w  d2,(probe_pos).w
        bset    #2,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_block_left(a0)
        bsr.w   func_0B4F82
        bra.s   .vertical
.right:
        sub.w   d2,d0
        cmp.w   d0,d1
        bcs.s   .vertical
        move.w  d0,(probe_pos).w
        bset    #3,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_block_right(a0)
        bsr.w   func_0B4F82
.vertical:
        move.w  (probe_pos+4).w,d2
        sub.w   object_height(a0),d2
        bpl.s   .bottom
        move.w  object_height(a0),(probe_pos+4).w
        bset    #0,object_map_flags(a0)
        bsr.w   func_0B4F64
        bra.s   .screen
.bottom:
        tst.b   player_lives_held(a0)
        bne.s   .screen
        move.w  (layer_a+limit_y).w,d1
        cmp.w   (probe_pos+4).w,d1
        bcc.s   .screen
        move.w  d1,(probe_pos+4).w
        bsr.w   func_0B4F64
        jsr     (func_0B3696).l
.screen:
        ENDS_AT func_0B4E30, 0x0B4E30, 0x0B4EB6

        CODE    0x0B4EB6
| While the camera runs its scripted path, holds the probe inside the
| screen: at the left or else the right edge (half the box from it) and at
| the top (the box height from it), noting the screen as touched; the edge
| stops the motion only when the camera did not move that way this frame,
| so a moving camera pushes the player along. Far below the screen the
| player is knocked back and loses a life.
| In: A0 = player record. Out: probe_pos and the record; D0/D1 changed.
| The list names D0 and D1; a fall below the screen goes on in the
| knock-back func_0B3718 and the life loss func_0B36A4, whose registers
| change as well.
        CHANGES func_0B4EB6, d0, d1, func_0B4F82, func_0B4F64, func_0B3718, func_0B36A4
func_0B4EB6:
        tst.b   (camera_smoothing).w
        beq.w   .done
        move.w  (camera_x).w,d0
        add.w   object_half_width(a0),d0
        cmp.w   (probe_pos).w,d0
        bls.s   .right
        move.w  d0,(probe_pos).w
        bset    #2,object_map_flags(a0)
        move.b  #1,player_block_left(a0)
        move.w  (camera_x).w,d0
        cmp.w   (camera_prev).w,d0
        bhi.s   .top
        bsr.w   func_0B4F82
        bra.s   .top
.right:
        move.w  (camera_right).w,d0
        sub.w   object_half_width(a0),d0
        cmp.w   (probe_pos).w,d0
        bcc.s   .top
        move.w  d0,(probe_pos).w
        bset    #3,object_map_flags(a0)
        move.b  #1,player_block_right(a0)
        move.w  (camera_x).w,d0
        cmp.w   (camera_prev).w,d0
        bcs.s   .top
        bsr.w   func_0B4F82
.top:
        move.w  (camera_y).w,d0
        add.w   object_height(a0),d0
        cmp.w   (probe_pos+4).w,d0
        bls.s   .bottom
        move.w  d0,(probe_pos+4).w
        bset    #0,object_map_flags(a0)
        move.b  #1,player_block_top(a0)
        move.w  (camera_y).w,d0
        cmp.w   (camera_prev+2).w,d0
        bhi.s   .done
        bsr.w   func_0B4F64
        rts
.bottom:
        addi.w  #256,d0
        cmp.w   (probe_pos+4).w,d0
        bcc.s   .done
        move.l  #0x38000,d0
        moveq   #12,d1
        swap    d1
        bsr.w   func_0B3718
        bsr.w   func_0B36A4
.done:
        rts
        ENDS_AT func_0B4EB6, 0x0B4EB6, 0x0B4F64

        CODE    0x0B4F64
| Stops the vertical motion; in the air the screen hold runs once more,
| and on a wall (movement modes 2 and 3) the along-surface motion stops too.
| In: A0 = player record. Out: the record, probe_step_y; D0/D1 as the
| screen hold leaves them.
        CHANGES func_0B4F64, func_0B4EB6, func_0B4F82
func_0B4F64:
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
        clr.l   (probe_step_y).w
        tst.b   object_airborne(a0)
        bne.w   func_0B4EB6
        cmpi.b  #2,object_move_mode(a0)
        bcc.s   func_0B4F82
        rts

| Stops the horizontal motion: the speed, the momentum and the walking
| speed cleared, all three directions none, and this frame's step cleared.
| In: A0 = player record. Out: the record and probe_step.
        CHANGES func_0B4F82
func_0B4F82:
        move.b  #1,object_x_dir(a0)
        move.b  #1,player_momentum_dir(a0)
        move.b  #1,player_push2_dir(a0)
        clr.l   object_x_speed(a0)
        clr.l   player_momentum(a0)
        clr.l   player_push2(a0)
        clr.l   (probe_step).w
        rts
        ENDS_AT func_0B4F64, 0x0B4F64, 0x0B4FA6

        CODE    0x0B4FA6
| The horizontal speed: on the ground the walking speed takes its push
| first; the momentum decays (a quarter as fast while a life is lost, a
| fixed $1000 in the air in a carry mode; the walking speed is dropped in
| the air) and never turns; the signed sum of the two is the speed and
| its direction, halved while slowed.
| In: A0 = player record. Out: D0 = the new speed; D1 and, on the ground,
| what the walking push changes.
        CHANGES func_0B4FA6, d0, d1, func_0B5026
func_0B4FA6:
        tst.b   object_airborne(a0)
        bne.s   .air
        bsr.w   func_0B5026
        bra.s   .decay_long
.air:
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
        move.l  #0x1000,d0
        tst.b   player_carry_mode(a0)
        bne.s   .decay
.decay_long:
        move.l  (momentum_decay).w,d0
        tst.b   player_lives_held(a0)
        beq.s   .decay
        lsr.l   #2,d0
.decay:
        sub.l   d0,player_momentum(a0)
        beq.s   .spent
        bpl.s   .compose
.spent:
        clr.l   player_momentum(a0)
        move.b  #1,player_momentum_dir(a0)
.compose:
        move.l  player_momentum(a0),d0
        tst.b   player_momentum_dir(a0)
        bpl.s   .walking
        neg.l   d0
.walking:
        move.l  player_push2(a0),d1
        tst.b   player_push2_dir(a0)
        bpl.s   .sum
        neg.l   d1
.sum:
        add.l   d1,d0
        bne.s   .moving
        move.b  #1,object_x_dir(a0)
        bra.s   .slowed
.moving:
        bpl.s   .right
        neg.l   d0
        st      object_x_dir(a0)
        bra.s   .slowed
.right:
        clr.b   object_x_dir(a0)
.slowed:
        tst.b   player_slow(a0)
        beq.s   .store
        lsr.l   #1,d0
.store:
        move.l  d0,object_x_speed(a0)
        rts
        ENDS_AT func_0B4FA6, 0x0B4FA6, 0x0B5026

        CODE    0x0B5026
| The walking speed on the ground: a heading with a horizontal part of at
| least 0.707 pushes it that way by that part (half with the light item),
| through zero if need be, up to $002E0000; then it slows by $5A80 and
| stops at zero. The heavy item allows no push.
| In: A0 = player record. Out: the record; D0-D4, D6, D7 changed.
| The direction vector it calls also leaves A1 at direction_vectors; the
| list omits it.
        CHANGES func_0B5026, d0, d1, d2, d3, d4, d6, d7, a1
func_0B5026:
        tst.b   player_bounce_item(a0)
        bne.s   .slow_down
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        jsr     (func_0BA2CE).l
        cmpi.l  #0xB500,d1
        bcs.s   .slow_down
        tst.b   player_fuel_icon(a0)
        beq.s   .push
        lsr.l   #1,d1
.push:
        move.l  player_push2(a0),d6
        move.b  player_push2_dir(a0),d7
        tst.b   d3
        bpl.s   .rightward
        bsr.w   func_0B508E
        bra.s   .cap
.rightward:
        bsr.w   func_0B50B0
.cap:
        cmpi.l  #0x2E0000,d6
        bls.s   .keep
        move.l  #0x2E0000,d6
.keep:
        move.l  d6,player_push2(a0)
        move.b  d7,player_push2_dir(a0)
.slow_down:
        move.l  #0x5A80,d0
        sub.l   d0,player_push2(a0)
        beq.s   .stopped
        bpl.s   .done
.stopped:
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
.done:
        rts
        ENDS_AT func_0B5026, 0x0B5026, 0x0B508E

        CODE    0x0B50D0
| Launches the player along its heading (speed factor 7, 9 for the second
| character) from its speeds, starts a spin, keeps the horizontal launch
| speed as the momentum and runs on into leaving the ground.
| In: A0 = player record. Out: the record; D0-D7 as the launch step
| leaves them, A2-A5 the speed fields' addresses.
| The list leaves out A1, which the launch step func_0B08DE changes (the
| sine table's address).
        CHANGES func_0B50D0, d0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4, a5, func_0B08DE, func_0B514A, func_0B510E
func_0B50D0:
        move.b  #0xFF,launch_flag(a0)
        moveq   #7,d7
        tst.b   (alt_character_flag).w
        beq.s   .factor
        moveq   #9,d7
.factor:
        lea     object_x_dir(a0),a2
        lea     object_y_dir(a0),a3
        lea     object_x_speed(a0),a4
        lea     object_y_speed(a0),a5
        move.b  object_move_mode(a0),(shared_params).w
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        bsr.w   func_0B08DE
        bsr.s   func_0B514A
        move.l  object_x_speed(a0),player_momentum(a0)
        move.b  object_x_dir(a0),player_momentum_dir(a0)

| The current player leaves the ground: airborne, movement mode 0, not
| slowed, let go of what it holds or rides, back on the plane-A layer; with
| the heavy item it is thrown upward.
| In: nothing (the record at player_object_ptr). Out: A0 kept; other
| registers as the release leaves them.
        CHANGES func_0B510E, func_0A8B2A
func_0B510E:
        move.l  a0,-(a7)
        movea.l (player_object_ptr).w,a0
        st      object_airborne(a0)
        clr.b   object_move_mode(a0)
        clr.b   player_slow(a0)
        tst.w   ride_state(a0)
        beq.s   .free
        jsr     (func_0A8B2A).l
.free:
        move.l  #layer_a,player_layer(a0)
        clr.b   player_layer_offset(a0)
        tst.b   player_bounce_item(a0)
        beq.s   .done
        st      player_bounce_item(a0)
        st      object_y_dir(a0)
.done:
        movea.l (a7)+,a0
        rts

| Starts one turn of the player's spin from its heading (the eighth it
| lies in, 15 headings an eighth, and the sense: up the eighths from the
| first five) when the stance allows a spin; otherwise the heading is
| reset.
| In: A0 = player record. Out: the record; D0 changed.
        CHANGES func_0B514A, d0
func_0B514A:
        clr.b   player_angle_timers(a0)
        tst.b   player_stance(a0)
        bne.s   .spin
        clr.b   object_surface_angle(a0)
        rts
.spin:
        move.b  #1,player_angle_timers(a0)
        move.b  #2,spin_timer(a0)
        moveq   #0,d0
        move.b  object_surface_angle(a0),d0
        divu.w  #15,d0
        move.b  d0,spin_dir(a0)
        sf      spin_sense(a0)
        cmpi.b  #4,d0
        bhi.s   .done
        st      spin_sense(a0)
.done:
        rts
        ENDS_AT func_0B50D0, 0x0B50D0, 0x0B5184
