| The two messages whose text follows the game's progress: the map's
| status page (progress counts and the distance of the marker from the
| map's end) and the level-end question (its middle line only where the
| level's start entry asks for it). Each composer copies its template's
| header into RAM, moves the box's top row down and shrinks its height by
| the lines it leaves out, builds the text from the template's segments
| (each ended by msg_text_marker, the last by a zero byte) and the values,
| and leaves A0 on the composed descriptor. Templates are trusted: a
| segment without its end byte runs on, a count of 0 copies 65536 bytes.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A1A66
| Composes the map message into map_message_buffer from the template at
| A0: a title, six lines of label and value (line 1 the levels done, of
| 111; lines 4-6 left out while their count is 0), and a last line that
| ends in the marker's distance class, or in the second area the
| alternative last segment without a distance.
| In: A0 = the template. Out: A0 = map_message_buffer; the counts of lines
| 2-6 in shared_params +0, +4, +8, +12, +16 (words). Clobbers D0-D3, D7,
| A1, A5, USP.
        CHANGES func_0A1A66, d0, d1, d2, d3, d7, a0, a1, a5, usp
func_0A1A66:
        moveq   #0,d0                      | non-zero bytes among three marks
        tst.b   (progress_vars+4).w
        beq.s   .mark5
        addq.w  #1,d0
.mark5: tst.b   (progress_vars+5).w
        beq.s   .mark6
        addq.w  #1,d0
.mark6: tst.b   (progress_vars+6).w
        beq.s   .marks
        addq.w  #1,d0
.marks: move.w  d0,(shared_params).w
        bsr.w   func_0A1CFA
        move.w  d0,(shared_params+8).w     | low nibble of the first mark
        move.w  d1,(shared_params+4).w     | its high nibble
        bsr.w   func_0A1D1C
        move.w  d0,(shared_params+12).w
        bsr.w   func_0A1D30
        move.w  d0,(shared_params+16).w
| One row less at the top and two less in height per line left out.
        lea     (map_message_buffer).l,a1
        moveq   #0,d0
        tst.w   (shared_params+8).w
        bne.s   .line5_kept
        addq.b  #1,d0
.line5_kept:
        tst.w   (shared_params+12).w
        bne.s   .line6_kept
        addq.b  #1,d0
.line6_kept:
        tst.w   (shared_params+16).w
        bne.s   .header
        addq.b  #1,d0
.header:
        move.b  (a0)+,(a1)+                | left column
        move.b  (a0)+,d1
        add.b   d0,d1
        move.b  d1,(a1)+                   | top row
        move.b  (a0)+,(a1)+                | width
        move.b  (a0)+,d1
        sub.b   d0,d1
        sub.b   d0,d1
        move.b  d1,(a1)+                   | height
        move.l  (a0)+,(a1)+                | graphic, style, layout, selector
| The title.
        move.b  #msg_text_marker,d0
        bsr.w   func_0A1BF6
        move.b  #13,(a1)+
| Line 1: the levels done, counted where they are kept.
        bsr.w   func_0A1BF6
        bsr.w   func_0A1C06
        bsr.w   func_0A1CE0
        move.w  d0,d1
        moveq   #111,d0
        bsr.w   func_0A1C16
| Line 2.
        move.b  #msg_text_marker,d0
        bsr.w   func_0A1BF6
        bsr.w   func_0A1C06
        move.w  (shared_params).w,d1
        moveq   #3,d0
        bsr.w   func_0A1C16
| Line 3.
        move.b  #msg_text_marker,d0
        bsr.w   func_0A1BF6
        bsr.w   func_0A1C06
        move.w  (shared_params+4).w,d1
        moveq   #4,d0
        bsr.w   func_0A1C16
| Line 4: its label's last two bytes take no column; left out, the first
| two bytes stay.
        move.b  #msg_text_marker,d0
        move.l  a1,usp
        bsr.w   func_0A1BF6
        subq.w  #2,d1
        tst.w   (shared_params+8).w
        bne.s   .line4
        move.l  usp,a1
        addq.w  #2,a1
        bra.s   .line5
.line4: bsr.w   func_0A1C06
        move.w  (shared_params+8).w,d1
        moveq   #4,d0
        bsr.w   func_0A1C16
| Lines 5 and 6, each left out whole while its count is 0.
.line5: move.b  #msg_text_marker,d0
        move.l  a1,usp
        bsr.w   func_0A1BF6
        tst.w   (shared_params+12).w
        bne.s   .line5_value
        move.l  usp,a1
        bra.s   .line6
.line5_value:
        bsr.w   func_0A1C06
        move.w  (shared_params+12).w,d1
        moveq   #5,d0
        bsr.w   func_0A1C16
.line6: move.b  #msg_text_marker,d0
        move.l  a1,usp
        bsr.w   func_0A1BF6
        tst.w   (shared_params+16).w
        bne.s   .line6_value
        move.l  usp,a1
        bra.s   .last
.line6_value:
        bsr.w   func_0A1C06
        move.w  (shared_params+16).w,d1
        moveq   #7,d0
        bsr.w   func_0A1C16
| The last line, its last two bytes taking no column.
.last:  tst.b   (sprite_attr_mode).w
        beq.s   .tail
        lea     (map_message_alt_tail).l,a0
.tail:  moveq   #0,d0
        bsr.w   func_0A1BF6
        subq.w  #2,d1
        bsr.w   func_0A1C06
        tst.b   (sprite_attr_mode).w
        bne.s   .end
| The distance class of the marker from (880, 56), in steps of 68 pixels,
| right-aligned at the end of the last line and ending the text.
        move.w  #880,d0
        sub.w   (map_position).l,d0
        bpl.s   .dx
        neg.w   d0
.dx:    move.w  #56,d1
        sub.w   (map_position+4).l,d1
        bpl.s   .dy
        neg.w   d1
.dy:    mulu.w  d0,d0
        mulu.w  d1,d1
        add.l   d1,d0
        jsr     (func_0B6740).l            | D1 := the square root
        divu.w  #68,d1
        add.w   d1,d1
        lea     (distance_text_table).l,a5
        move.w  0(a5,d1.w),d1
        adda.w  d1,a5
        moveq   #0,d0
        bsr.w   func_0A1C4A
        clr.b   -1(a1)                     | the text ends with the line
.end:   clr.b   (a1)+
        lea     (map_message_buffer).l,a0
        rts
        ENDS_AT func_0A1A66, 0x0A1A66, 0x0A1BF6

        CODE    0x0A1BF6
| Copies a segment up to its end byte, which is read but not copied.
| In: A0 = the segment, A1 = where it goes, D0.b = the end byte.
| Out: A0 past the end byte, A1 past the copy, D1.w = the bytes copied.
        CHANGES func_0A1BF6, d1, a0, a1
func_0A1BF6:
        moveq   #0,d1
.copy:  cmp.b   (a0)+,d0
        beq.s   .done
        move.b  -1(a0),(a1)+
        addq.w  #1,d1
        bra.s   .copy
.done:  rts

| Pads a line with spaces to 32 columns.
| In: A1 = the line's end, D1.w = the columns used.
| Out: A1 past the spaces, D1.w = 32 or more (unsigned).
        CHANGES func_0A1C06, d1, a1
func_0A1C06:
.pad:   cmpi.w  #32,d1
        bcc.s   .done
        move.b  #32,(a1)+
        addq.w  #1,d1
        bra.s   .pad
.done:  rts

| Ends a padded line with its value: the language's complete text over its
| last columns once the value has reached the complete value, else the
| value's last three decimal digits over its last three columns (spaces
| for leading zeros while number_pad_flag is set); then a line end.
| In: A1 = the line's end, D1.w = the value, D0.w = the complete value.
| Out: A1 past the line end. Clobbers D0-D2, D7, A5.
| Its list names A1 and A5 only; the algorithm also sets D0 (0 on the
| complete path, then the count) and calls the number service, which
| changes D1, D2 and D7.
        CHANGES func_0A1C16, d0, d1, d2, d7, a1, a5
