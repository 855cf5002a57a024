| The second half of an object's free motion: the horizontal move with its
| friction, its cap and the level's side bounds, then, for types that
| collide with the block map (bit 7 of object_type_flags), the side wall,
| ceiling and floor probes and what a landing does. The caller has done
| the vertical half (acceleration and the Y move) already.
|
| Speeds follow the game's speed model: a 16.16 magnitude with a direction
| byte (0 positive, $FF negative, 1 no motion on that axis). The probes
| read the block map through A2 = the block table, A3 = block_shape_tables,
| A4 = block_shape_types and A5 = level_map, which the step loads.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AE40E
| The movement step. Friction takes $1800 a frame off the X speed unless
| the type is exempt (bit 4 of object_type_flags); with friction a stopped
| object (direction 1) is left alone horizontally. The speed is capped at
| 15 pixels a frame; bit 3 keeps the object in place horizontally. The
| pixel X stays between half width + 16 and limit_x less that (unsigned
| words, only the pixel word written): a bound halves the whole pixels of
| the speed, turns the direction over and plays sound 16. Then the map:
| the wall and ceiling probes may end the step (N), the floor probe may
| land the object: a bouncing one goes to the landing bounce with its
| continuation at bounce_end_step, any other stops its fall and sets off
| at its type's ground speed in the direction it faces.
| In: A0 = the object (A1 = its type descriptor, kept for the probes).
| Out: A2 = the current player record; A0 kept. Clobbers D0-D7, A3-A5.
        CHANGES func_0AE40E, d0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4, a5, func_1FD922, func_0AE73E, func_0AE66E, func_0AE4F8, func_0AEC92
func_0AE40E:
        move.l  object_x_speed(a0),d0
        btst    #4,object_type_flags(a0)
        bne.s   .cap
        tst.b   object_x_dir(a0)
        bgt.w   .map                       | stopped: nothing horizontal
        subi.l  #0x00001800,d0
        bpl.s   .cap
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        bra.w   .map
.cap:
        cmpi.l  #0x000F0000,d0
        bcs.s   .capped
        move.l  #0x000F0000,d0
.capped:
        move.l  d0,object_x_speed(a0)
        btst    #3,object_type_flags(a0)
        beq.s   .margin
        moveq   #0,d0                      | keeps its speed but does not move
.margin:
        move.w  object_half_width(a0),d1
        addi.w  #16,d1
        tst.b   object_x_dir(a0)
        bpl.s   .rightward
        sub.l   d0,object_x(a0)
        cmp.w   object_x(a0),d1
        bcs.s   .map                       | still right of the margin
        move.w  d1,object_x(a0)
        bra.s   .bounce
.rightward:
        add.l   d0,object_x(a0)
        move.w  (layer_a+limit_x).w,d2
        sub.w   d1,d2
        cmp.w   object_x(a0),d2
        bcc.s   .map
        move.w  d2,object_x(a0)
.bounce:
        lsr.w   object_x_speed(a0)         | whole pixels halved, the fraction kept
        not.b   object_x_dir(a0)
        move.l  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.map:
        tst.b   object_type_flags(a0)
        bpl.s   .done
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        clr.w   (shared_params+16).w       | no impact reflected yet this step
        bsr.w   func_0AE73E
        bmi.s   .done
        bsr.w   func_0AE66E
        bmi.s   .done
        st      object_facing_y(a0)
        bsr.w   func_0AE4F8
        ble.s   .done
        btst    #0,object_behaviour(a0)
        beq.s   .stop
        lea     (bounce_end_step).l,a5
        bsr.w   func_0AEC92
        bra.s   .done
.stop:
        clr.b   object_airborne(a0)
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
        move.b  object_facing_x(a0),object_x_dir(a0)
        move.b  object_start_speed(a0),object_x_speed+1(a0)
