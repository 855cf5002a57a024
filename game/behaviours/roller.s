| The roller: an object that rolls along the ground and keeps to the X
| range it has learned from the walls it met. Its state is the routine-
| slot selector itself (bit 7 set, so the generic update keeps running
| slot 0 while the display list reads the low bits as its look): coasting
| (roller_stopped at rest, roller_coasting moving) with a friction of 1/8
| pixel a frame and half its speed lost at each wall bounce; driven while
| the surface under it runs its way, speeding up by the surface's phase;
| braking while it runs against it. Every state meets the player and the
| other objects through its contact reaction (roller_contact), which runs
| from the cartridge as it is.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AC666
| The main routine: the frame flag cleared, the count down to 0, the
| handler of the state's low seven bits (none is checked: a state beyond
| the table runs whatever lies there); then the bounds learned from the
| map contact of the move (a wall on the right, bit 3, gives the greatest
| X, one on the left, bit 2, the least; a bound of 0 is none yet, and
| only a tighter one replaces a bound), the whole-pixel speed for the
| display list, and the closing routine.
| In: A0 = the object, A1 = its type descriptor, A2 = the player.
| Out: none. Clobbers D0-D7, A2-A5.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AC666, a0, a1, a6
func_0AC666:
        clr.b   object_roll_flag(a0)
        subq.b  #1,object_roll_count(a0)
        bpl.s   .state
        clr.b   object_roll_count(a0)
.state: move.b  object_type_state(a0),d0
        andi.w  #0x7F,d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AC6BC(pc,d0.w)
        move.b  object_map_flags(a0),d1
        btst    #3,d1
        beq.s   .left
        move.w  object_roll_high(a0),d0
        beq.s   .high
        cmp.w   (a0),d0                    | object_x
        ble.s   .left
.high:  move.w  (a0),object_roll_high(a0)
.left:  btst    #2,d1
        beq.s   .shown
        move.w  object_roll_low(a0),d0
        beq.s   .low
        cmp.w   (a0),d0
        bge.s   .shown
.low:   move.w  (a0),object_roll_low(a0)
.shown: move.b  object_x_speed+1(a0),(anim_cond_flags+1).w
        jmp     (func_0A94EE).l
        ENDS_AT func_0AC666, 0x0AC666, 0x0AC6BC

| The state table, an entry a state.
        CHANGES func_0AC6BC, func_0AC6CC
func_0AC6BC:
        bra.w   func_0AC6CC                | roller_stopped
        CHANGES func_0AC6C0, func_0AC6CC
func_0AC6C0:
        bra.w   func_0AC6CC                | roller_coasting
        CHANGES func_0AC6C4, func_0AC732
func_0AC6C4:
        bra.w   func_0AC732                | roller_driven
        CHANGES func_0AC6C8, func_0AC77C
func_0AC6C8:
        bra.w   func_0AC77C                | roller_braking

| Coasting: the move; a wall just bounced off (the mover's turn lock at
| 10) halves the whole pixels of the speed, the fraction kept; the bounds;
| the friction, to rest at 0 with dir_x 1; the look by whether it moves;
| the contact reaction; then the surface: its way drives it, against it
| brakes it, level leaves it coasting.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AC6CC, func_0A9484, func_0AC7C6, func_0ADD38, func_0ADCB8
func_0AC6CC:
        bsr.w   func_0A9484
        cmpi.b  #10,object_turn_lock(a0)
        bne.s   .clamp
        lsr.w   object_x_speed(a0)         | the whole pixels only
.clamp: bsr.w   func_0AC7C6
        subi.l  #0x00002000,object_x_speed(a0)
        bpl.s   .look
        clr.l   object_x_speed(a0)
        move.b  #1,object_x_dir(a0)
.look:  move.b  #roller_stopped,object_type_state(a0)
        cmpi.b  #1,object_x_dir(a0)
        beq.s   .contact
        move.b  #roller_coasting,object_type_state(a0)
