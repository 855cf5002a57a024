| The probes of the object movers, one for each movement mode: the walker
| chain of mode 0 (and of the plain mover's wall probe), the underside
| walker of mode 1 and the two wall crawlers of modes 2 and 3.
|
| Each places the object on the surface it found in its own row or column
| and then looks ahead by the signed distance the mover left in
| shared_params (the type descriptor's look-ahead, turned by the facing).
| The answer is a quick move into D0: -1 the way is blocked (the mover turns
| the object round), 0 free with nothing settled or the object has left the
| ground, 1 free, -2 the object was handed to the defeat.
|
| Cells: the level_map word of pixel (x, y) is at ((x & $3F0) >> 3) +
| ((y & $3F0) << 3), 64 columns of 16 pixels and 64 rows, wrapping both
| ways; bits 0-8 the block, 9-11 the class, 12 flipped top to bottom, 13 a
| special cell, 14 solid. A cell with bit 13 clear and a class of 1-7 is a
| barrier that the tests ahead weigh against the type's barrier class.
|
| The walker keeps the cell word it stands on in object_surface_cell; the
| probes of modes 1-3 keep the block's entry offset (block number x 8)
| there instead.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AED86
| The plain mover's wall probe: the ceiling probe first; when its impact
| count removed the object (N set) the call ends there with its D0 = -1,
| else the walker chain in its wall-probe mode (a blocked foot runs the test
| ahead at the object's own row instead of turning it round).
| In: A0 = the object, A1 = its type descriptor, shared_params = the look-
| ahead. Out: D0 as the chain (flags from D0); A0, A1 kept; A2-A5 the
| probe's tables. Clobbers D1-D7, probe_cell+4, work_count, probe_result.
        CHANGES func_0AED86, a2, a3, a4, a5, func_0AE66E, func_0AEDD6
func_0AED86:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        bsr.w   func_0AE66E
        bmi.w   func_0B2122                | removed: nothing more
        move.b  #1,(mover_probe_mode).w
        bra.w   func_0AEDD6
        ENDS_AT func_0AED86, 0x0AED86, 0x0AEDAE

| The walker probe of movement mode 0: the chain for a walker on the
| ground, or for an airborne one (which lands on any surface it meets).
| In and out as func_0AED86.
        CHANGES func_0AEDAE, a2, a3, a4, a5, func_0AEDD6
func_0AEDAE:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        clr.b   (mover_probe_mode).w
        tst.b   object_airborne(a0)
        beq.s   .chain
        st      (mover_probe_mode).w
.chain:
        bra.w   func_0AEDD6
        ENDS_AT func_0AEDAE, 0x0AEDAE, 0x0AEDD6

| The walker chain. The body cell (the cell above the one holding the foot
| moved by the speed's whole pixels) with a sloped floor is stood on; a
| flat one whose ceiling side has a surface is a step: the walker climbs
| through at most two more flat cells above it (a free or corner cell
| above ends the climb on the cell below it; a third flat cell is too high
| and pushes the walker back). An empty body cell leads to the foot cell
| below: empty, the edge test; a floor surface, settled on; none, the
| walker falls unless it turns back at ledges.
| In: A0, A1, A2-A5 as func_0AED86 leaves them, mover_probe_mode.
| Out: D0 = -1, 0, 1 or -2 (flags from D0); A0, A1 and A7 kept.
| Clobbers D1-D7, probe_cell+4, work_count, probe_result.
        CHANGES func_0AEDD6, d0, d1, d2, d3, d4, d5, d6, d7, func_0AEF10
| A1 is pushed before the probes; the shared exits pop it first.
        CONTRACT_EXCEPT func_0AEDD6, func_0AF070, at_exit, a1
        CONTRACT_EXCEPT func_0AEDD6, func_0AEF0E, at_exit, a1
| Its own write of A1 comes back at those exits too.
        CONTRACT_EXCEPT func_0AEDD6, self, at_exit, a1
func_0AEDD6:
        move.w  object_x(a0),d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1                      | the column offset
        move.w  object_y(a0),d5
        add.w   object_x_speed(a0),d5      | the foot moved by the speed
        andi.w  #0xFFF0,d5
        subq.w  #1,d5                      | the bottom row of the body cell
        move.w  d5,(probe_cell+4).w
        andi.w  #0x03F0,d5
        lsl.w   #3,d5                      | the row offset
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.w   .foot
        jsr     (func_0B8AAE).l
        bgt.w   func_0AEF10                | a sloped floor: stood on
        bmi.w   .blocked
        move.l  d3,d0                      | flat: the ceiling side's surface
        swap    d0
        andi.w  #0x001F,d0
        tst.b   0(a4,d0.w)
        bmi.w   .foot                      | none: the cell is passed over
        move.l  a1,-(sp)                   | A1 points at probe_result here
        move.w  #2,(work_count).w
.climb:
        subq.w  #1,(work_count).w
        SPLIT   -4
        bmi.w   func_0AF070                | a third flat cell: too high
        subi.w  #0x0080,d5
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        SPLIT   -4
        beq.w   func_0AEF0E                | free above: the cell below
        lea     (probe_result).w,a1
        movem.w d2-d4/d6-d7,(a1)
        jsr     (func_0B8AAE).l
        bmi.s   .back
        move.l  d3,d0
        swap    d0
        andi.w  #0x001F,d0
        tst.b   0(a4,d0.w)
        bmi.s   .back                      | a corner above counts as free
        subi.w  #16,(probe_cell+4).w
        andi.w  #0xFFF0,(probe_cell+4).w   | the top row of the cell above
        tst.w   d6
        beq.s   .climb
        SPLIT   -4
        bra.w   func_0AEF0E                | sloped: stood on
.back:
        movem.w (a1),d2-d4/d6-d7           | the cell below it again
        SPLIT   -4
        bra.w   func_0AEF0E
.foot:
        addi.w  #16,(probe_cell+4).w
        addi.w  #0x0080,d5
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   func_0AEEC2                | nothing under the foot
        jsr     (func_0B8AAE).l
        bpl.s   func_0AEF10
        btst    #3,object_type_flags_b(a0)
        beq.s   func_0AEEFE                | no floor surface: falls
.blocked:
        tst.b   (mover_probe_mode).w
        beq.s   func_0AEEBE
        bra.w   func_0AEFE4
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AEEBE - 0x0AEDD6 - (. - func_0AEDD6)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEDD6, 0x0AEDD6, 0x0AEEBE

| Blocked: D0 = -1 (N set).
        CHANGES func_0AEEBE, d0
func_0AEEBE:
        moveq   #-1,d0
        rts

| The foot stands over an empty cell. The wall-probe and airborne modes run
| the test ahead at the object's own row. A walker on the ground falls when
| it is still at its spawn X, has not moved since it was allocated, or
| stood on an empty cell a step ago; from a solid one it turns back when
| its type turns back at ledges, else it falls.
| In: A0, A1, A2-A5 as the chain. Out: as the routine it ends in.
| Clobbers D0-D2.
        CHANGES func_0AEEC2, d0, d1, d2, func_0AEFE4, func_0AEEFE, func_0AEEBE
func_0AEEC2:
        tst.b   (mover_probe_mode).w
        bne.w   func_0AEFE4
        move.w  object_x(a0),d0
        cmp.w   object_spawn_x(a0),d0
        beq.s   func_0AEEFE
        move.w  object_prev_x(a0),d0
        bmi.s   func_0AEEFE                | not moved since allocated
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        move.w  object_prev_y(a0),d1
        andi.w  #0x03F0,d1
        lsl.w   #3,d1
        add.w   d1,d0
        move.w  0(a5,d0.w),d2              | where it stood a step ago
        btst    #14,d2
        beq.s   func_0AEEFE
        btst    #3,object_type_flags_b(a0)
        beq.s   func_0AEEFE
        bra.s   func_0AEEBE                | turns back at the ledge
        ENDS_AT func_0AEEC2, 0x0AEEC2, 0x0AEEFE

| The object leaves the ground: airborne, Y direction 0 and no Y speed.
| In: A0 = the object. Out: D0 = 0 (Z set).
        CHANGES func_0AEEFE, d0
func_0AEEFE:
        st      object_airborne(a0)
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
        moveq   #0,d0
        rts
        ENDS_AT func_0AEEFE, 0x0AEEFE, 0x0AEF0E

| The climb's end on a cell: the climb's saved A1 back, then the settling.
        CHANGES func_0AEF0E, a1, func_0AEF10
func_0AEF0E:
        SPLIT   4
        movea.l (sp)+,a1

| Settles the walker on the floor face of a cell. The surface row comes
| from the face's height in the object's column (mirrored faces read the
| column backwards and give 120 less the slope); a walker on the ground
| takes it only going level or up and not while moving up, else it runs
| the test ahead at its own row. Settled: Y on the surface with no
| fraction, the face's direction and the cell word kept, bit 1 of the map
| flags, and an airborne walker lands. Unless the type ignores cell
| classes (bits 7, 2, 1 of object_type_flags_2): $2A00 and $2E00 hand the
| object to the defeat (D0 = -2; kind 8 is spared with D0 = 1), $2600
| sets contact state 11 (D0 = 1). Otherwise the test ahead from the
| surface row.
| In: D3 = the floor face, D4 = its shape, D6 = its slope byte, D7 = the
| cell, probe_cell+4 = a row in the cell; A0, A1, A2-A5 as the chain.
| Out: D0 = -1, 0, 1 or -2 (flags from D0). Clobbers D1-D7.
        CHANGES func_0AEF10, d0, d1, d2, d3, d4, d5, d6, d7, func_0B0690
func_0AEF10:
        move.w  object_x(a0),d0
        andi.w  #15,d0                     | the column in the cell
        move.w  d6,d5                      | the surface's direction
        btst    #6,d3
        beq.s   .height
        tst.b   d6
        beq.s   .height                    | a mirrored flat face reads as it is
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
        bra.s   .surface
.flipped:
        addi.w  #31,d4
        sub.w   d0,d4
        sub.w   d1,d4
.surface:
        tst.b   (mover_probe_mode).w
        bne.s   .settle
        tst.b   object_y_dir(a0)
        bmi.w   func_0AEFE4                | moving up: not pulled down
        cmp.w   object_y(a0),d4
        bhi.w   func_0AEFE4                | below the foot: not pulled down
.settle:
        move.w  d4,object_y(a0)
        clr.w   object_y+2(a0)
        move.b  d5,object_surface_angle(a0)
        move.w  d7,object_surface_cell(a0)
        bset    #1,object_map_flags(a0)
        tst.b   (mover_probe_mode).w
        bpl.s   .classes
        clr.b   object_airborne(a0)        | lands
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
.classes:
        move.b  object_type_flags_2(a0),d0
        andi.b  #0x86,d0
        bne.s   .ahead
        move.w  d7,d0
        andi.w  #0x2E00,d0
        cmpi.w  #0x2A00,d0
        beq.s   .deadly
        cmpi.w  #0x2E00,d0
        beq.s   .deadly
        cmpi.w  #0x2600,d0
        bne.s   .ahead
        move.b  #11,object_contact_state(a0)
        bra.w   func_0AF06C
.deadly:
        cmpi.b  #8,object_kind(a0)
        beq.w   func_0AF06C
        jsr     (func_0B0690).l
        moveq   #-2,d0
        rts
.ahead:
        bra.s   func_0AEFF0
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AEFE4 - 0x0AEF10 - (. - func_0AEF10)) / 2, 2, 0x4AFC
        ENDS_AT func_0AEF0E, 0x0AEF0E, 0x0AEFE4

| The test ahead at the object's own row; free is 0 here.
| In: A0, A1, A2-A5 as the chain. Out: D0 = -1 or 0 (flags from D0).
| Clobbers D1-D7.
        CHANGES func_0AEFE4, d0, d4, func_0AEFF0
func_0AEFE4:
        move.w  object_y(a0),d4
        bsr.s   func_0AEFF0
        bmi.s   .blocked
        moveq   #0,d0
.blocked:
        rts
        ENDS_AT func_0AEFE4, 0x0AEFE4, 0x0AEFF0

| The test ahead: the cell at X + the look-ahead, 15 rows above D4. A
| barrier of class 1-6 blocks a type whose barrier class is as high; one
| of class 7 is tested as a solid cell whatever its bit 14. A solid cell
| blocks by its side face toward the travel (bit 3 of the map flags going
| +X, bit 2 going -X) unless that face has no surface or its low byte is
| the open value ($50 going +X, $10 going -X).
| In: D4 = the reference row; A0, A1, A2-A5 as the chain, shared_params.
| Out: D0 = -1 or 1 (flags from D0). Clobbers D1-D7.
        CHANGES func_0AEFF0, d0, d1, d2, d3, d4, d5, d6, d7
func_0AEFF0:
        move.w  object_x(a0),d1
        add.w   (shared_params).w,d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        subi.w  #15,d4
        andi.w  #0x03F0,d4
        lsl.w   #3,d4
        add.w   d4,d1
        move.w  0(a5,d1.w),d2
        btst    #13,d2
        bne.s   .solid
        move.w  d2,d0
        andi.w  #0x0E00,d0
        beq.s   .solid
        cmpi.w  #0x0E00,d0
        beq.s   .face                      | class 7: a solid cell
        lsr.w   #8,d0
        lsr.w   #1,d0                      | the barrier's class
        cmp.w   type_barrier_class(a1),d0
        bls.w   func_0AEEBE
        bra.w   func_0AF06C
.solid:
        btst    #14,d2
        beq.w   func_0AF06C
.face:
        tst.b   object_x_dir(a0)
        bmi.s   .toward_minus
        jsr     (func_0B93C0).l
        bmi.w   func_0AF06C                | no surface on that side
        moveq   #3,d1
        cmpi.b  #0x50,d3
        bra.s   .open
.toward_minus:
        jsr     (func_0B96CA).l
        bmi.w   func_0AF06C
        moveq   #2,d1
        cmpi.b  #0x10,d3
.open:
        beq.w   func_0AF06C
        bset    d1,object_map_flags(a0)
        bra.w   func_0AEEBE
        ENDS_AT func_0AEFF0, 0x0AEFF0, 0x0AF06C

| Free: D0 = 1 (N and Z clear).
        CHANGES func_0AF06C, d0
func_0AF06C:
        moveq   #1,d0
        rts

| The climb gave up: the saved A1 back, and the walker pushed 4 pixels
| back against its travel (not at all while its direction is 1-127).
| Out: D0 = 1.
        CHANGES func_0AF070, d0, a1
func_0AF070:
        movea.l (sp)+,a1
        tst.b   object_x_dir(a0)
        bmi.s   .minus
        bne.s   .free
        subq.w  #4,object_x(a0)
        bra.s   .free
.minus:
        addq.w  #4,object_x(a0)
.free:
        SPLIT   4
        bra.s   func_0AF06C
        ENDS_AT func_0AF070, 0x0AF070, 0x0AF082
        ENDS_AT func_0AEEBE, 0x0AEEBE, 0x0AF082

        CODE    0x0AF082
| The probe of movement mode 1, the underside walker: the ceiling face of
| the cell at the first row from Y less the speed, sloped, or else of the
| cell above it, flat or sloped, is the surface the object hangs from.
| None: D0 = -1 and nothing changes.
| In: A0 = the object, A1 = its type descriptor, shared_params = the look-
| ahead. Out: D0 = -1 or 1 (flags from D0); A0, A1 kept; A2-A5 the probe's
| tables. Clobbers D1-D7, probe_cell+4.
| The list names D0 and the memory the probe may change; its algorithm
| loads A2-A5 with the probe's tables and works in D1-D7, where the
| lookups it calls return their results.
        CHANGES func_0AF082, d0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4, a5, func_0B901E, func_0AF112
func_0AF082:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        move.w  object_y(a0),d5
        sub.w   object_x_speed(a0),d5
        andi.w  #0xFFF0,d5
        addi.w  #16,d5                     | the first row probed
        move.w  d5,(probe_cell+4).w
        move.w  object_x(a0),d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .above
        jsr     (func_0B901E).l
        bgt.s   func_0AF0FC                | a sloped underside
.above:
        subi.w  #16,(probe_cell+4).w
        subi.w  #0x0080,d5
        andi.w  #0x1F80,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   func_0AF0F8
        jsr     (func_0B901E).l
        bmi.s   func_0AF0F8
        bra.s   func_0AF0FC
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AF0F8 - 0x0AF082 - (. - func_0AF082)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF082, 0x0AF082, 0x0AF0F8

| Blocked: D0 = -1 (N set).
        CHANGES func_0AF0F8, d0
func_0AF0F8:
        moveq   #-1,d0
        rts

| The underside walker settles: the block's entry offset kept, the column
| in the cell, read backwards (and the slope negated) for a mirrored face.
| In: the lookup's D2-D7. Out: D5 = the column; on into func_0AF110 or
| func_0AF112.
| The settling works in D1-D7, and the test ahead's lookups return their
| results there; the list names D0 alone.
        CHANGES func_0AF0FC, d0, d1, d2, d3, d4, d5, d6, d7, func_0AF110, func_0AF112
func_0AF0FC:
        move.w  d2,object_surface_cell(a0)
        move.w  object_x(a0),d5
        andi.w  #15,d5
        btst    #6,d3
        beq.s   func_0AF112
        eori.w  #15,d5
        ENDS_AT func_0AF0FC, 0x0AF0FC, 0x0AF110

| A mirrored face: its slope negated.
        CHANGES func_0AF110, d6, func_0AF112
func_0AF110:
        neg.w   d6

| The underside walker's place: the angle 60 less the slope, Y on the
| face's height in the column with no fraction; then the test ahead, the
| cell at X + the look-ahead, 15 rows below. A barrier (bit 13 clear, class
| 1-7) blocks a type whose barrier class is as high; a solid cell blocks by
| its side face toward the travel (+X when the direction is negative: bit
| 3, open value $50; else bit 2, $10) unless that face has no surface or
| is open.
| In: D3 = the face, D4 = its shape, D5 = the column, D6 = the slope, D7 =
| the cell, probe_cell+4 = a row in the cell. Out: D0 = -1 or 1 (flags
| from D0). Clobbers D1-D7.
| The settling works in D1-D7, and the test ahead's lookups return their
| results there; the list names D0 alone.
        CHANGES func_0AF112, d0, d1, d2, d3, d4, d5, d6, d7, func_0B93C0, func_0B96CA, func_0AF0F8
func_0AF112:
        moveq   #60,d0
        sub.w   d6,d0
        move.b  d0,object_surface_angle(a0)
        lsl.w   #4,d4
        add.w   d5,d4
        moveq   #0,d1
        move.b  0(a3,d4.w),d1              | the height in that column
        move.w  d3,d0
        lsr.w   #8,d0                      | the face's offset
        move.w  (probe_cell+4).w,d4
        andi.w  #0xFFF0,d4
        btst    #12,d7
        bne.s   .flipped
        subi.w  #15,d4
        add.w   d0,d4
        add.w   d1,d4
        bra.s   .place
.flipped:
        add.w   d0,d4
        sub.w   d1,d4
.place:
        move.w  d4,object_y(a0)
        clr.w   object_y+2(a0)
        move.w  object_x(a0),d1
        add.w   (shared_params).w,d1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        addi.w  #15,d4
        andi.w  #0x03F0,d4
        lsl.w   #3,d4
        add.w   d4,d1
        move.w  0(a5,d1.w),d2              | the cell ahead
        btst    #13,d2
        bne.s   .solid
        move.w  d2,d0
        andi.w  #0x0E00,d0
        beq.s   .solid
        lsr.w   #8,d0
        lsr.w   #1,d0                      | the barrier's class
        cmp.w   type_barrier_class(a1),d0
        bls.w   func_0AF0F8
        bra.s   .free
.solid:
        btst    #14,d2
        beq.s   .free
        tst.b   object_x_dir(a0)
        bpl.s   .toward_minus
        jsr     (func_0B93C0).l
        bmi.s   .free                      | no surface on that side
        moveq   #3,d1
        cmpi.b  #0x50,d3
        bra.s   .open
.toward_minus:
        jsr     (func_0B96CA).l
        bmi.s   .free
        moveq   #2,d1
        cmpi.b  #0x10,d3
.open:
        beq.s   .free
        bset    d1,object_map_flags(a0)
        bra.w   func_0AF0F8
.free:
        moveq   #1,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AF1C4 - 0x0AF112 - (. - func_0AF112)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF0F8, 0x0AF0F8, 0x0AF1C4

        CODE    0x0AF1C4
| The probe of movement mode 2, the crawler on a wall at its +X side: the
| +X face of the cell at the first column from X plus the speed, sloped,
| or else of the cell one further on, flat or sloped, is the wall it
| clings to. None: D0 = -1 and nothing changes. Found: the block's entry
| offset kept, the angle 90 less the slope, X on the face's depth in the
| object's row with no fraction (the row read backwards and the slope
| negated when exactly one of the cell's flip and the face's mirror is
| set). Then the test ahead: the cell 15 pixels inside the wall's side at
| Y + the look-ahead. A barrier (bit 13 clear, class 1-7) blocks a type
| whose barrier class is as high; a solid cell blocks by the face the
| crawler meets (the floor face going up with bit 2 and open value $50,
| the ceiling face going down with bit 3 and $10; the open values trade
| places in a flipped cell) unless that face has no surface or is open.
| In: A0 = the object, A1 = its type descriptor, shared_params = the look-
| ahead. Out: D0 = -1 or 1 (flags from D0); A0, A1 kept; A2-A5 the probe's
| tables. Clobbers D1-D7, probe_cell.
| The list names D0 and the memory the probe may change; its algorithm
| loads A2-A5 with the probe's tables and works in D1-D7, where the
| lookups it calls return their results.
        CHANGES func_0AF1C4, d0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4, a5, func_0B93C0, func_0B8AAE, func_0B901E
func_0AF1C4:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        move.w  object_x(a0),d1
        add.w   object_x_speed(a0),d1
        andi.w  #0xFFF0,d1
        subq.w  #1,d1                      | the first column probed
        move.w  d1,(probe_cell).w
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        move.w  object_y(a0),d5
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .second
        jsr     (func_0B93C0).l
        bgt.s   .settle                    | a sloped face
.second:
        addi.w  #16,(probe_cell).w
        addq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.w   .blocked
        jsr     (func_0B93C0).l
        bmi.w   .blocked
.settle:
        move.w  d2,object_surface_cell(a0)
        move.w  object_y(a0),d0
        andi.w  #15,d0                     | the row in the cell
        move.w  d7,d1
        lsr.w   #6,d1
        eor.w   d3,d1
        btst    #6,d1
        beq.s   .angle                     | flip and mirror alike
        eori.w  #15,d0
        neg.w   d6
.angle:
        moveq   #90,d1
        sub.w   d6,d1
        move.b  d1,object_surface_angle(a0)
        lsl.w   #4,d4
        add.w   d0,d4
        moveq   #0,d1
        move.b  0(a3,d4.w),d1              | the depth in that row
        move.w  d3,d0
        lsr.w   #8,d0                      | the face's offset
        move.w  (probe_cell).w,d4
        andi.w  #0xFFF0,d4
        addi.w  #16,d4
        sub.w   d0,d4
        add.w   d1,d4
        move.w  d4,object_x(a0)
        clr.w   object_x+2(a0)
        subi.w  #15,d4
        andi.w  #0x03F0,d4
        lsr.w   #3,d4
        move.w  object_y(a0),d5
        add.w   (shared_params).w,d5
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        add.w   d5,d4
        move.w  0(a5,d4.w),d2              | the cell ahead
        btst    #13,d2
        bne.s   .solid
        move.w  d2,d0
        andi.w  #0x0E00,d0
        beq.s   .solid
        lsr.w   #8,d0
        lsr.w   #1,d0                      | the barrier's class
        cmp.w   type_barrier_class(a1),d0
        bls.s   .blocked
        bra.s   .free
.solid:
        btst    #14,d2
        beq.s   .free
        tst.b   object_x_dir(a0)
        bpl.s   .down
        jsr     (func_0B8AAE).l
        bmi.s   .free                      | no surface on that side
        moveq   #2,d1
        moveq   #0x50,d0
        bra.s   .open
.down:
        jsr     (func_0B901E).l
        bmi.s   .free
        moveq   #3,d1
        moveq   #0x10,d0
.open:
        btst    #12,d7
        beq.s   .compare
        eori.b  #0x40,d0                   | a flipped cell: $10 and $50 trade
.compare:
        cmp.b   d3,d0
        beq.s   .free
        bset    d1,object_map_flags(a0)
.blocked:
        moveq   #-1,d0
        rts
.free:
        moveq   #1,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AF31C - 0x0AF1C4 - (. - func_0AF1C4)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF1C4, 0x0AF1C4, 0x0AF31C

        CODE    0x0AF31C
| The probe of movement mode 3, the crawler on a wall at its -X side: the
| mirror of func_0AF1C4. The first column from X less the speed, the -X
| faces, the angle 30 less the slope, X on the face's depth from the other
| side, the test ahead 15 pixels inside the wall's other side, and the
| faces met there the other way round (the ceiling face going up with bit
| 3 and $50, the floor face going down with bit 2 and $10).
| In and out as func_0AF1C4.
| The list names D0 and the memory the probe may change; its algorithm
| loads A2-A5 with the probe's tables and works in D1-D7, where the
| lookups it calls return their results.
        CHANGES func_0AF31C, d0, d1, d2, d3, d4, d5, d6, d7, a2, a3, a4, a5, func_0B96CA, func_0B901E, func_0B8AAE
func_0AF31C:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        lea     (level_map).l,a5
        move.w  object_x(a0),d1
        sub.w   object_x_speed(a0),d1
        andi.w  #0xFFF0,d1
        addi.w  #16,d1                     | the first column probed
        move.w  d1,(probe_cell).w
        andi.w  #0x03F0,d1
        lsr.w   #3,d1
        move.w  object_y(a0),d5
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.s   .second
        jsr     (func_0B96CA).l
        bgt.s   .settle                    | a sloped face
.second:
        subi.w  #16,(probe_cell).w
        subq.w  #2,d1
        andi.w  #0x007E,d1
        move.w  d1,d0
        add.w   d5,d0
        move.w  0(a5,d0.w),d2
        btst    #14,d2
        beq.w   .blocked
        jsr     (func_0B96CA).l
        bmi.w   .blocked
.settle:
        move.w  d2,object_surface_cell(a0)
        move.w  object_y(a0),d0
        andi.w  #15,d0                     | the row in the cell
        move.w  d7,d1
        lsr.w   #6,d1
        eor.w   d3,d1
        btst    #6,d1
        beq.s   .angle                     | flip and mirror alike
        eori.w  #15,d0
        neg.w   d6
.angle:
        moveq   #30,d1
        sub.w   d6,d1
        move.b  d1,object_surface_angle(a0)
        lsl.w   #4,d4
        add.w   d0,d4
        moveq   #0,d1
        move.b  0(a3,d4.w),d1              | the depth in that row
        move.w  d3,d0
        lsr.w   #8,d0                      | the face's offset
        move.w  (probe_cell).w,d4
        andi.w  #0xFFF0,d4
        subi.w  #16,d4
        add.w   d0,d4
        add.w   d1,d4
        move.w  d4,object_x(a0)
        clr.w   object_x+2(a0)
        addi.w  #15,d4
        andi.w  #0x03F0,d4
        lsr.w   #3,d4
        move.w  object_y(a0),d5
        add.w   (shared_params).w,d5
        andi.w  #0x03F0,d5
        lsl.w   #3,d5
        add.w   d5,d4
        move.w  0(a5,d4.w),d2              | the cell ahead
        btst    #13,d2
        bne.s   .solid
        move.w  d2,d0
        andi.w  #0x0E00,d0
        beq.s   .solid
        lsr.w   #8,d0
        lsr.w   #1,d0                      | the barrier's class
        cmp.w   type_barrier_class(a1),d0
        bls.s   .blocked
        bra.s   .free
.solid:
        btst    #14,d2
        beq.s   .free
        tst.b   object_x_dir(a0)
        bpl.s   .up
        jsr     (func_0B901E).l
        bmi.s   .free                      | no surface on that side
        moveq   #3,d1
        moveq   #0x50,d0
        bra.s   .open
.up:
        jsr     (func_0B8AAE).l
        bmi.s   .free
        moveq   #2,d1
        moveq   #0x10,d0
.open:
        btst    #12,d7
        beq.s   .compare
        eori.b  #0x40,d0                   | a flipped cell: $10 and $50 trade
.compare:
        cmp.b   d3,d0
        beq.s   .free
        bset    d1,object_map_flags(a0)
.blocked:
        moveq   #-1,d0
        rts
.free:
        moveq   #1,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AF476 - 0x0AF31C - (. - func_0AF31C)) / 2, 2, 0x4AFC
        ENDS_AT func_0AF31C, 0x0AF31C, 0x0AF476
