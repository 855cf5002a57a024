| The boomerang thrower, the boomerang and a plain mover. The thrower walks
| and, each time its throw delay runs out, looks for the player 32 to 120
| pixels in front of it and at most 32 up or down; found, it throws a
| boomerang (boomerang_type), links it both ways and waits in state 1
| with display variant 1 until the boomerang comes back. The boomerang
| leaves at 6 pixels a frame, is pulled back toward the thrower by 1/8
| pixel a frame on each axis (at most 6 pixels a frame), and once its
| flight count has run out, meeting the thrower's box ends the throw: the
| thrower goes back to walking with a fresh delay and the boomerang is
| deleted. Nothing checks that the record the boomerang links to is still
| its thrower: a catch after the thrower's slot was reused writes into
| whatever record holds that slot, as the game always has.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AC524
| The thrower's main routine: the delay's reload kept at 50, then the
| handler of the state (object_state) with the closing routine pushed as
| its return, so the handler's RTS ends in the closing routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D6, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC524, a0, a1, a6
func_0AC524:
        move.w  #50,object_throw_reload(a0)
        pea     (func_0AC53E).l
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        SPLIT   -4
        jmp     func_0AC542(pc,d0.w)
        ENDS_AT func_0AC524, 0x0AC524, 0x0AC53E

| Where the handlers return: the closing routine.
        CHANGES func_0AC53E, func_0A94EE
func_0AC53E:
        bra.w   func_0A94EE

| The state table, an entry a state.
        CHANGES func_0AC542, func_0AC548
func_0AC542:
        bra.w   func_0AC548                | 0: walking and watching
        CHANGES func_0AC546, func_0AC5A2
func_0AC546:
        bra.s   func_0AC5A2                | 1: the boomerang is out

| Walking: the move, the throw delay down, and when it has run out (held
| at 0 from then on) the look for the player, every frame until he is in
| reach; then the throw. The boomerang takes the thrower's facing as its
| direction, 6 pixels a frame, a flight count of 50 and the link back.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A2-A5.
        CHANGES func_0AC548, d0, d1, d2, d3, d4, d6, a5, func_0A9484, func_0ADC44, func_0A59AE
func_0AC548:
        bsr.w   func_0A9484
        subq.w  #1,object_throw_delay(a0)
        bpl.s   .wait
        clr.w   object_throw_delay(a0)
        moveq   #32,d0
        moveq   #120,d1
        moveq   #0,d2
        moveq   #32,d3
        moveq   #0,d4                      | in front of it
        bsr.w   func_0ADC44
        bne.s   .wait
        move.b  #1,object_state(a0)
        move.b  #0x81,object_type_state(a0)
        move.w  #boomerang_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        move.l  a5,object_thrown(a0)
        move.b  object_facing_x(a0),object_x_dir(a5)
        move.l  #0x00060000,object_x_speed(a5)
        move.w  #50,object_flight_count(a5)
        move.l  a0,object_thrower(a5)
.wait:  rts
        ENDS_AT func_0AC548, 0x0AC548, 0x0AC5A2

| The boomerang is out: the link is dropped once its record no longer
| holds a boomerang of this thrower (deleted, or taken by another object),
| and the thrower walks on; it stays in this state until a catch.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does, A5.
        CHANGES func_0AC5A2, a5, func_0A9484
func_0AC5A2:
        tst.l   object_thrown(a0)
        beq.s   .move
        movea.l object_thrown(a0),a5
        cmpi.w  #boomerang_type,object_kind(a5)
        bne.s   .lost
        cmpa.l  object_thrower(a5),a0
        beq.s   .move
.lost:  clr.l   object_thrown(a0)
.move:  jmp     (func_0A9484).l
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AC5DA - 0x0AC5A2 - (. - func_0AC5A2)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC5A2, 0x0AC5A2, 0x0AC5DA

| A plain mover: the move of its movement mode, then the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC5DA, a0, a1, a6
func_0AC5DA:
        bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0AC5DA, 0x0AC5DA, 0x0AC5E2

| The boomerang. While its flight count runs it only flies; after that
| (the count held at 0) its box, 4 pixels in on every side, meeting the
| thrower's is the catch. Flying: each axis gains 1/8 pixel a frame
| toward the thrower, at most 6 pixels a frame, turning through a stop;
| across, toward the thrower's X (the same X counts as to the right);
| up or down, toward the height that puts the two vertical centres level
| (the same counts as down). Then the speeds move it, no map in the way.
| The catch puts the thrower back to walking with its delay at the reload
| and no link, and deletes the boomerang.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D3, A5, and what the deletion does.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AC5E2, a0, a1
func_0AC5E2:
        movea.l object_thrower(a0),a5
        subq.w  #1,object_flight_count(a0)
        bpl.s   .steer
        clr.w   object_flight_count(a0)
        moveq   #4,d0
        bsr.w   func_0ADCDE
        beq.s   .caught
.steer: move.l  #0x00002000,d0
        move.l  #0x00060000,d1
        move.w  (a5),d2                    | object_x
        cmp.w   (a0),d2
        bge.s   .right
        bsr.w   func_0ADB02
        bra.s   .vertical
.right: bsr.w   func_0ADADC
.vertical:
        move.w  object_height(a5),d2
        asr.w   #1,d2
        move.w  object_y(a5),d3
        sub.w   d2,d3
        move.w  object_height(a0),d2
        asr.w   #1,d2
        add.w   d2,d3                      | the level the centres meet at
        cmp.w   object_y(a0),d3
        bge.s   .down
        bsr.w   func_0ADB4E
        bra.s   .fly
.down:  bsr.w   func_0ADB28
.fly:   bsr.w   func_0ADB74
        jmp     (func_0A94EE).l
.caught:
        move.b  #0x80,object_type_state(a5)
        clr.b   object_state(a5)
        move.w  object_throw_reload(a5),object_throw_delay(a5)
        clr.l   object_thrown(a5)
        jmp     (func_0A9A64).l
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AC666 - 0x0AC5E2 - (. - func_0AC5E2)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC5E2, 0x0AC5E2, 0x0AC666
