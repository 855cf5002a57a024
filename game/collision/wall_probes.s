| The wall surface probes: where the feet of a player walking up or down a
| wall end up after the probe step has moved probe_pos along it. Mode 2
| walks the left face of solid cells (the wall on the feet's +X side, head
| toward -X, +52 = 0 going up); mode 3 walks their right face (the wall on
| the -X side, head toward +X, +52 = 0 going down). Each probe reads the
| cell a step and one beyond the feet inside the wall, searches the row
| away from the wall for the surface, follows profiled faces, and hands the
| player over where the wall turns: to the floor or ceiling probes round a
| corner block, the edge of a block or over three flat cells, and to the
| other wall's face of a block whose wall ends under the feet. The two
| families are one design with their sides turned over, each written out
| with its own corner and edge rules; they share the rear-foot hand-off.
| probe_budget, set to 5 by each probe entry and spent by every main-probe
| pass of any mode, bounds the chain, and every path ends in one return to
| the probe step that called the entry.
|
| Registers through the probes: A0 = the player record, A1 = the map, A2 =
| the block table, A3 = block_shape_tables, A4 = block_shape_types; D0.w/D1.w
| the column and row offsets of the current cell, D2.w its cell word; after
| a face lookup D7.w = the cell, D3 = the face word, D4.w = the shape index,
| D6 = the shape type.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"


        CODE    0x0B92D0
| Nothing under the feet at the rear either: the wall has ended. Moving
| down (or not at all) the player falls off it; moving up past its end the
| feet take off with the surface's own direction.
| In: A0, probe_pos, probe_origin. Out: the record. Clobbers D0 and what
| func_0B8DDE or func_0B8EE6 does; D7 = 0.
| The unsigned compare of the two Y words needs a register of its own in
| any form of these 18 bytes: D0 here, which the take-off changes anyway
| and the fall through its protective-state step; D7 would not be 0 on
| the fall, and an address register would change on the fall as well.
        CHANGES func_0B92D0, d7, func_0B8DDE, func_0B8EE6
func_0B92D0:
        moveq   #0,d7
        move.w  (probe_origin+2).w,d0
        cmp.w   (probe_pos+4).w,d0
        bls.w   func_0B8DDE
        bra.w   func_0B8EE6

| The right wall's edge turn: round the edge of the cell at D0/D1 onto the
| floor on its top or the ceiling under it. Entered at func_0B92E2 from the
| search (edge_entry_flag := $FF: a new X inside the feet's own column is
| moved a column toward -X) or at func_0B92E8 from the rear-foot check
| (edge_entry_flag := 0). The feet stay at least a box height below the top
| of the level and above its bottom: past either, Y is clamped and the
| probe ends.
| In: A0, A1 = the map, D0.w/D1.w = the cell's offsets, probe_cell = its
| point, probe_pos. Out: probe_pos, probe_cell; D2.w = the cell, for the
| support step it goes on in. Clobbers D0, D1, D3, D4.
        CHANGES func_0B92E2, func_0B92EC
func_0B92E2:
        st.b    (edge_entry_flag).w
        bra.s   func_0B92EC
        CHANGES func_0B92E8, func_0B92EC
func_0B92E8:
        clr.b   (edge_entry_flag).w
        CHANGES func_0B92EC, d0, d1, d2, d3, d4, func_0B8CC4, func_0B918C
func_0B92EC:
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        move.w  (probe_cell).w,d0
        move.w  (probe_cell+4).w,d1
        moveq   #15,d4
        and.w   d1,d4                      | the row inside the cell
        cmp.w   (probe_pos).w,d0
        bcc.s   .beyond
        ori.w   #0x000F,d0                 | a cell on the feet's -X side
        tst.b   object_x_dir(a0)
        bpl.s   .behind_up
        sub.w   d4,d0
        bra.s   .floor
.behind_up:
        subi.w  #15,d0
        add.w   d4,d0
        bra.s   .ceiling
.beyond:
        move.w  (probe_pos+4).w,d4         | in by the distance from the
        sub.w   d1,d4                      | feet to the cell's point
        bpl.s   .distance
        neg.w   d4
.distance:
        andi.w  #0xFFF0,d0
        add.w   d4,d0
        tst.b   object_x_dir(a0)
        bpl.s   .floor
