| The second player record's animation: once a level frame, while the
| record takes part, it picks a script from the record's state fields,
| sets the frame delay and the display bytes and animates and draws the
| record. It never draws a carried object.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BD540
| Animation of player_record_b, in this order of priority: losing a life,
| hurt (neither flashes), the contact states, the alternate pose, the air,
| standing still, the skid, walking and running.
| In: none. Out: A0 = player_record_b (nothing else when the record does
| not take part or the prologue hides it). Clobbers D0-D5, A1, A2 and what
| the animation step clobbers.
        CHANGES func_0BD540, d0, d1, d2, d3, d4, d5, a0, a1, a2, func_0BD496, func_0B75F6, func_0A4BC2, func_0BD7F8
func_0BD540:
        tst.b   (second_record_active).w
        bne.s   .active
        rts
.active:
        lea     (player_record_b).w,a0
        bsr.w   func_0BD496                | A1 = direction table, D3 = direction x 8
        moveq   #10,d0                     | the draw word
        tst.b   life_loss_state(a0)
        beq.s   .hurt
        lea     b_life_loss_script(pc),a1
        move.b  #6,object_frame_length(a0)
        move.b  object_airborne(a0),(anim_cond_flags).w
        bra.w   .draw
.hurt:  tst.b   player_hurt_timer(a0)
        beq.s   .states
        clr.b   object_frame_length(a0)
        lea     b_hurt_script(pc),a1
        bra.w   .draw
.states:
        tst.b   player_contact_action(a0)
        bne.w   .contact
        tst.b   player_crouch(a0)
        bne.w   .alternate
        tst.b   object_airborne(a0)
        bne.w   .airborne
| On the ground: standing still unless the movement mode runs along a wall
| or the record moves; a push against the motion skids.
.ground:
        cmpi.b  #2,object_move_mode(a0)
        bcc.s   .moving
        tst.l   object_x_speed(a0)
        beq.w   .idle
.moving:
        move.b  player_h_input(a0),d1
        bgt.s   .speed                     | no push
        cmp.b   object_x_dir(a0),d1
        bne.w   .skid
| Walking and running: the speed word, at most 14, is the delay index; at a
| crawl a walking push that runs against the momentum skids when it runs
| along the motion, else it stirs up dust with the index turned round.
.speed: clr.w   (skid_sound_counter).w
        move.w  object_x_speed(a0),d1
        cmpi.w  #14,d1
        bcs.s   .capped
        moveq   #14,d1
.capped:
        cmpi.w  #2,d1
        bhi.s   .entry
        move.b  player_push2_dir(a0),d2
        bgt.s   .entry
        cmp.b   player_momentum_dir(a0),d2
        beq.s   .entry
        cmp.b   object_x_dir(a0),d2
        beq.w   .skid
        eori.w  #15,d1
        jsr     (func_0A4BC2).l
| The direction entry: the side is the motion's direction unless the
| record moves right, then the facing.
.entry: move.b  object_x_dir(a0),d2
        ble.s   .side
        move.b  player_aim_facing(a0),d2
.side:  bmi.s   .first
        addq.w  #4,d3
.first: adda.w  d3,a1
        move.w  (a1)+,d4
        move.b  (a1)+,object_facing_x(a0)
        move.b  (a1),object_facing_y(a0)
        lea     b_walk_ptrs(pc),a1
        movea.l 0(a1,d4.w),a1
| With player_special_tile set the index is scaled by the speed limit, and
| a standstill without a push is the idle animation.
        tst.b   player_special_tile(a0)
        beq.s   .delay
        tst.w   d1
        bne.s   .scale
        tst.b   player_h_input(a0)
        bgt.w   .idle
        moveq   #15,d1
        bra.s   .delay
.scale: cmp.w   speed_limit(a0),d1
        bcc.s   .double
        addq.w  #1,d1
        lsl.w   #2,d1
        bra.s   .cap
.double:
        add.w   d1,d1
.cap:   cmpi.w  #14,d1
        bcs.s   .delay
        moveq   #14,d1
.delay: clr.b   (anim_cond_flags+1).w
        lea     walk_delay_table_b(pc),a2
        move.b  0(a2,d1.w),d1
        move.b  d1,object_frame_length(a0)
        cmp.b   object_frame_timer(a0),d1
        bcs.w   .cut
        bra.w   .flash
| The room up to the table holds nothing this program reaches.
        .fill   (0x0BD65C - 0x0BD540 - (. - func_0BD540)) / 2, 2, 0x4AFC
        ENDS_AT func_0BD540, 0x0BD540, 0x0BD65C

| walk_delay_table_b lies here, in the cartridge image; the program leaves
| its room unused.
        .fill   8, 2, 0x4AFC

        AT      0x0BD66C
| The running frame is cut to the new delay.
.cut:   move.b  d1,object_frame_timer(a0)
| The flash while invulnerable: alternating every four frames, or held at
| 5 where line 3 cannot flash.
.flash: tst.w   object_invuln_timer(a0)
        beq.s   .draw
        moveq   #5,d1
        tst.b   (sprite_attr_mode).w
        beq.s   .flash_set
        moveq   #4,d1
        and.b   (frame_counter+1).w,d1
        addq.b  #1,d1
