| The grab arm a jumper launches: it steers toward the player for up to 40
| frames, recording its path, then runs the path back to its launch point
| and removes itself. Touching the player on the way it grabs him and
| drags him home, where the jumper takes him over. Every frame it lays out
| the 20 display positions of the chain that joins it to the launch point.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AABDE
| The main routine: the jumper kept waiting, the state's handler, then the
| grab test on the state the handler left. A retract that just deleted the
| arm still lets it grab: the record stays readable.
| In: A0 = the arm, A1 = its type descriptor, A2 = the player, D0 = 0.
| Out: none. Clobbers D0-D7, A3-A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AABDE, a0, a1
func_0AABDE:
        movea.l object_arm_jumper(a0),a5
        st      object_arm_out(a5)
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AAC5A(pc,d0.w)
        btst    #7,object_type_flags_b(a0)
        beq.s   .close
        cmpi.b  #2,object_state(a0)
        beq.s   .close
        movea.l object_arm_jumper(a0),a5
        cmpi.b  #jumper_hit_look,object_type_state(a5)
        beq.s   .close
        move.w  object_x(a2),d0
        sub.w   object_x(a0),d0
        bpl.s   .across
        neg.w   d0
.across:
        cmpi.w  #10,d0
        bgt.s   .close
        move.w  object_y(a0),d0
        addi.w  #10,d0
        sub.w   object_y(a2),d0
        bpl.s   .up
        neg.w   d0
.up:    cmpi.w  #10,d0
        bgt.s   .close
        tst.w   player_state_word(a2)
        bne.s   .close
        move.b  #2,object_state(a0)
        subq.w  #1,object_path_count(a0)
        st      player_control_lock(a2)
        movea.l object_link(a5),a5
        movea.l object_link(a5),a5
        move.b  #jumper_part_shown,object_type_state(a5)
.close: jmp     (func_0A94EE).l
        ENDS_AT func_0AABDE, 0x0AABDE, 0x0AAC5A

| The state table, an entry a state.
        CHANGES func_0AAC5A, func_0AAC66
func_0AAC5A:
        bra.w   func_0AAC66                | 0: extending
        CHANGES func_0AAC5E, func_0AAD16
func_0AAC5E:
        bra.w   func_0AAD16                | 1: retracting
        CHANGES func_0AAC62, func_0AACF8
func_0AAC62:
        bra.w   func_0AACF8                | 2: dragging the player

| Extending: the turn rate 32 toward the player's direction (the positive
| way when he is up to half a turn that way), held to -128..128, added to
| the 8.8 heading; a step of speed 4 that way, the point recorded, and
| after 40 points the retract; then the chain.
| In: A0 = the arm, A2 = the player. Out: none. Clobbers D0-D7, A4, A5.
        CHANGES func_0AAC66, d0, d1, d2, d3, d6, a5, func_0A89C4, func_0B624E, func_0AB01E
func_0AAC66:
        move.w  object_x(a2),d0
        move.w  object_y(a2),d1
        move.w  object_x(a0),d2
        move.w  object_y(a0),d3
        bsr.w   func_0A89C4
        sub.b   object_arm_heading(a0),d6
        andi.b  #0x1F,d6
        move.w  object_arm_turn_rate(a0),d1
        cmpi.b  #16,d6
        bhi.s   .back
        addi.w  #32,d1
        bra.s   .limit
.back:  subi.w  #32,d1
.limit: cmpi.w  #128,d1
        blt.s   .low
        move.w  #128,d1
.low:   cmpi.w  #-128,d1
        bgt.s   .turn
        move.w  #-128,d1
