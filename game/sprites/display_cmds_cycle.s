| The display-list commands that cycle, switch or turn the piece of the
| entry after them: in-list tables stepped by the frame counter or by the
| shared 12-step phase, alternatives switched by a timer bit or an object
| byte, a piece by the vertical speed, a piece that looks toward the
| player, a one-entry list built in RAM, and the requests for a selector
| action on the next piece filled. Each is reached by a jump from its slot of
| the interpreter's command table with A0 = the object, A2 = the list just
| past the command word, A3/A4 = the drawing origin, A5 = the record taken
| last, D0 = the caller's sprite slot word and D7 = the Y adjustment of the
| next piece, and leaves by a jump back into the interpreter: to the
| conditional-piece entry func_0B7B92 (the entry at A2 drawn with the piece
| value in D5, stored whole, D7 kept), to func_0B79F6 (D7 cleared, the
| entry drawn with its own piece) or to func_0B7B0A (A2 += 8).
|
| A condition that leads back to func_0B79F6 branches to command 37's
| handler func_0B8124, which is that jump and nothing else.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B801A
| Command 35: the phase's piece entry, built as a one-entry list in the work
| buffer with the two operand bytes added to its offsets (8-bit sums), then
| the end word. The address after the operands waits in the selector, so
| the list resumes there once the built entry is drawn; when the object is
| not drawn the end word ends the whole list.
| In: A2 at the two offset bytes. Out: A2 = the built list. Clobbers D4, D5.
        CHANGES func_0B801A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B801A:
        move.l  a4,-(sp)
        move.l  a5,-(sp)
        jsr     func_0B80B4(pc)
        move.w  (anim_phase).w,d5
        lsl.w   #3,d5
        lea     phase_entry_table(pc,d5.w),a5
        lea     (work_buffer).w,a4
        move.l  (a5)+,(a4)+
        move.w  (a5)+,(a4)+
        move.b  (a2)+,d5
        add.b   (a5)+,d5
        move.b  d5,(a4)+
        move.b  (a2)+,d5
        add.b   (a5)+,d5
        move.b  d5,(a4)+
        move.w  #0xFFFC,(a4)               | end of list
        move.l  a2,(display_list_selector).w
        lea     (work_buffer).w,a2
        movea.l (sp)+,a5
        movea.l (sp)+,a4
        jmp     func_0B79F6(pc)

        CODE    0x0B80B4
| The phase step: the shared phase advances by one (0 to 11, then 0 again)
| on a frame whose counter is a multiple of 4, once whatever number of
| objects ask on that frame. A multiple-of-4 frame on which no object asks
| loses its step.
| In: none. Out: anim_phase, anim_phase_frame. Clobbers D4.w (the counter
| AND 3) and D5.w (the counter).
        CHANGES func_0B80B4, d4, d5
func_0B80B4:
        move.w  (frame_counter).w,d4
        move.w  d4,d5
        andi.w  #3,d4
        bne.s   .done
        cmp.w   (anim_phase_frame).w,d5
        beq.s   .done                      | stepped already on this frame
        addq.w  #1,(anim_phase).w
        cmpi.w  #12,(anim_phase).w
        bcs.s   .stepped
        clr.w   (anim_phase).w
.stepped:
        move.w  d5,(anim_phase_frame).w
.done:  rts

        CODE    0x0B80DC
| Command 36: the piece by the vertical speed: of the five longs of the
| speed table, falling at 2 or more, falling at 1, still, rising at 1,
| rising at 2 or more.
| In: A0, A2 at the entry. Out: D5 = the piece.
        CHANGES func_0B80DC, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B80DC:
        move.w  object_y_speed(a0),d5
        cmpi.w  #2,d5
        bls.s   .speed
        moveq   #2,d5
.speed: andi.w  #3,d5
        add.w   d5,d5
        add.w   d5,d5
        tst.b   object_y_dir(a0)
        bmi.s   .rising
        neg.w   d5
.rising:
        move.l  speed_piece_table+8(pc,d5.w),d5
        jmp     func_0B7B92(pc)

        CODE    0x0B8146
