| The contacts that put the player into a carry mode or give it one of the
| two carried items: carry mode 3 (contact kind 10, the object stays held),
| the jumping and the pushing item (kinds 12 and 13, deleted for good), and
| carry modes 1 and 2 (kinds 31 and 32, removed so that they can spawn
| again). Each is entered from the contact dispatch with A0 = the object,
| A2 = the current player record and D1/Z = the action button (Z clear
| while it counts as held); a refusal returns to the dispatch's caller.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AFB04
| Carry mode 3 (kind 10), with the button, when the player and the object
| face the same way and the player faces the object (an object at or left
| of the player's X needs a player facing left, one to its right a player
| not facing left). The player's fuel used becomes the object's fuel byte;
| a full object (byte not negative) also clears the thrust counters. Then
| the first-time message and the object is held. Out: D0 = 3, D1.b = the
| facing; clobbers what the carry-mode start and the attach do.
        CHANGES func_0AFB04, d0, d1, func_0AFB56, func_0B3812, func_0B02D6
func_0AFB04:
        beq.s   func_0AFB56                | the button is not held
        move.b  object_facing_x(a2),d1
        cmp.b   object_facing_x(a0),d1
        bne.s   func_0AFB56
        move.w  player_x(a0),d0
        cmp.w   player_x(a2),d0
        bhi.s   .on_the_right
        tst.b   d1
        bne.s   .take                      | on the left: the player faces left
        rts
.on_the_right:
        tst.b   d1
        bmi.s   func_0AFB56                | the player faces away
.take:  moveq   #3,d0
        move.b  d0,player_action(a2)
        jsr     (func_0B3812).l            | carry mode 3, airborne
        move.b  held_setting(a0),object_fuel_used(a2)
        bmi.s   .message
        clr.w   player_fuel_word(a2)
        clr.w   player_empty_jump_count(a2)
        clr.w   player_thrust_count(a2)
.message:
        tst.b   (first_time_fuel_pack).w
        bne.s   .hold
        st      (first_time_fuel_pack).w
        move.l  #fuel_pack_message,(sequence_pointer).w
.hold:  bra.w   func_0B02D6
        ENDS_AT func_0AFB04, 0x0AFB04, 0x0AFB56

| The handlers' shared refusal: a bare return.
        CHANGES func_0AFB56
func_0AFB56:
        rts

| The pushing item (kind 12), no button needed, refused while the second
| character is controlled, an action is under way or with a protection
| level, and outside the stand window. The player gets the item, the
| action $F0 and a push of 8.0 pixels a frame toward its facing with its
| walking speed stopped; the object is deleted for good.
| Changes D0 and what the stand test (D1) and the deletion change.
        CHANGES func_0AFB58, d0, func_0AFB56, func_0B0318, func_0B02BE
func_0AFB58:
        tst.b   (alt_character_flag).w
        bne.s   func_0AFB56
        tst.b   player_action(a2)
        bne.s   func_0AFB56
        tst.b   player_protect_count(a2)
        bne.s   func_0AFB56
        jsr     (func_0B0318).l            | the stand test
        beq.s   func_0AFB56
        st      player_fuel_icon(a2)
        move.b  #0xF0,player_action(a2)
        move.l  #0x00080000,player_momentum(a2)
        move.b  player_aim_facing(a2),player_momentum_dir(a2)
        clr.l   player_push2(a2)
        clr.b   player_push2_dir(a2)
        clr.b   object_ride_failed(a0)
        jmp     (func_0B02BE).l
        ENDS_AT func_0AFB58, 0x0AFB58, 0x0AFB9C

| The jumping item (kind 13), refused as the pushing item. The player gets
| the item and the action $F1; on the ground it jumps at 4.5 pixels a
| frame straight up (the airborne step runs on the player, the object
| pointer parked in USP meanwhile, so USP keeps it) with animation step 6,
| in the air only animation step 18. Its bounce fields are cleared, the
| first-time message shown and the object deleted for good.
| Changes D0, USP and what the stand test (D1), the airborne step and
| the deletion change.
        CHANGES func_0AFB9C, d0, usp, func_0AFB56, func_0B0318, func_0B510E, func_0B02BE
