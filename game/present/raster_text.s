| The raster screen's text and picture: the text script read a line every
| 18 passes, the line's glyphs written a span row a pass into the ring of
| one-bit rows, the ring sampled in perspective into the 80-row bitmap, the
| bitmap spread into plane A's name image and the image sent to the plane.
|
| A text script is a byte stream: $20-$9F a character (its glyph record from
| glyph_table), $00 the end of the script, $01 the end of a line, $02 n the
| line's start column, $03 n the auxiliary byte. A glyph record is its
| advance width, then 18 span rows, each a count N and N pairs of columns
| (first, last) from the glyph's left edge. A ring row is pairs of columns
| ended by $FF. A5 = raster_context throughout.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C339E
| The script fields: script_pos := A0, the ring at $FF0000, the first line
| read on the first pass, the end not reached. In: A0, A5. Registers kept.
        CHANGES func_0C339E
func_0C339E:
        move.l  a0,script_pos(a5)
        move.l  #0xFFFF0000,ring_base(a5)
        clr.w   line_timer(a5)
        clr.b   end_flag(a5)
        rts

| The text step, once a pass: every 18th pass (the first included) the
| next line of the script is read, then one span row of the line is
| written into the ring. In: A5. Clobbers D0-D2, A0-A4.
        CHANGES func_0C33B4, d0, d1, d2, a0, a1, a2, a3, a4
func_0C33B4:
        subq.w  #1,line_timer(a5)
        bgt.s   func_0C3424                | the line goes on
        move.w  #18,line_timer(a5)
        clr.w   line_indent(a5)
        move.l  script_pos(a5),d1
        beq.s   func_0C3424                | the script has ended
        movea.l d1,a0
        lea     glyph_widths(a5),a2
        lea     glyph_ptrs(a5),a1
        lea     glyph_table(pc),a3
        bra.s   func_0C33E6

| A character: its glyph's width and the address of its first span row
| taken; on with the line (the parser follows). In: D0.w = character - $20.
        CHANGES func_0C33DA, d0, d1, d2, a0, a1, a2, a3, a4
func_0C33DA:
        add.w   d0,d0
        add.w   d0,d0
        movea.l (a3,d0.w),a4               | the glyph record
        move.b  (a4)+,(a2)+                | its width
        move.l  a4,(a1)+                   | its first span row

| The line parser: characters until a command byte, which goes through the
| branch table below by four times its value (bytes without an entry land
| wherever that is).
        CHANGES func_0C33E6, d0, d1, d2, a0, a1, a2, a3, a4
func_0C33E6:
        moveq   #0,d0
        move.b  (a0)+,d0
        subi.b  #0x20,d0
        bpl.s   func_0C33DA                | $20-$9F: a character
        addi.b  #0x20,d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0C33FC(pc,d0.w)

| The command table, a branch an entry.
        CHANGES func_0C33FC, d0, d1, d2, a0, a1, a2, a3, a4
func_0C33FC:
        bra.w   func_0C3418                | $00: the end of the script
        CHANGES func_0C3400, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3400:
        bra.w   func_0C341E                | $01: the end of the line
        CHANGES func_0C3404, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3404:
        bra.w   func_0C3412                | $02 n: the start column
        CHANGES func_0C3408, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3408:
        bra.w   .aux                       | $03 n: the auxiliary byte
.aux:   move.b  (a0)+,line_aux(a5)
        bra.s   func_0C33E6

| Command $02: the line starts at column n.
        CHANGES func_0C3412, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3412:
        move.b  (a0)+,line_indent+1(a5)
        bra.s   func_0C33E6

| Command $00: no script left, the screen to end; the line ends too.
        CHANGES func_0C3418, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3418:
        suba.l  a0,a0
        st.b    end_flag(a5)

| Command $01: the line's glyphs ended by a zero long, the script position
| kept; its first span row written.
        CHANGES func_0C341E, d0, d1, d2, a0, a1, a2, a3, a4
func_0C341E:
        clr.l   (a1)
        move.l  a0,script_pos(a5)

| One span row of the line into ring row ring_row - 1 (mod 162), ring_row
| moved on: each glyph's next span row's pairs with the line's column so
| far added (8-bit, wrapping), then the end byte.
        CHANGES func_0C3424, d0, d1, d2, a0, a1, a2, a3, a4
func_0C3424:
        move.b  line_indent+1(a5),d2       | X
        move.w  ring_row(a5),d0
        addi.w  #161,d0
        cmpi.w  #162,d0
        blo.s   .row
        subi.w  #162,d0
.row:   movea.l ring_base(a5),a0
        mulu.w  #64,d0
        adda.l  d0,a0                      | the destination row
        move.w  ring_row(a5),d0
        addq.w  #1,d0
        cmpi.w  #162,d0
        bne.s   .next
        moveq   #0,d0
.next:  move.w  d0,ring_row(a5)
        lea     glyph_ptrs(a5),a1
        lea     glyph_widths(a5),a2
.glyph: move.l  (a1),d1
        beq.s   .done                      | the line's end
        movea.l d1,a3
        move.b  (a3)+,d1                   | N pairs
        bra.s   .count
