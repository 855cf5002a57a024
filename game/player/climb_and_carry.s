| The two controls that take a player's whole frame in place of the normal
| one: the four-way climb through climbable cells, and the control while a
| lifting item is carried (carry modes 1-3), a chain of stages that read
| the jump action, the item button, the D-pad and end in a per-mode step.
| Every path ends in the control's exit, the launch or the walk-off, each of
| which returns to the caller of the control.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B49A8
| The four-way climb. The record moves 2 pixels a frame with the D-pad, up
| before down and left before right, and a move stays only when its end
| point lies in a climbable cell (a failed first move of a pair is undone
| and the second tried; a failed move down is kept and the record walks
| off into the air). The jump action while resting vertically launches it
| off, unless there is ground just beyond the box. After the physics a
| vertical speed settles: it sinks the record by its pixel part until it
| is used up, meets ground, or leaves the climbable cells, which ends the
| climb.
| In: A0 = player record. Out: by the control's exit, the launch or the
| walk-off. Clobbers D0-D7, A1-A6 as those and the physics do.
        CHANGES func_0B49A8, d0, d1, d2, d3, func_0BA50E, func_0B419A, func_0B361C, func_0B50D0, func_0B8DDE, func_0B416C
func_0B49A8:
        move.w  player_x(a0),player_prev_x(a0)
        move.w  player_y(a0),d0
        move.w  d0,player_prev_y(a0)
        move.w  d0,player_ground_y(a0)
        st      player_four_way(a0)
        move.b  #1,player_h_input(a0)
        tst.b   (jump_action).w
        beq.s   .climb
        tst.b   player_jump_latch(a0)
        bne.s   .climb
        tst.b   object_y_dir(a0)
        ble.s   .climb
        moveq   #2,d0
        moveq   #0,d1
        move.w  object_height(a0),d2
        addi.w  #15,d2
        jsr     (func_0BA50E).l            | ground beyond the box?
        bne.s   .climb
        clr.b   player_four_way(a0)
        move.w  player_y(a0),d0
        subi.w  #50,d0
        move.w  d0,player_landing_word(a0)
        bra.w   func_0B50D0                | jump off
.climb:
        clr.b   player_jump_latch(a0)
        moveq   #-1,d0                     | the climbable class, tested
        move.w  #0x2000,d1                 | half the box height below
        move.w  object_height(a0),d2
        lsr.w   #1,d2
        tst.b   (button_up).w
        beq.s   .down
        btst    #0,object_map_flags(a0)
        bne.s   .down
        subq.w  #2,player_y(a0)
        jsr     (func_0BA50E).l
        beq.s   .up_failed
        move.b  #1,player_four_way(a0)
        bra.s   .left
.up_failed:
        addq.w  #2,player_y(a0)
.down:
        tst.b   (button_down).w
        beq.s   .left
        btst    #1,object_map_flags(a0)
        bne.s   .left
        addq.w  #2,player_y(a0)
        jsr     (func_0BA50E).l
        beq.w   func_0B8DDE                | climbed out below: walk off
        move.b  #1,player_four_way(a0)
.left:
        tst.b   (button_left).w
        beq.s   .right
        btst    #2,object_map_flags(a0)
        bne.s   .right
        subq.w  #2,player_x(a0)
        jsr     (func_0BA50E).l
        beq.s   .left_failed
        move.b  #1,player_four_way(a0)
        bra.s   .physics
.left_failed:
        addq.w  #2,player_x(a0)
.right:
        tst.b   (button_right).w
        beq.s   .physics
        btst    #3,object_map_flags(a0)
        bne.s   .physics
        addq.w  #2,player_x(a0)
        jsr     (func_0BA50E).l
        beq.s   .right_failed
        move.b  #1,player_four_way(a0)
        bra.s   .physics
.right_failed:
        subq.w  #2,player_x(a0)