.ceiling:
        move.w  (layer_a+limit_y).w,d4
        sub.w   object_height(a0),d4
        cmp.w   d4,d1
        bls.s   .ceiling_inside
        move.w  d4,(probe_pos+4).w         | at the bottom of the level
        rts
.ceiling_inside:
        andi.w  #0xFFF0,d1
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        tst.b   (edge_entry_flag).w
        beq.s   .ceiling_column
        move.w  d0,d4
        lsr.w   #4,d4
        move.w  (probe_pos).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .ceiling_column
        ori.w   #0x000F,d0
        subi.w  #16,d0
.ceiling_column:
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        bra.w   func_0B918C
.floor:
        cmpi.w  #0xFFC0,d1                 | a point that went above 0
        bhi.s   .floor_clamp
        cmp.w   object_height(a0),d1
        bcc.s   .floor_inside
.floor_clamp:
        move.w  object_height(a0),(probe_pos+4).w
        rts
.floor_inside:
        ori.w   #0x000F,d1
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        tst.b   (edge_entry_flag).w
        beq.s   .floor_column
        move.w  d0,d4
        lsr.w   #4,d4
        move.w  (probe_pos).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .floor_column
        ori.w   #0x000F,d0
        subi.w  #16,d0
.floor_column:
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        bra.w   func_0B8CC4
        ENDS_AT func_0B92D0, 0x0B92D0, 0x0B93C0


        CODE    0x0B93DA
| The right-wall probe, called by the probe step of mode 2 with probe_pos
| moved: the budget, then the main probe.
| In: A0 = the player record. Out: probe_pos, probe_cell, ground_cell, the
| record. Clobbers D0-D7, A1-A4 (and what the probes it hands over to do).
        CHANGES func_0B93DA, func_0B93E0
func_0B93DA:
        move.w  #5,(probe_budget).w
| The right wall's main probe: one pass. It spends a unit of the budget,
| reads the cell a step and one pixel beyond the feet on the +X side (15
| for a step of 15) and searches the row toward -X, away from the wall,
| wrapping round the map's width: a profiled face is stepped on, a flat
| one recorded as support (three of them in a row are a wall to climb, one
| with exactly one solid cell above or below it an edge to turn round), a
| corner turns at the support's edge unless the support is profiled.
| Nothing solid: settle on the support, or look at the rear foot.
| In: A0, probe_pos, probe_step, probe_origin. Out: as func_0B93DA.
| The family's list keeps A2-A4 as the probes hand them on; its step 2
| loads them.
        CHANGES func_0B93E0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, func_0B8E0E, func_0B956E, func_0B92E2, func_0B92E8, func_0B950C, func_0B92D0, func_0B8DDE, func_0B9880, func_0B9046, func_0B8AF8
func_0B93E0:
        subq.w  #1,(probe_budget).w
        beq.w   func_0B8E0E
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        move.w  (probe_step).w,d0
        cmpi.w  #15,d0
        beq.s   .reach
        addq.w  #1,d0
.reach:
        add.w   (probe_pos).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_pos+4).w,d1
        move.w  d1,(probe_cell+4).w
        move.w  d0,(support_coord).w
        bsr.w   func_0B85E6
        move.w  d2,(support_cell).w        | the foot cell, whatever it holds
        move.w  d0,(support_offset).w
| Along the row a cell at a time, toward -X.
.search:
        subi.w  #16,(probe_cell).w
        subq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        btst    #14,d2
        beq.w   .support
        move.w  d2,d5
        bsr.w   func_0B93C0
        bmi.w   .corner
        bne.w   func_0B956E
        move.w  d5,(support_cell).w        | a flat face: the new support
        move.w  (probe_cell).w,(support_coord).w
        move.w  d0,(support_offset).w
        bsr.w   func_0B9298
        bne.w   func_0B92E2                | the edge of a floor or ceiling
        addq.w  #1,(work_count).w
        cmpi.w  #3,(work_count).w
        bcs.s   .search
