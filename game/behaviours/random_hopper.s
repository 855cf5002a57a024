| The random hopper: an object that falls in, settles on the ground, then
| hops straight up at random intervals with a random launch speed, changes
| its animation speed at random intervals, may walk slowly back to where
| it was spawned, and dies with a burst and a sound at the start of a
| frame that finds it resting on, or falling onto, a special cell of
| class 3 (the class whose player handler hurts the player).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AD258
| The hopper's frame. A deadly cell first: the burst, sound $30 (D0 kept
| around it) and the delete tail, which ends the object's update. Until
| it has settled it only moves, and settles once a move leaves it on the
| ground. Settled (for good: the flag is never cleared, so later hops run
| here in the air as well): the hop timer fires when it passes below 0,
| reloads with 25-99 and launches it upward at 1-5 pixels a frame (the
| fraction of the Y speed kept); the pace timer reloads with 50-249 and
| sets the animation delay to 4-11; then the X speed is 0 (direction 1)
| unless it walks home, at a quarter pixel a frame toward its spawn X.
| The move then applies the launch at once.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0, D1 and what the move does.
| Its list names D0 and D1; what the routines it calls change comes with
| them.
        CHANGES func_0AD258, d0, d1, func_0AD30A, func_0A4C26, func_0C2372, func_0A9484, func_0A94EE, func_0A9A64
func_0AD258:
        bsr.w   func_0AD30A
        bne.s   .alive
        jsr     (func_0A4C26).l            | the burst
        move.l  d0,-(sp)
        move.w  #0x30,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        bra.w   func_0A9A64
.alive: tst.b   object_settled(a0)
        bne.s   .hop
        bsr.w   func_0A9484
        tst.b   object_airborne(a0)
        spl     object_settled(a0)
        bra.w   func_0A94EE
.hop:   subq.w  #1,object_hop_timer(a0)
        bpl.s   .pace
        move.w  #25,d0
        move.w  #100,d1
        jsr     (func_0C2372).l
        move.w  d0,object_hop_timer(a0)
        moveq   #1,d0
        moveq   #6,d1
        jsr     (func_0C2372).l
        move.w  d0,object_y_speed(a0)      | whole pixels; the fraction stays
        st      object_y_dir(a0)           | up
        st      object_airborne(a0)
.pace:  subq.w  #1,object_pace_timer(a0)
        bpl.s   .walk
        moveq   #50,d0
        move.w  #250,d1
        jsr     (func_0C2372).l
        move.w  d0,object_pace_timer(a0)
        moveq   #4,d0
        moveq   #12,d1
        jsr     (func_0C2372).l
        move.b  d0,object_frame_length(a0)
.walk:  clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
        tst.b   object_home_walk(a0)
        beq.s   .move
        move.w  object_spawn_x(a0),d0
        cmp.w   (a0),d0                    | object_x
        beq.s   .move
        slt     object_x_dir(a0)           | home lies to the left
        move.l  #0x00004000,object_x_speed(a0)
.move:  bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0AD258, 0x0AD258, 0x0AD30A

| The hopper's cell test: a special cell of class 3 under it (the cell
| word's bits $2E00 equal to $2600, whatever the block and flip bits),
| unless it is in the air and rising.
| In: A0 = the object. Out: D0.l = 0 with Z set in such a cell, else
| D0.l = -1 with N set. Clobbers nothing else.
        CHANGES func_0AD30A, d0
func_0AD30A:
        tst.b   object_airborne(a0)
        beq.s   .cell
        tst.b   object_y_dir(a0)
        bmi.s   .spared                    | rising
.cell:  move.w  object_surface_cell(a0),d0
        andi.w  #0x2E00,d0
        cmpi.w  #0x2600,d0
        bne.s   .spared
        moveq   #0,d0
        rts
.spared:
        moveq   #-1,d0
        rts
        ENDS_AT func_0AD30A, 0x0AD30A, 0x0AD32C
