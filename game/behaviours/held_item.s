| The item the player holds and then throws. Held, it sits at the hand in
| front of the player (higher and closer while the jump is held) and is
| gone as soon as the player holds something else; thrown, it leaves with
| the player's speed and 7 pixels a frame more the way the player faces,
| keeps its last three places for the trail its display list draws, and
| bursts where it lands. Another routine of its type moves it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A9A6A
| The held item's entry that first hands its routine-slot selector to the
| display list, then places it as func_0A9A70 does.
| In: A0 = the object, A2 = the player. Out: anim_cond_flags.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9A6A, a0, a1
func_0A9A6A:
        move.b  object_type_state(a0),(anim_cond_flags).w
        ENDS_AT func_0A9A6A, 0x0A9A6A, 0x0A9A70

| The held item at the hand: deleted unless the player's held kind is 10;
| else (-23, -16) from the player, (-19, -19) while the jump is held, the
| X offset turned round when the player faces right. Only the pixel words
| are written; the trail is reset to the new place, the animation shows
| each step 3 frames and a longer running step is cut to 3.
| In: A0 = the object, A2 = the player. Out: none. Clobbers D0, D1.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9A70, a0, a1
func_0A9A70:
        cmpi.b  #10,player_held_kind(a2)
        bne.w   func_0A9A64
        moveq   #-23,d0
        moveq   #-16,d1
        tst.b   (jump_action).w
        beq.s   .side
        moveq   #-19,d0
        moveq   #-19,d1
.side:  tst.b   object_facing_x(a2)
        bne.s   .place
        neg.w   d0
.place: add.w   object_x(a2),d0
        add.w   object_y(a2),d1
        move.w  d0,object_x(a0)
        move.w  d1,object_y(a0)
        move.w  d0,object_trail(a0)
        move.w  d1,object_trail+2(a0)
        move.l  object_trail(a0),object_trail+4(a0)
        move.l  object_trail(a0),object_trail+8(a0)
        move.b  #3,object_frame_length(a0)
        cmpi.b  #3,object_frame_timer(a0)
        bcs.s   .close
        move.b  #3,object_frame_timer(a0)
.close: bra.w   func_0A94EE
| The room up to the thrown item holds nothing this program reaches.
        .fill   (0x0A9ACC - 0x0A9A70 - (. - func_0A9A70)) / 2, 2, 0x4AFC
        ENDS_AT func_0A9A70, 0x0A9A70, 0x0A9ACC

| The thrown item. Its launch frame marks it launched and airborne, gives
| it the player's X speed word + 7 toward the player's facing and the
| player's Y speed word and direction, and places it at the hand. Later
| frames: off screen, deleted; landed, the landing burst and deleted;
| else the trail moves one place back and takes the place of the last pass.
| In: A0 = the object, A2 = the player. Out: anim_cond_flags. Clobbers
| D0, D1 and what the landing burst changes.
| A frame routine: A0 and A1 kept, any other register may change.
        KEEPS func_0A9ACC, a0, a1
func_0A9ACC:
        move.b  object_type_state(a0),(anim_cond_flags).w
        tst.b   object_launched(a0)
        bne.s   .flying
        st      object_launched(a0)
        st      object_airborne(a0)
        move.w  object_x_speed(a2),d0
        addq.w  #7,d0
        move.w  d0,object_x_speed(a0)
        move.b  object_facing_x(a2),object_x_dir(a0)
        move.w  object_y_speed(a2),object_y_speed(a0)
        move.b  object_y_dir(a2),object_y_dir(a0)
        bra.w   func_0A9A70
.flying:
        tst.b   (object_no_draw_flag).w
        bne.w   func_0A9A64
        tst.b   object_airborne(a0)
        bne.s   .trail
        bsr.w   func_0A4C26
        bra.w   func_0A9A64
.trail: move.l  object_trail+4(a0),object_trail+8(a0)
        move.l  object_trail(a0),object_trail+4(a0)
        move.w  object_prev_x(a0),object_trail(a0)
        move.w  object_prev_y(a0),object_trail+2(a0)
        bra.w   func_0A94EE
        ENDS_AT func_0A9ACC, 0x0A9ACC, 0x0A9B32
