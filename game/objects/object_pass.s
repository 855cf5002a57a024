| The object pass, once a level frame: the live records are listed in
| object_run_list (every kind but 8 in slot order, then the kind-8 ones,
| then a zero long), and the loop takes each in turn: a common prologue,
| a jump through kind_update_table to the update of the object's kind,
| and, once the update hands control back, the draw rule.
|
| An update is entered by a jump with A0 = the object, A2 = the current
| player record, D0.l = kind x 4, A5 = the run-list entry just read, and
| object_no_draw_flag (with the byte after it), offscreen_side_flags and
| anim_cond_flags 0; on top of the stack is the pass's own return into
| the level frame, which the update leaves where it found it. It gives
| control back at func_0A8EFC (the draw rule) or at func_0A8ED8 (the next
| object, not drawn), usually by pushing the return point first and
| ending its work with the RTS of the last routine it runs. A record an
| update frees keeps its entry; the loop and the draw rule pass over it
| by its negative kind.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A8E80
| The pass: object_pass_flag keeps 0 and turns any other value into $FF;
| the list is built (the kind-8 records gathered in work_buffer first and
| copied behind the others, object_run_split where they begin), and the
| loop runs on from its head.
| In: none. Out: none; returns at func_0A8F28 when the list is done.
| Clobbers D0, D7, A0-A2, A5, and what the updates and draws change.
        CHANGES func_0A8E80, d0, d7, a0, a1, a2, a5, func_0A8ED8
func_0A8E80:
        tst.b   (object_pass_flag).w
        sne     (object_pass_flag).w
        move.l  #0xFF000000+object_run_list,(object_run_cursor).w
        movea.l #0xFF000000+object_run_list,a1
        movea.l #work_buffer,a2
        movea.l #0xFF000000+object_pool,a0
        move.w  #object_pool_count-1,d7
.slot:  tst.b   object_kind(a0)
        bmi.s   .next                      | free
        cmpi.b  #8,object_kind(a0)
        beq.s   .kind8
        move.l  a0,(a1)+
        bra.s   .next
.kind8: move.l  a0,(a2)+
.next:  adda.w  #object_record_size,a0
        dbf     d7,.slot
        move.l  a1,(object_run_split).w
        movea.l #work_buffer,a0
        bra.s   .more
.copy:  move.l  (a0)+,(a1)+
.more:  cmpa.l  a2,a0
        bcs.s   .copy
        moveq   #0,d0
        move.l  d0,(a1)

| The loop head, and the return point of an object that is not drawn:
| the next entry, or the end of the pass at its zero long. A freed record
| is passed over; a live one gets anim_cond_flags cleared, and unless bit
| 7 of its contact_state holds it still it goes through the prologue. A
| held object is not updated and only the hidden test decides its draw.
| In: none (the cursor). Out: A0 = the object, A5 = its entry, D0.
        CHANGES func_0A8ED8, d0, a0, a5, func_0A8F2A, func_0A8F10
func_0A8ED8:
        movea.l (object_run_cursor).w,a5
        move.l  (a5),d0
        beq.s   func_0A8F28
        addq.l  #4,(object_run_cursor).w
        movea.l d0,a0
        tst.b   object_kind(a0)
        bmi.s   func_0A8ED8
        clr.w   (anim_cond_flags).w
        tst.b   object_contact_state(a0)
        bpl.s   func_0A8F2A
        clr.b   (object_no_draw_flag).w
        bra.s   func_0A8F10

| The draw rule, the return point of an object that may be drawn: a freed
| object is not; bit 1 of object_type_flags draws it whatever else holds;
| otherwise object_no_draw_flag keeps it from the screen, and so does the
| hidden bit (6 of the fourth type flag byte), tested by func_0A8F10.
| In: A0 = the object.
        CHANGES func_0A8EFC, func_0A8ED8, func_0A8F18
func_0A8EFC:
        tst.b   object_kind(a0)
        bmi.s   func_0A8ED8
        btst    #1,object_type_flags(a0)
        bne.s   func_0A8F18
        tst.b   (object_no_draw_flag).w
        bne.s   func_0A8ED8
        CHANGES func_0A8F10, func_0A8ED8, func_0A8F18