| Command 42: the long operand replaces the following entry's piece while
| bit 3 of the frame counter is set, so the two alternate every 8 frames.
| In: A2 at the operand. Out: D5 = the operand, A2 at the entry.
        CHANGES func_0B8146, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8146:
        move.l  (a2)+,d5
        btst    #3,(frame_counter+1).w
        beq.w   func_0B8124
        jmp     func_0B7B92(pc)

        CODE    0x0B81FC
| Command 47: the long operand replaces the following entry's piece while
| the object's piece selector is non-zero.
| In: A0, A2 at the operand. Out: D5 = the operand, A2 at the entry.
        CHANGES func_0B81FC, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B81FC:
        move.l  (a2)+,d5
        tst.b   object_piece_select(a0)
        beq.w   func_0B8124
        jmp     func_0B7B92(pc)

| Command 48: the piece from an in-list table of 2 longs by the object's
| piece selector; runs into the shared body.
        CHANGES func_0B820A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B820A:
        moveq   #8,d4
| The body of commands 48, 49 and 60: selector n (bit 7 ignored) takes table
| entry n - 1; 0 leaves the entry its own piece. Either way the table is
| stepped over. In: A0, A2 at the table, D4 = its size in bytes.
| Out: D5 = the piece, A2 at the entry.
        CHANGES func_0B820C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B820C:
        moveq   #0,d5
        move.b  object_piece_select(a0),d5
        andi.b  #0x7F,d5
        beq.s   .own
        lsl.w   #2,d5
        move.l  -4(a2,d5.w),d5
        adda.w  d4,a2
        jmp     func_0B7B92(pc)
.own:   adda.w  d4,a2
        jmp     func_0B79F6(pc)

| Command 49: as 48 with a table of 3 longs.
        CHANGES func_0B822A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B822A:
        moveq   #12,d4
        bra.s   func_0B820C

        CODE    0x0B82D6
| Command 52: the following entry drawn displaced toward the current
| player's reference point, by the distance times nx/128 (ny/128) pixels
| and at most nx (ny), through the second record filler: no mirroring, the
| entry's offsets only move the point the distance is measured from. The
| entry is then stepped over.
| In: A0, A2 at the bytes nx, ny and the word dy0, then the entry.
| Out: A2 at the entry. Clobbers D4, D5, A5 (the record).
        CHANGES func_0B82D6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B82D6:
        movem.l d1-d2/d6-d7,-(sp)
        moveq   #0,d1
        move.b  (a2)+,d1                   | nx
        moveq   #0,d2
        move.b  (a2)+,d2                   | ny
        move.w  a3,d6
        subi.w  #128,d6
        move.w  a4,d7
        subi.w  #144,d7
        add.w   (a2)+,d7                   | dy0
        move.b  6(a2),d5
        ext.w   d5
        add.w   d5,d6
        move.b  7(a2),d5
        ext.w   d5
        add.w   d5,d7
        move.w  (current_box).w,d5
        sub.w   d6,d5
        move.w  d5,d4                      | its sign
        bpl.s   .x_distance
        neg.w   d5
.x_distance:
        mulu.w  d1,d5
        divu.w  #128,d5
        cmp.w   d1,d5
        bls.s   .x_step
        move.w  d1,d5
.x_step:
        tst.w   d4
        bpl.s   .x_move
        neg.w   d5
.x_move:
        add.w   d5,d6
        move.w  (current_box+2).w,d5
        sub.w   d7,d5
        move.w  d5,d4
        bpl.s   .y_distance
        neg.w   d5
.y_distance:
        mulu.w  d2,d5
        divu.w  #128,d5
        cmp.w   d2,d5
        bls.s   .y_step
        move.w  d2,d5
.y_step:
        tst.w   d4
        bpl.s   .y_move
        neg.w   d5
.y_move:
        add.w   d5,d7
        addi.w  #128,d6
        addi.w  #144,d7
        jsr     func_0B8510(pc)
        movem.l (sp)+,d1-d2/d6-d7
        jmp     func_0B7B0A(pc)

        CODE    0x0B8396
