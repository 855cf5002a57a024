| The script output: a level script puts a piece (a rectangle of map cells
| from the level's piece table) into layer A's map window, or takes one out,
| and the cells of it that the screen shows are queued for drawing.
|
| The placement writes the cells and their companion layout words into
| level_map, lists the changed cells inside view_window in output_cell_list,
| and jumps on to the output dispatcher with the caller's D0-D2/A1-A2 and
| the argument word on the stack. The dispatcher turns the list into records
| on vram_request_queue: at once with a sound (kind 0), with debris where a
| piece is taken out (kind $21), or, for the other kinds, through the reveal
| patterns, which store their groups one after another. Every handler leaves
| through the common exit, which publishes the queue's write pointer and
| returns to the placement's caller with its D0-D2, A1 and A2.
|
| The queue's write pointer is held sign-extended ($FFFF3F60-$FFFF41E0) and
| compared with the end as an unsigned long. A group is stored whole or not
| at all; a long stored at a full queue overwrites the queue's last long.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B15E2
| Puts piece D2 into level_map at (D0, D1), or takes it out, when its
| top-left cell lies inside the output region around layer A's view (432
| pixels left and right of the view's 16-pixel column, 384 above and 512
| below its row). A piece starting left of the region that reaches into it
| is not written: layer A is marked for a full redraw, which rebuilds the
| map window from the layout. The rows are walked from the bottom up, in
| the normal form from the rightmost column reading the cell words
| backwards, upside down (D2 >= $200) from the leftmost column reading them
| forwards with each cell's vertical flip toggled, so the piece lands
| mirrored top to bottom. Rows and columns wrap in the 64 x 64-cell window.
| In: D0.w = X, D1.w = Y (level pixels, the piece's top-left cell), D2.w =
| the argument word (bits 0-8 the piece number), A2 = the piece's cell entry
| in layer A's layout, work_count_b = the cell mask ($FFFF put in, 0 take
| out), script_param_byte = the output kind.
| Out: a piece number past the table: the give-up exit (D3 = 0, Z set).
| Outside the region: returns at once, D3/D4/A3/A4 changed. Else: jumps to
| the dispatcher, which returns with D0-D2/A1-A2 kept, D3-D7/A3-A5 changed.
        CHANGES func_0B15E2, d3, d4, d5, d6, d7, a3, a4, a5, func_0B14BE, func_0B1C5E, func_0B186C
| The cell listing changes D1 and advances A1 after the push of D0-D2/A1-A2
| that the dispatcher's common exit pops.
        CONTRACT_EXCEPT func_0B15E2, func_0B1826, at_exit, d1, a1
| Its own writes of D0-D2/A1-A2 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B15E2, self, at_exit, d0, d1, d2, a1, a2
func_0B15E2:
        move.w  d2,d3
        andi.w  #0x1FF,d3                  | the piece number
        movea.l (level_block_data_ptr).w,a3
        cmp.w   4(a3),d3
        bcc.w   func_0B14BE                | past the piece table
        add.w   d3,d3
        adda.w  6(a3,d3.w),a3              | the piece record
        lea     (block_data_sizes).w,a4
        move.w  0(a4,d3.w),(output_piece_size).w
| The region's left bound, clamped at 0 with the remainder kept.
        clr.w   (output_right_bound).w
        move.w  (layer_a+layer_view_x).w,d3
        andi.w  #0xFFF0,d3
        subi.w  #352,d3
        bcc.s   .left_bound
        move.w  d3,(output_right_bound).w
        moveq   #0,d3
.left_bound:
        cmp.w   d3,d0
        bcc.s   .top_bound
| Starting left of the region: redraw layer A when the piece reaches in.
        sub.w   d0,d3
        lsr.w   #4,d3                      | columns short of the bound
        cmp.b   (a3),d3
        bcc.w   func_0B1C5E
        st.b    (layer_a+layer_redraw).w
        bra.w   func_0B1C5E
.top_bound:
        clr.w   (output_bottom_bound).w
        move.w  (layer_a+layer_view_y).w,d4
        andi.w  #0xFFF0,d4
        subi.w  #384,d4
        bcc.s   .top_clamped
        move.w  d4,(output_bottom_bound).w
        moveq   #0,d4