func_0AFB9C:
        tst.b   (alt_character_flag).w
        bne.s   func_0AFB56
        tst.b   player_action(a2)
        bne.s   func_0AFB56
        tst.b   player_protect_count(a2)
        bne.s   func_0AFB56
        bsr.w   func_0B0318                | the stand test
        beq.s   func_0AFB56
        st      player_bounce_item(a2)
        move.b  #0xF1,player_action(a2)
        tst.b   object_airborne(a2)
        bne.s   .in_the_air
        move.l  #0x00048000,object_y_speed(a2)
        st      object_y_dir(a2)           | upward
        clr.b   object_surface_angle(a2)
        move.l  a0,usp
        movea.l a2,a0
        jsr     (func_0B510E).l            | airborne
        move.l  usp,a0
        move.w  #6,object_anim_step(a2)
        bra.s   .bounce_fields
.in_the_air:
        move.w  #18,object_anim_step(a2)
.bounce_fields:
        clr.b   player_air_counter(a2)
        clr.w   player_grab_stance(a2)
        clr.b   player_script_byte(a2)
        tst.b   (first_time_jump_item).w
        bne.s   .delete
        st      (first_time_jump_item).w
        move.l  #jump_item_message,(sequence_pointer).w
.delete:
        jmp     (func_0B02BE).l
        ENDS_AT func_0AFB9C, 0x0AFB9C, 0x0AFC12

        CODE    0x0AFE96
| Carry mode 1 (kind 31), with the button, refused while the second
| character is controlled, with a protection level or either carried item
| (tested in that order) and unless the player is right below the object.
| The player starts carry mode 1 with its vertical speed 0 upward, the
| first-time message is shown and the object removed so that it can spawn
| again. Out: D0 = 1; clobbers what the neighbours do.
        CHANGES func_0AFE96, d0, func_0AFB56, func_0B0340, func_0B3812, func_0B02CA
func_0AFE96:
        beq.s   .done                      | the button is not held
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.b   player_protect_count(a2)
        bne.s   .done
        tst.b   player_bounce_item(a2)
        bne.s   .done
        tst.b   player_fuel_icon(a2)
        bne.s   .done
        jsr     (func_0B0340).l            | the below test
        beq.s   .done
        move.b  #1,player_action(a2)
        moveq   #1,d0
        jsr     (func_0B3812).l            | carry mode 1, airborne
        clr.l   object_y_speed(a2)
        move.b  #0xFF,object_y_dir(a2)
        tst.b   (first_time_lift_pack).w
        bne.s   .remove
        move.b  #0xFF,(first_time_lift_pack).w
        move.l  #lift_pack_message,(sequence_pointer).w
.remove:
        jmp     (func_0B02CA).l
.done:  rts
        ENDS_AT func_0AFE96, 0x0AFE96, 0x0AFEEC

| Carry mode 2 (kind 32): as carry mode 1, without the vertical speed and
| without a message. Out: D0 = 2; clobbers what the neighbours do.
        CHANGES func_0AFEEC, d0, func_0AFB56, func_0B0340, func_0B3812, func_0B02CA
func_0AFEEC:
        beq.s   .done                      | the button is not held
        tst.b   (alt_character_flag).w
        bne.s   .done
        tst.b   player_protect_count(a2)
        bne.s   .done
        tst.b   player_bounce_item(a2)
        bne.s   .done
        tst.b   player_fuel_icon(a2)
        bne.s   .done
        jsr     (func_0B0340).l            | the below test
        beq.s   .done
        move.b  #2,player_action(a2)
        moveq   #2,d0
        jsr     (func_0B3812).l            | carry mode 2, airborne
        jmp     (func_0B02CA).l
.done:  rts
        .rept   2
        illegal
        .endr
        ENDS_AT func_0AFEEC, 0x0AFEEC, 0x0AFF28
