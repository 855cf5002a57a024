| The logo animation: the slice decoder that unpacks the packed stream one
| picture (1232 bytes) per call into an 8 KB ring, keeping its whole state
| in a RAM record between calls, and the copy of the picture just produced
| into plane A.
|
| The stream is the general decompressor's format, read from its end
| downwards (+0 long the size, +4 the offset widths of match kinds 0-3, the
| stream longs, the end word whose low byte is the bits to discard); the
| output goes into logo_ring at decreasing addresses, wrapping from
| $FF0000 to $FF2000, so the ring always holds the last 8192 bytes made.
| Nothing tests for the stream's end: the caller stops resuming it.
|
| While decoding: A0 stream pointer, D5 bit buffer (the unread bits under a
| 1 sentinel), A3 ring write pointer (the byte written last), A2 the slice
| budget word, A4 the width table, A1 the ring's start and A6 its end
| (so A6 is not the VDP data port between a slice and the next copy),
| D4/D6/D7 the constants 1/3/7, D2 the count of the run or match, D3 the
| match offset. A slice ends after its 1232nd byte: D0-D7, A0, A2-A4 and
| the address of the loop's count step go into logo_decoder_state, and the
| next call jumps back to that count step with the registers reloaded.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0C4986
| Copies the picture that the last slice produced into plane A: 28 rows of
| 22 name-table words from VRAM $E012 (column 9, row 0), each row with its
| own write command, reading the ring upwards from the write pointer and
| wrapping from $FF2000 to $FF0000 before each word.
| In: A3 = the ring write pointer the slice left. Out: A6 = VDP data port,
| A3 past the picture, D0 = $EE12, D1 = $80, D2.w = $FFFF, A1 = logo_ring,
| A2 = the ring's end.
        CHANGES func_0C4986, d0, d1, d2, a1, a2, a3, a6
func_0C4986:
        movea.l #vdp_data_port,a6
        lea     (logo_ring).l,a1
        lea     (logo_decoder_state).l,a2  | the ring's end
        move.l  #0xE012,d0                 | row 0, column 9 of the table at $E000
        move.l  #0x80,d1                   | a row of 64 cells
        moveq   #27,d2
        move.w  #0x8F02,4(a6)
.row:   move.l  d0,-(sp)
        lsl.l   #2,d0                      | address bits 15-14 to bits 17-16
        lsr.w   #2,d0
        swap    d0
        ori.l   #0x40000000,d0             | VRAM write command
        move.l  d0,4(a6)
        move.l  (sp)+,d0
        cmpa.l  a2,a3
        bne.s   .w0
        movea.l a1,a3                      | wrap
.w0:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w1
        movea.l a1,a3                      | wrap
.w1:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w2
        movea.l a1,a3                      | wrap
.w2:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w3
        movea.l a1,a3                      | wrap
.w3:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w4
        movea.l a1,a3                      | wrap
.w4:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w5
        movea.l a1,a3                      | wrap
.w5:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w6
        movea.l a1,a3                      | wrap
.w6:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w7
        movea.l a1,a3                      | wrap
.w7:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w8
        movea.l a1,a3                      | wrap
.w8:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w9
        movea.l a1,a3                      | wrap
.w9:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w10
        movea.l a1,a3                      | wrap
.w10:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w11
        movea.l a1,a3                      | wrap
.w11:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w12
        movea.l a1,a3                      | wrap
.w12:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w13
        movea.l a1,a3                      | wrap
.w13:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w14
        movea.l a1,a3                      | wrap
.w14:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w15
        movea.l a1,a3                      | wrap
.w15:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w16
        movea.l a1,a3                      | wrap
.w16:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w17
        movea.l a1,a3                      | wrap
.w17:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w18
        movea.l a1,a3                      | wrap
.w18:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w19
        movea.l a1,a3                      | wrap
.w19:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w20
        movea.l a1,a3                      | wrap
.w20:    move.w  (a3)+,(a6)
        cmpa.l  a2,a3
        bne.s   .w21
        movea.l a1,a3                      | wrap
.w21:    move.w  (a3)+,(a6)
        add.w   d1,d0
        dbf     d2,.row
        rts

| Produces the next picture: reloads the suspended slice's registers, a new
| budget of 1232 bytes and the ring's bounds, and goes on at the count step
| where the last slice stopped (the address saved with it). Returns to the
| caller when the 1232nd byte is made. In: logo_decoder_state. Out: as
| func_0C4A90.
        CHANGES func_0C4A78, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0C4A78:
        lea     (logo_decoder_state).l,a6  | also the ring's end
        movem.l (a6),d0-d7/a0/a2-a5
        move.w  #logo_slice_size,logo_slice_budget-logo_decoder_state(a6)
        lea     (logo_ring).l,a1
        jmp     (a5)

