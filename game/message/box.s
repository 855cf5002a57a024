| The message window's box: the animations that open it from the 2 x 2
| block at its centre and close it back into it (one step a frame), and
| the three drawers they use on plane A: the frame (eight border tiles
| around the current box), the ring (the interior tile over the box's
| outline) and the restore (the saved background back on the outline).
|
| The current box is held in the window's state block as a left column
| offset (2 x column), a top row offset ($80 x row), a width and a height;
| every step to the next column keeps the offset's bits $7E and every step
| to the next row its bits $F80, so a box running over the right or bottom
| edge of the 64 x 32 plane carries on at its left or top edge. The drawers
| write one name-table word at a time through the plane-A word writer and
| never wait for a frame: only the outline is touched, never the inside.
|
| The run routines take D0 = column offset, D1 = row offset, D2 = count and
| D6 = the word; D7 carries the cell's offset to the word writer, which
| keeps every other register. They need A6 = VDP data port.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A0C9A
| One step of the vertical opening: a frame, then, while the box is lower
| than the window, two rows taller (top and bottom out by one row) and on
| into the frame drawing below, which comes back here.
| In: the window's state block. Out: the box at least the window's height.
| Clobbers D0-D2, D6, D7.
        CHANGES func_0A0C9A, func_0A0DDE
func_0A0C9A:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        move.w  (msg_cur_height).w,d0
        cmp.w   (msg_height).w,d0
        bcc.s   func_0A0CCC                | tall enough (unsigned)
        addq.w  #2,(msg_cur_height).w
        subi.w  #0x0080,(msg_cur_top).w
        andi.w  #0x0F80,(msg_cur_top).w
        addi.w  #0x0080,(msg_cur_bottom).w
        andi.w  #0x0F80,(msg_cur_bottom).w

| The vertical opening: the 2-cell-wide bar grows a row up and a row down
| each frame, each new frame drawn over the previous one (the width stays
| 2, so the bar is corners and side edges only).
| In: the window's state block (the 2 x 2 start box). Out: the box at the
| window's height (one more row on top when it is odd). Clobbers D0-D2,
| D6, D7.
        AT      0x0A0CC6
        CHANGES func_0A0CC6, func_0A0DDE
func_0A0CC6:
        bsr.w   func_0A0DDE                | the frame
        bra.s   func_0A0C9A

| The end of the vertical opening.
        AT      0x0A0CCC
        CHANGES func_0A0CCC
func_0A0CCC:
        rts

