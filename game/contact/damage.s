| A hit on an object and what follows from it: the hit entry (which may
| hand the hit to the object that takes this one's hits), the damage with
| its highlight, the defeat scoring with the bonus object and the type's
| own veto, and the defeat (release by the player, the layout slot given
| back, the defeated state with its sound and animation or burst).
| The damage and the scoring are entered by running on or branching, so
| each returns to whoever called the first of them.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B05E6
| Hit entry. In: A0 = the object struck, D0.b = damage, A1 = the type
| descriptor the scoring and the defeat will read. An object with a
| forwarding object and a negative behaviour selector ignores the hit
| ($FE) or passes it to that object (A0 kept); otherwise an object whose
| flags say it ignores hits returns, and any other runs on into the
| damage. Clobbers as the damage does.
        CHANGES func_0B05E6, func_0B060C
func_0B05E6:
        tst.l   object_link_group(a0)
        beq.s   .own
        tst.b   object_type_state(a0)
        bpl.s   .own
        cmpi.b  #0xFE,object_type_state(a0)
        beq.s   .none
        move.l  a0,-(sp)
        movea.l object_link_group(a0),a0
        bsr.s   func_0B060C                | the forwarding object's own tests decide
        movea.l (sp)+,a0
.none:  rts
.own:   tst.b   object_type_flags_2(a0)
        bmi.s   .none                      | bit 7: ignores hits
        ENDS_AT func_0B05E6, 0x0B05E6, 0x0B060C

| Damage. In: A0 = the object, D0.b = damage, A1 = its descriptor. Nothing
| while it takes no damage (object_type_flags_3 bit 3) or is highlighted.
| Hit points that reach 0 or pass below it go on to the scoring; else the
| damage sound and a highlight of 4 x damage draws (the low byte, so a
| damage of 64 gives none), or 127 for an object with bit 7 of
| object_type_flags_4. Clobbers D0 (and what the scoring clobbers).
        CHANGES func_0B060C, func_1FD922, func_0B0646, func_0B0648
func_0B060C:
        btst    #3,object_type_flags_3(a0)
        bne.s   func_0B0646
        tst.b   object_highlight(a0)
        bne.s   func_0B0646
        sub.b   d0,object_keep(a0)
        beq.s   func_0B0648
        bcs.s   func_0B0648                | more damage than hit points
        move.l  d0,-(sp)
        moveq   #6,d0
        jsr     (func_1FD922).l            | damage taken
        move.l  (sp)+,d0
        lsl.w   #2,d0
        btst    #7,object_type_flags_4(a0)
        beq.s   .mark
        moveq   #127,d0
.mark:  move.b  d0,object_highlight(a0)
        rts
| The room up to the bare return holds nothing this program reaches.
        .fill   (0x0B0646 - 0x0B060C - (. - func_0B060C)) / 2, 2, 0x4AFC
        ENDS_AT func_0B060C, 0x0B060C, 0x0B0646

| The common return of a hit without effect.
        CHANGES func_0B0646
func_0B0646:
        rts
        ENDS_AT func_0B0646, 0x0B0646, 0x0B0648

| Defeat scoring. In: A0 = the object, A1 = its type descriptor. Adds the
| type's points to the score and counts the defeat; every fourth defeat of
| the level brings the bonus object (kind 8, type $1D) at the object's
| position unless the object has bit 7 of object_type_flags_4. A type with
| a check routine (called with A5 = its address) lets the defeat go on
| only by returning Z set; otherwise the object stays, counted and scored.
| Clobbers D0, and D3, D4, D6 when the bonus comes; then as the defeat,
| or, for a type with a check routine, what that routine leaves in D0-D7
| (A0-A5 are kept around it).
        CHANGES func_0B0648, d0, d3, d4, d6, func_0A5DAE, func_0B0690
func_0B0648:
        moveq   #0,d0
        move.w  type_desc_points(a1),d0
        add.l   d0,(score).w
        addq.w  #1,(level_counters).w
        move.w  (level_counters).w,d0
        andi.w  #3,d0
        bne.s   .check
        tst.b   object_type_flags_4(a0)
        bmi.s   .check
        move.w  #0x081D,d0
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        moveq   #0,d4
        jsr     (func_0A5DAE).l            | the bonus object, state 0
.check: tst.l   type_desc_collect(a1)
        beq.s   func_0B0690
| The check routine's address is the type's data: a computed call.
        movem.l a0-a5,-(sp)
        movea.l type_desc_collect(a1),a5
        jsr     (a5)
        movem.l (sp)+,a0-a5                | keeps its Z
        beq.s   func_0B0690
        rts
        ENDS_AT func_0B0648, 0x0B0648, 0x0B0690

| Defeat. In: A0 = the object, A1 = its type descriptor. Keeps D0-D7 and
| A0-A5. Hit points := 0; the player lets go of it when riding it; the
| layout slot gets the layout word back (flag bit 5 of object_type_flags_2,
| a layout word whose low byte is not negative, a slot other than none or
| SAFE). An object without a linked object whose type is defeated by its
| animation (bit 6) takes contact state 12, sound 61 and, with a defeat
| record, that animation and the behaviour's defeated selector; a vertical
| motion stops. Any other takes sound 52 and the behaviour's defeat (a
| descriptor defeat value) or the burst: contact state $81 with the small
| or large burst at its box's vertical centre.
        CHANGES func_0B0690
