| The floor and ceiling surface probes: where the feet of a player walking
| on a floor (movement mode 0) or along a ceiling (mode 1) really end up
| after the probe step has moved probe_pos along the surface. Each probe
| reads the cell at the feet, searches the column away from the body for the
| surface, follows profiled faces, steps onto low ledges, and hands the
| player over to the wall probes where the surface turns into a wall (a
| climb over three flat cells, a corner block, the edge of a block), or onto
| the other face of a plain block whose surface ends. The probes and the
| wall probes jump into one another; probe_budget, set to 5 by each probe
| entry and spent by every main-probe pass, bounds the chain, and every path
| ends in one return to the probe step that called the entry.
|
| Registers through the probes: A0 = the player record, A1 = the map, A2 =
| the block table, A3 = block_shape_tables, A4 = block_shape_types; D0.w/D1.w
| the column and row offsets of the current cell, D2.w its cell word; after
| a face lookup D7.w = the cell, D3 = the face word (the other face of the
| pair above it), D4.w = the shape index, D6 = the shape type.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"


        CODE    0x0B89B8
| The floor's edge turn: around the edge of the cell at D0/D1 onto the wall
| beside it. Entered at func_0B89B8 from the search (edge_entry_flag :=
| $FF, a feet row inside the new wall's cell is moved a row up) or at
| func_0B89BE from the rear-foot check (edge_entry_flag := 0). A cell of
| class $0E00 does not turn: at or below the feet the player leaves the
| ground, above them nothing changes. The feet stay at least a half width
| inside the level's edges: past one, X is clamped and the probe ends.
| In: A0, A1 = the map, D0.w/D1.w = the cell's offsets, probe_cell = its
| point, probe_pos. Out: probe_pos, probe_cell; D2.w = the cell for the wall
| probe's support step. Clobbers D0, D1, D3-D5.
        CHANGES func_0B89B8, func_0B89C2
func_0B89B8:
        st.b    (edge_entry_flag).w
        bra.s   func_0B89C2
        CHANGES func_0B89BE, func_0B89C2
func_0B89BE:
        clr.b   (edge_entry_flag).w
        CHANGES func_0B89C2, d0, d1, d2, d3, d4, d5, func_0B8DDE, func_0B950C, func_0B981E
func_0B89C2:
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        move.w  d2,d5
        andi.w  #0x2E00,d5                 | the class
        move.w  (probe_cell).w,d0
        move.w  (probe_cell+4).w,d1
        cmp.w   (probe_pos+4).w,d1
        bcs.s   .above
        cmpi.w  #0x0E00,d5
        beq.w   func_0B8DDE
        move.w  (probe_pos).w,d4           | down the wall by the distance
        sub.w   d0,d4                      | from the feet to the cell's point
        bpl.s   .distance
        neg.w   d4
.distance:
        andi.w  #0xFFF0,d1
        add.w   d4,d1
        tst.b   object_x_dir(a0)
        bpl.s   .left_wall
        bra.s   .right_wall
.above:
        cmpi.w  #0x0E00,d5
        beq.w   func_0B8DDC
        move.w  d0,d4
        andi.w  #0x000F,d4
        ori.w   #0x000F,d1
        tst.b   object_x_dir(a0)
        bmi.s   .above_back
        sub.w   d4,d1
        bra.s   .right_wall
.above_back:
        subi.w  #15,d1
        add.w   d4,d1
.left_wall:
        move.w  (layer_a+limit_x).w,d4
        sub.w   object_half_width(a0),d4
        cmp.w   d0,d4
        bcc.s   .left_inside
        move.w  d4,(probe_pos).w           | at the right edge of the level
        rts
.left_inside:
        andi.w  #0xFFF0,d0
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        tst.b   (edge_entry_flag).w
        beq.s   .left_row
        move.w  d1,d4
        lsr.w   #4,d4
        move.w  (probe_pos+4).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .left_row
        ori.w   #0x000F,d1
        subi.w  #16,d1
.left_row:
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        bra.w   func_0B981E
.right_wall:
        cmpi.w  #0xFFC0,d0                 | a point that went below 0
        bhi.s   .right_clamp
        cmp.w   object_half_width(a0),d0
        bcc.s   .right_inside
.right_clamp:
        move.w  object_half_width(a0),(probe_pos).w
        rts
.right_inside:
        ori.w   #0x000F,d0
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        tst.b   (edge_entry_flag).w
        beq.s   .right_row
        move.w  d1,d4
        lsr.w   #4,d4
        move.w  (probe_pos+4).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .right_row
        ori.w   #0x000F,d1
        subi.w  #16,d1
.right_row:
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        bra.w   func_0B950C
        ENDS_AT func_0B89B8, 0x0B89B8, 0x0B8AAE


        CODE    0x0B8AD0
| The floor probe, called by the probe step of mode 0 with probe_pos moved.
| Loads the table registers, resolves the walls beside the body (not while
| standing on a pool-B piece) and probes, unless the resolution has left the
| player hurt or out of play.
| In: A0 = the player record. Out: probe_pos, probe_cell, ground_cell, the
| record. Clobbers D0-D7, A1-A5, USP.
        CHANGES func_0B8AD0, a2, a3, a4, func_0B98FE, func_0B8AF8
func_0B8AD0:
        move.w  #5,(probe_budget).w
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        tst.w   ride_state(a0)
        bgt.s   func_0B8AF8
        bsr.w   func_0B98FE
        tst.w   player_state_word(a0)
        bne.w   func_0B8DDC
| The floor's main probe: one pass of the search. It spends a unit of the
| budget, reads the cell a step and one below the feet (15 for a step of
| 15), and settles on it at once when its floor face is not a corner and the
| face under it is; otherwise it searches the column upward for the floor:
| a profiled face is stepped on, a flat one recorded as support (three of
| them in a row are a wall to climb), a corner turns at the support's edge,
| and over a gap a low ledge up to two cells higher may be stepped onto.
| In: A0, A2-A4, probe_pos, probe_step. Out: as func_0B8AD0.
        CHANGES func_0B8AF8, d0, d1, d2, d3, d4, d5, d6, d7, a1, func_0B8E0E, func_0B8D3C, func_0B89B8, func_0B89BE, func_0B8CC4, func_0B8DDE, func_0B9204, func_0B93E0, func_0B96EA
func_0B8AF8:
        subq.w  #1,(probe_budget).w
        beq.w   func_0B8E0E
        move.w  (probe_pos).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_step).w,d1
        cmpi.w  #15,d1
        beq.s   .look_down
        addq.w  #1,d1
