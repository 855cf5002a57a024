| What a struck kind-9 block does once it has taken its struck type: hand
| out the content of that type as a kind-8 object, or run the action its
| negative content word names, and then change to one of the ending
| types. A0 is the block and A2 the striking object throughout; every
| ending returns to whoever struck the block.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A7514
| Hands out the content D0 as one kind-8 object at the block. A type
| whose check routine refuses it now is replaced by the marker piece. A
| block whose type byte has bit 7 set sends the piece off with the
| striker's motion; any other block owns it. A shot type handed to a
| striker that carries the shot weapon is marked as the player's own and
| never linked; other pieces whose type asks for it are linked to the
| block's layout cell. Ends as the empty block.
| In: A0 = block, A2 = striker, D0.w = content type. Out: none.
| Changes D0, D3-D6 and what the spawn, the empty block and the type's
| check routine change.
        CHANGES func_0A7514, d0, d3, d4, d5, d6, func_0A5DAE, func_0A761C
func_0A7514:
        move.l  a0,-(sp)
        move.w  d0,-(sp)
        andi.w  #0x7F,d0
        lsl.w   #2,d0
        lea     kind8_type_check_table(pc),a5
        move.l  0(a5,d0.w),d0
        beq.s   .allowed
| The check is called by address with A0 = D0 = its address.
        movea.l d0,a0
        jsr     (a0)
        bne.s   .allowed
        addq.l  #2,sp
        move.w  #kind8_marker_type,d0
        bra.s   .type_known
.allowed:
        move.w  (sp)+,d0
.type_known:
        movea.l (sp)+,a0
        move.b  #10,object_highlight(a0)
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        tst.b   object_kind+1(a0)
        bpl.s   .owned
        moveq   #kind8_state_thrown,d4
        move.l  object_x_speed(a2),(shared_params).w
        move.b  object_x_dir(a2),(shared_params+4).w
        move.l  object_y_speed(a2),(shared_params+8).w
        move.b  object_y_dir(a2),(shared_params+12).w
        bra.s   .spawn
.owned:
        move.w  object_half_width(a0),(shared_params).w
        move.w  #15,(shared_params+4).w
        moveq   #kind8_state_on_owner,d4
        move.l  a0,d5
.spawn:
        bsr.w   func_0A5DAE
| With no free record the writes below land in spawn_sink_record.
        cmpi.b  #9,player_held_kind(a2)
        bne.s   .link
        cmpi.b  #0x15,d0
        bcs.s   .link
        cmpi.b  #0x19,d0
        bhi.s   .link
        movea.l (last_spawned_object).w,a5
        st.b    object_highlight(a5)
        bra.s   .empty
.link:
        andi.w  #0xFF,d0
        lsl.w   #4,d0
        lea     (kind8_type_table).l,a5
        tst.b   14(a5,d0.w)
        beq.s   .empty
        movea.l (last_spawned_object).w,a5
        move.l  object_layout_slot(a0),object_link_prev(a5)
        move.w  object_kind(a0),object_spawner_type(a5)
.empty:
        bra.w   func_0A761C
