| The sideways wall resolutions of the floor and ceiling modes: the cells
| beside the player's body, a column of them at a time, first up to three
| columns on the left of the feet and then up to three on the right, are
| tested for solid faces that reach into the body, and the feet's X is
| moved out of them. On the way the two harmful block classes hurt the
| player, the side that touched a wall is marked in the contact flags, a
| run into a wall stops the horizontal motion with a screen shake and a
| sound, and a body wedged between walls on both sides is stepped back.
|
| A column's cells are first copied into a list in work_buffer, one word a
| row, the row next to the feet first; the list's start is kept in USP and
| the list pointer A5 reloaded from it. The number of rows less one sits on
| the stack for the length of the scan. The list holds at most 592 rows,
| the size of the buffer: only a made-up height or scan row asks for more,
| and the rows past that are not read.
|
| A flat full face at the deferral offset ($1F on the left, $0F on the
| right) is the edge of a block the body may slide past: its wall is held
| back while the next column is looked at, and taken only when that column
| offers nothing nearer.
|
| The two routines are one design with the mode's differences (which rows,
| how many, which grounded walls a solid column below may hide, which move
| runs into a wall, the wedged reset), each written out at its address with
| its own shake table right behind its return.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"


        CODE    0x0B98FE
| Floor mode: the feet are the bottom centre of the box; the rows go
| upward from just above the feet (from the feet themselves during the
| four-way movement). Feet less than a row below the top of the map: no
| scan at all.
| In: A0 = the player record, A2 = the block table, A3 =
| block_shape_tables, A4 = block_shape_types; probe_pos, probe_origin,
| collision_layer_ptr.
| Out: probe_pos's X word (and its Y word when wedged in the air), the
| record's contact flags, wall layers, speeds and last move,
| shake_index_a. Clobbers D0-D7, A1, A5, USP; A0, A2-A4 kept.
        CHANGES func_0B98FE, d0, d1, d2, d3, d4, d5, d6, d7, a1, a5, usp
func_0B98FE:
        move.w  (probe_pos+4).w,d1
        tst.b   player_piece_base(a0)       | four-way movement: from the feet
        bne.s   .first_row
        subi.w  #15,d1
        tst.b   object_airborne(a0)
        beq.s   .lifted
        subq.w  #1,d1
.lifted:
        tst.w   d1
        bmi.w   func_0B98FC                 | above the map: nothing to do
.first_row:
        move.w  d1,(scan_top_y).w
        move.w  object_half_width(a0),d0
        subq.w  #4,d0
        move.w  d0,(scan_inset).w
        move.w  (probe_pos).w,d2
        move.w  d2,(resolved_x).w
        sub.w   d0,d2
        move.w  d2,(probe_cell).w
| The rows: the height, less the jump's allowance in the air and 16 on a
| solid object, no more than the rows up to the top of the map; in the air
| a taller count is the height rounded up to whole rows, and the main
| character on the ground scans at least two rows. Unsigned throughout.
        move.w  object_height(a0),d3
        move.w  d3,d2
        tst.b   object_airborne(a0)
        beq.s   .not_jumping
        subq.w  #7,d2
.not_jumping:
        tst.w   ride_state(a0)
        bpl.s   .not_riding
        subi.w  #16,d2
.not_riding:
        cmp.w   d1,d2
        bls.s   .below_top
        move.w  d1,d2
.below_top:
        tst.b   object_airborne(a0)
        beq.s   .at_least
        cmp.w   d3,d2
        bls.s   .at_least
        addi.w  #15,d3
        andi.w  #0xFFF0,d3
        move.w  d3,d2
        bra.s   .rows
.at_least:
        tst.b   (alt_character_flag).w
        bne.s   .rows
        cmpi.w  #32,d2
        bcc.s   .rows
        moveq   #32,d2
.rows:
        lsr.w   #4,d2
        bne.s   .some_rows
        moveq   #1,d2
.some_rows:
        cmpi.w  #592,d2                     | no more than work_buffer holds
        bls.s   .fits
        move.w  #592,d2
.fits:
        subq.w  #1,d2
        move.w  d2,-(sp)
