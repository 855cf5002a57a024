| The player between the block map and the air: landing on a surface (with
| the bounce hooks that may take the landing over and the slope push into
| the carried speed), leaving the ground when nothing is under the feet,
| leaving a surface at the end of a probe's budget or where the surface
| turns away (the take-off test and the take-off), and the bare returns
| that the probe families jump to when they are done.
|
| Speeds follow the game's speed model: a 16.16 magnitude with a direction
| byte (0 positive, negative negative, 1-127 no motion on that axis).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B88BC
| Landing from the map pass: the feet have settled on a surface of
| direction index D0, which becomes this frame's and the previous frame's
| index; the ground cell of the probe goes along in D7. Runs on into the
| landing reaction.
| In: A0 = the player record, D0.w = the surface's direction index.
| Out: D7.w = ground_cell; the rest as func_0B88C8.
        CHANGES func_0B88BC, d7, func_0B88C8
func_0B88BC:
        move.w  (ground_cell).w,d7
        move.b  d0,object_surface_angle(a0)
        move.b  d0,object_prev_angle(a0)

| The landing reaction. A bouncing character's hook may take the landing
| over first (it answers Z clear): the main character's bounce skips the
| slope push and the stop, the second character's also leaves the ground
| flags as it set them. Otherwise the vertical impact speed, scaled by the
| X component of the surface's direction, pushes on the carried speed: a
| push with the carried direction adds to it, one against it takes off
| and turns the direction over when it goes past zero, and a carried speed
| without a direction takes the push whole. Then the impact check, the
| vertical stop and the landing marks.
| In: A0 = the player record, D0.w = the surface's direction index, D7 =
| the surface cell. Out: the record, landing_flag. Clobbers D0-D4, A1, and
| what the bounce hooks and the impact check change.
| The list names D0-D4; the direction vector its step 2 calls also changes
| A1. D7 comes back as it was on every path without a hit; a fall of 512
| or more with the bouncing item or a hazard's hit reaches the player hit,
| which changes D5-D7 and A3-A5 (and A1 through the shield break), as the
| hit's own contract says: that holds over the landing reaction's "D7
| unchanged", and no caller reads those registers after it.
        CHANGES func_0B88C8, d0, d1, d2, d3, d4, func_0BA2CE, func_0B3820, func_0B388A, func_0B34DC
func_0B88C8:
        tst.b   (alt_character_flag).w
        bne.w   .second
        tst.b   player_bounce_item(a0)
        beq.w   .push
        jsr     (func_0B3820).l
        bne.w   .on_ground                 | the bounce took the landing over
        bra.w   .push
.second:
        tst.b   player_air_counter(a0)
        beq.w   .push
        jsr     (func_0B388A).l
        bne.w   .marks                     | the high bounce took it over
.push:
        jsr     (func_0BA2CE).l            | D1 = X magnitude, D3.b = its sign
        move.w  object_y_speed(a0),d0      | the whole pixels of the fall
        bgt.w   .falling
        moveq   #0,d0
.falling:
        tst.l   d1
        beq.w   .factor
        subq.l  #1,d1                      | 1.0 becomes $FFFF, which the multiply keeps
.factor:
        addq.w  #1,d0
        mulu.w  d0,d1                      | the push, 16.16
        move.l  player_momentum(a0),d2
        move.b  player_momentum_dir(a0),d4
        beq.w   .with
        bmi.w   .against_negative
        move.l  d1,d2                      | no carried direction: the push
        move.b  d3,d4
        bra.w   .merged
.against_negative:
        not.b   d3                         | negative when the push is positive
.with:
        tst.b   d3
        bmi.w   .opposed
        add.l   d1,d2
        bra.w   .merged
.opposed:
        sub.l   d1,d2
        bpl.w   .merged
        neg.l   d2                         | past zero: the other way
        not.b   d4
.merged:
        move.l  d2,player_momentum(a0)
        move.b  d4,player_momentum_dir(a0)
        jsr     (func_0B34DC).l            | the landing impact, on the vertical speed
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
.on_ground:
        clr.b   object_airborne(a0)
        clr.b   player_air_counter(a0)
.marks:
        move.b  #0xFF,player_y_mark(a0)
        clr.b   player_angle_timers(a0)
        clr.b   player_piece_base(a0)
        clr.w   player_landing_word(a0)
        move.b  #0xFF,(landing_flag).w
        move.b  #2,reland_delay(a0)
        rts

        CODE    0x0B8DDC
| A bare return of the floor family: back to its caller with every
| register, flag and byte as the jump left them.
        CHANGES func_0B8DDC
func_0B8DDC:
        rts