.look_down:
        add.w   (probe_pos+4).w,d1
        move.w  d1,(probe_cell+4).w
        move.w  d1,(support_coord).w
        bsr.w   func_0B85E6
        move.w  d2,(support_cell).w
        move.w  d1,(support_offset).w
        clr.w   (foot_flag).w
        btst    #14,d2
        beq.s   .search_start
        bsr.w   func_0B8AAE
        bmi.s   .search_start
        st.b    (foot_flag).w
        move.l  d3,d5
        swap    d5
        andi.w  #0x001F,d5
        tst.b   0(a4,d5.w)                 | the face under it
        bmi.w   func_0B8D3C
| Up the column a cell at a time. D5 is negative in the search proper and
| counts the cells left in the ledge look-up after a gap.
.search_start:
        moveq   #-1,d5
.search:
        subi.w  #16,(probe_cell+4).w
        bmi.w   .settle                    | above the top of the map
        subi.w  #0x0080,d1
        and.w   (map_dimensions).w,d1
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        btst    #14,d2
        bne.s   .solid
        tst.w   d5
        bpl.s   .higher
        tst.b   (foot_flag).w              | the foot cell held the feet
        bne.w   .settle
        moveq   #3,d5
.higher:
        subq.w  #1,d5
        bne.s   .search
        bra.w   .settle
