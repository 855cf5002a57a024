| How objects end. Deletion frees a record (kind $FF) and pushes it on the
| free stack unless object_spawn_x already holds object_deleted_mark, which
| every push sets, so a record deleted twice is stacked once. Removal is
| what an object that leaves play goes through: its layout cell gets the
| object's word back (bit 15 clear again, so the layout places it anew
| when the cell streams in), then it is deleted and not drawn for the rest
| of the object pass. Update code usually reaches these by a jump, so that
| their RTS lands on the return point the update pushed first.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A6F0A
| Removes a kind-8 object. With a layout slot the cell takes the object's
| layout word back (no 'SAFE' test here). Without one, object_link_prev
| may name the layout cell of the object that spawned it, and the word
| +120 holds that object's kind/type word as it was: a cell not in use
| takes the word back; a cell in use belongs to a live object, which
| takes the word back itself: its kind/type, layout word and type index,
| the kind/type word of this object as the one it takes when struck, and
| its look entry one lower, whose look the kind-9 look routine sets up
| (this object parked in USP meanwhile). The object is then freed and not
| drawn. Sets the flag first and runs on into the freeing. D7 is kept
| around the search, which counts in it: the clearings count their
| records in D7 and call this in their loop.
| In: A0 = the object. Out: A0 unchanged. Changes D0, A5 and USP, and
| what the look routine and the freeing change.
| USP holds this object on the hand-back path; the list of changed
| registers names D0, A5 and the called routines' only.
        CHANGES func_0A6F0A, d0, a5, usp, func_0A7662, func_0A6F62
func_0A6F0A:
        move.l  object_layout_slot(a0),d0
        beq.s   .no_slot
        movea.l d0,a5
        move.w  object_layout_word(a0),(a5)
        bra.s   .delete
.no_slot:
        move.l  object_link_prev(a0),d0
        beq.s   .delete
        movea.l d0,a5
        tst.w   (a5)
        bmi.s   .spawner_in_play
        move.w  object_link(a0),(a5)
        bra.s   .delete
.spawner_in_play:
        move.l  d7,-(sp)
        bsr.w   func_0A899E                | the live object placed from that cell
        move.l  (sp)+,d7
        tst.l   d0
        beq.s   .delete
        move.w  object_link(a0),d0
        move.w  d0,object_kind(a5)
        move.w  d0,object_layout_word(a5)
        andi.b  #0x7F,d0
        move.b  d0,object_type_index(a5)
        move.w  object_kind(a0),object_struck_word(a5)
        subq.w  #1,object_anim_index(a5)
        move.l  a0,usp
        movea.l a5,a0
        bsr.w   func_0A7662
        move.l  usp,a0
.delete:
        st      (object_no_draw_flag).w

| Frees the record and pushes it on the free stack, unless it is there
| already. Leaves keep, the links and the layout cell alone.
| In: A0 = the record. Out: A0 unchanged. Changes A5.
        CHANGES func_0A6F62, a5
func_0A6F62:
        st      object_kind(a0)
        cmpi.w  #object_deleted_mark,object_spawn_x(a0)
        beq.s   .done
        move.w  #object_deleted_mark,object_spawn_x(a0)
        movea.l (object_free_stack_top).w,a5
        move.l  a0,(a5)+
        move.l  a5,(object_free_stack_top).w
.done:  rts

        CODE    0x0A87EE
| Removes an object of any kind but 8: a non-zero low word of its layout
| slot gets the layout word written back and the object deleted, but a
| 'SAFE' object stays in play; a zero low word deletes it without write-
| back (the high word is not looked at). Either way the object is not
| drawn for the rest of the pass and counts as off screen.
| In: A0 = the object. Out: A0 unchanged. Changes A5, and what the
| deletion changes (A4 and D0 when it unlinks the object from a chain).
        CHANGES func_0A87EE, a5, func_0A8810
func_0A87EE:
        tst.w   object_layout_slot+2(a0)
        beq.s   .delete
        movea.l object_layout_slot(a0),a5
        cmpa.l  #layout_slot_safe,a5
        beq.s   .not_drawn
        move.w  object_layout_word(a0),(a5)
.delete:
        bsr.s   func_0A8810
.not_drawn:
        st      (object_no_draw_flag).w
        st      (offscreen_side_flags).w
        rts

| Deletes an object: kind $FF and keep 0; unless it was deleted already,
| it is marked, pushed, and taken out of its chain. Inside a chain the
| neighbours are joined (its own links stay as they were); the head of a
| chain frees its followers in chain order, each pushed unless marked,
| their links, keep and layout cells left as they were. Every return
| goes through the one RTS at $0A886C: an update that jumped here after
| dropping its own return address returns to the object pass through it.
| The follower walk carries the chain in A0, so that only an object with
| a previous one has D0 and A4 changed.
| In: A0 = the object. Out: A0 unchanged. Changes A5, and A4 and D0 when
| the object has a previous one; A4 is kept at the head of a chain.
        CHANGES func_0A8810, a5, a4, d0
func_0A8810:
        st      object_kind(a0)
        clr.b   object_keep(a0)
        cmpi.w  #object_deleted_mark,object_spawn_x(a0)
        beq.s   .done
        move.w  #object_deleted_mark,object_spawn_x(a0)
        movea.l (object_free_stack_top).w,a5
        move.l  a0,(a5)+
        move.l  a5,(object_free_stack_top).w
        tst.l   object_link_prev(a0)
        beq.s   .head
        move.l  object_link_prev(a0),d0
        movea.l d0,a4
        move.l  object_link(a0),object_link(a4)
        beq.s   .done
        movea.l object_link(a0),a4
        move.l  d0,object_link_prev(a4)
        bra.s   .done
.head:  tst.l   object_link(a0)
        beq.s   .done
        movem.l a0/a4,-(sp)
.follower:
        movea.l object_link(a0),a4
        movea.l a4,a0
        bsr.w   func_0A886E
        tst.l   object_link(a0)
        bne.s   .follower
        movem.l (sp)+,a0/a4
| The RTS counts what its caller handed on: a type routine that dropped its
| own return address before jumping here returns through the update's
| return point, which the adapter continues as a jump.
        AT      0x0A886C
.done:  SPLIT   0
        rts

| Frees one follower of a deleted chain head: kind $FF, and unless marked
| already the mark and a push. The one caller gives the record in both A4
| and A0.
| In: A4 = A0 = the record. Out: A0, A4 unchanged. Changes A5.
        CHANGES func_0A886E, a5
func_0A886E:
        st      object_kind(a4)
        cmpi.w  #object_deleted_mark,object_spawn_x(a0)
        beq.s   .done
        move.w  #object_deleted_mark,object_spawn_x(a0)
        movea.l (object_free_stack_top).w,a5
        move.l  a4,(a5)+
        move.l  a5,(object_free_stack_top).w
.done:  rts
