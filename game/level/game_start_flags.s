| The map's flag bits derived at every game start from the node records and
| the level header rows.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A2BA8
| Two passes over nodes 0-110 (flag bytes $FFFC37-$FFFCA5). The first sets
| bit 6 of each node whose record starts with $FF and whose flag has bit 7
| clear; the second sets bit 4 of each node whose flag has bit 7 and whose
| level header row (row node + 1) has bit 6 of its flag byte. Only sets bits.
| In: none. Out: none. Clobbers A0, A1, D7.
        CHANGES func_0A2BA8, d7, a0, a1
func_0A2BA8:
        lea     (level_flag_table+1).w,a0
        lea     map_node_table(pc),a1
        moveq   #110,d7
.open:  cmpi.b  #0xFF,(a1)
        bne.s   .next_open
        tst.b   (a0)
        bmi.s   .next_open
        bset    #6,(a0)
.next_open:
        addq.w  #1,a0
        lea     14(a1),a1
        dbf     d7,.open
        lea     (level_flag_table+1).w,a0
        lea     (level_header_row+13).l,a1
        moveq   #110,d7
.playable:
        tst.b   (a0)
        bpl.s   .next_playable
        btst    #6,11(a1)
        beq.s   .next_playable
        bset    #4,(a0)
.next_playable:
        addq.w  #1,a0
        lea     13(a1),a1
        dbf     d7,.playable
        rts