| The layer's map and masks, the work words. The left side comes first;
| bit 31 of D0 says which side is being scanned (set: the right), its low
| word is the column's byte offset in a map row.
        movea.l (collision_layer_ptr).w,a1
        move.l  layer_last_row(a1),(map_dimensions).w  | the row mask, then the Y mask
        movea.l layer_map(a1),a1
        clr.b   (left_push_flag).w
        clr.b   (left_exhausted_flag).w
        lea     (work_buffer).w,a5
        move.l  a5,usp
        moveq   #0,d0
        move.w  (probe_cell).w,d0
.side:
        clr.w   (deferred_wall_x).w
        move.w  #2,(work_count).w
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
.column:
        move.w  (scan_top_y).w,d1
        and.w   (map_dimensions+2).w,d1
        lsl.w   #3,d1                       | the row's byte offset
        move.w  (sp),d2
.collect:
        move.w  d0,d4
        add.w   d1,d4
        move.w  0(a1,d4.w),(a5)+
        subi.w  #128,d1                     | the row above, round the map
        and.w   (map_dimensions).w,d1
        dbf     d2,.collect
        move.l  usp,a5
        move.w  (sp),d2
| Each cell of the column, from the lowest row up: D5 = the cell, D3 = the
| face word (then its surface offset), D6 = the shape type (then 0 for a
| face that defers), D7 = the wall X. The left side reads each block's face
| word +6, the right side its word +4.
.cell:
        move.w  (a5)+,d5
        btst    #14,d5
        beq.w   .next_cell
        move.w  d5,d4
        andi.w  #0x01FF,d4
        lsl.w   #3,d4
        tst.l   d0
        bmi.s   .face
        addq.w  #block_face_left-block_face_right,d4
.face:
        move.w  block_face_right(a2,d4.w),d3
        moveq   #0x1F,d4
        and.w   d3,d4                       | the shape index
        move.b  0(a4,d4.w),d6
        bmi.w   .next_cell                  | a corner shape: no wall
        move.w  (probe_pos+4).w,d7
        andi.w  #15,d7                      | the feet's row in the cell
        move.w  d5,d1
        lsr.w   #6,d1
        eor.w   d3,d1
        btst    #6,d1                       | flip or mirror, not both
        beq.s   .row
        eori.w  #15,d7
.row:
        lsl.w   #4,d4
        add.w   d7,d4
        moveq   #0,d7
        move.b  0(a3,d4.w),d7               | the profile at that row
        lsr.w   #8,d3                       | the surface offset
| The wall's X: from the column's left edge, the profile, and the surface
| offset less a cell plus the inset, that last term taken away on the
| right.
        move.w  d3,d1
        add.w   (scan_inset).w,d1
        subi.w  #16,d1
        tst.l   d0
        bpl.s   .left_edge
        neg.w   d1
.left_edge:
        add.w   d1,d7
        move.w  (probe_cell).w,d1
        andi.w  #0xFFF0,d1
        add.w   d1,d7
| A flat full face at the side's deferral offset leaves D6 0; any other
| face not.
        moveq   #0x1F,d1
        tst.l   d0
        bpl.s   .offset
        moveq   #0x0F,d1
.offset:
        cmp.w   d1,d3
        beq.s   .deferrable
        st.b    d6
.deferrable:
| Touching the body: on the left a wall at or right of resolved_x, on the
| right one at or left of it (unsigned).
        move.w  d7,d4
        move.w  (resolved_x).w,d1
        tst.l   d0
        bpl.s   .compare
        exg     d1,d4
.compare:
        cmp.w   d1,d4
        bcc.s   .touching
        tst.b   d6                          | clear of the body
        beq.w   .next_column
        bra.w   .next_cell
.touching:
        move.w  d5,d4
        andi.w  #0x2E00,d4
        cmpi.w  #0x2600,d4
        beq.w   .next_cell
        cmpi.w  #0x2C00,d4                  | $2C00 and $2E00 hurt
        bcc.s   .hit
        tst.b   object_airborne(a0)
        bne.s   .take
        cmpi.w  #0x0E00,d4
        beq.s   .take
| On the ground a wall solid all the way from the lowest row up to this
| cell is the ground's own edge, not a wall.
        move.l  a5,d4
        move.w  (sp),d1
        sub.w   d2,d1
