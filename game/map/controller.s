| Map mode's controller: the player's hand on the marker. Resting on a
| node it reads the pad: A, B or C opens the map message, Start enters the
| level of a level node or takes a map-change node to its destination,
| and a held direction sends the marker to the neighbour the node logic
| offered for it. Travelling, it moves the marker two path steps a frame
| once the marker sprite faces its way, and on arrival hands the node
| words on so that the node logic runs for the new node.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A24B2
| One frame of the controller. Does nothing while the map message is due
| or a map change runs. In: none. Out: none. Clobbers D0-D3, A0-A2, D5-D7
| (their low bytes in the step vector, whole in the freeing of the
| effects) and what the fade-out start changes.
| Its list leaves out A2, which the freeing of the effects it calls
| changes.
        CHANGES func_0A24B2, d0, d1, d2, d3, d5, d6, d7, a0, a1, a2, func_0B6B38
func_0A24B2:
        tst.b   (map_message_pending).l
        bne.w   .done
        tst.b   (game_mode).l
        bne.w   .done
        tst.b   (map_frames_since_move).l
        bmi.s   .counted                   | held at $80
        addq.b  #1,(map_frames_since_move).l
.counted:
        moveq   #0,d1
        move.w  (map_node).l,d1            | n
        cmp.w   (map_rest_node).l,d1
        bne.w   .travelling
        move.l  d1,d0
        mulu.w  #14,d0                     | n's record offset
        lea     (map_node_table).l,a0
| A button still held since it was latched counts only once released: the
| latch keeps the bits still held, and the buttons lose the latched ones.
        move.b  (joypad_buttons).l,d2
        and.b   d2,(joypad_latch).l
        move.b  (joypad_latch).l,d3
        not.b   d3
        and.b   d3,d2
        move.b  d2,(joypad_buttons).l
        move.b  d2,d3
        andi.b  #0x70,d3
        beq.s   .start
        move.l  #map_message,(sequence_pointer).l  | A, B or C: the map message
        rts
.start: btst    #7,d2
        beq.w   .dpad
        tst.b   0(a0,d0.l)                 | the node's type
        bgt.s   .map_change
        lea     (level_flag_table+1).l,a1
        btst    #4,0(a1,d1.l)
        bne.w   .dpad                      | closed: Start is ignored
        move.w  d1,d2
        addq.w  #1,d2
        add.w   d2,d2
        move.w  d2,(next_level_number).l
        st.b    (level_change_request).l
        jsr     (func_0B6B38).l            | the map fades out
        rts

| A map-change node: the gates of 111, 119 and 120 stay shut until their
| progress bit is set, unless the option opens every way.
.map_change:
        tst.b   (links_open_option).l
        bne.s   .take
        cmpi.w  #111,d1
        bne.s   .gate_pair
        btst    #0,(progress_vars+3).l
        beq.w   .done
        bra.s   .take
.gate_pair:
        cmpi.w  #120,d1
        beq.s   .gate_shut
        cmpi.w  #119,d1
        bne.s   .take
.gate_shut:
        btst    #1,(progress_vars+3).l
        beq.w   .done
.take:  move.w  12(a0,d0.l),d2
        andi.w  #0x00FF,d2                 | the destination
        move.w  d2,(map_node).l
        move.w  d2,(map_rest_node).l
        move.w  d2,(map_came_from_node).l
        st.b    (game_mode).l              | the loop runs the map change
        clr.b   (map_node_logic_done).l
        move.l  d0,-(sp)
        move.w  #0x41,d0
        jsr     (func_1FD922).l
        move.l  (sp)+,d0
        jsr     (func_0A2A2E).l            | the decorations go
        jsr     (func_0B6B38).l
        rts

| The D-pad, unlatched: the first of up, down, left and right that is held
| and whose target is open.
.dpad:  lea     (map_direction_targets).l,a1
        tst.b   (button_flags+4).l
        beq.s   .down
        tst.b   1(a1)
        bgt.s   .move
.down:  addq.w  #2,a1
        tst.b   (button_flags+5).l
        beq.s   .left
        tst.b   1(a1)
        bgt.s   .move
.left:  addq.w  #2,a1
        tst.b   (button_flags+6).l
        beq.s   .right
        tst.b   1(a1)
        bgt.s   .move
.right: addq.w  #2,a1
        tst.b   (button_flags+7).l
        beq.w   .done
        tst.b   1(a1)
        ble.w   .done

| A move starts: the path from n's (X, Y - 8) to m's, one pixel a step
| along its longer axis.
.move:  moveq   #0,d2
        move.b  (a1),d2                    | m
        move.w  d2,(map_node).l
        clr.b   (map_node_logic_done).l
        clr.b   (map_frames_since_move).l
        mulu.w  #14,d2
        lea     0(a0,d2.l),a1              | m's record
        lea     0(a0,d0.l),a0              | n's record
        move.w  4(a0),d0
        move.w  6(a0),d1
        subq.w  #8,d1
        move.w  4(a1),d2
        move.w  6(a1),d3
        subq.w  #8,d3
        jsr     (func_0C1F52).l
        move.l  d0,(map_step_x).l
        move.l  d1,(map_step_y).l
        move.w  d2,(map_steps_left).l
        rts

| Travelling: no step while the sprite still turns toward the path, else
| two steps, each counted; the marker is not snapped onto the node.
.travelling:
        move.w  (map_marker_target_facing).l,d0
        cmp.w   (map_marker_facing).l,d0
        bne.s   .done
        move.l  (map_step_x).l,d0
        move.l  (map_step_y).l,d1
        add.l   d0,(map_position).l
        add.l   d1,(map_position+4).l
        subq.w  #1,(map_steps_left).l
        beq.s   .arrived
        add.l   d0,(map_position).l
        add.l   d1,(map_position+4).l
        subq.w  #1,(map_steps_left).l
        bgt.s   .done
.arrived:
        moveq   #0,d0
        move.l  d0,(map_step_x).l
        move.l  d0,(map_step_y).l
        move.w  d0,(map_steps_left).l
        clr.b   (map_node_logic_done).l
        move.w  (map_rest_node).l,(map_came_from_node).l
        move.w  (map_node).l,(map_rest_node).l
.done:  rts
| The rest of the room is unused.
        .rept   59
        illegal
        .endr
        ENDS_AT func_0A24B2, 0x0A24B2, 0x0A2750
