| The screen helpers that the front end, the password and map screens and
| the presentation screens share: a reset to a blank displayed screen, the
| per-frame wait that also runs the palette fade, the upload and the DMA
| queue, the loader of one shared picture, and the writer of a rectangle of
| name-table words.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C1E36
| Resets the screen: planes A, B and the window cleared, no sprite, both
| planes' scroll words 0 in whole-screen mode, the plain screens' VDP
| set-up, the zero scroll values sent, the display on. The palettes are
| left alone. In: A6 = VDP data port. Out: registers as the routines
| called leave them.
        CHANGES func_0C1E36, func_0B581C, func_0B5832, func_0B5848, func_0B5894, func_0B5952, func_0B5AE6, func_0B5C3C
func_0C1E36:
        jsr     (func_0B581C).l            | plane A cleared
        jsr     (func_0B5832).l            | plane B
        jsr     (func_0B5848).l            | the window
        jsr     (func_0B5894).l            | the sprite table
        clr.l   (layer_a+30).w             | hscroll and vscroll words of both planes
        clr.l   (layer_b+30).w
        clr.b   (vdp_scroll_mode).w
        jsr     (func_0B5952).l            | the plain screens' registers
        jsr     (func_0B5AE6).l            | the horizontal scroll
        jsr     (func_0B5C3C).l            | the vertical scroll
        ori.w   #0x0040,(vdp_reg1_mirror).w
        move.w  (vdp_reg1_mirror).w,4(a6)  | display on
        rts

| Waits for the next vertical blank and runs a fade step, the palette
| upload and the DMA queue; again while a fade is running, so a screen
| that has started a fade returns when it is done.
| In: A6 = VDP data port. Out: palette_fade_count = 0.
        CHANGES func_0C1E7A, func_0B61C0, func_0B6A4A, func_0B687E, func_0B5D3E
func_0C1E7A:
        jsr     (func_0B61C0).l            | the next vertical blank
        jsr     (func_0B6A4A).l            | a fade step
        jsr     (func_0B687E).l            | the palette upload
        jsr     (func_0B5D3E).l            | the DMA queue
        tst.b   (palette_fade_count).w
        bne.s   func_0C1E7A
        rts

| Loads the shared picture: its tiles unpacked into picture_buffer and sent
| to VRAM $22E0 (tile $117), its 40 x 28 name table into plane B with the
| base $6117 (tile $117, palette line 3), and its four palettes as the
| sources of a fade, which the caller starts.
| In: A6 = VDP data port. Out: palette_source_ptrs. Clobbers D0-D6, A0, A1.
        CHANGES func_0C1E9A, d0, d1, d2, d3, d4, d5, d6, a0, a1, func_0B6D3E, func_0B5E08, func_0C1F08
func_0C1E9A:
        lea     (shared_picture_packed).l,a0
        lea     (picture_buffer-0x1000000).l,a1 | sign-extended: $FFFF406E
        jsr     (func_0B6D3E).l            | D0 = the unpacked length
        move.l  d0,-(sp)
        move.l  #picture_buffer,d0
        move.l  #0x22E0,d1
        move.l  #0x40000080,d2             | VRAM write by DMA
        move.l  (sp)+,d3
        asr.l   #1,d3                      | words: an odd last byte is left out
        jsr     (func_0B5E08).l
        lea     (shared_picture_names).l,a0
        lea     (0xE000).l,a1              | plane B
        move.w  #0x6117,d0
        move.w  #40,d1
        move.w  #28,d2
        bsr.w   func_0C1F08
        move.l  #shared_picture_palette_0,(palette_source_ptrs).w
        move.l  #shared_picture_palette_1,(palette_source_ptrs+4).w
        move.l  #shared_picture_palette_2,(palette_source_ptrs+8).w
        move.l  #shared_picture_palette_3,(palette_source_ptrs+12).w
        rts

| Writes a block of name-table words into a plane 64 cells wide, row by
| row: each word's tile number (bits 0-10) plus the base word, added on 16
| bits so that a carry runs into the attribute bits, OR the word's own
| attribute bits (11-15).
| In: A0 = the block, A1 = VRAM address of its top-left cell (low word),
| D0.w = base word, D1.w = width, D2.w = height (both at least 1), A6 = VDP
| data port. Out: A0 past the block, A1 + 128 x height, D1.w = width - 1,
| D2.w = $FFFF, register 15 = 2. Clobbers D4-D6.
        CHANGES func_0C1F08, d1, d2, d4, d5, d6, a0, a1
func_0C1F08:
        subq.w  #1,d1
        subq.w  #1,d2
        move.w  #0x8F02,4(a6)              | auto-increment 2
.row:   move.l  a1,d6                      | the row's VRAM-write command
        move.w  d6,-(sp)
        swap    d6
        move.w  (sp),d6
        rol.w   #2,d6
        andi.l  #0x3FFF0003,d6
        ori.l   #0x40000000,d6
        move.l  d6,4(a6)
        move.w  (sp)+,d6
        move.w  d1,-(sp)
.cell:  move.w  (a0)+,d4
        move.w  d4,d5
        andi.w  #0x07FF,d4                 | the tile number
        andi.w  #0xF800,d5                 | its flips, palette line and priority
        add.w   d0,d4
        or.w    d5,d4
        move.w  d4,(a6)
        dbf     d1,.cell
        move.w  (sp)+,d1
        lea     128(a1),a1                 | the next row
        dbf     d2,.row
        rts
