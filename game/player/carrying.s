| Firing the held weapon, the drops of the carried items as new kind-8
| objects (or, for a carry mode, an effect), the use of the carry-mode item
| and the release of the attached object: where it is let go and how it
| is launched.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B5270
| Fires one shot of the player's weapon: at most one every ten calls, and
| only while fewer of its shots are alive than the player's limit. A shot
| plays two sounds and raises the firing counter the held weapon's smoke
| runs on.
| In: A0 = player record. Out: none. Changes D0, D1 (and what the shot
| count changes).
| The list names D0 and D1; the shot count func_0A8CBA and the shot
| spawn func_0A5D38 it calls change D2-D7 and A1-A5 as well (A0 is saved
| around the spawn).
        CHANGES func_0B5270, d0, d1, d2, d3, d4, d5, d6, d7, a1, a2, a3, a4, a5
func_0B5270:
        tst.b   shot_cooldown(a0)
        beq.s   .ready
        subq.b  #1,shot_cooldown(a0)
        rts
.ready: jsr     (func_0A8CBA).l            | D1: live shots of this weapon
        cmp.b   weapon_level(a0),d1
        bcc.s   .done                      | at the limit: the cool-down stays 0
        move.l  a0,-(sp)
        jsr     (func_0A5D38).l
        movea.l (sp)+,a0
        move.l  d0,-(sp)
        moveq   #56,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.l  d0,-(sp)
        moveq   #18,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        move.w  (shot_state).w,d0
        addi.w  #11,d0
        cmpi.w  #250,d0
        bls.s   .count
        move.w  #250,d0
.count: move.w  d0,(shot_state).w
        subi.w  #11,d0
        move.w  d0,(shot_state_mark).w
        move.b  #10,shot_cooldown(a0)
        subq.b  #1,shot_cooldown(a0)
.done:  rts
        ENDS_AT func_0B5270, 0x0B5270, 0x0B52D4

| Drops the item the player held when it was hit: object $080F for a
| negative item byte, $0824 otherwise, at the side point and the top of
| the box, moving with the player.
| In: A0 = player record. Out: A5 = the new object. Changes D0, D3, D4, D6
| and what the kind-8 spawn changes.
        CHANGES func_0B52D4, d0, d3, d4, d6, a5, func_0A5DAE, func_0B538A
func_0B52D4:
        move.w  #0x0824,d0
        tst.b   object_form(a0)
        bpl.s   .type
        move.w  #0x080F,d0
.type:  clr.b   object_form(a0)
        move.w  side_x(a0),d3
        move.w  player_y(a0),d6
        sub.w   object_height(a0),d6
        moveq   #0,d4
        jsr     (func_0A5DAE).l
        movea.l (last_spawned_object).w,a5
        move.b  #0xFF,object_contact_mark(a5)
        bset    #7,object_type_flags_b(a5)
        bra.w   func_0B538A
        ENDS_AT func_0B52D4, 0x0B52D4, 0x0B530E

| Drops the first item flag's object ($080C) 8 pixels left of the player,
| moving with the player; on the ground and unhurt it stands at the
| player's X instead.
| In: A0 = player record. Out: A5 = the new object, D0.w = $080C.
| Changes D1-D4, D6.
        CHANGES func_0B530E, d0, d1, d2, d4, a5, func_0B537A, func_0B538A
func_0B530E:
        clr.b   player_fuel_icon(a0)
        clr.b   object_type_index(a0)
        move.w  #0x080C,d0
        moveq   #-8,d1
        moveq   #0,d2
        moveq   #0,d4
        bsr.w   func_0B537A
        movea.l (last_spawned_object).w,a5
        st      object_contact_mark(a5)
        bset    #7,object_type_flags_b(a5)
        bsr.w   func_0B538A
        tst.w   player_state_word(a0)
        bne.s   .done
        tst.b   object_airborne(a0)
        bne.s   .done
        addq.w  #8,object_x(a5)
.done:  rts
        ENDS_AT func_0B530E, 0x0B530E, 0x0B5346

