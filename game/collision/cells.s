| The block map's lookups that the collision, object and behaviour code
| share: the cell under a pixel of the collision layer, the attribute word of
| one face of a cell's block with its shape index and shape type, whether
| exactly one of a cell's two neighbours is solid, and the direction vector
| of a direction index. A level's collision map is a layer of 16 x 16 cells,
| one word each (bits 0-8 the block, 9-11 the class, 12 flip, 13 special,
| 14 solid), 64 cells a row; the block table gives each block four face
| attribute words (bits 0-4 the shape index, 6 mirror, 8-15 the surface
| offset). Callers branch on the condition codes these leave and walk the
| map on from the offsets and the map address they return, so every output
| and every register left alone is part of the routine.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B85E6
| The cell under a pixel of the layer collision_layer_ptr names. X wraps at
| 1024 pixels, Y by the layer's own mask; the layer's two masks are kept in
| map_dimensions for the routines that step from row to row, and the probe's
| counter starts again from 0. The shifts and the sum would set X, so the
| caller's condition codes wait on the stack while they run.
| In: D0.w = pixel X, D1.w = pixel Y.
| Out: D2.w = the cell word; D0.w = its column offset (0-126, even);
| D1.w = its row offset; A1 = the map; work_count = 0; Z set, N V C clear,
| X kept. The upper words of D0-D2 are kept.
        CHANGES func_0B85E6, d0, d1, d2, a1
func_0B85E6:
        move.w  sr,-(sp)
        movea.l (collision_layer_ptr).w,a1
        move.l  layer_last_row(a1),(map_dimensions).w  | the row mask, then the Y mask
        andi.w  #0x03F0,d0
        lsr.w   #3,d0
        and.w   (map_dimensions+2).w,d1
        lsl.w   #3,d1
        move.w  d0,d2
        add.w   d1,d2
        movea.l (a1),a1                    | layer_map: the cell of column 0, row 0
        move.w  0(a1,d2.w),d2
        move.w  (sp)+,ccr
        move.w  #0,(work_count).w          | Z set, N V C clear, X as it came
        rts

        CODE    0x0B8984
| Is exactly one of the cell's left and right neighbours solid? Columns
| wrap: column 0's left neighbour is column 63.
| In: D0.w/D1.w = the cell's column and row offsets, A1 = the map (as
| func_0B85E6 leaves them).
| Out: D3.w = the left neighbour's solid bit ($4000 or 0); exactly one
| solid: D4.w = $4000 (upper word kept), Z clear, N V C set; both or
| neither: D4 = 0, Z set, N V C clear.
        CHANGES func_0B8984, d3, d4
func_0B8984:
        move.w  d0,d3
        subq.w  #2,d3
        move.w  d0,d4
        addq.w  #2,d4
        andi.w  #0x007E,d3
        andi.w  #0x007E,d4
        add.w   d1,d3
        add.w   d1,d4
        move.w  0(a1,d3.w),d3
        move.w  0(a1,d4.w),d4
        andi.w  #0x4000,d3
        andi.w  #0x4000,d4
        add.w   d3,d4                      | 0, $4000 or $8000
        beq.s   .not_one
        cmpi.w  #0x8000,d4
        beq.s   .not_one
        rts
.not_one:
        moveq   #0,d4
        rts

        CODE    0x0B8AAE
| The floor face of a cell's block: word +0 of its entry, or word +2 in a
| flipped cell (bit 12), with the other word of the pair in the upper half
| of D3.
| In: D2.w = the cell, A2 = the block table, A4 = block_shape_types.
| Out: D7.w = the cell; D2.w = the block's entry offset; D3 = the attribute
| word, the opposite face above it; D4.w = the shape index; D6 = the shape
| type byte, zero-extended, with N and Z from it, V C clear. The upper words
| of D2, D4 and D7 are kept.
        CHANGES func_0B8AAE, d2, d3, d4, d6, d7
func_0B8AAE:
        move.w  d2,d7
        andi.w  #0x01FF,d2
        lsl.w   #3,d2
        move.l  block_face_floor(a2,d2.w),d3  | the floor word high, the ceiling word low
        btst    #12,d7
        bne.s   .chosen
        swap    d3
