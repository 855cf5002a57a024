| Two pose latches and the hovering chaser. A pose latch shows, for one
| frame, a look that some other code asked for during the frame before
| (a contact, another object), and then forgets the request. The hovering
| chaser hangs facing left until the player comes within 48 pixels across
| and 16 up or down, then for 501 frames flies straight at a point 48
| pixels above his head at speed level 2, through anything in the map,
| keeping still while it is within 8 pixels of that point; the chase
| ends on time, not on distance, and it waits again where it is.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AC9AE
| The walking pose latch: a pixel a frame (the fraction of the speed is
| left as it is), the look asked for last frame shown now, $80 (slot 0,
| variant 0) when nothing asked again; then the move of its mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC9AE, a0, a1, a6
func_0AC9AE:
        move.w  #1,object_x_speed(a0)
        move.b  object_pose_request(a0),object_type_state(a0)
        move.b  #0x80,object_pose_request(a0)
        bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0AC9AE, 0x0AC9AE, 0x0AC9C8

| The left-facing pose latch: the request hands its display list a
| condition for this frame only.
| In: A0 = the object. Out: none. Clobbers D0.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AC9C8, a0, a1
func_0AC9C8:
        st      object_facing_x(a0)
        move.b  object_pose_request(a0),(anim_cond_flags).w
        clr.b   object_pose_request(a0)
        bra.w   func_0A94EE
        ENDS_AT func_0AC9C8, 0x0AC9C8, 0x0AC9DA

| The hovering chaser's main routine: facing left, the handler of its
| state (not checked: a state past 1 runs what follows the two stubs),
| then its box. It does not use the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AC9DA, a0, a1
func_0AC9DA:
        st      object_facing_x(a0)
        moveq   #0,d0
        move.b  object_chase_state(a0),d0
        add.w   d0,d0
        jsr     func_0AC9F0(pc,d0.w)
        bsr.w   func_0ACA48
        rts
        ENDS_AT func_0AC9DA, 0x0AC9DA, 0x0AC9F0

| The state table, two bytes a state.
        CHANGES func_0AC9F0, func_0AC9F4
func_0AC9F0:
        bra.s   func_0AC9F4                | 0: waiting
        CHANGES func_0AC9F2, func_0ACA12
func_0AC9F2:
        bra.s   func_0ACA12                | 1: chasing

| Waiting: the player within 48 pixels across and 16 up or down, on
| either side, starts the chase with 500 steps to go after this one; it
| does not fly on this frame.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AC9F4, d0, d1, d2, d3, d4, func_0ADC44
func_0AC9F4:
        moveq   #0,d0
        moveq   #48,d1
        moveq   #0,d2
        moveq   #16,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        bne.s   .wait
        move.b  #1,object_chase_state(a0)
        move.w  #500,object_chase_count(a0)
.wait:  rts
        ENDS_AT func_0AC9F4, 0x0AC9F4, 0x0ACA12

| Chasing: one step of the count (the step that takes it below 0 ends the
| chase and still flies), then a frame's flight at speed level 2 in the
| direction of the point 48 pixels above the player, nothing from the map
| in the way; within 8 pixels of the point (across plus up or down) it
| keeps still.
| In: A0 = the object. Out: none. Clobbers D0-D4, D6, D7, A5.
        CHANGES func_0ACA12, d0, d1, d2, d3, d6, a5, func_0A89C4, func_0B624E
func_0ACA12:
        subq.w  #1,object_chase_count(a0)
        bpl.s   .aim
        clr.b   object_chase_state(a0)
.aim:   movea.l (player_object_ptr).w,a5
        move.w  (a5),d0                    | object_x
        move.w  object_y(a5),d1
        subi.w  #48,d1
        move.w  (a0),d2
        move.w  object_y(a0),d3
        bsr.w   func_0A89C4
        move.w  d6,d0
        bmi.s   .hold
        moveq   #2,d1
        jsr     (func_0B624E).l
        add.l   d2,(a0)                    | object_x
        add.l   d3,object_y(a0)
.hold:  rts
        ENDS_AT func_0ACA12, 0x0ACA12, 0x0ACA48

        CODE    0x0ACA48
| The chaser's box: 40 wide from 20 left of X, its top 32 above Y whatever
| height the table gives for its object_state.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0ACA48, d0
func_0ACA48:
        move.w  #40,object_box_alt_width(a0)
        move.w  #20,object_box_offset_x(a0)
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        move.w  chaser_height_table(pc,d0.w),object_box_offset_y(a0)
        move.w  (a0),d0                    | object_x
        sub.w   object_box_offset_x(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_y(a0),d0
        subi.w  #32,d0
        move.w  d0,object_box_top(a0)
        rts
        ENDS_AT func_0ACA48, 0x0ACA48, 0x0ACA7A
