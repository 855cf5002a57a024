| Script triggers: zones of the level that start a level script when the
| player's box overlaps them. A kind-14 word of the level's object layout
| becomes one of sixteen trigger records when the layout streaming reaches
| its cell; its low byte picks the script entry (low 4 bits) and is the
| script's marker index (the whole byte). The trigger's size and whether it
| can fire at all come from its script's command word. Once a frame every
| record is tested: far from the player, or with its script already run,
| it goes back to the layout, which may place it again later; touched, it
| starts its script and is spent, its layout cell left marked so that it
| does not come back while the level lasts.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B1070
| Frees all sixteen trigger records: $FFFF in every word.
| In: none. Out: A0 past the records, D0 = -1, D7.w = $FFFF.
        CHANGES func_0B1070, d0, d7, a0
func_0B1070:
        lea     (0xFF000000+script_trigger_records).l,a0
        moveq   #-1,d0
        move.w  #(16*trigger_size/2)-1,d7
.free:  move.w  d0,(a0)+
        dbf     d7,.free
        rts

| Places a trigger from its layout word. The first free record takes it;
| with all sixteen in use the empty report call is made and record 0 is
| overwritten, its own trigger lost until the layout is built again. The
| zone is centred 8 pixels into the cell, its width and height from the
| command word's high and low nibble ((n + 1) x 8 pixels each), and the
| layout cell's first byte becomes $FF, so that the streaming does not
| place the word again while the record holds it.
| In: D0.w = the layout word (kind 14, marker index), D1 = the layout cell
| entry, D3.w = X, D6.w = Y in 8-pixel rows. Out: nothing; every register
| kept.
        CHANGES func_0B1084
func_0B1084:
        movem.l d0-d7/a0-a1,-(sp)
        lea     (0xFF000000+script_trigger_records).l,a0
        moveq   #15,d7
.find:  tst.w   (a0)
        bmi.s   .take
        lea     trigger_size(a0),a0
        dbf     d7,.find
        move.l  #func_0C5B52,(routine_hook).w
        jsr     (func_0C5B50).l            | no record free
        lea     (0xFF000000+script_trigger_records).l,a0
.take:  lea     (level_trigger_lists).l,a1
        move.w  (level_number).w,d2
        andi.w  #0xFFFE,d2
        adda.w  0(a1,d2.w),a1              | the level's sixteen entries
        move.w  d0,(a0)
        andi.w  #0x000F,d0
        lsl.w   #3,d0
        adda.w  d0,a1
        move.l  a1,trigger_script(a0)
        move.w  (a1),d0                    | the command word
        move.w  d0,d4
        andi.w  #0x00F0,d4
        lsr.w   #1,d4
        addq.w  #8,d4                      | width
        move.w  d0,d5
        andi.w  #0x000F,d5
        lsl.w   #3,d5
        addq.w  #8,d5                      | height
        move.w  d4,trigger_width(a0)
        move.w  d5,trigger_height(a0)
        lsr.w   #1,d4
        lsr.w   #1,d5
        move.w  d4,trigger_half_width(a0)
        move.w  d5,trigger_half_height(a0)
        move.w  d3,d4
        addq.w  #8,d4
        move.w  d4,trigger_x(a0)
        move.w  d6,d5
        lsl.w   #3,d5
        addq.w  #8,d5
        move.w  d5,trigger_y(a0)
        movea.l d1,a1
        st.b    (a1)                       | the layout cell held
        move.l  d1,trigger_slot(a0)
        movem.l (sp)+,d0-d7/a0-a1
        rts
        ENDS_AT func_0B1070, 0x0B1070, 0x0B111A

        CODE    0x0B111A
| Tests the sixteen trigger records against the current player's contact
| box, once a frame. A record goes back to its layout cell (its layout word
| written back, the record freed) when its script has already run or when
| the box's point lies $400 pixels or more from the zone's centre on either
| axis. A record whose script lacks the touch bit stays placed otherwise.
| The zone fires when it overlaps the box strictly on both axes, every
| comparison unsigned (a zone whose left or top edge falls below 0 never
| fires): its script starts with A0 = the record, and the record is freed
| while the layout cell stays marked. The loop counter is kept on the
| stack, the registers being the scripts' to change.
| In: none. Clobbers D0, D1, D2, A0, A1 and what the started scripts change.
        CHANGES func_0B111A, d0, d1, d2, a0, a1, func_0B1264
func_0B111A:
        lea     (0xFF000000+script_trigger_records).l,a0
        move.w  #15,-(sp)
.record:
        tst.w   (a0)
        bmi.w   .next                      | free
        moveq   #0,d0
        move.b  trigger_marker(a0),d0
        lea     (script_markers).w,a1
        tst.b   0(a1,d0.w)
        bne.w   .give_back                 | its script has run
        move.w  trigger_x(a0),d0
        move.w  d0,d2
        sub.w   (contact_box+4).w,d2       | the box's point X
        bpl.s   .x_near
        neg.w   d2
.x_near:
        cmpi.w  #0x0400,d2
        bcc.w   .give_back
        move.w  trigger_y(a0),d1
        move.w  d1,d2
        sub.w   (contact_box+6).w,d2       | the box's point Y
        bpl.s   .y_near
        neg.w   d2
.y_near:
        cmpi.w  #0x0400,d2
        bcc.w   .give_back
        movea.l trigger_script(a0),a1
        btst    #trigger_touch_bit,(a1)
        beq.w   .next                      | never fires
        sub.w   trigger_half_width(a0),d0  | the zone's left edge
        cmp.w   (contact_box+8).w,d0       | against the box's right
        bcc.w   .next
        add.w   trigger_width(a0),d0       | its right edge
        cmp.w   (contact_box).w,d0         | against the box's left
        bls.w   .next
        sub.w   trigger_half_height(a0),d1 | the zone's top edge
        cmp.w   (contact_box+10).w,d1      | against the box's bottom
        bcc.w   .next
        add.w   trigger_height(a0),d1      | its bottom edge
        cmp.w   (contact_box+2).w,d1       | against the box's top
        bls.w   .next
        bsr.w   func_0B1264                | fire
        move.b  #0xFF,(a0)
        bra.w   .next
.give_back:
        movea.l trigger_slot(a0),a1
        move.w  (a0),(a1)
        move.b  #0xFF,(a0)
.next:  lea     trigger_size(a0),a0
        subq.w  #1,(sp)
        bpl.w   .record
        addq.l  #2,sp
        rts
| The rest of the room up to the script start holds no code of the test.
        .fill   (0x0B1240 - 0x0B111A - (. - func_0B111A)) / 2, 2, 0x4AFC
        ENDS_AT func_0B111A, 0x0B111A, 0x0B1240
