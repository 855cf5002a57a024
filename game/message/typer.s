| The message typer: a text typed into the laid-out text area, a byte a
| frame: characters with a short sound, words moved whole to the next line
| when they do not fit, carriage returns, a full page handed to the page
| wait and erase before typing goes on at the top, and the control codes
| $80-$FF (attribute, pause, cursor column and row, the language's text, a
| page break, a password glyph). The text ends at a zero byte.
| A0 points at the next text byte throughout; the routines called keep D0
| and A0.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A159A
| The typing loop, a pass a frame; never returns: it leaves for the end of
| the text or the end of the phase. In: A0 = the text. Keeps A6 only.
        KEEPS   func_0A159A, a6
func_0A159A:
        jsr     (func_0B61C0).l
        addq.w  #1,(loop_counter_b).w
        tst.b   (msg_window_style).w
        bne.w   .cells
        bsr.w   func_0A16EE                | a button that may close it?
        bne.w   func_0A16A8                | the rest is not typed
.cells: bsr.w   func_0A177C                | the cursor taken off
        move.b  (a0)+,d0
.dispatch:
        tst.b   d0
        beq.w   func_0A1694                | the end of the text
        bmi.w   func_0A19D4                | a control code
        cmpi.b  #0x20,d0
        beq.s   .space
        cmpi.b  #0x0D,d0
        beq.w   .return
        bsr.w   func_0A17B4                | does the word fit?
        bra.s   .page
.space: move.w  (msg_cursor_col).w,d1      | dropped at a line's start
        cmp.w   (msg_text_left).w,d1
        beq.w   func_0A159A
        tst.b   (msg_line_mode).w
        bgt.s   .page
        cmp.w   (msg_line_start).w,d1
        beq.w   func_0A159A
.page:  tst.b   (msg_page_full).w
        beq.s   .draw
        bsr.w   func_0A1872                | the page wait
        bsr.w   func_0A18DC                | and erase
        bra.w   .dispatch                  | the same byte on the new page
.draw:  moveq   #0,d2
        move.b  d0,d2
        subi.w  #0x20,d2                   | the glyph's index
        beq.s   .silent
        move.w  d0,-(sp)
        moveq   #2,d0                      | the password music's sound
        cmpi.w  #9,(music_current).w
        bcc.s   .sound
        moveq   #0x3B,d0
.sound: jsr     (func_1FD922).l
        move.w  (sp)+,d0
.silent:
        tst.w   (font_tall_flag).w
        beq.s   .index
        add.w   d2,d2                      | the main font's word entries
.index: movea.l (font_table_ptr).w,a1
        move.w  (font_tile_base).w,d6
        add.w   0(a1,d2.w),d6              | the top half
        move.w  (font_tile_base).w,d5
        add.w   0x76(a1,d2.w),d5           | the bottom half
        bsr.w   func_0A1784
        move.w  (msg_cursor_col).w,d1
        cmp.w   (msg_text_right).w,d1
        bne.s   .next
        bsr.w   func_0A17F6                | the line's end
        bra.s   .cursor
.next:  addq.w  #2,d1
        andi.w  #0x7E,d1
        move.w  d1,(msg_cursor_col).w
.cursor:
        clr.w   (msg_saved_cells).w
        bsr.w   func_0A1726
        bra.w   func_0A159A
.return:
        cmpi.b  #0x0D,-2(a0)
        beq.s   .break                     | a second return: an empty line
        move.w  (msg_cursor_col).w,d1      | dropped at a line's start
        cmp.w   (msg_text_left).w,d1
        beq.w   func_0A159A
        tst.b   (msg_line_mode).w
        bgt.s   .break
        cmp.w   (msg_line_start).w,d1
        beq.w   func_0A159A
.break: bsr.w   func_0A17F6
        bra.w   func_0A159A
        ENDS_AT func_0A159A, 0x0A159A, 0x0A1694

        CODE    0x0A17B4