.top_clamped:
        cmp.w   d4,d1
        bcs.w   func_0B1C5E                | above the region
        addi.w  #784,d3
        addi.w  #896,d4
        add.w   d3,(output_right_bound).w
        add.w   d4,(output_bottom_bound).w
        cmp.w   (output_right_bound).w,d0
        bcc.w   func_0B1C5E
        cmp.w   (output_bottom_bound).w,d1
        bcc.w   func_0B1C5E
        move.w  d0,(output_row_x).w
        move.w  d1,(probe_aux+4).w
        clr.w   (output_outside_flag).w
| Wholly outside view_window? A piece ending exactly at its left or top
| edge still counts as overlapping.
        cmp.w   (view_window+view_right).w,d0
        bcc.s   .outside
        cmp.w   (view_window+view_bottom).w,d1
        bcc.s   .outside
        moveq   #0,d3
        move.b  (a3),d3
        lsl.w   #4,d3
        add.w   d0,d3
        cmp.w   (view_window+view_left).w,d3
        bcs.s   .outside
        moveq   #0,d3
        move.b  1(a3),d3
        lsl.w   #4,d3
        add.w   d1,d3
        cmp.w   (view_window+view_top).w,d3
        bcc.s   .overlaps
.outside:
        st.b    (output_outside_flag).w
.overlaps:
        move.l  a2,d3
        sub.l   (layer_a+layout_ptr).w,d3
        move.w  d3,(output_companion).w    | the cell entry's offset
        move.w  d0,d4
        andi.w  #0x3F0,d4
        lsr.w   #3,d4                      | column byte offset
        move.w  d1,d3
        andi.w  #0x3F0,d3
        lsl.w   #3,d3                      | row byte offset
        moveq   #0,d5
        move.b  (a3)+,d5
        move.w  d5,(output_width).w
        subq.w  #1,d5
        move.w  d5,d7
        lsl.w   #4,d7
        move.w  d7,(probe_aux).w           | (w - 1) x 16
        move.w  d5,(output_last_column).w
        add.w   d5,d5                      | (w - 1) x 2
        moveq   #0,d6
        move.b  (a3)+,d6
        move.w  d6,(output_height).w
        subq.w  #1,d6
        move.w  d6,d7
        lsl.w   #4,d7                      | (h - 1) x 16
        add.w   d7,(probe_aux+4).w         | Y of the bottom row
        move.w  d6,(work_count).w
        lsl.w   #7,d6
        add.w   d3,d6                      | the bottom row's byte offset
| The piece's rows and columns beyond each edge of view_window.
        tst.b   (output_outside_flag).w
        bne.s   .walk
        clr.l   (output_clip_top).w
        move.w  (view_window+view_top).w,d3
        sub.w   d1,d3
        ble.s   .clip_bottom
        lsr.w   #4,d3
        move.b  d3,(output_clip_top).w
.clip_bottom:
        move.w  d1,d3
        add.w   d7,d3
        addi.w  #16,d3
        sub.w   (view_window+view_bottom).w,d3
        ble.s   .clip_left
        lsr.w   #4,d3
        move.b  d3,(output_clip_bottom).w
.clip_left:
        move.w  (view_window+view_left).w,d3
        sub.w   d0,d3
        ble.s   .clip_right
        lsr.w   #4,d3
        move.b  d3,(output_clip_left).w
.clip_right:
        move.w  d0,d3
        add.w   (probe_aux).w,d3
        addi.w  #16,d3
        sub.w   (view_window+view_right).w,d3
        ble.s   .walk
        lsr.w   #4,d3
        move.b  d3,(output_clip_right).w
.walk:
        movem.l d0-d2/a1-a2,-(sp)
        move.w  d2,-(sp)                   | the argument word, for the dispatcher
        move.w  (work_count_b).w,d7        | the cell mask
        bne.s   .mask
        clr.w   (output_companion).w       | taking out clears the companions too
.mask:
        lea     (level_map).l,a2
        lea     (output_cell_list).w,a1
        cmpi.w  #0x200,d2
        bcc.s   .upside_down
| The normal form: from the bottom-right cell, the cell words read from
| their end, so every word lands at its own place.
        adda.w  (output_piece_size).w,a3
        move.w  (probe_aux).w,d0
        add.w   d0,(output_row_x).w        | X of the rightmost column
        add.w   d5,d4                      | its byte offset
.row:
        andi.w  #0x1F80,d6
        lea     0(a2,d6.w),a4
        lea     level_map_companions(a4),a5
        move.w  (output_last_column).w,d3
        move.w  (output_row_x).w,(probe_aux).w
        move.w  d4,d0