.turn:  move.w  d1,object_arm_turn_rate(a0)
        add.w   d1,object_arm_heading(a0)
        andi.b  #0x1F,object_arm_heading(a0)
        moveq   #0,d0
        move.b  object_arm_heading(a0),d0
        moveq   #4,d1
        jsr     (func_0B624E).l
        add.l   d2,object_x(a0)
        add.l   d3,object_y(a0)
        movea.l (segment_table_ptr).l,a5
        move.w  object_path_count(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        move.w  object_x(a0),segment_path(a5,d0.w)
        move.w  object_y(a0),segment_path+2(a5,d0.w)
        addq.w  #1,object_path_count(a0)
        cmpi.w  #40,object_path_count(a0)
        blt.s   .chain
        move.b  #1,object_state(a0)
.chain: bsr.w   func_0AB01E
        rts
        ENDS_AT func_0AAC66, 0x0AAC66, 0x0AACF8

| Dragging: the retract, which steps one point further along the path,
| and the player carried with the arm, 10 below it.
| In: A0 = the arm, A2 = the player, D0 = 8. Out: none. Clobbers D0-D7,
| A4, A5.
        CHANGES func_0AACF8, d0, func_0AAD16
func_0AACF8:
        bsr.w   func_0AAD16
        move.w  object_x(a2),object_prev_x(a2)
        move.w  object_y(a2),object_prev_y(a2)
        move.w  object_x(a0),object_x(a2)
        move.w  object_y(a0),d0
        addi.w  #10,d0
        move.w  d0,object_y(a2)
        rts
        ENDS_AT func_0AACF8, 0x0AACF8, 0x0AAD16

| Retracting: back one point along the path read from the anchor plus D0
| (path point n retracting, n + 1 dragging), and the chain. Home, the
| chain emptied, the arm deleted, and the jumper told: state 5 when the
| player comes with it (his thrown mark cleared), else 0, its arm in -
| unless it is in its hit reaction; its linked part shown in any case.
| In: A0 = the arm, A2 = the player, D0 = 4 x the state.
| Out: none. Clobbers D0-D7, A4, A5.
        CHANGES func_0AAD16, d1, a5, func_0AB01E, func_0AB008, func_0A8810
func_0AAD16:
        movea.l (segment_table_ptr).l,a5
        lea     segment_anchor(a5,d0.w),a5
        move.w  object_path_count(a0),d1
        subq.w  #1,d1
        bmi.s   .home
        move.w  d1,object_path_count(a0)
        add.w   d1,d1
        add.w   d1,d1
        move.w  0(a5,d1.w),object_x(a0)
        move.w  2(a5,d1.w),object_y(a0)
        bsr.w   func_0AB01E
        rts
.home:  bsr.w   func_0AB008
        bsr.w   func_0A8810
        movea.l object_arm_jumper(a0),a5
        cmpi.b  #jumper_hit_look,object_type_state(a5)
        beq.s   .part
        clr.b   object_arm_out(a5)
        cmpi.b  #2,object_state(a0)
        bne.s   .empty
        move.b  #5,object_state(a5)
        clr.b   player_thrown(a2)
        bra.s   .part
.empty: clr.b   object_state(a5)
.part:  movea.l object_link(a5),a5
        movea.l object_link(a5),a5
        move.b  #jumper_part_shown,object_type_state(a5)
        rts
        ENDS_AT func_0AAD16, 0x0AAD16, 0x0AAD80

        CODE    0x0AB01E
| The chain: 20 positions spread along the path from the anchor (entry 0;
| entry i is path point i - 1) to the last point recorded, in runs between
| whole entries. The step is the points recorded over 21, in 16.16
| entries; samples that fall between the same two entries make one run,
| interpolated evenly between them.
| In: A0 = the arm. Out: the positions in the work table. Clobbers D0-D7,
| A4, A5.
        CHANGES func_0AB01E, d0, d1, d2, d3, d4, d5, d6, d7, a4, a5, func_0ADBA6, func_0AB06A
func_0AB01E:
        movea.l (segment_table_ptr).l,a5
        lea     segment_anchor(a5),a4
        moveq   #0,d0
        move.w  object_path_count(a0),d0
        swap    d0
        move.w  #21,d1
        bsr.w   func_0ADBA6
        move.l  d0,d5                      | the step
        moveq   #0,d6                      | the run's start
        move.l  #0x00010000,d7
        add.l   d5,d7                      | the sample
        moveq   #1,d4                      | samples in the run
        moveq   #18,d3
.sample:
        move.l  d7,d2
        add.l   d5,d2
        move.l  d2,d0
        swap    d0
        move.l  d7,d1
        swap    d1
        cmp.w   d1,d0
        bne.s   .emit
        addq.w  #1,d4
        bra.s   .next
.emit:  bsr.w   func_0AB06A
        move.l  d7,d6
        moveq   #1,d4
.next:  move.l  d2,d7
        dbra    d3,.sample
        ENDS_AT func_0AB01E, 0x0AB01E, 0x0AB06A

| One run: D4 positions between the entries of the whole parts of D6 and
| D7, in screen coordinates of plane A's view, written at (A5)+.
| In: A4 = the entries, A5 = the output, D4 = the count, D6/D7 = 16.16
| entries. Out: A5 advanced. Clobbers nothing else (D0-D4 kept).
        CHANGES func_0AB06A, a5
func_0AB06A:
        movem.l d0-d4,-(sp)
        move.l  d6,d0
        swap    d0
        lsl.w   #2,d0
        move.l  d7,d2
        swap    d2
        lsl.w   #2,d2
        move.w  2(a4,d2.w),d3
        move.w  0(a4,d2.w),d2
        move.w  2(a4,d0.w),d1
        move.w  0(a4,d0.w),d0
        sub.w   (layer_a+layer_view_x).w,d0
        sub.w   (layer_a+layer_view_x).w,d2
        sub.w   (layer_a+layer_view_y).w,d1
        sub.w   (layer_a+layer_view_y).w,d3
        jsr     (func_0ADC02).l
        movem.l (sp)+,d0-d4
        rts
        ENDS_AT func_0AB06A, 0x0AB06A, 0x0AB0A6
