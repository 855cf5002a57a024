| The cells inside the player's body. After each frame's move the
| collision response walks two lines of plane A's block map through the
| box: the column through the box's centre from its top downward, then the
| row through its middle from its left edge rightward. A pick-up block
| (block 1) is collected there and then: the cell emptied, its tiles
| erased through the VDP, points shown and scored, the pick-up's layout
| entry marked so that it is not placed again, the sound played. A deadly
| cell (class 4) takes a life from a player who falls into it, a climbable
| one (class 0) lets the player start climbing with up held, and a harmful
| one (class 6) hits the player when it lies in the centre column, which
| ends the walk for the frame. The map is read directly, whatever layer the
| player collides with; columns and rows wrap round the 64 x 64 cell map
| while the cell corners in D5/D6 run on.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BA2F0
| The walk. A box of height h reads 1 + ceil(h / 16) cells down the
| centre column, a box of width w 1 + ceil(w / 16) cells along the middle
| row (one each when the extent is 0 or negative).
| In: A0 = the player record, A6 = VDP data port.
| Out: the map, the record and what the cells' actions change. Clobbers
| D0-D7, A1 and, through the actions, A5.
| A2-A4 come back changed through the cell handlers' calls (the block
| tables of the probe); no caller reads them after it.
        CHANGES func_0BA2F0, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5
func_0BA2F0:
        lea     (level_map).l,a1
        move.w  object_box_left(a0),d0
        add.w   object_half_width(a0),d0   | the centre column's X
        moveq   #-16,d5
        and.w   d0,d5
        move.w  object_box_top(a0),d1
        moveq   #-16,d6
        and.w   d1,d6
        move.w  object_height(a0),d7
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        andi.w  #0x03F0,d1
        lsl.w   #3,d1
.down:  move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d3
        move.w  d3,d4
        bsr.w   func_0BA390
        bne.w   .done                      | a hit ends the walk
        addi.w  #0x0080,d1                 | the row below, round the map
        andi.w  #0x1F80,d1
        addi.w  #16,d6
        tst.w   d7
        ble.s   .middle
        subi.w  #16,d7
        bra.s   .down
.middle:
        move.w  object_box_left(a0),d0
        moveq   #-16,d5
        and.w   d0,d5
        move.w  object_height(a0),d1
        lsr.w   #1,d1
        add.w   object_box_top(a0),d1      | the middle row's Y
        moveq   #-16,d6
        and.w   d1,d6
        move.w  object_width(a0),d7
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        andi.w  #0x03F0,d1
        lsl.w   #3,d1
.across:
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d3
        move.w  d3,d4
        bsr.w   func_0BA390
        bne.w   .done
        addq.w  #2,d0                      | the column to the right, round the map
        andi.w  #0x007E,d0
        addi.w  #16,d5
        tst.w   d7
        ble.s   .done
        subi.w  #16,d7
        bra.s   .across
.done:  rts
        ENDS_AT func_0BA2F0, 0x0BA2F0, 0x0BA390

| One cell of the walk, by its block number and its special class: each
| test stands alone, so a pick-up block with class bits gets both actions.
| In: D2.w = the cell's offset in the map, D3.w = D4.w = the cell, D5.w/
| D6.w = the X/Y of its top-left corner, A0 = the player record, A1 = the
| map, A6 = VDP data port.
| Out: D3 = 1 with Z clear after a hit of a class 6 cell in the centre
| column (the walk stops), else D3 = 0 with Z set; D4.w = the cell AND
| $2E00 as the actions leave it. Clobbers what the actions do.
        CHANGES func_0BA390, d3, d4, func_0BA3D6, func_0BA44C, func_0BA494, func_0B356A
func_0BA390:
        andi.w  #0x01FF,d3                 | the block number
        andi.w  #0x2E00,d4                 | the special class
        cmpi.w  #1,d3
        bne.s   .deadly
        bsr.s   func_0BA3D6                | a pick-up
.deadly:
        cmpi.w  #0x2800,d4
        bne.s   .climbable
        bsr.w   func_0BA44C
.climbable:
        cmpi.w  #0x2000,d4
        bne.s   .harmful
        bsr.w   func_0BA494
.harmful:
        cmpi.w  #0x2C00,d4
        bne.s   .go_on
        move.w  object_box_left(a0),d3
        add.w   object_half_width(a0),d3
        andi.w  #0xFFF0,d3
        cmp.w   d5,d3
        bne.s   .go_on                     | not in the centre column
        bsr.w   func_0B356A
        moveq   #1,d3
        rts
.go_on: moveq   #0,d3
        rts
        ENDS_AT func_0BA390, 0x0BA390, 0x0BA3D6

| The pick-up: the cell is emptied for collision and its four tiles on
| plane A become tile 0 at once (the VDP advancing by 2, each long covers
| two tiles of a row); 50 points rise from the cell; the byte of its
| entry in layer A's layout (the offset the layout output left in the
| companion word of the cell) is marked $FF; the pick-up sound; the
| level's and the game's pick-up counts go up by one.
| In: D2.w = the cell's offset in the map, D5.w/D6.w = its top-left
| corner, A1 = the map, A6 = VDP data port.
| Out: the map, the plane, the layout, the counts. D0, D1, D7 kept; D4 and
| D5 as the effect spawn keeps them. Clobbers D2, D3, A5.
        CHANGES func_0BA3D6, d2, d3, a5