| Starts the animation stream from its beginning and produces its first
| picture: the last 1232 bytes of the unpacked data, written below
| $FF2000. In: none. Out: A3 = the ring write pointer, A6 = the ring's end,
| logo_decoder_state holding the suspended slice. Clobbers D0-D7, A0-A5.
        CHANGES func_0C4A90, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0C4A90:
        lea     (logo_anim_packed).l,a0
        lea     (logo_slice_budget).l,a2
        lea     (logo_decoder_state).l,a3  | nothing written yet
        move.w  #logo_slice_size,(a2)
        lea     (logo_ring).l,a1
        movea.l a3,a6                      | the ring's end
        lea     (logo_anim_packed+4).l,a4  | the offset widths
        adda.l  (a0),a0                    | the block's end
        moveq   #3,d6
        moveq   #1,d4
        moveq   #7,d7
        moveq   #1,d5                      | an empty buffer: the sentinel alone
        move.l  -(a0),d1                   | the end word
        tst.b   d1
        beq.s   .length
        bsr.s   func_0C4B08                | loads the first long, drops its bit 0
        subq.l  #1,d1
        lsr.l   d1,d5                      | and the next skip - 1 bits
.length:
        lsr.l   #8,d1                      | the unpacked length, unused

| The decoding loop: a flag bit, 0 for a literal run, 1 for a match. A run
| is a count in 2-bit groups (3 goes on) and count + 1 bytes of 8 bits; a
| match follows a run at once, without a flag. Each byte goes to the ring
| below the last one and counts off the slice's budget.
| In/out: the decoding registers. Returns to the slice's caller.
        CHANGES func_0C4ACC, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0C4ACC:
        bsr.s   func_0C4B08
        bcs.w   func_0C4B2A                | a match
        moveq   #0,d2
.count: move.w  d4,d0                      | two bits
        bsr.s   func_0C4B16
        add.w   d1,d2
        cmp.w   d6,d1
        beq.s   .count
.byte:  move.w  d7,d0                      | eight bits
        bsr.s   func_0C4B16
        move.b  d1,-(a3)
        cmpa.l  a1,a3
        bne.s   .stored
        movea.l a6,a3                      | the next byte goes to $FF1FFF
.stored:
        subq.w  #1,(a2)
        beq.s   .slice_end
        AT      0x0C4AEE                   | a resumed slice goes on here
.count_step:
        dbf     d2,.byte
        bra.s   func_0C4B2A                | a match follows the run
.slice_end:
        movem.l d0-d7/a0/a2-a4,(logo_decoder_state).l
        move.l  #.count_step,(logo_decoder_state+logo_resume_addr).l
        rts

| Takes one bit of the stream: shifts it out of D5 into C and X. When only
| the sentinel was left, loads the next long below and rotates it through
| X, so the sentinel enters at bit 31 and the long's bit 0 comes out.
| In/out: A0, D5. Out: C = X = the bit.
        CHANGES func_0C4B08, d5, a0
func_0C4B08:
        lsr.l   #1,d5
        beq.s   .refill
        rts
.refill:
        move.l  -(a0),d5
        roxr.l  #1,d5
        rts

| Reads D0.w bits into D1 (falls into the routine below).
        CHANGES func_0C4B14, d0, d1, d5, a0
func_0C4B14:
        subq.w  #1,d0

| Reads D0.w + 1 bits into D1, the first bit taken on top.
| In: D0.w. Out: D1.l; D0.w = $FFFF. In/out: A0, D5.
        CHANGES func_0C4B16, d0, d1, d5, a0
func_0C4B16:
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
| each from the offset's low word above the byte written last, 8192 bytes
| lower when that lies at or past the ring's end; offset 0 repeats the last
| byte. Each byte counts off the slice's budget.
| In/out: the decoding registers; A5 the source. Back to the loop's head,
| or returns to the slice's caller.
        CHANGES func_0C4B2A, d0, d1, d2, d3, d4, d5, d6, d7, a0, a1, a2, a3, a4, a5, a6
func_0C4B2A:
        move.w  d4,d0                      | two bits: the kind
        bsr.s   func_0C4B16
        moveq   #0,d0
        move.b  0(a4,d1.w),d0              | its offset width
        move.w  d1,d2                      | the count: the kind, 3 for the long form
        cmp.w   d6,d1
        bne.s   .short
        bsr.s   func_0C4B08
        bcs.s   .wide
        move.w  d7,d0
.wide:  bsr.s   func_0C4B14
        move.w  d1,d3
.groups:
        move.w  d6,d0                      | three bits
        bsr.s   func_0C4B14
        add.w   d1,d2
        cmp.w   d7,d1
        beq.s   .groups
        bra.s   .copy
.short: bsr.s   func_0C4B14
        move.w  d1,d3
.copy:  addq.w  #1,d2
.byte:  lea     0(a3,d3.w),a5
        cmpa.l  a6,a5
        bcs.s   .read
        suba.w  #0x2000,a5                 | past the ring's end: 8192 bytes lower
.read:  move.b  (a5),-(a3)
        cmpa.l  a1,a3
        bne.s   .stored
        movea.l a6,a3                      | the next byte goes to $FF1FFF
.stored:
        subq.w  #1,(a2)
        beq.s   .slice_end
        AT      0x0C4B6E                   | a resumed slice goes on here
.count_step:
        dbf     d2,.byte
        bra.w   func_0C4ACC
.slice_end:
        movem.l d0-d7/a0/a2-a4,(logo_decoder_state).l
        move.l  #.count_step,(logo_decoder_state+logo_resume_addr).l
        rts
        ENDS_AT func_0C4B2A, 0x0C4B2A, 0x0C4B8A
