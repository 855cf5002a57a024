| The password codec: the player's progress packed into a 160-bit string
| with an 8-bit check value, compressed with a prefix code on its nibbles
| and cut into 7-bit characters; and the way back, from the characters
| entered to the progress fields. A bit-stream position is A0 (the byte)
| and D0.w (the bit, 7 = the most significant); moving past bit 0 goes on
| at bit 7 of the next byte.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C2B30
| Builds the password of the current progress into password_chars: the
| progress packed into password_bits with its check value in bits 146-153,
| the string compressed into password_text, and that form cut into 7-bit
| characters, unless it takes 19 bytes or more (or does not fit at all),
| when the 154 bits themselves are cut into 22 characters.
| In: none. Out: password_chars and both work buffers. Keeps every register.
        CHANGES func_0C2B30
func_0C2B30:
        movem.l d0-d7/a0-a6,-(sp)
        bsr.w   func_0C2D04
        bsr.w   func_0C2D1E
        bsr.w   func_0C2BEC
        bsr.s   func_0C2BBC
        moveq   #7,d2
        bsr.w   func_0C2CD6                 | the check value at bits 146-153
        lea     (password_bits).l,a0
        lea     (password_text).l,a1
        move.w  #20,d0
        bsr.w   func_0C2D88
        lea     (password_text).l,a0
        cmpi.w  #19,d5                      | unsigned: -1 (no fit) counts as large
        bcs.s   .cut
        lea     (password_bits).l,a0
        moveq   #22,d5
.cut:   bsr.w   func_0C2D66
        movem.l (sp)+,d0-d7/a0-a6
        rts

| Decodes password_chars. The characters (empty positions skipped) are
| packed 7 bits each into password_text; 22 of them are the bit string
| itself, fewer are its compressed form, expanded into password_bits. The
| check value of bits 0-145 is compared with bits 146-153: when they match
| the progress fields are written back from the string.
| In: none. Out: D0 = 0 (Z set) when accepted, D0 = -1 (N set) when not,
| with nothing but the two work buffers written. Clobbers D1-D7, A0, A1, A3.
        CHANGES func_0C2B7A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a3
func_0C2B7A:
        bsr.w   func_0C2D04
        bsr.w   func_0C2D2E
        bsr.w   func_0C2D50
        cmpi.w  #22,d5
        bge.s   .check
        lea     (password_text).l,a0
        lea     (password_bits).l,a1
        move.w  #20,d0
        bsr.w   func_0C2E10
.check: bsr.w   func_0C2BBC
        move.b  d1,-(sp)
        moveq   #7,d2
        bsr.w   func_0C2CEE                 | the stored check value
        cmp.b   (sp)+,d1
        bne.s   .reject
        bsr.w   func_0C2C66
        moveq   #0,d0
        rts
.reject:
        moveq   #-1,d0
        rts

| The check value of the data bits 0-145 of password_bits: from its initial
| value, the 8-bit ones'-complement sum (a carry out of bit 7 is added back
| in) of eighteen bytes and the last two bits as a value 0-3, then XORed
| with the mask.
| In: none. Out: D1.b = the check value, D4.b = the sum before the mask,
| A0/D0 at bit 146. Clobbers D2, D3.
        CHANGES func_0C2BBC, d0, d1, d2, d3, d4, a0
func_0C2BBC:
        lea     (password_bits).l,a0
        moveq   #7,d0
        moveq   #password_check_start,d4
        move.w  #146,d3                     | data bits left
.group: moveq   #0,d1
        moveq   #7,d2
        cmp.w   d2,d3
        bgt.s   .read
        move.w  d3,d2                       | the short last group
        subq.w  #1,d2
.read:  bsr.w   func_0C2CEE
        add.b   d1,d4
        bcc.s   .summed
        addq.b  #1,d4
.summed:
        subq.w  #8,d3
        bgt.s   .group
        move.b  d4,d1
        eori.b  #password_check_mask,d1
        rts

| Packs the progress into bits 0-145 of password_bits: bit 7 of each of
| the 111 level flag bytes, then the fields of progress_vars, the level and
| the lives, each from its top bit, and one 0 bit.
| In: none. Out: password_bits. Clobbers D0-D3, A0, A1.
        CHANGES func_0C2BEC, d0, d1, d2, d3, a0, a1
func_0C2BEC:
        lea     (password_bits).l,a0
        moveq   #7,d0
        lea     (level_flag_table).w,a1
        moveq   #110,d3
