| Single name-table words of plane A: written or read through the VDP ports
| at a byte offset into the table (row x 128 + column x 2), with the VDP's
| current auto-increment.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B59F6
| Writes a word of plane A at VRAM ($C000 + D7.w) mod $10000.
| In: D6.w = the word, D7.w = the offset, A6 = VDP data port.
| Out: all registers kept (D0 and D4 are saved here and restored by the
| shared end, which this jumps to with them on the stack).
        CHANGES func_0B59F6, func_0B5A10
func_0B59F6:
        movem.l d0/d4,-(sp)
        moveq   #0,d0
        move.w  d7,d0
        subi.w  #0x4000,d0                 | $C000 + offset, modulo $10000
        SPLIT   -8
        bra.s   func_0B5A10

        CODE    0x0B5A10
| The shared end of the plane-word writes: sends the VRAM-write command for
| the address in D0.w and the word in D6.w, then restores D0 and D4.
| In: D0.l = the VRAM address, D6.w = the word, A6 = VDP data port, the
| caller's D0 and D4 on the stack above the return address. Out: all
| registers as the caller had them.
| D0 and D4 come back from the stack as the writer's caller had them.
        CHANGES func_0B5A10
| It pops the D0 and D4 that the writer pushed before it jumped here.
        CONTRACT_EXCEPT func_0B5A10, self, at_exit, d0, d4
func_0B5A10:
        move.w  d0,d4
        rol.w   #2,d4                      | address bits 15-14 to bits 1-0
        swap    d0
        move.w  d4,d0
        andi.l  #0x3FFF0003,d0
        ori.l   #0x40000000,d0             | VRAM write
        move.l  d0,4(a6)
        move.w  d6,(a6)
        movem.l (sp)+,d0/d4
        SPLIT   8
        rts

        CODE    0x0B5A30
| Reads a word of plane A at VRAM ($C000 + D7.w) mod $10000.
| In: D7.w = the offset, A6 = VDP data port. Out: D6.w = the word; all other
| registers kept.
        CHANGES func_0B5A30, d6
func_0B5A30:
        movem.l d0/d4,-(sp)
        moveq   #0,d0
        move.w  d7,d0
        subi.w  #0x4000,d0
        move.w  d0,d4
        rol.w   #2,d4
        swap    d0
        move.w  d4,d0
        andi.l  #0x3FFF0003,d0             | VRAM read
        move.l  d0,4(a6)
        move.w  (a6),d6
        movem.l (sp)+,d0/d4
        rts
