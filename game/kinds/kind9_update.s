| The per-frame update of the kind-9 blocks: the window and range test with
| the removal, the map marking, the player's contact, the vertical motion
| (struck upward, falling back to the rest row), the dip under a rider,
| the box, the action, the cycling look and the drawing.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A6F80
| Entered by a jump from kind_update_table. The object loop's continuation
| func_0A8ED8 is pushed first, so the return here and that of the removal
| both go on with the next object; the loop's common draw step is not run
| for kind 9.
| In: A0 = the block, A2 = the current player record. Out: none. Clobbers
| D0, D1, D4, D5, A3 (level_map after a marking, else one of the two
| tables) and what the contact test, the action and the drawing change.
        CHANGES func_0A6F80, d0, d1, d4, d5, a3, func_0B07BE, func_0A87EE, func_0AF5C6, func_0A78D0, func_0A70E6, func_0A8ED8
func_0A6F80:
        pea     func_0A8ED8(pc)
| A block the player rides is neither measured, marked nor contact-tested.
        cmpa.l  ride_target(a2),a0
        beq.s   .motion
        jsr     (func_0B07BE).l
        tst.b   (object_no_draw_flag).w
        beq.s   .mark
| Outside the window: mark again when it comes back; removed 368 px
| beside or 400 px above or below the window unless the level keeps its
| objects.
        st      object_map_request(a0)
        tst.w   (layer_a+layer_geom_18).w
        bne.s   .mark
        cmpi.w  #0x170,d4
        bcc.s   .remove
        cmpi.w  #0x190,d5
        bcs.s   .mark
.remove:
        SPLIT   -4
        bra.w   func_0A87EE
| The map cell of the lowest pixel row (positions taken modulo 1024)
| gets the mark when it is empty.
.mark:  tst.b   object_map_request(a0)
        beq.s   .contact
        lea     (level_map).l,a3
        move.w  object_x(a0),d0
        andi.w  #0x3F0,d0
        lsr.w   #3,d0
        move.w  object_y(a0),d1
        subq.w  #1,d1
        andi.w  #0x3F0,d1
        lsl.w   #3,d1
        add.w   d1,d0
        tst.w   (a3,d0.w)
        bne.s   .marked
        move.w  #kind9_map_mark,(a3,d0.w)
.marked:
        clr.b   object_map_request(a0)
| The contact test uses the box the previous frame left.
.contact:
        tst.w   ride_state(a2)
        bne.s   .motion
        jsr     (func_0AF5C6).l
| Vertical motion by state: at rest (positive) none; rising (negative)
| slows by y_accel and stops in place once the speed would go below 0
| (the speed 0 is then subtracted); falling (0) speeds up and lands
| exactly on the rest row.
.motion:
        tst.b   object_y_dir(a0)
        bgt.s   .ride
        beq.s   .falling
        move.l  object_y_speed(a0),d0
        sub.l   (y_accel).w,d0
        bpl.s   .up
        moveq   #0,d0
        clr.b   object_y_dir(a0)
.up:    move.l  d0,object_y_speed(a0)
        sub.l   d0,object_y(a0)
        bra.s   .ride
.falling:
        move.l  (y_accel).w,d0
        add.l   d0,object_y_speed(a0)
        move.l  object_y_speed(a0),d0
        add.l   d0,object_y(a0)
        move.w  object_rest_y(a0),d0
        cmp.w   object_y(a0),d0
        bhi.s   .ride
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
        move.w  d0,object_y(a0)
| The dip: pressed (positive) the phase climbs to 4 and stays, released
| (negative) it falls back and both words clear once it passes 0. The
| offset is that of the phase before this frame's step.
.ride:  move.w  object_ride_phase(a0),d1
        move.w  object_ridden(a0),d0
        beq.s   .box
        bmi.s   .release
        cmpi.w  #4,d1
        beq.s   .offset
        addq.w  #1,object_ride_phase(a0)
        bra.s   .offset
.release:
        subq.w  #1,object_ride_phase(a0)
        bpl.s   .offset
        clr.l   object_ridden(a0)
        bra.s   .offset

| kind9_ride_offsets lies here, between the stretches of the routine, in
| the cartridge image; the program leaves the room unused.
        .fill   3, 2, 0x4AFC

        AT      0x0A7062
.offset:
        lea     (kind9_ride_offsets).l,a3
        moveq   #0,d0
        move.b  (a3,d1.w),d0
        add.w   object_rest_y(a0),d0
        move.w  d0,object_y(a0)
.box:   move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        move.w  d0,object_box_top(a0)
        tst.w   object_action(a0)
        beq.s   .cycle
        jsr     (func_0A78D0).l
| Look 13 shows the four cycle frames in turn, 8 frames each.
.cycle: cmpi.w  #13,object_anim_index(a0)
        bne.s   .draw
        move.w  (frame_counter).w,d0
        lsr.w   #1,d0
        andi.w  #12,d0
        lea     kind9_cycle_frames(pc),a3
        move.l  (a3,d0.w),object_anim_script(a0)
        bra.s   .draw

| kind9_cycle_frames lies here, in the cartridge image; the program leaves
| the room unused.
        .fill   8, 2, 0x4AFC

| Drawn while ridden or inside the window.
        AT      0x0A70C6
.draw:  cmpa.l  ride_target(a2),a0
        beq.s   .drawn
        tst.b   (object_no_draw_flag).w
        bne.s   .top
.drawn: jsr     (func_0A70E6).l
| The action may have moved the block: its box top again.
.top:   move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        move.w  d0,object_box_top(a0)
        SPLIT   -4
        rts
        ENDS_AT func_0A6F80, 0x0A6F80, 0x0A70E6