func_0BA3D6:
        movem.l d0-d1/d7,-(sp)
        clr.w   0(a1,d2.w)
        lea     level_map_companions(a1),a5
        moveq   #0,d7
        move.w  0(a5,d2.w),d7              | the entry's offset in the layout
        move.w  d2,d3
        add.w   d3,d3
        andi.l  #0x00000F7C,d3             | the cell's place in the name table
        swap    d3
        ori.l   #0x40000003,d3             | VRAM write at plane A + offset
        move.l  d3,4(a6)
        move.l  #0,(a6)                    | the upper two tiles
        ori.l   #0x00800000,d3             | the tile row below
        move.l  d3,4(a6)
        move.l  #0,(a6)
        move.w  #36,d0                     | the points display
        move.w  d5,d1
        addi.w  #7,d1
        move.w  d6,d2
        move.l  #50,d3
        jsr     (func_0A4DF4).l
        movea.l (layer_a+layout_ptr).w,a5
        move.b  #0xFF,0(a5,d7.l)           | the entry is not placed again
        moveq   #11,d0
        jsr     (func_1FD922).l
        addq.w  #1,(level_counters+2).w
        addq.w  #1,(score_thresholds).w    | the game's pick-up count
        movem.l (sp)+,d0-d1/d7
        rts
        ENDS_AT func_0BA3D6, 0x0BA3D6, 0x0BA44C

| A deadly cell: a player falling into it, not already losing a life,
| loses one, and the camera may follow it down at most 624 lines below
| where it stands, and no further than 208 lines above the level's bottom.
| In: A0 = the player record.
| Out: the record (+196 = 4), camera_y_hold and what the life loss
| changes. D0, D1, D5-D7 and A1 are saved around the work and A0 stays
| the player record; D2-D4 and A2-A5 come back as the life loss (its
| state reset and the drops' spawns) leaves them.
        CHANGES func_0BA44C, d2, d3, d4, a2, a3, a4, a5
func_0BA44C:
        tst.b   object_airborne(a0)
        beq.s   .done                      | standing: nothing
        tst.b   player_lives_held(a0)
        bne.s   .done                      | a life is being lost already
        move.l  d0,-(sp)
        moveq   #45,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        movem.l d0-d1/d5-d7/a1,-(sp)
        move.b  #4,player_lives_held(a0)
        jsr     (func_0B36AA).l
        move.w  (camera_y).w,d0
        addi.w  #624,d0
        move.w  (layer_a+limit_y).w,d1
        subi.w  #208,d1
        cmp.w   d1,d0
        bls.s   .hold
        move.w  d1,d0                      | the level's bottom comes first
.hold:  move.w  d0,(camera_y_hold).w
        movem.l (sp)+,d0-d1/d5-d7/a1
.done:  rts
        ENDS_AT func_0BA44C, 0x0BA44C, 0x0BA494

| A climbable cell: the main character, on the floor, not climbing, hurt,
| protected or holding anything, starts climbing when up is held with the
| middle of its body in this cell's row and its feet in its column. Once
| it has climbed (+204 holds a Y) it may start again only in the air, not
| rising, with the feet at or below that Y.
| In: A0 = the player record, D5.w/D6.w = the cell's top-left corner.
| Out: +201 = $FE to start. Clobbers D2, D3.
        CHANGES func_0BA494, d2, d3
func_0BA494:
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.b   player_piece_base(a0)
        bne.s   .done                      | climbing already
        tst.b   object_move_mode(a0)
        bne.s   .done
        tst.b   player_stance(a0)
        bne.s   .done
        tst.b   object_type_index(a0)
        bne.s   .done
        tst.b   player_protect_count(a0)
        bne.s   .done
        tst.w   object_hold_word(a0)
        bne.s   .done
        tst.w   player_state_word(a0)
        bne.s   .done                      | hurt or losing a life
        tst.w   player_landing_word(a0)
        beq.s   .row
        tst.b   object_airborne(a0)
        beq.s   .done
        tst.b   object_y_dir(a0)
        bmi.s   .done                      | rising
        move.w  (probe_pos+4).w,d2
        cmp.w   player_landing_word(a0),d2
        bcs.s   .done                      | the feet above the kept Y
.row:   move.w  (probe_pos+4).w,d2
        move.w  object_height(a0),d3
        lsr.w   #1,d3
        sub.w   d3,d2
        andi.w  #0xFFF0,d2
        cmp.w   d6,d2
        bne.s   .done                      | the body's middle in another row
        move.w  (probe_pos).w,d2
        andi.w  #0xFFF0,d2
        cmp.w   d5,d2
        bne.s   .done                      | the feet in another column
        tst.b   (button_up).w
        beq.s   .done
        move.b  #0xFE,player_piece_base(a0)
.done:  rts
        ENDS_AT func_0BA494, 0x0BA494, 0x0BA50E
