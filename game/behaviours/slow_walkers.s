| Two walkers at a pixel a frame and a hopper that jumps again each time it
| lands, shaking the picture, and every 151 frames drops a dropped_type
| object from the top of the view, at least 64 pixels to the side of the
| player, while fewer than four of them are about.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0ACE92
| The walker that stops across while in the air: a pixel a frame on the
| ground, none while airborne, then the move of its mode (which closes).
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACE92, a0, a1, a6
func_0ACE92:
        move.l  #0x00010000,object_x_speed(a0)
        tst.b   object_airborne(a0)
        bpl.s   .move
        clr.l   object_x_speed(a0)
.move:  bsr.w   func_0A9484
        rts
        ENDS_AT func_0ACE92, 0x0ACE92, 0x0ACEAA

| The hopping dropper. Its drop delay counts down; when it has run out it
| restarts at 150 and, with fewer than four of its drops counted this
| frame, a drop falls from the top of the view (0 when the camera is above
| the level) at a random X across the view, moved out to 64 pixels from
| the player when nearer (not below 0 on the left), heading to the
| player's side. Then it drifts half a pixel a frame; on the ground it
| takes off again at once, 8 pixels a frame up and toward the player,
| with the picture's jolt (27 frames) and sound 57.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A4, A5 and what the move does.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACEAA, a0, a1, a6
func_0ACEAA:
        subq.w  #1,object_drop_delay(a0)
        bpl.w   .hop
        move.w  #150,object_drop_delay(a0)
        moveq   #dropped_type&0x7F,d0
        bsr.w   func_0A8CE6
        cmpi.w  #4,d1
        bge.w   .hop
        move.w  (camera_y).w,d6
        bpl.s   .across
        moveq   #0,d6
.across:
        move.w  (camera_x).w,d0
        move.w  d0,d1
        addi.w  #320,d1
        jsr     (func_0C2372).l
        movea.l (player_object_ptr).w,a5
        move.w  (a5),d1                    | the player's object_x
        move.w  d1,d2
        sub.w   d0,d2
        bmi.s   .right
        moveq   #0,d4                      | the player is right of it (or on it)
        subi.w  #64,d2
        bpl.s   .drop
        move.w  d1,d0
        subi.w  #64,d0
        bpl.s   .drop
        moveq   #0,d0
        bra.s   .drop
.right: moveq   #-1,d4                     | the player is left of it
        addi.w  #64,d2
        bmi.s   .drop
        move.w  d1,d0
        addi.w  #64,d0
.drop:  move.w  d0,d3
        move.w  #dropped_type,d0
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        st      object_airborne(a5)
        move.b  d4,object_x_dir(a5)
.hop:   move.l  #0x00008000,object_x_speed(a0)
        bsr.w   func_0A9484
        tst.b   object_airborne(a0)
        bmi.s   .done
        st      object_y_dir(a0)
        move.l  #0x00080000,object_y_speed(a0)
        st      object_airborne(a0)
        movea.l (player_object_ptr).w,a5
        move.w  (a5),d0                    | the player's object_x
        cmp.w   (a0),d0
        slt     object_x_dir(a0)
        move.w  #27,(shake_index_b).w
        move.l  d0,-(sp)
        move.w  #57,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0ACF66 - 0x0ACEAA - (. - func_0ACEAA)) / 2, 2, 0x4AFC
        ENDS_AT func_0ACEAA, 0x0ACEAA, 0x0ACF66

| The plain walker: a pixel a frame, the move of its mode, the closing
| routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers what
| the move and the closing routine do.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0ACF66, a0, a1, a6
func_0ACF66:
        move.l  #0x00010000,object_x_speed(a0)
        bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0ACF66, 0x0ACF66, 0x0ACF76
