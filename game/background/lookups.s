| Two lookups for the effects and the contacts: whether a screen position
| shows background graphics (read back from the name tables), and whether
| plane A's object layout holds an entry of either of two kind/type words.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B2C1E
| Reads the name-table word under a position from VRAM: first in the name
| table of layer A's record (layer B's when scroll_variant is set) at
| D1 + D2, and, when that word is 0, in the other record's at D3 + D4.
| With scroll_variant the records exchange, the offsets do not: together
| with the exchanged write commands the first read is always layer A's
| map. Each address goes out as a VRAM read command: the address in the
| upper word, the address rotated left 2 in the lower, masked to $3FFF0003.
| In: D1.w + D2.w, D3.w + D4.w name-table offsets; A6 = the VDP data port.
| Out: D5.w = the word found, Z set when both words are 0, N from bit 15.
| D6, A4, A5 changed.
        CHANGES func_0B2C1E, d5, d6, a4, a5
func_0B2C1E:
        lea     (layer_a).l,a4
        lea     (layer_b).l,a5
        tst.b   (scroll_variant).w
        beq.s   .first
        exg     a4,a5
.first: move.w  d1,d6
        add.w   d2,d6
        add.w   layer_nt_vram(a4),d6
        move.w  d6,d5
        swap    d6
        move.w  d5,d6
        rol.w   #2,d6
        andi.l  #0x3FFF0003,d6             | VRAM read
        move.l  d6,4(a6)
        move.w  (a6),d5
        bne.s   .done
        move.w  d3,d6
        add.w   d4,d6
        add.w   layer_nt_vram(a5),d6
        move.w  d6,d5
        swap    d6
        move.w  d5,d6
        rol.w   #2,d6
        andi.l  #0x3FFF0003,d6
        move.l  d6,4(a6)
        move.w  (a6),d5
.done:  rts
        ENDS_AT func_0B2C1E, 0x0B2C1E, 0x0B2C6E

| Searches plane A's object layout for an entry whose kind/type word equals
| the word at shared_params or at shared_params+4, all 16 bits (an entry
| of a live object has bit 15 set and so never matches a clear word). The
| table's word +6 is 16 x the number of entry lists, counted down by DBF
| (a table without lists runs 65,536 of them); the offsets from +8 bound
| each list, whose 4-byte entries are walked up to, not including, the
| next list's start. On a match D1.w is the entry's second word (its X)
| and D2.w 16 x the list's index.
| In: the two search words; layer A's layout_ptr.
| Out: D0 = 1 and Z clear at the first match, else D0 = 0 and Z set;
| A5 = the layout table. D1, D2, D3, D6, D7, A3, A4 changed.
        CHANGES func_0B2C6E, d0, d1, d2, d3, d6, d7, a3, a4, a5
func_0B2C6E:
        movea.l (layer_a+layout_ptr).l,a5
        move.w  6(a5),d7
        lsr.w   #4,d7
        subq.w  #1,d7
        lea     8(a5),a3                   | the list offsets
        moveq   #0,d2
.list:  move.w  (a3)+,d1                   | this list's start
        move.w  (a3),d6                    | the next one's
        cmp.w   d1,d6
        beq.s   .next                      | empty
        lea     0(a5,d1.w),a4
        ext.l   d6
        add.l   a5,d6                      | the list's end
.entry: move.w  (a4),d3
        cmp.w   (shared_params).w,d3
        beq.s   .found
        cmp.w   (shared_params+4).w,d3
        beq.s   .found
        addq.l  #4,a4
        cmpa.l  d6,a4
        bcs.s   .entry
.next:  addi.w  #16,d2
        dbf     d7,.list
        moveq   #0,d0
        rts
.found: move.w  2(a4),d1                   | the entry's X
        moveq   #1,d0
        rts
        ENDS_AT func_0B2C6E, 0x0B2C6E, 0x0B2CBA
