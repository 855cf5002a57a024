| A kind-9 block struck by another record, in practice the player jumping
| into it from below: it takes half a rising striker's speed upward; a
| hidden block turns into its next type and shows itself with a puff, a
| visible one hands over to the action its struck word names.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A7468
| In: A0 = the block, A2 = the striker. Out: none; a visible block's
| action returns to this routine's caller. Clobbers D0, D1, and on the
| hidden path D2, A5 and what the puff's spawn changes.
        CHANGES func_0A7468, d0, d1, d2, a5, func_1FD922, func_0A4BF6, func_0A768A, func_0A75C8, func_0A7514
| The list (D0, D1, and D2 and A5 when hidden) leaves out what the routine
| a visible block is handed to changes (the content spawn's D3-D6, for
| one); the contract takes each of them in.
func_0A7468:
        moveq   #0,d0
        moveq   #1,d1
        tst.b   object_y_dir(a2)
        bpl.s   .motion
        move.l  object_y_speed(a2),d0
        lsr.l   #1,d0
        move.b  object_y_dir(a2),d1
.motion:
        move.l  d0,object_y_speed(a0)
        move.b  d1,object_y_dir(a0)
        tst.l   object_anim_script(a0)
        bne.s   .visible
| Hidden: the next type, keeping bit 7 of the old type byte, also into
| the layout word so that the layout keeps it; its row and look.
        move.l  d0,-(sp)
        moveq   #63,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  object_struck_word(a0),d0
        andi.w  #0xFF7F,d0
        move.w  object_kind(a0),d1
        andi.w  #0x0080,d1
        or.w    d1,d0
        move.w  d0,object_kind(a0)
        move.w  d0,object_layout_word(a0)
        andi.w  #0x7F,d0
        add.w   d0,d0
        add.w   d0,d0
        lea     (kind9_type_table).l,a5
        move.w  2(a5,d0.w),object_struck_word(a0)
        move.w  (a5,d0.w),d0
        move.w  d0,object_anim_index(a0)
        lsl.w   #3,d0
        lea     (kind9_anim_table).l,a5
        move.l  (a5,d0.w),object_anim_script(a0)
        move.w  4(a5,d0.w),d2
        move.w  d2,object_width(a0)
        lsr.w   #1,d2
        move.w  d2,object_half_width(a0)
        move.w  6(a5,d0.w),object_height(a0)
        move.w  object_x(a0),d1
        move.w  object_y(a0),d2
        bra.w   func_0A4BF6
| Visible: the struck word's sign picks nothing, the special actions or
| the release of the content, each entered by a jump with D0.w = the word.
.visible:
        move.l  d0,-(sp)
        moveq   #59,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  object_struck_word(a0),d0
        beq.w   func_0A768A
        bmi.w   func_0A75C8
        bra.w   func_0A7514
        ENDS_AT func_0A7468, 0x0A7468, 0x0A7514
