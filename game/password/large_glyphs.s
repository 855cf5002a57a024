| The large glyphs of the password screens: 16 x 16 pixels, four tiles in
| column-major order (top-left, bottom-left, top-right, bottom-right),
| recoloured byte by byte on their way to VRAM through the VDP data port,
| and their four name-table words at a cell of the keyboard grid. A6 holds
| the data port ($C00000) throughout; the drawing routines set the
| auto-increment to 2 themselves, the two workers count on it.
| A VRAM write address is set from the low word a of a register by the same
| eight instructions each time: the low word pushed, the halves swapped and
| the low word fetched back, rotated and masked into the VRAM-write command
| ($4000 + (a & $3FFF) above a >> 14) for the control port, and popped
| back, so that the register keeps a under $4000 + (a & $3FFF).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C21A6
| Draws the 22 characters of password_chars into 22 glyph slots of 128
| bytes from VRAM D0: a character in the colours of its page (bits 6-5)
| from the font (bits 4-0), a code with bit 7 set as the empty graphic.
| In: D0.w = VRAM address of slot 0, A6 = the data port.
| Out: D0 + 22 x 128, A1 past password_chars, D4 = $0000FFFF.
| Clobbers A0, D1-D3, D6, D7.
        CHANGES func_0C21A6, d0, d1, d2, d3, d4, d6, d7, a0, a1
func_0C21A6:
        move.w  #0x8F02,4(a6)              | auto-increment 2
        lea     (password_chars).w,a1
        moveq   #21,d4
.char:  move.b  (a1)+,d1
        bmi.w   .empty
        moveq   #0,d2
        move.b  d1,d2
        andi.b  #0x60,d2
        lsr.b   #5,d2                      | the page
        move.b  password_page_right_bits(pc,d2.w),d3
        move.b  password_page_left_bits(pc,d2.w),d2
        andi.w  #0x1F,d1
        mulu.w  #128,d1
        lea     (large_glyph_font).l,a0
        adda.l  d1,a0
        AT      0x0C21DA
        bsr.w   func_0C260E
.next:  addi.l  #128,d0
        dbf     d4,.char
        AT      0x0C21E8
        rts

        .fill   4,2,0x4AFC                 | password_page_left_bits, _right_bits (cartridge data)
| A code with bit 7 set: the empty graphic, copied by its own loop that
| keeps every bit of a non-zero pixel and ORs in no page colour.
.empty: movem.l d0-d4,-(sp)
        move.w  #0x8F02,4(a6)
        move.w  d0,-(sp)                   | the VRAM write address
        swap    d0
        move.w  (sp),d0
        rol.w   #2,d0
        andi.l  #0x3FFF0003,d0
        ori.l   #0x40000000,d0
        move.l  d0,4(a6)
        move.w  (sp)+,d0
        lea     (empty_glyph_graphic).l,a0
        move.w  #63,d2
.word:
        move.b  (a0),d7                    | left pixel whole
        andi.b  #0xF0,d7
        bne.s   1f
        move.b  (password_empty_fill).l,d7 | 0: the left fill byte
1:      move.b  (a0)+,d6                   | right pixel whole
        andi.b  #0x0F,d6
        bne.s   2f
        move.b  (password_empty_fill+1).l,d6
2:      or.b    d6,d7
        lsl.w   #8,d7
        move.b  (a0),d7                    | left pixel whole
        andi.b  #0xF0,d7
        bne.s   3f
        move.b  (password_empty_fill).l,d7 | 0: the left fill byte
3:      move.b  (a0)+,d6                   | right pixel whole
        andi.b  #0x0F,d6
        bne.s   4f
        move.b  (password_empty_fill+1).l,d6
4:      or.b    d6,d7
        move.w  d7,(a6)
        dbf     d2,.word
        movem.l (sp)+,d0-d4
        bra.w   .next
        ENDS_AT func_0C21A6, 0x0C21A6, 0x0C226C

        CODE    0x0C248A
