| Moving an object along the surface it clings to, by its movement mode:
| 0 the floor, 1 the ceiling, 2 and 3 the walls (facing left and right).
| A mover steps the position by speed_x in the sense of dir_x (0 forward,
| negative backward, 1-127 no step; the moved long is X on floor and
| ceiling, Y on the walls), hands the mode's probe the signed look-ahead
| (the type descriptor's word +36, negated when the facing byte that
| gives its sign is negative) in shared_params, turns the object round
| when the probe answers N set (dir_x inverted, turn_lock 10), then sets
| the facing bytes and places the contact box. A floor or ceiling walker
| that stands on a movable block piece (ground_flag) follows its host's
| surface instead. Also here: the closing routine behaviours end with,
| two other box origins, the plain floor mover and leaving the ground.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8B62
| Leaving the ground: contact state, host, segment, place on it (with the
| failure and height bytes), Y speed and direction cleared, airborne set,
| ground_flag cleared.
| In: A0 = the object. Out: none. Clobbers nothing else.
        CHANGES func_0A8B62
func_0A8B62:
        clr.b   object_contact_state(a0)
        clr.l   object_owner(a0)
        clr.l   object_host_segment(a0)
        clr.l   object_params(a0)
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        st      object_airborne(a0)
        clr.b   (ground_flag).w
        rts
        ENDS_AT func_0A8B62, 0x0A8B62, 0x0A8B84

        CODE    0x0A9440
| The plain floor mover: mode 0's step without the host test, through the
| probe with the extra check; a turn leaves turn_lock alone, and facing_x
| takes dir_x whatever it is. Ends in the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0,
| D1, shared_params, and what the probe changes (A2-A5 among them).
        CHANGES func_0A9440, d0, d1, func_0AED86, func_0A94EE
func_0A9440:
        st      object_facing_y(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .probe                     | 1-127: no step
        add.l   d0,object_x(a0)
        bra.s   .probe
.back:  sub.l   d0,object_x(a0)
.probe: move.w  36(a1),d1                  | the descriptor's look-ahead
        tst.b   object_facing_x(a0)
        bpl.s   .ahead
        neg.w   d1
.ahead: move.w  d1,(shared_params).w
        bsr.w   func_0AED86
        bpl.s   .facing
        cmpi.b  #0xFE,d0                   | handed to the defeat already
        beq.s   func_0A9482
        not.b   object_x_dir(a0)
.facing:
        move.b  object_x_dir(a0),object_facing_x(a0)
        bra.s   func_0A94EE
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A9482 - 0x0A9440 - (. - func_0A9440)) / 2, 2, 0x4AFC

        CHANGES func_0A9482
func_0A9482:
        rts

| Moves the object by its movement mode (0-3), D1.w = the descriptor's
| look-ahead distance.
| In: A0 = the object, A1 = its type descriptor. Out: none. Changes D0,
| D1, shared_params and what the mode's mover changes (the probes: A2-A5
| among them). The jump takes 4 x mode as it comes: a larger mode lands
| wherever that points (4 on the floor mover itself).
        CHANGES func_0A9484, d0, d1, func_0A9494, func_0A9498, func_0A949C, func_0A94A0
        RANGED  func_0A9484
func_0A9484:
        move.w  36(a1),d1
        moveq   #0,d0
        move.b  object_move_mode(a0),d0
        lsl.w   #2,d0
        jmp     func_0A9494(pc,d0.w)

| move_mode_table: one branch per mode.
        CHANGES func_0A9494, func_0A94A4
func_0A9494:
        bra.w   func_0A94A4                | 0: floor
        CHANGES func_0A9498, func_0A961A
func_0A9498:
        bra.w   func_0A961A                | 1: ceiling
        CHANGES func_0A949C, func_0A966E
func_0A949C:
        bra.w   func_0A966E                | 2: wall, facing left
        CHANGES func_0A94A0, func_0A96C6
func_0A94A0:
        bra.w   func_0A96C6                | 3: wall, facing right

| Mode 0, the floor. A non-zero ground_flag hands the step to the host's
| surface (a positive one, with the flags of this test, does nothing at
| all). facing_y $FF; X stepped; the probe looks ahead by facing_x; when
| it has handed the object to the defeat (N set, D0.b = $FE) the mover
| stops there, else a blocked way turns the object. Then the facing and
| the box, below.
| In: A0, A1, D1.w = the look-ahead. Clobbers D0, D1.
        CHANGES func_0A94A4, d0, d1, func_0AEDAE, func_0A9540, func_0A94E4
