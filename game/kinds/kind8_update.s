| The update of a kind-8 object, the last kind the object loop runs. It
| ties the object to its row of kind8_type_table, deals with the shots
| the player launched once they leave the view, the frozen and hidden
| states, the objects that ride another record or that the player
| carries, and the distance from the view; then it runs one of the
| sinking step, the flight (with the pool-B pieces and the other objects
| met on the way) or the ground dispatch, and last the contact with the
| player. An object out of range is handed to func_0A6EAA, which keeps it
| frozen or removes it.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A65A8
| The draw rule func_0A8EFC is pushed first, so every later RTS, this
| routine's own or that of a routine it jumps to (the type step, the
| deletion, the out-of-range handling), lands there.
| In: A0 = the object, A2 = the current player record. Out: A1 =
| kind8_aux_table, A3 = the object's row. Changes A1, A3, A5 and what
| the routines it runs change (D0-D7 and A4 as they leave them), the draw
| rule that its return lands in among them.
        CHANGES func_0A65A8, a1, a3, a5, func_0B07BE, func_0A6F62, func_0A6BCC, func_0A8B62, func_0B082C, func_0A6EAA, func_0A8E36, func_0A6B18, func_0A6730, func_0A4802, func_0AEC92, func_0B09F0, func_0A68D2, func_0AF4D2, func_0A8EFC
func_0A65A8:
        pea     func_0A8EFC(pc)
        lea     (kind8_aux_table).l,a1
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        lsl.w   #4,d0
        lea     (kind8_type_table).l,a3
        adda.w  d0,a3
        move.l  a3,object_impact_params(a0)
        clr.w   (ground_flag).w
| A shot the player launched is deleted once it has left the view; until
| then no state rule applies to it.
        tst.b   object_impact_budget(a0)
        ble.s   .states
        jsr     (func_0B07BE).l
        tst.b   (object_no_draw_flag).w
        beq.w   .held_test
        SPLIT   -4
        bra.w   func_0A6F62
| Still (13) goes on to the distance; touched (10) and hidden (1, never
| drawn) run only the type step.
.states:
        move.b  object_contact_state(a0),d0
        cmpi.b  #kind8_state_still,d0
        beq.s   .held_test
        cmpi.b  #kind8_state_touched,d0
        beq.s   .type_only
        cmpi.b  #kind8_state_hidden,d0
        bne.s   .carried
        st      (object_no_draw_flag).w
.type_only:
        SPLIT   -4
        bra.w   func_0A6BCC
| Carried by the current player (9): dropped when the player's word +196
| is set, else never measured against the view.
.carried:
        cmpi.b  #kind8_state_carried,d0
        bne.s   .on_owner
        move.b  #1,(ground_flag).w
        movea.l object_owner(a0),a5
        cmpa.l  a2,a5
        bne.s   .held_test
        tst.w   player_state_word(a5)
        beq.s   .in_range
        bra.s   .drop
| On an owner (8): dropped when the owner is freed or has bit 0 of its
| object_type_flags_2; at an anchor (7): dropped when the owner's box top
| is negative. Otherwise the object rides.
.on_owner:
        cmpi.b  #kind8_state_on_owner,d0
        bne.s   .anchored
        movea.l object_owner(a0),a5
        tst.b   object_kind(a5)
        bmi.s   .drop
        btst    #0,object_type_flags_2(a5)
        bne.s   .drop
        st      (ground_flag).w
        bra.s   .held_test
.anchored:
        cmpi.b  #kind8_state_anchored,d0
        bne.s   .held_test
        movea.l object_owner(a0),a5
        tst.w   object_box_top(a5)
        bmi.s   .drop
        st      (ground_flag).w
        bra.s   .held_test
.drop:  bsr.w   func_0A8B62
| The object the player holds is never measured. A riding object is
| measured but never counted out of range, and neither is any but a
| still one while layer_a's word +18 is set. 368 pixels beside the view
| or 400 above or below it is out of range; so is lying past a side's
| margin for an object without a layout slot. One with a slot stays still
| there this frame.
.held_test:
        cmpa.l  ride_target(a2),a0
        beq.s   .in_range
        jsr     (func_0B082C).l
        tst.b   (ground_flag).w
        bne.s   .in_range
        tst.w   (layer_a+layer_geom_18).w
        beq.s   .measure
        cmpi.b  #kind8_state_still,object_contact_state(a0)
        bne.s   .in_range
