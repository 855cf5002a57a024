| What both player animations share: the prologue that decides whether a
| record is animated at all this frame, steps its spin, settles its facing,
| turns its shown direction toward its heading and sets its box origin for
| that direction; and the skid sound.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BD496
| The prologue of a player animation. A hidden record (hidden set, or
| shown_flag clear) is not animated: the return then goes to the caller's
| own caller, so nothing more of the animation runs this frame, and nothing
| is changed.
| In: A0 = the player record.
| Out: A1 = anim_direction_table; D3 = shown_dir x 8 (long); D6/D7 = the box
| origin, also in +$0C/+$0E; D0.w = shown_dir x 4. object_no_draw_flag and
| anim_cond_flags cleared; +$14 = the facing (complemented off movement
| mode 0).
| Clobbers D1, D2, D4, D5.
        CHANGES func_0BD496, d0, d1, d2, d3, d4, d5, d6, d7, a1, func_0BE6F6
func_0BD496:
        tst.b   hidden(a0)
        bne.s   .skip
        tst.b   shown_flag(a0)
        bne.s   .shown
.skip:  addq.l  #4,sp
        SPLIT   4
        rts
| The spin steps one eighth every second frame (every frame at a
| protection level); each return to direction 0 counts one spin off.
.shown: tst.b   spin_count(a0)
        beq.s   .facing
        subq.b  #1,spin_timer(a0)
        bne.s   .facing
        move.b  #2,spin_timer(a0)
        tst.b   player_protect_count(a0)
        beq.s   .step
        subq.b  #1,spin_timer(a0)
.step:  move.b  spin_dir(a0),d0
        tst.b   spin_sense(a0)
        bne.s   .down
        addq.b  #1,d0
        bra.s   .wrap
.down:  subq.b  #1,d0
.wrap:  andi.b  #7,d0
        bne.s   .turned
        subq.b  #1,spin_count(a0)
.turned:
        move.b  d0,spin_dir(a0)
        move.b  d0,target_dir(a0)
        move.b  d0,shown_dir(a0)
        move.b  d0,d1
        lsl.b   #4,d1
        sub.b   d0,d1                      | x 15: the heading angle
        move.b  d1,object_surface_angle(a0)
| The facing follows the motion to the left, else a push to the left or
| right; a contact in progress holds it.
.facing:
        tst.b   player_contact_action(a0)
        bne.s   .heading
        move.b  object_x_dir(a0),d0
        ble.s   .face
        move.b  player_h_input(a0),d0
        bgt.s   .heading
.face:  move.b  d0,player_aim_facing(a0)
.heading:
        bsr.w   func_0BE6F6
        moveq   #0,d3
        move.b  shown_dir(a0),d3
        lsl.w   #3,d3
        move.w  d6,object_box_left(a0)
        move.w  d7,object_box_top(a0)
        clr.b   (object_no_draw_flag).w
        clr.w   (anim_cond_flags).w
        lea     (anim_direction_table).l,a1
        move.b  player_aim_facing(a0),object_facing_x(a0)
        tst.b   object_move_mode(a0)
        beq.s   .done
        not.b   object_facing_x(a0)
.done:  rts
        .fill   (0x0BD540 - 0x0BD496 - (. - func_0BD496)) / 2, 2, 0x4AFC
        ENDS_AT func_0BD496, 0x0BD496, 0x0BD540

        CODE    0x0BD7F8
| The skid sound: effect 58 on every eighth skid frame, while the speed
| word is above 3.
| In: A0 = the player record. Out: skid_sound_counter + 1.
| Clobbers D5 (D0 is kept).
        CHANGES func_0BD7F8, d5
func_0BD7F8:
        addq.w  #1,(skid_sound_counter).w
        cmpi.w  #3,object_x_speed(a0)
        bls.s   .done
        move.w  (skid_sound_counter).w,d5
        andi.w  #7,d5
        bne.s   .done
        move.l  d0,-(sp)
        move.w  #58,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.done:  rts
        ENDS_AT func_0BD7F8, 0x0BD7F8, 0x0BD81E

        CODE    0x0BE6F6
| The heading step: the target direction from the heading angle (15 units
| an eighth, the eighth around 0 wider), the shown direction snapped to it
| or turned one eighth toward it when the turn delay runs out, and the box
| origin of the shown direction through one of eight box routines.
| In: A0 = the player record.
| Out: +$62/+$63 (and maybe +$41) set; D6/D7 = the box origin; D0.w =
| shown_dir x 4; D2-D5 = the box routine's width and height words.
| Clobbers D1.
        CHANGES func_0BE6F6, d0, d1, d2, d3, d4, d5, d6, d7, func_0BE792, func_0BE796, func_0BE79A, func_0BE79E, func_0BE7A2, func_0BE7A6, func_0BE7AA, func_0BE7AE
