| The start-up logo's drawing routines: runs of words to the VDP data port
| for the sprite table (Y, X, link and attribute words), the name table and
| two colours, and the span fill that paints the logo's pixel buffers in
| work RAM. The callers set the VDP address and auto-increment (8 for the
| per-frame sprite updates, so that consecutive words land on the same
| field of consecutive sprite entries) and keep A5 = VDP data port.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x000362
| Moves nine sprite pairs vertically: pair k by (k - 4) x D1 lines, each
| Y word stored back and written, so repeated calls accumulate.
| In: A0 = 18 Y words, D1.w = the step (signed), A5 = data port.
| Out: A0 + 36, D0.w = $FFFF. Clobbers D2.
        CHANGES func_000362, d0, d2, a0
func_000362:
        moveq   #-4,d2
        muls.w  d1,d2                      | pair 0 moves by -4 x D1
        moveq   #8,d0
.pair:  add.w   d2,(a0)
        move.w  (a0)+,(a5)
        add.w   d2,(a0)
        move.w  (a0)+,(a5)
        add.w   d1,d2
        dbf     d0,.pair
        rts

| Rewrites 18 sprite attribute words with the vertical-flip bit replaced
| by D1's; the RAM table keeps the unflipped words.
| In: A0 = 18 attribute words, D1.w = $1000 (flip) or 0, A5 = data port.
| Out: A0 + 36, D0.w = $FFFF, D2.w = the last word written.
        CHANGES func_000378, d0, d2, a0
func_000378:
        moveq   #17,d0
.word:  move.w  (a0)+,d2
        andi.w  #0xEFFF,d2
        or.w    d1,d2
        move.w  d2,(a5)
        dbf     d0,.word
        rts

| Writes the X words of nine sprite pairs whose two 32-pixel halves are
| squeezed together to a width: the halves sit (32 - width) / 2 in from
| either side of a 64-pixel box at D3.
| In: D1.w = width (0-32), D3.w = the box's left X, A5 = data port.
| Out: D0-D7 reloaded from their saved low words (sign-extended).
| Its register list says none, but the registers it saves come back from
| their low words, sign-extended, so their upper words can change.
        CHANGES func_00038A, d0, d1, d2, d3, d4, d5, d6, d7
func_00038A:
        movem.w d0-d7,-(sp)
        moveq   #32,d0
        sub.w   d1,d0
        asr.w   #1,d0                      | the inset
        move.w  d3,d2
        add.w   d0,d2
        addi.w  #0x80,d2                   | the left half
        move.w  d3,d4
        addi.w  #0xA0,d4
        sub.w   d0,d4                      | the right half
        moveq   #8,d5
.pair:  move.w  d2,(a5)
        move.w  d4,(a5)
        dbf     d5,.pair
        movem.w (sp)+,d0-d7
        rts

        CODE    0x0003B6
| Writes the X words of nine sprite pairs side by side: D3 and D3 + 32.
| In: D3.w = the pairs' left X, A5 = data port.
| Out: D0-D7 reloaded from their saved low words (sign-extended).
| Its register list says none, but the registers it saves come back from
| their low words, sign-extended, so their upper words can change.
        CHANGES func_0003B6, d0, d1, d2, d3, d4, d5, d6, d7
func_0003B6:
        movem.w d0-d7,-(sp)
        move.w  d3,d2
        addi.w  #0x80,d2
        move.w  d3,d4
        addi.w  #0xA0,d4
        moveq   #8,d5
.pair:  move.w  d2,(a5)
        move.w  d4,(a5)
        dbf     d5,.pair
        movem.w (sp)+,d0-d7
        rts

        CODE    0x0003D8
| Writes a run of sprite link words (size 4 x 1 cell): D1 + 1 sprites
| linked to D2, D2 + 1, ..., D2 + D1, then one linked to D3.
| In: D1.w = n, D2.w = the first link, D3.w = the last link, A5 = data
| port. Out: D1-D3 reloaded from their saved low words (sign-extended).
| Its register list says none, but the registers it saves come back from
| their low words, sign-extended, so their upper words can change.
        CHANGES func_0003D8, d1, d2, d3
func_0003D8:
        movem.w d1-d3,-(sp)
        ori.w   #0x0C00,d2
        ori.w   #0x0C00,d3
        bra.s   .count
.link:  move.w  d2,(a5)
        addq.w  #1,d2
.count: dbf     d1,.link
        move.w  d2,(a5)
        move.w  d3,(a5)
        movem.w (sp)+,d1-d3
        rts

        CODE    0x00075E
| Writes the first three words of a sprite entry (Y, size and link,
| attribute) and keeps Y and the attribute word in the logo's RAM tables;
| the caller writes the X word from D0. The sums are made in the table
| slots themselves.
| In: A0 = Y slot, A1 = attribute slot, D1.w = link, D2.w = X, D3.w = Y,
| D4.w = tile offset, A5 = data port. Out: A0 + 2, A1 + 2, D1.w + 1,
| D4.w + 4, D0.w = X + 128.
        CHANGES func_00075E, d0, d1, d4, a0, a1
