| Questions other code asks about the level's objects: find a live object
| by its kind/type word or by the layout cell it was placed from, choose
| the nearest object that may be targeted, count the current player's
| shots, count the live objects of a type, and pick a random point in an
| object's box. None of them changes a record, the pool or the run list.
| The pool searches hand records back sign-extended, $FFFF46AC + 130n,
| and $FFFF56EC (one past the pool) after a miss. The run-list walks pass
| over records freed since the list was built.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8972
| Finds the first live object, in slot order, whose kind/type word is one
| of the two words at shared_params and shared_params+4.
| In: the two words. Out: D0.l = 1 with Z clear and A5 = the record, or
| D0.l = 0 with Z set. Clobbers D7 (remaining count, $FFFF after a miss).
        CHANGES func_0A8972, d0, a5, d7
func_0A8972:
        movea.l #0xFF000000+object_pool,a5
        move.w  #object_pool_count-1,d7
.next:  move.w  object_kind(a5),d0
        bmi.s   .pass                      | free
        cmp.w   (shared_params).w,d0
        beq.s   .found
        cmp.w   (shared_params+4).w,d0
        beq.s   .found
.pass:  adda.w  #object_record_size,a5
        dbf     d7,.next
        moveq   #0,d0
        rts
.found: moveq   #1,d0
        rts

| Finds the first live object, in slot order, placed from the layout cell
| in D0 (0: the first live object placed from none).
| In: D0.l = layout slot. Out: as func_0A8972. Clobbers D7.
        CHANGES func_0A899E, d0, a5, d7
func_0A899E:
        movea.l #0xFF000000+object_pool,a5
        move.w  #object_pool_count-1,d7
.next:  tst.w   object_kind(a5)
        bmi.s   .pass                      | free
        cmp.l   object_layout_slot(a5),d0
        beq.s   .found
.pass:  adda.w  #object_record_size,a5
        dbf     d7,.next
        moveq   #0,d0
        rts
.found: moveq   #1,d0
        rts

        CODE    0x0A8AB0
| Chooses the nearest object that may be targeted from the middle of the
| searcher's box: of the objects listed before object_run_split (read
| again for every entry), those of kinds 0-7 with bit 6 of their
| object_anim_bits, not in contact state $81 and not the last search's
| choice, whose box middle lies less than 200 pixels away on each axis;
| the smallest |dx| + |dy| wins, an equal one replacing the earlier.
| In: A0 = the searching object. Out: D6.l = nearest_object_ptr = the
| record as listed, or 0 with Z set. Clobbers D0-D3, D7, A4, A5.
        CHANGES func_0A8AB0, d0, d1, d2, d3, d6, d7, a4, a5
func_0A8AB0:
        move.w  object_x(a0),d0
        move.w  object_y(a0),d1
        move.w  object_height(a0),d2
        lsr.w   #1,d2
        sub.w   d2,d1                      | the box's middle
        moveq   #0,d6
        moveq   #-1,d7                     | the best distance so far
        movea.l #0xFF000000+object_run_list,a4
.next:  cmpa.l  (object_run_split).w,a4
        bcc.s   .done
        movea.l (a4)+,a5
        cmpi.b  #0x81,object_contact_state(a5)
        beq.s   .next
        cmpa.l  (nearest_object_ptr).w,a5
        beq.s   .next
        move.b  object_kind(a5),d2
        cmpi.b  #8,d2
        bcc.s   .next                      | free, or kind 8 and above
        move.b  object_anim_bits(a5),d2
        btst    #6,d2
        beq.s   .next
        move.w  object_x(a5),d2
        sub.w   d0,d2
        bpl.s   .dx
        neg.w   d2
.dx:    cmpi.w  #200,d2
        bcc.s   .next
        move.w  object_height(a5),d3
        lsr.w   #1,d3
        neg.w   d3
        add.w   object_y(a5),d3
        sub.w   d1,d3
        bpl.s   .dy
        neg.w   d3
.dy:    cmpi.w  #200,d3
        bcc.s   .next
        add.w   d2,d3
        cmp.w   d7,d3
        bhi.s   .next
        move.w  d3,d7
        move.l  a5,d6
        bra.s   .next