.solid:
        tst.w   d5
        bpl.w   .ledge
        bsr.w   func_0B8AAE
        bmi.w   .corner
        bne.w   .slope
        move.w  d7,(support_cell).w        | a flat face: the new support
        move.w  (probe_cell+4).w,(support_coord).w
        move.w  d1,(support_offset).w
        bsr.w   func_0B8984
        bne.w   func_0B89B8                | the edge of a wall
        addq.w  #1,(work_count).w
        cmpi.w  #3,(work_count).w
        bcs.s   .search
| A wall three cells high: climb it, from the last row of the cell row
| above the feet, on the column beside the feet's.
        move.w  (probe_pos+4).w,d1
        ori.w   #0x000F,d1
        subi.w  #16,d1
        move.w  d1,(probe_pos+4).w
        move.w  (probe_pos).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .climb_left
        ori.w   #0x000F,d0
        subi.w  #16,d0
        move.w  d0,(probe_pos).w
        jmp     (func_0B93E0).l
.climb_left:
        andi.w  #0xFFF0,d0
        addi.w  #16,d0
        move.w  d0,(probe_pos).w
        jmp     (func_0B96EA).l
| A profiled face. On the levels of graphics set 6 two cells are one-way
| slopes: $412C taken only moving toward +X, $415F only toward -X.
.slope:
        cmpi.b  #6,(level_header_flag).w
        bne.w   func_0B8D3C
        cmpi.w  #0x412C,d7
        beq.s   .forward_only
        cmpi.w  #0x415F,d7
        bne.w   func_0B8D3C
        tst.b   object_x_dir(a0)
        bmi.w   func_0B8D3C
        bra.w   .settle
.forward_only:
        tst.b   object_x_dir(a0)
        beq.w   func_0B8D3C
        bra.w   .settle
| A corner: turn at this cell unless the support has a profiled face.
.corner:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.w   func_0B89B8
        bsr.w   func_0B8AAE
        ble.w   func_0B89B8
        bra.s   .settle
| A solid cell one or two above a gap: a ledge low enough to step onto.
.ledge:
        bsr.w   func_0B8AAE
        bmi.s   .settle
        move.l  d3,d5
        swap    d5
        andi.w  #0x001F,d5
        tst.b   0(a4,d5.w)
        bpl.s   .settle
        move.w  (probe_pos+4).w,d5
        sub.w   (probe_cell+4).w,d5
        cmpi.w  #32,d5
        blt.w   func_0B8D3C
| Nothing found above: settle on the support, or look behind.
.settle:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.s   .rear_foot
        move.w  (support_coord).w,(probe_cell+4).w
        move.w  (support_offset).w,d1
        jmp     (func_0B8CC4).l
| The foot cell is empty: the cell at the feet's X before the move. Empty:
| off the edge. A block with a side face: turn around its edge. Otherwise
| onto its underside, in the ceiling mode.
.rear_foot:
        move.w  (probe_origin).w,d0
        move.w  d0,(probe_cell).w
        move.w  (support_coord).w,d1
        move.w  d1,(probe_cell+4).w
        bsr.w   func_0B85E6
        btst    #14,d2
        beq.w   func_0B8DDE
        move.w  d2,d5
        andi.w  #0x01FF,d5
        lsl.w   #3,d5
        move.l  block_face_right(a2,d5.w),d5
        andi.l  #0x003F003F,d5
        bne.w   func_0B89BE
        bsr.w   func_0B901E
        bmi.w   func_0B8DDE
        andi.w  #0xFFF0,(probe_cell+4).w
        jmp     (func_0B9204).l
        ENDS_AT func_0B8AD0, 0x0B8AD0, 0x0B8CC4


        CODE    0x0B8CC4
| The floor's support step: settle on the support cell, or, where its floor
| face is a corner, turn around the corner onto the wall it rounds into (a
| main probe of the wall mode). A corner of class $0E00 does not turn: at
| or below the feet the player leaves the ground, above them nothing changes.
| In: A0, A2-A4, D2.w = the support cell, probe_cell Y = its point.
| Out: as func_0B8AD0.
        CHANGES func_0B8CC4, d1, d2, d3, d4, d5, d6, d7, func_0B8D3C, func_0B8DDE, func_0B93E0, func_0B96EA