.physics:
        bsr.w   func_0B419A
        tst.b   object_y_dir(a0)
        bgt.s   .check
        subi.l  #0x6600,object_y_speed(a0)
        bmi.s   .rest
        move.w  object_y_speed(a0),d3      | the settling sinks, whatever
        add.w   d3,player_y(a0)            | the direction
        moveq   #1,d0
        moveq   #0,d1
        moveq   #0,d2
        jsr     (func_0BA50E).l            | ground at the position?
        beq.s   .still_climbing
        sub.w   d3,player_y(a0)
        bra.s   .rest
.still_climbing:
        moveq   #-1,d0
        move.w  #0x2000,d1
        move.w  object_height(a0),d2
        lsr.w   #1,d2
        jsr     (func_0BA50E).l
        bne.s   .check
        clr.b   player_four_way(a0)        | settled out of the climb
        move.w  player_y(a0),d0
        subi.w  #50,d0
        move.w  d0,player_landing_word(a0)
        bra.w   func_0B416C
.rest:
        move.b  #1,object_y_dir(a0)
        clr.l   object_y_speed(a0)
.check:
        jsr     (func_0B361C).l
        bra.w   func_0B416C

| The carry-mode control: the fall reference follows the record, the speed
| composition and the physics run, a vertical rest turns into rising, and
| unless the squeeze check took a life or nothing is carried the chain
| begins with D7 = the carry-mode index, (mode - 1) x 4: the jump action
| through its table, else the item button.
| In: A0 = player record. Out: D7.w = the index, through the chain.
| Clobbers D0-D7, A1-A5 and USP as the physics and the chain do; A6
| kept.
        CHANGES func_0B4B04, d7, func_0B4FA6, func_0B419A, func_0B361C, func_0B416C, func_0B4BC2, func_0B4B46, func_0B4B4A, func_0B4B4E
        RANGED  func_0B4B04
func_0B4B04:
        move.w  player_y(a0),player_y_mark(a0)
        bsr.w   func_0B4FA6
        bsr.w   func_0B419A
        tst.b   object_y_dir(a0)
        ble.s   .alive
        st      object_y_dir(a0)
.alive:
        bsr.w   func_0B361C
        bne.w   func_0B416C                | a life was lost
        moveq   #0,d7
        move.b  player_carry_mode(a0),d7
        beq.w   func_0B416C
        move.b  #1,player_h_input(a0)
        subq.w  #1,d7
        add.w   d7,d7
        add.w   d7,d7
        tst.b   (jump_action).w
        beq.w   func_0B4BC2
        jmp     func_0B4B46(pc,d7.w)

| The jump action by carry mode: nothing in modes 1 and 2, the thrust
| (the routine that follows) in mode 3.
        CHANGES func_0B4B46, func_0B4BC2
func_0B4B46:
        bra.w   func_0B4BC2
        CHANGES func_0B4B4A, func_0B4BC2
func_0B4B4A:
        bra.w   func_0B4BC2

| The thrust of carry mode 3. With the fuel used up ($FF) it only counts the
| frames held and every 100th shows the empty-fuel message. Otherwise, with
| its sound: from the ground a start at 2 pixels a frame upward (the item
| button is then skipped and its latch cleared); rising, $2000 more a frame
| until the speed's pixel word reaches the cap; falling or resting, a brake
| of $2000 a frame that turns the record upward through zero.
| In: A0 = player record, D7.w = the index. Out: into the item button.
| Clobbers D0, D1.
        CHANGES func_0B4B4E, d0, d1, func_0B4BC2, func_0B4C20
func_0B4B4E:
        cmpi.b  #0xFF,object_fuel_used(a0)
        bne.s   .fuel
        addq.w  #1,player_empty_jump_count(a0)
        cmpi.w  #100,player_empty_jump_count(a0)
        bne.s   func_0B4BC2
        clr.w   player_empty_jump_count(a0)
        move.l  #fuel_empty_message,(sequence_pointer).w
        bra.s   func_0B4BC2