.contact:
        movem.l a1-a2,-(sp)
        lea     (roller_contact).l,a1
        bsr.w   func_0ADD38
        movem.l (sp)+,a1-a2
        bsr.w   func_0ADCB8
        beq.s   .done
        bmi.s   .against
        move.b  #roller_driven,object_type_state(a0)
        rts
.against:
        move.b  #roller_braking,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AC6CC, 0x0AC6CC, 0x0AC732

| Driven: the contact reaction, the surface's phase, the move, the
| bounds; then the surface: its way speeds it up by the phase's step to
| the phase's limit, against it brakes it; level, it slows down by the
| step until a pixel a frame or less is left, and coasts from there.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AC732, func_0ADD38, func_0AB358, func_0A9484, func_0AC7C6, func_0ADCB8, func_0AB39C, func_0AB3B2
func_0AC732:
        movem.l a1-a2,-(sp)
        lea     (roller_contact).l,a1
        bsr.w   func_0ADD38
        movem.l (sp)+,a1-a2
        bsr.w   func_0AB358
        bsr.w   func_0A9484
        bsr.s   func_0AC7C6
        bsr.w   func_0ADCB8
        beq.s   .level
        bmi.s   .against
        bsr.w   func_0AB39C
        rts
.against:
        move.b  #roller_braking,object_type_state(a0)
        rts
.level: cmpi.l  #0x00010000,object_x_speed(a0)
        ble.s   .coast
        bsr.w   func_0AB3B2
        rts
.coast: move.b  #roller_stopped,object_type_state(a0)
        rts
        ENDS_AT func_0AC732, 0x0AC732, 0x0AC77C

| Braking: the contact reaction, the surface's phase, the move, the
| bounds; the phase's step off the speed (turning it round past a stop)
| unless the frame flag is set; then the surface: its way drives it,
| against it goes on braking; level, it coasts once a pixel a frame or
| less is left.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D7, A2-A5.
        CHANGES func_0AC77C, func_0ADD38, func_0AB358, func_0A9484, func_0AC7C6, func_0AB3B2, func_0ADCB8
func_0AC77C:
        movem.l a1-a2,-(sp)
        lea     (roller_contact).l,a1
        bsr.w   func_0ADD38
        movem.l (sp)+,a1-a2
        bsr.w   func_0AB358
        bsr.w   func_0A9484
        bsr.w   func_0AC7C6
        tst.b   object_roll_flag(a0)
        bne.s   .surface
        bsr.w   func_0AB3B2
.surface:
        bsr.w   func_0ADCB8
        beq.s   .level
        bmi.s   .done
        move.b  #roller_driven,object_type_state(a0)
        rts
.level: cmpi.l  #0x00010000,object_x_speed(a0)
        bgt.s   .done
        move.b  #roller_stopped,object_type_state(a0)
.done:  rts
        ENDS_AT func_0AC77C, 0x0AC77C, 0x0AC7C6

| The bounds: X put on the greatest X when it is at or past it, else on
| the least X when at or past that (signed; a bound of 0 is none).
| In: A0 = the object. Out: D0.l = -1 (N) when X was put on a bound,
| else 0 (Z).
        CHANGES func_0AC7C6, d0
func_0AC7C6:
        move.w  object_roll_high(a0),d0
        beq.s   .low
        cmp.w   (a0),d0                    | object_x
        ble.s   .bound
.low:   move.w  object_roll_low(a0),d0
        beq.s   .free
        cmp.w   (a0),d0
        blt.s   .free
.bound: move.w  d0,(a0)
        moveq   #-1,d0
        rts
.free:  moveq   #0,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AC7E6 - 0x0AC7C6 - (. - func_0AC7C6)) / 2, 2, 0x4AFC
        ENDS_AT func_0AC7C6, 0x0AC7C6, 0x0AC7E6
