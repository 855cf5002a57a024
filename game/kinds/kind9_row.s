| The running activity of a struck kind-9 block, the extending row, and
| the map block writer behind the two window gates. The row lays one map
| block 16 pixels further every 10 frames, towards the striker's facing,
| until a step is refused or goes too far; then it lays its end block at
| the block's start point and removes the block. The blocks it laid stay
| in level_map and on plane A.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A78D0
| Runs the block's activity: object_action is the byte offset of its entry
| in the table that follows (0 and 8 halt; other values go wherever the
| sum points). Called every frame by the kind-9 update while the word is
| not 0.
| In: A0 = the block. Out: as the activity. Changes D0.
        CHANGES func_0A78D0, d0, func_0A78D8, func_0A78DC, func_0A78E0
func_0A78D0:
        move.w  object_action(a0),d0
        jmp     func_0A78D8(pc,d0.w)
        ENDS_AT func_0A78D0, 0x0A78D0, 0x0A78D8

| The activity table: offset 4 is the extending row.
        CHANGES func_0A78D8, func_0A78E0
func_0A78D8:
        bra.w   func_0A78E0
        CHANGES func_0A78DC, func_0A78E6
func_0A78DC:
        bra.w   func_0A78E6
        CHANGES func_0A78E0, func_0B6D20
func_0A78E0:
        jmp     (func_0B6D20).l
        ENDS_AT func_0A78D8, 0x0A78D8, 0x0A78E6

| One frame of the extending row. Every 10th frame the last X moves 16
| pixels along the row; a left step below X 0, or a step more than 352
| pixels from the block, ends the row. Otherwise the step sounds and lays
| kind9_row_block into the cell when the cell is empty and the point lies
| within the screen's 320 pixels, with a puff under it; a refusal ends the
| row. The end lays kind9_row_end_block at the start point over whatever
| the cell holds (within the wide window) and removes the block, whose
| removal returns to this routine's caller.
| In: A0 = the block. Out: none. Changes D0-D2, D6, D7, and what the
| sound, the two gates (the map write: D4, D5, A5), the puff and the
| removal change.
        CHANGES func_0A78E6, d0, d1, d2, d6, d7, func_1FD922, func_0A7988, func_0A4BF6, func_0A7968, func_0A87EE
func_0A78E6:
        subq.b  #1,object_row_step_delay(a0)
        bne.s   .wait
        move.b  #10,object_row_step_delay(a0)
        tst.b   object_row_dir(a0)
        bne.s   .left
        addi.w  #16,object_dispense_count(a0)
        bra.s   .measure
.left:  subi.w  #16,object_dispense_count(a0)
        bmi.s   .end
.measure:
        move.w  object_dispense_count(a0),d2
        sub.w   object_x(a0),d2
        bpl.s   .distance
        neg.w   d2
.distance:
        cmpi.w  #352,d2
        bhi.s   .end
        move.w  object_dispense_count(a0),d0
        move.w  object_dispense_type(a0),d1
        moveq   #0,d6
        move.w  #kind9_row_block,d7
        move.w  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.w  (sp)+,d0
        bsr.w   func_0A7988
        bne.s   .end
| The puff sits on the cell row below the laid block.
        move.w  object_dispense_count(a0),d1
        move.w  object_dispense_type(a0),d2
        andi.w  #0xFFF0,d2
        addi.w  #16,d2
        jsr     (func_0A4BF6).l
.wait:  rts
.end:   move.w  object_start_x(a0),d0
        move.w  object_start_y(a0),d1
        subq.w  #8,d1
        moveq   #1,d6
        move.w  #kind9_row_end_block,d7
        bsr.w   func_0A7968
        bra.w   func_0A87EE
        ENDS_AT func_0A78E6, 0x0A78E6, 0x0A7968

        CODE    0x0A79A0
| Writes the map word D7 into the level_map cell of the pixel (X, Y), and
| into plane A's name table when the point lies in the 320 x 208 pixels
| from the view's cell. Refused for X at or past the layout's width limit,
| for Y more than 384 above the view's cell row (only where that row lies
| 384 or more below the top) or more than 528 below it, and in mode 0 for
| a cell that is not empty. The name-table place is the cell's own, two
| tiles wide, wrapped into plane A's 32 block columns and 16 block rows;
| both tile rows take their long from the block's block_tile_table entry,
| the VDP advancing by 2.
| In: D0.w = X, D1.w = Y, D6.w = mode (0: only into an empty cell), D7.w
| = the map word, A6 = VDP data port. Out: D7 = 0 and Z set when written,
| D7 = 1 and Z clear when refused. Changes D0-D2, D4, D5, A5.
        CHANGES func_0A79A0, d0, d1, d2, d4, d5, d7, a5
func_0A79A0:
        cmp.w   (layer_a+limit_x).w,d0
        bcc.w   func_0A7A4C
        move.w  (layer_a+layer_view_y).w,d2
        andi.w  #0xFFF0,d2
        subi.w  #384,d2
        bcs.s   .no_top
        cmp.w   d2,d1
        bcs.w   func_0A7A4C
.no_top:
        addi.w  #912,d2
        cmp.w   d2,d1
        bhi.w   func_0A7A4C
        move.w  d0,d4
        move.w  d1,d5
        andi.w  #0x3F0,d0
        lsr.w   #3,d0
        andi.w  #0x3F0,d1
        lsl.w   #3,d1
        add.w   d1,d0
        lea     (level_map).l,a5
        tst.w   d6
        bne.s   .write
        tst.w   0(a5,d0.w)
        bne.s   func_0A7A4C
.write: move.w  d7,0(a5,d0.w)
| On screen: 0 to 319 pixels right of the view's cell column and 0 to
| 207 below its cell row.
        move.w  (layer_a+layer_view_x).w,d2
        andi.w  #0xFFF0,d2
        sub.w   d2,d4
        bmi.s   .done
        cmpi.w  #320,d4
        bcc.s   .done
        move.w  (layer_a+layer_view_y).w,d2
        andi.w  #0xFFF0,d2
        sub.w   d2,d5
        bmi.s   .done
        cmpi.w  #208,d5
        bcc.s   .done
        andi.w  #0x1FF,d7
        lsl.w   #3,d7
        lea     (block_tile_table).w,a5
        adda.w  d7,a5
        add.w   d0,d0
        andi.l  #0x00000F7C,d0             | the cell's place in the name table
        swap    d0
        ori.l   #0x40000003,d0             | VRAM write at plane A + offset
        move.l  d0,4(a6)
        move.l  (a5)+,(a6)                 | the upper two tiles
        ori.l   #0x00800000,d0             | the tile row below
        move.l  d0,4(a6)
        move.l  (a5),(a6)
.done:  moveq   #0,d7
        rts
| The room up to the refusal holds nothing this program reaches.
        .fill   (0x0A7A4C - 0x0A79A0 - (. - func_0A79A0)) / 2, 2, 0x4AFC
        ENDS_AT func_0A79A0, 0x0A79A0, 0x0A7A4C

| The map block writer's refusal. In: none. Out: D7 = 1, Z clear.
        CHANGES func_0A7A4C, d7
func_0A7A4C:
        moveq   #1,d7
        rts
| The room up to the ring-map clears holds nothing this program reaches.
        .fill   (0x0A7A5C - 0x0A7A4C - (. - func_0A7A4C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7A4C, 0x0A7A4C, 0x0A7A5C
