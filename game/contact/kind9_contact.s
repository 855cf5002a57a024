| The player's contact with a kind-9 block: from below while rising the
| block is struck and the player put under it; from above the player lands
| on a block at rest and rides it; at a side a rising player gets the
| block's side response.
        .include "brmk_layout.inc"
        .include "recomp_macros.inc"

        CODE    0x0B0496
| Entered by a jump from the player's contact code. Edge compares are
| unsigned. The side response is chosen by comparing D0 (the right edge,
| or the base cell word after a refused strike) with the block's X, which
| in practice always picks the left one.
| In: A0 = the block, A2 = the player record. Out: none; a side response
| returns to this routine's caller. Clobbers D0-D3, A5 and what the
| struck, destroy and landing routines change.
        CHANGES func_0B0496, d0, d1, d2, d3, a5, func_0A7468, func_0A77EE, func_0A8B84
| The list (D0-D3, A5) leaves out what the routines this one hands the
| block or the player to change: the struck block's content and actions
| (D4-D6 among it) and the destroy's delete (A4), for two; the contract
| takes them in.
func_0B0496:
        move.w  object_x(a0),d3
        sub.w   object_half_width(a0),d3
        cmp.w   player_x(a2),d3
        bhi.s   .left
        move.w  d3,d0
        add.w   object_width(a0),d0
        cmp.w   player_x(a2),d0
        bcs.s   .right
        move.w  player_prev_y(a2),d1
        cmp.w   player_y(a2),d1
        bls.w   .top
| Rising: a block still moving a pixel a frame is struck again; else the
| head in the previous frame must have been no more than 2 px above the
| block's bottom edge.
        tst.w   object_y_speed(a0)
        bne.s   .strike
        sub.w   object_height(a2),d1
        addq.w  #2,d1
        cmp.w   object_y(a0),d1
        bcs.s   .decide
| The base cell: the present column, the row of the bottom edge at spawn.
| Bit 14 there keeps the block from being struck.
.strike:
        lea     (level_map).l,a5
        move.w  object_x(a0),d0
        andi.w  #0x3F0,d0
        lsr.w   #3,d0
        move.w  object_spawn_y(a0),d1
        andi.w  #0x3F0,d1
        lsl.w   #3,d1
        add.w   d1,d0
        move.w  (a5,d0.w),d0
        btst    #14,d0
        bne.s   .decide
        jsr     (func_0A7468).l
        move.w  object_y(a0),d0
        add.w   object_height(a2),d0
        move.w  d0,player_y(a2)
        clr.l   object_y_speed(a2)
        clr.b   object_y_dir(a2)
        rts
.decide:
        cmp.w   object_x(a0),d0
        bcs.s   .right
.left:  lea     kind9_left_side_routine(pc),a5
        bra.s   .side
.right: lea     kind9_right_side_routine(pc),a5
| A hidden block has no sides. Only a player box reaching more than 7 px
| above the block's bottom and more than 8 px below its top counts.
.side:  tst.l   object_anim_script(a0)
        beq.s   .done
        move.w  (contact_box+2).w,d1
        addq.w  #7,d1
        cmp.w   object_y(a0),d1
        bcc.s   .done
        move.w  object_y(a0),d1
        sub.w   object_height(a0),d1
        move.w  (contact_box+10).w,d2
        subq.w  #8,d2
        cmp.w   d1,d2
        bls.s   .done
        tst.b   object_y_dir(a2)
        bmi.w   .respond
| Not rising: the player's second pair of speeds stops.
        clr.l   player_momentum(a2)
        clr.l   player_push2(a2)
        move.b  #1,player_momentum_dir(a2)
        move.b  #1,player_push2_dir(a2)
.done:  rts
        ENDS_AT func_0B0496, 0x0B0496, 0x0B0558

| The two side responses (kind9_left_side_routine, then
| kind9_right_side_routine) lie here, between the stretches of the
| routine, in the cartridge image; the program leaves the room unused.
        .fill   41, 2, 0x4AFC

| D1.w = the block's top, D2.w = the player's half width - 6, D3.w = the
| left edge, D0 as it came to the side test.
        AT      0x0B05AA
.respond:
        move.w  object_half_width(a2),d2
        subq.w  #6,d2
        jmp     (a5)
| From above: only a visible block at rest carries the player. A type-71
| block under a player whose held kind is 14 breaks first; the landing
| then still runs on the freed record, whose ride the player's follow of
| its ridden object ends once it finds the kind byte freed.
.top:   tst.l   object_anim_script(a0)
        beq.s   .top_done
        tst.b   object_y_dir(a0)
        ble.s   .top_done
        cmpi.b  #71,object_type_index(a0)
        bne.s   .land
        cmpi.b  #14,player_held_kind(a2)
        bne.s   .land
        jsr     (func_0A77EE).l
.land:  bsr.w   func_0A8B84
        tst.w   ride_state(a2)
        beq.s   .top_done
        move.b  #1,object_ridden(a0)
.top_done:
        rts
        ENDS_AT func_0B0496, 0x0B0496, 0x0B05E6
