| The game's hold of the Z80's bus: the request (with its wait for the
| grant) and the release, which every DMA service and the joypad read use,
| and a word clear that sits beside them.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B6F94
| Gives the bus back to the Z80. In: none. Out: z80_bus_held_flag = 0;
| registers kept.
        CHANGES func_0B6F94
func_0B6F94:
        move.w  #0x0000,(z80_bus_request).l
        clr.b   (z80_bus_held_flag).w
        rts

| Requests the Z80's bus and waits for the grant, without limit. The game
| adapter masks the interrupts across the wait (its hooks at the first
| instruction and at the return).
| In: none. Out: z80_bus_held_flag = $FF; registers kept.
        CHANGES func_0B6FA2
func_0B6FA2:
        move.w  #0x0100,(z80_bus_request).l
.grant: btst    #0,(z80_bus_request).l
        bne.s   .grant
        st      (z80_bus_held_flag).w
        AT      0x0B6FB8
        rts

| Clears the words from A0 up to A1 (exclusive, unsigned); with an odd
| distance the byte at A1 goes too.
| In: A0 = first address, A1 = end. Out: A0 = the first address at or
| above A1 when it started below, else unchanged.
        CHANGES func_0B6FBA, a0
func_0B6FBA:
.next:  cmpa.l  a1,a0
        bcc.s   .done
        clr.w   (a0)+
        bra.s   .next
.done:  rts
