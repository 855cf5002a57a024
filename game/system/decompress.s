| The bit-stream decompressor that unpacks the cartridge's packed blocks
| (font, pictures, level graphics) into work RAM. A block is an LZ77 stream
| of literal runs and back-references, read as 32-bit words from its end
| downwards, each word from bit 0 up; the output is written backwards too,
| from the end of the output area down to its start.
|
| Block layout: +0 long L, the block's size; +4..+7 the offset widths of
| match kinds 0-3; +8..L-5 the stream words; +L-4 the end word: bits 31-8
| the unpacked length, bits 7-0 the bits to discard from the first word.
|
| While decoding: A0 stream pointer, D5 bit buffer (the unread bits under a
| 1 sentinel), A3 output pointer (the last byte written), A2 output start,
| A4 width table, A5 unpacked length, D4/D6/D7 the constants 1/3/7, D2 a
| count, D3 a match offset.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6D3E
| Unpacks the block at A0 into the area at A1. The epilogue's address is
| pushed as the decoding loop's return address, so the loop's final RTS
| runs it. In: A0 = packed block, A1 = output area. Out: D0.l = the
| unpacked length, N and Z from it; D1-D7 and A0-A5 as on entry (A6 is not
| touched).
        CHANGES func_0B6D3E, d0
| The entry pushes D1-D7/A0-A5; the shared exit pops them.
        CONTRACT_EXCEPT func_0B6D3E, func_0B6D8A, at_exit, d5, a0
        CONTRACT_EXCEPT func_0B6D3E, func_0B6D6A, at_exit, d1, d2, d3, d5, a0, a3
| Its own writes of them come back at the epilogue's pop too.
        CONTRACT_EXCEPT func_0B6D3E, self, at_exit, d1, d4, d5, d6, d7, a0, a2, a3, a4, a5
func_0B6D3E:
        movem.l d1-d7/a0-a5,-(sp)
        pea     func_0B6DE6(pc)
        lea     4(a0),a4                   | the offset widths
        adda.l  (a0),a0                    | the block's end
        movea.l a1,a3
        movea.l a1,a2
        moveq   #3,d6
        moveq   #1,d4
        moveq   #7,d7
        moveq   #1,d5                      | an empty buffer: the sentinel alone
        move.l  -(a0),d1                   | the end word
        tst.b   d1
        beq.s   .length
        bsr.s   func_0B6D8A                | loads the first word, drops its bit 0
        subq.l  #1,d1
        lsr.l   d1,d5                      | and the next skip - 1 bits
.length:
        lsr.l   #8,d1
        adda.l  d1,a3                      | one past the last output byte
        SPLIT   -56                        | the saved registers and the epilogue's address
        movea.l d1,a5

| The decoding loop: a flag bit, 0 for a literal run, 1 for a match. A run
| is a count in 2-bit groups (3 goes on) and count + 1 bytes of 8 bits; a
| match follows a run at once, without a flag. The block is complete when
| the output pointer reaches the output start after a run or a match.
| In/out: the decoding registers; ends by returning into the epilogue.
        CHANGES func_0B6D6A, d0, d1, d2, d3, d5, a0, a3
func_0B6D6A:
        bsr.s   func_0B6D8A
        bcs.s   func_0B6DAC                | a match
        moveq   #0,d2
.count: move.w  d4,d0                      | two bits
        bsr.s   func_0B6D98
        add.w   d1,d2
        cmp.w   d6,d1
        beq.s   .count
.byte:  move.w  d7,d0                      | eight bits
        bsr.s   func_0B6D98
        move.b  d1,-(a3)
        dbf     d2,.byte
        cmpa.l  a2,a3
        bhi.s   func_0B6DAC                | a match follows the run
        AT      0x0B6D88
        SPLIT   0
        rts

| Takes one bit of the stream: shifts it out of D5 into C and X. When only
| the sentinel was left, loads the next word below and rotates it through
| X, so the sentinel enters at bit 31 and the word's bit 0 comes out.
| In/out: A0, D5. Out: C = X = the bit.
        CHANGES func_0B6D8A, d5, a0
func_0B6D8A:
        lsr.l   #1,d5
        beq.s   .refill
        rts
.refill:
        move.l  -(a0),d5
        roxr.l  #1,d5
        rts

| Reads D0.w bits into D1 (falls into the routine below).
        CHANGES func_0B6D96, func_0B6D98
func_0B6D96:
        subq.w  #1,d0

| Reads D0.w + 1 bits into D1, the first bit taken on top, with the bit
| taking of the routine above inline. In: D0.w. Out: D1.l; D0.w = $FFFF.
        CHANGES func_0B6D98, d0, d1, d5, a0
func_0B6D98:
        moveq   #0,d1
.bit:   lsr.l   #1,d5
        beq.s   .refill
.take:  roxl.l  #1,d1
        dbf     d0,.bit
        rts
.refill:
        move.l  -(a0),d5
        roxr.l  #1,d5
        bra.s   .take

| A match: the kind in 2 bits, its offset width from the table; kind 3
| takes a width bit (0: 7 bits whatever the table says) and a length in
| 3-bit groups (7 goes on). Copies kind + 2 bytes (kind 3: 5 + the groups),
| one at a time from A3 + the offset's low word, read before A3 moves, so
| an offset of 0 repeats the byte written last. In/out: the decoding
| registers; back to the loop's head, or into the epilogue when done.
        CHANGES func_0B6DAC, d0, d1, d2, d3, d5, a0, a3
func_0B6DAC:
        move.w  d4,d0                      | two bits: the kind
        bsr.s   func_0B6D98
        moveq   #0,d0
        move.b  0(a4,d1.w),d0              | its offset width
        move.w  d1,d2                      | the count: the kind, 3 for the long form
        cmp.w   d6,d1
        bne.s   .short
        bsr.s   func_0B6D8A
        bcs.s   .wide
        move.w  d7,d0
.wide:  bsr.s   func_0B6D96
        move.w  d1,d3
.groups:
        move.w  d6,d0                      | three bits
        bsr.s   func_0B6D96
        add.w   d1,d2
        cmp.w   d7,d1
        beq.s   .groups
        bra.s   .copy
.short: bsr.s   func_0B6D96
        move.w  d1,d3
.copy:  addq.w  #1,d2
.byte:  move.b  0(a3,d3.w),-(a3)
        dbf     d2,.byte
        cmpa.l  a2,a3
        bhi.s   func_0B6D6A
        AT      0x0B6DE4
        SPLIT   0
        rts

| The epilogue: the unpacked length as the result, the registers back.
| Reached by the decoding loop's return (or done by the game adapter at
| that return, with the same result). Out: D0.l = the length, N and Z.
| D1-D7 and A0-A5 come back from the stack as the decompressor's caller
| had them.
        CHANGES func_0B6DE6, d0
func_0B6DE6:
        move.l  a5,d0
        movem.l (sp)+,d1-d7/a0-a5
        SPLIT   52
        rts
