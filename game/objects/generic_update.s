| The update of the ordinary objects (kinds 4-7), entered by a jump from
| kind_update_table. Through the object's type descriptor it decides, in
| this order: a touch of the player that freezes it, the level's edges,
| the view window (removal, deletion, freeze, the turn at the screen-edge
| bands), a defeated object's flight, sinking, the fall, the type's own
| routines, the animation and the contact test.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9010
| The draw rule func_0A8EFC is pushed first (the loop head func_0A8ED8
| for a hidden group member), so every later RTS, this routine's own or
| that of a routine it jumps to (deletion, removal, sinking, the closing
| routine, the animation record), lands there.
| In: A0 = the object, A2 = the current player record. Out: at the return
| point A0 is the object and A2 the current player.
| Changes D0-D5, A1, A2 and A5 and what the called routines change (USP
| among it: the deletion, the side-wall probe and the riding update use
| it); the type's routines, called through the descriptor, may change any
| register but A0 and A1, and the update ends in the object loop (the draw
| rule or the loop head), which goes on with the next object. A6 is kept.
        CHANGES func_0A9010, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0A9010:
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        add.w   d0,d0
        lea     (type_descriptor_table).l,a1
        adda.w  (a1,d0.w),a1
        tst.l   object_link_group(a0)
        bne.w   .grouped
        pea     func_0A8EFC(pc)
        clr.w   (ground_flag).w
| Touching the player (10): kept frozen while the player stands, holds
| nothing and its word +196 is 0; let go when the player holds or rides
| something, jumps while the object is on the ground (unless bit 1 of
| object_type_flags_2), or its word +196 is not 0.
        move.b  object_contact_state(a0),d0
        cmpi.b  #10,d0
        bne.s   .not_touching
        tst.w   ride_state(a2)
        bne.s   .release
        tst.b   object_airborne(a0)
        bne.s   .guard
        btst    #1,object_type_flags_2(a0)
        bne.s   .guard
        tst.b   object_airborne(a2)
        bne.s   .release
.guard: tst.w   player_state_word(a2)
        bne.s   .release
        SPLIT   -4
        rts
.release:
        clr.b   object_contact_state(a0)
        clr.w   player_contact_kind(a2)
        clr.l   player_contact_object(a2)
        bra.s   .edges
| Tied to an owner (9): on the ground; owned by the player, the word at
| +196 of the object's own record (the next record's +66, or whatever
| follows the pool) decides: 0 skips the edges and the window, any other
| value makes it leave the ground first.
.not_touching:
        cmpi.b  #9,d0
        bne.s   .not_owned
        move.b  #1,(ground_flag).w
        cmpa.l  object_owner(a0),a2
        bne.s   .edges
        tst.w   player_state_word(a0)
        beq.w   .lock
        bsr.w   func_0A8B62
        bra.s   .edges
| Riding a host (7): a freed host (+14 not 0) drops it.
.not_owned:
        cmpi.b  #7,d0
        bne.s   .edges
        movea.l object_owner(a0),a5
        tst.w   pool_b_state(a5)
        beq.s   .on_host
        bsr.w   func_0A8B62
        bra.s   .edges
.on_host:
        st      (ground_flag).w
| The level's edges, unless bit 4 of object_type_flags_b: left and right
| (both may apply, dir_x ends $FF), the top, and the bottom, which deletes
| a defeated object.
.edges: btst    #4,object_type_flags_b(a0)
        bne.s   .held
        move.w  object_half_width(a0),d0
        addi.w  #16,d0
        cmp.w   object_x(a0),d0
        bls.s   .right
        bset    #2,object_map_flags(a0)
        clr.b   object_x_dir(a0)
.right: move.w  (layer_a+limit_x).w,d1
        sub.w   d0,d1
        cmp.w   object_x(a0),d1
        bhs.s   .top
        bset    #3,object_map_flags(a0)
        st      object_x_dir(a0)
.top:   move.w  object_y(a0),d0
        cmp.w   object_height(a0),d0
        blo.s   .flip
        cmp.w   (layer_a+limit_y).w,d0
        blo.s   .held
        cmpi.b  #12,object_contact_state(a0)
        bne.s   .flip
        SPLIT   -4
        bra.w   func_0A8810
.flip:  not.b   object_y_dir(a0)
| Held or ridden by the player: no window test.
.held:  cmpa.l  ride_target(a2),a0
        beq.w   .lock
        bsr.w   func_0B082C
        cmpi.b  #12,object_contact_state(a0)
        bne.w   .distance
