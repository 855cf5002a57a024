| Objects against the movable block pieces of pool B: the object's box
| against every live entity's solid pieces, and on an overlap the surface
| of the piece's own block map under the object's feet, on which the
| object is set.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A4802
| The object against the live pool-B entities (only in movement mode 0).
| A one-piece entity is its own piece record; a multi-piece entity's pieces
| lie at +$40, 14 bytes each, placed from the entity's corner. Boxes
| overlap strictly (unsigned; touching edges do not).
| In: A0 = the record. Out: no contact: D0.l = 0 (Z). Contact: D4 = 1
| landed or -1 (N) refused or moving up, A4 = the entity, A5 = the piece
| record met, D0-D3 = the object's box (left, top, right, bottom), flags
| from D4. A1-A3 kept: A1 and A2 are saved around the entities' walk, and
| the piece test changes nothing else beyond these; A4, A5, D5-D7 changed.
        CHANGES func_0A4802, d0, d1, d2, d3, d4, d5, d6, d7, a4, a5
func_0A4802:
        tst.b   object_move_mode(a0)
        bne.w   .none
        lea     (pool_b_live_list).l,a5
        tst.l   (a5)
        beq.w   .none
        movem.l a1-a2,-(sp)
        move.w  object_y(a0),d3            | bottom
        move.w  d3,d1
        sub.w   object_height(a0),d1       | top
        move.w  object_x(a0),d0
        sub.w   object_half_width(a0),d0   | left
        move.w  d0,d2
        add.w   object_width(a0),d2        | right
        ext.l   d0
        ext.l   d1
        ext.l   d2
        ext.l   d3
.entity:
        move.l  (a5)+,d5
        beq.s   .end
        movea.l d5,a4
        movea.l a4,a1
        moveq   #0,d7
        move.b  pool_b_pieces(a4),d7
        beq.s   .piece                     | one piece: the entity itself
        lea     pool_b_first_piece(a4),a1
        subq.w  #1,d7
.piece:
        btst    #0,pool_b_solid(a1)
        beq.s   .next
        move.w  pool_b_left(a1),d4         | the piece's left
        move.w  pool_b_top(a1),d6          | and top
        cmpa.l  a1,a4
        beq.s   .placed
        add.w   pool_b_left(a4),d4
        add.w   pool_b_top(a4),d6
.placed:
        cmp.w   d2,d4
        bcc.s   .next
        move.w  d4,d5
        add.w   pool_b_width(a1),d5        | the piece's right
        cmp.w   d0,d5
        bls.s   .next
        cmp.w   d3,d6
        bcc.s   .next
        add.w   pool_b_height(a1),d6       | the piece's bottom
        cmp.w   d1,d6
        bls.s   .next
        bsr.w   func_0A48CC
        bne.s   .found
.next:
        lea     pool_b_piece_size(a1),a1
        dbf     d7,.piece
        bra.s   .entity
.found:
        movea.l a1,a5
        movem.l (sp)+,a1-a2
        rts
.end:
        movem.l (sp)+,a1-a2
.none:
        moveq   #0,d0
        rts
        .fill   (0x0A48CC - 0x0A4802 - (. - func_0A4802)) / 2, 2, 0x4AFC
        ENDS_AT func_0A4802, 0x0A4802, 0x0A48CC

        CODE    0x0A48CC
| One piece against the object's feet. The feet must lie in the piece
| (dx from 0 to width - 1, dy from 0 to height). The cell first examined
| is the one above the feet's row (row 0 for feet in row 0): an empty one
| searches two rows down for a cell that has a face; a flat solid one
| climbs at most two rows up while the cell above is solid and flat (a
| third row gives no contact). The face's height at the column (mirrored
| on a sloped face, whose direction becomes 120 - slope) gives the
| surface. An airborne record above it, or a player record (kind $70)
| whose surface lies above its fall reference - 2, is refused; otherwise
| Y := the surface with fraction 0, and unless it moves up the record
| takes the surface direction and the block number x 8.
| In: A0 = the record, A1 = the piece record, A4 = the entity, D0-D3 = the
| record's box, D4.w = piece left, D6.w = piece bottom, D7 = loop count.
| Out: D4.l = 0 (Z) no contact, 1 landed, -1 (N) refused or moving up;
| D0-D3 and D7 restored as sign-extended words, A3-A5 restored; A2 = the
| block table. Clobbers D5, D6.
| D0-D3 and D7 come back as sign-extended words of their low words.
        CHANGES func_0A48CC, d0, d1, d2, d3, d4, d5, d6, d7, a2