.below:
        move.w  -(a5),d5
        btst    #14,d5
        dbeq    d1,.below
        movea.l d4,a5
        beq.s   .take
        bra.s   .next_cell
.hit:
        movem.l d0-d7/a1-a5,-(sp)
        jsr     (func_0B356A).l
        movem.l (sp)+,d0-d7/a1-a5
.take:
        tst.b   d6
        bne.s   .wall
        move.w  d7,(deferred_wall_x).w      | hold it, look one column on
        bra.s   .next_column
.wall:
        move.w  d7,(resolved_x).w
        clr.w   (deferred_wall_x).w
        tst.l   d0
        bmi.s   .right_wall
        st.b    (left_push_flag).w
        bset    #2,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_left_wall_layer(a0)
        bra.s   .next_cell
.right_wall:
        bset    #3,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_right_wall_layer(a0)
.next_cell:
        dbf     d2,.cell
| The column is done: a held-back wall is taken now. The right side is
| scanned unless a wall on the left has pushed.
        move.w  (deferred_wall_x).w,d7
        beq.s   .no_deferred
        move.w  d7,(resolved_x).w
        tst.l   d0
        bmi.s   .right_deferred
        bset    #2,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_left_wall_layer(a0)
        bra.s   .right_side
.right_deferred:
        bset    #3,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_right_wall_layer(a0)
        bra.s   .response
.no_deferred:
        tst.l   d0
        bmi.s   .response
        tst.b   (left_push_flag).w
        bne.s   .response
        bra.s   .right_side
| The next column out from the body, three at most a side.
.next_column:
        moveq   #16,d1
        tst.l   d0
        bpl.s   .outward
        moveq   #-16,d1
.outward:
        add.w   d1,(probe_cell).w
        asr.w   #3,d1
        add.w   d1,d0
        andi.w  #0x007E,d0
        move.l  usp,a5
        subq.w  #1,(work_count).w
        bpl.w   .column
        tst.l   d0
        bmi.s   .right_exhausted
        st.b    (left_exhausted_flag).w
.right_side:
        move.w  (probe_pos).w,d0
        add.w   (scan_inset).w,d0
        move.w  d0,(probe_cell).w
        bset    #31,d0
        move.l  usp,a5
        bra.w   .side
.right_exhausted:
        tst.b   (left_exhausted_flag).w
        bne.w   .wedged
| The response: which way the feet last moved, then the push. A push
| against the move is a run into the wall: the stop, with a shake and the
| thud when it was fast enough. Any other push within the speed (plus 2) is
| taken whole; a deeper one only moves the feet 2 pixels toward it.
.response:
        move.w  (probe_pos).w,d1
        cmp.w   (probe_origin).w,d1
        beq.w   .limit
        scs     player_last_move(a0)
.limit:
        move.w  object_x_speed(a0),d2
        move.w  object_y_speed(a0),d3
        cmp.w   d2,d3
        bls.w   .limit_x
        move.w  d3,d2
.limit_x:
        addq.w  #2,d2
        sub.w   (resolved_x).w,d1           | D1 = the push, negated
        beq.w   .done
        bpl.w   .pushed_left
        tst.b   object_x_dir(a0)            | pushed right, off a wall on the left
        bmi.s   .impact
        neg.w   d1
        cmp.w   d2,d1
        bcs.s   .commit
        addq.w  #2,(probe_pos).w
        bra.w   .done
.pushed_left:
        tst.b   object_x_dir(a0)
        beq.s   .impact
        cmp.w   d2,d1
        bcs.s   .commit
        subq.w  #2,(probe_pos).w
        bra.w   .done
.impact:
        tst.b   player_state_word(a0)       | the hit-ignore byte keeps the speeds
        bne.s   .commit
        move.w  object_x_speed(a0),d1
        cmpi.w  #31,d1
        bls.s   .capped
        moveq   #31,d1
