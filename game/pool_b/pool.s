| The pool-B entities' pool: eight records of 204 bytes beside the object
| pool, and a stack of the free ones. A push stores a record at
| pool_b_free_stack_top and advances it by 4; the spawn's pop steps back 4
| and never takes the bottom entry, so record 0 is never live. Each record
| keeps its sprite slot (332 + 2 x its index) for its whole life, and with
| it its 32 bytes of sprite words in ram_tile_buffer. Pointers are kept
| sign-extended ($FFFFxxxx), as the game keeps all its work-RAM addresses.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A409C
| Sets the pool up at level start: every word of every record $FFFF (free),
| then the records pushed from the first to the last with their sprite
| slots, so that record 7 comes off the stack first; the live list empty.
| In: none. Out: nothing. Clobbers D0, D7, A0, A1.
        CHANGES func_0A409C, d0, d7, a0, a1
func_0A409C:
        movea.l #pool_b_records,a0
        move.w  #pool_b_count*pool_b_record_size/2-1,d7
.fill:  move.w  #0xFFFF,(a0)+
        dbf     d7,.fill
        lea     -pool_b_count*pool_b_record_size(a0),a0
        movea.l #0xFF000000+pool_b_free_stack,a1
        move.w  #pool_b_first_slot,d0
        moveq   #pool_b_count-1,d7
.push:  move.l  a0,(a1)+
        move.w  d0,pool_b_sprite_slot(a0)
        addq.w  #2,d0
        adda.w  #pool_b_record_size,a0
        dbf     d7,.push
        move.l  a1,(pool_b_free_stack_top).w
        clr.l   (pool_b_live_list).l
        rts
        ENDS_AT func_0A409C, 0x0A409C, 0x0A40DA

        CODE    0x0A45C0
| Frees a live record: a record placed from a layout slot gives the slot
| its saved layout word back (the streaming can place it again), the state
| word turns negative, and the record goes back on the stack. Nothing
| guards against a record freed twice; the callers free only live ones.
| In: A0 = the record. Out: A0 kept. Clobbers D0, A1, A5.
        CHANGES func_0A45C0, d0, a1, a5
func_0A45C0:
        move.l  pool_b_layout_slot(a0),d0
        beq.s   .unplaced
        movea.l d0,a1
        move.w  pool_b_saved_word(a0),(a1)
.unplaced:
        st      pool_b_state(a0)
        movea.l (pool_b_free_stack_top).w,a5
        move.l  a0,(a5)+
        move.l  a5,(pool_b_free_stack_top).w
        rts
        ENDS_AT func_0A45C0, 0x0A45C0, 0x0A45DC