| Leaving the ground: nothing is under the feet. The speed along the surface
| is carried into the air, the vertical speed starts from rest downward, and
| the player is airborne in movement mode 0. While the protective state
| lasts, the record's timers take their start from the surface's direction
| first.
| In: A0 = the player record. Out: the record. Clobbers what func_0B514A
| does while player_protect_count is non-zero.
        CHANGES func_0B8DDE, func_0B514A
func_0B8DDE:
        tst.b   player_protect_count(a0)
        beq.s   .unprotected
        bsr.w   func_0B514A
.unprotected:
        clr.b   object_surface_angle(a0)
        move.l  object_x_speed(a0),player_momentum(a0)
        move.b  object_x_dir(a0),player_momentum_dir(a0)
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        st.b    object_airborne(a0)
        clr.b   object_move_mode(a0)
        clr.b   player_piece_base(a0)
        rts

| A probe's budget is spent: the player is airborne, still rising when it
| was rising and falling from rest otherwise.
| In: A0 = the player record. Out: the record.
        CHANGES func_0B8E0E
func_0B8E0E:
        jsr     (func_0C5B54).l
        st.b    object_airborne(a0)
        tst.b   object_y_dir(a0)
        smi     object_y_dir(a0)
        rts

| The take-off test: must the feet leave the surface where its direction
| index changes from the previous frame's? Never on a special cell of class
| $0400 or $0600. The change (previous - current, taken round the turn of
| 120) picks a byte of take_off_table: a positive byte stays, any other
| takes off when it equals the direction along the surface.
| In: A0 = the player record, ground_cell.
| Out: D1.w = 1 with Z clear to take off, else 0 with Z set. Clobbers D2, D5.
        CHANGES func_0B8E22, d1, d2, d5
func_0B8E22:
        jsr     (func_0C5B52).l
        clr.w   d1
        move.w  (ground_cell).w,d2
        btst    #13,d2
        beq.s   .angles
        andi.w  #0x0E00,d2
        cmpi.w  #0x0600,d2
        beq.s   .result
        cmpi.w  #0x0400,d2
        beq.s   .result
.angles:
        move.b  object_prev_angle(a0),d2
        sub.b   object_surface_angle(a0),d2
        bpl.s   .index
        neg.b   d2
        moveq   #120,d5
        sub.b   d2,d5
        move.b  d5,d2
.index:
        andi.w  #0x00FF,d2
        move.b  take_off_table(pc,d2.w),d5
        bgt.s   .result
        cmp.b   object_x_dir(a0),d5
        bne.s   .result
        move.w  #1,d1
.result:
        tst.w   d1
        rts

| take_off_table lies here in the cartridge.
        .fill   60, 2, 0x4AFC

| The take-off: the feet leave the surface with the previous frame's
| direction. The speed along the surface splits crosswise: the Y component
| of the direction times it becomes the carried speed, the X component
| times it the vertical speed, upward; the carried direction is the
| direction along the surface, turned over by D7 (leaving a ceiling).
| In: A0 = the player record, D7.b = 0 (keep the direction) or $FF (turn it
| over). Out: the record. Clobbers D0-D4, A1.
| The list names D0-D2; the direction vector its step 1 calls also changes
| D3, D4 and A1.
        CHANGES func_0B8EE6, d0, d1, d2, func_0BA2CE
func_0B8EE6:
        moveq   #0,d0
        move.b  object_prev_angle(a0),d0
        bsr.w   func_0BA2CE                | D1 = X magnitude, D2 = Y magnitude
        tst.l   d1
        beq.s   .x_scaled
        subq.l  #1,d1                      | 1.0 becomes $FFFF, which the multiply keeps
.x_scaled:
        tst.l   d2
        beq.s   .y_scaled
        subq.l  #1,d2
.y_scaled:
        mulu.w  object_x_speed(a0),d2
        mulu.w  object_x_speed(a0),d1
        move.l  d2,player_momentum(a0)
        move.b  object_x_dir(a0),d0
        eor.b   d7,d0
        move.b  d0,player_momentum_dir(a0)
        move.l  d1,object_y_speed(a0)
        st.b    object_y_dir(a0)
        st.b    object_airborne(a0)
        clr.b   object_surface_angle(a0)
        clr.b   object_move_mode(a0)
        rts

        CODE    0x0B926A
| A bare return of the ceiling family.
        CHANGES func_0B926A
func_0B926A:
        rts

        CODE    0x0B98FC
| A bare return of the left-wall family and the block resolutions, which
| the status bar's steps and the player animation also leave through.
        CHANGES func_0B98FC
func_0B98FC:
        rts