| The same for the bouncing item ($080D).
| In: A0 = player record. Out: A5 = the new object, D0.w = $080D.
| Changes D1-D4, D6.
        CHANGES func_0B5346, d0, d1, d2, d4, a5, func_0B537A, func_0B538A
func_0B5346:
        clr.b   player_bounce_item(a0)
        clr.b   object_type_index(a0)
        move.w  #0x080D,d0
        moveq   #-8,d1
        moveq   #0,d2
        moveq   #0,d4
        bsr.s   func_0B537A
        movea.l (last_spawned_object).w,a5
        st      object_contact_mark(a5)
        bset    #7,object_type_flags_b(a5)
        bsr.s   func_0B538A
        tst.w   player_state_word(a0)
        bne.s   .done
        tst.b   object_airborne(a0)
        bne.s   .done
        addq.w  #8,object_x(a5)
.done:  rts
        ENDS_AT func_0B5346, 0x0B5346, 0x0B537A

| Spawns a kind-8 object at an offset from a record's position.
| In: A0 = the record, D0.w = object word, D1.w/D2.w = X/Y offset, D4 and
| shared_params as the kind-8 spawn takes them. Out: D3.w = X + D1, D6.w
| = Y + D2 (upper words kept), then the kind-8 spawn's own results (the
| new object in last_spawned_object).
        CHANGES func_0B537A, d3, d6, func_0A5DAE
func_0B537A:
        move.w  object_x(a0),d3
        add.w   d1,d3
        move.w  object_y(a0),d6
        add.w   d2,d6
        jmp     (func_0A5DAE).l
        ENDS_AT func_0B537A, 0x0B537A, 0x0B538A

| Gives a dropped object the player's motion of this frame. The speeds are
| the motion longs as they lie in the record: X takes the X and Y motion
| words as whole part and fraction, Y the Y motion word and the two
| direction bytes. Dropped on the ground it falls from rest instead.
| In: A0 = player record, A5 = the object. Out: none. Changes nothing else.
        CHANGES func_0B538A
func_0B538A:
        move.l  player_motion_x(a0),object_x_speed(a5)
        move.b  player_motion_x_dir(a0),object_x_dir(a5)
        move.b  object_airborne(a0),object_airborne(a5)
        beq.s   .ground
        move.b  player_motion_y_dir(a0),object_y_dir(a5)
        move.l  player_motion_y(a0),object_y_speed(a5)
        rts
.ground:
        clr.l   object_y_speed(a5)
        clr.b   object_y_dir(a5)
        move.b  #0xFF,object_airborne(a5)
        rts
        ENDS_AT func_0B538A, 0x0B538A, 0x0B53BC

| Drops the item of carry mode 1 as the kind-8 object of type $1F.
| In: A0 = player record. Out: D0.w = $081F, and the shared drop's results.
        CHANGES func_0B53BC, d0, func_0B53C6
func_0B53BC:
        move.w  #0x081F,d0
        bra.s   func_0B53C6

| Drops the item of carry mode 2 as the kind-8 object of type $20, running
| on into the shared drop.
| In: A0 = player record. Out: D0.w = $0820, and the shared drop's results.
        CHANGES func_0B53C2, d0, func_0B53C6
func_0B53C2:
        move.w  #0x0820,d0
        ENDS_AT func_0B53BC, 0x0B53BC, 0x0B53C6

| Drops the item of carry mode 1 or 2 above the player's hands, on the
| side it faces, and lets the player fall.
| In: A0 = player record, D0.w = the item's object word. Out: A5 = the new
| object. Changes D1-D4, D6 and what the airborne step changes.
        CHANGES func_0B53C6, d1, d2, d4, a5, func_0B537A, func_0B53F6
func_0B53C6:
        clr.b   player_carry_mode(a0)
        clr.b   object_type_index(a0)
        st      player_third_latch(a0)
        moveq   #4,d1
        tst.b   object_facing_x(a0)
        bne.s   .side
        moveq   #-4,d1