.done:
        movea.l (player_object_ptr).w,a2
        rts
        .fill   (0x0AE4F8 - 0x0AE40E - (. - func_0AE40E)) / 2, 2, 0x4AFC
        ENDS_AT func_0AE40E, 0x0AE40E, 0x0AE4F8

        CODE    0x0AE4F8
| The floor probe: the top surface of a block in the object's pixel
| column, looked for from the bottom row of the cell above the foot's
| cell: up through at most two more flat solid cells, or, when that cell
| is empty, in the foot's own cell. A surface 32 rows or more above the
| foot is taken only at a fall of 15 pixels a frame or more; a one-way
| surface (the block's other face has no surface) never while rising nor
| deeper than the fall speed + 2. Landing puts the foot on the surface
| row, marks bit 1 of the map flags and keeps the surface's direction and
| cell. While bits 7, 2 and 1 of object_type_flags_2 are all clear, the
| special classes $2A00 and $2E00 defeat the object (unless it is of kind
| 8) and $2600 sets its contact state 11.
| In: A0 = the object, A2-A5 the probe's tables.
| Out: D0 = 1 landed, 0 not (flags from D0). Clobbers D1-D7,
| probe_cell+4, work_count.
        CHANGES func_0AE4F8, d0, d1, d2, d3, d4, d5, d6, d7, func_0B0690
func_0AE4F8:
        move.w  object_x(a0),d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1                      | the column offset
        move.w  object_y(a0),d5
        andi.w  #0xFFF0,d5
        subq.w  #1,d5                      | the bottom row of the cell above
        move.w  d5,(probe_cell+4).w
        andi.w  #0x03F0,d5
        lsl.w   #3,d5                      | the row offset
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .foot_cell
        jsr     (func_0B8AAE).l
        bgt.w   .surface
        bmi.w   .none
        move.w  #2,(work_count).w          | flat: look further up
.climb:
        subq.w  #1,(work_count).w
        bmi.s   .surface                   | the last cell looked at
        subi.w  #0x0080,d5
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .surface                   | empty: the cell below it
        jsr     (func_0B8AAE).l
        bmi.w   .none
        subi.w  #16,(probe_cell+4).w
        andi.w  #0xFFF0,(probe_cell+4).w
        tst.w   d6
        beq.s   .climb
        bra.s   .surface
.foot_cell:
        addi.w  #16,(probe_cell+4).w
        addi.w  #0x0080,d5
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.w   .none
        jsr     (func_0B8AAE).l
        bmi.w   .none
.surface:
        move.w  object_x(a0),d0
        andi.w  #15,d0                     | the pixel column in the cell
        move.w  d6,d5                      | the surface's direction
        btst    #6,d3
        beq.s   .height
        eori.w  #15,d0
        moveq   #120,d5
        sub.w   d6,d5
.height:
        lsl.w   #4,d4
        add.w   d0,d4
        moveq   #0,d1
        move.b  0(a3,d4.w),d1              | the height in that column
        move.w  d3,d0
        lsr.w   #8,d0                      | the face's offset
        move.w  (probe_cell+4).w,d4
        andi.w  #0xFFF0,d4
        btst    #12,d7
        bne.s   .flipped
        addi.w  #15,d4
        sub.w   d0,d4
        add.w   d1,d4
        bra.s   .depth
.flipped:
        addi.w  #31,d4
        sub.w   d0,d4
        sub.w   d1,d4
.depth:
        move.w  object_y(a0),d0
        sub.w   d4,d0                      | how deep the foot is below it
        bmi.w   .none
        cmpi.w  #32,d0
        blt.s   .one_way
        cmpi.w  #15,object_y_speed(a0)
        bcs.w   .none
.one_way:
        swap    d3
        move.w  d3,d1
        andi.w  #0x001F,d1
        tst.b   0(a4,d1.w)                 | the block's other face
        bpl.s   .land
        tst.b   object_y_dir(a0)
        bmi.w   .none
        move.w  object_y_speed(a0),d1
        addq.w  #2,d1
        cmp.w   d0,d1
        bcs.w   .none
.land:
        move.w  d4,object_y(a0)
        clr.w   object_y+2(a0)
        bset    #1,object_map_flags(a0)
        move.b  d5,object_surface_angle(a0)
        move.w  d7,object_surface_cell(a0)
        move.b  object_type_flags_2(a0),d0
        andi.b  #0x86,d0
        bne.s   .landed
        move.w  d7,d0
        andi.w  #0x2E00,d0
        cmpi.w  #0x2A00,d0
        beq.s   .defeat
        cmpi.w  #0x2E00,d0
        beq.s   .defeat
        cmpi.w  #0x2600,d0
        bne.s   .landed
        move.b  #11,object_contact_state(a0)
        bra.s   .landed
.defeat:
        cmpi.b  #8,object_kind(a0)
        beq.s   .landed
        jsr     (func_0B0690).l
.landed:
        moveq   #1,d0
        rts
.none:
        moveq   #0,d0
        rts
        .fill   (0x0AE66E - 0x0AE4F8 - (. - func_0AE4F8)) / 2, 2, 0x4AFC
        ENDS_AT func_0AE4F8, 0x0AE4F8, 0x0AE66E

        CODE    0x0AE66E
| The ceiling probe: the bottom surface of the block holding the object's
| top row (or of the solid cell below a flat one). A top that has risen
| past it, while the foot is still below it, is put back at the ceiling
| row: bit 0 of the map flags, the impact count, and the object falls
| from there (a bouncing object keeps its speed).
| In: A0 = the object, A2-A5 the probe's tables.
| Out: D0 = 1 hit, 0 nothing, -1 the impact count removed the object
| (flags from D0). Clobbers D1-D7, probe_cell+4.
        CHANGES func_0AE66E, d0, d1, d2, d3, d4, d5, d6, d7
func_0AE66E:
        move.w  object_x(a0),d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        move.w  object_y(a0),d5
        sub.w   object_height(a0),d5       | the top row
        move.w  d5,(probe_cell+4).w
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.w   .none
        jsr     (func_0B901E).l
        bgt.s   .surface
        bmi.w   .none
        addi.w  #0x0080,d5                 | flat: the cell below
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .surface                   | empty: the first cell's face
        addi.w  #16,(probe_cell+4).w
        jsr     (func_0B901E).l
        bmi.s   .none
.surface:
        move.w  object_x(a0),d0
        andi.w  #15,d0
        btst    #6,d3
        beq.s   .height
        eori.w  #15,d0
.height:
        lsl.w   #4,d4
        add.w   d0,d4
        moveq   #0,d1
        move.b  0(a3,d4.w),d1
        move.w  d3,d0
        lsr.w   #8,d0
        move.w  (probe_cell+4).w,d4
        andi.w  #0xFFF0,d4
        btst    #12,d7
        bne.s   .flipped
        subi.w  #15,d4
        add.w   d0,d4
        add.w   d1,d4
        bra.s   .row
.flipped:
        add.w   d0,d4
        sub.w   d1,d4
.row:
        cmp.w   object_y(a0),d4
        bcc.s   .none                      | the foot is not below it
        add.w   object_height(a0),d4
        cmp.w   object_y(a0),d4
        bcs.s   .none                      | the top is still under it
        move.w  d4,object_y(a0)
        bset    #0,object_map_flags(a0)
        bsr.w   func_0AE9DA
        bmi.s   .removed
        btst    #0,object_behaviour(a0)
        bne.s   .falls
        clr.l   object_y_speed(a0)
.falls:
        clr.b   object_y_dir(a0)
        moveq   #1,d0
.removed:
        rts
.none:
        moveq   #0,d0
        rts
        .fill   (0x0AE73E - 0x0AE66E - (. - func_0AE66E)) / 2, 2, 0x4AFC
        ENDS_AT func_0AE66E, 0x0AE66E, 0x0AE73E
