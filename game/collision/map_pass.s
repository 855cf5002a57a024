| The player's map pass of free movement: after the frame's steps have
| moved the feet (probe_pos), the head is checked against the block map,
| the body against walls on both sides, and then the ground is looked for
| under the feet: the solid cell there, one of the four cells above an
| empty one, or the top of a stack of flat full blocks. A surface that the
| feet have reached, and not sunk further below than the move allows, is
| where the feet settle and the landing begins.
|
| The head probe, which the pass runs first, pushes the feet down out of a
| profile that reaches into the top of the box: the head cell's own
| profile, or, under a flat one, the first profile of up to three cells
| further down the column.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B8612
| The map pass. While the state machines ask for the small box (+99) the
| box is 8/16/16 for the head probe and the wall resolution and is put
| back after them. A hurt player moving up, or one climbing in the
| four-way movement with up held, stops there. Then the surface: its
| height in the cell from the face's offset and profile (upside down in a
| flipped cell), the landing rules (a corner face only when the fall
| reference is high enough above it, an upward move only at an angle the
| face's slope allows, a downward one no deeper than the larger of the
| face's offset and the vertical step, plus 2), and the landing.
| In: A0 = the player record; probe_pos, probe_origin, probe_step,
| probe_step_y, collision_layer_ptr, block_table_ptr.
| Out: probe_pos; on a landing the record's ground cell, ground flag and
| layer, and the landing reaction or the carry mode's stop. Clobbers D0-D7,
| A1, A5, USP (the wall resolution), and A2 = the block table, A3 =
| block_shape_tables, A4 = block_shape_types.
| The list names D0-D7 and A1-A4; the head probe and the wall resolution
| that its step 3 calls also change A5 and USP.
        CHANGES func_0B8612, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, func_0BA19E, func_0B98FE, func_0B88BC
func_0B8612:
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_tables).l,a3
        lea     (block_shape_types).l,a4
        move.l  sp,(map_pass_sp).w
        tst.b   player_small_box(a0)
        beq.w   .probes
        move.w  object_height(a0),-(sp)
        move.w  object_width(a0),-(sp)
        move.w  object_half_width(a0),-(sp)
        move.w  #16,object_height(a0)
        move.w  #16,object_width(a0)
        move.w  #8,object_half_width(a0)
.probes:
        move.w  object_height(a0),(head_box_height).w
        jsr     (func_0BA19E).l
        jsr     (func_0B98FE).l
        cmpa.l  (map_pass_sp).w,sp
        beq.w   .box_kept
        move.w  (sp)+,object_half_width(a0)
        move.w  (sp)+,object_width(a0)
        move.w  (sp)+,object_height(a0)
.box_kept:
        tst.w   player_state_word(a0)      | hurt and moving up: no ground
        beq.w   .not_hurt
        tst.b   object_y_dir(a0)
        bmi.w   .return
.not_hurt:
        tst.b   player_piece_base(a0)      | four-way movement, moving, up held
        beq.w   .search
        tst.b   object_y_dir(a0)
        beq.w   .search
        tst.b   (button_up).w
        bne.w   .return
| The cell under the feet.
.search:
        clr.w   (climbed_flag).w
        st.b    (own_cell_flag).w
        move.w  (probe_pos).w,d0
        move.w  (probe_pos+4).w,d1
        move.w  d0,(probe_cell).w
        move.w  d1,(probe_cell+4).w
        jsr     (func_0B85E6).l
        btst    #14,d2
        bne.w   .own_solid
| An empty cell: up to four cells above it, in the same column. The first
| solid one is the surface only when its underside is a corner; a corner
| on top, or a plain underside, is not ground.
        clr.w   (own_cell_flag).w
        move.w  #4,(work_count).w
.above:
        subi.w  #16,(probe_cell+4).w
        bmi.w   .return                    | above the map
        subi.w  #128,d1
        and.w   (map_dimensions).w,d1
        move.w  d0,d2
        add.w   d1,d2
        move.w  0(a1,d2.w),d2
        btst    #14,d2
        beq.w   .empty_above
        jsr     (func_0B8AAE).l
        bmi.w   .return
        move.l  d3,d5
        swap    d5
        andi.w  #0x001F,d5
        tst.b   0(a4,d5.w)
        bmi.w   .surface
        bra.w   .return
.empty_above:
        subq.w  #1,(work_count).w
        beq.w   .return
        bra.w   .above
| A solid cell under the feet: a profiled face is the surface, a corner is
| not; a flat full face may be the lower end of a stack of flat blocks,
| whose top (three rows up at most) is the surface.
.own_solid:
        move.w  #4,(work_count).w
        move.w  d2,(head_box_height).w
        jsr     (func_0B8AAE).l
        bgt.w   .surface
        bmi.w   .return
