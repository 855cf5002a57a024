| The main character's animation: once a level frame the state of the first
| player record, tested in a fixed order, picks the script, frame delay and
| display bytes it is drawn with; the record flashes while invulnerable, and
| an object it holds is drawn over it afterwards.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BD81E
| The animation of player_record_a, whichever record is controlled. Nothing
| is animated while character_select is negative.
| In: none. Out: A0 = player_record_a; the record's display fields and
| script; anim_frame_index in the states that take a direction entry.
| Clobbers D0-D7, A1-A4 (partly through the routines it goes on in).
| The list names D0-D7 and A0-A4; the held-object drawing func_0BDED2
| it goes on in keeps no register, and the animation step func_0B75F6
| changes A5 as well.
        CHANGES func_0BD81E, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, func_0BDDFC, func_0BD496, func_0B75F6, func_0BDED2, func_0B5184, func_0BD7F8, func_0A4BC2, func_0BDE1E, func_0BDCEC, func_0BDCE0, func_0B98FC, func_0BDBC4, func_0BDC68, func_0BDC1E, func_0BDC50, func_0BDC54, func_0BDC58, func_0BDC5C, func_0BDC60, func_0BDC64, func_0BDBEC, func_0BDBF0, func_0BDBF4
func_0BD81E:
        tst.b   (character_select).w
        bmi.w   func_0BDDFC
        lea     (player_record_a).w,a0
        bsr.w   func_0BD496
        moveq   #0,d0
        tst.b   life_loss_state(a0)
        bne.s   .life_loss
        tst.b   player_hurt_timer(a0)
        bne.w   func_0BDC1E
        tst.b   player_protect_count(a0)
        bne.w   .protection
        tst.b   player_four_way(a0)
        bne.w   .climbing
        tst.b   player_fuel_icon(a0)
        bne.w   .item_ce
        tst.b   player_bounce_item(a0)
        bne.w   .item_cf
        tst.b   player_carry_mode(a0)
        bne.s   .carry_mode
        tst.b   player_grab_stance(a0)
        bne.w   .state_78
        tst.b   player_crouch(a0)
        bne.w   .alternate
        tst.b   object_airborne(a0)
        bne.w   .airborne
        tst.b   (player_move_state).w
        bne.w   .skid
        cmpi.b  #2,object_move_mode(a0)
        bcc.w   .walking
        tst.b   player_impact(a0)
        bne.w   .recoil
| A side contact stands the record still, and its bits stay in D0 as the
| draw word.
        move.b  player_prev_map_flags(a0),d0
        andi.b  #0x0C,d0
        bne.w   .standing
        tst.l   object_x_speed(a0)
        beq.w   .standing
        bra.w   .walking

| Life loss and carry mode go through their branch stubs, a stub per state
| value.
.life_loss:
        moveq   #0,d7
        move.b  life_loss_state(a0),d7
        add.w   d7,d7
        add.w   d7,d7
        lea     life_loss_branch_table(pc),a2
        jmp     0(a2,d7.w)
.carry_mode:
        moveq   #0,d7
        move.b  player_carry_mode(a0),d7
        add.w   d7,d7
        add.w   d7,d7
        lea     carry_mode_branch_table(pc),a2
        jmp     0(a2,d7.w)

| At a protection level the animation of that level takes over: in the
| air, turning or moving, or standing still.
.protection:
        tst.b   object_airborne(a0)
        bne.w   func_0BDE1E
        tst.b   turn_flag(a0)
        bne.w   func_0BDCEC
        cmpi.b  #2,object_move_mode(a0)
        bcc.w   func_0BDCEC
        tst.b   player_h_input(a0)
        ble.w   func_0BDCEC
        tst.l   object_x_speed(a0)
        bne.w   func_0BDCEC
        bra.w   func_0BDCE0

.climbing:
        lea     script_climb(pc),a1
        move.b  #4,object_frame_length(a0)
        move.b  player_four_way(a0),(anim_cond_flags).w
        bra.w   func_0BDC68

| The +$CE item: the direction entry's script, the A button handed to the
| display list.
.item_ce:
        move.b  (button_flags+1).w,(anim_cond_flags).w
        lea     item_script_table(pc),a2
        tst.b   player_crouch(a0)
        beq.s   .item_side
        lea     item_alt_script_table(pc),a2
.item_side:
        move.b  player_aim_facing(a0),d2
        bsr.w   func_0BDBC4
        clr.b   object_frame_length(a0)
        bra.w   .finish_a

