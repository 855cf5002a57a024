| The display-list commands that choose the piece of the entry after them:
| an operand, a table in the cartridge, a fixed strip stepped by the frame
| counter, the object's state or the first player's, or a random blink. Each
| is reached by a jump from its slot of the interpreter's command table with
| A0 = the object, A2 = the list just past the command word, A3/A4 = the
| drawing origin, D0 = the caller's sprite slot word and D7 = the Y
| adjustment of the next piece, and leaves by a jump back into the
| interpreter: mostly to the conditional-piece entry func_0B7B92, which
| draws the entry at A2 with the piece value in D5 (stored whole into the
| record) and keeps D7; otherwise to func_0B79F6 (D7 cleared, the entry drawn
| with its own piece), func_0B79F8 (D7 kept) or the relative-jump tail
| func_0B7DF4 (A2 += D5.w). None calls a subroutine.
|
| A condition that leads back to func_0B79F6 branches to command 37's
| handler func_0B8124, which is that jump and nothing else.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B7D80
| Command 15: the long operand replaces the following entry's piece while the
| object's idle countdown is below 5 (unsigned), the last five calls before
| it is rolled again. In: A0, A2. Out: D5 = the operand, A2 at the entry.
        CHANGES func_0B7D80, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D80:
        move.l  (a2)+,d5
        cmpi.b  #5,object_idle_count(a0)
        bcc.w   func_0B8124                | 5 or more: the entry's own piece
        jmp     func_0B7B92(pc)

        CODE    0x0B7D96
