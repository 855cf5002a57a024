| Map mode's node logic: when the marker comes to rest on a node, which of
| its four neighbours can be reached (the direction targets the controller
| reads) and the map's decorations redrawn as effects: the node's marker,
| the lock markers of nodes 111, 119 and 120, and a dotted path to every
| visible neighbour with the neighbour's marker at its end. The dots appear
| outward from the node, one every 3 frames; the way back appears at once;
| a link that is only shown blinks.
|
| A node record (map_node_table, 14 bytes): +0 type (0 level, 1-127 map
| change, negative special: $FF lockable, $FE inner), +4 X, +6 Y, +8-+11
| the links up, down, left, right ($FF none), +12 the destination. A node's
| flag byte is at level_flag_table + 1 + node (bit 7 cleared, 6 locked,
| 4 closed); nodes of 111 and above have none.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0A1F36
| The node logic for map_node. Keeps A6; clobbers D0-D7, A0-A5.
        KEEPS   func_0A1F36, a6
func_0A1F36:
        st.b    (map_node_logic_done).l
        jsr     (func_0A2A2E).l            | every decoration freed
        move.w  (map_node).l,d7            | the node, kept
        move.w  d7,d0
        mulu.w  #14,d0
        lea     (map_node_table).l,a0
        adda.w  d0,a0                      | the node's record
        lea     (level_flag_table).l,a1
        move.w  d7,d0
        bsr.w   func_0A21E4                | its class
        lea     (node_marker_kind_table).l,a5
        move.b  0(a5,d0.w),d0
        move.w  4(a0),(node_x).w
        move.w  6(a0),(node_y).w
        move.w  4(a0),d1
        move.w  6(a0),d2
        subq.w  #2,d2
        cmpi.w  #13,d0
        bne.s   .own
        subq.w  #5,d2                      | a kind-13 marker stands higher
.own:   moveq   #0,d3                      | at once, steady
        jsr     (func_0A4DF4).l            | the node's marker
        cmpi.w  #111,d7
        bne.s   .gates
        btst    #0,(progress_vars+3).w
        bne.s   .no_lock
        moveq   #31,d0
        bra.s   .lock
.gates: cmpi.w  #119,d7
        beq.s   .gate
        cmpi.w  #120,d7
        bne.s   .no_lock
.gate:  btst    #1,(progress_vars+3).w
        bne.s   .no_lock
        moveq   #32,d0
.lock:  move.w  (node_x).w,d1
        move.w  (node_y).w,d2
        subi.w  #24,d2
        moveq   #0,d3
        jsr     (func_0A4DF4).l            | the lock marker
.no_lock:
        cmpi.b  #111,d7
        bcc.s   .cleared                   | 111 and above count as cleared
        btst    #7,1(a1,d7.w)
        bne.s   .cleared
        clr.b   (node_cleared).w
        bra.s   .targets
.cleared:
        st.b    (node_cleared).w
.targets:
        moveq   #-1,d0
        move.l  d0,(map_direction_targets).l
        move.l  d0,(map_direction_targets+4).l
        lea     (map_link_list).w,a2
        moveq   #0,d0                      | up
        move.b  8(a0),d0
        cmpi.b  #0xFF,d0
        beq.s   .down
        bsr.w   func_0A223E
        beq.s   .down                      | closed
        move.b  d0,(a2)+
        move.b  d1,(a2)+
        bmi.s   .down                      | only shown
        move.b  d0,(map_direction_targets).l
        move.b  d1,(map_direction_targets+1).l
.down:  moveq   #0,d0
        move.b  9(a0),d0
        cmpi.b  #0xFF,d0
        beq.s   .left
        bsr.w   func_0A223E
        beq.s   .left
        move.b  d0,(a2)+
        move.b  d1,(a2)+
        bmi.s   .left
        move.b  d0,(map_direction_targets+2).l
        move.b  d1,(map_direction_targets+3).l
.left:  moveq   #0,d0
        move.b  10(a0),d0
        cmpi.b  #0xFF,d0
        beq.s   .right
        bsr.w   func_0A223E
        beq.s   .right
        move.b  d0,(a2)+
        move.b  d1,(a2)+
        bmi.s   .right
        move.b  d0,(map_direction_targets+4).l
        move.b  d1,(map_direction_targets+5).l