.flag:  move.b  (a1)+,d1
        moveq   #0,d2
        bsr.w   func_0C2CD6
        dbf     d3,.flag
        move.b  (progress_vars).w,d1        | 8 bits
        moveq   #7,d2
        bsr.w   func_0C2CD6
        move.b  (progress_vars+1).w,d1      | bits 6-0
        lsl.b   #1,d1
        moveq   #6,d2
        bsr.w   func_0C2CD6
        move.b  (progress_vars+2).w,d1      | bits 4-0
        lsl.b   #3,d1
        moveq   #4,d2
        bsr.w   func_0C2CD6
        move.b  (progress_vars+4).w,d1      | bit 7 of each of the next three
        moveq   #0,d2
        bsr.w   func_0C2CD6
        move.b  (progress_vars+5).w,d1
        moveq   #0,d2
        bsr.w   func_0C2CD6
        move.b  (progress_vars+6).w,d1
        moveq   #0,d2
        bsr.w   func_0C2CD6
        move.b  (level_number+1).w,d1       | bits 7-1 of the level
        moveq   #6,d2
        bsr.w   func_0C2CD6
        move.b  (player_record_a+player_lives+1).w,d1   | bits 3-0 of the lives
        lsl.b   #4,d1
        moveq   #3,d2
        bsr.w   func_0C2CD6
        moveq   #0,d1
        moveq   #0,d2
        bsr.w   func_0C2CD6
        rts

| Writes the progress back from bits 0-144 of password_bits: each level flag
| byte becomes $80 or $00, the progress_vars fields take their bits with
| the bits above them 0, progress_level twice the level field and
| start_lives the lives field.
| In: none. Out: the progress fields. Clobbers D0-D3, A0, A1.
        CHANGES func_0C2C66, d0, d1, d2, d3, a0, a1
func_0C2C66:
        lea     (password_bits).l,a0
        moveq   #7,d0
        lea     (level_flag_table).w,a1
        moveq   #110,d3
.flag:  moveq   #0,d2
        bsr.w   func_0C2CEE
        lsl.b   #7,d1                       | the bit alone, in bit 7
        move.b  d1,(a1)+
        dbf     d3,.flag
        moveq   #0,d1
        moveq   #7,d2
        bsr.s   func_0C2CEE
        move.b  d1,(progress_vars).w
        moveq   #0,d1
        moveq   #6,d2
        bsr.s   func_0C2CEE
        move.b  d1,(progress_vars+1).w
        moveq   #0,d1
        moveq   #4,d2
        bsr.s   func_0C2CEE
        move.b  d1,(progress_vars+2).w
        moveq   #0,d2
        bsr.s   func_0C2CEE
        lsl.b   #7,d1
        move.b  d1,(progress_vars+4).w
        moveq   #0,d2
        bsr.s   func_0C2CEE
        lsl.b   #7,d1
        move.b  d1,(progress_vars+5).w
        moveq   #0,d2
        bsr.s   func_0C2CEE
        lsl.b   #7,d1
        move.b  d1,(progress_vars+6).w
        moveq   #0,d1
        moveq   #6,d2
        bsr.s   func_0C2CEE
        add.w   d1,d1
        move.w  d1,(progress_level).w
        moveq   #0,d1
        moveq   #3,d2
        bsr.s   func_0C2CEE
        move.w  d1,(start_lives).w
        rts

| Bit writer: writes D2 + 1 bits from the top of D1.b at the position, each
| bit set or cleared alone, the other bits of the bytes kept.
| In: D1.b = the bits from bit 7 down, D2.w = count - 1, A0/D0 = position.
| Out: A0/D0 past the bits, D1.b shifted left by the count, D2.w = $FFFF.
        CHANGES func_0C2CD6, d0, d1, d2, a0
func_0C2CD6:
.bit:   lsl.b   #1,d1
        bcc.s   .clear
        bset    d0,(a0)
        bra.s   .next
.clear: bclr    d0,(a0)
.next:  subq.w  #1,d0
        bpl.s   .same
        moveq   #7,d0
        addq.l  #1,a0
.same:  dbf     d2,.bit
        rts

| Bit reader: reads D2 + 1 bits at the position into D1.b, each shifted in
| at bit 0, so the bits read stand at the bottom of D1.b, the first highest.
| D1 is not cleared here.
| In: D2.w = count - 1, A0/D0 = position, D1 = as the caller wants it.
| Out: D1.b, A0/D0 past the bits, D2.w = $FFFF.
| Its list names D1 and the position A0/D0; the count it takes in D2 is
| counted down by the bits read, as the bit writer's is.
        CHANGES func_0C2CEE, d0, d1, d2, a0
func_0C2CEE:
.bit:   lsl.b   #1,d1
        btst    d0,(a0)
        beq.s   .zero
        addq.b  #1,d1
.zero:  subq.w  #1,d0
        bpl.s   .same
        moveq   #7,d0
        addq.l  #1,a0
.same:  dbf     d2,.bit
        rts