.fuel:
        move.l  d0,-(sp)
        moveq   #7,d0
        jsr     (func_1FD922).l            | the thrust's sound
        move.l  (sp)+,d0
        btst    #1,object_map_flags(a0)
        beq.s   .airborne
        move.l  #0x20000,object_y_speed(a0)
        st      object_y_dir(a0)
        bra.w   func_0B4C20
.airborne:
        move.l  #0x2000,d0
        tst.b   object_y_dir(a0)
        bpl.s   .brake
        move.w  player_speed_cap(a0),d1
        cmp.w   object_y_speed(a0),d1
        bls.w   func_0B4BC2                | at the cap
        add.l   d0,object_y_speed(a0)
        bra.s   func_0B4BC2
.brake:
        sub.l   d0,object_y_speed(a0)
        bpl.w   func_0B4BC2
        neg.l   object_y_speed(a0)
        st      object_y_dir(a0)

| The item button: without it the latch is cleared, with it the carry
| mode's own routine runs.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4BC2, func_0B4C20, func_0B4BCC, func_0B4BD0, func_0B4BD4
        RANGED  func_0B4BC2
func_0B4BC2:
        tst.b   (item_action).w
        beq.s   func_0B4C20
        jmp     func_0B4BCC(pc,d7.w)

        CHANGES func_0B4BCC, func_0B4BD8
func_0B4BCC:
        bra.w   func_0B4BD8
        CHANGES func_0B4BD0, func_0B4BE6
func_0B4BD0:
        bra.w   func_0B4BE6
        CHANGES func_0B4BD4, func_0B4BF4
func_0B4BD4:
        bra.w   func_0B4BF4

| The item button of carry mode 1: a new press drops the item and ends the
| frame; while the latch is set the D-pad runs on.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4BD8, func_0B4C24, func_0B53BC, func_0B416C
func_0B4BD8:
        tst.b   player_third_latch(a0)
        bne.s   func_0B4C24
        bsr.w   func_0B53BC
        bra.w   func_0B416C

| The item button of carry mode 2, the same with its own item.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4BE6, func_0B4C24, func_0B53C2, func_0B416C
func_0B4BE6:
        tst.b   player_third_latch(a0)
        bne.s   func_0B4C24
        bsr.w   func_0B53C2
        bra.w   func_0B416C

| The item button of carry mode 3: a new press with down held on the
| ground releases the item and ends the frame; any other new press uses it
| and sets the latch, whether or not the use spawned anything.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4BF4, func_0B4C24, func_0B54E0, func_0B5614, func_0B416C
func_0B4BF4:
        tst.b   player_third_latch(a0)
        bne.s   func_0B4C24
        tst.b   (button_down).w
        beq.s   .use
        btst    #1,object_map_flags(a0)
        beq.s   .use
        bsr.w   func_0B54E0
        bra.w   func_0B416C
.use:
        move.w  d7,-(sp)
        jsr     (func_0B5614).l
        move.w  (sp)+,d7
        st      player_third_latch(a0)
        bra.s   func_0B4C24

| No item button this frame: the latch is released.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4C20, func_0B4C24
func_0B4C20:
        clr.b   player_third_latch(a0)

| Up by carry mode: a 1-pixel nudge upward in mode 1, nothing otherwise.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4C24, func_0B4C42, func_0B4C2E, func_0B4C32, func_0B4C36, func_0B4C3A
        RANGED  func_0B4C24
func_0B4C24:
        tst.b   (button_up).w
        beq.s   func_0B4C42
        jmp     func_0B4C2E(pc,d7.w)

        CHANGES func_0B4C2E, func_0B4C3E
func_0B4C2E:
        bra.w   func_0B4C3E
        CHANGES func_0B4C32, func_0B4C42
func_0B4C32:
        bra.w   func_0B4C42
        CHANGES func_0B4C36, func_0B4C42
func_0B4C36:
        bra.w   func_0B4C42
        CHANGES func_0B4C3A, func_0B4C42