.flash_set:
        move.b  d1,object_highlight(a0)
.draw:  jmp     (func_0B75F6).l

| Skidding: dust now and then and the skid sound; the side is the motion's
| direction.
.skid:  jsr     (func_0A4BC2).l
        bsr.w   func_0BD7F8
        lea     b_skid_ptrs(pc),a2
        move.b  object_x_dir(a0),d5
        bra.s   .table
| The alternate pose, with dust while it moves on the ground; the side is
| the facing.
.alternate:
        tst.b   object_airborne(a0)
        bne.s   .alt_table
        tst.w   object_x_speed(a0)
        beq.s   .alt_table
        jsr     (func_0A4BC2).l
.alt_table:
        lea     b_alt_ptrs(pc),a2
        move.b  player_aim_facing(a0),d5
| The direction entry by the side in D5 (the second half unless it is
| negative), its script from the pointer table in A2; no frame delay.
.table: tst.b   d5
        bmi.s   .table_first
        addq.w  #4,d3
.table_first:
        adda.w  d3,a1
        move.w  (a1)+,d1
        move.b  (a1)+,object_facing_x(a0)
        move.b  (a1),object_facing_y(a0)
        movea.l 0(a2,d1.w),a1
        clr.b   object_frame_length(a0)
        bra.w   .flash

| Standing still: the held idle while something is attached, else the
| idle with a random variant 0-3 for the display list's skips.
.idle:  tst.w   attached_kind(a0)
        beq.s   .idle_plain
        clr.b   object_frame_length(a0)
        lea     b_idle_held_script(pc),a1
        bra.s   .final
.idle_plain:
        move.b  #12,object_frame_length(a0)
        lea     b_idle_script(pc),a1
        moveq   #3,d1
        and.b   (random_seed).w,d1
        move.b  d1,(anim_cond_flags).w
        clr.b   (anim_cond_flags+1).w
| Upright in movement mode 0, else upside down.
.final: tst.b   object_move_mode(a0)
        seq     object_facing_y(a0)
        bra.w   .flash

| In the air: turned away from upright it walks; else the bounce script,
| or by the vertical speed the level, rising or falling one.
.airborne:
        tst.b   shown_dir(a0)
        bne.w   .speed
        move.b  object_x_dir(a0),d1
        ble.s   .air_face
        move.b  player_aim_facing(a0),d1
.air_face:
        move.b  d1,object_facing_x(a0)
        st      object_facing_y(a0)
        tst.b   player_air_counter(a0)
        beq.s   .air_plain
        lea     b_air_bounce_script(pc),a1
        move.b  #4,object_frame_length(a0)
        bra.w   .flash
.air_plain:
        clr.b   object_frame_length(a0)
        lea     b_air_level_script(pc),a1
        tst.w   object_y_speed(a0)
        beq.w   .flash
        lea     b_air_up_script(pc),a1
        tst.b   object_y_dir(a0)
        bmi.w   .flash
        lea     b_air_down_script(pc),a1
        bra.w   .flash

| The contact states. Along a wall or a ceiling the contact ends (the
| touched object let go when there was one) and the ground animation is
| shown. Otherwise state 3 holds on, and states 1 and 2 show the touch,
| state 2 stepping down to 1 and moving an early step on to 58 less it,
| the new step also being the draw word.
.contact:
        cmpi.b  #2,object_move_mode(a0)
        bcs.s   .contact_anim
        clr.b   player_contact_action(a0)
        tst.w   player_contact_kind(a0)
        beq.w   .ground
        movea.l player_contact_object(a0),a2
        clr.b   object_contact_state(a2)
        bra.w   .ground
.contact_anim:
        cmpi.b  #3,player_contact_action(a0)
        bne.s   .touch
        lea     b_hold_script(pc),a1
        tst.b   variant_b(a0)
        beq.s   .hold
        lea     b_hold_script_2(pc),a1
.hold:  move.b  #10,object_frame_length(a0)
        bra.w   .final
.touch: lea     b_touch_script(pc),a1
        tst.b   variant_b(a0)
        beq.s   .touch_set
        lea     b_touch_script_2(pc),a1
.touch_set:
        move.b  #1,object_frame_length(a0)
        move.b  player_contact_kind(a0),(anim_cond_flags).w
        cmpi.b  #2,player_contact_action(a0)
        bne.w   .final
        move.b  #1,player_contact_action(a0)
        cmpi.w  #28,object_anim_step(a0)
        bcc.w   .final
        moveq   #28,d0
        sub.w   object_anim_step(a0),d0
        addi.w  #30,d0
        move.w  d0,object_anim_step(a0)
        bra.w   .final
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0BD7F8 - 0x0BD66C - (. - .cut)) / 2, 2, 0x4AFC
        ENDS_AT .cut, 0x0BD66C, 0x0BD7F8