func_0A94A4:
        tst.b   (ground_flag).w
        bne.w   func_0A9540
        st      object_facing_y(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .probe                     | 1-127: no step
        add.l   d0,object_x(a0)
        bra.s   .probe
.back:  sub.l   d0,object_x(a0)
.probe: tst.b   object_facing_x(a0)
        bpl.s   .ahead
        neg.w   d1
.ahead: move.w  d1,(shared_params).w
        bsr.w   func_0AEDAE
        bpl.s   func_0A94E4
        cmpi.b  #0xFE,d0                   | handed to the defeat already
        beq.s   func_0A9482
        not.b   object_x_dir(a0)
        move.b  #10,object_turn_lock(a0)

| A floor walker's facing: facing_x takes dir_x when it is 0 or negative
| (a direction not yet set leaves it). Runs on into the closing routine.
| In: A0 = the object. Clobbers D0 (D0.b = dir_x).
        CHANGES func_0A94E4, d0, func_0A94EE
func_0A94E4:
        move.b  object_x_dir(a0),d0
        bgt.s   func_0A94EE
        move.b  d0,object_facing_x(a0)

| The closing routine: in movement mode 0 the box is placed at X -
| half_width, Y - height (the position is its bottom centre); any other
| mode keeps its box.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0A94EE, d0
func_0A94EE:
        tst.b   object_move_mode(a0)
        bne.s   .done
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_y(a0),d0
        sub.w   object_height(a0),d0
        move.w  d0,object_box_top(a0)
.done:  rts

| The box at X and Y less the type's own offsets (words +78 and +82).
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0A950C, d0
func_0A950C:
        move.w  object_x(a0),d0
        sub.w   object_box_offset_x(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_y(a0),d0
        sub.w   object_box_offset_y(a0),d0
        move.w  d0,object_box_top(a0)
        rts

| The box centred on the position: X - half_width, Y - height / 2
| (logical shift).
| In: A0 = the object. Out: none. Clobbers D0, D1.
        CHANGES func_0A9524, d0, d1
func_0A9524:
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        move.w  object_y(a0),d0
        sub.w   d1,d0
        move.w  d0,object_box_top(a0)
        rts

| Mode 0 on a host, reached from the floor mover with the flags of its
| ground_flag test: positive, nothing; negative, facing_y $FF, the place
| on the segment stepped by the whole pixels of speed_x, the host
| followed with the floor's support test, then the facing and the box.
| In: A0 = the object. Clobbers D0-D3, D6, A4, A5, USP.
        CHANGES func_0A9540, d0, a5, func_0A9568, func_0A94E4
func_0A9540:
        bgt.w   func_0A95F4
        st      object_facing_y(a0)
        move.w  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .follow                    | 1-127: no step
        add.w   d0,object_params(a0)
        bra.s   .follow
.back:  sub.w   d0,object_params(a0)
.follow:
        lea     support_test_floor(pc),a5
        bsr.s   func_0A9568
        bra.w   func_0A94E4

| Follows the host's surface: the place on the segment is clamped to it
| (a clamp turns the object round), the support test at A5 runs with the
| host parked in USP, and the object's X is made from the segment (plus
| the host's position unless the segment is the host itself) and its
| place; the byte +115 keeps the low byte of its height over the
| segment. A first failed test turns the object round and is remembered
| in +114; a second in a row makes it leave the ground, its X not
| rewritten.
| In: A0 = the object, A5 = the support test. Out: none; A1-A3 kept.
| Clobbers D0-D3, D6, A4, USP, and what the support test changes.
        CHANGES func_0A9568, d0, d1, d2, d3, d6, a4, usp, func_0A8B62
func_0A9568:
        movem.l a1-a3,-(sp)
        movea.l object_owner(a0),a4
        movea.l object_host_segment(a0),a1
        move.w  object_params(a0),d0
        bpl.s   .not_before
        moveq   #0,d0
        not.b   object_x_dir(a0)
.not_before:
        cmp.w   8(a1),d0                   | the segment's length
        blo.s   .on_segment
        move.w  8(a1),d0
        subq.w  #1,d0
        not.b   object_x_dir(a0)
.on_segment:
        move.w  d0,object_params(a0)
        move.w  4(a1),d6                   | the segment's Y
        cmpa.l  a1,a4
        beq.s   .test
        add.w   4(a4),d6                   | on the host
.test:  moveq   #0,d1
        move.b  object_ride_offset(a0),d1
        st      (work_count_b).w
        move.l  a4,usp
        jsr     (a5)
        move.l  usp,a4
        bne.s   .supported
        tst.b   object_ride_failed(a0)
        bne.s   .falls
        st      object_ride_failed(a0)
        not.b   object_x_dir(a0)
        bra.s   .place
.supported:
        clr.b   object_ride_failed(a0)
.place: move.w  (a1),d0                    | the segment's X and Y
        move.w  4(a1),d1
        cmpa.l  a1,a4
        beq.s   .own
        add.w   (a4),d0                    | on the host
        add.w   4(a4),d1
.own:   add.w   object_params(a0),d0
        move.w  d0,object_x(a0)
        move.w  object_y(a0),d2
        sub.w   d1,d2
        move.b  d2,object_ride_offset(a0)
        bra.s   .done
.falls: jsr     (func_0A8B62).l
.done:  movem.l (sp)+,a1-a3
        rts

        CHANGES func_0A95F4
func_0A95F4:
        rts

| Mode 1 on a host: facing_y 0, the place stepped the other way round
| (dir_x 0 toward smaller places), the host followed with the ceiling's
| support test, then the ceiling walker's facing and box.
| In: A0 = the object. Clobbers D0-D3, D6, A4, A5, USP.
        CHANGES func_0A95F6, d0, a5, func_0A9568, func_0A9652
func_0A95F6:
        clr.b   object_facing_y(a0)
        move.w  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .follow                    | 1-127: no step
        sub.w   d0,object_params(a0)
        bra.s   .follow
.back:  add.w   d0,object_params(a0)
.follow:
        lea     support_test_ceiling(pc),a5
        bsr.w   func_0A9568
        bra.s   func_0A9652

| Mode 1, the ceiling: any ground_flag rides a host. facing_y 0; X
| stepped against dir_x's sense; the look-ahead by facing_x; a blocked
| way turns the object.
| In: A0, A1, D1.w = the look-ahead. Clobbers D0, D1.
        CHANGES func_0A961A, d0, d1, func_0AF082, func_0A95F6, func_0A9652
func_0A961A:
        tst.b   (ground_flag).w
        bne.s   func_0A95F6
        clr.b   object_facing_y(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .probe                     | 1-127: no step
        sub.l   d0,object_x(a0)
        bra.s   .probe
.back:  add.l   d0,object_x(a0)
.probe: tst.b   object_facing_x(a0)
        bpl.s   .ahead
        neg.w   d1
.ahead: move.w  d1,(shared_params).w
        bsr.w   func_0AF082
        bpl.s   func_0A9652
        not.b   object_x_dir(a0)
        move.b  #10,object_turn_lock(a0)

| The ceiling walker's end: facing_x := NOT dir_x, the box at X -
| half_width, Y (the position is its top centre).
| In: A0 = the object. Clobbers D0.
        CHANGES func_0A9652, d0
func_0A9652:
        move.b  object_x_dir(a0),d0
        not.b   d0
        move.b  d0,object_facing_x(a0)
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_y(a0),object_box_top(a0)
        rts

| Mode 2, a wall on the object's right: facing_x $FF; Y stepped; the look-
| ahead by facing_y; a blocked way turns the object; facing_y := dir_x;
| the box at X - width, Y - height / 2.
| In: A0, A1, D1.w = the look-ahead. Clobbers D0, D1.
        CHANGES func_0A966E, d0, d1, func_0AF1C4
func_0A966E:
        st      object_facing_x(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .probe                     | 1-127: no step
        add.l   d0,object_y(a0)
        bra.s   .probe
.back:  sub.l   d0,object_y(a0)
.probe: tst.b   object_facing_y(a0)
        bpl.s   .ahead
        neg.w   d1
.ahead: move.w  d1,(shared_params).w
        bsr.w   func_0AF1C4
        bpl.s   .facing
        not.b   object_x_dir(a0)
        move.b  #10,object_turn_lock(a0)
.facing:
        move.b  object_x_dir(a0),object_facing_y(a0)
        move.w  object_x(a0),d0
        sub.w   object_width(a0),d0
        move.w  d0,object_box_left(a0)
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        move.w  object_y(a0),d0
        sub.w   d1,d0
        move.w  d0,object_box_top(a0)
        rts

| Mode 3, a wall on the object's left: facing_x 0; Y stepped against
| dir_x's sense; the look-ahead by facing_y; a blocked way turns the
| object; facing_y := NOT dir_x; the box at X, Y - height / 2.
| In: A0, A1, D1.w = the look-ahead. Clobbers D0, D1.
        CHANGES func_0A96C6, d0, d1, func_0AF31C
func_0A96C6:
        clr.b   object_facing_x(a0)
        move.l  object_x_speed(a0),d0
        tst.b   object_x_dir(a0)
        bmi.s   .back
        bne.s   .probe                     | 1-127: no step
        sub.l   d0,object_y(a0)
        bra.s   .probe
.back:  add.l   d0,object_y(a0)
.probe: tst.b   object_facing_y(a0)
        bpl.s   .ahead
        neg.w   d1
.ahead: move.w  d1,(shared_params).w
        bsr.w   func_0AF31C
        bpl.s   .facing
        not.b   object_x_dir(a0)
        move.b  #10,object_turn_lock(a0)
.facing:
        move.b  object_x_dir(a0),d0
        not.b   d0
        move.b  d0,object_facing_y(a0)
        move.w  object_x(a0),object_box_left(a0)
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        move.w  object_y(a0),d0
        sub.w   d1,d0
        move.w  d0,object_box_top(a0)
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A9738 - 0x0A96C6 - (. - func_0A96C6)) / 2, 2, 0x4AFC

| The mover again, for tables that name it here.
        CHANGES func_0A9738, func_0A9484
func_0A9738:
        bra.w   func_0A9484
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A9764 - 0x0A9738 - (. - func_0A9738)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9440, 0x0A9440, 0x0A9764
