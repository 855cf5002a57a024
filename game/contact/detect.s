| The contact entries of the objects' updates, which decide whether an
| object touches the current player this frame, and the dispatch by
| contact kind that hands a picked-up or collected object to its handler.
| Every entry takes A0 = the object and A2 = the current player record.
|
| Two tests decide a touch. The box test compares the object's box with
| the player's contact box of the frame (contact_box), unsigned and
| strictly, so touching edges do not overlap; a touch goes on to the
| contact resolution at $0AF620 with D0.w = the object's right edge,
| D1.w = its bottom edge and A5 = the object the resolution works on. The
| reach-point test, made only while the second character is controlled
| and its reach point is live, compares contact_point (with a band of 4
| pixels above and below it) with the object's box and fills the player's
| contact record. Nothing saves registers; every failed test returns
| through the bare return at $0AF912.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0AF4BE
| Contact entry of object kinds 4 to 7. An object with a linked object
| (first byte of object_link_group set) that hands its contacts on (bit 7
| of object_type_state) has its own box tested, and the resolution works
| on the linked object; any other goes through the common entry.
| In: A0 = the object, A2 = the player record. Out: as the entry taken.
        CHANGES func_0AF4BE, a5, func_0AF5C8, func_0AF4D2
func_0AF4BE:
        tst.b   object_link_group(a0)
        beq.s   func_0AF4D2
        tst.b   object_type_state(a0)
        bpl.s   func_0AF4D2
        movea.l object_link_group(a0),a5
        bra.w   func_0AF5C8
        ENDS_AT func_0AF4BE, 0x0AF4BE, 0x0AF4D2

| Common contact entry (also kind 8, with A3 = its kind8_type_table row).
| Only objects with bit 7 of object_type_flags_3 take part. While the
| second character is controlled with its reach point live (contact
| action negative) and no contact recorded, the reach point is tested
| first (not for an object in contact state 7 unless it is of kind 8);
| otherwise the player entry at $0AF5C6 decides. A reach-point hit sets
| the contact action to 2 and, unless the object refuses it (bit 3 of
| object_type_flags_2; for kind 8 a zero kind8_row_catch or a set
| object_ridden byte), records the contact, puts the object into contact
| state 10 and returns. A miss or a refused record goes on to the box
| test, without the player's gates and without a width check; a touch
| goes on to the resolution with A5 = A0.
| In: A0, A2 (A3 for kind 8). Out: D0-D5 changed by the tests.
        CHANGES func_0AF4D2, d0, d1, d2, d3, d4, d5, a5, func_0AF912, func_0AF5C6, func_0AF620
func_0AF4D2:
        tst.b   object_type_flags_3(a0)
        bpl.w   func_0AF912                | takes no part in contacts
        tst.b   (alt_character_flag).w
        beq.w   func_0AF5C6
        tst.b   player_contact_action(a2)
        bpl.w   func_0AF5C6                | no reach point live
        tst.w   player_contact_kind(a2)
        bne.w   func_0AF5C6                | a contact is already recorded
        cmpi.b  #8,object_kind(a0)
        beq.s   .reach
        cmpi.b  #7,object_contact_state(a0)
        beq.w   func_0AF5C6
.reach:
        andi.b  #0x1F,object_type_flags_b(a0)
        move.w  object_box_left(a0),d0
        move.w  d0,d1
        add.w   object_width(a0),d1
        move.w  object_box_top(a0),d2
        move.w  d2,d3
        add.w   object_height(a0),d3
        move.w  (contact_point+2).w,d4
        subq.w  #4,d4
        move.w  d4,d5
        addq.w  #8,d5
        cmp.w   (contact_point).w,d0
        bcc.s   .box                       | the point is not right of the left edge
        cmp.w   (contact_point).w,d1
        bls.s   .box                       | nor left of the right edge
        cmp.w   d5,d2
        bcc.s   .box                       | the box lies below the band
        cmp.w   d4,d3
        bls.s   .box                       | or above it
        move.b  #2,player_contact_action(a2)
        btst    #3,object_type_flags_2(a0)
        bne.s   .box
        cmpi.b  #8,object_kind(a0)
        bne.s   .record
        tst.b   kind8_row_catch(a3)
        beq.s   .box
        tst.b   object_ridden(a0)
        bne.s   .box