func_0A1C16:
        cmp.w   d0,d1
        bcs.s   .number
        moveq   #0,d0
        move.b  (language_index).w,d0
        lsl.w   #3,d0
        lea     complete_text_table(pc,d0.w),a5
        moveq   #0,d0
        bra.s   func_0A1C4A
.number:
        movem.l a0-a1,-(sp)
        jsr     (func_0B67CC).l            | D1 in decimal
        movem.l (sp)+,a0-a1
        subq.w  #3,a1
        lea     (number_text_buffer+6).w,a5   | hundreds, tens, units
        move.b  (a5)+,(a1)+
        move.b  (a5)+,(a1)+
        move.b  (a5)+,(a1)+
        move.b  #13,(a1)+
        rts

| Writes a count-prefixed text over the last columns of a line, then a
| line end.
| In: A1 = the line's end, A5 = the count byte, D0 bits 8-15 clear.
| Out: A1 past the line end, A5 past the text, D0.w = $FFFF.
        CHANGES func_0A1C4A, d0, a1, a5
func_0A1C4A:
        move.b  (a5)+,d0
        suba.w  d0,a1
        subq.w  #1,d0
.copy:  move.b  (a5)+,(a1)+
        dbf     d0,.copy
        move.b  #13,(a1)+
        rts