func_0A8F10:
        btst    #6,object_type_flags_4(a0)
        bne.s   func_0A8ED8
| Animates and draws the object through its sprite slot word and script,
| then the next object.
        CHANGES func_0A8F18, d0, a1, func_0B75F6, func_0A8ED8
func_0A8F18:
        move.w  object_slot_word(a0),d0
        movea.l object_anim_script(a0),a1
        jsr     (func_0B75F6).l
        bra.s   func_0A8ED8
| The end of the pass.
        CHANGES func_0A8F28
func_0A8F28:
        rts

| The prologue: A2 := the current player, the no-draw flag and its
| neighbour byte and the side flags cleared; bit 0 of object_type_flags_2
| is kept only while object_prev_x still has the sign allocation left in
| it, so the object sees it in its first update alone; the previous
| position takes the position; then the jump by kind. Kinds beyond the
| table land wherever 4 x kind points (27 on the halt's entry, higher
| ones inside code where no routine starts).
| In: A0 = the object. Out: the update contract's registers.
| With a kind of 0-26 it changes D0, A2 and what the kind's update
| changes; the jump takes 4 x kind as it comes, so a larger kind lands in
| whatever code lies that far on.
        CHANGES func_0A8F2A, d0, a2, func_0A8F5A, func_0A8F5E, func_0A8F62, func_0A8F66, func_0A8F6A, func_0A8F6E, func_0A8F72, func_0A8F76, func_0A8F7A, func_0A8F7E, func_0A8F82, func_0A8F86, func_0A8F8A, func_0A8F8E, func_0A8F92, func_0A8F96, func_0A8F9A, func_0A8F9E, func_0A8FA2, func_0A8FA6, func_0A8FAA, func_0A8FAE, func_0A8FB2, func_0A8FB6, func_0A8FBA, func_0A8FBE, func_0A8FC2
        RANGED  func_0A8F2A
func_0A8F2A:
        movea.l (player_object_ptr).w,a2
        clr.w   (object_no_draw_flag).w
        clr.l   (offscreen_side_flags).w
        tst.b   object_prev_x(a0)
        bmi.s   .first
        bclr    #0,object_type_flags_2(a0)
.first: move.w  object_x(a0),object_prev_x(a0)
        move.w  object_y(a0),object_prev_y(a0)
        moveq   #0,d0
        move.b  object_kind(a0),d0
        add.w   d0,d0
        add.w   d0,d0
        jmp     func_0A8F5A(pc,d0.w)

| kind_update_table: one branch per kind, 0 to 26.
        CHANGES func_0A8F5A, func_0A8FC6
func_0A8F5A:
        bra.w   func_0A8FC6                | 0
        CHANGES func_0A8F5E, func_0A8FC6
func_0A8F5E:
        bra.w   func_0A8FC6                | 1
        CHANGES func_0A8F62, func_0A8FC6
func_0A8F62:
        bra.w   func_0A8FC6                | 2
        CHANGES func_0A8F66, func_0A8FC6
func_0A8F66:
        bra.w   func_0A8FC6                | 3
        CHANGES func_0A8F6A, func_0A9010
func_0A8F6A:
        bra.w   func_0A9010                | 4: ordinary objects
        CHANGES func_0A8F6E, func_0A9010
func_0A8F6E:
        bra.w   func_0A9010                | 5
        CHANGES func_0A8F72, func_0A9010
func_0A8F72:
        bra.w   func_0A9010                | 6
        CHANGES func_0A8F76, func_0A9010
func_0A8F76:
        bra.w   func_0A9010                | 7
        CHANGES func_0A8F7A, func_0A65A8
func_0A8F7A:
        bra.w   func_0A65A8                | 8
        CHANGES func_0A8F7E, func_0A6F80
func_0A8F7E:
        bra.w   func_0A6F80                | 9
        CHANGES func_0A8F82, func_0A8FC6