| Command 57: the piece from an in-list table of 4 longs by the frame
| counter, one a frame; runs into the shared tail.
        CHANGES func_0B8396, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8396:
        moveq   #16,d4
        move.w  (frame_counter).w,d5
        andi.w  #3,d5
| The tail of commands 57, 58, 59 and 65: table entry D5.w, then the table
| stepped over. In: A2 at the table, D4.w = its size in bytes, D5.w = the
| index. Out: D5 = the piece, A2 at the entry.
        CHANGES func_0B83A0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B83A0:
        add.w   d5,d5
        add.w   d5,d5
        move.l  0(a2,d5.w),d5
        adda.w  d4,a2
        jmp     func_0B7B92(pc)

| Command 58: a table of 8 longs by the frame counter.
        CHANGES func_0B83AE, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B83AE:
        move.w  #32,d4
        move.w  (frame_counter).w,d5
        andi.w  #7,d5
        bra.s   func_0B83A0

| Command 59: a table of 6 longs by the phase (each shown on two of its 12
| steps).
        CHANGES func_0B83BC, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B83BC:
        jsr     func_0B80B4(pc)
        move.w  (anim_phase).w,d5
        cmpi.w  #6,d5
        bcs.s   .index
        subq.w  #6,d5
.index: moveq   #24,d4
        bra.s   func_0B83A0

| Command 60: as 48, and while the piece selector is non-zero the drawn
| record is moved by the offset pair the object's byte +$61 picks (selector
| action 4).
        CHANGES func_0B83D0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B83D0:
        tst.b   object_piece_select(a0)
        beq.s   .table
        move.w  #0x8004,(display_list_selector).w  | the low word is left as it is
.table: bra.w   func_0B820A

        CODE    0x0B8436
| Command 64: four pieces shown 4 frames each, from the table after the
| code, with sound effect 28 requested on every frame of the first four of
| each 16, whenever the command runs, drawn or not.
| In: A2 at the entry. Out: D5 = the piece. D0 kept.
        CHANGES func_0B8436, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8436:
        moveq   #12,d5
        and.w   (frame_counter).w,d5
        bne.s   .piece
        move.l  d0,-(sp)
        move.w  #28,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.piece: move.l  sound_piece_table(pc,d5.w),d5
        jmp     func_0B7B92(pc)

        CODE    0x0B8468
| Command 65: a table of 12 longs by the phase.
        CHANGES func_0B8468, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8468:
        jsr     func_0B80B4(pc)
        move.w  (anim_phase).w,d5
        moveq   #48,d4
        bra.w   func_0B83A0

| Command 66: operands a and b, then a table of b longs: the piece changes
| every a frames and cycles through the table. A divisor of 0 takes the
| processor's divide-by-zero exception.
| In: A2 at a. Out: D5 = the piece, A2 at the entry. Clobbers D4.
        CHANGES func_0B8476, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8476:
        moveq   #0,d5
        move.w  (frame_counter).w,d5
        moveq   #0,d4
        move.b  (a2)+,d4
        divu.w  d4,d5                      | the counter / a
        andi.l  #0xFFFF,d5
        move.b  (a2)+,d4
        divu.w  d4,d5                      | ... mod b
        swap    d5
        add.w   d5,d5
        add.w   d5,d5
        move.l  0(a2,d5.w),d5
        add.w   d4,d4
        add.w   d4,d4
        adda.w  d4,a2
        jmp     func_0B7B92(pc)

        CODE    0x0B84A2
| Command 67: the following entry is stepped over while the frame counter
| modulo the word operand n is odd. A divisor of 0 takes the processor's
| divide-by-zero exception.
| In: A2 at n. Out: A2 at the entry or past it. Clobbers D4, D5.
        CHANGES func_0B84A2, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B84A2:
        moveq   #0,d5
        move.w  (frame_counter).w,d5
        move.w  (a2)+,d4
        divu.w  d4,d5
        swap    d5                         | the remainder
        btst    #0,d5
        beq.s   .draw
        addq.l  #8,a2