| Clears the two work buffers, password_bits and password_text.
| In: none. Clobbers D0, D1, A0, A1.
        CHANGES func_0C2D04, d0, d1, a0, a1
func_0C2D04:
        lea     (password_bits).l,a0
        lea     (password_text).l,a1
        moveq   #0,d1
        moveq   #19,d0
.clear: move.b  d1,(a0)+
        move.b  d1,(a1)+
        dbf     d0,.clear
        rts

| Empties the 22 positions of password_chars ($FF each).
| In: none. Clobbers D0, D1, A0.
        CHANGES func_0C2D1E, d0, d1, a0
func_0C2D1E:
        lea     (password_chars).w,a0
        moveq   #-1,d1
        moveq   #21,d0
.fill:  move.b  d1,(a0)+
        dbf     d0,.fill
        rts

| Packs the characters of password_chars into password_text, 7 bits each
| from bit 7 of its first byte; positions with bit 7 set are empty and
| skipped, so the characters close up.
| In: none. Out: D5.w = the number of characters. Clobbers D0-D3, A0, A1.
        CHANGES func_0C2D2E, d0, d1, d2, d3, d5, a0, a1
func_0C2D2E:
        lea     (password_text).l,a0
        moveq   #7,d0
        moveq   #0,d5
        lea     (password_chars).w,a1
        moveq   #21,d3
.char:  move.b  (a1)+,d1
        bmi.s   .next
        lsl.b   #1,d1                       | its 7 bits in bits 7-1
        moveq   #6,d2
        bsr.s   func_0C2CD6
        addq.w  #1,d5
.next:  dbf     d3,.char
        rts

| Copies password_text to password_bits (20 bytes).
| In: none. Clobbers D0, A0, A1.
        CHANGES func_0C2D50, d0, a0, a1
func_0C2D50:
        lea     (password_text).l,a0
        lea     (password_bits).l,a1
        moveq   #19,d0
.copy:  move.b  (a0)+,(a1)+
        dbf     d0,.copy
        rts

| Cuts D5 bytes of a bit stream into 7-bit characters from the first
| position of password_chars: 8 x D5 bits, at most 154, make one character
| for every 7 bits begun (at least one); the last one takes its missing low
| bits from whatever follows.
| In: A0 = the stream, D5.w = its bytes. Clobbers D0-D2, D5, A0, A2.
        CHANGES func_0C2D66, d0, d1, d2, d5, a0, a2
func_0C2D66:
        lsl.w   #3,d5
        cmpi.w  #154,d5
        ble.s   .cut
        move.w  #154,d5
.cut:   moveq   #7,d0
        lea     (password_chars).w,a2
.char:  moveq   #0,d1
        moveq   #6,d2
        bsr.w   func_0C2CEE
        move.b  d1,(a2)+
        subq.w  #7,d5
        bgt.s   .char
        rts

| Compresses D0 bytes from A0 into at most D0 bytes at A1, nibble by
| nibble, the high nibble of a byte first: a nibble equal to an entry of
| password_nibble_table is written as that entry's index in 2 bits (the
| first equal entry), any other as the bits 11 and the nibble itself. The
| code is written from bit 7 of each output byte; a last byte begun is
| stored with its bits at the top. The output is given up as soon as it
| fills D0 bytes, tested before every nibble and once after the last.
| Input: D1 = bits left in the byte in D2 (0: fetch), D2 shifted as bits
| are taken. Output: D4 = the byte being filled, D3 = its free bits,
| D5 = bytes stored, A2 = the end of the output, A3 = the nibble table.
| In: A0, A1, D0.w. Out: D5.w = bytes stored, or -1 when the code does not
| fit; A1 past the output. Clobbers D0-D4, D6, D7, A0, A2, A3, A6.
        CHANGES func_0C2D88, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a6
func_0C2D88:
        movea.l a1,a2
        adda.w  d0,a2
        lea     (password_nibble_table).l,a3
        add.w   d0,d0                       | nibbles to read
        moveq   #0,d5
        moveq   #0,d1
        moveq   #0,d4
        moveq   #8,d3
.nibble:
        cmpa.l  a2,a1
        bcc.w   func_0C2E0C                 | full: it does not fit
        subq.w  #1,d0
        bmi.w   func_0C2DFC                 | all read: store the last byte begun
        moveq   #0,d6
        moveq   #3,d7
.in:    subq.b  #1,d1
        bpl.s   .have
        move.b  (a0)+,d2
        moveq   #7,d1
.have:  lsl.b   #1,d2
        roxl.b  #1,d6
        dbf     d7,.in
        movea.l a3,a6
        moveq   #0,d7