.capped:
        subq.w  #8,d1
        bmi.s   .stop
        lsr.w   #3,d1
        add.w   d1,d1
        lea     wall_shake_table(pc),a5
        move.w  0(a5,d1.w),(shake_index_a).w
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.stop:
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        clr.l   player_momentum(a0)
        move.b  #1,player_momentum_dir(a0)
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
.commit:
        move.w  (resolved_x).w,(probe_pos).w
        bra.s   .done
| Walls past three columns on both sides: the body is wedged. In the air
| (unless carrying, hurt or in a forced box) it goes back to the height it
| came from and stands; either way the feet step 2 pixels back against the
| last move.
.wedged:
        tst.b   object_airborne(a0)
        beq.s   .step_back
        tst.b   player_carry_mode(a0)
        bne.s   .step_back
        tst.w   player_state_word(a0)
        bne.s   .step_back
        tst.b   player_small_box(a0)
        bne.s   .step_back
        move.w  (probe_origin+2).w,(probe_pos+4).w
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
        clr.b   object_airborne(a0)
.step_back:
        tst.b   player_last_move(a0)
        bmi.s   .step_right
        subq.w  #2,(probe_pos).w
        bra.s   .done
.step_right:
        addq.w  #2,(probe_pos).w
.done:
        addq.l  #2,sp                       | the row count
        rts
        ENDS_AT func_0B98FE, 0x0B98FE, 0x0B9C50
| wall_shake_table lies here in the cartridge.
        .fill   3, 2, 0x4AFC

        CODE    0x0B9D88
| Ceiling mode: the feet are the top centre of the box, pressed against
| the ceiling, and the body hangs below them; the rows go downward from the
| row next to the feet, wrapping at the bottom of the map. Forward (+52 =
| 0) is toward smaller X here.
| In: A0 = the player record, A2 = the block table, A3 =
| block_shape_tables, A4 = block_shape_types; probe_pos, probe_origin,
| collision_layer_ptr.
| Out: probe_pos's X word (and its Y word when wedged in the air), the
| record's contact flags, wall layers, speeds and last move,
| shake_index_a. Clobbers D0-D7, A1, A5, USP; A0, A2-A4 kept.
        CHANGES func_0B9D88, d0, d1, d2, d3, d4, d5, d6, d7, a1, a5, usp
func_0B9D88:
        move.w  (probe_pos+4).w,d1
        addi.w  #15,d1
        move.w  d1,(scan_top_y).w
        move.w  object_half_width(a0),d0
        subq.w  #4,d0
        move.w  d0,(scan_inset).w
        move.w  (probe_pos).w,d2
        move.w  d2,(resolved_x).w
        sub.w   d0,d2
        move.w  d2,(probe_cell).w
| The rows: the height, and one row more when the first row does not
| start on a cell's edge. None: nothing to do.
        move.w  object_height(a0),d2
        andi.w  #15,d1
        beq.s   .rows
        addi.w  #16,d2
.rows:
        lsr.w   #4,d2
        beq.w   func_0B98FC
        cmpi.w  #592,d2                     | no more than work_buffer holds
        bls.s   .fits
        move.w  #592,d2
.fits:
        subq.w  #1,d2
        move.w  d2,-(sp)
| The layer's map and masks, the work words. The left side comes first;
| bit 31 of D0 says which side is being scanned (set: the right), its low
| word is the column's byte offset in a map row.
        movea.l (collision_layer_ptr).w,a1
        move.l  layer_last_row(a1),(map_dimensions).w  | the row mask, then the Y mask
        movea.l layer_map(a1),a1
        clr.b   (left_push_flag).w
        clr.b   (left_exhausted_flag).w
        lea     (work_buffer).w,a5
        move.l  a5,usp
        moveq   #0,d0
        move.w  (probe_cell).w,d0
.side:
        clr.w   (deferred_wall_x).w
        move.w  #2,(work_count).w
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
.column:
        move.w  (scan_top_y).w,d1
        and.w   (map_dimensions+2).w,d1
        lsl.w   #3,d1                       | the row's byte offset
        move.w  (sp),d2
.collect:
        move.w  d0,d4
        add.w   d1,d4
        move.w  0(a1,d4.w),(a5)+
        addi.w  #128,d1                     | the row below, round the map
        and.w   (map_dimensions).w,d1
        dbf     d2,.collect
        move.l  usp,a5
        move.w  (sp),d2