| The vertical closing: each frame, while the box is taller than 2 rows,
| the saved background back on its outline, the box a row shorter at top
| and bottom, the save-buffer rows under its top and bottom one saved row
| (the window's width) in, and the frame of the smaller box. Ends with a
| framed bar of the full width, 2 rows high, on screen.
| In: the window's state block, work_buffer. Clobbers D0-D2, D6, D7, A1.
        AT      0x0A0CCE
        CHANGES func_0A0CCE, func_0A0F38, func_0A0DDE
func_0A0CCE:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        cmpi.w  #2,(msg_cur_height).w
        bls.s   .done                      | 2 rows or fewer (unsigned)
        bsr.w   func_0A0F38                | restore the outline
        subq.w  #2,(msg_cur_height).w
        addi.w  #0x0080,(msg_cur_top).w
        andi.w  #0x0F80,(msg_cur_top).w
        subi.w  #0x0080,(msg_cur_bottom).w
        andi.w  #0x0F80,(msg_cur_bottom).w
        move.w  (msg_width).w,d0
        add.w   d0,d0                      | one saved row in bytes
        add.w   d0,(msg_save_row).w
        sub.w   d0,(msg_save_last_row).w
        bsr.w   func_0A0DDE                | the frame
        bra.s   func_0A0CCE
.done:  rts

| The opening of the plain window (style $FE): each frame the outline of
| the box becomes interior tiles, then each size still short of the
| window's grows by 2 (an edge out on both sides); it ends on the frame in
| which neither grew, the whole box then interior tiles, with no frame.
| In: the window's state block. Clobbers D0-D2, D6, D7.
        AT      0x0A0D12
        CHANGES func_0A0D12, d0, d1, func_0A0EC6
func_0A0D12:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        bsr.w   func_0A0EC6                | the ring of interior tiles
        moveq   #0,d1                      | sizes grown this frame
        move.w  (msg_cur_height).w,d0
        cmp.w   (msg_height).w,d0
        bcc.s   .width                     | tall enough (unsigned)
        addq.w  #2,(msg_cur_height).w
        subi.w  #0x0080,(msg_cur_top).w
        andi.w  #0x0F80,(msg_cur_top).w
        addi.w  #0x0080,(msg_cur_bottom).w
        andi.w  #0x0F80,(msg_cur_bottom).w
        addq.w  #1,d1
.width: move.w  (msg_cur_width).w,d0
        cmp.w   (msg_width).w,d0
        bcc.s   .grown                     | wide enough (unsigned)
        addq.w  #2,(msg_cur_width).w
        subq.w  #2,(msg_cur_left).w
        andi.w  #0x007E,(msg_cur_left).w
        addq.w  #2,(msg_cur_right).w
        andi.w  #0x007E,(msg_cur_right).w
        addq.w  #1,d1
.grown: tst.w   d1
        bne.s   func_0A0D12
        rts

| One step of the horizontal opening: a frame, then, while the box is
| narrower than the window, its old frame painted over with interior
| tiles, the box two columns wider (left and right out by one column) and
| on into the frame drawing below, which comes back here.
| In: the window's state block. Clobbers D0-D2, D6, D7.
        AT      0x0A0D70
        CHANGES func_0A0D70, func_0A0EC6, func_0A0DDE
func_0A0D70:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        move.w  (msg_cur_width).w,d0
        cmp.w   (msg_width).w,d0
        bcc.s   func_0A0DA2                | wide enough (unsigned)
        bsr.w   func_0A0EC6                | the old frame becomes interior
        addq.w  #2,(msg_cur_width).w
        subq.w  #2,(msg_cur_left).w
        andi.w  #0x007E,(msg_cur_left).w
        addq.w  #2,(msg_cur_right).w
        andi.w  #0x007E,(msg_cur_right).w

| The horizontal opening: the framed bar widens a column on each side
| every frame until it is the window's width (one more column on the left
| when that is odd).
| In: the window's state block. Clobbers D0-D2, D6, D7.
        AT      0x0A0D9C
        CHANGES func_0A0D9C, func_0A0EC6, func_0A0DDE
func_0A0D9C:
        bsr.w   func_0A0DDE                | the frame
        bra.s   func_0A0D70

| The end of the horizontal opening.
        AT      0x0A0DA2
        CHANGES func_0A0DA2
func_0A0DA2:
        rts

| The horizontal closing: each frame the saved background back on the
| outline of the box; while the box is wider than 2 columns, the box a
| column narrower on each side, the saved columns under its edges one in
| and the frame of the narrower box. The last restore takes the final
| 2 x 2 box away, leaving the saved background everywhere.
| In: the window's state block, work_buffer. Clobbers D0-D2, D6, D7, A1.
        AT      0x0A0DA4
        CHANGES func_0A0DA4, func_0A0F38, func_0A0DDE
func_0A0DA4:
        jsr     (func_0B61C0).l            | wait for the vertical blank
        bsr.w   func_0A0F38                | restore the outline
        cmpi.w  #2,(msg_cur_width).w
        bls.s   .done                      | 2 columns or fewer (unsigned)
        subq.w  #2,(msg_cur_width).w
        addq.w  #2,(msg_cur_left).w
        andi.w  #0x007E,(msg_cur_left).w
        subq.w  #2,(msg_cur_right).w
        andi.w  #0x007E,(msg_cur_right).w
        addq.w  #2,(msg_save_col).w
        subq.w  #2,(msg_save_last_col).w
        bsr.w   func_0A0DDE                | the frame
        bra.s   func_0A0DA4
.done:  rts