func_00075E:
        move.w  #0x80,(a0)
        add.w   d3,(a0)
        move.w  (a0)+,(a5)
        move.w  d1,d0
        ori.w   #0x0C00,d0                 | 4 x 1 cells
        move.w  d0,(a5)
        move.w  #0x8201,(a1)               | priority, palette 0, from tile $201
        add.w   d4,(a1)
        move.w  (a1)+,(a5)
        addq.w  #1,d1
        addq.w  #4,d4
        move.w  d2,d0
        addi.w  #0x80,d0
        rts

| Writes one logo piece's 18 sprite entries: nine pairs of 32-pixel-wide
| sprites side by side, 6 lines apart, linked D1, D1 + 1, ... and the
| last to D5. In: A0, A1 = the piece's Y and attribute tables, D1.w = the
| first link, D2.w = X, D3.w = Y of pair 0, D4.w = tile offset, D5.w = the
| last link, A5 = data port (auto-increment 2). Out: A0 + 36, A1 + 36,
| D1.w = D5.w + 1. Clobbers D0, D3, D4, D7.
        CHANGES func_000782, d0, d1, d3, d4, d7, a0, a1
func_000782:
        moveq   #7,d7
.pair:  bsr.s   func_00075E
        move.w  d0,(a5)
        bsr.s   func_00075E
        addi.w  #32,d0
        move.w  d0,(a5)
        addq.w  #6,d3
        dbf     d7,.pair
        bsr.s   func_00075E
        move.w  d0,(a5)
        move.w  d5,d1
        bsr.s   func_00075E
        addi.w  #32,d0
        move.w  d0,(a5)
        rts

| The byte offset of a line in a band of tiles.
| In: D4.w = line, D5.w = the band's offset. Out: D6.w = D5.w + 4 x D4.w,
| D7.w = 4 x D4.w.
        CHANGES func_0007A6, d6, d7
func_0007A6:
        move.w  d4,d7
        lsl.w   #2,d7
        move.w  d5,d6
        add.w   d7,d6
        rts

| Splits a horizontal position for the span fill.
| In: D0 = position (high word: pixel column x). Out: D3 = the fill
| pattern, D4.w = (x asr 3) x 32 (the tile's offset), D5.w = (x and 7) x 4
| (the pixel's shift), D5's high word = D0's low word.
        CHANGES func_0007B0, d3, d4, d5
func_0007B0:
        move.l  (logo_fill_pattern).w,d3
        move.l  d0,d5
        swap    d5
        move.w  d5,d4
        asr.w   #3,d4
        lsl.w   #5,d4
        andi.w  #7,d5
        lsl.w   #2,d5
        rts

| Paints pixels x1..x2 of one line of a band of eight tiles with the fill
| pattern. Every long written replaces a whole tile line, so the end tiles'
| pixels outside the span become 0; nothing is read back. Nothing is
| painted when D2 < D1 as signed longs.
| In: D1, D2 = left and right positions (high words: pixel columns),
| A6 = line 0 of the band's tile 0 + 4 x line. Out: all registers kept.
        CHANGES func_0007C6
func_0007C6:
        movem.l d0-d7,-(sp)
        cmp.l   d1,d2
        blt.s   .done
        move.l  d2,d0
        bsr.s   func_0007B0
        moveq   #28,d6
        sub.w   d5,d6
        lsl.l   d6,d3                      | the right end: pixels 0..x2 and 7
        move.l  d3,d7
        move.w  d4,d2
        move.l  d1,d0
        bsr.s   func_0007B0
        move.l  d3,d6                      | the whole pattern
        lsr.l   d5,d3                      | the left end: pixels x1 and 7..7
        cmp.w   d4,d2
        bne.s   .tiles
        and.l   d7,d3                      | both ends in one tile
        move.l  d3,(a6,d4.w)
        bra.s   .done
.tiles: move.l  d3,(a6,d4.w)
.middle:
        addi.w  #32,d4
        cmp.w   d4,d2
        beq.s   .last
        move.l  d6,(a6,d4.w)
        bra.s   .middle
.last:  move.l  d7,(a6,d2.w)
.done:  movem.l (sp)+,d0-d7
        rts

        CODE    0x00080E
| Sets the logo piece's two end-of-cycle colours at step 24 only: colour 9
| := D0, colour 1 := D0 and $666, with $0E22 in place of $0E86 before the
| mask. The colour commands go to the control port's absolute address.
| In: D7.w = the animation step, D0.w = the colour, A5 = data port.
| Clobbers D0.w.
        CHANGES func_00080E, d0
func_00080E:
        cmpi.w  #24,d7
        bne.s   .done
        move.l  #0xC0120000,(vdp_ctrl_port).l  | colour 9
        move.w  d0,(a5)
        move.l  #0xC0020000,(vdp_ctrl_port).l  | colour 1
        cmpi.w  #0x0E86,d0
        bne.s   .dim
        move.w  #0x0E22,d0
.dim:   andi.w  #0x0666,d0
        move.w  d0,(a5)
.done:  rts

        CODE    0x000BB0
| Writes two consecutive name-table entries.
| In: D4.w = the first entry, A5 = data port. Out: D4.w + 2.
        CHANGES func_000BB0, d4
func_000BB0:
        move.w  d4,(a5)
        addq.w  #1,d4
        move.w  d4,(a5)
        addq.w  #1,d4
        rts