.record:
        clr.l   object_owner(a0)
        move.b  #10,object_contact_state(a0)
        move.w  object_kind(a0),player_contact_kind(a2)
        move.b  object_type_index(a0),contact_kind(a2)
        move.l  a0,player_contact_object(a2)
        move.w  (contact_point).w,d0
        sub.w   object_x(a0),d0
        move.w  d0,player_reach_dx(a2)
        move.w  (contact_point+2).w,d0
        sub.w   object_y(a0),d0
        move.w  d0,player_reach_dy(a2)
        rts
.box:   move.w  object_box_left(a0),d0
        cmp.w   (contact_box+8).w,d0
        bcc.w   func_0AF912
        add.w   object_width(a0),d0
        cmp.w   (contact_box).w,d0
        bls.w   func_0AF912
        move.w  object_box_top(a0),d1
        cmp.w   (contact_box+10).w,d1
        bcc.w   func_0AF912
        add.w   object_height(a0),d1
        cmp.w   (contact_box+2).w,d1
        bls.w   func_0AF912
        movea.l a0,a5
        bra.w   func_0AF620
        ENDS_AT func_0AF4D2, 0x0AF4D2, 0x0AF5C6

| Player entry of an object that is itself the touched one: A5 := A0,
| then on into the box entry.
        CHANGES func_0AF5C6, a5, func_0AF5C8
func_0AF5C6:
        movea.l a0,a5
        ENDS_AT func_0AF5C6, 0x0AF5C6, 0x0AF5C8

| Box entry. No contact while the player is losing a life or hurt (word
| player_state_word), has its control locked, or the object is in contact
| state 9; otherwise the contact bits 5 to 7 of object_type_flags_b are
| cleared, an object of width 0 never touches, and the box test decides.
| A touch runs on into the resolution with A5 as it came.
| In: A0 = the object whose box is tested, A2 = the player record,
| A5 = the object the resolution treats as touched. Out: D0.w = right
| edge, D1.w = bottom edge of the box as far as the test got.
        CHANGES func_0AF5C8, d0, d1, func_0AF912, func_0AF620
func_0AF5C8:
        tst.w   player_state_word(a2)
        bne.w   func_0AF912
        tst.b   player_control_lock(a2)
        bne.w   func_0AF912
        cmpi.b  #9,object_contact_state(a0)
        beq.w   func_0AF912
        andi.b  #0x1F,object_type_flags_b(a0)
        tst.w   object_width(a0)
        beq.w   func_0AF912
        move.w  object_box_left(a0),d0
        cmp.w   (contact_box+8).w,d0
        bcc.w   func_0AF912
        add.w   object_width(a0),d0
        cmp.w   (contact_box).w,d0
        bls.w   func_0AF912
        move.w  object_box_top(a0),d1
        cmp.w   (contact_box+10).w,d1
        bcc.w   func_0AF912
        add.w   object_height(a0),d1
        cmp.w   (contact_box+2).w,d1
        bls.w   func_0AF912
        ENDS_AT func_0AF5C8, 0x0AF5C8, 0x0AF620

        CODE    0x0AF912
| The common return of the contact entries: a bare return.
        CHANGES func_0AF912
func_0AF912:
        rts
        ENDS_AT func_0AF912, 0x0AF912, 0x0AF914

| Dispatch of a touched object to the handler of its contact kind
| (object_type_index) through contact_by_kind_table. An object that is
| ridden or marked (object_ridden word, object_contact_mark) goes nowhere.
| The handler gets D0 = contact kind x 4 and D1 = 1 with Z clear when the
| item action is held while contact_flag allows reporting it, else D1 = 0
| with Z set. The kind is not checked: kind 58 takes the first handler
| after the table, larger kinds land inside the handlers' code.
| In: A0 = the object, A2 = the player record.
        CHANGES func_0AF914, d0, d1, func_0B2122, func_0AF942, func_0AF946, func_0AF94A, func_0AF94E, func_0AF952, func_0AF956, func_0AF95A, func_0AF95E, func_0AF962, func_0AF966, func_0AF96A, func_0AF96E, func_0AF972, func_0AF976, func_0AF97A, func_0AF97E, func_0AF982, func_0AF986, func_0AF98A, func_0AF98E, func_0AF992, func_0AF996, func_0AF99A, func_0AF99E, func_0AF9A2, func_0AF9A6, func_0AF9AA, func_0AF9AE, func_0AF9B2, func_0AF9B6, func_0AF9BA, func_0AF9BE, func_0AF9C2, func_0AF9C6, func_0AF9CA, func_0AF9CE, func_0AF9D2, func_0AF9D6, func_0AF9DA, func_0AF9DE, func_0AF9E2, func_0AF9E6, func_0AF9EA, func_0AF9EE, func_0AF9F2, func_0AF9F6, func_0AF9FA, func_0AF9FE, func_0AFA02, func_0AFA06, func_0AFA0A, func_0AFA0E, func_0AFA12, func_0AFA16, func_0AFA1A, func_0AFA1E, func_0AFA22, func_0AFA26