func_0A8F82:
        bra.w   func_0A8FC6                | 10
        CHANGES func_0A8F86, func_0A8FCC
func_0A8F86:
        bra.w   func_0A8FCC                | 11: never drawn
        CHANGES func_0A8F8A, func_0A8FCC
func_0A8F8A:
        bra.w   func_0A8FCC                | 12
        CHANGES func_0A8F8E, func_0A8FC6
func_0A8F8E:
        bra.w   func_0A8FC6                | 13
        CHANGES func_0A8F92, func_0A8FC6
func_0A8F92:
        bra.w   func_0A8FC6                | 14
        CHANGES func_0A8F96, func_0A8FCC
func_0A8F96:
        bra.w   func_0A8FCC                | 15
        CHANGES func_0A8F9A, func_0A8FCC
func_0A8F9A:
        bra.w   func_0A8FCC                | 16
        CHANGES func_0A8F9E, func_0A8FC6
func_0A8F9E:
        bra.w   func_0A8FC6                | 17
        CHANGES func_0A8FA2, func_0A8FC6
func_0A8FA2:
        bra.w   func_0A8FC6                | 18
        CHANGES func_0A8FA6, func_0A8FC6
func_0A8FA6:
        bra.w   func_0A8FC6                | 19
        CHANGES func_0A8FAA, func_0A8FC6
func_0A8FAA:
        bra.w   func_0A8FC6                | 20
        CHANGES func_0A8FAE, func_0A8FC6
func_0A8FAE:
        bra.w   func_0A8FC6                | 21
        CHANGES func_0A8FB2, func_0A8FC6
func_0A8FB2:
        bra.w   func_0A8FC6                | 22
        CHANGES func_0A8FB6, func_0A8FC6
func_0A8FB6:
        bra.w   func_0A8FC6                | 23
        CHANGES func_0A8FBA, func_0A8FC6
func_0A8FBA:
        bra.w   func_0A8FC6                | 24
        CHANGES func_0A8FBE, func_0A8FC6
func_0A8FBE:
        bra.w   func_0A8FC6                | 25
        CHANGES func_0A8FC2, func_0A8FC6
func_0A8FC2:
        bra.w   func_0A8FC6                | 26

| A kind that has no update: the game stops in the error halt, which
| never returns.
        CHANGES func_0A8FC6, func_0B6D20
func_0A8FC6:
        jsr     (func_0B6D20).l

| The update of the never-drawn kinds 11, 12, 15 and 16, which returns to
| the loop head. Outside the view window while the level's objects are
| streamed (the word +18 of layer_a 0) the object is removed, its layout
| cell restored, once it is 368 or more pixels beside or 400 or more
| above or below the window, and left alone nearer. Otherwise, every
| eighth frame, it spawns an effect at itself (never kind 12), and it is
| contact-tested against the player.
| In: the update contract. Out: none. Clobbers D0, D1, D4, D5, and what
| the removal, the effect and the contact test change.
        CHANGES func_0A8FCC, d0, func_0B07BE, func_0A87EE, func_0A4CCC, func_0AF5C6, func_0A8ED8
func_0A8FCC:
        pea     func_0A8ED8(pc)
        bsr.w   func_0B07BE
        tst.b   (object_no_draw_flag).w
        beq.s   .in_play
        tst.w   (layer_a+layer_geom_18).w
        bne.s   .in_play
        cmpi.w  #368,d4
        bhs.s   .remove
        cmpi.w  #400,d5
        blo.s   .back
.remove:
        SPLIT   -4
        bra.w   func_0A87EE
.back:  SPLIT   -4
        rts
.in_play:
        cmpi.b  #12,object_kind(a0)
        beq.s   .contact
        moveq   #7,d0
        and.w   (frame_counter).w,d0
        bne.s   .contact
        bsr.w   func_0A4CCC
.contact:
        st      (object_no_draw_flag).w
        bsr.w   func_0AF5C6
        SPLIT   -4
        rts
        ENDS_AT func_0A8E80, 0x0A8E80, 0x0A9010
