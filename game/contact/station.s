| The station of the second character (contact kind 19): it brings the
| second player record into play, paying a life for it when it has none,
| or hands control to it when it is already in play, and turns the object
| into a switch-back point (type $38) that is written back into the layout
| so that it respawns as one.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AFC84
| Contact of kind 19. In: A0 = the object, A2 = the current player record
| (D1 is not read). Nothing while the second character is controlled.
| Before the second character may come (progress byte 4 zero) only the
| first-time message, the object stays. A second record in play takes
| control at once (func_0AFD40). A second record without lives takes one
| from the current player, who must keep one (else only sound 25); the
| second record is then brought in above the object and the object runs
| on into the conversion. Changes what the sound, the switch, the second
| record's entry and the conversion change.
        CHANGES func_0AFC84, func_1FD922, func_0AFD40, func_0B32FC, func_0AFCE6
func_0AFC84:
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.b   (progress_vars+4).w
        bne.s   .allowed
        tst.b   (first_time_station).w
        bne.s   .done
        st      (first_time_station).w
        move.l  #station_message,(sequence_pointer).w
.done:  rts
| Two words of the room that this program never reaches.
        .fill   2, 2, 0x4AFC
.allowed:
        tst.b   (second_record_active).w
        bne.w   func_0AFD40                | in play: control goes over
        tst.w   (player_record_b+player_lives).w
        bne.s   .arrive
        cmpi.w  #1,player_lives(a2)
        bhi.s   .take_life
        move.l  d0,-(sp)
        moveq   #25,d0
        jsr     (func_1FD922).l            | refused: the current player keeps its last life
        move.l  (sp)+,d0
        rts
.take_life:
        subq.w  #1,player_lives(a2)
        addq.w  #1,(player_record_b+player_lives).w
        move.l  d0,-(sp)
        moveq   #25,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
.arrive:
        jsr     (func_0B32FC).l            | the second record falls in from the top
        ENDS_AT func_0AFC84, 0x0AFC84, 0x0AFCE6

| Turns the object into the switch-back point: type, layout type and
| contact kind $38, animation step $E0 from its first frame, no further
| dispatch, the touched bit; then runs on into the arrival effect.
| In: A0 = the object, A2 = the current player record.
        CHANGES func_0AFCE6, func_0AFD0E
func_0AFCE6:
        move.b  #0x38,object_kind+1(a0)
        move.b  #0x38,object_layout_word+1(a0)
        move.b  #0x38,object_type_index(a0)
        move.w  #0x00E0,object_anim_step(a0)
        move.b  #1,object_frame_timer(a0)
        st      object_dispatch_stop(a0)
        bset    #7,object_type_flags_b(a0)
        ENDS_AT func_0AFCE6, 0x0AFCE6, 0x0AFD0E

| The arrival effect: sound 65, a highlight of 25 on the object, the
| current player's invulnerability ended, the player stopped and made to
| drop what it carries (with Down held, so a held object is let go with
| the player's motion rather than thrown).
| In: A0 = the object, A2 = the current player record. D0 and D0-D7/A0-A5
| around the drop are kept; what the stop changes stays changed.
        CHANGES func_0AFD0E, func_0B39B8
func_0AFD0E:
        move.l  d0,-(sp)
        moveq   #65,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.b  #25,object_highlight(a0)
        clr.w   object_invuln_timer(a2)
        jsr     (func_0B39B8).l            | stop the current player
        movem.l d0-d7/a0-a5,-(sp)
        movea.l a2,a0
        st      (button_down).w
        jsr     (func_0B37D8).l            | drop everything it carries
        movem.l (sp)+,d0-d7/a0-a5
        rts
        ENDS_AT func_0AFD0E, 0x0AFD0E, 0x0AFD40

| Hands control to the second character: converts the object, makes the
| second record the current one (the previous one becomes the other),
| clears its control lock and sets the camera look-ahead for it.
| In: A0 = the object, A2 = the current player record. Out: A2 = the
| second record. Changes D0, D2, D3 and what the conversion and the
| look-ahead change.
        CHANGES func_0AFD40, d0, d2, d3, a2, func_0AFCE6, func_0B2FEE
func_0AFD40:
        bsr.s   func_0AFCE6
        st      (alt_character_flag).w
        move.l  a2,(player_other_ptr).w
        lea     (player_record_b).w,a2
        move.l  a2,(player_object_ptr).w
        clr.b   player_control_lock(a2)
        move.w  (camera_x).w,d2
        move.w  (camera_y).w,d3
        move.w  player_x(a2),d0
        bra.w   func_0B2FEE
        ENDS_AT func_0AFD40, 0x0AFD40, 0x0AFD64