func_0AF914:
        tst.b   object_contact_mark(a0)
        bne.w   func_0B2122
        tst.w   object_ridden(a0)
        bne.w   func_0B2122
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        lsl.w   #2,d0
        moveq   #0,d1
        tst.b   (item_action).w
        beq.s   .report
        tst.b   (contact_flag).w
        beq.s   .report
        moveq   #1,d1
.report:
        tst.w   d1
        jmp     func_0AF942(pc,d0.w)
        ENDS_AT func_0AF914, 0x0AF914, 0x0AF942

| contact_by_kind_table: the branch of each contact kind to its handler
| (the held objects of kinds 6-8, 11, 14, 16, 26, 28 and 30 share one, as
| do the weapon items of kinds 21 and 23).
        CHANGES func_0AF942, func_0AFA2A
func_0AF942:
        bra.w   func_0AFA2A                | contact kind 0
        CHANGES func_0AF946, func_0AFA34
func_0AF946:
        bra.w   func_0AFA34                | contact kind 1
        CHANGES func_0AF94A, func_0AFA3E
func_0AF94A:
        bra.w   func_0AFA3E                | contact kind 2
        CHANGES func_0AF94E, func_0AFA48
func_0AF94E:
        bra.w   func_0AFA48                | contact kind 3
        CHANGES func_0AF952, func_0AFAA2
func_0AF952:
        bra.w   func_0AFAA2                | contact kind 4
        CHANGES func_0AF956, func_0AFAD6
func_0AF956:
        bra.w   func_0AFAD6                | contact kind 5
        CHANGES func_0AF95A, func_0AFA9C
func_0AF95A:
        bra.w   func_0AFA9C                | contact kind 6
        CHANGES func_0AF95E, func_0AFA9C
func_0AF95E:
        bra.w   func_0AFA9C                | contact kind 7
        CHANGES func_0AF962, func_0AFA9C
func_0AF962:
        bra.w   func_0AFA9C                | contact kind 8
        CHANGES func_0AF966, func_0AFA6A
func_0AF966:
        bra.w   func_0AFA6A                | contact kind 9
        CHANGES func_0AF96A, func_0AFB04
func_0AF96A:
        bra.w   func_0AFB04                | contact kind 10
        CHANGES func_0AF96E, func_0AFA9C
func_0AF96E:
        bra.w   func_0AFA9C                | contact kind 11
        CHANGES func_0AF972, func_0AFB58
func_0AF972:
        bra.w   func_0AFB58                | contact kind 12
        CHANGES func_0AF976, func_0AFB9C
func_0AF976:
        bra.w   func_0AFB9C                | contact kind 13
        CHANGES func_0AF97A, func_0AFA9C
func_0AF97A:
        bra.w   func_0AFA9C                | contact kind 14
        CHANGES func_0AF97E, func_0AFC12
func_0AF97E:
        bra.w   func_0AFC12                | contact kind 15
        CHANGES func_0AF982, func_0AFA9C
func_0AF982:
        bra.w   func_0AFA9C                | contact kind 16
        CHANGES func_0AF986, func_0AFC6A
func_0AF986:
        bra.w   func_0AFC6A                | contact kind 17
        CHANGES func_0AF98A, func_0AFC80
func_0AF98A:
        bra.w   func_0AFC80                | contact kind 18
        CHANGES func_0AF98E, func_0AFC84
func_0AF98E:
        bra.w   func_0AFC84                | contact kind 19
        CHANGES func_0AF992, func_0AFD64
func_0AF992:
        bra.w   func_0AFD64                | contact kind 20
        CHANGES func_0AF996, func_0AFDE0
func_0AF996:
        bra.w   func_0AFDE0                | contact kind 21
        CHANGES func_0AF99A, func_0AFDA8
func_0AF99A:
        bra.w   func_0AFDA8                | contact kind 22
        CHANGES func_0AF99E, func_0AFDE0
func_0AF99E:
        bra.w   func_0AFDE0                | contact kind 23
        CHANGES func_0AF9A2, func_0AFDBA
func_0AF9A2:
        bra.w   func_0AFDBA                | contact kind 24
        CHANGES func_0AF9A6, func_0AFDCC
