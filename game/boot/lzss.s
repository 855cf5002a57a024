| The start-up's LZSS decoder: a 4,096-byte window addressed by 12-bit
| positions, 4-bit lengths, eight items per flag byte.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x000BBA
| Decodes an LZSS stream. The window is filled with spaces and written from
| $FEE on every call. A flag byte governs the next eight items from its bit
| 0: a set bit is a literal byte, a clear bit a reference of two bytes b1 b2
| to the absolute window position b1 + (b2 and $F0) x 16 with the length
| (b2 and $0F) + 3. Each byte of a reference is read from the window before
| the output byte is written there, so a reference may repeat what it is
| producing. The stream has no end mark: decoding stops after exactly D2
| bytes, even inside a reference. A count of 0 runs on through memory.
| In: A3 = stream, A1 = destination, D2.l = bytes to produce (1 or more).
| Out: the bytes at A1; every register as on entry.
        CHANGES func_000BBA
func_000BBA:
        movem.l d0-d7/a0-a6,-(sp)
        lea     (lzss_ring).w,a2
        move.l  #0x20202020,d0
        move.w  #1023,d1
.blank: move.l  d0,(a2)+
        dbf     d1,.blank
        lea     (lzss_ring).w,a2
        move.w  #0xFEE,d7                  | the window's write position
        moveq   #0,d3                      | no flag bits left
        moveq   #0,d6
.item:  subq.w  #1,d3
        bpl.s   .flagged
        move.b  (a3)+,d6                   | the flags of the next eight items
        moveq   #7,d3
.flagged:
        move.b  (a3)+,d0
        lsr.b   #1,d6
        bcc.s   .reference
        move.b  d0,(a1)+                   | a literal
        subq.l  #1,d2
        beq.s   .done
        move.b  d0,(a2,d7.w)
        addq.w  #1,d7
        andi.w  #0xFFF,d7
        bra.s   .item
.reference:
        moveq   #0,d4
        move.b  d0,d4
        moveq   #0,d5
        move.b  (a3)+,d5
        move.w  d5,d1
        andi.w  #0xF0,d1
        lsl.w   #4,d1
        or.w    d1,d4                      | the window position
        andi.w  #0x0F,d5
        addq.w  #2,d5                      | the length - 1
.copy:  move.b  (a2,d4.w),d0
        addq.w  #1,d4
        andi.w  #0xFFF,d4
        move.b  d0,(a1)+
        subq.l  #1,d2
        beq.s   .done
        move.b  d0,(a2,d7.w)
        addq.w  #1,d7
        andi.w  #0xFFF,d7
        dbf     d5,.copy
        bra.s   .item
.done:  movem.l (sp)+,d0-d7/a0-a6
        rts
