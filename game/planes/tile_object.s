| The tile object: a large picture made of background blocks rather than
| sprites, drawn into the top-left corner of a plane's name table (plane B,
| or plane A when the level swaps the planes) and shown at its place in the
| level by scrolling that plane, which is layer B's while the object is
| up. Its description lies in scroll_values: the X and Y of its top-left
| corner in level pixels (+0, +2), its width W and height H in blocks (+4,
| +5), the attribute ORed into every name-table word (+6), the width and
| height drawn last frame (+8, +9), its first block in tile_object_blocks
| (+10, negative: nothing to draw), and the first block row shown S and
| the end row E (+12, +13) that the view works out for the writer.
|
| Also here: the view offsets, the frame's shake added to a layer's view.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B2344
| Layer B's view on the tile object, in place of its streaming: works out
| which block rows of the object the screen can show and scrolls layer B
| so that the picture in the plane's corner stands where the object is.
| Block rows whose top is more than 32 pixels above the camera's top edge
| are left out (S), so that the plane's 16 block rows reach further down;
| rows from 240 pixels below the top edge on are blanked (E). A visible
| object's view also takes the frame's shake; a hidden one scrolls the
| plane to the area just past the picture's last column and row.
| Entered by a jump from layer B's streaming entry: ends in the scroll
| words, which return to that entry's caller.
| In: A0 = layer_b. Out: none; D0-D4 changed, and what the view offsets
| and the scroll words change.
        CHANGES func_0B2344, d0, d1, d2, d3, d4, func_0B29DE, func_0B1F2C
func_0B2344:
        moveq   #0,d0
        move.b  (scroll_values+4).w,d0
        lsl.w   #4,d0                      | the width in pixels
        moveq   #0,d1
        move.b  (scroll_values+5).w,d1
        clr.b   (scroll_values+12).w       | from the first row
        move.b  d1,(scroll_values+13).w    | to the last
        lsl.w   #4,d1                      | the height in pixels
        move.w  (camera_x).w,d2
        sub.w   (scroll_values).w,d2       | the camera's left edge from the object's
        bpl.s   .right
        cmpi.w  #-320,d2
        ble.s   .hidden                    | the screen ends left of the object
        bra.s   .vertical
.right: cmp.w   d0,d2
        bcc.s   .hidden                    | the screen starts right of it
.vertical:
        move.w  (camera_y).w,d3
        sub.w   (scroll_values+2).w,d3     | the camera's top edge from the object's
        bmi.s   .below
        cmp.w   d1,d3
        bcc.s   .hidden                    | the object lies above the screen
        cmpi.w  #32,d3
        bcs.s   .visible
        move.w  d3,d4
        subi.w  #32-15,d4
        andi.w  #0xFFF0,d4                 | the rows above the top 32 pixels, rounded up
        sub.w   d4,d3
        lsr.w   #4,d4
        move.b  d4,(scroll_values+12).w    | are left out
        bra.s   .visible
.below: move.w  d3,d4
        neg.w   d4                         | the object's top below the camera's
        cmpi.w  #208,d4
        bcc.s   .hidden                    | too low to show
        add.w   d1,d4
        subi.w  #208,d4
        bmi.s   .visible
        subi.w  #32,d4
        bmi.s   .visible
        lsr.w   #4,d4
        sub.b   d4,(scroll_values+13).w    | the rows from 240 pixels down are blanked
.visible:
        move.w  d2,layer_view_x(a0)
        move.w  d3,layer_view_y(a0)
        bsr.w   func_0B29DE                | with the frame's shake
        bra.s   .scroll
.hidden:
        move.w  d0,layer_view_x(a0)        | past the picture's last column and row
        move.w  d1,layer_view_y(a0)
.scroll:
        jmp     (func_0B1F2C).l
        ENDS_AT func_0B2344, 0x0B2344, 0x0B23D4

| The tile object's writer, once a frame from the level loop's head while
| the object is up: draws the object into the corner of its plane's name
| table straight through the VDP ports, block column by block column from
| the table's top. In each column the block rows above S are stepped
| over, rows S to E - 1 drawn with the attribute ORed in, and the rest
| blanked down to the larger of this frame's and last frame's height
| (plus S); the columns between this frame's width and last frame's are
| blanked from the top. Every column within the width steps over H blocks
| of tile_object_blocks. The table's size is not checked: more than 32
| columns or 16 rows would run into other VRAM.
| The row and column limits are kept in shared_params, the column count
| in a word on the stack.
| In: A6 = VDP data port, auto-increment 2. Out: none; D0-D7, A4, A5
| changed.
        CHANGES func_0B23D4, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5
func_0B23D4:
        tst.w   (scroll_values+10).w
        bmi.w   func_0B2122                | no object to draw
        move.l  #0x60000003,d7             | plane B's name table
        tst.b   (scroll_variant).w
        beq.s   .limits
        move.l  #0x40000003,d7             | the planes swapped: plane A's
.limits:
        moveq   #0,d0
        move.b  (scroll_values+5).w,d0
        cmp.b   (scroll_values+9).w,d0
        bcc.s   .height
        move.b  (scroll_values+9).w,d0     | last frame's height was larger