.draw:  jmp     func_0B79F6(pc)

        CODE    0x0B84C0
| Command 69: the drawing origin moves to the object's position plus the
| signed byte pair i of its origin pairs, for the rest of the list, and the
| following entry is drawn with its own piece.
| In: A0, A2 at the word i. Out: A3, A4, D5 = the entry's piece, A2 at the
| entry. Clobbers D4.
        CHANGES func_0B84C0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B84C0:
        move.w  (a2)+,d5
        add.w   d5,d5
        move.b  object_origins(a0,d5.w),d4
        ext.w   d4
        add.w   object_x(a0),d4
        addi.w  #128,d4
        movea.w d4,a3
        move.b  object_origins+1(a0,d5.w),d4
        ext.w   d4
        add.w   object_y(a0),d4
        addi.w  #144,d4
        movea.w d4,a4
        move.l  (a2),d5
        andi.l  #0x00FFFFFF,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B84FC
| Command 71: the next piece filled, by whatever entry or command, gets the
| priority bit (selector action 8).
        CHANGES func_0B84FC, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B84FC:
        move.w  #0x8008,(display_list_selector).w  | the low word is left as it is
        jmp     func_0B79F6(pc)

| Command 72: command 71's request, then command 66.
        CHANGES func_0B8506, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B8506:
        move.w  #0x8008,(display_list_selector).w
        bra.w   func_0B8476

| The second record filler: a record for the entry at A2 placed at (D6, D7)
| as they are (no offsets, no mirroring), with the highlight, attribute
| mask, bucket and slot rules of the interpreter's fill; nothing while the
| object is not drawn. A full buffer reuses record 80 and is reported
| through the empty report call.
| In: A0, A2 = the entry, D6.w/D7.w = the record's X/Y, D0.w = the slot word.
| Out: A5 = the record. Clobbers D1, D2, D5.
        CHANGES func_0B8510, d1, d2, d5, a5
func_0B8510:
        tst.b   (object_no_draw_flag).w
        bne.w   .done
        movea.l (display_record_ptr).l,a5
        addi.l  #18,(display_record_ptr).l
        cmpi.l  #0xFFFF5E14,(display_record_ptr).l
        bcs.s   .taken
        move.l  #0xFFFF5E02,(display_record_ptr).l  | record 80 again
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
.taken: move.l  (a2),d5
        andi.l  #0x00FFFFFF,d5
        move.l  d5,6(a5)
        move.b  object_space(a0),4(a5)
        move.w  4(a2),d5
        move.w  d5,d1
        andi.w  #0xF0,d1
        lsr.w   #1,d1
        addq.w  #8,d1                      | width in pixels
        move.w  d5,d2
        andi.w  #0x0F,d2
        lsl.w   #3,d2
        addq.w  #8,d2                      | height in pixels
        clr.b   d5                         | the attribute
        tst.b   object_highlight(a0)
        beq.s   .placed
        bmi.s   .blink
        btst    #2,object_highlight(a0)
        beq.s   .placed
        bra.s   .lit
.blink: btst    #0,(frame_counter+1).w
        beq.s   .placed
.lit:   tst.b   (sprite_attr_mode).w
        bne.s   .priority
        ori.w   #0x6000,d5
        bra.s   .placed
.priority:
        ori.w   #0x8000,d5
.placed:
        move.w  d6,(a5)
        move.w  d7,2(a5)
        move.b  d1,display_width(a5)
        move.b  d2,display_height(a5)
        and.w   (display_attr_word).w,d5
        move.w  d5,10(a5)
        move.w  object_bucket(a0),display_bucket(a5)
        moveq   #0,d5
        move.b  (a2),d5
        bclr    #6,d5
        bne.s   .flagged
        add.w   d0,d5
.slot:  move.w  d5,display_slot(a5)
        rts
.flagged:
        btst    #5,d5
        bne.s   .no_slot
        add.w   d0,d5
        ori.w   #0x8000,d5
        bra.s   .slot
.no_slot:
        move.w  #0xFFFF,display_slot(a5)
.done:  rts