.cell:
        andi.w  #0x7E,d0
        move.w  -(a3),d1
        and.w   d7,d1
        move.w  0(a4,d0.w),d2              | the old cell
        move.w  d1,0(a4,d0.w)
        move.w  (output_companion).w,0(a5,d0.w)
        tst.w   (output_outside_flag).w
        bne.s   .next_cell
        bsr.w   func_0B1826
.next_cell:
        subi.w  #16,(probe_aux).w
        subq.w  #2,d0
        dbf     d3,.cell
        subi.w  #0x80,d6
        subi.w  #16,(probe_aux+4).w
        subq.w  #1,(work_count).w
        bpl.s   .row
        bra.s   .dispatch
| Upside down: still from the bottom row up, but from the left column with
| the cell words read forwards and each cell flipped vertically.
.upside_down:
        andi.w  #0x1F80,d6
        lea     0(a2,d6.w),a4
        lea     level_map_companions(a4),a5
        move.w  (output_last_column).w,d3
        move.w  (output_row_x).w,(probe_aux).w
        move.w  d4,d0
.cell_flipped:
        andi.w  #0x7E,d0
        move.w  (a3)+,d1
        bchg    #12,d1
        and.w   d7,d1
        move.w  0(a4,d0.w),d2
        move.w  d1,0(a4,d0.w)
        move.w  (output_companion).w,0(a5,d0.w)
        tst.w   (output_outside_flag).w
        bne.s   .next_flipped
        bsr.w   func_0B1826
.next_flipped:
        addi.w  #16,(probe_aux).w
        addq.w  #2,d0
        dbf     d3,.cell_flipped
        subi.w  #0x80,d6
        subi.w  #16,(probe_aux+4).w
        subq.w  #1,(work_count).w
        bpl.s   .upside_down
.dispatch:
        SPLIT   -22                        | the saved registers and the argument word
        bra.w   func_0B186C
| The rest of the room is unused.
        .fill   (0x0B1826 - 0x0B15E2 - (. - func_0B15E2)) / 2, 2, 0x4AFC

| Lists one written cell when it lies inside view_window and raises
| vram_request_flag. Taking a piece out with output kind $21 lists the word
| the cell held before, so that its debris can be made.
| In: probe_aux +0/+4 = the cell's X/Y, D0.w = 2 x map column, D6.w = 128 x
| map row, D1.w = the new cell word, D2.w = the old one, D7.w = the cell
| mask, A1 = the list's end. Out: A1 past the entry when listed. Clobbers
| D5 (and D1, which takes the old word when that is listed).
| The list names D5; the algorithm's step 3 also writes D1 (the old word,
| taking out with output kind $21), and the entry advances A1.
        CHANGES func_0B1826, d1, d5, a1
func_0B1826:
        move.w  (probe_aux).w,d5
        cmp.w   (view_window+view_left).w,d5
        bcs.s   .hidden
        cmp.w   (view_window+view_right).w,d5
        bcc.s   .hidden
        move.w  (probe_aux+4).w,d5
        cmp.w   (view_window+view_top).w,d5
        bcs.s   .hidden
        cmp.w   (view_window+view_bottom).w,d5
        bcc.s   .hidden
        st.b    (vram_request_flag).l
        cmpi.b  #0x21,(script_param_byte).l
        bne.s   .list
        tst.w   d7
        bne.s   .list
        move.w  d2,d1                      | taken out with debris: the old word
.list:
        move.w  d1,(a1)+
        move.w  d0,d5
        lsr.w   #1,d5
        move.b  d5,(a1)+                   | map column
        move.w  d6,d5
        lsr.w   #7,d5
        move.b  d5,(a1)+                   | map row
.hidden:
        rts

| The output dispatcher, jumped to at the end of the placement. An empty
| list returns at once. Kind 0 draws at once, kind $21 with debris; any
| other kind reveals the piece group by group: towards the hidden edge when
| part of it lies outside view_window (left, right, bottom, top, tested in
| that order), else by the pattern (kind - 1) AND 7 with the style from
| bits 3-4 of kind - 1.
| In: the argument word on the stack above the caller's D0-D2/A1-A2 and
| return address, A1 = the end of output_cell_list, script_param_byte =
| the output kind. Out (to the handlers): D2.w = the argument word, D6.w =
| the visible width, D7.w = the visible height (not for kinds 0 and $21).
| Clobbers D3, D4.
| Every way out ends in the common exit, which gives the placement's caller
| its D0-D2, A1 and A2 back from the stack: this contract and the handlers'
| say what changes for that caller.
        CHANGES func_0B186C, d3, d4, d6, d7, func_0B1C5A, func_0B190A, func_0B1984, func_0B1BBE, func_0B1C0A, func_0B1B06, func_0B1B3E, func_0B18EA, func_0B18EE, func_0B18F2, func_0B18F6, func_0B18FA, func_0B18FE, func_0B1902, func_0B1906