.right: moveq   #0,d0
        move.b  11(a0),d0
        cmpi.b  #0xFF,d0
        beq.s   .walks
        bsr.w   func_0A223E
        beq.s   .walks
        move.b  d0,(a2)+
        move.b  d1,(a2)+
        bmi.s   .walks
        move.b  d0,(map_direction_targets+6).l
        move.b  d1,(map_direction_targets+7).l
.walks: lea     (map_node_table).l,a0
        lea     (map_link_list).w,a3
        cmpa.l  a2,a3                      | the first link
        bcc.w   .walked
        move.w  (a3)+,d0
        cmpi.w  #0xFF00,d0
        bcc.s   .second
        bsr.w   func_0A20E8
.second:
        cmpa.l  a2,a3
        bcc.s   .walked
        move.w  (a3)+,d0
        cmpi.w  #0xFF00,d0
        bcc.s   .third
        bsr.w   func_0A222A                | listed (always, up to here)
        bne.s   .third
        bsr.w   func_0A20E8
.third: cmpa.l  a2,a3
        bcc.s   .walked
        move.w  (a3)+,d0
        cmpi.w  #0xFF00,d0
        bcc.s   .fourth
        bsr.w   func_0A222A
        bne.s   .fourth
        bsr.w   func_0A20E8
.fourth:
        cmpa.l  a2,a3
        bcc.s   .walked
        move.w  (a3)+,d0
        cmpi.w  #0xFF00,d0
        bcc.s   .walked
        bsr.w   func_0A222A
        bne.s   .walked
        bsr.w   func_0A20E8
.walked:
        rts

| The path walk to one neighbour: step by step along the line between the
| two nodes (their positions + 8), a dot every 12 steps from r = (N mod
| 12) / 2 on, the neighbour's marker at the end. Each effect's parameter is
| its distance counter / 4 as a delay (0 on the way back to
| map_came_from_node), with bit 31 set on a link that is only shown.
| In: D0.w = neighbour << 8 | state, A0 = map_node_table, A1 =
| level_flag_table, node_x/node_y. Clobbers D0-D7, A5; A0-A4 kept.
        CHANGES func_0A20E8, d0, d1, d2, d3, d4, d5, d6, d7, a5
func_0A20E8:
        move.b  d0,(path_state).w
        lsr.w   #8,d0
        move.w  d0,(path_neighbour).w
        move.w  d0,d4                      | the neighbour, kept
        mulu.w  #14,d0
        lea     0(a0,d0.w),a5              | the neighbour's record
        move.w  (node_x).w,d0
        addq.w  #8,d0
        move.w  (node_y).w,d1
        addq.w  #8,d1
        movem.w 4(a5),d2-d3
        addq.w  #8,d2
        addq.w  #8,d3
        jsr     (func_0C1F52).l            | the steps and their number
        moveq   #0,d5                      | the parameter's form
        tst.b   (path_state).w
        bpl.s   .steady
        bset    #31,d5                     | a shown link blinks
.steady:
        cmp.w   (map_came_from_node).l,d4
        beq.s   .back                      | the way back: no delays
        subq.w  #1,d5                      | the delays kept
.back:  moveq   #0,d6
        move.w  d2,d6
        divu.w  #12,d6
        swap    d6
        lsr.w   #1,d6
        neg.w   d6                         | the dot phase
        move.w  d6,d7                      | the distance
        move.w  (node_x).w,(path_walk_x).w
        clr.w   (path_walk_x+2).w
        move.w  (node_y).w,(path_walk_y).w
        clr.w   (path_walk_y+2).w
.step:  add.l   d0,(path_walk_x).w
        add.l   d1,(path_walk_y).w
        subq.w  #1,d2
        beq.s   .end
        addq.w  #1,d7
        addq.w  #1,d6
        cmpi.w  #12,d6
        bne.s   .step
        moveq   #0,d6
        movem.l d0-d2,-(sp)
        move.w  d4,d0
        bsr.w   func_0A21E4                | the neighbour's class
        move.b  .dot_kinds(pc,d0.w),d0
        move.w  (path_walk_x).w,d1
        addq.w  #4,d1
        move.w  (path_walk_y).w,d2
        addq.w  #4,d2
        move.l  d5,d3
        and.w   d7,d3
        lsr.w   #2,d3
        jsr     (func_0A4DF4).l            | a dot
        movem.l (sp)+,d0-d2
        bra.w   .step
