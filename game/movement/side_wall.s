| The side wall probe of the movement step and the impact helpers it
| shares with the ceiling probe and the landing bounce: the impact count of
| kind-8 objects and the bounce reflection about a surface.
|
| The wall probe looks at the cells under the box's two side edges at mid
| height (shared_params+0/+4: their column offsets, +8/+12: their pixel X;
| +16: set once an impact of the step has been reflected; +20 cleared).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE73E
| The side wall probe. Neither edge in a solid cell: nothing. One side
| solid: that wall. Both: the edges widen by a cell each way, twice at
| most; still both, the direction of travel picks the side, with the
| second look's cell and the widened column. A wall face with no surface
| ends it; a flat one walks inward (towards the centre) through at most
| four cells for the face that has one. The face's depth at the mid row
| (rows mirrored when exactly one of the cell's flip and the face's mirror
| is set) pushes the object out: a wall on the left sets bit 3 of the map
| flags, one on the right bit 2 and clears the X fraction; object_start_x
| takes the new X. Then the impact: a kind-8 object counts it and may run
| its impact effects; the X speed's whole pixels halve once (three times
| or twice by a kind-8 object's damping) and what is left is reflected
| about the wall.
| In: A0 = the object, A2-A5 the probe's tables (A1 parked in USP).
| Out: D0 = 1 pushed, 0 nothing, -1 the object was removed (flags from
| D0); A1 and A5 kept. Clobbers D1-D7, probe_cell, work_count, A4 when
| the impact effects count the live objects and A3 when they release one.
| USP holds A1 afterwards, and the impact effects may leave A4 at
| object_run_split and A3 as the set-up routine of the object they
| release leaves it; the list of changed registers leaves all three out.
        CHANGES func_0AE73E, d0, d1, d2, d3, d4, d5, d6, d7, a3, a4, usp
func_0AE73E:
        move.l  a1,usp
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        move.w  object_y(a0),d5
        sub.w   d1,d5                      | the mid row
        move.w  d5,(probe_cell+4).w
        move.w  #4,(work_count).w
        move.w  object_x(a0),d0
        move.w  object_half_width(a0),d1
        move.w  d0,d2
        sub.w   d1,d2                      | the left edge
        add.w   d1,d0                      | the right edge
        move.w  d2,(shared_params+8).w
        move.w  d0,(shared_params+12).w
        andi.w  #0x03F0,d2
        lsr.w   #3,d2
        move.w  d2,(shared_params).w
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        move.w  d0,(shared_params+4).w
        andi.w  #0x03F0,d5
        lsl.w   #3,d5                      | the row offset
        clr.w   (shared_params+20).w
        moveq   #1,d1                      | two looks at most
.look:
        move.w  (shared_params+4).w,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d7              | the right cell
        move.w  (shared_params).w,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2              | the left cell
        btst    #14,d2
        beq.s   .left_open
        btst    #14,d7
        beq.s   .left_wall
        subq.w  #2,(shared_params).w       | both: one cell further out
        andi.w  #0x007E,(shared_params).w
        subi.w  #16,(shared_params+8).w
        addq.w  #2,(shared_params+4).w
        andi.w  #0x007E,(shared_params+4).w
        addi.w  #16,(shared_params+12).w
        dbf     d1,.look
        tst.b   object_x_dir(a0)
        bmi.s   .left_wall
        bra.s   .right_wall
.left_open:
        btst    #14,d7
        beq.w   .none
.right_wall:
        move.w  d7,d2
        bra.w   .right_face

.left_wall:
        move.w  (shared_params+8).w,(probe_cell).w
        move.w  (shared_params).w,d1
        jsr     (func_0B96CA).l
        bmi.w   .none
        bne.s   .left_resolve
.left_walk:
        subq.w  #1,(work_count).w
        bmi.w   .none
        addq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .left_resolve              | empty: the face found last
        movem.w d2-d4/d6-d7,(probe_result).w
        jsr     (func_0B96CA).l
        bpl.s   .left_inward
        movem.w (probe_result).w,d2-d4/d6-d7
        bra.s   .left_resolve