| Each cell of the column, from the feet down: D5 = the cell, D3 = the
| face word (then its surface offset), D6 = the shape type (then 0 for a
| face that defers), D7 = the wall X. The left side reads each block's face
| word +6, the right side its word +4.
.cell:
        move.w  (a5)+,d5
        btst    #14,d5
        beq.w   .next_cell
        move.w  d5,d4
        andi.w  #0x01FF,d4
        lsl.w   #3,d4
        tst.l   d0
        bmi.s   .face
        addq.w  #block_face_left-block_face_right,d4
.face:
        move.w  block_face_right(a2,d4.w),d3
        moveq   #0x1F,d4
        and.w   d3,d4                       | the shape index
        move.b  0(a4,d4.w),d6
        bmi.w   .next_cell                  | a corner shape: no wall
        move.w  (probe_pos+4).w,d7
        andi.w  #15,d7                      | the feet's row in the cell
        move.w  d5,d1
        lsr.w   #6,d1
        eor.w   d3,d1
        btst    #6,d1                       | flip or mirror, not both
        beq.s   .row
        eori.w  #15,d7
.row:
        lsl.w   #4,d4
        add.w   d7,d4
        moveq   #0,d7
        move.b  0(a3,d4.w),d7               | the profile at that row
        lsr.w   #8,d3                       | the surface offset
| The wall's X: from the column's left edge, the profile, and the surface
| offset less a cell plus the inset, that last term taken away on the
| right.
        move.w  d3,d1
        add.w   (scan_inset).w,d1
        subi.w  #16,d1
        tst.l   d0
        bpl.s   .left_edge
        neg.w   d1
.left_edge:
        add.w   d1,d7
        move.w  (probe_cell).w,d1
        andi.w  #0xFFF0,d1
        add.w   d1,d7
| A flat full face at the side's deferral offset leaves D6 0; any other
| face not.
        moveq   #0x1F,d1
        tst.l   d0
        bpl.s   .offset
        moveq   #0x0F,d1
.offset:
        cmp.w   d1,d3
        beq.s   .deferrable
        st.b    d6
.deferrable:
| Touching the body: on the left a wall at or right of resolved_x, on the
| right one at or left of it (unsigned).
        move.w  d7,d4
        move.w  (resolved_x).w,d1
        tst.l   d0
        bpl.s   .compare
        exg     d1,d4
.compare:
        cmp.w   d1,d4
        bcc.s   .touching
        tst.b   d6                          | clear of the body
        beq.w   .next_column
        bra.w   .next_cell
.touching:
        move.w  d5,d4
        andi.w  #0x2E00,d4
        cmpi.w  #0x2600,d4
        beq.w   .next_cell
        cmpi.w  #0x2C00,d4                  | $2C00 and $2E00 hurt
        bcc.s   .hit
        cmpi.w  #0x0E00,d4
        beq.s   .take
| A wall solid all the way from the row next to the feet down to this cell
| is the ceiling's own edge, not a wall.
        move.l  a5,d4
        move.w  (sp),d1
        sub.w   d2,d1
.below:
        move.w  -(a5),d5
        btst    #14,d5
        dbeq    d1,.below
        movea.l d4,a5
        beq.s   .take
        bra.s   .next_cell
.hit:
        movem.l d0-d7/a1-a5,-(sp)
        jsr     (func_0B356A).l
        movem.l (sp)+,d0-d7/a1-a5
.take:
        tst.b   d6
        bne.s   .wall
        move.w  d7,(deferred_wall_x).w      | hold it, look one column on
        bra.s   .next_column
.wall:
        move.w  d7,(resolved_x).w
        clr.w   (deferred_wall_x).w
        tst.l   d0
        bmi.s   .right_wall
        st.b    (left_push_flag).w
        bset    #2,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_left_wall_layer(a0)
        bra.s   .next_cell
.right_wall:
        bset    #3,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_right_wall_layer(a0)
.next_cell:
        dbf     d2,.cell