func_0B0690:
        clr.b   object_keep(a0)
        movem.l d0-d7/a0-a5,-(sp)
        movea.l (player_object_ptr).w,a2
        cmpa.l  ride_target(a2),a0
        bne.s   .slot
        jsr     (func_0A8B2A).l            | the player lets go
.slot:  btst    #5,object_type_flags_2(a0)
        beq.s   .kind
        tst.b   object_layout_word+1(a0)
        bmi.s   .kind
        move.l  object_layout_slot(a0),d0
        beq.s   .kind
        cmpi.l  #layout_slot_safe,d0
        beq.s   .kind
        movea.l d0,a3
        move.w  object_layout_word(a0),(a3)
.kind:  tst.l   object_link_prev(a0)
        bne.s   .other
        btst    #6,object_type_flags_2(a0)
        beq.s   .other
        move.b  #12,object_contact_state(a0)
        moveq   #61,d0
        jsr     (func_1FD922).l            | defeated by its animation
        move.l  type_desc_defeat(a1),d0
        beq.s   .stop
        movea.l d0,a3
        moveq   #0,d0
        move.w  (a3),d0
        addi.l  #anim_bank,d0
        move.l  d0,object_anim_script(a0)
        move.b  2(a3),object_frame_length(a0)
        clr.w   object_anim_step(a0)
        clr.b   object_repeat_count(a0)
        st      object_type_state(a0)
        move.b  #8,object_type_flags_3(a0)
        clr.b   object_type_flags_4(a0)
.stop:  tst.b   object_y_dir(a0)
        beq.s   .done
        clr.b   object_y_dir(a0)
        clr.l   object_y_speed(a0)
        bra.s   .done
.other: moveq   #52,d0
        jsr     (func_1FD922).l            | defeated
        tst.l   type_desc_defeat(a1)
        beq.s   .burst
        st      object_type_state(a0)
        move.b  #8,object_type_flags_3(a0)
        clr.b   object_type_flags_4(a0)
        bra.s   .done
.burst: move.b  #0x81,object_contact_state(a0)
        move.w  object_height(a0),d0
        lsr.w   #1,d0
        add.w   object_box_top(a0),d0
        move.w  d0,object_y(a0)
        move.b  #2,object_frame_length(a0)
        clr.w   object_anim_step(a0)
        move.b  #2,object_frame_timer(a0)
        clr.b   object_repeat_count(a0)
        bclr    #6,object_type_flags_4(a0)
        move.l  #defeat_anim_small,d0
        cmpi.w  #16,object_width(a0)
        bls.s   .show
        move.l  #defeat_anim_large,d0
.show:  move.l  d0,object_anim_script(a0)
        move.l  d0,object_script(a0)
.done:  movem.l (sp)+,d0-d7/a0-a5
        rts
| The room up to the window tests holds nothing this program reaches.
        .fill   (0x0B07BE - 0x0B0690 - (. - func_0B0690)) / 2, 2, 0x4AFC
        ENDS_AT func_0B0690, 0x0B0690, 0x0B07BE
