| The slider and the leaper. The slider is set sliding from outside (its
| states 1 and 2, at 1 or 3 pixels a frame along the direction it already
| has) and coasts to a stop under a constant braking of 1/16 pixel a
| frame, telling its display list whether it slides. The leaper hides 48
| pixels below where it was placed, leaps straight up at 12 pixels a frame
| when the player comes within 48 pixels across and 200 up or down, falls
| back under its own pull and waits at or below its hiding level for the
| next pass.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ABA46
| The slider's main routine: the pause counted down, or the handler of
| its state (not checked: a state past 2 runs what follows the three
| stubs); its slide flag to the display list on every frame, the paused
| ones too; then the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0, D1, A2-A5 and what the move changes.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ABA46, a0, a1, a6
func_0ABA46:
        tst.b   object_hold_count(a0)
        beq.s   .state
        subq.b  #1,object_hold_count(a0)
        bra.w   .shown
.state: moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0ABA6E(pc,d0.w)
.shown: move.b  object_slide_flag(a0),(anim_cond_flags).w
        jmp     (func_0A94EE).l
        ENDS_AT func_0ABA46, 0x0ABA46, 0x0ABA6E

| The slider's state table, an entry a state.
        CHANGES func_0ABA6E, func_0ABA7A
func_0ABA6E:
        bra.w   func_0ABA7A                | 0: coasting
        CHANGES func_0ABA72, func_0ABA92
func_0ABA72:
        bra.w   func_0ABA92                | 1: a slow push
        CHANGES func_0ABA76, func_0ABAA6
func_0ABA76:
        bra.w   func_0ABAA6                | 2: a fast push

| Coasting: 1/16 pixel a frame off the speed; the frame that leaves none
| (or less) stops the slide; then a step of the move, stopped or not.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0, D1, A2-A5 and what the move changes.
        CHANGES func_0ABA7A, func_0A9484
func_0ABA7A:
        subi.l  #0x00001000,object_x_speed(a0)
        bgt.s   .move
        clr.l   object_x_speed(a0)
        clr.b   object_slide_flag(a0)
.move:  jmp     (func_0A9484).l
        ENDS_AT func_0ABA7A, 0x0ABA7A, 0x0ABA92

| A slow push: sliding at a pixel a frame, coasting from now on. The
| direction is left as it is.
| In: A0 = the object. Out: none.
        CHANGES func_0ABA92
func_0ABA92:
        clr.b   object_state(a0)
        move.l  #0x00010000,object_x_speed(a0)
        move.b  #0xFF,object_slide_flag(a0)
        rts
        ENDS_AT func_0ABA92, 0x0ABA92, 0x0ABAA6

| A fast push: sliding at 3 pixels a frame, coasting from now on. The
| direction is left as it is.
| In: A0 = the object. Out: none.
        CHANGES func_0ABAA6
func_0ABAA6:
        clr.b   object_state(a0)
        move.l  #0x00030000,object_x_speed(a0)
        move.b  #0xFF,object_slide_flag(a0)
        rts
| The rest of the room is unused.
        .rept   13
        illegal
        .endr
        ENDS_AT func_0ABAA6, 0x0ABAA6, 0x0ABAD4

| The leaper. Its first call moves it 48 pixels down and keeps that Y as
| its hiding level. At or below the hiding level (signed) it waits for a
| player within 48 pixels across and 200 up or down on either side: out of
| reach it only closes; in reach it snaps to the hiding level and leaps up
| at 12 pixels a frame. In the air the speed turns toward falling by
| $6600 a frame, at most 15 pixels a frame, and the display list learns
| whether it rises.
| In: A0 = the object. Out: none. Clobbers D0-D6, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0ABAD4, a0, a1
func_0ABAD4:
        tst.b   object_set_up(a0)
        bne.s   .placed
        st      object_set_up(a0)
        addi.w  #48,object_y(a0)
        move.w  object_y(a0),object_hide_y(a0)
.placed:
        move.w  object_hide_y(a0),d0
        cmp.w   object_y(a0),d0
        bgt.s   .fly
        moveq   #0,d0
        moveq   #48,d1
        moveq   #0,d2
        move.w  #200,d3
        moveq   #1,d4                      | either side
        bsr.w   func_0ADC44
        beq.s   .leap
        bra.w   func_0A94EE
.leap:  move.w  object_hide_y(a0),object_y(a0)
        st      object_y_dir(a0)           | up
        move.l  #0x000C0000,object_y_speed(a0)
.fly:   move.l  #0x00006600,d0
        move.l  #0x000F0000,d1
        bsr.w   func_0ADB28
        bsr.w   func_0ADB8E
        move.b  object_y_dir(a0),(anim_cond_flags).w
        bra.w   func_0A94EE
        ENDS_AT func_0ABAD4, 0x0ABAD4, 0x0ABB3A
