| The rolling chaser: a ground object that waits, turned by the ground
| around it, until the player comes within reach on the side it faces,
| then rolls toward him; from then on the surface under it decides: a
| slope its way speeds it up, one against it slows it down and, brought to
| a stop, turns it round; level ground brings it back to rolling at a
| pixel a frame. Its state is the routine-slot selector itself: 0, then
| chaser_rolling, chaser_speeding and chaser_slowing, bit 7 set so that
| the generic update keeps running slot 0 while the display list reads
| the low bits as its variant.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AB1EA
| The main routine: the handler of the state's low seven bits (none is
| checked: a state beyond the table runs whatever lies there), then the
| closing routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AB1EA, a0, a1, a6
func_0AB1EA:
        moveq   #0x7F,d0
        and.b   object_type_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AB1FE(pc,d0.w)
        jmp     (func_0A94EE).l
        ENDS_AT func_0AB1EA, 0x0AB1EA, 0x0AB1FE

| The state table, an entry a state.
        CHANGES func_0AB1FE, func_0AB20E
func_0AB1FE:
        bra.w   func_0AB20E                | 0: waiting
        CHANGES func_0AB202, func_0AB236
func_0AB202:
        bra.w   func_0AB236                | chaser_rolling
        CHANGES func_0AB206, func_0AB272
func_0AB206:
        bra.w   func_0AB272                | chaser_speeding
        CHANGES func_0AB20A, func_0AB2A8
func_0AB20A:
        bra.w   func_0AB2A8                | chaser_slowing

| Waiting: turned by the ground, it starts rolling once the player is 60
| to 160 pixels away across and at most 112 up or down, on the side it
| faces. The speed starts from nothing with dir_x 1, which both
| accelerations take as already moving their way.
| In: A0 = the object. Out: none. Clobbers D0-D6, A4, A5.
        CHANGES func_0AB20E, d0, d1, d2, d3, d4, func_0AB2D8, func_0ADC44
func_0AB20E:
        bsr.w   func_0AB2D8
        moveq   #60,d0
        move.w  #160,d1
        moveq   #0,d2
        moveq   #112,d3
        moveq   #0,d4                      | on the side it faces
        bsr.w   func_0ADC44
        bne.s   .wait
        move.b  #chaser_rolling,object_type_state(a0)
        move.b  #1,object_x_dir(a0)
        clr.l   object_x_speed(a0)
.wait:  rts
        ENDS_AT func_0AB20E, 0x0AB20E, 0x0AB236

| Rolling: turned to the player, it gains 1/16 pixel a frame up to a pixel
| a frame toward him (first braking and turning when it moves the other
| way), moves, and leaves the state on a slope: its way speeds it up,
| against it slows it down.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-
| D6, A2-A5.
        CHANGES func_0AB236, d0, d1, func_0ADC84, func_0ADB02, func_0ADADC, func_0A9484, func_0ADCB8
func_0AB236:
        bsr.w   func_0ADC84
        move.l  #0x00001000,d0
        move.l  #0x00010000,d1
        tst.b   object_facing_x(a0)
        bpl.s   .right
        bsr.w   func_0ADB02
        bra.s   .move
.right: bsr.w   func_0ADADC
.move:  bsr.w   func_0A9484
        bsr.w   func_0ADCB8
        beq.s   .level
        bmi.s   .against
        move.b  #chaser_speeding,object_type_state(a0)
        rts
.against:
        move.b  #chaser_slowing,object_type_state(a0)
.level: rts
        ENDS_AT func_0AB236, 0x0AB236, 0x0AB272

| Speeding up: the phase of the surface, the move, then by the surface:
| its way, the phase's step up to its limit; against it, slowing down;
| level, slowing down by the phase's step until at most a pixel a frame
| is left, then rolling.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-
| D6, A2-A5.
        CHANGES func_0AB272, func_0AB358, func_0A9484, func_0ADCB8, func_0AB39C, func_0AB3B2
func_0AB272:
        bsr.w   func_0AB358
        bsr.w   func_0A9484
        bsr.w   func_0ADCB8
        beq.s   .level
        bmi.s   .against
        bsr.w   func_0AB39C
        rts
.against:
        move.b  #chaser_slowing,object_type_state(a0)
        rts