func_0BE6F6:
        moveq   #0,d0
        moveq   #0,d1
        move.b  object_surface_angle(a0),d1
        cmpi.w  #15,d1
        bcs.s   .target
        cmpi.w  #105,d1
        bhi.s   .target
        addq.w  #7,d1
        divu.w  #15,d1
        andi.w  #7,d1
        move.w  d1,d0
.target:
        move.b  d0,target_dir(a0)
        cmp.b   shown_dir(a0),d0
        beq.s   .shown
| Until the delay runs out below zero the shown direction snaps to the
| target; then it turns one eighth the shorter way (upward at a tie) and
| the delay is reloaded, by the speed on the ground.
        move.b  shown_dir(a0),d1
        subq.b  #1,turn_delay(a0)
        bpl.s   .shown
        exg     d0,d1
        sub.b   d0,d1
        andi.b  #7,d1
        cmpi.b  #4,d1
        bhi.s   .back
        addq.b  #1,d0
        bra.s   .delay
.back:  subq.b  #1,d0
.delay: tst.b   object_airborne(a0)
        beq.s   .ground
        move.b  #1,turn_delay(a0)
        bra.s   .shown
.ground:
        move.w  object_x_speed(a0),d1
        cmpi.w  #15,d1
        bcs.s   .index
        moveq   #15,d1
.index: move.b  turn_delay_table(pc,d1.w),turn_delay(a0)
.shown: andi.b  #7,d0
        move.b  d0,shown_dir(a0)
.box:   move.w  object_width(a0),d2
        move.w  d2,d3
        move.w  object_height(a0),d4
        move.w  d4,d5
        move.w  object_x(a0),d6
        move.w  object_y(a0),d7
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0BE792(pc,d0.w)
        .fill   (0x0BE782 - 0x0BE6F6 - (. - func_0BE6F6)) / 2, 2, 0x4AFC
        ENDS_AT func_0BE6F6, 0x0BE6F6, 0x0BE782

| turn_delay_table lies here, in the cartridge image; the program leaves
| its room unused.
        .fill   8, 2, 0x4AFC

| The box routines, a branch a direction. On entry D6 = X, D7 = Y,
| D2 = D3 = the width, D4 = D5 = the height; each leaves the box origin of
| its direction in D6/D7.
        CHANGES func_0BE792, func_0BE7B2
func_0BE792:
        bra.w   func_0BE7B2
        CHANGES func_0BE796, func_0BE7BA
func_0BE796:
        bra.w   func_0BE7BA
        CHANGES func_0BE79A, func_0BE7C0
func_0BE79A:
        bra.w   func_0BE7C0
        CHANGES func_0BE79E, func_0BE7C6
func_0BE79E:
        bra.w   func_0BE7C6
        CHANGES func_0BE7A2, func_0BE7CA
func_0BE7A2:
        bra.w   func_0BE7CA
        CHANGES func_0BE7A6, func_0BE7D0
func_0BE7A6:
        bra.w   func_0BE7D0
        CHANGES func_0BE7AA, func_0BE7D6
func_0BE7AA:
        bra.w   func_0BE7D6
        CHANGES func_0BE7AE, func_0BE7E0
func_0BE7AE:
        bra.w   func_0BE7E0
| Direction 0: X - half width, Y - height.
        CHANGES func_0BE7B2, d6, d7
func_0BE7B2:
        sub.w   object_half_width(a0),d6
        sub.w   d4,d7
        rts
| Direction 1: X, Y.
        CHANGES func_0BE7BA, d4, d7
func_0BE7BA:
        sub.w   d5,d4
        sub.w   d4,d7
        rts
| Direction 2: X, Y - height / 2.
        CHANGES func_0BE7C0, d4, d7
func_0BE7C0:
        lsr.w   #1,d4
        sub.w   d4,d7
        rts
| Direction 3: X - width, Y.
        CHANGES func_0BE7C6, d6
func_0BE7C6:
        sub.w   d3,d6
        rts
| Direction 4: X - half width, Y.
        CHANGES func_0BE7CA, d6
func_0BE7CA:
        sub.w   object_half_width(a0),d6
        rts
| Direction 5: X, Y.
        CHANGES func_0BE7D0, d2, d6
func_0BE7D0:
        sub.w   d3,d2
        sub.w   d2,d6
        rts
| Direction 6: X - width, Y - half width.
        CHANGES func_0BE7D6, d4, d6, d7
func_0BE7D6:
        sub.w   d2,d6
        lsr.w   #1,d4
        sub.w   object_half_width(a0),d7
        rts
| Direction 7: X, Y.
        CHANGES func_0BE7E0, d2, d4, d6, d7
func_0BE7E0:
        sub.w   d3,d2
        sub.w   d2,d6
        sub.w   d5,d4
        sub.w   d4,d7
        rts
        ENDS_AT func_0BE792, 0x0BE792, 0x0BE7EA