| Three flat cells: a floor or ceiling to climb onto, on the last column
| of the cell column beside the feet's (toward -X), from the first row of
| the cell row below the feet going up, or the last row above them going
| down.
        ori.w   #0x000F,(probe_pos).w
        subi.w  #16,(probe_pos).w
        andi.w  #0xFFF0,(probe_pos+4).w
        tst.b   object_x_dir(a0)
        bne.s   .climb_down
        addi.w  #16,(probe_pos+4).w
        jmp     (func_0B9046).l
.climb_down:
        subq.w  #1,(probe_pos+4).w
        jmp     (func_0B8AF8).l
| The foot cell is empty: the cell at the feet's Y before the move. Empty:
| off the wall's end. A block with a floor or ceiling face: turn round its
| edge. A corner on its other side: off the wall. Otherwise onto its other
| side, in the left-wall mode.
.rear_foot:
        move.w  (support_coord).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_origin+2).w,d1
        move.w  d1,(probe_cell+4).w
        bsr.w   func_0B85E6
        btst    #14,d2
        beq.w   func_0B92D0
        move.w  d2,d5
        andi.w  #0x01FF,d5
        lsl.w   #3,d5
        move.l  block_face_floor(a2,d5.w),d5
        andi.l  #0x003F003F,d5
        bne.w   func_0B92E8
        bsr.w   func_0B96CA
        bmi.w   func_0B8DDE
        andi.w  #0xFFF0,(probe_cell).w
        jmp     (func_0B9880).l
| A corner: turn at this cell unless the support has a profiled face.
.corner:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.w   func_0B92E2
        bsr.w   func_0B93C0
        ble.w   func_0B92E2
| Nothing further along: settle on the support, or look behind.
.support:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.s   .rear_foot
        move.w  (support_coord).w,(probe_cell).w
        move.w  (support_offset).w,d0
| The right wall's support step: settle on the cell's side face, or, where
| it is a corner, turn round the corner onto the floor or ceiling it rounds
| into (a main probe of that mode), keeping the feet's distance into the
| cell row. No class of cell stops the turn.
| In: A0, A2-A4, D2.w = the cell, probe_cell = its point, its Y the feet's.
| Out: as func_0B93DA.
        CHANGES func_0B950C, d0, d2, d3, d4, d6, d7, func_0B956E, func_0B8AF8, func_0B9046
func_0B950C:
        bsr.w   func_0B93C0
        bpl.w   func_0B956E
        moveq   #15,d4
        and.w   (probe_pos+4).w,d4         | the row inside the cell
        move.w  (probe_cell).w,d0
        cmp.w   (probe_pos).w,d0
        bcc.s   .beyond
        ori.w   #0x000F,d0                 | a cell on the feet's -X side
        tst.b   object_x_dir(a0)
        bpl.s   .behind_up
        sub.w   d4,d0
        bra.s   .floor
.behind_up:
        subi.w  #15,d0
        add.w   d4,d0
        bra.s   .ceiling
.beyond:
        andi.w  #0xFFF0,d0
        tst.b   object_x_dir(a0)
        bpl.s   .beyond_up
        add.w   d4,d0
        bra.s   .ceiling
.beyond_up:
        addi.w  #15,d0
        sub.w   d4,d0
.floor:
        ori.w   #0x000F,(probe_pos+4).w
        move.w  d0,(probe_pos).w
        jmp     (func_0B8AF8).l
.ceiling:
        andi.w  #0xFFF0,(probe_pos+4).w
        move.w  d0,(probe_pos).w
        jmp     (func_0B9046).l

