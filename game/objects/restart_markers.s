| The restart markers of a level: the entries of layer A's layout table
| whose layout word is $0410 (bit 7 of the type byte ignored). A marker
| object's ordinal among them becomes the level's restart point; at the
| next start the player is put at the marker of that ordinal.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8D22
| The ordinal of the marker object A0 was placed from: one more than the
| markers (spawned or not) that stand before its entry in the table, kept
| to its low three bits, so the eighth gives 0 (no restart point). An
| object from no entry of the table counts them all.
| In: A0 = the object. Out: D0.l = the ordinal, Z set when 0. Clobbers
| D6, D7, A4, A5.
        CHANGES func_0A8D22, d0, d6, d7, a4, a5
func_0A8D22:
        movea.l (layer_a+layout_ptr).w,a5
        move.w  layout_limit_y(a5),d7
        lsr.w   #4,d7                      | rows
        add.w   d7,d7
        move.w  layout_rows(a5,d7.w),d7    | the end of the last row
        move.w  layout_rows(a5),d6         | the first row's start
        lea     -4(a5,d6.w),a4
        adda.w  d7,a5
        moveq   #0,d0
.next:  addq.l  #4,a4
        cmpa.l  a5,a4
        bcc.s   .done
        cmpa.l  object_layout_slot(a0),a4
        beq.s   .done                      | the object's own entry
        move.l  (a4),d7
        swap    d7
        andi.w  #0xFF7F,d7
        cmpi.w  #0x8410,d7
        beq.s   .marker
        cmpi.w  #0x0410,d7
        bne.s   .next
.marker:
        addq.w  #1,d0
        bra.s   .next
.done:  addq.w  #1,d0
        andi.w  #7,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8D6C - 0x0A8D22 - (. - func_0A8D22)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8D22, 0x0A8D22, 0x0A8D6C

        CODE    0x0A8D6C
| Finds the D1-th marker not yet spawned, row by row in table order, and
| marks its entry in use (first byte $FF), so that no object is placed
| from it. The rows are counted from the table's height in pixels; a
| table less than a row high counts from -1 and reads on past its end.
| In: D1.b = the ordinal (0 counts as 256). Out: found: D0.l = 1 (Z
| clear), D2.l = the entry as read (word, X), D3.w = the row's Y, A3 =
| just behind the entry, D1.b = 0; not found: D0.l = 0 (Z set), D3.w = 16
| x rows. Clobbers D6, D7, A4, A5.
        CHANGES func_0A8D6C, d0, d1, d2, d3, d6, d7, a3, a4, a5
func_0A8D6C:
        movea.l (layer_a+layout_ptr).w,a5
        move.w  layout_limit_y(a5),d7
        lsr.w   #4,d7
        subq.w  #1,d7                      | rows - 1
        moveq   #0,d6
        moveq   #0,d3
.row:   move.w  layout_rows(a5,d6.w),d0
        move.w  layout_rows+2(a5,d6.w),d2
        cmp.w   d0,d2
        beq.s   .next_row                  | an empty row
        lea     0(a5,d0.w),a3
        lea     0(a5,d2.w),a4
.entry: cmpa.l  a4,a3
        bcc.s   .next_row
        move.l  (a3)+,d0
        move.l  d0,d2
        swap    d0
        andi.w  #0xFF7F,d0
        cmpi.w  #0x0410,d0
        bne.s   .entry
        subq.b  #1,d1
        bne.s   .entry
        st      -4(a3)                     | in use from now on
        moveq   #1,d0
        rts
.next_row:
        addq.w  #2,d6
        addi.w  #16,d3
        dbra    d7,.row
        moveq   #0,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8E36 - 0x0A8D6C - (. - func_0A8D6C)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8D6C, 0x0A8D6C, 0x0A8E36
