| The effects that move by a rule of their own: the points display (kind
| 36), which rises from where the points were earned and lags the camera by
| half; the spiral (kind 18), which closes in on its centre ever faster; and
| the attached effect (kind 26), which sits at a point of its owner player's
| sprite while the owner keeps its form. Each handler is entered from the
| effect update with A0 = the record and leaves through one of its tails.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A539E
| Kind 36, the points display. The age grows by its step and the display
| ends when it reaches the duration. It rises one pixel for every two of
| age from its base screen position, and moves against the camera's motion
| since the spawn by half of it, rounded towards zero, on each axis (so
| against the scenery it follows the camera at half its speed). Crossing
| the left or top edge of the screen ends it; else it is drawn
| screen-fixed.
| In: A0 = the record. Out: through a tail; D0-D2 changed.
        CHANGES func_0A539E, d0, d1, d2, func_0A588E, func_0A521E
func_0A539E:
        move.w  points_age_step(a0),d0
        add.w   d0,points_age(a0)
        move.w  points_age(a0),d0
        cmp.w   points_age_limit(a0),d0
        bhs.w   func_0A588E
        move.w  effect_start_x(a0),d1
        move.w  effect_start_y(a0),d2
        lsr.w   #1,d0
        sub.w   d0,d2
        move.w  (camera_x).l,d0
        sub.w   points_camera_x(a0),d0
        bpl.s   .right
        neg.w   d0                         | the camera went left: the display goes right
        lsr.w   #1,d0
        add.w   d0,d1
        bra.s   .vertical
.right: lsr.w   #1,d0
        sub.w   d0,d1
.vertical:
        move.w  (camera_y).l,d0
        sub.w   points_camera_y(a0),d0
        bpl.s   .down
        neg.w   d0
        lsr.w   #1,d0
        add.w   d0,d2
        bra.s   .place
.down:  lsr.w   #1,d0
        sub.w   d0,d2
.place: move.w  d1,effect_x(a0)
        bmi.w   func_0A588E
        move.w  d2,effect_y(a0)
        bmi.w   func_0A588E
        bra.w   func_0A521E
        ENDS_AT func_0A539E, 0x0A539E, 0x0A5400

        CODE    0x0A5510
| Kind 18, the spiral. The spin grows by $1800 a frame; its integer word
| (at least 1) is taken off the radius, which ends the spiral at 0 or
| below, and eight times it is added to the angle. The position is the
| point at that angle and radius from the centre (level pixels, 16.16), the
| frame one of eight by the radius, changing every 8 pixels.
| In: A0 = the record. Out: through a tail; D0-D3, D5-D7, A1, A5 changed.
        CHANGES func_0A5510, d0, d2, d3, d6, d7, a1, func_0B64E0, func_0A588E, func_0A51D4
func_0A5510:
        addi.l  #0x1800,effect_spiral_spin(a0)
        move.w  effect_spiral_spin(a0),d0
        bne.s   .step
        moveq   #1,d0
.step:  sub.w   d0,effect_radius(a0)
        ble.w   func_0A588E
        lsl.w   #3,d0
        add.w   d0,effect_angle(a0)
        move.w  effect_angle(a0),d6
        andi.w  #0x1FF,d6
        move.w  effect_radius(a0),d7
        jsr     (func_0B64E0).l
        add.l   effect_start_x(a0),d2
        move.l  d2,effect_x(a0)
        add.l   effect_start_y(a0),d3
        move.l  d3,effect_y(a0)
        move.w  effect_radius(a0),d0
        addq.w  #8,d0
        lsr.w   #1,d0
        andi.w  #0x1C,d0                   | (((radius + 8) >> 3) & 7) x 4
        lea     effect18_frames(pc),a1
        move.l  0(a1,d0.w),effect_frame(a0)
        bra.w   func_0A51D4
        ENDS_AT func_0A5510, 0x0A5510, 0x0A5568

        CODE    0x0A5700
| Kind 26, the attached effect. It ends, undrawn, once its owner's form
| byte is 0. Its direction is the owner's entry of the direction table,
| turned half round unless the owner's side byte is negative; the position
| is the point 15 speed steps that way from the owner's marked sprite piece
| (its look words), 16 pixels to the left; the frame value alternates with
| the frame counter between two marker values (top bit set).
| In: A0 = the record. Out: through a tail; D0-D4, A1, A2, A5 changed.
        CHANGES func_0A5700, d0, d1, d2, d3, a1, a2, func_0B624E, func_0A588E, func_0A51D4
func_0A5700:
        movea.l effect_owner(a0),a1
        tst.b   object_form(a1)
        beq.w   func_0A588E
        moveq   #0,d0
        move.b  player_attach_dir(a1),d0
        lea     effect26_directions(pc),a2
        move.b  0(a2,d0.w),d0
        tst.b   player_attach_side(a1)
        bmi.s   .velocity
        addi.w  #16,d0
        andi.w  #31,d0
.velocity:
        move.l  a1,-(sp)                   | the owner, across the lookup
        moveq   #15,d1
        jsr     (func_0B624E).l
        movea.l (sp)+,a1
        swap    d2
        add.w   object_look_x(a1),d2
        subi.w  #16,d2
        move.w  d2,effect_x(a0)
        swap    d3
        add.w   object_look_y(a1),d3
        move.w  d3,effect_y(a0)
        move.l  #0x80000011,d0
        btst    #0,(frame_counter+1).l
        beq.s   .frame
        move.l  #0x80000001,d0
.frame: move.l  d0,effect_frame(a0)
        bra.w   func_0A51D4
        ENDS_AT func_0A5700, 0x0A5700, 0x0A5768
