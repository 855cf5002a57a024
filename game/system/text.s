| The text printer: walks a zero-ended string and writes one name-table word
| per character straight to the VDP, into a plane of 64 x 32 cells (128
| bytes a row) at text_plane_base, moving the cursor kept in work RAM. The
| string carries its own control codes: 13 new line, 8 back-space, $F8 a
| language switch, $FF an attribute, $FE a pause, $FD and $FC the cursor's
| column and row; other bytes from $80 are skipped.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6014
| Draws one character with the current font's name-word table.
| In: D0.w = VRAM address of the cell, D1.w = character code, A6 = VDP data
| port. Out: A1 = font_table_ptr; then as below.
        CHANGES func_0B6014, a1, func_0B6018
func_0B6014:
        movea.l (font_table_ptr).w,a1

| Draws one character: its name word (table entry + font_tile_base, OR
| text_attr) at the cell; a tall font writes the lower half's word (the
| table's second half, 118 bytes on) one row below first.
| In: D0.w = VRAM address of the cell, D1.w = character code (32-90),
| A1 = name-word table, A6 = VDP data port. Out: D0 kept. Clobbers D1-D3,
| and D4, D5 with a tall font.
        CHANGES func_0B6018, d1, d2, d3, d4, d5
| D0 is kept in D4 while the lower half's cell is written, then loaded back.
        CONTRACT_EXCEPT func_0B6018, self, reload, d0
func_0B6018:
        subi.w  #32,d1
        add.w   d1,d1                      | the byte offset of the entry
        tst.w   (font_tall_flag).w
        beq.s   .upper
        move.w  118(a1,d1.w),d5            | the lower half
        add.w   (font_tile_base).w,d5
        or.w    (text_attr).w,d5
        move.w  0(a1,d1.w),d1
        move.l  d0,d4
        addi.w  #0x80,d0                   | the cell below
        move.l  d0,d2                      | its VRAM-write command
        move.w  d0,d3
        rol.w   #2,d3
        ori.w   #0x4000,d2
        swap    d2
        move.w  d3,d2
        andi.l  #0x7FFF0003,d2
        move.l  d2,4(a6)
        move.w  d5,(a6)
        move.l  d4,d0
        bra.s   .name
.upper: move.w  0(a1,d1.w),d1
.name:  add.w   (font_tile_base).w,d1
        or.w    (text_attr).w,d1
        move.l  d0,d2                      | the cell's VRAM-write command
        move.w  d0,d3
        rol.w   #2,d3                      | address bits 15-14 to bits 1-0
        ori.w   #0x4000,d2
        swap    d2
        move.w  d3,d2
        andi.l  #0x7FFF0003,d2
        move.l  d2,4(a6)
        move.w  d1,(a6)
        rts

        CODE    0x0B6082
| Position set-up of a print: the string and the font table, then as below.
| Out: A0 = text_ptr, A1 = font_table_ptr; then as below.
        CHANGES func_0B6082, a0, a1, func_0B608A
func_0B6082:
        movea.l (text_ptr).w,a0
        movea.l (font_table_ptr).w,a1

| Position set-up: the cursor becomes the margin and the start row, and its
| cell's VRAM address is computed and recorded.
| Out: D0.w = text_plane_base + 2 x column + 128 x row (16 bits),
| text_margin, text_start_row, text_vram_addr. Clobbers D2.
        CHANGES func_0B608A, d0, d2
func_0B608A:
        move.w  (text_cursor).w,(text_margin).w
        move.w  (text_cursor+2).w,(text_start_row).w
        move.w  (text_cursor+2).w,d0
        lsl.w   #7,d0
        move.w  (text_cursor).w,d2
        add.w   d2,d2
        add.w   d2,d0
        add.w   (text_plane_base).w,d0
        move.w  d0,(text_vram_addr).w
        rts

        CODE    0x0B60B0