.level: cmpi.l  #0x00010000,object_x_speed(a0)
        bgt.s   .brake
        move.b  #chaser_rolling,object_type_state(a0)
        rts
.brake: bsr.w   func_0AB3B2
        rts
        ENDS_AT func_0AB272, 0x0AB272, 0x0AB2A8

| Slowing down: the phase of the surface, the move, the phase's step off
| the speed (turning round past a stop), then by the surface: its way,
| speeding up; level with at most a pixel a frame left, rolling.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0-
| D6, A2-A5.
        CHANGES func_0AB2A8, func_0AB358, func_0A9484, func_0AB3B2, func_0ADCB8
func_0AB2A8:
        bsr.w   func_0AB358
        bsr.w   func_0A9484
        bsr.w   func_0AB3B2
        bsr.w   func_0ADCB8
        beq.s   .level
        bmi.s   .done
        move.b  #chaser_speeding,object_type_state(a0)
        rts
.level: cmpi.l  #0x00010000,object_x_speed(a0)
        bgt.s   .done
        move.b  #chaser_rolling,object_type_state(a0)
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AB2D8 - 0x0AB2A8 - (. - func_0AB2A8)) / 2, 2, 0x4AFC
        ENDS_AT func_0AB2A8, 0x0AB2A8, 0x0AB2D8

| The facing from the ground: the block under the object decides when it
| is a slope; on level ground the nearest slope within three cells each
| side (16, 32, 48 pixels) does, left on a tie; with none at all it faces
| away from the player (right when the player's X is below its own,
| unsigned), so the wait cannot see him.
| In: A0 = the object. Out: facing_x. Clobbers D0-D6, A4, A5.
| Its list names D0-D5, A4 and A5; the terrain probe it calls
| (func_0AB322) changes D6 too, as its own list says.
        CHANGES func_0AB2D8, d0, d1, d2, d3, d4, d5, a4, a5, func_0AB322
func_0AB2D8:
        move.w  (a0),d0                    | object_x
        move.w  object_y(a0),d1
        bsr.s   func_0AB322
        bmi.s   .left
        bne.s   .right
        moveq   #2,d5                      | the left side: 2, 1, 0 by distance
.look_left:
        subi.w  #16,d0
        bsr.s   func_0AB322
        dbne    d5,.look_left              | -1: nothing
        move.w  (a0),d0
        moveq   #2,d4                      | the right side, alike
.look_right:
        addi.w  #16,d0
        bsr.s   func_0AB322
        dbne    d4,.look_right
        cmp.w   d5,d4
        bgt.s   .right
        blt.s   .left
        tst.w   d4
        bpl.s   .left                      | a tie turns it left
        movea.l (player_object_ptr).w,a5
        move.w  (a5),d0
        cmp.w   (a0),d0
        scc     object_facing_x(a0)
        rts
.right: clr.b   object_facing_x(a0)
        rts
.left:  st      object_facing_x(a0)
        rts
        ENDS_AT func_0AB2D8, 0x0AB2D8, 0x0AB322

| The ground at a pixel of the collision layer, by the floor face of its
| block: an attribute whose low byte is 1 counts as level (0); any other
| gives -1 with the mirror bit (bit 6) set, +1 with it clear.
| In: D0.w/D1.w = pixel X/Y. Out: D2.l = -1, 0 or 1 with N and Z from it.
| Clobbers D3, D6, A4; D0, D1, D4, D5, D7, A1, A2 kept (D7 saved with
| the rest, since the attribute lookup changes it).
        CHANGES func_0AB322, d2, d3, d6, a4
func_0AB322:
        movem.l d0-d1/d4-d5/d7/a1-a2,-(sp)
        jsr     (func_0B85E6).l
        movea.l (block_table_ptr).w,a2
        lea     (block_shape_types).l,a4
        jsr     (func_0B8AAE).l
        movem.l (sp)+,d0-d1/d4-d5/d7/a1-a2
        moveq   #0,d2
        cmpi.b  #1,d3
        beq.s   .done
        moveq   #1,d2
        btst    #6,d3
        beq.s   .done
        moveq   #-1,d2
.done:  tst.l   d2
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AB358 - 0x0AB322 - (. - func_0AB322)) / 2, 2, 0x4AFC
        ENDS_AT func_0AB322, 0x0AB322, 0x0AB358
