| Contact handlers of their own: the health-capacity pickup, the fuel
| refill, the million-point bonus, the power-up, the switch-back point of
| the second character and the level-loop switch. Each is entered from the
| contact dispatch with A0 = the object, A2 = the current player record
| and D1/Z = the action button (D1 = 1, Z clear while it counts as held).
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AFF28
| The health-capacity pickup (kind 33): nothing while a life is being lost
| or the player is hurt. In level 146 or 156 it sets that level's extra
| byte, raises the main character's capacity by one (at most 5), its
| maximum to the capacity and its health to the maximum, whichever record
| is current; message, sound 65, the sparkle, and the object is deleted.
| In any other level the object is deleted and nothing else happens.
| Clobbers D0 and what the sparkle and the deletion do.
        CHANGES func_0AFF28, func_1FD922, func_0A4D0C, func_0B02BE
func_0AFF28:
        tst.w   player_state_word(a2)
        bne.s   .done
        cmpi.w  #146,(level_number).w
        bne.s   .level_156
        st      (progress_extra).w
        bra.s   .raise
.level_156:
        cmpi.w  #156,(level_number).w
        bne.w   func_0B02BE                | elsewhere: only removed
        st      (progress_extra+1).w
.raise: addq.w  #1,(player_record_a+player_base_health).w
        cmpi.w  #5,(player_record_a+player_base_health).w
        bls.s   .maximum
        move.w  #5,(player_record_a+player_base_health).w
.maximum:
        move.w  (player_record_a+player_base_health).w,d0
        cmp.w   (player_record_a+player_max_health).w,d0
        bls.s   .refill
        move.w  d0,(player_record_a+player_max_health).w
.refill:
        move.w  (player_record_a+player_max_health).w,(player_record_a+player_health).w
        move.l  #capacity_message,(sequence_pointer).w
        move.l  d0,-(sp)
        moveq   #65,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        jmp     (func_0B02BE).l
.done:  rts
        ENDS_AT func_0AFF28, 0x0AFF28, 0x0AFF92

| The fuel refill (kind 34): a player that holds a carry-mode-3 object or
| has the pushing item gets its fuel back (sound 23) and the object is
| deleted; otherwise the object is held while the button counts as held,
| else nothing. Clobbers what the outcome does.
| D0 is saved around the sound call.
        CHANGES func_0AFF92, func_0B02BE, func_0B02D6
func_0AFF92:
        cmpi.b  #10,player_held_kind(a2)
        beq.s   .refill
        tst.b   player_fuel_icon(a2)
        bne.s   .refill
        tst.w   d1
        bne.w   func_0B02D6                | with the button: held
        rts
.refill:
        clr.b   object_fuel_used(a2)
        clr.w   player_fuel_word(a2)
        move.l  d0,-(sp)
        moveq   #23,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        jmp     (func_0B02BE).l
        .rept   7
        illegal
        .endr
        ENDS_AT func_0AFF92, 0x0AFF92, 0x0AFFD0

| The bonus (kind 35): 1000000 points with their sound and sparkle while
| progress byte 5 is set, else nothing. Out: D3 = the points.
        CHANGES func_0AFFD0, d3, func_0B0298
func_0AFFD0:
        tst.b   (progress_vars+5).w
        beq.s   .done
        move.l  #1000000,d3
        bra.w   func_0B0298
.done:  rts
        ENDS_AT func_0AFFD0, 0x0AFFD0, 0x0AFFE2

| The power-up (kind 36): refused while the player is powered (its form
| byte positive), while the second character is controlled or with a
| protection level. The form becomes 1, sound 68, the brightened palette
| (A0 kept around it), the first-time message, and the object is deleted.
| Clobbers what the palette mode and the deletion do.
        CHANGES func_0AFFE2, func_1FD922, func_0B6BC6, func_0B02BE
func_0AFFE2:
        tst.b   object_form(a2)
        bgt.s   .done
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.b   player_protect_count(a2)
        bne.s   .done
        move.b  #1,object_form(a2)
        move.l  d0,-(sp)
        moveq   #68,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  a0,-(sp)
        jsr     (func_0B6BC6).l            | palette mode 4
        movea.l (sp)+,a0
        tst.b   (first_time_power_up).w
        bne.s   .delete
        move.b  #0xFF,(first_time_power_up).w
        move.l  #power_up_message,(sequence_pointer).w
.delete:
        jmp     (func_0B02BE).l
.done:  rts
        ENDS_AT func_0AFFE2, 0x0AFFE2, 0x0B002C

        CODE    0x0B0220
| The switch-back point (kind 56). With the second record in play and the
| main character controlled, nothing. With the second character
| controlled: the arrival effect on it, then the main character takes
| control back (the second record becomes the other, the main record's
| control lock cleared, the camera look-ahead set for it). In both other
| cases the object turns into the station again: type, layout type and
| contact kind 19, animation step 76 from its first frame, no further
| dispatch, the touched bit. Out: A2 = the current player record.
| Changes D0, D2, D3 and what the arrival effect and the look-ahead
| change.
        CHANGES func_0B0220, d0, d2, d3, a2, func_0AFD0E, func_0B2FEE
func_0B0220:
        tst.b   (second_record_active).w
        beq.s   .convert
        tst.b   (alt_character_flag).w
        beq.s   .done                      | the main character is controlled
        bsr.w   func_0AFD0E                | the arrival effect on the second character
        clr.b   (alt_character_flag).w
        move.l  a2,(player_other_ptr).w
        lea     (player_record_a).w,a2
        move.l  a2,(player_object_ptr).w
        clr.b   player_control_lock(a2)
        move.w  (camera_x).w,d2
        move.w  (camera_y).w,d3
        move.w  player_x(a2),d0
        jsr     (func_0B2FEE).l            | the look-ahead for the main character
.convert:
        move.b  #19,object_kind+1(a0)
        move.b  #19,object_layout_word+1(a0)
        move.b  #19,object_type_index(a0)
        move.w  #76,object_anim_step(a0)
        move.b  #1,object_frame_timer(a0)
        st      object_dispatch_stop(a0)
        bset    #7,object_type_flags_b(a0)
.done:  rts
        ENDS_AT func_0B0220, 0x0B0220, 0x0B027E

| The level-loop switch (kind 57): sound 37, the sparkle, and the request
| that makes the level loop run its message body. The object stays.
| Clobbers what the sparkle does.
| D0 is saved around the sound call.
        CHANGES func_0B027E, func_0A4D0C
func_0B027E:
        move.l  d0,-(sp)
        moveq   #37,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        jsr     (func_0A4D0C).l            | the sparkle
        move.b  #0xFF,(level_loop_flags+2).w
        rts
        ENDS_AT func_0B027E, 0x0B027E, 0x0B0298