| path_dot_kind_table, the cartridge's, lies here.
.dot_kinds:
        .rept   3
        illegal
        .endr
        AT      0x0A219E
.end:   move.w  d4,d0
        bsr.w   func_0A21E4
        move.b  .marker_kinds(pc,d0.w),d0
        move.w  (path_walk_x).w,d1
        move.w  (path_walk_y).w,d2
        subq.w  #2,d2
        cmpi.w  #13,d0
        bne.s   .marker
        subq.w  #5,d2
.marker:
        move.l  d5,d3
        and.w   d7,d3
        lsr.w   #2,d3
        jmp     (func_0A4DF4).l            | the neighbour's marker
| The rest of the room is unused; node_marker_kind_table follows.
        .rept   12
        illegal
        .endr
.marker_kinds:
        ENDS_AT func_0A1F36, 0x0A1F36, 0x0A21DE

        CODE    0x0A21E4
| A node's class: 1 cleared, 5 cleared and closed (nodes below 111 by their
| flag byte), else by the type: 0 a level, 2 special, 3 a map change (4 on
| the lower map). In: D0.w = node, A1 = level_flag_table. Out: D0.l = the
| class. Clobbers D1 (the type byte), A5.
        CHANGES func_0A21E4, d0, d1, a5
func_0A21E4:
        lea     (map_node_table).l,a5
        move.w  d0,d1
        mulu.w  #14,d1
        move.b  0(a5,d1.w),d1              | the type
        cmpi.w  #111,d0
        bcc.s   .by_type
        btst    #7,1(a1,d0.w)
        beq.s   .by_type
        btst    #4,1(a1,d0.w)
        bne.s   .shut
        moveq   #1,d0
        rts
.shut:  moveq   #5,d0
        rts
.by_type:
        moveq   #0,d0
        tst.b   d1
        beq.s   .class
        moveq   #2,d0
        tst.b   d1
        bmi.s   .class
        moveq   #3,d0
        tst.b   (sprite_attr_mode).w
        beq.s   .class
        moveq   #4,d0
.class: rts

| Searches the link list from its start up to A3 for the word D0.w.
| Out: D1 = 0 with Z when found, -1 with N when not; A5 past the last word
| compared.
        CHANGES func_0A222A, d1, a5
func_0A222A:
        lea     (map_link_list).w,a5
.look:  cmpa.l  a3,a5
        bcc.s   .absent
        cmp.w   (a5)+,d0
        bne.s   .look
        moveq   #0,d1
        rts
.absent:
        moveq   #-1,d1
        rts

| The link to neighbour D0: 1 open, 0 closed, -1 shown (blinking, not
| enterable), the first rule that applies: every link open by the option;
| a neighbour of 111 or above open from a cleared node; a cleared
| neighbour open; an inner neighbour ($FE) open only from a cleared
| special node ($FF or $FE); a locked neighbour shown while all five
| items are held; any other open from a cleared node.
| In: D0 = neighbour (a byte zero-extended), A0 = the current record,
| A1 = level_flag_table, node_cleared. Out: D1.l, N and Z from it. D0, A0,
| A1 kept; clobbers A5.
        CHANGES func_0A223E, d1, a5
func_0A223E:
        tst.b   (links_open_option).l
        bne.s   .open
        cmpi.b  #111,d0
        bcc.s   .from_cleared
        btst    #7,1(a1,d0.w)
        bne.s   .open                      | a cleared neighbour
        lea     (map_node_table).l,a5
        moveq   #0,d1
        move.b  d0,d1
        mulu.w  #14,d1
        cmpi.b  #0xFE,0(a5,d1.w)
        bne.s   .locked
        cmpi.b  #0xFF,(a0)                 | an inner neighbour
        beq.s   .from_cleared
        cmpi.b  #0xFE,(a0)
        beq.s   .from_cleared
        bra.s   .closed
.locked:
        btst    #6,1(a1,d0.w)
        beq.s   .from_cleared
        cmpi.b  #31,(progress_vars+2).l
        bne.s   .closed
        moveq   #-1,d1                     | shown
        rts
.from_cleared:
        tst.b   (node_cleared).l
        bmi.s   .open
.closed:
        moveq   #0,d1
        rts
.open:  moveq   #1,d1
        rts
| The rest of the room is unused.
        .rept   3
        illegal
        .endr
        ENDS_AT func_0A21E4, 0x0A21E4, 0x0A22A4