| The keyboard's redraw after a page change, two glyphs a frame in font
| order, in the colours of the page as it is now; nothing at all while no
| redraw is under way.
| In: the redraw fields, password_keyboard_page, A6 = the data port.
| Out: the redraw fields moved on by two glyphs.
| Clobbers (when it draws) A0-A2, D0-D4, D6, D7.
        CHANGES func_0C248A, d0, d1, d2, d3, d4, d6, d7, a0, a1, a2
func_0C248A:
        tst.w   (password_redraw_count).l
        bne.s   .draw
        rts
.draw:  move.w  #0x8F02,4(a6)              | auto-increment 2
        movea.l (password_redraw_cells).l,a1
        movea.l (password_redraw_source).l,a0
        move.l  (password_redraw_vram).l,d0
        moveq   #0,d1
        move.b  (password_keyboard_page).l,d1
        lsl.w   #2,d1
        lea     redraw_page_colours(pc,d1.w),a2
        moveq   #0,d2
        move.b  (a2)+,d2                   | left OR byte
        move.b  (a2)+,d3                   | right OR byte
        move.w  (a2),d4                    | name-table attribute
        AT      0x0C24C2
        bsr.w   func_0C260E
        AT      0x0C24C6
        bsr.w   func_0C255E
        AT      0x0C24CA
        addi.l  #128,d0
        AT      0x0C24D0
        bsr.w   func_0C260E
        AT      0x0C24D4
        bsr.w   func_0C255E
        AT      0x0C24D8
        addi.l  #128,d0
        subq.w  #2,(password_redraw_count).l
        move.l  a1,(password_redraw_cells).l
        move.l  a0,(password_redraw_source).l
        move.l  d0,(password_redraw_vram).l
        rts
        ENDS_AT func_0C248A, 0x0C248A, 0x0C24F8

        CODE    0x0C2508
| The whole keyboard in the colours of the current page: font glyph n to
| VRAM $0B20 + 128 x n and shown at the cell of keyboard_positions record n.
| In: password_keyboard_page, A6 = the data port.
| Out: D0 = $00001B20, A0 past the font, A1 past the cell list,
| D5.w = $FFFF. Clobbers A2, D1-D4, D6, D7.
        CHANGES func_0C2508, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2
func_0C2508:
        move.w  #0x8F02,4(a6)              | auto-increment 2
        lea     (keyboard_positions).l,a1
        lea     (large_glyph_font).l,a0
        move.l  #0x0B20,d0
        moveq   #0,d1
        move.b  (password_keyboard_page).l,d1
        lsl.w   #2,d1
        lea     keyboard_page_colours(pc,d1.w),a2
        moveq   #0,d2
        move.b  (a2)+,d2                   | left OR byte
        move.b  (a2)+,d3                   | right OR byte
        move.w  (a2),d4                    | name-table attribute
        move.w  #31,d5
        AT      0x0C253A
.glyph: bsr.w   func_0C260E
        AT      0x0C253E
        bsr.w   func_0C255E
        AT      0x0C2542
        addi.l  #128,d0
        dbf     d5,.glyph
        rts
        ENDS_AT func_0C2508, 0x0C2508, 0x0C254E

        CODE    0x0C255E
| Shows a glyph at a cell of the keyboard grid: its four tiles T, T + 1
| (below), T + 2 (right), T + 3 (below-right) at name-table address
| $C10A + 384 x row + 8 x column, each after its own address set-up.
| In: A1 = the cell record (column byte, row byte), D0 = VRAM address of
| the glyph's first tile (its high word may hold what func_0C260E leaves),
| D4.w = attribute bits, A6 = the data port, auto-increment 2.
| Out: A1 + 2. Clobbers D6, D7.
        CHANGES func_0C255E, d6, d7, a1