.item_cf:
        move.b  object_y_dir(a0),(anim_cond_flags).w
        lea     script_item_cf(pc),a1
        move.b  #2,object_frame_length(a0)
        st      object_facing_y(a0)
        bra.w   .finish_a

.alternate:
        tst.b   object_airborne(a0)
        bne.s   .alt_entry
        tst.w   object_x_speed(a0)
        beq.s   .alt_entry
        jsr     (func_0A4BC2).l
.alt_entry:
        lea     alt_script_table(pc),a2
        move.b  player_h_input(a0),d2
        ble.s   .alt_side
        move.b  player_aim_facing(a0),d2
.alt_side:
        bsr.w   func_0BDBC4
        clr.b   object_frame_length(a0)
        bra.w   .finish_a
        .fill   (0x0BD998 - 0x0BD81E - (. - func_0BD81E)) / 2, 2, 0x4AFC

| walk_delay_table lies here, in the cartridge image; the program leaves
| its room unused.
        .fill   8, 2, 0x4AFC

        AT      0x0BD9A8
| Walking: the frame delay by the speed word (at most 14). Slow, and pushed
| against the momentum, it skids when the push runs with the motion, and
| otherwise runs a slow index from the top of the table with some dust.
.walking:
        move.b  player_h_input(a0),d1
        bgt.s   .walk_on
        cmp.b   object_x_dir(a0),d1
        bne.w   .skid
.walk_on:
        clr.w   (skid_sound_counter).w
        move.w  object_x_speed(a0),d1
        cmpi.w  #14,d1
        bcs.s   .slow
        moveq   #14,d1
.slow:  cmpi.w  #3,d1
        bhi.s   .walk_entry
        move.b  player_push2_dir(a0),d2
        bgt.s   .walk_entry
        cmp.b   player_momentum_dir(a0),d2
        beq.s   .walk_entry
        cmp.b   object_x_dir(a0),d2
        beq.w   .skid
        eori.w  #0x000F,d1
        jsr     (func_0A4BC2).l
.walk_entry:
        lea     walk_script_table(pc),a2
        move.b  object_x_dir(a0),d2
        ble.s   .walk_side
        move.b  player_aim_facing(a0),d2
.walk_side:
        bsr.w   func_0BDBC4
| The scaled index: 15 at rest (pushed), else the speed's, four times its
| next value under the speed limit, twice it at or above.
        tst.b   player_puff_hold(a0)
        beq.s   .walk_delay
        tst.w   d1
        bne.s   .scale
        tst.b   player_h_input(a0)
        bgt.s   .standing
        moveq   #15,d1
        bra.s   .walk_delay
.scale: cmp.w   speed_limit(a0),d1
        bcc.s   .double
        addq.w  #1,d1
        add.w   d1,d1
.double:
        add.w   d1,d1
        cmpi.w  #14,d1
        bcs.s   .walk_delay
        moveq   #14,d1
.walk_delay:
        lea     walk_delay_table(pc),a2
        move.b  0(a2,d1.w),d2
        move.b  d2,object_frame_length(a0)
        cmp.b   object_frame_timer(a0),d2
        bcc.w   .finish_a
        move.b  d2,object_frame_timer(a0)
        bra.w   .finish_a

.skid:  jsr     (func_0A4BC2).l
        bsr.w   func_0BD7F8
        move.b  player_brake(a0),(anim_cond_flags+1).w
        lea     skid_script_table(pc),a2
        move.b  object_x_dir(a0),d2
        bsr.w   func_0BDBC4
        clr.b   object_frame_length(a0)
        bra.w   .finish_a

| Standing: at an unsupported edge ahead its own script, holding an object
| another, else the standing script, from its first step when it begins.
.standing:
        tst.b   object_move_mode(a0)
        seq     object_facing_y(a0)
        bne.s   .stand_held
        jsr     (func_0B5184).l
        beq.s   .stand_held
.edge:  lea     script_edge(pc),a1
        move.b  #8,object_frame_length(a0)
        bra.w   .finish_a
.stand_held:
        tst.w   attached_kind(a0)
        beq.s   .stand
        lea     script_stand_hold(pc),a1
        move.b  #32,object_frame_length(a0)
        bra.w   .finish_a
.stand: lea     script_stand(pc),a1
        cmpa.l  object_script(a0),a1
        beq.s   .stand_on
        clr.w   object_anim_step(a0)
.stand_on:
        move.b  #12,object_frame_length(a0)
        bra.w   .finish_a

