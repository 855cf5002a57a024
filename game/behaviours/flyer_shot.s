| The bonus flyer and the straight shot, two short-lived objects.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9FC6
| The bonus flyer, once a frame: on a frame with the object pass's flag
| set it becomes a points display worth the table's long for the frames it
| has flown (the table picked by points_table_select) and goes; else it
| blinks along its direction at speed level 3 and vanishes on its 26th
| frame.
| In: A0 = the object. Out: none. Clobbers D0-D4, A3, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9FC6, a0, a1
func_0A9FC6:
        tst.b   (object_pass_flag).w
        bpl.s   .fly
        move.w  object_frames_flown(a0),d3
        add.w   d3,d3
        add.w   d3,d3
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        moveq   #36,d0
        lea     flyer_points_a(pc),a3
        cmpi.b  #1,(points_table_select).w
        beq.s   .award
        lea     flyer_points_b(pc),a3
.award: move.l  0(a3,d3.w),d3
        bsr.w   func_0A4DF4
        bra.w   func_0A9A64
.fly:   addq.w  #1,object_frames_flown(a0)
        cmpi.w  #26,object_frames_flown(a0)
        beq.w   func_0A9A64
        tst.w   object_flight_vx(a0)
        bne.s   .blink
        moveq   #0,d0
        move.b  object_flight_dir(a0),d0
        moveq   #3,d1
        jsr     (func_0B624E).l
        move.l  d2,object_flight_vx(a0)
        move.l  d3,object_flight_vy(a0)
.blink: bchg    #6,object_type_flags_4(a0)
        move.l  object_flight_vx(a0),d0
        add.l   d0,object_x(a0)
        move.l  object_flight_vy(a0),d0
        add.l   d0,object_y(a0)
        bra.w   func_0A94EE
        .fill   (0x0AA03A - 0x0A9FC6 - (. - func_0A9FC6)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9FC6, 0x0A9FC6, 0x0AA03A

        CODE    0x0AA71A
| The straight shot, once a frame: 4 pixels a frame the way it faces; it
| goes on meeting a wall, off the screen, or past the map's left edge.
| In: A0 = the object. Out: none. Clobbers D0.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AA71A, a0, a1
func_0AA71A:
        st      object_airborne(a0)
        moveq   #12,d0
        and.b   object_map_flags(a0),d0
        bne.s   .gone
        tst.b   (object_no_draw_flag).w
        bne.s   .gone
        tst.b   object_facing_x(a0)
        bne.s   .left
        addq.w  #4,object_x(a0)
        bra.s   .close
.left:  subq.w  #4,object_x(a0)
        bmi.s   .gone
.close: bra.w   func_0A94EE
.gone:  bra.w   func_0A9A64
        .fill   (0x0AA746 - 0x0AA71A - (. - func_0AA71A)) / 2, 2, 0x4AFC
        ENDS_AT func_0AA71A, 0x0AA71A, 0x0AA746