func_0B8CC4:
        bsr.w   func_0B8AAE
        bpl.w   func_0B8D3C
        move.w  d7,d5
        andi.w  #0x2E00,d5
        moveq   #15,d2
        and.w   (probe_pos).w,d2           | the column inside the cell
        move.w  (probe_cell+4).w,d1
        cmp.w   (probe_pos+4).w,d1
        bcs.s   .above
        cmpi.w  #0x0E00,d5
        beq.w   func_0B8DDE
        andi.w  #0xFFF0,d1
        tst.b   object_x_dir(a0)
        bmi.s   .below_back
        add.w   d2,d1
        bra.s   .left_wall
.below_back:
        addi.w  #15,d1
        sub.w   d2,d1
        bra.s   .right_wall
.above:
        cmpi.w  #0x0E00,d5
        beq.w   func_0B8DDC
        ori.w   #0x000F,d1
        tst.b   object_x_dir(a0)
        bmi.s   .above_back
        sub.w   d2,d1
        bra.s   .right_wall
.above_back:
        subi.w  #15,d1
        add.w   d2,d1
.left_wall:
        move.w  d1,(probe_pos+4).w
        andi.w  #0xFFF0,(probe_pos).w
        jmp     (func_0B96EA).l
.right_wall:
        move.w  d1,(probe_pos+4).w
        ori.w   #0x000F,(probe_pos).w
        jmp     (func_0B93E0).l
        ENDS_AT func_0B8CC4, 0x0B8CC4, 0x0B8D3C


        CODE    0x0B8D3C
| The floor's surface step: the height of the face inside its cell at the
| feet's column, and the feet put on it in the floor mode. A mirrored
| profiled face reads its columns backward and turns its direction to
| 120 - d (a flat face keeps 0). Moving faster than a pixel a frame, a
| change of direction may launch the player instead; a flat face above a
| corner is left when the surface lies below the feet or rises more than
| the step.
| In: A0, A3, A4, D7.w = the cell, D3 = the face word (the other face
| above), D4.w = the shape index, D6 = the shape type, probe_cell.
| Out: probe_pos, ground_cell, the record's surface cell and direction,
| movement mode 0, on the ground. Clobbers D0-D5, D7.
        CHANGES func_0B8D3C, d0, d1, d2, d3, d4, d5, d7, func_0B8E22, func_0B8EE6, func_0B8DDE
func_0B8D3C:
        move.w  d7,(ground_cell).w
        move.w  d6,d5
        move.w  (probe_pos).w,d0
        btst    #6,d3
        beq.s   .column
        tst.w   d5
        beq.s   .column
        moveq   #120,d5
        sub.w   d6,d5
        not.w   d0                         | the columns backward
.column:
        move.b  d5,object_surface_angle(a0)  | where the take-off test finds it
        andi.w  #0x000F,d0
        lsl.w   #4,d4
        add.w   d4,d0
        moveq   #0,d1
        move.b  0(a3,d0.w),d1              | the height at the column
        move.w  d3,d2
        lsr.w   #8,d2                      | the face's offset
        move.w  (probe_cell+4).w,d0
        andi.w  #0xFFF0,d0
        sub.w   d2,d0
        btst    #12,d7
        bne.s   .flipped
        addi.w  #15,d0
        add.w   d1,d0
        bra.s   .take_off
.flipped:
        addi.w  #31,d0
        sub.w   d1,d0
.take_off:
        cmpi.w  #1,object_x_speed(a0)
        bls.s   .steep_edge
        moveq   #0,d7
        bsr.w   func_0B8E22
        bne.w   func_0B8EE6
.steep_edge:
        tst.b   d6
        bne.s   .commit
        swap    d3
        andi.w  #0x001F,d3
        tst.b   0(a4,d3.w)
        bpl.s   .commit
        move.w  (probe_pos+4).w,d1
        sub.w   d0,d1                      | the rise
        bmi.w   func_0B8DDE
        cmp.w   (probe_step).w,d1
        bhi.w   func_0B8DDE