| Defeated (12): deleted once out of sight below the camera's top; else
| it flies: y_accel against a rising speed (turning it without adding
| y_accel again) or with a falling one (a quarter of the speed moves it
| with bit 1 of object_type_flags_2), the whole pixels of speed_x by
| dir_x, the animation, and the box in the closing routine.
        tst.b   (object_no_draw_flag).w
        beq.s   .fly
        move.w  (camera_y).w,d0
        cmp.w   object_y(a0),d0
        bhs.s   .fly
        SPLIT   -4
        bra.w   func_0A8810
.fly:   move.l  (y_accel).w,d0
        tst.b   object_y_dir(a0)
        beq.s   .fall
        sub.l   d0,object_y_speed(a0)
        bmi.s   .turn_over
        move.l  object_y_speed(a0),d0
        sub.l   d0,object_y(a0)
        bra.s   .across
.turn_over:
        neg.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.s   .down
.fall:  add.l   d0,object_y_speed(a0)
.down:  move.l  object_y_speed(a0),d0
        btst    #1,object_type_flags_2(a0)
        beq.s   .whole
        lsr.l   #2,d0
.whole: add.l   d0,object_y(a0)
.across:
        move.w  object_x_speed(a0),d0
        move.b  object_x_dir(a0),d1
        bgt.s   .flown                     | 1-127: no motion
        bmi.s   .leftward
        add.w   d0,object_x(a0)
        bra.s   .flown
.leftward:
        sub.w   d0,object_x(a0)
.flown: bsr.w   func_0A939E
        SPLIT   -4
        bra.w   func_0A94EE
| Distance: on the ground of an owner or host nothing here; beyond 368 +
| half_width beside or 400 above or below the window the object is
| removed (never with bit 7 of object_type_flags_4); undrawn without a
| layout slot or bit 0 of object_type_flags it is deleted.
.distance:
        tst.b   (ground_flag).w
        bne.w   .lock
        tst.b   object_type_flags_4(a0)
        bmi.s   .near
        move.w  object_half_width(a0),d0
        addi.w  #0x170,d0
        cmp.w   d0,d4
        bhs.s   .far
        cmpi.w  #0x190,d5
        blo.s   .near
.far:   bsr.w   func_0A87EE
        SPLIT   -4
        rts
.near:  tst.b   (object_no_draw_flag).w
        beq.s   .sides
        tst.l   object_layout_slot(a0)
        bne.s   .sides
        btst    #0,object_type_flags(a0)
        bne.s   .sides
        SPLIT   -4
        bra.w   func_0A8810
| Past a side of the window: streamed levels and objects with bit 0 of
| object_type_flags forget the sides; a turner (bit 2) unlocked and in
| the band beyond the side's margin turns back (left 80, right 64, top
| 240, bottom 272; in modes 0 and 1 dir_x, in modes 2 and up by mode -
| 2), never one whose dir_x is not set; any other object without a
| layout slot is removed, and an undrawn one with a slot waits frozen.
.sides: tst.l   (offscreen_side_flags).w
        beq.w   .lock
        tst.w   (layer_a+layer_geom_18).w
        bne.s   .forget
        btst    #0,object_type_flags(a0)
        beq.s   .turner
.forget:
        clr.l   (offscreen_side_flags).w
        bra.w   .lock
.turner:
        btst    #2,object_type_flags(a0)
        beq.s   .unturned
        tst.b   object_turn_lock(a0)
        bpl.s   .locked
        move.b  object_move_mode(a0),d0
        cmpi.b  #2,d0
        bhs.s   .upright
        move.w  (offscreen_side_flags+2).w,d1
        beq.s   .unturned
        bpl.s   .right_band
        cmpi.w  #80,d4
        blo.s   .turn_a
        bra.s   .unturned
.right_band:
        cmpi.w  #64,d4
        blo.s   .turn_b
        bra.s   .unturned
.upright:
        subq.b  #2,d0
        move.w  (offscreen_side_flags).w,d1
        beq.s   .unturned
        bpl.s   .bottom_band
        cmpi.w  #240,d5
        blo.s   .turn_a
        bra.s   .unturned
.bottom_band:
        cmpi.w  #272,d5
        bhs.s   .unturned
.turn_b:
        tst.b   object_x_dir(a0)
        bgt.s   .unturned
        tst.b   d0
        seq     object_x_dir(a0)
        bra.s   .turned
.turn_a:
        tst.b   object_x_dir(a0)
        bgt.s   .unturned
        tst.b   d0
        sne     object_x_dir(a0)
.turned:
        move.b  #10,object_turn_lock(a0)
        bra.s   .lock
.unturned:
        tst.l   object_layout_slot(a0)
        bne.s   .locked
        bsr.w   func_0A87EE
        SPLIT   -4
        rts
.locked:
        tst.b   (object_no_draw_flag).w
        beq.s   .lock
        SPLIT   -4
        rts
