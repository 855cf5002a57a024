| The pacing hopper: put into a state from outside, it runs one timed
| sequence and falls back to state 0, idle: walking left or right for 110
| frames, three hops on the spot, or four hops to and fro. Its display
| list reads the vertical direction (rising, falling, landed) and whether
| a sequence is under way. The pause object_handler_pause holds the
| handlers back.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AB6D6
| The main routine: the pause counted down, or the handler of the state
| (none is checked) with the tail pushed as its return; the tail shows the
| flags and closes.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0, D1 and what the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB6D6, a0, a1, a6
func_0AB6D6:
        tst.b   object_handler_pause(a0)
        beq.s   .run
        subq.b  #1,object_handler_pause(a0)
        bra.s   func_0AB6F4
.run:   pea     func_0AB6F4(pc)
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AB704(pc,d0.w)
        ENDS_AT func_0AB6D6, 0x0AB6D6, 0x0AB6F4

| The tail: anim_cond_flags takes dir_y, its second byte the sequence
| flag; then the closing routine.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0AB6F4, func_0A94EE
func_0AB6F4:
        move.b  object_y_dir(a0),(anim_cond_flags).w
        move.b  object_sequence_flag(a0),(anim_cond_flags+1).w
        bra.w   func_0A94EE

| The state table, an entry a state.
| Each entry is reached by a jump with the tail's address pushed, so the
| handler's return runs the tail: its changes come with the entry.
        CHANGES func_0AB704, func_0AB718, func_0AB6F4
func_0AB704:
        bra.w   func_0AB718                | 0: idle
        CHANGES func_0AB708, func_0AB71A, func_0AB6F4
func_0AB708:
        bra.w   func_0AB71A                | 1: walking left
        CHANGES func_0AB70C, func_0AB750, func_0AB6F4
func_0AB70C:
        bra.w   func_0AB750                | 2: walking right
        CHANGES func_0AB710, func_0AB786, func_0AB6F4
func_0AB710:
        bra.w   func_0AB786                | 3: three hops on the spot
        CHANGES func_0AB714, func_0AB7E2, func_0AB6F4
func_0AB714:
        bra.w   func_0AB7E2                | 4: four hops to and fro

| Idle.
| In: none. Out: none. Clobbers nothing.
        CHANGES func_0AB718
func_0AB718:
        rts

| Walking left: 110 frames from the first, facing and going left at a
| pixel a frame (set every frame, so a wall's turn lasts one frame); the
| walk's last frame still moves and ends the sequence.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
        CHANGES func_0AB71A, func_0A9484
func_0AB71A:
        tst.b   object_sequence_flag(a0)
        bne.s   .going
        move.b  #110,object_sequence_count(a0)
        st      object_sequence_flag(a0)
.going: st      object_facing_x(a0)
        st      object_x_dir(a0)
        move.l  #0x00010000,object_x_speed(a0)
        jsr     (func_0A9484).l
        subq.b  #1,object_sequence_count(a0)
        bne.s   .done
        clr.b   object_sequence_flag(a0)
        clr.b   object_state(a0)
.done:  rts
        ENDS_AT func_0AB71A, 0x0AB71A, 0x0AB750

| Walking right: as walking left, facing and going right.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
        CHANGES func_0AB750, func_0A9484
func_0AB750:
        tst.b   object_sequence_flag(a0)
        bne.s   .going
        move.b  #110,object_sequence_count(a0)
        st      object_sequence_flag(a0)
.going: clr.b   object_facing_x(a0)
        clr.b   object_x_dir(a0)
        move.l  #0x00010000,object_x_speed(a0)
        jsr     (func_0A9484).l
        subq.b  #1,object_sequence_count(a0)
        bne.s   .done
        clr.b   object_sequence_flag(a0)
        clr.b   object_state(a0)
.done:  rts
        ENDS_AT func_0AB750, 0x0AB750, 0x0AB786

| Three hops on the spot: each on the 10th grounded frame (the set-up
| frame the first of them) after the start or the last landing, straight
| up at 7 pixels a frame; nothing is counted in the air; the first
| grounded frame after the third hop ends the sequence. The closing
| routine's return goes on in the tail.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0AB786, func_0A94EE
func_0AB786:
        tst.b   object_sequence_flag(a0)
        bne.s   .going
        move.b  #3,object_sequence_count(a0)
        st      object_sequence_flag(a0)
        move.b  #10,object_hop_wait(a0)
.going: tst.b   object_airborne(a0)
        bmi.s   .close
        tst.b   object_sequence_count(a0)
        bne.s   .ground
        clr.b   object_sequence_flag(a0)
        clr.b   object_state(a0)
        bra.s   .close
.ground:
        subq.b  #1,object_hop_wait(a0)
        bne.s   .close
        subq.b  #1,object_sequence_count(a0)
        move.b  #10,object_hop_wait(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00070000,object_y_speed(a0)
        move.b  #1,object_x_dir(a0)
        clr.l   object_x_speed(a0)
.close: jmp     (func_0A94EE).l
        ENDS_AT func_0AB786, 0x0AB786, 0x0AB7E2

| Four hops to and fro: timed as the three hops, each at 4 pixels a frame
| across the way it faces, turning round first when the hops left after
| it are even (before the second and the fourth).
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0AB7E2, func_0A94EE
func_0AB7E2:
        tst.b   object_sequence_flag(a0)
        bne.s   .going
        move.b  #4,object_sequence_count(a0)
        st      object_sequence_flag(a0)
        move.b  #10,object_hop_wait(a0)
.going: tst.b   object_airborne(a0)
        bmi.s   .close
        tst.b   object_sequence_count(a0)
        bne.s   .ground
        clr.b   object_sequence_flag(a0)
        clr.b   object_state(a0)
        bra.s   .close
.ground:
        subq.b  #1,object_hop_wait(a0)
        bne.s   .close
        subq.b  #1,object_sequence_count(a0)
        move.b  #10,object_hop_wait(a0)
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00070000,object_y_speed(a0)
        move.b  #1,object_x_dir(a0)
        move.l  #0x00040000,object_x_speed(a0)
        btst    #0,object_sequence_count(a0)
        bne.s   .keep
        not.b   object_facing_x(a0)
.keep:  move.b  object_facing_x(a0),object_x_dir(a0)
.close: jmp     (func_0A94EE).l
        ENDS_AT func_0AB7E2, 0x0AB7E2, 0x0AB854

| A type routine that only moves by the object's movement mode.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
        CHANGES func_0AB854, func_0A9484
func_0AB854:
        bra.w   func_0A9484
        ENDS_AT func_0AB854, 0x0AB854, 0x0AB858