.height:
        moveq   #0,d1
        move.b  (scroll_values+12).w,d1
        add.w   d1,d0
        move.w  d0,(shared_params).w       | the rows of each column
        moveq   #0,d0
        move.b  (scroll_values+4).w,d0
        cmp.b   (scroll_values+8).w,d0
        bcc.s   .width
        move.b  (scroll_values+8).w,d0     | last frame's width was larger
.width: move.w  d0,(shared_params+4).w     | the columns
        move.w  (scroll_values+6).w,d6
        swap    d6
        move.w  (scroll_values+6).w,d6     | the attribute for both words
        move.w  (scroll_values+10).w,d0
        muls.w  #8,d0
        lea     (tile_object_blocks).w,a4
        adda.w  d0,a4                      | the object's first block
        moveq   #0,d1
        move.b  (scroll_values+4).w,d1     | W
        moveq   #0,d2
        move.b  (scroll_values+5).w,d2     | H
        lea     4(a6),a5                   | the control port
        clr.w   -(sp)                      | column 0
        bra.s   .next_column
.column:
        move.w  d5,d4
        lsl.w   #2,d4                      | the column's offset in the table
        moveq   #0,d3                      | row 0
.row:   cmp.w   (shared_params).w,d3
        bcc.s   .column_done
        cmp.w   d1,d5
        bcc.s   .blank                     | past this frame's width
        cmp.w   d2,d3
        bcc.s   .blank                     | below the object
        cmp.b   (scroll_values+12).w,d3
        bcs.s   .step                      | above the rows shown
        cmp.b   (scroll_values+13).w,d3
        bcs.s   .draw
        addq.l  #8,a4                      | from E down: blanked
.blank: move.w  d4,d0
        swap    d0
        clr.w   d0
        or.l    d7,d0
        move.l  d0,(a5)
        move.l  #0,(a6)
        move.w  d4,d0
        ori.w   #0x80,d0
        swap    d0
        clr.w   d0
        or.l    d7,d0
        move.l  d0,(a5)
        move.l  #0,(a6)
        addi.w  #0x100,d4
        bra.s   .next_row
.step:  addq.l  #8,a4
        bra.s   .next_row
.draw:  move.w  d4,d0
        swap    d0
        clr.w   d0
        or.l    d7,d0
        move.l  d0,(a5)                    | the upper tile row
        move.l  (a4)+,d0
        or.l    d6,d0
        move.l  d0,(a6)
        move.w  d4,d0
        ori.w   #0x80,d0
        swap    d0
        clr.w   d0
        or.l    d7,d0
        move.l  d0,(a5)                    | the lower, a 64-tile row on
        move.l  (a4)+,d0
        or.l    d6,d0
        move.l  d0,(a6)
        addi.w  #0x100,d4
.next_row:
        addq.w  #1,d3
        bra.s   .row
.column_done:
        addq.w  #1,(sp)
.next_column:
        move.w  (sp),d5
        cmp.w   (shared_params+4).w,d5
        bcs.w   .column
        lea     2(sp),sp                   | the count released
        move.w  (scroll_values+4).w,(scroll_values+8).w | the size drawn, for next frame
        bra.w   func_0B2122
        ENDS_AT func_0B23D4, 0x0B23D4, 0x0B24E0

        CODE    0x0B29DE
| The view offsets: the frame's shake (view_offset) added to the view of
| layer B (this entry), of layer A (the next) or of the layer in A0 (the
| third). A view that the shake would carry from zero or more below zero
| stops at 0; one that was below zero already takes the shake as it is.
| The old view's sign waits on the stack as a copy of the status register,
| which the routine ends by restoring.
| In: A0 = layer record (third entry). Out: SR as the old view Y's test
| left it; D0 changed (and A0 by the first two entries).
        CHANGES func_0B29DE, a0, func_0B29E8
func_0B29DE:
        lea     (layer_b).w,a0
        bra.s   func_0B29E8

        CHANGES func_0B29E4, a0, func_0B29E8
func_0B29E4:
        lea     (layer_a).w,a0

        CHANGES func_0B29E8, d0
func_0B29E8:
        tst.w   layer_view_x(a0)
        move.w  sr,-(sp)                   | the old X's sign
        move.w  (view_offset).w,d0
        add.w   d0,layer_view_x(a0)
        bpl.s   .y
        move.w  (sp),sr
        bmi.s   .y                         | below zero before: kept
        clr.w   layer_view_x(a0)           | carried below zero: stops at 0
.y:     tst.w   layer_view_y(a0)
        move.w  sr,(sp)                    | the old Y's sign
        move.w  (view_offset+2).w,d0
        add.w   d0,layer_view_y(a0)
        bpl.s   .done
        move.w  (sp),sr
        bmi.s   .done
        clr.w   layer_view_y(a0)
.done:  move.w  (sp)+,sr
        rts
        ENDS_AT func_0B29DE, 0x0B29DE, 0x0B2A1C
