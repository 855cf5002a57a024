| The hover-and-drop crusher: it rises to height 250, slides over the
| player, drops, jolts the picture when it lands and slows its animation,
| then raises its display list's condition until two dropped_type objects
| are about, speeds its animation up again and rises for the next drop.
| Its animation scripts set the throw, wait and idle states themselves.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ACCBC
| The crusher's frame: the handler of its state from the branches right
| behind (not checked: a state past 9 runs what lies there), then the box.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers D0
| and what the handler does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACCBC, a0, a1, a6
func_0ACCBC:
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0ACCCE(pc,d0.w)
        bra.w   func_0A94EE
        ENDS_AT func_0ACCBC, 0x0ACCBC, 0x0ACCCE

| The state branches, 0 to 9; idle (9) runs the box as its handler.
        CHANGES func_0ACCCE, func_0ACCF6
func_0ACCCE:
        bra.w   func_0ACCF6
        CHANGES func_0ACCD2, func_0ACD1C
func_0ACCD2:
        bra.w   func_0ACD1C
        CHANGES func_0ACCD6, func_0ACD70
func_0ACCD6:
        bra.w   func_0ACD70
        CHANGES func_0ACCDA, func_0ACD8E
func_0ACCDA:
        bra.w   func_0ACD8E
        CHANGES func_0ACCDE, func_0ACDBE
func_0ACCDE:
        bra.w   func_0ACDBE
        CHANGES func_0ACCE2, func_0ACDDE
func_0ACCE2:
        bra.w   func_0ACDDE
        CHANGES func_0ACCE6, func_0ACDFC
func_0ACCE6:
        bra.w   func_0ACDFC
        CHANGES func_0ACCEA, func_0ACE70
func_0ACCEA:
        bra.w   func_0ACE70
        CHANGES func_0ACCEE, func_0ACE72
func_0ACCEE:
        bra.w   func_0ACE72
        CHANGES func_0ACCF2, func_0A94EE
func_0ACCF2:
        bra.w   func_0A94EE
        ENDS_AT func_0ACCCE, 0x0ACCCE, 0x0ACCF6

| Rise: a pixel up a frame (the fraction untouched, no speed down); on
| reaching height 250 or above it slides next, from rest.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0ACCF6, d0
func_0ACCF6:
        move.b  #1,object_y_dir(a0)
        clr.l   object_y_speed(a0)
        move.w  object_y(a0),d0
        subq.w  #1,d0
        cmpi.w  #250,d0
        bgt.s   .up
        move.b  #1,object_state(a0)
        clr.l   object_x_speed(a0)
.up:    move.w  d0,object_y(a0)
        rts
        ENDS_AT func_0ACCF6, 0x0ACCF6, 0x0ACD1C

| Slide: half a pixel a frame faster each frame up to 15, toward the
| player's X (rightward when on it). Once it reaches or passes him, or 80
| pixels from the level's edge on the side it moves to, it is set there
| (the pixel word only) and stops next.
| In: A0 = the object. Out: none. Clobbers D0, D1, A5.
        CHANGES func_0ACD1C, d0, d1, a5
func_0ACD1C:
        move.l  object_x_speed(a0),d0
        addi.l  #0x00008000,d0
        cmpi.l  #0x000F0000,d0
        ble.s   .speed
        move.l  #0x000F0000,d0
.speed: move.l  d0,object_x_speed(a0)
        movea.l (player_object_ptr).w,a5
        move.w  (a5),d1                    | the player's object_x
        cmp.w   (a0),d1                    | object_x
        blt.s   .left
        add.l   d0,(a0)
        move.w  (layer_a+limit_x).w,d0
        subi.w  #80,d0
        cmp.w   (a0),d0
        ble.s   .set
        move.w  d1,d0
        cmp.w   (a0),d0
        ble.s   .set
        rts
.left:  sub.l   d0,(a0)
        moveq   #80,d0
        cmp.w   (a0),d0
        bge.s   .set
        move.w  d1,d0
        cmp.w   (a0),d0
        blt.s   .done
.set:   move.w  d0,(a0)
        move.b  #2,object_state(a0)
.done:  rts
        ENDS_AT func_0ACD1C, 0x0ACD1C, 0x0ACD70

