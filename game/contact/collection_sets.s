| The contact handlers of the collectable pieces that the progress bytes
| record bit by bit: a four-piece set (progress_vars+7), three single pieces
| (progress_vars+3), a seven-piece set (progress_vars+1) and a five-piece
| set (progress_vars+2). Most entries set their bit and go on in their
| set's tail; the tails never look at what the bit-set found, so a piece
| taken again acts as the first time. Entered from the contact dispatch
| with A0 = the object and A2 = the current player record; each ends in
| the outcome that removes the object, with or without points, so the
| registers it leaves are that outcome's. D0 is kept around every sound
| call.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B002C
| The four pieces of the first set: each sets its bit and goes on in the
| set's tail (the last by running on into it).
        CHANGES func_0B002C, func_0B004A
func_0B002C:
        bset    #0,(progress_vars+7).w
        bra.s   func_0B004A
        ENDS_AT func_0B002C, 0x0B002C, 0x0B0034

        CHANGES func_0B0034, func_0B004A
func_0B0034:
        bset    #1,(progress_vars+7).w
        bra.s   func_0B004A
        ENDS_AT func_0B0034, 0x0B0034, 0x0B003C

        CHANGES func_0B003C, func_0B004A
func_0B003C:
        bset    #2,(progress_vars+7).w
        bra.s   func_0B004A
        ENDS_AT func_0B003C, 0x0B003C, 0x0B0044

        CHANGES func_0B0044, func_0B004A
func_0B0044:
        bset    #3,(progress_vars+7).w
        ENDS_AT func_0B0044, 0x0B0044, 0x0B004A

| Tail of the four-piece set: the sound 36 and the sparkle; the first piece
| shows the set's message; the piece that makes the byte exactly $0F plays
| the sound 36 once more. The object is removed; no points.
| D0 is saved around the sound call.
        CHANGES func_0B004A, func_0A4D0C, func_0B02BE
func_0B004A:
        move.l  d0,-(sp)
        moveq   #36,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        tst.b   (first_time_piece_set).w
        bne.s   .complete
        st      (first_time_piece_set).w
        move.l  #four_set_message,(sequence_pointer).w
.complete:
        cmpi.b  #0x0F,(progress_vars+7).w
        bne.s   .remove
        move.l  d0,-(sp)
        moveq   #36,d0
        jsr     (func_1FD922).l            | the set is complete
        move.l  (sp)+,d0
.remove:
        jmp     (func_0B02BE).l
| The room up to the single pieces holds nothing this program reaches.
        .fill   (0x0B008C - 0x0B004A - (. - func_0B004A)) / 2, 2, 0x4AFC
        ENDS_AT func_0B004A, 0x0B004A, 0x0B008C

| The first single piece: the sound 27, the sparkle, bit 0 of
| progress_vars+3 and its message; the object removed.
| D0 is saved around the sound call.
        CHANGES func_0B008C, func_0A4D0C, func_0B02BE
func_0B008C:
        move.l  d0,-(sp)
        moveq   #27,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        bset    #0,(progress_vars+3).w
        move.l  #single_piece_message_a,(sequence_pointer).w
        jmp     (func_0B02BE).l
        ENDS_AT func_0B008C, 0x0B008C, 0x0B00B2

| The second single piece: as the first, with bit 1 and its own message.
| D0 is saved around the sound call.
        CHANGES func_0B00B2, func_0A4D0C, func_0B02BE
func_0B00B2:
        move.l  d0,-(sp)
        moveq   #27,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        bset    #1,(progress_vars+3).w
        move.l  #single_piece_message_b,(sequence_pointer).w
        jmp     (func_0B02BE).l
        ENDS_AT func_0B00B2, 0x0B00B2, 0x0B00D8

| The third single piece: the sound 27 and bit 2, without sparkle or
| message; the object removed.
| D0 is saved around the sound call.
        CHANGES func_0B00D8, func_0B02BE
func_0B00D8:
        move.l  d0,-(sp)
        moveq   #27,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        bset    #2,(progress_vars+3).w
        jmp     (func_0B02BE).l
        ENDS_AT func_0B00D8, 0x0B00D8, 0x0B00F0

| The seven pieces of the second set: each sets its bit and goes on in the
| set's tail (the last by running on into it).
        CHANGES func_0B00F0, func_0B0132
func_0B00F0:
        bset    #0,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B00F0, 0x0B00F0, 0x0B00FA

        CHANGES func_0B00FA, func_0B0132
func_0B00FA:
        bset    #1,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B00FA, 0x0B00FA, 0x0B0104

        CHANGES func_0B0104, func_0B0132
func_0B0104:
        bset    #2,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B0104, 0x0B0104, 0x0B010E

        CHANGES func_0B010E, func_0B0132