.side:  moveq   #-33,d2
        moveq   #0,d4
        bsr.s   func_0B537A
        movea.l (last_spawned_object).w,a5
        st      object_contact_mark(a5)
        bset    #7,object_type_flags_b(a5)
        move.w  #56,dropped_item_delay(a5)
| Runs on into the fall.

| Starts the player's fall from rest after a carry-mode drop.
| In: A0 = player record. Out: as the airborne step.
        AT      0x0B53F6
        CHANGES func_0B53F6, func_0B510E
func_0B53F6:
        st      object_airborne(a0)
        clr.l   object_y_speed(a0)
        clr.b   object_y_dir(a0)
        bra.w   func_0B510E
        ENDS_AT func_0B53C6, 0x0B53C6, 0x0B5406

| Ends the carry mode with a puff (effect 17) above the hands instead of
| an object, with a sound, and lets the player fall.
| In: A0 = player record. Out: as the airborne step. Changes D0-D3.
        CHANGES func_0B5406, d0, d1, d2, d3, func_0A4DF4, func_0B53F6
func_0B5406:
        move.w  player_x(a0),d1
        addq.w  #4,d1
        tst.b   object_facing_x(a0)
        bne.s   .side
        subq.w  #8,d1
.side:  subi.w  #12,d1
        move.w  player_y(a0),d2
        subi.w  #41,d2
        addq.w  #4,d2
        move.w  #17,d0
        moveq   #0,d3
        jsr     (func_0A4DF4).l
        move.l  d0,-(sp)
        moveq   #56,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        clr.b   player_carry_mode(a0)
        clr.b   object_type_index(a0)
        bra.s   func_0B53F6
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B5442 - 0x0B5406 - (. - func_0B5406)) / 2, 2, 0x4AFC
        ENDS_AT func_0B5406, 0x0B5406, 0x0B5442

| Lets go of a contact-kind-10 object (the fuel pack): beside the player,
| on the side away from its facing, 6 pixels up; the fuel goes with it
| and the carry mode ends.
| In: A0 = player record, A1 = the object. Out: as func_0B5546.
        CHANGES func_0B5442, d0, d1, func_0B5546
func_0B5442:
        moveq   #-15,d0
        tst.b   object_facing_x(a0)
        bne.s   .side
        moveq   #15,d0
.side:  add.w   player_x(a0),d0
        move.w  player_y(a0),d1
        subq.w  #6,d1
        move.b  object_fuel_used(a0),held_setting(a1)
        clr.b   player_carry_mode(a0)
        clr.b   object_type_index(a0)
        clr.b   object_fuel_used(a0)
        st      player_y_mark(a0)
        bra.w   func_0B5546
        ENDS_AT func_0B5442, 0x0B5442, 0x0B546E

| Lets go of the held weapon (contact kind 9): its weapon word goes with
| it and the firing counter stops.
| In: A0 = player record, A1 = the object. Out: as func_0B5510.
        CHANGES func_0B546E, func_0B5510
func_0B546E:
        clr.w   (shot_state).w
        move.w  object_weapon(a0),held_setting(a1)
        bra.w   func_0B5510
        ENDS_AT func_0B546E, 0x0B546E, 0x0B547C

| Lets go of a contact-kind-16 object, marking its first release.
| In: A0 = player record, A1 = the object. Out: as func_0B5510.
        CHANGES func_0B547C, func_0B5510
func_0B547C:
        tst.w   held_letgo_count(a1)
        bne.s   .go
        move.w  #1,held_letgo_count(a1)
        st      held_letgo_mark(a1)
.go:    bra.w   func_0B5510
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B5496 - 0x0B547C - (. - func_0B547C)) / 2, 2, 0x4AFC
        ENDS_AT func_0B547C, 0x0B547C, 0x0B5496

| Lets go of a contact-kind-8 object; the second character, chosen at the
| start, marks it as let go the first time.
| In: A0 = player record, A1 = the object. Out: as func_0B5510.
        CHANGES func_0B5496, func_0B5510
