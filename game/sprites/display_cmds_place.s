| The display-list commands that place things rather than choose a piece:
| the drawing origin, a linked object's box, a background block, branches
| on condition bytes, the contact point, the object's own state bytes and
| the height of the next piece. Each is reached by a jump from its slot of
| the interpreter's command table with A0 = the object, A1 = ram_tile_words,
| A2 = the list just past the command word, A3/A4 = the drawing origin (the
| object's X + 128 and Y + 144 unless a command moved it), D0 = the caller's
| sprite slot word and D7 = the Y adjustment of the next piece, and leaves
| by a jump back into the interpreter: to func_0B79F6 (D7 cleared, the next
| element), func_0B79F8 (D7 kept) or the relative-jump tail func_0B7DF4
| (A2 += D5.w). Relative jumps count from the address past the operands.
|
| A condition that leads back to func_0B79F6 branches to command 37's
| handler func_0B8124, which is that jump and nothing else.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B8114
| Command 38: the drawing origin moves to the object's first alternative
| origin (+$44/+$46), for the rest of the list.
| In: A0. Out: A3, A4.
        CHANGES func_0B8114, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8114:
        movea.w object_origins(a0),a3
        movea.w object_origins+2(a0),a4
| The alternative origins' tail: level pixels to drawing coordinates.
        CHANGES func_0B811C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B811C:
        lea     128(a3),a3
        lea     144(a4),a4
| Command 37: nothing; the next element follows (with D7 cleared).
        CHANGES func_0B8124, func_0B79F6
func_0B8124:
        jmp     func_0B79F6(pc)

| Command 39: the second alternative origin (+$48/+$4A).
        CHANGES func_0B8128, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8128:
        movea.w object_origins+4(a0),a3
        movea.w object_origins+6(a0),a4
        bra.s   func_0B811C

| Command 40: the third alternative origin (+$4C/+$4E).
        CHANGES func_0B8132, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8132:
        movea.w object_origins+8(a0),a3
        movea.w object_origins+10(a0),a4
        bra.s   func_0B811C

| Command 41: the fourth alternative origin (+$50/+$52).
        CHANGES func_0B813C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B813C:
        movea.w object_origins+12(a0),a3
        movea.w object_origins+14(a0),a4
        bra.s   func_0B811C

        CODE    0x0B8158
| Command 43: the box and position of the linked object (+$78) from the
| operands: a w x h box at (dx, dy) from the drawing origin, mirrored with
| the drawing object; the linked object's position becomes the box's
| horizontal centre and bottom edge (integer words only). Runs into the
| shared body with A1 pushed.
| In: A0, A2 at the bytes w, h and the words dx, dy. Out: A2 past them.
        CHANGES func_0B8158, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8158:
        move.l  a1,-(sp)
        SPLIT   -4
        movea.l object_link(a0),a1
| The body of commands 43 to 46: A1 = the object to place, the caller's A1
| on the stack. A drawing object without a link is the game's error halt,
| before any operand is read. Only D6's low word is used, and kept.
        CHANGES func_0B815E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B815E:
        move.w  d6,-(sp)
        tst.l   object_link(a0)
        bne.s   .linked
        SPLIT   -2
        jmp     func_0B784A(pc)
.linked:
        clr.w   d6
        move.b  (a2)+,d6                   | w
        move.w  d6,object_width(a1)
        lsr.w   #1,d6
        move.w  d6,object_half_width(a1)
        move.b  (a2)+,d6                   | h (the high byte is still 0)
        move.w  d6,object_height(a1)
        move.w  a3,d6
        subi.w  #128,d6
        tst.b   object_facing_x(a0)
        bmi.s   .as_drawn_x
        sub.w   (a2)+,d6                   | mirrored: the box lies left of -dx
        sub.w   object_width(a1),d6
        bra.s   .left
.as_drawn_x:
        add.w   (a2)+,d6
.left:  move.w  d6,object_box_left(a1)
        add.w   object_half_width(a1),d6
        move.w  d6,(a1)
        move.w  a4,d6
        subi.w  #144,d6
        tst.b   object_facing_y(a0)
        bmi.s   .as_drawn_y
        sub.w   (a2)+,d6
        sub.w   object_height(a1),d6
        bra.s   .top
.as_drawn_y:
        add.w   (a2)+,d6
.top:   move.w  d6,object_box_top(a1)
        add.w   object_height(a1),d6
        move.w  d6,object_y(a1)
        move.w  (sp)+,d6
        movea.l (sp)+,a1
        SPLIT   4
        jmp     func_0B79F6(pc)

| Commands 44, 45 and 46: as 43 for the object two, three or four links
| down the chain; only the drawing object's own link is tested.
        CHANGES func_0B81C8, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B81C8:
        move.l  a1,-(sp)
        movea.l object_link(a0),a1
        movea.l object_link(a1),a1
        SPLIT   -4
        bra.s   func_0B815E

        CHANGES func_0B81D4, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B81D4:
        move.l  a1,-(sp)
        movea.l object_link(a0),a1
        movea.l object_link(a1),a1
        movea.l object_link(a1),a1
        SPLIT   -4
        bra.w   func_0B815E

        CHANGES func_0B81E6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B81E6:
        move.l  a1,-(sp)
        movea.l object_link(a0),a1
        movea.l object_link(a1),a1
        movea.l object_link(a1),a1
        movea.l object_link(a1),a1
        SPLIT   -4
        bra.w   func_0B815E

        CODE    0x0B822E
| Command 50: a background block for the background code: the word m1 (the
| object as drawn) or m2 (mirrored) as its write word, its size in 16-pixel
| units, its place at (dx, dy) from the drawing origin mirrored with the
| object, its tile attribute with the palette forced to 3 while the
| highlight byte's bit 2 is set, and the block flag. A negative kind byte
| keeps the block from being written.
| In: A0, A2 at the words m1, m2, the bytes w, h and the words dx, dy, attr.
| Out: A2 past them. Clobbers D5, D6; D3 and D4 kept.
        CHANGES func_0B822E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B822E:
        moveq   #0,d5
        move.w  (a2)+,d5                   | m1
        tst.b   object_facing_x(a0)
        bmi.s   .write_word
        move.w  (a2),d5                    | m2
.write_word:
        addq.l  #2,a2
        move.w  d5,(scroll_values+10).w
        move.w  d3,-(sp)
        move.w  d4,-(sp)
        clr.w   d3
        move.b  (a2)+,d3
        move.b  d3,(scroll_values+4).w
        lsl.w   #4,d3                      | width in pixels
        clr.w   d4
        move.b  (a2)+,d4
        move.b  d4,(scroll_values+5).w
        lsl.w   #4,d4                      | height in pixels
        move.w  a3,d6
        subi.w  #128,d6
        tst.b   object_facing_x(a0)
        bmi.s   .as_drawn_x
        sub.w   (a2)+,d6
        sub.w   d3,d6
        bra.s   .x
.as_drawn_x:
        add.w   (a2)+,d6
.x:     move.w  d6,(scroll_values).w
        move.w  a4,d6
        subi.w  #144,d6
        tst.b   object_facing_y(a0)
        bmi.s   .as_drawn_y
        sub.w   (a2)+,d6
        sub.w   d4,d6
        bra.s   .y
.as_drawn_y:
        add.w   (a2)+,d6
.y:     move.w  d6,(scroll_values+2).w
        move.w  (a2)+,(scroll_values+6).w
        tst.b   object_highlight(a0)
        beq.s   .attribute
        btst    #2,object_highlight(a0)
        beq.s   .attribute
        andi.w  #0x9FFF,(scroll_values+6).w
        ori.w   #0x6000,(scroll_values+6).w
.attribute:
        move.b  #1,(tile_object_flag).w
        move.w  (sp)+,d4
        move.w  (sp)+,d3
        tst.b   object_kind(a0)
        bpl.s   .done
        st      (scroll_values+10).w       | not written
.done:  jmp     func_0B79F6(pc)

        CODE    0x0B82C2
| Command 51: while the object's word +$76 is non-zero, the value word goes
| to anim_cond_extra and the list jumps by the offset word.
| In: A0, A2 at the words off, val. Out: D5 = off, D4 = val, A2 past them.
        CHANGES func_0B82C2, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B82C2:
        move.w  (a2)+,d5
        move.w  (a2)+,d4
        tst.w   object_hold_word(a0)
        beq.w   func_0B8124
        move.w  d4,(anim_cond_extra).w
        jmp     func_0B7DF4(pc)

        CODE    0x0B8358
| Command 53: a jump by the word s times the condition byte $FFF836 (s is
| the size of each of a run of equal blocks; the byte picks the block).
        CHANGES func_0B8358, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8358:
        moveq   #0,d4
        move.b  (anim_cond_flags).w,d4
| The tail of commands 53 and 54: D4.w = the multiplier.
| In: A2 at the word s. Out: D5 = s x D4 (unsigned), A2 past s.
        CHANGES func_0B835E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B835E:
        move.w  (a2)+,d5
        mulu.w  d4,d5
        jmp     func_0B7DF4(pc)

| Command 54: as 53 with the condition byte $FFF837.
        CHANGES func_0B8366, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8366:
        moveq   #0,d4
        move.b  (anim_cond_flags+1).w,d4
        bra.s   func_0B835E

| Command 55: on every 32nd frame the object's highlight countdown is set to
| 8 (a short flash).
        CHANGES func_0B836E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B836E:
        move.w  (frame_counter).w,d5
        andi.w  #0x1F,d5
        bne.s   .next
        move.b  #8,object_highlight(a0)
.next:  jmp     func_0B79F6(pc)

| Command 56: on every 64th frame the highlight countdown is set to 10.
        CHANGES func_0B8382, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8382:
        move.w  (frame_counter).w,d5
        andi.w  #0x3F,d5
        bne.s   .next
        move.b  #10,object_highlight(a0)
.next:  jmp     func_0B79F6(pc)

        CODE    0x0B83E2
| Command 61: the contact point from the drawing origin and the following
| entry's offsets, which stays in place to be drawn next. Runs into the
| shared body with D0.w and D1.w pushed.
| In: A0, A2 at the entry.
        CHANGES func_0B83E2, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
| D0.w, pushed here, comes back at the shared body's pop.
        CONTRACT_EXCEPT func_0B83E2, self, at_exit, d0
func_0B83E2:
        move.w  d0,-(sp)
        move.w  d1,-(sp)
        move.b  6(a2),d0
        ext.w   d0
        move.b  7(a2),d1
        SPLIT   -4
        ext.w   d1
| The body of commands 61 and 63: D0.w/D1.w = the offsets, the caller's
| D0.w and D1.w on the stack. The X offset turns over for an object drawn
| mirrored (no width is subtracted), the Y offset while the movement mode
| byte is non-zero. Clobbers D4, D5.
        CHANGES func_0B83F2, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
| D0.w comes back at this body's pop of the entry's push.
        CONTRACT_EXCEPT func_0B83F2, self, at_exit, d0
func_0B83F2:
        move.w  a3,d4
        subi.w  #128,d4
        move.w  a4,d5
        subi.w  #144,d5
        tst.b   object_facing_x(a0)
        bmi.s   .x
        neg.w   d0
.x:     add.w   d0,d4
        tst.b   object_move_mode(a0)
        beq.s   .y
        neg.w   d1
.y:     add.w   d1,d5
        move.w  d4,(contact_point).w
        move.w  d5,(contact_point+2).w
        move.w  (sp)+,d1
        move.w  (sp)+,d0
        SPLIT   4
        jmp     func_0B79F6(pc)

| Command 62: the object's state byte := the low byte of the word operand.
        CHANGES func_0B8422, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8422:
        move.w  (a2)+,d5
        move.b  d5,object_state(a0)
        jmp     func_0B79F6(pc)

| Command 63: the contact point from two word operands dx, dy.
        CHANGES func_0B842C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
| D0.w, pushed here, comes back at the shared body's pop.
        CONTRACT_EXCEPT func_0B842C, self, at_exit, d0
func_0B842C:
        move.w  d0,-(sp)
        move.w  d1,-(sp)
        move.w  (a2)+,d0
        move.w  (a2)+,d1
        SPLIT   -4
        bra.s   func_0B83F2

        CODE    0x0B84BA
| Command 68: the next piece drawn is raised by the word operand (its Y
| offset reduced by it); the next element keeps D7.
        CHANGES func_0B84BA, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B84BA:
        move.w  (a2)+,d7
        jmp     func_0B79F8(pc)

        CODE    0x0B84EE
| Command 70: a jump by the word operand while sprite_attr_mode is 0.
| In: A2 at the offset. Out: D5 = the offset, A2 past it.
        CHANGES func_0B84EE, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B84EE:
        move.w  (a2)+,d5
        tst.b   (sprite_attr_mode).w
        bne.w   func_0B8124
        jmp     func_0B7DF4(pc)