func_0AF9A6:
        bra.w   func_0AFDCC                | contact kind 25
        CHANGES func_0AF9AA, func_0AFA9C
func_0AF9AA:
        bra.w   func_0AFA9C                | contact kind 26
        CHANGES func_0AF9AE, func_0AFE58
func_0AF9AE:
        bra.w   func_0AFE58                | contact kind 27
        CHANGES func_0AF9B2, func_0AFA9C
func_0AF9B2:
        bra.w   func_0AFA9C                | contact kind 28
        CHANGES func_0AF9B6, func_0AFE7A
func_0AF9B6:
        bra.w   func_0AFE7A                | contact kind 29
        CHANGES func_0AF9BA, func_0AFA9C
func_0AF9BA:
        bra.w   func_0AFA9C                | contact kind 30
        CHANGES func_0AF9BE, func_0AFE96
func_0AF9BE:
        bra.w   func_0AFE96                | contact kind 31
        CHANGES func_0AF9C2, func_0AFEEC
func_0AF9C2:
        bra.w   func_0AFEEC                | contact kind 32
        CHANGES func_0AF9C6, func_0AFF28
func_0AF9C6:
        bra.w   func_0AFF28                | contact kind 33
        CHANGES func_0AF9CA, func_0AFF92
func_0AF9CA:
        bra.w   func_0AFF92                | contact kind 34
        CHANGES func_0AF9CE, func_0AFFD0
func_0AF9CE:
        bra.w   func_0AFFD0                | contact kind 35
        CHANGES func_0AF9D2, func_0AFFE2
func_0AF9D2:
        bra.w   func_0AFFE2                | contact kind 36
        CHANGES func_0AF9D6, func_0B002C
func_0AF9D6:
        bra.w   func_0B002C                | contact kind 37
        CHANGES func_0AF9DA, func_0B0034
func_0AF9DA:
        bra.w   func_0B0034                | contact kind 38
        CHANGES func_0AF9DE, func_0B003C
func_0AF9DE:
        bra.w   func_0B003C                | contact kind 39
        CHANGES func_0AF9E2, func_0B0044
func_0AF9E2:
        bra.w   func_0B0044                | contact kind 40
        CHANGES func_0AF9E6, func_0B008C
func_0AF9E6:
        bra.w   func_0B008C                | contact kind 41
        CHANGES func_0AF9EA, func_0B00B2
func_0AF9EA:
        bra.w   func_0B00B2                | contact kind 42
        CHANGES func_0AF9EE, func_0B00D8
func_0AF9EE:
        bra.w   func_0B00D8                | contact kind 43
        CHANGES func_0AF9F2, func_0B00F0
func_0AF9F2:
        bra.w   func_0B00F0                | contact kind 44
        CHANGES func_0AF9F6, func_0B00FA
func_0AF9F6:
        bra.w   func_0B00FA                | contact kind 45
        CHANGES func_0AF9FA, func_0B0104
func_0AF9FA:
        bra.w   func_0B0104                | contact kind 46
        CHANGES func_0AF9FE, func_0B010E
func_0AF9FE:
        bra.w   func_0B010E                | contact kind 47
        CHANGES func_0AFA02, func_0B0118
func_0AFA02:
        bra.w   func_0B0118                | contact kind 48
        CHANGES func_0AFA06, func_0B0122
func_0AFA06:
        bra.w   func_0B0122                | contact kind 49
        CHANGES func_0AFA0A, func_0B012C
func_0AFA0A:
        bra.w   func_0B012C                | contact kind 50
        CHANGES func_0AFA0E, func_0B019A
func_0AFA0E:
        bra.w   func_0B019A                | contact kind 51
        CHANGES func_0AFA12, func_0B01C4
func_0AFA12:
        bra.w   func_0B01C4                | contact kind 52
        CHANGES func_0AFA16, func_0B01CC
func_0AFA16:
        bra.w   func_0B01CC                | contact kind 53
        CHANGES func_0AFA1A, func_0B01D4
func_0AFA1A:
        bra.w   func_0B01D4                | contact kind 54
        CHANGES func_0AFA1E, func_0B01DC
func_0AFA1E:
        bra.w   func_0B01DC                | contact kind 55
        CHANGES func_0AFA22, func_0B0220
func_0AFA22:
        bra.w   func_0B0220                | contact kind 56
        CHANGES func_0AFA26, func_0B027E
func_0AFA26:
        bra.w   func_0B027E                | contact kind 57
        ENDS_AT func_0AFA26, 0x0AFA26, 0x0AFA2A