.commit:
        move.w  d0,(probe_pos+4).w
        clr.w   (probe_pos+6).w
        move.w  (probe_cell).w,(probe_pos).w
        move.w  (ground_cell).w,object_surface_cell(a0)
        clr.b   object_move_mode(a0)
        clr.b   object_airborne(a0)
        rts
        ENDS_AT func_0B8D3C, 0x0B8D3C, 0x0B8DDC


        CODE    0x0B8F28
| The ceiling's edge turn, as the floor's with the sides turned over: at
| func_0B8F28 from the search (a new row inside the feet's own row moves a
| row down), at func_0B8F2E from the rear-foot check. A cell of class $0E00
| does not turn: above the feet the player takes off, at or below them
| nothing changes.
| In and out as func_0B89B8.
        CHANGES func_0B8F28, func_0B8F32
func_0B8F28:
        st.b    (edge_entry_flag).w
        bra.s   func_0B8F32
        CHANGES func_0B8F2E, func_0B8F32
func_0B8F2E:
        clr.b   (edge_entry_flag).w
        CHANGES func_0B8F32, d0, d1, d2, d3, d4, d5, func_0B917C, func_0B950C, func_0B981E
func_0B8F32:
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        move.w  d2,d5
        andi.w  #0x2E00,d5
        move.w  (probe_cell).w,d0
        move.w  (probe_cell+4).w,d1
        cmp.w   (probe_pos+4).w,d1
        bcc.s   .below
        cmpi.w  #0x0E00,d5
        beq.w   func_0B917C
        move.w  (probe_pos).w,d4
        sub.w   d0,d4
        bpl.s   .distance
        neg.w   d4
.distance:
        ori.w   #0x000F,d1
        sub.w   d4,d1
        tst.b   object_x_dir(a0)
        bmi.s   .left_wall
        bra.s   .right_wall
.below:
        cmpi.w  #0x0E00,d5
        beq.w   func_0B926A
        move.w  d0,d4
        andi.w  #0x000F,d4
        andi.w  #0xFFF0,d1
        tst.b   object_x_dir(a0)
        bmi.s   .below_back
        addi.w  #15,d1
        sub.w   d4,d1
        bra.s   .left_wall
.below_back:
        add.w   d4,d1
.right_wall:
        cmpi.w  #0xFFC0,d0
        bhi.s   .right_clamp
        cmp.w   object_half_width(a0),d0
        bcc.s   .right_inside
.right_clamp:
        move.w  object_half_width(a0),(probe_pos).w
        rts
.right_inside:
        ori.w   #0x000F,d0
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        tst.b   (edge_entry_flag).w
        beq.s   .right_row
        move.w  d1,d4
        lsr.w   #4,d4
        move.w  (probe_pos+4).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .right_row
        andi.w  #0xFFF0,d1
        addi.w  #16,d1
.right_row:
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        bra.w   func_0B950C
.left_wall:
        move.w  (layer_a+limit_x).w,d4
        sub.w   object_half_width(a0),d4
        cmp.w   d0,d4
        bcc.s   .left_inside
        move.w  d4,(probe_pos).w
        rts
.left_inside:
        andi.w  #0xFFF0,d0
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        tst.b   (edge_entry_flag).w
        beq.s   .left_row
        move.w  d1,d4
        lsr.w   #4,d4
        move.w  (probe_pos+4).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .left_row
        andi.w  #0xFFF0,d1
        addi.w  #16,d1
.left_row:
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        bra.w   func_0B981E
        ENDS_AT func_0B8F28, 0x0B8F28, 0x0B901E


        CODE    0x0B9040
| The ceiling probe, called by the probe step of mode 1 with probe_pos
| moved: the budget, then the main probe.
| In: A0 = the player record. Out: probe_pos, probe_cell, ground_cell, the
| record. Clobbers D0-D7, A1-A5, USP.
        CHANGES func_0B9040, func_0B9046