.done:  move.l  d6,(nearest_object_ptr).w
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A8B2A - 0x0A8AB0 - (. - func_0A8AB0)) / 2, 2, 0x4AFC
        ENDS_AT func_0A8AB0, 0x0A8AB0, 0x0A8B2A

        CODE    0x0A8C4E
| A random point in an object's box: an X offset drawn from the high word
| of random_seed as it is, a Y offset from the low word of the next seed.
| Each offset keeps the bits below the next multiple of 16 above the size
| and is folded back by 16 when it overshoots the size (so a width of 8
| can give -7 to -1, a width of 0 takes 16 off every draw above 0).
| In: A0 = the object, D1.w = base X, D2.w = base Y. Out: D1.w, D2.w
| moved by the offsets, their high words kept. Clobbers D0, D3, D4.
        CHANGES func_0A8C4E, d0, d1, d2, d3, d4
func_0A8C4E:
        move.w  (random_seed).w,d0
        move.w  object_width(a0),d3
        move.w  d3,d4
        addi.w  #15,d4
        andi.w  #0xFFF0,d4
        subq.w  #1,d4
        and.w   d4,d0
        cmp.w   d3,d0
        bls.s   .x_inside
        subi.w  #16,d0
.x_inside:
        add.w   d0,d1
        jsr     (func_0B676A).l
        move.w  object_height(a0),d3
        move.w  d3,d4
        addi.w  #15,d4
        andi.w  #0xFFF0,d4
        subq.w  #1,d4
        and.w   d4,d0
        cmp.w   d3,d0
        bls.s   .y_inside
        subi.w  #16,d0
.y_inside:
        add.w   d0,d2
        rts
| The room up to the shot count holds nothing this program reaches.
        .fill   (0x0A8CBA - 0x0A8C4E - (. - func_0A8C4E)) / 2, 2, 0x4AFC

| Counts the current player's shots: the listed kind-8 objects (from
| object_run_split on) of the shot word of its weapon, $0815 + weapon,
| whose object_shot_live word is not 0. Nothing before the first pass.
| In: A0 = the player record. Out: D1.l = the count, D0.l = the shot word
| (unchanged when the list was never built). Clobbers D2, A4, A5.
        CHANGES func_0A8CBA, d0, d1, d2, a4, a5
func_0A8CBA:
        moveq   #0,d1
        move.l  (object_run_split).w,d2
        beq.s   .done                      | no pass has listed anything yet
        moveq   #21,d0
        add.b   object_weapon(a0),d0
        ori.w   #0x0800,d0
        movea.l d2,a4
.next:  move.l  (a4)+,d2
        beq.s   .done
        movea.l d2,a5
        cmp.w   object_kind(a5),d0
        bne.s   .next
        tst.w   object_shot_live(a5)
        beq.s   .next
        addq.w  #1,d1
        bra.s   .next
.done:  rts

| Counts the live objects of a type among those listed before
| object_run_split (read once): type index D0 & $7F and a kind of 8 or
| below, which leaves kinds 0-7 as that part lists no kind 8.
| In: D0.w = type (bit 7 ignored). Out: D1.l = the count, D0.w = the type
| & $7F. Clobbers D2, A4, A5; A3 is kept on the stack meanwhile.
        CHANGES func_0A8CE6, d0, d1, d2, a4, a5
func_0A8CE6:
        andi.w  #0x7F,d0
        moveq   #0,d1
        movea.l (object_run_split).w,a4
        movem.l a3,-(sp)
        movea.l #0xFF000000+object_run_list,a3
.next:  cmpa.l  a4,a3
        bcc.s   .done
        move.l  (a3)+,d2
        beq.s   .done
        movea.l d2,a5
        move.b  object_type_index(a5),d2
        cmp.b   d0,d2
        bne.s   .next
        move.b  object_kind(a5),d2
        cmpi.b  #8,d2
        bhi.s   .next
        addi.w  #1,d1
        bra.s   .next
.done:  movem.l (sp)+,a3
        rts