.chosen:
        move.b  d3,d4
        andi.w  #0x001F,d4
        moveq   #0,d6
        move.b  0(a4,d4.w),d6
        rts

        CODE    0x0B901E
| The ceiling face of a cell's block: word +2 of its entry, or word +0 in a
| flipped cell, with the other word of the pair in the upper half of D3.
| In and out as func_0B8AAE.
        CHANGES func_0B901E, d2, d3, d4, d6, d7
func_0B901E:
        move.w  d2,d7
        andi.w  #0x01FF,d2
        lsl.w   #3,d2
        move.l  block_face_floor(a2,d2.w),d3
        btst    #12,d7
        beq.s   .chosen
        swap    d3
.chosen:
        move.b  d3,d4
        andi.w  #0x001F,d4
        moveq   #0,d6
        move.b  0(a4,d4.w),d6
        rts

        CODE    0x0B9298
| Is exactly one of the cell's upper and lower neighbours solid? Rows wrap
| by the layer's row mask, which the cell lookup left in map_dimensions:
| row 0's upper neighbour is the last row.
| In and out as func_0B8984, D3.w from the upper neighbour.
        CHANGES func_0B9298, d3, d4
func_0B9298:
        move.w  d1,d3
        subi.w  #0x0080,d3
        move.w  d1,d4
        addi.w  #0x0080,d4
        and.w   (map_dimensions).w,d3
        and.w   (map_dimensions).w,d4
        add.w   d0,d3
        add.w   d0,d4
        move.w  0(a1,d3.w),d3
        move.w  0(a1,d4.w),d4
        andi.w  #0x4000,d3
        andi.w  #0x4000,d4
        add.w   d3,d4                      | 0, $4000 or $8000
        beq.s   .not_one
        cmpi.w  #0x8000,d4
        beq.s   .not_one
        rts
.not_one:
        moveq   #0,d4
        rts

        CODE    0x0B93C0
| The side face met by the probes whose surface lies on the +X side: word
| +4 of the block's entry. The upper word of D3 is kept.
| In and out otherwise as func_0B8AAE.
        CHANGES func_0B93C0, d2, d3, d4, d6, d7
func_0B93C0:
        move.w  d2,d7
        andi.w  #0x01FF,d2
        lsl.w   #3,d2
        move.w  block_face_right(a2,d2.w),d3
        move.b  d3,d4
        andi.w  #0x001F,d4
        moveq   #0,d6
        move.b  0(a4,d4.w),d6
        rts

        CODE    0x0B96CA
| The side face met by the probes whose surface lies on the -X side: word
| +6 of the block's entry. The upper word of D3 is kept.
| In and out otherwise as func_0B8AAE.
        CHANGES func_0B96CA, d2, d3, d4, d6, d7
func_0B96CA:
        move.w  d2,d7
        andi.w  #0x01FF,d2
        lsl.w   #3,d2
        move.w  block_face_left(a2,d2.w),d3
        move.b  d3,d4
        andi.w  #0x001F,d4
        moveq   #0,d6
        move.b  0(a4,d4.w),d6
        rts

        CODE    0x0BA2CE
| The direction vector of a direction index (120 a turn) as two speeds of
| the speed model: magnitudes and direction bytes. The index is not
| checked: any index reads the 8 bytes at its place.
| In: D0.w = the direction index.
| Out: D0.w = index x 8 (upper word kept); A1 = direction_vectors; D1/D2 =
| the X/Y magnitudes (16.16); D3/D4 = $FF when the X/Y component is
| negative, else 0 (all 32 bits); Z set when the Y component is not
| negative, N V C clear.
        CHANGES func_0BA2CE, d0, d1, d2, d3, d4, a1
func_0BA2CE:
        lsl.w   #3,d0
        lea     (direction_vectors).l,a1
        move.l  vector_x(a1,d0.w),d1
        move.l  vector_y(a1,d0.w),d2
        moveq   #0,d3
        moveq   #0,d4
        bclr    #31,d1
        sne     d3
        bclr    #31,d2                     | Z: the Y component is not negative
        sne     d4
        rts
