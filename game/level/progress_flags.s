| The progress record of the level being played, and the test for the four
| levels whose completion counts toward the ending.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0BB516
| Updates the flag byte of progress_level's node (index progress_level >> 1):
| bits 7 and 5 are kept, bit 3 set, the rest cleared; bit 7 (and bit 4 when
| the level header asks for it) once the level is completed. A collected
| level item ($FFF916) sets bit 5, is consumed, and clears bit 6 of the
| nodes linked to this one: the four links of node record index - 1, each
| a node number, 111 and above (negative ones among them) meaning none. A
| completed special level sets its bit in $FFFCD6 (with the map message)
| or in $FFFCD9.
| In: none. Out: none. Clobbers D0.w, D1, D2, A0, A1.
        CHANGES func_0BB516, d0, d1, d2, a0, a1
func_0BB516:
        move.w  (progress_level).w,d0
        beq.w   .done
        lsr.w   #1,d0
        lea     (level_flag_table).w,a0
        move.b  0(a0,d0.w),d1
        andi.b  #0xA0,d1
        ori.b   #0x08,d1
        tst.b   (level_state_flag).w
        beq.s   .store
        ori.b   #0x80,d1
        btst    #6,(level_header_bytes).w
        beq.s   .store
        ori.b   #0x10,d1
.store: move.b  d1,0(a0,d0.w)
        tst.b   (level_loop_flags).w
        beq.s   .special
        clr.b   (level_loop_flags).w
        bset    #5,0(a0,d0.w)
        move.w  d0,d1
        subq.w  #1,d1
        muls.w  #14,d1
        lea     (map_node_table+8).l,a1
        adda.l  d1,a1
        moveq   #3,d2
.link:  moveq   #0,d1
        move.b  (a1)+,d1
        cmpi.b  #111,d1
        bcc.s   .next_link
        bclr    #6,1(a0,d1.w)
.next_link:
        dbf     d2,.link
.special:
        tst.b   (level_state_flag).w
        beq.w   .done
        cmpi.w  #14,d0
        bne.s   .not_14
        bset    #4,(progress_vars).w
        st.b    (map_message_request).w
.not_14:
        cmpi.w  #15,d0
        bne.s   .not_15
        bset    #5,(progress_vars).w
        st.b    (map_message_request).w
.not_15:
        cmpi.w  #16,d0
        bne.s   .not_16
        bset    #6,(progress_vars).w
        st.b    (map_message_request).w
.not_16:
        cmpi.w  #22,d0
        bne.s   .not_22
        bset    #7,(progress_vars).w
        st.b    (map_message_request).w
.not_22:
        cmpi.w  #13,d0
        bne.s   .not_13
        bset    #0,(progress_vars+3).w
.not_13:
        cmpi.w  #90,d0
        bne.s   .not_90
        bset    #1,(progress_vars+3).w
.not_90:
        cmpi.w  #93,d0
        bne.s   .done
        bset    #2,(progress_vars+3).w
.done:  rts

| Whether progress_level is one of the four levels whose completion sets a
| high bit of $FFFCD6 (28, 30, 32, 44; their odd partners do not count).
| In: none. Out: Z clear (N, V, C clear) for those four; otherwise Z set,
| N, V and C of the compare with 44. Changes no register.
        CHANGES func_0BB5EE
func_0BB5EE:
        cmpi.w  #28,(progress_level).w
        beq.s   .yes
        cmpi.w  #30,(progress_level).w
        beq.s   .yes
        cmpi.w  #32,(progress_level).w
        beq.s   .yes
        cmpi.w  #44,(progress_level).w
        beq.s   .yes
        ori     #0x04,ccr
        rts
.yes:   andi    #0xFB,ccr
        rts