| The right wall's surface step: the depth of the face inside its cell at
| the feet's row, and the feet put on it in mode 2 with the direction
| 90 - d. A face mirrored once (by the cell's flip or the face's own bit)
| reads its rows backward with the direction 90 + d. A cell of class $0E00
| is kept on the record as special class 1.
| In: A0, A3, D7.w = the cell, D3 = the face word, D4.w = the shape index,
| D6 = the shape type, probe_cell (its Y the feet's).
| Out: probe_pos, ground_cell, the record's surface cell and direction,
| movement mode 2, on the ground. Clobbers D0-D2, D4-D6.
        CHANGES func_0B956E, d0, d1, d2, d4, d5, d6
func_0B956E:
        move.w  d7,(ground_cell).w
        moveq   #15,d1
        and.w   (probe_pos+4).w,d1         | the row inside the cell
        btst    #12,d7                     | flipped
        sne     d5
        btst    #6,d3                      | mirrored
        sne     d2
        eor.b   d2,d5
        beq.s   .row                       | neither or both
        moveq   #15,d5
        sub.w   d1,d5
        move.w  d5,d1                      | the rows backward
        neg.w   d6
.row:
        moveq   #90,d0
        sub.w   d6,d0
        lsl.w   #4,d4
        add.w   d4,d1
        moveq   #0,d2
        move.b  0(a3,d1.w),d2              | the depth at the row
        move.w  d3,d4
        lsr.w   #8,d4                      | the face's offset
        move.w  (probe_cell).w,d1
        andi.w  #0xFFF0,d1
        addi.w  #16,d1
        sub.w   d4,d1
        add.w   d2,d1
        move.w  d1,(probe_pos).w
        clr.w   (probe_pos+2).w
        move.w  (probe_cell+4).w,(probe_pos+4).w
        move.w  (ground_cell).w,d1
        move.w  d1,d2
        andi.w  #0x2E00,d2
        cmpi.w  #0x0E00,d2
        bne.s   .cell
        andi.w  #0xD1FF,d1
        ori.w   #0x2200,d1
.cell:
        move.w  d1,object_surface_cell(a0)
        move.b  d0,object_surface_angle(a0)
        move.b  #2,object_move_mode(a0)
        clr.b   object_airborne(a0)
        rts
        ENDS_AT func_0B93DA, 0x0B93DA, 0x0B95EC


        CODE    0x0B95EC
| The left wall's edge turn, as the right wall's with the sides turned
| over: at func_0B95EC from the search (a new X inside the feet's own
| column moves a column toward +X), at func_0B95F2 from the rear-foot
| check. The feet are clamped at the level's top and bottom as there.
| In and out as func_0B92E2.
        CHANGES func_0B95EC, func_0B95F6
func_0B95EC:
        st.b    (edge_entry_flag).w
        bra.s   func_0B95F6
        CHANGES func_0B95F2, func_0B95F6
func_0B95F2:
        clr.b   (edge_entry_flag).w
        CHANGES func_0B95F6, d0, d1, d2, d3, d4, func_0B8CC4, func_0B918C
func_0B95F6:
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        move.w  (probe_cell).w,d0
        move.w  (probe_cell+4).w,d1
        cmp.w   (probe_pos).w,d0
        bcc.s   .beyond
        move.w  (probe_pos+4).w,d4         | a cell on the feet's -X side:
        sub.w   d1,d4                      | in by the distance from the
        bpl.s   .distance                  | feet to the cell's point
        neg.w   d4
.distance:
        ori.w   #0x000F,d0
        sub.w   d4,d0
        tst.b   object_x_dir(a0)
        bmi.s   .floor
        bra.s   .ceiling
.beyond:
        moveq   #15,d4
        and.w   d1,d4                      | the row inside the cell
        andi.w  #0xFFF0,d0
        tst.b   object_x_dir(a0)
        bpl.s   .beyond_down
        addi.w  #15,d0
        sub.w   d4,d0
        bra.s   .ceiling
.beyond_down:
        add.w   d4,d0
.floor:
        cmpi.w  #0xFFC0,d1                 | a point that went above 0
        bhi.s   .floor_clamp
        cmp.w   object_height(a0),d1
        bcc.s   .floor_inside
.floor_clamp:
        move.w  object_height(a0),(probe_pos+4).w
        rts
.floor_inside:
        ori.w   #0x000F,d1
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        tst.b   (edge_entry_flag).w
        beq.s   .floor_column
        move.w  d0,d4
        lsr.w   #4,d4
        move.w  (probe_pos).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .floor_column
        andi.w  #0xFFF0,d0
        addi.w  #16,d0
.floor_column:
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        bra.w   func_0B8CC4
.ceiling:
        move.w  (layer_a+limit_y).w,d4
        sub.w   object_height(a0),d4
        cmp.w   d4,d1
        bls.s   .ceiling_inside
        move.w  d4,(probe_pos+4).w         | at the bottom of the level
        rts
.ceiling_inside:
        andi.w  #0xFFF0,d1
        move.w  d1,(probe_pos+4).w
        move.w  d1,(probe_cell+4).w
        tst.b   (edge_entry_flag).w
        beq.s   .ceiling_column
        move.w  d0,d4
        lsr.w   #4,d4
        move.w  (probe_pos).w,d3
        lsr.w   #4,d3
        cmp.w   d3,d4
        bne.s   .ceiling_column
        andi.w  #0xFFF0,d0
        addi.w  #16,d0
.ceiling_column:
        move.w  d0,(probe_pos).w
        move.w  d0,(probe_cell).w
        bra.w   func_0B918C
        ENDS_AT func_0B95EC, 0x0B95EC, 0x0B96CA


        CODE    0x0B96E4
| The left-wall probe, called by the probe step of mode 3 with probe_pos
| moved: the budget, then the main probe.
| In and out as func_0B93DA.
        CHANGES func_0B96E4, func_0B96EA
func_0B96E4:
        move.w  #5,(probe_budget).w
| The left wall's main probe: the right wall's with the sides turned over.
| The cell a step and one pixel beyond the feet on the -X side, the search
| toward +X, the side faces of word +6, the rear foot onto the other side
| of a block in the right-wall mode.
| In: A0, probe_pos, probe_step, probe_origin. Out: as func_0B93DA.
| The family's list keeps A2-A4 as the probes hand them on; its step 2
| loads them.
        CHANGES func_0B96EA, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, func_0B8E0E, func_0B9880, func_0B981E, func_0B95EC, func_0B95F2, func_0B92D0, func_0B8DDE, func_0B956E, func_0B8AF8, func_0B9046
func_0B96EA:
        subq.w  #1,(probe_budget).w
        beq.w   func_0B8E0E
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        move.w  (probe_step).w,d0
        cmpi.w  #15,d0
        beq.s   .reach
        addq.w  #1,d0
.reach:
        neg.w   d0
        add.w   (probe_pos).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_pos+4).w,d1
        move.w  d1,(probe_cell+4).w
        move.w  d0,(support_coord).w
        bsr.w   func_0B85E6
        move.w  d2,(support_cell).w        | the foot cell, whatever it holds
        move.w  d0,(support_offset).w