func_0A48CC:
        movem.w d0-d4/d7,-(sp)
        movem.l a3-a5,-(sp)
        move.w  d6,d5
        sub.w   pool_b_height(a1),d5
        movea.w d5,a3                      | the piece's top
        move.w  object_x(a0),d0
        sub.w   d4,d0                      | dx
        bmi.w   .none
        cmp.w   pool_b_width(a1),d0
        bcc.w   .none
        move.w  object_y(a0),d1
        sub.w   d5,d1                      | dy
        bmi.w   .none
        cmp.w   pool_b_height(a1),d1
        bhi.w   .none
        clr.w   (work_count_b).w
        move.w  d0,(shared_params+4).w
        andi.w  #0xFFF0,d1
        subq.w  #1,d1                      | v: the row above the feet
        bpl.s   .row
        moveq   #0,d1
.row:   movea.l pool_b_block_map(a4),a5
        moveq   #0,d2
        move.b  (a5),d2
        add.w   d2,d2                      | the stride of a row
        move.w  d2,(shared_params).w
        moveq   #0,d3
        move.b  pool_b_pieces(a1),d3       | the piece's part of the map
        adda.w  d3,a5
        addq.l  #2,a5
        move.w  d1,d3
        lsr.w   #4,d3
        mulu.w  d2,d3
        adda.l  d3,a5
        move.w  d0,d3
        lsr.w   #4,d3
        add.w   d3,d3
        adda.w  d3,a5                      | the cell
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_types).l,a4
        move.w  (a5),d2
        btst    #14,d2
        bne.s   .solid
        moveq   #1,d0                      | two rows down at most
.down:  addi.w  #16,d1
        move.w  pool_b_height(a1),d3
        addi.w  #16,d3
        cmp.w   d3,d1
        bcc.w   .none
        adda.w  (shared_params).w,a5
        move.w  (a5),d2
        btst    #14,d2
        beq.s   .empty
        jsr     (func_0B8AAE).l
        bpl.s   .surface
.empty: dbf     d0,.down
        bra.w   .none
.solid: jsr     (func_0B8AAE).l
        bmi.w   .none
        bne.s   .surface
        move.w  #2,(work_count).w          | flat: climb to the column's top
        move.w  d1,d0
.up:    subq.w  #1,(work_count).w
        bmi.w   .none
        subi.w  #16,d0
        bmi.s   .surface
        suba.w  (shared_params).w,a5
        btst    #6,(a5)                    | bit 14 of the cell above
        beq.s   .surface
        movem.w d2-d4/d6-d7,(probe_result).w
        move.w  (a5),d2
        jsr     (func_0B8AAE).l
        bmi.s   .restore
        subi.w  #16,d1
        tst.b   d6
        beq.s   .up
        bra.s   .surface
.restore:
        movem.w (probe_result).w,d2-d4/d6-d7
.surface:
        move.w  d2,(shared_params).w       | block number x 8
        moveq   #15,d5
        and.b   (shared_params+5).w,d5     | the column
        btst    #6,d3
        beq.s   .angle
        tst.b   d6
        beq.s   .angle
        neg.b   d6
        addi.b  #120,d6                    | mirrored slope
        eori.w  #15,d5
.angle: move.b  d6,(shared_params+4).w
        lsl.w   #4,d4
        add.w   d5,d4
        lea     (block_shape_tables).l,a4
        moveq   #0,d0
        move.b  0(a4,d4.w),d0              | the height at the column
        move.w  d3,d5
        lsr.w   #8,d5                      | the face's offset
        andi.w  #0xFFF0,d1
        btst    #12,d7
        bne.s   .flipped
        addi.w  #15,d1
        sub.w   d5,d1
        add.w   d0,d1
        bra.s   .level
.flipped:
        addi.w  #31,d1
        sub.w   d5,d1
        sub.w   d0,d1
.level: add.w   a3,d1                      | the surface's Y
        tst.b   object_airborne(a0)
        beq.s   .ground
        cmp.w   object_y(a0),d1
        bhi.s   .refused
.ground:
        cmpi.b  #0x70,object_kind(a0)
        bne.s   .set
        move.w  player_y_mark(a0),d0
        subq.w  #2,d0
        cmp.w   d0,d1
        bcs.s   .refused
.set:   move.w  d1,object_y(a0)
        clr.w   object_y_fraction(a0)
        tst.b   object_y_dir(a0)
        bmi.s   .refused
        move.w  (shared_params).w,object_surface_cell(a0)
        move.b  (shared_params+4).w,object_surface_angle(a0)
        moveq   #1,d6
        bra.s   .out
.refused:
        moveq   #-1,d6
        bra.s   .out
.none:  moveq   #0,d6
.out:   movem.l (sp)+,a3-a5
        movem.w (sp)+,d0-d4/d7
        move.l  d6,d4
        rts
        .fill   (0x0A4AAA - 0x0A48CC - (. - func_0A48CC)) / 2, 2, 0x4AFC
        ENDS_AT func_0A48CC, 0x0A48CC, 0x0A4AAA