func_0B5496:
        tst.b   (alt_character_flag).w
        beq.s   .go
        tst.b   (character_select).w
        beq.s   .go
        tst.w   held_letgo_mark(a1)
        bne.s   .go
        st      held_letgo_mark(a1)
.go:    bra.s   func_0B5510
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B54BA - 0x0B5496 - (. - func_0B5496)) / 2, 2, 0x4AFC
        ENDS_AT func_0B5496, 0x0B5496, 0x0B54BA

| Lets go of a contact-kind-11 object (the glider): the main character
| gliding lets it go above its head, 4 pixels to the side it faces.
| In: A0 = player record, A1 = the object. Out: as func_0B5546.
        CHANGES func_0B54BA, d0, d1, func_0B5546, func_0B5510
func_0B54BA:
        tst.b   (alt_character_flag).w
        bne.s   .point
        tst.b   player_glide(a0)
        beq.s   .point
        move.w  player_x(a0),d0
        addq.w  #4,d0
        tst.b   object_facing_x(a0)
        bne.s   .side
        subq.w  #8,d0
.side:  move.w  player_y(a0),d1
        subi.w  #41,d1
        bra.s   func_0B5546
.point: bra.s   func_0B5510
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B54E0 - 0x0B54BA - (. - func_0B54BA)) / 2, 2, 0x4AFC
        ENDS_AT func_0B54BA, 0x0B54BA, 0x0B54E0

| Releases the object attached to the player through the release handler
| of its type: 9, 10, 16, 8 and 11 have their own, every other type the
| general one, which follows.
| In: A0 = player record. Out: A1 = the attached object, and the
| handler's results.
        CHANGES func_0B54E0, a1, func_0B546E, func_0B5442, func_0B547C, func_0B5496, func_0B54BA, func_0B5510
func_0B54E0:
        movea.l player_attached(a0),a1
        cmpi.b  #9,object_type_index(a1)
        beq.s   func_0B546E
        cmpi.b  #10,object_type_index(a1)
        beq.w   func_0B5442
        cmpi.b  #16,object_type_index(a1)
        beq.w   func_0B547C
        cmpi.b  #8,object_type_index(a1)
        beq.s   func_0B5496
        cmpi.b  #11,object_type_index(a1)
        beq.s   func_0B54BA
        ENDS_AT func_0B54E0, 0x0B54E0, 0x0B5510

| The release point of the attached object: for the main character where
| its hands were last drawn, for the second character 4 and 5 pixels
| along its facing. Runs on into the release.
| In: A0 = player record, A1 = the object. Out: as func_0B5546.
        CHANGES func_0B5510, d0, d1, d2, d3, func_0B5546
func_0B5510:
        tst.b   (alt_character_flag).w
        bne.s   .second
        move.w  player_shot_origin_x(a0),d0
        subi.w  #120,d0
        move.w  player_shot_origin_y(a0),d1
        subi.w  #128,d1
        bra.s   func_0B5546
.second:
        moveq   #4,d2
        tst.b   object_facing_x(a0)
        bpl.s   .x
        moveq   #-4,d2
.x:     moveq   #5,d3
        tst.b   object_facing_y(a0)
        bpl.s   .y
        moveq   #-5,d3
.y:     move.w  player_x(a0),d0
        add.w   d2,d0
        move.w  player_y(a0),d1
        add.w   d3,d1
| Runs on into the release.

| Lets the attached object go at a point and launches it. Hurt, it leaves
| with the player's motion alone; the main character holding Up adds a
| push, holding Down drops it with the horizontal motion; otherwise it is
| thrown (a glider less hard, the second character at half strength
| unless chosen at the start and steered). After the launch of the hurt
| and Up paths A1 holds what the launch leaves there, not the object.
| In: A0 = player record, A1 = the object, D0.w/D1.w = X/Y.
| Out: none. Changes D0-D7, A1.
        AT      0x0B5546