| Along the row a cell at a time, toward +X.
.search:
        addi.w  #16,(probe_cell).w
        addq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        btst    #14,d2
        beq.w   .support
        move.w  d2,d5
        bsr.w   func_0B96CA
        bgt.w   func_0B9880
        bmi.w   .corner
        move.w  d5,(support_cell).w        | a flat face: the new support
        move.w  (probe_cell).w,(support_coord).w
        move.w  d0,(support_offset).w
        bsr.w   func_0B9298
        bne.w   func_0B95EC                | the edge of a floor or ceiling
        addq.w  #1,(work_count).w
        cmpi.w  #3,(work_count).w
        bcs.s   .search
| Three flat cells: a floor or ceiling to climb onto, on the first column
| of the cell column beside the feet's (toward +X), from the last row of
| the cell row above the feet going down, or the first row below them
| going up.
        andi.w  #0xFFF0,(probe_pos).w
        addi.w  #16,(probe_pos).w
        andi.w  #0xFFF0,(probe_pos+4).w
        tst.b   object_x_dir(a0)
        bne.s   .climb_up
        subq.w  #1,(probe_pos+4).w
        jmp     (func_0B8AF8).l
.climb_up:
        addi.w  #16,(probe_pos+4).w
        jmp     (func_0B9046).l
| The foot cell is empty: the cell at the feet's Y before the move, as the
| right wall's rear foot with the other side faces.
.rear_foot:
        move.w  (support_coord).w,d0
        move.w  d0,(probe_cell).w
        move.w  (probe_origin+2).w,d1
        move.w  d1,(probe_cell+4).w
        bsr.w   func_0B85E6
        btst    #14,d2
        beq.w   func_0B92D0
        move.w  d2,d5
        andi.w  #0x01FF,d5
        lsl.w   #3,d5
        move.l  block_face_floor(a2,d5.w),d5
        andi.l  #0x003F003F,d5
        bne.w   func_0B95F2
        bsr.w   func_0B93C0
        bmi.w   func_0B8DDE
        andi.w  #0xFFF0,(probe_cell).w
        jmp     (func_0B956E).l