.recoil:
        clr.w   (anim_frame_index).w
        clr.b   object_frame_length(a0)
        tst.b   object_move_mode(a0)
        seq     object_facing_y(a0)
        lea     script_recoil(pc),a1
        bra.w   .finish_a

| In the air: the walking animation while turned, the gliding and climb-end
| scripts, walking again when level on the ground line, else by the reach,
| the air counter and the vertical motion.
.airborne:
        tst.b   shown_dir(a0)
        bne.w   .walk_on
        tst.b   player_glide(a0)
        beq.s   .air
        lea     script_glide(pc),a1
        move.b  #7,object_frame_length(a0)
        st      object_facing_y(a0)
        bra.w   func_0BDC68
.air:   clr.w   (anim_frame_index).w
        clr.b   object_frame_length(a0)
        tst.w   player_landing_word(a0)
        beq.s   .air_fall
        lea     script_climb_end(pc),a1
        st      object_facing_y(a0)
        bra.w   func_0BDC68
.air_fall:
        tst.w   object_y_speed(a0)
        bne.s   .air_script
        move.w  player_ground_y(a0),d1
        cmp.w   object_y(a0),d1
        bls.w   .walk_on
.air_script:
        tst.b   player_reach_up(a0)
        beq.s   .air_count
        lea     script_reach_up(pc),a1
        bra.s   .air_end
.air_count:
        move.b  player_air_counter(a0),d1
        bne.s   .air_counted
        move.b  object_x_speed+1(a0),(anim_cond_flags+1).w
        lea     script_air_level(pc),a1
        tst.w   object_y_speed(a0)
        beq.s   .air_end
        lea     script_fall(pc),a1
        tst.b   object_y_dir(a0)
        bpl.s   .air_end
        lea     script_rise(pc),a1
        bra.s   .air_end
.air_counted:
        bpl.s   .air_hold
        addq.b  #1,player_air_counter(a0)
        bne.s   .air_rise
        move.b  #4,player_air_counter(a0)
.air_hold:
        lea     script_air_hold(pc),a1
        bra.s   .air_end
.air_rise:
        lea     script_air_count(pc),a1
.air_end:
        st      object_facing_y(a0)


| Finish A: flash and draw; a held object is drawn after the record, unless
| the gliding object brakes it out of the alternate animation.
.finish_a:
        tst.w   attached_kind(a0)
        beq.w   func_0BDC68
        bsr.w   func_0BDC68
        tst.b   player_crouch(a0)
        bne.w   func_0BDED2
        tst.b   player_brake(a0)
        bne.w   func_0B98FC
        bra.w   func_0BDED2

| The grab stance: at an unsupported edge ahead (moving in movement mode
| 0) the edge animation ends the contact; else the stance, in contact or
| not.
.state_78:
        clr.w   (anim_frame_index).w
        tst.b   object_move_mode(a0)
        seq     object_facing_y(a0)
        bne.s   .grab
        tst.w   object_x_speed(a0)
        beq.s   .grab
        jsr     (func_0B5184).l
        beq.s   .grab
        clr.b   player_contact_action(a0)
        clr.b   player_anim_request(a0)
        bra.w   .edge
.grab:  moveq   #8,d1
        lea     script_grab(pc),a1
        tst.b   player_contact_action(a0)
        beq.s   .grab_set
        moveq   #2,d1
        lea     script_grab_contact(pc),a1
.grab_set:
        move.b  d1,object_frame_length(a0)
        bra.w   func_0BDC68

| The direction entry of the shown direction: its half by the side value,
| its index word (also anim_frame_index), its display bytes, and the script
| of that index in a four-long table.
| In: A0 = the record, A1 = anim_direction_table, D3.w = shown_dir x 8,
| D2.b = the side value, A2 = the script table.
| Out: A1 = the script; D4.w = the index word; D3.w + 4 for the second
| half.
        CHANGES func_0BDBC4, d3, d4, a1
func_0BDBC4:
        tst.b   d2
        bmi.s   .half
        addq.w  #4,d3
.half:  adda.w  d3,a1
        move.w  (a1)+,d4
        move.w  d4,(anim_frame_index).w
        move.b  (a1)+,object_facing_x(a0)
        move.b  (a1),object_facing_y(a0)
        movea.l 0(a2,d4.w),a1
        rts
        .fill   (0x0BDBEC - 0x0BD81E - (. - func_0BD81E)) / 2, 2, 0x4AFC

| The carry mode's stubs, modes 1 to 3 (carry_mode_branch_table + 4 x mode).
        CHANGES func_0BDBEC, func_0BDC38
