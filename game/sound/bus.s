| The Z80 bus request and release of the sound interface. Each writes the
| request word and then reads the latch back until the answer comes, writing
| the word again after every 21 reads without an answer, for as long as it
| takes: a console that is slow to grant the bus is simply asked again.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x183382
| Requests the Z80 bus and waits until the 68000 holds it (bit 0 of the
| latch reads 0). It asks unconditionally: whether the bus is already held
| is the caller's question. In: none. Out: D0 and D1 kept; the flags are
| those of the last test.
        CHANGES func_183382
func_183382:
        movem.l d0-d1,-(sp)
.series:
        moveq   #20,d1                     | 21 reads a series
        move.w  #0x0100,(z80_bus_request).l
.poll:  move.b  (z80_bus_request).l,d0
        andi.b  #1,d0
        beq.s   .granted
        dbf     d1,.poll
        bra.s   .series                    | no answer: ask again
.granted:
        movem.l (sp)+,d0-d1
        rts

| Releases the Z80 bus and waits until the Z80 has it back (bit 0 of the
| latch reads 1), asking again after every 21 reads as the request does.
| In: none. Out: D0 and D1 kept; the flags are those of the last test.
        CHANGES func_1833A8
func_1833A8:
        movem.l d0-d1,-(sp)
.series:
        moveq   #20,d1
        move.w  #0x0000,(z80_bus_request).l
.poll:  move.b  (z80_bus_request).l,d0
        andi.b  #1,d0
        bne.s   .released
        dbf     d1,.poll
        bra.s   .series
.released:
        movem.l (sp)+,d0-d1
        rts