| A corner: turn at this cell unless the support has a profiled face.
.corner:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.w   func_0B95EC
        bsr.w   func_0B96CA
        ble.w   func_0B95EC
| Nothing further along: settle on the support, or look behind.
.support:
        move.w  (support_cell).w,d2
        btst    #14,d2
        beq.s   .rear_foot
        move.w  (support_coord).w,(probe_cell).w
        move.w  (support_offset).w,d0
        jmp     (func_0B981E).l
        ENDS_AT func_0B96E4, 0x0B96E4, 0x0B981E


        CODE    0x0B981E
| The left wall's support step, as the right wall's with the sides turned
| over.
| In: A0, A2-A4, D2.w = the cell, probe_cell = its point, its Y the feet's.
| Out: as func_0B93DA.
        CHANGES func_0B981E, d0, d2, d3, d4, d6, d7, func_0B9880, func_0B8AF8, func_0B9046
func_0B981E:
        bsr.w   func_0B96CA
        bpl.w   func_0B9880
        moveq   #15,d4
        and.w   (probe_pos+4).w,d4         | the row inside the cell
        move.w  (probe_cell).w,d0
        cmp.w   (probe_pos).w,d0
        bcc.s   .beyond
        ori.w   #0x000F,d0                 | a cell on the feet's -X side
        tst.b   object_x_dir(a0)
        bpl.s   .behind_down
        subi.w  #15,d0
        add.w   d4,d0
        bra.s   .floor
.behind_down:
        sub.w   d4,d0
        bra.s   .ceiling
.beyond:
        andi.w  #0xFFF0,d0
        tst.b   object_x_dir(a0)
        bpl.s   .beyond_down
        add.w   d4,d0
        bra.s   .floor
.beyond_down:
        addi.w  #15,d0
        sub.w   d4,d0
.ceiling:
        andi.w  #0xFFF0,(probe_pos+4).w
        move.w  d0,(probe_pos).w
        jmp     (func_0B9046).l
.floor:
        ori.w   #0x000F,(probe_pos+4).w
        move.w  d0,(probe_pos).w
        jmp     (func_0B8AF8).l

| The left wall's surface step: as the right wall's, on the face's other
| side, in mode 3 with the direction 30 - d (30 + d mirrored). It ends in
| the bare return behind it.
| In and out as func_0B956E, movement mode 3.
        CHANGES func_0B9880, d0, d1, d2, d4, d5, d6, func_0B98FC
func_0B9880:
        move.w  d7,(ground_cell).w
        moveq   #15,d1
        and.w   (probe_pos+4).w,d1         | the row inside the cell
        btst    #12,d7                     | flipped
        sne     d5
        btst    #6,d3                      | mirrored
        sne     d2
        eor.b   d2,d5
        beq.s   .row                       | neither or both
        moveq   #15,d5
        sub.w   d1,d5
        move.w  d5,d1                      | the rows backward
        neg.w   d6
.row:
        moveq   #30,d0
        sub.w   d6,d0
        lsl.w   #4,d4
        add.w   d4,d1
        moveq   #0,d2
        move.b  0(a3,d1.w),d2              | the depth at the row
        move.w  d3,d4
        lsr.w   #8,d4                      | the face's offset
        move.w  (probe_cell).w,d1
        andi.w  #0xFFF0,d1
        subi.w  #16,d1
        add.w   d4,d1
        add.w   d2,d1
        move.w  d1,(probe_pos).w
        clr.w   (probe_pos+2).w
        move.w  (probe_cell+4).w,(probe_pos+4).w
        move.w  (ground_cell).w,d1
        move.w  d1,d2
        andi.w  #0x2E00,d2
        cmpi.w  #0x0E00,d2
        bne.s   .cell
        andi.w  #0xD1FF,d1
        ori.w   #0x2200,d1
.cell:
        move.w  d1,object_surface_cell(a0)
        move.b  d0,object_surface_angle(a0)
        move.b  #3,object_move_mode(a0)
        clr.b   object_airborne(a0)
        ENDS_AT func_0B981E, 0x0B981E, 0x0B98FC