| The word-wrap test before a character: the cells left from the cursor to
| msg_text_right against the word's length (this character and the bytes
| after it up to $00, a code, a space or a return). A word that does not
| fit but fits a line goes to the next line; one longer than a line calls
| the empty hook and is split where the line ends.
| In: A0 = the byte after the character. Out: the cursor. Keeps D0 and
| A0; changes D1-D4, A1 and what the line break changes.
        CHANGES func_0A17B4, d1, d2, d3, d4, a1, func_0A17F6, func_0A147A
func_0A17B4:
        moveq   #0x7E,d4
        moveq   #0,d1
        move.w  (msg_cursor_col).w,d2
        move.w  (msg_text_right).w,d3
        addq.w  #2,d3
        and.w   d4,d3                      | one past the last cell
.count_cells: addq.w  #1,d1
        addq.w  #2,d2
        and.w   d4,d2
        cmp.w   d3,d2
        bne.s   .count_cells
        moveq   #1,d2                      | the word's length
        movea.l a0,a1
.length:
        move.b  (a1)+,d3
        ble.s   .measured                  | $00 or a code
        cmpi.b  #0x20,d3
        beq.s   .measured
        cmpi.b  #0x0D,d3
        beq.s   .measured
        addq.w  #1,d2
        bra.s   .length
.measured:
        cmp.w   d1,d2
        bls.s   .fits
        cmp.w   (msg_line_cells).w,d2
        bls.s   func_0A17F6                | to the next line
        bra.w   func_0A147A                | longer than a line
.fits:  rts

