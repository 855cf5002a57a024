| The last two steps of every kind-8 frame that moves or places the
| object: the animation choice (the airborne animation of the type's row,
| or the common kind-8 script on the ground, and the tile word by the
| vertical direction), then the type's own routine from the row and the
| common closing routine. A piece in the marking state hands the point
| just above it to the map point test on every airborne frame, with a
| sound.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A6B18
| The animation choice; runs on into the type step.
| In: A0 = the object, A2 = the current player record, A3 = the object's
| row of kind8_type_table. Out: as func_0A6BCC. Changes D0, D1, D6, D7,
| and what the wide gate, the sound and the type step change.
        CHANGES func_0A6B18, d0, d1, d6, d7, func_0A7968, func_1FD922, func_0A6BCC
func_0A6B18:
        tst.b   object_airborne(a0)
        beq.w   .ground
        move.b  object_contact_state(a0),d0
        cmpi.b  #kind8_state_marking,d0
        bne.s   .not_marking
        move.w  object_x(a0),d0
        bmi.w   .tile
        move.w  object_y(a0),d1
        subq.w  #8,d1
        bmi.w   .tile
        move.w  #1,d7
        moveq   #0,d6
        bsr.w   func_0A7968
        move.l  d0,-(sp)
        move.w  #13,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bra.s   .tile
.not_marking:
        cmpi.b  #kind8_state_thrown,d0
        bne.s   .air_anim
.tile:  move.w  #0x34C8,object_bucket(a0)
        tst.b   object_y_dir(a0)
        bpl.s   .air_anim
        move.w  #0x3CC8,object_bucket(a0)
.air_anim:
        move.l  kind8_row_air_anim(a3),d0
        beq.s   .ground
        move.l  d0,object_anim_script(a0)
        move.w  object_x_speed(a0),d0
        andi.w  #15,d0
        move.b  kind8_anim_rate_table(pc,d0.w),object_frame_length(a0)
        move.b  object_x_dir(a0),d0
        bgt.w   func_0A6BCC
        move.b  d0,object_facing_x(a0)
        bra.w   func_0A6BCC

| kind8_anim_rate_table lies here, between the two stretches of the
| routine, in the cartridge image; the program leaves the room unused.
        .fill   8, 2, 0x4AFC

| On the ground, or airborne without an animation of its own: the common
| script at the type's entry, unless it shows that script already or an
| animation is under way.
        AT      0x0A6BA2
.ground:
        cmpi.l  #kind8_anim_script,object_anim_script(a0)
        beq.s   func_0A6BCC
        tst.w   object_anim_step(a0)
        bne.s   func_0A6BCC
        move.l  #kind8_anim_script,object_anim_script(a0)
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        move.w  d0,object_anim_step(a0)
        clr.b   object_frame_length(a0)
| Runs on into the type step.

| The type step: the contact mark is kept only while bit 7 of the type's
| flags holds it; the row's routine runs (called by its address, with A5
| and D7 holding that address); then the closing routine, whose return
| ends the kind-8 frame.
| In: A0, A2, A3 as func_0A6B18. Out: nothing. Changes D7, A5 and what
| the type's routine and the closing routine change.
        CHANGES func_0A6BCC, d7, a5, func_0A94EE
func_0A6BCC:
        tst.b   object_type_flags_b(a0)
        bmi.s   .routine
        clr.b   object_contact_mark(a0)
.routine:
        move.l  kind8_row_routine(a3),d7
        beq.s   .close
        movea.l d7,a5
        jsr     (a5)
.close: bra.w   func_0A94EE
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A6EAA - 0x0A6BCC - (. - func_0A6BCC)) / 2, 2, 0x4AFC
        ENDS_AT func_0A6B18, 0x0A6B18, 0x0A6EAA