.climb:
        move.l  d3,d5                      | a corner underneath: this face
        swap    d5
        andi.w  #0x001F,d5
        tst.b   0(a4,d5.w)
        bmi.w   .surface
        subq.w  #1,(work_count).w
        beq.w   .return
        subi.w  #128,d1                    | the cell above, round the map
        and.w   (map_dimensions).w,d1
        move.w  d0,d5
        add.w   d1,d5
        move.w  0(a1,d5.w),d5
        btst    #14,d5
        beq.w   .surface                   | nothing above: this face
        subi.w  #16,(probe_cell+4).w
        bmi.w   .return
        move.w  d5,d2
        move.w  d2,(head_box_height).w
        jsr     (func_0B8AAE).l
        bmi.w   .return
        st.b    (climbed_flag).w
        tst.b   d6
        bne.w   .surface
        bra.w   .climb
| The surface's Y in the cell (D7 = the cell, D3 = its face word with the
| opposite face above it, D4 = the shape index, D6 = the shape type): the
| cell's top row, plus 15 less the face's offset plus the profile at the
| feet's column, or, in a flipped cell, plus 31 less both. A mirrored face
| reads its profile from the other side and has the angle 120 less its
| type. D0 = the face's angle, D1 = the surface's Y, D2 = the offset.
.surface:
        move.w  d7,(ground_cell).w
        move.w  d6,d0
        move.w  (probe_pos).w,d5
        andi.w  #15,d5
        btst    #6,d3
        beq.w   .profile
        eori.w  #15,d5
        move.w  #120,d0
        sub.w   d6,d0
.profile:
        move.w  d4,(head_box_height).w
        move.w  d4,d2
        lsl.w   #4,d2
        add.w   d5,d2
        moveq   #0,d5
        move.b  0(a3,d2.w),d5
        move.w  d3,d2
        lsr.w   #8,d2
        move.w  (probe_cell+4).w,d1
        andi.w  #0xFFF0,d1
        btst    #12,d7
        bne.w   .upside_down
        addi.w  #15,d1
        sub.w   d2,d1
        add.w   d5,d1
        bra.w   .rules
.upside_down:
        addi.w  #31,d1
        sub.w   d2,d1
        sub.w   d5,d1
| A surface reached by climbing is refused to the small box. A flat top
| reached by climbing is taken at once; one over a corner first asks the
| fall: not while moving up out of a solid cell, and only when the fall
| began at least 3 pixels above the surface less the horizontal step.
.rules:
        tst.w   (climbed_flag).w
        beq.w   .opposite
        tst.b   player_small_box(a0)
        bne.w   .return
.opposite:
        move.l  d3,d5
        swap    d5
        andi.w  #0x001F,d5
        tst.b   0(a4,d5.w)
        bmi.w   .corner
        tst.w   (climbed_flag).w
        bne.w   .land
        bra.w   .depth
.corner:
        tst.b   object_y_dir(a0)
        bpl.w   .fall_height
        tst.w   (own_cell_flag).w
        bne.w   .return
.fall_height:
        move.w  player_y_mark(a0),d5
        sub.w   d1,d5
        sub.w   (probe_step).w,d5
        subq.w  #3,d5
        bpl.w   .return
| How deep the feet are below the surface (D5): above it is no landing, on
| it always one. Below it, a move that went up must have come at most at
| 45 degrees, from the side the face rises toward, and no steeper than the
| face's shape index in fifteenths; the depth may then be the move's width
| plus 2, and after a move down the face's offset plus 2 (the vertical
| step plus 2 when that is larger). Unsigned throughout.
.depth:
        move.w  (probe_pos+4).w,d5
        sub.w   d1,d5
        bmi.w   .return
        beq.w   .land
        move.w  (probe_origin+2).w,d7
        sub.w   (probe_pos+4).w,d7         | dy: up is positive
        bmi.w   .deep
        move.w  d3,d6
        move.w  (probe_origin).w,d2
        sub.w   (probe_pos).w,d2           | dx: left is positive
        beq.w   .return
        bpl.s   .leftward
        neg.w   d2
        bchg    #6,d6                      | a move to the right meets the face mirrored
.leftward:
        cmp.w   d7,d2
        bcs.s   .return
        mulu.w  #15,d7
        divu.w  d2,d7
        btst    #6,d6
        bne.s   .return
        cmp.w   d4,d7
        bhi.s   .return
.deep:
        tst.b   player_carry_mode(a0)
        bne.s   .land
        move.w  (probe_step_y).w,d6
        cmp.w   d2,d6
        bls.s   .allowance
        move.w  d6,d2
.allowance:
        addq.w  #2,d2
        cmp.w   d5,d2
        bcs.s   .return
| The landing: the feet on the surface, the ground cell, the ground flag
| and its layer. Carrying, the vertical motion just stops; otherwise the
| landing reaction takes the face's angle and the player is on the floor.
.land:
        move.w  d1,(probe_pos+4).w
        clr.w   (probe_pos+6).w
        move.w  (ground_cell).w,object_surface_cell(a0)
        bset    #1,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_block_bottom(a0)
        tst.b   player_carry_mode(a0)
        beq.s   .reaction
        clr.l   object_y_speed(a0)
        move.b  #1,object_y_dir(a0)
        rts
.reaction:
        jsr     (func_0B88BC).l
        clr.b   object_move_mode(a0)
.return:
        rts
        ENDS_AT func_0B8612, 0x0B8612, 0x0B88BC


        CODE    0x0BA19E