| The turn lock counts down to 0 and then rests at $FF: no two turns in
| a row. Sinking (11) goes on in the sinking step.
.lock:  subq.b  #1,object_turn_lock(a0)
        smi     object_turn_lock(a0)
        cmpi.b  #11,object_contact_state(a0)
        bne.s   .not_sinking
        SPLIT   -4
        bra.w   func_0A8E36
| In the air (and not bit 1 of object_type_flags_2): the fall step; with
| bit 2 of object_type_flags_4 a landing on a pool-B entity ties it to
| the host (owner, segment, its place on the segment, state 7) and only
| the common routine runs; else, without bit 3 of object_type_flags_4,
| the box is placed and the per-state routine is left out.
.not_sinking:
        btst    #1,object_type_flags_2(a0)
        bne.s   .state_routine
        tst.b   object_airborne(a0)
        beq.s   .state_routine
        bsr.w   func_0A93EC
        btst    #2,object_type_flags_4(a0)
        beq.s   .no_landing
        bsr.w   func_0A4802
        bgt.s   .landed
.no_landing:
        btst    #3,object_type_flags_4(a0)
        bne.s   .state_routine
        btst    #2,object_type_flags_3(a0)
        beq.s   .plain_box
        bsr.w   func_0A950C
        bra.s   .common
.plain_box:
        bsr.w   func_0A94EE
        bra.s   .common
.landed:
        move.l  a4,object_owner(a0)
        move.l  a5,object_host_segment(a0)
        move.w  (a5),d0                    | the segment's X and Y
        move.w  4(a5),d1
        cmpa.l  a4,a5
        beq.s   .own_segment
        add.w   (a4),d0                    | on the host
        add.w   4(a4),d1
.own_segment:
        move.w  object_x(a0),d2
        sub.w   d0,d2
        move.w  d2,object_params(a0)
        move.w  object_y(a0),d2
        sub.w   d1,d2
        move.w  d2,object_params+2(a0)
        move.b  #7,object_contact_state(a0)
        bra.s   .common
| The per-state routine by type_state (state 0 for $80-$FE), with D0.w =
| 4 x the state and D1.b = the state; $FF only falls and shows record 0
| of the second animation table. A routine that deleted its object
| (keep 0) ends the update.
.state_routine:
        moveq   #0,d0
        move.b  object_type_state(a0),d1
        bmi.s   .special
        move.b  d1,d0
        add.w   d0,d0
        add.w   d0,d0
        bra.s   .run
.special:
        cmpi.b  #0xFF,d1
        bne.s   .run
        bsr.w   func_0A93EC
        movea.l 28(a1),a5
        moveq   #0,d0
        SPLIT   -4
        bra.w   func_0A93BC
.run:   movea.l 8(a1,d0.w),a5
        jsr     (a5)
        movea.l (player_object_ptr).w,a2
        tst.b   object_keep(a0)
        bne.s   .common
        SPLIT   -4
        rts
| The common routine, with map_flags 0.
.common:
        clr.b   object_map_flags(a0)
        movea.l 56(a1),a5
        jsr     (a5)
        tst.b   object_keep(a0)
        bne.s   .animate
        SPLIT   -4
        rts
| The animation: a new one on an undrawn object ends the update.
.animate:
        bsr.w   func_0A939E
        bne.s   .contact
        tst.b   (object_no_draw_flag).w
        beq.s   .contact
        SPLIT   -4
        rts
| The contact test, for a live object the player does not hold, with the
| type's own box (+78/+80/+82) swapped in around it when bit 2 of
| object_type_flags_3 is set.
.contact:
        tst.b   object_kind(a0)
        bmi.s   .done
        cmpa.l  ride_target(a2),a0
        beq.s   .done
        btst    #2,object_type_flags_3(a0)
        beq.s   .plain_test
        move.l  object_width(a0),-(sp)     | and the height
        move.w  object_half_width(a0),-(sp)
        move.w  object_box_offset_x(a0),object_half_width(a0)
        move.w  object_box_alt_width(a0),object_width(a0)
        move.w  object_box_offset_y(a0),object_height(a0)
        bsr.w   func_0AF4BE
        move.w  (sp)+,object_half_width(a0)
        move.l  (sp)+,object_width(a0)
        SPLIT   -4
        rts
.plain_test:
        bsr.w   func_0AF4BE
.done:  SPLIT   -4
        rts
| A member of a layout group: only the animation and the contact test,
| or, with a negative type_state, only the contact test and never drawn.
.grouped:
        tst.b   object_type_state(a0)
        bmi.s   .hidden_member
        pea     func_0A8EFC(pc)
        bra.s   .animate
.hidden_member:
        pea     func_0A8ED8(pc)
        st      (object_no_draw_flag).w
        bra.s   .contact
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A939E - 0x0A9010 - (. - func_0A9010)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9010, 0x0A9010, 0x0A939E