func_0B186C:
        move.w  (sp)+,d2
        cmpa.l  #output_cell_list,a1
        SPLIT   2
        beq.w   func_0B1C5A                | nothing visible
        clr.w   (output_style_bits).w
        moveq   #0,d3
        move.b  (script_param_byte).l,d3
        SPLIT   2
        beq.w   func_0B190A
        cmpi.b  #0x21,d3
        SPLIT   2
        beq.w   func_0B1984
        move.w  (output_width).w,d6
        moveq   #0,d4
        move.b  (output_clip_left).w,d4
        add.b   (output_clip_right).w,d4
        sub.w   d4,d6                      | the visible width
        move.w  (output_height).w,d7
        moveq   #0,d4
        move.b  (output_clip_top).w,d4
        add.b   (output_clip_bottom).w,d4
        sub.w   d4,d7                      | the visible height
        tst.b   (output_clip_left).w
        SPLIT   2
        bne.w   func_0B1BBE
        tst.b   (output_clip_right).w
        SPLIT   2
        bne.w   func_0B1C0A
        tst.b   (output_clip_bottom).w
        SPLIT   2
        bne.w   func_0B1B06
        tst.b   (output_clip_top).w
        SPLIT   2
        bne.w   func_0B1B3E
        subq.w  #1,d3
        move.w  d3,d4
        ror.w   #5,d4
        andi.w  #0xC000,d4
        move.w  d4,(output_style_bits).w
        andi.w  #7,d3
        add.w   d3,d3
        add.w   d3,d3
        SPLIT   2
        jmp     func_0B18EA(pc,d3.w)
| The rest of the room is unused.
        .fill   (0x0B18EA - 0x0B186C - (. - func_0B186C)) / 2, 2, 0x4AFC

| The reveal patterns, one branch each, entered at 4 x the pattern.
        CHANGES func_0B18EA, func_0B19C4
func_0B18EA:
        bra.w   func_0B19C4                | 0: spiral
        CHANGES func_0B18EE, func_0B1A56
func_0B18EE:
        bra.w   func_0B1A56                | 1: anti-diagonals
        CHANGES func_0B18F2, func_0B1ABA
func_0B18F2:
        bra.w   func_0B1ABA                | 2: diagonals
        CHANGES func_0B18F6, func_0B1B06
func_0B18F6:
        bra.w   func_0B1B06                | 3: rows from the last
        CHANGES func_0B18FA, func_0B1B3E
func_0B18FA:
        bra.w   func_0B1B3E                | 4: rows from the first
        CHANGES func_0B18FE, func_0B1B7A
func_0B18FE:
        bra.w   func_0B1B7A                | 5: random order
        CHANGES func_0B1902, func_0B1BBE
func_0B1902:
        bra.w   func_0B1BBE                | 6: columns towards the left
        CHANGES func_0B1906, func_0B1C0A
func_0B1906:
        bra.w   func_0B1C0A                | 7: columns towards the right

| Draws the listed cells at once: sound 70 for a piece put in, 56 and 61
| for one taken out, then one group of every entry with its draw-at-once
| flag (bit 7 of the row byte) set; the style bits are not added to the
| entries. A group the queue has no room for is dropped whole.
| In: A1 = the end of output_cell_list. Out: through the common exit.
| Clobbers D3, A2, A3.
| D0-D2, A1 and A2 come back from the placement's frame (see the
| dispatcher).
        CHANGES func_0B190A, d3, a3, func_0B1C54
| Its writes of A2 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B190A, self, at_exit, a2
func_0B190A:
        tst.w   (work_count_b).w
        beq.s   .taken_out
        move.l  d0,-(sp)
        move.w  #70,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bra.s   .queue
.taken_out:
        move.l  d0,-(sp)
        move.w  #56,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        move.w  #61,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.queue:
        movea.l (vram_request_write_ptr).l,a3
        lea     (output_cell_list).w,a2
        move.l  a1,d3
        sub.l   a2,d3
        lsr.w   #2,d3                      | the entry count
        ori.l   #vram_request_group,d3
        bsr.w   func_0B1C82
        bmi.w   func_0B1C54                | no room for the group