| The complete texts, one per language, lie here in the cartridge.
        .fill   (0x0A1C8C - 0x0A1C5C) / 2, 2, 0x4AFC
        ENDS_AT func_0A1BF6, 0x0A1BF6, 0x0A1C8C

        CODE    0x0A1C8C
| Composes the level-end message into level_end_message_buffer from the
| template at A0: the first segment, the second (the extra line) only while
| level_start_flag is set (else the box's top row moves down one and its
| height shrinks by two), and the third up to its zero byte.
| In: A0 = the template. Out: A0 = level_end_message_buffer; A1 on the
| closing zero byte. Clobbers D0, D1, USP.
        CHANGES func_0A1C8C, d0, d1, a0, a1, usp
func_0A1C8C:
        lea     (level_end_message_buffer).w,a1
        moveq   #0,d0
        tst.b   (level_start_flag).w
        bne.s   .header
        moveq   #1,d0
.header:
        move.b  (a0)+,(a1)+                | left column
        move.b  (a0)+,d1
        add.b   d0,d1
        move.b  d1,(a1)+                   | top row
        move.b  (a0)+,(a1)+                | width
        move.b  (a0)+,d1
        sub.b   d0,d1
        sub.b   d0,d1
        move.b  d1,(a1)+                   | height
        move.l  (a0)+,(a1)+                | graphic, style, layout, selector
        move.b  #msg_text_marker,d0
        bsr.w   func_0A1BF6
        move.b  #13,(a1)+
        tst.b   (level_start_flag).w
        bne.s   .extra
        move.l  a1,usp
.extra: bsr.w   func_0A1BF6
        move.b  #13,(a1)+
        tst.b   (level_start_flag).w
        bne.s   .last
        move.l  usp,a1                     | the extra line left out
.last:  moveq   #0,d0
        bsr.w   func_0A1BF6
        clr.b   (a1)
        lea     (level_end_message_buffer).w,a0
        rts
        ENDS_AT func_0A1C8C, 0x0A1C8C, 0x0A1CE0

| Counts the levels done: the bytes of level_flag_table with bit 7 set.
| In: none. Out: D0.w = the count, D7.w = $FFFF; A0 kept.
        CHANGES func_0A1CE0, d0, d7
func_0A1CE0:
        move.l  a0,-(sp)
        lea     (level_flag_table).w,a0
        moveq   #0,d0
        moveq   #110,d7
.count: btst    #7,(a0)+
        beq.s   .next
        addq.w  #1,d0
.next:  dbf     d7,.count
        movea.l (sp)+,a0
        rts

| Counts the set bits of the first progress mark, per nibble.
| In: none. Out: D0.w = of bits 0-3, D1.w = of bits 4-7. Clobbers D2, D3.
        CHANGES func_0A1CFA, d0, d1, d2, d3
func_0A1CFA:
        move.b  (progress_vars).w,d2
        moveq   #0,d0
        moveq   #0,d1
        moveq   #3,d3
.low:   lsr.b   #1,d2
        bcc.s   .low_next
        addq.w  #1,d0
.low_next:
        dbf     d3,.low
        moveq   #3,d3
.high:  lsr.b   #1,d2
        bcc.s   .high_next
        addq.w  #1,d1
.high_next:
        dbf     d3,.high
        rts

| Counts the set bits among bits 0-4 of the third progress mark.
| In: none. Out: D0.w = the count. Clobbers D1, D2.
        CHANGES func_0A1D1C, d0, d1, d2
func_0A1D1C:
        move.b  (progress_vars+2).w,d1
        moveq   #0,d0
        moveq   #4,d2
.count: lsr.b   #1,d1
        bcc.s   .next
        addq.w  #1,d0
.next:  dbf     d2,.count
        rts

| Counts the set bits among bits 0-6 of the second progress mark.
| In: none. Out: D0.w = the count. Clobbers D1, D2.
        CHANGES func_0A1D30, d0, d1, d2
func_0A1D30:
        move.b  (progress_vars+1).w,d1
        moveq   #0,d0
        moveq   #6,d2
.count: lsr.b   #1,d1
        bcc.s   .next
        addq.w  #1,d0
.next:  dbf     d2,.count
        rts
        ENDS_AT func_0A1CE0, 0x0A1CE0, 0x0A1D44
