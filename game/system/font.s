| The font load (the packed font unpacked, optionally with colour 14 made
| transparent, and sent to VRAM from $F000 as the current font), the
| colour replacement it uses, and the plane-size code of the one-time plane
| set-up.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B59D0
| The VDP plane-size field for a plane dimension.
| In: D1.b = the dimension in cells. Out: D1.l = 0 for 32, 1 for 64, 3 for
| anything else.
        CHANGES func_0B59D0, d1
func_0B59D0:
        cmpi.b  #32,d1
        bne.s   .not32
        moveq   #0,d1
        rts
.not32: cmpi.b  #64,d1
        bne.s   .other
        moveq   #1,d1
        rts
.other: moveq   #3,d1
        rts

        CODE    0x0B5A64
| Loads the font with its colours as they are.
        CHANGES func_0B5A64, func_0B5A6E
func_0B5A64:
        clr.w   (shared_params).w
        bra.s   func_0B5A6E

| Loads the font with colour 14 made transparent.
        CHANGES func_0B5A6A, func_0B5A6E
func_0B5A6A:
        st.b    (shared_params).w

| Loads the font: unpacks font_packed into unpack_area, replaces colour 14
| by 0 when the word shared_params is non-zero, makes it the current font
| (two cells high, tiles from $780, font_name_table) and ends in the
| immediate DMA of the tiles to VRAM $F000, whose return is this one's.
| In: shared_params. Out: font_vars; registers as the DMA leaves them.
| The registers the DMA leaves: the arguments set here (A0 and A1 for the
| unpacking, D0, D1 and D3), what the colour replacement changes, and the
| transfer's own.
        CHANGES func_0B5A6E, d0, d1, d3, a0, a1, func_0B6D3E, func_0B6DEE, func_0B5E08
func_0B5A6E:
        lea     (font_packed).l,a0
        move.l  #font_name_table,(font_table_ptr).w
        lea     (unpack_area).w,a1
        bsr.w   func_0B6D3E                | D0 = the unpacked length
        move.w  d0,-(sp)
        tst.w   (shared_params).w
        beq.s   .send
        movea.l a1,a0                      | over the unpacked bytes
        adda.w  d0,a1
        moveq   #14,d0
        moveq   #0,d1
        bsr.w   func_0B6DEE
.send:  move.w  (sp)+,d3
        lsr.w   #1,d3                      | the length in words
        move.w  #1,(font_tall_flag).w
        move.w  #0x780,(font_tile_base).w
        move.l  #unpack_area,d0
        move.w  #0xF000,d1
        move.l  #0x40000080,d2             | VRAM write by DMA
        jmp     (func_0B5E08).l

        CODE    0x0B6DEE
| Replaces one colour of 4-bit tile data by another, nibble by nibble from
| the high one down, with the four shifted patterns and replacements kept
| in the scratch words from shared_params. The range must not be empty (an
| empty one counts 65536 words).
| In: A0 = start, A1 = end (exclusive), D0.w = colour to replace, D1.w =
| the new colour. Out: A0 = A1, D7 = $FFFF. Clobbers D2, D3 and
| $FFF86C-$FFF87A.
        CHANGES func_0B6DEE, d2, d3, d7, a0
func_0B6DEE:
        move.l  a1,d7
        sub.l   a0,d7
        lsr.w   #1,d7
        subq.w  #1,d7                      | the word count - 1
        move.w  d0,d2
        move.w  d1,d3
        move.w  d2,(shared_params).w       | nibble 0: pattern, replacement
        move.w  d3,(shared_params+2).w
        lsl.w   #4,d2
        lsl.w   #4,d3
        move.w  d2,(shared_params+4).w     | nibble 1
        move.w  d3,(shared_params+6).w
        lsl.w   #4,d2
        lsl.w   #4,d3
        move.w  d2,(shared_params+8).w     | nibble 2
        move.w  d3,(shared_params+10).w
        lsl.w   #4,d2
        lsl.w   #4,d3
        move.w  d2,(shared_params+12).w    | nibble 3
        move.w  d3,(shared_params+14).w
.word:  move.w  (a0),d2
        move.w  d2,d3
        andi.w  #0xF000,d3
        cmp.w   (shared_params+12).w,d3
        bne.s   .nibble2
        andi.w  #0x0FFF,d2
        or.w    (shared_params+14).w,d2
.nibble2:
        move.w  d2,d3
        andi.w  #0x0F00,d3
        cmp.w   (shared_params+8).w,d3
        bne.s   .nibble1
        andi.w  #0xF0FF,d2
        or.w    (shared_params+10).w,d2
.nibble1:
        move.w  d2,d3
        andi.w  #0x00F0,d3
        cmp.w   (shared_params+4).w,d3
        bne.s   .nibble0
        andi.w  #0xFF0F,d2
        or.w    (shared_params+6).w,d2
.nibble0:
        move.w  d2,d3
        andi.w  #0x000F,d3
        cmp.w   (shared_params).w,d3
        bne.s   .store
        andi.w  #0xFFF0,d2
        or.w    (shared_params+2).w,d2
.store: move.w  d2,(a0)+
        dbf     d7,.word
        rts