func_0B4C3A:
        bra.w   func_0B4C42

| Carry mode 1, up: one pixel up.
        CHANGES func_0B4C3E, func_0B4C42
func_0B4C3E:
        subq.w  #1,player_y(a0)

| Down by carry mode: a 1-pixel nudge downward in mode 1, downward speed in
| mode 3, nothing in mode 2.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4C42, func_0B4C8A, func_0B4C4C, func_0B4C50, func_0B4C54, func_0B4C58
        RANGED  func_0B4C42
func_0B4C42:
        tst.b   (button_down).w
        beq.s   func_0B4C8A
        jmp     func_0B4C4C(pc,d7.w)

        CHANGES func_0B4C4C, func_0B4C5C
func_0B4C4C:
        bra.w   func_0B4C5C
        CHANGES func_0B4C50, func_0B4C8A
func_0B4C50:
        bra.w   func_0B4C8A
        CHANGES func_0B4C54, func_0B4C62
func_0B4C54:
        bra.w   func_0B4C62
        CHANGES func_0B4C58, func_0B4C8A
func_0B4C58:
        bra.w   func_0B4C8A

| Carry mode 1, down: one pixel down.
        CHANGES func_0B4C5C, func_0B4C8A
func_0B4C5C:
        addq.w  #1,player_y(a0)
        bra.s   func_0B4C8A

| Carry mode 3, down: in the air $1000 a frame downward, braking a rise
| and turning it downward through zero; nothing on the ground.
| In: A0 = player record. Clobbers D0.
        CHANGES func_0B4C62, d0, func_0B4C8A
func_0B4C62:
        btst    #1,object_map_flags(a0)
        bne.s   .done
        move.l  #0x1000,d0
        tst.b   object_y_dir(a0)
        bpl.s   .down
        sub.l   d0,object_y_speed(a0)
        bpl.s   .done
        neg.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.s   .done
.down:
        add.l   d0,object_y_speed(a0)
.done:

| Left by carry mode: the mode's push and top speed, then the push.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4C8A, func_0B4D08, func_0B4C94, func_0B4C98, func_0B4C9C, func_0B4CA0
        RANGED  func_0B4C8A
func_0B4C8A:
        tst.b   (button_left).w
        beq.s   func_0B4D08
        jmp     func_0B4C94(pc,d7.w)

        CHANGES func_0B4C94, func_0B4CA4
func_0B4C94:
        bra.w   func_0B4CA4
        CHANGES func_0B4C98, func_0B4CAE
func_0B4C98:
        bra.w   func_0B4CAE
        CHANGES func_0B4C9C, func_0B4CB8
func_0B4C9C:
        bra.w   func_0B4CB8
        CHANGES func_0B4CA0, func_0B4CA4
func_0B4CA0:
        bra.w   func_0B4CA4

| Push $5000 a frame, top speed 3 pixels (carry mode 1).
        CHANGES func_0B4CA4, d1, d2, func_0B4CC2
func_0B4CA4:
        move.l  #0x5000,d1
        moveq   #3,d2
        bra.s   func_0B4CC2
| Push $5000 a frame, top speed 2 pixels (carry mode 2).
        CHANGES func_0B4CAE, d1, d2, func_0B4CC2
func_0B4CAE:
        move.l  #0x5000,d1
        moveq   #2,d2
        bra.s   func_0B4CC2
| Push $2000 a frame, top speed 6 pixels (carry mode 3).
        CHANGES func_0B4CB8, d1, d2, func_0B4CC2
func_0B4CB8:
        move.l  #0x2000,d1
        move.w  #6,d2

| The left push of the carried momentum. Unless the left side is blocked:
| moving left at the top speed the fraction is held at $1000, above it
| nothing is added; otherwise the momentum is stepped left by the push and
| $1000 added, which the next frame's decay in the air takes off again.
| In: A0 = player record, D1.l = push, D2.w = top pixel speed, D7.w = the
| index. Out: D7.w kept. Clobbers D6, D7's high word.
        CHANGES func_0B4CC2, d6, func_0B508E, func_0B4D08