.pair:  move.b  (a3)+,d0
        add.b   d2,d0
        move.b  d0,(a0)+
        move.b  (a3)+,d0
        add.b   d2,d0
        move.b  d0,(a0)+
.count: subq.b  #1,d1
        bcc.s   .pair
        move.l  a3,(a1)+                   | the glyph's next span row
        add.b   (a2)+,d2                   | past the glyph
        bra.s   .glyph
.done:  move.b  #0xFF,(a0)
        rts

| The rasteriser: 80 output rows of line_bitmap, row i sampling one ring
| row (from ring_row, moved on by ring_step_table) through the column table
| of scale_table row i, each span drawn as whole 16-pixel words: the first
| word from span_left_masks, the last from span_right_masks, $FFFF between.
| Each row is drawn on a clear of 1024 bytes from its start (the last rows'
| clears run on into plane_a_image, whose low bytes the expansion rewrites).
| In: A5. Clobbers D0-D3, D5-D7, A0-A4.
        CHANGES func_0C3484, d0, d1, d2, d3, d5, d6, d7, a0, a1, a2, a3, a4
func_0C3484:
        lea     (line_bitmap).l,a0
        lea     (scale_table).l,a1
        lea     ring_step_table(pc),a2
        lea     span_left_masks(pc),a3     | span_right_masks 32 bytes on
        move.w  ring_row(a5),d0
        mulu.w  #64,d0
        movea.l ring_base(a5),a4
        adda.l  d0,a4                      | the first ring row sampled
        moveq   #-1,d7                     | the end mark, the full word
        moveq   #15,d6
        moveq   #79,d5                     | 80 rows
.out:   move.l  a4,-(sp)
        moveq   #0,d0
        movea.l a0,a4
        move.w  d6,d3
.clear: move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        move.l  d0,(a4)+
        dbf     d3,.clear
        movea.l (sp),a4                    | the ring row
.span:  moveq   #0,d1
        moveq   #0,d2
        move.b  (a4)+,d1                   | the first column
        move.b  (a4)+,d2                   | the last
        cmp.b   d7,d1
        beq.s   .row_done
        move.b  (a1,d1.w),d1               | u
        move.b  (a1,d2.w),d2               | v
        move.w  d1,d3
        and.w   d6,d3
        add.w   d3,d3
        move.w  (a3,d3.w),d0               | the first word's bits
        move.w  d2,d3
        and.w   d6,d3
        add.w   d3,d3
        move.w  32(a3,d3.w),d3             | the last word's bits
        lsr.w   #4,d1
        lsr.w   #4,d2
        sub.w   d1,d2                      | the words from the first to the last
        add.w   d1,d1                      | the first word's offset
        tst.w   d2
        bgt.s   .wide
        and.w   d0,d3                      | both ends in one word
        bra.s   .last
.wide:  or.w    d0,(a0,d1.w)
        addq.w  #2,d1
        subq.w  #2,d2
        bmi.s   .last                      | adjacent words
.full:  move.w  d7,(a0,d1.w)
        addq.w  #2,d1
        dbf     d2,.full
.last:  or.w    d3,(a0,d1.w)
        bra.s   .span
.row_done:
        lea     32(a0),a0
        lea     256(a1),a1
        movea.l (sp)+,a4
        adda.w  (a2)+,a4                   | the next output row's ring row
        cmpa.l  #0xFFFF2880,a4
        blo.s   .in_ring
        suba.w  #0x2880,a4                 | wrapped to the ring's start
.in_ring:
        dbf     d5,.out
        rts
        ENDS_AT func_0C339E, 0x0C339E, 0x0C354A

        CODE    0x0C358A
| The expansion: byte c of line_bitmap row i becomes the low byte of name
| word c of plane_a_image row i (peripheral long moves; the high bytes are
| left). Clobbers D0, D1, A0, A1.
        CHANGES func_0C358A, d0, d1, a0, a1
func_0C358A:
        lea     (line_bitmap).l,a0
        lea     (plane_a_image+1).l,a1
        moveq   #79,d1
.expand: move.l (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        move.l  (a0)+,d0
        movep.l d0,0(a1)
        addq.l  #8,a1
        dbf     d1,.expand
        rts

| The upload: plane_a_image (2560 words) to plane A at VRAM $E000 by an
| immediate DMA, with every interrupt masked so that the line handler
| cannot come between the DMA's control words. Clobbers D0-D4.
| Its list names D0-D3; the immediate transfer it calls also changes D4.
        CHANGES func_0C35DE, d0, d1, d2, d3, d4
func_0C35DE:
        move.w  sr,-(sp)
        move.w  #0x2700,sr
        move.l  #0xFF000000+plane_a_image,d0
        move.l  #0xE000,d1
        move.l  #0x40000080,d2             | VRAM write with DMA
        move.w  #0x0A00,d3                 | words
        jsr     (func_0B5E08).l            | immediate DMA
        move.w  (sp)+,sr
        rts
        ENDS_AT func_0C358A, 0x0C358A, 0x0C3604
