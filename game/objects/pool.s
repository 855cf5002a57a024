| The object pool: 32 records of 130 bytes, and a stack of the free ones.
| A push stores a record at object_free_stack_top and advances it by 4; a
| pop steps back 4 and takes the long there. Nothing checks the stack's
| ends: the deletions push a record only once (object_deleted_mark), and
| the allocator scans the pool instead of popping the last entry. Every
| pointer is kept sign-extended ($FFFFxxxx), as the game keeps all its
| work-RAM addresses, so that 32-bit comparisons of pointers agree.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A58A6
| Sets the pool up for a level: every byte of the records $FF (free), then
| the records pushed from the last to the first, so that the first comes
| off the stack first; each gets its own block of sprite tiles (76 for the
| last, 8 more for each earlier one, 324 for the first) and its byte +40
| cleared. The object pass starts with an empty run list.
| In: none. Out: nothing. Clobbers D0, D7, A0, A1.
        CHANGES func_0A58A6, d0, d7, a0, a1
func_0A58A6:
        movea.l #0xFF000000+object_pool,a0
        move.w  #object_record_size*object_pool_count/2-1,d7
.fill:  move.w  #0xFFFF,(a0)+
        dbf     d7,.fill
        movea.l #0xFF000000+object_pool+object_record_size*(object_pool_count-1),a0
        movea.l #0xFF000000+object_free_stack,a1
        move.w  #76,d0                     | the last record's sprite tiles
        move.w  #object_pool_count-1,d7
.push:  move.l  a0,(a1)+
        move.w  d0,object_slot_word(a0)
        clr.b   object_space(a0)
        addq.w  #8,d0
        suba.w  #object_record_size,a0
        dbf     d7,.push
        move.l  a1,(object_free_stack_top).w
        clr.l   (object_run_cursor).w
        clr.l   (object_run_split).w
        clr.l   (object_run_list).l
        rts

| Hands out a record for a new object. A pop while two or more records
| are stacked; otherwise the pool is scanned in slot order for a free
| record or one whose keep byte is 0 (the stack is emptied, dropping an
| entry that may be left; that record stays free and a later scan finds
| it). The scan lists the records of kinds below 8 that carry bit 1 of
| object_type_flags_b in two candidate lists, ends both with a zero long
| and reads the end of each, which is that zero: no candidate is ever
| taken, and the allocation fails. Only the fields below are written; the
| rest keep what the previous object left until its initialisation.
| In: D0.w = kind/type word, D1.l = a byte whose bit 7 is set (the high
| byte of the layout cell word, or number_text_buffer for none), D2.w > 0:
| D1 is the record's layout slot, else the long D2 is (callers pass 0).
| Out: D1.l = 1 with Z clear, A0 = the record, A1 = the input D1; or
| D1.l = 0 with Z set and A0 one record past the pool. last_spawned_object
| = A0, or spawn_sink_record after a failure. D0 and D2 are kept.
| Clobbers D7 and A2 when the pool was scanned.
        CHANGES func_0A58F4, d1, a0, a1, d7, a2
func_0A58F4:
        move.l  #spawn_sink_record,(last_spawned_object).w
        movea.l (object_free_stack_top).w,a1
        movea.l -(a1),a0
        cmpa.l  #0xFF000000+object_free_stack,a1
        bhi.s   .store_top                 | two entries or more were stacked
        movea.l #0xFF000000+object_pool,a0
        lea     (object_candidates).w,a1
        lea     (object_candidates_placed).w,a2
        moveq   #object_pool_count-1,d7
.next:  tst.b   object_kind(a0)
        bmi.s   .take                      | free
        tst.b   object_keep(a0)
        beq.s   .take                      | may be taken over
        cmpi.b  #8,object_kind(a0)
        bcc.s   .pass
        btst    #1,object_type_flags_b(a0)
        beq.s   .pass
        tst.l   object_layout_slot(a0)
        bne.s   .placed
        move.l  a0,(a1)+
        bra.s   .pass
.placed:
        move.l  a0,(a2)+
.pass:  adda.w  #object_record_size,a0
        dbf     d7,.next
        clr.l   (a1)
        clr.l   (a2)
        move.l  (a1),d7                    | the zero just stored
        bne.s   .candidate
        move.l  (a2),d7
        bne.s   .candidate
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l
        moveq   #0,d1
        rts
.candidate:
        movea.l d7,a0
.take:  movea.l #0xFF000000+object_free_stack,a1  | the stack emptied
.store_top:
        move.l  a1,(object_free_stack_top).w
        move.w  d0,object_kind(a0)
        move.w  d0,object_layout_word(a0)
        movea.l d1,a1
        bset    #7,(a1)
        move.l  d2,object_layout_slot(a0)
        tst.w   d2
        ble.s   .links
        move.l  d1,object_layout_slot(a0)
.links: clr.l   object_link_prev(a0)
        clr.l   object_link(a0)
        clr.l   object_link_group(a0)
        move.l  a0,(last_spawned_object).w
        moveq   #0x7F,d1
        and.b   d0,d1
        move.b  d1,object_type_index(a0)
        st      object_prev_x(a0)
        moveq   #1,d1
        rts