| Commands 17 and 19: the pieces of the first player, by its piece mode. The
| entry's X offset byte goes to the object's state byte on every path. Mode
| 0 skips the entry and the 4 bytes after it. A negative mode draws the
| entry with its own piece, armed with selector action 0 (the drawn record's
| position goes to the player's words +$DA/+$DC) and lowered by the first
| player's Y speed while it moves down. A positive mode draws the entry's
| piece $80 further on, or $1380 while the record's +$C9 and +$CC are both 0.
| In: A0, A2 at the entry. Out: D5, D7 and A2 for the continuation.
        CHANGES func_0B7D96, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7D96:
        moveq   #12,d5
        move.b  6(a2),object_state(a0)
        tst.b   (player_record_a+player_piece_mode).w
        bmi.s   .raised
        bne.s   .stepped
        jmp     func_0B7DF4(pc)            | nothing drawn: the entry and 4 bytes skipped
.raised:
        move.w  #0x8000,(display_list_selector).w  | the low word is left as it is
        moveq   #0,d7
        tst.b   (player_record_a+object_y_dir).w
        bne.s   .rising
        move.w  (player_record_a+object_y_speed).w,d7
.rising:
        jmp     func_0B79F8(pc)
.stepped:
        move.l  (a2),d5
        andi.l  #0x00FFFFFF,d5
        tst.b   player_piece_base(a0)
        bne.s   .next_piece
        tst.w   player_landing_word(a0)
        bne.s   .next_piece
        addi.l  #0x1300,d5
.next_piece:
        addi.l  #0x80,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7DFA
| Commands 20 and 21: one of four variants of the entry's piece, $80 bytes
| apart, chosen by bits 6-7 of the object's variant word.
| In: A0, A2 at the entry. Out: D5 = the piece. Clobbers D6.
        CHANGES func_0B7DFA, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7DFA:
        move.w  object_variant(a0),d6
        lsr.w   #6,d6
        andi.l  #3,d6
        lsl.w   #7,d6
        move.l  (a2),d5
        andi.l  #0x00FFFFFF,d5
        add.l   d6,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7E16
| Command 22: a one-cell piece of priority, built as a one-entry list in the
| work buffer and drawn from there: the piece changes every frame in a
| 4-frame cycle, its offsets are the operand pair picked by bits 6-7 of the
| object's variant word. The address after the four pairs waits in the
| selector, so the list resumes there once the built entry is drawn; when
| the object is not drawn the built list's end word ends the whole list.
| Nothing is drawn while the object's byte +$46 is 0.
| In: A0, A2 at the four X/Y byte pairs. Out: A2 = the built list, or past
| the pairs. Clobbers D5.
        CHANGES func_0B7E16, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7E16:
        tst.b   object_cell_enable(a0)
        bne.s   .build
        addq.l  #8,a2
        jmp     func_0B79F6(pc)
.build: move.l  a4,-(sp)
        move.l  a5,-(sp)
        lea     (work_buffer).w,a4
        move.w  (frame_counter).w,d5
        andi.w  #3,d5
        add.w   d5,d5
        add.w   d5,d5
        lea     cell_piece_table(pc),a5
        move.l  0(a5,d5.w),d5
        ori.l   #0x02000000,d5
        move.l  d5,(a4)+
        move.w  #0x8000,(a4)+              | priority, one 8 x 8 cell
        move.w  object_variant(a0),d5
        lsr.w   #6,d5
        andi.w  #3,d5
        add.w   d5,d5
        move.b  0(a2,d5.w),(a4)+
        move.b  1(a2,d5.w),(a4)+
        move.w  #0xFFFC,(a4)               | end of list
        addq.l  #8,a2
        move.l  a2,(display_list_selector).w
        lea     (work_buffer).w,a2
        movea.l (sp)+,a5
        movea.l (sp)+,a4
        jmp     func_0B79F6(pc)

        CODE    0x0B7E7C
| Commands 23 to 26: a picture that changes every second frame and repeats
| every 8 frames, from the command's table of four longs.
| In: A2 at the entry. Out: D5 = the piece.
        CHANGES func_0B7E7C, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7E7C:
        move.l  a5,-(sp)
        SPLIT   -4
        lea     cycle_piece_table_a(pc),a5
| The shared tail: A5 = the table, pushed A5 on the stack.
        CHANGES func_0B7E82, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7E82:
        move.w  (frame_counter).w,d5
        andi.w  #6,d5
        add.w   d5,d5
        move.l  0(a5,d5.w),d5
        movea.l (sp)+,a5
        SPLIT   4
        jmp     func_0B7B92(pc)

        CODE    0x0B7EA6
        CHANGES func_0B7EA6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7EA6:
        move.l  a5,-(sp)
        lea     cycle_piece_table_b(pc),a5
        SPLIT   -4
        bra.s   func_0B7E82

        CODE    0x0B7EBE
        CHANGES func_0B7EBE, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7EBE:
        move.l  a5,-(sp)
        lea     cycle_piece_table_c(pc),a5
        SPLIT   -4
        bra.s   func_0B7E82

        CODE    0x0B7ED6
        CHANGES func_0B7ED6, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7ED6:
        move.l  a5,-(sp)
        lea     cycle_piece_table_d(pc),a5
        SPLIT   -4
        bra.s   func_0B7E82

        CODE    0x0B7EEE
| Command 27: a strip from $018380 stepped every 8 frames, repeating every
| 32, by the table of word offsets after the code.
| In: A2 at the entry. Out: D5 = the piece.
        CHANGES func_0B7EEE, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7EEE:
        moveq   #0,d5
        move.w  (frame_counter).w,d5
        lsr.w   #2,d5
        andi.w  #6,d5
        move.w  slow_piece_offsets(pc,d5.w),d5
        addi.l  #0x018380,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7F10
| Command 28: the fixed value $80000687 (a tile word for a record of the
| direct mode). In: A2 at the entry. Out: D5.
        CHANGES func_0B7F10, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F10:
        move.l  #0x80000687,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7F1A
| Command 29: a strip of four pieces from $017220, $80 bytes apart: one step
| every 2 frames for the first player while down is not held, every 4 frames
| with down held or for any other record.
| In: A0, A2 at the entry. Out: D5 = the piece.
        CHANGES func_0B7F1A, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F1A:
        move.w  (frame_counter).w,d5
        cmpa.w  #player_record_a,a0
        bne.s   .slow
        tst.b   (button_flags+5).w         | down
        bne.s   .slow
        add.w   d5,d5
.slow:  lsl.w   #5,d5
        andi.l  #0x180,d5
        addi.l  #0x017220,d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7F46
| Command 30: the piece $018A40 while the object's contact state is 6, else
| the entry's whole first long, top byte included.
| In: A0, A2 at the entry. Out: D5 = the piece.
        CHANGES func_0B7F46, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F46:
        move.l  (a2),d5
        cmpi.b  #6,object_contact_state(a0)
        bne.s   .own
        move.l  #0x018A40,d5
.own:   jmp     func_0B7B92(pc)

        CODE    0x0B7F7E
| Command 33: the drawing origin moves to the saved origin plus the object's
| two signed offset bytes, for the rest of the list; the piece comes from
| the table after the code at the byte offset in the object's variant word.
| In: A0, A2 at the entry. Out: A3, A4, D5 = the piece.
        CHANGES func_0B7F7E, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7F7E:
        move.b  object_origin_offset(a0),d5
        ext.w   d5
        add.w   (probe_aux).w,d5
        movea.w d5,a3
        move.b  object_origin_offset+1(a0),d5
        ext.w   d5
        add.w   (probe_aux+4).w,d5
        movea.w d5,a4
        move.w  object_variant(a0),d5
        move.l  origin_piece_table(pc,d5.w),d5
        jmp     func_0B7B92(pc)

        CODE    0x0B7FB2
| Command 34: the piece at the object's table offset +$20; at offset 0 a
| blink: in the 256 frames of every 512 with bit 8 of the frame counter set
| always, otherwise only while the low 3 bits of the random byte $FFFC11
| are 0, the entry shows $015460 (when the low 3 bits of $FFFC10 are 0) or
| $0192A0 plus a byte of the table between the code (the second byte on
| every second pair of frames of the always-on half); otherwise the entry
| shows its own piece. The counter is read once.
| In: A0, A2 at the entry. Out: D5 = the piece. Clobbers D4.b.
        CHANGES func_0B7FB2, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5, func_0B7B8A, func_0B7B12
func_0B7FB2:
        move.w  object_piece_offset(a0),d5
        beq.s   .blink
        move.l  blink_piece_table(pc,d5.w),d5
        jmp     func_0B7B92(pc)
.blink: move.w  (frame_counter).w,d5
        btst    #8,d5
        bne.s   .always
        move.b  (random_seed+1).w,d4
        andi.b  #7,d4
        beq.s   .first
        jmp     func_0B79F6(pc)
.always:
        lsr.w   #1,d5
        andi.l  #1,d5
        bra.s   .choose
.first: moveq   #0,d5
.choose:
        move.b  (random_seed).w,d4
        andi.b  #7,d4
        bne.s   .pair
        move.l  #0x015460,d5
.draw:  jmp     func_0B7B92(pc)
| The two blink bytes lie here in the cartridge.
        .fill   1, 2, 0x4AFC               | blink_piece_bytes
.pair:  move.b  blink_piece_bytes(pc,d5.w),d5
        addi.l  #0x0192A0,d5
        bra.s   .draw