func_0B4CC2:
        st      player_h_input(a0)
        btst    #2,object_map_flags(a0)
        bne.s   .done
        tst.b   player_momentum_dir(a0)
        bpl.s   .push
        cmp.w   player_momentum(a0),d2
        bcs.s   .done                      | above the top speed
        bne.s   .push
        move.w  #0x1000,player_momentum+2(a0)
        bra.w   .done
.push:
        move.w  d7,-(sp)
        move.l  player_momentum(a0),d6
        move.b  player_momentum_dir(a0),d7
        jsr     (func_0B508E).l
        move.l  d6,player_momentum(a0)
        move.b  d7,player_momentum_dir(a0)
        addi.l  #0x1000,player_momentum(a0)
        move.w  (sp)+,d7
.done:

| Right by carry mode: the mode's push and top speed, then the push.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4D08, func_0B4D86, func_0B4D12, func_0B4D16, func_0B4D1A, func_0B4D1E
        RANGED  func_0B4D08
func_0B4D08:
        tst.b   (button_right).w
        beq.s   func_0B4D86
        jmp     func_0B4D12(pc,d7.w)

        CHANGES func_0B4D12, func_0B4D22
func_0B4D12:
        bra.w   func_0B4D22
        CHANGES func_0B4D16, func_0B4D2C
func_0B4D16:
        bra.w   func_0B4D2C
        CHANGES func_0B4D1A, func_0B4D36
func_0B4D1A:
        bra.w   func_0B4D36
        CHANGES func_0B4D1E, func_0B4D22
func_0B4D1E:
        bra.w   func_0B4D22

| Push $5000 a frame, top speed 3 pixels (carry mode 1).
        CHANGES func_0B4D22, d1, d2, func_0B4D40
func_0B4D22:
        move.l  #0x5000,d1
        moveq   #3,d2
        bra.s   func_0B4D40
| Push $5000 a frame, top speed 2 pixels (carry mode 2).
        CHANGES func_0B4D2C, d1, d2, func_0B4D40
func_0B4D2C:
        move.l  #0x5000,d1
        moveq   #2,d2
        bra.s   func_0B4D40
| Push $2000 a frame, top speed 6 pixels (carry mode 3).
        CHANGES func_0B4D36, d1, d2, func_0B4D40
func_0B4D36:
        move.l  #0x2000,d1
        move.w  #6,d2

| The right push: the mirror image of func_0B4CC2.
| In: A0 = player record, D1.l = push, D2.w = top pixel speed, D7.w = the
| index. Out: D7.w kept. Clobbers D6, D7's high word.
        CHANGES func_0B4D40, d6, func_0B50B0, func_0B4D86
func_0B4D40:
        clr.b   player_h_input(a0)
        btst    #3,object_map_flags(a0)
        bne.s   .done
        tst.b   player_momentum_dir(a0)
        bne.s   .push
        cmp.w   player_momentum(a0),d2
        bcs.s   .done                      | above the top speed
        bne.s   .push
        move.w  #0x1000,player_momentum+2(a0)
        bra.w   .done
.push:
        move.w  d7,-(sp)
        move.l  player_momentum(a0),d6
        move.b  player_momentum_dir(a0),d7
        jsr     (func_0B50B0).l
        move.l  d6,player_momentum(a0)
        move.b  d7,player_momentum_dir(a0)
        addi.l  #0x1000,player_momentum(a0)
        move.w  (sp)+,d7
.done:

| The end step by carry mode.
| In: A0 = player record, D7.w = the index.
        CHANGES func_0B4D86, func_0B4D8A, func_0B4D8E, func_0B4D92, func_0B4D96
        RANGED  func_0B4D86
func_0B4D86:
        jmp     func_0B4D8A(pc,d7.w)

        CHANGES func_0B4D8A, func_0B4D9A