.left_inward:
        addi.w  #16,(probe_cell).w
        tst.w   d6
        beq.s   .left_walk
.left_resolve:
        moveq   #30,d1                     | the wall's direction less the slope
        bra.s   .resolve
.right_face:
        move.w  (shared_params+12).w,(probe_cell).w
        move.w  (shared_params+4).w,d1
        jsr     (func_0B93C0).l
        bmi.w   .none
        bne.s   .right_resolve
.right_walk:
        subq.w  #1,(work_count).w
        bmi.w   .none
        subq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .right_resolve
        movem.w d2-d4/d6-d7,(probe_result).w
        jsr     (func_0B93C0).l
        bpl.s   .right_inward
        movem.w (probe_result).w,d2-d4/d6-d7
        bra.s   .right_resolve
.right_inward:
        move.w  (probe_cell).w,d0
        subi.w  #16,d0
        ori.w   #15,d0
        move.w  d0,(probe_cell).w
        tst.w   d6
        beq.s   .right_walk
.right_resolve:
        move.l  #0x0001005A,d1             | 90, and bit 16 for the right side
.resolve:
        cmpi.w  #16,d4
        beq.w   .none
        move.w  (probe_cell+4).w,d0
        andi.w  #15,d0                     | the row in the cell
        move.w  d7,d2
        lsr.w   #6,d2
        eor.w   d3,d2
        btst    #6,d2
        beq.s   .unmirrored
        eori.w  #15,d0
        neg.w   d6
.unmirrored:
        sub.w   d6,d1                      | the wall's direction
        lsl.w   #4,d4
        add.w   d0,d4
        moveq   #0,d0
        move.b  0(a3,d4.w),d0              | the depth at that row
        move.w  d3,d2
        lsr.w   #8,d2                      | the face's offset
        move.w  (probe_cell).w,d5
        andi.w  #0xFFF0,d5
        btst    #16,d1
        bne.s   .right_push
        subi.w  #16,d5
        add.w   d2,d5
        add.w   d0,d5
        add.w   object_half_width(a0),d5
        cmp.w   object_x(a0),d5
        bls.w   .none
        move.w  d5,object_x(a0)
        move.w  d5,object_start_x(a0)
        bset    #3,object_map_flags(a0)
        bra.s   .pushed_out
.right_push:
        addi.w  #16,d5
        sub.w   d2,d5
        add.w   d0,d5
        sub.w   object_half_width(a0),d5
        cmp.w   object_x(a0),d5
        bcc.w   .none
        move.w  d5,object_x(a0)
        move.w  d5,object_start_x(a0)
        clr.w   object_x+2(a0)
        bset    #2,object_map_flags(a0)
.pushed_out:
        move.w  d1,d7

.impact:
        tst.w   (shared_params+16).w
        bne.s   .pushed                    | already reflected this step
        moveq   #1,d1
        cmpi.b  #8,object_kind(a0)
        bne.s   .damp
        bsr.w   func_0AE9DA
        bmi.s   .removed
        move.l  a5,-(sp)
        movea.l object_impact_params(a0),a5
        tst.b   impact_effects(a5)
        ble.s   .damping
        bsr.w   func_0AEB12
        tst.b   object_kind(a0)
        bpl.s   .damping
        movea.l (sp)+,a5
        bra.s   .removed
.damping:
        moveq   #1,d1
        move.b  impact_damping(a5),d0
        bgt.s   .damping_set
        moveq   #2,d1
        tst.b   d0
        bmi.s   .damping_set
        moveq   #3,d1
.damping_set:
        movea.l (sp)+,a5
.damp:
        move.w  object_x_speed(a0),d0
        lsr.w   d1,d0
        move.w  d0,object_x_speed(a0)
        beq.s   .pushed
        bsr.w   func_0AEA1E
