| The test for an unsupported edge ahead of the player: near a border of
| its 16-pixel map column (or near an end of a ridden object), is there no
| ground in the neighbouring column on that side, and does the player face
| that side? The map is the collision layer's, or the private block map of
| a ridden pool-B entity.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B5184
| In: A0 = the player record.
| Out: D1 = 1 (Z clear) when an unsupported edge lies ahead in the facing
| direction, else D1 = 0 (Z set).
| Clobbers D2-D7, A1-A4.
        CHANGES func_0B5184, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4
func_0B5184:
        move.w  object_x(a0),d2
        move.w  object_y(a0),d3
        tst.b   player_layer_offset(a0)
        beq.s   .layer
        add.w   (scroll_values).w,d2
        add.w   (scroll_values+2).w,d3
.layer: movea.l player_layer(a0),a2
        movea.l (a2),a3                    | the layer's block map
        tst.w   ride_state(a0)
        beq.s   .column
        movea.l ride_target(a0),a1
        bpl.s   .piece
| On a ridden object the edges are its two ends: within 4 pixels of the
| left end, or less than 4 pixels short of the right one.
        move.w  ride_x_offset(a0),d1
        cmpi.w  #4,d1
        bcs.w   .left_rule
        move.w  object_width(a1),d2
        subq.w  #4,d2
        cmp.w   d1,d2
        bcs.w   .right_rule
        bra.w   .none
| On a pool-B entity the position counts from the entity's corner (plus
| its parent's), inside the border of one cell around its block map.
.piece: move.w  object_x(a1),d4
        move.w  object_y(a1),d5
        move.l  player_ride_piece(a0),d6
        beq.s   .relative
        movea.l d6,a4
        add.w   object_x(a4),d4
        add.w   object_y(a4),d5
.relative:
        sub.w   d4,d2
        addi.w  #16,d2
        sub.w   d5,d3
        addi.w  #16,d3
        lea     (ride_layer_record).l,a2
        lea     (raster_table).w,a3
| The player's place within the column picks the side, or no edge at all.
.column:
        move.w  d2,d1
        andi.w  #15,d1
        cmpi.w  #4,d1
        bcs.s   .left
        cmpi.w  #13,d1
        bcs.s   .none
        addq.w  #4,d2
        lea     .right_rule(pc),a1
        bra.s   .cell
.left:  subq.w  #4,d2
        lea     .left_rule(pc),a1
| The neighbouring column's cell at the feet, then the one below it: a
| cell without bit 14 is empty here.
.cell:  andi.w  #0x03F0,d2
        lsr.w   #3,d2
        move.w  d2,d4
        and.w   layer_y_mask(a2),d3
        lsl.w   #3,d3
        add.w   d3,d2
        move.w  0(a3,d2.w),d2
        btst    #14,d2
        bne.s   .block
        addi.w  #128,d3
        and.w   layer_last_row(a2),d3
        add.w   d4,d3
        move.w  0(a3,d3.w),d2
        btst    #14,d2
        bne.s   .block
.go:    jmp     (a1)
| A cell to look up: a negative attribute byte is no ground either.
.block: movea.l (block_table_ptr).w,a2
        lea     (block_shape_types).l,a4
        bsr.w   func_0B8AAE
        bmi.s   .go
.none:  moveq   #0,d1
        rts
        .fill   (0x0B5258 - 0x0B5184 - (. - func_0B5184)) / 2, 2, 0x4AFC

| The two rules the test goes on in, by the address it left in A1: an edge
| on the left counts when the player faces left, one on the right when it
| faces right.
        AT      0x0B5258
.left_rule:
        moveq   #0,d1
        tst.b   object_facing_x(a0)
        smi     d1
        bra.s   .answer
        AT      0x0B5262
.right_rule:
        moveq   #0,d1
        tst.b   object_facing_x(a0)
        spl     d1
.answer:
        neg.b   d1
        rts
        .fill   1, 2, 0x4AFC
        ENDS_AT func_0B5184, 0x0B5184, 0x0B5270