| Stop: no motion across (the neutral direction), falling from rest.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0ACD70
func_0ACD70:
        move.b  #1,object_x_dir(a0)
        clr.l   object_x_speed(a0)
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
        st      object_airborne(a0)
        move.b  #3,object_state(a0)
        rts
        ENDS_AT func_0ACD70, 0x0ACD70, 0x0ACD8E

| Fall by its mode; in the frame it comes to rest it jolts the picture for
| 27 frames and plays sound 57, and its animation starts slowing.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move and the sound do (D0 kept round the sound).
        CHANGES func_0ACD8E, func_0A9484
func_0ACD8E:
        bsr.w   func_0A9484
        tst.b   object_airborne(a0)
        bmi.s   .done
        move.b  #4,object_state(a0)
        clr.b   object_landed_mark(a0)
        move.b  #10,object_pace_steps(a0)
        move.w  #27,(shake_index_b).w
        move.l  d0,-(sp)
        move.w  #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.done:  rts
        ENDS_AT func_0ACD8E, 0x0ACD8E, 0x0ACDBE

| Slow down: every 11th frame each animation frame is shown a frame longer
| (wrapping at 256); at 10 frames it waits for the throw.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0ACDBE
func_0ACDBE:
        subq.b  #1,object_pace_steps(a0)
        bpl.s   .done
        move.b  #10,object_pace_steps(a0)
        addq.b  #1,object_frame_length(a0)
        cmpi.b  #10,object_frame_length(a0)
        bne.s   .done
        move.b  #5,object_state(a0)
.done:  rts
        ENDS_AT func_0ACDBE, 0x0ACDBE, 0x0ACDDE

| Signal: the display list's condition raised until two or more
| dropped_type objects are in this frame's run list; then it is lowered
| again and the animation speeds up.
| In: A0 = the object. Out: none. Clobbers D0-D2, A4, A5.
        CHANGES func_0ACDDE, d0, func_0A8CE6
func_0ACDDE:
        st      (anim_cond_flags).w
        move.w  #dropped_type&0x7F,d0
        bsr.w   func_0A8CE6
        cmpi.w  #2,d1
        blt.s   .done
        clr.b   (anim_cond_flags).w
        move.b  #8,object_state(a0)
.done:  rts
        ENDS_AT func_0ACDDE, 0x0ACDDE, 0x0ACDFC

| Throw: two dropped_type objects from 32 pixels to either side and 24 up,
| each leaving upward at 4 pixels a frame and outward at 2; then it waits.
| In: A0 = the object. Out: none. Clobbers D0, D3, D6, A5.
        CHANGES func_0ACDFC, d0, d3, d6, a5, func_0A59AE
func_0ACDFC:
        move.w  (a0),d3                    | object_x
        subi.w  #32,d3
        move.w  object_y(a0),d6
        subi.w  #24,d6
        move.w  #dropped_type,d0
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        st      object_airborne(a5)
        st      object_x_dir(a5)
        move.l  #0x00020000,object_x_speed(a5)
        st      object_y_dir(a5)
        move.l  #0x00040000,object_y_speed(a5)
        move.w  (a0),d3                    | object_x
        addi.w  #32,d3
        move.w  object_y(a0),d6
        subi.w  #24,d6
        move.w  #dropped_type,d0
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        st      object_airborne(a5)
        clr.b   object_x_dir(a5)
        move.l  #0x00020000,object_x_speed(a5)
        st      object_y_dir(a5)
        move.l  #0x00040000,object_y_speed(a5)
        move.b  #7,object_state(a0)
        rts
        ENDS_AT func_0ACDFC, 0x0ACDFC, 0x0ACE70

| Wait: nothing until the animation script moves it on.
        CHANGES func_0ACE70
func_0ACE70:
        rts
        ENDS_AT func_0ACE70, 0x0ACE70, 0x0ACE72

| Speed up: every 11th frame each animation frame is shown a frame shorter
| (wrapping at 0); at 1 frame it rises again.
| In: A0 = the object. Out: none. Clobbers nothing.
        CHANGES func_0ACE72
func_0ACE72:
        subq.b  #1,object_pace_steps(a0)
        bpl.s   .done
        move.b  #10,object_pace_steps(a0)
        subq.b  #1,object_frame_length(a0)
        cmpi.b  #1,object_frame_length(a0)
        bne.s   .done
        move.b  #0,object_state(a0)
.done:  rts
        ENDS_AT func_0ACE72, 0x0ACE72, 0x0ACE92
