| The ten-command arena object: it hops from landing cell to landing cell
| between the arena's X lines 128 and 576, turns round, sets children,
| swallows a kind-8 object lying in front of it and breaks the floor, drops
| to Y 576, rises to Y 352 and from then on hovers in front of the player
| firing volleys of six shots. Its command byte object_state is one-shot:
| the main routine takes and clears it every frame and runs the command's
| handler once; the animation scripts write it, and commands 4, 6, 7 and 8
| write the next frame's command themselves. Its look goes back to the
| animation through object_type_state ($80 + variant).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AA746
| The main routine: while a hold counts, only the count; otherwise the
| command's handler (not range-checked: a value past 9 runs what the table
| arithmetic reaches), the airborne flag handed to the display list, the
| horizontal move, then the closing routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A3-A5 (as the command's handler).
| Its list names D0; what the command's handler, the move and the closing
| routine it runs change comes with them.
        CHANGES func_0AA746, d0, func_0AA76C, func_0AA770, func_0AA774, func_0AA778, func_0AA77C, func_0AA780, func_0AA784, func_0AA788, func_0AA78C, func_0AA790, func_0AA9F6, func_0AA768, func_0AA794
func_0AA746:
        tst.w   object_hold_frames(a0)
        bne.s   func_0AA794
        moveq   #0,d0
        move.b  object_state(a0),d0
        clr.b   object_state(a0)
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AA76C(pc,d0.w)
        move.b  object_airborne(a0),(anim_cond_flags).w
        bsr.w   func_0AA9F6
        ENDS_AT func_0AA746, 0x0AA746, 0x0AA768

| The closing routine, which the main routine runs into.
        CHANGES func_0AA768, func_0A94EE
func_0AA768:
        bra.w   func_0A94EE
        ENDS_AT func_0AA768, 0x0AA768, 0x0AA76C

| The command table, an entry a command.
        CHANGES func_0AA76C, func_0AA79A
func_0AA76C:
        bra.w   func_0AA79A                | 0: nothing
        CHANGES func_0AA770, func_0AA79C
func_0AA770:
        bra.w   func_0AA79C                | 1: measure a jump
        CHANGES func_0AA774, func_0AA7BE
func_0AA774:
        bra.w   func_0AA7BE                | 2: jump
        CHANGES func_0AA778, func_0AA7D6
func_0AA778:
        bra.w   func_0AA7D6                | 3: turn round
        CHANGES func_0AA77C, func_0AA7F4
func_0AA77C:
        bra.w   func_0AA7F4                | 4: set a child
        CHANGES func_0AA780, func_0AA856
func_0AA780:
        bra.w   func_0AA856                | 5: swallow and break
        CHANGES func_0AA784, func_0AA894
func_0AA784:
        bra.w   func_0AA894                | 6: wait for the bottom of the drop
        CHANGES func_0AA788, func_0AA8BA
func_0AA788:
        bra.w   func_0AA8BA                | 7: rise
        CHANGES func_0AA78C, func_0AA8F6
func_0AA78C:
        bra.w   func_0AA8F6                | 8: hover and fire
        CHANGES func_0AA790, func_0AA846
func_0AA790:
        bra.w   func_0AA846                | 9: look for something to grab
        ENDS_AT func_0AA76C, 0x0AA76C, 0x0AA794

| One held frame: the hold counted down, then the closing routine.
| In: A0 = the object. Out: none.
        CHANGES func_0AA794, func_0AA768
func_0AA794:
        subq.w  #1,object_hold_frames(a0)
        bra.s   func_0AA768
        ENDS_AT func_0AA794, 0x0AA794, 0x0AA79A

| Command 0: nothing.
        CHANGES func_0AA79A
func_0AA79A:
        rts
        ENDS_AT func_0AA79A, 0x0AA79A, 0x0AA79C

| Command 1: measures a jump the way it moves. The first landing cell n
| cells ahead gives the X speed n half pixels a frame (the 32 frames of the
| jump cover the 16n pixels); the arena's edge before any shows look 1 and
| leaves the speed.
| In: A0 = the object. Out: none. Clobbers D0-D3.
        CHANGES func_0AA79C, d0, func_0AAA06, func_0AAA2C
func_0AA79C:
        moveq   #0,d0
.next:  addq.w  #1,d0
        bsr.w   func_0AAA06
        bmi.s   .edge
        bsr.w   func_0AAA2C
        bne.s   .next
        swap    d0
        lsr.l   #1,d0                      | n * $8000
        move.l  d0,object_x_speed(a0)
        rts
.edge:  move.b  #0x81,object_type_state(a0)
        rts
        ENDS_AT func_0AA79C, 0x0AA79C, 0x0AA7BE

| Command 2: the jump: airborne, upward at 6.5 pixels a frame (the generic
| update's fall brings it down), 32 frames of horizontal movement.
| In: A0 = the object. Out: none.
        CHANGES func_0AA7BE
func_0AA7BE:
        st      object_airborne(a0)
        st      object_y_dir(a0)
        move.l  #0x00068000,object_y_speed(a0)
        move.w  #32,object_move_frames(a0)
        rts
        ENDS_AT func_0AA7BE, 0x0AA7BE, 0x0AA7D6

| Command 3: turns round (direction and facing), look 0 and sound 38.
| In: A0 = the object. Out: none.
        CHANGES func_0AA7D6
func_0AA7D6:
        not.b   object_x_dir(a0)
        not.b   object_facing_x(a0)
        move.b  #0x80,object_type_state(a0)
        move.l  d0,-(sp)
        move.w  #38,d0
        jsr     (func_1FD922).l            | play effect 38
        move.l  (sp)+,d0
        rts
        ENDS_AT func_0AA7D6, 0x0AA7D6, 0x0AA7F4

| Command 4: while fewer than four objects of type 59 live, a child of type
| $043C 20 pixels to the side it faces away from (right when facing left)
| and 24 up, airborne, at rest, turned to the player; command 9 next in any
| case.
| In: A0 = the object. Out: none. Clobbers D0-D7, A1-A5.
        CHANGES func_0AA7F4, d0, d1, d3, d6, func_0A8CE6, func_0A59AE, func_0ADC84
func_0AA7F4:
        move.w  #arena_child_count_type,d0
        bsr.w   func_0A8CE6
        cmpi.w  #4,d1
        bge.s   .search
        move.w  #arena_child_type,d0
        move.w  object_x(a0),d3
        moveq   #-20,d1
        tst.b   object_facing_x(a0)
        bpl.s   .side
        neg.w   d1
.side:  add.w   d1,d3
        move.w  object_y(a0),d6
        subi.w  #24,d6
        bsr.w   func_0A59AE
        move.l  a0,-(sp)
        movea.l (last_spawned_object).w,a0
        st      object_airborne(a0)
        clr.l   object_y_speed(a0)
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        bsr.w   func_0ADC84
        movea.l (sp)+,a0
.search:
        move.b  #9,object_state(a0)
        rts
        ENDS_AT func_0AA7F4, 0x0AA7F4, 0x0AA846

| Command 9: look 2 when a kind-8 object waits in front of it to be grabbed.
| In: A0 = the object. Out: none. Clobbers D0-D4.
        CHANGES func_0AA846, func_0AAA52
func_0AA846:
        bsr.w   func_0AAA52
        tst.w   d0
        bne.s   .none
        move.b  #0x82,object_type_state(a0)
.none:  rts
        ENDS_AT func_0AA846, 0x0AA846, 0x0AA856

| Command 5: deletes the object the last search found (whatever the pointer
| still holds); when the block ahead is 8 or 9, its debris, the cell cleared
| and the arena's two floor spans collapsed.
| In: A0 = the object. Out: none. Clobbers D0-D7, A1-A5.
        CHANGES func_0AA856, d0, d1, d2, d3, func_0A8810, func_0AAAB2, func_0A4DEC, func_0AAB18, func_0AAB34
func_0AA856:
        move.l  a0,-(sp)
        movea.l object_grabbed(a0),a0
        bsr.w   func_0A8810
        movea.l (sp)+,a0
        bsr.w   func_0AAAB2
        bne.s   .done
        move.w  d1,d0
        subq.w  #8,d0
        addi.w  #24,d0                     | debris 24 or 25
        moveq   #16,d3
        tst.b   object_x_dir(a0)
        bpl.s   .ahead
        neg.w   d3
.ahead: move.w  object_x(a0),d1
        subi.w  #8,d1
        add.w   d3,d1
        move.w  object_y(a0),d2
        bsr.w   func_0A4DEC
        bsr.w   func_0AAB18
        bsr.w   func_0AAB34
.done:  rts
        ENDS_AT func_0AA856, 0x0AA856, 0x0AA894

| Command 6: waits for the drop to reach Y 576; there it lands, and command
| 7 follows a 50-frame hold. Re-arms itself until then.
| In: A0 = the object. Out: none.
        CHANGES func_0AA894
func_0AA894:
        move.b  #6,object_state(a0)
        bclr    #7,object_type_flags(a0)
        cmpi.w  #576,object_y(a0)
        blt.s   .wait
        clr.b   object_airborne(a0)
        move.b  #7,object_state(a0)
        move.w  #50,object_hold_frames(a0)
.wait:  rts
        ENDS_AT func_0AA894, 0x0AA894, 0x0AA8BA

| Command 7: rises a pixel a frame facing the player, look 3. At Y 352 it
| stops, command 8 follows a 50-frame hold, and the linked object is told
| to fall (its selector $FF; the link is not checked).
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0, A3.
        CHANGES func_0AA8BA, a3, func_0AA9E2
func_0AA8BA:
        move.b  #7,object_state(a0)
        bsr.w   func_0AA9E2
        subq.w  #1,object_y(a0)
        move.b  #0x83,object_type_state(a0)
        cmpi.w  #352,object_y(a0)
        bgt.s   .rising
        move.b  #8,object_state(a0)
        move.w  #50,object_hold_frames(a0)
        clr.l   object_x_speed(a0)
        clr.l   object_y_speed(a0)
        movea.l object_link(a0),a3
        move.b  #0xFF,object_type_state(a3)
.rising:
        rts
        ENDS_AT func_0AA8BA, 0x0AA8BA, 0x0AA8F6

| Command 8: hovers 120 pixels in front of the player at his height inside
| the box X 48-656, Y 128 down, firing volleys of six shots (the first 15
| frames after the set-up, then one every 2 frames) with 100 frames of
| rest counted below 0 between them. The shots left before this frame's
| step go to the display list.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0-D7, A1,
| A3-A5.
        CHANGES func_0AA8F6, d0, d1, d2, d3, d6, a3, func_0A59AE, func_0ADADC, func_0ADB02, func_0ADB28, func_0ADB4E, func_0ADB74, func_0AA9E2
func_0AA8F6:
        move.b  object_volley_shots(a0),(anim_cond_flags+1).w
        tst.b   object_volley_shots(a0)
        beq.s   .rest
        subq.b  #1,object_volley_wait(a0)
        bne.s   .steer
        move.b  #2,object_volley_wait(a0)
        move.w  #arena_shot_type,d0
        move.w  object_x(a0),d3
        tst.b   object_facing_x(a0)
        bne.s   .back
        addi.w  #16,d3
        bra.s   .fire
.back:  subi.w  #16,d3
.fire:  move.w  object_y(a0),d6
        subi.w  #50,d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a3
        move.b  object_facing_x(a0),object_facing_x(a3)
        st      object_airborne(a3)
        subq.b  #1,object_volley_shots(a0)
        bne.s   .steer
        move.w  #100,object_volley_rest(a0)
        bra.s   .steer
.rest:  subq.w  #1,object_volley_rest(a0)
        bpl.s   .steer
        move.b  #6,object_volley_shots(a0)
        move.b  #15,object_volley_wait(a0)
.steer: move.b  #8,object_state(a0)
        move.w  object_x(a2),d2
        tst.b   object_facing_x(a2)
        bne.s   .lead_left
        addi.w  #120,d2
        bra.s   .lead
.lead_left:
        subi.w  #120,d2
.lead:  move.l  #0x00002000,d0
        move.l  #0x00020000,d1
        sub.w   object_x(a0),d2
        beq.s   .height
        bmi.s   .left
        jsr     (func_0ADADC).l
        bra.s   .height
.left:  jsr     (func_0ADB02).l
.height:
        move.w  object_y(a0),d2
        sub.w   object_y(a2),d2
        beq.s   .move
        bpl.s   .up
        jsr     (func_0ADB28).l
        bra.s   .move
.up:    jsr     (func_0ADB4E).l
.move:  jsr     (func_0ADB74).l
        move.w  object_x(a0),d2
        subi.w  #48,d2
        bpl.s   .right_edge
        move.w  #48,object_x(a0)
.right_edge:
        cmpi.w  #656,object_x(a0)
        ble.s   .top
        move.w  #656,object_x(a0)
.top:   move.w  object_y(a0),d2
        subi.w  #128,d2
        bpl.s   .face
        move.w  #128,object_y(a0)
.face:  bsr.w   func_0AA9E2
        rts
        ENDS_AT func_0AA8F6, 0x0AA8F6, 0x0AA9E2

| Turns the object to the player in A2; level with him it stays as it is.
| In: A0 = the object, A2 = the player. Out: D0.w = the player's X.
        CHANGES func_0AA9E2, d0
func_0AA9E2:
        move.w  (a2),d0                    | the player's X
        cmp.w   (a0),d0
        beq.s   .level
        blt.s   .left
        clr.b   object_facing_x(a0)
        rts
.left:  st      object_facing_x(a0)
.level: rts
        ENDS_AT func_0AA9E2, 0x0AA9E2, 0x0AA9F6

| The horizontal move: while frames of it are left, one fewer and a step by
| the X speed.
| In: A0 = the object. Out: D0 as the X step.
        CHANGES func_0AA9F6, func_0ADB7A
func_0AA9F6:
        tst.w   object_move_frames(a0)
        beq.s   .still
        subq.w  #1,object_move_frames(a0)
        bsr.w   func_0ADB7A
.still: rts
        ENDS_AT func_0AA9F6, 0x0AA9F6, 0x0AAA06

| The arena's edge for a jump of n cells: moving left X - 16n at 128 or
| less, otherwise X + 16n at 576 or more (signed).
| In: A0 = the object, D0.w = n. Out: D2 = -1 with N at the edge, else 0
| with Z; D1.w = the X tested.
        CHANGES func_0AAA06, d1, d2
func_0AAA06:
        move.w  d0,d2
        lsl.w   #4,d2
        move.w  object_x(a0),d1
        tst.b   object_x_dir(a0)
        bpl.s   .right
        sub.w   d2,d1
        cmpi.w  #128,d1
        ble.s   .edge
        bra.s   .inside
.right: add.w   d2,d1
        cmpi.w  #576,d1
        bge.s   .edge
.inside:
        moveq   #0,d2
        rts
.edge:  moveq   #-1,d2
        rts
        ENDS_AT func_0AAA06, 0x0AAA06, 0x0AAA2C

| Can a jump of n cells end there: the landing bit of the cell n cells
| ahead (the way it moves) at its own Y.
| In: A0 = the object, D0.w = n. Out: D2 = 0 with Z on a landing cell, else
| -1 with N; D1.w = the cell, D3.w = the signed offset.
        CHANGES func_0AAA2C, d1, d2, d3, func_0AAAF8
func_0AAA2C:
        move.w  d0,d3
        lsl.w   #4,d3
        tst.b   object_x_dir(a0)
        bpl.s   .ahead
        neg.w   d3
.ahead: move.w  (a0),d1                    | X
        add.w   d3,d1
        move.w  object_y(a0),d2
        bsr.w   func_0AAAF8
        btst    #cell_landing_bit,d1
        bne.s   .landing
        moveq   #-1,d2
        rts
.landing:
        moveq   #0,d2
        rts
        ENDS_AT func_0AAA2C, 0x0AAA2C, 0x0AAA52

| Looks through the kind-8 part of the run list, in list order, for a
| kind-8 object at animation step 120 within 8 pixels (inclusive) on both
| axes of the point 16 pixels ahead; the first found is kept.
| In: A0 = the object. Out: D0 = 0 with Z when found (object_grabbed set),
| else -1 with N. Clobbers D1-D4.
| Its list names D0 and D2-D4; the walk of the list (func_0AAAE0) leaves
| D1 holding the last entry read, so D1 changes too.
        CHANGES func_0AAA52, d0, d1, d2, d3, d4
func_0AAA52:
        movem.l a1-a2,-(sp)
        move.w  object_x(a0),d2
        tst.b   object_x_dir(a0)
        bmi.s   .behind
        addi.w  #16,d2
        bra.s   .row
.behind:
        subi.w  #16,d2
.row:   move.w  object_y(a0),d3
        movea.l (object_run_split).w,a2
        move.w  #120,d0
.next:  bsr.w   func_0AAAE0
        tst.w   d1
        beq.s   .none
        move.w  object_x(a1),d4
        sub.w   d2,d4
        cmpi.w  #-8,d4
        blt.s   .next
        cmpi.w  #8,d4
        bgt.s   .next
        move.w  object_y(a1),d4
        sub.w   d3,d4
        cmpi.w  #-8,d4
        blt.s   .next
        cmpi.w  #8,d4
        bgt.s   .next
        move.l  a1,object_grabbed(a0)
        moveq   #0,d0
        movem.l (sp)+,a1-a2
        rts
.none:  moveq   #-1,d0
        movem.l (sp)+,a1-a2
        rts
        ENDS_AT func_0AAA52, 0x0AAA52, 0x0AAAB2

| The block ahead: its number, and whether it is one that breaks (8 or 9).
| In: A0 = the object. Out: D1.w = the block, D0 = 0 with Z for 8 or 9,
| else -1 with N. Clobbers D2, D3.
        CHANGES func_0AAAB2, d0, d1, d2, d3, func_0AAAF8
func_0AAAB2:
        moveq   #16,d3
        tst.b   object_x_dir(a0)
        bpl.s   .ahead
        neg.w   d3
.ahead: move.w  (a0),d1                    | X
        add.w   d3,d1
        move.w  object_y(a0),d2
        bsr.w   func_0AAAF8
        andi.w  #cell_block_mask,d1
        cmpi.w  #8,d1
        beq.s   .breaks
        cmpi.w  #9,d1
        beq.s   .breaks
        moveq   #-1,d0
        rts
.breaks:
        moveq   #0,d0
        rts
        ENDS_AT func_0AAAB2, 0x0AAAB2, 0x0AAAE0

| The next record of the run list from A2 on of kind 8 whose animation step
| is D0.w.
| In: A2 = the place in the list, D0.w = the step. Out: D1 = A1 = the
| record, A2 past it; D1 = 0 (Z) at the list's end.
        CHANGES func_0AAAE0, d1, a1, a2
func_0AAAE0:
        move.l  (a2)+,d1
        beq.s   .end
        movea.l d1,a1
        cmpi.b  #8,object_kind(a1)
        bne.s   func_0AAAE0
        cmp.w   object_anim_step(a1),d0
        beq.s   .end
        bra.s   func_0AAAE0
.end:   rts
        ENDS_AT func_0AAAE0, 0x0AAAE0, 0x0AAAF8

| Reads the cell of the level map at a pixel position; the position wraps
| every 1024 pixels both ways.
| In: D1.w = X, D2.w = Y. Out: D1.w = the cell word.
        CHANGES func_0AAAF8, d1
func_0AAAF8:
        move.l  d2,-(sp)
        move.l  a1,-(sp)
        movea.l (layer_a).w,a1
        andi.w  #0x03F0,d1
        lsr.w   #3,d1                      | the column's byte offset
        adda.w  d1,a1
        lsl.w   #3,d2
        andi.w  #0x1F80,d2                 | the row's byte offset
        move.w  0(a1,d2.w),d1
        movea.l (sp)+,a1
        move.l  (sp)+,d2
        rts
        ENDS_AT func_0AAAF8, 0x0AAAF8, 0x0AAB18

| Clears the cell ahead at the object's Y (and queues its redraw).
| In: A0 = the object. Out: none. Clobbers D0-D3.
        CHANGES func_0AAB18, d0, d2, d3, func_0BA6C6
func_0AAB18:
        moveq   #16,d0
        tst.b   object_x_dir(a0)
        bpl.s   .ahead
        neg.w   d0
.ahead: move.w  (a0),d2                    | X
        add.w   d0,d2
        move.w  object_y(a0),d3
        moveq   #0,d0
        jsr     (func_0BA6C6).l
        rts
        ENDS_AT func_0AAB18, 0x0AAB18, 0x0AAB34

| The arena's two floor spans on the row at Y 376: X 168-312 and 392-536.
| In: none. Out: none. Clobbers D0-D7, A1-A5.
| Its list names D2-D4; the span's collapse it runs changes D0 and D1 too
| (the cells it reads, the debris kind) and what its effect spawn and
| cell write change.
        CHANGES func_0AAB34, d2, d3, d4, func_0AAB4A
func_0AAB34:
        move.w  #376,d2
        move.w  #168,d3
        move.w  #312,d4
        bsr.s   func_0AAB4A
        move.w  #392,d3
        move.w  #536,d4
        ENDS_AT func_0AAB34, 0x0AAB34, 0x0AAB4A

| Collapses one span of a map row: past the landing run at the left end and
| the gap after it, past the landing run at the right end and the gap before
| it, every cell left between them holding block 8 or more breaks (its
| debris, the cell cleared). A span with no gap inside either end's run
| stays whole.
| In: D2.w = the row's Y, D3.w = the left X, D4.w = the right X (D4 - D3 a
| multiple of 16). Out: none. Clobbers D0-D7, A1-A5.
        CHANGES func_0AAB4A, d0, d1, d2, d3, d4, func_0AAAF8, func_0A4DEC, func_0BA6C6
func_0AAB4A:
        cmp.w   d3,d4
        beq.w   .done
        move.w  d3,d1
        bsr.s   func_0AAAF8
        addi.w  #16,d3
        btst    #cell_landing_bit,d1
        bne.s   func_0AAB4A
.left_gap:
        cmp.w   d3,d4
        beq.w   .done
        move.w  d3,d1
        bsr.s   func_0AAAF8
        addi.w  #16,d3
        btst    #cell_landing_bit,d1
        beq.s   .left_gap
        subi.w  #16,d3                     | the first landing cell past the gap
.right_run:
        cmp.w   d3,d4
        beq.s   .done
        move.w  d4,d1
        bsr.w   func_0AAAF8
        subi.w  #16,d4
        btst    #cell_landing_bit,d1
        bne.s   .right_run
.right_gap:
        cmp.w   d3,d4
        blt.s   .done
        move.w  d4,d1
        bsr.w   func_0AAAF8
        subi.w  #16,d4
        btst    #cell_landing_bit,d1
        beq.s   .right_gap
        addi.w  #16,d4                     | the last landing cell before the gap
.column:
        movem.w d1-d4,-(sp)
        move.w  d3,d1
        bsr.w   func_0AAAF8
        andi.w  #cell_block_mask,d1
        cmpi.w  #8,d1
        blt.s   .keep
        moveq   #16,d0
        add.w   d1,d0                      | debris 24 and on
        moveq   #-16,d1
        and.w   d3,d1                      | the cell's left edge
        bsr.w   func_0A4DEC
        movem.w (sp),d1-d4
        exg     d2,d3
        moveq   #0,d0
        jsr     (func_0BA6C6).l
.keep:  movem.w (sp)+,d1-d4
        addi.w  #16,d3
        cmp.w   d4,d3
        ble.s   .column
.done:  rts
        ENDS_AT func_0AAB4A, 0x0AAB4A, 0x0AABDE