| A line break: the row two rows on, unless that is one of the box's last
| three rows (the frame's and the two above it): then the row stays and
| the page is full. The column by msg_line_mode: below a graphic from the
| box's left, beside it from msg_line_start (below it from msg_wide_row).
| In: the text area. Out: the cursor, msg_line_mode, msg_page_full.
| Keeps D0 and A0; changes D1-D6.
        CHANGES func_0A17F6, d1, d2, d3, d4, d5, d6
func_0A17F6:
        move.w  (msg_cursor_row).w,d1      | the old row
        move.w  (msg_box_bottom).w,d2
        subi.w  #0x80,d2
        andi.w  #0xF80,d2                  | the frame's row
        move.w  d2,d3
        subi.w  #0x80,d3
        andi.w  #0xF80,d3
        move.w  d3,d4
        subi.w  #0x80,d4
        andi.w  #0xF80,d4
        move.w  d1,d5
        addi.w  #0x100,d5
        andi.w  #0xF80,d5
        move.w  d5,(msg_cursor_row).w
        cmp.w   (msg_cursor_row).w,d4
        beq.s   .full
        cmp.w   (msg_cursor_row).w,d3
        beq.s   .full
        cmp.w   (msg_cursor_row).w,d2
        beq.s   .full
        move.w  (msg_line_start).w,d6
        tst.b   (msg_line_mode).w
        bmi.w   .column
        bgt.s   .below
        cmp.w   (msg_wide_row).w,d5
        bne.s   .column
        move.b  #1,(msg_line_mode).w       | below the graphic from here
.below: move.w  (msg_box_left).w,d6
        addi.w  #4,d6
        andi.w  #0x7E,d6
.column:
        move.w  d6,(msg_cursor_col).w
        rts
.full:  move.w  d1,(msg_cursor_row).w      | no room: the page is full
        move.b  #0xFF,(msg_page_full).w
        rts
        ENDS_AT func_0A17B4, 0x0A17B4, 0x0A1872

        CODE    0x0A193A
| A password glyph, code $80 + k with c and r: the glyph's four tiles from
| (4k + 1) OR password_glyph_attrs word k OR $8000, column-major at cell c,
| row r of the box, with effect $40 and a wait of up to 11 frames that
| Start, A, B or C ends early; codes $A0 and above do nothing. The cursor
| stays. In: D0.b = the code, A0 = c, r. Out: A0 past them, D0 kept.
| Changes D1-D7, A1 and what the plane writes and the wait change.
| The typer's callees keep D0 and A0, but the glyph code reads its two
| parameter bytes here, so A0 comes back past them.
        CHANGES func_0A193A, d1, d2, d3, d4, d5, d6, d7, a0, a1, func_0B59F6, func_0B6238
func_0A193A:
        cmpi.b  #0xA0,d0
        bcs.s   .glyph
        rts
.glyph: move.l  d0,-(sp)
        moveq   #0x40,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0                   | D0 kept whole
        moveq   #0x1F,d1
        and.b   d0,d1                      | k
        move.w  d1,d2
        add.w   d2,d2
        lea     (password_glyph_attrs).w,a1
        move.w  0(a1,d2.w),d6
        add.w   d2,d2
        addq.w  #1,d2
        or.w    d2,d6
        ori.w   #0x8000,d6                 | T
        moveq   #0,d3
        move.b  (a0)+,d3
        add.w   d3,d3
        add.w   (msg_box_left).w,d3
        andi.w  #0x7E,d3                   | c
        moveq   #0,d4
        move.b  (a0)+,d4
        lsl.w   #7,d4
        add.w   (msg_box_top).w,d4
        andi.w  #0xF80,d4                  | r
        move.w  d3,d7
        add.w   d4,d7
        jsr     (func_0B59F6).l            | T
        move.w  d6,d5
        addq.w  #2,d6
        move.w  d3,d7
        addq.w  #2,d7
        andi.w  #0x7E,d7
        add.w   d4,d7
        jsr     (func_0B59F6).l            | T + 2 to its right
        addq.w  #1,d6
        move.w  d4,d2
        addi.w  #0x80,d2
        andi.w  #0xF80,d2
        move.w  d3,d7
        addq.w  #2,d7
        andi.w  #0x7E,d7
        add.w   d2,d7
        jsr     (func_0B59F6).l            | T + 3 below right
        move.w  d5,d6
        addq.w  #1,d6
        move.w  d3,d7
        add.w   d2,d7
        jsr     (func_0B59F6).l            | T + 1 below
        moveq   #10,d7
        jmp     (func_0B6238).l            | up to 11 frames

| The control codes, a frame each (with their own waits): $FF n the
| attribute's high byte, $FE n a pause of n + 1 frames, $FD n and $FC n the
| cursor's cell and row in the box, $F8 the current language's text, $F0 a
| page break (Start ends a style-0 message there), the others through the
| glyph routine. In: D0.b = the code, A0 = its parameters. Keeps A6 only.
        KEEPS   func_0A19D4, a6
func_0A19D4:
        cmpi.b  #0xFF,d0
        beq.s   .attribute
        cmpi.b  #0xFE,d0
        beq.s   .pause
        cmpi.b  #0xFD,d0
        beq.s   .cell_column
        cmpi.b  #0xFC,d0
        beq.s   .row
        cmpi.b  #0xF8,d0
        beq.s   .language
        cmpi.b  #0xF0,d0
        beq.s   .page_break
        bsr.w   func_0A193A
        bra.w   func_0A159A
.attribute:
        move.b  (a0)+,(text_attr).w
        bra.w   func_0A159A
.pause: moveq   #0,d7
        move.b  (a0)+,d7
        jsr     (func_0B6230).l
        bra.w   func_0A159A
.cell_column:
        moveq   #0,d1
        move.b  (a0)+,d1
        add.w   d1,d1
        add.w   (msg_box_left).w,d1
        andi.w  #0x7E,d1
        move.w  d1,(msg_cursor_col).w
        bra.w   func_0A159A
.row:   moveq   #0,d1
        move.b  (a0)+,d1
        lsl.w   #7,d1
        add.w   (msg_box_top).w,d1
        andi.w  #0xF80,d1
        move.w  d1,(msg_cursor_row).w
        bra.w   func_0A159A
.language:
        jsr     (func_0B6196).l            | A0 to the language's text
        bra.w   func_0A159A
.page_break:
        bsr.w   func_0A1872                | the page wait
        tst.b   (msg_window_style).w
        bne.s   .erase
        tst.b   (button_flags).w           | Start
        bne.w   func_0A1694
.erase: bsr.w   func_0A18DC
        bra.w   func_0A159A
        ENDS_AT func_0A193A, 0x0A193A, 0x0A1A66
