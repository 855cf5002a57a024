| A kind-8 object in the air for one frame: the fall under the level's
| gravity (a quarter of it in the slow-fall state, eight times it for
| type 14, a sixty-fourth for a falling type-11 leaf that sways around its
| rest X), capped at 15 pixels a frame, then the map step; or, for a type-25
| shot the player launched, the homing flight: straight on for a while,
| then a search for the nearest object every frame with the heading
| spinning, and once a target is held a chase that turns the heading one
| step of 32 a frame toward it. The shot vanishes on reaching its target and ends with
| a puff when its search or its chase runs out of time.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A6730
| In: A0 = the object, A2 = the current player record, A3 = its row of
| kind8_type_table (kept). Out: as func_0A6B18, or the object deleted.
| Changes D0-D3, D6 and what the map movement step, the searches, the
| step vectors, the effect, the deletion and the animation choice change.
        CHANGES func_0A6730, d0, d1, d2, d3, d6, func_0AE40E, func_0A8AB0, func_0A89C4, func_0B624E, func_0A4CA4, func_0A6F62, func_0A6B18
        KEEPS_AROUND func_0A6730, func_0AE40E, a3
func_0A6730:
        cmpi.b  #25,object_type_index(a0)
        bne.s   .fall
        tst.b   object_impact_budget(a0)
        bgt.w   .homing
.fall:  move.l  (y_accel).w,d0
        cmpi.b  #kind8_state_slow_fall,object_contact_state(a0)
        bne.s   .by_type
        lsr.l   #2,d0
.by_type:
        move.b  object_type_index(a0),d1
        cmpi.b  #14,d1
        bne.s   .leaf
        lsl.l   #3,d0
        bra.s   .speed
.leaf:  cmpi.b  #11,d1
        bne.s   .speed
        tst.b   object_y_dir(a0)
        bmi.s   .speed
        lsr.l   #6,d0
        tst.b   object_x_dir(a0)
        ble.s   .follow
        move.w  (frame_counter).w,d1
        lsr.w   #2,d1
        andi.w  #15,d1
        move.b  kind8_drift_table(pc,d1.w),d1
        ext.w   d1
        add.w   object_start_x(a0),d1
        move.w  d1,object_x(a0)
        bra.s   .speed
.follow:
        move.w  object_x(a0),object_start_x(a0)
| The vertical speed is a magnitude with object_y_dir: rising slows by the
| gravity until it would go below 0, where the object stops and turns
| downward in the same frame.
.speed: tst.b   object_y_dir(a0)
        bpl.s   .falling
        sub.l   d0,object_y_speed(a0)
        bpl.s   .cap
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.s   .cap
.falling:
        add.l   d0,object_y_speed(a0)
        clr.b   object_y_dir(a0)
.cap:   cmpi.l  #0xF0000,object_y_speed(a0)
        bls.s   .move
        move.l  #0xF0000,object_y_speed(a0)
.move:  move.l  object_y_speed(a0),d0
        tst.b   object_y_dir(a0)
        bmi.s   .up
        add.l   d0,object_y(a0)
        bra.s   .map_step
.up:    sub.l   d0,object_y(a0)
.map_step:
        move.l  a3,-(sp)
        jsr     (func_0AE40E).l
        movea.l (sp)+,a3
        bra.w   func_0A6B18

| kind8_drift_table lies here, between the two stretches of the routine,
| in the cartridge image; the program leaves the room unused.
        .fill   8, 2, 0x4AFC

| The homing flight. The target is kept as the low word of its record.
        AT      0x0A67EE
.homing:
        tst.w   object_flight_phase(a0)
        bmi.w   .count
        tst.w   object_shot_target(a0)
        bne.s   .held
        bsr.w   func_0A8AB0
        move.w  d6,object_shot_target(a0)
        beq.w   .count
        clr.w   object_chase_time(a0)
.held:  moveq   #-1,d0
        move.w  object_shot_target(a0),d0
        movea.l d0,a4
        addq.w  #1,object_chase_time(a0)
        cmpi.w  #750,object_chase_time(a0)
        bcc.w   .expire
| A target that was freed, is in a negative contact state or has no hit
| points left is dropped, and the flight counts on.
        tst.b   object_keep(a4)
        beq.s   .drop
        tst.b   object_contact_state(a4)
        bmi.s   .drop
        tst.b   object_kind(a4)
        bpl.s   .chase
.drop:  clr.w   object_shot_target(a0)
        bra.s   .count
| From the shot's middle to the target's; within 8 pixels the shot is
| gone. Otherwise the heading turns one step the short way round (the
| increasing way when the target is straight behind).
.chase: move.w  object_x(a4),d0
        move.w  object_y(a4),d1
        move.w  object_height(a4),d2
        lsr.w   #1,d2
        sub.w   d2,d1
        move.w  object_y(a0),d3
        move.w  object_height(a0),d2
        lsr.w   #1,d2
        sub.w   d2,d3
        move.w  object_x(a0),d2
        bsr.w   func_0A89C4
        tst.w   d6
        bmi.w   func_0A6F62
        moveq   #0,d0
        move.b  object_shot_heading(a0),d0
        cmp.b   d0,d6
        beq.s   .chase_speed
        move.b  d6,d1
        sub.b   d0,d1
        andi.b  #31,d1
        cmpi.b  #16,d1
        bhi.s   .turn_down
        addq.b  #1,d0
        bra.s   .turned
.turn_down:
        subq.b  #1,d0
.turned:
        andi.b  #31,d0
        move.b  d0,object_shot_heading(a0)
.chase_speed:
        moveq   #9,d1
        bra.s   .step
| Without a target: straight on while the count is negative, then 100
| frames of searching with the heading spinning the way bit 15 of
| object_spin says. The flight's direction is the word object_spin & 31,
| whose low byte is the heading itself: it is read before the spin, so
| the flight follows the spinning heading one frame behind.
.count: addq.w  #1,object_flight_phase(a0)
        bmi.s   .straight
        cmpi.w  #100,object_flight_phase(a0)
        bcc.s   .expire
        move.w  object_spin(a0),d0
        bpl.s   .spin_down
        addq.b  #1,object_shot_heading(a0)
        bra.s   .spun
.spin_down:
        subq.b  #1,object_shot_heading(a0)
.spun:  andi.b  #31,object_shot_heading(a0)
        bra.s   .direction
.straight:
        move.w  object_spin(a0),d0
.direction:
        andi.w  #31,d0
        moveq   #4,d1
.step:  jsr     (func_0B624E).l
        add.l   d2,object_x(a0)
        add.l   d3,object_y(a0)
        bra.w   func_0A6B18
.expire:
        bsr.w   func_0A4CA4
        bra.w   func_0A6F62
        ENDS_AT func_0A6730, 0x0A6730, 0x0A68D2