func_0BDBEC:
        bra.w   func_0BDC38
        CHANGES func_0BDBF0, func_0BDC88
func_0BDBF0:
        bra.w   func_0BDC88
        CHANGES func_0BDBF4, func_0BDC9A
func_0BDBF4:
        bra.w   func_0BDC9A

| The life loss, without the flash: the first state hands the vertical
| direction and the airborne flag to the display list.
        CHANGES func_0BDBF8, a1, func_0B75F6
func_0BDBF8:
        lea     script_life_loss(pc),a1
        move.b  #6,object_frame_length(a0)
        move.b  object_y_dir(a0),(anim_cond_flags).w
        move.b  object_airborne(a0),(anim_cond_flags+1).w
        bra.w   func_0B75F6
| Life loss states 2-4.
        CHANGES func_0BDC12, a1, func_0B75F6
func_0BDC12:
        lea     script_life_loss_fall(pc),a1
        clr.b   object_frame_length(a0)
        bra.w   func_0B75F6
| Life loss state 5, and the hurt animation.
        CHANGES func_0BDC1E, a1, func_0B75F6
func_0BDC1E:
        lea     script_hurt(pc),a1
        clr.b   object_frame_length(a0)
        bra.w   func_0B75F6
| Life loss state 6.
        CHANGES func_0BDC2A, a1, func_0B75F6
func_0BDC2A:
        lea     script_life_loss_end(pc),a1
        move.b  #6,object_frame_length(a0)
        bra.w   func_0B75F6
| Carry mode 1.
        CHANGES func_0BDC38, a1, func_0BDC68
func_0BDC38:
        lea     script_carry_1(pc),a1
        move.b  #15,object_frame_length(a0)
        st      object_facing_y(a0)
        bra.w   func_0BDC68
        .fill   (0x0BDC50 - 0x0BD81E - (. - func_0BD81E)) / 2, 2, 0x4AFC

| The life loss's stubs, states 1 to 6 (life_loss_branch_table + 4 x state).
        CHANGES func_0BDC50, func_0BDBF8
func_0BDC50:
        bra.w   func_0BDBF8
        CHANGES func_0BDC54, func_0BDC12
func_0BDC54:
        bra.w   func_0BDC12
        CHANGES func_0BDC58, func_0BDC12
func_0BDC58:
        bra.w   func_0BDC12
        CHANGES func_0BDC5C, func_0BDC12
func_0BDC5C:
        bra.w   func_0BDC12
        CHANGES func_0BDC60, func_0BDC1E
func_0BDC60:
        bra.w   func_0BDC1E
        CHANGES func_0BDC64, func_0BDC2A
func_0BDC64:
        bra.w   func_0BDC2A

| Finish B: the flash while invulnerable (+$29 between 1 and 5 every four
| frames where sprites may flash, else held at 5), then the drawing.
| In: A0 = the record, A1 = the script, D0.w = the draw word.
| Out: as func_0B75F6. Clobbers D1.
        CHANGES func_0BDC68, func_0B75F6
func_0BDC68:
        tst.w   object_invuln_timer(a0)
        beq.s   .draw
        moveq   #5,d1
        tst.b   (sprite_attr_mode).w
        beq.s   .flash
        move.b  (frame_counter+1).w,d1
        andi.b  #4,d1
        addq.b  #1,d1
.flash: move.b  d1,object_highlight(a0)
.draw:  bra.w   func_0B75F6
| Carry mode 2.
        CHANGES func_0BDC88, a1, func_0BDC68
func_0BDC88:
        lea     script_carry_2(pc),a1
        move.b  #12,object_frame_length(a0)
        st      object_facing_y(a0)
        bra.w   func_0BDC68
| Carry mode 3: bit 1 of the side bits to the display list, and while the
| thrust action is held the fuel used too.
        CHANGES func_0BDC9A, a1, func_0BDC68
func_0BDC9A:
        st      object_facing_y(a0)
        btst    #1,player_prev_map_flags(a0)
        sne     (anim_cond_flags).w
        lea     script_carry_3(pc),a1
        move.b  #8,object_frame_length(a0)
        tst.b   (jump_action).w
        beq.w   func_0BDC68
        lea     script_carry_3_thrust(pc),a1
        clr.b   object_frame_length(a0)
        move.b  object_fuel_used(a0),(anim_cond_flags+1).w
        bra.w   func_0BDC68
        .fill   (0x0BDCE0 - 0x0BD81E - (. - func_0BD81E)) / 2, 2, 0x4AFC
        ENDS_AT func_0BD81E, 0x0BD81E, 0x0BDCE0