| The room up to the action dispatch holds nothing this program reaches.
        .fill   (0x0A75C8 - 0x0A7514 - (. - func_0A7514)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7514, 0x0A7514, 0x0A75C8

| Runs the action whose number is the negated high byte of the content
| word, through the table of branches that follows. High bytes $80-$F0
| lead past the table's end, wherever the sum points. The index is formed
| in D1, so that every action receives the content word in D0 as it came.
| In: A0 = block, A2 = striker, D0.w = content word. Out: as the action.
| Changes D1 and what the action changes.
        CHANGES func_0A75C8, d1, func_0A75DA, func_0A75DE, func_0A75E2, func_0A75E6, func_0A75EA, func_0A75EE, func_0A75F2, func_0A75F6, func_0A75FA, func_0A75FE, func_0A7602, func_0A7606, func_0A760A, func_0A760E, func_0A7612, func_0A7616
func_0A75C8:
        move.b  #10,object_highlight(a0)
        move.w  d0,d1
        clr.b   d1
        neg.w   d1
        lsr.w   #6,d1
        jmp     func_0A75DA(pc,d1.w)
        ENDS_AT func_0A75C8, 0x0A75C8, 0x0A75DA

| The action table: actions 0 and 1 never occur and halt.
        CHANGES func_0A75DA, func_0A7616
func_0A75DA:
        bra.w   func_0A7616
        CHANGES func_0A75DE, func_0A7616
func_0A75DE:
        bra.w   func_0A7616
        CHANGES func_0A75E2, func_0A768C
func_0A75E2:
        bra.w   func_0A768C
        CHANGES func_0A75E6, func_0A76DA
func_0A75E6:
        bra.w   func_0A76DA
        CHANGES func_0A75EA, func_0A76EE
func_0A75EA:
        bra.w   func_0A76EE
        CHANGES func_0A75EE, func_0A7716
func_0A75EE:
        bra.w   func_0A7716
        CHANGES func_0A75F2, func_0A776A
func_0A75F2:
        bra.w   func_0A776A
        CHANGES func_0A75F6, func_0A7798
func_0A75F6:
        bra.w   func_0A7798
        CHANGES func_0A75FA, func_0A7798
func_0A75FA:
        bra.w   func_0A7798
        CHANGES func_0A75FE, func_0A7798
func_0A75FE:
        bra.w   func_0A7798
        CHANGES func_0A7602, func_0A7798
func_0A7602:
        bra.w   func_0A7798
        CHANGES func_0A7606, func_0A7838
func_0A7606:
        bra.w   func_0A7838
        CHANGES func_0A760A, func_0A77E2
func_0A760A:
        bra.w   func_0A77E2
        CHANGES func_0A760E, func_0A7808
func_0A760E:
        bra.w   func_0A7808
        CHANGES func_0A7612, func_0A782A
func_0A7612:
        bra.w   func_0A782A
| Action 15, and the target of actions 0 and 1.
        CHANGES func_0A7616, func_0B6D20
func_0A7616:
        jmp     (func_0B6D20).l
        ENDS_AT func_0A75DA, 0x0A75DA, 0x0A761C

| Becomes the empty block. In: A0 = block. Changes D0 and what the type
| change changes.
        CHANGES func_0A761C, d0, func_0A7620
func_0A761C:
        move.w  #kind9_empty_type,d0
| Runs on into the type change.
        ENDS_AT func_0A761C, 0x0A761C, 0x0A7620

| Gives the block the type D0: no content, no dispenser or activity, the
| look after the current one. The layout word takes the type too unless
| the layout's own type keeps it.
| In: A0 = block, D0.w = kind/type word. Out: none. Changes what the look
| changes (D0 and A5, used for the layout's type flags, among it).
        CHANGES func_0A7620, func_0A7662
func_0A7620:
        move.w  d0,object_kind(a0)
        move.b  d0,object_type_index(a0)
        clr.l   object_dispense_count(a0)
        clr.l   object_action(a0)
        clr.w   object_struck_word(a0)
        addq.w  #1,object_anim_index(a0)
        moveq   #0x7F,d0
        and.b   object_layout_type(a0),d0
        lea     kind9_keep_type_flags(pc),a5
        tst.b   0(a5,d0.w)
        bne.s   func_0A7662
        move.w  object_kind(a0),object_layout_word(a0)
        bra.s   func_0A7662
        ENDS_AT func_0A7620, 0x0A7620, 0x0A7650

| Becomes the block the shower leaves. In: A0 = block. Changes D0 and
| what the type change changes.
        CHANGES func_0A7650, d0, func_0A7620
func_0A7650:
        move.w  #kind9_shower_end_type,d0
        bra.s   func_0A7620
        ENDS_AT func_0A7650, 0x0A7650, 0x0A7656

| Becomes the block the burst leaves. In: A0 = block. Changes D0 and
| what the type change changes.
        CHANGES func_0A7656, d0, func_0A7620
func_0A7656:
        move.w  #kind9_burst_end_type,d0
        bra.s   func_0A7620
| The room up to the look setter holds nothing this program reaches.
        .fill   (0x0A7662 - 0x0A7656 - (. - func_0A7656)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7656, 0x0A7656, 0x0A7662

| Shows the look object_anim_index: its animation script, its width and
| half width (the odd pixel dropped) and its height.
| In: A0 = block. Out: none. Changes D0, A5.
        CHANGES func_0A7662, d0, a5
func_0A7662:
        move.w  object_anim_index(a0),d0
        lsl.w   #3,d0
        lea     (kind9_anim_table).l,a5
        move.l  0(a5,d0.w),object_anim_script(a0)
        move.w  6(a5,d0.w),object_height(a0)
        move.w  4(a5,d0.w),d0
        move.w  d0,object_width(a0)
        lsr.w   #1,d0
        move.w  d0,object_half_width(a0)
        rts
        ENDS_AT func_0A7662, 0x0A7662, 0x0A768A

| A block without content: nothing happens.
        CHANGES func_0A768A
func_0A768A:
        rts
        ENDS_AT func_0A768A, 0x0A768A, 0x0A768C

| Dispenser of marker pieces: the first strike sets the layout to the
| empty block and the count to the parameter.
| In: A0 = block, A2 = striker. Out: none. Changes what the hand-out
| changes.
        CHANGES func_0A768C, func_0A769E, func_0A76A8
func_0A768C:
        tst.w   object_dispense_type(a0)
        bne.s   func_0A76A8
        move.w  #kind9_empty_type,object_layout_word(a0)
        move.w  #kind8_marker_type,object_dispense_type(a0)
| Runs on into the count.
        ENDS_AT func_0A768C, 0x0A768C, 0x0A769E

| Sets the dispenser's count from the parameter (0 means 65536 strikes).
        CHANGES func_0A769E, func_0A76A8
func_0A769E:
        clr.b   object_dispense_count(a0)
        move.b  object_action_param(a0),object_dispense_count+1(a0)
| Runs on into the hand-out.
        ENDS_AT func_0A769E, 0x0A769E, 0x0A76A8

| Hands out one dispenser piece with the striker's motion; the last one
| leaves the empty block.
| In: A0 = block, A2 = striker. Out: none. Changes D0, D3, D4, D6 and
| what the spawn and the empty block change.
        CHANGES func_0A76A8, d0, d3, d4, d6, func_0A5DAE, func_0A761C
func_0A76A8:
        move.w  object_x(a0),d3
        move.w  object_y(a0),d6
        move.w  object_dispense_type(a0),d0
        moveq   #kind8_state_thrown,d4
        move.l  object_x_speed(a2),(shared_params).w
        move.b  object_x_dir(a2),(shared_params+4).w
        move.l  object_y_speed(a2),(shared_params+8).w
        move.b  object_y_dir(a2),(shared_params+12).w
        bsr.w   func_0A5DAE
        subq.w  #1,object_dispense_count(a0)
        beq.w   func_0A761C
        rts
        ENDS_AT func_0A76A8, 0x0A76A8, 0x0A76DA

| Dispenser of $0808 pieces, as the marker dispenser.
        CHANGES func_0A76DA, func_0A76A8, func_0A769E
func_0A76DA:
        tst.w   object_dispense_type(a0)
        bne.s   func_0A76A8
        move.w  #kind9_empty_type,object_layout_word(a0)
        move.w  #0x0808,object_dispense_type(a0)
        bra.s   func_0A769E
        ENDS_AT func_0A76DA, 0x0A76DA, 0x0A76EE

| Starts the extending row towards the striker's facing, from the block's
| X and 8 pixels above its Y; a row already running is left alone.
| In: A0 = block, A2 = striker. Out: none.
        CHANGES func_0A76EE
func_0A76EE:
        tst.w   object_action(a0)
        bne.s   .running
        move.w  #4,object_action(a0)
        move.b  #10,object_row_step_delay(a0)
        move.b  object_facing_x(a2),object_row_dir(a0)
        move.w  object_x(a0),object_dispense_count(a0)
        move.w  object_y(a0),object_dispense_type(a0)
        subq.w  #8,object_dispense_type(a0)
.running:
        rts
        ENDS_AT func_0A76EE, 0x0A76EE, 0x0A7716

| Burst: one slow-falling $0805 piece per motion record of the first list
| (parameter 0) or the second; ends as the burst's block.
| In: A0 = block. Out: none. Changes A5 and what the piece shortcut and
| the burst's block change.
        CHANGES func_0A7716, a5, func_0A7748, func_0A7656
func_0A7716:
        lea     kind9_burst_list_a(pc),a5
        tst.b   object_action_param(a0)
        beq.s   .next
        lea     kind9_burst_list_b(pc),a5
| A record: X pixels, X direction, Y pixels, Y direction; a negative
| first byte ends the list.
.next:
        clr.l   (shared_params).w
        clr.l   (shared_params+8).w
        move.b  (a5)+,(shared_params+1).w
        bmi.s   .done
        move.b  (a5)+,(shared_params+4).w
        move.b  (a5)+,(shared_params+9).w
        move.b  (a5)+,(shared_params+12).w
        bsr.w   func_0A7748
        bra.s   .next
.done:
        bra.w   func_0A7656
        ENDS_AT func_0A7716, 0x0A7716, 0x0A7748

        CODE    0x0A776A
| Upgrade: a striker with the shot weapon gets the next weapon's piece
| ($0816 + weapon, or $0805 past the last); any other striker $0809.
| In: A0 = block, A2 = striker. Out: as the content. Changes D0 and what
| the content spawn changes.
        CHANGES func_0A776A, d0, func_0A7514
func_0A776A:
        move.w  #0x0809,d0
        cmpi.b  #9,player_held_kind(a2)
        bne.s   .hand_out
        moveq   #0,d0
        move.b  object_weapon(a2),d0
        cmpi.b  #4,d0
        bcc.s   .past_last
        addi.w  #0x0816,d0
        bra.s   .hand_out
.past_last:
        move.w  #0x0805,d0
.hand_out:
        bra.w   func_0A7514
| The room up to the script trigger holds nothing this program reaches.
        .fill   (0x0A7798 - 0x0A776A - (. - func_0A776A)) / 2, 2, 0x4AFC
        ENDS_AT func_0A776A, 0x0A776A, 0x0A7798

| Script trigger: a sound, the level script (type byte - 80) & 15 with
| every register kept around it, effect 14 at the record A0 points to
| after the script, and the script's ending block.
| In: A0 = block. Out: none. Changes D0 and what the sound and the type
| change change, and USP, which the level script may change: it is not
| among the registers saved around the call.
        CHANGES func_0A7798, d0, usp, func_1FD922, func_0A7620
func_0A7798:
        move.w  d0,-(sp)
        moveq   #16,d0
        jsr     (func_1FD922).l
        move.w  (sp)+,d0
        moveq   #0,d0
        move.b  object_type_index(a0),d0
        subi.w  #80,d0
        movem.l d0-d7/a0-a5,-(sp)
        jsr     (func_0B1240).l
| A script command may have left another record in A0; the effect goes
| where A0 points.
        moveq   #14,d0
        move.w  object_x(a0),d1
        sub.w   (camera_x).w,d1
        subq.w  #8,d1
        move.w  object_y(a0),d2
        sub.w   (camera_y).w,d2
        subi.w  #16,d2
        moveq   #0,d3
        bsr.w   func_0A4DF4
        movem.l (sp)+,d0-d7/a0-a5
        move.w  #kind9_script_end_type,d0
        bra.w   func_0A7620
| The room up to the breakable block holds nothing this program reaches.
        .fill   (0x0A77E2 - 0x0A7798 - (. - func_0A7798)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7798, 0x0A7798, 0x0A77E2

| Breakable block: only a striker whose byte +32 is set breaks it; any
| other strike leaves it as it is.
| In: A0 = block, A2 = striker. Out: none.
        CHANGES func_0A77E2, func_0A77EE
func_0A77E2:
        tst.b   player_piece_mode(a2)
        bne.s   func_0A77EE
        rts
| The room up to the destruction holds nothing this program reaches.
        .fill   (0x0A77EE - 0x0A77E2 - (. - func_0A77E2)) / 2, 2, 0x4AFC
        ENDS_AT func_0A77E2, 0x0A77E2, 0x0A77EE

| Destroys the block: a sound, two effects near it, and the delete.
| In: A0 = block. Out: as the delete.
        CHANGES func_0A77EE, func_1FD922, func_0AEC24, func_0AEC84, func_0A8810
func_0A77EE:
        move.w  d0,-(sp)
        moveq   #57,d0
        jsr     (func_1FD922).l
        move.w  (sp)+,d0
        bsr.w   func_0AEC24
        bsr.w   func_0AEC84
        bra.w   func_0A8810
| The room up to the random contents holds nothing this program reaches.
        .fill   (0x0A7808 - 0x0A77EE - (. - func_0A77EE)) / 2, 2, 0x4AFC
        ENDS_AT func_0A77EE, 0x0A77EE, 0x0A7808

| Random content from the first table.
        CHANGES func_0A7808, a5, func_0A780C
func_0A7808:
        lea     kind9_random_contents_a(pc),a5
| Runs on into the pick.
        ENDS_AT func_0A7808, 0x0A7808, 0x0A780C

| Picks one of the four content words at A5 by bits 1-2 of the word at
| random_seed and hands it out; the look index is set to 2 first, so
| the block ends with look 3.
| In: A0 = block, A2 = striker, A5 = table. Out: as the content. Changes
| D0 and what the content spawn changes.
        CHANGES func_0A780C, d0, func_0A7514
func_0A780C:
        move.w  (random_seed).w,d0
        andi.w  #6,d0
        move.w  0(a5,d0.w),d0
        move.w  #2,object_anim_index(a0)
        bra.w   func_0A7514
        ENDS_AT func_0A780C, 0x0A780C, 0x0A7822
| The first table's four words lie here in the cartridge (kind9_random_contents_a).
        .fill   4, 2, 0x4AFC

| Random content from the second table.
        CHANGES func_0A782A, a5, func_0A780C
func_0A782A:
        lea     kind9_random_contents_b(pc),a5
        bra.s   func_0A780C
        ENDS_AT func_0A782A, 0x0A782A, 0x0A7830

        CODE    0x0A7838
| Shower: one $081D piece per motion record of the list the parameter
| picks as a byte offset; a negative parameter picks by the frame counter.
| Ends as the shower's block.
| In: A0 = block. Out: none. Changes A5 and what the piece shortcut and
| the shower's block change (D0, which picks the list, among it).
        CHANGES func_0A7838, a5, func_0A7872, func_0A7650
func_0A7838:
        moveq   #0,d0
        move.b  object_action_param(a0),d0
        bpl.s   .list
        move.w  (frame_counter).w,d0
        andi.w  #3,d0
        lsl.w   #2,d0
.list:
        movea.l kind9_shower_lists(pc,d0.w),a5
.next:
        clr.l   (shared_params).w
        clr.l   (shared_params+8).w
        move.b  (a5)+,(shared_params+1).w
        bmi.s   .done
        move.b  (a5)+,(shared_params+4).w
        move.b  (a5)+,(shared_params+9).w
        move.b  (a5)+,(shared_params+12).w
        bsr.w   func_0A7872
        bra.s   .next
.done:
        bra.w   func_0A7650
| The room up to the piece shortcut holds nothing this program reaches.
        .fill   (0x0A7872 - 0x0A7838 - (. - func_0A7838)) / 2, 2, 0x4AFC
        ENDS_AT func_0A7838, 0x0A7838, 0x0A7872
