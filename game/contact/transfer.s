| Passages: a door paired with another door of the level, an exit into
| another level, and the return passage back to where the player came in.
| The contact only records the request (the exit target, the return point,
| the level change); the level frame carries it out once the exit countdown
| has run out.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B036E
| Entered by a jump from the contact resolution.
| In: A0 = the passage (kind 11 or above), A2 = the current player record.
| Out: A0 and A2 kept. Nothing happens while an exit counts down or a
| fade runs, or unless the player's reference point lies inside the
| passage's box (left and top in, right and bottom out). Kinds 11-12 send
| the player to the partner door (type with bit 7 turned over, found in
| the layout's lists or else among the live objects; none: nothing) and
| keep this door as the return point; kinds 13-15 ask for the level of
| their type byte through the exit request; kinds 16 up go back to the
| return point, in another level by a level change. The door and the
| return passage lock the player's contacts, play sound 64 and start the
| countdown and the fade. Keeps A0 and A2; changes D0-D2 and what the two
| searches and the exit routines change (the sound's D0 is saved).
        CHANGES func_0B036E, d0, d1, d2, func_0B2C6E, func_0A8972, func_0B0470, func_0B0486
func_0B036E:
        tst.w   (exit_state).w
        bne.s   .none
        tst.b   (palette_fade_count).w
        bne.s   .none
        move.w  object_x(a0),d1
        sub.w   object_half_width(a0),d1
        move.w  (current_box).w,d2
        cmp.w   d1,d2
        bcs.s   .none
        add.w   object_width(a0),d1
        cmp.w   d1,d2
        bcc.s   .none
        move.w  object_y(a0),d1
        move.w  (current_box+2).w,d2
        cmp.w   d1,d2
        bcc.s   .none
        sub.w   object_height(a0),d1
        cmp.w   d1,d2
        bcs.s   .none
        cmpi.b  #13,object_kind(a0)
        bcs.s   .door
        cmpi.b  #16,object_kind(a0)
        bcc.s   .return_passage
        moveq   #0,d0
        move.b  object_kind+1(a0),d0      | the level to enter
        move.w  object_x(a0),d1
        addq.w  #8,d1
        move.w  object_y(a0),d2
        addi.w  #16,d2
        bra.w   func_0B0470
.none:
        rts
.return_passage:
        tst.w   (restart_point).w
        beq.s   .none
        move.w  (exit_level_number).w,d1
        cmp.w   (level_number).w,d1
        beq.s   .back
        move.w  d1,(next_level_number).w
        st      (restart_point+4).w
        st      (level_change_request).w
.back:
        move.w  (restart_point).w,(exit_state+2).w
        move.w  (restart_point+2).w,(exit_state+4).w
        st      (exit_state+6).w
        bra.s   .close
| A door: its partner is a kind 11 or 12 object of the type with bit 7
| turned over.
.door:
        moveq   #0,d0
        move.b  object_kind+1(a0),d0
        eori.b  #0x80,d0
        move.w  d0,d1
        addi.w  #0x0B00,d1
        move.w  d1,(shared_params).w
        addi.w  #0x0C00,d0
        move.w  d0,(shared_params+4).w
        bsr.w   func_0B2C6E                | D1 = X, D2 = row x 16
        bne.s   .target
        bsr.w   func_0A8972
        beq.s   .none
        move.w  object_x(a5),d1
        move.w  object_y(a5),d2
.target:
        addq.w  #8,d1
        addi.w  #16,d2
        move.w  d1,(exit_state+2).w
        move.w  d2,(exit_state+4).w
        move.w  object_x(a0),d1
        addq.w  #8,d1
        move.w  d1,(restart_point).w
        move.w  object_y(a0),d1
        addi.w  #16,d1
        move.w  d1,(restart_point+2).w
        move.w  (level_number).w,(exit_level_number).w
.close:
        st      (exit_state+6).w
        st      player_control_lock(a2)
        move.l  d0,-(sp)
        moveq   #64,d0
        jsr     (func_1FD922).l            | play the passage's sound
        move.l  (sp)+,d0
        bra.w   func_0B0486
| The room up to the exit request holds nothing this program reaches.
        .fill   (0x0B0470 - 0x0B036E - (. - func_0B036E)) / 2, 2, 0x4AFC
        ENDS_AT func_0B036E, 0x0B036E, 0x0B0470