func_0B4D8A:
        bra.w   func_0B4D9A
        CHANGES func_0B4D8E, func_0B4DB8
func_0B4D8E:
        bra.w   func_0B4DB8
        CHANGES func_0B4D92, func_0B4DEE
func_0B4D92:
        bra.w   func_0B4DEE
        CHANGES func_0B4D96, func_0B416C
func_0B4D96:
        bra.w   func_0B416C

| Carry mode 1's end: the rise of 2 pixels a frame, with its sound every
| 8th frame, then the decay.
| In: A0 = player record. Clobbers D0 (the frame counter's test).
        CHANGES func_0B4D9A, d0, func_0B4DCC
func_0B4D9A:
        move.w  (frame_counter).w,d0
        andi.w  #7,d0
        bne.s   .rise
        move.l  d0,-(sp)
        move.w  #10,d0
        jsr     (func_1FD922).l            | the rise's sound
        move.l  (sp)+,d0
.rise:
        subq.w  #2,player_y(a0)
        bra.s   func_0B4DCC

| Carry mode 2's end: the rise of 1 pixel a frame, or against a ceiling the
| item lost and the frame ended.
| In: A0 = player record.
        CHANGES func_0B4DB8, func_0B5406, func_0B416C, func_0B4DCC
func_0B4DB8:
        btst    #0,object_map_flags(a0)
        beq.s   .rise
        bsr.w   func_0B5406
        bra.w   func_0B416C
.rise:
        subq.w  #1,player_y(a0)

| The vertical speed's decay of carry modes 1 and 2: a fall or a rise is
| slowed by the level's vertical acceleration; once it is used up (or with
| none, or resting) the direction is up. The speed is worked on in D0,
| kept on the stack meanwhile; the frame ends through the mode-12 entry of
| the end-step table, whose only instruction is the branch to the closing
| step, as a short branch that leaves the room for D0's save.
| In: A0 = player record. Out: no register changed.
        CHANGES func_0B4DCC, func_0B4D96
func_0B4DCC:
        move.l  d0,-(sp)
        move.l  object_y_speed(a0),d0
        beq.s   .up
        tst.b   object_y_dir(a0)
        bgt.s   .up
        sub.l   (y_accel).w,d0
        bpl.s   .slowed
        moveq   #0,d0
.up:
        st      object_y_dir(a0)
| Every path stores the speed; those that leave it alone store it as it was.
.slowed:
        move.l  d0,object_y_speed(a0)
        move.l  (sp)+,d0
        bra.s   func_0B4D96

| Carry mode 3's end: the fuel. While button B is held the frames are
| counted and every 4th uses a unit of fuel; after 144 units the fuel is
| empty ($FF, the only value that means so: 128-143 are fuel still used
| up unit by unit). The option byte keeps the fuel full.
| In: A0 = player record. Out: no register changed.
        CHANGES func_0B4DEE, func_0B416C
func_0B4DEE:
        tst.b   (button_flags+2).w         | button B
        beq.s   .end
        tst.b   (option_bytes+7).w         | $FFFD02: endless fuel
        beq.s   .count
        clr.b   object_fuel_used(a0)
        bra.s   .end
.count:
        addq.w  #1,player_thrust_count(a0)
        cmpi.b  #0xFF,object_fuel_used(a0)
        beq.s   .end                       | used up
| The count's two low bits, read as the carry and overflow flags: either
| one set is a frame that uses no fuel.
        move.w  player_thrust_count(a0),ccr
        bcs.s   .end
        bvs.s   .end
        addq.b  #1,object_fuel_used(a0)
        cmpi.b  #144,object_fuel_used(a0)
        bcs.s   .end
        st      object_fuel_used(a0)
        clr.w   player_empty_jump_count(a0)
        clr.w   player_fuel_word(a0)
.end:
        bra.w   func_0B416C
        ENDS_AT func_0B49A8, 0x0B49A8, 0x0B4E30