func_0B9040:
        move.w  #5,(probe_budget).w
| The ceiling's main probe: one pass. It loads the table registers and
| resolves the walls beside the body on every pass (a hurt player goes no
| further), reads the cell a step and one above the feet, and searches the
| column downward, toward the head: a profiled face is settled on, a flat
| one recorded as support (three in a row are a wall to climb), a corner
| turns at the support's edge.
| In: A0, probe_pos, probe_step. Out: as func_0B9040.
        CHANGES func_0B9046, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, func_0B9D88, func_0B8E0E, func_0B9204, func_0B8F28, func_0B8F2E, func_0B9182, func_0B917C, func_0B8DDE, func_0B8D3C, func_0B93E0, func_0B96EA
func_0B9046:
        subq.w  #1,(probe_budget).w
        beq.w   func_0B8E0E
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        bsr.w   func_0B9D88
        tst.b   player_state_word+1(a0)    | the hurt timer
        bne.w   func_0B926A
        move.w  (probe_pos).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_step).w,d2
        cmpi.w  #15,d2
        beq.s   .look_up
        addq.w  #1,d2
.look_up:
        move.w  (probe_pos+4).w,d1
        sub.w   d2,d1
        move.w  d1,(probe_cell+4).w
        move.w  d1,(support_coord).w
        bsr.w   func_0B85E6
        move.w  d2,(support_cell).w
        move.w  d1,(support_offset).w
.search:
        addi.w  #16,(probe_cell+4).w
        addi.w  #0x0080,d1
        and.w   (map_dimensions).w,d1
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        btst    #14,d2
        beq.s   .settle
        bsr.w   func_0B901E
        bgt.w   func_0B9204
        bmi.s   .corner
        move.w  d7,(support_cell).w
        move.w  (probe_cell+4).w,(support_coord).w
        move.w  d1,(support_offset).w
        bsr.w   func_0B8984
        bne.w   func_0B8F28
        addq.w  #1,(work_count).w
        cmpi.w  #3,(work_count).w
        bcs.s   .search
| A wall three cells high: climb it from the first row of the cell row
| below the feet, on the column beside the feet's.
        andi.w  #0xFFF0,(probe_pos+4).w
        addi.w  #16,(probe_pos+4).w
        move.w  (probe_pos).w,d0
        tst.b   object_x_dir(a0)
        bne.s   .climb_right
        andi.w  #0xFFF0,d0
        addi.w  #16,d0
        move.w  d0,(probe_pos).w
        bra.w   func_0B96EA
.climb_right:
        ori.w   #0x000F,d0
        subi.w  #16,d0
        move.w  d0,(probe_pos).w
        bra.w   func_0B93E0
.corner:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.w   func_0B8F28
        bsr.w   func_0B901E
        ble.w   func_0B8F28
.settle:
        move.w  (support_cell).w,d2
        btst    #14,d2
        bne.w   func_0B9182
| The foot cell is empty: the cell at the feet's X before the move. Empty:
| launched. A block with a side face: turn around its edge. Otherwise onto
| its top, in the floor mode.
        move.w  (probe_origin).w,d0
        move.w  d0,(probe_cell).w
        move.w  (support_coord).w,d1
        move.w  d1,(probe_cell+4).w
        bsr.w   func_0B85E6
        btst    #14,d2
        beq.w   func_0B917C
        move.w  d2,d5
        andi.w  #0x01FF,d5
        lsl.w   #3,d5
        move.l  block_face_right(a2,d5.w),d5
        andi.l  #0x003F003F,d5
        bne.w   func_0B8F2E
        bsr.w   func_0B8AAE
        bmi.w   func_0B8DDE
        ori.w   #0x000F,(probe_cell+4).w
        jmp     (func_0B8D3C).l
        ENDS_AT func_0B9040, 0x0B9040, 0x0B917C


        CODE    0x0B917C
| Launched off the ceiling: the take-off with the direction turned over.
        CHANGES func_0B917C, d7, func_0B8EE6
