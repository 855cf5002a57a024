| Three families of ordinary objects that lie side by side.
|
| The pacing shooter walks to and fro with the movement mode's mover while
| keeping its own facing, and runs a 36-step pose cycle of 11 frames a step
| whose bytes go to its display lists. On a pose byte of 0 it looks for the
| player 32 to 160 pixels ahead of it and at most 64 up or down, on a pose
| byte of 10 for one as far behind it; found, it fires a pacer_shot_type
| shot his way at 3 pixels a frame with a muzzle flash and sound 53, then
| waits 50 frames. Fewer than four objects of type 59 must be alive for a
| shot (the count is of that type, not of the shot's own).
|
| The closing-in walker walks at the player a pixel a frame; on the ground
| with him at most 16 pixels off on both axes, or touching it, and in the
| air or on the ground whenever his X is its own, it stops, arms for 50
| frames (the animation step counts them) and then, or at once when he
| touches it, leaves a burst_type object 12 pixels above itself and goes
| into its defeat.
|
| The hanging bomb holds its first frame's height for 20 frames, then
| moves by its movement mode; on the frame after a move that met the map,
| or when the player touches it, it bursts into a bomb_burst_type object
| and effect 28 and is deleted.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AC2B6
| The shooter's main routine: the pose step's length and the fire delay's
| reload kept at 10 and 50, then the handler of its state with the end of
| the frame pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A5 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC2B6, a0, a1, a6
func_0AC2B6:
        move.b  #10,object_pose_length(a0)
        move.w  #50,object_fire_reload(a0)
        pea     (pacer_frame_end).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC2DA(pc,d0.w)
        ENDS_AT func_0AC2B6, 0x0AC2B6, 0x0AC2D6
| The end of the frame, where the handler returns: the cartridge's own
| code, run from the image by the interpreter; nothing of this program.
        .fill   2, 2, 0x4AFC

| The state table: the shooter has one state.
        CHANGES func_0AC2DA, func_0AC2DE
func_0AC2DA:
        bra.w   func_0AC2DE                | 0: pacing

| Pacing: the pose step; once the fire delay has run out (held at 0 from
| then on) a pose byte of 0 looks ahead of it, 10 behind it, and a player
| found in reach is fired at. Then the move with the X direction as the
| facing, the shooter's own facing put back after it; display variant 1
| while it walks against its facing.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A5 and what the move does.
        CHANGES func_0AC2DE, d0, d1, d2, d3, d4, func_0AC3B6, func_0ADC44, func_0AC338, func_0A9484
func_0AC2DE:
        bsr.w   func_0AC3B6
        subq.w  #1,object_fire_delay(a0)
        bpl.s   .move
        clr.w   object_fire_delay(a0)
        moveq   #0,d4                      | ahead of it
        move.b  (anim_cond_flags).w,d0
        beq.s   .look                      | a pose that fires ahead
        cmpi.b  #pacer_pose_back,d0
        bne.s   .move                      | a pose that does not fire
        moveq   #-1,d4                     | behind it
.look:  moveq   #32,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #64,d3
        bsr.w   func_0ADC44
        bne.s   .move
        bsr.w   func_0AC338
.move:  move.b  #0x80,object_type_state(a0)
        move.b  object_facing_x(a0),d0
        cmp.b   object_x_dir(a0),d0
        beq.s   .along
        move.b  #0x81,object_type_state(a0)
.along: move.b  d0,-(sp)                   | the mover faces it its X direction
        move.b  object_x_dir(a0),object_facing_x(a0)
        bsr.w   func_0A9484
        move.b  (sp)+,object_facing_x(a0)
        rts
        ENDS_AT func_0AC2DE, 0x0AC2DE, 0x0AC338

| Fire, when fewer than four objects of type 59 are alive (else nothing,
| and the fire delay stays at 0): the delay reloaded; the shot 16 pixels
| ahead of the shooter (behind it on a non-zero pose byte) and 20 up,
| facing that way, at 3 whole pixels a frame across, in the air; the
| muzzle flash (effect 14) 8 pixels back from the shot and 16 above it;
| sound 53.
| In: A0 = the object. Out: none. Clobbers D0-D3, D6, A4, A5.
| Its list names D0-D3, D6 and A5; the count it calls (func_0A8CE6)
| changes A4 too, the spawn (func_0A59AE) leaves A3-A6 as the new
| type's routines leave them, and the effect spawn changes what it
| changes.
        CHANGES func_0AC338, d0, d1, d2, d3, d6, a4, a5, func_0A59AE, func_0A4DEC
func_0AC338:
        moveq   #pacer_shot_limit_type,d0
        bsr.w   func_0A8CE6
        cmpi.w  #4,d1
        bge.s   .out
        move.w  object_fire_reload(a0),object_fire_delay(a0)
        moveq   #16,d3
        tst.b   object_facing_x(a0)
        bpl.s   .ahead
        moveq   #-16,d3
.ahead: tst.b   (anim_cond_flags).w
        beq.s   .place
        neg.w   d3                         | behind it
.place: add.w   (a0),d3                    | object_x
        move.w  object_y(a0),d6
        subi.w  #20,d6
        movem.w d3/d6,-(sp)
        move.w  #pacer_shot_type,d0
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        move.b  object_facing_x(a0),d0
        tst.b   (anim_cond_flags).w
        beq.s   .facing
        not.b   d0
.facing:
        move.b  d0,object_facing_x(a5)
        move.w  #3,object_x_speed(a5)
        st      object_airborne(a5)
        moveq   #14,d0
        movem.w (sp)+,d1/d2
        subq.w  #8,d1
        subi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DEC).l
        move.l  d0,-(sp)
        moveq   #53,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.out:   rts
