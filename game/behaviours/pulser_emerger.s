| The carried pulser, the periodic emerger and the upward launcher. The
| pulser creeps a pixel a frame while the player holds it and raises its
| display list's condition on every 50th frame held. The emerger stays
| hidden for a wait taken in turn from emerger_waits, then shows itself
| (a candidate of the searches, drawn, display variant 1) and puffs effect
| 29 every 8 frames until its display list sends it back into hiding
| (state 2); its box comes from its animation frame, shrunk by 6. The
| upward launcher shoots an upward_shot_type object up and toward the
| player every 151 frames while fewer than eight of them are about.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AD0F0
| The carried pulser: standing still unless the player holds it; held, a
| pixel a frame and the count of frames held, which at 50 starts again
| from 0 with the condition raised for this frame. Then the move of its
| mode and the closing routine.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers A5
| and what the move and the closing routine do.
| A frame routine: A0 and A1 kept, any other register may change; the
| mover's segment follower parks the host in USP, A6 stays the VDP port.
        KEEPS_ONLY func_0AD0F0, a0, a1, a6
func_0AD0F0:
        clr.l   object_x_speed(a0)
        movea.l (player_object_ptr).w,a5
        cmpa.l  ride_target(a5),a0
        bne.s   .move
        move.l  #0x00010000,object_x_speed(a0)
        addq.w  #1,object_held_count(a0)
        cmpi.w  #50,object_held_count(a0)
        bne.s   .move
        clr.w   object_held_count(a0)
        st      (anim_cond_flags).w
.move:  bsr.w   func_0A9484
        bra.w   func_0A94EE
        ENDS_AT func_0AD0F0, 0x0AD0F0, 0x0AD122

| The emerger's main routine: the handler of the state (object_state, 0-2:
| not checked), the facing left, the box from the animation frame shrunk
| by 6.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D3 and what the handlers and the box routines do.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AD122, a0, a1
func_0AD122:
        moveq   #0,d0
        move.b  object_state(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jsr     func_0AD140(pc,d0.w)
        st      object_facing_x(a0)
        bsr.w   func_0ADDEA
        moveq   #6,d0
        bsr.w   func_0ADDB0
        rts
        ENDS_AT func_0AD122, 0x0AD122, 0x0AD140

| The state table, an entry a state.
        CHANGES func_0AD140, func_0AD14C
func_0AD140:
        bra.w   func_0AD14C                | 0: hidden
        CHANGES func_0AD144, func_0AD188
func_0AD144:
        bra.w   func_0AD188                | 1: shown
        CHANGES func_0AD148, func_0AD1A8
func_0AD148:
        bra.w   func_0AD1A8                | 2: hide

| Hidden: the wait down; when it has run out, the next wait from the
| table (index 2, 4, 6, 0, ...), and the emerger shows itself: flag bits
| 7 and 6 of object_type_flags_3 set, drawn again, display variant 1.
| In: A0 = the object. Out: none. Clobbers D0.
        CHANGES func_0AD14C, d0
func_0AD14C:
        subq.w  #1,object_emerge_delay(a0)
        bpl.s   .done
        move.w  object_emerge_index(a0),d0
        addq.w  #2,d0
        andi.w  #6,d0
        move.w  d0,object_emerge_index(a0)
        move.w  emerger_waits(pc,d0.w),object_emerge_delay(a0)
        ori.b   #0xC0,object_type_flags_3(a0)
        bclr    #6,object_type_flags_4(a0)
        move.b  #0x81,object_type_state(a0)
        move.b  #1,object_state(a0)
.done:  rts
        ENDS_AT func_0AD14C, 0x0AD14C, 0x0AD180

        CODE    0x0AD188
| Shown: effect 29 every 8 frames (frame_counter), on the screen at X and
| 16 below the top of the box as the last frame left it.
| In: A0 = the object. Out: none. Clobbers D0-D3 and what the effect
| spawn does.
        CHANGES func_0AD188, d0, d1, d2, d3, func_0A4DF4
func_0AD188:
        move.w  (frame_counter).w,d0
        andi.w  #7,d0
        bne.s   .done
        moveq   #29,d0
        move.w  (a0),d1                    | object_x
        move.w  object_box_top(a0),d2
        addi.w  #16,d2
        moveq   #0,d3
        jsr     (func_0A4DF4).l
.done:  rts
        ENDS_AT func_0AD188, 0x0AD188, 0x0AD1A8

| Hide: no longer a candidate, not drawn, display variant 0, hidden.
| In: A0 = the object. Out: none.
        CHANGES func_0AD1A8
func_0AD1A8:
        andi.b  #0x3F,object_type_flags_3(a0)
        bset    #6,object_type_flags_4(a0)
        clr.b   object_state(a0)
        move.b  #0x80,object_type_state(a0)
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AD1E8 - 0x0AD1A8 - (. - func_0AD1A8)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD1A8, 0x0AD1A8, 0x0AD1E8

| The upward launcher: its mark cleared; the shot delay down, and when it
| has run out it restarts at 150 and, with fewer than eight shots counted
| this frame, a shot 32 pixels below its Y rises at 10 pixels a frame and
| goes 2 across, left when the player is level with it or left of it.
| In: A0 = the object, A1 = its type descriptor. Out: none. Clobbers
| D0-D6, A4, A5.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0AD1E8, a0, a1
func_0AD1E8:
        clr.b   object_shot_mark(a0)
        subq.w  #1,object_drop_delay(a0)
        bpl.s   .done
        move.w  #150,object_drop_delay(a0)
        moveq   #upward_shot_type&0x7F,d0
        bsr.w   func_0A8CE6
        cmpi.w  #8,d1
        bge.s   .done
        move.w  #upward_shot_type,d0
        move.w  (a0),d3                    | object_x
        move.w  object_y(a0),d6
        addi.w  #32,d6
        bsr.w   func_0A59AE
        movea.l (last_spawned_object).w,a5
        move.l  #0x000A0000,object_y_speed(a5)
        st      object_y_dir(a5)
        st      object_airborne(a5)
        move.b  object_shot_mark(a0),object_shot_mark_copy(a5)
        movea.l (player_object_ptr).w,a4
        move.w  (a0),d0
        sub.w   (a4),d0                    | the player's object_x
        sge     object_x_dir(a5)
        move.l  #0x00020000,object_x_speed(a5)
.done:  rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0AD258 - 0x0AD1E8 - (. - func_0AD1E8)) / 2, 2, 0x4AFC
        ENDS_AT func_0AD1E8, 0x0AD1E8, 0x0AD258