| Prints the string at text_ptr from the cursor on. Characters advance the
| cursor and wrap at column 64 to the next row and at row 32 to the plane's
| first cell; a new line returns to the margin one row down (the address
| kept inside the plane, the row itself not wrapped). text_ptr is left as
| it was.
| In: text_ptr, text_cursor, text_attr, text_plane_base, the font; A6 = VDP
| data port. Out: the cursor after the text, the layout words; A0 past the
| end byte, A1 = font_table_ptr, D0.w = the next cell's address, D1 = 0.
| Clobbers D2, D3 (D4, D5 with a tall font, D7 with a pause).
        CHANGES func_0B60B0, d0, d1, d2, d3, d4, d5, d7, a0, a1
func_0B60B0:
        bsr.s   func_0B6082
.next:  moveq   #0,d1
        move.b  (a0)+,d1
        bne.s   .code
        rts
.code:  cmpi.b  #13,d1
        beq.s   .newline
        cmpi.b  #8,d1
        beq.s   .back
        tst.b   d1
        bmi.s   .control
        bsr.w   func_0B6018                | a character
        addq.w  #1,(text_cursor).w
        addq.w  #2,d0
        cmpi.w  #64,(text_cursor).w
        bcs.s   .next
        clr.w   (text_cursor).w            | D0 is on the next row already
        addq.w  #1,(text_cursor+2).w
        cmpi.w  #32,(text_cursor+2).w
        bcs.s   .next
        clr.w   (text_cursor+2).w
        move.w  (text_plane_base).w,d0
        move.w  d0,(text_vram_addr).w
        bra.s   .next
.newline:
        move.w  (text_margin).w,(text_cursor).w
        addq.w  #1,(text_cursor+2).w
        move.w  (text_cursor+2).w,d0
        lsl.w   #7,d0
        move.w  (text_cursor).w,d2
        add.w   d2,d2
        add.w   d2,d0
        andi.w  #0x0FFE,d0                 | inside the 4 KB plane
        add.w   (text_plane_base).w,d0
        bra.s   .next
.back:  subq.w  #1,(text_cursor).w
        bpl.s   .erase
        clr.w   (text_cursor).w            | at the first column: nothing to erase
        bra.s   .next
.erase: subq.w  #2,d0
        moveq   #32,d1                     | a space
        bsr.w   func_0B6018
        bra.s   .next
.control:
        cmpi.b  #0xF8,d1
        beq.s   .language
        cmpi.b  #0xFF,d1
        beq.s   .attr
        cmpi.b  #0xFE,d1
        beq.s   .pause
        cmpi.b  #0xFD,d1
        beq.s   .column
        cmpi.b  #0xFC,d1
        beq.s   .row
        bra.w   .next                      | any other code: skipped
.language:
        bsr.w   func_0B6196
        bra.w   .next
.attr:  move.b  (a0)+,(text_attr).w        | the attribute's high byte
        bra.w   .next
.pause: moveq   #0,d7
        move.b  (a0)+,d7
        bsr.w   func_0B6230                | waits D7 + 1 blanks
        bra.w   .next
.column:
        moveq   #0,d1
        move.b  (a0)+,d1
        move.w  d1,(text_cursor).w
        bsr.w   func_0B608A
        bra.w   .next
.row:   moveq   #0,d1
        move.b  (a0)+,d1
        move.w  d1,(text_cursor+2).w
        bsr.w   func_0B608A
        bra.w   .next

        CODE    0x0B6196
| The language switch after a $F8 byte, which is followed by five 16-bit
| offsets (languages 1-5, stored byte by byte, not necessarily aligned):
| language 0 goes on after them, language n at language_text_base + its
| offset (signed).
| In: A0 = the offsets, language_index. Out: A0 = where printing goes on.
| Clobbers D1, D2.
        CHANGES func_0B6196, d1, d2, a0
func_0B6196:
        moveq   #0,d1
        move.b  (language_index).w,d1
        bne.s   .other
        lea     10(a0),a0
        rts
.other: subq.w  #1,d1
        add.w   d1,d1
        move.b  0(a0,d1.w),d2              | high byte
        lsl.w   #8,d2
        move.b  1(a0,d1.w),d2              | low byte
        lea     (language_text_base).l,a0
        adda.w  d2,a0
        rts