| The list names D0-D7 and A1; the launch helpers func_0B08B2 and
| func_0B0984 also leave A2-A5 at the object's direction and speed fields.
        CHANGES func_0B5546, d0, d1, d2, d3, d4, d5, d6, d7, a1, func_0B55F2, func_0B08B2, func_0B0984
func_0B5546:
        bsr.w   func_0B55F2
        move.b  object_facing_x(a0),object_facing_x(a1)
        move.b  object_facing_y(a0),object_facing_y(a1)
        st      object_airborne(a1)
        tst.w   player_state_word(a0)
        beq.s   .unhurt
        moveq   #0,d7
        bra.s   .launch
.unhurt:
        tst.b   (alt_character_flag).w
        bne.s   .mark
        tst.b   (button_up).w
        beq.s   .down
        st      object_ridden(a1)
        moveq   #7,d7
        bra.s   .launch
.down:  tst.b   (button_down).w
        beq.s   .mark
        move.b  player_motion_x_dir(a0),object_x_dir(a1)
        move.l  player_motion_x(a0),object_x_speed(a1)
        clr.b   object_y_dir(a1)
        clr.l   object_y_speed(a1)
        bra.s   .let_go
.launch:
        move.l  a0,-(sp)
        exg     a0,a1
        jsr     (func_0B08B2).l
        movea.l (sp)+,a0
        bra.s   .kind
.mark:  st      object_ridden(a1)
        moveq   #7,d7
.kind:  cmpi.b  #11,object_type_index(a1)
        bne.s   .second
        moveq   #2,d7
.second:
        tst.b   (alt_character_flag).w
        beq.s   .throw
        tst.b   (character_select).w
        beq.s   .halve
        moveq   #0x0C,d6
        and.b   (joypad_buttons).w,d6
        bne.s   .throw
.halve: lsr.w   #1,d7
.throw: movem.l a0-a1,-(sp)
        exg     a0,a1
        jsr     (func_0B0984).l
        movem.l (sp)+,a0-a1
        cmpi.b  #11,object_type_index(a1)
        bne.s   .let_go
        clr.w   object_ridden(a1)
.let_go:
        clr.w   attached_kind(a0)
        clr.l   player_attached(a0)
        st      player_third_latch(a0)
        rts

| Places the object at a point: position, start point and box origin (8
| left and 16 up of it); its contact state starts over.
| In: A1 = the object, D0.w/D1.w = X/Y. Out: D0.w = X - 8, D1.w = Y - 16.
        AT      0x0B55F2
        CHANGES func_0B55F2, d0, d1
func_0B55F2:
        move.w  d0,object_x(a1)
        move.w  d1,object_y(a1)
        move.w  d0,object_start_x(a1)
        move.w  d1,object_start_y(a1)
        subq.w  #8,d0
        subi.w  #16,d1
        move.w  d0,object_box_left(a1)
        move.w  d1,object_box_top(a1)
        clr.b   object_contact_state(a1)
        rts
        ENDS_AT func_0B5510, 0x0B5510, 0x0B5614

| Uses the carry-mode item: a new object $0409 at the player, unless an
| object of contact kind 9 is still about.
| In: A0 = player record. Out: D0 = 1 when it spawned, else 0. Changes D1,
| D3, D6.
| The list names D0, D1, D3 and D6; the count func_0A8CE6 changes D2, A4
| and A5 as well.
        CHANGES func_0B5614, d0, d1, d3, d6, func_0A8CE6, func_0A59AE
func_0B5614:
        moveq   #9,d0
        jsr     (func_0A8CE6).l
        tst.w   d1
        beq.s   .spawn
        moveq   #0,d0
        rts
.spawn: move.w  player_x(a0),d3
        move.w  player_y(a0),d6
        move.w  #0x0409,d0
        jsr     (func_0A59AE).l
        moveq   #1,d0
        rts
| The room up to the next routine holds nothing this program reaches.
        .fill   (0x0B563A - 0x0B5614 - (. - func_0B5614)) / 2, 2, 0x4AFC
        ENDS_AT func_0B5614, 0x0B5614, 0x0B563A