func_0C255E:
        moveq   #0,d6
        moveq   #0,d7
        move.b  (a1)+,d6                   | column
        move.b  (a1)+,d7                   | row
        lsl.w   #3,d6
        addi.w  #10,d6
        lsl.w   #7,d7
        move.w  d7,-(sp)
        add.w   d7,d7
        add.w   (sp)+,d7                   | 384 x row
        addi.w  #0x0100,d7
        add.w   d6,d7
        subi.w  #0x4000,d7                 | in the plane at $C000
        move.l  d0,d6
        asr.l   #5,d6                      | the tile number
        or.w    d4,d6
        move.w  d7,-(sp)                   | the VRAM write address
        swap    d7
        move.w  (sp),d7
        rol.w   #2,d7
        andi.l  #0x3FFF0003,d7
        ori.l   #0x40000000,d7
        move.l  d7,4(a6)
        move.w  (sp)+,d7
        move.w  d6,(a6)
        addi.l  #0x80,d7                   | the cell below
        addq.w  #1,d6
        move.w  d7,-(sp)                   | the VRAM write address
        swap    d7
        move.w  (sp),d7
        rol.w   #2,d7
        andi.l  #0x3FFF0003,d7
        ori.l   #0x40000000,d7
        move.l  d7,4(a6)
        move.w  (sp)+,d7
        move.w  d6,(a6)
        subi.l  #0x7E,d7                   | the cell right of the first
        addq.w  #1,d6
        move.w  d7,-(sp)                   | the VRAM write address
        swap    d7
        move.w  (sp),d7
        rol.w   #2,d7
        andi.l  #0x3FFF0003,d7
        ori.l   #0x40000000,d7
        move.l  d7,4(a6)
        move.w  (sp)+,d7
        move.w  d6,(a6)
        addi.l  #0x80,d7                   | below that
        addq.w  #1,d6
        move.w  d7,-(sp)                   | the VRAM write address
        swap    d7
        move.w  (sp),d7
        rol.w   #2,d7
        andi.l  #0x3FFF0003,d7
        ori.l   #0x40000000,d7
        move.l  d7,4(a6)
        move.w  (sp)+,d7
        move.w  d6,(a6)
        AT      0x0C260C
        rts

| Recolours a font glyph on its way to VRAM: 128 source bytes, 64 words
| through the data port, four passes of 16 word steps.
| In: D0.w = VRAM address, A0 = the glyph, D2.b/D3.b = the left/right OR
| bytes, password_glyph_fill, A6 = the data port, auto-increment 2.
| Out: A0 + 128, D0's high word = $4000 + (address & $3FFF), D1 = $0000FFFF.
| Clobbers D6, D7.
        CHANGES func_0C260E, d0, d1, d6, d7, a0
func_0C260E:
        move.w  d0,-(sp)                   | the VRAM write address
        swap    d0
        move.w  (sp),d0
        rol.w   #2,d0
        andi.l  #0x3FFF0003,d0
        ori.l   #0x40000000,d0
        move.l  d0,4(a6)
        move.w  (sp)+,d0
        moveq   #3,d1
.pass:
        .rept   16                         | a word step: two source bytes
        move.b  (a0),d7                    | left pixel: its shade, bits 6-4
        andi.b  #0x70,d7
        bne.s   1f
        move.b  (password_glyph_fill).l,d7 | shade 0: the left fill byte
        bra.s   2f
1:      or.b    d2,d7
2:      move.b  (a0)+,d6                   | right pixel: its shade, bits 2-0
        andi.b  #0x07,d6
        bne.s   3f
        move.b  (password_glyph_fill+1).l,d6
        bra.s   4f
3:      or.b    d3,d6
4:      or.b    d6,d7                      | the two ORed whole
        lsl.w   #8,d7
        move.b  (a0),d7                    | left pixel: its shade, bits 6-4
        andi.b  #0x70,d7
        bne.s   5f
        move.b  (password_glyph_fill).l,d7 | shade 0: the left fill byte
        bra.s   6f
5:      or.b    d2,d7
6:      move.b  (a0)+,d6                   | right pixel: its shade, bits 2-0
        andi.b  #0x07,d6
        bne.s   7f
        move.b  (password_glyph_fill+1).l,d6
        bra.s   8f
7:      or.b    d3,d6
8:      or.b    d6,d7                      | the two ORed whole
        move.w  d7,(a6)
        .endr
        dbf     d1,.pass
        AT      0x0C2B2E
        rts
        ENDS_AT func_0C255E, 0x0C255E, 0x0C2B30