| Draws the frame of the current box: the four corners, the top and
| bottom edges between them when the box is wider than 2 and the side
| edges when it is taller than 2, each tile with the window's attribute.
| The bottom row is found by walking down from the top row. The inside is
| left alone. shared_params and shared_params+4 are left holding the width
| and height less 2.
| In: the window's state block, A6 = VDP data port. Out: D0 = the right
| column, D1 = the bottom row. Clobbers D2, D6, D7.
        AT      0x0A0DDE
        CHANGES func_0A0DDE, d0, d1, d2, d6, d7
func_0A0DDE:
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  #0x07E8,d6                 | top-left corner
        or.w    (msg_tile_attr).w,d6
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        move.w  (msg_cur_width).w,d2
        subq.w  #2,d2
        move.w  d2,(shared_params).w
        ble.s   .top_right                 | no top edge
        move.w  #0x07E4,d6                 | top edge
        bsr.w   func_0A0E90
.top_right:
        addq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  #0x07E7,d6                 | top-right corner
        or.w    (msg_tile_attr).w,d6
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        move.w  (msg_cur_height).w,d2
        subq.w  #2,d2
        move.w  d2,(shared_params+4).w
        ble.s   .bottom_left               | no side edges
        move.w  #0x07E2,d6                 | right edge
        bsr.w   func_0A0EAA
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  (shared_params+4).w,d2
        move.w  #0x07E3,d6                 | left edge
        bsr.w   func_0A0EAA                | D1 ends on the last edge row
.bottom_left:
        move.w  (msg_cur_left).w,d0
        addi.w  #0x0080,d1                 | the bottom row
        andi.w  #0x0F80,d1
        move.w  #0x07E6,d6                 | bottom-left corner
        or.w    (msg_tile_attr).w,d6
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        move.w  (shared_params).w,d2
        ble.s   .bottom_right              | no bottom edge
        move.w  #0x07E1,d6                 | bottom edge
        bsr.s   func_0A0E90
.bottom_right:
        addq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  #0x07E5,d6                 | bottom-right corner
        or.w    (msg_tile_attr).w,d6
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        rts

| Writes a word with the window's attribute at the D2 cells right of
| column D0 on row D1 (not at D0 itself).
| In: D0, D1, D2 >= 1, D6 = the tile. Out: D0 = the last column written,
| D2 = 0, D6 with the attribute. Clobbers D7.
        AT      0x0A0E90
        CHANGES func_0A0E90, d0, d2, d6, d7
func_0A0E90:
        or.w    (msg_tile_attr).w,d6
.cell:  addq.w  #2,d0
        andi.w  #0x007E,d0
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        subq.w  #1,d2
        bne.s   .cell
        rts

| Writes a word with the window's attribute at the D2 cells below row D1
| in column D0 (not at D1 itself).
| In: D0, D1, D2 >= 1, D6 = the tile. Out: D1 = the last row written,
| D2 = 0, D6 with the attribute. Clobbers D7.
        AT      0x0A0EAA
        CHANGES func_0A0EAA, d1, d2, d6, d7
func_0A0EAA:
        or.w    (msg_tile_attr).w,d6
.cell:  addi.w  #0x0080,d1
        andi.w  #0x0F80,d1
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        subq.w  #1,d2
        bne.s   .cell
        rts

| Paints the outline of the current box with the interior tile (the
| font's first tile, $780) and the window's attribute: the top row, the
| right and then the left column between the top and bottom rows (when
| there are any), and the bottom row.
| In: the window's state block, A6 = VDP data port. Clobbers D0-D2, D6,
| D7.
        AT      0x0A0EC6
        CHANGES func_0A0EC6, d0, d1, d2, d6, d7
func_0A0EC6:
        move.w  #0x0780,d6
        or.w    (msg_tile_attr).w,d6
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  (msg_cur_width).w,d2
        subq.w  #1,d2
        bsr.s   func_0A0F10                | top row; D0 ends on the right column
        move.w  (msg_cur_height).w,d2
        subq.w  #3,d2
        bmi.s   .bottom                    | no rows between top and bottom
        bsr.s   func_0A0F20                | right column
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  (msg_cur_height).w,d2
        subq.w  #3,d2
        bsr.s   func_0A0F20                | left column
.bottom:
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_bottom).w,d1
        move.w  (msg_cur_width).w,d2
        subq.w  #1,d2
        bsr.s   func_0A0F10                | bottom row
        rts