func_0B917C:
        st      d7
        bra.w   func_0B8EE6
| The ceiling's support step: from the support cell recorded by the search
| (func_0B9182), or from a wall probe's edge turn with probe_cell at the
| cell (func_0B918C). Settles on the cell's ceiling face, or, where it is a
| corner, turns around the corner onto the wall. A corner of class $0E00
| does not turn: at or below the feet nothing changes, above them the
| player takes off.
| In: A0, A2-A4, D2.w = the cell. Out: as func_0B9040.
        CHANGES func_0B9182, d1, func_0B918C
func_0B9182:
        move.w  (support_coord).w,(probe_cell+4).w
        move.w  (support_offset).w,d1
        CHANGES func_0B918C, d1, d2, d3, d4, d5, d6, d7, func_0B9204, func_0B917C, func_0B93E0, func_0B96EA
func_0B918C:
        bsr.w   func_0B901E
        bpl.w   func_0B9204
        move.w  d7,d5
        andi.w  #0x2E00,d5
        moveq   #15,d2
        and.w   (probe_pos).w,d2
        move.w  (probe_cell+4).w,d1
        cmp.w   (probe_pos+4).w,d1
        bcs.s   .above
        cmpi.w  #0x0E00,d5
        beq.w   func_0B926A
        andi.w  #0xFFF0,d1
        tst.b   object_x_dir(a0)
        bmi.s   .below_back
        addi.w  #15,d1
        sub.w   d2,d1
        bra.s   .left_wall
.below_back:
        add.w   d2,d1
        bra.s   .right_wall
.above:
        cmpi.w  #0x0E00,d5
        beq.w   func_0B917C
        ori.w   #0x000F,d1
        tst.b   object_x_dir(a0)
        bpl.s   .above_forward
        sub.w   d2,d1
        bra.s   .left_wall
.above_forward:
        subi.w  #15,d1
        add.w   d2,d1
.right_wall:
        move.w  d1,(probe_pos+4).w
        ori.w   #0x000F,(probe_pos).w
        jmp     (func_0B93E0).l
.left_wall:
        move.w  d1,(probe_pos+4).w
        andi.w  #0xFFF0,(probe_pos).w
        jmp     (func_0B96EA).l
| The ceiling's surface step: the feet put on the face's height in the
| ceiling mode, with the direction 60 - d (60 + d mirrored). No take-off
| and no edge test here.
| In: A0, A3, D7.w = the cell, D3 = the face word, D4.w = the shape index,
| D6 = the shape type, probe_cell. Out: probe_pos, ground_cell, the record.
| Clobbers D0-D2, D4, D5.
        CHANGES func_0B9204, d0, d1, d2, d4, d5
func_0B9204:
        move.w  d7,(ground_cell).w
        move.w  (probe_pos).w,d0
        move.w  d6,d5
        btst    #6,d3
        beq.s   .direction
        not.w   d0                         | the columns backward
        neg.w   d5
.direction:
        moveq   #60,d2
        sub.w   d5,d2
        andi.w  #0x000F,d0
        lsl.w   #4,d4
        add.w   d4,d0
        moveq   #0,d1
        move.b  0(a3,d0.w),d1
        move.w  d3,d4
        lsr.w   #8,d4
        move.w  (probe_cell+4).w,d0
        andi.w  #0xFFF0,d0
        add.w   d4,d0
        btst    #12,d7
        bne.s   .flipped
        subi.w  #15,d0
        add.w   d1,d0
        bra.s   .commit
.flipped:
        sub.w   d1,d0
.commit:
        move.w  d0,(probe_pos+4).w
        clr.w   (probe_pos+6).w
        move.w  (probe_cell).w,(probe_pos).w
        move.w  d7,object_surface_cell(a0)
        move.b  d2,object_surface_angle(a0)
        move.b  #1,object_move_mode(a0)
        clr.b   object_airborne(a0)
        rts
        ENDS_AT func_0B917C, 0x0B917C, 0x0B926A