.look:  cmp.b   (a6)+,d6
        beq.s   .short
        addq.w  #1,d7
        cmpi.w  #3,d7
        bne.s   .look
        lsl.b   #4,d6                       | none equal: 11, then the nibble
        move.b  d6,-(sp)
        moveq   #-64,d6
        moveq   #1,d7
        bsr.w   func_0C2DEC
        move.b  (sp)+,d6
        moveq   #3,d7
        bra.s   .put
.short: move.b  d7,d6                       | the entry's index in bits 7-6
        ror.b   #2,d6
        moveq   #1,d7
.put:   bsr.w   func_0C2DEC
        bra.w   .nibble

| The compressor's output: shifts D7 + 1 bits from the top of D6.b into D4,
| storing every byte filled.
| In: D6.b, D7.w = count - 1, D3/D4/A1/D5 = the output state.
| Its list names the output state; the bits in D6 and their count in D7
| are used up as they are shifted out.
        CHANGES func_0C2DEC, d3, d4, d5, d6, d7, a1
func_0C2DEC:
.bit:   lsl.b   #1,d6
        roxl.b  #1,d4
        subq.b  #1,d3
        bne.s   .next
        bsr.s   func_0C2E04
.next:  dbf     d7,.bit
        rts

| The compressor's end: a byte begun (D3 below 8 free bits) is moved to the
| top of D4, 0 bits below, and stored.
        CHANGES func_0C2DFC, d3, d4, d5, a1
func_0C2DFC:
        cmpi.b  #8,d3
        beq.s   func_0C2E0A
        lsl.b   d3,d4

| Stores the output byte D4.b at (A1)+, counts it in D5 and empties D4
| (D3 := 8 free bits).
        CHANGES func_0C2E04, d3, d5, a1
func_0C2E04:
        move.b  d4,(a1)+
        addq.w  #1,d5
        moveq   #8,d3
        CHANGES func_0C2E0A
func_0C2E0A:
        rts

| The compressor's exit when its output is full: D5 := -1.
        CHANGES func_0C2E0C, d5
func_0C2E0C:
        moveq   #-1,d5
        rts

| Expands a compressed form into D0 bytes at A1: each 2-bit code 00, 01 or
| 10 gives the nibble of that entry of password_nibble_table, the code 11
| the 4 bits that follow it; nibbles are written high nibble first. The
| input is read for as long as the output needs it, with no end of its own.
| In: A0 = the input, A1 = the output, D0.w = its bytes (above 0).
| Out: D0 = 0, Z set. Clobbers D1-D4, D6, D7, A0, A1, A3.
        CHANGES func_0C2E10, d0, d1, d2, d3, d4, d6, d7, a0, a1, a3
func_0C2E10:
        lea     (password_nibble_table).l,a3
        moveq   #0,d1
        moveq   #8,d3
.code:  moveq   #1,d7
        bsr.s   func_0C2E3A
        cmpi.b  #3,d6
        bne.s   .entry
        moveq   #3,d7                       | 11: the nibble itself follows
        bsr.s   func_0C2E3A
        bra.s   .put
.entry: move.b  0(a3,d6.w),d6
.put:   lsl.b   #4,d6
        moveq   #3,d7
        bsr.s   func_0C2E4E
        tst.w   d0
        bne.s   .code
        rts

| The expander's input: D7 + 1 bits into D6 (cleared first), the first
| highest. D1.b = bits left in D2, which is shifted as bits are taken; below
| 0 the next byte is fetched from (A0)+ with 7 bits left after this one.
| In: D7.w = count - 1, D1, D2, A0. Out: D6, D1, D2, A0; D7.w = $FFFF.
| Its list names the code read and the input state; the count in D7 is
| used up by the bits read.
        CHANGES func_0C2E3A, d1, d2, d6, d7, a0
func_0C2E3A:
        moveq   #0,d6
.bit:   subq.b  #1,d1
        bpl.s   .have
        move.b  (a0)+,d2
        moveq   #7,d1
.have:  lsl.b   #1,d2
        roxl.b  #1,d6
        dbf     d7,.bit
        rts

| The expander's output: shifts D7 + 1 bits from the top of D6.b into D4;
| every byte filled is stored at (A1)+ with D0.w counted down and D3 := 8.
| In: D6.b, D7.w = count - 1, D3, D4, A1, D0. Out: the same, advanced.
| Its list names the output state; the bits in D6 and their count in D7
| are used up as they are shifted out.
        CHANGES func_0C2E4E, d0, d3, d4, d6, d7, a1
func_0C2E4E:
.bit:   lsl.b   #1,d6
        roxl.b  #1,d4
        subq.b  #1,d3
        bne.s   .next
        move.b  d4,(a1)+
        subq.w  #1,d0
        moveq   #8,d3
.next:  dbf     d7,.bit
        rts
