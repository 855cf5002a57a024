| The text pages of the long ending: a title picture on plane B for one
| page time, then each page of the page script: a framed box and a small
| decoration on plane B, an animated sprite picture, and the page's text
| typed into the box on plane A a character every eighth frame. A page
| lasts 500 frames whatever its text; then the palette fades out, plane A
| is cleared, a new palette fades in and the next page is drawn. No button
| is read. The context record stays in A5, A6 is the VDP data port.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C4BAA
| The screen. In: A6. Out: A5 = text_page_context; D0-D7, A0-A4 and USP
| (the sprite table build's scratch) changed.
        CHANGES func_0C4BAA, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
func_0C4BAA:
        bsr.w   func_0C4BB4
        bsr.w   func_0C4BFC
        rts

| The set-up: faded out, VRAM and VSRAM cleared, the tiles, the font and
| the printer's settings, the registers, the title picture and the
| title's palettes fading in. Out: A5 = text_page_context. Changes what
| the steps change.
        CHANGES func_0C4BB4, func_0B5DEA, func_0B6B38, func_0C1E7A, func_0C4CB0, func_0AE248, func_0AE264, func_0C4CD8, func_0C4CF2, func_0C4D56, func_0A3A3A, func_0C4E8C, func_0C4E64, func_0AE234
func_0C4BB4:
        jsr     (func_0B5DEA).l            | the queue emptied
        jsr     (func_0B6B38).l            | fade to the fade-out palette
        bsr.w   func_0C1E7A                | to its end
        bsr.w   func_0C4CB0                | the context, camera and view
        jsr     (func_0AE248).l            | VRAM cleared
        jsr     (func_0AE264).l            | VSRAM cleared
        bsr.w   func_0C4CD8                | picture and frame tiles
        bsr.w   func_0C4CF2                | the font, the printer
        bsr.w   func_0C4D56                | the registers
        jsr     (func_0A3A3A).l            | the sprite output reset
        bsr.w   func_0C4E8C                | the title picture
        bsr.w   func_0C4E64                | the title's palettes
        move.w  #0x100,(sprite_tile_config).w
        jsr     (func_0AE234).l
        rts

| The page loop: the title phase, then each page record from the second
| on until a zero long. A frame: the wait, the queue, the fade and the
| palette; the stepper on every eighth frame; the picture animated and the
| sprite table built when there is one; the page's 500 frames counted.
| The page's end starts the fade-out once, and the frame its fade ends
| clears plane A, fades the next palettes in and draws the next page.
| In: A5 = text_page_context, its timer and flag clear.
| Keeps A6; every other register, USP too, may change.
        CHANGES func_0C4BFC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, usp
| The sprite table build gives A6 back as the VDP port it came in as.
        CONTRACT_EXCEPT func_0C4BFC, func_0A3336, reload, a6
func_0C4BFC:
        lea     text_page_script(pc),a4
        move.w  #500,page_timer(a5)
.frame: jsr     (func_0B61C0).l
        jsr     (func_0B5D3E).l            | the DMA queue
        jsr     (func_0B6A4A).l            | a fade step
        jsr     (func_0B687E).l            | the palette
        moveq   #7,d0
        and.w   (frame_counter).w,d0
        bne.s   .typed
        move.l  a4,-(sp)
        jsr     (func_0AE2A4).l            | the next character
        movea.l (sp)+,a4
.typed: move.l  #0xFFFF5874,(display_record_ptr).l
        move.l  page_picture_list(a5),d1
        beq.s   .shown                     | the title phase: no sprite
        movem.l a4-a5,-(sp)
        lea     page_picture(a5),a0
        movea.l d1,a1
        move.w  page_picture+object_slot_word(a5),d0
        jsr     (func_0B75F6).l            | animated, its display records
        jsr     (func_0A3336).l            | the sprite table
        movem.l (sp)+,a4-a5
.shown: subq.w  #1,page_timer(a5)
        bcc.s   .frame                     | it was not 0 yet
        clr.w   page_timer(a5)
        tst.b   page_fade_started(a5)
        bne.s   .fading
        bsr.w   func_0C4E04                | the fade-out, once
        st.b    page_fade_started(a5)
.fading:
        tst.b   (palette_fade_count).w
        bne.s   .frame
        bsr.w   func_0C4D3C                | plane A cleared
        bsr.w   func_0C4E2C                | the next palettes
        clr.b   page_fade_started(a5)
        lea     12(a4),a4
        tst.l   (a4)
        beq.s   .done                      | the script's end
        jsr     (func_0B61C0).l
        bsr.w   func_0C4EC4                | the background
        bsr.w   func_0C4EA8                | the decoration
        bsr.w   func_0C4EFA                | the box
        bsr.w   func_0C4D9A                | the picture
        move.w  #500,page_timer(a5)
        move.l  4(a4),(text_ptr).w         | the page's text
        bra.w   .frame
.done:  rts

| The context cleared (A5 := text_page_context), the camera and layer A's
| view at 0, the display attribute mask whole. Clobbers D0, A0.
        CHANGES func_0C4CB0, d0, a0, a5
func_0C4CB0:
        lea     (text_page_context).w,a5
        movea.l a5,a0
        move.w  #66,d0
.context:
        clr.w   (a0)+
        dbf     d0,.context
        clr.l   (camera_x).w
        clr.l   (camera_y).w
        clr.w   (layer_a+layer_view_x).w
        clr.w   (layer_a+layer_view_y).w
        move.w  #0xFFFF,(display_attr_word).w
        rts

| The picture and frame tiles to VRAM $0020 (tiles 1-178). Clobbers D0-D3,
| and D4 through the transfer.
        CHANGES func_0C4CD8, d0, d1, d2, d3, func_0B5E08
func_0C4CD8:
        move.l  #page_tiles,d0
        moveq   #0x20,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #2848,d3                   | words
        jsr     (func_0B5E08).l            | immediate DMA
        rts

| The font to VRAM $F000 and the printer's settings: one cell a
| character, tiles from $780, the font table, plane A, palette line 3,
| the cursor at 0 and no text. Clobbers D0-D3, and D4 through the
| transfer.
        CHANGES func_0C4CF2, d0, d1, d2, d3, func_0B5E08
func_0C4CF2:
        move.l  #page_font_tiles,d0
        move.l  #0xF000,d1
        move.l  #0x40000080,d2             | VRAM write
        move.w  #816,d3                    | words
        jsr     (func_0B5E08).l            | immediate DMA
        move.w  #0,(font_tall_flag).w
        move.w  #0x780,(font_tile_base).w
        move.l  #page_font_table,(font_table_ptr).w
        move.w  #0xC000,(text_plane_base).w
        move.w  #0x6000,(text_attr).w
        clr.w   (text_cursor).w
        clr.w   (text_cursor+2).w
        clr.l   (text_ptr).w
        rts

| Plane A cleared: a DMA fill of 4096 zero bytes from VRAM $C000.
| Clobbers D0-D3, and D4 through the fill.
        CHANGES func_0C4D3C, d0, d1, d2, d3, func_0B5EBC
func_0C4D3C:
        move.l  #0xC000,d0
        moveq   #0,d1                      | fill byte
        move.l  #0x40000080,d2             | VRAM write
        move.w  #4096,d3                   | bytes
        jsr     (func_0B5EBC).l            | DMA fill
        rts

| The screen's registers: whole-screen scrolls, 40 cells, 64 x 32 planes,
| H-scroll table $A000, plane A $C000, plane B $E000, sprites $B000, no
| window (its table at $A000), the backdrop line 3 colour 0. In: A6.
        CHANGES func_0C4D56
func_0C4D56:
        move.w  #0x8B00,4(a6)
        move.w  #0x8C81,4(a6)
        move.w  #0x9001,4(a6)
        move.w  #0x8D28,4(a6)
        move.w  #0x8230,4(a6)
        move.w  #0x8407,4(a6)
        move.w  #0x8558,4(a6)
        move.w  #0x9100,4(a6)
        move.w  #0x9200,4(a6)
        move.w  #0x8328,4(a6)
        move.w  #0x8730,4(a6)
        rts

| The page's picture: the record cleared, its animation list from the
| descriptor's offset into anim_bank and the frame delay, sprite slot 76,
| X = w x 4 + 128 and Y = h x 8 + 40 with the record's signed adjustments,
| tile word $34C8, drawn unmirrored. In: A4 = page record, A5.
| Clobbers D0, D1, A0, A1.
        CHANGES func_0C4D9A, d0, d1, a0, a1
func_0C4D9A:
        lea     page_picture(a5),a0
        move.w  #64,d0
.picture:
        clr.w   (a0)+
        dbf     d0,.picture
        movea.l (a4),a0                    | the descriptor
        lea     (anim_bank).l,a1
        adda.w  (a0),a1
        move.l  a1,page_picture_list(a5)
        move.b  2(a0),page_picture+object_frame_length(a5)
        move.w  #76,page_picture+object_slot_word(a5)
        moveq   #0,d0
        move.b  8(a4),d0
        add.w   d0,d0
        add.w   d0,d0
        addi.w  #128,d0
        move.b  10(a4),d1
        ext.w   d1
        add.w   d1,d0
        move.w  d0,page_picture+object_x(a5)
        moveq   #0,d0
        move.b  9(a4),d0
        lsl.w   #3,d0
        addi.w  #40,d0
        move.b  11(a4),d1
        ext.w   d1
        add.w   d1,d0
        move.w  d0,page_picture+object_y(a5)
        move.w  #0x34C8,page_picture+object_bucket(a5)
        st.b    page_picture+object_facing_x(a5)
        st.b    page_picture+object_facing_y(a5)
        rts

| The page fade-out: every line toward page_fade_palette.
        CHANGES func_0C4E04, func_0B697C
func_0C4E04:
        move.l  #page_fade_palette,(palette_source_ptrs).w
        move.l  #page_fade_palette,(palette_source_ptrs+4).w
        move.l  #page_fade_palette,(palette_source_ptrs+8).w
        move.l  #page_fade_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l
        rts

| A page's palettes fading in: lines 0-2 as the title's, line 3 one of
| the four page palettes by the low two bits of a random step, whose
| address is formed in A0.
        CHANGES func_0C4E2C, d0, a0, func_0B676A, func_0B697C
func_0C4E2C:
        move.l  #script_text_palette,(palette_source_ptrs).w
        move.l  #page_palette_1,(palette_source_ptrs+4).w
        move.l  #script_text_palette,(palette_source_ptrs+8).w
        jsr     (func_0B676A).l            | the random step
        andi.w  #3,d0
        lsl.w   #5,d0
        lea     (page_palettes).l,a0
        adda.w  d0,a0
        move.l  a0,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l
        rts

| The title's palettes fading in.
        CHANGES func_0C4E64, func_0B697C
func_0C4E64:
        move.l  #script_text_palette,(palette_source_ptrs).w
        move.l  #page_palette_1,(palette_source_ptrs+4).w
        move.l  #script_text_palette,(palette_source_ptrs+8).w
        move.l  #title_palette,(palette_source_ptrs+12).w
        jsr     (func_0B697C).l
        rts

| The title picture: 14 x 18 cells at plane B row 5, column 13.
        CHANGES func_0C4E8C, d0, d1, d2, d3, a0, a1, func_0C4F90
func_0C4E8C:
        lea     (title_picture_map).l,a0
        movea.l #0xE29A,a1
        move.w  #0x6001,d0
        moveq   #14,d1
        moveq   #18,d2
        moveq   #2,d3
        bsr.w   func_0C4F90
        rts

| The decoration: 7 x 4 cells at row 18, column 19. Leaves D0 = $6001 for
| the box.
        CHANGES func_0C4EA8, d0, d1, d2, d3, a0, a1, func_0C4F90
func_0C4EA8:
        lea     (decoration_map).l,a0
        movea.l #0xE926,a1
        move.w  #0x6001,d0
        moveq   #7,d1
        moveq   #4,d2
        moveq   #2,d3
        bsr.w   func_0C4F90
        rts

| The page background over the title: the fill word in 13 x 18 cells at
| row 5, column 14, the edge word in 1 x 18 at column 13.
        CHANGES func_0C4EC4, d0, d1, d2, d3, a0, a1, func_0C4F90
func_0C4EC4:
        lea     (page_bg_fill).l,a0
        movea.l #0xE29C,a1
        move.w  #0x6001,d0
        moveq   #13,d1
        moveq   #18,d2
        moveq   #0,d3
        bsr.w   func_0C4F90
        lea     (page_bg_edge).l,a0
        movea.l #0xE29A,a1
        move.w  #0x6001,d0
        moveq   #1,d1
        moveq   #18,d2
        moveq   #0,d3
        bsr.w   func_0C4F90
        rts

| The text box of the page record at A4 (w = +8, h = +9): the tab at row
| 4 (columns 14-15) and row 5 (column 14), the top row at row 5, h + 1
| body rows, the bottom row, columns 15 to 16 + w. In: D0 = $6001.
        CHANGES func_0C4EFA, d3, d7, func_0C4F90, func_0C4FDC
func_0C4EFA:
        lea     (page_box_tab).l,a0
        movea.l #0xE21C,a1                 | row 4, column 14
        moveq   #2,d1
        moveq   #1,d2
        moveq   #2,d3
        bsr.w   func_0C4F90
        lea     (page_box_tab_foot).l,a0
        movea.l #0xE29C,a1                 | row 5, column 14
        moveq   #1,d1
        moveq   #1,d2
        moveq   #0,d3
        bsr.w   func_0C4F90
        lea     (page_box_top).l,a0
        movea.l #0xE29E,a1                 | row 5, column 15
        moveq   #0,d1
        move.b  8(a4),d1
        moveq   #1,d2
        bsr.w   func_0C4FDC
        movea.l #0xE31E,a1                 | row 6, column 15
        moveq   #0,d7
        move.b  9(a4),d7                   | h + 1 body rows
.body:  lea     (page_box_body).l,a0
        moveq   #0,d1
        move.b  8(a4),d1
        moveq   #1,d2
        move.l  a1,-(sp)
        bsr.w   func_0C4FDC
        movea.l (sp)+,a1
        lea     128(a1),a1
        dbf     d7,.body
        lea     (page_box_bottom).l,a0
        moveq   #0,d1
        move.b  8(a4),d1
        moveq   #1,d2
        bsr.w   func_0C4FDC
        rts
| The rest of the room is unused.
        .rept   10
        illegal
        .endr

| The rectangle writer: D2 rows of D1 cells from VRAM A1 (rows 128 bytes
| apart), each cell ((m & $7FF) + D0) | (m & $F800) of the map word m at
| A0, A0 moved on by D3 a cell (2: a map; 0: one word everywhere).
| In: A0, A1, D0, D1 >= 1, D2 >= 1, D3, A6. Out: D1 = width - 1; D0 and D3
| kept. Clobbers D2, D4-D6, A0, A1.
        CHANGES func_0C4F90, d1, d2, d4, d5, d6, a0, a1
func_0C4F90:
        subq.w  #1,d1
        subq.w  #1,d2
        move.w  #0x8F02,4(a6)              | auto-increment 2
.rect_row:
        move.l  a1,d4                      | the VRAM write command of A1
        andi.l  #0x3FFF,d4
        swap    d4
        move.w  a1,d5
        rol.w   #2,d5
        andi.w  #3,d5
        or.w    d5,d4
        ori.l   #0x40000000,d4
        move.l  d4,4(a6)
        move.w  d1,d6
.rect_cell:
        move.w  (a0),d4
        adda.w  d3,a0
        move.w  d4,d5
        andi.w  #0x07FF,d4
        add.w   d0,d4
        andi.w  #0xF800,d5
        or.w    d5,d4
        move.w  d4,(a6)
        dbf     d6,.rect_cell
        lea     128(a1),a1
        dbf     d2,.rect_row
        rts

| The three-piece row writer: D2 rows, each the left word, D1 middles and
| the right word of the next three map words at A0, written as the
| rectangle writer writes them. In: A0, A1, D0, D1 >= 1, D2 >= 1, A6.
| Out: D1 = middles - 1; D0 and D3 kept. Clobbers D2, D4-D6, A0, A1.
        CHANGES func_0C4FDC, d1, d2, d4, d5, d6, a0, a1
func_0C4FDC:
        subq.w  #1,d1
        subq.w  #1,d2
        move.w  #0x8F02,4(a6)              | auto-increment 2
.piece_row:
        move.w  a1,d4                      | the VRAM write command of A1
        andi.w  #0x3FFF,d4
        ori.w   #0x4000,d4
        swap    d4
        move.w  a1,d4
        rol.w   #2,d4
        andi.w  #3,d4
        move.l  d4,4(a6)
        move.w  (a0)+,d4                   | the left piece
        move.w  d4,d5
        andi.w  #0xF800,d5
        eor.w   d5,d4
        add.w   d0,d4
        or.w    d5,d4
        move.w  d4,(a6)
        move.w  (a0)+,d4                   | the middle piece
        move.w  d4,d5
        andi.w  #0xF800,d5
        eor.w   d5,d4
        add.w   d0,d4
        or.w    d5,d4
        move.w  d1,d6
.piece_mid:
        move.w  d4,(a6)
        dbf     d6,.piece_mid
        move.w  (a0)+,d4                   | the right piece
        move.w  d4,d5
        andi.w  #0xF800,d5
        eor.w   d5,d4
        add.w   d0,d4
        or.w    d5,d4
        move.w  d4,(a6)
        adda.l  #128,a1
        dbf     d2,.piece_row
        rts
        ENDS_AT func_0C4BAA, 0x0C4BAA, 0x0C5040
