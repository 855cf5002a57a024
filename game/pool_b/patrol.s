| The patrols' look at the level map: the cells along the leading edge of
| a patrolling entity, across first and then up or down. An obstacle puts
| the entity flush against its cell and turns it back.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A46D4
| The map check. Moving left (bit 2, which wins over bit 3) or right (bit
| 3) it tests the column of the leading edge over the rows the entity
| covers; then, at the X that test may have corrected, moving up (bit 0)
| or down (bit 1) the row of the leading edge over its columns. Rows and
| columns wrap at 64 cells (1024 pixels). An obstacle is a cell with any
| of the bits $4E00. The fractions are left as they are.
| In: A0 = the entity. Out: D4.w = the obstacles met (0-2), N and Z from
| it. Clobbers D0-D4, D7, A1.
        CHANGES func_0A46D4, d0, d1, d2, d3, d4, d7, a1
func_0A46D4:
        moveq   #0,d4
        movea.l #0xFF000000+level_map,a1
        move.w  pool_b_left(a0),d0         | the leading column
        btst    #2,pool_b_motion_dir(a0)
        bne.s   .across
        add.w   pool_b_width(a0),d0
        btst    #3,pool_b_motion_dir(a0)
        beq.s   .vertical
.across:
        move.w  pool_b_top(a0),d1
        move.w  d1,d2
        andi.w  #15,d2
        add.w   pool_b_height(a0),d2
        addi.w  #15,d2
        andi.w  #0xFFF0,d2                 | 16 x the rows covered
        move.w  d0,d3
        andi.w  #0x3F0,d3
        lsr.w   #3,d3
        andi.w  #0x3F0,d1
        lsl.w   #3,d1
.row:   move.w  d3,d7
        add.w   d1,d7
        move.w  0(a1,d7.w),d7
        andi.w  #patrol_obstacle_bits,d7
        bne.s   .wall
        addi.w  #128,d1                    | the row below, row 0 after 63
        andi.w  #0x1F80,d1
        subi.w  #16,d2
        bne.s   .row
        bra.s   .vertical
.wall:  addq.w  #1,d4
        andi.w  #0xFFF0,d0
        btst    #2,pool_b_motion_dir(a0)
        beq.s   .toleft
        addi.w  #16,d0                     | its left edge at the column's right
        move.w  d0,pool_b_left(a0)
        bclr    #2,pool_b_motion_dir(a0)
        bset    #3,pool_b_motion_dir(a0)
        bra.s   .vertical
.toleft:
        sub.w   pool_b_width(a0),d0        | its right edge at the column's left
        move.w  d0,pool_b_left(a0)
        bclr    #3,pool_b_motion_dir(a0)
        bset    #2,pool_b_motion_dir(a0)
.vertical:
        move.w  pool_b_top(a0),d0          | the leading row
        btst    #0,pool_b_motion_dir(a0)
        bne.s   .upright
        add.w   pool_b_height(a0),d0
        btst    #1,pool_b_motion_dir(a0)
        beq.s   .done
.upright:
        move.w  pool_b_left(a0),d1
        move.w  d1,d2
        andi.w  #15,d2
        add.w   pool_b_width(a0),d2
        addi.w  #15,d2
        andi.w  #0xFFF0,d2                 | 16 x the columns covered
        andi.w  #0x3F0,d1
        lsr.w   #3,d1
        move.w  d0,d3
        andi.w  #0x3F0,d3
        lsl.w   #3,d3
.column:
        move.w  d1,d7
        add.w   d3,d7
        move.w  0(a1,d7.w),d7
        andi.w  #patrol_obstacle_bits,d7
        bne.s   .floor
        addq.w  #2,d1                      | the column right, column 0 after 63
        andi.w  #0x7E,d1
        subi.w  #16,d2
        bne.s   .column
        bra.s   .done
.floor: addq.w  #1,d4
        andi.w  #0xFFF0,d0
        btst    #0,pool_b_motion_dir(a0)
        beq.s   .toup
        addi.w  #16,d0                     | its top at the row's bottom
        move.w  d0,pool_b_top(a0)
        bclr    #0,pool_b_motion_dir(a0)
        bset    #1,pool_b_motion_dir(a0)
        bra.s   .done
.toup:  sub.w   pool_b_height(a0),d0       | its bottom at the row's top
        move.w  d0,pool_b_top(a0)
        bclr    #1,pool_b_motion_dir(a0)
        bset    #0,pool_b_motion_dir(a0)
.done:  tst.w   d4
        rts
        .fill   (0x0A4802 - 0x0A46D4 - (. - func_0A46D4)) / 2, 2, 0x4AFC
        ENDS_AT func_0A46D4, 0x0A46D4, 0x0A4802