.measure:
        cmpi.w  #0x170,d4
        bhs.s   .away
        cmpi.w  #0x190,d5
        bhs.s   .away
        tst.l   (offscreen_side_flags).w
        beq.s   .in_range
        tst.l   object_layout_slot(a0)
        bne.s   .contact
.away:  SPLIT   -4
        bra.w   func_0A6EAA
| In range: the count out of range starts again, and one of the three
| motions runs, each ending in the type step and the closing routine.
| After the sinking step the animation choice runs whether or not the
| step removed the object.
.in_range:
        clr.b   object_away_count(a0)
        cmpi.b  #kind8_state_sinking,object_contact_state(a0)
        bne.s   .airborne
        bsr.w   func_0A8E36
        bsr.w   func_0A6B18
        bra.s   .contact
| In the air: the flight, then the pool-B pieces (a touch hands the piece
| and its part on in shared_params, and the contact step goes on at
| piece_touch_resume when neither of its probes hits), then the other
| objects; a freed object ends the update after each.
.airborne:
        tst.b   object_airborne(a0)
        beq.s   .ground
        bsr.w   func_0A6730
        tst.b   object_kind(a0)
        bmi.s   .done
        bsr.w   func_0A4802
        ble.s   .objects
        move.l  a4,(shared_params).w
        move.l  a5,(shared_params+4).w
        lea     (piece_touch_resume).l,a5
        jsr     (func_0AEC92).l
        tst.b   object_kind(a0)
        bmi.s   .done
.objects:
        jsr     (func_0B09F0).l
        tst.b   object_kind(a0)
        bmi.s   .done
        bra.s   .contact
.ground:
        bsr.w   func_0A68D2
| The player's contact, for a live, drawn object the player does not
| hold.
.contact:
        tst.b   object_kind(a0)
        bmi.s   .done
        tst.b   (object_no_draw_flag).w
        bne.s   .done
        cmpa.l  ride_target(a2),a0
        beq.s   .done
        jsr     (func_0AF4D2).l
.done:  SPLIT   -4
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0A6730 - 0x0A65A8 - (. - func_0A65A8)) / 2, 2, 0x4AFC
        ENDS_AT func_0A65A8, 0x0A65A8, 0x0A6730

        CODE    0x0A6EAA
| A kind-8 object out of range, reached by a jump from func_0A65A8 so
| that the return lands in the draw rule. A layout object still at its
| spawn point is removed at once (the layout places it anew); a type whose
| row does not keep it is deleted. An airborne object counts one period
| each 32 frames and is removed at the 32nd; any object 480 pixels or more
| beside the player, or 448 or more above or below, is removed. Otherwise
| it stays where it is, still, this frame.
| In: A0 = the object, A2 = the current player record, A3 = the object's
| row of kind8_type_table. Out: none. Changes what the removal and the
| deletion change (D0, used for the tests, among it).
        CHANGES func_0A6EAA, func_0A6F0A, func_0A6F62
func_0A6EAA:
        tst.l   object_layout_slot(a0)
        beq.s   .keep
        move.l  object_start_x(a0),d0      | and object_start_y
        cmp.l   object_spawn_x(a0),d0      | and object_spawn_y
        beq.w   func_0A6F0A
.keep:  tst.b   kind8_row_keep(a3)
        beq.w   func_0A6F62
        tst.b   object_airborne(a0)
        beq.s   .player_x
        move.b  (frame_counter+1).w,d0
        andi.b  #31,d0
        bne.s   .player_x
        addq.b  #1,object_away_count(a0)
        cmpi.b  #32,object_away_count(a0)
        bhs.w   func_0A6F0A
.player_x:
        move.w  (a2),d0                    | object_x
        sub.w   (a0),d0
        bpl.s   .x_apart
        neg.w   d0
.x_apart:
        cmpi.w  #480,d0
        bhs.w   func_0A6F0A
        move.w  object_y(a2),d0
        sub.w   object_y(a0),d0
        bpl.s   .y_apart
        neg.w   d0
.y_apart:
        cmpi.w  #448,d0
        bhs.w   func_0A6F0A
        rts
| The room up to the removal holds nothing this program reaches.
        .fill   (0x0A6F0A - 0x0A6EAA - (. - func_0A6EAA)) / 2, 2, 0x4AFC
        ENDS_AT func_0A6EAA, 0x0A6EAA, 0x0A6F0A