| The column is done: a held-back wall is taken now. The right side is
| scanned unless a wall on the left has pushed.
        move.w  (deferred_wall_x).w,d7
        beq.w   .no_deferred
        move.w  d7,(resolved_x).w
        tst.l   d0
        bmi.w   .right_deferred
        bset    #2,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_left_wall_layer(a0)
        bra.w   .right_side
.right_deferred:
        bset    #3,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_right_wall_layer(a0)
        bra.w   .response
.no_deferred:
        tst.l   d0
        bmi.w   .response
        tst.b   (left_push_flag).w
        bne.w   .response
        bra.w   .right_side
| The next column out from the body, three at most a side.
.next_column:
        moveq   #16,d1
        tst.l   d0
        bpl.w   .outward
        moveq   #-16,d1
.outward:
        add.w   d1,(probe_cell).w
        asr.w   #3,d1
        add.w   d1,d0
        andi.w  #0x007E,d0
        move.l  usp,a5
        subq.w  #1,(work_count).w
        bpl.w   .column
        tst.l   d0
        bmi.w   .right_exhausted
        st.b    (left_exhausted_flag).w
.right_side:
        move.w  (probe_pos).w,d0
        add.w   (scan_inset).w,d0
        move.w  d0,(probe_cell).w
        bset    #31,d0
        move.l  usp,a5
        bra.w   .side
.right_exhausted:
        tst.b   (left_exhausted_flag).w
        bne.w   .wedged
| The response: which way the feet last moved, then the push. A push
| against the move is a run into the wall: the stop, with a shake and the
| thud when it was fast enough. Any other push within the speed (plus 2) is
| taken whole; a deeper one only moves the feet 2 pixels toward it.
.response:
        move.w  (probe_pos).w,d1
        cmp.w   (probe_origin).w,d1
        beq.w   .limit
        scs     player_last_move(a0)
.limit:
        move.w  object_x_speed(a0),d2
        move.w  object_y_speed(a0),d3
        cmp.w   d2,d3
        bls.w   .limit_x
        move.w  d3,d2
.limit_x:
        addq.w  #2,d2
        sub.w   (resolved_x).w,d1           | D1 = the push, negated
        beq.w   .done
        bpl.w   .pushed_left
        tst.b   object_x_dir(a0)            | pushed right, off a wall on the left
        beq.w   .impact
        neg.w   d1
        cmp.w   d2,d1
        bcs.w   .commit
        addq.w  #2,(probe_pos).w
        bra.w   .done
.pushed_left:
        tst.b   object_x_dir(a0)
        bmi.w   .impact
        cmp.w   d2,d1
        bcs.s   .commit
        subq.w  #2,(probe_pos).w
        bra.w   .done
.impact:
        tst.b   player_state_word(a0)       | the hit-ignore byte keeps the speeds
        bne.s   .commit
        move.w  object_x_speed(a0),d1
        cmpi.w  #31,d1
        bls.s   .capped
        moveq   #31,d1
.capped:
        subq.w  #8,d1
        bmi.s   .stop
        lsr.w   #3,d1
        add.w   d1,d1
        lea     ceiling_wall_shake_table(pc),a5
        move.w  0(a5,d1.w),(shake_index_a).w
        move.l  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.stop:
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        clr.l   player_momentum(a0)
        move.b  #1,player_momentum_dir(a0)
        clr.l   player_push2(a0)
        move.b  #1,player_push2_dir(a0)
.commit:
        move.w  (resolved_x).w,(probe_pos).w
        bra.s   .done
| Walls past three columns on both sides: the body is wedged. In the air
| it goes back to the height it came from and stops rising or falling;
| either way the feet step 2 pixels back against the last move.
.wedged:
        tst.b   object_airborne(a0)
        beq.s   .step_back
        move.w  (probe_origin+2).w,(probe_pos+4).w
        clr.l   object_y_speed(a0)
.step_back:
        tst.b   player_last_move(a0)
        bmi.s   .step_right
        subq.w  #2,(probe_pos).w
        bra.s   .done
.step_right:
        addq.w  #2,(probe_pos).w
.done:
        addq.l  #2,sp                       | the row count
        rts
        ENDS_AT func_0B9D88, 0x0B9D88, 0x0BA088
| ceiling_wall_shake_table lies here in the cartridge.
        .fill   3, 2, 0x4AFC