.entry:
        move.l  (a2)+,d3
        bset    #7,d3                      | draw at once
        cmpa.l  #vram_request_queue_end,a3
        bcs.s   .store
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        lea     -4(a3),a3                  | full: the last long again
.store:
        move.l  d3,(a3)+
        cmpa.l  a1,a2
        bne.s   .entry
        bra.w   func_0B1C54

| Kind $21: a piece taken out leaves debris at each listed cell (the list's
| words cleared as it goes, so the cells are drawn empty), then sounds 62
| and 56, then it is drawn at once; a piece put in is drawn as kind 0.
| In: A1 = the end of output_cell_list (never empty here). Out: through
| the common exit. Clobbers D3, A2, A3.
| D0-D2, A1 and A2 come back from the placement's frame (see the
| dispatcher).
        CHANGES func_0B1984, d3, a3, func_0B190A
| The debris of each cell takes D0-D2, which the common exit pops.
        CONTRACT_EXCEPT func_0B1984, func_0A4D26, at_exit, d0, d1, d2
| Its writes of D0-D2 and A2 come back from the placement's frame at the common exit.
        CONTRACT_EXCEPT func_0B1984, self, at_exit, d0, d1, d2, a2
func_0B1984:
        tst.w   (work_count_b).w
        bne.s   func_0B190A
        lea     (output_cell_list).w,a2
.debris:
        move.w  (a2),d0                    | the cell's old word
        clr.w   (a2)+
        moveq   #0,d1
        move.b  (a2)+,d1                   | map column
        moveq   #0,d2
        move.b  (a2)+,d2                   | map row
        jsr     (func_0A4D26).l
        cmpa.l  a1,a2
        bcs.s   .debris
        move.l  d0,-(sp)
        move.w  #62,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        move.w  #56,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bra.w   func_0B190A
        ENDS_AT func_0B15E2, 0x0B15E2, 0x0B19C4

        CODE    0x0B1C54
| The common exit of every output handler: publishes the queue's write
| pointer, then gives the placement's caller back its D0-D2/A1-A2.
| In: A3 = the write position, the saved registers on the stack.
| Its caller's D0-D2, A1 and A2 come back from the placement's frame, as
| the placement's caller had them: for that caller nothing changes here.
        CHANGES func_0B1C54, func_0B1C5A
func_0B1C54:
        move.l  a3,(vram_request_write_ptr).l
| Restores the placement's caller's registers and returns to it.
        CHANGES func_0B1C5A, func_0B1C5E
func_0B1C5A:
        SPLIT   20
        movem.l (sp)+,d0-d2/a1-a2
| The placement's return (its early exits come here directly).
        CHANGES func_0B1C5E
func_0B1C5E:
        rts

| Stores D3 at the write position A3, unless the queue is full: then the
| empty hook is called and the queue's last long is written again.
| In: D3 = the long, A3 = the write position. Out: A3 past the long, N/Z
| of the long stored. Clobbers D3.w (the style bits ORed in).
        CHANGES func_0B1C60, d3, a3, func_0B1C7A
func_0B1C60:
        cmpa.l  #vram_request_queue_end,a3
        bcs.s   func_0B1C7A
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        lea     -4(a3),a3
| Stores D3 with output_style_bits ORed into its low word at (A3)+.
        CHANGES func_0B1C7A, d3, a3
func_0B1C7A:
        or.w    (output_style_bits).w,d3
        move.l  d3,(a3)+
        rts

| Stores a group header when the queue has room for it and the entries its
| count byte gives: the group must end below the queue's end.
| In: D3 = the header with the entry count in its low byte, A3 = the write
| position. Out: stored through func_0B1C7A (A3 past it, N clear); no
| room: nothing stored, A3 kept, D3 = -1 with N set. D0 kept.
        CHANGES func_0B1C82, d3, a3, func_0B1C7A
func_0B1C82:
        move.l  a3,-(sp)
        move.w  d0,-(sp)
        move.w  d3,d0
        andi.w  #0xFF,d0
        add.w   d0,d0
        add.w   d0,d0
        addq.w  #4,d0                      | header and entries, in bytes
        adda.w  d0,a3
        move.w  (sp)+,d0
        cmpa.l  #vram_request_queue_end,a3
        movea.l (sp)+,a3                   | keeps the comparison's flags
        bcs.s   func_0B1C7A
        moveq   #-1,d3
        rts
| The rest of the room is unused.
        .fill   (0x0B1CF6 - 0x0B1C82 - (. - func_0B1C82)) / 2, 2, 0x4AFC
        ENDS_AT func_0B1C54, 0x0B1C54, 0x0B1CF6