| The room up to the pose step holds nothing this program reaches.
        .fill   (0x0AC3B6 - 0x0AC338 - (. - func_0AC338)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC338, 0x0AC338, 0x0AC3B6

        CODE    0x0AC3B6
| The pose step: the byte of the pose table for the step shown (a step
| of 36 shows step 0) goes to anim_cond_flags; when the step's timer runs
| out it is reloaded and the next step follows. A step from 128 up passes
| the signed test and reads past the table, as the game always has.
| In: A0 = the object. Out: D0 = the step shown, or the next one when
| the step moved on. Clobbers nothing else.
        CHANGES func_0AC3B6, d0
func_0AC3B6:
        moveq   #0,d0
        move.b  object_pose_step(a0),d0
        cmpi.b  #36,d0
        blt.s   .shown
        moveq   #0,d0
.shown: move.b  pacer_pose_table(pc,d0.w),(anim_cond_flags).w
        subq.b  #1,object_pose_timer(a0)
        bpl.s   .out
        move.b  object_pose_length(a0),object_pose_timer(a0)
        addq.b  #1,d0
        move.b  d0,object_pose_step(a0)
.out:   rts
        ENDS_AT func_0AC3B6, 0x0AC3B6, 0x0AC3DE

        CODE    0x0AC402
| The walker's main routine: the handler of its state with the end of
| the frame pushed as its return.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0 and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC402, a0, a1, a6
func_0AC402:
        pea     (walker_frame_end).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC41A(pc,d0.w)
        ENDS_AT func_0AC402, 0x0AC402, 0x0AC416
| The end of the frame, where the handlers return: the cartridge's own
| code, run from the image by the interpreter; nothing of this program.
        .fill   2, 2, 0x4AFC

| The walker's state table, an entry a state.
        CHANGES func_0AC41A, func_0AC422
func_0AC41A:
        bra.w   func_0AC422                | 0: closing in
        CHANGES func_0AC41E, func_0AC47E
func_0AC41E:
        bra.w   func_0AC47E                | 1: armed

| Closing in: on the ground a touch, or the player at most 16 pixels off
| on both axes, arms it; else, and always in the air, it faces him, and
| arms when his X is its own, or walks a pixel a frame at him. The frames
| after a wall turn (the turn lock not yet negative) it takes back its X
| step.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A5 and what the move does.
        CHANGES func_0AC422, d0, d1, d2, d3, d4, func_0ADC44, func_0ADC84, func_0A9484
func_0AC422:
        tst.b   object_airborne(a0)
        bne.s   .chase
        tst.b   object_type_flags_b(a0)
        bmi.s   .arm                       | bit 7: the player touches it
        moveq   #0,d0
        moveq   #16,d1
        moveq   #0,d2
        moveq   #16,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        beq.s   .arm
.chase: bsr.w   func_0ADC84
        move.b  object_facing_x(a0),object_x_dir(a0)
        clr.l   object_x_speed(a0)
        move.w  (a2),d0                    | the player's X
        cmp.w   (a0),d0
        beq.s   .arm
        move.l  #0x00010000,object_x_speed(a0)
        bsr.w   func_0A9484
        tst.b   object_turn_lock(a0)
        bmi.s   .out
        move.w  object_prev_x(a0),(a0)
.out:   rts
.arm:   move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
        move.b  #50,object_highlight(a0)   | counted down by the animation step
        rts
        ENDS_AT func_0AC422, 0x0AC422, 0x0AC47E

| Armed: at a touch, or once the count has run out, a burst_type object
| 12 pixels above it (bit 4 of its object_type_flags_3 cleared) and its
| own defeat. Every frame it stands (X direction 1) with the move.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0, D3, D6, A5 and what the move does.
        CHANGES func_0AC47E, d0, d3, d6, a5, func_0A59AE, func_0B0690, func_0A9484
func_0AC47E:
        tst.b   object_type_flags_b(a0)
        bmi.s   .burst                     | bit 7: the player touches it
        tst.b   object_highlight(a0)
        bne.s   .stand
.burst: move.w  #burst_type,d0
        move.w  (a0),d3                    | object_x
        moveq   #-12,d6
        add.w   object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        bclr    #4,object_type_flags_3(a5)
        jsr     (func_0B0690).l
.stand: move.b  #1,object_x_dir(a0)
        bsr.w   func_0A9484
        rts
        ENDS_AT func_0AC47E, 0x0AC47E, 0x0AC4B8

| The hanging bomb: its height noted on its first frame and held for 20
| frames with no fall speed; a move that met the map last frame, or a
| touch, bursts it and deletes it; else the move, its map contact kept
| for the next frame, and the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0, D3, D6, A5 and what the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC4B8, a0, a1, a6
func_0AC4B8:
        tst.b   object_set_up(a0)
        bne.s   .hang
        st      object_set_up(a0)
        move.w  object_y(a0),object_hang_y(a0)
        move.w  #20,object_hang_count(a0)
.hang:  tst.w   object_hang_count(a0)
        beq.s   .free
        move.w  object_hang_y(a0),object_y(a0)
        clr.l   object_y_speed(a0)
        subq.w  #1,object_hang_count(a0)
.free:  tst.b   object_last_map_flags(a0)
        bne.s   .burst
        tst.b   object_type_flags_b(a0)
        bmi.s   .burst                     | bit 7: the player touches it
        bsr.w   func_0A9484
        move.b  object_map_flags(a0),object_last_map_flags(a0)
        bra.w   func_0A94EE
.burst: bsr.s   func_0AC502
        bra.w   func_0A9A64
        ENDS_AT func_0AC4B8, 0x0AC4B8, 0x0AC502

| The burst: a bomb_burst_type object where the bomb is, taking its X
| direction, and effect 28 there.
| In: A0 = the object. Out: D0 = 0. Clobbers D1-D3, D6, A5 and what the
| effect spawn changes.
| Its list names D0, D3, D6 and A5; the spawn it calls (func_0A59AE)
| leaves A3-A6 as the new type's routines leave them, and the effect at
| the object (func_0AEC54) takes its position in D1 and D2 and changes
| what it changes.
        CHANGES func_0AC502, d0, d3, d6, a5, func_0A59AE, func_0AEC54
func_0AC502:
        move.w  #bomb_burst_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        jsr     (func_0A59AE).l
        movea.l (last_spawned_object).w,a5
        move.b  object_x_dir(a0),object_x_dir(a5)
        bsr.w   func_0AEC54
        moveq   #0,d0
        rts
        ENDS_AT func_0AC502, 0x0AC502, 0x0AC524