| Writes D6 as it is at (D0, D1) and the D2 cells further right; enters
| here to step a column first.
| In: D0, D1, D2 = count - 1, D6. Out: D0 = the last column written,
| D2 = -1. Clobbers D7.
        AT      0x0A0F0A
        CHANGES func_0A0F0A, d0, d2, d7
func_0A0F0A:
        addq.w  #2,d0
        andi.w  #0x007E,d0
        AT      0x0A0F10
        CHANGES func_0A0F10, d0, d2, d7
func_0A0F10:
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        dbf     d2,func_0A0F0A
        rts

| Writes D6 as it is at the D2 + 1 cells below row D1 in column D0.
| In: D0, D1, D2 = count - 1, D6. Out: D1 = the last row written,
| D2 = -1. Clobbers D7.
        AT      0x0A0F20
        CHANGES func_0A0F20, d1, d2, d7
func_0A0F20:
        addi.w  #0x0080,d1
        andi.w  #0x0F80,d1
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        dbf     d2,func_0A0F20
        rts

| Puts the saved background back on the outline of the current box: the
| top and bottom rows from their saved rows in work_buffer, as saved (no
| attribute added). The side columns between them get the last word
| restored to the top row: every caller draws the frame over them before
| the next frame is shown.
| In: the window's state block, work_buffer, A6 = VDP data port.
| Clobbers D0-D2, D6, D7, A1.
        AT      0x0A0F38
        CHANGES func_0A0F38, d0, d1, d2, d6, d7, a1
func_0A0F38:
        lea     (work_buffer).w,a1
        adda.w  (msg_save_col).w,a1
        adda.w  (msg_save_row).w,a1
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  (msg_cur_width).w,d2
        subq.w  #1,d2
        bsr.s   func_0A0F92                | top row; D0 ends on the right column
        move.w  (msg_cur_height).w,d2
        subq.w  #3,d2
        bmi.s   .bottom                    | no rows between top and bottom
        bsr.s   func_0A0FA4                | right column
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_top).w,d1
        move.w  (msg_cur_height).w,d2
        subq.w  #3,d2
        bsr.s   func_0A0FA4                | left column
.bottom:
        lea     (work_buffer).w,a1
        adda.w  (msg_save_col).w,a1
        adda.w  (msg_save_last_row).w,a1
        move.w  (msg_cur_left).w,d0
        move.w  (msg_cur_bottom).w,d1
        move.w  (msg_cur_width).w,d2
        subq.w  #1,d2
        bsr.s   func_0A0F92                | bottom row
        rts

| Writes the words read upward from A1 at (D0, D1) and the D2 cells
| further right; enters here to step a column first.
| In: D0, D1, D2 = count - 1, A1. Out: A1 past the last word read,
| D6 = that word, D0 = the last column written, D2 = -1. Clobbers D7.
        AT      0x0A0F8C
        CHANGES func_0A0F8C, d0, d2, d6, d7, a1
func_0A0F8C:
        addq.w  #2,d0
        andi.w  #0x007E,d0
        AT      0x0A0F92
        CHANGES func_0A0F92, d0, d2, d6, d7, a1
func_0A0F92:
        move.w  (a1)+,d6
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        dbf     d2,func_0A0F8C
        rts

| Writes D6 as it is at the D2 + 1 cells below row D1 in column D0.
| In: D0, D1, D2 = count - 1, D6. Out: D1 = the last row written,
| D2 = -1. Clobbers D7.
        AT      0x0A0FA4
        CHANGES func_0A0FA4, d1, d2, d7
func_0A0FA4:
        addi.w  #0x0080,d1
        andi.w  #0x0F80,d1
        move.w  d0,d7
        add.w   d1,d7
        jsr     (func_0B59F6).l            | write the plane-A word
        dbf     d2,func_0A0FA4
        rts
        ENDS_AT func_0A0C9A, 0x0A0C9A, 0x0A0FBC