func_0B010E:
        bset    #3,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B010E, 0x0B010E, 0x0B0118

        CHANGES func_0B0118, func_0B0132
func_0B0118:
        bset    #4,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B0118, 0x0B0118, 0x0B0122

        CHANGES func_0B0122, func_0B0132
func_0B0122:
        bset    #5,(progress_vars+1).w
        bra.w   func_0B0132
        ENDS_AT func_0B0122, 0x0B0122, 0x0B012C

        CHANGES func_0B012C, func_0B0132
func_0B012C:
        bset    #6,(progress_vars+1).w
        ENDS_AT func_0B012C, 0x0B012C, 0x0B0132

| Tail of the seven-piece set: the sound 37 and the map's message request.
| The whole byte $7F gives the completion message and 1000000 points; any
| other byte counts its set bits (all eight): one gives the first piece's
| message, any other count the next pieces' one, each with 500000 points.
| Then the sound, the sparkle and the points; the object removed.
| Clobbers D1-D3 before the outcome.
        CHANGES func_0B0132, d3, func_1FD922, func_0B0298
func_0B0132:
        move.l  d0,-(sp)
        moveq   #37,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        st      (map_message_request).w
        cmpi.b  #0x7F,(progress_vars+1).w
        bne.s   .count
        move.l  #seven_set_done_message,(sequence_pointer).w
        move.l  #1000000,d3
        bra.s   .award
.count: move.b  (progress_vars+1).w,d1
        moveq   #0,d2
        moveq   #7,d3
.bit:   lsr.b   #1,d1
        bcc.s   .next
        addq.b  #1,d2
.next:  dbf     d3,.bit
        cmpi.b  #1,d2
        bne.s   .more
        move.l  #seven_set_first_message,(sequence_pointer).w
        bra.s   .half
.more:  move.l  #seven_set_more_message,(sequence_pointer).w
.half:  move.l  #500000,d3
.award: jmp     (func_0B0298).l
| The room up to the five-piece set holds nothing this program reaches.
        .fill   (0x0B019A - 0x0B0132 - (. - func_0B0132)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0132, 0x0B0132, 0x0B019A

| The bit-0 piece of the five-piece set: the sound 37, the map's message
| request, bit 0 of progress_vars+2, its own message and 500000 points
| with the sound and the sparkle, the object removed. It makes no test of
| the whole set.
        CHANGES func_0B019A, d3, func_1FD922, func_0B0298
func_0B019A:
        move.l  d0,-(sp)
        moveq   #37,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        st      (map_message_request).w
        bset    #0,(progress_vars+2).w
        move.l  #five_set_first_message,(sequence_pointer).w
        move.l  #500000,d3
        jmp     (func_0B0298).l
        ENDS_AT func_0B019A, 0x0B019A, 0x0B01C4

| The other four pieces of the five-piece set: each sets its bit and goes
| on in the set's tail (the last by running on into it).
        CHANGES func_0B01C4, func_0B01E2
func_0B01C4:
        bset    #1,(progress_vars+2).w
        bra.s   func_0B01E2
        ENDS_AT func_0B01C4, 0x0B01C4, 0x0B01CC

        CHANGES func_0B01CC, func_0B01E2
func_0B01CC:
        bset    #2,(progress_vars+2).w
        bra.s   func_0B01E2
        ENDS_AT func_0B01CC, 0x0B01CC, 0x0B01D4

        CHANGES func_0B01D4, func_0B01E2
func_0B01D4:
        bset    #3,(progress_vars+2).w
        bra.s   func_0B01E2
        ENDS_AT func_0B01D4, 0x0B01D4, 0x0B01DC

        CHANGES func_0B01DC, func_0B01E2
func_0B01DC:
        bset    #4,(progress_vars+2).w
        ENDS_AT func_0B01DC, 0x0B01DC, 0x0B01E2

| Tail of the five-piece set: the sound 37 and the map's message request;
| the whole byte $1F gives the completion message and 1000000 points, any
| other the next pieces' message and 500000; then the sound, the sparkle
| and the points, the object removed.
        CHANGES func_0B01E2, d3, func_1FD922, func_0B0298
func_0B01E2:
        move.l  d0,-(sp)
        moveq   #37,d0
        jsr     (func_1FD922).l            | play the piece's sound
        move.l  (sp)+,d0
        st      (map_message_request).w
        cmpi.b  #0x1F,(progress_vars+2).w
        bne.s   .more
        move.l  #five_set_done_message,(sequence_pointer).w
        move.l  #1000000,d3
        bra.w   func_0B0298
.more:  move.l  #five_set_more_message,(sequence_pointer).w
        move.l  #500000,d3
        jmp     (func_0B0298).l
        ENDS_AT func_0B01E2, 0x0B01E2, 0x0B0220