.pushed:
        moveq   #1,d0
        bra.s   .exit
.removed:
        moveq   #-1,d0
        bra.s   .exit
.none:
        moveq   #0,d0
.exit:
        move.l  usp,a1                     | leaves the flags of D0
        rts
        .fill   (0x0AE9DA - 0x0AE73E - (. - func_0AE73E)) / 2, 2, 0x4AFC
        ENDS_AT func_0AE73E, 0x0AE73E, 0x0AE9DA

        CODE    0x0AE9DA
| The impact count of kind-8 objects (others, and any impact after one
| already reflected this step, are not counted). Type 29 is removed at its
| first impact; others count down their budget, one impact in four frames
| of spacing, and are removed when it runs out: queued for deletion, with
| effect 17 where they were.
| In: A0 = the object. Out: D0 = -1 removed, else 0 (flags from D0); A5
| kept.
        CHANGES func_0AE9DA, d0
func_0AE9DA:
        tst.w   (shared_params+16).w
        bne.s   .kept
        cmpi.b  #8,object_kind(a0)
        bne.s   .kept
        cmpi.b  #29,object_type_index(a0)
        beq.s   .remove
        tst.b   object_impact_budget(a0)
        ble.s   .kept
        tst.b   object_impact_spacing(a0)
        bne.s   .kept
        move.b  #3,object_impact_spacing(a0)
        subq.b  #1,object_impact_budget(a0)
        bne.s   .kept
.remove:
        move.l  a5,-(sp)
        bsr.w   func_0A6F62
        movea.l (sp)+,a5
        jsr     (func_0A4CA4).l
        moveq   #-1,d0
        rts
.kept:
        moveq   #0,d0
        rts
        ENDS_AT func_0AE9DA, 0x0AE9DA, 0x0AEA1E

        CODE    0x0AEA1E
| The bounce reflection about a surface: the direction of travel (32 a
| turn, times 16) mirrored about the surface's normal, w = its angle from
| direction_angle_table less 128: out = 2w - in. The new speed is the sum
| of the two speeds' whole pixels (squared and rooted back), split along
| the new direction; the step's reflected flag is set. An object that does
| not move is left as it is.
| In: A0 = the object, D7.w = the surface's direction index (120 a turn).
| Out: the speeds and directions. Keeps A1-A5. Clobbers D0-D4, D6, and D7
| when the object moves.
| The speed components from the angle change D5 as well, which the list
| of changed registers leaves out.
        CHANGES func_0AEA1E, d0, d1, d2, d3, d4, d5, d6, d7
func_0AEA1E:
        move.l  d7,-(sp)
        bsr.w   func_0A8A84
        move.l  (sp)+,d7
        tst.w   d6
        bmi.s   .still
        move.l  a1,-(sp)
        lea     (direction_angle_table).l,a1
        add.w   d7,d7
        move.w  0(a1,d7.w),d0
        subi.w  #128,d0
        andi.w  #0x01FF,d0                 | the normal
        lsl.w   #4,d6                      | the direction of travel
        move.w  d0,d1
        sub.w   d6,d1
        add.w   d1,d0
        andi.w  #0x01FF,d0                 | the way out
        move.w  d0,d4
        move.w  object_x_speed(a0),d0
        add.w   object_y_speed(a0),d0
        mulu.w  d0,d0
        bsr.w   func_0B6740
        move.w  d1,d7
        move.w  d4,d0
        bsr.w   func_0B659E
        move.l  d1,object_x_speed(a0)
        move.b  d3,object_x_dir(a0)
        move.l  d2,object_y_speed(a0)
        move.b  d4,object_y_dir(a0)
        st      (shared_params+16).w
        movea.l (sp)+,a1
.still:
        rts
        .fill   (0x0AEA88 - 0x0AEA1E - (. - func_0AEA1E)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEA1E, 0x0AEA1E, 0x0AEA88