| The head probe. The head is the feet's X at the box height above the
| feet (the top row when that is above the map). A solid head cell with a
| profiled ceiling face is the cell pushed against; a corner is not; under
| a flat one the search goes down the column, at most three cells, each
| one's registers saved in probe_result before it is looked up: an empty
| cell below leaves the one above, a corner below brings the one above
| back (sign-extended, so that its opposite face reads as type entry 0 or
| 31), a profiled one is taken.
| The push: the face's line (the row's top less 15 plus offset and
| profile, or in a flipped cell plus the offset less the profile) plus the
| box height; when that is below the feet and the opposite face is not a
| corner the feet go down to it. The two harmful classes hurt, unless
| +32 holds it off; the head contact is marked with its layer, the bump
| sounds on its first frame and a vertical motion stops.
| The hit is made with D6 and A3-A5 saved around it: a hit that spends a
| shield's last hit breaks the shield, whose pieces' spawn leaves A3 and
| A4 on a piece, and the map pass goes on to the wall resolution with the
| shape tables in A3 and A4.
| In: A0 = the player record, A2 = the block table, A3 =
| block_shape_tables, A4 = block_shape_types, head_box_height = the box
| height; probe_pos.
| Out: probe_pos's Y, the record's contact flags, head layer and vertical
| speed. Clobbers D0-D7, A1 and A5 (the hit changes no more once D6 and
| A3-A5 are saved around it); A0, A2-A4 kept.
        CHANGES func_0BA19E, d0, d1, d2, d3, d4, d5, d6, d7, a1, a5, func_0B356A
        KEEPS_AROUND func_0BA19E, func_0B356A, d6, a3, a4, a5
func_0BA19E:
        move.w  (probe_pos).w,d0
        move.w  (probe_pos+4).w,d1
        sub.w   (head_box_height).w,d1
        bpl.s   .head
        clr.w   d1                         | above the map: the top row
.head:
        move.w  d0,(probe_cell).w
        move.w  d1,(probe_cell+4).w
        jsr     (func_0B85E6).l
        btst    #14,d2
        beq.w   .done
        move.w  #4,(work_count).w
        jsr     (func_0B901E).l
        bgt.s   .push
        bmi.w   .done
.down:
        subq.w  #1,(work_count).w
        beq.w   .done
        addi.w  #0x0080,d1                 | the row below, round the map
        and.w   (map_dimensions).w,d1
        move.w  d0,d5
        add.w   d1,d5
        move.w  0(a1,d5.w),d5
        btst    #14,d5
        beq.s   .push                      | nothing below: the cell above
        lea     (probe_result+10).w,a5
        movem.w d2-d4/d6-d7,-(a5)
        move.w  d5,d2
        jsr     (func_0B901E).l
        bmi.s   .reload
        andi.w  #0xFFF0,(probe_cell+4).w   | the lower cell's top
        addi.w  #16,(probe_cell+4).w
        tst.b   d6
        beq.s   .down
        bra.s   .push
.reload:
        movem.w (a5)+,d2-d4/d6-d7          | the cell above, sign-extended
.push:
        move.w  (probe_cell).w,d0
        andi.w  #15,d0
        btst    #6,d3
        beq.s   .column
        eori.w  #15,d0
.column:
        move.w  d4,d5
        lsl.w   #4,d5
        add.w   d0,d5
        moveq   #0,d0
        move.b  0(a3,d5.w),d0              | the profile
        move.w  d3,d5
        lsr.w   #8,d5                      | the offset
        move.w  (probe_cell+4).w,d1
        andi.w  #0xFFF0,d1
        btst    #12,d7
        bne.s   .flipped
        subi.w  #15,d1
        add.w   d5,d1
        add.w   d0,d1
        bra.s   .line
.flipped:
        add.w   d5,d1
        sub.w   d0,d1
.line:
        add.w   (head_box_height).w,d1
        cmp.w   (probe_pos+4).w,d1
        bls.s   .done                      | the head is not in the profile
        swap    d3
        andi.w  #0x001F,d3
        tst.b   0(a4,d3.w)
        bmi.s   .done
        move.w  d1,(probe_pos+4).w
        clr.w   (probe_pos+6).w
        tst.b   object_form(a0)
        bne.s   .contact
        move.w  d7,d0
        andi.w  #0x2E00,d0
        cmpi.w  #0x2A00,d0
        beq.s   .hurt
        cmpi.w  #0x2E00,d0
        bne.s   .contact
.hurt:
        movem.l d6/a3-a5,-(sp)
        jsr     (func_0B356A).l
        movem.l (sp)+,d6/a3-a5
.contact:
        bset    #0,object_map_flags(a0)
        move.l  (collision_layer_ptr).w,player_block_top(a0)
        btst    #0,player_prev_map_flags(a0)
        bne.s   .quiet
        move.w  d0,-(sp)
        moveq   #54,d0
        jsr     (func_1FD922).l
        move.w  (sp)+,d0
.quiet:
        tst.b   object_y_dir(a0)
        beq.s   .done
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
.done:
        rts
        ENDS_AT func_0BA19E, 0x0BA19E, 0x0BA2CE
