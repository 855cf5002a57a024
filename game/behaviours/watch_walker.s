| The watch-and-charge walker: it stands watching for the player on the
| animation steps its step table marks (in front of it, or behind it),
| charges at him once he is within 160 pixels across and 48 up or down,
| and goes back to watching when he gets away or a wall turns it round.
| State 1, set from outside, turns it round and sends it walking for the
| frames it drew while watching. Reacting to the player starts a pause
| of 10 frames in which no handler runs.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AB40C
| The main routine: while the pause runs it is counted down and nothing
| else happens; otherwise the handler of the state (none is checked: a
| state beyond the table runs whatever lies there). Then the closing
| routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB40C, a0, a1, a6
func_0AB40C:
        tst.b   object_charge_pause(a0)
        beq.s   .run
        subq.b  #1,object_charge_pause(a0)
        bra.s   .close
.run:   moveq   #0,d0
        move.b  object_state(a0),d0
        lsl.w   #2,d0
        jsr     func_0AB42A(pc,d0.w)
.close: jmp     (func_0A94EE).l
        ENDS_AT func_0AB40C, 0x0AB40C, 0x0AB42A

| The state table, an entry a state.
        CHANGES func_0AB42A, func_0AB43A
func_0AB42A:
        bra.w   func_0AB43A                | 0: watching
        CHANGES func_0AB42E, func_0AB4B6
func_0AB42E:
        bra.w   func_0AB4B6                | 1: turning round
        CHANGES func_0AB432, func_0AB4D2
func_0AB432:
        bra.w   func_0AB4D2                | 2: walking
        CHANGES func_0AB436, func_0AB532
func_0AB436:
        bra.w   func_0AB532                | 3: charging

| Watching: draws the walk's length (20-99 frames) when none is left, then
| looks for the player as the step table says for the current animation
| step. The table is chosen by a byte that lies at object_facing_x past the
| second table, inside the code of the turn, which is 0: the first table
| is the one in use. Seen, the walker shows variant 2, pauses 10 frames
| before the charge, stands still with dir_x 1 and faces him.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
        CHANGES func_0AB43A, d0, d1, d2, d3, d4, func_0C2372, func_0ADC44, func_0ADC84
func_0AB43A:
        tst.b   object_walk_count(a0)
        bne.s   .drawn
        moveq   #20,d0
        moveq   #100,d1
        jsr     (func_0C2372).l
        move.b  d0,object_walk_count(a0)
.drawn: move.w  object_anim_step(a0),d0
        asr.w   #1,d0                      | two bytes a step
        lea     watch_step_table_b(pc),a5
        tst.b   object_facing_x(a5)
        bmi.s   .table
        lea     watch_step_table(pc),a5
.table: move.b  0(a5,d0.w),d4
        bgt.s   .done                      | no look on this step
        moveq   #0,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #48,d3
        jsr     (func_0ADC44).l
        bne.s   .done
        move.b  #0x82,object_type_state(a0)
        move.b  #3,object_state(a0)
        move.b  #10,object_charge_pause(a0)
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        jsr     (func_0ADC84).l
.done:  rts
        ENDS_AT func_0AB43A, 0x0AB43A, 0x0AB49E

        CODE    0x0AB4B6
| Turning round: the facing reversed, variant 1, walking from a standstill
| with dir_x 1.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0AB4B6
func_0AB4B6:
        not.b   object_facing_x(a0)
        move.b  #0x81,object_type_state(a0)
        move.b  #2,object_state(a0)
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        rts
        ENDS_AT func_0AB4B6, 0x0AB4B6, 0x0AB4D2

| Walking: the player in reach in front starts the charge after a pause of
| 10 frames. Otherwise it gains 1/8 pixel a frame up to a pixel a frame
| the way it faces and moves; when the walk's count runs out it watches
| again. A wall that turns it ends the walk at once with the count kept,
| dir_x the way it went before the turn.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AB4D2, d0, d1, d2, d3, d4, func_0ADC44, func_0ADAD0, func_0A9484
func_0AB4D2:
        moveq   #0,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #48,d3
        moveq   #0,d4                      | in front of it
        jsr     (func_0ADC44).l
        bne.s   .walk
        move.b  #0x82,object_type_state(a0)
        move.b  #3,object_state(a0)
        move.b  #10,object_charge_pause(a0)
        rts
.walk:  move.l  #0x00002000,d0
        move.l  #0x00010000,d1
        bsr.w   func_0ADAD0
        move.b  object_facing_x(a0),-(sp)
        bsr.w   func_0A9484
        move.b  (sp)+,d0
        cmp.b   object_facing_x(a0),d0
        bne.s   .turned
        subq.b  #1,object_walk_count(a0)
        beq.s   .watch
        rts
.turned:
        move.b  d0,object_x_dir(a0)
.watch: move.b  #0x80,object_type_state(a0)
        clr.b   object_state(a0)
        rts
        ENDS_AT func_0AB4D2, 0x0AB4D2, 0x0AB532

| Charging: turned to the player every frame; while he stays in reach in
| front it gains 1/4 pixel a frame up to 3 pixels a frame and moves, and
| goes on until a wall turns it (the turn marker 10, then 0). Out of reach,
| or turned, it watches again.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AB532, d0, d1, d2, d3, d4, func_0ADC84, func_0ADC44, func_0ADAD0, func_0A9484
func_0AB532:
        jsr     (func_0ADC84).l
        moveq   #0,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #48,d3
        moveq   #0,d4                      | in front of it
        jsr     (func_0ADC44).l
        bne.s   .watch
        move.l  #0x00004000,d0
        move.l  #0x00030000,d1
        bsr.w   func_0ADAD0
        bsr.w   func_0A9484
        tst.b   object_turn_lock(a0)
        bmi.s   .done
.watch: move.b  #0x80,object_type_state(a0)
        clr.b   object_state(a0)
.done:  rts
        ENDS_AT func_0AB532, 0x0AB532, 0x0AB572
